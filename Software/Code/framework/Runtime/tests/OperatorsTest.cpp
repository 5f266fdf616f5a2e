// Comparisons and operators: the type rules are asymmetric on purpose.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "vrtkit/FakeGame.h"

using namespace vrt;
using vrtkit::FakeGame;

namespace {

// Checks how script values of different types compare, equal each other and combine in arithmetic.
// A fixture factory turns a kind letter into a fresh value, and tables of expected results run the
// operators over pairs of kinds. The ordered comparisons are covered as a full matrix of left and
// right kinds, while constants and equality use rows that each wrap one call. All instance values
// refer to the single instance the fixture creates, so its id and its object's parent matter to
// several rows. Most operands sit in scoped handles, which release them when a row or test ends.
class Operators : public ::testing::Test {
protected:
    Operators() {
        game.DefineObject(1);
        // Object 2 is a child of object 1; the equality rows between objects and instances rely on
        // this parent link.
        game.DefineObject(2, 1);
        // The first instance of the game, so its id is 120001, the number written out in the table
        // of constants.
        instance = game.Create(2);
    }
    // Fixture values by letter: U undefined, I integer 1, R real 2.5, S string,
    // A array [1.5], N instance, P sprite 3, T path.
    // Flavour 1 gives larger numbers (integer 5, real 7.5, array [9.5],
    // sprite 9) so that the ordered matrix meets true and false cells.
    ValueHandle Make(char kind, int flavour = 0) {
        switch (kind) {
            case 'U': return NewEmptyValue(kUndefined);
            case 'I': return NewIntValue(flavour ? 5 : 1);
            case 'R': return NewRealValue(flavour ? 7.5 : 2.5);
            // A digit, so that a rule which parsed text into a number would be noticed: the tables
            // expect this string to equal 0 and not 7.
            case 'S': return NewStringValue(U"7");
            case 'A': {
                ValueHandle h = NewEmptyValue(kUndefined);
                // Asking an undefined value for an element turns it into an array. The element
                // handle is released again below, while the array keeps the element and the number
                // assigned to it.
                ValueHandle e = h.value->ArrayElement(0);
                e.value->AssignReal(flavour ? 9.5 : 1.5);
                ReleaseHandle(e);
                return h;
            }
            case 'N': {
                ValueHandle h;
                MakeInstanceRefValue(h, instance);
                return h;
            }
            case 'P': {
                ValueHandle h = NewEmptyValue(kUndefined);
                h.value->AssignSprite(game.GetSpriteHandle(flavour ? 9 : 3));
                return h;
            }
            case 'T': {
                ValueHandle h = NewEmptyValue(kUndefined);
                // This local value ends with the block, so the returned handle must keep the path
                // alive through its own assignment.
                ScriptValue path(new PathValue());
                h.value->Assign(path);
                return h;
            }
        }
        // An unknown letter marks the test as failed but does not stop it, so a usable value still
        // has to be returned.
        ADD_FAILURE();
        return NewEmptyValue(kUndefined);
    }
    FakeGame game;
    InstanceVariableTable* instance;
};

// The order of these letters fixes the meaning of each column string below. Moving or adding a
// letter means rewriting every row, and the column loop's bound of 8 must match the length.
constexpr const char* kKinds = "UIRSANPT";

// Each row gives, for the right-hand kinds in kKinds order, how the pair
// compares: F false, I as integers, R as reals, s the sprite index against the
// right value as integer.
struct MatrixRow {
    // A left-hand kind without a row is expected to compare false against every right-hand kind.
    char left;
    // Exactly eight letters. For example "FIRFFFII" with an integer on the left says: false
    // against undefined, as integers against an integer, as reals against a real, false against
    // string, array and instance, and as integers against sprite and path.
    const char* columns;
};

// Runs one comparison over all 64 pairs of kinds in four flavour combinations. The expected answer
// is computed with the plain numeric operator after the conversion that the table names, so the
// tables hold rules and not results.
void CheckMatrix(const char* name, bool (*compare)(ScriptValueInterface&, ScriptValueInterface&),
                 std::function<bool(double, double)> op, const std::vector<MatrixRow>& rows,
                 std::function<ValueHandle(char, int)> make) {
    for (int flavours = 0; flavours < 4; ++flavours) {
        // Bit 0 picks the left flavour and bit 1 the right one: 2 gives left 0 and right 1, that
        // is, small numbers against large ones.
        const int lf = flavours & 1;
        const int rf = flavours >> 1;
        for (const char* l = kKinds; *l; ++l) {
            // The default for a kind with no row; a matching row replaces it below.
            const char* columns = "FFFFFFFF";
            for (const MatrixRow& r : rows)
                if (r.left == *l) columns = r.columns;
            for (int c = 0; c < 8; ++c) {
                const char right = kKinds[c];
                // Names the failing cell, for example "< I0 R1" for the integer 1 against the real
                // 7.5.
                SCOPED_TRACE(std::string(name) + " " + *l + std::to_string(lf) + " " + right + std::to_string(rf));
                ScopedHandle a(make(*l, lf));
                ScopedHandle b(make(right, rf));
                // A second pair built the same way serves the conversions for the expected result,
                // so they cannot disturb the operands under test.
                ScopedHandle a2(make(*l, lf));
                ScopedHandle b2(make(right, rf));
                bool expected = false;
                // Both letters use the same conversion; 's' marks rows where the left side is a
                // sprite index. Sprite 3 is greater than the integer 1 but not greater than 5,
                // while sprite 9 is greater than both.
                if (columns[c] == 'I' || columns[c] == 's') expected = op(a2->ToInt(), b2->ToInt());
                // The integer 1 against the real 2.5 compares as 1.0 and 2.5; with the larger left
                // flavour it is 5.0 against 2.5, and the answer turns round.
                if (columns[c] == 'R') expected = op(a2->ToReal(), b2->ToReal());
                EXPECT_EQ(compare(*a, *b), expected);
            }
        }
    }
}

TEST_F(Operators, OrderedComparisonMatrix) {
    auto make = [this](char k, int flavour) { return Make(k, flavour); };
    // Strings, arrays and instances have no row in any of the four tables, so on the left they are
    // never ordered. A right-hand undefined counts as a number here only when the left side is
    // real.
    CheckMatrix("<", &ValueLessThanValue, std::less<double>(),
                {{'U', "FIRFFFII"}, {'I', "FIRFFFII"}, {'P', "FIRFFFII"}, {'T', "FIRFFFII"}, {'R', "RRRFFFFF"}}, make);
    // Unlike "<", this accepts undefined on the right of undefined, integer and path. A sprite on
    // the left is compared by index with every kind, strings and arrays included.
    CheckMatrix(">", &ValueGreaterThanValue, std::greater<double>(),
                {{'U', "IIRFFFFF"}, {'I', "IIRFFFFF"}, {'T', "IIRFFFFF"}, {'R', "RRRFFFFF"}, {'P', "ssssssss"}},
                make);
    // Not the opposite of ">": the integer 1 is greater than undefined, and undefined is not
    // ordered against itself, so both operators can be false for one pair. Sprites and paths have
    // no row and are not ordered.
    CheckMatrix("<=", &ValueLessEqualValue, std::less_equal<double>(),
                {{'U', "FIRFFFFF"}, {'I', "FIRFFFFF"}, {'R', "FRRFFFFF"}}, make);
    // Paths on the left are ordered here although they are not under "<=", so the two inclusive
    // operators need separate tables.
    CheckMatrix(">=", &ValueGreaterEqualValue, std::greater_equal<double>(),
                {{'U', "FIRFFFFF"}, {'I', "FIRFFFFF"}, {'T', "FIRFFFFF"}, {'R', "FRRFFFFF"}}, make);
}

TEST_F(Operators, OrderedComparisonEdgeCases) {
    ScopedHandle u(NewEmptyValue(kUndefined));
    ScopedHandle one(NewIntValue(1));
    ScopedHandle real(NewRealValue(2.5));
    ScopedHandle text(NewStringValue(U"x"));
    // Undefined on the left counts as 0, so 0 < 1 holds. Swapped, the pair is not ordered under
    // "<", yet ">" does read the right-hand undefined as 0 and finds 1 > 0.
    EXPECT_TRUE(ValueLessThanValue(*u, *one));
    EXPECT_FALSE(ValueLessThanValue(*one, *u));
    EXPECT_TRUE(ValueGreaterThanValue(*one, *u));
    EXPECT_FALSE(ValueGreaterThanValue(*real, *text));
    EXPECT_FALSE(ValueLessEqualValue(*u, *u));  // undefined on the right is never ordered here
    // With NaN on either side every ordered comparison is false, so a rule written as the negation
    // of another one would fail here.
    ScopedHandle nan(NewRealValue(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(ValueLessThanValue(*nan, *one));
    EXPECT_FALSE(ValueGreaterEqualValue(*nan, *one));
}

struct ConstRow {
    const char* name;
    char kind;
    bool expected;
    // Holds the operator together with its constant; only the value under test comes in from
    // outside.
    std::function<bool(ScriptValueInterface&)> test;
};

TEST_F(Operators, ComparisonsWithConstants) {
    // Undefined equals 0 and is less than 1, but the inclusive operators refuse it. An instance
    // equals its id and is ordered by that id under ">=", while "<=" refuses it. Reals are not cut
    // down to integers for an integer constant: 2.5 is unequal to 2 and greater than 2.
    const std::vector<ConstRow> rows = {
        {"undefined == 0", 'U', true, [](ScriptValueInterface& v) { return ValueEqualsInt(v, 0); }},
        {"undefined == 0.0", 'U', true, [](ScriptValueInterface& v) { return ValueEqualsReal(v, 0.0); }},
        {"undefined <= 0", 'U', false, [](ScriptValueInterface& v) { return ValueLessEqualInt(v, 0); }},
        {"undefined < 1", 'U', true, [](ScriptValueInterface& v) { return ValueLessThanInt(v, 1); }},
        {"0 <= undefined", 'U', false, [](ScriptValueInterface& v) { return IntLessEqualValue(0, v); }},
        {"0 >= undefined", 'U', false, [](ScriptValueInterface& v) { return IntGreaterEqualValue(0, v); }},
        {"instance == its id", 'N', true, [](ScriptValueInterface& v) { return ValueEqualsInt(v, 120001); }},
        {"id == instance", 'N', true, [](ScriptValueInterface& v) { return IntEqualsValue(120001, v); }},
        {"instance >= 5 (as its id)", 'N', true, [](ScriptValueInterface& v) { return ValueGreaterEqualInt(v, 5); }},
        {"instance <= 5 (not ordered)", 'N', false, [](ScriptValueInterface& v) { return ValueLessEqualInt(v, 5); }},
        {"real 2.5 == 2", 'R', false, [](ScriptValueInterface& v) { return ValueEqualsInt(v, 2); }},
        {"real 2.5 != 2", 'R', true, [](ScriptValueInterface& v) { return ValueNotEqualsInt(v, 2); }},
        {"real 2.5 > 2", 'R', true, [](ScriptValueInterface& v) { return ValueGreaterThanInt(v, 2); }},
        {"2 < real 2.5", 'R', true, [](ScriptValueInterface& v) { return IntLessThanValue(2, v); }},
        {"3 > real 2.5", 'R', true, [](ScriptValueInterface& v) { return IntGreaterThanValue(3, v); }},
        {"string == 7", 'S', false, [](ScriptValueInterface& v) { return ValueEqualsInt(v, 7); }},
        {"string == 0", 'S', true, [](ScriptValueInterface& v) { return ValueEqualsInt(v, 0); }},
        {"sprite < 3.5 (as real 0)", 'P', true, [](ScriptValueInterface& v) { return ValueLessThanReal(v, 3.5); }},
        {"sprite <= 3.5 (not ordered)", 'P', false, [](ScriptValueInterface& v) { return ValueLessEqualReal(v, 3.5); }},
        {"int 1 >= 1.0", 'I', true, [](ScriptValueInterface& v) { return ValueGreaterEqualReal(v, 1.0); }},
        {"1.0 <= int 1", 'I', true, [](ScriptValueInterface& v) { return RealLessEqualValue(1.0, v); }},
        {"0.5 < int 1", 'I', true, [](ScriptValueInterface& v) { return RealLessThanValue(0.5, v); }},
        {"3.0 > real 2.5", 'R', true, [](ScriptValueInterface& v) { return RealGreaterThanValue(3.0, v); }},
        {"3.0 >= string", 'S', false, [](ScriptValueInterface& v) { return RealGreaterEqualValue(3.0, v); }},
        {"2.5 == real", 'R', true, [](ScriptValueInterface& v) { return RealEqualsValue(2.5, v); }},
        {"real != 2.5", 'R', false, [](ScriptValueInterface& v) { return ValueNotEqualsReal(v, 2.5); }},
        {"real > 2.0", 'R', true, [](ScriptValueInterface& v) { return ValueGreaterThanReal(v, 2.0); }},
        {"true == int 1", 'I', true, [](ScriptValueInterface& v) { return BoolEqualsValue(1, v); }},
        {"real 2.5 == true", 'R', false, [](ScriptValueInterface& v) { return ValueEqualsBool(v, 1); }},
        {"true > undefined", 'U', true, [](ScriptValueInterface& v) { return BoolGreaterThanValue(1, v); }},
    };
    for (const ConstRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Built anew for each row, so no row can see a change that an earlier operator made.
        ScopedHandle v(Make(row.kind));
        EXPECT_EQ(row.test(*v), row.expected);
    }
    ScopedHandle nan(NewRealValue(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(ValueEqualsReal(*nan, 1.0));
    // Inequality is the one comparison with NaN that holds.
    EXPECT_TRUE(ValueNotEqualsReal(*nan, 1.0));
    EXPECT_FALSE(ValueLessEqualInt(*nan, 1));

    RoomHandle* room = game.GetRoomIndexValue(5);
    ScopedHandle r(NewEmptyValue(kUndefined));
    r->AssignRoom(room);
    // Two references to room 5 match, and a value holding room 5 does not match room 6.
    EXPECT_TRUE(RoomEqualsValue(room, *r));
    EXPECT_FALSE(ValueEqualsRoom(*r, game.GetRoomIndexValue(6)));
}

TEST_F(Operators, ValuesEqualByTypePair) {
    // An instance of the parent object, needed for the case where a child object must not match a
    // parent's instance.
    InstanceVariableTable* other = game.Create(1);
    auto instanceValue = [](InstanceVariableTable* t) {
        ValueHandle h;
        MakeInstanceRefValue(h, t);
        return h;
    };
    auto objectValue = [this](int index) {
        ValueHandle h;
        MakeObjectValue(h, game.GetObjectVariableTable(index));
        return h;
    };
    auto color = [](double r) {
        ValueHandle h;
        MakeColorValue(h, ColorValue(r, 0, 0));
        return h;
    };
    auto room = [this](int index) {
        ValueHandle h = NewEmptyValue(kUndefined);
        // A negative index builds a room value that refers to no room, which is expected to equal
        // undefined, unlike a real room.
        h.value->AssignRoom(index < 0 ? nullptr : game.GetRoomIndexValue(index));
        return h;
    };
    struct Row {
        const char* name;
        // Factories and not finished values: each row creates its operands when its turn comes and
        // releases them before the next row. Several capture the helpers above by reference, so
        // the table must not outlive this test.
        std::function<ValueHandle()> a, b;
        bool equal;
    };
    // An object equals an instance if the instance's object is that object or descends from it,
    // whichever side each is on: object 1 matches the instance of object 2, but object 2 does not
    // match an instance of object 1. Undefined equals 0 but not the empty string. A present path
    // equals 1 and a missing one equals -1.
    const std::vector<Row> rows = {
        {"undefined, undefined", [] { return NewEmptyValue(kUndefined); }, [] { return NewEmptyValue(kUndefined); }, true},
        {"undefined, empty string", [] { return NewEmptyValue(kUndefined); }, [] { return NewStringValue(U""); }, false},
        {"undefined, int 0", [] { return NewEmptyValue(kUndefined); }, [] { return NewIntValue(0); }, true},
        {"int 0, undefined", [] { return NewIntValue(0); }, [] { return NewEmptyValue(kUndefined); }, true},
        {"string 7, int 7", [] { return NewStringValue(U"7"); }, [] { return NewIntValue(7); }, false},
        {"int 7, string 7", [] { return NewIntValue(7); }, [] { return NewStringValue(U"7"); }, false},
        {"int 2, real 2.0", [] { return NewIntValue(2); }, [] { return NewRealValue(2.0); }, true},
        {"real 2.5, int 2", [] { return NewRealValue(2.5); }, [] { return NewIntValue(2); }, false},
        {"strings", [] { return NewStringValue(U"ab"); }, [] { return NewStringValue(U"ab"); }, true},
        {"strings differ in case", [] { return NewStringValue(U"ab"); }, [] { return NewStringValue(U"aB"); }, false},
        {"instance, its id", [&] { return instanceValue(instance); }, [&] { return NewIntValue(instance->GetId()); }, true},
        {"id, instance", [&] { return NewIntValue(instance->GetId()); }, [&] { return instanceValue(instance); }, true},
        {"instance, same instance", [&] { return instanceValue(instance); }, [&] { return instanceValue(instance); }, true},
        {"instance, other instance", [&] { return instanceValue(instance); }, [&] { return instanceValue(other); }, false},
        {"parent object, child instance", [&] { return objectValue(1); }, [&] { return instanceValue(instance); }, true},
        {"child instance, parent object", [&] { return instanceValue(instance); }, [&] { return objectValue(1); }, true},
        {"child object, parent instance", [&] { return objectValue(2); }, [&] { return instanceValue(other); }, false},
        {"objects", [&] { return objectValue(1); }, [&] { return objectValue(1); }, true},
        {"object, its index", [&] { return objectValue(1); }, [] { return NewIntValue(1); }, false},
        {"sprites", [this] { return Make('P'); }, [this] { return Make('P'); }, true},
        {"sprite, int 3", [this] { return Make('P'); }, [] { return NewIntValue(3); }, false},
        {"colours", [&] { return color(0.5); }, [&] { return color(0.5); }, true},
        {"colours differ", [&] { return color(0.5); }, [&] { return color(0.25); }, false},
        {"rooms", [&] { return room(4); }, [&] { return room(4); }, true},
        {"rooms differ", [&] { return room(4); }, [&] { return room(5); }, false},
        {"no room, undefined", [&] { return room(-1); }, [] { return NewEmptyValue(kUndefined); }, true},
        {"room, undefined", [&] { return room(4); }, [] { return NewEmptyValue(kUndefined); }, false},
        {"path, int 1", [this] { return Make('T'); }, [] { return NewIntValue(1); }, true},
        {"path, int -1", [this] { return Make('T'); }, [] { return NewIntValue(-1); }, false},
        {"no path, int -1", [] { return NewEmptyValue(kPath); }, [] { return NewIntValue(-1); }, true},
        {"array, itself", [] { return NewEmptyValue(kArray); }, [] { return NewEmptyValue(kArray); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedHandle a(row.a());
        ScopedHandle b(row.b());
        EXPECT_EQ(ValuesEqual(*a, *b), row.equal);
        // Inequality must be the exact opposite in every row, so two arrays always count as
        // different.
        EXPECT_EQ(ValuesDiffer(*a, *b), !row.equal);
    }
    ScopedHandle arr(NewEmptyValue(kArray));
    // The row above compares two separate arrays; this passes the very same value on both sides
    // and still expects false.
    EXPECT_FALSE(ValuesEqual(*arr, *arr));
}

TEST_F(Operators, ArithmeticOfTwoValues) {
    ScopedHandle max(NewIntValue(INT32_MAX));
    ScopedHandle one(NewIntValue(1));
    ScopedHandle two(NewIntValue(2));
    ScopedHandle half(NewRealValue(0.5));
    ScopedHandle realTwo(NewRealValue(2.0));
    ScopedHandle u(NewEmptyValue(kUndefined));
    ScopedHandle s(NewStringValue(U"ab"));
    ScopedHandle s2(NewStringValue(U"cd"));
    ScopedHandle inst(Make('N'));

    // Integer addition wraps at 32 bits and is not promoted to real: 2147483647 + 1 gives
    // -2147483648.
    ScriptValue wrap = AddValues(*max, *one);
    EXPECT_EQ(wrap.GetType(), kInteger);
    EXPECT_EQ(wrap.ToInt(), INT32_MIN);
    // One real operand is enough to make the whole result real: 2 + 0.5 gives 2.5.
    ScriptValue mixed = AddValues(*two, *half);
    EXPECT_EQ(mixed.GetType(), kReal);
    EXPECT_EQ(mixed.ToReal(), 2.5);
    // Next to a string, undefined adds no text, on whichever side it stands; next to a number it
    // counts as 0.
    ScriptValue text = AddValues(*u, *s);
    EXPECT_EQ(StringOf(text), U"ab");
    { ScriptValue back = AddValues(*s, *u); EXPECT_EQ(StringOf(back), U"ab"); }
    { ScriptValue cat = AddValues(*s, *s2); EXPECT_EQ(StringOf(cat), U"abcd"); }
    EXPECT_EQ(u->GetType(), kUndefined);  // operands never change
    // A real combined with a string drops the real altogether and yields the integer 0, not 0.0,
    // hence the check of the type as well as the value.
    ScriptValue zero = MultiplyValues(*realTwo, *s);
    EXPECT_EQ(zero.GetType(), kInteger);
    EXPECT_EQ(zero.ToInt(), 0);
    // An instance does not stand for its id in arithmetic, although it does in comparisons: the
    // result is the integer 0 and not 120003.
    ScriptValue zero2 = AddValues(*realTwo, *inst);
    EXPECT_EQ(zero2.GetType(), kInteger);
    EXPECT_EQ(zero2.ToInt(), 0);
    EXPECT_EQ(AddValues(*realTwo, *u).ToReal(), 2.0);
    EXPECT_EQ(SubtractValues(*u, *half).ToReal(), -0.5);
    EXPECT_EQ(SubtractValues(*one, *two).ToInt(), -1);
    // 2 * 0.5 is the whole number 1, but the result still stays real.
    EXPECT_EQ(MultiplyValues(*two, *half).GetType(), kReal);
    // The inner sum is 3, and Temp hands that temporary result on as an operand, giving 3 + 0.5.
    EXPECT_EQ(AddValues(Temp(AddValues(*one, *two)), *half).ToReal(), 3.5);  // nested expressions

    ScopedHandle arr(Make('A'));
    // An array takes part in arithmetic through its first element: [1.5] negates to -1.5 and plus
    // 1 gives 2.5. The stored element must stay 1.5.
    ScriptValue neg = NegateValue(*arr);
    EXPECT_EQ(neg.GetType(), kReal);
    EXPECT_EQ(neg.ToReal(), -1.5);
    { ScopedHandle e(arr->ArrayElement(0)); EXPECT_EQ(e->ToReal(), 1.5); }
    EXPECT_EQ(AddValues(*arr, *one).ToReal(), 2.5);
    EXPECT_EQ(NegateValue(*s).ToInt(), 0);
    ScopedHandle min(NewIntValue(INT32_MIN));
    // The positive counterpart does not fit in 32 bits, so negation wraps back to the same number.
    EXPECT_EQ(NegateValue(*min).ToInt(), INT32_MIN);
}

TEST_F(Operators, ArithmeticWithConstantsAndDivision) {
    ScopedHandle seven(NewIntValue(7));
    ScopedHandle zero(NewIntValue(0));
    ScopedHandle real(NewRealValue(1.5));
    ScopedHandle s(NewStringValue(U"x"));
    EXPECT_EQ(AddIntToValue(*seven, 1).ToInt(), 8);
    EXPECT_EQ(AddIntToValue(*real, 1).ToReal(), 2.5);
    // With a string on the left, adding an integer constant gives 0 and the constant is lost. With
    // the constant on the left, the string counts as 0 and 1 remains.
    EXPECT_EQ(AddIntToValue(*s, 1).ToInt(), 0);
    EXPECT_EQ(AddValueToInt(1, *s).ToInt(), 1);  // only reals change the rule
    EXPECT_EQ(AddBoolToValue(1, *seven).ToInt(), 8);
    EXPECT_EQ(SubtractIntFromValue(*real, 1).ToReal(), 0.5);
    // The constant is the left operand here: 10 - 7, not 7 - 10. The names of the subtracting
    // functions tell which side is which.
    EXPECT_EQ(SubtractValueFromInt(10, *seven).ToInt(), 3);
    EXPECT_EQ(MultiplyValueByInt(*seven, 3).ToInt(), 21);
    EXPECT_EQ(MultiplyIntByValue(2, *real).ToReal(), 3.0);
    // For a real constant the string on the left counts as 0, so 0.5 survives where the integer
    // form gives 0.
    EXPECT_EQ(AddRealToValue(*s, 0.5).ToReal(), 0.5);
    EXPECT_EQ(SubtractValueFromReal(2.0, *real).ToReal(), 0.5);
    EXPECT_EQ(MultiplyRealByValue(2.0, *seven).ToReal(), 14.0);
    // Division gives a real even for two integers: 7 / 2 is 3.5 and not 3.
    ScriptValue q = ValueDividedByInt(*seven, 2);
    EXPECT_EQ(q.GetType(), kReal);
    EXPECT_EQ(q.ToReal(), 3.5);
    // Division follows floating-point rules for integer operands too, so a zero divisor gives
    // infinity, and 0 / 0 gives NaN, instead of stopping the program.
    EXPECT_EQ(IntDividedByValue(1, *zero).ToReal(), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(ValueDividedByValue(*zero, *zero).ToReal()));
    EXPECT_EQ(RealDividedByValue(3.0, *real).ToReal(), 2.0);
    EXPECT_EQ(ValueDividedByReal(*seven, 0.5).ToReal(), 14.0);
    // This family takes handles and returns a plain number, so there is no script value to
    // convert; the results match those of the family above.
    EXPECT_EQ(DivideValueByInt(seven.get(), 2), 3.5);
    EXPECT_EQ(DivideValueByReal(seven.get(), 2.0), 3.5);
    EXPECT_EQ(DivideIntByValue(3, real.get()), 2.0);
    EXPECT_TRUE(std::isinf(DivideValueByValue(seven.get(), zero.get())));

    ScopedHandle u(NewEmptyValue(kUndefined));
    { ScriptValue lit = ConcatValueWithChars(*u, U"lit"); EXPECT_EQ(StringOf(lit), U"lit"); }
    // This form does change its left operand: an undefined value has become a string after the
    // call. The form taking a string, below, leaves its operand at "a".
    EXPECT_EQ(u->GetType(), kString);
    ScopedHandle t(NewStringValue(U"a"));
    { ScriptValue ab = ConcatValueWithString(*t, U"b"); EXPECT_EQ(StringOf(ab), U"ab"); }
    EXPECT_EQ(StringOf(*t), U"a");
}

}  // namespace
