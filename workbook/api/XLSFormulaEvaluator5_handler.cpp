// The engine's evaluator as the formula handler's evaluator: chain, cells,
// results and progress.
#include "workbook/api/XLSFormulaEvaluator5.h"

#include <unordered_set>

#include "workbook/api/XLSCellMMU5.h"
#include "workbook/api/XLSFormulaHelper5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/Xc12Manager5.h"

namespace {

// Connects the formula handler to the workbook and the calculation engine: it lists the formula
// cells in chain order, reads them, evaluates token code and writes results back. Values cross
// between the engine's TXLSCalcValue and the handler's TXLSFormulaValue in the two conversion
// functions. BuildChain comes first in a full calculation, because it fills FStoredBefore, from
// which ReadCell later answers. Each calculation runs on a new TXLSFormulaEvaluator over FBook,
// which Prepare must connect to the user functions before it is used.
uint64_t ItemKey(const TXLSCalcChainItem& item) {
    // The sheet takes bits 48-63, the row bits 16-47 and the column the low 16, so the parts
    // cannot overlap: sheet 1, row 2, column 3 gives 0x0001000000020003. The row goes through
    // uint32_t first, so that a sign extension cannot spill into the sheet bits.
    return (uint64_t(item.SheetIndex) << 48) | (uint64_t(uint32_t(item.Row)) << 16) | item.Col;
}

// Only the value is carried over; the reference fields of the handler's value are dropped. Another
// value type gives a default TXLSCalcValue.
TXLSCalcValue FromFormulaValue(const TXLSFormulaValue& value) {
    switch (value.ValType) {
    case xfvtFloat:
        return TXLSCalcValue::FromNumber(value.vFloat);
    case xfvtBoolean:
        return TXLSCalcValue::FromBoolean(value.vBoolean);
    case xfvtError:
        return TXLSCalcValue::FromError(value.vError);
    case xfvtString:
        return TXLSCalcValue::FromText(value.vString);
    default:
        return TXLSCalcValue();
    }
}

// The cached result of a formula cell.
TXLSFormulaValue StoredResult(const TXLSCellItem& cell) {
    TXLSFormulaValue v;
    switch (TXLSCellMMU::CellType(cell)) {
    case xctFloatFormula:
        v.ValType = xfvtFloat;
        v.vFloat = TXLSCellMMU::GetFormulaValFloat(cell);
        break;
    case xctStringFormula:
        v.ValType = xfvtString;
        v.vString = TXLSCellMMU::GetFormulaValString(cell);
        break;
    case xctBooleanFormula:
        v.ValType = xfvtBoolean;
        v.vBoolean = TXLSCellMMU::GetFormulaValBoolean(cell);
        break;
    case xctErrorFormula:
        v.ValType = xfvtError;
        v.vError = TXLSCellMMU::GetFormulaValError(cell);
        break;
    default:
        break;
    }
    return v;
}

} // namespace

// A reference to one area fills the reference fields but reads no cell: its kind falls to the
// default branch below and the value is a number. Evaluate replaces that number with the cell's
// value afterwards.
TXLSFormulaValue TXLSFormulaEvaluatorImpl::ToFormulaValue(const TXLSCalcValue& value) {
    TXLSFormulaValue v;
    TXLSCalcValue scalar = value;
    if (value.Kind == TXLSCalcValue::cvRef) {
        if (value.Areas.size() == 1) {
            const TXLSCalcArea& a = value.Areas[0];
            // An area whose corners coincide, such as B2:B2, is a single cell reference; B2:C3 is
            // an area.
            v.RefType = a.Col1 == a.Col2 && a.Row1 == a.Row2 ? xfrtRef : xfrtArea;
            v.RefSheet = a.Sheet;
            v.RefArea = TXLSCellArea{a.Col1, a.Row1, a.Col2, a.Row2};
        } else {
            // A reference with no area or with several has no single rectangle to report, so it
            // becomes a value error and leaves the reference fields unset.
            scalar = TXLSCalcValue::FromError(errValue);
        }
    }
    switch (scalar.Kind) {
    case TXLSCalcValue::cvNumber:
        v.ValType = xfvtFloat;
        v.vFloat = scalar.Number;
        break;
    case TXLSCalcValue::cvText:
        v.ValType = xfvtString;
        v.vString = scalar.Text;
        break;
    case TXLSCalcValue::cvBoolean:
        v.ValType = xfvtBoolean;
        v.vBoolean = scalar.Boolean;
        break;
    case TXLSCalcValue::cvError:
        v.ValType = xfvtError;
        // errUnknown names no error, so the handler gets a value error instead.
        v.vError = scalar.Error == errUnknown ? errValue : scalar.Error;
        break;
    default:
        v.ValType = xfvtFloat; // an empty result shows as 0
        break;
    }
    return v;
}

// The handler's own event has priority; the workbook's event is used only without one, and only
// when the book is of the component class. Otherwise user functions stay unconnected.
void TXLSFormulaEvaluatorImpl::Prepare(TXLSFormulaEvaluator& evaluator) {
    if (FUserFunc) {
        // The lambda captures a copy of the event, not this object, so a later change of FUserFunc
        // does not affect an evaluator already prepared.
        const TXLSUserFuncEvent event = FUserFunc;
        evaluator.OnUserFunction = [event](const UnicodeString& name,
                                           const std::vector<TXLSCalcValue>& args,
                                           TXLSCalcValue& result) {
            TXLSCalcUserFuncData data(args, result);
            return event(name, data);
        };
    } else if (auto* component = dynamic_cast<DARAViroZuzudER5*>(&FBook)) {
        evaluator.OnUserFunction = component->GetOnUserFunction();
    }
}

// Works in three passes: remember the stored results, calculate everything while recording the
// order, then append the formulas that have no tokens.
void TXLSFormulaEvaluatorImpl::BuildChain(std::vector<TXLSCalcChainItem>& chain) {
    chain.clear();
    FStoredBefore.clear();
    for (int32_t s = 0; s < FBook.Count(); ++s) {
        TXLSCellMMU& cells = *FBook.GetItems(s)->Cells();
        cells.BeginIterate(0);
        while (cells.IterateNext())
            if (TXLSCellMMU::IsFormula(*cells.IterCell())) {
                TXLSCalcChainItem item;
                item.SheetIndex = uint16_t(s);
                item.Col = uint16_t(cells.IterCellCol());
                item.Row = cells.IterCellRow();
                // Must be taken before CalculateAll runs, so that ReadCell can still give the
                // result from before the calculation.
                FStoredBefore[ItemKey(item)] = StoredResult(*cells.IterCell());
            }
    }
    TXLSFormulaEvaluator evaluator(FBook);
    Prepare(evaluator);
    // Has to be set before CalculateAll; the evaluator records into the caller's vector, which is
    // read again right below.
    evaluator.FChain = &chain;
    evaluator.CalculateAll();
    // Formulas the evaluator did not calculate (not compiled) come last, for
    // the handler to report.
    std::unordered_set<uint64_t> listed;
    for (const TXLSCalcChainItem& item : chain)
        listed.insert(ItemKey(item));
    for (int32_t s = 0; s < FBook.Count(); ++s) {
        TXLSCellMMU& cells = *FBook.GetItems(s)->Cells();
        cells.BeginIterate(0);
        while (cells.IterateNext()) {
            const TXLSCellItem& cell = *cells.IterCell();
            // Compiled formulas are skipped here even when the chain lacks them; only formulas
            // without tokens are appended, in sheet and iteration order.
            if (!TXLSCellMMU::IsFormula(cell) || TXLSCellMMU::IsFormulaCompiled(cell)) continue;
            TXLSCalcChainItem item;
            item.SheetIndex = uint16_t(s);
            item.Col = uint16_t(cells.IterCellCol());
            item.Row = cells.IterCellRow();
            if (!listed.count(ItemKey(item))) chain.push_back(item);
        }
    }
}

// No chain is attached here, and FStoredBefore keeps what the last BuildChain put there.
bool TXLSFormulaEvaluatorImpl::CalculateForSave() {
    TXLSFormulaEvaluator evaluator(FBook);
    Prepare(evaluator);
    return evaluator.CalculateForSave();
}

TXLSFormulaValue TXLSFormulaEvaluatorImpl::Evaluate(int32_t sheetIndex, int32_t col, int32_t row,
                                                    const uint8_t* ptgs, int32_t size,
                                                    const TXLSCellArea* /*targetArea*/) {
    // The formulas of an array or data table keep the values of their
    // members: the evaluator gives the anchor's value.
    TXLSFormulaEvaluator evaluator(FBook);
    Prepare(evaluator);
    const TXLSCalcValue value = evaluator.Evaluate(ptgs, size, sheetIndex, col, row);
    // The evaluator is local, so its volatile flag is copied out after the evaluation and before
    // it goes away.
    FVolatile = evaluator.FVolatile;
    TXLSFormulaValue result = ToFormulaValue(value);
    // The reference fields stay and only the value fields are replaced: a formula =A1 returns both
    // the reference to A1 and the value for the formula's own cell. CellResult gets col and row
    // because that value can depend on where the formula stands.
    if (value.Kind == TXLSCalcValue::cvRef && value.Areas.size() == 1) {
        const TXLSFormulaValue cell = ToFormulaValue(evaluator.CellResult(value, col, row));
        result.ValType = cell.ValType;
        result.vFloat = cell.vFloat;
        result.vBoolean = cell.vBoolean;
        result.vError = cell.vError;
        result.vString = cell.vString;
    } else if (value.Kind == TXLSCalcValue::cvArray) {
        // ToFormulaValue alone would turn an array into 0, so the array is first reduced to the
        // value for this cell.
        result = ToFormulaValue(evaluator.CellResult(value, col, row));
    }
    return result;
}

// A missing sheet or cell returns the result with its initial state, a cell without a formula
// returns ccNotFormula, and a formula returns its tokens, target area and stored result. Ptgs
// stays empty for a formula that is not compiled.
TXLSCalcCell TXLSFormulaEvaluatorImpl::ReadCell(const TXLSCalcChainItem& item) {
    TXLSCalcCell result;
    if (item.SheetIndex >= FBook.Count()) return result;
    TXLSCellMMU& cells = *FBook.GetItems(item.SheetIndex)->Cells();
    TXLSCellItem cell;
    if (!cells.FindCell(item.Col, item.Row, cell)) return result;
    if (!TXLSCellMMU::IsFormula(cell)) {
        result.State = TXLSCalcCell::ccNotFormula;
        return result;
    }
    result.State = TXLSCalcCell::ccFormula;
    if (TXLSCellMMU::IsFormulaCompiled(cell)) {
        const uint8_t* ptgs = nullptr;
        const int32_t size = TXLSCellMMU::GetFormulaPtgs(cell, ptgs);
        // The tokens are copied, so the result does not point into the cell store.
        if (size > 0) result.Ptgs.assign(ptgs, ptgs + size);
        if (const TXLSFormulaArea* area = TXLSCellMMU::GetFormulaTargetArea(cell)) {
            result.HasTargetArea = true;
            result.TargetArea =
                TXLSCellArea{int32_t(area->Col1), int32_t(area->Row1), int32_t(area->Col2),
                             int32_t(area->Row2)};
        }
    }
    // A formula that was not there when BuildChain ran has no entry and gives its present result.
    const auto before = FStoredBefore.find(ItemKey(item));
    result.Stored = before != FStoredBefore.end() ? before->second : StoredResult(cell);
    return result;
}

void TXLSFormulaEvaluatorImpl::StoreResult(const TXLSCalcChainItem& item,
                                           const TXLSFormulaValue& value) {
    if (item.SheetIndex >= FBook.Count()) return;
    TXLSCellMMU& cells = *FBook.GetItems(item.SheetIndex)->Cells();
    TXLSCellItem cell;
    // The cell is looked up again at each store; if it is gone or no longer holds a formula,
    // nothing is written.
    if (!cells.FindCell(item.Col, item.Row, cell) || !TXLSCellMMU::IsFormula(cell)) return;
    // The value type selects both the field and the AddFormulaVal overload. Another type leaves
    // the stored result as it was.
    switch (value.ValType) {
    case xfvtFloat:
        cells.AddFormulaVal(cell, item.Col, item.Row, value.vFloat);
        break;
    case xfvtBoolean:
        cells.AddFormulaVal(cell, item.Col, item.Row, value.vBoolean);
        break;
    case xfvtError:
        cells.AddFormulaVal(cell, item.Col, item.Row, value.vError);
        break;
    case xfvtString:
        cells.AddFormulaVal(cell, item.Col, item.Row, value.vString);
        break;
    default:
        break;
    }
}

// Prepare is not needed: the value is only turned into text and no formula runs.
UnicodeString TXLSFormulaEvaluatorImpl::ValueText(const TXLSFormulaValue& value) {
    TXLSFormulaEvaluator evaluator(FBook);
    return evaluator.ValueText(FromFormulaValue(value));
}

UnicodeString TXLSFormulaEvaluatorImpl::CellName(const TXLSCalcChainItem& item) {
    // An index beyond the last sheet gives an empty name, so the text then starts with "!".
    const UnicodeString sheet =
        item.SheetIndex < FBook.Count() ? FBook.GetItems(item.SheetIndex)->GetName() : UnicodeString();
    return sheet + u"!" + ColRowToRefStr(item.Col, item.Row);
}

UnicodeString TXLSFormulaEvaluatorImpl::FormulaText(const TXLSCalcChainItem& item) {
    if (item.SheetIndex >= FBook.Count()) return {};
    return FBook.GetItems(item.SheetIndex)->GetAsFormula(item.Col, item.Row);
}

// The three progress methods pass straight to the workbook's manager, which keeps the state; count
// is the total for the steps that WorkProgress reports.
void TXLSFormulaEvaluatorImpl::BeginProgress(int32_t count) {
    FBook.Manager()->BeginProgress(xptCalculateFormulas, count);
}

void TXLSFormulaEvaluatorImpl::WorkProgress(int32_t step) {
    FBook.Manager()->WorkProgress(step);
}

void TXLSFormulaEvaluatorImpl::EndProgress() {
    FBook.Manager()->EndProgress();
}
