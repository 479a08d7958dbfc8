// The attributes of the start tag the XML reader reports.
#include <gtest/gtest.h>

#include "package_test_util.h"
#include "workbook/package/xpgPLists.h"
#include "workbook/package/xpgPXML.h"

namespace xpgPXMLUtils_test {

using namespace package_test;

namespace {

// Hands the attribute list of the first start tag to a check.
template <class Check> void WithAttributes(const std::string& tag, Check check) {
    struct Reader : TXpgReadXML {
        Check* check;
        bool done = false;
        void BeginTag() override {
            // Only the first start tag reaches the check, so the input must hold one or the check
            // never runs.
            if (!done) (*check)(FAttrList);
            done = true;
        }
    } r;
    r.check = &check;
    TMemoryStream s(tag);
    r.LoadFromStream(s);
}

} // namespace

TEST(XmlAttributes, PositionalAndSortedLookup) {
    WithAttributes("<a s=\"2\" r=\"1\" n=\" 5 \" b=\"true\" m=\"unbounded\" e=\"two\"/>",
                   [](TXpgXMLAttributeList& l) {
                       // Asserted rather than expected because the reads by position below need
                       // all six entries; a failure leaves only this lambda.
                       ASSERT_EQ(l.Count(), 6);
                       EXPECT_EQ(l.GetAttributes(0), u"s");
                       EXPECT_EQ(l.GetValues(2), u" 5 ");
                       EXPECT_EQ(l.GetHashA(0), uint32_t('s'));
                       // Find gives the position in the tag, not in sorted order: r is written
                       // second, so 1. Case counts, as R shows.
                       EXPECT_EQ(l.Find(u"r"), 1);
                       EXPECT_EQ(l.Find(u"s"), 0);
                       EXPECT_EQ(l.Find(u"R"), -1);
                       UnicodeString v;
                       // This form trims the value, while GetValues(2) above keeps the blanks of "
                       // 5 ".
                       EXPECT_TRUE(l.Find(u"n", v));
                       EXPECT_EQ(v, u"5");
                       EXPECT_EQ(l.AsIntegerDef(u"n", 0), 5);
                       EXPECT_EQ(l.AsIntegerDef(u"m", 0), 2147483647);
                       EXPECT_EQ(l.AsIntegerDef(u"zz", 9), 9);
                       EXPECT_TRUE(l.AsBoolDef(u"b", false));
                       const UnicodeString names[] = {u"one", u"two"};
                       // The third argument is the last index of names, not their count: 1 for two
                       // names. The -1 is returned when no name matches.
                       EXPECT_EQ(l.AsEnumDef(u"e", names, 1, -1), 1);
                       EXPECT_EQ(l.AsStringDef(u"q", u"d"), u"d");
                   });
}

TEST(XmlAttributes, TextFormsEscapeValuesForWritingBack) {
    WithAttributes("<a x:y=\"1 &amp; &quot;2&quot;\" z=\"&lt;\"/>", [](TXpgXMLAttributeList& l) {
        // The value is held decoded, as 1 & "2", and escaped again on output.
        EXPECT_EQ(l.AsXmlText2(0), u"x:y=\"1 &amp; &quot;2&quot;\"");
        EXPECT_EQ(l.AsXmlText(), u"x:y=\"1 &amp; &quot;2&quot;\" z=\"&lt;\"");
        // Cleared last, because the texts above still expect the prefix x.
        l.ClearNamespace();
        EXPECT_EQ(l.GetAttributes(0), u"y");
    });
}

TEST(XmlAttributes, BookkeepingOfAttributesAskedFor) {
    WithAttributes("<a r=\"1\" x:q=\"2\" t=\"bad\"/>", [](TXpgXMLAttributeList& l) {
        l.BeginSnatch();
        l.Find(u"r");
        const UnicodeString names[] = {u"good"};
        // The result 0 is the default here, though it is also the index of "good"; only EnumError
        // below tells the two apart.
        EXPECT_EQ(l.AsEnumDef(u"t", names, 0, 0), 0);
        TStringXpgList prefixed, unused;
        l.CollectPrefixed(u"x", prefixed);
        l.EndSnatch(unused);
        EXPECT_EQ(prefixed.Count(), 1);
        EXPECT_EQ(prefixed.GetItems(0), u"x:q=2");
        EXPECT_EQ(unused.Count(), 0); // t was asked for too
        EXPECT_EQ(l.EnumError(), u"bad");
        // Reading the error empties it, so a second call finds nothing.
        EXPECT_EQ(l.EnumError(), u"");
    });
}

} // namespace xpgPXMLUtils_test
