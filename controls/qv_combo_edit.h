#pragma once
// The combo edit and its drop-down list.
//
// QV_list_box is a list box with the library's normal and active colour
// pairs, Enter moving to the next control, a virtual (owner-data) mode whose
// texts are asked for through OnGetData, and a table of column widths (one
// column of 50 after construction) that the combo edit's drawing lays out
// from the right. In virtual mode a change of the first visible item is
// reported through OnTopIndexChanged before the texts of the new page are
// asked for; a text asked for while that report runs gets LB_ERR.
//
// QV_drop_down_window is the frameless topmost popup that holds the list.
//
// QV_combo_edit is a multi-line edit (qv_multi_edit.h) with a list of
// suggestions: its inner button (or F4) opens the popup under the edit, or
// above it when the screen ends below; typing completes the text from the
// first item that begins with it (case matters), the completed tail
// selected; Backspace and Delete do not complete. While the popup is open,
// Up, Down, PageUp, PageDown, Home and End move the list's selection and
// copy the item into the edit, Enter closes the popup (and, in a grid's
// cell with ExitAfterCloseUp, ends the cell's editing with Enter), a click
// on an item takes it. The popup closes when the edit is left, moved or
// sized, or when another control is pressed.
#include <functional>
#include <string>
#include <vector>

#include "controls/qv_multi_edit.h"
#include "platform/vcl/controls/hint_window.h"
#include "platform/vcl/controls/list_box.h"

// Supplies the text of a cell (empty on entry) and, when `color` is not
// null, may replace the default colour it holds.
using TGetDataEvent = std::function<void(TWinControl* list, int index, int column,
                                         std::u16string& text, TColor* color)>;
// The first visible item of a virtual list changed.
using TTopIndexChanged = std::function<void(TObject* sender, int oldTop, int newTop)>;

class QV_list_box : public TListBox {
public:
    explicit QV_list_box(TComponent* owner);

    TGetDataEvent OnGetData;
    TTopIndexChanged OnTopIndexChanged;

    // The text of a cell: OnGetData's in virtual mode, else the item's
    // (column and colour unused). The reference stays valid until the next
    // call, which overwrites it.
    const std::u16string& GetString(int index, int column, TColor* color);
    // The items in virtual mode (the count last given), else the Items.
    int get_count() const { return Count(); }
    // Keeps the count (also while not virtual or loading); a virtual list
    // takes it at once, any list when it turns virtual.
    void set_count(int count);
    bool get_virtual() const { return Virtual(); }
    void set_virtual(bool value);
    int ColumnCount() const { return int(colWidths_.size()); }
    // The width of a column; 0 outside the columns.
    int get_col_widths(int index) const;

    // Colours by index: 0 ColorNormFrgr, 1 ColorNormBkgr, 2 ColorActvFrgr,
    // 3 ColorActvBkgr.
    void set_color(int index, TColor color);
    TColor get_color(int index) const { return colors_[index]; }
    void select_next() { edit_select_next(this); }
    // The colours of the state (active while focused) on the list.
    void Update();

    void DoEnter() override;
    void DoExit() override;
    void KeyPress(char16_t& key) override;
    void WndProc(TMessage& message) override;
    // Without Ctl3D a single border is one flat pixel, else sunken.
    void Ctl3DChanged() override;

private:
    // In virtual mode: reports a new first visible item; false when the
    // request came while a report runs (it is then answered with LB_ERR).
    bool notify_top_index();
    // Shared by all list boxes: the first visible item seen last, and
    // whether a report of a new one is running.
    static int top_index;
    static bool block;
    std::vector<int> colWidths_{50};
    int count_ = 0; // the count last given (published Count)
    std::u16string text_;
    TColor colors_[4] = {clWindowText, clWindow, clWindowText, clWindow};
};

class QV_drop_down_window : public THintWindow {
public:
    explicit QV_drop_down_window(TComponent* owner);
    // The list it shows (set by the combo edit).
    TWinControl* List = nullptr;
    // Puts the list into the window, filling it, and shows the window.
    virtual void Show();
};

class QV_combo_edit : public QV_multi_edit {
public:
    explicit QV_combo_edit(TComponent* owner);
    ~QV_combo_edit() override;

    // At most this many items decide the popup's height.
    int DropDownCount = 14;
    // The popup is at least this wide.
    int MinDropWidth = 250;
    // Open the list on entry.
    bool AutoDropDown = false;
    // Complete typed text from the list.
    bool AutoComplete = true;
    // In a grid's cell, choosing an item ends the cell's editing.
    bool ExitAfterCloseUp = false;
    TNotifyEvent OnDropDown, OnDropUp;

    bool DroppedDown() const { return dropped_; }
    QV_list_box* ListBox() const { return listBox_; }
    QV_drop_down_window* DropDownWindow() const { return dropDown_; }

    // Opens or closes the popup; nothing without a visible inner button.
    void setDroppedDown(bool dropped);
    // Places the popup under the edit, or above it near the screen's bottom.
    void setDropDownPosition();
    // Selects the item findItem gives; false when there is none.
    bool SelectItem(const std::u16string& text);
    // The first item whose column-0 text begins with the text (UTF-16 code
    // units compared exactly); -1 for an empty text or none.
    int findItem(const std::u16string& text);

    void listBoxOnMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void listBoxOnMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void listBoxOnMouseMove(TObject* sender, TShiftState shift, int x, int y);
    void listBoxOnMeasureItem(TWinControl* control, int index, int& height);
    void listBoxOnDrawItem(TWinControl* control, int index, const TRect& rect,
                           TOwnerDrawState state);
    void buttonOnClick(TObject* sender);

    void DoEnter() override;
    void DoExit() override;
    void Change() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void WndProc(TMessage& message) override;
    bool HandleEvent(QEvent* event) override;

private:
    void createDropDownWindow();
    void createListBox();
    void focusAfterChoice();
    bool dropped_ = false;
    TPoint lastMouse_{-1, -1};
    QV_list_box* listBox_ = nullptr;
    QV_drop_down_window* dropDown_ = nullptr;
    WORD lastKey_ = 0;
    // The dotted line between the items and between their columns: one
    // pixel on, one off, in the button face's colour.
    TPen separatorPen_;
};
