#pragma once
// Locale-free reading of numbers from 8-bit texts.

// Reads a floating-point number as "%lf" of scanf does, with "." as decimal
// point whatever the locale: white space skipped, an optional sign, digits with
// an optional fraction and exponent, or "inf"/"nan". A value beyond the double
// range reads as +-infinity, one too small as +-0. Returns the position behind
// the number, or null (value unchanged) when no number starts there.
const char* scan_double(const char* text, double& value);

// Reads an int as "%d" of scanf does: white space skipped, an optional sign,
// decimal digits. Returns the position behind the number, or null (value
// unchanged) when no number starts there or it is beyond the int range.
const char* scan_int(const char* text, int& value);
