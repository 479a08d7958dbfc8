#pragma once
// Whether Ctrl, Shift or Alt is down now (through the Windows layer's key-state
// hook; all up without a GUI).

bool is_ctrl_pressed();
bool is_shift_pressed();
bool is_alt_pressed();
