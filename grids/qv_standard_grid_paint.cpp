// The standard grid's painting: the four areas of cells, each cell drawn
// through the cell-data pipeline into the shared off-screen bitmap
// (background, sort arrow and texts, frame or grid lines, check box, check
// mark) and copied to the window, every text in a shade of its colour that
// reads on the background drawn behind it (5:1); the drawing helpers
// owners use; the one-pixel border around the window.
#include <algorithm>

#include "base/color_contrast.h"
#include "grids/qv_standard_grid.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/graphics/frames.h"

// The view is brought up to date before skipPaint is tested. While skipPaint is set, as
// select_node does in the tree grid, a paint request still refreshes the data and leaves out just
// the drawing.
void QV_standard_grid::Paint() {
    if (!canRepaint) return;
    if (!validData) UpdateView();
    if (skipPaint) return;
    customPaint();
}

void QV_standard_grid::customPaint() {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridAxisDrawInfo& h = info.Horz;
    const TGridAxisDrawInfo& v = info.Vert;
    customDrawCells(0, 0, 0, 0, h.FixedBoundary, v.FixedBoundary, gdFixed, info);
    // The fixed rows start at LeftCol and the fixed columns below at TopRow, so the headers scroll
    // along with the data cells they belong to. Just the corner drawn first starts at cell 0, 0.
    customDrawCells(LeftCol(), 0, h.FixedBoundary, 0, h.GridBoundary, v.FixedBoundary, gdFixed,
                    info);
    customDrawCells(0, TopRow(), 0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary, gdFixed,
                    info);
    customDrawCells(LeftCol(), TopRow(), h.FixedBoundary, v.FixedBoundary, h.GridBoundary,
                    v.GridBoundary, 0, info);
    // The client right of the last column and below the last row.
    TCanvas* canvas = Canvas();
    const TColor background = colors_->Background();
    if (h.GridBoundary < h.GridExtent)
        canvas->FillColor(TRect{h.GridBoundary, 0, h.GridExtent, v.GridExtent}, background);
    // This strip ends at the last column's boundary because the fill before it already covers the
    // full height to the right of that.
    if (v.GridBoundary < v.GridExtent)
        canvas->FillColor(TRect{0, v.GridBoundary, h.GridBoundary, v.GridExtent}, background);
}

// Walks rows and columns from the first cell given and adds up pixel positions until the area's
// right and bottom edges are passed. A cell that begins inside the area is drawn at its full size,
// even where it reaches beyond the edge.
void QV_standard_grid::customDrawCells(int firstCol, int firstRow, int left, int top, int right,
                                       int bottom, TGridDrawState areaState,
                                       const TGridDrawInfo& info) {
    const TGridRect selection = Selection();
    const bool focused = Focused();
    int y = top;
    for (int row = firstRow; row < RowCount() && y < bottom; ++row) {
        const int height = info.Vert.GetExtent(row);
        // A negative extent takes no room: y stays where it is, and no grid line is added either.
        // A height of 0 is different, as such a row still gets its line.
        if (height < 0) continue;
        int x = left;
        for (int col = firstCol; col < ColCount() && x < right; ++col) {
            const int width = info.Horz.GetExtent(col);
            if (width < 0) continue;
            // The cell up to its right and bottom grid lines, both included.
            const TRect where{x, y, x + width, y + height};
            // x moves on before the visibility test, so a cell that is skipped still takes its
            // room. With a width of 50 and a line of 1, a cell at 0 has its line at pixel 50 and
            // the next cell starts at 51.
            x += width + info.Horz.EffectiveLineWidth;
            // The right and bottom edges of a rectangle are exclusive, so one is added to take in
            // the grid lines. Otherwise a cell with just its line to repaint would be skipped.
            if (!RectVisible(TRect{where.Left, where.Top, where.Right + 1, where.Bottom + 1}))
                continue;
            TGridDrawState state = areaState;
            if (focused && col == Col() && row == Row()) state |= gdFocused;
            if (PointInGridRect(col, row, selection)) state |= gdSelected;
            drawCell(col, row, where, state);
        }
        y += height + info.Vert.EffectiveLineWidth;
    }
}

void QV_standard_grid::drawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    // The flag holds while this cell is prepared and drawn. The small struct clears it in its
    // destructor, which covers the early returns below and an exception from an owner's handler.
    cellDrawing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{cellDrawing_};
    // The steps below work from cellData, bitmapRect and textRect as they stand after this call,
    // so it has to come first. A false result leaves the cell undrawn.
    if (!getCellData(col, row, rect, state, false)) return;
    // The cell as the owner left it: a placeholder spans the whole row.
    const TRect& cell = cellData.rect;
    TBitmap& shared = bitmap();
    const int width = cell.Width() + 1;
    if (width <= 1 && cell.Height() + 1 <= 1) return;
    // Only the rows of pixels of the cell that are painted now go through
    // the bitmap: a cell may be far taller than the window (a long text
    // wrapped), and what lies outside is neither drawn nor copied. The
    // cell's rectangles in the bitmap move up by the rows left out.
    const TRect painted = PaintRect();
    // For a cell from -500 to 700 and a painted area from 0 to 300, top is 0, bottom 300, skipped
    // 500 and height 300. A bitmapRect that began at 0 then begins at -500, and row 0 of the
    // bitmap stands for window row 0.
    const int top = std::max(cell.Top, painted.Top);
    const int bottom = std::min(cell.Bottom + 1, painted.Bottom);
    if (bottom <= top) return;
    const int skipped = top - cell.Top, height = bottom - top;
    OffsetRect(bitmapRect, 0, -skipped);
    OffsetRect(textRect, 0, -skipped);
    // The bitmap is shared by the cells and grows but does not shrink here. A smaller cell uses
    // its upper left corner, and pixels of earlier cells may remain outside that part.
    if (shared.Width() < width || shared.Height() < height) {
        // A new size gives a new canvas: the cell's font goes on it again.
        shared.SetSize(std::max(shared.Width(), width), std::max(shared.Height(), height));
        cellData.setCanvasFont(shared.Canvas());
    }
    TCanvas* canvas = shared.Canvas();
    // The steps run from back to front, each painting over the ones before it. The copy to the
    // window comes last, so a half-drawn cell does not show.
    if (cellData.IsDrawFlag(GDF_BACKGROUND)) drawCellBackground();
    if (cellData.IsDrawFlag(GDF_TEXT)) drawCellText();
    if (cell.Width() > 0 && cell.Height() > 0) drawCellFrame(canvas);
    if (cellData.stateFlags & GCS_CHECKBOX) drawCellCheckbox(canvas);
    finishCellDrawing();
    Canvas()->BitBlt(cell.Left, top, width, height, *canvas, 0, 0);
}

void QV_standard_grid::drawCellBackground() {
    TCanvas* canvas = bitmap().Canvas();
    bool drawDefault = true;
    // The handler runs first with drawDefault set to true. It must clear the flag to keep what it
    // painted, because the default background would cover it.
    if (OnCellDrawBackground) OnCellDrawBackground(this, canvas, bitmapRect, cellData, drawDefault);
    if (drawDefault) DrawCellBackGround(canvas, bitmapRect, cellData);
}

// The first state that matches wins: focus, then selection, glass, header gradient and plain fill,
// so a cell both focused and selected shows the focus colours. A header with a backColor of its
// own gets the plain fill. readableCellTextColor repeats this order and these colours, so a change
// here must be made there too.
void QV_standard_grid::DrawCellBackGround(TCanvas* canvas, const TRect& rect, GridCellData& data) {
    const QV_Colors& c = *colors_;
    if (data.stateFlags & GCS_FOCUSED) {
        DrawGlass(canvas, rect, c.FocusGradientHi(), c.FocusGradientMid(), c.FocusGradientLo());
    } else if (data.stateFlags & GCS_SELECTED) {
        DrawGlass(canvas, rect, c.SelGradientHi(), c.SelGradientMid(), c.SelGradientLo());
    } else if (data.stateFlags & GCS_GLASS) {
        DrawGlassCellBackground(canvas, rect, data.textElem.backColor);
    } else if (data.cellType >= gctHeader && data.cellType <= gctHeaderStyle &&
               data.backColor == clNone) {
        if (data.cellType == gctHeaderReversed)
            DrawGradient(canvas, rect, headerGradientLo, headerGradientHi);
        else
            DrawGradient(canvas, rect, headerGradientHi, headerGradientLo);
    } else {
        FastFillRect(canvas, rect, data.textElem.backColor);
    }
}

// The three stops of the focus gradient are mixed with the cell's own colour. The 25 appears again
// in readableCellTextColor and has to stay the same in both.
void QV_standard_grid::DrawGlassCellBackground(TCanvas* canvas, const TRect& rect, TColor color) {
    const QV_Colors& c = *colors_;
    DrawGlass(canvas, rect, MixColors(c.FocusGradientHi(), color, 25),
              MixColors(c.FocusGradientMid(), color, 25),
              MixColors(c.FocusGradientLo(), color, 25));
}

TColor QV_standard_grid::readableCellTextColor(TColor color) const {
    // A system colour is turned into plain red, green and blue first, since contrast can be worked
    // out from real channel values alone.
    color = ColorToRGB(color);
    // An owner that paints the background itself answers for its text.
    if (OnCellDrawBackground) return color;
    const GridCellData& d = cellData;
    const QV_Colors& c = *colors_;
    const auto rgb = [](TColor x) { return uint32_t(ColorToRGB(x)); };
    // 4.5:1 is the least for text; the edges of a small glyph are drawn
    // lighter than its colour, so the colour itself keeps a margin.
    constexpr double least = 5.0;
    // A gradient hands over its stops together, so that the shade is chosen against the whole run
    // of the background and not against one end of it.
    const auto shade = [&](std::initializer_list<uint32_t> backgrounds) {
        return TColor(readable_shade(uint32_t(color), backgrounds, least));
    };
    // The colours the background runs through, as DrawCellBackGround
    // paints it.
    if (d.stateFlags & GCS_FOCUSED)
        return shade(
            {rgb(c.FocusGradientHi()), rgb(c.FocusGradientMid()), rgb(c.FocusGradientLo())});
    if (d.stateFlags & GCS_SELECTED)
        return shade({rgb(c.SelGradientHi()), rgb(c.SelGradientMid()), rgb(c.SelGradientLo())});
    const TColor back = d.textElem.backColor;
    if (d.stateFlags & GCS_GLASS)
        return shade({rgb(MixColors(c.FocusGradientHi(), back, 25)),
                      rgb(MixColors(c.FocusGradientMid(), back, 25)),
                      rgb(MixColors(c.FocusGradientLo(), back, 25))});
    // A reversed header needs no case of its own: it runs through the same two colours in the
    // other direction.
    if (d.cellType >= gctHeader && d.cellType <= gctHeaderStyle && d.backColor == clNone)
        return shade({rgb(headerGradientHi), rgb(headerGradientLo)});
    return shade({rgb(back)});
}

void QV_standard_grid::drawCellText() {
    TCanvas* canvas = bitmap().Canvas();
    GridCellData& d = cellData;
    // The arrow comes before the test for empty texts, so a sorted column without a caption still
    // shows it. It is also placed by textRect as it was before OnCellTextRect ran.
    if (d.cellType == gctHeader && d.col == SortColNumber) drawSortArrow();
    if (d.text.empty() && d.text2.empty()) return;
    if (OnCellTextRect) OnCellTextRect(this, textRect, d);
    uint32_t flags = d.textFlags;
    if (flags & DT_RIGHT) flags |= DT_NOCLIP;
    int height = 0;
    if (!d.text.empty()) {
        d.setCanvasFont(canvas);
        // The height returned here is how far the second text moves down. With textRect.Top at 4
        // and a first text 16 high, the second starts at 20; without a first text the height stays
        // 0 and it starts at the top.
        height = DrawTextQV(canvas->Handle(), getQvFont(d.textElem.fontIndex).ave_char_width,
                            readableCellTextColor(d.GetTextColor()), textRect, d.text, long(flags));
    }
    if (!d.text2.empty()) {
        const TEXT_ELEM& elem = d.textElemTable()[19];
        const QV_FONT& font = getQvFont(elem.fontIndex);
        // Without a font of its own the second text is drawn in whatever font the canvas still
        // has, which is the first text's if there was one.
        if (font.font) canvas->Font.Assign(*font.font);
        TRect r = textRect;
        r.Top += height;
        DrawTextQV(canvas->Handle(), font.ave_char_width, readableCellTextColor(elem.textColor), r,
                   d.text2, long(flags));
    }
}

void QV_standard_grid::drawSortArrow() {
    TCanvas* canvas = bitmap().Canvas();
    const GridCellData& d = cellData;
    const TRect& r = textRect;
    // The width is measured in the font now on the canvas, since drawCellText has not assigned one
    // yet. This is why drawCell puts the cell's font back after the bitmap has grown.
    const int w = canvas->TextWidth(d.text);
    int x;
    // The arrow starts 6 pixels after a centred or left-aligned text and 12 pixels before a
    // right-aligned one. In a rectangle from 0 to 100 with a text 40 wide, x is 76 when centred,
    // 48 when right-aligned and 46 when left-aligned.
    if (d.textFlags & DT_CENTER)
        x = (w + r.Left + r.Right) / 2 + 6;
    else if (d.textFlags & DT_RIGHT)
        x = r.Right - w - 12;
    else
        x = w + r.Left + 6;
    // A long text would push the arrow out of the cell, so it starts at least 8 pixels before the
    // right edge. In the same rectangle a left-aligned text 98 wide gives 104, which becomes 92.
    x = std::min(x, r.Right - 8);
    int y = (r.Top + r.Bottom - 6) / 2;
    if (SortColType == sctUp) ++y;
    TBitmap* arrow =
        SortColType == sctUp ? sortArrows().GetBitmapArrowUp() : sortArrows().GetBitmapArrowDown();
    if (!arrow || arrow->Width() == 0) return;
    HDC dc = canvas->Handle();
    DrawState(dc, nullptr, arrow->Image(), x, y, DSS_DISABLED);
    DrawState(dc, nullptr, arrow->Image(), x, y, DSS_MONO);
}

// r.Right and r.Bottom are the positions of the grid lines themselves, hence the added ones where
// an end is exclusive. Header cells get the raised frame whatever their line flags say; other
// cells get the lines their flags ask for.
void QV_standard_grid::drawCellFrame(TCanvas* canvas) {
    const GridCellData& d = cellData;
    const TRect& r = bitmapRect;
    const QV_Colors& c = *colors_;
    if (d.cellType >= gctHeader && d.cellType <= gctHeaderStyle) {
        // A one-pixel raised frame on the cell and its grid lines.
        const TColor hi = d.GetBorderColor(c.HeaderBorderHi());
        const TColor lo = d.GetBorderColor(c.HeaderBorderLo());
        FastFillRect(canvas, r.Left, r.Top, r.Right + 1, r.Top + 1, hi);
        FastFillRect(canvas, r.Left, r.Top, r.Left + 1, r.Bottom + 1, hi);
        // The dark edges are drawn after the light ones, so the bottom left and top right corners,
        // which both share, come out dark.
        FastFillRect(canvas, r.Left, r.Bottom, r.Right + 1, r.Bottom + 1, lo);
        FastFillRect(canvas, r.Right, r.Top, r.Right + 1, r.Bottom + 1, lo);
        return;
    }
    const TColor line = d.GetBorderColor(c.LinesColor());
    if (d.IsDrawFlag(GDF_BOTTOM_LINE)) FastHorzLine(canvas, r.Left, r.Bottom, r.Right + 1, line);
    if (d.IsDrawFlag(GDF_RIGHT_LINE)) FastVertLine(canvas, r.Right, r.Top, r.Bottom, line);
}

void QV_standard_grid::drawCellCheckbox(TCanvas* canvas) {
    const int w = CheckboxImages.getImageWidth(), h = CheckboxImages.getImageHeight();
    // The box is centred in the whole cell, not in its painted part, because bitmapRect was moved
    // up and not cut. For a rectangle from -500 to 700 and an image 13 high, y is 93.
    const int x = (bitmapRect.Left + bitmapRect.Right - w) / 2;
    const int y = (bitmapRect.Top + bitmapRect.Bottom - h) / 2;
    bool drawDefault = true;
    if (OnDrawCheckbox) OnDrawCheckbox(this, canvas, x, y, cellData, drawDefault);
    if (drawDefault)
        CheckboxImages.DrawCheckbox(canvas, x, y, cellData.checkState, cellData.enabled);
}

void QV_standard_grid::finishCellDrawing() {
    if (useChecks_ && cellData.col == 0 && getChecks(cellData.row) &&
        (UseChecksOptions & checks_option(ucDrawCheck)))
        DrawCheckSymbol(cellData.textElem, bitmapRect);
    // The owner's last step comes just before drawCell copies the bitmap, so what it draws on this
    // canvas lies over the cell's other parts.
    if (OnCellFinish) OnCellFinish(this, bitmap().Canvas(), bitmapRect, cellData);
}

// For owners that draw a text themselves. The colour is used as given, without the contrast shade
// of drawCellText, so the caller has to pick one that reads on its background. An empty text or a
// null canvas draws nothing.
void QV_standard_grid::DrawCellText(TCanvas* canvas, const std::u16string& text, const TRect& rect,
                                    const TEXT_ELEM& elem, uint32_t textFlags) {
    if (text.empty() || !canvas) return;
    const QV_FONT& font = getQvFont(elem.fontIndex);
    if (font.font) canvas->Font.Assign(*font.font);
    DrawTextQV(canvas->Handle(), font.ave_char_width, ColorToRGB(elem.textColor), rect, text,
               long(textFlags));
}

void QV_standard_grid::DrawCheckSymbol(const TEXT_ELEM& elem, const TRect& rect) {
    DrawCellText(measuringCanvas(), u"\u221A", rect, elem, DT_WORDBREAK);
}

void QV_standard_grid::PaintBorder(TCanvas& canvas) {
    if (!showBorder_) return;
    const int w = Width(), h = Height();
    const QV_Colors& c = *colors_;
    canvas.FillColor(TRect{0, 0, w, 1}, c.BorderLo());
    canvas.FillColor(TRect{0, 0, 1, h}, c.BorderLo());
    canvas.FillColor(TRect{w - 1, 0, w, h}, c.BorderLo());
    // The bottom strip is drawn last, so both bottom corners take its colour and not that of the
    // side strips.
    canvas.FillColor(TRect{0, h - 1, w, h}, c.BorderHi());
}
