/*
 * Checks the small shared helpers for checksums, text splitting, rounding, number and currency
 * texts, colours, password hashes, file signatures, row and column spans and indexed lists. Many
 * are checked through tables of cases, each giving an input and its exact result. Some helpers
 * change what they are given: the split functions cut the text passed to them, and the signature
 * checks move the stream's position. The currency test also switches the process-wide decimal
 * separator, so it has to put the old one back before it ends.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "base/format_settings.h"
#include "platform/win/code_page.h"
#include "workbook/api/XLSUtils5.h"
#include "workbook/package/Streams.h"

namespace {

TEST(XLSUtils, Crc32IsTheRegisterWithoutFinalInversion) {
    // The usual CRC-32 of these nine digits is 0xCBF43926; the value here is its bitwise
    // complement, because the last inversion is left out. For the same reason empty input gives
    // the all-ones start value, and a negative length counts as empty.
    EXPECT_EQ(XLSCalcCRC32("123456789", 9), 0x340BC6D9u);
    EXPECT_EQ(XLSCalcCRC32("", 0), 0xFFFFFFFFu);
    EXPECT_EQ(XLSCalcCRC32("x", -1), 0xFFFFFFFFu);
}

TEST(XLSUtils, CharacterSearchAndSplitting) {
    // Positions count from 1 and a missing character gives -1, so a result can't be used directly
    // as a zero-based index.
    EXPECT_EQ(CPos(u':', u"A1"), -1);
    EXPECT_EQ(CPos(u':', u"A1:B2"), 3);
    EXPECT_EQ(CPos(u':', u""), -1);
    EXPECT_EQ(RCPos(u'\\', u"a\\b\\c"), 4);

    UnicodeString text = u"Sheet1!A1";
    // The part before the mark is returned and the text keeps the part after it. Without a mark
    // the whole text is returned and the variable is emptied, so repeated calls use the text up.
    EXPECT_EQ(SplitAtChar(u'!', text), u"Sheet1");
    EXPECT_EQ(text, u"A1");
    text = u"no mark";
    EXPECT_EQ(SplitAtChar(u'!', text), u"no mark");
    EXPECT_EQ(text, u"");

    bool found = false;
    text = u"ab\r\ncd";
    EXPECT_EQ(SplitAtCRLF(text, found), u"ab");
    EXPECT_TRUE(found);
    EXPECT_EQ(text, u"cd");
    // CR LF is taken as one break, but in the reverse order the LF alone is the break and the CR
    // stays at the start of the rest.
    text = u"ab\n\rcd";
    EXPECT_EQ(SplitAtCRLF(text, found), u"ab");
    EXPECT_EQ(text, u"\rcd");
    text = u"ab";
    EXPECT_EQ(SplitAtCRLF(text, found), u"ab");
    // Both a text without a break and a final piece leave the variable empty; the flag is what
    // tells whether a break was there.
    EXPECT_FALSE(found);
    EXPECT_EQ(text, u"");

    EXPECT_EQ(StripQuotes(u"'Sheet 1'"), u"Sheet 1");
    EXPECT_EQ(StripQuotes(u"\"x\""), u"x");
    // Quotes come off when the first and last characters are the same quote mark; mixed marks, or
    // a single character that would be both ends at once, leave the text as it is.
    EXPECT_EQ(StripQuotes(u"'x\""), u"'x\"");
    EXPECT_EQ(StripQuotes(u"'"), u"'");
    EXPECT_TRUE(UnicodeIs8Bit(u""));
    EXPECT_TRUE(UnicodeIs8Bit(u"\u00FF"));
    EXPECT_FALSE(UnicodeIs8Bit(u"\u0100"));
    EXPECT_EQ(MakeIndent(3), u"      ");
    const uint8_t bytes[] = {0x0A, 0xFF};
    EXPECT_EQ(BytesToHexStr(bytes, 2), u"0A,FF");
    EXPECT_EQ(BytesToHexStr(bytes, 0), u"");
}

TEST(XLSUtils, RoundingAndUnits) {
    // This rounds halves away from zero, whereas XLSRound below takes them to the even neighbour:
    // 2.5 gives 3 here and 2 there. The two can't be swapped for each other.
    EXPECT_EQ(RoundToDecimal(2.5, 0), 3);
    EXPECT_EQ(RoundToDecimal(-2.5, 0), -3);
    EXPECT_DOUBLE_EQ(RoundToDecimal(1.235, 2), 1.24);
    EXPECT_EQ(XLSRound(2.5), 2);
    EXPECT_EQ(XLSRound(3.5), 4);
    EXPECT_EQ(CmToEmu(1), 360000);
    EXPECT_DOUBLE_EQ(EmuToCm(720000), 2.0);
    // The arguments are value, lower bound and upper bound; a value outside is moved to the nearer
    // bound.
    EXPECT_EQ(Fork(5, 0, 3), 3);
    EXPECT_EQ(Fork(-1.5, 0.0, 3.0), 0.0);
}

TEST(XLSUtils, NumbersUseAPointAsDecimalSeparator) {
    // Numbers are written with up to 15 significant digits, so 123456789012345678 is rounded to
    // 1.23456789012346E+17. Exponents carry a sign and at least two digits.
    const struct {
        double value;
        const char16_t* text;
    } cases[] = {{0, u"0"},
                 {1.5, u"1.5"},
                 {-2, u"-2"},
                 {0.1, u"0.1"},
                 {1e20, u"1E+20"},
                 {1.5e-7, u"1.5E-07"},
                 {123456789012345678.0, u"1.23456789012346E+17"},
                 {1e-300, u"1E-300"},
                 {-2.5e100, u"-2.5E+100"},
                 {1.0 / 3, u"0.333333333333333"}};
    for (const auto& c : cases)
        EXPECT_EQ(XLSFloatToStr(c.value), c.text) << c.value;
    double v = 0;
    EXPECT_TRUE(XLSTryStrToFloat(u" 1.25 ", v));
    EXPECT_EQ(v, 1.25);
    EXPECT_TRUE(XLSTryStrToFloat(u"-3E2", v));
    EXPECT_EQ(v, -300);
    EXPECT_FALSE(XLSTryStrToFloat(u"1,5", v));
    EXPECT_FALSE(XLSTryStrToFloat(u"nan", v));
    EXPECT_FALSE(XLSTryStrToFloat(u"", v));
}

TEST(XLSUtils, ColourByteOrders) {
    // The two layouts differ in the order of red and blue, so converting swaps the outer two of
    // the low three bytes. In the other direction the top byte, AA here, is dropped.
    EXPECT_EQ(TColorToRGB(0x00112233), 0x00332211u);
    EXPECT_EQ(RGBToTColor(0xAA112233), 0x00332211u);
    // Each channel is mixed by itself: halfway from 0 to FF is 127.5, rounded up to 80, while 80
    // gives 40 and 40 gives 20.
    EXPECT_EQ(MakeGradientColor(0x000000, 0xFF8040, 0.5), 0x804020u);
    EXPECT_EQ(HSLToRGB(0.0, 1.0, 0.5), 0xFF0000u);
    EXPECT_EQ(HSLToRGB(1.0 / 3.0, 1.0, 0.5), 0x00FF00u);
    // Hue is a fraction of the full circle. With saturation 0 it has no effect, and the lightness
    // alone gives a grey.
    EXPECT_EQ(HSLToRGB(0.5, 0.0, 0.5), 0x808080u);
    EXPECT_EQ(HSLToRGB(0x00FF80u), 0xFF0101u); // hue 0, full saturation, lightness 128/255
}

TEST(XLSUtils, PasswordHashMatchesTheSpreadsheetFormat) {
    // Values as the format's reference algorithm gives them.
    EXPECT_EQ(MakePasswordHash(u"test"), 0xCBEB);
    EXPECT_EQ(MakePasswordHash(u"password"), 0x83AF);
    EXPECT_EQ(MakePasswordHash(u""), 0xCE4B);
    // Only the first 15 characters count.
    EXPECT_EQ(MakePasswordHash(u"abcdefghijklmno"), 0xC6BC);
    EXPECT_EQ(MakePasswordHash(u"abcdefghijklmnopqrstuvwxyz"), 0xC6BC);
}

TEST(XLSUtils, FileTypeFromLeadingBytes) {
    const struct {
        std::string bytes;
        TXLSFileType type;
    } cases[] = {
        {std::string("PK\x03\x04rest", 8), xftZip},
        {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), xftCompoundFile},
        {"{\\rtf1 hello", xftRTF},
        {"PK\x03", xftUnknown},
        {"", xftUnknown},
    };
    for (const auto& c : cases) {
        TMemoryStream stream(c.bytes);
        // The stream starts away from 0, or at its end for short input, to show that detection
        // reads from the beginning whatever the position was, and rewinds afterwards.
        stream.SetPosition(std::min<int64_t>(3, int64_t(c.bytes.size())));
        EXPECT_EQ(FileTypeFromMagic(stream), c.type) << c.bytes;
        EXPECT_EQ(stream.GetPosition(), 0);
    }
    // Through a stream over memory of the caller's.
    const char package[] = "PK\x03\x04";
    TPointerMemoryStream borrowed;
    // The array also holds the literal's terminating zero; the length 4 leaves that out. The array
    // is declared before the stream and so outlives it.
    borrowed.SetStreamData(package, 4);
    EXPECT_EQ(FileTypeFromMagic(borrowed), xftZip);
    // The magic is compared from the current position; afterwards it is 0.
    const uint8_t magic[] = {'P', 'K'};
    TMemoryStream again(std::string("xPK\x03\x04", 5));
    again.SetPosition(1);
    EXPECT_TRUE(TestMagic(again, magic, 1));
    EXPECT_EQ(again.GetPosition(), 0);
    // The same call now fails because the previous one moved the position to 0, where the byte is
    // x. A caller testing several signatures at an offset must set the position again each time.
    EXPECT_FALSE(TestMagic(again, magic, 1));
    EXPECT_EQ(again.GetPosition(), 0);
}

TEST(XLSUtils, SpanAdjustmentAfterDeletion) {
    const struct {
        int32_t delFirst, delLast;
        bool kept;
        int32_t first, last;
    } cases[] = {{1, 2, true, 3, 8},    {5, 6, true, 5, 8},  {4, 7, true, 4, 6},
                 {7, 8, true, 5, 8},    {9, 12, true, 5, 8}, {5, 10, false, 0, 0},
                 {11, 12, true, 5, 10}, {0, 20, false, 0, 0}};
    for (const auto& c : cases) {
        // The span is 5..10. Deleting 1..2 shifts it to 3..8. Deleting 4..7 leaves the three old
        // positions 8, 9 and 10, which close up to 4..6. A deletion that covers the whole span
        // returns false, and the bounds are then not looked at.
        int32_t first = 5, last = 10;
        ASSERT_EQ(AdjustDeleteRowsCols(first, last, c.delFirst, c.delLast), c.kept)
            << c.delFirst << ".." << c.delLast;
        if (c.kept) {
            EXPECT_EQ(first, c.first) << c.delFirst << ".." << c.delLast;
            EXPECT_EQ(last, c.last) << c.delFirst << ".." << c.delLast;
        }
    }
}

struct Item : TIndexObject {};

TEST(XLSUtils, IndexObjectListKeepsPositions) {
    TIndexObjectList list;
    for (int i = 0; i < 5; ++i)
        list.Add(new Item);
    list.Delete(2);
    ASSERT_EQ(list.Count(), 4);
    // Deleting renumbers what follows: the objects added at 3 and 4 now carry the indexes 2 and 3.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.Get(i)->FIndex, i);
    // A null entry keeps its slot, so the objects after it keep their indexes; code walking the
    // list has to expect null.
    list.Put(1, nullptr);
    EXPECT_EQ(list.Get(1), nullptr);
    EXPECT_EQ(list.Get(3)->FIndex, 3);
    EXPECT_THROW(list.Get(4), VURORException);

    TIntegerStack stack;
    stack.Push(1);
    stack.Push(2);
    EXPECT_EQ(stack.Peek(), 2);
    EXPECT_EQ(stack.Pop(), 2);
    EXPECT_EQ(stack.Pop(), 1);
    EXPECT_THROW(stack.Pop(), VURORException);
    EXPECT_THROW(stack.GetItems(0), VURORException);
}

} // namespace

namespace {

// An amount with the currency symbol where its position puts it, the
// number in the process's decimal separator.
TEST(XLSUtilsCurrency, AmountsCarryTheirSymbolWhereTheLocalePutsIt) {
    const char16_t saved = FormatSettings.DecimalSeparator;
    const struct {
        const char16_t* text;
        const char16_t* symbol;
        // 0 puts the symbol before the amount and 1 after it; 2 and 3 are the same two places with
        // a space between.
        int32_t position;
        char16_t separator;
        bool ok;
        double value;
    } cases[] = {
        {u"$12.50", u"$", 0, u'.', true, 12.5},
        {u" $ 12.50 ", u"$", 2, u'.', true, 12.5},
        {u"12.50$", u"$", 0, u'.', false, 0},
        {u"12,50 z\u0142", u"z\u0142", 3, u',', true, 12.5},
        {u"z\u0142 12,50", u"z\u0142", 3, u',', false, 0},  // a symbol after the amount
        {u"12.50 z\u0142", u"z\u0142", 3, u',', false, 0},  // the point is no separator
        {u"-3\u20AC", u"\u20AC", 1, u'.', true, -3},
        {u"\u20AC", u"\u20AC", 1, u'.', false, 0},
        {u"12", u"", 0, u'.', false, 0},
    };
    for (const auto& c : cases) {
        FormatSettings.DecimalSeparator = c.separator;
        // The -1 shows that a refused text leaves the caller's variable untouched.
        double value = -1;
        EXPECT_EQ(TryCurrencyStrToFloat(c.text, value, c.symbol, c.position), c.ok)
            << win::wide_to_utf8(c.text);
        EXPECT_EQ(value, c.ok ? c.value : -1) << win::wide_to_utf8(c.text);
    }
    // The checks in the loop are EXPECTs, which go on after a failure, so this line is still
    // reached; an ASSERT there would return early and leave a changed separator for later tests.
    FormatSettings.DecimalSeparator = saved;
    // The process's locale (the C locale has no currency symbol).
    double value = -1;
    EXPECT_FALSE(TryCurrencyStrToFloat(u"12", value));
}

TEST(XLSUtilsCurrency, UTF8EncodeReadsBackThroughTheCodePage) {
    EXPECT_EQ(XLSUTF8Encode(u"Stra\u00DFe \u20AC"), u"Stra\u00DFe \u20AC");
    EXPECT_EQ(XLSUTF8Encode(u""), u"");
    // A high surrogate without its partner can't be encoded, so it comes back as the replacement
    // character U+FFFD while its neighbours survive.
    const char16_t lone[] = {u'a', char16_t(0xD800), u'b', 0};
    EXPECT_EQ(XLSUTF8Encode(lone), u"a\uFFFDb");
}

} // namespace
