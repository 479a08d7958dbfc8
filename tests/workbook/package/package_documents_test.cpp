// The relationships and content-types documents of a package.
#include <gtest/gtest.h>

#include "package_test_util.h"
#include "workbook/package/xpgParseContentType.h"
#include "workbook/package/xpgParseOPC.h"

using namespace package_test;

namespace {

// Loads small relationships and content-types documents from text, checks the parsed objects, and
// compares saved documents with the exact expected bytes. Load and Save go through a memory
// stream, so the tests see what the documents' own LoadFromStream and SaveToStream do. The
// comparisons fix attribute order, spacing and line ends, so any change in the writer's layout
// shows here. Error handlers must be set before loading, because errors are reported during the
// load.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r";

template <class Doc> void Load(Doc& doc, const std::string& xml) {
    TMemoryStream s(xml);
    doc.LoadFromStream(s);
}

template <class Doc> std::string Save(Doc& doc) {
    TMemoryStream s;
    doc.SaveToStream(s);
    return s.AsString();
}

} // namespace

// Five entries go in with their attributes shuffled. The one with the pr: prefix is not recognised
// as a Relationship, so it is reported and left out and four remain.
TEST(RelationshipsDocument, ReadsRelationshipsWhateverTheAttributeOrder) {
    xpgParseOPC::TXPGDocOPC doc;
    std::vector<UnicodeString> errors;
    doc.FErrors.SetErrorEvent([&](TXpgPErrors& e) { errors.push_back(e.FErrorText); });
    Load(doc, "<Relationships xmlns=\"urn:r\">"
              "<Relationship Id=\"rId1\" Type=\"t1\" Target=\"a.xml\"/>"
              "<Relationship Target=\"http://x\" TargetMode=\"external\" Type=\"t2\" Id=\"rId2\"/>"
              "<Relationship TargetMode=\"Internal\" Id=\"rId3\" Type=\"t3\" Target=\"b.xml\" "
              "Foo=\"1\"><x/></Relationship>"
              "<Relationship TargetMode=\"other\" Id=\"rId4\"/>"
              "<pr:Relationship Id=\"rId5\"/>"
              "</Relationships>");
    auto& list = doc.GetRelationships().FRelationshipXpgList;
    // An ASSERT, since the lines below reach into items 0 to 3 and must not run on a shorter list.
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetItems(0)->FTarget, u"a.xml");
    EXPECT_EQ(list.GetItems(0)->FTargetMode, xpgParseOPC::sttmNotSet);
    // The source says "external" in lower case, so matching the mode does not depend on case.
    EXPECT_EQ(list.GetItems(1)->FTargetMode, xpgParseOPC::sttmExternal);
    EXPECT_EQ(list.GetItems(1)->FId, u"rId2");
    EXPECT_EQ(list.GetItems(2)->FTargetMode, xpgParseOPC::sttmInternal);
    // "other" is no known mode, yet it is taken as external and, as the list of errors shows,
    // without a report.
    EXPECT_EQ(list.GetItems(3)->FTargetMode, xpgParseOPC::sttmExternal);
    // Exactly two reports in document order: the unknown attribute and the prefixed element. The
    // <x/> nested inside the third relationship adds none.
    EXPECT_EQ(errors, (std::vector<UnicodeString>{u"Row 0: Unknown Attribute \"Foo\"",
                                                  u"Row 0: Unknown Element \"pr:Relationship\""}));
    // Root attributes are kept as whole name="value" texts, so a namespace declaration can be
    // written back as it was read.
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
    // The attributes come out in a fixed order, whatever order the fields were set in. TargetMode
    // is left out while it is not set, whereas an empty Target, Type or Id is still written. The &
    // in the address is escaped as &amp;.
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
    // A Relationship that is itself the top element goes to GetRelationship and leaves the list
    // inside Relationships empty.
    EXPECT_EQ(doc.GetRelationships().FRelationshipXpgList.Count(), 0);
    EXPECT_EQ(doc.GetRelationship().FId, u"rId9");
    // The surplus closing tag has no open element to match, and loading must raise rather than
    // ignore it.
    EXPECT_THROW(Load(doc, "<Relationships></Relationships></x>"), Exception);
}

TEST(ContentTypesDocument, ReadsInterleavedEntriesAndWritesDefaultsFirst) {
    xpgParseContentType::TXPGDocContentType doc;
    Load(doc, "<Types xmlns=\"urn:ct\">"
              "<Override PartName=\"/xl/workbook.xml\" ContentType=\"wb\"/>"
              "<Default ContentType=\"application/xml\" Extension=\"xml\"/>"
              "<Override ContentType=\"ws\" PartName=\"\"/>"
              "<Default Extension=\"rels\" ContentType=\"r\"/>"
              "</Types>");
    auto& types = doc.GetTypes();
    ASSERT_EQ(types.FDefaultXpgList.Count(), 2);
    ASSERT_EQ(types.FOverrideXpgList.Count(), 2);
    // Each kind has its own list in document order, so the xml entry is first here although an
    // Override comes before it in the source.
    EXPECT_EQ(types.FDefaultXpgList.GetItems(0)->FExtension, u"xml");
    EXPECT_EQ(types.FOverrideXpgList.GetItems(0)->FPartName, u"/xl/workbook.xml");
    // The interleaving is not kept: all defaults are written before the overrides, each group in
    // the order read. Default puts Extension first and Override puts ContentType first, whatever
    // the source did, and an empty PartName is still written. Unlike in the relationships
    // document, no space stands before the line end in the opening tag.
    EXPECT_EQ(Save(doc), kDecl + "<Types xmlns=\"urn:ct\"\r\n>\r"
                                 "<Default Extension=\"xml\" ContentType=\"application/xml\" />\r"
                                 "<Default Extension=\"rels\" ContentType=\"r\" />\r"
                                 "<Override ContentType=\"wb\" PartName=\"/xl/workbook.xml\" />\r"
                                 "<Override ContentType=\"ws\" PartName=\"\" />\r"
                                 "</Types>\r");
}

TEST(ContentTypesDocument, ALoneDefaultAtTheTop) {
    xpgParseContentType::TXPGDocContentType doc;
    Load(doc, "<Default Extension=\"png\" ContentType=\"image/png\"/>");
    EXPECT_EQ(doc.GetDefault().FExtension, u"png");
    // As with a lone relationship, the top-level entry must not also turn up in the list of Types.
    EXPECT_EQ(doc.GetTypes().FDefaultXpgList.Count(), 0);
}
