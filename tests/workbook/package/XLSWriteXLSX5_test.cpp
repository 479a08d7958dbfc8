// The xlsx writer: the part order, content types and relationships of a
// save; what the style sheet, worksheet, shared-string and workbook parts
// carry from the model; and a report-like workbook read back by openpyxl and
// LibreOffice with every XML part well-formed, beside the report the workbook
// API builds and saves to a file name.
#include "workbook/package/XLSWriteXLSX5.h"

#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <regex>

#include "base/format_settings.h"
#include "tests/common/outside_tools.h"
#include "tests/workbook/model/model_fixture.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "tests/workbook/package/saved_differences.h"
#include "workbook/api/XLSColumns5.h"
#include "workbook/api/XLSFormattedObj5.h"
#include "workbook/api/XLSRows5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/XLSFormulaModel5.h"
#include "workbook/model/Xc12XFEditor5.h"

namespace XLSWriteXLSX5_test {

using model_test::Model;
using namespace package_test;

namespace {

// The checks that start a Python script name the interpreter by its full path, while xmllint and
// unzip are started by bare name. The hyperlink reload test further down spells the same path out
// again, so a change of interpreter has to be made there too.
const char kPython[] = "/usr/bin/python3";

// Saves as the workbook component does: the model prepared (styles
// compacted, used areas recalculated, an empty store giving A1), then one
// writer for the save.
std::string SaveModel(Model& m, bool gridThroughElements = false) {
    // The preparation comes first because it settles the style lists the writer puts out by
    // position. Cell format indexes taken from MakeXF before the save are compared with the saved
    // markup afterwards, so a format counted as in use has to keep its index through this step.
    m.manager.BeforeWrite();
    for (int32_t i = 0; i < m.manager.FWorksheets->Count(); ++i) {
        TXLSCellMMU& cells = *m.manager.FWorksheets->GetItems(i)->Cells;
        // The used area is measured before the store is asked whether it is empty. The all-zero
        // area set for an empty store is the single cell A1, which the writer states as the
        // sheet's dimension; the first test looks for exactly that reference.
        cells.CalcDimensions();
        if (cells.IsEmpty()) cells.SetDimension(TXLSCellArea{0, 0, 0, 0});
    }
    TXLSWriteXLSX writer(&m.manager);
    // Chooses between the two ways of writing rows and cells. False writes the grid straight from
    // the cell store as bytes, true goes through the row and cell elements, and the grid test
    // requires both to give the same bytes. It has to be set before SaveToStream, which does the
    // writing.
    writer.FGridThroughElements = gridThroughElements;
    TMemoryStream out;
    writer.SaveToStream(out);
    return out.AsString();
}

// The part without the CR after every tag and the blank before "/>" and
// ">" of the writer, so that expected markup reads as usual.
std::string Plain(std::string xml) {
    // One pass over the text, looking at most two characters ahead. For example a tag ending in a
    // quote, a blank, a slash and the closing bracket loses only the blank, and the carriage
    // return after it is dropped as well. Text between tags goes through the same filter, so
    // checks on the writer's own blanks or line ends must use the raw part instead.
    std::string out;
    for (size_t i = 0; i < xml.size(); ++i) {
        if (xml[i] == '\r') continue;
        // The blank goes only when the tag's end really follows: either the closing bracket
        // itself, or a slash with the bracket right after it. A blank before a slash inside text,
        // as in "a /b", stays. Each look ahead is guarded by a length test, so a part ending in a
        // blank is not read past its end.
        if (xml[i] == ' ' && i + 1 < xml.size() && (xml[i + 1] == '>' || xml[i + 1] == '/') &&
            (xml[i + 1] == '>' || (i + 2 < xml.size() && xml[i + 2] == '>')))
            continue;
        out += xml[i];
    }
    return out;
}

// Maps each entry name to its text in Plain form. The order of the package is lost in the map and
// a repeated name would keep the last data, so tests about order or the number of entries use
// Names. Tests that need the exact bytes call ReadZip themselves.
std::map<std::string, std::string> Parts(const std::string& package) {
    std::map<std::string, std::string> parts;
    for (auto& [name, data] : ReadZip(package))
        parts[name] = Plain(data);
    return parts;
}

// Entry names in the order the package holds them, repeats included, which is what the tests on
// part order compare.
std::vector<std::string> Names(const std::string& package) {
    std::vector<std::string> names;
    for (auto& entry : ReadZip(package))
        names.push_back(entry.first);
    return names;
}

// "Id Type-after-the-last-slash Target" per relationship, in order.
std::vector<std::string> Relationships(const std::string& part) {
    // Works in two steps: the first pattern cuts out each relationship tag, the second reads its
    // name and value pairs into a map, so the order of the attributes does not matter. The blank
    // after the element name keeps the enclosing Relationships element from matching. A tag with
    // Id rId1, a Type ending in /styles and Target styles.xml becomes "rId1 styles styles.xml".
    std::vector<std::string> out;
    static const std::regex rel("<Relationship ([^>]*)/>");
    static const std::regex attr("(\\w+)=\"([^\"]*)\"");
    for (std::sregex_iterator r(part.begin(), part.end(), rel), end; r != end; ++r) {
        std::map<std::string, std::string> a;
        // The match is copied into a string of its own because the inner iterator keeps positions
        // in the text it searches; that text has to live as long as the inner loop runs.
        const std::string body = (*r)[1];
        for (std::sregex_iterator m(body.begin(), body.end(), attr); m != end; ++m)
            a[(*m)[1]] = (*m)[2];
        // The Type is cut after its last slash. If it has none, rfind gives npos, adding one wraps
        // to 0 and the whole Type is kept. A missing attribute comes out as an empty piece, so a
        // faulty relationship shows up in the comparison as a differing line.
        out.push_back(a["Id"] + " " + a["Type"].substr(a["Type"].rfind('/') + 1) + " " +
                      a["Target"]);
    }
    return out;
}

// Sheets are numbered in the order of these calls: the first becomes sheet1.xml, the second
// sheet2.xml, and formulas, names and relationships in the tests count on that order. The returned
// pointer is for filling the sheet; the tests do not free it.
TXc12DataWorksheet* AddSheet(Model& m, const char16_t* name) {
    TXc12DataWorksheet* sheet = m.manager.FWorksheets->Add(-1);
    sheet->Name = name;
    return sheet;
}

// A cell format made through the format editor; its index.
int32_t MakeXF(Model& m, const std::function<void(TXc12XFEditor&)>& edit) {
    // An edit is a bracket: BeginEdit, the caller's settings, then EndEdit, which gives the format
    // that results. The index is what cells, rows and columns take as their format, and it is also
    // the position looked for in the saved cellXfs list.
    TXc12XFEditor& editor = m.manager.FStyleSheet->XFEditor();
    editor.BeginEdit(nullptr);
    edit(editor);
    TXc12XF* xf = editor.EndEdit();
    editor.UseStyle(xf); // the format is the caller's: no later edit reuses it
    return xf->GetIndex();
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Nine entries are expected, with no shared strings part because no cell holds a string; a
// workbook with text has ten. The sheet comes before the workbook part, and the content types and
// relationships come after the parts they list.
TEST(WriteXLSX, ANewWorkbookWithOneEmptySheetGivesItsPartsInOrder) {
    Model m;
    AddSheet(m, u"Sheet1");
    const std::string package = SaveModel(m);
    EXPECT_EQ(Names(package),
              (std::vector<std::string>{"docProps/core.xml", "docProps/app.xml", "xl/styles.xml",
                                        "xl/worksheets/sheet1.xml", "xl/workbook.xml",
                                        "xl/theme/theme1.xml", "[Content_Types].xml", "_rels/.rels",
                                        "xl/_rels/workbook.xml.rels"}));
    // The map's index operator gives an empty text for a part that was not saved, so a lost part
    // fails the checks below instead of stopping the test. References into the map stay valid
    // while later lookups add entries, which is why the sheet can be held by reference.
    auto parts = Parts(package);
    const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
    EXPECT_TRUE(Contains(sheet, "<dimension ref=\"A1\"/>")) << sheet;
    EXPECT_TRUE(Contains(sheet, "<sheetData></sheetData>")) << sheet;
    EXPECT_TRUE(
        Contains(parts["docProps/app.xml"],
                 "<vt:lpstr>Worksheets</vt:lpstr></vt:variant><vt:variant><vt:i4>1</vt:i4>"))
        << parts["docProps/app.xml"];
    EXPECT_TRUE(Contains(parts["docProps/app.xml"], "<vt:lpstr>Sheet1</vt:lpstr>"));
    EXPECT_TRUE(Contains(parts["xl/workbook.xml"], "calcId=\"0\"")) << parts["xl/workbook.xml"];
    // Saving again gives the same package: nothing of one save reaches the next.
    TXLSWriteXLSX again(&m.manager);
    // The second writer runs on the model SaveModel has already prepared, so no preparation is
    // repeated. The comparison covers names and their order, which would show a part or a number
    // left over from the first save.
    TMemoryStream out;
    again.SaveToStream(out);
    EXPECT_EQ(Names(out.AsString()), Names(package));
}

TEST(WriteXLSX, AOneSheetTextReportHasTheFixedRelationships) {
    Model m;
    // The cell store's arguments are column, row, format index and value, all counted from 0, so
    // this is cell A1 in the default format. The same order holds for the other Store calls in
    // these tests.
    AddSheet(m, u"Report")->Cells->StoreString(0, 0, 0, u"Name");
    auto parts = Parts(SaveModel(m));
    // The ids are given in sequence: styles first, then the worksheets, then the shared strings
    // and the theme. With one sheet the worksheet is therefore rId2, and the workbook part checked
    // at the end of this test must name the same id, or the sheet entry would point at another
    // part.
    EXPECT_EQ(Relationships(parts["xl/_rels/workbook.xml.rels"]),
              (std::vector<std::string>{
                  "rId1 styles styles.xml", "rId2 worksheet worksheets/sheet1.xml",
                  "rId3 sharedStrings sharedStrings.xml", "rId4 theme theme/theme1.xml"}));
    EXPECT_EQ(Relationships(parts["_rels/.rels"]),
              (std::vector<std::string>{"rId1 core-properties docProps/core.xml",
                                        "rId2 officeDocument xl/workbook.xml",
                                        "rId3 extended-properties docProps/app.xml"}));
    // The part names in the content types start with a slash, unlike the entry names in the zip.
    // The list here is checked for presence and not for order.
    const std::string& types = parts["[Content_Types].xml"];
    for (const char* part : {"/xl/workbook.xml", "/xl/styles.xml", "/xl/worksheets/sheet1.xml",
                             "/xl/sharedStrings.xml", "/xl/theme/theme1.xml", "/docProps/core.xml",
                             "/docProps/app.xml"})
        EXPECT_TRUE(Contains(types, std::string("PartName=\"") + part + "\"")) << part;
    EXPECT_TRUE(
        Contains(parts["xl/workbook.xml"], "<sheet name=\"Report\" sheetId=\"1\" r:id=\"rId2\"/>"))
        << parts["xl/workbook.xml"];
}

TEST(WriteXLSX, SheetsKeepTheirIdsAndOnlyHiddenSheetsWriteTheirState) {
    Model m;
    // SheetId is the number stored with the sheet and is independent of its place in the workbook.
    // A and B have free ids of their own, 3 and 7, which must survive the save although they leave
    // gaps.
    AddSheet(m, u"A")->SheetId = 3;
    TXc12DataWorksheet* b = AddSheet(m, u"B");
    b->SheetId = 7;
    b->State = x12vHidden;
    // An id another sheet has, or none, becomes one past the largest.
    AddSheet(m, u"C")->SheetId = 3;
    AddSheet(m, u"D")->SheetId = 0;
    // The largest id in use is 7. C asks for 3, which A holds, and gets 8; that makes 8 the
    // largest, so D, with no id, gets 9. The relationship ids follow the position of the sheet
    // instead: rId1 is the style sheet, so the four sheets run from rId2 to rId5.
    const std::string workbook = Parts(SaveModel(m))["xl/workbook.xml"];
    EXPECT_TRUE(Contains(workbook, "<sheet name=\"A\" sheetId=\"3\" r:id=\"rId2\"/>")) << workbook;
    EXPECT_TRUE(
        Contains(workbook, "<sheet name=\"B\" sheetId=\"7\" state=\"hidden\" r:id=\"rId3\"/>"))
        << workbook;
    EXPECT_TRUE(Contains(workbook, "<sheet name=\"C\" sheetId=\"8\" r:id=\"rId4\"/>")) << workbook;
    EXPECT_TRUE(Contains(workbook, "<sheet name=\"D\" sheetId=\"9\" r:id=\"rId5\"/>")) << workbook;
}

TEST(WriteXLSX, CellsRowsAndColumnsComeFromTheCellStore) {
    Model m;
    TXc12DataWorksheet* sheet = AddSheet(m, u"S");
    TXLSCellMMU& cells = *sheet->Cells;
    // Each value stands beside the text expected in the file. Numbers use as few digits as still
    // give the same double, one third taking sixteen of them. Exponents have a capital E and no
    // plus sign, as in 1E300, because the texts are compared character for character.
    const struct {
        double value;
        const char* text;
    } numbers[] = {{3, "3"},
                   {0.1, "0.1"},
                   {123.45, "123.45"},
                   {1.2345, "1.2345"},
                   {-7, "-7"},
                   {40000, "40000"},
                   {1e300, "1E300"},
                   {-2.5e-10, "-2.5E-10"},
                   {1.0 / 3, "0.3333333333333333"}};
    int32_t col = 0;
    for (const auto& n : numbers)
        cells.StoreFloat(col++, 0, 0, n.value);
    cells.StoreBoolean(0, 1, 0, true);
    cells.StoreError(1, 1, 0, errDiv0);
    cells.StoreString(2, 1, 0, u"text");
    const int32_t bold =
        MakeXF(m, [](TXc12XFEditor& e) { e.SetFontStyle(Xc12FontStyleBit(xfsBold)); });
    // A blank cell is stored for its format alone. It must still be written, as a cell element
    // with a style and no value, or the formatting of D2 would be lost.
    cells.StoreBlank(3, 1, bold);
    // The row header carries a format of its own besides those of its cells, which is written as
    // the row's style together with customFormat. The cells A2 to C2 of the same row keep format 0
    // and so get no style attribute.
    TXLSMMURowHeader* row = cells.AddRow(1, bold);
    // Row heights are held in twentieths of a point: 300 is written as 15. The custom height
    // option set next is what keeps the height in the file when it equals the sheet's default.
    row->Height = 300;
    row->Options |= uint8_t(1u << xroCustomHeight);
    row->OutlineLevel = 2;
    TXc12Column* run = sheet->Columns.Add(m.manager.FStyleSheet->FXFs->DefaultXF());
    // Column runs count from 0 in the model and from 1 in the file, both ends included, so 0 to 2
    // becomes min 1 and max 3. One run gives one col element for its three columns.
    run->Min = 0;
    run->Max = 2;
    run->Width = 20.5;
    run->Options = uint8_t(1u << xcoCustomWidth);
    // Rows 4 to 5 and columns 0 to 1 are A5:B6. The merged range holds no stored cells, so it does
    // not stretch the sheet's dimension, which still ends at row 2.
    sheet->MergedCells->Add(TXLSCellArea{.Row1 = 4, .Row2 = 5, .Col1 = 0, .Col2 = 1});

    const std::string xml = Parts(SaveModel(m))["xl/worksheets/sheet1.xml"];
    // The column counter starts again so that the references are built in the same order in which
    // the numbers were stored above.
    col = 0;
    for (const auto& n : numbers) {
        const std::string ref = win::wide_to_utf8(ColRowToRefStr(col++, 0));
        EXPECT_TRUE(Contains(xml, "<c r=\"" + ref + "\"><v>" + n.text + "</v></c>"))
            << n.text << "\n"
            << xml;
    }
    // The format's index is put in as text because it is a position in the style list and no fixed
    // number. It is expected twice, on row 2 and on the blank cell D2. The string cell C2 has the
    // value 0, the slot of the only string in the workbook.
    const std::string s = std::to_string(bold);
    for (const std::string& part :
         {std::string("<row r=\"2\" s=\"") + s +
              "\" customFormat=\"1\" ht=\"15\" customHeight=\"1\" "
              "outlineLevel=\"2\">",
          std::string("<c r=\"A2\" t=\"b\"><v>1</v></c><c r=\"B2\" t=\"e\"><v>#DIV/0!</v></c>"
                      "<c r=\"C2\" t=\"s\"><v>0</v></c><c r=\"D2\" s=\"") +
              s + "\"/>",
          std::string("<cols><col min=\"1\" max=\"3\" width=\"20.5\" customWidth=\"1\"/></cols>"),
          std::string("<mergeCells count=\"1\"><mergeCell ref=\"A5:B6\"/></mergeCells>"),
          std::string("<dimension ref=\"A1:I2\"/>")})
        EXPECT_TRUE(Contains(xml, part)) << part << "\n" << xml;
}

// The style sheet's lists are written item for item, a free slot of the cell
// formats as an empty format, so that cells, rows and columns name the
// formats by their positions.
TEST(WriteXLSX, TheStyleSheetIsWrittenSlotForSlot) {
    Model m;
    TXc12DataWorksheet* sheet = AddSheet(m, u"S");
    // Slot 0 of this array is never used, so that the index matches the format's number and the
    // row its value is stored in: format i is on cell A(i+1), with i as the value.
    int32_t xf[5];
    for (int i = 1; i <= 4; ++i)
        xf[i] = MakeXF(m, [i](TXc12XFEditor& e) { e.SetFontSize(10 + i); });
    // The fourth format is made anew with an underline and a number format, and the index kept
    // from the loop is overwritten. It is the format behind the slot that gets freed, so it shows
    // whether positions after a gap stay put.
    xf[4] = MakeXF(m, [](TXc12XFEditor& e) {
        e.SetFontUnderline(xulSingle);
        e.SetNumberFormat(u"0.000");
    });
    for (int i = 1; i <= 4; ++i)
        sheet->Cells->StoreFloat(0, i, xf[i], i);
    // The third format's slot is free.
    sheet->Cells->StoreFloat(0, 3, 0, 3);
    // The order matters here: cell A4 has just been stored again with the default format, so no
    // cell names the third format any more when its slot is emptied. FreeAndNil leaves a null
    // entry in the list instead of closing the gap, so the fourth format keeps its index.
    const int32_t freed = xf[3];
    m.manager.FStyleSheet->FXFs->FreeAndNil(m.manager.FStyleSheet->FXFs->GetItems(freed));
    m.manager.FStyleSheet->FNumFmts->GetItems(14)->SetValue(u"yyyy-mm-dd");
    // A row and a column of the last format, and a formula cell of it.
    m.manager.FStyleSheet->XFEditor().UseStyle(m.manager.FStyleSheet->FXFs->GetItems(xf[4]));
    // Row index 7 is row 8 in the file, and the column run below covers index 3 alone, written as
    // column 4. Together with the formula cell B5 this puts the fourth format on each kind of
    // thing that can name one.
    sheet->Cells->AddRow(7, xf[4]);
    TXc12Column* run = sheet->Columns.Add(m.manager.FStyleSheet->FXFs->GetItems(xf[4]));
    run->Min = run->Max = 3;
    // The cell store has one formula helper that is filled and then stored. Clear comes first so
    // that nothing of an earlier formula stays in it. The result is given by hand: A5 holds 4, so
    // A5*2 is 8.
    TXLSFormulaHelper& h = sheet->Cells->FormulaHelper();
    h.Clear();
    h.FCol = 1;
    h.FRow = 4;
    h.FStyle = xf[4];
    h.FFormula = u"A5*2";
    h.SetAsFloat(8);
    sheet->Cells->StoreFormula();

    const auto parts = Parts(SaveModel(m));
    const std::string styles = parts.at("xl/styles.xml");
    // Guards the rest of the test: if the preparation of the save had put something into the freed
    // slot, the checks for an empty format would be looking at something else.
    ASSERT_EQ(m.manager.FStyleSheet->FXFs->GetItems(freed), nullptr) << "the slot was not freed";
    const int32_t slots = m.manager.FStyleSheet->FXFs->Count();
    // The text runs from the start of the cell format list to the end of the style sheet, so later
    // sections are still in it. The walks below count from the front and stay within the list as
    // long as the index is below the number of slots.
    const std::string cellXfs = styles.substr(styles.find("<cellXfs"));
    // Counts opening brackets up to the closing tag and takes one off for the list's own tag; six
    // formats give seven brackets and so 6. This holds because the formats here set only fonts and
    // number formats, so each xf is a single tag without alignment or protection inside.
    const size_t xfs =
        size_t(std::count(cellXfs.begin(), cellXfs.begin() + ptrdiff_t(cellXfs.find("</cellXfs>")),
                          '<')) -
        1;
    EXPECT_EQ(xfs, size_t(slots)) << styles;
    EXPECT_TRUE(Contains(styles, "<cellXfs count=\"" + std::to_string(slots) + "\">"));
    // The free slot is an empty format (all its ids 0, nothing applied);
    // the fourth format keeps its place, with its font and number format.
    size_t empty = cellXfs.find("<xf ");
    // Steps from one format to the next as often as the freed index says, starting at format 0, so
    // the position found is that of the freed slot itself.
    for (int32_t i = 0; i < freed; ++i)
        empty = cellXfs.find("<xf ", empty + 1);
    const std::string blank =
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>";
    EXPECT_EQ(cellXfs.substr(empty, blank.size()), blank) << cellXfs;
    // The index is the one MakeXF gave before the save. Cell, row, column and formula cell must
    // all still name it; had the gap been closed, it would now be one lower.
    const std::string moved = std::to_string(xf[4]);
    const std::string& ws = parts.at("xl/worksheets/sheet1.xml");
    for (const std::string& named :
         {"<c r=\"A5\" s=\"" + moved + "\">", "<row r=\"8\" s=\"" + moved + "\" customFormat=\"1\"",
          "<col min=\"4\" max=\"4\" style=\"" + moved + "\"/>",
          "<c r=\"B5\" s=\"" + moved + "\"><f>A5*2</f>",
          "<c r=\"A3\" s=\"" + std::to_string(xf[2]) + "\">"})
        EXPECT_TRUE(Contains(ws, named)) << named << "\n" << ws;
    // The same walk as for the empty format, now to the fourth one. The text is then cut at the
    // end of that tag, so an apply flag of a neighbouring format can not satisfy the check.
    size_t at = cellXfs.find("<xf ");
    for (int32_t i = 0; i < xf[4]; ++i)
        at = cellXfs.find("<xf ", at + 1);
    const std::string last = cellXfs.substr(at, cellXfs.find('>', at) - at);
    EXPECT_TRUE(Contains(last, "applyNumberFormat=\"1\" applyFont=\"1\"")) << last;
    // The redefined built-in format is written under its id; built-ins as
    // they are are not.
    EXPECT_TRUE(Contains(styles, "<numFmt numFmtId=\"14\" formatCode=\"yyyy-mm-dd\"/>")) << styles;
    EXPECT_FALSE(Contains(styles, "numFmtId=\"15\" formatCode")) << styles;
    // A font whose only setting besides size and name is single underline
    // keeps it.
    EXPECT_TRUE(Contains(styles, "<u/>")) << styles;
    // In the style sheet a font without a scheme states that as "none". The fonts of text runs in
    // the shared strings behave differently and leave the element out, as the next test checks.
    EXPECT_TRUE(Contains(styles, "<scheme val=\"none\"/>")) << styles;
    // The pattern none writes no pattern type.
    EXPECT_TRUE(Contains(styles, "<fills count=\"2\"><fill><patternFill><fgColor"));
    EXPECT_TRUE(Contains(styles, "<patternFill patternType=\"gray125\">")) << styles;
}

TEST(WriteXLSX, SharedStringsKeepTheirSlotsRunsAndEscapes) {
    Model m;
    TXc12DataWorksheet* sheet = AddSheet(m, u"S");
    TXLSCellMMU& cells = *sheet->Cells;
    // The strings take slots in the order they are stored: "first" is 0, "gone" 1, the control
    // character text 2. Cells name strings by slot, so the positions have to survive when one of
    // them is no longer used.
    cells.StoreString(0, 0, 0, u"first");
    cells.StoreString(0, 1, 0, u"gone");
    // Two cases in one text. The character with code 1 has no place in XML and needs an escape,
    // while the literal _x0041_ already looks like one and would come back as the letter A if it
    // were written as it stands. The blank after the code also ends the C++ escape, since the b of
    // "bell" is a hexadecimal digit.
    cells.StoreString(0, 2, 0, UnicodeString(u"tab\there\x01 bell _x0041_"));
    // Halves of surrogate pairs without their other half are no XML
    // characters: escaped, they read back as they were; a pair stays whole.
    const UnicodeString lone = u"lone \xD83D and \xDE00, both \xDE00\xD83D, a pair \U0001F600";
    cells.StoreString(0, 4, 0, lone);
    cells.StoreFloat(0, 1, 0, 1); // frees the slot of "gone"
    TXc12Font* bold = m.manager.FStyleSheet->FFonts->Add();
    bold->SetName(u"Arial");
    bold->SetSize(10);
    bold->SetStyle(Xc12FontStyleBit(xfsBold));
    // The run starts at character 3, so "def" is bold and "abc" has no font. The string list gets
    // the text with its run and returns the slot, and the cell is then stored by that number
    // instead of by text.
    TXc12FontRun run;
    run.Index = 3;
    run.Font = bold;
    const int32_t rich = m.manager.FSST->AddFormattedString(u"abcdef", &run, 1);
    cells.StoreString(0, 3, 0, rich);

    // The freed slot of "gone" is expected as an empty item between its neighbours. Leaving it out
    // would move every later string down by one, and the cells would show the wrong texts.
    auto parts = Parts(SaveModel(m));
    const std::string& sst = parts["xl/sharedStrings.xml"];
    EXPECT_TRUE(Contains(sst, "<si><t>first</t></si><si><t/></si>") ||
                Contains(sst, "<si><t>first</t></si><si><t></t></si>"))
        << sst;
    // Runs alone, without an empty plain text before them.
    EXPECT_TRUE(Contains(sst, "<si><r><t>abc</t></r><r><rPr><rFont val=\"Arial\"/><b/>")) << sst;
    // A run's font without a scheme writes none.
    EXPECT_FALSE(Contains(sst, "<scheme")) << sst;

    // Read back through the element layer, the texts are the same.
    xpgParserXLSX::TXPGDocXLSX doc;
    // The reader calls back once for each string item, and the callback has to be in place before
    // the load starts. It collects the plain text of the item; a string made of runs has none
    // there and gives an empty entry, which keeps the positions in step with the slots.
    std::vector<UnicodeString> texts;
    doc.GetSst().FOnReadSi = [&](xpgPElement::TXpgElement* si) {
        texts.push_back(static_cast<xpgParserXLSX::TCT_Rst&>(*si)._FT);
    };
    TMemoryStream in(sst);
    doc.LoadFromStream(in);
    ASSERT_GE(texts.size(), 3u) << sst;
    EXPECT_EQ(texts[0], u"first");
    EXPECT_EQ(texts[2], UnicodeString(u"tab\there\x01 bell _x0041_"));
    // A half of a pair becomes an escape with its code. The two halves in the wrong order are two
    // lone ones, so two escapes stand side by side, while the proper pair at the end goes out as
    // one four-byte UTF-8 character.
    EXPECT_TRUE(Contains(sst, "<t>lone _xD83D_ and _xDE00_, both _xDE00__xD83D_, a pair "
                              "\xF0\x9F\x98\x80</t>"))
        << sst;
    // Searched for anywhere in the list, so that this check does not depend on the slot the string
    // was given.
    EXPECT_NE(std::find(texts.begin(), texts.end(), lone), texts.end());
}

TEST(WriteXLSX, DefinedNamesTakeTheirBuiltInNamesAndSkipDeletedOnes) {
    Model m;
    AddSheet(m, u"S");
    TXc12DefinedNames& names = *m.manager.FWorkbook->DefinedNames;
    // The second argument is the sheet a name belongs to: 0 is written as localSheetId, while -1
    // stands for the whole workbook and writes no such attribute. The print area is added as a
    // built-in name and gets the _xlnm. prefix in the file.
    names.Add(bnPrintArea, 0)->SetContent(u"S!$A$1:$B$2");
    names.Add(u"Gone", -1)->SetContent(u"S!$A$1");
    names.Add(u"Total", -1)->SetContent(u"S!$C$3");
    // Index 1 is "Gone", the second name added. The names around it must come out in their old
    // order, with no empty element in its place.
    names.DoDelete(1);
    const std::string workbook = Parts(SaveModel(m))["xl/workbook.xml"];
    EXPECT_TRUE(Contains(workbook, "<definedNames><definedName name=\"_xlnm.Print_Area\" "
                                   "localSheetId=\"0\">S!$A$1:$B$2</definedName><definedName "
                                   "name=\"Total\">S!$C$3</definedName></definedNames>"))
        << workbook;
    EXPECT_FALSE(Contains(workbook, "Gone"));
}

// ---- formula cells ---------------------------------------------------------------------------

// A formula cell stored as the cell store's formula helper carries it: the
// text compiled through the codec when asked, else kept as text.
struct FormulaCell {
    // Both count from 0, so column 1 and row 3 are cell B4.
    int32_t col, row;
    TXLSCellFormulaType type;
    const char16_t* text; // nullptr: no formula (array and data-table members)
    // Compiled formulas are turned back into text when the sheet is written, while the others are
    // written from the stored text. Both ways are tested because either kind can be in a cell.
    bool compiled;
    const char16_t* area; // the array formula's or data table's range
};

template <class V>
void StoreFormula(TXLSFormulaHandler& codec, TXc12DataWorksheet& sheet, const FormulaCell& f,
                  const V& cached) {
    // Compiles first and fills the helper afterwards, so a formula that does not compile leaves
    // the helper alone. The template parameter is the type of the cached value and decides how the
    // cell is typed in the file. The function returns nothing because the ASSERT macros need that;
    // a failed one leaves this function but not the calling test.
    TXLSCellMMU& cells = *sheet.Cells;
    TXLSFormulaHelper& h = cells.FormulaHelper();
    std::vector<uint8_t> ptgs;
    if (f.text && f.compiled) {
        // Column and row of the formula cell go in with the text, as does the sheet's index, so a
        // sheet named in a formula has to exist before this call. A positive result means the
        // formula was compiled.
        ASSERT_GT(codec.EncodeFormula(f.text, ptgs, sheet.GetIndex(), f.col, f.row, true), 0)
            << Utf8(f.text);
    }
    h.Clear();
    h.FCol = f.col;
    h.FRow = f.row;
    h.FStyle = 0;
    h.FFormulaType = f.type;
    h.FFormula = f.text ? f.text : u"";
    // The bytes are handed over as a pointer and a size. They belong to the local vector, which
    // lives until after the cell has been stored.
    if (!ptgs.empty()) {
        h.SetPtgs(ptgs.data());
        h.FPtgsSize = int32_t(ptgs.size());
    }
    h.FHasApply = false;
    if (f.area) h.SetStrTargetRef(f.area);
    // The branch is chosen at compile time by the exact type of the value. A result of six must
    // therefore be given as 6.0: a plain 6 is an int and would fall through to the string branch.
    if constexpr (std::is_same_v<V, double>)
        h.SetAsFloat(cached);
    else if constexpr (std::is_same_v<V, bool>)
        h.SetAsBoolean(cached);
    else if constexpr (std::is_same_v<V, TXc12CellError>)
        h.SetAsError(cached);
    else
        h.SetAsString(cached);
    cells.StoreFormula();
}

TEST(WriteXLSX, FormulaCellsWriteTheirTextAndCachedValue) {
    Model m;
    TXc12DataWorksheet* sheet = AddSheet(m, u"S");
    // The second sheet has to be there before the formula naming it is compiled below. Its name
    // holds a blank, which makes quotes necessary in the formula text.
    AddSheet(m, u"Other sheet");
    TXLSFormulaHandler codec(m.manager);
    for (int32_t r = 0; r < 3; ++r)
        sheet->Cells->StoreFloat(0, r, 0, r + 1);
    using F = FormulaCell;
    // A1 to A3 hold 1, 2 and 3, so the cached values given here are the true results, such as 6
    // for the sum. The next formula starts with an equals sign and is kept as text; the file must
    // have it without that sign.
    StoreFormula(codec, *sheet, F{0, 3, xcftNormal, u"SUM(A1:A3)", true, nullptr}, 6.0);
    StoreFormula(codec, *sheet, F{0, 4, xcftNormal, u"=A1*2", false, nullptr}, 2.0);
    StoreFormula(codec, *sheet, F{1, 0, xcftNormal, u"\"n=\"&A1&\"<\"", true, nullptr},
                 UnicodeString(u"n=1<"));
    StoreFormula(codec, *sheet, F{1, 1, xcftNormal, u"A3>2", true, nullptr}, true);
    StoreFormula(codec, *sheet, F{1, 2, xcftNormal, u"1/0", true, nullptr}, errDiv0);
    StoreFormula(codec, *sheet,
                 F{1, 3, xcftNormal, u"'Other sheet'!B2+IF(A1,0.5,2)", true, nullptr}, 0.5);
    // The first cell of an array formula carries the text and the range C1:C3, and the members
    // below it carry no formula, just their share of the result: 2, 4 and 6. In the file the
    // members must therefore look like plain number cells.
    StoreFormula(codec, *sheet, F{2, 0, xcftArray, u"A1:A3*2", true, u"C1:C3"}, 2.0);
    StoreFormula(codec, *sheet, F{2, 1, xcftArrayChild, nullptr, false, nullptr}, 4.0);
    StoreFormula(codec, *sheet, F{2, 2, xcftArrayChild, nullptr, false, nullptr}, 6.0);

    // A data table: its range, input cells and options, no formula text.
    TXLSFormulaHelper& h = sheet->Cells->FormulaHelper();
    h.Clear();
    h.FCol = 3;
    h.FRow = 0;
    h.FStyle = 0;
    h.FFormulaType = xcftDataTable;
    h.FFormula.clear();
    h.SetStrTargetRef(u"D1:E2");
    // The value sets two option bits, which the expected markup shows as dt2D and del1. The two
    // input cells A1 and B7 go out as r1 and r2, and the range D1:E2 as ref.
    h.FTableOptions = 0x05;
    h.SetStrR1(u"A1");
    h.SetStrR2(u"B7");
    h.SetAsFloat(9);
    sheet->Cells->StoreFormula();

    const std::string xml = Parts(SaveModel(m))["xl/worksheets/sheet1.xml"];
    EXPECT_TRUE(Contains(xml, "<c r=\"D1\"><f t=\"dataTable\" ref=\"D1:E2\" dt2D=\"1\" "
                              "del1=\"1\" r1=\"A1\" r2=\"B7\""))
        << xml;
    // Each cell is compared as a whole, so an extra attribute fails the check too. A number has no
    // type, text results have t="str", booleans "b" and errors "e". Quotes, apostrophes,
    // ampersands and angle brackets in formulas are escaped.
    for (const char* cell :
         {"<c r=\"A4\"><f>SUM(A1:A3)</f><v>6</v></c>", "<c r=\"A5\"><f>A1*2</f><v>2</v></c>",
          "<c r=\"B1\" "
          "t=\"str\"><f>&quot;n=&quot;&amp;A1&amp;&quot;&lt;&quot;</f><v>n=1&lt;</v></c>",
          "<c r=\"B2\" t=\"b\"><f>A3&gt;2</f><v>1</v></c>",
          "<c r=\"B3\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>",
          "<c r=\"B4\"><f>&apos;Other sheet&apos;!B2+IF(A1,0.5,2)</f><v>0.5</v></c>",
          "<c r=\"C1\"><f t=\"array\" ref=\"C1:C3\">A1:A3*2</f><v>2</v></c>",
          "<c r=\"C2\"><v>4</v></c>", "<c r=\"C3\"><v>6</v></c>"})
        EXPECT_TRUE(Contains(xml, cell)) << cell << "\n" << xml;
    // The si attribute marks formulas shared between cells. None are expected, so each formula
    // cell must carry its own text.
    EXPECT_FALSE(Contains(xml, " si=")) << xml;
}

// The cell grid is written as bytes straight from the cell store; the row
// and cell elements give the reference markup, which it must equal byte for
// byte: every cell type, styles, far columns and rows, row options, formula
// cells between plain ones, and enough rows to pass the writer's blocks.
TEST(WriteXLSX, TheCellGridAsBytesIsTheMarkupOfTheRowAndCellElements) {
    Model m;
    TXc12DataWorksheet* sheet = AddSheet(m, u"S");
    // Set to 15 points, in twentieths. Rows of exactly this height are written without one, which
    // the count of heights at the end of this test depends on.
    sheet->SheetFormatPr.DefaultRowHeight = 300;
    TXLSCellMMU& cells = *sheet->Cells;
    TXLSFormulaHandler codec(m.manager);
    const int32_t bold =
        MakeXF(m, [](TXc12XFEditor& e) { e.SetFontStyle(Xc12FontStyleBit(xfsBold)); });
    // The values lie around the limits of one, two and four byte integers and around the change
    // between plain and exponent notation. 0.1f is a float widened to a double, so it needs many
    // more digits than 0.1.
    const double numbers[] = {0,       -0.0,  1,    -1,   127,   128,         32767,
                              -32769,  2.5,   0.01, 1e15, -1e15, 123456.789,  1e-7,
                              1.0 / 3, 4e300, 1e14, 0.1f, 99.99, 2147483648.0};
    // 17 digits, and numbers no reader takes (written as #NUM!).
    const double more[] = {15584.003472222223, std::nan(""), HUGE_VAL, -HUGE_VAL};
    int32_t col = 0;
    for (double n : numbers) {
        // Every second number is bold, so cells with and without a style attribute alternate and
        // neither writing path can carry a style over to the next cell unnoticed.
        cells.StoreFloat(col, 0, col % 2 ? bold : 0, n);
        ++col;
    }
    for (double n : more)
        cells.StoreFloat(col++, 0, 0, n);
    // These columns are where the letters change: Z and AA, ZZ and AAA, and XFD as the last column
    // of a sheet. A faulty step in the column names would show at one of them.
    const int32_t farColumns[] = {25, 26, 701, 702, 16383};
    for (int32_t c : farColumns)
        cells.StoreString(c, 1, 0, u"far & <away>");
    // Each error code is stored in the column of the same number, so the whole range of errors is
    // covered in one row without two of them sharing a cell.
    for (int32_t e = errNull; e <= errGettingData; ++e)
        cells.StoreError(e, 2, bold, TXc12CellError(e));
    cells.StoreBoolean(0, 3, 0, true);
    cells.StoreBoolean(1, 3, bold, false);
    cells.StoreBlank(2, 3, bold);
    StoreFormula(codec, *sheet, FormulaCell{3, 3, xcftNormal, u"A1+B1", true, nullptr}, 3.0);
    cells.StoreString(4, 3, bold, u"after the formula");
    StoreFormula(codec, *sheet, FormulaCell{5, 3, xcftNormal, u"\"a\"&\"b\"", true, nullptr},
                 UnicodeString(u"ab"));
    // The cached result is not a number, which can not go into the file as it is. What matters
    // here is that both writing paths treat such a formula result alike.
    StoreFormula(codec, *sheet, FormulaCell{6, 3, xcftNormal, u"A1/0", true, nullptr},
                 std::nan(""));
    // A formula nothing calculated.
    {
        TXLSFormulaHelper& h = cells.FormulaHelper();
        h.Clear();
        h.FCol = 7;
        h.FRow = 3;
        h.FStyle = bold;
        h.FFormula = u"A1+1";
        // A formula without a result is a state of its own and differs from a result of 0: the
        // cell is written with its formula and no value.
        h.SetNoResult();
        cells.StoreFormula();
    }
    // Row headers: each option alone, a style, a height of its own without
    // the custom mark, and rows with a header and no cells.
    for (int bit = 0; bit <= xroPhonetic; ++bit)
        cells.AddRow(10 + bit, 0)->Options = uint8_t(1u << bit);
    // Row 21 has a style and an outline level, row 22 a height of 405 twentieths, which is 20.25
    // points, and row 23 the default height with the custom mark. They part the cases in which a
    // height is written from those in which it is not.
    cells.AddRow(20, bold)->OutlineLevel = 3;
    cells.StoreFloat(0, 20, 0, 1);
    cells.AddRow(21, 0)->Height = 405;
    cells.StoreFloat(0, 21, 0, 2);
    TXLSMMURowHeader* custom = cells.AddRow(22, 0);
    custom->Height = 300;
    custom->Options = uint8_t(1u << xroCustomHeight);
    // The last row a sheet can have, 1048576 in the file. It has a cell but no header, and lies
    // far behind the others, so a gap in the rows is covered as well.
    cells.StoreFloat(0, 1048575, 0, 3);
    // 2500 rows of eight cells, 20000 in all, with a bold one in each row. This is the bulk that
    // makes the sheet longer than one output block.
    for (int32_t r = 100; r < 2600; ++r)
        for (int32_t c = 0; c < 8; ++c)
            cells.StoreFloat(c, r, c == 3 ? bold : 0, r * 0.25 + c);

    // A sheet without a default row height.
    TXLSCellMMU& other = *AddSheet(m, u"T")->Cells;
    // This sheet leaves its default height unset. Its second row is 255 twentieths high, or 12.75
    // points, and differs from the 15 points the file then states.
    other.StoreFloat(0, 0, 0, 1);
    other.AddRow(1, 0)->Height = 255;
    other.StoreFloat(0, 1, 0, 2);

    // Takes the raw parts and not the Plain form, since the comparison is about every byte, line
    // ends and blanks included. The parts come in the order of the sheets.
    auto sheets = [](const std::string& package) {
        std::vector<std::string> parts;
        for (auto& [name, data] : ReadZip(package))
            if (name.starts_with("xl/worksheets/sheet")) parts.push_back(data);
        return parts;
    };
    const std::vector<std::string> bytes = sheets(SaveModel(m));
    ASSERT_EQ(bytes.size(), 2u);
    // Makes sure that the test still covers a sheet longer than 64 KB. If fewer rows were stored
    // above, this would fail before the comparison could pass on a short sheet alone.
    ASSERT_GT(bytes[0].size(), 64u * 1024);
    EXPECT_EQ(bytes, sheets(SaveModel(m, true)));
    // Rows of the sheet's default height have no height unless marked as of
    // custom height; other heights are kept. A sheet without a default
    // height of its own states the engine's, 15 points.
    for (const char* part : {"<sheetFormatPr defaultRowHeight=\"15\"/>",
                             "<row r=\"1\"><c r=\"A1\">", "<row r=\"2\" ht=\"12.75\"><c r=\"A2\">"})
        EXPECT_TRUE(Contains(Plain(bytes[1]), part)) << part << "\n" << bytes[1];
    const std::string plain = Plain(bytes[0]);
    for (const char* row :
         {"<row r=\"1\"><c r=\"A1\"><v>0</v></c>", "<row r=\"11\" hidden=\"1\">",
          "<row r=\"12\" ht=\"15\" customHeight=\"1\">", "<row r=\"22\" ht=\"20.25\">",
          "<row r=\"23\" ht=\"15\" customHeight=\"1\">", "<row r=\"101\"><c r=\"A101\">"})
        EXPECT_TRUE(Contains(plain, row)) << row;
    // Counts the attribute with the blank in front of it. Without the blank, the end of
    // customHeight would be counted too, because it also finishes in the letters "ht" before the
    // equals sign.
    size_t heights = 0;
    for (size_t at = plain.find(" ht="); at != std::string::npos; at = plain.find(" ht=", at + 1))
        ++heights;
    EXPECT_EQ(heights, 3u); // rows 12, 22 and 23
}

// ---- comments and tables ---------------------------------------------------------------------

TXc12Comment* AddComment(Model& m, TXc12DataWorksheet& sheet, int32_t col, int32_t row,
                         const char16_t* author, const char16_t* text, int32_t boldFrom = -1) {
    TXc12Comments& comments = sheet.Comments;
    TXc12Comment* c = comments.Add();
    c->SetCol(col);
    c->SetRow(row);
    c->Text = text;
    // An author is looked up before being added, so two comments by Ann share one entry and the
    // same author id. Adding without the lookup would list her twice.
    TXc12Author* a = comments.Authors.Find(author);
    c->SetAuthor(a ? a : comments.Authors.Add(author));
    if (boldFrom >= 0) {
        // The local font serves only as a description. The style sheet returns the font it holds
        // with these settings, and the run points at that one, because the local font is gone when
        // this function returns.
        TXc12Font font;
        font.SetName(u"Verdana");
        font.SetSize(9);
        font.SetStyle(Xc12FontStyleBit(xfsBold));
        TXc12FontRun* run = c->AddFontRun();
        run->Index = boldFrom;
        run->Font = m.manager.FStyleSheet->XFEditor().UseRequiredFont(font);
    }
    return c;
}

// Comments on the second and third sheets: the parts carry their sheet's
// number, the authors go on from sheet to sheet, and every comment gets its
// note shape in the sheet's VML drawing.
void BuildComments(Model& m) {
    // The first sheet has a cell and no comments, so the test can see that the numbers in the part
    // names are those of the sheets: the first comment part must be number 2.
    AddSheet(m, u"None")->Cells->StoreFloat(0, 0, 0, 1);
    TXc12DataWorksheet* second = AddSheet(m, u"Notes");
    second->Cells->StoreString(1, 1, 0, u"noted");
    // The bold run begins at character 2, which splits the text into "He" and "llo there". The
    // comment on A1 is bold from character 0 and so must have no leading piece, and the one on C3
    // has no run at all.
    AddComment(m, *second, 1, 1, u"Ann", u"Hello there", 2);
    AddComment(m, *second, 2, 2, u"Bob", u"plain & <simple>");
    AddComment(m, *second, 0, 0, u"Ann", u"Bold all", 0);
    TXc12DataWorksheet* third = AddSheet(m, u"More");
    AddComment(m, *third, 3, 4, u"Cy", u"third");
}

TEST(WriteXLSX, CommentsGetTheirPartsNoteShapesAndAuthorIds) {
    Model m;
    BuildComments(m);
    const std::string package = SaveModel(m);
    const std::vector<std::string> names = Names(package);
    // Gives the position of a part, or the number of entries when it is missing. The last check on
    // order uses this to state that there is no comments1.xml.
    auto at = [&names](const std::string& name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    // A sheet's parts come before the sheet, the note shapes first.
    EXPECT_LT(at("xl/drawings/vmlDrawing2.vml"), at("xl/comments2.xml"));
    EXPECT_LT(at("xl/comments2.xml"), at("xl/worksheets/sheet2.xml"));
    EXPECT_LT(at("xl/comments3.xml"), at("xl/worksheets/sheet3.xml"));
    EXPECT_EQ(at("xl/comments1.xml"), ptrdiff_t(names.size()));
    auto parts = Parts(package);
    // The sheet's relationships stand in the order in which its parts are written, note shapes
    // first. The sheet itself must name rId1 as its legacyDrawing, because that is what ties the
    // shapes to it.
    EXPECT_EQ(Relationships(parts["xl/worksheets/_rels/sheet2.xml.rels"]),
              (std::vector<std::string>{"rId1 vmlDrawing ../drawings/vmlDrawing2.vml",
                                        "rId2 comments ../comments2.xml"}));
    EXPECT_TRUE(Contains(parts["xl/worksheets/sheet2.xml"], "<legacyDrawing r:id=\"rId1\"/>"))
        << parts["xl/worksheets/sheet2.xml"];
    EXPECT_FALSE(Contains(parts["xl/worksheets/sheet1.xml"], "legacyDrawing"));

    const std::string& second = parts["xl/comments2.xml"];
    for (const char* part :
         {"<authors><author>Ann</author><author>Bob</author></authors>",
          // Text before the first formatted run is a run of its own.
          "<comment ref=\"B2\" authorId=\"0\"><text><r><t>He</t></r><r><rPr>",
          "<rFont val=\"Verdana\"/>", "<t>llo there</t></r></text></comment>",
          "<comment ref=\"C3\" authorId=\"1\"><text><t>plain &amp; &lt;simple&gt;</t></text>",
          // A run from the first character: no unformatted run before it.
          "<comment ref=\"A1\" authorId=\"0\"><text><r><rPr>"})
        EXPECT_TRUE(Contains(second, part)) << part << "\n" << second;
    // A rich text is its runs alone: no empty plain text before them.
    EXPECT_FALSE(Contains(second, "<t/><r>")) << second;
    // The third sheet lists the authors of the second before its own, so Cy has id 2 although the
    // sheet has just one comment. The id is a position in the list of the same part, so list and
    // id have to agree.
    EXPECT_TRUE(Contains(parts["xl/comments3.xml"],
                         "<authors><author>Ann</author><author>Bob</author><author>Cy</author>"
                         "</authors><commentList><comment ref=\"D5\" authorId=\"2\">"))
        << parts["xl/comments3.xml"];

    const std::string& vml = parts["xl/drawings/vmlDrawing2.vml"];
    EXPECT_TRUE(Contains(vml, "<v:shapetype id=\"_x0000_t202\"")) << vml;
    // The blank in the searched text keeps the shapetype element out of the count. Three comments
    // on the sheet must give three shapes.
    size_t shapes = 0;
    for (size_t p = vml.find("<v:shape "); p != std::string::npos; p = vml.find("<v:shape ", p + 1))
        ++shapes;
    EXPECT_EQ(shapes, 3u) << vml;
    // The note shape counts rows and columns from 0, so the comment on C3 has row 2 and column 2
    // here, while the comments part names the same cell as C3.
    EXPECT_TRUE(Contains(vml, "<x:Row>2</x:Row><x:Column>2</x:Column>")) << vml;
    const std::string& types = parts["[Content_Types].xml"];
    EXPECT_TRUE(Contains(types, "PartName=\"/xl/comments2.xml\"")) << types;
    EXPECT_TRUE(Contains(types, "Extension=\"vml\"")) << types;
}

// One table on each of two sheets, the second with a calculated column, a
// filter range and a kept query table.
void BuildTables(Model& m) {
    // The two tables have the same shape and different extras, so attributes that appear for the
    // second and not for the first show that empty settings are left out. The column names are the
    // texts of the header cells, as a table requires.
    for (int32_t s = 0; s < 2; ++s) {
        TXc12DataWorksheet* sheet = AddSheet(m, s == 0 ? u"First" : u"Second");
        const char16_t* heads[] = {u"Name", u"Area", u"Twice"};
        for (int32_t c = 0; c < 3; ++c)
            sheet->Cells->StoreString(c, 0, 0, heads[c]);
        for (int32_t r = 1; r <= 3; ++r) {
            sheet->Cells->StoreString(0, r, 0, u"Wall");
            sheet->Cells->StoreFloat(1, r, 0, r * 1.5);
            sheet->Cells->StoreFloat(2, r, 0, r * 3.0);
        }
        TXc12Table* table = sheet->Tables.Add();
        // Table ids count on across the sheets. They match the numbers of the table parts, which
        // also run through the whole package.
        table->Id = s + 1;
        table->Name = table->DisplayName = s == 0 ? u"Walls" : u"MoreWalls";
        // One header row and three rows of data in three columns, A1:C4.
        table->Ref = TXLSCellArea{.Row1 = 0, .Row2 = 3, .Col1 = 0, .Col2 = 2};
        table->TableStyleInfo.Name = u"TableStyleMedium2";
        table->TableStyleInfo.ShowRowStripes = true;
        for (int32_t c = 0; c < 3; ++c) {
            TXc12TableColumn* column = table->TableColumns.Add();
            column->Id = c + 1;
            column->Name = heads[c];
        }
        if (s == 1) {
            table->TableColumns.GetItems(2)->CalculatedColumnFormula.Content =
                u"MoreWalls[[#This Row],[Area]]*2";
            table->AutoFilter.Ref = table->Ref;
            // The query table is kept as its XML text and goes out as a part of its own. It
            // belongs to the table and not to the sheet, so its relationship has to be in the
            // table's relationship part.
            table->QueryTable.LoadFromString(
                u"<queryTable xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                u"name=\"Query\" connectionId=\"1\" autoFormatId=\"16\"/>");
        }
    }
}

TEST(WriteXLSX, TablesArePartsOfTheirSheetsNumberedAcrossThePackage) {
    Model m;
    BuildTables(m);
    const std::string package = SaveModel(m);
    const std::vector<std::string> names = Names(package);
    auto at = [&names](const std::string& name) {
        return std::find(names.begin(), names.end(), name) - names.begin();
    };
    // A table is written before its sheet and a query table after its table. The second sheet's
    // table is table2, but its query table is queryTable1, as each kind of part has its own count.
    EXPECT_LT(at("xl/tables/table1.xml"), at("xl/worksheets/sheet1.xml"));
    EXPECT_LT(at("xl/tables/table2.xml"), at("xl/queryTables/queryTable1.xml"));
    EXPECT_LT(at("xl/queryTables/queryTable1.xml"), at("xl/worksheets/sheet2.xml"));
    auto parts = Parts(package);
    EXPECT_EQ(Relationships(parts["xl/worksheets/_rels/sheet2.xml.rels"]),
              (std::vector<std::string>{"rId1 table ../tables/table2.xml"}));
    EXPECT_EQ(Relationships(parts["xl/tables/_rels/table2.xml.rels"]),
              (std::vector<std::string>{"rId1 queryTable ../queryTables/queryTable1.xml"}));
    // The tablePart names the id found in the sheet's relationships; without that entry the table
    // part would be in the package and belong to no sheet.
    EXPECT_TRUE(Contains(parts["xl/worksheets/sheet1.xml"],
                         "<tableParts><tablePart r:id=\"rId1\"/></tableParts>"))
        << parts["xl/worksheets/sheet1.xml"];
    const std::string& first = parts["xl/tables/table1.xml"];
    EXPECT_TRUE(Contains(first, "<table xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/"
                                "2006/main\" id=\"1\" name=\"Walls\" displayName=\"Walls\" "
                                "ref=\"A1:C4\"><tableColumns count=\"3\"><tableColumn id=\"1\" "
                                "name=\"Name\"/>"))
        << first;
    // The first table has no filter range and no calculated column, so neither element may appear.
    // An empty autoFilter would be a setting the model does not have.
    EXPECT_FALSE(Contains(first, "autoFilter")) << first;
    EXPECT_FALSE(Contains(first, "calculatedColumnFormula")) << first;
    EXPECT_TRUE(
        Contains(first, "<tableStyleInfo name=\"TableStyleMedium2\" showRowStripes=\"1\"/>"))
        << first;
    const std::string& second = parts["xl/tables/table2.xml"];
    for (const char* part : {"<autoFilter ref=\"A1:C4\"/><tableColumns",
                             "<tableColumn id=\"3\" name=\"Twice\"><calculatedColumnFormula>"
                             "MoreWalls[[#This Row],[Area]]*2</calculatedColumnFormula>"})
        EXPECT_TRUE(Contains(second, part)) << part << "\n" << second;
    EXPECT_TRUE(Contains(parts["xl/queryTables/queryTable1.xml"], "name=\"Query\""));
    const std::string& types = parts["[Content_Types].xml"];
    EXPECT_TRUE(Contains(types, "PartName=\"/xl/tables/table2.xml\"")) << types;
}

// ---- a report read back by real clients ----------------------------------------------------

void ThinBox(TXc12XFEditor& e) {
    e.SetBorderLeftStyle(cbsThin);
    e.SetBorderTopStyle(cbsThin);
    e.SetBorderRightStyle(cbsThin);
    e.SetBorderBottomStyle(cbsThin);
}

// A report-like workbook: a bold bordered header with a fill, texts, numbers,
// dates, booleans, wrapped and centred cells, a merged title, two outline
// levels and column widths.
void BuildReport(Model& m) {
    // Formats are made once and then used by index for many cells. Each sets a different group of
    // properties, so a property that leaks from one edit to the next would show in the lines
    // openpyxl prints.
    TXc12DataWorksheet* sheet = AddSheet(m, u"Report");
    TXLSCellMMU& cells = *sheet->Cells;
    const int32_t title = MakeXF(m, [](TXc12XFEditor& e) {
        e.SetFontStyle(Xc12FontStyleBit(xfsBold) | Xc12FontStyleBit(xfsItalic));
        e.SetFontSize(14);
        e.SetAlignHoriz(chaCenter);
    });
    const int32_t header = MakeXF(m, [](TXc12XFEditor& e) {
        e.SetFontStyle(Xc12FontStyleBit(xfsBold));
        e.SetFillPattern(efpSolid);
        // At this level the colour is given with its alpha in front, here FF for opaque. The
        // workbook API used in BuildApiReport takes six-digit colours without it.
        e.SetFillColorRGB(0xFFDDEEFF);
        ThinBox(e);
    });
    const int32_t body = MakeXF(m, [](TXc12XFEditor& e) { ThinBox(e); });
    const int32_t wrapped = MakeXF(m, [](TXc12XFEditor& e) {
        e.SetAlignOptions(TXc12AlignmentOptions(1u << foWrapText));
        e.SetAlignVert(cvaTop);
        e.SetFontUnderline(xulSingle);
    });
    const int32_t date = MakeXF(m, [](TXc12XFEditor& e) { e.SetNumberFormat(u"yyyy-mm-dd"); });
    const int32_t red = MakeXF(m, [](TXc12XFEditor& e) { e.SetFontColorRGB(0xFFFF0000); });

    cells.StoreString(0, 0, title, u"Quantities by storey");
    sheet->MergedCells->Add(TXLSCellArea{.Row1 = 0, .Row2 = 0, .Col1 = 0, .Col2 = 3});
    const char16_t* heads[] = {u"Element", u"Count", u"Checked", u"Date"};
    for (int32_t c = 0; c < 4; ++c)
        cells.StoreString(c, 1, header, heads[c]);
    // Dates are day numbers with the time as a fraction: 45000 is 15 March 2023 and 45001.5 is
    // noon two dates on, at 16 March. The name of the second row has characters that need escaping
    // in XML, the third a line break.
    const struct {
        const char16_t* name;
        double count;
        bool checked;
        double date;
        int level;
    } rows[] = {{u"Wall", 12, true, 45000, 1},
                {u"Wall <load-bearing> & \"outer\"", 3.5, false, 45001.5, 2},
                {u"Slab\nwith two lines", -0.25, true, 45100, 2},
                {u"Beam", 1e-7, false, 1, 1}};
    int32_t r = 2;
    for (const auto& row : rows) {
        // Two cells leave the pattern on purpose: A5 gets the wrapped format for the text with two
        // lines, and B6 the red font. Both are named by their place in the expected lines.
        cells.StoreString(0, r, r == 4 ? wrapped : body, row.name);
        cells.StoreFloat(1, r, r == 5 ? red : body, row.count);
        cells.StoreBoolean(2, r, body, row.checked);
        cells.StoreFloat(3, r, date, row.date);
        cells.AddRow(r, 0)->OutlineLevel = uint8_t(row.level);
        ++r;
    }
    // The sheet states the deepest outline level of its rows, which is 2 here.
    sheet->SheetFormatPr.OutlineLevelRow = 2;
    const double widths[] = {30, 10.5, 8};
    for (int32_t c = 0; c < 3; ++c) {
        TXc12Column* column = sheet->Columns.Add(m.manager.FStyleSheet->FXFs->DefaultXF());
        column->Min = column->Max = c;
        column->Width = widths[c];
        column->Options = uint8_t(1u << xcoCustomWidth);
    }
}

// The report writer's way through the workbook API: a bold bordered header
// with a fill and white text, a merged group row, values of every type with
// number formats and dates, a formatted blank, two outline levels, column
// pixel widths and a row pixel height.
void BuildApiReport(DARAViroZuzudER5& book) {
    // A new workbook component already has one sheet, which is renamed and filled here; none is
    // added.
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetName(u"Walls");
    const char16_t* heads[] = {u"Name", u"Area", u"Count", u"Load bearing", u"Built", u"Status"};
    for (int32_t c = 0; c < 6; ++c) {
        ws.SetAsString(c, 0, heads[c]);
        TXLSCell* cell = ws.GetCell(c, 0);
        cell->SetCellColorsAndFontStyle(0x1F4E78, 0xFFFFFF, Xc12FontStyleBit(xfsBold));
        // The borders come in pairs of style and colour, and the last pair is the bottom one. Its
        // medium line is told apart from the three thin ones in the expected text.
        cell->SetCellBorders(cbsThin, 0x808080, cbsThin, 0x808080, cbsThin, 0x808080, cbsMedium,
                             0x000000);
        cell->SetHorizAlignment(chaCenter);
    }
    ws.SetAsString(0, 1, u"Storey 1");
    // The merge takes first column and row, then last column and row, so this is A2:F2.
    ws.MergeCells(0, 1, 5, 1);
    ws.GetCell(0, 1)->SetCellColorRGB(0xDDEBF7);
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t row = 2 + i;
        ws.SetAsString(0, row, u"Wall-" + win::utf8_to_wide(std::to_string(i + 1)));
        // The areas are 12.625, 25.125 and 37.625. They are shown with two decimals, but the file
        // must keep the third.
        ws.SetAsFloat(1, row, 12.5 * (i + 1) + 0.125);
        ws.GetCell(1, row)->SetNumberFormat(u"0.00");
        ws.SetAsInteger(2, row, -(i + 1));
        ws.SetAsBoolean(3, row, i != 1);
        // Steps of half a day give a date without a time, then one at noon. The cell gets no
        // number format from here, and the expected lines show that a whole day and a day with a
        // time receive different ones.
        ws.SetAsDateTime(4, row, 45000.0 + i * 0.5);
        ws.SetAsString(5, row, u"checked \u00e9 <ok> & done");
        ws.GetCell(5, row)->SetWrapText(true);
        ws.GetCell(5, row)->SetFontName(u"Arial");
    }
    ws.SetAsError(2, 5, errNA);
    ws.SetAsBlank(3, 5);
    ws.GetCell(3, 5)->SetFillPatternForeColorRGB(0xFFFF00);
    // The second group lies inside the first, so the levels add up: rows 2 to 6 are at level 1 and
    // rows 3 to 5 of these at level 2.
    ws.GroupRows(1, 5, false);
    ws.GroupRows(2, 4, false);
    const int32_t widths[] = {120, 64, 48, 90, 100, 200};
    for (int32_t c = 0; c < 6; ++c)
        ws.GetColumns()->GetItems(c)->SetPixelWidth(widths[c]);
    // 30 pixels are 22.5 points at 96 pixels to the inch, the height openpyxl is expected to
    // report for row 1.
    ws.GetRows()->GetItems(0)->SetPixelHeight(30);
}

// Formulas whose cached values are all 0, false or empty, so that what
// LibreOffice shows is what it computed.
void BuildFormulas(Model& m) {
    TXc12DataWorksheet* sheet = AddSheet(m, u"Calc");
    TXc12DataWorksheet* data = AddSheet(m, u"Data sheet");
    // B2 of the second sheet holds 40, so the formula that halves it must show 20 in LibreOffice.
    // The value 0 stored with that formula could not be mistaken for it.
    data->Cells->StoreFloat(1, 1, 0, 40);
    TXLSFormulaHandler codec(m.manager);
    for (int32_t r = 0; r < 3; ++r)
        sheet->Cells->StoreFloat(0, r, 0, r + 1);
    using F = FormulaCell;
    StoreFormula(codec, *sheet, F{1, 0, xcftNormal, u"SUM(A1:A3)", true, nullptr}, 0.0);
    StoreFormula(codec, *sheet, F{2, 0, xcftNormal, u"\"n=\"&A2", true, nullptr}, UnicodeString());
    StoreFormula(codec, *sheet, F{3, 0, xcftNormal, u"A3>2", true, nullptr}, false);
    StoreFormula(codec, *sheet, F{4, 0, xcftNormal, u"'Data sheet'!B2/2", true, nullptr}, 0.0);
    StoreFormula(codec, *sheet, F{5, 0, xcftNormal, u"AVERAGE(A1:A3)", false, nullptr}, 0.0);
    // The array takes the two cells B2:B3 and should come out as 10 and 20. Its second cell is
    // stored as a member without a formula.
    StoreFormula(codec, *sheet, F{1, 1, xcftArray, u"A1:A2*10", true, u"B2:B3"}, 0.0);
    StoreFormula(codec, *sheet, F{1, 2, xcftArrayChild, nullptr, false, nullptr}, 0.0);
}

// openpyxl's lines of each file, by file name.
std::map<std::string, std::string> SplitByFile(const std::string& out) {
    std::map<std::string, std::string> files;
    // Points at the text of the file now being read. Adding further files does not move the
    // entries of a map, so the pointer stays valid; lines before the first file line are dropped
    // because it is still null.
    std::string* current = nullptr;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        // The last line may lack its line end. It is then taken up to the end of the text, and the
        // loop ends because the next start lies past it.
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(at, end - at);
        if (line.rfind("file ", 0) == 0)
            current = &files[line.substr(5)];
        else if (current)
            *current += line + "\n";
        at = end + 1;
    }
    return files;
}

// An expected text counts as found wherever it occurs in the output, so it may be just the
// beginning of a line. That is how entries ending in a bar, or in "height" without a number, leave
// the rest of the line open. The texts must not be empty, because their last character is looked
// at.
void ExpectLines(const std::string& seen, std::initializer_list<std::string> lines) {
    for (const std::string& line : lines)
        EXPECT_TRUE(Contains(seen, line + (line.back() == '|' ? "" : "\n")) || Contains(seen, line))
            << line << "\n"
            << seen;
}

// The workbooks of the writer's tests, saved once and read by openpyxl and
// LibreOffice in one run of each: the model's report saved by the writer,
// the API's report saved by the workbook component to a file name, formulas,
// and comments with tables.
TEST(WriteXLSX, ReportsOpenInOpenpyxlAndLibreOfficeWithTheirValuesAndFormats) {
    TempDir tmp;
    Model m;
    BuildReport(m);
    const auto report = tmp.write("report.xlsx", SaveModel(m));
    DARAViroZuzudER5 book;
    BuildApiReport(book);
    const auto api = tmp.path() / "api.xlsx";
    book.SaveToFile(U(api.string()));
    ASSERT_TRUE(std::filesystem::exists(api));
    Model calc;
    BuildFormulas(calc);
    const auto formulas = tmp.write("formulas.xlsx", SaveModel(calc));
    // Comments and tables are built into one model, three sheets and then two, so one file shows
    // that both kinds of sheet parts can live in the same package.
    Model notes;
    BuildComments(notes);
    BuildTables(notes);
    const auto commented = tmp.write("notes.xlsx", SaveModel(notes));
    const std::vector<std::filesystem::path> files = {report, api, formulas, commented};

    // Every XML part is well-formed.
    std::vector<std::string> lint = {"xmllint", "--noout"};
    // The stem of each file goes in front of its part names. All four packages have a styles.xml
    // and a workbook.xml, which would otherwise overwrite each other in the folder.
    for (const auto& file : files)
        WriteParts(tmp, file.stem().string() + "_", ReadZip(read_file(file)), lint);
    // Notes which tools are absent, so that the checks with the others still run. The test is
    // reported as skipped at the end if something was left out, and not as passed.
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::xmllint})) {
        ProgramResult linted = run_program(lint);
        EXPECT_EQ(linted.status, 0) << linted.out << linted.err;
    }

    // Every package passes unzip's test of its entries and their CRCs.
    if (left_out.Have({outside_tools::unzip}))
        for (const auto& file : files) {
            ProgramResult tested = run_program({"unzip", "-t", file.string()});
            EXPECT_EQ(tested.status, 0) << file << tested.out << tested.err;
        }

    // What the files hold, as openpyxl reads them.
    if (!left_out.Have({outside_tools::openpyxl}))
        GTEST_SKIP() << "not checked: " << left_out.reasons;

    std::vector<std::string> command = {kPython, std::string(TAVRO_SOURCE_DIR) +
                                                     "/tests/workbook/package/read_written.py"};
    for (const auto& file : files)
        command.push_back(file.string());
    ProgramResult seen = run_program(command);
    ASSERT_EQ(seen.status, 0) << seen.err;
    // The script prints a line with the file's name before the contents of each workbook. The
    // output is split there, so a value from one file can not satisfy a check on another.
    auto byFile = SplitByFile(seen.out);
    // A cell line holds the value, font, fill, border, alignment and number format, parted by
    // bars. The whole line is given where formats matter, and only its start where the value is
    // the point.
    ExpectLines(
        byFile["report.xlsx"],
        {"cell A1 'Quantities by storey' | b i Calibri 14 | nofill | noborder | center | General",
         "cell A2 'Element' | b Calibri 11 | solid rgb:FFDDEEFF | "
         "left=thin,right=thin,top=thin,bottom=thin | noalign | General",
         "cell D2 'Date' | b Calibri 11 | solid rgb:FFDDEEFF | "
         "left=thin,right=thin,top=thin,bottom=thin | noalign | General",
         "cell A3 'Wall' | Calibri 11 | nofill | left=thin,right=thin,top=thin,bottom=thin | "
         "noalign | General",
         "cell B3 12 | Calibri 11 | nofill | left=thin,right=thin,top=thin,bottom=thin | noalign | "
         "General",
         "cell C3 True | Calibri 11 | nofill | left=thin,right=thin,top=thin,bottom=thin | "
         "noalign | General",
         "cell D3 datetime.datetime(2023, 3, 15, 0, 0) | Calibri 11 | nofill | noborder | "
         "noalign | yyyy-mm-dd",
         "cell A4 'Wall <load-bearing> & \"outer\"' |",
         "cell B4 3.5 |",
         "cell D4 datetime.datetime(2023, 3, 16, 12, 0) |",
         "cell A5 'Slab\\nwith two lines' | u=single Calibri 11 | nofill | noborder | "
         "top,wrap | General",
         "cell B5 -0.25 |",
         "cell B6 1e-07 | Calibri 11 rgb:FFFF0000 | nofill | noborder | noalign | General",
         "cell C6 False |",
         "merge A1:D1",
         "row 3 level 1 height 15.0 hidden 0",
         "row 4 level 2 height 15.0 hidden 0",
         "row 5 level 2 height 15.0 hidden 0",
         "row 6 level 1 height 15.0 hidden 0",
         "col A width 30",
         "col B width 10.5",
         "col C width 8"});
    ExpectLines(byFile["notes.xlsx"],
                {"comment B2 Ann 'Hello there'", "comment C3 Bob 'plain & <simple>'",
                 "comment A1 Ann 'Bold all'", "comment D5 Cy 'third'",
                 "table Walls Walls A1:C4 style TableStyleMedium2", "table column 1 Name -",
                 "table MoreWalls MoreWalls A1:C4 style TableStyleMedium2",
                 "table column 3 Twice MoreWalls[[#This Row],[Area]]*2"});
    // The API takes colours as RGB; they are written opaque, alpha FF.
    const std::string apiSeen = byFile["api.xlsx"];
    // The colours given as six digits must come back with FF in front. The two dates show the two
    // number formats: one without a time for the whole day and one with hours for noon.
    ExpectLines(apiSeen,
                {"sheet Walls",
                 "cell A1 'Name' | b Calibri 11 rgb:FFFFFFFF | solid rgb:FF1F4E78 | "
                 "left=thin,right=thin,top=thin,bottom=medium | center | General",
                 "cell A2 'Storey 1' | Calibri 11 | solid rgb:FFDDEBF7 | noborder | noalign | "
                 "General",
                 "cell A3 'Wall-1' | Calibri 11 | nofill | noborder | noalign | General",
                 "cell B3 12.625 | Calibri 11 | nofill | noborder | noalign | 0.00",
                 "cell C3 -1 | Calibri 11 | nofill | noborder | noalign | General",
                 "cell D3 True |", "cell D4 False |",
                 "cell E3 datetime.datetime(2023, 3, 15, 0, 0) | Calibri 11 | nofill | noborder | "
                 "noalign | mm-dd-yy",
                 "cell E4 datetime.datetime(2023, 3, 15, 12, 0) | Calibri 11 | nofill | noborder | "
                 "noalign | m/d/yy h:mm",
                 "cell F3 'checked \xc3\xa9 <ok> & done' | Arial 11 | nofill | noborder | wrap | "
                 "General",
                 "cell C6 '#N/A' |",
                 "cell D6 None | Calibri 11 | solid rgb:FFFFFF00 | noborder | noalign | General",
                 "merge A2:F2", "row 1 level 0 height 22.5 hidden 0", "row 2 level 1 height",
                 "row 3 level 2 height", "row 5 level 2 height", "row 6 level 1 height"});
    ExpectLines(byFile["formulas.xlsx"],
                {"cell B1 '=SUM(A1:A3)' |", "cell C1 '=\"n=\"&A2' |", "cell D1 '=A3>2' |",
                 "cell E1 \"='Data sheet'!B2/2\" |", "cell F1 '=AVERAGE(A1:A3)' |"});
    // openpyxl may show an array formula either as an object with its range or as plain text with
    // the range apart. Either form is accepted as long as the range B2:B3 is there.
    EXPECT_TRUE(Contains(byFile["formulas.xlsx"], "cell B2 'array B2:B3 =A1:A2*10' |") ||
                (Contains(byFile["formulas.xlsx"], "cell B2 '=A1:A2*10' |") &&
                 Contains(byFile["formulas.xlsx"], "formula B2 ref=B2:B3 t=array")))
        << byFile["formulas.xlsx"];
    // 120, 64 and 200 pixels with the 7-pixel standard font.
    ExpectLines(apiSeen, {"col A width 16", "col B width 8", "col F width 28"});

    // LibreOffice reads the same values. Its profile is set to calculate
    // the formulas of every file it loads, not only to show cached values.
    if (!left_out.Have({outside_tools::libreoffice}))
        GTEST_SKIP() << "not checked: " << left_out.reasons;
    tmp.write("lo/user/registrymodifications.xcu",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\">"
              "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\">"
              "<prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value></prop></item>"
              "</oor:items>\n");
    // LibreOffice uses the folder with the settings written just above as its profile, so that
    // file must exist before this call. All four files are converted in one run, each to a CSV
    // file named after its stem.
    const auto out = tmp.path() / "csv";
    ProgramResult converted = convert_with_libreoffice((tmp.path() / "lo").string(), "csv",
                                                       out.string(), {files.begin(), files.end()});
    for (const auto& file : files)
        ASSERT_TRUE(std::filesystem::exists(out / (file.stem().string() + ".csv")))
            << file << converted.out << converted.err;
    // Dates appear in the format of the cell, so noon on 16 March shows as the date alone. Day
    // number 1 is 31 December 1899 in LibreOffice, which counts from 30 December.
    const std::string text = read_file(out / "report.csv");
    for (const char* line :
         {"Quantities by storey,,,", "Element,Count,Checked,Date", "Wall,12,TRUE,2023-03-15",
          "\"Wall <load-bearing> & \"\"outer\"\"\",3.5,FALSE,2023-03-16", "Beam,",
          ",FALSE,1899-12-31"})
        EXPECT_TRUE(Contains(text, line)) << line << "\n" << text;
    const std::string apiText = read_file(out / "api.csv");
    for (const char* line : {"Name,Area,Count,Load bearing,Built,Status", "Storey 1,,,,,",
                             "Wall-1,12.625,-1,TRUE,03/15/2023,checked ",
                             "Wall-2,25.125,-2,FALSE,03/15/2023 12:00:00,", ",,#N/A,,,"})
        EXPECT_TRUE(Contains(apiText, line)) << line << "\n" << apiText;
    // None of these results is in the saved file, where the cached values are 0, false or empty.
    // Six, "n=2", TRUE, 20 and 2 in the first line can therefore only come from formulas that were
    // read and calculated.
    const std::string calcText = read_file(out / "formulas.csv");
    for (const char* line : {"1,6,n=2,TRUE,20,2", "2,10,", "3,20,"})
        EXPECT_TRUE(Contains(calcText, line)) << line << "\n" << calcText;
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

// The bytes of a double as Python's struct.pack("<d") prints them in hex.
std::string DoubleHex(double value) {
    static const char digits[] = "0123456789abcdef";
    // Takes the bits of the number and prints them from the lowest byte up, two digits each, so
    // 1.0 gives 000000000000f03f. Comparing these texts is stricter than comparing doubles,
    // because 0 and -0 differ.
    const auto bits = std::bit_cast<uint64_t>(value);
    std::string out;
    for (int i = 0; i < 8; ++i) {
        const unsigned byte = unsigned(bits >> (8 * i)) & 0xFF;
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

// Numbers keep every digit (the fewest digits, at most 17, that read back
// as the same double); a number no reader takes (NaN, infinity) is saved as
// the error #NUM!; a formula nothing calculated is saved without a value, and
// the workbook asks readers to calculate it on load. The engine and openpyxl
// read the same doubles back; openpyxl sees no invented result, and
// LibreOffice, with its default settings, calculates the formula.
TEST(WriteXLSX, NumbersKeepEveryDigitAndNoReaderSeesNaNOrAnInventedResult) {
    TempDir tmp;
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    // Chosen for the limits of the type and for digits that are easily lost: the largest double,
    // the smallest one above 0, and a sum that is not quite 0.3. The third can not be held exactly
    // and is already rounded in this source.
    const double numbers[] = {15584.003472222223,
                              3.141592653589793,
                              9007199254740993.0, // 2^53 + 1 as written: 2^53
                              std::numeric_limits<double>::max(),
                              5e-324,
                              0.1 + 0.2,
                              -1.2345678901234567e-300};
    const int32_t count = int32_t(std::size(numbers));
    for (int32_t r = 0; r < count; ++r)
        ws.SetAsFloat(0, r, numbers[r]);
    ws.SetAsFloat(1, 0, std::nan(""));
    ws.SetAsFloat(1, 1, HUGE_VAL);
    ws.SetAsFloat(1, 2, -HUGE_VAL);
    // A formula the engine can not calculate is saved without a result.
    ws.SetAsFormula(2, 0, u"GCD(A1,2)");
    ws.SetAsFormula(2, 1, u"A2*2");
    // The result is set after the formula, so C2 has a formula and a value to be kept. C1 gets no
    // value, and the two cells side by side show the difference in the file, in openpyxl and in
    // LibreOffice.
    ws.SetAsNumFormulaValue(2, 1, 2 * numbers[1]);
    const auto path = tmp.path() / "numbers.xlsx";
    book.SaveToFile(U(path.string()));

    auto parts = Parts(read_file(path));
    const std::string& sheet = parts["xl/worksheets/sheet1.xml"];
    for (const char* cell :
         {"<c r=\"A1\"><v>15584.003472222223</v></c>",
          "<c r=\"A4\"><v>1.7976931348623157E308</v></c>", "<c r=\"B1\" t=\"e\"><v>#NUM!</v></c>",
          "<c r=\"B2\" t=\"e\"><v>#NUM!</v></c>", "<c r=\"B3\" t=\"e\"><v>#NUM!</v></c>",
          "<c r=\"C1\"><f>GCD(A1,2)</f></c>",
          "<c r=\"C2\"><f>A2*2</f><v>6.283185307179586</v></c>"})
        EXPECT_TRUE(Contains(sheet, cell)) << cell << "\n" << sheet;
    // Goes with the missing value of C1: a program that trusts saved results would otherwise show
    // nothing there until something made it calculate.
    EXPECT_TRUE(Contains(parts["xl/workbook.xml"], "fullCalcOnLoad=\"1\""))
        << parts["xl/workbook.xml"];

    DARAViroZuzudER5 back;
    back.LoadFromFile(U(path.string()));
    TXLSWorksheet& read = *back.GetItems(0);
    // Compares the bits and not the values, so a number that is off in its last place after the
    // round trip is noticed.
    for (int32_t r = 0; r < count; ++r)
        EXPECT_EQ(DoubleHex(read.GetAsFloat(0, r)), DoubleHex(numbers[r])) << r;
    EXPECT_EQ(read.GetCellType(1, 0), xctError);
    EXPECT_EQ(read.GetAsFmtString(1, 0), u"#NUM!");

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    // With data_only openpyxl gives the saved results instead of the formulas, so C1 must come out
    // as None. Numbers are printed as the hexadecimal bytes DoubleHex makes, which avoids any
    // rounding in the printed text.
    const auto script =
        tmp.write("values.py", "import struct, sys, openpyxl\n"
                               "ws = openpyxl.load_workbook(sys.argv[1], data_only=True).active\n"
                               "for row in ws.iter_rows():\n"
                               "    for c in row:\n"
                               "        v = c.value\n"
                               "        if isinstance(v, (int, float)):\n"
                               "            v = struct.pack('<d', float(v)).hex()\n"
                               "        print(c.coordinate, v)\n");
    ProgramResult seen = run_program({kPython, script.string(), path.string()});
    ASSERT_EQ(seen.status, 0) << seen.err;
    std::vector<std::string> expected;
    for (int32_t r = 0; r < count; ++r)
        expected.push_back("A" + std::to_string(r + 1) + " " + DoubleHex(numbers[r]));
    expected.insert(expected.end(), {"B1 #NUM!", "B2 #NUM!", "B3 #NUM!", "C1 None",
                                     "C2 " + DoubleHex(2 * numbers[1])});
    // The line end is part of the search, so "C1 None" has to be the whole rest of its line.
    for (const std::string& line : expected)
        EXPECT_TRUE(Contains(seen.out, line + "\n")) << line << "\n" << seen.out;

    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    // No settings file is put into the profile here, unlike in the report test. What is calculated
    // is thus decided by the workbook and the defaults of LibreOffice.
    const auto out = tmp.path() / "csv";
    ProgramResult converted = convert_with_libreoffice((tmp.path() / "lo").string(), "csv",
                                                       out.string(), {path.string()});
    ASSERT_TRUE(std::filesystem::exists(out / "numbers.csv")) << converted.out << converted.err;
    // The greatest common divisor is taken of the whole number 15584 and 2, hence the 2 in the
    // first line. The numbers show fewer digits than were saved because the CSV has them as
    // displayed.
    const std::string csv = read_file(out / "numbers.csv");
    // LibreOffice calculates the formula saved without a result.
    EXPECT_TRUE(Contains(csv, "15584.0034722222,#NUM!,2\n")) << csv;
    EXPECT_TRUE(Contains(csv, "3.14159265358979,#NUM!,6.28318530717959\n")) << csv;
}

// Reads the cells' fill and font colours from the content of a spreadsheet
// LibreOffice saved as OpenDocument, "REF background colour" a line.
const char kOdsColours[] = R"(import re, sys, zipfile
from xml.etree import ElementTree as ET
ns = {'table': 'urn:oasis:names:tc:opendocument:xmlns:table:1.0',
      'style': 'urn:oasis:names:tc:opendocument:xmlns:style:1.0',
      'fo': 'urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0'}
def q(name):
    prefix, local = name.split(':')
    return '{%s}%s' % (ns[prefix], local)
root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read('content.xml'))
styles = {}
for st in root.iter(q('style:style')):
    cell = st.find(q('style:table-cell-properties'))
    text = st.find(q('style:text-properties'))
    styles[st.get(q('style:name'))] = (
        cell.get(q('fo:background-color'), '-') if cell is not None else '-',
        text.get(q('fo:color'), '-') if text is not None else '-')
table = next(root.iter(q('table:table')))
r = 0
for row in table.iter(q('table:table-row')):
    r += 1
    c = 0
    for cell in row.findall(q('table:table-cell')):
        for _ in range(int(cell.get(q('table:number-columns-repeated'), '1'))):
            c += 1
            if c <= 4 and r <= 8:
                bg, fg = styles.get(cell.get(q('table:style-name')), ('-', '-'))
                print('%s%d %s %s' % ('ABCD'[c - 1], r, bg, fg))
)";

// A report's formats as the report writer sets them (the API benchmark's:
// coloured header, fills and font colours, thin grey borders) and a formula
// whose text result has blanks at both ends. The style sheet gives every
// colour as ARGB with alpha FF, every cell format the apply flag of each
// thing it has, and only the formats cells use (the slots of the unused
// copies of the default that format changes leave behind are written as
// empty formats, so that the positions after them keep their meaning); rows say no
// height that is the default, and no tag has a blank before its end.
// openpyxl reads every fill and font colour with alpha FF, LibreOffice
// shows the same colours and, in its CSV, the result's blanks.
TEST(WriteXLSX, ReportFormatsAndTextResultsAreWrittenStrictlyAndReadAlikeElsewhere) {
    TempDir tmp;
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    // The row number modulo 3 picks the fill, so rows 1 to 7 use all three in turn, and white is
    // set as a fill of its own. The same rule is used again when the expected colours are put
    // together.
    const uint32_t fills[] = {0xFFFFFF, 0xDDEEFF, 0xFFF2CC};
    for (int32_t c = 0; c < 4; ++c) {
        ws.SetAsString(c, 0, u"Head");
        ws.GetCell(c, 0)->SetCellColorsAndFontStyle(0x1F4E78, 0xFFFFFF, Xc12FontStyleBit(xfsBold));
    }
    for (int32_t r = 1; r < 8; ++r)
        for (int32_t c = 0; c < 4; ++c) {
            ws.SetAsFloat(c, r, r * 10 + c);
            ws.GetCell(c, r)->SetCellColorsAndFontStyle(fills[r % 3], 0x000000, 0);
            ws.GetCell(c, r)->SetCellBorders(cbsThin, 0x808080, cbsThin, 0x808080, cbsThin,
                                             0x808080, cbsThin, 0x808080);
        }
    ws.SetAsFormula(0, 8, u"\" lead\"&\"trail \"");
    // The result is given together with its blanks, so what is tested is the writing of a text
    // value with blanks at both ends.
    ws.SetAsStrFormulaValue(0, 8, u" leadtrail ");
    const auto path = tmp.path() / "formats.xlsx";
    book.SaveToFile(U(path.string()));

    // Kept as saved, because Plain would take out the very blanks before the end of a tag that the
    // next loop looks for.
    std::map<std::string, std::string> raw;
    for (auto& [name, data] : ReadZip(read_file(path)))
        raw[name] = data;
    for (const auto& [name, data] : raw) {
        if (!name.ends_with(".xml") && !name.ends_with(".rels")) continue;
        EXPECT_FALSE(Contains(data, "\" >") || Contains(data, "\" />")) << name << "\n" << data;
    }
    const std::string styles = Plain(raw["xl/styles.xml"]);
    static const std::regex rgb("rgb=\"([^\"]*)\"");
    int colours = 0;
    // The number of colours is counted along the way, and the lower limit after the loop sees to
    // it that the check did not pass merely because no colour was found.
    for (std::sregex_iterator m(styles.begin(), styles.end(), rgb), end; m != end; ++m, ++colours)
        EXPECT_TRUE(std::regex_match((*m)[1].str(), std::regex("FF[0-9A-F]{6}"))) << (*m)[0];
    EXPECT_GE(colours, 6) << styles;
    // The default, the header's and the three fills' formats: no other
    // (free slots are empty formats).
    const std::string cellXfs =
        styles.substr(styles.find("<cellXfs"), styles.find("</cellXfs>") - styles.find("<cellXfs"));
    // The bracket part of the pattern is greedy and takes the slash of a closed tag with it, which
    // is why the text of an empty format below ends in a slash.
    static const std::regex xf("<xf ([^>]*)/?>");
    const std::string blank = "numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/";
    int formats = 0, slots = 0;
    for (std::sregex_iterator m(cellXfs.begin(), cellXfs.end(), xf), end; m != end; ++m) {
        const std::string a = (*m)[1];
        // The first slot is let through even when it reads like an empty format, because it is the
        // default and counts as one of the formats. Later slots with this text are free ones and
        // are counted as slots only.
        if (slots++ > 0 && a == blank) continue; // a free slot
        if (formats++ == 0) continue;            // the default
        // Builds the two attribute names from one word, as in fontId and applyFont. The flag must
        // be there exactly when the id is not 0, so both a missing and a needless flag fail.
        for (const char* part : {"Font", "Fill", "Border"}) {
            const std::string lower = std::string(1, char(std::tolower(part[0]))) + (part + 1);
            const bool has = !Contains(a, lower + "Id=\"0\"");
            EXPECT_EQ(Contains(a, std::string("apply") + part + "=\"1\""), has) << a;
        }
    }
    // One default, one header format and one for each of the three fills. The count in the list's
    // tag, checked next, covers the free slots as well, since cells count them when they name a
    // position.
    EXPECT_EQ(formats, 5) << cellXfs;
    EXPECT_TRUE(Contains(cellXfs, "<cellXfs count=\"" + std::to_string(slots) + "\">")) << cellXfs;
    const std::string sheet = Plain(raw["xl/worksheets/sheet1.xml"]);
    EXPECT_FALSE(Contains(sheet, " ht=")) << sheet;
    EXPECT_TRUE(Contains(sheet, "<sheetFormatPr defaultRowHeight=\"15\"/>")) << sheet;
    // Without the marking, a reader may drop the blanks at the ends of the text. It stands on the
    // value element because the text result is stored there.
    EXPECT_TRUE(Contains(sheet, "<v xml:space=\"preserve\"> leadtrail </v>")) << sheet;

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const auto script = tmp.write(
        "colours.py", "import sys, openpyxl\n"
                      "ws = openpyxl.load_workbook(sys.argv[1], data_only=True).active\n"
                      "for row in ws.iter_rows(max_row=8):\n"
                      "    for c in row:\n"
                      "        print(c.coordinate, c.fill.fgColor.rgb, c.font.color.rgb)\n"
                      "print('A9 [%s]' % ws['A9'].value)\n");
    ProgramResult seen = run_program({kPython, script.string(), path.string()});
    ASSERT_EQ(seen.status, 0) << seen.err;
    // Each cell's fill and font colour, as "PREFIX" and six hexadecimal
    // digits in the case given.
    auto expected = [&](const char* prefix, bool upper) {
        // Builds the whole expected output, row by row in the order the scripts print. The same
        // function serves openpyxl, with FF and capitals, and the OpenDocument file, with a number
        // sign and small letters.
        std::string out;
        auto hex = [&](uint32_t rgb) {
            // Room for six digits and the terminating zero, as the colours here have no alpha
            // byte.
            char text[8];
            std::snprintf(text, sizeof text, upper ? "%06X" : "%06x", unsigned(rgb));
            return prefix + std::string(text);
        };
        for (int32_t r = 0; r < 8; ++r)
            for (int32_t c = 0; c < 4; ++c)
                out += std::string(1, char('A' + c)) + std::to_string(r + 1) + " " +
                       (r == 0 ? hex(0x1F4E78) + " " + hex(0xFFFFFF)
                               : hex(fills[r % 3]) + " " + hex(0x000000)) +
                       "\n";
        return out;
    };
    // The brackets around the value of A9 make its first and last blank visible in the comparison.
    EXPECT_EQ(seen.out, expected("FF", true) + "A9 [ leadtrail ]\n");

    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const auto ods = tmp.path() / "ods";
    ProgramResult converted = convert_with_libreoffice((tmp.path() / "lo").string(), "ods",
                                                       ods.string(), {path.string()});
    ASSERT_TRUE(std::filesystem::exists(ods / "formats.ods")) << converted.out << converted.err;
    const auto odsScript = tmp.write("ods_colours.py", kOdsColours);
    ProgramResult shown =
        run_program({kPython, odsScript.string(), (ods / "formats.ods").string()});
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out, expected("#", false));
    // The file is converted a second time, because the colours are only in the spreadsheet format
    // and the plain text of A9 is easiest to see in CSV. There the line must begin with the blank.
    const auto csv = tmp.path() / "csv";
    converted = convert_with_libreoffice((tmp.path() / "lo").string(), "csv", csv.string(),
                                         {path.string()});
    ASSERT_TRUE(std::filesystem::exists(csv / "formats.csv")) << converted.out << converted.err;
    EXPECT_TRUE(Contains(read_file(csv / "formats.csv"), "\n leadtrail ,,,"))
        << read_file(csv / "formats.csv");
}

} // namespace

// ---- direct writing and newer functions ------------------------------------------------------

namespace {

// The sheet of the event cell's target area gets its rows and cells from
// the cell-write event; other sheets from their cell stores.
TEST(WriteXLSX, DirectWritingTakesTheSheetsCellsFromTheWriteEvent) {
    Model m;
    AddSheet(m, u"Store")->Cells->StoreFloat(0, 0, 0, 7);
    TXc12DataWorksheet* direct = AddSheet(m, u"Direct");
    direct->Cells->StoreFloat(5, 5, 0, 99); // not written: the event gives the cells
    const int32_t bold =
        MakeXF(m, [](TXc12XFEditor& e) { e.SetFontStyle(Xc12FontStyleBit(xfsBold)); });
    TXLSEventCell& event = *m.manager.FEventCell;
    // The arguments are the sheet, then first column and row, then last column and row, all from
    // 0. Sheet 1 is "Direct", the second one, so the sheet "Store" must be written as usual.
    event.SetTargetArea(1, 1, 2, 3, 3); // B3:D4
    // The area, this switch and the event all have to be set before the save, because the event is
    // called while the sheet is being written.
    m.manager.FDirectWrite = true;
    std::vector<std::string> seen;
    // Called once for each cell of the area, along each row and then down, as the list of
    // references checked after the save shows. The event cell says where it is and takes the
    // value.
    m.manager.FCellWriteEvent = [&](TXLSEventCell& c) {
        seen.push_back(Utf8(ColRowToRefStr(c.FCol, c.FRow)));
        // Column and row are joined into one number for the switch: column 1 and row 2 give 12,
        // which is B3.
        switch (c.FCol * 10 + c.FRow) {
        case 12:
            c.SetFloat(1.5);
            // Set for B3 alone. The cells after it must come out without a style, so a format
            // given in one call may not stay for the next.
            c.FXF = m.manager.FStyleSheet->FXFs->GetItems(bold);
            break;
        case 22:
            c.SetString(u"a<b");
            break;
        case 32:
            c.SetBoolean(true);
            break;
        case 13:
            c.SetError(errNA);
            break;
        case 23:
            c.SetFormula(u"STDEV.S(B3:B4)");
            // The number after the formula becomes its saved result and does not replace the
            // formula. The function name gets its _xlfn. prefix on this path as well.
            c.SetFloat(0.25);
            break;
        default: // D4: nothing set
            break;
        }
    };
    const auto parts = Parts(SaveModel(m));
    EXPECT_EQ(seen, (std::vector<std::string>{"B3", "C3", "D3", "B4", "C4", "D4"}));
    // The text in C3 stands in the cell itself with t="str" and not in the shared strings. D4, for
    // which nothing was set, is still written as an empty cell, and the 99 stored in F6 must not
    // appear.
    const std::string& xml = parts.at("xl/worksheets/sheet2.xml");
    EXPECT_TRUE(Contains(xml, "<sheetData><row r=\"3\"><c r=\"B3\" s=\"" + std::to_string(bold) +
                                  "\"><v>1.5</v></c><c r=\"C3\" t=\"str\"><v>a&lt;b</v></c>"
                                  "<c r=\"D3\" t=\"b\"><v>1</v></c></row><row r=\"4\">"
                                  "<c r=\"B4\" t=\"e\"><v>#N/A</v></c><c r=\"C4\"><f>"
                                  "_xlfn.STDEV.S(B3:B4)</f><v>0.25</v></c><c r=\"D4\"/></row>"
                                  "</sheetData>"))
        << xml;
    EXPECT_TRUE(Contains(parts.at("xl/worksheets/sheet1.xml"), "<c r=\"A1\"><v>7</v></c>"));
}

TEST(WriteXLSX, ADirectWriteThatDoesNotMoveOnIsError1005) {
    // The same fault is made twice, once with errors thrown and once with errors gathered in a
    // list, since each way has to end the writing differently.
    for (bool collected : {false, true}) {
        Model m;
        AddSheet(m, u"Direct");
        m.manager.FEventCell->SetTargetArea(0, 0, 0, 1, 2); // A1:B3
        m.manager.FDirectWrite = true;
        m.manager.FCellWriteEvent = [](TXLSEventCell& c) {
            c.SetFloat(c.FCol + 10.0 * c.FRow);
            // At B2 the event cell is moved back to A2, which has been written already. Rows and
            // cells in a file must run forward, so this has to be refused.
            if (c.FRow == 1 && c.FCol == 1) c.SetRef(u"A2"); // back to a written cell
        };
        m.errors.SetSaveToList(collected);
        if (!collected) {
            try {
                // Reaching the line after this one means no error was thrown, and FAIL reports
                // that.
                SaveModel(m);
                FAIL();
            } catch (const VURORException& e) {
                EXPECT_EQ(
                    std::string(e.what()),
                    "E1005: Direct write: Cell column and row can not be the same as previous");
            }
            continue;
        }
        // Collected: the error is listed and the sheet ends where it happened.
        const std::string xml = Parts(SaveModel(m)).at("xl/worksheets/sheet1.xml");
        // One error and no more: the writing of the sheet stops at the fault and does not report
        // the cells that would follow. The rows closed so far stay well-formed, ending with A2.
        ASSERT_EQ(m.errors.ErrorList().size(), 1u);
        EXPECT_EQ(m.errors.ErrorList()[0].Code, 1005);
        EXPECT_TRUE(Contains(xml, "<sheetData><row r=\"1\"><c r=\"A1\"><v>0</v></c><c r=\"B1\">"
                                  "<v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>10</v></c>"
                                  "</row></sheetData>"))
            << xml;
    }
}

// Formulas held as text, in cells, rules, validations and names, carry the
// prefix of newer functions in the file; compiled ones get it from the
// decoder.
TEST(WriteXLSX, NewerFunctionsAreWrittenWithTheirPrefix) {
    Model m;
    TXc12DataWorksheet* sheet = AddSheet(m, u"S");
    TXLSFormulaHandler codec(m.manager);
    using F = FormulaCell;
    StoreFormula(codec, *sheet, F{0, 0, xcftNormal, u"STDEV.S(B1:B3)", true, nullptr}, 1.0);
    // The text holds "IFS(" inside quotes, where it is not a function. The prefix may go before
    // CONCAT and must stay out of the quoted text.
    StoreFormula(codec, *sheet, F{0, 1, xcftNormal, u"CONCAT(B1,\"IFS(\")", false, nullptr},
                 UnicodeString(u"x"));
    // The rule and the validation get their formulas as text and no compiled form, so the prefix
    // has to be added when that text is written. Each is given a range, A1 for the rule and B2 for
    // the validation.
    TXc12CfRule* rule = sheet->ConditionalFormatting->AddCF()->CfRules.Add();
    sheet->ConditionalFormatting->GetItems(0)->SQRef.Add(0, 0, 0, 0);
    rule->Type = x12ctExpression;
    rule->SerFormulas(0, u"IFS(A1>1,TRUE)");
    TXc12DataValidation* dv = sheet->DataValidations->AddDV();
    dv->Sqref.Add(1, 1, 1, 1);
    dv->Formula1 = u"XLOOKUP(1,B1:B3,C1:C3)";
    const std::string xml = Parts(SaveModel(m)).at("xl/worksheets/sheet1.xml");
    for (const char* part :
         {"<f>_xlfn.STDEV.S(B1:B3)</f>", "<f>_xlfn.CONCAT(B1,&quot;IFS(&quot;)</f>",
          "<formula>_xlfn.IFS(A1&gt;1,TRUE)</formula>",
          "<formula1>_xlfn.XLOOKUP(1,B1:B3,C1:C3)</formula1>"})
        EXPECT_TRUE(Contains(xml, part)) << part << "\n" << xml;
}

} // namespace

// The user's separators for the time of a test: decimal comma, list
// separator ";", as a German desktop gives them.
class CommaLocale {
public:
    // Keeps the old settings of both globals before changing them and puts them back when the
    // object goes out of scope, also when a check has ended the test early. Without that, later
    // tests in the same program would run with a decimal comma.
    CommaLocale() : FFormulas(G_XLSFormulaLocale()), FNumbers(FormatSettings) {
        G_XLSFormulaLocale() = XLSMakeFormulaLocale(u',', u';');
        FormatSettings.DecimalSeparator = u',';
    }
    ~CommaLocale() {
        G_XLSFormulaLocale() = FFormulas;
        FormatSettings = FNumbers;
    }
    // A copy would put the saved settings back a second time at its own end, possibly in the
    // middle of another test's changes, so copying is ruled out.
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

private:
    TXLSFormulaLocale FFormulas;
    TFormatSettings FNumbers;
};

TEST(WriteXLSX, FormulasAndNumbersAreWrittenWithPointAndCommaWhateverTheUsersSeparators) {
    Model m;
    TXc12DataWorksheet* sheet = AddSheet(m, u"S");
    TXLSFormulaHandler codec(m.manager);
    // Compiled in the file's form before the user's separators are set.
    StoreFormula(
        codec, *sheet,
        FormulaCell{1, 0, xcftNormal, u"IF(A1>1.5,SUM({1,2;3,4}),MAX(A1,2.25))", true, nullptr},
        2.5);
    // This rule gets the formula both as text and compiled. If the compiled one is turned back
    // into text with the user's separators, the decimal point and the commas between arguments
    // come out wrong.
    TXc12CfRule* rule = sheet->ConditionalFormatting->AddCF()->CfRules.Add();
    sheet->ConditionalFormatting->GetItems(0)->SQRef.Add(0, 0, 0, 0);
    rule->Type = x12ctExpression;
    rule->SerFormulas(0, u"AND(A1>0.5,A1<MAX(1,2))");
    std::vector<uint8_t> ptgs;
    ASSERT_GT(codec.EncodeFormula(u"AND(A1>0.5,A1<MAX(1,2))", ptgs, 0, 0, 0, true), 0);
    // The rule is given a copy of the bytes made for it, as the vector belongs to this test. The
    // size is set along with it because the bytes do not travel with their length.
    rule->SetPtgs(0, Xc12CopyPtgs(ptgs.data(), int32_t(ptgs.size())));
    rule->SetPtgsSz(0, int32_t(ptgs.size()));
    sheet->Cells->StoreFloat(0, 0, 0, 1.5);

    // From here to the end of the test the user's settings hold. Everything was compiled before,
    // so what is tested is the writing alone: 1.5 must not become "1,5", nor a comma between
    // arguments a semicolon.
    CommaLocale user;
    const std::string xml = Parts(SaveModel(m)).at("xl/worksheets/sheet1.xml");
    for (const char* part : {"<c r=\"A1\"><v>1.5</v></c>",
                             "<f>IF(A1&gt;1.5,SUM({1,2;3,4}),MAX(A1,2.25))</f><v>2.5</v>",
                             "<formula>AND(A1&gt;0.5,A1&lt;MAX(1,2))</formula>"})
        EXPECT_TRUE(Contains(xml, part)) << part << "\n" << xml;
    // The user's separators are the user's again.
    EXPECT_EQ(FormatSettings.DecimalSeparator, u',');
    EXPECT_EQ(G_XLSFormulaLocale().ListSep, u';');
}

TEST(WriteXLSXStyles, AnEnumerationAtItsDefaultIsNotSetAndWritesNoAttribute) {
    // The last line has the value 0 with a default of 2: zero is then a setting like any other and
    // must be returned. Being equal to the default is what makes a value not set, and not being 0.
    const struct {
        int32_t value, def, expected;
    } cases[] = {{chaGeneral, chaGeneral, 0xFFFF},
                 {chaCenter, chaGeneral, chaCenter},
                 {cvaBottom, cvaBottom, 0xFFFF},
                 {cvaTop, cvaBottom, cvaTop},
                 {0, 2, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TXLSWriteXLSX::GetEnum(c.value, c.def), c.expected) << c.value << " " << c.def;

    // Through the converters: the defaults leave their attributes out.
    TXc12CellAlignment plain;
    plain.FHorizAlignment = chaGeneral;
    plain.FVertAlignment = cvaBottom;
    xpgParserXLSX::TXPGDocXLSX doc;
    xpgParserXLSX::TCT_CellAlignment e(&doc);
    TXLSWriteXLSX::GetAlignment(plain, e);
    EXPECT_EQ(e.FHorizontal, xpgParserXLSX::kEnumNotSet);
    EXPECT_EQ(e.FVertical, xpgParserXLSX::kEnumNotSet);
    TXc12CellAlignment centred = plain;
    centred.FHorizAlignment = chaCenter;
    centred.FVertAlignment = cvaTop;
    // Fills the same element again, so settings from the first call must be replaced by the new
    // ones.
    TXLSWriteXLSX::GetAlignment(centred, e);
    EXPECT_EQ(e.FHorizontal, uint8_t(chaCenter));
    EXPECT_EQ(e.FVertical, uint8_t(cvaTop));
}

TEST(WriteXLSXStyles, DifferentialNumberFormatsGetIdsThatNameTheirTexts) {
    Model m;
    AddSheet(m, u"S");
    // Puts a format with id 164 into the style sheet itself. This id is taken from the start, so a
    // differential format may use it only for the same text.
    m.manager.FStyleSheet->FNumFmts->Add(u"0.000", 164);
    // The lines depend on one another. The id 164 belongs to "0.000", so the kilogram text gets
    // 165 and keeps it when it comes again. Next free is 166; 170 stays with the text it was read
    // with; and 70000 is given up for 167. A number used for two texts would show one of them
    // wrongly.
    const struct {
        const char16_t* text;
        int32_t readId; // the id a file gave it; 0 for one made here
        int32_t written;
    } cases[] = {
        {u"0.000", 0, 164},            // the style sheet's own format
        {u"0%", 0, 9},                 // a built-in format
        {u"0.0%", 170, 170},           // read with a custom id nothing else has
        {u"0.0 \"kg\"", 164, 165},     // read with the id of another text: a new id
        {u"0.0 \"kg\"", 0, 165},       // the same text: the same id
        {u"#,##0.0", 0, 166},          // made here: a new id
        {u"0.0%", 0, 170},             // the text read before keeps its id
        {u"0.0000 \"m\"", 70000, 167}, // read with an id no list takes: a new id
    };
    for (const auto& c : cases) {
        TXc12NumberFormat& format = *m.manager.FStyleSheet->FDXFs->Add()->AddNumFmt();
        format.FValue = c.text;
        format.FIndex = c.readId;
    }
    const std::string styles = Parts(SaveModel(m)).at("xl/styles.xml");
    // Cut from the differential formats on, so the number formats of the style sheet's own list
    // are not collected as well.
    const std::string dxfs = styles.substr(styles.find("<dxfs"));
    static const std::regex numFmt("<numFmt numFmtId=\"(\\d+)\"");
    std::vector<int32_t> ids;
    for (std::sregex_iterator i(dxfs.begin(), dxfs.end(), numFmt), end; i != end; ++i)
        ids.push_back(std::stoi((*i)[1]));
    ASSERT_EQ(ids.size(), std::size(cases)) << dxfs;
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], cases[i].written) << Utf8(cases[i].text);
}

TEST(WriteXLSX, AStringPastTheSixteenBitIndexesKeepsItsIndex) {
    Model m;
    TXc12DataWorksheet* sheet = AddSheet(m, u"S");
    // 70001 different texts, so each row's string has the row's index as its slot. Row 65537 holds
    // slot 65536, the first that does not fit into sixteen bits and would come out as 0 if cut
    // short.
    for (int32_t r = 0; r <= 70000; ++r)
        sheet->Cells->StoreString(0, r, 0, u"s" + XmlIntToStr(r));
    const std::string xml = Parts(SaveModel(m)).at("xl/worksheets/sheet1.xml");
    for (const char* cell :
         {"<c r=\"A65537\" t=\"s\"><v>65536</v></c>", "<c r=\"A70001\" t=\"s\"><v>70000</v></c>"})
        EXPECT_TRUE(Contains(xml, cell)) << cell;
}

TEST(WriteXLSX, APlaceInTheWorkbookHasNoRelationshipAndEveryOtherHyperlinkItsOwn) {
    Model m;
    TXc12DataWorksheet* sheet = AddSheet(m, u"S");
    AddSheet(m, u"Other");
    // The two web links share one address and differ in the place within it. They are expected to
    // get a relationship each, not to share one.
    const struct {
        TXLSHyperlinkType type;
        const char16_t* address;
        const char16_t* location;
    } links[] = {{xhltWorkbook, u"Other!B2", u""},
                 {xhltURL, u"https://example.com/", u""},
                 {xhltURL, u"https://example.com/", u"part"}};
    int32_t row = 0;
    for (const auto& l : links) {
        TXc12Hyperlink& h = *sheet->Hyperlinks->Add();
        h.Ref = TXLSCellArea{.Row1 = row, .Row2 = row, .Col1 = 0, .Col2 = 0};
        ++row;
        h.HyperlinkType = l.type;
        h.Address = l.address;
        h.Location = l.location;
        h.Tooltip = u"tip";
    }
    auto parts = Parts(SaveModel(m));
    const std::string& xml = parts["xl/worksheets/sheet1.xml"];
    // For a place in the workbook the address of the model goes into the location attribute. It
    // points to no other file, so no relationship id may stand there.
    EXPECT_TRUE(Contains(xml, "<hyperlinks><hyperlink ref=\"A1\" location=\"Other!B2\" "
                              "tooltip=\"tip\"/>"))
        << xml;
    const std::vector<std::string> rels =
        Relationships(parts["xl/worksheets/_rels/sheet1.xml.rels"]);
    ASSERT_EQ(rels.size(), 2u) << parts["xl/worksheets/_rels/sheet1.xml.rels"];
    // The ids are read from the relationships and then looked for in the sheet, so the test does
    // not fix their numbers but does require that the two parts agree. The location is kept out of
    // the relationship's target.
    const std::string first = rels[0].substr(0, rels[0].find(' '));
    const std::string second = rels[1].substr(0, rels[1].find(' '));
    EXPECT_NE(first, second);
    EXPECT_EQ(rels[0].substr(rels[0].find(' ')), " hyperlink https://example.com/");
    EXPECT_EQ(rels[1].substr(rels[1].find(' ')), " hyperlink https://example.com/");
    EXPECT_TRUE(Contains(xml, "<hyperlink ref=\"A2\" r:id=\"" + first + "\" tooltip=\"tip\"/>"))
        << xml;
    EXPECT_TRUE(Contains(xml, "<hyperlink ref=\"A3\" r:id=\"" + second +
                                  "\" location=\"part\" tooltip=\"tip\"/>"))
        << xml;
}

// A hyperlink of a file with a cell area and neither a relationship nor a
// place in the workbook is written without a relationship: one without a
// target would refuse the saved workbook its next load. Saved and loaded
// again, the workbook has the same cells and the link; openpyxl reads it.
TEST(WriteXLSX, AHyperlinkWithoutTargetIsWrittenWithoutRelationshipAndLoadsAgain) {
    // The package is put together by hand because it holds what the writer itself would not make:
    // a hyperlink with an area and a display text and nothing it leads to. The second text of
    // Sheet is the markup after the rows.
    const std::string original = Package(
        {{"S", Sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>link</t></is></c>"
                     "<c r=\"B1\"><v>2</v></c></row>",
                     "<hyperlinks><hyperlink ref=\"A1\" display=\"link\"/></hyperlinks>")}});
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadPackage(book, original), "");
    const std::string saved = SavePackage(book);
    // All parts are searched, because a relationship with an empty target could be in any
    // relationship part.
    Entries parts = ReadZip(saved);
    for (const auto& [name, data] : parts)
        EXPECT_EQ(data.find("Target=\"\""), std::string::npos) << name << "\n" << data;
    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadPackage(again, saved), "");
    TXLSWorksheet& sheet = *again.GetItems(0);
    EXPECT_EQ(Utf8(sheet.GetAsString(0, 0)), "link");
    EXPECT_EQ(sheet.GetAsFloat(1, 0), 2);
    // The link itself has to survive, although it leads nowhere: dropping it would also get rid of
    // the empty target, but it would lose the user's display text.
    ASSERT_EQ(again.GetManager()->FWorksheets->GetItems(0)->Hyperlinks->Count(), 1);
    EXPECT_EQ(Utf8(again.GetManager()->FWorksheets->GetItems(0)->Hyperlinks->GetItems(0)->Display),
              "link");
    // The next save writes the same workbook.
    EXPECT_EQ(LoadPackage(book, SavePackage(again)), "");

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    TempDir tmp;
    const auto file = tmp.write("saved.xlsx", saved);
    const ProgramResult seen =
        run_program({"/usr/bin/python3", "-c",
                     "import openpyxl,sys\n"
                     "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                     "print(ws['A1'].value, ws['B1'].value, ws['A1'].hyperlink is not None)\n",
                     file.string()});
    EXPECT_EQ(seen.out, "link 2 True\n") << seen.err;
}

TEST(WriteXLSXRichText, StoredRunsBecomeRunsOfTheTextWithTheirFonts) {
    TXc12Font bold;
    bold.SetName(u"Verdana");
    // Each stored run has the position where it starts, and its font or none. A run goes on to the
    // start of the next or to the end of the text.
    const TXc12FontRun stored[] = {{6, 0, &bold}, {9, 0, nullptr}};
    // The text before the first formatted run gets a run of its own.
    const std::vector<TXc12FontRun> runs = TXLSWriteXLSX::CvtFontRuns(2, stored);
    // Two runs become three because the first starts at 6. The added run at 0 has no font, so the
    // beginning of the text keeps the look of its cell. Runs that already start at 0 get no
    // addition.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].Index, 0);
    EXPECT_EQ(runs[0].Font, nullptr);
    EXPECT_EQ(runs[1].Font, &bold);
    EXPECT_EQ(runs[2].Index, 9);
    const TXc12FontRun fromStart[] = {{0, 0, &bold}};
    EXPECT_EQ(TXLSWriteXLSX::CvtFontRuns(1, fromStart).size(), 1u);
    EXPECT_TRUE(TXLSWriteXLSX::CvtFontRuns(0, nullptr).empty());

    xpgParserXLSX::TXPGDocXLSX doc;
    xpgParserXLSX::TCT_Rst element(&doc);
    // "Hello world" is cut at 6 and 9 into "Hello ", "wor" and "ld". The plain text of the element
    // stays empty, or the reader would find the words twice.
    TXLSWriteXLSX::GetRst(u"Hello world", stored, 2, element);
    EXPECT_TRUE(element._FT.empty());
    ASSERT_EQ(element.FRXpgList.Count(), 3);
    const char16_t* pieces[] = {u"Hello ", u"wor", u"ld"};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(element.FRXpgList.GetItems(k)->FT, pieces[k]) << k;
    EXPECT_EQ(element.FRXpgList.GetItems(0)->FRPr.FRFont.FVal, u"");
    EXPECT_EQ(element.FRXpgList.GetItems(1)->FRPr.FRFont.FVal, u"Verdana");

    // One run appended with its piece; no font, no properties.
    TXLSWriteXLSX::GetRichStr(u"!", nullptr, element);
    // The run is added behind those already there and does not replace them. Without a font it
    // must have no properties assigned, so that no empty properties element is written.
    ASSERT_EQ(element.FRXpgList.Count(), 4);
    EXPECT_EQ(element.FRXpgList.GetItems(3)->FT, u"!");
    EXPECT_EQ(element.FRXpgList.GetItems(3)->FRPr.CheckAssigned(), 0);
}

// Every setting of the workbook part a file may carry before its custom
// views, each attribute away from its default; three sheets, the third very
// hidden.
const std::string kWorkbookPart =
    "<workbook xmlns=\"" + kMain +
    "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<fileVersion appName=\"xl\" lastEdited=\"7\" lowestEdited=\"6\" rupBuild=\"24326\" "
    "codeName=\"{37E998C4-C9E5-D4B9-71C8-EB1FF731991C}\"/>"
    "<fileSharing readOnlyRecommended=\"1\" userName=\"Kim Lee\" reservationPassword=\"CC3D\"/>"
    "<workbookPr date1904=\"1\" showObjects=\"placeholders\" showBorderUnselectedTables=\"0\" "
    "filterPrivacy=\"1\" promptedSolutions=\"1\" showInkAnnotation=\"0\" backupFile=\"1\" "
    "saveExternalLinkValues=\"0\" updateLinks=\"never\" codeName=\"ThisWorkbook\" "
    "hidePivotFieldList=\"1\" showPivotChartFilter=\"1\" allowRefreshQuery=\"1\" "
    "publishItems=\"1\" checkCompatibility=\"1\" autoCompressPictures=\"0\" "
    "refreshAllConnections=\"1\" defaultThemeVersion=\"164011\"/>"
    "<workbookProtection workbookPassword=\"CC3D\" revisionsPassword=\"83AF\" "
    "lockStructure=\"1\" lockWindows=\"1\" lockRevision=\"1\"/>"
    "<bookViews><workbookView visibility=\"hidden\" minimized=\"1\" "
    "showHorizontalScroll=\"0\" showVerticalScroll=\"0\" showSheetTabs=\"0\" xWindow=\"120\" "
    "yWindow=\"-15\" windowWidth=\"28800\" windowHeight=\"12300\" tabRatio=\"750\" "
    "firstSheet=\"1\" activeTab=\"1\" autoFilterDateGrouping=\"0\"/>"
    "<workbookView xWindow=\"10\" yWindow=\"20\" windowWidth=\"300\" windowHeight=\"200\"/>"
    "</bookViews>"
    "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/>"
    "<sheet name=\"Other\" sheetId=\"2\" r:id=\"rId2\"/>"
    "<sheet name=\"Hid\" sheetId=\"3\" state=\"veryHidden\" r:id=\"rId3\"/></sheets>"
    "<functionGroups builtInGroupCount=\"17\"><functionGroup name=\"Mine\"/>"
    "<functionGroup name=\"Theirs\"/></functionGroups>"
    "<definedNames>"
    "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Data!$A$1:$B$2</definedName>"
    "<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"1\">Other!$1:$1</definedName>"
    "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"0\" hidden=\"1\">"
    "Data!$A$1:$B$2</definedName>"
    "<definedName name=\"Rate\" comment=\"the rate\" customMenu=\"menu\" description=\"desc\" "
    "help=\"help\" statusBar=\"status\" publishToServer=\"1\" workbookParameter=\"1\">0.5"
    "</definedName>"
    "<definedName name=\"Local\" localSheetId=\"2\" hidden=\"1\">Hid!$C$3</definedName>"
    "<definedName name=\"Proc\" function=\"1\" vbProcedure=\"1\" xlm=\"1\" "
    "functionGroupId=\"14\" shortcutKey=\"K\">Data!$A$1</definedName>"
    "</definedNames>"
    "<calcPr calcId=\"191029\" calcMode=\"manual\" fullCalcOnLoad=\"1\" refMode=\"R1C1\" "
    "iterate=\"1\" iterateCount=\"50\" iterateDelta=\"0.01\" fullPrecision=\"0\" "
    "calcCompleted=\"0\" calcOnSave=\"0\" concurrentCalc=\"0\" concurrentManualCount=\"2\" "
    "forceFullCalc=\"1\"/>"
    "<oleSize ref=\"A1:D10\"/>"
    "</workbook>";

TEST(WriteXLSX, EveryWorkbookSettingOfAFileComesBackElementForElement) {
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    const std::string cells = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    // The workbook part given here takes the place of the one Package makes, so its sheet names,
    // their number and their relationship ids have to fit the three sheets listed.
    const std::string original =
        WithParts(Package({{"Data", Sheet(cells)}, {"Other", Sheet(cells)}, {"Hid", Sheet(cells)}}),
                  {{"xl/workbook.xml", kWorkbookPart}});
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadPackage(book, original), "");
    const std::string saved = SavePackage(book);
    // The differences come as text, and an empty text means none. The whole part is compared, so
    // an element that was added counts as much as one that was lost.
    EXPECT_EQ(SavedDifferences(original, saved, {"xl/workbook.xml"}), "");

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl, outside_tools::libreoffice);
    const TSeenElsewhere seen = SeenElsewhere(saved);
    EXPECT_EQ(seen.openpyxl, "1\n");
    EXPECT_EQ(seen.libreoffice, "1\n");
}

// A table with every attribute the table writer carries, its columns with
// theirs (and the extension lists of a column and its XML mapping), and the
// styles its differential formats and cell styles name.
const std::string kTableStyles =
    "<styleSheet xmlns=\"" + kMain +
    "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
    "<fills count=\"2\"><fill><patternFill/></fill><fill><patternFill patternType=\"gray125\"/>"
    "</fill></fills><borders count=\"1\"><border/></borders><cellStyleXfs count=\"2\"><xf "
    "numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/><xf numFmtId=\"0\" fontId=\"0\" "
    "fillId=\"0\" borderId=\"0\"/></cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" "
    "fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs><cellStyles count=\"2\">"
    "<cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/><cellStyle name=\"Head\" "
    "xfId=\"1\"/></cellStyles><dxfs count=\"3\"><dxf><font><b/></font></dxf><dxf><font><i/>"
    "</font></dxf><dxf><border><top style=\"thin\"/></border></dxf></dxfs></styleSheet>";

// The dxfId values 0 to 2 and the cell styles Head and Normal are the ones kTableStyles defines,
// so both texts have to be changed together. The table covers A1:C4 with a header and a totals
// row, which is why filter and sort end at row 3.
const std::string kEveryTableAttribute =
    "<table xmlns=\"" + kMain +
    "\" id=\"4\" name=\"Stock\" displayName=\"Stock\" comment=\"the stock\" ref=\"A1:C4\" "
    "headerRowCount=\"1\" insertRow=\"1\" insertRowShift=\"1\" totalsRowCount=\"1\" "
    "totalsRowShown=\"0\" published=\"1\" headerRowDxfId=\"0\" dataDxfId=\"1\" "
    "totalsRowDxfId=\"0\" headerRowBorderDxfId=\"2\" tableBorderDxfId=\"2\" "
    "totalsRowBorderDxfId=\"2\" headerRowCellStyle=\"Head\" dataCellStyle=\"Normal\" "
    "totalsRowCellStyle=\"Head\">"
    "<autoFilter ref=\"A1:C3\"><filterColumn colId=\"1\" hiddenButton=\"1\"><top10 top=\"0\" "
    "percent=\"1\" val=\"10\" filterVal=\"3\"/></filterColumn></autoFilter>"
    "<sortState ref=\"A2:C3\" caseSensitive=\"1\"><sortCondition descending=\"1\" "
    "ref=\"B2:B3\"/></sortState>"
    "<tableColumns count=\"3\"><tableColumn id=\"1\" uniqueName=\"u1\" name=\"Item\" "
    "totalsRowLabel=\"Sum\" headerRowDxfId=\"1\" dataDxfId=\"0\" totalsRowDxfId=\"1\" "
    "headerRowCellStyle=\"Head\" dataCellStyle=\"Normal\" totalsRowCellStyle=\"Head\">"
    "<xmlColumnPr mapId=\"1\" xpath=\"/root/item\" denormalized=\"1\" xmlDataType=\"string\">"
    "<extLst><ext uri=\"{7A4F1C22-0000-4000-8000-000000000001}\" xmlns:x15=\""
    "http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\"><x15:mark v=\"1\"/>"
    "</ext></extLst></xmlColumnPr><extLst><ext uri=\"{7A4F1C22-0000-4000-8000-000000000002}\" "
    "xmlns:x15=\"http://schemas.microsoft.com/office/spreadsheetml/2010/11/main\">"
    "<x15:mark v=\"2\"/></ext></extLst>"
    "</tableColumn><tableColumn id=\"2\" name=\"Qty\" totalsRowFunction=\"average\"/>"
    "<tableColumn id=\"3\" name=\"Twice\" totalsRowFunction=\"custom\">"
    "<calculatedColumnFormula array=\"1\">Stock[[#This Row],[Qty]]*2</calculatedColumnFormula>"
    "<totalsRowFormula>SUM(Stock[Twice])</totalsRowFormula></tableColumn></tableColumns>"
    "<tableStyleInfo name=\"TableStyleLight2\" showFirstColumn=\"1\" showLastColumn=\"1\" "
    "showRowStripes=\"0\" showColumnStripes=\"1\"/></table>";

TEST(WriteXLSX, EveryTableAttributeOfAFileComesBackElementForElement) {
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    const std::string sheet =
        Sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Item</t></is></c>"
              "<c r=\"B1\" t=\"inlineStr\"><is><t>Qty</t></is></c>"
              "<c r=\"C1\" t=\"inlineStr\"><is><t>Twice</t></is></c></row>"
              "<row r=\"2\"><c r=\"B2\"><v>2</v></c><c r=\"C2\"><v>4</v></c></row>",
              "<tableParts count=\"1\"><tablePart r:id=\"rId4\"/></tableParts>");
    // The sheet names its table as rId4, and the relationship part supplied here leads that id to
    // table9.xml. Neither number is what the writer would choose, so the test also covers the
    // renumbering.
    const std::string original =
        WithParts(Package({{"S", sheet}}, kTableStyles),
                  {{"xl/worksheets/_rels/sheet1.xml.rels",
                    Rels({{"rId4", OfficeRelType("table"), "../tables/table9.xml"}})},
                   {"xl/tables/table9.xml", kEveryTableAttribute}});
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadPackage(book, original), "");
    const std::string saved = SavePackage(book);
    // The pair names the part in the file read and its counterpart in the saved one: table number
    // 9 is written as number 1, being the only table.
    EXPECT_EQ(SavedDifferences(original, saved, {"xl/tables/table9.xml=xl/tables/table1.xml"}), "");

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl, outside_tools::libreoffice);
    const TSeenElsewhere seen = SeenElsewhere(saved);
    EXPECT_EQ(seen.openpyxl, "Item,Qty,Twice\n,2,4\n");
    EXPECT_EQ(seen.libreoffice, "Item,Qty,Twice\n,2,4\n");
}

// A style sheet with every list and setting the style writer carries.
const std::string kEveryStyle =
    "<styleSheet xmlns=\"" + kMain +
    "\"><numFmts count=\"2\"><numFmt numFmtId=\"14\" formatCode=\"yyyy-mm-dd\"/><numFmt "
    "numFmtId=\"164\" formatCode=\"0.000\"/></numFmts>"
    "<fonts count=\"3\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/>"
    "<family val=\"2\"/><scheme val=\"minor\"/></font>"
    "<font><b/><i/><strike/><condense/><extend/><outline/><shadow/><u val=\"double\"/>"
    "<vertAlign val=\"superscript\"/><sz val=\"9.5\"/><color rgb=\"FF112233\"/>"
    "<name val=\"Arial\"/><family val=\"2\"/><charset val=\"238\"/></font>"
    "<font><u/><vertAlign val=\"subscript\"/><sz val=\"12\"/><color indexed=\"10\"/>"
    "<name val=\"Cambria\"/><scheme val=\"major\"/></font></fonts>"
    "<fills count=\"4\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill "
    "patternType=\"gray125\"/></fill><fill><patternFill patternType=\"darkTrellis\"><fgColor "
    "theme=\"4\" tint=\"0.39997558519241921\"/><bgColor indexed=\"64\"/></patternFill></fill>"
    "<fill><gradientFill type=\"path\" degree=\"45\" left=\"0.2\" right=\"0.8\" top=\"0.3\" "
    "bottom=\"0.7\"><stop position=\"0\"><color rgb=\"FFFF0000\"/></stop><stop "
    "position=\"1\"><color theme=\"5\"/></stop></gradientFill></fill></fills>"
    "<borders count=\"2\"><border><left/><right/><top/><bottom/><diagonal/></border>"
    "<border diagonalUp=\"1\" diagonalDown=\"1\" outline=\"0\"><left style=\"thin\"><color "
    "auto=\"1\"/></left><right style=\"mediumDashDotDot\"><color indexed=\"12\"/></right><top "
    "style=\"double\"><color rgb=\"FF00FF00\"/></top><bottom style=\"hair\"/><diagonal "
    "style=\"slantDashDot\"><color theme=\"3\" tint=\"-0.5\"/></diagonal><vertical "
    "style=\"dotted\"/><horizontal style=\"thick\"/></border></borders>"
    "<cellStyleXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
    "<xf numFmtId=\"164\" fontId=\"1\" fillId=\"2\" borderId=\"1\" applyNumberFormat=\"1\" "
    "applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\" "
    "applyProtection=\"1\"><alignment horizontal=\"center\" vertical=\"top\"/><protection "
    "locked=\"0\" hidden=\"1\"/></xf></cellStyleXfs>"
    "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
    "xfId=\"0\"/><xf numFmtId=\"14\" fontId=\"2\" fillId=\"3\" borderId=\"1\" xfId=\"1\" "
    "quotePrefix=\"1\" pivotButton=\"1\" applyNumberFormat=\"1\" applyFont=\"1\" "
    "applyFill=\"1\" applyAlignment=\"1\" applyProtection=\"1\"><alignment "
    "horizontal=\"centerContinuous\" vertical=\"justify\" textRotation=\"255\" "
    "wrapText=\"1\" indent=\"2\" relativeIndent=\"1\" justifyLastLine=\"1\" "
    "shrinkToFit=\"1\" readingOrder=\"2\"/><protection locked=\"1\" hidden=\"0\"/></xf>"
    "<xf numFmtId=\"164\" fontId=\"1\" fillId=\"2\" borderId=\"1\" xfId=\"0\" "
    "applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\"/></cellXfs>"
    "<cellStyles count=\"2\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
    "<cellStyle name=\"Mine\" xfId=\"1\" builtinId=\"4\" iLevel=\"1\" hidden=\"1\" "
    "customBuiltin=\"1\"/></cellStyles>"
    "<dxfs count=\"2\"><dxf><font><b val=\"0\"/><i/><color rgb=\"FF9C0006\"/></font><numFmt "
    "numFmtId=\"165\" formatCode=\"0.0%\"/><fill><patternFill><bgColor rgb=\"FFFFC7CE\"/>"
    "</patternFill></fill><alignment horizontal=\"right\"/><border><left style=\"thin\"/>"
    "</border><protection locked=\"0\" hidden=\"1\"/></dxf><dxf><fill><patternFill "
    "patternType=\"solid\"><fgColor theme=\"9\"/></patternFill></fill></dxf></dxfs>"
    "<tableStyles count=\"1\" defaultTableStyle=\"Mine\" defaultPivotStyle=\"PivotStyleLight16\">"
    "<tableStyle name=\"Mine\" pivot=\"0\" count=\"2\"><tableStyleElement type=\"wholeTable\" "
    "dxfId=\"1\"/><tableStyleElement type=\"firstRowStripe\" size=\"2\" dxfId=\"0\"/>"
    "</tableStyle></tableStyles>"
    "<colors><mruColors><color rgb=\"FF3366FF\"/><color theme=\"2\"/></mruColors></colors>"
    "</styleSheet>";

TEST(WriteXLSX, EveryStyleSettingOfAFileComesBackElementForElement) {
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    // Both formats besides the default are used by a cell. A format nothing uses may be written as
    // an empty slot, and its settings could then not be compared.
    const std::string original = Package(
        {{"S", Sheet("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c><c r=\"B1\" s=\"2\"><v>2</v>"
                     "</c></row>")}},
        kEveryStyle);
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadPackage(book, original), "");
    const std::string saved = SavePackage(book);
    EXPECT_EQ(SavedDifferences(original, saved, {"xl/styles.xml"}), "");
    // A differential format without a protection element gets none: an
    // unlocked one would be a setting the rule never had; nor a colour it
    // did not have.
    const std::string styles = Parts(saved).at("xl/styles.xml");
    // The end of the first differential format and all of the second are matched in one piece, so
    // anything added between them would break the match.
    EXPECT_TRUE(Contains(styles, "<protection locked=\"0\" hidden=\"1\"/></dxf><dxf><fill>"
                                 "<patternFill patternType=\"solid\"><fgColor theme=\"9\"/>"
                                 "</patternFill></fill></dxf>"))
        << styles;
    // A table style element formatted by the first differential format
    // names it: without dxfId other programs show it unformatted.
    EXPECT_TRUE(Contains(styles, "<tableStyleElement type=\"firstRowStripe\" size=\"2\" "
                                 "dxfId=\"0\"/>"))
        << styles;
}

// Differential formats as Excel writes them: rules' fonts with a colour and
// fills with only a background, bold and italic alone, a number format,
// borders with automatic colours and empty inner sides, a pattern with both
// colours, and a table style's bold font with a double top border.
const std::string kExcelDxfs =
    "<styleSheet xmlns=\"" + kMain +
    "\"><fonts count=\"1\"><font><sz val=\"11\"/><color theme=\"1\"/><name val=\"Calibri\"/>"
    "<family val=\"2\"/><scheme val=\"minor\"/></font></fonts><fills count=\"2\"><fill>"
    "<patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/>"
    "</fill></fills><borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/>"
    "</border></borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
    "borderId=\"0\"/></cellStyleXfs><cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" "
    "fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs><cellStyles count=\"1\"><cellStyle "
    "name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles><dxfs count=\"8\">"
    "<dxf><font><color rgb=\"FF9C0006\"/></font><fill><patternFill><bgColor rgb=\"FFFFC7CE\"/>"
    "</patternFill></fill></dxf>"
    "<dxf><font><b/><i/></font></dxf>"
    "<dxf><numFmt numFmtId=\"164\" formatCode=\"0.0%\"/></dxf>"
    "<dxf><font><strike/><color theme=\"0\" tint=\"-0.499984740745262\"/></font><border><left "
    "style=\"thin\"><color auto=\"1\"/></left><right style=\"thin\"><color auto=\"1\"/></right>"
    "<top style=\"thin\"><color auto=\"1\"/></top><bottom style=\"thin\"><color auto=\"1\"/>"
    "</bottom><vertical/><horizontal/></border></dxf>"
    "<dxf><fill><patternFill patternType=\"lightUp\"><fgColor theme=\"5\"/><bgColor theme=\"9\" "
    "tint=\"0.59996337778862885\"/></patternFill></fill></dxf>"
    "<dxf><font><color rgb=\"FF006100\"/></font><fill><patternFill><bgColor rgb=\"FFC6EFCE\"/>"
    "</patternFill></fill></dxf>"
    "<dxf><font><b/><color theme=\"1\"/></font><border><top style=\"double\"><color "
    "theme=\"4\"/></top></border></dxf>"
    "<dxf><font><b/><color theme=\"0\"/></font><fill><patternFill patternType=\"solid\"><fgColor "
    "theme=\"4\"/><bgColor theme=\"4\"/></patternFill></fill><alignment horizontal=\"center\"/>"
    "</dxf></dxfs><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium2\" "
    "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>";

// Differential formats that state settings at the value a cell has without
// them (baseline position, no font scheme, no underline, no pattern, bottom
// alignment), and colours whose alpha is 00, as LibreOffice writes them.
std::string StatedNoneDxfs() {
    // Starts from the formats above and adds two, so the stated count goes from 8 to 10. The count
    // is found by its exact text: if formats are added to kExcelDxfs, it must change here too,
    // since replace throws when the text is not found.
    std::string styles = kExcelDxfs;
    const std::string count = "<dxfs count=\"8\">";
    styles.replace(styles.find(count), count.size(), "<dxfs count=\"10\">");
    // The new formats go in before the closing tag, behind the existing ones, so the positions of
    // the first eight stay as they were.
    styles.insert(styles.find("</dxfs>"),
                  "<dxf><font><u val=\"none\"/><vertAlign val=\"baseline\"/>"
                  "<color rgb=\"00FF0000\"/><scheme val=\"none\"/></font><fill><patternFill "
                  "patternType=\"none\"/></fill>"
                  "<alignment vertical=\"bottom\"/></dxf>"
                  "<dxf><fill><patternFill patternType=\"solid\"><fgColor rgb=\"000000FF\"/>"
                  "</patternFill></fill><alignment horizontal=\"left\" vertical=\"top\"/></dxf>");
    return styles;
}

// A differential format read from a file is written with what was read: no
// automatic colour, font scheme or pattern colour it did not have (an
// automatic font colour paints the text of the rule's cells in the window
// colour, an automatic pattern colour the cell), each setting it states
// also where it is the cell's own (patternType="none"), and every colour
// with the alpha it was read with. Each file's saved style sheet is
// compared with the one read, element by element both ways.
TEST(WriteXLSX, DifferentialFormatsOfAFileAreWrittenAsRead) {
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    // The first two cases are files from other programs kept with the test data, the other two are
    // built here from style sheets, with a single cell each.
    const std::string producers = std::string(TAVRO_SOURCE_DIR) + "/tests/data/workbook/producers/";
    const struct {
        const char* label;
        std::string bytes;
        const char* differences;
    } cases[] = {
        {"openpyxl", read_file(producers + "rules_openpyxl.xlsx"), ""},
        {"LibreOffice", read_file(producers + "rules_libreoffice.xlsx"), ""},
        {"Excel",
         Package({{"S", Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")}}, kExcelDxfs), ""},
        {"stated at the cell's own value",
         Package({{"S", Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")}}, StatedNoneDxfs()),
         ""},
    };
    for (const auto& c : cases) {
        // Names the case in every failure message of this round, as the checks themselves are the
        // same for all four.
        SCOPED_TRACE(c.label);
        DARAViroZuzudER5 book;
        ASSERT_EQ(LoadPackage(book, c.bytes), "");
        TempDir tmp;
        // The script gets the file as read and the file as saved. Its error output is added to the
        // result, so a script that breaks off is a failure as well and does not pass for "no
        // differences".
        const ProgramResult compared = run_program(
            {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/compare_dxfs.py",
             tmp.write("original.xlsx", c.bytes).string(),
             tmp.write("saved.xlsx", SavePackage(book)).string()});
        EXPECT_EQ(compared.out + compared.err, c.differences);
    }
}

// A differential format made through the API says what it was given and
// nothing more: a rule's bold font without a colour or a scheme, its solid
// fill with the background colour alone.
TEST(WriteXLSX, ADifferentialFormatMadeThroughTheApiWritesOnlyWhatItWasGiven) {
    DARAViroZuzudER5 book;
    TXc12DXF* dxf = book.GetManager()->FStyleSheet->FDXFs->Add();
    // The font is new and only its style is set. Size, name, colour and scheme are unset and must
    // not appear, because a differential format lays what it states over the cell's own settings.
    dxf->AddFont()->FStyle = Xc12FontStyleBit(xfsBold);
    dxf->AddFill()->SetPatternType(efpSolid);
    TXc12Color red;
    // The colour has six digits here and is written with alpha FF. Only the background is set, so
    // no foreground colour may be written beside it even though the pattern is solid.
    RGBColorToXc12(0xFF0000, red);
    dxf->GetFill()->SetBgColor(red);
    const std::string styles = Parts(SavePackage(book)).at("xl/styles.xml");
    EXPECT_TRUE(Contains(styles, "<dxfs count=\"1\"><dxf><font><b/></font><fill><patternFill "
                                 "patternType=\"solid\"><bgColor rgb=\"FFFF0000\"/></patternFill>"
                                 "</fill></dxf></dxfs>"))
        << styles;
}

} // namespace XLSWriteXLSX5_test
