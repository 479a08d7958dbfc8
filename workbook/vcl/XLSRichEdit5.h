#pragma once
// A rich edit control filled with pieces of text, each in a style-sheet font.
// The worksheet says what goes where (TXLSWorksheet::CopyToRichEdit); this
// unit alone includes the platform's controls, whose names (TNotifyEvent,
// clNone) the model's headers use otherwise.
#include <cstdint>
#include <vector>

#include "base/wide_string.h"

class TRichEdit; // platform/vcl/controls/rich_edit.h
class TXc12Font; // workbook/model/Xc12StyleItems5.h

// A piece of text, the character position where it begins and its font.
struct TXLSRichEditPiece {
    int32_t Position = 0;
    UnicodeString Text;
    const TXc12Font* Font = nullptr;
};

// Clears the control, then inserts each piece at its position with its font
// (TXc12Font::CopyToTFont) and the font's colour as the selection's
// attributes. Empty pieces insert nothing.
void XLSFillRichEdit(TRichEdit& richEdit, const std::vector<TXLSRichEditPiece>& pieces);
