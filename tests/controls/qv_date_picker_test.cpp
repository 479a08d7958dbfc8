// The date picker: its texts in the program's short date format (also under
// a German locale, whose formats it must not take), two-digit years, the
// range of dates it holds, colours at entry and exit, Esc back to the
// entry's text, Enter to the next control, and in-cell editing where Up and
// Down change the date instead of leaving the cell.
#include "controls/qv_date_picker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLocale>
#include <QTest>
#include <clocale>
#include <string>

#include "base/format_settings.h"
#include "controls/qv_line_edit.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/colors.h"
#include "platform/vcl/messages/qt_strings.h"
#include "tests/common/gui_test_env.h"
#include "tests/common/x_keys.h"
#include "tests/controls/fake_editor_grid.h"

namespace qv_date_picker_test {

using fake_editor_grid::FakeGrid;
using fake_editor_grid::hand_back_calls;

// The program's short date format for one test.
struct ShortDateFormat {
    // Copied before the constructor's body changes the global setting, and put back at the end of
    // the scope, so tests that set no format find the usual one again.
    std::u16string before = FormatSettings.ShortDateFormat;
    explicit ShortDateFormat(const std::u16string& format) {
        FormatSettings.ShortDateFormat = format;
    }
    ~ShortDateFormat() { FormatSettings.ShortDateFormat = before; }
};

// A German locale for Qt and, where the system has one, for the C library.
// (This machine has no German C locale installed: only Qt's own German
// locale data takes part then.)
struct GermanLocale {
    QLocale before;
    // Kept as strings, because the text that setlocale returns may be overwritten by a later call.
    std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
    std::string time = std::setlocale(LC_TIME, nullptr);
    GermanLocale() {
        // Qt gives this locale to objects made afterwards, so GermanLocale must be declared before
        // the pickers it is meant to affect.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"})
            if (std::setlocale(LC_NUMERIC, name)) {
                // Reached for the first name the system knows; a failed setlocale returns null and
                // changes nothing. Only numbers and times are switched, and the destructor
                // restores just these two.
                std::setlocale(LC_TIME, name);
                break;
            }
    }
    ~GermanLocale() {
        QLocale::setDefault(before);
        std::setlocale(LC_NUMERIC, numeric.c_str());
        std::setlocale(LC_TIME, time.c_str());
    }
};

struct ShownForm {
    TForm form{nullptr};
    ShownForm() {
        form.SetBounds(100, 100, 300, 200);
        form.Show();
        // Waits until the window is active, not merely visible, since the tests rely on controls
        // really getting the keyboard focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
    }
    // Every picker starts at 5 March 2024. Its day and month are single digits and differ, so a
    // missing zero or a swapped order shows in the text.
    QV_date_picker* picker(int top) {
        auto* p = new QV_date_picker(&form);
        p->SetParent(&form);
        p->SetBounds(10, top, 150, 21);
        p->SetDate(TDate{2024, 3, 5});
        return p;
    }
    QV_line_edit* edit(int top) {
        auto* e = new QV_line_edit(&form);
        e->SetParent(&form);
        e->SetBounds(10, top, 100, 21);
        return e;
    }
};

TEST(ShortDates, DatesAreWrittenAndReadInTheFormatGiven) {
    struct Case {
        std::u16string format;
        TDate date;
        std::u16string text;
    };
    // The rows go both ways, date to text and back. A single d or m writes no leading zero, and
    // capital letters mean the same as small ones. Two-digit years turn at 60: 59 is read as 2059,
    // 60 as 1960. The last two rows are the limits of the picker's range.
    const Case cases[] = {
        {u"yyyy-mm-dd", {2024, 3, 5}, u"2024-03-05"},
        {u"dd.mm.yyyy", {2024, 3, 5}, u"05.03.2024"},
        {u"d.m.yyyy", {2024, 12, 31}, u"31.12.2024"},
        {u"d/m/yy", {2059, 1, 2}, u"2/1/59"},
        {u"DD.MM.YY", {1960, 7, 9}, u"09.07.60"},
        {u"yyyy-mm-dd", {1601, 1, 1}, u"1601-01-01"},
        {u"yyyy-mm-dd", {9999, 12, 31}, u"9999-12-31"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format_short_date(c.date, c.format), c.text);
        TDate read{1, 1, 1};
        EXPECT_TRUE(parse_short_date(c.text, c.format, read)) << ToQString(c.text).toStdString();
        EXPECT_EQ(read, c.date) << ToQString(c.text).toStdString();
    }
}

TEST(ShortDates, TextsThatAreNoDateOfTheFormatAreRefused) {
    struct Case {
        std::u16string format, text;
        bool ok;
        TDate date;
    };
    // Reading is lenient about missing leading zeros and outer blanks, but not about the rest. The
    // parts must be in the format's order, the day must exist, nothing may follow, and yy does not
    // take four digits. The last row has an Arabic-Indic digit three, which is refused.
    const Case cases[] = {
        {u"dd.mm.yyyy", u"5.3.2024", true, {2024, 3, 5}},
        {u"dd.mm.yy", u"5.3.24", true, {2024, 3, 5}},
        {u"dd.mm.yy", u"31.12.99", true, {1999, 12, 31}},
        {u"dd.mm.yy", u"01.01.00", true, {2000, 1, 1}},
        {u"yyyy-mm-dd", u" 2024-03-05 ", true, {2024, 3, 5}},
        {u"yyyy-mm-dd", u"05.03.2024", false, {}},
        {u"yyyy-mm-dd", u"2024-02-30", false, {}},
        {u"yyyy-mm-dd", u"2024-13-01", false, {}},
        {u"yyyy-mm-dd", u"2024-03-05x", false, {}},
        {u"yyyy-mm-dd", u"2024-03", false, {}},
        {u"yyyy-mm-dd", u"", false, {}},
        {u"dd.mm.yy", u"5.3.2024", false, {}},
        {u"yyyy-mm-dd", u"0000-01-01", false, {}},
        {u"yyyy-mm-dd", u"2024-\u0663-05", false, {}},
    };
    for (const Case& c : cases) {
        // A value that no row expects. A refused text must leave it as it was, so callers can keep
        // their old date when parsing fails.
        TDate read{7, 7, 7};
        EXPECT_EQ(parse_short_date(c.text, c.format, read), c.ok)
            << ToQString(c.text).toStdString();
        EXPECT_EQ(read, (c.ok ? c.date : TDate{7, 7, 7})) << ToQString(c.text).toStdString();
    }
}

TEST(DatePicker, ItsTextsFollowTheProgramsFormatNotTheLocales) {
    GermanLocale german;
    for (const std::u16string format : {u"yyyy-mm-dd", u"dd.mm.yyyy"}) {
        ShortDateFormat programs(format);
        // Made inside the loop, after the format is set, so each format is tried on a new picker.
        QV_date_picker picker(nullptr);
        ASSERT_TRUE(picker.SetDate(TDate{2024, 3, 5}));
        const std::u16string expected = format == u"yyyy-mm-dd" ? u"2024-03-05" : u"05.03.2024";
        EXPECT_EQ(picker.Text(), expected);
        // Looks at the Qt widget itself, because Text() could be right while the user sees the
        // locale's format.
        EXPECT_EQ(FromQString(picker.DateEdit()->text()), expected) << "the shown text";
        EXPECT_TRUE(picker.SetText(format == u"yyyy-mm-dd" ? u"2023-12-24" : u"24.12.2023"));
        EXPECT_EQ(picker.Date(), (TDate{2023, 12, 24}));
        // The locale's own short form is no text of the program.
        EXPECT_FALSE(picker.SetText(u"24.12.23"));
        EXPECT_EQ(picker.Date(), (TDate{2023, 12, 24}));
    }
}

// No format is set until the last part, so the texts rely on yyyy-mm-dd being the program's usual
// one. Both ends of a range belong to it.
TEST(DatePicker, DatesOutsideItsRangeLeaveTheDateAsItWas) {
    QV_date_picker picker(nullptr);
    ASSERT_TRUE(picker.SetDate(TDate{2024, 3, 5}));
    EXPECT_EQ(picker.MinDate(), (TDate{1601, 1, 1}));
    EXPECT_EQ(picker.MaxDate(), (TDate{9999, 12, 31}));
    // One day before the earliest date. The next line is refused for another reason: that day does
    // not exist.
    EXPECT_FALSE(picker.SetDate(TDate{1600, 12, 31}));
    EXPECT_FALSE(picker.SetDate(TDate{2024, 2, 30}));
    EXPECT_TRUE(picker.SetDate(TDate{1601, 1, 1}));
    // The picker holds 1601-01-01 at this point, which the new range excludes, so the date moves
    // up to the new minimum.
    EXPECT_TRUE(picker.SetDateRange(TDate{2020, 1, 1}, TDate{2029, 12, 31}));
    EXPECT_EQ(picker.Date(), (TDate{2020, 1, 1}));
    EXPECT_FALSE(picker.SetText(u"2030-01-01"));
    EXPECT_FALSE(picker.SetText(u"2019-12-31"));
    EXPECT_TRUE(picker.SetText(u"2029-12-31"));
    EXPECT_EQ(picker.Text(), u"2029-12-31");
    // A range whose start lies after its end is refused as a whole, and the old limits stay.
    EXPECT_FALSE(picker.SetDateRange(TDate{2030, 1, 1}, TDate{2020, 1, 1}));
    EXPECT_EQ(picker.MinDate(), (TDate{2020, 1, 1}));
    // A two-digit year within the range (yy: 60 to 99 are 19xx).
    ShortDateFormat programs(u"dd.mm.yy");
    EXPECT_TRUE(picker.SetDateRange(TDate{1950, 1, 1}, TDate{2050, 12, 31}));
    // Year 61 must become 1961, as 2061 would lie beyond the range's end in 2050.
    EXPECT_TRUE(picker.SetText(u"01.02.61"));
    EXPECT_EQ(picker.Date(), (TDate{1961, 2, 1}));
}

TEST(DatePicker, TheActiveColoursAppearOnlyAfterTheFirstEntry) {
    ShownForm f;
    auto* picker = f.picker(10);
    auto* other = f.edit(60);
    const TColor before = picker->Color();
    // Colour 1 is the one shown after the focus has left, colour 3 the one shown while it is
    // there. Setting them repaints nothing yet: the picker keeps its first colour until it is
    // entered, and does not return to it on leaving.
    picker->set_color(1, RGB(10, 20, 30));
    picker->set_color(3, RGB(250, 250, 0));
    EXPECT_EQ(picker->Color(), before);
    picker->SetFocus();
    EXPECT_EQ(picker->Color(), RGB(250, 250, 0));
    other->SetFocus();
    EXPECT_EQ(picker->Color(), RGB(10, 20, 30));
}

TEST(DatePicker, EscWritesBackTheTextOfTheEntry) {
    ShownForm f;
    auto* picker = f.picker(10);
    auto* other = f.edit(60);
    picker->SetFocus();
    EXPECT_EQ(picker->SavedText(), u"2024-03-05");
    // Changing the date while the picker has the focus leaves the saved text alone; only entering
    // it saves. That is what gives Esc something to go back to.
    picker->SetDate(TDate{2025, 6, 7});
    x_keys::click(picker->Widget(), Qt::Key_Escape);
    EXPECT_EQ(picker->Text(), u"2024-03-05");
    EXPECT_TRUE(picker->Aborted());
    // The focus has to leave first, so that the SetFocus below counts as a new entry.
    other->SetFocus();
    picker->SetDate(TDate{2025, 6, 7});
    picker->SetFocus(); // every entry saves and clears Aborted
    EXPECT_FALSE(picker->Aborted());
    EXPECT_EQ(picker->SavedText(), u"2025-06-07");
}

TEST(DatePicker, EnterOutsideAGridMovesToTheNextControl) {
    ShownForm f;
    auto* picker = f.picker(10);
    // Created after the picker, so it follows it in the tab order.
    auto* next = f.edit(60);
    picker->SetFocus();
    x_keys::click(picker->Widget(), Qt::Key_Return);
    EXPECT_TRUE(next->Focused());
}

TEST(DatePicker, AnInCellPickerChangesTheDateWithTheArrowsAndHandsBackOnTheOtherKeys) {
    struct Case {
        Qt::Key key;
        WORD vk;
    };
    // Pairs the key pressed in Qt with the virtual key the grid should be handed.
    const Case cases[] = {
        {Qt::Key_Return, VK_RETURN}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Escape, VK_ESCAPE}};
    for (const Case& c : cases) {
        ShownForm f;
        auto* grid = new FakeGrid(&f.form);
        grid->SetParent(&f.form);
        // A control that Enter or Tab could move to. Inside a grid the focus must not go there,
        // which is checked at the end.
        auto* next = f.edit(150);
        auto* picker = new QV_date_picker(&f.form);
        grid->bind(picker);
        EXPECT_EQ(picker->Parent(), grid);
        picker->SetDate(TDate{2024, 3, 5});
        picker->Show();
        picker->SetFocus();
        // Up changes the section that is current. With the day chosen, 5 becomes 6; with the month
        // it would have been April.
        picker->DateEdit()->setCurrentSection(QDateTimeEdit::DaySection);
        x_keys::click(picker->Widget(), Qt::Key_Up);
        // Keys are handed to the grid by posted messages, so an empty call list proves nothing
        // until these have been delivered.
        QCoreApplication::processEvents();
        EXPECT_EQ(picker->Date(), (TDate{2024, 3, 6}));
        EXPECT_TRUE(grid->calls.empty());
        x_keys::click(picker->Widget(), c.key);
        EXPECT_TRUE(grid->calls.empty()) << "posted, not sent";
        QCoreApplication::processEvents();
        EXPECT_EQ(grid->calls, hand_back_calls(c.vk)) << c.vk;
        EXPECT_FALSE(next->Focused());
        // Handing back also hides the in-cell picker.
        EXPECT_FALSE(picker->Visible());
    }
}

TEST(DatePicker, TheSelectionFieldTakesItsHeight) {
    QV_date_picker picker(nullptr);
    EXPECT_EQ(picker.Height(), 21);
    picker.set_combo_height(24);
    EXPECT_EQ(picker.ComboHeight(), 24);
    // The whole control is 6 pixels higher than its selection field: 24 gives 30.
    EXPECT_EQ(picker.Height(), 30);
}

} // namespace qv_date_picker_test
