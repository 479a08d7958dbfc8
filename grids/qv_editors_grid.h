#pragma once
// QV_editors_grid: a standard grid whose columns may each have an edit
// control of the library as their in-cell editor. The grid keeps the cell
// texts nowhere: when a cell is edited it copies the text its owner gives in
// OnCellData into the column's editor, places the editor over the cell and
// lets it run; when the editor is left (Tab, Enter, Esc, Up, Down or a
// click elsewhere) it takes control back and moves to the next editable
// cell. The owner reads the editor's text in its own handlers.
//
// - Editors are bound through their capability (controls/qv_grid_capability.h):
//   a control given as an editor must carry one (QV_grid_editor); any other
//   raises "Niedozwolony typ edytora w QV_editors_grid!". The grid does not
//   own its editors; a bound editor that ends makes the grid forget it.
// - A typed character (Backspace, Delete or a printable one) opens the
//   current cell's editor; a printable one then lands in it as typed (in
//   place of the text an editor selects on entry), Backspace empties it,
//   Delete leaves the text as it is; '+' is swallowed.
//   OnCanActivateEditor may keep the editor closed: the character then goes
//   to the grid's own key handling. Esc and Tab, while no editor is open,
//   go on to the dialog the grid sits in (its Cancel button, the next
//   control).
// - The grid base's own in-place edit is never shown over a cell.
// - Cells of columns without an editor are drawn in the colours of text
//   element 8 (editor off) unless the owner clears the bit.
#include <functional>
#include <vector>

#include "controls/qv_grid_capability.h"
#include "grids/qv_standard_grid.h"

// The message of an unsupported editor control.
inline constexpr const char* kEditorTypeError = "Niedozwolony typ edytora w QV_editors_grid!";

using TSelectNextCellEvent =
    std::function<void(TObject* sender, int col, int row, int& newCol, int& newRow, char16_t key)>;
using TCanActivateEditorEvent = std::function<bool(TObject* sender, char16_t key)>;

class QV_editors_grid : public QV_standard_grid, public QV_cell_editor_host {
public:
    explicit QV_editors_grid(TComponent* owner);
    ~QV_editors_grid() override;

    // --- Properties and events ------------------------------------------------------
    // A double click on a data cell that is not a check-box cell opens the
    // editor.
    bool DblClickActivateEditor = false;
    // The grid itself turns typed characters into editor openings.
    bool UseKeyPress = true;
    TSelectNextCellEvent OnSelectNextCell;
    TCanActivateEditorEvent OnCanActivateEditor;
    TNotifyEvent OnBeforeDblClick;

    // --- Editors ----------------------------------------------------------------------
    // Ignored for col >= ColCount; the former editor at col is unbound, the
    // new one (when not null) bound and hidden.
    void setColEditors(int col, TWinControl* control);
    // Null outside the list.
    TWinControl* getColEditors(int col) const;
    // The capability of a supported control, null for null; any other
    // control raises EVclError(kEditorTypeError).
    static QV_grid_capability* getGridCapability(TWinControl* control);
    // The current cell's editor while it is visible, else null.
    TWinControl* getActiveEditor();
    bool IsMouseDown() const { return mouseDown; }
    void CancelMouseDown() { mouseDown = false; }
    // The grid and every parent up to its form are visible.
    bool isVisible() const;
    static bool isKeyThatActivateEditor(char16_t key) {
        return key == 8 || (key >= 32 && key < 256);
    }
    // The editor rectangle of the current cell, as OnCellTextRect leaves it.
    TRect getEditorRect();
    void updateEditorRect();
    // Before the current cell changes: hides an editor being edited; false
    // when it refused to close.
    bool CheckFinishEditing(TWinControl* control);
    char16_t LastPressedKey() const { return lastPressedKey; }

    // --- New virtual operations -----------------------------------------------------
    void editor_exit() override;
    virtual void select_next_cell(char16_t key);
    virtual bool showEditor(int col, int row);
    virtual void setEditorRect(TRect rect);
    virtual TWinControl* getEditorForCell(int col, int row);

    // --- QV_cell_editor_host ----------------------------------------------------------
    TWinControl* EditorHostControl() override { return this; }
    void RemoveEditor(TWinControl* control) override;
    void SetLastPressedKey(WORD key) override { lastPressedKey = char16_t(key); }
    void UpdateCurrentRowHeight() override { UpdateRowHeight(Row(), false); }
    // The editor's text changed: the current row takes the height of that text.
    void UpdateEditedRowHeight() override { UpdateRowHeight(Row(), true); }
    void EditorKeyDown(WORD& key, TShiftState shift) override { KeyDown(key, shift); }

    // --- Overridden hooks -------------------------------------------------------------
    void WndProc(TMessage& message) override;
    bool CanEditShow() override;
    bool SelectCell(int col, int row) override;
    void setValidData(bool value) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    void KeyPress(char16_t& key) override;
    bool DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void TopLeftChanged() override;

protected:
    bool initCellDrawing(int col, int row, const TRect& rect, TGridDrawState drawState) override;
    void invokeCellDataEvent() override;
    // The grid becomes its form's active control (or takes the focus).
    void activateGrid();
    // Prepares the cell for an editor: the cell-data pipeline with the
    // editor request; false when the cell was refused.
    bool prepareEditorCell(int col, int row);

    // The cell being edited (prepared by showEditor / getEditorRect).
    int editCol_ = -1, editRow_ = -1;

private:
    void setEditorValues(TWinControl* editor);
    void setEditorMargins(TWinControl* editor);
    void showAndFocusEditor(TWinControl* editor);
    void sendLastPressedKey(TWinControl* editor);
    void postEnterEditorMessage();
    void updateTextFromEditor();

    std::vector<TWinControl*> editors;
    bool mouseDown = false;
    char16_t lastPressedKey = 0;
    bool keyToGrid_ = false;              // a typed character goes to the grid, not to an editor
    TPopupMenuBase* savedMenu_ = nullptr; // the popup menu while an editor shows
    bool menuSaved_ = false;
};
