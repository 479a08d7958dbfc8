/*
 * Searches, lists, replaces and highlights matches in UTF-16 texts, with one of two engines behind
 * the same class. createRegex turns a non-empty wildcard text into steps for the automaton, while
 * the public constructor compiles a Boost expression; search and matches use the automaton when
 * there is one and Boost otherwise. Both engines work on a UTF-32 copy of the text, so matches
 * maps its positions back to UTF-16 before highlightMatches cuts the original text with them. Case
 * folding, white space and word tests share one locale, fixed at first use.
 */
#include "report/utils/regex.h"

#include <boost/regex.hpp>

#include <algorithm>
#include <locale>
#include <string>
#include <vector>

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
            // A pair becomes one code point, which needs a wchar_t of 32 bits: D83D DE00 gives
            // 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step on i skips the low half.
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
    // The locale must come first: imbue discards an expression already assigned, and icase takes
    // its letter cases from it.
    expression.imbue(regex_locale());
    // With no_except a pattern error sets the status that valid() reads, instead of throwing.
    auto flags = boost::regex_constants::normal | boost::regex_constants::no_except;
    if (!caseSensitive) flags |= boost::regex_constants::icase;
    expression.assign(text, flags);
    return expression;
}

} // namespace

struct Regex::Compiled {
    boost::wregex expression;
};

// A wildcard pattern as a list of steps, matched by following every step
// that can be reached at once (no backtracking).
struct Regex::Wildcard {
    enum Kind { Letter, One, Run, Space };
    struct Step {
        Kind kind;
        wchar_t letter;
    };
    // State k means that the steps before k have been consumed, so a pattern of m steps has m + 1
    // states and state m is a match.
    std::vector<Step> steps;
    bool caseSensitive = false;
    bool wholeWords = false;

    wchar_t fold(wchar_t c) const {
        return caseSensitive ? c : std::use_facet<std::ctype<wchar_t>>(regex_locale()).tolower(c);
    }
    static bool isSpace(wchar_t c) {
        return c == 0xA0 || c == 0x2007 || c == 0x202F ||
               std::use_facet<std::ctype<wchar_t>>(regex_locale()).is(std::ctype_base::space, c);
    }
    static bool isWord(wchar_t c) {
        return c == L'_' ||
               std::use_facet<std::ctype<wchar_t>>(regex_locale()).is(std::ctype_base::alnum, c);
    }
    // Both ends of the text count as non-word characters, so i may equal text.size(). In "ab c"
    // the boundaries are 0, 2, 3 and 4.
    static bool boundary(const std::wstring& text, size_t i) {
        const bool before = i > 0 && isWord(text[i - 1]);
        const bool after = i < text.size() && isWord(text[i]);
        return before != after;
    }

    // Marks the state and those a run of any length (also none) reaches.
    void enter(std::vector<char>& states, size_t k) const {
        // A run may take nothing, so the step after it is reachable too: for "*a" entering state 0
        // marks states 0 and 1.
        while (k < steps.size() && steps[k].kind == Run) {
            states[k] = 1;
            ++k;
        }
        states[k] = 1;
    }

    // The end of the shortest match that starts at i, or npos.
    size_t matchFrom(const std::wstring& text, size_t i) const {
        const size_t m = steps.size();
        std::vector<char> current(m + 1, 0), next(m + 1, 0);
        enter(current, 0);
        for (size_t j = i;; ++j) {
            // Testing before the next character is taken yields the shortest match. A match that
            // ends off a boundary does not stop the walk: with whole words, "ab*" in "abc d" is
            // refused at 2 and accepted at 3.
            if (current[m] && (!wholeWords || boundary(text, j))) return j;
            if (j == text.size()) return std::wstring::npos;
            const wchar_t c = text[j];
            const wchar_t folded = fold(c);
            std::fill(next.begin(), next.end(), 0);
            bool any = false;
            for (size_t k = 0; k < m; ++k) {
                if (!current[k]) continue;
                const Step& step = steps[k];
                const bool takes = step.kind == One || step.kind == Run ||
                                   (step.kind == Letter && step.letter == folded) ||
                                   (step.kind == Space && isSpace(c));
                if (!takes) continue;
                // A run stays in its own state to take more, and enter also marks the step after
                // it, so the run can end after any character.
                enter(next, step.kind == Run ? k : k + 1);
                any = true;
            }
            // No later start joins in here, so without a live state the match from i has failed.
            if (!any) return std::wstring::npos;
            current.swap(next);
        }
    }

    bool search(const std::wstring& text) const {
        const size_t m = steps.size();
        std::vector<char> current(m + 1, 0), next(m + 1, 0);
        for (size_t i = 0;; ++i) {
            // A new start joins the states still alive at each allowed position, so one pass
            // follows all starts together. That is why an empty state set does not end this loop,
            // unlike in matchFrom.
            if (!wholeWords || boundary(text, i)) enter(current, 0);
            // Without whole words, a pattern of runs alone is found at position 0, even in an
            // empty text.
            if (current[m] && (!wholeWords || boundary(text, i))) return true;
            if (i == text.size()) return false;
            const wchar_t c = text[i];
            const wchar_t folded = fold(c);
            std::fill(next.begin(), next.end(), 0);
            for (size_t k = 0; k < m; ++k) {
                if (!current[k]) continue;
                const Step& step = steps[k];
                switch (step.kind) {
                case Letter:
                    if (step.letter == folded) enter(next, k + 1);
                    break;
                case One:
                    enter(next, k + 1);
                    break;
                case Space:
                    if (isSpace(c)) enter(next, k + 1);
                    break;
                case Run:
                    enter(next, k);
                    break;
                }
            }
            current.swap(next);
        }
    }
};

// Leaves both pointers null; createRegex must set wildcard before any other call, because valid()
// reads compiled when there is no wildcard.
Regex::Regex() = default;

Regex::Regex(UnicodeStringView pattern, bool caseSensitive)
    : compiled(new Compiled{compile(pattern, caseSensitive)}) {}

// Defined here because the unique_ptr members need the complete Wildcard and Compiled types to
// delete them.
Regex::~Regex() = default;

bool Regex::valid() const {
    return wildcard || compiled->expression.status() == 0;
}

bool Regex::search(UnicodeStringView text) const {
    if (!valid()) return false;
    // One conversion buffer per thread, reused from search to search.
    thread_local std::wstring buffer;
    to_utf32(text, buffer);
    if (wildcard) return wildcard->search(buffer);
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
        // A code point above 0xFFFF takes two UTF-16 units: for U+1F600 followed by "a" the table
        // is 0, 2, 3, and a match on "a" is reported as (2, 1).
        position += static_cast<char32_t>(c) > 0xFFFF ? 2 : 1;
    }
    at.push_back(position);
    if (wildcard) {
        // Leftmost matches, each as short as it can be, one after the other.
        for (size_t i = 0; i < buffer.size();) {
            size_t end = std::wstring::npos;
            // matchFrom tests the boundary at the end only, so the one at the start is tested
            // here.
            if (!wildcard->wholeWords || Wildcard::boundary(buffer, i))
                end = wildcard->matchFrom(buffer, i);
            // An empty match is passed over and the scan moves on by one, so a filter of "*" lists
            // nothing although search finds it.
            if (end != std::wstring::npos && end > i) {
                found.emplace_back(at[i], at[end] - at[i]);
                i = end;
            } else {
                ++i;
            }
        }
        return found;
    }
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

UnicodeString highlightMatches(const Regex& filter, UnicodeStringView text) {
    const auto found = filter.matches(text);
    if (found.empty()) return UnicodeString(text);
    // The name's own "<", ">" and "&" are written as entities, so that a
    // name holding something like a tag is drawn as it is.
    const auto escaped = [](UnicodeStringView part) {
        UnicodeString out;
        for (const char16_t c : part) {
            if (c == u'&')
                out += u"&amp;";
            else if (c == u'<')
                out += u"&lt;";
            else if (c == u'>')
                out += u"&gt;";
            else
                out += c;
        }
        return out;
    };
    UnicodeString out(1, u'\u0163');
    size_t done = 0;
    for (const auto& [start, length] : found) {
        // The pieces rely on found being in order and without overlap. Escaping waits until here
        // because the positions refer to the unescaped text, which entities would lengthen.
        out += escaped(text.substr(done, start - done));
        out += u"<sl>" + escaped(text.substr(start, length)) + u"</sl>";
        done = start + length;
    }
    return out + escaped(text.substr(done));
}

std::unique_ptr<Regex> createRegex(UnicodeStringView text, bool caseSensitive, bool wholeWords) {
    if (!text.empty()) {
        std::unique_ptr<Regex> regex(new Regex());
        regex->wildcard = std::make_unique<Regex::Wildcard>();
        Regex::Wildcard& w = *regex->wildcard;
        // Must be set before the steps are built, as fold reads it: left false, a case-sensitive
        // "A" would be stored as "a" and never equal the unfolded "A" of a text.
        w.caseSensitive = caseSensitive;
        w.wholeWords = wholeWords;
        std::wstring wide;
        to_utf32(text, wide);
        // Each character gives at most one step, so nothing needs escaping: "a**?b" becomes Letter
        // a, Run, One, Letter b.
        for (wchar_t c : wide) {
            if (c == L'*') {
                // Runs next to each other are one run.
                if (w.steps.empty() || w.steps.back().kind != Regex::Wildcard::Run)
                    w.steps.push_back({Regex::Wildcard::Run, 0});
            } else if (c == L'?') {
                w.steps.push_back({Regex::Wildcard::One, 0});
            } else if (c == L' ' || c == L'\t' || c == 0xA0) {
                w.steps.push_back({Regex::Wildcard::Space, 0});
            } else {
                w.steps.push_back({Regex::Wildcard::Letter, w.fold(c)});
            }
        }
        return regex;
    }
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
