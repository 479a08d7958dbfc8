#pragma once
// Accessibility: the accessibility objects of the controls (plain C++: a
// control with simple children numbered from 1, each with a name, role,
// state and value, as the screen readers' interface asks them) adapted to
// Qt's QAccessibleInterface. A widget given an object answers through it to
// QAccessible::queryAccessibleInterface (a factory installed once); its
// children are interfaces of their own. Focus and selection events of a
// child go out through QAccessible::updateAccessibility.
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/vcl/core/forms.h"

// Roles (the numbers screen readers know).
constexpr int ROLE_SYSTEM_CLIENT = 10;
constexpr int ROLE_SYSTEM_WINDOW = 9;
constexpr int ROLE_SYSTEM_DIALOG = 18;
constexpr int ROLE_SYSTEM_TABLE = 24;
constexpr int ROLE_SYSTEM_ROW = 28;
constexpr int ROLE_SYSTEM_CELL = 29;
constexpr int ROLE_SYSTEM_LIST = 33;
constexpr int ROLE_SYSTEM_LISTITEM = 34;
constexpr int ROLE_SYSTEM_PUSHBUTTON = 43;
constexpr int ROLE_SYSTEM_TEXT = 42;

// States (bits).
constexpr uint32_t STATE_SYSTEM_UNAVAILABLE = 0x1;
constexpr uint32_t STATE_SYSTEM_SELECTED = 0x2;
constexpr uint32_t STATE_SYSTEM_FOCUSED = 0x4;
constexpr uint32_t STATE_SYSTEM_READONLY = 0x40;
constexpr uint32_t STATE_SYSTEM_INVISIBLE = 0x8000;
constexpr uint32_t STATE_SYSTEM_FOCUSABLE = 0x100000;
constexpr uint32_t STATE_SYSTEM_SELECTABLE = 0x200000;

constexpr int CHILDID_SELF = 0;

class TAccessibleObject {
public:
    virtual ~TAccessibleObject() = default;
    // The simple children, numbered 1 to ChildCount().
    virtual int ChildCount() const = 0;
    // Of the object itself (CHILDID_SELF) or of a child.
    virtual std::u16string Name(int child) const = 0;
    virtual int Role(int child) const = 0;
    virtual uint32_t State(int child) const = 0;
    virtual std::u16string Value(int child) const {
        (void)child;
        return {};
    }
    // The rectangle on the screen; empty when unknown.
    virtual TRect Location(int child) const {
        (void)child;
        return {};
    }
};

// Gives a widget its accessibility object (null takes it away); the object
// must live while the widget has it.
void SetAccessibleObject(QWidget* widget, TAccessibleObject* object);
TAccessibleObject* AccessibleObject(const QWidget* widget);

// The window events of accessibility (NotifyWinEvent's) and the object they
// concern.
constexpr uint32_t EVENT_OBJECT_FOCUS = 0x8005;
constexpr uint32_t EVENT_OBJECT_SELECTION = 0x8006;
constexpr long OBJID_CLIENT = -4;

// Tells that a child (its child id; CHILDID_SELF for the widget) got the
// focus or the selection: the event hook hears of every such event, and the
// readers through Qt (while one is active) of those about a child the
// widget's accessible interface has.
void NotifyAccessibleFocus(QWidget* widget, int child);
void NotifyAccessibleSelection(QWidget* widget, int child);

// A listener of those events (as a window-event hook listens to
// NotifyWinEvent): the event, the widget, OBJID_CLIENT and the child id.
using TAccessibleEventHook =
    std::function<void(uint32_t event, QWidget* widget, long objectId, int child)>;
// Installs the hook (an empty one removes it) and returns the previous one.
TAccessibleEventHook SetAccessibleEventHook(TAccessibleEventHook hook);
