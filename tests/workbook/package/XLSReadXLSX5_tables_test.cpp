// The tables of a read workbook: every attribute of the table and its
// columns, formulas, style information, the filter with its filter columns
// and sort state, and a kept query table; saved back they keep all of it,
// each table part with its own root namespaces, and openpyxl reads them. A
// table whose range is no area, or whose filter names a column outside it,
// fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "workbook/api/XLSErrorManager5.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/model/Xc12Manager5.h"

namespace XLSReadXLSX5_tables_test {

using namespace package_test;

namespace {

// Only the openpyxl step of the first test starts this interpreter; the other checks in these
// tests need no outside program.
const std::string kPython = "/usr/bin/python3";

// A table of three columns with three placeholders for WithTable: the table's range, the header
// row's format id and the first filter column's offset. The filter covers A1:C3 while the usual
// range is A1:C4, since row 4 is the totals row. The filter columns stand in the order %COL%, 0,
// so with the usual value 1 they are not sorted, and ExpectSalesTable relies on that order.
// headerRowCount is left out on purpose of the default being checked.
const std::string kTable =
    "<table xmlns=\"" + kMain +
    "\" id=\"3\" name=\"Sales\" displayName=\"Sales\" ref=\"%REF%\" totalsRowCount=\"1\" "
    "tableType=\"queryTable\" headerRowDxfId=\"%DXF%\" connectionId=\"1\">"
    "<autoFilter ref=\"A1:C3\"><filterColumn colId=\"%COL%\"><customFilters and=\"1\">"
    "<customFilter operator=\"greaterThan\" val=\"1\"/><customFilter operator=\"lessThan\" "
    "val=\"9\"/></customFilters></filterColumn><filterColumn colId=\"0\"><filters>"
    "<filter val=\"a\"/></filters></filterColumn><sortState ref=\"A2:C3\">"
    "<sortCondition descending=\"1\" ref=\"B2:B3\"/></sortState></autoFilter>"
    "<tableColumns count=\"3\">"
    "<tableColumn id=\"1\" name=\"Item\" totalsRowLabel=\"Sum\" queryTableFieldId=\"1\"/>"
    "<tableColumn id=\"2\" name=\"Qty\" totalsRowFunction=\"sum\" dataDxfId=\"2\" "
    "queryTableFieldId=\"2\"/>"
    "<tableColumn id=\"3\" name=\"Twice\" queryTableFieldId=\"3\"><calculatedColumnFormula>"
    "Sales[[#This Row],[Qty]]*2</calculatedColumnFormula>"
    "<totalsRowFormula array=\"1\">SUM(Sales[Twice])</totalsRowFormula></tableColumn>"
    "</tableColumns><tableStyleInfo name=\"TableStyleMedium9\" showFirstColumn=\"0\" "
    "showLastColumn=\"0\" showRowStripes=\"1\" showColumnStripes=\"0\"/></table>";

// The query table part that the table part's relationship leads to. Its name "q" is checked after
// reading and its queryTableRefresh child in the saved package, so both the root's attributes and
// its content have to survive.
const std::string kQuery = "<queryTable xmlns=\"" + kMain +
                           "\" name=\"q\" connectionId=\"1\" autoFormatId=\"16\" "
                           "applyNumberFormats=\"0\"><queryTableRefresh nextId=\"4\"/>"
                           "</queryTable>";

// Three differential formats.
const std::string kStyles = "<styleSheet xmlns=\"" + kMain +
                            "\"><dxfs count=\"3\"><dxf><font><b/></font></dxf><dxf><font><i/>"
                            "</font></dxf><dxf><numFmt numFmtId=\"164\" formatCode=\"0.0\"/>"
                            "</dxf></dxfs></styleSheet>";

// Builds a whole package of one sheet "S" with the table filled in from kTable. The defaults make
// a table that loads: header format 1 is one of the three in kStyles (0..2), and filter column 1
// is one of the filter's three. Tests change one argument to get one fault at a time.
std::string WithTable(const std::string& ref, const std::string& dxf = "1",
                      const std::string& col = "1") {
    // Works on a copy, as kTable is shared by the tests and must keep its placeholders.
    std::string table = kTable;
    // Each placeholder is five characters long, which is the 5 in these calls, and stands in
    // kTable once. If one were renamed or removed there, find would give npos and replace would
    // throw std::out_of_range.
    table.replace(table.find("%REF%"), 5, ref);
    table.replace(table.find("%DXF%"), 5, dxf);
    table.replace(table.find("%COL%"), 5, col);
    const std::string sheet =
        Sheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Item</t></is></c>"
              "<c r=\"B1\" t=\"inlineStr\"><is><t>Qty</t></is></c>"
              "<c r=\"C1\" t=\"inlineStr\"><is><t>Twice</t></is></c></row>"
              "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>a</t></is></c><c r=\"B2\"><v>2</v>"
              "</c><c r=\"C2\"><v>4</v></c></row>",
              "<tableParts count=\"1\"><tablePart r:id=\"rId4\"/></tableParts>");
    // The parts hang together by relationships: rId4 of the sheet's tablePart leads to table7.xml,
    // whose own relationship leads to q.xml. Targets are relative to the folder of the part that
    // names them, hence the "../". The names table7 and q differ from those the writer gives, so a
    // saved table1.xml shows the parts were named anew.
    return WithParts(Package({{"S", sheet}}, kStyles),
                     {{"xl/worksheets/_rels/sheet1.xml.rels",
                       Rels({{"rId4", OfficeRelType("table"), "../tables/table7.xml"}})},
                      {"xl/tables/table7.xml", table},
                      {"xl/tables/_rels/table7.xml.rels",
                       Rels({{"rId1", OfficeRelType("queryTable"), "../queryTables/q.xml"}})},
                      {"xl/queryTables/q.xml", kQuery}});
}

// Gives the text of the load's failure, or an empty text when it succeeds, so a test can compare
// with "" and see the reason in its output. The stream is local and only has to last for the load.
std::string LoadBytes(DARAViroZuzudER5& book, const std::string& bytes) {
    TMemoryStream stream(bytes);
    return ErrorOf([&] { book.LoadFromStream(stream); });
}

// Finds a part by its full path in the package, with exact letter case and no leading slash.
std::string Entry(const std::string& package, const std::string& name) {
    for (auto& [n, data] : ReadZip(package))
        if (n == name) return data;
    // A part that is not there reads as an empty text, in which every find gives npos. A check
    // that something is absent therefore needs another beside it that finds something in the same
    // part.
    return "";
}

// Checks the model against kTable as WithTable("A1:C4") fills it. It is called after the first
// load and again after saving and reloading, so any value lost or changed on the way out fails the
// second call. An ASSERT that fails here leaves this function only; the calling test goes on.
void ExpectSalesTable(const TXc12DataWorksheet& sheet) {
    ASSERT_EQ(sheet.Tables.Count(), 1);
    const TXc12Table& t = *sheet.Tables.GetItems(0);
    EXPECT_EQ(t.Id, 3);
    EXPECT_EQ(Utf8(t.Name), "Sales");
    EXPECT_EQ(Utf8(CellAreaToAreaStr(t.Ref)), "A1:C4");
    EXPECT_EQ(t.TotalsRowCount, 1);
    // kTable does not state headerRowCount, so this is the value a table gets when the attribute
    // is missing.
    EXPECT_EQ(t.HeaderRowCount, 1);
    EXPECT_EQ(t.TableType, x12ttQueryTable);
    // Format ids are held as text, not as numbers, which is what lets an id such as "7x" be kept
    // as written.
    EXPECT_EQ(Utf8(t.HeaderRowDxfId), "1");
    EXPECT_EQ(t.ConnectionId, 1);
    ASSERT_TRUE(t.AutoFilter.Active());
    EXPECT_EQ(Utf8(CellAreaToAreaStr(t.AutoFilter.Ref)), "A1:C3");
    ASSERT_EQ(t.AutoFilter.FilterColumns.Count(), 2);
    // Filter columns keep the order of the file, not that of their offsets: item 0 is the column
    // with colId 1, item 1 the one with colId 0.
    const TXc12FilterColumn& qty = *t.AutoFilter.FilterColumns.GetItems(0);
    EXPECT_EQ(qty.ColId, 1);
    EXPECT_TRUE(qty.CustomFilters.And);
    // The two customFilter elements fill Filter1 and Filter2 in file order, joined by And: greater
    // than 1 and less than 9.
    EXPECT_EQ(qty.CustomFilters.Filter1.Operator, x12foGreaterThan);
    EXPECT_EQ(Utf8(qty.CustomFilters.Filter1.Val), "1");
    EXPECT_EQ(qty.CustomFilters.Filter2.Operator, x12foLessThan);
    EXPECT_EQ(Utf8(qty.CustomFilters.Filter2.Val), "9");
    const TXc12FilterColumn& item = *t.AutoFilter.FilterColumns.GetItems(1);
    EXPECT_EQ(item.ColId, 0);
    ASSERT_EQ(item.Filters.Filter.size(), 1u);
    EXPECT_EQ(Utf8(item.Filters.Filter[0]), "a");
    ASSERT_EQ(t.AutoFilter.SortState.SortConditions.Count(), 1);
    EXPECT_EQ(Utf8(CellAreaToAreaStr(t.AutoFilter.SortState.Ref)), "A2:C3");
    EXPECT_TRUE(t.AutoFilter.SortState.SortConditions.GetItems(0)->Descending);
    ASSERT_EQ(t.TableColumns.Count(), 3);
    EXPECT_EQ(Utf8(t.TableColumns.GetItems(0)->TotalsRowLabel), "Sum");
    EXPECT_EQ(t.TableColumns.GetItems(1)->TotalsRowFunction, x12trfSum);
    EXPECT_EQ(Utf8(t.TableColumns.GetItems(1)->DataDxfId), "2");
    const TXc12TableColumn& twice = *t.TableColumns.GetItems(2);
    EXPECT_EQ(Utf8(twice.CalculatedColumnFormula.Content), "Sales[[#This Row],[Qty]]*2");
    // Only the totals row formula has array="1" in kTable; checking both formulas shows that the
    // flag is read for each of them and is off when missing.
    EXPECT_FALSE(twice.CalculatedColumnFormula.Array);
    EXPECT_EQ(Utf8(twice.TotalsRowFormula.Content), "SUM(Sales[Twice])");
    EXPECT_TRUE(twice.TotalsRowFormula.Array);
    EXPECT_EQ(twice.QueryTableFieldId, 3);
    EXPECT_EQ(Utf8(t.TableStyleInfo.Name), "TableStyleMedium9");
    EXPECT_TRUE(t.TableStyleInfo.ShowRowStripes);
    EXPECT_FALSE(t.TableStyleInfo.ShowColumnStripes);
    ASSERT_FALSE(t.QueryTable.Empty());
    // The query table is kept as an element tree, and the first item under its root is the
    // queryTable element itself.
    EXPECT_EQ(Utf8(t.QueryTable.Root()->GetItems(0)->FAttributes.FindValue(u"name")), "q");
}

} // namespace

TEST(ReadXLSXTables, ATableReadsWhollyAndIsSavedBackWithItsQueryTable) {
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, WithTable("A1:C4")), "");
    ExpectSalesTable(*book.GetManager()->FWorksheets->GetItems(0));

    TMemoryStream out;
    book.SaveToStream(out);
    const std::string saved = out.AsString();
    // The table was read from table7.xml and is written as table1.xml.
    const std::string table = Entry(saved, "xl/tables/table1.xml");
    // The table part's root names its own namespace and no other.
    EXPECT_NE(table.find("<table xmlns=\"" + kMain + "\" id=\"3\""), std::string::npos) << table;
    // The check before this one found the table's root in the same text, so this cannot pass
    // merely because the part is missing.
    EXPECT_EQ(table.find("xmlns:r="), std::string::npos);
    // The query table, read from q.xml, is likewise written under a new name, with its child
    // element still inside.
    EXPECT_NE(Entry(saved, "xl/queryTables/queryTable1.xml").find("queryTableRefresh"),
              std::string::npos);
    // A fresh component, so nothing of the first load can stand in for something the saved package
    // lacks.
    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadBytes(again, saved), "");
    ExpectSalesTable(*again.GetManager()->FWorksheets->GetItems(0));

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    TempDir dir;
    const std::string file = write_file(dir.path() / "saved.xlsx", saved).string();
    // With "-c" the first argument after the script is sys.argv[1], the saved file. For each
    // filter column the script prints its offset, its value list or None, and its custom filters
    // or None, so a filter of the wrong kind shows as well as a missing one.
    ProgramResult seen =
        run_program({kPython, "-c",
                     "import openpyxl,sys\n"
                     "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
                     "for t in ws.tables.values():\n"
                     "  print(t.name, t.ref, t.totalsRowCount, t.tableStyleInfo.name,\n"
                     "        [c.name for c in t.tableColumns], t.autoFilter.ref)\n"
                     "  for f in t.autoFilter.filterColumn:\n"
                     "    c = f.customFilters\n"
                     "    print(f.colId, f.filters.filter if f.filters else None,\n"
                     "          c and (c._and, [(x.operator, x.val) for x in c.customFilter]))\n"
                     "  s = t.autoFilter.sortState\n"
                     "  print(s.ref, [(c.ref, c.descending) for c in s.sortCondition])\n",
                     file});
    // The output means something only if the script ran to its end; otherwise Python's error text
    // is shown.
    ASSERT_EQ(seen.status, 0) << seen.err;
    EXPECT_EQ(seen.out, "Sales A1:C4 1 TableStyleMedium9 ['Item', 'Qty', 'Twice'] A1:C3\n"
                        "1 None (True, [('greaterThan', '1'), ('lessThan', '9')])\n"
                        "0 ['a'] None\n"
                        "A2:C3 [('B2:B3', True)]\n");
}

// A table part carries the root declarations of the part written before
// it: on the first sheet those of the style sheet (the workbook namespace
// alone), on the second those of the first worksheet (with "xmlns:r").
TEST(ReadXLSXTables, ATablePartTakesTheRootDeclarationsOfThePartWrittenBeforeIt) {
    // The placeholders are filled here because WithTable makes a package of one sheet, and this
    // test needs two sheets with a table each.
    std::string table = kTable;
    table.replace(table.find("%REF%"), 5, "A1:C4");
    table.replace(table.find("%DXF%"), 5, "1");
    table.replace(table.find("%COL%"), 5, "1");
    const std::string parts = "<tableParts count=\"1\"><tablePart r:id=\"rId4\"/></tableParts>";
    // Relationship ids belong to the part that uses them, so both sheets can name their table
    // rId4. Table ids and names belong to the whole workbook, so the second table gets its own.
    // The inner replacement runs first and turns every "Sales", also those in formulas, into
    // "Costs". The outer one then matches the id together with the new name, which leaves the
    // third column's id="3" alone.
    const std::string package = WithParts(
        Package({{"A", Sheet("", parts)}, {"B", Sheet("", parts)}}, kStyles),
        {{"xl/worksheets/_rels/sheet1.xml.rels",
          Rels({{"rId4", OfficeRelType("table"), "../tables/table1.xml"}})},
         {"xl/worksheets/_rels/sheet2.xml.rels",
          Rels({{"rId4", OfficeRelType("table"), "../tables/table2.xml"}})},
         {"xl/tables/table1.xml", table},
         {"xl/tables/table2.xml",
          std::regex_replace(std::regex_replace(table, std::regex("Sales"), "Costs"),
                             std::regex("id=\"3\" name=\"Costs\""), "id=\"4\" name=\"Costs\"")}});
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, package), "");
    TMemoryStream out;
    book.SaveToStream(out);
    const std::string saved = out.AsString();
    const std::string first = Entry(saved, "xl/tables/table1.xml");
    const std::string second = Entry(saved, "xl/tables/table2.xml");
    // The id following the namespace directly means there is no declaration between them; in the
    // second table xmlns:r must stand in that place.
    EXPECT_NE(first.find("<table xmlns=\"" + kMain + "\" id=\"3\""), std::string::npos) << first;
    EXPECT_EQ(first.find("xmlns:r="), std::string::npos) << first;
    EXPECT_NE(second.find("<table xmlns=\"" + kMain + "\" xmlns:r=\""), std::string::npos)
        << second;
    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadBytes(again, saved), "");
    // Shows that the second table, with its additional declaration, still reads back and belongs
    // to the second sheet.
    EXPECT_EQ(again.GetManager()->FWorksheets->GetItems(1)->Tables.Count(), 1);
}

TEST(ReadXLSXTables, BadRangesAndFormatIdsFailAndLeaveTheComponentTextIdsStay) {
    struct Case {
        std::string ref, dxf, message;
    };
    // The first two ranges are no areas: one has a letter after its row number, the other names
    // XFE, one column past the last, XFD. The other two ids lie just outside the style sheet's
    // three formats, 0..2, at either end. Each message is searched for as a part of the error, so
    // it may be shorter than the whole text.
    const std::vector<Case> cases = {
        {"C4:A1x", "1", "the table \"Sales\" has the invalid area \"C4:A1x\""},
        {"A1:XFE2", "1", "the table \"Sales\" has the invalid area \"A1:XFE2\""},
        {"A1:C4", "3",
         "the table \"Sales\" names differential format 3, but the style sheet has 3"},
        {"A1:C4", "-1", "names differential format -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref + " " + c.dxf);
        DARAViroZuzudER5 book;
        // A mark in the workbook that is there before the load. If it can still be read after the
        // failure, the failed load has not replaced or emptied that workbook.
        book.GetItems(0)->SetAsString(0, 0, u"kept");
        const std::string error = LoadBytes(book, WithTable(c.ref, c.dxf));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(Utf8(book.GetItems(0)->GetAsString(0, 0)), "kept");
    }
    // A filter column outside the table's filter is dropped with a warning;
    // the table loads with the rest of its filter.
    {
        // The filter's range A1:C3 has the offsets 0..2, so 3 is the first one outside it.
        DARAViroZuzudER5 book;
        book.Errors().SetSaveToList(true);
        ASSERT_EQ(LoadBytes(book, WithTable("A1:C4", "1", "3")), "");
        std::vector<std::string> warnings;
        for (const TXLSErrorListItem& item : book.Errors().ErrorList())
            warnings.push_back(Utf8(item.Text));
        // Comparing the whole list also shows that there is no second warning.
        EXPECT_EQ(warnings, std::vector<std::string>{
                                "W3012: Invalid value in sheet \"S\", filterColumn colId: 3 is "
                                "outside the filtered range's columns 0..2; the filter column is "
                                "dropped"});
        const TXc12Table& table = *book.GetManager()->FWorksheets->GetItems(0)->Tables.GetItems(0);
        EXPECT_EQ(Utf8(table.DisplayName), "Sales");
        // The table's other filter column is kept.
        ASSERT_EQ(table.AutoFilter.FilterColumns.Count(), 1);
        // The column that is left was the second in the file and has moved up to item 0.
        EXPECT_EQ(table.AutoFilter.FilterColumns.GetItems(0)->ColId, 0);
    }
    // An id that is no number points nowhere and is kept as written.
    DARAViroZuzudER5 book;
    // As a number, 3 was refused above for being past the last format; "7x" is not held against
    // the number of formats, and the load succeeds.
    ASSERT_EQ(LoadBytes(book, WithTable("A1:C4", "7x")), "");
    EXPECT_EQ(Utf8(book.GetManager()->FWorksheets->GetItems(0)->Tables.GetItems(0)->HeaderRowDxfId),
              "7x");
}

// A sort state read with its range and no sort condition is written back,
// wherever it stands: a table's own, its filter's, a sheet's filter's and
// the sheet's.
TEST(ReadXLSXTables, ASortStateWithARangeAndNoConditionIsKeptWhereverItStands) {
    // Rows 1 to 3 of columns A and B, the range A1:B3 of all four cases; the header texts are the
    // same as the names in the table's columns.
    const std::string header =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Item</t></is></c>"
        "<c r=\"B1\" t=\"inlineStr\"><is><t>Qty</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>a</t></is></c><c r=\"B2\"><v>2</v></c>"
        "</row><row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>b</t></is></c><c r=\"B3\"><v>1</v>"
        "</c></row>";
    const std::string columns = "<tableColumns count=\"2\"><tableColumn id=\"1\" name=\"Item\"/>"
                                "<tableColumn id=\"2\" name=\"Qty\"/></tableColumns>";
    // Each case puts the sort state A2:B3 in one place and names the part and the exact markup
    // expected there. The markup tells a sort state inside the filter from one beside it: the
    // first case wants it after the closed filter and before tableColumns, the second within
    // autoFilter.
    const struct {
        const char* where;
        std::string sheetAfter; // after the sheet data
        std::string table;      // the table's children before its columns; none: no table
        std::string part;       // the saved part that holds it
        std::string written;    // what it holds
    } cases[] = {
        {"a table's own", "", "<autoFilter ref=\"A1:B3\"/><sortState ref=\"A2:B3\"/>",
         "xl/tables/table1.xml",
         "<autoFilter ref=\"A1:B3\"/><sortState ref=\"A2:B3\"/><tableColumns"},
        {"a table's filter's", "",
         "<autoFilter ref=\"A1:B3\"><sortState ref=\"A2:B3\"/></autoFilter>",
         "xl/tables/table1.xml",
         "<autoFilter ref=\"A1:B3\"><sortState ref=\"A2:B3\"/></autoFilter>"},
        {"a sheet's filter's", "<autoFilter ref=\"A1:B3\"><sortState ref=\"A2:B3\"/></autoFilter>",
         "", "xl/worksheets/sheet1.xml",
         "<autoFilter ref=\"A1:B3\"><sortState ref=\"A2:B3\"/></autoFilter>"},
        {"the sheet's", "<autoFilter ref=\"A1:B3\"/><sortState ref=\"A2:B3\"/>", "",
         "xl/worksheets/sheet1.xml", "<autoFilter ref=\"A1:B3\"/><sortState ref=\"A2:B3\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        std::string bytes;
        // An empty table text marks the two cases where the filter belongs to the sheet itself;
        // these need no table part and no relationship.
        if (c.table.empty()) {
            bytes = Package({{"S", Sheet(header, c.sheetAfter)}});
        } else {
            // The case's elements go before the columns, the order in which a table's children
            // stand.
            const std::string table = "<table xmlns=\"" + kMain +
                                      "\" id=\"1\" name=\"T\" displayName=\"T\" ref=\"A1:B3\">" +
                                      c.table + columns + "</table>";
            bytes = WithParts(
                Package({{"S", Sheet(header, "<tableParts count=\"1\"><tablePart r:id=\"rId1\"/>"
                                             "</tableParts>")}}),
                {{"xl/worksheets/_rels/sheet1.xml.rels",
                  Rels({{"rId1", OfficeRelType("table"), "../tables/table1.xml"}})},
                 {"xl/tables/table1.xml", table}});
        }
        DARAViroZuzudER5 book;
        ASSERT_EQ(LoadBytes(book, bytes), "");
        TMemoryStream out;
        book.SaveToStream(out);
        std::string saved = Entry(out.AsString(), c.part);
        // The writer puts carriage returns between elements, while the expected texts are written
        // without them; taking them out lets neighbouring elements be found as one piece.
        saved.erase(std::remove(saved.begin(), saved.end(), '\r'), saved.end());
        EXPECT_NE(saved.find(c.written), std::string::npos) << saved;
    }
}

} // namespace XLSReadXLSX5_tables_test
