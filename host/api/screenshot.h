#pragma once
// The host's picture of its 3D view. The stand-in host has no renderer: it
// draws every visible object that has a shape as one tile of its colour (its
// own colour, or a default colour of its entity type) in a grid over a plain
// background, in model order from the top left. Enough to see which objects
// are shown and how they are coloured. The host's own window also frames the
// selected objects' tiles and finds the object under a click; the picture a
// plug-in asks for shows no selection.
#include <cstdint>
#include <vector>

#include "host/api/object_states.h"
#include "host/model/model.h"

namespace orvana::api {

// The frame of a selected object's tile in the host's window.
inline constexpr viewer::Color selection_color{0, 90, 255, 255};
inline constexpr int32_t selection_frame = 2; // pixels

// Fills pixels (width * height * 3 bytes: red, green, blue; the bottom row of
// the picture first). False, with nothing written, for a size that is not
// positive or too large, or a null buffer. With show_selection the tiles of
// the selected objects are framed in the selection colour.
bool draw_screenshot(const orvana::model::Model& model, const ObjectStates& states, int32_t width,
                     int32_t height, uint8_t* pixels, bool show_selection = false);

// The object whose tile holds the point (x, y) of the picture at this size,
// counted from its top left; 0 for the background, the gaps between tiles
// and points outside.
viewer::ObjectId object_at(const orvana::model::Model& model, const ObjectStates& states,
                           int32_t width, int32_t height, int32_t x, int32_t y);

// The colour an object shows without a colour of its own.
viewer::Color default_color(std::string_view entity);

} // namespace orvana::api
