#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "workbook/model/Xc12XFEditor5.h"

namespace {

// Formats made through the editor, each held by one user as a cell would.
struct Editor {
    TXc12DataStyleSheet sheet;
    TXc12XFEditor& ed = sheet.XFEditor();

    TXc12XF* Make(double fontSize) {
        ed.BeginEdit(nullptr);
        ed.SetFontSize(fontSize);
        TXc12XF* xf = ed.EndEdit();
        ed.UseStyle(xf);
        return xf;
    }
};

TEST(XFEditor, AnEditThatChangesNothingReturnsTheSameFormat) {
    Editor e;
    TXc12XF* five = nullptr;
    for (int i = 0; i < 5; ++i)
        five = e.Make(12 + i);
    int32_t count = e.sheet.FXFs->Count();
    e.ed.BeginEdit(five);
    e.ed.SetFontSize(16);
    EXPECT_EQ(e.ed.EndEdit(), five);
    EXPECT_EQ(e.sheet.FXFs->Count(), count);
    // Setting a value and back still marks the group, but finds the format.
    e.ed.BeginEdit(five);
    e.ed.SetFontSize(30);
    e.ed.SetFontSize(16);
    EXPECT_TRUE(e.ed.FFontChanged);
    EXPECT_EQ(e.ed.EndEdit(), five);
}

// The editor's setters change its scratch format, never the edited one.
TEST(XFEditor, SettersChangeTheScratchFormatOnly) {
    Editor e;
    TXc12XF* xf = e.Make(12);
    ASSERT_NE(e.ed.FCmpXF, nullptr);
    e.ed.BeginEdit(xf);
    EXPECT_NE(e.ed.FCmpXF, xf);
    EXPECT_EQ(e.ed.FCmpXF->GetFont()->GetSize(), 12);
    e.ed.SetAlignHoriz(chaRight);
    e.ed.SetProtectionHidden(true);
    e.ed.SetFontSize(14);
    EXPECT_EQ(e.ed.FCmpXF->GetAlignment().FHorizAlignment, chaRight);
    EXPECT_TRUE(e.ed.FCmpXF->GetProtection() & Xc12ProtectionBit(cpHidden));
    EXPECT_EQ(e.ed.FCmpXF->GetFont()->GetSize(), 14);
    EXPECT_EQ(xf->GetAlignment().FHorizAlignment, chaGeneral);
    EXPECT_FALSE(xf->GetProtection() & Xc12ProtectionBit(cpHidden));
    EXPECT_EQ(xf->GetFont()->GetSize(), 12);
    TXc12XF* result = e.ed.EndEdit();
    EXPECT_NE(result, xf);
    EXPECT_NE(result, e.ed.FCmpXF);
    EXPECT_EQ(result->GetAlignment().FHorizAlignment, chaRight);
}

TEST(XFEditor, FillColourMakesASolidFill) {
    Editor e;
    e.ed.BeginEdit(nullptr);
    e.ed.SetFillColorRGB(0xFF0000);
    TXc12XF* xf = e.ed.EndEdit();
    EXPECT_EQ(xf->GetFill()->GetPatternType(), efpSolid);
    EXPECT_TRUE(Xc12ColorEqual(xf->GetFill()->GetFgColor(), 0xFF0000));
    EXPECT_TRUE(xf->GetApply() & Xc12ApplyBit(eafFill));
    EXPECT_FALSE(xf->GetApply() & Xc12ApplyBit(eafFont));
    EXPECT_EQ(xf->GetFont(), e.sheet.FFonts->GetItems(0));

    e.ed.BeginEdit(nullptr);
    e.ed.SetFillPattern(efpGray125);
    e.ed.SetFillColorRGB(0x00FF00);
    EXPECT_EQ(e.ed.EndEdit()->GetFill()->GetPatternType(), efpGray125);
}

TEST(XFEditor, NamesInOtherCaseAndBlankFormatsChangeNothing) {
    Editor e;
    e.ed.BeginEdit(nullptr);
    e.ed.SetFontName(u"CALIBRI");
    e.ed.SetNumberFormat(u"   ");
    EXPECT_FALSE(e.ed.FFontChanged);
    EXPECT_FALSE(e.ed.FNumFmtChanged);
    TXc12XF* xf = e.ed.EndEdit();
    EXPECT_EQ(xf, e.sheet.FXFs->GetItems(0));
    EXPECT_EQ(xf->GetFont()->GetName(), u"Calibri");

    e.ed.BeginEdit(nullptr);
    e.ed.SetNumberFormat(u"0.00");
    xf = e.ed.EndEdit();
    EXPECT_EQ(xf->GetNumFmt(), e.sheet.FNumFmts->GetItems(2)); // the built-in one
    e.ed.BeginEdit(nullptr);
    e.ed.SetNumberFormat(u"0.0000");
    xf = e.ed.EndEdit();
    EXPECT_EQ(xf->GetNumFmt()->FIndex, 50);
    EXPECT_TRUE(xf->GetApply() & Xc12ApplyBit(eafNumberFormat));
}

TEST(XFEditor, EverySetterGroupIsNoted) {
    Editor e;
    e.ed.BeginEdit(nullptr);
    e.ed.SetAlignHoriz(chaCenter);
    e.ed.SetBorderTopStyle(cbsThick);
    e.ed.SetBorderTopColorRGB(0x123456);
    e.ed.SetProtectionLocked(false);
    e.ed.SetFontStyle(Xc12FontStyleBit(xfsBold));
    TXc12XF* xf = e.ed.EndEdit();
    EXPECT_EQ(xf->GetAlignment().FHorizAlignment, chaCenter);
    EXPECT_EQ(xf->GetBorder()->FTop.GetStyle(), cbsThick);
    EXPECT_EQ(xf->GetBorder()->FTop.GetColorRGB(), 0x123456u);
    EXPECT_EQ(xf->GetProtection(), 0);
    EXPECT_EQ(xf->GetFont()->GetStyle(), Xc12FontStyleBit(xfsBold));
    TXc12ApplyFormats all = Xc12ApplyBit(eafAlignment) | Xc12ApplyBit(eafBorder) |
                            Xc12ApplyBit(eafProtection) | Xc12ApplyBit(eafFont);
    EXPECT_EQ(xf->GetApply(), all);
    // The shared items were not touched.
    EXPECT_EQ(e.sheet.FFonts->GetItems(0)->GetStyle(), 0);
    EXPECT_EQ(e.sheet.FBorders->GetItems(0)->FTop.GetStyle(), cbsNone);
}

TEST(XFEditor, UseCountsCoverTheParts) {
    Editor e;
    TXc12XF* xf = e.Make(20);
    TXc12Font* font = xf->GetFont();
    EXPECT_EQ(xf->GetRefCount(), 1);
    EXPECT_EQ(font->GetRefCount(), 1);
    e.ed.UseStyle(xf->FIndex);
    // Each use of the format is a use of each of its four parts.
    EXPECT_EQ(xf->GetRefCount(), 2);
    for (const TXLSStyleObject* part : std::initializer_list<const TXLSStyleObject*>{
             xf->FNumFmt, xf->FFont, xf->FFill, xf->FBorder})
        EXPECT_EQ(part->GetRefCount(), 2) << part->FIndex;
    e.ed.FreeStyle(xf->FIndex);
    EXPECT_EQ(xf->GetRefCount(), 1);
    EXPECT_EQ(font->GetRefCount(), 1);
    e.ed.FreeStyle(xf);
    EXPECT_EQ(xf->GetRefCount(), 0);
    EXPECT_EQ(font->GetRefCount(), 0);
    EXPECT_THROW(e.ed.UseStyle(999), VURORException);
    EXPECT_THROW(e.ed.UseStyle(-1), VURORException);
    EXPECT_FALSE(e.ed.IsValidStyle(999));
    EXPECT_EQ(e.ed.UseDefault(), e.sheet.FXFs->GetItems(0));
}

// Cells taking and giving back formats in any order, one use or n at a time:
// every XF counts its cells, and every part counts the uses of the XFs that
// point to it plus the uses taken on it directly. Taking n uses at once
// counts exactly as n single uses do.
TEST(XFEditor, APartCountsTheUsesOfTheFormatsThatPointToIt) {
    struct Sheet {
        Editor e;
        std::vector<TXc12XF*> xfs;
        Sheet() {
            // Six formats sharing fonts and fills; three with a border.
            for (int i = 0; i < 6; ++i) {
                e.ed.BeginEdit(nullptr);
                e.ed.SetFontSize(20 + i % 2);
                e.ed.SetFillColorRGB(0x100000u * uint32_t(i % 3 + 1));
                if (i >= 3) e.ed.SetBorderLeftStyle(cbsThin);
                xfs.push_back(e.ed.EndEdit());
                e.ed.UseStyle(xfs.back()); // held, or the next edit takes its slot
            }
            e.ed.UseFont(xfs[1]->GetFont()); // a direct use
        }
        std::vector<int32_t> Counts() const {
            std::vector<int32_t> counts;
            const TXc12DataStyleSheet& s = e.sheet;
            for (const TXLSStyleObjectList* list :
                 std::initializer_list<const TXLSStyleObjectList*>{s.FXFs.get(), s.FNumFmts.get(),
                                                                   s.FFonts.get(), s.FFills.get(),
                                                                   s.FBorders.get()})
                for (int32_t i = 0; i < list->Count(); ++i)
                    counts.push_back(list->GetItems(i) ? list->GetItems(i)->GetRefCount() : -99);
            return counts;
        }
    };
    Sheet one, single; // n uses at once on one, n single uses on the other
    ASSERT_EQ(one.Counts(), single.Counts());
    std::vector<int32_t> uses(6, 1);
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int step = 0; step < 400; ++step) {
        const size_t i = next(6);
        const int32_t n = int32_t(next(4)); // 0..3
        if (next(2) == 0 && uses[i] >= n) {
            for (int32_t k = 0; k < n; ++k) {
                one.e.ed.FreeStyle(one.xfs[i]);
                single.e.ed.FreeStyle(single.xfs[i]);
            }
            uses[i] -= n;
        } else {
            one.e.ed.UseStyle(one.xfs[i], n);
            for (int32_t k = 0; k < n; ++k)
                single.e.ed.UseStyle(single.xfs[i]);
            uses[i] += n;
        }
        ASSERT_EQ(one.Counts(), single.Counts()) << "step " << step;
        for (size_t x = 0; x < 6; ++x)
            ASSERT_EQ(one.xfs[x]->GetRefCount(), uses[x]) << "step " << step << " XF " << x;
        auto expected = [&](const TXLSStyleObject* part) {
            int32_t count = part == one.xfs[1]->GetFont() ? 1 : 0;
            for (size_t x = 0; x < 6; ++x) {
                const TXc12XF* xf = one.xfs[x];
                count += uses[x] * ((xf->FNumFmt == part) + (xf->FFont == part) +
                                    (xf->FFill == part) + (xf->FBorder == part));
            }
            return count;
        };
        for (const TXc12XF* xf : one.xfs)
            for (const TXLSStyleObject* part : std::initializer_list<const TXLSStyleObject*>{
                     xf->FNumFmt, xf->FFont, xf->FFill, xf->FBorder})
                ASSERT_EQ(part->GetRefCount(), expected(part)) << "step " << step;
    }
    // Compaction keeps exactly the formats in use (two of them given back
    // here) and the fonts they point to.
    for (size_t x : {size_t(0), size_t(4)})
        for (; uses[x] > 0; --uses[x])
            one.e.ed.FreeStyle(one.xfs[x]);
    one.e.ed.UseStyle(one.xfs[1], 1);
    ++uses[1];
    std::vector<int32_t> positions;
    for (const TXc12XF* xf : one.xfs)
        positions.push_back(xf->FIndex);
    const TXc12Font* font21 = one.xfs[1]->GetFont();
    one.e.sheet.BeforeWrite();
    const TXc12XFs& list = *one.e.sheet.FXFs;
    for (size_t x = 0; x < 6; ++x) {
        const TXc12XF* xf = positions[x] < list.Count() ? list.GetItems(positions[x]) : nullptr;
        EXPECT_EQ(xf == one.xfs[x], uses[x] > 0) << x;
        EXPECT_EQ(xf == nullptr, uses[x] == 0) << x;
    }
    EXPECT_EQ(list.GetItems(positions[1])->GetFont(), font21);
}

TEST(XFEditor, TheTwentyFifthCountedEditCompacts) {
    Editor e;
    // An unused format before a used one (locked meanwhile, or the next edit
    // would reuse it).
    e.ed.BeginEdit(nullptr);
    e.ed.SetFontSize(30);
    TXc12XF* unused = e.ed.EndEdit();
    unused->SetLocked(true);
    TXc12XF* used = e.Make(40);
    unused->SetLocked(false);
    ASSERT_NE(unused, used);
    int32_t count = e.sheet.FXFs->Count();
    for (int i = 0; i < 24; ++i)
        e.ed.BeginEdit(used);
    EXPECT_EQ(e.sheet.FXFs->Count(), count);
    e.ed.BeginEdit(nullptr); // never counts
    EXPECT_EQ(e.sheet.FXFs->GetItems(unused->FIndex), unused);
    e.ed.BeginEdit(used); // the 25th
    EXPECT_EQ(e.sheet.FXFs->GetItems(1), nullptr);
    EXPECT_EQ(e.sheet.FXFs->GetItems(2), used);
}

// Whatever became unused after a compaction that found nothing to free is
// freed by the next 25th edit: a format losing its last use, formats of
// remembered edits once forgotten, a format or part whose lock is lifted, a
// new format nothing uses, and the edited format the compaction spared.
TEST(XFEditor, CompactionFindsWhatBecameUnusedAfterQuietEdits) {
    struct Case {
        const char* what;
        // Makes the item before the quiet compaction; kept by it.
        std::function<TXc12XF*(Editor&)> before;
        // Leaves the item to be freed.
        std::function<void(Editor&, TXc12XF*)> after;
    };
    auto unusedXF = [](Editor& e) {
        e.ed.BeginEdit(nullptr);
        e.ed.SetFontSize(77);
        return e.ed.EndEdit();
    };
    TXc12EditKey key;
    key.Op = 1;
    key.Values[0] = 77;
    const Case cases[] = {
        {"an XF loses its last use", [](Editor& e) { return e.Make(77); },
         [](Editor& e, TXc12XF* xf) { e.ed.FreeStyle(xf); }},
        {"a remembered edit's XF that a cell let go",
         [&](Editor& e) {
             TXc12XF* from = e.Make(12);
             e.ed.BeginEdit(from, key);
             e.ed.SetFontSize(77);
             TXc12XF* xf = e.ed.EndEdit();
             e.ed.UseStyle(xf);
             return xf;
         },
         [](Editor& e, TXc12XF* xf) { e.ed.FreeStyle(xf); }},
        {"an XF whose lock is lifted",
         [&](Editor& e) {
             TXc12XF* xf = unusedXF(e);
             xf->SetLocked(true);
             return xf;
         },
         [](Editor&, TXc12XF* xf) { xf->SetLocked(false); }},
        {"a new XF nothing uses", [](Editor&) -> TXc12XF* { return nullptr; },
         [](Editor&, TXc12XF*) {}},
        {"the edited XF the compaction spared", [](Editor& e) { return e.Make(77); },
         [](Editor& e, TXc12XF* xf) {
             e.ed.FreeStyle(xf);
             // The next compaction comes with an edit of xf: it spares xf.
             for (int i = 0; i < 24; ++i)
                 e.ed.BeginEdit(e.sheet.FXFs->GetItems(1));
             e.ed.BeginEdit(xf);
             ASSERT_EQ(e.sheet.FXFs->GetItems(xf->FIndex), xf);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e;
        TXc12XF* used = e.Make(12); // XF 1, edited 25 times per compaction
        ASSERT_EQ(used->FIndex, 1);
        TXc12XF* item = c.before(e);
        auto compact = [&] {
            for (int i = 0; i < 25; ++i)
                e.ed.BeginEdit(used);
        };
        compact();
        compact(); // nothing changed since the first: nothing to free
        if (item) {
            ASSERT_EQ(e.sheet.FXFs->GetItems(item->FIndex), item);
        }
        c.after(e, item);
        if (!item) item = unusedXF(e);
        const int32_t position = item->FIndex;
        compact();
        EXPECT_TRUE(position >= e.sheet.FXFs->Count() ||
                    e.sheet.FXFs->GetItems(position) == nullptr);
    }
}

// A font nothing but an unused format points to, or nothing at all, kept
// while compactions found nothing to free, goes at the next compaction once
// its format is removed or its lock lifted.
TEST(XFEditor, CompactionFindsAPartLeftUnusedAfterQuietEdits) {
    struct Case {
        const char* what;
        // Makes the font (not the last one) and returns what frees it later.
        std::function<std::function<void()>(Editor&, TXc12XF* used)> make;
    };
    const Case cases[] = {
        {"its lock is lifted",
         [](Editor& e, TXc12XF*) -> std::function<void()> {
             TXc12Font* font = e.sheet.FFonts->Add();
             font->SetSize(77);
             font->SetLocked(true);
             return [font] { font->SetLocked(false); };
         }},
        {"its format is removed",
         [](Editor& e, TXc12XF* used) -> std::function<void()> {
             TXc12EditKey key;
             key.Op = 1;
             e.ed.BeginEdit(used, key); // remembered, and a cell takes it
             e.ed.SetFontSize(77);
             TXc12XF* xf = e.ed.EndEdit();
             e.ed.UseStyle(xf);
             return [&e, xf] {
                 e.ed.FreeStyle(xf);
                 e.sheet.FXFs->FreeAndNil(xf);
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Editor e;
        TXc12XF* used = e.Make(12);
        std::function<void()> release = c.make(e, used);
        e.sheet.FFonts->Add()->SetSize(78); // the last font is never examined
        auto compact = [&] {
            for (int i = 0; i < 25; ++i)
                e.ed.BeginEdit(used);
        };
        compact();
        compact();
        const int32_t fonts = e.sheet.FFonts->Count();
        release();
        compact();
        EXPECT_EQ(e.sheet.FFonts->Count(), fonts - 1);
    }
}

TEST(XFEditor, RememberedFormatsAreFreedOnTheTwentyFifthEditAndMadeAgainWhereANewOneGoes) {
    // The same steps with the edit keyed (remembered) and unkeyed (always
    // the full way): the lists must agree at every step.
    struct Side {
        Editor e;
        bool keyed = false;
        TXc12XF* Edit(TXc12XF* from, double size) {
            TXc12EditKey key;
            key.Op = 1;
            key.Values[0] = uint32_t(size);
            if (keyed) {
                if (TXc12XF* remembered = e.ed.BeginEdit(from, key)) return remembered;
            } else {
                e.ed.BeginEdit(from);
            }
            e.ed.SetFontSize(size);
            return e.ed.EndEdit();
        }
    };
    Side sides[2];
    sides[0].keyed = true;
    auto state = [](Side& s) {
        std::string out;
        const TXc12XFs& xfs = *s.e.sheet.FXFs;
        for (int32_t i = 0; i < xfs.Count(); ++i) {
            const TXc12XF* xf = xfs.GetItems(i);
            out += xf ? std::to_string(xf->GetFont()->GetSize()) + "/" +
                            std::to_string(xf->FApply) + "/" + std::to_string(xf->FRefCount) + " "
                      : "- ";
        }
        return out + "| fonts " + std::to_string(s.e.sheet.FFonts->Count());
    };
    for (Side& s : sides) {
        TXc12XF* used = s.e.Make(12);
        TXc12XF* late = s.e.Make(14);
        // Two formats that cells took and let go again.
        TXc12XF* r30 = s.Edit(used, 30);
        s.e.ed.UseStyle(r30);
        TXc12XF* r31 = s.Edit(late, 31);
        s.e.ed.UseStyle(r31);
        EXPECT_EQ(r30->FIndex, 3);
        EXPECT_EQ(r31->FIndex, 4);
        TXc12XF* keep = s.e.Make(16);
        s.e.ed.FreeStyle(r30);
        s.e.ed.FreeStyle(r31);
        // 22 more counted edits: nothing is freed yet.
        for (int i = 0; i < 22; ++i)
            s.e.ed.BeginEdit(used);
        EXPECT_EQ(s.e.ed.FCompactCount, 24);
        EXPECT_EQ(s.e.sheet.FXFs->Count(), 6);
        // The 25th frees both; their slots stay empty, the positions of the
        // others stay.
        s.e.ed.BeginEdit(used);
        EXPECT_EQ(s.e.sheet.FXFs->Count(), 6) << state(s);
        EXPECT_EQ(s.e.sheet.FXFs->GetItems(3), nullptr);
        EXPECT_EQ(s.e.sheet.FXFs->GetItems(4), nullptr);
        EXPECT_EQ(keep->FIndex, 5);
        // A new format takes the first empty slot; the edit repeated makes
        // its format anew in the next, with the same font and apply flags.
        TXc12XF* taken = s.e.Make(50);
        EXPECT_EQ(taken->FIndex, 3);
        TXc12XF* again = s.Edit(used, 30);
        EXPECT_EQ(again->FIndex, 4);
        EXPECT_DOUBLE_EQ(again->GetFont()->GetSize(), 30);
        EXPECT_EQ(again->FApply, Xc12ApplyBit(eafFont));
        // All three after XF 2 unused: the next 25th edit shortens the list;
        // the edits repeated make their formats again at its end.
        s.e.ed.FreeStyle(keep);
        s.e.ed.FreeStyle(taken);
        for (int i = 0; i < 25; ++i)
            s.e.ed.BeginEdit(used);
        EXPECT_EQ(s.e.sheet.FXFs->Count(), 3) << state(s);
        TXc12XF* third = s.Edit(late, 31);
        EXPECT_EQ(third->FIndex, 3);
        s.e.ed.UseStyle(third);
        TXc12XF* fourth = s.Edit(used, 30);
        EXPECT_EQ(fourth->FIndex, 4);
        EXPECT_DOUBLE_EQ(fourth->GetFont()->GetSize(), 30);
        // An unused format is taken up again by the next new one.
        TXc12XF* fifth = s.Edit(used, 40);
        EXPECT_EQ(fifth->FIndex, 4);
        // ... and that one's by the edit to 30 again (nothing kept it).
        TXc12XF* sixth = s.Edit(used, 30);
        EXPECT_EQ(sixth->FIndex, 4);
        EXPECT_DOUBLE_EQ(sixth->GetFont()->GetSize(), 30);
    }
    EXPECT_EQ(state(sides[0]), state(sides[1]));
}

// Cells edited by keyed edits in three sheets, step by step: one takes the
// quick result of one of its setter's last edits (LastResult for the last
// two, LastResultAnew for the two before and on a 25th edit) wherever it can, the second always goes the full way
// (BeginEdit with the key), the third edits without keys (nothing remembered). Between the edits come what can make remembered
// edits stale or free formats: unkeyed edits, Forget, palette changes, locks,
// removed formats, compaction before a write and every 25th edit; the last
// steps are keyed edits with a rare unkeyed one, so that many 25th edits find
// nothing to free and a format that became unused since is freed on time.
// Both sheets must stay the same, and every result must be its start format
// with the one change.
TEST(XFEditor, TheQuickRepeatAgreesWithTheFullWayOverRandomSteps) {
    constexpr size_t kCells = 12;
    struct Sheet {
        Editor e;
        std::vector<TXc12XF*> cells;
        Sheet() {
            for (size_t i = 0; i < kCells; ++i)
                cells.push_back(e.ed.UseDefault());
        }
        void Carry(size_t cell, TXc12XF* xf) {
            e.ed.UseStyle(xf);
            e.ed.FreeStyle(std::exchange(cells[cell], xf));
        }
        std::string State() {
            const TXc12WorkbookColors& colors = e.sheet.Colors();
            std::string out;
            const TXc12XFs& xfs = *e.sheet.FXFs;
            for (int32_t i = 0; i < xfs.Count(); ++i) {
                const TXc12XF* xf = xfs.GetItems(i);
                if (!xf) {
                    out += "- ";
                    continue;
                }
                out += std::to_string(xf->FRefCount) + (xf->FLocked ? "L" : "") + "a" +
                       std::to_string(xf->FApply) + ":" +
                       std::to_string(xf->GetFont()->GetSize()) + "/" +
                       std::to_string(Xc12ColorToRGB(xf->GetFill()->GetFgColor(), 0, colors)) +
                       "/" + std::to_string(xf->GetBorder()->FLeft.FStyle) + " ";
            }
            for (const TXLSStyleObjectList* list :
                 std::initializer_list<const TXLSStyleObjectList*>{
                     e.sheet.FFonts.get(), e.sheet.FFills.get(), e.sheet.FBorders.get()}) {
                out += "|";
                for (int32_t i = 0; i < list->Count(); ++i)
                    out += list->GetItems(i)
                               ? std::to_string(list->GetItems(i)->GetRefCount()) + " "
                               : "- ";
            }
            out += "|";
            for (const TXc12XF* xf : cells)
                out += std::to_string(xf->FIndex) + " ";
            return out;
        }
    };
    // The keyed edits: font size, fill colour (RGB; blue is also given by
    // palette index by the unkeyed edit) and left border style.
    const uint32_t blue = Xc12ColorToRGB(IndexColorToXc12(xcBlue), 0, Xc12DefaultColors());
    const uint32_t fills[] = {0xFF0000, blue, 0x00FF00};
    const TXc12CellBorderStyle borders[] = {cbsNone, cbsThin, cbsThick};
    struct Look {
        double size;
        uint32_t fill;
        TXc12CellBorderStyle border;
    };
    auto look = [](Sheet& s, const TXc12XF* xf) {
        return Look{xf->GetFont()->GetSize(),
                    Xc12ColorToRGB(xf->GetFill()->GetFgColor(), 0, s.e.sheet.Colors()),
                    xf->GetBorder()->FLeft.FStyle};
    };
    Sheet sheets[3]; // 0 takes the quick path, 2 remembers nothing
    uint32_t seed = 4711;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    int quick = 0, quickEarlier = 0, quickWhenDue = 0, cameBack = 0;
    std::set<const TXc12XF*> listed, ever;
    // As a sheet is filled: the cells in turn, in runs of the same keyed
    // edit, and the other steps between (a run goes on after them).
    size_t cell = 0;
    uint32_t op = 1, value = 0;
    for (int step = 0; step < 9000; ++step) {
        const uint32_t what = step < 6000 ? next(100) : next(60) == 0 ? 75 : next(75);
        const uint32_t pick = next(3);
        // Longer runs at the end: many 25th edits find nothing to free.
        if (what < 75 && next(step < 6000 ? 4 : 40) == 0) {
            op = 1 + next(3);
            value = next(3);
        }
        if (what < 75 || what >= 81) cell = (cell + 1) % kCells;
        for (int q = 0; q < 3; ++q) {
            Sheet& s = sheets[q];
            TXc12XFEditor& ed = s.e.ed;
            TXc12XF* from = s.cells[cell];
            if (what < 75) {
                TXc12EditKey key;
                key.Op = op;
                key.Values[0] = value;
                Look want = look(s, from);
                TXc12XF* result = nullptr;
                if (q == 0 && ed.LastResult<1>(from, key, result)) {
                    ++quick;
                } else if (q == 0 && ed.LastResultAnew<1>(from, key, result)) {
                    ++(ed.FCompactCount == 0 ? quickWhenDue : quickEarlier);
                } else if (q == 2 || !(result = ed.BeginEdit(from, key))) {
                    if (q == 2) ed.BeginEdit(from);
                    switch (key.Op) {
                    case 1:
                        ed.SetFontSize(10 + value);
                        break;
                    case 2:
                        ed.SetFillColorRGB(fills[value]);
                        break;
                    default:
                        ed.SetBorderLeftStyle(borders[value]);
                        break;
                    }
                    result = ed.EndEdit();
                }
                switch (key.Op) {
                case 1:
                    want.size = 10 + value;
                    break;
                case 2:
                    want.fill = fills[value];
                    break;
                default:
                    want.border = borders[value];
                    break;
                }
                const Look got = look(s, result);
                ASSERT_EQ(got.size, want.size) << "step " << step;
                ASSERT_EQ(got.fill, want.fill) << "step " << step;
                ASSERT_EQ(got.border, want.border) << "step " << step;
                s.Carry(cell, result);
            } else if (what < 81) {
                // An unkeyed edit: the fill by palette index.
                ed.BeginEdit(from);
                ed.SetFillColor(IndexColorToXc12(xcBlue, s.e.sheet.Colors()));
                s.Carry(cell, ed.EndEdit());
            } else if (what < 86) {
                s.Carry(cell, s.e.sheet.FXFs->DefaultXF());
            } else if (what < 89) {
                ed.Forget();
            } else if (what < 92) {
                s.e.sheet.Colors().SetIndexColor(xcBlue, pick == 0 ? 0x0000FF : 0x000080);
            } else if (what < 95) {
                if (from != s.e.sheet.FXFs->DefaultXF()) from->SetLocked(!from->FLocked);
            } else if (what < 98) {
                // Code removes an unused format of the list.
                const TXc12XFs& xfs = *s.e.sheet.FXFs;
                for (int32_t i = 1; i < xfs.Count(); ++i) {
                    TXc12XF* xf = xfs.GetItems(i);
                    if (xf && xf->FRefCount == 0 && !xf->FLocked && i % 3 == int32_t(pick)) {
                        s.e.sheet.FXFs->FreeAndNil(xf);
                        break;
                    }
                }
            } else {
                s.e.sheet.BeforeWrite();
            }
        }
        ASSERT_EQ(sheets[0].State(), sheets[1].State()) << "step " << step << " what " << what;
        // Formats freed and put back again (the same objects) in sheet 0.
        std::set<const TXc12XF*> now;
        for (int32_t i = 0; i < sheets[0].e.sheet.FXFs->Count(); ++i)
            if (const TXc12XF* xf = sheets[0].e.sheet.FXFs->GetItems(i)) now.insert(xf);
        for (const TXc12XF* xf : now)
            if (!listed.count(xf) && ever.count(xf)) ++cameBack;
        ever.insert(now.begin(), now.end());
        listed = std::move(now);
        ASSERT_EQ(sheets[1].State(), sheets[2].State()) << "step " << step << " what " << what;
    }
    EXPECT_GT(quick, 200); // the quick path was taken often
    EXPECT_GT(quickEarlier, 50); // also from the two before the last two
    EXPECT_GT(quickWhenDue, 20); // also on 25th edits
    // Freed formats were put back. Counted by address: a plain build may give
    // a new format the address of a deleted one and count it too, while under
    // the address sanitizer freed memory is not reused and the count is exact
    // (9 over these steps).
    EXPECT_GT(cameBack, 5);
}

TEST(XFEditor, CompactionKeepsUsedPositionsAndReferencedParts) {
    Editor e;
    std::vector<TXc12XF*> xfs;
    for (int i = 0; i < 8; ++i)
        xfs.push_back(e.Make(20 + i)); // XF 1..8
    // XFs 3..6 lose their users; 8 (the last) too.
    for (int i : {2, 3, 4, 5, 7})
        e.ed.FreeStyle(xfs[size_t(i)]);
    // A cell-style format points to the font of XF 4 and nothing counts it.
    TXc12XF* styleXF = e.sheet.FStyleXFs->Add();
    e.sheet.SetXFDefaultValues(styleXF);
    TXc12Font* kept = xfs[3]->GetFont();
    styleXF->SetFont(kept);
    e.sheet.BeforeWrite();
    TXc12XFs& list = *e.sheet.FXFs;
    EXPECT_EQ(list.Count(), 8); // the trailing unused XF went
    EXPECT_EQ(list.GetItems(7), xfs[6]);
    EXPECT_EQ(list.GetItems(7)->FIndex, 7);
    for (int i : {3, 4, 5, 6})
        EXPECT_EQ(list.GetItems(i), nullptr) << i;
    EXPECT_EQ(list.GetItems(1), xfs[0]);
    // The font the cell-style format uses survives; the other unused fonts went.
    bool found = false;
    for (int32_t i = 0; i < e.sheet.FFonts->Count(); ++i)
        found |= e.sheet.FFonts->GetItems(i) == kept;
    EXPECT_TRUE(found);
    EXPECT_EQ(e.sheet.FFonts->Count(), 1 + 4 + 1);
    for (int32_t i = 0; i < e.sheet.FFonts->Count(); ++i)
        EXPECT_EQ(e.sheet.FFonts->GetItems(i)->FIndex, i);
    // The fonts of the used formats are the same objects as before.
    EXPECT_DOUBLE_EQ(list.GetItems(7)->GetFont()->GetSize(), 26);
}

// A style sheet as read with a hundred thousand unused formats at its end
// and ten thousand unused fonts: each list is compacted in one pass and
// renumbered once (one change of the list), with the outcome of removing the
// items one by one; removing them one by one, each removal renumbering its
// list, took seconds.
TEST(XFEditor, CompactionRenumbersEachListOnce) {
    Editor e;
    TXc12XF* used = e.Make(30);
    TXc12Fonts& fonts = *e.sheet.FFonts;
    std::vector<TXc12Font*> unusedFonts;
    for (int i = 0; i < 10000; ++i) {
        TXc12Font* font = fonts.Add();
        font->Assign(*fonts.GetItems(0));
        font->FSize = 100 + i;
        unusedFonts.push_back(font);
    }
    for (int i = 0; i < 100000; ++i)
        e.sheet.SetXFDefaultValues(e.sheet.FXFs->Add());
    // An unused one before the used format keeps its slot, emptied.
    TXc12XF* inner = e.sheet.FXFs->GetItems(1);
    ASSERT_EQ(inner, used);
    const uint64_t xfChanges = e.sheet.FXFs->ChangeCount();
    const uint64_t fontChanges = fonts.ChangeCount();
    e.sheet.BeforeWrite();
    EXPECT_EQ(e.sheet.FXFs->Count(), 2);
    EXPECT_EQ(e.sheet.FXFs->GetItems(1), used);
    EXPECT_EQ(e.sheet.FXFs->ChangeCount() - xfChanges, 1u);
    // The last font is never examined; the used format's font stays.
    ASSERT_EQ(fonts.Count(), 3);
    EXPECT_EQ(fonts.GetItems(1), used->GetFont());
    EXPECT_EQ(fonts.GetItems(2), unusedFonts.back());
    for (int32_t i = 0; i < fonts.Count(); ++i)
        EXPECT_EQ(fonts.GetItems(i)->FIndex, i);
    EXPECT_EQ(fonts.ChangeCount() - fontChanges, 1u);
}

TEST(XFEditor, FreeFontDeletesAnUnusedFontAtOnce) {
    Editor e;
    TXc12Font probe;
    probe.SetName(u"Arial");
    probe.FSize = 9;
    TXc12Font* font = e.ed.UseRequiredFont(probe); // added: the list had none
    EXPECT_EQ(e.sheet.FFonts->Count(), 2);
    EXPECT_EQ(e.ed.UseRequiredFont(probe), font);
    e.ed.FreeFont(font);
    EXPECT_EQ(e.sheet.FFonts->Count(), 2);
    e.ed.FreeFont(font);
    EXPECT_EQ(e.sheet.FFonts->Count(), 1);

    TXc12Font* comment = e.sheet.FFonts->MakeCommentFont(true);
    EXPECT_TRUE(comment->GetLocked());
    EXPECT_EQ(e.sheet.FFonts->MakeCommentFont(true), comment);
    e.ed.UseFont(comment);
    e.ed.FreeFont(comment);
    EXPECT_EQ(e.sheet.FFonts->Count(), 2); // locked: only the count went down

    // A font an XF points to is never deleted, even without uses.
    TXc12XF* xf = e.Make(33);
    e.ed.FreeStyle(xf);
    TXc12Font* xfFont = xf->GetFont();
    e.ed.UseFont(xfFont);
    e.ed.FreeFont(xfFont);
    EXPECT_EQ(xf->GetFont()->GetSize(), 33);
    EXPECT_EQ(e.sheet.FFonts->GetItems(xfFont->FIndex), xfFont);
}

// Uses of cell-style formats by position, and of the fonts of formatted
// text runs: runs without a font are passed over, and only the first count
// runs are given back.
TEST(XFEditor, StyleFormatAndRunFontUses) {
    Editor e;
    TXc12XF* styleXF = e.sheet.FStyleXFs->GetItems(0);
    const int32_t before = styleXF->GetRefCount();
    e.ed.UseStyleStyle(0);
    EXPECT_EQ(styleXF->GetRefCount(), before + 1);
    EXPECT_THROW(e.ed.UseStyleStyle(1), VURORException);
    TXc12XF* xf = e.Make(21);
    e.ed.DecStyle(xf->FIndex);
    EXPECT_EQ(xf->GetRefCount(), 0);
    EXPECT_THROW(e.ed.DecStyle(-1), VURORException);

    TXc12Font* fonts[2];
    for (int i = 0; i < 2; ++i) {
        fonts[i] = e.sheet.FFonts->Add();
        fonts[i]->SetSize(30 + i);
    }
    e.sheet.FFonts->Add()->SetSize(40); // the last font, never deleted here
    const TXc12FontRun runs[] = {{0, 0, fonts[0]}, {2, 0, nullptr}, {4, 0, fonts[1]}};
    e.ed.UseFonts(runs, 3);
    EXPECT_EQ(fonts[0]->GetRefCount(), 1);
    EXPECT_EQ(fonts[1]->GetRefCount(), 1);
    e.ed.FreeFonts(runs, 2); // the first two runs: font 0 and no font
    ASSERT_EQ(e.sheet.FFonts->Count(), 4);
    EXPECT_EQ(e.sheet.FFonts->GetItems(2), fonts[1]); // font 0 went, the rest moved down
    EXPECT_EQ(fonts[1]->FIndex, 2);
    EXPECT_EQ(fonts[1]->GetRefCount(), 1);
}

TEST(XFEditor, LockAllLocksTheParts) {
    Editor e;
    // One part of every kind beyond the defaults.
    e.ed.BeginEdit(nullptr);
    e.ed.SetFontSize(50);
    e.ed.SetNumberFormat(u"0.000");
    e.ed.SetFillBgColorRGB(0x123456);
    e.ed.SetBorderLeftStyle(cbsThick);
    TXc12XF* xf = e.ed.EndEdit();
    e.ed.UseStyle(xf);
    ASSERT_NE(xf->FNumFmt, nullptr);
    ASSERT_NE(xf->FFill, nullptr);
    ASSERT_NE(xf->FBorder, nullptr);
    e.ed.LockAll();
    auto everyLocked = [](const auto& list) {
        int32_t parts = 0;
        for (int32_t i = 0; i < list.Count(); ++i) {
            if (!list.GetItems(i)) continue; // a built-in number format slot
            EXPECT_TRUE(list.GetItems(i)->GetLocked()) << i;
            ++parts;
        }
        return parts;
    };
    EXPECT_GT(everyLocked(*e.sheet.FNumFmts), 0);
    EXPECT_GT(everyLocked(*e.sheet.FFonts), 1);
    EXPECT_GT(everyLocked(*e.sheet.FFills), 2);
    EXPECT_GT(everyLocked(*e.sheet.FBorders), 1);
    EXPECT_FALSE(xf->GetLocked()); // the cell formats themselves are not locked
}

} // namespace
