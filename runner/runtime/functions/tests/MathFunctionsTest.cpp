// The maths and string built-ins through zdr-run's engine: the edge cases as
// a table of ZDR rows with their exact output and the error each reports,
// and the random generator against std::mt19937.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ZdrRun.h"
#include "functions/tests/ShownErrors.h"
#include "lang/Errors.h"

namespace {

// Evaluates maths and string expressions through the engine and checks the exact printed line and
// the reported error, then compares the random built-ins with the standard generator. rows()
// supplies the table, each row becomes a named test, and the fixture sets the dialog answer for
// the suite. The random tests run whole programs instead, and each one sets its seed first,
// because the generator's state would otherwise depend on what ran before. Expected random values
// are computed in the test from std::mt19937 and printed by realLine in the engine's own number
// format.
struct Row {
    const char* name;
    // Evaluated without a return statement, unlike the programs passed to run further down.
    std::string code;      // an expression
    // The kind comes first, then one space, then the value. An empty string therefore still leaves
    // the space after the word string, and a result padded to width 8, such as 3.142 with its five
    // characters, shows three more spaces.
    std::string output;    // the line zdr-run prints, without its newline
    // A guarded function that reports an error gives 0 as its value, so these rows check both the
    // message and the 0.
    std::string reported;  // the error message shown, or empty for none
};

class MathFunctionsTest : public ::testing::TestWithParam<Row> {
protected:
    // The answer is in place before the first row and stays for the whole table, which has many
    // rows that show an error.
    static void SetUpTestSuite() { ::setenv("KX_DIALOG_ANSWER", "1", 1); }
    static void TearDownTestSuite() { ::unsetenv("KX_DIALOG_ANSWER"); }
};

// Rows with a weighted sum check several results at once: sign(-5) * 100 + sign(0) * 10 + sign(1 /
// 1000) is -100 + 0 + 1 = -99, and 2 * is_real('a') would raise the 1 to 3 if a string counted as
// real. Angles run anticlockwise while y grows downwards, so a point below lies at 270 degrees and
// lengthdir_y(10, 90) is -10. The cosine of 90 degrees is not exactly 0 in floating point, and the
// row for lengthdir_x demands that such a tiny rest is snapped to 0.
std::vector<Row> rows() {
    // Worked numbers for the less obvious rows: floor(10000000000) keeps the low 32 bits,
    // 10000000000 - 2 x 4294967296 = 1410065408. chr(321) keeps the low byte, 321 - 256 = 65, the
    // letter A. The median of 4, 1, 3, 2 is the lower of the two middle values, 2, and not their
    // mean. Position 0 is treated differently by function: string_copy starts at the first
    // character, while string_delete leaves the text as it is. Matches do not overlap, so 'aa' is
    // counted twice in 'aaaa'.
    return {
        // Types.
        {"is_real of a real", "is_real(1) + 2 * is_real('a')", "real 1", ""},
        {"is_string of a string", "is_string('a') + 2 * is_string(1)", "real 1", ""},
        // Rounding: halves to even, 64 bits for round, 32 for floor and ceil.
        {"round 2.5", "round(5 / 2)", "real 2", ""},
        {"round 3.5", "round(7 / 2)", "real 4", ""},
        {"round 1.5", "round(3 / 2)", "real 2", ""},
        {"round -2.5", "round(-5 / 2)", "real -2", ""},
        {"round -0.5 is 0, not -0", "round(-1 / 2)", "real 0", ""},
        {"round beyond 32 bits", "round(10000000000.5)", "real 10000000000", ""},
        {"floor -3.25", "floor(-13 / 4)", "real -4", ""},
        {"ceil -3.25", "ceil(-13 / 4)", "real -3", ""},
        {"floor keeps 32 bits", "floor(10000000000)", "real 1410065408", ""},
        {"frac -3.25", "frac(-13 / 4)", "real -0.25", ""},
        {"frac 3.25", "frac(13 / 4)", "real 0.25", ""},
        {"sign", "sign(-5) * 100 + sign(0) * 10 + sign(1 / 1000)", "real -99", ""},
        {"abs", "abs(-7)", "real 7", ""},
        {"sqr", "sqr(-3)", "real 9", ""},
        // Guarded functions.
        {"sqrt", "sqrt(16)", "real 4", ""},
        {"sqrt of a negative", "sqrt(-1)", "real 0", "Cannot apply sqrt to negative number."},
        {"exp 0", "exp(0)", "real 1", ""},
        {"exp overflow", "exp(1000)", "real 0", "Error in function exp()."},
        {"ln 1", "ln(1)", "real 0", ""},
        {"ln 0", "ln(0)", "real 0", "Error in function ln()."},
        {"log2", "log2(8)", "real 3", ""},
        {"log2 negative", "log2(-8)", "real 0", "Error in function log2()."},
        {"log10", "log10(1000)", "real 3", ""},
        {"log10 0", "log10(0)", "real 0", "Error in function log10()."},
        {"power whole", "power(2, 10)", "real 1024", ""},
        {"power negative base whole", "power(-2, 3)", "real -8", ""},
        {"power negative exponent", "power(2, -2)", "real 0.25", ""},
        {"power of 0", "power(0, 3)", "real 0", ""},
        {"power fraction", "power(4, 1 / 2)", "real 2", ""},
        {"power 0 to 0", "power(0, 0)", "real 0", "Error in function power()."},
        {"power 0 to negative", "power(0, -1)", "real 0", "Error in function power()."},
        {"power negative to a fraction", "power(-8, 1 / 3)", "real 0", "Error in function power()."},
        {"power overflow", "power(10, 400)", "real 0", "Error in function power()."},
        {"power x to 0", "power(-3, 0)", "real 1", ""},
        {"logn", "logn(2, 8)", "real 3", ""},
        {"logn base 1", "logn(1, 5)", "real 0", "Error in function logn()."},
        {"logn of 0", "logn(2, 0)", "real 0", "Error in function logn()."},
        {"logn base 0", "logn(0, 5)", "real 0", "Error in function logn()."},
        // Trigonometry.
        {"arctan2 up", "arctan2(1, 0)", "real 1.5707963267948966", ""},
        {"arctan2 origin", "arctan2(0, 0)", "real 0", ""},
        {"arcsin 1", "arcsin(1)", "real 1.5707963267948966", ""},
        {"arcsin 2", "arcsin(2)", "real 0", "Error in function arcsin()."},
        {"arccos -2", "arccos(-2)", "real 0", "Error in function arccos()."},
        {"arccos -1", "arccos(-1)", "real 3.1415926535897931", ""},
        {"arctan", "arctan(1) * 4", "real 3.1415926535897931", ""},
        {"degtorad", "degtorad(180)", "real 3.1415926535897931", ""},
        {"radtodeg", "radtodeg(arccos(-1))", "real 180", ""},
        // Statistics.
        {"min", "min(3, 1, 2)", "real 1", ""},
        {"min strings", "min('b', 'a')", "string a", ""},
        {"min takes a string by its real part", "min(5, 'a')", "string a", ""},
        {"min then compares strings", "min(5, 'b', 'a', 0)", "real 0", ""},
        {"max none", "max()", "real 0", ""},
        {"max", "max(1, 7, 7, 2)", "real 7", ""},
        {"min3", "min3(4, 2, 9)", "real 2", ""},
        {"max3", "max3(4, 2, 9)", "real 9", ""},
        {"median even count", "median(4, 1, 3, 2)", "real 2", ""},
        {"median one", "median(5)", "real 5", ""},
        {"median none", "median()", "real 0", ""},
        {"median with equals", "median(3, 3, 1)", "real 3", ""},
        {"median keeps the kind", "median('x', 'y', 5)", "string x", ""},
        {"mean", "mean(1, 2)", "real 1.5", ""},
        {"mean none", "mean()", "real 0", ""},
        // Conversions.
        {"string whole", "string(3)", "string 3", ""},
        {"string negative half", "string(-5 / 2)", "string -2.50", ""},
        {"string half", "string(1 / 2)", "string 0.50", ""},
        {"string of a string", "string('x')", "string x", ""},
        {"string two thirds", "string(2 / 3)", "string 0.67", ""},
        {"string big whole", "string(1000000000000000)", "string 1000000000000000", ""},
        {"string negative zero", "string(-0)", "string 0", ""},
        {"string_format", "string_format(3.14159, 8, 3)", "string    3.142", ""},
        {"string_format never cuts", "string_format(1234.5, 2, 1)", "string 1234.5", ""},
        {"string_format of a string", "string_format('ab', 5, 0)", "string ab", ""},
        {"string_format dec -1 means 2", "string_format(2 / 3, 0, -1)", "string 0.67", ""},
        {"string_format dec above 18", "string_format(1, 0, 30)", "string 1.000000000000000000", ""},
        {"real of blanks", "real('  ')", "real 0", ""},
        {"real of a bad number", "real('12abc')", "real 0", "Error in function real()."},
        {"real with spaces", "real(' 2.5 ')", "real 2.5", ""},
        {"real with exponent", "real('-1.5e3')", "real -1500", ""},
        {"real refuses hexadecimal", "real('0x10')", "real 0", "Error in function real()."},
        {"real refuses nan", "real('nan')", "real 0", "Error in function real()."},
        {"real of a real", "real(7)", "real 7", ""},
        {"chr low byte", "chr(321)", "string A", ""},
        {"ord empty", "ord('')", "real 0", ""},
        {"ord high byte", "ord(chr(200))", "real 200", ""},
        // Strings.
        {"string_length", "string_length('hello')", "real 5", ""},
        {"string_pos", "string_pos('lo', 'hello')", "real 4", ""},
        {"string_pos empty", "string_pos('', 'hello')", "real 0", ""},
        {"string_pos none", "string_pos('z', 'hello')", "real 0", ""},
        {"string_copy from 0", "string_copy('hello', 0, 2)", "string he", ""},
        {"string_copy past the end", "string_copy('hello', 4, 10)", "string lo", ""},
        {"string_copy count 0", "string_copy('hello', 2, 0)", "string ", ""},
        {"string_copy beyond", "string_copy('hello', 9, 2)", "string ", ""},
        {"string_char_at", "string_char_at('abc', 3)", "string c", ""},
        {"string_char_at beyond", "string_char_at('abc', 4)", "string ", ""},
        {"string_delete at 0", "string_delete('hello', 0, 2)", "string hello", ""},
        {"string_delete to the end", "string_delete('hello', 2, 100)", "string h", ""},
        {"string_delete middle", "string_delete('hello', 2, 2)", "string hlo", ""},
        {"string_insert beyond", "string_insert('X', 'abc', 10)", "string abcX", ""},
        {"string_insert front", "string_insert('X', 'abc', -3)", "string Xabc", ""},
        {"string_insert middle", "string_insert('X', 'abc', 2)", "string aXbc", ""},
        {"string_lower", "string_lower('AbZ1\xC4')", "string abz1\xC4", ""},
        {"string_upper", "string_upper('aBz1\xE4')", "string ABZ1\xE4", ""},
        {"string_repeat", "string_repeat('ab', 3)", "string ababab", ""},
        {"string_repeat negative", "string_repeat('ab', -1)", "string ", ""},
        {"string_repeat too long", "string_repeat('ab', 2000000000)", "real 0", "String too long."},
        {"string_letters", "string_letters('a1B2_z')", "string aBz", ""},
        {"string_digits", "string_digits('a1B2_9')", "string 129", ""},
        {"string_lettersdigits", "string_lettersdigits('a1 B2_')", "string a1B2", ""},
        {"string_replace", "string_replace('aXbX', 'X', '')", "string abX", ""},
        {"string_replace none", "string_replace('abc', 'x', 'y')", "string abc", ""},
        {"string_replace_all", "string_replace_all('aXbX', 'X', 'yy')", "string ayybyy", ""},
        {"string_replace_all not overlapping", "string_replace_all('aaa', 'aa', 'b')", "string ba", ""},
        {"string_replace_all empty pattern", "string_replace_all('abc', '', 'y')", "string abc", ""},
        {"string_count", "string_count('aa', 'aaaa')", "real 2", ""},
        {"string_count empty", "string_count('', 'aaaa')", "real 0", ""},
        // Geometry.
        {"point_distance", "point_distance(1, 1, 4, 5)", "real 5", ""},
        {"point_direction down", "point_direction(0, 0, 0, 10)", "real 270", ""},
        {"point_direction up", "point_direction(0, 0, 0, -10)", "real 90", ""},
        {"point_direction left", "point_direction(0, 0, -1, 0)", "real 180", ""},
        {"point_direction right", "point_direction(0, 0, 1, 0)", "real 0", ""},
        {"point_direction up right", "point_direction(0, 0, 1, -1)", "real 45", ""},
        {"point_direction same point", "point_direction(3, 3, 3, 3)", "real 0", ""},
        {"lengthdir_x snaps", "lengthdir_x(10, 90)", "real 0", ""},
        {"lengthdir_y snaps", "lengthdir_y(10, 90)", "real -10", ""},
        {"lengthdir_x 60", "lengthdir_x(10, 60)", "real 5", ""},
        {"lengthdir_y 45", "lengthdir_y(2, 45)", "real -1.4142135623730951", ""},
        // Random choices without a generator in play.
        {"choose none", "choose()", "real 0", ""},
        {"choose one", "choose('a')", "string a", ""},
    };
}

// Each row is a run of its own; nothing is carried from one row to the next by the table itself,
// so a row can be added or moved freely.
TEST_P(MathFunctionsTest, GivesTheOutputAndTheReport) {
    const Row& row = GetParam();
    // The true matches rows that are bare expressions; run below passes false for programs.
    zdrrun::RunOutcome outcome = zdrrun::RunZdr(row.code, true);
    // Compared as text, so the number format counts as well as the value: -0 would not pass for 0,
    // and 17 digits must agree.
    EXPECT_EQ(outcome.output, row.output + "\n") << row.code;
    // An error from a built-in such as sqrt(-1) does not change the exit code.
    EXPECT_EQ(outcome.exitCode, 0) << row.code;
    // Read after the run, which is what fills it.
    const std::string& memo = tarvo::ERROR_MEMO_TEXT();
    // An empty message means that nothing at all may have been reported, not just that no message
    // was expected in particular. Otherwise the message must have been shown once, and the memo is
    // printed to help when it was not.
    if (row.reported.empty())
        EXPECT_EQ(memo, "") << row.code;
    else
        EXPECT_EQ(tarvo::test::shownCount(row.reported), 1) << row.code << "\n" << memo;
}

// Labels such as "round -2.5" hold blanks, signs and dots that a test name may not contain; they
// become underscores. "round 2.5" at index 2 gives 2_round_2_5, and the index keeps the names
// unique.
std::string rowName(const ::testing::TestParamInfo<Row>& info) {
    std::string n = std::to_string(info.index) + "_";
    // A char above 127 can be negative, and isalnum needs a value in the range of unsigned char.
    for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
}

// The prefix Table also appears in the graphics tests; the fixture's name keeps the two sets of
// tests apart.
INSTANTIATE_TEST_SUITE_P(Table, MathFunctionsTest, ::testing::ValuesIn(rows()), rowName);

// Seventeen significant digits are enough to tell any two doubles apart, so equal text means the
// very same value. The longest such number takes 24 characters, and the buffer has ample room for
// it with the word real and the newline.
std::string realLine(double v) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "real %.17g\n", v);
    return buffer;
}

// Gives the printed line with its newline, which is why realLine adds one too.
std::string run(const std::string& program) { return zdrrun::RunZdr(program, false).output; }

TEST(MathRandomTest, SeedReadsBackAndTurnsIntoItsComplementAfterADraw) {
    // Reading the seed back before a draw gives the value that was set.
    EXPECT_EQ(run("random_set_seed(5); return random_get_seed()"), "real 5\n");
    // The draw flips all 32 bits of the seed: 4294967295 - 5 = 4294967290.
    EXPECT_EQ(run("random_set_seed(5); random(1); return random_get_seed()"), "real 4294967290\n");
    // The complement is the seed now: setting nothing more, the next draw
    // goes on with the same state.
    EXPECT_EQ(run("random_set_seed(-1); return random_get_seed()"), "real 4294967295\n");
}

TEST(MathRandomTest, DrawsAreThoseOfTheStandardGenerator) {
    // Seeded with the same 5 that the programs below set, so both sides produce the same outputs.
    std::mt19937 oracle(5);
    // The declarations are evaluated from left to right, so the names match the order of the
    // draws.
    const uint32_t first = oracle(), second = oracle(), third = oracle();
    // One 32-bit output divided by 2 to the power 32 gives a value from 0 up to but not including
    // 1, which random then scales by its argument.
    EXPECT_EQ(run("random_set_seed(5); return random(1)"), realLine(first / 4294967296.0));
    // Each run sets the seed again, so the first random(1) is there to use up the first output and
    // leave the second one for random(1000).
    EXPECT_EQ(run("random_set_seed(5); random(1); return random(1000)"), realLine(second / 4294967296.0 * 1000));
    // An integer draw below n: the high half of output × n.
    const auto pick = static_cast<uint32_t>((static_cast<uint64_t>(third) * 3) >> 32);
    // Two draws are thrown away so that choose takes the third output. The product with 3 is
    // formed in 64 bits, as it can exceed 32, and its high half is 0, 1 or 2; 10 x (pick + 1)
    // turns that into 10, 20 or 30, the argument at that place.
    EXPECT_EQ(run("random_set_seed(5); random(1); random(1); return choose(10, 20, 30)"),
              realLine(10.0 * (pick + 1)));
}

TEST(MathRandomTest, OneSeedRepeatsTheSequence) {
    // Twenty rounds mix both kinds of draw, so the text depends on forty outputs in order. The
    // choices include a number among strings, and string() turns whichever is picked into text
    // that can be joined.
    const std::string program =
        "var s, i; random_set_seed(77); s = ''; for (i = 0; i < 20; i += 1) "
        "s += string(random(1000)) + ',' + string(choose('a', 'b', 'c', 7)) + ';'; return s";
    const std::string once = run(program);
    // The program sets seed 77 itself, so the second run starts from the same state whatever the
    // first one left behind.
    EXPECT_EQ(run(program), once);
    // The text is cut at s = '' so that the statement setting seed 77 is dropped; left in, it
    // would override the 78 put in front and both runs would agree.
    EXPECT_NE(run("random_set_seed(78);" + program.substr(program.find("s = ''"))), once);
}

}  // namespace
