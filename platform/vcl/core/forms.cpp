/*
 * Keeps the pointer behind Screen(), which starts at a built-in screen and returns to it on null.
 */
#include "platform/vcl/core/forms.h"

namespace {

TScreen fixed_screen;
TScreen* current_screen = &fixed_screen;

} // namespace

const TEnumInfo TWindowStateInfo{"TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"}};

TScreen* Screen() {
    return current_screen;
}

void SetScreen(TScreen* screen) {
    current_screen = screen ? screen : &fixed_screen;
}
