/*
 * Fills a rich edit control piece by piece: caret, attributes, then text.
 */
#include "workbook/vcl/XLSRichEdit5.h"

#include "platform/vcl/controls/rich_edit.h"
#include "platform/vcl/core/graphics.h"
#include "workbook/model/Xc12StyleItems5.h"

void XLSFillRichEdit(TRichEdit& richEdit, const std::vector<TXLSRichEditPiece>& pieces) {
    richEdit.Clear();
    for (const TXLSRichEditPiece& piece : pieces) {
        if (piece.Text.empty() || !piece.Font) continue;
        TFont font;
        piece.Font->CopyToTFont(font);
        // Positions count text already inserted, so pieces must come in ascending order.
        richEdit.SetSelStart(piece.Position);
        richEdit.SetSelLength(0);
        // With an empty selection, attributes affect only text inserted afterwards.
        richEdit.SetSelAttributes(font); // the font's colour with it
        richEdit.SetSelText(piece.Text);
    }
}
