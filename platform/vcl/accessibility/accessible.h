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

// Tells the readers that a child got the focus or the selection.
void NotifyAccessibleFocus(QWidget* widget, int child);
void NotifyAccessibleSelection(QWidget* widget, int child);
