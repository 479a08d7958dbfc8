/*
 * Tests a memo, a spin edit and a date picker through their setters, sent keys and painted pixels.
 * The spin edit and the date picker stand alone without a form, as only their values are checked.
 * The memos sit on a form, because Enter may go to its default button and the look of a selection
 * depends on which control has the focus.
 */
#include "platform/vcl/controls/edit_controls.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"

TEST(EditControls, MemoLinesAndTheEnterKey) {
    TForm form(nullptr);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    int changes = 0;
    memo->OnChange = [&](TObject*) { ++changes; };
    memo->SetText(u"first\nsecond");
    EXPECT_EQ(memo->LineCount(), 2);
    EXPECT_EQ(memo->Line(1), u"second");
    // Setting two lines at once is one change.
    EXPECT_EQ(changes, 1);
    memo->Memo()->moveCursor(QTextCursor::End);
    // The caret was moved to the end, so Enter adds an empty third line.
    SendKey(memo->Widget(), VK_RETURN);
    EXPECT_EQ(memo->LineCount(), 3);
    // Without WantReturns Enter presses the form's default button instead.
    memo->WantReturns = false;
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetDefault(true);
    int pressed = 0;
    ok->OnClick = [&](TObject*) { ++pressed; };
    form.Show();
    SendKey(memo->Widget(), VK_RETURN);
    EXPECT_EQ(memo->LineCount(), 3);
    EXPECT_EQ(pressed, 1);
}

TEST(EditControls, SpinEditKeepsItsRange) {
    TSpinEdit spin(nullptr);
    spin.SetRange(1, 8);
    int changes = 0;
    spin.OnChange = [&](TObject*) { ++changes; };
    spin.SetValue(5);
    spin.SetValue(12);
    EXPECT_EQ(spin.Value(), 8);
    spin.SetValue(0);
    EXPECT_EQ(spin.Value(), 1);
    // 12 is cut to 8 and 0 is raised to 1. Each of the three calls changed the value, so each was
    // told once.
    EXPECT_EQ(changes, 3);
}

TEST(EditControls, DatePickerTakesOnlyRealDates) {
    TDateTimePicker picker(nullptr);
    EXPECT_TRUE(picker.SetDate(TDate{2024, 2, 29}));
    EXPECT_EQ(picker.Date(), (TDate{2024, 2, 29}));
    // 2023 is no leap year. A refused date leaves the earlier one in place.
    EXPECT_FALSE(picker.SetDate(TDate{2023, 2, 29}));
    EXPECT_EQ(picker.Date(), (TDate{2024, 2, 29}));
}

TEST(EditControls, MemoHideSelectionDecidesWhetherTheSelectionShowsWithoutTheFocus) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->SetBounds(10, 10, 200, 80);
    auto* other = new TMemo(&form);
    other->SetParent(&form);
    other->SetBounds(10, 100, 200, 80);
    memo->SetText(u"WWWW WWWW\nWWWW");
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    memo->SetFocus();
    ASSERT_TRUE(memo->Focused());
    EXPECT_TRUE(memo->HideSelection()); // the default
    x_keys::click(memo->Memo()->viewport(), Qt::Key_A, Qt::ControlModifier);
    const QColor highlight = memo->Memo()->palette().color(QPalette::Active, QPalette::Highlight);
    // The pixels of the memo in a colour.
    const auto count = [&](const QColor& colour) {
        const QImage image = memo->Widget()->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == colour;
        return n;
    };
    const int focused = count(highlight);
    EXPECT_GT(focused, 200);
    other->SetFocus();
    ASSERT_TRUE(other->Focused());
    // The selection is still there; only its painting stops.
    EXPECT_TRUE(memo->Memo()->textCursor().hasSelection());
    EXPECT_EQ(count(highlight), 0);
    // Drawn as the text without a selection is.
    const QImage hidden = memo->Widget()->grab().toImage();
    const QTextCursor selection = memo->Memo()->textCursor();
    // The selection is cleared on a copy of the cursor, so the saved one can restore it after the
    // comparison.
    QTextCursor none = selection;
    none.clearSelection();
    memo->Memo()->setTextCursor(none);
    EXPECT_EQ(memo->Widget()->grab().toImage(), hidden);
    memo->Memo()->setTextCursor(selection);
    memo->SetHideSelection(false);
    // Without the focus the selection is painted in the palette's inactive colour, which may
    // differ from the active one.
    const QColor shown = memo->Memo()->palette().color(QPalette::Inactive, QPalette::Highlight);
    EXPECT_GT(count(shown), 200);
    memo->SetHideSelection(true);
    EXPECT_EQ(count(shown), 0);
    memo->SetFocus();
    // The same count as at first shows that the selection came through unharmed.
    EXPECT_EQ(count(highlight), focused);
}
