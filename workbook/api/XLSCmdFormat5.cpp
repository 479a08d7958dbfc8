// The format command: building the combined format of each target, giving
// it to cells, row headers and column ranges, named default formats and the
// queue of simple commands.
#include "workbook/api/XLSCmdFormat5.h"

#include <algorithm>
#include <array>

#include "workbook/api/XLSCellAreas5.h"
#include "workbook/api/XLSCellMMU5.h"
#include "workbook/api/XLSColumns5.h"
#include "workbook/api/XLSRows5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/Xc12DataSST5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook/model/Xc12XFEditor5.h"

namespace {

// The list's item equal to the scratch one, added when the list has none.
template <class List, class Part> Part* FindOrAdd(List& list, const Part& scratch) {
    // Compares by content and copies the scratch part into the list, because the next MakeXF call
    // overwrites the scratch one. The returned part belongs to the list.
    Part* part = list.Find(scratch);
    if (!part) {
        part = list.Add();
        part->Assign(scratch);
    }
    return part;
}

} // namespace

// Tells which border settings concern one cell of an area; a cell can have several roles at once.
// In an area of columns 1 to 2 and rows 1 to 2, cell (1, 1) gets top, left and both inside bits,
// and cell (2, 2) gets right and bottom. A one-cell area gives the four outer sides and no inside
// bit; the middle of a 3 by 3 area gives the inside bits alone.
TCmdBorderSides XLSCmdBorderPositions(int32_t col, int32_t row, int32_t col1, int32_t row1,
                                      int32_t col2, int32_t row2) {
    bool top = row == row1, bottom = row == row2, left = col == col1, right = col == col2;
    TCmdBorderSides set = 0;
    if (top) set |= CmdSideBit(cbsTop);
    if (left) set |= CmdSideBit(cbsLeft);
    if (right) set |= CmdSideBit(cbsRight);
    if (bottom) set |= CmdSideBit(cbsBottom);
    // An inside bit means that the area goes on below, or to the right of, this cell. The last row
    // and last column therefore lack it, and their outer bit takes its place.
    if (!bottom) set |= CmdSideBit(cbsInsideHoriz);
    if (!right) set |= CmdSideBit(cbsInsideVert);
    return set;
}

// Default formats.

void TXLSDefaultFormat::UseByDirectWrite(TXLSEventCell& cell) const {
    // Hands over the stored pointer without a lookup, so the format must still be alive in the
    // style sheet. The lock set by AddAsDefault serves that.
    cell.FXF = FXF;
}

// Names are not checked for duplicates: Find returns the first match, so a later item with the
// same name is reachable only through the pointer returned here. That pointer survives later
// additions, since the vector holds owning pointers and not the items themselves.
TXLSDefaultFormat* TXLSDefaultFormats::Add(TXc12XF* xf, const UnicodeString& name) {
    FItems.push_back(std::make_unique<TXLSDefaultFormat>(xf, name));
    return FItems.back().get();
}

TXLSDefaultFormat* TXLSDefaultFormats::Find(const UnicodeString& name) const {
    for (const auto& item : FItems)
        if (Xc12SameTextIgnoreCase(item->Name(), name)) return item.get();
    return nullptr;
}

// The locks come off first, because the items hold the pointers needed to reach the formats. The
// formats themselves are not deleted here.
void TXLSDefaultFormats::Clear() {
    for (const auto& item : FItems)
        if (item->XF()) item->XF()->FLocked = false;
    FItems.clear();
}

// Queued values.

void TXLSCmdFormatValue::Check(TXLSCmdFormatValueType type) const {
    // The getters and setters below downcast with static_cast, which checks nothing at run time,
    // so this test has to come first. No conversion is made: a font size queued as the int 12
    // picks the integer overload of Add and raises when RunCommands reads it as a float.
    if (Type_() != type) throw VURORException("Wrong value type");
}
bool TXLSCmdFormatValue::GetAsBoolean() const {
    Check(xcfvtBoolean);
    return static_cast<const TXLSCmdFormatValueBoolean*>(this)->FValue;
}
int32_t TXLSCmdFormatValue::GetAsInteger() const {
    Check(xcfvtInteger);
    return static_cast<const TXLSCmdFormatValueInteger*>(this)->FValue;
}
double TXLSCmdFormatValue::GetAsFloat() const {
    Check(xcfvtFloat);
    return static_cast<const TXLSCmdFormatValueFloat*>(this)->FValue;
}
const UnicodeString& TXLSCmdFormatValue::GetAsString() const {
    Check(xcfvtString);
    return static_cast<const TXLSCmdFormatValueString*>(this)->FValue;
}
// A setter changes the value but not its type, which is fixed by the Add overload that made the
// item.
void TXLSCmdFormatValue::SetAsBoolean(bool value) {
    Check(xcfvtBoolean);
    static_cast<TXLSCmdFormatValueBoolean*>(this)->FValue = value;
}
void TXLSCmdFormatValue::SetAsInteger(int32_t value) {
    Check(xcfvtInteger);
    static_cast<TXLSCmdFormatValueInteger*>(this)->FValue = value;
}
void TXLSCmdFormatValue::SetAsFloat(double value) {
    Check(xcfvtFloat);
    static_cast<TXLSCmdFormatValueFloat*>(this)->FValue = value;
}
void TXLSCmdFormatValue::SetAsString(const UnicodeString& value) {
    Check(xcfvtString);
    static_cast<TXLSCmdFormatValueString*>(this)->FValue = value;
}

// Takes ownership. The returned pointer is borrowed and ends with the list's Clear, which
// RunCommands calls.
TXLSCmdFormatValue* TXLSCmdFormatValues::Append(std::unique_ptr<TXLSCmdFormatValue> item) {
    FItems.push_back(std::move(item));
    return FItems.back().get();
}
// For commands that need no value, such as bold and italic.
TXLSCmdFormatValue* TXLSCmdFormatValues::Add(TXLSCmdFormatCommand command) {
    return Append(std::make_unique<TXLSCmdFormatValueNone>(command));
}
TXLSCmdFormatValue* TXLSCmdFormatValues::Add(TXLSCmdFormatCommand command, int32_t value) {
    return Append(std::make_unique<TXLSCmdFormatValueInteger>(command, value));
}
TXLSCmdFormatValue* TXLSCmdFormatValues::Add(TXLSCmdFormatCommand command, bool value) {
    return Append(std::make_unique<TXLSCmdFormatValueBoolean>(command, value));
}
TXLSCmdFormatValue* TXLSCmdFormatValues::Add(TXLSCmdFormatCommand command, double value) {
    return Append(std::make_unique<TXLSCmdFormatValueFloat>(command, value));
}
TXLSCmdFormatValue* TXLSCmdFormatValues::Add(TXLSCmdFormatCommand command,
                                             const UnicodeString& value) {
    return Append(std::make_unique<TXLSCmdFormatValueString>(command, value));
}

// The command.

TXLSCmdFormat::TXLSCmdFormat(TXc12Manager* manager)
    : FManager(manager), FStyles(manager->FStyleSheet.get()) {
    FAlignment = std::make_unique<TXLSCmdFormatAlignment>(this, FStyles->FXFs.get());
    FNumFmt = std::make_unique<TXLSCmdFormatNumber>(this, FStyles->FNumFmts.get(),
                                                     manager->FErrors);
    FFont = std::make_unique<TXLSCmdFormatFont>(this, FStyles->FFonts.get());
    FFill =
        std::make_unique<TXLSCmdFormatFill>(this, FStyles->FFills.get(), &FStyles->Colors());
    FBorder = std::make_unique<TXLSCmdFormatBorder>(this, FStyles->FBorders.get(),
                                                    &FStyles->Colors());
    FProtect = std::make_unique<TXLSCmdFormatProtection>(this, FStyles->FXFs.get());
    // The scratch format points at the scratch parts for good. MakeXF refills the parts in place,
    // and a lookup with the scratch format then sees the merged parts through these pointers.
    FSearchXF.FNumFmt = &FSearchNumFmt;
    FSearchXF.FFont = &FSearchFont;
    FSearchXF.FFill = &FSearchFill;
    FSearchXF.FBorder = &FSearchBorder;
    FDefaults = std::make_unique<TXLSDefaultFormats>();
    FCommands = std::make_unique<TXLSCmdFormatValues>();
    // Has to come after the six part objects are made, since it calls each of them.
    Clear();
}

TXLSCmdFormat::~TXLSCmdFormat() = default;

// The one sheet object is asked for each of the four interfaces that the other overload takes
// separately.
void TXLSCmdFormat::BeginEdit(TIndexObject* sheet) {
    BeginEdit(RequestObjectAs<TXc12DataWorksheet>(sheet), RequestObjectAs<TXLSColumns>(sheet),
              RequestObjectAs<TXLSRows>(sheet), RequestObjectAs<TCellAreas>(sheet));
}

void TXLSCmdFormat::BeginEdit(TXc12DataWorksheet* sheet, TXLSColumns* columns, TXLSRows* rows,
                              TCellAreas* selected) {
    FAddBlank = true;
    FAlignment->SetMergeCells(false);
    // Without a sheet the earlier binding stays, and only the settings start afresh. That is
    // enough for AddAsDefault, which touches no cells. The pointers are borrowed, so the sheet
    // must outlive the edit.
    if (sheet) {
        FSheet = sheet;
        FColumns = columns;
        FRows = rows;
        FAreas = selected;
        FCells = sheet->Cells.get();
    }
    Clear();
}

// Drops the settings and the largest font seen so far. The queued commands, the mode and the sheet
// binding are left alone.
void TXLSCmdFormat::Clear() {
    FAlignment->Clear();
    FNumFmt->Clear();
    FFont->Clear();
    FFill->Clear();
    FBorder->Clear();
    FProtect->Clear();
    FMaxFont = nullptr;
}

// Gives the format that results from laying the stated settings over the current one; null stands
// for the default format. The combination is built in the scratch format, then looked for among
// the formats held by the editor, then in the list, and added only when both fail. The positions
// tell the border merge which sides concern the target. The result is an entry of the style sheet,
// shared by all cells with that format.
TXc12XF* TXLSCmdFormat::MakeXF(const TXc12XF* current, TCmdBorderSides positions) {
    TXc12XFs& xfs = *FStyles->FXFs;
    if (!current) current = xfs.DefaultXF();
    // A format may have null parts, which count as the default ones. These substitutes serve
    // merging and comparing; a part that is not stated passes to the new format as it was, null
    // included.
    const TXc12NumberFormat* curNumFmt =
        current->FNumFmt ? current->FNumFmt : FStyles->FNumFmts->DefaultNumFmt();
    const TXc12Font* curFont = current->FFont ? current->FFont : FStyles->FFonts->GetDefaultFont();
    const TXc12Fill* curFill = current->FFill ? current->FFill : FStyles->FFills->DefaultFill();
    const TXc12Border* curBorder =
        current->FBorder ? current->FBorder : FStyles->FBorders->DefaultBorder();

    // The combined format, built in the scratch format.
    TXc12XF& s = FSearchXF;
    s.AssignProps(*current);
    FSearchNumFmt.FValue = Stated(caNumber) ? FNumFmt->GetFormat() : curNumFmt->GetValue();
    // The value was written straight into the field, so a hash cached for the previous value must
    // not be used in the lookup.
    FSearchNumFmt.FHashvalid = false;
    if (Stated(caAlignment)) FAlignment->Merge(current->GetAlignment(), s.FAlignment);
    // No colour is a setting of its own: the default fill replaces the whole current fill, where a
    // merge would keep the parts of it that are not stated.
    if (Stated(caFill) && FFill->GetNoColor())
        FSearchFill.Assign(*FStyles->FFills->DefaultFill());
    else if (Stated(caFill))
        FFill->Merge(*curFill, FSearchFill);
    else
        FSearchFill.Assign(*curFill);
    if (Stated(caFont))
        FFont->Merge(*curFont, FSearchFont);
    else
        FSearchFont.Assign(*curFont);
    if (Stated(caBorder))
        FBorder->Merge(*curBorder, FSearchBorder, positions);
    else
        FSearchBorder.Assign(*curBorder);
    if (Stated(caProtection)) s.FProtection = FProtect->Merge(current->GetProtection());
    s.FXF = nullptr;
    // The alignment and the format were changed field by field, so both cached hashes are stale
    // before Find runs.
    s.FAlignment.FHashValid = false;
    s.FHashvalid = false;

    // With neither alignment nor protection stated, the result differs from the current format in
    // its parts alone, so the current properties are used directly.
    const TXc12XF& props = Stated(caAlignment) || Stated(caProtection) ? s : *current;
    // Bits are added and never taken away. A font change on a format that has the fill bit gives
    // fill and font.
    TXc12ApplyFormats apply = current->FApply;
    if (Stated(caAlignment)) apply |= Xc12ApplyBit(eafAlignment);
    if (Stated(caProtection)) apply |= Xc12ApplyBit(eafProtection);
    if (Stated(caNumber)) apply |= Xc12ApplyBit(eafNumberFormat);
    if (Stated(caFill)) apply |= Xc12ApplyBit(eafFill);
    if (Stated(caFont)) apply |= Xc12ApplyBit(eafFont);
    if (Stated(caBorder)) apply |= Xc12ApplyBit(eafBorder);
    // The format editor may hold this format aside (freed, no XF of the list
    // equal to it): it is put back where a new XF would go.
    TXc12XFEditor& editor = FStyles->XFEditor();
    // In each pair, true goes with a scratch part and false with the current format's own pointer,
    // which may be null.
    TXc12XF* result = editor.PutBackEqual(
        current, props, {Stated(caNumber) ? &FSearchNumFmt : current->FNumFmt, Stated(caNumber)},
        {Stated(caFont) ? &FSearchFont : current->FFont, Stated(caFont)},
        {Stated(caFill) ? &FSearchFill : current->FFill, Stated(caFill)},
        {Stated(caBorder) ? &FSearchBorder : current->FBorder, Stated(caBorder)}, apply);
    if (!result) result = xfs.Find(s);
    if (!result) {
        // Parts enter their lists only here, once a new format is certain to be needed. A hit
        // above leaves the lists as they were.
        TXc12NumberFormat* numFmt =
            Stated(caNumber) ? FindOrAdd(*FStyles->FNumFmts, FSearchNumFmt) : current->FNumFmt;
        TXc12Fill* fill = Stated(caFill) ? FindOrAdd(*FStyles->FFills, FSearchFill) : current->FFill;
        TXc12Font* font = Stated(caFont) ? FindOrAdd(*FStyles->FFonts, FSearchFont) : current->FFont;
        TXc12Border* border =
            Stated(caBorder) ? FindOrAdd(*FStyles->FBorders, FSearchBorder) : current->FBorder;
        // The editor knows the new XF, so what it remembers stays valid.
        result = editor.NewSlot(current);
        result->AssignProps(props);
        result->FNumFmt = numFmt;
        result->FFill = fill;
        result->FFont = font;
        result->FBorder = border;
        result->FApply = apply;
        result->FXF = nullptr;
        result->FHashvalid = false;
        // Comes after the last field is set, so the editor sees the finished format.
        editor.Made(result);
    }
    // Remembers the largest font given out since the last Clear, for RaiseRowHeights. Found and
    // newly made formats both count.
    if (Stated(caFont) && FSetRowHeight && result->FFont &&
        (!FMaxFont || result->FFont->GetSize() > FMaxFont->GetSize()))
        FMaxFont = result->FFont;
    return result;
}

// Turns the queue into settings of the part objects, in queue order, so of two font sizes the
// later one holds.
void TXLSCmdFormat::RunCommands() {
    for (int32_t i = 0; i < FCommands->Count(); ++i) {
        const TXLSCmdFormatValue& item = *FCommands->GetItems(i);
        switch (item.Command()) {
        case xcfcCellColor:
            // The cast keeps the bits of the integer, so a negative value is taken as its unsigned
            // pattern: -1 becomes 0xFFFFFFFF.
            FFill->BgColor().SetRGB(uint32_t(item.GetAsInteger()));
            break;
        case xcfcBorderBottomColor:
            FBorder->SetStyle(cbsMedium);
            FBorder->Color().SetRGB(uint32_t(item.GetAsInteger()));
            FBorder->SetSide(cbsBottom, true);
            break;
        case xcfcFontSize:
            FFont->SetSize(item.GetAsFloat());
            break;
        case xcfcFontBold:
            FFont->SetBold(true);
            break;
        case xcfcFontItalic:
            FFont->SetItalic(true);
            break;
        case xcfcIndent:
            FAlignment->SetIndent(item.GetAsInteger());
            break;
        }
    }
    // Emptied so that the commands run once. Apply, ApplyRows and ApplyCols call one another, and
    // the inner call finds nothing left to do.
    FCommands->Clear();
}

// FCells is set together with FSheet, so this one test covers the cell storage that the apply
// methods use.
void TXLSCmdFormat::CheckSheet() const {
    if (!FSheet) throw VURORException("No worksheet defined fo Apply");
}

// Gives a ready format whatever the cell had before. A position without a cell gets a blank, or is
// skipped when blanks are off.
void TXLSCmdFormat::GiveStyle(int32_t col, int32_t row, TXc12XF* xf) {
    TXLSCellItem cell;
    if (FCells->FindCell(col, row, cell))
        FCells->SetStyle(col, row, cell, xf->GetIndex());
    else if (FAddBlank)
        FCells->StoreBlank(col, row, xf->GetIndex());
}

// Starts from the cell's own format, so cells of one area can end with different formats.
void TXLSCmdFormat::MergeCell(int32_t col, int32_t row, TCmdBorderSides positions) {
    TXLSCellItem cell;
    TXc12XFs& xfs = *FStyles->FXFs;
    if (FCells->FindCell(col, row, cell)) {
        TXc12XF* xf = MakeXF(xfs.GetItems(TXLSCellMMU::GetStyle(cell)), positions);
        if (Stated(caFont)) MergeFontRuns(cell);
        FCells->SetStyle(col, row, cell, xf->GetIndex());
    } else if (FAddBlank) {
        // A new blank starts from the format its position already had. A column style other than 0
        // goes before the row's: row style 3 with column style 5 gives 5, with column style 0
        // gives 3.
        int32_t style = FCells->GetRowStyle(row);
        if (FColumns) {
            const TXc12Column* column = FColumns->FindCol(col);
            if (column && column->Style && column->Style->GetIndex() != 0)
                style = column->Style->GetIndex();
        }
        FCells->StoreBlank(col, row, MakeXF(xfs.GetItems(style), positions)->GetIndex());
    }
}

// The runs of a formatted string carry their own fonts, which the cell's font does not reach, so
// the stated font settings are merged into each run. Cells without a shared string, and plain
// strings, are left at the early returns.
void TXLSCmdFormat::MergeFontRuns(const TXLSCellItem& cell) {
    const int32_t index = TXLSCellMMU::GetStringSST(cell);
    if (index < 0) return;
    TXc12DataSST& sst = *FManager->FSST;
    PXLSString record = sst.GetItems(index);
    if (!record || !TXc12DataSST::SSTStringIsRichStr(record)) return;
    const int32_t count = TXc12DataSST::GetFontRunsCount(record);
    if (count <= 0) return;
    // A formatted string belongs to its one cell: its runs change in place.
    auto* runs = const_cast<TXc12FontRun*>(TXc12DataSST::GetFontRuns(record));
    TXc12XFEditor& editor = FStyles->XFEditor();
    TXc12Font merged;
    for (int32_t i = 0; i < count; ++i) {
        TXc12Font* old = runs[i].Font;
        if (!old) continue;
        FFont->Merge(*old, merged);
        // The use of the new font is taken before the old one is given up. When the merge changes
        // nothing both can be the same font, and freeing first could drop its last use.
        TXc12Font* font = editor.UseRequiredFont(merged);
        runs[i].Font = font;
        editor.FreeFont(old);
    }
}

// Calls f for the positions an apply should change, row by row. With blanks on that is every
// position of the area, so its cost grows with the area and not with the stored cells.
template <class F>
void TXLSCmdFormat::ForEachTarget(int32_t col1, int32_t row1, int32_t col2, int32_t row2, F f) {
    if (FAddBlank) {
        for (int32_t row = row1; row <= row2; ++row)
            for (int32_t col = col1; col <= col2; ++col)
                f(col, row);
        return;
    }
    // Without blanks only stored cells change: walk them instead of every
    // position (the columns of a row are taken before any changes).
    std::vector<int32_t> cols;
    // The iteration moves on before it yields, so it starts one row early: for row1 = 4 it starts
    // at 3, and the first row given is 4 or the next stored one.
    FCells->BeginIterateRow(row1 - 1);
    while (FCells->IterateNextRow()) {
        int32_t row = FCells->IterCellRow();
        if (row > row2) break;
        cols.clear();
        FCells->BeginIterateCol();
        while (FCells->IterateNextCol()) {
            int32_t col = FCells->IterCellCol();
            if (col > col2) break;
            if (col >= col1) cols.push_back(col);
        }
        for (int32_t col : cols)
            f(col, row);
        // Sets the iteration again from the row just done, because f works on the same cell
        // storage and the position may not have survived it.
        FCells->BeginIterateRow(row);
    }
}

void TXLSCmdFormat::MergeArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    // XLSCmdBorderPositions knows only edges and inside lines. Diagonals do not depend on the
    // place in the area, so the stated ones are added for each cell.
    TCmdBorderSides diagonals =
        FBorder->TrueSides() & (CmdSideBit(cbsDiagLeft) | CmdSideBit(cbsDiagRight));
    ForEachTarget(col1, row1, col2, row2, [&](int32_t col, int32_t row) {
        MergeCell(col, row, XLSCmdBorderPositions(col, row, col1, row1, col2, row2) | diagonals);
    });
}

void TXLSCmdFormat::ReplaceArea(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    // Without border settings the position makes no difference, so a single format serves the
    // whole area.
    if (!Stated(caBorder)) {
        TXc12XF* xf = MakeXF(nullptr, 0);
        ForEachTarget(col1, row1, col2, row2,
                      [&](int32_t col, int32_t row) { GiveStyle(col, row, xf); });
        return;
    }
    // One format per position kind. A format holds no use until a cell takes
    // it, so each is locked while the apply runs: otherwise the style sheet
    // could hand its slot to the format of another position.
    std::array<TXc12XF*, 256> made{};
    std::vector<TXc12XF*> locked;
    try {
        ForEachTarget(col1, row1, col2, row2, [&](int32_t col, int32_t row) {
            TCmdBorderSides positions = XLSCmdBorderPositions(col, row, col1, row1, col2, row2);
            TXc12XF*& xf = made[positions];
            if (!xf) {
                xf = MakeXF(nullptr, positions);
                // Only locks set here are noted. A format that was locked before, such as a named
                // default, stays locked afterwards, and one shared by two positions is noted once.
                if (!xf->FLocked) {
                    xf->FLocked = true;
                    locked.push_back(xf);
                }
            }
            GiveStyle(col, row, xf);
        });
    } catch (...) {
        // The locks must also come off when the apply fails, or the formats would stay locked
        // after it.
        for (TXc12XF* xf : locked)
            xf->FLocked = false;
        throw;
    }
    for (TXc12XF* xf : locked)
        xf->FLocked = false;
}

void TXLSCmdFormat::RaiseRowHeights(int32_t row1, int32_t row2) {
    if (!FRows || !FSetRowHeight || !FMaxFont) return;
    // Font size plus 4 points: a font of 20 asks for 24, so a row of 15 is raised and a row of 30
    // stays. Rows are never lowered, and a custom height is kept.
    double wanted = FMaxFont->GetSize() + 4.0;
    for (int32_t row = row1; row <= row2; ++row) {
        TXLSRow* r = FRows->GetItems(row);
        if (!r->GetCustomHeight() && wanted > r->GetHeightPt()) r->SetHeightPt(wanted);
    }
}

void TXLSCmdFormat::Apply(int32_t col1, int32_t row1, int32_t col2, int32_t row2) {
    CheckSheet();
    // The queue runs first, since its settings decide what MakeXF merges.
    RunCommands();
    // Both calls change the corners in place, so the border positions and the row heights below
    // are worked out from the ordered, clipped area.
    NormalizeArea(col1, row1, col2, row2);
    ClipAreaToExtent(col1, row1, col2, row2);
    if (FMode == xcfmReplace)
        ReplaceArea(col1, row1, col2, row2);
    else
        MergeArea(col1, row1, col2, row2);
    RaiseRowHeights(row1, row2);
}

// Applies to each selected area on its own, so outer borders go round each area and not round the
// selection as a whole.
void TXLSCmdFormat::Apply() {
    CheckSheet();
    RunCommands();
    if (!FAreas) return;
    for (int32_t i = 0; i < FAreas->Count(); ++i) {
        const TCellArea& a = *FAreas->GetItems(i);
        // Whole columns and rows go to the methods that format column ranges and row headers. As
        // plain areas they would have a blank stored at each empty position.
        if (a.IsColumn())
            ApplyCols(a.GetCol1(), a.GetCol2());
        else if (a.IsRow())
            ApplyRows(a.GetRow1(), a.GetRow2());
        else
            Apply(a.GetCol1(), a.GetRow1(), a.GetCol2(), a.GetRow2());
    }
}

void TXLSCmdFormat::ApplyRows(int32_t row1, int32_t row2) {
    CheckSheet();
    RunCommands();
    row1 = std::clamp(row1, 0, XLS_MAXROW);
    row2 = std::clamp(row2, 0, XLS_MAXROW);
    // A row header has no place inside an area, so the sides that are switched on stand in for the
    // position bits.
    TCmdBorderSides sides = FBorder->TrueSides();
    TXc12XFs& xfs = *FStyles->FXFs;
    // In replace mode nothing depends on the earlier row format, so one format serves all the
    // rows.
    TXc12XF* replaced = FMode == xcfmReplace ? MakeXF(nullptr, sides) : nullptr;
    for (int32_t row = row1; row <= row2; ++row) {
        TXLSMMURowHeader* header = FCells->FindRow(row);
        TXc12XF* xf = replaced;
        // When merging, each row builds on its own header style; a row without a header starts
        // from the default format and gets a header below.
        if (!xf) xf = MakeXF(header ? xfs.GetItems(header->Style) : nullptr, sides);
        if (header)
            FCells->SetRowStyle(row, xf->GetIndex());
        else
            FCells->AddRow(row, xf->GetIndex());
    }
    bool addBlank = FAddBlank;
    // The headers now hold the format for the empty positions, so only stored cells still need it.
    // With blanks on, the call below would fill the rows up to XLS_MAXCOL.
    FAddBlank = false;
    try {
        Apply(0, row1, XLS_MAXCOL, row2);
    } catch (...) {
        FAddBlank = addBlank;
        throw;
    }
    FAddBlank = true;
}

void TXLSCmdFormat::ApplyCols(int32_t col1, int32_t col2) {
    CheckSheet();
    RunCommands();
    col1 = std::clamp(col1, 0, XLS_MAXCOL);
    col2 = std::clamp(col2, 0, XLS_MAXCOL);
    TCmdBorderSides sides = FBorder->TrueSides();
    TXc12XFEditor& editor = FStyles->XFEditor();
    if (FColumns) {
        TXLSColumnList ranges;
        if (FColumns->BeginSetStyle(col1, col2, MakeXF(nullptr, sides), ranges)) {
            for (auto& range : ranges) {
                // When merging, each range builds on its own earlier style, so columns that
                // differed before still differ in what was not stated.
                TXc12XF* xf = MakeXF(FMode == xcfmReplace ? nullptr : range->Style, sides);
                // Use before free, as with the font runs: the new style can be the one the range
                // already has, and its last use must not be dropped in between.
                editor.UseStyle(xf);
                if (range->Style) editor.FreeStyle(range->Style);
                range->Style = xf;
            }
            FColumns->EndSetStyle(ranges);
        }
    }
    // The stored cells of the columns take the change as an area over all
    // rows (the whole column's edges), without adding blanks.
    bool addBlank = FAddBlank;
    FAddBlank = false;
    try {
        if (FMode == xcfmReplace) {
            Apply(col1, 0, col2, XLS_MAXROW);
        } else {
            // The area runs from row 0 to XLS_MAXROW, so a cell in row 5 of a single column gets
            // left, right and inside horizontal, but neither top nor bottom.
            ForEachTarget(col1, 0, col2, XLS_MAXROW, [&](int32_t col, int32_t row) {
                MergeCell(col, row, XLSCmdBorderPositions(col, row, col1, 0, col2, XLS_MAXROW));
            });
        }
    } catch (...) {
        // The caller's blank setting comes back on failure as well as on success.
        FAddBlank = addBlank;
        throw;
    }
    FAddBlank = addBlank;
}

void TXLSCmdFormat::ApplySheet() {
    // Versions before Excel 2007 have 256 columns, so the last index is 255.
    ApplyCols(0, FManager->FVersion < xvExcel2007 ? 255 : XLS_MAXCOL);
}

// Builds on the default format and needs no sheet. All side bits are passed, since a named format
// has no place in an area that could rule a side out.
TXLSDefaultFormat* TXLSCmdFormat::AddAsDefault(const UnicodeString& name) {
    TCmdBorderSides all = 0xFF;
    TXc12XF* xf = MakeXF(nullptr, all);
    // No cell uses the format yet, so the locks keep it and its parts from being taken for other
    // formats. Parts can be null when they were not stated, hence the test.
    xf->FLocked = true;
    for (TXLSStyleObject* part :
         std::initializer_list<TXLSStyleObject*>{xf->FNumFmt, xf->FFill, xf->FBorder, xf->FFont})
        if (part) part->FLocked = true;
    return FDefaults->Add(xf, name);
}
