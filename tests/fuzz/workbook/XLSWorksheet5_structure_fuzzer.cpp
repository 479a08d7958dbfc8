// Runs arbitrary sequences of structure edits (rows, columns, cells and
// sheets inserted, deleted, copied, moved and cleared, between sheets too)
// over a small workbook with values, formulas, names, merged cells,
// validations and hyperlinks. Refused edits are expected; crashes, a cell
// store that fails its integrity walk, overlapping merged areas or formulas
// that no longer decode are not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "base/exception.h"
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/Xc12Manager5.h"

namespace {

class Input {
public:
    Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool More() const { return p_ < end_; }
    uint8_t Byte() { return p_ < end_ ? *p_++ : 0; }
    // Mostly small positions, sometimes the last ones of the sheet.
    int32_t Pos(int32_t last) {
        uint8_t b = Byte();
        return b >= 250 ? last - (b - 250) : b % 24;
    }
    int32_t Col() { return Pos(XLS_MAXCOL); }
    int32_t Row() { return Pos(XLS_MAXROW); }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

const char16_t* const kFormulas[] = {
    u"A1+B2",
    u"SUM(A1:C3)",
    u"$A$1+A$2*$B3",
    u"Sheet2!B2*2",
    u"SUM(Sheet1:Sheet2!A1:B4)",
    u"Sheet1!C5&\"x\"",
    u"COUNT(B:B)+SUM(3:4)",
    u"Total*2",
};

void Edit(DARAViroZuzudER5& book, Input& in) {
    int32_t sheetIndex = in.Byte() % book.Count();
    TXLSWorksheet& s = *book.GetItems(sheetIndex);
    const uint8_t op = in.Byte() % 20;
    switch (op) {
    case 0:
        s.SetAsFloat(in.Col(), in.Row(), in.Byte());
        break;
    case 1:
        s.Cells()->AddFormula(in.Col(), in.Row(), kFormulas[in.Byte() % 8], 0.0);
        break;
    case 2:
        s.InsertRows(in.Row(), in.Byte() % 4);
        break;
    case 3:
        s.DeleteRows(in.Row(), in.Row());
        break;
    case 4:
        s.InsertColumns(in.Col(), in.Byte() % 4);
        break;
    case 5:
        s.DeleteColumns(in.Col(), in.Col());
        break;
    case 6:
    case 7: {
        int32_t c1 = in.Col(), r1 = in.Row(), c2 = in.Col(), r2 = in.Row();
        int32_t dc = in.Col(), dr = in.Row();
        TCopyCellsOptions options = TCopyCellsOptions(in.Byte() | (in.Byte() << 8)) & 0x3FF;
        if (op == 6)
            s.CopyCells(c1, r1, c2, r2, dc, dr, options);
        else
            s.MoveCells(c1, r1, c2, r2, dc, dr, options);
        break;
    }
    case 8: // merging fills every cell of the area: small areas only
        s.MergeCells(in.Byte() % 24, in.Byte() % 24, in.Byte() % 24, in.Byte() % 24);
        break;
    case 9: {
        TXc12DataValidation* dv = s.Xc12Sheet()->DataValidations->AddDV();
        dv->Sqref.Add(in.Col(), in.Row(), in.Col(), in.Row());
        dv->Sqref.NormalizeAll();
        dv->Formula1 = kFormulas[in.Byte() % 8];
        break;
    }
    case 10: {
        int32_t c = in.Col(), r = in.Row();
        s.Xc12Sheet()->Hyperlinks->Add()->SetSize(c, r, c, r);
        break;
    }
    case 11:
        if (in.Byte() & 1)
            s.CopyRows(in.Row(), in.Row(), in.Row());
        else
            s.MoveRows(in.Row(), in.Row(), in.Row());
        break;
    case 12:
        if (in.Byte() & 1)
            s.CopyColumns(in.Col(), in.Col(), in.Col());
        else
            s.MoveColumns(in.Col(), in.Col(), in.Col());
        break;
    case 13:
        s.ClearRows(in.Row(), in.Row());
        break;
    case 14:
        s.ClearColumns(in.Col(), in.Col());
        break;
    case 15:
        s.DeleteCells(in.Col(), in.Row(), in.Col(), in.Row(), TXLSDeleteOptions(in.Byte() & 127));
        break;
    case 16:
        if (book.Count() < 6) book.Insert(in.Byte() % (book.Count() + 1), 1 + in.Byte() % 2);
        break;
    case 17:
        if (book.Count() > 1) book.Delete(in.Byte() % book.Count(), 1);
        break;
    case 18: {
        int32_t dest = in.Byte() % book.Count();
        book.CopyCells(sheetIndex, in.Col(), in.Row(), in.Col(), in.Row(), dest, in.Col(), in.Row(),
                       TCopyCellsOptions(in.Byte() | (in.Byte() << 8)) & 0x3FF);
        break;
    }
    default: {
        int32_t dest = in.Byte() % book.Count();
        switch (in.Byte() % 4) {
        case 0:
            book.MoveRows(sheetIndex, in.Row(), in.Row(), dest, in.Row());
            break;
        case 1:
            book.MoveColumns(sheetIndex, in.Col(), in.Col(), dest, in.Col());
            break;
        case 2:
            book.CopySheet(sheetIndex, dest);
            break;
        default:
            book.MoveCells(sheetIndex, in.Col(), in.Row(), in.Col(), in.Row(), dest, in.Col(),
                           in.Row(), XLS_COPY_ALL);
            break;
        }
        break;
    }
    }
}

void Check(DARAViroZuzudER5& book) {
    for (int32_t i = 0; i < book.Count(); ++i) {
        TXLSWorksheet& s = *book.GetItems(i);
        TXLSCellMMU& cells = *s.Cells();
        if (!cells.CheckIntegrity(nullptr)) std::abort();
        const TXc12MergedCells& merged = *s.Xc12Sheet()->MergedCells;
        for (int32_t a = 0; a < merged.Count(); ++a) {
            const TCellArea& area = *merged.GetItems(a);
            if (area.GetCol1() < 0 || area.GetRow1() < 0 || area.GetCol2() > XLS_MAXCOL ||
                area.GetRow2() > XLS_MAXROW || area.GetCol2() < area.GetCol1() ||
                area.GetRow2() < area.GetRow1())
                std::abort();
            for (int32_t b = a + 1; b < merged.Count(); ++b) {
                TXLSCellArea overlap;
                if (IntersectCellArea(area.GetAsRecArea(), merged.GetItems(b)->GetAsRecArea(),
                                      overlap))
                    std::abort();
            }
        }
        // Every compiled formula still decodes.
        s.ForEachFormula([&](uint8_t* ptgs, int32_t size) {
            try {
                book.Formulas()->DecodeFormula(&cells, i, ptgs, size, true);
            } catch (const VURORException&) {
                std::abort();
            }
        });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One component for every input (making one is slow): cleared to two
    // empty sheets and one name each time.
    static DARAViroZuzudER5* shared = [] {
        auto* b = new DARAViroZuzudER5;
        b->Errors().SetSaveToList(true);
        return b;
    }();
    DARAViroZuzudER5& book = *shared;
    book.Errors().Clear();
    book.Clear(2);
    book.GetNames()->Add(u"Total", u"Sheet1!$A$1:$B$3", -1);
    Input in(data, size);
    for (int32_t step = 0; step < 40 && in.More(); ++step) {
        try {
            Edit(book, in);
        } catch (const Exception&) {
            // a refused edit: the sheet must still be sound
        }
        Check(book);
    }
    return 0;
}
