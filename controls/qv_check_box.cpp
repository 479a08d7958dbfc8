// The transparent check box.
#include "controls/qv_check_box.h"

#include <QPalette>

#include "platform/vcl/graphics/colors.h"

QV_check_box::QV_check_box(TComponent* owner) : TCheckBox(owner) {
    Widget()->setAutoFillBackground(false);
    Widget()->setAttribute(Qt::WA_NoSystemBackground, true);
    applyTextColor();
}

void QV_check_box::applyTextColor() {
    // A TColor keeps red in its lowest byte, while QColor takes red first: 0x0080FF becomes 255,
    // 128, 0.
    const auto c = uint32_t(ColorToRGB(Font.Color));
    QPalette palette = Widget()->palette();
    palette.setColor(QPalette::WindowText,
                     QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)));
    Widget()->setPalette(palette);
}

void QV_check_box::WndProc(TMessage& message) {
    // The base handles the message first, so the new font is in place when its colour is read.
    TCheckBox::WndProc(message);
    if (message.Msg == CM_FONTCHANGED) applyTextColor();
}
