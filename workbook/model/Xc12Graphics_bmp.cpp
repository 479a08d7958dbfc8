// Windows bitmaps turned into PNG images: the bitmap is decoded into 8-bit
// RGB (or RGBA when it has an alpha mask) rows, which are written as one
// PNG image (filter 0, deflated).
#include <zlib.h>

#include <cstring>
#include <vector>

#include "workbook/model/Xc12Graphics.h"

namespace {

// Largest bitmap turned into PNG: 2^28 pixels, 65535 pixels a side.
constexpr int64_t kMaxPixels = int64_t(1) << 28;
constexpr int32_t kMaxSide = 65535;

// Every malformed or unsupported case in the decoder ends here, so a caller of BmpToPng sees one
// exception text whichever check failed.
[[noreturn]] void Invalid() {
    throw VURORException("Invalid bitmap");
}

// Reads are little-endian and bounds-checked against the whole file, so header fields can be
// fetched by fixed offset without a size check before each one.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    if (at + 4 > b.size()) Invalid();
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
    if (at + 2 > b.size()) Invalid();
    return uint16_t(b[at] | b[at + 1] << 8);
}

// One channel of a bit-field pixel scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    // The shift is the number of zero bits below the mask and max is what remains after removing
    // them: 0x7C00 gives shift 10 and max 31. A zero mask returns early because the loop would
    // never meet a set bit.
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (!m) return;
        while (!(m & 1u)) {
            m >>= 1;
            ++shift;
        }
        max = m;
    }
    // Scales linearly with truncation: under mask 0x7C00 a field of 31 gives 255 and one of 16
    // gives 16 * 255 / 31 = 131. An absent channel reads as 0, which also avoids dividing by zero.
    uint8_t Of(uint32_t pixel) const {
        if (!mask || !max) return 0;
        return uint8_t(((pixel & mask) >> shift) * 255u / max);
    }
};

struct Bitmap {
    int32_t width = 0;
    int32_t height = 0;
    bool alpha = false;
    std::vector<uint8_t> pixels; // RGBA, top row first
};

enum : uint32_t { kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// Run-length encoded rows into palette indexes (bottom row first).
std::vector<uint8_t> DecodeRLE(const std::vector<uint8_t>& file, size_t at, int32_t width,
                               int32_t height, bool four) {
    // Starting at index 0 means that pixels skipped by a delta, an early end of line or data that
    // stops short take the first palette colour.
    std::vector<uint8_t> indexes(size_t(width) * size_t(height), 0);
    int32_t x = 0, y = 0;
    // A pixel beyond the row or the last row is dropped, yet x still advances, so a run that is
    // too long never wraps into the next row.
    auto put = [&](uint8_t value) {
        if (x < width && y < height) indexes[size_t(y) * size_t(width) + size_t(x)] = value;
        ++x;
    };
    while (at + 1 < file.size()) {
        uint8_t count = file[at], value = file[at + 1];
        at += 2;
        if (count > 0) {
            // With 4-bit data the value byte holds two indexes used in turn, high half first:
            // count 5 and value 0x12 give 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i)
                put(four ? uint8_t(i % 2 == 0 ? value >> 4 : value & 15) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            ++y;
        } else if (value == 1) { // end of bitmap
            break;
        } else if (value == 2) { // delta
            if (at + 1 >= file.size()) Invalid();
            // A delta moves right and on to later rows relative to the current position; x is not
            // reset as it is at an end of line.
            x += file[at];
            y += file[at + 1];
            at += 2;
        } else { // absolute run of value pixels, padded to 16 bits
            // Two 4-bit pixels share a byte, so an odd count rounds up: 5 pixels take 3 bytes.
            size_t bytes = four ? (size_t(value) + 1) / 2 : size_t(value);
            if (at + bytes > file.size()) Invalid();
            for (int i = 0; i < value; ++i)
                put(four ? uint8_t(i % 2 == 0 ? file[at + size_t(i / 2)] >> 4
                                              : file[at + size_t(i / 2)] & 15)
                         : file[at + size_t(i)]);
            // Rounds up to an even length so that the next code pair is read from its proper
            // place: 3 data bytes advance by 4.
            at += (bytes + 1) & ~size_t(1);
        }
        if (y >= height) break;
    }
    return indexes;
}

Bitmap Decode(const std::vector<uint8_t>& file) {
    // 26 bytes are the 14-byte file header plus the 12-byte core header, the smallest one
    // accepted.
    if (file.size() < 26 || file[0] != 'B' || file[1] != 'M') Invalid();
    uint32_t dataOffset = U32(file, 10);
    uint32_t headerSize = U32(file, 14);
    int64_t width = 0, height = 0;
    uint32_t bpp = 0, compression = kRGB, colours = 0;
    size_t paletteAt = 14 + size_t(headerSize);
    size_t entry = 4;
    uint32_t masks[4] = {0, 0, 0, 0};
    // This header has 16-bit dimensions, 3-byte palette entries and no compression or colour
    // count, so those two keep their defaults.
    if (headerSize == 12) { // the core header
        width = U16(file, 18);
        height = int16_t(U16(file, 20));
        bpp = U16(file, 24);
        entry = 3;
    } else if (headerSize >= 40 && headerSize <= 124) {
        width = int32_t(U32(file, 18));
        height = int32_t(U32(file, 22));
        bpp = U16(file, 28);
        compression = U32(file, 30);
        colours = U32(file, 46);
        if (compression == kBitFields || compression == kAlphaBitFields) {
            int n = compression == kAlphaBitFields ? 4 : 3;
            // From 52 bytes on the header itself contains the colour masks, at 14 + 40 = 54; a
            // shorter one is followed by them.
            size_t at = headerSize >= 52 ? 54 : paletteAt;
            for (int i = 0; i < n; ++i)
                masks[i] = U32(file, at + size_t(4 * i));
            if (headerSize >= 56) masks[3] = U32(file, 66);
            if (headerSize == 40) paletteAt += size_t(4 * n);
        }
    } else {
        Invalid();
    }
    // A negative height marks rows stored top first. Height is held in 64 bits, so even the lowest
    // 32-bit value can be negated.
    bool topDown = height < 0;
    if (topDown) height = -height;
    // Checked before allocating: at the limit, such as 16384 by 16384, the RGBA buffer already
    // takes 1 GiB.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        width * height > kMaxPixels)
        Invalid();
    Bitmap bmp;
    bmp.width = int32_t(width);
    bmp.height = int32_t(height);
    bmp.pixels.assign(size_t(width * height * 4), 255);

    std::vector<uint8_t> palette; // RGB triples
    if (bpp <= 8) {
        if (bpp != 1 && bpp != 4 && bpp != 8) Invalid();
        // A colour count of 0 means the full palette for the depth, for example 16 entries at 4
        // bits.
        uint32_t count = colours ? colours : 1u << bpp;
        if (count > 256) Invalid();
        for (uint32_t i = 0; i < count; ++i) {
            // Entries are stored blue, green, red and are reordered here; the fourth byte of a
            // 4-byte entry is ignored.
            size_t at = paletteAt + i * entry;
            if (at + 3 > file.size()) Invalid();
            palette.insert(palette.end(), {file[at + 2], file[at + 1], file[at]});
        }
    }
    auto setPixel = [&](int64_t x, int64_t row, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        // Callers count rows in file order; this flips bottom-up files so that pixels is always
        // top row first.
        int64_t y = topDown ? row : height - 1 - row;
        uint8_t* p = &bmp.pixels[size_t((y * width + x) * 4)];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = a;
    };
    auto fromPalette = [&](int64_t x, int64_t row, uint32_t index) {
        // A palette may be shorter than the depth allows, so an index past its end becomes opaque
        // black instead of failing.
        if (size_t(index) * 3 + 2 >= palette.size())
            setPixel(x, row, 0, 0, 0, 255);
        else
            setPixel(x, row, palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2],
                     255);
    };

    if (compression == kRLE8 || compression == kRLE4) {
        // Each run-length form is tied to its own depth, and DecodeRLE yields bottom-up rows only,
        // so a top-down file is refused.
        if ((compression == kRLE8 && bpp != 8) || (compression == kRLE4 && bpp != 4) || topDown)
            Invalid();
        std::vector<uint8_t> indexes =
            DecodeRLE(file, dataOffset, bmp.width, bmp.height, compression == kRLE4);
        for (int64_t row = 0; row < height; ++row)
            for (int64_t x = 0; x < width; ++x)
                fromPalette(x, row, indexes[size_t(row * width + x)]);
        return bmp;
    }
    if (compression != kRGB && compression != kBitFields && compression != kAlphaBitFields)
        Invalid();

    Channel r, g, b, a;
    if (compression != kRGB) {
        if (bpp != 16 && bpp != 32) Invalid();
        r = Channel(masks[0]);
        g = Channel(masks[1]);
        b = Channel(masks[2]);
        a = Channel(masks[3]);
        bmp.alpha = masks[3] != 0;
    } else if (bpp == 16) {
        // Uncompressed 16-bit pixels carry no masks and use five bits per channel, with the top
        // bit unused.
        r = Channel(0x7C00);
        g = Channel(0x03E0);
        b = Channel(0x001F);
    } else if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) {
        Invalid();
    }
    // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits are 120 bits, giving (120 +
    // 31) / 32 * 4 = 16 bytes.
    size_t stride = size_t((width * bpp + 31) / 32 * 4);
    // This one check covers every row read below. Subtracting the offset after comparing it keeps
    // the test from wrapping around.
    if (dataOffset > file.size() || stride * size_t(height) > file.size() - dataOffset) Invalid();
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* line = &file[dataOffset + size_t(row) * stride];
        for (int64_t x = 0; x < width; ++x) {
            switch (bpp) {
            case 1:
                // The leftmost pixel is the highest bit: x = 9 reads bit 6 of the second byte.
                fromPalette(x, row, (line[x / 8] >> (7 - x % 8)) & 1);
                break;
            case 4:
                fromPalette(x, row, x % 2 == 0 ? line[x / 2] >> 4 : line[x / 2] & 15);
                break;
            case 8:
                fromPalette(x, row, line[x]);
                break;
            case 24:
                setPixel(x, row, line[x * 3 + 2], line[x * 3 + 1], line[x * 3], 255);
                break;
            case 16:
            case 32: {
                uint32_t v = bpp == 16 ? uint32_t(line[x * 2] | line[x * 2 + 1] << 8)
                                       : uint32_t(line[x * 4]) | uint32_t(line[x * 4 + 1]) << 8 |
                                             uint32_t(line[x * 4 + 2]) << 16 |
                                             uint32_t(line[x * 4 + 3]) << 24;
                // The fourth byte of an uncompressed 32-bit pixel is not taken as alpha; the pixel
                // is stored opaque.
                if (compression == kRGB && bpp == 32)
                    setPixel(x, row, line[x * 4 + 2], line[x * 4 + 1], line[x * 4], 255);
                else
                    setPixel(x, row, r.Of(v), g.Of(v), b.Of(v), bmp.alpha ? a.Of(v) : 255);
                break;
            }
            }
        }
    }
    return bmp;
}

void PutU32BE(std::vector<uint8_t>& out, uint32_t v) {
    out.insert(out.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

// The length counts the data alone, while the checksum covers the type and the data, hence start
// is taken after the length is written.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    PutU32BE(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32_z(0, out.data() + start, out.size() - start);
    PutU32BE(out, uint32_t(crc));
}

std::vector<uint8_t> EncodePng(const Bitmap& bmp) {
    size_t channels = bmp.alpha ? 4 : 3;
    // Each row has one extra leading byte for its filter type.
    size_t rowBytes = size_t(bmp.width) * channels + 1;
    std::vector<uint8_t> raw(rowBytes * size_t(bmp.height));
    for (int32_t y = 0; y < bmp.height; ++y) {
        uint8_t* out = &raw[size_t(y) * rowBytes];
        *out++ = 0; // filter: none
        const uint8_t* in = &bmp.pixels[size_t(y) * size_t(bmp.width) * 4];
        for (int32_t x = 0; x < bmp.width; ++x, in += 4, out += channels)
            std::memcpy(out, in, channels);
    }
    // compressBound gives the worst-case size, so the buffer can hold any result; compress2 then
    // replaces packedSize with the real length, to which the buffer is cut.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK)
        throw VURORException("Invalid bitmap");
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> header;
    PutU32BE(header, uint32_t(bmp.width));
    PutU32BE(header, uint32_t(bmp.height));
    // Bit depth 8, then colour type 6 (RGBA) or 2 (RGB), which must agree with the channel count
    // used for the rows; the zeros are compression, filter method and no interlacing.
    header.insert(header.end(), {8, uint8_t(bmp.alpha ? 6 : 2), 0, 0, 0});
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});
    return png;
}

} // namespace

// Takes the source from its current position to its end.
void BmpToPng(TStream& source, TStream& target) {
    int64_t size = source.GetSize() - source.GetPosition();
    if (size <= 0 || size > TXc12GraphicImages::MaxImageBytes) Invalid();
    std::vector<uint8_t> file(static_cast<size_t>(size));
    source.ReadBuffer(file.data(), size);
    std::vector<uint8_t> png = EncodePng(Decode(file));
    // The target is emptied only once the PNG is complete, so a bitmap that fails to decode leaves
    // its content untouched.
    target.SetSize(0);
    target.SetPosition(0);
    target.WriteBuffer(png.data(), int64_t(png.size()));
    target.SetPosition(0);
}
