#pragma once
// The sizing of a push button, check box or radio button to its caption, as
// the plug-in's windows lay such controls out side by side.
class TWinControl;

namespace utils {

// Measures the control's caption in its font (as its device context draws
// text): the width becomes the caption's width + the control's current
// height + 30 pixels, then the height the caption's height + 2 pixels.
// Nothing for null.
void setButtonWidthAndHeight(TWinControl* button);

} // namespace utils
