#pragma once
// The host's picture of its 3D view. The stand-in host has no renderer: it
// draws every visible object that has a shape as one tile of its colour (its
// own colour, or a default colour of its entity type) in a grid over a plain
// background, in model order from the top left. Enough to see which objects
// are shown and how they are coloured.
#include <cstdint>

#include "host/api/object_states.h"
#include "host/model/model.h"

namespace orvana::api {

// Fills pixels (width * height * 3 bytes: red, green, blue; the bottom row of
// the picture first). False, with nothing written, for a size that is not
// positive or too large, or a null buffer.
bool draw_screenshot(const orvana::model::Model& model, const ObjectStates& states, int32_t width,
                     int32_t height, uint8_t* pixels);

// The colour an object shows without a colour of its own.
viewer::Color default_color(std::string_view entity);

} // namespace orvana::api
