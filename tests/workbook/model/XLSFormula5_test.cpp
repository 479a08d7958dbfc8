// The formula handler: compiling and decoding through it, shared formulas
// copied to other cells, inserted and deleted columns, rows and sheets, and
// the names a formula uses.
#include "workbook/model/XLSFormula5.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/workbook/model/formula_workbook_fake.h"

namespace {

struct FormulaHandlerTest : ::testing::Test {
    FakeFormulaWorkbook wb;
    TXLSFormulaHandler handler{wb};
    void SetUp() override { FillCorpusWorkbook(wb); }

    std::vector<uint8_t> Compile(const char16_t* formula, int32_t sheet = 0) {
        std::vector<uint8_t> ptgs;
        const int32_t size = handler.EncodeFormula(formula, ptgs, sheet, 2, 0, true);
        EXPECT_GT(size, 0);
        EXPECT_EQ(size_t(size), ptgs.size());
        return ptgs;
    }
    std::string Text(const std::vector<uint8_t>& ptgs, int32_t sheet = 0) {
        const UnicodeString s =
            handler.DecodeFormula(nullptr, sheet, ptgs.data(), int32_t(ptgs.size()), true);
        return std::string(s.begin(), s.end());
    }
    // The formula compiled on sheet 0, changed by `edit`, decoded on sheet 0.
    std::string Adjusted(const char16_t* formula,
                         const std::function<void(uint8_t*, int32_t)>& edit) {
        std::vector<uint8_t> ptgs = Compile(formula);
        const size_t before = ptgs.size();
        edit(ptgs.data(), int32_t(ptgs.size()));
        EXPECT_EQ(before, ptgs.size());
        return Text(ptgs);
    }
};

TEST_F(FormulaHandlerTest, SharedFormulaCopies) {
    const struct {
        const char16_t* formula;
        int32_t dc, dr;
        bool lock;
        const char* expected;
    } cases[] = {
        {u"A1+$B1", 0, 1, false, "A2+$B2"},
        {u"A1+$B1", -1, 0, false, "#REF!+$B1"},
        {u"A1+$B1", 3, 2, false, "D3+$B3"},
        {u"$A$1*2", 5, 5, false, "$A$1*2"},
        {u"SUM(A1:B2)", 1, 1, false, "SUM(B2:C3)"},
        {u"SUM(A$1:A1)", 0, 4, false, "SUM(A$1:A5)"},
        {u"SUM(A1:A2)", 0, 1, true, "SUM(A1:A3)"},
        {u"SUM(A:A)", 1, 7, false, "SUM(B:B)"},
        {u"SUM(2:3)", 4, 1, false, "SUM(3:4)"},
        {u"Sheet2!A1", 1, 1, false, "Sheet2!B2"},
        {u"Sheet2!A1", -1, 0, false, "#REF!"},
        {u"SUM(Sheet2!A1:B2)", 0, -1, false, "SUM(Sheet2!#REF!)"},
        {u"SUM(Sheet2:Sheet3!A1)", 0, 1, false, "SUM(Sheet2:Sheet3!A2)"},
        {u"A1048576", 0, 1, false, "#REF!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            Adjusted(c.formula,
                     [&](uint8_t* p, int32_t n) { handler.AdjustCell(p, n, c.dc, c.dr, c.lock); }),
            c.expected)
            << c.expected;
}

// The layout blanks of a formula survive compiling and moving: those
// before a closing parenthesis or brace, a separator and the end as much as
// those before a value or an operator.
TEST_F(FormulaHandlerTest, SharedFormulaCopiesKeepEveryLayoutBlank) {
    const struct {
        const char16_t* formula;
        const char* moved; // one row down
    } cases[] = {
        {u"MIN(0.15, 0.25 * ( 0.7 - EXP( -1.3 * $D4 / $C4 ) ))*1.1",
         "MIN(0.15, 0.25 * ( 0.7 - EXP( -1.3 * $D5 / $C5 ) ))*1.1"},
        {u"( A1 + B1 )*2", "( A2 + B2 )*2"},
        {u"SUM(A1 ,B1 )", "SUM(A2 ,B2 )"},
        {u"SUM(A1 , ,B1)", "SUM(A2 , ,B2)"},
        {u"SUM( A1:B1  )", "SUM( A2:B2  )"},
        {u"IF(A1 > 0 ,\"a\" ,\"b\"  )", "IF(A2 > 0 ,\"a\" ,\"b\"  )"},
        {u"(A1% )+(-B1 )", "(A2% )+(-B2 )"},
        {u"SUM((A1 ,B1 ) )", "SUM((A2 ,B2 ) )"},
        {u"{ 1 ,2 ;3 ,4 }", "{1,2;3,4}"}, // an array holds its values only
        {u"NOW( )", "NOW()"},             // nothing inside: no blanks kept
        {u"A1+B1   ", "A2+B2   "},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> ptgs;
        const int32_t size = handler.EncodeFormula(c.formula, ptgs, 0, 2, 0, true);
        ASSERT_GT(size, 0) << c.moved;
        const std::u16string written(c.formula);
        if (written.find(u"( )") == std::u16string::npos && written[0] != u'{') {
            EXPECT_EQ(Text(ptgs), std::string(written.begin(), written.end()));
        }
        handler.AdjustCell(ptgs.data(), size, 0, 1, false);
        EXPECT_EQ(Text(ptgs), c.moved);
    }
    // More blanks than one token holds.
    const std::u16string many = u"SUM(A1" + std::u16string(300, u' ') + u")";
    EXPECT_EQ(Text(Compile(many.c_str())), std::string(many.begin(), many.end()));
}

TEST_F(FormulaHandlerTest, CopyOutsideTheSheetKeepsTheTokenSize) {
    std::vector<uint8_t> ptgs = Compile(u"Sheet2!A1");
    ASSERT_EQ(ptgs.size(), 8u);
    handler.AdjustCell(ptgs.data(), 8, -1, 0, false);
    EXPECT_EQ(ptgs[0], xptgRef3dErr);
    EXPECT_EQ(ptgs[7], errRef);
}

TEST_F(FormulaHandlerTest, ColumnsAndRowsInsertedAndDeleted) {
    const struct {
        const char16_t* formula;
        bool rows;
        int32_t at, delta;
        const char* expected;
    } cases[] = {
        // Column B deleted.
        {u"C1", false, 1, -1, "B1"},
        {u"A1", false, 1, -1, "A1"},
        {u"B1", false, 1, -1, "#REF!"},
        {u"A1:D1", false, 1, -1, "A1:C1"},
        {u"B1:B5", false, 1, -1, "#REF!"},
        {u"B1:D1", false, 1, -1, "B1:C1"},
        {u"$C$1", false, 1, -1, "$B$1"},
        {u"SUM(2:3)", false, 1, -1, "SUM(2:3)"},
        // Columns B:C deleted.
        {u"C1:E1", false, 1, -2, "B1:C1"},
        {u"A1:C1", false, 1, -2, "A1:A1"},
        // One column inserted at B.
        {u"C1", false, 1, 1, "D1"},
        {u"A1", false, 1, 1, "A1"},
        {u"B1", false, 1, 1, "C1"},
        {u"A1:D1", false, 1, 1, "A1:E1"},
        {u"B1:D1", false, 1, 1, "C1:E1"},
        {u"XFD1", false, 1, 1, "#REF!"},
        // Row 2 deleted; rows inserted at 3.
        {u"A3", true, 1, -1, "A2"},
        {u"A2", true, 1, -1, "#REF!"},
        {u"SUM(A1:A5)", true, 1, -1, "SUM(A1:A4)"},
        {u"SUM(A:A)", true, 1, -1, "SUM(A:A)"},
        {u"A3+A2", true, 2, 2, "A5+A2"},
        // An area to the sheet's last row (column) keeps that end when rows
        // (columns) go in before it; one that starts on it is pushed off.
        {u"SUM(A2:A1048576)", true, 0, 1, "SUM(A3:A1048576)"},
        {u"SUM(A2:A1048576)", true, 5, 3, "SUM(A2:A1048576)"},
        {u"SUM(A1048576:A1048576)", true, 0, 1, "SUM(#REF!)"},
        {u"SUM(B1:XFD1)", false, 0, 2, "SUM(D1:XFD1)"},
        {u"SUM(Sheet1!A2:A1048576)", true, 1, 1, "SUM(Sheet1!A3:A1048576)"},
        // It keeps that end too when rows (columns) before it or inside it
        // are deleted; one on the last row alone moves up with it.
        {u"SUM(A2:A1048576)", true, 0, -1, "SUM(A:A)"},
        {u"SUM(A6:A1048576)", true, 3, -1, "SUM(A5:A1048576)"},
        {u"SUM(A$2:A$1048576)", true, 3, -2, "SUM(A$2:A$1048576)"},
        {u"SUM(A2:A1048576)", true, 1, -1, "SUM(A2:A1048576)"},
        {u"SUM(A1048576:A1048576)", true, 0, -1, "SUM(A1048575:A1048575)"},
        {u"SUM(A1:A1048575)", true, 0, -1, "SUM(A1:A1048574)"},
        {u"SUM(C1:XFD1)", false, 1, -1, "SUM(B1:XFD1)"},
        {u"SUM(Sheet1!A5:A1048576)", true, 0, -1, "SUM(Sheet1!A4:A1048576)"},
        // References to this sheet by name move; to other sheets they don't.
        {u"Sheet1!C1+Sheet2!C1", false, 1, -1, "Sheet1!B1+Sheet2!C1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Adjusted(c.formula,
                           [&](uint8_t* p, int32_t n) {
                               if (c.rows)
                                   handler.AdjustCellRowsChanged(p, n, 0, c.at, c.delta);
                               else
                                   handler.AdjustCellColsChanged(p, n, 0, c.at, c.delta);
                           }),
                  c.expected)
            << c.expected;
}

// An area written with its corners reversed, as some programs write them, is
// read as the same area in order (each column and row with its own "$"
// mark, as LibreOffice and Excel read them), and so follows edits as any
// other area does.
TEST_F(FormulaHandlerTest, ReversedAreasAreReadInOrder) {
    const struct {
        const char16_t* formula;
        const char* read;
        const char* rowInsertedAtTheTop; // one row inserted before row 1
    } cases[] = {
        {u"SUM(A2:A1)", "SUM(A1:A2)", "SUM(A2:A3)"},
        {u"SUM($A$3:$A$1)", "SUM($A$1:$A$3)", "SUM($A$2:$A$4)"},
        {u"SUM(B1:A1)", "SUM(A1:B1)", "SUM(A2:B2)"},
        {u"SUM(A$3:$A1)", "SUM(A1:$A$3)", "SUM(A2:$A$4)"},
        {u"SUM($C1:A$2)", "SUM(A1:$C$2)", "SUM(A2:$C$3)"},
        {u"SUM($B$5:A1)", "SUM(A1:$B$5)", "SUM(A2:$B$6)"},
        {u"SUM($C:A)", "SUM(A:$C)", "SUM(A:$C)"},
        {u"SUM(C2:A1)", "SUM(A1:C2)", "SUM(A2:C3)"},
        {u"SUM(C1:A2)", "SUM(A1:C2)", "SUM(A2:C3)"},
        {u"SUM(C:A)", "SUM(A:C)", "SUM(A:C)"},
        {u"SUM(3:1)", "SUM(1:3)", "SUM(2:4)"},
        {u"SUM(Sheet1!O2:O1)", "SUM(Sheet1!O1:O2)", "SUM(Sheet1!O2:O3)"},
        {u"SUM(Sheet2!B1:A1)", "SUM(Sheet2!A1:B1)", "SUM(Sheet2!A1:B1)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text(Compile(c.formula)), c.read) << c.read;
        EXPECT_EQ(
            Adjusted(c.formula,
                     [&](uint8_t* p, int32_t n) { handler.AdjustCellRowsChanged(p, n, 0, 0, 1); }),
            c.rowInsertedAtTheTop)
            << c.read;
    }
}

// Cells moved on their sheet: what names a moved cell, or an area wholly
// inside the moved block, follows; everything else stays, also a reference
// to a cell the block now covers.
TEST_F(FormulaHandlerTest, ReferencesIntoAMovedBlockFollowIt) {
    const TXLSCellArea block = SetCellArea(9, 0, 9, 1); // J1:J2 moved to L5:L6
    const struct {
        const char16_t* formula;
        const char* expected;
    } cases[] = {
        {u"J1*2", "L5*2"},
        {u"$J$2", "$L$6"},
        {u"J$1+$J2", "L$5+$L6"},
        {u"SUM(J1:J2)", "SUM(L5:L6)"},
        {u"SUM(J1:J3)", "SUM(J1:J3)"},
        {u"L5+M6", "L5+M6"},
        {u"A1+J3", "A1+J3"},
        {u"Sheet1!J2", "Sheet1!L6"},
        {u"Sheet2!J2", "Sheet2!J2"},
        {u"SUM(J:J)", "SUM(J:J)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Adjusted(c.formula,
                           [&](uint8_t* p, int32_t n) {
                               handler.AdjustCellMoved(p, n, 0, true, block, 2, 4);
                           }),
                  c.expected)
            << c.expected;
    // A formula of another sheet: only its references to the moved sheet.
    std::vector<uint8_t> ptgs = Compile(u"Sheet1!J1+J1", 1);
    handler.AdjustCellMoved(ptgs.data(), int32_t(ptgs.size()), 0, false, block, 2, 4);
    EXPECT_EQ(Text(ptgs, 1), "Sheet1!L5+J1");
    // Whole columns moved take the whole-column area along.
    EXPECT_EQ(Adjusted(u"SUM(J:J)+J7",
                       [&](uint8_t* p, int32_t n) {
                           handler.AdjustCellMoved(p, n, 0, true, SetCellArea(9, 0, 9, XLS_MAXROW),
                                                   3, 0);
                       }),
              "SUM(M:M)+M7");
}

TEST_F(FormulaHandlerTest, EditsOnAnotherSheetMoveOnlyItsReferences) {
    EXPECT_EQ(
        Adjusted(u"Sheet2!C1+C1+SUM(Sheet2!B1:D1)",
                 [&](uint8_t* p, int32_t n) { handler.AdjustCellColsChanged1d(p, n, 1, 1, -1); }),
        "Sheet2!B1+C1+SUM(Sheet2!B1:C1)");
    EXPECT_EQ(
        Adjusted(u"Sheet2!A5+A5",
                 [&](uint8_t* p, int32_t n) { handler.AdjustCellRowsChanged1d(p, n, 1, 0, 3); }),
        "Sheet2!A8+A5");
}

TEST_F(FormulaHandlerTest, SheetsInsertedAndDeleted) {
    // Deleting the second of the first three sheets; the workbook then lacks it.
    const struct {
        const char16_t* formula;
        const char* expected;
    } deleted[] = {
        {u"Sheet3!A1", "Sheet3!A1"},
        {u"Sheet1!A1", "Sheet1!A1"},
        {u"Sheet2!A1", "#REF!"},
        {u"SUM(Sheet2!A1:B2)", "SUM(#REF!)"},
        {u"SUM(Sheet1:Sheet3!A1)", "SUM(Sheet1:Sheet3!A1)"},
        {u"SUM(Sheet2:Sheet3!A1:B2)", "SUM(Sheet3:Sheet3!A1:B2)"},
        {u"SUM(Sheet1:Sheet2!A1)", "SUM(Sheet1:Sheet1!A1)"},
        {u"SUM(Sheet2:Sheet2!A1)", "SUM(#REF!)"},
        // A range typed from its last sheet is kept in tab order.
        {u"SUM(Sheet3:Sheet1!A1)", "SUM(Sheet1:Sheet3!A1)"},
        {u"SUM(Sheet2:Sheet1!A1)", "SUM(Sheet1:Sheet1!A1)"},
        {u"SUM(Sheet3:Sheet2!A1)", "SUM(Sheet3:Sheet3!A1)"},
        {u"Sales[Amount]", "Sales[Amount]"},
    };
    for (const auto& c : deleted) {
        FakeFormulaWorkbook before;
        FillCorpusWorkbook(before);
        TXLSFormulaHandler h(before);
        std::vector<uint8_t> ptgs;
        ASSERT_GT(h.EncodeFormula(c.formula, ptgs, 0), 0) << c.expected;
        h.AdjustSheetIndex(ptgs.data(), int32_t(ptgs.size()), 1, -1);
        before.Sheets.erase(before.Sheets.begin() + 1);
        auto tables = std::move(before.Tables);
        for (auto& [sheet, t] : tables)
            before.Tables[sheet > 1 ? sheet - 1 : sheet] = std::move(t);
        const UnicodeString s =
            h.DecodeFormula(nullptr, 0, ptgs.data(), int32_t(ptgs.size()), true);
        EXPECT_EQ(std::string(s.begin(), s.end()), c.expected);
    }
    // A 3-D area on a deleted sheet stays 14 bytes.
    std::vector<uint8_t> area = Compile(u"Sheet2!A1:B2");
    ASSERT_EQ(area.size(), 14u);
    handler.AdjustSheetIndex(area.data(), 14, 1, -1);
    EXPECT_EQ(area[0], xptgArea3dErr);
    EXPECT_EQ(Text(area), "#REF!");

    // Inserting two sheets before the second.
    std::vector<uint8_t> ptgs = Compile(u"Sheet2!A1+Sheet1!A1+SUM(Sheet1:Sheet2!B1)");
    handler.AdjustSheetIndex(ptgs.data(), int32_t(ptgs.size()), 1, 2);
    wb.Sheets.insert(wb.Sheets.begin() + 1, {u"New1", u"New2"});
    EXPECT_EQ(Text(ptgs), "Sheet2!A1+Sheet1!A1+SUM(Sheet1:Sheet2!B1)");
}

TEST_F(FormulaHandlerTest, SheetsPushedPastTheLastTokenSheetBecomeErrors) {
    // Sheet3 is sheet 2: 253 sheets inserted before it would make it 255,
    // which a one-byte sheet field can not name (a wrapped byte would name
    // another sheet).
    const struct {
        const char16_t* formula;
        uint8_t code;
    } cases[] = {
        {u"Sheet3!A1", xptgRef3dErr},
        {u"Sheet3!A1:B2", xptgArea3dErr},
        {u"SUM(Sheet1:Sheet3!A1)", xptgRef3dRangeErr},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> ptgs = Compile(c.formula);
        handler.AdjustSheetIndex(ptgs.data(), int32_t(ptgs.size()), 1, 253);
        EXPECT_EQ(ptgs[0], c.code) << Text(ptgs);
        EXPECT_NE(Text(ptgs).find("#REF!"), std::string::npos);
    }
    // Up to the last sheet a token can name, the sheet follows.
    std::vector<uint8_t> ptgs = Compile(u"Sheet3!A1");
    handler.AdjustSheetIndex(ptgs.data(), int32_t(ptgs.size()), 1, 252);
    EXPECT_EQ(ptgs[0], xptgRef3d);
    EXPECT_EQ(ptgs[7], XLS_PTGS_MAX_SHEET);
}

TEST_F(FormulaHandlerTest, AnAreaMadeInvalidKeepsItsSheetThroughSheetEdits) {
    std::vector<uint8_t> ptgs = Compile(u"SUM(Sheet3!B1:B5)");
    handler.AdjustCellColsChanged1d(ptgs.data(), int32_t(ptgs.size()), 2, 1, -1);
    EXPECT_EQ(Text(ptgs), "SUM(Sheet3!#REF!)");
    handler.AdjustSheetIndex(ptgs.data(), int32_t(ptgs.size()), 1, -1);
    wb.Sheets.erase(wb.Sheets.begin() + 1);
    EXPECT_EQ(Text(ptgs), "SUM(Sheet3!#REF!)");
}

TEST_F(FormulaHandlerTest, CompilingEmptyAndBadTexts) {
    std::vector<uint8_t> ptgs{1, 2, 3};
    EXPECT_EQ(handler.EncodeFormula(u"", ptgs, 0), 0);
    EXPECT_TRUE(ptgs.empty());
    EXPECT_EQ(handler.EncodeFormula(u"   ", ptgs, 0), 0);
    EXPECT_EQ(NameEncodeFormula(wb, u"", ptgs, 0), 0);
    EXPECT_GT(NameEncodeFormula(wb, u"Sheet2!A1", ptgs, -1), 0);
    EXPECT_EQ(Text(ptgs), "Sheet2!A1");
    // A failing compile leaves nothing.
    ptgs = {1};
    int32_t size = -1;
    try {
        size = handler.EncodeFormula(u"SUM(1,", ptgs, 0);
    } catch (const VURORException&) {
        size = 0;
    }
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(ptgs.empty());
}

// A text the tokenizer finds fault with is no formula, also where the
// problems are only recorded: nothing is compiled, the problem is reported.
TEST_F(FormulaHandlerTest, TextsWithFaultsCompileToNothingWhenProblemsAreRecorded) {
    TXLSErrorList reports;
    wb.Errors.SetErrorList(&reports);
    const struct {
        const char16_t* formula;
        int32_t code;
    } cases[] = {
        {u"1E+309", kErrNumberOutOfRange},     {u"A1*1E+999", kErrNumberOutOfRange},
        {u"SUM(1E309)", kErrNumberOutOfRange}, {u"1+#FOO", kErrUnknownErrorConstant},
        {u"\"abc", kErrMissingEndQuote},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> ptgs{1};
        reports.clear();
        EXPECT_EQ(handler.EncodeFormula(c.formula, ptgs, 0, 2, 0, true), 0) << Text(ptgs);
        EXPECT_TRUE(ptgs.empty());
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.front().Code, c.code);
        EXPECT_EQ(NameEncodeFormula(wb, c.formula, ptgs, 0), 0);
    }
    wb.Errors.SetErrorList(nullptr);
    // A number too small to tell from 0 is 0.
    EXPECT_EQ(Text(Compile(u"1E-400+1")), "0+1");
}

TEST_F(FormulaHandlerTest, LocaleSeparatorsStayUntilChanged) {
    TXLSFormulaLocale& locale = G_XLSFormulaLocale();
    const TXLSFormulaLocale saved = locale;
    locale = XLSMakeFormulaLocale(u',', u';');
    std::vector<uint8_t> ptgs;
    EXPECT_GT(handler.EncodeFormula(u"SUM(1,5;2)", ptgs, 0, 0, 0, false), 0);
    EXPECT_GT(handler.EncodeFormula(u"SUM(3;4)", ptgs, 0), 0); // still the locale's
    EXPECT_EQ(Text(ptgs), "SUM(3,4)");
    locale = saved;
}

TEST_F(FormulaHandlerTest, NamesUsedAndAreaErrorCodes) {
    std::vector<int32_t> names;
    const std::vector<uint8_t> none = Compile(u"A1+1");
    EXPECT_FALSE(TXLSFormulaHandler::CollectNames(names, none.data(), int32_t(none.size())));
    const std::vector<uint8_t> ptgs = Compile(u"TaxRate*Income+SUM(Expenses)");
    EXPECT_TRUE(TXLSFormulaHandler::CollectNames(names, ptgs.data(), int32_t(ptgs.size())));
    EXPECT_EQ(names, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(TXLSFormulaHandler::GetAreaErrorId(xptgArea3d), xptgArea3dErr);
    EXPECT_EQ(TXLSFormulaHandler::GetAreaErrorId(xptgArea), xptgAreaErr);
}

TEST_F(FormulaHandlerTest, CalculatingIsNotSupported) {
    EXPECT_THROW(handler.Calculate(), VURORException);
    EXPECT_THROW(handler.CalculateAndVerify(), VURORException);
}

} // namespace

namespace {

// The tables of sheet 0 after an edit, for AdjustTables: Table1 (B2:D21 before)
// and Other (F2:G5 before).
struct TableEditTest : FormulaHandlerTest {
    void SetUp() override {
        FormulaHandlerTest::SetUp();
        wb.AddTable(0, u"Other", SetCellArea(5, 1, 6, 4), {u"X", u"Y"});
        before = wb.Tables[0].Items;
    }
    // The tables as before the edit.
    void Restore() { wb.Tables[0].Items = before; }
    std::vector<FakeTable> before;
    // Compiled on the sheet (or -1 for a name), rewritten by the edit and
    // decoded with the tables as the edit left them.
    std::string AfterEdit(const char16_t* formula, const TXLSTableEdit& edit,
                          const std::function<void()>& changeTables, int32_t sheet = 0,
                          int32_t col = 2, int32_t row = 5) {
        std::vector<uint8_t> ptgs;
        handler.SetTables(wb.SheetTables(sheet));
        if (handler.EncodeFormula(formula, ptgs, sheet, col, row, true) <= 0) return "?";
        TXLSFormulaHandler::AdjustTables(ptgs, sheet, edit);
        changeTables();
        return Text(ptgs, sheet);
    }
};

TEST_F(TableEditTest, StructuredReferencesFollowTheirTablesAndColumns) {
    // A column inserted in Table1 before Col2: Col2 and Col3 move right.
    TXLSTableEdit inserted;
    inserted.Sheet = 0;
    inserted.Tables.push_back({0, {0, 2, 3}, {u"Table1", SetCellArea(1, 1, 4, 20), 1, 0}});
    inserted.Tables.push_back({1, {0, 1}, {u"Other", SetCellArea(6, 1, 7, 4), 1, 0}});
    auto insert = [&] {
        FakeTable& t = wb.Tables[0].Items[0];
        t.Table.Ref = SetCellArea(1, 1, 4, 20);
        t.Columns = {u"Col1", u"Column2", u"Col2", u"Col3"};
        wb.Tables[0].Items[1].Table.Ref = SetCellArea(6, 1, 7, 4);
    };
    EXPECT_EQ(AfterEdit(u"SUM(Table1[Col2])", inserted, insert), "SUM(Table1[Col2])");
    Restore();
    handler.SetTables(wb.SheetTables(0));
    std::vector<uint8_t> ptgs = Compile(u"Table1[[Col2]:[Col3]]");
    ASSERT_TRUE(TXLSFormulaHandler::AdjustTables(ptgs, 0, inserted));
    ASSERT_EQ(ptgs[0], xptgTableCol);
    EXPECT_EQ(XLSReadU16(ptgs.data() + 3), 2);  // the column's new place
    EXPECT_EQ(XLSReadU16(ptgs.data() + 14), 3); // and its sheet column
    EXPECT_EQ(XLSReadU16(ptgs.data() + 18 + 3), 3);
    const uint8_t* table = ptgs.data() + ptgs.size() - 19;
    EXPECT_EQ(XLSReadU16(table + 17), 4); // the table's last column

    // Col2 deleted: a reference to it is #REF!, also as a part of a range
    // or beside a special; other columns and the other table move.
    TXLSTableEdit deleted;
    deleted.Sheet = 0;
    deleted.Tables.push_back({0, {0, -1, 1}, {u"Table1", SetCellArea(1, 1, 2, 20), 1, 0}});
    deleted.Tables.push_back({1, {0, 1}, {u"Other", SetCellArea(4, 1, 5, 4), 1, 0}});
    auto remove = [&] {
        FakeTable& t = wb.Tables[0].Items[0];
        t.Table.Ref = SetCellArea(1, 1, 2, 20);
        t.Columns = {u"Col1", u"Col3"};
        wb.Tables[0].Items[1].Table.Ref = SetCellArea(4, 1, 5, 4);
    };
    const struct {
        const char16_t* formula;
        const char* expected;
    } cases[] = {
        {u"SUM(Table1[Col2])", "SUM(#REF!)"},
        {u"SUM(Table1[Col3])+1", "SUM(Table1[Col3])+1"},
        {u"SUM(Table1[[Col1]:[Col2]])", "SUM(#REF!)"},
        {u"SUM(Table1[[#Totals],[Col2]],Other[Y])", "SUM(#REF!,Other[Y])"},
        {u"Table1[[#This Row],[Col3]]*2", "Table1[[#This Row],[Col3]]*2"},
        {u"COUNTA(Table1[#All])", "COUNTA(Table1[#All])"},
        // A part without its table's name belongs to the table of the cell,
        // not to the named reference after it.
        {u"[Col3]+Sales[Amount]", "Table1[Col3]+Sales[Amount]"},
        {u"[Col2]+Other[Y]", "#REF!+Other[Y]"},
        {u"SUM([Col3],Other[[X]:[Y]])", "SUM(Table1[Col3],Other[[X]:[Y]])"},
    };
    for (const auto& c : cases) {
        Restore();
        EXPECT_EQ(AfterEdit(c.formula, deleted, remove), c.expected) << c.expected;
    }
}

TEST_F(TableEditTest, AGoneTableLeavesReferenceErrorsAndTheNextOneMovesUp) {
    TXLSTableEdit gone;
    gone.Sheet = 0;
    gone.Tables.push_back({-1, {-1, -1, -1}, {}});
    gone.Tables.push_back({0, {0, 1}, {u"Other", SetCellArea(5, 1, 6, 4), 1, 0}});
    auto drop = [&] { wb.Tables[0].Items.erase(wb.Tables[0].Items.begin()); };
    EXPECT_EQ(AfterEdit(u"SUM(Table1[Col1],Other[Y])+Table1", gone, drop),
              "SUM(#REF!,Other[Y])+#REF!");
    // A part without its table's name, in a cell of the table.
    Restore();
    EXPECT_EQ(AfterEdit(u"[Col1]*2", gone, drop, 0, 2, 5), "#REF!*2");
    // A name names its tables with their sheet; a formula on another sheet
    // too; an edit of another sheet changes nothing.
    Restore();
    EXPECT_EQ(AfterEdit(u"Other[X]", gone, drop, 1), "Other[X]");
    Restore();
    std::vector<uint8_t> ptgs = Compile(u"Sales[Amount]");
    EXPECT_FALSE(TXLSFormulaHandler::AdjustTables(ptgs, 0, gone));
    gone.Sheet = 11;
    EXPECT_TRUE(TXLSFormulaHandler::AdjustTables(ptgs, 0, gone));
    EXPECT_EQ(ptgs.size(), 13u);
    EXPECT_EQ(ptgs[0], xptgAreaErr);
}

// Cells copied to another sheet: a part without its table's name has no
// table there and becomes #REF!; a named reference keeps its table.
TEST_F(TableEditTest, CopiedToAnotherSheetOnlyNamedReferencesKeepTheirTables) {
    const struct {
        const char16_t* formula;
        const char* expected;
    } cases[] = {
        {u"[Col2]*2", "#REF!*2"},
        {u"Table1[Col2]*2", "Table1[Col2]*2"},
        {u"[Col2]+Sales[Amount]", "#REF!+Sales[Amount]"},
        {u"Table1[Col1]+[Col2]", "Table1[Col1]+#REF!"},
    };
    for (const auto& c : cases) {
        handler.SetTables(wb.SheetTables(0));
        std::vector<uint8_t> ptgs;
        ASSERT_GT(handler.EncodeFormula(c.formula, ptgs, 0, 2, 5, true), 0) << c.expected;
        TXLSFormulaHandler::KeepTablesOfSheet(ptgs, 0);
        EXPECT_EQ(Text(ptgs, 1), c.expected);
    }
}

} // namespace
