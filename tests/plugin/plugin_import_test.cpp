// The external-property import, driven through the host's import button and
// open dialog. The workbooks are built through the workbook API and handed
// to the plug-in in place of the files; the marked workbooks it writes back
// are kept for the checks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <set>

#include "platform/win/code_page.h"
#include "plugin/workbook_file.h"
#include "plugin_host.h"
#include "tests/common/model_dump.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "workbook/api/XLSWorkbook5.h"
#include "workbook/api/XLSWorksheet5.h"

namespace plugin_test {
namespace {

// A sheet in the classification layout: tag, headers, property columns from
// J on, and rows of a GUID and its values.
struct SheetLayout {
    std::u16string name = u"Sheet";
    std::u16string tag = u"TAVRO v2";
    std::u16string guidHeader = u"GUID";
    std::vector<std::pair<std::u16string, std::u16string>> columns; // set, property
    std::vector<std::vector<std::u16string>> rows;                  // GUID, values...
};

void fillSheet(TXLSWorksheet* sheet, const SheetLayout& layout) {
    sheet->SetName(layout.name);
    sheet->SetAsString(0, 0, layout.tag);
    for (int32_t col = 0; col < 8; ++col)
        sheet->SetAsString(col, 1, ClassificationHeaders[col]);
    sheet->SetAsString(8, 1, layout.guidHeader);
    for (size_t c = 0; c < layout.columns.size(); ++c) {
        sheet->SetAsString(9 + int32_t(c), 0, layout.columns[c].first);
        sheet->SetAsString(9 + int32_t(c), 1, layout.columns[c].second);
    }
    for (size_t r = 0; r < layout.rows.size(); ++r)
        for (size_t c = 0; c < layout.rows[r].size(); ++c)
            if (!layout.rows[r][c].empty())
                sheet->SetAsString(c == 0 ? 8 : 8 + int32_t(c), 2 + int32_t(r), layout.rows[r][c]);
}

const std::u16string Beam1 = u"0000000000000000000021", Beam2 = u"0000000000000000000022",
                     Unknown = u"3xUnknownGuid00000000z";

class Import : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        open(fixture("plugin/classified.ifc"));
        object->load_workbook = [this](DARAViroZuzudER5& workbook, const UnicodeString& path) {
            auto found = files.find(path);
            if (found == files.end()) throw Exception(u"no such file");
            workbook.Clear(0);
            for (const SheetLayout& layout : found->second)
                fillSheet(workbook.Add(), layout);
        };
        object->save_workbook = [this](DARAViroZuzudER5& workbook, const UnicodeString& path) {
            if (failSave) throw Exception(u"the file is open elsewhere");
            saved[path] = marksOf(workbook);
        };
    }

    // Presses the import button with the files chosen; the texts of the
    // message boxes it showed.
    std::vector<std::u16string> importFiles(const std::vector<std::u16string>& paths) {
        size_t before = host().message_boxes().size();
        host().clear_call_log();
        host().answer_open_dialog(paths);
        std::string error;
        EXPECT_TRUE(host().click_button(object->import_button_id, error)) << error;
        std::vector<std::u16string> texts;
        std::vector<orvana::MessageBoxRecord> boxes = host().message_boxes();
        for (size_t i = before; i < boxes.size(); ++i)
            texts.push_back(boxes[i].text);
        return texts;
    }

    // The property writes in the host's call log since the last command.
    size_t writes() { return hostCalls({"add_or_change_object_property"}).size(); }
    // The object's property of that set and name in the host's model ("-"
    // when it has none).
    std::string property(uint64_t id, const std::string& set, const std::string& name) {
        dump::Model model(host().dump_model());
        for (const dump::Property& p : model.objects[id].properties)
            if (p.set == set && p.name == name) return p.type + " " + p.text;
        return "-";
    }

    // Per marked cell of the first sheet: "col,row fill font border".
    std::map<std::string, std::string> marksOf(DARAViroZuzudER5& workbook) {
        std::map<std::string, std::string> marks;
        TXLSWorksheet* sheet = workbook.GetItems(0);
        for (int32_t row = 2; row < 8; ++row)
            for (int32_t col = 8; col < 11; ++col) {
                TXLSCell* cell = sheet->GetCell(col, row);
                if (!cell || !cell->IsFormatted()) continue;
                char text[64];
                snprintf(text, sizeof text, "%06X %06X %d", cell->GetFillPatternForeColorRGB(),
                         cell->GetFontColor(), int(cell->GetBorderStyle(0)));
                marks[std::to_string(col) + "," + std::to_string(row)] = text;
            }
        return marks;
    }

    std::map<std::u16string, std::vector<SheetLayout>> files;
    std::map<std::u16string, std::map<std::string, std::string>> saved;
    bool failSave = false;
};

std::u16string report(int notFound, int added, int changed) {
    std::string text = "Objects not found in the model: " + std::to_string(notFound) +
                       "\nValues added: " + std::to_string(added) +
                       "\nValues changed: " + std::to_string(changed);
    return win::utf8_to_wide(text);
}

TEST_F(Import, ValuesReachTheHostAndTheWorkbookIsMarked) {
    SheetLayout sheet;
    sheet.columns = {{u"S", u"P"}, {u" S ", u"Q"}};
    sheet.rows = {{Beam1, u" 10 ", u"x"},
                  {Unknown, u"5", u"6"},
                  {Beam2, u"", u"y"},
                  {u""},
                  {Beam2, u"below an empty GUID", u""}};
    files[u"/w/a.xlsx"] = {sheet};
    // The row below the empty GUID is not read, and the user is told.
    const std::u16string stopped = u"a.xlsx, sheet Sheet: reading stopped at row 6, whose GUID "
                                   u"cell is empty; 1 row below it that is not empty was not "
                                   u"read.";
    EXPECT_EQ(importFiles({u"/w/a.xlsx"}), (std::vector<std::u16string>{report(1, 3, 0), stopped}));
    EXPECT_EQ(writes(), 3u);
    EXPECT_EQ(property(6, "S", "P"), "text 10");
    EXPECT_EQ(property(6, "S", "Q"), "text x");
    EXPECT_EQ(property(7, "S", "Q"), "text y");
    EXPECT_EQ(property(7, "S", "P"), "-");

    const std::map<std::string, std::string> marks = saved.at(u"/w/a.xlsx");
    EXPECT_EQ(marks.at("8,2"), "F5FFF5 000000 1"); // a GUID read
    EXPECT_EQ(marks.at("8,3"), "FFC8C8 000000 1"); // not in the model
    EXPECT_EQ(marks.at("9,2"), "F5FFF5 0000FF 1"); // added
    EXPECT_EQ(marks.count("9,3"), 0u);             // an unknown object's value is not read
    EXPECT_EQ(marks.count("10,3"), 0u);
    EXPECT_EQ(marks.count("8,6"), 0u); // below the empty GUID
    EXPECT_EQ(object->imports.size(), 1u);
    EXPECT_EQ(host().tab_sheets().back().caption, u"a.xlsx");

    // The same workbook again: nothing new, the fonts back to black.
    EXPECT_EQ(importFiles({u"/w/a.xlsx"}), (std::vector<std::u16string>{report(1, 0, 0), stopped}));
    EXPECT_EQ(saved.at(u"/w/a.xlsx").at("9,2"), "F5FFF5 000000 1");
    EXPECT_EQ(writes(), 3u); // every merged property is written again

    files[u"/w/a.xlsx"][0].rows[0][1] = u"11";
    EXPECT_EQ(importFiles({u"/w/a.xlsx"}), (std::vector<std::u16string>{report(1, 0, 1), stopped}));
    EXPECT_EQ(saved.at(u"/w/a.xlsx").at("9,2"), "F5FFF5 FF0000 1");
    EXPECT_EQ(object->imports.size(), 1u);
}

// Reading a sheet stops at its first empty GUID cell (here row 10) and at its
// first column without a set or property name (here K), as it always has;
// the values above and to the left are imported, and a warning names where
// reading stopped and how many rows below and columns beyond hold something.
TEST_F(Import, WhereReadingStoppedIsNamedWithWhatLiesBeyond) {
    SheetLayout sheet;
    sheet.columns = {{u"S", u"P"}, {u"S", u""}, {u"S", u"R"}};
    for (int beam = 1; beam <= 7; ++beam) {
        const std::u16string guid =
            u"00000000000000000000" + win::utf8_to_wide(std::to_string(20 + beam));
        sheet.rows.push_back({guid, u"v" + guid.substr(20), u"k", u"l"});
    }
    sheet.rows.push_back({u"", u"no GUID"});                 // row 10
    sheet.rows.push_back({u"0000000000000000000029", u"x"}); // rows 11 to 14
    sheet.rows.push_back({Beam1, u"y"});
    sheet.rows.push_back({u"", u"z"});
    sheet.rows.push_back({Beam2});
    files[u"/w/a.xlsx"] = {sheet};
    EXPECT_EQ(importFiles({u"/w/a.xlsx"}),
              (std::vector<std::u16string>{
                  report(0, 7, 0),
                  u"a.xlsx, sheet Sheet: reading stopped at column K, which has no property set "
                  u"or property name in rows 1 and 2; 2 columns from there on that are not empty "
                  u"were not read.\r\n"
                  u"a.xlsx, sheet Sheet: reading stopped at row 10, whose GUID cell is empty; 4 "
                  u"rows below it that are not empty were not read."}));
    EXPECT_EQ(host().message_boxes().back().flags, viewer::MbIconWarning);
    EXPECT_EQ(property(6, "S", "P"), "text v21");
    EXPECT_EQ(property(12, "S", "P"), "text v27");
    EXPECT_EQ(property(6, "S", "R"), "-");
    EXPECT_EQ(writes(), 7u);

    // A sheet that ends where its rows and columns end says nothing more.
    sheet.columns.resize(1);
    sheet.rows.resize(7);
    for (std::vector<std::u16string>& row : sheet.rows)
        row.resize(2);
    files[u"/w/a.xlsx"] = {sheet};
    EXPECT_EQ(importFiles({u"/w/a.xlsx"}), std::vector<std::u16string>{report(0, 0, 0)});

    // One column beyond (L) and one row below (11): said in the singular.
    sheet.columns.push_back({u"", u""});
    sheet.rows[0].push_back(u"");
    sheet.rows[0].push_back(u"w");
    sheet.rows.push_back({u""});
    sheet.rows.push_back({Beam1});
    files[u"/w/a.xlsx"] = {sheet};
    EXPECT_EQ(importFiles({u"/w/a.xlsx"}),
              (std::vector<std::u16string>{
                  report(0, 0, 0),
                  u"a.xlsx, sheet Sheet: reading stopped at column K, which has no property set "
                  u"or property name in rows 1 and 2; 1 column from there on that is not empty "
                  u"was not read.\r\n"
                  u"a.xlsx, sheet Sheet: reading stopped at row 10, whose GUID cell is empty; 1 "
                  u"row below it that is not empty was not read."}));
}

// A GUID listed twice in one sheet: the later row's value is the one
// imported, and a warning names the GUID and both rows.
TEST_F(Import, AGuidListedTwiceInASheetIsNamedWithBothRows) {
    SheetLayout sheet;
    sheet.columns = {{u"S", u"P"}, {u"S", u"Q"}};
    sheet.rows = {{Beam1, u"a", u"1"}, {Beam2, u"b"}, {Beam1, u"c"}, {Unknown}, {Unknown}};
    files[u"/w/a.xlsx"] = {sheet};
    EXPECT_EQ(importFiles({u"/w/a.xlsx"}),
              (std::vector<std::u16string>{
                  report(2, 3, 1), u"a.xlsx, sheet Sheet: the GUID " + Beam1 +
                                       u" is listed in rows 3 and 5; the value of row 5 was "
                                       u"imported."}));
    EXPECT_EQ(property(6, "S", "P"), "text c");
    EXPECT_EQ(property(6, "S", "Q"), "text 1");
    EXPECT_EQ(property(7, "S", "P"), "text b");
}

TEST_F(Import, AWrongTagOrHeaderNamesTheFileAndTheSheet) {
    struct Case {
        const char16_t* tag;
        const char16_t* guidHeader;
        const char* reason;
    } cases[] = {
        {u"TAVRO v3", u"GUID",
         "This classification workbook was written by a version that this plug-in cannot read."},
        {u"Report", u"GUID",
         "This is not a classification workbook: cell A1 or the headers of row 2 differ from "
         "those the classification export writes."},
        {u"TAVRO v2", u"Guid",
         "This is not a classification workbook: cell A1 or the headers of row 2 differ from "
         "those the classification export writes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        SheetLayout sheet;
        sheet.name = u"Walls";
        sheet.tag = c.tag;
        sheet.guidHeader = c.guidHeader;
        sheet.columns = {{u"S", u"P"}};
        sheet.rows = {{Beam1, u"1"}};
        files[u"/w/bad.xlsx"] = {sheet};
        std::vector<std::u16string> texts = importFiles({u"/w/bad.xlsx"});
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], u"The workbook could not be imported.\r\n" +
                                win::utf8_to_wide(c.reason) +
                                u"\r\n\r\nFile: /w/bad.xlsx\r\nSheet: Walls");
        EXPECT_EQ(host().message_boxes().back().flags, viewer::MbIconWarning);
    }
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(writes(), 0u);
}

TEST_F(Import, AFailedImportKeepsNothingOfEarlierFilesAndSheets) {
    SheetLayout good;
    good.columns = {{u"S", u"P"}};
    good.rows = {{Beam1, u"1"}};
    SheetLayout unrelated;
    unrelated.name = u"Notes";
    unrelated.tag = u"Shopping list";
    files[u"/w/one.xlsx"] = {good};
    files[u"/w/two.xlsx"] = {good, unrelated};
    std::vector<std::u16string> texts = importFiles({u"/w/one.xlsx", u"/w/two.xlsx"});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find(u"Sheet: Notes"), std::u16string::npos);
    EXPECT_TRUE(object->external_properties.properties.empty());
    EXPECT_TRUE(object->imports.empty());
    EXPECT_EQ(host().tab_sheets().size(), 1u); // the merged tab only
    EXPECT_TRUE(saved.empty());                // no file is marked
    EXPECT_EQ(writes(), 0u);
    EXPECT_EQ(property(6, "S", "P"), "-");

    // A file that does not load fails the same way, naming no sheet.
    texts = importFiles({u"/w/one.xlsx", u"/w/missing.xlsx"});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], u"The workbook could not be imported.\r\nno such file\r\n\r\nFile: "
                        u"/w/missing.xlsx");
    EXPECT_TRUE(object->imports.empty());
}

TEST_F(Import, TheLaterWorkbookWinsAndAFailedSaveOfTheMarksIsReported) {
    SheetLayout first, second;
    first.columns = second.columns = {{u"S", u"P"}};
    first.rows = {{Beam1, u"first"}};
    second.rows = {{Beam1, u"second"}};
    files[u"/w/1.xlsx"] = {first};
    files[u"/w/2.xlsx"] = {second};
    importFiles({u"/w/1.xlsx"});
    importFiles({u"/w/2.xlsx"});
    failSave = true;
    std::vector<std::u16string> texts = importFiles({u"/w/1.xlsx"});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], u"The imported values were kept, but the marks could not be saved into "
                        u"these workbooks:\r\n/w/1.xlsx");
    EXPECT_EQ(writes(), 1u);
    EXPECT_EQ(property(6, "S", "P"), "text second");
}

// The whole road through files: an exported workbook, values typed into
// column J by another program, the import, the marks in the saved file, and
// what else the other program put into the file (document properties, a
// comment, a defined name) still there.
TEST_F(Import, ARoundTripThroughAnExportedWorkbook) {
    ASSERT_TRUE(XLSGetPackageIO().write && XLSGetPackageIO().read);
    object->load_workbook = [](DARAViroZuzudER5& workbook, const UnicodeString& path) {
        workbook.LoadFromFile(path);
    };
    object->save_workbook = [](DARAViroZuzudER5& workbook, const UnicodeString& path) {
        workbook.SaveToFile(path);
    };
    std::filesystem::path out = home / "out";
    std::filesystem::create_directories(out);
    host().answer_save_dialog(out.u16string());
    std::string error;
    ASSERT_TRUE(host().click_button(object->export_button_id, error)) << error;
    const std::string file = (out / "classified - Codes A.xlsx").string();

    // openpyxl stands for the user who fills in the workbook.
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl_maker);
    const char* fill =
        "import sys, openpyxl\n"
        "book = openpyxl.load_workbook(sys.argv[1])\n"
        "sheet = book['9 Nine']\n"
        "sheet['J1'] = 'S'; sheet['J2'] = 'P'; sheet['J3'] = '7'; sheet['J4'] = '8'\n"
        "book.properties.title = 'Kept title'; book.properties.keywords = 'k1'\n"
        "from openpyxl.workbook.defined_name import DefinedName\n"
        "book.defined_names.append(DefinedName('Picked', attr_text=\"'9 Nine'!$J$3\"))\n"
        "from openpyxl.comments import Comment\n"
        "sheet['B3'].comment = Comment('a remark', 'me')\n"
        "book.save(sys.argv[1])\n";
    ProgramResult filled = run_program({"/usr/bin/python3", "-c", fill, file});
    ASSERT_EQ(filled.status, 0) << filled.err;

    EXPECT_EQ(importFiles({win::utf8_to_wide(file)}), std::vector<std::u16string>{report(0, 2, 0)});
    EXPECT_EQ(property(6, "S", "P"), "text 7");
    EXPECT_EQ(property(7, "S", "P"), "text 8");

    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const char* read =
        "import sys, openpyxl\n"
        "sheet = openpyxl.load_workbook(sys.argv[1])['9 Nine']\n"
        "for ref in ('I3', 'J3', 'J4'):\n"
        "    c = sheet[ref]\n"
        "    print(ref, c.fill.fgColor.rgb[-6:], c.font.color.rgb[-6:],\n"
        "          c.border.left.style, c.border.left.color.rgb[-6:])\n"
        "book = openpyxl.load_workbook(sys.argv[1])\n"
        "comment = book['9 Nine']['B3'].comment\n"
        "print(book.properties.title, book.properties.keywords,\n"
        "      comment.text if comment else None,\n"
        "      [n.attr_text for n in book.defined_names.definedName if n.name == 'Picked'])\n";
    ProgramResult marks = run_program({"/usr/bin/python3", "-c", read, file});
    ASSERT_EQ(marks.status, 0) << marks.err;
    EXPECT_EQ(marks.out, "I3 F5FFF5 000000 thin D4D4D4\n"
                         "J3 F5FFF5 0000FF thin D4D4D4\n"
                         "J4 F5FFF5 0000FF thin D4D4D4\n"
                         // What the user added that the marks leave alone.
                         "Kept title k1 a remark [\"'9 Nine'!$J$3\"]\n");
}

// Workbooks that other programs wrote, read from their files.
class ImportFiles : public Import {
protected:
    // Every test here has openpyxl write its workbook.
    void SetUp() override {
        Import::SetUp();
        TAVRO_SKIP_WITHOUT(outside_tools::openpyxl_maker);
        object->load_workbook = [](DARAViroZuzudER5& workbook, const UnicodeString& path) {
            workbook.LoadFromFile(path);
        };
        object->save_workbook = save_workbook_in_place;
    }

    // A classification workbook written by openpyxl: the tag, the headers,
    // the set S and property P in J1 and J2, Beam 1 and Beam 2 in I3 and I4;
    // then the lines of Python, which fill `sheet` and may use `datetime`.
    std::filesystem::path withOpenpyxl(const std::string& name, const std::string& fill) {
        const std::filesystem::path file = home / name;
        const std::string script =
            "import sys, datetime, openpyxl\n"
            "book = openpyxl.Workbook()\n"
            "sheet = book.active\n"
            "sheet.title = 'Beams'\n"
            "sheet['A1'] = 'TAVRO v2'\n"
            "for i, h in enumerate(['IfcEntity', 'IfcName', 'IfcDescription', 'IfcStorey',\n"
            "        'IfcLayer', 'IfcSystem', 'IfcGroup', 'IfcZone', 'GUID']):\n"
            "    sheet.cell(row=2, column=i + 1, value=h)\n"
            "sheet['J1'] = 'S'; sheet['J2'] = 'P'\n"
            "sheet['I3'] = '0000000000000000000021'; sheet['I4'] = '0000000000000000000022'\n" +
            fill + "book.save(sys.argv[1])\n";
        ProgramResult written = run_program({"/usr/bin/python3", "-c", script, file.string()});
        EXPECT_EQ(written.status, 0) << written.err;
        return file;
    }
};

// A date reads as the cell shows it, in the format it carries, not as its
// serial number; a text keeps everything the trimming of its ends (blanks
// and control characters) leaves, other blanks among them.
TEST_F(ImportFiles, ValuesReadAsTheCellsShowThem) {
    const std::filesystem::path file =
        withOpenpyxl("values.xlsx", "sheet['J3'] = datetime.date(2023, 3, 15)\n"
                                    "sheet['J4'] = datetime.datetime(2023, 3, 15, 14, 30)\n"
                                    "sheet['J4'].number_format = 'dd.mm.yyyy hh:mm'\n"
                                    "sheet['K1'] = 'S'; sheet['K2'] = 'Q'\n"
                                    "sheet['K3'] = ' \\t\\u00a010\\u2003m  x\\ny\\u3000\\t '\n"
                                    "sheet['K4'] = 2.5\n");
    EXPECT_EQ(importFiles({win::utf8_to_wide(file.string())}),
              std::vector<std::u16string>{report(0, 4, 0)});
    EXPECT_EQ(property(6, "S", "P"), "text 2023-03-15");
    EXPECT_EQ(property(7, "S", "P"), "text 15.03.2023 14:30");
    EXPECT_EQ(property(6, "S", "Q"), "text \u00a010\u2003m  x\ny\u3000");
    EXPECT_EQ(property(7, "S", "Q"), "text 2.5");
}

// A formula that was never calculated has no value: it is skipped with a
// warning naming the cell, never stored as "0".
TEST_F(ImportFiles, AFormulaWithoutAStoredResultIsSkippedAndNamed) {
    const std::filesystem::path file =
        withOpenpyxl("formulas.xlsx", "sheet['J3'] = '=1+1'\nsheet['J4'] = '=\"a\"&\"b\"'\n"
                                      "sheet['K1'] = 'S'; sheet['K2'] = 'Q'; sheet['K3'] = 5\n");
    std::vector<std::u16string> texts = importFiles({win::utf8_to_wide(file.string())});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], report(0, 1, 0));
    EXPECT_EQ(texts[1], u"These cells hold formulas that were never calculated, so they have no "
                        u"value to read; they were skipped (a spreadsheet program calculates them "
                        u"when it saves the workbook):\r\nformulas.xlsx: Beams!J3\r\n"
                        u"formulas.xlsx: Beams!J4");
    EXPECT_EQ(host().message_boxes().back().flags, viewer::MbIconWarning);
    EXPECT_EQ(property(6, "S", "P"), "-");
    EXPECT_EQ(property(7, "S", "P"), "-");
    EXPECT_EQ(property(6, "S", "Q"), "text 5");
}

// A text longer than a cell holds (which other programs may write) is cut
// to fit when the workbook is read; writing the marks keeps it cut, and the
// user is told which cells.
TEST_F(ImportFiles, TextsCutToFitByWritingTheMarksAreNamed) {
    const std::filesystem::path file = withOpenpyxl(
        "long.xlsx", "sheet['B3'] = 'b' * 40000\nsheet['J3'] = 'j' * 40000\nsheet['J4'] = 'ok'\n");
    std::vector<std::u16string> texts = importFiles({win::utf8_to_wide(file.string())});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], report(0, 2, 0));
    EXPECT_EQ(texts[1], u"The marks were saved, but these cells held texts longer than a cell "
                        u"holds (32767 characters), which were cut to fit:\r\n"
                        u"long.xlsx: Beams!B3\r\nlong.xlsx: Beams!J3");
    EXPECT_EQ(property(6, "S", "P"), "text " + std::string(32767, 'j'));
    EXPECT_EQ(property(7, "S", "P"), "text ok");
    TAVRO_SKIP_WITHOUT(outside_tools::openpyxl);
    const char* read = "import sys, openpyxl\n"
                       "s = openpyxl.load_workbook(sys.argv[1])['Beams']\n"
                       "print(len(s['B3'].value), len(s['J3'].value), s['J4'].value)\n";
    ProgramResult check = run_program({"/usr/bin/python3", "-c", read, file.string()});
    ASSERT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out, "32767 32767 ok\n");
}

// The marks go into the file a link leads to, the link stays a link, and
// the file keeps its permissions.
TEST_F(ImportFiles, MarksKeepTheFilesModeAndItsLink) {
    const std::filesystem::path file = withOpenpyxl("target.xlsx", "sheet['J3'] = '7'\n");
    std::filesystem::permissions(file, std::filesystem::perms(0640));
    const std::filesystem::path link = home / "link.xlsx";
    std::filesystem::create_symlink(file, link);
    EXPECT_EQ(importFiles({win::utf8_to_wide(link.string())}),
              std::vector<std::u16string>{report(0, 1, 0)});
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), file);
    EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0640));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, ::getuid());
    const char* read = "import sys, openpyxl\n"
                       "c = openpyxl.load_workbook(sys.argv[1])['Beams']['J3']\n"
                       "print(c.value, c.fill.fgColor.rgb[-6:], c.font.color.rgb[-6:])\n";
    ProgramResult marks = run_program({"/usr/bin/python3", "-c", read, file.string()});
    ASSERT_EQ(marks.status, 0) << marks.err;
    EXPECT_EQ(marks.out, "7 F5FFF5 0000FF\n");
    // Nothing else was left in the folder.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home.path()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names.count("link.xlsx") + names.count("target.xlsx"), 2u);
    for (const std::string& name : names)
        EXPECT_EQ(name.find("temp"), std::string::npos) << name;
}

} // namespace
} // namespace plugin_test
