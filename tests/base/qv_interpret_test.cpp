/*
 * Drives the expression interpreter from text to result. Most cases are rows of a table giving the
 * text, whether it succeeds, the value written, and the error or warning with its Polish message.
 * Names can come from a callback, from variables the interpreter keeps, or from a global list
 * handed to it. Rows that need neither the callback nor the global list also run through the free
 * functions, which have to agree with the class. The remaining tests cover what a single text
 * can't show, such as variables that last between calls, the listing of names, the error box and
 * the locale.
 */
#include "base/qv_interpret.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/win/message_box.h"

namespace {

// Rows expecting this value prove that the caller's variable was left alone, as opposed to being
// set to 0. That happens for excessive nesting and for a redefinition; the other failures in the
// table still write a number.
constexpr double kUnwritten = -999.0;

// Variables the callback knows; other answers it gives by name.
GET_VAR_VAL_type callback(char* name, double* value, void*) {
    static QV_simp_intprt_var_list once(true);
    // The comma expression stores the value first and then returns the answer code.
    if (std::strcmp(name, "v") == 0) return *value = 2.5, GET_VAR_FOUND;
    if (std::strcmp(name, "nanvar") == 0) return *value = NAN, GET_VAR_FOUND;
    if (std::strcmp(name, "locked") == 0) return GET_VAR_LOCKED;
    if (std::strcmp(name, "badref") == 0) return GET_VAR_BAD_REFERENCE;
    if (std::strcmp(name, "inactive") == 0) return GET_VAR_INACTIVE;
    if (std::strcmp(name, "bracket") == 0) return GET_VAR_NO_BRACKET;
    if (std::strcmp(name, "dup") == 0) {
        // A source of its own that forbids redefinition throws code 10.
        once.clear_var_list();
        once.set_add_var(name, 1);
        once.set_add_var(name, 2);
    }
    // After this answer the search goes on, which is how "g" is still found in the global list and
    // "abc" ends as undefined, code 6.
    return GET_VAR_VAL_type(7); // any other answer: not found here
}

// The last three fields have defaults, so that rows without warnings or outside variables can
// leave them out.
struct Row {
    const char* text;
    bool ok;
    double value; // the value written (kUnwritten when none is)
    int error;
    std::u16string message;
    // A warning doesn't make the text fail: "007" is accepted as 7 and reports warning 1.
    int warning = 0;
    std::u16string warning_message = u"";
    bool uses_variables = false; // needs the callback or the global list
};

// The table stores c_str() pointers into these strings, so they must be defined before it: objects
// of one file are initialized in the order they are written. They also must not be modified
// afterwards. The number has 201 digits, while the expected message repeats 200 of them.
const std::string kDigits201(201, '9');
const std::u16string kDigits200(200, u'9');

// Nesting: as deep as the interpreter goes, and far past it (each of these
// overflowed the stack before the depth was bounded).
std::string repeated(const std::string& part, int times, const std::string& tail) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text + tail;
}
// Two below the bound is the deepest nesting of parentheses that still succeeds. One more gives
// error 16, so the pair of texts below marks the exact edge.
const int kDeepestParens = QV_INTERPRET_MAX_DEPTH - 2;
const std::string kParensAtLimit =
    repeated("(", kDeepestParens, "1") + std::string(size_t(kDeepestParens), ')');
const std::string kParensPastLimit =
    repeated("(", kDeepestParens + 1, "1") + std::string(size_t(kDeepestParens + 1), ')');
// These texts nest in four ways: bare parentheses, signs, powers and function calls. The opened
// parentheses are not closed, yet the expected error is 16 and not the missing bracket, 5, because
// the depth runs out long before the end of the text.
const std::string kOpenParens(30000, '(');
const std::string kSigns = repeated("-(", 30000, "1");
const std::string kPowers = repeated("2^", 30000, "1");
const std::string kFunctions = repeated("sqrt(", 30000, "1");
const std::u16string kTooDeep = u"Zbyt głęboko zagnieżdżone wyrażenie";

// Some rows show rules that are easy to break. Powers bind from the right: 2^3^2 is 2^9 = 512. A
// sign directly before a number belongs to it, so -2^2 is 4, but -(2)^2 is -4. A percentage
// multiplies what follows, even across a plus: 50% + 10 is 0.5 * 10 = 5. A failed part counts as 0
// and the rest is still computed, so 2+1/0 fails and writes 2. A text ending in an assignment or a
// semicolon gives 0.
const Row kRows[] = {
    // Empty texts and comments.
    {nullptr, true, 0, 0, u""},
    {"", true, 0, 0, u""},
    {"   ", true, 0, 0, u""},
    {"{note}", true, 0, 0, u""},
    {"{a} 2 {b}", true, 2, 0, u""},
    {"2 {never closed", true, 2, 0, u""},
    // Numbers.
    {"1,5+1.5", true, 3, 0, u""},
    {"1.2.3", false, 0, 1, u"Błąd syntaktyczny"},
    {"1,2,3", false, 0, 1, u"Błąd syntaktyczny"},
    {"1 000 000", true, 1000000, 0, u""},
    {"2e3", true, 2000, 0, u""},
    {"1.5E+2", true, 150, 0, u""},
    {"2e-3", true, 0.002, 0, u""},
    {"2e", false, 0, 1, u"Błąd syntaktyczny"},
    {"2ex", false, 0, 1, u"Błąd syntaktyczny"},
    {"007", true, 7, 0, u"", 1, u"Prawdopodobnie błędny zapis liczby: 007"},
    {"0.7", true, 0.7, 0, u""},
    {".5", true, 0.5, 0, u""},
    {kDigits201.c_str(), false, 0, 12, u"Niewłaściwy zapis liczby: " + kDigits200},
    {"1e-400", true, 0, 0, u""},
    // Operators and their binding.
    {"2+3*4", true, 14, 0, u""},
    {"(2+3)*4", true, 20, 0, u""},
    {"10-4-3", true, 3, 0, u""},
    {"100/10/5", true, 2, 0, u""},
    {"2^3^2", true, 512, 0, u""},
    {"-2^2", true, 4, 0, u""},
    {"-(2)^2", true, -4, 0, u""},
    {"2*-3", true, -6, 0, u""},
    {"--3", false, -3, 1, u"Błąd syntaktyczny"}, // the failed sign counts 0: 0 - 3
    {"50%*8", true, 4, 0, u""},
    {"50% 8", true, 4, 0, u""},
    {"8*50%", true, 4, 0, u""},
    {"50% + 10", true, 5, 0, u""},
    {"50%", false, 0, 1, u"Błąd syntaktyczny"},
    {"8/50%", false, 0, 1, u"Błąd syntaktyczny"},
    {"1/0", false, 0, 7, u"Dzielenie przez zero"},
    {"1/(2-2)", false, 0, 7, u"Dzielenie przez zero"},
    {"2+1/0", false, 2, 7, u"Dzielenie przez zero"},
    {"(2", false, 0, 5, u"Brak nawiasu ')'"},
    {"12 m", false, 0, 1, u"Błąd syntaktyczny"},
    {"2#3", false, 0, 2, u"Nieznany operator arytmetyczny: #"},
    {"2+#", false, 0, 2, u"Nieznany operator arytmetyczny: #"},
    // Functions, in degrees.
    {"sin(90)", true, 1, 0, u""},
    {"cos(0)", true, 1, 0, u""},
    {"tan(45)", true, 1, 0, u""},
    {"ctan(45)", true, 1, 0, u""},
    {"sqrt(16)", true, 4, 0, u""},
    {"sin 30", false, 0, 4, u"Niepoprawny zapis funkcji: sin()"},
    {"sqrt(16", false, 0, 5, u"Brak nawiasu ')'"},
    {"ctan(180)", false, 0, 8, u"Błędny argument funkcji: ctan(180.000000)"},
    // Results that are no finite number.
    {"sqrt(-4)", false, 0, 8, u"Błędny argument funkcji: sqrt(-4.000000)"},
    {"1+sqrt(-4)", false, 1, 8, u"Błędny argument funkcji: sqrt(-4.000000)"},
    {"(-8)^(1/3)", false, 0, 8, u"Błędny argument funkcji: pow(-8.000000)"},
    {"0^-1", false, 0, 8, u"Błędny argument funkcji: pow(0.000000)"},
    {"10^400", false, 0, 8, u"Błędny argument funkcji: pow(10.000000)"},
    {"1e308*10", false, 0, 9, u"Nieznany błąd w wyrażeniu"},
    {"1e308+1e308", false, 0, 9, u"Nieznany błąd w wyrażeniu"},
    {"1/1e-320", false, 0, 9, u"Nieznany błąd w wyrażeniu"},
    {"1e400", false, 0, 12, u"Niewłaściwy zapis liczby: 1e400"},
    // Variables, assignments and statements.
    {"abc", false, 0, 6, u"Niezdefiniowana zmienna: abc"},
    {"c[2]", false, 0, 6, u"Niezdefiniowana zmienna: c[2]"},
    {"x = 4; x * 2", true, 8, 0, u""},
    {"x = 4", true, 0, 0, u""},
    {"1;", true, 0, 0, u""},
    {"1; 2", true, 2, 0, u""},
    {"v * 2", true, 5, 0, u"", 0, u"", true},
    {"g + 1", true, 11, 0, u"", 0, u"", true},
    {"nanvar + 1", false, 0, 9, u"Nieznany błąd w wyrażeniu", 0, u"", true},
    {"locked", false, 0, 11, u"Zmienna locked jest zablokowana", 0, u"", true},
    {"badref", false, 0, 13, u"Błędne odwołanie do pozycji: badref", 0, u"", true},
    {"inactive", false, 0, 14, u"Odwołanie do nieaktywnej pozycji: inactive", 0, u"", true},
    {"bracket", false, 0, 15, u"Brak nawiasu ']'", 0, u"", true},
    {"1 + dup", false, kUnwritten, 10, u"Redefiniowana zmienna: dup", 0, u"", true},
    // Nesting depth.
    {kParensAtLimit.c_str(), true, 1, 0, u""},
    {kParensPastLimit.c_str(), false, kUnwritten, 16, kTooDeep},
    {kOpenParens.c_str(), false, kUnwritten, 16, kTooDeep},
    {kSigns.c_str(), false, kUnwritten, 16, kTooDeep},
    {kPowers.c_str(), false, kUnwritten, 16, kTooDeep},
    {kFunctions.c_str(), false, kUnwritten, 16, kTooDeep},
};

} // namespace

TEST(QvInterpret, Table) {
    QV_simp_intprt_var_list global(false);
    global.add_var("g", 10);
    for (const Row& row : kRows) {
        // A null text can't be turned into a std::string, and the nesting rows run to tens of
        // thousands of characters, so the trace shows at most 40.
        const std::string shown = row.text ? std::string(row.text).substr(0, 40) : "(null)";
        SCOPED_TRACE(shown);
        // Each row gets a new interpreter, because variables persist: the x set by one row would
        // otherwise be known to the next.
        QV_simp_interpret interpreter(callback, nullptr, &global, "{}");
        // Starting from the marker shows whether interpret wrote anything at all.
        double value = kUnwritten;
        EXPECT_EQ(interpreter.interpret(row.text, &value), row.ok);
        if (std::isnan(row.value))
            EXPECT_TRUE(std::isnan(value));
        else
            EXPECT_NEAR(value, row.value, 1e-9);
        EXPECT_EQ(interpreter.get_err_type(), row.error);
        EXPECT_EQ(interpreter.get_error_str(), row.message);
        EXPECT_EQ(interpreter.get_warning_type(), row.warning);
        EXPECT_EQ(interpreter.get_warning_str(), row.warning_message);
        // Rows that use the callback or "g" are left out, since the free functions have neither
        // and would report an undefined variable.
        if (!row.uses_variables) {
            // The free functions run the same interpreter without variables.
            double silent = kUnwritten;
            EXPECT_EQ(expression_silent(row.text, &silent), row.ok);
            EXPECT_NEAR(silent, row.value, 1e-9);
            EXPECT_EQ(is_valid_expression(row.text), row.ok);
        }
    }
}

TEST(QvInterpret, LocalVariablesAndLastAssignment) {
    QV_simp_interpret interpreter(nullptr, "{}");
    double value = 0;
    EXPECT_TRUE(interpreter.interpret("x = 4; x * 2", &value));
    EXPECT_EQ(value, 8);
    EXPECT_EQ(interpreter.get_last_var_value(), 4);
    // Locals persist from one text to the next; the last assignment doesn't.
    EXPECT_TRUE(interpreter.interpret("x + 1", &value));
    EXPECT_EQ(value, 5);
    // This text assigned nothing, so the value of the last assignment is back to 0 although x
    // still holds 4.
    EXPECT_EQ(interpreter.get_last_var_value(), 0);
    // An assignment is stored even when its right side failed.
    EXPECT_FALSE(interpreter.interpret("y = 3 + 1/0", &value));
    EXPECT_TRUE(interpreter.interpret("y", &value));
    EXPECT_EQ(value, 3);
    interpreter.add_local_var("z", 7);
    EXPECT_TRUE(interpreter.interpret("z*z", &value));
    EXPECT_EQ(value, 49);
    interpreter.clear_local_var_list();
    EXPECT_FALSE(interpreter.interpret("x", &value));
    EXPECT_EQ(interpreter.get_err_type(), 6);
}

TEST(QvInterpret, CommentDelimitersAndSeparator) {
    QV_simp_interpret same(nullptr, "||");
    double value = 0;
    // With equal delimiters no comment can be told from its end, so the bars drop out and 2+3
    // remains.
    EXPECT_TRUE(same.interpret("|2|+|3", &value)); // both the same: each one is skipped alone
    EXPECT_EQ(value, 5);
    QV_simp_interpret brackets(nullptr, "<>");
    // The text inside the delimiters isn't parsed, so the unfinished "x*" causes no error.
    EXPECT_TRUE(brackets.interpret("<x*> 4 <y>", &value));
    EXPECT_EQ(value, 4);
    brackets.set_separator('\'');
    EXPECT_TRUE(brackets.interpret("1'000'000", &value));
    EXPECT_EQ(value, 1000000);
    // The free functions take their comment delimiters from this global pointer. It is put back
    // below, since the table test relies on braces being the default.
    const char* saved = InterpreterCommentChars;
    InterpreterCommentChars = "[]";
    EXPECT_TRUE(expression_silent("[a] 6", &value));
    EXPECT_EQ(value, 6);
    InterpreterCommentChars = saved;
}

TEST(QvInterpret, NamesMode) {
    QV_simp_interpret interpreter(nullptr, "{}");
    char(*names)[101] = nullptr;
    // An index belongs to the name, so c[2] is one entry and the 2 isn't evaluated separately.
    EXPECT_EQ(interpreter.get_var_names("a/b + c[2]", &names), 3);
    EXPECT_STREQ(names[0], "a");
    EXPECT_STREQ(names[1], "b");
    EXPECT_STREQ(names[2], "c[2]");
    // The assigned name counts as well, and y is listed once although it occurs twice.
    EXPECT_EQ(interpreter.get_var_names("x = y + y", &names), 2);
    EXPECT_STREQ(names[1], "y");
    double value = 0;
    EXPECT_FALSE(interpreter.interpret("x", &value)); // names mode stores nothing
    // The text has twelve names but the list stops at ten, so j is the last one kept.
    EXPECT_EQ(interpreter.get_var_names("a+b+c+d+e+f+g+h+i+j+k+l", &names), 10);
    EXPECT_STREQ(names[9], "j");
    // A name longer than 100 characters is taken whole and kept as 100.
    const std::string long_name(150, 'n');
    // An entry has 101 characters, which leaves 100 for the name and one for the terminator.
    EXPECT_EQ(interpreter.get_var_names((long_name + "+1").c_str(), &names), 1);
    EXPECT_EQ(std::strlen(names[0]), 100u);
}

TEST(QvInterpret, VariableListsCompareExactly) {
    QV_simp_intprt_var_list list(true);
    list.add_var("Name", 1);
    list.add_var("name", 2);
    double value = 0;
    EXPECT_TRUE(list.get_var_val("name", &value));
    EXPECT_EQ(value, 2);
    // The case of letters matters: "Name" and "name" are two variables, and "NAME" is neither.
    EXPECT_FALSE(list.get_var_val("NAME", &value));
    try {
        // The list was made with true, which forbids redefinition through set_add_var. The
        // exception carries the code and the name.
        list.set_add_var("Name", 3);
        FAIL() << "redefinition allowed";
    } catch (const QV_interp_error& error) {
        EXPECT_EQ(error.code, 10);
        EXPECT_EQ(error.text, u"Name");
    }
    for (int i = 0; i < 10; ++i)
        list.add_var(("v" + std::to_string(i)).c_str(), i);
    // Two names and ten more make 12; the refused redefinition added nothing.
    EXPECT_EQ(list.count(), 12u);
    EXPECT_EQ(list.capacity(), 27u); // 1, 3, 9, 27: a full list triples
    list.clear_var_list();
    EXPECT_FALSE(list.get_var_val("name", &value));
}

TEST(QvInterpret, ErrorBoxAndLocale) {
    struct Box {
        std::u16string text, caption;
        unsigned type = 0;
    };
    // Static, so that the lambda can reach it without a capture and still be passed as a hook.
    static Box box;
    const auto previous = win::set_message_box_hook(
        [](void*, const char16_t* text, const char16_t* caption, unsigned type) {
            box = Box{text, caption, type};
            return win::IDOK;
        });
    // The name is copied into a string because a later setlocale call may overwrite the buffer it
    // returns.
    const std::string locale_before = std::setlocale(LC_ALL, nullptr);
    double value = 0;
    EXPECT_TRUE(expression("2*3", &value));
    // A successful expression must show no box, so the caption is still empty here.
    EXPECT_TRUE(box.caption.empty());
    EXPECT_FALSE(expression("1/0", &value));
    EXPECT_EQ(box.text, u"Dzielenie przez zero");
    EXPECT_EQ(box.caption, u"Błąd");
    EXPECT_EQ(box.type, 0x2000u | win::MB_ICONERROR);
    // The earlier hook is put back so that later tests don't write into this box.
    win::set_message_box_hook(previous);
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale_before);
}

// A minus sign leaves a zero as it is: no negative zero comes out (it would
// show as "-0").
TEST(QvInterpret, MinusOfZeroIsZero) {
    for (const char* text : {"-0", "-(0)", "-(2-2)", "-0*5", "-sqrt(0)"}) {
        double value = kUnwritten;
        ASSERT_TRUE(expression_silent(text, &value)) << text;
        EXPECT_EQ(value, 0.0) << text;
        // The comparison above can't tell the two zeros apart, as -0.0 == 0.0 is true, so the sign
        // bit is checked too.
        EXPECT_FALSE(std::signbit(value)) << text;
    }
    double value = 0;
    ASSERT_TRUE(expression_silent("-2", &value));
    EXPECT_TRUE(std::signbit(value));
}
