/*
 * Offers helpers for dialogs and for settings kept as delimited text: centring, simple drawing,
 * message boxes, tab order and radio groups, then reading and writing of setting lines, counters
 * and dates. The get_ini functions cut the field they read off the front of the caller's line, so
 * fields must be read in the order in which the add_ini functions appended them. Numbers in
 * settings, tab-separated fields and dates all go through read_leading_number, which gives 0 where
 * no digits are found.
 */
#include "controls/win_utils.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/localization.h"
#include "platform/vcl/core/forms.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/frames.h"
#include "platform/win/message_box.h"

// --- Windows and drawing --------------------------------------------------------------

int get_center_x_left(int size, int total) {
    // A total of -1 stands for the desktop's width. A size of 300 in 1000 gives 350, and a size
    // larger than the total gives a negative position: 500 in 400 gives -50.
    if (total == -1) total = Screen()->DesktopRect().Width();
    return (total - size) / 2;
}

int get_center_y_top(int size, int total) {
    if (total == -1) total = Screen()->DesktopRect().Height();
    return (total - size) / 2;
}

void center_window(TControl* window) {
    if (!window) return;
    const TRect screen = Screen()->DesktopRect();
    // Centred across, but with only a third of the spare height above: a window 480 high on a
    // desktop 1080 high gets its top at 200.
    window->SetBounds((screen.Width() - window->Width()) / 2,
                      (screen.Height() - window->Height()) / 3, window->Width(), window->Height());
}

void draw_c_line(TCanvas* canvas, TColor color, const TRect& rect) {
    if (!canvas) return;
    const TColor old = canvas->Pen.Color;
    canvas->Pen.Color = color;
    canvas->MoveTo(rect.Left, rect.Top);
    // LineTo does not draw its end point, so the pixel at (Right, Bottom) stays as it was.
    canvas->LineTo(rect.Right, rect.Bottom);
    canvas->Pen.Color = old;
}

void draw_button(TCanvas* canvas, bool pressed, const TRect& rect) {
    if (!canvas) return;
    const TColor old = canvas->Brush.Color;
    canvas->Brush.Color = clBtnFace;
    canvas->Brush.Style = bsSolid;
    // Works on a copy that shrinks as each ring is drawn. For a 20 x 20 button at 0, 0 the last
    // call gets (1, 1, 19, 19) in both states, so its BF_MIDDLE fill leaves the outer ring intact.
    TRect r = rect;
    HDC dc = canvas->Handle();
    if (pressed) {
        DrawEdge(dc, r, BDR_SUNKENINNER, BF_TOP | BF_LEFT);
        DrawEdge(dc, r, BDR_SUNKENOUTER, BF_BOTTOM | BF_RIGHT);
        r.Left += 1, r.Top += 1, r.Right -= 1, r.Bottom -= 1;
        DrawEdge(dc, r, BDR_SUNKENOUTER, BF_TOP | BF_LEFT | BF_MIDDLE);
    } else {
        DrawEdge(dc, r, BDR_RAISEDOUTER, BF_BOTTOM | BF_RIGHT);
        r.Right -= 1, r.Bottom -= 1;
        DrawEdge(dc, r, BDR_RAISEDINNER, BF_TOP | BF_LEFT);
        r.Left += 1, r.Top += 1;
        DrawEdge(dc, r, BDR_RAISEDINNER, BF_BOTTOM | BF_RIGHT | BF_MIDDLE);
    }
    canvas->Brush.Color = old;
}

void resize_rect(TRect& dest, const TRect& source, int dx, int dy) {
    // Positive values grow the rectangle on both sides: dx 2 turns a width of 10 into 14, and
    // negative values shrink it. The new rectangle is complete before it is assigned, so dest and
    // source may be the same object.
    dest = TRect{source.Left - dx, source.Top - dy, source.Right + dx, source.Bottom + dy};
}

// --- Dialogs --------------------------------------------------------------------------

int show_message_v(WIN_MESSAGE_type kind, TCustomForm* owner, const char* format, va_list args) {
    char buffer[504];
    // Makes a null format show an empty message instead of whatever the buffer held.
    buffer[0] = 0;
    // Bounded: a longer text is cut, never written past the buffer.
    if (format) std::vsnprintf(buffer, sizeof buffer, format, args);
    const std::u16string text = QString::fromUtf8(buffer).toStdU16String();
    const char16_t* caption = u"";
    // Kinds other than error and question keep the empty caption and a lone OK button.
    unsigned type = win::MB_OK;
    if (kind == WMT_ERROR) {
        caption = GetLocalizationText(TextId::warning_error);
        type = win::MB_OK | win::MB_ICONERROR;
    } else if (kind == WMT_QUESTION) {
        caption = GetLocalizationText(TextId::warning_attention);
        type = win::MB_OKCANCEL | win::MB_ICONQUESTION;
    }
    return win::MessageBoxW(owner ? owner->Widget() : nullptr, text.c_str(), caption, type);
}

int show_message(WIN_MESSAGE_type kind, TCustomForm* owner, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The call uses up args, so they cannot be read again after it.
    const int result = show_message_v(kind, owner, format, args);
    va_end(args);
    return result;
}

TWinControl* get_next_dialog_control(TCustomForm* form, TWinControl* current, bool forward) {
    if (!form || !current) return nullptr;
    std::vector<TWinControl*> list;
    form->GetTabOrderList(list);
    const auto it = std::find(list.begin(), list.end(), current);
    if (it == list.end()) return nullptr;
    const size_t n = list.size(), at = size_t(it - list.begin());
    for (size_t step = 1; step <= n; ++step) {
        // Wraps at both ends: among 4 controls, forward from index 3 gives 0 and backward from
        // index 0 gives 3. The last step lands on the current control itself, which is returned
        // when it is the sole tab stop.
        TWinControl* c = list[forward ? (at + step) % n : (at + n - step % n) % n];
        if (c->TabStop()) return c;
    }
    return nullptr;
}

int get_active_radio(TWinControl* box) {
    if (!box) return -1;
    // Looks at direct children only, so a radio button inside a nested panel is not found. The -1
    // also stands for a null box and for no button checked, so it is no use as a Tag.
    for (int i = 0; i < box->ControlCount(); ++i)
        if (auto* radio = dynamic_cast<TRadioButton*>(box->Controls(i)))
            if (radio->Checked()) return int(radio->Tag);
    return -1;
}

void set_active_radio(TWinControl* box, int tag) {
    if (!box) return;
    // The first button with the tag is checked; if none has it, the selection stays as it is.
    for (int i = 0; i < box->ControlCount(); ++i)
        if (auto* radio = dynamic_cast<TRadioButton*>(box->Controls(i)))
            if (radio->Tag == tag) {
                radio->SetChecked(true);
                return;
            }
}

void update_groupbox_size(TWinControl* control) {
    if (!control) return;
    const int client = control->ClientWidth();
    for (int i = 0; i < control->ControlCount(); ++i) {
        TControl* c = control->Controls(i);
        // Leaves 4 pixels free at the right: in a client width of 200, a button at Left 10 becomes
        // 186 wide. Other kinds of control keep their width.
        if (dynamic_cast<TButton*>(c) || dynamic_cast<TCheckBox*>(c) ||
            dynamic_cast<TRadioButton*>(c))
            c->SetWidth(client - 4 - c->Left());
    }
}

// --- Setting lines --------------------------------------------------------------------

namespace {

template <class S> S trim_blanks(const S& s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] <= ' ')
        ++b;
    while (e > b && s[e - 1] <= ' ')
        --e;
    return s.substr(b, e - b);
}

template <class S> S take_ini_field(S& line, const S& delimiter) {
    if (line.empty()) return S();
    const size_t p = line.find(delimiter);
    S field;
    // With a comma, "a, b" gives "a" and leaves " b", whose blank is trimmed by the next call. The
    // last field empties the line, so a caller can loop until then; an empty field in the middle
    // comes back as an empty string.
    if (p == S::npos) {
        field = line;
        line.clear();
    } else {
        field = line.substr(0, p);
        line.erase(0, p + 1);
    }
    return trim_blanks(field);
}

// atol over a range: blanks, a sign, digits; limited to the int range.
long read_leading_number(const char* begin, const char* end) {
    const char* p = begin;
    while (p < end && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    long long value = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        // Capped after each digit at 2147483648, one above INT_MAX, so a long run of digits cannot
        // overflow and INT_MIN can still be reached; the clamp below brings a positive value down
        // to 2147483647.
        value = std::min<long long>(value * 10 + (*p++ - '0'), 1LL + INT_MAX);
    }
    if (negative) value = -value;
    return long(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

} // namespace

std::string get_ini_string(std::string& line, const char* delimiter) {
    return take_ini_field(line, std::string(delimiter && *delimiter ? delimiter : ","));
}

std::u16string get_ini_string(std::u16string& line, const std::u16string& delimiter) {
    return take_ini_field(line, delimiter.empty() ? std::u16string(u",") : delimiter);
}

int get_ini_number(std::string& line, int defaultValue) {
    // The default stands in for an empty line only: "abc,5" gives 0 and leaves "5".
    if (line.empty()) return defaultValue;
    const int value = int(read_leading_number(line.data(), line.data() + line.size()));
    // The separator is fixed here, so a number has to be followed by a comma even where the text
    // fields use another delimiter.
    const size_t p = line.find(',');
    if (p == std::string::npos)
        line.clear();
    else
        line.erase(0, p + 1);
    return value;
}

TFontStyles get_ini_font_style(std::string& line) {
    return int_to_font_style(get_ini_number(line, 0));
}

void add_ini_string(std::string& line, const std::string& value, const char* delimiter) {
    // An empty value adds no delimiter either, so a reader going by position finds the next value
    // in its place.
    if (value.empty()) return;
    if (!line.empty()) {
        line += delimiter && *delimiter ? delimiter : ",";
        line += ' ';
    }
    line += value;
}

void add_ini_number(std::string& line, int number) {
    add_ini_string(line, std::to_string(number));
}

void add_ini_font_style(std::string& line, TFontStyles style) {
    add_ini_number(line, font_style_to_int(style));
}

int font_style_to_int(TFontStyles style) {
    // Only the low four bits pass, here and in int_to_font_style: 19 becomes 3.
    return int(style & 0xF);
}

TFontStyles int_to_font_style(int value) {
    return TFontStyles(value) & 0xF;
}

// --- Counters, fields and dates -------------------------------------------------------

std::u16string IndexCounter::get_text() {
    // The letter is repeated count times. Starting from count 1 and 'Y', successive calls give
    // "Y", "Z", "AA", "BB"; a count of 0 or less gives an empty text while the letter still
    // advances.
    const std::u16string text(size_t(std::max(count, 0)), letter);
    if (letter >= u'Z') {
        letter = u'A';
        ++count;
    } else {
        ++letter;
    }
    return text;
}

std::string extract_tab_string(const char* text, int index, char separator) {
    if (!text || index < 0) return {};
    const char* p = text;
    for (int i = 0; i < index; ++i) {
        p = std::strchr(p, separator);
        // A separator of 0 makes strchr find the terminator, and stepping past that would leave
        // the string. Such a call returns the whole text for index 0 and nothing for a higher
        // index.
        if (!p || separator == 0) return {};
        ++p;
    }
    const char* end = std::strchr(p, separator);
    return end && separator != 0 ? std::string(p, end) : std::string(p);
}

int extract_tab_int(const char* text, int index, char separator) {
    const std::string field = extract_tab_string(text, index, separator);
    // A missing field reads as 0, just like a field that holds 0.
    return int(read_leading_number(field.data(), field.data() + field.size()));
}

TDateTime convert_to_date_time(const char* text, bool* failed) {
    // Assumed failed from the start, so only the one successful path has to clear it.
    if (failed) *failed = true;
    // Read no further than the text goes.
    if (text && std::strlen(text) >= 6) {
        // Takes two characters each for year, month and day, and ignores anything after the sixth:
        // "591231" is 31 December 2059, while "600101" is 1 January 1960.
        const long year = read_leading_number(text, text + 2);
        const long month = read_leading_number(text + 2, text + 4);
        const long day = read_leading_number(text + 4, text + 6);
        TDateTime value = 0;
        if (year >= 0 && year <= 99 && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
            encode_date(int(year < 60 ? 2000 + year : 1900 + year), int(month), int(day), value)) {
            if (failed) *failed = false;
            return value;
        }
    }
    // A failure gives the present moment, which looks like any valid date, so a caller that must
    // tell them apart has to pass failed.
    return date_time_now();
}
