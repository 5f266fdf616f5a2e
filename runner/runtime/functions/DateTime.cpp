/*
 * Converts between day-number values and calendar parts, and builds weekdays, week numbers, month
 * steps and text on top of that. A value is first split into a signed day and a non-negative count
 * of milliseconds; the day then goes through a calendar that counts from 1970. The way back makes
 * a day number from the date and joins the time of day with a sign that depends on that day.
 * Nothing is kept between calls.
 */
#include "functions/DateTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace tarvo {
namespace {

constexpr int64_t kMsPerDay = 86400000;
// Day number of 1970-01-01, the epoch the calendar arithmetic counts from.
constexpr int64_t kUnixEpochDay = 25569;
// Whole parts beyond this (about three billion years) are held here, which
// keeps every sum below in 64 bits.
constexpr double kDayLimit = 1099511627776.0;  // 2^40

// Rounds down where plain division rounds towards zero: floorDiv(-1, 400) is -1, so years and days
// before an era's start land in the era below.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from 1970-01-01 of a proleptic Gregorian date, by 400-year eras.
int64_t daysFromCivil(int64_t y, int32_t m, int32_t d) {
    // January and February count as the end of the year before, which puts the leap day last and
    // keeps the month formula free of it.
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // Months run from March as 0, with 153 days to five months: 1 April gives (153 + 2) / 5 + 0 =
    // 31.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil, with the same March-based year.
void civilFromDays(int64_t z, int64_t& y, int32_t& m, int32_t& d) {
    z += 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing: day 1460 of an era, a 29 February, gives 1459 / 365
    // = 3 and not yet year 4.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    y = yoe + era * 400 + (m <= 2);
}

// The day number and the milliseconds of the time of day.
void split(double value, int64_t& day, int64_t& ms) {
    // Must come before the clamp, which lets not-a-number through to an integer conversion with no
    // defined result.
    if (std::isnan(value)) value = 0;
    value = std::clamp(value, -kDayLimit, kDayLimit);
    const double whole = std::trunc(value);
    day = static_cast<int64_t>(whole);
    ms = std::llround(std::fabs(value - whole) * static_cast<double>(kMsPerDay));
    // Rounding can fill the day: 1.9999999999 gives 86400000 ms, which becomes day 2 at 0 ms.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        day += value < 0 ? -1 : 1;
    }
}

int64_t dayOf(double value) {
    int64_t day, ms;
    split(value, day, ms);
    return day;
}

double timeOfDay(const TDATEPARTS& p) {
    return static_cast<double>(((p.hour * 60 + p.minute) * 60 + p.second) * 1000 + p.millisecond) /
           static_cast<double>(kMsPerDay);
}

}  // namespace

bool DATE_IS_LEAP_YEAR(int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t DATE_DAYS_IN_MONTH(int64_t year, int32_t month) {
    static const int32_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Also keeps the table index below within 0 to 11.
    if (month < 1 || month > 12) return 0;
    return month == 2 && DATE_IS_LEAP_YEAR(year) ? 29 : kDays[month - 1];
}

int64_t DATE_DAY_NUMBER(int64_t year, int32_t month, int32_t day) {
    return daysFromCivil(year, month, day) + kUnixEpochDay;
}

bool DATE_VALID_DATE(uint16_t year, uint16_t month, uint16_t day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DATE_DAYS_IN_MONTH(year, month);
}

bool DATE_VALID_TIME(uint16_t hour, uint16_t minute, uint16_t second) {
    if (hour == 24 && minute == 0 && second == 0) return true;
    return hour <= 23 && minute <= 59 && second <= 59;
}

double DATE_COMBINE(double dayNumber, double time) { return dayNumber >= 0 ? dayNumber + time : dayNumber - time; }

TDATEPARTS DATE_DECODE(double value) {
    int64_t day, ms;
    split(value, day, ms);
    TDATEPARTS p;
    civilFromDays(day - kUnixEpochDay, p.year, p.month, p.day);
    p.millisecond = static_cast<int32_t>(ms % 1000);
    const int64_t seconds = ms / 1000;
    p.second = static_cast<int32_t>(seconds % 60);
    p.minute = static_cast<int32_t>(seconds / 60 % 60);
    p.hour = static_cast<int32_t>(seconds / 3600);
    return p;
}

double DATE_DATE_OF(double value) { return std::trunc(value); }
double DATE_TIME_OF(double value) { return value - std::trunc(value); }

// The inner sum brings negative remainders into 0 to 6: day -1 gives 6, then (6 + 6) % 7 + 1 = 6,
// a Friday.
int32_t DATE_WEEKDAY(double value) {
    // Day 0 was a Saturday.
    return static_cast<int32_t>(((dayOf(value) % 7 + 7) % 7 + 6) % 7 + 1);
}

int32_t DATE_DAY_OF_YEAR(double value) {
    const TDATEPARTS p = DATE_DECODE(value);
    return static_cast<int32_t>(dayOf(value) - DATE_DAY_NUMBER(p.year, 1, 1) + 1);
}

int32_t DATE_ISO_WEEK(double value) {
    const int64_t day = dayOf(value);
    const int64_t isoWeekday = (day % 7 + 7 + 5) % 7 + 1;  // Monday 1 .. Sunday 7
    // The Thursday of the same week decides the year: Sunday 31 December 1899 is day 1, its
    // Thursday is day -2, 28 December, so the week is 361 / 7 + 1 = 52.
    const int64_t thursday = day + 4 - isoWeekday;
    int64_t year;
    int32_t month, dayOfMonth;
    civilFromDays(thursday - kUnixEpochDay, year, month, dayOfMonth);
    return static_cast<int32_t>((thursday - DATE_DAY_NUMBER(year, 1, 1)) / 7 + 1);
}

double DATE_ADD_DAYS(double value, double days) {
    double sum = value + days;
    // Below day 0 the fraction counts away from zero, hence the half-day shift: 1.25 less 3 days
    // is -1.75, then -2.25, 28 December at 06:00.
    if (value > 0 && sum < 0) sum -= 0.5;
    else if (value < -1 && sum > -1) sum += 0.5;
    return sum;
}

double DATE_SPAN_DAYS(double a, double b) {
    // 1.25 and -1.25 are two days apart at the same hour: 2.5 less the half day gives 2.
    double difference = a - b;
    if (a > 0 && b < 0) difference -= 0.5;
    else if (a < -1 && b > -1) difference += 0.5;
    return std::fabs(difference);
}

double DATE_INC_MONTHS(double value, int64_t months) {
    const TDATEPARTS p = DATE_DECODE(value);
    // Counts months from year 0, so negative steps need no special case: January 2000 less one
    // month is 23999, which gives year 1999 and month 12.
    const int64_t total = p.year * 12 + (p.month - 1) + months;
    const int64_t year = floorDiv(total, 12);
    const int32_t month = static_cast<int32_t>(total - year * 12 + 1);
    const int32_t day = std::min(p.day, DATE_DAYS_IN_MONTH(year, month));
    return DATE_COMBINE(static_cast<double>(DATE_DAY_NUMBER(year, month, day)), timeOfDay(p));
}

std::string DATE_DATE_STRING(double value) {
    const TDATEPARTS p = DATE_DECODE(value);
    char text[64];
    std::snprintf(text, sizeof text, "%d-%d-%02d", p.day, p.month, static_cast<int>(std::llabs(p.year % 100)));
    return text;
}

std::string DATE_TIME_STRING(double value) {
    const TDATEPARTS p = DATE_DECODE(value);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", p.hour, p.minute, p.second);
    return text;
}

std::string DATE_DATETIME_STRING(double value) {
    const TDATEPARTS p = DATE_DECODE(value);
    // Looks at whole seconds, so a time of 00:00:00.500 also leaves the date alone.
    if (p.hour == 0 && p.minute == 0 && p.second == 0) return DATE_DATE_STRING(value);
    return DATE_DATE_STRING(value) + " " + DATE_TIME_STRING(value);
}

double DATE_NOW() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(floorDiv(ms, 1000));
    std::tm local {};
    localtime_r(&seconds, &local);
    const double time = (local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                         static_cast<double>(ms - floorDiv(ms, 1000) * 1000) / 1000.0) /
                        86400.0;
    return DATE_COMBINE(static_cast<double>(DATE_DAY_NUMBER(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)),
                        time);
}

}  // namespace tarvo
