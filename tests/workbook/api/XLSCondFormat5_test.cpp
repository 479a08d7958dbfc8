// Conditional formats: lookup by cell, differential formats, and the
// evaluation of cells against each kind of rule, with the statistics of an
// area (maximum of negative numbers, averages without blanks, a data bar
// whose maximum is 0, percentiles from sorted numbers).
#include "workbook/api/XLSCondFormat5.h"

#include <gtest/gtest.h>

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
    expr->SerFormulas(0, u"SUM(A1)>0"); // functions are not evaluated
    e.BeginExecute(0);
    EXPECT_EQ(e.Execute(0, 1), xcfrtNone);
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

} // namespace

} // namespace XLSCondFormat5_test
