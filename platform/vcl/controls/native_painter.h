#pragma once
// The native look of themed parts: a TNativePainter (graphics/frames.h) that
// draws the combo box's drop-down button and the push button through the
// application's QStyle, in its normal, hot, pressed and disabled states.
// The widget layer installs it when its first control is made (and the
// application exists), so themed parts follow the application's style from
// then on; UseStyleNativePainter(false) goes back to the classic look.
#include "platform/vcl/graphics/frames.h"

class TStyleNativePainter : public TNativePainter {
public:
    bool DrawPart(TDeviceContext& dc, const TRect& rect, TThemePart part, int state) override;
};

void UseStyleNativePainter(bool use = true);
