#pragma once
// The style sheet's secondary lists: differential formats (conditional
// formats, colour filters and table styles use them), named cell styles,
// table styles, the most recently used colours and the indexed palette as
// read. List position = id in the styles part.
#include <cstdint>
#include <memory>
#include <vector>

#include "workbook/model/Xc12StyleItems5.h"

class TXc12XF;
class TXc12DataStyleSheet;

// Cell protection flags: bit 0 locked, bit 1 hidden.
enum TXc12CellProtection : int32_t { cpLocked, cpHidden };
using TXc12CellProtections = uint8_t;
constexpr TXc12CellProtections Xc12ProtectionBit(TXc12CellProtection p) {
    return uint8_t(1u << p);
}

// A differential format: each part is optional and owned by the DXF.
class TXc12DXF : public TXLSStyleObject {
public:
    using TXLSStyleObject::TXLSStyleObject;

    void CalcHash() override;
    // Value equality: the same parts present, each equal by value, the
    // same protection and extensions.
    bool Equal(const TXLSStyleObject& other) const override;

    // The part, made empty first when the DXF has none.
    TXc12Font* AddFont();
    TXc12NumberFormat* AddNumFmt();
    TXc12Fill* AddFill();
    TXc12Border* AddBorder();
    TXc12CellAlignment* AddAlignment();
    TXc12Font* GetFont() const { return FFont.get(); }
    TXc12NumberFormat* GetNumFmt() const { return FNumFmt.get(); }
    TXc12Fill* GetFill() const { return FFill.get(); }
    TXc12Border* GetBorder() const { return FBorder.get(); }
    TXc12CellAlignment* GetAlignment() const { return FAlignment.get(); }
    // The protection part: none until set (a rule that says nothing of
    // protection writes no protection element).
    TXc12CellProtections GetProtection() const { return FProtection; }
    bool HasProtection() const { return FHasProtection; }
    void SetProtection(TXc12CellProtections value) {
        FProtection = value;
        FHasProtection = true;
    }
    // Copies every part the source has (extensions too); parts it lacks
    // stay as they are.
    void Assign(const TXc12DXF& source);

    std::unique_ptr<TXc12Font> FFont;
    std::unique_ptr<TXc12NumberFormat> FNumFmt;
    std::unique_ptr<TXc12Fill> FFill;
    std::unique_ptr<TXc12Border> FBorder;
    std::unique_ptr<TXc12CellAlignment> FAlignment;
    TXc12CellProtections FProtection = 0;
    bool FHasProtection = false;
    // The format's extension list as read (a check box of newer programs).
    TXc12KeptExtensions FExtLst;
};

class TXc12DXFs : public TXLSStyleObjectList {
public:
    explicit TXc12DXFs(TXc12DataStyleSheet* owner) : FOwner(owner) {}
    TXc12DXF* Add();
    // Adopts dxf and returns its position.
    int32_t Add(TXc12DXF* dxf);
    TXc12DXF* GetItems(int32_t index) const { return static_cast<TXc12DXF*>(Get(index)); }
    TXc12DXF* Find(const TXc12DXF& dxf) const;
    void Clear() override;

    TXc12DataStyleSheet* FOwner;

protected:
    void SetIsDefault() override {}
};

// A named cell style ("Normal", "Heading 1", ...).
class TXc12CellStyle : public TXLSStyleObject {
public:
    using TXLSStyleObject::TXLSStyleObject;

    void CalcHash() override;
    bool Equal(const TXLSStyleObject& other) const override;
    void Assign(const TXc12CellStyle& source);

    int32_t GetBuiltInId() const { return FBuiltInId; }
    void SetBuiltInId(int32_t value) { FBuiltInId = value; }
    bool GetCustomBuiltIn() const { return FCustomBuiltIn; }
    void SetCustomBuiltIn(bool value) { FCustomBuiltIn = value; }
    bool GetHidden() const { return FHidden; }
    void SetHidden(bool value) { FHidden = value; }
    int32_t GetLevel() const { return FLevel; }
    void SetLevel(int32_t value) { FLevel = value; }
    const UnicodeString& GetName() const { return FName; }
    void SetName(const UnicodeString& value) { FName = value; }
    // The cell-style format (borrowed; no reference is counted here).
    TXc12XF* GetXF() const { return FXF; }
    void SetXF(TXc12XF* value) { FXF = value; }

    int32_t FBuiltInId = -1; // -1: a style of the user's, no built-in one
    bool FCustomBuiltIn = false;
    bool FHidden = false;
    int32_t FLevel = 0;
    UnicodeString FName;
    TXc12XF* FXF = nullptr;
    // The style's extension list as read.
    TXc12KeptExtensions FExtLst;
};

class TXc12CellStyles : public TXLSStyleObjectList {
public:
    TXc12CellStyles() { SetIsDefault(); }
    TXc12CellStyle* Add();
    TXc12CellStyle* GetItems(int32_t index) const {
        return static_cast<TXc12CellStyle*>(Get(index));
    }
    // The first style whose name equals name ignoring ASCII letter case.
    TXc12CellStyle* Find(const UnicodeString& name) const;
    TXc12CellStyle* AddOrGet(const UnicodeString& name);
    // Back to the single locked "Normal".
    void Clear() override;

protected:
    void SetIsDefault() override;
};

enum TXc12TableStyleType : int32_t {
    sttstWholeTable,
    sttstHeaderRow,
    sttstTotalRow,
    sttstFirstColumn,
    sttstLastColumn,
    sttstFirstRowStripe,
    sttstSecondRowStripe,
    sttstFirstColumnStripe,
    sttstSecondColumnStripe,
    sttstFirstHeaderCell,
    sttstLastHeaderCell,
    sttstFirstTotalCell,
    sttstLastTotalCell,
    sttstFirstSubtotalColumn,
    sttstSecondSubtotalColumn,
    sttstThirdSubtotalColumn,
    sttstFirstSubtotalRow,
    sttstSecondSubtotalRow,
    sttstThirdSubtotalRow,
    sttstBlankRow,
    sttstFirstColumnSubheading,
    sttstSecondColumnSubheading,
    sttstThirdColumnSubheading,
    sttstFirstRowSubheading,
    sttstSecondRowSubheading,
    sttstThirdRowSubheading,
    sttstPageFieldLabels,
    sttstPageFieldValues,
    sttstNotSet = 255,
};

class TXc12TableStyleElement {
public:
    TXc12TableStyleElement() { Clear(); }
    void Clear();
    void Assign(const TXc12TableStyleElement& source);
    // Same type and band size, and DXFs equal by value (or both absent).
    bool Equal(const TXc12TableStyleElement& other) const;

    TXc12TableStyleType GetType() const { return FType; }
    void SetType(TXc12TableStyleType value) { FType = value; }
    int32_t GetSize() const { return FSize; }
    void SetSize(int32_t value) { FSize = value; }
    TXc12DXF* GetDXF() const { return FDXF; }
    void SetDXf(TXc12DXF* value) { FDXF = value; }

    TXc12TableStyleType FType = sttstNotSet;
    int32_t FSize = 1;
    TXc12DXF* FDXF = nullptr; // borrowed from the style sheet's DXFs
};

class TXc12TableStyleElements {
public:
    TXc12TableStyleElement* Add();
    TXc12TableStyleElement* GetItems(int32_t index) const;
    int32_t Count() const { return int32_t(FItems.size()); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TXc12TableStyleElement>> FItems;
};

class TXc12TableStyle : public TXLSStyleObject {
public:
    explicit TXc12TableStyle(TXLSStyleObjectList* owner = nullptr) : TXLSStyleObject(owner) {
        Clear();
    }
    void CalcHash() override;
    bool Equal(const TXLSStyleObject& other) const override;
    // Copies name, flags and elements (the elements' DXFs are borrowed).
    void Assign(const TXc12TableStyle& source);
    // Empty name and elements; pivot and table flags true.
    void Clear();

    const UnicodeString& GetName() const { return FName; }
    void SetName(const UnicodeString& value) { FName = value; }
    bool GetPivot() const { return FPivot; }
    void SetPivot(bool value) { FPivot = value; }
    bool GetTable() const { return FTable; }
    void SetTable(bool value) { FTable = value; }
    TXc12TableStyleElements& GetTableStyleElements() { return FTableStyleElements; }
    const TXc12TableStyleElements& GetTableStyleElements() const { return FTableStyleElements; }

    UnicodeString FName;
    bool FPivot = true;
    bool FTable = true;
    TXc12TableStyleElements FTableStyleElements;
};

class TXc12TableStyles : public TXLSStyleObjectList {
public:
    TXc12TableStyle* Add();
    TXc12TableStyle* GetItems(int32_t index) const {
        return static_cast<TXc12TableStyle*>(Get(index));
    }
    void Clear() override;

    UnicodeString FDefaultTableStyle;
    UnicodeString FDefaultPivotStyle;

protected:
    void SetIsDefault() override {}
};

class TXc12ColorObjs : public TXLSStyleObjectList {
public:
    TXc12ColorObj* Add();
    TXc12ColorObj* Add(const TXc12Color& colour);
    TXc12ColorObj* GetItems(int32_t index) const { return static_cast<TXc12ColorObj*>(Get(index)); }
    // Indexed colours take their ARGB from the palette (type stays indexed).
    void FixupColors(const TXc12WorkbookColors& colors);

protected:
    void SetIsDefault() override {}
};

class TXc12IndexColorObjs : public TXLSStyleObjectList {
public:
    TXc12IndexColorObj* Add();
    TXc12IndexColorObj* Add(uint32_t rgb);
    TXc12IndexColorObj* GetItems(int32_t index) const {
        return static_cast<TXc12IndexColorObj*>(Get(index));
    }

protected:
    void SetIsDefault() override {}
};
