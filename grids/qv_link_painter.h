#pragma once
// QV::TLinkPainter: a stand-alone painter of the links of a planning chart
// on any canvas, apart from the planning control's own geometry. The caller
// gives two conversions (a day to the x of its boundary, a row to its top
// y), the visible row and day ranges, the rectangle to draw in and a scale
// factor; each link is drawn with one of five routes, its ends moved onto
// the rectangle's edges when they lie outside the visible ranges (an end
// moved so loses its start square or arrow head).
//
// Routes (TArrowType): 0 straight, 1 vertical then horizontal into the
// target's row, 2 horizontal then vertical to the target, 3 a detour
// through the gap below the source row, 4 a dotted bracket on one row.
#include <functional>

#include "grids/qv_plan.h"

namespace QV {

class TLinkPainter {
public:
    using TArrowType = QV::TArrowType;
    using TConvert = std::function<int(int)>;
    // Called at the end of the leg that runs along the link's lag.
    using TLagLeg = std::function<void(TPoint end)>;

    TLinkPainter(TConvert dayToX, TConvert rowToY);

    void SetRange(int rowFirst, int rowLast, int dayFirst, int dayLast);
    // Also ArrowSize = 20 x lineWidth and Step = 2 x lineWidth.
    void SetDrawParams(int lineWidth, int rowHeight, int inner);
    void SetBoundRect(int left, int top, int right, int bottom);

    void DrawLink(TCanvas* canvas, TLink& link);
    TArrowType GetArrowType(const TLink& link) const;
    // Moves ends outside the visible ranges onto Bound; bit 0: the start end
    // is inside, bit 1: the target end is inside (and gets a head).
    int AdjustPoints(const TLink& link, TPoint& start, TPoint& end, TArrowType& type) const;
    void DrawDottedLine(TCanvas* canvas, int x1, int x2, int y);

    // The line of a route from start (the pen's position) to end with the
    // canvas's pen: jogX and jogY are the small corner jogs, detour the
    // offset of a detour's horizontal leg from start.Y. Routes 0 to 3 give
    // the arrow head's tail and tip and return true; a bracket (drawn by
    // its caller) and any other value draw nothing and return false. The
    // last leg of route 1 ends at end.X + runOn (the head's tip stays at
    // end): the planning control runs it on one jog past the tip.
    static bool DrawRoute(TCanvas* canvas, TArrowType type, TPoint start, TPoint end, int jogX,
                          int jogY, int detour, const TLagLeg& lagLeg, TPoint& tail, TPoint& tip,
                          int runOn = 0);

    int RowHeight = 0;
    int LineWidth = 6;
    int Inner = 0;
    int RowFirst = 0, RowLast = 0;
    int DayFirst = 0, DayLast = 0;
    TRect Bound{};
    TConvert DayToX;
    TConvert RowToY;
    int ArrowSize = 20;
    int Step = 2;
};

} // namespace QV
