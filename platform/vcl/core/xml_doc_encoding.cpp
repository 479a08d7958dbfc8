#include "platform/vcl/core/xml_doc_encoding.h"

#include "platform/vcl/core/xml_doc.h"
#include "platform/win/code_page.h"

namespace vcl::xml_encoding {

namespace {

enum class Encoding { Utf8, Utf16Le, Utf16Be, Latin1, Latin2, Cp1250, Cp1252 };

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool same_ignoring_case(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

// The words must be in lower case, because same_ignoring_case folds only the name.
bool any_of(std::string_view name, std::initializer_list<std::string_view> words) {
    for (std::string_view word : words)
        if (same_ignoring_case(name, word)) return true;
    return false;
}

bool is_utf16_name(std::string_view name) {
    return any_of(name, {"utf-16", "utf-16le", "utf-16be", "ucs-2", "unicode"});
}

// The encoding of an 8-bit text by its declared name.
Encoding by_name(std::string_view name) {
    // An empty name is what declared_encoding returns for a missing declaration, hence UTF-8.
    // ASCII bytes are the same in UTF-8 and need no conversion.
    if (name.empty() || any_of(name, {"utf-8", "utf8", "us-ascii", "ascii"})) return Encoding::Utf8;
    if (any_of(name, {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "l1"}))
        return Encoding::Latin1;
    if (any_of(name, {"iso-8859-2", "iso8859-2", "iso_8859-2", "latin2", "l2"}))
        return Encoding::Latin2;
    if (any_of(name, {"windows-1250", "cp1250"})) return Encoding::Cp1250;
    if (any_of(name, {"windows-1252", "cp1252"})) return Encoding::Cp1252;
    // UTF-16 names end here too: a declaration that could be read byte by byte is not in UTF-16.
    throw EXMLDocError("XML line 1, column 1: the encoding " + std::string(name) +
                       " is not supported");
}

// Windows-1252 from 0x80 to 0x9F; the five bytes the code page leaves
// undefined map to the C1 controls of the same value, as Windows maps them.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// ISO-8859-2 from 0xA0 to 0xBF; from 0xC0 on it is Windows-1250's.
constexpr char16_t Latin2Middle[32] = {
    0x00A0, 0x0104, 0x02D8, 0x0141, 0x00A4, 0x013D, 0x015A, 0x00A7, 0x00A8, 0x0160, 0x015E,
    0x0164, 0x0179, 0x00AD, 0x017D, 0x017B, 0x00B0, 0x0105, 0x02DB, 0x0142, 0x00B4, 0x013E,
    0x015B, 0x02C7, 0x00B8, 0x0161, 0x015F, 0x0165, 0x017A, 0x02DD, 0x017E, 0x017C,
};

// Bytes below 0x80 are ASCII in each of these sets. Above that, 0x80 in Windows-1252 is
// Cp1252High[0], U+20AC, and 0xB1 in ISO-8859-2 is Latin2Middle[17], U+0105.
char16_t from_byte(Encoding encoding, unsigned char b) {
    if (b < 0x80) return b;
    switch (encoding) {
    case Encoding::Latin1:
        return b;
    case Encoding::Latin2:
        if (b < 0xA0) return b;
        if (b < 0xC0) return Latin2Middle[b - 0xA0];
        return win::cp1250_char(b);
    case Encoding::Cp1250:
        return win::cp1250_char(b);
    case Encoding::Cp1252:
        return b < 0xA0 ? Cp1252High[b - 0x80] : char16_t(b);
    default:
        return b;
    }
}

std::string from_8bit(std::string_view bytes, Encoding encoding) {
    std::string out;
    // The extra quarter is room for characters that take more than one byte in UTF-8; the string
    // still grows when that is not enough.
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes)
        win::append_utf8(out, char32_t(from_byte(encoding, static_cast<unsigned char>(c))));
    return out;
}

std::string from_utf16(std::string_view bytes, bool big_endian) {
    if (bytes.size() % 2 != 0)
        throw EXMLDocError("XML line 1, column 1: the UTF-16 text has an odd number of bytes");
    std::string out;
    out.reserve(bytes.size());
    const size_t count = bytes.size() / 2;
    // The bytes 3C 00 give 0x003C in little endian, and 00 3C give the same in big endian.
    auto unit = [&](size_t i) {
        const auto a = static_cast<unsigned char>(bytes[2 * i]);
        const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
        return big_endian ? char16_t(a << 8 | b) : char16_t(b << 8 | a);
    };
    for (size_t i = 0; i < count; ++i) {
        const char16_t u = unit(i);
        char32_t c = u;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00 &&
            unit(i + 1) <= 0xDFFF) {
            c = 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(unit(i + 1)) - 0xDC00);
            // The low half was used up with the high one; without this step it would be met next
            // and refused as a lone surrogate.
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            throw EXMLDocError("XML line 1, column 1: the UTF-16 text holds a lone surrogate");
        }
        win::append_utf8(out, c);
    }
    return out;
}

} // namespace

std::string_view declared_encoding(std::string_view text) {
    // The blank after "<?xml" tells a declaration from an instruction such as "<?xml-stylesheet".
    if (!text.starts_with("<?xml") || text.size() < 6 || !is_blank(text[5])) return {};
    const size_t end = text.find("?>");
    const std::string_view declaration = text.substr(0, end);
    size_t at = 5;
    for (;;) {
        at = declaration.find("encoding", at);
        if (at == std::string_view::npos) return {};
        // "encoding" must start a word, so a match inside a longer name is passed over. The index
        // is at least 6 here, as text[5] is a blank, so at - 1 is in range.
        if (is_blank(declaration[at - 1])) break;
        at += 8;
    }
    size_t pos = at + 8;
    while (pos < declaration.size() && is_blank(declaration[pos]))
        ++pos;
    if (pos >= declaration.size() || declaration[pos] != '=') return {};
    ++pos;
    while (pos < declaration.size() && is_blank(declaration[pos]))
        ++pos;
    if (pos >= declaration.size() || (declaration[pos] != '"' && declaration[pos] != '\''))
        return {};
    const char quote = declaration[pos++];
    const size_t close = declaration.find(quote, pos);
    if (close == std::string_view::npos) return {};
    // The result is a view into `text` and is valid only as long as that text.
    return declaration.substr(pos, close - pos);
}

std::string to_utf8(std::string_view bytes, bool& declared) {
    declared = false;
    // `declared` stays false, so the reader still compares the declaration with UTF-8 and refuses
    // one that names, say, ISO-8859-1.
    if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    const bool le_mark = bytes.starts_with("\xFF\xFE");
    const bool be_mark = bytes.starts_with("\xFE\xFF");
    // The length is given because the literal holds zero bytes, at the first of which a plain C
    // string would end.
    const bool le_plain = !le_mark && !be_mark && bytes.starts_with(std::string_view("<\0?\0", 4));
    const bool be_plain = !le_mark && !be_mark && bytes.starts_with(std::string_view("\0<\0?", 4));
    if (le_mark || be_mark || le_plain || be_plain) {
        std::string text = from_utf16(bytes.substr(le_mark || be_mark ? 2 : 0), be_mark || be_plain);
        const std::string_view name = declared_encoding(text);
        // A missing name is fine, and so is any of the UTF-16 names, whichever byte order it
        // states: the order found in the bytes is the one used.
        if (!name.empty() && !is_utf16_name(name))
            throw EXMLDocError("XML line 1, column 1: the declared encoding " + std::string(name) +
                               " is not the document's UTF-16");
        declared = true;
        return text;
    }
    const Encoding encoding = by_name(declared_encoding(bytes));
    if (encoding == Encoding::Utf8) return std::string(bytes);
    declared = true;
    return from_8bit(bytes, encoding);
}

} // namespace vcl::xml_encoding
