/*
 * Checks how TSpeedButton shares the down state within a group: pressing one button releases the
 * others with the same group index, while other groups are unaffected. Clicks go through the inner
 * Button(), so they take the user's path, unlike SetDown.
 */
#include "platform/vcl/controls/speed_button.h"

#include <gtest/gtest.h>

#include "platform/vcl/forms/forms.h"
#include "tests/common/gui_test_env.h"

TEST(SpeedButtons, AGroupHasOneButtonDown) {
    TFrame bar(nullptr);
    auto make = [&](int group) {
        auto* b = new TSpeedButton(&bar);
        b->SetParent(&bar);
        b->SetGroupIndex(group);
        return b;
    };
    TSpeedButton* a = make(1);
    TSpeedButton* b = make(1);
    TSpeedButton* other = make(2);
    TSpeedButton* plain = make(0);
    int clicks = 0;
    a->OnClick = [&](TObject*) { ++clicks; };
    a->Button()->click();
    EXPECT_TRUE(a->Down());
    EXPECT_EQ(clicks, 1);
    b->Button()->click();
    EXPECT_TRUE(b->Down());
    EXPECT_FALSE(a->Down());
    other->SetDown(true);
    EXPECT_TRUE(b->Down()); // another group
    b->Button()->click();   // pressed again: stays down
    EXPECT_TRUE(b->Down());
    EXPECT_TRUE(b->Button()->isChecked());
    // a is already up, so the next click leaves group 1 with no button down.
    b->AllowAllUp = true;
    b->Button()->click(); // now it comes up
    EXPECT_FALSE(b->Down());
    plain->SetDown(true); // a button of no group never stays down
    EXPECT_FALSE(plain->Down());
}
