/*
 * Fills a combo box with named colours and paints each item as a colour sample followed by its
 * name. Each colour travels in its item's object value, which painting and selection read back
 * through Colors. Changing the style rebuilds the whole list.
 */
#include "platform/vcl/controls/color_box.h"

#include "platform/vcl/graphics/draw_text.h"

namespace {

struct StandardColor {
    const char16_t* name;
    TColor color;
};

const StandardColor standard_colors[] = {
    {u"clBlack", clBlack}, {u"clMaroon", clMaroon},   {u"clGreen", clGreen},
    {u"clOlive", clOlive}, {u"clNavy", clNavy},       {u"clPurple", clPurple},
    {u"clTeal", clTeal},   {u"clGray", clGray},       {u"clSilver", clSilver},
    {u"clRed", clRed},     {u"clLime", clLime},       {u"clYellow", clYellow},
    {u"clBlue", clBlue},   {u"clFuchsia", clFuchsia}, {u"clAqua", clAqua},
    {u"clWhite", clWhite}};

} // namespace

TColorBox::TColorBox(TComponent* owner) : TComboBox(owner, csOwnerDrawFixed) {
    PopulateList();
}

void TColorBox::SetStyle(TColorBoxStyle style) {
    style_ = style;
    PopulateList();
}

void TColorBox::PopulateList() {
    // Kept as a colour, not an index, because the refill can move items. With nothing chosen this
    // is clBlack, so black becomes chosen if listed.
    const TColor selected = Selected();
    ClearItems();
    if (style_ & cbStandardColors)
        for (const StandardColor& c : standard_colors) {
            std::u16string name = c.name;
            // Drops the two-letter prefix: "clNavy" becomes "Navy". Names from OnGetColors are
            // added unchanged.
            if (style_ & cbPrettyNames) name.erase(0, 2);
            AddItem(name, intptr_t(c.color));
        }
    if ((style_ & cbCustomColors) && OnGetColors) {
        TColorBoxItems items;
        OnGetColors(this, items);
        for (const auto& [name, color] : items)
            AddItem(name, intptr_t(color));
    }
    SetSelected(selected);
}

TColor TColorBox::Selected() const {
    return ItemIndex() >= 0 ? Colors(ItemIndex()) : clBlack;
}

// The first match wins among duplicates; without a match the item index is not touched.
void TColorBox::SetSelected(TColor color) {
    for (int i = 0; i < ItemCount(); ++i)
        if (Colors(i) == color) return SetItemIndex(i);
}

void TColorBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    if (OnDrawItem) return TComboBox::DrawItem(index, rect, state);
    TCanvas& canvas = *Canvas();
    canvas.FillRect(rect);
    // For a 16-pixel-high item at Left 0, the sample shrinks from 0..16 to 1..15, and the name
    // starts at 20.
    TRect sample{rect.Left, rect.Top, rect.Left + rect.Height(), rect.Bottom};
    InflateRect(sample, -1, -1);
    const TColor background = canvas.Brush.Color;
    canvas.Brush.Color = Colors(index);
    canvas.FillRect(sample);
    canvas.Brush.Color = clBlack;
    canvas.FrameRect(sample);
    canvas.Brush.Color = background;
    canvas.Brush.Style = bsClear;
    TRect text{sample.Right + 5, rect.Top, rect.Right, rect.Bottom};
    // DT_NOPREFIX draws an ampersand in a custom name literally.
    DrawText(canvas.Handle(), Item(index), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    canvas.Brush.Style = bsSolid;
}
