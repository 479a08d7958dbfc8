// The relationships document of a package part.
#include <gtest/gtest.h>

#include "package_test_util.h"
#include "workbook/package/xpgParseOPC.h"

using namespace package_test;

TEST(RelationshipsDocument, ReadsRelationshipsWhateverTheAttributeOrder) {
    xpgParseOPC::TXPGDocOPC doc;
    const std::vector<UnicodeString> errors = LoadReportingErrors(
        doc, "<Relationships xmlns=\"urn:r\">"
             "<Relationship Id=\"rId1\" Type=\"t1\" Target=\"a.xml\"/>"
             "<Relationship Target=\"http://x\" TargetMode=\"external\" Type=\"t2\" Id=\"rId2\"/>"
             "<Relationship TargetMode=\"Internal\" Id=\"rId3\" Type=\"t3\" Target=\"b.xml\" "
             "Foo=\"1\"><x/></Relationship>"
             "<Relationship TargetMode=\"other\" Id=\"rId4\"/>"
             "<pr:Relationship Id=\"rId5\"/>"
             "</Relationships>");
    auto& list = doc.GetRelationships().FRelationshipXpgList;
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetItems(0)->FTarget, u"a.xml");
    EXPECT_EQ(list.GetItems(0)->FTargetMode, xpgParseOPC::sttmNotSet);
    EXPECT_EQ(list.GetItems(1)->FTargetMode, xpgParseOPC::sttmExternal);
    EXPECT_EQ(list.GetItems(1)->FId, u"rId2");
    EXPECT_EQ(list.GetItems(2)->FTargetMode, xpgParseOPC::sttmInternal);
    EXPECT_EQ(list.GetItems(3)->FTargetMode, xpgParseOPC::sttmExternal);
    EXPECT_EQ(errors, (std::vector<UnicodeString>{u"Row 0: Unknown Attribute \"Foo\"",
                                                  u"Row 0: Unknown Element \"pr:Relationship\""}));
    EXPECT_EQ(doc.Root().FRootAttributes.GetItems(0), u"xmlns=\"urn:r\"");
}

TEST(RelationshipsDocument, WritesTheShapeThePackageExpects) {
    xpgParseOPC::TXPGDocOPC doc;
    doc.Root().FRootAttributes.AddNameValue(u"xmlns", u"urn:r");
    auto* a = doc.GetRelationships().FRelationshipXpgList.Add();
    a->FId = u"rId1";
    a->FType = u"t";
    a->FTarget = u"x.xml";
    auto* b = doc.GetRelationships().FRelationshipXpgList.Add();
    b->FId = u"rId2";
    b->FType = u"h";
    b->FTarget = u"http://a?b&c";
    b->FTargetMode = xpgParseOPC::sttmExternal;
    doc.GetRelationships()
        .FRelationshipXpgList.Add(); // empty, still written with its three attributes
    EXPECT_EQ(Save(doc), kDecl + "<Relationships xmlns=\"urn:r\" \r\n>\r"
                                 "<Relationship Target=\"x.xml\" Type=\"t\" Id=\"rId1\" />\r"
                                 "<Relationship TargetMode=\"External\" "
                                 "Target=\"http://a?b&amp;c\" Type=\"h\" Id=\"rId2\" />\r"
                                 "<Relationship Target=\"\" Type=\"\" Id=\"\" />\r"
                                 "</Relationships>\r");
}

TEST(RelationshipsDocument, ALoneRelationshipAtTheTop) {
    xpgParseOPC::TXPGDocOPC doc;
    Load(doc, "<Relationship Id=\"rId9\" Type=\"t\" Target=\"z.xml\"/>");
    EXPECT_EQ(doc.GetRelationships().FRelationshipXpgList.Count(), 0);
    EXPECT_EQ(doc.GetRelationship().FId, u"rId9");
    EXPECT_THROW(Load(doc, "<Relationships></Relationships></x>"), Exception);
}

// Names with the byte sum of a known name (its anagrams) are other names: the
// hash finds the candidate, the name decides.
TEST(RelationshipsDocument, AnagramsOfKnownNamesAreUnknownNames) {
    xpgParseOPC::TXPGDocOPC doc;
    const std::vector<UnicodeString> errors = LoadReportingErrors(
        doc, "<Relationships><Relationship Id=\"rId1\" dI=\"rId9\" Tegrat=\"evil.xml\" "
             "Target=\"a.xml\" eTyp=\"x\"/></Relationships>");
    auto& list = doc.GetRelationships().FRelationshipXpgList;
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItems(0)->FId, u"rId1");
    EXPECT_EQ(list.GetItems(0)->FTarget, u"a.xml");
    EXPECT_EQ(list.GetItems(0)->FType, u"");
    EXPECT_EQ(errors, (std::vector<UnicodeString>{u"Row 0: Unknown Attribute \"dI\"",
                                                  u"Row 0: Unknown Attribute \"Tegrat\"",
                                                  u"Row 0: Unknown Attribute \"eTyp\""}));

    xpgParseOPC::TXPGDocOPC other;
    const std::vector<UnicodeString> other_errors =
        LoadReportingErrors(other, "<Relationshisp><Relationship Id=\"rId1\"/></Relationshisp>");
    EXPECT_EQ(other.GetRelationships().FRelationshipXpgList.Count(), 0);
    EXPECT_EQ(other_errors,
              (std::vector<UnicodeString>{u"Row 0: Unknown Element \"Relationshisp\""}));
}
