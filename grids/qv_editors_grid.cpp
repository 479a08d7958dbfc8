// The editors grid: binding editor controls to columns, opening an editor
// over the current cell, handing control back when it is left and moving to
// the next editable cell, and the keys, clicks and messages around it.
#include "grids/qv_editors_grid.h"

#include <QApplication>
#include <QChar>
#include <QDate>
#include <QTextCursor>
#include <algorithm>

#include "platform/vcl/controls/edit_controls.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"

namespace {

// The text an editor control holds now.
std::u16string editor_text(TWinControl* editor) {
    // The text is read from the control itself, so it includes typing not yet stored. An unknown
    // control gives an empty text.
    if (auto* edit = dynamic_cast<TEdit*>(editor)) return edit->Text();
    if (auto* memo = dynamic_cast<TMemo*>(editor)) return memo->Text();
    if (auto* combo = dynamic_cast<TComboBox*>(editor)) return combo->Text();
    if (auto* picker = dynamic_cast<TDateTimePicker*>(editor)) return picker->Text();
    return {};
}

// The control's window or one inside it has the focus.
bool holds_focus(const TWinControl* control) {
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* window = control->Widget();
    // A control may keep the focus in an inner window, such as the text field of a combo box, so
    // descendants count too. Without a focus or a window the answer is false.
    return focus && window && (focus == window || window->isAncestorOf(focus));
}

// A date "YYYY-MM-DD" or "DD.MM.YYYY" (the separators '-', '.' or '/');
// false when the text holds no existing date.
bool parse_cell_date(const std::u16string& text, TDate& date) {
    // The three numbers and their digit counts are gathered first, and the digit counts then
    // decide the order. "2024-03-05" has 4, 2, 2 digits and "05.03.2024" has 2, 2, 4, and both
    // give 5 March 2024.
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int part = 0;
    for (char16_t c : text) {
        if (c >= u'0' && c <= u'9') {
            // At most four digits per number, which also keeps the sum far from overflow.
            if (digits[part] >= 4) return false;
            parts[part] = parts[part] * 10 + (c - u'0');
            ++digits[part];
        } else if ((c == u'-' || c == u'.' || c == u'/') && digits[part] > 0 && part < 2) {
            ++part;
        } else if (c == u' ' && part == 2 && digits[2] > 0) {
            break; // a time after the date
        } else {
            return false;
        }
    }
    if (part != 2 || digits[2] == 0) return false;
    // A four-digit number must stand first or last to mark the year. "05.03.24" has none and is
    // refused.
    if (digits[0] == 4)
        date = TDate{parts[0], parts[1], parts[2]};
    else if (digits[2] == 4)
        date = TDate{parts[2], parts[1], parts[0]};
    else
        return false;
    // QDate knows the lengths of the months, so 31.02.2024 is refused. The date argument may have
    // been written by then, so callers must go by the result.
    return QDate(date.Year, date.Month, date.Day).isValid();
}

} // namespace

QV_editors_grid::QV_editors_grid(TComponent* owner) : QV_standard_grid(owner) {}

QV_editors_grid::~QV_editors_grid() {
    for (TWinControl*& editor : editors) {
        if (!editor) continue;
        // The editors can outlive the grid, so each one's link back to it is cut here.
        if (QV_grid_capability* cap = getGridCapability(editor)) cap->set_grid(nullptr);
        editor = nullptr;
    }
    editors.clear();
}

// --- Editors --------------------------------------------------------------------------------

QV_grid_capability* QV_editors_grid::getGridCapability(TWinControl* control) {
    // Null is a valid input meaning no editor. Any other control that is not a QV_grid_editor
    // throws, which keeps such controls out of the editor list.
    if (!control) return nullptr;
    if (auto* editor = dynamic_cast<QV_grid_editor*>(control)) return &editor->GridCapability();
    throw EVclError(kEditorTypeError);
}

void QV_editors_grid::setColEditors(int col, TWinControl* control) {
    if (col < 0 || col >= ColCount()) return;
    QV_grid_capability* cap = getGridCapability(control); // throws before any change
    // The list grows on demand, so it can be shorter than the column count. getColEditors treats
    // the missing entries as no editor.
    if (editors.size() <= size_t(col)) editors.resize(size_t(col) + 1, nullptr);
    TWinControl* former = editors[size_t(col)];
    if (former == control) return;
    editors[size_t(col)] = nullptr;
    // One editor can serve several columns. The entry was emptied above, so the search finds just
    // its other uses, and the editor is released when none is left. An editor in columns 1 and 3
    // stays bound when column 1 gets another.
    if (former && std::find(editors.begin(), editors.end(), former) == editors.end())
        getGridCapability(former)->set_grid(nullptr);
    if (cap) {
        cap->set_grid(this);
        // A bound editor stays hidden until showEditor places it over a cell.
        control->Hide();
    }
    editors[size_t(col)] = control;
}

TWinControl* QV_editors_grid::getColEditors(int col) const {
    if (col < 0 || size_t(col) >= editors.size()) return nullptr;
    return editors[size_t(col)];
}

TWinControl* QV_editors_grid::getEditorForCell(int col, int row) {
    (void)row;
    // The row plays no part here, but descendants can choose by row. The editing code therefore
    // asks this method and not getColEditors.
    return getColEditors(col);
}

void QV_editors_grid::RemoveEditor(TWinControl* control) {
    // Called while the control ends: its capability unbinds itself, so the
    // entries are only emptied here.
    for (TWinControl*& editor : editors) {
        if (editor == control) editor = nullptr;
    }
}

TWinControl* QV_editors_grid::getActiveEditor() {
    TWinControl* editor = getEditorForCell(Col(), Row());
    // Bound is not open: an editor counts as active only while it is visible over the current
    // cell.
    return editor && editor->Visible() ? editor : nullptr;
}

bool QV_editors_grid::isVisible() const {
    for (const TControl* c = this; c; c = c->Parent()) {
        // One hidden parent up to and including the form makes the grid invisible, even if its own
        // flag is set. The widget is checked last because it exists only once the window has been
        // created.
        if (!c->Visible()) return false;
        if (dynamic_cast<const TCustomForm*>(c)) break;
    }
    return Widget() && Widget()->isVisible();
}

void QV_editors_grid::activateGrid() {
    if (TCustomForm* form = GetParentForm(this)) {
        // Inside a form the active control is set through the form, so that its record agrees with
        // the focus. A grid without a form takes the focus directly.
        if (Enabled() && CanFocus()) form->SetActiveControl(this);
        return;
    }
    if (Enabled() && CanFocus()) SetFocus();
}

// --- Cells ----------------------------------------------------------------------------------

bool QV_editors_grid::initCellDrawing(int col, int row, const TRect& rect,
                                      TGridDrawState drawState) {
    if (!QV_standard_grid::initCellDrawing(col, row, rect, drawState)) return false;
    // Tells the cell data handler whether this cell has an editor at all, before the handler runs.
    if (getEditorForCell(col, row))
        cellData.EnableEditor();
    else
        cellData.DisableEditor();
    return true;
}

void QV_editors_grid::invokeCellDataEvent() {
    QV_standard_grid::invokeCellDataEvent();
    // Runs after the handler, so the open editor's text replaces the stored one and the cell is
    // drawn and measured with what is being typed.
    updateTextFromEditor();
}

void QV_editors_grid::updateTextFromEditor() {
    if (cellData.col != Col() || cellData.row != Row()) return;
    TWinControl* editor = getEditorForCell(Col(), Row());
    if (editor && editor->Visible()) cellData.text = editor_text(editor);
}

bool QV_editors_grid::prepareEditorCell(int col, int row) {
    // Remembered for setEditorRect, which looks up its editor by this cell.
    editCol_ = col;
    editRow_ = row;
    const TRect rect = CellRect(col, row);
    const int adjusted = AdjustRowNumber(row);
    if (!initCellDrawing(col, adjusted, rect, getGridDrawState(col, row))) return false;
    cellData.editorRequest = true;
    // The flag is set before the data event, so the handler sees that an editor is about to open
    // and can forbid it.
    if (getEditorForCell(col, row)) cellData.AddStateFlag(GCS_EDITOR_ON);
    invokeCellDataEvent();
    return true;
}

// --- Opening the editor ------------------------------------------------------------------

bool QV_editors_grid::showEditor(int col, int row) {
    TWinControl* editor = getEditorForCell(col, row);
    if (editor && EditorMode() && editor->Visible()) return false;
    if (!prepareEditorCell(col, row)) return true;
    CancelMouseDown();
    // Checked after the data event, because the handler can set the off flag or take the on flag
    // away.
    if ((cellData.stateFlags & GCS_EDITOR_OFF) || !(cellData.stateFlags & GCS_EDITOR_ON) ||
        !editor) {
        HideEditor();
        return false;
    }
    // Must come before setEditorValues and setEditorMargins, which take the font from the
    // measuring canvas.
    updateFontsAndColors();
    setEditorValues(editor);
    TRect rect = cellData.rect;
    // The handler gets the cell's rectangle and can adapt it before the editor is placed.
    if (OnCellTextRect) OnCellTextRect(this, rect, cellData);
    setEditorRect(rect);
    setEditorMargins(editor);
    showAndFocusEditor(editor);
    // The menu is saved once per edit. A second opening before editor_exit would otherwise save
    // the null set below and lose the grid's menu.
    if (!menuSaved_) {
        savedMenu_ = PopupMenu();
        menuSaved_ = true;
    }
    SetPopupMenu(nullptr);
    // The character that opened the editor is delivered last, when the editor holds its text and
    // has been given the focus.
    if (lastPressedKey) sendLastPressedKey(editor);
    // The row may need another height now that the editor is in it.
    UpdateRowHeight(row, true);
    return true;
}

void QV_editors_grid::setEditorValues(TWinControl* editor) {
    const std::u16string& text = cellData.text;
    TFont& font = measuringCanvas()->Font;
    if (auto* edit = dynamic_cast<TEdit*>(editor)) {
        edit->SetText(text);
        edit->Font.Assign(font);
        edit->FontChanged();
        // The caret goes behind the text with nothing selected, so typing continues the text
        // instead of replacing it.
        edit->SetSelStart(int(edit->Text().size()));
        edit->SetSelLength(0);
    } else if (auto* memo = dynamic_cast<TMemo*>(editor)) {
        memo->SetText(text);
        memo->Font.Assign(font);
        memo->FontChanged();
        memo->Memo()->moveCursor(QTextCursor::End);
    } else if (auto* combo = dynamic_cast<TComboBox*>(editor)) {
        combo->SetText(text);
        combo->Font.Assign(font);
        combo->FontChanged();
    } else if (auto* picker = dynamic_cast<TDateTimePicker*>(editor)) {
        TDate date;
        // An empty or unreadable text starts the picker at today's date, as the control needs some
        // date.
        if (!parse_cell_date(text, date)) {
            const QDate today = QDate::currentDate();
            date = TDate{today.year(), today.month(), today.day()};
        }
        picker->SetDate(date);
        picker->Font.Assign(font);
        picker->FontChanged();
    } else {
        throw EVclError(kEditorTypeError);
    }
}

void QV_editors_grid::setEditorRect(TRect rect) {
    // The editor is found again from the cell stored by prepareEditorCell, so that must have run
    // first, as it has in showEditor and getEditorRect.
    TWinControl* editor = getEditorForCell(editCol_, editRow_);
    if (!editor) return;
    // The editor covers one pixel more on each side, which lays its border over the grid lines. A
    // rectangle of 100 by 20 becomes 102 by 22.
    rect.Left -= 1;
    rect.Top -= 1;
    rect.Right += 1;
    rect.Bottom += 1;
    if (auto* combo = dynamic_cast<TComboBox*>(editor)) {
        // A combo box lives in the grid's parent.
        if (combo->Parent() != this) {
            // Coordinates so far are the grid's own. In the parent they need the grid's position
            // added, plus one pixel.
            rect.Left += Left() + 1;
            rect.Top += Top() + 1;
            rect.Right += Left() + 1;
            rect.Bottom += Top() + 1;
        }
        combo->SetBounds(rect.Left, rect.Top, rect.Width(), combo->Height());
        // A combo box sets its height through its field, which the item index -1 addresses. It
        // gets the rectangle's height less 6, at least 1: 22 gives 16.
        combo->Perform(CB_SETITEMHEIGHT, WPARAM(-1), std::max(1, rect.Height() - 6));
        return;
    }
    editor->SetBounds(rect.Left, rect.Top, rect.Width(), rect.Height());
}

void QV_editors_grid::setEditorMargins(TWinControl* editor) {
    // Only a single-line editor takes margins: a multi-line one keeps the
    // platform's own text margins.
    if (!dynamic_cast<TEdit*>(editor)) return;
    static const std::u16string sample = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The sample has 52 letters, so dividing by 26, adding 1 and halving gives the rounded average
    // width. 364 pixels give 14, then 7, and the margin is half of that, 3.
    const int average = (measuringCanvas()->TextWidth(sample) / 26 + 1) / 2;
    const int margin = average / 2;
    // The message takes the left margin in the low word and the right one in the high word, here
    // both the same.
    editor->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                    LPARAM(margin) | (LPARAM(margin) << 16));
}

void QV_editors_grid::showAndFocusEditor(TWinControl* editor) {
    // Shown first, because a hidden control can't take the focus.
    editor->Show();
    if (editor->Visible() && editor->CanFocus()) {
        if (TCustomForm* form = GetParentForm(this))
            form->SetActiveControl(editor);
        else
            editor->SetFocus();
    }
}

void QV_editors_grid::sendLastPressedKey(TWinControl* editor) {
    const char16_t key = lastPressedKey;
    // Cleared before delivery, so the key is sent once. KeyPress also reads the zero as the sign
    // that an editor has taken the character.
    lastPressedKey = 0;
    if (!editor->Widget()) return;
    // Backspace opens the editor empty, as if the text were selected and
    // deleted.
    if (key == 8) {
        if (auto* edit = dynamic_cast<TEdit*>(editor))
            edit->SetText(u"");
        else if (auto* memo = dynamic_cast<TMemo*>(editor))
            memo->SetText(u"");
        else if (auto* combo = dynamic_cast<TComboBox*>(editor))
            combo->SetText(u"");
        return;
    }
    // A character that types goes to the editor, in place of its selected
    // text.
    if (QChar(key).category() != QChar::Other_Control) {
        // Control characters such as Enter or Esc are not forwarded. A combo box types into its
        // inner text field, so the character goes there instead of to the outer window.
        QWidget* target = editor->Widget();
        if (auto* combo = dynamic_cast<TComboBox*>(editor); combo && combo->Editor())
            target = combo->Editor();
        SendChar(target, key);
    }
}

TRect QV_editors_grid::getEditorRect() {
    if (!prepareEditorCell(Col(), Row())) return CellRect(Col(), Row());
    // The flag is up only during this event, so a handler can tell a request for the rectangle
    // from a normal one.
    cellData.AddStateFlag(GCS_EDITOR_RECT);
    TRect rect = cellData.rect;
    if (OnCellTextRect) OnCellTextRect(this, rect, cellData);
    cellData.RemoveStateFlag(GCS_EDITOR_RECT);
    return rect;
}

void QV_editors_grid::updateEditorRect() {
    // Without an open editor there is nothing to move, and the data event is spared.
    if (getActiveEditor()) setEditorRect(getEditorRect());
}

// --- The VCL's in-place editor -------------------------------------------------------------

bool QV_editors_grid::CanEditShow() {
    // Set by KeyPress around the inherited handling of a key that would otherwise open an editor.
    if (keyToGrid_) {
        // A typed character the grid keeps: no editor opens for it.
        HideEditor();
        return false;
    }
    // While the cell's editor is open (its focus lies inside the grid's
    // window, or it takes the focus back after a refused exit) the grid
    // base's question changes nothing: editing goes on.
    TWinControl* current = getEditorForCell(Col(), Row());
    // Looked up before the inherited question is asked, since opening the editor below changes its
    // visibility.
    const bool editing = current && current->Visible();
    if (!editing && QV_standard_grid::CanEditShow()) {
        // If no editor could be opened, the grid leaves edit mode. Otherwise it would count as
        // editing with nothing to type into.
        if (!showEditor(Col(), Row()) && EditorMode()) HideEditor();
    } else if (EditorMode() && !(current && current->Visible())) {
        HideEditor();
    }
    // The base's own in-place edit never shows over a cell.
    return false;
}

// --- Leaving the editor ------------------------------------------------------------------

void QV_editors_grid::editor_exit() {
    // The editor is closed and the menu restored before the move, because select_next_cell may
    // open or select another cell that needs both in their normal state.
    HideEditor();
    if (menuSaved_) {
        SetPopupMenu(savedMenu_);
        menuSaved_ = false;
        savedMenu_ = nullptr;
    }
    Invalidate();
    // The key that ended the edit decides where to go, and zero leaves the current cell. It is
    // cleared afterwards so that it can't reach the next editor.
    select_next_cell(lastPressedKey);
    lastPressedKey = 0;
}

void QV_editors_grid::select_next_cell(char16_t key) {
    if (key == 0 || !isVisible()) return;
    // The search below tries cells with SelectCell, and the handler must not hear of each try. It
    // is taken off here and called once at the end with the final cell.
    TSelectCellEvent detached = std::move(OnSelectCell);
    OnSelectCell = nullptr;
    const int col = Col(), row = Row();
    int newCol = col, newRow = row;
    // Up and Down skip the search for an editable cell and leave the target at the current cell,
    // which OnSelectNextCell is then told about.
    if (key != VK_UP && key != VK_DOWN) {
        int c = col, r = row;
        bool found = false;
        while (!found) {
            ++c;
            if (c >= ColCount()) {
                // Past the last column the search goes on in the next row behind the fixed
                // columns. With 4 columns, 1 fixed, column 3 of row 2 is followed by column 1 of
                // row 3.
                c = FixedCols();
                ++r;
            }
            // Nothing editable up to the last row: found stays false and the current cell is kept.
            if (r >= RowCount()) break;
            if (ColWidths(c) < 0 || RowHeights(r) < 0) continue; // hidden
            if (!SelectCell(c, r)) continue;
            const uint32_t state = GetCellState(c, r);
            // Fixed cells and cells whose editor is switched off are passed over.
            if (!(state & (GCS_FIXED | GCS_EDITOR_OFF))) found = true;
        }
        if (found) {
            newCol = c;
            newRow = r;
        }
    }
    if (validData && OnSelectNextCell) OnSelectNextCell(this, col, row, newCol, newRow, key);
    // The target is compared with the current cell again, since the calls above may have moved it.
    // A target outside the grid is ignored.
    if (newCol == Col() && newRow == Row())
        SelectCell(Col(), Row());
    else if (newCol >= 0 && newCol < ColCount() && newRow >= 0 && newRow < RowCount())
        FocusCell(newCol, newRow, true);
    if (detached) {
        OnSelectCell = std::move(detached);
        bool canSelect = true;
        // The move is done by now, so the handler is informed and its answer has no effect.
        OnSelectCell(this, Col(), Row(), canSelect);
    }
}

bool QV_editors_grid::CheckFinishEditing(TWinControl* control) {
    if (!control) return true;
    const bool combo = dynamic_cast<TComboBox*>(control) != nullptr;
    // No editing is under way in these cases, so there is nothing to finish. A combo box is
    // checked even outside edit mode.
    if (!(EditorMode() || combo) || !control->Enabled() || !control->Visible()) return true;
    control->Hide();
    // Hiding makes the editor give up the cell. If its exit is refused it is visible again, and
    // false tells the caller to drop its action.
    if (control->Visible()) return false;
    if (Enabled() && CanFocus()) activateGrid();
    return true;
}

bool QV_editors_grid::SelectCell(int col, int row) {
    // The editor of the cell being left must close first. If it refuses, the selection stays where
    // it is.
    if (!CheckFinishEditing(getEditorForCell(Col(), Row()))) return false;
    return QV_standard_grid::SelectCell(col, row);
}

void QV_editors_grid::setValidData(bool value) {
    if (!value && EditorMode()) {
        if (TWinControl* editor = getActiveEditor()) {
            // Return ends the edit while the data still counts as valid. The inherited call marks
            // it invalid only afterwards.
            if (editor->Widget()) SendKey(editor->Widget(), VK_RETURN);
        }
    }
    QV_standard_grid::setValidData(value);
}

// --- Mouse ---------------------------------------------------------------------------------

void QV_editors_grid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Set even for a press that is ignored below, and cleared by the release.
    mouseDown = true;
    // The press has already taken the focus from an open editor: had its
    // exit been allowed, the editor would be closed by now. It refused, and
    // takes the focus back: the press is ignored.
    TWinControl* editor = getEditorForCell(Col(), Row());
    if (editor && editor->Visible() && !holds_focus(editor)) return;
    if (!CheckFinishEditing(editor)) return;
    QV_standard_grid::MouseDown(button, shift, x, y);
}

void QV_editors_grid::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    mouseDown = false;
    QV_standard_grid::MouseUp(button, shift, x, y);
}

void QV_editors_grid::DblClick() {
    if (OnBeforeDblClick) OnBeforeDblClick(this);
    if (DblClickActivateEditor) {
        int col = -1, row = -1;
        // The cell comes from the cursor's position, as this event carries no coordinates. Double
        // clicks on fixed cells and check boxes go to the inherited handling.
        getCellFromCursor(col, row);
        if (col >= FixedCols() && row >= FixedRows()) {
            const uint32_t state = GetCellState(col, row);
            if (!(state & GCS_CHECKBOX)) {
                postEnterEditorMessage();
                return;
            }
        }
    }
    QV_standard_grid::DblClick();
}

void QV_editors_grid::postEnterEditorMessage() {
    // Posted instead of sent, so the Return arrives once the double click has been dealt with and
    // opens the editor from there.
    PostKeyEx(static_cast<QObject*>(Widget()), VK_RETURN, 0);
}

// --- Keys and messages -----------------------------------------------------------------------

void QV_editors_grid::KeyPress(char16_t& key) {
    // A plus sign is swallowed while the grid has the keys. It neither opens an editor nor reaches
    // the inherited handling.
    if (key == u'+') {
        key = 0;
        return;
    }
    // Stored before an editor can open, because showEditor passes this character on to it.
    lastPressedKey = key;
    // Esc and Tab belong to the dialog the grid sits in (its Cancel button,
    // the next control) while no editor is open, as dialog keys.
    if ((key == 27 || key == 9) && !EditorMode()) {
        QV_standard_grid::KeyPress(key);
        return;
    }
    if (!UseKeyPress) {
        QV_standard_grid::KeyPress(key);
        return;
    }
    const char16_t typed = key;
    if ((Options() & goEditing) && isKeyThatActivateEditor(typed)) {
        // Without a handler each activating key may open the editor. With one, the handler decides
        // per character.
        if (!OnCanActivateEditor || OnCanActivateEditor(this, typed)) ShowEditor();
    }
    // sendLastPressedKey zeroes lastPressedKey, so an unchanged value means that no editor
    // received the character.
    if (!EditorMode() && lastPressedKey == typed) {
        // The character was not passed to an editor: the grid's own handling,
        // where it opens no editor.
        const bool keep = keyToGrid_;
        // While this is set, CanEditShow refuses to open an editor. The former value is put back
        // afterwards, so nested calls keep their own state.
        keyToGrid_ = isKeyThatActivateEditor(typed);
        // The inherited handler gets a copy that it may change freely.
        char16_t c = typed;
        QV_standard_grid::KeyPress(c);
        keyToGrid_ = keep;
    }
    // The character is used up in either case and must not be handled again.
    key = 0;
}

bool QV_editors_grid::DoMouseWheel(TShiftState shift, int delta, TPoint mousePos) {
    // While an editor is open the wheel moves nothing.
    if (getActiveEditor()) return true;
    // Turning the wheel over the grid first gives it the focus, then scrolls.
    activateGrid();
    return QV_standard_grid::DoMouseWheel(shift, delta, mousePos);
}

void QV_editors_grid::WndProc(TMessage& message) {
    if (message.Msg == WM_QV_EDITOR_RETURN) {
        // The message only brings the focus back to the grid and is not passed on.
        activateGrid();
        return;
    }
    QV_standard_grid::WndProc(message);
}

void QV_editors_grid::ColWidthsChanged() {
    QV_standard_grid::ColWidthsChanged();
    // An open editor follows its cell, after the inherited call has taken in the new widths.
    updateEditorRect();
}

void QV_editors_grid::RowHeightsChanged() {
    QV_standard_grid::RowHeightsChanged();
    // While row heights are being metered the editor is left alone, as its rectangle would need
    // the data event in the middle of that work.
    if (!isMetering()) updateEditorRect();
}

void QV_editors_grid::TopLeftChanged() {
    QV_standard_grid::TopLeftChanged();
    // Scrolling with an open editor repaints the whole grid, so no part of the old picture is left
    // around the editor.
    if (getActiveEditor()) Invalidate();
}
