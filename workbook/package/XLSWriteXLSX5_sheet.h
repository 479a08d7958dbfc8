#pragma once
// The row, cell, column and comment source of one worksheet of the xlsx
// writer (TXLSWriteXLSX): it feeds the pull events of the worksheet and
// comments elements of the writer's document from the sheet model, one
// reusable element at a time. The worksheet part is written in
// XLSWriteXLSX5_sheet.cpp, the comments part in XLSWriteXLSX5_comments.cpp.
#include <cstdint>
#include <string>
#include <vector>

#include "workbook/package/XLSWriteXLSX5.h"

class TXLSWriteSheetData {
public:
    // data: the worksheet's sheetData element; none when only the comments
    // part is written.
    // The comments element is the one the comments part is written through
    // (the owner document's).
    TXLSWriteSheetData(TXLSWriteXLSX* owner, TXc12DataWorksheet* sheet,
                       xpgParserXLSX::TCT_SheetData* data, xpgParserXLSX::TCT_Comments* comments)
        : FOwner(owner),
          FManager(owner->FManager),
          FCurrSheet(sheet),
          FSheetData(data),
          FComments(comments) {}

    // Binds the rows' writer (or, when the owner writes the grid through
    // its elements, the row and cell events) and starts the cell store's
    // iteration.
    void Initiate();
    // The rows and their cells as bytes straight from the cell store: the
    // markup the row and cell elements give, without filling them (formula
    // cells still go through the reusable cell element).
    void WriteRows(TXpgWriteXML& writer);
    void OnWriteRow(xpgPElement::TXpgElement* item, bool& more);
    void OnWriteCell(xpgPElement::TXpgElement* item, bool& more);
    void OnWriteCol(xpgPElement::TXpgElement* item, bool& more);
    // The rows and cells of the model's cell-write event (direct writing):
    // the event cell walks its target area, the application's handler fills
    // it. A position that does not move forward is error 1005; when the
    // error manager does not raise it, direct writing of the sheet ends
    // there (no row or cell is written twice or out of its row).
    void OnWriteRowDirect(xpgPElement::TXpgElement* item, bool& more);
    void OnWriteCellDirect(xpgPElement::TXpgElement* item, bool& more);

    // Writes the sheet's comments part under the sheet item; the comments
    // get their author ids.
    void WriteComments(TOPCItem* sheetItem);
    void OnWriteComment(xpgPElement::TXpgElement* item, bool& more);

    static bool Bit(uint32_t set, int bit) { return (set >> bit) & 1u; }
    // The text an error cell is written with: an error of no known kind
    // as #N/A.
    static UnicodeString WrittenErrorText(TXc12CellError error);

private:
    // The cell at the iteration position is a formula cell: its f element
    // and cached value.
    void WriteFormulaCell(xpgParserXLSX::TCT_Cell& c);
    // The cell at the iteration position into the cell element.
    void OnWriteCellAt(xpgParserXLSX::TCT_Cell& c);
    void WriteFormula(const TXLSFormulaHelper& h, xpgParserXLSX::TCT_CellFormula& f);
    // A number as the cell's value; one that is not finite (no reader takes
    // NaN or infinity) as the error #NUM!.
    static void SetNumber(xpgParserXLSX::TCT_Cell& c, double value);
    // The start tag of the row at the iteration position, and its cells.
    void AppendRowStart(const TXLSMMURowHeader& header, int32_t row);
    void AppendCells(TXpgWriteXML& writer);
    void Flush(TXpgWriteXML& writer);
    // The marks kept from a file for the row at the iteration position:
    // moves the cursors to it and tells whether any of its cells has one.
    bool BeginRowMarks(int32_t row);
    // The row's kept spans as written ("1:5"), when they cover its cells
    // (a row changed since it was read may have cells beyond them: none
    // then). Walks the row's cells; the caller begins their walk after.
    UnicodeString RowSpans(int32_t row);
    // The kept marks of the cell in the row BeginRowMarks moved to, or
    // nullptr; cells are asked in ascending columns.
    const TXc12CellMark* CellMark(int32_t col);

    TXLSWriteXLSX* FOwner;
    TXc12Manager* FManager;
    TXc12DataWorksheet* FCurrSheet;
    xpgParserXLSX::TCT_SheetData* FSheetData;
    xpgParserXLSX::TCT_Comments* FComments;
    int32_t FCurrCol = 0;
    int32_t FCurrIndex = 0;
    std::string FBytes; // rows and cells not yet handed to the XML writer
    char FRowText[12];  // the row number of the row being written
    size_t FRowTextSize = 0;
    int32_t FDirectRow = -1; // the row being written directly
    // The cursors into the sheet's kept marks (ascending like the rows).
    size_t FNextMark = 0;
    size_t FNextSpan = 0;
    int32_t FMarkRow = -1;  // the row BeginRowMarks moved to
    bool FRowMarks = false; // a cell of that row has marks
};
