// The relationships document of a package part.
#include <gtest/gtest.h>

#include "package_test_util.h"
#include "workbook/package/xpgParseOPC.h"

namespace xpgParseOPC_test {

using namespace package_test;

namespace {
// The loaded texts declare this namespace and the saved ones are compared with it. Elements are
// matched by this exact text, so one changed letter would turn the relationships of a document
// that declares it into unknown elements.
const std::string kRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
}

TEST(RelationshipsDocument, ReadsRelationshipsWhateverTheAttributeOrder) {
    xpgParseOPC::TXPGDocOPC doc;
    const std::vector<UnicodeString> errors = LoadReportingErrors(
        doc,
        "<Relationships xmlns=\"" + kRelNs +
            "\">"
            "<Relationship Id=\"rId1\" Type=\"t1\" Target=\"a.xml\"/>"
            "<Relationship Target=\"http://x\" TargetMode=\"external\" Type=\"t2\" Id=\"rId2\"/>"
            "<Relationship TargetMode=\"Internal\" Id=\"rId3\" Type=\"t3\" Target=\"b.xml\" "
            "Foo=\"1\"><x/></Relationship>"
            "<Relationship TargetMode=\"other\" Id=\"rId4\"/>"
            "<pr:Relationship Id=\"rId5\"/>" // pr is bound to nothing
            "</Relationships>");
    auto& list = doc.GetRelationships().FRelationshipXpgList;
    // Five elements carry the local name Relationship, but the one under the unbound prefix pr is
    // not taken, which leaves four. ASSERT ends the test on a mismatch, so the indexed reads below
    // cannot run past the list.
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetItems(0)->FTarget, u"a.xml");
    EXPECT_EQ(list.GetItems(0)->FTargetMode, xpgParseOPC::sttmNotSet);
    EXPECT_EQ(list.GetItems(1)->FTargetMode, xpgParseOPC::sttmExternal);
    EXPECT_EQ(list.GetItems(1)->FId, u"rId2");
    EXPECT_EQ(list.GetItems(2)->FTargetMode, xpgParseOPC::sttmInternal);
    // The fourth element gives "other" as its mode. A name that is no known mode reads as
    // External, while an absent attribute leaves sttmNotSet, as in the first item.
    EXPECT_EQ(list.GetItems(3)->FTargetMode, xpgParseOPC::sttmExternal);
    // Comparing the whole vector fixes the order of the messages and also what stays silent:
    // neither the child x nor the mode "other" has an entry.
    EXPECT_EQ(errors, (std::vector<UnicodeString>{u"Row 0: Unknown Attribute \"Foo\"",
                                                  u"Row 0: Unknown Element \"pr:Relationship\""}));
    // The root keeps its attributes as finished name="value" texts, quotes included, not as a name
    // and a value apart.
    EXPECT_EQ(doc.Root().FRootAttributes.GetItems(0), U("xmlns=\"" + kRelNs + "\""));
}

TEST(RelationshipsDocument, MatchesLocalNamesWithinTheRelationshipsNamespace) {
    const std::string ns = "\"" + kRelNs + "\"";
    const std::string two = "<Relationship Id=\"a\" Type=\"t\" Target=\"a.xml\"/>"
                            "<Relationship Id=\"b\" Type=\"t\" Target=\"b.xml\"/>";
    // A document, the relationships expected in the list and the number of messages. In the third
    // case the root binds r, but the first r:Relationship binds it anew to urn:other and is
    // reported. The second is under the root's binding again and counts, and so does the
    // unprefixed one, since no default namespace is declared: 2 relationships, 1 message.
    struct Case {
        std::string xml;
        int relationships;
        int errors;
    } cases[] = {
        {"<Relationships xmlns=" + ns + ">" + two + "</Relationships>", 2, 0},
        // Any prefix bound to the namespace, where it is declared.
        {"<ns3:Relationships xmlns:ns3=" + ns +
             "><ns3:Relationship Id=\"a\" Type=\"t\" Target=\"a.xml\"/>"
             "<ns3:Relationship Id=\"b\" Type=\"t\" Target=\"b.xml\"/></ns3:Relationships>",
         2, 0},
        {"<r:Relationships xmlns:r=" + ns +
             "><r:Relationship xmlns:r=\"urn:other\" Id=\"a\"/><r:Relationship Id=\"b\"/>"
             "<Relationship Id=\"c\"/></r:Relationships>",
         2, 1},
        {"<Relationships xmlns:p=" + ns + "><p:Relationship Id=\"a\"/></Relationships>", 1, 0},
        // No namespace declared at all reads as before.
        {"<Relationships>" + two + "</Relationships>", 2, 0},
        // Other namespaces are not this document's.
        {"<Relationships xmlns=\"urn:other\">" + two + "</Relationships>", 0, 3},
        {"<Relationships xmlns=" + ns + "><x:Relationship xmlns:x=\"urn:other\" Id=\"a\"/>" +
             "</Relationships>",
         0, 1},
        // A declaration ends with its element.
        {"<Relationships xmlns=" + ns + "><a xmlns:q=" + ns +
             "/><q:Relationship Id=\"a\"/></Relationships>",
         0, 2},
    };
    for (const Case& c : cases) {
        // A new document for each case, so that the counts do not include what an earlier case
        // loaded.
        xpgParseOPC::TXPGDocOPC doc;
        const size_t errors = LoadReportingErrors(doc, c.xml).size();
        EXPECT_EQ(doc.GetRelationships().FRelationshipXpgList.Count(), c.relationships) << c.xml;
        EXPECT_EQ(errors, size_t(c.errors)) << c.xml;
    }
}

TEST(RelationshipsDocument, WritesTheShapeThePackageExpects) {
    xpgParseOPC::TXPGDocOPC doc;
    // Nothing was loaded here, so the namespace has to be put into the root attributes by hand;
    // the writer takes it from there.
    doc.Root().FRootAttributes.AddNameValue(u"xmlns", U(kRelNs));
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
    // The order of the attributes is the writer's, TargetMode, Target, Type and Id, whatever order
    // the fields were filled in. TargetMode is left out at sttmNotSet, the ampersand of the
    // address is escaped, and each line ends in a carriage return alone.
    EXPECT_EQ(Save(doc), kDecl + "<Relationships xmlns=\"" + kRelNs +
                             "\">\r"
                             "<Relationship Target=\"x.xml\" Type=\"t\" Id=\"rId1\"/>\r"
                             "<Relationship TargetMode=\"External\" "
                             "Target=\"http://a?b&amp;c\" Type=\"h\" Id=\"rId2\"/>\r"
                             "<Relationship Target=\"\" Type=\"\" Id=\"\"/>\r"
                             "</Relationships>\r");
}

TEST(RelationshipsDocument, ALoneRelationshipAtTheTop) {
    xpgParseOPC::TXPGDocOPC doc;
    Load(doc, "<Relationship Id=\"rId9\" Type=\"t\" Target=\"z.xml\"/>");
    // A Relationship that is itself the root does not go into the list; the document holds it
    // apart, behind GetRelationship.
    EXPECT_EQ(doc.GetRelationships().FRelationshipXpgList.Count(), 0);
    EXPECT_EQ(doc.GetRelationship().FId, u"rId9");
    // An end tag with no open element makes the load throw, whereas an unknown name is merely
    // reported and reading goes on.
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
    // Id and dI have the same byte sum, 73 + 100 = 173. Since dI stands after Id, taking it for Id
    // would leave rId9 here.
    EXPECT_EQ(list.GetItems(0)->FId, u"rId1");
    EXPECT_EQ(list.GetItems(0)->FTarget, u"a.xml");
    EXPECT_EQ(list.GetItems(0)->FType, u"");
    // Tegrat stands before Target, so a wrongly accepted value would have been overwritten by
    // a.xml and the field check above would still hold. The message for it is what shows that the
    // name was refused.
    EXPECT_EQ(errors, (std::vector<UnicodeString>{u"Row 0: Unknown Attribute \"dI\"",
                                                  u"Row 0: Unknown Attribute \"Tegrat\"",
                                                  u"Row 0: Unknown Attribute \"eTyp\""}));

    xpgParseOPC::TXPGDocOPC other;
    const std::vector<UnicodeString> other_errors =
        LoadReportingErrors(other, "<Relationshisp><Relationship Id=\"rId1\"/></Relationshisp>");
    // The misspelled root is reported once. The Relationship inside it adds no message of its own
    // and does not reach the list.
    EXPECT_EQ(other.GetRelationships().FRelationshipXpgList.Count(), 0);
    EXPECT_EQ(other_errors,
              (std::vector<UnicodeString>{u"Row 0: Unknown Element \"Relationshisp\""}));
}


TEST(RelationshipsDocument, TheTargetModeRegistryIgnoresCaseAndGivesExternalForOtherNames) {
    // The names are registered before the first lookup; StrToEnum is asked for them right after.
    xpgParseOPC::AddEnums();
    EXPECT_EQ(xpgParseOPC::StrToEnum(u"sttmInternal"), xpgParseOPC::sttmInternal);
    EXPECT_EQ(xpgParseOPC::StrToEnum(u"STTMinternal"), xpgParseOPC::sttmInternal);
    EXPECT_EQ(xpgParseOPC::StrToEnum(u"sttmExternal"), xpgParseOPC::sttmExternal);
    // An unknown name gives 0 and no error, so a caller cannot tell it from an enumerator whose
    // value is 0.
    EXPECT_EQ(xpgParseOPC::StrToEnum(u"sttmOther"), 0);
    EXPECT_EQ(xpgParseOPC::StrToEnum(u"Internal"), 0); // without its prefix
}

TEST(RelationshipsDocument, EverySaveGoesThroughTheDocumentsOwnWriter) {
    xpgParseOPC::TXPGDocOPC doc;
    LoadReportingErrors(doc, "<Relationships xmlns=\"" + kRelNs +
                                 "\"><Relationship Id=\"rId1\" Type=\"t\" Target=\"a.xml\"/>"
                                 "</Relationships>");
    // The reference for the comparison below, taken while the writer has nothing left open.
    const std::string first = Save(doc);
    // What one save left open in the writer (a failed one) is forgotten by the next.
    TMemoryStream broken;
    // Points the document's own writer at another stream and leaves a tag with an attribute open,
    // the state a save broken off halfway would leave. Without a reset at the next save, Half or a
    // wrong depth would show in its result.
    doc.FWriter.SaveToStream(broken);
    doc.FWriter.BeginTag(u"Half");
    doc.FWriter.AddAttribute(u"x", u"1");
    EXPECT_EQ(Save(doc), first);
    EXPECT_EQ(doc.FWriter.Depth(), 0);
    // Two empty results would also be equal, so this checks that the compared text really holds
    // the relationship.
    EXPECT_NE(first.find("Target=\"a.xml\""), std::string::npos) << first;
}

// What a relationship holds inside it is passed over without a word: a
// child's attributes are the child's, never the relationship's.
TEST(RelationshipsDocument, ChildrenOfARelationshipArePassedOverSilently) {
    xpgParseOPC::TXPGDocOPC doc;
    const std::vector<UnicodeString> errors = LoadReportingErrors(
        doc, "<Relationships xmlns=\"" + kRelNs +
                 "\"><Relationship Id=\"rId1\" Type=\"t\" Target=\"a.xml\">"
                 "<x Id=\"evil\" Target=\"evil.xml\" TargetMode=\"External\" Foo=\"1\">"
                 "<y Type=\"z\"/></x></Relationship>"
                 "<Relationship Id=\"rId2\" Type=\"t\" Target=\"b.xml\"/></Relationships>");
    auto& list = doc.GetRelationships().FRelationshipXpgList;
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.GetItems(0)->FId, u"rId1");
    EXPECT_EQ(list.GetItems(0)->FType, u"t");
    EXPECT_EQ(list.GetItems(0)->FTarget, u"a.xml");
    // The child x carries TargetMode="External"; had it been applied to the enclosing
    // relationship, the mode would no longer be unset.
    EXPECT_EQ(list.GetItems(0)->FTargetMode, xpgParseOPC::sttmNotSet);
    // The skipped part is nested, y inside x. Reading the next relationship correctly shows that
    // the skipping ended at the right end tag.
    EXPECT_EQ(list.GetItems(1)->FTarget, u"b.xml");
    // The streamed text is evaluated on failure alone, so at(0) is not called on the empty vector.
    EXPECT_TRUE(errors.empty()) << Utf8(errors.at(0));
}

// The text of a relationship is read and written back; clearing the root
// empties its attributes and list, and the lone relationship keeps its text.
TEST(RelationshipsDocument, TextOfARelationshipAndClearing) {
    xpgParseOPC::TXPGDocOPC doc;
    Load(doc, "<Relationships xmlns=\"" + kRelNs +
                  "\"><Relationship Id=\"rId1\" Type=\"t\" Target=\"a.xml\">note &amp; more"
                  "</Relationship></Relationships>");
    ASSERT_EQ(doc.GetRelationships().FRelationshipXpgList.Count(), 1);
    EXPECT_EQ(doc.GetRelationships().FRelationshipXpgList.GetItems(0)->FContent,
              u"note & more");
    // The text is held unescaped and escaped again on writing. An element with text is written on
    // one line, since a line break inside it would become part of the text.
    EXPECT_EQ(Save(doc), kDecl + "<Relationships xmlns=\"" + kRelNs +
                             "\">\r<Relationship Target=\"a.xml\" Type=\"t\" Id=\"rId1\">"
                             "note &amp; more</Relationship>\r</Relationships>\r");

    xpgParseOPC::TXPGDocOPC lone;
    Load(lone, "<Relationship Id=\"rId9\" TargetMode=\"Internal\" Target=\"z\">kept</Relationship>");
    // Type was not in the loaded text and is still written, empty, once the relationship has
    // attributes to write.
    EXPECT_EQ(Save(lone), kDecl + "<Relationship TargetMode=\"Internal\" Target=\"z\" Type=\"\" "
                                  "Id=\"rId9\">kept</Relationship>\r");
    lone.Root().Clear();
    EXPECT_EQ(lone.Root().FRootAttributes.Count(), 0);
    EXPECT_EQ(lone.GetRelationship().FTargetMode, xpgParseOPC::sttmNotSet);
    EXPECT_EQ(lone.GetRelationship().FId, u"");
    EXPECT_EQ(lone.GetRelationship().FContent, u"kept");
    // The text alone still makes the relationship be written.
    EXPECT_EQ(Save(lone), kDecl + "<Relationship>kept</Relationship>\r");
    doc.Root().Clear();
    EXPECT_EQ(doc.GetRelationships().FRelationshipXpgList.Count(), 0);
    // With no attributes and no relationships left, not even an empty root element is written,
    // just the declaration.
    EXPECT_EQ(Save(doc), kDecl);
}

// A lone relationship read from a file keeps its attributes as its own:
// written back, each stands once on it.
TEST(RelationshipsDocument, ALoneRelationshipIsWrittenBackWithEachAttributeOnce) {
    xpgParseOPC::TXPGDocOPC doc;
    Load(doc, "<Relationship xmlns=\"" + kRelNs +
                  "\" Id=\"rId9\" Type=\"t\" Target=\"z.xml\" TargetMode=\"External\"/>");
    // The element is the root and a relationship at once. Its xmlns comes back from the root
    // attributes, while Id, Type, Target and TargetMode come from the fields; writing them from
    // both places would repeat them and make the XML invalid.
    EXPECT_EQ(Save(doc), kDecl + "<Relationship xmlns=\"" + kRelNs +
                             "\" TargetMode=\"External\" Target=\"z.xml\" Type=\"t\" Id=\"rId9\"/>\r");
}

TEST(RelationshipsDocument, SavesToAndLoadsFromFiles) {
    TempDir tmp;
    xpgParseOPC::TXPGDocOPC doc;
    doc.Root().FRootAttributes.AddNameValue(u"xmlns", U(kRelNs));
    auto* r = doc.GetRelationships().FRelationshipXpgList.Add();
    r->FId = u"rId1";
    r->FType = u"t";
    r->FTarget = u"x.xml";
    const std::string file = (tmp.path() / "a.rels").string();
    doc.SaveToFile(file);
    EXPECT_EQ(read_file(file), Save(doc));
    // A second document, so that what is checked comes from the file and not from the fields
    // filled above.
    xpgParseOPC::TXPGDocOPC again;
    again.LoadFromFile(file);
    ASSERT_EQ(again.GetRelationships().FRelationshipXpgList.Count(), 1);
    EXPECT_EQ(again.GetRelationships().FRelationshipXpgList.GetItems(0)->FTarget, u"x.xml");
    // A file that does not exist throws; it is not read as an empty document.
    EXPECT_THROW(again.LoadFromFile((tmp.path() / "missing.rels").string()), Exception);
}

} // namespace xpgParseOPC_test
