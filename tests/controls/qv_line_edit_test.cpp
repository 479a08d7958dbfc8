// The line edits with real key and focus events on a shown form: the
// character range, overwrite typing, Esc after refused exits, Enter moving
// to the next control, the Insert key's question to the application, each
// edit's own insert mode, the colours and border of the states, F4 and the
// inner button, and an edit bound to a grid handing back on its leaving keys.
#include "controls/qv_line_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QTest>
#include <QToolTip>
#include <string>
#include <vector>

#include "controls/qv_combo.h"
#include "controls/qv_edit_family.h"
#include "controls/qv_multi_edit.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/colors.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"
#include "tests/controls/fake_editor_grid.h"

namespace qv_line_edit_test {

using namespace Qt::Literals::StringLiterals;

using fake_editor_grid::FakeGrid;
using fake_editor_grid::hand_back_calls;

// A shown, active form of 300 x 200.
struct ShownForm {
    TForm form{nullptr};
    ShownForm() {
        form.SetBounds(100, 100, 300, 200);
        form.Show();
        // Qt gives keyboard focus to widgets of the active window, so the focus tests depend on
        // this wait. EXPECT is used because the ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    }
    // The fixed size of 120 x 22 is what the pixel checks count on: columns 0 to 119 and rows 0 to
    // 21. Callers choose the top so that several edits do not overlap.
    template <class Edit> Edit* add(int top, const std::u16string& text = u"") {
        auto* edit = new Edit(&form);
        edit->SetParent(&form);
        edit->SetBounds(10, top, 120, 22);
        edit->SetText(text);
        return edit;
    }
};

// Types a text into a widget, one key event per character.
void type(QWidget* widget, const std::u16string& text) {
    for (char16_t c : text) {
        const QString s(QChar{c});
        // For printable ASCII, Qt's key code is the upper-case character, so 'a' is sent as 65.
        // Other characters such as U+017C go with key 0 and are carried by the event's text alone.
        const int key = c < 0x80 && QChar(c).isPrint() ? QChar(c).toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, s);
        // sendEvent delivers before it returns, so callers can check the text at once without
        // running the event loop.
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, s);
        QApplication::sendEvent(widget, &release);
    }
}

std::u16string text_of(const QV_standard_edit* edit) {
    return edit->Text();
}

TEST(LineEdit, TheCharacterRangeLimitsWhatMayBeTyped) {
    struct Case {
        std::u16string range;
        char16_t key;
        bool passes;
    };
    // An empty range allows everything. Otherwise the listed characters count one by one, not as a
    // class: U+0665 is a digit too, yet it is refused by "0123456789". Backspace, Return, Esc and
    // 127 pass although they are not listed, so editing keys go on working.
    const Case cases[] = {
        {u"", u'a', true},
        {u"", u'\u017C', true},
        {u"0123456789", u'5', true},
        {u"0123456789", u'a', false},
        {u"0123456789", u'\u0665', false},
        {u"0123456789", u'\b', true},
        {u"0123456789", u'\r', true},
        {u"0123456789", u'\x1b', true},
        {u"0123456789", 127, true},
        {u"0123456789", u' ', false},
        {u"a\u017C", u'\u017C', true},
    };
    // The check is called directly on the character, so this edit needs no form, focus or events.
    QV_standard_edit edit(nullptr);
    for (const Case& c : cases) {
        edit.CharRange = c.range;
        char16_t key = c.key;
        // A refused character is set to 0 through the reference, the same way the grid capability
        // swallows keys.
        edit.check_char_range(key);
        EXPECT_EQ(key, c.passes ? c.key : u'\0') << int(c.key);
    }
}

TEST(LineEdit, TypingKeepsToTheCharacterRangeAndBackspaceStillWorks) {
    ShownForm f;
    auto* edit = f.add<QV_line_edit>(10);
    edit->CharRange = u"0123456789";
    edit->SetFocus();
    // The letter, the U+017C and the space are dropped one at a time while the digits around them
    // get in, leaving 1234.
    type(edit->Widget(), u"1a2\u017C3 4");
    EXPECT_EQ(text_of(edit), u"1234");
    x_keys::click(edit->Widget(), Qt::Key_Backspace);
    EXPECT_EQ(text_of(edit), u"123");
}

TEST(LineEdit, OverwriteModeReplacesTheCharacterOrSelectionAndAppendsAtTheEnd) {
    struct Case {
        int start, length;
        std::u16string typed, expected;
        int caret;
    };
    // With "abcdef" and the caret at 2, X replaces the c and the caret moves to 3. A selection of
    // 0 to 3 is replaced as a whole and no further character is lost, giving "Xdef". XYZ typed at
    // 4 overwrites e and f, then appends the Z.
    const Case cases[] = {
        {2, 0, u"X", u"abXdef", 3},    {0, 3, u"X", u"Xdef", 1},   {6, 0, u"XY", u"abcdefXY", 8},
        {4, 0, u"XYZ", u"abcdXYZ", 7}, {5, 1, u"X", u"abcdeX", 6},
    };
    ShownForm f;
    auto* edit = f.add<QV_line_edit>(10);
    edit->set_insert_mode(false);
    edit->SetFocus();
    for (const Case& c : cases) {
        edit->SetText(u"abcdef");
        edit->Edit()->setSelection(c.start, c.length);
        // Cases without a selection need a plain caret at the start position, so it is set
        // explicitly.
        if (c.length == 0) edit->Edit()->setCursorPosition(c.start);
        type(edit->Widget(), c.typed);
        EXPECT_EQ(text_of(edit), c.expected) << c.start << "," << c.length;
        EXPECT_EQ(edit->SelStart(), c.caret) << c.start << "," << c.length;
    }
    // Insert mode types as usual.
    edit->set_insert_mode(true);
    edit->SetText(u"abc");
    edit->Edit()->setCursorPosition(1);
    type(edit->Widget(), u"X");
    EXPECT_EQ(text_of(edit), u"aXbc");
}

TEST(LineEdit, EscAfterTwoRefusedExitsPutsBackTheTextOfTheFirstEntry) {
    ShownForm f;
    auto* edit = f.add<QV_line_edit>(10, u"first");
    auto* other = f.add<QV_line_edit>(40, u"other");
    int asked = 0;
    bool allowExit = false;
    // Captures allowExit by reference, so the same handler can refuse the first exits and allow a
    // later one. The count proves that each attempt asked once.
    edit->OnExit = [&](TObject*, bool& allow) {
        ++asked;
        allow = allowExit;
    };
    edit->SetFocus();
    ASSERT_TRUE(edit->Focused());
    // Each round changes the text, tries to leave and is sent back. If the forced return counted
    // as a new entry, the saved text would become "second" or "third"; it has to stay "first".
    for (const char16_t* typed : {u"second", u"third"}) {
        edit->SetText(typed);
        other->SetFocus();
        QCoreApplication::processEvents(); // the refused exit takes the focus back
        EXPECT_TRUE(edit->Focused()) << "refused exit";
    }
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(edit->SavedText(), u"first");
    x_keys::click(edit->Widget(), Qt::Key_Escape);
    EXPECT_EQ(text_of(edit), u"first");
    EXPECT_TRUE(edit->Aborted());
    // Esc also selects the restored text: 5 is the length of "first".
    EXPECT_EQ(edit->SelLength(), 5);
    // An allowed exit ends the visit: the next entry saves again and clears
    // Aborted.
    allowExit = true;
    other->SetFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(other->Focused());
    // Changed while the other edit has the focus, so the saved "fourth" shows that the text is
    // saved on entry, not on the previous exit.
    edit->SetText(u"fourth");
    edit->SetFocus();
    EXPECT_FALSE(edit->Aborted());
    EXPECT_EQ(edit->SavedText(), u"fourth");
}

TEST(LineEdit, ARefusedExitShowsAHiddenEditAgain) {
    ShownForm f;
    auto* edit = f.add<QV_line_edit>(10);
    auto* other = f.add<QV_line_edit>(40);
    edit->OnExit = [](TObject*, bool& allow) { allow = false; };
    edit->SetFocus();
    // Hiding the focused edit makes it lose the focus, which counts as an exit and runs OnExit.
    // The second edit gives the focus somewhere to go.
    edit->Hide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit->Visible());
    (void)other;
}

TEST(LineEdit, AutoSelectDecidesWhetherEntrySelectsTheText) {
    for (bool autoSelect : {true, false}) {
        ShownForm f;
        auto* first = f.add<QV_line_edit>(10, u"one");
        auto* edit = f.add<QV_line_edit>(40, u"text");
        edit->AutoSelect = autoSelect;
        first->SetFocus();
        // Entry is by Tab because a Qt line edit selects its text by itself on that kind of focus
        // change. The false case therefore shows that AutoSelect also holds that selection back.
        x_keys::click(first->Widget(), Qt::Key_Tab);
        ASSERT_TRUE(edit->Focused());
        EXPECT_EQ(edit->SelLength(), autoSelect ? 4 : 0) << autoSelect;
    }
}

TEST(LineEdit, ModifiedTellsAfterAnExitWhetherTheTextChanged) {
    ShownForm f;
    auto* edit = f.add<QV_line_edit>(10, u"same");
    auto* other = f.add<QV_line_edit>(40);
    // The same edit is visited twice, first without a change and then with one, so Modified has to
    // be worked out for each visit.
    for (bool change : {false, true}) {
        edit->SetFocus();
        if (change) type(edit->Widget(), u"x");
        other->SetFocus();
        EXPECT_EQ(edit->Modified, change);
    }
}

TEST(LineEdit, EnterMovesToTheNextControlThatCanTakeTheFocus) {
    struct Case {
        const char* name;
        // What the controls after the first are: 't' tab stop, 'n' no tab
        // stop, 'h' hidden, 'd' disabled.
        std::string others;
        int expected; // index of the focused edit afterwards (0 = the first)
    };
    // The index counts the edits in the order they were added, with 0 for the first. In "hdt" the
    // hidden and the disabled one are skipped and the third gets the focus; in "nhd" nothing
    // qualifies, so the search comes back to the edit it started from.
    const Case cases[] = {
        {"the next one", "tt", 1},
        {"past one without a tab stop", "nt", 2},
        {"past a hidden and a disabled one", "hdt", 3},
        {"round to the start", "nhd", 0},
        {"the only focusable control keeps the focus", "", 0},
    };
    for (const Case& c : cases) {
        ShownForm f;
        std::vector<QV_line_edit*> edits{f.add<QV_line_edit>(10)};
        for (size_t i = 0; i < c.others.size(); ++i) {
            auto* e = f.add<QV_line_edit>(40 + 25 * int(i));
            if (c.others[i] == 'n') e->SetTabStop(false);
            if (c.others[i] == 'h') e->Hide();
            if (c.others[i] == 'd') e->SetEnabled(false);
            // Added in the same order as the letters, so letter i ends up at index i + 1, which is
            // what the expected index refers to.
            edits.push_back(e);
        }
        edits[0]->SetFocus();
        x_keys::click(edits[0]->Widget(), Qt::Key_Return);
        EXPECT_TRUE(edits[size_t(c.expected)]->Focused()) << c.name;
    }
}

TEST(LineEdit, EnterGoesRoundFromTheLastControlToTheFirst) {
    ShownForm f;
    auto* first = f.add<QV_line_edit>(10);
    auto* middle = f.add<QV_line_edit>(40);
    auto* last = f.add<QV_line_edit>(70);
    // With the middle one out of the tab order, the first edit is the sole place left to go, and
    // it lies before the last one, so the search must wrap.
    middle->SetTabStop(false);
    last->SetFocus();
    x_keys::click(last->Widget(), Qt::Key_Return);
    EXPECT_TRUE(first->Focused());
}

TEST(LineEdit, InsertAsksTheApplicationAndEachEditKeepsItsOwnMode) {
    ShownForm f;
    auto* a = f.add<QV_line_edit>(10, u"abc");
    auto* b = f.add<QV_line_edit>(40, u"abc");
    // Only b is switched, so the two checks below show both the default, insert mode on, and that
    // the mode is not shared between edits.
    b->set_insert_mode(false);
    EXPECT_TRUE(a->InsertMode());
    EXPECT_FALSE(b->InsertMode());

    // Without a hook the key is not consumed and nothing switches.
    a->SetFocus();
    x_keys::click(a->Widget(), Qt::Key_Insert);
    EXPECT_TRUE(a->InsertMode());

    std::vector<LPARAM> asked;
    // Setting a hook returns the one before it, which is put back further down. This one refers to
    // local variables, so it must not stay installed after the test ends.
    const TMessageHook previous = SetApplicationMessageHook([&](TMessage& m, bool& handled) {
        if (m.Msg != QV_MSG_SWITCH_INSERT_MODE) return;
        asked.push_back(m.LParam);
        // Marking the message as handled is what makes the edit consume the key. Without a handler
        // the key goes on as usual.
        handled = true;
    });
    bool keyReached = false;
    // The flag goes up if Insert still gets to the key handler after the application has answered.
    // It must stay false.
    a->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keyReached |= key == VK_INSERT; };
    x_keys::click(a->Widget(), Qt::Key_Insert);
    b->SetFocus();
    x_keys::click(b->Widget(), Qt::Key_Insert);
    // Shift+Insert and Ctrl+Insert stay the clipboard keys.
    x_keys::click(b->Widget(), Qt::Key_Insert, Qt::ShiftModifier);
    x_keys::click(b->Widget(), Qt::Key_Insert, Qt::ControlModifier);
    SetApplicationMessageHook(previous);
    // The message carries 0 from a, which is in insert mode, and 1 from b, which is not. Two
    // entries for four key presses show that the Shift and Ctrl combinations asked nothing.
    EXPECT_EQ(asked, (std::vector<LPARAM>{0, 1}));
    EXPECT_FALSE(keyReached);
    // The modes are the application's to switch; asking changed neither.
    EXPECT_TRUE(a->InsertMode());
    EXPECT_FALSE(b->InsertMode());
}

TEST(LineEdit, TheActiveColoursHoldWhileFocusedAndTheFlatBorderFollows) {
    ShownForm f;
    auto* edit = f.add<QV_line_edit>(10, u"");
    auto* other = f.add<QV_line_edit>(40);
    const TColor normBk = RGB(200, 200, 200), actvBk = RGB(255, 255, 0);
    const TColor normBorder = RGB(0, 0, 255), actvBorder = RGB(255, 0, 0);
    // The slots as used here: 1 and 3 are the background without and with the focus, 4 and 5 the
    // border in the same two states, and 2 the text colour checked while focused.
    edit->set_color(1, normBk);
    edit->set_color(3, actvBk);
    edit->set_color(4, normBorder);
    edit->set_color(5, actvBorder);
    edit->set_color(2, RGB(0, 128, 0));
    // The border colours are checked on the flat frame, so the 3D look is switched off before the
    // first picture.
    edit->SetCtl3D(false);
    auto snapshot = [&] { return edit->Widget()->grab().toImage(); };
    EXPECT_EQ(edit->Color(), normBk);
    QImage image = snapshot();
    EXPECT_EQ(pixel_color(image, 0, 0), normBorder);
    // Column 60, row 11 is the middle of the 120 x 22 edit. The text is empty, so no letter can
    // cover the background there.
    EXPECT_EQ(pixel_color(image, 60, 11), normBk);

    edit->SetFocus();
    EXPECT_EQ(edit->Color(), actvBk);
    EXPECT_EQ(edit->Font.Color, RGB(0, 128, 0));
    image = snapshot();
    // One '#' is expected per matching pixel, so this compares the whole top row, and the next
    // line the whole right edge in column 119. A gap in the border would show up as a different
    // string.
    EXPECT_EQ(pixel_row(image, 0, 0, 120, actvBorder), std::string(120, '#'));
    EXPECT_EQ(pixel_column(image, 119, 0, 22, actvBorder), std::string(22, '#'));
    EXPECT_EQ(pixel_color(image, 60, 11), actvBk);

    other->SetFocus();
    EXPECT_EQ(edit->Color(), normBk);
    image = snapshot();
    // Row 21 is the bottom edge, so between them the pictures cover more than one side of the
    // border.
    EXPECT_EQ(pixel_row(image, 21, 0, 120, normBorder), std::string(120, '#'));

    // With ParentColor only the text colour follows.
    edit->SetParentColor(true);
    edit->Update();
    EXPECT_EQ(edit->Color(), f.form.Color());
}

TEST(LineEdit, F4ClicksAVisibleButtonOnly) {
    ShownForm f;
    auto* edit = f.add<QV_line_edit>(10);
    std::vector<TObject*> clicks;
    edit->SetFocus();
    x_keys::click(edit->Widget(), Qt::Key_F4); // no handler, hidden: nothing
    // The handler is attached while the button is still hidden, so the empty list after the next
    // F4 is due to the hidden button and not to a missing handler.
    edit->Button()->OnClick = [&](TObject* sender) { clicks.push_back(sender); };
    x_keys::click(edit->Widget(), Qt::Key_F4);
    EXPECT_TRUE(clicks.empty());
    edit->set_show_button(true);
    EXPECT_TRUE(edit->get_show_button());
    x_keys::click(edit->Widget(), Qt::Key_F4);
    // One click is recorded, and its sender is the button, not the edit that received the key.
    EXPECT_EQ(clicks, std::vector<TObject*>{edit->Button()});
    // The button sits at the right edge, the text kept clear of it.
    EXPECT_EQ(edit->Button()->Left() + edit->Button()->Width(), edit->Width() - 1);
    // The right text margin equals the button's width, so long text ends before the button and
    // does not run under it.
    EXPECT_EQ(edit->Edit()->textMargins().right(), edit->Button()->Width());
}

TEST(LineEdit, TheButtonCountsTheButtonsOfTheProcess) {
    // The counter is shared by the whole process, so the test compares with its value at the start
    // and does not assume zero.
    const int before = QV_edit_button::m_ref_count;
    {
        // Both edits live in an inner block, so their buttons are destroyed before the last check
        // expects the old count again.
        QV_line_edit a(nullptr), b(nullptr);
        EXPECT_EQ(QV_edit_button::m_ref_count, before + 2);
        EXPECT_EQ(a.Button()->Hint(), u"Wysuń menu (F4)");
        a.Button()->set_type(EBT_IMAGE);
        EXPECT_EQ(a.Button()->Type(), EBT_IMAGE);
    }
    EXPECT_EQ(QV_edit_button::m_ref_count, before);
}

TEST(LineEdit, TheButtonForgetsAnImageListThatEnds) {
    QV_line_edit edit(nullptr);
    auto* images = new TImageList(nullptr);
    edit.Button()->set_images(images);
    EXPECT_EQ(edit.Button()->Images(), images);
    // The list has no owner, so the test deletes it while the button still refers to it. The
    // button must drop its pointer then, or it would go on holding a dead one.
    delete images;
    EXPECT_EQ(edit.Button()->Images(), nullptr);
}

TEST(LineEdit, ABoundEditHandsBackOnItsLeavingKeysAfterTheKeysHandler) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        WORD vk;
        TShiftState shift;
    };
    // Qt reports Shift+Tab as a key of its own, Key_Backtab. It must reach the grid as VK_TAB with
    // ssShift, as in the second row.
    const Case cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, VK_TAB, 0},
        {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB, ssShift},
        {Qt::Key_Return, Qt::NoModifier, VK_RETURN, 0},
        {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE, 0},
        {Qt::Key_Up, Qt::NoModifier, VK_UP, 0},
        {Qt::Key_Down, Qt::ShiftModifier, VK_DOWN, ssShift},
    };
    for (const Case& c : cases) {
        ShownForm f;
        auto* grid = new FakeGrid(&f.form);
        grid->SetParent(&f.form);
        // An unbound edit that could take the focus. If Enter in the bound edit moved to the next
        // control as it does elsewhere, the focus could land here.
        auto* next = f.add<QV_line_edit>(150);
        // Not made with add(), because binding chooses the parent. Bounds are set after that, so
        // they are relative to the grid.
        auto* edit = new QV_line_edit(&f.form);
        grid->bind(edit);
        edit->SetBounds(5, 5, 100, 20);
        edit->SetText(u"cell");
        edit->Show();
        edit->SetFocus();
        ASSERT_TRUE(edit->Focused()) << c.vk;
        bool handlerRan = false;
        // The check inside the handler fixes the order: when the application's key handler runs,
        // the grid has not been told anything yet.
        edit->OnKeyDown = [&](TObject*, WORD&, TShiftState) {
            handlerRan = true;
            EXPECT_TRUE(grid->calls.empty());
        };
        x_keys::click(edit->Widget(), c.key, c.modifiers);
        EXPECT_TRUE(handlerRan) << c.vk;
        // Nothing has reached the grid yet: the message is posted.
        EXPECT_TRUE(grid->calls.empty()) << c.vk;
        // The edit keeps the focus until the posted message is processed. The key event therefore
        // finishes on a control that is still visible and focused.
        EXPECT_TRUE(edit->Focused()) << c.vk;
        QCoreApplication::processEvents();
        // Running the queue delivers the message, and the grid then takes the focus back and the
        // edit hides. hand_back_calls gives the full list expected for this key and shift.
        EXPECT_EQ(grid->calls, hand_back_calls(c.vk, c.shift)) << c.vk;
        EXPECT_TRUE(grid->Focused()) << c.vk;
        EXPECT_FALSE(edit->Visible()) << c.vk;
        EXPECT_FALSE(next->Focused()) << "a bound edit's Enter does not move on";
    }
}

TEST(LineEdit, ABoundEditLeftByAClickTellsTheGridNoKey) {
    ShownForm f;
    auto* grid = new FakeGrid(&f.form);
    grid->SetParent(&f.form);
    auto* edit = new QV_line_edit(&f.form);
    grid->bind(edit);
    edit->Show();
    edit->SetFocus();
    grid->SetFocus();
    // There is no WM_QV_EDITOR_RETURN in the list, since no leaving key was pressed. The calls are
    // already there without running the event loop, so the exit reports to the grid directly.
    EXPECT_EQ(grid->calls, (std::vector<std::string>{"SetLastPressedKey 0", "editor_exit",
                                                     "UpdateCurrentRowHeight"}));
}

TEST(LineEdit, ADestroyedBoundEditLeavesItsGrid) {
    ShownForm f;
    auto* grid = new FakeGrid(&f.form);
    grid->SetParent(&f.form);
    auto* edit = new QV_line_edit(&f.form);
    grid->bind(edit);
    delete edit;
    EXPECT_EQ(grid->calls, std::vector<std::string>{"RemoveEditor"});
    // The grid's list must be empty as well, otherwise it would keep a pointer to the deleted
    // edit.
    EXPECT_TRUE(grid->editors.empty());
}

// A text box that is full takes no more text and shows a tip saying so
// under it: typed or pasted, in an edit, an editable combo box and the
// library's combo box, at a limit of its own and at the default 32,767.
TEST(LineEdit, TextPastTheLimitIsRefusedWithATip) {
    struct Case {
        const char* box;
        int limit; // 0: the default
        bool paste;
    };
    const Case cases[] = {{"TEdit", 5, false},   {"TEdit", 5, true},
                          {"TEdit", 0, false},   {"TComboBox", 0, false},
                          {"QV_combo", 0, true}, {"QV_standard_edit", 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + (c.paste ? " pasted" : " typed"));
        ShownForm f;
        // The tool tip belongs to the whole application, so one left from an earlier case could
        // make the visibility check pass by mistake.
        QToolTip::hideText();
        const int limit = c.limit ? c.limit : 32767;
        // Leaves room for two characters. With a limit of 5 the box starts as "xxx", and of
        // "abcdef" just "ab" fits, giving "xxxab"; at the default limit it starts with 32,765
        // characters.
        const std::u16string full(size_t(limit - 2), u'x');
        TWinControl* box = nullptr;
        LineEditor* line = nullptr;
        if (std::string(c.box) == "TEdit" || std::string(c.box) == "QV_standard_edit") {
            TEdit* edit =
                std::string(c.box) == "TEdit" ? f.add<TEdit>(10) : f.add<QV_standard_edit>(10);
            // Cases with limit 0 leave MaxLength untouched, so they test the default and not a
            // value set here.
            if (c.limit) edit->SetMaxLength(c.limit);
            edit->SetText(full);
            box = edit;
            line = edit->Edit();
        } else {
            TComboBox* combo =
                std::string(c.box) == "TComboBox" ? new TComboBox(&f.form) : new QV_combo(&f.form);
            combo->SetParent(&f.form);
            combo->SetBounds(10, 10, 120, 22);
            combo->SetText(full);
            box = combo;
            line = combo->Editor();
        }
        // Has to be an ASSERT: the lines below use the pointer, so the test must stop here if the
        // combo box has no inner editor.
        ASSERT_NE(line, nullptr);
        box->SetFocus();
        // Moves the caret to the end without selecting. If entry had selected the text, the new
        // characters would replace it and the limit would not be reached.
        line->end(false);
        QApplication::processEvents();
        // Being nearly full and getting the focus must not bring up the tip; it has to come from
        // the refused characters.
        EXPECT_FALSE(QToolTip::isVisible());
        if (c.paste) {
            QApplication::clipboard()->setText(u"abcdef"_qs);
            x_keys::click(line, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(line, "abcdef");
        }
        QApplication::processEvents();
        // A paste that is too long is cut at the limit and not refused as a whole, so typing and
        // pasting end with the same text.
        EXPECT_EQ(line->text().size(), limit);
        EXPECT_EQ(line->text().right(2), u"ab"_qs);
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text().toStdU16String(), text_limit_message(limit));
        QToolTip::hideText();
    }
    EXPECT_NE(text_limit_message(32767).find(u"32767"), std::u16string::npos);
}

TEST(LineEdit, ParentCtl3DFollowsTheParentsFrameUntilCtl3DIsSet) {
    ShownForm f;
    auto* panel = new TPanel(&f.form);
    panel->SetParent(&f.form);
    panel->SetBounds(10, 10, 200, 150);
    QV_line_edit* edits[2];
    for (int i = 0; i < 2; ++i) {
        edits[i] = new QV_line_edit(&f.form);
        edits[i]->SetParent(panel);
        edits[i]->SetBounds(10, 10 + 40 * i, 120, 22);
        // Blue serves as the marker for the flat frame, so the picture checks can tell it from the
        // 3D one.
        edits[i]->set_color(4, RGB(0, 0, 255));
    }
    QV_multi_edit* memo = new QV_multi_edit(&f.form);
    memo->SetParent(panel);
    memo->SetBounds(10, 90, 120, 50);
    memo->set_color(4, RGB(0, 0, 255));
    // The flat frame: the one-pixel border in ColorNormBorder.
    const auto flat = [](TWinControl* c) {
        // Row 10 of the left edge lies inside both the 22-pixel edits and the 50-pixel memo and
        // away from their corners, so one test point serves both kinds.
        return pixel_color(c->Widget()->grab().toImage(), 0, 10) == RGB(0, 0, 255);
    };
    EXPECT_TRUE(edits[0]->ParentCtl3D());
    EXPECT_TRUE(edits[0]->Ctl3D());
    EXPECT_FALSE(flat(edits[0]));
    // Its own setting ends following the parent.
    edits[1]->SetCtl3D(true);
    // The value set was the one it already had, so it is the act of setting, not a change of
    // value, that ends the following.
    EXPECT_FALSE(edits[1]->ParentCtl3D());
    // One change at the parent reaches the first edit and the memo, while the second edit keeps
    // its own 3D frame.
    panel->SetCtl3D(false);
    EXPECT_FALSE(edits[0]->Ctl3D());
    EXPECT_TRUE(flat(edits[0]));
    EXPECT_TRUE(flat(memo));
    EXPECT_TRUE(edits[1]->Ctl3D());
    EXPECT_FALSE(flat(edits[1]));
    // Following again takes the parent's at once.
    edits[1]->SetParentCtl3D(true);
    EXPECT_TRUE(flat(edits[1]));
    panel->SetCtl3D(true);
    EXPECT_FALSE(flat(edits[0]));
    EXPECT_FALSE(flat(memo));
    // A control put into a flat parent takes its look.
    panel->SetCtl3D(false);
    auto* later = new QV_line_edit(&f.form);
    later->SetBounds(10, 10, 120, 22);
    later->set_color(4, RGB(0, 0, 255));
    // The parent is set last, after the size and colour, so the flat look can only come from
    // joining a panel that is already flat.
    later->SetParent(panel);
    EXPECT_TRUE(flat(later));
}

TEST(LineEdit, ALineEditAndAMultiLineEditDragOntoEachOther) {
    ShownForm f;
    auto* line = f.add<QV_line_edit>(10, u"line");
    auto* memo = new QV_multi_edit(&f.form);
    memo->SetParent(&f.form);
    memo->SetBounds(10, 60, 150, 80);
    memo->SetText(u"memo");
    std::vector<std::string> log;
    const auto name = [&](TObject* o) {
        // Events can also name no object, for instance a drag that ends on nothing; such a case is
        // logged as "none" and would show in the comparison.
        return o == line ? std::string("line") : o == memo ? std::string("memo") : "none";
    };
    for (TControl* c : std::vector<TControl*>{line, memo}) {
        // In automatic mode a mouse press starts the drag by itself, so the test needs nothing but
        // mouse events.
        c->DragMode = dmAutomatic;
        // The control is captured by value because the loop variable changes. Each control accepts
        // the other but refuses itself, and just the entering is logged, since the number of
        // further moves over a control is not what is tested.
        c->OnDragOver = [&, c](TObject*, TObject* source, int, int, TDragState state, bool& accept) {
            accept = source != c;
            if (state == dsDragEnter) log.push_back("enter " + name(c));
        };
        c->OnDragDrop = [&, c](TObject*, TObject* source, int, int) {
            log.push_back("drop " + name(source) + " on " + name(c));
        };
        c->OnEndDrag = [&, c](TObject*, TObject* target, int, int) {
            log.push_back("end " + name(c) + " on " + name(target));
        };
    }
    // The memo's text area is where the mouse is pressed and released.
    QWidget* area = memo->Memo()->viewport();
    QTest::mouseMove(line->Widget(), QPoint(5, 5));
    QTest::mousePress(line->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(area, QPoint(20, 20));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(20, 20));
    // The second drag goes the other way, from the memo's text area to the line edit. It starts
    // from a new point, after the first drag has ended.
    QTest::mouseMove(area, QPoint(30, 30));
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(30, 30));
    QTest::mouseMove(line->Widget(), QPoint(8, 8));
    QTest::mouseRelease(line->Widget(), Qt::LeftButton, {}, QPoint(8, 8));
    // Each drag gives four entries. It first enters its own source, where it is refused, then the
    // other control; the drop is reported before the end, and the end names the control that took
    // it.
    const std::vector<std::string> expected = {
        "enter line", "enter memo", "drop line on memo", "end line on memo",
        "enter memo", "enter line", "drop memo on line", "end memo on line",
    };
    EXPECT_EQ(log, expected);
    // Neither text changed: the presses were the drags'.
    EXPECT_EQ(line->Text(), u"line");
    // A press in a text area would normally place the caret or begin a selection. Comparing the
    // contents makes sure that the drop moved no text either.
    EXPECT_EQ(memo->getText(), u"memo");
}

} // namespace qv_line_edit_test
