// The multi-line edit with real key and focus events: flushed line breaks,
// Enter and Ctrl+Enter by WantReturns, Up and Down by ArrowGoToNextCtrl in a
// grid's cell, the hand-back as an in-cell editor, OnChange at every entry,
// the exit veto asked only after an entry, Esc, overwrite typing, and a
// hidden in-cell editor passing the focus on.
#include "controls/qv_multi_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/messages/qt_strings.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"
#include "tests/controls/fake_editor_grid.h"

namespace qv_multi_edit_test {

using fake_editor_grid::FakeGrid;
using fake_editor_grid::hand_back_calls;

struct ShownForm {
    TForm form{nullptr};
    // The focus and key tests need an active window, so the constructor waits for it. It uses
    // EXPECT because an ASSERT returns, which a constructor doesn't allow.
    ShownForm() {
        form.SetBounds(100, 100, 300, 260);
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    }
    // The form owns the edit, so tests never delete it. Its size of 150 by 60 is what the border
    // test counts its pixels by.
    QV_multi_edit* memo(int top, const std::u16string& text = u"") {
        auto* m = new QV_multi_edit(&form);
        m->SetParent(&form);
        m->SetBounds(10, top, 150, 60);
        m->SetText(text);
        return m;
    }
    // Mostly a second place for the focus to go, so that a memo can be left and entered again.
    QV_line_edit* edit(int top) {
        auto* e = new QV_line_edit(&form);
        e->SetParent(&form);
        e->SetBounds(10, top, 100, 21);
        return e;
    }
};

std::string utf8(const std::u16string& s) {
    return ToQString(s).toStdString();
}

// Counts lines from 0 by their line breaks, not by wrapping, which is enough for the short texts
// here.
int caret_line(QV_multi_edit* memo) {
    return memo->Memo()->textCursor().blockNumber();
}

TEST(MultiEdit, FlushingTurnsEveryRunOfLineBreaksIntoOneSpace) {
    struct Case {
        std::u16string text, flushed;
    };
    // Any mix of \r and \n in a row counts as one run. At the end of the text the run disappears
    // together with the blanks and tabs before it, so "one \t\n\n" becomes "one"; at the start it
    // stays as a space.
    const Case cases[] = {
        {u"one\r\ntwo", u"one two"}, {u"one\n\n\r\n\ntwo", u"one two"},
        {u"one\r\n", u"one"},        {u"one \t\n\n", u"one"},
        {u"\r\none", u" one"},       {u"", u""},
        {u"a\nb\nc", u"a b c"},      {u"no breaks", u"no breaks"},
    };
    for (const Case& c : cases) {
        // flush_return changes its argument in place, so it works on a copy and the row stays
        // usable for the message.
        std::u16string text = c.text;
        QV_multi_edit::flush_return(text);
        EXPECT_EQ(text, c.flushed) << utf8(c.text);
    }
}

TEST(MultiEdit, WithFlushReturnsTheTextIsReadAndWrittenOnOneLine) {
    QV_multi_edit memo(nullptr);
    memo.SetText(u"first\n\nsecond\n");
    // Without the setting the text comes back untouched, down to the last line break.
    EXPECT_EQ(memo.getText(), u"first\n\nsecond\n");
    memo.set_flush_ret(true);
    EXPECT_EQ(memo.Text(), u"first second") << "flushed at once";
    memo.setText(u"a\nb\n");
    EXPECT_EQ(memo.Text(), u"a b");
    // The other pair of calls: text set through SetText must also come out of getText on one line.
    memo.SetText(u"x\ny");
    EXPECT_EQ(memo.getText(), u"x y");
}

TEST(MultiEdit, EnterAndCtrlEnterFollowWantReturns) {
    struct Case {
        bool wantReturns;
        Qt::KeyboardModifiers modifiers;
        std::u16string text;
        bool movedOn;
    };
    // Ctrl+Enter breaks the line whatever WantReturns says. Plain Enter does so only with
    // WantReturns; without it the text stays as it was and the focus moves on.
    const Case cases[] = {
        {true, Qt::NoModifier, u"ab\ncd", false},
        {true, Qt::ControlModifier, u"ab\ncd", false},
        {false, Qt::NoModifier, u"abcd", true},
        {false, Qt::ControlModifier, u"ab\ncd", false},
    };
    for (const Case& c : cases) {
        ShownForm f;
        auto* memo = f.memo(10, u"abcd");
        auto* next = f.edit(100);
        memo->WantReturns = c.wantReturns;
        memo->SetFocus();
        QTextCursor cursor = memo->Memo()->textCursor();
        // Between b and c, so a line break shows up inside the text and can't be confused with one
        // trimmed or added at its end.
        cursor.setPosition(2);
        memo->Memo()->setTextCursor(cursor);
        x_keys::click(memo->Widget(), Qt::Key_Return, c.modifiers);
        EXPECT_EQ(memo->Text(), c.text) << c.wantReturns << " " << int(c.modifiers);
        EXPECT_EQ(next->Focused(), c.movedOn) << c.wantReturns << " " << int(c.modifiers);
    }
}

TEST(MultiEdit, InACellTheArrowsMoveTheCaretOrLeaveByArrowGoToNextCtrl) {
    struct Case {
        bool arrowGoToNextCtrl;
        Qt::KeyboardModifiers modifiers;
        bool leaves;
    };
    // The editor is left when exactly one of the two holds, the property or Ctrl; with both or
    // neither the key stays in the text.
    const Case cases[] = {
        {false, Qt::NoModifier, false},
        {false, Qt::ControlModifier, true},
        {true, Qt::NoModifier, true},
        {true, Qt::ControlModifier, false},
    };
    for (const Case& c : cases) {
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
            ShownForm f;
            auto* grid = new FakeGrid(&f.form);
            grid->SetParent(&f.form);
            auto* memo = new QV_multi_edit(&f.form);
            grid->bind(memo);
            memo->ArrowGoToNextCtrl = c.arrowGoToNextCtrl;
            memo->SetText(u"one\ntwo\nthree");
            memo->Show();
            memo->SetFocus();
            QTextCursor cursor = memo->Memo()->textCursor();
            // The first line and its break take positions 0 to 3, so 5 is just after the t of
            // "two", with a line to move to on either side.
            cursor.setPosition(5); // on the middle line
            memo->Memo()->setTextCursor(cursor);
            QCoreApplication::processEvents();
            // Showing and focusing the editor may already have called the grid; only calls caused
            // by the key are to be compared.
            grid->calls.clear();
            x_keys::click(memo->Widget(), key, c.modifiers);
            QCoreApplication::processEvents();
            const WORD vk = key == Qt::Key_Up ? VK_UP : VK_DOWN;
            const std::string name = std::to_string(c.arrowGoToNextCtrl) + " " +
                                     std::to_string(int(c.modifiers)) + " " + std::to_string(vk);
            if (c.leaves) {
                // Ctrl is not passed on: the grid moves one row.
                EXPECT_EQ(grid->calls, hand_back_calls(vk, 0)) << name;
                EXPECT_FALSE(memo->Visible()) << name;
            } else {
                EXPECT_TRUE(grid->calls.empty()) << name;
                // Only the plain arrows are checked for the caret's line; for Ctrl with an arrow
                // it is enough that the grid isn't called.
                if (c.modifiers == Qt::NoModifier) {
                    EXPECT_EQ(caret_line(memo), key == Qt::Key_Up ? 0 : 2) << name;
                }
            }
        }
    }
}

TEST(MultiEdit, InACellEnterLeavesOnlyWithoutWantReturnsTabAndEscAlways) {
    struct Case {
        Qt::Key key;
        bool wantReturns;
        WORD leavesWith; // 0: stays
    };
    const Case cases[] = {
        {Qt::Key_Return, true, 0},
        {Qt::Key_Return, false, VK_RETURN},
        {Qt::Key_Tab, true, VK_TAB},
        {Qt::Key_Escape, true, VK_ESCAPE},
    };
    for (const Case& c : cases) {
        ShownForm f;
        auto* grid = new FakeGrid(&f.form);
        grid->SetParent(&f.form);
        auto* next = f.edit(150);
        auto* memo = new QV_multi_edit(&f.form);
        grid->bind(memo);
        memo->WantReturns = c.wantReturns;
        memo->SetText(u"cell");
        memo->Show();
        memo->SetFocus();
        // Enter then adds its break at the end, which gives the expected "cell\n".
        memo->Memo()->moveCursor(QTextCursor::End);
        QCoreApplication::processEvents();
        grid->calls.clear();
        x_keys::click(memo->Widget(), c.key);
        // Esc puts the text back (the row is measured again); the hand-back
        // itself is posted.
        const std::vector<std::string> whileTyped = grid->calls;
        std::erase(grid->calls, "UpdateEditedRowHeight");
        EXPECT_TRUE(grid->calls.empty()) << "posted, not sent";
        QCoreApplication::processEvents();
        if (c.leavesWith) {
            // Only now, after the events have run, may the grid have been called, and with the key
            // that was pressed.
            EXPECT_EQ(grid->calls, hand_back_calls(c.leavesWith)) << c.key;
            EXPECT_EQ(memo->Text(), u"cell") << c.key;
        } else {
            EXPECT_EQ(memo->Text(), u"cell\n");
            EXPECT_EQ(whileTyped, std::vector<std::string>{"UpdateEditedRowHeight"})
                << "the row grows with the text";
        }
        // Enter and Tab are the grid's business in a cell; they must not follow the form's tab
        // order to the next edit.
        EXPECT_FALSE(next->Focused());
    }
}

TEST(MultiEdit, EveryEntryRaisesOnChangeOnce) {
    ShownForm f;
    auto* memo = f.memo(10, u"text");
    auto* other = f.edit(100);
    int changes = 0;
    memo->OnChange = [&](TObject*) { ++changes; };
    for (int visit = 1; visit <= 2; ++visit) {
        memo->SetFocus();
        // The text never changes here, so the count rises through the entry alone: once per visit,
        // not again on leaving.
        EXPECT_EQ(changes, visit);
        other->SetFocus();
    }
}

TEST(MultiEdit, OnExitIsAskedOnlyAfterAnEntryAndEscGoesBackToTheFirstEntrysText) {
    ShownForm f;
    auto* memo = f.memo(10, u"first");
    auto* other = f.edit(100);
    int asked = 0;
    bool allowExit = false;
    memo->OnExit = [&](TObject*, bool& allow) {
        ++asked;
        allow = allowExit;
    };
    // No entry before: not asked.
    memo->DoExit();
    // DoExit was called directly, without the focus ever having been in the memo.
    EXPECT_EQ(asked, 0);
    memo->SetFocus();
    for (const char16_t* typed : {u"second", u"third"}) {
        memo->SetText(typed);
        other->SetFocus();
        // The refused exit brings the focus back by way of the event loop, so it has to run before
        // the focus is checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(memo->Focused());
    }
    EXPECT_EQ(asked, 2);
    x_keys::click(memo->Widget(), Qt::Key_Escape);
    // Coming back after a refused exit doesn't count as a fresh start: Esc skips "second" and
    // "third" and restores the text from the first entry.
    EXPECT_EQ(memo->Text(), u"first");
    EXPECT_TRUE(memo->Aborted());
    allowExit = true;
    memo->SetText(u"changed");
    other->SetFocus();
    // The question is asked while the focus is moving, so no events need to be processed first.
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(memo->Modified);
    EXPECT_TRUE(other->Focused());
}

TEST(MultiEdit, OverwriteTypingWorksOnTheText) {
    ShownForm f;
    auto* memo = f.memo(10, u"abc\ndef");
    memo->set_insert_mode(false);
    memo->SetFocus();
    QTextCursor cursor = memo->Memo()->textCursor();
    cursor.setPosition(1);
    memo->Memo()->setTextCursor(cursor);
    QTest::keyClicks(memo->Widget(), "XY");
    // X replaces b and Y replaces c, which leaves the caret at position 3, in front of the line
    // break. The next character must not overwrite that break, or the two lines would join.
    EXPECT_EQ(memo->Text(), u"aXY\ndef");
    QTest::keyClicks(memo->Widget(), "Z"); // on the line break: inserted
    EXPECT_EQ(memo->Text(), u"aXYZ\ndef");
}

TEST(MultiEdit, AHiddenInCellEditorPassesTheFocusToItsGridUnasked) {
    ShownForm f;
    auto* grid = new FakeGrid(&f.form);
    grid->SetParent(&f.form);
    auto* memo = new QV_multi_edit(&f.form);
    grid->bind(memo);
    int asked = 0;
    // The handler would refuse the exit, so the focus can reach the grid only if it isn't asked.
    memo->OnExit = [&](TObject*, bool& allow) {
        ++asked;
        allow = false;
    };
    memo->Hide();
    // Called directly, because a hidden widget doesn't receive the focus from Qt.
    memo->DoEnter();
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid->Focused());
    EXPECT_EQ(asked, 0);
    ASSERT_TRUE(memo->OnExit) << "the handler is back";
}

TEST(MultiEdit, MaxLengthAlignmentAndScrollBars) {
    ShownForm f;
    auto* memo = f.memo(10, u"");
    memo->SetMaxLength(5);
    memo->SetFocus();
    QApplication::processEvents();
    QTest::keyClicks(memo->Memo(), "abcdefgh");
    EXPECT_EQ(utf8(memo->Text()), "abcde") << "typing stops at MaxLength";
    // A paste goes in as far as it fits.
    memo->SetText(u"ab");
    memo->Memo()->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(QStringLiteral("123456"));
    x_keys::click(memo->Memo(), Qt::Key_V, Qt::ControlModifier);
    // Two of the five places are taken, so only the first three of the six pasted characters go
    // in.
    EXPECT_EQ(utf8(memo->Text()), "ab123");
    // Text set by code is not cut; a selection typed over makes room.
    memo->SetText(u"0123456789");
    EXPECT_EQ(memo->Text().size(), 10u);
    // The text is ten long, twice the limit, but typing replaces the selection, so the length is
    // counted without the selected part.
    memo->Memo()->selectAll();
    QTest::keyClicks(memo->Memo(), "xy");
    EXPECT_EQ(utf8(memo->Text()), "xy");

    // Right-justified lines end at the right edge.
    memo->SetMaxLength(0);
    memo->SetText(u"ab");
    memo->SetAlignment(taRightJustify);
    EXPECT_EQ(memo->Alignment(), taRightJustify);
    QApplication::processEvents();
    // The viewport holds just the text area, so neither the frame nor a scroll bar can pass for
    // ink.
    const QImage image = memo->Memo()->viewport()->grab().toImage();
    int leftmostInk = image.width();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) leftmostInk = std::min(leftmostInk, x);
    // The leftmost dark pixel of the short text has to lie in the right half.
    EXPECT_GT(leftmostInk, image.width() / 2) << "the text stands at the right";

    memo->SetScrollBars(ssVertical);
    EXPECT_EQ(memo->ScrollBars(), ssVertical);
    EXPECT_EQ(memo->Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->Memo()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    memo->SetScrollBars(ssNone);
    EXPECT_EQ(memo->Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(MultiEdit, ABoundMultiLineEditHasNoScrollBarsAndIsNoTabStop) {
    ShownForm f;
    auto* grid = new FakeGrid(&f.form);
    grid->SetParent(&f.form);
    auto* memo = f.memo(100);
    // Binding changes the editor itself: the scroll bars, the tab stop and the 3D border are all
    // gone afterwards without being set here.
    grid->bind(memo);
    EXPECT_EQ(memo->Memo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(memo->TabStop());
    EXPECT_FALSE(memo->Ctl3D());
}

TEST(MultiEdit, TheFlatBorderTakesTheColourOfTheState) {
    ShownForm f;
    auto* memo = f.memo(10, u"");
    auto* other = f.edit(100);
    // Colour 4 is the border's colour without the focus and colour 5 the one with it. Blue and red
    // are picked so that the two can't be mistaken for each other.
    memo->set_color(4, RGB(0, 0, 255));
    memo->set_color(5, RGB(255, 0, 0));
    // The coloured border is drawn only in place of the 3D one, so that has to be off before any
    // pixel is read.
    memo->SetCtl3D(false);
    EXPECT_EQ(pixel_color(memo->Widget()->grab().toImage(), 0, 30), RGB(0, 0, 255));
    memo->SetFocus();
    const QImage image = memo->Widget()->grab().toImage();
    // The whole top edge is compared, one '#' per matching pixel over the width of 150; the left
    // edge follows over the height of 60.
    EXPECT_EQ(pixel_row(image, 0, 0, 150, RGB(255, 0, 0)), std::string(150, '#'));
    EXPECT_EQ(pixel_column(image, 0, 0, 60, RGB(255, 0, 0)), std::string(60, '#'));
    other->SetFocus();
    // The last pixel at the bottom right, so the far edges are covered too, and the border must be
    // blue again once the focus has left.
    EXPECT_EQ(pixel_color(memo->Widget()->grab().toImage(), 149, 59), RGB(0, 0, 255));
}

} // namespace qv_multi_edit_test
