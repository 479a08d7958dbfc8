/*
 * Lays out the cells of one axis and answers questions about pixels and scrolling from that
 * layout. CalcAxis comes first: it is the one function here that writes to the axis, and the
 * boundaries it fills are what the hit tests, AxisSpan and AxisMaxFirstCell start from. AxisStep
 * needs just the cell counts and extents. Nothing is kept between calls, so a layout must be
 * computed again after a scroll, a resize or a changed extent.
 */
#include "platform/vcl/grid/grid_axis.h"

#include <algorithm>
#include <climits>

void CalcAxis(TGridAxisDrawInfo& axis) {
    axis.FixedBoundary = 0;
    for (int i = 0; i < axis.FixedCellCount; ++i)
        axis.FixedBoundary += axis.Span(i);
    axis.GridBoundary = axis.FixedBoundary;
    axis.FullVisBoundary = axis.FixedBoundary;
    axis.LastFullVisibleCell = axis.FirstGridCell;
    for (int i = axis.FirstGridCell; i < axis.GridCellCount; ++i) {
        axis.GridBoundary += axis.Span(i);
        // The far side may pass the extent by the line alone. With an extent of 200, no fixed
        // cells and cells of 50 plus 1 from cell 0 on, the ends are 51, 102, 153 and 204; 204
        // exceeds 201, so cell 2 is the last whole one, FullVisBoundary is 153 and GridBoundary
        // 200.
        if (axis.GridBoundary > axis.GridExtent + axis.EffectiveLineWidth) {
            axis.GridBoundary = axis.GridExtent;
            break;
        }
        axis.LastFullVisibleCell = i;
        axis.FullVisBoundary = axis.GridBoundary;
    }
}

int AxisCellAt(const TGridAxisDrawInfo& axis, int position) {
    if (position < 0) return -1;
    int start = axis.FirstGridCell, stop = axis.GridCellCount, line = axis.FixedBoundary;
    if (position < axis.FixedBoundary) {
        start = 0;
        stop = axis.FixedCellCount;
        line = 0;
    }
    for (int i = start; i < stop; ++i) {
        if (axis.Hidden(i)) continue;
        line += axis.Span(i);
        if (position < line) return i;
    }
    return -1;
}

bool AxisSpan(const TGridAxisDrawInfo& axis, int first, int last, bool includeLine, int& from,
              int& to) {
    if (first > last) std::swap(first, last);
    int lo = INT_MAX, hi = INT_MIN;
    const auto take = [&](int i, int pos) {
        if (i < first || i > last || axis.Hidden(i)) return;
        lo = std::min(lo, pos);
        hi = std::max(hi, pos + axis.GetExtent(i) + (includeLine ? axis.EffectiveLineWidth : 0));
    };
    int pos = 0;
    for (int i = 0; i < axis.FixedCellCount && i <= last; ++i) {
        take(i, pos);
        pos += axis.Span(i);
    }
    pos = axis.FixedBoundary;
    for (int i = axis.FirstGridCell; i < axis.GridCellCount && i <= last && pos < axis.GridExtent;
         ++i) {
        take(i, pos);
        pos += axis.Span(i);
    }
    hi = std::min(hi, axis.GridExtent);
    // Also catches a range with nothing on the screen, where lo is still INT_MAX.
    if (lo >= hi) return false;
    from = lo;
    to = hi;
    return true;
}

TAxisSizingHit AxisSizingHit(const TGridAxisDrawInfo& axis, int position, int zone) {
    TAxisSizingHit result;
    const int width = axis.EffectiveLineWidth;
    int range = width, back = 0;
    // Centres the wider zone on the line: a line of 1 and a zone of 7 give back 3, so positions
    // from 3 before the edge to 4 after it hit.
    if (range < zone) {
        range = zone;
        back = (zone - width) / 2;
    }
    int line = axis.FixedBoundary;
    for (int i = axis.FirstGridCell; i < axis.GridCellCount; ++i) {
        if (axis.Hidden(i)) continue;
        line += axis.GetExtent(i);
        if (line > axis.GridBoundary) break;
        if (position >= line - back && position <= line - back + range) {
            result = TAxisSizingHit{true, i, line, line - position};
            return result;
        }
        line += width;
    }
    const int index = axis.LastFullVisibleCell + 1;
    if (axis.GridBoundary == axis.GridExtent && index < axis.GridCellCount &&
        position >= axis.GridExtent - back && position <= axis.GridExtent)
        result = TAxisSizingHit{true, index, axis.GridExtent, axis.GridExtent - position};
    return result;
}

int AxisMaxFirstCell(const TGridAxisDrawInfo& axis, int last) {
    int result = std::max(last, axis.FixedCellCount);
    int room = axis.GridExtent + axis.EffectiveLineWidth - axis.FixedBoundary;
    for (int i = last; i >= axis.FixedCellCount; --i) {
        if (axis.Hidden(i)) continue;
        room -= axis.Span(i);
        if (room < 0) {
            // When last is hidden and the nearest shown cell before it is too large for the view,
            // the view starts at that shown cell rather than at a hidden one.
            if (result == last && axis.Hidden(last)) result = i;
            break;
        }
        result = i;
    }
    return result;
}

int AxisStep(const TGridAxisDrawInfo& axis, int from, int steps) {
    int result = from;
    if (steps > 0) {
        for (int i = from + 1; i < axis.GridCellCount && steps > 0; ++i)
            if (!axis.Hidden(i)) {
                result = i;
                --steps;
            }
    } else {
        for (int i = from - 1; i >= axis.FixedCellCount && steps < 0; --i)
            if (!axis.Hidden(i)) {
                result = i;
                ++steps;
            }
    }
    return result;
}
