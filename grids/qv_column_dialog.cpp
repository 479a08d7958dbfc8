// The planning control's column dialog, built in code.
#include "grids/qv_column_dialog.h"

#include <algorithm>

#include "base/localization.h"
#include "grids/qv_plan.h"

namespace QV {

namespace {

// The owner frees the panel and the parent only decides where it sits, so nested panels pass the
// dialog as owner and another panel as parent.
QV_Panel* column_dialog_panel(TComponent* owner, TWinControl* parent, TAlign align,
                              TBevelCut bevel) {
    auto* p = new QV_Panel(owner);
    p->SetParent(parent);
    p->SetAlign(align);
    p->SetBevelOuter(bevel);
    return p;
}

// Builds one tool button docked to the top of its parent. The separator comes from here too, with
// image -1 and an empty hint.
QV_custom_button* column_dialog_button(TComponent* owner, TWinControl* parent, int height,
                                       int image, const std::u16string& hint) {
    auto* b = new QV_custom_button(owner);
    b->SetParent(parent);
    b->SetAlign(alTop);
    b->SetHeight(height);
    b->SetFlat(true);
    b->setImageIndex(image);
    b->SetHint(hint);
    return b;
}

} // namespace

// Creates and wires the parts, all owned by the dialog, which is why no destructor frees them. No
// column is known yet: LoadColumns has to run before the dialog is shown.
TColumnDialog::TColumnDialog() : TSizeForm(true) {
    BorderIcons = biSystemMenu;
    Position = poMainFormCenter;
    SetCaption(GetLocalizationText("grid.columns_dialog", u"Zarządzanie kolumnami"));
    bottomPanel_ = column_dialog_panel(this, this, alBottom, bvNone);
    bottomPanel_->SetBorderWidth(4);
    bottomPanel_->SetHeight(33);
    bottomPanel_->SetParentColor(true);
    bottomPanel_->Tag = 2;
    buttonsPanel_ = column_dialog_panel(this, bottomPanel_, alRight, bvNone);
    buttonsPanel_->SetWidth(195);
    buttonsPanel_->SetParentColor(true);
    buttonsPanel_->Tag = -1;
    ok_ = new TButton(this);
    ok_->SetParent(buttonsPanel_);
    ok_->SetBounds(0, 0, 90, 25);
    ok_->SetCaption(GetLocalizationText(TextId::warning_ok));
    ok_->SetDefault(true);
    // A button with a ModalResult ends the modal loop by itself, so neither OK nor Cancel needs a
    // click handler; Execute compares the result with mrOk.
    ok_->ModalResult = mrOk;
    cancel_ = new TButton(this);
    cancel_->SetParent(buttonsPanel_);
    cancel_->SetBounds(100, 0, 90, 25);
    cancel_->SetCaption(GetLocalizationText(TextId::warning_cancel));
    cancel_->Cancel = true;
    cancel_->ModalResult = mrCancel;

    hLine_ = column_dialog_panel(this, this, alBottom, bvLowered);
    hLine_->SetHeight(2);
    toolPanel_ = column_dialog_panel(this, this, alRight, bvNone);
    toolPanel_->SetWidth(32);
    toolPanel_->SetBorderWidth(2);
    toolPanel_->Tag = 1;
    vLine_ = column_dialog_panel(this, this, alRight, bvLowered);
    vLine_->SetWidth(2);
    mainPanel_ = column_dialog_panel(this, this, alClient, bvNone);
    mainPanel_->SetBorderWidth(0);
    mainPanel_->Tag = 1;

    list_ = new TListView(this);
    list_->SetParent(mainPanel_);
    list_->SetAlign(alClient);
    list_->SetParentColor(false);
    list_->SetColumns({TListColumn{u"", 25, 25, 25, false},
                       TListColumn{GetLocalizationText(TextId::common_name), 50, 0, 0, true}});
    // An item losing the selection is reported here too; it is passed on as null, which switches
    // both move buttons off.
    list_->OnSelectItem = [this](TListView*, TListItem* item, bool selected) {
        updateButtons(selected ? item : nullptr);
    };
    // A check mark toggles on release, not on press. The press only remembers the item whose state
    // icon was hit, so letting go elsewhere leaves the mark as it was.
    list_->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        pressed_ = button == mbLeft && (list_->GetHitTestInfoAt(x, y) & htOnStateIcon)
                       ? list_->GetItemAt(x, y)
                       : nullptr;
    };
    list_->OnMouseUp = [this](TObject*, TMouseButton button, TShiftState, int x, int y) {
        TListItem* item = pressed_;
        pressed_ = nullptr;
        if (button != mbLeft || !item || !(list_->GetHitTestInfoAt(x, y) & htOnStateIcon) ||
            list_->GetItemAt(x, y) != item)
            return;
        // The first row carries state 2 or 3 and drops out here, so a click cannot change it.
        if (item->StateIndex() != 0 && item->StateIndex() != 1) return;
        const int value = 1 - item->StateIndex();
        item->SetStateIndex(value);
        // A linked column follows the new value. Standing first in the list it needs the images
        // numbered two higher, so value 1 becomes state 3 there and 1 anywhere else.
        if (TListItem* linked = getLinkedItem(item))
            linked->SetStateIndex(linked->Index() == 0 ? value + 2 : value);
    };

    up_ = column_dialog_button(
        this, toolPanel_, 28, 2,
        GetLocalizationText("grid.columns_dialog_up", u"Przesuń w górę|Przesuwa kolumnę w górę"));
    up_->Position = BP_LEFT;
    up_->Vertical = true;
    up_->OnClick = [this](TObject*) { MoveUp(); };
    down_ = column_dialog_button(
        this, toolPanel_, 28, 3,
        GetLocalizationText("grid.columns_dialog_down", u"Przesuń w dół|Przesuwa kolumnę w dół"));
    down_->Position = BP_RIGHT;
    down_->Vertical = true;
    down_->OnClick = [this](TObject*) { MoveDown(); };
    separator_ = column_dialog_button(this, toolPanel_, 8, -1, u"");
    separator_->SetEnabled(false);
    separator_->setSeparator(true);
    default_ = column_dialog_button(
        this, toolPanel_, 28, 4,
        GetLocalizationText("grid.columns_dialog_defaults",
                            u"Przywróć domyślne|Przywraca domyślne ustawienie kolumn"));
    default_->OnClick = [this](TObject*) { RestoreDefaults(); };
}

void TColumnDialog::update_design() {
    TSizeForm::update_design();
    list_->SetColor(clWhite);
    list_->Font.SetSize(list_->Font.Size() + 1);
    list_->FontChanged();
}

// The image indexes 2, 3 and 4 given in the constructor pick from this list. Only the pointer is
// kept; nothing here deletes the list.
void TColumnDialog::setImages(TImageList* images) {
    if (images == images_) return;
    images_ = images;
    up_->setImageList(images);
    down_->setImageList(images);
    default_->setImageList(images);
}

// Item states are used directly as indexes into this list, so it needs images 0 to 3.
void TColumnDialog::setCheckImages(TImageList* images) {
    if (images == checkImages_) return;
    checkImages_ = images;
    list_->SetStateImages(images);
}

// Data is the only way back from a row to its column, and getColumn relies on it. The state is
// taken from the column as if the row were not the first; callers correct it where that is wrong.
TListItem* TColumnDialog::addItem(TColumn* column, int index) {
    TListItem* item = index < 0 ? list_->Add() : list_->Insert(index);
    std::u16string caption = column->Caption;
    std::replace(caption.begin(), caption.end(), u'\n', u' ');
    item->SetSubItems({caption});
    item->SetStateIndex(column->Visible ? 1 : 0);
    item->Data = column;
    return item;
}

// Rows are added in position order, but the widths are noted by ID, so that they find their
// columns again whatever the order is by then.
void TColumnDialog::LoadColumns(TColumns* columns) {
    columns_ = columns;
    widths_.clear();
    list_->Clear();
    for (int i = 0; i < columns->Count(); ++i) {
        TColumn* c = columns->getItem(i);
        TListItem* item = addItem(c, -1);
        if (i == 0) item->SetStateIndex(item->StateIndex() + 2);
    }
    for (int id = 0; id < columns->Count(); ++id) {
        const TColumn* c = columns->getId(id);
        // An ID without a column still gets an entry, so that the index in widths_ stays equal to
        // the ID.
        widths_.push_back(c ? c->Width : 0);
    }
    if (list_->Count() > 0) list_->SetSelected(list_->Items(0));
    updateButtons(list_->Selected());
    // 21 pixels per column plus 60 for the rest: 10 columns give a client height of 270.
    SetClientHeight(columns->Count() * 21 + 60);
}

// Row 0 is fixed and nothing may move above it. With four rows, row 1 can only go down, row 2 both
// ways, row 3 only up, and row 0 or no selection neither.
void TColumnDialog::updateButtons(TListItem* item) {
    const int index = item ? item->Index() : -1;
    up_->SetEnabled(item && index > 1);
    down_->SetEnabled(item && index > 0 && index < list_->Count() - 1);
}

void TColumnDialog::MoveUp() {
    TListItem* item = list_->Selected();
    if (!item || item->Index() < 2) return;
    const int index = item->Index();
    list_->BeginUpdate();
    // State and column are read before Delete destroys the item. The state has to be carried over
    // because addItem takes it from the column, which does not yet know of marks changed in the
    // dialog.
    const int state = item->StateIndex();
    TColumn* column = getColumn(item);
    list_->Delete(index);
    TListItem* added = addItem(column, index - 1);
    added->SetStateIndex(state);
    list_->SetSelected(added);
    list_->EndUpdate();
    updateButtons(added);
}

void TColumnDialog::MoveDown() {
    TListItem* item = list_->Selected();
    if (!item || item->Index() < 1 || item->Index() >= list_->Count() - 1) return;
    const int index = item->Index();
    list_->BeginUpdate();
    const int state = item->StateIndex();
    TColumn* column = getColumn(item);
    list_->Delete(index);
    // After the deletion the rows below have moved up by one, so index + 1 lands behind the former
    // neighbour: B taken from A B C D leaves A C D, and inserting at 2 gives A C B D.
    TListItem* added = addItem(column, index + 1);
    added->SetStateIndex(state);
    list_->SetSelected(added);
    list_->EndUpdate();
    updateButtons(added);
}

// Order and visibility change only in the list until SaveColumns runs, while UpdateWidth acts on
// the columns themselves.
void TColumnDialog::RestoreDefaults() {
    list_->CustomSort([](const TListItem* a, const TListItem* b) {
        return static_cast<TColumn*>(a->Data)->ID() - static_cast<TColumn*>(b->Data)->ID();
    });
    for (int i = 0; i < list_->Count(); ++i) {
        TListItem* item = list_->Items(i);
        TColumn* c = getColumn(item);
        // The first-row offset is set after sorting, since another column may now be on top: a
        // column visible by default gets 3 there and 1 below.
        item->SetStateIndex((c->DefaultVisible ? 1 : 0) + (i == 0 ? 2 : 0));
        c->UpdateWidth();
    }
    updateButtons(list_->Selected());
}

// Order and visibility are not written back here; on true the caller still has to call
// SaveColumns.
bool TColumnDialog::Execute() {
    const bool ok = ShowModal() == mrOk;
    if (!ok && columns_) {
        for (int id = 0; id < int(widths_.size()); ++id)
            if (TColumn* c = columns_->getId(id)) c->setWidth(widths_[size_t(id)]);
    }
    return ok;
}

void TColumnDialog::SaveColumns() {
    // The columns first, in list order, then their positions: moving one
    // column at a time would shift the others under the list's indexes.
    std::vector<TColumn*> order;
    for (int i = 0; i < list_->Count(); ++i)
        order.push_back(getColumn(list_->Items(i)));
    for (int i = 0; i < int(order.size()); ++i) {
        order[size_t(i)]->SetIndex(i);
        // Shown is an odd state in both image pairs (1 and 3), hidden an even one (0 and 2), so
        // the first row needs no case of its own.
        order[size_t(i)]->setVisible(list_->Items(i)->StateIndex() % 2 == 1);
    }
}

TColumn* TColumnDialog::getColumn(TListItem* item) {
    return item ? static_cast<TColumn*>(item->Data) : nullptr;
}

// LinkedColumn holds an ID, with -1 for no link, so the rows are searched by ID and not by
// position. Null also when the linked column is not in the list.
TListItem* TColumnDialog::getLinkedItem(TListItem* item) {
    TColumn* c = getColumn(item);
    if (!c || c->LinkedColumn == -1) return nullptr;
    for (int i = 0; i < list_->Count(); ++i)
        if (getColumn(list_->Items(i))->ID() == c->LinkedColumn) return list_->Items(i);
    return nullptr;
}

} // namespace QV
