#pragma once
// A date packed in one 16-bit word: bits 9-15 the year minus 2000, bits 4-8
// the day, bits 0-3 the month; 0 means no date.
#include <cstdint>

struct Qv_Short_Date {
    uint16_t value = 0;

    // From year, month and day. A date that the word can't hold (years
    // outside 2000-2127, months outside 1-12, days outside 1-31) is stored as
    // no date.
    void set(int year, int month, int day);
    // From a date serial number (days since 30 December 1899); 0 gives no date.
    void set(int serial);
    // Today's local date.
    void set_today();
    // Year (the stored years plus 2000), month and day; 2000, 0, 0 for no date.
    void get(int* year, int* month, int* day) const;
    int get_day() const { return (value >> 4) & 0x1F; }
};
