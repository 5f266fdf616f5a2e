#pragma once
// Date-time values of the date built-ins: a real number of days counted from
// 30 December 1899 at 00:00 (day 0). The whole part, taken towards zero, is
// the date; the absolute value of the fraction is the time of day, so -1.25
// is 29 December 1899 at 06:00. The calendar is the Gregorian one carried
// back before its introduction; times resolve to the millisecond.
#include <cstdint>
#include <string>

namespace tarvo {

struct TDATEPARTS {
    int64_t year = 1899;  // outside 1 .. 9999 only for values beyond that range
    int32_t month = 12;
    int32_t day = 30;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t millisecond = 0;
};

bool DATE_IS_LEAP_YEAR(int64_t year);
int32_t DATE_DAYS_IN_MONTH(int64_t year, int32_t month);

// The day number of a calendar date (any year, months and days in range).
int64_t DATE_DAY_NUMBER(int64_t year, int32_t month, int32_t day);

// Validity as the create and valid built-ins test it: years 1 .. 9999,
// months 1 .. 12, days within the month; hours 0 .. 23 with minutes and
// seconds 0 .. 59, or 24:00:00 exactly.
bool DATE_VALID_DATE(uint16_t year, uint16_t month, uint16_t day);
bool DATE_VALID_TIME(uint16_t hour, uint16_t minute, uint16_t second);

// A day number and a time of day put together: the fraction is added, or
// subtracted below day 0, so that the time of day stays its absolute value.
double DATE_COMBINE(double dayNumber, double timeOfDay);

// The parts of a value; the time rounds to the nearest millisecond (a value
// a hair before midnight is the next day at 00:00). Not-a-number reads as 0;
// values beyond a few million years are held there.
TDATEPARTS DATE_DECODE(double value);

// The whole part towards zero and the fraction with the value's sign.
double DATE_DATE_OF(double value);
double DATE_TIME_OF(double value);

// 1 Sunday .. 7 Saturday.
int32_t DATE_WEEKDAY(double value);
// 1 for 1 January.
int32_t DATE_DAY_OF_YEAR(double value);
// ISO 8601: weeks start on Monday, week 1 holds the year's first Thursday.
int32_t DATE_ISO_WEEK(double value);

// The adding and span corrections for crossing day 0 (see the built-ins).
double DATE_ADD_DAYS(double value, double days);
double DATE_SPAN_DAYS(double a, double b);

// The value moved by whole years or calendar months: 29 February and days
// beyond the new month's length become its last day; time of day kept.
double DATE_INC_MONTHS(double value, int64_t months);

// "d-m-yy", "hh:nn:ss", and the two with a space (the date alone at 00:00:00).
std::string DATE_DATE_STRING(double value);
std::string DATE_TIME_STRING(double value);
std::string DATE_DATETIME_STRING(double value);

// The current local date and time.
double DATE_NOW();

}  // namespace tarvo
