// Form controls come back whole when a workbook is loaded and saved: the
// sheet's controls (as newer programs write them, in alternate content with
// their properties and anchors) and the drawing's copies of the controls
// stay where they stood, their relationship ids name the control-properties
// parts the saved sheet has (and, in a drawing, the images the saved drawing
// has), and the VML shapes of the controls stay with their ids. LibreOffice
// and openpyxl open the copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSWorkbook5.h"

namespace XLSReadXLSX5_controls_test {

using namespace package_test;

namespace {

// Builds a small package in memory from the strings and helpers below, loads it and saves it
// again, then judges the saved bytes in two ways: by reading ZIP entries directly, and by running
// Python scripts on files in a temporary directory. The fixture strings are tied together by their
// numbers. Shape ids 1025 and 1026 stand in the sheet, the drawing and the VML, and rId1 to rId4
// get their targets in WithControls. Change such a number in one place and the others must follow.
const std::string kPython = "/usr/bin/python3";
// The strings further down are put together from these at start-up. Initialisation within one
// source file runs from top to bottom, so the namespaces must stay above kDrawing and the two
// properties strings, or those would be built from strings not yet constructed.
const std::string kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kMcNs = "http://schemas.openxmlformats.org/markup-compatibility/2006";
const std::string kX14Ns = "http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";
const std::string kXdrNs = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";
const std::string kANs = "http://schemas.openxmlformats.org/drawingml/2006/main";
const std::string kCtrlPropType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/ctrlProp";

// The caller picks the tag with or without a prefix: "from" inside a sheet's control, "xdr:from"
// inside a drawing. The children carry the xdr prefix in both cases, so the root around the result
// has to declare it. The offsets are zero, which puts the corner exactly on a cell boundary.
std::string Marker(const char* tag, int col, int row) {
    return std::string("<") + tag + "><xdr:col>" + std::to_string(col) +
           "</xdr:col><xdr:colOff>0</xdr:colOff><xdr:row>" + std::to_string(row) +
           "</xdr:row><xdr:rowOff>0</xdr:rowOff></" + tag + ">";
}

// One control of the sheet's list, as newer programs write it.
std::string Control(int shapeId, const std::string& rId, const std::string& name,
                    const std::string& properties, int row) {
    // The anchor spans columns 1 to 3 and two rows from the given one, so row 5 gives rows 5 to 7,
    // the same box as in DrawingControl and the VML. The properties go in as raw attributes and
    // must already be well formed. The r and xdr prefixes are not declared here, so the fragment
    // is only valid inside a root that declares them, as SheetWithControls does.
    return "<mc:AlternateContent xmlns:mc=\"" + kMcNs +
           "\"><mc:Choice Requires=\"x14\"><control shapeId=\"" + std::to_string(shapeId) +
           "\" r:id=\"" + rId + "\" name=\"" + name + "\"><controlPr defaultSize=\"0\" " +
           properties + "><anchor moveWithCells=\"1\">" + Marker("from", 1, row) +
           Marker("to", 3, row + 2) + "</anchor></controlPr></control></mc:Choice>"
           "</mc:AlternateContent>";
}

// The sheet: a button and a check box, named in the controls list that only
// newer programs read, after the drawing and the VML drawing. The OLE
// objects' list holds a block too.
std::string SheetWithControls(const std::string& extra = "") {
    // The controls list is wrapped in one outer block, and each of its two controls in a block of
    // its own, so blocks are nested here. The outer one is the first alternate content in the
    // sheet, which the second test uses as its insertion point. The root has to declare x14,
    // because the choices require that prefix.
    return "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs + "\" xmlns:xdr=\"" + kXdrNs +
           "\" xmlns:x14=\"" + kX14Ns + "\" xmlns:mc=\"" + kMcNs +
           "\" mc:Ignorable=\"x14ac\" xmlns:x14ac=\"http://schemas.microsoft.com/office/"
           "spreadsheetml/2009/9/ac\"><dimension ref=\"A1\"/><sheetViews><sheetView "
           "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\" "
           "x14ac:dyDescent=\"0.25\"/><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
           "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
           "header=\"0.3\" footer=\"0.3\"/><drawing r:id=\"rId1\"/><legacyDrawing r:id=\"rId2\"/>"
           "<mc:AlternateContent xmlns:mc=\"" +
           kMcNs + "\"><mc:Choice Requires=\"x14\"><controls>" +
           Control(1025, "rId3", "Button 1",
                   "print=\"0\" autoFill=\"0\" autoPict=\"0\" macro=\"[0]!Button1_Click\"", 1) +
           Control(1026, "rId4", "Check Box 2", "autoFill=\"0\" autoLine=\"0\" autoPict=\"0\"", 5) +
           "</controls></mc:Choice></mc:AlternateContent>" + extra + "</worksheet>";
}

// The drawing's copy of a control: a shape only newer programs show, with
// nothing for the others (they show the VML shape).
std::string DrawingControl(int id, const std::string& name, int row) {
    // The id is used twice: as the shape's own id and, after "_x0000_s", as the id of the VML
    // shape it copies, so 1025 gives "_x0000_s1025" as in kVml. The name also appears twice, as an
    // attribute and as the text shown. A search for the control's place must therefore include
    // name=" to hit the attribute. The a14 prefix is declared on the choice itself and not on the
    // drawing's root.
    return "<mc:AlternateContent xmlns:mc=\"" + kMcNs +
           "\"><mc:Choice xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\" "
           "Requires=\"a14\"><xdr:twoCellAnchor editAs=\"oneCell\">" +
           Marker("xdr:from", 1, row) + Marker("xdr:to", 3, row + 2) +
           "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"" + std::to_string(id) +
           "\" name=\"" + name +
           "\" hidden=\"1\"><a:extLst><a:ext uri=\"{63B3BB69-23CF-44E3-9099-C40C66FF867C}\">"
           "<a14:compatExt spid=\"_x0000_s" +
           std::to_string(id) +
           "\"/></a:ext></a:extLst></xdr:cNvPr><xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr "
           "bwMode=\"auto\"><a:xfrm><a:off x=\"609600\" y=\"190500\"/><a:ext cx=\"1219200\" "
           "cy=\"381000\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr>"
           "<xdr:txBody><a:bodyPr vertOverflow=\"clip\" wrap=\"square\" anchor=\"ctr\" "
           "upright=\"1\"/><a:lstStyle/><a:p><a:pPr algn=\"ctr\" rtl=\"0\"><a:defRPr "
           "sz=\"1000\"/></a:pPr><a:r><a:rPr lang=\"en-US\" sz=\"1100\"/><a:t>" +
           name +
           "</a:t></a:r></a:p></xdr:txBody></xdr:sp><xdr:clientData fPrintsWithSheet=\"0\"/>"
           "</xdr:twoCellAnchor></mc:Choice><mc:Fallback/></mc:AlternateContent>";
}

// Between the two controls, a shape of the drawing's own.
const std::string kDrawing =
    "<xdr:wsDr xmlns:xdr=\"" + kXdrNs + "\" xmlns:a=\"" + kANs + "\">" +
    DrawingControl(1025, "Button 1", 1) +
    "<xdr:twoCellAnchor>" + Marker("xdr:from", 5, 1) + Marker("xdr:to", 7, 3) +
    "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr><xdr:cNvPr id=\"2\" name=\"Rectangle 1\"/>"
    "<xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"100\" "
    "cy=\"100\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:sp>"
    "<xdr:clientData/></xdr:twoCellAnchor>" +
    DrawingControl(1026, "Check Box 2", 5) + "</xdr:wsDr>";

// Each anchor lists column, offset, row and offset for the first corner and then for the second,
// so "1, 0, 5, 0, 3, 0, 7, 0" is column 1, row 5 to column 3, row 7. The style repeats that box in
// points: with the sheet's default row height of 15, row 5 starts at 75pt and two rows are 30pt
// high. Keep both in step with the rows given to Control and DrawingControl.
const std::string kVml =
    "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" "
    "xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
    "xmlns:x=\"urn:schemas-microsoft-com:office:excel\">\r\n"
    " <o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" data=\"1\"/></o:shapelayout>\r\n"
    " <v:shapetype id=\"_x0000_t201\" coordsize=\"21600,21600\" o:spt=\"201\" "
    "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path "
    "shadowok=\"f\" o:extrusionok=\"f\" strokeok=\"f\" fillok=\"f\" o:connecttype=\"rect\"/>"
    "<o:lock v:ext=\"edit\" shapetype=\"t\"/></v:shapetype>\r\n"
    " <v:shape id=\"_x0000_s1025\" type=\"#_x0000_t201\" style=\"position:absolute;"
    "margin-left:48pt;margin-top:15pt;width:96pt;height:30pt;z-index:1\" o:button=\"t\" "
    "fillcolor=\"buttonFace [67]\" strokecolor=\"windowText [64]\" o:insetmode=\"auto\">"
    "<v:fill color2=\"buttonFace [67]\" o:detectmouseclick=\"t\"/><o:lock v:ext=\"edit\" "
    "rotation=\"t\"/><v:textbox style=\"mso-direction-alt:auto\" o:singleclick=\"f\"><div "
    "style=\"text-align:center\"><font face=\"Calibri\" size=\"220\" color=\"#000000\">Button "
    "1</font></div></v:textbox><x:ClientData ObjectType=\"Button\"><x:Anchor>1, 0, 1, 0, 3, 0, "
    "3, 0</x:Anchor><x:PrintObject>False</x:PrintObject><x:AutoFill>False</x:AutoFill>"
    "<x:FmlaMacro>[0]!Button1_Click</x:FmlaMacro><x:TextHAlign>Center</x:TextHAlign>"
    "<x:TextVAlign>Center</x:TextVAlign></x:ClientData></v:shape>\r\n"
    " <v:shape id=\"_x0000_s1026\" type=\"#_x0000_t201\" style=\"position:absolute;"
    "margin-left:48pt;margin-top:75pt;width:96pt;height:30pt;z-index:2\" filled=\"f\" "
    "fillcolor=\"window [65]\" stroked=\"f\" strokecolor=\"windowText [64]\" "
    "o:insetmode=\"auto\"><v:path shadowok=\"t\" strokeok=\"t\" fillok=\"t\"/><o:lock "
    "v:ext=\"edit\" rotation=\"t\"/><v:textbox style=\"mso-direction-alt:auto\" "
    "o:singleclick=\"f\"><div style=\"text-align:left\"><font face=\"Segoe UI\" size=\"160\" "
    "color=\"#000000\">Check Box 2</font></div></v:textbox><x:ClientData "
    "ObjectType=\"Checkbox\"><x:Anchor>1, 0, 5, 0, 3, 0, 7, 0</x:Anchor><x:AutoFill>False"
    "</x:AutoFill><x:AutoLine>False</x:AutoLine><x:TextVAlign>Center</x:TextVAlign>"
    "<x:Checked>1</x:Checked><x:NoThreeD/></x:ClientData></v:shape>\r\n</xml>";

// The first test compares this with the saved part byte for byte, the line break after the
// declaration included. Parsing the part and writing it out in another form would fail there, even
// with the same meaning.
const std::string kButtonProperties =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<formControlPr xmlns=\"" +
    kX14Ns + "\" objectType=\"Button\" lockText=\"1\"/>";
// This differs from the button's properties in type and attributes, so two parts that changed
// places in the save would be noticed.
const std::string kCheckBoxProperties =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<formControlPr xmlns=\"" +
    kX14Ns + "\" objectType=\"CheckBox\" checked=\"Checked\" lockText=\"1\" noThreeD=\"1\"/>";

// Makes a package with one sheet named "Controls", adds the parts that the sheet's relationships
// name, then unpacks the result to extend its content types and packs it again. The ids rId1 to
// rId4 must match those written in SheetWithControls: rId3 leads to the button's properties and
// rId4 to the check box's.
std::string WithControls(const std::string& sheet) {
    Entries entries = ReadZip(WithParts(
        Package({{"Controls", sheet}}),
        {{"xl/worksheets/_rels/sheet1.xml.rels",
          Rels({{"rId1", OfficeRelType("drawing"), "../drawings/drawing1.xml"},
                {"rId2", OfficeRelType("vmlDrawing"), "../drawings/vmlDrawing1.vml"},
                {"rId3", kCtrlPropType, "../ctrlProps/ctrlProp1.xml"},
                {"rId4", kCtrlPropType, "../ctrlProps/ctrlProp2.xml"}})},
         {"xl/drawings/drawing1.xml", kDrawing},
         {"xl/drawings/vmlDrawing1.vml", kVml},
         {"xl/ctrlProps/ctrlProp1.xml", kButtonProperties},
         {"xl/ctrlProps/ctrlProp2.xml", kCheckBoxProperties}},
        {"vml=application/vnd.openxmlformats-officedocument.vmlDrawing"}));
    // This relies on the content types being the first entry of the archive. It is a reference, so
    // the insertion below changes the entry itself before MakeZip packs it. Were another entry
    // first, rfind would find no closing tag and the insertion would throw instead of building a
    // wrong package.
    std::string& types = entries.front().second;
    // The drawing and the two properties parts are typed one by one by their names. The VML
    // drawing is not among them, since its type is given above for the vml extension.
    const std::string overrides =
        "<Override PartName=\"/xl/drawings/drawing1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.drawing+xml\"/>"
        "<Override PartName=\"/xl/ctrlProps/ctrlProp1.xml\" "
        "ContentType=\"application/vnd.ms-excel.controlproperties+xml\"/>"
        "<Override PartName=\"/xl/ctrlProps/ctrlProp2.xml\" "
        "ContentType=\"application/vnd.ms-excel.controlproperties+xml\"/>";
    types.insert(types.rfind("</Types>"), overrides);
    return MakeZip(entries);
}

// The callers take an empty result as success and compare anything else as the error's text. The
// stream ends with this call, so a later save works from what the workbook itself holds.
std::string LoadBytes(DARAViroZuzudER5& book, const std::string& bytes) {
    TMemoryStream stream(bytes);
    return ErrorOf([&] { book.LoadFromStream(stream); });
}

// Errors are not turned into text here as they are in LoadBytes: an exception from the save leaves
// the function and fails the test that called it.
std::string SaveBytes(DARAViroZuzudER5& book) {
    TMemoryStream out;
    book.SaveToStream(out);
    return out.AsString();
}

// Unpacks the whole archive at each call and returns the first entry of that name. A name that is
// not there gives an empty string, the same as an empty entry, so comparing the result with a text
// that is not empty also shows that the part exists.
std::string Entry(const std::string& package, const std::string& name) {
    for (const auto& [entry, data] : ReadZip(package))
        if (entry == name) return data;
    return "";
}

std::vector<std::string> Warnings(DARAViroZuzudER5& book) {
    std::vector<std::string> out;
    for (const TXLSErrorListItem& item : book.Errors().ErrorList())
        out.push_back(Utf8(item.Text));
    return out;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The arguments follow the script's path in the order given. The tests pass the package file first
// and then the names of the parts to look at.
ProgramResult RunScript(const std::string& script, const std::vector<std::string>& args) {
    std::vector<std::string> command{
        kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/" + script};
    command.insert(command.end(), args.begin(), args.end());
    return run_program(command);
}

} // namespace

// Makes one round trip and checks it from the inside out: the blocks, their references, the
// carried parts, the order of elements and the VML, then a second round trip, then other programs.
// The checks for openpyxl and LibreOffice stand just before the steps that need them, so that the
// comparisons above have already run when one of those is not installed.
TEST(ReadXLSXControls, FormControlsComeBackWholeWithTheirPropertiesAndShapes) {
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    const std::string original = WithControls(SheetWithControls());
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, original), "");
    EXPECT_TRUE(Warnings(book).empty()) << ::testing::PrintToString(Warnings(book));
    const std::string saved = SaveBytes(book);

    TempDir tmp;
    const auto from = write_file(tmp.path() / "original.xlsx", original);
    const auto to = write_file(tmp.path() / "saved.xlsx", saved);
    const std::vector<std::string> parts{"xl/worksheets/sheet1.xml", "xl/drawings/drawing1.xml"};

    // The blocks, element for element, in their places, naming the same parts.
    std::vector<std::string> args{from.string()};
    args.insert(args.end(), parts.begin(), parts.end());
    const ProgramResult before = RunScript("alternate_content.py", args);
    // Only the file changes, so both runs look at the same parts. From here on args names the
    // saved copy, and the reference check below uses it as it stands.
    args[0] = to.string();
    const ProgramResult after = RunScript("alternate_content.py", args);
    // Both runs must have succeeded before their outputs are compared, since two failed runs could
    // print the same nothing.
    ASSERT_EQ(before.status, 0) << before.err;
    ASSERT_EQ(after.status, 0) << after.err;
    // Three lines fit one outer block in the sheet, with the two controls nested in it, and two
    // blocks in the drawing. The fixed count also keeps the comparison below from passing on empty
    // output.
    EXPECT_EQ(std::count(before.out.begin(), before.out.end(), '\n'), 3) << before.out;
    EXPECT_EQ(after.out, before.out);

    // Every id of the saved parts names a part the package has, the prefixes
    // the choices require are declared, and each control names its own
    // properties.
    const ProgramResult references = RunScript("check_references.py", args);
    EXPECT_EQ(references.status, 0) << references.out << references.err;
    // The check goes by the part an id leads to and not by the id, so the save is free to number
    // the relationships anew. In the fixture Button 1 has rId3, which leads to ctrlProp1.xml.
    EXPECT_TRUE(Contains(references.out, "control Button 1 -> xl/ctrlProps/ctrlProp1.xml"))
        << references.out;
    EXPECT_TRUE(Contains(references.out, "control Check Box 2 -> xl/ctrlProps/ctrlProp2.xml"))
        << references.out;
    EXPECT_EQ(Entry(saved, "xl/ctrlProps/ctrlProp1.xml"), kButtonProperties);
    EXPECT_EQ(Entry(saved, "xl/ctrlProps/ctrlProp2.xml"), kCheckBoxProperties);
    const std::string types = Entry(saved, "[Content_Types].xml");
    // The text searched for has ContentType before PartName, the reverse of what WithControls puts
    // in. It depends on the order in which the save writes these attributes and has to change
    // along with it.
    EXPECT_TRUE(Contains(types, "ContentType=\"application/vnd.ms-excel.controlproperties+xml\" "
                                "PartName=\"/xl/ctrlProps/ctrlProp2.xml\""))
        << types;

    // The controls list stands after the VML drawing, as the format orders
    // it; the drawing's own shape between the two copies of controls.
    const std::string sheet = Entry(saved, "xl/worksheets/sheet1.xml");
    const size_t legacy = sheet.find("<legacyDrawing ");
    ASSERT_NE(legacy, std::string::npos) << sheet;
    EXPECT_LT(legacy, sheet.find("<mc:AlternateContent")) << sheet;
    const std::string drawing = Entry(saved, "xl/drawings/drawing1.xml");
    const size_t button = drawing.find("name=\"Button 1\""),
                 rectangle = drawing.find("name=\"Rectangle 1\""),
                 box = drawing.find("name=\"Check Box 2\"");
    // A name that is not found gives npos, the largest size_t. With the three positions rising and
    // the last one not npos, all three must have been found, so one test covers both presence and
    // order.
    EXPECT_TRUE(button < rectangle && rectangle < box && box != std::string::npos) << drawing;

    // The VML shapes of the controls keep their ids, which the lists name.
    std::string vml;
    // The part is found by its extension, so these checks do not depend on the name the save gives
    // it. Without such a part vml stays empty and the three checks below fail.
    for (const auto& [name, data] : ReadZip(saved))
        if (name.find(".vml") != std::string::npos) vml = data;
    EXPECT_TRUE(Contains(vml, "id=\"_x0000_s1025\"")) << vml;
    EXPECT_TRUE(Contains(vml, "id=\"_x0000_s1026\"")) << vml;
    EXPECT_TRUE(Contains(vml, "ObjectType=\"Checkbox\"")) << vml;

    // Loaded again, the copy saves the same parts.
    DARAViroZuzudER5 again;
    // The second save is compared with the first and not with the original. The first may rewrite
    // the sheet and the drawing in its own form, but from then on loading and saving must change
    // nothing more in them.
    ASSERT_EQ(LoadBytes(again, saved), "");
    const std::string twice = SaveBytes(again);
    for (const std::string& part : parts)
        EXPECT_EQ(Entry(twice, part), Entry(saved, part)) << part;

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    // The sheet is looked up by the name given in WithControls, and A1 is its only cell, with the
    // value 1. The same value is expected as the whole CSV file further down.
    ProgramResult opened =
        run_program({kPython, "-c",
                     "import openpyxl,sys; wb = openpyxl.load_workbook(sys.argv[1]); "
                     "print(wb['Controls']['A1'].value)",
                     to.string()});
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.out, "1\n");
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const auto out = tmp.path() / "csv";
    ProgramResult converted =
        convert_with_libreoffice((tmp.path() / "lo").string(), "csv", out.string(), {to.string()});
    // The CSV takes its name from saved.xlsx. Its existence is asserted before it is read, so a
    // failed conversion ends the test here with the converter's own output.
    ASSERT_TRUE(std::filesystem::exists(out / "saved.csv")) << converted.out << converted.err;
    EXPECT_EQ(read_file(out / "saved.csv"), "1\n");
}

// Puts blocks with relationship ids of their own around the controls list and checks that each id
// still leads to the same part after the save. The OLE object borrows rId3 and rId4, the ids of
// the control properties, so the lines expected below name ctrlProp1.xml and ctrlProp2.xml as its
// targets. No embedded object is needed for that.
TEST(ReadXLSXControls, IdsInsideKeptBlocksNameTheSamePartsAfterTheSave) {
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    // A block of the OLE objects' list that names a kept part, and one of
    // the sheet that names the VML drawing (written anew under another id).
    const std::string extra =
        "<oleObjects><mc:AlternateContent xmlns:mc=\"" + kMcNs +
        "\"><mc:Choice Requires=\"x14\"><oleObject progId=\"Package\" shapeId=\"1027\" "
        "r:id=\"rId3\"><objectPr defaultSize=\"0\" r:id=\"rId4\"><anchor moveWithCells=\"1\">" +
        Marker("from", 4, 8) + Marker("to", 6, 10) +
        "</anchor></objectPr></oleObject></mc:Choice><mc:Fallback><oleObject progId=\"Package\" "
        "shapeId=\"1027\" r:id=\"rId3\"/></mc:Fallback></mc:AlternateContent></oleObjects>";
    std::string sheet = SheetWithControls();
    // The first block in the sheet is the controls list, so the OLE objects land between the VML
    // drawing and the controls, where the format wants them. The inserted text holds blocks too,
    // so the same search made afterwards would stop at the OLE objects instead.
    sheet.insert(sheet.find("<mc:AlternateContent"), extra);
    // Searching from the end puts this block last in the sheet, whatever was inserted before. Its
    // rId2 is the VML drawing's id, which also stands in legacyDrawing, so both places must agree
    // after the save.
    sheet.insert(sheet.rfind("</worksheet>"),
                 "<mc:AlternateContent xmlns:mc=\"" + kMcNs + "\"><mc:Choice Requires=\"x14\">"
                 "<x14:shapes r:id=\"rId2\"/></mc:Choice></mc:AlternateContent>");
    const std::string original = WithControls(sheet);
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, original), "");
    const std::string saved = SaveBytes(book);

    TempDir tmp;
    const auto from = write_file(tmp.path() / "original.xlsx", original);
    const auto to = write_file(tmp.path() / "saved.xlsx", saved);
    const ProgramResult references =
        RunScript("check_references.py", {to.string(), "xl/worksheets/sheet1.xml"});
    EXPECT_EQ(references.status, 0) << references.out << references.err;
    EXPECT_TRUE(Contains(references.out, "oleObject 1027 -> xl/ctrlProps/ctrlProp1.xml"))
        << references.out;
    // The elements objectPr and shapes have neither a name nor a shape id, and the expected lines
    // show a dash in that place.
    EXPECT_TRUE(Contains(references.out, "objectPr - -> xl/ctrlProps/ctrlProp2.xml"))
        << references.out;
    EXPECT_TRUE(Contains(references.out, "shapes - -> xl/drawings/vmlDrawing1.vml"))
        << references.out;
    const ProgramResult before =
        RunScript("alternate_content.py", {from.string(), "xl/worksheets/sheet1.xml"});
    const ProgramResult after =
        RunScript("alternate_content.py", {to.string(), "xl/worksheets/sheet1.xml"});
    EXPECT_EQ(after.out, before.out);
    // Equal outputs alone could both be empty. This asks that the block under oleObjects was
    // really listed, and with the equality above it holds for the original as well.
    EXPECT_TRUE(Contains(after.out, "sheet1.xml oleObjects ")) << after.out;
}

// Places one picture directly in the drawing and one inside a block, each with an image of its
// own, and checks that both ids lead to an image after the save. The id inside the block sits in
// markup that is kept whole, so it has to be brought in line with the relationships the saved
// drawing gets.
TEST(ReadXLSXControls, APictureInsideADrawingsKeptBlockNamesItsImageAfterTheSave) {
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    // The length is given because the data holds zero bytes: built from the pointer alone, the
    // string would end at the first of them, after eight bytes. It must equal the number of bytes
    // written here.
    const std::string png(
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
        "\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63"
        "\xf8\xcf\xc0\x00\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e\x44\xae"
        "\x42\x60\x82",
        69);
    // The shape's id comes from the row, so rows 1 and 5 give the ids 3 and 7 and the two pictures
    // do not clash. The r prefix of the embed attribute is declared on this drawing's root, which
    // kDrawing does not do.
    auto picture = [](const std::string& rId, int row) {
        return "<xdr:twoCellAnchor>" + Marker("xdr:from", 1, row) + Marker("xdr:to", 3, row + 2) +
               "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + std::to_string(row + 2) +
               "\" name=\"Picture\"/><xdr:cNvPicPr/></xdr:nvPicPr><xdr:blipFill><a:blip "
               "r:embed=\"" + rId +
               "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:prstGeom "
               "prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/>"
               "</xdr:twoCellAnchor>";
    };
    // The block's picture is named by an id the saved drawing gives to
    // another relationship or to none.
    const std::string drawing =
        "<xdr:wsDr xmlns:xdr=\"" + kXdrNs + "\" xmlns:a=\"" + kANs + "\" xmlns:r=\"" + kRelNs +
        "\">" + picture("rId2", 1) + "<mc:AlternateContent xmlns:mc=\"" + kMcNs +
        "\"><mc:Choice xmlns:a14=\"http://schemas.microsoft.com/office/drawing/2010/main\" "
        "Requires=\"a14\">" +
        picture("rId7", 5) + "</mc:Choice><mc:Fallback/></mc:AlternateContent></xdr:wsDr>";
    const std::string sheet = "<worksheet xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs +
                              "\"><sheetData/><drawing r:id=\"rId1\"/></worksheet>";
    // Both image parts hold the same bytes, so the check below can compare any image named in the
    // output with png, whatever the save calls it.
    const std::string original = WithParts(
        Package({{"Pictures", sheet}}),
        {{"xl/worksheets/_rels/sheet1.xml.rels",
          Rels({{"rId1", OfficeRelType("drawing"), "../drawings/drawing1.xml"}})},
         {"xl/drawings/drawing1.xml", drawing},
         {"xl/drawings/_rels/drawing1.xml.rels",
          Rels({{"rId2", OfficeRelType("image"), "../media/image1.png"},
                {"rId7", OfficeRelType("image"), "../media/image7.png"}})},
         {"xl/media/image1.png", png},
         {"xl/media/image7.png", png}});
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, original), "");
    const std::string saved = SaveBytes(book);
    TempDir tmp;
    const auto to = write_file(tmp.path() / "saved.xlsx", saved);
    const ProgramResult references =
        RunScript("check_references.py", {to.string(), "xl/drawings/drawing1.xml"});
    EXPECT_EQ(references.status, 0) << references.out << references.err;
    // Both pictures, the plain one and the one in the block, name an image.
    const std::string& out = references.out;
    size_t lines = 0;
    // Each search starts one character after the last hit, so it moves on to the next listed
    // picture and ends when none is left.
    for (size_t at = out.find("blip - -> xl/media/"); at != std::string::npos;
         at = out.find("blip - -> xl/media/", at + 1)) {
        const size_t end = out.find('\n', at);
        // The text "blip - -> " is 10 characters long, so the part's name starts at at + 10 and
        // runs to the end of the line, as in "xl/media/image1.png".
        const std::string media = out.substr(at + 10, end - at - 10);
        EXPECT_EQ(Entry(saved, media), png) << media;
        ++lines;
    }
    // One line is for the plain picture and one for the picture in the block. If either were lost,
    // or its id led to no image, the count would fall below two.
    EXPECT_EQ(lines, 2u) << out;
    // Two pictures would also be counted if the block had been dissolved into plain anchors, so
    // the choice element itself must still be in the saved drawing.
    EXPECT_TRUE(Contains(Entry(saved, "xl/drawings/drawing1.xml"), "<mc:Choice")) << out;
}

} // namespace XLSReadXLSX5_controls_test
