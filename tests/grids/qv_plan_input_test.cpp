// The planning control's input on the offscreen platform, through real
// mouse, key and wheel events: moving a work, dragging a link between work
// ends, Esc abandoning a drag without an event, sizing a column no smaller
// than the least width, moving a column, the in-place editor, the wheel,
// a read-only plan and the pop-up menus.
#include "grids/qv_plan.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "platform/vcl/controls/edit_controls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/messages/messages.h"
#include "tests/common/x_keys.h"
#include "tests/grids/owner_plan.h"

namespace qv_plan_input_test {

using owner_plan::OwnerPlan;
using namespace QV;

// A menu that records where it was asked to open.
class RecordingMenu : public TPopupMenuBase {
public:
    RecordingMenu() : TPopupMenuBase(nullptr) {}
    void Popup(int x, int y) override { shown.push_back(TPoint{x, y}); }
    std::vector<TPoint> shown;
};

void wheel(QWidget* widget, int delta, Qt::KeyboardModifiers modifiers = {}) {
    const QPointF pos(10, 60);
    QWheelEvent event(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

struct Fixture : OwnerPlan {
    Fixture() : OwnerPlan(8, 900, 400, {100, 80}) {
        works[1] = {TWork(10, 15, clBlue)};
        works[3] = {TWork(20, 35, clGreen), TWork(40, 40, clGreen)};
        plan->days.setEnd(2000);
        rebuild();
    }
    TWork* work(int row, int i = 0) { return &plan->rows.Items[size_t(row)]->Works[size_t(i)]; }
};

TEST(PlanInput, DraggingAWorkMovesItByWholeDaysAndFiresItsEvent) {
    Fixture o;
    QWidget* w = o.widget();
    const QPoint down = o.at(12, 1);
    QTest::mousePress(w, Qt::LeftButton, {}, down);
    EXPECT_EQ(o.plan->SelectedWork, o.work(1)) << "the first click selects the work";
    EXPECT_EQ(o.plan->DragState(), dsMove) << "and starts a move";
    QTest::mouseMove(w, down + QPoint(3 * 19 + 5, 0));
    EXPECT_EQ(o.plan->MoveDays(), 3);
    // The moved outline is drawn over the buffer: black at its new left edge.
    QImage image = o.paint();
    const int left = o.plan->DayToPixel(13) - 1;
    const int y = o.plan->RowToPixel(1) + o.plan->rows.Height / 2;
    EXPECT_EQ(pixel_color(image, left, y), 0x000000);
    QTest::mouseMove(w, down + QPoint(-2 * 19 - 5, 0));
    EXPECT_EQ(o.plan->MoveDays(), -2);
    QTest::mouseRelease(w, Qt::LeftButton, {}, down + QPoint(-2 * 19 - 5, 0));
    EXPECT_EQ(o.moves, (std::vector<OwnerPlan::Move>{{1, 10, -2}}));
    EXPECT_EQ(o.plan->DragState(), dsIdle);
    // A move that ends on its start day fires nothing.
    QTest::mousePress(w, Qt::LeftButton, {}, down);
    QTest::mouseMove(w, down + QPoint(19, 0));
    QTest::mouseMove(w, down + QPoint(3, 0));
    QTest::mouseRelease(w, Qt::LeftButton, {}, down + QPoint(3, 0));
    EXPECT_EQ(o.moves.size(), 1u);
}

TEST(PlanInput, DraggingFromAHandleOfTheSelectedWorkFiresItsLinkEvent) {
    Fixture o;
    QWidget* w = o.widget();
    QTest::mouseClick(w, Qt::LeftButton, {}, o.at(12, 1)); // selects
    ASSERT_EQ(o.plan->SelectedWork, o.work(1));
    QTest::mousePress(w, Qt::LeftButton, {}, o.at(15, 1));
    EXPECT_EQ(o.plan->DragState(), dsLink) << "a handle of the selected work starts a link";
    // Near the other work's start the end snaps to it.
    QTest::mouseMove(w, o.at(20, 3, 12));
    QTest::mouseRelease(w, Qt::LeftButton, {}, o.at(20, 3, 12));
    EXPECT_EQ(o.setLinks,
              (std::vector<OwnerPlan::SetLink>{{1, 10, int(ltStop), 3, 20, int(ltStart)}}));
    EXPECT_TRUE(o.moves.empty());

    // Released on the same work, on the middle of a work or outside the
    // rows: no event.
    const QPoint ends[] = {o.at(10, 1), o.at(27, 3, 5), QPoint(o.at(20, 3).x(), 20)};
    for (const QPoint& end : ends) {
        QTest::mousePress(w, Qt::LeftButton, {}, o.at(15, 1));
        ASSERT_EQ(o.plan->DragState(), dsLink);
        QTest::mouseMove(w, end);
        QTest::mouseRelease(w, Qt::LeftButton, {}, end);
        EXPECT_EQ(o.setLinks.size(), 1u) << end.x() << "," << end.y();
    }
    // Near the right edge the axis scrolls by itself while a link is dragged.
    QTest::mousePress(w, Qt::LeftButton, {}, o.at(15, 1));
    QTest::mouseMove(w, QPoint(o.plan->CW() - 20, o.at(15, 1).y()));
    ASSERT_NE(o.plan->Timer(), nullptr);
    const int first = o.plan->days.First;
    for (int i = 0; i < 100 && o.plan->days.First == first; ++i)
        QTest::qWait(20);
    EXPECT_GT(o.plan->days.First, first);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(o.plan->CW() - 20, o.at(15, 1).y()));
    EXPECT_EQ(o.plan->Timer(), nullptr);
}

TEST(PlanInput, EscAbandonsADragWithoutAnEvent) {
    Fixture o;
    QWidget* w = o.widget();
    const QPoint down = o.at(12, 1);
    QTest::mousePress(w, Qt::LeftButton, {}, down);
    QTest::mouseMove(w, down + QPoint(2 * 19 + 3, 0));
    ASSERT_EQ(o.plan->MoveDays(), 2);
    const int left = o.plan->DayToPixel(12) - 1;
    const int y = o.plan->RowToPixel(1) + o.plan->rows.Height / 2;
    EXPECT_EQ(pixel_color(o.paint(), left, y), 0x000000);
    x_keys::click(w, Qt::Key_Escape);
    EXPECT_EQ(o.plan->DragState(), dsIdle);
    EXPECT_NE(pixel_color(o.paint(), left, y), 0x000000) << "the overlay is gone";
    QTest::mouseRelease(w, Qt::LeftButton, {}, down + QPoint(2 * 19 + 3, 0));
    EXPECT_TRUE(o.moves.empty());

    // The same for a link.
    QTest::mouseClick(w, Qt::LeftButton, {}, down);
    QTest::mousePress(w, Qt::LeftButton, {}, o.at(15, 1));
    ASSERT_EQ(o.plan->DragState(), dsLink);
    QTest::mouseMove(w, o.at(20, 3));
    x_keys::click(w, Qt::Key_Escape);
    QTest::mouseRelease(w, Qt::LeftButton, {}, o.at(20, 3));
    EXPECT_TRUE(o.setLinks.empty());
}

TEST(PlanInput, AColumnIsSizedNoSmallerThanTheLeastWidthAndMovedByItsHeader) {
    Fixture o;
    QWidget* w = o.widget();
    TColumns& c = *o.plan->Columns();
    // The border between the two columns sizes the first one: the sizing
    // line starts at its last pixel (99), 2 pixels left of the mouse.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(101, 10));
    EXPECT_EQ(o.plan->DragState(), dsColumnSize);
    QTest::mouseMove(w, QPoint(131, 10));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(131, 10));
    EXPECT_EQ(c.getId(0)->Width, 130);
    EXPECT_EQ(c.TotalWidth, 210);
    EXPECT_EQ(o.plan->DayToPixel(o.plan->days.First), 210 + o.plan->days.Margin);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(130, 10));
    QTest::mouseMove(w, QPoint(3, 10));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(3, 10));
    EXPECT_EQ(c.getId(0)->Width, 15) << "the least width";
    EXPECT_EQ(c.TotalWidth, 95);
    // The first column's left border starts no sizing.
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(1, 30));
    EXPECT_NE(o.plan->DragState(), dsColumnSize);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(40, 30));

    // A header dragged more than 8 pixels moves its column.
    c.getId(0)->setWidth(100);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(140, 30));
    QTest::mouseMove(w, QPoint(120, 30));
    QTest::mouseMove(w, QPoint(40, 30));
    EXPECT_EQ(o.plan->DragState(), dsColumnMove);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(40, 30));
    EXPECT_EQ(c.getItem(0)->ID(), 1);
    EXPECT_EQ(c.getId(0)->Left, 80);
}

TEST(PlanInput, ClickingTheSelectedCellOpensItsEditorAndEnterHandsTheValueBack) {
    Fixture o;
    o.plan->Columns()->getId(1)->Editor = etText;
    std::vector<std::u16string> exits;
    bool accept = true;
    o.plan->OnCellSetData = [](TObject*, TCell& cell) {
        if (cell.Column->ID() == 1)
            cell.Value.Text = u"row " + std::u16string(1, char16_t(u'0' + cell.Row->Index));
    };
    o.plan->OnEditorExit = [&](TObject*, TRow*, TColumn*, TEditorValue& value) {
        exits.push_back(value.Text);
        return accept;
    };
    QWidget* w = o.widget();
    const QPoint cell(140, o.plan->RowToPixel(2) + 5);
    QTest::mouseClick(w, Qt::LeftButton, {}, cell);
    EXPECT_EQ(o.plan->SelectedRow->Index, 2);
    EXPECT_EQ(o.plan->Editor(), nullptr) << "another cell is only selected";
    QTest::mouseClick(w, Qt::LeftButton, {}, cell);
    ASSERT_NE(o.plan->Editor(), nullptr);
    auto* edit = dynamic_cast<TEdit*>(o.plan->Editor());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->Text(), u"row 2");
    EXPECT_EQ(edit->Left(), 100);
    // Unchanged text: no event; a refused value keeps the editor open.
    edit->SetText(u"new");
    accept = false;
    x_keys::click(edit->Widget(), Qt::Key_Return);
    EXPECT_EQ(exits, (std::vector<std::u16string>{u"new"}));
    EXPECT_NE(o.plan->Editor(), nullptr);
    accept = true;
    x_keys::click(edit->Widget(), Qt::Key_Return);
    EXPECT_EQ(o.plan->Editor(), nullptr);
    EXPECT_EQ(exits.size(), 2u);
    // Esc closes without handing anything back.
    QTest::mouseClick(w, Qt::LeftButton, {}, cell);
    ASSERT_NE(o.plan->Editor(), nullptr);
    edit->SetText(u"dropped");
    x_keys::click(edit->Widget(), Qt::Key_Escape);
    EXPECT_EQ(o.plan->Editor(), nullptr);
    EXPECT_EQ(exits.size(), 2u);
    // A check cell toggles through the event without an editor window.
    o.plan->Columns()->getId(1)->Editor = etBool;
    bool checked = false;
    o.plan->OnEditorExit = [&](TObject*, TRow*, TColumn*, TEditorValue& value) {
        checked = value.Checked;
        return true;
    };
    QTest::mouseClick(w, Qt::LeftButton, {}, cell);
    EXPECT_TRUE(checked);
    EXPECT_EQ(o.plan->Editor(), nullptr);
}

TEST(PlanInput, ADateChosenInTheCalendarClosesTheEditorAndIsHandedBack) {
    Fixture o;
    o.plan->Columns()->getId(1)->Editor = etDateTime;
    // The cell holds a fixed date, so that the day clicked below (in the
    // calendar's third week) is never the date the editor opened on, as
    // today's date could be: an unchanged date hands nothing back.
    o.plan->OnCellSetData = [](TObject*, TCell& cell) {
        if (cell.Column->ID() == 1) cell.Value.Text = u"2026-03-04";
    };
    std::vector<TDateTime> dates;
    o.plan->OnEditorExit = [&](TObject*, TRow*, TColumn*, TEditorValue& value) {
        dates.push_back(value.Date);
        return true;
    };
    QWidget* w = o.widget();
    const QPoint cell(140, o.plan->RowToPixel(2) + 5);
    QTest::mouseClick(w, Qt::LeftButton, {}, cell);
    QTest::mouseClick(w, Qt::LeftButton, {}, cell);
    auto* picker = dynamic_cast<TDateTimePicker*>(o.plan->Editor());
    ASSERT_NE(picker, nullptr);
    // The calendar dropped down and a day clicked in it, as a user does.
    x_keys::click(picker->DateEdit(), Qt::Key_F4);
    QCalendarWidget* calendar = picker->DateEdit()->calendarWidget();
    auto* days = calendar->findChild<QTableView*>();
    ASSERT_NE(days, nullptr);
    const QModelIndex day = days->model()->index(3, 3);
    const QRect r = days->visualRect(day);
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, r.center());
    QApplication::processEvents();
    EXPECT_EQ(o.plan->Editor(), nullptr) << "closing the calendar ends the edit";
    ASSERT_EQ(dates.size(), 1u);
    const QDate chosen = picker->DateEdit()->date();
    EXPECT_EQ(chosen.month(), 3);
    EXPECT_NE(chosen, QDate(2026, 3, 4));
    TDateTime expected = 0;
    encode_date(chosen.year(), chosen.month(), chosen.day(), expected);
    EXPECT_EQ(dates[0], expected);
}

TEST(PlanInput, TheWheelMovesTheSelectionAndWithCtrlTheAxis) {
    Fixture o;
    QWidget* w = o.widget();
    o.plan->SelectRow(2);
    wheel(w, -120);
    EXPECT_EQ(o.plan->SelectedRow->Index, 3);
    wheel(w, -240);
    EXPECT_EQ(o.plan->SelectedRow->Index, 5);
    wheel(w, 120);
    EXPECT_EQ(o.plan->SelectedRow->Index, 4);
    const int first = o.plan->days.First;
    wheel(w, -240, Qt::ControlModifier);
    EXPECT_EQ(o.plan->days.First, first + 2);
    o.plan->days.setViewType(vtWeek, false);
    wheel(w, -120, Qt::ControlModifier);
    EXPECT_EQ(o.plan->days.First, first + 2 + 7) << "one scale unit a notch";
    EXPECT_EQ(o.plan->SelectedRow->Index, 4);
    // Keys move the selected row.
    o.plan->SetFocus();
    x_keys::click(w, Qt::Key_Down);
    EXPECT_EQ(o.plan->SelectedRow->Index, 5);
    x_keys::click(w, Qt::Key_Home);
    EXPECT_EQ(o.plan->SelectedRow->Index, 0);
    x_keys::click(w, Qt::Key_End);
    EXPECT_EQ(o.plan->SelectedRow->Index, 7);
}

TEST(PlanInput, AReadOnlyPlanSelectsButStartsNothing) {
    Fixture o;
    RecordingMenu work;
    o.plan->setPopup(TPlan::peWork, &work);
    o.plan->ReadOnly = true;
    QWidget* w = o.widget();
    QTest::mousePress(w, Qt::LeftButton, {}, o.at(12, 1));
    EXPECT_EQ(o.plan->SelectedWork, o.work(1));
    EXPECT_EQ(o.plan->DragState(), dsIdle);
    QTest::mouseRelease(w, Qt::LeftButton, {}, o.at(12, 1));
    QTest::mouseClick(w, Qt::RightButton, {}, o.at(12, 1));
    EXPECT_TRUE(work.shown.empty());
    o.plan->ReadOnly = false;
    QTest::mouseClick(w, Qt::RightButton, {}, o.at(12, 1));
    EXPECT_EQ(work.shown.size(), 1u);
    o.plan->setPopup(TPlan::peWork, nullptr);
}

TEST(PlanInput, APlanMenuOpensOnlyForARowWithANormalWork) {
    Fixture o;
    RecordingMenu menu;
    o.plan->setPopup(TPlan::pePlan, &menu);
    QWidget* w = o.widget();
    QTest::mouseClick(w, Qt::RightButton, {}, o.at(25, 2));
    EXPECT_TRUE(menu.shown.empty());
    EXPECT_EQ(o.plan->SelectedDay, -1);
    const QPoint day40 = o.at(25, 1, 5);
    EXPECT_EQ(o.plan->PixelToDay(day40.x()), 25);
    QTest::mouseClick(w, Qt::RightButton, {}, day40);
    EXPECT_EQ(menu.shown.size(), 1u);
    EXPECT_EQ(o.plan->SelectedDay, 25);
    o.plan->setPopup(TPlan::pePlan, nullptr);
}

// The plan on a form beside an edit, as an owner has it: the hint of a
// cell whose text does not fit hides when the user goes to another program
// and when the mouse leaves the plan; Tab, the arrows and the characters
// stay with the plan (Tab does not move the focus to the edit).
TEST(PlanInput, TheCellHintHidesOnLosingTheFocusOrTheMouseAndThePlanKeepsTab) {
    TForm form(nullptr);
    form.SetBounds(50, 50, 700, 420);
    Fixture o;
    o.plan->SetParent(&form);
    o.plan->SetBounds(0, 0, 600, 400);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(620, 10, 60, 24);
    o.plan->OnCellSetData = [](TObject*, TCell& cell) {
        if (cell.Column->ID() == 1) cell.Value.Text = u"a text far wider than its column";
    };
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    QApplication::setActiveWindow(form.Widget());
    o.plan->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(o.plan->Focused());
    QWidget* window = form.Widget();
    QWidget* w = o.widget();
    THint* hint = o.plan->HintWindow();
    const auto hover = [&](int row) {
        QTest::mouseMove(window, w->mapTo(window, QPoint(140, o.plan->RowToPixel(row) + 5)));
        QApplication::processEvents();
    };

    hover(2);
    ASSERT_TRUE(hint->Active()) << "no hint for a text wider than its cell";
    // The user goes to another program's window: no window of ours is
    // active, and the hint goes with it.
    QApplication::setActiveWindow(nullptr);
    QApplication::processEvents();
    EXPECT_FALSE(hint->Active());
    QApplication::setActiveWindow(window);
    QApplication::processEvents();
    ASSERT_TRUE(o.plan->Focused());

    // The mouse leaves the plan for the edit beside it.
    hover(3);
    ASSERT_TRUE(hint->Active());
    QTest::mouseMove(window, QPoint(650, 20));
    QApplication::processEvents();
    EXPECT_FALSE(hint->Active());

    // The dialog code: arrows, Tab and characters are the plan's.
    EXPECT_EQ(o.plan->Perform(WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS);
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(140, o.plan->RowToPixel(1) + 5));
    ASSERT_EQ(o.plan->SelectedRow->Index, 1);
    x_keys::click(w, Qt::Key_Tab);
    EXPECT_TRUE(o.plan->Focused()) << "Tab left the plan";
    x_keys::click(w, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(o.plan->Focused()) << "Shift+Tab left the plan";
    x_keys::click(w, Qt::Key_Down);
    EXPECT_EQ(o.plan->SelectedRow->Index, 2);
    EXPECT_TRUE(o.plan->Focused());
    o.plan->SetParent(nullptr);
}

} // namespace qv_plan_input_test
