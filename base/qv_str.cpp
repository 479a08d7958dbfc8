/*
 * Stores, edits and compares 8-bit texts in a single heap block that holds capacity, length and
 * characters. Nearly every change follows the same path: measure the new length, let grow_exact or
 * grow_geometric make room, copy the bytes, then call set_length, which writes length and
 * terminator together. Growth may move the block, so methods that accept a pointer into the
 * string's own text either save its offset first or build the result in a separate buffer.
 * Comparisons go through c_str(), which lets a string without a block take part as an empty one.
 */
#include "base/qv_str.h"

#include <charconv>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "base/code_pages.h"
#include "base/str_compare.h"
#include "base/error_exit.h"
#include "base/qv_format.h"
#include "platform/win/code_page.h"

namespace {

// Two 32-bit numbers stand before the text: the capacity at block[0] and the length at block[1].
// The text starts at block + 2, and header() steps back by the same amount.
constexpr int kHeader = 8;

int collate(const char* a, const char* b, bool ignore_case) {
    // Read as unsigned, bytes from 128 up index the weight table at 128 to 255; as signed
    // characters they could give negative indexes.
    const auto* x = reinterpret_cast<const unsigned char*>(a);
    const auto* y = reinterpret_cast<const unsigned char*>(b);
    for (size_t i = 0;; ++i) {
        unsigned char cx = x[i], cy = y[i];
        if (ignore_case) {
            cx = static_cast<unsigned char>(w1250_to_l(static_cast<char>(cx)));
            cy = static_cast<unsigned char>(w1250_to_l(static_cast<char>(cy)));
        }
        const int d = int(w1250_collation[cx]) - int(w1250_collation[cy]);
        if (d) return d;
        if (!cx) break;
    }
    // Different characters may share a weight. The byte comparison settles such ties, so compare
    // gives 0 only for identical texts; compare_i leaves them equal.
    return ignore_case ? 0 : std::strcmp(a, b);
}

// The total length of the first text (null counts as empty) and the texts of
// the list up to a null pointer; the list itself is not consumed.
size_t total_length(const char* first, va_list list) {
    va_list texts;
    // Walking a copy leaves the caller's list at its start, so cpyncat and ncat can go through the
    // same texts again.
    va_copy(texts, list);
    size_t total = first ? std::strlen(first) : 0;
    while (const char* t = va_arg(texts, const char*))
        total += std::strlen(t);
    va_end(texts);
    return total;
}

} // namespace

int32_t* qvstr_realloc(int32_t* block, int size) {
    // For a null block realloc allocates a new one, which is how a string gets its first block.
    auto* grown = static_cast<int32_t*>(std::realloc(block, size_t(size)));
    if (!grown) dispaly_out_of_memory_and_exit();
    return grown;
}

// ---- storage

void QvStr::reallocate(int new_capacity, int bytes) {
    // Must be noted before text is set below. An old block keeps its length, which realloc carries
    // along in the header; a new one has no valid length until set_length writes it.
    const bool fresh = !text;
    int32_t* block = qvstr_realloc(text ? header() : nullptr, kHeader + bytes);
    block[0] = new_capacity;
    text = reinterpret_cast<char*>(block + 2);
    if (fresh) set_length(0);
}

void QvStr::grow_exact(int n) {
    // Growing a string without a block to n = 10 gives capacity 11 and 8 + 22 bytes. After that n
    // = 9 fits (10 < 11), while n = 10 reallocates again to the same sizes.
    if (text && n + 1 < capacity()) return;
    reallocate(n + 1, 2 * (n + 1));
}

void QvStr::grow_geometric(int more) {
    const int len = length();
    if (text && len + more + 1 <= capacity()) return;
    // Adding single characters to a string without a block gives capacity 3, then 9 when the third
    // character arrives (2 + 1 + 1 > 3), then 21. Unlike exact growth, the block has just as many
    // text bytes as the capacity says.
    int cap = capacity();
    if (!text && more == 1)
        cap = 3;
    else
        cap = more == 1 ? 2 * cap + 3 : 2 * cap + 2 * more + 1;
    if (cap < len + more + 1) cap = len + more + 1;
    reallocate(cap, cap);
}

std::ptrdiff_t QvStr::offset_in_block(const void* bytes) const {
    // Call this before growing: the offset stays right when the block moves, the pointer doesn't.
    // Spare bytes behind the text count as inside, up to the capacity.
    const char* p = static_cast<const char*>(bytes);
    return text && p >= text && p < text + capacity() ? p - text : -1;
}

void QvStr::set_length(int n) {
    // Needs a block with room for n + 1 bytes; nothing is checked here.
    header()[1] = n;
    text[n] = 0;
}

void QvStr::destroy() {
    // The allocation starts at the header, 8 bytes before the text, so that is the address to
    // free.
    if (text) std::free(header());
    text = nullptr;
}

void QvStr::reset() {
    if (text) set_length(0);
}

void QvStr::reset(unsigned int room) {
    // Even a room of 0 creates a block here, whereas the plain reset() leaves a string without one
    // as it is.
    grow_exact(static_cast<int>(room));
    set_length(0);
}

int32_t* QvStr::alloc_buff_size(int bytes) {
    if (bytes > 0) grow_exact(bytes - 1); // capacity `bytes` unless it is larger
    return text ? header() : nullptr;
}

void QvStr::set_buff_len(int n) {
    if (n < 0) n = 0;
    const int old = length();
    grow_exact(n);
    // Going from length 3 to 5 clears bytes 3 and 4, and set_length then terminates at 5. A
    // shorter length just cuts the text.
    if (n > old) std::memset(text + old, 0, size_t(n - old));
    set_length(n);
}

int32_t* QvStr::check_space(int more) {
    if (more > 0) grow_geometric(more);
    return text ? header() : nullptr;
}

void QvStr::move_into(QvStr& other) {
    // Without this test, destroy() would free the very block about to be taken over.
    if (&other == this) return;
    destroy();
    text = other.text;
    other.text = nullptr;
}

// ---- assignment

void QvStr::set(const char* source) {
    if (!source || !*source) {
        reset();
        return;
    }
    if (source == text) return;
    const int n = static_cast<int>(std::strlen(source));
    // Growing first could free the memory that source points to, so the part goes through a string
    // of its own, whose block then replaces this one.
    if (text && source > text && source < text + capacity()) {
        // A part of this string's own text: copy it first.
        QvStr copy;
        copy.set(source);
        move_into(copy);
        return;
    }
    grow_exact(n);
    std::memcpy(text, source, size_t(n));
    set_length(n);
}

QvStr& QvStr::operator=(const QvStr& other) {
    // Equal pointers mean a shared block or two strings without one; in both cases there is
    // nothing to copy.
    if (&other == this || other.text == text) return *this;
    if (!other.text)
        reset();
    else
        set(other.text);
    return *this;
}

void QvStr::set(const std::string& source) {
    set(source.c_str());
}

QvStr& QvStr::operator=(const char16_t* source) {
    set(win::wide_to_cp1250(source ? source : u"").c_str());
    return *this;
}

void QvStr::set_size(const char* data, int count) {
    if (count < 1 || !data) {
        reset();
        return;
    }
    const std::ptrdiff_t own = offset_in_block(data);
    grow_exact(count - 1);
    if (own >= 0) data = text + own; // the block may have moved
    // The regions may overlap when data lies in this string, hence memmove. "abcdef" with a count
    // of 4 gives "abc".
    std::memmove(text, data, size_t(count - 1));
    set_length(count - 1);
}

void QvStr::set_substr(const char* source, int n) {
    if (!source || n <= 0) return;
    // Looks at no more than n bytes, so the source needs no terminator if it has at least n
    // characters.
    const int len = static_cast<int>(strnlen(source, size_t(n)));
    if (len == 0) return;
    const std::ptrdiff_t own = offset_in_block(source);
    grow_exact(len);
    if (own >= 0) source = text + own; // the block may have moved
    std::memmove(text, source, size_t(len));
    set_length(len);
}

void QvStr::set(double value) {
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // is 317 characters, which fits.
    char buffer[400];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed, 6);
    *(r.ec == std::errc() ? r.ptr : buffer) = 0;
    set(buffer);
}

void QvStr::as_double(double value) {
    set(value);
}

void QvStr::as_int(int value) {
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *r.ptr = 0;
    set(buffer);
}

void QvStr::set_utf8(const char* source, bool html_breaks) {
    if (!source) return;
    // Converted before reset(), so the source may be this string's own text. With html_breaks,
    // "a\nb" becomes "a<br>b".
    const std::string converted = win::wide_to_cp1250(win::utf8_to_wide(source));
    if (converted.empty()) return;
    if (!html_breaks) {
        set(converted.c_str());
        return;
    }
    reset();
    for (char c : converted) {
        if (c == '\n')
            add("<br>");
        else
            add(c);
    }
}

void QvStr::format_at(int at, const char* format, va_list args) {
    va_list measure;
    // Measuring uses up an argument list, so it works on a copy and leaves args for the real
    // formatting. A negative result leaves the string unchanged.
    va_copy(measure, args);
    const int n = qv_vsnprintf(static_cast<char*>(nullptr), 0, format, measure);
    va_end(measure);
    if (n < 0) return;
    // The arguments (and the format) may be this string's own text: they are
    // formatted into a block of their own before this block changes.
    std::string formatted(size_t(n) + 1, '\0');
    qv_vsnprintf(formatted.data(), formatted.size(), format, args);
    grow_exact(at + n);
    std::memcpy(text + at, formatted.data(), size_t(n));
    set_length(at + n);
}

void QvStr::sprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    format_at(0, format, args);
    va_end(args);
}

void QvStr::cpyncat(const char* first, ...) {
    va_list args;
    va_start(args, first);
    const size_t total = total_length(first, args);
    if (total == 0) {
        va_end(args);
        return;
    }
    // Joined in a separate string, so the texts passed in may be parts of this one, which stays
    // untouched until all are copied.
    QvStr built;
    built.grow_exact(static_cast<int>(total));
    size_t at = 0;
    for (const char* t = first ? first : ""; t; t = va_arg(args, const char*)) {
        const size_t n = std::strlen(t);
        std::memcpy(built.text + at, t, n);
        at += n;
    }
    va_end(args);
    built.set_length(static_cast<int>(total));
    // A string without a block takes over the new one; otherwise the text is copied, which keeps
    // the present block if it is large enough.
    if (!text) {
        move_into(built);
    } else {
        set(built.text);
        built.destroy();
    }
}

// ---- appending

void QvStr::add(const char* source) {
    if (!source) return;
    if (!text) {
        set(source);
        return;
    }
    // Length and offset are taken before growth. Adding "abc" to itself copies 3 bytes from offset
    // 0 to offset 3 and gives "abcabc".
    const int len = length();
    const int more = static_cast<int>(std::strlen(source));
    const std::ptrdiff_t own = offset_in_block(source);
    grow_exact(len + more);
    if (own >= 0) source = text + own; // the block may have moved
    std::memmove(text + len, source, size_t(more));
    set_length(len + more);
}

void QvStr::add(const QvStr& other) {
    if (!other.text) return;
    if (!text) {
        *this = other;
        return;
    }
    add(other.text);
}

void QvStr::add(const char16_t* source) {
    if (!source) return;
    add(win::wide_to_cp1250(source).c_str());
}

void QvStr::add(char c) {
    // A zero would act as a terminator inside the text, so it is not appended.
    if (!c) return;
    grow_geometric(1);
    const int len = length();
    text[len] = c;
    set_length(len + 1);
}

void QvStr::add(const void* bytes, int count) {
    if (count <= 0) return;
    const std::ptrdiff_t own = offset_in_block(bytes);
    grow_geometric(count);
    if (own >= 0) bytes = text + own; // the block may have moved
    const int len = length();
    // A null pointer appends count zero bytes. As the bytes may contain zeros, length() can exceed
    // what strlen finds, and searches or comparisons stop at the first zero.
    if (bytes)
        std::memmove(text + len, bytes, size_t(count));
    else
        std::memset(text + len, 0, size_t(count));
    set_length(len + count);
}

void QvStr::add_sprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    format_at(length(), format, args);
    va_end(args);
}

void QvStr::ncat(const char* first, ...) {
    va_list args;
    va_start(args, first);
    const size_t total = total_length(first, args);
    if (total == 0) {
        va_end(args);
        return;
    }
    // Reserves room for all the texts at once; a string that already has a block grows in each add
    // instead.
    if (!text) {
        grow_exact(static_cast<int>(total));
        set_length(0);
    }
    add(first);
    while (const char* t = va_arg(args, const char*))
        add(t);
    va_end(args);
}

// ---- editing

void QvStr::trim_right() {
    if (!text) return;
    int len = length();
    while (len > 0 && text[len - 1] == ' ')
        --len;
    set_length(len);
}

void QvStr::trim() {
    if (!text) return;
    // Cutting the end first leaves fewer bytes to move. "  ab " is cut to length 4, then 2 bytes
    // move down by 2.
    trim_right();
    int lead = 0;
    const int len = length();
    while (lead < len && text[lead] == ' ')
        ++lead;
    if (lead) {
        std::memmove(text, text + lead, size_t(len - lead));
        set_length(len - lead);
    }
}

void QvStr::delete_last_n_char(int n) {
    if (!text || n <= 0) return;
    const int len = length();
    set_length(n >= len ? 0 : len - n);
}

void QvStr::delete_all_r_n_char(QvStr& other) const {
    // Emptying the other string would also erase the source if both were the same.
    if (&other == this) return;
    other.reset();
    if (!text) return;
    for (const char* p = text; *p; ++p)
        if (*p != '\r' && *p != '\n') other.add(*p);
}

// ---- comparison

int QvStr::compare(const char* other) const {
    return collate(c_str(), other ? other : "", false);
}
int QvStr::compare(const QvStr& other) const {
    return compare(other.c_str());
}
int QvStr::compare(const std::string& other) const {
    return compare(other.c_str());
}
int QvStr::compare_i(const char* other) const {
    return collate(c_str(), other ? other : "", true);
}
int QvStr::compare_i(const QvStr& other) const {
    return compare_i(other.c_str());
}
int QvStr::compare_i(const std::string& other) const {
    return compare_i(other.c_str());
}
int QvStr::compare_i(const UnicodeString& other) const {
    return compare_i(win::wide_to_cp1250(other).c_str());
}
bool QvStr::equals(const char* other) const {
    // A null text compares as an empty one here, whereas same_text gives false for null and
    // operator== then asks whether there is a block.
    return compare(other) == 0;
}
bool QvStr::equals_i(const char* other) const {
    return compare_i(other) == 0;
}

bool QvStr::same_text(const QvStr& other) const {
    return std::strcmp(c_str(), other.c_str()) == 0;
}

bool QvStr::same_text(const char* other) const {
    return other && std::strcmp(c_str(), other) == 0;
}

bool QvStr::ends_with(const char* suffix) const {
    if (!text || !suffix) return false;
    const size_t len = size_t(length());
    const size_t n = std::strlen(suffix);
    if (len < n) return false;
    // For "REPORT.PDF" and ".pdf" the comparison starts at 10 - 4 = 6. An empty suffix matches any
    // string that has a block.
    const auto* a = reinterpret_cast<const unsigned char*>(text + len - n);
    const auto* b = reinterpret_cast<const unsigned char*>(suffix);
    for (size_t i = 0; i < n; ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

const char* QvStr::contains(const char* part) const {
    if (!text || !part) return nullptr;
    return std::strstr(text, part);
}

const char* QvStr::contains(const QvStr& part) const {
    return contains(part.text);
}

bool operator==(const QvStr& left, const char* right) {
    // An emptied string that still has its block equals "" but not null.
    if (!right) return !left.has_block();
    return std::strcmp(left.c_str(), right) == 0;
}

bool operator==(const QvStr& left, const QvStr& right) {
    if (!right.has_block()) return !left.has_block();
    return std::strcmp(left.c_str(), right.c_str()) == 0;
}
