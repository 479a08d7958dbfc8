#include "host/api/gui_colors.h"

#include "plugin_sdk/viewer_types.h"

namespace orvana::api {

namespace {

constexpr uint32_t rgb(uint32_t red, uint32_t green, uint32_t blue) {
    return red | (green << 8) | (blue << 16);
}

// By what each colour paints (viewer::GuiColor): the form and panels of
// three depths, the light and dark edges, the grids' empty part and lines,
// the headers' edges, text and gradient, and the glass of the focused and of
// the selected cells. Text on the form and the panels is the one of black
// and white that reads there; the grids keep light cells with dark text in
// every theme (the dark one included), so their headers, selection and lines
// are light too. The focused cell's glass carries dark text, and mixed half
// and half with a panel colour (a row's glass) the panel's text: in the dark
// theme it is a mid tone that both read on.
constexpr uint32_t light[viewer::gui_color_count] = {
    rgb(255, 255, 255), rgb(248, 248, 248), rgb(241, 241, 241), rgb(234, 234, 234),
    rgb(212, 212, 212), rgb(171, 171, 171), rgb(255, 255, 255), rgb(218, 218, 218),
    rgb(255, 255, 255), rgb(198, 198, 198), rgb(38, 38, 38),    rgb(250, 250, 250),
    rgb(232, 232, 232), rgb(222, 236, 252), rgb(176, 214, 245), rgb(204, 228, 247),
    rgb(240, 246, 252), rgb(205, 230, 247), rgb(228, 240, 250),
};
constexpr uint32_t blue[viewer::gui_color_count] = {
    rgb(223, 233, 245), rgb(214, 227, 242), rgb(199, 216, 237), rgb(186, 206, 232),
    rgb(241, 246, 252), rgb(123, 164, 224), rgb(239, 245, 252), rgb(208, 223, 243),
    rgb(255, 255, 255), rgb(158, 187, 221), rgb(21, 66, 139),   rgb(227, 239, 255),
    rgb(199, 216, 237), rgb(255, 246, 214), rgb(255, 213, 125), rgb(255, 231, 162),
    rgb(255, 251, 235), rgb(255, 236, 181), rgb(255, 245, 219),
};
constexpr uint32_t dark[viewer::gui_color_count] = {
    rgb(45, 45, 48),    rgb(37, 37, 38),    rgb(51, 51, 55),    rgb(62, 62, 66),
    rgb(85, 85, 85),    rgb(28, 28, 28),    rgb(37, 37, 38),    rgb(208, 208, 208),
    rgb(235, 235, 235), rgb(120, 120, 120), rgb(20, 20, 20),    rgb(200, 200, 204),
    rgb(172, 172, 178), rgb(125, 140, 160), rgb(105, 125, 150), rgb(115, 133, 155),
    rgb(236, 236, 240), rgb(200, 200, 210), rgb(222, 222, 228),
};

} // namespace

uint32_t gui_color(int32_t theme, int32_t index) {
    if (index < 0 || index >= viewer::gui_color_count) return 0;
    const uint32_t* table = theme == viewer::BlueTheme   ? blue
                            : theme == viewer::DarkTheme ? dark
                                                         : light;
    return table[index];
}

} // namespace orvana::api
