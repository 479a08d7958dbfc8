/*
 * Attaches an accessible object with fixed answers to a control and checks what reaches the
 * outside by two ways: the event hook, which hears notifications with their child ids, and Qt's
 * accessibility interface, which asks the object for names, roles, states and values. Each test
 * detaches the object before it goes out of scope.
 */
#include "platform/vcl/accessibility/accessible.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <utility>
#include <vector>

#include "platform/vcl/controls/control.h"
#include "tests/common/gui_test_env.h"

namespace {

// A grid of one row and two cells, the second selected.
class GridObject : public TAccessibleObject {
public:
    // Children are numbered from 1, as CHILDID_SELF stands for the grid itself: 1 is cell A1 and 2
    // is cell B1.
    int ChildCount() const override { return 2; }
    std::u16string Name(int child) const override {
        return child == CHILDID_SELF ? u"Report grid" : child == 1 ? u"A1" : u"B1";
    }
    int Role(int child) const override {
        return child == CHILDID_SELF ? ROLE_SYSTEM_TABLE : ROLE_SYSTEM_CELL;
    }
    uint32_t State(int child) const override {
        if (child == CHILDID_SELF) return STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED;
        // Only child 2 is selected, so a mix-up between the cells or with the grid shows in the
        // state.
        return STATE_SYSTEM_SELECTABLE | (child == 2 ? STATE_SYSTEM_SELECTED : 0);
    }
    std::u16string Value(int child) const override { return child == 1 ? u"12.5" : u""; }
};

} // namespace

TEST(Accessibility, TheEventHookHearsFocusAndSelectionWithTheirChildIds) {
    TCustomControl grid(nullptr);
    struct Heard {
        uint32_t event;
        QWidget* widget;
        long object;
        int child;
        // Lets EXPECT_EQ compare the whole list of events, and so their number and order too.
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> heard;
    // The previous hook is put back below, because this one writes to a local vector and must not
    // be called after the test.
    const TAccessibleEventHook previous =
        SetAccessibleEventHook([&](uint32_t event, QWidget* widget, long object, int child) {
            heard.push_back({event, widget, object, child});
        });
    // Also for a widget without an object of its own (Qt's readers hear of
    // it only for the children its interface has).
    NotifyAccessibleFocus(grid.Widget(), 3003);
    GridObject object;
    SetAccessibleObject(grid.Widget(), &object);
    NotifyAccessibleSelection(grid.Widget(), 2);
    // Without a widget there is nothing to report, so the hook must not hear this one.
    NotifyAccessibleFocus(nullptr, 1);
    SetAccessibleEventHook(previous);
    // Sent after the previous hook is back, so it must not reach the list either: of four
    // notifications two are heard.
    NotifyAccessibleFocus(grid.Widget(), 1);
    EXPECT_EQ(heard,
              (std::vector<Heard>{{EVENT_OBJECT_FOCUS, grid.Widget(), OBJID_CLIENT, 3003},
                                  {EVENT_OBJECT_SELECTION, grid.Widget(), OBJID_CLIENT, 2}}));
    // The object is declared after the grid and so is destroyed before it; detaching keeps the
    // widget from being left with a pointer to it.
    SetAccessibleObject(grid.Widget(), nullptr);
}

TEST(Accessibility, AControlAnswersNameRoleAndStateThroughItsObject) {
    TCustomControl grid(nullptr);
    GridObject object;
    SetAccessibleObject(grid.Widget(), &object);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(grid.Widget());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(QAccessible::Name), "Report grid");
    EXPECT_EQ(a->role(), QAccessible::Table);
    EXPECT_TRUE(a->state().focusable);
    EXPECT_TRUE(a->state().focused);
    EXPECT_FALSE(a->state().selected);
    ASSERT_EQ(a->childCount(), 2);
    // Qt counts children from 0 and the object from 1, so child(1) here is child id 2, the
    // selected cell B1. For the same reason child(2) is already past the end.
    QAccessibleInterface* b1 = a->child(1);
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->text(QAccessible::Name), "B1");
    EXPECT_EQ(b1->role(), QAccessible::Cell);
    EXPECT_TRUE(b1->state().selected);
    EXPECT_EQ(b1->parent(), a);
    EXPECT_EQ(a->indexOfChild(b1), 1);
    EXPECT_EQ(a->child(0)->text(QAccessible::Value), "12.5");
    EXPECT_EQ(a->child(2), nullptr);
    EXPECT_EQ(AccessibleObject(grid.Widget()), &object);

    // Without its object the widget answers as any widget again.
    SetAccessibleObject(grid.Widget(), nullptr);
    // Asked for anew, since the interface obtained above belongs to the time when the object was
    // attached.
    QAccessibleInterface* plain = QAccessible::queryAccessibleInterface(grid.Widget());
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(plain->text(QAccessible::Name), "Report grid");
}
