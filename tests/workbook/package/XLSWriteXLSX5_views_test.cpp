// The sheet feature writer: a sheet's properties, views, protection and page
// layout are written in the worksheet's order and read back by openpyxl and
// by our reader as they were set; a sheet with its defaults writes none of
// the optional elements; workbooks other programs wrote keep their views,
// protection and page layout through a load and a save (one openpyxl run
// checks the engine's workbook and every round trip; xmllint every part).
#include <gtest/gtest.h>

#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "tests/workbook/package/saved_differences.h"
#include "tests/workbook/package/views_dump.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/Xc12Manager5.h"

namespace XLSWriteXLSX5_views_test {

using namespace package_test;

namespace {

// The openpyxl check runs under this one interpreter, named by full path, while xmllint further
// down is given by bare name.
const char kPython[] = "/usr/bin/python3";

// Only joins the path under the test data directory; a file is not opened until a test passes the
// result to LoadFromFile or to the check script.
std::filesystem::path Producer(const std::string& name) {
    return std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" / name;
}

// The index counts from zero, so 0 is "Sheet1" and the part sheet1.xml. The reference points into
// the book's own model: edits through it are what the next save writes, and it must not be used
// after the book is gone.
TXc12DataWorksheet& Sheet(DARAViroZuzudER5& book, int index) {
    return *book.GetManager()->FWorksheets->GetItems(index);
}

// Unpacks the whole package and returns the first entry whose name matches exactly. A missing
// entry gives an empty string, the same as an empty one, so a caller that looks for text to be
// absent has to rule that out first.
std::string Part(const std::string& package, const std::string& name) {
    for (auto& [entry, data] : ReadZip(package))
        if (entry == name) return data;
    return "";
}

// Sheet "Sheet1" with every setting the writer copies; "Sheet2" as made.
void Fill(TXc12DataWorksheet& s) {
    // Forty rows of numbers give the sheet data that reaches past the row breaks set at 10, 20 and
    // 30 below.
    for (int32_t r = 0; r < 40; ++r)
        s.Cells->StoreFloat(0, r, 0, r);
    // The colour is packed with alpha in the top byte, and openpyxl is expected to read back the
    // same eight digits, 'FF1F77B4'.
    s.SheetPr.TabColor = RGBColorToXc12(0xFF1F77B4);
    s.SheetPr.OutlinePr.SummaryBelow = false;
    s.SheetPr.PageSetupPr.FitToPage = true;
    s.SheetPr.CodeName = u"Data";
    // Needs the view a new sheet is made with, so Fill must not be given a sheet whose views were
    // cleared. The reference edits that view in place.
    TXc12SheetView& v = *s.SheetViews.GetItems(0);
    v.TabSelected = true;
    // Only this zoom is set. The other three stay at 0, which is why the expected line is
    // zoom=(85, 0, 0, 0).
    v.ZoomScale = 85;
    v.ShowGridLines = false;
    // In a frozen pane the splits count columns and rows. Two of each leave C3 as the first cell
    // that scrolls, so TopLeftCell has to agree with them. In a pane that is split and not frozen
    // they are distances, as in the 2400 and 1800 expected from views_openpyxl.xlsx.
    v.Pane.XSplit = 2;
    v.Pane.YSplit = 2;
    v.Pane.TopLeftCell = TXLSCellArea{2, 2, 2, 2};
    v.Pane.ActivePane = x12pBottomRight;
    v.Pane.State = x12psFrozen;
    // A sheet with its defaults writes no selection, so this one is the only entry in the list
    // openpyxl reports.
    TXc12Selection& sel = *v.Selection.Add();
    sel.Pane = x12pBottomRight;
    // The area takes its rows before its columns, counted from zero: row 4 and column 3 are D5,
    // the active cell expected below.
    sel.ActiveCell = TXLSCellArea{4, 4, 3, 3};
    // The new selection's range list is emptied first, because a range already in it would be
    // written beside D5:E6 and the expected 'D5:E6' would no longer match.
    sel.SQRef.Clear();
    // Here the order is column, row, column, row, unlike the area above: (3, 4) is D5 and (4, 5)
    // is E6. The active cell D5 lies inside that range.
    sel.SQRef.Add(3, 4, 4, 5);
    TXc12SheetProtection& p = s.SheetProtection;
    // The password has to come before the salted hash fields, because setting it discards a hash
    // that is already there. In this order both survive, and openpyxl is expected to see 'DAA7'
    // together with 'SHA-512', the hash, the salt and the spin count.
    p.SetPasswordAsString(u"secret");
    p.AlgorithmName = u"SHA-512";
    p.HashValue = u"aGFzaA==";
    p.SaltValue = u"c2FsdA==";
    p.SpinCount = 100000;
    p.Sheet = true;
    // In sheet protection a true flag means that the action is locked. False here allows
    // formatting columns, and true on the next line forbids selecting locked cells. Both are the
    // opposite of the format's defaults, so neither may be left out of the written element.
    p.FormatColumns = false;
    p.SelectLockedCells = true;
    s.PrintOptions.GridLines = true;
    s.PrintOptions.Headings = true;
    // The six margins all differ, so two of them written in each other's place would show up in
    // margins=(0.5, 0.6, 1.1, 1.2, 0.4, 0.45).
    s.PageMargins.Left = 0.5;
    s.PageMargins.Right = 0.6;
    s.PageMargins.Top = 1.1;
    s.PageMargins.Bottom = 1.2;
    s.PageMargins.Header = 0.4;
    s.PageMargins.Footer = 0.45;
    s.PageSetup.PaperSize = 9;
    s.PageSetup.Orientation = x12oLandscape;
    s.PageSetup.Scale = 90;
    s.PageSetup.FitToWidth = 1;
    // Zero is a real setting here: it leaves the number of pages down open, while an absent
    // attribute means 1. The writer must therefore write the 0, and the expected pageSetup line
    // holds "1, 0" for width and height.
    s.PageSetup.FitToHeight = 0;
    // The first page's footer set below takes effect only with this flag on.
    s.HeaderFooter.DifferentFirst = true;
    // "&C" starts the centre section, so the text is expected back between the two bars, as
    // '|Report|'.
    s.HeaderFooter.OddHeader = u"&CReport";
    // "&L" starts the left section. The ampersand and angle brackets have to be escaped in the
    // part and restored on reading; openpyxl is expected to give 'First <page>||'.
    s.HeaderFooter.FirstFooter = u"&LFirst <page>";
    // Three breaks of which two are manual, as 30 is left automatic. This gives count="3" and
    // manualBreakCount="2" in the written element, two numbers that differ and so cannot stand in
    // for each other.
    for (int32_t id : {10, 20, 30}) {
        TXc12Break& b = *s.RowBreaks.Add();
        b.Id = id;
        // A row break runs across the columns, so its end is the last column, 16383 counted from
        // zero. The column break below runs down the rows and ends at 1048575.
        b.Max = XLS_MAXCOL;
        b.Man = id != 30;
    }
    TXc12Break& c = *s.ColBreaks.Add();
    c.Id = 4;
    c.Max = XLS_MAXROW;
    c.Man = true;
}

} // namespace

// Saves an untouched workbook of one sheet and searches the raw text of its part, since a reader
// would fill in defaults and hide whether an element was written.
TEST(WriteXLSXViews, ASheetWithItsDefaultsWritesNoOptionalElements) {
    DARAViroZuzudER5 book;
    book.Clear(1);
    TMemoryStream out;
    book.SaveToStream(out);
    const std::string sheet = Part(out.AsString(), "xl/worksheets/sheet1.xml");
    // The absence checks below would all pass on an empty string, which is what Part gives for a
    // missing entry.
    ASSERT_FALSE(sheet.empty());
    // The tags are searched without a closing bracket, so an element counts whatever its
    // attributes are. "<sheetPr" also matches the start of "<sheetProtection", which does no harm
    // here because both must be absent.
    for (const char* absent :
         {"<sheetPr", "<sheetProtection", "<customSheetViews", "<phoneticPr", "<printOptions",
          "<headerFooter", "<rowBreaks", "<colBreaks", "<pane", "<selection"})
        EXPECT_EQ(sheet.find(absent), std::string::npos) << absent << " in " << sheet;
    // Page margins are the exception: they are written even when they hold their defaults.
    EXPECT_NE(sheet.find("<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                         "header=\"0.3\" footer=\"0.3\""),
              std::string::npos)
        << sheet;
}

// The format requires at least one view inside sheetViews, so for an empty list the writer has to
// drop the whole element and not write an empty one.
TEST(WriteXLSXViews, ASheetWithoutViewsWritesNoSheetViews) {
    DARAViroZuzudER5 book;
    book.Clear(1);
    Sheet(book, 0).SheetViews.Clear();
    TMemoryStream out;
    book.SaveToStream(out);
    const std::string sheet = Part(out.AsString(), "xl/worksheets/sheet1.xml");
    EXPECT_EQ(sheet.find("<sheetViews"), std::string::npos) << sheet;
}

// Sets the same fields as Fill but in the opposite order, with the password last, to show that the
// old salted hash does not outlive it.
TEST(WriteXLSXViews, ANewPasswordReplacesAKeptSaltedHash) {
    DARAViroZuzudER5 book;
    book.Clear(1);
    TXc12SheetProtection& p = Sheet(book, 0).SheetProtection;
    p.Sheet = true;
    p.AlgorithmName = u"SHA-512";
    p.HashValue = u"aGFzaA==";
    p.SaltValue = u"c2FsdA==";
    p.SpinCount = 100000;
    // After this call the algorithm, hash, salt and spin count set above no longer describe the
    // password; written beside the new one, they would still ask for the old one.
    p.SetPasswordAsString(u"secret");
    TMemoryStream out;
    book.SaveToStream(out);
    const std::string sheet = Part(out.AsString(), "xl/worksheets/sheet1.xml");
    // The text searched for has sheet directly after password, so a hash attribute written between
    // the two makes the search fail.
    EXPECT_NE(sheet.find("<sheetProtection password=\"DAA7\" sheet=\"1\""), std::string::npos)
        << sheet;
}

// The steps fill three shared lists: the script's arguments, the files to lint and the saved
// packages. The outside tools run only at the end, over all of them, so the checks that need no
// tool come first and count even where the tools are missing. The temporary directory has to last
// until both runs are over.
TEST(WriteXLSXViews, PeersReadTheSettingsTheEngineWritesAndKeeps) {
    TempDir tmp;
    DARAViroZuzudER5 book;
    book.Clear(2);
    Fill(Sheet(book, 0));
    // The dump is taken before the save, so it records the settings as Fill left them, and a
    // change made to the model by saving cannot hide in the comparison.
    const std::string before = views_test::Dump(Sheet(book, 0)).Text();
    const auto engine = tmp / "engine.xlsx";
    book.SaveToFile(U(engine.string()));
    const std::string package = read_file(engine);

    // The worksheet's order and the written break counts.
    const std::string sheet = Part(package, "xl/worksheets/sheet1.xml");
    // Each tag's first position must not lie before that of the tag ahead of it. "<pageSetup" does
    // not match the "<pageSetUpPr" inside sheetPr, because the search tells the capital U apart.
    size_t last = 0;
    for (const char* tag : {"<sheetPr", "<dimension", "<sheetViews", "<sheetData",
                            "<sheetProtection", "<printOptions", "<pageMargins", "<pageSetup",
                            "<headerFooter", "<rowBreaks", "<colBreaks"}) {
        const size_t at = sheet.find(tag);
        // Stops the test at a missing tag: npos is the largest value, so keeping it as the last
        // position would make the tags after it fail as well.
        ASSERT_NE(at, std::string::npos) << tag << " in " << sheet;
        EXPECT_GE(at, last) << tag;
        last = at;
    }
    EXPECT_NE(sheet.find("<rowBreaks count=\"3\" manualBreakCount=\"2\""), std::string::npos)
        << sheet;

    // Our reader gives the same model.
    DARAViroZuzudER5 back;
    // Loading into a second workbook makes sure that what is compared came from the file and not
    // from the model that was filled.
    back.LoadFromFile(U(engine.string()));
    EXPECT_EQ(views_test::Dump(Sheet(back, 0)).Text(), before);

    // Workbooks of other programs, loaded and saved by the engine.
    std::vector<std::string> args = {
        kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/check_views.py", "--show",
        engine.string()};
    // One xmllint call takes all the parts; their file names are appended below.
    std::vector<std::string> lint = {"xmllint", "--noout"};
    std::vector<std::string> packages = {package};
    for (const char* name :
         {"views_openpyxl.xlsx", "views_libreoffice.xlsx", "features_openpyxl.xlsx",
          "features_libreoffice.xlsx", "features_libxlsxwriter.xlsx"}) {
        DARAViroZuzudER5 peer;
        // ErrorOf turns a failed load into text, so an empty string means that the file was read.
        // The test stops on failure, since saving a workbook that did not load would only add
        // misleading differences.
        ASSERT_EQ(ErrorOf([&] { peer.LoadFromFile(U(Producer(name).string())); }), "") << name;
        const auto saved = tmp / (std::string("saved_") + name);
        peer.SaveToFile(U(saved.string()));
        // Each comparison adds a pair to the script's arguments, the producer's file first and the
        // engine's copy second.
        args.insert(args.end(), {"--compare", Producer(name).string(), saved.string()});
        packages.push_back(read_file(saved));
    }
    // The counter runs on through all six packages, because they hold parts of the same names,
    // which would overwrite one another if written under those names.
    int n = 0;
    // Only .xml and .rels entries are linted. The length is tested first because a name shorter
    // than five characters would make size() - 5 wrap around, and substr would throw.
    for (const std::string& p : packages)
        for (auto& [entry, data] : ReadZip(p))
            if (entry.size() > 4 && (entry.substr(entry.size() - 4) == ".xml" ||
                                     entry.substr(entry.size() - 5) == ".rels"))
                lint.push_back(tmp.write("lint/" + std::to_string(n++) + ".xml", data).string());
    // A missing xmllint is noted and does not end the test here, so that the openpyxl check still
    // runs. The last line of the test then reports what was left out.
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::xmllint})) {
        ProgramResult linted = run_program(lint);
        EXPECT_EQ(linted.status, 0) << linted.out + linted.err;
    }

    // Without openpyxl the test ends here, after the order, read-back and load checks have already
    // counted.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    ProgramResult r = run_program(args);
    EXPECT_EQ(r.status, 0) << r.out + r.err;
    // A difference is looked for in the output as well as in the exit status, and the output is
    // shown on failure.
    EXPECT_EQ(r.out.find("DIFF"), std::string::npos) << r.out;
    // Each text must occur somewhere in the script's output, in any order. Some stop short of the
    // line's end, such as the pageSetup one, so that only the part shown is compared.
    for (const char* line : {
             "engine.xlsx Sheet1 freeze='C3'",
             "engine.xlsx Sheet1 zoom=(85, 0, 0, 0)",
             "engine.xlsx Sheet1 show=(False, True, True, False, True)",
             "engine.xlsx Sheet1 tabSelected=True",
             "engine.xlsx Sheet1 selection=[('bottomRight', 'D5', 'D5:E6')]",
             "engine.xlsx Sheet1 tabColor='FF1F77B4'",
             "engine.xlsx Sheet1 outline=(False, True)",
             "engine.xlsx Sheet1 fitToPage=True",
             "engine.xlsx Sheet1 protection=(True, 'DAA7', 'SHA-512', 'aGFzaA==', 'c2FsdA==', "
             "100000)",
             "engine.xlsx Sheet1 protectionFlags=(False, False, True, False, True, True, True, "
             "True, True, True, True, True, True, True, False)",
             "engine.xlsx Sheet1 printOptions=(False, False, True, True, True)",
             "engine.xlsx Sheet1 margins=(0.5, 0.6, 1.1, 1.2, 0.4, 0.45)",
             "engine.xlsx Sheet1 pageSetup=(9, 90, 1, 0, 'landscape', 'downThenOver', 1, False",
             "engine.xlsx Sheet1 headerFlags=(False, True, True, True)",
             "engine.xlsx Sheet1 oddHeader='|Report|'",
             "engine.xlsx Sheet1 firstFooter='First <page>||'",
             // openpyxl takes a break without "man" as manual; the part says 2 of 3.
             "engine.xlsx Sheet1 rowBreaks=[(10, 0, 16383, True), (20, 0, 16383, True), (30, 0, "
             "16383, ",
             "engine.xlsx Sheet1 colBreaks=[(4, 0, 1048575, True)]",
             "engine.xlsx Sheet2 pane=None",
             "engine.xlsx Sheet2 protection=(False, None, None, None, None, None)",
             // The producers' settings were there to keep.
             "SAME views_openpyxl.xlsx Frozen freeze='C3'",
             "SAME views_openpyxl.xlsx Frozen protection=(True, None, 'SHA-512',",
             "SAME views_openpyxl.xlsx Frozen rowBreaks=[(10, 0, 16383, True), (25, 0, 16383, "
             "True)]",
             "SAME views_openpyxl.xlsx Split pane=(2400.0, 1800.0, 'C4', 'bottomRight', 'split')",
             "SAME views_openpyxl.xlsx Split selection=[('bottomRight', 'C5', 'C5 E7:F8')]",
             "SAME views_libreoffice.xlsx Frozen pageSetup=(9, 100, 1, 0, 'landscape', "
             "'downThenOver', 3, True, False, False, 'none', 'displayed', 300, 300, 1)",
             "SAME views_libreoffice.xlsx Frozen firstFooter='First footer||'",
             "SAME features_libxlsxwriter.xlsx",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

// Every sheet-level setting the feature writer copies, each attribute away
// from its default, in the worksheet's order, with the extension lists of
// views, custom views and ignored errors. A protected range's hash is
// given as the range writes it back, with six digits.
const std::string kEverySetting =
    "<sheetPr syncHorizontal=\"1\" syncVertical=\"1\" syncRef=\"B2:C3\" "
    "transitionEvaluation=\"1\" transitionEntry=\"1\" published=\"0\" codeName=\"Data\" "
    "filterMode=\"1\" enableFormatConditionsCalculation=\"0\"><tabColor theme=\"4\" "
    "tint=\"-0.25\"/><outlinePr applyStyles=\"1\" summaryBelow=\"0\" summaryRight=\"0\" "
    "showOutlineSymbols=\"0\"/><pageSetUpPr autoPageBreaks=\"0\" fitToPage=\"1\"/></sheetPr>"
    "<dimension ref=\"A1:B2\"/>"
    "<sheetViews><sheetView windowProtection=\"1\" showFormulas=\"1\" showGridLines=\"0\" "
    "showRowColHeaders=\"0\" showZeros=\"0\" rightToLeft=\"1\" tabSelected=\"1\" "
    "showRuler=\"0\" showOutlineSymbols=\"0\" defaultGridColor=\"0\" showWhiteSpace=\"0\" "
    "view=\"pageLayout\" topLeftCell=\"B2\" colorId=\"10\" zoomScale=\"90\" "
    "zoomScaleNormal=\"80\" zoomScaleSheetLayoutView=\"70\" zoomScalePageLayoutView=\"60\" "
    "workbookViewId=\"0\"><pane xSplit=\"2\" ySplit=\"3\" topLeftCell=\"C4\" "
    "activePane=\"bottomRight\" state=\"split\"/><selection pane=\"topRight\" activeCell=\"C1\" "
    "sqref=\"C1\"/><selection pane=\"bottomRight\" activeCell=\"D5\" activeCellId=\"1\" "
    "sqref=\"A9 D5:E6\"/><pivotSelection pane=\"bottomRight\" showHeader=\"1\" label=\"1\" "
    "data=\"1\" extendable=\"1\" axis=\"axisRow\" dimension=\"1\" start=\"2\" min=\"1\" "
    "max=\"5\" activeRow=\"7\" activeCol=\"3\" previousRow=\"6\" previousCol=\"2\" "
    "click=\"1\"><pivotArea field=\"2\" type=\"button\" dataOnly=\"0\" labelOnly=\"1\" "
    "grandRow=\"1\" grandCol=\"1\" cacheIndex=\"1\" outline=\"0\" offset=\"A1:B1\" "
    "collapsedLevelsAreSubtotals=\"1\" axis=\"axisCol\" fieldPosition=\"3\"><references "
    "count=\"1\"><reference field=\"4\" count=\"2\" selected=\"0\" byPosition=\"1\" "
    "relative=\"1\" defaultSubtotal=\"1\" sumSubtotal=\"1\" countASubtotal=\"1\" "
    "avgSubtotal=\"1\" maxSubtotal=\"1\" minSubtotal=\"1\" productSubtotal=\"1\" "
    "countSubtotal=\"1\" stdDevSubtotal=\"1\" stdDevPSubtotal=\"1\" varSubtotal=\"1\" "
    "varPSubtotal=\"1\"><x v=\"1\"/><x v=\"3\"/></reference></references></pivotArea>"
    "</pivotSelection>"
    "<extLst><ext uri=\"{5C1A0E33-0000-4000-8000-000000000001}\" "
    "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
    "<x15:mark v=\"1\"/></ext></extLst>"
    "</sheetView>"
    "<extLst><ext uri=\"{5C1A0E33-0000-4000-8000-000000000002}\" "
    "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
    "<x15:mark v=\"2\"/></ext></extLst>"
    "</sheetViews>"
    "<sheetFormatPr baseColWidth=\"10\" defaultColWidth=\"12.5\" defaultRowHeight=\"16\" "
    "customHeight=\"1\" zeroHeight=\"1\" thickTop=\"1\" thickBottom=\"1\" "
    "outlineLevelRow=\"1\" outlineLevelCol=\"2\"/>"
    "<cols><col min=\"1\" max=\"1\" width=\"12\" hidden=\"1\" bestFit=\"1\" "
    "customWidth=\"1\" outlineLevel=\"2\" collapsed=\"1\"/><col min=\"2\" "
    "max=\"4\" width=\"20.5\" customWidth=\"1\"/></cols>"
    "<sheetData><row r=\"1\" ht=\"20\" customHeight=\"1\" hidden=\"1\" outlineLevel=\"1\" "
    "collapsed=\"1\" thickTop=\"1\" thickBot=\"1\" ph=\"1\"><c r=\"A1\"><v>1</v></c>"
    "<c r=\"B1\"><v>2</v></c></row>"
    "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><v>4</v></c></row></sheetData>"
    "<sheetCalcPr fullCalcOnLoad=\"1\"/>"
    "<sheetProtection password=\"CC3D\" sheet=\"1\" objects=\"1\" scenarios=\"1\" "
    "formatCells=\"0\" formatColumns=\"0\" formatRows=\"0\" insertColumns=\"0\" "
    "insertRows=\"0\" insertHyperlinks=\"0\" deleteColumns=\"0\" deleteRows=\"0\" "
    "selectLockedCells=\"1\" sort=\"0\" autoFilter=\"0\" pivotTables=\"0\" "
    "selectUnlockedCells=\"1\"/>"
    "<protectedRanges><protectedRange password=\"83AF\" sqref=\"A1:B2 D4\" name=\"Inputs\" "
    "securityDescriptor=\"O:WDG:WDD:(A;;CC;;;WD)\"/></protectedRanges>"
    "<scenarios current=\"1\" show=\"1\" sqref=\"B2 B3\"><scenario name=\"Low\" locked=\"1\" "
    "hidden=\"1\" count=\"2\" user=\"me\" comment=\"low case\"><inputCells r=\"B2\" "
    "deleted=\"1\" undone=\"1\" val=\"1\" numFmtId=\"2\"/><inputCells r=\"B3\" val=\"x\"/>"
    "</scenario><scenario name=\"High\" count=\"1\"><inputCells r=\"B2\" val=\"9\"/></scenario>"
    "</scenarios>"
    "<dataConsolidate function=\"max\" startLabels=\"1\" leftLabels=\"1\" topLabels=\"1\" "
    "link=\"1\"><dataRefs count=\"2\"><dataRef ref=\"A1:B4\" sheet=\"Other\"/>"
    "<dataRef name=\"Block\"/></dataRefs></dataConsolidate>"
    "<customSheetViews><customSheetView guid=\"{00000000-0000-0000-0000-000000000001}\" "
    "scale=\"75\" colorId=\"12\" showPageBreaks=\"1\" showFormulas=\"1\" showGridLines=\"0\" "
    "showRowCol=\"0\" outlineSymbols=\"0\" zeroValues=\"0\" fitToPage=\"1\" printArea=\"1\" "
    "filter=\"1\" showAutoFilter=\"1\" hiddenRows=\"1\" hiddenColumns=\"1\" state=\"hidden\" "
    "filterUnique=\"1\" view=\"pageBreakPreview\" showRuler=\"0\" topLeftCell=\"B2\">"
    "<pane xSplit=\"1\" topLeftCell=\"B1\" activePane=\"topRight\" state=\"frozen\"/>"
    "<selection pane=\"topRight\" activeCell=\"B5\" sqref=\"B5\"/>"
    "<rowBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"6\" max=\"16383\" man=\"1\"/>"
    "</rowBreaks><colBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"3\" max=\"1048575\" "
    "man=\"1\"/></colBreaks><pageMargins left=\"1\" right=\"1\" top=\"1\" bottom=\"1\" "
    "header=\"0.5\" footer=\"0.5\"/><printOptions gridLines=\"1\" verticalCentered=\"1\"/>"
    "<pageSetup orientation=\"landscape\" scale=\"50\" draft=\"1\"/><headerFooter "
    "alignWithMargins=\"0\"><oddFooter>&amp;P</oddFooter></headerFooter><autoFilter "
    "ref=\"A1:B2\"/>"
    "<extLst><ext uri=\"{5C1A0E33-0000-4000-8000-000000000003}\" "
    "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
    "<x15:mark v=\"3\"/></ext></extLst>"
    "</customSheetView>"
    "<extLst><ext uri=\"{5C1A0E33-0000-4000-8000-000000000004}\" "
    "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
    "<x15:mark v=\"4\"/></ext></extLst>"
    "</customSheetViews>"
    "<mergeCells count=\"1\"><mergeCell ref=\"C5:D6\"/></mergeCells>"
    "<phoneticPr fontId=\"1\" type=\"Hiragana\" alignment=\"center\"/>"
    "<hyperlinks><hyperlink ref=\"A1\" location=\"Data!B2\" tooltip=\"tip\" "
    "display=\"to B2\"/><hyperlink ref=\"B1:B2\" r:id=\"rId8\" tooltip=\"site\"/></hyperlinks>"
    "<printOptions horizontalCentered=\"1\" verticalCentered=\"1\" headings=\"1\" "
    "gridLines=\"1\" gridLinesSet=\"0\"/>"
    "<pageMargins left=\"0.5\" right=\"0.6\" top=\"1.1\" bottom=\"1.2\" header=\"0.4\" "
    "footer=\"0.45\"/>"
    "<pageSetup paperSize=\"9\" scale=\"80\" firstPageNumber=\"3\" fitToWidth=\"2\" "
    "fitToHeight=\"0\" pageOrder=\"overThenDown\" orientation=\"landscape\" "
    "usePrinterDefaults=\"0\" blackAndWhite=\"1\" draft=\"1\" cellComments=\"atEnd\" "
    "useFirstPageNumber=\"1\" errors=\"NA\" horizontalDpi=\"300\" verticalDpi=\"300\" "
    "copies=\"2\"/>"
    "<headerFooter differentOddEven=\"1\" differentFirst=\"1\" scaleWithDoc=\"0\" "
    "alignWithMargins=\"0\"><oddHeader>&amp;CReport</oddHeader><oddFooter>&amp;P</oddFooter>"
    "<evenHeader>Even</evenHeader><evenFooter>even</evenFooter><firstHeader>First"
    "</firstHeader><firstFooter>first</firstFooter></headerFooter>"
    "<rowBreaks count=\"3\" manualBreakCount=\"2\"><brk id=\"10\" max=\"16383\" man=\"1\"/>"
    "<brk id=\"20\" min=\"1\" max=\"200\" man=\"1\"/><brk id=\"30\" max=\"16383\"/></rowBreaks>"
    "<colBreaks count=\"1\" manualBreakCount=\"1\"><brk id=\"4\" max=\"1048575\" man=\"1\" "
    "pt=\"1\"/></colBreaks>"
    "<customProperties><customPr name=\"Prop\" r:id=\"rId7\"/></customProperties>"
    "<ignoredErrors><ignoredError sqref=\"A1:A9 C1\" evalError=\"1\" twoDigitTextYear=\"1\" "
    "numberStoredAsText=\"1\" formula=\"1\" formulaRange=\"1\" unlockedFormula=\"1\" "
    "emptyCellReference=\"1\" listDataValidation=\"1\" calculatedColumn=\"1\"/>"
    "<extLst><ext uri=\"{5C1A0E33-0000-4000-8000-000000000005}\" "
    "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
    "<x15:mark v=\"5\"/></ext></extLst>"
    "</ignoredErrors>"
    "<smartTags><cellSmartTags r=\"A1\"><cellSmartTag type=\"0\" deleted=\"1\" "
    "xmlBased=\"1\"><cellSmartTagPr key=\"k\" val=\"v\"/><cellSmartTagPr key=\"k2\" "
    "val=\"v2\"/></cellSmartTag><cellSmartTag type=\"1\"/></cellSmartTags><cellSmartTags "
    "r=\"B2\"><cellSmartTag type=\"0\"/></cellSmartTags></smartTags>"
    "<webPublishItems count=\"2\"><webPublishItem id=\"5\" divId=\"d\" sourceType=\"range\" "
    "sourceRef=\"A1:B2\" destinationFile=\"x.htm\" title=\"Range\" autoRepublish=\"1\"/>"
    "<webPublishItem id=\"6\" divId=\"e\" sourceType=\"chart\" sourceObject=\"Chart 1\" "
    "destinationFile=\"y.htm\"/></webPublishItems>";

// Puts the settings above through one load and save and compares the sheet's part before and
// after. The expected result is the input itself, so an attribute added to kEverySetting is
// checked without further code here.
TEST(WriteXLSXViews, EverySheetSettingOfAFileComesBackElementForElement) {
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    // Two fonts: the phonetic properties name the second.
    const std::string styles = "<styleSheet xmlns=\"" + kMain +
                               "\"><fonts count=\"2\"><font><sz val=\"11\"/><name "
                               "val=\"Calibri\"/></font><font><sz val=\"9\"/><name "
                               "val=\"Meiryo\"/></font></fonts></styleSheet>";
    // The package is built, unpacked into its entries, given two more and zipped again, because
    // the sheet refers to relationships that Package is not told about.
    Entries entries = ReadZip(Package(
        {{"Data", "<worksheet xmlns=\"" + kMain +
                      "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships\">" +
                      kEverySetting + "</worksheet>"}},
        styles));
    // The ids must match those in kEverySetting: rId7 is named by the customPr element and rId8 by
    // the hyperlink on B1:B2. Without this part both would point at nothing.
    entries.push_back({"xl/worksheets/_rels/sheet1.xml.rels",
                       Rels({{"rId7", OfficeRelType("customProperty"), "../customProperty1.bin"},
                             {"rId8", OfficeRelType("hyperlink"), "!https://example.com/a?b=1"}})});
    // This is where "../customProperty1.bin" leads when resolved from xl/worksheets.
    entries.push_back({"xl/customProperty1.bin", "property"});
    const std::string original = MakeZip(entries);
    DARAViroZuzudER5 book;
    // An empty string means that the package loaded. Anything else stops the test before the save.
    ASSERT_EQ(LoadPackage(book, original), "");
    const std::string saved = SavePackage(book);
    // An empty result means no differences; the list limits the comparison to the sheet's own
    // part.
    EXPECT_EQ(SavedDifferences(original, saved, {"xl/worksheets/sheet1.xml"}), "");
    // A column's "phonetic" comes back as well; openpyxl refuses a file with
    // it, so it has a package of its own.
    const std::string phonetic =
        Package({{"P", "<worksheet xmlns=\"" + kMain +
                           "\"><cols><col min=\"1\" max=\"2\" width=\"9\" customWidth=\"1\" "
                           "phonetic=\"1\"/></cols><sheetData/></worksheet>"}});
    DARAViroZuzudER5 other;
    ASSERT_EQ(LoadPackage(other, phonetic), "");
    EXPECT_EQ(SavedDifferences(phonetic, SavePackage(other), {"xl/worksheets/sheet1.xml"}), "");

    // The round trip has been checked by now; only the reading by other programs depends on these
    // two tools.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl, outside_tools::libreoffice);
    // The engine's output is handed over, not the original, so this also shows that other programs
    // can open a sheet with all these settings.
    const TSeenElsewhere seen = SeenElsewhere(saved);
    // openpyxl's rows reach the merged range C5:D6.
    EXPECT_EQ(seen.openpyxl, "1,2,,\n3,4,,\n,,,\n,,,\n,,,\n,,,\n");
    // LibreOffice's text ends at the last filled cell, B2, so the merged range adds no empty rows
    // here. Row 1 and column A are hidden in the sheet, yet their values 1 and 3 are still
    // expected.
    EXPECT_EQ(seen.libreoffice, "1,2\n3,4\n");
}

} // namespace XLSWriteXLSX5_views_test
