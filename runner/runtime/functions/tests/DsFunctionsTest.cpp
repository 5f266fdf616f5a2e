// The data-structure built-ins through compiled ZDR code: registration, ids
// per kind, argument conversion, the one error, copies, reads and grids.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "core/Random.h"
#include "functions/FunctionDataStructures.h"
#include "functions/tests/ShownErrors.h"
#include "lang/tests/LangTestSupport.h"
#include "support/DataStructures.h"
#include "lang/Value.h"
#include "lang/Zdr.h"

namespace tarvo {
namespace {

using test::shownCount;

// Runs ZDR code through the data-structure built-ins and compares the returned value, the number
// of errors shown and, where an error leaves the code, the state that remains. The fixture
// registers the built-ins and brings structures, precision and random generator to a known start
// before each test. Structures live outside a single run, so a test can create one in one run and
// look at it in the next by its number, usually 0. Single calls are covered by the table of cases;
// limits, damaged texts, failed allocations, shuffling and global resets have tests of their own.
class DsFunctionsTest : public test::LangTest {
protected:
    void SetUp() override {
        test::LangTest::SetUp();
        ::setenv("KX_DIALOG_ANSWER", "1", 1);  // "Ignore": every error is shown and the game goes on
        // Fills the function table after the base set-up. The registration test expects these 110
        // entries and no others, so nothing else may be registered in this fixture.
        INITDSFUNCTIONS();
        // Ids start again at 0, which the literal ids in the tests depend on.
        DS_RESET_ALL();
        // The precision is shared state that some code here changes, one case to 0.5 and the
        // shuffle test to 0, so each test puts it back first.
        DS_SETPRECISION(0.00000001);
        RANDOM_RESET();
    }
    void TearDown() override {
        // Structures are dropped before the base class takes the language down, so none is left
        // for the next test.
        DS_RESET_ALL();
        ::unsetenv("KX_DIALOG_ANSWER");
        test::LangTest::TearDown();
    }
    static int shown(const std::string& message) { return shownCount(message); }
    // Counts the one message that all kinds of structure share for an id that does not exist.
    static int missing() { return shown(DS_MISSING_MESSAGE); }
    // Runs code that an error of type E leaves, unwinds as the step's handler
    // does, and gives what `check` returns after it; nothing may be shown.
    template <class E> std::string afterLeaving(const std::string& code, const std::string& check) {
        // Callers loop over several rows within one test. The reset makes the structure in each
        // row number 0 again, which the check code relies on.
        DS_RESET_ALL();
        // An error that leaves the code skips the normal way out, so the nesting count can stay
        // raised. The value from before is kept and the loop below brings the count back to it;
        // otherwise the check would run as if still inside the failed code.
        const int32_t nesting = EXECUTE_NESTING();
        EXPECT_THROW(run(code), E) << code;
        while (EXECUTE_NESTING() > nesting) EXECUTE_NESTING_LEAVE();
        // Runs without a reset in between, so it sees the structures just as the error left them.
        const std::string result = run(check);
        EXPECT_EQ(ERROR_MEMO_TEXT(), "") << code;
        return result;
    }
};

// The 110 built-ins in their fixed order, with their argument counts.
const char* const kRegistration =
    "ds_set_precision 1\n"
    "ds_stack_create 0\nds_stack_destroy 1\nds_stack_clear 1\nds_stack_copy 2\nds_stack_size 1\nds_stack_empty 1\n"
    "ds_stack_push 2\nds_stack_pop 1\nds_stack_top 1\nds_stack_write 1\nds_stack_read 2\n"
    "ds_queue_create 0\nds_queue_destroy 1\nds_queue_clear 1\nds_queue_copy 2\nds_queue_size 1\nds_queue_empty 1\n"
    "ds_queue_enqueue 2\nds_queue_dequeue 1\nds_queue_head 1\nds_queue_tail 1\nds_queue_write 1\nds_queue_read 2\n"
    "ds_list_create 0\nds_list_destroy 1\nds_list_clear 1\nds_list_copy 2\nds_list_size 1\nds_list_empty 1\n"
    "ds_list_add 2\nds_list_insert 3\nds_list_replace 3\nds_list_delete 2\nds_list_find_index 2\n"
    "ds_list_find_value 2\nds_list_sort 2\nds_list_shuffle 1\nds_list_write 1\nds_list_read 2\n"
    "ds_map_create 0\nds_map_destroy 1\nds_map_clear 1\nds_map_copy 2\nds_map_size 1\nds_map_empty 1\n"
    "ds_map_add 3\nds_map_replace 3\nds_map_delete 2\nds_map_exists 2\nds_map_find_value 2\n"
    "ds_map_find_previous 2\nds_map_find_next 2\nds_map_find_first 1\nds_map_find_last 1\nds_map_write 1\n"
    "ds_map_read 2\n"
    "ds_priority_create 0\nds_priority_destroy 1\nds_priority_clear 1\nds_priority_copy 2\nds_priority_size 1\n"
    "ds_priority_empty 1\nds_priority_add 3\nds_priority_change_priority 3\nds_priority_find_priority 2\n"
    "ds_priority_delete_value 2\nds_priority_delete_min 1\nds_priority_find_min 1\nds_priority_delete_max 1\n"
    "ds_priority_find_max 1\nds_priority_write 1\nds_priority_read 2\n"
    "ds_grid_create 2\nds_grid_destroy 1\nds_grid_copy 2\nds_grid_resize 3\nds_grid_width 1\nds_grid_height 1\n"
    "ds_grid_clear 2\nds_grid_set 4\nds_grid_add 4\nds_grid_multiply 4\nds_grid_set_region 6\n"
    "ds_grid_add_region 6\nds_grid_multiply_region 6\nds_grid_set_disk 5\nds_grid_add_disk 5\n"
    "ds_grid_multiply_disk 5\nds_grid_set_grid_region 8\nds_grid_add_grid_region 8\n"
    "ds_grid_multiply_grid_region 8\nds_grid_get 3\nds_grid_get_sum 5\nds_grid_get_max 5\nds_grid_get_min 5\n"
    "ds_grid_get_mean 5\nds_grid_get_disk_sum 4\nds_grid_get_disk_max 4\nds_grid_get_disk_min 4\n"
    "ds_grid_get_disk_mean 4\nds_grid_value_exists 6\nds_grid_value_x 6\nds_grid_value_y 6\n"
    "ds_grid_value_disk_exists 5\nds_grid_value_disk_x 5\nds_grid_value_disk_y 5\nds_grid_shuffle 1\n"
    "ds_grid_write 1\nds_grid_read 2\n";

TEST_F(DsFunctionsTest, RegistersEveryBuiltInInOrder) {
    std::string table;
    // The position in the table is the function's id. Comparing all names and argument counts as
    // one text makes an added, missing or moved built-in fail, even when the total stays the same.
    for (int32_t id = 0; id < THE_NUMB(); ++id)
        table += std::string(FUNCTION_ENTRY(id).name) + " " + std::to_string(FUNCTION_ENTRY(id).argument_count) + "\n";
    EXPECT_EQ(table, kRegistration);
    EXPECT_EQ(THE_NUMB(), 110);
    // One argument where two are registered: the count is checked from the table, and the call
    // ends in an error message instead of a value.
    EXPECT_EQ(message(run("ds_list_add(ds_list_create())")), "Wrong number of arguments to function or script.");
}

// One table row. The expected text carries the type in front of the value, so "real 0" and "string
// " are different results. missingReports is an exact count: reading both width and height of a
// destroyed grid gives 2.
struct Case {
    const char* what;
    const char* code;
    const char* expected;
    int missingReports;
};

// Each row runs in a fresh runner: no structure exists at its start.
class DsCases : public DsFunctionsTest, public ::testing::WithParamInterface<Case> {};

// Checks the value first, then how often the missing-structure message was shown. Rows expecting 0
// therefore also prove that nothing was reported, and the collected error text is printed when the
// count is wrong.
TEST_P(DsCases, Run) {
    const Case& c = GetParam();
    EXPECT_EQ(run(c.code), c.expected) << c.code;
    EXPECT_EQ(missing(), c.missingReports) << ERROR_MEMO_TEXT();
}

// Many rows pack several results into decimal places. Ids 2.5, 3.5 and -0.5 round to 2, 4 and 0,
// whose lists hold 20, 40 and 0: 200000 + 4000 + 0 = 204000. Freed ids come back lowest first, so
// 1, 3 and then the new 5 give 135. In the map row 9 is no key, so its previous key counts as 0 in
// 51500. In the statistics row the mean is (2 + 2 + 2 + 20) / 4 = 6.5. The disk at 2.5, 2.5 with
// radius 1.5 covers the four cells 2 to 3 each way.
const Case kCases[] = {
    {"ids count per kind", "a = ds_list_create(); b = ds_list_create(); c = ds_map_create(); return a * 100 + b * 10 + c",
     "real 10", 0},
    {"a destroyed id is reused first",
     "for (i = 0; i < 5; i += 1) ds_list_create(); ds_list_destroy(1); ds_list_destroy(3);"
     "a = ds_list_create(); b = ds_list_create(); return a * 100 + b * 10 + ds_list_create()",
     "real 135", 0},
    {"after destroying 0 the next create is 0", "ds_list_create(); ds_list_create(); ds_list_destroy(0); return ds_list_create()",
     "real 0", 0},
    {"the seventeenth stack gets 16", "for (i = 0; i < 16; i += 1) ds_stack_create(); return ds_stack_create()", "real 16",
     0},
    {"destroying twice reports once", "a = ds_stack_create(); ds_stack_destroy(a); ds_stack_destroy(a); return ds_stack_create()",
     "real 0", 1},
    {"ids round halves to even",
     "for (i = 0; i < 5; i += 1) { l = ds_list_create(); ds_list_add(l, i * 10) }"
     "return ds_list_find_value(2.5, 0) * 10000 + ds_list_find_value(3.5, 0) * 100 + ds_list_find_value(-0.5, 0)",
     "real 204000", 0},
    {"-0.6 is -1: reported", "ds_list_create(); return ds_list_size(-0.6)", "real 0", 1},
    {"positions round too",
     "l = ds_list_create(); ds_list_add(l, 'a'); ds_list_add(l, 'b'); ds_list_add(l, 'c');"
     "v = ds_list_find_value(l, 1.5); ds_list_delete(l, 0.5); return v + ds_list_find_value(l, 0)",
     "string cb", 0},
    {"copy never creates its target", "ds_stack_create(); ds_stack_copy(7, 0); return ds_stack_create()", "real 1", 1},
    {"copy from a missing source leaves the target",
     "for (i = 0; i < 8; i += 1) ds_stack_create(); ds_stack_push(7, 'kept'); ds_stack_destroy(0);"
     "ds_stack_copy(7, 0); return ds_stack_top(7)",
     "string kept", 1},
    {"copy", "a = ds_queue_create(); b = ds_queue_create(); ds_queue_enqueue(b, 5); ds_queue_copy(a, b);"
             "return ds_queue_write(a) == ds_queue_write(b)",
     "real 1", 0},
    {"sort flag from 0.5 up is ascending",
     "l = ds_list_create(); ds_list_add(l, 2); ds_list_add(l, 1); ds_list_sort(l, 0.5); a = ds_list_find_value(l, 0);"
     "ds_list_sort(l, 0.49); return a * 10 + ds_list_find_value(l, 0)",
     "real 12", 0},
    {"write of a missing list gives no string", "return ds_list_write(0)", "real 0", 1},
    {"a text of another kind changes nothing and reports nothing",
     "q = ds_queue_create(); ds_queue_enqueue(q, 1); ds_queue_read(q, '6500000000000000'); return ds_queue_size(q)",
     "real 1", 0},
    {"a stack id addresses the list with that number",
     "l = ds_list_create(); ds_list_add(l, 'list'); s = ds_stack_create(); return ds_list_find_value(s, 0)",
     "string list", 0},
    {"golden empty stack through the built-ins", "return ds_stack_write(ds_stack_create())", "string 6500000000000000",
     0},
    {"read replaces the contents",
     "a = ds_map_create(); ds_map_add(a, 'k', 'v'); t = ds_map_write(a); b = ds_map_create(); ds_map_add(b, 1, 2);"
     "ds_map_read(b, t); if (ds_map_size(b) != 1) return -1; return ds_map_find_value(b, 'k')",
     "string v", 0},
    {"precision", "ds_set_precision(0.5); l = ds_list_create(); ds_list_add(l, 1); return ds_list_find_index(l, 1.5)",
     "real 0", 0},
    {"map built-ins",
     "m = ds_map_create(); ds_map_add(m, 5, 'e'); ds_map_add(m, 1, 'a'); ds_map_add(m, 3, 'c');"
     "ds_map_replace(m, 3, 'C'); if (ds_map_find_value(m, 3) != 'C') return -1;"
     "return ds_map_find_first(m) * 1000 + ds_map_find_next(m, 3) * 100 + ds_map_find_previous(m, 9) * 10 +"
     "ds_map_exists(m, 4) + ds_map_find_last(m) * 10000",
     "real 51500", 0},
    {"priority built-ins",
     "p = ds_priority_create(); ds_priority_add(p, 'a', 3); ds_priority_add(p, 'b', 1); ds_priority_add(p, 'd', 5);"
     "ds_priority_change_priority(p, 'a', 0); if (ds_priority_find_priority(p, 'a') != 0) return -1;"
     "return ds_priority_delete_min(p) + ds_priority_find_max(p)",
     "string ad", 0},
    {"stack and queue built-ins",
     "s = ds_stack_create(); ds_stack_push(s, 1); ds_stack_push(s, 2); q = ds_queue_create(); ds_queue_enqueue(q, 1);"
     "ds_queue_enqueue(q, 2); return ds_stack_pop(s) * 1000 + ds_queue_dequeue(q) * 100 + ds_queue_tail(q) * 10 +"
     "ds_stack_empty(s)",
     "real 2120", 0},
    // Grids.
    {"the first grid is 0 beside lists and maps",
     "ds_list_create(); ds_map_create(); g = ds_grid_create(10, 5); return g * 100 + ds_grid_width(g) * 10 + "
     "ds_grid_height(g) - 50",
     "real 55", 0},
    {"width and height of a destroyed grid", "g = ds_grid_create(3, 3); ds_grid_destroy(g); return ds_grid_width(g) + "
                                             "ds_grid_height(g)",
     "real 0", 2},
    {"grid sizes round", "g = ds_grid_create(2.5, 3.5); return ds_grid_width(g) * 10 + ds_grid_height(g)", "real 24", 0},
    {"cell coordinates round", "g = ds_grid_create(4, 4); ds_grid_set(g, 1.5, 2.5, 9); return ds_grid_get(g, 2, 2)",
     "real 9", 0},
    {"disk arguments stay reals",
     "g = ds_grid_create(5, 5); ds_grid_set_disk(g, 2.5, 2.5, 1.5, 1); return ds_grid_get_sum(g, 0, 0, 4, 4)",
     "real 4", 0},
    {"grid region with no target does not look at the source",
     "ds_grid_add_grid_region(0, 1, 0, 0, 1, 1, 3, 3); return ds_grid_create(1, 1)", "real 0", 1},
    {"grid region with no source leaves the target",
     "a = ds_grid_create(4, 4); ds_grid_set(a, 3, 3, 7); ds_grid_add_grid_region(a, 1, 0, 0, 1, 1, 3, 3);"
     "return ds_grid_get(a, 3, 3)",
     "real 7", 1},
    {"grid copy takes size and cells",
     "a = ds_grid_create(1, 1); b = ds_grid_create(3, 2); ds_grid_set(b, 2, 1, 'x'); ds_grid_copy(a, b);"
     "if (ds_grid_width(a) != 3) return -1; return ds_grid_get(a, 2, 1)",
     "string x", 0},
    {"a reused grid id addresses the new grid",
     "g = ds_grid_create(1, 1); ds_grid_destroy(g); h = ds_grid_create(2, 2); ds_grid_set(h, 1, 1, 3);"
     "ds_grid_multiply(g, 1, 1, 5); return ds_grid_get(h, 1, 1)",
     "real 15", 0},
    {"grid statistics and searches",
     "g = ds_grid_create(4, 4); ds_grid_set_region(g, 0, 0, 3, 3, 1); ds_grid_add_region(g, 1, 1, 2, 2, 1);"
     "ds_grid_multiply_region(g, 2, 2, 2, 2, 10);"
     "return ds_grid_get_max(g, 0, 0, 3, 3) * 1000000 + ds_grid_get_mean(g, 1, 1, 2, 2) * 10000 +"
     "ds_grid_value_x(g, 0, 0, 3, 3, 20) * 1000 + ds_grid_value_y(g, 0, 0, 3, 3, 20) * 100 +"
     "ds_grid_value_disk_exists(g, 0, 0, 1, 20) * 10 + ds_grid_get_disk_min(g, 2, 2, 0) - 20",
     "real 20067200", 0},
    {"grid write and read",
     "g = ds_grid_create(1, 1); t = ds_grid_write(g); h = ds_grid_create(5, 5); ds_grid_read(h, t);"
     "if (ds_grid_width(h) != 1) return -1; return t",
     "string 59020000010000000100000000000000000000000000000000000000", 0},
};

// Each row becomes a test of its own with its own SetUp and TearDown. The tests are named by row
// number, so a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Table, DsCases, ::testing::ValuesIn(kCases));

// A cell's string grows by an add only up to the language's limit: the
// longer result is refused before it is made, and the cell keeps its text.
TEST_F(DsFunctionsTest, AnAddPastTheStringLimitIsRefusedAndChangesNothing) {
    // The limit is a global, so the old value is kept here and put back at the end for the tests
    // that follow.
    const int64_t limit = VALUE_MAX_STRING_LENGTH;
    VALUE_MAX_STRING_LENGTH = 8;
    // 'abcde' and 'fgh' make exactly 8 characters, which is still allowed; adding 'i' would make 9
    // and is refused. The region add would join 'xy' and the 8 characters to 10, so it is refused
    // too. That gives the two messages counted below.
    EXPECT_EQ(run("g = ds_grid_create(2, 1); ds_grid_set(g, 0, 0, 'abcde'); ds_grid_add(g, 0, 0, 'fgh');"
                  "ds_grid_add(g, 0, 0, 'i'); ds_grid_set(g, 1, 0, 'xy');"
                  "ds_grid_add_grid_region(g, g, 0, 0, 0, 0, 1, 0); return ds_grid_get(g, 0, 0) + '' "),
              "string abcdefgh");
    // A new run reads the second cell of the same grid, showing that the refused region add left
    // it alone.
    EXPECT_EQ(run("return ds_grid_get(0, 1, 0)"), "string xy");
    EXPECT_EQ(shown("String too long."), 2);
    // A structure's text longer than a string may be is refused before it
    // is made: the empty string.
    VALUE_MAX_STRING_LENGTH = 64;
    // The written text of one short element still fits in 64 characters, so the result is not
    // empty and no message is added.
    EXPECT_EQ(run("l = ds_list_create(); ds_list_add(l, 'a'); return ds_list_write(l) != ''"), "real 1");
    // List 0 is the one made by the run before. With 30 more characters its text passes 64 and
    // comes back as the empty string, still of string type.
    EXPECT_EQ(run("ds_list_add(0, '" + std::string(30, 'b') + "'); return ds_list_write(0)"), "string ");
    // The count goes on from the two messages above, so 3 means that exactly one more was shown.
    EXPECT_EQ(shown("String too long."), 3);
    VALUE_MAX_STRING_LENGTH = limit;
}

// A damaged text's error leaves the read built-in (and the code), shows
// nothing, and the structure keeps its contents.
TEST_F(DsFunctionsTest, DamagedTextLeavesTheBuiltInAndChangesNothing) {
    // Each row fills a structure and reads a damaged text into it, then names the check and the
    // value that must have survived. A read that emptied or overwrote its target before the whole
    // text was accepted would lose the 1 or the 2.
    const struct {
        const char* read;
        const char* check;
        const char* kept;
    } cases[] = {
        {"q = ds_queue_create(); ds_queue_enqueue(q, 1); ds_queue_read(q, 'C900zz')", "return ds_queue_size(0)",
         "real 1"},
        {"l = ds_list_create(); ds_list_add(l, 2); ds_list_read(l, '2D010000ZZ')", "return ds_list_find_value(0, 0)",
         "real 2"},
        {"l = ds_list_create(); ds_list_add(l, 2); ds_list_read(l, '2D01000001000000')",
         "return ds_list_find_value(0, 0)", "real 2"},
        {"l = ds_list_create(); ds_list_add(l, 2); ds_list_read(l, '2D010000FFFFFFFF')",
         "return ds_list_find_value(0, 0)", "real 2"},
    };
    // The error type is part of the expectation: anything other than DsTextError fails, and so
    // does a read that ends normally.
    for (const auto& c : cases) EXPECT_EQ(afterLeaving<DsTextError>(c.read, c.check), c.kept) << c.read;
}

// Storage that cannot be had leaves the built-in and the running code, as
// the runner's other errors do; the structures stay as they were.
TEST_F(DsFunctionsTest, FailedAllocationLeavesTheBuiltInAndChangesNothing) {
    // 100000 by 100000 is 10,000,000,000 cells, more than a 32-bit count can hold. After the
    // failed create the next grid still gets id 0, so the failure uses up no id. After the failed
    // resize the grid still has width 2, height 3 and its 7: 200 + 30 + 7 = 237.
    const struct {
        const char* code;
        const char* check;
        const char* kept;
    } cases[] = {
        {"g = ds_grid_create(100000, 100000)", "return ds_grid_create(1, 1)", "real 0"},
        {"g = ds_grid_create(2, 3); ds_grid_set(g, 1, 2, 7); ds_grid_resize(g, 100000, 100000)",
         "return ds_grid_width(0) * 100 + ds_grid_height(0) * 10 + ds_grid_get(0, 1, 2)", "real 237"},
    };
    // std::bad_alloc itself must reach the caller; it may not be turned into a shown message or a
    // return value.
    for (const auto& c : cases) EXPECT_EQ(afterLeaving<std::bad_alloc>(c.code, c.check), c.kept) << c.code;
}

TEST_F(DsFunctionsTest, ShufflesDrawFromTheRunnersGenerator) {
    const std::string code =
        "ds_set_precision(0); l = ds_list_create(); for (i = 0; i < 6; i += 1) ds_list_add(l, i); ds_list_shuffle(l);"
        "return ds_list_write(l)";
    // The same seed before both runs must give the same order. A shuffle drawing from another
    // source would not normally repeat itself.
    RANDOM_SET_SEED(99);
    const std::string first = run(code);
    // Drops the first list so that the second run starts from the same empty state. The code sets
    // its own precision, so that needs no reset.
    DS_RESET_ALL();
    RANDOM_SET_SEED(99);
    EXPECT_EQ(run(code), first);
    // The expected count is 192. It fixes how much the shuffles draw, so a change in the number of
    // draws fails even if both orders still agree.
    EXPECT_EQ(RANDOM_OUTPUT_COUNT(), 2u * 6 * 8 * 2);
}

TEST_F(DsFunctionsTest, StructuresOutliveGlobalResets) {
    // The id is kept in a global variable, but the list itself belongs to the structure store and
    // not to the variable.
    run("global.l = ds_list_create(); ds_list_add(global.l, 'still here')");
    VARIABLE_GLOBAL_INIT();  // as a game restart does
    // Uses the number 0 instead of global.l, so the check does not depend on the variable after
    // the globals were set up anew.
    EXPECT_EQ(run("return ds_list_find_value(0, 0)"), "string still here");
}

}  // namespace
}  // namespace tarvo
