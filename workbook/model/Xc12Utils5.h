#pragma once
// Cell positions and areas, A1 and R1C1 reference texts, cell errors, file
// versions and small enumerations shared across the workbook model. Columns
// and rows are 0-based: columns 0..16383 (A..XFD), rows 0..1048575; A1 texts
// are 1-based. The "97" forms use the older format's extent (256 x 65536).
#include <cstdint>

#include "base/wide_string.h"

constexpr int32_t XLS_MAXCOL = 16383;
constexpr int32_t XLS_MAXROW = 1048575;
constexpr int32_t XLS_MAXCOL97 = 255;
constexpr int32_t XLS_MAXROW97 = 65535;

// A rectangle of cells; "assigned" when Col1 >= 0 and Row1 >= 0, cleared = all -1.
struct TXLSCellArea {
    int32_t Row1 = -1;
    int32_t Row2 = -1;
    int32_t Col1 = -1;
    int32_t Col2 = -1;
};

enum TXLSCellType : int32_t {
    xctNone = 0,
    xctBlank = 1,
    xctBoolean = 2,
    xctError = 3,
    xctString = 4,
    xctFloat = 5,
    xctFloatFormula = 6,
    xctStringFormula = 7,
    xctBooleanFormula = 8,
    xctErrorFormula = 9,
};

enum TXc12CellError : int32_t {
    errUnknown = 0,
    errNull = 1,
    errDiv0 = 2,
    errValue = 3,
    errRef = 4,
    errName = 5,
    errNum = 6,
    errNA = 7,
    errGettingData = 8,
    // Results of newer programs' formulas (dynamic arrays, records): kept
    // as read and written back, never made by a formula of the engine.
    errSpill = 9,
    errCalc = 10,
    errField = 11,
    // Results of data types, linked data, outside connections and Python
    // in newer programs: kept as read and written back the same way.
    errConnect = 12,
    errBlocked = 13,
    errUnknownValue = 14, // "#UNKNOWN!"
    errBusy = 15,
    errPython = 16,
    errExternal = 17,
    // Other error texts of that shape ("#" + capitals + "!" or "?") read from
    // files take the next free codes, up to errLastCode, as they are met.
    errFirstOther = 18,
    errLastCode = 255,
};

enum TExcelVersion : int32_t {
    xvNone = 0,
    xvExcelUnknown = 1,
    xvExcel21 = 2,
    xvExcel30 = 3,
    xvExcel40 = 4,
    xvExcel50 = 5,
    xvExcel97 = 6,
    xvExcel2007 = 7,
    xvOffice2007Encrypted = 8,
};

enum TXLSHyperlinkType : int32_t { xhltUnknown, xhltURL, xhltFile, xhltUNC, xhltWorkbook };
enum TXc12Visibility : int32_t { x12vVisible, x12vHidden, x12vVeryHidden };
enum TXc12BuiltInName : int32_t {
    bnConsolidateArea,
    bnExtract,
    bnDatabase,
    bnCriteria,
    bnPrintArea,
    bnPrintTitles,
    bnSheetTitle,
    bnFilterDatabase,
    bnNone
};
enum TXc12SimpleNameType : int32_t { xsntNone, xsntRef, xsntArea, xsntError };
// A cell or area of one sheet with the raw column and row values of formula
// tokens: rows carry the absolute flag in bit 31, columns in bit 15.
struct TXLS3dCellArea {
    int32_t SheetIndex = -1;
    uint32_t Row1 = 0;
    uint32_t Row2 = 0;
    uint32_t Col1 = 0;
    uint32_t Col2 = 0;
};
// The spreadsheet format's paper-size numbers 0..68.
enum TXc12PaperSize : int32_t {
    psNone,
    psLetter,
    psLetterSmall,
    psTabloid,
    psLedger,
    psLegal,
    psStatement,
    psExecutive,
    psA3,
    psA4,
    psA4Small,
    psA5,
    psB4,
    psB5,
    psFolio,
    psQuarto,
    ps10X14,
    ps11X17,
    psNote,
    psEnv9,
    psEnv10,
    psEnv11,
    psEnv12,
    psEnv14,
    psCSheet,
    psDSheet,
    psESheet,
    psEnvDL,
    psEnvC5,
    psEnvC3,
    psEnvC4,
    psEnvC6,
    psEnvC65,
    psEnvB4,
    psEnvB5,
    psEnvB6,
    psEnvItaly,
    psEnvMonarch,
    psEnvPersonal,
    psFanfoldUS,
    psFanfoldStdGerman,
    psFanfoldLglGerman,
    psISO_B4,
    psJapanesePostcard,
    ps9X11,
    ps10X11,
    ps15X11,
    psEnvInvite,
    psReserved48,
    psReserved49,
    psLetterExtra,
    psLegalExtra,
    psTabloidExtra,
    psA4Extra,
    psLetterTransverse,
    psA4Transverse,
    psLetterExtraTransverse,
    psAPlus,
    psBPlus,
    psLetterPlus,
    psA4Plus,
    psA5Transverse,
    psB5transverse,
    psA3Extra,
    psA5Extra,
    psB5Extra,
    psA2,
    psA3Transverse,
    psA3ExtraTransverse
};

// The texts of the boolean values as cells show them: "TRUE" and "FALSE"
// until the workbook component's StrTRUE and StrFALSE change them, for every
// workbook of the process (set them before workbooks are used from other
// threads).
extern UnicodeString G_StrTRUE;
extern UnicodeString G_StrFALSE;
// The texts of the boolean values in formulas and files, which never change.
inline constexpr const char16_t* XLS_STR_TRUE = u"TRUE";
inline constexpr const char16_t* XLS_STR_FALSE = u"FALSE";

// Areas.
void ClearCellArea(TXLSCellArea& area);
void SetCellArea(TXLSCellArea& area, int32_t col, int32_t row);
TXLSCellArea SetCellArea(int32_t col, int32_t row);
void SetCellArea(TXLSCellArea& area, int32_t col1, int32_t row1, int32_t col2, int32_t row2);
TXLSCellArea SetCellArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
bool AreaIsAssigned(const TXLSCellArea& area);
bool CellAreaAssigned(const TXLSCellArea& area);
bool AreaIsRef(const TXLSCellArea& area);
// out = the overlap; true when it is not empty (out is written either way).
bool IntersectCellArea(const TXLSCellArea& a, const TXLSCellArea& b, TXLSCellArea& out);
void ExtendCellArea(const TXLSCellArea& a, const TXLSCellArea& b, TXLSCellArea& out);
void ExtendCellArea(TXLSCellArea& area, int32_t col1, int32_t row1, int32_t col2, int32_t row2);
void NormalizeArea(int32_t& col1, int32_t& row1, int32_t& col2, int32_t& row2);
bool InsideExtent(int32_t col, int32_t row);
bool InsideExtent(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
bool AreaInsideSheet(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
void ClipAreaToExtent(int32_t& col1, int32_t& row1, int32_t& col2, int32_t& row2);
// False (nothing changed) when the area lies wholly outside the sheet.
bool ClipAreaToSheet(int32_t& col1, int32_t& row1, int32_t& col2, int32_t& row2);

// A1 texts from numbers (callers pass valid numbers).
UnicodeString ColRowToRefStr(int32_t col, int32_t row);
UnicodeString ColRowToRefStr(int32_t col, int32_t row, bool absCol, bool absRow);
UnicodeString ColToRefStr(int32_t col, bool abs);
UnicodeString RowToRefStr(int32_t row, bool abs);
UnicodeString ColsToRefStr(int32_t col1, int32_t col2, bool abs);
UnicodeString RowsToRefStr(int32_t row1, int32_t row2, bool abs);
UnicodeString AreaToRefStr(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
UnicodeString AreaToRefStr(int32_t col1, int32_t row1, int32_t col2, int32_t row2, bool absCol1,
                           bool absRow1, bool absCol2, bool absRow2);
// Columns with bit 15 and rows with bit 31 set are absolute.
UnicodeString AreaToRefStrEnc(uint32_t col1, uint32_t row1, uint32_t col2, uint32_t row2);
UnicodeString CellAreaToAreaStr(const TXLSCellArea& area);

// Numbers from A1 texts; true on success (outputs are undefined otherwise).
bool RefStrToColRow(UnicodeStringView text, int32_t& col, int32_t& row);
bool RefStrToColRow(UnicodeStringView text, int32_t& col, int32_t& row, bool& absCol, bool& absRow);
bool ColStrToCol(UnicodeStringView text, int32_t& col);
bool RowStrToRow(UnicodeStringView text, int32_t& row);
// An optional sheet prefix ("Sheet1!"), then a cell, a cell area, a whole
// column area ("A:C") or a whole row area ("2:3").
bool AreaStrToColRow(UnicodeStringView text, int32_t& col1, int32_t& row1, int32_t& col2,
                     int32_t& row2);
// Exactly "cell:cell", reporting the four absolute markers.
bool AreaStrToColRow(UnicodeStringView text, int32_t& col1, int32_t& row1, int32_t& col2,
                     int32_t& row2, bool& absCol1, bool& absRow1, bool& absCol2, bool& absRow2);
TXLSCellArea AreaStrToCellArea(UnicodeStringView text);
bool RefStrToColRow97(UnicodeStringView text, int32_t& col, int32_t& row);
bool ColStrToCol97(UnicodeStringView text, int32_t& col);
bool RowStrToRow97(UnicodeStringView text, int32_t& row);
bool AreaStrToColRow97(UnicodeStringView text, int32_t& col1, int32_t& row1, int32_t& col2,
                       int32_t& row2);
// R1C1 texts: "R2C3", "R[1]C[-1]", "R" (this row), "C5" (a column).
// An absolute index is returned 0-based, a relative one as written; a part
// that is not given stays -1.
bool R1C1ToColRow(UnicodeStringView text, int32_t& col, int32_t& row, bool& colRel, bool& rowRel);
bool R1C1ToArea(UnicodeStringView text, int32_t& col1, int32_t& row1, int32_t& col2, int32_t& row2,
                bool& col1Rel, bool& row1Rel, bool& col2Rel, bool& row2Rel);

// Cell errors and their texts ("#N/A"); the comparison is exact.
// The texts of the cell errors the engine knows, by their code.
extern const char16_t* const Xc12CellErrorNames[errFirstOther];
// The code of an error text: one of the table, or one an earlier call of
// Xc12ErrorTextCode gave it; errUnknown for any other text.
TXc12CellError ErrorTextToCellError(UnicodeStringView text);
// The text of a code; "_ERROR_ERROR_" for a code no text has.
UnicodeString CellErrorToErrorText(TXc12CellError code);
// Whether the code has a text (one of the table or one given out).
bool Xc12IsKnownCellError(int32_t code);
// The code of an error text read from a file: as ErrorTextToCellError, and
// a text of the shape of an error ("#", capitals, digits, "_", "/" or ".",
// then "!" or "?"; at most 32 characters) that has none gets the next free
// code of the process, while there is one. errUnknown for other texts and
// once every code is taken.
TXc12CellError Xc12ErrorTextCode(UnicodeStringView text);

// The token code with its operand class folded to the reference class.
uint8_t GetBasePtgs(uint8_t code);
