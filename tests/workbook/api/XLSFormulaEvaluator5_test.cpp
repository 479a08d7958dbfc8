// The formula evaluator: operators, references, areas, names and the
// functions it knows, as a table of formulas and the texts they calculate
// to; the calculation of a whole workbook with chains, circles and functions
// it does not know; LibreOffice agrees on the values.
#include "workbook/api/XLSFormulaEvaluator5.h"

#include <gtest/gtest.h>

#include "office_jobs.h"
#include "tests/common/outside_tools.h"
#include "workbook/api/XLSNames5.h"
#include "workbook_fixture.h"

namespace XLSFormulaEvaluator5_test {

using namespace api_test;

namespace {

// A workbook with values to calculate over: sheet "Data" A1:A4 = 1..4,
// B1:B4 = texts, C1 TRUE, C2 an error; the sheet of the formulas second.
struct CalcBook {
    CalcBook() {
        TXLSWorksheet& data = *book.GetItems(0);
        data.SetName(u"Data");
        for (int32_t r = 0; r < 4; ++r)
            data.SetAsFloat(0, r, r + 1);
        data.SetAsString(1, 0, u"apple");
        data.SetAsString(1, 1, u"Banana");
        data.SetAsString(1, 2, u"cherry");
        data.SetAsString(1, 3, u"2.5");
        data.SetAsBoolean(2, 0, true);
        data.SetAsError(2, 1, errNA);
        book.Add()->SetName(u"Calc");
        book.GetNames()->Add(u"Rate", u"Data", 0, 1);         // Data!$A$2 = 2
        book.GetNames()->Add(u"Fruits", u"Data", 1, 0, 1, 2); // Data!$B$1:$B$3
        book.GetNames()->Add(u"Double", u"Data!$A$1*2", -1);  // a formula: 2
    }
    // The formula set on Calc!A1, calculated as text.
    std::string Calc(const char16_t* formula) {
        TXLSWorksheet& calc = *book.GetItems(1);
        calc.SetAsFormula(0, 0, formula);
        if (calc.GetCellType(0, 0) == xctNone) return "(does not compile)";
        return U8(calc.CalculateAsString(0, 0));
    }
    DARAViroZuzudER5 book;
};

TEST(Evaluator, FormulasCalculateAsSpreadsheetsDo) {
    CalcBook b;
    const struct {
        const char16_t* formula;
        const char* want;
    } cases[] = {
        // operators
        {u"1+2*3", "7"}, {u"(1+2)*3", "9"}, {u"2^10", "1024"}, {u"-2^2", "4"},
        {u"7/2", "3.5"}, {u"1/0", "#DIV/0!"}, {u"50%", "0.5"}, {u"\"a\"&1&TRUE", "a1TRUE"},
        {u"1<2", "TRUE"}, {u"\"b\">\"A\"", "TRUE"}, {u"\"abc\"=\"ABC\"", "TRUE"},
        {u"1<\"a\"", "TRUE"}, {u"TRUE>\"z\"", "TRUE"}, {u"3<>3", "FALSE"},
        {u"\"2\"+3", "5"}, {u"\"x\"+3", "#VALUE!"}, {u"TRUE+1", "2"},
        // references, areas, sheets, names
        {u"Data!A1+Data!A4", "5"}, {u"SUM(Data!A1:A4)", "10"}, {u"Data!Z99", "0"},
        {u"Data!C2", "#N/A"}, {u"Data!C2+1", "#N/A"}, {u"Rate*10", "20"},
        {u"COUNTA(Fruits)", "3"}, {u"Double+1", "3"}, {u"Missing+1", "#NAME?"},
        {u"SUM(Data!A1:A2 Data!A2:A3)", "2"}, {u"SUM((Data!A1,Data!A3))", "4"},
        // aggregates
        {u"SUM(1,\"2\",TRUE)", "4"}, {u"SUM(Data!A1:B4)", "10"}, {u"AVERAGE(Data!A1:A4)", "2.5"},
        {u"MIN(Data!A1:A4)", "1"}, {u"MAX(Data!A1:A4,9)", "9"}, {u"COUNT(Data!A1:C4)", "4"},
        {u"COUNTA(Data!A1:C4)", "10"}, {u"COUNTBLANK(Data!A1:C4)", "2"},
        {u"PRODUCT(Data!A1:A4)", "24"}, {u"AVERAGE(Data!Z1:Z3)", "#DIV/0!"},
        {u"SUM(Data!A1:C2)", "#N/A"}, {u"SUM({1,2;3,4})", "10"},
        {u"SUMIF(Data!A1:A4,\">2\")", "7"}, {u"COUNTIF(Data!B1:B4,\"b*\")", "1"},
        {u"COUNTIF(Data!A1:A4,2)", "1"}, {u"AVERAGEIF(Data!A1:A4,\"<>2\")", "2.66666666666667"},
        {u"SUMIF(Data!B1:B3,\"cherry\",Data!A1:A3)", "3"},
        // logic
        {u"IF(Data!A1>0,\"pos\",\"neg\")", "pos"}, {u"IF(FALSE,1)", "FALSE"},
        {u"IFERROR(1/0,\"none\")", "none"}, {u"IFNA(Data!C2,\"gone\")", "gone"},
        {u"AND(TRUE,Data!A1>0)", "TRUE"}, {u"OR(FALSE,0)", "FALSE"}, {u"NOT(0)", "TRUE"},
        {u"XOR(TRUE,TRUE)", "FALSE"}, {u"CHOOSE(2,\"a\",\"b\",\"c\")", "b"},
        // numbers
        {u"ABS(-3)", "3"}, {u"INT(-2.5)", "-3"}, {u"ROUND(2.345,2)", "2.35"},
        {u"ROUND(-2.5,0)", "-3"}, {u"ROUNDUP(2.1,0)", "3"}, {u"ROUNDDOWN(-2.9,0)", "-2"},
        {u"TRUNC(8.97,1)", "8.9"}, {u"MOD(-3,2)", "1"}, {u"MOD(1,0)", "#DIV/0!"},
        {u"POWER(2,0.5)", "1.4142135623731"}, {u"SQRT(-1)", "#NUM!"}, {u"LN(0)", "#NUM!"},
        {u"LOG(8,2)", "3"}, {u"LOG10(1000)", "3"}, {u"EXP(0)", "1"}, {u"SIGN(-4)", "-1"},
        {u"PI()", "3.14159265358979"},
        // texts
        {u"LEN(\"hello\")", "5"}, {u"LEFT(\"hello\",2)", "he"}, {u"RIGHT(\"hello\")", "o"},
        {u"MID(\"hello\",2,3)", "ell"}, {u"UPPER(\"MiXed\")", "MIXED"},
        {u"LOWER(\"MiXed\")", "mixed"}, {u"TRIM(\"  a   b  \")", "a b"},
        {u"CONCATENATE(\"a\",1,\"b\")", "a1b"}, {u"CONCAT(Data!B1:B2,\"!\")", "appleBanana!"},
        {u"REPT(\"ab\",3)", "ababab"}, {u"EXACT(\"a\",\"A\")", "FALSE"},
        {u"VALUE(Data!B4)*2", "5"}, {u"VALUE(\"x\")", "#VALUE!"},
        // information
        {u"ISBLANK(Data!Z1)", "TRUE"}, {u"ISNUMBER(Data!A1)", "TRUE"},
        {u"ISTEXT(Data!B1)", "TRUE"}, {u"ISLOGICAL(Data!C1)", "TRUE"},
        {u"ISERROR(Data!C2)", "TRUE"}, {u"ISERR(Data!C2)", "FALSE"}, {u"ISNA(NA())", "TRUE"},
        // lookups
        {u"VLOOKUP(3,Data!A1:B4,2,FALSE)", "cherry"}, {u"VLOOKUP(2.5,Data!A1:B4,2)", "Banana"},
        {u"VLOOKUP(9,Data!A1:B4,2,FALSE)", "#N/A"}, {u"VLOOKUP(1,Data!A1:B4,3,FALSE)", "#REF!"},
        {u"HLOOKUP(\"b\",{\"a\",\"b\";1,2},2,FALSE)", "2"},
        {u"MATCH(\"cherry\",Data!B1:B4,0)", "3"}, {u"MATCH(2.5,Data!A1:A4)", "2"},
        {u"INDEX(Data!A1:B4,3,2)", "cherry"}, {u"INDEX(Data!A1:A4,4)", "4"},
        {u"ROW(Data!B3)", "3"}, {u"COLUMN(Data!B3)", "2"}, {u"ROW()", "1"},
        {u"ROWS(Data!A1:C4)", "4"}, {u"COLUMNS(Data!A1:C4)", "3"},
        // dates (1900 date system)
        {u"DATE(2024,2,29)", "45351"}, {u"DATE(2024,14,1)", "45689"}, {u"DATE(1900,3,1)", "61"},
        {u"YEAR(45351)", "2024"}, {u"MONTH(45351)", "2"}, {u"DAY(45351)", "29"},
        {u"DAY(60)", "29"}, {u"MONTH(59)", "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(b.Calc(c.formula), c.want) << U8(c.formula);
}

// A function the evaluator does not calculate gives #NAME? and a warning
// naming it, unless the user-function event answers for it.
TEST(Evaluator, UnknownFunctionsAskTheUserFunctionEvent) {
    CalcBook b;
    b.book.Errors().SetSaveToList(true);
    EXPECT_EQ(b.Calc(u"STDEV(1,2,3)"), "#NAME?");
    ASSERT_EQ(b.book.Errors().ErrorList().size(), 1u);
    EXPECT_EQ(b.book.Errors().ErrorList()[0].Code, 3016);
    EXPECT_NE(U8(b.book.Errors().ErrorList()[0].Text).find("STDEV"), std::string::npos);
    std::vector<std::string> asked;
    b.book.SetOnUserFunction([&](const UnicodeString& name, const std::vector<TXLSCalcValue>& args,
                                 TXLSCalcValue& result) {
        asked.push_back(U8(name) + "/" + std::to_string(args.size()));
        if (name != u"STDEV") return false;
        result = TXLSCalcValue::FromNumber(1);
        return true;
    });
    EXPECT_EQ(b.Calc(u"STDEV(1,2,3)"), "1");
    EXPECT_EQ(b.Calc(u"STDEV.S(1,2)"), "#NAME?"); // a newer function, by name
    EXPECT_EQ(asked, (std::vector<std::string>{"STDEV/3", "STDEV.S/2"}));
}

// The workbook's Calculate stores every formula's result: formulas that
// refer to later formulas are calculated first, long chains included; a
// circle is reported and its cells get 0.
TEST(Evaluator, CalculatingTheWorkbookStoresEveryResult) {
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    TXLSWorksheet& ws = *book.GetItems(0);
    // A chain that runs upwards: row r refers to row r + 1, 3000 long.
    const int32_t n = 3000;
    ws.SetAsFloat(1, n, 1);
    for (int32_t r = n - 1; r >= 0; --r)
        ws.SetAsFormula(1, r, u"B" + XLSIntToStr(r + 2) + u"+1");
    ws.SetAsFormula(2, 0, u"\"n=\"&B1");
    ws.SetAsFormula(3, 0, u"B1>10");
    ws.SetAsFormula(4, 0, u"1/0");
    ws.SetAsFormula(5, 0, u"G1+1"); // a circle of two
    ws.SetAsFormula(6, 0, u"F1+1");
    book.Add()->SetAsFormula(0, 0, u"Sheet1!B1*2");
    book.Calculate();
    EXPECT_EQ(ws.GetAsFloat(1, 0), n + 1);
    EXPECT_EQ(ws.GetAsFloat(1, n / 2), n / 2 + 1);
    EXPECT_EQ(U8(ws.GetAsString(2, 0)), "n=" + std::to_string(n + 1));
    EXPECT_TRUE(ws.GetAsBoolean(3, 0));
    EXPECT_EQ(ws.GetAsError(4, 0), errDiv0);
    EXPECT_EQ(book.GetItems(1)->GetAsFloat(0, 0), 2 * (n + 1));
    bool circle = false;
    for (const auto& item : book.Errors().ErrorList())
        circle = circle || item.Code == 3002;
    EXPECT_TRUE(circle);
    EXPECT_EQ(ws.GetCellType(5, 0), xctFloatFormula);
    EXPECT_EQ(U8(ws.GetAsFormula(1, 0)), "B2+1");
    EXPECT_TRUE(ws.Cells()->CheckIntegrity(nullptr));
}

// The evaluator's results match LibreOffice's for the same workbook.
TEST(Evaluator, LibreOfficeCalculatesTheSame) {
    CalcBook b;
    TXLSWorksheet& data = *b.book.GetItems(0);
    const char16_t* formulas[] = {
        u"SUM(A1:A4)*2",          u"AVERAGEIF(A1:A4,\">1\")",    u"VLOOKUP(3,A1:B4,2,FALSE)",
        u"COUNTIF(B1:B4,\"*an*\")", u"ROUND(A4/3,3)",              u"MID(B2,2,3)&LEN(B3)",
        u"YEAR(DATE(2023,13,31))",      u"INDEX(A1:B4,2,2)",            u"IF(C1,\"yes\",\"no\")",
        u"TRIM(\"  x  y \")",     u"MOD(-7,3)",                   u"MATCH(\"cherry\",B1:B3,0)",
    };
    for (int32_t i = 0; i < int32_t(std::size(formulas)); ++i)
        data.SetAsFormula(4, i, formulas[i]);
    b.book.Calculate();
    TempDir tmp;
    const auto file = tmp.path() / "calc.xlsx";
    b.book.SaveToFile(W(file.string()));
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    const std::string ran = RunOfficeJobs(tmp.path(), {{file, tmp.path() / "office", {}}});
    ASSERT_TRUE(std::filesystem::exists(tmp.path() / "office.csv")) << ran;
    const auto rows = ReadCsv(tmp.path() / "office.csv");
    for (int32_t i = 0; i < int32_t(std::size(formulas)); ++i) {
        ASSERT_LT(size_t(i), rows.size());
        ASSERT_GE(rows[size_t(i)].size(), 5u);
        EXPECT_EQ(U8(data.GetAsString(4, i)), rows[size_t(i)][4]) << U8(formulas[i]);
    }
}

} // namespace

} // namespace XLSFormulaEvaluator5_test
