#include "host/api/gui_colors.h"

#include "plugin_sdk/viewer_types.h"

namespace orvana::api {

namespace {

constexpr uint32_t rgb(uint32_t red, uint32_t green, uint32_t blue) {
    return red | (green << 8) | (blue << 16);
}

// Backgrounds first (form, panels of three depths), then borders, text,
// selection, hot and pressed states, splitters, grid lines and headers.
constexpr uint32_t light[viewer::gui_color_count] = {
    rgb(255, 255, 255), rgb(248, 248, 248), rgb(241, 241, 241), rgb(234, 234, 234),
    rgb(212, 212, 212), rgb(0, 0, 0),       rgb(68, 68, 68),    rgb(205, 230, 247),
    rgb(146, 192, 224), rgb(232, 239, 247), rgb(198, 198, 198), rgb(225, 225, 225),
    rgb(240, 240, 240), rgb(0, 114, 198),   rgb(255, 255, 255), rgb(171, 171, 171),
    rgb(250, 250, 250), rgb(120, 120, 120), rgb(43, 87, 154),
};
constexpr uint32_t blue[viewer::gui_color_count] = {
    rgb(223, 233, 245), rgb(214, 227, 242), rgb(199, 216, 237), rgb(186, 206, 232),
    rgb(141, 178, 227), rgb(0, 0, 0),       rgb(21, 66, 139),   rgb(255, 231, 162),
    rgb(255, 189, 105), rgb(255, 243, 207), rgb(158, 187, 221), rgb(207, 221, 238),
    rgb(227, 239, 255), rgb(0, 84, 166),    rgb(255, 255, 255), rgb(123, 164, 224),
    rgb(239, 245, 252), rgb(101, 124, 156), rgb(43, 87, 154),
};
constexpr uint32_t dark[viewer::gui_color_count] = {
    rgb(45, 45, 48),  rgb(37, 37, 38),    rgb(51, 51, 55),    rgb(62, 62, 66),
    rgb(67, 67, 70),  rgb(241, 241, 241), rgb(200, 200, 200), rgb(51, 153, 255),
    rgb(0, 122, 204), rgb(62, 62, 64),    rgb(85, 85, 85),    rgb(63, 63, 70),
    rgb(30, 30, 30),  rgb(0, 122, 204),   rgb(255, 255, 255), rgb(104, 104, 104),
    rgb(37, 37, 38),  rgb(153, 153, 153), rgb(28, 151, 234),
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
