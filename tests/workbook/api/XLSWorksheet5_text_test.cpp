// Display text of cells through their number formats, checked against a
// table and against LibreOffice's text of the same cells; formatted text,
// HTML, simple tags and the refused RTF.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "base/format_settings.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/workbook/api/workbook_fixture.h"
#include "workbook/api/XLSExcelMask5.h"
#include "workbook/api/XLSFormattedText5.h"
#include "workbook/model/Xc12DataSST5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"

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
    {8, u"0;-0;0;\"text \"@", "8", nullptr},
    {1234.5, u"General", "1234.5", nullptr},
    {0.1, u"General\" m\"", "0.1 m", nullptr},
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
    {45000.5, u"h:mm AM/PM", "12:00 PM", nullptr},
    {45000.25, u"h:mm AM/PM", "6:00 AM", nullptr},
    {45000.75, u"h:mm:ss am/pm", "6:00:00 PM", nullptr},
    {45000.5125, u"hh:mm:ss", "12:18:00", nullptr},
    {1.5, u"[h]:mm", "36:00", nullptr},
    {0.0625, u"[mm]:ss", "90:00", nullptr},
    {0.000123, u"mm:ss.0", "00:10.6", nullptr},
    {45000.99999999, u"yyyy-mm-dd hh:mm:ss", "2023-03-16 00:00:00", nullptr},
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
                  {0.75, "18:00:00", "18:00"},
                  {45000.75, "3/15/2023 18:00:00", "3/15/2023 18:00"}};
    for (const auto& d : kDates) {
        sheet.SetAsDateTime(0, row, d.value);
        EXPECT_EQ(U8(sheet.GetAsFmtString(0, row)), d.text);
        ++row;
    }
    TempDir tmp;
    const auto file = tmp.path() / "formats.xlsx";
    book.SaveToFile(W(file.string()));
    const auto out = tmp.path() / "csv";
    ProgramResult converted = convert_with_libreoffice((tmp.path() / "lo").string(), kCsvAsShown,
                                                       out.string(), {file.string()});
    const auto csv = out / "formats.csv";
    ASSERT_TRUE(std::filesystem::exists(csv)) << converted.out << converted.err;
    std::vector<std::string> office = CsvColumn(read_file(csv));
    ASSERT_EQ(office.size(), std::size(kFormats) + std::size(kDates));
    for (size_t i = 0; i < std::size(kFormats); ++i) {
        const FormatCase& c = kFormats[i];
        EXPECT_EQ(office[i], c.office ? c.office : c.text) << U8(c.code) << " " << c.value;
    }
    for (size_t i = 0; i < std::size(kDates); ++i) {
        const auto& d = kDates[i];
        EXPECT_EQ(office[std::size(kFormats) + i], d.office ? d.office : d.text) << d.value;
    }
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
    const char* kShown[] = {"1234.5", "TRUE", "#N/A", "text", "", "2,469.0", "ab", ""};
    for (int32_t col = 0; col < 8; ++col)
        EXPECT_EQ(U8(sheet.GetAsFmtString(col, 0)), kShown[col]) << col;
    EXPECT_EQ(U8(sheet.GetAsFmtStringRef(u"F1")), "2,469.0");
    EXPECT_EQ(U8(sheet.GetAsFmtStringRef(u"no ref")), "");

    sheet.SetOptions(TXLSSheetOptions(sheet.GetOptions() | (1u << soShowFormulas)));
    EXPECT_EQ(U8(sheet.GetAsFmtString(5, 0)), "A1*2");
    EXPECT_EQ(U8(sheet.GetAsFmtString(1, 0)), "TRUE");
    EXPECT_EQ(U8(sheet.GetAsFmtString(0, 0)), "1234.5");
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

TEST(XLSWorksheetText, RtfIsRefused) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& sheet = *book.GetItems(0);
    sheet.SetAsString(0, 0, u"x");
    EXPECT_THROW(sheet.GetAsRichText(0, 0), VURORException);
    EXPECT_THROW(sheet.SetAsRichText(0, 0, "{\\rtf1 y}"), VURORException);
    EXPECT_THROW(sheet.RichTextLoadFromFile(0, 0, u"/nonexistent.rtf"), VURORException);
    EXPECT_THROW(sheet.RichTextSaveToFile(0, 0, u"/tmp/x.rtf"), VURORException);
    EXPECT_THROW(sheet.ImportRichText(0, 0, u"/nonexistent.rtf"), VURORException);
    EXPECT_EQ(U8(sheet.GetAsString(0, 0)), "x");
}

} // namespace

} // namespace XLSWorksheet5_text_test
