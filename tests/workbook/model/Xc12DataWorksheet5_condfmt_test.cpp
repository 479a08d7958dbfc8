// Conditional formats and data validations of a sheet model: defaults,
// formula slots and their tokens, copies with their differential formats,
// and the area operations the worksheet relies on.
#include "workbook/model/Xc12DataWorksheet5_condfmt.h"

#include <gtest/gtest.h>

#include <clocale>

#include "tests/workbook/model/model_fixture.h"
#include "workbook/model/Xc12DataStyleSheet5.h"

using model_test::Model;

namespace {

// Makes an owned token array from literal bytes. The length isn't stored in it, so each user has
// to set the matching size field as well.
TXc12Ptgs Tokens(std::initializer_list<uint8_t> bytes) {
    TXc12Ptgs p(new uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), p.get());
    return p;
}

// 255 marks Type, Operator and TimePeriod as not set; code that switches on them has to expect
// this value.
TEST(CfRule, ANewRuleHasNoTypeOperatorOrPeriod) {
    TXc12CfRule rule;
    EXPECT_EQ(rule.Type, 255);
    EXPECT_EQ(rule.Operator, 255);
    EXPECT_EQ(rule.TimePeriod, 255);
    EXPECT_TRUE(rule.AboveAverage);
    EXPECT_EQ(rule.DXF, nullptr);
    EXPECT_EQ(rule.DataBar.MinLength, 10);
    EXPECT_EQ(rule.DataBar.Color.ColorType, exctUnassigned);
    EXPECT_EQ(rule.IconSet.IconSet, x12ist3TrafficLights1);
    EXPECT_EQ(TXc12CfRule::FormulaMaxCount(), 3);
}

// Setting a slot's formula discards the tokens of that slot, since they belong to the old text,
// and leaves the other slots alone. The formula therefore has to be set first and its tokens and
// size after it.
TEST(CfRule, FormulaSlotsAndTheirTokens) {
    TXc12CfRule rule;
    for (int i = 0; i < 3; ++i) {
        rule.SerFormulas(i, u"A" + XLSIntToStr(i + 1));
        // The first byte is the slot number, so a mix-up of slots would show when the tokens are
        // read back.
        rule.SetPtgs(i, Tokens({uint8_t(i), 1, 2}));
        rule.SetPtgsSz(i, 3);
    }
    rule.SerFormulas(1, u"B1");
    EXPECT_EQ(rule.GetPtgs(1), nullptr);
    EXPECT_EQ(rule.GetPtgsSz(1), 0);
    EXPECT_EQ(rule.GetPtgs(0)[0], 0);
    EXPECT_EQ(rule.GetPtgsSz(2), 3);
    rule.Type = x12ctExpression;
    rule.Clear();
    EXPECT_EQ(rule.GetFormulas(0), u"A1"); // Clear leaves the formulas
    EXPECT_EQ(rule.GetFormulas(1), u"B1");
    // These are the nearest indexes on either side of the valid 0 to 2; readers and setters alike
    // must refuse them.
    for (int bad : {-1, 3}) {
        try {
            rule.GetFormulas(bad);
            FAIL() << bad;
        } catch (const VURORException& e) {
            EXPECT_STREQ(e.what(), "Index out of range");
        }
        EXPECT_THROW(rule.SerFormulas(bad, u""), VURORException);
        EXPECT_THROW(rule.GetPtgs(bad), VURORException);
        EXPECT_THROW(rule.SetPtgsSz(bad, 0), VURORException);
    }
    // Setting the count makes three values of 0. With 5 and -1 put in, sorting in ascending order
    // gives -1, 0, 5.
    rule.SetValuesCount(3);
    rule.SetValues(0, 5);
    rule.SetValues(1, -1);
    rule.SortValues();
    EXPECT_EQ(rule.GetValues(0), -1);
    EXPECT_EQ(rule.GetValues(1), 0);
    EXPECT_THROW(rule.GetValues(3), VURORException);
}

// Under a locale with a decimal comma, a conversion that follows the locale would stop at the
// point and read 12.5 as 12. Text that isn't a number gives 0 rather than an error, and
// GetAsPercent divides by 100, so 50 gives 0.5.
TEST(Cfvo, NumbersAreReadWithAPointWhateverTheLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The text has to be copied: the pointer from setlocale may no longer be valid after the next
    // call to it.
    std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be missing; the point holds either way
    TXc12Cfvo cfvo;
    cfvo.Val = u"12.5";
    EXPECT_EQ(cfvo.GetAsFloat(), 12.5);
    cfvo.Val = u"abc";
    EXPECT_EQ(cfvo.GetAsFloat(), 0);
    cfvo.Val = u"50";
    EXPECT_EQ(cfvo.GetAsPercent(), 0.5);
    cfvo.SetAsFloat(0.25);
    EXPECT_EQ(cfvo.Val, u"0.25");
    // The locale belongs to the whole process, so it is put back for the tests that follow. The
    // checks before it are EXPECT and not ASSERT, so a failing one doesn't leave the function
    // early and skip this.
    std::setlocale(LC_NUMERIC, saved.c_str());
    cfvo.Ptgs = Tokens({9, 8});
    cfvo.PtgsSz = 2;
    TXc12Cfvo copy;
    copy.Assign(cfvo);
    ASSERT_NE(copy.Ptgs, nullptr);
    EXPECT_NE(copy.Ptgs.get(), cfvo.Ptgs.get());
    EXPECT_EQ(copy.Ptgs[1], 8);
}

// A rule only points to its differential format, which is owned by the list of a style sheet.
// Assign thus needs to know the style sheet of the copy, given here as its second argument.
TEST(CfRule, CopiesGetDifferentialFormatsOfTheirOwnStyleSheet) {
    Model m;
    TXc12DataStyleSheet& styles = *m.manager.FStyleSheet;
    TXc12DXF* dxf = styles.FDXFs->Add();
    dxf->AddFont()->SetName(u"Arial");
    TXc12CfRule source;
    source.DXF = dxf;
    source.Type = x12ctCellIs;
    source.Priority = 3;
    source.SerFormulas(0, u"1");
    source.SetPtgs(0, Tokens({30, 1, 0}));
    source.SetPtgsSz(0, 3);
    source.ColorScale.Colors.Add(0x112233u);
    source.SetValuesCount(2);

    // No DXF yet: an equal one is added to the copy's style sheet.
    TXc12CfRule copy;
    copy.Assign(source, &styles);
    ASSERT_NE(copy.DXF, nullptr);
    EXPECT_NE(copy.DXF, dxf);
    EXPECT_TRUE(copy.DXF->Equal(*dxf));
    // The source's format and the one added for the copy: the first Assign made a new entry even
    // though an equal one was in the list.
    EXPECT_EQ(styles.FDXFs->Count(), 2);
    EXPECT_EQ(copy.Priority, 3);
    EXPECT_EQ(copy.GetPtgsSz(0), 3);
    EXPECT_EQ(copy.ColorScale.Colors.GetItems(0).OrigRGB, 0x112233u);
    // The values are not copied, though the source has two; a copied rule starts without them.
    EXPECT_EQ(copy.GetValuesCount(), 0);
    // A DXF of the same list: the copy takes the source's.
    copy.Assign(source, &styles);
    EXPECT_EQ(copy.DXF, dxf);
    // A DXF of another workbook can not be matched.
    Model other;
    TXc12CfRule foreign;
    foreign.DXF = other.manager.FStyleSheet->FDXFs->Add();
    try {
        foreign.Assign(source);
        FAIL() << "no error";
    } catch (const VURORException& e) {
        EXPECT_STREQ(e.what(), "TODO");
    }
    EXPECT_EQ(foreign.Type, x12ctCellIs); // formulas and type were copied first
}

// The two models are separate workbooks, each with its own style sheet. Copying from sheet to
// sheet passes the target's style sheet down to the rules, so the copy doesn't point into the
// source workbook, whose formats may be gone before it.
TEST(ConditionalFormats, ASheetsCopiesTakeItsStyleSheet) {
    Model m, other;
    TXc12DataWorksheet* source = m.manager.FWorksheets->Add(-1);
    TXc12DataWorksheet* target = other.manager.FWorksheets->Add(-1);
    TXc12ConditionalFormatting* cf = source->ConditionalFormatting->AddCF();
    cf->SQRef.Add(u"A1:B4");
    cf->Pivot = true;
    TXc12CfRule* rule = cf->CfRules.Add();
    rule->DXF = m.manager.FStyleSheet->FDXFs->Add();
    target->ConditionalFormatting->Assign(*source->ConditionalFormatting);
    ASSERT_EQ(target->ConditionalFormatting->Count(), 1);
    TXc12ConditionalFormatting* copy = target->ConditionalFormatting->GetItems(0);
    EXPECT_TRUE(copy->Pivot);
    EXPECT_EQ(copy->SQRef.GetDelimitedText(), u"A1:B4");
    EXPECT_EQ(copy->CfRules.GetItems(0)->DXF->GetOwner(), other.manager.FStyleSheet->FDXFs.get());
}

// Areas are given as column, row, column, row from 0: 0, 0, 1, 1 is A1:B2 and touches B2:C3 in the
// cell B2. Move adds one column and two rows, giving C4:D5. Include keeps just what lies in the
// given range, here column C in rows 4 and 5, so column D is dropped.
TEST(ConditionalFormats, AreaOperationsWorkOnTheCoveredAreas) {
    TXc12ConditionalFormatting cf;
    cf.SQRef.Add(u"B2:C3");
    EXPECT_TRUE(cf.Intersect(0, 0, 1, 1));
    EXPECT_FALSE(cf.Intersect(4, 4, 5, 5));
    cf.Move(1, 2);
    EXPECT_EQ(cf.SQRef.GetDelimitedText(), u"C4:D5");
    cf.Include(2, 3, 2, 4);
    EXPECT_EQ(cf.SQRef.GetDelimitedText(), u"C4:C5");
    TXc12ConditionalFormatting copy;
    // Going through the base type picks the overload that takes any TXLSMoveCopyItem. It has to
    // check the real type of its source, and refuses a data validation by throwing.
    TXLSMoveCopyItem& item = copy;
    item.Assign(static_cast<const TXLSMoveCopyItem&>(cf));
    EXPECT_EQ(copy.SQRef.GetDelimitedText(), u"C4:C5");
    TXc12DataValidation dv;
    EXPECT_THROW(item.Assign(static_cast<const TXLSMoveCopyItem&>(dv)), VURORException);
}

// Besides its items the list has settings of its own, which Clear must reset as well. The copy is
// made before that and must keep its validation, areas included, as it is used afterwards.
TEST(DataValidations, ClearResetsTheListsOwnFields) {
    TXLSClassFactoryImpl factory;
    TXc12DataValidations list(&factory);
    TXc12DataValidation* dv = list.AddDV();
    dv->Type = x12dvtList;
    dv->Formula1 = u"\"a,b\"";
    dv->Sqref.Add(u"A1:A9");
    list.DisablePrompts = true;
    list.XWindow = 100;
    list.YWindow = 5;
    TXc12DataValidations copy(&factory);
    copy.Assign(list);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.GetItems(0)->Type, x12dvtList);
    EXPECT_EQ(copy.GetItems(0)->Sqref.GetDelimitedText(), u"A1:A9");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.DisablePrompts);
    EXPECT_EQ(list.XWindow, 0);
    EXPECT_EQ(list.YWindow, 0);
    // Deleting cells takes them out of the validation's areas.
    TXc12DataValidation* v = copy.GetItems(0);
    // Column 0, rows 0 to 4 is A1:A5. The remaining cells stay where they are and don't move up,
    // so A1:A9 becomes A6:A9.
    v->Delete(0, 0, 0, 4);
    EXPECT_EQ(v->Sqref.GetDelimitedText(), u"A6:A9");
    v->Clear();
    EXPECT_EQ(v->Sqref.Count(), 0);
    EXPECT_EQ(v->Type, x12dvtNone);
}

// A conditional format's and a threshold's extension lists, kept as read,
// go with their copies and are emptied by Clear.
TEST(ConditionalFormats, ExtensionListsGoWithCopiesAndAreCleared) {
    // Extensions are put in three places: on the format, on a threshold that is a direct member of
    // the data bar, and on one held in the icon set's list. Each is copied by a different step,
    // and a field left out of one would silently lose data on a copy.
    const TXc12KeptExtension ext{u"{B}", "<q/>", {}};
    TXc12ConditionalFormatting source, copy;
    source.ExtLst.push_back(ext);
    TXc12CfRule* rule = source.CfRules.Add();
    rule->Type = x12ctDataBar;
    rule->DataBar.Cfvo1.ExtLst.push_back(ext);
    rule->IconSet.Cfvos.Add(x12ctNum, u"1", true)->ExtLst.push_back(ext);
    copy.Assign(source);
    ASSERT_EQ(copy.ExtLst.size(), 1u);
    EXPECT_EQ(copy.ExtLst[0].Uri, u"{B}");
    const TXc12CfRule& copied = *copy.CfRules.GetItems(0);
    EXPECT_EQ(copied.DataBar.Cfvo1.ExtLst.size(), 1u);
    EXPECT_EQ(copied.IconSet.Cfvos.GetItems(0)->ExtLst.size(), 1u);
    // A threshold copied on its own must bring its extensions too, not just one copied as part of
    // a rule.
    TXc12Cfvo cfvo;
    cfvo.Assign(copied.DataBar.Cfvo1);
    EXPECT_EQ(cfvo.ExtLst.size(), 1u);
    cfvo.Clear();
    EXPECT_TRUE(cfvo.ExtLst.empty());
    copy.Clear();
    EXPECT_TRUE(copy.ExtLst.empty());
}

} // namespace
