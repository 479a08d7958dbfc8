#pragma once
// QV::TColumnDialog: the planning control's column dialog. A list with one
// check mark per column (state images: 0 hidden, 1 shown; the first column,
// which can be neither moved nor hidden, 2 and 3), tool buttons that move
// the selected column up or down and restore the default order and
// visibility, and OK and Cancel. The column set opens it, loads its columns
// into it and, on OK only, lets it write order and visibility back; the
// default button gives the columns their automatic widths at once, but the
// widths it had are given back when the dialog is cancelled.
#include <vector>

#include "controls/qv_captionpanel.h"
#include "controls/qv_custom_button.h"
#include "controls/size_form.h"
#include "grids/qv_plan_columns.h"
#include "platform/vcl/controls/list_view.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/forms/forms.h"

namespace QV {

class TColumnDialog : public TSizeForm {
public:
    TColumnDialog();

    void setImages(TImageList* images);
    void setCheckImages(TImageList* images);
    void LoadColumns(TColumns* columns);
    // Shows the dialog modal; true on OK. Cancelled, the columns keep the
    // widths they had when it opened.
    bool Execute();
    void SaveColumns();
    // The inherited design step, then a white list with a font one point
    // larger (run on every show).
    void update_design() override;
    static TColumn* getColumn(TListItem* item);
    // The item of the column this item's column is linked to, or null.
    TListItem* getLinkedItem(TListItem* item);

    // The parts, for the tests.
    TListView* List() const { return list_; }
    QV_custom_button* UpButton() const { return up_; }
    QV_custom_button* DownButton() const { return down_; }
    QV_custom_button* DefaultButton() const { return default_; }
    TButton* OkButton() const { return ok_; }
    TButton* CancelButton() const { return cancel_; }
    void MoveUp();
    void MoveDown();
    void RestoreDefaults();

private:
    TListItem* addItem(TColumn* column, int index);
    void updateButtons(TListItem* item);

    TListView* list_;
    QV_Panel* bottomPanel_;
    QV_Panel* buttonsPanel_;
    QV_Panel* toolPanel_;
    QV_Panel* hLine_;
    QV_Panel* vLine_;
    QV_Panel* mainPanel_;
    TButton* ok_;
    TButton* cancel_;
    QV_custom_button* up_;
    QV_custom_button* down_;
    QV_custom_button* separator_;
    QV_custom_button* default_;
    TImageList* images_ = nullptr;
    TImageList* checkImages_ = nullptr;
    TListItem* pressed_ = nullptr;
    TColumns* columns_ = nullptr;
    std::vector<int> widths_; // by ID, as loaded
};

} // namespace QV
