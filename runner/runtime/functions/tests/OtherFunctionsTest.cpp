// The external-call, clipboard, date and other built-ins through zdr-run's
// engine: tables of programs with their values and reported errors, dates
// against an independent calendar routine, and external calls into a library
// built beside the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ZdrRun.h"
#include "core/RunGlobals.h"
#include "debug/DebugModel.h"
#include "functions/DateTime.h"
#include "functions/tests/BuiltinCall.h"
#include "functions/tests/ShownErrors.h"
#include "lang/Errors.h"
#include "resources/ExternalCalls.h"

namespace other_functions {
namespace {

using namespace tarvo;

// Runs small ZDR programs in a headless engine and checks what they print and which errors land in
// the memo. The runner is prepared once for the suite, so engine state is shared: error text is
// cleared before a test, and secure mode and external definitions are undone after it. Most tests
// hand runRows a table and a function that runs a program; the external-call tests wrap that
// function to put the library path in first. The calendar and debug tests call built-ins directly
// and compare raw values or the debug form's own state.
class OtherFunctions : public ::testing::Test {
protected:
    // The error rows count on this answer: the program goes on after a reported error and still
    // prints a result, such as "real 0" for a refused external_define.
    static void SetUpTestSuite() {
        ::setenv("KX_DIALOG_MODE", "headless", 1);
        ::setenv("KX_DIALOG_ANSWER", "1", 1);  // reported errors are ignored
        // Prepared once, so the tests share one function table and one set of globals. What a test
        // changes there stays until TearDown or the test itself puts it back.
        zdrrun::PrepareHeadlessRunner();
    }
    // Only the answer is removed; the headless mode stays in the environment.
    static void TearDownTestSuite() { ::unsetenv("KX_DIALOG_ANSWER"); }
    void SetUp() override { RESET_ERROR_STATE(); }
    void TearDown() override {
        // Left on, this would make the external-call rows of a later test report a refusal in
        // place of their results.
        SECURE_MODE = false;
        // Definitions outlive the program that made them. The secure-mode test expects
        // FUNCTION_NUMBER to be 0 at its end, so functions defined by an earlier test must be gone
        // by then.
        DLL_RESET();
    }
    // Gives the printed result without its line end, so tables can say "real 5" plainly. Just one
    // newline is dropped, which keeps a line end that belongs to a string result; the empty check
    // comes first because back() needs at least one character.
    static std::string run(const std::string& code) {
        std::string out = zdrrun::RunZdr(code, false).output;
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
};

// A row with two strings expects no error at all, since the constructor fills in an empty reported
// text.
struct Row {
    Row(std::string code, std::string output, std::string reported = "")
        : code(std::move(code)), output(std::move(output)), reported(std::move(reported)) {}
    std::string code;
    // The printed kind and value together, such as "real 0.5" or "string 14:05:09", so a result of
    // the wrong type fails even if its digits match.
    std::string output;
    std::string reported;  // an error shown once, or empty for none
};

// The caller supplies run, so the same checks serve plain programs and programs whose library name
// must be filled in first. The checks are EXPECTs: a failing row is shown with its code and the
// rows after it still run.
void runRows(const std::vector<Row>& rows, const std::function<std::string(const std::string&)>& run) {
    for (const Row& row : rows) {
        // Cleared per row, not just per test; otherwise the error of one row would fail the next
        // row that expects an empty memo.
        RESET_ERROR_STATE();
        EXPECT_EQ(run(row.code), row.output) << row.code;
        // With no expected error the whole memo must be empty. Otherwise the given text must be
        // shown exactly once, so a repeated report fails as well as a missing one.
        if (row.reported.empty()) EXPECT_EQ(ERROR_MEMO_TEXT(), "") << row.code;
        else EXPECT_EQ(test::shownCount(row.reported), 1) << row.code << "\n" << ERROR_MEMO_TEXT();
    }
}

// ---- Dates ----------------------------------------------------------------------------

TEST_F(OtherFunctions, DateRows) {
    // Day numbers: 2 is 1 January 1900, 45356 is 5 March 2024, 45292 is 1 January 2024.
    runRows({
        {"return date_create_date(2023, 2, 29)", "real 0"},
        {"return date_valid_date(2023, 2, 29)", "real 0"},
        {"return date_create_date(2024, 2, 29)", "real 45351"},
        {"return date_valid_date(2024, 2, 29)", "real 1"},
        {"return date_create_date(67536, 1, 1) == date_create_date(2000, 1, 1)", "real 1"},
        {"return date_create_date(2000, 65537, 1) == date_create_date(2000, 1, 1)", "real 1"},
        {"return date_valid_date(0, 1, 1) + date_valid_date(10000, 1, 1) + date_valid_date(9999, 12, 31)", "real 1"},
        {"return date_create_date(1, 1, 1)", "real -693593"},
        {"return date_create_date(9999, 12, 31)", "real 2958465"},
        {"return date_create_time(12, 0, 0)", "real 0.5"},
        {"return date_create_time(24, 0, 0)", "real 0"},
        {"return date_valid_time(24, 0, 0) + date_valid_datetime(2000, 1, 1, 24, 0, 0)", "real 2"},
        {"return date_valid_time(24, 0, 1) + date_valid_time(23, 60, 0) + date_valid_time(23, 59, 59)", "real 1"},
        {"return date_create_datetime(2000, 1, 1, 24, 0, 0)", "real 0"},
        {"return date_create_datetime(1899, 12, 29, 6, 0, 0)", "real -1.25"},
        {"return date_create_datetime(2024, 3, 5, 18, 0, 0)", "real 45356.75"},
        {"return date_create_time(2.5, 0, 0)", "real 0.083333333333333329"},  // 2.5 is taken as 2
        {"return date_inc_month(date_create_date(2024, 1, 31), 1) == date_create_date(2024, 2, 29)", "real 1"},
        {"return date_inc_month(date_create_date(2023, 1, 31), 1) == date_create_date(2023, 2, 28)", "real 1"},
        {"return date_inc_month(date_create_date(2023, 11, 30), 14) == date_create_date(2025, 1, 30)", "real 1"},
        {"return date_inc_month(date_create_date(2023, 3, 31), -13) == date_create_date(2022, 2, 28)", "real 1"},
        {"return date_inc_year(date_create_date(2024, 2, 29), 1) == date_create_date(2025, 2, 28)", "real 1"},
        {"return date_inc_year(45356.75, -4) - date_create_date(2020, 3, 5)", "real 0.75"},
        {"return date_inc_month(-1.25, 1)", "real 30.25"},  // 29 January 1900, 06:00
        {"return date_inc_day(45356.25, 3)", "real 45359.25"},
        {"return date_inc_day(1, -2)", "real -1.5"},   // the day-0 correction going down
        {"return date_inc_day(-2, 3)", "real 1.5"},    // and going up
        {"return date_inc_day(-2, 1)", "real -1"},
        {"return date_inc_week(0.5, 2)", "real 14.5"},
        {"return date_inc_hour(2, 36)", "real 3.5"},
        {"return date_inc_minute(2, -720)", "real 1.5"},
        {"return date_inc_second(2, 43200)", "real 2.5"},
        {"return date_get_weekday(0)", "real 7"},
        {"return date_get_weekday(2)", "real 2"},
        {"return date_get_weekday(-1.5)", "real 6"},
        {"return date_get_week(date_create_date(2020, 12, 31))", "real 53"},
        {"return date_get_week(date_create_date(2021, 1, 3))", "real 53"},
        {"return date_get_week(date_create_date(2021, 1, 4))", "real 1"},
        {"return date_get_week(date_create_date(2024, 12, 30))", "real 1"},
        {"return date_get_week(date_create_date(2026, 12, 31))", "real 53"},
        {"d = date_create_datetime(2024, 3, 5, 14, 5, 9); return date_get_year(d) * 10000 + date_get_month(d) * 100 "
         "+ date_get_day(d)",
         "real 20240305"},
        {"d = date_create_datetime(2024, 3, 5, 14, 5, 9); return date_get_hour(d) * 10000 + date_get_minute(d) * 100 "
         "+ date_get_second(d)",
         "real 140509"},
        {"return date_get_day_of_year(date_create_date(2024, 12, 31))", "real 366"},
        {"return date_get_hour_of_year(date_create_datetime(2024, 1, 2, 3, 4, 5))", "real 27"},
        {"return date_get_minute_of_year(date_create_datetime(2024, 1, 2, 3, 4, 5))", "real 1624"},
        {"return date_get_second_of_year(date_create_datetime(2024, 1, 2, 3, 4, 5))", "real 97445"},
        {"return date_get_hour(-1.25)", "real 6"},
        {"return date_get_day(-1.25)", "real 29"},
        {"return date_get_day(-0.5) * 100 + date_get_hour(-0.5)", "real 3012"},
        {"return date_get_day(1.9999999999)", "real 1"},  // a hair before midnight is the next day
        {"return date_day_span(1, -1)", "real 1.5"},
        {"return date_day_span(-1, 1)", "real 2"},
        {"return date_day_span(-2, 0.5)", "real 2"},
        {"return date_day_span(10, 40)", "real 30"},
        {"return date_hour_span(1.5, 1)", "real 12"},
        {"return date_minute_span(1, 1.5)", "real 720"},
        {"return date_second_span(1, 1.25)", "real 21600"},
        {"return date_week_span(0, 14)", "real 2"},
        {"return date_month_span(0, 30.4375)", "real 1"},
        {"return date_year_span(0, 730.5)", "real 2"},
        {"return date_compare_datetime(1, 1 + 0.5 / 86400000)", "real 0"},
        {"return date_compare_datetime(1, 1 + 2 / 86400000)", "real -1"},
        {"return date_compare_datetime(3, 1)", "real 1"},
        {"return date_compare_date(1.9, 1.1) * 10 + date_compare_date(1.9, 2.1)", "real -1"},
        {"return date_compare_time(1.25, 7.25) * 10 + date_compare_time(1.75, 2.25)", "real 1"},
        {"return date_compare_time(-1.75, 0.5)", "real 1"},  // 18:00 against 12:00
        {"return date_date_of(-1.25) * 10 + date_time_of(-1.25)", "real -10.25"},
        {"return date_date_string(date_create_date(2026, 3, 5))", "string 5-3-26"},
        {"return date_date_string(date_create_date(2009, 11, 25))", "string 25-11-09"},
        {"return date_time_string(date_create_datetime(2026, 3, 5, 14, 5, 9))", "string 14:05:09"},
        {"return date_time_string(date_create_time(3, 0, 0))", "string 03:00:00"},
        {"return date_datetime_string(date_create_datetime(2026, 3, 5, 14, 5, 9))", "string 5-3-26 14:05:09"},
        {"return date_datetime_string(date_create_date(2026, 3, 5))", "string 5-3-26"},
        {"return date_datetime_string(-1.25)", "string 29-12-99 06:00:00"},
        {"return date_days_in_month(date_create_date(2100, 2, 3))", "real 28"},
        {"return date_days_in_month(date_create_date(2000, 2, 3))", "real 29"},
        {"return date_days_in_year(date_create_date(1900, 5, 5)) + date_leap_year(date_create_date(2000, 5, 5))",
         "real 366"},
        {"return date_is_today(date_current_datetime()) + date_is_today(date_current_date() - 0.001)", "real 1"},
        {"return date_compare_date(date_current_datetime(), date_current_date())", "real 0"},
        {"t = date_current_time(); return t >= 0 && t < 1", "real 1"},
    },
            run);
}

// The calendar date of a day number by the Julian day number (1899-12-30 is
// Julian day 2415019), computed with the classic integer formula.
void civilOfJulianDay(int64_t n, int64_t& year, int64_t& month, int64_t& day) {
    // Day 45356 becomes Julian day 2460375, the example followed below. The formula relies on
    // divisions of positive numbers, which truncate downwards; the earliest day used, -693593,
    // still gives 1721426 here.
    const int64_t jdn = n + 2415019;
    const int64_t l0 = jdn + 68569;
    // Counts whole centuries through the 146097 days of 400 Gregorian years. For day 45356, l0 is
    // 2528944 and n4 is 69, which the last line turns into 100 * (69 - 49) = 2000.
    const int64_t n4 = 4 * l0 / 146097;
    // Takes the days of those centuries away: 2528944 - 2520174 leaves 8770.
    const int64_t l1 = l0 - (146097 * n4 + 3) / 4;
    // The year within the century: 4000 * 8771 / 1461001 gives 24.
    const int64_t i = 4000 * (l1 + 1) / 1461001;
    // What is left after those years, 8770 - 8766 + 31 = 35, holds the month and the day.
    const int64_t l2 = l1 - 1461 * i / 4 + 31;
    // Months are counted from March as 1, which puts the leap day at the end of the counted year.
    // Here 80 * 35 / 2447 gives 1, and the day is 35 - 30 = 5.
    const int64_t j = 80 * l2 / 2447;
    day = l2 - 2447 * j / 80;
    // 1 for January and February (j of 11 and 12), 0 otherwise. It takes 12 from the month and
    // adds 1 to the year: 5 March 2024 has j = 1 and keeps year 24, while 1 January 2024 comes out
    // as year 23 with j = 11 and is moved to month 1 of 2024.
    const int64_t l3 = j / 11;
    month = j + 2 - 12 * l3;
    year = 100 * (n4 - 49) + i + l3;
}

// Takes a day number apart with the built-ins, compares the parts with civilOfJulianDay, then
// builds the number again from those parts. An error that decoding and encoding share would
// survive a round trip alone, but not the comparison with the separate formula.
TEST_F(OtherFunctions, DatesAgreeWithAnIndependentCalendarOverYearsOneToNineThousand) {
    const double first = DATE_DAY_NUMBER(1, 1, 1), last = DATE_DAY_NUMBER(9999, 12, 31);
    // Fixed samples where mistakes are likely: both ends of the range, the change of sign around
    // day 0, and the end of February 1900, a year without a leap day (60 is 28 February, 61 is 1
    // March).
    std::vector<int64_t> days = {static_cast<int64_t>(first), static_cast<int64_t>(last), -1, 0, 1, 2, 59, 60, 61};
    // A step of 997 days gives 3664 samples over the range. As 997 leaves 3 when divided by 7, the
    // samples pass through all seven weekdays.
    for (int64_t n = static_cast<int64_t>(first); n <= static_cast<int64_t>(last); n += 997) days.push_back(n);
    int checked = 0;
    for (const int64_t n : days) {
        int64_t y, m, d;
        civilOfJulianDay(n, y, m, d);
        if (y < 1 || y > 9999) continue;
        // The time part is a distance from zero, so it takes the sign of the day. Day -1 at 06:00
        // is -1.25; adding 0.25 instead would give -0.75, which is day 0 at 18:00.
        const RVALUE value = RVALUE::Real(static_cast<double>(n) + (n < 0 ? -0.25 : 0.25));
        // The ASSERTs end the test at the first bad day and print its number, rather than
        // repeating one fault for thousands of samples.
        ASSERT_EQ(test::CallBuiltin("date_get_year", {value}).real, y) << n;
        ASSERT_EQ(test::CallBuiltin("date_get_month", {value}).real, m) << n;
        ASSERT_EQ(test::CallBuiltin("date_get_day", {value}).real, d) << n;
        // A quarter of a day is 6 hours on both sides of zero, which also checks that the sign
        // does not turn the time around.
        ASSERT_EQ(test::CallBuiltin("date_get_hour", {value}).real, 6) << n;
        const RVALUE made = test::CallBuiltin(
            "date_create_date", {RVALUE::Real(static_cast<double>(y)), RVALUE::Real(static_cast<double>(m)),
                                 RVALUE::Real(static_cast<double>(d))});
        // date_create_date takes no time, so the result must be the whole day number n and not the
        // value with its quarter day.
        ASSERT_EQ(made.real, static_cast<double>(n)) << y << "-" << m << "-" << d;
        // Day 0 was a Saturday (7).
        ASSERT_EQ(test::CallBuiltin("date_get_weekday", {value}).real, ((n % 7 + 7) % 7 + 6) % 7 + 1) << n;
        // 1 January of the same year, as a whole day number, is the base for the day of the year.
        const int64_t jan1 = static_cast<int64_t>(
            test::CallBuiltin("date_create_date", {RVALUE::Real(static_cast<double>(y)), RVALUE::Real(1), RVALUE::Real(1)})
                .real);
        // The first day counts as 1: for 5 March 2024 this is 45356 - 45292 + 1 = 65, or 31 + 29 +
        // 5.
        ASSERT_EQ(test::CallBuiltin("date_get_day_of_year", {value}).real, n - jan1 + 1) << n;
        ++checked;
    }
    // Guards against a loop that checked almost nothing, for example because the range ends or the
    // year filter were wrong.
    EXPECT_GT(checked, 3600);
    // Values no calendar holds read as something, never as a fault.
    EXPECT_EQ(DATE_DECODE(std::nan("")).year, 1899);
    // The year need not be exact, but it must fall beyond the calendar on the same side as the
    // value.
    EXPECT_GT(DATE_DECODE(1e300).year, 9999);
    EXPECT_LT(DATE_DECODE(-1e300).year, 1);
}

// ---- External calls ---------------------------------------------------------------------

// The test library as a game names it: ".../kxcalls.dll" for ".../libkxcalls.so".
std::string library() {
    // The path comes from the build as a macro; only its folder is used, as the file name is
    // replaced by the form a game would write.
    const std::string path = KX_TEST_LIBRARY;
    // The quotes are part of the result, so it can stand in a program as a string literal. The
    // slash is kept with the folder; with no slash in the path, rfind gives npos, npos + 1 wraps
    // to 0 and the bare file name remains.
    return "'" + path.substr(0, path.rfind('/') + 1) + "kxcalls.dll'";
}
// Puts the quoted path in place of the capitals LIB wherever they occur, since a program may name
// the library twice, once to define and once to free. The search is case-sensitive, so
// 'no/such/lib.dll' is left as it is.
std::string withLibrary(std::string code) {
    for (size_t at = code.find("LIB"); at != std::string::npos; at = code.find("LIB", at + 1))
        code.replace(at, 3, library());
    return code;
}

// The rows tell two failures apart: a call refused for its arguments gives 0 and its own message,
// while a library or function that cannot be found gives -1. In the general form the declared
// count must match the kinds listed after it; the numbered forms take the result kind last.
TEST_F(OtherFunctions, ExternalCallRows) {
    const std::string wrongCount = "Wrong number of arguments to external_define()";
    runRows({
        {"return external_define(LIB, 'kx_mixed', 0, 0, 2, 0)", "real 0", wrongCount},
        {"return external_define(LIB, 'kx_mixed', 0, 2, 3, 0, 1)", "real 0", wrongCount},
        {"return external_define(LIB, 'kx_mixed', 0, 0)", "real 0", wrongCount},
        {"return external_define(LIB, 'kx_mixed', 0, 0, 2.5, 0, 1, 0, 1)", "real 0", wrongCount},  // 2.5 is 2
        {"f = external_define(LIB, 'kx_count', 0, 0, 0); return external_call(f) > 0", "real 1"},
        // A call holds at most 16 values: 11 argument kinds at most.
        {"return external_define(LIB, 'kx_sum16', 0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) >= 0", "real 1"},
        {"return external_define(LIB, 'kx_five_text', 0, 1, 5, 0, 0, 1, 0, 0)", "real 0",
         "DLL functions with more than 4 arguments cannot have string arguments"},
        {"return external_define(LIB, 'kx_five_text', 0, 1, 5, 0, 0, 2, 0, 0)", "real 0",
         "DLL functions with more than 4 arguments cannot have string arguments"},
        {"f = external_define5(LIB, 'kx_five_text', 1); return external_call5(f, 0, 1, 2, 3, 4)",
         "string 0,1,2,3,4"},
        {"f = external_define(LIB, 'kx_five_text', 0, 1, 5, 0, 0, 0, 0, 0); return external_call(f, 5, 6, 7, 8, 9)",
         "string 5,6,7,8,9"},
        // A result kind of 1.4 is text; 2 is real.
        {"f = external_define(LIB, 'kx_join', 0, 1.4, 3, 1, 0, 1); return external_call3(f, 's', 1.5, 't')",
         "string s|1.5|t"},
        {"f = external_define4(LIB, 'kx_mixed', 0, 1, 2, 1, 2); return external_call4(f, 3, 'ab', 2, 'xyz')",
         "real 3223"},
        {"f = external_define1(LIB, 'kx_is_empty_text', 1, 0); return external_call1(f, '')", "real 1"},
        {"f = external_define0(LIB, 'kx_count', 0); return external_call0(f) > 0", "real 1"},
        {"return external_define0(LIB, 'kx_missing', 0)", "real -1", "Error defining an external function."},
        {"return external_define('no/such/lib.dll', 'kx_count', 0, 0, 0)", "real -1",
         "Error defining an external function."},
        // A call of the wrong size, or after the library is freed, calls nothing.
        {"f = external_define1(LIB, 'kx_is_empty_text', 1, 0); return external_call2(f, '', '')", "real 0"},
        {"f = external_define1(LIB, 'kx_is_empty_text', 1, 0); external_free(LIB); return external_call1(f, '')",
         "real 0"},
    },
            [this](const std::string& code) { return run(withLibrary(code)); });
}

// Some rows would fail for another reason too, such as a missing count or a call of function 0
// with nothing defined. They must still report only the refusal, which shows that the mode is
// checked before anything else.
TEST_F(OtherFunctions, SecureModeRefusesEveryExternalCallFirst) {
    SECURE_MODE = true;
    const std::string refused = "In secure mode you cannot use DLLs";
    runRows({
        {"return external_define(LIB, 'kx_count', 0, 0, 0)", "real 0", refused},
        {"return external_define(LIB, 'kx_count')", "real 0", refused},  // before the count check
        {"return external_define0(LIB, 'kx_count', 0)", "real 0", refused},
        {"return external_define4(LIB, 'kx_mixed', 0, 1, 0, 1, 0)", "real 0", refused},
        {"return external_define8(LIB, 'kx_sum16', 0)", "real 0", refused},
        {"return external_call(0)", "real 0", refused},
        {"return external_call2(0, 1, 2)", "real 0", refused},
        {"external_free(LIB)", "real 0", refused},
    },
            [this](const std::string& code) { return run(withLibrary(code)); });
    // Counts on an empty list at the start, which DLL_RESET in TearDown leaves behind after other
    // tests.
    EXPECT_EQ(FUNCTION_NUMBER, 0);  // nothing was defined
}

// ---- The rest ---------------------------------------------------------------------------

TEST_F(OtherFunctions, ClipboardPriorityAndWindow) {
    // The '#' must come back unchanged, and an empty text still counts as text on the clipboard.
    // The priority row shows only that the call reports nothing and the program goes on.
    runRows({
        {"clipboard_set_text('one#two'); return clipboard_get_text()", "string one#two"},
        {"clipboard_set_text(''); return clipboard_has_text()", "real 1"},
        {"set_program_priority(2); return 5", "real 5"},
        {"return window_handle()", "real 0"},  // no game window
    },
            [this](const std::string& code) { return run(code); });
}

TEST_F(OtherFunctions, DebugMessagesGoToTheDebugFormOnly) {
    // Starts without a debug form, whatever ran before in this process.
    DEBUG_FORM_SET(false, DEBUG_PLATFORM_QUESTIONS());
    test::CallBuiltin("show_debug_message", {RVALUE::String("quiet")});  // no debug form: nowhere
    // The new form must start empty: the exact text compared below has no place for "quiet", so a
    // message kept from before the form existed would fail.
    CDEBUGMODEL* form = DEBUG_FORM_SET(true, DEBUG_PLATFORM_QUESTIONS());
    test::CallBuiltin("show_debug_message", {RVALUE::String("one")});
    test::CallBuiltin("show_debug_message", {RVALUE::String("two")});
    // Checked first because the next lines read through messageView.
    ASSERT_TRUE(form->messageView);
    // A message is followed by two line ends, which leaves a blank line after it, and messages are
    // added in call order.
    EXPECT_EQ(form->messageView->text, "one\r\n\r\ntwo\r\n\r\n");
    // Messages are collected even though the view is not shown; sending one must not open it.
    EXPECT_FALSE(form->messageView->visible);
    // Takes the form away again, since TearDown does not and the engine is shared.
    DEBUG_FORM_SET(false, DEBUG_PLATFORM_QUESTIONS());
}

}  // namespace
}  // namespace other_functions
