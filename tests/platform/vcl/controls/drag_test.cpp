// Dragging one control onto another, by real mouse presses, moves, releases
// and keys: the events in their order, the points in the target's
// coordinates, the cursor shown, and what the press does not do.
#include "platform/vcl/controls/drag.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QTest>
#include <string>
#include <vector>

#include "platform/vcl/controls/control.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"

namespace {

// A form with an edit to drag from and two panels: "accepts" takes the
// edit, "refuses" answers no. Every drag event is written to the log.
struct DragForm {
    // The form is passed to each control as its owner, so nothing here deletes them. It is
    // declared before the log, which is therefore destroyed first; the destructor's body runs
    // before either goes, so an event it raises can still be logged.
    TForm form{nullptr};
    TEdit* source = new TEdit(&form);
    TPanel* accepts = new TPanel(&form);
    TPanel* refuses = new TPanel(&form);
    std::vector<std::string> log;

    DragForm() {
        form.SetBounds(100, 100, 400, 200);
        for (TControl* c : std::vector<TControl*>{source, accepts, refuses})
            c->SetParent(&form);
        // name() writes these names to the log, so the expected strings in the tests depend on
        // them.
        source->Name = u"source";
        accepts->Name = u"accepts";
        refuses->Name = u"refuses";
        source->SetBounds(10, 10, 100, 24);
        accepts->SetBounds(150, 10, 100, 100);
        refuses->SetBounds(270, 10, 100, 100);
        source->DragMode = dmAutomatic;
        // The drag object reference is left as it came, so later events hand over the edit itself
        // and the log says "from source".
        source->OnStartDrag = [this](TObject* sender, TDragObject*&) {
            log.push_back("start " + name(sender));
        };
        source->OnEndDrag = [this](TObject* sender, TObject* target, int x, int y) {
            log.push_back("end " + name(sender) + " on " + name(target) + " " + point(x, y));
        };
        // Logged only to show whether a press reached the edit as an ordinary mouse press.
        source->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) {
            log.push_back("mouse down");
        };
        for (TPanel* panel : {accepts, refuses}) {
            panel->OnDragOver = [this](TObject* sender, TObject* src, int x, int y,
                                       TDragState state, bool& accept) {
                // Indexed by the TDragState value, so the words must keep the enum's order: 0 is
                // enter, 1 leave, 2 move.
                const char* states[] = {"enter", "leave", "move"};
                log.push_back("over " + name(sender) + " " + states[state] + " " + point(x, y) +
                              " from " + name(src));
                // Only the refusing panel writes an answer. For the other one accept keeps the
                // value it came in with, which counts as a yes.
                if (sender == refuses) accept = false;
            };
            panel->OnDragDrop = [this](TObject* sender, TObject* src, int x, int y) {
                log.push_back("drop " + name(src) + " on " + name(sender) + " " + point(x, y));
            };
        }
        form.Show();
        // The ASSERT macros return from the function and so cannot be used in a constructor; a
        // failure here is recorded and the test still runs on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    }
    // Reads source, so a test that deletes the edit must put a live control in its place before
    // the fixture goes.
    ~DragForm() {
        // A failed test leaves no drag behind for the next one.
        if (source->Dragging()) source->EndDrag(false);
    }

    // Casting a null pointer gives null, so the cast may come before the null check. Null becomes
    // "nothing" and an object that is no TComponent becomes "object". Each UTF-16 unit of the name
    // is narrowed to a char, which suits ASCII names only.
    static std::string name(TObject* object) {
        auto* c = dynamic_cast<TComponent*>(object);
        if (!object) return "nothing";
        return c ? std::string(c->Name.begin(), c->Name.end()) : "object";
    }
    static std::string point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
    // The mouse comes to a point of the edit and presses the left button.
    void pressOnSource() {
        // The point lies inside the 100 by 24 edit. In automatic mode the press alone starts the
        // drag, before the mouse moves on.
        QTest::mouseMove(source->Widget(), QPoint(20, 12));
        QTest::mousePress(source->Widget(), Qt::LeftButton, {}, QPoint(20, 12));
    }
    static void moveOn(TControl* control, QPoint p) { QTest::mouseMove(control->Widget(), p); }
    // The override cursor belongs to the whole application, so one left behind by a drag would
    // show here after the drag has ended.
    static Qt::CursorShape cursor() {
        const QCursor* c = QApplication::overrideCursor();
        return c ? c->shape() : Qt::BitmapCursor; // BitmapCursor: none set
    }
};

} // namespace

TEST(Drag, ADropOnAControlThatAcceptsRaisesTheEventsInTheirOrder) {
    DragForm f;
    f.source->SetText(u"abcdefgh");
    // The caret is put behind the eighth letter, far from the press at x 20, so a press handled by
    // the edit would be seen to move it.
    f.source->SetSelStart(8);
    f.pressOnSource();
    // The press started the drag and is not the edit's (no OnMouseDown, the
    // caret not moved to it).
    EXPECT_TRUE(f.source->Dragging());
    EXPECT_EQ(f.source->SelStart(), 8);
    EXPECT_EQ(f.cursor(), Qt::ForbiddenCursor); // over the edit, which takes nothing
    DragForm::moveOn(f.accepts, QPoint(10, 20));
    EXPECT_EQ(f.cursor(), Qt::DragMoveCursor);
    DragForm::moveOn(f.accepts, QPoint(30, 40));
    // Released one pixel away from the last move, so the release has to report a new point of its
    // own.
    QTest::mouseRelease(f.accepts->Widget(), Qt::LeftButton, {}, QPoint(31, 41));
    // The release at 31,41 first counts as a move to that point. Then the target gets its leave,
    // after that the drop, and the source hears of the end last.
    const std::vector<std::string> expected = {
        "start source",
        "over accepts enter 10,20 from source",
        "over accepts move 30,40 from source",
        "over accepts move 31,41 from source",
        "over accepts leave 31,41 from source",
        "drop source on accepts 31,41",
        "end source on accepts 31,41",
    };
    EXPECT_EQ(f.log, expected);
    EXPECT_FALSE(f.source->Dragging());
    EXPECT_EQ(f.cursor(), Qt::BitmapCursor); // the drag's cursor is gone
}

TEST(Drag, ARefusingControlGetsNoDropAndTheSourceEndsWithoutATarget) {
    DragForm f;
    // Set before the press. It replaces the cursor over a target that accepts; a refusing one
    // still shows the forbidden cursor.
    f.source->DragCursor = crHandPoint;
    f.pressOnSource();
    DragForm::moveOn(f.accepts, QPoint(5, 5));
    EXPECT_EQ(f.cursor(), Qt::PointingHandCursor); // the source's DragCursor
    DragForm::moveOn(f.refuses, QPoint(6, 7));
    EXPECT_EQ(f.cursor(), Qt::ForbiddenCursor);
    QTest::mouseRelease(f.refuses->Widget(), Qt::LeftButton, {}, QPoint(6, 7));
    // The leave is given in the coordinates of the panel being left. The panels start at 150 and
    // 270, so x 6 on the second is 270 + 6 - 150 = 126 on the first; both tops are 10, so y stays
    // 7.
    const std::vector<std::string> expected = {
        "start source",
        "over accepts enter 5,5 from source",
        "over accepts leave 126,7 from source", // the point where the mouse went
        "over refuses enter 6,7 from source",
        "over refuses leave 6,7 from source",
        "end source on nothing 0,0",
    };
    EXPECT_EQ(f.log, expected);
    EXPECT_EQ(f.cursor(), Qt::BitmapCursor);
}

// Cancelling raises a leave at the last point, 10,10, and then an end with no target at 0,0. The
// move and the release that follow must add nothing to the log.
TEST(Drag, EscCancelsTheDragAndTheReleaseAfterItIsNoDrop) {
    DragForm f;
    f.pressOnSource();
    DragForm::moveOn(f.accepts, QPoint(10, 10));
    x_keys::click(f.form.Widget(), Qt::Key_Escape);
    EXPECT_FALSE(f.source->Dragging());
    EXPECT_EQ(f.cursor(), Qt::BitmapCursor);
    DragForm::moveOn(f.accepts, QPoint(12, 12));
    QTest::mouseRelease(f.accepts->Widget(), Qt::LeftButton, {}, QPoint(12, 12));
    const std::vector<std::string> expected = {
        "start source",
        "over accepts enter 10,10 from source",
        "over accepts leave 10,10 from source",
        "end source on nothing 0,0",
    };
    EXPECT_EQ(f.log, expected);
    // The form is still there: Esc was the drag's only.
    EXPECT_TRUE(f.form.Visible());
}

// In manual mode nothing starts a drag unless code asks for it, so the edit gets its OnMouseDown
// and the focus, and the panel under the later move and release logs nothing.
TEST(Drag, WithoutADragModeThePressIsTheControlsOwn) {
    DragForm f;
    f.source->DragMode = dmManual;
    f.pressOnSource();
    DragForm::moveOn(f.accepts, QPoint(10, 10));
    QTest::mouseRelease(f.accepts->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(f.log, std::vector<std::string>{"mouse down"});
    EXPECT_TRUE(f.source->Focused());
}

// Here the accepting panel is the source. BeginDrag(false) leaves the drag waiting until the mouse
// has gone far enough from the press.
TEST(Drag, AWaitingDragStartsPastTheThresholdAndAShortPressStaysAClick) {
    DragForm f;
    f.source->DragMode = dmManual;
    int clicks = 0;
    f.accepts->OnClick = [&](TObject*) { ++clicks; };
    f.accepts->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) {
        f.accepts->BeginDrag(false);
    };
    f.accepts->OnEndDrag = [&](TObject*, TObject* target, int x, int y) {
        f.log.push_back("panel ended on " + DragForm::name(target) + " " + DragForm::point(x, y));
    };
    // The moves begin over the source panel itself; without its handler they leave no lines in the
    // log.
    f.accepts->OnDragOver = nullptr;
    f.refuses->OnDragOver = [&](TObject* sender, TObject*, int x, int y, TDragState state,
                                bool& accept) {
        f.log.push_back("over " + DragForm::name(sender) + " " + std::to_string(state) + " " +
                        DragForm::point(x, y));
        accept = true;
    };
    // A move of 4 pixels, then the release: a click, no drag.
    QTest::mouseMove(f.accepts->Widget(), QPoint(50, 50));
    QTest::mousePress(f.accepts->Widget(), Qt::LeftButton, {}, QPoint(50, 50));
    // A drag that is still waiting already counts as dragging.
    EXPECT_TRUE(f.accepts->Dragging());
    DragForm::moveOn(f.accepts, QPoint(54, 50));
    QTest::mouseRelease(f.accepts->Widget(), Qt::LeftButton, {}, QPoint(54, 50));
    EXPECT_EQ(clicks, 1);
    // The waiting drag is ended even though it never started, so the source hears of an end
    // without a target, besides getting its click.
    EXPECT_EQ(f.log, std::vector<std::string>{"panel ended on nothing 0,0"});
    // Five pixels: the drag starts; dropped on the other panel.
    f.log.clear();
    QTest::mouseMove(f.accepts->Widget(), QPoint(50, 50));
    QTest::mousePress(f.accepts->Widget(), Qt::LeftButton, {}, QPoint(50, 50));
    // The distance is 55 - 50 = 5 pixels, straight down; the 4 pixels before were too few.
    DragForm::moveOn(f.accepts, QPoint(50, 55));
    DragForm::moveOn(f.refuses, QPoint(8, 9));
    QTest::mouseRelease(f.refuses->Widget(), Qt::LeftButton, {}, QPoint(8, 9));
    // There is no move (2) between enter and leave, because the release comes at the very point of
    // the last move. The drop line comes from the fixture's handler, which is still in place.
    const std::vector<std::string> expected = {
        "over refuses 0 8,9",
        "over refuses 1 8,9",
        "drop accepts on refuses 8,9",
        "panel ended on refuses 8,9",
    };
    EXPECT_EQ(f.log, expected);
    // The release that ended a started drag is no click, so the count stays at 1.
    EXPECT_EQ(clicks, 1);
}

TEST(Drag, EndDragFromCodeDropsOrCancelsAndAHandlersDragObjectIsTheSource) {
    for (const bool drop : {true, false}) {
        SCOPED_TRACE(drop);
        DragForm f;
        // The item lives on this scope's stack, so the drag must be over before the scope ends;
        // EndDrag below sees to that.
        struct Item : TDragObject {
        } item;
        f.source->OnStartDrag = [&](TObject*, TDragObject*& object) { object = &item; };
        TObject* seen = nullptr;
        // Replaces the fixture's logging handler, so a drop writes no line and the log ends with
        // leave and end in both rounds.
        f.accepts->OnDragDrop = [&](TObject*, TObject* src, int, int) { seen = src; };
        f.pressOnSource();
        DragForm::moveOn(f.accepts, QPoint(10, 10));
        f.source->EndDrag(drop);
        EXPECT_FALSE(f.source->Dragging());
        EXPECT_EQ(seen, drop ? &item : nullptr);
        EXPECT_EQ(f.log.back(), drop ? "end source on accepts 10,10" : "end source on nothing 0,0");
        // The item is no TComponent, so name() writes it as "object": the handlers get the drag
        // object in place of the edit.
        EXPECT_EQ(f.log[f.log.size() - 2], "over accepts leave 10,10 from object");
        // The release that follows is no drop.
        QTest::mouseRelease(f.accepts->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(f.log.back(), drop ? "end source on accepts 10,10" : "end source on nothing 0,0");
    }
}

TEST(Drag, ADisabledControlIsNoTargetItsParentIs) {
    DragForm f;
    auto* inner = new TPanel(&f.form);
    inner->SetParent(f.accepts);
    inner->SetBounds(20, 20, 40, 40);
    // Would log "inner" if the disabled panel were asked at all.
    inner->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool&) {
        f.log.push_back("inner");
    };
    inner->SetEnabled(false);
    f.pressOnSource();
    DragForm::moveOn(inner, QPoint(5, 5));
    QTest::mouseRelease(inner->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    // The inner panel sits at 20,20 in its parent, so its point 5,5 reaches the parent as 25,25.
    // Entry 0 of the log is the start.
    EXPECT_EQ(f.log.at(1), "over accepts enter 25,25 from source");
    EXPECT_EQ(f.log.back(), "end source on accepts 25,25");
}

TEST(Drag, ASourceThatEndsDuringTheDragEndsItQuietly) {
    DragForm f;
    // The edit is deleted in the middle of its own drag, while the target is being asked. The
    // handler touches only the fixture and accept after that.
    f.accepts->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, bool& accept) {
        delete f.source;
        accept = true;
    };
    f.pressOnSource();
    DragForm::moveOn(f.accepts, QPoint(10, 10));
    EXPECT_EQ(f.cursor(), Qt::BitmapCursor);
    f.source = new TEdit(&f.form); // for the fixture's end
    DragForm::moveOn(f.refuses, QPoint(10, 10));
    QTest::mouseRelease(f.refuses->Widget(), Qt::LeftButton, {}, QPoint(10, 10));
    // The second panel still has its logging handler, so a drag that lived on would add lines
    // here. The deleted source gets no end event either.
    EXPECT_EQ(f.log, std::vector<std::string>{"start source"});
}
