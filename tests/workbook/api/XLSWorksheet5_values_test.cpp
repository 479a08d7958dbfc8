// Typed getters of the worksheet, the A1 forms of the setters, lists of
// values, the read-only format view and the date test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "base/format_settings.h"
#include "office_jobs.h"
#include "tests/common/outside_tools.h"
#include "workbook/api/XLSCmdFormat5.h"
#include "workbook/api/XLSColumns5.h"
#include "workbook/api/XLSRows5.h"
#include "workbook_fixture.h"

namespace XLSWorksheet5_values_test {

using namespace api_test;

namespace {

TEST(SheetValues, BooleansAndErrorsReadOnlyFromTheirCells) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsBoolean(0, 0, true);
    ws.SetAsString(1, 0, u"false");
    ws.SetAsString(2, 0, u"yes");
    ws.SetAsError(3, 0, errDiv0);
    ws.SetAsFloat(4, 0, 1);
    EXPECT_TRUE(ws.GetAsBoolean(0, 0));
    EXPECT_FALSE(ws.GetAsBoolean(1, 0));
    EXPECT_EQ(ws.GetAsError(3, 0), errDiv0);
    for (auto [col, row] : {std::pair{2, 0}, {4, 0}, {9, 9}}) {
        try {
            ws.GetAsBoolean(col, row);
            ADD_FAILURE() << col;
        } catch (const VURORException& e) {
            EXPECT_STREQ(e.what(), "Cell is missing/is of wrong type");
        }
    }
    EXPECT_THROW(ws.GetAsError(4, 0), VURORException);
}

TEST(SheetValues, IntegersRoundHalvesToEven) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    const std::pair<double, int32_t> cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {1.49, 1}};
    for (auto [value, want] : cases) {
        ws.SetAsFloat(0, 0, value);
        EXPECT_EQ(ws.GetAsInteger(0, 0), want) << value;
    }
    ws.SetAsBlank(1, 0);
    EXPECT_TRUE(ws.GetAsBlank(1, 0));
    EXPECT_TRUE(ws.GetAsEmpty(1, 0));
    EXPECT_TRUE(ws.GetAsEmpty(2, 0));
    EXPECT_FALSE(ws.GetAsEmpty(0, 0));
}

TEST(SheetValues, ReferencesThatDoNotParseStoreNothingAndWarn) {
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsStringRef(u"B3", u"here");
    EXPECT_EQ(ws.GetAsString(1, 2), u"here");
    EXPECT_EQ(ws.GetAsStringRef(u"B3"), u"here");
    ws.SetAsFloatRef(u"A0", 5);
    ws.SetAsDateTimeRef(u"nonsense", 45000);
    ASSERT_EQ(book.Errors().ErrorList().size(), 2u);
    EXPECT_EQ(book.Errors().ErrorList()[0].Code, 3004);
    EXPECT_EQ(ws.GetAsStringRef(u""), u"");
    ws.Cells()->CalcDimensions();
    EXPECT_EQ(ws.Cells()->Dimension().Row2, 2);
}

TEST(SheetValues, ListsOverwriteWithoutShifting) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsString(0, 3, u"old");
    ws.InsertStringColValues(0, 1, {u"a", u"b", u"c"});
    ws.InsertFloatRowValues(1, 0, {1, 2});
    EXPECT_EQ(ws.GetAsString(0, 3), u"c");
    EXPECT_EQ(ws.GetAsString(0, 4), u"");
    EXPECT_EQ(ws.GetAsFloat(2, 0), 2.0);
}

// A number read from a text (also a formula's text result) takes the
// process's decimal separator; a text that is no number, a boolean and no
// cell read as 0.
TEST(SheetValues, FloatsOfTextsFollowTheDecimalSeparator) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    const char16_t saved = FormatSettings.DecimalSeparator;
    const struct {
        char16_t separator;
        const char16_t* text;
        double want;
    } cases[] = {
        {u'.', u"1.5", 1.5},  {u'.', u" -2.25 ", -2.25}, {u'.', u"1,5", 0},
        {u'.', u"abc", 0},    {u'.', u"1e3", 1000},       {u',', u"1,5", 1.5},
        {u',', u"1.5", 0},    {u',', u"", 0},
    };
    int32_t row = 0;
    for (const auto& c : cases) {
        FormatSettings.DecimalSeparator = c.separator;
        ws.SetAsString(0, row, c.text);
        ws.SetAsFormula(1, row, u"A" + XLSIntToStr(row + 1) + u"&\"\"");
        ws.SetAsStrFormulaValue(1, row, c.text);
        EXPECT_EQ(ws.GetAsFloat(0, row), c.want) << U8(c.text);
        EXPECT_EQ(ws.GetAsFloat(1, row), c.want) << U8(c.text);
        EXPECT_EQ(ws.GetAsDateTime(0, row), c.want) << U8(c.text);
        ++row;
    }
    FormatSettings.DecimalSeparator = saved;
    ws.SetAsBoolean(2, 0, true);
    EXPECT_EQ(ws.GetAsFloat(2, 0), 0);
    EXPECT_EQ(ws.GetAsFloat(3, 0), 0);
}

// A number read as text shows the decimal separator of the process's
// settings, so that the text reads back as the same number.
TEST(SheetValues, NumbersAsTextShowTheDecimalSeparator) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    const char16_t saved = FormatSettings.DecimalSeparator;
    const struct {
        char16_t separator;
        double value;
        const char16_t* text;
    } cases[] = {
        {u'.', 1.5, u"1.5"},        {u',', 1.5, u"1,5"},     {u',', -0.25, u"-0,25"},
        {u',', 1.5e-7, u"1,5E-07"}, {u',', 12345, u"12345"}, {u'.', 1e20, u"1E+20"},
    };
    int32_t row = 0;
    for (const auto& c : cases) {
        FormatSettings.DecimalSeparator = c.separator;
        ws.SetAsFloat(0, row, c.value);
        ws.SetAsFormula(1, row, u"A" + XLSIntToStr(row + 1) + u"*1");
        ws.SetAsNumFormulaValue(1, row, c.value);
        for (int32_t col : {0, 1}) {
            const UnicodeString text = ws.GetAsString(col, row);
            EXPECT_EQ(text, c.text) << col << " " << c.value;
            ws.SetAsString(2, row, text);
            EXPECT_EQ(ws.GetAsFloat(2, row), c.value) << col << " " << c.value;
        }
        ++row;
    }
    FormatSettings.DecimalSeparator = saved;
}

TEST(SheetValues, TheFormatViewAndDates) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsString(0, 0, u"x");
    ws.GetCell(0, 0)->SetFontColor(0x00FF00);
    TXLSFormattedCell* f = ws.GetCellFormat(0, 0);
    EXPECT_EQ(f->GetFontColor().ColorType, exctRgb);
    EXPECT_EQ(f->GetFontColor().OrigRGB, 0x00FF00u);
    EXPECT_EQ(ws.GetCellFormat(5, 5)->XF()->GetIndex(), 0);
    EXPECT_EQ(ws.GetCellFormat(5, 5), f);

    struct Case {
        const char16_t* format;
        bool date;
    } cases[] = {{u"yyyy-mm-dd", true},     {u"[h]:mm", true},      {u"0.00", false},
                 {u"\"days\" 0", false},    {u"hh:mm AM/PM", true}, {u"#,##0;[Red]-#,##0", false},
                 {u"[$-409]General", false}};
    int32_t row = 1;
    for (const Case& c : cases) {
        ws.SetAsFloat(0, row, 45000);
        ws.GetCell(0, row)->SetNumberFormat(c.format);
        EXPECT_EQ(ws.GetIsDateTime(0, row), c.date) << U8(c.format);
        ++row;
    }
    ws.SetAsDateTime(1, 0, 45000.25);
    EXPECT_TRUE(ws.GetIsDateTime(1, 0));
    ws.SetAsBlank(2, 0);
    EXPECT_FALSE(ws.GetIsDateTime(2, 0));
    EXPECT_FALSE(ws.GetIsDateTime(3, 0));
}

TEST(SheetValues, RepeatedDatesShareTheFormatTheCommandMade) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    // Stored formatted cells and empty positions, alternating.
    for (int32_t row = 0; row < 6; ++row) {
        if (row % 2 == 0) {
            ws.SetAsString(0, row, u"x");
            ws.GetCell(0, row)->SetCellColorRGB(0x00FF00);
        }
        ws.SetAsDateTime(0, row, 45000 + row);
    }
    for (int32_t row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(ws.GetCellType(0, row), xctFloat);
        EXPECT_EQ(XF(book, CellXF(ws, 0, row))->GetNumFmt()->GetIndex(), 14);
        EXPECT_EQ(ws.GetCell(0, row)->GetFillPatternForeColorRGB(), row % 2 ? 0u : 0x00FF00u);
        EXPECT_EQ(CellXF(ws, 0, row), CellXF(ws, 0, row % 2));
    }
    // A format freed and its slot reused by another format is not taken for
    // the date format made before.
    for (int32_t row = 0; row < 6; ++row)
        ws.GetCell(0, row)->SetDefaultFormat();
    for (int32_t i = 0; i < 60; ++i) { // compaction runs every 25th edit
        ws.SetAsString(5, 0, u"y");
        ws.GetCell(5, 0)->SetFontSize(8 + i % 5);
    }
    ws.SetAsDateTime(1, 0, 45000.5);
    EXPECT_EQ(XF(book, CellXF(ws, 1, 0))->GetNumFmt()->GetIndex(), 22);
    ws.SetAsDateTime(1, 1, 45000);
    EXPECT_EQ(XF(book, CellXF(ws, 1, 1))->GetNumFmt()->GetIndex(), 14);
    EXPECT_EQ(ws.GetCell(1, 1)->GetFontSize(), 11.0);
}

TEST(SheetValues, ADateTakesTheFormatOfItsWholeDaysAndFraction) {
    // The format id as the whole part says: 22 with whole days and a
    // fraction, 14 with whole days only, 20 without whole days.
    auto expected = [](double value) {
        const double days = std::trunc(value);
        return days != 0 && value != days ? 22 : days != 0 ? 14 : 20;
    };
    const double big = 4503599627370496.0; // 2^52
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {0,
                                  -0.0,
                                  0.5,
                                  -0.5,
                                  std::nextafter(1.0, 0.0),
                                  -std::nextafter(1.0, 0.0),
                                  1,
                                  -1,
                                  std::nextafter(1.0, 2.0),
                                  1.5,
                                  -1.5,
                                  45000,
                                  45000.25,
                                  -45000.75,
                                  big - 0.5,
                                  -(big - 0.5),
                                  big - 1,
                                  big,
                                  big + 2,
                                  9.3e18,
                                  -9.3e18,
                                  1e300,
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::min(),
                                  inf,
                                  -inf,
                                  std::numeric_limits<double>::quiet_NaN()};
    std::mt19937 random(9);
    for (int i = 0; i < 200; ++i) {
        const double v = std::ldexp(double(random() % 1000000) / 1000.0, int(random() % 60) - 10);
        values.push_back(i % 2 ? v : -v);
    }
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i]);
        const int32_t row = int32_t(i / 4), col = int32_t(i % 4);
        if (i % 3 == 0) ws.SetAsString(col, row, u"x"); // a stored cell, not one behind the row
        ws.SetAsDateTime(col, row, values[i]);
        EXPECT_EQ(XF(book, CellXF(ws, col, row))->GetNumFmt()->GetIndex(), expected(values[i]));
    }
}

TEST(SheetValues, ADateBehindItsRowTakesNoFreedFormatTakenUpAgain) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsDateTime(0, 0, 45000); // the command makes the date format
    ws.SetAsDateTime(0, 1, 45001); // found again and checked
    const int32_t made = CellXF(ws, 0, 1);
    EXPECT_EQ(CellXF(ws, 0, 0), made);
    // The date format loses its cells, compaction frees it, and other
    // formats take up its slot.
    ws.GetCell(0, 0)->SetDefaultFormat();
    ws.GetCell(0, 1)->SetDefaultFormat();
    for (int32_t i = 0; i < 60; ++i) {
        ws.SetAsString(1, 3 + i % 2, u"y");
        ws.GetCell(1, 3 + i % 2)->SetFontSize(8 + i % 5);
    }
    ASSERT_NE(XF(book, made), nullptr);
    ASSERT_NE(XF(book, made)->GetFont()->GetSize(), 11.0); // the slot holds another format
    ws.SetAsDateTime(0, 2, 45002);
    EXPECT_EQ(XF(book, CellXF(ws, 0, 2))->GetNumFmt()->GetIndex(), 14);
    EXPECT_EQ(ws.GetCell(0, 2)->GetFontSize(), 11.0);
}

TEST(SheetValues, DatesBehindRowsTakeWhatTheyTakeWithAColumnRecord) {
    // Book a may reuse the date format made last time without checking it
    // again; book b has a column record (no format, far to the right), so
    // its dates always go the checked road. Between the dates, formats are
    // made, freed by compaction and taken up again, and rows get formats.
    DARAViroZuzudER5 a, b;
    TXLSWorksheet& wa = *a.GetItems(0);
    TXLSWorksheet& wb = *b.GetItems(0);
    wb.GetColumns()->GetItems(200)->SetWidth(3000);
    std::mt19937 random(31);
    auto pick = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(random);
    };
    const double dates[] = {45000, 45000.5, 0.25, 45001, -3, 2.75};
    std::vector<int32_t> ends(40, 0);
    for (int32_t step = 0; step < 4000; ++step) {
        SCOPED_TRACE(step);
        const int32_t row = pick(0, 39), what = pick(0, 99);
        const int32_t col = ends[size_t(row)];
        const int32_t before = col > 0 ? pick(0, col - 1) : 0;
        for (TXLSWorksheet* ws : {&wa, &wb}) {
            if (what < 55) {
                ws->SetAsDateTime(col, row, dates[(step + row) % 6]);
            } else if (what < 75) {
                ws->SetAsString(col, row, u"x");
                ws->GetCell(col, row)->SetCellColorRGB(uint32_t(step % 7) * 0x202020u);
            } else if (what < 90) {
                if (col > 0) ws->GetCell(before, row)->SetFontSize(8 + step % 5);
            } else if (what < 97) {
                if (col > 0) ws->GetCell(col - 1, row)->SetDefaultFormat();
            } else {
                ws->GetRows()->GetItems(row)->SetFontStyle(Xc12FontStyleBit(xfsItalic));
            }
        }
        if (what < 75) ++ends[size_t(row)];
        for (int32_t c = 0; c < ends[size_t(row)]; ++c)
            ASSERT_EQ(CellXF(wa, c, row), CellXF(wb, c, row)) << "cell " << c << ", " << row;
    }
    const TXc12XFs& xa = *a.GetManager()->FStyleSheet->FXFs;
    const TXc12XFs& xb = *b.GetManager()->FStyleSheet->FXFs;
    ASSERT_EQ(xa.Count(), xb.Count());
    for (int32_t i = 1; i < xa.Count(); ++i) {
        ASSERT_EQ(xa.GetItems(i) != nullptr, xb.GetItems(i) != nullptr) << i;
        if (xa.GetItems(i)) {
            EXPECT_EQ(xa.GetItems(i)->FRefCount, xb.GetItems(i)->FRefCount) << i;
        }
    }
}

// A formula kept as text (as read from a file) names an external book by
// its number in the workbook's links; its text shows the book as the
// compiled formula does. Numbers that name no linked book stay.
TEST(SheetValues, AFormulaKeptAsTextNamesItsExternalBook) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    book.GetManager()->AddExternalBook(u"Prices.xlsx");
    const struct {
        const char16_t* stored;
        const char16_t* shown;
    } cases[] = {
        {u"[1]Sheet1!A1+1", u"[Prices.xlsx]Sheet1!A1+1"},
        {u"SUM([1]Sheet1!A1:B2)", u"SUM([1]Sheet1!A1:B2)"}, // only a leading book
        {u"[0]Sheet1!A1", u"[0]Sheet1!A1"},
        {u"[2]Sheet1!A1", u"[2]Sheet1!A1"},
        {u"[x]Sheet1!A1", u"[x]Sheet1!A1"},
        {u"[]Sheet1!A1", u"[]Sheet1!A1"},
        {u"[1", u"[1"},
    };
    int32_t row = 0;
    for (const auto& c : cases) {
        ws.Cells()->AddFormula(0, row, c.stored, 0.0);
        EXPECT_EQ(U8(ws.GetAsFormula(0, row)), U8(c.shown)) << U8(c.stored);
        ++row;
    }
    // A copy of the sheet keeps the stored text, which names the book by
    // its number as the file needs it.
    TXLSWorksheet& copy = *book.Add();
    copy.Assign(ws);
    EXPECT_EQ(U8(TXLSCellMMU::GetFormula(copy.Cells()->FindCell(0, 0))), "[1]Sheet1!A1+1");
    EXPECT_EQ(U8(copy.GetAsFormula(0, 0)), "[Prices.xlsx]Sheet1!A1+1");
    // Compiled, the first formula reads the same.
    ws.CompileFormula(0, 0);
    ASSERT_TRUE(TXLSCellMMU::IsFormulaCompiled(ws.Cells()->FindCell(0, 0)));
    EXPECT_EQ(U8(ws.GetAsFormula(0, 0)), "[Prices.xlsx]Sheet1!A1+1");
}

TEST(SheetValues, FormulasCompileForTheirCellAndReadBack) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsFloat(0, 0, 2);
    ws.SetAsString(1, 1, u"x");
    ws.GetCell(1, 1)->SetFontColor(0xFF0000);
    int32_t red = CellXF(ws, 1, 1);
    ws.SetAsFormula(1, 1, u"SUM(A1:A3)*2");
    EXPECT_EQ(ws.GetCellType(1, 1), xctFloatFormula);
    EXPECT_EQ(ws.GetAsFormula(1, 1), u"SUM(A1:A3)*2");
    EXPECT_EQ(CellXF(ws, 1, 1), red);
    EXPECT_EQ(ws.GetFormulaType(1, 1), xcftNormal);
    ws.SetAsNumFormulaValue(1, 1, 4);
    EXPECT_EQ(ws.GetAsFloat(1, 1), 4.0);
    ws.SetAsStrFormulaValue(1, 1, u"text");
    EXPECT_EQ(ws.GetAsString(1, 1), u"text");

    // A text that does not compile leaves the cell as it was: the error
    // raises, or goes to the error list.
    EXPECT_THROW(ws.SetAsFormula(0, 0, u"SUM("), VURORException);
    book.Errors().SetSaveToList(true);
    ws.SetAsFormula(0, 0, u"SUM(");
    EXPECT_FALSE(book.Errors().ErrorList().empty());
    EXPECT_EQ(ws.GetAsFloat(0, 0), 2.0);
    // So does a number beyond a double's range (reported as such).
    ws.SetAsFormula(0, 0, u"1E+309");
    EXPECT_EQ(book.Errors().GetLastError(), kErrNumberOutOfRange);
    EXPECT_EQ(ws.GetCellType(0, 0), xctFloat);
    EXPECT_EQ(ws.GetAsFloat(0, 0), 2.0);
    EXPECT_THROW(ws.GetAsFormula(0, 0), VURORException);
    EXPECT_THROW(ws.GetFormulaType(0, 0), VURORException);
    EXPECT_EQ(ws.GetFormulaType(9, 9), xcftNormal);
    ws.SetAsNumFormulaValue(9, 9, 1); // no cell: nothing
    EXPECT_FALSE(ws.FindCell(9, 9));
    EXPECT_THROW(ws.SetAsNumFormulaValue(0, 0, 1), VURORException);
}

TEST(SheetValues, VariantsGoByTheirKindAndArraysFillAnArea) {
    DARAViroZuzudER5 book;
    book.Errors().SetSaveToList(true);
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.SetAsVariant(0, 0, TXLSVariant::Number(xvtCurrency, 12.5));
    ws.SetAsVariant(0, 1, TXLSVariant::Number(xvtByte, 7));
    ws.SetAsVariant(0, 2, TXLSVariant::Number(xvtDate, 45000));
    ws.SetAsVariant(0, 3, TXLSVariant::Bool(true));
    ws.SetAsVariant(0, 4, TXLSVariant::String(u"text"));
    TXLSVariant empty;
    ws.SetAsVariant(0, 5, empty);
    EXPECT_EQ(ws.GetAsFloat(0, 0), 12.5);
    EXPECT_EQ(ws.GetAsFloat(0, 1), 7.0);
    EXPECT_TRUE(ws.GetIsDateTime(0, 2));
    EXPECT_EQ(ws.GetCellType(0, 3), xctBoolean);
    EXPECT_EQ(ws.GetAsString(0, 4), u"text");
    EXPECT_EQ(ws.GetCellType(0, 5), xctString);

    EXPECT_EQ(ws.GetAsVariant(0, 0).Type, xvtDouble);
    EXPECT_EQ(ws.GetAsVariant(0, 3).Boolean, true);
    EXPECT_EQ(ws.GetAsVariant(9, 9).Type, xvtInteger);
    ws.SetAsError(1, 0, errNA);
    EXPECT_EQ(ws.GetAsVariant(1, 0).Text, u"#N/A");

    // A 2 x 3 array (low bounds 1 and 0): across first, then down.
    TXLSVariant grid;
    grid.Type = xvtArray;
    grid.Lengths = {2, 3};
    grid.LowBounds = {1, 0};
    for (int i = 0; i < 6; ++i)
        grid.Items.push_back(TXLSVariant::Number(xvtDouble, i));
    ws.SetAsVariant(3, 0, grid);
    EXPECT_EQ(ws.GetAsFloat(4, 0), 1.0);
    EXPECT_EQ(ws.GetAsFloat(3, 2), 4.0);
    grid.Lengths = {6};
    grid.LowBounds = {0};
    ws.SetAsVariant(6, 0, grid);
    EXPECT_EQ(ws.GetAsFloat(6, 5), 5.0);
    grid.Lengths = {1, 2, 3};
    grid.LowBounds = {0, 0, 0};
    ws.SetAsVariant(8, 0, grid);
    EXPECT_FALSE(ws.FindCell(8, 0));
    ASSERT_EQ(book.Errors().ErrorList().size(), 1u);
    EXPECT_EQ(book.Errors().ErrorList()[0].Code, 3005);
}

// The small integer kinds of a variant keep their whole value, the largest
// 32-bit unsigned values too.
TEST(SheetValues, VariantIntegersKeepTheirValue) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    const struct {
        TXLSVarType type;
        double value;
    } cases[] = {
        {xvtShortInt, -128},         {xvtByte, 255},  {xvtWord, 65535}, {xvtLongWord, 2147483648.0},
        {xvtLongWord, 4294967295.0}, {xvtLongWord, 7}};
    int32_t row = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ws.SetAsVariant(0, row, TXLSVariant::Number(c.type, c.value));
        EXPECT_EQ(ws.GetAsFloat(0, row), c.value);
        ++row;
    }
}

TEST(SheetValues, AreasAsArrayTextAndRandomFills) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    ws.InsertStringRowValues(0, 0, {u"a", u"b"});
    ws.InsertFloatRowValues(0, 1, {1, 2.5});
    EXPECT_EQ(ws.GetAsArray(0, 0, 1, 1, 100), u"{\"a\",\"b\";\"1\",\"2.5\"}");
    // Past the length the rest of the row, then the rows after the row
    // separator, are left out; the brace always closes.
    EXPECT_EQ(ws.GetAsArray(0, 0, 1, 1, 3), u"{\"a\";}");

    ws.FillRandom(u"C1:D50", 3);
    for (int32_t row = 0; row < 50; ++row)
        for (int32_t col = 2; col <= 3; ++col) {
            double v = ws.GetAsFloat(col, row);
            EXPECT_TRUE(v == 0 || v == 1 || v == 2) << v;
        }
    ws.FillRandom(u"not an area", 3);
    EXPECT_FALSE(ws.FindCell(4, 0));
}

} // namespace

// The setters against the general road over pseudo-random steps that mostly
// fill rows in column order, as a report does: every value stored by the
// Store* operation of its kind with the format of the cell it replaces, or
// else the default format of the position (the workbook's, the column's or
// the row's), found before anything is stored. A date behind its row's last
// cell is set, in the reference, over a blank of that default format. The
// cells, their bytes, the errors and the use counts of formats and strings
// must agree after every step.
namespace {

enum SetterKind { kString, kFloat, kInteger, kBoolean, kBlank, kError, kDate, kFormat };

struct SetterStep {
    SetterKind kind;
    int32_t col, row;
    double value;
    UnicodeString text;
};

struct SetterBook {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    TXLSCmdFormat cmd{book.GetManager()};

    explicit SetterBook(bool withDefault) {
        ws.GetColumns()->GetItems(3)->SetFontStyle(Xc12FontStyleBit(xfsBold));
        ws.GetColumns()->GetItems(7)->SetWrapText(true);
        ws.GetColumns()->GetItems(8)->SetWrapText(true);
        ws.GetColumns()->GetItems(12)->SetWidth(3000); // a column without a format
        for (int32_t row : {4, 5, 300})
            ws.GetRows()->GetItems(row)->SetFontStyle(Xc12FontStyleBit(xfsItalic));
        ws.GetRows()->GetItems(9)->SetHidden(true); // a row header without a format
        if (withDefault) {
            cmd.BeginEdit(&ws);
            cmd.Font().SetSize(15);
            book.SetDefaultFormat(cmd.AddAsDefault(u"Report"));
        }
    }

    std::vector<int32_t> UseCounts() {
        std::vector<int32_t> out;
        const TXc12XFs& xfs = *book.GetManager()->FStyleSheet->FXFs;
        for (int32_t i = 0; i < xfs.Count(); ++i)
            out.push_back(xfs.GetItems(i) ? xfs.GetItems(i)->FRefCount : -1);
        TXc12DataSST& sst = *book.GetManager()->FSST;
        for (int32_t i = 0; i < sst.GetTotalCount(); ++i)
            out.push_back(sst.GetItems(i) ? sst.GetRefCount(i) : -1);
        return out;
    }
};

// Applies the step through the setter, or (reference) through the general
// road. The error text, empty when none.
std::string ApplySetter(SetterBook& b, const SetterStep& s, bool reference) {
    TXLSWorksheet& ws = b.ws;
    TXLSCellMMU& cells = *ws.Cells();
    try {
        if (reference && s.kind < kDate) {
            const int32_t fallback = ws.GetDefaultFormat(s.col, s.row);
            TXLSCellItem cell;
            const int32_t kept =
                cells.FindCell(s.col, s.row, cell) ? TXLSCellMMU::GetStyle(cell) : 0;
            const int32_t style = kept != 0 ? kept : fallback;
            switch (s.kind) {
            case kString:
                cells.StoreString(s.col, s.row, style, s.text);
                break;
            case kFloat:
                cells.StoreFloat(s.col, s.row, style, s.value);
                break;
            case kInteger:
                cells.StoreFloat(s.col, s.row, style, double(int32_t(s.value)));
                break;
            case kBoolean:
                cells.StoreBoolean(s.col, s.row, style, s.value != 0);
                break;
            case kBlank:
                cells.StoreBlank(s.col, s.row, style);
                break;
            default:
                cells.StoreError(s.col, s.row, style, errNA);
                break;
            }
            return {};
        }
        switch (s.kind) {
        case kString:
            ws.SetAsString(s.col, s.row, s.text);
            break;
        case kFloat:
            ws.SetAsFloat(s.col, s.row, s.value);
            break;
        case kInteger:
            ws.SetAsInteger(s.col, s.row, int32_t(s.value));
            break;
        case kBoolean:
            ws.SetAsBoolean(s.col, s.row, s.value != 0);
            break;
        case kBlank:
            ws.SetAsBlank(s.col, s.row);
            break;
        case kError:
            ws.SetAsError(s.col, s.row, errNA);
            break;
        case kDate:
            if (reference && cells.BehindRow(s.col, s.row))
                cells.StoreBlank(s.col, s.row, ws.GetDefaultFormat(s.col, s.row));
            ws.SetAsDateTime(s.col, s.row, s.value);
            break;
        case kFormat:
            if (TXLSCell* cell = ws.GetCell(s.col, s.row))
                cell->SetCellColorRGB(uint32_t(int32_t(s.value) & 0xFF) * 0x10101u);
            break;
        }
    } catch (const VURORException& e) {
        return e.what();
    }
    return {};
}

std::vector<uint8_t> SheetBlock(TXLSWorksheet& ws, int32_t row) {
    TXLSCellMMU& cells = *ws.Cells();
    const int32_t b = std::clamp(row / 256, 0, cells.BlockCount() - 1);
    cells.ExtendBlocks(b * 256); // selects the block
    const TXLSMMUBlock* block = cells.BlockManager().Block();
    std::vector<uint8_t> out(reinterpret_cast<const uint8_t*>(block->VectorsOffs),
                             reinterpret_cast<const uint8_t*>(block->VectorsOffs + 256));
    if (block->Memory) out.insert(out.end(), block->Memory, block->Memory + block->MemSize);
    return out;
}

} // namespace

TEST(SheetValues, ValuesSetRowByRowStoreWhatTheGeneralRoadStores) {
    for (bool withDefault : {false, true}) {
        SCOPED_TRACE(withDefault);
        SetterBook a(withDefault), b(withDefault);
        std::mt19937 random(withDefault ? 11 : 5);
        auto pick = [&](int32_t lo, int32_t hi) {
            return std::uniform_int_distribution<int32_t>(lo, hi)(random);
        };
        const double numbers[] = {0, 1, -5, 300, 70000, 2.5, 45000, 45000.25, -0.5, 1e9};
        std::vector<int32_t> ends(600, 0); // the next column of each row filled so far
        int32_t row = 0;
        for (int32_t step = 0; step < 3000; ++step) {
            // Mostly the next cell of the current row; sometimes a gap, a
            // new row (in another block too), a row filled before, a cell
            // over or before the row's cells, or a position outside the sheet.
            const int32_t where = pick(0, 99);
            if (where < 6) row = (row + pick(1, where < 2 ? 280 : 3)) % 600;
            SetterStep s{SetterKind(pick(0, 9) < 8 ? pick(0, 6) : kFormat), 0, row,
                         numbers[pick(0, 9)], u"w" + XLSIntToStr(pick(0, 40))};
            if (where >= 6 && where < 10) s.row = pick(0, 599);
            const int32_t end = ends[size_t(s.row)];
            const int32_t at = pick(0, 99);
            s.col = at < 70   ? end
                    : at < 82 ? end + pick(1, 20)
                    : at < 97 ? pick(0, std::max(end - 1, 0))
                              : (pick(0, 1) ? XLS_MAXCOL + 1 : -1);
            if (at >= 97 && pick(0, 1)) s.row = XLS_MAXROW + 1;
            if (s.kind == kFormat && pick(0, 1)) s.col = std::max(end - 1, 0);
            const std::string got = ApplySetter(a, s, false);
            const std::string want = ApplySetter(b, s, true);
            ASSERT_EQ(got, want) << "step " << step;
            if (got.empty() && s.kind != kFormat && s.row < 600 && s.col >= 0)
                ends[size_t(s.row)] = std::max(ends[size_t(s.row)], s.col + 1);
            ASSERT_EQ(SheetBlock(a.ws, s.row), SheetBlock(b.ws, s.row)) << "step " << step;
            ASSERT_EQ(a.UseCounts(), b.UseCounts()) << "step " << step;
        }
        for (int32_t r = 0; r < 600; r += 256)
            EXPECT_EQ(SheetBlock(a.ws, r), SheetBlock(b.ws, r));
        EXPECT_TRUE(a.ws.Cells()->CheckIntegrity(nullptr));
    }
}

namespace {

// Functions newer than the file format's first version, set as formulas and
// saved, show their results in LibreOffice (recalculated there) and are read
// by openpyxl with their prefix. LibreOffice 7.4 has no XLOOKUP at all (it
// shows #NAME? also for Excel's files): that one is checked in the file only.
TEST(SheetValues, NewerFunctionsShowTheirResultsInLibreOffice) {
    DARAViroZuzudER5 book;
    TXLSWorksheet& ws = *book.GetItems(0);
    const double values[] = {2, 4, 4, 4};
    for (int32_t r = 0; r < 4; ++r)
        ws.SetAsFloat(0, r, values[r]);
    ws.SetAsString(1, 0, u"x");
    const struct {
        const char16_t* formula;
        const char* office; // LibreOffice's value; nullptr: not checked
        const char* file;   // the formula openpyxl reads
    } cases[] = {
        {u"STDEV.S(A1:A4)", "1", "=_xlfn.STDEV.S(A1:A4)"},
        {u"CONCAT(B1,\"-\",A1)", "x-2", "=_xlfn.CONCAT(B1,\"-\",A1)"},
        {u"XLOOKUP(4,A1:A4,A1:A4)", nullptr, "=_xlfn.XLOOKUP(4,A1:A4,A1:A4)"},
        {u"IFS(A1>3,\"big\",TRUE,\"small\")", "small", "=_xlfn.IFS(A1>3,\"big\",TRUE,\"small\")"},
        {u"TEXTJOIN(\",\",TRUE,A1:A2)", "2,4", "=_xlfn.TEXTJOIN(\",\",TRUE,A1:A2)"},
        {u"AGGREGATE(4,6,A1:A4)", "4", "=_xlfn.AGGREGATE(4,6,A1:A4)"},
        {u"_xlfn.STDEV.P(A1:A4)", "0.866025403784439", "=_xlfn.STDEV.P(A1:A4)"},
        {u"IFERROR(1/0,\"e\")&NETWORKDAYS.INTL(1,8)", "e5",
         "=IFERROR(1/0,\"e\")&NETWORKDAYS.INTL(1,8)"},
    };
    for (int32_t i = 0; i < int32_t(std::size(cases)); ++i)
        ws.SetAsFormula(2, i, cases[i].formula);
    EXPECT_EQ(U8(ws.GetAsFormula(2, 6)), "STDEV.P(A1:A4)");
    TempDir tmp;
    const auto file = tmp.path() / "newer.xlsx";
    book.SaveToFile(W(file.string()));
    TAVRO_SKIP_WITHOUT(outside_tools::libreoffice, outside_tools::openpyxl);
    const std::string ran = RunOfficeJobs(tmp.path(), {{file, tmp.path() / "office", {}}});
    ASSERT_TRUE(std::filesystem::exists(tmp.path() / "office.csv")) << ran;
    const auto rows = ReadCsv(tmp.path() / "office.csv");
    ASSERT_GE(rows.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        if (cases[i].office) {
            ASSERT_GE(rows[i].size(), 3u);
            EXPECT_EQ(rows[i][2], cases[i].office) << U8(cases[i].formula);
        }
    const auto script = write_file(tmp.path() / "formulas.py",
                                   "import sys, openpyxl\n"
                                   "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                   "for r in range(1, 9): print(ws.cell(r, 3).value)\n");
    const ProgramResult read = run_program({"/usr/bin/python3", script.string(), file.string()});
    ASSERT_EQ(read.status, 0) << read.err;
    std::string expected;
    for (const auto& c : cases)
        expected += std::string(c.file) + "\n";
    EXPECT_EQ(read.out, expected);
}

} // namespace

} // namespace XLSWorksheet5_values_test
