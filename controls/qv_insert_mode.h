#pragma once
// The insert mode of the library's edits across a window: every edit that
// types in insert or overwrite mode (the line edits, the multi-line edits,
// the combo box) takes the mode through QV_insert_mode_edit, and
// set_insert_mode hands one mode to all of them under a control. The forms
// ask the application for the mode when they are built (size_form.h).
#include "platform/vcl/controls/control.h"

class QV_insert_mode_edit {
public:
    // true: typed characters are inserted; false: they overwrite.
    virtual void set_insert_mode(bool insert) = 0;

protected:
    ~QV_insert_mode_edit() = default;
};

// Every control under the control, depth first in the order of its children
// (a child's own children before the child): each edit gets the mode; other
// controls are left alone. Nothing for a null control.
void set_insert_mode(TControl* control, bool insert);
