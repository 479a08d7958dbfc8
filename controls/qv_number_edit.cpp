/*
 * Keeps a number as the text of a line edit: reading parses what is shown, and writing formats a
 * value into that text. Reading also cleans the shown text down to the characters of CharRange, so
 * get_value changes the display and set_value has to follow where the formatted look is wanted.
 * DoEnter records the value and its decimals and leaves the bare number; DoExit checks the limits,
 * formats again and compares with the record, or restores it and takes the focus back. Conversions
 * use FormatSettings and locale-free routines throughout.
 */
#include "controls/qv_number_edit.h"

#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "base/format_settings.h"
#include "base/localization.h"
#include "base/number_format.h"
#include "controls/qv_message_box.h"

namespace {

// Fixed-point digits of a number, "." as the point, whatever the locale,
// rounded half away from zero on its shortest exact decimal form.
std::string fixed_digits(double value, int decimals) {
    // Large enough for any finite double in fixed notation: up to 309 digits before the point, or
    // about 330 characters for the tiniest values.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (r.ec != std::errc()) return "0";
    std::string s(buffer, r.ptr);
    const bool negative = !s.empty() && s[0] == '-';
    if (negative) s.erase(0, 1);
    size_t dot = s.find('.');
    if (dot == std::string::npos) {
        dot = s.size();
        s += '.';
    }
    std::string frac = s.substr(dot + 1);
    std::string whole = s.substr(0, dot);
    // Only the first dropped digit decides. 1.005 to 2 decimals is rounded from the text "1.005",
    // giving 1.01, although the stored double lies slightly below 1.005.
    const bool up = int(frac.size()) > decimals && frac[size_t(decimals)] >= '5';
    frac.resize(size_t(decimals), '0');
    std::string digits = whole + frac;
    // The carry runs over whole and fraction as one string. 9.99 to 1 decimal starts as "99",
    // turns into "00", gets a 1 in front and is split again as "10.0".
    if (up) {
        int i = int(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[size_t(i)] == '9') {
                digits[size_t(i)] = '0';
            } else {
                ++digits[size_t(i)];
                break;
            }
        }
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    std::string out = digits.substr(0, digits.size() - size_t(decimals));
    if (decimals > 0) out += '.' + digits.substr(digits.size() - size_t(decimals));
    return (negative ? "-" : "") + out;
}

// Widens byte by byte, which is right for ASCII only; the callers pass digits, signs, points and
// exponents.
std::u16string widen_ascii(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

// The length of a printf conversion that starts at text[i] (the "%"), or 0
// when what follows is no conversion of a number.
size_t float_conversion_length(const std::u16string& text, size_t i) {
    // Reads flags, width, precision and an optional l or L in printf order. "%-8.2f" gives 6, "%d"
    // gives 0.
    size_t j = i + 1;
    while (j < text.size() && std::u16string_view(u"-+ #0").find(text[j]) != std::u16string::npos)
        ++j;
    while (j < text.size() && text[j] >= u'0' && text[j] <= u'9')
        ++j;
    if (j < text.size() && text[j] == u'.') {
        ++j;
        while (j < text.size() && text[j] >= u'0' && text[j] <= u'9')
            ++j;
    }
    if (j < text.size() && (text[j] == u'l' || text[j] == u'L')) ++j;
    if (j < text.size() && std::u16string_view(u"fFgGeE").find(text[j]) != std::u16string::npos)
        return j + 1 - i;
    return 0;
}

} // namespace

// Example, with "," and "." as separators: "#,##0.00" and 1234.5 give "1,234.50", while
// "0.########" and 2.5 give "2.5". The pattern is read first, then the digits are cut or padded to
// it.
std::u16string QV_number_edit::format_float(const std::u16string& pattern, double value) {
    if (!std::isfinite(value)) return u"0";
    // The first section only; quoted texts and characters other than the
    // placeholders stand before or after the number as they are.
    std::u16string prefix, suffix;
    int minInt = 0, minFrac = 0, maxFrac = 0;
    bool group = false, point = false, digitsSeen = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (c == u';') break;
        if (c == u'"' || c == u'\'') {
            const size_t end = pattern.find(c, i + 1);
            const std::u16string literal =
                pattern.substr(i + 1, (end == std::u16string::npos ? pattern.size() : end) - i - 1);
            (digitsSeen ? suffix : prefix) += literal;
            // A quote left open makes the rest of the pattern literal. Otherwise the scan jumps to
            // the closing quote, so a ";" between quotes does not end the section.
            if (end == std::u16string::npos) break;
            i = end;
            continue;
        }
        if (c == u'0' || c == u'#') {
            digitsSeen = true;
            if (point) {
                ++maxFrac;
                // A 0 makes the places before it required too: "0.#0" shows two decimals at least.
                if (c == u'0') minFrac = maxFrac;
            } else if (c == u'0') {
                ++minInt;
            }
        } else if (c == u'.' && !point) {
            point = true;
            digitsSeen = true;
        } else if (c == u',' && !point) {
            group = true;
        } else {
            (digitsSeen ? suffix : prefix) += c;
        }
    }
    maxFrac = std::min(maxFrac, 18);
    // Lowered together with maxFrac, so no more places are required than fixed_digits produces.
    minFrac = std::min(minFrac, maxFrac);
    std::string digits = fixed_digits(std::fabs(value), maxFrac);
    std::string whole = digits, frac;
    if (const size_t dot = digits.find('.'); dot != std::string::npos) {
        whole = digits.substr(0, dot);
        frac = digits.substr(dot + 1);
    }
    while (int(frac.size()) > minFrac && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    // "#.##" shows 0.5 without its leading zero. If nothing at all is left, as for 0, a single "0"
    // is put back below.
    if (whole == "0" && minInt == 0) whole.clear();
    while (int(whole.size()) < minInt)
        whole.insert(whole.begin(), '0');
    // Judged on the rounded digits, so -0.001 with "0.00" shows "0.00" and not "-0.00".
    const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                      frac.find_first_not_of('0') == std::string::npos;
    std::u16string out;
    for (size_t i = 0; i < whole.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains. Padding zeros count as
        // digits: "0,000" and 7 give "0,007".
        if (group && i > 0 && (whole.size() - i) % 3 == 0) out += FormatSettings.ThousandSeparator;
        out += char16_t(whole[i]);
    }
    if (!frac.empty()) out += FormatSettings.DecimalSeparator + widen_ascii(frac);
    if (out.empty()) out = u"0";
    if (value < 0 && !zero) out.insert(out.begin(), u'-');
    return prefix + out + suffix;
}

std::u16string QV_number_edit::limit_message(const std::u16string& text, double limit) {
    // The number as the user types it: the program's separator, and short
    // enough for any box.
    std::string digits = fixed_digits(limit, 6);
    // A limit of 1e60 has 68 characters in fixed form and is written with an exponent instead.
    if (digits.size() > 60) {
        char buffer[64];
        const auto r =
            std::to_chars(buffer, buffer + sizeof buffer, limit, std::chars_format::scientific, 6);
        digits.assign(buffer, r.ptr);
    }
    std::u16string number = widen_ascii(digits);
    std::replace(number.begin(), number.end(), u'.', FormatSettings.DecimalSeparator);

    // Exactly one conversion of a number, "%%" standing for "%".
    std::u16string out;
    int conversions = 0;
    bool sound = true;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'%') {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        const size_t length = float_conversion_length(text, i);
        if (length == 0) {
            sound = false;
            break;
        }
        ++conversions;
        // The number replaces the whole conversion, whose width and precision have no effect:
        // "%.2f" with a limit of 10 gives "10.000000", with the program's separator.
        out += number;
        // The loop adds the last 1 itself.
        i += length - 1;
    }
    if (sound && conversions == 1) return out;
    return text + u" " + number;
}

QV_number_edit::QV_number_edit(TComponent* owner) : QV_line_edit(owner) {
    // Set before set_text, which filters by it. With no separator in the range, a new edit takes
    // whole numbers.
    CharRange = u"0123456789-";
    set_text(u"0");
    set_alignment(taRightJustify);
    ModifiedValue = false;
}

void QV_number_edit::set_format(const std::u16string& format) {
    // Read under the old format, since the shown text is the only source. Decimals the old format
    // had rounded away do not come back.
    const double value = get_value();
    format_ = format;
    set_value(value);
}

void QV_number_edit::remove_empty_places(std::u16string& text) {
    const char16_t ds = FormatSettings.DecimalSeparator;
    // A comma is looked for before a point, wherever each stands. With digits only in the range,
    // "1.234,56" is cut to "1.234," and the filter then leaves "1234".
    if (CharRange.find(ds) == std::u16string::npos) {
        size_t at = text.find(u',');
        if (at == std::u16string::npos) at = text.find(u'.');
        if (at == std::u16string::npos) at = text.find(ds);
        if (at != std::u16string::npos) text.erase(at + 1);
    }
    // An empty range filters nothing. With the separator in the range, this is also where grouping
    // disappears: "1,234.5" becomes "1234.5" when "." is the separator.
    if (!CharRange.empty())
        std::erase_if(text, [&](char16_t c) { return CharRange.find(c) == std::u16string::npos; });
    // Cleaning the display is not an edit by the user, so the flag is put back after SetText.
    const bool modified = Modified;
    if (Text() != text) SetText(text);
    Modified = modified;
}

double QV_number_edit::update_value(const std::u16string& text) {
    std::u16string s = text;
    remove_empty_places(s);
    if (s.empty()) {
        currentValue_ = 0;
        // An emptied text takes over the decimals of the entry, so DoExit judges it by its value
        // alone.
        currentDecimals_ = entryDecimals_;
        return 0;
    }
    std::erase_if(s, [](char16_t c) { return c == u' ' || c == u'\u00A0'; });
    // Counted before the separator is replaced, as DoEnter does it, so the two counts can be
    // compared.
    currentDecimals_ = find_value_round(s.c_str());
    const size_t ds = s.find(FormatSettings.DecimalSeparator);
    if (ds != std::u16string::npos) s[ds] = u'.';
    // The leading number, read without the process's locale.
    std::string ascii;
    size_t i = 0;
    while (i < s.size() && (s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r'))
        ++i;
    // from_chars accepts no leading plus sign and skips no white space, so both are passed over by
    // hand.
    if (i < s.size() && s[i] == u'+') ++i;
    for (; i < s.size() && s[i] < 128; ++i)
        ascii += char(s[i]);
    double value = 0;
    // Parsing stops at the first character that does not fit, so "12abc" gives 12; a lone "-" is
    // no number and gives 0.
    const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (r.ec == std::errc::invalid_argument) value = 0;
    if (r.ec == std::errc::result_out_of_range)
        value = !ascii.empty() && ascii[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    currentValue_ = value;
    return value;
}

double QV_number_edit::get_value() {
    return update_value(Text());
}

void QV_number_edit::set_value(double value) {
    // currentValue_ stays as it is; it follows at the next read, which sees the formatted and
    // possibly rounded text.
    std::u16string text = format_float(format_, value);
    if (OnFormat) OnFormat(this, value, text);
    SetText(text);
}

void QV_number_edit::set_text(const std::u16string& text) {
    set_value(update_value(text));
}

void QV_number_edit::set_char_range(const std::u16string& range) {
    CharRange = range;
    if (ComponentState & csDesigning) return;
    size_t at = CharRange.find(u',');
    if (at == std::u16string::npos) at = CharRange.find(u'.');
    // check_char_range turns a typed comma or point into the program's separator, so the range has
    // to hold that same character. While designing, the range stays as entered.
    if (at != std::u16string::npos) CharRange[at] = FormatSettings.DecimalSeparator;
}

void QV_number_edit::set_alignment(TAlignment alignment) {
    alignment_ = alignment;
    Qt::Alignment a = Qt::AlignLeft;
    if (alignment == taRightJustify) a = Qt::AlignRight;
    if (alignment == taCenter) a = Qt::AlignHCenter;
    Edit()->setAlignment(a | Qt::AlignVCenter);
}

void QV_number_edit::check_char_range(char16_t& key) {
    const char16_t ds = FormatSettings.DecimalSeparator;
    // Converted before the line edit's check, which would otherwise compare a character that
    // set_char_range has replaced in the range.
    if (key == u',' || key == u'.') key = ds;
    QV_line_edit::check_char_range(key);
    if (key == ds && key != 0 && Text().find(ds) != std::u16string::npos) key = 0;
}

void QV_number_edit::show_limit(const char* key, double limit) {
    const TextId id = std::string(key) == "editor.too_high_value" ? TextId::editor_too_high_value
                                                                  : TextId::editor_too_low_value;
    const std::u16string text = limit_message(GetLocalizationText(id), limit);
    MessageBoxQV(text, GetLocalizationText(TextId::warning_error), 0);
}

bool QV_number_edit::check_value() {
    bool runCheck = true, result = true;
    if (OnPerformCheck) {
        OnPerformCheck(this, runCheck, result);
        if (!runCheck) return result;
    }
    if (Min == 0 && Max == 0) return true;
    double v = get_value();
    if (v > Max) {
        // With Max 100, a value of 100.000000000005 is taken as rounding noise and set to 100,
        // while 100.1 is refused with a message.
        if (v <= Max * 1.0000000000001) {
            set_value(Max);
        } else {
            show_limit("editor.too_high_value", Max);
            return false;
        }
    }
    // Read again, because set_value may just have shown Max rounded by the format or changed by
    // OnFormat.
    v = get_value();
    if (v < Min) {
        if (v * 1.0000000000001 >= Min) {
            set_value(Min);
        } else {
            show_limit("editor.too_low_value", Min);
            return false;
        }
    }
    return result;
}

void QV_number_edit::DoEnter() {
    const bool modified = Modified;
    std::u16string text = Text();
    // Called for its effect on the display: the formatted text gives way to the bare number.
    remove_empty_places(text);
    if (save_on_enter()) {
        // Set before get_value, which copies entryDecimals_ when the text is empty.
        entryDecimals_ = find_value_round(Text().c_str());
        entryValue_ = get_value();
    }
    QV_line_edit::DoEnter();
    Modified = modified;
}

void QV_number_edit::DoExit() {
    if (Aborted() || check_value()) {
        // get_value leaves the number as typed in currentValue_, and set_value then formats the
        // display. Typing 1.239 under "0.00" compares 1.239 with the entry, though 1.24 is shown.
        set_value(get_value());
        // The same value with another count of decimals sets Modified but not ModifiedValue.
        Modified = entryValue_ != currentValue_ || entryDecimals_ != currentDecimals_;
        ModifiedValue = entryValue_ != currentValue_;
        // Not the line edit's rule for Modified: the number decides.
        QV_standard_edit::DoExit();
        return;
    }
    if (!Visible()) Show();
    return_contents();
    // set_value does not touch currentValue_, so the refused number is cleared from it here.
    currentValue_ = entryValue_;
    set_value(entryValue_);
    // The focus comes back once the change under way is over, also when the
    // message took the window's activation.
    QTimer::singleShot(0, Widget(), [this] {
        if (QWidget* window = Widget()->window()) window->activateWindow();
        SetFocus();
    });
}
