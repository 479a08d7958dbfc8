/*
 * Evaluates arithmetic text in a single pass, computing values while it parses. interpret() resets
 * the run's state and calls program(), whose rules descend through statement, simpexpr, term,
 * factor, primary and operand. They share one current token: a rule starts with it already read
 * and leaves the first token it can't use to its caller. A failed part is recorded by set_error()
 * and counted as 0 so that evaluation goes on, a later error replacing an earlier one; too deep
 * nesting throws instead, and interpret() turns that into an error code.
 */
#include "base/qv_interpret.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "base/code_pages.h"
#include "base/qv_format.h"
#include "base/str_copy.h"
#include "platform/win/code_page.h"
#include "platform/win/message_box.h"

namespace {

constexpr unsigned kTaskModal = 0x2000;
constexpr size_t kNumberLimit = 200;
constexpr size_t kNameLimit = 100;
constexpr double kPi = 3.14159265358979323846;

// Indexed by error code, so a new code needs its text at that very position. Only code 8 uses both
// arguments of format(), the text first and then the value.
const char16_t* const kErrorTexts[] = {
    u"",
    u"Błąd syntaktyczny",
    u"Nieznany operator arytmetyczny: %s",
    u"Nieznana funkcja: %s",
    u"Niepoprawny zapis funkcji: %s()",
    u"Brak nawiasu ')'",
    u"Niezdefiniowana zmienna: %s",
    u"Dzielenie przez zero",
    u"Błędny argument funkcji: %s(%lf)",
    u"Nieznany błąd w wyrażeniu",
    u"Redefiniowana zmienna: %s",
    u"Zmienna %s jest zablokowana",
    u"Niewłaściwy zapis liczby: %s",
    u"Błędne odwołanie do pozycji: %s",
    u"Odwołanie do nieaktywnej pozycji: %s",
    u"Brak nawiasu ']'",
    u"Zbyt głęboko zagnieżdżone wyrażenie",
};
const char16_t* const kWarningTexts[] = {
    u"",
    u"Prawdopodobnie błędny zapis liczby: %s",
};

// In the order of T_SQRT to T_CTAN: read_name() turns the index into a token kind, and operand()
// and function() turn the kind back into a name for their errors.
const char* const kFunctionNames[] = {"sqrt", "sin", "cos", "tan", "ctan"};

bool is_space(char c) {
    return w1250_ctype[static_cast<unsigned char>(c)] & W1250_SPACE;
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_letter(char c) {
    return w1250_ctype[static_cast<unsigned char>(c)] & (W1250_UPPER | W1250_LOWER);
}

UnicodeString wide(const std::string& text) {
    return win::cp1250_to_wide(text);
}

UnicodeString format(const char16_t* format_text, const UnicodeString& text, double value) {
    char16_t out[1024];
    qv_snprintf(out, sizeof out / sizeof out[0], format_text, text.c_str(), value);
    return out;
}

} // namespace

const char* InterpreterCommentChars = "{}";

QV_simp_intprt::QV_simp_intprt(GET_VAR_VAL_callback callback, void* data,
                               QV_simp_intprt_var_list* global_list, const char* comment_chars) {
    init(callback, data, global_list, comment_chars);
}

void QV_simp_intprt::init(GET_VAR_VAL_callback callback, void* data,
                          QV_simp_intprt_var_list* global_list, const char* comment_chars) {
    get_var_val = callback;
    callback_data = data;
    global_vars = global_list;
    if (!comment_chars) comment_chars = "{}";
    comment_open = comment_chars[0];
    // An empty string has no second character to read. A string of one character gives a closing
    // delimiter of 0, so its comment runs to the end of the text.
    comment_close = comment_open ? comment_chars[1] : 0;
    group_separator = ' ';
    names_mode = 0;
}

void QV_simp_intprt::set_error(int code, const UnicodeString& text, double value) {
    error_code = code;
    error_text = text;
    error_value = value;
}

// factor() and operand() each take one level, so the text "(1)" reaches depth 3: the outer factor,
// the factor inside the parentheses and the operand 1.
QV_simp_intprt::Nesting::Nesting(QV_simp_intprt& owner) : engine(owner) {
    if (++engine.depth > QV_INTERPRET_MAX_DEPTH) {
        // A constructor that throws gets no destructor call, so the count is taken back here.
        --engine.depth;
        throw QV_interp_error{16, UnicodeString(), 0.0};
    }
}

void QV_simp_intprt::push_token(const TOKEN* token_to_push) {
    pushed = *token_to_push;
    has_pushed = true;
}

bool QV_simp_intprt::interpret(const char* text, double* result) {
    last_assignment = 0.0;
    if (!text) {
        if (result) *result = 0.0;
        return true;
    }
    error_code = warning_code = 0;
    error_text.clear();
    warning_text.clear();
    error_value = 0.0;
    names_count = 0;
    has_pushed = false;
    depth = 0;
    text_start = cursor = text;
    try {
        double value = program();
        // Computed values are checked where they arise; this catches a lone variable whose stored
        // value is not finite.
        if (!std::isfinite(value)) {
            set_error(9);
            value = 0.0;
        }
        if (result) *result = value;
        return error_code == 0;
    } catch (const QV_interp_error& error) {
        // A thrown error skips the write to result, which then keeps the value the caller had in
        // it.
        set_error(error.code, error.text, error.value);
    } catch (...) {
        set_error(9);
    }
    return false;
}

UnicodeString QV_simp_intprt::get_error_str() const {
    if (error_code <= 0 || error_code >= int(std::size(kErrorTexts))) return UnicodeString();
    return format(kErrorTexts[error_code], error_text, error_value);
}

UnicodeString QV_simp_intprt::get_warning_str() const {
    if (warning_code <= 0 || warning_code >= int(std::size(kWarningTexts))) return UnicodeString();
    return format(kWarningTexts[warning_code], warning_text, 0.0);
}

int QV_simp_intprt::display_error(unsigned int style) {
    return win::MessageBoxW(nullptr, get_error_str().c_str(), u"Błąd",
                            style | kTaskModal | win::MB_ICONERROR);
}

// Runs the ordinary interpretation with variable() collecting names instead of looking them up, so
// an error such as the division by zero in "1/(a-b)" doesn't spoil the list. `found` receives the
// engine's own array, which later calls overwrite.
int QV_simp_intprt::get_var_names(const char* text, char (**found)[101]) {
    try {
        names_mode = 1;
        double scratch = 0.0;
        interpret(text, &scratch);
        names_mode = 0;
    } catch (...) {
        names_mode = 0;
        return -1;
    }
    if (found) *found = names;
    return names_count;
}

// Tokens.

bool QV_simp_intprt::next_token() {
    if (has_pushed) {
        token = pushed;
        has_pushed = false;
        return token.kind != T_FAILED;
    }
    for (;;) {
        while (is_space(*cursor))
            ++cursor;
        // Testing for the end first matters when comment_open is 0 (no comments): the terminating
        // zero would otherwise pass for a delimiter and the cursor would run past the text.
        if (!*cursor || *cursor != comment_open) break;
        ++cursor;
        if (comment_close != comment_open) {
            // An unclosed comment runs to the end of the text.
            while (*cursor && *cursor != comment_close)
                ++cursor;
            if (*cursor) ++cursor;
        }
    }
    token.name[0] = 0;
    token.value = 0.0;
    const char c = *cursor;
    if (is_letter(c)) {
        read_name();
        return true;
    }
    if (is_digit(c) || c == '.' || c == ',') {
        read_number();
        return true;
    }
    // In the order of T_PLUS to T_SEMICOLON: "^" is at index 4, which gives 7 + 4 = 11, T_POW.
    static const char kOperators[] = "+-*/^%=();";
    // Has to come before strchr(), which would find the terminating zero of kOperators too. The
    // cursor stays put, so further reads give T_END again.
    if (!c) {
        token.kind = T_END;
        return true;
    }
    if (const char* op = std::strchr(kOperators, c)) {
        token.kind = T_PLUS + int(op - kOperators);
        ++cursor;
        return true;
    }
    token.kind = T_FAILED;
    ++cursor;
    set_error(2, wide(std::string(1, c)));
    return false;
}

// Characters beyond kNameLimit are consumed but dropped, so longer names that share their first
// 100 characters are the same variable. A "]" ends the name: "a[1]b" gives "a[1]" and then "b".
// Function names match case-sensitively, so "Sin" is an ordinary variable.
void QV_simp_intprt::read_name() {
    size_t n = 0;
    for (;;) {
        const char c = *cursor;
        if (!(is_letter(c) || is_digit(c) || c == ':' || c == '[' || c == ']' || c == '_')) break;
        if (n < kNameLimit) token.name[n++] = c;
        ++cursor;
        if (c == ']') break;
    }
    token.name[n] = 0;
    token.kind = T_NAME;
    for (int k = 0; k < int(std::size(kFunctionNames)); ++k)
        if (std::strcmp(token.name, kFunctionNames[k]) == 0) token.kind = T_SQRT + k;
}

// Copies the number without its blanks and with "." as the point, then converts the copy: "1
// 234,5" becomes "1234.5". The token is a T_NUMBER even after an error, then worth 0, so the
// parser can carry on.
void QV_simp_intprt::read_number() {
    std::string text;
    bool point = false;
    bool too_long = false;
    bool bad = false; // a syntax error inside the number: it counts as 0
    for (;;) {
        const char c = *cursor;
        if (!c) break;
        if (text.size() >= kNumberLimit) {
            too_long = true;
            break;
        }
        if (c == group_separator || is_space(c)) {
            ++cursor;
        } else if (c == '.' || c == ',') {
            if (point) {
                set_error(1);
                bad = true;
            } else {
                text += '.';
            }
            point = true;
            ++cursor;
        } else if (is_digit(c)) {
            text += c;
            ++cursor;
        } else if (c == 'e' || c == 'E') {
            // An exponent needs a digit right after the "e" or after its sign, so "2e" is error 1.
            // cursor[2] is read only once cursor[1] has proved to be a sign and not the end of the
            // text.
            const char sign = cursor[1];
            const bool with_sign = (sign == '+' || sign == '-') && is_digit(cursor[2]);
            if (!is_digit(sign) && !with_sign) {
                set_error(1);
                bad = true;
                break;
            }
            text += 'e';
            cursor += 1;
            if (with_sign) text += *cursor++;
            while (is_digit(*cursor) && text.size() < kNumberLimit)
                text += *cursor++;
            if (is_digit(*cursor)) too_long = true;
            break;
        } else {
            break;
        }
    }
    token.kind = T_NUMBER;
    token.value = 0.0;
    if (too_long || text.size() >= kNumberLimit) {
        // The rest of the number is passed over.
        while (is_digit(*cursor) || *cursor == '.' || *cursor == ',' || *cursor == group_separator)
            ++cursor;
        set_error(12, wide(text.substr(0, kNumberLimit)));
        return;
    }
    if (text.size() >= 2 && text[0] == '0' && is_digit(text[1])) {
        warning_code = 1;
        warning_text = wide(text);
    }
    if (bad || text.empty() || text == ".") return;
    double value = 0.0;
    // from_chars() expects "." whatever the locale, which is why "," was replaced above. Its range
    // error covers both ends: "1e-400" becomes 0 without an error, "1e400" is error 12.
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Too small a number reads as 0; too large is no number at all.
        if (text.find("e-") == std::string::npos) set_error(12, wide(text));
        value = 0.0;
    }
    token.value = value;
}

// Grammar.

double QV_simp_intprt::program() {
    if (!next_token()) return 0.0;
    // The result is that of the last statement alone: "x = 4; x * 2" gives 8. After a final ";"
    // the statement is empty, so "2;" gives 0.
    double value = statement();
    while (token.kind == T_SEMICOLON) {
        next_token();
        value = statement();
    }
    if (token.kind != T_END) {
        // Keeps a more telling error already recorded: "(1 x" stays error 5, while "3 x" becomes
        // error 1.
        if (!error_code) set_error(1);
        return 0.0;
    }
    return value;
}

// Telling "x = 4" from "x + 4" takes one token of lookahead. When no "=" follows, that token is
// pushed back and the name made current again, so simpexpr() starts as if nothing more had been
// read. Assignments don't chain: with y known, "x = y = 3" stops at the second "=" with error 1.
double QV_simp_intprt::statement() {
    if (token.kind == T_END) return 0.0;
    if (token.kind == T_NAME) {
        const TOKEN name = token;
        next_token();
        if (token.kind == T_ASSIGN) {
            next_token();
            const double value = simpexpr();
            last_assignment = value;
            // Names mode values are stand-ins: they are not stored.
            if (!names_mode) local_vars.set_add_var(name.name, value);
            return 0.0;
        }
        push_token(&token);
        token = name;
    }
    return simpexpr();
}

double QV_simp_intprt::simpexpr() {
    double value = term();
    while (token.kind == T_PLUS || token.kind == T_MINUS) {
        const int op = token.kind;
        next_token();
        const double right = term();
        value = finite(op == T_PLUS ? value + right : value - right);
    }
    return value;
}

// A "%" after the first factor needs another factor behind it, so "50%" alone is error 1. After a
// "*" it only scales the right operand: "200 * 10%" goes through right = 0.1 to 20.
double QV_simp_intprt::term() {
    double value = factor();
    if (token.kind == T_PERCENT) {
        // "a %" multiplies by a hundredth of a what follows, "*" or not.
        value *= 0.01;
        next_token();
        if (token.kind == T_MUL) next_token();
        value = finite(value * factor());
    }
    while (token.kind == T_MUL || token.kind == T_DIV) {
        const int op = token.kind;
        next_token();
        double right = factor();
        if (op == T_MUL) {
            if (token.kind == T_PERCENT) {
                right *= 0.01;
                next_token();
            }
            value = finite(value * right);
        } else if (right == 0.0) {
            set_error(7);
            value = 0.0;
        } else {
            value = finite(value / right);
        }
    }
    return value;
}

// The exponent is a recursive call, so it takes in any further "^" before this level computes:
// 2^3^2 works out 3^2 = 9 first and then 2^9 = 512. The exponent may start with a sign, so 2^-1 is
// 0.5.
double QV_simp_intprt::factor() {
    const Nesting level(*this);
    const double base = primary();
    if (token.kind != T_POW) return base;
    next_token();
    const double exponent = factor();
    const double value = std::pow(base, exponent);
    // Catches a power with no real value, such as (-8)^0.5, and an infinite one, such as 0^-1; the
    // error carries the base.
    if (!std::isfinite(value)) {
        set_error(8, u"pow", base);
        return 0.0;
    }
    return value;
}

double QV_simp_intprt::primary() {
    if (token.kind != T_LPAREN) return operand();
    next_token();
    const double value = simpexpr();
    if (token.kind != T_RPAREN) {
        set_error(5);
        return 0.0;
    }
    next_token();
    return value;
}

double QV_simp_intprt::operand() {
    const Nesting level(*this);
    const int kind = token.kind;
    switch (kind) {
    case T_NUMBER: {
        const double value = token.value;
        next_token();
        return value;
    }
    case T_NAME: {
        // Looked up before next_token(), which overwrites token.name.
        const double value = variable(token.name);
        next_token();
        return value;
    }
    case T_SQRT:
    case T_SIN:
    case T_COS:
    case T_TAN:
    case T_CTAN: {
        next_token();
        if (token.kind != T_LPAREN) {
            set_error(4, wide(kFunctionNames[kind]));
            return 0.0;
        }
        next_token();
        const double argument = simpexpr();
        if (token.kind != T_RPAREN) {
            set_error(5);
            return 0.0;
        }
        next_token();
        return function(kind, argument);
    }
    // The sign normally goes to operand(), which takes no "^", so in -2^2 factor() raises -2.
    // Before a parenthesis it goes to factor(), which takes in the power first, so -(2)^2 negates
    // 4.
    case T_PLUS:
    case T_MINUS: {
        next_token();
        double value;
        if (token.kind == T_NUMBER || token.kind == T_NAME ||
            (token.kind >= T_SQRT && token.kind <= T_CTAN)) {
            value = operand();
        } else if (token.kind == T_LPAREN) {
            value = factor();
        } else {
            if (token.kind != T_FAILED) set_error(1);
            return 0.0;
        }
        return kind == T_MINUS && value != 0.0 ? -value : value;
    }
    case T_FAILED:
        return 0.0; // the failed read has recorded its error
    default:
        set_error(1);
        return 0.0;
    }
}

double QV_simp_intprt::function(int kind, double argument) {
    const char* name = kFunctionNames[kind];
    const double radians = argument * kPi / 180.0;
    double value = 0.0;
    switch (kind) {
    case T_SQRT:
        value = argument < 0.0 ? NAN : std::sqrt(argument);
        break;
    case T_SIN:
        value = std::sin(radians);
        break;
    case T_COS:
        value = std::cos(radians);
        break;
    case T_TAN:
        value = std::tan(radians);
        break;
    default: {
        const double tangent = std::tan(radians);
        // In floating point the tangent of 180 degrees comes out near 1e-16 instead of 0, so
        // comparing with 0 would let ctan(180) through as a huge number.
        value = std::fabs(tangent) < 1e-12 ? NAN : 1.0 / tangent;
        break;
    }
    }
    if (!std::isfinite(value)) {
        set_error(8, wide(name), argument);
        return 0.0;
    }
    return value;
}

double QV_simp_intprt::variable(const char* name) {
    if (names_mode) {
        // A value of 1 rather than 0 keeps a text such as "5/a" from failing on division by zero.
        if (names_count < int(std::size(names))) str_n_cpy(names[names_count++], name, 101);
        return 1.0;
    }
    double value = 0.0;
    if (local_vars.get_var_val(name, &value)) return value;
    if (get_var_val) {
        // The callback takes a writable name, so it gets a copy and can't alter the one that the
        // error messages and the global lookup still use.
        char copy[101];
        str_n_cpy(copy, name, sizeof copy);
        switch (get_var_val(copy, &value, callback_data)) {
        case GET_VAR_FOUND:
            return value;
        case GET_VAR_LOCKED:
            set_error(11, wide(name));
            return 0.0;
        case GET_VAR_BAD_REFERENCE:
            set_error(13, wide(name));
            return 0.0;
        case GET_VAR_INACTIVE:
            set_error(14, wide(name));
            return 0.0;
        case GET_VAR_NO_BRACKET:
            set_error(15, wide(name));
            return 0.0;
        default:
            break;
        }
    }
    if (global_vars && global_vars->get_var_val(name, &value)) return value;
    set_error(6, wide(name));
    return 0.0;
}

double QV_simp_intprt::finite(double value) {
    if (std::isfinite(value)) return value;
    set_error(9);
    return 0.0;
}

// The handle and the free functions.

QV_simp_interpret::QV_simp_interpret(QV_simp_intprt_var_list* global_list,
                                     const char* comment_chars)
    : engine(new QV_simp_intprt(nullptr, nullptr, global_list, comment_chars)) {}

QV_simp_interpret::QV_simp_interpret(GET_VAR_VAL_callback callback, void* data,
                                     QV_simp_intprt_var_list* global_list,
                                     const char* comment_chars)
    : engine(new QV_simp_intprt(callback, data, global_list, comment_chars)) {}

QV_simp_interpret::QV_simp_interpret(GET_VAR_VAL_callback callback, void* data,
                                     const char* comment_chars)
    : engine(new QV_simp_intprt(callback, data, nullptr, comment_chars)) {}

QV_simp_interpret::~QV_simp_interpret() {
    delete engine;
}

// The interpreter lives for this call only, so variables don't carry over, but the text can set
// its own: "r = 3; r * r" gives 9.
bool expression(const char* text, double* result) {
    QV_simp_interpret interpreter(nullptr, InterpreterCommentChars);
    const bool ok = interpreter.interpret(text, result);
    if (!ok) interpreter.display_error(win::MB_OK);
    return ok;
}

bool expression_silent(const char* text, double* result) {
    QV_simp_interpret interpreter(nullptr, InterpreterCommentChars);
    return interpreter.interpret(text, result);
}

// Validity is tested by evaluating, so a well-formed text such as "1/0" is invalid as well.
bool is_valid_expression(const char* text) {
    double scratch = 0.0;
    return expression_silent(text, &scratch);
}
