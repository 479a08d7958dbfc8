#pragma once
// Keys as the VCL sees them: virtual-key codes, the shift state of keys and
// mouse buttons, shortcuts (TShortCut: a key code with the Shift, Ctrl and
// Alt bits) and their texts ("Ctrl+Up", "Del"), made from Qt's key events.
#include <QKeyEvent>
#include <Qt>
#include <cstdint>
#include <string>

using WORD = uint16_t;

constexpr WORD VK_LBUTTON = 0x01;
constexpr WORD VK_RBUTTON = 0x02;
constexpr WORD VK_MBUTTON = 0x04;
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_APPS = 0x5D; // the menu key
constexpr WORD VK_F1 = 0x70;
constexpr WORD VK_F4 = 0x73;
constexpr WORD VK_F12 = 0x7B;
constexpr WORD VK_NUMPAD0 = 0x60; // to VK_NUMPAD9 = 0x69
constexpr WORD VK_MULTIPLY = 0x6A;
constexpr WORD VK_ADD = 0x6B;
constexpr WORD VK_SUBTRACT = 0x6D;
constexpr WORD VK_DECIMAL = 0x6E;
constexpr WORD VK_DIVIDE = 0x6F;
constexpr WORD VK_OEM_1 = 0xBA;    // ";"
constexpr WORD VK_OEM_PLUS = 0xBB; // the "=" key
constexpr WORD VK_OEM_COMMA = 0xBC;
constexpr WORD VK_OEM_MINUS = 0xBD;
constexpr WORD VK_OEM_PERIOD = 0xBE;
constexpr WORD VK_OEM_2 = 0xBF; // "/"
constexpr WORD VK_OEM_3 = 0xC0; // "`"
constexpr WORD VK_OEM_4 = 0xDB; // "["
constexpr WORD VK_OEM_5 = 0xDC; // "\"
constexpr WORD VK_OEM_6 = 0xDD; // "]"
constexpr WORD VK_OEM_7 = 0xDE; // "'"

// The shift state: keys held and mouse buttons down.
using TShiftState = uint16_t;
constexpr TShiftState ssShift = 0x01;
constexpr TShiftState ssAlt = 0x02;
constexpr TShiftState ssCtrl = 0x04;
constexpr TShiftState ssLeft = 0x08;
constexpr TShiftState ssRight = 0x10;
constexpr TShiftState ssMiddle = 0x20;
constexpr TShiftState ssDouble = 0x40;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// The virtual-key code of a Qt key; 0 for a key without one.
WORD VirtualKeyFromQt(int qtKey);
// The Qt key of a virtual-key code; 0 for a code without one.
int QtKeyFromVirtualKey(WORD key);
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {});
Qt::KeyboardModifiers QtModifiersFromShiftState(TShiftState shift);

// The character a virtual key types with a shift state, on the US keyboard
// layout (what ToAscii gives): letters by Shift, digits and their shifted
// signs, the punctuation keys, the numeric pad, Space, Enter (13), Tab (9),
// Esc (27) and Backspace (8); with Ctrl a letter gives its control
// character (1 to 26), Backspace 127 and Enter 10. 0 for a key that types
// nothing.
char16_t CharFromVirtualKey(WORD key, TShiftState shift);

// The character a key event types for the window code, the same whatever
// text the window system attaches to the key (an X server gives Delete the
// character 127, Ctrl+Backspace a backspace, Ctrl+3 an Esc and Ctrl+8 a
// 127, Alt+X an "x"): Delete types nothing, and 127 comes from
// Ctrl+Backspace alone. A key with Alt and no Ctrl types nothing (a system
// key). With Ctrl and no Alt a letter types its control character (1 to
// 26), Backspace 127, Enter 13, Space a blank and any other key nothing;
// otherwise (also Ctrl+Alt, the AltGr of some keyboards) the event's one
// character when it is printable, a backspace (8), a tab (9), a carriage
// return (13) or an escape (27). 0 when the key types nothing.
char16_t TypedCharFromQt(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);

// The text an X server attaches to a key of a US keyboard: Backspace 8,
// Tab 9, Enter 13, Esc 27, Delete 127, letters in their case, digits and
// signs as they are; with Ctrl a letter (and @ [ \ ] ^ _ and the blank) its
// control character, 2 a NUL, 3 to 7 the characters 27 to 31, 8 a 127 and
// / a 31. Empty for a key without text (arrows, Home, End, F-keys, Insert,
// Shift+Tab). What scripted keys and tests send, so the window code meets
// keys as it meets a person's.
QString XServerKeyText(int qtKey, Qt::KeyboardModifiers modifiers);

// The state of a key or mouse button now, as GetKeyState gives it (the high
// bit set while it is down), from Qt's keyboard modifiers and mouse buttons:
// Shift, Ctrl and Alt (also the left and right ones), and the three mouse
// buttons; 0 for any other key.
short KeyStateFromQt(int virtualKey);
// Makes the Windows layer's key-state query (and so is_ctrl_pressed and its
// friends) answer from Qt (KeyStateFromQt). The first control does it.
void UseQtKeyState();

// A shortcut: a key code with scShift, scCtrl and scAlt; 0 is none.
using TShortCut = uint16_t;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(WORD key, TShiftState shift);
// The shortcut of a key event (0 for a key without a code).
TShortCut ShortCutFromKeyEvent(const QKeyEvent& event);
// "Ctrl+Shift+Del" and back. Key names: letters and digits, "F1" to "F12",
// "BkSp" (also "Backspace"), "Tab", "Esc", "Enter", "Space", "PgUp", "PgDn",
// "End", "Home", "Left", "Up", "Right", "Down", "Ins", "Del", "=", "-", ",",
// "."; modifiers "Shift+", "Ctrl+", "Alt+" in any case. An unknown text
// gives 0.
TShortCut TextToShortCut(std::u16string_view text);
std::u16string ShortCutToText(TShortCut shortcut);
