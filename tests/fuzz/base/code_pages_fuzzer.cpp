// The UTF-8 and Windows-1250 converters on arbitrary bytes: no crash, no read
// past the end, and the round trips that must hold.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/code_pages.h"
#include "platform/win/code_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // In-place UTF-8 to Windows-1250 on a terminated copy: the text can only
    // shrink.
    std::string text = bytes;
    const size_t before = std::strlen(text.c_str());
    utf8_w1250_str(text.data());
    if (std::strlen(text.c_str()) > before) std::abort();

    // UTF-8 -> UTF-16 -> UTF-8 -> UTF-16 is stable after the first step.
    const std::u16string wide = win::utf8_to_wide(bytes);
    if (win::utf8_to_wide(win::wide_to_utf8(wide)) != wide) std::abort();

    // Every Windows-1250 text survives UTF-16 and back.
    bool defaulted = false;
    if (win::wide_to_cp1250(win::cp1250_to_wide(bytes), &defaulted) != bytes || defaulted)
        std::abort();

    // Arbitrary UTF-16 units (lone surrogates included) to both code pages.
    std::u16string units(size / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), data, units.size() * 2);
    const std::string narrow = win::wide_to_cp1250(units);
    if (narrow.size() > units.size()) std::abort();
    win::wide_to_utf8(units);

    // The other in-place tables.
    std::string other = bytes;
    w1250_iso2(other.data());
    iso2_w1250(other.data());
    maz_ibm(other.data());
    dos_maz(other.data());
    w1250_ascii(other.data());
    w1250_to_upper(other.data());
    return 0;
}
