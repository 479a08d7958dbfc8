#pragma once
// Tdlg_cols: the column dialog of a column grid (the first item of its header
// menu). A list of the grid's listed columns (Visible) in their current
// order, each with a check image (0 hidden, 1 shown, 2 and 3 the same but
// locked: the first column, the set-up align column, disabled columns and
// columns sharing the spare width); tool buttons that move the selected
// column up or down and restore the set-up layout; a check box that gives the
// grid's spare width to its set-up align column or to none. Every change
// goes to the grid at once; the close button only ends the dialog. The grid
// opens it with executeColumnDialog, which stores the layout afterwards.
#include "controls/qv_captionpanel.h"
#include "controls/qv_custom_button.h"
#include "controls/size_form.h"
#include "platform/vcl/controls/list_view.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"

class QV_column_grid;

class Tdlg_cols : public TSizeForm {
public:
    explicit Tdlg_cols(QV_column_grid* grid);

    QV_column_grid* Grid() const { return grid_; }
    // The grid position an item stands for.
    static int itemPosition(const TListItem* item);

    void btn_move_up_click(TObject* sender);
    void btn_move_down_click(TObject* sender);
    void btn_default_click(TObject* sender);
    // Grey text for locked items.
    void list_custom_draw_item(TListView* sender, TListItem* item, TCustomDrawState state,
                               bool& defaultDraw);
    void list_mouse_down(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void list_mouse_up(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);

    // The parts (the grid fills them; the tests look at them).
    TListView* list;
    TCheckBox* btn_dolicz;
    TButton* btn_ok;
    QV_custom_button* btn_move_up;
    QV_custom_button* btn_move_down;
    QV_custom_button* btn_default;
    QV_Panel* pnl_down;
    QV_Panel* pnl_down_buttons;
    QV_Panel* pnl_hline;
    QV_Panel* pnl_main;
    QV_Panel* pnl_check;
    QV_Panel* QV_Panel1;
    QV_Panel* pnl_top;
    QV_Panel* bar_left;
    TImageList* images_cols;
    TImageList* images_checks;

protected:
    // The height of the list's rows, item 1 selected, a white list.
    void DoShow() override;

private:
    // Exchanges items i and j (their state images and captions; each keeps
    // its position) and the grid's columns at their positions.
    void exchangeItems(int i, int j);

    QV_column_grid* grid_;
    TListItem* pressed_ = nullptr;
};
