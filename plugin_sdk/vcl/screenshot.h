#pragma once
// Pictures of the host's 3D view: a screenshot as a bitmap or a PNG image,
// and the series of pictures of a view preset, taken by driving the host's
// view buttons and camera.
//
// The host renders its view into a buffer of width x height x 3 bytes, rows
// from the bottom of the picture to the top, each pixel red, green, blue. A
// zero-sized picture or a rendering the host refuses gives no picture, and a
// preset's series then simply lacks that picture.
#include <memory>
#include <vector>

#include "platform/vcl/graphics/images.h"
#include "plugin_sdk/viewer_types.h"

namespace vcl {

// The host's 3D view rendered at width x height as a 24-bit bitmap; null when
// either side is not positive, the picture is too large for a bitmap, or the
// host refuses to render.
std::unique_ptr<TBitmap> GetScreenShot(viewer::PluginId plugin, int width, int height);

} // namespace vcl

namespace vcl_qv {

// The view presets a report template can ask pictures of (the template
// stores the same values as its view type).
enum class View : int {
    Current = 0,   // one: the current view
    Default = 1,   // one: the host's default view
    Isometric = 2, // two: from two opposite upper corners
    Facades = 3,   // four: from the four horizontal directions
    Oblique = 4,   // two: oblique from the front and from the back
};

// The screenshot as a PNG image; null as for vcl::GetScreenShot.
std::unique_ptr<TPngImage> GetScreenShotAsPng(viewer::PluginId plugin, int width, int height);

// The pictures of a preset, each the size of the host's 3D view, in the
// preset's order; empty for an unknown preset. Pictures the host does not
// render are left out.
std::vector<std::unique_ptr<TPngImage>> GetView(viewer::PluginId plugin, View view);

} // namespace vcl_qv
