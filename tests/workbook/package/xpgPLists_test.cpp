// Typed value lists and their text forms.
#include <gtest/gtest.h>

#include "package_test_util.h"
#include "workbook/package/xpgPLists.h"
#include "workbook/package/xpgPXML.h"

namespace xpgPLists_test {

using namespace package_test;

// Runs the value lists through their text forms: delimited text is split into items and joined
// again, attribute pairs are kept as ready-written text, and the typed lists convert each part on
// its way in. Single text that does not convert throws in the integer and boolean lists, while the
// float list stores 0. With FErrorEvent set, bad parts of a delimited text are reported there and
// left out. The last test passes a list through the XML writer.
TEST(XpgLists, StringListDelimitedText) {
    struct Case {
        const char16_t* text;
        std::vector<UnicodeString> items;
        const char16_t* back;
    } cases[] = {
        {u"A1:B2 D4", {u"A1:B2", u"D4"}, u"A1:B2 D4"},
        {u"A1  B2", {u"A1", u"", u"B2"}, u"A1  B2"},
        {u"A1 ", {u"A1", u""}, u"A1 "},
        {u"\"a b\" \"c\"\"d\"", {u"a b", u"c\"d"}, u"\"a b\" \"c\"\"d\""},
        {u"\"\"", {u""}, u"\"\""},
        {u"", {}, u""},
    };
    for (const Case& c : cases) {
        TStringXpgList list;
        list.SetDelimitedText(c.text);
        ASSERT_EQ(list.Count(), int(c.items.size())) << Utf8(c.text);
        for (size_t i = 0; i < c.items.size(); ++i)
            EXPECT_EQ(list.GetItems(int(i)), c.items[i]);
        // A lone empty item is written as two quotes, because empty text already stands for no
        // items; beside other items it shows only as an extra space.
        EXPECT_EQ(list.GetDelimitedText(), c.back);
    }
}

TEST(XpgLists, StringListRootAttributesAndLookup) {
    TStringXpgList list;
    list.AddNameValue(u"xmlns:r", u"urn:r");
    list.AddNameValue(u"xmlns", u"urn:d");
    EXPECT_EQ(list.GetItems(0), u"xmlns:r=\"urn:r\" ");
    EXPECT_EQ(list.Text(), u"xmlns:r=\"urn:r\" \r\nxmlns=\"urn:d\" \r\n");
    // The lookup ignores case, but the trailing space is part of the stored item and has to be
    // given.
    EXPECT_EQ(list.IndexOf(u"XMLNS=\"URN:D\" "), 1);
    EXPECT_EQ(list.IndexOf(u"none"), -1);
    EXPECT_THROW(list.GetItems(2), Exception);
    list.SetDelimiter(u',');
    list.SetDelimitedText(u"a,b");
    // The new text replaces the two attribute items; appending would give 4.
    EXPECT_EQ(list.Count(), 2);
}

TEST(XpgLists, TypedListsConvertTheirItems) {
    TLongwordXpgList longs;
    longs.Add(u"-1");
    longs.Add(uint32_t(7));
    // The text -1 wraps to the top of the unsigned range, 2^32 - 1.
    EXPECT_EQ(longs.GetAsString(0), u"4294967295");
    EXPECT_EQ(longs.GetDelimitedText(), u"4294967295 7");
    EXPECT_THROW(longs.Add(u"x"), Exception);

    TBooleanXpgList bools;
    bools.Add(u"1");
    EXPECT_EQ(bools.GetAsString(0), u"true");
    EXPECT_THROW(bools.Add(u"yes"), Exception);

    TExtendedXpgList doubles;
    doubles.Add(u"nope");
    doubles.Add(0.5);
    EXPECT_EQ(doubles.GetDelimitedText(), u"0 0.5");

    TTDateTimeXpgList dates;
    int errors = 0;
    dates.FErrorEvent = [&](TBaseXpgList&) { ++errors; };
    dates.SetDelimitedText(u"2023-01-05T14:03:09Z bad 2000-01-01");
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(dates.GetDelimitedText(), u"2023-01-05T14:03:09Z 2000-01-01T00:00:00Z");

    int longErrors = 0;
    longs.FErrorEvent = [&](TBaseXpgList&) { ++longErrors; };
    longs.SetDelimitedText(u"1  2 z");
    EXPECT_EQ(longErrors, 2); // the empty part and "z"
    // The earlier items 4294967295 and 7 are gone too, so loading starts from an empty list.
    EXPECT_EQ(longs.Count(), 2);
    longs.Clear();
    EXPECT_EQ(longs.Count(), 0);
}

TEST(XpgLists, WriteElementsAndWrite) {
    TMemoryStream s;
    TXpgWriteXML writer;
    writer.SaveToStream(s);
    TLongwordXpgList values;
    values.WriteElements(writer, u"vt:i4"); // nothing for an empty list
    values.Add(uint32_t(1));
    values.Add(uint32_t(2));
    values.WriteElements(writer, u"vt:i4");
    values.Write(writer, u"all");
    // Skips the XML declaration: find gives the start of its three closing characters, and adding
    // 3 lands just behind them.
    std::string body = s.AsString().substr(s.AsString().find("?>\r") + 3);
    EXPECT_EQ(body, "<vt:i4>1</vt:i4>\r<vt:i4>2</vt:i4>\r<all>1 2</all>\r");
}

} // namespace xpgPLists_test
