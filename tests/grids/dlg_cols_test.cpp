// The column dialog of a column grid on the offscreen platform: its list
// (the first column as "Zaznaczenie" and locked, captions on one line,
// locks for the align, disabled and sharing columns, unlisted columns left
// out), the align check box in its three kinds, real clicks on the check
// images that hide and show columns at once (locked ones ignore them),
// real clicks on the tool buttons that move columns with their lock images
// and restore the set-up layout, and the modal run: colours, the align
// choice, the stored layout and the close event.
#include "grids/dlg_cols.h"

#include <gtest/gtest.h>

#include <QTest>
#include <string>
#include <vector>

#include "grids/grids_config.h"
#include "grids/qv_column_grid.h"
#include "tests/common/temp_dir.h"
#include "tests/grids/owner_grid.h"

namespace dlg_cols_test {

// Drives Tdlg_cols against a live seven-column grid and compares the dialog's list with the
// columns of the grid behind it. DialogOwner builds that grid, load_cols_to_list fills the dialog
// from it, and small readers turn captions, states and column order into vectors. The mouse
// helpers need a shown dialog, so tests that click call Show first. The modal test lets
// executeColumnDialog open the dialog and works on it from a queued answer, with the layout store
// reached through a static pointer.
const GRID_COLUMN kColumns[] = {
    {"Sel", u"", nullptr, 20, false},         {"Name", u"Name\nline", nullptr, 40, false},
    {"Hidden", u"Hidden", nullptr, 50, true}, {"Align", u"Align", nullptr, 60, false},
    {"Dis", u"Dis", nullptr, 70, false},      {"Gone", u"Gone", nullptr, 30, false},
    {"Last", u"Last", nullptr, 80, false},
};

using Owner = owner_grid::OwnerGridOf<QV_column_grid>;

// One column for each case the list treats apart: 0 is the first, 1 plain, 2 starts hidden, 3 has
// Align set, 4 is disabled, 5 is not visible, and 6 is the align column when alignColId names it.
// The expected vectors in the tests depend on this layout.
struct DialogOwner : Owner {
    explicit DialogOwner(int alignColId) : Owner(7, 4, 700, 200) {
        // The 7 must match the entries of kColumns, which init_grid gets without a length.
        init = INIT_GRID{7, 4, alignColId, 1, 1, "Dlg", 1, false};
        grid.init_grid(&init, kColumns);
        grid.Columns().Column(3)->Align = true;
        grid.ColDisable(4, false);
        // Not the same as the hidden flag of column 2: a hidden column is still listed, with state
        // 0, while this one gets no item.
        grid.Columns().Column(5)->SetVisible(false);
    }
    INIT_GRID init{};
};

std::vector<std::u16string> captions_of(TListView* list) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < list->Count(); ++i)
        texts.push_back(list->Items(i)->SubItems().at(0));
    return texts;
}

// The states read as 0 for a hidden column, 1 for a shown one and 3 for a locked one, whatever the
// reason for the lock.
std::vector<int> states_of(TListView* list) {
    std::vector<int> states;
    for (int i = 0; i < list->Count(); ++i)
        states.push_back(list->Items(i)->StateIndex());
    return states;
}

// The index is the position in the grid and the value the set-up id, so an exchange of columns 1
// and 2 gives 0, 2, 1 at the start.
std::vector<int> order_of(const QV_column_grid& grid) {
    std::vector<int> ids;
    for (int pos = 0; pos < grid.ColCount(); ++pos)
        ids.push_back(grid.get_col_id(pos));
    return ids;
}

// The point lies 8 pixels inside the left edge, on the check image. The click goes to the
// viewport, the widget that takes the mouse events of a scrolling Qt view.
void click_check(TListView* list, int index) {
    const TRect r = list->Items(index)->DisplayRect();
    QTest::mouseClick(list->TreeView()->viewport(), Qt::LeftButton, {},
                      QPoint(r.Left + 8, (r.Top + r.Bottom) / 2));
    QApplication::processEvents();
}

// A real click in the middle of a tool button of a shown dialog.
void click_button(QV_custom_button* button) {
    QWidget* w = button->Widget();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    QApplication::processEvents();
}

TEST(DlgCols, TheListShowsTheListedColumnsWithTheirLocks) {
    DialogOwner owner(6);
    Tdlg_cols dialog(&owner.grid);
    owner.grid.load_cols_to_list(&dialog);
    EXPECT_EQ(captions_of(dialog.list),
              (std::vector<std::u16string>{u"Zaznaczenie", u"Name line", u"Hidden", u"Align",
                                           u"Dis", u"Last"}));
    EXPECT_EQ(states_of(dialog.list), (std::vector<int>{3, 1, 0, 3, 3, 3}));
    // Seven columns give six items, so behind the gap an item index no longer equals the column
    // position.
    EXPECT_EQ(Tdlg_cols::itemPosition(dialog.list->Items(5)), 6) << "the unlisted one is skipped";
    EXPECT_EQ(dialog.Caption(), u"Wybierz kolumny");
    EXPECT_EQ(dialog.btn_ok->Caption(), u"Zamknij");
}

// A column id enables and checks the box and puts that column's caption in its text; -1 leaves it
// disabled and unchecked; -2 enables and checks it under the general text.
TEST(DlgCols, TheAlignCheckBoxFollowsTheSetUpAlignColumn) {
    struct Case {
        int alignColId;
        bool enabled, checked;
        std::u16string caption;
    };
    const Case cases[] = {
        {6, true, true, u"Dolicz kolumnę Last"},
        {-1, false, false, u"Doliczaj kolumny"},
        {-2, true, true, u"Doliczaj kolumny"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignColId);
        DialogOwner owner(c.alignColId);
        // Declared after the owner and so destroyed before the grid it points to.
        Tdlg_cols dialog(&owner.grid);
        owner.grid.load_cols_to_list(&dialog);
        EXPECT_EQ(dialog.btn_dolicz->Enabled(), c.enabled);
        EXPECT_EQ(dialog.btn_dolicz->Checked(), c.checked);
        EXPECT_EQ(dialog.btn_dolicz->Caption(), c.caption);
    }
}

TEST(DlgCols, ClicksOnTheCheckImagesHideAndShowColumnsAtOnce) {
    DialogOwner owner(6);
    Tdlg_cols dialog(&owner.grid);
    owner.grid.load_cols_to_list(&dialog);
    dialog.Show();
    QApplication::processEvents();
    click_check(dialog.list, 1);
    EXPECT_EQ(dialog.list->Items(1)->StateIndex(), 0);
    EXPECT_TRUE(owner.grid.getColHidden(1));
    click_check(dialog.list, 2);
    EXPECT_EQ(dialog.list->Items(2)->StateIndex(), 1);
    EXPECT_FALSE(owner.grid.getColHidden(2));
    // The column comes back with its set-up width of 50. ColWidths takes a position, hence the way
    // through get_col_nr.
    EXPECT_EQ(owner.grid.ColWidths(owner.grid.get_col_nr(2)), 50);
    click_check(dialog.list, 1);
    EXPECT_FALSE(owner.grid.getColHidden(1));
    // Locked items ignore their clicks.
    for (int locked : {0, 3, 4}) {
        click_check(dialog.list, locked);
        EXPECT_EQ(dialog.list->Items(locked)->StateIndex(), 3) << locked;
    }
    EXPECT_FALSE(owner.grid.getColHidden(3));
    EXPECT_FALSE(owner.grid.getColHidden(4));
    // A click on the caption is no check click.
    const TRect r = dialog.list->Items(1)->DisplayRect();
    QTest::mouseClick(dialog.list->TreeView()->viewport(), Qt::LeftButton, {},
                      QPoint(r.Left + 60, (r.Top + r.Bottom) / 2));
    EXPECT_FALSE(owner.grid.getColHidden(1));
    dialog.Close();
}

TEST(DlgCols, MovingExchangesTheGridsColumnsAndCarriesTheLocks) {
    DialogOwner owner(6);
    QV_column_grid& grid = owner.grid;
    Tdlg_cols dialog(&grid);
    grid.load_cols_to_list(&dialog);
    dialog.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.Widget()));
    TListView* list = dialog.list;
    // The move buttons act on the selected item, so a selection has to come before the click.
    list->SetSelected(list->Items(2));
    click_button(dialog.btn_move_up);
    EXPECT_EQ(order_of(grid), (std::vector<int>{0, 2, 1, 3, 4, 5, 6}));
    EXPECT_EQ(captions_of(list)[1], u"Hidden");
    EXPECT_EQ(states_of(list), (std::vector<int>{3, 0, 1, 3, 3, 3}));
    // The selection follows the moved item, so the next click goes on with the same column.
    EXPECT_EQ(list->Selected(), list->Items(1));
    // A hidden column reports width -1, so the two widths tell which column stands where: Hidden
    // at 1, Name with its 40 at 2.
    EXPECT_EQ(grid.ColWidths(1), -1) << "the hidden column moved hidden";
    EXPECT_EQ(grid.ColWidths(2), 40);
    click_button(dialog.btn_move_up);
    EXPECT_EQ(order_of(grid), (std::vector<int>{0, 2, 1, 3, 4, 5, 6})) << "nothing above item 1";
    list->SetSelected(list->Items(0));
    click_button(dialog.btn_move_down);
    EXPECT_EQ(order_of(grid), (std::vector<int>{0, 2, 1, 3, 4, 5, 6}))
        << "the first item stays first";
    EXPECT_EQ(captions_of(list)[0], u"Zaznaczenie");
    list->SetSelected(list->Items(2));
    click_button(dialog.btn_move_down);
    EXPECT_EQ(order_of(grid), (std::vector<int>{0, 2, 3, 1, 4, 5, 6}));
    EXPECT_EQ(captions_of(list), (std::vector<std::u16string>{u"Zaznaczenie", u"Hidden", u"Align",
                                                              u"Name line", u"Dis", u"Last"}));
    EXPECT_EQ(states_of(list), (std::vector<int>{3, 0, 3, 1, 3, 3})) << "the lock moved along";
    // The last listed item moves past the unlisted column.
    list->SetSelected(list->Items(4));
    click_button(dialog.btn_move_down);
    // Dis at position 4 exchanges with the next listed column, Last at position 6, and the
    // unlisted column keeps position 5. An exchange with the direct neighbour would have changed
    // nothing in the list.
    EXPECT_EQ(order_of(grid), (std::vector<int>{0, 2, 3, 1, 6, 5, 4}));
    click_button(dialog.btn_move_down);
    EXPECT_EQ(order_of(grid), (std::vector<int>{0, 2, 3, 1, 6, 5, 4})) << "the last stays last";

    // Restoring the set-up layout.
    click_check(list, 3);
    // Item 3 is Name by now, hidden by the click above, so the restore has both an order and a
    // visibility to undo.
    click_button(dialog.btn_default);
    EXPECT_EQ(order_of(grid), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(grid.getColHidden(2));
    EXPECT_FALSE(grid.getColHidden(1));
    EXPECT_EQ(grid.ColWidths(1), 40);
    EXPECT_EQ(grid.getAlignColId(), 6);
    EXPECT_EQ(captions_of(list)[1], u"Name line");
    EXPECT_EQ(states_of(list), (std::vector<int>{3, 1, 0, 3, 3, 3}));
    dialog.Close();
}

// The tool buttons stand from the top as up, down and restore; the shown
// dialog holds the whole list with one spare row, whatever the number of
// columns.
TEST(DlgCols, TheButtonsStandInOrderAndTheListFitsItsColumns) {
    const int count = 24;
    std::vector<std::string> ids;
    std::vector<std::u16string> captions;
    // Both string vectors are complete before the next loop takes pointers into them. A growing
    // vector moves its strings, and short ones keep their characters inside the object, so a c_str
    // taken here could dangle.
    for (int i = 0; i < count; ++i) {
        ids.push_back("C" + std::to_string(i));
        captions.push_back(u"Column " + std::u16string(1, char16_t(u'A' + i)));
    }
    std::vector<GRID_COLUMN> columns;
    for (int i = 0; i < count; ++i)
        columns.push_back(
            GRID_COLUMN{ids[size_t(i)].c_str(), captions[size_t(i)].c_str(), nullptr, 30, false});
    Owner owner(count, 4, 700, 200);
    INIT_GRID init{count, 4, -1, 1, 1, "DlgMany", 1, false};
    owner.grid.init_grid(&init, columns.data());
    Tdlg_cols dialog(&owner.grid);
    owner.grid.load_cols_to_list(&dialog);
    dialog.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.Widget()));
    QApplication::processEvents();

    EXPECT_LT(dialog.btn_move_up->Top(), dialog.btn_move_down->Top());
    EXPECT_LT(dialog.btn_move_down->Top(), dialog.btn_default->Top());

    TListView* list = dialog.list;
    ASSERT_EQ(list->Count(), count);
    const int rowHeight = list->Items(0)->DisplayRect().Height();
    const int room = list->TreeView()->viewport()->height();
    const int used = list->Items(count - 1)->DisplayRect().Bottom;
    EXPECT_LE(used, room) << "every item shows";
    // If rows were 20 pixels high and the last ended at 480, the viewport could be 480 to 519
    // pixels high.
    EXPECT_LT(room - used, 2 * rowHeight) << "one spare row, no more";
    dialog.Close();
}

TEST(DlgCols, TheModalRunColoursAppliesTheAlignChoiceAndStoresTheLayout) {
    TempDir dir;
    auto* store = vcl_create<config::GridsConfig>(dir.wide("grids.xml"));
    // Set before the grid exists and reset after the inner scope has destroyed it; the store is
    // freed last, so no grid is left with a pointer to a freed store.
    QV_column_grid::GridsConfig = store;
    {
        DialogOwner owner(6);
        QV_column_grid& grid = owner.grid;
        int closed = 0;
        grid.OnColumnDialogClose = [&](TObject*) { ++closed; };
        TColor colour = 0;
        std::vector<TColor> borders;
        // Runs inside executeColumnDialog, whose modal loop ends with the click on btn_ok. A
        // failed ASSERT_NE returns from the lambda and not from the test.
        QueueModalAnswer([&](const TModalWindow& w) {
            auto* dialog = dynamic_cast<Tdlg_cols*>(w.form);
            ASSERT_NE(dialog, nullptr);
            colour = dialog->Color();
            borders = {dialog->pnl_down->ColorBorderHi(), dialog->pnl_down->ColorBorderLo()};
            dialog->list->SetSelected(dialog->list->Items(2));
            click_button(dialog->btn_move_up);
            dialog->btn_dolicz->SetChecked(false);
            dialog->btn_ok->Click();
        });
        grid.executeColumnDialog();
        // Zero shows that the dialog opened and took the answer; otherwise colour and borders
        // would still hold their start values.
        EXPECT_EQ(QueuedModalAnswers(), 0u);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(colour, grid.Colors()->GradientLo());
        EXPECT_EQ(borders,
                  (std::vector<TColor>{grid.Colors()->BorderHi(), grid.Colors()->BorderLo()}));
        EXPECT_EQ(grid.getAlignColId(), -1);
        const config::Grid* entry = store->getGrids().FindGridConfig("Dlg");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->getColumns().getColumn(1)->Id, "Hidden");
        EXPECT_TRUE(entry->getColumns().getColumn(1)->Hidden);
        // The handler refers to closed, which is destroyed before owner, so it is removed while
        // both are alive.
        grid.OnColumnDialogClose = nullptr;
    }
    QV_column_grid::GridsConfig = nullptr;
    store->Free();
}

} // namespace dlg_cols_test
