#pragma once
// Date-time values as the system stores them: days since 30 December 1899 as a
// double, the fraction being the time of day (TDateTime).
#include <cstdint>

using TDateTime = double;

// Splits the date part (the whole days, cut towards zero) into year, month and
// day; false (outputs unchanged) for NaN or dates outside the years 1 to 9999.
bool decode_date(TDateTime value, int& year, int& month, int& day);
// The serial number of a date; false for an invalid date (30 February, month
// 13, year 0 ...).
bool encode_date(int year, int month, int day, TDateTime& value);
// Now, in local time.
TDateTime date_time_now();
// Seconds since 1970-01-01 (UTC, no time-zone conversion) as a TDateTime.
TDateTime unix_to_date_time(double seconds);
double date_time_to_unix(TDateTime value);
