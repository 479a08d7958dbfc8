// The formula encoder: exact token strings of examples, resolution against
// the workbook, and every way an encoding fails.
#include "workbook/model/XLSEncodeFmla5.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/workbook/model/formula_workbook_fake.h"
#include "workbook/model/XLSFmlaDebugData5.h"

namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string s;
    for (uint8_t b : bytes) {
        char h[4];
        std::snprintf(h, sizeof h, "%02X", b);
        s += (s.empty() ? "" : " ") + std::string(h);
    }
    return s;
}

struct EncoderTest : ::testing::Test {
    FormulaCodec codec;
    void SetUp() override { FillCorpusWorkbook(codec.wb); }

    std::string Encoded(const char16_t* formula, int32_t col = -1, int32_t row = -1) {
        try {
            return Hex(codec.Encode(formula, col, row));
        } catch (const VURORException& e) {
            return e.what();
        }
    }
};

// Token strings written as the code bytes and fields of each token.
TEST_F(EncoderTest, ByteExamples) {
    const struct {
        const char16_t* formula;
        const char* bytes;
    } cases[] = {
        {u"1+2*3", "89 01 00 00 00 89 02 00 00 00 89 03 00 00 00 05 03"},
        {u"(1+2)*3", "89 01 00 00 00 89 02 00 00 00 03 15 89 03 00 00 00 05"},
        {u"2^3^2", "89 02 00 00 00 89 03 00 00 00 07 89 02 00 00 00 07"},
        {u"-2^2", "89 02 00 00 00 13 89 02 00 00 00 07"},
        {u"1=2<3", "89 01 00 00 00 89 02 00 00 00 89 03 00 00 00 09 0B"},
        {u"SUM(A1,B2)", "84 00 00 00 00 00 00 84 01 00 00 00 01 00 82 02 04 00"},
        {u"PI()", "81 13 00"},
        {u"NA()", "81 0A 00"},
        {u"IF(A1,,1)", "84 00 00 00 00 00 00 F1 89 01 00 00 00 82 03 01 00"},
        {u"IF(,1)", "F1 89 01 00 00 00 82 02 01 00"},
        {u"(A1,B1)", "84 00 00 00 00 00 00 84 00 00 00 00 01 00 10 15"},
        {u"{1,2;3,4}", "89 01 00 00 00 89 02 00 00 00 89 03 00 00 00 89 04 00 00 00 "
                       "80 02 00 02 00 00 00"},
        {u"{-1}", "89 01 00 00 00 13 80 01 00 01 00 00 00"},
        {u"1.5", "1F 00 00 00 00 00 00 F8 3F"},
        {u"3", "89 03 00 00 00"},
        {u"3000000000", "1F 00 00 00 C0 0B 5A E6 41"},
        {u"$B$2", "84 01 00 00 80 01 80"},
        {u"A:A", "86 00 00 00 00 FF FF 0F 00 00 00 00 00"},
        {u"$2:2", "86 01 00 00 80 01 00 00 00 00 00 FF 3F"},
        {u"Sheet2!A1:B2", "A6 00 00 00 00 01 00 00 00 00 00 01 00 01"},
        {u"Sheet1:Sheet3!B2", "A3 01 00 00 00 01 00 00 02"},
        {u"Sheet3:Sheet1!B2", "A3 01 00 00 00 01 00 00 02"},
        // Cells that are gone keep their sheet.
        {u"Sheet2!#REF!", "B2 00 00 00 00 00 00 00 00 00 00 00 00 01"},
        {u"[1]Data!B2", "A4 01 00 00 00 01 00 00 00 01"},
        {u"FOO(1)", "89 01 00 00 00 F2 01 03 00 46 00 4F 00 4F 00"},
        {u"TaxRate*2", "83 00 00 89 02 00 00 00 05"},
        {u"\"a\"\"b\"", "8A 03 00 61 00 22 00 62 00"},
        {u"50%", "89 32 00 00 00 14"},
        // A percent takes its operand at once, also before a range.
        {u"A1%:B1", "84 00 00 00 00 00 00 14 84 00 00 00 00 01 00 11"},
        // Rows are a range of their own, references and errors may join.
        {u"SUM(3:5)", "86 02 00 00 00 04 00 00 00 00 00 FF 3F 82 01 04 00"},
        {u"#REF!:B2", "1C 04 84 01 00 00 00 01 00 11"},
        {u"2*50%", "89 02 00 00 00 89 32 00 00 00 14 05"},
        {u"A1 B1", "84 00 00 00 00 00 00 84 00 00 00 00 01 00 0F 01"},
        // Layout blanks go before the token they precede.
        {u"A1 + B1", "84 00 00 00 00 00 00 A0 01 84 00 00 00 00 01 00 A0 01 03"},
        {u" SUM(A1)", "84 00 00 00 00 00 00 A0 01 82 01 04 00"},
        {u"TRUE", "1D 01"},
        {u"#N/A", "1C 07"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encoded(c.formula), c.bytes) << Utf8(c.formula);
}

TEST_F(EncoderTest, Tables) {
    // Table1 spans B2:D21 on Sheet1 with one header row; Col2 is its second column.
    EXPECT_EQ(Encoded(u"Table1[Col2]"), "BD 00 00 01 00 86 02 00 00 00 14 00 00 00 02 00 02 00 "
                                        "BC 00 00 FF FF 01 86 02 00 00 00 14 00 00 00 01 00 03 00");
    // Sales lives on sheet 11: the table token names that sheet.
    EXPECT_EQ(Encoded(u"Sales[Amount]").substr((18 + 3) * 3, 5), "0B 00");
    // Two parts: the special first, then the column.
    const std::vector<uint8_t> two = codec.Encode(u"Table1[[#Headers],[Col1]]");
    ASSERT_EQ(two.size(), 16u + 18u + 19u);
    EXPECT_EQ(two[0], xptgTableSpecial);
    EXPECT_EQ(two[1], xtssHeaders);
    EXPECT_EQ(XLSReadI32(two.data() + 4), 1); // the header row
    EXPECT_EQ(two[16], xptgTableCol);
    EXPECT_EQ(two[34 + 5], 2); // two parts
    // A column range: both columns, the range operator, one part.
    const std::vector<uint8_t> range = codec.Encode(u"Table1[[Col1]:[Col3]]");
    ASSERT_EQ(range.size(), 18u + 18u + 1u + 19u);
    EXPECT_EQ(range[36], xptgRange);
    EXPECT_EQ(range[37 + 5], 1);
    // A bare table name is the table's data.
    EXPECT_EQ(Encoded(u"Table1").substr(0, 2), "BC");
    // A part without a table name belongs to the table of the formula's cell.
    EXPECT_EQ(Encoded(u"[Col3]", 2, 5).substr(0, 14), "BD 00 00 02 00");
    EXPECT_EQ(Encoded(u"[Col3]", 9, 50), "E4024: Unknown table \"at J51\"");
    // This row of a column, written without the table's name, is one
    // reference to the table of the formula's cell.
    const struct {
        const char16_t* formula;
        const char16_t* file;
        const char16_t* user;
    } thisRow[] = {
        {u"[@Col2]*2", u"Table1[[#This Row],[Col2]]*2", u"Table1[@Col2]*2"},
        {u"[@[Col2]]+[@Col3]", u"Table1[[#This Row],[Col2]]+Table1[[#This Row],[Col3]]",
         u"Table1[@Col2]+Table1[@Col3]"},
        {u"SUM([@Col1],[@Col2])", u"SUM(Table1[[#This Row],[Col1]],Table1[[#This Row],[Col2]])",
         u"SUM(Table1[@Col1],Table1[@Col2])"},
        {u"[@]", u"Table1[#This Row]", u"Table1[@]"},
        // A special item too: its token names no table.
        {u"SUM([#Data])", u"SUM(Table1[#Data])", u"SUM(Table1[#Data])"},
        {u"[#Totals]", u"Table1[#Totals]", u"Table1[#Totals]"},
    };
    for (const auto& c : thisRow) {
        const std::vector<uint8_t> ptgs = codec.Encode(c.formula, 2, 5);
        ASSERT_FALSE(ptgs.empty()) << Utf8(c.formula);
        EXPECT_EQ(codec.Decode(ptgs, true), c.file);
        EXPECT_EQ(codec.Decode(ptgs, false), c.user);
    }
    EXPECT_EQ(Encoded(u"[@Col2]", 9, 50), "E4024: Unknown table \"at J51\"");
    // A column of another table of the same sheet is found in the right table.
    codec.wb.AddTable(0, u"Table2", SetCellArea(6, 1, 7, 9), {u"Other", u"Col1"});
    const std::vector<uint8_t> second = codec.Encode(u"Table2[Col1]");
    ASSERT_FALSE(second.empty());
    EXPECT_EQ(XLSReadU16(second.data() + 3), 1);  // the column's place in Table2
    EXPECT_EQ(XLSReadU16(second.data() + 14), 7); // its sheet column
}

TEST_F(EncoderTest, NamesAndFunctions) {
    // A name local to the sheet hides the global one of the same text.
    codec.wb.Names.push_back({u"TaxRate", 0});
    EXPECT_EQ(Encoded(u"TaxRate"), "83 0B 00");
    codec.sheet = 1;
    EXPECT_EQ(Encoded(u"TaxRate"), "83 00 00");
    codec.sheet = 0;
    EXPECT_EQ(Encoded(u"Sheet1!TaxRate"), "83 0B 00");
    // A name that is not defined keeps its text, prefix included.
    EXPECT_EQ(Encoded(u"MYNAME"), "F3 06 00 4D 00 59 00 4E 00 41 00 4D 00 45 00");
    const std::vector<uint8_t> prefixed = codec.Encode(u"'My Sheet'!Missing");
    EXPECT_EQ(codec.Decode(prefixed), u"'My Sheet'!Missing");
    // Argument counts are checked.
    EXPECT_EQ(Encoded(u"ROUND(1)"), "E4020: Missing argument for function \"ROUND\"");
    EXPECT_EQ(Encoded(u"NA(1)"), "E4021: To many arguments for function \"NA\"");
    EXPECT_EQ(Encoded(u"IF(1)"), "E4020: Missing argument for function \"IF\"");
}

TEST_F(EncoderTest, NumbersAtTheEndsOfTheRange) {
    // Too small to tell from 0 reads as 0; the largest doubles are kept.
    EXPECT_EQ(Encoded(u"1E-400"), "89 00 00 00 00");
    EXPECT_EQ(Encoded(u"0.00001E-320"), "89 00 00 00 00");
    EXPECT_EQ(Encoded(u"1.7976931348623157E308"), "1F FF FF FF FF FF FF EF 7F");
}

// A newer function is the same function with or without the prefix files
// give it; decoded for a file it carries the prefix, for the user not.
TEST_F(EncoderTest, NewerFunctionsWithOrWithoutTheirPrefix) {
    const struct {
        const char16_t* formula;
        const char16_t* file;
        const char16_t* user;
    } cases[] = {
        {u"STDEV.S(A1:A3)", u"_xlfn.STDEV.S(A1:A3)", u"STDEV.S(A1:A3)"},
        {u"_xlfn.STDEV.S(A1:A3)", u"_xlfn.STDEV.S(A1:A3)", u"STDEV.S(A1:A3)"},
        {u"_xlfn.CONCAT(A1,\"x\")", u"_xlfn.CONCAT(A1,\"x\")", u"CONCAT(A1,\"x\")"},
        {u"XLOOKUP(1,A1:A3,B1:B3)", u"_xlfn.XLOOKUP(1,A1:A3,B1:B3)", u"XLOOKUP(1,A1:A3,B1:B3)"},
        {u"_xlfn._xlws.SORT(A1:A3)", u"_xlfn._xlws.SORT(A1:A3)", u"SORT(A1:A3)"},
        {u"IFERROR(A1,0)+EDATE(A1,1)", u"IFERROR(A1,0)+EDATE(A1,1)", u"IFERROR(A1,0)+EDATE(A1,1)"},
        {u"_xlfn.NOSUCH(1)", u"_xlfn.NOSUCH(1)", u"_xlfn.NOSUCH(1)"},
        // The newer syntax: this row of a table column, a spilled range, an
        // implicit intersection, LAMBDA and LET with their parameters, a
        // LAMBDA called at once, a whole table.
        {u"Sales[@Amount]*2", u"Sales[[#This Row],[Amount]]*2", u"Sales[@Amount]*2"},
        {u"Sales[@[Amount]]", u"Sales[[#This Row],[Amount]]", u"Sales[@Amount]"},
        {u"Sales[[#This Row],[Amount]]", u"Sales[[#This Row],[Amount]]", u"Sales[@Amount]"},
        {u"SUM(A1#)", u"SUM(_xlfn.ANCHORARRAY(A1))", u"SUM(A1#)"},
        {u"_xlfn.ANCHORARRAY(Sheet2!B3)", u"_xlfn.ANCHORARRAY(Sheet2!B3)", u"Sheet2!B3#"},
        {u"@A1:A5", u"_xlfn.SINGLE(A1:A5)", u"@A1:A5"},
        {u"1+@A1:A5", u"1+_xlfn.SINGLE(A1:A5)", u"1+@A1:A5"},
        {u"LAMBDA(a,b,a+b)(1,2)", u"_xlfn.LAMBDA(_xlpm.a,_xlpm.b,_xlpm.a+_xlpm.b)(1,2)",
         u"LAMBDA(a,b,a+b)(1,2)"},
        {u"_xlfn.LAMBDA(_xlpm.x,_xlpm.x*2)(A1)", u"_xlfn.LAMBDA(_xlpm.x,_xlpm.x*2)(A1)",
         u"LAMBDA(x,x*2)(A1)"},
        {u"LET(x,2,x*TaxRate)", u"_xlfn.LET(_xlpm.x,2,_xlpm.x*TaxRate)", u"LET(x,2,x*TaxRate)"},
        {u"LAMBDA(x,x)()", u"_xlfn.LAMBDA(_xlpm.x,_xlpm.x)()", u"LAMBDA(x,x)()"},
        {u"SUM(Sales[])", u"SUM(Sales[])", u"SUM(Sales[])"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> ptgs = codec.Encode(c.formula);
        ASSERT_FALSE(ptgs.empty()) << Utf8(c.formula);
        EXPECT_EQ(codec.Decode(ptgs, true), c.file) << Utf8(c.formula);
        EXPECT_EQ(codec.Decode(ptgs, false), c.user) << Utf8(c.formula);
    }
    EXPECT_EQ(codec.Encode(u"_xlfn.STDEV.S(A1)"), codec.Encode(u"stdev.s(A1)"));
    EXPECT_EQ(Encoded(u"_xlfn.STDEV.S(A1)").substr(21), "82 01 33 03");
}

// The file format's limits: 8,192 characters a formula, 255 a text in it,
// functions nested 64 deep. Each refusal names its limit.
TEST_F(EncoderTest, TheFormatsLimits) {
    UnicodeString longest = u"1";
    while (longest.size() + 2 <= 8192)
        longest += u"+1";
    longest += UnicodeString(8192 - longest.size(), u' ');
    EXPECT_FALSE(codec.Encode(longest).empty());
    EXPECT_EQ(Encoded((longest + u"1").c_str()),
              "Formula is too long: 8193 characters, where a formula may have at most 8192");
    const UnicodeString mega(1 << 20, u'1');
    EXPECT_EQ(Encoded(mega.c_str()), "Formula is too long: 1048576 characters, where a formula "
                                     "may have at most 8192");
    const UnicodeString text255 = u"\"" + UnicodeString(255, u'x') + u"\"";
    EXPECT_FALSE(codec.Encode(text255).empty());
    EXPECT_EQ(Encoded((u"\"" + UnicodeString(256, u'x') + u"\"").c_str()),
              "Text constant in formula is too long: 256 characters, where a text in a formula "
              "may have at most 255");
    // A doubled quote is one character of the text.
    EXPECT_FALSE(codec.Encode(u"\"" + UnicodeString(254, u'x') + u"\"\"\"").empty());
    auto nested = [](int depth) {
        UnicodeString f;
        for (int i = 0; i < depth; ++i)
            f += u"IF(A1,";
        f += u"1";
        for (int i = 0; i < depth; ++i)
            f += u",0)";
        return f;
    };
    EXPECT_FALSE(codec.Encode(nested(64)).empty());
    EXPECT_EQ(Encoded(nested(65).c_str()),
              "Formula nests functions too deeply: at most 64 levels");
    // Parentheses alone are no functions.
    EXPECT_FALSE(codec.Encode(UnicodeString(100, u'(') + u"1" + UnicodeString(100, u')')).empty());
}

TEST_F(EncoderTest, ReportsWhatItCannotResolve) {
    const struct {
        const char16_t* formula;
        const char* message;
    } cases[] = {
        {u"(1,2)", "E4018: Invalid use of operator"},
        {u"{1,2;3}", "E4022: Array constant columns not the same on each row"},
        {u"{1,2,3;4}", "E4022: Array constant columns not the same on each row"},
        {u"Nowhere!A1", "E4016: Unknown sheet name \"Nowhere\""},
        {u"[2]Data!A1", "E4012: Invalid workbook name"},
        {u"[0]Data!A1", "E4012: Invalid workbook name"},
        {u"[99999]Data!A1", "E4012: Invalid workbook name"},
        {u"[1]Missing!A1", "E4017: Unknown external sheet \"Missing\""},
        {u"Nosuch[Col1]", "E4024: Unknown table \"Nosuch\""},
        {u"Table1[Nosuch]", "E4025: Unknown table columns \"Nosuch\""},
        {u"Table1[#Nosuch]", "E4026: Unknown table special \"Nosuch\""},
        {u"Table1[[#All],[#Data]]", "E4026: Unknown table special \"Data\""},
        {u"Table1[[Col1],[#Data]]", "E4030: Table specials must be first in expression"},
        {u"Table1[[#Data]:[Col1]]", "E4028: Invalid use of operator in table"},
        {u"Sheet1:Sheet2!Name", "Unknown name reference"},
        // Operators and functions find their operands inside their own parentheses.
        {u"SUM(A1:%)", "E4015: Missing operand"},
        {u"SUM(A1)B1", "E4015: Missing operand"},
        {u"U(E%:%)", "E4015: Missing operand"},
        {u"()", "E4015: Missing operand"},
        // Operands and operators alternate even where their counts balance.
        {u"US(2bM*:M)", "E4015: Missing operand"},
        {u"2bM*:M", "E4015: Missing operand"},
        {u"1*+%2", "E4015: Missing operand"},
        {u"(1)(2)", "E4015: Missing operand"},
        // A number too large for a double is refused, not read as 0.
        {u"1E+309", "E4034: Number out of range \"1E+309\""},
        {u"A1*2E308", "E4034: Number out of range \"2E308\""},
        {u"0.5E+309", "E4034: Number out of range \"0.5E+309\""},
        // A constant is no operand of the range or intersection operator:
        // "3.:5" written back as "3:5" would name rows 3 to 5.
        {u"SUM(3.:5)", "E4018: Invalid use of operator"},
        {u"(3.:2)", "E4018: Invalid use of operator"},
        {u"SUM(3.0:2)", "E4018: Invalid use of operator"},
        {u"1.:1", "E4018: Invalid use of operator"},
        {u"A1:(2)", "E4018: Invalid use of operator"},
        {u"\"a\":B1", "E4018: Invalid use of operator"},
        {u"{1}:B1", "E4018: Invalid use of operator"},
        {u"1 2", "E4018: Invalid use of operator"},
        // Functions kept by name take the counts of their definitions.
        {u"CONVERT(A1,A1)", "E4020: Missing argument for function \"CONVERT\""},
        {u"DATEDIF(A1,B1)", "E4020: Missing argument for function \"DATEDIF\""},
        {u"DATEDIF(A1,B1,\"d\",1)", "E4021: To many arguments for function \"DATEDIF\""},
        {u"RANDBETWEEN(A1)", "E4020: Missing argument for function \"RANDBETWEEN\""},
        {u"WEEKNUM()", "E4020: Missing argument for function \"WEEKNUM\""},
        {u"CONCAT()", "E4020: Missing argument for function \"CONCAT\""},
        {u"IFS(A1)", "E4020: Missing argument for function \"IFS\""},
        {u"XLOOKUP(A1,B1)", "E4020: Missing argument for function \"XLOOKUP\""},
        {u"_xlfn.XLOOKUP(A1,B1,C1,1,0,1,1)",
         "E4021: To many arguments for function \"XLOOKUP\""},
        {u"SEQUENCE(1,1,1,1,1)", "E4021: To many arguments for function \"SEQUENCE\""},
        {u"ROUND(1)", "E4020: Missing argument for function \"ROUND\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Encoded(c.formula), c.message) << Utf8(c.formula);
}

// With an error manager that only records, nothing half-encoded comes back.
TEST_F(EncoderTest, RecordedErrorsStillFail) {
    TXLSErrorList reports;
    codec.wb.Errors.SetErrorList(&reports);
    for (const char16_t* f : {u"1+@", u"(1,2)", u"Nowhere!A1", u"{1,2;3}", u"ROUND(1)", u"SUM(1",
                              u"1+", u"[5]Data!A1", u"Table1[Nosuch]", u"SUM(A1)B1"}) {
        reports.clear();
        EXPECT_TRUE(codec.Encode(f).empty()) << Utf8(f);
        EXPECT_FALSE(reports.empty()) << Utf8(f);
    }
    EXPECT_FALSE(codec.Encode(u"1+2").empty());
}

TEST_F(EncoderTest, SheetsPastTheByteRangeAreRefused) {
    for (int i = int(codec.wb.Sheets.size()); i < 300; ++i)
        codec.wb.Sheets.push_back(u"S" + XLSIntToStr(i));
    EXPECT_EQ(Encoded(u"S254!A1"), "A2 00 00 00 00 00 00 FE");
    EXPECT_EQ(Encoded(u"S255!A1"),
              "Formulas can refer to the first 255 sheets only; \"S255\" is sheet 256");
    EXPECT_EQ(Encoded(u"Sheet1:S299!A1"),
              "Formulas can refer to the first 255 sheets only; \"S299\" is sheet 300");
}

TEST_F(EncoderTest, DebugItemsPlaceTokens) {
    TFmlaDebugItems debug;
    codec.tokenizer.SetFormula(u"SUM(A1, 2)");
    ASSERT_TRUE(codec.tokenizer.Parse(codec.tokens));
    std::vector<uint8_t> out;
    ASSERT_GT(codec.encoder.Encode(codec.tokens, out, 0, -1, -1, &debug), 0);
    ASSERT_EQ(debug.Count(), 4); // SUM, A1, the separator, 2
    const TFmlaDebugItem& sum = debug.GetItems(0);
    EXPECT_EQ(sum.P1, 1u);
    EXPECT_EQ(sum.P2, 10u); // up to its closing parenthesis
    EXPECT_EQ(sum.PtgsOffs, 7 + 2 + 5);
    EXPECT_EQ(sum.Index, 2);
    const TFmlaDebugItem& two = debug.GetItems(3);
    EXPECT_EQ(two.P1, 9u);
    EXPECT_EQ(two.PtgsOffs, 7 + 2); // behind its blank
    EXPECT_EQ(codec.encoder.Dump(), u"A1 {ws} 2 SUM(2) ");
}

// The dump shows references to other sheets and books as the formula text
// does.
TEST_F(EncoderTest, TheDumpShowsReferencesWithTheirSheetsAndBooks) {
    const struct {
        const char16_t* formula;
        const char16_t* dump;
    } cases[] = {
        {u"Data!$B$2+1", u"Data!$B$2 1 + "},
        {u"SUM(Sheet2:Data!A1:B2)", u"Sheet2:Data!A1:B2 SUM(1) "},
        {u"'My Sheet'!A1", u"'My Sheet'!A1 "},
        {u"[1]Data!C3", u"'[Budget 2023.xlsx]Data'!C3 "},
        {u"A1", u"A1 "},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(codec.Encode(c.formula).empty()) << Utf8(c.formula);
        EXPECT_EQ(Utf8(codec.encoder.Dump()), Utf8(c.dump));
    }
}

TEST(IsSimpleName, OneReferenceOrArea) {
    FormulaCodec codec;
    FillCorpusWorkbook(codec.wb);
    TXLS3dCellArea area;
    EXPECT_EQ(IsSimpleName(codec.Encode(u"Data!$B$2").data(), 8, area), xsntRef);
    EXPECT_EQ(area.SheetIndex, 3);
    EXPECT_EQ(area.Col1, 0x8001u);
    EXPECT_EQ(area.Row1, 0x80000001u);
    const std::vector<uint8_t> a = codec.Encode(u"Data!A1:C3");
    EXPECT_EQ(IsSimpleName(a.data(), int32_t(a.size()), area), xsntArea);
    EXPECT_EQ(area.Col2, 2u);
    const std::vector<uint8_t> f = codec.Encode(u"Data!A1+1");
    EXPECT_EQ(IsSimpleName(f.data(), int32_t(f.size()), area), xsntNone);
}

} // namespace
