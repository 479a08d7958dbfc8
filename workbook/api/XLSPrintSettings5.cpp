// The print settings of a worksheet over its page set-up model and its
// built-in print names.
#include "workbook/api/XLSPrintSettings5.h"

#include "workbook/api/XLSNames5.h"
#include "workbook/model/Xc12Utils5.h"

// A horizontal break runs across the columns, so its extent is limited by the last column; a
// vertical break runs down the rows and is limited by the last row.
template <> int32_t TXLSPagebreaks<TXLSHorizPagebreak>::SpanMax() {
    return XLS_MAXCOL;
}
template <> int32_t TXLSPagebreaks<TXLSVertPagebreak>::SpanMax() {
    return XLS_MAXROW;
}

// The name is quoted whether it needs it or not, and an apostrophe inside is doubled so that it
// does not end the quoting: Bob's becomes 'Bob''s'!.
UnicodeString XLSQuotedSheetRef(const UnicodeString& sheetName) {
    UnicodeString result = u"'";
    for (char16_t c : sheetName) {
        result += c;
        if (c == u'\'') result += c;
    }
    return result + u"'!";
}

// The sheet is dereferenced here and must not be null. The name list may be null: the print area
// and title methods then store nothing and report nothing.
TXLSPrintSettings::TXLSPrintSettings(TXc12DataWorksheet* sheet, TXLSNames* names)
    : FXc12Sheet(sheet), FNames(names), FXLSHeaderFooter(&sheet->HeaderFooter),
      FVertPagebreaks(&sheet->ColBreaks), FHorizPagebreaks(&sheet->RowBreaks) {}

TPrintSetupOptions TXLSPrintSettings::GetOptions() const {
    const TXc12PageSetup& setup = Setup();
    const TXc12PrintOptions& print = FXc12Sheet->PrintOptions;
    TPrintSetupOptions options = 0;
    auto set = [&](bool on, TPrintSetupOption option) {
        if (on) options |= PrintSetupBit(option);
    };
    set(setup.Orientation == x12oPortrait, psoPortrait);
    set(setup.BlackAndWhite, psoNoColor);
    set(setup.Draft, psoDraftQuality);
    set(setup.CellComments == x12ccAsDisplayed, psoNotes);
    set(print.Headings, psoRowColHeading);
    set(print.GridLines, psoGridlines);
    set(print.HorizontalCentered, psoHorizCenter);
    set(print.VerticalCentered, psoVertCenter);
    return options;
}

// Every option is rewritten, and one that is absent is switched off; without psoPortrait the page
// becomes landscape. Callers changing a single option should start from the value of GetOptions.
void TXLSPrintSettings::SetOptions(TPrintSetupOptions value) {
    TXc12PageSetup& setup = Setup();
    TXc12PrintOptions& print = FXc12Sheet->PrintOptions;
    auto has = [&](TPrintSetupOption option) { return (value & PrintSetupBit(option)) != 0; };
    setup.Orientation = has(psoPortrait) ? x12oPortrait : x12oLandscape;
    setup.BlackAndWhite = has(psoNoColor);
    setup.Draft = has(psoDraftQuality);
    setup.CellComments = has(psoNotes) ? x12ccAsDisplayed : x12ccNone;
    print.Headings = has(psoRowColHeading);
    print.GridLines = has(psoGridlines);
    print.HorizontalCentered = has(psoHorizCenter);
    print.VerticalCentered = has(psoVertCenter);
}

void TXLSPrintSettings::Clear() {
    Setup().Clear();
    FXc12Sheet->HeaderFooter.Clear();
    Margins().Clear();
    FXc12Sheet->PrintOptions.Clear();
    FHorizPagebreaks.Clear();
    FVertPagebreaks.Clear();
    // The print area and titles are entries in the name list, not part of the sheet's page set-up,
    // so clearing the model objects above does not remove them.
    ClearPrintArea();
    ClearPrintTitles();
}

// Reuses the sheet's entry of this kind when there is one, so that setting an area twice does not
// add a second name. The sheet's index is asked for on each call because it shifts when sheets are
// inserted or deleted.
void TXLSPrintSettings::SetBuiltInName(TXc12BuiltInName kind, const UnicodeString& definition) {
    if (!FNames) return;
    const int32_t sheet = FXc12Sheet->GetIndex();
    TXc12DefinedName* name = FNames->FindBuiltIn(kind, sheet);
    if (!name) name = FNames->Add(kind, sheet);
    // A TXLSName compiles the definition, and that is what lets GetBuiltInArea recognise it as an
    // area. Other entries just keep the text.
    if (auto* apiName = dynamic_cast<TXLSName*>(name))
        apiName->SetDefinition(definition);
    else
        name->SetContent(definition);
}

void TXLSPrintSettings::PrintArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    SetBuiltInName(bnPrintArea, XLSQuotedSheetRef(FXc12Sheet->Name) +
                                    AreaToRefStr(col1, row1, col2, row2, true, true, true, true));
}

void TXLSPrintSettings::ClearPrintArea() {
    if (FNames) FNames->Delete(bnPrintArea, FXc12Sheet->GetIndex());
}

// A pair counts only when both its ends are zero or more, so -1 leaves out the columns or the
// rows; leaving out both removes the titles. Columns 0 to 1 with row 0 on sheet Data give two
// references joined by a comma, 'Data'!$A:$B,'Data'!$1:$1.
void TXLSPrintSettings::PrintTitles(int32_t col1, int32_t col2, int32_t row1, int32_t row2) {
    const bool cols = col1 >= 0 && col2 >= 0;
    const bool rows = row1 >= 0 && row2 >= 0;
    if (!cols && !rows) {
        ClearPrintTitles();
        return;
    }
    const UnicodeString sheet = XLSQuotedSheetRef(FXc12Sheet->Name);
    UnicodeString definition;
    if (cols) definition = sheet + ColsToRefStr(col1, col2, true);
    if (rows) definition += (cols ? u"," : u"") + sheet + RowsToRefStr(row1, row2, true);
    SetBuiltInName(bnPrintTitles, definition);
}

void TXLSPrintSettings::ClearPrintTitles() {
    if (FNames) FNames->Delete(bnPrintTitles, FXc12Sheet->GetIndex());
}

bool TXLSPrintSettings::GetBuiltInArea(TXc12BuiltInName kind, int32_t& col1, int32_t& row1,
                                       int32_t& col2, int32_t& row2) const {
    if (!FNames) return false;
    const TXc12DefinedName* name = FNames->FindBuiltIn(kind, FXc12Sheet->GetIndex());
    // Only a definition that is a single area has corners to report. Any other, such as two
    // references joined by a comma, gives false and leaves the outputs untouched.
    if (!name || name->SimpleName != xsntArea) return false;
    col1 = name->GetCol1();
    row1 = name->GetRow1();
    col2 = name->GetCol2();
    row2 = name->GetRow2();
    return true;
}

bool TXLSPrintSettings::GetPrintArea(int32_t& col1, int32_t& row1, int32_t& col2,
                                     int32_t& row2) const {
    return GetBuiltInArea(bnPrintArea, col1, row1, col2, row2);
}

bool TXLSPrintSettings::GetPrintTitles(int32_t& col1, int32_t& col2, int32_t& row1,
                                       int32_t& row2) const {
    // The argument order differs on purpose: this method pairs columns with columns and rows with
    // rows, while GetBuiltInArea takes corner by corner.
    return GetBuiltInArea(bnPrintTitles, col1, row1, col2, row2);
}

bool TXLSPrintSettings::GetPrintTitlesCols(int32_t& col1, int32_t& col2) const {
    int32_t c1 = 0, c2 = 0, r1 = 0, r2 = 0;
    // Title rows are an area over the full width, so an area reaching the last column means that
    // no title columns are set. Titles on rows 0 to 1 therefore give false here, while
    // GetPrintTitlesRows returns 0 and 1. The locals keep the caller's values unchanged on
    // failure.
    if (!GetPrintTitles(c1, c2, r1, r2) || c2 >= XLS_MAXCOL) return false;
    col1 = c1;
    col2 = c2;
    return true;
}

bool TXLSPrintSettings::GetPrintTitlesRows(int32_t& row1, int32_t& row2) const {
    int32_t c1 = 0, c2 = 0, r1 = 0, r2 = 0;
    if (!GetPrintTitles(c1, c2, r1, r2) || r2 >= XLS_MAXROW) return false;
    row1 = r1;
    row2 = r2;
    return true;
}

TXLSPointF TXLSPrintSettings::PaperSizeDim() const {
    struct TPaper {
        TXc12PaperSize Size;
        double Width, Height;
    };
    // Width and height are in centimetres, as A4 with 21.0 by 29.7 shows. The transverse kinds
    // repeat the size of the plain ones and the orientation setting is not consulted, so a caller
    // laying out a landscape page has to swap the two itself.
    static const TPaper kPapers[] = {
        {psLetter, 21.6, 27.9},    {psLetterSmall, 21.6, 27.9},  {psTabloid, 27.9, 43.2},
        {psLedger, 27.9, 43.2},    {psLegal, 21.6, 35.6},        {psStatement, 14.0, 21.6},
        {psExecutive, 18.4, 26.7}, {psA3, 29.7, 42.0},           {psA3Transverse, 29.7, 42.0},
        {psA4, 21.0, 29.7},        {psA4Small, 21.0, 29.7},      {psA4Transverse, 21.0, 29.7},
        {psA5, 14.8, 21.0},        {psA5Transverse, 14.8, 21.0}, {psB4, 25.0, 35.4},
        {psB5, 18.2, 25.7},        {psB5transverse, 18.2, 25.7}, {psQuarto, 21.5, 27.5},
        {psEnvDL, 11.0, 22.0},     {psEnvC5, 16.2, 22.9},        {psEnvC3, 32.4, 45.8},
        {psEnvC4, 22.9, 32.4},     {psEnvC6, 11.4, 16.2},        {psEnvC65, 11.4, 22.9},
        {psEnvB4, 25.0, 35.3},     {psISO_B4, 25.0, 35.3},       {psEnvB5, 17.6, 25.0},
        {psEnvB6, 17.6, 12.5},     {psEnvItaly, 11.0, 23.0},     {psJapanesePostcard, 10.0, 14.8},
        {psEnvInvite, 22.0, 22.0}, {psAPlus, 22.7, 35.6},        {psBPlus, 30.5, 48.7},
        {psA4Plus, 21.0, 33.0},    {psA3Extra, 32.2, 44.5},      {psA3ExtraTransverse, 32.2, 44.5},
        {psA5Extra, 17.4, 23.5},   {psB5Extra, 20.1, 27.6},      {psA2, 42.0, 59.4},
    };
    const TXc12PaperSize size = GetPaperSize();
    for (const TPaper& paper : kPapers)
        if (paper.Size == size) return {paper.Width, paper.Height};
    // A paper size that is not in the table gives a default point, which callers must be ready for
    // before they divide by or scale to it.
    return {};
}
