// Value order and operations, the data-structure text, and the stack, queue,
// list, map and priority queue.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/Random.h"
#include "support/DataStructures.h"

namespace tarvo {
namespace {

// Checks how values compare and combine, then how the stack, queue, list, map and priority queue
// behave and how they are written to and read from hexadecimal text. Most tests fill a structure,
// call it and compare the result through show, listText or the written text, which exposes the
// whole content at once. The comparison precision and the random generator are state shared by the
// tests, so the fixture resets both. The last test works without the fixture, on the pool of
// storage blocks that the structures share, and empties that pool before and after.
RVALUE R(double v) { return RVALUE::Real(v); }
RVALUE S(const std::string& s) { return RVALUE::String(s); }

// "real 1" / "string ab": a value as the tests compare it.
std::string show(const RVALUE& v) {
    // Only the field that the kind selects is shown; the other one may still hold an old value. %g
    // prints six significant digits, so 1.000000001 appears as "real 1".
    if (v.kind == VALUE_STRING) return "string " + v.str;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "real %g", v.real);
    return buffer;
}

class DsTest : public ::testing::Test {
protected:
    void SetUp() override {
        DS_SETPRECISION(0.00000001);
        RANDOM_RESET();
    }
    // CompareTable changes the precision, which would otherwise reach tests that do not use this
    // fixture.
    void TearDown() override { DS_SETPRECISION(0.00000001); }
};

// ---- COMPAREVAL and DOOPERATION ---------------------------------------------

TEST_F(DsTest, CompareTable) {
    // The precision is part of each case because it decides the result: 1 and 1.000000001 are
    // equal at 1e-8 but ordered at 0. Between kinds the values do not matter: a real comes before
    // a string, even 1e300 before an empty one.
    struct Case {
        double precision;
        RVALUE a, b;
        int sign;
    } cases[] = {
        {1e-8, R(1), R(1.000000001), 0},
        {0, R(1), R(1.000000001), -1},
        {-1e-8, R(1), R(1.000000001), 0},  // a negative precision acts as its absolute value
        {0.5, R(1), R(1.5), 0},            // the bound counts as equal
        {0.5, R(1), R(1.5000001), -1},
        {1e-8, R(2), R(1), 1},
        {1e-8, S("ab"), S("abc"), -1},
        {1e-8, S("B"), S("a"), -1},
        {1e-8, S("\xC3"), S("z"), 1},  // unsigned bytes
        {1e-8, S("ab"), S("ab"), 0},
        {1e-8, R(1e300), S(""), -1},  // every real before every string
        {1e-8, S(""), R(-1e300), 1},
    };
    for (const auto& c : cases) {
        DS_SETPRECISION(c.precision);
        const int32_t r = COMPAREVAL(c.a, c.b);
        // Only the sign of the result is compared, so COMPAREVAL may return any positive or
        // negative number.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << show(c.a) << " vs " << show(c.b) << " at " << c.precision;
    }
}

TEST_F(DsTest, EqualityWithAPrecisionIsNotTransitive) {
    // Each step is 0.000000008, within the precision of 0.00000001, but the two together are
    // 0.000000016. Code that sorts or searches by COMPAREVAL cannot take equality as passed on
    // from neighbour to neighbour.
    EXPECT_EQ(COMPAREVAL(R(1), R(1.000000008)), 0);
    EXPECT_EQ(COMPAREVAL(R(1.000000008), R(1.000000016)), 0);
    EXPECT_NE(COMPAREVAL(R(1), R(1.000000016)), 0);
}

TEST_F(DsTest, OperationTable) {
    RVALUE realWithText = R(4);
    realWithText.str = "old";
    // Adding and multiplying need matching kinds: a real plus a string becomes the string, while a
    // multiply that involves a string changes nothing. The operation number 9 also leaves the
    // target alone.
    struct Case {
        int32_t op;
        RVALUE target, value;
        std::string expected;
    } cases[] = {
        {DS_OPERATION_ADD, S("a"), S("b"), "string ab"},
        {DS_OPERATION_ADD, R(2), R(3), "real 5"},
        {DS_OPERATION_ADD, R(2), S("b"), "string b"},  // add between kinds is a set
        {DS_OPERATION_MULTIPLY, S("a"), R(3), "string a"},
        {DS_OPERATION_MULTIPLY, R(2), S("b"), "real 2"},
        {DS_OPERATION_MULTIPLY, R(2), R(3), "real 6"},
        {DS_OPERATION_SET, S("a"), R(7), "real 7"},
        {9, R(2), R(3), "real 2"},
    };
    // The reference is not const because DOOPERATION changes the target in place.
    for (auto& c : cases) {
        DOOPERATION(c.op, c.target, c.value);
        EXPECT_EQ(show(c.target), c.expected) << c.op;
    }
    // A set keeps the other field of the target.
    DOOPERATION(DS_OPERATION_SET, realWithText, R(9));
    EXPECT_EQ(realWithText.str, "old");
    RVALUE text = S("x");
    // The same rule the other way round: setting a string over a string must leave the real field
    // at 3.
    text.real = 3;
    DOOPERATION(DS_OPERATION_SET, text, S("y"));
    EXPECT_EQ(text.real, 3);
}

// ---- Texts --------------------------------------------------------------------

TEST_F(DsTest, GoldenTexts) {
    CDS_STACK stack;
    // An empty stack is just its identifier and a count of 0.
    EXPECT_EQ(stack.WRITETOSTRING(), "6500000000000000");
    CDS_LIST list;
    list.ADD(R(1));
    list.ADD(S("ab"));
    // After the identifier and the count 2, each value is written as kind, real, string length and
    // string bytes, with the low byte of each number first. The real 1 is 0x3FF0000000000000, so
    // it ends in F03F; "ab" has kind 1, an unused real of 0, length 2 and the bytes 61 62.
    EXPECT_EQ(list.WRITETOSTRING(),
              "2D010000"
              "02000000"
              "00000000"
              "000000000000F03F"
              "00000000"
              "01000000"
              "0000000000000000"
              "02000000"
              "6162");
}

TEST_F(DsTest, ReadAcceptsLowerCaseOddTailAndExtraBytes) {
    CDS_LIST list;
    list.ADD(R(1));
    list.ADD(S("ab"));
    const std::string text = list.WRITETOSTRING();
    std::string lower = text;
    // tolower is undefined for negative values, which a plain char can have, hence the cast.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Reading stops after the counted values, so neither a lone digit, which is only half a byte,
    // nor whole extra bytes matter. Writing again gives upper case without the tail.
    for (const std::string& variant : {lower, text + "7", text + "DEADBEEF"}) {
        CDS_LIST copy;
        ASSERT_TRUE(copy.READFROMSTRING(variant));
        EXPECT_EQ(copy.WRITETOSTRING(), text);
    }
}

TEST_F(DsTest, TextOfAnotherKindIsRefusedAndChangesNothing) {
    CDS_STACK stack;
    stack.PUSH(R(5));
    const std::string before = stack.WRITETOSTRING();
    CDS_QUEUE queue;
    // A readable text with another identifier returns false; only a damaged text throws.
    EXPECT_FALSE(stack.READFROMSTRING(queue.WRITETOSTRING()));
    EXPECT_EQ(stack.WRITETOSTRING(), before);
    CDS_LIST list;
    EXPECT_FALSE(list.READFROMSTRING("6500000000000000"));
    EXPECT_TRUE(list.EMPTY());
}

// Damaged texts throw and leave the structure as it was.
TEST_F(DsTest, DamagedTextsThrowAndLeaveTheStructure) {
    // Numbers have their low byte first, so FFFFFFFF is a count of -1 and FFFFFF7F is 2147483647.
    // The huge count must end in DsTextError, so a failed allocation would not pass. The last text
    // announces 5 string bytes and holds 3.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"empty", ""},
        {"short identifier", "2D01"},
        {"not hexadecimal", "2D01000001000000ZZ"},
        {"count past the end", "2D01000001000000"},
        {"negative count", "2D010000FFFFFFFF"},
        {"huge count", "2D010000FFFFFF7F"},
        {"value cut short", "2D0100000100000000000000000000000000F03F000000"},
        {"string past the end", "2D0100000100000001000000000000000000000005000000616263"},
    };
    for (const auto& [what, text] : texts) {
        CDS_LIST list;
        // The list holds a value beforehand, so a reader that cleared it before checking the text
        // would be caught.
        list.ADD(S("kept"));
        const std::string before = list.WRITETOSTRING();
        EXPECT_THROW(list.READFROMSTRING(text), DsTextError) << what;
        EXPECT_EQ(list.WRITETOSTRING(), before) << what;
    }
}

TEST_F(DsTest, DamagedHeadersOfEveryKindAreRefused) {
    // tail 2, head 3, slots 4: a head after its tail.
    CDS_QUEUE queue;
    EXPECT_THROW(queue.READFROMSTRING("C9000000020000000300000000000000"), DsTextError);
    // tail 5 beyond 0 slots; negative head.
    EXPECT_THROW(queue.READFROMSTRING("C9000000050000000000000000000000"), DsTextError);
    // The numbers after the identifier are tail, head and slot count; here the head is -1.
    EXPECT_THROW(queue.READFROMSTRING("C900000000000000FFFFFFFF00000000"), DsTextError);
    CDS_MAP map;  // one pair needs two values
    EXPECT_THROW(map.READFROMSTRING("91010000010000000000000000000000000000000000000000"), DsTextError);
    CDS_PRIORITY priority;
    EXPECT_THROW(priority.READFROMSTRING("F5010000FFFFFFFF"), DsTextError);
    CDS_GRID grid(2, 2);
    EXPECT_THROW(grid.READFROMSTRING("59020000FFFFFFFF01000000"), DsTextError);
    // Both sides are 2147483647, so the cell count does not fit in 32 bits and must not wrap to a
    // small number. The grid keeps its 2 by 2 size after both refusals.
    EXPECT_THROW(grid.READFROMSTRING("59020000FFFFFF7FFFFFFF7F"), DsTextError);
    EXPECT_EQ(grid.WIDTH(), 2);
    EXPECT_EQ(grid.HEIGHT(), 2);
}

// Write, read into another structure, write again: the same text.
TEST_F(DsTest, EveryKindRoundTrips) {
    CDS_STACK stack;
    CDS_QUEUE queue;
    CDS_LIST list;
    CDS_MAP map;
    CDS_PRIORITY priority;
    for (int k = 0; k < 20; ++k) {
        // Every third value is a string, so both kinds go through each text. The map gets only 7
        // different keys for 20 entries, which also covers duplicates, and the priorities fall as
        // k grows.
        const RVALUE v = k % 3 ? R(k * 1.25) : S("v" + std::to_string(k));
        stack.PUSH(v);
        queue.ENQUEUE(v);
        list.ADD(v);
        map.ADD(R(k % 7), v);
        priority.ADD(v, R(-k));
    }
    // Moves the head off 0, so that the queue's text has to carry a head position too.
    queue.DEQUEUE();
    auto check = [](const auto& original) {
        // decltype gives a const reference here; decay_t strips it, leaving a type that can be
        // created empty and read into.
        std::decay_t<decltype(original)> copy;
        ASSERT_TRUE(copy.READFROMSTRING(original.WRITETOSTRING()));
        EXPECT_EQ(copy.WRITETOSTRING(), original.WRITETOSTRING());
    };
    check(stack);
    check(queue);
    check(list);
    check(map);
    check(priority);
}

// ---- Stack and queue -------------------------------------------------------------

TEST_F(DsTest, StackPopsInReverse) {
    CDS_STACK stack;
    for (int v : {1, 2, 3}) stack.PUSH(R(v));
    EXPECT_EQ(stack.TOP().real, 3);
    for (int v : {3, 2, 1}) EXPECT_EQ(stack.POP().real, v);
    // Popping an empty stack is not an error: it gives the real 0.
    EXPECT_EQ(show(stack.POP()), "real 0");
    EXPECT_TRUE(stack.EMPTY());
}

TEST_F(DsTest, QueueCompactsAfterMoreThanHalfIsConsumed) {
    CDS_QUEUE queue;
    for (int v = 1; v <= 40; ++v) queue.ENQUEUE(R(v));
    for (int k = 0; k < 20; ++k) queue.DEQUEUE();
    EXPECT_EQ(queue.HEADPOS(), 20);  // 20 is not above 40 div 2
    EXPECT_EQ(queue.TAILPOS(), 40);
    // This removal puts the head at 21, above 20, so the 19 values left move to the front: head 0,
    // tail 40 - 21 = 19.
    EXPECT_EQ(queue.DEQUEUE().real, 21);
    EXPECT_EQ(queue.HEADPOS(), 0);
    EXPECT_EQ(queue.TAILPOS(), 19);
    EXPECT_EQ(queue.HEAD().real, 22);
    EXPECT_EQ(queue.TAIL().real, 40);
    // Compacting keeps the storage: 40 values took 48 slots, and 19 still have them.
    EXPECT_EQ(queue.SLOTCOUNT(), 48);
}

TEST_F(DsTest, QueueTextHoldsEverySlot) {
    CDS_QUEUE queue;
    queue.ENQUEUE(R(1));
    const std::string text = queue.WRITETOSTRING();
    // identifier, tail 1, head 0, 16 slots, then 16 values of 16 bytes.
    EXPECT_EQ(text.substr(0, 32), "C9000000010000000000000010000000");
    // Unused slots are written as well: a header of 16 bytes and 16 slots of 16 bytes make 272
    // bytes, or 544 digits, for a single value.
    EXPECT_EQ(text.size(), (16 + 16 * 16) * 2u);
    CDS_QUEUE copy;
    copy.ASSIGN(&queue);
    // ASSIGN takes over the slot count too, otherwise the copy's text would differ.
    EXPECT_EQ(copy.WRITETOSTRING(), text);
    EXPECT_EQ(copy.DEQUEUE().real, 1);
    EXPECT_EQ(show(copy.DEQUEUE()), "real 0");
    EXPECT_EQ(show(copy.HEAD()), "real 0");
}

// ---- List --------------------------------------------------------------------

TEST_F(DsTest, ListPositionsOutOfRangeDoNothing) {
    CDS_LIST list;
    list.ADD(R(1));
    list.INSERT(1, R(2));  // at COUNT: appends
    // With two values, INSERT accepts positions 0 to 2, while DELETE and REPLACE accept only 0 and
    // 1; anything else is ignored without an error.
    list.INSERT(3, R(9));
    list.INSERT(-1, R(9));
    list.DELETE(2);
    list.REPLACE(2, R(9));
    ASSERT_EQ(list.COUNT(), 2);
    EXPECT_EQ(list.GETVALUE(1).real, 2);
    EXPECT_EQ(show(list.GETVALUE(2)), "real 0");
    EXPECT_EQ(show(list.GETVALUE(-1)), "real 0");
    // The list becomes first, 1, 2; deleting position 1 then removes the 1 and moves the 2 down.
    list.INSERT(0, S("first"));
    list.DELETE(1);
    EXPECT_EQ(show(list.GETVALUE(0)), "string first");
    EXPECT_EQ(list.GETVALUE(1).real, 2);
}

TEST_F(DsTest, ListFindUsesThePrecisionAndKinds) {
    CDS_LIST list;
    list.ADD(R(0));
    list.ADD(S("0"));
    // The difference of 0.000000005 is within the precision, so this matches the stored 0.
    EXPECT_EQ(list.FIND(R(0.000000005)), 0);
    EXPECT_EQ(list.FIND(S("0")), 1);
    EXPECT_EQ(list.FIND(S("x")), -1);
    CDS_LIST reals;
    // A stored real has an empty string field, so a search that compared strings without looking
    // at the kind would match "".
    reals.ADD(R(0));
    EXPECT_EQ(reals.FIND(S("")), -1);  // a string never matches a real
}

std::string listText(const CDS_LIST& list) {
    std::string out;
    for (int32_t k = 0; k < list.COUNT(); ++k) {
        const RVALUE v = list.GETVALUE(k);
        out += (k ? "," : "") + (v.kind == VALUE_STRING ? v.str : std::to_string(static_cast<int>(v.real)));
    }
    return out;
}

TEST_F(DsTest, ListSortOrdersAndTies) {
    CDS_LIST list;
    for (const RVALUE& v : {R(3), S("b"), R(1), S("a"), R(2)}) list.ADD(v);
    // Ascending order puts the reals first, then the strings; descending is the exact reverse.
    list.SORT(true);
    EXPECT_EQ(listText(list), "1,2,3,a,b");
    list.SORT(false);
    EXPECT_EQ(listText(list), "b,a,3,2,1");

    // Equal reals (within the precision): ascending keeps them, descending reverses.
    CDS_LIST ties;
    ties.ADD(R(1));
    ties.ADD(R(1.000000001));
    ties.SORT(true);
    EXPECT_EQ(ties.GETVALUE(0).real, 1);
    // A sort that kept ties in place would leave 1 in front; descending turns the ascending order
    // round, equal values included.
    ties.SORT(false);
    EXPECT_EQ(ties.GETVALUE(0).real, 1.000000001);
}

TEST_F(DsTest, ListShuffleDrawsEightExchangesPerValue) {
    CDS_LIST empty;
    empty.SHUFFLE();
    EXPECT_EQ(RANDOM_OUTPUT_COUNT(), 0u);
    CDS_LIST one;
    one.ADD(S("only"));
    one.SHUFFLE();
    // One value gives 8 exchanges of two drawn positions each: 16 outputs, even though nothing can
    // move.
    EXPECT_EQ(RANDOM_OUTPUT_COUNT(), 16u);
    EXPECT_EQ(listText(one), "only");

    // The same seed gives the same order; the values are kept.
    CDS_LIST list;
    // Each run refills the list in the same order and sets the seed again. Without either step the
    // second shuffle would start from a different state and could not be expected to match.
    auto shuffled = [&list] {
        list.CLEAR();
        for (int v = 0; v < 10; ++v) list.ADD(R(v));
        RANDOM_SET_SEED(42);
        list.SHUFFLE();
        return listText(list);
    };
    const std::string first = shuffled();
    EXPECT_EQ(shuffled(), first);
    EXPECT_NE(first, "0,1,2,3,4,5,6,7,8,9");
    // Sorting back to 0 to 9 shows that the shuffle neither lost nor doubled a value.
    list.SORT(true);
    EXPECT_EQ(listText(list), "0,1,2,3,4,5,6,7,8,9");
}

TEST_F(DsTest, AssignFromItselfOrNothing) {
    CDS_LIST list;
    list.ADD(R(1));
    // Clearing the target before copying would empty the source as well, since they are the same
    // list.
    list.ASSIGN(&list);
    EXPECT_EQ(list.COUNT(), 1);
    // A null source counts as an empty one and clears the list.
    list.ASSIGN(nullptr);
    EXPECT_TRUE(list.EMPTY());
    CDS_MAP map;
    map.ADD(R(1), R(2));
    map.ASSIGN(&map);
    EXPECT_EQ(map.FIND(R(1)).real, 2);
    CDS_PRIORITY priority;
    priority.ADD(R(1), R(2));
    priority.ASSIGN(&priority);
    EXPECT_EQ(priority.COUNT(), 1);
}

// ---- Map ---------------------------------------------------------------------

TEST_F(DsTest, MapOrderAndNeighbours) {
    CDS_MAP map;
    // The keys go in unsorted, so the results below depend on the map ordering them itself.
    for (int k : {5, 1, 3}) map.ADD(R(k), R(k * 10));
    // The key asked for need not exist: 4 has the neighbours 3 and 5. The two directions differ
    // outside the keys, though: the next of 0 is 1, but the previous of 9 is not found. Not found
    // reads as the real 0, just as a key 0 would.
    struct Case {
        const char* what;
        RVALUE got;
        std::string expected;
    } cases[] = {
        {"first", map.FINDFIRST(), "real 1"},
        {"last", map.FINDLAST(), "real 5"},
        {"next of 3", map.FINDNEXT(R(3)), "real 5"},
        {"previous of 3", map.FINDPREVIOUS(R(3)), "real 1"},
        {"next of 5", map.FINDNEXT(R(5)), "real 0"},
        {"previous of 1", map.FINDPREVIOUS(R(1)), "real 0"},
        {"next of 0", map.FINDNEXT(R(0)), "real 1"},
        {"previous of 9", map.FINDPREVIOUS(R(9)), "real 0"},  // not 5
        {"previous of 4", map.FINDPREVIOUS(R(4)), "real 3"},
        {"next of 4", map.FINDNEXT(R(4)), "real 5"},
        {"value of 3", map.FIND(R(3)), "real 30"},
    };
    for (const auto& c : cases) EXPECT_EQ(show(c.got), c.expected) << c.what;
    CDS_MAP empty;
    EXPECT_EQ(show(empty.FINDFIRST()), "real 0");
    EXPECT_EQ(show(empty.FINDNEXT(R(1))), "real 0");
}

TEST_F(DsTest, MapDuplicateKeys) {
    CDS_MAP map;
    map.ADD(R(2), S("a"));
    // A second ADD with the same key does not overwrite: both entries stay, and FIND gives the one
    // added first.
    map.ADD(R(2), S("b"));
    EXPECT_EQ(map.FIND(R(2)).str, "a");
    EXPECT_TRUE(map.EXISTS(R(2)));
    // Only the first of the equal entries goes, which uncovers "b".
    map.DELETE(R(2));
    EXPECT_EQ(map.FIND(R(2)).str, "b");
    // REPLACE never adds, so an absent key leaves the count at 1.
    map.REPLACE(R(7), S("absent"));
    EXPECT_EQ(map.COUNT(), 1);
}

TEST_F(DsTest, MapStringKeysAfterRealsAndPrecision) {
    CDS_MAP map;
    map.ADD(R(10), S("ten"));
    map.ADD(S("x"), S("ex"));
    map.ADD(R(2), S("two"));
    EXPECT_EQ(show(map.FINDFIRST()), "real 2");
    EXPECT_EQ(show(map.FINDNEXT(R(2))), "real 10");
    EXPECT_EQ(show(map.FINDLAST()), "string x");
    // Keys match within the precision, so a key off by 0.000000001 still finds 10.
    EXPECT_EQ(map.FIND(R(10.000000001)).str, "ten");
}

TEST_F(DsTest, MapHalvingAndScanBothFindEveryKey) {
    CDS_MAP map;
    // Falling keys make every ADD go in front of all the earlier ones.
    for (int k = 19; k >= 0; --k) map.ADD(R(k), R(-k));
    for (int k = 0; k < 20; ++k) {
        // EXISTS is checked besides FIND because key 0 holds the value 0, which FIND also gives
        // for a missing key.
        EXPECT_TRUE(map.EXISTS(R(k))) << k;
        EXPECT_EQ(map.FIND(R(k)).real, -k);
    }
    // One key above the last and one below the first: a search must miss at both ends.
    EXPECT_FALSE(map.EXISTS(R(19.5)));
    EXPECT_FALSE(map.EXISTS(R(-1)));
}

TEST_F(DsTest, MapReadKeepsTheTextOrder) {
    // Keys 5 then 1, unsorted: read as they stand; FINDFIRST gives 5.
    CDS_MAP map;
    map.ADD(R(1), R(0));
    map.ADD(R(5), R(0));
    std::string text = map.WRITETOSTRING();
    // The text holds all keys before the values. After 16 digits of identifier and count, each key
    // takes 32 digits, so key 1 starts at 16 and key 5 at 48. Swapping them leaves the values
    // alone.
    const std::string one = text.substr(16, 32), five = text.substr(48, 32);
    text.replace(16, 64, five + one);
    ASSERT_TRUE(map.READFROMSTRING(text));
    // Reading does not sort, so FINDFIRST returns the first key stored, not the smallest.
    EXPECT_EQ(map.FINDFIRST().real, 5);
}

// ---- Priority queue ------------------------------------------------------------

TEST_F(DsTest, PriorityMinimumMaximumAndRemoval) {
    CDS_PRIORITY queue;
    queue.ADD(S("a"), R(3));
    queue.ADD(S("b"), R(1));
    queue.ADD(S("c"), R(1));
    queue.ADD(S("d"), R(5));
    // b and c share the lowest priority; the one added first is found.
    EXPECT_EQ(queue.FINDMIN().str, "b");
    EXPECT_EQ(queue.DELETEMIN().str, "b");
    EXPECT_EQ(queue.FINDMIN().str, "c");
    EXPECT_EQ(queue.FINDMAX().str, "d");
    // The last entry moved into the gap: a, d, c.
    const std::string text = queue.WRITETOSTRING();
    CDS_PRIORITY copy;
    copy.READFROMSTRING(text);
    EXPECT_EQ(copy.DELETEMAX().str, "d");
    // After d is gone, c with priority 1 comes before a with 3, so the priorities travelled with
    // the values through the text.
    EXPECT_EQ(copy.DELETEMIN().str, "c");
    EXPECT_EQ(copy.DELETEMIN().str, "a");
    EXPECT_EQ(show(copy.DELETEMIN()), "real 0");
    EXPECT_EQ(copy.COUNT(), 0);
}

TEST_F(DsTest, PriorityChangeFindAndStringPriorities) {
    CDS_PRIORITY queue;
    queue.ADD(S("v"), R(1));
    queue.ADD(S("v"), R(2));
    // Only the first "v" changes, to 9; the second keeps 2, which shows once DELETE has removed
    // the first.
    queue.CHANGE(S("v"), R(9));
    EXPECT_EQ(queue.FIND(S("v")).real, 9);
    queue.DELETE(S("v"));
    EXPECT_EQ(queue.FIND(S("v")).real, 2);
    EXPECT_EQ(show(queue.FIND(S("absent"))), "real 0");
    queue.ADD(S("top"), S("high"));
    queue.ADD(S("big"), R(1e12));
    // Priorities compare like values, so the string "high" ranks above every real, even 1e12.
    EXPECT_EQ(queue.FINDMAX().str, "top");
}

// Large storage freed by one structure is kept for the next one of the same
// size (no fresh pages), within a bounded total.
TEST(DsStorage, LargeBlocksAreKeptAndReused) {
    // Blocks kept from earlier tests would count in the totals below.
    DS_BLOCK_RELEASE_ALL();
    void* first = nullptr;
    {
        // The scope ends the list's life, which hands its storage to the pool before the pool is
        // measured.
        CDS_LIST list;
        for (int i = 0; i < 100000; ++i) list.ADD(RVALUE::Real(i));
        EXPECT_EQ(list.GETVALUE(99999).real, 99999);
    }
    const size_t kept = DS_BLOCK_KEPT_BYTES();
    EXPECT_GT(kept, 100000 * sizeof(RVALUE));
    EXPECT_LE(kept, DS_BLOCK_KEEP_LIMIT);
    {
        CDS_LIST again;
        // The same number of values makes the list grow through the same block sizes as before,
        // whatever kind the values are.
        for (int i = 0; i < 100000; ++i) again.ADD(RVALUE::String("v"));
        EXPECT_EQ(again.GETVALUE(5).str, "v");
    }
    // Every growth step took its block from the kept ones (else both lists'
    // blocks would be kept now).
    EXPECT_EQ(DS_BLOCK_KEPT_BYTES(), kept);
    // Beyond the limit blocks go back to the system.
    const size_t big = DS_BLOCK_KEEP_LIMIT / 2 + 1;
    void* a = DS_BLOCK_ALLOCATE(big);
    void* b = DS_BLOCK_ALLOCATE(big);
    first = a;
    // Empties the pool of the lists' blocks, which would otherwise use up part of the limit. a and
    // b are still in use and not affected.
    DS_BLOCK_RELEASE_ALL();
    DS_BLOCK_FREE(a, big);
    DS_BLOCK_FREE(b, big);
    // Only a was kept; keeping b as well would have passed the limit.
    EXPECT_EQ(DS_BLOCK_KEPT_BYTES(), big);
    // The kept block itself comes back, shown by its address.
    EXPECT_EQ(DS_BLOCK_ALLOCATE(big), first);
    DS_BLOCK_FREE(first, big);
    DS_BLOCK_RELEASE_ALL();
    EXPECT_EQ(DS_BLOCK_KEPT_BYTES(), 0u);
}

}  // namespace
}  // namespace tarvo
