// The content-types document of a package.
#include <gtest/gtest.h>

#include "package_test_util.h"
#include "workbook/package/xpgParseContentType.h"

namespace xpgParseContentType_test {

using namespace package_test;

TEST(ContentTypesDocument, ReadsInterleavedEntriesAndWritesDefaultsFirst) {
    xpgParseContentType::TXPGDocContentType doc;
    Load(doc, "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
              "<Override PartName=\"/xl/workbook.xml\" ContentType=\"wb\"/>"
              "<Default ContentType=\"application/xml\" Extension=\"xml\"/>"
              "<Override ContentType=\"ws\" PartName=\"\"/>"
              "<Default Extension=\"rels\" ContentType=\"r\"/>"
              "</Types>");
    auto& types = doc.GetTypes();
    ASSERT_EQ(types.FDefaultXpgList.Count(), 2);
    ASSERT_EQ(types.FOverrideXpgList.Count(), 2);
    EXPECT_EQ(types.FDefaultXpgList.GetItems(0)->FExtension, u"xml");
    EXPECT_EQ(types.FOverrideXpgList.GetItems(0)->FPartName, u"/xl/workbook.xml");
    EXPECT_EQ(Save(doc),
              kDecl + "<Types "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\r"
                      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>\r"
                      "<Default Extension=\"rels\" ContentType=\"r\"/>\r"
                      "<Override ContentType=\"wb\" PartName=\"/xl/workbook.xml\"/>\r"
                      "<Override ContentType=\"ws\" PartName=\"\"/>\r"
                      "</Types>\r");
}

TEST(ContentTypesDocument, ALoneDefaultAtTheTop) {
    xpgParseContentType::TXPGDocContentType doc;
    Load(doc, "<Default Extension=\"png\" ContentType=\"image/png\"/>");
    EXPECT_EQ(doc.GetDefault().FExtension, u"png");
    EXPECT_EQ(doc.GetTypes().FDefaultXpgList.Count(), 0);
}

TEST(ContentTypesDocument, AnagramsOfKnownNamesAreUnknownNames) {
    xpgParseContentType::TXPGDocContentType doc;
    const std::vector<UnicodeString> errors = LoadReportingErrors(
        doc, "<Types><Default Extension=\"xml\" Extnesion=\"exe\" ContentType=\"a\"/>"
             "<Defualt Extension=\"bin\" ContentType=\"b\"/></Types>");
    auto& types = doc.GetTypes();
    ASSERT_EQ(types.FDefaultXpgList.Count(), 1);
    EXPECT_EQ(types.FDefaultXpgList.GetItems(0)->FExtension, u"xml");
    EXPECT_EQ(errors, (std::vector<UnicodeString>{u"Row 0: Unknown Attribute \"Extnesion\"",
                                                  u"Row 0: Unknown Element \"Defualt\""}));
}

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
    doc.FWriter.AddAttribute(u"x", u"1");
    EXPECT_EQ(Save(doc), first);
    EXPECT_EQ(doc.FWriter.Depth(), 0);
}

} // namespace xpgParseContentType_test
