// The planning control's time side: the date functions (weekday, ends of
// weeks, months and quarters, names of days, weeks, months and quarters in
// four lengths), the plan's wrappers that choose a length from the day
// width, and the painting of the time area's background: the two-row axis
// header of each view, working-day shading, the line under the last row,
// the marks of the selected row, the day hint bubble, the date lines and
// the billing period bar.
//
// Texts come from the library's text table by key; a language text used as
// a format must hold exactly the specifiers of its built-in default, or the
// default is used instead.
#include <algorithm>
#include <cmath>

#include "base/localization.h"
#include "grids/qv_plan.h"

namespace QV {

namespace {

// The key table and the default table are read with the same index, so their entries must stay in
// the same order. Index 0 is Monday, the value DayOfWeek returns for it.
const char* const plan_day_keys[7] = {"day.mo", "day.tu", "day.we", "day.th",
                                      "day.fr", "day.sa", "day.su"};
const char16_t* const plan_day_defaults[7] = {u"Pn", u"Wt", u"Śr", u"Cz", u"Pt", u"So", u"N"};
// Both month tables are indexed by the decoded month less one: March, month 3, is entry 2.
const char* const plan_month_keys[12] = {"month.january", "month.february", "month.march",
                                         "month.april",   "month.may",      "month.june",
                                         "month.july",    "month.august",   "month.september",
                                         "month.october", "month.november", "month.december"};
const char16_t* const plan_month_defaults[12] = {
    u"Styczeń", u"Luty",     u"Marzec",   u"Kwiecień",    u"Maj",      u"Czerwiec",
    u"Lipiec",  u"Sierpień", u"Wrzesień", u"Październik", u"Listopad", u"Grudzień"};
// Both numeral tables are indexed by (month - 1) / 3: May gives 4 / 3 = 1, the second quarter.
const char* const plan_numeral_keys[4] = {"number.first", "number.second", "number.third",
                                          "number.fourth"};
const char16_t* const plan_numeral_defaults[4] = {u"I", u"II", u"III", u"IV"};

// A null from the text table becomes an empty string, because a std::u16string must not be built
// from a null pointer.
std::u16string plan_text(const char* key, const char16_t* def) {
    const char16_t* t = GetLocalizationText(key, def);
    return t ? std::u16string(t) : std::u16string();
}

// std::to_string yields only ASCII digits and a minus sign, so widening char by char gives correct
// UTF-16.
std::u16string plan_number(int n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// The printf of a text with a text s and an integer n as its arguments. The
// text may come from a language file, so its specifiers must be, in order,
// those of `expected` ('d' the integer, 's' the text); "%%" is a percent
// sign. False for any other specifier, a missing or an extra one.
bool StringPrintf(const std::u16string& format, const char* expected, const std::u16string& s,
                  int n, std::u16string& out) {
    // Callers pass the same string again after a failure, which may have left half a text in it.
    out.clear();
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char16_t c = format[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (i + 1 >= format.size()) return false;
        const char16_t specifier = format[++i];
        if (specifier == u'%') {
            out += u'%';
            continue;
        }
        // Once all arguments are used, expected[next] is the terminating zero, so an extra
        // specifier fails here and nothing past the end is read. The letter must follow the
        // percent sign directly: "%5d" fails on the '5'.
        if (!expected[next] || specifier != char16_t(expected[next])) return false;
        out += specifier == u'd' ? plan_number(n) : s;
        ++next;
    }
    // Success also needs every expected argument to have been used; a text that leaves out its
    // "%d" is rejected here.
    return expected[next] == 0;
}

// Drops the start's time of day before adding the day index, so the result is a whole date: a
// start of 45000.75 and d = 2 give 45002.
TDateTime plan_date_of(TDateTime s, int d) {
    return std::floor(s) + d;
}

// The outputs are first set to day zero of TDateTime, 30 December 1899, so they hold defined
// values before decode_date runs. Callers still have to test the result before using them as a
// date.
bool plan_decode(TDateTime value, int& y, int& m, int& day) {
    y = 1899;
    m = 12;
    day = 30;
    return decode_date(value, y, m, day);
}

} // namespace

std::u16string FormatTextInt(const char* key, const char16_t* defaultText, int n) {
    std::u16string out;
    if (StringPrintf(plan_text(key, defaultText), "d", u"", n, out)) return out;
    // The result can be ignored only because each built-in default holds exactly one "%d". A new
    // caller must keep to that, or the text comes out cut short.
    StringPrintf(defaultText, "d", u"", n, out);
    return out;
}

// The text s must come before the number in the format, as the "sd" pattern demands. A translation
// that needs the reverse order falls back to the default.
std::u16string FormatTextStrInt(const char* key, const char16_t* defaultText,
                                const std::u16string& s, int n) {
    std::u16string out;
    if (StringPrintf(plan_text(key, defaultText), "sd", s, n, out)) return out;
    StringPrintf(defaultText, "sd", s, n, out);
    return out;
}

// TDateTime counts days from 30 December 1899, so the limit of 10000 lies in May 1927. Zero and
// small day counts are taken as no date.
bool IsDateSet(const TDateTime& d) {
    return d > 10000.0;
}

// Returns 1 for Monday to 7 for Sunday. Day 0, 30 December 1899, was a Saturday: (0 + 5) % 7 + 1 =
// 6. The second modulo keeps the result in range for dates before that day, where % gives a
// negative remainder.
int DayOfTheWeek(TDateTime d) {
    const long n = long(std::floor(d));
    return int(((n + 5) % 7 + 7) % 7) + 1;
}

// Counts average months of 365.25 / 12 = 30.4375 days and cuts the fraction off, so 30 days make 0
// and 31 days make 1. The order of the two dates does not matter.
int MonthsBetween(TDateTime a, TDateTime b) {
    return int(std::fabs(a - b) / 30.4375);
}

// Zero-based, Monday 0 to Sunday 6, unlike DayOfTheWeek. A start of 0 means the plan has no
// calendar; day 0 then counts as a Monday and day -1 as a Sunday.
int DayOfWeek(TDateTime s, int d) {
    if (s != 0) return DayOfTheWeek(plan_date_of(s, d)) - 1;
    return (d % 7 + 7) % 7;
}

bool IsLastDayOfWeek(TDateTime s, int d) {
    return DayOfWeek(s, d) == 6;
}

// A day ends a month when the next day is the first of one, which handles month lengths and leap
// years without a table.
bool IsLastDayOfMonth(TDateTime s, int d) {
    // Without a calendar a month is 28 days, four whole weeks, so day 27 ends the first one. The
    // second modulo makes it work for negative days as well: -1 also ends a month.
    if (s == 0) return ((d + 1) % 28 + 28) % 28 == 0;
    int y, m, day;
    return plan_decode(plan_date_of(s, d) + 1, y, m, day) && day == 1;
}

bool IsLastDayOfQuarter(TDateTime s, int d) {
    // Three abstract months of 28 days make a quarter of 84, so day 83 ends the first.
    if (s == 0) return ((d + 1) % 84 + 84) % 84 == 0;
    int y, m, day;
    // The following day must be the first of January, April, July or October, the months for which
    // (m - 1) % 3 is 0.
    return plan_decode(plan_date_of(s, d) + 1, y, m, day) && day == 1 && (m - 1) % 3 == 0;
}

// Weeks here are blocks of seven days counted from 1 January, whatever weekday that is: 1 to 7
// January are week 1, 8 January is 7 / 7 + 1 = 2. The last day of a year falls in week 53.
std::u16string WeekOfYear(TDateTime s, int d) {
    const TDateTime date = plan_date_of(s, d);
    int y, m, day;
    if (!plan_decode(date, y, m, day)) return {};
    TDateTime jan1 = 0;
    encode_date(y, 1, 1, jan1);
    return plan_number(int(date - jan1) / 7 + 1);
}

// Runs of D, M and Y in the pattern are replaced by parts of the date; any other character is
// copied. For 5 March 2024, "D.MM.YY" gives "5.03.24". These three capitals cannot appear as
// literal text. A date that cannot be decoded gives an empty string.
std::u16string FormatDate(const char16_t* pattern, TDateTime date) {
    int y, m, d;
    if (!plan_decode(date, y, m, d)) return {};
    const std::u16string p = pattern;
    std::u16string out;
    for (size_t i = 0; i < p.size();) {
        const char16_t c = p[i];
        size_t n = 1;
        // The length of the run of equal letters selects the form, so the whole run is measured
        // before anything is written.
        while (i + n < p.size() && p[i + n] == c)
            ++n;
        auto two = [](int v) {
            std::u16string t = plan_number(v);
            return t.size() < 2 ? u"0" + t : t;
        };
        if (c == u'D') {
            out += n >= 2 ? two(d) : plan_number(d);
        } else if (c == u'M') {
            const std::u16string name =
                plan_text(plan_month_keys[m - 1], plan_month_defaults[m - 1]);
            if (n >= 4)
                out += name;
            else if (n == 3)
                out += name.substr(0, 3);
            else
                out += n == 2 ? two(m) : plan_number(m);
        } else if (c == u'Y') {
            // The two-digit year keeps its leading zero: 2005 % 100 is 5 and becomes "05".
            out += n >= 4 ? plan_number(y) : two(y % 100);
        } else {
            out.append(n, c);
        }
        i += n;
    }
    return out;
}

// The numeric and the short form are both the first letter of the day's text. The medium form has
// no text here and gives an empty string.
std::u16string DayName(TDateTime s, int d, TDateTextFormat f) {
    const int w = DayOfWeek(s, d);
    const std::u16string t = plan_text(plan_day_keys[w], plan_day_defaults[w]);
    switch (f) {
    case dtfLong:
        return t;
    case dtfNumeric:
    case dtfShort:
        return t.substr(0, 1);
    default:
        return {};
    }
}

std::u16string WeekName(TDateTime s, int d, TDateTextFormat f, bool relative) {
    // The start's weekday is added so that the number changes on Mondays, not every seven days
    // from the start. For a Wednesday start, weekday 3, day 4 is the Sunday: (4 + 2) / 7 + 1 = 1,
    // and day 5 gives 7 / 7 + 1 = 2.
    if (relative) {
        // Without a start date day 0 is a Monday (the abstract numbering).
        const int n = (d + (s != 0 ? DayOfTheWeek(s) : 1) - 1) / 7 + 1;
        switch (f) {
        case dtfNumeric:
            return plan_number(n);
        case dtfShort:
            return FormatTextInt("schedule.week_no_short", u"%d. tyd.", n);
        case dtfMedium:
        case dtfLong:
            return FormatTextInt("schedule.week_no_long", u"%d. tydzień", n);
        default:
            return {};
        }
    }
    // The absolute forms print the date of day d itself, not of its Monday. A caller that labels a
    // whole week has to pass the day it wants to see.
    const TDateTime date = plan_date_of(s, d);
    switch (f) {
    case dtfNumeric:
        return FormatDate(u"D.MM.YY", date);
    case dtfShort:
        return FormatDate(u"D MMM YY", date);
    case dtfMedium:
        return FormatDate(u"D MMM YYYY", date);
    case dtfLong:
        return FormatDate(u"D MMMM YYYY", date);
    default:
        return {};
    }
}

std::u16string MonthName(TDateTime s, int d, TDateTextFormat f, bool relative) {
    const TDateTime date = plan_date_of(s, d);
    if (relative) {
        // Relative months are average months since the start, not calendar months: day 40 gives 40
        // / 30.4375 = 1.3, cut to 1, so it is in month 2.
        const int n = MonthsBetween(date, std::floor(s)) + 1;
        switch (f) {
        case dtfNumeric:
            return plan_number(n);
        case dtfShort:
            return FormatTextInt("schedule.month_no_short", u"%d. m-c", n);
        case dtfLong:
            return FormatTextInt("schedule.month_no_long", u"%d. miesiąc", n);
        default:
            return {};
        }
    }
    int y, m, day;
    if (!plan_decode(date, y, m, day)) return {};
    const std::u16string name = plan_text(plan_month_keys[m - 1], plan_month_defaults[m - 1]);
    switch (f) {
    case dtfNumeric:
        return plan_number(m) + u"." + plan_number(y % 100);
    case dtfShort:
        return name.substr(0, 3) + u" " + plan_number(y);
    case dtfLong:
        return name + u" " + plan_number(y);
    default:
        return {};
    }
}

std::u16string QuarterName(TDateTime s, int d, TDateTextFormat f, bool relative) {
    const TDateTime date = plan_date_of(s, d);
    if (relative) {
        // Whole months are grouped by three: day 100 gives 3 months, 3 / 3 + 1 = 2, the second
        // quarter.
        const int n = MonthsBetween(date, std::floor(s)) / 3 + 1;
        switch (f) {
        case dtfNumeric:
            return plan_number(n);
        case dtfShort:
            return FormatTextInt("schedule.quarter_no_short", u"%d. kw.", n);
        case dtfLong:
            return FormatTextInt("schedule.quarter_no_long", u"%d. kwartał", n);
        default:
            return {};
        }
    }
    int y, m, day;
    if (!plan_decode(date, y, m, day)) return {};
    const int qi = (m - 1) / 3;
    const std::u16string q = plan_text(plan_numeral_keys[qi], plan_numeral_defaults[qi]);
    switch (f) {
    case dtfNumeric:
        return q + u"." + plan_number(y % 100);
    case dtfShort:
        return q + u"." + plan_number(y);
    case dtfLong:
        return FormatTextStrInt("schedule.quarter_year_short", u"%s kw. %d", q, y);
    default:
        return {};
    }
}

// --- The plan's wrappers ---------------------------------------------------------

std::u16string TPlan::DayName(int d) const {
    // Up to 13 pixels there is room for one letter only, which is what the numeric form yields.
    return QV::DayName(startDate_, d, days.Width > 13 ? dtfLong : dtfNumeric);
}

// The meaning depends on the view: in the day view it is a relative week number or a date,
// elsewhere the week of the year. Weeks narrower than the limit get no text, which plan_axis_text
// then skips.
std::u16string TPlan::WeekName(int d) const {
    const int w = days.Width;
    if (days.ViewType == vtDay)
        return QV::WeekName(startDate_, d,
                            w <= 9    ? dtfNumeric
                            : w <= 13 ? dtfShort
                                      : dtfLong,
                            withoutDate_);
    if (w < 15) return {};
    return WeekOfYear(startDate_, d);
}

std::u16string TPlan::MonthName(int d) const {
    const int w = days.Width;
    return QV::MonthName(startDate_, d,
                         w <= 11   ? dtfNumeric
                         : w <= 18 ? dtfShort
                                   : dtfLong,
                         withoutDate_);
}

std::u16string TPlan::QuarterName(int d) const {
    const int w = days.Width;
    return QV::QuarterName(startDate_, d,
                           w <= 13   ? dtfNumeric
                           : w <= 18 ? dtfShort
                                     : dtfLong,
                           withoutDate_);
}

// Day indexes start at 0 but people count from 1, so day 0 reads "1.".
std::u16string TPlan::DayNumber(int d) const {
    return FormatTextInt("schedule.day_no_short", u"%d. dzień", d + 1);
}

// A handler decides alone when there is one. Otherwise days are taken in sevens from day 0, the
// first five working; the index, not the date, is used, and day -1 is a free day.
bool TPlan::IsWorkingDay(int d) const {
    if (OnWorkingDay) return OnWorkingDay(const_cast<TPlan*>(this), d);
    return (d % 7 + 7) % 7 < 5;
}

// Replaces all date labels, and a zero date adds none. Nothing is repainted here.
void TPlan::SetDateLabels(const TDateTime& start, const TDateTime& end) {
    DateLabels.clear();
    if (start != 0) DateLabels.push_back({0xEDDD59, start});
    // One day is added so that the line stands after the end day and the day itself lies inside
    // the marked span.
    if (end != 0) DateLabels.push_back({0x3749D3, end + 1.0});
}

// --- Painting the time area's background -----------------------------------------

namespace {

void plan_axis_text(TCanvas* c, const TRect& r, const std::u16string& text) {
    if (text.empty() || r.Right <= r.Left) return;
    DrawTextQV(c->Handle(), 0, clBlack, r, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

} // namespace

// The order of painting matters: the header painters fill the whole area down to the body's
// bottom, so row marks, hint, date lines and the billing bar must follow them or they would be
// painted over.
void TPlan::DrawGanttBackground() {
    TCanvas* c = canvas_;
    const int b = BodyBottom();
    // The closing line is drawn only when the last row is in view; otherwise the rows go on below.
    if (rows.Last == rows.Count()) FastHorzLine(c, GW(), b, cw_, darkLine_);
    FastFillRect(c, GW(), 0, GW() + days.Margin, b, clWhite);
    FastVertLine(c, GW() + days.Margin - 1, 0, b, lightLine_);
    const TRect r{GW() + days.Margin, 0, cw_, b};
    switch (days.ViewType) {
    case vtDay:
        DrawWeekHeader(r);
        break;
    case vtWeek:
        DrawMonthHeader(r);
        break;
    case vtMonth:
        DrawQuarterHeader(r);
        break;
    default:
        break;
    }
    // The selected row is framed by two lines, one on the pixel above it and one on its last pixel
    // row.
    if (SelectedRow && SelectedRow->getVisible()) {
        const int top = SelectedRow->getTop();
        const TColor mark = OffsetColor(darkLine_, -30);
        FastHorzLine(c, GW(), top - 1, cw_, mark);
        FastHorzLine(c, GW(), top + rows.Height - 1, cw_, mark);
    }
    if (days.ViewType == vtDay && drag_ == dsDayHint) DrawHint();
    // Labels hold dates while DrawDateLine takes a day index, so the start date is subtracted.
    for (const TDateLabel& l : DateLabels)
        DrawDateLine(int(l.Date - startDate_), l.Color);
    if (ShowBillingPeriod)
        DrawBillingPeriod(BillingPeriodBegin, BillingPeriodEnd, BillingPeriodColor);
}

// Paints the day view: first a full-height strip for each visible day, then the day names, then
// the week captions above them. The strips start at the top of the area, so they must come before
// both header rows.
void TPlan::DrawWeekHeader(const TRect& r) {
    TCanvas* c = canvas_;
    const int w = days.Width;
    const int hh = HH();
    const TColor holiday = OffsetColor(colors_->Background(), 5);
    int x = r.Left;
    for (int i = days.First; i <= days.Last; ++i, x += w) {
        // The fill stops a pixel short of the day's width, leaving that pixel for the separator,
        // which is darker after a Sunday.
        FastFillRect(c, x, r.Top, x + w - 1, r.Bottom, IsWorkingDay(i) ? clWhite : holiday);
        FastVertLine(c, x + w - 1, r.Top, r.Bottom,
                     DayOfWeek(startDate_, i) == 6 ? darkLine_ : lightLine_);
    }
    FastHorzLine(c, GW(), hh / 2 - 1, cw_, lightLine_);
    FastHorzLine(c, GW(), hh - 1, cw_, lightLine_);
    if (w > 9) {
        x = r.Left;
        for (int i = days.First; i <= days.Last; ++i, x += w)
            plan_axis_text(c, TRect{x, hh / 2, x + w, hh}, DayName(i));
    }
    // The captions start from the Monday on or before the first visible day, so a week cut off at
    // the left keeps its text centred on its full width. If the first day is a Wednesday and a day
    // is 20 pixels wide, x starts 40 pixels further left.
    const int dow = DayOfWeek(startDate_, days.First);
    int monday = days.First - dow;
    x = r.Left - dow * w;
    for (; monday <= days.Last; monday += 7, x += 7 * w) {
        FastFillRect(c, x, 0, x + 7 * w, hh / 2 - 1, clWhite);
        FastVertLine(c, x + 7 * w - 1, 0, hh / 2 - 1, darkLine_);
        plan_axis_text(c, TRect{x, 0, x + 7 * w, hh / 2 - 1}, WeekName(monday));
    }
}

// Paints the week view in one pass over the days. A week or month is drawn only when its last day
// is met, with `week` and `month` remembering where the current one began. The first of each
// starts at days.First, so its text is centred on the visible part.
void TPlan::DrawMonthHeader(const TRect& r) {
    TCanvas* c = canvas_;
    const int hh = HH();
    FastFillRect(c, r, clWhite);
    FastHorzLine(c, GW(), hh / 2 - 1, cw_, lightLine_);
    FastHorzLine(c, GW(), hh - 1, cw_, lightLine_);
    int week = days.First, month = days.First;
    // The scan runs beyond the last visible day because a period still open there gets its caption
    // only at its end.
    for (int i = days.First; i <= days.Last + 28; ++i) {
        if (DayOfWeek(startDate_, i) == 6) {
            const int x1 = X(week), x2 = X(i + 1);
            FastVertLine(c, x2, hh / 2, r.Bottom, lightLine_);
            plan_axis_text(c, TRect{x1, hh / 2, x2, hh}, WeekName(i));
            week = i + 1;
        }
        if (IsLastDayOfMonth(startDate_, i)) {
            const int x1 = X(month), x2 = X(i + 1);
            FastVertLine(c, x2, 0, r.Bottom, darkLine_);
            plan_axis_text(c, TRect{x1, 0, x2, hh / 2 - 1}, MonthName(i));
            month = i + 1;
        }
        if (X(i) >= cw_ + days.Margin && X(week) >= cw_ + days.Margin &&
            X(month) >= cw_ + days.Margin)
            break; // everything further lies past the window
    }
}

// Paints the month view: month lines in the lower half without captions, quarters with captions in
// the upper half. The outer loop handles a quarter per turn; the inner one looks for the next
// quarter's first day and draws the month lines it passes.
void TPlan::DrawQuarterHeader(const TRect& r) {
    TCanvas* c = canvas_;
    const int hh = HH();
    FastFillRect(c, r, clWhite);
    FastHorzLine(c, GW(), hh / 2 - 1, cw_, lightLine_);
    FastHorzLine(c, GW(), hh - 1, cw_, lightLine_);
    const bool calendar = startDate_ != 0;
    // Tells whether day i begins a month or, with `quarter`, a quarter. Without a calendar these
    // are the multiples of 28 and 84; an undecodable date begins neither.
    auto begins = [&](int i, bool quarter) {
        if (!calendar)
            return ((i % (quarter ? 84 : 28)) + (quarter ? 84 : 28)) % (quarter ? 84 : 28) == 0;
        int y, m, d;
        return plan_decode(plan_date_of(startDate_, i), y, m, d) && d == 1 &&
               (!quarter || (m - 1) % 3 == 0);
    };
    const int stop = days.Last + 84;
    int b = days.First, quarterStart = days.First;
    for (;;) {
        // Starting one day later keeps a quarter that begins exactly at b from being found again,
        // which would give an empty caption and no progress.
        int i = b + 1;
        for (;; ++i) {
            // Ends the search even if no quarter start is ever found, as when dates cannot be
            // decoded.
            if (i - 2 >= stop) return;
            if (begins(i, true)) break;
            if (begins(i, false)) FastVertLine(c, X(i), hh / 2, r.Bottom, lightLine_);
        }
        const int x1 = X(quarterStart), x2 = X(i);
        FastVertLine(c, x2, 0, r.Bottom, darkLine_);
        // Day i already belongs to the next quarter, so the name is taken from the day before.
        plan_axis_text(c, TRect{x1, 0, x2, hh / 2 - 1}, QuarterName(i - 1));
        if (i - 1 >= stop) return;
        if (x1 >= cw_ + days.Margin) return; // the rest lies past the window
        quarterStart = b = i;
    }
}

// The bubble covers the upper header half over the whole week of the hinted day, in place of the
// week's caption, and its tail points down at the middle of that day.
void TPlan::DrawHint() {
    TCanvas* c = canvas_;
    const int hh = HH();
    const int w = DayOfWeek(startDate_, hintDay_);
    const int l = X(hintDay_ - w), t = 0, r = X(hintDay_ - w + 7) - 1, bt = hh / 2 - 1;
    const int px = X(hintDay_) + days.Width / 2;
    c->Pen = TPen{};
    c->Pen.Color = darkLine_;
    c->Brush = TBrush{};
    c->Brush.Color = hintColor_;
    // The tail is 16 pixels wide but is held within the bubble at the week's ends. With the
    // bubble's left side at 100 and a Monday's middle at 105, it runs from 100 to 113 and its tip
    // stands at 106.
    const int b1 = std::min(px + 8, r - 1), b2 = std::max(px - 8, l);
    c->Polygon({TPoint{l - 1, t - 1}, TPoint{r, t - 1}, TPoint{r, bt}, TPoint{b1, bt},
                TPoint{(b1 + b2) / 2, bt + 8}, TPoint{b2, bt}, TPoint{l - 1, bt}});
    c->Font.Style = font_style(fsBold);
    plan_axis_text(c, TRect{l, t, r, bt}, hintText_);
    // The canvas is shared by all painting, so the bold style must not remain for later texts.
    c->Font.Style = 0;
}

void TPlan::DrawDateLine(int day, TColor color) {
    if (day < days.First || day > days.Last) return;
    TCanvas* c = canvas_;
    const int x = X(day), hh = HH();
    c->Brush = TBrush{};
    c->Brush.Color = color;
    c->Pen = TPen{};
    c->Pen.Color = OffsetColor(color, -30);
    // The line starts below the middle of the header and the ellipse is painted afterwards,
    // covering its upper end.
    FastFillRect(c, x - 1, hh / 2 + 3, x + 1, BodyBottom(), color);
    c->Ellipse(x - 5, hh / 2 - 4, x + 5, hh / 2 + 6);
}

// Takes day indexes, not dates as DateLabels does. A period partly outside the view is still
// drawn; it is skipped only when it lies wholly to one side.
void TPlan::DrawBillingPeriod(int begin, int end, TColor color) {
    if (end < days.First || begin > days.Last) return;
    TCanvas* c = canvas_;
    const int x1 = X(begin), x2 = X(end), y = HH() / 2;
    c->Brush = TBrush{};
    c->Brush.Color = color;
    c->Pen = TPen{};
    c->Pen.Color = OffsetColor(color, -30);
    // The bar and the right knob are set slightly left of the day `end`, so that day itself is not
    // covered by the bar.
    FastFillRect(c, x1 - 1, y - 1, x2 - 2, y + 1, color);
    c->Ellipse(x1 - 5, y - 5, x1 + 5, y + 5);
    c->Ellipse(x2 - 6, y - 5, x2 + 4, y + 5);
}

} // namespace QV
