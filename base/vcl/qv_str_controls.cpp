// QvStr's assignments from the window layer's edit controls (base/qv_str.h).
#include "base/qv_str.h"
#include "platform/vcl/controls/edit_controls.h"
#include "platform/vcl/controls/std_controls.h"

void QvStr::set(TEdit* edit) {
    if (!edit) return;
    *this = edit->Text().c_str();
}

void QvStr::set(TMemo* memo) {
    if (!memo) return;
    *this = memo->Text().c_str();
}
