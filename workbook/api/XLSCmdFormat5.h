#pragma once
// The format command: changes the format of many cells, whole rows or whole
// columns in one operation. The caller opens it on a sheet (BeginEdit),
// states only the attributes it wants to change through the settings, and
// applies it to a cell, an area, rows, columns, the selected areas or the
// whole sheet. For every cell, row or column range touched, the command
// combines the thing's format with the stated attributes (merge mode) or
// with format 0 (replace mode), finds an equal shared format or makes one,
// and gives it to the thing. Borders go by position: an outline stated on an
// area draws only the outer edges, inside lines only between cells.
//
// The command also keeps named default formats and a queue of simple
// commands given as values, run at the start of every apply.
#include <cstdint>
#include <memory>
#include <vector>

#include "workbook/api/XLSCmdFormatValues5.h"

class TXc12Manager;
class TXc12DataWorksheet;
class TXLSCellMMU;
class TXLSColumns;
class TXLSRows;
class TIndexObject;
struct TXLSCellItem;
class TCellAreas;
class TXLSEventCell;

enum TXLSCmdFormatMode : int32_t { xcfmMerge, xcfmReplace };

// A named format kept locked in the style sheet.
class TXLSDefaultFormat {
public:
    TXLSDefaultFormat(TXc12XF* xf, const UnicodeString& name) : FXF(xf), FName(name) {}
    TXc12XF* XF() const { return FXF; }
    const UnicodeString& Name() const { return FName; }
    // The event cell of direct writing writes its cells with this format.
    void UseByDirectWrite(TXLSEventCell& cell) const;

private:
    TXc12XF* FXF; // borrowed
    UnicodeString FName;
};

class TXLSDefaultFormats {
public:
    TXLSDefaultFormat* Add(TXc12XF* xf, const UnicodeString& name);
    // The entry of that name (ignoring case), or nullptr.
    TXLSDefaultFormat* Find(const UnicodeString& name) const;
    TXLSDefaultFormat* GetItems(int32_t index) const { return FItems[size_t(index)].get(); }
    int32_t Count() const { return int32_t(FItems.size()); }
    // Unlocks every entry's format and empties the list.
    void Clear();

private:
    std::vector<std::unique_ptr<TXLSDefaultFormat>> FItems;
};

enum TXLSCmdFormatCommand : int32_t {
    xcfcCellColor,
    xcfcBorderBottomColor,
    xcfcFontSize,
    xcfcFontBold,
    xcfcFontItalic,
    xcfcIndent
};
enum TXLSCmdFormatValueType : int32_t {
    xcfvtNone,
    xcfvtBoolean,
    xcfvtInteger,
    xcfvtFloat,
    xcfvtString
};

// One queued simple command with its value, of a subclass per value type.
// Reading or writing the value as another type raises "Wrong value type".
class TXLSCmdFormatValue {
public:
    explicit TXLSCmdFormatValue(TXLSCmdFormatCommand command) : FCommand(command) {}
    virtual ~TXLSCmdFormatValue() = default;
    TXLSCmdFormatCommand Command() const { return FCommand; }
    virtual TXLSCmdFormatValueType Type_() const = 0;
    bool GetAsBoolean() const;
    int32_t GetAsInteger() const;
    double GetAsFloat() const;
    const UnicodeString& GetAsString() const;
    void SetAsBoolean(bool value);
    void SetAsInteger(int32_t value);
    void SetAsFloat(double value);
    void SetAsString(const UnicodeString& value);

    TXLSCmdFormatCommand FCommand;

private:
    void Check(TXLSCmdFormatValueType type) const;
};

class TXLSCmdFormatValueNone : public TXLSCmdFormatValue {
public:
    using TXLSCmdFormatValue::TXLSCmdFormatValue;
    TXLSCmdFormatValueType Type_() const override { return xcfvtNone; }
};

template <class T, TXLSCmdFormatValueType K>
class TXLSCmdFormatValueOf : public TXLSCmdFormatValue {
public:
    TXLSCmdFormatValueOf(TXLSCmdFormatCommand command, T value)
        : TXLSCmdFormatValue(command), FValue(std::move(value)) {}
    TXLSCmdFormatValueType Type_() const override { return K; }
    T FValue;
};

class TXLSCmdFormatValueBoolean : public TXLSCmdFormatValueOf<bool, xcfvtBoolean> {
public:
    using TXLSCmdFormatValueOf::TXLSCmdFormatValueOf;
};
class TXLSCmdFormatValueInteger : public TXLSCmdFormatValueOf<int32_t, xcfvtInteger> {
public:
    using TXLSCmdFormatValueOf::TXLSCmdFormatValueOf;
};
class TXLSCmdFormatValueFloat : public TXLSCmdFormatValueOf<double, xcfvtFloat> {
public:
    using TXLSCmdFormatValueOf::TXLSCmdFormatValueOf;
};
class TXLSCmdFormatValueString : public TXLSCmdFormatValueOf<UnicodeString, xcfvtString> {
public:
    using TXLSCmdFormatValueOf::TXLSCmdFormatValueOf;
};

class TXLSCmdFormatValues {
public:
    TXLSCmdFormatValue* Add(TXLSCmdFormatCommand command);
    TXLSCmdFormatValue* Add(TXLSCmdFormatCommand command, int32_t value);
    TXLSCmdFormatValue* Add(TXLSCmdFormatCommand command, bool value);
    TXLSCmdFormatValue* Add(TXLSCmdFormatCommand command, double value);
    TXLSCmdFormatValue* Add(TXLSCmdFormatCommand command, const UnicodeString& value);
    TXLSCmdFormatValue* GetItems(int32_t index) const { return FItems[size_t(index)].get(); }
    int32_t Count() const { return int32_t(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    TXLSCmdFormatValue* Append(std::unique_ptr<TXLSCmdFormatValue> item);
    std::vector<std::unique_ptr<TXLSCmdFormatValue>> FItems;
};

class TXLSCmdFormat {
public:
    explicit TXLSCmdFormat(TXc12Manager* manager);
    ~TXLSCmdFormat();
    TXLSCmdFormat(const TXLSCmdFormat&) = delete;
    TXLSCmdFormat& operator=(const TXLSCmdFormat&) = delete;

    // Starts an edit on the sheet (nullptr keeps the previous sheet): blank
    // cells are added again and every setting is cleared. The sheet hands
    // its sheet model, columns, rows and selected areas (RequestObject).
    void BeginEdit(TIndexObject* sheet);
    void BeginEdit(TXc12DataWorksheet* sheet, TXLSColumns* columns, TXLSRows* rows,
                   TCellAreas* selected);
    // Unstates everything; mode, row heights and the sheet stay.
    void Clear();

    TXLSCmdFormatMode GetMode() const { return FMode; }
    void SetMode(TXLSCmdFormatMode mode) { FMode = mode; }
    // Stated fonts make rows that are not custom-sized high enough.
    void SetSetRowHeight(bool value) { FSetRowHeight = value; }
    // Whether empty cells of a target area are stored as blanks.
    void SetAddBlank(bool value) { FAddBlank = value; }

    TXLSCmdFormatAlignment& Alignment() { return *FAlignment; }
    TXLSCmdFormatNumber& Number() { return *FNumFmt; }
    TXLSCmdFormatFont& Font() { return *FFont; }
    TXLSCmdFormatFill& Fill() { return *FFill; }
    TXLSCmdFormatBorder& Border() { return *FBorder; }
    TXLSCmdFormatProtection& Protection() { return *FProtect; }
    TXLSCmdFormatValues& Commands() { return *FCommands; }
    TXLSDefaultFormats& Defaults() { return *FDefaults; }

    // Areas are ordered and clipped to the sheet; raises "No worksheet
    // defined fo Apply" before BeginEdit was given a sheet.
    void Apply(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    void Apply(int32_t col, int32_t row) { Apply(col, row, col, row); }
    // Every selected area of the sheet: areas of whole columns as columns,
    // of whole rows as rows, any other as an area.
    void Apply();
    void ApplyRows(int32_t row1, int32_t row2);
    void ApplyCols(int32_t col1, int32_t col2);
    void ApplySheet();
    // The format of the stated attributes over format 0, all sides, kept
    // locked under the name.
    TXLSDefaultFormat* AddAsDefault(const UnicodeString& name);

    // The format the command gives a thing that carries current (format 0
    // when nullptr) at the position set positions; no use is taken.
    TXc12XF* MakeXF(const TXc12XF* current, TCmdBorderSides positions);

    // The categories of formatting; each setting raises its own flag when
    // something of it is stated and lowers it when cleared.
    enum Category { caAlignment, caProtection, caNumber, caFill, caFont, caBorder, caCount };
    void SetStated(Category c, bool value) { FAssigneds[c] = value; }
    bool Stated(Category c) const { return FAssigneds[c]; }

private:
    void RunCommands();
    void CheckSheet() const;
    // The merge step of one position (stored or empty cell).
    void MergeCell(int32_t col, int32_t row, TCmdBorderSides positions);
    // A rich text cell's font runs take the stated font attributes.
    void MergeFontRuns(const TXLSCellItem& cell);
    void MergeArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    void ReplaceArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    // Calls f(col, row) for every position of the area, or for every stored
    // cell of it while no blanks are added.
    template <class F>
    void ForEachTarget(int32_t col1, int32_t row1, int32_t col2, int32_t row2, F f);
    void GiveStyle(int32_t col, int32_t row, TXc12XF* xf);
    void RaiseRowHeights(int32_t row1, int32_t row2);

    TXc12Manager* FManager;       // borrowed
    TXc12DataStyleSheet* FStyles; // borrowed
    TXc12DataWorksheet* FSheet = nullptr;
    TXLSColumns* FColumns = nullptr;
    TXLSRows* FRows = nullptr;
    TCellAreas* FAreas = nullptr;
    TXLSCellMMU* FCells = nullptr;
    TXLSCmdFormatMode FMode = xcfmMerge;
    bool FSetRowHeight = false;
    TXc12Font* FMaxFont = nullptr;
    bool FAssigneds[caCount] = {};
    std::unique_ptr<TXLSCmdFormatAlignment> FAlignment;
    std::unique_ptr<TXLSCmdFormatNumber> FNumFmt;
    std::unique_ptr<TXLSCmdFormatFont> FFont;
    std::unique_ptr<TXLSCmdFormatFill> FFill;
    std::unique_ptr<TXLSCmdFormatBorder> FBorder;
    std::unique_ptr<TXLSCmdFormatProtection> FProtect;
    TXc12XF FSearchXF;
    TXc12NumberFormat FSearchNumFmt;
    TXc12Font FSearchFont;
    TXc12Fill FSearchFill;
    TXc12Border FSearchBorder;
    std::unique_ptr<TXLSDefaultFormats> FDefaults;
    bool FAddBlank = true;
    std::unique_ptr<TXLSCmdFormatValues> FCommands;
};

// The position set of the cell (col, row) of the target col1..col2 x
// row1..row2 (diagonals not included).
TCmdBorderSides XLSCmdBorderPositions(int32_t col, int32_t row, int32_t col1, int32_t row1,
                                      int32_t col2, int32_t row2);
