// The entries of the workbook part come back when a workbook is loaded and
// saved: the window with every setting and its extension list, hidden and
// very hidden sheets, the add-in function groups, defined names with every
// attribute, a custom view's extension list; and so do a sheet's published
// items, a data validation and conditional format rule with every
// attribute, and the extension lists of a filter column, a sort state, a
// threshold and a conditional format. The saved parts are compared element
// by element with the originals (compare_saved.py: only default values may
// be left out), openpyxl reads the same sheet states and names, and
// LibreOffice opens the copy with the same values.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/common/outside_tools.h"
#include "tests/workbook/package/package_test_util.h"
#include "tests/workbook/package/read_package.h"
#include "workbook/api/XLSWorkbook5.h"

namespace XLSReadXLSX5_entries_test {

using namespace package_test;

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The scroll bars, the sheet tabs and the date grouping are set to 0 where the schema's default is
// 1. compare_saved.py lets default values be left out, so only a value off its default shows that
// a setting was lost. The name Every has localSheetId 0, which ties it to the first sheet, Data;
// the Python script in the test therefore looks among that sheet's names too.
const std::string kWorkbook =
    "<workbook xmlns=\"" + kMain + "\" xmlns:r=\"" + kRelNs +
    "\"><bookViews><workbookView showHorizontalScroll=\"0\" showVerticalScroll=\"0\" "
    "showSheetTabs=\"0\" xWindow=\"120\" yWindow=\"-30\" windowWidth=\"19200\" "
    "windowHeight=\"11600\" tabRatio=\"725\" autoFilterDateGrouping=\"0\"><extLst><ext "
    "uri=\"{5D1A0000-0000-4000-8000-000000000005}\"><q/></ext></extLst></workbookView>"
    "</bookViews>"
    "<sheets><sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Hidden\" "
    "sheetId=\"2\" state=\"hidden\" r:id=\"rId2\"/><sheet name=\"Deep\" sheetId=\"3\" "
    "state=\"veryHidden\" r:id=\"rId3\"/></sheets>"
    "<functionGroups builtInGroupCount=\"17\"><functionGroup name=\"Mine\"/></functionGroups>"
    "<definedNames><definedName name=\"Every\" comment=\"c\" customMenu=\"m\" "
    "description=\"d\" help=\"h\" statusBar=\"s\" localSheetId=\"0\" hidden=\"1\" "
    "functionGroupId=\"17\" shortcutKey=\"k\" publishToServer=\"1\" "
    "workbookParameter=\"1\">Data!$A$1</definedName>"
    "<definedName name=\"Macro\" function=\"1\" vbProcedure=\"1\" xlm=\"1\">Data!$B$2"
    "</definedName><definedName name=\"Plain\">Data!$A$1:$B$2</definedName></definedNames>"
    "<calcPr calcId=\"191029\"/><customWorkbookViews><customWorkbookView name=\"Mine\" "
    "guid=\"{5D1A0000-0000-4000-8000-000000000006}\" windowWidth=\"800\" windowHeight=\"600\" "
    "activeSheetId=\"1\"><extLst><ext uri=\"{5D1A0000-0000-4000-8000-000000000007}\"><q/></ext>"
    "</extLst></customWorkbookView></customWorkbookViews></workbook>";

// Each extension list in kData and kWorkbook has a uri ending in a number of its own (1 filter
// column, 2 sort state, 3 threshold, 4 conditional format, 5 window, 7 custom view), so a list
// written back under the wrong parent shows in the comparison. The children after the rows keep
// the order the worksheet schema prescribes: filter, sort state, conditional formats, validations,
// published items.
const std::string kData = Sheet(
    "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>"
    "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><v>4</v></c></row>",
    "<autoFilter ref=\"A1:B2\"><filterColumn colId=\"0\"><filters><filter val=\"1\"/>"
    "</filters><extLst><ext uri=\"{5D1A0000-0000-4000-8000-000000000001}\"><q/></ext></extLst>"
    "</filterColumn></autoFilter>"
    "<sortState ref=\"A1:B2\"><sortCondition ref=\"A1:A2\"/><extLst><ext "
    "uri=\"{5D1A0000-0000-4000-8000-000000000002}\"><q/></ext></extLst></sortState>"
    "<conditionalFormatting sqref=\"A1:B2\"><cfRule type=\"aboveAverage\" priority=\"1\" "
    "stopIfTrue=\"1\" aboveAverage=\"0\" equalAverage=\"1\" stdDev=\"1\"/>"
    "</conditionalFormatting>"
    "<conditionalFormatting sqref=\"B1:B2\"><cfRule type=\"dataBar\" priority=\"2\"><dataBar>"
    "<cfvo type=\"min\"><extLst><ext uri=\"{5D1A0000-0000-4000-8000-000000000003}\"><q/></ext>"
    "</extLst></cfvo><cfvo type=\"max\"/><color rgb=\"FF638EC6\"/></dataBar></cfRule><extLst>"
    "<ext uri=\"{5D1A0000-0000-4000-8000-000000000004}\"><q/></ext></extLst>"
    "</conditionalFormatting>"
    "<dataValidations count=\"1\"><dataValidation type=\"decimal\" errorStyle=\"warning\" "
    "imeMode=\"off\" operator=\"notBetween\" allowBlank=\"1\" showInputMessage=\"1\" "
    "showErrorMessage=\"1\" errorTitle=\"Bad\" error=\"Out of range\" promptTitle=\"Enter\" "
    "prompt=\"A number\" sqref=\"A1:A2 B1\"><formula1>0</formula1><formula2>10</formula2>"
    "</dataValidation></dataValidations>"
    "<webPublishItems count=\"1\"><webPublishItem id=\"4\" divId=\"Data_4\" "
    "sourceType=\"range\" sourceRef=\"A1:B2\" destinationFile=\"C:\\pub\\data.htm\" "
    "title=\"Numbers\" autoRepublish=\"1\"/></webPublishItems>");

// The tests take an empty result as a load that went through; any other text is shown by the
// failed assertion. The stream lives only for this call, while the caller goes on to save the same
// book.
std::string LoadBytes(DARAViroZuzudER5& book, const std::string& bytes) {
    TMemoryStream stream(bytes);
    return ErrorOf([&] { book.LoadFromStream(stream); });
}

std::string SaveBytes(DARAViroZuzudER5& book) {
    TMemoryStream out;
    book.SaveToStream(out);
    return out.AsString();
}

// Gives the text of the first entry with that name, without its carriage returns, and an empty
// string when the package has no such entry. A missing entry therefore reads the same as an empty
// one.
std::string Entry(const std::string& package, const std::string& name) {
    for (const auto& [entry, data] : ReadZip(package)) {
        if (entry != name) continue;
        std::string text = data;
        // std::remove only moves the kept characters to the front and returns their new end; erase
        // then cuts off what is left behind it.
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }
    return "";
}

} // namespace

TEST(ReadXLSXEntries, WorkbookEntriesAndASheetsRulesComeBackElementForElement) {
    TAVRO_SKIP_WITHOUT(outside_tools::python);
    // The sheets are handed over in the order in which kWorkbook lists them, since its ids rId1 to
    // rId3 have to meet the right worksheet parts.
    const std::string original =
        WithParts(Package({{"Data", kData}, {"Hidden", Sheet("")}, {"Deep", Sheet("")}}),
                  {{"xl/workbook.xml", kWorkbook}});
    DARAViroZuzudER5 book;
    ASSERT_EQ(LoadBytes(book, original), "");
    const std::string saved = SaveBytes(book);

    TempDir tmp;
    const auto from = write_file(tmp.path() / "original.xlsx", original);
    const auto to = write_file(tmp.path() / "saved.xlsx", saved);
    ProgramResult compared = run_program(
        {kPython, std::string(TAVRO_SOURCE_DIR) + "/tests/workbook/package/compare_saved.py",
         from.string(), to.string(), "xl/workbook.xml", "xl/worksheets/sheet1.xml"});
    // Both the exit status and the output count: a script that breaks off without printing fails
    // the first check, and one that prints a difference but ends with 0 fails the second.
    EXPECT_EQ(compared.status, 0) << compared.out << compared.err;
    EXPECT_EQ(compared.out, "");

    // Loaded again, the copy saves the same workbook part.
    DARAViroZuzudER5 again;
    ASSERT_EQ(LoadBytes(again, saved), "");
    EXPECT_EQ(Entry(SaveBytes(again), "xl/workbook.xml"), Entry(saved, "xl/workbook.xml"));

    // Tools that are missing are gathered here instead of ending the test at once, so a machine
    // without openpyxl still runs the LibreOffice check. The macro on the last line then reports
    // what was left out.
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::openpyxl})) {
        // Depending on its release, openpyxl holds defined names in a list called definedName or
        // in mappings, with names bound to a sheet kept on that sheet. The script collects from
        // both places before it picks Every, and the getattr defaults keep it from failing where a
        // sheet has no defined_names.
        ProgramResult seen = run_program(
            {kPython, "-c",
             "import openpyxl,sys\n"
             "wb=openpyxl.load_workbook(sys.argv[1])\n"
             "print(' '.join(ws.title+':'+ws.sheet_state for ws in wb.worksheets))\n"
             "ws=wb['Data']\n"
             "names=list(getattr(ws,'defined_names',{}).values()) if "
             "hasattr(getattr(ws,'defined_names',None),'values') else []\n"
             "d=wb.defined_names\n"
             "names+=list(d.definedName) if hasattr(d,'definedName') else list(d.values())\n"
             "n=[x for x in names if x.name=='Every'][0]\n"
             "print(n.attr_text, n.comment, n.description, n.hidden, n.functionGroupId, "
             "n.shortcutKey, n.workbookParameter)\n"
             "dv=ws.data_validations.dataValidation[0]\n"
             "print(dv.type, dv.operator, dv.errorStyle, dv.formula1, dv.formula2, dv.sqref)\n",
             to.string()});
        EXPECT_EQ(seen.status, 0) << seen.err;
        // The second line follows the arguments of the script's print call: reference, comment,
        // description, hidden, function group 17, shortcut key k and workbookParameter. The third
        // is the one validation of Data, with its bounds 0 and 10.
        EXPECT_EQ(seen.out,
                  "Data:visible Hidden:hidden Deep:veryHidden\n"
                  "Data!$A$1 c d True 17 k True\n"
                  "decimal notBetween warning 0 10 A1:A2 B1\n");
    }

    if (left_out.Have({outside_tools::libreoffice})) {
        const auto out = tmp.path() / "csv";
        ProgramResult converted = convert_with_libreoffice((tmp.path() / "lo").string(), "csv",
                                                           out.string(), {to.string()});
        // LibreOffice names its output after the input, so saved.xlsx becomes saved.csv. The
        // assertion ends the test before a missing file is read, and prints what the converter
        // said.
        ASSERT_TRUE(std::filesystem::exists(out / "saved.csv")) << converted.out << converted.err;
        EXPECT_EQ(read_file(out / "saved.csv"), "1,2\n3,4\n");
    }
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

} // namespace XLSReadXLSX5_entries_test
