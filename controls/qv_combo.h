#pragma once
// The library's combo box: the edit family's behaviour in a reduced form.
// The active colour pair is put on at entry and the normal one at exit
// (before the first entry the control keeps the base's colours); the text
// is saved at every entry and put back by Esc (selected again when
// AutoSelect); Enter moves to the next control of the dialog when the combo
// is not an in-cell editor; typing may overwrite (InsertMode off); Up and
// Down open a closed list with AutoDropDown and never leave an in-cell
// editor, they move the selection. Items are painted with an end ellipsis,
// or by OnDrawItem. ComboHeight is the height of the selection field.
//
// The item list may change at any time, also while the list is dropped down
// or while a key is being handled: the list then shows the new items, and
// the item index is never put back onto a list that has changed.
#include <string>

#include "controls/qv_edit_family.h"
#include "controls/qv_grid_capability.h"
#include "platform/vcl/controls/std_controls.h"

class QV_combo : public TComboBox, public QV_grid_editor {
public:
    explicit QV_combo(TComponent* owner, TComboBoxStyle style = csDropDown);
    ~QV_combo() override;

    // Colours by index: 0 ColorNormFrgr, 1 ColorNormBkgr, 2 ColorActvFrgr,
    // 3 ColorActvBkgr; put on the control only at entry and exit.
    void set_color(int index, TColor color);
    TColor get_color(int index) const { return colors_[index]; }

    bool InsertMode() const { return insertMode_; }
    void set_insert_mode(bool insert) { insertMode_ = insert; }
    // Select the whole text at entry and after Esc.
    bool AutoSelect = true;
    // Up and Down open the list while it is closed.
    bool AutoDropDown = false;
    int ComboHeight() const { return comboHeight_; }
    // The height of the selection field (the editors grid fits the combo
    // into a cell with it).
    void set_combo_height(int height);
    // Widens the drop-down list to at least this width when the control is
    // narrower; nothing otherwise.
    void SetDropdownMinWidth(int width);
    // Replaces the built-in item painting.
    TDrawItemEvent OnDrawItem;

    // The text at the last entry.
    const std::u16string& SavedText() const { return saved_; }
    virtual void save_contents() { saved_ = Text(); }
    virtual void return_contents() { SetText(saved_); }
    void select_next() { edit_select_next(this); }

    QV_grid_capability& GridCapability() override { return grid_capability; }

    // The edit field's selection (no selection without an edit field).
    int SelStart() const;
    int SelLength() const;
    void SelectAllText();

    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
    void DoEnter() override;
    void DoExit() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char16_t& key) override;

protected:
    void ApplyColor() override;
    QV_grid_capability grid_capability{this};

private:
    void applyColors(TColor fore, TColor back);
    std::u16string saved_;
    TColor colors_[4];
    bool insertMode_ = true;
    int comboHeight_ = 15;
    // Counts the changes of the item list.
    unsigned listChanges_ = 0;
};
