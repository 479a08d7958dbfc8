/*
 * Turns an edit of a cell format into a shared XF. StartEdit copies the XF and its parts into
 * scratch objects, the setters change those and flag what differs, and EndEdit returns an equal XF
 * of the list or has MakeXF build one. Edits begun with a key are remembered with their result, so
 * repeating one can skip all of this while Stamp() still equals FRememberedStamp. XFs taken out of
 * the list are held in FAside, where remembered edits can still point to them and put them back,
 * until Forget drops both. Compaction frees unused formats and parts, and use counts, locks and
 * FMayFree decide what may go and when it is worth looking.
 */
#include "workbook/model/Xc12XFEditor5.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

bool IsBlankChar(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool IsBlankText(const UnicodeString& text) {
    // Empty text counts as blank too, since the loop then finds nothing to reject.
    for (char16_t c : text)
        if (!IsBlankChar(c)) return false;
    return true;
}

// The list's part equal to the edited one, added when the list has none.
template <class List, class Part> Part* FindOrAdd(List& list, const Part& edited) {
    Part* part = list.Find(edited);
    if (!part) {
        // The list makes its own object and takes over the values, so the scratch part passed in
        // stays with the editor for the next edit.
        part = list.Add();
        part->Assign(edited);
    }
    return part;
}

} // namespace

// FXF is wired to the four scratch parts for good, and FCmpXF is a second pointer to the same
// object: what the alignment and protection setters write through FCmpXF is what EndEdit reads
// through FXF.
TXc12XFEditor::TXc12XFEditor(TXc12DataStyleSheet* styles) : FStyles(styles) {
    FXF = std::make_unique<TXc12XF>();
    FCmpNumFmt = std::make_unique<TXc12NumberFormat>();
    FCmpFont = std::make_unique<TXc12Font>();
    FCmpFill = std::make_unique<TXc12Fill>();
    FCmpBorder = std::make_unique<TXc12Border>();
    FXF->FNumFmt = FCmpNumFmt.get();
    FXF->FFont = FCmpFont.get();
    FXF->FFill = FCmpFill.get();
    FXF->FBorder = FCmpBorder.get();
    FCmpXF = FXF.get();
}

TXc12XFEditor::~TXc12XFEditor() = default;

void TXc12XFEditor::CountEditAndCompact(TXc12XF* xf) {
    // Starting the count again here means that compaction runs only after 25 edits in a row that
    // each found something that might be freed.
    if (NothingToFree()) {
        FCompactCount = 0;
        return;
    }
    if (!xf->FLocked) {
        // The XF about to be edited may have no uses yet. Without this lock the compaction could
        // take it out of the list just before the edit copies it. An XF that was locked already
        // keeps its lock afterwards.
        xf->FLocked = true;
        try {
            CompactStyles();
        } catch (...) {
            xf->FLocked = false;
            throw;
        }
        // Kept by this lock only, xf is in FLockKept if unused: the next
        // compaction runs.
        xf->FLocked = false;
    } else {
        CompactStyles();
    }
}

int64_t TXc12XFEditor::ListItems() const {
    // The first count is widened so that the whole sum is done in 64 bits. Number formats are left
    // out, as compaction does not free them.
    return int64_t(FStyles->FXFs->Count()) + FStyles->FStyleXFs->Count() +
           FStyles->FFonts->Count() + FStyles->FFills->Count() + FStyles->FBorders->Count();
}

bool TXc12XFEditor::NothingToFree() const {
    // With no change counted, the lists only grew by appending: the same
    // number of items means the same items.
    if (FMayFree || FStyles->PartChangeCount() != FCompactedChanges ||
        ListItems() != FCompactedItems)
        return false;
    // These items were unused but locked at the last compaction. Once one of the locks is lifted
    // there is something to free, although no count or list has changed.
    for (const TXLSStyleObject* item : FLockKept)
        if (!item->FLocked) return false;
    return true;
}

void TXc12XFEditor::BeginEdit(TXc12XF* xf) {
    // An edit begun here has no key, so EndEdit will not remember it.
    FKeyed = false;
    if (!xf)
        xf = FStyles->FXFs->DefaultXF();
    else
        CountEdit(xf);
    StartEdit(xf);
}

// Returns the finished XF when the same edit of the same XF is remembered. Otherwise it returns
// null with an edit started, and the setters and EndEdit must follow. The short per-operation list
// is tried first, then the larger table.
TXc12XF* TXc12XFEditor::BeginCountedEdit(TXc12XF* xf, const TXc12EditKey& key) {
    if (Stamp() == FRememberedStamp) {
        CheckKnownXFs();
        if (key.Op < LastOps) {
            TLasts& last = FLast[key.Op];
            for (size_t i = 0; i < LastKept; ++i) {
                if (last[i].XF == xf && SameKey(last[i].Key, key)) {
                    // The result may have been set aside since, and must be back in the list
                    // before it is handed out. If that fails, no other entry of the short list can
                    // serve, so the search goes on in the table.
                    if (last[i].Result->FEditFreed && !PutBackLast(last[i], xf)) break;
                    TakeFirst(last, i);
                    return last[0].Result;
                }
            }
        }
        if (const TRemembered* remembered = FindRemembered(xf, key)) {
            if (TXc12XF* result = ResultOf(*remembered)) {
                NoteLast(*remembered);
                return result;
            }
        }
    }
    return BeginKeyedEdit(xf, key);
}

void TXc12XFEditor::NoteLast(const TRemembered& r) {
    if (r.Key.Op >= LastOps) return;
    TLasts& last = FLast[r.Key.Op];
    // Trailing zeros are left out of the width kept with the entry: values 7, 0, 2, 0 give 3, and
    // all zeros give 0.
    uint32_t width = uint32_t(r.Key.Values.size());
    while (width > 0 && r.Key.Values[width - 1] == 0)
        --width;
    // The entry at the back is the one given up, and the new one then moves to the front.
    last.back() = TLast{r.XF, r.Key, width, r.Result, r.Apply, r.Restorable};
    TakeFirst(last, LastKept - 1);
}

TXc12XF* TXc12XFEditor::BeginKeyedEdit(TXc12XF* xf, const TXc12EditKey& key) {
    const uint64_t stamp = Stamp();
    // Something outside the remembered edits has changed the styles, so old results can't be
    // relied on. They are dropped and remembering starts anew from the present stamp.
    if (stamp != FRememberedStamp) {
        Forget();
        FRememberedStamp = stamp;
    }
    StartEdit(xf);
    FKeyed = true;
    FKey = key;
    // Null tells the caller that no result is at hand and the edit has to be carried out.
    return nullptr;
}

void TXc12XFEditor::Forget() {
    // A new era keeps XFs made before now from being put back later, because SetAside compares
    // their FEditEra with it.
    ++FEra;
    FKnownXFs = FStyles->FXFs->Count();
    // This destroys the XFs set aside. Remembered edits may point to them, so the tables below
    // have to be emptied in the same call.
    FAside.clear();
    if (FRememberedCount == 0) return;
    FRemembered.fill(TRemembered{});
    FLast.fill({});
    FRememberedCount = 0;
}

TXc12ApplyFormats TXc12XFEditor::ChangedApply() const {
    // The result is stored with a remembered edit as well, so it must be taken before the next
    // StartEdit clears the flags.
    TXc12ApplyFormats apply = 0;
    if (FProtectChanged) apply |= Xc12ApplyBit(eafProtection);
    if (FAlignChanged) apply |= Xc12ApplyBit(eafAlignment);
    if (FNumFmtChanged) apply |= Xc12ApplyBit(eafNumberFormat);
    if (FFontChanged) apply |= Xc12ApplyBit(eafFont);
    if (FFillChanged) apply |= Xc12ApplyBit(eafFill);
    if (FBorderChanged) apply |= Xc12ApplyBit(eafBorder);
    return apply;
}

// Reads the change flags and scratch parts of the edit just finished, so it has to run before
// another edit starts.
void TXc12XFEditor::Remember(TXc12XF* xf, const TXc12EditKey& key, TXc12XF* result, bool made) {
    const uint64_t stamp = Stamp();
    if (stamp != FRememberedStamp) {
        Forget();
        FRememberedStamp = stamp;
    }
    // A result found, not made, may be put back once set aside only when it
    // points to the parts a new XF of the edit would point to.
    bool restorable = made;
    if (!made) {
        auto same = [](bool changed, const auto* part, const auto* origPart, auto& list,
                       const auto& edited) {
            // Parts are compared by address: a changed one must be the very item Find gives for
            // the edited values, an unchanged one the very part of the edited XF.
            return changed ? part == list.Find(edited) : part == origPart;
        };
        restorable =
            same(FNumFmtChanged, result->FNumFmt, xf->FNumFmt, *FStyles->FNumFmts, *FCmpNumFmt) &&
            same(FFontChanged, result->FFont, xf->FFont, *FStyles->FFonts, *FCmpFont) &&
            same(FFillChanged, result->FFill, xf->FFill, *FStyles->FFills, *FCmpFill) &&
            same(FBorderChanged, result->FBorder, xf->FBorder, *FStyles->FBorders, *FCmpBorder);
    }
    TRemembered* r = FindRemembered(xf, key);
    if (!r) {
        // At most three quarters of the slots are filled (48 of 64, say), so the probing below is
        // sure to meet an empty one. Past that everything is forgotten, not just the oldest edits.
        if (FRememberedCount >= RememberedSlots / 4 * 3) Forget();
        size_t i = Slot(xf, key);
        // Linear probing: from the key's own slot onward, wrapping at the end, to the first slot
        // without an XF.
        while (FRemembered[i].XF)
            i = (i + 1) % RememberedSlots;
        r = &FRemembered[i];
        ++FRememberedCount;
    }
    // (The same edit remembered before with a result that is gone: replaced.)
    *r = TRemembered{xf, key, result, ChangedApply(), restorable};
    NoteLast(*r);
}

// Takes ownership of an XF already released from its list. FEditFreed is 1 while the XF may be put
// back and 2 when it may not; either way the object lives on until Forget, so pointers to it hold.
void TXc12XFEditor::SetAside(TXc12XF* xf, bool valid) {
    // Only an XF made by the editor since the last Forget was the one XF of
    // its format, and only while the remembered edits are valid does it
    // stay so (see the top).
    xf->FEditFreed = valid && xf->FEditEra == FEra ? 1 : 2;
    FAside.emplace_back(xf);
}

void TXc12XFEditor::PartFreed(const void* part) {
    // An XF set aside that points to the part would come back with a pointer to a deleted object,
    // so it is barred from being put back. Call this before the part is deleted.
    for (const auto& xf : FAside)
        if (xf->FEditFreed == 1 && (xf->FFont == part || xf->FFill == part ||
                                    xf->FBorder == part || xf->FNumFmt == part))
            xf->FEditFreed = 2;
}

void TXc12XFEditor::PartsFreed(const std::unordered_set<const void*>& parts) {
    // Does the same as PartFreed for many parts, going through the XFs set aside only once.
    for (const auto& xf : FAside)
        if (xf->FEditFreed == 1 && (parts.count(xf->FFont) || parts.count(xf->FFill) ||
                                    parts.count(xf->FBorder) || parts.count(xf->FNumFmt)))
            xf->FEditFreed = 2;
}

TXc12XF* TXc12XFEditor::PutBack(const TXc12XF* from, TXc12XF* xf, TXc12ApplyFormats apply,
                                 bool restorable) {
    if (xf->FEditFreed != 1 || !restorable) return nullptr;
    TXc12XFs& xfs = *FStyles->FXFs;
    // Where a new XF of the edit would go; the edited XF itself, unused,
    // would be taken up again in place (the full way does that).
    const int32_t slot = xfs.FirstFree();
    // FirstFree gives Count() when the XF would be appended. Inside the list the slot is either
    // empty (null) or holds an unused XF that will be displaced.
    TXc12XF* old = slot < xfs.Count() ? xfs.GetItems(slot) : nullptr;
    if (old && old == from) return nullptr;
    return Reinstate(xf, slot, old, apply, true);
}

bool TXc12XFEditor::PutBackLast(const TLast& r, const TXc12XF* xf) {
    // Others appended XFs: the full way sees to it.
    if (FStyles->FXFs->Count() != FKnownXFs) return false;
    return PutBack(xf, r.Result, r.Apply, r.Restorable) != nullptr;
}

// Moves xf from FAside into the list at slot, setting aside the unused XF old if there is one. xf
// must be in FAside, as the search result is used unchecked.
TXc12XF* TXc12XFEditor::Reinstate(TXc12XF* xf, int32_t slot, TXc12XF* old,
                                  TXc12ApplyFormats apply, bool orApply) {
    TXc12XFs& xfs = *FStyles->FXFs;
    auto it = std::find_if(FAside.begin(), FAside.end(),
                           [xf](const auto& aside) { return aside.get() == xf; });
    // Ownership is let go first, so that removing the entry does not destroy the XF. The last
    // entry fills the gap, which means FAside keeps no order.
    it->release();
    std::swap(*it, FAside.back());
    FAside.pop_back();
    xf->FApply = apply;
    xf->FE97XfData1 = 0;
    xf->FRefCount = 0;
    if (old) {
        // A keyed edit adds its bits to those of the XF it displaces, the same outcome as NewXF
        // followed by MakeXF. PutBackEqual passes false and gets exactly the bits it gave.
        if (orApply) xf->FApply |= old->FApply;
        xf->FE97XfData1 = old->FE97XfData1;
        xf->FRefCount = old->FRefCount;
        // The old XF has to leave the slot before PutEmpty fills it, and FAside becomes its owner.
        xfs.Release(slot);
        SetAside(old, true);
    }
    xf->FLocked = false;
    xf->FXF = nullptr;
    xf->FHashvalid = false;
    xf->FEditFreed = 0;
    if (slot < xfs.Count())
        xfs.PutEmpty(slot, xf);
    else
        xfs.Add(xf);
    // The stamp is taken again after this change to the list, so the change does not count as one
    // from outside and the remembered edits stay valid.
    FRememberedStamp = Stamp();
    FKnownXFs = xfs.Count();
    return xf;
}

namespace {

// part is what wanted asks for (see PutBackEqual).
template <class Part>
bool IsWanted(const Part* part, TXc12XFEditor::TPartWanted<Part> wanted) {
    // The same pointer always matches, including null for null. Comparing values needs ByValue and
    // a part on both sides.
    if (part == wanted.Part_) return true;
    return wanted.ByValue && part && wanted.Part_ && part->Equal(*wanted.Part_);
}

} // namespace

// Looks among the XFs set aside for one with the wanted properties and parts, and puts it back in
// the list. Null means that none was put back.
TXc12XF* TXc12XFEditor::PutBackEqual(const TXc12XF* current, const TXc12XF& props,
                                     TPartWanted<TXc12NumberFormat> numFmt,
                                     TPartWanted<TXc12Font> font, TPartWanted<TXc12Fill> fill,
                                     TPartWanted<TXc12Border> border, TXc12ApplyFormats apply) {
    if (FAside.empty() || Stamp() != FRememberedStamp) return nullptr;
    CheckKnownXFs();
    // (A part of an XF set aside is its list's first item of that value.)
    for (const auto& aside : FAside) {
        TXc12XF* xf = aside.get();
        if (xf->FEditFreed != 1 || !xf->FAlignment.Equal(props.FAlignment) ||
            xf->FProtection != props.FProtection || xf->FQuotePrefix != props.FQuotePrefix ||
            xf->FPivotButton != props.FPivotButton || xf->FExtLst != props.FExtLst ||
            !IsWanted(xf->FNumFmt, numFmt) || !IsWanted(xf->FFont, font) ||
            !IsWanted(xf->FFill, fill) || !IsWanted(xf->FBorder, border))
            continue;
        TXc12XFs& xfs = *FStyles->FXFs;
        const int32_t slot = xfs.FirstFree();
        TXc12XF* old = slot < xfs.Count() ? xfs.GetItems(slot) : nullptr;
        if (old && old == current) return nullptr; // taken up again in place
        // Reinstate removes an entry from FAside, so the loop must end here and not step on.
        return Reinstate(xf, slot, old, apply, false);
    }
    return nullptr;
}

// Provides the XF for a format that is put together outside MakeXF. Fill it in, then call Made.
TXc12XF* TXc12XFEditor::NewSlot(const TXc12XF* current) {
    CheckKnownXFs();
    // Checked before NewXF changes the list. Only edits that were valid up to here are carried
    // over to the new stamp; otherwise the old stamp stays and they remain invalid.
    const bool remembered = Stamp() == FRememberedStamp;
    TXc12XF* xf = NewXF(remembered, current);
    if (remembered) FRememberedStamp = Stamp();
    return xf;
}

// Call this once the XF has its final values, because it is compared with the XFs set aside.
void TXc12XFEditor::Made(TXc12XF* xf) {
    const bool remembered = Stamp() == FRememberedStamp;
    // Marks the XF as made in the present era, which is what later lets SetAside keep it fit to be
    // put back.
    xf->FEditEra = FEra;
    xf->FEditFreed = 0;
    // An XF set aside that equals the new one is put back no more.
    for (const auto& aside : FAside)
        if (aside->FEditFreed == 1 && aside->Equal(*xf)) aside->FEditFreed = 2;
    // (NewSlot kept the remembered edits valid when they were.)
    if (remembered) FRememberedStamp = Stamp();
    FKnownXFs = FStyles->FXFs->Count();
}

// xf must not be null. The flags are cleared last, so they record only what the setters change
// from here on.
void TXc12XFEditor::StartEdit(TXc12XF* xf) {
    FOrigXF = xf;
    FXF->AssignProps(*xf);
    if (xf->FNumFmt) FCmpNumFmt->FValue = xf->FNumFmt->FValue;
    if (xf->FFont) FCmpFont->Assign(*xf->FFont);
    if (xf->FFill) FCmpFill->Assign(*xf->FFill);
    if (xf->FBorder) FCmpBorder->Assign(*xf->FBorder);
    FProtectChanged = FAlignChanged = FNumFmtChanged = FFontChanged = FFillChanged =
        FBorderChanged = false;
}

TXc12XF* TXc12XFEditor::EndEdit() {
    TXc12XFs& xfs = *FStyles->FXFs;
    // The edited XF may be reused as the result slot: keep its parts first.
    TXc12XF* orig = FOrigXF ? FOrigXF : xfs.DefaultXF();
    TXc12NumberFormat* origNumFmt = orig->FNumFmt;
    TXc12Font* origFont = orig->FFont;
    TXc12Fill* origFill = orig->FFill;
    TXc12Border* origBorder = orig->FBorder;

    // A stand-alone XF used only for the search. If only the font was changed, it points to the
    // scratch font and to the original number format, fill and border. The scratch parts are in no
    // list, so a match with a changed part can only come from equal values.
    TXc12XF probe;
    probe.AssignProps(*FXF);
    probe.FNumFmt = FNumFmtChanged ? FCmpNumFmt.get() : origNumFmt;
    probe.FFont = FFontChanged ? FCmpFont.get() : origFont;
    probe.FFill = FFillChanged ? FCmpFill.get() : origFill;
    probe.FBorder = FBorderChanged ? FCmpBorder.get() : origBorder;
    TXc12XF* xf = xfs.Find(probe);
    const bool made = !xf;
    // The edited XF taken up again for the result is not the XF the edit
    // started from any more: nothing to remember.
    if (made && (xf = MakeXF(orig)) == orig) FKeyed = false;
    // Cleared before remembering, so one key is used for one EndEdit only.
    if (FKeyed) {
        FKeyed = false;
        Remember(orig, FKey, xf, made);
    }
    return xf;
}

TXc12XF* TXc12XFEditor::MakeXF(const TXc12XF* orig) {
    // Read before NewXF, which may take up the edited XF itself as the new one and so change these
    // pointers.
    TXc12NumberFormat* origNumFmt = orig->FNumFmt;
    TXc12Font* origFont = orig->FFont;
    TXc12Fill* origFill = orig->FFill;
    TXc12Border* origBorder = orig->FBorder;
    // No XF is changed in place (an unused one in the slot is set aside),
    // and the new XF changes no remembered result (nothing was equal to
    // it): remembered edits that were valid stay valid.
    CheckKnownXFs();
    const bool remembered = Stamp() == FRememberedStamp;
    TXc12XF* xf = NewXF(remembered, FOrigXF);
    xf->AssignProps(*FXF);
    const TXc12ApplyFormats apply = xf->FApply | ChangedApply();
    // Only changed parts are looked up or added, so XFs with equal parts share one object. The
    // pointers are set without raising the parts' use counts, which is why PartInUse has to look
    // through the XFs.
    xf->FNumFmt = FNumFmtChanged ? FindOrAdd(*FStyles->FNumFmts, *FCmpNumFmt) : origNumFmt;
    xf->FFont = FFontChanged ? FindOrAdd(*FStyles->FFonts, *FCmpFont) : origFont;
    xf->FFill = FFillChanged ? FindOrAdd(*FStyles->FFills, *FCmpFill) : origFill;
    xf->FBorder = FBorderChanged ? FindOrAdd(*FStyles->FBorders, *FCmpBorder) : origBorder;
    xf->FApply = apply;
    xf->FXF = nullptr;
    xf->FHashvalid = false;
    // Has to come before Made, which keeps the remembered edits valid only if the stamp matches
    // when it starts. The parts just added may have changed it.
    if (remembered) FRememberedStamp = Stamp();
    Made(xf);
    return xf;
}

// Appends when there is no free slot, reuses the edited XF when it is the unused one in the slot,
// and otherwise puts a new object in the slot. valid tells SetAside whether the displaced XF may
// be put back later.
TXc12XF* TXc12XFEditor::NewXF(bool valid, const TXc12XF* orig) {
    TXc12XFs& xfs = *FStyles->FXFs;
    const int32_t slot = xfs.FirstFree();
    if (slot == xfs.Count()) return xfs.Add();
    TXc12XF* old = xfs.GetItems(slot);
    if (old && old == orig) {
        // The edited XF, unused, is taken up again in place: remembered
        // edits may name it.
        Forget();
        return xfs.AddOrGetFree();
    }
    // A new object is made instead of overwriting the old one, since remembered edits may still
    // point to the old one and expect its format.
    auto* xf = new TXc12XF(&xfs);
    if (old) {
        // The new XF starts from what the old one in the slot held, use count included, as if that
        // one had been reused.
        xf->AssignProps(*old);
        xf->FApply = old->FApply;
        xf->FE97XfData1 = old->FE97XfData1;
        xf->FRefCount = old->FRefCount;
        // Release before Put: the old XF passes to FAside, then the list takes over the new one.
        xfs.Release(slot);
        SetAside(old, valid);
    }
    xfs.Put(slot, xf);
    FStyles->SetXFDefaultValues(xf);
    return xf;
}

// Alignment.

#define XF_EDIT_ALIGN(Setter, Field, Type)                                                         \
    void TXc12XFEditor::Setter(Type value) {                                                       \
        if (!FAlignChanged && FCmpXF->FAlignment.Field != value) FAlignChanged = true;             \
        FCmpXF->FAlignment.Field = value;                                                          \
    }

// Each of these setters stores the value and raises the flag at the first difference. Going back
// does not lower it: indent 2 to 3 to 2 leaves FAlignChanged set. Alignment is held in the XF
// itself, so EndEdit takes it from FXF whatever the flag says; the flag supplies the apply bit.
XF_EDIT_ALIGN(SetAlignHoriz, FHorizAlignment, TXc12HorizAlignment)
XF_EDIT_ALIGN(SetAlignVert, FVertAlignment, TXc12VertAlignment)
XF_EDIT_ALIGN(SetAlignRotation, FRotation, int32_t)
XF_EDIT_ALIGN(SetAlignIndent, FIndent, int32_t)
XF_EDIT_ALIGN(SetAlignRelativeIndent, FRelativeIndent, int32_t)
XF_EDIT_ALIGN(SetAlignOptions, FOptions, TXc12AlignmentOptions)
XF_EDIT_ALIGN(SetAlignReadingOrder, FReadingOrder, TXc12ReadOrder)

#undef XF_EDIT_ALIGN

// Borders.

void TXc12XFEditor::SetBorderStyle(int32_t edge, TXc12CellBorderStyle value) {
    // The edge's entry is used unchecked, so edge must be one that the border has.
    TXc12BorderPr* pr = FCmpBorder->Edge(edge);
    if (!FBorderChanged && pr->FStyle != value) FBorderChanged = true;
    pr->FStyle = value;
}

void TXc12XFEditor::SetBorderColor(int32_t edge, const TXc12Color& value) {
    TXc12BorderPr* pr = FCmpBorder->Edge(edge);
    if (!FBorderChanged && !Xc12ColorEqual(pr->FColor, value)) FBorderChanged = true;
    pr->FColor = value;
}

void TXc12XFEditor::SetBorderColorRGB(int32_t edge, uint32_t rgb) {
    TXc12BorderPr* pr = FCmpBorder->Edge(edge);
    // Compared as the colour finally shown: an edge whose colour of another kind already comes out
    // as rgb is no change. Unless another border setter raises the flag, EndEdit then keeps the
    // original border and its colour.
    if (!FBorderChanged && pr->GetColorRGB(FStyles->Colors()) != rgb) FBorderChanged = true;
    pr->SetColorRGB(rgb);
}

// Fills.

void TXc12XFEditor::FillChanged() {
    // The first change to a fill makes it solid, so setting a colour alone on an unfilled cell
    // gives a visible fill. A fill with another pattern turns solid as well, unless SetFillPattern
    // has already changed the fill or is called afterwards.
    FFillChanged = true;
    FCmpFill->FPatternType = efpSolid;
}

void TXc12XFEditor::SetFillPattern(TXc12FillPattern value) {
    // The value is written after FillChanged, so the pattern asked for replaces the solid one.
    if (!FFillChanged && FCmpFill->FPatternType != value) FillChanged();
    FCmpFill->FPatternType = value;
}

void TXc12XFEditor::SetFillColor(const TXc12Color& value) {
    if (!FFillChanged && !Xc12ColorEqual(FCmpFill->FFgColor, value)) FillChanged();
    FCmpFill->FFgColor = value;
}

void TXc12XFEditor::SetFillColorRGB(uint32_t rgb) {
    // As with border colours, the shown colour decides: a fill that already comes out as rgb is
    // left as it was, pattern included.
    if (!FFillChanged && Xc12ColorToRGB(FCmpFill->FFgColor, 0, FStyles->Colors()) != rgb)
        FillChanged();
    FCmpFill->FFgColor = RGBColorToXc12(rgb);
}

void TXc12XFEditor::SetFillBgColor(const TXc12Color& value) {
    if (!FFillChanged && !Xc12ColorEqual(FCmpFill->FBgColor, value)) FillChanged();
    FCmpFill->FBgColor = value;
}

void TXc12XFEditor::SetFillBgColorRGB(uint32_t rgb) {
    if (!FFillChanged && Xc12ColorToRGB(FCmpFill->FBgColor, 0, FStyles->Colors()) != rgb)
        FillChanged();
    FCmpFill->FBgColor = RGBColorToXc12(rgb);
}

// Fonts.

void TXc12XFEditor::SetFontName(const UnicodeString& value) {
    // A name that SameTextAscii finds equal to the present one is no change, and the original font
    // is kept if nothing else differs.
    if (!FFontChanged && !SameTextAscii(FCmpFont->FName, value)) FFontChanged = true;
    FCmpFont->SetName(value);
}

void TXc12XFEditor::SetFontSize(double value) {
    // NaN on either side counts as a change, even NaN over NaN.
    if (!FFontChanged &&
        (std::isnan(value) || std::isnan(FCmpFont->FSize) || FCmpFont->FSize != value))
        FFontChanged = true;
    FCmpFont->FSize = value;
    // The size is written directly and not through a setter of the font, so the stored hash has to
    // be dropped here or the font would be looked up under its old size.
    FCmpFont->FHashvalid = false;
}

void TXc12XFEditor::SetFontStyle(TXc12FontStyles value) {
    if (!FFontChanged && FCmpFont->FStyle != value) FFontChanged = true;
    FCmpFont->SetStyle(value);
}

void TXc12XFEditor::SetFontUnderline(TXc12Underline value) {
    if (!FFontChanged && FCmpFont->FUnderline != value) FFontChanged = true;
    FCmpFont->SetUnderline(value);
}

void TXc12XFEditor::SetFontSubSuperScript(TXc12SubSuperscript value) {
    if (!FFontChanged && FCmpFont->FSubSuperscript != value) FFontChanged = true;
    FCmpFont->SetSubSuperscript(value);
}

void TXc12XFEditor::SetFontCharset(uint8_t value) {
    if (!FFontChanged && FCmpFont->FCharset != value) FFontChanged = true;
    FCmpFont->SetCharset(value);
}

void TXc12XFEditor::SetFontFamily(int32_t value) {
    if (!FFontChanged && FCmpFont->FFamily != value) FFontChanged = true;
    FCmpFont->SetFamily(value);
}

void TXc12XFEditor::SetFontColorRGB(uint32_t rgb) {
    if (!FFontChanged && !Xc12ColorEqual(FCmpFont->FColor, rgb)) FFontChanged = true;
    FCmpFont->SetColor(RGBColorToXc12(rgb));
}

void TXc12XFEditor::SetFontColor(const TXc12Color& value) {
    if (!FFontChanged && !Xc12ColorEqual(FCmpFont->FColor, value)) FFontChanged = true;
    FCmpFont->SetColor(value);
}

// Number format and protection.

void TXc12XFEditor::SetNumberFormat(const UnicodeString& value) {
    // Empty or blank text is ignored and leaves the number format as it is; it does not reset it.
    if (IsBlankText(value)) return;
    if (!FNumFmtChanged && FCmpNumFmt->FValue != value) FNumFmtChanged = true;
    FCmpNumFmt->FValue = value;
}

void TXc12XFEditor::SetProtectionLocked(bool value) {
    // Sets or clears this one bit and leaves the hidden bit alone. Asking for the state already
    // there raises no flag.
    TXc12CellProtections p = value ? (FCmpXF->FProtection | Xc12ProtectionBit(cpLocked))
                                   : (FCmpXF->FProtection & ~Xc12ProtectionBit(cpLocked));
    if (!FProtectChanged && p != FCmpXF->FProtection) FProtectChanged = true;
    FCmpXF->FProtection = p;
}

void TXc12XFEditor::SetProtectionHidden(bool value) {
    TXc12CellProtections p = value ? (FCmpXF->FProtection | Xc12ProtectionBit(cpHidden))
                                   : (FCmpXF->FProtection & ~Xc12ProtectionBit(cpHidden));
    if (!FProtectChanged && p != FCmpXF->FProtection) FProtectChanged = true;
    FCmpXF->FProtection = p;
}

// Use counts.

void TXc12XFEditor::RaiseInvalidXF(int32_t position) {
    throw VURORException("Invalid cell format index " + std::to_string(position));
}

bool TXc12XFEditor::IsValidStyle(int32_t position) const {
    const TXc12XFs& xfs = *FStyles->FXFs;
    // Compaction leaves empty slots inside the list, so an index within range may still have no
    // XF.
    return position >= 0 && position < xfs.Count() && xfs.GetItems(position) != nullptr;
}

TXc12XF* TXc12XFEditor::UseDefault() {
    TXc12XF* xf = FStyles->FXFs->DefaultXF();
    UseStyle(xf);
    return xf;
}

void TXc12XFEditor::UseFonts(const TXc12FontRun* runs, int32_t count) {
    // Counts one use for each run: a font named by two runs gets two, and FreeFonts gives back the
    // same number. Runs without a font are skipped.
    for (int32_t i = 0; i < count; ++i)
        if (runs[i].Font) runs[i].Font->IncRef();
}

TXc12Font* TXc12XFEditor::UseRequiredFont(const TXc12Font& font) {
    // The font returned carries one use for the caller, to be given back with FreeFont.
    TXc12Font* found = FStyles->FFonts->Find(font);
    if (!found) {
        found = FStyles->FFonts->Add();
        found->Assign(font);
    }
    found->IncRef();
    return found;
}

void TXc12XFEditor::FreeFont(TXc12Font* font) {
    if (!font) return;
    font->DecRef();
    // Tells NothingToFree that the next compaction may find something, even if the font is not
    // deleted here.
    if (font->FRefCount <= 0) FMayFree = true;
    // A count of 0 is not enough, since XFs point to fonts without counting. The search through
    // the XFs comes last, as it is the slow test.
    if (font->FLocked || font->FRefCount != 0 || PartInUse(font)) return;
    TXc12Fonts& fonts = *FStyles->FFonts;
    // Deletes by index only if the list really has this font at that index; a font from elsewhere
    // is left alone.
    if (font->FIndex >= 0 && font->FIndex < fonts.Count() && fonts.GetItems(font->FIndex) == font) {
        PartFreed(font);
        fonts.Delete(font->FIndex);
    }
}

void TXc12XFEditor::FreeFonts(const TXc12FontRun* runs, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        if (runs[i].Font) FreeFont(runs[i].Font);
}

void TXc12XFEditor::LockAll() {
    // Locks the parts, which keeps compaction from freeing them whatever their counts. The XFs are
    // not locked here.
    for (int32_t i = 0; i < FStyles->FNumFmts->Count(); ++i)
        if (auto* item = FStyles->FNumFmts->GetItems(i)) item->FLocked = true;
    for (int32_t i = 0; i < FStyles->FFonts->Count(); ++i)
        if (auto* item = FStyles->FFonts->GetItems(i)) item->FLocked = true;
    for (int32_t i = 0; i < FStyles->FFills->Count(); ++i)
        if (auto* item = FStyles->FFills->GetItems(i)) item->FLocked = true;
    for (int32_t i = 0; i < FStyles->FBorders->Count(); ++i)
        if (auto* item = FStyles->FBorders->GetItems(i)) item->FLocked = true;
}

bool TXc12XFEditor::PartInUse(const void* part) const {
    // Looks through both the cell and the style XFs, so the time taken grows with their number.
    // XFs set aside are not looked at; PartFreed deals with those.
    for (const TXc12XFs* list : {FStyles->FXFs.get(), FStyles->FStyleXFs.get()}) {
        for (int32_t i = 0; i < list->Count(); ++i) {
            const TXc12XF* xf = list->GetItems(i);
            if (xf && (xf->FFont == part || xf->FFill == part || xf->FBorder == part ||
                       xf->FNumFmt == part))
                return true;
        }
    }
    return false;
}

template <class List> void TXc12XFEditor::CompactParts(List& list) {
    // The last item of a list is never examined.
    auto candidate = [](const auto* item) {
        return item && !item->FLocked && item->FRefCount <= 0;
    };
    // A first pass finds out whether there is any candidate, so the set of used parts is built
    // only when needed. It also notes unused but locked items for NothingToFree.
    bool any = false;
    for (int32_t i = 0; i < list.Count() - 1; ++i) {
        const auto* item = list.GetItems(i);
        if (candidate(item))
            any = true;
        else if (item && item->FLocked && item->FRefCount <= 0)
            FLockKept.push_back(item);
    }
    if (!any) return;
    std::unordered_set<const void*> used;
    for (const TXc12XFs* xfs : {FStyles->FXFs.get(), FStyles->FStyleXFs.get()}) {
        for (int32_t i = 0; i < xfs->Count(); ++i) {
            // Number formats are not gathered, because only fonts, fills and borders are
            // compacted.
            if (const TXc12XF* xf = xfs->GetItems(i)) {
                used.insert(xf->FFont);
                used.insert(xf->FFill);
                used.insert(xf->FBorder);
            }
        }
    }
    // Freed in one pass, the list renumbered once.
    std::unordered_set<const void*> freed;
    for (int32_t i = 0; i < list.Count() - 1; ++i) {
        const auto* item = list.GetItems(i);
        if (candidate(item) && !used.count(item)) freed.insert(item);
    }
    if (freed.empty()) return;
    // The XFs set aside are marked while the parts still exist; the deletion follows.
    PartsFreed(freed);
    // The limit leaves out the last item, as the loops above do: in a list of 5, only indexes 0 to
    // 3 can go.
    list.DeleteWhere(list.Count() - 1,
                     [&freed](const TXLSStyleObject* item) { return freed.count(item) > 0; });
}

void TXc12XFEditor::CompactStyles() {
    // The first 24 calls only count. The 25th sets the count back to 0 and compacts.
    if (++FCompactCount < 25) return;
    FCompactCount = 0;
    CompactUnused();
}

void TXc12XFEditor::CompactUnused() {
    TXc12XFs& xfs = *FStyles->FXFs;
    CheckKnownXFs();
    // The XFs freed are set aside, and the parts freed are no XF's of the
    // list: remembered edits that were valid stay valid.
    const bool remembered = Stamp() == FRememberedStamp;
    // Unused cell formats first, so that their parts can go too: trailing
    // ones shorten the list, inner ones leave an empty slot.
    auto unused = [](const TXc12XF* xf) { return xf && !xf->FLocked && xf->FRefCount <= 0; };
    // With XFs 0 to 9, of which 3, 8 and 9 are unused, tail ends at 8: 8 and 9 are cut off, and 3
    // becomes an empty slot, so the indexes of the others do not move.
    int32_t tail = xfs.Count();
    while (tail > 0 && unused(xfs.GetItems(tail - 1)))
        --tail;
    for (auto& xf : xfs.ExtractFrom(tail))
        SetAside(static_cast<TXc12XF*>(xf.release()), remembered);
    // Emptied before the parts are compacted, as the old entries may point to items deleted since.
    // The loop below and CompactParts fill it again.
    FLockKept.clear();
    for (int32_t i = 0; i < xfs.Count(); ++i) {
        TXc12XF* xf = xfs.GetItems(i);
        if (unused(xf))
            SetAside(static_cast<TXc12XF*>(xfs.Release(i)), remembered);
        else if (xf && xf->FLocked && xf->FRefCount <= 0)
            FLockKept.push_back(xf);
    }
    CompactParts(*FStyles->FFonts);
    CompactParts(*FStyles->FFills);
    CompactParts(*FStyles->FBorders);
    if (remembered) FRememberedStamp = Stamp();
    FKnownXFs = xfs.Count();
    // Limits how many XFs are kept only for being put back. Forgetting destroys them and drops the
    // remembered edits with them.
    if (FAside.size() > MaxAside) Forget();
    // What is left stays until a use is given back, a list changes or a
    // lock is lifted (NothingToFree).
    FMayFree = false;
    // Recorded last, after the deletions, so that NothingToFree compares with the state this
    // compaction left.
    FCompactedChanges = FStyles->PartChangeCount();
    FCompactedItems = ListItems();
}
