// The xlsx writer: the part order, content types and relationships of a
// save; what the style sheet, worksheet, shared-string and workbook parts
// carry from the model; and a report-like workbook read back by openpyxl and
// LibreOffice with every XML part well-formed.
#include "workbook/package/XLSWriteXLSX5.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "tests/workbook/model/model_fixture.h"
#include "tests/workbook/package/package_test_util.h"
#include "workbook/model/Xc12XFEditor5.h"

using model_test::Model;
using namespace package_test;

namespace {

const char kPython[] = "/usr/bin/python3";

// Saves as the workbook component does: the model prepared (styles
// compacted, used areas recalculated, an empty store giving A1), then one
// writer for the save.
std::string SaveModel(Model& m) {
    m.manager.BeforeWrite();
    for (int32_t i = 0; i < m.manager.FWorksheets->Count(); ++i) {
        TXLSCellMMU& cells = *m.manager.FWorksheets->GetItems(i)->Cells;
        cells.CalcDimensions();
        if (cells.IsEmpty()) cells.SetDimension(TXLSCellArea{0, 0, 0, 0});
    }
    TXLSWriteXLSX writer(&m.manager);
    TMemoryStream out;
    writer.SaveToStream(out);
    return out.AsString();
}

// The part without the CR after every tag and the blank before "/>" and
// ">" of the writer, so that expected markup reads as usual.
std::string Plain(std::string xml) {
    std::string out;
    for (size_t i = 0; i < xml.size(); ++i) {
        if (xml[i] == '\r') continue;
        if (xml[i] == ' ' && i + 1 < xml.size() && (xml[i + 1] == '>' || xml[i + 1] == '/') &&
            (xml[i + 1] == '>' || (i + 2 < xml.size() && xml[i + 2] == '>')))
            continue;
        out += xml[i];
    }
    return out;
}

std::map<std::string, std::string> Parts(const std::string& package) {
    std::map<std::string, std::string> parts;
    for (auto& [name, data] : ReadZip(package))
        parts[name] = Plain(data);
    return parts;
}

std::vector<std::string> Names(const std::string& package) {
    std::vector<std::string> names;
    for (auto& entry : ReadZip(package))
        names.push_back(entry.first);
    return names;
}

// "Id Type-after-the-last-slash Target" per relationship, in order.
std::vector<std::string> Relationships(const std::string& part) {
    std::vector<std::string> out;
    static const std::regex rel("<Relationship ([^>]*)/>");
    static const std::regex attr("(\\w+)=\"([^\"]*)\"");
    for (std::sregex_iterator r(part.begin(), part.end(), rel), end; r != end; ++r) {
        std::map<std::string, std::string> a;
        const std::string body = (*r)[1];
        for (std::sregex_iterator m(body.begin(), body.end(), attr); m != end; ++m)
            a[(*m)[1]] = (*m)[2];
        out.push_back(a["Id"] + " " + a["Type"].substr(a["Type"].rfind('/') + 1) + " " +
                      a["Target"]);
    }
    return out;
}

TXc12DataWorksheet* AddSheet(Model& m, const char16_t* name) {
    TXc12DataWorksheet* sheet = m.manager.FWorksheets->Add(-1);
    sheet->Name = name;
    return sheet;
}

// A cell format made through the format editor; its index.
int32_t MakeXF(Model& m, const std::function<void(TXc12XFEditor&)>& edit) {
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

TEST(WriteXLSX, ANewWorkbookWithOneEmptySheetGivesItsPartsInOrder) {
    Model m;
    AddSheet(m, u"Sheet1");
    const std::string package = SaveModel(m);
    EXPECT_EQ(Names(package),
              (std::vector<std::string>{"docProps/core.xml", "docProps/app.xml", "xl/styles.xml",
                                        "xl/worksheets/sheet1.xml", "xl/workbook.xml",
                                        "xl/theme/theme1.xml", "[Content_Types].xml", "_rels/.rels",
                                        "xl/_rels/workbook.xml.rels"}));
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
    TMemoryStream out;
    again.SaveToStream(out);
    EXPECT_EQ(Names(out.AsString()), Names(package));
}

TEST(WriteXLSX, AOneSheetTextReportHasTheFixedRelationships) {
    Model m;
    AddSheet(m, u"Report")->Cells->StoreString(0, 0, 0, u"Name");
    auto parts = Parts(SaveModel(m));
    EXPECT_EQ(Relationships(parts["xl/_rels/workbook.xml.rels"]),
              (std::vector<std::string>{
                  "rId1 styles styles.xml", "rId2 worksheet worksheets/sheet1.xml",
                  "rId3 sharedStrings sharedStrings.xml", "rId4 theme theme/theme1.xml"}));
    EXPECT_EQ(Relationships(parts["_rels/.rels"]),
              (std::vector<std::string>{"rId1 core-properties docProps/core.xml",
                                        "rId2 officeDocument xl/workbook.xml",
                                        "rId3 extended-properties docProps/app.xml"}));
    const std::string& types = parts["[Content_Types].xml"];
    for (const char* part : {"/xl/workbook.xml", "/xl/styles.xml", "/xl/worksheets/sheet1.xml",
                             "/xl/sharedStrings.xml", "/xl/theme/theme1.xml", "/docProps/core.xml",
                             "/docProps/app.xml"})
        EXPECT_TRUE(Contains(types, std::string("PartName=\"") + part + "\"")) << part;
    EXPECT_TRUE(
        Contains(parts["xl/workbook.xml"], "<sheet name=\"Report\" sheetId=\"1\" r:id=\"rId2\"/>"))
        << parts["xl/workbook.xml"];
}

TEST(WriteXLSX, SheetIdsArePositionsAndOnlyHiddenSheetsWriteTheirState) {
    Model m;
    AddSheet(m, u"A")->SheetId = 3;
    TXc12DataWorksheet* b = AddSheet(m, u"B");
    b->SheetId = 7;
    b->State = x12vHidden;
    const std::string workbook = Parts(SaveModel(m))["xl/workbook.xml"];
    EXPECT_TRUE(Contains(workbook, "<sheet name=\"A\" sheetId=\"1\" r:id=\"rId2\"/>")) << workbook;
    EXPECT_TRUE(
        Contains(workbook, "<sheet name=\"B\" sheetId=\"2\" state=\"hidden\" r:id=\"rId3\"/>"))
        << workbook;
}

TEST(WriteXLSX, CellsRowsAndColumnsComeFromTheCellStore) {
    Model m;
    TXc12DataWorksheet* sheet = AddSheet(m, u"S");
    TXLSCellMMU& cells = *sheet->Cells;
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
                   {1.0 / 3, "0.333333333333333"}};
    int32_t col = 0;
    for (const auto& n : numbers)
        cells.StoreFloat(col++, 0, 0, n.value);
    cells.StoreBoolean(0, 1, 0, true);
    cells.StoreError(1, 1, 0, errDiv0);
    cells.StoreString(2, 1, 0, u"text");
    const int32_t bold =
        MakeXF(m, [](TXc12XFEditor& e) { e.SetFontStyle(Xc12FontStyleBit(xfsBold)); });
    cells.StoreBlank(3, 1, bold);
    TXLSMMURowHeader* row = cells.AddRow(1, bold);
    row->Height = 300;
    row->Options |= uint8_t(1u << xroCustomHeight);
    row->OutlineLevel = 2;
    TXc12Column* run = sheet->Columns.Add(m.manager.FStyleSheet->FXFs->DefaultXF());
    run->Min = 0;
    run->Max = 2;
    run->Width = 20.5;
    run->Options = uint8_t(1u << xcoCustomWidth);
    sheet->MergedCells->Add(TXLSCellArea{.Row1 = 4, .Row2 = 5, .Col1 = 0, .Col2 = 1});

    const std::string xml = Parts(SaveModel(m))["xl/worksheets/sheet1.xml"];
    col = 0;
    for (const auto& n : numbers) {
        const std::string ref = win::wide_to_utf8(ColRowToRefStr(col++, 0));
        EXPECT_TRUE(Contains(xml, "<c r=\"" + ref + "\"><v>" + n.text + "</v></c>"))
            << n.text << "\n"
            << xml;
    }
    const std::string s = std::to_string(bold);
    for (const std::string& part :
         {std::string("<row r=\"2\" s=\"") + s +
              "\" customFormat=\"1\" ht=\"15\" customHeight=\"1\" "
              "outlineLevel=\"2\">",
          std::string("<c r=\"A2\" t=\"b\"><v>1</v></c><c r=\"B2\" t=\"e\"><v>#DIV/0!</v></c>"
                      "<c r=\"C2\" t=\"s\"><v>0</v></c><c r=\"D2\" s=\"") +
              s + "\"/>",
          std::string("<cols><col min=\"1\" max=\"3\" width=\"20.5\" customWidth=\"1\"/></cols>"),
          std::string("<mergeCells><mergeCell ref=\"A5:B6\"/></mergeCells>"),
          std::string("<dimension ref=\"A1:I2\"/>")})
        EXPECT_TRUE(Contains(xml, part)) << part << "\n" << xml;
}

TEST(WriteXLSX, TheStyleSheetIsWrittenIndexForIndex) {
    Model m;
    TXc12DataWorksheet* sheet = AddSheet(m, u"S");
    int32_t xf[5];
    for (int i = 1; i <= 4; ++i)
        xf[i] = MakeXF(m, [i](TXc12XFEditor& e) { e.SetFontSize(10 + i); });
    xf[4] = MakeXF(m, [](TXc12XFEditor& e) {
        e.SetFontUnderline(xulSingle);
        e.SetNumberFormat(u"0.000");
    });
    for (int i = 1; i <= 4; ++i)
        sheet->Cells->StoreFloat(0, i, xf[i], i);
    // The third format's slot is free.
    sheet->Cells->StoreFloat(0, 3, 0, 3);
    const int32_t freed = xf[3];
    m.manager.FStyleSheet->FXFs->FreeAndNil(m.manager.FStyleSheet->FXFs->GetItems(freed));
    m.manager.FStyleSheet->FNumFmts->GetItems(14)->SetValue(u"yyyy-mm-dd");

    const std::string styles = Parts(SaveModel(m))["xl/styles.xml"];
    ASSERT_EQ(m.manager.FStyleSheet->FXFs->GetItems(freed), nullptr) << "the slot was not freed";
    // Every slot has its xf, so the cells' indexes stay valid.
    const std::string cellXfs = styles.substr(styles.find("<cellXfs"));
    const size_t xfs =
        size_t(std::count(cellXfs.begin(), cellXfs.begin() + ptrdiff_t(cellXfs.find("</cellXfs>")),
                          '<')) -
        1;
    EXPECT_EQ(xfs, size_t(m.manager.FStyleSheet->FXFs->Count())) << styles;
    EXPECT_TRUE(Contains(styles, "<cellXfs count=\"" +
                                     std::to_string(m.manager.FStyleSheet->FXFs->Count()) + "\">"));
    // The redefined built-in format is written under its id; built-ins as
    // they are are not.
    EXPECT_TRUE(Contains(styles, "<numFmt numFmtId=\"14\" formatCode=\"yyyy-mm-dd\"/>")) << styles;
    EXPECT_FALSE(Contains(styles, "numFmtId=\"15\" formatCode")) << styles;
    // A font whose only setting besides size and name is single underline
    // keeps it.
    EXPECT_TRUE(Contains(styles, "<u/>")) << styles;
    EXPECT_TRUE(Contains(styles, "<scheme val=\"none\"/>")) << styles;
    // The pattern none writes no pattern type.
    EXPECT_TRUE(Contains(styles, "<fills count=\"2\"><fill><patternFill><fgColor"));
    EXPECT_TRUE(Contains(styles, "<patternFill patternType=\"gray125\">")) << styles;
}

TEST(WriteXLSX, SharedStringsKeepTheirSlotsRunsAndEscapes) {
    Model m;
    TXc12DataWorksheet* sheet = AddSheet(m, u"S");
    TXLSCellMMU& cells = *sheet->Cells;
    cells.StoreString(0, 0, 0, u"first");
    cells.StoreString(0, 1, 0, u"gone");
    cells.StoreString(0, 2, 0, UnicodeString(u"tab\there\x01 bell _x0041_"));
    cells.StoreFloat(0, 1, 0, 1); // frees the slot of "gone"
    TXc12Font* bold = m.manager.FStyleSheet->FFonts->Add();
    bold->SetName(u"Arial");
    bold->SetSize(10);
    bold->SetStyle(Xc12FontStyleBit(xfsBold));
    TXc12FontRun run;
    run.Index = 3;
    run.Font = bold;
    const int32_t rich = m.manager.FSST->AddFormattedString(u"abcdef", &run, 1);
    cells.StoreString(0, 3, 0, rich);

    auto parts = Parts(SaveModel(m));
    const std::string& sst = parts["xl/sharedStrings.xml"];
    EXPECT_TRUE(Contains(sst, "<si><t>first</t></si><si><t/></si>") ||
                Contains(sst, "<si><t>first</t></si><si><t></t></si>"))
        << sst;
    EXPECT_TRUE(Contains(sst, "<si><t/><r><t>abc</t></r><r><rPr><rFont val=\"Arial\"/><b/>"))
        << sst;
    // A run's font without a scheme writes none.
    EXPECT_FALSE(Contains(sst, "<scheme")) << sst;

    // Read back through the element layer, the texts are the same.
    xpgParserXLSX::TXPGDocXLSX doc;
    std::vector<UnicodeString> texts;
    doc.GetSst().FOnReadSi = [&](xpgPElement::TXpgElement* si) {
        texts.push_back(static_cast<xpgParserXLSX::TCT_Rst&>(*si)._FT);
    };
    TMemoryStream in(sst);
    doc.LoadFromStream(in);
    ASSERT_GE(texts.size(), 3u) << sst;
    EXPECT_EQ(texts[0], u"first");
    EXPECT_EQ(texts[2], UnicodeString(u"tab\there\x01 bell _x0041_"));
}

TEST(WriteXLSX, DefinedNamesTakeTheirBuiltInNamesAndSkipDeletedOnes) {
    Model m;
    AddSheet(m, u"S");
    TXc12DefinedNames& names = *m.manager.FWorkbook->DefinedNames;
    names.Add(bnPrintArea, 0)->SetContent(u"S!$A$1:$B$2");
    names.Add(u"Gone", -1)->SetContent(u"S!$A$1");
    names.Add(u"Total", -1)->SetContent(u"S!$C$3");
    names.DoDelete(1);
    const std::string workbook = Parts(SaveModel(m))["xl/workbook.xml"];
    EXPECT_TRUE(Contains(workbook, "<definedNames><definedName name=\"_xlnm.Print_Area\" "
                                   "localSheetId=\"0\">S!$A$1:$B$2</definedName><definedName "
                                   "name=\"Total\">S!$C$3</definedName></definedNames>"))
        << workbook;
    EXPECT_FALSE(Contains(workbook, "Gone"));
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
        cells.StoreString(0, r, r == 4 ? wrapped : body, row.name);
        cells.StoreFloat(1, r, r == 5 ? red : body, row.count);
        cells.StoreBoolean(2, r, body, row.checked);
        cells.StoreFloat(3, r, date, row.date);
        cells.AddRow(r, 0)->OutlineLevel = uint8_t(row.level);
        ++r;
    }
    sheet->SheetFormatPr.OutlineLevelRow = 2;
    const double widths[] = {30, 10.5, 8};
    for (int32_t c = 0; c < 3; ++c) {
        TXc12Column* column = sheet->Columns.Add(m.manager.FStyleSheet->FXFs->DefaultXF());
        column->Min = column->Max = c;
        column->Width = widths[c];
        column->Options = uint8_t(1u << xcoCustomWidth);
    }
}

TEST(WriteXLSX, AReportOpensInOpenpyxlAndLibreOfficeWithItsValuesAndFormats) {
    if (!HaveProgram(kPython)) GTEST_SKIP() << "python3-openpyxl is needed";
    Model m;
    BuildReport(m);
    TempDir tmp;
    const std::string package = SaveModel(m);
    const auto file = tmp.write("report.xlsx", package);

    ProgramResult seen = run_program(
        {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/read_written.py",
         file.string()});
    ASSERT_EQ(seen.status, 0) << seen.err;
    const std::string expected[] = {
        "cell A1 'Quantities by storey' | b i Calibri 14 | nofill | noborder | center | General",
        "cell A2 'Element' | b Calibri 11 | solid rgb:FFDDEEFF | "
        "left=thin,right=thin,top=thin,bottom=thin | noalign | General",
        "cell D2 'Date' | b Calibri 11 | solid rgb:FFDDEEFF | "
        "left=thin,right=thin,top=thin,bottom=thin | noalign | General",
        "cell A3 'Wall' | Calibri 11 | nofill | left=thin,right=thin,top=thin,bottom=thin | "
        "noalign | General",
        "cell B3 12 | Calibri 11 | nofill | left=thin,right=thin,top=thin,bottom=thin | noalign | "
        "General",
        "cell C3 True | Calibri 11 | nofill | left=thin,right=thin,top=thin,bottom=thin | noalign "
        "| General",
        "cell D3 datetime.datetime(2023, 3, 15, 0, 0) | Calibri 11 | nofill | noborder | noalign | "
        "yyyy-mm-dd",
        "cell A4 'Wall <load-bearing> & \"outer\"' |",
        "cell B4 3.5 |",
        "cell D4 datetime.datetime(2023, 3, 16, 12, 0) |",
        "cell A5 'Slab_x000A_with two lines' | u=single Calibri 11 | nofill | noborder | top,wrap "
        "| General",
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
        "col C width 8"};
    for (const std::string& line : expected)
        EXPECT_TRUE(Contains(seen.out, line + (line.back() == '|' ? "" : "\n")) ||
                    Contains(seen.out, line))
            << line << "\n"
            << seen.out;

    // Every XML part is well-formed.
    std::vector<std::string> lint = {"xmllint", "--noout"};
    for (auto& [name, data] : ReadZip(package)) {
        std::string flat = name;
        std::replace(flat.begin(), flat.end(), '/', '_');
        lint.push_back(tmp.write("parts/" + flat, data).string());
    }
    ProgramResult linted = run_program(lint);
    EXPECT_EQ(linted.status, 0) << linted.out << linted.err;

    // LibreOffice reads the same values.
    const auto out = tmp.path() / "csv";
    ProgramResult converted = run_program(
        {"soffice", "--headless", "-env:UserInstallation=file://" + (tmp.path() / "lo").string(),
         "--convert-to", "csv", "--outdir", out.string(), file.string()});
    const auto csv = out / "report.csv";
    ASSERT_TRUE(std::filesystem::exists(csv)) << converted.out << converted.err;
    const std::string text = read_file(csv);
    for (const char* line :
         {"Quantities by storey,,,", "Element,Count,Checked,Date", "Wall,12,TRUE,2023-03-15",
          "\"Wall <load-bearing> & \"\"outer\"\"\",3.5,FALSE,2023-03-16", "Beam,",
          ",FALSE,1899-12-31"})
        EXPECT_TRUE(Contains(text, line)) << line << "\n" << text;
}

} // namespace
