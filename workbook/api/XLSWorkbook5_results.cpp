// The formulas' results a save writes: calculated again by the engine's
// evaluator when the cells, names or sheets changed since the workbook was
// read, so that no saved result contradicts the saved cells.
#include <algorithm>

#include "workbook/api/XLSCellMMU5.h"
#include "workbook/api/XLSFormulaEvaluator5.h"
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/Xc12Manager5.h"

namespace {

// FNV-1a over bytes, 64 bits.
class TDigest {
public:
    void Add(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) {
            FValue ^= p[i];
            FValue *= 0x100000001B3ull;
        }
    }
    template <class T> void AddValue(T value) { Add(&value, sizeof value); }
    void AddText(const UnicodeString& text) {
        AddValue(uint64_t(text.size()));
        Add(text.data(), text.size() * sizeof(char16_t));
    }
    uint64_t Value() const { return FValue; }

private:
    uint64_t FValue = 0xCBF29CE484222325ull;
};

} // namespace

uint64_t TXLSWorkbook::ContentDigest() {
    // The cells tell their changes themselves (TXLSCellMMU::GetEdited).
    TDigest digest;
    digest.AddValue(int32_t(Count()));
    for (int32_t s = 0; s < Count(); ++s)
        digest.AddText(FItems[size_t(s)]->GetName());
    if (TXLSNames_Int* names = GetNames()) {
        digest.AddValue(names->Count());
        for (int32_t i = 0; i < names->Count(); ++i) {
            const TXLSName& name = *names->Items(i);
            digest.AddText(name.Name);
            digest.AddValue(int32_t(name.BuiltIn));
            digest.AddValue(name.LocalSheetId);
            digest.AddValue(name.Deleted);
            digest.AddValue(int32_t(name.SimpleName));
            const TXLS3dCellArea& a = name.Area;
            for (int64_t v : {int64_t(a.SheetIndex), int64_t(a.Col1), int64_t(a.Row1),
                              int64_t(a.Col2), int64_t(a.Row2)})
                digest.AddValue(v);
            if (name.Ptgs && name.PtgsSz > 0)
                digest.Add(name.Ptgs.get(), size_t(name.PtgsSz));
            else
                digest.AddText(name.Content);
        }
    }
    return digest.Value();
}

void TXLSWorkbook::NoteReadContent() {
    FReadDigest = ContentDigest();
    FHasReadDigest = true;
    for (auto& sheet : FItems)
        sheet->Cells()->SetEdited(false);
}

bool TXLSWorkbook::ChangedSinceRead() {
    if (!FHasReadDigest || ContentDigest() != FReadDigest) return true;
    for (auto& sheet : FItems)
        if (sheet->Cells()->GetEdited()) return true;
    return false;
}

void TXLSWorkbook::PrepareResultsForSave() {
    if (!ChangedSinceRead()) return;
    bool formulas = false;
    for (auto& sheet : FItems)
        formulas = formulas || sheet->Cells()->MayHoldFormulas();
    // Formulas held as their text (as read) are calculated from tokens of
    // their own and written as they were read.
    if (formulas && FEvaluatorImpl) FEvaluatorImpl->CalculateForSave();
    // The results are no longer those of the program that wrote the file:
    // every reader that keeps its own engine's results calculates again.
    if (FHasReadDigest) FManager->FWorkbook->CalcPr.CalcId = 0;
}
