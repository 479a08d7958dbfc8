#include "report/utils/regex.h"

#include <boost/regex.hpp>

#include <locale>
#include <string>

#include "platform/win/code_page.h"

namespace utils {

namespace {

// UTF-16 to UTF-32 (lone surrogates kept as they are, so positions match).
void to_utf32(UnicodeStringView text, std::wstring& out) {
    out.clear();
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        out += static_cast<wchar_t>(c);
    }
}

UnicodeString to_utf16(const std::wstring& text) {
    UnicodeString out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        const auto code = static_cast<char32_t>(c);
        if (code >= 0xD800 && code <= 0xDFFF)
            out += static_cast<char16_t>(code); // a lone surrogate passed through
        else
            win::append_utf16(out, code);
    }
    return out;
}

// The locale whose letter cases the expressions use: C.UTF-8 knows the case
// pairs of all of Unicode; the classic locale only those of ASCII.
const std::locale& regex_locale() {
    static const std::locale locale = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    return locale;
}

boost::wregex compile(UnicodeStringView pattern, bool caseSensitive) {
    std::wstring text;
    to_utf32(pattern, text);
    boost::wregex expression;
    expression.imbue(regex_locale());
    auto flags = boost::regex_constants::normal | boost::regex_constants::no_except;
    if (!caseSensitive) flags |= boost::regex_constants::icase;
    expression.assign(text, flags);
    return expression;
}

} // namespace

struct Regex::Compiled {
    boost::wregex expression;
};

Regex::Regex(UnicodeStringView pattern, bool caseSensitive)
    : compiled(new Compiled{compile(pattern, caseSensitive)}) {}

Regex::~Regex() = default;

bool Regex::valid() const {
    return compiled->expression.status() == 0;
}

bool Regex::search(UnicodeStringView text) const {
    if (!valid()) return false;
    // One conversion buffer per thread, reused from search to search.
    thread_local std::wstring buffer;
    to_utf32(text, buffer);
    try {
        return boost::regex_search(buffer, compiled->expression);
    } catch (const std::runtime_error&) {
        return false; // the match grew too complex: counted as not found
    }
}

std::vector<std::pair<size_t, size_t>> Regex::matches(UnicodeStringView text) const {
    std::vector<std::pair<size_t, size_t>> found;
    if (!valid()) return found;
    std::wstring buffer;
    to_utf32(text, buffer);
    // The UTF-16 position of each UTF-32 position (and of the end).
    std::vector<size_t> at;
    at.reserve(buffer.size() + 1);
    size_t position = 0;
    for (wchar_t c : buffer) {
        at.push_back(position);
        position += static_cast<char32_t>(c) > 0xFFFF ? 2 : 1;
    }
    at.push_back(position);
    try {
        const boost::wsregex_iterator end;
        for (boost::wsregex_iterator i(buffer.begin(), buffer.end(), compiled->expression);
             i != end; ++i) {
            const auto start = static_cast<size_t>(i->position());
            const auto length = static_cast<size_t>(i->length());
            if (length == 0) continue;
            found.emplace_back(at[start], at[start + length] - at[start]);
        }
    } catch (const std::runtime_error&) {
        found.clear(); // the match grew too complex: counted as not found
    }
    return found;
}

UnicodeString replaceWithRegex(UnicodeStringView text, UnicodeStringView pattern,
                               UnicodeStringView format) {
    const Regex expression(pattern, true);
    if (!expression.valid()) return UnicodeString(text);
    std::wstring wide_text, wide_format;
    to_utf32(text, wide_text);
    to_utf32(format, wide_format);
    try {
        return to_utf16(
            boost::regex_replace(wide_text, expression.compiled->expression, wide_format));
    } catch (const std::runtime_error&) {
        return UnicodeString(text);
    }
}

std::unique_ptr<Regex> createRegex(UnicodeStringView text, bool caseSensitive, bool wholeWords) {
    UnicodeString pattern =
        replaceWithRegex(text, u"[[\\\\\\^\\$\\.\\|\\+\\(\\)\\]\\-\\{\\}]", u"\\\\$0");
    pattern = replaceWithRegex(pattern, u"\\?", u".");
    pattern = replaceWithRegex(pattern, u"\\*", u".*?");
    // Any white space: the C library's classes leave the no-break spaces out.
    pattern = replaceWithRegex(pattern, u"[ \\t\\xA0]", u"[\\\\s\\\\xA0\\\\x{2007}\\\\x{202F}]");
    if (wholeWords) pattern = u"\\b" + pattern + u"\\b";
    return std::make_unique<Regex>(pattern, caseSensitive);
}

} // namespace utils
