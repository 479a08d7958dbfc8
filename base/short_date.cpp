/*
 * Packs dates into the 16-bit word and unpacks them; the serial and today setters both end in the
 * range check of the three-number set.
 */
#include "base/short_date.h"

#include "base/date_time.h"

void Qv_Short_Date::set(int year, int month, int day) {
    if (year < 2000 || year > 2127 || month < 1 || month > 12 || day < 1 || day > 31) {
        value = 0;
        return;
    }
    // Year 2024, month 3, day 15 gives 24 * 512 + 15 * 16 + 3 = 12531. The day lies above the
    // month, so the raw words do not sort by date.
    value = static_cast<uint16_t>(((year - 2000) << 9) | (day << 4) | month);
}

void Qv_Short_Date::set(int serial) {
    int y = 0, m = 0, d = 0;
    if (serial == 0 || !decode_date(serial, y, m, d)) {
        value = 0;
        return;
    }
    set(y, m, d);
}

void Qv_Short_Date::set_today() {
    int y = 0, m = 0, d = 0;
    if (decode_date(date_time_now(), y, m, d))
        set(y, m, d);
    else
        value = 0;
}

void Qv_Short_Date::get(int* year, int* month, int* day) const {
    if (year) *year = (value >> 9) + 2000;
    if (month) *month = value & 0x0F;
    if (day) *day = (value >> 4) & 0x1F;
}
