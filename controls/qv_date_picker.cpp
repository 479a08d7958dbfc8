/*
 * A date picker that shows, writes and reads dates in the program's short date format instead of
 * the locale's. date_parts splits that format into fields and literal runs; the widget's display
 * format, format_short_date and parse_short_date are all built on this one split, so they agree on
 * what the format means. Dates set through SetDate and SetText pass inRange before they reach the
 * base class. On entry the control takes its active colours and saves its contents, which Escape
 * brings back; keys and exit are also passed to grid_capability for use as a cell editor.
 */
#include "controls/qv_date_picker.h"

#include <QDate>
#include <QDateEdit>
#include <QLocale>
#include <tuple>

#include "base/format_settings.h"
#include "platform/vcl/controls/std_controls.h"
#include "platform/vcl/messages/qt_strings.h"

namespace {

// One part of a short date format: a field (d, m, y with its letter count)
// or a run of other characters.
struct DatePart {
    char16_t field = 0; // 'd', 'm', 'y'; 0 for characters as they stand
    size_t count = 0;
    // A view into the format string given to date_parts, which must outlive the parts.
    std::u16string_view literal;
};

char16_t lower_ascii(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

// Upper and lower case letters mean the same field. "dd.mm.yyyy" gives five parts: d with count 2,
// ".", m with count 2, "." and y with count 4. An empty format gives none.
std::vector<DatePart> date_parts(std::u16string_view format) {
    std::vector<DatePart> parts;
    size_t i = 0;
    while (i < format.size()) {
        const char16_t c = lower_ascii(format[i]);
        size_t j = i + 1;
        if (c == u'd' || c == u'm' || c == u'y') {
            while (j < format.size() && lower_ascii(format[j]) == c)
                ++j;
            parts.push_back(DatePart{c, j - i, {}});
        } else {
            while (j < format.size() && lower_ascii(format[j]) != u'd' &&
                   lower_ascii(format[j]) != u'm' && lower_ascii(format[j]) != u'y')
                ++j;
            parts.push_back(DatePart{0, 0, format.substr(i, j - i)});
        }
        i = j;
    }
    return parts;
}

bool date_exists(const TDate& d) {
    // The year is limited to what four digits can hold; QDate checks the month and the day, leap
    // years included.
    return d.Year >= 1 && d.Year <= 9999 && QDate(d.Year, d.Month, d.Day).isValid();
}

std::u16string digits(int value, size_t width) {
    std::u16string s;
    // Runs at least once, so 0 gives "0" and not an empty text. digits(5, 2) gives "05"; a value
    // longer than the width is not cut. The value must not be negative.
    do {
        s.insert(s.begin(), char16_t(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    while (s.size() < width)
        s.insert(s.begin(), u'0');
    return s;
}

bool before(const TDate& a, const TDate& b) {
    return std::tie(a.Year, a.Month, a.Day) < std::tie(b.Year, b.Month, b.Day);
}

// The short date format as the widget's display format (Qt's letters).
QString widget_format(std::u16string_view format) {
    QString out;
    for (const DatePart& p : date_parts(format)) {
        if (p.field == u'd') out += p.count >= 2 ? "dd" : "d";
        // Qt needs capital M for the month, as its small m means minutes.
        if (p.field == u'm') out += p.count >= 2 ? "MM" : "M";
        if (p.field == u'y') out += p.count <= 2 ? "yy" : "yyyy";
        // Quoted, so that Qt does not read letters in the literal as fields; a quote inside is
        // doubled. "d/m/yy" becomes "d'/'M'/'yy".
        if (p.field == 0) out += "'" + ToQString(p.literal).replace("'", "''") + "'";
    }
    return out;
}

} // namespace

std::u16string format_short_date(const TDate& date, std::u16string_view format) {
    if (!date_exists(date)) return {};
    std::u16string text;
    for (const DatePart& p : date_parts(format)) {
        if (p.field == u'd') text += digits(date.Day, p.count >= 2 ? 2 : 1);
        if (p.field == u'm') text += digits(date.Month, p.count >= 2 ? 2 : 1);
        if (p.field == u'y')
            text += p.count <= 2 ? digits(date.Year % 100, 2) : digits(date.Year, 4);
        if (p.field == 0) text += p.literal;
    }
    return text;
}

bool parse_short_date(std::u16string_view text, std::u16string_view format, TDate& date) {
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    // Filled in place of the caller's date, which stays unchanged on failure. A field the format
    // lacks stays 0, so such a format never gives a date.
    TDate d{0, 0, 0};
    size_t at = 0;
    for (const DatePart& p : date_parts(format)) {
        if (p.field == 0) {
            // The position never passes the end of the text, so substr cannot throw; a text that
            // is too short simply compares unequal.
            if (text.substr(at, p.literal.size()) != p.literal) return false;
            at += p.literal.size();
            continue;
        }
        // A year of two letters takes exactly two digits; the others one
        // or two (a day, a month) or one to four (a year).
        const size_t most = p.field == u'y' ? (p.count <= 2 ? 2 : 4) : 2;
        const size_t least = p.field == u'y' && p.count <= 2 ? 2 : 1;
        size_t n = 0;
        int value = 0;
        // Each field takes as many digits as it may and gives none back: with "ddmmyyyy",
        // "1122024" reads day 11 and month 22 and is refused.
        while (n < most && at + n < text.size() && text[at + n] >= u'0' && text[at + n] <= u'9')
            value = value * 10 + (text[at + n++] - u'0');
        if (n < least) return false;
        at += n;
        if (p.field == u'd') d.Day = value;
        if (p.field == u'm') d.Month = value;
        // Two-digit years fall into 1960 to 2059: 59 gives 2059, 60 gives 1960.
        if (p.field == u'y')
            d.Year = p.count <= 2 ? (value < 60 ? 2000 + value : 1900 + value) : value;
    }
    // Characters left over after the last part make the whole text invalid.
    if (at != text.size() || !date_exists(d)) return false;
    date = d;
    return true;
}

// --- QV_date_picker --------------------------------------------------------------------

QV_date_picker::QV_date_picker(TComponent* owner)
    : TDateTimePicker(owner), colors_{clWindowText, clWindow, clWindowText, clWindow} {
    // Dates in the program's format and digits, whatever the locale.
    DateEdit()->setLocale(QLocale::c());
    DateEdit()->setDisplayFormat(widget_format(FormatSettings.ShortDateFormat));
    DateEdit()->setDateRange(QDate(minDate_.Year, minDate_.Month, minDate_.Day),
                             QDate(maxDate_.Year, maxDate_.Month, maxDate_.Day));
    set_combo_height(comboHeight_);
}

QV_date_picker::~QV_date_picker() {
    // The grid must drop its pointer to this editor before the control is gone.
    if (QV_cell_editor_host* grid = grid_capability.get_grid()) grid->RemoveEditor(this);
}

void QV_date_picker::set_color(int index, TColor color) {
    // Colours 0 and 1 are text and background without the focus, 2 and 3 with it; any other index
    // is ignored.
    if (index < 0 || index > 3) return;
    colors_[index] = color;
    Update();
}

void QV_date_picker::set_combo_height(int height) {
    comboHeight_ = height;
    // Goes through the message, so a height set here and one sent by other code both end in
    // WndProc, which adds 6 pixels: 15 gives a control 21 high.
    Perform(CB_SETITEMHEIGHT, WPARAM(-1), height);
}

void QV_date_picker::WndProc(TMessage& message) {
    if (message.Msg == CB_SETITEMHEIGHT && int(message.WParam) == -1) {
        SetHeight(int(message.LParam) + 6);
        message.Result = 0;
        return;
    }
    TDateTimePicker::WndProc(message);
}

std::u16string QV_date_picker::Text() const {
    return format_short_date(Date(), FormatSettings.ShortDateFormat);
}

bool QV_date_picker::inRange(const TDate& date) const {
    // Both ends of the range are allowed. The existence check comes first, so before compares real
    // dates only.
    return date_exists(date) && !before(date, minDate_) && !before(maxDate_, date);
}

bool QV_date_picker::SetDate(const TDate& date) {
    if (!inRange(date)) return false;
    return TDateTimePicker::SetDate(date);
}

bool QV_date_picker::SetText(const std::u16string& text) {
    TDate date;
    if (!parse_short_date(text, FormatSettings.ShortDateFormat, date)) return false;
    return SetDate(date);
}

bool QV_date_picker::SetDateRange(const TDate& min, const TDate& max) {
    // A range with a missing date or with its ends swapped is refused and the old one stays; a
    // single day is allowed.
    if (!date_exists(min) || !date_exists(max) || before(max, min)) return false;
    minDate_ = min;
    maxDate_ = max;
    DateEdit()->setDateRange(QDate(min.Year, min.Month, min.Day),
                             QDate(max.Year, max.Month, max.Day));
    return true;
}

void QV_date_picker::ApplyColor() {
    apply_edit_colors(Widget(), Color(), Font.Color);
}

void QV_date_picker::applyColors(TColor fore, TColor back) {
    Font.Color = fore;
    // When the background stays the same, the colours are applied directly, so that a new text
    // colour still reaches the widget.
    if (Color() != back)
        SetColor(back);
    else
        ApplyColor();
}

void QV_date_picker::DoEnter() {
    Update();
    aborted_ = false;
    applyColors(colors_[2], colors_[3]);
    // Saved at each entry and before the inherited handling, so Escape returns to the contents the
    // control was entered with.
    save_contents();
    TDateTimePicker::DoEnter();
}

void QV_date_picker::DoExit() {
    Update();
    applyColors(colors_[0], colors_[1]);
    TDateTimePicker::DoExit();
    grid_capability.do_exit();
}

void QV_date_picker::KeyDown(WORD& key, TShiftState shift) {
    TDateTimePicker::KeyDown(key, shift);
    // Escape is not consumed here: after the contents are restored, the key still goes on to the
    // grid.
    if (key == VK_ESCAPE) {
        return_contents();
        aborted_ = true;
    }
    // Up and Down change the date part under the caret, also in a grid.
    if (key == VK_UP || key == VK_DOWN) return;
    if (grid_capability.key_down(key, shift)) return;
    // Reached only when the grid did not take the key, so Enter moves to the next control just
    // outside a grid's handling.
    if (key == VK_RETURN) select_next();
}

void QV_date_picker::KeyPress(char16_t& key) {
    TDateTimePicker::KeyPress(key);
    grid_capability.key_press(key);
}
