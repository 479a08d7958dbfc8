// The worksheet's cell copied into a rich edit control: the pieces of its
// text and their fonts, handed to the control by XLSFillRichEdit.
#include <algorithm>
#include <vector>

#include "workbook/api/XLSCellMMU5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/vcl/XLSRichEdit5.h"

void TXLSWorksheet::CopyToRichEdit(int32_t col, int32_t row, TRichEdit& richEdit) {
    std::vector<TXLSRichEditPiece> pieces;
    TXLSCellItem cell;
    if (Cells()->FindCell(col, row, cell)) {
        TXc12DataStyleSheet& styles = *FManager->FStyleSheet;
        const TXc12XF* xf = styles.FXFs->GetItems(TXLSCellMMU::GetStyle(cell));
        const TXc12Font* font =
            xf && xf->GetFont() ? xf->GetFont() : styles.FFonts->GetDefaultFont();
        const TXc12FontRun* runs = nullptr;
        int32_t count = 0;
        UnicodeString text;
        if (TXLSCellMMU::CellType(cell) == xctString) text = Cells()->GetString(cell, runs, count);
        if (count > 0) {
            const int32_t length = int32_t(text.size());
            int32_t pos = 0;
            for (int32_t i = 0; i < count; ++i) {
                // A run past the text's end or before the current position
                // adds no text; its font still applies to what follows.
                const int32_t first = std::clamp(runs[i].Index, pos, length);
                pieces.push_back({pos, text.substr(size_t(pos), size_t(first - pos)), font});
                pos = first;
                if (runs[i].Font) font = runs[i].Font;
            }
            pieces.push_back({pos, text.substr(size_t(pos)), font});
        } else {
            pieces.push_back({0, GetAsFmtString(col, row), font});
        }
    }
    XLSFillRichEdit(richEdit, pieces);
}
