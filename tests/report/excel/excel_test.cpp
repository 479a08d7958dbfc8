// The report workbook writer: the golden reports of the sample models written
// into workbooks (compared as text with reviewed goldens and with the built
// report itself), the colour and border rules on single cells, the header,
// the count column, gradients, outline groups up to the sheet's seven levels,
// progress and cancelling (also through the stand-in host's progress bar and
// a script that cancels it), and the view pictures.
//
// The workbook is checked in memory: the package writer is replaced for these
// tests by one that writes a marker, so doExport runs all its steps and the
// written file shows that Write was called. excel_clients_test.cpp reads real
// files back with openpyxl and LibreOffice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "host/app/script.h"
#include "platform/vcl/graphics/images.h"
#include "plugin_sdk/vcl/screenshot.h"
#include "plugin_sdk/viewer.h"
#include "report/excel/excel.h"
#include "report/exporter/progress.h"
#include "report/objects/info.h"
#include "report/utils/system.h"
#include "tests/common/golden.h"
#include "tests/common/temp_dir.h"
#include "tests/report/excel/report_export.h"
#include "tests/report/excel/workbook_text.h"
#include "tests/report/report_host.h"

namespace excel_test {

namespace {

using exporter::Excel;
using exporter::Exporter;
using report_test::fixture;

// --- The golden reports -----------------------------------------------------------

struct GoldenCase {
    const char* model;
    const char* templ;
    // Used three times: as the name of the exported file, in the trace of a failure, and as the
    // name of the golden text under report/excel.
    const char* golden;
    // Changes to the template before its build.
    void (*edit)(Exporter&);
};

const GoldenCase goldenCases[] = {
    {"ifc4-fzk-haus.ifc", "fzk_doors_by_storey", "fzk_doors_by_storey", nullptr},
    {"ifc2x3-duplex-apartment.ifc", "duplex_walls_by_reference", "duplex_walls_by_reference",
     nullptr},
    // Two outline levels with sums on top and spacing rows.
    {"ifc2x3-duplex-apartment.ifc", "duplex_walls_by_reference",
     "duplex_walls_by_reference_and_level",
     [](Exporter& t) {
         // Groups by the second column too. The model and template are those of the case before,
         // so the two goldens differ by this edit alone.
         t.columns[1].grouping = true;
         t.summaryOnTop = true;
     }},
};

// The data rows of the report in the order they are written, with their
// sheet row: the root at first, then every shown row in pre-order.
void writtenRows(xls::Row& row, int32_t& at, std::vector<std::pair<xls::Row*, int32_t>>& out) {
    // at is shared by the whole recursion and grows by one for each row. With the root at 5, its
    // first child gets 6, that child's own child 7 and the root's second child 8.
    out.emplace_back(&row, at);
    if (row.is_childless()) return;
    // Siblings are followed through nextRow, and a child's whole subtree is numbered before its
    // next sibling. The caller can rely on the last entry being the lowest row.
    for (xls::Row* child = row.firstChild(); child; child = child->nextRow()) {
        ++at;
        writtenRows(*child, at, out);
    }
}

// The workbook's cell against the report's cell.
void expectCell(TXLSWorksheet& sheet, int32_t col, int32_t row, const xls::Cell& cell) {
    SCOPED_TRACE(win::wide_to_utf8(ColRowToRefStr(col, row)));
    switch (cell.value.type) {
    case xls::Value::Text:
        // The ASSERT leaves just this helper; the calling test goes on with the next cell.
        ASSERT_EQ(sheet.GetCellType(col, row), xctString);
        EXPECT_EQ(sheet.GetAsString(col, row), cell.value.text);
        break;
    case xls::Value::Number:
        ASSERT_EQ(sheet.GetCellType(col, row), xctFloat);
        // Compared exactly, since the workbook is still in memory and the number has not been
        // through a text form.
        EXPECT_EQ(sheet.GetAsFloat(col, row), cell.value.number);
        break;
    case xls::Value::Bool:
        ASSERT_EQ(sheet.GetCellType(col, row), xctBoolean);
        // Both sides keep a truth value as a number, so each is first turned into true or false.
        EXPECT_EQ(sheet.GetAsFloat(col, row) != 0, cell.value.number != 0);
        break;
    default:
        // An empty value must still give a stored blank cell, which carries fill and borders. A
        // place that was never written would have the type xctNone.
        EXPECT_EQ(sheet.GetCellType(col, row), xctBlank);
    }
}

TEST(ReportWorkbook, GoldenReportsOfTheSampleModels) {
    report_test::TextPlugin texts(report_test::languageFile());
    report_test::MarkerWriter writer;
    TempDir dir;
    for (const GoldenCase& c : goldenCases) {
        SCOPED_TRACE(c.golden);
        const auto report = report_test::buildReport(c.model, c.templ, c.edit);
        const auto excel = report_test::exportReport(*report, dir.wide(c.golden));
        ASSERT_TRUE(excel);
        EXPECT_EQ(read_file(dir / c.golden), report_test::MarkerWriter::marker);
        ASSERT_EQ(excel->workbook->Count(), 1);
        // Indices count from zero with the column first, so (1, 2) below is cell B3.
        TXLSWorksheet& sheet = *excel->workbook->GetItems(0);

        // The legend's date and author, which the golden leaves out.
        EXPECT_NEAR(sheet.GetAsFloat(1, 1), date_time_now(), 1.0 / 24 / 60);
        // Asked from the same function the report uses, as the name differs from machine to
        // machine.
        EXPECT_EQ(sheet.GetAsString(1, 2), utils::getCurrentUser());

        // Every written row holds the values of its report row, and every
        // data row lies inside the groups of all its group rows.
        std::vector<std::pair<xls::Row*, int32_t>> rows;
        // A copy that writtenRows counts upwards; it begins at the root's row, below the legend
        // and the header.
        int32_t at = report_test::rootRowOf(sheet);
        writtenRows(report->sheet.root, at, rows);
        // Column 0 holds the numbers, 1 to n the template's columns and n + 1 the count. This is
        // why i + 1 is used for the cells.
        const int32_t n = int32_t(report->columns.size());
        for (const auto& [row, index] : rows) {
            expectCell(sheet, 0, index, row->numberCell);
            for (int32_t i = 0; i < n; ++i)
                expectCell(sheet, i + 1, index, row->cells[size_t(i)]);
            expectCell(sheet, n + 1, index, row->countCell);
            // Group rows have no object and are left out here. A row right under the root has
            // level 1 and outline level 0; an object below two groups has level 3 and outline
            // level 2.
            if (row->objectId != 0) {
                const TXLSMMURowHeader* header = sheet.Cells()->FindRow(index);
                ASSERT_TRUE(header);
                EXPECT_EQ(int(header->OutlineLevel), row->level - 1) << "row " << index + 1;
            }
        }
        // No row is written below the last report row, which the comparison row by row would not
        // notice.
        EXPECT_EQ(rows.back().second, sheet.Cells()->GetLastRow());

        // The masked form is used because the date and the user's name change between runs. The
        // extras of the sheet are appended, so one golden covers both.
        const std::string text =
            report_test::maskedWorkbookText(*excel->workbook) + report_test::sheetExtras(sheet);
        EXPECT_EQ(golden::Compare(text, std::string("report/excel/") + c.golden + ".txt"), "");
    }
}

// --- Single cells ------------------------------------------------------------------

// A template and a workbook with one sheet, for writing single cells.
class Cells : public ::testing::Test {
protected:
    void SetUp() override {
        // doExport is not run in these tests, so the workbook and the current sheet that
        // exportCell writes to are set up by hand.
        excel.workbook = std::make_unique<DARAViroZuzudER5>();
        excel.sheet = excel.workbook->GetItems(0);
    }
    TXLSCell& cellAt(int32_t col, int32_t row) {
        TXLSCell* cell = excel.sheet->GetCell(col, row);
        // An ASSERT cannot be used here, because it needs a function that returns nothing.
        EXPECT_TRUE(cell);
        return *cell;
    }

    // Declared before excel, which is given its address, and so destroyed after it.
    Exporter templ;
    Excel excel{&templ};
};

// Covers which colour wins. With user colours a gradient colour beats the row colour, and both
// beat the theme; fill and font are decided separately, so a gradient without a text colour keeps
// the theme's text. Without a colour the cell is white with black text.
TEST_F(Cells, ColoursFollowTheTemplatesRules) {
    constexpr uint32_t none = xls::NoColor;
    const struct {
        const char* name;
        bool theme, user;
        // Template colours have red in the lowest byte, the workbook has it in the highest:
        // 0x563412 here is 0x123456 in the sheet. A dark row colour such as 0x800000 turns the
        // text white, a light one leaves it black.
        uint32_t background, text, gradientBackground, gradientText, rowColour;
        // A warning makes the text red over the theme's own text colour and leaves the fill alone.
        // Bold is a separate flag and does not follow from it.
        bool warning, bold;
        // In RGB, as read back from the written cell. A fill of 0 is expected as 0x010000, not as
        // 0.
        uint32_t fill, font; // RGB
    } cases[] = {
        {"no colours at all", false, false, 0xDEF1EB, 0x123456, 0xFF, 0xFF00, 0x80FFFF, false,
         false, 0xFFFFFF, 0},
        {"theme colours", true, false, 0xDEF1EB, 0x563412, none, none, 0x80FFFF, false, false,
         0xEBF1DE, 0x123456},
        {"theme without colours", true, false, none, none, none, none, none, false, false, 0xFFFFFF,
         0},
        {"gradient over theme", true, true, 0xDEF1EB, 0x563412, 0x0000FF, 0xFFFFFF, 0x80FFFF, false,
         false, 0xFF0000, 0xFFFFFF},
        {"gradient background keeps the theme text", true, true, 0xDEF1EB, 0x563412, 0x0000FF, none,
         0x80FFFF, false, false, 0xFF0000, 0x123456},
        {"dark row colour", true, true, 0xDEF1EB, 0, none, none, 0x800000, false, false, 0x000080,
         0xFFFFFF},
        {"light row colour", false, true, none, none, none, none, 0x80FFFF, false, false, 0xFFFF80,
         0},
        {"row colour without user colours", false, false, none, none, none, none, 0x800000, false,
         false, 0xFFFFFF, 0},
        {"warning", true, true, 0xDEF1EB, 0xFFFFFF, none, none, none, true, true, 0xEBF1DE,
         0xFF0000},
        {"black fill", false, true, none, none, 0, 0xFFFFFF, none, false, false, 0x010000,
         0xFFFFFF},
    };
    // Each case gets a row of its own, so no format of an earlier case can show through.
    int32_t row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        templ.useThemeColors = c.theme;
        templ.useUserColors = c.user;
        xls::Cell cell;
        cell.value.add(u"x");
        cell.backgroundColor = c.background;
        cell.textColor = c.text;
        cell.gradientBackgroundColor = c.gradientBackground;
        cell.gradientTextColor = c.gradientText;
        cell.warning = c.warning;
        cell.bold = c.bold;
        // exportCell is given the column but takes the row from this field, so it has to be set
        // before the call.
        excel.row = row;
        // The row's colour is passed beside the cell because it belongs to the whole row; the cell
        // carries just its own colours.
        excel.exportCell(0, cell, c.rowColour);
        TXLSCell& written = cellAt(0, row);
        EXPECT_EQ(written.GetFillPatternForeColorRGB(), c.fill);
        EXPECT_EQ(written.GetFontColor(), c.font);
        // Picks the bold bit alone, so that other style bits do not disturb the comparison.
        EXPECT_EQ((written.GetFontStyle() & Xc12FontStyleBit(xfsBold)) != 0, c.bold);
        ++row;
    }
}

TEST_F(Cells, BordersAreThinGreyOrTheThemesWithTheirHeavyTop) {
    xls::Cell cell;
    cell.value.add(2.5);
    // Width 1 is written as thin and width 2 as medium, with red in the lowest byte: 0xBCE4D8
    // becomes D8E4BC.
    cell.borders[xls::Cell::Left] = {1, 0xBCE4D8};
    cell.borders[xls::Cell::Top] = {2, 0x9BD7C4};
    // Width 0 means that the theme has no line here. The cell gets the thin grey one, and the
    // colour given is ignored. The bottom, which is not set at all, ends the same.
    cell.borders[xls::Cell::Right] = {0, 0x123456};
    for (const bool theme : {true, false}) {
        SCOPED_TRACE(theme);
        templ.useThemeColors = theme;
        // Both passes write to B1. The second, without the theme, has to replace the coloured
        // borders of the first by grey ones on all four sides.
        excel.exportCell(1, cell, xls::NoColor);
        // The borders are the part after the last bar of the line, in the order left, top, right,
        // bottom.
        const std::string line = report_test::cellLine(*excel.sheet, 1, 0);
        EXPECT_EQ(line.substr(line.rfind('|')),
                  theme ? "| thin:D8E4BC medium:C4D79B thin:C0C0C0 thin:C0C0C0"
                        : "| thin:C0C0C0 thin:C0C0C0 thin:C0C0C0 thin:C0C0C0");
    }
}

TEST_F(Cells, ValuesOfEveryKind) {
    xls::Cell text, number, truth, empty;
    text.value.add(u"Wand");
    number.value.add(2.25);
    // false must come out as a truth value and not as the number 0.
    truth.value.add(false);
    int32_t col = 0;
    for (xls::Cell* cell : {&text, &number, &truth, &empty})
        excel.exportCell(col++, *cell, xls::NoColor);
    // Just the start of each line is compared: place, kind and value. Fonts, fills and borders
    // have their own tests.
    EXPECT_EQ(report_test::cellLine(*excel.sheet, 0, 0).substr(0, 11), "A1 s \"Wand\"");
    EXPECT_EQ(report_test::cellLine(*excel.sheet, 1, 0).substr(0, 9), "B1 n 2.25");
    EXPECT_EQ(report_test::cellLine(*excel.sheet, 2, 0).substr(0, 10), "C1 b FALSE");
    EXPECT_EQ(report_test::cellLine(*excel.sheet, 3, 0).substr(0, 8), "D1 blank");
}

// Captions wrap at their blanks, a word longer than the column between its
// characters, and at their line breaks; measured in the wider font's
// widths, so a caption gets at least the lines a spreadsheet program shows.
TEST(CaptionLines, WrapLikeSpreadsheetPrograms) {
    // The long set name has no blank to break at: it takes three lines at 80 pixels and two at
    // 133. A carriage return followed by a line feed is one break, and a carriage return alone is
    // one too, so the text with a, b and c has three lines.
    const struct {
        const char16_t* text;
        int32_t pixels, lines;
    } cases[] = {
        {u"", 80, 1},
        {u"Length", 80, 1},
        {u"Length of the wall", 80, 2},
        {u"Length of the wall", 200, 1},
        {u"(Qto_WallBaseQuantities)", 80, 3},
        {u"(Qto_WallBaseQuantities)", 133, 2},
        {u"a\nb", 200, 2},
        {u"a\r\nb\rc", 200, 3},
        {u"Base Constraint", 133, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Excel::wrappedLines(c.text, c.pixels), c.lines) << win::wide_to_utf8(c.text);
    // The legend's labels: the widest of them and the cell's padding.
    EXPECT_GT(Excel::textPixelWidth(u"Time stamp"), Excel::textPixelWidth(u"Title"));
    EXPECT_EQ(Excel::textPixelWidth(u""), 6);
}

// --- Hand-made reports ----------------------------------------------------------

class HandMade : public ::testing::Test {
protected:
    void SetUp() override {
        // A model with one project file, so that the legend is known.
        report_test::openModel(fixture("report/building.ifc"));
        // Two columns, Height and Area, the second with a sum. Tests that need another shape
        // replace the template and keep the open model.
        templ = report_test::handMadeTemplate(2);
    }

    std::unique_ptr<Exporter> templ;
    // A member of the fixture, so that each test here exports through the marker and can tell from
    // the file whether the writer was reached.
    report_test::MarkerWriter writer;
    TempDir dir;
};

TEST_F(HandMade, TheHeaderHasAThirdRowOnlyWithAUnit) {
    report_test::TextPlugin texts(report_test::languageFile());
    report_test::addRows(templ->sheet.root, 3);
    for (const bool unit : {false, true}) {
        SCOPED_TRACE(unit);
        // Just the second column gets a unit, and one is enough for the third row. The same
        // template is exported in both passes, so the unit is set anew each time.
        templ->columns[1].unit.text = unit ? "m²" : "";
        const auto excel = report_test::exportReport(*templ, dir.wide("header.xlsx"));
        ASSERT_TRUE(excel);
        TXLSWorksheet& sheet = *excel->workbook->GetItems(0);
        // The header is found by counting up from the root row, because the number of legend rows
        // above it is not the point of this test.
        const int32_t first = report_test::rootRowOf(sheet) - (unit ? 3 : 2);
        EXPECT_EQ(sheet.GetAsString(0, first), u"No.");
        EXPECT_EQ(sheet.GetAsString(1, first), u"Height");
        // The sign before the caption marks the column that is summed.
        EXPECT_EQ(sheet.GetAsString(2, first), u"∑ Area");
        EXPECT_EQ(sheet.GetAsString(3, first), u"Count");
        EXPECT_EQ(sheet.GetAsString(1, first + 1), u"(Pset_A)");
        EXPECT_EQ(sheet.GetAsString(2, first + 1), u"(Qto)");
        if (unit) {
            // The first column has no unit, but its place in the third row is still a header cell,
            // which the loop below checks for fill and borders.
            EXPECT_EQ(sheet.GetAsString(1, first + 2), u"");
            EXPECT_EQ(sheet.GetAsString(2, first + 2), u"[m²]");
        }
        // Header cells: grey, centred, wrapped; the first row closed at the
        // top, the others at the bottom.
        for (int32_t r = first; r < report_test::rootRowOf(sheet); ++r) {
            // Four columns: the numbers, the two of the template and the count.
            for (int32_t col = 0; col < 4; ++col) {
                SCOPED_TRACE(win::wide_to_utf8(ColRowToRefStr(col, r)));
                TXLSCell& cell = *sheet.GetCell(col, r);
                EXPECT_EQ(cell.GetFillPatternForeColorRGB(), Excel::HeaderFill);
                EXPECT_EQ(cell.GetHorizAlignment(), chaCenter);
                EXPECT_EQ(cell.GetVertAlignment(), cvaCenter);
                EXPECT_TRUE(cell.GetWrapText());
                const std::string line = report_test::cellLine(sheet, col, r);
                // Left, top, right and bottom again. The line is left out between the first and
                // second row, so a caption and its set look like one cell.
                EXPECT_EQ(line.substr(line.rfind('|')),
                          r == first ? "| thin:9C9C9C thin:9C9C9C thin:9C9C9C -"
                                     : "| thin:9C9C9C - thin:9C9C9C thin:9C9C9C");
            }
        }
    }
}

// A text longer than a cell holds (a pasted document, say) is cut to
// fit and shown in red wherever it stands: the value of a row, the header's
// caption, the legend's title. The export writes its file.
TEST_F(HandMade, ATextLongerThanACellHoldsIsCutToFitInRed) {
    report_test::TextPlugin texts(report_test::languageFile());
    // Well over the 32767 characters an Excel cell can hold. The cut text is 32766 characters and
    // the ellipsis, which fills a cell exactly.
    const UnicodeString longText = UnicodeString(40000, u'x');
    // The cut falls inside a surrogate pair, which goes as a whole.
    const UnicodeString pairs = UnicodeString(32765, u'y') + u"\U0001F600\U0001F600";
    // One long text goes to three places that are written by different steps: the legend's title,
    // a header caption and a row's value.
    templ->name = longText;
    templ->columns[0].name = longText;
    std::vector<xls::Row*> rows = report_test::addRows(templ->sheet.root, 2);
    // The value from addRows is taken out first, so that the cell holds the long text and nothing
    // else.
    rows[0]->cells[0].value.clear();
    rows[0]->cells[0].value.add(longText.c_str());
    rows[1]->cells[0].value.clear();
    // 32765 letters and two pairs make 32769 units. Keeping 32766 would leave the first half of a
    // pair at the end, so that half goes too and 32765 letters and the ellipsis remain.
    rows[1]->cells[0].value.add(pairs.c_str());
    const auto excel = report_test::exportReport(*templ, dir.wide("long.xlsx"));
    ASSERT_TRUE(excel);
    EXPECT_EQ(read_file(dir / "long.xlsx"), report_test::MarkerWriter::marker);
    TXLSWorksheet& sheet = *excel->workbook->GetItems(0);
    const int32_t root = report_test::rootRowOf(sheet);
    // Two header rows, as no column of this template has a unit.
    const int32_t header = root - 2;
    const struct {
        int32_t col, row;
        UnicodeString text;
    } cases[] = {
        {1, 0, UnicodeString(32766, u'x') + u"…"},        // the title
        {1, header, UnicodeString(32766, u'x') + u"…"},   // the caption
        {1, root + 1, UnicodeString(32766, u'x') + u"…"}, // a value
        {1, root + 2, UnicodeString(32765, u'y') + u"…"}, // no half of a pair
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(win::wide_to_utf8(ColRowToRefStr(c.col, c.row)));
        const UnicodeString written = sheet.GetAsString(c.col, c.row);
        // The length is compared first, as it gives a short message. The texts are then compared
        // with EXPECT_TRUE, which does not print tens of thousands of characters.
        EXPECT_EQ(written.size(), c.text.size());
        EXPECT_TRUE(written == c.text);
        EXPECT_EQ(sheet.GetCell(c.col, c.row)->GetFontColor(), 0xFF0000u);
    }
    // Texts that fit keep their colours.
    EXPECT_EQ(sheet.GetCell(0, 0)->GetFontColor(), 0u);
    // This cell stands in the same row as a cut value, so the red must stay with the cell and not
    // spread over its row.
    EXPECT_EQ(sheet.GetCell(2, root + 1)->GetFontColor(), 0u);
}

TEST_F(HandMade, TheCountColumnIsWrittenOnlyWhenAsked) {
    report_test::addRows(templ->sheet.root, 3);
    // Takes the last column off the table, which then ends at column C. The merges of the legend
    // are expected to reach D all the same.
    templ->addColumnCount = false;
    const auto excel = report_test::exportReport(*templ, dir.wide("count.xlsx"));
    ASSERT_TRUE(excel);
    TXLSWorksheet& sheet = *excel->workbook->GetItems(0);
    const int32_t root = report_test::rootRowOf(sheet);
    // Runs from the first header row to the end of the sheet: texts above the root, numbers from
    // it on, and no stored cell in the count column's place.
    for (int32_t r = root - 2; r <= sheet.Cells()->GetLastRow(); ++r) {
        EXPECT_EQ(sheet.GetCellType(2, r), r < root ? xctString : xctFloat) << r;
        EXPECT_EQ(sheet.GetCellType(3, r), xctNone) << r;
    }
    // The legend still merges its texts up to the count column's place.
    EXPECT_NE(report_test::workbookText(*excel->workbook).find("merge B1:D1\n"), std::string::npos);
}

TEST_F(HandMade, ATemplateWithoutColumnsWritesNumbersAndCountsWithoutMerges) {
    // Replaces the template of SetUp. With no columns the count moves up to column B, right after
    // the numbers.
    templ = report_test::handMadeTemplate(0);
    report_test::addRows(templ->sheet.root, 2);
    const auto excel = report_test::exportReport(*templ, dir.wide("empty.xlsx"));
    ASSERT_TRUE(excel);
    TXLSWorksheet& sheet = *excel->workbook->GetItems(0);
    // With two columns the legend merges B to D, up to the count's place. With none that range
    // would be the single cell B, which needs no merge.
    EXPECT_EQ(report_test::workbookText(*excel->workbook).find("merge"), std::string::npos);
    const int32_t root = report_test::rootRowOf(sheet);
    EXPECT_EQ(sheet.GetAsFloat(1, root), 0); // the count column follows the numbers
    EXPECT_EQ(sheet.Cells()->GetLastRow(), root + 2);
    // Covers the legend and the header too, since both take their width from the number of
    // columns.
    for (int32_t row = 0; row <= root + 2; ++row)
        EXPECT_EQ(sheet.GetCellType(2, row), xctNone) << row;
}

TEST_F(HandMade, AGradientColumnKeepsTheRowColourOffTheDataCells) {
    xls::Row& row = *report_test::addRows(templ->sheet.root, 1).front();
    // In the template's byte order; the sheet shows it as 0x000080.
    row.color = 0x800000; // dark blue
    for (const bool gradient : {false, true}) {
        SCOPED_TRACE(gradient);
        // The template is used in both passes, so points of an earlier pass must not stay.
        templ->columns[0].gradient.points.clear();
        if (gradient) {
            templ->columns[0].gradient.points.emplace_back(viewer::Color{255, 0, 0, 0}, 1.0);
            templ->columns[0].gradient.points.emplace_back(viewer::Color{0, 0, 255, 0}, 2.0);
        }
        const auto excel = report_test::exportReport(*templ, dir.wide("gradient.xlsx"));
        ASSERT_TRUE(excel);
        TXLSWorksheet& sheet = *excel->workbook->GetItems(0);
        const int32_t at = report_test::rootRowOf(sheet) + 1;
        // The numbering cell keeps the row's colour in both passes, so the colour is still there
        // to find the row by.
        EXPECT_EQ(sheet.GetCell(0, at)->GetFillPatternForeColorRGB(), 0x000080u);
        // The gradient is set on the first column alone, yet the second column and the count lose
        // the row colour as well: one gradient column is enough for all data cells.
        for (int32_t col = 1; col <= 3; ++col)
            EXPECT_EQ(sheet.GetCell(col, at)->GetFillPatternForeColorRGB(),
                      gradient ? 0xFFFFFFu : 0x000080u)
                << col;
    }
}

TEST_F(HandMade, SevenGroupingLevelsAreWrittenAndAnEighthIsRefusedWithoutAFile) {
    for (const int levels : {7, 8}) {
        SCOPED_TRACE(levels);
        templ = report_test::handMadeTemplate(2);
        // Builds a chain in which each row is the single child of the one before, and two rows at
        // its end. With seven levels these last rows have outline level 7, the deepest a sheet can
        // hold.
        xls::Row* parent = &templ->sheet.root;
        for (int level = 0; level < levels; ++level)
            parent = report_test::addRows(*parent, 1).front();
        report_test::addRows(*parent, 2);
        const std::filesystem::path file = dir / "levels.xlsx";
        if (levels == 7) {
            const auto excel = report_test::exportReport(*templ, file.u16string());
            ASSERT_TRUE(excel);
            TXLSWorksheet& sheet = *excel->workbook->GetItems(0);
            const int32_t last = sheet.Cells()->GetLastRow();
            // The last row is one of the two at the end of the chain, so its level shows that no
            // grouping was lost on the way.
            EXPECT_EQ(int(sheet.Cells()->FindRow(last)->OutlineLevel), 7);
            EXPECT_EQ(read_file(file), report_test::MarkerWriter::marker);
            // Removed so that the folder is empty before the pass with eight levels, where an
            // entry would mean that a file was left behind.
            std::filesystem::remove(file);
        } else {
            // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
            try {
                templ->exportToFile(file.u16string());
                ADD_FAILURE() << "no error";
            } catch (const std::exception& error) {
                EXPECT_STREQ(error.what(), "Row grouping level more than 7.");
            }
            // Counts all files in the folder, so a temporary one would be noticed as well as a
            // finished one.
            EXPECT_EQ(dir.entries(), 0);
        }
    }
}

TEST_F(HandMade, EightGroupingColumnsOfABuiltReportAreRefusedWithoutAFile) {
    for (const size_t grouping : {7u, 8u}) {
        SCOPED_TRACE(grouping);
        Exporter built; // every object of the model
        built.columns.clear();
        // The columns may all show the same property: the depth comes from their number, not from
        // different values in them.
        for (size_t i = 0; i < grouping; ++i)
            built.columns
                .add(std::make_unique<exporter::Column>(u"Pset_A", u"Kind",
                                                        exporter::Type::Property))
                ->grouping = true;
        // Builds the rows from the open model and has to follow the columns, whose grouping it
        // turns into levels. The test above nests its rows by hand and does not pass through this
        // step.
        built.createSheet();
        const std::filesystem::path file = dir / "grouped.xlsx";
        if (grouping == 7) {
            EXPECT_TRUE(built.exportToFile(file.u16string()));
            std::filesystem::remove(file);
            continue;
        }
        try {
            built.exportToFile(file.u16string());
            ADD_FAILURE() << "no error";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "Row grouping level more than 7.");
        }
        EXPECT_EQ(dir.entries(), 0);
    }
}

// --- Progress ------------------------------------------------------------------------

TEST_F(HandMade, ProgressComesEvery101RowsAndNeverForASmallReport) {
    for (const int count : {250, 90}) {
        SCOPED_TRACE(count);
        templ = report_test::handMadeTemplate(2);
        report_test::addRows(templ->sheet.root, count);
        std::vector<int> calls;
        const auto excel =
            report_test::exportReport(*templ, dir.wide("progress.xlsx"), [&](int percent) {
                // Returning true lets the export go on, so the calls of the whole run are
                // collected.
                calls.push_back(percent);
                return true;
            });
        ASSERT_TRUE(excel);
        // The row index counts from the top of the sheet: legend and header
        // rows are in it, and the last report may pass 100.
        const int32_t last = report_test::rootRowOf(*excel->workbook->GetItems(0)) + count;
        std::vector<int> expected;
        // A report comes at each row index that is a multiple of 101, as a whole percentage of the
        // data rows. With 250 rows, index 101 gives 40 and index 202 gives 80.
        for (int32_t row = 101; row <= last; row += 101)
            expected.push_back(row * 100 / count);
        EXPECT_EQ(calls, expected);
        // Asked separately, as the expected list is worked out from the sheet. With 90 rows the
        // root must stand at index 10 or higher up, else the last row would reach 101 and a call
        // would come.
        if (count < 101) {
            EXPECT_TRUE(calls.empty());
        }
    }
}

TEST_F(HandMade, ARefusedProgressWritesNothingAndKeepsTheFileAtThePath) {
    // Enough rows to pass index 101, without which the callback would not be asked and could not
    // refuse.
    report_test::addRows(templ->sheet.root, 150);
    const std::filesystem::path file = dir.write("report.xlsx", "the old report");
    int calls = 0;
    EXPECT_FALSE(templ->exportToFile(file.u16string(), [&](int) {
        // Counted to show that one refusal is enough and the export does not ask again.
        ++calls;
        return false;
    }));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(read_file(file), "the old report");
    EXPECT_EQ(dir.entries(), 1); // no temporary file left
    // The second run starts with no file at the path, to show that a cancelled export does not
    // create one.
    std::filesystem::remove(file);
    EXPECT_FALSE(templ->exportToFile(file.u16string(), [](int) { return false; }));
    EXPECT_EQ(dir.entries(), 0);
    // Without a callback the export goes on.
    EXPECT_TRUE(templ->exportToFile(file.u16string()));
    // The marker shows that the same template can still be exported after two cancelled runs.
    EXPECT_EQ(read_file(file), report_test::MarkerWriter::marker);
}

TEST_F(HandMade, AWriteThatFailsHalfWayLeavesTheOldFileAndNoTemporary) {
    report_test::addRows(templ->sheet.root, 3);
    const std::filesystem::path file = dir.write("report.xlsx", "the old report");
    // A copy of the hooks that the fixture has set; just write is replaced.
    TXLSPackageIO io = XLSGetPackageIO();
    io.write = [](TXc12Manager&, TStream& stream) {
        // Some bytes go out before the error, so the failure comes when the output has already
        // been started.
        stream.Write("PK half a package", 17);
        throw std::runtime_error("disk full");
    };
    XLSSetPackageIO(io);
    // The error of the writer reaches the caller, unlike a cancelled export, which returns false.
    EXPECT_THROW(templ->exportToFile(file.u16string()), std::runtime_error);
    EXPECT_EQ(read_file(file), "the old report");
    EXPECT_EQ(dir.entries(), 1);
}

TEST_F(HandMade, AScriptCancellingTheHostsBarStopsTheExportAtItsFirstReport) {
    report_test::addRows(templ->sheet.root, 150);
    const viewer::PluginId plugin = objectsInfo.getPluginId();
    std::ostringstream out, errors;
    orvana::app::ScriptRunner script(report_test::host(), out, errors);
    // The request is made before the bar exists and waits in the host until the bar is updated.
    std::istringstream lines("cancel-progress 0\n");
    ASSERT_TRUE(script.run(lines, "cancel.script")) << errors.str();
    // Cleared after the script has run, so that the log below holds the calls of the bar and the
    // export alone.
    report_test::host().clear_call_log();
    const std::filesystem::path file = dir / "cancelled.xlsx";
    {
        // The bar is shown by its constructor and hidden by its destructor, so the block decides
        // when the hiding happens. The checks after it rely on that.
        exporter::HostProgressBar bar(plugin);
        EXPECT_TRUE(report_test::host().progress_bar().shown);
        // std::ref hands over this bar and not a copy, so one object shows and hides it and the
        // calls can be counted.
        EXPECT_FALSE(templ->exportToFile(file.u16string(), std::ref(bar)));
    }
    EXPECT_FALSE(report_test::host().progress_bar().shown);
    EXPECT_EQ(dir.entries(), 0);
    const std::vector<std::string> calls =
        report_test::hostCalls({"show_progress_bar", "update_progress_bar"});
    // The order is: shown, given its message, one update that the host answers with false, hidden.
    // A fifth call would mean that the export went on after the refusal.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_NE(calls[0].find("show_progress_bar(true, 0, \"Quorvant\")"), std::string::npos)
        << calls[0];
    EXPECT_NE(calls[1].find("\"Test message\""), std::string::npos) << calls[1];
    EXPECT_NE(calls[2].find(") = false"), std::string::npos) << calls[2];
    EXPECT_NE(calls[3].find("show_progress_bar(false"), std::string::npos) << calls[3];

    // Without the request the same export is written.
    {
        // A new bar, as the first one has been cancelled. The script's request was used up by it
        // and does not stop this run.
        exporter::HostProgressBar bar(plugin);
        EXPECT_TRUE(templ->exportToFile(file.u16string(), std::ref(bar)));
    }
    EXPECT_EQ(read_file(file), report_test::MarkerWriter::marker);
}

TEST_F(HandMade, AHostWithoutAProgressBarLetsTheExportGoOn) {
    // As many rows as in the cancelled export, so an update is due and meets the missing function.
    report_test::addRows(templ->sheet.root, 150);
    const auto saved = viewer::p_update_progress_bar;
    viewer::p_update_progress_bar = nullptr;
    const std::filesystem::path file = dir / "report.xlsx";
    // Kept until the host's function is back in place, so the checks run with the host as it was.
    bool written = false;
    {
        // The bar is also destroyed within the block, while the function is still missing.
        exporter::HostProgressBar bar(objectsInfo.getPluginId());
        written = templ->exportToFile(file.u16string(), std::ref(bar));
    }
    viewer::p_update_progress_bar = saved;
    EXPECT_TRUE(written);
    EXPECT_EQ(read_file(file), report_test::MarkerWriter::marker);
}

// --- View pictures -----------------------------------------------------------------

class Views : public HandMade {
protected:
    void SetUp() override {
        // Comes first, as it creates the template that the next lines change.
        HandMade::SetUp();
        report_test::addRows(templ->sheet.root, 2);
        templ->addView = true;
    }
    // The tests set the view and the sheet through this call; the returned Excel object still
    // holds the pictures and the workbook.
    std::unique_ptr<Excel> exportViews(exporter::View view, bool separate) {
        templ->view = view;
        templ->viewsOnSeparateSheet = separate;
        return report_test::exportReport(*templ, dir.wide("views.xlsx"));
    }
    // Set up with the fixture's members and so before SetUp, which means the texts are there for
    // each export in these tests.
    report_test::TextPlugin texts{report_test::languageFile()};
};

TEST_F(Views, PicturesOnTheReportSheetPushTheLegendDown) {
    const auto excel = exportViews(exporter::View::Facades, false);
    ASSERT_TRUE(excel);
    ASSERT_EQ(excel->viewImages.size(), 4u);
    // The expected sizes follow from the first picture. The joined width is cut to a whole number
    // after the multiplication: 801 * 0.4 * 4 gives 1281, while four widths cut one by one would
    // give 1280.
    const int32_t w0 = excel->viewImages[0]->Width(), h0 = excel->viewImages[0]->Height();
    ASSERT_GT(h0, 0);
    ASSERT_EQ(excel->workbook->Count(), 1);
    TXLSWorksheet& sheet = *excel->workbook->GetItems(0);
    // Four pictures in a row at 0.4 of their size, at A1.
    EXPECT_EQ(excel->viewPicture->Width(), int32_t(w0 * 0.4 * 4));
    EXPECT_EQ(excel->viewPicture->Height(), int32_t(h0 * 0.4));
    // The four views are joined into one picture, so the sheet holds a single image.
    ASSERT_EQ(sheet.GetDrawing()->ImageCount(), 1);
    const TXLSDrawingImage& picture = *sheet.GetDrawing()->Images(0);
    EXPECT_EQ(picture.Col1(), 0);
    EXPECT_EQ(picture.Row1(), 0);
    EXPECT_EQ(picture.From().ColOff + picture.From().RowOff, 0);
    EXPECT_EQ(picture.GetImage()->FDescr, u"Image.png");
    // The legend starts below the picture.
    const int32_t start = int32_t(h0 * 0.4 / sheet.GetRows()->GetItems(0)->GetPixelHeight() + 0.5);
    // start is the height of the picture in rows, rounded: a picture of 500 pixels is 200 high at
    // 0.4, which is 10 rows of 20 pixels.
    EXPECT_GT(start, 0);
    EXPECT_EQ(sheet.GetAsString(0, start), u"Title");
    // The row just above is empty, so the legend does not begin under the picture.
    EXPECT_EQ(sheet.GetCellType(0, start - 1), xctNone);
}

TEST_F(Views, PicturesOnTheirOwnSheetLeaveTheLegendAtTheTop) {
    const auto excel = exportViews(exporter::View::Isometric, true);
    ASSERT_TRUE(excel);
    // The isometric view gives two pictures, where the facades give four.
    ASSERT_EQ(excel->viewImages.size(), 2u);
    const int32_t w0 = excel->viewImages[0]->Width(), h0 = excel->viewImages[0]->Height();
    ASSERT_EQ(excel->workbook->Count(), 2);
    TXLSWorksheet& report = *excel->workbook->GetItems(0);
    EXPECT_EQ(report.GetAsString(0, 0), u"Title");
    // The picture must be moved to the second sheet, not copied there.
    EXPECT_EQ(report.GetDrawing()->ImageCount(), 0);
    TXLSWorksheet& views = *excel->workbook->GetItems(1);
    EXPECT_EQ(views.GetName(), u"Views");
    ASSERT_EQ(views.GetDrawing()->ImageCount(), 1);
    EXPECT_EQ(views.GetDrawing()->Images(0)->Row1(), 0);
    // Two pictures side by side at 0.7.
    EXPECT_EQ(excel->viewPicture->Width(), int32_t(w0 * 0.7 * 2));
    EXPECT_EQ(excel->viewPicture->Height(), int32_t(h0 * 0.7));
}

// The host renders the n-th picture in the n-th of these colours (red, green,
// blue in the buffer) and refuses the fourth.
const uint8_t pictureColours[3][3] = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}};
// Shared by the calls of one export; it picks the colour and has to be set to 0 before the hook is
// used.
int renders = 0;
bool renderColoured(viewer::PluginId, int32_t w, int32_t h, uint8_t* out) {
    // A refused call does not count, and it leaves the buffer as it was.
    if (renders >= 3) return false;
    const uint8_t* colour = pictureColours[renders++];
    // Three bytes for each pixel, with no gap between the rows. The product is made in size_t, so
    // a large picture does not overflow int.
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i)
        std::copy(colour, colour + 3, out + 3 * i);
    return true;
}

TEST_F(Views, ThreePicturesOnTheirOwnSheetStandTwoByTwo) {
    const auto saved = viewer::p_render_screenshot;
    viewer::p_render_screenshot = renderColoured;
    renders = 0;
    const auto excel = exportViews(exporter::View::Facades, true);
    // Put back before the first ASSERT, which would otherwise leave the test with the colouring
    // function still in place.
    viewer::p_render_screenshot = saved;
    ASSERT_TRUE(excel);
    ASSERT_EQ(excel->viewImages.size(), 3u);
    // On a sheet of their own three pictures are halved, and the size of one is cut before it is
    // doubled: a width of 801 gives 400 for each and 800 for the whole.
    const int32_t w = int32_t(excel->viewImages[0]->Width() * 0.5),
                  h = int32_t(excel->viewImages[0]->Height() * 0.5);
    const QImage& picture = excel->viewPicture->Image();
    ASSERT_EQ(picture.width(), 2 * w);
    ASSERT_EQ(picture.height(), 2 * h);
    // Samples the middle of each quarter, away from the edges where scaling could mix neighbours.
    // The order is left to right, then the next row.
    EXPECT_EQ(picture.pixel(w / 2, h / 2), qRgb(200, 0, 0));
    EXPECT_EQ(picture.pixel(w + w / 2, h / 2), qRgb(0, 200, 0));
    EXPECT_EQ(picture.pixel(w / 2, h + h / 2), qRgb(0, 0, 200));
    EXPECT_EQ(qAlpha(picture.pixel(w + w / 2, h + h / 2)), 0); // nothing there
    ASSERT_EQ(excel->workbook->Count(), 2);
    EXPECT_EQ(excel->workbook->GetItems(1)->GetDrawing()->ImageCount(), 1);
}

TEST_F(Views, WithoutPicturesFromTheHostTheReportStartsAtTheTop) {
    const auto saved = viewer::p_render_screenshot;
    // The host has no function to render with. This must give a report without pictures, not a
    // failed export.
    viewer::p_render_screenshot = nullptr;
    const auto excel = exportViews(exporter::View::Oblique, false);
    viewer::p_render_screenshot = saved;
    ASSERT_TRUE(excel);
    EXPECT_TRUE(excel->viewImages.empty());
    // No joined picture is made from an empty list, and nothing pushes the legend down.
    EXPECT_FALSE(excel->viewPicture);
    TXLSWorksheet& sheet = *excel->workbook->GetItems(0);
    EXPECT_EQ(sheet.GetAsString(0, 0), u"Title");
    EXPECT_EQ(sheet.GetDrawing()->ImageCount(), 0);
}

TEST(ViewPresets, TheTemplatesViewNamesTheHostsPreset) {
    using exporter::View;
    EXPECT_EQ(exporter::exporterViewToApiView(View::Current), vcl_qv::View::Current);
    EXPECT_EQ(exporter::exporterViewToApiView(View::Default), vcl_qv::View::Default);
    EXPECT_EQ(exporter::exporterViewToApiView(View::Isometric), vcl_qv::View::Isometric);
    EXPECT_EQ(exporter::exporterViewToApiView(View::Facades), vcl_qv::View::Facades);
    EXPECT_EQ(exporter::exporterViewToApiView(View::Oblique), vcl_qv::View::Oblique);
    // A value outside the five views, as a template from elsewhere might hold, falls back to the
    // current view.
    EXPECT_EQ(exporter::exporterViewToApiView(View(9)), vcl_qv::View::Current);
}

} // namespace

} // namespace excel_test
