// The combo edit with real key and mouse events on a shown form: completion
// with the tail selected (case matters, not after Backspace), the popup only
// with the inner button, its height and its place above the edit near the
// screen's bottom, the keys while it is open, Enter ending a grid's cell,
// a click on an item; and the virtual list box's texts.
#include "controls/qv_combo_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QListView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/core/forms.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/messages/qt_strings.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"
#include "tests/controls/fake_editor_grid.h"

namespace qv_combo_edit_test {

using fake_editor_grid::FakeGrid;
using fake_editor_grid::hand_back_calls;

// Shows a form and waits until its window is active, since focus and real key events need that.
// combo() adds an edit 150 by 24 at the given height, owned by the form, and fills its list before
// turning the button on.
struct ShownForm {
    TForm form{nullptr};
    ShownForm() {
        form.SetBounds(100, 100, 300, 260);
        form.Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    }
    QV_combo_edit* combo(int top, std::initializer_list<const char16_t*> items = {}) {
        auto* c = new QV_combo_edit(&form);
        c->SetParent(&form);
        c->SetBounds(10, top, 150, 24);
        for (const char16_t* s : items)
            c->ListBox()->Items().Add(s);
        // Without the inner button the popup does not open, so the helper turns it on; the test of
        // a combo without it turns it off again.
        c->set_show_button(true);
        return c;
    }
};

// A desktop of a given height.
struct FakeScreen : TScreen {
    int height;
    explicit FakeScreen(int h) : height(h) {}
    // The width is fixed and generous, so that the bottom edge alone decides where a popup goes.
    TRect DesktopRect() const override { return TRect{0, 0, 1920, height}; }
};

// Sends one key click per character, so completion runs between them as it does for a user. The
// cast to char limits the text to ASCII.
void type(QWidget* widget, const std::u16string& text) {
    for (char16_t c : text)
        QTest::keyClick(widget, char(c));
}

// Qt gives the smaller position as the start whichever way the selection was made; with nothing
// selected, start and end are both the caret's position.
int sel_start(QV_combo_edit* c) {
    return c->Memo()->textCursor().selectionStart();
}
int sel_end(QV_combo_edit* c) {
    return c->Memo()->textCursor().selectionEnd();
}

TEST(ComboEdit, TypingCompletesFromTheFirstMatchingItemWithTheTailSelected) {
    ShownForm f;
    auto* combo = f.combo(10, {u"Abc", u"abd", u"abe"});
    combo->SetFocus();
    QCoreApplication::processEvents();
    // After "a" the first match is "abd" with "bd" selected. The "b" replaces that tail, giving
    // "ab", which completes to "abd" again, now with just the "d" selected from 2 to 3.
    type(combo->Widget(), u"ab");
    EXPECT_EQ(combo->Text(), u"abd") << "case matters: Abc does not match";
    EXPECT_EQ(sel_start(combo), 2);
    EXPECT_EQ(sel_end(combo), 3);
    // Backspace deletes the selected "d". Completing again here would put it straight back, and
    // the user could never shorten the text.
    x_keys::click(combo->Widget(), Qt::Key_Backspace);
    EXPECT_EQ(combo->Text(), u"ab") << "Backspace does not complete again";
    type(combo->Widget(), u"x");
    EXPECT_EQ(combo->Text(), u"abx") << "no item: the text stays as typed";
    // With completion on, the single "a" typed below would become "abd".
    combo->AutoComplete = false;
    combo->SetText(u"");
    type(combo->Widget(), u"a");
    EXPECT_EQ(combo->Text(), u"a");
}

TEST(ComboEdit, FindItemComparesPrefixesExactly) {
    QV_combo_edit combo(nullptr);
    for (const char16_t* s : {u"Zoo", u"zo", u"zoom"})
        combo.ListBox()->Items().Add(s);
    struct Case {
        std::u16string text;
        int index;
    };
    // The first item that begins with the text wins: "z" and "zo" both give 1, while "zoo" passes
    // over the shorter "zo" and gives 2. An empty text finds nothing although it is a prefix of
    // every item, and "zooms" is longer than the items.
    const Case cases[] = {{u"", -1}, {u"z", 1},      {u"zo", 1}, {u"zoo", 2},
                          {u"Z", 0}, {u"zooms", -1}, {u"q", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(combo.findItem(c.text), c.index) << ToQString(c.text).toStdString();
    EXPECT_FALSE(combo.SelectItem(u"q"));
    // SelectItem reports whether a match was found and, when there is one, makes it the list's
    // current item.
    EXPECT_TRUE(combo.SelectItem(u"zoo"));
    EXPECT_EQ(combo.ListBox()->ItemIndex(), 2);
}

TEST(ComboEdit, WithoutTheButtonNothingOpensThePopup) {
    ShownForm f;
    auto* combo = f.combo(10, {u"one", u"two"});
    combo->set_show_button(false);
    // Set before the focus arrives, so that entering the edit would open the popup if the button
    // were there.
    combo->AutoDropDown = true;
    combo->setDroppedDown(true);
    EXPECT_FALSE(combo->DroppedDown());
    combo->SetFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(combo->DroppedDown()) << "AutoDropDown";
    x_keys::click(combo->Widget(), Qt::Key_F4);
    EXPECT_FALSE(combo->DroppedDown()) << "F4";
    // The window is checked apart from DroppedDown(), because the state and what is on the screen
    // could disagree.
    EXPECT_FALSE(combo->DropDownWindow()->Visible());
}

TEST(ComboEdit, TheButtonAndF4OpenAndCloseThePopupWithItsEvents) {
    ShownForm f;
    auto* combo = f.combo(10, {u"one", u"two"});
    std::vector<std::string> events;
    combo->OnDropDown = [&](TObject*) { events.push_back("down"); };
    combo->OnDropUp = [&](TObject*) { events.push_back("up"); };
    combo->SetFocus();
    QCoreApplication::processEvents();
    x_keys::click(combo->Widget(), Qt::Key_F4);
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_TRUE(combo->DropDownWindow()->Visible());
    // The edit is 150 wide, so the popup takes its least width of 250 plus 1 and not the edit's
    // width.
    EXPECT_EQ(combo->DropDownWindow()->Width(), 251) << "MinDropWidth, one more";
    // The popup was opened with F4 and is closed with the button, which shows that both work on
    // the same state.
    combo->Button()->Click();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_FALSE(combo->DropDownWindow()->Visible());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
}

TEST(ComboEdit, OpeningThePopupShowsTheArrowOverABusyCursor) {
    ShownForm f;
    auto* combo = f.combo(10, {u"one", u"two"});
    combo->SetFocus();
    QCoreApplication::processEvents();
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // Stays empty when the handler does not run or finds no override cursor, so either case fails
    // the comparison below.
    std::optional<Qt::CursorShape> atDropDown;
    combo->OnDropDown = [&](TObject*) {
        if (const QCursor* c = QGuiApplication::overrideCursor()) atDropDown = c->shape();
    };
    x_keys::click(combo->Widget(), Qt::Key_F4);
    EXPECT_TRUE(combo->DroppedDown());
    EXPECT_EQ(atDropDown, std::optional<Qt::CursorShape>(Qt::ArrowCursor));
    // Qt keeps override cursors on a stack, and the test pushed one. A single restore must empty
    // it, so opening the popup may not leave an entry of its own behind.
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the busy cursor's owner ends it";
    combo->Button()->Click();
}

TEST(ComboEdit, ThePopupHeightCountsAtMostDropDownCountItems) {
    ShownForm f;
    auto* combo = f.combo(10);
    for (int i = 0; i < 30; ++i)
        combo->ListBox()->Items().Add(u"item " + QString::number(i).toStdU16String());
    int one = 0;
    // Asks the combo's own measuring handler for the height of an item, which saves the test from
    // assuming a font size.
    combo->listBoxOnMeasureItem(combo->ListBox(), 0, one);
    ASSERT_GT(one, 6);
    combo->DropDownCount = 5;
    combo->setDroppedDown(true);
    // With items 18 high, for example, the popup is 5 * 18 + 3 = 93 high; counting the 30 items
    // would give 543.
    EXPECT_EQ(combo->DropDownWindow()->Height(), 5 * one + 3);
    combo->setDroppedDown(false);
}

TEST(ComboEdit, ThePopupShowsItsFirstItemsWholeAndScrollsOnlyWhenThereAreMore) {
    // One count below and one above the limit of 5 set further down: the first needs no scrolling,
    // the second does.
    for (int count : {3, 30}) {
        ShownForm f;
        auto* combo = f.combo(10);
        for (int i = 0; i < count; ++i)
            combo->ListBox()->Items().Add(u"item " + QString::number(i).toStdU16String());
        combo->DropDownCount = 5;
        combo->setDroppedDown(true);
        // The scroll bars and item rectangles are read from a window that is really on the screen,
        // after its layout.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->DropDownWindow()->Widget()));
        QListView* view = combo->ListBox()->ListView();
        const int shown = std::min(count, 5);
        const QRect last = view->visualRect(view->model()->index(shown - 1, 0));
        // visualRect() is in the viewport's coordinates and QRect::bottom() is the last row inside
        // the rectangle, hence the height less 1.
        EXPECT_LE(last.bottom(), view->viewport()->height() - 1) << count;
        // A horizontal bar would take its height from the viewport and cut off the last item that
        // should be seen whole.
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << count;
        EXPECT_EQ(view->verticalScrollBar()->isVisible(), count > 5) << count;
        combo->setDroppedDown(false);
    }
}

TEST(ComboEdit, NearTheScreensBottomThePopupOpensAboveTheEdit) {
    ShownForm f;
    auto* combo = f.combo(10, {u"one", u"two", u"three"});
    int one = 0;
    combo->listBoxOnMeasureItem(combo->ListBox(), 0, one);
    const int h = 3 * one + 3;
    // The popup's expected upper left corner on the screen: one pixel to the left of the edit and
    // on its last pixel row, so the two overlap by a row.
    const TPoint below = combo->ClientToScreen(TPoint{-1, combo->Height() - 1});

    combo->setDroppedDown(true);
    EXPECT_EQ(combo->DropDownWindow()->Top(), below.Y) << "room below";
    EXPECT_EQ(combo->DropDownWindow()->Left(), below.X);
    combo->setDroppedDown(false);

    // The screen is global and the fakes are local objects, so the old one is put back as soon as
    // the popup has been placed, ahead of the checks.
    TScreen* const old = Screen();
    // A popup of height h starting at below.Y ends on row below.Y + h - 1, the last row of this
    // desktop.
    FakeScreen exact(below.Y + h);
    SetScreen(&exact);
    combo->setDroppedDown(true);
    SetScreen(old);
    EXPECT_EQ(combo->DropDownWindow()->Top(), below.Y) << "just fits";
    combo->setDroppedDown(false);

    FakeScreen screen(below.Y + h - 1); // one pixel short
    SetScreen(&screen);
    combo->setDroppedDown(true);
    SetScreen(old);
    // With below.Y 133, h 57 and an edit 24 high this is 52. The popup then ends on row 108, clear
    // of the edit, which begins at 110.
    EXPECT_EQ(combo->DropDownWindow()->Top(), below.Y - h - combo->Height());
    EXPECT_EQ(combo->DropDownWindow()->Height(), h);
    combo->setDroppedDown(false);
}

TEST(ComboEdit, ArrowsWhileOpenMoveTheListAndCopyTheItem) {
    ShownForm f;
    auto* combo = f.combo(10, {u"one", u"two", u"three"});
    combo->SetFocus();
    QCoreApplication::processEvents();
    combo->setDroppedDown(true);
    // The text is empty and matches no item, so nothing is selected yet and the first Down arrives
    // at item 0.
    x_keys::click(combo->Widget(), Qt::Key_Down);
    EXPECT_EQ(combo->ListBox()->ItemIndex(), 0);
    EXPECT_EQ(combo->Text(), u"one");
    x_keys::click(combo->Widget(), Qt::Key_Down);
    x_keys::click(combo->Widget(), Qt::Key_Down);
    EXPECT_EQ(combo->Text(), u"three");
    EXPECT_EQ(sel_start(combo), 0);
    EXPECT_EQ(sel_end(combo), 5) << "all selected";
    x_keys::click(combo->Widget(), Qt::Key_Down);
    EXPECT_EQ(combo->Text(), u"three") << "stays on the last";
    // While the popup is open Home belongs to the list; it does not move the caret in the edit.
    x_keys::click(combo->Widget(), Qt::Key_Home);
    EXPECT_EQ(combo->Text(), u"one");
    // Outside a grid the Enter that closes the popup must not also move the focus on.
    x_keys::click(combo->Widget(), Qt::Key_Return);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), u"one") << "Enter only closes";
    EXPECT_TRUE(combo->Focused());
}

TEST(ComboEdit, ItemsAreSeparatedByADottedLineOfSinglePixels) {
    ShownForm f;
    auto* combo = f.combo(10, {u"one", u"two", u"three"});
    // A strong colour keeps the list's background distinct from the dots, which have the button
    // face colour.
    combo->SetColor(RGB(40, 80, 160)); // the list takes the edit's colour
    combo->setDroppedDown(true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->DropDownWindow()->Widget()));
    combo->ListBox()->SetItemIndex(-1); // no item drawn as selected
    QListView* view = combo->ListBox()->ListView();
    const QImage image = view->viewport()->grab().toImage();
    // clBtnFace names a system colour and holds no red, green and blue parts until ColorToRGB()
    // has looked it up.
    const TColor face = ColorToRGB(clBtnFace);
    const QRgb dot = qRgb(GetRValue(face), GetGValue(face), GetBValue(face));
    for (int item = 0; item < 2; ++item) {
        const int bottom = view->visualRect(view->model()->index(item, 0)).bottom();
        // The line is on the last pixel row of the item: even columns carry a dot, and odd ones
        // must show something else, or the line would be solid.
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(image.pixel(x, bottom) == dot, x % 2 == 0) << item << ": " << x;
    }
    combo->setDroppedDown(false);
}

TEST(ComboEdit, OpeningSelectsTheItemOfTheText) {
    ShownForm f;
    auto* combo = f.combo(10, {u"one", u"two", u"three"});
    combo->SetText(u"th");
    combo->setDroppedDown(true);
    // "two" comes first but does not begin with "th", so the match is "three" at index 2.
    EXPECT_EQ(combo->ListBox()->ItemIndex(), 2);
    combo->setDroppedDown(false);
}

TEST(ComboEdit, EnterWhileOpenInAGridEndsTheCellWithExitAfterCloseUp) {
    ShownForm f;
    auto* grid = new FakeGrid(&f.form);
    grid->SetParent(&f.form);
    // Made by hand because combo() would place it on the form; here the place is left to the grid
    // it is bound to.
    auto* combo = new QV_combo_edit(&f.form);
    combo->ListBox()->Items().Add(u"one");
    combo->set_show_button(true);
    grid->bind(combo);
    // This makes the Enter that closes the popup leave the cell as well.
    combo->ExitAfterCloseUp = true;
    combo->Show();
    combo->SetFocus();
    QCoreApplication::processEvents();
    combo->setDroppedDown(true);
    x_keys::click(combo->Widget(), Qt::Key_Down);
    // Drops what binding and opening may have recorded, so that the comparison below sees the
    // Enter's calls alone.
    grid->calls.clear();
    x_keys::click(combo->Widget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(grid->calls, hand_back_calls(VK_RETURN));
    EXPECT_TRUE(grid->Focused());
    EXPECT_EQ(combo->Text(), u"one");
}

TEST(ComboEdit, AClickOnAnItemTakesItAndClosesThePopup) {
    ShownForm f;
    auto* combo = f.combo(10, {u"one", u"two", u"three"});
    combo->SetFocus();
    QCoreApplication::processEvents();
    combo->setDroppedDown(true);
    // Lets the popup finish its layout, since the item's rectangle is used as the target of the
    // click.
    QCoreApplication::processEvents();
    QListView* view = combo->ListBox()->ListView();
    const QRect second = view->visualRect(view->model()->index(1, 0));
    ASSERT_TRUE(second.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, second.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(combo->Text(), u"two");
    EXPECT_FALSE(combo->DroppedDown());
    // The click went to another window, yet the focus must be in the edit afterwards so that the
    // user can go on typing.
    EXPECT_TRUE(combo->Focused());
}

TEST(ComboEdit, LeavingTheEditClosesThePopup) {
    ShownForm f;
    auto* combo = f.combo(10, {u"one"});
    auto* other = f.combo(60);
    combo->SetFocus();
    QCoreApplication::processEvents();
    combo->setDroppedDown(true);
    other->SetFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_FALSE(combo->DropDownWindow()->Visible());
}

TEST(ListBox, AVirtualListAsksItsHandlerAndAnswersLbErrWithoutOne) {
    QV_list_box list(nullptr);
    // A virtual list stores no texts; it gets them from OnGetData, which has not been set yet.
    list.set_virtual(true);
    std::u16string text;
    EXPECT_EQ(list.Perform(LB_GETTEXTLEN, 0, 0), LB_ERR);
    // The LPARAM carries the address of a std::u16string, not of a character buffer as in Win32.
    EXPECT_EQ(list.Perform(LB_GETTEXT, 0, reinterpret_cast<LPARAM>(&text)), LB_ERR);
    list.set_count(3);
    EXPECT_EQ(list.get_count(), 3);
    std::vector<int> asked;
    list.OnGetData = [&](TWinControl*, int index, int column, std::u16string& t, TColor* color) {
        asked.push_back(index);
        t = u"row " + std::u16string(1, char16_t(u'0' + index)) + (column ? u" col" : u"");
        // The colour pointer may be null when the caller wants the text alone, as the last check
        // of a non-virtual list does.
        if (color) *color = clRed;
    };
    // The result is the length of the text: "row 2" has 5 characters.
    EXPECT_EQ(list.Perform(LB_GETTEXT, 2, reinterpret_cast<LPARAM>(&text)), 5);
    EXPECT_EQ(text, u"row 2");
    TColor color = clWhite;
    EXPECT_EQ(list.GetString(1, 1, &color), u"row 1 col");
    EXPECT_EQ(color, clRed);
    // The first column has a width without being given one; other columns, a negative index
    // included, answer 0 and not an error.
    EXPECT_EQ(list.get_col_widths(0), 50);
    EXPECT_EQ(list.get_col_widths(1), 0);
    EXPECT_EQ(list.get_col_widths(-1), 0);
}

TEST(ListBox, TheCountGivenBeforeTheListTurnsVirtualIsKept) {
    QV_list_box list(nullptr);
    list.Items().Add(u"first");
    list.set_count(5);
    EXPECT_EQ(list.get_count(), 1) << "not virtual: the items count";
    list.set_virtual(true);
    // The 5 given earlier was kept aside while the single item was counted, and comes into force
    // now.
    EXPECT_EQ(list.get_count(), 5);
    list.OnGetData = [](TWinControl*, int index, int, std::u16string& t, TColor*) {
        t = u"row " + std::u16string(1, char16_t(u'0' + index));
    };
    std::u16string text;
    EXPECT_EQ(list.Perform(LB_GETTEXT, 4, reinterpret_cast<LPARAM>(&text)), 5);
    EXPECT_EQ(text, u"row 4");
    // Given while loading, the count waits for the list to turn virtual.
    QV_list_box loaded(nullptr);
    // Sets the VCL flag of a component being read from its form, when properties arrive in an
    // order the list cannot choose.
    loaded.ComponentState |= csLoading;
    loaded.set_count(7);
    loaded.ComponentState &= ~csLoading;
    loaded.set_virtual(true);
    EXPECT_EQ(loaded.get_count(), 7);
}

TEST(ListBox, ANonVirtualListGivesItsItemsText) {
    QV_list_box list(nullptr);
    list.Items().Add(u"first");
    TColor color = clWhite;
    // Column 3 does not exist in a plain list; the number is ignored and the item's text comes
    // back.
    EXPECT_EQ(list.GetString(0, 3, &color), u"first");
    EXPECT_EQ(color, clWhite) << "the colour is not used";
    EXPECT_EQ(list.GetString(5, 0, nullptr), u"") << "outside the items";
    EXPECT_EQ(list.get_count(), 1);
}

TEST(ComboEdit, AutoDropDownOpensOnEntryAndOnlyARealMoveOrSizeClosesThePopup) {
    struct Case {
        const char* what;
        std::function<void(QV_combo_edit*)> change; // null: nothing changes
        bool open;
    };
    // combo() places the edit at (10, 10) with size 150 by 24. The second case repeats exactly
    // that, the third changes the left edge alone and the last the width alone.
    const Case cases[] = {
        {"entered at once after it was made", nullptr, true},
        {"the same place and size set again",
         [](QV_combo_edit* c) { c->SetBounds(10, 10, 150, 24); }, true},
        {"moved", [](QV_combo_edit* c) { c->SetBounds(20, 10, 150, 24); }, false},
        {"sized", [](QV_combo_edit* c) { c->SetBounds(10, 10, 170, 24); }, false},
    };
    for (const Case& k : cases) {
        ShownForm f;
        auto* combo = f.combo(10, {u"one", u"two"});
        combo->AutoDropDown = true;
        // Placing the edit leaves notices of its move and size in the queue. They arrive after the
        // popup has opened and must not be taken for a real move.
        combo->SetFocus(); // before the notices of its making have been handled
        QTest::qWait(20);
        // Stops here if the popup never opened, since the cases that expect it closed would then
        // pass for the wrong reason.
        ASSERT_TRUE(combo->DroppedDown()) << k.what;
        if (k.change) {
            k.change(combo);
            QTest::qWait(20);
        }
        EXPECT_EQ(combo->DroppedDown(), k.open) << k.what;
        EXPECT_EQ(combo->DropDownWindow()->Visible(), k.open) << k.what;
    }
}

TEST(ListBox, EnterMovesToTheNextControlUnlessOnKeyPressTookIt) {
    ShownForm f;
    auto* list = new QV_list_box(&f.form);
    list->SetParent(&f.form);
    list->SetBounds(10, 10, 100, 80);
    list->Items().Add(u"a");
    auto* next = f.combo(120);
    list->SetFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(list->Focused());
    // The key comes by reference, and setting it to 0 is the VCL way to say it has been dealt
    // with, so the list does not act on it.
    list->OnKeyPress = [](TObject*, char16_t& key) {
        if (key == u'\r') key = 0;
    };
    x_keys::click(list->Widget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->Focused()) << "the handler took the Enter";
    // With the handler gone the same key must move the focus, which shows that the handler alone
    // held it back.
    list->OnKeyPress = nullptr;
    x_keys::click(list->Widget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(next->Focused());
}

} // namespace qv_combo_edit_test
