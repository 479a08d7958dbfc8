/*
 * Draws colour swatches and gradient bars on a canvas and lets the user pick a colour in a dialog,
 * converting between the viewer's colours, TColor and Qt's colours on the way. Colours that are
 * not opaque get a pattern first, then the colour with its own alpha, then an outline. The
 * dialog's custom colours travel as text lines such as "ColorA=FFFF0000", read before the dialog
 * opens and written back after it is accepted. The functions share no changing state, so they can
 * be called in whatever order suits the caller.
 */
#include "gui/gfx.h"

#include <QColorDialog>
#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/cmpt_common.h"
#include "platform/vcl/forms/dialogs.h"
#include "platform/vcl/graphics/gradients.h"

namespace gfx {

namespace {

// The hatch behind a swatch that is not opaque.
constexpr TColor HatchGrey = 0xBFBFBF;
constexpr TColor HatchWhite = 0xFFFFFF;
constexpr int HatchStep = 3;
constexpr int CheckerCell = 3;
constexpr TColor BarFrame = 0x808080;

QRgb viewerColorToArgb(const viewer::Color& c) {
    return qRgba(c.red, c.green, c.blue, c.alpha);
}

// One channel blended with gamma correction (as GDI+ does when asked):
// interpolated in linear light and brought back.
int gammaBlend(int a, int b, double t) {
    // Halfway between 0 and 255 this gives 186, where a plain average would give 128.
    constexpr double gamma = 2.2;
    const double la = std::pow(a / 255.0, gamma), lb = std::pow(b / 255.0, gamma);
    const double v = std::pow(la + (lb - la) * t, 1.0 / gamma);
    return std::clamp(int(std::lround(v * 255.0)), 0, 255);
}

// The colour at t (0 to 1) of points spread evenly from 0 to 1.
QRgb continuousColorAt(const std::vector<predicate::Point>& points, double t) {
    const size_t n = points.size();
    // There must be at least two points, since n - 1 and n - 2 are unsigned and would wrap round;
    // fillRectByGradient sees to that. With three points and t at 0.75, pos is 1.5, which is
    // halfway between the second and third.
    const double pos = std::clamp(t, 0.0, 1.0) * double(n - 1);
    // At t = 1 the position falls on the last point. The limit keeps i one before it with f at 1,
    // so points[i + 1] still exists.
    const size_t i = std::min(n - 2, size_t(pos));
    const double f = pos - double(i);
    const viewer::Color& a = points[i].color;
    const viewer::Color& b = points[i + 1].color;
    // Alpha is a share of cover and not a light level, so it is blended in a straight line without
    // gamma.
    const int alpha = std::clamp(int(std::lround(a.alpha + (b.alpha - a.alpha) * f)), 0, 255);
    return qRgba(gammaBlend(a.red, b.red, f), gammaBlend(a.green, b.green, f),
                 gammaBlend(a.blue, b.blue, f), alpha);
}

// The picker's box names: "ColorA" to "ColorP".
bool customColorBox(std::u16string_view name, int& box) {
    constexpr std::u16string_view prefix = u"Color";
    if (name.size() != prefix.size() + 1 || name.substr(0, prefix.size()) != prefix) return false;
    const char16_t letter = name.back();
    // The letters up to Z are accepted here; the caller compares the box with the number of boxes
    // it has.
    if (letter < u'A' || letter > u'Z') return false;
    box = letter - u'A';
    return true;
}

// Six digits are red, green and blue and give an opaque colour; eight have the alpha in front.
// "FF0000" becomes 0xFFFF0000 and "80FF0000" is the same red at about half cover. On a wrong
// length or digit the colour is left untouched.
bool parseHexColor(std::u16string_view text, QColor& color) {
    if (text.size() != 6 && text.size() != 8) return false;
    uint32_t value = 0;
    for (char16_t ch : text) {
        int digit;
        if (ch >= u'0' && ch <= u'9')
            digit = ch - u'0';
        else if (ch >= u'A' && ch <= u'F')
            digit = ch - u'A' + 10;
        else if (ch >= u'a' && ch <= u'f')
            digit = ch - u'a' + 10;
        else
            return false;
        value = value << 4 | uint32_t(digit);
    }
    if (text.size() == 6) value |= 0xFF000000u;
    color = QColor::fromRgba(value);
    return true;
}

} // namespace

TColor viewerColorToTColor(const viewer::Color& color) {
    // TColor keeps red in the lowest byte, the reverse of Qt's order: red 255, green 128 and blue
    // 0 give 33023. The alpha is dropped and has to be passed on separately.
    return TColor(color.red + color.green * 256 + color.blue * 65536);
}

void drawRectangle(TCanvas* canvas, const TRect& rect, TColor penColor, TColor brushColor,
                   int penWidth, uint8_t penAlpha, uint8_t brushAlpha) {
    DrawAlphaRectangle(*canvas->Handle(), rect, penColor, brushColor, penWidth, penAlpha,
                       brushAlpha);
}

void drawColorRectangle(TCanvas* canvas, const TRect& rect, const viewer::Color& color,
                        bool enabled) {
    const TColor fill = viewerColorToTColor(color);
    // A fully transparent colour is not seen, so its outline is a darker shade of the hatch grey
    // instead.
    const TColor outline = OffsetColor(color.alpha != 0 ? fill : HatchGrey, -60);
    const uint8_t penAlpha = enabled ? 255 : 127;
    // A disabled swatch is drawn at half strength: an alpha of 200 becomes 100, and outline and
    // hatch use 127.
    const uint8_t brushAlpha = enabled ? color.alpha : uint8_t(color.alpha >> 1);
    if (color.alpha != 255)
        DrawHatch(*canvas->Handle(), rect, HatchGrey, HatchWhite, HatchStep, penAlpha, penAlpha);
    drawRectangle(canvas, rect, outline, fill, 1, penAlpha, brushAlpha);
}

void drawColorRectangle(TCanvas* canvas, const TRect& rect, const predicate::Color& color,
                        bool enabled) {
    drawColorRectangle(canvas, rect, color.color, enabled);
}

void fillRectByGradient(TCanvas* canvas, const TRect& rect, const predicate::Gradient& gradient) {
    // Both kinds of gradient need two points, so one with fewer draws nothing, like an empty
    // rectangle.
    if (rect.Right == rect.Left || rect.Bottom == rect.Top || gradient.points.size() < 2) return;
    TDeviceContext& dc = *canvas->Handle();
    const auto& points = gradient.points;
    const size_t n = points.size();
    if (gradient.type != predicate::GradientType::Continuous) {
        // Bands of a float width from float positions; a pixel column belongs
        // to the band its centre lies in, so the bands meet without a gap.
        const float width = float(double(rect.Right - rect.Left) / double(n));
        float x = float(rect.Left);
        for (size_t i = 0; i < n; ++i) {
            // The last band runs to the right edge itself, so rounding in the added widths leaves
            // no column unpainted. Three bands over 0 to 10 cover 0 to 3, 3 to 7 and 7 to 10.
            const float w = i + 1 == n ? float(rect.Right) - x : width;
            const int from = int(std::floor(x + 0.5f));
            const int to = i + 1 == n ? rect.Right : int(std::floor(x + w + 0.5f));
            FillAlphaRect(dc, TRect{from, rect.Top, to, rect.Bottom},
                          viewerColorToArgb(points[i].color));
            x += w;
        }
        return;
    }
    // The blend runs across the rectangle grown by a pixel on each side, so
    // the end colours sit just outside the edges; each column takes the
    // colour at its centre.
    const double spanLeft = rect.Left - 1;
    const double spanWidth = rect.Right - rect.Left + 2;
    for (int x = rect.Left; x < rect.Right; ++x) {
        // For a rectangle from 0 to 10 the span starts at -1 and is 12 wide, so t runs from 0.125
        // in the first column to 0.875 in the last.
        const double t = (x + 0.5 - spanLeft) / spanWidth;
        FillAlphaRect(dc, TRect{x, rect.Top, x + 1, rect.Bottom}, continuousColorAt(points, t));
    }
}

void drawGradientRectangle(TCanvas* canvas, const TRect& rect,
                           const predicate::Gradient& gradient) {
    // A gradient without points has nothing to fill, so the checkerboard alone shows inside the
    // frame.
    bool checkerboard = gradient.points.empty();
    for (const predicate::Point& point : gradient.points)
        if (point.color.alpha != 255) {
            checkerboard = true;
            break;
        }
    if (checkerboard) DrawTransparencyCheckerboard(*canvas->Handle(), rect, CheckerCell);
    fillRectByGradient(canvas, rect, gradient);
    DrawRectangle(canvas->Handle(), rect, BarFrame);
}

std::vector<QColor> customColorsFromLines(const TStringList& lines, int boxes) {
    // Boxes that no valid line names stay white, and a negative count gives an empty list. Lines
    // that cannot be read are skipped, and of two lines for one box the later one counts.
    std::vector<QColor> colors(size_t(std::max(0, boxes)), QColor(Qt::white));
    for (int i = 0; i < lines.Count(); ++i) {
        const std::u16string line = lines.Get(i);
        const size_t eq = line.find(u'=');
        if (eq == std::u16string::npos) continue;
        int box = 0;
        QColor color;
        if (!customColorBox(std::u16string_view(line).substr(0, eq), box) || box >= boxes ||
            !parseHexColor(std::u16string_view(line).substr(eq + 1), color))
            continue;
        colors[size_t(box)] = color;
    }
    return colors;
}

// Writes what customColorsFromLines reads back, with eight digits from the highest down, alpha
// first. Box 2 in opaque red gives "ColorC=FFFF0000". The box has to lie between 0 and 25 to get a
// letter.
std::u16string customColorLine(int box, const QColor& color) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    std::u16string line = u"Color";
    line += char16_t(u'A' + box);
    line += u'=';
    const uint32_t value = color.rgba();
    for (int shift = 28; shift >= 0; shift -= 4)
        line += digits[value >> shift & 0xF];
    return line;
}

bool chooseColorWithDialog(viewer::Color& color, TStringList* customColors, QWidget* owner) {
    TColorDialog dialog; // freed on every way out, an error's too
    dialog.ShowAlpha = true;
    // A box is named by one letter, so no more than 26 can be stored.
    const int boxes = std::min(QColorDialog::customCount(), 26);
    if (customColors) dialog.CustomColors = customColorsFromLines(*customColors, boxes);
    // Without a colour to start from, the dialog opens on an opaque middle grey.
    dialog.Color = predicate::isNoColor(color)
                       ? QColor(128, 128, 128, 255)
                       : QColor(color.red, color.green, color.blue, color.alpha);
    // On cancel neither the colour nor the list of custom colours has been changed.
    if (!dialog.Execute(owner)) return false;
    const QColor chosen = dialog.Color;
    color = viewer::Color{uint8_t(chosen.red()), uint8_t(chosen.green()), uint8_t(chosen.blue()),
                          uint8_t(chosen.alpha())};
    if (customColors) {
        // The list is rebuilt from the dialog's boxes, so lines in it that were not valid colours
        // are gone afterwards.
        customColors->Clear();
        for (size_t i = 0; i < dialog.CustomColors.size(); ++i)
            customColors->Add(customColorLine(int(i), dialog.CustomColors[i]));
    }
    return true;
}

} // namespace gfx
