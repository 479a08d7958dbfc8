/*
 * Checks that the modifier key queries read their state through a replaceable hook.
 */
#include "base/modifier_keys.h"

#include <gtest/gtest.h>

#include "platform/win/key_state.h"

namespace {

short shift_down(int key) {
    // A negative short has its top bit set, which Windows uses for \"down\".
    return key == win::VK_SHIFT ? short(-1) : short(0);
}

} // namespace

TEST(ModifierKeys, FollowTheKeyStates) {
    EXPECT_FALSE(is_ctrl_pressed());
    const auto old = win::set_key_state_hook(shift_down);
    EXPECT_TRUE(is_shift_pressed());
    EXPECT_FALSE(is_alt_pressed());
    win::set_key_state_hook(old);
}
