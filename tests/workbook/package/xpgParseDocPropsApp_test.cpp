// The application properties part: values, heading pairs and titles written
// in their order, variant types read into their members and lists, and the
// parts other programs write read and written back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/exception.h"
#include "platform/win/code_page.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "workbook/package/Streams.h"
#include "workbook/package/xpgParseDocPropsApp.h"

namespace xpgParseDocPropsApp_test {

using namespace xpgParseDocPropsApp;

namespace {

const std::string kEp = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
const std::string kVt = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";

std::string Save(TXPGDocDocPropsApp& doc) {
    TMemoryStream out;
    doc.SaveToStream(out);
    std::string xml = out.AsString();
    std::string compact;
    for (size_t i = 0; i < xml.size(); ++i) {
        if (xml[i] == '\r') continue;
        if (xml[i] == ' ' && i + 1 < xml.size() && (xml[i + 1] == '>' || xml[i + 1] == '/') &&
            xml[i - 1] == '"')
            continue;
        compact += xml[i];
    }
    return compact.substr(compact.find("?>") + 2);
}

void Load(TXPGDocDocPropsApp& doc, const std::string& xml) {
    TMemoryStream in(xml);
    doc.LoadFromStream(in);
}

std::string Properties(const std::string& inside) {
    return "<Properties xmlns=\"" + kEp + "\" xmlns:vt=\"" + kVt + "\">" + inside + "</Properties>";
}

UnicodeString U(const char* text) {
    return win::utf8_to_wide(text);
}

} // namespace

TEST(DocPropsApp, TheWorkbookWritersPropertiesInTheirOrder) {
    TXPGDocDocPropsApp doc;
    TCT_Properties& p = doc.GetProperties();
    p.FApplication = U("X");
    p.FAppVersion = U("1.0");
    TCT_Vector& pairs = p.FHeadingPairs.FVt_Vector;
    pairs.FSize = 2;
    pairs.FBaseType = stvbtVariant;
    TCT_VariantXpgList& variants = pairs.CreateTCT_VariantXpgList();
    variants.Add()->FVt_Lpstr = U("Worksheets");
    variants.Add()->FVt_I4 = 3;
    TCT_Vector& titles = p.FTitlesOfParts.FVt_Vector;
    titles.FSize = 3;
    titles.FBaseType = stvbtLpstr;
    for (const char* name : {"A", "B & C", "D"})
        titles.FVt_LpstrXpgList.Add(U(name));
    EXPECT_EQ(Save(doc),
              Properties(
                  "<HeadingPairs><vt:vector baseType=\"variant\" "
                  "size=\"2\"><vt:variant><vt:lpstr>Worksheets"
                  "</vt:lpstr></vt:variant><vt:variant><vt:i4>3</vt:i4></vt:variant></vt:vector></"
                  "HeadingPairs>"
                  "<TitlesOfParts><vt:vector baseType=\"lpstr\" size=\"3\"><vt:lpstr>A</vt:lpstr>"
                  "<vt:lpstr>B &amp; C</vt:lpstr><vt:lpstr>D</vt:lpstr></vt:vector></TitlesOfParts>"
                  "<Application>X</Application><AppVersion>1.0</AppVersion>"));

    // A new variant list replaces the old one, so repeated saves do not
    // accumulate pairs; an empty title vector keeps its size and type.
    pairs.CreateTCT_VariantXpgList().Add()->FVt_I4 = 0;
    titles.FVt_LpstrXpgList.Clear();
    titles.FSize = 0;
    p.FDocSecurity = 0;
    p.FScaleCrop = false;
    EXPECT_EQ(Save(doc),
              Properties("<HeadingPairs><vt:vector baseType=\"variant\" size=\"2\"><vt:variant/>"
                         "</vt:vector></HeadingPairs><TitlesOfParts><vt:vector baseType=\"lpstr\" "
                         "size=\"0\"/></TitlesOfParts><Application>X</Application>"
                         "<AppVersion>1.0</AppVersion>"));
}

TEST(DocPropsApp, EmptyPropertiesStillGetTheirElement) {
    TXPGDocDocPropsApp doc;
    EXPECT_EQ(Save(doc), "<Properties xmlns=\"" + kEp + "\" xmlns:vt=\"" + kVt + "\"/>");
}

TEST(DocPropsApp, VariantsAreReadIntoTheirMembersAndLists) {
    TXPGDocDocPropsApp doc;
    Load(
        doc,
        Properties(
            "<Pages>12</Pages><ScaleCrop>TRUE</ScaleCrop><HeadingPairs><vt:vector size=\"2\" "
            "baseType=\"VARIANT\"><vt:variant><vt:i4>7</vt:i4></vt:variant><vt:variant><vt:variant>"
            "<vt:r8>2.5</vt:r8></vt:variant></vt:variant></vt:vector></HeadingPairs>"
            "<HLinks><vt:vector baseType=\"foo\" size=\"2\"><vt:i4>7</vt:i4><vt:bool>t</vt:bool>"
            "</vt:vector></HLinks><DigSig><vt:blob>AAEC</vt:blob></DigSig>"));
    TCT_Properties& p = doc.GetProperties();
    EXPECT_EQ(p.FPages, 12);
    EXPECT_TRUE(p.FScaleCrop);
    const TCT_Vector& pairs = p.FHeadingPairs.FVt_Vector;
    EXPECT_EQ(pairs.FBaseType, stvbtVariant); // case is ignored
    ASSERT_EQ(pairs.FVt_VariantXpgList.Count(), 2);
    EXPECT_EQ(pairs.FVt_VariantXpgList.GetItems(0)->FVt_I4, 7);
    ASSERT_TRUE(pairs.FVt_VariantXpgList.GetItems(1)->FVt_Variant);
    EXPECT_EQ(pairs.FVt_VariantXpgList.GetItems(1)->FVt_Variant->FVt_R8, 2.5);
    const TCT_Vector& links = p.FHLinks.FVt_Vector;
    EXPECT_EQ(links.FBaseType, stvbtVariant); // not a base type: a variant
    ASSERT_EQ(links.FVt_I4XpgList.Count(), 1);
    EXPECT_EQ(links.FVt_I4XpgList.GetItems(0), 7u);
    EXPECT_TRUE(links.FVt_BoolXpgList.GetItems(0));
    // Binary content is kept as it was written.
    EXPECT_EQ(win::wide_to_utf8(p.FDigSig.FVt_Blob), "AAEC");

    TXPGDocDocPropsApp bad;
    EXPECT_THROW(Load(bad, Properties("<HLinks><vt:vector><vt:i4>x</vt:i4></vt:vector></HLinks>")),
                 Exception);
}

TEST(DocPropsApp, AVariantMakesNewObjectsOfItsDocumentWithoutKeepingThem) {
    TXPGDocDocPropsApp doc;
    TCT_Variant& v = *doc.GetProperties().FHeadingPairs.FVt_Vector.FVt_VariantXpgList.Add();
    std::unique_ptr<TCT_Variant> variant = v.CreateTCT_Variant();
    std::unique_ptr<TCT_Vector> vector = v.CreateTCT_Vector();
    std::unique_ptr<TCT_Array> array = v.CreateTCT_Array();
    ASSERT_TRUE(variant && vector && array);
    EXPECT_EQ(variant->FOwner, v.FOwner);
    EXPECT_EQ(vector->FOwner, v.FOwner);
    EXPECT_EQ(array->FOwner, v.FOwner);
    // None is a member of the variant it came from.
    EXPECT_FALSE(v.FVt_Variant);
    EXPECT_FALSE(v.FVt_Vector);
    EXPECT_FALSE(v.FVt_Array);
    EXPECT_EQ(v.CheckAssigned(), 0);
}

TEST(DocPropsApp, PartsOfOtherProgramsAreWrittenBack) {
    TempDir tmp;
    std::vector<std::string> lint = {"xmllint", "--noout"};
    for (const char* producer : {"openpyxl", "libreoffice"}) {
        const auto file = std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers" /
                          producer / "app.xml";
        TXPGDocDocPropsApp doc;
        Load(doc, read_file(file));
        EXPECT_FALSE(doc.GetProperties().FApplication.empty()) << producer;
        TMemoryStream out;
        doc.SaveToStream(out);
        TXPGDocDocPropsApp again;
        TMemoryStream in(out.AsString());
        again.LoadFromStream(in);
        EXPECT_EQ(again.GetProperties().FAppVersion, doc.GetProperties().FAppVersion);
        EXPECT_EQ(Save(again), Save(doc)) << producer;
        lint.push_back(tmp.write(std::string(producer) + ".xml", out.AsString()).string());
    }
    TAVRO_SKIP_WITHOUT(outside_tools::xmllint);
    ProgramResult linted = run_program(lint);
    EXPECT_EQ(linted.status, 0) << linted.out << linted.err;
}

} // namespace xpgParseDocPropsApp_test
