#pragma once
// How a worksheet prints: paper, orientation, scaling, margins, print
// options, the print area and print titles (the sheet's built-in defined
// names), manual page breaks and the header and footer texts. The print
// settings hold no values of their own: every property reads and writes the
// sheet model's page set-up objects, which the xlsx writer writes.
#include <cstdint>
#include <memory>
#include <vector>

#include "workbook/model/Xc12DataWorksheet5.h"

class TXLSNames;

enum TPrintSetupOption : int32_t {
    psoLeftToRight,
    psoPortrait,
    psoNoColor,
    psoDraftQuality,
    psoNotes,
    psoRowColHeading,
    psoGridlines,
    psoHorizCenter,
    psoVertCenter
};
using TPrintSetupOptions = uint16_t; // bit n = TPrintSetupOption n
constexpr TPrintSetupOptions PrintSetupBit(TPrintSetupOption option) {
    return uint16_t(1u << option);
}

struct TXLSPointF {
    double X = 0; // width
    double Y = 0; // height
};

class TXLSHeaderFooter {
public:
    explicit TXLSHeaderFooter(TXc12HeaderFooter* headerFooter) : FXc12HeaderFooter(headerFooter) {}

    bool GetAlignWithMargins() const { return FXc12HeaderFooter->AlignWithMargins; }
    void SetAlignWithMargins(bool v) { FXc12HeaderFooter->AlignWithMargins = v; }
    bool GetDifferentFirst() const { return FXc12HeaderFooter->DifferentFirst; }
    void SetDifferentFirst(bool v) { FXc12HeaderFooter->DifferentFirst = v; }
    bool GetDifferentOddEven() const { return FXc12HeaderFooter->DifferentOddEven; }
    void SetDifferentOddEven(bool v) { FXc12HeaderFooter->DifferentOddEven = v; }
    bool GetScaleWithDoc() const { return FXc12HeaderFooter->ScaleWithDoc; }
    void SetScaleWithDoc(bool v) { FXc12HeaderFooter->ScaleWithDoc = v; }
    // Texts in the header and footer format ("&L", "&C", "&P" ...), stored
    // as they are.
    const UnicodeString& GetOddHeader() const { return FXc12HeaderFooter->OddHeader; }
    void SetOddHeader(const UnicodeString& v) { FXc12HeaderFooter->OddHeader = v; }
    const UnicodeString& GetOddFooter() const { return FXc12HeaderFooter->OddFooter; }
    void SetOddFooter(const UnicodeString& v) { FXc12HeaderFooter->OddFooter = v; }
    const UnicodeString& GetEvenHeader() const { return FXc12HeaderFooter->EvenHeader; }
    void SetEvenHeader(const UnicodeString& v) { FXc12HeaderFooter->EvenHeader = v; }
    const UnicodeString& GetEvenFooter() const { return FXc12HeaderFooter->EvenFooter; }
    void SetEvenFooter(const UnicodeString& v) { FXc12HeaderFooter->EvenFooter = v; }
    const UnicodeString& GetFirstHeader() const { return FXc12HeaderFooter->FirstHeader; }
    void SetFirstHeader(const UnicodeString& v) { FXc12HeaderFooter->FirstHeader = v; }
    const UnicodeString& GetFirstFooter() const { return FXc12HeaderFooter->FirstFooter; }
    void SetFirstFooter(const UnicodeString& v) { FXc12HeaderFooter->FirstFooter = v; }
    void Clear() { FXc12HeaderFooter->Clear(); }

    TXc12HeaderFooter* FXc12HeaderFooter; // borrowed
};

// A break between rows (Row; Col1..Col2 the columns it spans) or between
// columns (Col; Row1..Row2).
class TXLSHorizPagebreak {
public:
    explicit TXLSHorizPagebreak(TXc12Break* pageBreak) : FXc12PageBreak(pageBreak) {}
    int32_t GetRow() const { return FXc12PageBreak->Id; }
    void SetRow(int32_t v) { FXc12PageBreak->Id = v; }
    int32_t GetCol1() const { return FXc12PageBreak->Min; }
    void SetCol1(int32_t v) { FXc12PageBreak->Min = v; }
    int32_t GetCol2() const { return FXc12PageBreak->Max; }
    void SetCol2(int32_t v) { FXc12PageBreak->Max = v; }
    TXc12Break* FXc12PageBreak; // borrowed
};

class TXLSVertPagebreak {
public:
    explicit TXLSVertPagebreak(TXc12Break* pageBreak) : FXc12PageBreak(pageBreak) {}
    int32_t GetCol() const { return FXc12PageBreak->Id; }
    void SetCol(int32_t v) { FXc12PageBreak->Id = v; }
    int32_t GetRow1() const { return FXc12PageBreak->Min; }
    void SetRow1(int32_t v) { FXc12PageBreak->Min = v; }
    int32_t GetRow2() const { return FXc12PageBreak->Max; }
    void SetRow2(int32_t v) { FXc12PageBreak->Max = v; }
    TXc12Break* FXc12PageBreak; // borrowed
};

// The wrappers of a model break list, one per break in the list's order. A
// break added here is a manual break spanning the whole sheet; the breaks
// the list held already keep their manual flag as it was.
template <class TBreak> class TXLSPagebreaks {
public:
    explicit TXLSPagebreaks(TXc12PageBreaks* breaks) : FXc12PageBreaks(breaks) {}

    TBreak* Add() {
        TXc12Break* made = FXc12PageBreaks->Add();
        made->Man = true;
        made->Min = 0;
        made->Max = SpanMax();
        return Items(Count() - 1);
    }
    TBreak* Add(int32_t position) {
        TBreak* made = Add();
        made->FXc12PageBreak->Id = position;
        return made;
    }
    int32_t FindIndex(int32_t position) const { return FXc12PageBreaks->Find(position); }
    TBreak* Find(int32_t position) const {
        const int32_t index = FindIndex(position);
        return index >= 0 ? Items(index) : nullptr;
    }
    TBreak* Items(int32_t index) const {
        TXc12Break* model = FXc12PageBreaks->GetItems(index);
        if (FItems.size() != size_t(FXc12PageBreaks->Count()))
            FItems.resize(size_t(FXc12PageBreaks->Count()));
        std::unique_ptr<TBreak>& item = FItems[size_t(index)];
        if (!item || item->FXc12PageBreak != model) item = std::make_unique<TBreak>(model);
        return item.get();
    }
    int32_t Count() const { return FXc12PageBreaks->Count(); }
    // Empties the model list with the wrappers.
    void Clear() {
        FItems.clear();
        FXc12PageBreaks->Clear();
    }

    TXc12PageBreaks* FXc12PageBreaks; // borrowed

private:
    static int32_t SpanMax();
    mutable std::vector<std::unique_ptr<TBreak>> FItems;
};
using TXLSHorizPagebreaks = TXLSPagebreaks<TXLSHorizPagebreak>;
using TXLSVertPagebreaks = TXLSPagebreaks<TXLSVertPagebreak>;

class TXLSPrintSettings {
public:
    TXLSPrintSettings(TXc12DataWorksheet* sheet, TXLSNames* names);

    int32_t GetCopies() const { return Setup().Copies; }
    void SetCopies(int32_t v) { Setup().Copies = v; }
    int32_t GetFitHeight() const { return Setup().FitToHeight; }
    void SetFitHeight(int32_t v) { Setup().FitToHeight = v; }
    int32_t GetFitWidth() const { return Setup().FitToWidth; }
    void SetFitWidth(int32_t v) { Setup().FitToWidth = v; }
    // Margins in inches.
    double GetMarginLeft() const { return Margins().Left; }
    void SetMarginLeft(double v) { Margins().Left = v; }
    double GetMarginRight() const { return Margins().Right; }
    void SetMarginRight(double v) { Margins().Right = v; }
    double GetMarginTop() const { return Margins().Top; }
    void SetMarginTop(double v) { Margins().Top = v; }
    double GetMarginBottom() const { return Margins().Bottom; }
    void SetMarginBottom(double v) { Margins().Bottom = v; }
    double GetHeaderMargin() const { return Margins().Header; }
    void SetHeaderMargin(double v) { Margins().Header = v; }
    double GetFooterMargin() const { return Margins().Footer; }
    void SetFooterMargin(double v) { Margins().Footer = v; }
    // The same margins in centimetres.
    double GetMarginLeftCm() const { return Margins().Left * 2.54; }
    void SetMarginLeftCm(double v) { Margins().Left = v / 2.54; }
    double GetMarginRightCm() const { return Margins().Right * 2.54; }
    void SetMarginRightCm(double v) { Margins().Right = v / 2.54; }
    double GetMarginTopCm() const { return Margins().Top * 2.54; }
    void SetMarginTopCm(double v) { Margins().Top = v / 2.54; }
    double GetMarginBottomCm() const { return Margins().Bottom * 2.54; }
    void SetMarginBottomCm(double v) { Margins().Bottom = v / 2.54; }
    double GetHeaderMarginCm() const { return Margins().Header * 2.54; }
    void SetHeaderMarginCm(double v) { Margins().Header = v / 2.54; }
    double GetFooterMarginCm() const { return Margins().Footer * 2.54; }
    void SetFooterMarginCm(double v) { Margins().Footer = v / 2.54; }
    TPrintSetupOptions GetOptions() const;
    // psoLeftToRight changes nothing (the page order stays).
    void SetOptions(TPrintSetupOptions value);
    TXc12PaperSize GetPaperSize() const { return TXc12PaperSize(Setup().PaperSize & 0xFF); }
    void SetPaperSize(TXc12PaperSize v) { Setup().PaperSize = v; }
    int32_t GetResolution() const { return Setup().HorizontalDpi; }
    void SetResolution(int32_t v) { Setup().HorizontalDpi = v; }
    int32_t GetScalingFactor() const { return Setup().Scale; }
    void SetScalingFactor(int32_t v) { Setup().Scale = v; }
    int32_t GetStartingPage() const { return Setup().FirstPageNumber; }
    void SetStartingPage(int32_t v) { Setup().FirstPageNumber = v; }
    TXLSHeaderFooter& GetHeaderFooter() { return FXLSHeaderFooter; }
    TXLSHorizPagebreaks& GetHorizPagebreaks() { return FHorizPagebreaks; }
    TXLSVertPagebreaks& GetVertPagebreaks() { return FVertPagebreaks; }

    // Page set-up, header and footer, margins, print options and breaks back
    // to their defaults; no print area, no print titles.
    void Clear();
    // The area becomes the sheet's print area.
    void PrintArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2);
    void ClearPrintArea();
    // Columns col1..col2 and rows row1..row2 repeat on every page; -1 leaves
    // a part out, both parts left out clear the print titles.
    void PrintTitles(int32_t col1, int32_t col2, int32_t row1, int32_t row2);
    void ClearPrintTitles();
    // True when the sheet has a print area that is one area; the corners
    // are left untouched otherwise.
    bool GetPrintArea(int32_t& col1, int32_t& row1, int32_t& col2, int32_t& row2) const;
    bool GetPrintTitles(int32_t& col1, int32_t& col2, int32_t& row1, int32_t& row2) const;
    bool GetPrintTitlesCols(int32_t& col1, int32_t& col2) const;
    bool GetPrintTitlesRows(int32_t& row1, int32_t& row2) const;
    // Width and height of the paper in centimetres; 0 x 0 for a size the
    // table does not know.
    TXLSPointF PaperSizeDim() const;

    TXc12DataWorksheet* FXc12Sheet; // borrowed
    TXLSNames* FNames;              // borrowed; none for a sheet outside a workbook

private:
    TXc12PageSetup& Setup() const { return FXc12Sheet->PageSetup; }
    TXc12PageMargins& Margins() const { return FXc12Sheet->PageMargins; }
    // The sheet's built-in name of that kind, added when missing, with the
    // definition (which is compiled).
    void SetBuiltInName(TXc12BuiltInName kind, const UnicodeString& definition);
    bool GetBuiltInArea(TXc12BuiltInName kind, int32_t& col1, int32_t& row1, int32_t& col2,
                        int32_t& row2) const;

    TXLSHeaderFooter FXLSHeaderFooter;
    TXLSVertPagebreaks FVertPagebreaks;
    TXLSHorizPagebreaks FHorizPagebreaks;
};

// The sheet part of a reference for the sheet name: always between
// apostrophes, an apostrophe inside doubled, so that any name compiles.
UnicodeString XLSQuotedSheetRef(const UnicodeString& sheetName);
