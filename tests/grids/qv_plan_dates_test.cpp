// The planning control's date texts and time axis: the texts of days,
// weeks, months and quarters in every length, relative and by the
// calendar; language texts used as formats that hold other specifiers
// than their defaults are not used; the plan's choice of length by the day
// width; and the axis header's pixels (working-day shading, the date
// lines and the billing period).
#include "grids/qv_plan.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstring>
#include <map>
#include <string>

#include "base/localization.h"
#include "tests/grids/owner_plan.h"

namespace qv_plan_dates_test {

using owner_plan::OwnerPlan;
using namespace QV;

TDateTime date_of(int y, int m, int d) {
    TDateTime t = 0;
    EXPECT_TRUE(encode_date(y, m, d, t));
    return t;
}

TEST(PlanDates, DayNamesOfTheAbstractWeekAndOfTheCalendar) {
    const char16_t* longNames[] = {u"Pn", u"Wt", u"Śr", u"Cz", u"Pt", u"So", u"N"};
    for (int d = 0; d < 14; ++d) {
        EXPECT_EQ(DayName(0, d, dtfLong), longNames[d % 7]) << d;
        EXPECT_EQ(DayName(0, d, dtfShort), std::u16string(longNames[d % 7]).substr(0, 1));
        EXPECT_EQ(DayName(0, d, dtfNumeric), std::u16string(longNames[d % 7]).substr(0, 1));
        EXPECT_EQ(DayName(0, d, dtfMedium), u"");
    }
    // 1 January 2024 was a Monday, 3 January a Wednesday.
    EXPECT_EQ(DayOfWeek(date_of(2024, 1, 1), 0), 0);
    EXPECT_EQ(DayOfWeek(date_of(2024, 1, 3), 4), 6);
    EXPECT_EQ(DayName(date_of(2024, 1, 3), 0, dtfLong), u"Śr");
    EXPECT_EQ(DayName(0, 0, TDateTextFormat(7)), u"");
}

TEST(PlanDates, WeekTexts) {
    const TDateTime monday = date_of(2024, 1, 1), wednesday = date_of(2024, 1, 3);
    struct Case {
        TDateTime start;
        int day;
        TDateTextFormat format;
        bool relative;
        const char16_t* text;
    };
    const Case cases[] = {
        // Relative numbers: the week holding the start is week 1.
        {0, 0, dtfLong, true, u"1. tydzień"},
        {0, 6, dtfLong, true, u"1. tydzień"},
        {0, 7, dtfLong, true, u"2. tydzień"},
        {0, 13, dtfMedium, true, u"2. tydzień"},
        {0, 7, dtfShort, true, u"2. tyd."},
        {0, 14, dtfNumeric, true, u"3"},
        {wednesday, -2, dtfLong, true, u"1. tydzień"}, // its Monday
        {wednesday, 4, dtfLong, true, u"1. tydzień"},  // its Sunday
        {wednesday, 5, dtfLong, true, u"2. tydzień"},
        // Dates of the day.
        {monday, 0, dtfNumeric, false, u"1.01.24"},
        {monday, 0, dtfShort, false, u"1 Sty 24"},
        {monday, 0, dtfMedium, false, u"1 Sty 2024"},
        {monday, 14, dtfLong, false, u"15 Styczeń 2024"},
        {monday, 0, TDateTextFormat(4), false, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeekName(c.start, c.day, c.format, c.relative), c.text)
            << c.day << " " << c.format << " " << c.relative;
    EXPECT_EQ(WeekOfYear(monday, 0), u"1");
    EXPECT_EQ(WeekOfYear(monday, 7), u"2");
    EXPECT_EQ(WeekOfYear(monday, 366), u"1") << "1 January 2025";
}

TEST(PlanDates, MonthAndQuarterTexts) {
    const TDateTime start = date_of(2024, 1, 1);
    struct Case {
        int day;
        TDateTextFormat format;
        bool relative;
        const char16_t* month;
        const char16_t* quarter;
    };
    const Case cases[] = {
        {0, dtfNumeric, false, u"1.24", u"I.24"},
        {40, dtfNumeric, false, u"2.24", u"I.24"},
        {40, dtfShort, false, u"Lut 2024", u"I.2024"},
        {40, dtfMedium, false, u"", u""},
        {100, dtfLong, false, u"Kwiecień 2024", u"II kw. 2024"},
        {300, dtfLong, false, u"Październik 2024", u"IV kw. 2024"},
        {0, dtfNumeric, true, u"1", u"1"},
        {31, dtfShort, true, u"2. m-c", u"1. kw."},
        {100, dtfLong, true, u"4. miesiąc", u"2. kwartał"},
        {100, dtfMedium, true, u"", u""},
        {400, dtfLong, true, u"14. miesiąc", u"5. kwartał"},
        {0, TDateTextFormat(9), true, u"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MonthName(start, c.day, c.format, c.relative), c.month)
            << c.day << " " << c.format << " " << c.relative;
        EXPECT_EQ(QuarterName(start, c.day, c.format, c.relative), c.quarter)
            << c.day << " " << c.format << " " << c.relative;
    }
}

TEST(PlanDates, EndsOfWeeksMonthsAndQuarters) {
    for (int d : {6, 13, 20})
        EXPECT_TRUE(IsLastDayOfWeek(0, d));
    EXPECT_FALSE(IsLastDayOfWeek(0, 5));
    EXPECT_TRUE(IsLastDayOfMonth(0, 27));
    EXPECT_FALSE(IsLastDayOfMonth(0, 28));
    EXPECT_TRUE(IsLastDayOfQuarter(0, 83));
    EXPECT_FALSE(IsLastDayOfQuarter(0, 55));
    const TDateTime start = date_of(2024, 1, 1);
    EXPECT_TRUE(IsLastDayOfMonth(start, 30)); // 31 January
    EXPECT_TRUE(IsLastDayOfMonth(start, 59)); // 29 February (a leap year)
    EXPECT_FALSE(IsLastDayOfQuarter(start, 59));
    EXPECT_TRUE(IsLastDayOfQuarter(start, 90)); // 31 March
    EXPECT_TRUE(IsLastDayOfWeek(start, 6));
    EXPECT_FALSE(IsDateSet(10000.0));
    EXPECT_TRUE(IsDateSet(start));
}

// Language texts that a test chooses.
std::map<std::string, std::u16string>& language() {
    static std::map<std::string, std::u16string> texts;
    return texts;
}
const char16_t* language_text(const char* key) {
    auto found = language().find(key);
    return found == language().end() ? nullptr : found->second.c_str();
}
struct LanguageScope {
    explicit LanguageScope(std::map<std::string, std::u16string> texts) {
        language() = std::move(texts);
        SetLocalizationEvent(language_text);
    }
    ~LanguageScope() {
        SetLocalizationEvent(nullptr);
        language().clear();
    }
};

TEST(PlanDates, LanguageTextsAreUsedAsFormatsOnlyWithTheirOwnSpecifiers) {
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"Week %d", u"Week 3"},       {u"%d%% done", u"3% done"},
        {u"%s", u"3. tydzień"},    // a text pointer where a number goes
        {u"%n %d", u"3. tydzień"}, // a write through a pointer
        {u"%d %d", u"3. tydzień"}, // one argument too many
        {u"no number", u"3. tydzień"}, {u"%", u"3. tydzień"},
        {u"%x", u"3. tydzień"},
    };
    for (const Case& c : cases) {
        LanguageScope scope({{"schedule.week_no_long", c.text}});
        EXPECT_EQ(WeekName(0, 14, dtfLong, true), c.expected)
            << QString::fromStdU16String(c.text).toStdString();
    }
    {
        LanguageScope scope({{"schedule.quarter_year_short", u"Q%s/%d"}, {"number.second", u"II"}});
        EXPECT_EQ(QuarterName(date_of(2024, 1, 1), 100, dtfLong, false), u"QII/2024");
    }
    {
        // The order counts: the number where the text goes is refused.
        LanguageScope scope({{"schedule.quarter_year_short", u"%d %s"},
                             {"number.second", u"2nd"},
                             {"month.april", u"April"}});
        EXPECT_EQ(QuarterName(date_of(2024, 1, 1), 100, dtfLong, false), u"2nd kw. 2024");
        EXPECT_EQ(MonthName(date_of(2024, 1, 1), 100, dtfShort, false), u"Apr 2024");
    }
}

TEST(PlanDates, ThePlanChoosesTheLengthByTheDayWidth) {
    OwnerPlan o(3);
    TPlan& p = *o.plan;
    struct Case {
        TViewType view;
        int width;
        bool withoutDate;
        const char16_t* week;
        const char16_t* month;
        const char16_t* day;
    };
    const Case cases[] = {
        {vtDay, 19, true, u"1. tydzień", u"1. miesiąc", u"Pn"},
        {vtDay, 12, true, u"1. tyd.", u"1. m-c", u"P"},
        {vtDay, 9, true, u"1", u"1", u"P"},
        {vtDay, 19, false, u"1 Styczeń 2024", u"Styczeń 2024", u"Pn"},
        {vtWeek, 12, true, u"", u"1. m-c", u"P"},
        {vtWeek, 12, false, u"", u"Sty 2024", u"P"},
        {vtWeek, 15, false, u"1", u"Sty 2024", u"Pn"},
    };
    p.setStartDate(date_of(2024, 1, 1));
    for (const Case& c : cases) {
        p.days.Width = c.width;
        p.days.setViewType(c.view, true);
        p.setWithoutDate(c.withoutDate);
        EXPECT_EQ(p.WeekName(0), c.week) << c.view << " " << c.width;
        EXPECT_EQ(p.MonthName(0), c.month) << c.view << " " << c.width;
        EXPECT_EQ(p.DayName(0), c.day) << c.view << " " << c.width;
    }
    EXPECT_EQ(p.DayNumber(4), u"5. dzień");
    // Without a working-day handler, weekends of the abstract week.
    EXPECT_TRUE(p.IsWorkingDay(4));
    EXPECT_FALSE(p.IsWorkingDay(5));
    EXPECT_FALSE(p.IsWorkingDay(13));
    p.OnWorkingDay = [](TObject*, int day) { return day == 5; };
    EXPECT_TRUE(p.IsWorkingDay(5));
    EXPECT_FALSE(p.IsWorkingDay(4));
}

TEST(PlanDates, TheDayHeaderShadesFreeDaysAndDrawsDateLinesAndTheBillingPeriod) {
    OwnerPlan o(3, 600, 300, {});
    TPlan& p = *o.plan;
    p.days.setEnd(100);
    o.rebuild();
    const int below = p.HH() + 5; // inside the first row's body
    QImage image = o.paint();
    const int32_t free = int32_t(OffsetColor(p.Colors()->Background(), 5));
    for (int d = 0; d < 14; ++d) {
        const int x = p.DayToPixel(d) + 3;
        EXPECT_EQ(pixel_color(image, x, below), d % 7 < 5 ? 0xFFFFFF : free) << d;
    }
    // Sundays end with the dark line, other days with the light one.
    EXPECT_EQ(pixel_color(image, p.DayToPixel(7) - 1, below), int32_t(p.DarkLineColor()));
    EXPECT_EQ(pixel_color(image, p.DayToPixel(3) - 1, below), int32_t(p.LightLineColor()));
    // A date line two pixels wide at its day; its end label one day later.
    p.SetDateLabels(3, 8);
    ASSERT_EQ(p.DateLabels.size(), 2u);
    EXPECT_EQ(p.DateLabels[1].Date, 9.0);
    p.ShowBillingPeriod = true;
    p.markDirty();
    p.Invalidate();
    image = o.paint();
    EXPECT_EQ(pixel_color(image, p.DayToPixel(3) - 1, below + 20), 0xEDDD59);
    EXPECT_EQ(pixel_color(image, p.DayToPixel(3), below + 20), 0xEDDD59);
    EXPECT_EQ(pixel_color(image, p.DayToPixel(9), below + 20), 0x3749D3);
    const int y = p.HH() / 2;
    EXPECT_EQ(pixel_color(image, (p.DayToPixel(5) + p.DayToPixel(15)) / 2, y), 0x4FD091);
    // A billing period left of the visible days and labels outside them
    // draw nothing.
    p.days.setFirst(50);
    p.markDirty();
    p.Invalidate();
    image = o.paint();
    for (int x = p.DayToPixel(50); x < p.CW(); x += 7)
        EXPECT_NE(pixel_color(image, x, y), 0x4FD091) << x;
}

} // namespace qv_plan_dates_test
