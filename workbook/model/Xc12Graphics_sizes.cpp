// Pixel sizes from the headers of JPEG, PNG, GIF and metafile data.
#include <cmath>
#include <cstring>

#include "workbook/model/Xc12Graphics.h"

namespace {

// Reads exactly count bytes; false at the end of the stream.
bool ReadExactly(TStream& stream, void* buffer, int64_t count) {
    return stream.Read(buffer, count) == count;
}

bool ReadByte(TStream& stream, uint8_t& value) {
    return ReadExactly(stream, &value, 1);
}

bool ReadU16BE(TStream& stream, uint16_t& value) {
    uint8_t b[2];
    if (!ReadExactly(stream, b, 2)) return false;
    value = uint16_t(b[0] << 8 | b[1]);
    return true;
}

uint32_t BigEndian32(const uint8_t* b) {
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}
int32_t Little32(const uint8_t* b) {
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                   uint32_t(b[3]) << 24);
}
int16_t Little16(const uint8_t* b) {
    return int16_t(uint16_t(b[0] | b[1] << 8));
}

// A length in some unit per inch as pixels at 96 per inch.
int32_t ToPixels(int64_t length, double unitsPerInch) {
    double pixels = std::fabs(double(length)) * 96.0 / unitsPerInch;
    return pixels > 2147483647.0 ? 2147483647 : int32_t(std::lround(pixels));
}

} // namespace

uint16_t ReadBigEndian(TStream& stream) {
    uint8_t b[2];
    stream.ReadBuffer(b, 2);
    return uint16_t(b[0] << 8 | b[1]);
}

bool GetJpegSize(TStream& stream, int32_t& width, int32_t& height) {
    int64_t limit = stream.GetSize() - 8;
    stream.SetPosition(0);
    if (limit <= 0) return false;
    uint8_t soi[2];
    if (!ReadExactly(stream, soi, 2) || soi[0] != 0xFF || soi[1] != 0xD8) return false;
    uint8_t prefix = 0;
    if (!ReadByte(stream, prefix)) return false;
    while (stream.GetPosition() < limit && prefix == 0xFF) {
        uint8_t code = 0;
        if (!ReadByte(stream, code)) return false;
        if (code >= 0xC0 && code <= 0xC3) {
            // A frame header: length, sample precision, height, width.
            uint8_t skip[3];
            uint16_t h = 0, w = 0;
            if (!ReadExactly(stream, skip, 3) || !ReadU16BE(stream, h) || !ReadU16BE(stream, w))
                return false;
            height = h;
            width = w;
            return true;
        }
        if (code == 0xFF) continue; // a fill byte: the next byte is the marker code
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD9)) {
            // A marker without a segment: one byte is skipped.
            uint8_t skipped = 0;
            if (!ReadByte(stream, skipped) || !ReadByte(stream, prefix)) return false;
            continue;
        }
        uint16_t length = 0;
        if (!ReadU16BE(stream, length) || length < 2) return false;
        stream.Seek(length - 2, TSeekOrigin::soCurrent);
        if (!ReadByte(stream, prefix)) return false;
    }
    return false;
}

bool GetPNGSize(TStream& stream, int32_t& width, int32_t& height) {
    static const uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    uint8_t signature[8];
    if (!ReadExactly(stream, signature, 8) || std::memcmp(signature, kSignature, 8) != 0)
        return false;
    // The header chunk's width and height, 32-bit big-endian at 16 and 20.
    uint8_t header[8];
    stream.SetPosition(16);
    if (!ReadExactly(stream, header, 8)) return false;
    uint32_t w = BigEndian32(header), h = BigEndian32(header + 4);
    if (w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
    width = int32_t(w);
    height = int32_t(h);
    return true;
}

bool GetGIFSize(TStream& stream, int32_t& width, int32_t& height) {
    uint8_t header[10];
    stream.SetPosition(0);
    if (!ReadExactly(stream, header, 10)) return false;
    if (std::memcmp(header, "GIF87a", 6) != 0 && std::memcmp(header, "GIF89a", 6) != 0)
        return false;
    width = uint16_t(header[6] | header[7] << 8);
    height = uint16_t(header[8] | header[9] << 8);
    return true;
}

bool GetMetafileSize(TStream& stream, int32_t& width, int32_t& height) {
    uint8_t header[44];
    stream.SetPosition(0);
    if (!ReadExactly(stream, header, 22)) return false;
    if (Little32(header) == int32_t(0x9AC6CDD7)) {
        // A placeable Windows metafile: bounding box in units per inch.
        int32_t left = Little16(header + 6), top = Little16(header + 8);
        int32_t right = Little16(header + 10), bottom = Little16(header + 12);
        int32_t inch = uint16_t(header[14] | header[15] << 8);
        if (inch == 0) return false;
        width = ToPixels(int64_t(right) - left, inch);
        height = ToPixels(int64_t(bottom) - top, inch);
        return true;
    }
    if (!ReadExactly(stream, header + 22, 22)) return false;
    if (Little32(header) != 1 || Little32(header + 40) != 0x464D4520) return false;
    // An enhanced metafile: its frame in hundredths of a millimetre.
    int64_t left = Little32(header + 24), top = Little32(header + 28);
    int64_t right = Little32(header + 32), bottom = Little32(header + 36);
    width = ToPixels(right - left, 2540.0);
    height = ToPixels(bottom - top, 2540.0);
    return true;
}
