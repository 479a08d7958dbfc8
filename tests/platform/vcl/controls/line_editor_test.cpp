// The line editor through real keys, clicks and pixels: editing keys,
// the length limit, undo, the clipboard, hit-testing at a long text's end,
// the password echo, painting and its blocks kept right across edits.
#include "platform/vcl/controls/line_editor.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"

namespace line_editor_test {

// A window with an editor in it, active, the editor holding the focus. The
// window keeps the keys the editor passes on.
struct Window : QWidget {
    std::vector<int> passedOn;
    // Qt hands a key event that a widget ignores on to its parent, so what arrives here is what
    // the editor did not keep.
    void keyPressEvent(QKeyEvent* event) override { passedOn.push_back(event->key()); }
};

// The editor is a child of the window and is deleted with it. The window leaves 10 pixels free on
// each side of the editor. Setting the text here also starts the undo history, with the caret at
// the text's end.
struct Shown {
    Window window;
    LineEditor* edit;
    explicit Shown(int width = 200, const QString& text = {}) {
        window.resize(width + 20, 44);
        edit = new LineEditor(&window);
        edit->setGeometry(10, 10, width, 24);
        edit->setText(text);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QApplication::processEvents();
    }
};

// A text of that many letters and spaces (words of 9 letters).
QString words(int length) {
    // Each tenth character is a space and the letter follows the position, so words(12) is
    // "abcdefghi kl". Neighbouring words differ, which lets a wrong position show up in the text.
    QString text;
    for (int i = 0; i < length; ++i)
        text += i % 10 == 9 ? QChar(u' ') : QChar(char16_t(u'a' + i % 26));
    return text;
}

// One step of a key table: a key with modifiers, or a text typed.
struct Key {
    // A step with typed set is a text, and key and mods are then not looked at.
    int key = 0;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    const char* typed = nullptr;
};
Key k(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    return Key{key, mods, nullptr};
}
Key t(const char* typed) {
    return Key{0, Qt::NoModifier, typed};
}

void press(QWidget* widget, const Key& key) {
    if (key.typed)
        QTest::keyClicks(widget, QString::fromUtf8(key.typed));
    else
        x_keys::click(widget, Qt::Key(key.key), key.mods);
}

constexpr auto Shift = Qt::ShiftModifier;
constexpr auto Ctrl = Qt::ControlModifier;

TEST(LineEditor, EditingKeysMoveTheCaretAndChangeTheText) {
    struct Case {
        const char* what;
        const char* text;
        int cursor;
        std::vector<Key> keys;
        const char* expected;
        // A selStart of -1 with a length of 0 means no selection. The caret is the end that moves:
        // Shift+Left twice from 4 gives caret 2, start 2 and length 2.
        int caret, selStart, selLength;
    };
    // The comma counts as a word of its own, so Ctrl+Right takes three presses from 0 to 9 in "one
    // two, three". Positions count UTF-16 units: the emoji takes two, so Right goes from 1 to 3
    // and one Backspace returns to 1. Its bytes and the "b" are separate literals because the hex
    // escape would otherwise swallow the b.
    const Case cases[] = {
        {"typing at the caret", "abef", 2, {t("cd")}, "abcdef", 4, -1, 0},
        {"Backspace and Delete", "abcdef", 3, {k(Qt::Key_Backspace), k(Qt::Key_Delete)}, "abef", 2,
         -1, 0},
        {"Backspace at the start and Delete at the end change nothing", "ab", 0,
         {k(Qt::Key_Backspace), k(Qt::Key_End), k(Qt::Key_Delete)}, "ab", 2, -1, 0},
        {"Shift+Left selects backwards", "abcdef", 4, {k(Qt::Key_Left, Shift), k(Qt::Key_Left, Shift)},
         "abcdef", 2, 2, 2},
        {"Left without Shift goes to the selection's start", "abcdef", 1,
         {k(Qt::Key_Right, Shift), k(Qt::Key_Right, Shift), k(Qt::Key_Left)}, "abcdef", 1, -1, 0},
        {"typing replaces the selection", "abcdef", 1, {k(Qt::Key_End, Shift), t("Z")}, "aZ", 2, -1,
         0},
        {"Ctrl+Right goes to the next word's start", "one two, three", 0,
         {k(Qt::Key_Right, Ctrl), k(Qt::Key_Right, Ctrl), k(Qt::Key_Right, Ctrl)}, "one two, three",
         9, -1, 0},
        {"Ctrl+Left goes to the word's start", "one two, three", 14,
         {k(Qt::Key_Left, Ctrl), k(Qt::Key_Left, Ctrl), k(Qt::Key_Left, Ctrl)}, "one two, three", 4,
         -1, 0},
        {"Ctrl+Shift+Left selects a word", "one two", 7, {k(Qt::Key_Left, Ctrl | Shift)}, "one two",
         4, 4, 3},
        {"Home and Shift+End", "abc", 2, {k(Qt::Key_Home), k(Qt::Key_End, Shift)}, "abc", 3, 0, 3},
        {"Ctrl+A selects all", "abc", 1, {k(Qt::Key_A, Ctrl)}, "abc", 3, 0, 3},
        {"Ctrl+Backspace deletes the word before", "one two", 7, {k(Qt::Key_Backspace, Ctrl)},
         "one ", 4, -1, 0},
        {"Ctrl+Delete deletes to the next word", "one two", 0, {k(Qt::Key_Delete, Ctrl)}, "two", 0,
         -1, 0},
        {"a surrogate pair is one step and one Backspace", "a\xF0\x9F\x98\x80" "b", 1,
         {k(Qt::Key_Right), k(Qt::Key_Backspace)}, "ab", 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new editor for each case, so no selection or undo history is carried over.
        Shown s(200, QString::fromUtf8(c.text));
        s.edit->setCursorPosition(c.cursor);
        for (const Key& key : c.keys)
            press(s.edit, key);
        EXPECT_EQ(s.edit->text(), QString::fromUtf8(c.expected));
        EXPECT_EQ(s.edit->cursorPosition(), c.caret);
        EXPECT_EQ(s.edit->selectionStart(), c.selStart);
        EXPECT_EQ(s.edit->selectionLength(), c.selLength);
    }
}

TEST(LineEditor, TheTextChangeSignalsTellUserEditsApart) {
    Shown s;
    std::vector<std::string> told;
    s.edit->textChanged.connect([&](const QString& t) { told.push_back("changed " + t.toStdString()); });
    s.edit->textEdited.connect([&](const QString& t) { told.push_back("edited " + t.toStdString()); });
    s.edit->setText(QStringLiteral("ab"));
    s.edit->setText(QStringLiteral("ab")); // the same text: no news
    QTest::keyClicks(s.edit, "c");
    // Typing is told as an edit first and as a change second; setText is told as a change alone.
    EXPECT_EQ(told, (std::vector<std::string>{"changed ab", "edited abc", "changed abc"}));
}

TEST(LineEditor, InputPastTheLimitIsRefusedAndTold) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        const char* clipboard;
        const char* expected;
        int rejected;
    };
    // With four letters and a limit of 5 there is room for one more. Of "xyz" the x fits and two
    // keys are refused, each told once. The paste loses four characters but is told once. In the
    // last case y replaces the selected x, so the length stays 5 and nothing is refused.
    const Case cases[] = {
        {"typed keys past the limit", {t("xyz")}, "", "abcdx", 2},
        {"a paste cut to the room left", {k(Qt::Key_V, Ctrl)}, "12345", "abcd1", 1},
        {"typing over a selection in a full box", {t("x"), k(Qt::Key_Left, Shift), t("y")}, "",
         "abcdy", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shown s(200, QStringLiteral("abcd"));
        s.edit->setMaxLength(5);
        int rejected = 0;
        s.edit->inputRejected.connect([&] { ++rejected; });
        // Set in each case, even to an empty text, so that no case sees what an earlier one left.
        QApplication::clipboard()->setText(QString::fromUtf8(c.clipboard));
        for (const Key& key : c.keys)
            press(s.edit, key);
        EXPECT_EQ(s.edit->text(), QString::fromUtf8(c.expected));
        EXPECT_EQ(rejected, c.rejected);
    }
}

TEST(LineEditor, AValidatorRefusesAChangeThatMakesTheTextInvalid) {
    Shown s;
    QIntValidator digits(0, 999);
    s.edit->setValidator(&digits);
    int rejected = 0;
    s.edit->inputRejected.connect([&] { ++rejected; });
    // Only the "a" is refused; the text before it stays and the "2" after it is taken.
    QTest::keyClicks(s.edit, "1a2");
    EXPECT_EQ(s.edit->text(), QStringLiteral("12"));
    EXPECT_EQ(rejected, 1);
}

TEST(LineEditor, UndoTakesBackTypingInOneStepAndRedoPutsItBack) {
    Shown s(200, QStringLiteral("one"));
    QTest::keyClicks(s.edit, " two");
    // Typing and deleting are separate steps in the history, with this caret move between them.
    x_keys::click(s.edit, Qt::Key_Home);
    x_keys::click(s.edit, Qt::Key_Delete);
    EXPECT_EQ(s.edit->text(), QStringLiteral("ne two"));
    // Undo also restores the caret: 0 where the Delete was pressed, 3 where the typing began. Redo
    // puts it where the edit had left it, 7 after " two". Both Ctrl+Shift+Z and Ctrl+Y redo, and a
    // press with nothing left to take back or redo changes nothing.
    const struct {
        Key key;
        const char* text;
        int caret;
    } steps[] = {
        {k(Qt::Key_Z, Ctrl), "one two", 0},
        {k(Qt::Key_Z, Ctrl), "one", 3},
        {k(Qt::Key_Z, Ctrl), "one", 3}, // nothing more: setText starts the history
        {k(Qt::Key_Z, Ctrl | Shift), "one two", 7},
        {k(Qt::Key_Y, Ctrl), "ne two", 0},
        {k(Qt::Key_Y, Ctrl), "ne two", 0},
    };
    for (const auto& step : steps) {
        press(s.edit, step.key);
        EXPECT_EQ(s.edit->text(), QString::fromUtf8(step.text));
        EXPECT_EQ(s.edit->cursorPosition(), step.caret) << step.text;
    }
    // A new edit drops what could be redone.
    x_keys::click(s.edit, Qt::Key_Z, Ctrl);
    // The undo just before left the Delete ready to be redone; this letter must discard it.
    QTest::keyClicks(s.edit, "X");
    EXPECT_FALSE(s.edit->isRedoAvailable());
}

TEST(LineEditor, TheClipboardKeysCopyCutAndPasteOneLine) {
    Shown s(200, QStringLiteral("hello world"));
    s.edit->setSelection(0, 5);
    x_keys::click(s.edit, Qt::Key_C, Ctrl);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("hello"));
    // The copy left the selection in place, so the cut takes the same five letters.
    x_keys::click(s.edit, Qt::Key_X, Ctrl);
    EXPECT_EQ(s.edit->text(), QStringLiteral(" world"));
    x_keys::click(s.edit, Qt::Key_End);
    x_keys::click(s.edit, Qt::Key_V, Ctrl);
    EXPECT_EQ(s.edit->text(), QStringLiteral(" worldhello"));
    QApplication::clipboard()->setText(QStringLiteral("first\nsecond"));
    x_keys::click(s.edit, Qt::Key_Insert, Shift);
    // A paste stops at the first line break, so "second" is dropped. The caret stood behind the
    // earlier paste, where the new text goes in.
    EXPECT_EQ(s.edit->text(), QStringLiteral(" worldhellofirst"));
}

TEST(LineEditor, APasswordShowsItsMaskAndKeepsItsText) {
    Shown s;
    s.edit->setEchoMode(LineEditor::Password);
    QTest::keyClicks(s.edit, "se cret");
    EXPECT_EQ(s.edit->text(), QStringLiteral("se cret"));
    // A known text is put on the clipboard first, so a copy that went through would be noticed.
    QApplication::clipboard()->setText(QStringLiteral("unchanged"));
    x_keys::click(s.edit, Qt::Key_A, Ctrl);
    x_keys::click(s.edit, Qt::Key_C, Ctrl);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("unchanged"));
    // Words are not told apart: Ctrl+Left goes to the start.
    x_keys::click(s.edit, Qt::Key_End);
    x_keys::click(s.edit, Qt::Key_Left, Ctrl);
    // With ordinary text the caret would stop at 4, behind the space. Stopping there would give
    // away where the words of the password begin.
    EXPECT_EQ(s.edit->cursorPosition(), 0);

    // Painted as the mask characters themselves would be.
    s.edit->clearFocus();
    // A child of the window but on the stack: it is destroyed before the window and takes itself
    // off the parent's list, so it is not deleted twice.
    LineEditor plain(&s.window);
    plain.setGeometry(s.edit->geometry());
    // Seven mask characters for the seven of "se cret"; the space is masked as well.
    plain.setText(QString(7, QChar(u'\u25CF')));
    plain.show();
    QApplication::processEvents();
    const QImage masked = s.edit->grab().toImage(), expected = plain.grab().toImage();
    EXPECT_EQ(masked, expected);
    LineEditor shown(&s.window);
    shown.setGeometry(s.edit->geometry());
    shown.setText(QStringLiteral("se cret"));
    // Shows that the comparison above can fail: the same text unmasked paints a different picture.
    EXPECT_NE(shown.grab().toImage(), masked);
}

TEST(LineEditor, KeysForTheOwnersArePassedOn) {
    // The counters outlive the window: closing it takes the focus away,
    // which finishes the editing once more.
    int returns = 0, finished = 0;
    Shown s(200, QStringLiteral("abc"));
    s.edit->returnPressed.connect([&] { ++returns; });
    s.edit->editingFinished.connect([&] { ++finished; });
    for (int key : {Qt::Key_Escape, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                    Qt::Key_F4, Qt::Key_Return})
        x_keys::click(s.edit, Qt::Key(key));
    // Return is passed on too, though the editor has already raised both of its signals for it, so
    // the owner can still act on the key.
    EXPECT_EQ(s.window.passedOn,
              (std::vector<int>{Qt::Key_Escape, Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp,
                                Qt::Key_PageDown, Qt::Key_F4, Qt::Key_Return}));
    EXPECT_EQ(returns, 1);
    // Only Return has finished the editing so far, as the focus has not yet left the editor.
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(s.edit->text(), QStringLiteral("abc"));
}

TEST(LineEditor, ClicksAtALongTextsEndLandTheCaretUnderThePointer) {
    const QString text = words(30000);
    Shown s(240, text);
    EXPECT_EQ(s.edit->cursorPosition(), 30000);
    QApplication::processEvents();
    // The advance of "m", a wide letter, sets the tolerance. The caret goes to the nearer side of
    // a letter, at most half its width away, and one more pixel allows for rounding.
    const int average = QFontMetrics(s.edit->font()).horizontalAdvance(u'm');
    const QRect line = s.edit->lineRect();
    // A click lands the caret within half a character of the pointer.
    for (int x : {line.left() + 3, line.center().x(), line.right() - 20}) {
        SCOPED_TRACE(x);
        QTest::mouseClick(s.edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, line.center().y()));
        const int caret = s.edit->cursorPosition();
        // The field shows only the last small part of the 30000 characters, so a click must count
        // from what is visible and not from the start of the text.
        EXPECT_GT(caret, 29900);
        EXPECT_FALSE(s.edit->hasSelectedText());
        EXPECT_LE(std::abs(s.edit->cursorRect().center().x() - x), average / 2 + 1);
    }
    // A drag selects from the press to the release, Shift+click extends.
    const int x1 = line.left() + 20, x2 = line.right() - 30, y = line.center().y();
    QTest::mousePress(s.edit, Qt::LeftButton, Qt::NoModifier, QPoint(x1, y));
    const int from = s.edit->cursorPosition();
    // A move event names no button as its cause; the held left button is in the set of buttons,
    // which is what marks this as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(x2, y), s.edit->mapToGlobal(QPointF(x2, y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(s.edit, &move);
    QTest::mouseRelease(s.edit, Qt::LeftButton, Qt::NoModifier, QPoint(x2, y));
    const int to = s.edit->cursorPosition();
    EXPECT_GT(to, from + 10);
    EXPECT_EQ(s.edit->selectionStart(), from);
    EXPECT_EQ(s.edit->selectedText(), text.mid(from, to - from));
    QTest::mouseClick(s.edit, Qt::LeftButton, Qt::ShiftModifier, QPoint(line.right() - 5, y));
    // Shift+click keeps the end where the drag began and moves only the other one.
    EXPECT_EQ(s.edit->selectionStart(), from);
    EXPECT_GT(s.edit->selectionEnd(), to);

    // A double click selects the word under the pointer.
    const int middle = line.center().x();
    QTest::mouseDClick(s.edit, Qt::LeftButton, Qt::NoModifier, QPoint(middle, y));
    const QString word = s.edit->selectedText();
    ASSERT_FALSE(word.isEmpty());
    const int start = s.edit->selectionStart();
    EXPECT_EQ(word, text.mid(start, word.size()));
    EXPECT_FALSE(word.contains(u' '));
    // The word must be whole: before and after it comes a space or the end of the text.
    EXPECT_TRUE(start == 0 || text[start - 1] == u' ');
    const int end = start + int(word.size());
    EXPECT_TRUE(end == text.size() || text[end] == u' ');
    // The carets at the word's two ends must enclose the pointer, give or take a pixel, so this is
    // the word that was clicked and not a neighbour.
    s.edit->setCursorPosition(start);
    const int startX = s.edit->cursorRect().center().x();
    s.edit->setCursorPosition(end);
    const int endX = s.edit->cursorRect().center().x();
    EXPECT_LE(startX, middle + 1);
    EXPECT_GE(endX, middle - 1);
}

// The share of the pixels of an area that are darker than mid grey.
double inked(const QImage& image, const QRect& area) {
    int dark = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x, ++all)
            if (qGray(image.pixel(x, y)) < 128) ++dark;
    return all ? double(dark) / all : 0;
}

TEST(LineEditor, TheVisibleEndOfALongTextIsPainted) {
    Shown s(240, words(30000));
    s.edit->end(false);
    QApplication::processEvents();
    const QImage image = s.edit->grab().toImage();
    const QRect caret = s.edit->cursorRect();
    const QRect line = s.edit->lineRect();
    // The letters just before the caret are drawn; the text runs to it.
    const QRect before(caret.left() - 60, line.top(), 55, line.height());
    EXPECT_GT(inked(image, before), 0.05);
    EXPECT_GT(caret.left(), line.right() - 20) << "the caret at the right edge";
    // The line is drawn across the whole width, not only near the caret.
    const QRect leftEnd(line.left(), line.top(), 60, line.height());
    EXPECT_GT(inked(image, leftEnd), 0.05);
}

TEST(LineEditor, EditsAnywhereInALongTextKeepItsMeasureRight) {
    // Edits here and there, then every caret position checked against an
    // editor given the same text at once.
    Shown s(300, words(2000));
    struct Edit {
        int at;
        Key key;
    };
    // Each position refers to the text as the edits before it left it. The x typed at 63 is taken
    // out again by the Backspace at 64, so those two cancel out in the text but not in the work
    // done on the measure.
    const Edit edits[] = {
        {1000, t("INSERTED IN THE MIDDLE")},
        {0, t("front ")},
        {500, k(Qt::Key_Delete)},
        {63, t("x")},
        {64, k(Qt::Key_Backspace)},
        {700, k(Qt::Key_Delete, Ctrl)},
    };
    for (const Edit& e : edits) {
        s.edit->setCursorPosition(e.at);
        press(s.edit, e.key);
    }
    // The second number is a length: 300 characters are deleted here. Below, the first of the 200
    // letters replaces 5 selected ones, which makes the text 195 longer.
    s.edit->setSelection(100, 300);
    x_keys::click(s.edit, Qt::Key_Delete);
    s.edit->setSelection(1200, 5);
    QTest::keyClicks(s.edit, QString(200, QChar(u'w')));
    // Given the final text in one go, this editor measures it without any history of edits.
    LineEditor fresh(&s.window);
    fresh.setGeometry(s.edit->geometry());
    fresh.setText(s.edit->text());
    // Goes through the positions in steps of 37: 0, 37, 74 and so on. Both editors take the same
    // steps in the same order, so any scrolling after the caret should match. The first difference
    // ends the test, since the positions behind it would most likely be off too.
    for (int p = 0; p <= s.edit->text().size(); p += 37) {
        s.edit->setCursorPosition(p);
        fresh.setCursorPosition(p);
        ASSERT_EQ(s.edit->cursorRect(), fresh.cursorRect()) << p;
    }
}

TEST(LineEditor, AnInputMethodsCommitIsTyped) {
    Shown s(200, QStringLiteral("ab"));
    s.edit->setCursorPosition(1);
    // An empty preedit with a commit string is finished input. The two letters go in at the caret,
    // which moves from 1 to 3.
    QInputMethodEvent commit(QString(), {});
    commit.setCommitString(QStringLiteral("\u00E9\u00E8"));
    QApplication::sendEvent(s.edit, &commit);
    EXPECT_EQ(s.edit->text(), QStringLiteral("a\u00E9\u00E8b"));
    EXPECT_EQ(s.edit->cursorPosition(), 3);
}

TEST(LineEditor, AssistiveTechnologyIsToldOfAnEditableTextAndItsValue) {
    Shown s(200, QStringLiteral("abc"));
    // Qt owns the interface, so it is not deleted here. The same one is asked again after the mode
    // changes, so its answers must follow the editor's present state.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(s.edit);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::EditableText);
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("abc"));
    EXPECT_TRUE(a->state().editable);
    s.edit->setEchoMode(LineEditor::Password);
    s.edit->setReadOnly(true);
    // The value must not reveal the password: it has the length of the text but only mask
    // characters.
    EXPECT_EQ(a->text(QAccessible::Value), QString(3, QChar(u'\u25CF')));
    EXPECT_TRUE(a->state().passwordEdit);
    EXPECT_TRUE(a->state().readOnly);
}

TEST(LineEditor, TheRightButtonShowsTheStandardMenu) {
    Shown s(200, QStringLiteral("abc"));
    // One typed letter gives Undo something to take back. Nothing is selected, so Cut, Copy and
    // Delete are off.
    QTest::keyClicks(s.edit, "d");
    const QPoint at(30, 12);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, s.edit->mapToGlobal(at));
    // The call returns while the menu is still open, so the menu can be examined from here.
    QApplication::sendEvent(s.edit, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            items.push_back(a->text().remove(u'&').toStdString() + (a->isEnabled() ? "" : " (off)"));
    EXPECT_EQ(items, (std::vector<std::string>{"Undo", "Redo (off)", "Cut (off)", "Copy (off)",
                                               "Paste", "Delete (off)", "Select All"}));
    // Select All is the last entry, and triggering it must act on the editor.
    menu->actions().back()->trigger();
    EXPECT_EQ(s.edit->selectedText(), QStringLiteral("abcd"));
    // An open popup would take the input meant for later tests.
    menu->close();
}

TEST(LineEditor, AnEditableComboBoxIsTypedIntoAndItsListStillWorks) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 100);
    auto* combo = new TComboBox(&form);
    combo->SetParent(&form);
    combo->SetBounds(10, 10, 160, 24);
    combo->AddItem(u"first");
    combo->AddItem(u"Second");
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    combo->SetFocus();
    QApplication::processEvents();
    ASSERT_NE(combo->Editor(), nullptr);
    EXPECT_EQ(combo->Text(), u"first");
    int changes = 0;
    combo->OnChange = [&](TObject*) { ++changes; };

    x_keys::click(combo->Widget(), Qt::Key_End);
    QTest::keyClicks(combo->Widget(), " one");
    EXPECT_EQ(combo->Text(), u"first one");
    // One change for each of the four characters typed, the space included.
    EXPECT_EQ(changes, 4);

    // Typing completes with the first item the text begins; Backspace takes
    // the completion away, Enter chooses the item.
    const struct {
        Key key;
        const char16_t* text;
        const char* selected;
        int index;
    } steps[] = {
        {k(Qt::Key_A, Ctrl), u"first one", "first one", 0},
        {t("S"), u"Second", "econd", 0},
        {k(Qt::Key_Backspace), u"S", "", 0},
        {t("ec"), u"Second", "ond", 0},
        {t("x"), u"Secx", "", 0},
        {k(Qt::Key_Backspace), u"Sec", "", 0},
        {k(Qt::Key_Backspace), u"Se", "", 0},
        {t("C"), u"SeCond", "ond", 0},
        {k(Qt::Key_Return), u"Second", "", 1},
    };
    for (const auto& step : steps) {
        press(combo->Widget(), step.key);
        EXPECT_EQ(combo->Text(), step.text);
        EXPECT_EQ(combo->Editor()->selectedText(), QString::fromUtf8(step.selected));
        EXPECT_EQ(combo->ItemIndex(), step.index);
    }
    combo->SetItemIndex(0);
    // Down is a key the editor does not keep, so it steps through the items although the text has
    // the focus.
    x_keys::click(combo->Widget(), Qt::Key_Down);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(combo->Text(), u"Second");
    x_keys::click(combo->Widget(), Qt::Key_Home);
    x_keys::click(combo->Widget(), Qt::Key_Delete);
    // Editing the text leaves it different from the chosen item, which the end of the test relies
    // on.
    EXPECT_EQ(combo->Text(), u"econd");

    // A click in the field places the caret; the list stays shut.
    const QRect field = combo->Editor()->geometry();
    // Two pixels from the left edge the nearest caret position is the start of the text.
    QTest::mouseClick(combo->Editor(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(2, field.height() / 2));
    EXPECT_EQ(combo->Editor()->cursorPosition(), 0);
    EXPECT_FALSE(combo->DroppedDown());
    x_keys::click(combo->Widget(), Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(combo->DroppedDown());
    // Choosing the item chosen already puts its text back.
    x_keys::click(combo->ComboBox()->view(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->ItemIndex(), 1);
    // The index was 1 all along, so the text has to be restored even though the choice does not
    // change.
    EXPECT_EQ(combo->Text(), u"Second");
}

} // namespace line_editor_test
