/*
 * Makes random GUIDs and converts GUIDs to and from text. Both creation and parsing first fill a
 * 16-byte array in the order of the text's digits and then assemble the fields from it, high byte
 * first, so the result doesn't depend on the machine's byte order. The two text forms share one
 * formatter and differ only in the pattern.
 */
#include "platform/win/guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace win {

bool random_bytes(void* buffer, size_t size) {
    auto* p = static_cast<unsigned char*>(buffer);
    while (size > 0) {
        // getrandom may return fewer bytes than asked or be interrupted by a signal, hence the
        // loop over the remainder and the retry on EINTR.
        const ssize_t got = getrandom(p, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool create_guid(GUID& guid) {
    unsigned char bytes[16];
    if (!random_bytes(bytes, sizeof bytes)) {
        std::memset(&guid, 0, sizeof guid);
        return false;
    }
    // Only the upper half of the byte is replaced: 0xAB becomes 0x4B. The next line fixes the top
    // two bits in the same way, so 0xFF becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // variant 10
    guid.Data1 =
        uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    guid.Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    guid.Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    std::memcpy(guid.Data4, bytes + 8, 8);
    return true;
}

namespace {

std::u16string format(const GUID& g, const char* pattern) {
    // The longer, braced form takes 38 characters plus the terminator, so 39 of the 40 are used.
    char text[40];
    std::snprintf(text, sizeof text, pattern, static_cast<unsigned>(g.Data1),
                  static_cast<unsigned>(g.Data2), static_cast<unsigned>(g.Data3), g.Data4[0],
                  g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    // The text is plain ASCII, so widening each char gives valid UTF-16.
    return std::u16string(text, text + std::strlen(text));
}

} // namespace

std::u16string guid_to_string(const GUID& g) {
    return format(g, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}");
}

bool string_to_guid(std::u16string_view text, GUID& guid) {
    // Positions of the dashes in the braced form; every other inner
    // character is a hexadecimal digit.
    if (text.size() != 38 || text.front() != u'{' || text.back() != u'}') return false;
    // The bytes are gathered here first, so that a bad digit late in the text leaves the caller's
    // GUID untouched.
    uint8_t bytes[16];
    size_t count = 0;
    // The loop has no step of its own: a dash moves i by one and a byte by two. Every digit group
    // has an even length, so a pair never runs into a dash.
    for (size_t i = 1; i < 37;) {
        if (i == 9 || i == 14 || i == 19 || i == 24) {
            if (text[i++] != u'-') return false;
            continue;
        }
        int value = 0;
        for (int half = 0; half < 2; ++half, ++i) {
            const char16_t c = text[i];
            int digit;
            if (c >= u'0' && c <= u'9')
                digit = c - u'0';
            else if (c >= u'a' && c <= u'f')
                digit = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                digit = c - u'A' + 10;
            else
                return false;
            value = value * 16 + digit;
        }
        bytes[count++] = static_cast<uint8_t>(value);
    }
    guid.Data1 =
        uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    guid.Data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
    guid.Data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
    std::memcpy(guid.Data4, bytes + 8, 8);
    return true;
}

std::u16string uuid_to_string(const GUID& g) {
    return format(g, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x");
}

} // namespace win
