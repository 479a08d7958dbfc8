#pragma once
// Dates printed for display, into the ring buffers of number_format.h.
#include "base/date_time.h"
#include "base/short_date.h"

// "YYYY-MM-DD" ("%4d-%02d-%02d").
const char* format_date(int year, int month, int day);
// The date part of a date-time value; an empty text for an invalid one.
const char* format_date(TDateTime value);
// A packed date; null when it holds no day.
const char* format_date(Qv_Short_Date date);
// A text of at least six characters yymmdd becomes "20yy-mm-dd"; null for a
// null or shorter text.
const char* format_to_yyyy_mm_dd(const char* text);
// The date as "yymmdd" in one static 16-byte buffer, which is returned (empty
// for an invalid date).
const char* prepare_date(TDateTime value);
// The same for year, month, day; null when any of them is 0.
const char* prepare_date(int year, int month, int day);
