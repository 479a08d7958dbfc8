/*
 * Walks a control's children recursively and gives each insert-mode edit among them the mode; the
 * starting control itself is not set.
 */
#include "controls/qv_insert_mode.h"

void set_insert_mode(TControl* control, bool insert) {
    auto* parent = dynamic_cast<TWinControl*>(control);
    if (!parent) return;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* child = parent->Controls(i);
        if (dynamic_cast<TWinControl*>(child)) set_insert_mode(child, insert);
        if (auto* edit = dynamic_cast<QV_insert_mode_edit*>(child)) edit->set_insert_mode(insert);
    }
}
