/*
 * Tests the sign of GetKeyState's result, whose top bit means the key is down.
 */
#include "base/modifier_keys.h"

#include "platform/win/key_state.h"

bool is_ctrl_pressed() {
    return win::GetKeyState(win::VK_CONTROL) < 0;
}
bool is_shift_pressed() {
    return win::GetKeyState(win::VK_SHIFT) < 0;
}
bool is_alt_pressed() {
    return win::GetKeyState(win::VK_MENU) < 0;
}
