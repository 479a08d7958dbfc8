// The grid base on the offscreen platform: geometry against hit tests over
// hidden and fixed cells, painting only what the region asks for, pixels of
// lines, fixed areas and hidden sizes, scrolling by wheel, keys and scroll
// bars, sizing and moving with the mouse, the SelectCell veto and the
// in-place editor.
#include "platform/vcl/grid/custom_grid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <utility>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/forms/menus.h"
#include "platform/vcl/grid/string_grid.h"
#include "tests/common/gui_test_env.h"

namespace {

// A grid that counts its hooks and the cells it draws, filling each cell
// with a colour of its own when asked to.
class CountingGrid : public TCustomGrid {
public:
    CountingGrid() : TCustomGrid(nullptr) {}
    // The call is noted first, then the cell is filled, then the base runs, so what the base draws
    // in its DrawCell lies over the fill. The fill in turn hides the background the grid painted
    // before calling this hook, which is why tests of default drawing set fill to false.
    void DrawCell(int col, int row, const TRect& rect, TGridDrawState state) override {
        drawn.push_back({col, row});
        states[{col, row}] = state;
        if (fill) Canvas()->FillColor(rect, CellColor(col, row));
        TCustomGrid::DrawCell(col, row, rect, state);
    }
    void ColWidthsChanged() override {
        ++colWidthsChanged;
        TCustomGrid::ColWidthsChanged();
    }
    void RowHeightsChanged() override {
        ++rowHeightsChanged;
        TCustomGrid::RowHeightsChanged();
    }
    void TopLeftChanged() override {
        ++topLeftChanged;
        TCustomGrid::TopLeftChanged();
    }
    // The arguments are the counts before the change: growing from 5 to 10 rows notes (5, 5) when
    // there are 5 columns.
    void SizeChanged(int oldCols, int oldRows) override {
        sizeChanged.push_back({oldCols, oldRows});
        TCustomGrid::SizeChanged(oldCols, oldRows);
    }
    void ColumnMoved(int from, int to) override {
        columnMoved.push_back({from, to});
        TCustomGrid::ColumnMoved(from, to);
    }
    // With allowEditor false the base is not asked at all, which lets a test refuse the editor
    // whatever the options say.
    bool CanEditShow() override { return allowEditor && TCustomGrid::CanEditShow(); }
    // Gives the cells of the small grids here distinct colours, so a pixel tells which cell
    // painted it: cell (3, 5) is 0x404040 + 15 = 0x40404F.
    static TColor CellColor(int col, int row) { return TColor(0x101010 * (col + 1) + row * 3); }

    bool fill = true;
    bool allowEditor = true;
    // Cells in the order they were drawn. Shown::paint() clears it before grabbing; a test that
    // repaints a region clears it itself.
    std::vector<std::pair<int, int>> drawn;
    // The state from the latest drawing of each cell. It is not cleared between paintings, and
    // operator[] gives 0 for a cell that was not drawn.
    std::map<std::pair<int, int>, TGridDrawState> states;
    int colWidthsChanged = 0, rowHeightsChanged = 0, topLeftChanged = 0;
    std::vector<std::pair<int, int>> sizeChanged, columnMoved;
};

// A grid shown in a window of its own, without a frame, so that its client
// area is the window less the scroll bars that show.
struct Shown {
    // The border goes before the bounds are set, so that width and height are those of the client
    // until a scroll bar shows. The events are processed so that showing and layout are done
    // before a test asks for geometry.
    explicit Shown(int width = 300, int height = 200) {
        grid.SetBorderStyle(bsNone);
        grid.SetBounds(0, 0, width, height);
        grid.ScrollArea()->show();
        QApplication::processEvents();
    }
    QWidget* viewport() const { return grid.ScrollArea()->viewport(); }
    // Paints the whole client and gives its pixels.
    QImage paint() {
        // Pending paint events are handled before the list is cleared; after that, drawn holds
        // what the grab itself painted.
        QApplication::processEvents();
        grid.drawn.clear();
        return viewport()->grab().toImage();
    }
    CountingGrid grid;
};

void wheel(QWidget* viewport, int delta) {
    // The angle delta is in the units of Qt, 120 for a notch, and negative values scroll down. The
    // pixel delta is left empty, so the grid has to work from the angle. sendEvent returns after
    // the event is handled, so the result can be checked at once.
    const QPointF pos(10, 10);
    QWheelEvent event(pos, viewport->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &event);
}

// The geometry of a grid: widths and heights (-1 hidden), fixed counts, line
// width and the first scrolling cells.
struct Layout {
    const char* name;
    std::vector<int> widths, heights;
    // leftCol and topRow are indexes into the whole grid, fixed cells counted, so with one fixed
    // column an unscrolled grid has leftCol 1.
    int fixedCols, fixedRows, lineWidth, leftCol, topRow;
};

// The five numbers after the heights are fixedCols, fixedRows, lineWidth, leftCol and topRow.
// "wide lines", for example, has 1 fixed column, 2 fixed rows, lines of 3 pixels and a view
// starting from column 2 and row 3. The layouts put hidden cells in the fixed part, at the start
// of the view and between shown cells, and "no lines" also has a column of width 0.
const Layout layouts[] = {
    {"plain",
     {40, 40, 40, 40, 40, 40, 40, 40},
     {20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20},
     1,
     1,
     1,
     1,
     1},
    {"hidden cells",
     {30, -1, 45, -1, -1, 25, 60, 20},
     {18, -1, 22, 22, -1, 30, 15, -1, 19, 40},
     1,
     1,
     1,
     1,
     1},
    {"hidden fixed cells",
     {-1, 35, 40, -1, 50, 45, 40},
     {-1, 20, 25, -1, 25, 25, 25, 25, 25},
     2,
     2,
     1,
     2,
     2},
    {"scrolled past hidden cells",
     {30, 40, -1, 40, 50, -1, 60, 70, 80},
     {20, 20, -1, 30, -1, 25, 25, 25, 25, 25, 25, 25},
     1,
     1,
     1,
     4,
     5},
    {"no lines", {30, 40, 0, 40, 50}, {20, 20, 20, -1, 20}, 0, 0, 0, 0, 0},
    {"wide lines", {30, 40, -1, 40, 50, 33}, {20, 21, 22, -1, 23, 24, 25, 26}, 1, 2, 3, 2, 3},
};

// The order matters. The counts come first, because a fixed count or a column index that does not
// fit the count throws EInvalidGridOperation. The sizes come before the scroll position, because
// how far the grid can scroll depends on them.
void apply(CountingGrid& grid, const Layout& layout) {
    grid.SetColCount(int(layout.widths.size()));
    grid.SetRowCount(int(layout.heights.size()));
    grid.SetFixedCols(layout.fixedCols);
    grid.SetFixedRows(layout.fixedRows);
    grid.SetGridLineWidth(layout.lineWidth);
    for (size_t i = 0; i < layout.widths.size(); ++i)
        grid.SetColWidths(int(i), layout.widths[i]);
    for (size_t i = 0; i < layout.heights.size(); ++i)
        grid.SetRowHeights(int(i), layout.heights[i]);
    grid.SetLeftCol(layout.leftCol);
    grid.SetTopRow(layout.topRow);
}

// Whether a cell is on the screen: not hidden and not scrolled away.
bool shown(const CountingGrid& grid, int col, int row) {
    // Sizes of 0 and -1 both count as hidden. The scroll position is read from the grid and not
    // from the layout, so the answer still holds if the grid settled on another first cell than
    // the one asked for.
    return grid.ColWidths(col) > 0 && grid.RowHeights(row) > 0 &&
           (col < grid.FixedCols() || col >= grid.LeftCol()) &&
           (row < grid.FixedRows() || row >= grid.TopRow());
}

} // namespace

// Checks both directions for each layout. First, from cells to pixels: the pixels of a cell's
// rectangle and of the lines after it must lead back to that cell. Then, from pixels to cells: a
// client pixel must give a cell found in the first pass, or lie past the end of the cells.
// Together they rule out gaps, overlaps and hits on hidden cells.
TEST(CustomGrid, CellRectAndMouseToCellAreInverse) {
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        Shown s;
        CountingGrid& grid = s.grid;
        apply(grid, layout);
        const TRect client = grid.ClientRect();
        const int line = layout.lineWidth;
        // Every pixel of a cell shown (and of its lines) leads back to it.
        std::set<std::pair<int, int>> seen;
        for (int col = 0; col < grid.ColCount(); ++col)
            for (int row = 0; row < grid.RowCount(); ++row) {
                const TRect r = grid.CellRect(col, row);
                if (!shown(grid, col, row)) {
                    EXPECT_TRUE(IsRectEmpty(r)) << col << "," << row;
                    continue;
                }
                if (IsRectEmpty(r)) continue; // past the client
                // A cell cut off by the client edge has its rectangle clipped there. A column of
                // 80 that starts 50 pixels before the edge must report a width of 50.
                EXPECT_EQ(r.Width(), std::min(grid.ColWidths(col), client.Right - r.Left));
                EXPECT_EQ(r.Height(), std::min(grid.RowHeights(row), client.Bottom - r.Top));
                // The line to the right of and below a cell belongs to that cell. With lines of 3
                // pixels, a first column of 30 answers for x from 0 to 32.
                for (int y = r.Top; y < std::min(r.Bottom + line, client.Bottom); ++y)
                    for (int x = r.Left; x < std::min(r.Right + line, client.Right); ++x) {
                        // No cell has the index -2, so a MouseToCell that left its results unset
                        // would fail here.
                        int c = -2, rr = -2;
                        grid.MouseToCell(x, y, c, rr);
                        ASSERT_EQ(c, col) << x << "," << y;
                        ASSERT_EQ(rr, row) << x << "," << y;
                    }
                seen.insert({col, row});
            }
        // Every client pixel lies in a cell shown, or past the cells.
        TGridDrawInfo info;
        grid.CalcDrawInfo(info);
        for (int y = 0; y < client.Bottom; ++y)
            for (int x = 0; x < client.Right; ++x) {
                int c = -2, r = -2;
                grid.MouseToCell(x, y, c, r);
                if (c < 0) {
                    // GridBoundary is where the cells end along each axis. A pixel before both
                    // boundaries must hit a cell, so being past one of them is the only accepted
                    // reason for a negative column.
                    EXPECT_TRUE(x >= info.Horz.GridBoundary || y >= info.Vert.GridBoundary)
                        << x << "," << y;
                    continue;
                }
                ASSERT_TRUE(seen.count({c, r})) << x << "," << y << " -> " << c << "," << r;
            }
    }
}

TEST(CustomGrid, CellRectsOfAKnownLayout) {
    Shown s;
    CountingGrid& grid = s.grid;
    apply(grid, layouts[1]); // widths 30 | -1 45 -1 -1 25 60 20, heights 18 | -1 22 22 -1 30 ...
    EXPECT_EQ(grid.CellRect(0, 0), (TRect{0, 0, 30, 18}));
    EXPECT_EQ(grid.CellRect(2, 2), (TRect{31, 19, 76, 41}));
    EXPECT_EQ(grid.CellRect(5, 5), (TRect{77, 65, 102, 95}));
    EXPECT_EQ(grid.CellRect(1, 2), TRect{});
    // The box takes its right edge from column 5 (102) and its bottom from row 3 (64), and spans
    // the hidden cells between.
    EXPECT_EQ(grid.BoxRect(0, 0, 5, 3), (TRect{0, 0, 102, 64}));
    int col = 0, row = 0;
    grid.MouseToCell(30, 18, col, row); // the lines after cell (0, 0)
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, 0);
    grid.MouseToCell(31, 19, col, row);
    EXPECT_EQ(col, 2);
    EXPECT_EQ(row, 2);
}

// The first full paint gets the pending painting out of the way, so that the lists checked later
// come from the repaint calls alone. repaint() paints before it returns, so no events need
// processing.
TEST(CustomGrid, PaintsOnlyTheCellsInTheRegion) {
    Shown s;
    CountingGrid& grid = s.grid;
    grid.SetColCount(10);
    grid.SetRowCount(20);
    s.paint();
    EXPECT_FALSE(grid.drawn.empty());
    grid.drawn.clear();
    // Cells (2, 3) and (3, 3): columns of 64 + 1, rows of 24 + 1.
    const TRect a = grid.CellRect(2, 3), b = grid.CellRect(3, 3);
    // Cell (2, 3) starts at x = 130 and y = 75. The region covers x 135 to 209 and y 77 to 86: it
    // reaches 15 pixels into column 3, which starts at 195, and stays inside row 3. Exactly two
    // cells are due.
    s.viewport()->repaint(QRect(a.Left + 5, a.Top + 2, b.Left - a.Left + 10, 10));
    const std::vector<std::pair<int, int>> expected{{2, 3}, {3, 3}};
    EXPECT_EQ(grid.drawn, expected);
    // The fixed corner alone.
    grid.drawn.clear();
    s.viewport()->repaint(QRect(0, 0, 10, 10));
    EXPECT_EQ(grid.drawn, (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST(CustomGrid, PixelsOfLinesFixedAreasAndHiddenCells) {
    Shown s;
    CountingGrid& grid = s.grid;
    // With default drawing off, cells show their plain fill, without the raised edges of fixed
    // cells, so the strings below can be exact.
    grid.SetDefaultDrawing(false);
    grid.SetColCount(5);
    grid.SetRowCount(4);
    grid.SetColWidths(0, 10);
    grid.SetColWidths(1, 6);
    grid.SetColWidths(2, -1);
    grid.SetColWidths(3, 8);
    grid.SetColWidths(4, 5);
    grid.SetRowHeights(0, 4);
    grid.SetRowHeights(1, -1);
    grid.SetRowHeights(2, 3);
    grid.SetRowHeights(3, 2);
    const QImage image = s.paint();
    // Across row 2: fixed cell 0 (10), black line, cell 1 (6), silver line,
    // nothing of the hidden column 2, cell 3 (8), line, cell 4 (5), line,
    // then the window colour.
    const int y = 4 + 1 + 1; // row 2 starts below row 0 and its line
    std::string across;
    for (int x = 0; x < 36; ++x) {
        const int32_t c = pixel_color(image, x, y);
        // A pixel of a colour not expected stays '?', so a failing comparison shows where along
        // the strip it lies.
        char ch = '?';
        for (int col = 0; col < 5; ++col)
            if (c == CountingGrid::CellColor(col, 2)) ch = char('0' + col);
        if (c == ColorToRGB(clBlack)) ch = 'B';
        if (c == ColorToRGB(clSilver)) ch = 's';
        if (c == ColorToRGB(clWindow)) ch = 'w';
        across += ch;
    }
    EXPECT_EQ(across, "0000000000B111111s33333333s44444swww");
    // Down column 1: fixed row 0 (4), black line, hidden row 1 takes nothing,
    // row 2 (3), silver, row 3 (2), silver, window.
    std::string down;
    for (int yy = 0; yy < 14; ++yy) {
        // Column 1 covers x 11 to 16, after the 10 pixels of column 0 and its line, so x = 12 is
        // inside it.
        const int32_t c = pixel_color(image, 12, yy);
        char ch = '?';
        for (int row = 0; row < 4; ++row)
            if (c == CountingGrid::CellColor(1, row)) ch = char('0' + row);
        if (c == ColorToRGB(clBlack)) ch = 'B';
        if (c == ColorToRGB(clSilver)) ch = 's';
        if (c == ColorToRGB(clWindow)) ch = 'w';
        down += ch;
    }
    EXPECT_EQ(down, "0000B222s33sww");
}

// The test's fill is off, so the backgrounds seen are the grid's own. With goRowSelect the
// selection runs from the first scrolling column to the last, here 1 to 4, so cell (3, 2) is
// highlighted although the current column is 1. The fixed cell of that row keeps its button
// colour.
TEST(CustomGrid, DefaultDrawingFillsFixedAndSelectedCells) {
    Shown s;
    CountingGrid& grid = s.grid;
    grid.fill = false;
    grid.SetOptions(grid.Options() | goRowSelect);
    grid.SetRow(2);
    const QImage image = s.paint();
    const TRect fixed = grid.CellRect(0, 2), selected = grid.CellRect(3, 2),
                plain = grid.CellRect(3, 3);
    EXPECT_EQ(pixel_color(image, fixed.Left + 5, fixed.Top + 5), ColorToRGB(clBtnFace));
    EXPECT_EQ(pixel_color(image, selected.Left + 5, selected.Top + 5), ColorToRGB(clHighlight));
    EXPECT_EQ(pixel_color(image, plain.Left + 5, plain.Top + 5), ColorToRGB(clWindow));
    EXPECT_TRUE(grid.states[std::make_pair(0, 2)] & gdFixed);
    EXPECT_TRUE(grid.states[std::make_pair(3, 2)] & gdSelected);
    EXPECT_FALSE(grid.states[std::make_pair(3, 3)] & gdSelected);
    EXPECT_EQ(grid.Selection(), (TGridRect{1, 2, 4, 2}));
}

// Follows one view through several wheel events, each step starting from the top row the last one
// left. However many rows an event scrolls, it raises TopLeftChanged once: -360 goes from row 2 to
// row 5 with a single call.
TEST(CustomGrid, AWheelNotchScrollsARowAndRaisesTopLeftChangedOnce) {
    Shown s;
    CountingGrid& grid = s.grid;
    grid.SetRowCount(100);
    // Reset after the row count is set, so that calls raised by the setup are not counted.
    grid.topLeftChanged = 0;
    wheel(s.viewport(), -120);
    EXPECT_EQ(grid.TopRow(), 2);
    EXPECT_EQ(grid.topLeftChanged, 1);
    EXPECT_EQ(grid.Row(), 1); // the current cell stays
    wheel(s.viewport(), -360);
    EXPECT_EQ(grid.TopRow(), 5);
    EXPECT_EQ(grid.topLeftChanged, 2);
    // Deltas smaller than a notch add up: 4 x 30 = 120 scrolls one row up, from 5 to 4, with one
    // notification for the four events.
    for (int i = 0; i < 4; ++i)
        wheel(s.viewport(), 30); // a notch in four parts
    EXPECT_EQ(grid.TopRow(), 4);
    EXPECT_EQ(grid.topLeftChanged, 3);
    EXPECT_EQ(grid.ScrollArea()->verticalScrollBar()->value(), 4);
    // Hidden rows are passed over; the view stops at the last page.
    grid.SetRowHeights(5, -1);
    grid.SetRowHeights(6, -1);
    // From row 4 the next row not hidden is 7, so one notch moves the index by 3.
    wheel(s.viewport(), -120);
    EXPECT_EQ(grid.TopRow(), 7);
    wheel(s.viewport(), -120 * 200);
    EXPECT_EQ(grid.TopRow(), grid.MaxTopLeft().Y);
    EXPECT_EQ(grid.TopRow() + grid.VisibleRowCount() - 1, 99);
}

// The vertical bar's values are row indexes: the minimum is the first scrolling row, the maximum
// the top row of the last page. Three default columns and rows need 195 x 75 pixels, so no bar
// shows at first; 50 rows need 1250 and bring the vertical one.
TEST(CustomGrid, ScrollBarsFollowTheSizes) {
    Shown s;
    CountingGrid& grid = s.grid;
    QScrollBar* v = grid.ScrollArea()->verticalScrollBar();
    QScrollBar* h = grid.ScrollArea()->horizontalScrollBar();
    grid.SetColCount(3);
    grid.SetRowCount(3);
    QApplication::processEvents();
    EXPECT_FALSE(v->isVisible());
    EXPECT_FALSE(h->isVisible());
    grid.SetRowCount(50);
    QApplication::processEvents();
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->minimum(), 1);
    EXPECT_EQ(v->maximum(), grid.MaxTopLeft().Y);
    EXPECT_EQ(v->pageStep(), grid.VisibleRowCount());
    const int max = v->maximum();
    grid.SetRowHeights(49, 100); // a tall last row: the last page holds fewer rows
    EXPECT_GT(v->maximum(), max);
    // Columns 0 and 1 take 130 pixels with their lines, so 400 more overruns the 300 pixel window
    // and brings the horizontal bar.
    grid.SetColWidths(2, 400);
    QApplication::processEvents();
    EXPECT_TRUE(h->isVisible());
    // Moving the scroll bar scrolls the grid.
    v->setValue(10);
    EXPECT_EQ(grid.TopRow(), 10);
    grid.Perform(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(grid.TopRow(), 1);
    // The position goes in as the third argument, not packed into the high word of the second as
    // Windows does.
    grid.Perform(WM_VSCROLL, SB_THUMBPOSITION, 7);
    EXPECT_EQ(grid.TopRow(), 7);
    EXPECT_EQ(v->value(), 7);
    // Dragging the thumb scrolls at once only with goThumbTracking.
    v->setSliderDown(true);
    v->setSliderPosition(12);
    EXPECT_EQ(grid.TopRow(), 7);
    v->setSliderDown(false);
    EXPECT_EQ(grid.TopRow(), 12);
    grid.SetOptions(grid.Options() | goThumbTracking);
    v->setSliderDown(true);
    v->setSliderPosition(15);
    EXPECT_EQ(grid.TopRow(), 15);
    v->setSliderDown(false);
    // At the last page, a taller window moves the view back: no empty room.
    grid.Perform(WM_VSCROLL, SB_BOTTOM);
    const int bottom = grid.TopRow();
    // The move back after growing must be a single change of the top row, so the counter is reset
    // just before the resize.
    grid.topLeftChanged = 0;
    grid.SetBounds(0, 0, 300, 400);
    QApplication::processEvents();
    EXPECT_LT(grid.TopRow(), bottom);
    EXPECT_EQ(grid.TopRow(), grid.MaxTopLeft().Y);
    EXPECT_EQ(grid.topLeftChanged, 1);
}

// The handler reads ClientRect() while Resize is being raised, so an old client size in the list
// would mean the event came too early. One change may raise it more than once; the last entry is
// the one that counts.
TEST(CustomGrid, ResizeSeesTheNewClientSize) {
    Shown s;
    CountingGrid& grid = s.grid;
    grid.SetColCount(2);
    grid.SetRowCount(3);
    std::vector<TRect> clients;
    grid.OnResize = [&](TObject*) { clients.push_back(grid.ClientRect()); };
    grid.SetBounds(0, 0, 250, 150);
    QApplication::processEvents();
    ASSERT_FALSE(clients.empty());
    EXPECT_EQ(clients.back(), (TRect{0, 0, 250, 150}));
    // A scroll bar coming takes room from the client, and Resize hears of it.
    clients.clear();
    grid.SetRowCount(30);
    QApplication::processEvents();
    ASSERT_FALSE(clients.empty());
    // The 30 rows need 750 pixels, so a vertical bar appears. The width it takes is expected to
    // equal HorizontalScrollBarHeight().
    EXPECT_EQ(clients.back().Width(), 250 - TCustomGrid::HorizontalScrollBarHeight());
}

// Each case starts with a new grid, so no scroll position carries over. Page down moves both the
// row and the view by the 7 rows of a page: 3 to 10 and 1 to 8. Ctrl+End ends with rows 93 to 99
// in view. Ctrl+Page Down goes to the last row in view without scrolling, and Ctrl+Down scrolls
// without moving the current cell.
TEST(CustomGrid, KeysMoveTheCurrentCell) {
    struct Case {
        const char* name;
        int col, row; // current before
        WORD key;
        TShiftState shift;
        int wantCol, wantRow, wantTop;
    };
    // 100 rows of 24 + 1 in 200 pixels: 1 fixed row, 7 scrolling rows shown.
    const Case cases[] = {
        {"down", 2, 1, VK_DOWN, 0, 2, 2, 1},
        {"up at the first row", 2, 1, VK_UP, 0, 2, 1, 1},
        {"left at the first column", 1, 3, VK_LEFT, 0, 1, 3, 1},
        {"right", 1, 3, VK_RIGHT, 0, 2, 3, 1},
        {"page down", 2, 3, VK_NEXT, 0, 2, 10, 8},
        {"home", 3, 3, VK_HOME, 0, 1, 3, 1},
        {"end", 1, 3, VK_END, 0, 4, 3, 1},
        {"ctrl end", 1, 3, VK_END, ssCtrl, 4, 99, 93},
        {"ctrl page down", 1, 2, VK_NEXT, ssCtrl, 1, 7, 1},
        {"ctrl down scrolls only", 1, 2, VK_DOWN, ssCtrl, 1, 2, 2},
        {"down off the page", 1, 7, VK_DOWN, 0, 1, 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown s;
        CountingGrid& grid = s.grid;
        // Five default columns need 325 pixels, more than the window's 300. Without this a
        // horizontal bar would show and take room from the 7 rows the cases count on.
        grid.ScrollArea()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid.SetRowCount(100);
        grid.SetCol(c.col);
        grid.SetRow(c.row);
        SendKey(grid.ScrollArea(), c.key, c.shift);
        EXPECT_EQ(grid.Col(), c.wantCol);
        EXPECT_EQ(grid.Row(), c.wantRow);
        EXPECT_EQ(grid.TopRow(), c.wantTop);
    }
}

// The handler is set after SetRow, so the list holds just the question the key press asks. It
// reads allow by reference, and changing that variable later is enough to let the same key
// through.
TEST(CustomGrid, AVetoedSelectCellKeepsTheCurrentCell) {
    Shown s;
    CountingGrid& grid = s.grid;
    grid.SetRowCount(10);
    grid.SetRow(2);
    std::vector<std::pair<int, int>> asked;
    bool allow = false;
    grid.OnSelectCell = [&](TObject*, int col, int row, bool& canSelect) {
        asked.push_back({col, row});
        canSelect = allow;
    };
    SendKey(grid.ScrollArea(), VK_DOWN);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{1, 3}}));
    // A click on another cell is refused alike.
    const TRect r = grid.CellRect(3, 5);
    QTest::mouseClick(s.viewport(), Qt::LeftButton, {}, QPoint(r.Left + 3, r.Top + 3));
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 1);
    allow = true;
    SendKey(grid.ScrollArea(), VK_DOWN);
    EXPECT_EQ(grid.Row(), 3);
}

// Asks CalcSizingState directly, without a mouse. With a line of 1 pixel, a zone of 7 reaches (7 -
// 1) / 2 = 3 pixels before the edge, so offsets -3 to 4 size and -4 and 5 do not; a zone of 17
// takes -8 to 9.
TEST(CustomGrid, SizingZonesAtColumnAndRowEdges) {
    struct Case {
        int offset; // from the column's right edge
        int zone;
        bool sizes;
    };
    // The zone sits on the line: (zone - line) / 2 pixels before it, the rest after.
    const Case cases[] = {{-4, 7, false}, {-3, 7, true}, {0, 7, true},
                          {4, 7, true},   {5, 7, false}, {-9, 17, false},
                          {-8, 17, true}, {9, 17, true}, {10, 17, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " in " + std::to_string(c.zone));
        Shown s;
        CountingGrid& grid = s.grid;
        grid.SetOptions(grid.Options() | goColSizing | goRowSizing);
        grid.SetSizingZone(c.zone);
        TGridDrawInfo info;
        grid.CalcDrawInfo(info);
        TGridState state = gsNormal;
        int index = -1, pos = 0, ofs = 0;
        const int edge = grid.CellRect(2, 0).Right; // 65 + 64
        grid.CalcSizingState(edge + c.offset, 5, state, index, pos, ofs, info);
        EXPECT_EQ(state, c.sizes ? gsColSizing : gsNormal);
        if (c.sizes) {
            EXPECT_EQ(index, 2);
            EXPECT_EQ(pos, edge);
            // The offset returned is the way from the mouse to the edge: pointing 4 pixels past
            // the edge gives -4. Adding it to a mouse position gives the edge again.
            EXPECT_EQ(ofs, -c.offset);
        }
        // The same across a row edge, in the fixed column.
        const int rowEdge = grid.CellRect(0, 2).Bottom;
        grid.CalcSizingState(5, rowEdge + c.offset, state, index, pos, ofs, info);
        EXPECT_EQ(state, c.sizes ? gsRowSizing : gsNormal);
        // Not in the data cells.
        grid.CalcSizingState(edge + c.offset, rowEdge + 30, state, index, pos, ofs, info);
        // When the case sizes, state still holds gsRowSizing from the call before, so
        // CalcSizingState must write gsNormal itself and not just leave the variable alone.
        EXPECT_EQ(state, gsNormal);
    }
}

// The press is 1 pixel beside the edge and the width must not jump by that pixel: moving from edge
// + 1 to edge + 11 adds 10, giving 74, and edge + 26 adds 25, giving 89.
TEST(CustomGrid, DraggingAColumnEdgeSizesTheColumn) {
    Shown s;
    CountingGrid& grid = s.grid;
    grid.SetOptions(grid.Options() | goColSizing);
    const int edge = grid.CellRect(2, 0).Right;
    grid.colWidthsChanged = 0;
    QTest::mousePress(s.viewport(), Qt::LeftButton, {}, QPoint(edge + 1, 5));
    EXPECT_EQ(grid.GridState(), gsColSizing);
    QTest::mouseMove(s.viewport(), QPoint(edge + 11, 5));
    EXPECT_EQ(grid.ColWidths(2), 74); // the width follows the mouse
    QTest::mouseMove(s.viewport(), QPoint(edge + 26, 5));
    QTest::mouseRelease(s.viewport(), Qt::LeftButton, {}, QPoint(edge + 26, 5));
    EXPECT_EQ(grid.ColWidths(2), 89);
    EXPECT_EQ(grid.GridState(), gsNormal);
    EXPECT_GE(grid.colWidthsChanged, 1);
    EXPECT_EQ(grid.ColWidths(1), 64);
    // Narrowing stops at 2 pixels.
    const int edge2 = grid.CellRect(1, 0).Right;
    QTest::mousePress(s.viewport(), Qt::LeftButton, {}, QPoint(edge2, 5));
    // 80 pixels to the left would make the 64 wide column -16 wide.
    QTest::mouseMove(s.viewport(), QPoint(edge2 - 80, 5));
    QTest::mouseRelease(s.viewport(), Qt::LeftButton, {}, QPoint(edge2 - 80, 5));
    EXPECT_EQ(grid.ColWidths(1), 2);
}

// Pressing in the fixed column over row 1 starts the move, and releasing over row 3 completes it.
// Rows 2 and 3 each go up by one to fill the gap, so "row 2" is found in row 1 afterwards. The
// handler gets the old and the new index.
TEST(CustomGrid, DraggingInTheFixedColumnMovesARow) {
    TStringGrid grid(nullptr);
    grid.SetBorderStyle(bsNone);
    grid.SetBounds(0, 0, 300, 200);
    grid.ScrollArea()->show();
    QApplication::processEvents();
    QWidget* viewport = grid.ScrollArea()->viewport();
    grid.SetOptions(grid.Options() | goRowMoving);
    for (int r = 0; r < grid.RowCount(); ++r)
        grid.SetCells(1, r, u"row " + std::u16string(1, char16_t(u'0' + r)));
    std::vector<std::pair<int, int>> moved;
    grid.OnRowMoved = [&](TObject*, int from, int to) { moved.push_back({from, to}); };
    const TRect from = grid.CellRect(0, 1), to = grid.CellRect(0, 3);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(5, from.Top + 5));
    EXPECT_EQ(grid.GridState(), gsRowMoving);
    QTest::mouseMove(viewport, QPoint(5, to.Top + 5));
    EXPECT_EQ(grid.MovePos(), 3);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(5, to.Top + 5));
    EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(grid.Cells(1, 3), u"row 1");
    EXPECT_EQ(grid.Cells(1, 1), u"row 2");
    EXPECT_EQ(grid.Row(), 3); // the current row went with it
}

// Works on a grid that is not shown. At least one column must stay unfixed, so 5 fixed of 5 is
// refused, and index 5 lies past the last column.
TEST(CustomGrid, CountsSizesAndFixedAreas) {
    CountingGrid grid;
    EXPECT_EQ(grid.ColCount(), 5);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_THROW(grid.SetFixedCols(5), EInvalidGridOperation);
    EXPECT_THROW(grid.SetColWidths(5, 10), EInvalidGridOperation);
    grid.SetRowCount(10);
    grid.SetRow(8);
    grid.SetRowCount(4);
    EXPECT_EQ(grid.Row(), 3);
    // Holds the old counts of the two row changes. The refused calls before them left no entry.
    EXPECT_EQ(grid.sizeChanged, (std::vector<std::pair<int, int>>{{5, 5}, {5, 10}}));
    grid.SetRowHeights(2, 40);
    grid.SetDefaultRowHeight(30); // every row takes the default again
    EXPECT_EQ(grid.RowHeights(2), 30);
    grid.SetColCount(1); // the fixed columns give way
    EXPECT_EQ(grid.FixedCols(), 0);
    grid.SetColCount(4);
    grid.SetColWidths(1, 11);
    grid.SetColWidths(2, 22);
    // Columns 2 and 3 shift left by one and the moved one lands at 3, so width 22 goes from index
    // 2 to 1 and width 11 from 1 to 3.
    grid.MoveColumn(1, 3);
    EXPECT_EQ(grid.ColWidths(3), 11);
    EXPECT_EQ(grid.ColWidths(1), 22);
    EXPECT_EQ(grid.columnMoved, (std::vector<std::pair<int, int>>{{1, 3}}));
}

// F2 opens the editor on the current cell with that cell's text. Setting the editor's text changes
// the cell at once, before Enter is pressed. Enter then leaves editor mode and hides the editor,
// but the object stays and can still be asked.
TEST(CustomGrid, TheEditorOpensOverTheCurrentCell) {
    TStringGrid grid(nullptr);
    grid.SetBorderStyle(bsNone);
    grid.SetBounds(0, 0, 300, 200);
    grid.ScrollArea()->show();
    grid.ScrollArea()->activateWindow();
    grid.SetFocus();
    QApplication::processEvents();
    grid.SetOptions(grid.Options() | goEditing);
    grid.SetCells(2, 2, u"abc");
    grid.FocusCell(2, 2);
    SendKey(grid.ScrollArea(), VK_F2);
    ASSERT_TRUE(grid.EditorMode());
    ASSERT_NE(grid.InplaceEditor(), nullptr);
    EXPECT_TRUE(grid.InplaceEditor()->Visible());
    EXPECT_EQ(grid.InplaceEditor()->BoundsRect(), grid.CellRect(2, 2));
    EXPECT_EQ(grid.InplaceEditor()->Text(), u"abc");
    grid.InplaceEditor()->SetText(u"xyz");
    EXPECT_EQ(grid.Cells(2, 2), u"xyz");
    SendKey(grid.InplaceEditor()->Widget(), VK_RETURN);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_FALSE(grid.InplaceEditor()->Visible());
    // CanEditShow refuses: editor mode without an editor.
    Shown refusing;
    refusing.grid.SetOptions(refusing.grid.Options() | goEditing);
    refusing.grid.allowEditor = false;
    refusing.grid.ShowEditor();
    EXPECT_TRUE(refusing.grid.EditorMode());
    // The editor object is not created when CanEditShow refuses, although ShowEditor has switched
    // editor mode on.
    EXPECT_EQ(refusing.grid.InplaceEditor(), nullptr);
}

// Counts are compared with the number at the start, because grids from elsewhere in the process
// may be alive. The bitmap lives as long as some grid does: it is sized to 40 x 20 as a mark, and
// a width of 0 once the last grid is gone shows that it is a new one.
TEST(CustomGrid, GridsShareOneCellBitmap) {
    const int before = TCustomGrid::GridCount();
    {
        CountingGrid a, b;
        EXPECT_EQ(TCustomGrid::GridCount(), before + 2);
        EXPECT_EQ(&TCustomGrid::CellBitmap(), &TCustomGrid::CellBitmap());
        TCustomGrid::CellBitmap().SetSize(40, 20);
    }
    EXPECT_EQ(TCustomGrid::GridCount(), before);
    if (before == 0) {
        EXPECT_EQ(TCustomGrid::CellBitmap().Width(), 0); // made again
    }
}

// Scrolls, moves the current row and resizes a column before painting, then checks that the
// picture shows the end result. The first picture uses the fill to identify cells; the second
// drops it, since the fill would hide the highlight.
TEST(CustomGrid, ScrollingAndMovesShowOnTheCanvas) {
    Shown s;
    CountingGrid& grid = s.grid;
    grid.SetRowCount(40);
    grid.SetOptions(grid.Options() | goRowSelect | goColSizing);
    grid.fill = false;
    grid.SetTopRow(5);
    grid.SetRow(6);
    SendKey(grid.ScrollArea(), VK_DOWN);
    grid.fill = true;
    grid.SetColWidths(2, 30);
    QImage image = s.paint();
    // The fixed row stays on top; the scrolling rows start with row 5.
    const int x = grid.CellRect(3, 0).Left + 2;
    EXPECT_EQ(pixel_color(image, x, 2), CountingGrid::CellColor(3, 0));
    EXPECT_EQ(pixel_color(image, x, 25 + 2), CountingGrid::CellColor(3, 5));
    // Column 2 is 30 wide: column 3 starts at 65 + 65 + 31.
    EXPECT_EQ(x, 65 + 65 + 31 + 2);
    // The moved current row is drawn selected (default drawing under the fill).
    grid.fill = false;
    image = s.paint();
    // With row 5 on top, row 7 is the third scrolling row and starts at y = 75. Column 3 is
    // highlighted there because goRowSelect selects the whole row; row 6, left by the key press,
    // must be back to the window colour.
    const TRect current = grid.CellRect(3, 7);
    EXPECT_EQ(grid.Row(), 7);
    EXPECT_EQ(pixel_color(image, current.Left + 3, current.Top + 3), ColorToRGB(clHighlight));
    const TRect before = grid.CellRect(3, 6);
    EXPECT_EQ(pixel_color(image, before.Left + 3, before.Top + 3), ColorToRGB(clWindow));
}

TEST(CustomGrid, TheBorderRoomIsPaintedByPaintBorder) {
    // The rectangle is that of the whole scroll area, not of the viewport, and the right and
    // bottom of a TRect are exclusive: the second fill covers the last pixel row, y = 99.
    struct Bordered : CountingGrid {
        void PaintBorder(TCanvas& canvas) override {
            const TRect r = FromQRect(ScrollArea()->rect());
            canvas.FillColor(TRect{r.Left, r.Top, r.Right, r.Top + 1}, clRed);
            canvas.FillColor(TRect{r.Left, r.Bottom - 1, r.Right, r.Bottom}, clBlue);
        }
    };
    Bordered grid;
    grid.SetColCount(2);
    grid.SetRowCount(2);
    grid.SetBorderStyle(bsNone);
    grid.SetBounds(0, 0, 200, 100);
    grid.SetBorderWidth(1);
    grid.ScrollArea()->show();
    QApplication::processEvents();
    // The scroll area is grabbed, not the viewport, because the border lies outside the viewport.
    const QImage image = grid.ScrollArea()->grab().toImage();
    EXPECT_EQ(pixel_row(image, 0, 0, 200, clRed), std::string(200, '#'));
    EXPECT_EQ(pixel_row(image, 99, 0, 200, clBlue), std::string(200, '#'));
    // The client starts inside the border: cell (0, 0) at (1, 1), its top
    // and left edges white (the raised fixed look), the rest its colour.
    EXPECT_EQ(pixel_row(image, 1, 0, 4, ColorToRGB(clBtnHighlight)), ".###");
    EXPECT_EQ(pixel_color(image, 2, 2), CountingGrid::CellColor(0, 0));
    // A border of 1 on every side leaves 198 x 98 of 200 x 100. Two columns and two rows fit in
    // that, so no scroll bar takes more.
    EXPECT_EQ(grid.ClientRect(), (TRect{0, 0, 198, 98}));
    // Client points are the viewport's.
    const QPoint origin = grid.ScrollArea()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(grid.ClientToScreen(TPoint{0, 0}), (TPoint{origin.x() + 1, origin.y() + 1}));
    EXPECT_EQ(grid.ScreenToClient(TPoint{origin.x() + 11, origin.y() + 6}), (TPoint{10, 5}));
}

// The answer must be queued before the event is sent, because the request is handled inside
// sendEvent. The callback adds 1 when the window that opens is a QMenu and 0 for another kind, so
// the count also proves that the menu came up once.
TEST(CustomGrid, AContextMenuRequestPopsUpThePopupMenu) {
    Shown s;
    TPopupMenu menu(nullptr);
    auto* item = new TMenuItem(&menu);
    item->Caption = u"Copy";
    menu.Items()->Add(item);
    s.grid.SetPopupMenu(&menu);
    int shown = 0;
    QueueModalAnswer(
        [&](const TModalWindow& w) { shown += qobject_cast<QMenu*>(w.window) != nullptr; });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20),
                            s.viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(s.viewport(), &event);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(menu.PopupComponent, &s.grid);
    // Leaves no queued answer behind for the tests that follow.
    ClearModalAnswers();
}

// The same move along the other axis. Besides the cell texts the column's width has to travel: 40
// arrives at index 3, and index 1 now has the 64 of the column that was at 2.
TEST(CustomGrid, DraggingInTheFixedRowMovesAColumn) {
    TStringGrid grid(nullptr);
    grid.SetBorderStyle(bsNone);
    grid.SetBounds(0, 0, 400, 200);
    grid.ScrollArea()->show();
    QApplication::processEvents();
    QWidget* viewport = grid.ScrollArea()->viewport();
    grid.SetOptions(grid.Options() | goColMoving);
    grid.SetColWidths(1, 40);
    grid.SetCells(1, 2, u"moved");
    std::vector<std::pair<int, int>> moved;
    grid.OnColumnMoved = [&](TObject*, int from, int to) { moved.push_back({from, to}); };
    const TRect from = grid.CellRect(1, 0), to = grid.CellRect(3, 0);
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(from.Left + 5, 5));
    EXPECT_EQ(grid.GridState(), gsColMoving);
    QTest::mouseMove(viewport, QPoint(to.Left + 5, 5));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(to.Left + 5, 5));
    EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{1, 3}}));
    EXPECT_EQ(grid.Cells(3, 2), u"moved");
    EXPECT_EQ(grid.ColWidths(3), 40); // the width went with it
    EXPECT_EQ(grid.ColWidths(1), 64);
}

// Holding the mouse still below the window must go on scrolling, with no further mouse events. The
// target stays on the last row shown whole, so it advances with the view. The test asks for at
// least one row of scrolling and not an exact number, since the count of timer ticks in 400 ms may
// vary.
TEST(CustomGrid, ARowDraggedPastTheBottomScrollsOnTheTimer) {
    Shown s;
    CountingGrid& grid = s.grid;
    // Keeps a horizontal bar from taking the room of a row, so that rows 1 to 7 are the ones shown
    // whole.
    grid.ScrollArea()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid.SetRowCount(50);
    grid.SetOptions(grid.Options() | goRowMoving);
    const TRect r = grid.CellRect(0, 3);
    QTest::mousePress(s.viewport(), Qt::LeftButton, {}, QPoint(5, r.Top + 5));
    const int bottom = grid.ClientRect().Bottom + 20; // below the window
    QTest::mouseMove(s.viewport(), QPoint(5, bottom));
    EXPECT_EQ(grid.MovePos(), 7); // the last row shown whole
    QTest::qWait(400);            // the drag's timer ticks every 60 ms
    EXPECT_GT(grid.TopRow(), 1);
    EXPECT_EQ(grid.MovePos(), grid.TopRow() + grid.VisibleRowCount() - 1);
    QTest::mouseRelease(s.viewport(), Qt::LeftButton, {}, QPoint(5, bottom));
    EXPECT_EQ(grid.GridState(), gsNormal);
}

// The window is made active and the grid focused before the paint, because the dotted frame
// depends on the focus. Without goRowSelect the selection is a single cell, so its neighbour (3,
// 2) has no state flags.
TEST(CustomGrid, TheFocusedCurrentCellIsFramedWithDots) {
    Shown s;
    CountingGrid& grid = s.grid;
    grid.fill = false;
    grid.ScrollArea()->activateWindow();
    grid.SetFocus();
    QApplication::processEvents();
    grid.FocusCell(2, 2);
    const QImage image = s.paint();
    EXPECT_EQ(grid.states[std::make_pair(2, 2)], gdFocused | gdSelected);
    EXPECT_EQ(grid.states[std::make_pair(3, 2)], 0u);
    // Default drawing: the focused cell keeps the window colour, framed by a
    // dotted line just inside it.
    const TRect r = grid.CellRect(2, 2);
    const int32_t text = ColorToRGB(clWindowText);
    // The dots alternate from the cell's corner pixel, so the top row and the left column both
    // begin with a dot and give the same pattern.
    EXPECT_EQ(pixel_row(image, r.Top, r.Left, r.Left + 8, text), "#.#.#.#.");
    EXPECT_EQ(pixel_column(image, r.Left, r.Top, r.Top + 8, text), "#.#.#.#.");
    EXPECT_EQ(pixel_color(image, r.Left + 5, r.Top + 5), ColorToRGB(clWindow));
}
