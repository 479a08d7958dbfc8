/*
 * Forwards key state queries to one process-wide hook, where null stands for the built-in default;
 * the setter returns that default as a callable function, never null.
 */
#include "platform/win/key_state.h"

namespace win {

namespace {

short all_keys_up(int) {
    return 0;
}

KeyStateHook g_key_state_hook = nullptr;

} // namespace

KeyStateHook set_key_state_hook(KeyStateHook hook) {
    KeyStateHook old = g_key_state_hook ? g_key_state_hook : all_keys_up;
    g_key_state_hook = hook;
    return old;
}

short GetKeyState(int virtual_key) {
    return (g_key_state_hook ? g_key_state_hook : all_keys_up)(virtual_key);
}

} // namespace win
