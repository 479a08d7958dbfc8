#include <gtest/gtest.h>

#include "workbook/model/Xc12DataSST5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12XFEditor5.h"

namespace {

struct Table {
    TXc12DataStyleSheet styles;
    TXc12DataSST sst{&styles};
};

TEST(SharedStrings, EqualTextsShareOneIndexWithoutTakingUses) {
    Table t;
    int32_t a = t.sst.AddString(u"alpha");
    EXPECT_EQ(t.sst.AddString(u"alpha"), a);
    EXPECT_EQ(t.sst.GetRefCount(a), 0);
    t.sst.UsesString(a);
    t.sst.UsesString(a);
    EXPECT_EQ(t.sst.GetRefCount(a), 2);
    EXPECT_NE(t.sst.AddString(u"Alpha"), a); // case matters
}

TEST(SharedStrings, RecordLayouts) {
    Table t;
    PXLSString ascii = t.sst.GetItems(t.sst.AddString(u"abc"));
    EXPECT_EQ(ascii[6], 0);
    EXPECT_EQ(TXc12DataSST::GetLength(ascii), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ascii + 7), 3), "abc");
    PXLSString wide = t.sst.GetItems(t.sst.AddString(u"\u00C8t\u00E9"));
    EXPECT_EQ(wide[6], 1);
    EXPECT_EQ(TXc12DataSST::GetText(wide), u"\u00C8t\u00E9");
    PXLSString empty = t.sst.GetItems(t.sst.AddString(u""));
    EXPECT_EQ(empty[6], 0);
    EXPECT_EQ(TXc12DataSST::GetLength(empty), 0);
    t.sst.SetCompress(false);
    EXPECT_EQ(t.sst.GetItems(t.sst.AddString(u"xyz"))[6], 1);
}

TEST(SharedStrings, FreedSlotsAreReusedByPlainStringsOnly) {
    Table t;
    int32_t a = t.sst.AddString(u"a"), b = t.sst.AddString(u"b"), c = t.sst.AddString(u"c");
    for (int32_t i : {a, b, c})
        t.sst.UsesString(i);
    t.sst.ReleaseString(c);
    EXPECT_EQ(t.sst.GetTotalCount(), 2);
    t.sst.ReleaseString(a);
    EXPECT_EQ(t.sst.GetFreeCount(), 1);
    EXPECT_EQ(t.sst.GetItems(a), nullptr);
    TXc12FontRun run;
    run.Font = t.styles.FFonts->GetItems(0);
    t.styles.XFEditor().UseFont(run.Font);
    int32_t rich = t.sst.AddFormattedString(u"rich", &run, 1);
    EXPECT_EQ(rich, 2); // never a free slot
    EXPECT_TRUE(t.sst.GetIsFormatted(rich));
    EXPECT_EQ(TXc12DataSST::GetFontRunsCount(t.sst.GetItems(rich)), 1);
    EXPECT_EQ(TXc12DataSST::GetFontRuns(t.sst.GetItems(rich))[0].Font, run.Font);
    EXPECT_EQ(t.sst.GetItemText(rich), u"rich");
    EXPECT_EQ(t.sst.AddString(u"new"), a);
    EXPECT_EQ(t.sst.GetFreeCount(), 0);
    // Releasing the formatted string gives its font back.
    t.sst.UsesString(rich);
    EXPECT_EQ(run.Font->GetRefCount(), 1);
    t.sst.ReleaseString(rich);
    EXPECT_EQ(run.Font->GetRefCount(), 0);
}

TEST(SharedStrings, IndexesAreChecked) {
    Table t;
    t.sst.AddString(u"x");
    EXPECT_THROW(t.sst.GetItems(1), VURORException);
    EXPECT_THROW(t.sst.GetItemText(-1), VURORException);
    EXPECT_THROW(t.sst.UsesString(7), VURORException);
    EXPECT_THROW(t.sst.ReleaseString(7), VURORException);
    try {
        t.sst.GetItems(1);
    } catch (const VURORException& e) {
        EXPECT_STREQ(e.what(), "Index out of range");
    }
}

TEST(SharedStrings, TextsAreKeptAsGiven) {
    Table t;
    // Escaping for the file is the writer's: the text stays as set.
    int32_t i = t.sst.AddString(u"a_x0041_b");
    EXPECT_EQ(t.sst.GetItemText(i), u"a_x0041_b");
    UnicodeString longest(TXc12DataSST::MaxTextLength, u'\u0142');
    EXPECT_EQ(t.sst.GetItemText(t.sst.AddString(longest)), longest);
    EXPECT_THROW(t.sst.AddString(longest + u"x"), VURORException);
    EXPECT_THROW(t.sst.FileAddString(UnicodeString(70000, u'a')), VURORException);
}

TEST(SharedStrings, DuplicatesReadFromAFile) {
    Table t;
    t.sst.FileAddString(u"same");
    t.sst.FileAddString(u"other");
    t.sst.FileAddString(u"same");
    t.sst.AfterRead();
    EXPECT_EQ(t.sst.AddString(u"same"), 2); // the higher index
    // Releasing that one leaves the text mapped to the live slot.
    t.sst.UsesString(0);
    t.sst.UsesString(2);
    t.sst.ReleaseString(2);
    EXPECT_EQ(t.sst.AddString(u"same"), 0);
}

TEST(SharedStrings, ClearFreesEverything) {
    Table t;
    for (int i = 0; i < 300; ++i)
        t.sst.UsesString(t.sst.AddString(u"s" + XLSIntToStr(i)));
    t.sst.Clear();
    EXPECT_EQ(t.sst.GetTotalCount(), 0);
    EXPECT_EQ(t.sst.AddString(u"s5"), 0);
}

TEST(SharedStrings, TextHash) {
    TStringHash hash(7);
    hash.Add(u"a", 1);
    hash.Add(u"a", 2);
    EXPECT_EQ(hash.ValueOf(u"a"), 2);
    EXPECT_TRUE(hash.Modify(u"a", 3));
    hash.Remove(u"a", 1);
    EXPECT_EQ(hash.ValueOf(u"a"), 3);
    hash.Remove(u"a");
    EXPECT_EQ(hash.ValueOf(u"a"), -1);
    EXPECT_FALSE(hash.Modify(u"a", 3));
    EXPECT_EQ(hash.HashOf(u"ab"), ((uint32_t(u'a') << 2) ^ u'b'));
}

TEST(SharedStrings, TextHashGrowsAndKeepsTheNewestEntryOfATextFirst) {
    TStringHash hash(1);
    for (int i = 0; i < 1000; ++i)
        hash.Add(u"t" + XLSIntToStr(i % 400), i); // texts 0..199 three times
    for (int i = 0; i < 400; ++i)
        EXPECT_EQ(hash.ValueOf(u"t" + XLSIntToStr(i)), i < 200 ? 800 + i : 400 + i);
    hash.Remove(u"t5", 405); // an older entry of the text goes, the newest stays
    EXPECT_EQ(hash.ValueOf(u"t5"), 805);
    hash.Remove(u"t5");
    EXPECT_EQ(hash.ValueOf(u"t5"), 5);
    hash.Clear();
    EXPECT_EQ(hash.ValueOf(u"t7"), -1);
}

} // namespace
