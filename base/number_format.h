#pragma once
// Rounding and printing numbers for display. The printing functions return
// texts in a ring of 20 static buffers of 101 bytes, so a result stays valid
// until twenty further results have been produced; a result that doesn't fit
// is cut to 100 characters (wide results to 49). Numbers are printed with "."
// whatever the process's locale; the functions that say so then show the
// decimal separator of FormatSettings (its low byte in 8-bit texts), and group
// thousands with the no-break space 0xA0.
#include <cstdint>
#include <string>

#include "base/wide_string.h"

// Number of decimals, 0 to 6.
enum SRV_RND_type : int {
    SRV_RND_0 = 0,
    SRV_RND_1,
    SRV_RND_2,
    SRV_RND_3,
    SRV_RND_4,
    SRV_RND_5,
    SRV_RND_6
};

// Options (false at start): quantities and prices print zero instead of an
// empty text; show_zero_norma is kept with them and read by nothing here.
extern bool show_zero_ilosc;
extern bool show_zero_cena;
extern bool show_zero_norma;

// Rounding half away from zero with the bias 0.5000001:
// sign(x) * floor(|x| / step + 0.5000001) * step. A number of decimals outside
// 0 to 6 is taken as the nearest of them.
double round_double(double value, double step);
double* round_double(double* value, double step);
double round_double(double value, int decimals);
double round_double(double* value, int decimals);
double round_cena(double value);  // step 0.01
double round_cena(double* value); // in place
// Any fraction beyond 1e-10 counts as a whole unit away from zero: 1.2 gives
// 2, -1.2 gives -2 (limited to the int range).
int round_up_to_int(double value);

// The next ring buffer itself (101 bytes).
char* get_format_buffer();

// Exactly zero gives an empty text; otherwise rounded to the decimals, printed
// with that many ("%.18e" above 1e18 in magnitude), grouped, with the decimal
// separator.
const char* format_wartosc(double value, int decimals);
const char* format_percent(double value); // 2 decimals
// Printed with the decimals, without rounding or the zero rule; optionally
// grouped and with the decimal separator.
const char* format_wartosc_zero(double value, int decimals, bool group, bool separator);
// A price: below 0.001 in magnitude an empty text (or 0.00 when show_zero_cena
// is set); otherwise 2 decimals ("%.18e" above 1e18), grouped, separator.
const char* format_cena(double value);
// A quantity with up to 6 decimals: rounded to 0.000001; zero gives an empty
// text; trailing zeros (and a bare point) dropped, grouped, characters removed
// from the front while longer than 100, separator.
const char* format_ilosc(double value);
const char* format_ilosc(double value, int decimals);
// A multiplier: exactly 1 gives an empty text.
const char* format_krotnosc(double value, int decimals);
// Printed with `decimals`, grouped, separator; then trailing zeros dropped down
// to `keep` decimals (the separator too when none is left).
const char* format_wartosc_ex(double value, int decimals, int keep);
const char16_t* format_wartosc_exw(double value, int decimals, int keep);
const char* format_int_not_zero(int value);            // empty for 0
const char* format_int_with_delimiter(unsigned value); // grouped, empty for 0
const char* int_to_str(int value);
const char16_t* int_to_wstr(int value);
const char* cena_to_str(double value);  // 2 decimals, "."
const char* value_to_str(double value); // 6 decimals, separator
// 15 significant digits ("%.15lg"); with the flag, the decimal separator.
const char* double_to_str(double value, bool separator);
const char* double_to_str_dokl(double value, int decimals, bool separator);
// Upper-case hexadecimal without leading zeros ("0" for 0, "" for null).
const char* int64_to_hex_str(const uint64_t* value);

// "." <-> the decimal separator, in place.
char* change_dot_to_DS(char* text);
char16_t* change_dot_to_DS(char16_t* text);
char* change_DS_to_dot(char* text);
// Assign the text to the string, then the same replacement.
void change_dot_to_DS(std::string& target, const char* text);
void change_DS_to_dot(std::string& target, const char* text);
// The first "." (or, without one, the first ",") becomes the separator.
void change_ds_separator_to_DS(UnicodeString* text);

// How many decimals a number text shows: the digits right after the decimal
// separator (or else the first "."), at most 6; 0 without one.
int find_value_round(const char* text);
int find_value_round(const char16_t* text);
// A workbook number format with blank-grouped thousands and the decimals.
const char* get_excel_number_format(SRV_RND_type decimals);
// A hexadecimal number as "%llX" reads it (white space, sign and "0x" allowed,
// either case; too large gives the largest value); 0 when nothing is read.
uint64_t hex_str_to_int64(const char* text);
// A new GUID's four 32-bit words summed modulo 2^32; 0 when none can be made.
uint32_t create_id32();
// The first 8 bytes of a new GUID; false (and 0) when none can be made.
bool create_id64(uint64_t* id);
// Replaces the two lowest bits of the flags: (flags & ~3) | bits.
int32_t set_text_left_right_flags(int32_t* flags, unsigned int bits);
