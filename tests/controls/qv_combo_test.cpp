// The combo box with real key and focus events on a shown form: colours put
// on at entry and exit, Esc back to the text of the visit's entry,
// AutoDropDown, Enter to the next control outside a grid, overwrite typing,
// the least width of the list, the hand-back as an in-cell editor, and an
// item list that changes while it is dropped down or while a key is handled.
#include "controls/qv_combo.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "controls/qv_line_edit.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/colors.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"
#include "tests/controls/fake_editor_grid.h"

namespace qv_combo_test {

using fake_editor_grid::FakeGrid;
using fake_editor_grid::hand_back_calls;

// Shows a form and waits until its window is active, as the focus and key events need. combo()
// adds a combo with five items, editable unless another style is given; edit() adds a second
// control for the focus to go to. The form owns both.
struct ShownForm {
    TForm form{nullptr};
    ShownForm() {
        form.SetBounds(100, 100, 300, 200);
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    }
    QV_combo* combo(int top, TComboBoxStyle style = csDropDown) {
        auto* c = new QV_combo(&form, style);
        c->SetParent(&form);
        c->SetBounds(10, top, 145, 21);
        for (const char16_t* s : {u"alpha", u"beta", u"gamma", u"delta", u"epsilon"})
            c->AddItem(s);
        return c;
    }
    QV_line_edit* edit(int top) {
        auto* e = new QV_line_edit(&form);
        e->SetParent(&form);
        e->SetBounds(10, top, 100, 21);
        return e;
    }
};

// Types the text as separate key clicks; the cast to char limits it to ASCII.
void type(QWidget* widget, const std::u16string& text) {
    for (char16_t c : text)
        QTest::keyClick(widget, char(c));
}

TEST(Combo, TheColoursChangeOnlyAtEntryAndExit) {
    ShownForm f;
    auto* combo = f.combo(10);
    auto* other = f.edit(60);
    const TColor before = combo->Color();
    // As the checks below show, colour 1 is the background after leaving, 3 the background while
    // inside and 2 the text while inside.
    combo->set_color(1, RGB(10, 20, 30));
    combo->set_color(3, RGB(250, 250, 0));
    combo->set_color(2, RGB(0, 0, 200));
    EXPECT_EQ(combo->Color(), before) << "no colour before the first entry";
    combo->SetFocus();
    EXPECT_EQ(combo->Color(), RGB(250, 250, 0));
    EXPECT_EQ(combo->Font.Color, RGB(0, 0, 200));
    // The palette is checked too, since the VCL properties could change without the Qt widget
    // being repainted in the new colour.
    EXPECT_EQ(combo->Widget()->palette().color(QPalette::Base), QColor(250, 250, 0));
    combo->set_color(3, RGB(1, 1, 1));
    EXPECT_EQ(combo->Color(), RGB(250, 250, 0)) << "a new colour waits for the next entry";
    other->SetFocus();
    EXPECT_EQ(combo->Color(), RGB(10, 20, 30));
    // No text colour for the time after leaving was given, so the font goes back to the window
    // text colour.
    EXPECT_EQ(combo->Font.Color, clWindowText);
}

TEST(Combo, EscPutsBackTheTextOfThisVisitsEntry) {
    for (bool autoSelect : {true, false}) {
        ShownForm f;
        auto* combo = f.combo(10);
        auto* other = f.edit(60);
        combo->AutoSelect = autoSelect;
        combo->SetText(u"first");
        combo->SetFocus();
        other->SetFocus();
        // The text changes while the focus is elsewhere. If just the first entry saved, Esc would
        // bring back "first".
        combo->SetText(u"second");
        combo->SetFocus(); // every entry saves
        EXPECT_EQ(combo->SavedText(), u"second");
        // Puts the caret at the end and drops the selection that AutoSelect made; otherwise the
        // typing would replace "second" instead of adding to it.
        combo->Editor()->setCursorPosition(6);
        type(combo->Widget(), u"xyz");
        EXPECT_EQ(combo->Text(), u"secondxyz");
        x_keys::click(combo->Widget(), Qt::Key_Escape);
        EXPECT_EQ(combo->Text(), u"second");
        // The text put back has 6 characters, so 6 means it is selected whole, as at entry.
        EXPECT_EQ(combo->SelLength(), autoSelect ? 6 : 0) << autoSelect;
    }
}

TEST(Combo, AutoSelectDecidesWhetherEntrySelectsTheText) {
    for (bool autoSelect : {true, false}) {
        ShownForm f;
        auto* first = f.edit(60);
        auto* combo = f.combo(10);
        combo->AutoSelect = autoSelect;
        combo->SetText(u"text");
        first->SetFocus();
        // A real Tab matters here, because a Qt line edit selects its text by itself when entered
        // that way; with AutoSelect off the combo has to undo or prevent it.
        x_keys::click(first->Widget(), Qt::Key_Tab);
        ASSERT_TRUE(combo->Focused());
        EXPECT_EQ(combo->SelLength(), autoSelect ? 4 : 0) << autoSelect;
    }
}

TEST(Combo, UpAndDownOpenAClosedListWithAutoDropDown) {
    for (bool autoDropDown : {false, true}) {
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down}) {
            ShownForm f;
            auto* combo = f.combo(10, csDropDownList);
            combo->AutoDropDown = autoDropDown;
            // Item 2 is in the middle, so both Up and Down have somewhere to go and the key is not
            // ignored for want of a neighbour.
            combo->SetItemIndex(2);
            combo->SetFocus();
            x_keys::click(combo->Widget(), key);
            EXPECT_EQ(combo->DroppedDown(), autoDropDown) << autoDropDown << " " << key;
            combo->SetDroppedDown(false);
        }
    }
}

TEST(Combo, EnterMovesToTheNextControlOutsideAGrid) {
    ShownForm f;
    auto* combo = f.combo(10);
    auto* next = f.edit(60);
    combo->SetFocus();
    x_keys::click(combo->Widget(), Qt::Key_Return);
    EXPECT_TRUE(next->Focused());
    // An editable QComboBox can insert its text as a new item on Enter, so the count must still be
    // the five that were added.
    EXPECT_EQ(combo->ItemCount(), 5) << "Enter adds no item";
}

TEST(Combo, OverwriteTypingReplacesTheCharacterUnderTheCaret) {
    ShownForm f;
    auto* combo = f.combo(10);
    combo->set_insert_mode(false);
    combo->SetText(u"abcdef");
    combo->SetFocus();
    // Set after the focus, because entering may select the text, and a selection would be replaced
    // as a whole.
    combo->Editor()->setCursorPosition(1);
    type(combo->Widget(), u"xy");
    // From position 1 the "x" takes the place of "b" and the "y" that of "c", so the length stays
    // 6.
    EXPECT_EQ(combo->Text(), u"axydef");
    // At the end there is no character to replace, so the "z" is appended.
    combo->Editor()->setCursorPosition(6);
    type(combo->Widget(), u"z");
    EXPECT_EQ(combo->Text(), u"axydefz");
}

TEST(Combo, TheListIsWidenedOnlyForAControlNarrowerThanTheWidth) {
    struct Case {
        int width, expected;
    };
    // The control is 145 wide. A smaller or equal width leaves the list as wide as the control,
    // and 300 widens it.
    const Case cases[] = {{100, 145}, {145, 145}, {300, 300}};
    for (const Case& c : cases) {
        QV_combo combo(nullptr);
        combo.SetWidth(145);
        combo.SetDropdownMinWidth(c.width);
        EXPECT_EQ(combo.Perform(CB_GETDROPPEDWIDTH), c.expected) << c.width;
        // The view gets a minimum width just when the list has to be wider; 0 leaves its width to
        // the control.
        EXPECT_EQ(combo.ComboBox()->view()->minimumWidth(), c.expected > 145 ? c.expected : 0);
    }
}

TEST(Combo, TheSelectionFieldTakesItsHeight) {
    QV_combo combo(nullptr);
    EXPECT_EQ(combo.ComboHeight(), 15);
    // In Win32 the index -1 asks for the height of the selection field and not for that of a list
    // item.
    EXPECT_EQ(combo.Perform(CB_GETITEMHEIGHT, WPARAM(-1)), 15);
    combo.set_combo_height(24);
    EXPECT_EQ(combo.Perform(CB_GETITEMHEIGHT, WPARAM(-1)), 24);
}

TEST(Combo, AnInCellComboMovesItsSelectionWithTheArrowsAndHandsBackOnTheOtherKeys) {
    struct Case {
        Qt::Key key;
        WORD vk;
    };
    // The key that is pressed, and the virtual key code the grid is expected to receive for it.
    const Case leaving[] = {{Qt::Key_Return, VK_RETURN}, {Qt::Key_Tab, VK_TAB}};
    for (const Case& c : leaving) {
        ShownForm f;
        // The panel stands between the form and the grid, so the check of the parent can tell the
        // grid's parent from the form.
        auto* panel = new TPanel(&f.form);
        panel->SetParent(&f.form);
        panel->SetBounds(0, 0, 280, 120);
        auto* grid = new FakeGrid(&f.form);
        grid->SetParent(panel);
        // A combo outside a grid would move on to this control; it must not get the focus when the
        // key goes to the grid.
        auto* next = f.edit(150);
        auto* combo = new QV_combo(&f.form, csDropDownList);
        for (const char16_t* s : {u"one", u"two", u"three"})
            combo->AddItem(s);
        grid->bind(combo);
        EXPECT_EQ(combo->Parent(), panel) << "a combo sits beside the grid";
        combo->SetItemIndex(0);
        combo->Show();
        combo->SetFocus();
        x_keys::click(combo->Widget(), Qt::Key_Down);
        QCoreApplication::processEvents();
        // The Down key stays with the combo and moves the choice from 0 to 1; the grid hears
        // nothing of it.
        EXPECT_EQ(combo->ItemIndex(), 1);
        EXPECT_TRUE(grid->calls.empty());
        x_keys::click(combo->Widget(), c.key);
        // Handing back hides the combo, so it waits for the event loop and does not happen while
        // the combo is still handling the key.
        EXPECT_TRUE(grid->calls.empty()) << "posted, not sent";
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->calls, hand_back_calls(c.vk)) << c.vk;
        EXPECT_FALSE(next->Focused());
        EXPECT_FALSE(combo->Visible());
        EXPECT_EQ(combo->ItemIndex(), 1);
    }
}

TEST(Combo, DroppingTheListDownIsNoExit) {
    // The list is a part of the combo: opening and closing it neither leaves
    // the combo nor ends editing in a grid's cell.
    ShownForm f;
    auto* grid = new FakeGrid(&f.form);
    grid->SetParent(&f.form);
    auto* combo = new QV_combo(&f.form, csDropDownList);
    for (const char16_t* s : {u"one", u"two", u"three"})
        combo->AddItem(s);
    grid->bind(combo);
    combo->AutoDropDown = true;
    combo->Show();
    combo->SetFocus();
    // The handlers are set after the combo has the focus, so that first entry is not counted.
    int exits = 0, entries = 0;
    combo->OnExit = [&](TObject*) { ++exits; };
    combo->OnEnter = [&](TObject*) { ++entries; };
    x_keys::click(combo->Widget(), Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_TRUE(combo->DroppedDown());
    combo->SetDroppedDown(false);
    QCoreApplication::processEvents();
    // Qt can move the focus into the list's own window and back; neither move may reach the VCL
    // events.
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(entries, 0);
    EXPECT_TRUE(combo->Visible());
    EXPECT_TRUE(grid->calls.empty());
}

TEST(Combo, AListChangedWhileDroppedDownShowsTheNewItems) {
    ShownForm f;
    auto* combo = f.combo(10, csDropDownList);
    // The new list will have two items, so an index of 4 left over from the old one would point
    // past its end.
    combo->SetItemIndex(4);
    combo->SetFocus();
    combo->SetDroppedDown(true);
    ASSERT_TRUE(combo->DroppedDown());
    combo->ClearItems();
    combo->AddItem(u"new one");
    combo->AddItem(u"new two");
    QCoreApplication::processEvents();
    QAbstractItemView* view = combo->ComboBox()->view();
    EXPECT_EQ(view->model()->rowCount(), 2);
    // Whether an item is chosen after the change is left open: -1 for none is as good as 0 or 1,
    // but not an index from the old list.
    EXPECT_GE(combo->ItemIndex(), -1);
    EXPECT_LT(combo->ItemIndex(), 2);
    // The list may have closed or stayed open; the view's current row is checked in the second
    // case.
    if (combo->DroppedDown()) {
        const QModelIndex current = view->currentIndex();
        EXPECT_TRUE(!current.isValid() || current.row() < 2);
    }
    // Removing the chosen item leaves no index behind it either.
    combo->SetItemIndex(1);
    // Goes to the Qt combo box directly, past the methods of QV_combo, so its index must follow
    // changes it did not make itself. One item is left, and 1 would be out of range.
    combo->ComboBox()->removeItem(1);
    EXPECT_LT(combo->ItemIndex(), combo->ItemCount());
    combo->SetDroppedDown(false);
}

TEST(Combo, AListChangedWhileAKeyIsHandledIsNotGivenTheOldIndexBack) {
    // Enter moves on; the combo's exit handler fills the list anew (as a
    // chooser whose items follow the other fields does).
    ShownForm f;
    auto* combo = f.combo(10, csDropDownList);
    auto* next = f.edit(60);
    combo->SetItemIndex(3);
    combo->SetFocus();
    // ItemIndex() gives -1 for no choice, so -2 can match nothing and shows that the exit handler
    // never ran.
    int afterChange = -2;
    combo->OnExit = [&](TObject*) {
        combo->ClearItems();
        // The new list has five items as well, so the old index 3 would still be in range; a check
        // of the range could not notice it being put back.
        for (const char16_t* s : {u"v", u"w", u"x", u"y", u"z"})
            combo->AddItem(s);
        afterChange = combo->ItemIndex();
    };
    // The focus moves inside the handling of this key, so the list is exchanged before the combo
    // has finished with it.
    x_keys::click(combo->Widget(), Qt::Key_Return);
    ASSERT_TRUE(next->Focused());
    EXPECT_EQ(combo->ItemIndex(), afterChange);
    EXPECT_NE(combo->ItemIndex(), 3);
}

TEST(Combo, ItemsAreDrawnWithAnEllipsisOrByTheHandler) {
    ShownForm f;
    auto* combo = f.combo(10, csDropDownList);
    combo->SetItem(0, u"a very long item text that does not fit into the field at all");
    combo->SetItemIndex(0);
    // Runs the combo's own drawing, without a handler, on a text far wider than the field of 145
    // pixels.
    QImage image = combo->Widget()->grab().toImage();
    EXPECT_FALSE(image.isNull());
    std::vector<int> drawn;
    combo->OnDrawItem = [&](TWinControl* sender, int index, const TRect&, TOwnerDrawState) {
        EXPECT_EQ(sender, combo);
        drawn.push_back(index);
    };
    combo->Widget()->grab();
    // The list is closed, so the field alone is drawn: one call, with the index of the chosen
    // item.
    EXPECT_EQ(drawn, std::vector<int>{0});
}

} // namespace qv_combo_test
