// The worksheet's sheet features as a client sees them: a workbook with
// comments, hyperlinks, conditional formats, an autofilter, print settings,
// panes, a selection, protection, calculation options and window data set
// through the API, saved and read back by openpyxl in one run.
#include <gtest/gtest.h>

#include <map>

#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/workbook/package/package_test_util.h"
#include "workbook/api/XLSAutofilter5.h"
#include "workbook/api/XLSComments5.h"
#include "workbook/api/XLSCondFormat5.h"
#include "workbook/api/XLSPanes5.h"
#include "workbook/api/XLSPrintSettings5.h"
#include "workbook_fixture.h"

namespace XLSWorksheet5_features_test {

using namespace api_test;

namespace {

// The interpreter is named by its full path, so the search path does not decide which one runs the
// reader script.
const char kPython[] = "/usr/bin/python3";

// Fills the first sheet with one example of each feature. Positions are zero-based with the column
// before the row, so (1, 9) is B10. The expected lines in the test below spell out these same
// numbers, so a change here needs the matching change there.
void Build(DARAViroZuzudER5& book) {
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetName(u"Bob's data");
    ws.SetAsString(0, 0, u"Name");
    ws.SetAsString(1, 0, u"Value");
    // Puts 10 to 90 into B2:B10, the cells that the conditional format and the filter further down
    // refer to.
    for (int32_t row = 1; row <= 9; ++row) {
        ws.SetAsString(0, row, u"Item");
        ws.SetAsFloat(1, row, row * 10);
    }
    TXLSComments& comments = *ws.GetComments();
    comments.Add(1, 1, u"Ann", u"Checked");
    // No author is passed here, yet the test expects Ann, the author of the comment before it.
    comments.Add(3, 3, u"Plain");
    ws.MakeHyperlink(0, 11, u"https://example.com/a b?q=x y", u"Web");
    ws.MakeHyperlink(0, 12, u"/tmp/a b.xlsx", u"File", u"A file");
    // The second sheet has to exist before SetSelectedTab(1) at the end, and it is the sheet that
    // the next link's location names.
    book.Add();
    ws.MakeHyperlink(0, 13, u"Sheet2!B4", u"Inside");

    TXLSPrintSettings& print = *ws.GetPrintSettings();
    print.PrintArea(0, 0, 1, 9);
    // The pair of -1 leaves out title columns; rows 0 to 0 become $1:$1.
    print.PrintTitles(-1, -1, 0, 0);
    print.SetOptions(PrintSetupBit(psoGridlines) | PrintSetupBit(psoHorizCenter));
    print.SetPaperSize(psA4);
    // The file keeps margins in inches, so 2.54 cm is read back as 1.0, while the other five
    // margins keep their defaults.
    print.SetMarginLeftCm(2.54);
    print.GetHeaderFooter().SetOddHeader(u"&CReport");
    print.GetHorizPagebreaks().Add(5);
    print.GetVertPagebreaks().Add(1);
    ws.FreezePanes(1, 1);
    // Cleared first so that the selection holds just the two areas added next; the test expects
    // the list to start with B3:B5.
    ws.GetSelectedAreas()->Clear();
    ws.GetSelectedAreas()->Add(1, 2, 1, 4);
    ws.GetSelectedAreas()->Add(3, 6, 4, 6);
    // Column 1 and row 3 make B4 the active cell, which lies inside the first selected area,
    // B3:B5.
    ws.GetSelectedAreas()->SetActiveCol(1);
    ws.GetSelectedAreas()->SetActiveRow(3);
    ws.GetProtection()->SetPasswordString(u"secret");
    TXLSConditionalFormat& cf = *ws.GetConditionalFormats()->AddCF();
    cf.SQRef.Add(1, 1, 1, 9);
    TXc12CfRule& rule = *cf.CfRules.Add();
    rule.Type = x12ctCellIs;
    rule.Operator = x12cfoBetween;
    rule.Priority = 1;
    // Between takes two formulas: index 0 is the lower bound and index 1 the upper. $B$10 holds
    // 90, so the rule matches the cells from 20 to 90.
    rule.SerFormulas(0, u"20");
    rule.SerFormulas(1, u"$B$10");
    cf.SetStyle(rule, Xc12FontStyleBit(xfsBold), RGBColorToXc12(0xFFCC00));
    TXLSAutofilter& filter = *ws.GetAutofilter();
    filter.Add(0, 0, 1, 9);
    // No way of joining the two conditions is passed; the test expects and=False, which means that
    // either one is enough.
    filter.AddColumn(1)->Add(20.5, 80, x12foGreaterThan, x12foLessThan);

    TXLSOptionsDialog& options = *book.GetOptionsDialog();
    options.SetIteration(true);
    options.SetMaxIterations(50);
    // Stored the other way round in the file: precision as displayed being true is read back as
    // fullPrecision=False.
    options.SetPrecisionAsDisplayed(true);
    options.SetCalcMode(cmManual);
    TXLSWorkbookData& window = *book.GetWorkbookData();
    // Only the left edge and the width are set; the y=45 that the test expects is the default.
    window.SetLeft(100);
    window.SetWidth(20000);
    book.SetSelectedTab(1);
}

// Splits the script's output into sections. A line "file a.xlsx" opens the section a.xlsx and the
// lines after it are collected there, each ending in a newline. Lines before the first such header
// are dropped, and a name that comes again continues its earlier section.
std::map<std::string, std::string> ByFile(const std::string& out) {
    std::map<std::string, std::string> files;
    // Points at a value inside the map. This stays valid while further files are added, because
    // std::map does not move its elements.
    std::string* current = nullptr;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        // A last line without a newline still counts; at then becomes size + 1 and the loop ends.
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(at, end - at);
        if (line.rfind("file ", 0) == 0)
            current = &files[line.substr(5)];
        else if (current)
            *current += line + "\n";
        at = end + 1;
    }
    return files;
}

TEST(SheetFeatures, SetThroughTheApiAreWhatOpenpyxlReads) {
    TempDir tmp;
    DARAViroZuzudER5 book;
    Build(book);
    const auto saved = tmp / "features.xlsx";
    book.SaveToFile(W(saved.string()));
    // Comes after the save, so building and writing the workbook are exercised even where openpyxl
    // is not installed.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    ProgramResult seen = run_program(
        {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/api/read_features.py",
         saved.string()});
    // Stops here when the script fails and shows its error text, instead of reporting every
    // expected line as absent.
    ASSERT_EQ(seen.status, 0) << seen.err;
    // The key must equal the name of the saved file. Any other name would give an empty section,
    // and all the searches below would fail.
    const std::string lines = ByFile(seen.out)["features.xlsx"];
    // The carriage return after the author stays a carriage return.
    for (const char* expected : {
             "comment B2 'Ann:\\rChecked' by 'Ann'",
             "comment D4 'Ann:\\rPlain' by 'Ann'",
             "link A12 target='https://example.com/a b?q=x%20y' location=None tooltip=None",
             "link A13 target='file:///tmp/a%20b.xlsx' location=None tooltip='A file'",
             "link A14 target=None location='Sheet2!B4' tooltip='#Sheet2!B4'",
             "printarea ['$A$1:$B$10']",
             "titlerows $1:$1",
             "calc mode=manual iterate=True count=50",
             "fullPrecision=False",
             "bookview x=100 y=45 w=20000",
             "tab=1",
             // Conditional formats, the autofilter, page set-up, margins,
             // print options, header, breaks, panes, the selection and
             // protection.
             "cf B2:B10 cellIs op=between formula=['20', '$B$10']",
             "autofilter A1:B10",
             "filtercol 1 and=False [('greaterThan', '20.5'), ('lessThan', '80')]",
             "paper=9",
             "margins 1.0 0.7 0.75 0.75 0.3 0.3",
             "printoptions grid=True headings=None hcenter=True vcenter=None",
             "header 'Report' footer ''",
             "rowbreak 5 man=True",
             "colbreak 1 man=True",
             "pane state=frozen x=1.0 y=1.0 topleft=B2 active=bottomRight",
             "freeze B2",
             "selection pane=bottomRight active=B4 sqref=B3:B5 D7:E7",
             // openpyxl's hash of "secret" is DAA7 too.
             "protection sheet=True objects=True scenarios=True sort=True password=DAA7",
         })
        EXPECT_NE(lines.find(expected), std::string::npos) << expected << "\n" << lines;
}

} // namespace

} // namespace XLSWorksheet5_features_test
