#pragma once
// The editing keys a person uses in a text box, each sent with the text the
// X server gives it, and what a desktop edit does with them: from "one two"
// with the caret at its end, Home, End, Ctrl+Left, Shift+Right, Delete (the
// selection, then the character after the caret), Backspace, Shift+Left,
// Ctrl+Right, Ctrl+A, Right and Ctrl+Backspace (the word before; a filter
// empties itself, the same here). For the GUI tests (needs a QApplication).
#include <QApplication>
#include <QKeySequence>

#include <string>

#include "platform/vcl/controls/line_editor.h"
#include "tests/common/x_keys.h"

namespace edit_keys {

struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;     // the text after the key
    int caret;            // the caret after it
    const char* selected; // the selected text after it
};

inline constexpr Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier,
                                       shift = Qt::ShiftModifier;

inline constexpr Step steps[] = {
    {Qt::Key_Home, none, "one two", 0, ""},   {Qt::Key_End, none, "one two", 7, ""},
    {Qt::Key_Left, ctrl, "one two", 4, ""},   {Qt::Key_Right, shift, "one two", 5, "t"},
    {Qt::Key_Delete, none, "one wo", 4, ""},  {Qt::Key_Delete, none, "one o", 4, ""},
    {Qt::Key_Backspace, none, "oneo", 3, ""}, {Qt::Key_Left, shift, "oneo", 2, "e"},
    {Qt::Key_Right, ctrl, "oneo", 4, ""},     {Qt::Key_A, ctrl, "oneo", 4, "oneo"},
    {Qt::Key_Right, none, "oneo", 4, ""},     {Qt::Key_Backspace, ctrl, "", 0, ""},
};

// The editor that has the keyboard (a line editor, or the one a combo box
// types through).
inline LineEditor* focused_editor() {
    QWidget* focused = QApplication::focusWidget();
    if (auto* editor = dynamic_cast<LineEditor*>(focused)) return editor;
    if (!focused) return nullptr;
    // The line editor has no meta-object of its own: found by its C++ type.
    for (QWidget* child : focused->findChildren<QWidget*>())
        if (auto* editor = dynamic_cast<LineEditor*>(child)) return editor;
    return nullptr;
}

// Puts "one two" into the editor that has the keyboard, caret at the end,
// and sends the steps' keys to it. Empty when every key did what a desktop
// edit does; else what went wrong first.
inline std::string run() {
    LineEditor* editor = focused_editor();
    if (!editor) return "no text box has the keyboard";
    editor->setText(QStringLiteral("one two"));
    editor->setCursorPosition(7);
    for (const Step& step : steps) {
        x_keys::click(QApplication::focusWidget(), step.key, step.modifiers);
        QApplication::processEvents();
        const std::string name = QKeySequence(step.key | step.modifiers).toString().toStdString();
        if (focused_editor() != editor) return name + ": the text box lost the keyboard";
        if (editor->text() != QLatin1String(step.text) || editor->cursorPosition() != step.caret ||
            editor->selectedText() != QLatin1String(step.selected))
            return name + ": \"" + editor->text().toStdString() + "\" caret " +
                   std::to_string(editor->cursorPosition()) + " selected \"" +
                   editor->selectedText().toStdString() + "\", a desktop edit gives \"" +
                   step.text + "\" caret " + std::to_string(step.caret) + " selected \"" +
                   step.selected + "\"";
    }
    return {};
}

} // namespace edit_keys
