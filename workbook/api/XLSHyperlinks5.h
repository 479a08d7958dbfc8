#pragma once
// The hyperlinks of a worksheet as the API sees them: the class factory makes
// the sheet model's hyperlink list and its items as these classes, so every
// hyperlink, read or added, tells what its address names (a web address, a
// file, a network path or a place inside the workbook) and keeps the address
// encoded the way the written file needs it.
#include <cstdint>

#include "workbook/model/Xc12DataWorksheet5_cols.h"

class TXc12Manager;
class TXLSHyperlinks;

class TXLSHyperlink : public TXc12Hyperlink {
public:
    explicit TXLSHyperlink(TXLSHyperlinks* owner = nullptr) : FOwner(owner) {}

    const UnicodeString& GetAddress() const { return Address; }
    // Classifies and encodes the text (XLSEncodeHyperlinkAddress).
    void SetAddress(const UnicodeString& text);
    const UnicodeString& GetDescription() const { return Display; }
    void SetDescription(const UnicodeString& text) { Display = text; }
    const UnicodeString& GetToolTip() const { return Tooltip; }
    void SetToolTip(const UnicodeString& text) { Tooltip = text; }
    // The address classified again, as one set through SetAddress; a
    // hyperlink read with only a place in the workbook stays that place.
    void Parse() override;
    // For a place in the workbook: the cell after the last "!" of the
    // address (the whole address without one), when it reads as a cell.
    bool GetWorkbookTarget(int32_t& col, int32_t& row) const;
    int32_t SheetIndex() const { return -1; }

    TXLSHyperlinks* FOwner; // borrowed
};

class TXLSHyperlinks : public TXc12Hyperlinks {
public:
    explicit TXLSHyperlinks(TXLSClassFactory* classFactory, TXc12Manager* manager = nullptr)
        : TXc12Hyperlinks(classFactory), FManager(manager) {}

    TXLSHyperlink* Add() { return static_cast<TXLSHyperlink*>(TXc12Hyperlinks::Add()); }
    // The first hyperlink whose area holds the cell, nullptr when none.
    TXLSHyperlink* Find(int32_t col, int32_t row) const;
    TXLSHyperlink* GetItems(int32_t index) const {
        return static_cast<TXLSHyperlink*>(TXc12Hyperlinks::GetItems(index));
    }
    // The model root whose sheets and names an address is compiled against
    // when it is tried as a place in the workbook. A package is read before
    // its worksheets bind the list: its hyperlinks are classified by what
    // the file says (a location is a place in the workbook, a target of a
    // relationship is outside it).
    void Bind(TXc12Manager* manager);

    TXc12Manager* FManager; // borrowed; none until bound
};

// What SetAddress makes of an address text: the kind and the stored address.
// Without a model root a text that is no web address, network path, file
// path or mail address counts as a relative file.
struct TXLSHyperlinkTarget {
    TXLSHyperlinkType Type = xhltUnknown;
    UnicodeString Address;
    bool InWorkbook() const { return Type == xhltWorkbook; }
};
TXLSHyperlinkTarget XLSClassifyHyperlink(const UnicodeString& text, TXc12Manager* manager);
// Percent-encodes the characters a link target can not carry as they are; a
// "%" that starts a hexadecimal escape stays.
UnicodeString XLSEncodeHyperlinkText(const UnicodeString& text);
