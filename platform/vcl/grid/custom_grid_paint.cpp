// The grid's painting: lines, the four areas of cells through DrawCell
// (only the cells that meet the region being painted), the client past the
// cells and the marker of a row or column being moved.
#include <QPainter>

#include "platform/vcl/graphics/frames.h"
#include "platform/vcl/grid/custom_grid.h"
#include "platform/vcl/grid/grid_widget.h"

bool TCustomGrid::RectVisible(const TRect& rect) const {
    return !IsRectEmpty(rect) && paintRegion_.intersects(ToQRect(rect));
}

// paintCanvas_ serves as the sign that a paint is running, since paintRegion_ keeps its last value
// afterwards.
TRect TCustomGrid::PaintRect() const {
    return paintCanvas_ ? FromQRect(paintRegion_.boundingRect()) : TRect{};
}

void TCustomGrid::paintViewport(const QRegion& region) {
    QPainter painter(area_->viewport());
    TCanvas canvas(&painter);
    canvas.Font.Assign(Font);
    canvas.Brush.Color = Color();
    paintCanvas_ = &canvas;
    paintRegion_ = region;
    // Clears the pointer when Paint returns or throws, while the canvas on this stack still
    // exists: reset is declared last and so destroyed first. No pointer to a dead canvas remains.
    struct Reset {
        TCanvas*& canvas;
        ~Reset() { canvas = nullptr; }
    } reset{paintCanvas_};
    Paint();
}

void TCustomGrid::drawLines(const TGridDrawInfo& info) {
    TCanvas& canvas = *paintCanvas_;
    const TGridAxisDrawInfo& h = info.Horz;
    const TGridAxisDrawInfo& v = info.Vert;
    // One area: lines after each cell across (vertical lines) and down.
    const auto area = [&](int firstCol, int firstRow, int left, int top, int right, int bottom,
                          bool horzLines, bool vertLines, TColor on, TColor off) {
        if (left >= right || top >= bottom) return;
        if (h.EffectiveLineWidth > 0) {
            int x = left;
            for (int c = firstCol; c < colCount_ && x < right; ++c) {
                // Hidden columns are left out with their line. From left 50, widths of 64, -1 and
                // 64 with a line of 1 put the lines at 114 and 179.
                if (h.Hidden(c)) continue;
                x += h.GetExtent(c);
                const TRect line{x, top, x + h.EffectiveLineWidth, bottom};
                // The gap after a cell is filled even with its lines switched off, in the
                // background colour, because drawCells fills just the cells' own rectangles.
                if (RectVisible(line)) canvas.FillColor(line, vertLines ? on : off);
                x += h.EffectiveLineWidth;
            }
        }
        // Drawn after the vertical lines, so a crossing takes the colour of the horizontal one.
        if (v.EffectiveLineWidth > 0) {
            int y = top;
            for (int r = firstRow; r < rowCount_ && y < bottom; ++r) {
                if (v.Hidden(r)) continue;
                y += v.GetExtent(r);
                const TRect line{left, y, right, y + v.EffectiveLineWidth};
                if (RectVisible(line)) canvas.FillColor(line, horzLines ? on : off);
                y += v.EffectiveLineWidth;
            }
        }
    };
    const bool fixedHorz = options_ & goFixedHorzLine, fixedVert = options_ & goFixedVertLine;
    area(0, 0, 0, 0, h.FixedBoundary, v.FixedBoundary, fixedHorz, fixedVert, clBlack, fixedColor_);
    area(topLeft_.X, 0, h.FixedBoundary, 0, h.GridBoundary, v.FixedBoundary, fixedHorz, fixedVert,
         clBlack, fixedColor_);
    area(0, topLeft_.Y, 0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary, fixedHorz, fixedVert,
         clBlack, fixedColor_);
    // Silver lines would vanish on a silver grid, so they turn gray there. The comparison goes
    // through ColorToRGB, as two different TColor values can stand for the same colour.
    const TColor lineColor = ColorToRGB(Color()) == ColorToRGB(clSilver) ? clGray : clSilver;
    area(topLeft_.X, topLeft_.Y, h.FixedBoundary, v.FixedBoundary, h.GridBoundary, v.GridBoundary,
         options_ & goHorzLine, options_ & goVertLine, lineColor, Color());
}

namespace {

// The focus frame: every other pixel just inside the rectangle, on the
// pixels whose x + y is even (so the corners meet), in the text colour.
void drawFocusFrame(TCanvas& canvas, const TRect& r) {
    if (IsRectEmpty(r)) return;
    const auto dot = [&](int x, int y) {
        if ((x + y) % 2 == 0) canvas.FillColor(TRect{x, y, x + 1, y + 1}, clWindowText);
    };
    for (int x = r.Left; x < r.Right; ++x) {
        dot(x, r.Top);
        dot(x, r.Bottom - 1);
    }
    // The corners belong to the loop above. For a rectangle 5 wide and 4 high at 0,0 the dots are
    // at x 0, 2 and 4 on top, 1 and 3 at the bottom, and at y 2 on both sides.
    for (int y = r.Top + 1; y < r.Bottom - 1; ++y) {
        dot(r.Left, y);
        dot(r.Right - 1, y);
    }
}

} // namespace

void TCustomGrid::drawCells(int firstCol, int firstRow, int left, int top, int right, int bottom,
                            TColor color, TGridDrawState areaState, const TGridDrawInfo& info) {
    TCanvas& canvas = *paintCanvas_;
    const TGridRect selection = Selection();
    const bool focused = isActiveControl();
    uint32_t frame1 = 0, frame2 = 0;
    if (options_ & goFixedVertLine) {
        frame1 = BF_RIGHT;
        frame2 = BF_LEFT;
    }
    if (options_ & goFixedHorzLine) {
        frame1 |= BF_BOTTOM;
        frame2 |= BF_TOP;
    }
    int y = top;
    for (int row = firstRow; row < rowCount_ && y < bottom; ++row) {
        const int height = info.Vert.GetExtent(row);
        if (height < 0) continue;
        int x = left;
        for (int col = firstCol; col < colCount_ && x < right; ++col) {
            const int width = info.Horz.GetExtent(col);
            if (width < 0) continue;
            const TRect where{x, y, x + width, y + height};
            // Moved on before the tests below, so a cell that is skipped still takes its room and
            // the next one lands in the right place.
            x = where.Right + info.Horz.EffectiveLineWidth;
            if (width == 0 || height == 0 || !RectVisible(where)) continue;
            TGridDrawState state = areaState;
            if (focused && row == current_.Y && col == current_.X) state |= gdFocused;
            if (PointInGridRect(col, row, selection)) state |= gdSelected;
            // The cell stays unpainted while the editor shows in its place.
            if ((state & gdFocused) && (options_ & goEditing) && editorMode_ && inplaceEdit_ &&
                inplaceEdit_->Visible())
                continue;
            if (defaultDrawing_) {
                canvas.Font.Assign(Font);
                // The focused cell keeps the plain colours within a selection: with cells 2 to 4
                // selected and 4 focused, 2 and 3 are highlighted. With goRowSelect 4 is as well.
                if ((state & gdSelected) && (!(state & gdFocused) || (options_ & goRowSelect))) {
                    canvas.Brush.Color = clHighlight;
                    canvas.Font.Color = clHighlightText;
                } else {
                    canvas.Brush.Color = color;
                }
                canvas.Brush.Style = bsSolid;
                canvas.FillRect(where);
            }
            DrawCell(col, row, where, state);
            if (defaultDrawing_ && (state & gdFixed) && (frame1 | frame2)) {
                TRect edge = where;
                // When one kind of fixed line is off, the edge is drawn out over that line's gap,
                // so neighbouring cells join in one raised band. With both on, the edge stays
                // within the cell.
                if (!(frame1 & BF_RIGHT))
                    edge.Right += info.Horz.EffectiveLineWidth;
                else if (!(frame1 & BF_BOTTOM))
                    edge.Bottom += info.Vert.EffectiveLineWidth;
                DrawEdge(canvas.Handle(), edge, BDR_RAISEDINNER, frame1);
                DrawEdge(canvas.Handle(), edge, BDR_RAISEDINNER, frame2);
            }
            // After DrawCell, so that the frame lies over whatever it drew.
            if (defaultDrawing_ && (state & gdFocused) && !(options_ & goRowSelect)) {
                drawFocusFrame(canvas, where);
            }
        }
        y += height + info.Vert.EffectiveLineWidth;
    }
}

void TCustomGrid::drawMoveMarker() {
    if (gridState_ != gsRowMoving && gridState_ != gsColMoving) return;
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const bool rows = gridState_ == gsRowMoving;
    int from = 0, to = 0;
    if (!AxisSpan(rows ? info.Vert : info.Horz, movePos_, movePos_, false, from, to)) return;
    // The marker shows where the row or column will land: moving 3 to 6 puts it after 6, moving 3
    // to 1 before 1. A target outside the view gives no marker.
    const int pos = movePos_ > moveIndex_ ? to : from;
    const TRect client = ClientRect();
    const TRect marker =
        rows ? TRect{0, pos - 1, client.Right, pos + 2} : TRect{pos - 1, 0, pos + 2, client.Bottom};
    paintCanvas_->FillColor(marker, clBlack);
}

void TCustomGrid::Paint() {
    TGridDrawInfo info;
    CalcDrawInfo(info);
    const TGridAxisDrawInfo& h = info.Horz;
    const TGridAxisDrawInfo& v = info.Vert;
    drawLines(info);
    drawCells(0, 0, 0, 0, h.FixedBoundary, v.FixedBoundary, fixedColor_, gdFixed, info);
    drawCells(topLeft_.X, 0, h.FixedBoundary, 0, h.GridBoundary, v.FixedBoundary, fixedColor_,
              gdFixed, info);
    drawCells(0, topLeft_.Y, 0, v.FixedBoundary, h.FixedBoundary, v.GridBoundary, fixedColor_,
              gdFixed, info);
    drawCells(topLeft_.X, topLeft_.Y, h.FixedBoundary, v.FixedBoundary, h.GridBoundary,
              v.GridBoundary, Color(), 0, info);
    // The client right of and below the cells.
    if (h.GridBoundary < h.GridExtent)
        paintCanvas_->FillColor(TRect{h.GridBoundary, 0, h.GridExtent, v.GridBoundary}, Color());
    // This strip takes the full width and the one above ends at v.GridBoundary, so they don't
    // overlap: in a client of 400 by 300 with cells up to 330 and 200, they are 70 by 200 and 400
    // by 100.
    if (v.GridBoundary < v.GridExtent)
        paintCanvas_->FillColor(TRect{0, v.GridBoundary, h.GridExtent, v.GridExtent}, Color());
    // Last, so that it lies over cells and lines.
    drawMoveMarker();
}
