// The sheet features of the xlsx writer: conditional formats (data bars with
// both thresholds, formulas from tokens, differential formats by index),
// autofilters with both custom criteria and every criterion kind, sort
// states, a table's filter columns and sort state; and workbooks openpyxl
// and LibreOffice made with these features, loaded and saved by the engine,
// read back by openpyxl with the same rules, validations, filters and links,
// opened by LibreOffice, every part well-formed.
#include "workbook/package/XLSWriteXLSX5.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/common/outside_tools.h"
#include "tests/workbook/model/model_fixture.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "tests/workbook/package/saved_differences.h"
#include "tests/workbook/package/sheet_rules_dump.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/Xc12DataStyleSheet5.h"

namespace XLSWriteXLSX5_condfmt_test {

using model_test::Model;
using namespace package_test;

namespace {

// The interpreter for read_rules.py, given as an absolute path, so the run does not depend on what
// the search path finds first.
const char kPython[] = "/usr/bin/python3";

// Saves a bare model without the workbook API, so the steps that must come before writing are done
// here: BeforeWrite on the manager, then the dimensions of each sheet, and last the writer over a
// memory stream. The result is the whole xlsx package as bytes, which PartOf takes apart. Two
// tests call this twice on one model with a change in between, so every step has to bear being
// repeated.
std::string SaveModel(Model& m) {
    m.manager.BeforeWrite();
    for (int32_t i = 0; i < m.manager.FWorksheets->Count(); ++i) {
        TXLSCellMMU& cells = *m.manager.FWorksheets->GetItems(i)->Cells;
        cells.CalcDimensions();
        // A sheet without cells gets the one-cell area of row 0, column 0 as its dimension, so the
        // writer is given a real area and not whatever an empty sheet would calculate.
        if (cells.IsEmpty()) cells.SetDimension(TXLSCellArea{0, 0, 0, 0});
    }
    TXLSWriteXLSX writer(&m.manager);
    TMemoryStream out;
    writer.SaveToStream(out);
    return out.AsString();
}

std::string PartOf(const std::string& package, const std::string& name) {
    return PlainPart(package, name);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Puts the five numbers 0.5 to 4.5 into the new sheet, so SaveModel has cells to measure and the
// filters and rules have data under them. Tests add one sheet per model and therefore look for it
// in xl/worksheets/sheet1.xml.
TXc12DataWorksheet* AddSheet(Model& m, const char16_t* name) {
    TXc12DataWorksheet* sheet = m.manager.FWorksheets->Add(-1);
    sheet->Name = name;
    for (int32_t r = 0; r < 5; ++r)
        sheet->Cells->StoreFloat(0, r, 0, r + 0.5);
    return sheet;
}

// Every format made here has the same content, a bold font. Two of them can be told apart by their
// place in the list and not by their look, which is what lets a test notice a wrong dxfId. The
// style is a bit set, hence the shift by xfsBold.
TXc12DXF* AddDxf(Model& m) {
    TXc12DXF* dxf = m.manager.FStyleSheet->FDXFs->Add();
    dxf->AddFont()->FStyle = 1 << xfsBold;
    return dxf;
}

// Each call opens a conditional formatting block of its own with a single rule over five cells, so
// a sheet with three rules has three blocks. The returned reference points into the sheet's own
// lists and is still written through after later calls, so those lists must not move their
// elements.
TXc12CfRule& AddRule(TXc12DataWorksheet& sheet, TXc12CfType type, int32_t priority) {
    TXc12ConditionalFormatting& cf = *sheet.ConditionalFormatting->AddCF();
    cf.SQRef.Add(0, 0, 0, 4);
    TXc12CfRule& rule = *cf.CfRules.Add();
    rule.Type = type;
    rule.Priority = priority;
    return rule;
}

// Splits at line feeds. A line feed at the very end adds no empty last line: "a\nb\n" gives two
// lines, and an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

// Three rules cover three shapes of output: a data bar with child elements, a cell rule with a
// format and two formulas, and a rule with nothing but type and priority. The expected texts are
// matched literally, so the order of the attributes is part of what is tested.
TEST(WriteXLSXRules, DataBarsWriteBothThresholdsAndRulesTheirFormatsAndFormulas) {
    Model m;
    TXc12DataWorksheet& sheet = *AddSheet(m, u"S");
    // Not used by a rule. It takes index 0, so the format used below has index 1 and a writer that
    // put down 0 for every format would fail.
    AddDxf(m);
    TXc12DXF* second = AddDxf(m);

    TXc12CfRule& bar = AddRule(sheet, x12ctDataBar, 1);
    // Both thresholds have a type and an empty value; the expected text shows that the val
    // attribute is then left out and not written empty.
    bar.DataBar.Cfvo1.Clear(x12ctMin, u"", true);
    bar.DataBar.Cfvo2.Clear(x12ctMax, u"", true);
    bar.DataBar.Color.ColorType = exctRgb;
    // Alpha comes first in this number: 0xFF638EC6 is expected as rgb="FF638EC6", eight digits
    // with the leading FF kept.
    bar.DataBar.Color.OrigRGB = 0xFF638EC6;

    TXc12CfRule& cell = AddRule(sheet, x12ctCellIs, 2);
    cell.Operator = x12cfoGreaterThan;
    cell.DXF = second;
    cell.StopIfTrue = true;
    // The rule's first formula is stored as encoded tokens and the second as text, so one rule
    // takes both ways through the writer. The tokens have to come out as the same formula text
    // that was encoded here.
    TXLSFormulaHandler codec(m.manager);
    std::vector<uint8_t> ptgs;
    const int32_t size = codec.EncodeFormula(u"$A$1*2+SUM(A2:A3)", ptgs, 0, 0, 0, true);
    // Without tokens the rule below would be set up with a meaningless size, so the test stops
    // here and does not go on to a confusing mismatch in the XML.
    ASSERT_GT(size, 0);
    cell.SetPtgs(0, Xc12CopyPtgs(ptgs.data(), size));
    // The size is held apart from the token pointer and has to be set with it, for the same
    // formula index.
    cell.SetPtgsSz(0, size);
    // The leading equals sign belongs to the model's text and not to the file format: "=B1" is
    // expected as <formula>B1</formula>.
    cell.Formula[1] = u"=B1";

    // This rule gets neither a format nor a formula. The expected element closes itself and has no
    // dxfId, so a rule without a format must not fall back to index 0.
    TXc12CfRule& plain = AddRule(sheet, x12ctDuplicateValues, 3);
    (void)plain;

    const std::string xml = PartOf(SaveModel(m), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(Contains(xml, "<cfRule type=\"dataBar\" priority=\"1\"><dataBar><cfvo "
                              "type=\"min\"/><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/>"
                              "</dataBar></cfRule>"))
        << xml;
    EXPECT_TRUE(Contains(xml, "<cfRule type=\"cellIs\" dxfId=\"1\" priority=\"2\" "
                              "stopIfTrue=\"1\" operator=\"greaterThan\"><formula>$A$1*2+SUM(A2:A3)"
                              "</formula><formula>B1</formula></cfRule>"))
        << xml;
    EXPECT_TRUE(Contains(xml, "<cfRule type=\"duplicateValues\" priority=\"3\"/>")) << xml;

    // A format of another workbook's style sheet is no index of this one.
    Model other;
    // The foreign format is number 0 in its own list, and 0 would be a valid index here too.
    // Looking at the number alone would quietly pick the wrong format, so the writer has to find
    // the format object itself in this workbook's list and fail when it is not there.
    cell.DXF = AddDxf(other);
    EXPECT_NE(ErrorOf([&] { SaveModel(m); })
                  .find("Sheet \"S\": a conditional format rule has a differential format that "
                        "is not in the workbook's styles"),
              std::string::npos);
}

// Six columns with ids 0 to 5 each take another branch of the filter writer. The result is
// compared as one unbroken string from the opening autoFilter tag to its end, so a stray element,
// a lost column or a changed order fails as well as a wrong value.
TEST(WriteXLSXRules, FilterColumnsKeepBothCustomCriteriaAndEveryCriterionKind) {
    Model m;
    TXc12DataWorksheet& sheet = *AddSheet(m, u"S");
    TXc12DXF* dxf = AddDxf(m);
    TXc12AutoFilter& filter = *sheet.Autofilter;
    // The area is given as first row, last row, first column, last column, counted from zero: {0,
    // 4, 0, 5} is A1:F5.
    filter.Ref = TXLSCellArea{0, 4, 0, 5};
    // Clear runs before the id is set, so nothing it resets can undo the id. Each caller then
    // fills in its own kind of criterion.
    auto column = [&](int32_t id) {
        TXc12FilterColumn* c = filter.FilterColumns.Add();
        c->Clear();
        c->ColId = id;
        return c;
    };
    TXc12FilterColumn* custom = column(0);
    custom->CustomFilters.Assigned = true;
    custom->CustomFilters.And = true;
    // Operators go in as the signs a user types and come out as the names of the file format: ">="
    // as greaterThanOrEqual and "<>" as notEqual.
    custom->CustomFilters.Filter1.SetOperatorAsString(u">=");
    custom->CustomFilters.Filter1.Val = u"0.5";
    custom->CustomFilters.Filter2.SetOperatorAsString(u"<>");
    custom->CustomFilters.Filter2.Val = u"3";
    // The top ten with every value at its default is still a filter.
    column(1)->Top10.Assigned = true;
    TXc12FilterColumn* dynamic = column(2);
    dynamic->DynamicFilter.Type = x12dftAboveAverage;
    // The value has ten significant digits and an exact binary form. Output with the usual six
    // digits would turn it into 1.23457e+06 and fail the comparison.
    dynamic->DynamicFilter.Val = 1234567.125;
    TXc12FilterColumn* colour = column(3);
    // This format has index 0 and the cell colour flag is false, yet both attributes are expected
    // in the output. A writer that skipped zeros as defaults would lose which format the filter
    // means.
    colour->ColorFilter.DXF = dxf;
    colour->ColorFilter.CellColor = false;
    column(4)->IconFilter.IconId = -1; // no icon filter: a column with its id alone
    TXc12FilterColumn* icon = column(5);
    icon->IconFilter.IconSet = x12ist5Quarters;
    icon->IconFilter.IconId = 3;
    // This column carries a value list besides its icon filter, and the list is expected first.
    // The values hold an ampersand and angle brackets, so they also show that attribute text is
    // escaped: "a & b" becomes "a &amp; b".
    icon->Filters.Filter = {u"a & b", u"<c>"};
    TXc12SortCondition* by = filter.SortState.SortConditions.Add();
    by->Ref = TXLSCellArea{1, 4, 2, 2};
    by->Descending = true;
    // The sorted area starts at row index 1, because the first row of the filter is its heading:
    // A2:F5 within the filter's A1:F5. The condition above it, {1, 4, 2, 2}, is C2:C5. This sort
    // state belongs to the filter and is expected inside the autoFilter element.
    filter.SortState.Ref = TXLSCellArea{1, 4, 0, 5};

    const std::string xml = PartOf(SaveModel(m), "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(Contains(
        xml, "<autoFilter ref=\"A1:F5\"><filterColumn colId=\"0\"><customFilters and=\"1\">"
             "<customFilter operator=\"greaterThanOrEqual\" val=\"0.5\"/><customFilter "
             "operator=\"notEqual\" val=\"3\"/></customFilters></filterColumn>"
             "<filterColumn colId=\"1\"><top10 val=\"0\"/></filterColumn>"
             "<filterColumn colId=\"2\"><dynamicFilter type=\"aboveAverage\" "
             "val=\"1234567.125\"/></filterColumn>"
             "<filterColumn colId=\"3\"><colorFilter dxfId=\"0\" cellColor=\"0\"/></filterColumn>"
             "<filterColumn colId=\"4\"/>"
             "<filterColumn colId=\"5\"><filters><filter val=\"a &amp; b\"/><filter "
             "val=\"&lt;c&gt;\"/></filters><iconFilter iconSet=\"5Quarters\" iconId=\"3\"/>"
             "</filterColumn><sortState ref=\"A2:F5\"><sortCondition descending=\"1\" "
             "ref=\"C2:C5\"/></sortState></autoFilter>"))
        << xml;

    // A sort condition's differential format must be one of the styles.
    by->DxfId = 1;
    // The model holds one format, so 0 is the last valid index and 1 is the first beyond it. The
    // message must give both the index and the number of formats, and the save must fail instead
    // of writing an index that leads nowhere.
    EXPECT_NE(ErrorOf([&] {
                  SaveModel(m);
              }).find("a sort condition has the differential format 1, but the styles hold 1"),
              std::string::npos);
}

// Custom criteria set through the model: a first criterion without a value
// is none, and the second is not written without the first; criteria read
// from a file are kept as they were read, an empty value included.
TEST(WriteXLSXRules, CustomCriteriaWithoutAFirstValueAreNone) {
    // The read flag stands for criteria that came from a file and is stored as Assigned. The first
    // three expected texts run to the end of the column, so they also prove that nothing follows
    // the listed criteria; the last one stops inside the opening tag and leaves the attributes of
    // an empty criterion open.
    const struct {
        bool read;
        const char16_t *first, *second;
        const char* written;
    } cases[] = {
        {false, u"", u"x", "<filterColumn colId=\"0\"/>"},
        {false, u"a", u"",
         "<filterColumn colId=\"0\"><customFilters><customFilter val=\"a\"/>"
         "</customFilters></filterColumn>"},
        {false, u"a", u"b",
         "<filterColumn colId=\"0\"><customFilters><customFilter val=\"a\"/>"
         "<customFilter val=\"b\"/></customFilters></filterColumn>"},
        {true, u"", u"", "<filterColumn colId=\"0\"><customFilters><customFilter"},
    };
    // Every case builds a model of its own, so no criterion is left over from the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        Model m;
        TXc12DataWorksheet& sheet = *AddSheet(m, u"S");
        TXc12AutoFilter& filter = *sheet.Autofilter;
        filter.Ref = TXLSCellArea{0, 4, 0, 0};
        TXc12FilterColumn& column = *filter.FilterColumns.Add();
        // The id is not set after this, and colId="0" is expected, so the test also relies on
        // Clear leaving the column at id 0.
        column.Clear();
        // With this flag false the values decide: an empty first value drops the whole element,
        // even though the second value is "x". With it true the element is written although both
        // values are empty.
        column.CustomFilters.Assigned = c.read;
        column.CustomFilters.Filter1.Val = c.first;
        column.CustomFilters.Filter2.Val = c.second;
        const std::string xml = PartOf(SaveModel(m), "xl/worksheets/sheet1.xml");
        EXPECT_TRUE(Contains(xml, std::string("<autoFilter ref=\"A1:A5\">") + c.written)) << xml;
    }
}

// A table has its sort state beside its filter, where a sheet's filter holds it inside. The
// expected text runs from the filter over the sort state up to the opening of tableColumns, which
// pins that order without fixing the attributes of the columns.
TEST(WriteXLSXRules, ATablesFilterColumnsAndSortStateAreWritten) {
    Model m;
    TXc12DataWorksheet& sheet = *AddSheet(m, u"S");
    TXc12Table& table = *sheet.Tables.Add();
    table.Id = 1;
    table.Name = table.DisplayName = u"T";
    // Rows 0 to 4 and columns 0 to 1, so A1:B5. The loop below adds two columns to match that
    // width; a wider area needs more columns there.
    table.Ref = TXLSCellArea{0, 4, 0, 1};
    for (int32_t c = 0; c < 2; ++c) {
        TXc12TableColumn* column = table.TableColumns.Add();
        // Column ids in a table count from 1, unlike the filter's ColId further down, which counts
        // from 0.
        column->Id = c + 1;
        column->Name = c == 0 ? u"A" : u"B";
    }
    table.AutoFilter.Ref = table.Ref;
    TXc12FilterColumn* c = table.AutoFilter.FilterColumns.Add();
    c->Clear();
    // The second column of the table, so column B. The sort condition below names the same cells
    // as an area: {1, 4, 1, 1} is B2:B5.
    c->ColId = 1;
    c->Filters.Filter = {u"2.5"};
    TXc12SortCondition* by = table.SortState.SortConditions.Add();
    by->Ref = TXLSCellArea{1, 4, 1, 1};
    table.SortState.Ref = TXLSCellArea{1, 4, 0, 1};
    const std::string xml = PartOf(SaveModel(m), "xl/tables/table1.xml");
    EXPECT_TRUE(Contains(xml, "<autoFilter ref=\"A1:B5\"><filterColumn colId=\"1\"><filters>"
                              "<filter val=\"2.5\"/></filters></filterColumn></autoFilter>"
                              "<sortState ref=\"A2:B5\"><sortCondition ref=\"B2:B5\"/>"
                              "</sortState><tableColumns"))
        << xml;
}

// Each workbook is loaded and saved by the engine, and then one run of the script lists the rules
// of all originals and all saved files. The test compares the two listings of each pair, so it
// needs no expected text of its own and another producer file only has to be added to the names.
TEST(WriteXLSXRules, ProducersWorkbooksSavedByTheEngineKeepTheirRules) {
    TempDir tmp;
    const std::filesystem::path producers =
        std::filesystem::path(TAVRO_TEST_DATA) / "workbook" / "producers";
    const std::vector<std::string> names = {"rules_openpyxl.xlsx", "rules_libreoffice.xlsx",
                                            "features_openpyxl.xlsx", "features_libreoffice.xlsx",
                                            "features_libxlsxwriter.xlsx"};
    // The command line grows in the loop below: interpreter, script, then the original and the
    // saved file of each workbook.
    std::vector<std::string> read = {kPython, std::string(TAVRO_SOURCE_DIR) +
                                                  "/tests/workbook/package/read_rules.py"};
    std::vector<std::filesystem::path> saved;
    for (const std::string& name : names) {
        DARAViroZuzudER5 book;
        ASSERT_EQ(ErrorOf([&] { book.LoadFromFile(U((producers / name).string())); }), "") << name;
        // The prefix keeps the two files of a pair apart in the script's listing, where they are
        // looked up by file name, and in the names of the csv files later on.
        saved.push_back(tmp.path() / ("saved_" + name));
        book.SaveToFile(U(saved.back().string()));
        read.push_back((producers / name).string());
        read.push_back(saved.back().string());
    }
    // Placed after the loop on purpose: loading and saving are tested even on a machine without
    // openpyxl, and just the comparison is skipped.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    ProgramResult seen = run_program(read);
    ASSERT_EQ(seen.status, 0) << seen.out << seen.err;
    std::map<std::string, std::vector<std::string>> byFile;
    std::string current;
    for (const std::string& line : Lines(seen.out)) {
        // A line such as "file rules_openpyxl.xlsx" starts a new section, and the name begins
        // after its five leading characters. Every other line is stored under the section that is
        // open.
        if (line.rfind("file ", 0) == 0)
            current = line.substr(5);
        else
            byFile[current].push_back(line);
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(byFile["saved_" + name], byFile[name]);
        // Looking up a name the script did not print gives an empty list, and two empty lists are
        // equal. This lower bound keeps the comparison above from passing on no output at all.
        EXPECT_GT(byFile[name].size(), 4u);
    }
    // The openpyxl workbook shows every kind that was made.
    const std::vector<std::string>& made = byFile["rules_openpyxl.xlsx"];
    // The lines are joined so that one search per kind is enough, wherever it stands. This guards
    // the source file itself: a kind missing from it would be missing from both sides of the
    // comparison above and go unnoticed.
    std::string all;
    for (const std::string& line : made)
        all += line + "\n";
    for (const char* kind : {"type=\"cellIs\"",
                             "type=\"expression\"",
                             "type=\"colorScale\"",
                             "type=\"dataBar\"",
                             "type=\"iconSet\"",
                             "type=\"top10\"",
                             "type=\"aboveAverage\"",
                             "type=\"containsText\"",
                             "type=\"beginsWith\"",
                             "type=\"containsBlanks\"",
                             "type=\"duplicateValues\"",
                             "type=\"uniqueValues\"",
                             "type=\"timePeriod\"",
                             "<customFilter ",
                             "<top10 ",
                             "<dynamicFilter ",
                             "<colorFilter ",
                             "<iconFilter ",
                             "<dateGroupItem ",
                             "<sortCondition ",
                             "type=\"textLength\"",
                             "link G4 ref=G4 target=None location='More data'!A1"})
        EXPECT_TRUE(Contains(all, kind)) << kind;

    // Every part of the saved workbooks is well-formed, and LibreOffice
    // opens each of them.
    std::vector<std::string> lint = {"xmllint", "--noout"};
    for (const auto& file : saved) {
        for (auto& [entry, data] : ReadZip(model_test::ReadText(file.string()))) {
            if (entry.size() < 4 || (entry.substr(entry.size() - 4) != ".xml" &&
                                     entry.substr(entry.size() - 5) != ".rels"))
                continue;
            // Part names contain folders, so slashes become underscores and the name of the
            // workbook goes in front. Thus xl/worksheets/sheet1.xml of the first file becomes
            // saved_rules_openpyxl_xl_worksheets_sheet1.xml, and equal part names of different
            // workbooks do not overwrite each other.
            std::string flat = entry;
            for (char& ch : flat)
                if (ch == '/') ch = '_';
            lint.push_back(tmp.write(file.stem().string() + "_" + flat, data).string());
        }
    }
    // A missing xmllint does not end the test here. It is remembered, the LibreOffice check still
    // runs, and the last line of the test reports what was left out.
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::xmllint})) {
        ProgramResult linted = run_program(lint);
        EXPECT_EQ(linted.status, 0) << linted.out << linted.err;
    }
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const auto out = tmp.path() / "csv";
    // All saved workbooks go through a single conversion. A csv file for each is the evidence that
    // LibreOffice could open it; the contents are not compared.
    ProgramResult converted = convert_with_libreoffice((tmp.path() / "lo").string(), "csv",
                                                       out.string(), {saved.begin(), saved.end()});
    for (const auto& file : saved)
        EXPECT_TRUE(std::filesystem::exists(out / (file.stem().string() + ".csv")))
            << file << converted.out << converted.err;
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

// A sheet's filter, sort state, conditional formats and validations with
// every attribute and kind the feature writer carries, and the differential
// formats they name.
const std::string kRuleStyles =
    "<styleSheet xmlns=\"" + kMain +
    "\"><dxfs count=\"2\"><dxf><font><b/></font></dxf><dxf><fill><patternFill><bgColor "
    "rgb=\"FFFFC7CE\"/></patternFill></fill></dxf></dxfs></styleSheet>";

// The blocks stand in the order a worksheet requires after its cells: filter, sort state,
// conditional formats, validations. Every dxfId is 0 or 1, because kRuleStyles has two formats,
// and the count of the validations must match the three listed. Many flags have the value that is
// not their default, such as top="0", gte="0" or showValue="0", since a lost default would not
// show.
const std::string kEveryRule =
    "<autoFilter ref=\"A1:F20\">"
    "<filterColumn colId=\"0\" hiddenButton=\"1\"><filters blank=\"1\" "
    "calendarType=\"japan\"><filter val=\"Wall\"/><filter val=\"Beam\"/><dateGroupItem "
    "year=\"2023\" month=\"1\" day=\"2\" hour=\"3\" minute=\"4\" second=\"5\" "
    "dateTimeGrouping=\"second\"/></filters></filterColumn>"
    "<filterColumn colId=\"1\"><customFilters and=\"1\"><customFilter operator=\"greaterThan\" "
    "val=\"2.5\"/><customFilter operator=\"notEqual\" val=\"7.25\"/></customFilters>"
    "</filterColumn>"
    "<filterColumn colId=\"2\"><top10 top=\"0\" percent=\"1\" val=\"10\" filterVal=\"3.5\"/>"
    "</filterColumn>"
    "<filterColumn colId=\"3\"><dynamicFilter type=\"aboveAverage\" val=\"4.75\" "
    "maxVal=\"9.5\"/></filterColumn>"
    "<filterColumn colId=\"4\" showButton=\"0\"><colorFilter dxfId=\"1\" cellColor=\"0\"/>"
    "</filterColumn>"
    "<filterColumn colId=\"5\"><iconFilter iconSet=\"3Arrows\" iconId=\"2\"/></filterColumn>"
    "<sortState columnSort=\"1\" caseSensitive=\"1\" sortMethod=\"pinYin\" ref=\"A2:F20\">"
    "<sortCondition descending=\"1\" sortBy=\"icon\" ref=\"B2:B20\" iconSet=\"3Flags\" "
    "iconId=\"1\"/></sortState></autoFilter>"
    "<sortState ref=\"H2:I9\" caseSensitive=\"1\"><sortCondition ref=\"H2:H9\" "
    "sortBy=\"cellColor\" dxfId=\"0\"/><sortCondition ref=\"I2:I9\" customList=\"a,b\"/>"
    "</sortState>"
    "<conditionalFormatting pivot=\"1\" sqref=\"A1:A10 C1:C10\">"
    "<cfRule type=\"cellIs\" dxfId=\"0\" priority=\"1\" stopIfTrue=\"1\" operator=\"between\">"
    "<formula>1</formula><formula>$B$1*2</formula></cfRule>"
    "<cfRule type=\"expression\" dxfId=\"1\" priority=\"2\"><formula>AND(A1&gt;0,A1&lt;5)"
    "</formula></cfRule></conditionalFormatting>"
    "<conditionalFormatting sqref=\"D1:D10\">"
    "<cfRule type=\"colorScale\" priority=\"3\"><colorScale><cfvo type=\"min\"/><cfvo "
    "type=\"percentile\" val=\"50\"/><cfvo type=\"max\"/><color rgb=\"FFF8696B\"/><color "
    "theme=\"5\" tint=\"0.5\"/><color rgb=\"FF63BE7B\"/></colorScale></cfRule>"
    "<cfRule type=\"dataBar\" priority=\"4\"><dataBar minLength=\"5\" maxLength=\"80\" "
    "showValue=\"0\"><cfvo type=\"num\" val=\"1\"/><cfvo type=\"formula\" val=\"$B$3\"/>"
    "<color rgb=\"FF638EC6\"/></dataBar></cfRule>"
    "<cfRule type=\"iconSet\" priority=\"5\"><iconSet iconSet=\"5Quarters\" showValue=\"0\" "
    "percent=\"0\" reverse=\"1\"><cfvo type=\"percent\" val=\"0\"/><cfvo type=\"percent\" "
    "val=\"20\"/><cfvo type=\"percent\" val=\"40\" gte=\"0\"/><cfvo type=\"formula\" "
    "val=\"$B$2\"/><cfvo type=\"num\" val=\"80\"/></iconSet></cfRule>"
    "<cfRule type=\"top10\" dxfId=\"0\" priority=\"6\" bottom=\"1\" percent=\"1\" rank=\"3\"/>"
    "<cfRule type=\"aboveAverage\" dxfId=\"0\" priority=\"7\" aboveAverage=\"0\" "
    "equalAverage=\"1\" stdDev=\"2\"/>"
    "<cfRule type=\"containsText\" dxfId=\"1\" priority=\"8\" operator=\"containsText\" "
    "text=\"wall\"><formula>NOT(ISERROR(SEARCH(\"wall\",D1)))</formula></cfRule>"
    "<cfRule type=\"timePeriod\" dxfId=\"0\" priority=\"10\" timePeriod=\"last7Days\"><formula>"
    "AND(TODAY()-FLOOR(D1,1)&lt;=6,FLOOR(D1,1)&lt;=TODAY())</formula></cfRule>"
    "</conditionalFormatting>"
    "<dataValidations count=\"3\" disablePrompts=\"1\" xWindow=\"10\" yWindow=\"20\">"
    "<dataValidation type=\"list\" allowBlank=\"1\" showInputMessage=\"1\" "
    "showErrorMessage=\"1\" errorTitle=\"Kind\" error=\"Pick one\" promptTitle=\"P\" "
    "prompt=\"Choose\" sqref=\"B2:B20 D2\"><formula1>\"Wall,Slab\"</formula1>"
    "</dataValidation>"
    "<dataValidation type=\"decimal\" errorStyle=\"warning\" operator=\"notBetween\" "
    "sqref=\"C2:C20\"><formula1>0.5</formula1><formula2>$H$1</formula2></dataValidation>"
    "<dataValidation type=\"textLength\" errorStyle=\"information\" imeMode=\"hiragana\" "
    "operator=\"lessThanOrEqual\" showDropDown=\"1\" sqref=\"E2\"><formula1>10</formula1>"
    "</dataValidation></dataValidations>";

// Takes a package built from the strings above through load and save and compares the sheet with
// what went in. Nothing is set through the model, so a failure can lie in the reader as well as in
// the writer.
TEST(WriteXLSXRules, EveryFilterRuleAndValidationOfAFileComesBackElementForElement) {
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    const std::string original = Package(
        {{"Data", Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>",
                        kEveryRule)}},
        kRuleStyles);
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadPackage(book, original), "");
    const std::string saved = SavePackage(book);
    // The differences come back as text, so comparing with the empty string prints what changed
    // when the test fails.
    EXPECT_EQ(SavedDifferences(original, saved, {"xl/worksheets/sheet1.xml"}), "");

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl, outside_tools::libreoffice);
    const TSeenElsewhere seen = SeenElsewhere(saved);
    // The single row holds 1 and 2. Seeing it as "1,2" in both programs shows that they still open
    // the sheet and find its cells with all these rules around them.
    EXPECT_EQ(seen.openpyxl, "1,2\n");
    EXPECT_EQ(seen.libreoffice, "1,2\n");
}

} // namespace XLSWriteXLSX5_condfmt_test
