// The stand-alone link painter.
#include "grids/qv_link_painter.h"

#include <cstdlib>

namespace QV {

// The conversions are kept as given and called only from DrawLink. SetRange, SetDrawParams and
// SetBoundRect must have run before it, because the defaults leave RowHeight at 0 and Bound empty.
TLinkPainter::TLinkPainter(TConvert dayToX, TConvert rowToY)
    : DayToX(std::move(dayToX)), RowToY(std::move(rowToY)) {}

// Both ranges include their last value: a row equal to RowLast or a day equal to DayLast still
// counts as visible in AdjustPoints.
void TLinkPainter::SetRange(int rowFirst, int rowLast, int dayFirst, int dayLast) {
    RowFirst = rowFirst;
    RowLast = rowLast;
    DayFirst = dayFirst;
    DayLast = dayLast;
}

// Inner is the distance of a bracket's two dotted lines from the row's top and bottom edges. With
// rowHeight 24 and inner 4 they run 8 above and 8 below the row's centre.
void TLinkPainter::SetDrawParams(int lineWidth, int rowHeight, int inner) {
    LineWidth = lineWidth;
    RowHeight = rowHeight;
    Inner = inner;
    ArrowSize = 20 * lineWidth;
    Step = 2 * lineWidth;
}

void TLinkPainter::SetBoundRect(int left, int top, int right, int bottom) {
    Bound = TRect{left, top, right, bottom};
}

// The route depends on which ends are joined and on the sign of the lag; only stop to start also
// looks at the row order. With no lag, such a link from row 3 to row 5 is atVertical, and from row
// 5 to row 3 atHorizontal.
TLinkPainter::TArrowType TLinkPainter::GetArrowType(const TLink& link) const {
    if (link.From.Row == link.To.Row && link.Bracket) return atBracket;
    if (link.From.Type == ltStart) {
        if (link.To.Type == ltStop) return link.Lag > 0 ? atDetour : atVertical;
        return link.Lag < 0 ? atHorizontal : atVertical;
    }
    if (link.To.Type == ltStart) {
        if (link.Lag < 0) return atDetour;
        return link.From.Row >= link.To.Row ? atHorizontal : atVertical;
    }
    return link.Lag < 0 ? atVertical : atHorizontal;
}

int TLinkPainter::AdjustPoints(const TLink& link, TPoint& start, TPoint& end,
                               TArrowType& type) const {
    const int half = RowHeight / 2;
    // A bracket starts without the square, so only its head bit is set. Each end found outside
    // clears its own bit below.
    int flags = link.From.Row == link.To.Row && link.Bracket ? 2 : 3;
    if (link.From.Row < RowFirst) {
        start.Y = Bound.Top;
        flags = 2;
    } else if (link.From.Row > RowLast) {
        start.Y = Bound.Bottom;
        flags = 2;
    }
    if (link.To.Row < RowFirst) {
        end.Y = Bound.Top;
        flags &= ~2;
    } else if (link.To.Row > RowLast) {
        end.Y = Bound.Bottom;
        flags &= ~2;
        // The target's row is below the view, so the line just runs down to the bottom edge
        // without a turn across.
        if (type == atVertical) end.X = start.X;
    }
    // Gives the row boundary half a row from one y in the direction of another: with RowHeight 24,
    // from 100 towards 200 gives 112, and equal values stay as they are.
    auto towards = [&](int from, int to) {
        return to > from ? from + half : to < from ? from - half : from;
    };
    if (link.From.Day < DayFirst || link.From.Day > DayLast) {
        start.X = link.From.Day < DayFirst ? Bound.Left : Bound.Right;
        // The first vertical part of a detour lies outside, so what is left is the leg along the
        // row boundary and then the run to the target, which is the horizontal route begun half a
        // row further on.
        if (type == atDetour) {
            type = atHorizontal;
            start.Y = towards(start.Y, end.Y);
        } else if (type == atVertical) {
            if (link.From.Day < DayFirst) type = atStraight;
            // The vertical leg is out of view, so only the leg along the target's row is drawn.
            start.Y = end.Y;
        }
        flags &= ~1;
    }
    if (link.To.Day >= DayFirst && link.To.Day <= DayLast) return flags;
    end.X = link.To.Day < DayFirst ? Bound.Left : Bound.Right;
    // The type may already have been changed for the start end above. A detour still standing here
    // keeps its beginning and ends on the leg along the row boundary; a horizontal route loses its
    // vertical leg and stays at the start's y.
    if (type == atDetour) {
        type = atVertical;
        end.Y = towards(start.Y, end.Y);
    } else if (type == atHorizontal) {
        end.Y = start.Y;
    }
    flags &= ~2;
    return flags;
}

void TLinkPainter::DrawDottedLine(TCanvas* canvas, int x1, int x2, int y) {
    HDC dc = canvas->Handle();
    // The new pen takes the colour of the current one, so the caller must set that first. Flat
    // ends keep each dash at its exact length.
    const TPen old =
        dc->SelectPen(ExtCreatePen(psSolid, LineWidth, dc->CurrentPen().Color, pecFlat));
    const int dash = 2 * LineWidth;
    // Dashes of two line widths repeat every six, and the last is cut at x2. With LineWidth 6 from
    // 0 to 100 they cover 12 to 24, 48 to 60 and 84 to 96. Nothing is drawn unless x1 is less than
    // x2.
    for (int x = x1 + 2 * LineWidth; x < x2; x += 6 * LineWidth) {
        dc->MoveToEx(x, y);
        dc->LineTo(std::min(x + dash, x2), y);
    }
    dc->SelectPen(old);
}

void TLinkPainter::DrawLink(TCanvas* canvas, TLink& link) {
    // Skips a link whose ends both lie beyond the same edge, or one whose node has no row (-1). A
    // link with its ends beyond opposite edges still crosses the view and is drawn.
    if ((link.From.Row < RowFirst && link.To.Row < RowFirst) || link.From.Row == -1) return;
    if ((link.From.Row > RowLast && link.To.Row > RowLast) || link.To.Row == -1) return;
    if (link.From.Day < DayFirst && link.To.Day < DayFirst) return;
    if (link.From.Day > DayLast && link.To.Day > DayLast) return;
    // The jogs point from the target back to the source, so adding one to the end stops short of
    // it and leaves room for the slanted corner.
    const int sx = link.From.Day > link.To.Day ? Step : link.From.Day < link.To.Day ? -Step : 0;
    const int sy = link.From.Row > link.To.Row ? Step : link.From.Row < link.To.Row ? -Step : 0;
    const int h = RowHeight / 2;
    TPoint start{DayToX(link.From.Day) - 1, RowToY(link.From.Row) + h};
    // The end's x is reckoned from the source day plus the lag, not from To.Day, while
    // AdjustPoints tests To.Day against the range.
    TPoint end{DayToX(link.From.Day + link.Lag) - 1, RowToY(link.To.Row) + h};
    TArrowType type = GetArrowType(link);
    const int flags = AdjustPoints(link, start, end, type);
    // Both ends were cut and fell on nearly the same point, so there is no line to show.
    if (flags == 0 && std::abs(start.X - end.X) < LineWidth &&
        std::abs(start.Y - end.Y) < LineWidth)
        return;
    const TColor color = link.getColor();
    canvas->Pen = TPen{};
    canvas->Pen.Color = color;
    canvas->Pen.Width = link.Conflict ? 2 * LineWidth : LineWidth;
    canvas->Brush = TBrush{};
    canvas->Brush.Color = color;
    if (flags & 1)
        FastFillRect(canvas, start.X - 2 * LineWidth, start.Y - 2 * LineWidth,
                     start.X + 2 * LineWidth, start.Y + 2 * LineWidth, color);
    // DrawRoute draws on from the pen's position, so the pen must stand at the start before the
    // call.
    canvas->MoveTo(start.X, start.Y);
    TPoint h1, h2;
    bool head = true;
    if (type == atBracket) {
        DrawDottedLine(canvas, start.X, end.X, start.Y + Inner - h);
        DrawDottedLine(canvas, start.X, end.X, start.Y + h - Inner);
        h1 = {start.X, start.Y + Inner - h};
        h2 = {end.X, start.Y + Inner - h};
    } else {
        head = DrawRoute(canvas, type, start, end, sx, sy, h, nullptr, h1, h2);
    }
    if (head && (flags & 2)) {
        canvas->Pen.Width = 1;
        DrawArrowHead(canvas->Handle(), h1.X, h1.Y, h2.X, h2.Y, ArrowSize);
    }
}

bool TLinkPainter::DrawRoute(TCanvas* canvas, TArrowType type, TPoint start, TPoint end, int jogX,
                             int jogY, int detour, const TLagLeg& lagLeg, TPoint& tail, TPoint& tip,
                             int runOn) {
    // Draws the leg along the lag and then reports its end, if the caller gave a callback;
    // DrawLink passes none.
    const auto lag = [&](int x, int y) {
        canvas->LineTo(x, y);
        if (lagLeg) lagLeg(TPoint{x, y});
    };
    tip = end;
    switch (type) {
    case atStraight:
        canvas->LineTo(end.X, end.Y);
        tail = {start.X, start.X == end.X ? start.Y : end.Y};
        return true;
    case atVertical:
        canvas->LineTo(start.X, end.Y + jogY);
        canvas->LineTo(start.X - jogX, end.Y);
        lag(end.X + runOn, end.Y);
        // The tail only sets the head's direction. When both ends share an x, the usual corner
        // would coincide with the tip, so the start itself is taken.
        tail = {start.X, start.X == end.X ? start.Y : end.Y};
        return true;
    case atHorizontal:
        lag(end.X + jogX, start.Y);
        canvas->LineTo(end.X, start.Y - jogY);
        canvas->LineTo(end.X, end.Y);
        tail = {end.X, start.Y};
        return true;
    case atDetour:
        // With start (0,100), end (200,148), detour 12 and both jogs -4, the line goes through
        // (0,108), (4,112), (196,112), (200,116) and (200,148).
        canvas->LineTo(start.X, start.Y + detour + jogY);
        canvas->LineTo(start.X - jogX, start.Y + detour);
        lag(end.X + jogX, start.Y + detour);
        canvas->LineTo(end.X, start.Y + detour - jogY);
        canvas->LineTo(end.X, end.Y);
        tail = {end.X, start.Y};
        return true;
    case atBracket:
        break;
    }
    return false;
}

} // namespace QV
