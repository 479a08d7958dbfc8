#pragma once
// QV_GroupBox: a group box that paints itself: its area in its colour, an
// etched double frame in its two border colours (the low one outside at the
// top and left) from half the caption's height down, and the caption at
// the top left, 8 pixels in, over the frame. Without ShowBorder it is a
// plain area in its colour, without frame or caption. The check group
// derives from it.
#include "platform/vcl/controls/std_controls.h"

class QV_GroupBox : public TGroupBox {
public:
    explicit QV_GroupBox(TComponent* owner);

    TColor ColorBorderLo() const { return colorBorderLo_; }
    TColor ColorBorderHi() const { return colorBorderHi_; }
    // Index 0 sets ColorBorderLo, 1 ColorBorderHi, then a repaint; other
    // indexes do nothing.
    void setColors(int index, TColor color);
    bool ShowBorder() const { return showBorder_; }
    void setShowBorder(bool value);

    bool PaintsItself() const override { return true; }
    void Paint() override;
    void WndProc(TMessage& message) override;

private:
    TColor colorBorderLo_ = clBtnShadow;
    TColor colorBorderHi_ = clBtnHighlight;
    bool showBorder_ = true;
};
