// The formula decoder: texts of token strings, sheet-name quoting, numbers,
// separators for files and for the user, array and data-table members, and
// decode(encode(f)) == f over the formula corpus.
#include "workbook/model/XLSDecodeFmla5.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/workbook/model/formula_workbook_fake.h"

namespace {

// Builds an integer token of five bytes: the opcode, then the value as 32 bits from offset 1. The
// four zeros reserve the room that XLSWriteI32 fills.
std::vector<uint8_t> Int(int32_t v) {
    std::vector<uint8_t> b{xptgInt, 0, 0, 0, 0};
    XLSWriteI32(b.data() + 1, v);
    return b;
}
// Builds a cell reference of seven bytes. Row and column count from 0, and the top bit of either
// marks it as absolute: row 0x80000004 with column 0x8002 reads as $C$5, while row 0 with column
// 0x8000 reads as $A1.
std::vector<uint8_t> Ref(uint32_t row, uint16_t col) {
    std::vector<uint8_t> b(7);
    b[0] = xptgRef;
    PtgsSetRef(b.data(), row, col);
    return b;
}
// Joins tokens in the order given. Operands must come before their operator, because the decoder
// works on a stack: 5, 3, add gives "5+3".
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// GoogleTest makes a new fixture for each test, so sheets, tables or tokenizer modes that one test
// changes in codec do not reach the next.
struct DecoderTest : ::testing::Test {
    FormulaCodec codec;
    void SetUp() override { FillCorpusWorkbook(codec.wb); }
    // Returns the decoded text, or the message of a VURORException in its place, so that good and
    // malformed token strings can be compared in the same way.
    std::string Decoded(const std::vector<uint8_t>& ptgs, bool toFile = true,
                        const TXLSFormulaCells* cells = nullptr) {
        try {
            return Utf8(codec.Decode(ptgs, toFile, cells));
        } catch (const VURORException& e) {
            return e.what();
        }
    }
};

TEST_F(DecoderTest, TokenTexts) {
    std::vector<uint8_t> area(13);
    area[0] = xptgArea;
    // The arguments are first and last row, then first and last column. Rows 0 to XLS_MAXROW cover
    // the full height, so the text drops the row numbers and becomes "A:A"; the area below keeps
    // them as "A1:C10".
    PtgsSetArea(area.data(), 0, XLS_MAXROW, 0, 0);
    std::vector<uint8_t> cells(13);
    cells[0] = xptgArea;
    PtgsSetArea(cells.data(), 0, 9, 0, 2);
    const struct {
        std::vector<uint8_t> ptgs;
        const char* text;
    } cases[] = {
        {Cat({Int(5), Int(3), {xptgAdd}}), "5+3"},
        {Cat({Int(5), Int(3), {xptgSpace, 1, xptgAdd}}), "5 +3"},
        {Ref(0, 0x8000), "$A1"},
        {Ref(0x80000004, 0x8002), "$C$5"},
        {area, "A:A"},
        {cells, "A1:C10"},
        {{xptgFunc, 74, 0}, "NOW()"},
        {Cat({Ref(0, 0), Ref(1, 1), {xptgFuncVar, 2, 4, 0}}), "SUM(A1,B2)"},
        {{xptgStr, 0, 0}, "\"\""},
        {{xptgStr, 3, 0, 'a', 0, '"', 0, 'b', 0}, "\"a\"\"b\""},
        {Cat({Int(1), Int(2), Int(3), Int(4), {xptgArray, 2, 0, 2, 0, 0, 0}}), "{1,2;3,4}"},
        {Cat({Int(1), {xptgUMinus, xptgArray, 1, 0, 1, 0, 0, 0}}), "{-1}"},
        {{xptgName, 0xFF, 0xFF}, "#NAME?"},
        {{xptgName, 1, 0}, "Expenses"},
        {{xptgErr, errDiv0}, "#DIV/0!"},
        {{xptgBool, 0}, "FALSE"},
        {{xptgRefErr, 0, 0, 0, 0, 0, 0}, "#REF!"},
        {{xptgRef3dErr, 0, 0, 0, 0, 0, 0, errRef}, "#REF!"},
        {{xptgArea3dErr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}, "'My Sheet'!#REF!"},
        {{xptgDataTable, xdtoTwoInputs, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "TABLE(B1,A1)"},
        {{xptgDataTable, xdtoRowInput | xdtoFirstDeleted, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "TABLE(#REF!,)"},
        {{xptgDataTable, 0, 2, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "TABLE(,C5)"},
        {{xptgMissArg}, ""},
        {{0x85, 0, 0}, "Unknown Ptg \"85\""},
        {{0x00}, "Illegal ptgs 00"},
        {{xptgAdd}, "Empty decode stack"},
        {{xptgFunc, 53, 0}, "Unknown function id \"53\""},
        {{0xFF, 0x24, 0, 0, 0, 0}, "Formulas of the older binary format are not decoded here"},
        {{}, "???"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decoded(c.ptgs), c.text) << c.text;
}

TEST(CheckNameChars, QuotesWhereNeeded) {
    // A name is quoted when it could be read as something else: a number at its start, a cell such
    // as A1, or a row and column form such as R1C1, R or rc. XFE1 stays bare because the last
    // column is XFD, so it cannot be a cell. An apostrophe inside the quotes is doubled.
    const struct {
        const char16_t* name;
        const char16_t* written;
    } cases[] = {
        {u"Sheet1", u"Sheet1"},
        {u"Data", u"Data"},
        {u"My Sheet", u"'My Sheet'"},
        {u"O'Neil", u"'O''Neil'"},
        {u"Sales_2020", u"'Sales_2020'"},
        {u"2019", u"'2019'"},
        {u"1st", u"'1st'"},
        {u"A1", u"'A1'"},
        {u"xfd1048576", u"'xfd1048576'"},
        {u"XFE1", u"XFE1"},
        {u"R1C1", u"'R1C1'"},
        {u"R", u"'R'"},
        {u"rc", u"'rc'"},
        {u"C5", u"'C5'"},
        {u"Río", u"'Río'"},
        {u"", u"''"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckNameChars(c.name), c.written) << Utf8(c.written);
    // One pair of quotes encloses the whole prefix, book and both sheets, as soon as one part
    // needs it: Jan alone would stay bare, but Jan:My Dec may not.
    EXPECT_EQ(XLSSheetPrefix(u"", u"Jan", u"My Dec"), u"'Jan:My Dec'");
    EXPECT_EQ(XLSSheetPrefix(u"[1]", u"It's", u""), u"'[1]It''s'");
    EXPECT_EQ(XLSSheetPrefix(u"[1]", u"Data", u""), u"[1]Data");
}

TEST_F(DecoderTest, SheetReferences) {
    codec.wb.Sheets.push_back(u"O'Neil");
    codec.wb.Sheets.push_back(u"A1");
    // Without its quotes this sheet name would read as the boolean constant.
    codec.wb.Sheets.push_back(u"TRUE");
    for (const char16_t* f : {u"'O''Neil'!A1", u"'A1'!B2:C3", u"'My Sheet:Summary'!$A$1",
                              u"Sheet1!A1", u"'It''s'!A:B", u"Data!2:3", u"'TRUE'!A1"})
        EXPECT_EQ(codec.Decode(codec.Encode(f)), f);
    // External books: "[n]" in files, the book's file name for the user.
    const std::vector<uint8_t> ext = codec.Encode(u"[1]Data!$B$2");
    EXPECT_EQ(codec.Decode(ext, true), u"[1]Data!$B$2");
    EXPECT_EQ(codec.Decode(ext, false), u"'[Budget 2023.xlsx]Data'!$B$2");
    // Quotes that the name does not need are not kept in the tokens, so the decoder leaves them
    // out.
    EXPECT_EQ(codec.Decode(codec.Encode(u"'[1]Data'!A1")), u"[1]Data!A1");
    // A link that is not there is an error, not a wrong text.
    std::vector<uint8_t> bad = ext;
    // Byte 7 follows the opcode, two column bytes and four row bytes, and starts the link index.
    // The index counts from 0 and the message from 1, hence 5 here and 6 in the text.
    bad[7] = 5;
    EXPECT_EQ(Decoded(bad), "Formula refers to external workbook 6, which does not exist");
}

TEST_F(DecoderTest, Tables) {
    for (const char16_t* f : {u"Table1[Col1]", u"Table1[#Headers]", u"Table1[[#Headers],[Col1]]",
                              u"Table1[[Col1]:[Col3]]", u"Table1[[#Totals],[Col1]:[Col2]]",
                              u"Table1[]", u"Sales[Amount]+Table1[Col2]", u"SUM(Sales[])"})
        EXPECT_EQ(codec.Decode(codec.Encode(f)), f);
    // A whole table is written with its empty brackets, also where the text
    // named it alone.
    EXPECT_EQ(codec.Decode(codec.Encode(u"SUM(Table1)")), u"SUM(Table1[])");
    // From a sheet without tables, columns of another sheet's table are named
    // by that table.
    codec.sheet = 11;
    EXPECT_EQ(codec.Decode(codec.Encode(u"SUM(Table1[Col3])")), u"SUM(Table1[Col3])");
    // Back to the first sheet, since the parts without a table name below need a formula cell that
    // lies in Table1.
    codec.sheet = 0;
    // A part without a table name is a column of the table of the formula's
    // cell, also where a reference to another sheet's table follows it.
    for (const char16_t* f : {u"[Col2]+Sales[Amount]", u"SUM([Col2],Sales[Date])",
                              u"[Col1]*Sales[@Region]", u"Sales[Amount]+[Col2]",
                              u"[Col3]&Table1[Col1]", u"IF([Col2],Sales[[Amount]:[Date]],0)"}) {
        const std::vector<uint8_t> ptgs = codec.Encode(f, 2, 5);
        ASSERT_FALSE(ptgs.empty()) << Utf8(f);
        // The tokens remember whether a table name was written: [Col3]&Table1[Col1] comes back
        // with its first part bare and its second part named, although both mean the same table.
        EXPECT_EQ(codec.Decode(ptgs, false), f);
    }
    // Files name the table of such a part: other readers know a column only
    // with its table's name.
    const struct {
        const char16_t* formula;
        const char16_t* file;
    } unnamed[] = {
        {u"[Col2]*2", u"Table1[Col2]*2"},
        {u"[Col2]+Sales[Amount]", u"Table1[Col2]+Sales[Amount]"},
        {u"SUM([Col1]:[Col3])", u"SUM(Table1[Col1]:Table1[Col3])"},
        {u"Table1[Col1]+[Col3]", u"Table1[Col1]+Table1[Col3]"},
    };
    for (const auto& c : unnamed) {
        const std::vector<uint8_t> ptgs = codec.Encode(c.formula, 2, 5);
        ASSERT_FALSE(ptgs.empty()) << Utf8(c.formula);
        EXPECT_EQ(codec.Decode(ptgs, true), c.file);
        EXPECT_EQ(codec.Decode(ptgs, false), c.formula);
        // And the file's text reads back as the same formula.
        EXPECT_EQ(codec.Decode(codec.Encode(c.file, 2, 5), true), c.file);
    }
    // Column names with special characters are escaped.
    codec.wb.AddTable(0, u"Odd", SetCellArea(10, 0, 11, 5), {u"#Total", u"It's [x]"});
    // The apostrophe is the escape character in column names. A leading # needs it, or the name
    // would read as an item such as #Headers; brackets and the apostrophe itself need it too, so
    // It's [x] is written It''s '[x'].
    EXPECT_EQ(codec.Decode(codec.Encode(u"Odd['#Total]")), u"Odd['#Total]");
    EXPECT_EQ(codec.Decode(codec.Encode(u"Odd[It''s '[x']]")), u"Odd[It''s '[x']]");
}

TEST_F(DecoderTest, SeparatorsForTheUserFollowTheLocale) {
    // A copy of the global locale, which outlives the fixture and has to be put back at the end.
    const TXLSFormulaLocale saved = G_XLSFormulaLocale();
    G_XLSFormulaLocale() = XLSMakeFormulaLocale(u',', u';');
    const std::vector<uint8_t> f = codec.Encode(u"IF(A1>1.5,{1,2;3,4},(A1,B1))");
    // With a decimal comma and a semicolon between arguments, array columns need a third
    // character, the backslash, because the semicolon already divides rows. So 1.5 becomes 1,5 and
    // {1,2;3,4} becomes {1\2;3\4}.
    EXPECT_EQ(codec.Decode(f, false), u"IF(A1>1,5;{1\\2;3\\4};(A1;B1))");
    // Files keep the invariant form.
    EXPECT_EQ(codec.Decode(f, true), u"IF(A1>1.5,{1,2;3,4},(A1,B1))");
    // And what the user sees reads back the same in that locale.
    codec.tokenizer.SetStrictMode(false);
    EXPECT_EQ(codec.Decode(codec.Encode(u"IF(A1>1,5;{1\\2;3\\4};(A1;B1))"), true),
              u"IF(A1>1.5,{1,2;3,4},(A1,B1))");
    // The parts of a structured reference too.
    codec.tokenizer.SetStrictMode(true);
    const std::vector<uint8_t> parts = codec.Encode(u"SUM(Table1[[#Headers],[Col1]],1)");
    EXPECT_EQ(codec.Decode(parts, false), u"SUM(Table1[[#Headers];[Col1]];1)");
    codec.tokenizer.SetStrictMode(false);
    // (Caught: the locale must be restored for the tests that follow.)
    std::vector<uint8_t> back;
    EXPECT_NO_THROW(back = codec.Encode(u"SUM(Table1[[#Headers];[Col1]];1)"));
    EXPECT_EQ(back, parts);
    G_XLSFormulaLocale() = saved;
}

TEST_F(DecoderTest, NumbersRoundTrip) {
    const double fixed[] = {
        0.1,  1.0 / 3, 2.0 / 3 * 1e300,    5e-324, 1.7976931348623157e308, 123456789012345.6, 1e15,
        1e-5, 1.5e-6,  0.30000000000000004};
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(19);
    std::vector<double> values(std::begin(fixed), std::end(fixed));
    for (int i = 0; i < 2000; ++i) {
        double v;
        // The mask clears the sign bit and the lowest exponent bit. The exponent can then never be
        // all ones, which rules out infinities and NaN, and no value has a minus sign that would
        // need a token besides the number.
        const uint64_t bits = random() & 0x7FEFFFFFFFFFFFFFull;
        std::memcpy(&v, &bits, 8);
        values.push_back(v);
    }
    for (double v : values) {
        const UnicodeString text = XLSFormulaFloatToStr(v, u'.');
        const std::vector<uint8_t> ptgs = codec.Encode(text);
        ASSERT_FALSE(ptgs.empty()) << Utf8(text);
        double back = 0;
        // A number may be stored as an eight-byte double or, if it is a suitable whole number, as
        // a 32-bit integer; the opcode tells which to read.
        if (ptgs[0] == xptgNum) {
            std::memcpy(&back, ptgs.data() + 1, 8);
        } else {
            back = XLSReadI32(ptgs.data() + 1);
        }
        // Exact equality on purpose: the text must carry enough digits to give back the same
        // double, as for 0.30000000000000004, which must not collapse to 0.3.
        EXPECT_EQ(back, v) << Utf8(text);
        EXPECT_EQ(codec.Decode(ptgs), text);
    }
    EXPECT_EQ(XLSFormulaFloatToStr(1e20, u'.'), u"1E+20");
    EXPECT_EQ(XLSFormulaFloatToStr(1.5e-7, u'.'), u"1.5E-7");
    EXPECT_EQ(XLSFormulaFloatToStr(0.0001, u','), u"0,0001");
    EXPECT_EQ(XLSFormulaFloatToStr(std::nan(""), u'.'), u"#NUM!");
}

// A formula decodes to a text that encodes to the same tokens, also when
// its number is written another way than the decoder writes it and blanks
// follow it.
TEST_F(DecoderTest, BlanksBehindAFormulaSurviveItsNumbersBeingRewritten) {
    for (const char16_t* text : {u"0000 ", u"00 ", u"0 ", u"1.50  ", u"A1+007 "}) {
        SCOPED_TRACE(Utf8(text));
        const std::vector<uint8_t> ptgs = codec.Encode(text, 2, 3);
        ASSERT_FALSE(ptgs.empty());
        const UnicodeString once = codec.Decode(ptgs);
        EXPECT_EQ(once.back(), u' ');
        // The texts may differ while the tokens may not: 007 is stored as the number 7, so the
        // first decoding writes A1+7 and its blank, and that must encode to the same bytes.
        EXPECT_EQ(codec.Encode(once, 2, 3), ptgs);
    }
}

TEST_F(DecoderTest, ArrayMembersShowTheirAnchor) {
    // An anchor cell can supply its formula as tokens, which are decoded, or as finished text,
    // which is returned as it stands. Both kinds are set up here.
    FakeFormulaCells cells;
    cells.Cells[{0, 0}].Ptgs = codec.Encode(u"SUM(B1:B3*C1:C3)");
    cells.Cells[{5, 5}].Text = u"MINVERSE(A1:B2)";
    // A member holds no formula of its own, just the position of its anchor: two bytes of column,
    // then four of row, both from 0. Here that is A1; 1, 0, 0, 0, 0, 0 would be B1.
    const std::vector<uint8_t> child{xptgArrayChild, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Decoded(child, true, &cells), "SUM(B1:B3*C1:C3)");
    EXPECT_EQ(Decoded({xptgDataTableChild, 5, 0, 5, 0, 0, 0}, true, &cells), "MINVERSE(A1:B2)");
    EXPECT_EQ(Decoded({xptgArrayChild97, 5, 0, 5, 0, 0, 0}, true, &cells), "MINVERSE(A1:B2)");
    EXPECT_EQ(Decoded(child), "Decode formula with ACells = Nil");
    EXPECT_EQ(Decoded({xptgArrayChild, 1, 0, 0, 0, 0, 0}, true, &cells),
              "The anchor cell B1 of an array formula is missing");
    // Anchors that lead back to themselves.
    cells.Cells[{2, 2}].Ptgs = {xptgArrayChild, 3, 0, 3, 0, 0, 0};
    cells.Cells[{3, 3}].Ptgs = {xptgArrayChild, 2, 0, 2, 0, 0, 0};
    EXPECT_EQ(Decoded({xptgArrayChild, 2, 0, 2, 0, 0, 0}, true, &cells),
              "Array formula anchor C3 refers to itself");
}

TEST_F(DecoderTest, StopsAfterTheGivenToken) {
    const std::vector<uint8_t> f = codec.Encode(u"1+2*3");
    // The tokens are 1, 2, 3, multiply, add, and each integer takes five bytes. Offset 10 is
    // therefore the end of the 2, and the result is the operand on top of the stack at that point,
    // not the whole formula.
    EXPECT_EQ(codec.decoder.Decode(nullptr, 0, f.data(), f.data() + 10, int32_t(f.size()), true),
              u"2");
}

TEST_F(DecoderTest, ManyArrayElements) {
    UnicodeString f = u"{1";
    // Elements precede the array token, so all 1000 of them wait on the decode stack before one
    // token gathers them.
    for (int i = 2; i <= 1000; ++i)
        f += u"," + XLSIntToStr(i);
    f += u"}";
    EXPECT_EQ(codec.Decode(codec.Encode(f)), f);
}

TEST_F(DecoderTest, CorpusRoundTrips) {
    const std::vector<UnicodeString> corpus = LoadFormulaCorpus();
    // Guards against a corpus that was not found or was cut short, with which the loop would pass
    // after testing little or nothing.
    ASSERT_GE(corpus.size(), 200u);
    for (const UnicodeString& f : corpus) {
        // Caught inside the loop so that a formula that throws is reported with its text and the
        // remaining ones still run.
        try {
            const std::vector<uint8_t> ptgs = codec.Encode(f);
            ASSERT_FALSE(ptgs.empty()) << Utf8(f);
            EXPECT_EQ(Utf8(codec.Decode(ptgs)), Utf8(f));
        } catch (const VURORException& e) {
            ADD_FAILURE() << Utf8(f) << ": " << e.what();
        }
    }
}

} // namespace
