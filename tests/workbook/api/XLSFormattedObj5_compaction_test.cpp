// Cell formats that compaction freed and that an edit, a format command or a
// date value wants again: the format editor puts the freed format back where
// a new one would go. A workbook filled that way must end exactly as one
// whose editor remembers nothing, where every such format is made anew.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "workbook/api/XLSCmdFormat5.h"
#include "workbook/api/XLSFormattedObj5.h"
#include "workbook/model/Xc12XFEditor5.h"
#include "workbook_fixture.h"

namespace XLSFormattedObj5_compaction_test {

using namespace api_test;

namespace {

// The cells and use counts (SheetCells), and every cell format with its apply
// flags, old-format data, number format, font, fill and left border, and the
// part lists' use counts.
std::string State(DARAViroZuzudER5& book) {
    TXLSWorksheet& ws = *book.GetItems(0);
    TXc12DataStyleSheet& sheet = *book.GetManager()->FStyleSheet;
    std::string out = SheetCells(book, ws) + "\n";
    for (int32_t i = 0; i < sheet.FXFs->Count(); ++i) {
        const TXc12XF* xf = sheet.FXFs->GetItems(i);
        if (!xf) {
            out += "- ";
            continue;
        }
        out += std::to_string(xf->FRefCount) + "a" + std::to_string(xf->FApply) + "e" +
               std::to_string(xf->FE97XfData1) + "n" + std::to_string(xf->GetNumFmt()->FIndex) +
               "f" + std::to_string(xf->GetFont()->FIndex) + "i" +
               std::to_string(xf->GetFill()->FIndex) + "b" +
               std::to_string(xf->GetBorder()->FIndex) + "w" +
               std::to_string(xf->GetAlignment().FOptions) + " ";
    }
    for (const TXLSStyleObjectList* list : {static_cast<const TXLSStyleObjectList*>(sheet.FFonts.get()),
                                           static_cast<const TXLSStyleObjectList*>(sheet.FFills.get()),
                                           static_cast<const TXLSStyleObjectList*>(sheet.FBorders.get())}) {
        out += "|";
        for (int32_t i = 0; i < list->Count(); ++i)
            out += std::to_string(list->GetItems(i)->GetRefCount()) + " ";
    }
    return out;
}

std::set<const void*> Listed(DARAViroZuzudER5& book) {
    std::set<const void*> listed;
    const TXc12XFs& xfs = *book.GetManager()->FStyleSheet->FXFs;
    for (int32_t i = 0; i < xfs.Count(); ++i)
        if (xfs.GetItems(i)) listed.insert(xfs.GetItems(i));
    return listed;
}

} // namespace

// The same random report-like steps on two workbooks: values (dates
// included), the report's colours, borders and wrapping through the cell
// cursor, number formats and fills through the format command, and now and
// then a write's compaction; then rows filled as a report fills them. The
// second workbook's editor forgets before every step, so it puts nothing
// back.
TEST(FormatEditorCompaction, PuttingFreedFormatsBackAgreesWithMakingThemAnew) {
    DARAViroZuzudER5 books[2];
    uint32_t seed = 2718;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const uint32_t fills[] = {0xFFFFFF, 0xDDEEFF, 0x1F4E78};
    int cameBack = 0;
    std::set<const void*> ever = Listed(books[0]), before = ever;
    for (int step = 0; step < 5200; ++step) {
        const uint32_t what = next(100);
        const int32_t col = int32_t(next(6)), row = int32_t(next(8));
        const uint32_t a = next(3), b = next(2);
        for (int q = 0; q < 2; ++q) {
            DARAViroZuzudER5& book = books[q];
            TXLSWorksheet& ws = *book.GetItems(0);
            TXc12DataStyleSheet& sheet = *book.GetManager()->FStyleSheet;
            if (q == 1) sheet.XFEditor().Forget();
            if (step >= 4000) {
                // Rows as a report fills them: a value (a date in one column)
                // and right after it the colours and borders, every 10th row
                // in another colour: the formats cells pass through are freed
                // by every 25th edit and wanted again by the next row.
                const int32_t r = 10 + (step - 4000) / 6, c = (step - 4000) % 6;
                if (c == 2)
                    ws.SetAsDateTime(c, r, 45000);
                else
                    ws.SetAsFloat(c, r, r);
                ws.GetCell(c, r)->SetCellColorsAndFontStyle(r % 10 ? fills[0] : fills[1], 0, 0);
                ws.GetCell(c, r)->SetCellBorders(cbsThin, 0x808080, cbsThin, 0x808080, cbsThin,
                                                 0x808080, cbsThin, 0x808080);
                if (c == 5) ws.GetCell(c, r)->SetWrapText(true);
            } else if (what < 15) {
                ws.SetAsFloat(col, row, step);
            } else if (what < 25) {
                ws.SetAsDateTime(col, row, 45000 + (b ? 0.5 : 0));
            } else if (what < 55) {
                if (!ws.GetCell(col, row)) ws.SetAsFloat(col, row, 1);
                ws.GetCell(col, row)->SetCellColorsAndFontStyle(fills[a], b ? 0xFFFFFF : 0, b);
            } else if (what < 80) {
                if (!ws.GetCell(col, row)) ws.SetAsFloat(col, row, 1);
                const TXc12CellBorderStyle line = a ? cbsThin : cbsNone;
                ws.GetCell(col, row)->SetCellBorders(line, 0x808080, line, 0x808080, line,
                                                     0x808080, line, 0x808080);
            } else if (what < 88) {
                if (!ws.GetCell(col, row)) ws.SetAsFloat(col, row, 1);
                ws.GetCell(col, row)->SetWrapText(b);
            } else if (what < 96) {
                TXLSCmdFormat& command = book.CmdFormat();
                command.BeginEdit(&ws);
                if (b)
                    command.Number().SetFormat(a ? u"0.00" : u"#,##0");
                else
                    command.Fill().BgColor().SetRGB(fills[a]);
                command.Apply(col, row);
            } else if (what < 98) {
                ws.ClearCell(col, row);
            } else {
                sheet.BeforeWrite();
            }
        }
        ASSERT_EQ(State(books[0]), State(books[1])) << "step " << step << " what " << what;
        const std::set<const void*> now = Listed(books[0]);
        for (const void* xf : now)
            if (!before.count(xf) && ever.count(xf)) ++cameBack;
        ever.insert(now.begin(), now.end());
        before = now;
    }
    EXPECT_GT(cameBack, 100); // freed formats were put back often
}

} // namespace XLSFormattedObj5_compaction_test
