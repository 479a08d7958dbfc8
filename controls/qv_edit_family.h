#pragma once
// What the edit controls of the library share: their exit event with a veto,
// Enter moving to the next control of the dialog (select_next), typing over
// the text in overwrite mode, the Insert key's question to the application
// (check_replace_insert_mode), the colours of the normal and the active
// state put on the widget, the one-pixel border of a flat edit, and the tip
// that shows where a text box stopped taking text.
//
// The insert mode belongs to each edit: nothing here keeps a mode for the
// process. The Insert key only asks the application (message 5032 to its
// message hook), which switches the edits of its windows itself.
#include <functional>
#include <string>

#include "controls/cmpt_common.h"
#include "platform/vcl/controls/control.h"

// The application message the Insert key sends: lParam is the mode asked
// for (1 insert, 0 overwrite).
constexpr uint32_t QV_MSG_SWITCH_INSERT_MODE = 5032;

// A plain Insert key (no Shift, Alt or Ctrl: those stay the clipboard keys)
// asks the application's message hook to switch the insert mode to the
// opposite of `insert`; when the hook handles it, the key is cleared and the
// result is true. Any other key, or no hook: false.
bool check_replace_insert_mode(bool insert, WORD& key, TShiftState shift);

// Moves the focus from the control to the next control of its form in tab
// order (going round from the end to the start) that has TabStop, is
// visible and enabled and can take the focus. Nothing happens when the
// control is not in its form's tab order; when the search comes back to the
// control, it keeps the focus.
void edit_select_next(TWinControl* control);

// Typing over: a key that is not a control character, typed with the caret
// before the end of the text and on a character that is not a control
// character, replaces the selection (or, without one, the character under
// the caret). Then `text` holds the new text, `caret` the place after the
// key, and the result is true; otherwise nothing changes and the result is
// false (the key is typed as usual).
bool overwrite_typing(std::u16string& text, int selStart, int selLength, char16_t key, int& caret);

// Puts a background and a text colour (Windows colours) on a widget's
// palette.
void apply_edit_colors(QWidget* widget, TColor background, TColor text);

// Paints a one-pixel frame in a colour along the edges of a widget.
void draw_edit_border(QWidget* widget, TColor color);

// A tip under the text box (the text of "edit.text_limit" with the limit
// for %d) when it refused text at its length limit. The library hands it to
// the GUI layer as the program-wide text-limit handler when it is loaded, so
// every edit and editable combo box of the program shows the cut.
void show_text_limit(TWinControl* control, int limit);
// The text of that tip.
std::u16string text_limit_message(int limit);
