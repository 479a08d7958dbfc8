#pragma once
// Keyboard state standing in for GetKeyState. Without a window system the
// state comes from a replaceable hook, which the GUI layer and the host's
// automation take over; the default reports every key up.

namespace win {

constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12; // Alt

// Returns the state of a virtual key: negative (high bit set) when it is down.
using KeyStateHook = short (*)(int virtual_key);

// Installs a hook (null restores the default) and returns the previous one.
KeyStateHook set_key_state_hook(KeyStateHook hook);

// The key's state through the current hook, like GetKeyState.
short GetKeyState(int virtual_key);

} // namespace win
