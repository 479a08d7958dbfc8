#pragma once
// The base library's conveniences for forms and dialogs, over the window
// layer (platform/vcl): a one-filter file-open dialog, the mouse wheel handed
// to the control under the cursor, and an edit emptied without its change
// event. Beside them, in qv_str_controls.cpp, QvStr's set from an edit or a
// memo (base/qv_str.h).
#include <string>

#include "platform/vcl/messages/messages.h"

class TEdit;

// A file-open dialog whose only filter is "Plik " with the extension in upper
// case, then "|*." and the extension ("Plik XML|*.xml" for "xml"): the chosen
// file's full path, or an empty text when the user cancels.
std::u16string get_open_file_name(const std::u16string& extension);

// Sends the message (its number and both parameters) to the control under
// the mouse cursor, a disabled one too, and sets `handled`; nothing when no
// control of the window layer is there. The message's result is the
// control's answer.
void pass_mouse_wheel_message_to_control(TMessage& message, bool& handled);

// Empties the edit's text with its change event taken off meanwhile, so that
// no change handler runs; the event is put back afterwards, also when
// emptying throws.
void clear_edit_without_on_change(TEdit* edit);
