/*
 * Formats printf-style text into char or char16_t buffers with one shared template. format_impl
 * parses each conversion into a Conversion, turns the argument into text and passes it through
 * emit, which pads it, to a Sink, which counts every unit but stores only those that fit. Integers
 * are handed to std::snprintf with a rebuilt format; floating-point values use std::to_chars,
 * which ignores the locale. Texts and characters of the other width are converted through code
 * page 1250.
 */
#include "base/qv_format.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/code_page.h"

namespace {

// Bounded output that keeps counting after the buffer is full. size includes the terminator: with
// size 4, "hello" stores "hel" and a zero, while total reaches 5.
template <class C> struct Sink {
    C* out;
    size_t size;
    size_t total = 0;
    void put(char32_t c) {
        // The + 1 keeps the last unit for the terminator. With size 0 nothing is ever stored, so
        // out may then be null.
        if (total + 1 < size) out[total] = static_cast<C>(c);
        ++total;
    }
    void finish() {
        // Ends the text behind the last stored unit, or in the last unit of the buffer when the
        // output was cut.
        if (size > 0) out[total < size ? total : size - 1] = 0;
    }
};

struct Conversion {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = 0;
    // -1 means that no precision was given, which differs from an explicit 0: %f prints 6 decimals
    // for the first and none for the second.
    int precision = -1;
};

// Pads a ready text (units of type T) to the width.
template <class C, class T>
void emit(Sink<C>& sink, const Conversion& field, const T* text, size_t len, size_t sign_len = 0,
          bool zero_ok = false) {
    const size_t width = field.width > 0 ? static_cast<size_t>(field.width) : 0;
    const size_t pad = width > len ? width - len : 0;
    // Zeros go between the sign and the digits: "-5" with width 5 and sign_len 1 becomes "-0005".
    // Left alignment overrides zero padding.
    if (!field.left && field.zero && zero_ok) {
        for (size_t i = 0; i < sign_len; ++i)
            sink.put(static_cast<char32_t>(text[i]));
        for (size_t i = 0; i < pad; ++i)
            sink.put('0');
        for (size_t i = sign_len; i < len; ++i)
            sink.put(static_cast<char32_t>(text[i]));
        return;
    }
    if (!field.left)
        for (size_t i = 0; i < pad; ++i)
            sink.put(' ');
    for (size_t i = 0; i < len; ++i) {
        using U = std::make_unsigned_t<T>;
        // Goes through the unsigned type so that a char above 127 isn't sign-extended: byte E1
        // stays E1 when widened.
        sink.put(static_cast<char32_t>(static_cast<U>(text[i])));
    }
    if (field.left)
        for (size_t i = 0; i < pad; ++i)
            sink.put(' ');
}

// Makes the text of the number with its sign, but without padding; the caller passes it to emit
// for the width.
void format_float(std::string& out, double v, char conv, const Conversion& field) {
    char buffer[800];
    int precision = field.precision < 0 ? 6 : field.precision;
    // Keeps the longest fixed text within the buffer: a sign, up to 309 digits, the point and 350
    // decimals make 661 characters.
    if (precision > 350) precision = 350;
    std::to_chars_result r{};
    // Setting bit 0x20 turns an ASCII capital into its small letter, so F and f share a branch;
    // capitals are restored at the end.
    const char lower = static_cast<char>(conv | 0x20);
    if (lower == 'f') {
        r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, precision);
    } else if (lower == 'e') {
        r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific,
                          precision);
    } else if (lower == 'g') {
        // For %g the precision counts significant digits, so 0 is taken as 1, as in C.
        r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general,
                          precision == 0 ? 1 : precision);
    } else {
        // Without a precision, to_chars gives the shortest hexadecimal text that holds the exact
        // value.
        r = field.precision < 0
                ? std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::hex)
                : std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::hex,
                                precision);
    }
    out.assign(buffer, r.ec == std::errc() ? r.ptr : buffer);
    if (lower == 'a') {
        const size_t at = out[0] == '-' ? 1 : 0;
        // to_chars writes no 0x, so it is put in behind a minus sign: -3 gives "-1.8p+1" and then
        // "-0x1.8p+1". Infinity and NaN get none.
        if (out.compare(at, 3, "inf") != 0 && out.compare(at, 3, "nan") != 0) out.insert(at, "0x");
    }
    // Only a text without a minus gets a sign, and plus wins over space when both flags are given.
    if (out.empty() || out[0] != '-') {
        if (field.plus)
            out.insert(out.begin(), '+');
        else if (field.space)
            out.insert(out.begin(), ' ');
    }
    // Done last, so the 0x prefix, the exponent letter, inf and nan become capitals too.
    if (conv >= 'A' && conv <= 'Z')
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
}

template <class C> int format_impl(C* out, size_t size, const C* f, va_list args) {
    Sink<C> sink{out, size};
    // A null format gives an empty text and the result 0.
    if (!f) {
        sink.finish();
        return 0;
    }
    while (*f) {
        if (*f != '%') {
            sink.put(static_cast<char32_t>(static_cast<std::make_unsigned_t<C>>(*f++)));
            continue;
        }
        // start remembers the percent sign, so that an unknown conversion can be printed as it was
        // written.
        const C* start = f++;
        Conversion field;
        // Flags may come in any order and repeat. A 0 is a flag only here, before the width: in
        // %010d the first 0 is the flag and 10 the width.
        for (;; ++f) {
            if (*f == '-')
                field.left = true;
            else if (*f == '+')
                field.plus = true;
            else if (*f == ' ')
                field.space = true;
            else if (*f == '#')
                field.alt = true;
            else if (*f == '0')
                field.zero = true;
            else
                break;
        }
        if (*f == '*') {
            field.width = va_arg(args, int);
            // A negative width argument means left alignment with the positive width, so -8 acts
            // like %-8.
            if (field.width < 0) field.left = true, field.width = -field.width;
            ++f;
        } else {
            while (*f >= '0' && *f <= '9')
                field.width = field.width * 10 + (*f++ - '0');
        }
        if (*f == '.') {
            ++f;
            field.precision = 0;
            if (*f == '*') {
                // A negative precision argument acts as if none were given, since later code only
                // tests for values below 0.
                field.precision = va_arg(args, int);
                ++f;
            } else {
                while (*f >= '0' && *f <= '9')
                    field.precision = field.precision * 10 + (*f++ - '0');
            }
        }
        // With precision limited to 4000 further down, this cap keeps every integer text within
        // the 4200 characters of number.
        if (field.width > 4096) field.width = 4096;
        int len_mod = 0; // 1 hh, 2 h, 3 l, 4 ll, 5 j, 6 z, 7 t, 8 L
        // A doubled letter advances f twice, once inside the parentheses and once after the comma,
        // so f ends on the conversion letter.
        if (*f == 'h')
            len_mod = (f[1] == 'h') ? (++f, 1) : 2, ++f;
        else if (*f == 'l')
            len_mod = (f[1] == 'l') ? (++f, 4) : 3, ++f;
        else if (*f == 'j')
            len_mod = 5, ++f;
        else if (*f == 'z')
            len_mod = 6, ++f;
        else if (*f == 't')
            len_mod = 7, ++f;
        else if (*f == 'L')
            len_mod = 8, ++f;
        const C conv = *f;
        // A format that ends inside a conversion stays on its terminator, so the outer loop stops
        // there and the default case prints the unfinished part.
        if (conv) ++f;
        switch (conv) {
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X': {
            const bool is_signed = conv == 'd' || conv == 'i';
            char spec_text[32];
            char number[4200];
            int n = 0;
            std::string flags;
            if (field.left) flags += '-';
            if (field.plus) flags += '+';
            if (field.space) flags += ' ';
            if (field.alt) flags += '#';
            if (field.zero) flags += '0';
            // The format is rebuilt with ll because every value is widened to long long below:
            // %08x becomes %08llx. Precision is left out when none was given, since any precision
            // would make snprintf ignore the 0 flag.
            if (field.precision >= 0)
                std::snprintf(spec_text, sizeof spec_text, "%%%s%d.%dll%c", flags.c_str(),
                              field.width, field.precision > 4000 ? 4000 : field.precision,
                              static_cast<char>(conv));
            else
                std::snprintf(spec_text, sizeof spec_text, "%%%s%dll%c", flags.c_str(), field.width,
                              static_cast<char>(conv));
            if (is_signed) {
                long long v;
                switch (len_mod) {
                case 1:
                    // Arguments smaller than int arrive promoted to int, so they are read as int
                    // and cut down afterwards: 300 printed with %hhd gives 44.
                    v = static_cast<signed char>(va_arg(args, int));
                    break;
                case 2:
                    v = static_cast<short>(va_arg(args, int));
                    break;
                case 3:
                    v = va_arg(args, long);
                    break;
                case 4:
                    v = va_arg(args, long long);
                    break;
                case 5:
                    v = va_arg(args, intmax_t);
                    break;
                case 6:
                    v = static_cast<long long>(va_arg(args, size_t));
                    break;
                case 7:
                    v = va_arg(args, ptrdiff_t);
                    break;
                default:
                    v = va_arg(args, int);
                    break;
                }
                n = std::snprintf(number, sizeof number, spec_text, v);
            } else {
                unsigned long long v;
                switch (len_mod) {
                case 1:
                    v = static_cast<unsigned char>(va_arg(args, unsigned));
                    break;
                case 2:
                    v = static_cast<unsigned short>(va_arg(args, unsigned));
                    break;
                case 3:
                    v = va_arg(args, unsigned long);
                    break;
                case 4:
                    v = va_arg(args, unsigned long long);
                    break;
                case 5:
                    v = va_arg(args, uintmax_t);
                    break;
                case 6:
                    v = va_arg(args, size_t);
                    break;
                case 7:
                    v = static_cast<unsigned long long>(va_arg(args, ptrdiff_t));
                    break;
                default:
                    v = va_arg(args, unsigned);
                    break;
                }
                n = std::snprintf(number, sizeof number, spec_text, v);
            }
            if (n > 0) {
                // snprintf has already applied width and flags, so an empty Conversion is used to
                // copy the text without padding it twice.
                Conversion plain;
                emit(sink, plain, number, std::strlen(number));
            }
            break;
        }
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'a':
        case 'A': {
            // A long double must be fetched as its own type, or the arguments after it would be
            // misread; it is formatted with the precision of a double.
            const double v = len_mod == 8 ? static_cast<double>(va_arg(args, long double))
                                          : va_arg(args, double);
            std::string text;
            format_float(text, v, static_cast<char>(conv), field);
            // The length of the sign lets emit put zeros behind it: -1.5 with %07.1f gives
            // "-0001.5".
            const size_t sign =
                (!text.empty() && (text[0] == '-' || text[0] == '+' || text[0] == ' ')) ? 1 : 0;
            const bool finite =
                text.find_first_of("in", sign) == std::string::npos || (conv | 0x20) == 'a';
            emit(sink, field, text.data(), text.size(), sign, finite);
            break;
        }
        case 'c': {
            const int v = va_arg(args, int);
            char32_t c;
            // Without a modifier the argument has the width of the output, as in Microsoft's wide
            // printf. Narrow output takes a wide character with l, wide output a narrow one with
            // h.
            const bool narrow_arg = sizeof(C) == 1 ? len_mod != 3 : len_mod == 2;
            if (narrow_arg)
                c = sizeof(C) == 1 ? static_cast<unsigned char>(v)
                                   : win::cp1250_char(static_cast<unsigned char>(v));
            else if (sizeof(C) == 1) {
                const int b = win::cp1250_byte(static_cast<char16_t>(v));
                // A wide character with no byte in code page 1250 is printed as a question mark.
                c = b < 0 ? U'?' : static_cast<char32_t>(b);
            } else
                c = static_cast<char16_t>(v);
            Conversion s = field;
            s.zero = false;
            const char32_t one[1] = {c};
            if (!s.left)
                for (int i = 1; i < s.width; ++i)
                    sink.put(' ');
            // A character of value 0 is also stored and counted, so the output can then contain a
            // zero before its end.
            sink.put(one[0]);
            if (s.left)
                for (int i = 1; i < s.width; ++i)
                    sink.put(' ');
            break;
        }
        case 's': {
            const bool narrow_arg = sizeof(C) == 1 ? len_mod != 3 : len_mod == 2;
            Conversion s = field;
            s.zero = false;
            if (narrow_arg) {
                const char* text = va_arg(args, const char*);
                // Precision applies to this replacement text too: a null pointer with %.3s prints
                // "(nu".
                if (!text) text = "(null)";
                size_t len = 0;
                while (text[len] && (field.precision < 0 || len < size_t(field.precision)))
                    ++len;
                if (sizeof(C) == 1) {
                    emit(sink, s, text, len);
                } else {
                    // Precision has already limited the source characters; width is applied to the
                    // converted text.
                    const std::u16string w = win::cp1250_to_wide(std::string_view(text, len));
                    emit(sink, s, w.data(), w.size());
                }
            } else {
                const char16_t* text = va_arg(args, const char16_t*);
                // The wide branch works like the narrow one: it is cut by precision first, then
                // converted if the output is narrow, and padded last.
                if (!text) text = u"(null)";
                size_t len = 0;
                while (text[len] && (field.precision < 0 || len < size_t(field.precision)))
                    ++len;
                if (sizeof(C) == 2) {
                    emit(sink, s, text, len);
                } else {
                    const std::string n = win::wide_to_cp1250(std::u16string_view(text, len));
                    emit(sink, s, n.data(), n.size());
                }
            }
            break;
        }
        case 'p': {
            char number[40];
            // The look of a pointer is left to the C library, so it can differ between platforms.
            std::snprintf(number, sizeof number, "%p", va_arg(args, void*));
            Conversion s = field;
            s.zero = false;
            emit(sink, s, number, std::strlen(number));
            break;
        }
        // The pointer is fetched only to keep the later arguments in step; nothing is written
        // through it and nothing is printed.
        case 'n':
            (void)va_arg(args, void*);
            break;
        case '%':
            sink.put('%');
            break;
        // No argument is fetched for the unknown letter itself, so %5y prints "%5y" and the next
        // conversion gets the next argument.
        default:
            // Unknown conversion: printed as written.
            for (const C* p = start; p < f; ++p)
                sink.put(static_cast<char32_t>(static_cast<std::make_unsigned_t<C>>(*p)));
            break;
        }
    }
    sink.finish();
    // The full length without the terminator, even when the output was cut: a result equal to or
    // above size means truncation.
    return static_cast<int>(sink.total);
}

} // namespace

// args is used up by the call, so a caller that measures first and formats second needs va_copy
// for the second pass.
int qv_vsnprintf(char* out, size_t size, const char* format, va_list args) {
    return format_impl(out, size, format, args);
}

// size counts char16_t units, not bytes, and so does the result.
int qv_vsnprintf(char16_t* out, size_t size, const char16_t* format, va_list args) {
    return format_impl(out, size, format, args);
}

// With a null buffer and size 0 this only measures: "%d" with 42 returns 2, so a buffer of 3 is
// needed.
int qv_snprintf(char* out, size_t size, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = qv_vsnprintf(out, size, format, args);
    va_end(args);
    return n;
}

int qv_snprintf(char16_t* out, size_t size, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = qv_vsnprintf(out, size, format, args);
    va_end(args);
    return n;
}
