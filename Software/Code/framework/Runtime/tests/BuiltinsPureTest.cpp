// Pure built-ins: maths and the random generator, strings, colours, the empty
// and constant built-ins, the extension stubs and the list of entry points.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include "vrtkit/FakeGame.h"

using namespace vrt;
using vrtkit::FakeGame;
using vrtkit::PoolLevels;

namespace {

// ------------------------------------------------------------------- maths

TEST(BuiltinsMaths, GeneratorStartsWhereTheUnseededCLibraryStarts) {
    // The sequence is global state, so a test that expects exact numbers resets it first. These
    // three are the first values glibc's rand() gives without a seed.
    ResetRuntimeRandom();
    EXPECT_EQ(RuntimeRandom(), 1804289383);
    EXPECT_EQ(RuntimeRandom(), 846930886);
    EXPECT_EQ(RuntimeRandom(), 1681692777);
    ResetRuntimeRandom();
    // One draw is divided by 2^31 and scaled, so the result stays below the argument: 2 * 0.840188
    // is about 1.680375.
    EXPECT_DOUBLE_EQ(Builtin_random(2.0), 2.0 * 1804289383 / 2147483648.0);
    EXPECT_EQ(Builtin_random(0.0), 0.0);
}

// Rounding adds 0.5 and takes the floor, so halves go upwards on both sides of zero: 2.5 becomes
// floor(3.0) = 3 and -2.5 becomes floor(-2.0) = -2. Results that do not fit in 32 bits, and NaN,
// give INT32_MIN. C++ leaves such a conversion undefined, so this value has to be kept on purpose.
TEST(BuiltinsMaths, RoundingTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        double x;
        int32_t round, floor, ceil;
    } rows[] = {
        {2.5, 3, 2, 3},
        {-2.5, -2, -3, -2},  // round is floor(x + 0.5)
        {-0.5, 0, -1, 0},
        {0.49999999999999994, 1, 0, 1},  // x + 0.5 rounds up in double
        {3e9, INT32_MIN, INT32_MIN, INT32_MIN},  // beyond 32 bits
        {-3e9, INT32_MIN, INT32_MIN, INT32_MIN},
        {nan, INT32_MIN, INT32_MIN, INT32_MIN},
    };
    for (const Row& r : rows) {
        // Adds the row's input to any failure message, since the three checks below do not name
        // it.
        SCOPED_TRACE(r.x);
        EXPECT_EQ(Builtin_round(r.x), r.round);
        EXPECT_EQ(Builtin_floor(r.x), r.floor);
        EXPECT_EQ(Builtin_ceil(r.x), r.ceil);
    }
}

TEST(BuiltinsMaths, ScalarTable) {
    // The fraction keeps the sign of its argument, so -1.25 gives -0.25 and not 0.75.
    EXPECT_DOUBLE_EQ(Builtin_frac(-1.25), -0.25);
    // NaN is neither above nor below zero, so it counts as having no sign.
    EXPECT_EQ(Builtin_sign(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(Builtin_sign(-0.1), -1);
    EXPECT_DOUBLE_EQ(Builtin_sqr(-3), 9);
    EXPECT_TRUE(std::isnan(Builtin_sqrt(-1)));
    EXPECT_DOUBLE_EQ(Builtin_abs(-2), 2);
    // The rows fit b - a, taken from 360 once it passes 180: 350 - 10 = 340 gives 20, and 200
    // gives 160. A negative difference is kept as it is, so 10 - 350 stays -340, and swapping the
    // arguments does not merely change the sign.
    struct Row {
        double a, b, difference;
    } rows[] = {{10, 350, 20}, {350, 10, -340}, {0, 200, 160}, {0, 180, 180}};
    for (const Row& r : rows) EXPECT_DOUBLE_EQ(Builtin_AngleDifference(r.a, r.b), r.difference) << r.a << " " << r.b;
}

// The table splits a full turn into 4096 entries, so 90 degrees is 1024 entries. A cosine is read
// a quarter turn further on, which puts the cosine of 90 at entry 2048. Exact comparison works
// because both sides read the same entry.
TEST(BuiltinsMaths, TrigonometryReadsTheSineTable) {
    const double* t = SineTable();
    EXPECT_EQ(Builtin_lengthdir_x(10, 90), 10 * t[2048]);
    // The y axis points down the screen, so a length at 90 degrees, which is up, has a negative y.
    EXPECT_EQ(Builtin_lengthdir_y(10, 90), -10.0);
    // 450 is 360 + 90 and -90 is 270 - 360, so each pair must land on the same table entry.
    EXPECT_EQ(Builtin_lengthdir_x(10, 450), Builtin_lengthdir_x(10, 90));
    EXPECT_EQ(Builtin_lengthdir_y(10, -90), Builtin_lengthdir_y(10, 270));
    EXPECT_EQ(Builtin_lengthdir_y(10, -90), -10 * t[3072]);
    // Directions are computed and not read from the table, hence the tolerance. Down and to the
    // right is 315 because y grows downwards.
    EXPECT_NEAR(Builtin_point_direction(0, 0, 1, 1), 315, 1e-12);
    EXPECT_NEAR(Builtin_point_direction(0, 0, 0, -1), 90, 1e-12);
    EXPECT_EQ(Builtin_sin(-M_PI / 2), t[3072]);
}

TEST(BuiltinsMaths, HugeAnglesKeepTheLowTwelveBitsOfTheirTruncation) {
    // Beyond 2^63 the reals step by 2,048: half of them have bit 11 set.
    double r = std::ldexp(1.0, 63) / (4096.0 * 0.15915494309189535);
    int halfTurns = 0;
    for (int i = 0; i < 16; ++i, r = std::nextafter(r, HUGE_VAL)) {
        const double scaled = r * 4096.0 * 0.15915494309189535;
        // Values outside this range are skipped: below it the spacing is different, and from 2^64
        // up the cast to uint64_t would be undefined.
        if (scaled < 0x1p63 || scaled >= 0x1p64) continue;
        const int low = static_cast<int>(static_cast<uint64_t>(scaled) & 4095);
        // The mask is needed for low = 0, where 4096 - 0 would otherwise lie one past the table.
        // For low = 2048 the negative has the same index.
        const int lowOfNegative = (4096 - low) & 4095;  // two's complement of the same magnitude
        halfTurns += low == 2048;
        EXPECT_EQ(SineTableIndex(r), low) << i;
        EXPECT_EQ(SineTableIndex(-r), lowOfNegative) << i;
    }
    // Makes sure the loop really met an index other than 0; without such a case the comparisons
    // above would prove little.
    EXPECT_GT(halfTurns, 0);
    EXPECT_EQ(SineTableIndex(1e300), 0);  // a multiple of 4,096
    // NaN and the infinities have no integer value, so they fall back to the first entry and not
    // to an index outside the table.
    EXPECT_EQ(SineTableIndex(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(SineTableIndex(HUGE_VAL), 0);
    EXPECT_EQ(SineTableIndex(-HUGE_VAL), 0);
}

TEST(BuiltinsMaths, MaxAndMinReadValuesAsReals) {
    FakeGame game;
    ScopedHandle a(NewIntValue(3));
    ScopedHandle b(NewRealValue(3.0));
    ScopedHandle s(NewStringValue(U"7"));
    // The integer 3 and the real 3.0 compare as equal, and the result is a plain double whatever
    // the types of the arguments.
    EXPECT_EQ(Builtin_max(&a.get(), &b.get()), 3.0);
    EXPECT_EQ(Builtin_min(&a.get(), &s.get()), 0.0);  // a string reads as 0
    // A null argument is accepted and does not disturb the result.
    EXPECT_EQ(Builtin_max(nullptr, &a.get()), 3.0);
}

// The type of the argument decides both the result type and whether a random number is used up.
// Text gives the integer 0 without a draw, while undefined gives the real 0 and does draw.
TEST(BuiltinsMaths, RandomOfValueByType) {
    FakeGame game;
    ResetRuntimeRandom();
    ScopedHandle text(NewStringValue(U"abc"));
    ScopedHandle undefined(NewEmptyValue(kUndefined));
    ScopedHandle ten(NewIntValue(10));
    ScopedHandle r1, r2, r3;
    Builtin_RandomOfValue(r1.get(), &text.get());
    Builtin_RandomOfValue(r2.get(), &undefined.get());
    Builtin_RandomOfValue(r3.get(), &ten.get());
    EXPECT_EQ(r1->GetType(), kInteger);
    EXPECT_EQ(r1->ToInt(), 0);
    EXPECT_EQ(r2->GetType(), kReal);
    EXPECT_EQ(r2->ToReal(), 0.0);
    EXPECT_EQ(r3->GetType(), kReal);
    // The undefined value took the first number, so ten gets the second: 10 * 0.394383 is about
    // 3.94383. If the text had drawn as well, this would be the third number.
    EXPECT_DOUBLE_EQ(r3->ToReal(), 10.0 * 846930886 / 2147483648.0);  // the string drew nothing
}

// The function returns the address of the chosen argument's handle, not a copy, so the tests
// compare pointers.
TEST(BuiltinsMaths, ChooseCountsUpToTheFirstUndefinedArgument) {
    FakeGame game;
    ScopedHandle a(NewIntValue(1)), b(NewIntValue(2)), c(NewIntValue(3)), u(NewEmptyValue(kUndefined));
    ResetRuntimeRandom();
    // The undefined second argument ends the count at 1. The defined third argument is therefore
    // never chosen.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Builtin_choose(&a.get(), &u.get(), &c.get()), &a.get());
    std::set<ValueHandle*> seen;
    // The first argument is not tested for being undefined. It still counts, so both handles come
    // up.
    for (int i = 0; i < 200; ++i) seen.insert(Builtin_choose(&u.get(), &b.get()));
    EXPECT_EQ(seen, (std::set<ValueHandle*>{&u.get(), &b.get()}));
    // Sixteen defined arguments: every one can come up, the last included.
    std::vector<ScopedHandle> all;
    for (int i = 0; i < 16; ++i) all.emplace_back(NewIntValue(i));
    std::set<int> picked;
    // With 16 choices, 2000 draws give each about 125 turns. The generator was reset above, so the
    // outcome is the same on each run.
    for (int i = 0; i < 2000; ++i) {
        ValueHandle* h = Builtin_choose(&all[0].get(), &all[1].get(), &all[2].get(), &all[3].get(), &all[4].get(),
                                        &all[5].get(), &all[6].get(), &all[7].get(), &all[8].get(), &all[9].get(),
                                        &all[10].get(), &all[11].get(), &all[12].get(), &all[13].get(),
                                        &all[14].get(), &all[15].get());
        picked.insert(h->value->ToInt());
    }
    EXPECT_EQ(picked.size(), 16u);
}

TEST(BuiltinsMaths, SegmentIntersectionTable) {
    FakeGame game;
    // The first four numbers are the ends of one segment and the last four those of the other. In
    // the fourth row the lines y = x and x + y = 10 meet at (5, 5), past the first segment's end
    // at (4, 4), so there is no hit.
    struct Row {
        double s[8];
        int32_t hit;
        double px, py;
    } rows[] = {
        {{0, 0, 10, 10, 0, 10, 10, 0}, 1, 5, 5},
        {{0, 0, 10, 0, 0, 1, 10, 1}, 0, 0, 0},    // parallel
        {{0, 0, 10, 0, 5, 0, 15, 0}, 0, 0, 0},    // overlapping but parallel
        {{0, 0, 4, 4, 0, 10, 10, 0}, 0, 0, 0},    // the lines cross beyond the first segment
        {{0, 0, 10, 0, 10, -5, 10, 5}, 1, 10, 0}, // touching an end
    };
    for (const Row& r : rows) {
        // Starts as an integer so that a miss, which must not write the point, can be told from a
        // hit, which turns it into an array.
        ScopedHandle point(NewIntValue(7));
        EXPECT_EQ(Builtin_SegmentIntersection(r.s[0], r.s[1], r.s[2], r.s[3], r.s[4], r.s[5], r.s[6], r.s[7],
                                              &point.get()),
                  r.hit);
        if (r.hit == 1) {
            ASSERT_EQ(point->GetType(), kArray);
            // ArrayElement hands back a handle that the caller has to release, which ScopedHandle
            // does.
            ScopedHandle x(point->ArrayElement(0)), y(point->ArrayElement(1));
            EXPECT_DOUBLE_EQ(x->ToReal(), r.px);
            EXPECT_DOUBLE_EQ(y->ToReal(), r.py);
        } else {
            EXPECT_EQ(point->GetType(), kInteger);  // untouched
        }
    }
}

TEST(BuiltinsMaths, RectangleCrossingCountsHitsByEdge) {
    FakeGame game;
    // View (0, 0, 100, 50).
    struct Row {
        double x1, y1, x2, y2;
        int32_t result;
        double px, py;
    } rows[] = {
        {50, 25, 50, -25, 1, 50, 0},    // out through the top from inside
        {50, -25, 50, 25, 0, 50, 0},    // from above: the top hit does not count; its point is kept
        {50, 25, 150, 25, 1, 100, 25},   // out through the right edge from inside
        {150, 25, 50, 25, 0, 100, 25},   // from the right: the right hit does not count; its point is kept
        {150, 25, -50, 25, 1, 0, 25},    // in from the right and out through the left: the left edge decides
        {50, 25, 50, 75, 1, 50, 50},    // bottom
        {50, 25, -50, 25, 1, 0, 25},    // left
    };
    for (const Row& r : rows) {
        // Each row crosses an edge, so the undefined value becomes an array in all of them, also
        // where the result is 0.
        ScopedHandle point(NewEmptyValue(kUndefined));
        EXPECT_EQ(IntersectSegmentWithRect(r.x1, r.y1, r.x2, r.y2, 0, 0, 100, 50, &point.get()), r.result)
            << r.x1 << "," << r.y1 << " " << r.x2 << "," << r.y2;
        ScopedHandle x(point->ArrayElement(0)), y(point->ArrayElement(1));
        EXPECT_DOUBLE_EQ(x->ToReal(), r.px);
        EXPECT_DOUBLE_EQ(y->ToReal(), r.py);
    }
}

TEST(BuiltinsMaths, ShuffleKeepsEveryValueAndItsReferences) {
    FakeGame game;
    // Levels are taken before anything is allocated and compared after the inner block ends. By
    // then the scoped handles are gone and the lists deleted, so a leaked or doubly released value
    // would change the numbers.
    const PoolLevels before = PoolLevels::Now();
    {
        ValueList* list = ValueList::Create();
        for (int i = 0; i < 8; ++i) {
            ScopedHandle v(NewIntValue(i));
            ValueList::PushBack(list, v.get());
        }
        ResetRuntimeRandom();
        Builtin_ds_list_shuffle(list);
        std::vector<int> order;
        // The list is a ring closed by its own head node, so the walk ends on coming back to the
        // head and not on a null pointer.
        for (ValueListNode* n = list->head.next; n != &list->head; n = n->next) {
            order.push_back(n->handle.value->ToInt());
            // The scoped handle that made the value is gone, so the list holds the only reference.
            // A shuffle that copied handles without care would leave a different count.
            EXPECT_EQ(*n->handle.count, 1);
        }
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        // A shuffle may in principle return the starting order. This check is dependable only
        // because the generator was reset just before.
        EXPECT_NE(order, sorted);
        // The generator's own sequence decides the order: the same start
        // shuffles the same way.
        ValueList* again = ValueList::Create();
        for (int i = 0; i < 8; ++i) {
            ScopedHandle v(NewIntValue(i));
            ValueList::PushBack(again, v.get());
        }
        ResetRuntimeRandom();
        Builtin_ds_list_shuffle(again);
        std::vector<int> order2;
        for (ValueListNode* n = again->head.next; n != &again->head; n = n->next) order2.push_back(n->handle.value->ToInt());
        EXPECT_EQ(order, order2);
        ValueList* empty = ValueList::Create();
        // An empty list must come through without a draw from a range of zero values.
        Builtin_ds_list_shuffle(empty);
        EXPECT_EQ(ValueList::Size(empty), 0);
        delete list;
        delete again;
        delete empty;
    }
    EXPECT_EQ(PoolLevels::Now(), before);
}

// An integer is compared with a real here, so the order goes by number and not by type.
TEST(BuiltinsMaths, ComparatorsFollowTheValueOrder) {
    FakeGame game;
    ScopedHandle one(NewIntValue(1)), two(NewRealValue(2.0));
    EXPECT_TRUE(SortAscendingCompare(one.get(), two.get()));
    EXPECT_FALSE(SortAscendingCompare(two.get(), one.get()));
    EXPECT_TRUE(SortDescendingCompare(two.get(), one.get()));
    // Equal values must compare as false in both directions, as a strict ordering requires;
    // std::sort misbehaves with a comparison that says true.
    EXPECT_FALSE(SortDescendingCompare(one.get(), one.get()));
}

// ----------------------------------------------------------------- strings

TEST(BuiltinsStrings, CopyTable) {
    // Positions count from 1. A count that runs past the end is cut off, and a negative count
    // takes the rest of the text, so (2, -1) gives "ello". In the last row, 1 + INT32_MAX would
    // overflow 32 bits, so the end cannot be found by a plain sum.
    struct Row {
        int32_t index, count;
        const char32_t* expected;
    } rows[] = {
        {2, 3, U"ell"}, {4, 10, U"lo"}, {6, 1, U""}, {7, 1, U""}, {2, -1, U"ello"},
        {0, 2, U"he"},  // an index of 0 or less starts at the first character
        {-5, 3, U"hel"},
        {1, INT32_MAX, U"hello"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Builtin_string_copy(U"hello", r.index, r.count), r.expected) << r.index << " " << r.count;
}

TEST(BuiltinsStrings, CountAndReplaceTable) {
    // Matches may overlap: "aa" is found in "aaa" at the first and at the second character.
    EXPECT_EQ(Builtin_string_count(U"aa", U"aaa"), 2);
    // An empty sub-text matches before each character and once at the end, which is the length
    // plus one.
    EXPECT_EQ(Builtin_string_count(U"", U"abc"), 4);
    EXPECT_EQ(Builtin_string_count(U"x", U"abc"), 0);
    // Unlike counting, replacing does not overlap. "aaa" uses up its first two letters for "b" and
    // keeps the third, giving "ba".
    struct Row {
        const char32_t *text, *sub, *with, *expected;
    } rows[] = {
        {U"a-b-c", U"-", U"--", U"a--b--c"},  // inserted text is not searched again
        {U"aaa", U"aa", U"b", U"ba"},
        {U"abc", U"", U"x", U"abc"},  // an empty sub-text leaves the text as it is
        {U"", U"a", U"b", U""},
    };
    for (const Row& r : rows) EXPECT_EQ(Builtin_string_replace_all(r.text, r.sub, r.with), r.expected);
}

TEST(BuiltinsStrings, ConversionsTable) {
    FakeGame game;
    // The rows hold bare handles, so each value is released by hand once its text has been
    // checked.
    struct Row {
        ValueHandle value;
        const char32_t* text;
    };
    // Reals are written with six significant digits and no trailing zeros, and switch to an
    // exponent from a million up: 123456789 becomes 1.23457e+08. Undefined reads as "0", but a
    // list gives an empty text.
    std::vector<Row> rows = {
        {NewRealValue(2.0), U"2"},        {NewRealValue(0.1), U"0.1"},      {NewRealValue(123456789.0), U"1.23457e+08"},
        {NewRealValue(1000000), U"1e+06"}, {NewRealValue(0.5), U"0.5"},     {NewIntValue(-4), U"-4"},
        {NewEmptyValue(kUndefined), U"0"}, {NewStringValue(U"x"), U"x"},    {NewEmptyValue(kList), U""},
    };
    for (Row& r : rows) {
        EXPECT_EQ(Builtin_string(&r.value), r.text);
        ReleaseHandle(r.value);
    }
    // Leading spaces are skipped and reading stops at the first character that does not belong to
    // the number. Text without a number at its start gives 0.
    EXPECT_EQ(Builtin_real(U" 12.5abc"), 12.5);
    EXPECT_EQ(Builtin_real(U"abc"), 0.0);
    EXPECT_EQ(Builtin_chr(65), U"A");
    // Character 0 gives an empty text and not a text of length 1.
    EXPECT_EQ(Builtin_chr(0), U"");
    EXPECT_EQ(Builtin_ord(U""), 0);
    EXPECT_EQ(Builtin_ord(U"\x00E9x"), 0xE9);
    EXPECT_EQ(Builtin_string_length(U"abc"), 3);
    ScopedHandle i(NewIntValue(1)), s(NewStringValue(U"1"));
    // Integers count as real here: the test is for a number, not for the kReal type.
    EXPECT_TRUE(Builtin_is_real(&i.get()));
    EXPECT_FALSE(Builtin_is_real(&s.get()));
}

TEST(BuiltinsStrings, DigitsAndCase) {
    EXPECT_EQ(Builtin_string_digits(U"a1b2c3\xFF11"), U"123");  // a full-width digit is dropped
    EXPECT_EQ(Builtin_string_upper(U"abc"), U"ABC");
    EXPECT_EQ(Builtin_string_upper(U"\xFF41"), U"\xFF21");  // full-width small a
    EXPECT_EQ(Builtin_string_lower(U"ABC\xFF21"), U"abc\xFF41");
    // Case works on 16-bit units: U+10041 keeps its low 16 bits, 'A', then maps.
    EXPECT_EQ(Builtin_string_lower(U"\U00010041"), U"a");
}

TEST(BuiltinsStrings, NarrowingAndWidening) {
    // Only the low byte of each character is kept, so U+0141 becomes 0x41, the letter A.
    EXPECT_EQ(NarrowToBytes(U"A\x0141"), std::string("A\x41", 2));
    // The byte is treated as signed: 0xE9 is 233 - 256 = -23, and widening keeps that sign instead
    // of giving U+00E9.
    EXPECT_EQ(WidenSignedBytes("\xE9"), ScriptString(1, static_cast<char32_t>(-23)));
    EXPECT_EQ(NarrowFileName(U"\\scores.txt"), "scores.txt");
    EXPECT_EQ(NarrowFileName(U"\\\\a"), "\\a");  // one backslash only
    EXPECT_EQ(NarrowFileName(U""), "");
}

// ----------------------------------------------------------------- colours

TEST(BuiltinsColours, MergeAmountTable) {
    // With black and white as the two ends, the red part of the result is the amount that was
    // actually used.
    const ColorValue a(0, 0, 0), b(1, 1, 1);
    // From 2 upwards and from -2 downwards only the fraction counts, with its sign, so 2.25 acts
    // as 0.25 and -2.5 as -0.5. Between 1 and 2 the amount is held at 1, while -1.5 is used
    // unchanged.
    struct Row {
        double amount, expected;
    } rows[] = {{1.5, 1}, {2.25, 0.25}, {-2.5, -0.5}, {-1.5, -1.5}, {0.25, 0.25}, {1, 1}, {2, 0}, {-2, 0}};
    for (const Row& r : rows) EXPECT_DOUBLE_EQ(Builtin_merge_color(a, b, r.amount).red, r.expected) << r.amount;
}

TEST(BuiltinsColours, Makers) {
    // With no saturation the hue has no effect, and the three components all equal the value
    // divided by 255.
    const ColorValue grey = Builtin_make_color_hsv(0, 0, 30);
    EXPECT_DOUBLE_EQ(grey.red, 30 / 255.0);
    EXPECT_DOUBLE_EQ(grey.blue, 30 / 255.0);
    // Hue runs from 0 to 255 for a full turn, so both ends are the same colour.
    EXPECT_TRUE(Builtin_make_color_hsv(255, 200, 100).Equals(Builtin_make_color_hsv(0, 200, 100)));
    // 85 / 255 is a third of a turn, or 120 degrees, which is pure green.
    const ColorValue green = Builtin_make_color_hsv(85, 255, 255);
    EXPECT_NEAR(green.red, 0, 1e-12);
    EXPECT_NEAR(green.green, 1, 1e-12);
    EXPECT_NEAR(green.blue, 0, 1e-12);
    // Makers take 0 to 255, but the components are stored from 0 to 1, so 51 reads back as 0.2.
    const ColorValue c = Builtin_make_color_rgb(255, 51, 0);
    EXPECT_EQ(Builtin_color_get_red(c), 1.0);
    EXPECT_DOUBLE_EQ(Builtin_color_get_green(c), 0.2);
    EXPECT_EQ(Builtin_color_get_blue(c), 0.0);
}

// ------------------------------------------------------- stubs and the list

TEST(BuiltinsStubs, ValueResultsAreAlwaysFilled) {
    FakeGame game;
    const PoolLevels before = PoolLevels::Now();
    {
        ScopedHandle a, b, c;
        Builtin_UndefinedResultStub(a.get());
        Builtin_external_define(b.get(), U"lib.dll", U"f", 0, 1, 2, 1, 1);
        Builtin_external_define(c.get(), U"lib.dll", U"f", 0, 1, 2, 1, 1);
        for (ScopedHandle* h : {&a, &b, &c}) {
            // The handle must hold a value of type undefined. An empty handle would be a null
            // pointer for the line below, hence the ASSERT.
            ASSERT_FALSE(h->get().IsEmpty());
            EXPECT_EQ((*h)->GetType(), kUndefined);
        }
    }
    EXPECT_EQ(PoolLevels::Now(), before);
    EXPECT_EQ(Builtin_EmptyTextStub(3), U"");
    EXPECT_EQ(Builtin_room_get_name(nullptr), U"");
    EXPECT_TRUE(Builtin_TrueStub(nullptr, nullptr, nullptr));
    EXPECT_EQ(Builtin_ZeroIntStub(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(Builtin_NonZeroTest(-1));
    EXPECT_FALSE(Builtin_NonZeroTest(0));
    EXPECT_FALSE(Builtin_sound_exists(3));
    EXPECT_EQ(Builtin_sound_get_name(3), U"");
    // Replacing reports success even though sound_exists denies the same number.
    EXPECT_EQ(Builtin_sound_replace(3, U"a.wav", 0, 1), 1);
    EXPECT_EQ(Builtin_CreateType19Handle(-99, 320, 128), nullptr);
    EXPECT_EQ(Builtin_Type19HandleExists(nullptr), 0);
}

TEST(BuiltinsStubs, LogLinesOnEveryCall) {
    FakeGame game;
    Builtin_NotImplemented(nullptr, nullptr);
    // The repeated call is deliberate: a message logged only once would leave the expected list a
    // line short.
    Builtin_NotImplemented(nullptr, nullptr);
    Builtin_show_debug_message(U"hello \x0141");
    Builtin_show_debug_message(U"cut \x0100here");  // narrowed to a 0 byte: "%s" stops there, the line end stays
    ScopedHandle r1, r2;
    ext_SteamRunCallbacks(r1.get());
    ext_SteamRunCallbacks(r2.get());
    EXPECT_EQ(ext_ruvo_kel_clean(), 1);
    std::vector<std::string> lines;
    for (const vrtkit::LoggedLine& l : game.Log()) {
        EXPECT_EQ(l.level, kLogWarning);
        lines.push_back(l.text);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Not implemented", "Not implemented", "hello A\n", "cut \n",
                                               "ext_SteamRunCallbacks\n", "ext_SteamRunCallbacks\n",
                                               "ext_ruvo_kel_clean\n"}));
    // A name query answers the integer 1, not a text.
    ScopedHandle name;
    // This runs after the log has been collected, so nothing it might write belongs in the list
    // above.
    ext_SteamGetNameForPosition(name.get());
    EXPECT_EQ(name->GetType(), kInteger);
    EXPECT_EQ(name->ToInt(), 1);
}

TEST(BuiltinsTable, MatchesTheGoldenList) {
    // The path is built from a macro set by the build, so the test does not depend on the
    // directory it is started from.
    std::ifstream in(std::string(KX_SOURCE_DIR) + "/Software/Code/framework/Runtime/tests/golden/builtins.txt");
    ASSERT_TRUE(in.good());
    std::vector<std::string> golden;
    for (std::string line; std::getline(in, line);) golden.push_back(line);
    std::vector<std::string> lines;
    std::set<std::string> names;
    for (const BuiltinEntry& e : BuiltinEntries()) {
        lines.push_back(BuiltinLine(e));
        // insert reports false for a name already in the set, so a duplicate entry fails here with
        // its name.
        EXPECT_TRUE(names.insert(e.name).second) << "listed twice: " << e.name;
    }
    // The first difference, readably (regenerate with `vrt-builtins --list`).
    for (size_t i = 0; i < std::max(lines.size(), golden.size()); ++i) {
        const std::string have = i < lines.size() ? lines[i] : "(end)";
        const std::string want = i < golden.size() ? golden[i] : "(end)";
        ASSERT_EQ(have, want) << "line " << i + 1 << " of the golden list";
    }
    int stubs = 0;
    // rfind with position 0 can only match at the start, so this counts the names that begin with
    // ext_. Adding or removing such an entry means changing both this number and the golden list.
    for (const std::string& n : names) stubs += n.rfind("ext_", 0) == 0;
    EXPECT_EQ(stubs, 26);
}

TEST(BuiltinsTable, CallsPureBuiltinsFromText) {
    FakeGame game;
    // Each result is written as its type followed by its value. Text that cannot be read as the
    // parameter's type, or a wrong number of arguments, makes the call return false. Colours use
    // the 0 to 255 scale both ways, so halfway between 255 and 0 is printed as 127.5.
    struct Row {
        const char* name;
        std::vector<std::string> args;
        bool ok;
        const char* output;
    } rows[] = {
        {"Builtin_round", {"2.5"}, true, "integer 3"},
        {"Builtin_sqr", {"1.5"}, true, "real 2.25"},
        {"Builtin_string_upper", {"abc"}, true, "string ABC"},
        {"Builtin_make_color_rgb", {"255", "128", "0"}, true, "colour 255 128 0"},
        {"Builtin_merge_color", {"255,0,0", "0,0,255", "0.5"}, true, "colour 127.5 0 127.5"},
        {"Builtin_max", {"2", "2.5"}, true, "real 2.5"},
        {"Builtin_string", {"0.1"}, true, "string 0.1"},  // any value: integer, real, else text
        {"Builtin_is_real", {"abc"}, true, "integer 0"},
        {"Builtin_UndefinedResultStub", {}, true, "undefined"},
        {"ext_SteamInit", {}, true, "integer 1"},
        {"Builtin_round", {"x"}, false, nullptr},
        {"Builtin_round", {}, false, nullptr},
        {"Builtin_round", {"1", "2"}, false, nullptr},
        {"Builtin_floor", {"99999999999999999999"}, true, "integer -2147483648"},
    };
    for (const Row& r : rows) {
        const BuiltinEntry* e = FindBuiltin(r.name);
        // Both pointers are used below, so a missing entry has to end the test here and not crash
        // it.
        ASSERT_NE(e, nullptr) << r.name;
        ASSERT_NE(e->callFromText, nullptr) << r.name;
        std::string out;
        EXPECT_EQ(e->callFromText(r.args, out), r.ok) << r.name << ": " << out;
        // For a call that fails, out is not compared; it only appears in the failure message.
        if (r.ok) {
            EXPECT_EQ(out, r.output) << r.name;
        }
    }
    // Built-ins that take resources cannot be called from text.
    EXPECT_EQ(FindBuiltin("EmptyBuiltin08")->callFromText, nullptr);
    // An unknown name gives a null pointer, which callers must test before using the entry.
    EXPECT_EQ(FindBuiltin("Builtin_nonexistent"), nullptr);
}

// A handle that a call from text makes is let go as a dropped value lets it
// go: the surface it names is queued for removal.
TEST(BuiltinsTable, AHandleACallFromTextMakesIsLetGo) {
    FakeGame game;
    const BuiltinEntry* create = FindBuiltin("Builtin_surface_create");
    ASSERT_NE(create, nullptr);
    ASSERT_NE(create->callFromText, nullptr);
    std::string out;
    // The created surface has no owner once the call returns, since only its description comes
    // back as text.
    ASSERT_TRUE(create->callFromText({"4", "4"}, out));
    EXPECT_EQ(out, "new surface");
    // The first surface of a fresh game has index 0. It appears in the removal queue, so letting
    // the handle go asks for the removal and leaves the work for later.
    EXPECT_EQ(game.QueuedSurfaceRemovals(), std::vector<int>({0}));
}

}  // namespace
