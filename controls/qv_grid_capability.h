#pragma once
// The in-cell editor capability of the edit controls: every editor-type
// control of the library (the line edits and their descendants, the
// multi-line edits and their descendants, the combo box, the date picker)
// carries one QV_grid_capability. An editors grid binds it when it takes the
// control as a column's editor; the control then forwards its key-down,
// key-press and exit handling to it, and the capability hands control back
// to the grid with the key that left the editor (Tab, Enter, Esc, Up, Down).
// An unbound capability changes nothing: the control behaves as an ordinary
// field of a dialog.
//
// The hand-over on a leaving key: the control's key-down handling offers the
// key to key_down, which stores it and posts WM_USER + 100 to the grid; the
// grid, on that message, makes itself its form's active control, so the
// control loses the focus, runs its exit handling (which may save its value)
// and calls do_exit; do_exit hides the control and tells the grid, which
// ends editing and moves on by the key. A focus change without a leaving key
// (a click elsewhere) reaches do_exit with exitKey 0: editing ends and the
// current cell stays.
//
// The control library sits below the grids, so the capability speaks to its
// grid through QV_cell_editor_host, which the editors grid implements.
#include <cstdint>

#include "platform/vcl/controls/control.h"
#include "platform/vcl/messages/keys.h"

// The message an in-cell editor posts to its grid when a leaving key was
// pressed; the grid then takes the focus back.
constexpr uint32_t WM_QV_EDITOR_RETURN = 0x0400 + 100;  // WM_USER + 100

// What a bound editor asks of its grid (the editors grid implements it).
class QV_cell_editor_host {
public:
    // The grid's window: the parent of a bound editor (a combo box's parent is
    // this window's parent) and the target of WM_QV_EDITOR_RETURN.
    virtual TWinControl* EditorHostControl() = 0;
    // The control is going away: every column that holds it forgets it.
    virtual void RemoveEditor(TWinControl* control) = 0;
    // The key that left the editor (0 for none), stored before editor_exit.
    virtual void SetLastPressedKey(WORD key) = 0;
    // Editing ends; the next cell is chosen by the last pressed key.
    virtual void editor_exit() = 0;
    // The current row is measured again (its editor text is gone).
    virtual void UpdateCurrentRowHeight() = 0;
    // The current row is measured again with the editor's text, which has
    // changed (a multi-line editor grows its row); nothing by default.
    virtual void UpdateEditedRowHeight() {}
    // An arrow key that left the editor moves the current row.
    virtual void EditorKeyDown(WORD& key, TShiftState shift) = 0;

protected:
    ~QV_cell_editor_host() = default;
};

class QV_grid_capability {
public:
    // Enter typed in a bound editor beeps (off; nothing turns it on).
    static bool BeepOnEnter;

    explicit QV_grid_capability(TWinControl* control) : control(control) {}
    // A bound capability makes its grid forget the control.
    ~QV_grid_capability();
    QV_grid_capability(const QV_grid_capability&) = delete;
    QV_grid_capability& operator=(const QV_grid_capability&) = delete;

    // Null unbinds (the control keeps its parent). Otherwise binds and
    // prepares the control as an in-cell editor: its parent becomes the
    // grid's window (a combo box's the grid's parent), remove_Ctl3D, a
    // multi-line edit loses its scroll bars, the control leaves the tab order.
    void set_grid(QV_cell_editor_host* host);
    QV_cell_editor_host* get_grid() const { return grid; }
    bool is_bound() const { return grid != nullptr; }

    // A line edit, a multi-line edit or a plain edit gets a flat border;
    // other controls stay as they are.
    static void remove_Ctl3D(TWinControl* control);

    // Bound and key is Tab, Enter, Esc, Up or Down: the key and shift are
    // kept, WM_QV_EDITOR_RETURN is posted to the grid and the key is taken
    // (true); the control stops handling it. Any other key: exitKey := 0,
    // false. Unbound: false.
    bool key_down(WORD& key, TShiftState shift);
    // Enter becomes 0 (so the control neither inserts nor beeps on it), with
    // a beep when BeepOnEnter is on; other characters pass. Always false.
    bool key_press(char16_t& ch);
    // Called by the control when it is left, after its own exit handling.
    // Bound: hides the control, tells the grid the key, ends editing,
    // re-measures the current row and, for Up and Down, passes the key with
    // its shift to the grid. exitKey := 0 in every case.
    void do_exit();

    WORD exit_key() const { return exitKey; }
    TShiftState exit_shift() const { return exitShift; }
    TWinControl* owner_control() const { return control; }

private:
    QV_cell_editor_host* grid = nullptr;
    TWinControl* control;
    WORD exitKey = 0;
    TShiftState exitShift = 0;
};

// Every editor-type control of the library gives its capability through
// this interface, so a grid finds it without knowing the control's class.
class QV_grid_editor {
public:
    virtual QV_grid_capability& GridCapability() = 0;
    // Ctl3D off gives a flat one-pixel border (the line and multi-line
    // edits); the other editors keep their look.
    virtual void SetCtl3D(bool value) { (void)value; }

protected:
    ~QV_grid_editor() = default;
};
