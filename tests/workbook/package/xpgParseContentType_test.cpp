// The content-types document of a package.
#include <gtest/gtest.h>

#include "package_test_util.h"
#include "workbook/package/xpgParseContentType.h"

namespace xpgParseContentType_test {

using namespace package_test;

// Entries of the two kinds go to separate lists, each in document order, so the interleaving of
// the input is lost on writing. The attribute order is also the writer's own: Extension comes
// first on a Default and ContentType first on an Override, whatever the input had.
TEST(ContentTypesDocument, ReadsInterleavedEntriesAndWritesDefaultsFirst) {
    xpgParseContentType::TXPGDocContentType doc;
    Load(doc, "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Override PartName=\"/xl/workbook.xml\" ContentType=\"wb\"/>"
              "<Default ContentType=\"application/xml\" Extension=\"xml\"/>"
              "<Override ContentType=\"ws\" PartName=\"\"/>"
              "<Default Extension=\"rels\" ContentType=\"r\"/>"
              "</Types>");
    auto& types = doc.GetTypes();
    // The counts are asserted, not just expected, because the lines below index item 0.
    ASSERT_EQ(types.FDefaultXpgList.Count(), 2);
    ASSERT_EQ(types.FOverrideXpgList.Count(), 2);
    EXPECT_EQ(types.FDefaultXpgList.GetItems(0)->FExtension, u"xml");
    EXPECT_EQ(types.FOverrideXpgList.GetItems(0)->FPartName, u"/xl/workbook.xml");
    // An empty PartName is still written, as PartName="", so an entry read with one comes back
    // with both of its attributes.
    EXPECT_EQ(Save(doc),
              kDecl + "<Types "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\r"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>\r"
                      "<Default Extension=\"rels\" ContentType=\"r\"/>\r"
                      "<Override ContentType=\"wb\" PartName=\"/xl/workbook.xml\"/>\r"
                      "<Override ContentType=\"ws\" PartName=\"\"/>\r"
                      "</Types>\r");
}

// A Default that is itself the root element is held by the document and read through GetDefault();
// it does not join the list of Types, which stays empty.
TEST(ContentTypesDocument, ALoneDefaultAtTheTop) {
    xpgParseContentType::TXPGDocContentType doc;
    Load(doc, "<Default Extension=\"png\" ContentType=\"image/png\"/>");
    EXPECT_EQ(doc.GetDefault().FExtension, u"png");
    EXPECT_EQ(doc.GetTypes().FDefaultXpgList.Count(), 0);
}

// Extnesion and Defualt have the same letters as the real names in another order. A match that
// ignored the order, such as one on a sum of character codes, would let "exe" overwrite "xml" and
// would add a second Default.
TEST(ContentTypesDocument, AnagramsOfKnownNamesAreUnknownNames) {
    xpgParseContentType::TXPGDocContentType doc;
    const std::vector<UnicodeString> errors = LoadReportingErrors(
        doc, "<Types><Default Extension=\"xml\" Extnesion=\"exe\" ContentType=\"a\"/>"
             "<Defualt Extension=\"bin\" ContentType=\"b\"/></Types>");
    auto& types = doc.GetTypes();
    ASSERT_EQ(types.FDefaultXpgList.Count(), 1);
    EXPECT_EQ(types.FDefaultXpgList.GetItems(0)->FExtension, u"xml");
    // Unknown names are reported and do not stop the load: the ContentType and the element after
    // the first one are still read. The reports come in document order.
    EXPECT_EQ(errors, (std::vector<UnicodeString>{u"Row 0: Unknown Attribute \"Extnesion\"",
                                                  u"Row 0: Unknown Element \"Defualt\""}));
}

// The namespace decides, not the prefix: ns8 is bound to the content-types namespace, so its
// entries are read, while x:Override has a known local name but is bound to urn:other and stays
// out of the list.
TEST(ContentTypesDocument, ReadsAnyPrefixBoundToTheContentTypesNamespace) {
    xpgParseContentType::TXPGDocContentType doc;
    const std::vector<UnicodeString> errors = LoadReportingErrors(
        doc,
        "<ns8:Types xmlns:ns8=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<ns8:Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<ns8:Override PartName=\"/xl/workbook.xml\" ContentType=\"wb\"/>"
        "<x:Override xmlns:x=\"urn:other\" PartName=\"/other.xml\" ContentType=\"o\"/>"
        "</ns8:Types>");
    ASSERT_EQ(doc.GetTypes().FDefaultXpgList.Count(), 1);
    ASSERT_EQ(doc.GetTypes().FOverrideXpgList.Count(), 1);
    EXPECT_EQ(doc.GetTypes().FOverrideXpgList.GetItems(0)->FPartName, u"/xl/workbook.xml");
    // The report names the element with its prefix, as it stood in the input.
    EXPECT_EQ(errors, (std::vector<UnicodeString>{u"Row 0: Unknown Element \"x:Override\""}));
}

TEST(ContentTypesDocument, EverySaveGoesThroughTheDocumentsOwnWriter) {
    xpgParseContentType::TXPGDocContentType doc;
    Load(doc, "<Types><Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>");
    const std::string first = Save(doc);
    // What one save left open in the writer (a failed one) is forgotten by the next.
    TMemoryStream broken;
    doc.FWriter.SaveToStream(broken);
    doc.FWriter.BeginTag(u"Half");
    // This attribute stays pending because no tag follows to take it. If the next save kept it,
    // x="1" would turn up on the first tag written, and Half would still count as open.
    doc.FWriter.AddAttribute(u"x", u"1");
    EXPECT_EQ(Save(doc), first);
    EXPECT_EQ(doc.FWriter.Depth(), 0);
}

// What a Default or an Override holds inside it is passed over without a
// word; a child's attributes are never its parent's.
TEST(ContentTypesDocument, ChildrenOfAnEntryArePassedOverSilently) {
    // The inner elements reuse the attribute names of their parents on purpose. Were they applied
    // to the parent, the extension would become "exe" and the part name "/evil.xml"; Foo shows
    // that even an unknown attribute in there raises no report.
    xpgParseContentType::TXPGDocContentType doc;
    const std::vector<UnicodeString> errors = LoadReportingErrors(
        doc, "<Types><Default Extension=\"xml\" ContentType=\"a\"><x Extension=\"exe\"/></Default>"
             "<Override PartName=\"/p.xml\" ContentType=\"b\"><x PartName=\"/evil.xml\" "
             "ContentType=\"c\" Foo=\"1\"/></Override></Types>");
    auto& types = doc.GetTypes();
    ASSERT_EQ(types.FDefaultXpgList.Count(), 1);
    ASSERT_EQ(types.FOverrideXpgList.Count(), 1);
    EXPECT_EQ(types.FDefaultXpgList.GetItems(0)->FExtension, u"xml");
    EXPECT_EQ(types.FOverrideXpgList.GetItems(0)->FPartName, u"/p.xml");
    EXPECT_EQ(types.FOverrideXpgList.GetItems(0)->FContentType, u"b");
    // The message after << is evaluated only when the check fails, so at(0) is reached only with
    // at least one error in the vector.
    EXPECT_TRUE(errors.empty()) << Utf8(errors.at(0));
}

// Lone entries at the top are written before Types; clearing empties the
// root attributes, both lists and the lone entries.
TEST(ContentTypesDocument, LoneEntriesAreWrittenBeforeTypesAndClearEmptiesAll) {
    xpgParseContentType::TXPGDocContentType doc;
    Load(doc, "<Override ContentType=\"o\" PartName=\"/a.xml\"/>");
    EXPECT_EQ(doc.GetOverride().FPartName, u"/a.xml");
    EXPECT_EQ(doc.GetTypes().FOverrideXpgList.Count(), 0);
    doc.GetDefault().FExtension = u"png";
    doc.GetTypes().FDefaultXpgList.Add()->FExtension = u"xml";
    doc.Root().FRootAttributes.AddNameValue(u"xmlns", u"urn:ct");
    // Root attributes go on the first tag written, here the lone Default, and are not repeated on
    // the Override or on Types. An empty ContentType is written as well.
    EXPECT_EQ(Save(doc), kDecl + "<Default xmlns=\"urn:ct\" Extension=\"png\" ContentType=\"\"/>\r"
                                 "<Override ContentType=\"o\" PartName=\"/a.xml\"/>\r"
                                 "<Types>\r<Default Extension=\"xml\" ContentType=\"\"/>\r</Types>\r");
    doc.Root().Clear();
    EXPECT_EQ(doc.Root().FRootAttributes.Count(), 0);
    EXPECT_EQ(doc.GetOverride().FPartName, u"");
    EXPECT_EQ(doc.GetDefault().FExtension, u"");
    EXPECT_EQ(doc.GetTypes().FDefaultXpgList.Count(), 0);
    // With nothing left to write, not even an empty Types element appears: the output is the
    // declaration alone.
    EXPECT_EQ(Save(doc), kDecl);
}

// A lone entry read from a file keeps its attributes as its own: written
// back, each stands once on it, the namespace declaration beside them.
TEST(ContentTypesDocument, ALoneEntryIsWrittenBackWithEachAttributeOnce) {
    const std::string ns = "http://schemas.openxmlformats.org/package/2006/content-types";
    for (const char* name : {"Default", "Override"}) {
        xpgParseContentType::TXPGDocContentType doc;
        // The attributes are given in the order in which the writer puts them, after xmlns, so the
        // saved text can be compared with the input as it is.
        const std::string attrs = std::string(name) == "Default"
                                      ? "Extension=\"png\" ContentType=\"image/png\""
                                      : "ContentType=\"o\" PartName=\"/a.xml\"";
        Load(doc, "<" + std::string(name) + " xmlns=\"" + ns + "\" " + attrs + "/>");
        EXPECT_EQ(Save(doc), kDecl + "<" + name + " xmlns=\"" + ns + "\" " + attrs + "/>\r");
    }
}

TEST(ContentTypesDocument, SavesToAndLoadsFromFiles) {
    TempDir tmp;
    xpgParseContentType::TXPGDocContentType doc;
    Load(doc, "<Types><Default Extension=\"xml\" ContentType=\"application/xml\"/></Types>");
    const std::string file = (tmp.path() / "[Content_Types].xml").string();
    doc.SaveToFile(file);
    // The file is read back right after SaveToFile, so the finished document must be in place
    // under its name when that call returns. Its bytes equal those of a save to a stream.
    EXPECT_EQ(read_file(file), Save(doc));
    xpgParseContentType::TXPGDocContentType again;
    again.LoadFromFile(file);
    ASSERT_EQ(again.GetTypes().FDefaultXpgList.Count(), 1);
    EXPECT_EQ(again.GetTypes().FDefaultXpgList.GetItems(0)->FContentType, u"application/xml");
}

} // namespace xpgParseContentType_test
