/*
 * Draws the shared parts of the tree and grid controls: colour arithmetic, fills, gradients,
 * borders, tree connectors, plain or markup text and small glyphs. QV_Colors holds an indexed
 * palette and reports its changes through OnChange; the border and button painters read it and
 * draw nothing when handed none. Static keeps pens, a brush and the tree sign bitmap that are made
 * on first use and then shared by every caller. The tree functions rest on one indent rule of ten
 * pixels a level, so the offset, the click test and the drawn lines have to change together.
 */
#include "controls/cmpt_common.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

#include "controls/draw_html.h"
#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/messages/messages.h"

namespace {

int clamp_channel(int value) {
    return std::clamp(value, 0, 255);
}

// Applies f to each channel of the resolved colour.
template <class F> TColor per_channel(TColor color, F f) {
    // Resolving first matters because a system colour such as clBtnFace is an index, not three
    // channels to calculate with.
    const TColor c = ColorToRGB(color);
    return RGB(clamp_channel(f(GetRValue(c))), clamp_channel(f(GetGValue(c))),
               clamp_channel(f(GetBValue(c))));
}

// The position is the colour's index everywhere: in colors_, in color_names and in the literal
// indexes of SetGlassEffect and yellow_dot_pen. A new order here has to be carried to all of them.
constexpr TColor default_colors[QV_Colors::Count] = {
    clBtnHighlight, clBtnShadow,    clBtnFace,   clBtnFace, 15465983, 5888767,
    11332863,       11196927,       4370174,     7257087,   clRed,    clBtnShadow,
    clBtnShadow,    clBtnHighlight, clBtnShadow, clBtnFace,
};

// The published names, by index.
constexpr const char* color_names[QV_Colors::Count] = {
    "BorderHi",         "BorderLo",        "GradientHi",    "GradientLo",
    "SelGradientHi",    "SelGradientMid",  "SelGradientLo", "FocusGradientHi",
    "FocusGradientMid", "FocusGradientLo", "ErrorColor",    "LinesColor",
    "HeaderBorderLo",   "HeaderBorderHi",  "FocusedBorder", "Background",
};

// The order the properties are declared (and streamed) in: by index.
constexpr int declared_order[QV_Colors::Count] = {0, 1, 2,  3,  4,  5,  6,  7,
                                                  8, 9, 14, 10, 11, 12, 13, 15};

TPen dotted(TColor color) {
    return ExtCreatePen(psDot, 1, color, pecFlat);
}

// The row's own lines are drawn with a pen of the device context's.
void line(HDC dc, int x1, int y1, int x2, int y2) {
    dc->MoveToEx(x1, y1);
    dc->LineTo(x2, y2);
}

// A node flagged CHILDLESS counts as a leaf even when it has a first child, so it gets neither a
// sign nor the indent of a parent at the root level.
bool shows_children(const Smp_Node* node) {
    return node->first_child && !(node->flags & Smp_Node::CHILDLESS);
}

} // namespace

// --- Colour arithmetic -----------------------------------------------------------

TColor OffsetColor(TColor color, int amount) {
    // Each channel moves by the same amount and stops at 0 or 255, so the hue can shift near the
    // ends: 250 plus 18 gives 255, not 268.
    return per_channel(color, [amount](int c) { return c + amount; });
}

TColor OffsetColorPrct(TColor color, int percent) {
    // The percentage is of the distance left to white, so a result for 0 to 100 never passes 255:
    // a channel of 55 at 80 percent becomes 55 + 80 * 200 / 100 = 215.
    return per_channel(color, [percent](int c) { return c + percent * (255 - c) / 100; });
}

TColor MixColors(TColor a, TColor b, int amount) {
    // The amount is added after the whole-number average: channels 100 and 201 with amount 10 give
    // 150, then 160.
    const TColor x = ColorToRGB(a), y = ColorToRGB(b);
    return RGB(clamp_channel((GetRValue(x) + GetRValue(y)) / 2 + amount),
               clamp_channel((GetGValue(x) + GetGValue(y)) / 2 + amount),
               clamp_channel((GetBValue(x) + GetBValue(y)) / 2 + amount));
}

// --- QV_Colors ---------------------------------------------------------------------

QV_Colors::QV_Colors() {
    std::copy(std::begin(default_colors), std::end(default_colors), colors_);
}

TColor QV_Colors::DefaultColor(int index) {
    return index >= 0 && index < Count ? default_colors[index] : clNone;
}

const TClassInfo& QV_Colors::StaticClassInfo() {
    static const TClassInfo info = [] {
        TClassInfo i("QV_Colors", &TPersistent::StaticClassInfo());
        TClassRegistrar<QV_Colors> r(i);
        // Each property's setter goes through set_colors, so a value set by way of the class
        // information also raises OnChange. The lambdas capture the index by value because they
        // outlive the loop.
        for (int index : declared_order)
            r.Integer(color_names[index],
                      {[index](const QV_Colors& c) { return int32_t(c.colors_[index]); },
                       [index](QV_Colors& c, const int32_t& v) { c.set_colors(index, v); }},
                      default_colors[index], &ColorIdents);
        return i;
    }();
    return info;
}

void QV_Colors::changed() {
    if (OnChange) OnChange(this);
}

void QV_Colors::set_colors(int index, TColor color) {
    // An index out of range is ignored without a notification; a valid one notifies even when the
    // colour stays the same.
    if (index < 0 || index >= Count) return;
    colors_[index] = color;
    changed();
}

void QV_Colors::Assign(const TPersistent& source) {
    // Only a source of exactly this class is copied, not one of a derived class. OnChange itself
    // is not taken over, and the notification follows in either case.
    if (typeid(source) == typeid(QV_Colors))
        std::copy(std::begin(static_cast<const QV_Colors&>(source).colors_),
                  std::end(static_cast<const QV_Colors&>(source).colors_), colors_);
    changed();
}

void QV_Colors::SetGlassEffect(TColor selection, TColor focus) {
    // Hi ends up lightest, Lo next and Mid closest to the given colour: a channel of 100 gives
    // 224, 162 and 115. The array is written directly so that six changes raise one notification.
    colors_[5] = OffsetColorPrct(selection, 10);
    colors_[6] = OffsetColorPrct(selection, 40);
    colors_[4] = OffsetColorPrct(selection, 80);
    colors_[8] = OffsetColorPrct(focus, 10);
    colors_[9] = OffsetColorPrct(focus, 40);
    colors_[7] = OffsetColorPrct(focus, 80);
    changed();
}

void QV_Colors::AdjustGradientColors(TColor& hi, TColor& lo) const {
    // One gradient colour other than clBtnFace is enough for both to be taken as they stand. Only
    // when both are the button face is a gradient made up from that face.
    if (GradientLo() != clBtnFace || GradientHi() != clBtnFace) {
        hi = ColorToRGB(GradientHi());
        lo = ColorToRGB(GradientLo());
        return;
    }
    const TColor f = ColorToRGB(clBtnFace);
    const int r = GetRValue(f), g = GetGValue(f), b = GetBValue(f);
    // All three channels must be dark, or all three light, for the one-sided cases, which keep the
    // face as one end. A face of 240, 240, 240 gives lo 200 and hi 240; one of 212, 208, 200 falls
    // through to the last case and gives 194, 190, 182 and 230, 226, 218.
    if (r <= 24 && g <= 24 && b <= 24) {
        lo = f;
        hi = OffsetColor(f, 70);
    } else if (r >= 226 && g >= 226 && b >= 226) {
        lo = OffsetColor(f, -40);
        hi = f;
    } else {
        lo = OffsetColor(f, -18);
        hi = OffsetColor(f, 18);
    }
}

// --- Static --------------------------------------------------------------------------

const TPen& Static::dotted_pen() {
    static const TPen pen = dotted(clSilver);
    return pen;
}

const TPen& Static::gray_pen() {
    static const TPen pen = CreatePen(psSolid, 1, clGray);
    return pen;
}

const TPen& Static::gray_dot_pen() {
    static const TPen pen = dotted(clGray);
    return pen;
}

const TPen& Static::yellow_dot_pen() {
    // Taken from the default palette, not from a QV_Colors object, so changing a control's colours
    // leaves this pen as it is.
    static const TPen pen = dotted(OffsetColor(default_colors[8], -10));
    return pen;
}

const TPen& Static::black_pen() {
    static const TPen pen = CreatePen(psSolid, 1, clBlack);
    return pen;
}

const TBrush& Static::brush() {
    static const TBrush white = CreateSolidBrush(clWhite);
    return white;
}

TBitmap& Static::bitmap() {
    static const std::unique_ptr<TBitmap> signs = [] {
        auto b = std::make_unique<TBitmap>();
        // Two signs of 9 by 9 pixels side by side: the plus from x = 0, the minus from x = 9.
        // DrawTreeSign picks one by its source x, so the layout and that offset belong together.
        b->SetSize(18, 9);
        TCanvas* canvas = b->Canvas();
        canvas->Pen.Color = clSilver;
        canvas->Rectangle(0, 0, 9, 9);
        canvas->Rectangle(9, 0, 18, 9);
        FastFillRect(canvas, 2, 4, 7, 5, clGray); // the plus
        FastFillRect(canvas, 4, 2, 5, 7, clGray);
        FastFillRect(canvas, 11, 4, 16, 5, clGray); // the minus
        canvas->Release();
        return b;
    }();
    return *signs;
}

void Static::DrawTreeSign(HDC dc, TRect& r, bool expanded) {
    // Only the left and top of r are used; the size is fixed at 9 by 9. An expanded node shows the
    // minus.
    dc->BitBlt(r.Left, r.Top, 9, 9, *bitmap().Canvas(), expanded ? 9 : 0, 0, SRCCOPY);
}

// --- Fills and lines -----------------------------------------------------------------

void FastFillRect(HDC dc, const TRect& rect, TColor color) {
    dc->FastFill(rect, color);
}

void FastFillRect(HDC dc, int left, int top, int right, int bottom, TColor color) {
    dc->FastFill(TRect{left, top, right, bottom}, color);
}

void FastHorzLine(HDC dc, int x1, int y, int x2, TColor color) {
    // The line is a fill one pixel high, so x2 itself is not covered and no pen is involved.
    dc->FastFill(TRect{x1, y, x2, y + 1}, color);
}

void FastVertLine(HDC dc, int x, int y1, int y2, TColor color) {
    dc->FastFill(TRect{x, y1, x + 1, y2}, color);
}

void DrawRectangle(HDC dc, const TRect& r, TColor color) {
    // The frame lies wholly inside r, whose right and bottom edges are exclusive; hence the - 1 on
    // those two sides.
    FastFillRect(dc, r.Left, r.Top, r.Right, r.Top + 1, color);
    FastFillRect(dc, r.Left, r.Bottom - 1, r.Right, r.Bottom, color);
    FastFillRect(dc, r.Left, r.Top, r.Left + 1, r.Bottom, color);
    FastFillRect(dc, r.Right - 1, r.Top, r.Right, r.Bottom, color);
}

void DrawDiamond(HDC dc, int x, int y, int r) {
    // The outline and the inside come from the pen and brush selected in dc; the caller selects
    // them first.
    const TPoint points[] = {{x - r, y}, {x, y - r}, {x + r, y}, {x, y + r}};
    dc->Polygon(points, 4);
}

// --- Gradients and borders --------------------------------------------------------------

void DrawGradient(HDC dc, const TRect& rect, TColor top, TColor bottom) {
    if (top == bottom) {
        FastFillRect(dc, rect, top);
        return;
    }
    const TColor a = ColorToRGB(top), b = ColorToRGB(bottom);
    const double dr = GetRValue(b) - GetRValue(a), dg = GetGValue(b) - GetGValue(a),
                 db = GetBValue(b) - GetBValue(a);
    const double h = rect.Bottom - rect.Top;
    // Colours and edges are calculated from i instead of being added up, so rounding does not
    // build up and each band starts where the one before it ended. With a height of 140, band 3
    // covers offsets 30 to 40 and has moved 3/14 of the way to the bottom colour.
    for (int i = 0; i < 15; ++i) {
        const TColor c = RGB(int(GetRValue(a) + i * dr / 14.0), int(GetGValue(a) + i * dg / 14.0),
                             int(GetBValue(a) + i * db / 14.0));
        const int bandTop = int(rect.Top + i * h / 14.0);
        // At i = 14 the next edge lies beyond the rectangle, so it is held at rect.Bottom.
        const int bandBottom = std::min(rect.Bottom, int(rect.Top + (i + 1) * h / 14.0));
        FastFillRect(dc, rect.Left, bandTop, rect.Right, bandBottom, c);
    }
}

void DrawGradientVert(TCanvas* canvas, const TRect& rect, TColor left, TColor right) {
    if (left == right) {
        FastFillRect(canvas, rect, left);
        return;
    }
    const TColor a = ColorToRGB(left), b = ColorToRGB(right);
    // The steps in single precision.
    const float sr = float(GetRValue(b) - GetRValue(a)) / 14.0f,
                sg = float(GetGValue(b) - GetGValue(a)) / 14.0f,
                sb = float(GetBValue(b) - GetBValue(a)) / 14.0f;
    // The bands are upright strips here and the colour runs from left to right. Edges and channels
    // are cut to whole numbers, so calculating in double could move some of them by one.
    const float step = float(rect.Right - rect.Left) / 14.0f;
    for (int i = 0; i < 15; ++i) {
        const TColor c =
            RGB(int(float(GetRValue(a)) + float(i) * sr), int(float(GetGValue(a)) + float(i) * sg),
                int(float(GetBValue(a)) + float(i) * sb));
        const int bandLeft = int(float(rect.Left) + float(i) * step);
        const int bandRight = std::min(rect.Right, int(float(rect.Left) + float(i + 1) * step));
        FastFillRect(canvas, bandLeft, rect.Top, bandRight, rect.Bottom, c);
    }
}

void DrawGlass(TCanvas* canvas, const TRect& r, TColor upper, TColor lower, TColor end) {
    // Both halves run towards the same end colour but start from their own, which makes the
    // visible break at the middle. The row at middle belongs to the lower half.
    const int middle = (r.Top + r.Bottom) / 2;
    DrawGradient(canvas, TRect{r.Left, r.Top, r.Right, middle}, upper, end);
    DrawGradient(canvas, TRect{r.Left, middle, r.Right, r.Bottom}, lower, end);
}

void DrawBorders(HDC dc, const TRect& r, QV_Colors* colors, bool header) {
    if (!colors) return;
    if (header) {
        // The Lo sides are painted after the Hi sides and so win the two corners they share, top
        // right and bottom left.
        FastFillRect(dc, r.Left, r.Top, r.Right, r.Top + 1, colors->HeaderBorderHi());
        FastFillRect(dc, r.Left, r.Top, r.Left + 1, r.Bottom, colors->HeaderBorderHi());
        FastFillRect(dc, r.Left, r.Bottom - 1, r.Right, r.Bottom, colors->HeaderBorderLo());
        FastFillRect(dc, r.Right - 1, r.Top, r.Right, r.Bottom, colors->HeaderBorderLo());
    } else {
        // A cell draws only its bottom and right lines, so adjoining cells do not double them. The
        // bottom line runs one pixel past r.Right.
        FastFillRect(dc, r.Left, r.Bottom - 1, r.Right + 1, r.Bottom, colors->LinesColor());
        FastFillRect(dc, r.Right - 1, r.Top, r.Right, r.Bottom, colors->LinesColor());
    }
}

// --- Tree rows ---------------------------------------------------------------------------

int GetNodeOffset(Smp_Node* node, int rootLevel, bool extra) {
    if (!node) return 0;
    // A root-level leaf has no indent, while a root with children gets 10, or 16 with extra. One
    // level further down it is 20 or 26, with or without children.
    if (node->level == rootLevel && !shows_children(node)) return 0;
    return (node->level - rootLevel + 1) * 10 + (extra ? 6 : 0);
}

bool IsTreeClicked(Smp_Node* node, int rootLevel, int x) {
    if (!node) return false;
    // The same offset as GetNodeOffset with extra. The band is open at both ends: one level below
    // the root o is 26, so x from 9 to 25 hits.
    const int o = node->level == rootLevel && !shows_children(node)
                      ? 0
                      : (node->level - rootLevel + 1) * 10 + 6;
    // Only the position is tested: a leaf below the root level has the same band, though no sign
    // is drawn there.
    return o - 18 < x && x < o;
}

void DrawTreeStructure(HDC dc, TRect rect, Smp_Node* node, Smp_Node* next, Smp_Node* top,
                       bool hideTopLines, int textOffset, bool grayLines) {
    if (!node || !top) return;
    const int level = node->level, rootLevel = top->level;
    const TPen previous = dc->SelectPen(grayLines ? Static::gray_dot_pen() : Static::dotted_pen());
    // The sign is placed by the height of a text line, not of the row, so in a tall row it stays
    // beside the first line. The box starts at cy - 2 and is 9 high, which puts its middle row at
    // lineY.
    const int h = dc->GetTextExtentPoint32(u"Wy").cy;
    const int cy = rect.Top + textOffset + h / 2;
    const int lineY = cy + 2;
    // The top node can be drawn without connectors of its own; its sign and the line down to its
    // children are not affected.
    const bool ownLines = !(node == top && hideTopLines);
    const bool children = shows_children(node);
    // The indent of GetNodeOffset without extra. A node's own connector column is at rect.Left + m
    // - 13, written as x0 - 21 for a leaf and boxLeft - 6 for a parent; both must give the same x
    // or siblings' lines will not meet.
    const int m = level == rootLevel && !children ? 0 : (level - rootLevel + 1) * 10;
    const int x0 = rect.Left + m + 8;
    const bool lastChild = node->parent && node->parent->last_child == node;
    if (!children) {
        if (ownLines && level > rootLevel) {
            line(dc, x0 - 2, lineY, x0 - 21, lineY);
            // The column runs through the whole row only if a sibling comes in the very next row;
            // otherwise it turns the corner, from lineY up to the top. The end at rect.Top - 1 is
            // there because LineTo, as in GDI, leaves out its end point.
            if (!node->parent || (!lastChild && next && next->parent == node->parent))
                line(dc, x0 - 21, rect.Top, x0 - 21, rect.Bottom);
            else
                line(dc, x0 - 21, lineY, x0 - 21, rect.Top - 1);
        }
    } else {
        const int boxLeft = rect.Left + m - 7;
        TRect box{boxLeft, cy - 2, boxLeft + 9, cy + 7};
        Static::DrawTreeSign(dc, box, node->flags & Smp_Node::EXPANDED);
        // The stub to the right of the sign, towards the text; it stops just short of the box.
        line(dc, x0 - 1, lineY, rect.Left + m + 1, lineY);
        if (node->parent && ownLines && level > rootLevel) {
            line(dc, boxLeft - 2, lineY, boxLeft - 6, lineY);
            if (lastChild)
                line(dc, boxLeft - 6, lineY, boxLeft - 6, rect.Top - 1);
            else
                line(dc, boxLeft - 6, rect.Top, boxLeft - 6, rect.Bottom);
        }
        // The line leaves the box at its middle, rect.Left + m - 3, which is the connector column
        // of the children, whose m is 10 larger. It is drawn only when the first of them really
        // follows in the next row.
        if ((node->flags & Smp_Node::EXPANDED) && next && next->parent == node)
            line(dc, boxLeft + 4, cy + 7, boxLeft + 4, rect.Bottom);
    }
    // The columns of the ancestors that have siblings below.
    int x = x0 - 31;
    // x starts at the parent's connector column, 10 left of the node's own, and moves one level
    // left per step. The loop ends before an ancestor at the root level, since that level has no
    // connector column.
    for (Smp_Node* p = node->parent; p && p->parent && p->parent->level >= rootLevel;
         p = p->parent) {
        if (p->parent->last_child != p) line(dc, x, rect.Top, x, rect.Bottom);
        x -= 10;
    }
    // The device context goes back with the pen it came with, as the pens selected above are
    // shared ones.
    dc->SelectPen(previous);
}

// --- Text ---------------------------------------------------------------------------------

UTF_Text::UTF_Text(const std::u16string& text) {
    // Only a marker in the first place counts; it is dropped so that it is never drawn.
    if (!text.empty() && text[0] == MarkupMarker) {
        markup_ = true;
        text_ = text.substr(1);
    } else {
        text_ = text;
    }
}

int UTF_Text::DrawTextW(HDC dc, TRect& rect, long format) {
    const auto flags = uint32_t(format);
    // DT_NOPREFIX keeps an ampersand in plain text as a character instead of an underline mark.
    if (!markup_) return ::DrawText(dc, text_, rect, flags | DT_NOPREFIX);
    if (flags & DT_CENTER) {
        // Markup is centred by hand: measured in a rectangle of ample size, then drawn without
        // DT_CENTER in one narrowed to the text. A text 80 wide in a rectangle of 200 moves each
        // side in by 60. The caller's rect is changed by this.
        TRect measured{0, 0, 10000, 10000};
        DrawHTML(dc, text_.c_str(), int(text_.size()), &measured,
                 (flags & ~DT_CENTER) | DT_CALCRECT);
        // A text cut to fit fills the rectangle as it is.
        const bool cut =
            (flags & DT_END_ELLIPSIS) && !(flags & DT_WORDBREAK) && measured.Width() > rect.Width();
        if (!cut) InflateRect(rect, (measured.Width() - rect.Width()) / 2, 0);
        return DrawHTML(dc, text_.c_str(), int(text_.size()), &rect, flags & ~DT_CENTER);
    }
    return DrawHTML(dc, text_.c_str(), int(text_.size()), &rect, flags);
}

int DrawTextQV(HDC dc, int margin, TColor color, const TRect& rect, const std::u16string& text,
               long format) {
    TRect inner{rect.Left + margin / 2, rect.Top + 2, rect.Right - margin / 2, rect.Bottom - 2};
    format |= long(DT_EDITCONTROL);
    UTF_Text utf(text);
    // When measuring, nothing is drawn and only the height is returned. The 4 added here and below
    // are the 2 pixels taken off at the top and at the bottom.
    if (format & long(DT_CALCRECT)) return utf.DrawTextW(dc, inner, format) + 4;
    // DT_VCENTER works on single lines only, so wrapped text is measured first and the rectangle
    // moved in evenly: 40 high with 16 of text takes 12 off each end. Text taller than the
    // rectangle makes d negative and spreads it beyond both ends.
    if ((format & long(DT_VCENTER)) && (format & long(DT_WORDBREAK))) {
        TRect measured = inner;
        utf.DrawTextW(dc, measured, format | long(DT_CALCRECT));
        const int d = (inner.Height() - measured.Height()) / 2;
        inner.Top += d;
        inner.Bottom -= d;
    }
    // A COLORREF as it is: its top byte does not select a system colour.
    dc->SetTextColor(color & 0x00FFFFFF);
    const int mode = dc->SetBkMode(TRANSPARENT);
    const int result = utf.DrawTextW(dc, inner, format);
    dc->SetBkMode(mode);
    return result + 4;
}

// --- Other ----------------------------------------------------------------------------------

void DrawArrowHead(HDC dc, int x1, int y1, int x2, int y2, int size) {
    // Equal points have no direction and would divide by zero below.
    if (x1 == x2 && y1 == y2) return;
    const double len = std::hypot(double(x1 - x2), double(y1 - y2));
    // This vector points from the tip back to the start, with the length size. The base lies a
    // third of it behind the tip and reaches a sixth to each side: from 0, 0 to 100, 0 with size
    // 12 the corners are 96, -2 and 96, 2.
    const double ux = size * (x1 - x2) / len, uy = size * (y1 - y2) / len;
    const TPoint points[] = {
        {int((ux - uy / 2) / 3 + x2), int((ux / 2 + uy) / 3 + y2)},
        {x2, y2},
        {int((ux + uy / 2) / 3 + x2), int((uy - ux / 2) / 3 + y2)},
    };
    dc->Polygon(points, 3);
}

void DrawColumnGlyph(TCanvas* canvas, const TRect& rect, bool pressed) {
    const int cx = (rect.Left + rect.Right) / 2, cy = (rect.Top + rect.Bottom) / 2;
    // A pressed glyph moves one pixel right and down. All strokes use the canvas's current pen, so
    // the caller sets its colour.
    const int p = pressed ? 1 : 0;
    const int x = cx - 1 + p, y = cy + p;
    // A small table whose outline stays open at the lower right, where the last strokes put a
    // triangle pointing down.
    canvas->MoveTo(x - 1, y + 3);
    canvas->LineTo(x - 4, y + 3);
    canvas->LineTo(x - 4, y - 4);
    canvas->LineTo(x + 4, y - 4);
    canvas->LineTo(x + 4, y + 1);
    canvas->MoveTo(x, y - 4);
    canvas->LineTo(x, y + 1);
    canvas->MoveTo(x - 4, y - 2);
    canvas->LineTo(x + 4, y - 2);
    canvas->MoveTo(x + 1, y + 2);
    canvas->LineTo(x + 5, y + 2);
    canvas->LineTo(x + 3, y + 4);
    canvas->LineTo(x + 2, y + 3);
    canvas->LineTo(x + 4, y + 3);
}

void DrawColumnButton(TCanvas* canvas, const TRect& rect, bool pressed, QV_Colors* colors) {
    if (!colors) return;
    // Pressing swaps the two ends of the gradient. The palette's colours are used as stored,
    // without AdjustGradientColors, so while both are equal the button is filled flat.
    if (pressed)
        DrawGradient(canvas, rect, colors->GradientLo(), colors->GradientHi());
    else
        DrawGradient(canvas, rect, colors->GradientHi(), colors->GradientLo());
    canvas->Pen.Color = clBlack;
    DrawColumnGlyph(canvas, rect, pressed);
    DrawBorders(canvas, rect, colors, true);
    // The canvas is left with a silver pen, not with the one it had before the call.
    canvas->Pen.Color = clSilver;
}

void PostKeyEx(TWinControl* control, uint8_t key, TShiftState shift) {
    if (!control || !control->Widget()) return;
    ::PostKeyEx(control->Widget(), WORD(key), shift);
    // The posted key is handled before the call returns. Its handlers run in here and may do
    // anything to the control, so it is not touched afterwards.
    QCoreApplication::processEvents();
}

uint16_t GetCharFromVirtualKey(unsigned short key) {
    TShiftState shift = 0;
    // A negative state means that the key is down. The modifiers are read at the time of the call,
    // not taken from the key's own message.
    if (KeyStateFromQt(VK_SHIFT) < 0) shift |= ssShift;
    if (KeyStateFromQt(VK_CONTROL) < 0) shift |= ssCtrl;
    if (KeyStateFromQt(VK_MENU) < 0) shift |= ssAlt;
    return CharFromVirtualKey(WORD(key), shift);
}

void DrawDefaultMenuItem(TMenuItem* item, TCanvas* canvas, const TRect& rect,
                         TOwnerDrawState state) {
    if (!item || !canvas) return;
    // The item's own painter is set aside, so that the default drawing never
    // calls it back.
    auto handler = std::move(item->OnDrawItem);
    // A moved-from handler has no certain state, so it is cleared explicitly.
    item->OnDrawItem = nullptr;
    struct Restore {
        TMenuItem* item;
        decltype(handler)& saved;
        // The destructor puts the handler back even if the drawing throws. It overwrites a handler
        // set in the meantime, and the item has to outlive the call.
        ~Restore() { item->OnDrawItem = std::move(saved); }
    } restore{item, handler};
    DrawMenuItem(item, *canvas, rect, state);
}
