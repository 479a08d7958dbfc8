// The workbook's properties (backup, refresh, user name, calculation flag,
// default font, document properties, palette) and text search over every
// sheet.
#include <gtest/gtest.h>

#include "tests/common/outside_tools.h"
#include "tests/common/temp_dir.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook_fixture.h"

namespace XLSWorkbook5_options_test {

using namespace api_test;

namespace {

TEST(WorkbookOptions, PropertiesGoIntoTheFileAndComeBack) {
    DARAViroZuzudER5 book;
    EXPECT_FALSE(book.GetBackup());
    EXPECT_FALSE(book.GetRefreshAll());
    book.SetBackup(true);
    book.SetRefreshAll(true);
    book.SetUserName(u"Ann");
    EXPECT_EQ(U8(book.GetUserName()), "Ann");
    TMemoryStream package;
    book.SaveToStream(package);
    DARAViroZuzudER5 read;
    package.SetPosition(0);
    read.LoadFromStream(package);
    EXPECT_TRUE(read.GetBackup());
    EXPECT_TRUE(read.GetRefreshAll());
}

TEST(WorkbookOptions, FlagFontAndDocumentProperties) {
    DARAViroZuzudER5 book;
    book.SetFormulasUncalced(true);
    EXPECT_TRUE(book.GetFormulasUncalced());
    EXPECT_TRUE(book.Formulas()->FormulasUncalced);
    // Calculating the workbook calculates its formulas.
    book.Calculate();
    EXPECT_FALSE(book.GetFormulasUncalced());
    ASSERT_NE(book.GetFont(), nullptr);
    EXPECT_EQ(book.GetFont(), book.GetManager()->FStyleSheet->FFonts->GetDefaultFont());
    EXPECT_EQ(U8(book.GetFont()->GetName()), "Calibri");
    ASSERT_NE(book.GetDocProps(), nullptr);
    book.GetDocProps()->SetCreator(u"Tavro");
    EXPECT_EQ(U8(book.GetDocProps()->GetCreator()), "Tavro");
}

// A palette entry set on the workbook is its own (another workbook keeps
// the default) and the saved file carries the palette.
TEST(WorkbookOptions, APaletteEntryIsTheWorkbooksAndIsSaved) {
    DARAViroZuzudER5 book, other;
    EXPECT_EQ(book.GetPalette(10), 0x0000FFu); // red, COLORREF order
    book.SetPalette(10, 0x00FF00);
    EXPECT_EQ(book.GetPalette(10), 0x00FF00u);
    EXPECT_EQ(other.GetPalette(10), 0x0000FFu);
    EXPECT_TRUE(book.GetManager()->FPaletteChanged);
    EXPECT_FALSE(other.GetManager()->FPaletteChanged);
    book.SetPalette(99, 0x123456); // outside the palette: nothing
    TempDir tmp;
    const auto file = tmp.path() / "palette.xlsx";
    book.SaveToFile(W(file.string()));
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const auto script = write_file(tmp.path() / "palette.py",
                                   "import sys, openpyxl\n"
                                   "wb = openpyxl.load_workbook(sys.argv[1])\n"
                                   "print(wb._colors[10])\n");
    const ProgramResult r = run_program({"/usr/bin/python3", script.string(), file.string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "FF00FF00\n"); // green, as ARGB
}

// A workbook loaded with its palette, changed and saved again, keeps one
// palette in the file, however often that is done.
TEST(WorkbookOptions, APaletteChangedAfterALoadIsSavedOnce) {
    TempDir tmp;
    const auto file = tmp.path() / "palette.xlsx";
    uint32_t first11 = 0;
    {
        DARAViroZuzudER5 book;
        first11 = book.GetPalette(11);
        book.SetPalette(10, 0x00FF00);
        book.SaveToFile(W(file.string()));
    }
    for (uint32_t round = 1; round <= 3; ++round) {
        DARAViroZuzudER5 book;
        book.LoadFromFile(W(file.string()));
        EXPECT_EQ(book.GetManager()->FStyleSheet->FInxColors->Count(), XC12_PALETTE_SIZE);
        EXPECT_EQ(book.GetPalette(11), round == 1 ? first11 : round - 1);
        book.SetPalette(11, round);
        book.SaveToFile(W(file.string()));
    }
    DARAViroZuzudER5 book;
    book.LoadFromFile(W(file.string()));
    EXPECT_EQ(book.GetManager()->FStyleSheet->FInxColors->Count(), XC12_PALETTE_SIZE);
    EXPECT_EQ(book.GetPalette(10), 0x00FF00u);
    EXPECT_EQ(book.GetPalette(11), 3u);
}

// The search walks the sheets in order and every hit of each cell.
TEST(WorkbookOptions, TextIsFoundSheetBySheet) {
    DARAViroZuzudER5 book;
    book.GetItems(0)->SetAsString(1, 1, u"banana");
    book.Add();
    book.Add()->SetAsString(0, 0, u"Bandana");
    book.BeginFindText();
    std::vector<std::string> hits;
    while (book.FindText(u"AN", true)) {
        int32_t sheet = -1, col = -1, row = -1, pos = -1;
        UnicodeString text;
        book.GetFindData(sheet, col, row, pos, text);
        hits.push_back(std::to_string(sheet) + ":" + std::to_string(col) + "," +
                       std::to_string(row) + "@" + std::to_string(pos) + " " + U8(text));
    }
    EXPECT_EQ(hits, (std::vector<std::string>{"0:1,1@2 banana", "0:1,1@4 banana",
                                              "2:0,0@2 Bandana", "2:0,0@5 Bandana"}));
    EXPECT_FALSE(book.FindText(u"AN", true));
    book.BeginFindText();
    EXPECT_FALSE(book.FindText(u"AN", false)); // case counts
}

} // namespace

} // namespace XLSWorkbook5_options_test
