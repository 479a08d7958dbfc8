#pragma once
// The column records (cols/col: widths, formats, outline levels and flags of
// column ranges) and the hyperlinks of a sheet model. The columns API cuts
// and joins column records by the hit classification given here; hyperlinks
// are an area list whose items come from the class factory.
#include <cstdint>
#include <memory>
#include <vector>

#include "workbook/api/XLSCellAreas5.h"
#include "workbook/api/XLSClassFactory5.h"
#include "workbook/model/Xc12Common5.h"
#include "workbook/model/Xc12MergedCells5.h"

class TXc12XF;

enum TXc12ColumnOption : int32_t {
    xcoHidden,
    xcoBestFit,
    xcoCustomWidth,
    xcoPhonetic,
    xcoCollapsed
};
using TXc12ColumnOptions = uint8_t; // bit n = TXc12ColumnOption n
constexpr TXc12ColumnOptions Xc12ColumnOptionBit(TXc12ColumnOption option) {
    return uint8_t(1u << option);
}

// Where a target range ACol1..ACol2 lies against a record's Min..Max.
enum TXc12ColumnHit : int32_t {
    xchLess,         // wholly left
    xchCol2,         // overlaps the left part, ends inside
    xchCol1Match,    // same start, ends inside
    xchMatch,        // the same range
    xchTargetInside, // the record lies inside the target
    xchCol2Match,    // starts inside, same end
    xchInside,       // wholly inside the record
    xchCol1,         // starts inside, runs past the end
    xchGreater       // wholly right
};

// The columns Min..Max (0-based, inclusive) with their width in characters,
// cell format, outline level and options.
class TXc12Column : public TXc12Data {
public:
    TXc12Column() { Clear(); }
    void Clear();
    // Every field; the format pointer is shared, not counted.
    void Assign(const TXc12Column& source) { *this = source; }
    bool Equal(const TXc12Column& other) const;
    // Equal without Min and Max.
    bool EqualProps(const TXc12Column& other) const;
    // Raises "Column hit error" for a reversed target that fits no case.
    TXc12ColumnHit Hit(int32_t col1, int32_t col2) const;
    // xchLess, xchInside or xchGreater.
    TXc12ColumnHit Hit(int32_t col) const;

    int32_t Min;
    int32_t Max;
    double Width;
    TXc12XF* Style; // borrowed; the columns API counts its use
    int32_t OutlineLevel;
    TXc12ColumnOptions Options;
};

// An owning list of column records; a slot may be empty after NilAndDelete
// until the columns API packs the list.
class TXc12Columns : public TXc12ObjectList<TXc12Column> {
public:
    using TXc12ObjectList::Add;
    TXc12Column* Add(TXc12XF* style);
    // Sets the record's format and appends the record itself.
    TXc12Column* Add(std::unique_ptr<TXc12Column> column, TXc12XF* style);
    // Frees the record and leaves an empty slot.
    void NilAndDelete(int32_t index);
    // Removes the empty slots.
    void Pack();
    // Orders the records by position (empty slots removed first).
    void Sort();

    double DefColWidth = 0;
};

// A hyperlink over a cell area. The API's class derives the target kind and
// the address parts in Parse.
class TXc12Hyperlink : public TXc12RefCellArea {
public:
    TXc12Hyperlink() { Clear(); }
    // The defaults; TargetFrame, ScreenTip and HyperlinkEnc stay.
    void Clear();
    void Assign(const TXc12Hyperlink& source);
    // Stores the address and parses it.
    void SetRawAddress(const UnicodeString& address);
    virtual void Parse() {}

    TXLSHyperlinkType HyperlinkType;
    UnicodeString Display;
    UnicodeString Address;
    UnicodeString Location;
    UnicodeString Tooltip; // the area is Ref
    UnicodeString TargetFrame;
    UnicodeString ScreenTip;
    TXLSHyperlinkType HyperlinkEnc = xhltUnknown;
};

// The hyperlinks of a sheet; their areas may overlap. Every item, also one
// the area operations make, comes from the class factory.
class TXc12Hyperlinks : public TCellAreas {
public:
    explicit TXc12Hyperlinks(TXLSClassFactory* classFactory) : ClassFactory(classFactory) {}

    TCellArea* CreateObject() override { return CreateMember().release(); }
    // A new item of the class factory (kind xcftHyperlinksMember, this list
    // as its owner).
    std::unique_ptr<TXc12Hyperlink> CreateMember();
    // A cleared new member, appended.
    TXc12Hyperlink* Add();
    void Assign(const TXc12Hyperlinks& source);
    TXc12Hyperlink* GetItems(int32_t index) const {
        return static_cast<TXc12Hyperlink*>(TBaseCellAreas::GetItems(index));
    }

    TXLSClassFactory* ClassFactory; // borrowed
};
