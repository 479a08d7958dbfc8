/*
 * Resets and copies the conditional formats and data validations of a sheet, and carries area
 * operations through to the cells they cover. Copying runs from the top down: a list empties
 * itself, has the class factory make an item for each source item and assigns to it, and a format
 * hands the style sheet on to its rules. A rule only borrows its DXF, so Xc12CopyDXF decides which
 * list the copy's DXF comes from. Formula texts travel with their compiled tokens, kept as a
 * buffer and a separate size that have to agree.
 */
#include "workbook/model/Xc12DataWorksheet5_condfmt.h"

#include <algorithm>

#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12DataWorksheet5.h"
#include "workbook/package/xpgPUtils.h"

TXc12DXF* Xc12CopyDXF(TXc12DXF* current, TXc12DXF* source, TXc12DataStyleSheet* styles) {
    // Without a source DXF, current comes back unchanged, so a target that already had one keeps
    // it.
    if (!source) return current;
    if (!current) {
        // With styles null the owner of the source DXF is taken to be a TXc12DXFs without a check.
        // The chosen list grows with every copy made here: two new rules whose sources share one
        // DXF end up with two equal ones.
        TXc12DXFs* list = styles ? styles->FDXFs.get() : static_cast<TXc12DXFs*>(source->FOwner);
        if (!list) throw VURORException("TODO");
        TXc12DXF* copy = list->Add();
        copy->Assign(*source);
        return copy;
    }
    // Within one list the pointer itself can be shared, because its holders only borrow it;
    // current stays in the list.
    if (current->FOwner == source->FOwner) return source;
    throw VURORException("TODO");
}

// ---- thresholds, colours, icon sets, data bars, colour scales ----------------------------

void TXc12Cfvo::Clear() {
    Clear(x12ctNum, UnicodeString(), true);
}

void TXc12Cfvo::Clear(TXc12CfvoType type, const UnicodeString& val, bool gte) {
    Type = type;
    Val = val;
    Gte = gte;
    ExtLst.clear();
}

double TXc12Cfvo::GetAsFloat() const {
    return XmlStrToFloat(Val);
}

void TXc12Cfvo::SetAsFloat(double value) {
    Val = XmlFloatToStr(value);
}

void TXc12Cfvo::Assign(const TXc12Cfvo& source) {
    Type = source.Type;
    Val = source.Val;
    Gte = source.Gte;
    ExtLst = source.ExtLst;
    // The size, not the pointer, tells whether there are tokens, so a buffer whose size is 0 is
    // not copied.
    if (source.PtgsSz > 0) {
        Ptgs = Xc12CopyPtgs(source.Ptgs.get(), source.PtgsSz);
        PtgsSz = source.PtgsSz;
    }
}

// The threshold is already in the list when its values are set; the list owns it and the caller
// gets a borrowed pointer.
TXc12Cfvo* TXc12Cfvos::Add(TXc12CfvoType type, const UnicodeString& val, bool gte) {
    TXc12Cfvo* cfvo = Add();
    cfvo->Clear(type, val, gte);
    return cfvo;
}

void TXc12Colors::Add(uint32_t rgb) {
    TXc12Color color;
    RGBColorToXc12(rgb, color);
    FItems.push_back(color);
}

// Returns a copy, so changing the result does not change the list. With three colours, 0 to 2 are
// valid, and both -1 and 3 go to Xc12RaiseListIndex.
TXc12Color TXc12Colors::GetItems(int32_t index) const {
    if (index < 0 || index >= Count()) Xc12RaiseListIndex(index);
    return FItems[size_t(index)];
}

void TXc12IconSet::Clear() {
    IconSet = x12ist3TrafficLights1;
    ShowValue = true;
    Percent = true;
    Reverse = false;
}

void TXc12IconSet::Assign(const TXc12IconSet& source) {
    IconSet = source.IconSet;
    ShowValue = source.ShowValue;
    Percent = source.Percent;
    Reverse = source.Reverse;
    Cfvos.Assign(source.Cfvos);
}

void TXc12DataBar::Clear() {
    MinLength = 10;
    MaxLength = 90;
    ShowValue = true;
    // Only the type is reset; it marks the colour as unassigned whatever its other fields still
    // hold.
    Color.ColorType = exctUnassigned;
    Cfvo1.Clear();
    Cfvo2.Clear();
}

void TXc12DataBar::Assign(const TXc12DataBar& source) {
    MinLength = source.MinLength;
    MaxLength = source.MaxLength;
    ShowValue = source.ShowValue;
    Color = source.Color;
    Cfvo1.Assign(source.Cfvo1);
    Cfvo2.Assign(source.Cfvo2);
}

void TXc12ColorScale::Clear() {
    Cfvos.Clear();
    Colors.Clear();
}

void TXc12ColorScale::Assign(const TXc12ColorScale& source) {
    Clear();
    Cfvos.Assign(source.Cfvos);
    Colors.Assign(source.Colors);
}

// ---- rules -------------------------------------------------------------------------------

void TXc12CfRule::Clear() {
    // Type, Operator and TimePeriod need a separate unset value (255), because 0 is a real choice
    // in each: Type 0 is x12ctExpression.
    Type = x12ctUnset;
    // The rule does not own the DXF, so it only lets go of the pointer; the DXF stays in its list.
    DXF = nullptr;
    Priority = 0;
    StopIfTrue = false;
    AboveAverage = true;
    Percent = false;
    Bottom = false;
    Operator = x12cfoUnset;
    Text.clear();
    TimePeriod = x12tpUnset;
    Rank = 0;
    StdDev = 0;
    EqualAverage = false;
    ColorScale.Clear();
    DataBar.Clear();
    IconSet.Clear();
    ExtLst.clear();
}

// Guards the three arrays that run in parallel: text, tokens and token size. Indexes 0, 1 and 2
// pass, 3 raises. The evaluation values have a variable count and are checked against that
// instead.
void TXc12CfRule::CheckIndex(int32_t index) {
    if (index < 0 || index >= FormulaMaxCount()) throw VURORException("Index out of range");
}

const UnicodeString& TXc12CfRule::GetFormulas(int32_t index) const {
    CheckIndex(index);
    return Formula[index];
}

void TXc12CfRule::SerFormulas(int32_t index, const UnicodeString& text) {
    CheckIndex(index);
    Formula[index] = text;
    // The tokens were compiled from the old text. Buffer and size are reset together, since Assign
    // reads a size above 0 as the sign that there is a buffer to copy.
    Ptgs[index].reset();
    PtgsSz[index] = 0;
}

// The pointer is borrowed and becomes invalid once SerFormulas or SetPtgs replaces the buffer of
// this index. It is null when the formula has no tokens.
uint8_t* TXc12CfRule::GetPtgs(int32_t index) const {
    CheckIndex(index);
    return Ptgs[index].get();
}

// The size keeps its previous value, so the caller must also call SetPtgsSz; Assign passes over a
// buffer whose size is 0.
void TXc12CfRule::SetPtgs(int32_t index, TXc12Ptgs ptgs) {
    CheckIndex(index);
    Ptgs[index] = std::move(ptgs);
}

int32_t TXc12CfRule::GetPtgsSz(int32_t index) const {
    CheckIndex(index);
    return PtgsSz[index];
}

void TXc12CfRule::SetPtgsSz(int32_t index, int32_t size) {
    CheckIndex(index);
    PtgsSz[index] = size;
}

double TXc12CfRule::GetValues(int32_t index) const {
    if (index < 0 || index >= GetValuesCount()) Xc12RaiseListIndex(index);
    return Values[size_t(index)];
}

void TXc12CfRule::SetValues(int32_t index, double value) {
    if (index < 0 || index >= GetValuesCount()) Xc12RaiseListIndex(index);
    Values[size_t(index)] = value;
}

// Sorts in place, so an index taken before the call may name another value afterwards.
void TXc12CfRule::SortValues() {
    SortDoubleArray(Values);
}

void TXc12CfRule::Assign(const TXc12CfRule& source, TXc12DataStyleSheet* styles) {
    for (int32_t i = 0; i < FormulaMaxCount(); ++i) {
        Formula[i] = source.Formula[i];
        if (source.PtgsSz[i] > 0) {
            Ptgs[i] = Xc12CopyPtgs(source.Ptgs[i].get(), source.PtgsSz[i]);
            PtgsSz[i] = source.PtgsSz[i];
        }
    }
    Type = source.Type;
    // This step can raise when both rules have a DXF and the lists differ. The formulas and the
    // type have been copied by then, while the fields below still hold their old values.
    DXF = Xc12CopyDXF(DXF, source.DXF, styles);
    Priority = source.Priority;
    StopIfTrue = source.StopIfTrue;
    AboveAverage = source.AboveAverage;
    Percent = source.Percent;
    Bottom = source.Bottom;
    Operator = source.Operator;
    Text = source.Text;
    TimePeriod = source.TimePeriod;
    Rank = source.Rank;
    StdDev = source.StdDev;
    EqualAverage = source.EqualAverage;
    ColorScale.Assign(source.ColorScale);
    DataBar.Assign(source.DataBar);
    IconSet.Assign(source.IconSet);
}

void TXc12CfRules::Assign(const TXc12CfRules& source, TXc12DataStyleSheet* styles) {
    // Clearing first would empty the source as well if both were the same list.
    if (&source == this) return;
    Clear();
    for (const auto& rule : source.FItems)
        Add()->Assign(*rule, styles);
}

// ---- items over cell areas ----------------------------------------------------------------

bool TXc12AreasItem::Intersect(int32_t col1, int32_t row1, int32_t col2, int32_t row2) const {
    // The const Areas() is used here; it reaches the virtual one of the derived class, which
    // returns that item's own area list.
    return Areas().AreaInAreas(col1, row1, col2, row2);
}

// Only the covered areas are extended. Formula texts held by the item are not adjusted here, nor
// in the other area operations below.
void TXc12AreasItem::Copy(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
                          int32_t deltaRow) {
    Areas().Copy(col1, row1, col2, row2, deltaCol, deltaRow);
}

void TXc12AreasItem::Delete(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    Areas().Delete(col1, row1, col2, row2);
}

void TXc12AreasItem::Include(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    Areas().Include(col1, row1, col2, row2);
}

// This overload has no source block and passes on the distance alone; the one below limits the
// operation to a block.
void TXc12AreasItem::Move(int32_t deltaCol, int32_t deltaRow) {
    Areas().Move(deltaCol, deltaRow);
}

void TXc12AreasItem::Move(int32_t col1, int32_t row1, int32_t col2, int32_t row2, int32_t deltaCol,
                          int32_t deltaRow) {
    Areas().Move(col1, row1, col2, row2, deltaCol, deltaRow);
}

// ---- conditional formats ------------------------------------------------------------------

void TXc12ConditionalFormatting::Clear() {
    SQRef.Clear();
    CfRules.Clear();
    ExtLst.clear();
}

void TXc12ConditionalFormatting::Assign(const TXc12ConditionalFormatting& source,
                                        TXc12DataStyleSheet* styles) {
    if (&source == this) return;
    Pivot = source.Pivot;
    SQRef.Assign(source.SQRef);
    CfRules.Assign(source.CfRules, styles);
    ExtLst = source.ExtLst;
}

// The move/copy code knows items only by their base class, so the real type is tested first.
// Passing nullptr selects the overload above and puts new DXFs into the list that owns the
// source's.
void TXc12ConditionalFormatting::Assign(const TXLSMoveCopyItem& other) {
    auto* source = dynamic_cast<const TXc12ConditionalFormatting*>(&other);
    if (!source) throw VURORException("Can not assign a conditional format from another object");
    Assign(*source, nullptr);
}

TXLSMoveCopyItem* TXc12ConditionalFormattings::Add() {
    // Append takes over the new item. AddCF casts the result without a check, so CreateMember has
    // to supply a TXc12ConditionalFormatting or a class derived from it.
    return Append(CreateMember());
}

std::unique_ptr<TXc12ConditionalFormatting> TXc12ConditionalFormattings::CreateMember() {
    return ClassFactory->Create<TXc12ConditionalFormatting>(xcftConditionalFormat, nullptr);
}

void TXc12ConditionalFormattings::Assign(const TXc12ConditionalFormattings& source) {
    if (&source == this) return;
    Clear();
    // A list without a sheet falls back to null, and the copied DXFs then go to the source's own
    // list.
    TXc12DataStyleSheet* styles = Xc12Sheet ? Xc12Sheet->Styles : nullptr;
    for (int32_t i = 0; i < source.Count(); ++i)
        AddCF()->Assign(*source.GetItems(i), styles);
}

// ---- data validations ---------------------------------------------------------------------

void TXc12DataValidation::Clear() {
    Type = x12dvtNone;
    ErrorStyle = x12dvesStop;
    ImeMode = x12dvimNoControl;
    Operator = x12dvoBetween;
    // All four flags start false, so input and error messages are off until they are switched on.
    AllowBlank = ShowDropDown = ShowInputMessage = ShowErrorMessage = false;
    ErrorTitle.clear();
    Error.clear();
    PromptTitle.clear();
    Prompt.clear();
    Sqref.Clear();
    Formula1.clear();
    Formula2.clear();
}

void TXc12DataValidation::Assign(const TXc12DataValidation& source) {
    if (&source == this) return;
    Type = source.Type;
    ErrorStyle = source.ErrorStyle;
    ImeMode = source.ImeMode;
    Operator = source.Operator;
    AllowBlank = source.AllowBlank;
    ShowDropDown = source.ShowDropDown;
    ShowInputMessage = source.ShowInputMessage;
    ShowErrorMessage = source.ShowErrorMessage;
    ErrorTitle = source.ErrorTitle;
    Error = source.Error;
    PromptTitle = source.PromptTitle;
    Prompt = source.Prompt;
    Sqref.Assign(source.Sqref);
    Formula1 = source.Formula1;
    Formula2 = source.Formula2;
}

void TXc12DataValidation::Assign(const TXLSMoveCopyItem& other) {
    auto* source = dynamic_cast<const TXc12DataValidation*>(&other);
    if (!source) throw VURORException("Can not assign a data validation from another object");
    // The static type is now TXc12DataValidation, so this picks the overload above and does not
    // call itself again.
    Assign(*source);
}

void TXc12DataValidations::Clear() {
    TXLSMoveCopyList::Clear();
    DisablePrompts = false;
    XWindow = 0;
    YWindow = 0;
}

TXLSMoveCopyItem* TXc12DataValidations::Add() {
    return Append(CreateMember());
}

std::unique_ptr<TXc12DataValidation> TXc12DataValidations::CreateMember() {
    return ClassFactory->Create<TXc12DataValidation>(xcftDataValidationsMember, nullptr);
}

void TXc12DataValidations::Assign(const TXc12DataValidations& source) {
    if (&source == this) return;
    // The base Clear removes the items only; the Clear of this class would also reset
    // DisablePrompts, XWindow and YWindow, which keep this list's values here.
    TXLSMoveCopyList::Clear();
    for (int32_t i = 0; i < source.Count(); ++i)
        AddDV()->Assign(*source.GetItems(i));
}
