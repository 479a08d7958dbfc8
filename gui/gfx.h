#pragma once
// The colour helpers the plug-in's windows share: a colour swatch that shows
// transparency, the bar of a value gradient, and the colour picker that keeps
// the user's custom colours in the settings, so that a colour kept in one
// picker is offered by every later one and saved with the settings.
//
// Three colour encodings meet here: the host's viewer::Color (red, green,
// blue, alpha bytes; all four zero is no colour), the Windows colour value
// of the canvas (red in the low byte, no alpha) and the ARGB value of alpha
// fills (alpha in the high byte).
//
// Nothing here keeps state. The drawing functions read a gradient's type,
// the number of its points and the points' colours in list order; the
// points' values play no part in drawing.
#include <QWidget>
#include <cstdint>
#include <string>

#include "platform/vcl/core/classes.h"
#include "platform/vcl/graphics/canvas.h"
#include "plugin_sdk/viewer_types.h"
#include "report/predicate/gradient.h"

namespace gfx {

// red + green * 256 + blue * 65536; the alpha is dropped.
TColor viewerColorToTColor(const viewer::Color& color);

// Fills the rectangle with the brush colour and frames it with a pen of
// penWidth pixels inside its edges, each blended by its own alpha.
void drawRectangle(TCanvas* canvas, const TRect& rect, TColor penColor, TColor brushColor,
                   int penWidth, uint8_t penAlpha, uint8_t brushAlpha);

// A colour swatch: the colour inside an outline 60 steps darker than it (of
// the grey 0xBFBFBF for a fully transparent colour), over a grey and white
// hatch unless the colour is opaque. A disabled swatch (the colour of
// something inactive) is faded: outline at alpha 127, fill at half its alpha.
void drawColorRectangle(TCanvas* canvas, const TRect& rect, const viewer::Color& color,
                        bool enabled);
void drawColorRectangle(TCanvas* canvas, const TRect& rect, const predicate::Color& color,
                        bool enabled);

// The gradient across the rectangle from left to right: Discreet and List
// gradients as equal bands of their points' colours (the last band ends on
// the right edge), Continuous ones blended through evenly spaced points
// (first on the left edge, last on the right). Nothing for an empty
// rectangle or fewer than two points.
void fillRectByGradient(TCanvas* canvas, const TRect& rect, const predicate::Gradient& gradient);

// A gradient bar: the gradient inside a one-pixel grey (0x808080) frame on
// the rectangle's outermost pixels, over a checkerboard when the gradient has
// no points or a point that is not opaque.
void drawGradientRectangle(TCanvas* canvas, const TRect& rect, const predicate::Gradient& gradient);

// The modal colour picker, started on the colour (opaque mid-grey for no
// colour), centred on the owner when there is one. On OK the colour takes
// the chosen one, the custom-colour list (when given) the picker's custom
// colours, and the result is true; on cancel neither changes.
//
// The list holds a line "Color<letter>=<AARRGGBB>" per custom colour, A for
// the picker's first box; a line "Color<letter>=<RRGGBB>" is read as opaque.
// Lines of any other form are skipped when the picker is filled (their box
// stays empty) and the list is rewritten from the picker's boxes on OK.
bool chooseColorWithDialog(viewer::Color& color, TStringList* customColors, QWidget* owner);

// The custom-colour lines and the colours of the picker's boxes (empty ones
// white); exposed for the tests.
std::vector<QColor> customColorsFromLines(const TStringList& lines, int boxes);
std::u16string customColorLine(int box, const QColor& color);

} // namespace gfx
