#include "controls/qv_grid_capability.h"

#include <QApplication>
#include <QPlainTextEdit>

#include "platform/vcl/controls/edit_controls.h"
#include "platform/vcl/controls/std_controls.h"

bool QV_grid_capability::BeepOnEnter = false;

QV_grid_capability::~QV_grid_capability() {
    if (!grid) return;
    QV_cell_editor_host* host = grid;
    grid = nullptr; // the host unbinds through set_grid (null): nothing more to do then
    host->RemoveEditor(control);
}

void QV_grid_capability::set_grid(QV_cell_editor_host* host) {
    grid = host;
    if (!host || !control) return;
    TWinControl* window = host->EditorHostControl();
    // A combo box's drop-down list needs a window of its own beside the grid:
    // it sits on the grid's parent.
    TWinControl* parent = window;
    if (dynamic_cast<TComboBox*>(control) && window && window->Parent()) parent = window->Parent();
    if (parent && control->Parent() != parent) control->SetParent(parent);
    remove_Ctl3D(control);
    if (auto* memo = dynamic_cast<TMemo*>(control)) {
        memo->Memo()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo->Memo()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    control->SetTabStop(false);
}

void QV_grid_capability::remove_Ctl3D(TWinControl* control) {
    if (auto* flat = dynamic_cast<QV_grid_editor*>(control)) {
        flat->SetCtl3D(false);
        return;
    }
    // A plain edit has no border of its own then: the cell's lines frame it.
    if (auto* edit = dynamic_cast<TEdit*>(control)) edit->Edit()->setFrame(false);
}

bool QV_grid_capability::key_down(WORD& key, TShiftState shift) {
    if (!grid) return false;
    switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_UP:
    case VK_DOWN:
        exitKey = key;
        exitShift = shift;
        if (TWinControl* window = grid->EditorHostControl())
            PostMessage(window->Widget(), WM_QV_EDITOR_RETURN);
        // The key ends here: neither the edit nor its form handles it.
        key = 0;
        return true;
    default:
        exitKey = 0;
        return false;
    }
}

bool QV_grid_capability::key_press(char16_t& ch) {
    if (ch == u'\r') {
        ch = 0;
        if (BeepOnEnter) QApplication::beep();
    }
    return false;
}

void QV_grid_capability::do_exit() {
    if (grid && control) {
        control->Hide();
        QV_cell_editor_host* host = grid;
        const WORD key = exitKey;
        const TShiftState shift = exitShift;
        exitKey = 0;
        host->SetLastPressedKey(key);
        host->editor_exit();
        host->UpdateCurrentRowHeight();
        if (key == VK_UP || key == VK_DOWN) {
            WORD k = key;
            host->EditorKeyDown(k, shift);
        }
    }
    exitKey = 0;
}
