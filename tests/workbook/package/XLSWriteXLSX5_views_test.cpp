// The sheet feature writer: a sheet's properties, views, protection and page
// layout are written in the worksheet's order and read back by openpyxl and
// by our reader as they were set; a sheet with its defaults writes none of
// the optional elements; workbooks other programs wrote keep their views,
// protection and page layout through a load and a save (one openpyxl run
// checks the engine's workbook and every round trip; xmllint every part).
#include <gtest/gtest.h>

#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/views_dump.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/Xc12Manager5.h"

namespace XLSWriteXLSX5_views_test {

using namespace package_test;

namespace {

const char kPython[] = "/usr/bin/python3";

std::filesystem::path Producer(const std::string& name) {
    return std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" / name;
}

TXc12DataWorksheet& Sheet(DARAViroZuzudER5& book, int index) {
    return *book.GetManager()->FWorksheets->GetItems(index);
}

std::string Part(const std::string& package, const std::string& name) {
    for (auto& [entry, data] : ReadZip(package))
        if (entry == name) return data;
    return "";
}

// Sheet "Sheet1" with every setting the writer copies; "Sheet2" as made.
void Fill(TXc12DataWorksheet& s) {
    for (int32_t r = 0; r < 40; ++r)
        s.Cells->StoreFloat(0, r, 0, r);
    s.SheetPr.TabColor = RGBColorToXc12(0xFF1F77B4);
    s.SheetPr.OutlinePr.SummaryBelow = false;
    s.SheetPr.PageSetupPr.FitToPage = true;
    s.SheetPr.CodeName = u"Data";
    TXc12SheetView& v = *s.SheetViews.GetItems(0);
    v.TabSelected = true;
    v.ZoomScale = 85;
    v.ShowGridLines = false;
    v.Pane.XSplit = 2;
    v.Pane.YSplit = 2;
    v.Pane.TopLeftCell = TXLSCellArea{2, 2, 2, 2};
    v.Pane.ActivePane = x12pBottomRight;
    v.Pane.State = x12psFrozen;
    TXc12Selection& sel = *v.Selection.Add();
    sel.Pane = x12pBottomRight;
    sel.ActiveCell = TXLSCellArea{4, 4, 3, 3};
    sel.SQRef.Clear();
    sel.SQRef.Add(3, 4, 4, 5);
    TXc12SheetProtection& p = s.SheetProtection;
    p.SetPasswordAsString(u"secret");
    p.AlgorithmName = u"SHA-512";
    p.HashValue = u"aGFzaA==";
    p.SaltValue = u"c2FsdA==";
    p.SpinCount = 100000;
    p.Sheet = true;
    p.FormatColumns = false;
    p.SelectLockedCells = true;
    s.PrintOptions.GridLines = true;
    s.PrintOptions.Headings = true;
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
    s.PageSetup.FitToHeight = 0;
    s.HeaderFooter.DifferentFirst = true;
    s.HeaderFooter.OddHeader = u"&CReport";
    s.HeaderFooter.FirstFooter = u"&LFirst <page>";
    for (int32_t id : {10, 20, 30}) {
        TXc12Break& b = *s.RowBreaks.Add();
        b.Id = id;
        b.Max = XLS_MAXCOL;
        b.Man = id != 30;
    }
    TXc12Break& c = *s.ColBreaks.Add();
    c.Id = 4;
    c.Max = XLS_MAXROW;
    c.Man = true;
}

} // namespace

TEST(WriteXLSXViews, ASheetWithItsDefaultsWritesNoOptionalElements) {
    DARAViroZuzudER5 book;
    book.Clear(1);
    TMemoryStream out;
    book.SaveToStream(out);
    const std::string sheet = Part(out.AsString(), "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.empty());
    for (const char* absent :
         {"<sheetPr", "<sheetProtection", "<customSheetViews", "<phoneticPr", "<printOptions",
          "<headerFooter", "<rowBreaks", "<colBreaks", "<pane", "<selection"})
        EXPECT_EQ(sheet.find(absent), std::string::npos) << absent << " in " << sheet;
    EXPECT_NE(sheet.find("<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                         "header=\"0.3\" footer=\"0.3\""),
              std::string::npos)
        << sheet;
}

TEST(WriteXLSXViews, ASheetWithoutViewsWritesNoSheetViews) {
    DARAViroZuzudER5 book;
    book.Clear(1);
    Sheet(book, 0).SheetViews.Clear();
    TMemoryStream out;
    book.SaveToStream(out);
    const std::string sheet = Part(out.AsString(), "xl/worksheets/sheet1.xml");
    EXPECT_EQ(sheet.find("<sheetViews"), std::string::npos) << sheet;
}

TEST(WriteXLSXViews, ANewPasswordReplacesAKeptSaltedHash) {
    DARAViroZuzudER5 book;
    book.Clear(1);
    TXc12SheetProtection& p = Sheet(book, 0).SheetProtection;
    p.Sheet = true;
    p.AlgorithmName = u"SHA-512";
    p.HashValue = u"aGFzaA==";
    p.SaltValue = u"c2FsdA==";
    p.SpinCount = 100000;
    p.SetPasswordAsString(u"secret");
    TMemoryStream out;
    book.SaveToStream(out);
    const std::string sheet = Part(out.AsString(), "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<sheetProtection password=\"DAA7\" sheet=\"1\""), std::string::npos)
        << sheet;
}

TEST(WriteXLSXViews, PeersReadTheSettingsTheEngineWritesAndKeeps) {
    TempDir tmp;
    DARAViroZuzudER5 book;
    book.Clear(2);
    Fill(Sheet(book, 0));
    const std::string before = views_test::Dump(Sheet(book, 0)).Text();
    const auto engine = tmp / "engine.xlsx";
    book.SaveToFile(U(engine.string()));
    const std::string package = read_file(engine);

    // The worksheet's order and the written break counts.
    const std::string sheet = Part(package, "xl/worksheets/sheet1.xml");
    size_t last = 0;
    for (const char* tag : {"<sheetPr", "<dimension", "<sheetViews", "<sheetData",
                            "<sheetProtection", "<printOptions", "<pageMargins", "<pageSetup",
                            "<headerFooter", "<rowBreaks", "<colBreaks"}) {
        const size_t at = sheet.find(tag);
        ASSERT_NE(at, std::string::npos) << tag << " in " << sheet;
        EXPECT_GE(at, last) << tag;
        last = at;
    }
    EXPECT_NE(sheet.find("<rowBreaks count=\"3\" manualBreakCount=\"2\""), std::string::npos)
        << sheet;

    // Our reader gives the same model.
    DARAViroZuzudER5 back;
    back.LoadFromFile(U(engine.string()));
    EXPECT_EQ(views_test::Dump(Sheet(back, 0)).Text(), before);

    // Workbooks of other programs, loaded and saved by the engine.
    std::vector<std::string> args = {
        kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/check_views.py", "--show",
        engine.string()};
    std::vector<std::string> lint = {"xmllint", "--noout"};
    std::vector<std::string> packages = {package};
    for (const char* name :
         {"views_openpyxl.xlsx", "views_libreoffice.xlsx", "features_openpyxl.xlsx",
          "features_libreoffice.xlsx", "features_libxlsxwriter.xlsx"}) {
        DARAViroZuzudER5 peer;
        ASSERT_EQ(ErrorOf([&] { peer.LoadFromFile(U(Producer(name).string())); }), "") << name;
        const auto saved = tmp / (std::string("saved_") + name);
        peer.SaveToFile(U(saved.string()));
        args.insert(args.end(), {"--compare", Producer(name).string(), saved.string()});
        packages.push_back(read_file(saved));
    }
    int n = 0;
    for (const std::string& p : packages)
        for (auto& [entry, data] : ReadZip(p))
            if (entry.size() > 4 && (entry.substr(entry.size() - 4) == ".xml" ||
                                     entry.substr(entry.size() - 5) == ".rels"))
                lint.push_back(tmp.write("lint/" + std::to_string(n++) + ".xml", data).string());
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::xmllint})) {
        ProgramResult linted = run_program(lint);
        EXPECT_EQ(linted.status, 0) << linted.out + linted.err;
    }

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    ProgramResult r = run_program(args);
    EXPECT_EQ(r.status, 0) << r.out + r.err;
    EXPECT_EQ(r.out.find("DIFF"), std::string::npos) << r.out;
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

} // namespace XLSWriteXLSX5_views_test
