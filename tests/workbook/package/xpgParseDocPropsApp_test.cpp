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

// The two namespaces that the writer declares on the root. Properties() builds inputs and expected
// outputs from them, so both sides of a comparison use the same text.
const std::string kEp = "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
const std::string kVt = "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes";

// Saves the document and reduces the result to a compact form, so that the expected texts below
// need no line ends and no declaration. For example, the tag <a x="1" /> followed by a carriage
// return becomes <a x="1"/>.
std::string Save(TXPGDocDocPropsApp& doc) {
    TMemoryStream out;
    doc.SaveToStream(out);
    std::string xml = out.AsString();
    std::string compact;
    for (size_t i = 0; i < xml.size(); ++i) {
        if (xml[i] == '\r') continue;
        // Drops a blank only between a closing quote and the end of a tag; blanks between
        // attributes and inside texts stay. Looking back at i - 1 is possible because the output
        // starts with the declaration, so a blank is never its first character.
        if (xml[i] == ' ' && i + 1 < xml.size() && (xml[i + 1] == '>' || xml[i + 1] == '/') &&
            xml[i - 1] == '"')
            continue;
        compact += xml[i];
    }
    // Cuts off the declaration, which has to be there for the search to find its end.
    return compact.substr(compact.find("?>") + 2);
}

void Load(TXPGDocDocPropsApp& doc, const std::string& xml) {
    TMemoryStream in(xml);
    doc.LoadFromStream(in);
}

// Wraps the children in a root spelled as the writer spells it, so one string can serve as input
// and as expected output. With nothing inside it still gives a start and an end tag, whereas the
// writer closes an empty root in one tag; the tests of empty properties therefore build their text
// differently.
std::string Properties(const std::string& inside) {
    return "<Properties xmlns=\"" + kEp + "\" xmlns:vt=\"" + kVt + "\">" + inside + "</Properties>";
}

UnicodeString U(const char* text) {
    return win::utf8_to_wide(text);
}

} // namespace

// The members are set in another order than they are written: Application is assigned first but
// comes after both vectors. The order of the output belongs to the writer, not to the caller.
TEST(DocPropsApp, TheWorkbookWritersPropertiesInTheirOrder) {
    TXPGDocDocPropsApp doc;
    TCT_Properties& p = doc.GetProperties();
    p.FApplication = U("X");
    p.FAppVersion = U("1.0");
    TCT_Vector& pairs = p.FHeadingPairs.FVt_Vector;
    // The size is a plain value that the caller has to set; it is not counted from the list. The
    // second save below shows it, where one variant is left and size="2" is still written.
    pairs.FSize = 2;
    pairs.FBaseType = stvbtVariant;
    // The list made here belongs to the vector, and what is added through the reference is saved
    // with it. CreateTCT_Variant and its siblings on a variant differ: they hand the new object to
    // the caller.
    TCT_VariantXpgList& variants = pairs.CreateTCT_VariantXpgList();
    // One heading pair takes two variants, the heading and the number of its titles. So a single
    // pair gives size 2, and the 3 matches the titles A, B & C and D below.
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
    // Zero and false count as not set: the variant whose FVt_I4 is 0 is written as an empty
    // vt:variant, and DocSecurity and ScaleCrop do not appear at all. The size attribute of a
    // vector is different, as size="0" is written.
    EXPECT_EQ(Save(doc),
              Properties("<HeadingPairs><vt:vector baseType=\"variant\" size=\"2\"><vt:variant/>"
                         "</vt:vector></HeadingPairs><TitlesOfParts><vt:vector baseType=\"lpstr\" "
                         "size=\"0\"/></TitlesOfParts><Application>X</Application>"
                         "<AppVersion>1.0</AppVersion>"));
}

// Unlike a content-types document, which saves as the bare declaration when empty, this one writes
// its root with both namespace declarations even when no property is set.
TEST(DocPropsApp, EmptyPropertiesStillGetTheirElement) {
    TXPGDocDocPropsApp doc;
    EXPECT_EQ(Save(doc), "<Properties xmlns=\"" + kEp + "\" xmlns:vt=\"" + kVt + "\"/>");
}

TEST(DocPropsApp, VariantsAreReadIntoTheirMembersAndLists) {
    TXPGDocDocPropsApp doc;
    // The input mixes spellings on purpose: TRUE and t for booleans, VARIANT in capitals, and foo
    // as a base type that does not exist. It also puts size before baseType, the reverse of the
    // writing order.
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
    // A variant inside a variant is held through a pointer that is null when there is none, so it
    // is asserted before the next line follows it.
    ASSERT_TRUE(pairs.FVt_VariantXpgList.GetItems(1)->FVt_Variant);
    EXPECT_EQ(pairs.FVt_VariantXpgList.GetItems(1)->FVt_Variant->FVt_R8, 2.5);
    const TCT_Vector& links = p.FHLinks.FVt_Vector;
    EXPECT_EQ(links.FBaseType, stvbtVariant); // not a base type: a variant
    // Members are sorted into lists by their element name, whatever the base type of the vector
    // says: vt:i4 and vt:bool each reach their own list here although the vector reads as variant.
    ASSERT_EQ(links.FVt_I4XpgList.Count(), 1);
    EXPECT_EQ(links.FVt_I4XpgList.GetItems(0), 7u);
    EXPECT_TRUE(links.FVt_BoolXpgList.GetItems(0));
    // Binary content is kept as it was written.
    EXPECT_EQ(win::wide_to_utf8(p.FDigSig.FVt_Blob), "AAEC");

    TXPGDocDocPropsApp bad;
    // Text that is no number in a numeric element ends the load with an exception. That is
    // stricter than for an unknown name, which other tests see reported through the error event or
    // list.
    EXPECT_THROW(Load(bad, Properties("<HLinks><vt:vector><vt:i4>x</vt:i4></vt:vector></HLinks>")),
                 Exception);
}

// The three Create methods of a variant return objects that the caller owns through unique_ptr. A
// caller who wants one saved has to store it in the matching member; calling Create alone leaves
// the variant as it was.
TEST(DocPropsApp, AVariantMakesNewObjectsOfItsDocumentWithoutKeepingThem) {
    TXPGDocDocPropsApp doc;
    TCT_Variant& v = *doc.GetProperties().FHeadingPairs.FVt_Vector.FVt_VariantXpgList.Add();
    std::unique_ptr<TCT_Variant> variant = v.CreateTCT_Variant();
    std::unique_ptr<TCT_Vector> vector = v.CreateTCT_Vector();
    std::unique_ptr<TCT_Array> array = v.CreateTCT_Array();
    ASSERT_TRUE(variant && vector && array);
    // The new objects take over the owner of the variant that made them, so they refer to the same
    // document even though they are not part of it.
    EXPECT_EQ(variant->FOwner, v.FOwner);
    EXPECT_EQ(vector->FOwner, v.FOwner);
    EXPECT_EQ(array->FOwner, v.FOwner);
    // None is a member of the variant it came from.
    EXPECT_FALSE(v.FVt_Variant);
    EXPECT_FALSE(v.FVt_Vector);
    EXPECT_FALSE(v.FVt_Array);
    // Zero means that the variant still has nothing assigned, so making the objects did not mark
    // it as filled.
    EXPECT_EQ(v.CheckAssigned(), 0);
}

// Clearing a stream or a clipboard value empties its attribute and keeps
// its content, which is written again.
TEST(DocPropsApp, AClearedStreamOrClipboardValueKeepsItsContent) {
    TXPGDocDocPropsApp doc;
    Load(doc, Properties("<HeadingPairs><vt:vector size=\"2\" baseType=\"variant\">"
                         "<vt:variant><vt:vstream version=\"1\">AAEC</vt:vstream></vt:variant>"
                         "<vt:variant><vt:cf format=\"-3\">AQID</vt:cf></vt:variant>"
                         "</vt:vector></HeadingPairs>"));
    TCT_Vector& pairs = doc.GetProperties().FHeadingPairs.FVt_Vector;
    ASSERT_EQ(pairs.FVt_VariantXpgList.Count(), 2);
    // The pointers are only borrowed: the variants in the list keep ownership, so they are valid
    // as long as those variants keep these members.
    TCT_Vstream* stream = pairs.FVt_VariantXpgList.GetItems(0)->FVt_Vstream.get();
    TCT_Cf* cf = pairs.FVt_VariantXpgList.GetItems(1)->FVt_Cf.get();
    ASSERT_TRUE(stream && cf);
    stream->Clear();
    cf->Clear();
    EXPECT_TRUE(stream->FVersion.empty());
    EXPECT_TRUE(cf->FFormat.empty());
    EXPECT_EQ(win::wide_to_utf8(stream->FContent), "AAEC");
    EXPECT_EQ(win::wide_to_utf8(cf->FContent), "AQID");
    const std::string xml = Save(doc);
    // The emptied attribute disappears from the tag while the content is still written. Clear() on
    // these two types is therefore not enough to remove a value from the document.
    EXPECT_NE(xml.find("<vt:variant><vt:vstream>AAEC</vt:vstream></vt:variant>"), std::string::npos)
        << xml;
    EXPECT_NE(xml.find("<vt:variant><vt:cf>AQID</vt:cf></vt:variant>"), std::string::npos) << xml;
}

TEST(DocPropsApp, PartsOfOtherProgramsAreWrittenBack) {
    TempDir tmp;
    // Collects the paths of the rewritten parts behind the options, so that one run at the end
    // checks them together.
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
        // Compares two saves with each other and not with the producer's file, whose layout and
        // order may differ from the writer's. What counts is that reading our own output loses
        // nothing that the first save held.
        EXPECT_EQ(Save(again), Save(doc)) << producer;
        // The linter gets the bytes as they were saved, not the compact form from Save(). The
        // files live in tmp, which has to outlast the run below.
        lint.push_back(tmp.write(std::string(producer) + ".xml", out.AsString()).string());
    }
    // The skip stands after the loop so that the round trips are checked even on a machine without
    // xmllint; only the well-formedness check depends on the tool.
    TAVRO_SKIP_WITHOUT(outside_tools::xmllint);
    ProgramResult linted = run_program(lint);
    EXPECT_EQ(linted.status, 0) << linted.out << linted.err;
}

// Every one of the 27 children of Properties and every member of a variant,
// vector and array read and written back in the order of their schema (the
// input is written in that order, so the part comes back as it was); binary
// and 64-bit members keep their text.
TEST(DocPropsApp, EveryPropertyAndVariantMemberIsWrittenBackInOrder) {
    // The values are chosen to come back letter by letter. 18446744073709551615 is the largest
    // unsigned 64-bit number and would not survive a signed integer or a double, and fractions
    // such as 0.5, 2.25 and -1.75 are exact in binary. Booleans are spelled as the writer spells
    // them, 1 in a variant and true in a vector's list.
    const std::string variants =
        "<vt:variant><vt:lpstr>Worksheets</vt:lpstr></vt:variant>"
        "<vt:variant><vt:i4>3</vt:i4></vt:variant>"
        "<vt:variant><vt:variant><vt:bool>1</vt:bool></vt:variant></vt:variant>"
        "<vt:variant><vt:vector baseType=\"i4\" size=\"2\"><vt:i4>1</vt:i4><vt:i4>2</vt:i4>"
        "</vt:vector></vt:variant>"
        "<vt:variant><vt:array lBounds=\"0\" uBounds=\"1\" baseType=\"bstr\"><vt:bstr>a</vt:bstr>"
        "<vt:bstr>b</vt:bstr></vt:array></vt:variant>"
        "<vt:variant><vt:blob>AAEC</vt:blob></vt:variant>"
        "<vt:variant><vt:oblob>AAED</vt:oblob></vt:variant>"
        "<vt:variant><vt:empty/></vt:variant>"
        "<vt:variant><vt:null/></vt:variant>"
        "<vt:variant><vt:i1>-1</vt:i1></vt:variant>"
        "<vt:variant><vt:i2>-2</vt:i2></vt:variant>"
        "<vt:variant><vt:i8>12345678901</vt:i8></vt:variant>"
        "<vt:variant><vt:int>5</vt:int></vt:variant>"
        "<vt:variant><vt:ui1>6</vt:ui1></vt:variant>"
        "<vt:variant><vt:ui2>7</vt:ui2></vt:variant>"
        "<vt:variant><vt:ui4>8</vt:ui4></vt:variant>"
        "<vt:variant><vt:ui8>18446744073709551615</vt:ui8></vt:variant>"
        "<vt:variant><vt:uint>9</vt:uint></vt:variant>"
        "<vt:variant><vt:r4>0.5</vt:r4></vt:variant>"
        "<vt:variant><vt:r8>2.25</vt:r8></vt:variant>"
        "<vt:variant><vt:decimal>-1.75</vt:decimal></vt:variant>"
        "<vt:variant><vt:lpwstr>wide \xC3\xA4</vt:lpwstr></vt:variant>"
        "<vt:variant><vt:bstr>b</vt:bstr></vt:variant>"
        "<vt:variant><vt:date>2020-05-06T07:08:09Z</vt:date></vt:variant>"
        "<vt:variant><vt:filetime>2021-01-02T03:04:05Z</vt:filetime></vt:variant>"
        "<vt:variant><vt:cy>1.5</vt:cy></vt:variant>"
        "<vt:variant><vt:error>0x80000000</vt:error></vt:variant>"
        "<vt:variant><vt:stream>AAEE</vt:stream></vt:variant>"
        "<vt:variant><vt:ostream>AAEF</vt:ostream></vt:variant>"
        "<vt:variant><vt:storage>AAEG</vt:storage></vt:variant>"
        "<vt:variant><vt:ostorage>AAEH</vt:ostorage></vt:variant>"
        "<vt:variant><vt:vstream version=\"{1}\">AAEI</vt:vstream></vt:variant>"
        "<vt:variant><vt:clsid>{00000000-0000-0000-C000-000000000046}</vt:clsid></vt:variant>"
        "<vt:variant><vt:cf format=\"EMF\">AAEJ</vt:cf></vt:variant>";
    // Every typed list of a vector, in writing order.
    const std::string lists =
        "<vt:vector baseType=\"variant\" size=\"17\"><vt:i1>1</vt:i1><vt:i2>2</vt:i2>"
        "<vt:i4>3</vt:i4><vt:i8>4</vt:i8><vt:ui1>5</vt:ui1><vt:ui2>6</vt:ui2><vt:ui4>7</vt:ui4>"
        "<vt:ui8>8</vt:ui8><vt:r4>0.5</vt:r4><vt:r8>1.5</vt:r8><vt:lpwstr>w</vt:lpwstr>"
        "<vt:bstr>b</vt:bstr><vt:date>2020-05-06T07:08:09Z</vt:date>"
        "<vt:filetime>2020-05-06T07:08:10Z</vt:filetime><vt:bool>true</vt:bool><vt:cy>2</vt:cy>"
        "<vt:error>0x1</vt:error><vt:clsid>{0}</vt:clsid><vt:cf format=\"x\">AAEK</vt:cf>"
        "</vt:vector>";
    // The numbers are above zero and the flags are 1 because a zero or false property is left out
    // on writing, as the first test shows for DocSecurity and ScaleCrop; such a child would be
    // missing from the saved part. DocSecurity stands last, after AppVersion.
    const std::string part = Properties(
        "<Template>Normal</Template><Manager>M</Manager><Company>C &amp; Co</Company>"
        "<Pages>1</Pages><Words>2</Words><Characters>3</Characters>"
        "<PresentationFormat>On-screen</PresentationFormat><Lines>4</Lines>"
        "<Paragraphs>5</Paragraphs><Slides>6</Slides><Notes>7</Notes><TotalTime>8</TotalTime>"
        "<HiddenSlides>9</HiddenSlides><MMClips>10</MMClips><ScaleCrop>1</ScaleCrop>"
        "<HeadingPairs><vt:vector baseType=\"variant\" size=\"34\">" +
        variants +
        "</vt:vector></HeadingPairs>"
        "<TitlesOfParts><vt:vector baseType=\"lpstr\" size=\"2\"><vt:lpstr>A</vt:lpstr>"
        "<vt:lpstr>B</vt:lpstr></vt:vector></TitlesOfParts>"
        "<LinksUpToDate>1</LinksUpToDate><CharactersWithSpaces>11</CharactersWithSpaces>"
        "<SharedDoc>1</SharedDoc><HyperlinkBase>http://x/</HyperlinkBase><HLinks>" +
        lists +
        "</HLinks><HyperlinksChanged>1</HyperlinksChanged><DigSig><vt:blob>AAEC</vt:blob>"
        "</DigSig><Application>App</Application><AppVersion>16.0300</AppVersion>"
        "<DocSecurity>2</DocSecurity>");
    TXPGDocDocPropsApp doc;
    std::vector<UnicodeString> errors;
    // The handler has to be set before the load, since the reports arrive while the part is being
    // read. It collects their texts, so an element or attribute that the reader does not know
    // shows up by name.
    doc.FErrors.SetErrorEvent([&](TXpgPErrors& e) { errors.push_back(e.FErrorText); });
    Load(doc, part);
    EXPECT_TRUE(errors.empty()) << win::wide_to_utf8(errors.at(0));
    EXPECT_EQ(Save(doc), part);
    TCT_Properties& p = doc.GetProperties();
    EXPECT_EQ(p.FCompany, U("C & Co"));
    EXPECT_EQ(p.FMMClips, 10);
    EXPECT_EQ(p.FDocSecurity, 2);
    EXPECT_TRUE(p.FHyperlinksChanged);
    // Index 4 is the fifth variant of the text above, after lpstr, i4, the nested variant and the
    // vector.
    const TCT_Variant& array = *p.FHeadingPairs.FVt_Vector.FVt_VariantXpgList.GetItems(4);
    ASSERT_TRUE(array.FVt_Array);
    EXPECT_EQ(array.FVt_Array->FUBounds, 1);
    // Arrays have a base type enumeration of their own, with the prefix stabt, apart from stvbt
    // for vectors.
    EXPECT_EQ(array.FVt_Array->FBaseType, stabtBstr);
    EXPECT_EQ(array.FVt_Array->FVt_BstrXpgList.Count(), 2);

    // Clearing empties every value and list; the part is then an empty
    // Properties element.
    p.Clear();
    EXPECT_EQ(p.FCompany, U(""));
    EXPECT_EQ(p.FHeadingPairs.FVt_Vector.FVt_VariantXpgList.Count(), 0);
    // The base type goes back to the value for "not set" and not to variant, so a cleared vector
    // has no attribute that would force it into the output.
    EXPECT_EQ(p.FHeadingPairs.FVt_Vector.FBaseType, kEnumNotSet);
    // Builds the expected one-tag root: the text up to the first '>' is the start tag with both
    // namespaces, and "/>" closes it. The namespace declarations are thus still written after
    // Clear().
    EXPECT_EQ(Save(doc), Properties("").substr(0, Properties("").find('>')) + "/>");
}

// An array's members go to its typed lists; an array base type that is no
// value of its type reads as variant.
TEST(DocPropsApp, ArraysAreReadIntoTheirListsAndWrittenWithTheirBounds) {
    TXPGDocDocPropsApp doc;
    // Attributes and members stand in another order than the writer's, with the nested variant
    // last and uBounds before lBounds. The text expected at the end, with the variant first, can
    // then only come from the writer's own order.
    Load(doc, Properties("<HeadingPairs><vt:vector baseType=\"variant\" size=\"1\"><vt:variant>"
                         "<vt:array baseType=\"nonsense\" uBounds=\"2\" lBounds=\"1\">"
                         "<vt:int>4</vt:int><vt:uint>5</vt:uint><vt:decimal>0.25</vt:decimal>"
                         "<vt:bool>false</vt:bool><vt:variant><vt:i4>6</vt:i4></vt:variant>"
                         "</vt:array></vt:variant></vt:vector></HeadingPairs>"));
    const TCT_Variant& v =
        *doc.GetProperties().FHeadingPairs.FVt_Vector.FVt_VariantXpgList.GetItems(0);
    ASSERT_TRUE(v.FVt_Array);
    const TCT_Array& a = *v.FVt_Array;
    EXPECT_EQ(a.FBaseType, stabtVariant);
    EXPECT_EQ(a.FLBounds, 1);
    EXPECT_EQ(a.FUBounds, 2);
    EXPECT_EQ(a.FVt_IntXpgList.GetItems(0), 4u);
    EXPECT_EQ(a.FVt_UintXpgList.GetItems(0), 5u);
    EXPECT_EQ(a.FVt_DecimalXpgList.GetItems(0), 0.25);
    EXPECT_FALSE(a.FVt_BoolXpgList.GetItems(0));
    ASSERT_EQ(a.FVt_VariantXpgList.Count(), 1);
    EXPECT_EQ(a.FVt_VariantXpgList.GetItems(0)->FVt_I4, 6);
    // Written with its bounds first and members in the array's order.
    EXPECT_NE(Save(doc).find("<vt:array lBounds=\"1\" uBounds=\"2\" baseType=\"variant\">"
                             "<vt:variant><vt:i4>6</vt:i4></vt:variant><vt:int>4</vt:int>"
                             "<vt:uint>5</vt:uint><vt:decimal>0.25</vt:decimal>"
                             "<vt:bool>false</vt:bool></vt:array>"),
              std::string::npos)
        << Save(doc);
}

// Covers the way through files and the reuse of the one writer that the document keeps for its
// saves.
TEST(DocPropsApp, FilesAndTheDocumentsOwnWriter) {
    TempDir tmp;
    TXPGDocDocPropsApp doc;
    doc.GetProperties().FCompany = U("Firm");
    const std::string file = (tmp.path() / "app.xml").string();
    doc.SaveToFile(file);
    TXPGDocDocPropsApp again;
    again.LoadFromFile(file);
    EXPECT_EQ(again.GetProperties().FCompany, U("Firm"));
    // What one save left open in the writer is forgotten by the next.
    const std::string first = Save(doc);
    TMemoryStream broken;
    doc.FWriter.SaveToStream(broken);
    doc.FWriter.BeginTag(u"Half");
    EXPECT_EQ(Save(doc), first);
    // The depth is the number of tags still open. It is back at zero, so Half was dropped and the
    // save closed each tag that it opened.
    EXPECT_EQ(doc.FWriter.Depth(), 0);
}

} // namespace xpgParseDocPropsApp_test
