// A report-like workbook built through the API (values of every type, dates,
// fills, fonts, borders, alignment, wrapping, merges, two outline levels,
// column pixel widths, a picture), compared as a dump of its model with a
// reviewed golden file, and as openpyxl reads it once saved.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>

#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/workbook/model/model_dump.h"
#include "tests/workbook/model/model_fixture.h"
#include "tests/workbook/package/package_test_util.h"
#include "workbook/api/XLSDrawing5.h"
#include "workbook/dml/xpgParseDrawing.h"
#include "workbook_fixture.h"

namespace XLSWorkbook5_scenario_test {

using namespace api_test;

namespace {

// Fills the book that both tests below check, so a change here alters the golden file as well as
// the text expected from openpyxl. Cells are addressed column first and counted from 0: (5, 2) is
// F3.
void BuildReport(DARAViroZuzudER5& book) {
    // The report writer's way: the initial sheet goes, its own comes.
    book.Add();
    // Add comes before Delete, so the workbook keeps a sheet throughout; once the initial one is
    // gone, the added sheet moves down to index 0.
    book.Delete(0, 1);
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetName(u"Walls (IfcWall)");
    // The wo constants are bit positions, so each is shifted into the mask. The first one is what
    // the saved file shows as summaries below.
    ws.SetWorkspaceOptions(1u << woRowSumsBelow | 1u << woOutlineSymbols);
    const char16_t* heads[] = {u"Name", u"Area", u"Count", u"Load bearing", u"Checked", u"Note"};
    for (int32_t c = 0; c < 6; ++c) {
        ws.SetAsString(c, 0, heads[c]);
        TXLSCell* cell = ws.GetCell(c, 0);
        // These colours are written red first, as 0x1F4E78 comes back as fill 1F4E78; palette
        // entries of the workbook use the reverse byte order.
        cell->SetCellColorsAndFontStyle(0x1F4E78, 0xFFFFFF, Xc12FontStyleBit(xfsBold));
        // Four pairs of style and colour, one pair for each side of the cell. All are equal here,
        // so a mix-up of sides would not show in this test.
        cell->SetCellBorders(cbsThin, 0x808080, cbsThin, 0x808080, cbsThin, 0x808080, cbsThin,
                             0x808080);
        cell->SetHorizAlignment(chaCenter);
        cell->SetVertAlignment(cvaCenter);
    }
    ws.SetAsString(0, 1, u"Storey 1");
    ws.MergeCells(0, 1, 5, 1);
    ws.GetCell(0, 1)->SetCellColorRGB(0xDDEBF7);
    // Three wall rows, sheet rows 3 to 5. For i = 1 the row is 3, which is row 4 of the sheet:
    // Wall-2, 25, 2, FALSE and serial 45000.5.
    for (int32_t i = 0; i < 3; ++i) {
        int32_t row = 2 + i;
        ws.SetAsString(0, row, u"Wall-" + win::utf8_to_wide(std::to_string(i + 1)));
        ws.SetAsFloat(1, row, 12.5 * (i + 1));
        ws.SetAsInteger(2, row, i + 1);
        ws.SetAsBoolean(3, row, i != 1);
        // The half-day step covers both date formats: 45000.0 is a whole day and gets mm-dd-yy,
        // 45000.5 is noon of 2023-03-15 and gets m/d/yy h:mm, and 45001.0 is a whole day again.
        ws.SetAsDateTime(4, row, 45000.0 + i * 0.5);
        ws.SetAsString(5, row, u"a long note that wraps inside its cell");
        ws.GetCell(5, row)->SetWrapText(true);
        ws.GetCell(1, row)->SetHorizAlignment(chaLeft);
    }
    ws.SetAsError(2, 5, errNA);
    // A blank cell has no value but can carry a format, so the yellow fill set next is saved with
    // D6.
    ws.SetAsBlank(3, 5);
    ws.GetCell(3, 5)->SetFillPatternForeColorRGB(0xFFFF00);
    // The second group lies inside the first and adds a level: rows 2 to 6 end with outline levels
    // 1, 2, 2, 2, 1. None of them is hidden.
    ws.GroupRows(1, 5, false);
    ws.GroupRows(2, 4, true);
    const int32_t widths[] = {120, 64, 48, 90, 100, 200};
    for (int32_t c = 0; c < 6; ++c)
        ws.GetColumns()->GetItems(c)->SetPixelWidth(widths[c]);
    // 30 pixels are 22.5 points at 96 dots per inch, the height openpyxl reports for row 1.
    ws.GetRows()->GetItems(0)->SetPixelHeight(30);
    // The picture comes after the column widths because its end is stored as a cell plus an
    // offset. 100 pixels fit into the 120 of column A, so it ends there at 100 * 9525 = 952500
    // EMU; of its 30 pixels of height, 20 fill row 8 and 10 reach into row 9, giving 95250.
    TMemoryStream png(PngHeader(100, 30));
    ws.GetDrawing()->InsertImage(u"Image.png", png, 0, 7, 0, 0, 1.0);
}

// Writes the workbook as text, sheet by sheet: cells, rows, columns, merged areas and pictures,
// then the formats the cells use. The golden file holds this exact text, so a change of wording or
// order here needs a new golden file.
std::string DumpApi(DARAViroZuzudER5& book) {
    std::ostringstream out;
    // Serves as an ordered set of format numbers: a format shared by many cells is printed once,
    // and in ascending order, which keeps the dump stable.
    std::map<int32_t, bool> used;
    for (int32_t s = 0; s < book.Count(); ++s) {
        TXLSWorksheet& ws = *book.GetItems(s);
        TXLSCellMMU& cells = *ws.Cells();
        out << "Sheet " << U8(ws.GetName()) << " options " << int(ws.GetWorkspaceOptions()) << "\n";
        // BeginIterate has to come before the first IterateNext, and the Iter calls refer to the
        // cell that IterateNext last stopped at. Type and text are fetched through the worksheet
        // instead, so the dump shows what a caller of the API reads.
        cells.BeginIterate(0);
        while (cells.IterateNext()) {
            int32_t col = cells.IterCellCol(), row = cells.IterCellRow();
            int32_t xf = cells.IterGetStyleIndex();
            used[xf] = true;
            out << "  " << U8(cells.IterRefStr()) << " type " << int(ws.GetCellType(col, row))
                << " xf " << xf << " \"" << U8(ws.GetAsString(col, row)) << "\"\n";
        }
        // GetLastRow is an index, not a count, hence the <=. Rows without a header are left out of
        // the dump.
        for (int32_t row = 0; row <= cells.GetLastRow(); ++row) {
            const TXLSMMURowHeader* h = cells.FindRow(row);
            if (!h) continue;
            // A height of 0xFFFF marks a row without a height of its own and is printed as -1. The
            // casts to int make sure that small fields appear as numbers, since a byte-sized one
            // would be streamed as a character.
            out << "  row " << row << " height " << (h->Height == 0xFFFF ? -1 : h->Height)
                << " level " << int(h->OutlineLevel) << " options " << int(h->Options) << " xf "
                << h->Style << " pixels " << ws.GetRows()->GetItems(row)->GetPixelHeight() << "\n";
        }
        // One record covers the columns Min to Max with a single width, so the pixel width of its
        // first column stands for the whole span.
        const TXc12Columns& cols = ws.Xc12Sheet()->Columns;
        for (int32_t i = 0; i < cols.Count(); ++i) {
            const TXc12Column* c = cols.GetItems(i);
            out << "  cols " << c->Min << ".." << c->Max << " width " << c->Width << " options "
                << int(c->Options) << " pixels "
                << ws.GetColumns()->GetItems(c->Min)->GetPixelWidth() << "\n";
        }
        const auto& merged = *ws.Xc12Sheet()->MergedCells;
        for (int32_t i = 0; i < merged.Count(); ++i) {
            const TXLSCellArea& a = merged.GetItems(i)->Ref;
            out << "  merged " << U8(ColRowToRefStr(a.Col1, a.Row1)) << ":"
                << U8(ColRowToRefStr(a.Col2, a.Row2)) << "\n";
        }
        TXLSDrawing& d = *ws.GetDrawing();
        for (int32_t i = 0; i < d.ImageCount(); ++i) {
            const TXLSDrawingImage& p = *d.Images(i);
            // This chain of pointers is followed without checks, so it relies on every entry of
            // Images being anchored and holding a picture.
            const auto& props = *p.FAnchor->FEG_ObjectChoices.FPic->FNvPicPr->FCNvPr;
            const auto& from = p.FAnchor->FFrom;
            const auto& to = p.FAnchor->FTo;
            out << "  picture " << props.FId << " \"" << U8(props.FName) << "\" \""
                << U8(props.FDescr) << "\" " << from.FCol << "," << from.FColOff << ","
                << from.FRow << "," << from.FRowOff << " - " << to.FCol << "," << to.FColOff << ","
                << to.FRow << "," << to.FRowOff << " " << p.GetImage()->FWidth << "x"
                << p.GetImage()->FHeight << "\n";
        }
    }
    // Only formats met on cells are listed here; the style number of a row header is printed with
    // its row but not added to the set.
    for (auto [xf, on] : used) {
        const TXc12CellAlignment& a = XF(book, xf)->GetAlignment();
        out << "XF " << xf << " horizontal " << int(a.FHorizAlignment) << " vertical "
            << int(a.FVertAlignment) << " options " << int(a.FOptions) << "\n"
            << U8(XF(book, xf)->AsString(1)) << "\n";
    }
    return out.str();
}

// New sheets take the paper size of the user's locale: the golden dump is
// made with the C locale's paper (A4).
class ScopedCLocale {
public:
    // Has to be created before the workbook whose sheets it should affect. The old value is copied
    // into a string because the pointer from getenv may no longer be valid after setenv.
    ScopedCLocale() {
        const char* all = std::getenv("LC_ALL");
        had_ = all != nullptr;
        if (had_) saved_ = all;
        setenv("LC_ALL", "C", 1);
    }
    // Restores the variable for the tests that run later in the same process. One that was not set
    // is removed again, since an empty value is not the same as none.
    ~ScopedCLocale() {
        if (had_)
            setenv("LC_ALL", saved_.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

private:
    // Tells an unset LC_ALL from one set to an empty string; saved_ is empty in both cases.
    bool had_ = false;
    std::string saved_;
};

// The locale guard is declared ahead of the book, as the book already has a sheet when it is
// created.
TEST(Scenario, AReportWorkbookMatchesItsGoldenDump) {
    ScopedCLocale paper;
    DARAViroZuzudER5 book;
    BuildReport(book);
    // The two dumps complement each other: the first goes through the API's getters, the second
    // through the model beneath them. CompareGolden answers with an empty string when the text
    // matches.
    std::string dump = DumpApi(book) + model_dump::DumpModel(*book.GetManager());
    EXPECT_EQ(model_test::CompareGolden(dump, "api/report_scenario.txt"), "");
}

// The same workbook saved and read by openpyxl: values, number formats,
// fills, fonts, borders, alignment and wrapping, merges, outline levels and
// summary rows, row height, column widths and the picture's anchor.
TEST(Scenario, TheSavedReportReadsTheSameInOpenpyxl) {
    const char python[] = "/usr/bin/python3";
    ScopedCLocale paper;
    TempDir tmp;
    DARAViroZuzudER5 book;
    BuildReport(book);
    const auto saved = tmp / "report.xlsx";
    book.SaveToFile(W(saved.string()));
    // The skip stands after the save, so building and saving the report is exercised even where
    // openpyxl is not installed.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const ProgramResult seen =
        run_program({python, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/api/read_scenario.py",
                     saved.string()});
    // Stops here when the script fails, so that its error text is shown and not a long comparison
    // with incomplete output.
    ASSERT_EQ(seen.status, 0) << seen.err;
    // Column widths in characters of the 7-pixel standard font; the picture
    // (100 x 30 pixels at A8) ends 100 pixels into column A (120 pixels
    // wide) and 10 pixels into row 9 (rows of 20 pixels).
    EXPECT_EQ(seen.out, R"(sheet Walls (IfcWall) summaries below
row 1 outline 0 hidden False height 22.5
row 2 outline 1 hidden False height 15.0
row 3 outline 2 hidden False height 15.0
row 4 outline 2 hidden False height 15.0
row 5 outline 2 hidden False height 15.0
row 6 outline 1 hidden False height 15.0
A1 s "Name" | format General | fill 1F4E78 | font FFFFFF bold | borders thin:808080 thin:808080 thin:808080 thin:808080 | align center center
B1 s "Area" | format General | fill 1F4E78 | font FFFFFF bold | borders thin:808080 thin:808080 thin:808080 thin:808080 | align center center
C1 s "Count" | format General | fill 1F4E78 | font FFFFFF bold | borders thin:808080 thin:808080 thin:808080 thin:808080 | align center center
D1 s "Load bearing" | format General | fill 1F4E78 | font FFFFFF bold | borders thin:808080 thin:808080 thin:808080 thin:808080 | align center center
E1 s "Checked" | format General | fill 1F4E78 | font FFFFFF bold | borders thin:808080 thin:808080 thin:808080 thin:808080 | align center center
F1 s "Note" | format General | fill 1F4E78 | font FFFFFF bold | borders thin:808080 thin:808080 thin:808080 thin:808080 | align center center
A2 s "Storey 1" | format General | fill DDEBF7 | font - | borders - - - - | align - -
B2 blank | format General | fill - | font - | borders - - - - | align - -
C2 blank | format General | fill - | font - | borders - - - - | align - -
D2 blank | format General | fill - | font - | borders - - - - | align - -
E2 blank | format General | fill - | font - | borders - - - - | align - -
F2 blank | format General | fill - | font - | borders - - - - | align - -
A3 s "Wall-1" | format General | fill - | font - | borders - - - - | align - -
B3 n 12.5 | format General | fill - | font - | borders - - - - | align left -
C3 n 1 | format General | fill - | font - | borders - - - - | align - -
D3 b TRUE | format General | fill - | font - | borders - - - - | align - -
E3 date 2023-03-15T00:00:00 | format mm-dd-yy | fill - | font - | borders - - - - | align - -
F3 s "a long note that wraps inside its cell" | format General | fill - | font - | borders - - - - | align - - wrap
A4 s "Wall-2" | format General | fill - | font - | borders - - - - | align - -
B4 n 25 | format General | fill - | font - | borders - - - - | align left -
C4 n 2 | format General | fill - | font - | borders - - - - | align - -
D4 b FALSE | format General | fill - | font - | borders - - - - | align - -
E4 date 2023-03-15T12:00:00 | format m/d/yy h:mm | fill - | font - | borders - - - - | align - -
F4 s "a long note that wraps inside its cell" | format General | fill - | font - | borders - - - - | align - - wrap
A5 s "Wall-3" | format General | fill - | font - | borders - - - - | align - -
B5 n 37.5 | format General | fill - | font - | borders - - - - | align left -
C5 n 3 | format General | fill - | font - | borders - - - - | align - -
D5 b TRUE | format General | fill - | font - | borders - - - - | align - -
E5 date 2023-03-16T00:00:00 | format mm-dd-yy | fill - | font - | borders - - - - | align - -
F5 s "a long note that wraps inside its cell" | format General | fill - | font - | borders - - - - | align - - wrap
C6 error #N/A | format General | fill - | font - | borders - - - - | align - -
D6 blank | format General | fill FFFF00 | font - | borders - - - - | align - -
merge A2:F2
width A 1..1 16
width B 2..2 8
width C 3..3 6
width D 4..4 12
width E 5..5 14
width F 6..6 28
picture twoCellAnchor Picture 1001 from col 0+0 row 7+0 to col 0+952500 row 8+95250
)");
}

} // namespace

} // namespace XLSWorkbook5_scenario_test
