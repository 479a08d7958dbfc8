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

// The texts a reader would take for an escaped character get their
// underscore protected; other shapes stay as they are.
TEST(SharedStrings, EncodeStringProtectsEscapeShapes) {
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"_x0041_", u"_x005F_x0041_"},
        {u"a_x00fF_b", u"a_x005F_x00fF_b"},
        {u"_x0041__x0042_", u"_x005F_x0041__x005F_x0042_"},
        {u"_x0041_x0042_", u"_x005F_x0041_x0042_"}, // the second shares the first's "_"
        {u"_X0041_", u"_X0041_"},                   // upper-case X
        {u"_x00G1_", u"_x00G1_"},                   // not hexadecimal
        {u"_x041_", u"_x041_"},                     // three digits
        {u"_x0041", u"_x0041"},                     // no closing underscore
        {u"", u""},
    };
    for (const auto& c : cases) {
        UnicodeString text = c.in;
        TXc12DataSST::EncodeString(text);
        EXPECT_EQ(text, c.out) << (&c - cases);
    }
}

// Strings of the older binary format: control characters dropped (a line
// feed kept of 8-bit text, a carriage return of 16-bit text), the 8-bit
// characters read as Latin-1; appended without a look for equal texts.
TEST(SharedStrings, RawStringsOfTheOlderFormat) {
    Table t;
    const uint8_t narrow[] = {'a', 9, 10, 13, 0xE9, 0, 'b'};
    const int32_t a = t.sst.AddRawString(int32_t(sizeof narrow), narrow);
    EXPECT_EQ(t.sst.GetItemText(a), u"a\n\u00E9b");
    EXPECT_EQ(TXLSString::Of(t.sst.GetItems(a)).Options, 0);
    const char16_t wide[] = {u'\u0142', 10, 13, 1, u'z'};
    const int32_t b = t.sst.AddRawString(5, wide);
    EXPECT_EQ(t.sst.GetItemText(b), u"\u0142\rz");
    EXPECT_EQ(TXLSString::Of(t.sst.GetItems(b)).Options, 1);
    EXPECT_EQ(t.sst.AddRawString(0, narrow), 2);
    EXPECT_EQ(t.sst.GetItemText(2), u"");
    // The hash learns the appended texts before the next look-up.
    EXPECT_EQ(t.sst.AddString(u"\u0142\rz"), b);
}

// Record heads, the slot allocation and the borrowed font list.
TEST(SharedStrings, RecordHeadsAndAllocation) {
    Table t;
    EXPECT_EQ(t.sst.GetAllocCount(), 0);
    EXPECT_EQ(t.sst.GetFonts(), t.styles.FFonts.get());
    const int32_t plain = t.sst.AddString(u"abcd");
    t.sst.UsesString(plain);
    const TXLSString head = TXLSString::Of(t.sst.GetItems(plain));
    EXPECT_EQ(head.RefCount, 1);
    EXPECT_EQ(head.Len, 4);
    EXPECT_EQ(head.Options, 0);
    EXPECT_EQ(t.sst.GetAllocCount(), 255);
    TXc12Font* font = t.styles.FFonts->GetDefaultFont();
    t.styles.XFEditor().UseFont(font);
    const TXc12FontRun runs[] = {{1, 0, font}};
    const TXLSString rich =
        TXLSString::Of(t.sst.GetItems(t.sst.AddFormattedString(u"x\u00E9", runs, 1)));
    EXPECT_EQ(rich.Len, 2);
    EXPECT_EQ(rich.Options, 9);
    EXPECT_EQ(rich.RefCount, 0);
    for (int i = 0; i < 300; ++i)
        t.sst.AddString(u"s" + XLSIntToStr(i));
    EXPECT_EQ(t.sst.GetAllocCount(), 510);
    t.sst.Clear();
    EXPECT_EQ(t.sst.GetAllocCount(), 0);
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
