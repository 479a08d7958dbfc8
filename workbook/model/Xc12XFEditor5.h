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
// 25th counted edit and before every write, XFs and parts that nothing uses
// are freed (every 25th edit spares the XFs of remembered edits, see below).
// Positions of used XFs never change; a part that any XF still points to is
// never freed.
//
// Edits named by a key (what they set, with the values) are remembered: the
// same edit of the same XF gives the result found last time without
// comparing formats, while no XF or part of the style sheet was removed,
// put or taken up again and no colour changed since (an XF or part appended
// to a list changes no result: a search finds the first equal one). Code
// that changes a listed XF or part in place must call Forget. The XFs that
// remembered edits start from or end in carry the editor's mark
// (TXc12XF::FEditMark): while unused, compaction keeps them and a new XF
// never takes their slot, so remembered edits stay valid.
#include <array>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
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
            if (!due)
                ++FCompactCount; // as CountEdit
            else if (NothingToFree())
                FCompactCount = 0;
            else
                return false;
            TakeFirst(last, i);
            result = last[0].Result;
            return true;
        }
        return false;
    }
    // Drops every remembered edit.
    void Forget();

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

    // Use counts. Cells, rows and columns take uses of XFs. An XF in use (a
    // count above 0) takes one use of each of its parts, so a part counts
    // the XFs in use that point to it, besides uses taken on it directly (the
    // fonts of formatted texts): a part is in use exactly while a cell's XF
    // or a direct user needs it. Positions are checked: a position that holds
    // no XF raises.
    void UseStyle(TXc12XF* xf) {
        if (xf->FRefCount++ == 0) UseParts(xf);
    }
    // n uses at once (n >= 0): the same as n calls of UseStyle(xf).
    void UseStyle(TXc12XF* xf, int32_t n) {
        const int32_t before = xf->FRefCount;
        xf->FRefCount = before + n;
        if (before <= 0 && before + n > 0) UseParts(xf);
    }
    void UseStyle(int32_t position) { UseStyle(CheckedXF(*FStyles->FXFs, position)); }
    void UseStyleStyle(int32_t position) { UseStyle(CheckedXF(*FStyles->FStyleXFs, position)); }
    TXc12XF* UseDefault();
    void FreeStyle(TXc12XF* xf) {
        if (--xf->FRefCount <= 0) LastUseGone(xf);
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

    // Counts one edit; every 25th, frees unused XFs (but those of remembered
    // edits) and parts.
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
    // One use of each part of xf.
    static void UseParts(TXc12XF* xf) {
        if (xf->FNumFmt) xf->FNumFmt->IncRef();
        if (xf->FFont) xf->FFont->IncRef();
        if (xf->FFill) xf->FFill->IncRef();
        if (xf->FBorder) xf->FBorder->IncRef();
    }
    // xf has no use left (its count is 0 or less): its parts give back the
    // use it held, and compaction may have work again.
    void LastUseGone(TXc12XF* xf) {
        // Compaction may free xf now, unless a remembered edit names it. Its
        // parts may be left without uses, but xf still points to them: they
        // can only go once xf goes, which changes the list.
        if (xf->FEditMark != FMark) FMayFree = true;
        if (xf->FRefCount != 0) return; // the parts were given back before
        if (xf->FNumFmt) xf->FNumFmt->DecRef();
        if (xf->FFont) xf->FFont->DecRef();
        if (xf->FFill) xf->FFill->DecRef();
        if (xf->FBorder) xf->FBorder->DecRef();
    }
    // BeginEdit with key once xf is counted: the result remembered for the
    // edit (the setter's last four looked at first), or null when there is
    // none (BeginKeyedEdit).
    TXc12XF* BeginCountedEdit(TXc12XF* xf, const TXc12EditKey& key);
    // A keyed edit of xf whose result isn't remembered (or the remembered
    // edits are stale): forgets stale edits and starts the edit.
    TXc12XF* BeginKeyedEdit(TXc12XF* xf, const TXc12EditKey& key);
    // A new XF for the edited format of orig (the parts that changed found
    // or added).
    TXc12XF* MakeXF(const TXc12XF* orig);
    // Frees unused XFs (but those of remembered edits) and parts.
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
    // Remembers the edit and marks xf and result (FEditMark).
    void Remember(TXc12XF* xf, const TXc12EditKey& key, TXc12XF* result);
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
    };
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
    // The mark of the XFs remembered edits name; a new one after every
    // Forget, so forgetting touches no XF. XFs start unmarked (0).
    uint64_t FMark = 1;
    // Compaction on a 25th edit is skipped while it would free nothing:
    // since the last compaction, no XF that no remembered edit names and no
    // font freed by FreeFont lost its last use (FMayFree), no list removed,
    // put or took up an item again (PartChangeCount) or appended one
    // (ListItems), the mark stayed, and the unused XFs and parts only their
    // lock kept (FLockKept) are still locked. (A part an XF gives back stays
    // while that XF points to it.)
    bool FMayFree = true;
    uint64_t FCompactedChanges = 0;
    int64_t FCompactedItems = 0;
    uint64_t FCompactedMark = 0;
    std::vector<const TXLSStyleObject*> FLockKept;
    // The key of the edit under way, remembered by EndEdit when set.
    bool FKeyed = false;
    TXc12EditKey FKey;
};
