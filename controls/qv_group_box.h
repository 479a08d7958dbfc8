#pragma once
// QV_GroupBox: a group box that paints itself: its area in its colour, an
// etched double frame in its two border colours (the low one outside at the
// top and left) from half the caption's height down, and the caption at
// the top left, 8 pixels in, over the frame. Without ShowBorder it is a
// plain area in its colour, without frame or caption. With AutoSize it
// takes the size that holds its children. The check group derives from it.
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
    // On (off by default): the box takes the size that holds its visible
    // children (AdjustSize, also when a child moves or grows).
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool value);
    // The size an AutoSize box takes: as far right and down of its visible
    // children as the nearest of them stands from its left edge. False
    // (no visible child) leaves the size alone.
    virtual bool CanAutoSize(int& newWidth, int& newHeight);
    void AdjustSize();

    bool PaintsItself() const override { return true; }
    void Paint() override;
    void WndProc(TMessage& message) override;

protected:
    void AlignControls(TRect& free) override;

private:
    bool autoSize_ = false;
    bool adjusting_ = false;
    TColor colorBorderLo_ = clBtnShadow;
    TColor colorBorderHi_ = clBtnHighlight;
    bool showBorder_ = true;
};
