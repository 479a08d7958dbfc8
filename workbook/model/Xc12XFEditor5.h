#pragma once
// The format editor: cells share cell formats (XFs) and XFs share their
// number format, font, fill and border, so a change never touches a shared
// record. BeginEdit copies an XF into a private scratch XF, the setters change
// the copy and note which property groups really changed, and EndEdit finds
// an equal XF or makes one, finding or adding only the parts that changed.
// The caller then takes a use of the result (UseStyle) and gives back the old
// one (FreeStyle).
//
// The editor also keeps the use counts of XFs and parts, and compacts: every
// 25th counted edit and before every write, every unlocked XF and part that
// nothing uses is freed. Positions of used XFs never change; a part that any
// XF still points to is never freed.
//
// Edits named by a key (what they set, with the values) are remembered: the
// same edit of the same XF gives the result found last time without
// comparing formats, while that result is still in the list and no XF or
// part of the style sheet was removed, put or taken up again by others than
// the editor and no colour changed since (an XF or part appended to a list
// changes no result: a search finds the first equal one). Code that changes
// a listed XF or part in place must call Forget. The editor never changes
// the value of an XF it hands out: a slot taken up again gets a new XF
// object (with the old one's apply flags and count, as if reused), and the
// XFs compaction frees are kept aside (TXc12XF::FEditFreed) until Forget, so
// a remembered XF is never another format. An XF the editor made (no XF of
// the list was equal to it) that compaction set aside is put back into the
// slot a new XF of its edit would take, when its edit comes again and
// nothing equal to it was made meanwhile: the lists end exactly as if it
// had been made anew.
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "workbook/model/Xc12DataStyleSheet5.h"

// What a remembered edit sets: the setter and its values.
struct TXc12EditKey {
    uint32_t Op = 0;
    std::array<uint32_t, 8> Values{};
    bool operator==(const TXc12EditKey&) const = default;
};

class TXc12XFEditor {
public:
    explicit TXc12XFEditor(TXc12DataStyleSheet* styles);
    ~TXc12XFEditor();
    TXc12XFEditor(const TXc12XFEditor&) = delete;
    TXc12XFEditor& operator=(const TXc12XFEditor&) = delete;

    // Starts editing xf (XF 0 when nullptr; only a given XF counts towards
    // compaction).
    void BeginEdit(TXc12XF* xf);
    // The XF that holds the edited format (no use taken on it).
    TXc12XF* EndEdit();
    // Starts editing xf (as BeginEdit) with an edit named by key. Returns
    // the result of the same edit of xf made before when it is still valid:
    // the edit is then done (no setters, no EndEdit). Otherwise returns null,
    // and the setters and EndEdit follow; EndEdit remembers the result.
    TXc12XF* BeginEdit(TXc12XF* xf, const TXc12EditKey& key) {
        if (!xf)
            xf = FStyles->FXFs->DefaultXF();
        else
            CountEdit(xf);
        return BeginCountedEdit(xf, key);
    }
    // The same when the edit of xf (not null) is one of the last two
    // remembered for its setter and needs no compaction check: counts the
    // edit, sets result and returns true. Otherwise returns false and does
    // nothing; LastResultAnew or BeginEdit(xf, key) follows. Values of key
    // from width on must be 0.
    // The quick path of cells that repeat their edits: no call.
    template <size_t width>
    bool LastResult(const TXc12XF* xf, const TXc12EditKey& key, TXc12XF*& result) {
        static_assert(width <= std::tuple_size_v<decltype(TXc12EditKey::Values)>);
        if (key.Op >= LastOps) return false;
        const TLasts& last = FLast[key.Op];
        const TLast* hit = &last[0];
        if (!IsLast<width>(*hit, xf, key)) {
            // The one before (cells of a run that start from two formats).
            hit = &last[1];
            if (!IsLast<width>(*hit, xf, key)) return false;
        }
        if (Stamp() != FRememberedStamp || FCompactCount >= 24) return false;
        if (hit->Result->FEditFreed && !PutBackLast(*hit, xf)) return false;
        ++FCompactCount; // as CountEdit
        result = hit->Result;
        return true;
    }
    // LastResult for the edits LastResult leaves to the full way, tried
    // before it: the setter's third and fourth last edits (cells that start
    // from more formats, as every tenth row of a report), which then go
    // first (the others move down); and on the edit whose count makes a compaction due (the
    // 25th) any of the four, while that compaction would free nothing, which
    // then only starts the count again (as CountEdit). Otherwise returns
    // false and does nothing.
    template <size_t width>
    bool LastResultAnew(const TXc12XF* xf, const TXc12EditKey& key, TXc12XF*& result) {
        if (key.Op >= LastOps || Stamp() != FRememberedStamp) return false;
        TLasts& last = FLast[key.Op];
        const bool due = FCompactCount >= 24;
        // Unless due, LastResult looked at the last two.
        for (size_t i = due ? 0 : 2; i < LastKept; ++i) {
            if (!IsLast<width>(last[i], xf, key)) continue;
            if (due && !NothingToFree()) return false;
            if (last[i].Result->FEditFreed && !PutBackLast(last[i], xf)) return false;
            if (!due)
                ++FCompactCount; // as CountEdit
            else
                FCompactCount = 0;
            TakeFirst(last, i);
            result = last[0].Result;
            return true;
        }
        return false;
    }
    // Drops every remembered edit (and frees the XFs compaction set aside).
    void Forget();

    // For code that makes XFs itself (format commands) from the XF current:
    // the XF set aside (see the top) with the alignment, protection, quote
    // prefix and pivot button of props and these parts (each the part
    // itself, or a free-standing item whose value the list's first equal
    // item has), put back where a new XF would go and given apply (and the
    // old-format data and count of an unused XF whose slot it takes); null
    // when there is none. No XF of the list equals such an XF: the maker
    // would have made it anew just there.
    template <class Part> struct TPartWanted {
        const Part* Part_;
        bool ByValue;
    };
    TXc12XF* PutBackEqual(const TXc12XF* current, const TXc12XF& props,
                          TPartWanted<TXc12NumberFormat> numFmt, TPartWanted<TXc12Font> font,
                          TPartWanted<TXc12Fill> fill, TPartWanted<TXc12Border> border,
                          TXc12ApplyFormats apply);
    // Otherwise the slot of the new XF: TXc12XFs::AddOrGetFree, but an
    // unused XF there other than current is set aside and a new XF takes its
    // place with its alignment, protection, apply flags, count and
    // old-format data. The caller gives it its format, then calls Made.
    TXc12XF* NewSlot(const TXc12XF* current);
    // xf, from NewSlot, has its format.
    void Made(TXc12XF* xf);

    void SetAlignHoriz(TXc12HorizAlignment value);
    void SetAlignVert(TXc12VertAlignment value);
    void SetAlignRotation(int32_t value);
    void SetAlignIndent(int32_t value);
    void SetAlignRelativeIndent(int32_t value);
    void SetAlignOptions(TXc12AlignmentOptions value);
    void SetAlignReadingOrder(TXc12ReadOrder value);

    void SetBorderLeftStyle(TXc12CellBorderStyle value) { SetBorderStyle(0, value); }
    void SetBorderTopStyle(TXc12CellBorderStyle value) { SetBorderStyle(1, value); }
    void SetBorderRightStyle(TXc12CellBorderStyle value) { SetBorderStyle(2, value); }
    void SetBorderBottomStyle(TXc12CellBorderStyle value) { SetBorderStyle(3, value); }
    void SetBorderDiagStyle(TXc12CellBorderStyle value) { SetBorderStyle(4, value); }
    void SetBorderLeftColor(const TXc12Color& value) { SetBorderColor(0, value); }
    void SetBorderTopColor(const TXc12Color& value) { SetBorderColor(1, value); }
    void SetBorderRightColor(const TXc12Color& value) { SetBorderColor(2, value); }
    void SetBorderBottomColor(const TXc12Color& value) { SetBorderColor(3, value); }
    void SetBorderDiagColor(const TXc12Color& value) { SetBorderColor(4, value); }
    void SetBorderLeftColorRGB(uint32_t rgb) { SetBorderColorRGB(0, rgb); }
    void SetBorderTopColorRGB(uint32_t rgb) { SetBorderColorRGB(1, rgb); }
    void SetBorderRightColorRGB(uint32_t rgb) { SetBorderColorRGB(2, rgb); }
    void SetBorderBottomColorRGB(uint32_t rgb) { SetBorderColorRGB(3, rgb); }
    void SetBorderDiagColorRGB(uint32_t rgb) { SetBorderColorRGB(4, rgb); }

    // The first fill change also makes the scratch pattern solid.
    void SetFillPattern(TXc12FillPattern value);
    void SetFillColor(const TXc12Color& value);
    void SetFillColorRGB(uint32_t rgb);
    void SetFillBgColor(const TXc12Color& value);
    void SetFillBgColorRGB(uint32_t rgb);

    void SetFontName(const UnicodeString& value);
    void SetFontSize(double value);
    void SetFontStyle(TXc12FontStyles value);
    void SetFontUnderline(TXc12Underline value);
    void SetFontSubSuperScript(TXc12SubSuperscript value);
    void SetFontCharset(uint8_t value);
    void SetFontFamily(int32_t value);
    void SetFontColorRGB(uint32_t rgb);
    void SetFontColor(const TXc12Color& value);

    // A text that is empty after trimming blanks is ignored.
    void SetNumberFormat(const UnicodeString& value);

    void SetProtectionLocked(bool value);
    void SetProtectionHidden(bool value);

    // Use counts. Cells, rows and columns take uses of XFs; every use of an
    // XF is also a use of each of its four parts, so a part counts the uses
    // of the XFs that point to it, besides uses taken on it directly (the
    // fonts of formatted texts). A part an XF points to is never freed,
    // whatever its count. Positions are checked: a position that holds no
    // XF raises.
    void UseStyle(TXc12XF* xf) { UseStyle(xf, 1); }
    // n uses at once (n >= 0): the same as n calls of UseStyle(xf).
    void UseStyle(TXc12XF* xf, int32_t n) {
        xf->FRefCount += n;
        AddPartUses(xf, n);
    }
    void UseStyle(int32_t position) { UseStyle(CheckedXF(*FStyles->FXFs, position)); }
    void UseStyleStyle(int32_t position) { UseStyle(CheckedXF(*FStyles->FStyleXFs, position)); }
    TXc12XF* UseDefault();
    // One use less of the XF and of each of its parts.
    void FreeStyle(TXc12XF* xf) {
        AddPartUses(xf, -1);
        // Compaction may free xf once it has no use left. Its parts may be
        // left without uses, but xf still points to them: they can only go
        // once xf goes, which changes the list.
        if (--xf->FRefCount <= 0) FMayFree = true;
    }
    void FreeStyle(int32_t position) { FreeStyle(CheckedXF(*FStyles->FXFs, position)); }
    void DecStyle(int32_t position) { FreeStyle(position); }
    // True when position names an XF of the cell formats.
    bool IsValidStyle(int32_t position) const;
    void UseFont(TXc12Font* font) { font->IncRef(); }
    void UseFonts(const TXc12FontRun* runs, int32_t count);
    // The list's font equal to the free-standing one (a copy is added when
    // the list has none), with one use taken.
    TXc12Font* UseRequiredFont(const TXc12Font& font);
    // One use less; an unlocked font left without uses is deleted at once,
    // unless an XF still points to it.
    void FreeFont(TXc12Font* font);
    void FreeFonts(const TXc12FontRun* runs, int32_t count);
    // Locks every number format, font, fill and border.
    void LockAll();

    // Counts one edit; every 25th, frees unused XFs and parts.
    void CompactStyles();

    int32_t FCompactCount = 0;
    // The XF the setters change: always the scratch XF (with its four parts
    // of its own), never an XF of the style sheet.
    TXc12XF* FCmpXF = nullptr;
    bool FProtectChanged = false;
    bool FAlignChanged = false;
    bool FNumFmtChanged = false;
    bool FFontChanged = false;
    bool FFillChanged = false;
    bool FBorderChanged = false;

private:
    // n uses more (or less, n < 0) of each part of xf.
    static void AddPartUses(TXc12XF* xf, int32_t n) {
        if (xf->FNumFmt) xf->FNumFmt->FRefCount += n;
        if (xf->FFont) xf->FFont->FRefCount += n;
        if (xf->FFill) xf->FFill->FRefCount += n;
        if (xf->FBorder) xf->FBorder->FRefCount += n;
    }
    // BeginEdit with key once xf is counted: the result remembered for the
    // edit (the setter's last four looked at first; put back when set
    // aside), or null when there is none (BeginKeyedEdit).
    TXc12XF* BeginCountedEdit(TXc12XF* xf, const TXc12EditKey& key);
    // A keyed edit of xf whose result isn't remembered (or the remembered
    // edits are stale): forgets stale edits and starts the edit.
    TXc12XF* BeginKeyedEdit(TXc12XF* xf, const TXc12EditKey& key);
    // A new XF for the edited format of orig (the parts that changed found
    // or added).
    TXc12XF* MakeXF(const TXc12XF* orig);
    // Frees unused XFs and parts.
    void CompactUnused();
    // True when a compaction now would free nothing (see FMayFree).
    bool NothingToFree() const;
    // The sum of the item counts of the lists compaction looks at.
    int64_t ListItems() const;
    // Counts an edit of xf for compaction (xf itself is kept).
    void CountEdit(TXc12XF* xf) {
        // What CompactStyles does on all but every 25th edit.
        if (FCompactCount < 24)
            ++FCompactCount;
        else
            CountEditAndCompact(xf);
    }
    void CountEditAndCompact(TXc12XF* xf);
    // Copies xf into the scratch XF.
    void StartEdit(TXc12XF* xf);
    // The sum of the change counts of the style sheet's lists and colours:
    // it grows with every change that could make a remembered edit stale.
    uint64_t Stamp() const { return FStyles->PartChangeCount() + FStyles->Colors().ChangeCount(); }
    // Values i * 2 and i * 2 + 1 of a key as one word.
    static uint64_t KeyWord(const TXc12EditKey& key, size_t i) {
        uint64_t w;
        std::memcpy(&w, key.Values.data() + i * 2, sizeof w);
        return w;
    }
    // Values i... of two keys equal, compared one by one (those of a key
    // built in registers stay there).
    template <size_t... i>
    static bool SameValues(const TXc12EditKey& a, const TXc12EditKey& b,
                           std::index_sequence<i...>) {
        return ((a.Values[i] == b.Values[i]) && ...);
    }
    // Keys compared word by word (no call to compare bytes).
    static bool SameKey(const TXc12EditKey& a, const TXc12EditKey& b) {
        return ((a.Op ^ b.Op) | (KeyWord(a, 0) ^ KeyWord(b, 0)) | (KeyWord(a, 1) ^ KeyWord(b, 1)) |
                (KeyWord(a, 2) ^ KeyWord(b, 2)) | (KeyWord(a, 3) ^ KeyWord(b, 3))) == 0;
    }
    static size_t Slot(const TXc12XF* xf, const TXc12EditKey& key) {
        // The values folded into one word, mixed with the XF and the setter
        // by one multiplication; its top bits pick the slot.
        const uint64_t v = KeyWord(key, 0) ^ std::rotl(KeyWord(key, 1), 16) ^
                           std::rotl(KeyWord(key, 2), 32) ^ std::rotl(KeyWord(key, 3), 48);
        const uint64_t h =
            ((uint64_t(reinterpret_cast<uintptr_t>(xf)) ^ (uint64_t(key.Op) << 56)) + v) *
            0x9E3779B97F4A7C15ull;
        static_assert(RememberedSlots == 256);
        return size_t(h >> 56);
    }
    static TXc12XF* CheckedXF(const TXc12XFs& list, int32_t position) {
        TXc12XF* xf = uint32_t(position) < uint32_t(list.Count())
                          ? static_cast<TXc12XF*>(list.Item(position))
                          : nullptr;
        if (!xf) RaiseInvalidXF(position);
        return xf;
    }
    [[noreturn]] static void RaiseInvalidXF(int32_t position);
    void SetBorderStyle(int32_t edge, TXc12CellBorderStyle value);
    void SetBorderColor(int32_t edge, const TXc12Color& value);
    void SetBorderColorRGB(int32_t edge, uint32_t rgb);
    void FillChanged();
    // True when an XF of either XF list points to the part.
    bool PartInUse(const void* part) const;
    template <class List> void CompactParts(List& list);

    TXc12DataStyleSheet* FStyles;
    std::unique_ptr<TXc12XF> FXF;
    std::unique_ptr<TXc12NumberFormat> FCmpNumFmt;
    std::unique_ptr<TXc12Font> FCmpFont;
    std::unique_ptr<TXc12Fill> FCmpFill;
    std::unique_ptr<TXc12Border> FCmpBorder;
    TXc12XF* FOrigXF = nullptr;

    struct TRemembered {
        const TXc12XF* XF = nullptr; // null: a free slot
        TXc12EditKey Key;
        TXc12XF* Result = nullptr;
        // The apply flags of the groups the edit changed.
        TXc12ApplyFormats Apply = 0;
        // Result points to the parts a new XF of the edit would point to: it
        // may be put back once set aside (PutBack).
        bool Restorable = false;
    };
    // Open addressing; all are forgotten when three quarters are taken.
    static constexpr size_t RememberedSlots = 256;
    TRemembered* FindRemembered(const TXc12XF* xf, const TXc12EditKey& key) {
        for (size_t i = Slot(xf, key);; i = (i + 1) % RememberedSlots) {
            TRemembered& r = FRemembered[i];
            if (!r.XF) return nullptr;
            if (r.XF == xf && SameKey(r.Key, key)) return &r;
        }
    }
    // Makes r its setter's last edit (the others move one down, the oldest goes).
    void NoteLast(const TRemembered& r);
    // Remembers the edit (made: EndEdit made result for it).
    void Remember(TXc12XF* xf, const TXc12EditKey& key, TXc12XF* result, bool made);
    // The result of r, an edit of a listed XF: r's result when listed, put
    // back when set aside and it can be; null otherwise.
    TXc12XF* ResultOf(const TRemembered& r) {
        return r.Result->FEditFreed == 0 ? r.Result : PutBack(r);
    }
    TXc12XF* PutBack(const TRemembered& r) { return PutBack(r.XF, r.Result, r.Apply, r.Restorable); }
    TXc12XF* PutBack(const TXc12XF* xf, TXc12XF* result, TXc12ApplyFormats apply, bool restorable);
    // The apply flags of the groups the edit under way changed.
    TXc12ApplyFormats ChangedApply() const;
    // NewSlot for the edited XF orig. valid: the remembered edits are.
    TXc12XF* NewXF(bool valid, const TXc12XF* orig);
    // Puts xf, set aside, back into the slot slot (which holds old, or is
    // empty or the end): as a new XF made there with apply (or'ed with
    // old's when orApply) and old's old-format data and count.
    TXc12XF* Reinstate(TXc12XF* xf, int32_t slot, TXc12XF* old, TXc12ApplyFormats apply,
                       bool orApply);
    // Takes xf, just taken out of the list, aside (see the top); valid: the
    // remembered edits are.
    void SetAside(TXc12XF* xf, bool valid);
    // The set-aside XFs that point to part are put back no more.
    void PartFreed(const void* part);
    // The same for every part of a compaction at once.
    void PartsFreed(const std::unordered_set<const void*>& parts);
    // Forgets everything when others appended XFs since the editor's last
    // change (one of them may equal an XF set aside).
    void CheckKnownXFs() {
        if (FStyles->FXFs->Count() != FKnownXFs) {
            Forget();
            FKnownXFs = FStyles->FXFs->Count();
        }
    }
    std::array<TRemembered, RememberedSlots> FRemembered{};
    // The last four remembered edits asked for of each setter whose Op is
    // below LastOps (by Op; the others have none), the one asked for last
    // first: copies of entries of FRemembered, so valid under the same stamp
    // and dropped with them. LastResult looks at the first two.
    struct TLast {
        const TXc12XF* XF = nullptr;
        TXc12EditKey Key;
        // The values from Width on are 0; more than any width while free.
        uint32_t Width = UINT32_MAX;
        TXc12XF* Result = nullptr;
        TXc12ApplyFormats Apply = 0;
        bool Restorable = false;
    };
    // PutBack for the edit r of xf, one of the last ones: true when its
    // result is back in the list (nothing changed otherwise).
    bool PutBackLast(const TLast& r, const TXc12XF* xf);
    static constexpr size_t LastOps = 32;
    static constexpr size_t LastKept = 4;
    using TLasts = std::array<TLast, LastKept>;
    std::array<TLasts, LastOps> FLast{};
    // Puts last[i] first; those before it move one down. (A hit on the
    // second, which LastResult leaves there, stays in the first two.)
    static void TakeFirst(TLasts& last, size_t i) {
        static_assert(LastKept == 4);
        if (i == 0) return;
        const TLast hit = last[i];
        switch (i) {
        case 3:
            last[3] = last[2];
            [[fallthrough]];
        case 2:
            last[2] = last[1];
            [[fallthrough]];
        default:
            last[1] = last[0];
            last[0] = hit;
        }
    }
    // True when r, an entry of the last list of key's Op, is the edit of xf
    // named by key (values from width on 0). (A free entry's width fails.)
    template <size_t width>
    static bool IsLast(const TLast& r, const TXc12XF* xf, const TXc12EditKey& key) {
        return r.XF == xf && r.Width <= width &&
               SameValues(r.Key, key, std::make_index_sequence<width>());
    }
    size_t FRememberedCount = 0;
    uint64_t FRememberedStamp = 0;
    // The XFs taken out of the list by compaction (or set aside when their
    // slot was taken up again), kept until Forget: remembered edits may name
    // them. Forgotten when more than MaxAside.
    std::vector<std::unique_ptr<TXc12XF>> FAside;
    static constexpr size_t MaxAside = 64;
    // The era of XFs the editor makes (TXc12XF::FEditEra); a new one after
    // every Forget, so an XF made before is never put back.
    uint32_t FEra = 1;
    // The XF count after the editor's last change of the list: another
    // count means others appended XFs.
    int32_t FKnownXFs = 1;
    // Compaction on a 25th edit is skipped while it would free nothing:
    // since the last compaction, no XF and no font freed by FreeFont lost
    // its last use (FMayFree), no list removed, put or took up an item
    // again (PartChangeCount) or appended one (ListItems), and the unused
    // XFs and parts only their lock kept (FLockKept) are still locked. (A
    // part an XF gives back stays while that XF points to it.)
    bool FMayFree = true;
    uint64_t FCompactedChanges = 0;
    int64_t FCompactedItems = 0;
    std::vector<const TXLSStyleObject*> FLockKept;
    // The key of the edit under way, remembered by EndEdit when set.
    bool FKeyed = false;
    TXc12EditKey FKey;
};
