#pragma once
// The characters an XML 1.0 document may hold, shared by the XML document's
// reader and writer.
namespace vcl::xml_chars {

// Tab, line feed, carriage return and every other character from U+0020 on,
// but for the surrogates, U+FFFE and U+FFFF.
inline bool is_xml_char(char32_t c) {
    if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c >= 0xD800 && c <= 0xDFFF) return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

} // namespace vcl::xml_chars
