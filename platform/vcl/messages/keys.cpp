/*
 * Translates keys between Qt's codes, virtual-key codes, shortcut texts and characters. Letters,
 * digits and function keys are computed by offset; the rest are looked up in named_keys, which
 * serves both directions as well as the names. A key event becomes a shortcut by way of
 * VirtualKeyFromQt, ShiftStateFromQt and ShortCut. For characters, CharFromVirtualKey works from a
 * virtual key alone, while TypedCharFromQt filters the text that came with a Qt event.
 * KeyStateFromQt reads the keyboard and mouse now and serves the Windows layer once UseQtKeyState
 * has installed it.
 */
#include "platform/vcl/messages/keys.h"

#include <QGuiApplication>
#include <array>
#include <cctype>

#include "platform/win/key_state.h"

namespace {

// One key in its three forms. Searches take the first match, so the order of entries matters where
// a code occurs twice: VK_RETURN turns into Key_Return, although Key_Enter also leads to
// VK_RETURN.
struct KeyName {
    WORD key;
    int qt;
    const char16_t* name;
};

// Keys with a name; letters, digits and function keys are computed.
constexpr std::array<KeyName, 25> named_keys{{
    {VK_BACK, Qt::Key_Backspace, u"BkSp"},
    {VK_TAB, Qt::Key_Tab, u"Tab"},
    {VK_RETURN, Qt::Key_Return, u"Enter"},
    {VK_ESCAPE, Qt::Key_Escape, u"Esc"},
    {VK_SPACE, Qt::Key_Space, u"Space"},
    {VK_PRIOR, Qt::Key_PageUp, u"PgUp"},
    {VK_NEXT, Qt::Key_PageDown, u"PgDn"},
    {VK_END, Qt::Key_End, u"End"},
    {VK_HOME, Qt::Key_Home, u"Home"},
    {VK_LEFT, Qt::Key_Left, u"Left"},
    {VK_UP, Qt::Key_Up, u"Up"},
    {VK_RIGHT, Qt::Key_Right, u"Right"},
    {VK_DOWN, Qt::Key_Down, u"Down"},
    {VK_INSERT, Qt::Key_Insert, u"Ins"},
    {VK_DELETE, Qt::Key_Delete, u"Del"},
    {VK_OEM_PLUS, Qt::Key_Equal, u"="},
    {VK_OEM_MINUS, Qt::Key_Minus, u"-"},
    {VK_OEM_COMMA, Qt::Key_Comma, u","},
    {VK_OEM_PERIOD, Qt::Key_Period, u"."},
    {VK_SHIFT, Qt::Key_Shift, u"Shift"},
    {VK_CONTROL, Qt::Key_Control, u"Ctrl"},
    {VK_MENU, Qt::Key_Alt, u"Alt"},
    {VK_ADD, Qt::Key_Plus, u"Num +"},
    {VK_RETURN, Qt::Key_Enter, u"Enter"},
    {VK_APPS, Qt::Key_Menu, u"Apps"},
}};

// Folds ASCII letters only, which is enough for the key names and modifier prefixes compared here.
char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool equal_ignoring_case(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::u16string key_name(WORD key) {
    // The codes of letters and digits equal their ASCII characters, so the code itself is the
    // name.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::u16string(1, key);
    if (key >= VK_F1 && key <= VK_F12) {
        // For example 0x7B - 0x70 + 1 = 12 gives "F12". The text is plain ASCII, so it can be
        // widened character by character.
        const std::string n = "F" + std::to_string(key - VK_F1 + 1);
        return std::u16string(n.begin(), n.end());
    }
    for (const KeyName& k : named_keys)
        if (k.key == key) return k.name;
    return {};
}

WORD key_from_name(std::u16string_view name) {
    // Single letters are settled first, so "F" alone is the letter and not an unfinished function
    // key. Signs such as "=" fall through to the table.
    if (name.size() == 1) {
        const char16_t c = name[0];
        if (c >= u'a' && c <= u'z') return WORD(c - u'a' + 'A');
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return WORD(c);
    }
    // A longer text that starts with F is decided in this block and never reaches the table, so a
    // table name starting with F would not be found.
    if (name.size() >= 2 && (name[0] == u'F' || name[0] == u'f')) {
        int n = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            // Testing n before the next digit is added keeps it from overflowing on long input:
            // "F130" stops at the 0, when n is already 13. "F99" passes the loop and is refused by
            // the range test after it.
            if (name[i] < u'0' || name[i] > u'9' || n > 12) return 0;
            n = n * 10 + (name[i] - u'0');
        }
        if (n >= 1 && n <= 12) return WORD(VK_F1 + n - 1);
        return 0;
    }
    if (equal_ignoring_case(name, u"Backspace")) return VK_BACK;
    for (const KeyName& k : named_keys)
        if (equal_ignoring_case(name, k.name)) return k.key;
    return 0;
}

} // namespace

WORD VirtualKeyFromQt(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return WORD('A' + (qtKey - Qt::Key_A));
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return WORD('0' + (qtKey - Qt::Key_0));
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return WORD(VK_F1 + (qtKey - Qt::Key_F1));
    // Qt reports Shift+Tab as a key of its own; here it is Tab again, and the Shift comes from the
    // event's modifiers.
    if (qtKey == Qt::Key_Backtab) return VK_TAB;
    for (const KeyName& k : named_keys)
        if (k.qt == qtKey) return k.key;
    return 0;
}

int QtKeyFromVirtualKey(WORD key) {
    if (key >= 'A' && key <= 'Z') return Qt::Key_A + (key - 'A');
    if (key >= '0' && key <= '9') return Qt::Key_0 + (key - '0');
    if (key >= VK_F1 && key <= VK_F12) return Qt::Key_F1 + (key - VK_F1);
    for (const KeyName& k : named_keys)
        if (k.key == key) return k.qt;
    return 0;
}

// ssDouble is not set here, since neither argument tells of a double click.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    if (buttons & Qt::LeftButton) shift |= ssLeft;
    if (buttons & Qt::RightButton) shift |= ssRight;
    if (buttons & Qt::MiddleButton) shift |= ssMiddle;
    return shift;
}

// The mouse button bits have no place among keyboard modifiers and are dropped.
Qt::KeyboardModifiers QtModifiersFromShiftState(TShiftState shift) {
    Qt::KeyboardModifiers modifiers;
    if (shift & ssShift) modifiers |= Qt::ShiftModifier;
    if (shift & ssAlt) modifiers |= Qt::AltModifier;
    if (shift & ssCtrl) modifiers |= Qt::ControlModifier;
    return modifiers;
}

TShortCut ShortCut(WORD key, TShiftState shift) {
    // The key must fit the low byte, because the modifier bits share the same 16-bit value above
    // it: Ctrl with Del is 0x4000 | 0x2E = 0x402E.
    if (key == 0 || key > 0xFF) return 0;
    TShortCut result = key;
    if (shift & ssShift) result |= scShift;
    if (shift & ssCtrl) result |= scCtrl;
    if (shift & ssAlt) result |= scAlt;
    return result;
}

TShortCut ShortCutFromKeyEvent(const QKeyEvent& event) {
    return ShortCut(VirtualKeyFromQt(event.key()), ShiftStateFromQt(event.modifiers()));
}

TShortCut TextToShortCut(std::u16string_view text) {
    TShortCut shift = 0;
    // Strips modifiers in whatever order they come, until a pass finds none. "Alt+Shift+F4" loses
    // "Alt+" in the first pass and "Shift+" in the second, leaving F4: 0x8000 | 0x2000 | 0x73 =
    // 0xA073.
    for (;;) {
        bool found = false;
        for (const auto& [prefix, bit] :
             {std::pair<std::u16string_view, TShortCut>{u"Shift+", scShift},
              {u"Ctrl+", scCtrl},
              {u"Alt+", scAlt}}) {
            // The text must be longer than the prefix, so "Ctrl+" alone is not stripped; it then
            // matches no key name and gives 0.
            if (text.size() > prefix.size() &&
                equal_ignoring_case(text.substr(0, prefix.size()), prefix)) {
                shift |= bit;
                text.remove_prefix(prefix.size());
                found = true;
            }
        }
        if (!found) break;
    }
    const WORD key = key_from_name(text);
    return key ? TShortCut(key | shift) : 0;
}

// Modifiers come out in a fixed order, so "Ctrl+Shift+Del" read by TextToShortCut returns as
// "Shift+Ctrl+Del". A key without a name gives an empty text even when modifiers are set.
std::u16string ShortCutToText(TShortCut shortcut) {
    const std::u16string name = key_name(WORD(shortcut & 0xFF));
    if (name.empty()) return {};
    std::u16string text;
    if (shortcut & scShift) text += u"Shift+";
    if (shortcut & scCtrl) text += u"Ctrl+";
    if (shortcut & scAlt) text += u"Alt+";
    return text + name;
}

char16_t CharFromVirtualKey(WORD key, TShiftState shift) {
    const bool shifted = shift & ssShift;
    if ((shift & ssCtrl) && (shift & ssAlt)) return 0; // AltGr types nothing here
    // With Ctrl, Shift makes no difference: C gives 67 - 65 + 1 = 3 either way.
    if (shift & ssCtrl) {
        if (key >= 'A' && key <= 'Z') return char16_t(key - 'A' + 1);
        if (key == VK_BACK) return 127;
        if (key == VK_RETURN) return 10;
        if (key == VK_SPACE) return u' ';
        return 0;
    }
    if (key >= 'A' && key <= 'Z') return char16_t(shifted ? key : key - 'A' + 'a');
    // The string holds the shifted signs in digit order from 0, so Shift with 2 takes index 2, the
    // "@".
    if (key >= '0' && key <= '9') return shifted ? u")!@#$%^&*("[key - '0'] : char16_t(key);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) return char16_t(u'0' + key - VK_NUMPAD0);
    struct Pair {
        WORD key;
        char16_t plain, shifted;
    };
    static constexpr Pair pairs[] = {
        {VK_SPACE, u' ', u' '},
        {VK_RETURN, 13, 13},
        {VK_TAB, 9, 9},
        {VK_ESCAPE, 27, 27},
        {VK_BACK, 8, 8},
        {VK_MULTIPLY, u'*', u'*'},
        {VK_ADD, u'+', u'+'},
        {VK_SUBTRACT, u'-', u'-'},
        {VK_DECIMAL, u'.', u'.'},
        {VK_DIVIDE, u'/', u'/'},
        {VK_OEM_1, u';', u':'},
        {VK_OEM_PLUS, u'=', u'+'},
        {VK_OEM_COMMA, u',', u'<'},
        {VK_OEM_MINUS, u'-', u'_'},
        {VK_OEM_PERIOD, u'.', u'>'},
        {VK_OEM_2, u'/', u'?'},
        {VK_OEM_3, u'`', u'~'},
        {VK_OEM_4, u'[', u'{'},
        {VK_OEM_5, u'\\', u'|'},
        {VK_OEM_6, u']', u'}'},
        {VK_OEM_7, u'\'', u'"'},
    };
    for (const Pair& p : pairs)
        if (p.key == key) return shifted ? p.shifted : p.plain;
    return 0;
}

char16_t TypedCharFromQt(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text) {
    // Tested before the text is looked at, since the event may carry a 127 for this key.
    if (qtKey == Qt::Key_Delete) return 0;
    const bool ctrl = modifiers & Qt::ControlModifier, alt = modifiers & Qt::AltModifier;
    if (alt && !ctrl) return 0; // a system key: the desktop types no character for it
    if (ctrl && !alt) {
        // Computed from the key and not from the text, so it does not depend on what the window
        // system attached.
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return char16_t(qtKey - Qt::Key_A + 1);
        switch (qtKey) {
        case Qt::Key_Backspace:
            return 127;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Space:
            return u' ';
        default:
            return 0;
        }
    }
    // A text of several UTF-16 units, such as a surrogate pair, does not fit the single character
    // returned and counts as none.
    if (text.size() != 1) return 0;
    const char16_t c = text[0].unicode();
    if (c == 127) return 0;
    return c >= 32 || c == 8 || c == 9 || c == 13 || c == 27 ? c : 0;
}

QString XServerKeyText(int qtKey, Qt::KeyboardModifiers modifiers) {
    char16_t c = 0;
    switch (qtKey) {
    case Qt::Key_Backspace:
        c = 8;
        break;
    case Qt::Key_Tab:
        c = 9;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        c = 13;
        break;
    case Qt::Key_Escape:
        c = 27;
        break;
    case Qt::Key_Delete:
        c = 127;
        break;
    default:
        // Qt's codes for these keys equal their ASCII characters, with letters as capitals, which
        // is why letters are lowered below unless Shift is held.
        if (qtKey < 0x20 || qtKey > 0x7E) return {};
        c = char16_t(qtKey);
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z && !(modifiers & Qt::ShiftModifier))
            c = char16_t(c - u'A' + u'a');
        // The mask gives both letter cases one result: "c" (0x63) and "C" (0x43) become 3. The
        // digits 3 to 7 count up from 27, so 5 gives 29. A sign that meets no branch keeps its
        // character.
        if (modifiers & Qt::ControlModifier) {
            // The X server's control characters of the printable keys.
            if ((c >= u'@' && c < 127) || c == u' ')
                c &= 0x1F;
            else if (c == u'2')
                c = 0;
            else if (c >= u'3' && c <= u'7')
                c = char16_t(c - u'3' + 27);
            else if (c == u'8')
                c = 127;
            else if (c == u'/')
                c = 31;
        }
        break;
    }
    // For Ctrl+2 this is a string of length one holding a NUL, which differs from the empty string
    // of a key without text.
    return QString(QChar(c));
}

short KeyStateFromQt(int virtualKey) {
    // Without an application object there is no keyboard or mouse state to ask Qt for, so every
    // key counts as up.
    if (!QGuiApplication::instance()) return 0;
    constexpr short down = short(0x8000);
    // This asks the window system for the modifiers held at this moment, while mouseButtons
    // follows the events Qt has processed so far.
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    switch (virtualKey) {
    case VK_SHIFT:
    case 0xA0: // left and right Shift
    case 0xA1:
        return modifiers & Qt::ShiftModifier ? down : 0;
    case VK_CONTROL:
    case 0xA2:
    case 0xA3:
        return modifiers & Qt::ControlModifier ? down : 0;
    case VK_MENU:
    case 0xA4:
    case 0xA5:
        return modifiers & Qt::AltModifier ? down : 0;
    case VK_LBUTTON:
        return buttons & Qt::LeftButton ? down : 0;
    case VK_RBUTTON:
        return buttons & Qt::RightButton ? down : 0;
    case VK_MBUTTON:
        return buttons & Qt::MiddleButton ? down : 0;
    default:
        return 0;
    }
}

// The lambda captures nothing, so no object has to outlive the hook.
void UseQtKeyState() {
    win::set_key_state_hook([](int virtualKey) { return KeyStateFromQt(virtualKey); });
}
