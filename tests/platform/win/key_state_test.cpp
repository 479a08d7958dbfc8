/*
 * Checks that keys read as up until a hook is set, whose answers then count, a negative one
 * meaning down.
 */
#include "platform/win/key_state.h"

#include <gtest/gtest.h>

using namespace win;

namespace {

short ctrl_down(int key) {
    return key == VK_CONTROL ? short(-128) : short(0);
}

} // namespace

TEST(KeyState, HookTakesOver) {
    EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
    const KeyStateHook old = set_key_state_hook(ctrl_down);
    EXPECT_LT(GetKeyState(VK_CONTROL), 0);
    EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
    set_key_state_hook(old);
}
