// The formula tokenizer: the lexical tokens of examples, its errors, and
// its operand and function boundaries over the formula corpus compared with
// openpyxl's tokenizer.
#include "workbook/model/XLSTokenizer5.h"

#include <gtest/gtest.h>

#include <sstream>
#include <tuple>

#include "tests/common/outside_tools.h"
#include "tests/common/run_program.h"
#include "tests/workbook/model/formula_workbook_fake.h"

namespace {

// Runs formulas through the tokenizer and compares the resulting token lists with expected text,
// kinds, values and positions. Tokens joins the dump of one list into a single string for the
// tables of examples, while Boundaries folds a list into spans of characters that can be matched
// with openpyxl's. A tokenizer is built on an error manager, takes its mode and formula before
// Parse fills the caller's list, and can then be given the next formula. Parse returns true for a
// token list and false for a formula that is empty or all blanks; errors throw VURORException, but
// an unknown character is only recorded once the manager has an error list. Outside strict mode
// the separators come from a global locale, which a test that changes it must put back.
std::string Tokens(UnicodeStringView formula, bool strict = true) {
    TXLSErrorManager errors;
    TXLSTokenizer t(errors);
    t.SetStrictMode(strict);
    t.SetFormula(formula);
    TXLSTokenList list;
    try {
        // False means there was nothing to tokenize, as with the empty formula and the one of
        // three blanks in the examples.
        if (!t.Parse(list)) return "<none>";
    } catch (const VURORException& e) {
        // The message stands in for the tokens, so a formula that is refused unexpectedly shows
        // its reason in the comparison and the remaining rows still run.
        return e.what();
    }
    std::vector<UnicodeString> lines;
    list.Dump(lines);
    std::string s;
    for (const UnicodeString& l : lines)
        s += (s.empty() ? "" : " | ") + Utf8(l);
    return s;
}

// Columns and rows appear zero-based in the dump, with $ for an absolute one: $B$3 gives $1 and
// $2. The limits of the sheet decide between a reference and a name: A1048576 is still a cell,
// with row index 1048575, but A1048577 and XFE1 lie one step outside and come out as names.
TEST(XLSTokenizer, SplitsExamples) {
    // The place of blanks decides their token: between two operands they are an intersection,
    // beside an operator or at the start whitespace, and at the end of the formula space, each
    // with the number of blanks. A function token takes in its opening parenthesis, so only the
    // closing one follows; a blank before the parenthesis, as in SUM (A1), makes SUM a name. A
    // parenthesis directly behind a call, as in LAMBDA(a,a)(1), opens a function with an empty
    // name, while (1)(2) has plain parentheses.
    const struct {
        const char16_t* formula;
        const char* tokens;
    } cases[] = {
        {u"SUM(A1:B2,3)", "[function] SUM | [col] 0 | [row] 0 | [colon] | [col] 1 | [row] 1 | "
                          "[arg sep] | [const num] 3 | [)]"},
        {u"$B$3", "[col] $1 | [row] $2"},
        {u"B$3", "[col] 1 | [row] $2"},
        {u"A:C", "[col] 0 | [colon] | [col] 2"},
        {u"2:5", "[row] 1 | [colon] | [row] 4"},
        {u"A1048576", "[col] 0 | [row] 1048575"},
        {u"A1048577", "[name] A1048577"},
        {u"XFE1", "[name] XFE1"},
        {u"A1B", "[name] A1B"},
        {u"LOG10(A1)", "[function] LOG10 | [col] 0 | [row] 0 | [)]"},
        {u"A1 B1", "[col] 0 | [row] 0 | [isect] 1 | [col] 1 | [row] 0"},
        {u"A1 + B1", "[col] 0 | [row] 0 | [whitespace] 1 | [op] + | [whitespace] 1 | [col] 1 | "
                     "[row] 0"},
        {u"'My Sheet'!A1", "[sheet name] My Sheet | [!] | [col] 0 | [row] 0"},
        {u"'It''s'!A1", "[sheet name] It's | [!] | [col] 0 | [row] 0"},
        {u"[1]Sheet1!A1", "[workbook name] 1 | [sheet name] Sheet1 | [!] | [col] 0 | [row] 0"},
        {u"'[1]My Data'!A1", "[workbook name] 1 | [sheet name] My Data | [!] | [col] 0 | [row] 0"},
        {u"Sheet1:Sheet3!B2", "[sheet name] Sheet1 | [colon] | [sheet name] Sheet3 | [!] | "
                              "[col] 1 | [row] 1"},
        {u"\"a\"\"b\"", "[const str] a\"b"},
        {u"{1,2;3,4}", "[array] { | [const num] 1 | [arg sep] | [const num] 2 | [row sep] | "
                       "[const num] 3 | [arg sep] | [const num] 4 | [array] }"},
        {u"#N/A", "[const err] #N/A"},
        {u"Table1[[#Headers],[Col1]]",
         "[table] Table1 | [table special] Headers | [arg sep] | [table col] Col1 | [table end]"},
        {u"Table1[A]", "[table] Table1 | [table col] A | [table end]"},
        {u"Table1[[Col1]:[Col3]]",
         "[table] Table1 | [table col] Col1 | [colon] | [table col] Col3 | [table end]"},
        {u"Table1['#Total]", "[table] Table1 | [table col] '#Total | [table end]"},
        {u"=A1", "[op] = | [col] 0 | [row] 0"},
        {u"SUM (A1)", "[name] SUM | [isect] 1 | [(] | [col] 0 | [row] 0 | [)]"},
        {u"TRUEX", "[name] TRUEX"},
        {u"TRUE()", "[function] TRUE | [)]"},
        {u"TRUE!A1", "[sheet name] TRUE | [!] | [col] 0 | [row] 0"},
        {u"-2^2", "[op] u- | [const num] 2 | [op] ^ | [const num] 2"},
        {u"50%", "[const num] 50 | [op] %"},
        {u"  A1+B1  ", "[whitespace] 2 | [col] 0 | [row] 0 | [op] + | [col] 1 | [row] 0 | "
                       "[space] 2"},
        {u"1.5E-7", "[const num] 1.5E-07"},
        {u"Sheet2!#REF!", "[sheet name] Sheet2 | [!] | [const err] #REF!"},
        {u"_xlfn.STDEV.S(A1)", "[function] _xlfn.STDEV.S | [col] 0 | [row] 0 | [)]"},
        // Blanks behind a formula stay, also behind a formula as short.
        {u"0 ", "[const num] 0 | [space] 1"},
        {u"A1   ", "[col] 0 | [row] 0 | [space] 3"},
        {u"   ", "<none>"},
        {u"", "<none>"},
        // Newer syntax.
        {u"Sales[@Qty]",
         "[table] Sales | [table special] This Row | [arg sep] | [table col] Qty | [table end]"},
        {u"Sales[@[Unit Price]]", "[table] Sales | [table special] This Row | [arg sep] | "
                                  "[table col] Unit Price | [table end]"},
        {u"Sales[@]", "[table] Sales | [table special] This Row | [table end]"},
        {u"SUM(A1#)", "[function] SUM | [col] 0 | [row] 0 | [op] # | [)]"},
        {u"@A1:A5", "[op] @ | [col] 0 | [row] 0 | [colon] | [col] 0 | [row] 4"},
        {u"LAMBDA(a,a)(1)", "[function] LAMBDA | [name] a | [arg sep] | [name] a | [)] | "
                            "[function]  | [const num] 1 | [)]"},
        {u"(1)(2)", "[(] | [const num] 1 | [)] | [(] | [const num] 2 | [)]"},
        // A sheet whose name starts with a digit, unquoted as LibreOffice
        // writes print titles.
        {u"96pr_pct!$1:$5", "[sheet name] 96pr_pct | [!] | [row] $0 | [colon] | [row] $4"},
        {u"2019x!A1+1", "[sheet name] 2019x | [!] | [col] 0 | [row] 0 | [op] + | [const num] 1"},
        // A book in another folder.
        {u"'/data/q1/[Book2.xlsx]Sheet1'!B2",
         "[workbook name] /data/q1/Book2.xlsx | [sheet name] Sheet1 | [!] | [col] 1 | [row] 1"},
        {u"[Book2.xlsx]Sheet1!B2",
         "[workbook name] Book2.xlsx | [sheet name] Sheet1 | [!] | [col] 1 | [row] 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tokens(c.formula), c.tokens) << Utf8(c.formula);
}

// The token list's adders of texts each make their kind of token, with the
// value kinds a token may have.
TEST(XLSTokenizer, TextTokensOfEachKind) {
    TXLSTokenList list;
    // Positions are 1-based and include the last character. They may be wider than the text: abc
    // takes 1 to 5, which leaves room for its two quotes, and Book2.xlsx has 12 places for 10
    // characters.
    list.AddConstString(u"abc", {1, 5});
    list.AddName(u"Rate", {6, 9});
    list.AddSheetName(u"Data", {10, 13});
    list.AddWorkbookName(u"Book2.xlsx", {14, 25});
    list.AddTableCol(u"Qty", {26, 28});
    list.AddTableSpecial(u"Totals", {29, 35});
    std::vector<UnicodeString> lines;
    list.Dump(lines);
    std::string s;
    for (const UnicodeString& l : lines)
        s += (s.empty() ? "" : " | ") + Utf8(l);
    EXPECT_EQ(s, "[const str] abc | [name] Rate | [sheet name] Data | [workbook name] Book2.xlsx | "
                 "[table col] Qty | [table special] Totals");
    // The kinds stand in the order of the adds above and are read by the index of the token, so a
    // text token added there needs its entry here as well.
    const TXLSTokenType types[] = {xttConstString, xttName,     xttSheetName,
                                   xttWorkbookName, xttTableCol, xttTableSpecial};
    for (int32_t i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.GetItems(i).TokenType, types[i]);
        EXPECT_EQ(list.GetItems(i).ValueType, xtvtString);
        // The free function and the list's own accessor must give the same text for a token.
        EXPECT_EQ(TokenAsString(list.GetItems(i)), list.GetAsString(i));
    }
    EXPECT_EQ(list.GetItems(3).Pos.P2, 25u);
    // The value kinds beyond those the tokenizer gives.
    EXPECT_EQ(int(xtvtIdetifier), 5);
    EXPECT_EQ(int(xtvtTokenList), 6);
    // Add hands back a reference to the token inside the list, which is why the kind set through
    // it shows up in Last below.
    TXLSToken& t = list.Add(xttName, 30);
    t.ValueType = xtvtIdetifier;
    EXPECT_EQ(list.Last()->ValueType, xtvtIdetifier);
}

TEST(XLSTokenizer, LocaleSeparatorsOutsideStrictMode) {
    // The locale is shared by the whole program, so it is saved here and restored at the end.
    // Tokens turns a VURORException into text and EXPECT_EQ carries on after a mismatch, so
    // neither skips the restore.
    const TXLSFormulaLocale saved = G_XLSFormulaLocale();
    G_XLSFormulaLocale() = XLSMakeFormulaLocale(u',', u';');
    // The comma is now the decimal sign and the semicolon the argument separator, so 1,5 is one
    // number, 1.5, and not two arguments.
    EXPECT_EQ(Tokens(u"ROUND(1,5;0)", false),
              "[function] ROUND | [const num] 1.5 | [arg sep] | [const num] 0 | [)]");
    // Inside braces the semicolon separates rows, so the columns need another sign, here the
    // backslash (doubled only for the C++ literal).
    EXPECT_EQ(Tokens(u"{1\\2;3\\4}", false),
              "[array] { | [const num] 1 | [arg sep] | [const num] 2 | [row sep] | "
              "[const num] 3 | [arg sep] | [const num] 4 | [array] }");
    // So are the parts of a structured reference.
    EXPECT_EQ(Tokens(u"Table1[[#Headers];[Col1]]", false),
              "[table] Table1 | [table special] Headers | [arg sep] | [table col] Col1 | "
              "[table end]");
    // Strict mode keeps the invariant separators whatever the locale.
    EXPECT_EQ(Tokens(u"ROUND(1.5,0)", true),
              "[function] ROUND | [const num] 1.5 | [arg sep] | [const num] 0 | [)]");
    G_XLSFormulaLocale() = saved;
}

TEST(XLSTokenizer, ReportsErrors) {
    // Close mistakes keep separate codes: a parenthesis too many in A1) is 4006, one left open in
    // SUM(A1 is 4007.
    const struct {
        const char16_t* formula;
        int32_t code;
    } cases[] = {
        {u"#FOO", 4001},     {u"1E+", 4002},     {u"\"abc", 4004},      {u"{1,}", 4005},
        {u"SUM(A1", 4007},   {u"1:", 4010},      {u"'Sheet1!A1", 4013}, {u"'Sheet1'A1", 4013},
        {u"'[]x'!A1", 4012}, {u"':x'!A1", 4011}, {u"A1)", 4006},
        // A decimal point without digits; a sign with nothing after it.
        {u"1+.", 4003},      {u"1+-", 4008},     {u"(-)", 4008},
        // A whole-column range without its second column.
        {u"A:", 4010},       {u"SUM($B:)", 4010}, {u"A:B1", 4010},     {u"XFD:1", 4010},
    };
    for (const auto& c : cases) {
        // Each formula gets a new manager, so the code read in the handler cannot be left over
        // from the row before.
        TXLSErrorManager errors;
        TXLSTokenizer t(errors);
        t.SetFormula(c.formula);
        TXLSTokenList list;
        try {
            t.Parse(list);
            // Reached only when Parse did not throw, which is a failure for each row here.
            ADD_FAILURE() << Utf8(c.formula);
        } catch (const VURORException& e) {
            EXPECT_EQ(errors.GetLastError(), c.code) << Utf8(c.formula) << ": " << e.what();
        }
    }
    // #FOO names the unknown constant.
    TXLSErrorManager errors;
    TXLSTokenizer t(errors);
    // The +1 behind the constant shows where its text ends: the message must quote #FOO alone.
    t.SetFormula(u"#FOO+1");
    TXLSTokenList list;
    try {
        t.Parse(list);
    } catch (const VURORException& e) {
        EXPECT_STREQ(e.what(), "E4001: Unknown error constant \"#FOO\"");
    }
}

TEST(XLSTokenizer, DeepNestingIsRefused) {
    TXLSErrorManager errors;
    TXLSTokenizer t(errors);
    t.SetFormula(UnicodeString(5000, u'(') + u"1" + UnicodeString(5000, u')'));
    TXLSTokenList list;
    EXPECT_THROW(t.Parse(list), VURORException);
    // A long flat formula is fine, up to the format's 8,192 characters.
    UnicodeString flat = u"1";
    // One digit and 4,095 pairs make 1 + 2 * 4095 = 8,191 characters, and as many tokens because
    // each character is a token. One more pair gives 8,193, the first length of this form beyond
    // the limit.
    for (int i = 0; i < 4095; ++i)
        flat += u"+1";
    t.SetFormula(flat);
    EXPECT_TRUE(t.Parse(list));
    // The count is exact although the list already went through a refused parse, so tokens left
    // from that parse would show here.
    EXPECT_EQ(list.Count(), 8191);
    t.SetFormula(flat + u"+1");
    EXPECT_THROW(t.Parse(list), VURORException);
}

TEST(XLSTokenizer, RecordingErrorsLeavesUnknownCharacters) {
    TXLSErrorManager errors;
    TXLSErrorList reports;
    // With a list set, the unknown character is reported there and Parse still succeeds. The
    // manager is given a pointer, so the list is declared ahead of the tokenizer and lives as long
    // as it does.
    errors.SetErrorList(&reports);
    TXLSTokenizer t(errors);
    t.SetFormula(u"1+?");
    TXLSTokenList list;
    ASSERT_TRUE(t.Parse(list));
    // The character is kept as the last token, with no kind but with its own value, so a caller
    // can still see what was not understood.
    EXPECT_EQ(list.GetItems(list.Count() - 1).TokenType, xttNone);
    EXPECT_EQ(list.GetAsChar(list.Count() - 1), u'?');
    EXPECT_FALSE(reports.empty());
}

// Blanks, the end of a table reference and a character no rule took carry
// no position; the tokens around them keep theirs.
TEST(XLSTokenizer, BlanksTableEndsAndUnknownCharactersHaveNoPosition) {
    TXLSErrorManager errors;
    TXLSErrorList reports;
    errors.SetErrorList(&reports);
    TXLSTokenizer t(errors);
    const struct {
        const char16_t* formula;
        TXLSTokenType placeless; // one of the tokens without a position
    } cases[] = {
        {u" A1+1", xttWhitespace},
        {u"A1+1  ", xttSpace},
        {u"A1 + 1", xttWhitespace},
        {u"A1 B1", xttOpISect},
        {u"Table1[Col1]", xttRSqBracket},
        {u"Table1[[#Data],[Col1]]", xttRSqBracket},
        {u"1+?", xttNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8(c.formula));
        t.SetFormula(c.formula);
        TXLSTokenList list;
        ASSERT_TRUE(t.Parse(list));
        // Records that the kind named in the row did occur; without it a row would pass even if
        // the tokenizer never produced that token.
        bool met = false;
        for (int32_t i = 0; i < list.Count(); ++i) {
            const TXLSToken& token = list.GetItems(i);
            const TXLSTokenType k = token.TokenType;
            const bool placeless = k == xttSpace || k == xttWhitespace || k == xttOpISect ||
                                   k == xttRSqBracket || k == xttNone;
            met = met || k == c.placeless;
            if (placeless) {
                // Real positions start at 1, which leaves 0 free to mean no position.
                EXPECT_EQ(token.Pos.P1, 0u) << int(k);
                EXPECT_EQ(token.Pos.P2, 0u) << int(k);
            } else {
                EXPECT_GT(token.Pos.P1, 0u) << int(k);
                // The last place is included, so a token of one character has equal ends.
                EXPECT_GE(token.Pos.P2, token.Pos.P1) << int(k);
            }
        }
        EXPECT_TRUE(met);
    }
    // Blanks met in two steps still make one token.
    t.SetFormula(u"A1  +1");
    TXLSTokenList list;
    ASSERT_TRUE(t.Parse(list));
    // Column and row of A1 are tokens 0 and 1, so the blanks are token 2; the assertion guards
    // that index. The integer of the token is the number of blanks.
    ASSERT_GE(list.Count(), 3);
    EXPECT_EQ(list.GetItems(2).TokenType, xttWhitespace);
    EXPECT_EQ(list.GetAsInteger(2), 2);
}

// Operands and function openings as openpyxl sees them: "O first last" and
// "F first last", 1-based, joined by "|".
std::string Boundaries(const TXLSTokenList& list, const UnicodeString& formula) {
    // Kind, first and last character of each item, in formula order. Only the last item is ever
    // changed, when a token that touches it extends it.
    std::vector<std::tuple<char, uint32_t, uint32_t>> items;
    auto part = [](TXLSTokenType t) {
        return t == xttWorkbookName || t == xttSheetName || t == xttExclamation ||
               IsColTokenType(t) || IsRowTokenType(t) || t == xttColon || t == xttName ||
               IsErrorTokenType(t) || t == xttConstNumber || t == xttConstString ||
               t == xttConstLogicalTrue || t == xttConstLogicalFalse;
    };
    bool open = false; // the last item is an operand that may go on
    // Read only while open is true, and set wherever open becomes true, so a value left from an
    // earlier operand does no harm.
    TXLSTokenType lastType = xttNone;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TXLSToken& t = list.GetItems(i);
        // openpyxl sees a whole structured reference as one operand, so its parts are consumed
        // here and do not reach the tests below.
        if (t.TokenType == xttTable) {
            uint32_t p2 = t.Pos.P2;
            while (i + 1 < list.Count() && list.GetItems(i + 1).TokenType != xttRSqBracket &&
                   (list.GetItems(i + 1).TokenType == xttTableCol ||
                    list.GetItems(i + 1).TokenType == xttTableSpecial ||
                    list.GetItems(i + 1).TokenType == xttComma ||
                    list.GetItems(i + 1).TokenType == xttColon))
                ++i;
            // Steps onto the end token so that the outer loop continues behind the reference. Its
            // position is 0, which is why the search below passes over it to the last part that
            // has one.
            if (i + 1 < list.Count() && list.GetItems(i + 1).TokenType == xttRSqBracket) ++i;
            // The table's end has no place of its own: the reference runs on
            // over the closing brackets behind its last part.
            for (int32_t k = i; k > 0 && p2 == t.Pos.P2; --k)
                if (list.GetItems(k).Pos.P2 != 0) p2 = list.GetItems(k).Pos.P2;
            // p2 is a 1-based last place, so formula[p2] is the character just behind it. In
            // Table1[Col1] a last part ending at 11 finds the bracket at index 11 and moves the
            // end to 12; nested brackets take further steps.
            while (p2 < formula.size() && formula[p2] == u']')
                ++p2;
            items.emplace_back('O', t.Pos.P1, p2);
            // A part that follows directly starts an item of its own instead of extending the
            // table reference.
            open = false;
            continue;
        }
        if (t.TokenType == xttFuncName) {
            // A range whose right side is a call counts as one opening from its left operand on.
            // In A1:INDEX(B1:B9,2) the item O 1 3 becomes an F that still starts at 1 and ends
            // with the function's token. Behind any part other than a touching colon the function
            // gets its own item.
            if (open && lastType == xttColon && std::get<2>(items.back()) + 1 == t.Pos.P1) {
                std::get<0>(items.back()) = 'F';
                std::get<2>(items.back()) = t.Pos.P2;
            } else {
                items.emplace_back('F', t.Pos.P1, t.Pos.P2);
            }
            open = false;
            continue;
        }
        if (part(t.TokenType)) {
            // Joins tokens without a gap in the text: the column, row, colon, column and row of
            // A1:B2 grow from O 1 1 to O 1 5.
            if (open && std::get<2>(items.back()) + 1 == t.Pos.P1) {
                std::get<2>(items.back()) = t.Pos.P2;
            } else {
                items.emplace_back('O', t.Pos.P1, t.Pos.P2);
            }
            open = true;
            lastType = t.TokenType;
            continue;
        }
        // Operators, blanks, separators and parentheses end the operand, so the next part begins a
        // new item.
        open = false;
    }
    std::string s;
    for (const auto& [kind, p1, p2] : items)
        s += (s.empty() ? "" : "|") + std::string(1, kind) + " " + std::to_string(p1) + " " +
             std::to_string(p2);
    return s;
}

TEST(XLSTokenizer, CorpusBoundariesAgreeWithOpenpyxl) {
    const std::vector<UnicodeString> corpus = LoadFormulaCorpus();
    // Keeps a missing or cut-off corpus from passing as a loop with little or nothing to check.
    ASSERT_GE(corpus.size(), 200u);
    // Without openpyxl every formula is still tokenized, and the test ends
    // skipped.
    outside_tools::LeftOut left_out;
    const bool compared = left_out.Have({outside_tools::openpyxl});
    std::istringstream expected;
    if (compared) {
        // The script reads the corpus by itself and its output is matched by position, so it must
        // print one line for each formula, in the order LoadFormulaCorpus returns them.
        const ProgramResult py = run_program(
            {"/usr/bin/python3",
             std::string(TAVRO_SOURCE_DIR) + "/tests/data/workbook/formulas/openpyxl_boundaries.py",
             std::string(TAVRO_TEST_DATA) + "/workbook/formulas/corpus.txt"});
        ASSERT_EQ(py.status, 0) << "openpyxl (python3-openpyxl) is needed: " << py.err;
        expected.str(py.out);
    }
    TXLSErrorManager errors;
    TXLSTokenizer t(errors);
    // One list serves the whole corpus, and Boundaries reads it from the start, so each Parse has
    // to replace what the last one left.
    TXLSTokenList list;
    for (const UnicodeString& f : corpus) {
        std::string line;
        if (compared) {
            // The line is taken before parsing, so a formula that throws still uses up its own
            // line and the later ones stay paired.
            ASSERT_TRUE(std::getline(expected, line));
        }
        t.SetFormula(f);
        try {
            ASSERT_TRUE(t.Parse(list)) << Utf8(f);
            if (compared) {
                EXPECT_EQ(Boundaries(list, f), line) << Utf8(f);
            }
        } catch (const VURORException& e) {
            // A refused formula is recorded as a failure and the loop goes on, so one run names
            // each formula that throws.
            ADD_FAILURE() << Utf8(f) << ": " << e.what();
        }
    }
    // Comes last so that the whole corpus has been tokenized before the test may end as skipped.
    TAVRO_SKIP_IF_LEFT_OUT(left_out);
}

} // namespace
