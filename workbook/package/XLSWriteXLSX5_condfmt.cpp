// The conditional formats and data validations of a worksheet in the xlsx
// writer: each model conditional format becomes a conditionalFormatting
// element with its rules (formulas, colour scale, data bar, icon set), and
// the sheet's validation list the dataValidations element. Formulas the
// model holds compiled are decoded by the writer's formula codec, like the
// formulas of cells; a rule's differential format is written as its index in
// the style sheet's list, which must hold it.
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/XLSFormulaTypes5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/package/XLSWriteXLSX5.h"

namespace x = xpgParserXLSX;

namespace {

// Turns the conditional formats and validations of FCurrSheet into elements of the worksheet tree,
// which is saved later. WriteSheetRules drives it: each format goes through WriteSheetCondFmt,
// which copies the rule's plain fields, resolves its differential format with DxfIndex and its
// formulas with RuleFormula, and sends each threshold through WriteSheetCfvo. A rule formula may
// be held compiled or as text, and the compiled form wins; validation formulas are taken as text.
// FCurrSheet must be set beforehand, since the decoder needs its cells and index and the errors
// its name.
constexpr uint32_t kDefaultBarColor = 0xFF638EC6;

// The areas as the items of an sqref list.
void AreasToList(const TCellAreas& areas, TStringXpgList& list) {
    for (int32_t i = 0; i < areas.Count(); ++i) {
        const TCellArea& a = *areas.GetItems(i);
        // The area is filled by position, both rows before both columns; another order would give
        // a different range without any error.
        list.Add(
            CellAreaToAreaStr(TXLSCellArea{a.GetRow1(), a.GetRow2(), a.GetCol1(), a.GetCol2()}));
    }
}

// The markup holds formulas without their leading "=", newer functions with
// their prefix.
UnicodeString FormulaText(const UnicodeString& text) {
    // One leading sign is cut and later ones stay: "=A1=5" becomes "A1=5". Text without the sign,
    // or empty, is passed on whole.
    return XLSPrefixNewerFunctions(!text.empty() && text[0] == u'=' ? text.substr(1) : text);
}

} // namespace

// Gives the position of a format in the style sheet's list, or -1 for null, meaning no format.
// Anything else that can not be found there throws, which is better than writing an index that
// points at some other format. The text in "where" completes the message with the place of use.
int32_t TXLSWriteXLSX::DxfIndex(const TXc12DXF* dxf, const UnicodeString& where) const {
    if (!dxf) return -1;
    const TXc12DXFs& dxfs = *FManager->FStyleSheet->FDXFs;
    const int32_t index = dxf->GetIndex();
    // The format's own index is not enough: it must belong to this very list, and the entry at
    // that index must be the same object. The range tests come first so that GetItems is not asked
    // for an entry outside the list.
    if (dxf->GetOwner() != &dxfs || index < 0 || index >= dxfs.Count() ||
        dxfs.GetItems(index) != dxf)
        throw VURORException(u"Sheet \"" + FCurrSheet->Name + u"\": " + where +
                             u" has a differential format that is not in the workbook's styles");
    return index;
}

UnicodeString TXLSWriteXLSX::RuleFormula(const UnicodeString& text, const uint8_t* ptgs,
                                         int32_t size) {
    // Compiled bytes take precedence and the text is then ignored. A pointer with size 0 counts as
    // not compiled and falls back to the text.
    if (ptgs && size > 0)
        return Formulas().DecodeFormula(FCurrSheet->Cells.get(), FCurrSheet->GetIndex(), ptgs, size,
                                        true);
    return FormulaText(text);
}

void TXLSWriteXLSX::WriteSheetCfvo(const TXc12Cfvo& cfvo, x::TCT_Cfvo& e) {
    e.FType = uint8_t(cfvo.Type);
    // Only a threshold of the formula type is treated as a formula. For the other types the value
    // goes out as it stands, and compiled bytes are not looked at.
    e.FVal =
        cfvo.Type == x12ctFormula ? RuleFormula(cfvo.Val, cfvo.Ptgs.get(), cfvo.PtgsSz) : cfvo.Val;
    e.FGte = cfvo.Gte;
    WriteExtensions(cfvo.ExtLst, e.FExtLst);
}

void TXLSWriteXLSX::WriteSheetColors(const TXc12Color& color, x::TCT_Color& e) {
    GetColor(color, e);
}

// Adds the ranges and rules to a new element. The plain fields are copied whatever the rule's
// type, and the switch then fills the one structure that belongs to that type.
void TXLSWriteXLSX::WriteSheetCondFmt(const TXc12ConditionalFormatting& cf,
                                      x::TCT_ConditionalFormatting& e) {
    e.FPivot = cf.Pivot;
    AreasToList(cf.SQRef, e.FSqrefXpgList);
    for (int32_t i = 0; i < cf.CfRules.Count(); ++i) {
        const TXc12CfRule& rule = *cf.CfRules.GetItems(i);
        x::TCT_CfRule& r = *e.FCfRuleXpgList.Add();
        r.FType = uint8_t(rule.Type);
        r.FDxfId = DxfIndex(rule.DXF, u"a conditional format rule");
        r.FPriority = rule.Priority;
        r.FStopIfTrue = rule.StopIfTrue;
        r.FAboveAverage = rule.AboveAverage;
        r.FPercent = rule.Percent;
        r.FBottom = rule.Bottom;
        r.FOperator = uint8_t(rule.Operator);
        r.FText = rule.Text;
        r.FTimePeriod = uint8_t(rule.TimePeriod);
        r.FRank = rule.Rank;
        r.FStdDev = rule.StdDev;
        r.FEqualAverage = rule.EqualAverage;
        // A slot counts as used when it has text or compiled bytes, since a compiled formula may
        // have no text. An unused slot adds no element, so no empty formula is written.
        for (int32_t f = 0; f < TXc12CfRule::FormulaMaxCount(); ++f)
            if (!rule.Formula[f].empty() || rule.PtgsSz[f] > 0)
                r.FFormulaXpgList.Add(
                    RuleFormula(rule.Formula[f], rule.Ptgs[f].get(), rule.PtgsSz[f]));
        switch (rule.Type) {
        // Thresholds and colours are two separate lists matched by position, so both must keep the
        // model's order.
        case x12ctColorScale:
            for (int32_t c = 0; c < rule.ColorScale.Cfvos.Count(); ++c)
                WriteSheetCfvo(*rule.ColorScale.Cfvos.GetItems(c),
                               *r.FColorScale.FCfvoXpgList.Add());
            for (int32_t c = 0; c < rule.ColorScale.Colors.Count(); ++c)
                WriteSheetColors(rule.ColorScale.Colors.GetItems(c),
                                 *r.FColorScale.FColorXpgList.Add());
            break;
        case x12ctDataBar: {
            const TXc12DataBar& bar = rule.DataBar;
            r.FDataBar.FMinLength = bar.MinLength;
            r.FDataBar.FMaxLength = bar.MaxLength;
            r.FDataBar.FShowValue = bar.ShowValue;
            // A bar always has its two thresholds; minimum and maximum ones
            // carry no value.
            WriteSheetCfvo(bar.Cfvo1, *r.FDataBar.FCfvoXpgList.Add());
            // The order of the two calls matters: the first threshold belongs to the shortest bar,
            // the second to the longest.
            WriteSheetCfvo(bar.Cfvo2, *r.FDataBar.FCfvoXpgList.Add());
            // The bar's colour is required; a bar without one gets the
            // usual blue.
            if (bar.Color.ColorType != exctUnassigned)
                WriteSheetColors(bar.Color, r.FDataBar.FColor);
            else
                r.FDataBar.FColor.SetRgb(int32_t(kDefaultBarColor));
            break;
        }
        case x12ctIconSet: {
            const TXc12IconSet& set = rule.IconSet;
            r.FIconSet.FIconSet = uint8_t(set.IconSet);
            r.FIconSet.FShowValue = set.ShowValue;
            r.FIconSet.FPercent = set.Percent;
            r.FIconSet.FReverse = set.Reverse;
            // As many thresholds are written as the model holds, in its order.
            for (int32_t c = 0; c < set.Cfvos.Count(); ++c)
                WriteSheetCfvo(*set.Cfvos.GetItems(c), *r.FIconSet.FCfvoXpgList.Add());
            break;
        }
        // The other types have no structure of their own; their fields and formulas above are all
        // they need.
        default:
            break;
        }
        // Placed after the switch so that rules of every type keep their extensions.
        WriteExtensions(rule.ExtLst, r.FExtLst);
    }
    WriteExtensions(cf.ExtLst, e.FExtLst);
}

void TXLSWriteXLSX::WriteSheetRules(x::TCT_Worksheet& ws) {
    const TXc12ConditionalFormattings& formats = *FCurrSheet->ConditionalFormatting;
    for (int32_t i = 0; i < formats.Count(); ++i)
        WriteSheetCondFmt(*formats.GetItems(i), *ws.FConditionalFormattingXpgList.Add());

    const TXc12DataValidations& validations = *FCurrSheet->DataValidations;
    // Leaves the validations element untouched when there are none. The conditional formats are
    // already added by then, so this return must stay below their loop.
    if (validations.Count() == 0) return;
    x::TCT_DataValidations& e = ws.FDataValidations;
    e.FDisablePrompts = validations.DisablePrompts;
    e.FXWindow = validations.XWindow;
    e.FYWindow = validations.YWindow;
    // Agrees with the items written, as the loop adds exactly one per validation.
    e.FCount = validations.Count();
    for (int32_t i = 0; i < validations.Count(); ++i) {
        const TXc12DataValidation& v = *validations.GetItems(i);
        x::TCT_DataValidation& d = *e.FDataValidationXpgList.Add();
        d.FType = uint8_t(v.Type);
        d.FErrorStyle = uint8_t(v.ErrorStyle);
        d.FImeMode = uint8_t(v.ImeMode);
        d.FOperator = uint8_t(v.Operator);
        d.FAllowBlank = v.AllowBlank;
        // In the markup a true showDropDown hides the arrow of a list; the flag is copied as it
        // is, not turned round.
        d.FShowDropDown = v.ShowDropDown;
        d.FShowInputMessage = v.ShowInputMessage;
        d.FShowErrorMessage = v.ShowErrorMessage;
        d.FErrorTitle = v.ErrorTitle;
        d.FError = v.Error;
        d.FPromptTitle = v.PromptTitle;
        d.FPrompt = v.Prompt;
        AreasToList(v.Sqref, d.FSqrefXpgList);
        // These formulas are plain text in the model, so they skip RuleFormula and lose just their
        // leading sign and gain the function prefixes.
        d.FFormula1 = FormulaText(v.Formula1);
        d.FFormula2 = FormulaText(v.Formula2);
    }
}
