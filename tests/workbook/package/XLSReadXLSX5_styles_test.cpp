// The extension lists of a style sheet's formats, read and written back: cell
// check boxes as Excel writes them (a cell format's and a differential
// format's extension pointing into the feature-property-bag part the
// workbook keeps) come back element for element with that part, and
// openpyxl and LibreOffice read the same cells before and after; a format
// the user changes keeps its check box, a format copied into another
// workbook does not take it along.
#include <gtest/gtest.h>

#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "tests/workbook/package/saved_differences.h"
#include "workbook/api/XLSFormattedObj5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook/model/Xc12Manager5.h"

namespace XLSReadXLSX5_styles_test {

using namespace package_test;

namespace {

const std::string kBagNs =
    "http://schemas.microsoft.com/office/spreadsheetml/2022/featurepropertybag";
const std::string kBagType =
    "http://schemas.microsoft.com/office/2022/11/relationships/FeaturePropertyBag";

// Excel's style sheet of a sheet with check boxes in B2:B5: cell format 1
// shows a check box (its complement names the bag), the differential format
// of a rule on them another one, the named style its own extension.
const std::string kCheckBoxStyles =
    "<styleSheet xmlns=\"" + kMain +
    "\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
    "mc:Ignorable=\"x14ac xr\" "
    "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\" "
    "xmlns:xr=\"http://schemas.microsoft.com/office/spreadsheetml/2014/revision\">"
    "<fonts count=\"1\" x14ac:knownFonts=\"1\"><font><sz val=\"11\"/><color theme=\"1\"/>"
    "<name val=\"Aptos Narrow\"/><family val=\"2\"/><scheme val=\"minor\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
    "patternType=\"gray125\"/></fill></fills><borders count=\"1\"><border><left/><right/><top/>"
    "<bottom/><diagonal/></border></borders>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "</cellStyleXfs><cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
    "borderId=\"0\" xfId=\"0\"/><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
    "xfId=\"0\"><extLst><ext uri=\"{C7286773-470A-42A8-94C5-96B5CB345126}\" "
    "xmlns:xfpb=\"" +
    kBagNs +
    "\"><xfpb:xfComplement i=\"0\"/></ext></extLst></xf></cellXfs>"
    "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\">"
    "<extLst><ext uri=\"{9A1F2E44-0D2B-4C6D-8E1F-3A5B7C9D0E11}\" xmlns:x17=\""
    "http://schemas.microsoft.com/office/spreadsheetml/2017/main\"><x17:styleMark v=\"1\"/>"
    "</ext></extLst></cellStyle></cellStyles>"
    "<dxfs count=\"1\"><dxf><font><b/></font><extLst><ext "
    "uri=\"{0417FA29-78FA-4A13-93AC-8FF0FAFDF519}\" xmlns:xfpb=\"" +
    kBagNs +
    "\">"
    "<xfpb:DXFComplement i=\"0\"/></ext></extLst></dxf></dxfs>"
    "<tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium2\" "
    "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>";

const std::string kBag =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<FeaturePropertyBags "
    "xmlns=\"" +
    kBagNs +
    "\"><bag type=\"Checkbox\"/><bag type=\"XFControls\"><bagId "
    "k=\"CellControl\">0</bagId></bag><bag type=\"XFComplement\"><bagId k=\"XFControls\">1"
    "</bagId></bag><bag type=\"XFComplements\" extRef=\"XFComplementsMapperExtRef\"><a "
    "k=\"MappedFeaturePropertyBags\"><bagId>2</bagId></a></bag></FeaturePropertyBags>";

std::string CheckBoxPackage() {
    const std::string sheet =
        Sheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
              "<row r=\"2\"><c r=\"B2\" s=\"1\" t=\"b\"><v>1</v></c></row>"
              "<row r=\"3\"><c r=\"B3\" s=\"1\" t=\"b\"><v>0</v></c></row>"
              "<row r=\"4\"><c r=\"B4\" s=\"1\" t=\"b\"><v>0</v></c></row>"
              "<row r=\"5\"><c r=\"B5\" s=\"1\" t=\"b\"><v>1</v></c></row>",
              "<conditionalFormatting sqref=\"B2:B5\"><cfRule type=\"cellIs\" dxfId=\"0\" "
              "priority=\"1\" operator=\"equal\"><formula>TRUE</formula></cfRule>"
              "</conditionalFormatting>");
    std::string package = Package({{"Tasks", sheet}}, kCheckBoxStyles, Sst("<si><t>Done</t></si>"));
    Entries entries = ReadZip(package);
    for (auto& [name, data] : entries) {
        if (name == "xl/_rels/workbook.xml.rels")
            data.insert(data.rfind("</Relationships>"),
                        "<Relationship Id=\"rIdB\" Type=\"" + kBagType +
                            "\" Target=\"featurePropertyBag/featurePropertyBag.xml\"/>");
        if (name == "[Content_Types].xml")
            data.insert(data.rfind("</Types>"),
                        "<Override PartName=\"/xl/featurePropertyBag/featurePropertyBag.xml\" "
                        "ContentType=\"application/vnd.ms-excel.featurepropertybag+xml\"/>"
                        "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                        "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>");
    }
    entries.push_back({"xl/featurePropertyBag/featurePropertyBag.xml", kBag});
    return MakeZip(entries);
}

std::string Entry(const std::string& package, const std::string& name) {
    for (auto& [entry, data] : ReadZip(package))
        if (entry == name) return data;
    return "";
}

} // namespace

TEST(ReadXLSXStyles, CellCheckBoxesComeBackWithTheirFeaturePropertyBag) {
    const std::string original = CheckBoxPackage();
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    ASSERT_EQ(LoadPackage(book, original), "");
    EXPECT_EQ(book.Errors().GetErrorCount(), 0) << book.Errors().GetLastError();
    const TXc12DataStyleSheet& styles = *book.GetManager()->FStyleSheet;
    ASSERT_EQ(styles.FXFs->GetItems(1)->FExtLst.size(), 1u);
    EXPECT_EQ(Utf8(styles.FXFs->GetItems(1)->FExtLst[0].Uri),
              "{C7286773-470A-42A8-94C5-96B5CB345126}");
    EXPECT_TRUE(styles.FXFs->GetItems(0)->FExtLst.empty());
    EXPECT_EQ(styles.FDXFs->GetItems(0)->FExtLst.size(), 1u);
    // The format with the check box is not the plain one.
    EXPECT_FALSE(styles.FXFs->GetItems(1)->Equal(*styles.FXFs->GetItems(0)));

    const std::string saved = SavePackage(book);
    EXPECT_EQ(Entry(saved, "xl/featurePropertyBag/featurePropertyBag.xml"), kBag);
    const std::string rels = Entry(saved, "xl/_rels/workbook.xml.rels");
    EXPECT_NE(rels.find(kBagType), std::string::npos) << rels;

    TAVRO_SKIP_WITHOUT(outside_tools::python);
    EXPECT_EQ(SavedDifferences(original, saved, {"xl/styles.xml", "xl/worksheets/sheet1.xml"}), "");

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl, outside_tools::libreoffice);
    const TSeenElsewhere before = SeenElsewhere(original), after = SeenElsewhere(saved);
    EXPECT_EQ(after.openpyxl, before.openpyxl);
    EXPECT_EQ(after.libreoffice, before.libreoffice);
    EXPECT_EQ(after.openpyxl, "Done,\n,1\n,0\n,0\n,1\n"); // truth values print as numbers
}

// A check box cell made bold keeps its check box (its new format takes the
// extension along); the plain cell made bold gets none.
TEST(ReadXLSXStyles, AFormatMadeFromACheckBoxFormatKeepsTheCheckBox) {
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadPackage(book, CheckBoxPackage()), "");
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.GetCell(1, 1)->SetFontStyle(TXc12FontStyles(Xc12FontStyleBit(xfsBold)));
    ws.GetCell(0, 0)->SetFontStyle(TXc12FontStyles(Xc12FontStyleBit(xfsBold)));
    const TXc12DataStyleSheet& styles = *book.GetManager()->FStyleSheet;
    const TXc12XF& checked = *styles.FXFs->GetItems(ws.Cells()->GetStyle(1, 1));
    const TXc12XF& plain = *styles.FXFs->GetItems(ws.Cells()->GetStyle(0, 0));
    EXPECT_EQ(checked.FExtLst.size(), 1u);
    EXPECT_TRUE(plain.FExtLst.empty());
    EXPECT_NE(&checked, &plain);
    EXPECT_NE(&checked, styles.FXFs->GetItems(1)); // B3:B5 keep the unbold one

    // Copied into another workbook, the format leaves the extension behind:
    // it names a part of this workbook's package.
    DARAViroZuzudER5 other;
    TXc12XF* copy = other.GetManager()->FStyleSheet->FXFs->AddExtern(checked);
    EXPECT_TRUE(copy->FExtLst.empty());
}

// A number format of the workbook's own whose code is missing or empty, used
// by a cell: the workbook saved reads back (its format written as General,
// as it shows), and the other readers show the number as LibreOffice showed
// it before.
TEST(ReadXLSXStyles, ANumberFormatWithoutACodeSavesAsGeneral) {
    for (const std::string& numFmt : {std::string("<numFmt numFmtId=\"164\" formatCode=\"\"/>"),
                                      std::string("<numFmt numFmtId=\"164\"/>")}) {
        SCOPED_TRACE(numFmt);
        const std::string styles =
            "<styleSheet xmlns=\"" + kMain + "\"><numFmts count=\"1\">" + numFmt +
            "</numFmts><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Arial\"/></font>"
            "</fonts><fills count=\"1\"><fill><patternFill patternType=\"none\"/></fill></fills>"
            "<borders count=\"1\"><border/></borders><cellStyleXfs count=\"1\"><xf "
            "numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
            "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
            "xfId=\"0\"/><xf numFmtId=\"164\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
            "xfId=\"0\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>";
        const std::string original = Package(
            {{"Sheet1", Sheet("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>2.5</v></c></row>")}}, styles);
        DARAViroZuzudER5 book;
        ASSERT_EQ(LoadPackage(book, original), "");
        EXPECT_EQ(book.GetItems(0)->GetAsFloat(0, 0), 2.5);
        const std::string saved = SavePackage(book);
        const std::string written = Entry(saved, "xl/styles.xml");
        EXPECT_EQ(written.find("numFmtId=\"164\""), std::string::npos) << written;

        DARAViroZuzudER5 again;
        ASSERT_EQ(LoadPackage(again, saved), "");
        EXPECT_EQ(again.GetItems(0)->GetAsFloat(0, 0), 2.5);
        const TXc12DataStyleSheet& read = *again.GetManager()->FStyleSheet;
        const TXc12XF& format = *read.FXFs->GetItems(again.GetItems(0)->Cells()->GetStyle(0, 0));
        ASSERT_NE(format.GetNumFmt(), nullptr);
        EXPECT_EQ(format.GetNumFmt()->GetIndex(), 0);

        TAVRO_SKIP_WITHOUT(outside_tools::openpyxl, outside_tools::libreoffice);
        const TSeenElsewhere before = SeenElsewhere(original), after = SeenElsewhere(saved);
        EXPECT_EQ(after.libreoffice, before.libreoffice);
        EXPECT_EQ(after.openpyxl, "2.5\n");
        // (openpyxl refuses a number format without its code.)
        if (numFmt.find("formatCode") != std::string::npos) {
            EXPECT_EQ(after.openpyxl, before.openpyxl);
        }
    }
}

// A style sheet of a few KB packed with a hundred thousand identical cell
// formats that no cell uses, behind the one cell B1 uses: saved, the unused
// formats are compacted away in one pass (the list changed once, where
// taking them out one by one renumbered the list for each, seconds in all),
// and the cell keeps its format.
TEST(ReadXLSXStyles, AHundredThousandUnusedFormatsAreCompactedInOnePass) {
    std::string xfs;
    for (int i = 0; i < 100000; ++i)
        xfs += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    const std::string styles =
        "<styleSheet xmlns=\"" + kMain +
        "\"><fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Arial\"/></font><font><b/>"
        "<sz val=\"11\"/><name val=\"Arial\"/></font></fonts><fills count=\"1\"><fill>"
        "<patternFill patternType=\"none\"/></fill></fills><borders count=\"1\"><border/>"
        "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
        "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"100002\"><xf numFmtId=\"0\" "
        "fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/><xf numFmtId=\"0\" fontId=\"1\" "
        "fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>" +
        xfs + "</cellXfs></styleSheet>";
    const std::string original = Package(
        {{"Sheet1", Sheet("<row r=\"1\"><c r=\"B1\" s=\"1\"><v>2.5</v></c></row>")}}, styles);
    ASSERT_LT(original.size(), 64u * 1024);
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadPackage(book, original), "");
    const TXc12DataStyleSheet& sheet = *book.GetManager()->FStyleSheet;
    ASSERT_EQ(sheet.FXFs->Count(), 100002);
    const uint64_t changes = sheet.FXFs->ChangeCount();
    const std::string saved = SavePackage(book);
    EXPECT_EQ(sheet.FXFs->ChangeCount() - changes, 1u);
    EXPECT_EQ(sheet.FXFs->Count(), 2);
    const std::string written = Entry(saved, "xl/styles.xml");
    EXPECT_NE(written.find("<cellXfs count=\"2\""), std::string::npos) << written;

    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadPackage(again, saved), "");
    const TXc12DataStyleSheet& read = *again.GetManager()->FStyleSheet;
    const TXc12XF& format = *read.FXFs->GetItems(again.GetItems(0)->Cells()->GetStyle(1, 0));
    ASSERT_NE(format.GetFont(), nullptr);
    EXPECT_TRUE(format.GetFont()->GetStyle() & Xc12FontStyleBit(xfsBold));
}

} // namespace XLSReadXLSX5_styles_test
