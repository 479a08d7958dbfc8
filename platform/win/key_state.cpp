#include "platform/win/key_state.h"

namespace win {

namespace {

short all_keys_up(int) {
    return 0;
}

KeyStateHook g_hook = nullptr;

} // namespace

KeyStateHook set_key_state_hook(KeyStateHook hook) {
    KeyStateHook old = g_hook ? g_hook : all_keys_up;
    g_hook = hook;
    return old;
}

short GetKeyState(int virtual_key) {
    return (g_hook ? g_hook : all_keys_up)(virtual_key);
}

} // namespace win
