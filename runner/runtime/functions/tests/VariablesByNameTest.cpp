// Global and instance variables by name through zdr-run's engine: the
// index test, and stores never touched outside their elements.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ZdrRun.h"
#include "functions/tests/ShownErrors.h"

namespace tarvo {
namespace {

// Each row is a program of its own, passed to a separate RunZdr call, so variables are named
// afresh per row.
struct VariableRow {
    const char* name;
    const char* code;  // an expression run by zdr-run after the program
    const char* output;
    // How many times the text "Array index >= 32000" must stand in the error memo after the run;
    // rows with a negative index expect 0, as those are dropped silently.
    int indexReports;
};

TEST(MiscVariablesTest, ReachVariablesByNameWithTheIndexTest) {
    ::setenv("KX_DIALOG_ANSWER", "1", 1);
    // Two indexes pack into one element number, so [1, 5] is 1 * 32000 + 5 = 32005. Unchecked, [1,
    // -5] would land on 31995, which is [0, 31995], and -4294967293 cut to its low 32 bits would
    // become 3. Many rows join two results in one number: exists * 10 + value gives 1 * 10 + 5 =
    // 15.
    const VariableRow rows[] = {
        {"set makes a global", "variable_global_set('g', 5); return variable_global_exists('g') * 10 + global.g", "real 15",
         0},
        {"global never set", "return variable_global_exists('nothing')", "real 0", 0},
        {"global get", "global.h = 'hi'; return variable_global_get('h')", "string hi", 0},
        {"array2 reads element i*32000+j", "global.v[1, 5] = 9; return variable_global_array2_get('v', 1, 5) * 10 + "
                                             "variable_global_array2_get('v', 0, 5)",
         "real 90", 0},
        {"array2 set", "variable_global_array2_set('w', 2, 3, 'x'); return global.w[2, 3]",
         "string x", 0},
        {"local set and get", "variable_local_set('q', 4); return q * 10 + variable_local_get('q')", "real 44", 0},
        {"local exists", "r = 1; return variable_local_exists('r') * 10 + variable_local_exists('s')", "real 10",
         0},
        {"local 31999 is stored", "variable_local_array_set('a', 31999, 7); return variable_local_array_get('a', 31999)",
         "real 7", 0},
        {"local 32000 is refused", "variable_local_array_set('b', 32000, 7); return variable_local_exists('b')",
         "real 0", 1},
        {"global 32000 read is refused", "variable_global_array_get('c', 32000.4); return 2", "real 2", 1},
        {"first index tested first", "variable_global_array2_set('d', 32000, 99999, 1); return 3", "real 3", 1},
        {"second index tested", "variable_local_array2_get('d', 0, 32000); return 4", "real 4", 1},
        {"negative index stores nothing", "variable_global_array_set('n', -1, 5); return variable_global_exists('n')",
         "real 0", 0},
        {"negative second index does not alias", "variable_global_array2_set('m', 1, -5, 3); "
                                                 "return variable_global_exists('m')",
         "real 0", 0},
        {"low 32 bits never wrap a negative index", "variable_local_set('k', 1); "
                                                    "variable_local_array_set('k', -4294967293, 7); "
                                                    "return variable_local_array_get('k', 3)",
         "real 0", 0},
        {"negative read", "variable_global_set('p', 6); return variable_global_array_get('p', -1)", "real 0", 0},
    };
    // Neighbouring rows expect one report each, not a growing total, so the loop relies on the
    // memo starting empty for every run.
    for (const VariableRow& row : rows) {
        zdrrun::RunOutcome outcome = zdrrun::RunZdr(row.code, false);
        // The printed result carries its type word and ends in a line feed, which the rows leave
        // out.
        EXPECT_EQ(outcome.output, std::string(row.output) + "\n") << row.name;
        // With both indexes too large (32000, 99999) the count is still 1, because the first
        // failure ends the test.
        EXPECT_EQ(test::shownCount("Array index >= 32000"), row.indexReports) << row.name;
    }
    ::unsetenv("KX_DIALOG_ANSWER");
}

}  // namespace
}  // namespace tarvo
