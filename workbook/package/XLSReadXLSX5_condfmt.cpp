// The conditional formats and data validations of the xlsx reader, copied
// from the parsed worksheet element into the sheet model: each
// conditionalFormatting with its rules (formulas as text, the first three;
// colour scale, data bar and icon set thresholds and colours), and the
// dataValidations list. Ranges and differential formats are checked; one
// that points outside the sheet or the style sheet ends the load with a
// message naming the sheet.
#include <algorithm>

#include "workbook/api/XLSUtils5.h"
#include "workbook/package/XLSReadXLSX5.h"

namespace x = xpgParserXLSX;

namespace {

// A type of 255 becomes x12ctNum, while any other value is cast by ordinal. The value stays as the
// file gives it and is not evaluated here.
void ReadCfvo(const x::TCT_Cfvo& e, TXc12Cfvo& cfvo) {
    cfvo.Clear(e.FType == 255 ? x12ctNum : TXc12CfvoType(e.FType), e.FVal, e.FGte);
    TXLSReadXLSX::ReadExtensions(e.FExtLst, cfvo.ExtLst);
}

// Appends in file order without emptying the target first, so the caller hands over a list that is
// already clear.
void ReadCfvos(const x::TCT_CfvoXpgList& list, TXc12Cfvos& cfvos) {
    for (int i = 0; i < list.Count(); ++i)
        ReadCfvo(*list.GetItems(i), *cfvos.Add());
}

} // namespace

// Fills the current sheet's model, so FCurrSheet must be set before the call. Each entry is added
// to the model first and filled afterwards; a bad range or format index that ends the load
// therefore leaves a partly filled entry behind.
void TXLSReadXLSX::ReadSheetRules(const x::TCT_Worksheet& ws) {
    TXc12ConditionalFormattings& formats = *FCurrSheet->ConditionalFormatting;
    for (int i = 0; i < ws.FConditionalFormattingXpgList.Count(); ++i) {
        const x::TCT_ConditionalFormatting& e = *ws.FConditionalFormattingXpgList.GetItems(i);
        TXc12ConditionalFormatting& cf = *formats.AddCF();
        cf.Clear();
        cf.Pivot = e.FPivot;
        // The last argument is the wording that names the culprit in the error message.
        SheetAreas(e.FSqrefXpgList, cf.SQRef, u"a conditional format");
        for (int r = 0; r < e.FCfRuleXpgList.Count(); ++r) {
            const x::TCT_CfRule& er = *e.FCfRuleXpgList.GetItems(r);
            TXc12CfRule& rule = *cf.CfRules.Add();
            rule.Clear();
            // These three are copied by ordinal, so the parser's and the model's enumerations must
            // list their values in the same order.
            rule.Type = TXc12CfType(er.FType);
            rule.Operator = TXc12ConditionalFormattingOperator(er.FOperator);
            rule.TimePeriod = TXc12TimePeriod(er.FTimePeriod);
            // The index is looked up in the style sheet, which therefore has to be read before the
            // sheet's rules.
            rule.DXF = DxfAt(er.FDxfId, u"a conditional format rule");
            rule.Priority = er.FPriority;
            rule.StopIfTrue = er.FStopIfTrue;
            rule.AboveAverage = er.FAboveAverage;
            rule.Percent = er.FPercent;
            rule.Bottom = er.FBottom;
            rule.Text = er.FText;
            rule.Rank = er.FRank;
            rule.StdDev = er.FStdDev;
            rule.EqualAverage = er.FEqualAverage;
            // A rule holds at most three formulas; further ones are dropped.
            const int formulas =
                std::min(er.FFormulaXpgList.Count(), TXc12CfRule::FormulaMaxCount());
            // Formula f goes to slot f. With two formulas, slots 0 and 1 are set and slot 2 stays
            // as Clear left it; with five, only the first three are copied.
            for (int f = 0; f < formulas; ++f)
                rule.SerFormulas(f, er.FFormulaXpgList.GetItems(f));
            // The three blocks below depend on which child element is there, not on the rule's
            // type.
            if (er.FColorScale.Available()) {
                ReadCfvos(er.FColorScale.FCfvoXpgList, rule.ColorScale.Cfvos);
                // Thresholds and colours are separate lists matched by position, so file order
                // must be kept in both.
                for (int c = 0; c < er.FColorScale.FColorXpgList.Count(); ++c) {
                    TXc12Color color;
                    GetColor(*er.FColorScale.FColorXpgList.GetItems(c), color);
                    rule.ColorScale.Colors.Add(color);
                }
            }
            if (er.FDataBar.Available()) {
                const x::TCT_DataBar& bar = er.FDataBar;
                rule.DataBar.MinLength = bar.FMinLength;
                rule.DataBar.MaxLength = bar.FMaxLength;
                rule.DataBar.ShowValue = bar.FShowValue;
                // The first threshold goes to Cfvo1 and the second to Cfvo2. With only one, Cfvo2
                // keeps its cleared state; a third or later one is ignored.
                if (bar.FCfvoXpgList.Count() > 0)
                    ReadCfvo(*bar.FCfvoXpgList.GetItems(0), rule.DataBar.Cfvo1);
                if (bar.FCfvoXpgList.Count() > 1)
                    ReadCfvo(*bar.FCfvoXpgList.GetItems(1), rule.DataBar.Cfvo2);
                if (bar.FColor.Available()) GetColor(bar.FColor, rule.DataBar.Color);
            }
            if (er.FIconSet.Available()) {
                const x::TCT_IconSet& set = er.FIconSet;
                rule.IconSet.IconSet = TXc12IconSetType(set.FIconSet);
                rule.IconSet.ShowValue = set.FShowValue;
                rule.IconSet.Percent = set.FPercent;
                rule.IconSet.Reverse = set.FReverse;
                // Unlike the data bar, an icon set takes as many thresholds as the file lists.
                ReadCfvos(set.FCfvoXpgList, rule.IconSet.Cfvos);
            }
            ReadExtensions(er.FExtLst, rule.ExtLst);
        }
        // The block's own extensions, held apart from those of its rules.
        ReadExtensions(e.FExtLst, cf.ExtLst);
    }

    const x::TCT_DataValidations& dv = ws.FDataValidations;
    // Ends the whole method, so reading added below this point is skipped for a sheet without
    // validations.
    if (!dv.Available()) return;
    TXc12DataValidations& validations = *FCurrSheet->DataValidations;
    validations.DisablePrompts = dv.FDisablePrompts;
    validations.XWindow = dv.FXWindow;
    validations.YWindow = dv.FYWindow;
    for (int i = 0; i < dv.FDataValidationXpgList.Count(); ++i) {
        const x::TCT_DataValidation& e = *dv.FDataValidationXpgList.GetItems(i);
        TXc12DataValidation& v = *validations.AddDV();
        v.Clear();
        v.Type = TXc12DataValidationType(e.FType);
        v.ErrorStyle = TXc12DataValidationErrorStyle(e.FErrorStyle);
        v.ImeMode = TXc12DataValidationImeMode(e.FImeMode);
        v.Operator = TXc12DataValidationOperator(e.FOperator);
        v.AllowBlank = e.FAllowBlank;
        v.ShowDropDown = e.FShowDropDown;
        v.ShowInputMessage = e.FShowInputMessage;
        v.ShowErrorMessage = e.FShowErrorMessage;
        v.ErrorTitle = e.FErrorTitle;
        v.Error = e.FError;
        v.PromptTitle = e.FPromptTitle;
        v.Prompt = e.FPrompt;
        SheetAreas(e.FSqrefXpgList, v.Sqref, u"a data validation");
        // Both formulas are copied whatever the type or operator, even where the operator compares
        // with just one.
        v.Formula1 = e.FFormula1;
        v.Formula2 = e.FFormula2;
    }
}
