#pragma once
// A workbook component for the API tests, text in UTF-8 for comparisons, and
// a scope that registers a package reader and writer and restores the
// previous ones.
#include <string>

#include "platform/win/code_page.h"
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

} // namespace api_test
