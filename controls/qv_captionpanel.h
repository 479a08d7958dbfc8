#pragma once
// The painted panels of the control library.
//
// QV_Panel is the container of every window of the plug-in and of the
// library's dialogs: a panel that paints its bevels in its own two border
// colours, fills its client area with its colour or with a vertical gradient
// (when either gradient colour is not 0; both 0 is a plain fill, so a
// gradient from black to black is a fill in Color), draws its caption in a
// band one line high across the middle, and can be transparent (with no
// bevels it then paints nothing, and the parent shows through). The
// framework colours each panel by its Tag (plugin_sdk/windows/update_design.h).
//
// QV_CaptionPanel is a collapsible panel with a caption bar in the glass look
// of its colour set: a click on the bar collapses the panel to the bar or
// expands it again; OnCollapse and OnExpand may refuse. Collapsed, its
// children are hidden and its height is fixed at CaptionHeight + 1;
// expanded again, it takes back its height and shows all its children (also
// those hidden before the collapse). Its body is not filled unless
// QuickRepaint is off: the children cover it.
#include <functional>
#include <memory>

#include "controls/cmpt_common.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/graphics/image_list.h"
#include "platform/vcl/graphics/images.h"

class QV_Panel : public TPanel {
public:
    explicit QV_Panel(TComponent* owner);

    TColor ColorBorderLo() const { return colorBorderLo_; }
    TColor ColorBorderHi() const { return colorBorderHi_; }
    // Index 0 sets ColorBorderLo, 1 ColorBorderHi; other indexes nothing.
    void set_colors(int index, TColor color);
    TColor ColorGradientLo() const { return colorGradientLo_; }
    TColor ColorGradientHi() const { return colorGradientHi_; }
    // Index 0 sets ColorGradientLo, 1 ColorGradientHi; other indexes nothing.
    void set_grad(int index, TColor color);
    bool Transparent() const { return transparent_; }
    void set_transparent(bool value);

    void Paint() override;
    void WndProc(TMessage& message) override;

private:
    TColor colorBorderLo_ = clBtnShadow;
    TColor colorBorderHi_ = clBtnHighlight;
    bool transparent_ = false;
    TColor colorGradientLo_ = 0;
    TColor colorGradientHi_ = 0;
};

// OnExpand and OnCollapse (TExpandEvent, cmpt_common.h) are asked before the
// panel expands or collapses.

class QV_CaptionPanel : public TPanel {
public:
    explicit QV_CaptionPanel(TComponent* owner);
    ~QV_CaptionPanel() override;

    int CaptionHeight() const { return captionHeight_; }
    void set_caption_height(int value);
    // Stored only: the bar is painted from Colors.
    TColor CaptionColor() const { return captionColor_; }
    void set_caption_color(TColor value);
    const TFont& CaptionFont() const { return captionFont_; }
    void set_caption_font(const TFont& font);
    bool Expanded() const { return expanded_; }
    void set_expanded(bool value);
    // The pictures of the bar (not owned; forgotten when they end).
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    int CollapsedImage() const { return collapsedImage_; }
    int ExpandedImage() const { return expandedImage_; }
    // Index 0 sets CollapsedImage, 1 ExpandedImage.
    void set_images(int index, int image);
    // Off: Paint fills the body in Color too.
    bool QuickRepaint = true;
    // Stored and restored around a collapse (this layer's panels do not
    // size themselves to their children).
    bool AutoSize = false;
    TExpandEvent OnExpand, OnCollapse;
    // The colours of the bar and the frame (owned; a change does not
    // repaint by itself).
    QV_Colors* Colors() const { return colors_.get(); }
    void set_colors(QV_Colors* colors);

    // Below the bar and inside the frame.
    TRect AlignRect() const override;
    void Loaded() override;
    // A click on the bar toggles Expanded, then OnClick.
    void Click() override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Resize() override;
    void Paint() override;
    void WndProc(TMessage& message) override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    int captionHeight_ = 22;
    TColor captionColor_ = clActiveCaption;
    TFont captionFont_;
    bool expanded_ = true;
    TImageList* images_ = nullptr;
    int collapsedImage_ = -1;
    int expandedImage_ = -1;
    std::unique_ptr<QV_Colors> colors_;
    // Saved at the last collapse.
    int expandedHeight_ = 0;
    bool expandedAutoSize_ = false;
    std::unique_ptr<TBitmap> bar_;
    // Where the mouse was released, for the click that follows.
    bool hasClickPoint_ = false;
    TPoint clickPoint_;
};
