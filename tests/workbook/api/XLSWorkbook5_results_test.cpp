// The formulas' results a save writes: a workbook read and changed through
// the API is saved with every formula calculated from its saved cells where
// the engine's evaluator knows all the formula uses, the others without a
// result and with the full calculation on load asked for, so that openpyxl
// and LibreOffice read values the cells give; a workbook saved unchanged
// keeps the results and the calculation engine id it was read with.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/workbook/package/read_package.h"
#include "workbook/api/XLSFormattedObj5.h"
#include "workbook/api/XLSNames5.h"
#include "workbook/api/XLSWorksheet5.h"
#include "workbook_fixture.h"

namespace XLSWorkbook5_results_test {

using namespace api_test;

namespace {

// A workbook as Excel writes it: A1 1, B1 =A1*2 with its cached 2, C1
// =SUM(A1:B1) with its cached 3, the calculation engine of Excel 2019.
std::string ExcelBook(const std::string& cached = "2") {
    return package_test::Package(
        {{"Sheet1",
          package_test::Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c>"
                              "<c r=\"B1\"><f>A1*2</f><v>" +
                              cached + "</v></c><c r=\"C1\"><f>SUM(A1:B1)</f><v>3</v></c></row>")}},
        "", "", "<calcPr calcId=\"191029\"/>");
}

// A1 1, B1 =GCD(A1,10) with its cached 1 (a function the engine's evaluator
// does not know), C1 =B1+1 with its cached 2.
std::string UnknownFunctionBook() {
    return package_test::Package(
        {{"Sheet1", package_test::Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c>"
                                        "<c r=\"B1\"><f>GCD(A1,10)</f><v>1</v></c>"
                                        "<c r=\"C1\"><f>B1+1</f><v>2</v></c></row>")}},
        "", "", "<calcPr calcId=\"191029\"/>");
}

struct Saved {
    std::string sheet;    // xl/worksheets/sheet1.xml
    std::string workbook; // xl/workbook.xml
};

Saved PartsOf(const std::filesystem::path& file) {
    Saved saved;
    for (const auto& [name, data] : package_test::ReadZip(read_file(file))) {
        if (name == "xl/worksheets/sheet1.xml") saved.sheet = data;
        if (name == "xl/workbook.xml") saved.workbook = data;
    }
    // Without the line ends between elements.
    for (std::string* part : {&saved.sheet, &saved.workbook})
        part->erase(std::remove(part->begin(), part->end(), '\r'), part->end());
    return saved;
}

// The workbook read from the package, changed by the action, saved to the file.
void LoadChangeSave(const std::string& package, const std::filesystem::path& file,
                    const std::function<void(DARAViroZuzudER5&)>& change) {
    const TempDir in;
    const auto source = in.write("in.xlsx", package);
    DARAViroZuzudER5 book;
    book.LoadFromFile(W(source.string()));
    change(book);
    book.SaveToFile(W(file.string()));
}

TEST(SavedResults, AChangedCellsFormulasAreCalculatedAgain) {
    const TempDir tmp;
    const auto file = tmp.path() / "edited.xlsx";
    LoadChangeSave(ExcelBook(), file,
                   [](DARAViroZuzudER5& book) { book.GetItems(0)->SetAsFloat(0, 0, 5); });
    const Saved saved = PartsOf(file);
    EXPECT_NE(saved.sheet.find("<c r=\"B1\"><f>A1*2</f><v>10</v></c>"), std::string::npos)
        << saved.sheet;
    EXPECT_NE(saved.sheet.find("<v>15</v>"), std::string::npos) << saved.sheet;
    // Excel's results are no longer in the file: every Excel calculates again.
    EXPECT_NE(saved.workbook.find("calcId=\"0\""), std::string::npos) << saved.workbook;
    EXPECT_EQ(saved.workbook.find("fullCalcOnLoad"), std::string::npos) << saved.workbook;
    DARAViroZuzudER5 back;
    back.LoadFromFile(W(file.string()));
    EXPECT_EQ(back.GetItems(0)->GetAsFloat(1, 0), 10);
    EXPECT_EQ(back.GetItems(0)->GetAsFloat(2, 0), 15);
}

// A formula of a function the evaluator does not know, and one that needs
// its value, are written without a result, and the file asks every reader to
// calculate in full on loading.
TEST(SavedResults, AFormulaTheEvaluatorCannotCalculateIsLeftToTheReaders) {
    const TempDir tmp;
    const auto file = tmp.path() / "unknown.xlsx";
    LoadChangeSave(UnknownFunctionBook(), file,
                   [](DARAViroZuzudER5& book) { book.GetItems(0)->SetAsFloat(0, 0, 4); });
    const Saved saved = PartsOf(file);
    EXPECT_NE(saved.sheet.find("<c r=\"B1\"><f>GCD(A1,10)</f></c>"), std::string::npos)
        << saved.sheet;
    EXPECT_NE(saved.sheet.find("<c r=\"C1\"><f>B1+1</f></c>"), std::string::npos) << saved.sheet;
    EXPECT_NE(saved.workbook.find("fullCalcOnLoad=\"1\""), std::string::npos) << saved.workbook;
}

// Changes the digest must see, and reads that change nothing.
TEST(SavedResults, AWorkbookSavedUnchangedKeepsItsResultsAndCalcId) {
    const struct {
        const char* what;
        std::function<void(DARAViroZuzudER5&)> change;
        bool changed;
    } cases[] = {
        {"nothing", [](DARAViroZuzudER5&) {}, false},
        {"reads",
         [](DARAViroZuzudER5& book) {
             book.GetItems(0)->GetAsFloat(1, 0);
             book.GetItems(0)->GetAsFormula(1, 0);
             book.GetItems(0)->GetAsString(2, 0);
         },
         false},
        {"a format",
         [](DARAViroZuzudER5& book) { book.GetItems(0)->GetCell(1, 0)->SetNumberFormat(u"0.00"); },
         false},
        {"a value set again", [](DARAViroZuzudER5& book) { book.GetItems(0)->SetAsFloat(0, 0, 1); },
         true},
        {"a row inserted", [](DARAViroZuzudER5& book) { book.GetItems(0)->InsertRows(0, 1); },
         true},
        {"a defined name",
         [](DARAViroZuzudER5& book) { book.GetNames()->Add(u"Total", u"Sheet1!$C$1", -1); }, true},
        {"a text in an empty cell",
         [](DARAViroZuzudER5& book) { book.GetItems(0)->SetAsString(5, 5, u"x"); }, true},
        {"a formula", [](DARAViroZuzudER5& book) { book.GetItems(0)->SetAsFormula(1, 0, u"A1*3"); },
         true},
        {"a sheet's name", [](DARAViroZuzudER5& book) { book.GetItems(0)->SetName(u"Walls"); },
         true},
        {"a sheet", [](DARAViroZuzudER5& book) { book.Add(); }, true},
    };
    for (const auto& c : cases) {
        const TempDir tmp;
        const auto file = tmp.path() / "saved.xlsx";
        // The cached 7 contradicts the cells: only a save after a change
        // calculates it again.
        LoadChangeSave(ExcelBook("7"), file, c.change);
        const Saved saved = PartsOf(file);
        EXPECT_EQ(saved.sheet.find("<v>7</v>") != std::string::npos, !c.changed) << c.what << "\n"
                                                                                 << saved.sheet;
        EXPECT_EQ(saved.workbook.find("calcId=\"191029\"") != std::string::npos, !c.changed)
            << c.what << "\n"
            << saved.workbook;
    }
}

// What openpyxl (cached values) and LibreOffice (which calculates only the
// formulas without a value) read of the saved files.
TEST(SavedResults, OpenpyxlAndLibreOfficeReadTheValuesTheSavedCellsGive) {
    const TempDir tmp;
    const auto edited = tmp.path() / "edited.xlsx";
    const auto unknown = tmp.path() / "unknown.xlsx";
    LoadChangeSave(ExcelBook(), edited,
                   [](DARAViroZuzudER5& book) { book.GetItems(0)->SetAsFloat(0, 0, 5); });
    LoadChangeSave(UnknownFunctionBook(), unknown,
                   [](DARAViroZuzudER5& book) { book.GetItems(0)->SetAsFloat(0, 0, 4); });
    outside_tools::LeftOut left_out;
    if (left_out.Have({outside_tools::openpyxl})) {
        const ProgramResult r =
            run_program({"/usr/bin/python3", "-c",
                         "import sys, openpyxl\n"
                         "ws = openpyxl.load_workbook(sys.argv[1], data_only=True).active\n"
                         "print(','.join(str(c.value) for c in ws[1]))\n",
                         edited.string()});
        EXPECT_EQ(r.out, "5,10,15\n") << r.err;
    }
    if (left_out.Have({outside_tools::libreoffice})) {
        const ProgramResult r = convert_with_libreoffice((tmp.path() / "profile").string(), "csv",
                                                         (tmp.path() / "csv").string(),
                                                         {edited.string(), unknown.string()});
        EXPECT_EQ(read_file(tmp.path() / "csv" / "edited.csv"), "5,10,15\n") << r.out << r.err;
        EXPECT_EQ(read_file(tmp.path() / "csv" / "unknown.csv"), "4,2,3\n") << r.out << r.err;
    }
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

} // namespace

} // namespace XLSWorkbook5_results_test
