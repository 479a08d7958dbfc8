#pragma once
// The colour box (TColorBox): a drop-down list of colours, each item a
// colour sample and its name. Style chooses the colours: cbStandardColors
// the sixteen standard colours, cbCustomColors those OnGetColors gives (a
// name and a colour each, in order); cbPrettyNames names the standard
// colours without their "cl" prefix. Selected is the chosen colour.
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/controls/std_controls.h"

using TColorBoxStyle = uint32_t;
constexpr TColorBoxStyle cbStandardColors = 0x1;
constexpr TColorBoxStyle cbPrettyNames = 0x40;
constexpr TColorBoxStyle cbCustomColors = 0x80;

class TColorBox;
using TColorBoxItems = std::vector<std::pair<std::u16string, TColor>>;
using TGetColorsEvent = std::function<void(TColorBox* sender, TColorBoxItems& items)>;

class TColorBox : public TComboBox {
public:
    explicit TColorBox(TComponent* owner);

    TColorBoxStyle Style() const { return style_; }
    // Sets the style and fills the list again.
    void SetStyle(TColorBoxStyle style);
    TGetColorsEvent OnGetColors;
    // Fills the list by the style (OnGetColors asked again).
    void PopulateList();

    TColor Colors(int index) const { return TColor(ItemObject(index)); }
    std::u16string ColorNames(int index) const { return Item(index); }
    // The chosen colour (clBlack when none is); setting one chooses its
    // item, if there is one.
    TColor Selected() const;
    void SetSelected(TColor color);

    // A sample square of the item's height less 1 pixel each side, framed
    // in black, then the name 5 pixels after it.
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;

private:
    TColorBoxStyle style_ = cbStandardColors;
};
