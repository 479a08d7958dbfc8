// Screenshots of the host's 3D view and the pictures of the view presets.
#include "plugin_sdk/vcl/screenshot.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "plugin_sdk/viewer.h"

namespace vcl {

// The size is checked before anything is allocated, so a refused request costs no buffer. The host
// then draws into a temporary buffer, and a bitmap is only made once that has succeeded.
std::unique_ptr<TBitmap> GetScreenShot(viewer::PluginId plugin, int width, int height) {
    // The product is taken in 64 bits because two sides of 65536 would give 2^32, more than an int
    // can hold.
    if (width <= 0 || height <= 0 || width > MaxGraphicSide || height > MaxGraphicSide ||
        int64_t(width) * height > MaxGraphicPixels)
        return nullptr;
    const size_t row_bytes = size_t(width) * 3;
    std::vector<uint8_t> buffer(row_bytes * size_t(height), 0);
    // Also taken when the host lacks the function, since the wrapper then answers false.
    if (!render_screenshot(plugin, width, height, buffer.data())) return nullptr;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetPixelFormat(pf24bit);
    bitmap->SetSize(width, height);
    // The buffer's rows run bottom-up in red, green, blue; the bitmap's run
    // top-down in blue, green, red.
    for (int row = 0; row < height; ++row) {
        const uint8_t* in = buffer.data() + size_t(row) * row_bytes;
        uint8_t* out = bitmap->ScanLine(height - 1 - row);
        for (int x = 0; x < width; ++x, in += 3, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    }
    return bitmap;
}

} // namespace vcl

namespace vcl_qv {

std::unique_ptr<TPngImage> GetScreenShotAsPng(viewer::PluginId plugin, int width, int height) {
    std::unique_ptr<TBitmap> bitmap = vcl::GetScreenShot(plugin, width, height);
    if (!bitmap) return nullptr;
    auto png = std::make_unique<TPngImage>();
    png->Assign(*bitmap);
    return png;
}

namespace {

void click(viewer::PluginId plugin, std::initializer_list<const char16_t*> buttons) {
    for (const char16_t* button : buttons)
        item_command(plugin, button, u"click");
}

// Views from fixed directions: each with the whole model in view, and the
// user's camera back afterwards.
void shoot_directions(viewer::PluginId plugin, const std::vector<viewer::Vector3d>& directions,
                      const auto& shoot) {
    // These clicks come before the camera is read, so the camera put back at the end is the one
    // they leave behind.
    click(plugin, {u"btn_clear_all_offsets", u"btn_storey_reset", u"btn_perspective"});
    viewer::Camera saved{};
    get_direction_camera(plugin, &saved);
    for (const viewer::Vector3d& direction : directions) {
        // The up vector must not be parallel to the viewing direction: looking straight down, (0,
        // 0, -1), takes y as up, while a horizontal or slanted unit direction keeps z.
        const viewer::Vector3d up =
            std::fabs(direction.z) >= 1 ? viewer::Vector3d{0, 1, 0} : viewer::Vector3d{0, 0, 1};
        const viewer::Camera camera{{0, 0, 0}, direction, up};
        set_direction_camera(plugin, &camera);
        // Zooming has to follow the camera change, because the camera was placed at the origin
        // with only its direction chosen.
        zoom_to(plugin, get_all_objects_id(plugin));
        invalidate(plugin);
        shoot();
    }
    set_direction_camera(plugin, &saved);
    invalidate(plugin);
}

} // namespace

std::vector<std::unique_ptr<TPngImage>> GetView(viewer::PluginId plugin, View view) {
    // Starts zeroed: if the host fills in nothing, width and height are 0 and every picture is
    // left out.
    viewer::ViewRect rect{};
    get_view_rect(plugin, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    std::vector<std::unique_ptr<TPngImage>> images;
    // The size is measured once, so all pictures of a series match. A failed picture leaves no
    // gap, so a position in the result does not prove which view it shows.
    auto shoot = [&] {
        if (auto png = GetScreenShotAsPng(plugin, width, height)) images.push_back(std::move(png));
    };
    switch (view) {
    case View::Current:
        shoot();
        break;
    case View::Default:
        click(plugin, {u"btn_clear_all_offsets", u"btn_storey_reset", u"btn_perspective",
                       u"btn_view_default", u"btn_reset"});
        shoot();
        break;
    case View::Oblique:
        click(plugin, {u"btn_clear_all_offsets", u"btn_storey_reset", u"btn_oblique",
                       u"btn_view_front", u"btn_reset"});
        shoot();
        // The oblique projection chosen above stays on for the back view; the clicks after it
        // return to perspective and the default view.
        click(plugin, {u"btn_view_back", u"btn_reset"});
        shoot();
        click(plugin, {u"btn_perspective", u"btn_view_default"});
        break;
    case View::Isometric: {
        // Gives directions of length 1, as 3 * c * c = 1 (c is about 0.577). The negative z of
        // both makes them look downwards.
        const double c = 1 / std::sqrt(3.0);
        shoot_directions(plugin, {{-c, -c, -c}, {c, c, -c}}, shoot);
        break;
    }
    case View::Facades:
        shoot_directions(plugin, {{-1, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}}, shoot);
        break;
    }
    return images;
}

} // namespace vcl_qv
