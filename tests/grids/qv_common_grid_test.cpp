// The common grid on the offscreen platform: the row rebuild keeping one
// empty data row, the row items in the cell data and selection records,
// sorting by header clicks (direction, sizing zone, refusals, no handler),
// and the clipped-text hint at its threshold with real mouse moves.
#include "grids/qv_common_grid.h"

#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/graphics/draw_text.h"
#include "tests/common/paint_watch.h"
#include "tests/grids/owner_grid.h"

namespace qv_common_grid_test {

// A list grid: one item per data row, rows counted from `items`.
class ListGrid : public QV_common_grid {
public:
    using QV_common_grid::QV_common_grid;
    int countGridRows() override {
        item_list.assign(size_t(FixedRows()), nullptr);
        for (int& item : items)
            item_list.push_back(&item);
        return int(item_list.size());
    }
    std::vector<int> items;
};

using Owner = owner_grid::OwnerGridOf<ListGrid>;

TEST(QvCommonGridTest, AnEmptyListKeepsOneDataRow) {
    Owner owner(3, 2);
    ListGrid& grid = owner.grid;
    grid.items = {1, 2, 3, 4, 5, 6, 7, 8};
    grid.ForceRedraw(true);
    EXPECT_EQ(grid.RowCount(), 9);
    grid.setRow(7);
    grid.items.clear();
    grid.ForceRedraw(true);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(grid.getItem(1), nullptr);
    EXPECT_EQ(grid.getItem(-1), nullptr);
    // Shrinking moves the current row onto the last row.
    grid.items = {1, 2, 3, 4, 5, 6};
    grid.ForceRedraw(true);
    grid.setRow(6);
    grid.items.resize(3);
    grid.ForceRedraw(true);
    EXPECT_EQ(grid.Row(), 3);
}

TEST(QvCommonGridTest, RowItemsReachTheCellDataAndTheSelection) {
    Owner owner(3, 2);
    ListGrid& grid = owner.grid;
    grid.items = {10, 20, 30};
    grid.ForceRedraw(true);
    std::vector<int64_t> tags;
    owner.style = [&](GridCellData& d) {
        if (d.col == 1 && d.row >= 1) tags.push_back(d.tag);
    };
    grid.GetCellText(1, 2);
    ASSERT_FALSE(tags.empty());
    EXPECT_EQ(reinterpret_cast<int*>(tags.back()), &grid.items[1]);
    void* selected = nullptr;
    grid.OnSelectCellEx = [&](TObject*, GridSelectCell& cell) { selected = cell.rowObject; };
    grid.FocusCell(1, 3);
    EXPECT_EQ(selected, &grid.items[2]);
}

// A change of what the grid shows is painted with the next events: a plain
// paint event of the client area over the changed cell, which asks the
// owner for that cell again (no grab, which would paint anyway).
TEST(QvCommonGridTest, EveryChangeOfRowsOrColoursPaintsTheCellsAgain) {
    struct Case {
        const char* change;
        std::function<void(Owner&)> before, after;
    };
    const auto newText = [](Owner& o) { o.texts[{1, 2}] = u"changed"; };
    const Case cases[] = {
        {"the owner's text, then UpdateView", nullptr,
         [&](Owner& o) {
             newText(o);
             o.grid.UpdateView();
         }},
        {"the same without automatic row heights", [](Owner& o) { o.grid.AutoRowHeight = false; },
         [&](Owner& o) {
             newText(o);
             o.grid.UpdateView();
         }},
        {"the rows rebuilt with as many rows", nullptr,
         [&](Owner& o) {
             newText(o);
             o.grid.items.assign(o.grid.items.size(), 7);
             o.grid.ForceRedraw(true);
         }},
        {"a new colour set", nullptr,
         [](Owner& o) {
             QV_Colors colors;
             colors.set_colors(15, clRed);
             o.grid.SetColors(colors);
         }},
        {"a paint refused while repainting was denied, then allowed",
         [&](Owner& o) {
             o.grid.DenyRepaint();
             newText(o);
             o.viewport()->update();
         },
         [](Owner& o) { o.grid.AllowRepaint(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Owner owner(3, 2);
        owner.grid.items = {1, 2, 3};
        owner.grid.ForceRedraw(true);
        PaintWatch watch(owner.viewport());
        bool asked = false;
        owner.style = [&](GridCellData& d) { asked = asked || (d.col == 1 && d.row == 2); };
        if (c.before) c.before(owner);
        PaintWatch::Settle();
        watch.Reset();
        c.after(owner);
        asked = false; // measuring asks too: the paint must ask again
        PaintWatch::Settle();
        EXPECT_GT(watch.paints, 0);
        EXPECT_TRUE(watch.Covered(ToQRect(owner.grid.CellRect(1, 2))));
        EXPECT_TRUE(asked);
    }
}

struct SortOwner : Owner {
    SortOwner() : Owner(4, 2, 400, 200) {
        grid.SetOptions(grid.Options() | goColSizing);
        grid.items = {3, 1, 2};
        grid.ForceRedraw(true);
        Focus();
    }
    void clickHeader(int col, int dx = 20) {
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(col, 0, dx, 5));
        QApplication::processEvents();
    }
};

TEST(QvCommonGridTest, HeaderClicksChooseTheSortColumnAndReverseIt) {
    SortOwner owner;
    ListGrid& grid = owner.grid;
    std::vector<int> sortedBy;
    grid.OnSortCol = [&](TObject*, int colId, void* a, void* b) {
        sortedBy.push_back(colId);
        return *static_cast<int*>(a) - *static_cast<int*>(b);
    };
    grid.SortColType = sctDown;
    owner.clickHeader(2);
    EXPECT_EQ(grid.SortColNumber, 2);
    EXPECT_EQ(grid.SortColType, sctDown);
    EXPECT_EQ(QV_common_grid::m_sort_grid, &grid);
    EXPECT_EQ(QV_common_grid::m_sort_col_id, 2);
    owner.clickHeader(2);
    EXPECT_EQ(grid.SortColType, sctUp);
    // Another column keeps the direction.
    owner.clickHeader(3);
    EXPECT_EQ(grid.SortColNumber, 3);
    EXPECT_EQ(grid.SortColType, sctUp);
    // sctUp reverses the comparison.
    int a = 1, b = 2;
    EXPECT_GT(QV_common_grid::sort_col_proc(&a, &b), 0);
    // A press in the sizing zone, or refused by OnCanSortCol, does not sort.
    owner.clickHeader(1, 2);
    EXPECT_EQ(grid.SortColNumber, 3);
    grid.OnCanSortCol = [](TObject*, int colId) { return colId != 1; };
    owner.clickHeader(1);
    EXPECT_EQ(grid.SortColNumber, 3);
    // A data row press does not sort.
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, owner.at(1, 1, 20, 5));
    EXPECT_EQ(grid.SortColNumber, 3);
}

// A press on the header menu's button opens the menu; it does not sort by
// the column the button stands in.
TEST(QvCommonGridTest, ThePressOnTheHeaderButtonDoesNotSort) {
    SortOwner owner;
    ListGrid& grid = owner.grid;
    int compared = 0;
    grid.OnSortCol = [&](TObject*, int, void*, void*) { return ++compared, 0; };
    grid.SortColNumber = -1;
    const TRect cell = grid.CellRect(0, 0);
    QTest::mousePress(owner.viewport(), Qt::LeftButton, {}, QPoint(cell.Left + 8, cell.Top + 5));
    EXPECT_TRUE(grid.MenuButtonDown());
    EXPECT_EQ(grid.SortColNumber, -1);
    // Released off the button: no menu.
    QTest::mouseRelease(owner.viewport(), Qt::LeftButton, {}, owner.at(2, 2));
    EXPECT_EQ(grid.SortColNumber, -1);
}

TEST(QvCommonGridTest, WithoutASortHandlerNothingSorts) {
    SortOwner owner;
    ListGrid& grid = owner.grid;
    grid.SortColNumber = -1;
    owner.clickHeader(2);
    EXPECT_EQ(grid.SortColNumber, -1);
    // Started directly, too.
    QV_common_grid::m_sort_grid = nullptr;
    grid.sort(2);
    EXPECT_EQ(grid.SortColNumber, -1);
    EXPECT_EQ(QV_common_grid::m_sort_grid, nullptr);
    int a = 1, b = 2;
    QV_common_grid::m_sort_grid = &grid;
    EXPECT_EQ(QV_common_grid::sort_col_proc(&a, &b), 0);
    QV_common_grid::m_sort_grid = nullptr;
}

struct HintOwner : Owner {
    HintOwner() : Owner(3, 3, 500, 200) {
        grid.items = {1, 2};
        grid.ForceRedraw(true);
        texts[{1, 1}] = text;
        texts[{2, 1}] = text;
    }
    // The text's one-line width in the cell's font.
    int textWidth() {
        TCanvas* canvas = grid.measuringCanvas();
        canvas->Font.Assign(*grid.getQvFont(default_text_elem[9].fontIndex).font);
        TRect r{0, 0, 0, 0};
        DrawText(canvas->Handle(), text, r, DT_CALCRECT | DT_SINGLELINE | DT_EDITCONTROL);
        return r.Width();
    }
    bool hintOver(int col) {
        QTest::mouseMove(viewport(), at(1, 2)); // away: no text there
        QApplication::processEvents();
        QTest::mouseMove(viewport(), at(col, 1));
        QApplication::processEvents();
        return QV_common_grid::HintShown();
    }
    std::u16string text = u"A rather long cell text";
};

TEST(QvCommonGridTest, TheHintAppearsOnlyPastItsThreshold) {
    HintOwner owner;
    ListGrid& grid = owner.grid;
    grid.OneLineList = true;
    const int h = grid.RowHeights(1);
    const int limit = owner.textWidth() + h / 5;
    struct Case {
        int width;
        bool hint;
    };
    for (const Case& c : {Case{limit, true}, Case{limit + 1, false}, Case{limit - 10, true},
                          Case{limit + 40, false}}) {
        SCOPED_TRACE(c.width);
        grid.SetColWidths(1, c.width);
        ASSERT_EQ(grid.RowHeights(1), h);
        EXPECT_EQ(owner.hintOver(1), c.hint);
    }
    // Column 0 and the header never show it.
    grid.SetColWidths(0, 10);
    owner.texts[{0, 1}] = owner.text;
    EXPECT_FALSE(owner.hintOver(0));
}

// A cell shows an ampersand as it is; the hint measures the text the same
// way, so the threshold holds for such a text too.
TEST(QvCommonGridTest, AnAmpersandCountsInTheHintsMeasure) {
    HintOwner owner;
    ListGrid& grid = owner.grid;
    grid.OneLineList = true;
    owner.text = u"Research && development & budget";
    owner.texts[{1, 1}] = owner.text;
    TCanvas* canvas = grid.measuringCanvas();
    canvas->Font.Assign(*grid.getQvFont(default_text_elem[9].fontIndex).font);
    TRect r{0, 0, 0, 0};
    DrawText(canvas->Handle(), owner.text, r,
             DT_CALCRECT | DT_SINGLELINE | DT_EDITCONTROL | DT_NOPREFIX);
    const int h = grid.RowHeights(1);
    const int limit = r.Width() + h / 5;
    grid.SetColWidths(1, limit);
    EXPECT_TRUE(owner.hintOver(1)) << "the last pixels are clipped";
    grid.SetColWidths(1, limit + 1);
    EXPECT_FALSE(owner.hintOver(1));
}

TEST(QvCommonGridTest, OutsideOneLineListsOnlyHintColumnsShowIt) {
    HintOwner owner;
    ListGrid& grid = owner.grid;
    const INIT_GRID init = {3, 3, -1, 1, 1, "Hints", 1, false};
    const GRID_COLUMN columns[] = {{"A", u"", nullptr, 20, false},
                                   {"B", u"", nullptr, 30, false},
                                   {"C", u"", nullptr, 30, false}};
    grid.init_grid(&init, columns);
    grid.ForceRedraw(true);
    grid.OneLineList = false;
    grid.Columns().Column(2)->Hint = true;
    EXPECT_FALSE(owner.hintOver(1));
    EXPECT_TRUE(owner.hintOver(2));
    // A press hides it.
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, owner.at(2, 2));
    EXPECT_FALSE(QV_common_grid::HintShown());
}

} // namespace qv_common_grid_test
