/*
 * Converts between calendar dates, serial day numbers and Unix seconds. Calendar arithmetic runs
 * on days since 1970-01-01, and kUnixEpochDays shifts the result to the serial count; the public
 * functions check ranges before they rely on it.
 */
#include "base/date_time.h"

#include <cmath>
#include <ctime>

namespace {

// Days between 1899-12-30 and 1970-01-01.
constexpr int64_t kUnixEpochDays = 25569;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March here, so January and February belong to the previous one and a
    // leap day comes last, where it shifts no other month.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 gives the days before it: 0 for March, 31 for
    // April, 61 for May.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civil_from_days(int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out leap days before dividing. Day 1460, the leap day ending the fourth
    // year, gives 1459 / 365 = 3 instead of 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

} // namespace

bool decode_date(TDateTime value, int& year, int& month, int& day) {
    // Checked before the cast to an integer, which is undefined for NaN and for values out of its
    // range.
    if (std::isnan(value) || value < -693594.0 || value >= 2958466.0) return false;
    int y, m, d;
    civil_from_days(static_cast<int64_t>(std::trunc(value)) - kUnixEpochDays, y, m, d);
    // The lower bound still admits the last day of year 0, which is rejected here before the
    // outputs are touched.
    if (y < 1 || y > 9999) return false;
    year = y, month = m, day = d;
    return true;
}

bool encode_date(int year, int month, int day, TDateTime& value) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > days[month - 1] + (month == 2 && leap ? 1 : 0)) return false;
    value =
        static_cast<double>(days_from_civil(year, unsigned(month), unsigned(day)) + kUnixEpochDays);
    return true;
}

TDateTime date_time_now() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    TDateTime date = 0;
    encode_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, date);
    return date +
           (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9) /
               86400.0;
}

TDateTime unix_to_date_time(double seconds) {
    // 43200 seconds give 25569.5, noon on 1970-01-01.
    return seconds / 86400.0 + kUnixEpochDays;
}

double date_time_to_unix(TDateTime value) {
    return (value - kUnixEpochDays) * 86400.0;
}
