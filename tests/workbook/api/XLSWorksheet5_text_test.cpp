// Display text of cells through their number formats, checked against a
// table and against LibreOffice's text of the same cells; formatted text,
// HTML, simple tags and RTF.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "base/format_settings.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/workbook/api/workbook_fixture.h"
#include "tests/workbook/package/package_test_util.h"
#include "workbook/api/XLSExcelMask5.h"
#include "workbook/api/XLSFormattedText5.h"
#include "workbook/api/XLSPanes5.h"
#include "workbook/model/Xc12DataSST5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/package/Streams.h"

namespace XLSWorksheet5_text_test {

namespace {

using namespace api_test;

// The separators and date codes of LibreOffice's English (USA) locale, for
// the time of a test.
class UsSettings {
public:
    UsSettings() : saved_(FormatSettings) {
        FormatSettings.DecimalSeparator = u'.';
        FormatSettings.ThousandSeparator = u',';
        FormatSettings.ShortDateFormat = u"m/d/yyyy";
        FormatSettings.LongTimeFormat = u"hh:mm:ss";
    }
    ~UsSettings() { FormatSettings = saved_; }

private:
    TFormatSettings saved_;
};

struct FormatCase {
    double value;
    const char16_t* code;
    const char* text;   // our display text
    const char* office; // LibreOffice's, where it differs (nullptr: the same)
};

// 2023-03-15 is day 45000; 45000.5 is noon.
const FormatCase kFormats[] = {
    // fixed decimals and rounding
    {1234.5, u"0", "1235", nullptr},
    {1234.567, u"0.00", "1234.57", nullptr},
    {2.675, u"0.00", "2.68", nullptr},
    {0.5, u"#.##", ".5", nullptr},
    {3.1, u"0.0#", "3.1", nullptr},
    {3.14159, u"0.0#", "3.14", nullptr},
    {5, u"000", "005", nullptr},
    {1234, u"00000", "01234", nullptr},
    {123456789, u"000-00-0000", "123-45-6789", nullptr},
    {0, u"0.00", "0.00", nullptr},
    // thousands separators and scaling
    {1234567.891, u"#,##0", "1,234,568", nullptr},
    {1234567.891, u"#,##0.00", "1,234,567.89", nullptr},
    {-1234.5, u"#,##0.00", "-1,234.50", nullptr},
    {0, u"#,##0", "0", nullptr},
    {1234567, u"#,##0,", "1,235", nullptr},
    {1234567890, u"0.0,,", "1234.6", nullptr},
    {2500000, u"0.0,,\"M\"", "2.5M", nullptr},
    // percentages
    {0.125, u"0%", "13%", nullptr},
    {0.125, u"0.00%", "12.50%", nullptr},
    {-0.05, u"0.0%", "-5.0%", nullptr},
    // scientific
    {12345.678, u"0.00E+00", "1.23E+04", nullptr},
    {0.000123, u"0.00E+00", "1.23E-04", nullptr},
    {99999, u"0.0E+00", "1.0E+05", nullptr},
    {12345, u"##0.0E+0", "12.3E+3", nullptr},
    {-1.5, u"0.00E+00", "-1.50E+00", nullptr},
    // fractions
    {1.25, u"# ?/?", "1 1/4", nullptr},
    {3.14159, u"# ?\?/?\?", "3 14/99", nullptr},
    {0.75, u"?/?", "3/4", nullptr},
    {2.5, u"?/?", "5/2", nullptr},
    {1.3, u"# ?/8", "1 2/8", nullptr},
    {1.333, u"# ?\?/100", "1 33/100", nullptr},
    {-1.5, u"# ?/?", "-1 1/2", nullptr},
    // sections, text sections and literals
    {5, u"0;(0)", "5", nullptr},
    {-5, u"0;(0)", "(5)", nullptr},
    {0, u"0;-0;\"zero\"", "zero", nullptr},
    {-3, u"[Red]0.00;[Blue]-0.00", "-3.00", nullptr},
    {42, u"\"Total: \"0", "Total: 42", nullptr},
    {42, u"0\" units\"", "42 units", nullptr},
    {7, u"\\#0", "#7", nullptr},
    {1234.5, u"$#,##0.00", "$1,234.50", nullptr},
    {-1234.5, u"$#,##0.00_);($#,##0.00)", "($1,234.50)", nullptr},
    {1234.5, u"$#,##0.00_);($#,##0.00)", "$1,234.50 ", nullptr},
    {150, u"[>100]\"big\";[<=100]\"small\"", "big", nullptr},
    {50, u"[>100]\"big\";[<=100]\"small\"", "small", nullptr},
    {12.5, u"[Blue]0.0", "12.5", nullptr},
    // conditions: the minus shows in the first section only, and not when
    // its condition is "below zero"
    {-5, u"[<0]\"neg\"", "neg", nullptr},
    {-5, u"[<0]0;0", "5", nullptr},
    {-5, u"[<=0]0;0", "5", nullptr},
    {-5, u"[<-1]0;0", "-5", nullptr},
    {-1, u"[<-1]0;0", "1", nullptr},
    {-2, u"[=-2]0;0", "-2", nullptr},
    {-5, u"[<>0]0;0", "-5", nullptr},
    {-5, u"[>=1]0;[<=-1]0;0", "5", nullptr},
    {-5, u"[<-1]\"n\"0;\"x\"0", "-n5", nullptr},
    {8, u"0;-0;0;\"text \"@", "8", nullptr},
    {1234.5, u"General", "1234.5", nullptr},
    {0.1, u"General\" m\"", "0.1 m", nullptr},
    // exponents with their sign and two digits or more (LibreOffice shows
    // the first without and gives the second three digits)
    {0.000012345, u"General", "1.2345E-05", "0.000012345"},
    {1.5e20, u"General", "1.5E+20", "1.5E+020"},
    {-1e100, u"General", "-1E+100", nullptr},
    // dates and times
    {45000.5, u"yyyy-mm-dd", "2023-03-15", nullptr},
    {45000.5, u"d/m/yy", "15/3/23", nullptr},
    {45000.5, u"dd.mm.yyyy", "15.03.2023", nullptr},
    {45000.5, u"mmm d, yyyy", "Mar 15, 2023", nullptr},
    {45000.5, u"mmmm", "March", nullptr},
    {45000.5, u"mmmmm", "M", nullptr},
    {45000.5, u"ddd", "Wed", nullptr},
    {45000.5, u"dddd", "Wednesday", nullptr},
    {45000.5, u"d-mmm-yy", "15-Mar-23", nullptr},
    {45000.5, u"m/d/yyyy h:mm", "3/15/2023 12:00", nullptr},
    {1.0 / 24, u"h:mm", "1:00", nullptr},
    {45000.5, u"h:mm AM/PM", "12:00 PM", nullptr},
    {45000.25, u"h:mm AM/PM", "6:00 AM", nullptr},
    {45000.75, u"h:mm:ss am/pm", "6:00:00 PM", nullptr},
    {45000.5125, u"hh:mm:ss", "12:18:00", nullptr},
    {1.5, u"[h]:mm", "36:00", nullptr},
    {0.0625, u"[mm]:ss", "90:00", nullptr},
    {0.000123, u"mm:ss.0", "00:10.6", nullptr},
    {45000.99999999, u"yyyy-mm-dd hh:mm:ss", "2023-03-16 00:00:00", nullptr},
    // the first days of the 1900 date system, 1900 taken as a leap year
    // (LibreOffice counts them a day earlier)
    {1, u"yyyy-mm-dd", "1900-01-01", "1899-12-31"},
    {1.5, u"d mmm yyyy h:mm ddd", "1 Jan 1900 12:00 Sun", "31 Dec 1899 12:00 Sun"},
    {31, u"yyyy-mm-dd", "1900-01-31", "1900-01-30"},
    {59, u"yyyy-mm-dd", "1900-02-28", "1900-02-27"},
    {60, u"yyyy-mm-dd", "1900-02-29", "1900-02-28"},
    {61, u"yyyy-mm-dd ddd", "1900-03-01 Thu", nullptr},
};

// Texts through the text section of their format (the fourth section, or a
// last one with "@"); a format without one shows them as they are.
const struct {
    const char16_t* text;
    const char16_t* code;
    const char* shown;
} kTextFormats[] = {
    {u"abc", u"\"Item: \"@", "Item: abc"},
    {u"abc", u"@\" kg\"", "abc kg"},
    {u"abc", u"0;-0;0;\"text \"@", "text abc"},
    {u"abc", u"0;-0;0;\"none\"", "none"},
    {u"abc", u"0.00", "abc"},
    {u"abc", u"0;-0", "abc"},
    {u"abc", u"[Red]@@", "abcabc"},
    {u"abc", u"@", "abc"},
};

// LibreOffice's CSV filter with its options: comma, double quote, UTF-8,
// from line 1, English (USA), and the cells' text as shown (the last "true";
// without it the filter writes the raw values).
const char* const kCsvAsShown = "csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,true";

// The rows of a one-column CSV text, quotes removed.
std::vector<std::string> CsvColumn(const std::string& csv) {
    std::vector<std::string> rows;
    std::istringstream in(csv);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '"' && line.back() == '"') {
            std::string unquoted;
            for (size_t i = 1; i + 1 < line.size(); ++i) {
                unquoted += line[i];
                if (line[i] == '"' && line[i + 1] == '"') ++i;
            }
            line = unquoted;
        }
        rows.push_back(line);
    }
    return rows;
}

TEST(XLSWorksheetText, NumberFormatsGiveTheTableAndLibreOfficesText) {
    UsSettings us;
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    int32_t row = 0;
    for (const FormatCase& c : kFormats) {
        sheet.SetAsFloat(0, row, c.value);
        sheet.GetCell(0, row)->SetNumberFormat(c.code);
        EXPECT_EQ(U8(sheet.GetAsFmtString(0, row)), c.text) << U8(c.code) << " " << c.value;
        ++row;
    }
    // The built-in date (14), time (20) and date-and-time (22) formats show
    // the date and time codes of the settings.
    const struct {
        double value;
        const char* text;
        const char* office;
    } kDates[] = {{45000, "3/15/2023", nullptr},
                  {0.75, "18:00", nullptr},
                  {1.0 / 24, "1:00", nullptr},
                  {45000.75, "3/15/2023 18:00", nullptr}};
    for (const auto& d : kDates) {
        sheet.SetAsDateTime(0, row, d.value);
        EXPECT_EQ(U8(sheet.GetAsFmtString(0, row)), d.text);
        ++row;
    }
    for (const auto& t : kTextFormats) {
        sheet.SetAsString(0, row, t.text);
        sheet.GetCell(0, row)->SetNumberFormat(t.code);
        EXPECT_EQ(U8(sheet.GetAsFmtString(0, row)), t.shown) << U8(t.code);
        ++row;
    }
    // A formula's text result takes the text section too.
    sheet.SetAsFormula(0, row, u"\"ab\"&\"c\"");
    sheet.SetAsStrFormulaValue(0, row, u"abc");
    sheet.GetCell(0, row)->SetNumberFormat(u"\"Item: \"@");
    EXPECT_EQ(U8(sheet.GetAsFmtString(0, row)), "Item: abc");
    TempDir tmp;
    const auto file = tmp.path() / "formats.xlsx";
    book.SaveToFile(W(file.string()));
    const auto out = tmp.path() / "csv";
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    ProgramResult converted = convert_with_libreoffice((tmp.path() / "lo").string(), kCsvAsShown,
                                                       out.string(), {file.string()});
    const auto csv = out / "formats.csv";
    ASSERT_TRUE(std::filesystem::exists(csv)) << converted.out << converted.err;
    std::vector<std::string> office = CsvColumn(read_file(csv));
    ASSERT_EQ(office.size(), std::size(kFormats) + std::size(kDates) + std::size(kTextFormats) + 1);
    for (size_t i = 0; i < std::size(kFormats); ++i) {
        const FormatCase& c = kFormats[i];
        EXPECT_EQ(office[i], c.office ? c.office : c.text) << U8(c.code) << " " << c.value;
    }
    for (size_t i = 0; i < std::size(kDates); ++i) {
        const auto& d = kDates[i];
        EXPECT_EQ(office[std::size(kFormats) + i], d.office ? d.office : d.text) << d.value;
    }
    const size_t texts = std::size(kFormats) + std::size(kDates);
    for (size_t i = 0; i < std::size(kTextFormats); ++i)
        EXPECT_EQ(office[texts + i], kTextFormats[i].shown) << U8(kTextFormats[i].code);
    EXPECT_EQ(office.back(), "Item: abc");
}

// A workbook of the 1904 date system counts its dates from 1 January 1904:
// its cells show the dates openpyxl and LibreOffice read in it, through the
// built-in date formats and through format codes alike.
TEST(XLSWorksheetText, DatesOfThe1904SystemShowTheirOwnDates) {
    UsSettings us;
    DARAViroZuzudER5 book;
    book.LoadFromFile(W((std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" /
                         "dates1904_openpyxl.xlsx")
                            .string()));
    TXLSWorksheet& sheet = *book.GetItems(0);
    EXPECT_EQ(sheet.GetAsFloat(0, 0), 43000);
    EXPECT_EQ(U8(sheet.GetAsFmtString(0, 0)), "2021-09-23");
    EXPECT_EQ(U8(sheet.GetAsFmtString(0, 1)), "2021-09-23 12:30");
    EXPECT_EQ(U8(sheet.GetAsFmtString(0, 2)), "1904-01-01");

    DARAViroZuzudER5 made;
    TXLSWorksheet& cells = *made.GetItems(0);
    cells.SetAsDateTime(0, 0, 43000.5);
    cells.SetAsFloat(1, 0, 43000.5);
    cells.GetCell(1, 0)->SetNumberFormat(u"d mmm yyyy hh:mm ddd");
    EXPECT_EQ(U8(cells.GetAsFmtString(0, 0)), "9/22/2017 12:00");
    EXPECT_EQ(U8(cells.GetAsFmtString(1, 0)), "22 Sep 2017 12:00 Fri");
    made.GetOptionsDialog()->SetDate1904(true);
    EXPECT_EQ(U8(cells.GetAsFmtString(0, 0)), "9/23/2021 12:00");
    EXPECT_EQ(U8(cells.GetAsFmtString(1, 0)), "23 Sep 2021 12:00 Thu");
}

} // namespace

namespace {

TEST(XLSWorksheetText, ColoursOfTheChosenSection) {
    const struct {
        const char16_t* code;
        double value;
        uint32_t color;
    } kCases[] = {
        {u"[Red]0.00;[Blue]-0.00", 3, 0xFF0000},     {u"[Red]0.00;[Blue]-0.00", -3, 0x0000FF},
        {u"0;[Red]-0", 4, XLS_MASK_NO_COLOR},        {u"[Color10]0", 1, 0x008000},
        {u"[green][>10]0;[magenta]0", 11, 0x00FF00}, {u"[green][>10]0;[magenta]0", 9, 0xFF00FF},
        {u"[Color99]0", 1, XLS_MASK_NO_COLOR},
    };
    for (const auto& c : kCases) {
        uint32_t color = 0;
        TExcelMask(c.code).Format(c.value, &color);
        EXPECT_EQ(color, c.color) << U8(c.code) << " " << c.value;
    }
    UsSettings us;
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    sheet.SetAsFloat(0, 0, -2);
    sheet.GetCell(0, 0)->SetNumberFormat(u"0;[Red]-0");
    uint32_t color = 0;
    EXPECT_EQ(U8(sheet.GetFormatString(sheet.Cells()->FindCell(0, 0), &color)), "-2");
    EXPECT_EQ(color, 0xFF0000u);
    sheet.SetAsFloat(1, 0, 2);
    color = 0;
    sheet.GetFormatString(sheet.Cells()->FindCell(1, 0), &color);
    EXPECT_EQ(color, XLS_MASK_NO_COLOR);
}

TEST(XLSWorksheetText, MasksOutsideTheCommonCases) {
    UsSettings us;
    const struct {
        const char16_t* code;
        double value;
        const char* text;
    } kCases[] = {
        {u"0.00", 1e20, "100000000000000000000.00"},
        {u"yyyy-mm-dd", -1, "#"},
        {u"[>100]0", 5, "#"}, // no section takes the value
        {u"0;;", 0, ""},      // an empty zero section
        {u"@", 12.5, "12.5"}, // a text format shows numbers as general
        {u"0.0", 1.0 / 0.0, "INF"},
        {u"[$EUR-407] #,##0.00", 1234.5, "EUR 1,234.50"},
        {u"[$-409]h:mm", 0.5, "12:00"},
        {u"_(0_)", 5, " 5 "},
        {u"0.00E+00", 0, "0.00E+00"},
        {u"# ?/?", 3, "3    "},
        {u"\"unterminated", 1, "unterminated"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(U8(TExcelMask(c.code).Format(c.value)), c.text) << U8(c.code) << " " << c.value;
}

// A fraction format shows a number too large for a 64-bit integer with its
// digits, as the other number formats do, not a wrapped-around integer.
TEST(XLSWorksheetText, FractionsOfHugeNumbersKeepTheirDigits) {
    UsSettings us;
    const std::string zeros300(300, '0');
    const struct {
        const char16_t* code;
        double value;
        std::string text;
    } kCases[] = {
        {u"# ?/?", 1e20, "100000000000000000000    "},
        {u"# ?/?", -1e20, "-100000000000000000000    "},
        {u"# ?/?", 1e300, "1" + zeros300 + "    "},
        {u"# ?/?", 1e18, "1000000000000000000    "},
        {u"?/?", 1e20, "100000000000000000000/1"},
        {u"?/?", -1e300, "-1" + zeros300 + "/1"},
        {u"?/8", 1e20, "800000000000000000000/8"},
        {u"# ?/8", 1e20, "100000000000000000000    "},
        {u"#,##0 ?/?", 1.5e20, "150,000,000,000,000,000,000    "},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(U8(TExcelMask(c.code).Format(c.value)), c.text) << U8(c.code) << " " << c.value;
}

// A percentage of a number near the largest one overflows to infinity: it
// shows as an infinite number does, with its sign, in every kind of number
// section.
TEST(XLSWorksheetText, PercentagesOfTheLargestNumbersShowAsInfinite) {
    UsSettings us;
    const struct {
        const char16_t* code;
        double value;
        std::string text;
    } kCases[] = {
        {u"0%", 1e308, "INF"},        {u"#,##0.00%", -1e308, "-INF"},
        {u"# ?/?%", 1e308, "INF"},    {u"0.00E+00%", 1e308, "INF"},
        {u"0%;(0%)", -1e308, "-INF"}, {u"0%", 1e306, "1" + std::string(308, '0') + "%"},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(U8(TExcelMask(c.code).Format(c.value)), c.text) << U8(c.code) << " " << c.value;
}

TEST(XLSWorksheetText, ValuesDefaultDecimalsAndShowFormulas) {
    UsSettings us;
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    sheet.SetAsFloat(0, 0, 1234.5);
    EXPECT_EQ(U8(sheet.GetAsFmtString(0, 0)), "1234.5");
    FormatSettings.DecimalSeparator = u',';
    FormatSettings.ThousandSeparator = u'.';
    EXPECT_EQ(U8(sheet.GetAsFmtString(0, 0)), "1234,5");
    sheet.SetDefDecimals(2);
    EXPECT_EQ(U8(sheet.GetAsFmtString(0, 0)), "1.234,50");
    FormatSettings.DecimalSeparator = u'.';
    FormatSettings.ThousandSeparator = u',';
    sheet.SetDefDecimals(0);
    EXPECT_EQ(U8(sheet.GetAsFmtString(0, 0)), "1,235");
    sheet.SetDefDecimals(-1);

    sheet.SetAsBoolean(1, 0, true);
    sheet.SetAsError(2, 0, errNA);
    sheet.SetAsString(3, 0, u"text");
    sheet.GetCell(3, 0)->SetNumberFormat(u"\"Text: \"@");
    sheet.SetAsBlank(4, 0);
    sheet.SetAsFormula(5, 0, u"A1*2");
    sheet.SetAsNumFormulaValue(5, 0, 2469);
    sheet.GetCell(5, 0)->SetNumberFormat(u"#,##0.0");
    sheet.SetAsFormula(6, 0, u"\"a\"&\"b\"");
    sheet.SetAsStrFormulaValue(6, 0, u"ab");
    const char* kShown[] = {"1234.5", "TRUE", "#N/A", "Text: text", "", "2,469.0", "ab", ""};
    for (int32_t col = 0; col < 8; ++col)
        EXPECT_EQ(U8(sheet.GetAsFmtString(col, 0)), kShown[col]) << col;
    EXPECT_EQ(U8(sheet.GetAsFmtStringRef(u"F1")), "2,469.0");
    EXPECT_EQ(U8(sheet.GetAsFmtStringRef(u"no ref")), "");

    sheet.SetOptions(TXLSSheetOptions(sheet.GetOptions() | (1u << soShowFormulas)));
    EXPECT_EQ(U8(sheet.GetAsFmtString(5, 0)), "A1*2");
    EXPECT_EQ(U8(sheet.GetAsFmtString(1, 0)), "TRUE");
    EXPECT_EQ(U8(sheet.GetAsFmtString(0, 0)), "1234.5");
}

// The workbook's ShowFormulas shows a formula's text in the display text,
// as it does in GetAsString, and in what is made of the display text; value
// cells keep their values. Off again, the cached result shows.
TEST(XLSWorksheetText, TheWorkbooksShowFormulasShowsFormulaTexts) {
    UsSettings us;
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    sheet.SetAsFormula(0, 0, u"1+1");
    sheet.SetAsNumFormulaValue(0, 0, 2);
    sheet.SetAsFormula(1, 0, u"A1*2");
    sheet.SetAsNumFormulaValue(1, 0, 4);
    sheet.GetCell(1, 0)->SetNumberFormat(u"0.00");
    sheet.SetAsBoolean(2, 0, true);
    sheet.SetAsFloat(3, 0, 2.5);
    sheet.SetAsString(4, 0, u"text");
    const struct {
        bool show;
        const char* shown[5];
    } kCases[] = {
        {false, {"2", "4.00", "TRUE", "2.5", "text"}},
        {true, {"1+1", "A1*2", "TRUE", "2.5", "text"}},
        {false, {"2", "4.00", "TRUE", "2.5", "text"}},
    };
    for (const auto& c : kCases) {
        book.SetShowFormulas(c.show);
        for (int32_t col = 0; col < 5; ++col) {
            SCOPED_TRACE(std::to_string(c.show) + " " + std::to_string(col));
            EXPECT_EQ(U8(sheet.GetAsFmtString(col, 0)), c.shown[col]);
            if (c.show && col < 2) {
                EXPECT_EQ(sheet.GetAsFmtString(col, 0), sheet.GetAsString(col, 0));
            }
            std::unique_ptr<TXLSFormattedText> text;
            ASSERT_TRUE(sheet.MakeFormattedText(col, 0, text));
            EXPECT_EQ(U8(text->Text()), c.shown[col]);
        }
    }
}

TEST(XLSWorksheetText, FormattedTextAndHtml) {
    UsSettings us;
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    sheet.SetAsFloat(0, 0, 0.25);
    sheet.GetCell(0, 0)->SetNumberFormat(u"0%");
    sheet.GetCell(0, 0)->SetFontStyle(Xc12FontStyleBit(xfsBold));
    std::unique_ptr<TXLSFormattedText> text;
    EXPECT_FALSE(sheet.MakeFormattedText(5, 5, text));
    EXPECT_EQ(text, nullptr);
    ASSERT_TRUE(sheet.MakeFormattedText(0, 0, text));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(U8(text->Text()), "25%");
    ASSERT_EQ(text->RunCount(), 1);
    EXPECT_TRUE(text->GetRun(0).Font->GetStyle() & Xc12FontStyleBit(xfsBold));
    EXPECT_EQ(U8(sheet.GetAsHTML(0, 0)),
              "<span style=\"font-family:Calibri;font-size:11.0pt;color:#000000;"
              "font-weight:bold;\">25%</span>");
    EXPECT_EQ(U8(sheet.GetAsHTML(9, 9)), "");

    sheet.SetAsString(1, 0, u"a<b> & \"c\"\nd");
    EXPECT_EQ(U8(sheet.GetAsHTML(1, 0)),
              "<span style=\"font-family:Calibri;font-size:11.0pt;color:#000000;\">"
              "a&lt;b&gt; &amp; &quot;c&quot;<br>d</span>");
}

TEST(XLSWorksheetText, SimpleTagsMakeRichText) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    sheet.SetAsSimpleTags(0, 0,
                          u"plain <b>bold <i>both</i></b> <font color=\"#FF0000\" "
                          u"size=\"14\">red</font> &lt;x&gt; <q>");
    EXPECT_EQ(U8(sheet.GetAsString(0, 0)), "plain bold both red <x> <q>");
    EXPECT_EQ(U8(sheet.GetAsSimpleTags(0, 0)), "");
    std::unique_ptr<TXLSFormattedText> text;
    ASSERT_TRUE(sheet.MakeFormattedText(0, 0, text));
    // Runs: base font, bold at 6, bold italic at 11, base at 15, red 14 pt
    // at 16, base at 19.
    const struct {
        int32_t index;
        bool bold, italic;
        double size;
    } kRuns[] = {{0, false, false, 11},  {6, true, false, 11},   {11, true, true, 11},
                 {15, false, false, 11}, {16, false, false, 14}, {19, false, false, 11}};
    ASSERT_EQ(text->RunCount(), int32_t(std::size(kRuns)));
    for (size_t i = 0; i < std::size(kRuns); ++i) {
        const TXc12Font& font = *text->GetRun(int32_t(i)).Font;
        EXPECT_EQ(text->GetRun(int32_t(i)).Index, kRuns[i].index) << i;
        EXPECT_EQ(bool(font.GetStyle() & Xc12FontStyleBit(xfsBold)), kRuns[i].bold) << i;
        EXPECT_EQ(bool(font.GetStyle() & Xc12FontStyleBit(xfsItalic)), kRuns[i].italic) << i;
        EXPECT_EQ(font.GetSize(), kRuns[i].size) << i;
    }
    EXPECT_EQ(Xc12ColorToRGB(text->GetRun(4).Font->GetColor(), 0), 0xFF0000u);

    // A bad reference stores nothing and warns.
    book.Errors().SetErrorList(nullptr);
    book.Errors().SetSaveToList(true);
    sheet.SetAsSimpleTagsRef(u"not a ref", u"<b>x</b>");
    ASSERT_EQ(book.Errors().ErrorList().size(), 1u);
    EXPECT_EQ(book.Errors().ErrorList()[0].Code, 3004);
    sheet.SetAsSimpleTagsRef(u"B2", u"<u>x</u>");
    EXPECT_EQ(U8(sheet.GetAsString(1, 1)), "x");
}

TEST(XLSWorksheetText, RichTextCellTakesTheColumnOrRowFormatNotTheCells) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    sheet.SetAsFloat(0, 0, 1);
    sheet.GetCell(0, 0)->SetFontStyle(Xc12FontStyleBit(xfsItalic));
    ASSERT_NE(CellXF(sheet, 0, 0), 0);
    sheet.RichTextCell(0, 0, u"rich", {});
    EXPECT_EQ(CellXF(sheet, 0, 0), 0);
    EXPECT_EQ(U8(sheet.GetAsString(0, 0)), "rich");
    EXPECT_THROW(sheet.RichTextCell(0, 1, UnicodeString(40000, u'x'), {}), VURORException);
    EXPECT_FALSE(sheet.FindCell(0, 1));
}

// The runs of a text cell as "index:attributes" items (font name, size, b,
// i, u, s for strike-through, #RRGGBB), the cell's own font first.
std::string CellRuns(TXLSWorksheet& sheet, int32_t col, int32_t row) {
    std::unique_ptr<TXLSFormattedText> text;
    if (!sheet.MakeFormattedText(col, row, text) || !text) return "?";
    std::string out;
    const TXc12Font* last = nullptr;
    for (int32_t i = 0; i < text->RunCount(); ++i) {
        const TXc12Font& f = *text->GetRun(i).Font;
        if (last && last->Equal(f)) continue; // the same font again
        last = &f;
        char size[16];
        std::snprintf(size, sizeof size, "%g", f.GetSize());
        out += (out.empty() ? "" : " ") + std::to_string(text->GetRun(i).Index) + ":" +
               U8(f.GetName()) + "/" + size;
        if (f.GetStyle() & Xc12FontStyleBit(xfsBold)) out += "b";
        if (f.GetStyle() & Xc12FontStyleBit(xfsItalic)) out += "i";
        if (f.GetUnderline() != xulNone) out += "u";
        if (f.GetStyle() & Xc12FontStyleBit(xfsStrikeOut)) out += "s";
        if (f.GetColor().ColorType == exctRgb) {
            char c[8];
            std::snprintf(c, sizeof c, "#%06X", Xc12ColorToRGB(f.GetColor(), 0) & 0xFFFFFF);
            out += c;
        }
    }
    return out;
}

// A cell of every kind of run.
void RichCell(TXLSWorksheet& sheet, int32_t col, int32_t row) {
    sheet.SetAsSimpleTags(col, row,
                          u"Plain <b>bold</b> <i>italic</i> <u>under</u> <s>struck</s> "
                          u"<font name=\"Arial\" size=\"14\" color=\"#C00000\">red "
                          u"<b>Arial</b></font> \u0142\u00f3d\u017a \u4e2d");
}

const char* const kRichRuns =
    "0:Calibri/11 6:Calibri/11b 10:Calibri/11 11:Calibri/11i 17:Calibri/11 "
    "18:Calibri/11u 23:Calibri/11 24:Calibri/11s 30:Calibri/11 31:Arial/14#C00000 "
    "35:Arial/14b#C00000 40:Calibri/11";

TEST(XLSWorksheetText, RichTextWrittenAsRTFReadsBackWithTheSameRuns) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    RichCell(sheet, 0, 0);
    ASSERT_EQ(CellRuns(sheet, 0, 0), kRichRuns);
    const std::string rtf = sheet.GetAsRichText(0, 0);
    EXPECT_EQ(rtf.compare(0, 6, "{\\rtf1"), 0);
    sheet.SetAsRichText(1, 0, rtf);
    EXPECT_EQ(sheet.GetAsString(1, 0), sheet.GetAsString(0, 0));
    EXPECT_EQ(CellRuns(sheet, 1, 0), kRichRuns);
    // The same through a file; the file is made anew.
    TempDir tmp;
    const auto file = tmp.path() / "cell.rtf";
    write_file(file, "old content");
    sheet.RichTextSaveToFile(0, 0, W(file.string()));
    EXPECT_EQ(read_file(file), rtf);
    sheet.RichTextLoadFromFile(2, 0, W(file.string()));
    EXPECT_EQ(CellRuns(sheet, 2, 0), kRichRuns);
    // Other cells: their display text in the cell's font; none when no cell
    // is stored (and nothing is written to a stream).
    sheet.SetAsFloat(0, 1, 2.5);
    sheet.GetCell(0, 1)->SetFontStyle(Xc12FontStyleBit(xfsBold));
    sheet.SetAsRichText(1, 1, sheet.GetAsRichText(0, 1));
    EXPECT_EQ(U8(sheet.GetAsString(1, 1)), "2.5");
    EXPECT_EQ(CellRuns(sheet, 1, 1), "0:Calibri/11b");
    EXPECT_EQ(sheet.GetAsRichText(5, 5), "");
    TMemoryStream stream;
    sheet.RichTextSaveToStream(5, 5, stream);
    EXPECT_EQ(stream.GetSize(), 0);
}

// An RTF document gives a cell at most 32,766 characters: one more fails
// and leaves the cell as it was, from text and from a stream alike.
TEST(XLSWorksheetText, RichTextOfMoreThan32766CharactersFails) {
    const struct {
        size_t length;
        bool stored;
    } kCases[] = {{1, true}, {32765, true}, {32766, true}, {32767, false}, {32768, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.length);
        DARAViroZuzudER5 book;
        TXLSWorksheet& sheet = *book.GetItems(0);
        sheet.SetAsString(0, 0, u"x");
        sheet.SetAsString(0, 1, u"x");
        const std::string rtf = "{\\rtf1 {\\b " + std::string(c.length, 'y') + "}}";
        const std::string raised = package_test::ErrorOf([&] { sheet.SetAsRichText(0, 0, rtf); });
        TMemoryStream stream(rtf);
        EXPECT_EQ(package_test::ErrorOf([&] { sheet.RichTextLoadFromStream(0, 1, stream); }),
                  raised);
        EXPECT_EQ(raised, c.stored ? "" : "Rich text string to long.");
        for (int32_t row = 0; row < 2; ++row)
            EXPECT_EQ(sheet.GetAsString(0, row).size(), c.stored ? c.length : 1u) << row;
    }
}

TEST(XLSWorksheetText, RichTextFailuresLeaveTheCellAsItWas) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    sheet.SetAsString(0, 0, u"x");
    try {
        sheet.SetAsRichText(0, 0, "{\\rtf1 " + std::string(40000, 'y') + "}");
        FAIL();
    } catch (const VURORException& e) {
        EXPECT_STREQ(e.what(), "Rich text string to long.");
    }
    EXPECT_THROW(sheet.SetAsRichText(0, 0, "no rtf"), VURORException);
    EXPECT_THROW(sheet.RichTextLoadFromFile(0, 0, u"/nonexistent.rtf"), Exception);
    EXPECT_THROW(sheet.ImportRichText(0, 0, u"/nonexistent.rtf"), Exception);
    EXPECT_EQ(U8(sheet.GetAsString(0, 0)), "x");
    // A bad reference warns and changes nothing.
    book.Errors().SetSaveToList(true);
    sheet.SetAsRichTextRef(u"not a ref", "{\\rtf1 z}");
    EXPECT_EQ(sheet.GetAsRichTextRef(u"??"), "");
    ASSERT_EQ(book.Errors().ErrorList().size(), 2u);
    EXPECT_EQ(book.Errors().ErrorList()[0].Code, 3004);
    sheet.SetAsRichTextRef(u"C3", "{\\rtf1 z}");
    EXPECT_EQ(U8(sheet.GetAsString(2, 2)), "z");
    EXPECT_EQ(sheet.GetAsRichTextRef(u"C3"), sheet.GetAsRichText(2, 2));
}

TEST(XLSWorksheetText, ImportedRichTextFillsRowsAndColumns) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    sheet.SetAsFloat(1, 1, 5);
    TMemoryStream rtf(std::string(
        "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\fs20 Title\\par\\trowd\\pard\\intbl {\\b a}\\cell b\\cell"
        "\\row\\pard\\par last\\par}"));
    sheet.ImportRichText(1, 1, rtf);
    EXPECT_EQ(U8(sheet.GetAsString(1, 1)), "Title");
    EXPECT_EQ(U8(sheet.GetAsString(1, 2)), "a");
    EXPECT_EQ(CellRuns(sheet, 1, 2), "0:Arial/10b");
    EXPECT_EQ(U8(sheet.GetAsString(2, 2)), "b");
    EXPECT_FALSE(sheet.FindCell(1, 3)); // an empty paragraph
    EXPECT_EQ(U8(sheet.GetAsString(1, 4)), "last");
}

// A paragraph too long for a cell fails the whole import: the rows before it
// keep what they held, the fonts of earlier paragraphs are not left in the
// workbook, and no cell of the document is written.
TEST(XLSWorksheetText, ImportedRichTextTooLongChangesNothing) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    sheet.SetAsString(1, 1, u"one");
    sheet.SetAsFloat(1, 2, 2);
    sheet.SetAsString(2, 2, u"two-b");
    const int32_t fonts = book.GetManager()->FStyleSheet->FFonts->Count();
    for (const std::string& longText : {std::string(40000, 'y'), std::string(32768, 'z')}) {
        TMemoryStream rtf("{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\b\\i first}\\par\\trowd\\pard\\intbl "
                          "{\\strike a}\\cell b\\cell\\row\\pard new\\par " +
                          longText + "\\par after\\par}");
        try {
            sheet.ImportRichText(1, 1, rtf);
            FAIL() << longText.size();
        } catch (const VURORException& e) {
            EXPECT_STREQ(e.what(), "Rich text string to long.");
        }
        EXPECT_EQ(U8(sheet.GetAsString(1, 1)), "one");
        EXPECT_EQ(sheet.GetAsFloat(1, 2), 2);
        EXPECT_EQ(U8(sheet.GetAsString(2, 2)), "two-b");
        for (int32_t r = 3; r <= 6; ++r)
            EXPECT_FALSE(sheet.FindCell(1, r)) << r;
        EXPECT_EQ(book.GetManager()->FStyleSheet->FFonts->Count(), fonts);
    }
    // The longest text a cell holds is imported.
    TMemoryStream rtf("{\\rtf1 {\\b first}\\par " + std::string(32767, 'x') + "}");
    sheet.ImportRichText(1, 1, rtf);
    EXPECT_EQ(U8(sheet.GetAsString(1, 1)), "first");
    EXPECT_EQ(sheet.GetAsString(1, 2).size(), 32767u);
    EXPECT_EQ(U8(sheet.GetAsString(2, 2)), "two-b");
}

// LibreOffice opens the RTF file with the same text and character formats:
// its spreadsheet (the only part of it here) reads the file into a cell with
// those runs, as the workbook it makes of it shows.
TEST(XLSWorksheetText, LibreOfficeOpensTheRTFWithItsFormats) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    RichCell(sheet, 0, 0);
    TempDir tmp;
    const auto rtf = tmp.path() / "cell.rtf";
    sheet.RichTextSaveToFile(0, 0, W(rtf.string()));
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice, outside_tools::python);
    const auto out = tmp.path() / "out";
    const ProgramResult converted = run_libreoffice(
        {"--headless", "-env:UserInstallation=file://" + (tmp.path() / "lo").string(),
         "--infilter=Rich Text Format (StarCalc)", "--convert-to", "xlsx", "--outdir", out.string(),
         rtf.string()});
    ASSERT_TRUE(std::filesystem::exists(out / "cell.xlsx")) << converted.out << converted.err;

    // The runs of the cell's shared string, one a line: text|font|size|b i u s|colour.
    const auto script = write_file(tmp.path() / "runs.py", R"(
import sys, zipfile, xml.etree.ElementTree as ET
S = '{http://schemas.openxmlformats.org/spreadsheetml/2006/main}'
sst = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('xl/sharedStrings.xml'))
def val(pr, tag, name='val'):
    e = pr.find(S + tag) if pr is not None else None
    return None if e is None else (e.get(name) or '')
def on(pr, tag):
    v = val(pr, tag)
    return v is not None and v not in ('false', '0', 'none')
for r in sst.iter(S + 'r'):
    pr = r.find(S + 'rPr')
    t = ''.join(x.text or '' for x in r.iter(S + 't'))
    print('%s|%s|%s|%s%s%s%s|%s' % (t, val(pr, 'rFont'), val(pr, 'sz'), 'b' if on(pr, 'b') else '',
          'i' if on(pr, 'i') else '', 'u' if on(pr, 'u') else '', 's' if on(pr, 'strike') else '',
          (val(pr, 'color', 'rgb') or '')[-6:]))
)");
    const ProgramResult runs =
        run_program({"/usr/bin/python3", script.string(), (out / "cell.xlsx").string()});
    ASSERT_EQ(runs.status, 0) << runs.err;
    EXPECT_EQ(runs.out, "Plain |Calibri|11||000000\n"
                        "bold|Calibri|11|b|000000\n"
                        " |Calibri|11||000000\n"
                        "italic|Calibri|11|i|000000\n"
                        " |Calibri|11||000000\n"
                        "under|Calibri|11|u|000000\n"
                        " |Calibri|11||000000\n"
                        "struck|Calibri|11|s|000000\n"
                        " |Calibri|11||000000\n"
                        "red |Arial|14||C00000\n"
                        "Arial|Arial|14|b|C00000\n"
                        " \u0142\u00f3d\u017a \u4e2d|Calibri|11||000000\n");
}

} // namespace

} // namespace XLSWorksheet5_text_test
