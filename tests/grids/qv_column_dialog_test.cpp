// The planning control's column dialog on the offscreen platform: its
// height by the column count, the first column that neither moves nor
// hides, linked columns hidden and shown together by a click on the check
// mark, captions on one line, restoring the defaults, and OK and Cancel
// through the column set (Cancel leaves order, visibility and widths as
// they were).
#include "grids/qv_column_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <vector>

#include "grids/qv_plan.h"
#include "tests/grids/owner_plan.h"

namespace qv_column_dialog_test {

using owner_plan::OwnerPlan;
using namespace QV;

// The image is 64 by 16, the width of four 16-pixel pictures, enough for the state indices 0 to 3
// that the list items take. The list is created with an owner, which frees it, so callers must not
// delete it.
TImageList* check_images(TComponent* owner) {
    auto* list = new TImageList(owner, 16, 16);
    QImage image(64, 16, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    list->AddImage(image);
    return list;
}

// Walks the columns by position and collects their ids, so the result shows the current order: 0,
// 2, 1 means the column with id 1 stands last.
std::vector<int> ids_of(const TColumns& c) {
    std::vector<int> ids;
    for (int i = 0; i < c.Count(); ++i)
        ids.push_back(c.getItem(i)->ID());
    return ids;
}

// One state per list row, from the top: 3 is the first column, which cannot be hidden, 1 a shown
// column and 0 a hidden one.
std::vector<int> states_of(TListView* list) {
    std::vector<int> states;
    for (int i = 0; i < list->Count(); ++i)
        states.push_back(list->Items(i)->StateIndex());
    return states;
}

// Aims 8 pixels in from the row's left edge, the middle of a 16-pixel check image, and halfway
// down the row. The dialog must be shown and its events processed first, so that the row has its
// place on the viewport.
void click_check(TListView* list, int index) {
    const TRect r = list->Items(index)->DisplayRect();
    QTest::mouseClick(list->TreeView()->viewport(), Qt::LeftButton, {},
                      QPoint(r.Left + 8, (r.Top + r.Bottom) / 2));
}

TEST(ColumnDialog, HeightButtonsAndTheFirstColumn) {
    OwnerPlan o(3, 600, 300, {60, 60, 60, 60, 60, 60, 60, 60, 60, 60});
    o.plan->Columns()->getId(4)->Caption = u"two\nlines";
    TColumnDialog dialog;
    dialog.LoadColumns(o.plan->Columns());
    // 21 pixels for each of the ten columns plus 60 for the rest, 270 in all.
    EXPECT_EQ(dialog.ClientHeight(), 10 * 21 + 60);
    TListView* list = dialog.List();
    ASSERT_EQ(list->Count(), 10);
    EXPECT_EQ(list->Items(4)->SubItems().at(0), u"two lines");
    EXPECT_EQ(states_of(list), (std::vector<int>{3, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(list->Selected(), list->Items(0));
    EXPECT_FALSE(dialog.UpButton()->Enabled());
    EXPECT_FALSE(dialog.DownButton()->Enabled());
    // Called directly, past the disabled button, so the method itself has to refuse the move.
    dialog.MoveDown();
    EXPECT_EQ(TColumnDialog::getColumn(list->Items(0))->ID(), 0) << "the first never moves";
    list->SetSelected(list->Items(1));
    EXPECT_FALSE(dialog.UpButton()->Enabled()) << "nothing moves above the first";
    EXPECT_TRUE(dialog.DownButton()->Enabled());
    dialog.MoveUp();
    EXPECT_EQ(TColumnDialog::getColumn(list->Items(1))->ID(), 1);
    // Column 1 changes places with column 2 and stays selected at row 2, which is why the up
    // button is enabled afterwards.
    dialog.MoveDown();
    EXPECT_EQ(TColumnDialog::getColumn(list->Items(2))->ID(), 1);
    EXPECT_EQ(list->Selected(), list->Items(2));
    EXPECT_TRUE(dialog.UpButton()->Enabled());
    list->SetSelected(list->Items(9));
    EXPECT_FALSE(dialog.DownButton()->Enabled()) << "the last stays last";
}

TEST(ColumnDialog, ACheckMarkClickHidesAndShowsLinkedColumnsTogether) {
    OwnerPlan o(3, 600, 300, {60, 60, 60, 60});
    // The link is set on column 1 only. A click on row 1 then flips rows 1 and 3 together, while
    // row 2, which has no link, changes alone.
    o.plan->Columns()->getId(1)->LinkedColumn = 3;
    TImageList* images = check_images(o.plan.get());
    TColumnDialog dialog;
    dialog.setCheckImages(images);
    dialog.LoadColumns(o.plan->Columns());
    dialog.Show();
    QApplication::processEvents();
    TListView* list = dialog.List();
    click_check(list, 1);
    EXPECT_EQ(states_of(list), (std::vector<int>{3, 0, 1, 0}));
    click_check(list, 1);
    EXPECT_EQ(states_of(list), (std::vector<int>{3, 1, 1, 1}));
    click_check(list, 0);
    EXPECT_EQ(states_of(list), (std::vector<int>{3, 1, 1, 1})) << "the first cannot be hidden";
    click_check(list, 2);
    EXPECT_EQ(states_of(list), (std::vector<int>{3, 1, 0, 1}));
    // Written back only by SaveColumns.
    EXPECT_TRUE(o.plan->Columns()->getId(2)->Visible);
    dialog.SaveColumns();
    EXPECT_FALSE(o.plan->Columns()->getId(2)->Visible);
    // Four columns of 60 make 240; the hidden one no longer counts, which leaves 180.
    EXPECT_EQ(o.plan->Columns()->TotalWidth, 180);
    dialog.Close();
}

struct DialogPlan : OwnerPlan {
    // Creates three columns, then moves each default away: Start gets width 200 instead of its
    // measured one, Extra is shown though created hidden, and Start goes last. Restoring the
    // defaults therefore has an order, a visibility and a width to bring back.
    DialogPlan() : OwnerPlan(3, 600, 300, {}) {
        TColumns& c = *plan->Columns();
        c.Add(u"Name", 70, true);
        c.Add(u"Start", u"00.00.0000", true);
        c.Add(u"Extra", u"0", false);
        c.getId(1)->setWidth(200);
        c.getId(2)->setVisible(true);
        c.getId(1)->SetIndex(2);
        SetHeadless(true);
    }
    // Drops answers still queued and leaves headless mode, so that neither carries over into a
    // later test.
    ~DialogPlan() {
        ClearModalAnswers();
        SetHeadless(false);
    }
};

TEST(ColumnDialog, CancelLeavesTheColumnsAsTheyWereEvenAfterRestoringTheDefaults) {
    DialogPlan o;
    TColumns& c = *o.plan->Columns();
    const std::vector<int> order = ids_of(c);
    ASSERT_EQ(order, (std::vector<int>{0, 2, 1}));
    // Queued before ShowDialog, because the answer has to run while the dialog is open. A failed
    // ASSERT in here leaves only the lambda, not the test.
    QueueModalAnswer([](const TModalWindow& w) {
        auto* dialog = dynamic_cast<TColumnDialog*>(w.form);
        ASSERT_NE(dialog, nullptr);
        dialog->RestoreDefaults();
        // The widths change at once.
        const TColumn* start = TColumnDialog::getColumn(dialog->List()->Items(1));
        EXPECT_EQ(start->ID(), 1);
        EXPECT_NE(start->Width, 200);
        dialog->CancelButton()->Click();
    });
    c.ShowDialog();
    // Shows that the dialog did open and used the answer; without this, the checks below would
    // also pass if nothing had happened.
    EXPECT_EQ(QueuedModalAnswers(), 0u);
    EXPECT_EQ(ids_of(c), order);
    EXPECT_EQ(c.getId(1)->Width, 200) << "the width it had before the dialog";
    EXPECT_TRUE(c.getId(2)->Visible);
    EXPECT_EQ(c.TotalWidth, 70 + 200 + c.getId(2)->Width);
}

TEST(ColumnDialog, OkAfterRestoringTheDefaultsBringsBackCreationOrderVisibilityAndWidths) {
    DialogPlan o;
    TColumns& c = *o.plan->Columns();
    QueueModalAnswer([](const TModalWindow& w) {
        auto* dialog = dynamic_cast<TColumnDialog*>(w.form);
        ASSERT_NE(dialog, nullptr);
        dialog->RestoreDefaults();
        // Extra is back to hidden, as it was created, and stands last again.
        EXPECT_EQ(states_of(dialog->List()), (std::vector<int>{3, 1, 0}));
        dialog->OkButton()->Click();
    });
    c.ShowDialog();
    EXPECT_EQ(ids_of(c), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(c.getId(2)->Visible);
    // Start was created with a sample text instead of a number, so its default width is that
    // text's measured width plus 4.
    EXPECT_EQ(c.getId(1)->Width, o.plan->TextWidth(u"00.00.0000") + 4);
    EXPECT_EQ(c.TotalWidth, 70 + c.getId(1)->Width);
    // Start follows Name directly again, so it begins where Name's 70 pixels end.
    EXPECT_EQ(c.getId(1)->Left, 70);
}

} // namespace qv_column_dialog_test
