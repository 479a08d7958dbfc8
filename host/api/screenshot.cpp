#include "host/api/screenshot.h"

#include <algorithm>
#include <cmath>

namespace orvana::api {

namespace {

constexpr viewer::Color background{235, 238, 242, 255};
constexpr int64_t most_pixels = int64_t(1) << 26;

} // namespace

viewer::Color default_color(std::string_view entity) {
    // A stable pale colour per entity type (FNV-1a of the name).
    uint32_t hash = 2166136261u;
    for (char c : entity)
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
    auto channel = [&](int shift) { return static_cast<uint8_t>(120 + ((hash >> shift) & 0x7F)); };
    return viewer::Color{channel(0), channel(8), channel(16), 255};
}

bool draw_screenshot(const orvana::model::Model& model, const ObjectStates& states, int32_t width,
                     int32_t height, uint8_t* pixels) {
    if (!pixels || width <= 0 || height <= 0 || int64_t(width) * height > most_pixels) return false;
    std::vector<viewer::Color> tiles;
    for (viewer::ObjectId id : model.all_objects()) {
        const orvana::model::Object* object = model.find(id);
        const ObjectState state = states.get(id);
        if (!object || !object->has_representation || !state.visible) continue;
        tiles.push_back(state.coloured ? state.color : default_color(object->entity));
    }
    // Square tiles in a grid wide enough for all of them.
    const size_t columns =
        tiles.empty() ? 1
                      : std::max<size_t>(
                            1, size_t(std::ceil(std::sqrt(double(tiles.size()) * width / height))));
    const size_t rows = tiles.empty() ? 1 : (tiles.size() + columns - 1) / columns;
    const double tile_width = double(width) / double(columns);
    const double tile_height = double(height) / double(rows);
    for (int32_t y = 0; y < height; ++y) {
        // Row y of the buffer is row (height - 1 - y) of the picture.
        const size_t row = size_t((height - 1 - y) / tile_height);
        uint8_t* out = pixels + size_t(y) * size_t(width) * 3;
        for (int32_t x = 0; x < width; ++x, out += 3) {
            const size_t column = size_t(x / tile_width);
            const size_t tile = row * columns + column;
            viewer::Color color = tile < tiles.size() ? tiles[tile] : background;
            // A one-pixel gap between tiles.
            const bool edge =
                size_t((x + 1) / tile_width) != column || size_t((height - y) / tile_height) != row;
            if (edge && tile < tiles.size()) color = background;
            out[0] = color.red;
            out[1] = color.green;
            out[2] = color.blue;
        }
    }
    return true;
}

} // namespace orvana::api
