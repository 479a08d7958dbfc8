/*
 * Sizes a control from its caption, measured on a canvas over a throwaway one-pixel image.
 */
#include "plugin/button_size.h"

#include <QImage>

#include "platform/vcl/controls/control.h"
#include "platform/vcl/graphics/canvas.h"

namespace utils {

void setButtonWidthAndHeight(TWinControl* button) {
    if (!button) return;
    QImage image(1, 1, QImage::Format_RGB32);
    TCanvas canvas(&image);
    canvas.Font.Assign(button->Font);
    const TSize caption = canvas.TextExtent(button->Caption());
    // The width goes first because it uses the old height: a 60 by 15 caption on a 25-high button
    // gives 115 by 17.
    button->SetWidth(caption.cx + button->Height() + 30);
    button->SetHeight(caption.cy + 2);
}

} // namespace utils
