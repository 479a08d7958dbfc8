// A worksheet part read leniently and written back as read: the error values
// of newer programs (cached results and constants), outline levels past the
// seven a sheet shows, widths past 255 characters, a row whose height is
// the sheet's default, the used range (a save writes the range the cells
// take). Each sheet loads with a
// warning where the model can not show a value, saves element for element
// as read, and openpyxl and LibreOffice read the same values before and
// after.
#include <gtest/gtest.h>

#include <regex>

#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "tests/workbook/package/saved_differences.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/Xc12Manager5.h"

namespace XLSReadXLSX5_sheet_test {

using namespace package_test;

namespace {

std::vector<std::string> Warnings(DARAViroZuzudER5& book) {
    std::vector<std::string> out;
    for (const TXLSErrorListItem& item : book.Errors().ErrorList())
        out.push_back(Utf8(item.Text));
    return out;
}

std::string Entry(const std::string& package, const std::string& name) {
    for (auto& [entry, data] : ReadZip(package))
        if (entry == name) return data;
    return "";
}

// The original and its saved copy read alike elsewhere.
void ExpectSeenAlike(const std::string& original, const std::string& saved) {
    const TSeenElsewhere before = SeenElsewhere(original), after = SeenElsewhere(saved);
    EXPECT_EQ(after.openpyxl, before.openpyxl);
    EXPECT_EQ(after.libreoffice, before.libreoffice);
}

} // namespace

// Excel writes errors of data types, outside connections and Python as
// cached results and as constants; another program's newer error of the
// same shape is kept too. A text of no error's shape still reads as #N/A.
TEST(ReadXLSXSheet, ErrorValuesOfNewerProgramsAreKeptAsRead) {
    const char* const errors[] = {"#BLOCKED!", "#UNKNOWN!",  "#BUSY!",    "#CONNECT!",
                                  "#PYTHON!",  "#EXTERNAL!", "#NEXT_ONE!"};
    std::string row1 = "<row r=\"1\">", row2 = "<row r=\"2\">";
    for (int i = 0; i < 7; ++i) {
        const std::string col(1, char('A' + i));
        row1 += "<c r=\"" + col + "1\" t=\"e\"><v>" + errors[i] + "</v></c>";
        row2 += "<c r=\"" + col + "2\" t=\"e\"><f>" + col + "1</f><v>" + errors[i] + "</v></c>";
    }
    const auto package = [&](const std::string& h2) {
        return Package({{"Data", Sheet(row1 + "</row>" + row2 + "<c r=\"H2\" t=\"e\"><v>" + h2 +
                                       "</v></c></row>")}});
    };
    const std::string original = package("#what?");
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    ASSERT_EQ(LoadPackage(book, original), "");
    TXLSWorksheet& ws = *book.GetItems(0);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Utf8(ws.GetAsString(i, 0)), errors[i]);
        EXPECT_EQ(Utf8(ws.GetAsString(i, 1)), errors[i]);
    }
    EXPECT_EQ(Utf8(ws.GetAsString(7, 1)), "#N/A");
    EXPECT_EQ(Warnings(book), (std::vector<std::string>{
                                  "W3012: Invalid value in sheet \"Data\", cell H2: \"#what?\" is "
                                  "no error value; it reads as #N/A"}));
    const std::string saved = SavePackage(book);
    const std::string xml = Entry(saved, "xl/worksheets/sheet1.xml");
    for (const char* error : errors) {
        const std::string value = "<v>" + std::string(error) + "</v>";
        size_t count = 0;
        for (size_t at = xml.find(value); at != std::string::npos; at = xml.find(value, at + 1))
            ++count;
        EXPECT_EQ(count, 2u) << error << "\n" << xml;
    }

    // Read again: the same errors, without a warning.
    DARAViroZuzudER5 again;
    again.Errors().SetSaveToList(true);
    ASSERT_EQ(LoadPackage(again, saved), "");
    EXPECT_EQ(Warnings(again), std::vector<std::string>{});
    EXPECT_EQ(Utf8(again.GetItems(0)->GetAsString(6, 1)), "#NEXT_ONE!");

    TAVRO_SKIP_WITHOUT(outside_tools::python);
    // Only the unknown text went out as #N/A.
    EXPECT_EQ(SavedDifferences(original, saved, {"xl/worksheets/sheet1.xml"}),
              "xl/worksheets/sheet1.xml: /sheetData[0]/row[1]/c[7]/v[0]: text '#what?' written "
              "as '#N/A'\n");
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl, outside_tools::libreoffice);
    // The others read the saved copy as the original with #N/A in H2.
    ExpectSeenAlike(package("#N/A"), saved);
}

// Values other programs open are read as they are: outline levels past
// seven, base and default widths past 255 characters, a row's default
// height. Each is told of where the sheet can not show it; nothing ends the
// load, and the sheet is written back as read.
TEST(ReadXLSXSheet, LayoutValuesPastWhatASheetShowsAreReadAsTheyAre) {
    const struct {
        const char* label;
        std::string before; // elements before sheetData
        std::string rows;
        const char* warned; // the end of the one warning; nullptr for none
    } cases[] = {
        {"row outline level of the sheet",
         "<sheetFormatPr defaultRowHeight=\"15\" outlineLevelRow=\"8\"/>",
         "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
         "sheetFormatPr outlineLevelRow: 8 is outside the 0..7 outline levels a sheet shows; "
         "kept as read"},
        {"column outline level of the sheet",
         "<sheetFormatPr defaultRowHeight=\"15\" outlineLevelCol=\"8\"/>",
         "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
         "sheetFormatPr outlineLevelCol: 8 is outside the 0..7 outline levels a sheet shows; "
         "kept as read"},
        {"base column width", "<sheetFormatPr baseColWidth=\"300\" defaultRowHeight=\"15\"/>",
         "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
         "sheetFormatPr baseColWidth: 300 characters is outside the 0..255 a column shows; kept "
         "as read"},
        {"default column width", "<sheetFormatPr defaultColWidth=\"300\" defaultRowHeight=\"15\"/>",
         "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
         "sheetFormatPr defaultColWidth: 300 characters is outside the 0..255 a column shows; "
         "kept as read"},
        {"row outline level", "<sheetFormatPr defaultRowHeight=\"15\"/>",
         "<row r=\"1\" outlineLevel=\"9\"><c r=\"A1\"><v>1</v></c></row>"
         "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>",
         "row 1: the outline level 9 is outside the 0..7 levels a sheet shows; kept as read"},
        {"column outline level",
         "<sheetFormatPr defaultRowHeight=\"15\"/><cols><col min=\"2\" max=\"3\" width=\"12\" "
         "customWidth=\"1\" outlineLevel=\"8\"/></cols>",
         "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>",
         "column 2: the outline level 8 is outside the 0..7 levels a sheet shows; kept as read"},
        {"row of the default height", "<sheetFormatPr defaultRowHeight=\"15\"/>",
         "<row r=\"1\" ht=\"15\"><c r=\"A1\"><v>1</v></c></row>"
         "<row r=\"2\" ht=\"15\" spans=\"1:1\"/><row r=\"3\" ht=\"20.25\" customHeight=\"1\">"
         "<c r=\"A3\"><v>3</v></c></row>",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The used range as the cells take it, which a save writes.
        std::string last = "1";
        const std::regex cell("<c r=\"A([0-9]+)\"");
        for (std::sregex_iterator it(c.rows.begin(), c.rows.end(), cell), end; it != end; ++it)
            last = (*it)[1].str();
        const std::string sheet = "<worksheet xmlns=\"" + kMain + "\"><dimension ref=\"A1" +
                                  (last == "1" ? "" : ":A" + last) + "\"/>" + c.before +
                                  "<sheetData>" + c.rows + "</sheetData></worksheet>";
        const std::string original = Package({{"Data", sheet}});
        DARAViroZuzudER5 book;
        book.Errors().SetSaveToList(true);
        ASSERT_EQ(LoadPackage(book, original), "");
        const std::vector<std::string> warnings = Warnings(book);
        if (c.warned) {
            ASSERT_EQ(warnings.size(), 1u);
            EXPECT_EQ(warnings[0],
                      "W3012: Invalid value in sheet \"Data\", " + std::string(c.warned));
        } else {
            EXPECT_EQ(warnings, std::vector<std::string>{});
        }
        const std::string saved = SavePackage(book);
        // The saved sheet reads again without a warning of its own making.
        DARAViroZuzudER5 again;
        ASSERT_EQ(LoadPackage(again, saved), "");

        if (!outside_tools::WhyMissing(outside_tools::python).empty()) continue;
        EXPECT_EQ(SavedDifferences(original, saved, {"xl/worksheets/sheet1.xml"}), "");
        if (!outside_tools::Missing({outside_tools::openpyxl, outside_tools::libreoffice}).empty())
            continue;
        ExpectSeenAlike(original, saved);
    }
    TAVRO_SKIP_WITHOUT(outside_tools::python, outside_tools::openpyxl, outside_tools::libreoffice);
}

// A row's height outside what a row takes, and outline levels past what a
// row header holds, are told of and read as the default: the load goes on.
TEST(ReadXLSXSheet, RowValuesARowCanNotHoldReadAsTheDefault) {
    const std::string original = Package(
        {{"Data", Sheet("<row r=\"1\" ht=\"5000\"><c r=\"A1\"><v>1</v></c></row>"
                        "<row r=\"2\" outlineLevel=\"300\"><c r=\"A2\"><v>2</v></c></row>"
                        "<row r=\"3\" outlineLevel=\"-1\"><c r=\"A3\"><v>3</v></c></row>")}});
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    ASSERT_EQ(LoadPackage(book, original), "");
    EXPECT_EQ(Warnings(book),
              (std::vector<std::string>{
                  "W3012: Invalid value in sheet \"Data\", row 1: the height 5000 is outside the "
                  "0..3276 points a row takes; the row has the sheet's default height",
                  "W3012: Invalid value in sheet \"Data\", row 2: the outline level 300 is "
                  "outside the 0..7 levels a sheet shows; read as 0",
                  "W3012: Invalid value in sheet \"Data\", row 3: the outline level -1 is outside "
                  "the 0..7 levels a sheet shows; read as 0"}));
    EXPECT_EQ(book.GetItems(0)->GetAsFloat(0, 2), 3);
}

// The used range a file states is the sheet's extent after the load (widened
// to the cells read); an extra attribute on it is passed over quietly. A
// save writes the range the cells take.
TEST(ReadXLSXSheet, TheStatedUsedRangeIsReadAndASaveWritesTheCellsRange) {
    const struct {
        const char* dimension;
        int32_t col1, row1, col2, row2;
    } cases[] = {
        {"<dimension ref=\"B2:D9\" xr:extra=\"1\" other=\"2\"/>", 1, 1, 3, 8},
        {"<dimension ref=\"C3\"/>", 1, 1, 2, 3}, // widened to the cells B2 and C4
        {"<dimension ref=\"not an area\"/>", -1, -1, -1, -1},
        {"", -1, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dimension);
        const std::string sheet =
            "<worksheet xmlns=\"" + kMain + "\" xmlns:xr=\"urn:xr\">" + c.dimension +
            "<sheetData><row r=\"2\"><c r=\"B2\"><v>1</v></c></row><row r=\"4\"><c r=\"C4\">"
            "<v>2</v></c></row></sheetData></worksheet>";
        DARAViroZuzudER5 book;
        book.Errors().SetSaveToList(true);
        book.Errors().FIgnoreXMLWarnings = false;
        ASSERT_EQ(LoadPackage(book, Package({{"Data", sheet}})), "");
        EXPECT_EQ(Warnings(book), std::vector<std::string>{});
        TXLSWorksheet& ws = *book.GetItems(0);
        if (c.col1 >= 0) {
            EXPECT_EQ(ws.FirstCol(), c.col1);
            EXPECT_EQ(ws.FirstRow(), c.row1);
            EXPECT_EQ(ws.LastCol(), c.col2);
            EXPECT_EQ(ws.LastRow(), c.row2);
        }
        const std::string saved = Entry(SavePackage(book), "xl/worksheets/sheet1.xml");
        EXPECT_NE(saved.find("<dimension ref=\"B2:C4\"/>"), std::string::npos) << saved;
    }
}

// Table parts and web publishing items are written without a count.
TEST(ReadXLSXSheet, TablePartsAndWebPublishItemsAreWrittenWithoutACount) {
    const std::string sheet = Sheet(
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Item</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row>",
        "<webPublishItems count=\"1\"><webPublishItem id=\"5\" divId=\"d\" sourceType=\"range\" "
        "sourceRef=\"A1:A2\" destinationFile=\"x.htm\"/></webPublishItems>"
        "<tableParts count=\"1\"><tablePart r:id=\"rId4\"/></tableParts>");
    const std::string table =
        "<table xmlns=\"" + kMain +
        "\" id=\"1\" name=\"T\" displayName=\"T\" ref=\"A1:A2\">"
        "<tableColumns count=\"1\"><tableColumn id=\"1\" name=\"Item\"/></tableColumns></table>";
    const std::string original =
        WithParts(Package({{"S", sheet}}),
                  {{"xl/worksheets/_rels/sheet1.xml.rels",
                    Rels({{"rId4", OfficeRelType("table"), "../tables/table1.xml"}})},
                   {"xl/tables/table1.xml", table}});
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadPackage(book, original), "");
    const std::string saved = Entry(SavePackage(book), "xl/worksheets/sheet1.xml");
    EXPECT_NE(saved.find("<webPublishItems>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<tableParts>"), std::string::npos) << saved;
}

// An inline string reads as the same text whichever way its row is read
// (straight from the bytes, or through the element tree when a cell of the
// row has an attribute the scan leaves to it), and the cells of one plain
// text share one shared string, as the cells of a shared-strings part do;
// a formatted text or one with a phonetic reading keeps a string of its own.
TEST(ReadXLSXSheet, InlineStringsReadAsTheirTextsAndCellsOfOneTextShareAString) {
    const struct {
        std::string inline_;
        std::u16string text;
        bool own; // a string of its own for each cell
    } cases[] = {
        {"<t>Wall</t>", u"Wall", false},
        {"<t xml:space=\"preserve\">  two  spaces </t>", u"  two  spaces ", false},
        {"<t> lead\ttab</t>", u" lead\ttab", false},
        {"<t>a &amp; b &lt;c&gt; &#65;</t>", u"a & b <c> A", false},
        {"<t>caf\xc3\xa9 \xe2\x82\xac</t>", u"caf\u00e9 \u20ac", false},
        {"<t>line\r\nbreak\rtwo</t>", u"line\nbreak\ntwo", false},
        {"<t>_x0041_ x_x005F_y</t>", u"A x_y", false},
        {"<t><![CDATA[<b>]]></t>", u"<b>", false},
        {"<t></t>", u"", false},
        {"<t/>", u"", false},
        {"<r><t>one</t></r><r><t>two</t></r>", u"onetwo", true},
        {"<r><rPr><b/></rPr><t>bold</t></r>", u"bold", true},
        {"<t>kana</t><rPh sb=\"0\" eb=\"4\"><t>k</t></rPh>", u"kana", true},
    };
    // Row i + 1: the case in a row the scan reads; row 100 + i: in a row
    // the tree reads; row 60: "Wall" in every column, scanned.
    std::string rows;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string n = std::to_string(i + 1), m = std::to_string(100 + i);
        rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" s=\"0\" t=\"inlineStr\"><is>" +
                cases[i].inline_ + "</is></c><c r=\"B" + n + "\"><v>" + n + "</v></c></row>";
    }
    rows += "<row r=\"60\">";
    for (char col = 'A'; col <= 'L'; ++col)
        rows += std::string("<c r=\"") + col + "60\" t=\"inlineStr\"><is><t>Wall</t></is></c>";
    rows += "</row>";
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string m = std::to_string(100 + i);
        rows += "<row r=\"" + m + "\"><c r=\"A" + m + "\" t=\"inlineStr\" ph=\"0\"><is>" +
                cases[i].inline_ + "</is></c></row>";
    }
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    ASSERT_EQ(LoadPackage(book, Package({{"Data", Sheet(rows)}})), "");
    EXPECT_EQ(Warnings(book), std::vector<std::string>{});
    TXLSWorksheet& ws = *book.GetItems(0);
    TXLSCellMMU& cells = *ws.Cells();
    const TXc12DataSST& sst = *book.GetManager()->FSST;
    auto index = [&](int32_t col, int32_t row) {
        TXLSCellItem cell;
        return cells.FindCell(col, row, cell) && TXLSCellMMU::CellType(cell) == xctString
                   ? TXLSCellMMU::GetStringSST(cell)
                   : -1;
    };
    int32_t strings = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].inline_);
        const int32_t row = int32_t(i), other = int32_t(99 + i);
        EXPECT_EQ(ws.GetCellType(0, row), xctString);
        EXPECT_EQ(ws.GetAsString(0, row), cases[i].text);
        EXPECT_EQ(ws.GetAsString(0, other), cases[i].text);
        EXPECT_EQ(ws.GetAsFloat(1, row), double(i + 1));
        const int32_t a = index(0, row), b = index(0, other);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        if (cases[i].own) {
            EXPECT_NE(a, b);
            strings += 2;
        } else {
            EXPECT_EQ(a, b);
            EXPECT_EQ(sst.GetRefCount(a), i == 0 ? 14 : i == 8 || i == 9 ? 4 : 2);
            strings += i == 9 ? 0 : 1; // "<t/>" shares the empty text of "<t></t>"
        }
    }
    EXPECT_EQ(sst.GetIsFormatted(index(0, 11)), true);
    EXPECT_NE(sst.GetPhonetic(index(0, 12)), nullptr);
    for (int32_t col = 0; col < 12; ++col)
        EXPECT_EQ(index(col, 59), index(0, 0));
    EXPECT_EQ(sst.GetTotalCount() - sst.GetFreeCount(), strings);

    // Saved and read again: the same texts.
    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadPackage(again, SavePackage(book)), "");
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(again.GetItems(0)->GetAsString(0, int32_t(99 + i)), cases[i].text);
}

} // namespace XLSReadXLSX5_sheet_test
