/*
 * Offers three independent helpers over the window layer: picking a file, forwarding a wheel
 * message and emptying an edit silently.
 */
#include "base/vcl/vcl_utils.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <utility>

#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/dialogs.h"

std::u16string get_open_file_name(const std::u16string& extension) {
    std::u16string upper = extension;
    for (char16_t& c : upper)
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    TOpenDialog dialog;
    dialog.Filter = u"Plik " + upper + u"|*." + extension;
    if (!dialog.Execute()) return {};
    return dialog.FileName;
}

void pass_mouse_wheel_message_to_control(TMessage& message, bool& handled) {
    TControl* control = nullptr;
    // The innermost widget under the cursor may be just a part of a control, so the search climbs
    // the parents until one belongs to a TControl.
    for (QWidget* widget = QApplication::widgetAt(QCursor::pos()); widget && !control;
         widget = widget->parentWidget())
        control = TControl::FromWidget(widget);
    if (!control) return;
    message.Result = control->Perform(message.Msg, message.WParam, message.LParam);
    handled = true;
}

void clear_edit_without_on_change(TEdit* edit) {
    if (!edit) return;
    // The handler is held here while OnChange is empty, and the edit must still exist when the
    // destructor runs.
    struct Restore {
        TEdit* edit;
        TNotifyEvent event;
        ~Restore() { edit->OnChange = std::move(event); }
    } restore{edit, std::move(edit->OnChange)};
    edit->OnChange = nullptr;
    edit->SetText(u"");
}
