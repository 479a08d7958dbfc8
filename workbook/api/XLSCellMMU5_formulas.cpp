// Formula cells of the cell store: the formula record written from and read
// into the store's formula helper, cached results, and the formulas of
// anchor cells for the formula codec.
#include <cstring>
#include <type_traits>
#include <vector>

#include "workbook/api/XLSCellMMU5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/XLSFormulaTypes5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"

namespace {

// Writes, reads and changes formula cells, each stored as one variable-length record of flags,
// optional style, cached result, formula body and optional parts at the end. StoreFormula turns
// the shared helper FFormulaHelper into a record and RetriveFormula fills the helper from one, so
// an edit reads the record, changes the helper and stores it again. The helper serves one formula
// at a time and its position must be set before storing. The getters skip the helper and read the
// record in place through Parse, so pointers they return are good until the store next changes.
constexpr uint8_t kKindMask = 0x0F;
// The flags byte holds the formula type in its low four bits and these four flags above them. Each
// flag except kFlagNoResult announces an optional part at the end of the record.
constexpr uint8_t kFlagFile = 0x10;
constexpr uint8_t kFlagNoResult = 0x20;
constexpr uint8_t kFlagApply = 0x40;
constexpr uint8_t kFlagTable = 0x80;
// The kind byte of a body tells how its length counts: in 16-bit units for kBodyUtf16, in bytes
// for the other two.
constexpr uint8_t kBodyUtf16 = 0;
constexpr uint8_t kBody8Bit = 1;
constexpr uint8_t kBodyCompiled = 0xFF;
// The size word of an extended item bounds its record.
constexpr int32_t kMaxRecord = 0xFFFF;

// Where the parts of a formula record are.
struct TRecord {
    // The pointers lead into the store's own memory and go stale when the record is moved or
    // replaced.
    uint8_t* Flags;
    uint8_t* Result;
    uint8_t* Body;  // the body's word n
    uint8_t* After; // target area and table part
    int32_t Code;
    uint16_t BodyN() const { return XLSReadU16(Body); }
    uint8_t Kind() const { return Body[2]; }
    uint8_t* BodyData() const { return Body + 3; }
};

bool IsFormulaCode(int32_t code) {
    // Relies on the four formula codes being consecutive, float first and error last.
    return code >= TXLSCellMMU::xcFloatFormula && code <= TXLSCellMMU::xcErrorFormula;
}

void CheckFormulaCode(const TXLSCellItem& cell) {
    if (!cell.Data || !(cell.XLate & TXLSCellMMU::xcExtendedFlag) ||
        !IsFormulaCode(cell.XLate & 0x1F))
        throw VURORException("Invalid XLate code");
}

// Finds the parts by walking over those before them, since their sizes vary. For a styled float
// formula the flags lie at offset 2, the result at 5, the body's length at 13, its kind at 15 and
// its data at 16; a compiled body of 10 bytes then ends at 26.
TRecord Parse(const TXLSCellItem& cell) {
    TRecord r;
    r.Code = cell.XLate & 0x1F;
    r.Flags = cell.Data + 2;
    // A style word follows the flags byte when the cell's code carries the style flag.
    r.Result = r.Flags + 1 + ((cell.XLate & TXLSCellMMU::xcStyleFlag) ? 2 : 0);
    switch (r.Code) {
    case TXLSCellMMU::xcFloatFormula:
        r.Body = r.Result + 8;
        break;
    case TXLSCellMMU::xcStringFormula:
        // A text result is a length word and its UTF-16 units, so three characters take 2 + 6
        // bytes.
        r.Body = r.Result + 2 + 2 * XLSReadU16(r.Result);
        break;
    default:
        r.Body = r.Result + 1;
        break;
    }
    r.After = r.BodyData() + (r.Kind() == kBodyUtf16 ? 2 * r.BodyN() : r.BodyN());
    return r;
}

TXLSFormulaRef ReadRef(const uint8_t* p) {
    // A reference takes six bytes, a 16-bit column and a 32-bit row. WriteRef moves its pointer on
    // by that much, while readers give the offsets themselves.
    return {XLSReadU16(p), XLSReadU32(p + 2)};
}
void WriteRef(uint8_t*& p, const TXLSFormulaRef& ref) {
    XLSWriteU16(p, ref.Col);
    XLSWriteI32(p + 2, int32_t(ref.Row));
    p += 6;
}

} // namespace

void TXLSCellMMU::StoreFormula() {
    // Everything that can be refused is checked before AllocFormula runs, so an invalid formula
    // leaves the old cell's record in place.
    TXLSFormulaHelper& h = *FFormulaHelper;
    if (h.FCellType < xctFloatFormula || h.FCellType > xctErrorFormula)
        throw VURORException("Invalid formula cell type");
    // Maps the cell type to the storage code by distance, so both lists must keep the same order.
    const int32_t code = xcFloatFormula + (h.FCellType - xctFloatFormula);
    CheckPos(h.FCol, h.FRow);
    TXc12XF* xf = CheckedStyle(h.FStyle);
    // AllocSize must count exactly the bytes written below; a part added here has to be added
    // there, in Parse's layout and in RetriveFormula.
    const int32_t size = h.AllocSize();
    if (size > kMaxRecord) throw VURORException("Formula is too long to store");
    // Tokens win over text when both are present. Child and data-table formulas are not counted
    // here, because their bodies are built from other fields.
    const bool compiled = h.FFormulaType <= xcftArray && h.FPtgsSize > 0;
    if (compiled && !h.Ptgs()) throw VURORException("Invalid formula");

    uint8_t* p = AllocFormula(h.FCol, h.FRow, h.FStyle, xf, code, size);
    // Options and metadata are left out of the record when both are zero, which saves five bytes.
    const bool fileFlags = h.FOptions != 0 || h.FCellMeta != 0;
    *p++ = uint8_t((h.FFormulaType & kKindMask) | (fileFlags ? kFlagFile : 0) |
                   (h.FNoResult ? kFlagNoResult : 0) | (h.FHasApply ? kFlagApply : 0) |
                   (h.FIsTABLE ? kFlagTable : 0));
    // Style 0 takes no space; AllocFormula leaves the style flag off in the same case, and Parse
    // depends on the two agreeing.
    if (h.FStyle != 0) {
        XLSWriteU16(p, uint16_t(h.FStyle));
        p += 2;
    }
    switch (code) {
    case xcFloatFormula:
        // FResult holds the number's bits, so the copy keeps the value exactly.
        std::memcpy(p, &h.FResult, 8);
        p += 8;
        break;
    case xcStringFormula:
        XLSWriteU16(p, uint16_t(h.FStrResult.size()));
        std::memcpy(p + 2, h.FStrResult.data(), h.FStrResult.size() * 2);
        p += 2 + h.FStrResult.size() * 2;
        break;
    default:
        *p++ = uint8_t(h.FResult & 0xFF);
        break;
    }
    switch (h.FFormulaType) {
    case xcftDataTable:
        // The 14 bytes are the token, the options byte and two references of six bytes.
        XLSWriteU16(p, 14);
        p[2] = kBodyCompiled;
        p[3] = xptgDataTable;
        p[4] = h.FTableOptions;
        p += 5;
        WriteRef(p, h.FR1);
        WriteRef(p, h.FR2);
        break;
    case xcftArrayChild:
    case xcftArrayChild97:
    case xcftDataTableChild:
        // The 7 bytes are the token, a 16-bit parent column and a 32-bit parent row; with the
        // three bytes of length and kind that makes the step of 10 below.
        XLSWriteU16(p, 7);
        p[2] = kBodyCompiled;
        p[3] = h.FFormulaType == xcftArrayChild     ? xptgArrayChild
               : h.FFormulaType == xcftArrayChild97 ? xptgArrayChild97
                                                    : xptgDataTableChild;
        XLSWriteU16(p + 4, uint16_t(h.FParentCol));
        XLSWriteI32(p + 6, h.FParentRow);
        p += 10;
        break;
    default:
        if (compiled) {
            XLSWriteU16(p, uint16_t(h.FPtgsSize));
            p[2] = kBodyCompiled;
            std::memcpy(p + 3, h.Ptgs(), size_t(h.FPtgsSize));
            p += 3 + h.FPtgsSize;
        } else {
            XLSWriteU16(p, uint16_t(h.FFormula.size()));
            p[2] = h.FFmlaIs8Bit ? kBody8Bit : kBodyUtf16;
            p += 3;
            // One byte is kept per character and the upper half is dropped, so FFmlaIs8Bit must be
            // set only for text whose characters fit in 8 bits.
            if (h.FFmlaIs8Bit) {
                for (char16_t c : h.FFormula)
                    *p++ = uint8_t(c);
            } else {
                for (char16_t c : h.FFormula) {
                    XLSWriteU16(p, c);
                    p += 2;
                }
            }
        }
        break;
    }
    if (h.FHasApply) {
        // The area is stored as it lies in memory and GetFormulaTargetArea points straight at
        // these bytes, so the type's layout is also the record's layout.
        std::memcpy(p, &h.FTargetRef, 12);
        p += 12;
    }
    // This part has a fixed 13 bytes, one for the options and twelve for the references;
    // RetriveFormula skips it by that number.
    if (h.FIsTABLE) {
        *p++ = h.FTableOptions;
        WriteRef(p, h.FR1);
        WriteRef(p, h.FR2);
    }
    // Comes last, in the place where RetriveFormula expects it after the two optional parts above.
    if (fileFlags) {
        *p = h.FOptions;
        XLSWriteI32(p + 1, int32_t(h.FCellMeta));
    }
}

// Makes room for a formula record at the position and returns where its flags byte goes. The size
// covers the record without the size word.
uint8_t* TXLSCellMMU::AllocFormula(int32_t col, int32_t row, int32_t style, TXc12XF* xf,
                                   int32_t code, int32_t size) {
    FEdited = true;
    FMayHoldFormulas = true;
    // The -1 stands for no shared string: a formula's text result is kept inside its own record.
    TakeUses(col, row, xf, -1);
    const int32_t xlate = code | (style != 0 ? xcStyleFlag : 0);
    // Behind the record's size word.
    return FBlockManager->AllocMemEx(row % XLS_MMU_BLOCKROWS, col, xlate, size) + 2;
}

// Writes the record directly from a formula just read, without filling the helper. Float, boolean
// and text results are taken, and an error result is refused like other types. The layout must
// stay in step with StoreFormula, since the same readers serve both.
void TXLSCellMMU::StoreReadFormula(int32_t row, const TReadFormula& f) {
    // The record StoreFormula writes for a helper holding the formula as
    // text of 8-bit characters, its result and its flags, with no target
    // area, data-table fields or cell metadata; checked in the same order.
    int32_t code = xcFloatFormula, resultSize = 8;
    if (f.Type == xctBooleanFormula) {
        code = xcBooleanFormula;
        resultSize = 1;
    } else if (f.Type == xctStringFormula) {
        // The length of the text is stored in 16 bits, so a longer one could not be read back.
        if (f.String.size() > 0xFFFF) throw VURORException("Formula result text is too long");
        code = xcStringFormula;
        resultSize = 2 + 2 * int32_t(f.String.size());
    } else if (f.Type != xctFloatFormula) {
        throw VURORException("Invalid formula cell type");
    }
    CheckPos(f.Col, row);
    TXc12XF* xf = CheckedStyle(f.Style);
    // Tested before the cast to 32 bits below, so the sum can not overflow.
    if (f.Text.size() > size_t(kMaxRecord)) throw VURORException("Formula is too long to store");
    // A styled float formula with the text A1+B1 and no options needs 1 + 2 + 8 + 3 + 5 = 19
    // bytes.
    const int32_t size = 1 + (f.Style != 0 ? 2 : 0) + resultSize + 3 + int32_t(f.Text.size()) +
                         (f.Options != 0 ? 5 : 0);
    if (size > kMaxRecord) throw VURORException("Formula is too long to store");
    // Cells are read in ascending columns: nearly every one goes behind its
    // row's last cell at once.
    const int32_t xlate = code | (f.Style != 0 ? xcStyleFlag : 0);
    FMayHoldFormulas = true;
    // AppendExtended gives null when the cell can not simply go at the end of its row, and then
    // the general allocation is used. Its pointer still includes the size word, which AllocFormula
    // has already passed.
    uint8_t* p = AppendExtended(f.Col, row, xf, xlate, size);
    p = p ? p + 2 : AllocFormula(f.Col, row, f.Style, xf, code, size);
    *p++ =
        uint8_t(xcftNormal | (f.Options != 0 ? kFlagFile : 0) | (f.NoResult ? kFlagNoResult : 0));
    if (f.Style != 0) {
        XLSWriteU16(p, uint16_t(f.Style));
        p += 2;
    }
    switch (code) {
    case xcFloatFormula: {
        // A missing result is stored as 0 together with kFlagNoResult, so the eight bytes have a
        // defined value.
        const double number = f.NoResult ? 0.0 : f.Number;
        std::memcpy(p, &number, 8);
        p += 8;
        break;
    }
    case xcStringFormula:
        XLSWriteU16(p, uint16_t(f.String.size()));
        p += 2;
        // Going through uint8_t keeps bytes above 0x7F positive: 0xE9 becomes the unit 0x00E9,
        // where a signed char would give 0xFFE9.
        for (char c : f.String) {
            // As the helper's text is copied: its UTF-16 units as they are.
            const char16_t unit = uint8_t(c);
            std::memcpy(p, &unit, 2);
            p += 2;
        }
        break;
    default:
        *p++ = f.Boolean ? 1 : 0;
        break;
    }
    XLSWriteU16(p, uint16_t(f.Text.size()));
    p[2] = kBody8Bit;
    p += 3;
    if (!f.Text.empty()) std::memcpy(p, f.Text.data(), f.Text.size());
    p += f.Text.size();
    if (f.Options != 0) {
        *p = f.Options;
        // The part has a fixed five bytes, so the metadata is written as zero even though only the
        // options are present.
        XLSWriteI32(p + 1, 0);
    }
}

// Fills the helper from a record so that it can be changed and stored again. The position is not
// part of the record: FCol and FRow must be set by the caller before StoreFormula.
void TXLSCellMMU::RetriveFormula(const TXLSCellItem& cell) {
    // Comes before Clear, so a cell that is no formula throws with the helper still unchanged.
    CheckFormulaCode(cell);
    TXLSFormulaHelper& h = *FFormulaHelper;
    h.Clear();
    const TRecord r = Parse(cell);
    h.FFormulaType = TXLSCellFormulaType(*r.Flags & kKindMask);
    h.FStyle = GetStyle(cell);
    // The setters also set the helper's cell type, from which StoreFormula derives the storage
    // code.
    switch (r.Code) {
    case xcFloatFormula: {
        double d;
        std::memcpy(&d, r.Result, 8);
        h.SetAsFloat(d);
        break;
    }
    case xcStringFormula: {
        UnicodeString text(XLSReadU16(r.Result), u'\0');
        std::memcpy(text.data(), r.Result + 2, text.size() * 2);
        h.SetAsString(text);
        break;
    }
    case xcBooleanFormula:
        h.SetAsBoolean(*r.Result != 0);
        break;
    default:
        // A stored error is taken as it is.
        h.FResult = *r.Result;
        h.FCellType = xctErrorFormula;
        break;
    }
    h.FNoResult = (*r.Flags & kFlagNoResult) != 0;
    const uint8_t* body = r.BodyData();
    const uint16_t n = r.BodyN();
    switch (h.FFormulaType) {
    case xcftDataTable:
        // body[0] is the token, so the options lie at 1 and the references at 2 and 8.
        h.FTableOptions = body[1];
        h.FR1 = ReadRef(body + 2);
        h.FR2 = ReadRef(body + 8);
        break;
    case xcftArrayChild:
    case xcftArrayChild97:
    case xcftDataTableChild:
        // Behind the token byte come the parent column at 1 and the parent row at 3.
        h.FParentCol = XLSReadU16(body + 1);
        h.FParentRow = XLSReadI32(body + 3);
        break;
    default:
        switch (r.Kind()) {
        case kBodyUtf16:
            h.FFormula.resize(n);
            std::memcpy(h.FFormula.data(), body, size_t(n) * 2);
            break;
        case kBody8Bit:
            // Each stored byte becomes one UTF-16 unit of the helper's text.
            h.FFormula.assign(body, body + n);
            break;
        case kBodyCompiled:
            h.AllocPtgs(body, n);
            break;
        default:
            throw VURORException("Invalid stored formula");
        }
        break;
    }
    // The optional parts carry no offsets of their own, so they must be read in the order they
    // were written, each moving p past itself.
    const uint8_t* p = r.After;
    h.FHasApply = (*r.Flags & kFlagApply) != 0;
    if (h.FHasApply) {
        std::memcpy(&h.FTargetRef, p, 12);
        p += 12;
    }
    h.FIsTABLE = (*r.Flags & kFlagTable) != 0;
    if (h.FIsTABLE) {
        h.FTableOptions = p[0];
        h.FR1 = ReadRef(p + 1);
        h.FR2 = ReadRef(p + 7);
        p += 13;
    }
    if (*r.Flags & kFlagFile) {
        h.FOptions = p[0];
        h.FCellMeta = uint32_t(XLSReadI32(p + 1));
    }
}

namespace {

// Picks the helper's setter by the exact type of the value at compile time, so a bool is not taken
// for a number. Types other than the three named go to the text setter.
template <class V> void SetResult(TXLSFormulaHelper& h, const V& value) {
    if constexpr (std::is_same_v<V, double>)
        h.SetAsFloat(value);
    else if constexpr (std::is_same_v<V, bool>)
        h.SetAsBoolean(value);
    else if constexpr (std::is_same_v<V, TXc12CellError>)
        h.SetAsError(value);
    else
        h.SetAsString(value);
}

} // namespace

// The helper filled for a new formula at the cell, keeping an existing cell's format.
#define XLS_ADD_FORMULA(fill)                                                                      \
    TXLSCellItem cell;                                                                             \
    if (FindCell(col, row, cell)) style = GetStyle(cell);                                          \
    TXLSFormulaHelper& h = *FFormulaHelper;                                                        \
    h.Clear();                                                                                     \
    h.FCol = col;                                                                                  \
    h.FRow = row;                                                                                  \
    h.FStyle = style;                                                                              \
    fill;                                                                                          \
    SetResult(h, value);                                                                           \
    StoreFormula();

// Gives style 0, which applies when the position is empty; an existing cell keeps its own.
void TXLSCellMMU::AddFormula(int32_t col, int32_t row, const UnicodeString& text, double value) {
    AddFormula(col, row, 0, text, value);
}
void TXLSCellMMU::AddFormula(int32_t col, int32_t row, int32_t style, const UnicodeString& text,
                             double value) {
    // The log receives the style as passed in. The macro then replaces it with that of an existing
    // cell, so a call with style 5 on a cell of style 12 stores 12.
    if (FDebugSave) FDebugData->AddFormula(col, row, style, text);
    XLS_ADD_FORMULA(h.FFormula = text)
}
void TXLSCellMMU::AddFormula(int32_t col, int32_t row, int32_t style, const UnicodeString& text,
                             bool value) {
    XLS_ADD_FORMULA(h.FFormula = text)
}
void TXLSCellMMU::AddFormula(int32_t col, int32_t row, int32_t style, const UnicodeString& text,
                             const UnicodeString& value) {
    XLS_ADD_FORMULA(h.FFormula = text)
}
void TXLSCellMMU::AddFormula(int32_t col, int32_t row, int32_t style, const UnicodeString& text,
                             TXc12CellError value) {
    XLS_ADD_FORMULA(h.FFormula = text)
}
void TXLSCellMMU::AddFormula(int32_t col, int32_t row, int32_t style, const uint8_t* ptgs,
                             int32_t size, double value) {
    // StoreFormula copies the tokens into the record during this call. A size of 0 goes through
    // its text branch instead, and a positive size without tokens throws.
    XLS_ADD_FORMULA(h.SetPtgs(ptgs); h.FPtgsSize = size)
}
void TXLSCellMMU::AddFormula(int32_t col, int32_t row, int32_t style, const uint8_t* ptgs,
                             int32_t size, bool value) {
    XLS_ADD_FORMULA(h.SetPtgs(ptgs); h.FPtgsSize = size)
}
void TXLSCellMMU::AddFormula(int32_t col, int32_t row, int32_t style, const uint8_t* ptgs,
                             int32_t size, const UnicodeString& value) {
    XLS_ADD_FORMULA(h.SetPtgs(ptgs); h.FPtgsSize = size)
}
void TXLSCellMMU::AddFormula(int32_t col, int32_t row, int32_t style, const uint8_t* ptgs,
                             int32_t size, TXc12CellError value) {
    XLS_ADD_FORMULA(h.SetPtgs(ptgs); h.FPtgsSize = size)
}
void TXLSCellMMU::AddFormula97(int32_t col, int32_t row, const uint8_t* ptgs, int32_t size,
                               int32_t style) {
    // The macro takes the result from a variable called value; a double of 0 makes this a float
    // formula.
    const double value = 0;
    XLS_ADD_FORMULA(h.AllocPtgs97(ptgs, size))
}
#undef XLS_ADD_FORMULA

namespace {

// Replaces the cached result of a formula and keeps its body, style and other parts. A number,
// boolean or error that meets a record of its own kind is written in place. Otherwise the record
// is read into the helper and stored again, after which the caller's cell item may point to old
// memory.
template <class V>
void ChangeResult(TXLSCellMMU& store, const TXLSCellItem& cell, int32_t col, int32_t row,
                  const V& value) {
    if (!cell.Data || !(cell.XLate & TXLSCellMMU::xcExtendedFlag))
        throw VURORException("Cell is not formula");
    const TRecord r = Parse(cell);
    // Cleared in the record itself, so RetriveFormula below reads the flag as already off.
    if (IsFormulaCode(r.Code)) *r.Flags &= uint8_t(~kFlagNoResult); // the result given
    if constexpr (std::is_same_v<V, double>) {
        if (r.Code == TXLSCellMMU::xcFloatFormula) {
            std::memcpy(r.Result, &value, 8);
            return;
        }
    } else if constexpr (std::is_same_v<V, bool>) {
        if (r.Code == TXLSCellMMU::xcBooleanFormula) {
            *r.Result = value ? 1 : 0;
            return;
        }
    } else if constexpr (std::is_same_v<V, TXc12CellError>) {
        if (r.Code == TXLSCellMMU::xcErrorFormula) {
            // One byte is reserved for the error, so a code above 0xFF can not be stored.
            if (value == errUnknown || int32_t(value) > 0xFF)
                throw VURORException("Invalid error value");
            *r.Result = uint8_t(value);
            return;
        }
    } else {
        // The cached text of a result that is no text is the empty text: an
        // empty text changes nothing there either.
        if (TXLSCellMMU::GetFormulaValString(cell) == value) return;
    }
    // Another kind of result, or a text of another length: the record anew
    // (a result is no edit of the cell).
    const bool edited = store.GetEdited();
    // Reads the whole formula out before StoreFormula replaces the record it came from.
    store.RetriveFormula(cell);
    TXLSFormulaHelper& h = store.FormulaHelper();
    h.FCol = col;
    h.FRow = row;
    SetResult(h, value);
    store.StoreFormula();
    // StoreFormula marks the store as edited; the earlier state is put back here, as a
    // recalculated result should not count as a change.
    store.SetEdited(edited);
}

} // namespace

void TXLSCellMMU::AddFormulaVal(const TXLSCellItem& cell, int32_t col, int32_t row, double value) {
    ChangeResult(*this, cell, col, row, value);
}
void TXLSCellMMU::AddFormulaVal(const TXLSCellItem& cell, int32_t col, int32_t row, bool value) {
    ChangeResult(*this, cell, col, row, value);
}
void TXLSCellMMU::AddFormulaVal(const TXLSCellItem& cell, int32_t col, int32_t row,
                                const UnicodeString& value) {
    ChangeResult(*this, cell, col, row, value);
}
void TXLSCellMMU::AddFormulaVal(const TXLSCellItem& cell, int32_t col, int32_t row,
                                TXc12CellError value) {
    ChangeResult(*this, cell, col, row, value);
}
// Does nothing when the position has no cell, but throws when the cell there is not stored as an
// extended item. The three overloads below behave the same.
void TXLSCellMMU::AddFormulaVal(int32_t col, int32_t row, double value) {
    TXLSCellItem cell;
    if (FindCell(col, row, cell)) AddFormulaVal(cell, col, row, value);
}
void TXLSCellMMU::AddFormulaVal(int32_t col, int32_t row, bool value) {
    TXLSCellItem cell;
    if (FindCell(col, row, cell)) AddFormulaVal(cell, col, row, value);
}
void TXLSCellMMU::AddFormulaVal(int32_t col, int32_t row, const UnicodeString& value) {
    TXLSCellItem cell;
    if (FindCell(col, row, cell)) AddFormulaVal(cell, col, row, value);
}
void TXLSCellMMU::AddFormulaVal(int32_t col, int32_t row, TXc12CellError value) {
    TXLSCellItem cell;
    if (FindCell(col, row, cell)) AddFormulaVal(cell, col, row, value);
}

// Replaces a formula's body with tokens and keeps its cached result, style and flags. Text left in
// the helper does no harm, because StoreFormula prefers tokens whenever their size is above zero.
void TXLSCellMMU::SetFormulaPtgs(int32_t col, int32_t row, const TXLSCellItem& cell,
                                 const uint8_t* ptgs, int32_t size) {
    if (!cell.Data || cell.XLate == 0) throw VURORException("Invalid formula");
    std::vector<uint8_t> copy(ptgs, ptgs + size); // the tokens may lie in the store
    RetriveFormula(cell);
    TXLSFormulaHelper& h = *FFormulaHelper;
    h.FCol = col;
    h.FRow = row;
    h.AllocPtgs(copy.data(), size);
    StoreFormula();
}

void TXLSCellMMU::ClearFormulaKeepValue(int32_t col, int32_t row) {
    TXLSCellItem cell;
    if (!FindCell(col, row, cell) || !IsFormula(cell)) return;
    // After this the value is taken from the helper, so storing the plain value may overwrite the
    // record. The style goes with it, and the cell looks the same without its formula.
    RetriveFormula(cell);
    const TXLSFormulaHelper& h = *FFormulaHelper;
    switch (h.FCellType) {
    case xctFloatFormula:
        StoreFloat(col, row, h.FStyle, h.GetAsFloat());
        break;
    case xctStringFormula:
        StoreString(col, row, h.FStyle, h.GetAsString());
        break;
    case xctBooleanFormula:
        StoreBoolean(col, row, h.FStyle, h.GetAsBoolean());
        break;
    default:
        StoreError(col, row, h.FStyle, h.GetAsError());
        break;
    }
}

// An empty position gives an empty text, but a cell that is no formula throws, as does a compiled
// formula.
UnicodeString TXLSCellMMU::GetFormula(int32_t col, int32_t row) {
    TXLSCellItem cell;
    return FindCell(col, row, cell) ? GetFormula(cell) : UnicodeString();
}

UnicodeString TXLSCellMMU::GetFormula(const TXLSCellItem& cell) {
    CheckFormulaCode(cell);
    const TRecord r = Parse(cell);
    const uint16_t n = r.BodyN();
    switch (r.Kind()) {
    case kBody8Bit:
        // Widens each byte to one UTF-16 unit.
        return UnicodeString(r.BodyData(), r.BodyData() + n);
    case kBodyUtf16: {
        UnicodeString text(n, u'\0');
        std::memcpy(text.data(), r.BodyData(), size_t(n) * 2);
        return text;
    }
    case kBodyCompiled:
        throw VURORException("Formula is compiled");
    default:
        throw VURORException("Invalid formula");
    }
}

// Gives the tokens in place, without a copy. Child and data-table formulas count as compiled too:
// for an array child the result is 7 bytes, the token and its parent's position.
int32_t TXLSCellMMU::GetFormulaPtgs(const TXLSCellItem& cell, const uint8_t*& ptgs) {
    CheckFormulaCode(cell);
    const TRecord r = Parse(cell);
    if (r.Kind() != kBodyCompiled) throw VURORException("Formula is not compiled");
    ptgs = r.BodyData();
    return r.BodyN();
}

// Answers false for other cells instead of throwing, so it is the test to make before the getters
// that insist on a formula.
bool TXLSCellMMU::IsFormula(const TXLSCellItem& cell) {
    const TXLSCellType t = CellType(cell);
    return t >= xctFloatFormula && t <= xctErrorFormula;
}

bool TXLSCellMMU::IsFormula(int32_t col, int32_t row) {
    TXLSCellItem cell;
    return FindCell(col, row, cell) && IsFormula(cell);
}

bool TXLSCellMMU::IsFormulaCompiled(const TXLSCellItem& cell) {
    CheckFormulaCode(cell);
    return Parse(cell).Kind() == kBodyCompiled;
}

// False for an empty position, yet a cell that is no formula throws.
bool TXLSCellMMU::IsFormulaCompiled(int32_t col, int32_t row) {
    TXLSCellItem cell;
    return FindCell(col, row, cell) && IsFormulaCompiled(cell);
}

TXLSCellFormulaType TXLSCellMMU::FormulaType(const TXLSCellItem& cell) {
    // Tests the extended flag alone and not the formula code, so the caller has to know that the
    // cell is a formula.
    if (!cell.Data || !(cell.XLate & xcExtendedFlag)) throw VURORException("Cell is not formula");
    return TXLSCellFormulaType(cell.Data[2] & kKindMask);
}

const TXLSFormulaArea* TXLSCellMMU::GetFormulaTargetArea(const TXLSCellItem& cell) {
    CheckFormulaCode(cell);
    const TRecord r = Parse(cell);
    // The area is the first optional part, so it starts right behind the body. The pointer leads
    // into the record and must not be kept across a change of the store.
    return (*r.Flags & kFlagApply) ? reinterpret_cast<const TXLSFormulaArea*>(r.After) : nullptr;
}

double TXLSCellMMU::GetFormulaValFloat(const TXLSCellItem& cell) {
    // The mask keeps the five code bits and the extended flag and ignores the style flag, so
    // styled and plain cells match alike. A formula with another kind of result gives 0; the three
    // getters below give false, errUnknown or an empty text in the same way.
    if (!cell.Data || (cell.XLate & 0x9F) != (xcExtendedFlag | xcFloatFormula)) return 0;
    double d;
    std::memcpy(&d, Parse(cell).Result, 8);
    return d;
}

bool TXLSCellMMU::GetFormulaValBoolean(const TXLSCellItem& cell) {
    if (!cell.Data || (cell.XLate & 0x9F) != (xcExtendedFlag | xcBooleanFormula)) return false;
    return *Parse(cell).Result != 0;
}

TXc12CellError TXLSCellMMU::GetFormulaValError(const TXLSCellItem& cell) {
    if (!cell.Data || (cell.XLate & 0x9F) != (xcExtendedFlag | xcErrorFormula)) return errUnknown;
    return TXc12CellError(*Parse(cell).Result);
}

UnicodeString TXLSCellMMU::GetFormulaValString(const TXLSCellItem& cell) {
    if (!cell.Data || (cell.XLate & 0x9F) != (xcExtendedFlag | xcStringFormula)) return {};
    const uint8_t* p = Parse(cell).Result;
    UnicodeString text(XLSReadU16(p), u'\0');
    std::memcpy(text.data(), p + 2, text.size() * 2);
    return text;
}

// True says that a cell was found, not that its result is a number: a text formula also returns
// true, with the value 0. Without a cell the value is left as it was.
bool TXLSCellMMU::GetFormulaValFloat(int32_t col, int32_t row, double& value) {
    TXLSCellItem cell;
    if (!FindCell(col, row, cell)) return false;
    value = GetFormulaValFloat(cell);
    return true;
}

bool TXLSCellMMU::GetFormulaValBoolean(int32_t col, int32_t row, bool& value) {
    TXLSCellItem cell;
    if (!FindCell(col, row, cell)) return false;
    value = GetFormulaValBoolean(cell);
    return true;
}

bool TXLSCellMMU::GetFormulaValError(int32_t col, int32_t row, TXc12CellError& value) {
    TXLSCellItem cell;
    if (!FindCell(col, row, cell)) return false;
    value = GetFormulaValError(cell);
    return true;
}

bool TXLSCellMMU::GetFormulaValString(int32_t col, int32_t row, UnicodeString& value) {
    // Cleared first, so a missing cell leaves an empty text, unlike the three overloads above,
    // which leave their value alone.
    value.clear();
    TXLSCellItem cell;
    if (!FindCell(col, row, cell)) return false;
    value = GetFormulaValString(cell);
    return true;
}

// Hands out a formula in the form it is stored in: tokens with an empty text, or text with null
// tokens and size 0. False means there is no formula at the position, and the outputs are then
// unchanged. The tokens lie in the store, so they must be used or copied before it changes.
bool TXLSCellMMU::GetAnchorFormula(int32_t col, int32_t row, const uint8_t*& ptgs, int32_t& size,
                                   UnicodeString& text) const {
    // Finding a cell selects its block but changes no cell.
    auto* self = const_cast<TXLSCellMMU*>(this);
    TXLSCellItem cell;
    if (col < 0 || row < 0 || !self->FindCell(col, row, cell) || !IsFormula(cell)) return false;
    // Tested first because GetFormula throws on a compiled body and GetFormulaPtgs on text.
    if (IsFormulaCompiled(cell)) {
        size = GetFormulaPtgs(cell, ptgs);
        text.clear();
    } else {
        ptgs = nullptr;
        size = 0;
        text = GetFormula(cell);
    }
    return true;
}
