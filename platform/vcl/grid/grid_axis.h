#pragma once
// The geometry of a grid along one axis (columns across, rows down), without
// any window: where the fixed cells end, which scrolling cells are on the
// screen, which cell a pixel lies in, the pixels a range of cells covers, the
// sizing zones at cell edges and how far the view can scroll.
//
// Every cell takes its extent (width or height) and, after it, the line
// width of the grid. A cell whose extent is negative (-1) is hidden: it
// takes no room at all, not even its line. Fixed cells come first and never
// scroll; the scrolling cells are shown from the first grid cell (the top
// row or left column) on.
#include <cstddef>
#include <cstdint>
#include <vector>

struct TGridAxisDrawInfo {
    int EffectiveLineWidth = 0;  // the grid line after each cell (0 without lines)
    int FixedBoundary = 0;       // where the fixed cells (with their lines) end
    int GridBoundary = 0;        // where the last cell shown ends, at most GridExtent
    int GridExtent = 0;          // the client width or height
    int LastFullVisibleCell = 0; // the last cell shown whole
    int FullVisBoundary = 0;     // where that cell (with its line) ends
    int FixedCellCount = 0;
    int FirstGridCell = 0; // the first scrolling cell shown
    int GridCellCount = 0;
    // Extents by cell; empty: every cell has DefaultExtent.
    const std::vector<int>* Extents = nullptr;
    int DefaultExtent = 0;

    int GetExtent(int index) const {
        return Extents && !Extents->empty() ? (*Extents)[std::size_t(index)] : DefaultExtent;
    }
    bool Hidden(int index) const { return GetExtent(index) < 0; }
    // The room a cell takes with its line; 0 for a hidden one.
    int Span(int index) const {
        const int e = GetExtent(index);
        return e < 0 ? 0 : e + EffectiveLineWidth;
    }
};

struct TGridDrawInfo {
    TGridAxisDrawInfo Horz, Vert;
};

// Fills FixedBoundary, GridBoundary, FullVisBoundary and LastFullVisibleCell
// from the counts, extents, line width, first grid cell and grid extent. A
// cell counts as shown whole when only its line falls outside the extent.
void CalcAxis(TGridAxisDrawInfo& axis);

// The cell a pixel position lies in (a cell's line belongs to it); -1 left
// of or past the cells, or on a scrolling cell that is scrolled away.
int AxisCellAt(const TGridAxisDrawInfo& axis, int position);

// The pixels (from, to: the end is outside) the cells first..last that are
// on the screen cover, with the line of the last one when includeLine, cut
// at the grid extent; false when none of them is on the screen.
bool AxisSpan(const TGridAxisDrawInfo& axis, int first, int last, bool includeLine, int& from,
              int& to);

// The sizing zone hit at a position, walking the scrolling cells shown: a
// zone of `zone` pixels (at least the line width) sits on the line after
// each cell. Past the last cell shown, when the grid ends exactly at the
// client edge, the last pixels of the client hit with index
// LastFullVisibleCell + 1.
struct TAxisSizingHit {
    bool hit = false;
    int index = -1;   // the cell whose far edge is sized
    int position = 0; // the edge (the sizing position)
    int offset = 0;   // edge - position
};
TAxisSizingHit AxisSizingHit(const TGridAxisDrawInfo& axis, int position, int zone);

// The smallest first grid cell that still shows `last` whole: the first
// scrolling cell a view can start at when `last` is the last cell.
int AxisMaxFirstCell(const TGridAxisDrawInfo& axis, int last);

// The next or previous shown (not hidden) scrolling cell from a cell, at
// most `steps` shown cells away; the cell itself when there is none.
int AxisStep(const TGridAxisDrawInfo& axis, int from, int steps);
