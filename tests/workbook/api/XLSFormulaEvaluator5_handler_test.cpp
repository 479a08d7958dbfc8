// The formula handler's evaluation members over the engine's evaluator:
// calculation in chain order, verification, single evaluations, the
// user-function event, and the failures of results the handler refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "workbook/api/XLSFormulaEvaluator5.h"
#include "workbook/model/XLSFormula5.h"
#include "workbook/model/Xc12Manager5.h"
#include "workbook_fixture.h"

namespace XLSFormulaEvaluator5_handler_test {

using namespace api_test;

namespace {

// The texts come back in the order of the error list, so a test can tell by position which cell
// was reported first.
std::vector<std::string> Listed(DARAViroZuzudER5& book, int32_t code) {
    std::vector<std::string> texts;
    for (const TXLSErrorListItem& item : book.Errors().ErrorList())
        if (item.Code == code) texts.push_back(U8(item.Text));
    return texts;
}

TEST(HandlerCalc, CalculatesInChainOrderAndVerifiesAgainstTheStoredResults) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    // C1 needs B1, which needs A1: stored before their order in the sheet.
    ws.SetAsFormula(2, 0, u"B1+1");
    ws.SetAsFormula(1, 0, u"A1*3");
    ws.SetAsFloat(0, 0, 2);
    // True on whatever day the test runs, so the expected value stays fixed although the formula
    // is volatile.
    ws.SetAsFormula(3, 0, u"TODAY()>0");
    book.CompileFormulas();
    int32_t begun = 0, ended = 0;
    // The callback stays attached to the book and would go on counting in later runs, so both
    // counters are checked before the second calculation. Each comparison adds 0 or 1, and a call
    // in a state other than begin or end counts for neither.
    book.SetOnProgress([&](TXLSProgressType type, TXLSProgressState state, double) {
        EXPECT_EQ(type, xptCalculateFormulas);
        begun += state == xpsBegin;
        ended += state == xpsEnd;
    });
    // Switched on before calculating, because the hints and the closing message are read back from
    // this list afterwards.
    book.Errors().SetSaveToList(true);
    book.Formulas()->CalculateAndVerify();
    // With A1 = 2, B1 gives 2 * 3 = 6 and C1 gives 6 + 1 = 7. Were C1 calculated first, it would
    // read the 0 still stored in B1 and give 1.
    EXPECT_EQ(ws.GetAsFloat(1, 0), 6);
    EXPECT_EQ(ws.GetAsFloat(2, 0), 7);
    EXPECT_TRUE(ws.GetAsBoolean(3, 0));
    // The handler keeps the chain its builder made: the three formulas, B1
    // before C1.
    const std::vector<TXLSCalcChainItem>& chain = book.Formulas()->CalcChain();
    std::vector<int32_t> cols;
    // All formulas stand in row 0, so the column alone identifies one: 1 is B1, 2 is C1 and 3 is
    // D1.
    for (const TXLSCalcChainItem& item : chain)
        cols.push_back(item.Col);
    ASSERT_EQ(cols.size(), 3u);
    // Only B1 and C1 have a fixed order. D1 depends on neither, so its presence is checked but not
    // its place.
    EXPECT_LT(std::find(cols.begin(), cols.end(), 1), std::find(cols.begin(), cols.end(), 2));
    EXPECT_NE(std::find(cols.begin(), cols.end(), 3), cols.end());
    EXPECT_EQ(book.Formulas()->CCBuilder(), book.Formulas()->Evaluator());
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(ended, 1);
    // B1 and C1 held 0 before; D1 is volatile and never reported.
    const std::vector<std::string> hints = Listed(book, kErrFormulaResultMismatch);
    ASSERT_EQ(hints.size(), 2u);
    // The hints follow the order of calculation, hence B1 at index 0 and C1 at index 1.
    EXPECT_NE(hints[0].find("Sheet1!B1, #"), std::string::npos) << hints[0];
    EXPECT_NE(hints[0].find("A1*3"), std::string::npos) << hints[0];
    EXPECT_NE(hints[1].find("Sheet1!C1, #"), std::string::npos) << hints[1];
    bool message = false;
    for (const TXLSErrorListItem& item : book.Errors().ErrorList())
        message = message || U8(item.Text) == "Calculated 3 formulas";
    EXPECT_TRUE(message);
    // Nothing changed: nothing differs.
    book.Errors().Clear();
    // B1 and C1 now hold 6 and 7 and are calculated to the same values. The list had to be emptied
    // first, or the two hints of the first run would still be found.
    book.Formulas()->CalculateAndVerify();
    EXPECT_TRUE(Listed(book, kErrFormulaResultMismatch).empty());
    // The workbook's calculation goes through the handler.
    ws.SetAsFloat(0, 0, 5);
    book.Calculate();
    // A1 = 5 makes B1 15 and C1 16.
    EXPECT_EQ(ws.GetAsFloat(2, 0), 16);
}

TEST(HandlerCalc, AFormulaNotCompiledIsReportedAndKept) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    // Stored straight into the cells and not compiled afterwards, with 5 as its result. The text
    // would calculate to 2, so finding 5 at the end shows that nothing was stored over it.
    ws.Cells()->AddFormula(0, 0, u"1+1", 5.0);
    book.Errors().SetSaveToList(true);
    book.Formulas()->CalculateAndVerify();
    const std::vector<std::string> hints = Listed(book, kErrFormulaResultMismatch);
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0], "H7001: Formula result in cell \"Sheet1!A1, [Error not compiled]\" do not match.");
    EXPECT_EQ(ws.GetAsFloat(0, 0), 5);
}

TEST(HandlerCalc, EvaluatesATokenStringAtACell) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsFloat(0, 0, 4);
    ws.SetAsString(0, 1, u"x");
    TXLSFormulaHandler& handler = *book.Formulas();
    // The reference type tells how a value was reached and the value type what it holds: A1 and
    // A1*2 are both numbers, but only the first still counts as a reference.
    const struct {
        const char16_t* formula;
        TXLSFormulaRefType ref;
        TXLSFormulaValueType type;
        const char* text;
    } cases[] = {
        {u"A1*2", xfrtNone, xfvtFloat, "8"},
        {u"A1", xfrtRef, xfvtFloat, "4"},
        {u"A1:A2", xfrtArea, xfvtFloat, "4"}, // the cell of the area in the formula's row
        {u"A2&\"y\"", xfrtNone, xfvtString, "xy"},
        {u"1/0", xfrtNone, xfvtError, "#DIV/0!"},
        {u"A1>3", xfrtNone, xfvtBoolean, "TRUE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.formula));
        std::vector<uint8_t> ptgs;
        const int32_t size = handler.EncodeFormula(c.formula, ptgs, 0);
        ASSERT_GT(size, 0);
        // The formula is evaluated as if it stood in D1 (sheet 0, column 3, row 0). The row
        // matters for A1:A2, where row 0 selects A1 and so gives 4.
        const TXLSFormulaValue v = handler.EvaluateFormula(0, 3, 0, ptgs.data(), size);
        EXPECT_EQ(v.RefType, c.ref);
        EXPECT_EQ(v.ValType, c.type);
        EXPECT_EQ(U8(handler.EvaluateFormulaStr(nullptr, 0, 3, 0, ptgs.data(), size)), c.text);
    }
}

TEST(HandlerCalc, TheUserFunctionEventAnswersForUnknownFunctions) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    TXLSFormulaHandler& handler = *book.Formulas();
    EXPECT_FALSE(bool(handler.GetUserFuncEvent()));
    std::vector<std::string> asked;
    // Returning true means that Result holds the answer; returning false leaves the function
    // unknown, and its cell shows #NAME?. The name is recorded before that decision, so refused
    // functions are listed too.
    handler.SetUserFuncEvent([&asked](const UnicodeString& name, TXLSUserFuncData& data) {
        asked.push_back(U8(name));
        // Arguments and result belong to the derived type. A cast to a reference throws if the
        // data is of another type, so there is no null to check.
        auto& calc = dynamic_cast<TXLSCalcUserFuncData&>(data);
        // The count is checked along with the name, which guarantees that Args[0] exists below.
        if (name != u"TWICE" || calc.Args.size() != 1) return false;
        calc.Result = TXLSCalcValue::FromNumber(calc.Args[0].Number * 2);
        return true;
    });
    EXPECT_TRUE(bool(handler.GetUserFuncEvent()));
    ws.SetAsFormula(0, 0, u"TWICE(21)");
    ws.SetAsFormula(1, 0, u"OTHER(1)");
    book.Calculate();
    EXPECT_EQ(ws.GetAsFloat(0, 0), 42);
    EXPECT_EQ(U8(ws.GetAsString(1, 0)), "#NAME?");
    // Searches for the name instead of comparing the whole list, so the test does not depend on
    // how often or in what order the event is asked.
    EXPECT_NE(std::find(asked.begin(), asked.end(), "OTHER"), asked.end());
}

// An evaluator of its own: results the handler refuses, and cells that are
// gone or hold no formula.
class FakeEvaluator : public TXLSFormulaEvaluatorIntf {
public:
    // A chain of one default item means one evaluation at most per run, so the stored count is
    // either 0 or 1.
    void BuildChain(std::vector<TXLSCalcChainItem>& chain) override { chain = {TXLSCalcChainItem{}}; }
    TXLSFormulaValue Evaluate(int32_t, int32_t, int32_t, const uint8_t*, int32_t,
                              const TXLSCellArea*) override {
        return result;
    }
    bool Volatile() const override { return false; }
    TXLSCalcCell ReadCell(const TXLSCalcChainItem&) override { return cell; }
    void StoreResult(const TXLSCalcChainItem&, const TXLSFormulaValue& value) override {
        stored.push_back(value.ValType);
    }
    UnicodeString ValueText(const TXLSFormulaValue&) override { return u"text"; }
    UnicodeString CellName(const TXLSCalcChainItem&) override { return u"S!A1"; }
    UnicodeString FormulaText(const TXLSCalcChainItem&) override { return u"=X"; }
    // Begin and end are counted against each other, so a run that leaves its progress open shows
    // as a value other than 0.
    void BeginProgress(int32_t) override { ++progress; }
    void WorkProgress(int32_t) override {}
    void EndProgress() override { --progress; }
    TXLSUserFuncEvent GetUserFuncEvent() const override { return {}; }
    void SetUserFuncEvent(const TXLSUserFuncEvent&) override {}

    TXLSFormulaValue result;
    TXLSCalcCell cell;
    std::vector<TXLSFormulaValueType> stored;
    int32_t progress = 0;
};

TEST(HandlerCalc, RefusedResultsAndMissingCellsFail) {
    DARAViroZuzudER5 book;
    TXLSFormulaHandler& handler = *book.Formulas();
    // Kept so that the handler can be given its own evaluator back at the end.
    TXLSFormulaEvaluatorIntf* own = handler.Evaluator();
    FakeEvaluator fake;
    handler.SetEvaluator(&fake);
    EXPECT_EQ(handler.CCBuilder(), &fake);
    fake.cell.State = TXLSCalcCell::ccFormula;
    fake.cell.Ptgs = {0x1E, 1, 0}; // the number 1
    // An area list is refused both as reference type and as value type. An unknown value type is a
    // third outcome: no failure, but nothing stored either.
    const struct {
        TXLSFormulaRefType ref;
        TXLSFormulaValueType type;
        bool fails;
        size_t stored;
    } cases[] = {
        {xfrtNone, xfvtFloat, false, 1},   {xfrtRef, xfvtString, false, 1},
        {xfrtArea, xfvtBoolean, false, 1}, {xfrtNone, xfvtUnknown, false, 0},
        {xfrtAreaList, xfvtFloat, true, 0}, {xfrtNone, xfvtAreaList, true, 0},
    };
    for (const auto& c : cases) {
        fake.stored.clear();
        fake.result.RefType = c.ref;
        fake.result.ValType = c.type;
        if (c.fails) {
            try {
                handler.Calculate();
                // Reached only when Calculate returns without throwing.
                ADD_FAILURE() << "no failure";
            } catch (const VURORException& e) {
                EXPECT_EQ(U8(e.Message()), "Invalid formula result");
            }
        } else {
            handler.Calculate();
        }
        EXPECT_EQ(fake.stored.size(), c.stored);
        EXPECT_EQ(fake.progress, 0); // progress ended either way
    }
    fake.result.RefType = xfrtNone;
    // Back to an acceptable result, since the last case left a refused one. The failures below
    // then come from the state of the cell alone.
    fake.result.ValType = xfvtFloat;
    fake.cell.State = TXLSCalcCell::ccMissing;
    EXPECT_THROW(handler.CalculateAndVerify(), VURORException);
    // A missing cell is an error only when verifying; plain calculation passes over it.
    handler.Calculate(); // skipped
    fake.cell.State = TXLSCalcCell::ccNotFormula;
    EXPECT_THROW(handler.CalculateAndVerify(), VURORException);
    // The fake is destroyed before the book, being declared after it, so the handler must not be
    // left pointing to it.
    handler.SetEvaluator(own);
}

} // namespace

} // namespace XLSFormulaEvaluator5_handler_test
