// The column dialog of a column grid, built in code, and the grid's side of
// it: opening it, filling its list and restoring the set-up layout.
#include "grids/dlg_cols.h"

#include <QPainter>
#include <cstdint>
#include <memory>

#include "base/localization.h"
#include "grids/qv_column_grid.h"

namespace {

// Hands back a pointer the caller needn't delete: as usual in VCL, the owner frees the panel with
// itself, while the parent only decides where it is shown.
QV_Panel* dlg_cols_panel(TComponent* owner, TWinControl* parent, TAlign align, TBevelCut bevel) {
    auto* p = new QV_Panel(owner);
    p->SetParent(parent);
    p->SetAlign(align);
    p->SetBevelOuter(bevel);
    return p;
}

// The image number is an index into a list the button does not have yet; the dialog's constructor
// assigns images_cols to the three buttons afterwards.
QV_custom_button* dlg_cols_button(TComponent* owner, TWinControl* parent, int image,
                                  QV_BUTTON_POS position, TextId hint) {
    auto* b = new QV_custom_button(owner);
    b->SetParent(parent);
    b->SetAlign(alTop);
    b->SetHeight(28);
    b->SetWidth(28);
    b->SetFlat(true);
    b->setImageIndex(image);
    b->Position = position;
    b->Vertical = true;
    b->SetHint(GetLocalizationText(hint));
    return b;
}

// The four check images, 13 x 13: unchecked, checked, and both locked (grey).
void dlg_cols_check_images(TImageList* list) {
    QImage strip(4 * 13, 13, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    for (int i = 0; i < 4; ++i) {
        // The image index doubles as an item's StateIndex: the low bit means shown, and adding 2
        // means locked. list_mouse_up and load_cols_to_list calculate with these numbers, so the
        // order in the strip must not change.
        const bool locked = i >= 2;
        const QColor ink = locked ? QColor(160, 160, 160) : QColor(0, 0, 0);
        const int x = i * 13;
        p.fillRect(x, 0, 13, 13, locked ? QColor(240, 240, 240) : QColor(Qt::white));
        p.setPen(ink);
        // A one-pixel outline reaches one pixel past the given size, so 12 x 12 fills the 13 x 13
        // cell exactly and stays out of the next one.
        p.drawRect(x, 0, 12, 12);
        if (i % 2 == 1) {
            p.setPen(QPen(ink, 2));
            p.drawPolyline(QPolygon({QPoint(x + 3, 6), QPoint(x + 5, 9), QPoint(x + 10, 3)}));
        }
    }
    // The painter has to let go of the strip before the list takes the image.
    p.end();
    list->AddImage(strip);
}

// The three button glyphs, 16 x 16: restore, up, down.
void dlg_cols_button_images(TImageList* list) {
    QImage strip(3 * 16, 16, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter p(&strip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 90, 160));
    p.drawEllipse(QRect(3, 3, 10, 10));
    p.setBrush(QColor(Qt::white));
    p.drawEllipse(QRect(6, 6, 4, 4));
    p.setBrush(QColor(40, 90, 160));
    // The offsets 16 and 32 put the triangles into the second and third cell, which makes them
    // images 1 (up) and 2 (down); the ring before them is image 0. The constructor passes these
    // numbers to dlg_cols_button.
    p.drawPolygon(QPolygon({QPoint(16 + 8, 3), QPoint(16 + 14, 11), QPoint(16 + 2, 11)}));
    p.drawPolygon(QPolygon({QPoint(32 + 8, 13), QPoint(32 + 14, 5), QPoint(32 + 2, 5)}));
    p.end();
    list->AddImage(strip);
}

// A caption on one line: every line break a blank.
std::u16string dlg_cols_one_line(const std::u16string& caption) {
    std::u16string text;
    for (size_t i = 0; i < caption.size(); ++i) {
        // Skips the first half of a CR LF pair so that the pair gives one blank: "A\r\nB" becomes
        // "A B". A CR or LF standing alone also gives one.
        if (caption[i] == u'\r' && i + 1 < caption.size() && caption[i + 1] == u'\n') ++i;
        text += caption[i] == u'\r' || caption[i] == u'\n' ? u' ' : caption[i];
    }
    return text;
}

} // namespace

// --- The dialog ---------------------------------------------------------------------------------

Tdlg_cols::Tdlg_cols(QV_column_grid* grid) : TSizeForm(true), grid_(grid) {
    Name = u"dlg_cols";
    BorderIcons = biSystemMenu;
    Position = poMainFormCenter;
    SetColor(clBtnFace);
    SetClientWidth(352);
    SetClientHeight(332);
    Constraints.MinWidth = 240;
    Constraints.MinHeight = 212;
    SetCaption(GetLocalizationText(TextId::grid_choose_columns));

    images_cols = new TImageList(this, 16, 16);
    dlg_cols_button_images(images_cols);
    images_checks = new TImageList(this, 13, 13);
    dlg_cols_check_images(images_checks);

    pnl_down = dlg_cols_panel(this, this, alBottom, bvNone);
    pnl_down->SetHeight(33);
    pnl_down->SetBorderWidth(4);
    pnl_down->Tag = 2;
    pnl_down_buttons = dlg_cols_panel(this, pnl_down, alRight, bvNone);
    pnl_down_buttons->SetWidth(124);
    pnl_down_buttons->SetHeight(25);
    pnl_down_buttons->Tag = 2;
    btn_ok = new TButton(this);
    btn_ok->SetParent(pnl_down_buttons);
    btn_ok->SetBounds(32, 0, 90, 25);
    btn_ok->SetCaption(GetLocalizationText(TextId::common_close));
    btn_ok->SetDefault(true);
    // A modal result on the button ends ShowModal without a click handler.
    btn_ok->ModalResult = mrOk;

    pnl_hline = dlg_cols_panel(this, this, alBottom, bvLowered);
    pnl_hline->SetHeight(2);

    pnl_top = dlg_cols_panel(this, this, alRight, bvNone);
    pnl_top->SetWidth(32);
    pnl_top->Tag = 1;
    bar_left = dlg_cols_panel(this, pnl_top, alTop, bvNone);
    bar_left->SetHeight(96);
    bar_left->SetBorderWidth(2);
    bar_left->Tag = -1;
    // Aligned to the top in the order made: up, down, restore from the top.
    btn_move_up = dlg_cols_button(this, bar_left, 1, BP_LEFT, TextId::grid_move_up);
    btn_move_down = dlg_cols_button(this, bar_left, 2, BP_CENTER, TextId::grid_move_down);
    btn_default = dlg_cols_button(this, bar_left, 0, BP_RIGHT, TextId::grid_get_defaults);
    for (QV_custom_button* b : {btn_move_up, btn_move_down, btn_default})
        b->setImageList(images_cols);
    btn_move_up->OnClick = [this](TObject* s) { btn_move_up_click(s); };
    btn_move_down->OnClick = [this](TObject* s) { btn_move_down_click(s); };
    btn_default->OnClick = [this](TObject* s) { btn_default_click(s); };

    QV_Panel1 = dlg_cols_panel(this, this, alRight, bvLowered);
    QV_Panel1->SetWidth(2);

    // Takes the room that the bottom and right panels leave, so the list inside it grows and
    // shrinks with the window.
    pnl_main = dlg_cols_panel(this, this, alClient, bvNone);
    pnl_main->SetBorderWidth(4);
    pnl_check = dlg_cols_panel(this, pnl_main, alBottom, bvNone);
    pnl_check->SetHeight(26);
    // Has no handler of its own: executeColumnDialog reads the box once the dialog has closed. The
    // caption set here lasts only until load_cols_to_list writes one that fits the grid.
    btn_dolicz = new TCheckBox(this);
    btn_dolicz->SetParent(pnl_check);
    btn_dolicz->SetBounds(4, 3, 310, 20);
    btn_dolicz->SetAnchors(akLeft | akTop | akRight);
    btn_dolicz->SetCaption(u"Doliczaj kolumnę");

    list = new TListView(this);
    list->SetParent(pnl_main);
    list->SetAlign(alClient);
    list->SetStateImages(images_checks);
    // The first column has no caption and holds the check image; the names are set as sub-items
    // and therefore appear in the second.
    list->SetColumns({TListColumn{u"", 25, 25, 25, false},
                      TListColumn{GetLocalizationText(TextId::common_name), 50, 0, 0, true}});
    list->OnCustomDrawItem = [this](TListView* s, TListItem* item, TCustomDrawState state,
                                    bool& defaultDraw) {
        list_custom_draw_item(s, item, state, defaultDraw);
    };
    list->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        list_mouse_down(s, b, sh, x, y);
    };
    list->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        list_mouse_up(s, b, sh, x, y);
    };
}

int Tdlg_cols::itemPosition(const TListItem* item) {
    // Data carries the position itself cast to a pointer, not an address, so it must not be
    // dereferenced. Position 0 is stored as a null Data and still reads as 0; only a missing item
    // gives -1.
    return item ? int(reinterpret_cast<intptr_t>(item->Data)) : -1;
}

// Sizes the window from the list's contents, so the list has to be filled before the dialog is
// shown.
void Tdlg_cols::DoShow() {
    TSizeForm::DoShow();
    // Room for the header, every item and one spare row.
    const int rowHeight = list->Count() > 0 ? list->Items(0)->DisplayRect().Height() : 16;
    // With 9 items of 18 pixels and a header of 20 this is 20 + 10 * 18 + 33 + 2 * 4 + 26 = 267.
    SetClientHeight(list->HeaderHeight() + (list->Count() + 1) * rowHeight + pnl_down->Height() +
                    2 * pnl_main->BorderWidth() + pnl_check->Height());
    if (list->Count() > 1) list->SetSelected(list->Items(1));
    // executeColumnDialog may give the dialog a gradient colour; the list is cut off from it and
    // stays white.
    list->SetParentColor(false);
    list->SetColor(clWhite);
}

void Tdlg_cols::list_custom_draw_item(TListView* sender, TListItem* item, TCustomDrawState,
                                      bool& defaultDraw) {
    defaultDraw = true;
    // State images 2 and 3 are the locked ones. Only the font colour changes here, and the list
    // goes on to draw the item itself.
    if (item && item->StateIndex() > 1) sender->Canvas()->Font.Color = clGrayText;
}

// Remembers an item only for a left press on its check image. Any other press clears the memory,
// so the release that follows finds nothing to toggle.
void Tdlg_cols::list_mouse_down(TObject*, TMouseButton button, TShiftState, int x, int y) {
    pressed_ = button == mbLeft && (list->GetHitTestInfoAt(x, y) & htOnStateIcon)
                   ? list->GetItemAt(x, y)
                   : nullptr;
}

// Toggles a column when the button is released over the same check image it was pressed on;
// dragging off the image cancels the click.
void Tdlg_cols::list_mouse_up(TObject*, TMouseButton button, TShiftState, int x, int y) {
    TListItem* item = pressed_;
    // Cleared before any test, so that one press can toggle at most once, whichever way the method
    // leaves.
    pressed_ = nullptr;
    if (!item || button != mbLeft || !(list->GetHitTestInfoAt(x, y) & htOnStateIcon) ||
        list->GetItemAt(x, y) != item)
        return;
    // Locked items (2 and 3) do not react.
    if (item->StateIndex() != 0 && item->StateIndex() != 1) return;
    const int image = 1 - item->StateIndex();
    item->SetStateIndex(image);
    // The item knows a position, but the hidden flag belongs to the column's id, which stays the
    // same when columns are moved.
    const int id = grid_->get_col_id(itemPosition(item));
    if (grid_->getColHidden(id) != (image == 0)) grid_->setColHidden(id, image == 0);
}

// The two rows stay where they are and keep their Data; what they show changes places, matching
// the exchange in the grid. If item 2 stands for position 2 and item 3 for position 4 (position 3
// not being listed), the grid exchanges positions 2 and 4 and the items swap only image and
// caption.
void Tdlg_cols::exchangeItems(int i, int j) {
    TListItem* a = list->Items(i);
    TListItem* b = list->Items(j);
    grid_->ExchangeColumns(itemPosition(a), itemPosition(b), true);
    const int state = a->StateIndex();
    a->SetStateIndex(b->StateIndex());
    b->SetStateIndex(state);
    const std::vector<std::u16string> texts = a->SubItems();
    a->SetSubItems(b->SubItems());
    b->SetSubItems(texts);
    // The selection follows the moved column, so repeated clicks carry it further in the same
    // direction.
    list->SetSelected(b);
}

void Tdlg_cols::btn_move_up_click(TObject*) {
    const int i = list->IndexOf(list->Selected());
    // The limit is 2 because item 1 would otherwise change places with item 0.
    if (i >= 2) exchangeItems(i, i - 1);
}

void Tdlg_cols::btn_move_down_click(TObject*) {
    // The first item (the grid's fixed selection column) keeps its place:
    // nothing moves up past it and it moves down past nothing.
    const int i = list->IndexOf(list->Selected());
    if (i >= 1 && i < list->Count() - 1) exchangeItems(i, i + 1);
}

// The grid is restored first, since the list is then rebuilt from the grid's order and hidden
// flags.
void Tdlg_cols::btn_default_click(TObject*) {
    grid_->set_to_default();
    grid_->load_cols_to_list(this);
}

// --- The grid's side ----------------------------------------------------------------------------

void QV_column_grid::executeColumnDialog() {
    auto dialog = std::make_unique<Tdlg_cols>(this);
    // Must come before ShowModal: DoShow takes the window's height and the first selection from
    // the filled list.
    load_cols_to_list(dialog.get());
    if (QV_Colors* colors = Colors()) {
        dialog->SetColor(colors->GradientLo());
        for (int i = 0; i < dialog->ControlCount(); ++i) {
            TControl* control = dialog->Controls(i);
            // Compares the exact type, so classes derived from QV_Panel keep their colours. Only
            // the dialog's direct children are visited, not panels inside panels.
            if (!control || typeid(*control) != typeid(QV_Panel)) continue;
            auto* panel = static_cast<QV_Panel*>(control);
            panel->set_colors(1, colors->BorderHi());
            panel->set_colors(0, colors->BorderLo());
        }
    }
    // The result is not used: moves and check images have already gone to the grid, so there is
    // nothing to cancel.
    dialog->ShowModal();
    WriteColumnsToConfig();
    // The box is enabled only when the grid was set up with an align column; otherwise the align
    // setting is left alone.
    if (dialog->btn_dolicz->Enabled()) {
        if (dialog->btn_dolicz->Checked()) {
            setAlignColId(initGrid_.AlignColId);
            if (const QV_column* column = columns_.Column(initGrid_.AlignColId))
                SetAlignColMinWidth(column->Width);
        } else {
            setAlignColId(-1);
        }
    }
    // The dialog is destroyed before the event, so a handler runs with no column dialog left;
    // nothing may read btn_dolicz after this.
    dialog.reset();
    if (OnColumnDialogClose) OnColumnDialogClose(this);
}

void QV_column_grid::load_cols_to_list(Tdlg_cols* dialog) {
    if (!dialog) return;
    TListView* list = dialog->list;
    list->BeginUpdate();
    list->Clear();
    for (int pos = 0; pos < ColCount(); ++pos) {
        const int id = get_col_id(pos);
        const QV_column* column = columns_.Column(id);
        // Columns that are not Visible get no item, so an item's index can be smaller than its
        // position, which is why the position goes into Data. Columns the user has hidden are
        // still listed, unchecked.
        if (!column || !column->Visible()) continue;
        std::u16string text = dlg_cols_one_line(column->Caption);
        if (pos == 0 && text.empty()) text = GetLocalizationText(TextId::grid_selection);
        TListItem* item = list->Add();
        item->SetSubItems({text});
        item->Data = reinterpret_cast<void*>(intptr_t(pos));
        int image = getColHidden(id) ? 0 : 1;
        // A hidden disabled column gets 0 + 2 = 2, a shown align column 1 + 2 = 3.
        if (id == initGrid_.AlignColId || id == 0 || column->Disabled || column->Align) image += 2;
        item->SetStateIndex(image);
    }
    list->EndUpdate();
    const int alignId = initGrid_.AlignColId;
    dialog->btn_dolicz->SetEnabled(alignId != -1);
    dialog->btn_dolicz->SetChecked(getAlignColId() != -1);
    if (alignId < 0) {
        dialog->btn_dolicz->SetCaption(GetLocalizationText(TextId::grid_calc_columns));
    } else {
        const QV_column* column = columns_.Column(alignId);
        dialog->btn_dolicz->SetCaption(
            std::u16string(GetLocalizationText(TextId::grid_calc_column)) + u" " +
            (column ? column->Caption : std::u16string()));
    }
}

void QV_column_grid::set_to_default() {
    // Editors and the sort column are noted before the order changes, because the positions they
    // are tied to are about to mean other columns.
    const std::vector<TWinControl*> editors = saveColEditors();
    const int sortId = getSortColId();
    const bool valid = ValidData();
    // Data counts as invalid and painting is held back while order and widths are half rebuilt;
    // both are put back below, and the old validity is restored rather than simply set to true.
    validData = false;
    DenyRepaint();
    SetAlignColNumber(-1);
    // The two maps are each other's inverse (position to id, id to position) and have to be reset
    // together. Afterwards position and id are equal, and the loop below relies on that when it
    // goes through the columns by one number.
    for (int id = 0; id < ColCount(); ++id) {
        col_ids[size_t(id)] = id;
        col_nrs[size_t(id)] = id;
    }
    restoreColEditors(editors);
    for (int id = 0; id < ColCount(); ++id) {
        const QV_column* column = columns_.Column(id);
        if (!column) continue;
        set_width(id, column->Width);
        setColHidden(id, column->Hidden);
    }
    // The sort column was kept by id, so it is the same column as before at its new position.
    setSortColNumber(get_col_nr(sortId));
    const int alignId = initGrid_.AlignColId;
    if (alignId >= 0) SetColWidths(get_col_nr(alignId), AlignColMinWidth());
    validData = valid;
    AllowRepaint();
    setAlignColId(alignId);
    if (const QV_column* column = columns_.Column(alignId)) SetAlignColMinWidth(column->Width);
    setFixedCols(fixedColsStored_);
    if (valid) updateColsRowsSizes(-1);
}
