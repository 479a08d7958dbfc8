#pragma once
// The workbook's style sheet: number formats, fonts, fills, borders, cell
// formats (XFs), cell-style formats, named styles, differential formats,
// table styles and colours, each list position being the id written in the
// styles part. Cells, rows and columns refer to cell formats by their
// position in FXFs. A cleared style sheet holds the built-in defaults: 50
// number formats, one font (Calibri 11), two fills (none, gray125), one
// border, XF 0, cell-style XF 0 and the named style "Normal".
#include <cstdint>
#include <functional>
#include <memory>

#include "workbook/model/Xc12Common5.h"
#include "workbook/model/Xc12FontMetrics5.h"
#include "workbook/model/Xc12StyleItems5.h"
#include "workbook/model/Xc12StyleLists5.h"

class TXc12DataStyleSheet;
class TXc12XFEditor;

// Apply flags of a cell format: bit n = TXc12ApplyFormat n.
enum TXc12ApplyFormat : int32_t {
    eafNumberFormat,
    eafFont,
    eafFill,
    eafBorder,
    eafAlignment,
    eafProtection
};
using TXc12ApplyFormats = uint8_t;
constexpr TXc12ApplyFormats Xc12ApplyBit(TXc12ApplyFormat a) {
    return uint8_t(1u << a);
}

// One cell format. Its four parts are shared items of the style sheet's lists
// (borrowed); the XF owns only its alignment.
class TXc12XF : public TXLSStyleObject {
public:
    using TXLSStyleObject::TXLSStyleObject;

    void CalcHash() override;
    // Alignment, protection, the four parts by value, quote prefix, pivot
    // button and extensions equal; parents are compared by position only
    // when both have one.
    bool Equal(const TXLSStyleObject& other) const override;
    UnicodeString AsString(int32_t indent) const override;

    // Copies alignment, protection, the four part pointers, the parent,
    // quote prefix, pivot button and extensions (not the apply flags).
    void Assign(const TXc12XF& source);
    // Copies alignment, protection, quote prefix, pivot button and
    // extensions only.
    void AssignProps(const TXc12XF& source);
    bool IsDefault() const { return FIndex == 0; }

    TXc12CellAlignment& GetAlignment() { return FAlignment; }
    const TXc12CellAlignment& GetAlignment() const { return FAlignment; }
    TXc12CellProtections GetProtection() const { return FProtection; }
    void SetProtection(TXc12CellProtections value);
    TXc12NumberFormat* GetNumFmt() const { return FNumFmt; }
    void SetNumFmt(TXc12NumberFormat* value) { FNumFmt = value; }
    TXc12Font* GetFont() const { return FFont; }
    void SetFont(TXc12Font* value) { FFont = value; }
    TXc12Border* GetBorder() const { return FBorder; }
    void SetBorder(TXc12Border* value) { FBorder = value; }
    TXc12Fill* GetFill() const { return FFill; }
    void SetFill(TXc12Fill* value) { FFill = value; }
    TXc12XF* GetXF() const { return FXF; }
    // The parent cell-style format; never the XF itself.
    void SetXF(TXc12XF* value) { FXF = value == this ? nullptr : value; }
    TXc12ApplyFormats GetApply() const { return FApply; }
    void SetApply(TXc12ApplyFormats value) { FApply = value; }
    bool GetQuotePrefix() const { return FQuotePrefix; }
    void SetQuotePrefix(bool value);
    bool GetPivotButton() const { return FPivotButton; }
    void SetPivotButton(bool value);

    // "xf" + (position + 1), and the CSS rule of the format.
    UnicodeString CSSSelector() const;
    UnicodeString AsCSS(const TXc12WorkbookColors& colors = Xc12DefaultColors()) const;
    // The CSS of the top, right, bottom and left edges that have a line
    // ("border-top:" + the edge ...).
    UnicodeString BordersAsCSS(const TXc12WorkbookColors& colors = Xc12DefaultColors()) const;
    // One edge as CSS: width, line and colour ("1.5pt solid #FF0000;"), or
    // "none" for an edge without a line.
    static UnicodeString GetCSSBorder(const TXc12BorderPr& edge,
                                      const TXc12WorkbookColors& colors = Xc12DefaultColors());

    TXc12CellAlignment FAlignment;
    TXc12CellProtections FProtection = Xc12ProtectionBit(cpLocked);
    TXc12NumberFormat* FNumFmt = nullptr;
    TXc12Font* FFont = nullptr;
    TXc12Border* FBorder = nullptr;
    TXc12Fill* FFill = nullptr;
    TXc12XF* FXF = nullptr;
    TXc12ApplyFormats FApply = 0;
    bool FQuotePrefix = false;
    bool FPivotButton = false;
    // The format's extension list as read (a cell check box of newer
    // programs, pointing into a part kept with the workbook): it goes with
    // the format's other settings into the formats made from it.
    TXc12KeptExtensions FExtLst;
    uint16_t FE97XfData1 = 0;
    // The format editor's notes on this XF (see TXc12XFEditor): the
    // editor's era in which it made the XF (no XF of the list was equal to
    // it then), 0 for XFs made by others; and whether compaction took it
    // out of the list (FEditFreed: 0 listed, 1 set aside with its value, 2
    // gone for good).
    uint32_t FEditEra = 0;
    uint8_t FEditFreed = 0;
};

class TXc12Fonts : public TXLSStyleObjectList {
public:
    explicit TXc12Fonts(TXc12DataStyleSheet* sheet) : FSheet(sheet) {}
    TXc12Font* Add();
    // Adopts a free-standing font.
    TXc12Font* Add(TXc12Font* font);
    TXc12Font* GetItems(int32_t index) const { return static_cast<TXc12Font*>(Get(index)); }
    TXc12Font* Find(const TXc12Font& font) const;
    // The first font that is the platform font (TXc12Font::EqualTFont), or
    // nullptr. Defined beside TXc12Font::CopyToTFont.
    TXc12Font* Find(const TFont& font) const;
    TXc12Font* GetDefaultFont() const { return GetItems(0); }
    void Clear() override;

    // Measures font 0: the widest digit in pixels and the log-font height.
    void CalcStdFontWidthHeight();
    // The comment font (Tahoma 8, black, bold when asked): an equal font of
    // the list or a new one; locked.
    TXc12Font* MakeCommentFont(bool bold);
    void FixupColors(const TXc12WorkbookColors& colors);

    TXc12DataStyleSheet* FSheet;
    int32_t FStdFontWidth = 0;
    int32_t FStdFontHeight = 0;

protected:
    void SetIsDefault() override;
};

class TXc12Fills : public TXLSStyleObjectList {
public:
    TXc12Fill* Add();
    TXc12Fill* Add(TXc12Fill* fill);
    TXc12Fill* GetItems(int32_t index) const { return static_cast<TXc12Fill*>(Get(index)); }
    TXc12Fill* Find(const TXc12Fill& fill) const;
    TXc12Fill* DefaultFill() const { return GetItems(0); }
    void Clear() override;
    void FixupColors(const TXc12WorkbookColors& colors);

protected:
    void SetIsDefault() override;
};

class TXc12Borders : public TXLSStyleObjectList {
public:
    TXc12Border* Add();
    TXc12Border* GetItems(int32_t index) const { return static_cast<TXc12Border*>(Get(index)); }
    TXc12Border* Find(const TXc12Border& border) const;
    TXc12Border* DefaultBorder() const { return GetItems(0); }
    void Clear() override;

protected:
    void SetIsDefault() override;
};

class TXc12NumberFormats : public TXLSStyleObjectList {
public:
    // Highest number format id the list accepts from a file.
    static constexpr int32_t MaxNumFmtId = 65535;

    TXc12NumberFormat* Add();
    // The format with a file's id: a built-in id (below 50) gets the text and
    // is marked redefined; a higher id is placed at that position, empty
    // formats filling the ids between. Ids outside 0..MaxNumFmtId raise.
    TXc12NumberFormat* Add(const UnicodeString& text, int32_t id);
    TXc12NumberFormat* AddDefault(const UnicodeString& text, bool locked);
    TXc12NumberFormat* GetItems(int32_t index) const {
        return static_cast<TXc12NumberFormat*>(Get(index));
    }
    TXc12NumberFormat* Find(const TXc12NumberFormat& format) const;
    TXc12NumberFormat* DefaultNumFmt() const { return GetItems(0); }
    int32_t BuiltInCount() const { return 50; }
    void Clear() override;

protected:
    void SetIsDefault() override;
};

// Cell formats or cell-style formats. Slots may be empty (freed by
// compaction); the positions after them keep their numbers.
class TXc12XFs : public TXLSStyleObjectList {
public:
    explicit TXc12XFs(TXc12DataStyleSheet* owner) : FOwner(owner) {}
    TXc12XF* Add();
    // Adopts xf and returns its position.
    int32_t Add(TXc12XF* xf);
    TXc12XF* GetItems(int32_t index) const { return static_cast<TXc12XF*>(Get(index)); }
    TXc12XF* Find(const TXc12XF& xf) const;
    TXc12XF* DefaultXF() const { return GetItems(0); }
    // Back to XF 0 with the default parts.
    void Clear() override;

    // A reusable slot from position 1 on (empty, or an unlocked XF without
    // users) with the default parts, or a new XF at the end with no parts.
    TXc12XF* AddOrGetFree();
    // The position AddOrGetFree takes: the first from 1 on that is empty or
    // holds an unlocked XF without users; Count() when there is none.
    int32_t FirstFree() const;
    void FreeAndNil(TXc12XF* xf);

    // A copy of an XF of another workbook, its parts found or added here.
    TXc12XF* AddExtern(const TXc12XF& foreign);
    TXc12XF* CopyAndAdd(const TXc12XF& foreign);

    TXc12DataStyleSheet* FOwner;

protected:
    void SetIsDefault() override;
};

// Supplies the pixels per inch, horizontally and vertically, in place of the
// screen's.
using TXLSPPIEvent = std::function<void(int32_t& x, int32_t& y)>;

class TXc12DataStyleSheet {
public:
    // metrics: screen measurements (the fixed table when none is given).
    explicit TXc12DataStyleSheet(const TXLSFontMetrics* metrics = nullptr);
    ~TXc12DataStyleSheet();
    TXc12DataStyleSheet(const TXc12DataStyleSheet&) = delete;
    TXc12DataStyleSheet& operator=(const TXc12DataStyleSheet&) = delete;

    // Every list back to its defaults; the palette and theme colours too.
    // Clear the shared strings first: their formatted strings release fonts.
    void Clear();
    // Indexed colours of fills, fonts and recent colours take their value
    // from this workbook's palette.
    void AfterRead();
    // Compacts and renumbers every list, so that positions are the ids the
    // writer writes.
    void BeforeWrite();
    // Border, fill, font and number format at position 0, no parent.
    void SetXFDefaultValues(TXc12XF* xf);

    // The pixels per inch: FPPIEvent's when it is set, else the screen's.
    void PixelsPerInchXY(int32_t& x, int32_t& y) const;
    int32_t GetStdFontWidth() const { return FFonts->FStdFontWidth; }
    int32_t GetStdFontHeight() const { return FFonts->FStdFontHeight; }
    const TXLSFontMetrics& Metrics() const { return *FMetrics; }
    // Measures font 0 again with other metrics.
    void SetMetrics(const TXLSFontMetrics* metrics);

    // The palette and theme colours of this workbook.
    TXc12WorkbookColors& Colors() { return FColors; }
    const TXc12WorkbookColors& Colors() const { return FColors; }
    TXc12XFEditor& XFEditor() { return *FXFEditor; }
    // The sum of the change counts (ChangeCount) of the cell formats,
    // cell-style formats, number formats, fonts, fills and borders.
    uint64_t PartChangeCount() const { return FPartChanges; }

    std::unique_ptr<TXc12XFs> FXFs;
    std::unique_ptr<TXc12DXFs> FDXFs;
    std::unique_ptr<TXc12XFs> FStyleXFs;
    std::unique_ptr<TXc12NumberFormats> FNumFmts;
    std::unique_ptr<TXc12Fonts> FFonts;
    std::unique_ptr<TXc12Fills> FFills;
    std::unique_ptr<TXc12Borders> FBorders;
    std::unique_ptr<TXc12CellStyles> FStyles;
    std::unique_ptr<TXc12TableStyles> FTableStyles;
    std::unique_ptr<TXc12ColorObjs> FMruColors;
    std::unique_ptr<TXc12IndexColorObjs> FInxColors;
    std::unique_ptr<TXc12XFEditor> FXFEditor;
    // Optional; nothing in the engine sets it.
    TXLSPPIEvent FPPIEvent;
    // The style sheet's extension list as read: what newer programs add to
    // it (their own differential formats, slicer and timeline styles...).
    TXc12KeptExtensions FExtLst;

private:
    const TXLSFontMetrics* FMetrics;
    TXc12WorkbookColors FColors;
    uint64_t FPartChanges = 0;
};
