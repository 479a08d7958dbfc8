#pragma once
// A workbook component for the API tests, text in UTF-8 for comparisons, and
// a scope that registers a package reader and writer and restores the
// previous ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/code_page.h"
#include "workbook/api/XLSCellMMU5.h"
#include "workbook/api/XLSStructure5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/Xc12Manager5.h"

namespace api_test {

inline std::string U8(const UnicodeString& text) {
    return win::wide_to_utf8(text);
}
inline UnicodeString W(const std::string& text) {
    return win::utf8_to_wide(text);
}

class ScopedPackageIO {
public:
    explicit ScopedPackageIO(const TXLSPackageIO& io) : saved_(XLSGetPackageIO()) {
        XLSSetPackageIO(io);
    }
    ~ScopedPackageIO() { XLSSetPackageIO(saved_); }
    ScopedPackageIO(const ScopedPackageIO&) = delete;
    ScopedPackageIO& operator=(const ScopedPackageIO&) = delete;

private:
    TXLSPackageIO saved_;
};

// The positions of the formula cells of a cell store, row by row.
inline std::vector<TXLSCellPos> FormulaCells(TXLSCellMMU& cells) {
    std::vector<TXLSCellPos> found;
    cells.BeginIterate(0);
    while (cells.IterateNext())
        if (TXLSCellMMU::IsFormula(*cells.IterCell()))
            found.push_back({cells.IterCellCol(), cells.IterCellRow()});
    return found;
}

// The format index of a stored cell.
inline int32_t CellXF(TXLSWorksheet& sheet, int32_t col, int32_t row) {
    return sheet.Cells()->GetStyle(col, row);
}

// A PNG header of that size (enough for the image store's size reader).
inline std::string PngHeader(uint32_t width, uint32_t height) {
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {width, height})
        for (int shift : {24, 16, 8, 0})
            s += char((v >> shift) & 255);
    return s + std::string("\x08\x02\0\0\0\0\0\0\0", 9);
}

inline TXc12XF* XF(DARAViroZuzudER5& book, int32_t index) {
    return book.GetManager()->FStyleSheet->FXFs->GetItems(index);
}

// Every stored cell of the sheet with its type, value and format, and the
// use counts of the formats.
inline std::string SheetCells(DARAViroZuzudER5& book, TXLSWorksheet& ws) {
    TXLSCellMMU& cells = *ws.Cells();
    EXPECT_TRUE(cells.CheckIntegrity(nullptr));
    std::string out;
    cells.BeginIterate(-1);
    while (cells.IterateNext())
        out += U8(cells.IterRefStr()) + ":" + std::to_string(cells.IterCellType()) + ":" +
               U8(ws.GetAsString(cells.IterCellCol(), cells.IterCellRow())) + ":" +
               std::to_string(cells.IterGetStyleIndex()) + " ";
    for (int32_t i = 0; i < book.GetManager()->FStyleSheet->FXFs->Count(); ++i)
        out += "#" + std::to_string(XF(book, i) ? XF(book, i)->FRefCount : -1);
    return out;
}

} // namespace api_test
