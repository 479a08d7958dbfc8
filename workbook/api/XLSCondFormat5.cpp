// Conditional formats: lookup by cell, differential formats for rules, the
// statistics of an area and the evaluation of a cell against the rules.
#include "workbook/api/XLSCondFormat5.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "workbook/api/XLSErrorManager5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/XLSFormulaTypes5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12DataWorksheet5.h"
#include "workbook/model/Xc12Manager5.h"

namespace {

// ---- cell values as the duplicate test compares them ----------------------------------------

struct TValue {
    // Kind tells which of the other fields count: Number for vkNumber and vkBool, Text for vkText,
    // Code for vkError. A default-made value is vkEmpty, which Duplicated never takes for a
    // duplicate.
    enum TKind { vkEmpty, vkNumber, vkBool, vkText, vkError } Kind = vkEmpty;
    double Number = 0;
    UnicodeString Text;
    TXc12CellError Code = errUnknown; // vkError: which one, when known
};

TValue Number(double v) {
    TValue r;
    r.Kind = TValue::vkNumber;
    r.Number = v;
    return r;
}
TValue Boolean(bool v) {
    TValue r;
    r.Kind = TValue::vkBool;
    // A Boolean rides in Number as 1 or 0, so Duplicated compares it with the numeric test; the
    // differing Kind keeps TRUE apart from the number 1.
    r.Number = v ? 1 : 0;
    return r;
}
TValue Text(UnicodeString v) {
    TValue r;
    r.Kind = TValue::vkText;
    r.Text = std::move(v);
    return r;
}
TValue Error(TXc12CellError code = errUnknown) {
    TValue r;
    r.Kind = TValue::vkError;
    r.Code = code;
    return r;
}

// Reads a cell into the form Duplicated compares. A constant and a formula result of the same sort
// get the same Kind, so a typed 5 and a formula giving 5 count as equal. A negative position, a
// position without a cell or a cell type that has no case here gives vkEmpty.
TValue CellValue(TXLSCellMMU& cells, int32_t col, int32_t row) {
    TXLSCellItem cell;
    if (col < 0 || row < 0 || !cells.FindCell(col, row, cell)) return TValue();
    switch (TXLSCellMMU::CellType(cell)) {
    case xctFloat:
    case xctFloatFormula:
        return Number(cells.GetFloat(col, row));
    case xctString:
    case xctStringFormula: {
        UnicodeString s;
        cells.AsString(col, row, s);
        return Text(s);
    }
    case xctBoolean:
    case xctBooleanFormula: {
        bool b = false;
        cells.GetBoolean(col, row, b);
        return Boolean(b);
    }
    case xctError:
        return Error(TXLSCellMMU::GetError(cell));
    case xctErrorFormula:
        return Error(TXLSCellMMU::GetFormulaValError(cell));
    default:
        return TValue();
    }
}

// Folds a to z and leaves other characters at their code. It works on a by-value copy, so the
// caller's text stays as it was.
UnicodeString Upper(UnicodeString s) {
    for (char16_t& c : s)
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
    return s;
}

// The value of a rule's formula (tokens compiled for the sheet) at the cell,
// by the workbook's formula evaluator: an unknown value without one, or when
// the evaluation fails. Rules report no errors.
TXLSFormulaValue EvaluateAt(const TXLSConditionalFormats* owner, const uint8_t* ptgs, int32_t size,
                            int32_t sheet, int32_t col, int32_t row) {
    // A size of 0 marks a formula that was never compiled or failed to compile, so it is turned
    // away before its tokens are touched.
    if (!owner || !owner->FFormulas || !owner->FManager || size <= 0) return {};
    // The guard is made ahead of the try block and so is still in force while an exception is
    // caught.
    TXLSErrorsIgnored ignored(*owner->FManager->FErrors);
    try {
        return owner->FFormulas->EvaluateFormula(sheet, col, row, ptgs, size);
    } catch (const Exception&) {
        return {};
    }
}

// Compiles the text for the sheet without reporting errors; no tokens when
// it does not compile.
void Compile(TXLSFormulaHandler* formulas, TXc12Manager* manager, const UnicodeString& text,
             int32_t sheetIndex, TXc12Ptgs& ptgs, int32_t& size) {
    // Size and tokens are emptied first, so an early way out leaves the pair in the not compiled
    // state, which the callers recognise by a size of 0 or less.
    size = 0;
    ptgs.reset();
    if (!formulas || !manager || text.empty()) return;
    TXLSErrorsIgnored ignored(*manager->FErrors);
    std::vector<uint8_t> tokens;
    try {
        size = formulas->EncodeFormula(text, tokens, sheetIndex);
    } catch (const Exception&) {
        size = 0;
    }
    // The tokens must outlive this call in the rule or threshold, so they are copied out of the
    // local vector.
    if (size > 0) ptgs = Xc12CopyPtgs(tokens.data(), size);
}

} // namespace

// ---- TXLSConditionalFormat ---------------------------------------------------------------

void TXLSConditionalFormat::SetStyle(TXc12CfRule& rule, TXc12FontStyles fontStyle,
                                     const TXc12Color& fillColor) {
    // The style sheet is reached through the sheet, which CreateMember links to the format;
    // without that link there is no list to add to.
    if (!FXc12Sheet || !FXc12Sheet->Styles)
        throw VURORException("The conditional format belongs to no sheet");
    // Each call adds a further entry to the style sheet's list and points the rule at it; the
    // entry the rule had before is neither changed nor removed here.
    TXc12DXF* dxf = FXc12Sheet->Styles->FDXFs->Add();
    if (fontStyle != 0) dxf->AddFont()->FStyle = fontStyle;
    if (fillColor.ColorType != exctUnassigned) {
        TXc12Fill* fill = dxf->AddFill();
        fill->SetPatternType(efpSolid);
        // In a differential format the visible colour of a solid fill is its background colour,
        // the other way round from a cell's own fill.
        fill->SetBgColor(fillColor);
    }
    rule.DXF = dxf;
}

// An empty cell and an error both mean no number here; errUnknown is what AsFloat returns when
// there was no error. The value is put back to 0 on failure, so a caller that ignores the result
// still works with a defined number.
bool TXLSConditionalFormat::CellValue(int32_t col, int32_t row, double& value) {
    bool empty = true;
    value = 0;
    TXc12CellError error = FXc12Sheet->Cells->AsFloat(col, row, value, empty);
    if (empty || error != errUnknown) {
        value = 0;
        return false;
    }
    return true;
}

// Must run before Execute and again for another area, because the statistics are stored in the
// rules themselves and a new run overwrites those of the area before. The numbers of the area are
// gathered once, then each rule gets its tokens and the statistic its type needs.
void TXLSConditionalFormat::BeginExecute(int32_t areaIndex) {
    if (!FXc12Sheet) throw VURORException("The conditional format belongs to no sheet");
    // Borrowed from SQRef, so a change to the areas calls for another BeginExecute before the next
    // Execute.
    FCurrArea = SQRef.GetItems(areaIndex);
    // Formulas are relative to the top-left cell of all the areas.
    const TXLSCellArea extent = SQRef.TotExtent();
    // Areas D5:E9 and B7:B8 have the extent B5:E9, so the anchor is B5, a cell that lies in
    // neither of them. It does not depend on areaIndex.
    FAnchorCol = extent.Col1;
    FAnchorRow = extent.Row1;
    TXLSFormulaHandler* formulas = FOwner ? FOwner->FFormulas : nullptr;
    TXc12Manager* manager = FOwner ? FOwner->FManager : nullptr;
    const int32_t sheet = FXc12Sheet->GetIndex();
    // The numbers of the area, rows outer, columns inner.
    std::vector<double> values;
    for (int32_t row = FCurrArea->GetRow1(); row <= FCurrArea->GetRow2(); ++row)
        for (int32_t col = FCurrArea->GetCol1(); col <= FCurrArea->GetCol2(); ++col) {
            double v = 0;
            if (CellValue(col, row, v)) values.push_back(v);
        }
    for (int32_t i = 0; i < CfRules.Count(); ++i) {
        TXc12CfRule& rule = *CfRules.GetItems(i);
        // A formula that has tokens already is left alone, which spares work on repeated runs; new
        // formula text takes effect only once its PtgsSz is 0 again.
        for (int32_t f = 0; f < TXc12CfRule::FormulaMaxCount(); ++f)
            if (!rule.Formula[f].empty() && rule.PtgsSz[f] <= 0)
                Compile(formulas, manager, rule.Formula[f], sheet, rule.Ptgs[f], rule.PtgsSz[f]);
        // Thresholds follow the same rule as the formulas. One whose text does not compile stays
        // without tokens, and CfvoValue then reads the text as a number.
        auto compile = [&](TXc12Cfvo& cfvo) {
            if (cfvo.PtgsSz <= 0)
                Compile(formulas, manager, cfvo.Val, sheet, cfvo.Ptgs, cfvo.PtgsSz);
        };
        for (int32_t c = 0; c < rule.ColorScale.Cfvos.Count(); ++c)
            compile(*rule.ColorScale.Cfvos.GetItems(c));
        for (int32_t c = 0; c < rule.IconSet.Cfvos.Count(); ++c)
            compile(*rule.IconSet.Cfvos.GetItems(c));
        compile(rule.DataBar.Cfvo1);
        compile(rule.DataBar.Cfvo2);
        switch (rule.Type) {
        case x12ctColorScale:
        case x12ctDataBar:
        case x12ctIconSet:
            // Starting from the opposite ends of the range lets the first number replace both.
            // With no numbers the two would stay reversed, hence the reset to 0 below.
            rule.ValMin = DBL_MAX;
            rule.ValMax = -DBL_MAX;
            for (double v : values) {
                rule.ValMin = std::min(rule.ValMin, v);
                rule.ValMax = std::max(rule.ValMax, v);
            }
            if (values.empty()) rule.ValMin = rule.ValMax = 0;
            // A colour scale's percentiles pick from the sorted numbers.
            if (rule.Type == x12ctColorScale) {
                rule.Values = values;
                rule.SortValues();
            }
            break;
        case x12ctTop10:
            // ExecuteRule finds the cut-off by its position in the list, so the numbers have to be
            // sorted before the first cell is evaluated.
            rule.Values = values;
            rule.SortValues();
            break;
        case x12ctAboveAverage: {
            double sum = 0;
            for (double v : values)
                sum += v;
            // An area without numbers gets an average of 0, which avoids dividing by a count of 0.
            rule.ValAverage = values.empty() ? 0 : sum / double(values.size());
            break;
        }
        default:
            break;
        }
    }
}

// There are two ways to a number: the tokens evaluated at the anchor cell or, when there are none,
// the text parsed as a number. Whatever fails or yields something other than a number counts as 0.
double TXLSConditionalFormat::CfvoValue(TXc12Cfvo& cfvo) {
    if (cfvo.PtgsSz <= 0) {
        double v = 0;
        return XLSTryStrToFloat(cfvo.Val, v) ? v : 0;
    }
    const TXLSFormulaValue v = EvaluateAt(FOwner, cfvo.Ptgs.get(), cfvo.PtgsSz,
                                          FXc12Sheet->GetIndex(), FAnchorCol, FAnchorRow);
    return v.ValType == xfvtFloat ? v.vFloat : 0;
}

double TXLSConditionalFormat::ColorScaleValue(TXc12CfRule& rule, TXc12Cfvo& cfvo) {
    switch (cfvo.Type) {
    case x12ctMax:
        return rule.ValMax;
    case x12ctMin:
        return rule.ValMin;
    case x12ctPercent:
    case x12ctPercentile: {
        const int32_t count = rule.GetValuesCount();
        // The percentage becomes a position in the sorted numbers: with 10 numbers, 50 gives 5 and
        // picks the sixth. Halves go to the even neighbour in the default rounding mode, so 25
        // gives 2.5 and then 2. The two tests below keep the index passed to GetValues between 0
        // and count - 1.
        const double k = std::nearbyint(CfvoValue(cfvo) / 100 * count);
        if (k < 0) return rule.ValMin;
        if (k >= count) return rule.ValMax;
        return rule.GetValues(int32_t(k));
    }
    default:
        return CfvoValue(cfvo);
    }
}

double TXLSConditionalFormat::IconValue(TXc12CfRule& rule, TXc12Cfvo& cfvo) {
    switch (cfvo.Type) {
    case x12ctPercent:
    case x12ctPercentile:
        // For an icon set this is a distance above the minimum, not a value on the cell's own
        // scale: between 20 and 120 a threshold of 33 percent gives 33. The icon set case
        // subtracts ValMin from the cell's value to match.
        return (rule.ValMax - rule.ValMin) * CfvoValue(cfvo) / 100;
    case x12ctMax:
        return rule.ValMax;
    case x12ctMin:
        return rule.ValMin;
    default:
        return CfvoValue(cfvo);
    }
}

// Compares the cell with the others of the current area until one equals it, so evaluating a whole
// area can cost the square of its size. An empty cell is never a duplicate, and values of
// different kinds never match.
bool TXLSConditionalFormat::Duplicated(int32_t col, int32_t row) {
    TXLSCellMMU& cells = *FXc12Sheet->Cells;
    const TValue self = ::CellValue(cells, col, row);
    if (self.Kind == TValue::vkEmpty) return false;
    for (int32_t r = FCurrArea->GetRow1(); r <= FCurrArea->GetRow2(); ++r)
        for (int32_t c = FCurrArea->GetCol1(); c <= FCurrArea->GetCol2(); ++c) {
            if (c == col && r == row) continue;
            const TValue other = ::CellValue(cells, c, r);
            if (other.Kind != self.Kind) continue;
            // Errors are the same only as the same error.
            if (self.Kind == TValue::vkText    ? Upper(self.Text) == Upper(other.Text)
                : self.Kind == TValue::vkError ? self.Code == other.Code
                                               : self.Number == other.Number)
                return true;
        }
    return false;
}

// The rules are tried in list order and the first one with a result ends the search. The return
// value tells which FRes fields to read; fields that belong to another result type may still hold
// what an earlier cell left there.
TXSSCondFmtResultType TXLSConditionalFormat::Execute(int32_t col, int32_t row) {
    if (!FCurrArea) throw VURORException("Conditional format: BeginExecute was not called");
    for (int32_t i = 0; i < CfRules.Count(); ++i) {
        TXc12CfRule& rule = *CfRules.GetItems(i);
        const TXSSCondFmtResultType result = ExecuteRule(rule, col, row);
        if (result == xcfrtNone) continue;
        if (result == xcfrtDXF) FResDXF = rule.DXF;
        return result;
    }
    return xcfrtNone;
}

TXSSCondFmtResultType TXLSConditionalFormat::ExecuteRule(TXc12CfRule& rule, int32_t col,
                                                         int32_t row) {
    TXLSCellMMU& cells = *FXc12Sheet->Cells;
    const int32_t sheet = FXc12Sheet->GetIndex();
    double v = 0;
    TXLSCellItem found;
    const bool stored = cells.FindCell(col, row, found);
    CellValue(col, row, v);
    // A formula's value evaluated where it stands (references not moved).
    auto formulaValue = [&](int32_t index) {
        const TXLSFormulaValue r =
            EvaluateAt(FOwner, rule.Ptgs[index].get(), rule.PtgsSz[index], sheet, col, row);
        return r.ValType == xfvtFloat ? r.vFloat : 0.0;
    };
    switch (rule.Type) {
    case x12ctExpression:
    case x12ctContainsText:
    case x12ctNotContainsText:
    case x12ctBeginsWith:
    case x12ctEndsWith:
    case x12ctContainsBlanks:
    case x12ctNotContainsBlanks:
    case x12ctContainsErrors:
    case x12ctNotContainsErrors:
    case x12ctTimePeriod: {
        if (rule.PtgsSz[0] <= 0) return xcfrtNone;
        // AdjustCell gets a buffer it can rewrite, so it works on a copy. The rule's own tokens
        // must stay written for the anchor, because the shift for the next cell is measured from
        // there again.
        std::vector<uint8_t> tokens(rule.Ptgs[0].get(), rule.Ptgs[0].get() + rule.PtgsSz[0]);
        if (FOwner && FOwner->FFormulas) {
            try {
                // With the anchor at B2 and the cell at D5, the shift is 2 columns and 3 rows.
                FOwner->FFormulas->AdjustCell(tokens.data(), int32_t(tokens.size()),
                                              col - FAnchorCol, row - FAnchorRow, false);
            } catch (const Exception&) {
                return xcfrtNone;
            }
        }
        const TXLSFormulaValue r =
            EvaluateAt(FOwner, tokens.data(), int32_t(tokens.size()), sheet, col, row);
        return r.ValType == xfvtBoolean && r.vBoolean ? xcfrtDXF : xcfrtNone;
    }
    case x12ctCellIs: {
        const double b = formulaValue(0), c = formulaValue(1);
        bool match = false;
        switch (rule.Operator) {
        case x12cfoLessThan:
            match = v < b;
            break;
        case x12cfoLessThanOrEqual:
            match = v <= b;
            break;
        case x12cfoEqual:
            match = v == b;
            break;
        case x12cfoNotEqual:
            match = v != b;
            break;
        case x12cfoGreaterThanOrEqual:
            match = v >= b;
            break;
        case x12cfoGreaterThan:
            match = v > b;
            break;
        // Both bounds belong to the range, and x12cfoNotBetween below is its exact complement.
        case x12cfoBetween:
            match = b <= v && v <= c;
            break;
        case x12cfoNotBetween:
            match = !(b <= v && v <= c);
            break;
        default:
            break;
        }
        return match ? xcfrtDXF : xcfrtNone;
    }
    case x12ctColorScale: {
        TXc12Cfvos& cfvos = rule.ColorScale.Cfvos;
        TXc12Colors& colors = rule.ColorScale.Colors;
        // The fraction t runs from 0 at the colour with index from to 1 at the next colour.
        auto gradient = [&](int32_t from, double t) {
            FResColor =
                MakeGradientColor(colors.GetItems(from).ARGB, colors.GetItems(from + 1).ARGB, t);
        };
        // Thresholds pair up with colours by index, so there must be at least as many of them as
        // there are colours.
        if (colors.Count() == 2 && cfvos.Count() >= 2) {
            // Values outside the thresholds take the end colour unmixed. Between them, 15 with
            // thresholds of 10 and 30 gives (15 - 10) / (30 - 10) = 0.25; equal thresholds give 0
            // in place of 0 / 0.
            const double lo = ColorScaleValue(rule, *cfvos.GetItems(0));
            const double hi = ColorScaleValue(rule, *cfvos.GetItems(1));
            if (v < lo)
                FResColor = colors.GetItems(0).ARGB;
            else if (v > hi)
                FResColor = colors.GetItems(1).ARGB;
            else
                gradient(0, hi == lo ? 0 : (v - lo) / (hi - lo));
        } else if (colors.Count() == 3 && cfvos.Count() >= 3) {
            // The middle threshold splits the scale into two gradients. With 10, 20 and 30, the
            // value 15 lies halfway between the first two colours and 25 halfway between the last
            // two; 20 itself is the end of the first gradient.
            const double lo = ColorScaleValue(rule, *cfvos.GetItems(0));
            const double mid = ColorScaleValue(rule, *cfvos.GetItems(1));
            const double hi = ColorScaleValue(rule, *cfvos.GetItems(2));
            if (v < lo)
                FResColor = colors.GetItems(0).ARGB;
            else if (v > hi)
                FResColor = colors.GetItems(2).ARGB;
            else if (v <= mid)
                gradient(0, mid == lo ? 0 : (v - lo) / (mid - lo));
            else
                gradient(1, hi == mid ? 0 : (v - mid) / (hi - mid));
        }
        return xcfrtColor;
    }
    case x12ctDataBar: {
        if (!stored) return xcfrtNone;
        const double lo = IconValue(rule, rule.DataBar.Cfvo1);
        const double hi = IconValue(rule, rule.DataBar.Cfvo2);
        // A maximum of 0 gives no bar length rather than a division by 0.
        if (v >= hi)
            FResPercent = 1;
        else if (rule.ValMax == 0)
            FResPercent = 0;
        else
            FResPercent = v <= lo ? rule.ValMin / rule.ValMax : v / rule.ValMax;
        FResColor = rule.DataBar.Color.ARGB;
        return rule.DataBar.ShowValue ? xcfrtDataBar : xcfrtDataBarNoText;
    }
    case x12ctIconSet: {
        FResIconStyle = rule.IconSet.IconSet;
        TXc12Cfvos& cfvos = rule.IconSet.Cfvos;
        const int32_t n = cfvos.Count();
        if (!stored || n <= 2) return xcfrtNone;
        // Percentage thresholds are distances from the minimum, so the cell's value is turned into
        // one too: with a minimum of 20 and a threshold of 33, the value 60 counts as 40 and
        // passes.
        auto compared = [&](int32_t i) {
            const TXc12CfvoType type = cfvos.GetItems(i)->Type;
            return type == x12ctPercent || type == x12ctPercentile ? v - rule.ValMin : v;
        };
        auto threshold = [&](int32_t i) { return IconValue(rule, *cfvos.GetItems(i)); };
        // Icons count down from the top band: 0 for values at or above the last threshold, n - 1
        // for values below threshold 1. Threshold 0 is not consulted. In between, the band that
        // ends at threshold i gets n - i, so with 3 icons the middle band is found at i = 2 and
        // gets 1.
        int32_t icon = 0;
        if (compared(1) < threshold(1)) {
            icon = n - 1;
        } else if (compared(n - 1) >= threshold(n - 1)) {
            icon = 0;
        } else {
            double f = 0;
            for (int32_t i = 1; i < n; ++i) {
                const double t = threshold(i);
                if (compared(1) >= f && compared(i) < t) {
                    icon = n - i;
                    break;
                }
                f = t;
            }
        }
        // Mirrors the index within 0 to n - 1; with 3 icons, 0 and 2 change places and 1 stays.
        if (rule.IconSet.Reverse) icon = n - icon - 1;
        FResIconIndex = icon;
        return rule.IconSet.ShowValue ? xcfrtIcon : xcfrtIconNoText;
    }
    case x12ctTop10: {
        const int32_t count = rule.GetValuesCount();
        const int32_t rank = rule.Rank;
        if (count == 0 || (!rule.Percent && rank >= count)) return xcfrtNone;
        int32_t index = 0;
        bool match = false;
        if (rule.Bottom) {
            // The number at this index is the first one outside the bottom group, hence the strict
            // comparison. Of 10 distinct numbers, rank 3 gives index 3 and the three smaller ones
            // match; 25 percent gives 2.5, rounded down to 2.
            index = rule.Percent ? int32_t(std::floor(double(count) * rank / 100)) : rank;
            index = std::clamp(index, 0, count - 1);
            match = v < rule.GetValues(index);
        } else {
            // Here the number at the index is the smallest inside the top group, hence >= below.
            // Of 10 distinct numbers, rank 3 gives index 7; 25 percent gives 7.5, rounded up to 8,
            // which leaves two numbers.
            index = rule.Percent ? int32_t(std::ceil(double(count) * (1 - rank / 100.0)))
                                 : count - rank;
            // A top rule of rank 0 matches nothing.
            if (index >= count) return xcfrtNone;
            index = std::max(index, 0);
            match = v >= rule.GetValues(index);
        }
        return stored && match ? xcfrtDXF : xcfrtNone;
    }
    case x12ctUniqueValues:
    case x12ctDuplicateValues: {
        const bool duplicated = Duplicated(col, row);
        // One search serves both types: the rule matches when its wish for duplicates agrees with
        // what was found.
        return (rule.Type == x12ctDuplicateValues) == duplicated ? xcfrtDXF : xcfrtNone;
    }
    case x12ctAboveAverage: {
        const double avg = rule.ValAverage;
        // AboveAverage picks the side, and EqualAverage decides whether a value equal to the
        // average counts.
        const bool match = rule.AboveAverage ? (rule.EqualAverage ? v >= avg : v > avg)
                                             : (rule.EqualAverage ? v <= avg : v < avg);
        return match ? xcfrtDXF : xcfrtNone;
    }
    default:
        return xcfrtNone;
    }
}

// ---- TXLSConditionalFormats --------------------------------------------------------------

std::unique_ptr<TXc12ConditionalFormatting> TXLSConditionalFormats::CreateMember() {
    // The base class makes the item, and the cast finds out whether it is the API's class before
    // the links are set. The format reaches the manager and formula handler through FOwner at the
    // time of use, so Bind may come after items were made.
    std::unique_ptr<TXc12ConditionalFormatting> made = TXc12ConditionalFormattings::CreateMember();
    if (auto* format = dynamic_cast<TXLSConditionalFormat*>(made.get())) {
        format->FOwner = this;
        format->FXc12Sheet = Xc12Sheet;
    }
    return made;
}

// Where formats overlap on a cell, the one with the lower index is returned.
TXLSConditionalFormat* TXLSConditionalFormats::Find(int32_t col, int32_t row) const {
    for (int32_t i = 0; i < Count(); ++i)
        if (GetItems(i)->SQRef.CellInAreas(col, row) >= 0) return GetItems(i);
    return nullptr;
}

void TXLSConditionalFormats::FillHitList(int32_t col1, int32_t row1, int32_t col2, int32_t row2,
                                         TBaseCellAreas& list) const {
    for (int32_t i = 0; i < Count(); ++i)
        GetItems(i)->SQRef.FillAndClipHitList(col1, row1, col2, row2, list, GetItems(i));
}
