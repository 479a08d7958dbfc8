// Autofilter placement with its filter-database name, custom conditions and
// the pass test of a filter column.
#include "workbook/api/XLSAutofilter5.h"

#include <algorithm>
#include <cmath>

#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSPrintSettings5.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/model/Xc12DataWorksheet5.h"
#include "workbook/model/Xc12Utils5.h"

namespace {

// "true" and "false" in any case, or a number (not 0 is true).
bool TryStrToBool(const UnicodeString& text, bool& value) {
    // The words are tried before the number. "2" reads as true and "0" as false; any other text
    // returns false and leaves value untouched.
    if (SameTextAscii(text, u"true")) {
        value = true;
        return true;
    }
    if (SameTextAscii(text, u"false")) {
        value = false;
        return true;
    }
    double number = 0;
    if (!XLSTryStrToFloat(text, number)) return false;
    value = number != 0;
    return true;
}

// The test of a value against a condition, value on the left.
template <class T> bool Compare(const T& value, const T& operand, TXc12FilterOperator op) {
    switch (op) {
    case x12foEqual:
        return value == operand;
    case x12foLessThan:
        return value < operand;
    case x12foLessThanOrEqual:
        return value <= operand;
    case x12foNotEqual:
        return value != operand;
    case x12foGreaterThanOrEqual:
        return value >= operand;
    case x12foGreaterThan:
        return value > operand;
    }
    // Reached only by an operator value outside the cases above; such a condition lets nothing
    // pass.
    return false;
}

// Reads a condition's text for the kind of value; false when it is not
// usable for that kind.
bool Read(const UnicodeString& text, UnicodeString& out) {
    // An empty text means that there is no condition, not a comparison with the empty string.
    out = text;
    return !text.empty();
}
bool Read(const UnicodeString& text, double& out) {
    return XLSTryStrToFloat(text, out);
}
bool Read(const UnicodeString& text, bool& out) {
    return TryStrToBool(text, out);
}

// A value-list item matching the value.
bool Matches(const UnicodeString& item, const UnicodeString& value) {
    return SameTextAscii(item, value);
}
bool Matches(const UnicodeString& item, double value) {
    double number = 0;
    if (!XLSTryStrToFloat(item, number)) return false;
    // The tolerance follows the smaller magnitude but does not go below 1e-12: near 1000000 it is
    // 1e-6, near 0.5 it is 1e-12.
    const double tolerance = std::max(1e-12 * std::min(std::fabs(number), std::fabs(value)), 1e-12);
    return std::fabs(number - value) <= tolerance;
}
bool Matches(const UnicodeString& item, bool value) {
    bool b = false;
    // An item that reads neither as a word nor as a number matches neither true nor false.
    return TryStrToBool(item, b) && b == value;
}

template <class T> bool ApplyTo(const TXc12FilterColumn& column, const T& value) {
    const std::vector<UnicodeString>& list = column.Filters.Filter;
    const TXc12CustomFilters& custom = column.CustomFilters;
    T operand1{}, operand2{};
    const bool usable1 = Read(custom.Filter1.Val, operand1);
    // Without a list the first condition is required; a usable second one does not replace it.
    if (!usable1 && list.empty()) return false;
    if (!list.empty())
        return std::any_of(list.begin(), list.end(),
                           [&](const UnicodeString& item) { return Matches(item, value); });
    const bool r1 = Compare(value, operand1, custom.Filter1.Operator);
    // An empty or unreadable second condition leaves the decision to the first. With "> 10" and "<
    // 20", the value 25 fails under And but passes under Or.
    if (!Read(custom.Filter2.Val, operand2)) return r1;
    const bool r2 = Compare(value, operand2, custom.Filter2.Operator);
    return custom.And ? r1 && r2 : r1 || r2;
}

} // namespace

// ---- TXLSAutofilterColumn ----------------------------------------------------------------

void TXLSAutofilterColumn::Add(const UnicodeString& text, TXc12FilterOperator op) {
    // Only condition 1 is written. Condition 2 stays as it was, and the overload for two
    // conditions relies on this call for its first half.
    CustomFilters.Assigned = true;
    CustomFilters.Filter1.Val = text;
    CustomFilters.Filter1.Operator = op;
}

void TXLSAutofilterColumn::Add(double value, TXc12FilterOperator op) {
    // Conditions are stored as text; the number is read back with XLSTryStrToFloat when a value is
    // tested.
    Add(XLSFloatToStr(value), op);
}

void TXLSAutofilterColumn::Add(const UnicodeString& text1, const UnicodeString& text2,
                               TXc12FilterOperator op1, TXc12FilterOperator op2) {
    Add(text1, op1);
    CustomFilters.Filter2.Val = text2;
    CustomFilters.Filter2.Operator = op2;
}

void TXLSAutofilterColumn::Add(double value1, double value2, TXc12FilterOperator op1,
                               TXc12FilterOperator op2) {
    Add(XLSFloatToStr(value1), XLSFloatToStr(value2), op1, op2);
}

bool TXLSAutofilterColumn::Apply(const UnicodeString& value) const {
    return ApplyTo(*this, value);
}

bool TXLSAutofilterColumn::Apply(double value) const {
    return ApplyTo(*this, value);
}

bool TXLSAutofilterColumn::Apply(bool value) const {
    return ApplyTo(*this, value);
}

// ---- TXLSAutofilter ----------------------------------------------------------------------

void TXLSAutofilter::Add(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    // Clearing comes first, as it drops the old columns and deletes the old name; done after the
    // next line it would act on the new area.
    Clear();
    SetCellArea(Ref, col1, row1, col2, row2);
    // Without names or a sheet the area is still set, but no name is made, so Assigned stays
    // false.
    if (!FNames || !FXc12Sheet) return;
    const int32_t sheet = FXc12Sheet->GetIndex();
    TXc12DefinedName* name = FNames->FindBuiltIn(bnFilterDatabase, sheet);
    if (!name) name = FNames->Add(bnFilterDatabase, sheet);
    const UnicodeString definition = XLSQuotedSheetRef(FXc12Sheet->Name) +
                                     AreaToRefStr(col1, row1, col2, row2, true, true, true, true);
    // The lookup yields the model's base type; a name of the API class takes the text through
    // SetDefinition, any other one as plain content.
    if (auto* apiName = dynamic_cast<TXLSName*>(name))
        apiName->SetDefinition(definition);
    else
        name->SetContent(definition);
    name->Hidden = true;
}

void TXLSAutofilter::Clear() {
    // The base class must be named here, or the method would call itself without end.
    TXc12AutoFilter::Clear();
    if (FNames && FXc12Sheet) FNames->Delete(bnFilterDatabase, FXc12Sheet->GetIndex());
}

bool TXLSAutofilter::Assigned() const {
    // The answer rests on the defined name alone, not on Ref, so a name already in the workbook
    // counts as well.
    return FNames && FXc12Sheet && FNames->FindBuiltIn(bnFilterDatabase, FXc12Sheet->GetIndex());
}

TXLSAutofilterColumn* TXLSAutofilter::AddColumn(int32_t colId) {
    // Looking the offset up first keeps one column for each offset; a reused column keeps its
    // conditions.
    TXc12FilterColumn* column = FilterColumns.Find(colId);
    if (!column) {
        column = FilterColumns.Add();
        column->ColId = colId;
    }
    // Null when the class factory made the column as another class.
    return dynamic_cast<TXLSAutofilterColumn*>(column);
}

TXLSAutofilterColumn* TXLSAutofilter::GetColumns(int32_t index) const {
    // The index is the position in the list, not the column's offset as in AddColumn.
    return dynamic_cast<TXLSAutofilterColumn*>(FilterColumns.GetItems(index));
}
