#include "controls/qv_combo.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>

#include "base/color_contrast.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/graphics/draw_text.h"
#include "platform/vcl/messages/qt_strings.h"

QV_combo::QV_combo(TComponent* owner, TComboBoxStyle style)
    : TComboBox(owner, style), colors_{clWindowText, clWindow, clWindowText, clWindow} {
    // Items are painted by DrawItem; Enter never adds the typed text to them.
    SetOwnerDraw(true);
    ComboBox()->setInsertPolicy(QComboBox::NoInsert);
    QAbstractItemModel* model = ComboBox()->model();
    const auto changed = [this] { ++listChanges_; };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, ComboBox(), changed);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, ComboBox(), changed);
    QObject::connect(model, &QAbstractItemModel::modelReset, ComboBox(), changed);
    QObject::connect(model, &QAbstractItemModel::dataChanged, ComboBox(), changed);
    set_combo_height(comboHeight_);
}

QV_combo::~QV_combo() {
    if (QV_cell_editor_host* grid = grid_capability.get_grid()) grid->RemoveEditor(this);
}

void QV_combo::set_color(int index, TColor color) {
    if (index < 0 || index > 3) return;
    colors_[index] = color;
    Update();
}

void QV_combo::set_combo_height(int height) {
    comboHeight_ = height;
    Perform(CB_SETITEMHEIGHT, WPARAM(-1), height);
}

void QV_combo::SetDropdownMinWidth(int width) {
    if (Width() < width) Perform(CB_SETDROPPEDWIDTH, WPARAM(width));
}

int QV_combo::SelStart() const {
    const LineEditor* edit = Editor();
    if (!edit) return 0;
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int QV_combo::SelLength() const {
    const LineEditor* edit = Editor();
    return edit && edit->hasSelectedText() ? int(edit->selectedText().size()) : 0;
}

void QV_combo::SelectAllText() {
    if (LineEditor* edit = Editor()) edit->selectAll();
}

void QV_combo::ApplyColor() {
    apply_edit_colors(Widget(), Color(), Font.Color);
}

void QV_combo::applyColors(TColor fore, TColor back) {
    Font.Color = fore;
    if (Color() != back)
        SetColor(back);
    else
        ApplyColor();
}

void QV_combo::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    if (OnDrawItem) return OnDrawItem(this, index, rect, state);
    TCanvas& canvas = *Canvas();
    canvas.FillRect(rect);
    if (index < 0 || index >= ItemCount()) return;
    // An item's text reads on its row: where the box's text colour (chosen
    // for the cell it edits) does not on the list's colour, black or white.
    const uint32_t back = uint32_t(ColorToRGB(canvas.Brush.Color));
    if (contrast_ratio(uint32_t(ColorToRGB(canvas.Font.Color)), back) < 4.5)
        canvas.Font.Color = TColor(readable_text_color(back));
    TRect r = rect;
    r.Left += 3;
    // Through the canvas's handle, so that the font and its colour are the
    // device context's when the text is drawn.
    DrawText(canvas.Handle(), Item(index), r,
             DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void QV_combo::DoEnter() {
    applyColors(colors_[2], colors_[3]);
    save_contents();
    if (AutoSelect) SelectAllText();
    TComboBox::DoEnter();
}

void QV_combo::DoExit() {
    applyColors(colors_[0], colors_[1]);
    TComboBox::DoExit();
    grid_capability.do_exit();
}

void QV_combo::KeyDown(WORD& key, TShiftState shift) {
    if ((key == VK_UP || key == VK_DOWN) && AutoDropDown && !DroppedDown()) SetDroppedDown(true);
    TComboBox::KeyDown(key, shift);
    if (key == VK_ESCAPE) {
        return_contents();
        if (AutoSelect) SelectAllText();
    }
    const int index = ItemIndex();
    const unsigned changes = listChanges_;
    bool taken = false;
    // Up and Down move the selection, also in a grid's cell.
    if (key != VK_UP && key != VK_DOWN) taken = grid_capability.key_down(key, shift);
    if (!grid_capability.is_bound() && key == VK_RETURN && !taken) select_next();
    // The item chosen before stays chosen, unless the list itself has changed
    // meanwhile: its index may then name another item or none.
    if (listChanges_ == changes && ItemIndex() != index) SetItemIndex(index);
}

void QV_combo::KeyPress(char16_t& key) {
    LineEditor* edit = Editor();
    if (!insertMode_ && key != 0 && edit) {
        std::u16string text = FromQString(edit->text());
        int caret = 0;
        if (overwrite_typing(text, SelStart(), SelLength(), key, caret)) {
            edit->setText(ToQString(text));
            edit->setCursorPosition(caret);
            key = 0;
        }
    }
    TComboBox::KeyPress(key);
    grid_capability.key_press(key);
}
