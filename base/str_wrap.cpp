/*
 * Breaks texts into lines and hands out tokens. One route, wrap, breaks a private copy at spaces,
 * break characters or the width; the other, wrap_at_spaces, works at spaces only and either marks
 * or just counts the breaks. A marked break is a line feed, and split_lines turns line feeds into
 * terminators and builds the pointer array. The tokenizer is separate and keeps its state in
 * g_tokens: set_word_string comes first, and each get_word_string call undoes a temporary
 * terminator left by the last one, so the text has to stay in place between calls.
 */
#include "base/str_wrap.h"

#include <cstdlib>
#include <cstring>

namespace {

template <class C> size_t length(const C* t) {
    size_t n = 0;
    while (t[n])
        ++n;
    return n;
}

template <class C> bool contains(const C* set, C c) {
    if (!set) return false;
    for (; *set; ++set)
        if (*set == c) return true;
    return false;
}

template <class C> C** split_lines(int* count, int* longest, C* text) {
    if (count) *count = 0;
    if (longest) *longest = 0;
    if (!text) return nullptr;
    // A text with two line feeds has three lines: "a\nb\n" gives "a", "b" and an empty one. The
    // extra slot in the array is for the closing null.
    size_t lines = 1;
    for (C* p = text; *p; ++p)
        if (*p == C('\n')) ++lines;
    auto** array = static_cast<C**>(std::malloc((lines + 1) * sizeof(C*)));
    if (!array) return nullptr;
    size_t n = 0;
    int max = 0;
    C* start = text;
    for (C* p = text;; ++p) {
        if (*p == C('\n') || !*p) {
            // The end has to be noted before the terminator is written, because afterwards a line
            // feed and the real end look the same.
            const bool end = !*p;
            *p = 0;
            array[n++] = start;
            if (p - start > max) max = static_cast<int>(p - start);
            start = p + 1;
            if (end) break;
        }
    }
    array[n] = nullptr;
    if (count) *count = static_cast<int>(n);
    if (longest) *longest = max;
    return array;
}

template <class C> C** wrap(const C* text, int width, int* count, const C* breaks, int extra) {
    if (count) *count = 0;
    if (!text || !*text) return nullptr;
    if (width < 1) width = 1;
    const size_t room = extra > 0 ? size_t(extra) : 0;
    size_t len = length(text);
    size_t capacity = len + 1 + room;
    auto* buf = static_cast<C*>(std::malloc(capacity * sizeof(C)));
    if (!buf) return nullptr;
    std::memcpy(buf, text, (len + 1) * sizeof(C));

    auto insert_newline = [&](size_t at) -> bool {
        // Room is needed for the text, its terminator and the new line feed. Growing may move the
        // buffer, so the scan keeps indices, not pointers.
        if (len + 2 > capacity) {
            const size_t grown = capacity + room + 2;
            auto* p = static_cast<C*>(std::realloc(buf, grown * sizeof(C)));
            if (!p) return false;
            buf = p;
            capacity = grown;
        }
        std::memmove(buf + at + 1, buf + at, (len + 1 - at) * sizeof(C));
        buf[at] = C('\n');
        ++len;
        return true;
    };

    size_t line_start = 0;
    long last_space = -1;
    long last_break = -1;
    size_t i = 0;
    while (i < len) {
        const C c = buf[i];
        if (c == C('\n')) {
            line_start = i + 1;
            last_space = last_break = -1;
            ++i;
            continue;
        }
        // Noted before the width test, so a space just past a full line can still end it: "abc
        // def" at width 3 breaks at index 3 into "abc" and "def".
        if (c == C(' ')) last_space = long(i);
        if (i - line_start < size_t(width)) {
            if (c != C(' ') && contains(breaks, c)) last_break = long(i);
            ++i;
            continue;
        }
        // The line is full: break it and scan the carried-over rest again.
        if (last_space >= 0 && last_space > last_break) {
            buf[last_space] = C('\n');
            line_start = size_t(last_space) + 1;
        } else if (last_break >= 0) {
            // The break character stays on its line: "ab-cd" at width 4 with "-" gets its line
            // feed at index 3, and the next line starts at 4.
            if (!insert_newline(size_t(last_break) + 1)) break;
            line_start = size_t(last_break) + 2;
        } else {
            if (!insert_newline(line_start + size_t(width))) break;
            line_start = line_start + size_t(width) + 1;
        }
        last_space = last_break = -1;
        i = line_start;
    }
    C** lines = split_lines(count, nullptr, buf);
    if (!lines) std::free(buf);
    return lines;
}

// Wraps at spaces only; returns the line count and whether a word was longer
// than the width.
int wrap_at_spaces(char* text, int width, int flags, bool* too_long) {
    *too_long = false;
    // This changes the text passed in, also when how_many_lines only wants the count.
    if (flags & CUT_NEWLINE_TO_SPACE)
        for (char* p = text; *p; ++p)
            if (*p == '\n') *p = ' ';
    int lines = 1;
    size_t line_start = 0;
    long last_space = -1;
    for (size_t i = 0; text[i];) {
        const char c = text[i];
        if (c == '\n' && (flags & CUT_NEWLINE_ENDS_LINE)) {
            ++lines;
            line_start = i + 1;
            last_space = -1;
            ++i;
            continue;
        }
        if (c == ' ') last_space = long(i);
        if (i - line_start < size_t(width)) {
            ++i;
            continue;
        }
        if (last_space < long(line_start)) {
            // A word longer than the width: it keeps its line.
            *too_long = true;
            while (text[i] && text[i] != ' ' &&
                   !(text[i] == '\n' && (flags & CUT_NEWLINE_ENDS_LINE)))
                ++i;
            if (!text[i] || text[i] == '\n') continue;
            last_space = long(i);
        }
        // line_start moves on either way, so the count doesn't depend on this flag.
        if (flags & CUT_WRITE_BREAKS) text[last_space] = '\n';
        ++lines;
        line_start = size_t(last_space) + 1;
        last_space = -1;
        i = line_start;
    }
    return lines;
}

// State of the one tokenizer; text and delimiters are borrowed from the caller. While saved_at is
// set, a terminator stands there in place of saved.
struct Tokenizer {
    char* text = nullptr;
    size_t pos = 0;
    int longest = 0;
    const char* delimiters = nullptr;
    int cursor = -1;
    char saved = 0;
    char* saved_at = nullptr;
} g_tokens;

} // namespace

char** cut_chr_string(const char* text, int width, int* count, const char* breaks, int extra) {
    return wrap(text, width, count, breaks, extra);
}

char16_t** cut_chr_string(const char16_t* text, int width, int* count, const char16_t* breaks,
                          int extra) {
    return wrap(text, width, count, breaks, extra);
}

// Fits arrays whose first line starts a malloc block. One from line_no_length points into its
// caller's own text, which would be freed too.
void free_cut_string(char** lines) {
    if (!lines) return;
    std::free(lines[0]);
    std::free(lines);
}

void free_cut_string(char16_t** lines) {
    if (!lines) return;
    std::free(lines[0]);
    std::free(lines);
}

int how_many_lines(char* text, int width, int flags) {
    if (!text || width < 1) return 0;
    bool too_long = false;
    const int lines = wrap_at_spaces(text, width, flags, &too_long);
    return too_long ? 0 : lines;
}

char** cut_string_ext(char* text, int width, int* count, int flags) {
    if (count) *count = 0;
    if (!text || !*text) return nullptr;
    char* copy = static_cast<char*>(std::malloc(std::strlen(text) + 1));
    if (!copy) return nullptr;
    std::strcpy(copy, text);
    bool too_long = false;
    wrap_at_spaces(copy, width < 1 ? 1 : width, flags, &too_long);
    char** lines = split_lines(count, nullptr, copy);
    if (!lines) std::free(copy);
    return lines;
}

char** cut_string(char* text, int width, int* count) {
    return cut_string_ext(text, width, count, CUT_NEWLINE_TO_SPACE | CUT_WRITE_BREAKS);
}

char** line_no_length(int* count, int* longest, char* text) {
    return split_lines(count, longest, text);
}

char16_t** line_no_length(int* count, int* longest, char16_t* text) {
    return split_lines(count, longest, text);
}

void set_word_string(char* text, int longest, const char* delimiters, int cursor) {
    // Puts back the character a pending token end covers, so the previous text must still exist
    // here.
    if (g_tokens.saved_at) *g_tokens.saved_at = g_tokens.saved;
    g_tokens = Tokenizer{};
    g_tokens.text = text;
    // At least 1, since a limit of 0 would give empty tokens without moving on.
    g_tokens.longest = longest < 1 ? 1 : longest;
    g_tokens.delimiters = delimiters;
    g_tokens.cursor = cursor;
}

char* get_word_string(int* length, int* cursor_offset) {
    Tokenizer& t = g_tokens;
    if (t.saved_at) {
        *t.saved_at = t.saved;
        t.saved_at = nullptr;
    }
    if (length) *length = 0;
    if (cursor_offset) *cursor_offset = -1;
    if (!t.text || !t.text[t.pos]) return nullptr;
    const size_t start = t.pos;
    size_t end = start;
    // With "," as delimiter, "a,,b" gives "a", "," and "b": the first comma is consumed as the end
    // of "a", the second stands at the start and is a token.
    if (contains(t.delimiters, t.text[start])) {
        end = start + 1;
        t.pos = end;
        if (t.text[end]) {
            t.saved = t.text[end];
            t.saved_at = t.text + end;
            t.text[end] = 0;
        }
    } else {
        while (t.text[end] && !contains(t.delimiters, t.text[end]) &&
               end - start < size_t(t.longest))
            ++end;
        // "abcdef" with a limit of 4 gives "abcd"; the "e" is put back on the next call, which
        // gives "ef".
        if (t.text[end] && !contains(t.delimiters, t.text[end])) {
            // Cut at the longest token: the rest follows next time.
            t.saved = t.text[end];
            t.saved_at = t.text + end;
            t.text[end] = 0;
            t.pos = end;
        } else if (t.text[end]) {
            t.text[end] = 0; // the delimiter is consumed
            t.pos = end + 1;
        } else {
            t.pos = end;
        }
    }
    const int len = static_cast<int>(end - start);
    if (length) *length = len;
    // A cursor at 5 in a token of length 4 starting at 3 gives 2; a cursor at 7 lies just behind
    // it and gives -1.
    const long offset = long(t.cursor) - long(start);
    if (cursor_offset) *cursor_offset = (offset >= 0 && offset < len) ? int(offset) : -1;
    return t.text + start;
}
