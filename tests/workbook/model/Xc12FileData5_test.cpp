// The package side of a workbook: the defaults a new workbook is saved with,
// core properties and theme colours of a read package (which belong to that
// workbook alone).
#include "workbook/model/Xc12FileData5.h"

#include <gtest/gtest.h>

#include "tests/workbook/model/model_fixture.h"
#include "tests/workbook/package/package_test_util.h"

using model_test::Model;
using package_test::Entries;
using package_test::OfficeRelType;
using package_test::Rels;

namespace {

// Gives default types for the xml and rels extensions alone, with no override for a single part.
// The workbook, theme and core parts therefore all count as plain application/xml, and the test
// packages rely on relationship types to tell what a part is.
const std::string kTypes =
    "<?xml version=\"1.0\"?><Types "
    "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Default Extension=\"rels\" "
    "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/></Types>";

// A package whose theme sets accent1 to 112233, gives accent2 an invalid
// value and dk1 as a system colour.
std::string ThemedPackage() {
    std::string theme =
        "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
        "<a:themeElements><a:clrScheme name=\"t\">"
        "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"101010\"/></a:dk1>"
        "<a:accent1><a:srgbClr val=\"112233\"/></a:accent1>"
        "<a:accent2><a:srgbClr val=\"XYZ\"/></a:accent2>"
        "</a:clrScheme></a:themeElements></a:theme>";
    // The reader reaches the parts by following relationships: the package's own lead to the
    // workbook and the core properties, and the workbook's lead to the theme. The theme target is
    // relative to the workbook's folder, so "theme/theme1.xml" means xl/theme/theme1.xml. The
    // workbook element is empty, so the load must also cope with a workbook that lists no sheets.
    return package_test::MakeZip({
        {"[Content_Types].xml", kTypes},
        {"_rels/.rels", Rels({{"rId1", OfficeRelType("officeDocument"), "xl/workbook.xml"},
                              {"rId2",
                               "http://schemas.openxmlformats.org/package/2006/relationships/"
                               "metadata/core-properties",
                               "docProps/core.xml"}})},
        {"docProps/core.xml",
         "<cp:coreProperties "
         "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:creator>Eve</dc:creator>"
         "</cp:coreProperties>"},
        {"xl/workbook.xml", "<workbook/>"},
        {"xl/_rels/workbook.xml.rels",
         Rels({{"rId1", OfficeRelType("theme"), "theme/theme1.xml"}})},
        {"xl/theme/theme1.xml", theme},
    });
}

TEST(FileData, ReadingAThemeColoursOnlyThatWorkbook) {
    // Both models exist before the package is read. If loading wrote into a colour table shared
    // between workbooks, the change would show up in the second model below.
    Model read, other;
    TMemoryStream package(ThemedPackage());
    read.manager.FFileData->LoadFromStream(package);
    const TXc12WorkbookColors& colors = read.manager.FStyleSheet->Colors();
    // The two getters differ in byte order. For the theme's 112233, SchemeColorRGB has red in the
    // highest of the three bytes (0x112233), while SchemeColor has it in the lowest (0x332211).
    // The default table is compared with SchemeColor, so it uses the second order.
    EXPECT_EQ(colors.SchemeColorRGB(cscAccent1), 0x112233u);
    EXPECT_EQ(colors.SchemeColor(cscAccent1), 0x332211u);
    // An invalid value and a system colour keep the table's value.
    EXPECT_EQ(colors.SchemeColor(cscAccent2), Xc12DefColorSchemeVals[cscAccent2]);
    // The lastClr value 101010 of the system colour is not taken as a substitute.
    EXPECT_EQ(colors.SchemeColor(cscDk1), Xc12DefColorSchemeVals[cscDk1]);
    // Another workbook and the defaults are untouched.
    EXPECT_EQ(other.manager.FStyleSheet->Colors().SchemeColor(cscAccent1),
              Xc12DefColorSchemeVals[cscAccent1]);
    EXPECT_EQ(Xc12DefaultColors().SchemeColor(cscAccent1), Xc12DefColorSchemeVals[cscAccent1]);
    // The core properties were read; clearing gives the defaults back.
    EXPECT_EQ(read.manager.FDocProps->GetCreator(), u"Eve");
    // The stream is declared after the models and so is destroyed before them. Closing here ends
    // the package's use of it while it still exists.
    read.manager.FFileData->FOPC->Close();
    read.manager.Clear();
    EXPECT_EQ(read.manager.FStyleSheet->Colors().SchemeColor(cscAccent1),
              Xc12DefColorSchemeVals[cscAccent1]);
    // The package that was read has no created element, so this date can come only from the
    // default core part that Clear put back.
    EXPECT_EQ(read.manager.FDocProps->GetDateCreatedText(), u"2000-01-01T12:00:00Z");
}

TEST(FileData, ANewWorkbookIsSavedWithTheDefaultCorePropertiesAndTheme) {
    Model m;
    TMemoryStream out;
    TXc12FileData& data = *m.manager.FFileData;
    // The workbook part has to be made between the begin and the commit, and the stream is read as
    // a zip only after the commit.
    data.BeginSaveToStream(out);
    data.FOPC->CreateWorkbook(false);
    data.CommitSaveToStream();
    Entries entries = package_test::ReadZip(out.AsString());
    std::string core, theme;
    for (auto& [name, bytes] : entries) {
        if (name == "docProps/core.xml") core = bytes;
        if (name == "xl/theme/theme1.xml") theme = bytes;
    }
    EXPECT_NE(core.find("<dcterms:created xsi:type=\"dcterms:W3CDTF\">2000-01-01T12:00:00Z<"),
              std::string::npos)
        << core;
    // The empty creator element must be written too: setting a property does not make a missing
    // element, as the manager tests show for the last modifier.
    EXPECT_NE(core.find("<dc:creator/>"), std::string::npos) << core;
    // An empty theme would pass the next check, since nothing is found in an empty string, so the
    // test stops here if the part is missing.
    ASSERT_FALSE(theme.empty());
    EXPECT_EQ(theme.find("<?xml"), std::string::npos);
    EXPECT_EQ(win::utf8_to_wide(theme), TXc12FileData::DefaultThemeText());

    // The default theme holds the names, colours, fonts and counts of the
    // office theme.
    TXpgSimpleDOM dom;
    dom.LoadFromString(TXc12FileData::DefaultThemeText());
    TXpgDOMNode* root = dom.Root()->Find(u"a:theme", true);
    EXPECT_EQ(root->FAttributes.FindValue(u"name"), u"Office Theme");
    struct Colour {
        const char16_t* name;
        const char16_t* value;
    } colours[] = {{u"dk2", u"1F497D"},     {u"lt2", u"EEECE1"},     {u"accent1", u"4F81BD"},
                   {u"accent2", u"C0504D"}, {u"accent3", u"9BBB59"}, {u"accent4", u"8064A2"},
                   {u"accent5", u"4BACC6"}, {u"accent6", u"F79646"}, {u"hlink", u"0000FF"},
                   {u"folHlink", u"800080"}};
    // For accent1 the path becomes a:themeElements/a:clrScheme/a:accent1/a:srgbClr, whose val must
    // be 4F81BD. The dark colour dk1 holds a sysClr element instead, so it is checked separately
    // below.
    for (const Colour& c : colours)
        EXPECT_EQ(
            root->Find(u"a:themeElements/a:clrScheme/a:" + UnicodeString(c.name) + u"/a:srgbClr",
                       true)
                ->FAttributes.FindValue(u"val"),
            c.value);
    EXPECT_EQ(root->Find(u"a:themeElements/a:clrScheme/a:dk1/a:sysClr", true)
                  ->FAttributes.FindValue(u"val"),
              u"windowText");
    for (auto [element, latin] :
         {std::pair{u"a:majorFont", u"Cambria"}, std::pair{u"a:minorFont", u"Calibri"}}) {
        TXpgDOMNode* fonts =
            root->Find(u"a:themeElements/a:fontScheme/" + UnicodeString(element), true);
        EXPECT_EQ(fonts->Find(u"a:latin", true)->FAttributes.FindValue(u"typeface"), latin);
        EXPECT_EQ(fonts->FindAll(u"a:font")->Count(), 29);
    }
    for (const char16_t* list :
         {u"a:fillStyleLst", u"a:lnStyleLst", u"a:effectStyleLst", u"a:bgFillStyleLst"})
        EXPECT_EQ(root->Find(u"a:themeElements/a:fmtScheme/" + UnicodeString(list), true)->Count(),
                  3);
    // Lookups whose result is used at once pass true; these two, which test for presence, pass
    // false and compare the result with null.
    EXPECT_NE(root->Find(u"a:objectDefaults", false), nullptr);
    EXPECT_NE(root->Find(u"a:extraClrSchemeLst", false), nullptr);
}

} // namespace
