// The 2 MB chunks a book's cell store leaves for the next book: a sheet
// stored into chunks another book filled with bytes of its own reads back
// exactly as a sheet stored into fresh memory.
#include <gtest/gtest.h>

#include <string>

#include "workbook/api/XLSFormattedObj5.h"
#include "workbook/api/XLSMMUArena5.h"
#include "workbook_fixture.h"

namespace {

using namespace api_test;

// Enough cells for the store's buffers to reach its 2 MB chunks.
constexpr int32_t kRows = 30000;
constexpr int32_t kCols = 8;

// Values of every type and the formats a report gives, set right after each
// value or once the row's values are all stored; seed varies both.
void Fill(DARAViroZuzudER5& book, int32_t seed, bool formatsAfterRow) {
    TXLSWorksheet& ws = *book.GetItems(0);
    auto format = [&](int32_t c, int32_t r) {
        ws.GetCell(c, r)->SetCellColorsAndFontStyle(r % (seed + 2) == 0 ? 0xDDEEFF : 0xFFFFFF,
                                                    uint32_t(seed) * 0x10101, 0);
        if ((r + c + seed) % 3 != 0)
            ws.GetCell(c, r)->SetCellBorders(cbsThin, 0x808080, cbsThin, 0x808080, cbsThin,
                                             0x808080, cbsThin, 0x808080);
    };
    for (int32_t r = 0; r < kRows; ++r) {
        for (int32_t c = 0; c < kCols; ++c) {
            const int32_t v = r * seed + c;
            switch ((c + seed) % kCols) {
            case 0:
                ws.SetAsFloat(c, r, v * 0.25);
                break;
            case 1:
                ws.SetAsString(c, r, u"text " + XLSIntToStr(v % 500));
                break;
            case 2:
                ws.SetAsInteger(c, r, v % 100);
                break;
            case 3:
                ws.SetAsBoolean(c, r, v % 3 == 0);
                break;
            case 4:
                ws.SetAsDateTime(c, r, 45000 + v % 365);
                break;
            case 5:
                ws.SetAsFloat(c, r, v / 3.0);
                break;
            case 6:
                ws.SetAsError(c, r, errNA);
                break;
            default:
                ws.SetAsString(c, r, XLSIntToStr(v));
                break;
            }
            if (!formatsAfterRow) format(c, r);
        }
        if (formatsAfterRow)
            for (int32_t c = 0; c < kCols; ++c)
                format(c, r);
    }
}

TEST(XLSMMUArenaKept, ASheetInChunksAnotherBookFilledReadsAsInFreshMemory) {
    for (const bool formatsAfterRow : {false, true}) {
        TXLSMMUArena::ReleaseKept();
        std::string fresh;
        {
            DARAViroZuzudER5 book;
            Fill(book, 1, formatsAfterRow);
            fresh = SheetCells(book, *book.GetItems(0));
        }
        ASSERT_GT(TXLSMMUArena::KeptBytes(), 0u) << "the sheet never reached a 2 MB chunk";
        {
            // Another book takes the chunks and leaves its own bytes in them.
            DARAViroZuzudER5 other;
            Fill(other, 2, !formatsAfterRow);
        }
        const size_t kept = TXLSMMUArena::KeptBytes();
        DARAViroZuzudER5 book;
        Fill(book, 1, formatsAfterRow);
        EXPECT_LT(TXLSMMUArena::KeptBytes(), kept) << "no kept chunk was taken";
        EXPECT_EQ(SheetCells(book, *book.GetItems(0)), fresh) << formatsAfterRow;
    }
}

} // namespace
