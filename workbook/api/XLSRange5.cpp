/*
 * Formats a rectangular area of one sheet, one attribute per call, and lets the worksheet hand
 * that area out. GetRange or GetRangeRef positions the sheet's single range object, which stores
 * the corners. A setter then passes a short statement to Edit, which opens the format command on
 * the sheet, runs the statement and applies the result to those corners. Corners and command are
 * the state the setters share, so the range is positioned first and keeps its place for the calls
 * that follow.
 */
#include "workbook/api/XLSRange5.h"

#include <algorithm>

#include "workbook/api/XLSWorksheet5.h"

TXLSRange::TXLSRange(TXc12Manager* manager, TXLSWorksheet* sheet)
    : FManager(manager), FSheet(sheet), FCmdFormat(std::make_unique<TXLSCmdFormat>(manager)) {
    // Merge mode is chosen once here; Edit does not state it again, so changing it would alter
    // what each setter does to the attributes it leaves out.
    FCmdFormat->SetMode(xcfmMerge);
}

TXLSRange::~TXLSRange() = default;

void TXLSRange::SetType() {
    // Only equality of the corners counts, so their order does not matter. Columns 2 to 2 with
    // rows 0 to 4 give xrtColumn, which means one column wide, not a whole sheet column.
    if (FCol1 == FCol2 && FRow1 == FRow2)
        FRangeType = xrtCell;
    else if (FCol1 == FCol2)
        FRangeType = xrtColumn;
    else if (FRow1 == FRow2)
        FRangeType = xrtRow;
    else
        FRangeType = xrtArea;
}

TXLSRange* TXLSRange::GetItems(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    // The work is done on the parameters, so the exception leaves the range on its former area.
    if (!ClipAreaToSheet(col1, row1, col2, row2))
        throw VURORException("Range is outside sheet limits");
    NormalizeArea(col1, row1, col2, row2);
    FCol1 = col1;
    FRow1 = row1;
    FCol2 = col2;
    FRow2 = row2;
    SetType();
    return this;
}

TXLSRange* TXLSRange::GetItemsRef(const UnicodeString& area) {
    AreaStrToColRow(area, FCol1, FRow1, FCol2, FRow2);
    SetType();
    return this;
}

// As a template it has to be defined in this file, ahead of the setters that use it. If the
// statement throws, Apply is not reached.
template <class F> void TXLSRange::Edit(F statement) {
    FCmdFormat->BeginEdit(FSheet);
    // The statement runs before Edit returns, which is why the setters' lambdas can capture their
    // arguments by reference.
    statement(*FCmdFormat);
    FCmdFormat->Apply(FCol1, FRow1, FCol2, FRow2);
}

void TXLSRange::BorderStyle(TXc12CellBorderStyle value, TCmdBorderSide side) {
    Edit([&](TXLSCmdFormat& cmd) {
        cmd.Border().SetStyle(value);
        cmd.Border().SetSide(side, true);
    });
}

void TXLSRange::BorderColor(uint32_t rgb, TCmdBorderSide side) {
    Edit([&](TXLSCmdFormat& cmd) {
        cmd.Border().Color().SetRGB(rgb);
        cmd.Border().SetSide(side, true);
    });
}

void TXLSRange::SetBorderOutlineStyle(TXc12CellBorderStyle value) {
    Edit([&](TXLSCmdFormat& cmd) {
        cmd.Border().SetStyle(value);
        cmd.Border().Preset(cbspOutline);
    });
}

void TXLSRange::SetBorderOutlineColor(uint32_t rgb) {
    Edit([&](TXLSCmdFormat& cmd) {
        cmd.Border().Color().SetRGB(rgb);
        cmd.Border().Preset(cbspOutline);
    });
}

void TXLSRange::SetBorderDiagStyle(TXc12CellBorderStyle value) {
    Edit([&](TXLSCmdFormat& cmd) {
        // Both diagonals are stated within one edit, so the area is formatted in a single pass.
        cmd.Border().SetStyle(value);
        cmd.Border().SetSide(cbsDiagLeft, true);
        cmd.Border().SetSide(cbsDiagRight, true);
    });
}

void TXLSRange::SetBorderDiagColor(uint32_t rgb) {
    Edit([&](TXLSCmdFormat& cmd) {
        cmd.Border().Color().SetRGB(rgb);
        cmd.Border().SetSide(cbsDiagLeft, true);
        cmd.Border().SetSide(cbsDiagRight, true);
    });
}

void TXLSRange::SetFillPatternForeColor(uint32_t rgb) {
    // The names cross over: the fore colour goes to the command's BgColor, and the back colour
    // below goes to PatColor.
    Edit([&](TXLSCmdFormat& cmd) { cmd.Fill().BgColor().SetRGB(rgb); });
}

void TXLSRange::SetFillPatternBackColor(uint32_t rgb) {
    Edit([&](TXLSCmdFormat& cmd) { cmd.Fill().PatColor().SetRGB(rgb); });
}

void TXLSRange::SetFillPatternPattern(TXc12FillPattern value) {
    Edit([&](TXLSCmdFormat& cmd) { cmd.Fill().SetPatternStyle(value); });
}

void TXLSRange::SetFontName(const UnicodeString& value) {
    Edit([&](TXLSCmdFormat& cmd) { cmd.Font().SetName(value); });
}

void TXLSRange::SetFontSize(double points) {
    // The size is in points; SetFontSize20(220) arrives here as 11.0.
    Edit([&](TXLSCmdFormat& cmd) { cmd.Font().SetSize(points); });
}

void TXLSRange::SetFontColor(uint32_t rgb) {
    Edit([&](TXLSCmdFormat& cmd) { cmd.Font().Color().SetRGB(rgb); });
}

void TXLSRange::SetFontStyle(TXc12FontStyles value) {
    Edit([&](TXLSCmdFormat& cmd) { cmd.Font().SetStyle(value); });
}

void TXLSRange::SetFontUnderline(TXc12Underline value) {
    Edit([&](TXLSCmdFormat& cmd) { cmd.Font().SetUnderline(value); });
}

void TXLSRange::SetFontSubSuperScript(TXc12SubSuperscript value) {
    Edit([&](TXLSCmdFormat& cmd) { cmd.Font().SetSubSuperscript(value); });
}

void TXLSRange::SetFontCharset(uint8_t value) {
    Edit([&](TXLSCmdFormat& cmd) { cmd.Font().SetCharset(value); });
}

void TXLSRange::SetHorizAlignment(TXc12HorizAlignment value) {
    Edit([&](TXLSCmdFormat& cmd) { cmd.Alignment().SetHorizontal(value); });
}

void TXLSRange::SetVertAlignment(TXc12VertAlignment value) {
    Edit([&](TXLSCmdFormat& cmd) { cmd.Alignment().SetVertical(value); });
}

void TXLSRange::SetIndent(int32_t value) {
    Edit([&](TXLSCmdFormat& cmd) { cmd.Alignment().SetIndent(value); });
}

void TXLSRange::SetRotation(int32_t value) {
    Edit([&](TXLSCmdFormat& cmd) { cmd.Alignment().SetRotation(value); });
}

void TXLSRange::SetWrapText(bool value) {
    Edit([&](TXLSCmdFormat& cmd) { cmd.Alignment().SetWrapText(value); });
}

void TXLSRange::SetShrinkToFit(bool value) {
    Edit([&](TXLSCmdFormat& cmd) { cmd.Alignment().SetShrinkToFit(value); });
}

void TXLSRange::SetNumberFormat(const UnicodeString& value) {
    Edit([&](TXLSCmdFormat& cmd) { cmd.Number().SetFormat(value); });
}

void TXLSRange::SetProtection(TXc12CellProtections value) {
    Edit([&](TXLSCmdFormat& cmd) {
        // A bit that is not set makes no call at all, so this setter can turn protection flags on
        // but never off.
        if (value & Xc12ProtectionBit(cpLocked)) cmd.Protection().SetLocked(true);
        if (value & Xc12ProtectionBit(cpHidden)) cmd.Protection().SetHidden(true);
    });
}

TXLSRange* TXLSWorksheet::GetRange(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    // Made on first use and then reused: a second GetRange returns the same pointer, and a caller
    // still holding the first one now formats the new area.
    if (!FRange) FRange = std::make_unique<TXLSRange>(FManager, this);
    return FRange->GetItems(col1, row1, col2, row2);
}

TXLSRange* TXLSWorksheet::GetRangeRef(const UnicodeString& area) {
    if (!FRange) FRange = std::make_unique<TXLSRange>(FManager, this);
    return FRange->GetItemsRef(area);
}
