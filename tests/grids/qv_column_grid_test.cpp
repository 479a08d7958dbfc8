// The column grid on the offscreen platform: set-up from a column table,
// ids and positions, hiding and showing columns with their widths, the
// fixed area over hidden columns, columns sharing the spare width, moving
// columns, the current cell stepping over hidden columns with real keys,
// the header button, and editors chosen per cell.
#include "grids/qv_column_grid.h"

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "base/localization.h"
#include "grids/grid_fonts.h"
#include "platform/vcl/accessibility/accessible.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/graphics/images.h"
#include "tests/common/x_keys.h"
#include "tests/grids/owner_grid.h"

namespace qv_column_grid_test {

// The columns page's table.
const INIT_GRID kInit = {7, 2, -2, 1, 1, "GridColumns", 1, false};
const GRID_COLUMN kColumns[] = {
    {"None", nullptr, nullptr, 25, false},
    {"PropertyName", u"column.PropertyName", u"88888888888888888", 50, false},
    {"PropertySet", u"column.PropertySet", u"88888888888888888", 50, false},
    {"Group", u"column.Group", nullptr, 0, false},
    {"Summary", u"column.Summary", nullptr, 0, false},
    {"DontDistinct", u"column.DontDistinct", nullptr, 0, false},
    {"Color", u"column.Color", nullptr, 55, false},
};

// Five columns of fixed widths and six rows, set up from a table.
const INIT_GRID kSmall = {5, 6, -1, 1, 1, "Small", 1, false};
const GRID_COLUMN kSmallColumns[] = {
    {"A", u"a", nullptr, 30, false}, {"B", u"b", nullptr, 40, false},
    {"C", u"c", nullptr, 50, false}, {"D", u"d", nullptr, 60, false},
    {"E", u"e", nullptr, 70, false},
};

using Owner = owner_grid::OwnerGridOf<QV_column_grid>;

struct SmallOwner : Owner {
    SmallOwner() : Owner(5, 6, 600, 300) {
        grid.init_grid(&kSmall, kSmallColumns);
        Focus();
    }
    void key(Qt::Key k) {
        x_keys::click(grid.ScrollArea(), k);
        QApplication::processEvents();
    }
};

TEST(QvColumnGridTest, TheColumnTableGivesIdsCaptionsAndWidths) {
    Owner owner(1, 1, 700, 200);
    QV_column_grid& grid = owner.grid;
    grid.init_grid(&kInit, kColumns);
    ASSERT_EQ(grid.getColCount(), 7);
    ASSERT_EQ(grid.Columns().Count(), 7);
    const char* ids[] = {"None",    "PropertyName", "PropertySet", "Group",
                         "Summary", "DontDistinct", "Color"};
    for (int id = 0; id < 7; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(grid.Columns().Column(id)->Id, ids[id]);
        EXPECT_EQ(grid.get_col_id(id), id);
        EXPECT_EQ(grid.get_col_nr(id), id);
    }
    EXPECT_EQ(grid.Columns().Column(0)->Caption, u"");
    EXPECT_EQ(grid.Columns().Column(1)->Caption, u"column.PropertyName");
    EXPECT_EQ(grid.Columns().Column(6)->Caption, u"column.Color");
    EXPECT_EQ(grid.Id, u"GridColumns");
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.FixedCols(), 1);
    EXPECT_EQ(grid.getAlignColId(), -2);
    EXPECT_TRUE(grid.ColumnMechanism());
    EXPECT_TRUE(grid.Options() & goEditing);
    // Widths: given (a given width wins over the mask), or from the caption.
    EXPECT_EQ(grid.Columns().Column(1)->Width, 50);
    const int group = grid.Columns().Column(3)->Width;
    EXPECT_GT(group, 10);
    EXPECT_EQ(group, grid.calculateCellWidth(u"column.Group", default_text_elem[1].fontIndex));
    // The header row shows the captions (the owner may still change them).
    EXPECT_EQ(grid.GetCellText(2, 0), u"column.PropertySet");
    EXPECT_EQ(grid.GetCellText(2, 1), u"");
    EXPECT_EQ(grid.getGridTitle(), u"GridColumns");
    grid.SetDocumentNameFromFileName(u"/tmp/reports/Walls.xml");
    EXPECT_EQ(grid.getGridTitle(), u"Walls - GridColumns");
    EXPECT_EQ(grid.DocumentFolder(), u"/tmp/reports");
}

// Default widths measure the mask in the basic field's font and the caption
// in the table header's font, whatever font was measured last, and an
// ampersand as the header shows it.
TEST(QvColumnGridTest, DefaultWidthsMeasureInTheirElementsFonts) {
    TEXT_ELEM elems[DefaultTextElemCount];
    std::copy(std::begin(default_text_elem), std::end(default_text_elem), elems);
    elems[1].fontIndex = 4; // a larger header font
    elems[9].fontIndex = 8; // a fixed-pitch field font
    const INIT_GRID init = {3, 2, -1, 1, 1, "Fonts", 1, false};
    const GRID_COLUMN columns[] = {{"None", nullptr, nullptr, 20, false},
                                   {"Mask", nullptr, u"8888888888", 0, false},
                                   {"Caption", u"Walls && slabs & more", nullptr, 0, false}};
    Owner owner(1, 1, 700, 200);
    QV_column_grid& grid = owner.grid;
    grid.SetTextElemTable(elems);
    const auto width = [&](const std::u16string& text, int fontIndex) {
        const QV_FONT& font = grid.getQvFont(fontIndex);
        TBitmap measure;
        measure.Canvas()->Font.Assign(*font.font);
        TRect r{0, 0, 0x3FFFFFFF, 0x3FFFFFFF};
        DrawText(measure.Canvas()->Handle(), text, r, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
        return r.Width() + font.ave_char_width;
    };
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        grid.init_grid(&init, columns);
        EXPECT_EQ(grid.Columns().Column(1)->Width, width(u"8888888888", 8));
        EXPECT_EQ(grid.Columns().Column(2)->Width, width(u"Walls && slabs & more", 4));
        grid.UpdateView(); // measures the cells in their fonts
    }
}

// Captions wrap between words and never inside one: a word wider than its
// column is cut with "...", so the header row is as high as the most words
// of a caption, at the widths of the table and after a column is made
// narrower.
TEST(QvColumnGridTest, CaptionsWrapBetweenWordsNeverInsideOne) {
    const INIT_GRID init = {4, 3, -1, 1, 1, "Captions", 1, false};
    const GRID_COLUMN columns[] = {
        {"None", nullptr, nullptr, 20, false},
        {"Color", u"Colour", nullptr, 30, false},
        {"WithChildren", u"Z podrz\u0119dnymi", nullptr, 40, false},
        {"Name", u"With children", nullptr, 45, false},
    };
    Owner owner(4, 3, 400, 200);
    QV_column_grid& grid = owner.grid;
    grid.init_grid(&init, columns);
    QApplication::processEvents();
    const int twoLines = grid.CalcCellHeight(gctHeader, 1000, DT_WORDBREAK, u"Z\nWith");
    EXPECT_EQ(grid.RowHeights(0), twoLines);
    grid.setColWidths(grid.get_col_nr(3), 20);
    grid.UpdateView();
    EXPECT_EQ(grid.RowHeights(0), twoLines);
}

TEST(QvColumnGridTest, LocalizedCaptionsAreLookedUpByKey) {
    static const auto answer = [](const char* key) -> const char16_t* {
        return std::string(key) == "column.Group" ? u"Grupa" : nullptr;
    };
    SetLocalizationEvent(answer);
    QV_column_grid::EnableColumnLocalization = true;
    Owner owner(1, 1, 700, 200, false);
    owner.grid.init_grid(&kInit, kColumns);
    QV_column_grid::EnableColumnLocalization = false;
    SetLocalizationEvent(nullptr);
    EXPECT_EQ(owner.grid.Columns().Column(3)->Caption, u"Grupa");
    EXPECT_EQ(owner.grid.Columns().Column(4)->Caption, u"");
}

TEST(QvColumnGridTest, HidingAndShowingRestoresTheWidthItHad) {
    SmallOwner owner;
    QV_column_grid& grid = owner.grid;
    grid.setColWidths(2, 77);
    EXPECT_EQ(grid.ColWidths(2), 77);
    grid.setColHidden(2, true);
    EXPECT_TRUE(grid.getColHidden(2));
    EXPECT_EQ(grid.ColWidths(2), -1);
    grid.setColHidden(2, false);
    EXPECT_FALSE(grid.getColHidden(2));
    EXPECT_EQ(grid.ColWidths(2), 77); // not the set-up 50
    // Ids outside the table count as hidden.
    EXPECT_TRUE(grid.getColHidden(-1));
    EXPECT_TRUE(grid.getColHidden(5));
    // ColDisable hides and marks the column.
    grid.ColDisable(3, true);
    EXPECT_TRUE(grid.getColHidden(3));
    EXPECT_TRUE(grid.Columns().Column(3)->Disabled);
    EXPECT_FALSE(grid.Columns().Column(3)->Visible());
    // A column set invisible hides itself.
    grid.Columns().Column(4)->SetVisible(false);
    EXPECT_TRUE(grid.getColHidden(4));
}

TEST(QvColumnGridTest, HiddenLeadingColumnsDoNotCountAsFixed) {
    SmallOwner owner;
    QV_column_grid& grid = owner.grid;
    grid.setColHidden(1, true);
    grid.setFixedCols(1);
    EXPECT_EQ(grid.TCustomGrid::FixedCols(), 2);
    EXPECT_EQ(grid.FixedCols(), 1); // what was asked for
    grid.setColHidden(1, false);
    EXPECT_EQ(grid.TCustomGrid::FixedCols(), 1);
    EXPECT_EQ(grid.FixedCols(), 1);
}

TEST(QvColumnGridTest, TheColumnDialogItemShowsOnceTheGridIsSetUp) {
    QV_column_grid grid(nullptr);
    TMenuItem* item = grid.GridMenu()->Items()->Items(0);
    EXPECT_FALSE(item->Visible);
    INIT_GRID init{};
    init.ColCount = 2;
    init.RowCount = 2;
    init.AlignColId = -2;
    init.FixedCols = 1;
    init.FixedRows = 1;
    const GRID_COLUMN columns[] = {{"None", nullptr, nullptr, 25, false},
                                   {"A", u"A", nullptr, 60, false}};
    grid.init_grid(&init, columns);
    EXPECT_TRUE(item->Visible);
    grid.setMenuColsVisible(false);
    EXPECT_FALSE(item->Visible);
}

TEST(QvColumnGridTest, TheDrawBackgroundEventIsTheWindowsToRaise) {
    QV_column_grid grid(nullptr);
    int raised = 0;
    grid.OnDrawBackground = [&](TObject* sender, TCanvas*, int col, int row, const TEXT_ELEM& elem,
                                const TRect& rect, int, int, bool flag) {
        EXPECT_EQ(sender, &grid);
        EXPECT_EQ(col, 2);
        EXPECT_EQ(row, 3);
        EXPECT_EQ(elem.fontIndex, default_text_elem[1].fontIndex);
        EXPECT_EQ(rect.Right, 40);
        EXPECT_TRUE(flag);
        ++raised;
    };
    // Painting never raises it.
    grid.SetBounds(0, 0, 200, 100);
    grid.Widget()->grab();
    EXPECT_EQ(raised, 0);
    grid.OnDrawBackground(&grid, nullptr, 2, 3, default_text_elem[1], TRect{0, 0, 40, 20}, 0, 0,
                          true);
    EXPECT_EQ(raised, 1);
}

TEST(QvColumnGridTest, AGridMadeWithoutAccessibilityHasNoObject) {
    QV_column_grid::EnableAccessibility = false;
    {
        QV_column_grid grid(nullptr);
        EXPECT_EQ(grid.Accessibility(), nullptr);
        EXPECT_EQ(AccessibleObject(grid.Widget()), nullptr);
    }
    QV_column_grid::EnableAccessibility = true;
    QV_column_grid grid(nullptr);
    EXPECT_NE(grid.Accessibility(), nullptr);
    EXPECT_EQ(AccessibleObject(grid.Widget()), grid.Accessibility());
}

TEST(QvColumnGridTest, ColumnsWithAlignShareTheSpareWidth) {
    Owner owner(1, 1, 400, 200);
    QV_column_grid& grid = owner.grid;
    const INIT_GRID init = {5, 4, -2, 1, 1, "Share", 1, false};
    grid.init_grid(&init, kSmallColumns);
    grid.Columns().Column(1)->Align = true;
    grid.Columns().Column(2)->Align = true;
    grid.Columns().Column(4)->Align = true;
    grid.SetAlignColMinWidth(20);
    grid.UpdateView();
    const int client = grid.ClientWidth();
    // Fixed part: 5 grid lines, column 0 (30) and column 3 (60).
    const int spare = client - 5 * grid.GridLineWidth() - 30 - 60;
    const int share = spare / 3;
    EXPECT_EQ(grid.ColWidths(1), share);
    EXPECT_EQ(grid.ColWidths(2), share);
    EXPECT_EQ(grid.ColWidths(4), spare - 2 * share);
    EXPECT_EQ(grid.ColWidths(0), 30);
    EXPECT_EQ(grid.ColWidths(3), 60);
    EXPECT_EQ(grid.get_col_id(-2), -2);
    // A hidden align column gives its share to the others.
    grid.setColHidden(2, true);
    const int spare2 = client - 5 * grid.GridLineWidth() - 30 - 60;
    EXPECT_EQ(grid.ColWidths(1), spare2 / 2);
    EXPECT_EQ(grid.ColWidths(4), spare2 - spare2 / 2);
    // None goes below the least width.
    grid.SetWidth(120);
    QApplication::processEvents();
    EXPECT_EQ(grid.ColWidths(1), 20);
    EXPECT_EQ(grid.ColWidths(4), 20);
}

TEST(QvColumnGridTest, WithoutSetUpIdsArePositions) {
    Owner owner(4, 3);
    QV_column_grid& grid = owner.grid;
    EXPECT_FALSE(grid.ColumnMechanism());
    for (int p : {-3, -1, 0, 3, 9})
        EXPECT_EQ(grid.get_col_id(p), p);
    EXPECT_EQ(grid.GetCellText(1, 0), u""); // no captions
}

TEST(QvColumnGridTest, ExchangingAndMovingColumnsKeepTheTablesInverse) {
    SmallOwner owner;
    QV_column_grid& grid = owner.grid;
    grid.ExchangeColumns(1, 3, true);
    EXPECT_EQ(grid.get_col_id(1), 3);
    EXPECT_EQ(grid.get_col_id(3), 1);
    EXPECT_EQ(grid.get_col_nr(3), 1);
    EXPECT_EQ(grid.ColWidths(1), 60);
    EXPECT_EQ(grid.GetCellText(1, 0), u"d");
    // A column dragged from position 4 to 1: ids follow it.
    grid.MoveColumn(4, 1);
    const std::vector<int> want = {0, 4, 3, 2, 1};
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(grid.get_col_id(p), want[size_t(p)]);
        EXPECT_EQ(grid.get_col_nr(want[size_t(p)]), p);
    }
    EXPECT_EQ(grid.ColWidths(1), 70);
    EXPECT_EQ(grid.GetCellText(1, 0), u"e");
}

// The sort column is kept as an id: the arrow stays on its column when the
// columns change places.
TEST(QvColumnGridTest, TheSortColumnFollowsItsColumnWhenColumnsMove) {
    SmallOwner owner;
    QV_column_grid& grid = owner.grid;
    grid.setSortColId(3);
    EXPECT_EQ(grid.SortColNumber, 3);
    grid.ExchangeColumns(1, 3, true);
    EXPECT_EQ(grid.SortColNumber, 1);
    EXPECT_EQ(grid.SortColId(), 3);
    grid.MoveColumn(1, 4);
    EXPECT_EQ(grid.SortColNumber, 4);
    EXPECT_EQ(grid.SortColId(), 3);
    grid.setSortColId(-1);
    EXPECT_EQ(grid.SortColNumber, -1);
    EXPECT_EQ(grid.SortColId(), -1);
}

TEST(QvColumnGridTest, TheCurrentCellStepsOverHiddenColumns) {
    SmallOwner owner;
    QV_column_grid& grid = owner.grid;
    grid.setColHidden(2, true);
    grid.setColHidden(3, true);
    grid.FocusCell(1, 2);
    owner.key(Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 4);
    owner.key(Qt::Key_Left);
    EXPECT_EQ(grid.Col(), 1);
    // Right on the last shown column goes to the next row's first.
    owner.key(Qt::Key_Right);
    owner.key(Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 3);
    // Left from the first data row's first column stays.
    grid.FocusCell(1, 1);
    owner.key(Qt::Key_Left);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.Row(), 1);
    // Right from the last column of the last row stays.
    grid.FocusCell(4, 5);
    owner.key(Qt::Key_Right);
    EXPECT_EQ(grid.Col(), 4);
    EXPECT_EQ(grid.Row(), 5);
    // With the last column hidden, the move ends on the last shown one.
    grid.setColHidden(3, false);
    grid.setColHidden(4, true);
    grid.FocusCell(3, 5);
    grid.FocusCell(4, 5);
    EXPECT_EQ(grid.Col(), 3);
}

TEST(QvColumnGridTest, TheHeaderButtonTakesItsPress) {
    SmallOwner owner;
    QV_column_grid& grid = owner.grid;
    int presses = 0;
    grid.OnBeforeMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++presses; };
    const TRect cell = grid.CellRect(0, 0);
    EXPECT_TRUE(grid.pointInMenuButtonRect(cell.Left, cell.Top));
    EXPECT_TRUE(grid.pointInMenuButtonRect(cell.Left + 15, cell.Bottom));
    EXPECT_FALSE(grid.pointInMenuButtonRect(cell.Left + 16, cell.Top));
    QTest::mousePress(owner.viewport(), Qt::LeftButton, {}, QPoint(cell.Left + 3, cell.Top + 3));
    EXPECT_TRUE(grid.MenuButtonDown());
    EXPECT_EQ(presses, 0);
    // Released off the button: no menu, and the release passes on.
    QTest::mouseRelease(owner.viewport(), Qt::LeftButton, {}, owner.at(2, 2));
    EXPECT_FALSE(grid.MenuButtonDown());
    // Without the button the cell takes ordinary presses and its text is
    // not moved.
    grid.setShowButtonAndMenu(false);
    EXPECT_FALSE(grid.pointInMenuButtonRect(cell.Left, cell.Top));
    QTest::mouseClick(owner.viewport(), Qt::LeftButton, {}, QPoint(cell.Left + 3, cell.Top + 3));
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(grid.MenuButtonDown());
}

TEST(QvColumnGridTest, TheSelectionEventsCarryColumnIds) {
    SmallOwner owner;
    QV_column_grid& grid = owner.grid;
    grid.ExchangeColumns(1, 2, true);
    GridSelectCell last;
    grid.OnSelectCellEx = [&](TObject*, GridSelectCell& cell) { last = cell; };
    grid.FocusCell(3, 1);
    grid.FocusCell(1, 1);
    EXPECT_EQ(last.oldColId, 3);
    EXPECT_EQ(last.newColId, 2);
}

// A line edit that serves as an in-cell editor.
class CellEdit : public TEdit, public QV_grid_editor {
public:
    explicit CellEdit(TComponent* owner) : TEdit(owner) {}
    QV_grid_capability& GridCapability() override { return cap; }
    QV_grid_capability cap{this};
};

TEST(QvColumnGridTest, EditorsFollowTheirColumnsAndOnGetEditorReplacesThem) {
    SmallOwner owner;
    QV_column_grid& grid = owner.grid;
    CellEdit edit(nullptr), special(nullptr);
    grid.setColEditors(2, &edit); // by id
    EXPECT_EQ(grid.getEditorForCell(2, 1), &edit);
    grid.ExchangeColumns(2, 4, true);
    EXPECT_EQ(grid.getColEditors(2), &edit); // the id keeps it
    EXPECT_EQ(grid.getEditorForCell(4, 1), &edit);
    EXPECT_EQ(grid.getEditorForCell(2, 1), nullptr);
    std::vector<int> asked;
    grid.OnGetEditor = [&](TObject*, int colId, int row, TWinControl*& editor) {
        asked.push_back(colId);
        if (row == 3) editor = &special;
    };
    EXPECT_EQ(grid.getEditorForCell(4, 3), &special);
    EXPECT_EQ(special.cap.get_grid(), &grid); // bound to this grid
    EXPECT_EQ(grid.getEditorForCell(4, 2), &edit);
    EXPECT_EQ(asked, (std::vector<int>{2, 2}));
    grid.OnGetEditor = nullptr;
    grid.setColEditors(2, nullptr);
    special.cap.set_grid(nullptr);
}

TEST(QvColumnGridTest, ARowDragStartsAfterElevenPixelsAsAllowed) {
    SmallOwner owner;
    QV_column_grid& grid = owner.grid;
    grid.SetOptions(grid.Options() | goRowMoving);
    std::vector<int> origins;
    bool allow = false;
    grid.OnCanDragRow = [&](TObject*, int origin, int, TPoint&, bool& accept) {
        origins.push_back(origin);
        accept = allow;
    };
    const QPoint start = owner.at(2, 2, 10, 3);
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        allow = allowed;
        origins.clear();
        QTest::mousePress(owner.viewport(), Qt::LeftButton, {}, start);
        QMouseEvent small(QEvent::MouseMove, start + QPoint(0, 10), start + QPoint(0, 10),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(owner.viewport(), &small);
        EXPECT_TRUE(origins.empty());
        QMouseEvent far(QEvent::MouseMove, start + QPoint(0, 11), start + QPoint(0, 11),
                        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(owner.viewport(), &far);
        EXPECT_EQ(origins, std::vector<int>{2});
        EXPECT_EQ(grid.GridState() == gsRowMoving, allowed);
        QTest::mouseRelease(owner.viewport(), Qt::LeftButton, {}, start + QPoint(0, 11));
        QApplication::processEvents();
    }
}

} // namespace qv_column_grid_test
