#include "platform/vcl/controls/edit_controls.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"

TEST(EditControls, MemoLinesAndTheEnterKey) {
    TForm form(nullptr);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    int changes = 0;
    memo->OnChange = [&](TObject*) { ++changes; };
    memo->SetText(u"first\nsecond");
    EXPECT_EQ(memo->LineCount(), 2);
    EXPECT_EQ(memo->Line(1), u"second");
    EXPECT_EQ(changes, 1);
    memo->Memo()->moveCursor(QTextCursor::End);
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
    EXPECT_EQ(changes, 3);
}

TEST(EditControls, DatePickerTakesOnlyRealDates) {
    TDateTimePicker picker(nullptr);
    EXPECT_TRUE(picker.SetDate(TDate{2024, 2, 29}));
    EXPECT_EQ(picker.Date(), (TDate{2024, 2, 29}));
    EXPECT_FALSE(picker.SetDate(TDate{2023, 2, 29}));
    EXPECT_EQ(picker.Date(), (TDate{2024, 2, 29}));
}
