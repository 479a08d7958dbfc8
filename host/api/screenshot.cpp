#include "host/api/screenshot.h"

#include <algorithm>
#include <cmath>
#include <string>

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

namespace {

// The tiles of the picture at a size: the objects drawn, in model order, in
// a grid of square-ish tiles wide enough for all of them.
struct Tiles {
    std::vector<viewer::ObjectId> ids;
    std::vector<viewer::Color> colors;
    size_t columns = 1, rows = 1;
    double width = 1, height = 1; // of one tile

    Tiles(const orvana::model::Model& model, const ObjectStates& states, int32_t w, int32_t h) {
        for (viewer::ObjectId id : model.all_objects()) {
            const orvana::model::Object* object = model.find(id);
            const ObjectState state = states.get(id);
            if (!object || !object->has_representation || !state.visible) continue;
            ids.push_back(id);
            colors.push_back(state.coloured ? state.color : default_color(object->entity));
        }
        if (!ids.empty()) {
            columns = std::max<size_t>(1, size_t(std::ceil(std::sqrt(double(ids.size()) * w / h))));
            rows = (ids.size() + columns - 1) / columns;
        }
        width = double(w) / double(columns);
        height = double(h) / double(rows);
    }
    // The tile at the point (x, y from the top left): its index, or npos on
    // the background and the one-pixel gaps between tiles; with frame, also
    // whether the point lies within that many pixels of the tile's edge.
    size_t at(int32_t x, int32_t y, int32_t frame, bool& in_frame) const {
        const size_t column = size_t(x / width);
        const size_t row = size_t(y / height);
        const size_t tile = row * columns + column;
        const bool gap = size_t((x + 1) / width) != column || size_t((y + 1) / height) != row;
        if (gap || tile >= ids.size()) return std::string::npos;
        in_frame = std::floor((x - frame) / width) < double(column) ||
                   size_t((x + 1 + frame) / width) != column ||
                   std::floor((y - frame) / height) < double(row) ||
                   size_t((y + 1 + frame) / height) != row;
        return tile;
    }
};

bool size_drawable(int32_t width, int32_t height) {
    return width > 0 && height > 0 && int64_t(width) * height <= most_pixels;
}

} // namespace

bool draw_screenshot(const orvana::model::Model& model, const ObjectStates& states, int32_t width,
                     int32_t height, uint8_t* pixels, bool show_selection) {
    if (!pixels || !size_drawable(width, height)) return false;
    const Tiles tiles(model, states, width, height);
    std::vector<bool> selected(tiles.ids.size(), false);
    if (show_selection)
        for (size_t i = 0; i < tiles.ids.size(); ++i)
            selected[i] = states.get(tiles.ids[i]).selected;
    for (int32_t y = 0; y < height; ++y) {
        // Row y of the buffer is row (height - 1 - y) of the picture.
        uint8_t* out = pixels + size_t(y) * size_t(width) * 3;
        for (int32_t x = 0; x < width; ++x, out += 3) {
            bool in_frame = false;
            const size_t tile = tiles.at(x, height - 1 - y, selection_frame, in_frame);
            viewer::Color color = tile == std::string::npos ? background : tiles.colors[tile];
            if (tile != std::string::npos && selected[tile] && in_frame) color = selection_color;
            out[0] = color.red;
            out[1] = color.green;
            out[2] = color.blue;
        }
    }
    return true;
}

viewer::ObjectId object_at(const orvana::model::Model& model, const ObjectStates& states,
                           int32_t width, int32_t height, int32_t x, int32_t y) {
    if (!size_drawable(width, height) || x < 0 || y < 0 || x >= width || y >= height) return 0;
    const Tiles tiles(model, states, width, height);
    bool in_frame = false;
    const size_t tile = tiles.at(x, y, 0, in_frame);
    return tile == std::string::npos ? 0 : tiles.ids[tile];
}

} // namespace orvana::api
