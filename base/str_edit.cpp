/*
 * Edits texts in place, mostly by one of two techniques: a write pointer that trails the read
 * pointer and drops characters, or a memmove that carries the tail and its terminator along.
 * Templates hold the code shared by the 8-bit and wide forms of inserting and trimming. Word
 * deletion relies on find_next_word and find_prev_word for its limits. Blanks are judged in two
 * ways, by the plain ' ' or by the space class through is_w1250_space, and the functions are not
 * interchangeable in this.
 */
#include "base/str_edit.h"

#include <cstring>

#include "base/code_pages.h"
#include "base/wide_cstr.h"

namespace {

bool is_w1250_space(char c) {
    // The cast keeps bytes from 0x80 up from becoming negative indexes where char is signed.
    return w1250_ctype[static_cast<unsigned char>(c)] & W1250_SPACE;
}

template <class C> C* insert_at(C* text, unsigned position, int c, size_t size) {
    if (!text) return text;
    size_t len = 0;
    while (text[len])
        ++len;
    // The 2 stands for the new character and the terminator: "abc" needs a size of at least 5.
    if (len + 2 > size) return text;
    const size_t at = position > len ? len : position;
    // Shifting runs from the end, terminator first, so no character is overwritten before it has
    // moved.
    for (size_t i = len + 1; i > at; --i)
        text[i] = text[i - 1];
    text[at] = static_cast<C>(c);
    return text;
}

template <class C> C* trim_right_impl(C* text) {
    if (!text) return text;
    size_t len = 0;
    while (text[len])
        ++len;
    while (len > 0 && (text[len - 1] == C(0x20) ||
                       static_cast<std::make_unsigned_t<C>>(text[len - 1]) == 0xA0))
        --len;
    // For a text of blanks alone len has reached 0, which leaves an empty text.
    text[len] = 0;
    return text;
}

template <class C> C* trim_impl(C* text) {
    if (!text) return text;
    // Trimming the right side first empties an all-blank text, so the search for leading spaces
    // then stops at once.
    trim_right_impl(text);
    size_t lead = 0;
    while (text[lead] == C(' '))
        ++lead;
    if (lead) {
        size_t i = 0;
        // The condition tests the character just copied, so the loop ends only after the
        // terminator has moved too.
        do {
            text[i] = text[i + lead];
        } while (text[i++]);
    }
    return text;
}

} // namespace

char* delete_char(char* text, int position) {
    if (!text || position < 0) return text;
    const size_t len = std::strlen(text);
    if (size_t(position) >= len) return text;
    // The count len - position includes the terminator: deleting at 1 in "abc" moves two bytes,
    // 'c' and the zero.
    std::memmove(text + position, text + position + 1, len - size_t(position));
    return text;
}

char* insert_char(char* text, unsigned position, int c, size_t size) {
    return insert_at(text, position, c, size);
}

char16_t* insert_char(char16_t* text, unsigned position, int c, size_t size) {
    return insert_at(text, position, c, size);
}

char* del_chr(char* text, char c) {
    // A zero c is refused because strchr would find the terminator, and the move would then read
    // behind the text.
    if (!text || !c) return nullptr;
    char* at = std::strchr(text, c);
    // The returned place afterwards holds the character that followed the removed one, or the
    // terminator.
    if (at) std::memmove(at, at + 1, std::strlen(at + 1) + 1);
    return at;
}

char* str_chr_from_to(char* text, char from, char to) {
    if (!text || !from) return text;
    // The step comes before the next test, so even with a zero `to` the walk covers the whole
    // original text and turns each match into a terminator.
    for (char* p = text; *p; ++p)
        if (*p == from) *p = to;
    return text;
}

char* replace_chars(char* text, char from, char to) {
    return str_chr_from_to(text, from, to);
}

char* remove_chars(char* text, char first, char second) {
    if (!text) return text;
    // out never gets ahead of p, so each character is read before its place can be reused.
    char* out = text;
    for (const char* p = text; *p; ++p)
        if (*p != first && *p != second) *out++ = *p;
    *out = 0;
    return text;
}

char* change_end_line_to_space(char* text) {
    if (!text) return text;
    char* out = text;
    for (const char* p = text; *p; ++p) {
        // Dropping '\r' makes a "\r\n" pair one space rather than two.
        if (*p == '\r') continue;
        *out++ = *p == '\n' ? ' ' : *p;
    }
    *out = 0;
    return text;
}

char* change_comma_into_period(char* text) {
    return str_chr_from_to(text, ',', '.');
}

char* clear_all_commas(char* destination, const char* source) {
    if (!destination) return destination;
    // Because out never overtakes the reading position, source and destination may be the same
    // buffer.
    char* out = destination;
    if (source)
        for (const char* p = source; *p; ++p)
            if (static_cast<unsigned char>(*p) != 0xA0) *out++ = *p;
    *out = 0;
    return destination;
}

char* str_pl_to_upper(char* destination, const char* source, int n) {
    if (!destination || !source) return destination;
    for (int i = 0; i < n; ++i) {
        destination[i] =
            static_cast<char>(polish_to_upper_seq[static_cast<unsigned char>(source[i])]);
        // The test follows the write so that the zero byte goes through the table as well. A
        // source with n or more bytes before its terminator ends the loop without reaching it.
        if (!source[i]) break;
    }
    return destination;
}

int to_upper_pl(int c) {
    // The mask makes a sign-extended char a valid index: -1 becomes 0xFF.
    return polish_to_upper_seq[c & 0xFF];
}

bool str_is_empty(const char* text) {
    return !text || !*text;
}
bool str_is_empty(const char16_t* text) {
    return !text || !*text;
}
void str_set_empty(char* text) {
    if (text) *text = 0;
}
void str_set_empty(char16_t* text) {
    if (text) *text = 0;
}

char* trim_right(char* text) {
    return trim_right_impl(text);
}
char16_t* wtrim_right(char16_t* text) {
    return trim_right_impl(text);
}
char* trim(char* text) {
    return trim_impl(text);
}
char16_t* wtrim(char16_t* text) {
    return trim_impl(text);
}

char* skip_space(char* text) {
    if (!text) return nullptr;
    while (*text == ' ')
        ++text;
    // A text of spaces alone gives null here, whereas skip_spaces returns a pointer to the
    // terminator.
    return *text ? text : nullptr;
}

int len_without_spaces(const char* text) {
    int n = 0;
    if (text)
        for (; *text; ++text)
            if (*text != ' ') ++n;
    return n;
}

const char* skip_spaces(const char* text) {
    if (!text) return text;
    while (*text && is_w1250_space(*text))
        ++text;
    return text;
}

char* skip_till_space(char* text) {
    if (!text) return text;
    while (*text && !is_w1250_space(*text))
        ++text;
    return text;
}

char* backskip_spaces(char* position, int steps) {
    if (!position) return position;
    // The character at position itself is tested too, so steps = 3 reads up to four characters,
    // and the caller must make sure that position - steps still lies in the text. Negative steps
    // read nothing and return position.
    for (int i = 0; i <= steps; ++i)
        if (!is_w1250_space(position[-i])) return position - i;
    return position - (steps > 0 ? steps : 0);
}

char* backskip_till_space(char* position, int steps) {
    if (!position) return position;
    for (int i = 0; i <= steps; ++i)
        if (is_w1250_space(position[-i])) return position - i;
    return position - (steps > 0 ? steps : 0);
}

char* remove_all_spaces(char* text) {
    if (!text) return text;
    char* out = text;
    for (const char* p = text; *p; ++p)
        if (!is_w1250_space(*p)) *out++ = *p;
    *out = 0;
    return text;
}

char* remove_duplicate_spaces(char* text) {
    if (!text) return text;
    // Of each run the last character survives: a tab followed by a space leaves the space. The
    // p[1] test keeps a single blank at the end of the text.
    char* out = text;
    for (const char* p = text; *p; ++p)
        if (!(is_w1250_space(*p) && p[1] && is_w1250_space(p[1]))) *out++ = *p;
    *out = 0;
    return text;
}

int find_next_word(char* text, int position) {
    if (!text) return 0;
    const int len = static_cast<int>(std::strlen(text));
    int i = position < 0 ? 0 : position > len ? len : position;
    // Starting on a blank, this loop does nothing and only the blanks are skipped. In "ab  cd"
    // both 1 and 2 lead to 4.
    while (text[i] && !is_w1250_space(text[i]))
        ++i;
    while (text[i] && is_w1250_space(text[i]))
        ++i;
    return i;
}

int find_prev_word(char* text, int position) {
    if (!text) return 0;
    const int len = static_cast<int>(std::strlen(text));
    int i = position < 0 ? 0 : position > len ? len : position;
    // Looking at text[i - 1] means that a position at the start of a word goes to the word before:
    // in "ab  cd", 4 gives 0 but 5 gives 4.
    while (i > 0 && is_w1250_space(text[i - 1]))
        --i;
    while (i > 0 && !is_w1250_space(text[i - 1]))
        --i;
    return i;
}

char* del_next_word(char* text, int position) {
    if (!text) return text;
    const int len = static_cast<int>(std::strlen(text));
    // A position outside the text changes nothing here, while del_prev_word moves it to the
    // nearest end.
    if (position < 0 || position > len) return text;
    const int next = find_next_word(text, position);
    // In "ab  cd ef" position 4 gives next = 7; three bytes move, "ef" and the terminator, leaving
    // "ab  ef".
    std::memmove(text + position, text + next, size_t(len - next) + 1);
    return text;
}

int del_prev_word(char* text, int position) {
    if (!text) return 0;
    const int len = static_cast<int>(std::strlen(text));
    // find_prev_word limits only its own copy of the position, and the move below needs the
    // limited value as well.
    if (position < 0) position = 0;
    if (position > len) position = len;
    const int start = find_prev_word(text, position);
    std::memmove(text + start, text + position, size_t(len - position) + 1);
    return start;
}

void remove_multiple_spaces(UnicodeString& text, int start, int end) {
    const int len = static_cast<int>(text.size());
    if (end == -1 || end > len) end = len;
    if (start < 1) start = 1;
    // This also covers an empty text, where end is 0 and start 1.
    if (start > end) return;
    UnicodeString middle;
    // Only spaces inside the range are compared with each other: for "a  b  c" and the range 1 to
    // 4 the result is "a b  c".
    for (int i = start - 1; i < end; ++i)
        if (!(text[i] == u' ' && !middle.empty() && middle.back() == u' ')) middle += text[i];
    text.replace(size_t(start - 1), size_t(end - start + 1), middle);
}

std::vector<UnicodeString> cut_search_mask(const UnicodeString& mask) {
    std::vector<UnicodeString> words;
    const size_t n = mask.size();
    size_t i = 0;
    while (i < n) {
        UnicodeString word;
        if (mask[i] == u'"') {
            ++i;
            while (i < n) {
                // A doubled quote adds one quote and the word goes on; a single one closes it. So
                // "a ""b"" c" with its outer quotes gives the word a "b" c. Without a closing
                // quote the word runs to the end of the mask.
                if (mask[i] == u'"') {
                    if (i + 1 < n && mask[i + 1] == u'"') {
                        word += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                word += mask[i++];
            }
        } else {
            while (i < n && mask[i] != u' ')
                word += mask[i++];
        }
        // Pushed even when empty, which is how a leading or doubled space yields an empty word.
        // Text directly behind a closing quote starts a new word without needing a space.
        words.push_back(word);
        if (i < n && mask[i] == u' ') {
            ++i;
            // A space at the very end has an empty word behind it, which the outer loop would no
            // longer reach.
            if (i == n) words.emplace_back();
        }
    }
    return words;
}
