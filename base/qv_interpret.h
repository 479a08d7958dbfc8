#pragma once
// A small interpreter of arithmetic expressions in 8-bit (Windows-1250) text:
// decimal numbers ("." or "," as decimal point, blanks inside numbers
// skipped, exponents), + - * / ^ % and parentheses, the functions sqrt, sin,
// cos, tan and ctan (angles in degrees), named variables, assignments
// ("x = 4"), statements separated by ";", and comments between two delimiter
// characters ("{note}"). Numbers are read without regard to the process's
// locale, which the interpreter never changes.
//
// Binding, loosest first: + and - (left to right); * and / (left to right),
// where "a %" multiplies by a * 0.01 what follows it ("50% 8" is 4) and
// "b * a %" is b * a * 0.01; ^ (from the right: 2^3^2 is 512); a sign binds to
// its operand alone (-2^2 is 4) or to a whole parenthesised factor (-(2)^2 is
// -4).
//
// Error codes (get_err_type) and their messages (get_error_str):
//   0 none                         8 bad function argument (text, value)
//   1 syntax error                 9 other error, or a result that is not a
//   2 unknown operator character      finite number
//   3 unknown function (unused)   10 redefined variable
//   4 function without "("        11 variable locked (callback)
//   5 missing ")"                 12 bad number (over 200 characters, or
//   6 undefined variable              too large)
//   7 division by zero            13 bad reference (callback)
//                                 14 inactive reference (callback)
//                                 15 missing "]" (callback)
//                                 16 expression nested too deeply
// A result that is not a finite number is always an error: the square root of
// a negative number and a power without a real value are error 8, an
// operation that overflows is error 9.
// Parentheses, signs, function arguments and powers nest at most
// QV_INTERPRET_MAX_DEPTH deep; deeper nesting stops the interpretation with
// error 16, so no text can exhaust the stack.
// Warning 1 (get_warning_type) marks a number written with a leading zero
// ("007"); it never makes the interpretation fail.
#include "base/qv_interp_vars.h"
#include "base/wide_string.h"

constexpr int QV_INTERPRET_MAX_DEPTH = 200;

// The variable callback's answers; any other answer counts as not found.
enum GET_VAR_VAL_type : int {
    GET_VAR_FOUND = 0,         // the value has been written
    GET_VAR_NOT_FOUND = 1,     // the search goes on
    GET_VAR_LOCKED = 2,        // error 11
    GET_VAR_BAD_REFERENCE = 3, // error 13
    GET_VAR_INACTIVE = 4,      // error 14
    GET_VAR_NO_BRACKET = 5,    // error 15
};
// Asked for a name with a place for its value and the caller's data.
using GET_VAR_VAL_callback = GET_VAR_VAL_type (*)(char* name, double* value, void* data);

// The engine. QV_simp_interpret below is the handle most callers use.
class QV_simp_intprt {
public:
    enum TokenKind : int {
        T_SQRT = 0,
        T_SIN = 1,
        T_COS = 2,
        T_TAN = 3,
        T_CTAN = 4,
        T_NAME = 5,
        T_NUMBER = 6,
        T_PLUS = 7,
        T_MINUS = 8,
        T_MUL = 9,
        T_DIV = 10,
        T_POW = 11,
        T_PERCENT = 12,
        T_ASSIGN = 13,
        T_LPAREN = 14,
        T_RPAREN = 15,
        T_SEMICOLON = 16,
        T_END = 17,
        T_FAILED = -1, // a character that starts no token (error 2)
    };
    struct TOKEN {
        int kind;
        char name[101];
        double value;
    };

    // Variables are looked up in the local list, then through the callback,
    // then in the global list (owned by the caller; may be null). The comment
    // delimiters are the first two characters of `comment_chars` ("{}" when
    // null).
    QV_simp_intprt(GET_VAR_VAL_callback callback, void* data, QV_simp_intprt_var_list* global_list,
                   const char* comment_chars);
    QV_simp_intprt(const QV_simp_intprt&) = delete;
    QV_simp_intprt& operator=(const QV_simp_intprt&) = delete;
    ~QV_simp_intprt() = default;

    // Sets callback, data, global list, delimiters, separator and names mode
    // again; errors, lists and names stay.
    void init(GET_VAR_VAL_callback callback, void* data, QV_simp_intprt_var_list* global_list,
              const char* comment_chars);

    // Evaluates the text; true when no error was recorded. A null text gives
    // 0 and true. On an error the value is the one reached with each failed
    // part counted as 0, or 0 when the text stops at a token that can't
    // continue it.
    bool interpret(const char* text, double* result);
    UnicodeString get_error_str() const;
    UnicodeString get_warning_str() const;
    int get_err_type() const { return error_code; }
    int get_warning_type() const { return warning_code; }
    double get_err_value() const { return error_value; }
    // Shows get_error_str() in a task-modal error box captioned "Błąd" with
    // the given style flags; the box's answer.
    int display_error(unsigned int style);
    void set_gv_data(void* data) { callback_data = data; }
    // The grouping character skipped inside numbers (a blank by default).
    void set_separator(char separator) { group_separator = separator; }
    // The value of the last assignment of the latest interpret.
    double get_last_var_value() const { return last_assignment; }
    void clear_local_var_list() { local_vars.clear_var_list(); }
    void add_local_var(const char* name, double value) { local_vars.set_add_var(name, value); }
    // Interprets the text with every name worth 1 and collects the names met
    // (at most 10, repeats included, assignment targets left out); points
    // `names` at them and returns their count.
    int get_var_names(const char* text, char (**names)[101]);

    // The statements of the current text; sets error 1 when they stop at a
    // token other than the end. Returns their value.
    double program();
    // One expression at the current token.
    double simpexpr();
    // Makes the token the pushed-back one (one level).
    void push_token(const TOKEN* token);

private:
    bool next_token();
    void read_number();
    void read_name();
    double statement();
    double term();
    double factor();
    double primary();
    double operand();
    double function(int kind, double argument);
    double variable(const char* name);
    double finite(double value);
    // Counts one level of nesting for the scope of a grammar rule that can
    // recur; throws error 16 past QV_INTERPRET_MAX_DEPTH.
    struct Nesting {
        explicit Nesting(QV_simp_intprt& engine);
        ~Nesting() { --engine.depth; }
        QV_simp_intprt& engine;
    };
    void set_error(int code, const UnicodeString& text = UnicodeString(), double value = 0.0);

    int names_mode = 0;
    TOKEN token{};
    const char* text_start = nullptr;
    const char* cursor = nullptr;
    char group_separator = ' ';
    TOKEN pushed{};
    bool has_pushed = false;
    int depth = 0;
    int error_code = 0;
    UnicodeString error_text;
    double error_value = 0.0;
    int warning_code = 0;
    UnicodeString warning_text;
    QV_simp_intprt_var_list local_vars{false};
    GET_VAR_VAL_callback get_var_val = nullptr;
    void* callback_data = nullptr;
    int names_count = 0;
    char names[10][101] = {};
    QV_simp_intprt_var_list* global_vars = nullptr;
    double last_assignment = 0.0;
    char comment_open = '{';
    char comment_close = '}';
};

// The handle: owns one engine and forwards to it.
class QV_simp_interpret {
public:
    QV_simp_interpret(QV_simp_intprt_var_list* global_list, const char* comment_chars);
    QV_simp_interpret(GET_VAR_VAL_callback callback, void* data,
                      QV_simp_intprt_var_list* global_list, const char* comment_chars);
    QV_simp_interpret(GET_VAR_VAL_callback callback, void* data, const char* comment_chars);
    QV_simp_interpret(const QV_simp_interpret&) = delete;
    QV_simp_interpret& operator=(const QV_simp_interpret&) = delete;
    ~QV_simp_interpret();

    bool interpret(const char* text, double* result) { return engine->interpret(text, result); }
    UnicodeString get_error_str() const { return engine->get_error_str(); }
    UnicodeString get_warning_str() const { return engine->get_warning_str(); }
    int get_err_type() const { return engine->get_err_type(); }
    int get_warning_type() const { return engine->get_warning_type(); }
    int display_error(unsigned int style) { return engine->display_error(style); }
    void set_gv_data(void* data) { engine->set_gv_data(data); }
    void set_separator(char separator) { engine->set_separator(separator); }
    double get_last_var_value() const { return engine->get_last_var_value(); }
    void clear_local_var_list() { engine->clear_local_var_list(); }
    void add_local_var(const char* name, double value) { engine->add_local_var(name, value); }
    int get_var_names(const char* text, char (**names)[101]) {
        return engine->get_var_names(text, names);
    }

private:
    QV_simp_intprt* engine;
};

// The comment delimiters the free functions use: two characters, "{}" at
// first.
extern const char* InterpreterCommentChars;

// Each runs a temporary interpreter without variables over the text.
// Interprets; on failure shows the error in a task-modal box captioned "Błąd".
bool expression(const char* text, double* result);
// Interprets and shows nothing.
bool expression_silent(const char* text, double* result);
// Whether the text interprets without error.
bool is_valid_expression(const char* text);
