#pragma once
// Small enhanced metafiles for tests, record by record: a header whose frame
// and reference device give the picture's size at 96 pixels per inch, then
// the records the test adds, then the end record.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace emf_test {

class EmfBuilder {
public:
    // A picture of width x height pixels at 96 pixels per inch: a reference
    // device of 960 x 960 pixels on 254 x 254 millimetres (also 96 per
    // inch), so that device units are the picture's pixels.
    EmfBuilder(int32_t width, int32_t height, uint16_t handles = 8) {
        Record(1, {0, 0, width - 1, height - 1,                   // bounds
                   0, 0, width * 2540 / 96, height * 2540 / 96,   // frame
                   0x464D4520, 0x10000, 0, 0,                     // signature, version
                   int32_t(handles), 0, 0, 0,                     // handles, description
                   960, 960, 254, 254});                          // device, millimetres
    }

    // A record of 32-bit fields after its type and size.
    EmfBuilder& Record(uint32_t type, std::initializer_list<int32_t> fields) {
        U32(type);
        U32(uint32_t(8 + 4 * fields.size()));
        for (int32_t f : fields)
            U32(uint32_t(f));
        return *this;
    }

    // A polygon (86) or polyline (87) of 16-bit points.
    EmfBuilder& Points16(uint32_t type, const std::vector<int16_t>& xy) {
        const size_t count = xy.size() / 2;
        U32(type);
        U32(uint32_t(28 + 4 * count));
        for (int i = 0; i < 4; ++i)
            U32(0); // bounds, not read
        U32(uint32_t(count));
        for (int16_t v : xy) {
            bytes_ += char(uint16_t(v) & 0xFF);
            bytes_ += char(uint16_t(v) >> 8);
        }
        return *this;
    }

    // The metafile with its end record.
    std::string Bytes() const {
        std::string out = bytes_;
        for (uint32_t v : {14u, 20u, 0u, 0u, 20u}) {
            for (int i = 0; i < 4; ++i)
                out += char(v >> (8 * i) & 0xFF);
        }
        return out;
    }

private:
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_ += char(v >> (8 * i) & 0xFF);
    }

    std::string bytes_;
};

// Colours as metafiles hold them: 0x00BBGGRR.
constexpr int32_t ColorRef(uint8_t r, uint8_t g, uint8_t b) {
    return int32_t(r | g << 8 | b << 16);
}

} // namespace emf_test
