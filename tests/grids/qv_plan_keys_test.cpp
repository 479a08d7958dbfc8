// The planning control's answers a user relies on beyond dragging: what a
// first press on a work's end starts, the arrows moving the selected column
// and reaching the row's works, a check cell toggled by Space and Enter,
// and a read-only plan that opens no editor and starts no link.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <vector>

#include "grids/qv_plan.h"
#include "tests/common/x_keys.h"
#include "tests/grids/owner_plan.h"

namespace qv_plan_keys_test {

using owner_plan::OwnerPlan;
using namespace QV;

struct Fixture : OwnerPlan {
    Fixture() : OwnerPlan(6, 900, 400, {100, 80, 60}) {
        works[1] = {TWork(10, 15, clBlue)};
        plan->days.setEnd(2000);
        rebuild();
    }
    TWork* work(int row) { return &plan->rows.Items[size_t(row)]->Works[0]; }
    QPoint cell(int column, int row) const {
        const TColumn* c = plan->Columns()->getId(column);
        return QPoint(c->Left + c->Width / 2, plan->RowToPixel(row) + plan->rows.Height / 2);
    }
    void key(Qt::Key k) {
        x_keys::click(widget(), k);
        QApplication::processEvents();
    }
};

// A press on the end of a work that is not selected selects it and starts a
// move; the same end of the now selected work starts a link.
TEST(PlanKeys, AFirstPressOnAWorksEndMovesItASecondOneLinks) {
    Fixture o;
    QWidget* w = o.widget();
    QTest::mousePress(w, Qt::LeftButton, {}, o.at(15, 1));
    EXPECT_EQ(o.plan->SelectedWork, o.work(1));
    EXPECT_EQ(o.plan->DragState(), dsMove);
    QTest::mouseRelease(w, Qt::LeftButton, {}, o.at(15, 1));
    EXPECT_TRUE(o.moves.empty()) << "released where it began: no move";
    QTest::mousePress(w, Qt::LeftButton, {}, o.at(15, 1));
    EXPECT_EQ(o.plan->DragState(), dsLink);
    QTest::mouseRelease(w, Qt::LeftButton, {}, o.at(15, 1));
}

// Left goes to the column before, but not into the fixed columns (the
// first one here); Right to the next, and past the last one to no column
// and the row's first work.
TEST(PlanKeys, TheArrowsMoveTheColumnAndRightReachesTheRowsWork) {
    Fixture o;
    TColumns& columns = *o.plan->Columns();
    ASSERT_EQ(columns.FixedCount, 1);
    TColumn* second = columns.getItem(1);
    TColumn* third = columns.getItem(2);
    QTest::mouseClick(o.widget(), Qt::LeftButton, {}, o.cell(third->ID(), 1));
    ASSERT_EQ(o.plan->SelectedColumn, third);
    o.plan->SetFocus();
    o.key(Qt::Key_Left);
    EXPECT_EQ(o.plan->SelectedColumn, second);
    o.key(Qt::Key_Left);
    EXPECT_EQ(o.plan->SelectedColumn, second) << "the fixed column is not reached";
    o.key(Qt::Key_Right);
    EXPECT_EQ(o.plan->SelectedColumn, third);
    EXPECT_EQ(o.plan->SelectedWork, nullptr);
    o.key(Qt::Key_Right);
    EXPECT_EQ(o.plan->SelectedColumn, nullptr);
    EXPECT_EQ(o.plan->SelectedWork, o.work(1));
    EXPECT_EQ(o.plan->SelectedRow->Index, 1);
}

// A check cell toggles through OnEditorExit on Space and Enter as on a
// click, without an editor window; other keys change nothing.
TEST(PlanKeys, SpaceAndEnterToggleACheckCellWithoutAnEditor) {
    Fixture o;
    o.plan->Columns()->getId(1)->Editor = etBool;
    bool checked = false;
    o.plan->OnCellSetData = [&](TObject*, TCell& cell) {
        if (cell.Column->ID() == 1) cell.Value.Checked = checked;
    };
    std::vector<bool> exits;
    o.plan->OnEditorExit = [&](TObject*, TRow*, TColumn*, TEditorValue& value) {
        exits.push_back(value.Checked);
        checked = value.Checked;
        return true;
    };
    QTest::mouseClick(o.widget(), Qt::LeftButton, {}, o.cell(1, 2));
    EXPECT_TRUE(exits.empty()) << "the first click only selects";
    o.plan->SetFocus();
    o.key(Qt::Key_Space);
    o.key(Qt::Key_Return);
    o.key(Qt::Key_Tab);
    EXPECT_EQ(exits, (std::vector<bool>{true, false}));
    EXPECT_EQ(o.plan->Editor(), nullptr);
}

// Read-only: clicks still select, but the selected cell opens no editor and
// the selected work's end starts no link.
TEST(PlanKeys, AReadOnlyPlanOpensNoEditorAndStartsNoLink) {
    Fixture o;
    o.plan->Columns()->getId(1)->Editor = etText;
    o.plan->ReadOnly = true;
    QWidget* w = o.widget();
    QTest::mouseClick(w, Qt::LeftButton, {}, o.cell(1, 2));
    QTest::mouseClick(w, Qt::LeftButton, {}, o.cell(1, 2));
    EXPECT_EQ(o.plan->SelectedRow->Index, 2);
    EXPECT_EQ(o.plan->Editor(), nullptr);
    o.plan->SetFocus();
    o.key(Qt::Key_A);
    EXPECT_EQ(o.plan->Editor(), nullptr);
    QTest::mouseClick(w, Qt::LeftButton, {}, o.at(12, 1));
    ASSERT_EQ(o.plan->SelectedWork, o.work(1));
    QTest::mousePress(w, Qt::LeftButton, {}, o.at(15, 1));
    EXPECT_EQ(o.plan->DragState(), dsIdle);
    QTest::mouseRelease(w, Qt::LeftButton, {}, o.at(20, 1));
    EXPECT_TRUE(o.setLinks.empty());
    EXPECT_TRUE(o.moves.empty());
}

} // namespace qv_plan_keys_test
