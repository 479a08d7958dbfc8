#pragma once
// Keys sent as an X server delivers them: each press and release carries the
// text the server attaches to the key (Delete 127, Backspace 8, Enter 13,
// Tab 9, Esc 27, Ctrl+A 1, Ctrl+Backspace 8), where QTest's keys carry no
// text for Delete and the plain letter with Ctrl. The key goes through the
// shortcut override first, as QTest's keys do. For the GUI tests (needs a
// QApplication).
#include <QTest>
#include <QWidget>

#include "platform/vcl/messages/keys.h"

namespace x_keys {

// Presses and releases a key on a widget (or, given none, where QTest
// sends it: the popup, the focused widget, the active window).
inline void click(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::sendKeyEvent(QTest::Click, target, key, XServerKeyText(key, modifiers), modifiers);
}

// The same to a window (the key goes to its focused widget).
inline void click(QWindow* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::sendKeyEvent(QTest::Click, target, key, XServerKeyText(key, modifiers), modifiers);
}

// A key pressed, or released, alone: for keys held while others are sent
// (the press and the release carry the same text, as from the server).
inline void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::sendKeyEvent(QTest::Press, target, key, XServerKeyText(key, modifiers), modifiers);
}
inline void press(QWindow* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::sendKeyEvent(QTest::Press, target, key, XServerKeyText(key, modifiers), modifiers);
}
inline void release(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::sendKeyEvent(QTest::Release, target, key, XServerKeyText(key, modifiers), modifiers);
}
inline void release(QWindow* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::sendKeyEvent(QTest::Release, target, key, XServerKeyText(key, modifiers), modifiers);
}

} // namespace x_keys
