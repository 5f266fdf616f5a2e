// The external-call, clipboard, date and other built-ins.
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/RunGlobals.h"
#include "debug/DebugModel.h"
#include "functions/DateTime.h"
#include "functions/FunctionLibraries.h"
#include "functions/Arguments.h"
#include "functions/FunctionRows.h"
#include "graphics/WindowHandle.h"
#include "kxplat/Dialogs.h"
#include "lang/Errors.h"
#include "lang/NameTables.h"
#include "lang/Value.h"
#include "resources/ExternalCalls.h"

namespace tarvo {
namespace {

// A kind of argument or result: 1 is text, anything else real.
int32_t kindOf(const RVALUE& v) { return rounded(v) == 1 ? 1 : 0; }

// ---- External calls -----------------------------------------------------------

bool refusedInSecureMode() {
    // Gate called first by each external-call routine. It reports the refusal itself, so a caller
    // that gets true only has to return none() without touching its arguments.
    if (!SECURE_MODE) return false;
    ERROR_SHOW_ACTION("In secure mode you cannot use DLLs", false);
    return true;
}

// Shared last step of the external_define family. The callers differ in where their kinds come
// from; here a[0] is the library and a[1] the function name in each case. `kinds` has to point at
// a full slot array, of which the first `count` entries matter.
RVALUE define(const RVALUE* a, int32_t callType, int32_t count, const int32_t* kinds, int32_t resultKind) {
    const int32_t id = DLL_DEFINE(a[0].str, a[1].str, callType, count, kinds, resultKind);
    // A failed definition is reported, yet the -1 still goes back to the script as the id, so a
    // script can test for it.
    if (id == -1) ERROR_SHOW_ACTION("Error defining an external function.", false);
    return real(id);
}

// Takes library, function, call type, result kind, argument count and then one kind for each
// argument. A two-argument function therefore needs seven values: a[4] is 2 and its kinds are in
// a[5] and a[6].
RVALUE F_EXTERNALDEFINE(CINSTANCE*, CINSTANCE*, int32_t argc, RVALUE* a) {
    if (refusedInSecureMode()) return none();
    // The row gives -1 as its argument count, so argc is tested here before a[4] is read. With
    // fewer than five arguments the count stays 0 and the next test refuses the call.
    const int64_t count = argc >= 5 ? ROUND_INT64(a[4].real) : 0;
    // The equality also rules out negative counts: argc is at least 5 at that point, while a count
    // of -1 would give 4.
    if (argc < 5 || count + 5 != argc) {
        ERROR_SHOW_ACTION("Wrong number of arguments to external_define()", false);
        return none();
    }
    // This has to come before the loop, because the loop writes kinds[0] up to kinds[count - 1];
    // with this limit the highest index is 15.
    if (count > 16) {
        ERROR_SHOW_ACTION("DLL functions can have at most 16 arguments", false);
        return none();
    }
    // Value-initialised, so slots past the given arguments hold 0, the real kind.
    std::array<int32_t, DLL_ARGUMENT_SLOTS> kinds {};
    bool text = false;
    for (int64_t i = 0; i < count; ++i) {
        const RVALUE& kind = a[5 + i];
        // Any nonzero kind sets the text flag, while kindOf stores only 1 as text. A kind of 2 is
        // thus refused among five arguments, but among four it is stored as 0.
        text = text || rounded(kind) != 0;
        kinds[static_cast<size_t>(i)] = kindOf(kind);
    }
    // Up to four arguments may mix text and reals; from five on all must be real. This is also why
    // external_define5 to external_define8 take no argument kinds.
    if (count > 4 && text) {
        ERROR_SHOW_ACTION("DLL functions with more than 4 arguments cannot have string arguments", false);
        return none();
    }
    return define(a, rounded(a[2]), static_cast<int32_t>(count), kinds.data(), kindOf(a[3]));
}

// external_define0 .. external_define4: library, function, the argument
// kinds, the result kind.
template <int N>
RVALUE F_EXTERNALDEFINEN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // With N = 2 the kinds are a[2] and a[3] and the result kind is a[4], which makes the five
    // arguments in the table row. The call type is not a script argument here and is passed as 0.
    if (refusedInSecureMode()) return none();
    std::array<int32_t, DLL_ARGUMENT_SLOTS> kinds {};
    for (int i = 0; i < N; ++i) kinds[static_cast<size_t>(i)] = kindOf(a[2 + i]);
    return define(a, 0, N, kinds.data(), kindOf(a[2 + N]));
}

// external_define5 .. external_define8: library, function, the result kind;
// the arguments are reals.
template <int N>
RVALUE F_EXTERNALDEFINEREALS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (refusedInSecureMode()) return none();
    // All slots stay 0, so every argument is declared real. The result kind then moves up to a[2],
    // and the argument count in the table is 3 whatever N is.
    const std::array<int32_t, DLL_ARGUMENT_SLOTS> kinds {};
    return define(a, 0, N, kinds.data(), kindOf(a[2]));
}

// The general call: the id from a definition comes first and all that follows is handed on. Five
// script arguments mean a call with four, starting at a + 1.
RVALUE F_EXTERNALCALL(CINSTANCE*, CINSTANCE*, int32_t argc, RVALUE* a) {
    if (refusedInSecureMode()) return none();
    if (argc < 1) return none();  // no function named
    return DLL_CALL(rounded(a[0]), argc - 1, a + 1);
}

// The fixed-count form takes its argument count from N rather than argc, so its table row has to
// say N + 1.
template <int N>
RVALUE F_EXTERNALCALLN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (refusedInSecureMode()) return none();
    return DLL_CALL(rounded(a[0]), N, a + 1);
}

// Frees by library name, the same text that was given as the first argument of the definition, and
// not by function id.
RVALUE F_EXTERNALFREE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (refusedInSecureMode()) return none();
    DLL_FREE(a[0].str);
    return none();
}

// ---- Window, debug messages, priority, clipboard ----------------------------------

RVALUE F_WINDOWHANDLE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(GR_WINDOW_GET_HANDLE()); }

// Reads only the text field of the argument; a real is not converted here.
RVALUE F_SHOWDEBUGMESSAGE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    ADDDEBUGMESSAGE(a[0].str);
    return none();
}

// Accepted for scripts that call it, but the argument is not read and no priority changes.
RVALUE F_SETPROGRAMPRIORITY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return none(); }

RVALUE F_CLIPBOARDHASTEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return truth(kxplat::ClipboardHasText()); }
// The clipboard is asked for text first, so one without text gives an empty string and
// GetClipboardText is not called.
RVALUE F_CLIPBOARDGETTEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) {
    return RVALUE::String(kxplat::ClipboardHasText() ? kxplat::GetClipboardText() : std::string());
}
RVALUE F_CLIPBOARDSETTEXT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    kxplat::SetClipboardText(a[0].str);
    return none();
}

// ---- Dates ------------------------------------------------------------------------

// A date or time part: taken as integer, then as an unsigned 16-bit number.
uint16_t part(const RVALUE& v) { return static_cast<uint16_t>(static_cast<uint32_t>(rounded(v))); }

// Gives the time as a fraction of a day, the unit of all date values here. 12:30:00 is 45000
// seconds, and 45000 / 86400 is about 0.5208. The floating constants keep the division from being
// an integer one.
double secondsOfDay(uint16_t hour, uint16_t minute, uint16_t second) {
    return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

// 24:00:00 passes the validity test, but no time of day is made from it.
bool makesTime(uint16_t hour, uint16_t minute, uint16_t second) {
    // Without the hour test, 24:00:00 would become 24 * 3600 / 86400 = 1.0, a whole day instead of
    // a time within one.
    return hour < 24 && DATE_VALID_TIME(hour, minute, second);
}

// Day number and time fraction together; the next two give each half of the same clock reading,
// split by DATE_DATE_OF and DATE_TIME_OF.
RVALUE F_DATECURRENTDATETIME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(DATE_NOW()); }
RVALUE F_DATECURRENTDATE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(DATE_DATE_OF(DATE_NOW())); }
RVALUE F_DATECURRENTTIME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE*) { return real(DATE_TIME_OF(DATE_NOW())); }

// Both halves are tested before anything is computed, so an impossible date or time gives none()
// and no error is shown. Since part() wraps to 16 bits, a year of -1 reaches the test as 65535.
RVALUE F_DATECREATEDATETIME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const uint16_t y = part(a[0]), m = part(a[1]), d = part(a[2]), h = part(a[3]), n = part(a[4]), s = part(a[5]);
    if (!DATE_VALID_DATE(y, m, d) || !makesTime(h, n, s)) return none();
    return real(DATE_COMBINE(static_cast<double>(DATE_DAY_NUMBER(y, m, d)), secondsOfDay(h, n, s)));
}
RVALUE F_DATECREATEDATE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const uint16_t y = part(a[0]), m = part(a[1]), d = part(a[2]);
    if (!DATE_VALID_DATE(y, m, d)) return none();
    return real(static_cast<double>(DATE_DAY_NUMBER(y, m, d)));
}
// The result has no day number in it, only the fraction: 06:00:00 gives 0.25.
RVALUE F_DATECREATETIME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const uint16_t h = part(a[0]), n = part(a[1]), s = part(a[2]);
    if (!makesTime(h, n, s)) return none();
    return real(secondsOfDay(h, n, s));
}
// Uses the plain validity test and not makesTime, so a valid date with 24:00:00 answers true here
// although date_create_datetime gives none() for it.
RVALUE F_DATEVALIDDATETIME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return truth(DATE_VALID_DATE(part(a[0]), part(a[1]), part(a[2])) &&
                 DATE_VALID_TIME(part(a[3]), part(a[4]), part(a[5])));
}
RVALUE F_DATEVALIDDATE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return truth(DATE_VALID_DATE(part(a[0]), part(a[1]), part(a[2])));
}
RVALUE F_DATEVALIDTIME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return truth(DATE_VALID_TIME(part(a[0]), part(a[1]), part(a[2])));
}

// A year is stepped as twelve months. The count is widened to 64 bits before the multiplication,
// because 200000000 years would be 2400000000 months, past the int32 range.
RVALUE F_DATEINCYEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(DATE_INC_MONTHS(a[0].real, static_cast<int64_t>(rounded(a[1])) * 12));
}
RVALUE F_DATEINCMONTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(DATE_INC_MONTHS(a[0].real, rounded(a[1])));
}
// Multiplying by 7.0 moves the product into double, so a large week count cannot overflow an
// int32.
RVALUE F_DATEINCWEEK(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(DATE_ADD_DAYS(a[0].real, 7.0 * rounded(a[1])));
}
// Only whole days are added: an amount of 1.4 counts as 1. Fractions of a day go through the hour,
// minute and second forms below.
RVALUE F_DATEINCDAY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(DATE_ADD_DAYS(a[0].real, rounded(a[1])));
}
// The amount is rounded to a whole number of hours first, then turned into days: 36 hours add 1.5.
// The 64-bit rounding leaves room for counts beyond int32, which these smaller units reach sooner.
RVALUE F_DATEINCHOUR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(DATE_ADD_DAYS(a[0].real, static_cast<double>(ROUND_INT64(a[1].real)) / 24.0));
}
// There are 1440 minutes in a day, so 90 minutes add 0.0625.
RVALUE F_DATEINCMINUTE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(DATE_ADD_DAYS(a[0].real, static_cast<double>(ROUND_INT64(a[1].real)) / 1440.0));
}
// There are 86400 seconds in a day, so 43200 seconds add 0.5.
RVALUE F_DATEINCSECOND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(DATE_ADD_DAYS(a[0].real, static_cast<double>(ROUND_INT64(a[1].real)) / 86400.0));
}

// The getters keep no state between calls; each takes its one field from a fresh decoding of the
// date value.
RVALUE F_DATEGETYEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(static_cast<double>(DATE_DECODE(a[0].real).year));
}
RVALUE F_DATEGETMONTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(DATE_DECODE(a[0].real).month); }
RVALUE F_DATEGETWEEK(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(DATE_ISO_WEEK(a[0].real)); }
RVALUE F_DATEGETDAY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(DATE_DECODE(a[0].real).day); }
RVALUE F_DATEGETHOUR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(DATE_DECODE(a[0].real).hour); }
RVALUE F_DATEGETMINUTE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(DATE_DECODE(a[0].real).minute); }
RVALUE F_DATEGETSECOND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(DATE_DECODE(a[0].real).second); }
RVALUE F_DATEGETWEEKDAY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(DATE_WEEKDAY(a[0].real)); }
RVALUE F_DATEGETDAYOFYEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(DATE_DAY_OF_YEAR(a[0].real));
}
// The day of the year counts from 1, so one is taken off to get the full days gone by. On 1
// February at 05:00 that is 31 * 24 + 5 = 749.
double hourOfYear(double d) { return (DATE_DAY_OF_YEAR(d) - 1) * 24.0 + DATE_DECODE(d).hour; }
// Builds on the hour count: 1 February at 05:30 gives 749 * 60 + 30 = 44970.
double minuteOfYear(double d) { return hourOfYear(d) * 60.0 + DATE_DECODE(d).minute; }
RVALUE F_DATEGETHOUROFYEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(hourOfYear(a[0].real)); }
RVALUE F_DATEGETMINUTEOFYEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(minuteOfYear(a[0].real)); }
// Continues the chain from minutes to seconds: 05:30:15 on 1 February gives 44970 * 60 + 15 =
// 2698215.
RVALUE F_DATEGETSECONDOFYEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(minuteOfYear(a[0].real) * 60.0 + DATE_DECODE(a[0].real).second);
}

// Per is how many of the unit make a day. The product is not rounded, so a span of 1.5 days is 36
// hours with Per = 24 and stays 1.5 with Per = 1.
template <int Per>
RVALUE F_DATESPAN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(DATE_SPAN_DAYS(a[0].real, a[1].real) * Per);
}
// Divides by an average year and does not count calendar years: 730.5 days give exactly 2, and 730
// days slightly less.
RVALUE F_DATEYEARSPAN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(DATE_SPAN_DAYS(a[0].real, a[1].real) / 365.25);
}
// The average month is 365.25 / 12 = 30.4375 days, which keeps twelve months equal to one year in
// date_year_span.
RVALUE F_DATEMONTHSPAN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(DATE_SPAN_DAYS(a[0].real, a[1].real) / 30.4375);
}
RVALUE F_DATEWEEKSPAN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(DATE_SPAN_DAYS(a[0].real, a[1].real) / 7.0);
}

// One millisecond as a fraction of a day: 24 * 60 * 60 * 1000 = 86400000.
constexpr double kMillisecond = 1.0 / 86400000.0;
// Values closer than `within` count as equal, since times built from fractions of a day are seldom
// exact in a double. Otherwise the result is 1 when the first is later and -1 when it is earlier.
double compare(double a, double b, double within) {
    if (std::fabs(a - b) < within) return 0;
    return a > b ? 1 : -1;
}
RVALUE F_DATECOMPAREDATETIME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(compare(a[0].real, a[1].real, kMillisecond));
}
// Times are cut off first, so no tolerance is used. Two moments of one day give 0, while 23:59
// against 00:01 of the next day gives -1.
RVALUE F_DATECOMPAREDATE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const double d1 = DATE_DATE_OF(a[0].real), d2 = DATE_DATE_OF(a[1].real);
    return real(d1 == d2 ? 0 : d1 < d2 ? -1 : 1);
}
// Times of day: before day 0 the time of day is the fraction's size.
RVALUE F_DATECOMPARETIME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The comparison does not wrap at midnight: 23:59:59 and 00:00:00 lie almost a full day apart
    // and give 1.
    return real(compare(std::fabs(DATE_TIME_OF(a[0].real)), std::fabs(DATE_TIME_OF(a[1].real)), kMillisecond));
}
RVALUE F_DATEDATEOF(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(DATE_DATE_OF(a[0].real)); }
RVALUE F_DATETIMEOF(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return real(DATE_TIME_OF(a[0].real)); }

RVALUE F_DATEDATETIMESTRING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return RVALUE::String(DATE_DATETIME_STRING(a[0].real));
}
RVALUE F_DATEDATESTRING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return RVALUE::String(DATE_DATE_STRING(a[0].real));
}
RVALUE F_DATETIMESTRING(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return RVALUE::String(DATE_TIME_STRING(a[0].real));
}

// The year is needed as well as the month, because the length of February depends on it.
RVALUE F_DATEDAYSINMONTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const TDATEPARTS p = DATE_DECODE(a[0].real);
    return real(DATE_DAYS_IN_MONTH(p.year, p.month));
}
RVALUE F_DATEDAYSINYEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return real(DATE_IS_LEAP_YEAR(DATE_DECODE(a[0].real).year) ? 366 : 365);
}
RVALUE F_DATELEAPYEAR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return truth(DATE_IS_LEAP_YEAR(DATE_DECODE(a[0].real).year));
}
RVALUE F_DATEISTODAY(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const double since = a[0].real - DATE_DATE_OF(DATE_NOW());
    return truth(since >= 0 && since < 1);
}

// Script name, routine and argument count. -1 marks the two routines that look at argc themselves;
// the others index `a` without a test, so the count has to cover the highest index read. For the
// templates that is N + 3 for external_define0 to external_define4 and N + 1 for the numbered
// calls.
constexpr FunctionRow kRows[] = {
    {"external_define", F_EXTERNALDEFINE, -1},
    {"external_define0", F_EXTERNALDEFINEN<0>, 3},
    {"external_define1", F_EXTERNALDEFINEN<1>, 4},
    {"external_define2", F_EXTERNALDEFINEN<2>, 5},
    {"external_define3", F_EXTERNALDEFINEN<3>, 6},
    {"external_define4", F_EXTERNALDEFINEN<4>, 7},
    {"external_define5", F_EXTERNALDEFINEREALS<5>, 3},
    {"external_define6", F_EXTERNALDEFINEREALS<6>, 3},
    {"external_define7", F_EXTERNALDEFINEREALS<7>, 3},
    {"external_define8", F_EXTERNALDEFINEREALS<8>, 3},
    {"external_call", F_EXTERNALCALL, -1},
    {"external_call0", F_EXTERNALCALLN<0>, 1},
    {"external_call1", F_EXTERNALCALLN<1>, 2},
    {"external_call2", F_EXTERNALCALLN<2>, 3},
    {"external_call3", F_EXTERNALCALLN<3>, 4},
    {"external_call4", F_EXTERNALCALLN<4>, 5},
    {"external_call5", F_EXTERNALCALLN<5>, 6},
    {"external_call6", F_EXTERNALCALLN<6>, 7},
    {"external_call7", F_EXTERNALCALLN<7>, 8},
    {"external_call8", F_EXTERNALCALLN<8>, 9},
    {"external_free", F_EXTERNALFREE, 1},
    {"window_handle", F_WINDOWHANDLE, 0},
    {"show_debug_message", F_SHOWDEBUGMESSAGE, 1},
    {"set_program_priority", F_SETPROGRAMPRIORITY, 1},
    {"clipboard_has_text", F_CLIPBOARDHASTEXT, 0},
    {"clipboard_get_text", F_CLIPBOARDGETTEXT, 0},
    {"clipboard_set_text", F_CLIPBOARDSETTEXT, 1},
    {"date_current_datetime", F_DATECURRENTDATETIME, 0},
    {"date_current_date", F_DATECURRENTDATE, 0},
    {"date_current_time", F_DATECURRENTTIME, 0},
    {"date_create_datetime", F_DATECREATEDATETIME, 6},
    {"date_create_date", F_DATECREATEDATE, 3},
    {"date_create_time", F_DATECREATETIME, 3},
    {"date_valid_datetime", F_DATEVALIDDATETIME, 6},
    {"date_valid_date", F_DATEVALIDDATE, 3},
    {"date_valid_time", F_DATEVALIDTIME, 3},
    {"date_inc_year", F_DATEINCYEAR, 2},
    {"date_inc_month", F_DATEINCMONTH, 2},
    {"date_inc_week", F_DATEINCWEEK, 2},
    {"date_inc_day", F_DATEINCDAY, 2},
    {"date_inc_hour", F_DATEINCHOUR, 2},
    {"date_inc_minute", F_DATEINCMINUTE, 2},
    {"date_inc_second", F_DATEINCSECOND, 2},
    {"date_get_year", F_DATEGETYEAR, 1},
    {"date_get_month", F_DATEGETMONTH, 1},
    {"date_get_week", F_DATEGETWEEK, 1},
    {"date_get_day", F_DATEGETDAY, 1},
    {"date_get_hour", F_DATEGETHOUR, 1},
    {"date_get_minute", F_DATEGETMINUTE, 1},
    {"date_get_second", F_DATEGETSECOND, 1},
    {"date_get_weekday", F_DATEGETWEEKDAY, 1},
    {"date_get_day_of_year", F_DATEGETDAYOFYEAR, 1},
    {"date_get_hour_of_year", F_DATEGETHOUROFYEAR, 1},
    {"date_get_minute_of_year", F_DATEGETMINUTEOFYEAR, 1},
    {"date_get_second_of_year", F_DATEGETSECONDOFYEAR, 1},
    {"date_year_span", F_DATEYEARSPAN, 2},
    {"date_month_span", F_DATEMONTHSPAN, 2},
    {"date_week_span", F_DATEWEEKSPAN, 2},
    {"date_day_span", F_DATESPAN<1>, 2},
    {"date_hour_span", F_DATESPAN<24>, 2},
    {"date_minute_span", F_DATESPAN<1440>, 2},
    {"date_second_span", F_DATESPAN<86400>, 2},
    {"date_compare_datetime", F_DATECOMPAREDATETIME, 2},
    {"date_compare_date", F_DATECOMPAREDATE, 2},
    {"date_compare_time", F_DATECOMPARETIME, 2},
    {"date_date_of", F_DATEDATEOF, 1},
    {"date_time_of", F_DATETIMEOF, 1},
    {"date_datetime_string", F_DATEDATETIMESTRING, 1},
    {"date_date_string", F_DATEDATESTRING, 1},
    {"date_time_string", F_DATETIMESTRING, 1},
    {"date_days_in_month", F_DATEDAYSINMONTH, 1},
    {"date_days_in_year", F_DATEDAYSINYEAR, 1},
    {"date_leap_year", F_DATELEAPYEAR, 1},
    {"date_is_today", F_DATEISTODAY, 1},
};
// Adding or dropping a row stops the build until this number is changed too, which catches a row
// lost by accident.
static_assert(sizeof(kRows) / sizeof(kRows[0]) == 74);

}  // namespace

// The one name visible outside; the routines above are local to this unit and are reached through
// the table.
void MISC_ADD_OTHER_FUNCTIONS() { FUNCTION_ADD_ROWS(kRows); }

}  // namespace tarvo
