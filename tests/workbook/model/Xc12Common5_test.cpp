// Style lists: positions kept in every item, the leading locked defaults,
// empty slots, and searches by value.
#include <gtest/gtest.h>

#include <memory>

#include <string>

#include "workbook/model/Xc12DataStyleSheet5.h"

namespace Xc12Common5_test {
namespace {

// Every present item's FIndex is its position; "-" for an empty slot.
std::string Positions(const TXLSStyleObjectList& list) {
    std::string out;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TXLSStyleObject* item = list.GetItems(i);
        out += item ? std::to_string(item->FIndex) + " " : "- ";
    }
    return out;
}

TEST(StyleLists, DefaultCountStopsAtTheFirstUnlockedItem) {
    TXc12DataStyleSheet sheet;
    TXc12Fonts& fonts = *sheet.FFonts;
    for (int i = 0; i < 3; ++i)
        fonts.Add()->SetLocked(true); // locked items after the default
    EXPECT_EQ(fonts.DefaultCount(), 4);
    fonts.GetItems(2)->SetLocked(false);
    EXPECT_EQ(fonts.DefaultCount(), 2);
    fonts.GetItems(0)->SetLocked(false);
    EXPECT_EQ(fonts.DefaultCount(), 0); // though items 1 and 3 are locked
}

TEST(StyleLists, SlotsEmptiedOrFilledKeepEveryOtherPosition) {
    struct Case {
        const char* what;
        void (*change)(TXc12XFs&);
        const char* positions;
    };
    const Case cases[] = {
        {"nil put over an item", [](TXc12XFs& l) { l.Put(2, nullptr); }, "0 1 - 3 4 "},
        {"an item released", [](TXc12XFs& l) { delete l.Release(1); }, "0 - 2 3 4 "},
        {"an emptied slot filled",
         [](TXc12XFs& l) {
             TXc12XF* xf = static_cast<TXc12XF*>(l.Release(3));
             l.PutEmpty(3, xf);
         },
         "0 1 2 3 4 "},
        {"an item before an empty slot deleted",
         [](TXc12XFs& l) {
             l.Put(3, nullptr);
             l.Delete(1);
         },
         "0 1 - 3 "},
        {"the last item extracted", [](TXc12XFs& l) { delete l.Extract(4); }, "0 1 2 3 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TXc12DataStyleSheet sheet;
        for (int i = 0; i < 4; ++i)
            sheet.FXFs->Add();
        c.change(*sheet.FXFs);
        EXPECT_EQ(Positions(*sheet.FXFs), c.positions);
    }
    TXc12DataStyleSheet sheet;
    sheet.FXFs->Add();
    // A refused format stays the caller's.
    auto refused = std::make_unique<TXc12XF>(sheet.FXFs.get());
    EXPECT_THROW(sheet.FXFs->PutEmpty(1, refused.get()), VURORException);
}

TEST(StyleLists, FindGoesByValueInListOrder) {
    TXc12DataStyleSheet sheet;
    TXc12Font* first = sheet.FFonts->Add();
    first->SetSize(20);
    TXc12Font* second = sheet.FFonts->Add();
    second->SetSize(20);
    TXc12Font probe;
    probe.Assign(*second);
    EXPECT_EQ(sheet.FFonts->Find(probe), first);
    // An empty cell-format slot is passed over.
    TXc12XF* xf = sheet.FXFs->Add();
    sheet.SetXFDefaultValues(xf);
    sheet.FXFs->Put(0, nullptr);
    TXc12XF search;
    search.Assign(*xf);
    EXPECT_EQ(sheet.FXFs->Find(search), xf);
}

// The item hash of a style list: filled with every present item when it is
// asked after a change of the list (an item added, compaction's deletions),
// an item found through it by value; the hash itself keeps the item added
// last first in its bucket and Remove unlinks the first equal one.
TEST(StyleLists, TheItemHashFindsByValueAndIsFilledAnewAfterAChange) {
    TXc12DataStyleSheet sheet;
    TXc12Fonts& fonts = *sheet.FFonts;
    TXc12Font* big = fonts.Add();
    big->SetSize(20);
    fonts.Add()->SetSize(8);
    TXc12Font probe;
    probe.Assign(*big);
    EXPECT_FALSE(fonts.ItemHashValid());
    EXPECT_EQ(fonts.TXLSStyleObjectList::Find(probe), big);
    EXPECT_TRUE(fonts.ItemHashValid());
    probe.SetSize(9);
    EXPECT_EQ(fonts.TXLSStyleObjectList::Find(probe), nullptr);
    TXc12Font* nine = fonts.Add();
    nine->SetSize(9);
    EXPECT_FALSE(fonts.ItemHashValid());
    EXPECT_EQ(fonts.TXLSStyleObjectList::Find(probe), nine);
    // The unused fonts before the last are compacted away before a write.
    sheet.BeforeWrite();
    ASSERT_EQ(fonts.Count(), 2);
    EXPECT_FALSE(fonts.ItemHashValid());
    EXPECT_EQ(fonts.TXLSStyleObjectList::Find(probe), nine);
    probe.SetSize(20);
    EXPECT_EQ(fonts.TXLSStyleObjectList::Find(probe), nullptr);
    // An empty cell-format slot is passed over.
    TXc12XF* xf = sheet.FXFs->Add();
    sheet.SetXFDefaultValues(xf);
    sheet.FXFs->Put(0, nullptr);
    TXc12XF search;
    search.Assign(*xf);
    EXPECT_EQ(sheet.FXFs->TXLSStyleObjectList::Find(search), xf);

    TXLSStyleObjectHash hash(256);
    TXc12Font a, b, other;
    a.SetSize(10);
    b.Assign(a);
    other.SetSize(11);
    hash.Add(&a);
    hash.Add(&b);
    hash.Add(&other);
    ASSERT_NE(*hash.Find(a), nullptr);
    EXPECT_EQ((*hash.Find(a))->Item, &b);
    hash.Remove(a);
    ASSERT_NE(*hash.Find(a), nullptr);
    EXPECT_EQ((*hash.Find(a))->Item, &a);
    hash.Remove(a);
    EXPECT_EQ(*hash.Find(a), nullptr);
    EXPECT_EQ((*hash.Find(other))->Item, &other);
    hash.Clear();
    EXPECT_EQ(*hash.Find(other), nullptr);
}

} // namespace
} // namespace Xc12Common5_test
