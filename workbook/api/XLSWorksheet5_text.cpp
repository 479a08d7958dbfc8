// The worksheet's text forms of a cell: the display text through the cell's
// number format, the formatted text and its HTML, rich text from simple tags;
// RTF is refused.
#include <cmath>

#include "base/format_settings.h"
#include "workbook/api/XLSExcelMask5.h"
#include "workbook/api/XLSFormattedText5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/Xc12DataSST5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/model/Xc12XFEditor5.h"

namespace {

[[noreturn]] void NoRTF() {
    throw VURORException("RTF input and output are not supported");
}

UnicodeString DateText(double value, bool date1904) {
    TExcelMask mask(FormatSettings.ShortDateFormat);
    mask.SetDate1904(date1904);
    return mask.Format(value);
}

UnicodeString TimeText(double value) {
    return TExcelMask(FormatSettings.LongTimeFormat).Format(value - std::floor(value));
}

} // namespace

UnicodeString TXLSWorksheet::GetFormatString(const TXLSCellItem& cell, uint32_t* color) {
    if (color) *color = XLS_MASK_NO_COLOR;
    if (!cell.Data) return {};
    if (TXLSCellMMU::IsFormula(cell) && (GetOptions() & (1u << soShowFormulas))) {
        if (!TXLSCellMMU::IsFormulaCompiled(cell)) return TXLSCellMMU::GetFormula(cell);
        const uint8_t* ptgs = nullptr;
        int32_t size = TXLSCellMMU::GetFormulaPtgs(cell, ptgs);
        if (FOwner && FOwner->Formulas())
            return FOwner->Formulas()->DecodeFormula(Cells(), Index(), ptgs, size, false);
        TXLSFormulaHandler handler(*FManager);
        return handler.DecodeFormula(Cells(), Index(), ptgs, size, false);
    }
    double value = 0;
    switch (TXLSCellMMU::CellType(cell)) {
    case xctBoolean:
        return TXLSCellMMU::GetBoolean(cell) ? G_StrTRUE : G_StrFALSE;
    case xctBooleanFormula:
        return TXLSCellMMU::GetFormulaValBoolean(cell) ? G_StrTRUE : G_StrFALSE;
    case xctError:
        return CellErrorToErrorText(TXLSCellMMU::GetError(cell));
    case xctErrorFormula:
        return CellErrorToErrorText(TXLSCellMMU::GetFormulaValError(cell));
    case xctString:
        return Cells()->GetString(cell);
    case xctStringFormula:
        return TXLSCellMMU::GetFormulaValString(cell);
    case xctFloat:
        value = TXLSCellMMU::GetFloat(cell);
        break;
    case xctFloatFormula:
        value = TXLSCellMMU::GetFormulaValFloat(cell);
        break;
    default:
        return {};
    }
    const TXc12XF* xf = FManager->FStyleSheet->FXFs->GetItems(TXLSCellMMU::GetStyle(cell));
    const TXc12NumberFormat* format = xf ? xf->GetNumFmt() : nullptr;
    int32_t id = format ? format->GetIndex() : 0;
    // Dates count in the workbook's date system.
    const bool date1904 = FManager->FWorkbook->WorkbookPr.Date1904;
    if (id == 14) return DateText(value, date1904);
    if (id == 20) return TimeText(value);
    if (id == 22) {
        UnicodeString text = DateText(value, date1904);
        if (value != std::floor(value)) text += u" " + TimeText(value);
        return text;
    }
    UnicodeString code = format ? format->GetValue() : UnicodeString();
    if (code.empty() && id > 0 && id < 50) code = ExcelStandardNumFormats[id];
    if (!code.empty()) {
        TExcelMask mask(code);
        mask.SetDate1904(date1904);
        return mask.Format(value, color);
    }
    if (FDefDecimals < 0) return XLSGeneralNumberText(value);
    UnicodeString fixed = u"#,##0";
    if (FDefDecimals > 0) fixed += u"." + UnicodeString(size_t(std::min(FDefDecimals, 30)), u'0');
    return TExcelMask(fixed).Format(value);
}

UnicodeString TXLSWorksheet::GetAsFmtString(int32_t col, int32_t row) {
    TXLSCellItem cell;
    if (!Cells()->FindCell(col, row, cell)) return {};
    return GetFormatString(cell);
}

UnicodeString TXLSWorksheet::GetAsFmtStringRef(const UnicodeString& ref) {
    int32_t col = 0, row = 0;
    return RefStrToColRow(ref, col, row) ? GetAsFmtString(col, row) : UnicodeString();
}

std::unique_ptr<TXLSFormattedText> TXLSWorksheet::MakeFormattedText(const TXLSCellItem& cell) {
    try {
        auto text = std::make_unique<TXLSFormattedText>();
        const TXc12XF* xf = FManager->FStyleSheet->FXFs->GetItems(TXLSCellMMU::GetStyle(cell));
        const TXc12Font* font =
            xf && xf->GetFont() ? xf->GetFont() : FManager->FStyleSheet->FFonts->GetDefaultFont();
        const TXc12FontRun* runs = nullptr;
        int32_t count = 0;
        if (TXLSCellMMU::CellType(cell) == xctString) {
            UnicodeString s = Cells()->GetString(cell, runs, count);
            if (count > 0) {
                text->Add(s, *font);
                for (int32_t i = 0; i < count; ++i)
                    text->AddRun(runs[i].Index, runs[i].Font ? *runs[i].Font : *font);
                return text;
            }
        }
        text->Add(GetFormatString(cell), *font);
        return text;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool TXLSWorksheet::MakeFormattedText(int32_t col, int32_t row,
                                      std::unique_ptr<TXLSFormattedText>& text) {
    TXLSCellItem cell;
    if (!Cells()->FindCell(col, row, cell)) return false;
    text = MakeFormattedText(cell);
    return true;
}

UnicodeString TXLSWorksheet::GetAsHTML(int32_t col, int32_t row) {
    std::unique_ptr<TXLSFormattedText> text;
    if (!MakeFormattedText(col, row, text) || !text) return {};
    return text->AsHTML();
}

void TXLSWorksheet::RichTextCell(int32_t col, int32_t row, const UnicodeString& text,
                                 const std::vector<TXc12FontRun>& runs) {
    TXc12DataStyleSheet& styles = *FManager->FStyleSheet;
    if (int32_t(text.size()) > TXc12DataSST::MaxTextLength) {
        styles.XFEditor().FreeFonts(runs.data(), int32_t(runs.size()));
        throw VURORException("Rich text string to long.");
    }
    // The column's format, else the row's: not the workbook's default format
    // and not the format of a cell stored there.
    int32_t style = 0;
    const TXc12Column* column = FColumns->FindCol(col);
    if (column && column->Style && column->Style->GetIndex() != 0)
        style = column->Style->GetIndex();
    else
        style = Cells()->GetRowStyle(row);
    int32_t index =
        runs.empty() ? FManager->FSST->AddString(text)
                     : FManager->FSST->AddFormattedString(text, runs.data(), int32_t(runs.size()));
    Cells()->StoreString(col, row, style, index);
}

void TXLSWorksheet::SetAsSimpleTags(int32_t col, int32_t row, const UnicodeString& text) {
    TXc12DataStyleSheet& styles = *FManager->FStyleSheet;
    int32_t style = GetDefaultFormat(col, row);
    const TXc12XF* xf = styles.FXFs->GetItems(style);
    const TXc12Font* base = xf && xf->GetFont() ? xf->GetFont() : styles.FFonts->GetDefaultFont();
    UnicodeString plain;
    std::vector<TXc12FontRun> runs;
    TXLSFontRunBuilder::FromSimpleTags(text, *base, styles, plain, runs);
    RichTextCell(col, row, plain, runs);
}

void TXLSWorksheet::SetAsSimpleTagsRef(const UnicodeString& ref, const UnicodeString& text) {
    int32_t col = 0, row = 0;
    if (!RefStrToColRow(ref, col, row)) {
        FManager->FErrors->Warning(ref, 3004);
        return;
    }
    SetAsSimpleTags(col, row, text);
}

std::string TXLSWorksheet::GetAsRichText(int32_t, int32_t) {
    NoRTF();
}
void TXLSWorksheet::SetAsRichText(int32_t, int32_t, const std::string&) {
    NoRTF();
}
void TXLSWorksheet::RichTextLoadFromStream(int32_t, int32_t, TStream&) {
    NoRTF();
}
void TXLSWorksheet::RichTextLoadFromFile(int32_t, int32_t, const UnicodeString&) {
    NoRTF();
}
void TXLSWorksheet::RichTextSaveToStream(int32_t, int32_t, TStream&) {
    NoRTF();
}
void TXLSWorksheet::RichTextSaveToFile(int32_t, int32_t, const UnicodeString&) {
    NoRTF();
}
void TXLSWorksheet::ImportRichText(int32_t, int32_t, const UnicodeString&) {
    NoRTF();
}
