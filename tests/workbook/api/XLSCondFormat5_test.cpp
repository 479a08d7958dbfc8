// Conditional formats: lookup by cell, differential formats, and the
// evaluation of cells against each kind of rule, with the statistics of an
// area (maximum of negative numbers, averages without blanks, a data bar
// whose maximum is 0, percentiles from sorted numbers).
#include "workbook/api/XLSCondFormat5.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"

#include "workbook/model/Xc12DataStyleSheet5.h"
#include "workbook_fixture.h"

namespace XLSCondFormat5_test {

using namespace api_test;

namespace {

struct CfFixture : testing::Test {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    TXLSConditionalFormats& list = *ws.GetConditionalFormats();

    // A format over A1:A<n> holding one rule of that type.
    TXLSConditionalFormat& Format(int32_t rows, TXc12CfType type, TXc12CfRule*& rule) {
        TXLSConditionalFormat& cf = *list.AddCF();
        cf.SQRef.Add(0, 0, 0, rows - 1);
        rule = cf.CfRules.Add();
        rule->Type = type;
        return cf;
    }
    void Column(std::initializer_list<double> values) {
        int32_t row = 0;
        for (double v : values)
            ws.SetAsFloat(0, row++, v);
    }
};

TEST_F(CfFixture, FindSetStyleAndNoRules) {
    TXLSConditionalFormat& cf = *list.AddCF();
    cf.SQRef.Add(1, 1, 2, 2);
    EXPECT_EQ(list.Find(2, 2), &cf);
    EXPECT_EQ(list.Find(3, 2), nullptr);
    cf.BeginExecute(0);
    EXPECT_EQ(cf.Execute(1, 1), xcfrtNone);

    TXc12CfRule& rule = *cf.CfRules.Add();
    cf.SetStyle(rule, Xc12FontStyleBit(xfsBold), RGBColorToXc12(0xFF0000));
    ASSERT_NE(rule.DXF, nullptr);
    ASSERT_NE(rule.DXF->GetFont(), nullptr);
    EXPECT_EQ(rule.DXF->GetFont()->FStyle, Xc12FontStyleBit(xfsBold));
    ASSERT_NE(rule.DXF->GetFill(), nullptr);
    TXc12Color none;
    none.ColorType = exctUnassigned;
    TXc12CfRule& plain = *cf.CfRules.Add();
    cf.SetStyle(plain, 0, none);
    EXPECT_EQ(plain.DXF->GetFont(), nullptr);
    EXPECT_EQ(plain.DXF->GetFill(), nullptr);

    TBaseCellAreas* hits = new TCellAreas();
    list.FillHitList(2, 0, 5, 5, *hits);
    ASSERT_EQ(hits->Count(), 1);
    EXPECT_TRUE(hits->GetItems(0)->Equal(2, 1, 2, 2));
    EXPECT_EQ(hits->GetItems(0)->FObject, &cf);
    delete hits;
}

TEST_F(CfFixture, CellIsBetweenAndExpressionWithMovedReferences) {
    Column({10, 20, 20.5});
    TXc12CfRule* rule;
    TXLSConditionalFormat& cf = Format(3, x12ctCellIs, rule);
    rule->Operator = x12cfoBetween;
    rule->SerFormulas(0, u"10");
    rule->SerFormulas(1, u"20");
    cf.SetStyle(*rule, Xc12FontStyleBit(xfsItalic), RGBColorToXc12(0));
    cf.BeginExecute(0);
    EXPECT_EQ(cf.Execute(0, 0), xcfrtDXF);
    EXPECT_EQ(cf.FResDXF, rule->DXF);
    EXPECT_EQ(cf.Execute(0, 1), xcfrtDXF);
    EXPECT_EQ(cf.Execute(0, 2), xcfrtNone);

    TXc12CfRule* expr;
    TXLSConditionalFormat& e = Format(3, x12ctExpression, expr);
    expr->SerFormulas(0, u"A1>15");
    e.BeginExecute(0);
    EXPECT_EQ(e.Execute(0, 0), xcfrtNone);
    EXPECT_EQ(e.Execute(0, 1), xcfrtDXF); // A2>15
    EXPECT_EQ(e.Execute(0, 2), xcfrtDXF);
    expr->SerFormulas(0, u"SUM(A1:A2)>=30"); // the cells' functions serve the rules too
    e.BeginExecute(0);
    EXPECT_EQ(e.Execute(0, 0), xcfrtDXF);
    expr->SerFormulas(0, u"BESSELJ(A1,1)>0"); // a function the evaluator does not know
    e.BeginExecute(0);
    EXPECT_EQ(e.Execute(0, 1), xcfrtNone);
    EXPECT_EQ(book.Errors().GetHintCount(), 0) << "rules report nothing";
}

// A rule over several areas is written for the top-left cell of them all:
// each cell of each area checks the cell of its own offset from there.
TEST_F(CfFixture, ARuleOverSeveralAreasIsWrittenForTheTopLeftCellOfThemAll) {
    for (int32_t col : {0, 3})
        for (int32_t row = 2; row < 6; ++row)
            ws.SetAsFloat(col, row, col * 100 + row); // A3..A6: 2..5, D3..D6: 302..305
    TXLSConditionalFormat& cf = *list.AddCF();
    cf.SQRef.Add(3, 2, 3, 5); // D3:D6 first, as LibreOffice writes a moved rule
    cf.SQRef.Add(0, 2, 1, 5); // A3:B6
    TXc12CfRule& rule = *cf.CfRules.Add();
    rule.Type = x12ctExpression;
    rule.SerFormulas(0, u"A3>300");
    // D3 checks D3 (302), not A3 (2); A3 checks A3.
    cf.BeginExecute(0);
    EXPECT_EQ(cf.Execute(3, 2), xcfrtDXF);
    EXPECT_EQ(cf.Execute(3, 5), xcfrtDXF);
    cf.BeginExecute(1);
    EXPECT_EQ(cf.Execute(0, 2), xcfrtNone);
    EXPECT_EQ(cf.Execute(1, 4), xcfrtNone);
}

TEST_F(CfFixture, TwoColourScaleMidpointRoundsHalvesToEven) {
    Column({0, 5, 10});
    TXc12CfRule* rule;
    TXLSConditionalFormat& cf = Format(3, x12ctColorScale, rule);
    rule->ColorScale.Cfvos.Add(x12ctMin, u"", false);
    rule->ColorScale.Cfvos.Add(x12ctMax, u"", false);
    rule->ColorScale.Colors.Add(RGBColorToXc12(0xFF0000));
    rule->ColorScale.Colors.Add(RGBColorToXc12(0x00FF00));
    cf.BeginExecute(0);
    ASSERT_EQ(cf.Execute(0, 1), xcfrtColor);
    const uint32_t red = rule->ColorScale.Colors.GetItems(0).ARGB;
    const uint32_t green = rule->ColorScale.Colors.GetItems(1).ARGB;
    EXPECT_EQ(cf.FResColor, MakeGradientColor(red, green, 0.5));
    EXPECT_EQ((cf.FResColor >> 16) & 0xFF, 128u); // 127.5 to the even 128
    EXPECT_EQ(cf.Execute(0, 0), xcfrtColor);
    EXPECT_EQ(cf.FResColor, MakeGradientColor(red, green, 0));
}

TEST_F(CfFixture, PercentileColourScaleUsesSortedValues) {
    Column({9, 1, 5, 3, 7}); // sorted 1 3 5 7 9
    TXc12CfRule* rule;
    TXLSConditionalFormat& cf = Format(5, x12ctColorScale, rule);
    rule->ColorScale.Cfvos.Add(x12ctPercentile, u"20", false); // k = 1: 3
    rule->ColorScale.Cfvos.Add(x12ctPercentile, u"60", false); // k = 3: 7
    rule->ColorScale.Colors.Add(RGBColorToXc12(0x000000));
    rule->ColorScale.Colors.Add(RGBColorToXc12(0xFFFFFF));
    cf.BeginExecute(0);
    cf.Execute(0, 2); // 5: halfway between 3 and 7
    EXPECT_EQ(cf.FResColor & 0xFF, 128u);
}

TEST_F(CfFixture, MaximumOfNegativeNumbersAndDataBarWithMaximumZero) {
    Column({-5, -3, -1});
    TXc12CfRule* rule;
    TXLSConditionalFormat& cf = Format(3, x12ctDataBar, rule);
    rule->DataBar.Cfvo1.Type = x12ctMin;
    rule->DataBar.Cfvo2.Type = x12ctMax;
    rule->DataBar.ShowValue = true;
    cf.BeginExecute(0);
    EXPECT_EQ(rule->ValMax, -1);
    EXPECT_EQ(rule->ValMin, -5);
    EXPECT_EQ(cf.Execute(0, 2), xcfrtDataBar);
    EXPECT_EQ(cf.FResPercent, 1);
    EXPECT_EQ(cf.Execute(0, 9), xcfrtNone); // no stored cell

    Column({0, 0, 0});
    cf.BeginExecute(0);
    EXPECT_EQ(rule->ValMax, 0);
    rule->DataBar.ShowValue = false;
    rule->DataBar.Cfvo2.Clear(x12ctNum, UnicodeString(1, u'1'), false);
    EXPECT_EQ(cf.Execute(0, 0), xcfrtDataBarNoText);
    EXPECT_EQ(cf.FResPercent, 0);
}

TEST_F(CfFixture, AverageLeavesBlanksOut) {
    ws.SetAsFloat(0, 0, 10);
    ws.SetAsBlank(0, 1);
    ws.SetAsFloat(0, 2, 20);
    TXc12CfRule* rule;
    TXLSConditionalFormat& cf = Format(4, x12ctAboveAverage, rule);
    rule->AboveAverage = true;
    cf.BeginExecute(0);
    EXPECT_EQ(rule->ValAverage, 15);
    EXPECT_EQ(cf.Execute(0, 2), xcfrtDXF);
    EXPECT_EQ(cf.Execute(0, 0), xcfrtNone);
    rule->EqualAverage = true;
    rule->AboveAverage = false;
    ws.SetAsFloat(0, 3, 15);
    cf.BeginExecute(0);
    EXPECT_EQ(cf.Execute(0, 3), xcfrtDXF);
}

TEST_F(CfFixture, IconSetThresholdsAndReverse) {
    for (int32_t i = 0; i <= 100; ++i)
        ws.SetAsFloat(0, i, i);
    TXc12CfRule* rule;
    TXLSConditionalFormat& cf = Format(101, x12ctIconSet, rule);
    rule->IconSet.IconSet = x12ist3Flags;
    rule->IconSet.ShowValue = true;
    for (const char16_t* v : {u"0", u"33", u"67"})
        rule->IconSet.Cfvos.Add(x12ctPercent, v, true);
    cf.BeginExecute(0);
    const struct { int32_t value, icon; } cases[] = {{10, 2}, {50, 1}, {90, 0}};
    for (auto c : cases) {
        EXPECT_EQ(cf.Execute(0, c.value), xcfrtIcon);
        EXPECT_EQ(cf.FResIconIndex, c.icon) << c.value;
        EXPECT_EQ(cf.FResIconStyle, x12ist3Flags);
    }
    rule->IconSet.Reverse = true;
    cf.Execute(0, 10);
    EXPECT_EQ(cf.FResIconIndex, 0);
}

TEST_F(CfFixture, TopTenAndDuplicates) {
    Column({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    TXc12CfRule* rule;
    TXLSConditionalFormat& cf = Format(10, x12ctTop10, rule);
    rule->Rank = 3;
    cf.BeginExecute(0);
    for (int32_t row = 0; row < 10; ++row)
        EXPECT_EQ(cf.Execute(0, row), row >= 7 ? xcfrtDXF : xcfrtNone) << row;
    rule->Percent = true;
    rule->Rank = 0; // no top values: nothing matches, nothing read past the end
    EXPECT_EQ(cf.Execute(0, 9), xcfrtNone);
    rule->Bottom = true;
    rule->Rank = 100;
    EXPECT_EQ(cf.Execute(0, 0), xcfrtDXF);

    ws.SetAsString(1, 0, u"abc");
    ws.SetAsString(1, 1, u"ABC");
    ws.SetAsFloat(1, 2, 1);
    ws.SetAsString(1, 3, u"1");
    TXLSConditionalFormat& dup = *list.AddCF();
    dup.SQRef.Add(1, 0, 1, 4);
    dup.CfRules.Add()->Type = x12ctDuplicateValues;
    dup.BeginExecute(0);
    EXPECT_EQ(dup.Execute(1, 0), xcfrtDXF);
    EXPECT_EQ(dup.Execute(1, 1), xcfrtDXF);
    EXPECT_EQ(dup.Execute(1, 2), xcfrtNone);
    EXPECT_EQ(dup.Execute(1, 3), xcfrtNone);
    dup.CfRules.GetItems(0)->Type = x12ctUniqueValues;
    EXPECT_EQ(dup.Execute(1, 2), xcfrtDXF);
    EXPECT_EQ(dup.Execute(1, 4), xcfrtDXF); // empty
}

// Error cells are duplicates of each other only as the same error: a cell
// holding #DIV/0! beside one holding #N/A is unique, beside another #DIV/0!
// (typed or a formula's result) a duplicate.
TEST_F(CfFixture, ErrorsAreDuplicatesOnlyOfTheSameError) {
    const struct {
        TXc12CellError first, second;
        bool secondIsFormula, duplicates;
    } cases[] = {
        {errDiv0, errNA, false, false},  {errDiv0, errDiv0, false, true},
        {errNA, errValue, false, false}, {errRef, errRef, false, true},
        {errDiv0, errDiv0, true, true}, // =1/0 beside a typed #DIV/0!
        {errNA, errDiv0, true, false},
    };
    for (const auto& c : cases) {
        list.Clear();
        ws.SetAsError(0, 0, c.first);
        if (c.secondIsFormula) {
            ws.SetAsFormula(0, 1, c.second == errDiv0 ? u"1/0" : u"NA()");
            book.Calculate();
        } else {
            ws.SetAsError(0, 1, c.second);
        }
        TXc12CfRule* rule;
        TXLSConditionalFormat& cf = Format(2, x12ctDuplicateValues, rule);
        cf.BeginExecute(0);
        const TXSSCondFmtResultType want = c.duplicates ? xcfrtDXF : xcfrtNone;
        EXPECT_EQ(cf.Execute(0, 0), want) << int(c.first) << " " << int(c.second);
        EXPECT_EQ(cf.Execute(0, 1), want) << int(c.first) << " " << int(c.second);
        rule->Type = x12ctUniqueValues;
        EXPECT_EQ(cf.Execute(0, 0), c.duplicates ? xcfrtNone : xcfrtDXF) << int(c.first);
    }
}

} // namespace

namespace {

// The rules of the text, blank, error and time-period kinds, with the
// formulas files give them, over A1:A12: texts, blanks, an error and dates
// around today. Per cell: 1 a match, 0 none, ? depends on the day of the
// week or month the test runs on.
TEST_F(CfFixture, TextBlankErrorAndTimePeriodRules) {
    const double today = std::floor(date_time_now());
    int year = 0, month = 0, day = 0;
    ASSERT_TRUE(decode_date(today, year, month, day));
    // The same day of the month before (or its last day).
    int y = month == 1 ? year - 1 : year, m = month == 1 ? 12 : month - 1, d = day;
    TDateTime lastMonth = 0;
    while (!encode_date(y, m, d, lastMonth))
        --d;
    ws.SetAsString(0, 0, u"apple pie");
    ws.SetAsString(0, 1, u"Pineapple");
    ws.SetAsString(0, 2, u"banana");
    ws.SetAsString(0, 3, u"   ");
    ws.SetAsError(0, 5, errDiv0);
    ws.SetAsFloat(0, 6, today + 0.5);
    ws.SetAsFloat(0, 7, today - 1);
    ws.SetAsFloat(0, 8, today + 1);
    ws.SetAsFloat(0, 9, lastMonth);
    ws.SetAsFloat(0, 10, today + 7);
    ws.SetAsFloat(0, 11, today - 7);
    const struct {
        TXc12CfType type;
        const char16_t* formula;
        const char* expected;
    } rules[] = {
        {x12ctContainsText, u"NOT(ISERROR(SEARCH(\"apple\",A1)))", "110000000000"},
        {x12ctContainsText, u"NOT(ISERROR(SEARCH(\"p?e\",A1)))", "110000000000"},
        {x12ctContainsText, u"NOT(ISERROR(SEARCH(\"b*n~*\",A1)))", "000000000000"},
        {x12ctContainsText, u"NOT(ISERROR(FIND(\"Apple\",A1)))", "000000000000"},
        {x12ctNotContainsText, u"ISERROR(SEARCH(\"apple\",A1))", "001111111111"},
        {x12ctBeginsWith, u"LEFT(A1,LEN(\"pine\"))=\"pine\"", "010000000000"},
        {x12ctEndsWith, u"RIGHT(A1,LEN(\"pie\"))=\"pie\"", "100000000000"},
        {x12ctContainsBlanks, u"LEN(TRIM(A1))=0", "000110000000"},
        {x12ctNotContainsBlanks, u"LEN(TRIM(A1))>0", "111000111111"},
        {x12ctContainsBlanks, u"ISBLANK(A1)", "000010000000"},
        {x12ctContainsErrors, u"ISERROR(A1)", "000001000000"},
        {x12ctNotContainsErrors, u"NOT(ISERROR(A1))", "111110111111"},
        {x12ctTimePeriod, u"FLOOR(A1,1)=TODAY()", "000000100000"},
        {x12ctTimePeriod, u"FLOOR(A1,1)=TODAY()-1", "000000010000"},
        {x12ctTimePeriod, u"FLOOR(A1,1)=TODAY()+1", "000000001000"},
        {x12ctTimePeriod, u"AND(TODAY()-FLOOR(A1,1)<=6,FLOOR(A1,1)<=TODAY())", "000000110000"},
        {x12ctTimePeriod, u"AND(MONTH(A1)=MONTH(TODAY()),YEAR(A1)=YEAR(TODAY()))", "0000001??0??"},
        {x12ctTimePeriod,
         u"AND(MONTH(A1)=MONTH(EDATE(TODAY(),0-1)),YEAR(A1)=YEAR(EDATE(TODAY(),0-1)))",
         "0000000?010?"},
        {x12ctTimePeriod,
         u"AND(TODAY()-ROUNDDOWN(A1,0)<=WEEKDAY(TODAY())-1,ROUNDDOWN(A1,0)-TODAY()<=7-WEEKDAY("
         u"TODAY()))",
         "0000001??000"},
        {x12ctTimePeriod,
         u"AND(TODAY()-ROUNDDOWN(A1,0)>=(WEEKDAY(TODAY())),TODAY()-ROUNDDOWN(A1,0)<(WEEKDAY("
         u"TODAY())+7))",
         "0000000?0001"},
        {x12ctTimePeriod,
         u"AND(ROUNDDOWN(A1,0)-TODAY()>(7-WEEKDAY(TODAY())),ROUNDDOWN(A1,0)-TODAY()<(15-WEEKDAY("
         u"TODAY())))",
         "00000000?010"},
        {x12ctExpression, u"IF(ISNUMBER(A1),A1>TODAY(),ISTEXT(A1))", "111100101010"},
        {x12ctExpression, u"OR(A1=\"banana\",AND(ISNUMBER(A1),A1>0))", "001000111111"},
    };
    for (const auto& r : rules) {
        list.Clear();
        TXc12CfRule* rule;
        TXLSConditionalFormat& cf = Format(12, r.type, rule);
        rule->SerFormulas(0, r.formula);
        cf.BeginExecute(0);
        std::string got;
        for (int32_t row = 0; row < 12; ++row)
            got += cf.Execute(0, row) == xcfrtDXF ? '1' : '0';
        for (size_t i = 0; i < got.size(); ++i)
            if (r.expected[i] == '?') got[i] = '?';
        EXPECT_EQ(got, r.expected) << api_test::U8(r.formula);
    }
}

TEST_F(CfFixture, DatesOfThe1900And1904Systems) {
    const double today = std::floor(date_time_now());
    const struct {
        bool date1904;
        double serial;
        const char16_t* formula;
    } cases[] = {
        {false, 45292, u"AND(YEAR(A1)=2024,MONTH(A1)=1,DAY(A1)=1,WEEKDAY(A1)=2)"},
        {false, 60, u"AND(YEAR(A1)=1900,MONTH(A1)=2,DAY(A1)=29)"},
        {false, 59, u"AND(MONTH(A1)=2,DAY(A1)=28,WEEKDAY(A1)=3)"},
        {false, 45322, u"EDATE(A1,1)=45351"}, // 31 January 2024 to 29 February
        {false, 45292, u"WEEKDAY(A1,2)=1"},   // Monday
        {false, 45292, u"WEEKDAY(A1,3)=0"},
        {true, 0, u"AND(YEAR(A1)=1904,MONTH(A1)=1,DAY(A1)=1,WEEKDAY(A1)=6)"},
        {true, 43830, u"AND(YEAR(A1)=2024,MONTH(A1)=1,DAY(A1)=1)"},
        {true, today - 1462, u"FLOOR(A1,1)=TODAY()"},
        {false, today, u"FLOOR(A1,1)=TODAY()"},
        {false, 10.75, u"AND(ROUNDDOWN(A1,1)=10.7,ROUNDDOWN(-A1,0)=-10,FLOOR(A1,0.5)=10.5)"},
    };
    for (const auto& c : cases) {
        list.Clear();
        book.GetManager()->FWorkbook->WorkbookPr.Date1904 = c.date1904;
        ws.SetAsFloat(0, 0, c.serial);
        TXc12CfRule* rule;
        TXLSConditionalFormat& cf = Format(1, x12ctExpression, rule);
        rule->SerFormulas(0, c.formula);
        cf.BeginExecute(0);
        EXPECT_EQ(cf.Execute(0, 0), xcfrtDXF) << api_test::U8(c.formula);
    }
}

} // namespace

namespace {

// Per cell of the sheet's first rows and columns, the fill (RRGGBB) of the
// rule of the lowest priority that applies to it, "------" for none.
std::vector<std::string> EngineFills(TXLSWorksheet& ws, int32_t rows, int32_t cols) {
    TXLSConditionalFormats& list = *ws.GetConditionalFormats();
    std::vector<std::string> fills;
    for (int32_t row = 0; row < rows; ++row) {
        std::string line;
        for (int32_t col = 0; col < cols; ++col) {
            int32_t best = INT_MAX;
            std::string fill = "------";
            for (int32_t i = 0; i < list.Count(); ++i) {
                TXLSConditionalFormat& cf = *list.GetItems(i);
                const int32_t area = cf.SQRef.CellInAreas(col, row);
                if (area < 0) continue;
                cf.BeginExecute(area);
                if (cf.Execute(col, row) != xcfrtDXF) continue;
                for (int32_t r = 0; r < cf.CfRules.Count(); ++r) {
                    const TXc12CfRule& rule = *cf.CfRules.GetItems(r);
                    if (rule.DXF != cf.FResDXF || rule.Priority >= best || !rule.DXF->GetFill())
                        continue;
                    best = rule.Priority;
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "%06X",
                                  rule.DXF->GetFill()->GetBgColor().ARGB & 0xFFFFFFu);
                    fill = hex;
                }
            }
            line += (col ? " " : "") + fill;
        }
        fills.push_back(line);
    }
    return fills;
}

// The cells' background colours of LibreOffice's HTML export of a sheet,
// one line per row in the form of EngineFills.
std::vector<std::string> HtmlFills(const std::string& html) {
    std::vector<std::string> fills;
    for (size_t tr = html.find("<tr"); tr != std::string::npos; tr = html.find("<tr", tr + 1)) {
        const size_t end = html.find("</tr>", tr);
        std::string line;
        for (size_t td = html.find("<td", tr); td < end; td = html.find("<td", td + 1)) {
            const std::string tag = html.substr(td, html.find('>', td) - td);
            const size_t colour = tag.find("bgcolor=\"#");
            line += (line.empty() ? "" : " ") +
                    (colour == std::string::npos ? "------" : tag.substr(colour + 10, 6));
        }
        fills.push_back(line);
    }
    return fills;
}

// The rules of a workbook another program wrote, as users write them (the
// banding of every other row by MOD(ROW()), above the average of an
// absolute area, text contains by SEARCH, dates by YEAR and MONTH, WEEKDAY,
// EDATE and DATE, FLOOR and FIND), give each cell the fill LibreOffice
// shows: the table is LibreOffice's HTML export of the file (checked by hand
// against the cells), which the test also asks of LibreOffice where it is.
TEST(CfProducers, AnotherProgramsRulesGiveTheFillsLibreOfficeShows) {
    const std::string file = std::string(TAVRO_SOURCE_DIR) +
                             "/tests/data/workbook/producers/rules_colours_openpyxl.xlsx";
    DARAViroZuzudER5 book;
    book.LoadFromFile(W(file));
    const std::vector<std::string> shown = {
        "C6EFCE ------ ------ ------", // Wall: contains "wall"
        "DDEBF7 E2EFDA FFEB9C FFC7CE", // banded; B at least the average, Feb 2024, D above it
        "------ ------ 9BC2E6 ------", // 31 Dec 2023, a Sunday
        "C6EFCE E2EFDA F4B084 FFC7CE", // 15 Mar 2024: a month after 31 Jan and 15 days
        "------ ------ ------ FFC7CE", "DDEBF7 DDEBF7 FFEB9C DDEBF7",
        "------ ------ F4B084 ------", "C6EFCE E2EFDA DDEBF7 DDEBF7",
    };
    EXPECT_EQ(EngineFills(*book.GetItems(0), 8, 4), shown);

    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice);
    TempDir tmp;
    const ProgramResult ran = convert_with_libreoffice((tmp.path() / "profile").string(), "html",
                                                       tmp.path().string(), {file});
    const std::filesystem::path html = tmp.path() / "rules_colours_openpyxl.html";
    ASSERT_TRUE(std::filesystem::exists(html)) << ran.out << ran.err;
    EXPECT_EQ(HtmlFills(read_file(html)), shown);
}

} // namespace

} // namespace XLSCondFormat5_test
