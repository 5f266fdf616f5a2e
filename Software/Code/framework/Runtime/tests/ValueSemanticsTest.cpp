// Value semantics the compiled game relies on, as tables of rows with expected
// results worked out by hand: conversions, element access and array growth,
// every compound-assignment cell, the comparison matrix and equality, the
// value stream bytes, colours, case mapping, built-in instance variables,
// object variable references and with-loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "vrtkit/Bytes.h"
#include "vrtkit/FakeGame.h"

using namespace vrt;
using vrtkit::Bytes;
using vrtkit::FakeGame;
using vrtkit::FromHex;
using vrtkit::Hex;
using vrtkit::PoolLevels;
using vrtkit::WriteValueBytes;

namespace {

// Not equal to anything, itself included, so results that should be this value are checked with
// std::isnan or IsNotANumber and not with EXPECT_EQ. It is passed as an operand in the rows for
// constants, where nan == nan must come out false.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Expected result of real division by zero. Unlike a NaN it equals itself, so the tables can
// compare it exactly, with its sign: 7.0 divided by 0 gives this value and -7.0 divided by 0 gives
// its negative.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Copies the text char by char, one unit of ScriptString for each char, with no decoding. That
// keeps the meaning for ASCII only, so texts outside that range must not be passed here. "AB"
// becomes the two units 0x41 and 0x42, which the stream test later finds as 41000000 42000000.
ScriptString U(const std::string& ascii) { return ScriptString(ascii.begin(), ascii.end()); }


// Objects: 1 A; 2 B (child of A); 3 C (child of B, sprite 40); 5 solid,
// visible, no sprite; 7 unrelated; 875 the last object index.
class Semantics : public ::testing::Test {
protected:
    // The objects must exist before a test creates instances of them, so they are defined here,
    // once per test. DefineObject returns the record by reference, and the sprite, depth and solid
    // settings made here are what a later Create binds from. Changing one of them moves expected
    // bytes and values in tests far below, such as solid 1 for object 5 in the instance stream.
    Semantics() {
        game.DefineObject(1);
        game.DefineObject(2, 1);
        game.DefineObject(3, 2, 40).depth = -5;
        game.DefineObject(5).solid = 1;
        game.DefineObject(7);
        game.DefineObject(875);
    }
    // The body of a destructor runs before the members are destroyed, so the values in the global
    // table are given back while game still exists. The table lives outside the fixture; without
    // this call values set by one test would still be there for the next.
    ~Semantics() override { Globals().Destroy(); }

    // Makes a value from a short description:
    //   u | i:N | r:X | s:TEXT | sp:N | sp:- | path:- | path:+ | room:N | room:- |
    //   obj:N | inst:K | id:K | col:R,G,B | arr: | arr:SPEC | tab | list
    // inst:K and id:K designate the K-th instance made by Instances().
    ScopedHandle V(const std::string& desc) {
        // Each description starts from an undefined value. Some branches then assign to it in
        // place, while others release the handle and build a new value of the wanted type in it.
        // The caller gets the owning handle, which releases the value when it goes out of scope.
        ScopedHandle h(NewEmptyValue(kUndefined));
        // This reference is good only as long as the first value is. The branches that call
        // ReleaseHandle therefore go on with h.get() or h-> and must not touch v again.
        ScriptValueInterface& v = *h;
        // Splits at the first colon only, so "arr:r:2.5" gives the kind "arr" and the argument
        // "r:2.5", which the array branch hands back to this method. A description without a colon
        // needs the test below: npos + 1 wraps to 0, and substr(0) would return the whole text as
        // its own argument.
        const size_t colon = desc.find(':');
        const std::string kind = desc.substr(0, colon);
        const std::string arg = colon == std::string::npos ? "" : desc.substr(colon + 1);
        // Left empty because the value is already undefined. The branch is still needed, since
        // otherwise "u" would fall through to the failure at the end of the chain.
        if (kind == "u") {
        } else if (kind == "i") {
            v.AssignInt(std::atoi(arg.c_str()));
        } else if (kind == "r") {
            // strtod also reads "nan" and exponent forms, which the rows "r:nan" and "r:3.0e10"
            // depend on.
            v.AssignReal(std::strtod(arg.c_str(), nullptr));
        } else if (kind == "s") {
            v.AssignString(U(arg));
        } else if (kind == "sp") {
            v.AssignSprite(arg == "-" ? nullptr : game.GetSpriteHandle(std::atoi(arg.c_str())));
        } else if (kind == "path") {
            // The path is wrapped in a temporary value and handed over with the general Assign,
            // which makes an undefined target a path. "path:-" gives a value of type kPath that
            // holds no path, which the tables tell apart from undefined: its ToInt is -1 and not
            // 0.
            ScriptValue path(arg == "-" ? nullptr : new PathValue());
            v.Assign(path);
        } else if (kind == "room") {
            // The handle must be released before a new value is made in it, or the undefined value
            // from the start of the method would lose its last reference and never return to the
            // pools. "room:-" stops after MakeEmptyValue and so leaves a room value without a
            // room.
            ReleaseHandle(h.get());
            MakeEmptyValue(h.get(), kRoom);
            if (arg != "-") h->AssignRoom(game.GetRoomIndexValue(std::atoi(arg.c_str())));
        } else if (kind == "obj") {
            v.AssignObject(game.GetObjectVariableTable(std::atoi(arg.c_str())));
        } else if (kind == "inst") {
            ReleaseHandle(h.get());
            // Instances() must have run before this description is used. The lookup with at()
            // throws on an index that was never pushed, so a forgotten call ends the test instead
            // of reading past the vector.
            MakeInstanceRefValue(h.get(), instances.at(static_cast<size_t>(std::atoi(arg.c_str()))));
        } else if (kind == "id") {
            // Gives a plain integer that happens to be an instance id, as opposed to "inst:K",
            // which gives a value of type kInstance. Many rows come in both forms because the two
            // behave differently.
            v.AssignInt(instances.at(static_cast<size_t>(std::atoi(arg.c_str())))->GetId());
        } else if (kind == "col") {
            double c[3] = {0, 0, 0};
            // Components are fractions, with 1 for a full channel, so "col:1,0,0" is pure red and
            // packs to 255. Components missing from the text stay 0 from the initialiser.
            std::sscanf(arg.c_str(), "%lf,%lf,%lf", &c[0], &c[1], &c[2]);
            v.AssignColor(ColorValue(c[0], c[1], c[2]));
        } else if (kind == "arr") {
            ReleaseHandle(h.get());
            MakeEmptyValue(h.get(), kArray);
            if (!arg.empty()) {
                // The element is built by a nested call and then assigned to element 0, which
                // grows the empty array to one. Because Assign does not copy arrays or lists, a
                // nested "arr:arr:i:1" would leave element 0 undefined; nested containers have to
                // be built by hand in the test.
                ScopedHandle element = V(arg);
                ScopedHandle slot(h->ArrayElement(0));
                slot->Assign(*element);
            }
        } else if (kind == "tab") {
            ReleaseHandle(h.get());
            MakeEmptyValue(h.get(), kVariableTable);
        } else if (kind == "list") {
            h->AssignList(ValueList::Create());
        } else {
            // Records a failure but does not stop the test, so the caller still receives an
            // undefined value and the remaining rows run.
            ADD_FAILURE() << "bad value desc " << desc;
        }
        return h;
    }

    // Instance 0 of C (child of B of A), instance 1 of object 7.
    void Instances() {
        // The order of the two calls fixes the meaning of inst:0 and inst:1. A second call would
        // append further instances at 2 and 3 and leave the first two indices as they were. The
        // vector holds plain pointers, so an instance destroyed in a test must not be named again
        // through V.
        instances.push_back(game.Create(3));
        instances.push_back(game.Create(7));
    }

    // Makes variable n of t an instance value of target.
    static void SetRef(InstanceVariableTable* t, int32_t n, InstanceVariableTable* target) {
        // Puts a true reference into the variable by rebuilding its value in place. An ordinary
        // Assign would not do, since it stores an instance as its integer id. The old value is
        // released first so that its reference is not lost.
        ValueHandle* holder = GetInstanceVariable(t, n);
        ReleaseHandle(*holder);
        MakeInstanceRefValue(*holder, target);
    }

    int ArraySize(ScriptValueInterface& v) {
        // The type test has to come before the cast, because the raw pointer is read as a
        // ValueArray without further checks. The answer -1 keeps "not an array" apart from an
        // empty array, which gives 0. The size is taken from the elements directly, since asking
        // through ArrayElement would itself grow the array.
        if (v.GetType() != kArray) return -1;
        return static_cast<int>(static_cast<ValueArray*>(static_cast<ScriptValue&>(v).RawPointer())->elements.size());
    }

    FakeGame game;
    // Filled by Instances() and indexed by the inst:K and id:K descriptions.
    std::vector<InstanceVariableTable*> instances;
};

// ------------------------------------------------------------ conversions

TEST_F(Semantics, ConversionTable) {
    // Has to come first, because the id read on the next line and the later "inst:0" both index
    // the vector this fills.
    Instances();
    const int id0 = instances[0]->GetId();
    struct Row {
        const char* desc;
        int32_t toInt;
        uint32_t toUInt;
        double toReal;
        bool toBool;
    };
    // Only integers and reals can be true here; an array holding 2.5 is still false. Reals are cut
    // towards zero, so -2.9 gives -2. As unsigned, -2.9 wraps to 4294967296 - 2 = 4294967294,
    // values from 4294967296 up give 0, and -3000000000, below the signed range, gives 2147483648.
    // A colour converts to its packed number with red in the lowest byte, so blue is 255 * 65536 =
    // 16711680, while its ToInt stays 0.
    const Row rows[] = {
        {"u", 0, 0, 0.0, false},
        {"i:7", 7, 7, 7.0, true},
        {"i:-1", -1, 4294967295u, -1.0, true},
        {"i:0", 0, 0, 0.0, false},
        {"r:2.9", 2, 2, 2.9, true},
        {"r:-2.9", -2, 4294967294u, -2.9, true},
        {"r:3.0e10", INT32_MIN, 0, 3.0e10, true},
        {"r:3000000000", INT32_MIN, 3000000000u, 3.0e9, true},
        {"r:-1.0", -1, 4294967295u, -1.0, true},
        {"r:-1.5", -1, 4294967295u, -1.5, true},
        {"r:4294967295.5", INT32_MIN, 4294967295u, 4294967295.5, true},
        {"r:4294967296", INT32_MIN, 0, 4294967296.0, true},
        {"r:-3000000000", INT32_MIN, 2147483648u, -3.0e9, true},
        {"r:0.5", 0, 0, 0.5, true},
        {"r:0", 0, 0, 0.0, false},
        {"s:12", 0, 0, 0.0, false},
        {"arr:r:2.5", 2, 2, 2.5, false},
        {"obj:3", 3, 0, 0.0, false},
        {"sp:12", 12, 0, 0.0, false},
        {"sp:-", -1, 0, 0.0, false},
        {"col:1,0,0", 0, 255, 255.0, false},
        {"col:0,0,1", 0, 16711680, 16711680.0, false},
        {"room:12", 12, 0, 0.0, false},
        {"path:-", -1, 0, 0.0, false},
        {"path:+", 1, 0, 0.0, false},
        {"tab", 0, 0, 0.0, false},
        {"list", 0, 0, 0.0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.desc);
        ScopedHandle v = V(r.desc);
        // The four conversions run one after another on the same value, so a conversion that
        // altered a row's value would show up in the checks after it.
        EXPECT_EQ(v->ToInt(), r.toInt);
        EXPECT_EQ(v->ToUInt32(), r.toUInt);
        EXPECT_DOUBLE_EQ(v->ToReal(), r.toReal);
        EXPECT_EQ(v->ToBool(), r.toBool);
    }
    // Not a number: ToInt -2^31, ToUInt32 2^31, ToBool true.
    ScopedHandle nan = V("r:nan");
    EXPECT_EQ(nan->ToInt(), INT32_MIN);
    EXPECT_EQ(nan->ToUInt32(), 2147483648u);
    EXPECT_TRUE(nan->ToBool());
    // Instance: ToInt is the id, everything else 0.
    ScopedHandle inst = V("inst:0");
    EXPECT_EQ(inst->ToInt(), id0);
    EXPECT_EQ(inst->ToUInt32(), 0u);
    EXPECT_EQ(inst->ToReal(), 0.0);
    EXPECT_FALSE(inst->ToBool());
    // Empty array: ToInt leaves it empty; ToUInt32 and ToReal make element 0.
    ScopedHandle a = V("arr:");
    EXPECT_EQ(a->ToInt(), 0);
    // The order of the calls matters: the size must be looked at before ToUInt32 creates element
    // 0. The ToReal check below needs a fresh array, b, because a already has its element by then.
    EXPECT_EQ(ArraySize(*a), 0);
    EXPECT_EQ(a->ToUInt32(), 0u);
    EXPECT_EQ(ArraySize(*a), 1);
    ScopedHandle b = V("arr:");
    EXPECT_EQ(b->ToReal(), 0.0);
    EXPECT_EQ(ArraySize(*b), 1);
}

TEST_F(Semantics, ObjectSpriteColourAndStringConversions) {
    Instances();
    // The temporary handle from V lives until the end of the full expression, long enough for the
    // method call. The pointer compared belongs to the game and not to the temporary, so the
    // comparison is still valid.
    EXPECT_EQ(V("i:875")->ToObjectTable(), game.GetObjectVariableTable(875));
    // Integers up to 875, the last object index, are looked up as objects; a larger one is taken
    // as an instance id. With no instance 876 yet the result is null, and after the next line
    // creates one the same integer leads to the table of object 7.
    EXPECT_EQ(V("i:876")->ToObjectTable(), nullptr);
    InstanceVariableTable* low = game.Create(7, 0, 0, 876);  // an instance whose id is 876
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(V("i:876")->ToObjectTable(), game.GetObjectVariableTable(7));
    EXPECT_EQ(V("i:875")->ToObjectTable(), game.GetObjectVariableTable(875));
    EXPECT_EQ(V("id:0")->ToObjectTable(), game.GetObjectVariableTable(3));
    EXPECT_EQ(V("inst:1")->ToObjectTable(), game.GetObjectVariableTable(7));
    EXPECT_EQ(V("u")->ToObjectTable(), nullptr);
    EXPECT_EQ(V("id:1")->ToInstance(), instances[1]);
    EXPECT_EQ(V("i:-3")->ToInstance(), nullptr);
    // Object 5 is defined, yet the number 5 gives no instance: ToInstance does not read an integer
    // as an object index, whereas ToObjectTable does.
    EXPECT_EQ(V("i:5")->ToInstance(), nullptr);
    // Two separate values are made here. That both give the same pointer shows that an index leads
    // to one shared sprite handle.
    EXPECT_EQ(V("i:12")->ToSpriteHandle(), V("i:12")->ToSpriteHandle());
    EXPECT_EQ(V("i:-1")->ToSpriteHandle(), nullptr);
    EXPECT_EQ(V("u")->ToSpriteHandle(), nullptr);

    ScopedHandle c = V("i:255");
    // The integer is used as one level for all three channels, 255 / 255 = 1, which gives white.
    // It is not read as a packed colour, where 255 would be pure red. GetColor also turns the
    // value itself into a colour, and the returned pointer leads into that value, so it is good
    // only while c lives.
    const ColorValue* white = c->GetColor();
    EXPECT_EQ(c->GetType(), kColor);
    EXPECT_EQ(white->red, 1.0);
    EXPECT_EQ(white->green, 1.0);
    EXPECT_EQ(white->blue, 1.0);
    ScopedHandle u = V("u");
    EXPECT_EQ(u->GetColor()->red, 0.0);
    EXPECT_EQ(u->GetType(), kColor);
    // Asking an undefined value for its string converts it in place as well, as the type check
    // shows. A getter on these values can therefore change them.
    ScopedHandle s = V("u");
    EXPECT_TRUE(s->GetString()->empty());
    EXPECT_EQ(s->GetType(), kString);
    EXPECT_EQ(V("i:0")->GetPath(), nullptr);
    EXPECT_EQ(V("i:-1")->GetPath(), nullptr);
    EXPECT_EQ(V("u")->GetAlarmArray(), nullptr);

    // MakeValueCopy copies only integers, reals, strings and sprites.
    struct CopyRow {
        const char* desc;
        int32_t type;
    };
    for (const CopyRow& r : {CopyRow{"i:4", kInteger}, CopyRow{"r:1.5", kReal}, CopyRow{"s:ab", kString},
                             CopyRow{"sp:12", kSprite}, CopyRow{"arr:i:1", kUndefined}, CopyRow{"inst:0", kUndefined},
                             CopyRow{"obj:3", kUndefined}, CopyRow{"col:1,1,1", kUndefined},
                             CopyRow{"room:3", kUndefined}}) {
        SCOPED_TRACE(r.desc);
        ScopedHandle src = V(r.desc);
        ValueHandle copy;
        // Fills an empty handle with a new value, which this test owns and must release at the end
        // of the iteration.
        MakeValueCopy(copy, *src);
        EXPECT_EQ(copy->GetType(), r.type);
        // Equality is asked only where a real copy was made. A source that is not copied gives an
        // undefined value, and that differs from its source in cases such as a colour or a room
        // with a room in it.
        if (r.type != kUndefined) { EXPECT_TRUE(ValuesEqual(*copy, *src)); }
        ReleaseHandle(copy);
    }
}

// ------------------------------------------------- element and field access

TEST_F(Semantics, ArrayGrowthOnRead) {
    {  // undefined, element 3: an array of four undefined elements
        ScopedHandle x = V("u");
        // ArrayElement hands out a counted handle, and ScopedHandle gives it back at the end of
        // the block. The read alone makes elements 0 to 3, so the size is the index plus one.
        ScopedHandle e(x->ArrayElement(3));
        EXPECT_EQ(e->GetType(), kUndefined);
        EXPECT_EQ(ArraySize(*x), 4);
    }
    {  // 7, element 2 := 5: [7, undefined, 5]
        ScopedHandle x = V("i:7");
        ScopedHandle e(x->ArrayElement(2));
        e->AssignInt(5);
        EXPECT_EQ(ArraySize(*x), 3);
        // Elements 0 and 1 lie inside the array, so fetching them must not grow it; the size is
        // checked again after both reads and is still 3.
        ScopedHandle e0(x->ArrayElement(0));
        ScopedHandle e1(x->ArrayElement(1));
        EXPECT_EQ(e0->GetType(), kInteger);
        EXPECT_EQ(e0->ToInt(), 7);
        EXPECT_EQ(e1->GetType(), kUndefined);
        EXPECT_EQ(ArraySize(*x), 3);
    }
    {  // a real keeps its number as element 0
        ScopedHandle x = V("r:2.5");
        ScopedHandle e(x->ArrayElement(0));
        EXPECT_EQ(e->GetType(), kReal);
        EXPECT_EQ(e->ToReal(), 2.5);
        EXPECT_EQ(ArraySize(*x), 1);
    }
    {  // reading element 10 of three grows to eleven
        ScopedHandle x = V("u");
        { ScopedHandle e(x->ArrayElement(2)); }
        ScopedHandle e(x->ArrayElement(10));
        EXPECT_EQ(e->GetType(), kUndefined);
        EXPECT_EQ(ArraySize(*x), 11);
        // Each grown element is held by the array alone (plus our copy).
        EXPECT_EQ(*e.get().count, 2);
    }
    {  // 2D on undefined: two rows, row 1 an array of three
        ScopedHandle x = V("u");
        { ScopedHandle e(x->ArrayElement2D(1, 2)); }
        EXPECT_EQ(ArraySize(*x), 2);
        // Row 1 was made an array by the access above, and its size is the column plus one, 2 + 1
        // = 3. Row 0 came into being only as filler on the way to row 1 and stays undefined.
        ScopedHandle row(x->ArrayElement(1));
        EXPECT_EQ(ArraySize(*row), 3);
        ScopedHandle row0(x->ArrayElement(0));
        EXPECT_EQ(row0->GetType(), kUndefined);
    }
    {  // an index from a negative number is refused (logged), the array kept
        ScopedHandle x = V("arr:i:1");
        // ToUInt32 turns -1 into 4294967295, which is how a negative index reaches ArrayElement.
        // The handle that comes back is detached: the 3 written to it next does not reach the
        // array, whose size stays 1.
        ScopedHandle e(x->ArrayElement(V("i:-1")->ToUInt32()));
        EXPECT_EQ(e->GetType(), kUndefined);
        e->AssignInt(3);
        EXPECT_EQ(ArraySize(*x), 1);
        ScopedHandle u = V("u");
        // With an index this large the undefined value must not even become an array. The refusal
        // has to come before the conversion that an index such as 3 would set off.
        ScopedHandle f(u->ArrayElement(4000000000u));
        EXPECT_NE(u->GetType(), kArray);
        EXPECT_TRUE(game.Logged("ArrayElement"));
    }
    // Values that hold no elements hand out a value that belongs to nothing.
    for (const char* desc : {"s:ab", "obj:3", "col:1,0,0", "tab", "sp:12"}) {
        SCOPED_TRACE(desc);
        ScopedHandle x = V(desc);
        const int32_t type = x->GetType();
        ScopedHandle e(x->ArrayElement(0));
        e->AssignInt(1);
        EXPECT_EQ(x->GetType(), type);
        // A second fetch shows that the 1 written through the first handle was not kept, since a
        // new undefined value comes back while the type of x is unchanged.
        ScopedHandle again(x->ArrayElement(0));
        EXPECT_EQ(again->GetType(), kUndefined);
    }
}

TEST_F(Semantics, FieldAccessByType) {
    Instances();
    {  // undefined becomes a variable table of 785
        ScopedHandle x = V("u");
        // Writing through the handle for field 5 and fetching the field again gives 9, so the
        // handle and the table share one value. Fields run from 0 to 784, and the last one is read
        // below to cover the upper end.
        ScopedHandle f(x->Field(5));
        f->AssignInt(9);
        EXPECT_EQ(x->GetType(), kVariableTable);
        ScopedHandle g(x->Field(5));
        EXPECT_EQ(g->ToInt(), 9);
        ScopedHandle last(x->Field(784));
        EXPECT_EQ(last->GetType(), kUndefined);
    }
    {  // integer: an instance id, or a detached 0
        ScopedHandle x = V("i:3");
        // No instance has the id 3, so the field is an integer 0 that belongs to nothing, and the
        // 4 assigned to it leaves x an integer. With a real id, as in the next case, the same call
        // reaches the live variable, and the 11 written there shows up through GetInstanceVariable
        // and through an instance value alike.
        ScopedHandle f(x->Field(5));
        EXPECT_EQ(f->GetType(), kInteger);
        EXPECT_EQ(f->ToInt(), 0);
        f->AssignInt(4);
        EXPECT_EQ(x->GetType(), kInteger);
        ScopedHandle id = V("id:1");
        ScopedHandle v(id->Field(300));
        v->AssignInt(11);
        EXPECT_EQ(GetInstanceVariable(instances[1], 300)->value->ToInt(), 11);
        ScopedHandle inst = V("inst:1");
        ScopedHandle w(inst->Field(300));
        EXPECT_EQ(w->ToInt(), 11);
    }
    for (const char* desc : {"r:1.5", "s:a", "col:1,0,0"}) {
        SCOPED_TRACE(desc);
        ScopedHandle x = V(desc);
        ScopedHandle f(x->Field(5));
        // Differs from element access on a value without elements: a field that does not exist
        // reads as integer 0, a missing element as undefined.
        EXPECT_EQ(f->GetType(), kInteger);
        EXPECT_EQ(f->ToInt(), 0);
    }
}

// --------------------------------------------------------------- assignment

TEST_F(Semantics, PlainAssignmentByTargetType) {
    Instances();
    // The number is compared as a real for kReal rows and through ToInt for integer and object
    // rows. For colours only the type is checked.
    struct Row {
        const char* target;
        std::function<void(ScriptValueInterface&)> op;
        int32_t type;
        double number;
    };
    // The target's type decides the outcome. A real target given the integer 3 stays real and
    // holds 3.0, but an integer target given 0.5 becomes real. Strings and undefined values take
    // the type of what is assigned. Colours and objects ignore numbers, and AssignColor works on
    // an undefined value but not on an integer. A null instance is stored as the integer -1.
    const Row rows[] = {
        {"r:2.5", [](ScriptValueInterface& t) { t.AssignInt(3); }, kReal, 3.0},
        {"i:4", [](ScriptValueInterface& t) { t.AssignReal(0.5); }, kReal, 0.5},
        {"s:ab", [](ScriptValueInterface& t) { t.AssignInt(3); }, kInteger, 3},
        {"s:ab", [](ScriptValueInterface& t) { t.AssignReal(0.25); }, kReal, 0.25},
        {"u", [](ScriptValueInterface& t) { t.AssignInt(3); }, kInteger, 3},
        {"u", [](ScriptValueInterface& t) { t.AssignReal(-2.0); }, kReal, -2.0},
        {"col:1,0,0", [](ScriptValueInterface& t) { t.AssignInt(3); }, kColor, 0},
        {"obj:3", [](ScriptValueInterface& t) { t.AssignReal(3.5); }, kObject, 3},
        {"col:1,0,0", [](ScriptValueInterface& t) { t.AssignString(U("x")); }, kColor, 0},
        {"u", [](ScriptValueInterface& t) { t.AssignColor(ColorValue(1, 0, 0)); }, kColor, 0},
        {"i:1", [](ScriptValueInterface& t) { t.AssignColor(ColorValue(1, 0, 0)); }, kInteger, 1},
        {"i:1", [](ScriptValueInterface& t) { t.AssignInstanceId(nullptr); }, kInteger, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.target);
        ScopedHandle x = V(r.target);
        r.op(*x);
        EXPECT_EQ(x->GetType(), r.type);
        if (r.type == kReal) { EXPECT_EQ(x->ToReal(), r.number); }
        if (r.type == kInteger || r.type == kObject) { EXPECT_EQ(x->ToInt(), static_cast<int32_t>(r.number)); }
    }
    // An array target assigns to element 0.
    ScopedHandle a = V("arr:s:x");
    // The array stays an array of one, and its string element is replaced by the integer. Compound
    // assignment behaves differently and leaves an array as it was, as the end of the compound
    // table shows.
    a->AssignInt(6);
    ScopedHandle e0(a->ArrayElement(0));
    EXPECT_EQ(e0->GetType(), kInteger);
    EXPECT_EQ(e0->ToInt(), 6);
    EXPECT_EQ(ArraySize(*a), 1);
    // String assignment: 0, 1, 2 become a string; 3 is replaced.
    for (const char* desc : {"u", "i:1", "r:1.5", "s:old"}) {
        ScopedHandle x = V(desc);
        x->AssignString(U("new"));
        EXPECT_EQ(x->GetType(), kString);
        EXPECT_EQ(*x->GetString(), U("new"));
    }
}

TEST_F(Semantics, GeneralAssignBySourceType) {
    Instances();
    const int id0 = instances[0]->GetId();
    struct Row {
        const char* target;
        const char* source;
        int32_t type;   // type of the target afterwards
        int32_t toInt;  // ToInt of the target afterwards
    };
    // The result depends on both types. Undefined as a source clears the target. A container or
    // path given to an integer target is ignored, so 3 stays 3, while some of those sources do
    // change an undefined target. For 4 = 2.5 the target becomes real, and its ToInt then cuts 2.5
    // to 2.
    const Row rows[] = {
        {"i:5", "u", kUndefined, 0},
        {"s:ab", "u", kUndefined, 0},
        {"s:ab", "i:4", kInteger, 4},
        {"r:1.5", "i:4", kReal, 4},  // a real target stays real
        {"i:4", "r:2.5", kReal, 2},
        {"u", "s:xy", kString, 0},
        {"u", "inst:0", kInteger, id0},  // an instance copies as its id
        {"s:ab", "inst:0", kInteger, id0},
        {"u", "obj:3", kObject, 3},
        {"i:9", "sp:12", kInteger, 12},  // an integer target takes the index
        {"i:9", "sp:-", kInteger, -1},
        {"u", "sp:12", kSprite, 12},
        {"r:1.5", "sp:12", kSprite, 12},
        {"u", "arr:i:1", kUndefined, 0},  // arrays and lists are not copied
        {"i:3", "arr:i:1", kInteger, 3},
        {"i:3", "list", kInteger, 3},
        {"u", "tab", kVariableTable, 0},
        {"i:3", "tab", kInteger, 3},
        {"u", "col:1,0,0", kColor, 0},
        {"i:3", "col:1,0,0", kInteger, 3},  // AssignColor leaves an integer as it is
        {"u", "room:5", kRoom, 5},
        {"u", "path:+", kPath, 1},
        {"u", "path:-", kPath, -1},
        {"i:3", "path:+", kInteger, 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.target) + " = " + r.source);
        ScopedHandle x = V(r.target);
        ScopedHandle s = V(r.source);
        x->Assign(*s);
        EXPECT_EQ(x->GetType(), r.type);
        EXPECT_EQ(x->ToInt(), r.toInt);
    }
    // A sprite assigned to an undefined value shares the handle.
    SpriteHandle* sprite = game.GetSpriteHandle(12);
    // The count is read first because other owners may already hold the handle. Inside the block
    // src and dst add one reference each, hence before + 2, and both must be given back when the
    // block ends.
    const int32_t before = sprite->count;
    {
        ScopedHandle src = V("sp:12");
        ScopedHandle dst = V("u");
        dst->Assign(*src);
        EXPECT_EQ(dst->ToSpriteHandle(), sprite);
        EXPECT_EQ(sprite->count, before + 2);
    }
    EXPECT_EQ(sprite->count, before);
    // A variable table source gives a new empty table, not a copy.
    ScopedHandle tab = V("tab");
    { ScopedHandle f(tab->Field(3)); f->AssignInt(5); }
    ScopedHandle dst = V("u");
    // The field set to 5 in the source must not show up in the target, whose field 3 is checked to
    // be undefined.
    dst->Assign(*tab);
    ScopedHandle f(dst->Field(3));
    EXPECT_EQ(f->GetType(), kUndefined);
    // A colour source copies the components into a colour target.
    ScopedHandle col = V("col:0,0,0");
    ScopedHandle red = V("col:1,0,0");
    col->Assign(*red);
    EXPECT_EQ(col->GetColor()->red, 1.0);
    // GetColor gives access to the stored components, so this changes the source after the
    // assignment. The target's green stays 0, which proves that the two values do not share one
    // colour.
    red->GetColor()->green = 1.0;
    EXPECT_EQ(col->GetColor()->green, 0.0);
}

// Every cell of the compound-assignment table, by target kind and operand.
TEST_F(Semantics, CompoundAssignmentCells) {
    using Op = std::function<void(ScriptValueInterface&)>;
    // Binds an operand and a member call into one function that takes only the target. The operand
    // is made anew on each run. f is a plain function pointer, which works because the lambdas
    // passed for it, add to div below, capture nothing and so convert to one.
    auto withInt = [](int32_t n, void (*f)(ScriptValueInterface&, ScriptValueInterface&)) {
        return [n, f](ScriptValueInterface& t) {
            ScriptValue v(n);
            f(t, v);
        };
    };
    auto withReal = [](double r, void (*f)(ScriptValueInterface&, ScriptValueInterface&)) {
        return [r, f](ScriptValueInterface& t) {
            ScriptValue v(r);
            f(t, v);
        };
    };
    // Keeps only the pointer to the text. The rows pass string literals, which last for the whole
    // program; a temporary string would be gone before the row runs.
    auto withText = [](const char* s, void (*f)(ScriptValueInterface&, ScriptValueInterface&)) {
        return [s, f](ScriptValueInterface& t) {
            ScriptValue v(U(s));
            f(t, v);
        };
    };
    auto withUndef = [](void (*f)(ScriptValueInterface&, ScriptValueInterface&)) {
        return [f](ScriptValueInterface& t) {
            ScriptValue v;
            f(t, v);
        };
    };
    auto add = [](ScriptValueInterface& t, ScriptValueInterface& v) { t.AddAssign(v); };
    auto sub = [](ScriptValueInterface& t, ScriptValueInterface& v) { t.SubtractAssign(v); };
    auto mul = [](ScriptValueInterface& t, ScriptValueInterface& v) { t.MultiplyAssign(v); };
    auto div = [](ScriptValueInterface& t, ScriptValueInterface& v) { t.DivideAssign(v); };
    struct Row {
        const char* label;
        const char* target;
        Op op;
        int32_t type;
        // A double holds every 32-bit integer exactly and infinity as well, so one field serves
        // both number types. Wrapped results are written as their negative value.
        double number;       // integer or real result
        const char* text;    // string result
    };
    // Undefined counts as zero and takes the operand's number type: u -= 2 gives -2, u *= 0.5
    // gives the real 0. An integer turns real when the operand is real. Integer arithmetic wraps,
    // so 1073741824 * 2 becomes -2147483648. Integer division cuts towards zero, -7 / 2 = -3, and
    // dividing by the integer 0 leaves 7 as it was, while a real 0 divisor gives infinity. Strings
    // change only through another string.
    const Row rows[] = {
        // AddAssign(value)
        {"u += 2", "u", withInt(2, add), kInteger, 2, nullptr},
        {"u += 0.5", "u", withReal(0.5, add), kReal, 0.5, nullptr},
        {"u += 's'", "u", withText("s", add), kUndefined, 0, nullptr},
        {"u += u", "u", withUndef(add), kUndefined, 0, nullptr},
        {"7 += 2", "i:7", withInt(2, add), kInteger, 9, nullptr},
        {"7 += 0.5", "i:7", withReal(0.5, add), kReal, 7.5, nullptr},
        {"7 += 's'", "i:7", withText("s", add), kInteger, 7, nullptr},
        {"7 += u", "i:7", withUndef(add), kInteger, 7, nullptr},
        {"max += 1", "i:2147483647", withInt(1, add), kInteger, -2147483648.0, nullptr},
        {"7.0 += 2", "r:7", withInt(2, add), kReal, 9, nullptr},
        {"7.0 += 0.5", "r:7", withReal(0.5, add), kReal, 7.5, nullptr},
        {"7.0 += u", "r:7", withUndef(add), kReal, 7, nullptr},
        {"'ab' += 'c'", "s:ab", withText("c", add), kString, 0, "abc"},
        {"'ab' += 1", "s:ab", withInt(1, add), kString, 0, "ab"},
        {"'ab' += 0.5", "s:ab", withReal(0.5, add), kString, 0, "ab"},
        {"col += 1", "col:0,0,0", withInt(1, add), kColor, 0, nullptr},
        // AddAssignReal, AppendString, AddAssignInt
        {"u += r0.5", "u", [](ScriptValueInterface& t) { t.AddAssignReal(0.5); }, kReal, 0.5, nullptr},
        {"7 += r0.5", "i:7", [](ScriptValueInterface& t) { t.AddAssignReal(0.5); }, kReal, 7.5, nullptr},
        {"7.0 += r0.5", "r:7", [](ScriptValueInterface& t) { t.AddAssignReal(0.5); }, kReal, 7.5, nullptr},
        {"'ab' += r0.5", "s:ab", [](ScriptValueInterface& t) { t.AddAssignReal(0.5); }, kString, 0, "ab"},
        {"u append", "u", [](ScriptValueInterface& t) { t.AppendString(U("c")); }, kUndefined, 0, nullptr},
        {"7 append", "i:7", [](ScriptValueInterface& t) { t.AppendString(U("c")); }, kInteger, 7, nullptr},
        {"'ab' append", "s:ab", [](ScriptValueInterface& t) { t.AppendString(U("c")); }, kString, 0, "abc"},
        {"u += i2", "u", [](ScriptValueInterface& t) { t.AddAssignInt(2); }, kInteger, 2, nullptr},
        {"7 += i2", "i:7", [](ScriptValueInterface& t) { t.AddAssignInt(2); }, kInteger, 9, nullptr},
        {"7.0 += i2", "r:7", [](ScriptValueInterface& t) { t.AddAssignInt(2); }, kReal, 9, nullptr},
        {"'ab' += i2", "s:ab", [](ScriptValueInterface& t) { t.AddAssignInt(2); }, kString, 0, "ab"},
        // SubtractAssign(value), SubtractAssignReal, SubtractAssignInt
        {"u -= 2", "u", withInt(2, sub), kInteger, -2, nullptr},
        {"u -= 2.0", "u", withReal(2.0, sub), kReal, -2.0, nullptr},
        {"7 -= 2", "i:7", withInt(2, sub), kInteger, 5, nullptr},
        {"7 -= 0.5", "i:7", withReal(0.5, sub), kReal, 6.5, nullptr},
        {"7.0 -= 2", "r:7", withInt(2, sub), kReal, 5, nullptr},
        {"7.0 -= 0.5", "r:7", withReal(0.5, sub), kReal, 6.5, nullptr},
        {"7 -= 's'", "i:7", withText("s", sub), kInteger, 7, nullptr},
        {"'ab' -= 1", "s:ab", withInt(1, sub), kString, 0, "ab"},
        {"min -= 1", "i:-2147483648", withInt(1, sub), kInteger, 2147483647, nullptr},
        {"u -= r0.5", "u", [](ScriptValueInterface& t) { t.SubtractAssignReal(0.5); }, kReal, -0.5, nullptr},
        {"7 -= r0.5", "i:7", [](ScriptValueInterface& t) { t.SubtractAssignReal(0.5); }, kReal, 6.5, nullptr},
        {"7.0 -= r0.5", "r:7", [](ScriptValueInterface& t) { t.SubtractAssignReal(0.5); }, kReal, 6.5, nullptr},
        {"u -= i2", "u", [](ScriptValueInterface& t) { t.SubtractAssignInt(2); }, kInteger, -2, nullptr},
        {"7 -= i2", "i:7", [](ScriptValueInterface& t) { t.SubtractAssignInt(2); }, kInteger, 5, nullptr},
        {"7.0 -= i2", "r:7", [](ScriptValueInterface& t) { t.SubtractAssignInt(2); }, kReal, 5, nullptr},
        // MultiplyAssign(value), MultiplyAssignReal, MultiplyAssignInt
        {"u *= 2", "u", withInt(2, mul), kInteger, 0, nullptr},
        {"u *= 0.5", "u", withReal(0.5, mul), kReal, 0.0, nullptr},
        {"7 *= 2", "i:7", withInt(2, mul), kInteger, 14, nullptr},
        {"7 *= 0.5", "i:7", withReal(0.5, mul), kReal, 3.5, nullptr},
        {"7.0 *= 2", "r:7", withInt(2, mul), kReal, 14, nullptr},
        {"7.0 *= 0.5", "r:7", withReal(0.5, mul), kReal, 3.5, nullptr},
        {"7 *= u", "i:7", withUndef(mul), kInteger, 7, nullptr},
        {"big *= 2", "i:1073741824", withInt(2, mul), kInteger, -2147483648.0, nullptr},
        {"u *= r5", "u", [](ScriptValueInterface& t) { t.MultiplyAssignReal(5.0); }, kReal, 0.0, nullptr},
        {"7 *= r0.5", "i:7", [](ScriptValueInterface& t) { t.MultiplyAssignReal(0.5); }, kReal, 3.5, nullptr},
        {"7.0 *= r0.5", "r:7", [](ScriptValueInterface& t) { t.MultiplyAssignReal(0.5); }, kReal, 3.5, nullptr},
        {"u *= i2", "u", [](ScriptValueInterface& t) { t.MultiplyAssignInt(2); }, kInteger, 0, nullptr},
        {"7 *= i2", "i:7", [](ScriptValueInterface& t) { t.MultiplyAssignInt(2); }, kInteger, 14, nullptr},
        {"7.0 *= i2", "r:7", [](ScriptValueInterface& t) { t.MultiplyAssignInt(2); }, kReal, 14, nullptr},
        {"'ab' *= i2", "s:ab", [](ScriptValueInterface& t) { t.MultiplyAssignInt(2); }, kString, 0, "ab"},
        // DivideAssign(value), DivideAssignReal, DivideAssignInt
        {"u /= 2", "u", withInt(2, div), kInteger, 0, nullptr},
        {"u /= 0.5", "u", withReal(0.5, div), kReal, 0.0, nullptr},
        {"7 /= 2", "i:7", withInt(2, div), kInteger, 3, nullptr},
        {"-7 /= 2", "i:-7", withInt(2, div), kInteger, -3, nullptr},
        {"7 /= 0", "i:7", withInt(0, div), kInteger, 7, nullptr},
        {"7 /= 0.5", "i:7", withReal(0.5, div), kReal, 14, nullptr},
        {"7.0 /= 2", "r:7", withInt(2, div), kReal, 3.5, nullptr},
        {"7.0 /= 0", "r:7", withInt(0, div), kReal, kInf, nullptr},
        {"7 /= 's'", "i:7", withText("s", div), kInteger, 7, nullptr},
        {"u /= r0.5", "u", [](ScriptValueInterface& t) { t.DivideAssignReal(0.5); }, kReal, 0.0, nullptr},
        {"7 /= r0.5", "i:7", [](ScriptValueInterface& t) { t.DivideAssignReal(0.5); }, kReal, 14, nullptr},
        {"7 /= r0", "i:7", [](ScriptValueInterface& t) { t.DivideAssignReal(0.0); }, kReal, kInf, nullptr},
        {"7.0 /= r0.5", "r:7", [](ScriptValueInterface& t) { t.DivideAssignReal(0.5); }, kReal, 14, nullptr},
        {"u /= i2", "u", [](ScriptValueInterface& t) { t.DivideAssignInt(2); }, kInteger, 0, nullptr},
        {"7 /= i2", "i:7", [](ScriptValueInterface& t) { t.DivideAssignInt(2); }, kInteger, 3, nullptr},
        {"-7 /= i2", "i:-7", [](ScriptValueInterface& t) { t.DivideAssignInt(2); }, kInteger, -3, nullptr},
        {"7 /= i0", "i:7", [](ScriptValueInterface& t) { t.DivideAssignInt(0); }, kInteger, 7, nullptr},
        {"7.0 /= i2", "r:7", [](ScriptValueInterface& t) { t.DivideAssignInt(2); }, kReal, 3.5, nullptr},
        {"7.0 /= i0", "r:7", [](ScriptValueInterface& t) { t.DivideAssignInt(0); }, kReal, kInf, nullptr},
        {"-7.0 /= i0", "r:-7", [](ScriptValueInterface& t) { t.DivideAssignInt(0); }, kReal, -kInf, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        ScopedHandle x = V(r.target);
        r.op(*x);
        // Uses ASSERT because the getters below may convert a value of the wrong type, which would
        // blur the failure. It also means that the first wrong type ends the test and later rows
        // are not run.
        ASSERT_EQ(x->GetType(), r.type);
        if (r.type == kInteger) { EXPECT_EQ(x->ToInt(), static_cast<int32_t>(r.number)); }
        if (r.type == kReal) { EXPECT_EQ(x->ToReal(), r.number); }
        // U is called only here because text is null in the number rows, and a std::string must
        // not be built from a null pointer.
        if (r.type == kString) { EXPECT_EQ(*x->GetString(), U(r.text)); }
    }
    // Real 0 / 0 is not a number; the quotient of -2^31 by -1 does not trap.
    ScopedHandle z = V("r:0");
    z->DivideAssignInt(0);
    EXPECT_TRUE(std::isnan(z->ToReal()));
    ScopedHandle m = V("i:-2147483648");
    m->DivideAssignInt(-1);
    // The true quotient, 2147483648, does not fit in 32 bits. The test holds only to the integer
    // type and to the program surviving, not to a particular number, for both the constant and the
    // value form of the operator.
    EXPECT_EQ(m->GetType(), kInteger);
    ScopedHandle m2 = V("i:-2147483648");
    ScriptValue minusOne(-1);
    m2->DivideAssign(minusOne);
    EXPECT_EQ(m2->GetType(), kInteger);
    // An array target is not a number: unchanged.
    ScopedHandle a = V("arr:i:1");
    a->AddAssignInt(5);
    ScopedHandle e0(a->ArrayElement(0));
    EXPECT_EQ(e0->ToInt(), 1);
}

// ------------------------------------------------------------ comparisons

using Compare = bool (*)(ScriptValueInterface&, ScriptValueInterface&);

TEST_F(Semantics, OrderedComparisonMatrix) {
    Instances();
    // The name is used only for the trace of a failing row; the function pointer f decides which
    // comparison runs.
    struct Row {
        const char* name;
        Compare f;
        const char* a;
        const char* b;
        bool expected;
    };
    const Compare lt = ValueLessThanValue;
    const Compare gt = ValueGreaterThanValue;
    const Compare le = ValueLessEqualValue;
    const Compare ge = ValueGreaterEqualValue;
    // The four comparisons are not complements or mirror images of each other, so none may be
    // rewritten through another. Undefined <= undefined is false although the two are equal, and 0
    // >= undefined is false while undefined >= 0 is true. A sprite on the left of > is compared
    // with the other side cut to an integer: 3 > 2.9 holds because 2.9 becomes 2, and 3 > 3.5
    // fails because 3.5 becomes 3. With an integer on the left, 5 > sprite 3 is false.
    const Row rows[] = {
        // a < b
        {"<", lt, "u", "i:1", true},
        {"<", lt, "i:1", "u", false},
        {"<", lt, "i:-1", "u", false},  // right undefined: always false
        {"<", lt, "u", "u", false},
        {"<", lt, "u", "r:2.5", true},
        {"<", lt, "i:1", "r:2.5", true},
        {"<", lt, "i:2", "i:3", true},
        {"<", lt, "i:1", "s:5", false},
        {"<", lt, "s:1", "i:5", false},
        {"<", lt, "u", "sp:3", true},
        {"<", lt, "i:1", "sp:3", true},
        {"<", lt, "sp:3", "i:5", true},
        {"<", lt, "sp:-", "i:0", true},
        {"<", lt, "path:-", "i:0", true},
        {"<", lt, "i:-5", "path:-", true},
        {"<", lt, "i:0", "path:+", true},
        {"<", lt, "r:-0.5", "u", true},
        {"<", lt, "r:0.5", "i:1", true},
        {"<", lt, "r:0.5", "sp:3", false},
        {"<", lt, "r:0.5", "path:+", false},
        {"<", lt, "r:0.5", "s:1", false},
        {"<", lt, "i:1", "inst:0", false},
        {"<", lt, "inst:0", "i:999999", false},
        {"<", lt, "col:0,0,0", "i:1", false},
        {"<", lt, "r:nan", "i:1", false},
        {"<", lt, "i:1", "r:nan", false},
        // a > b
        {">", gt, "i:1", "u", true},
        {">", gt, "u", "i:-1", true},
        {">", gt, "u", "u", false},
        {">", gt, "r:0.5", "u", true},
        {">", gt, "r:2.5", "s:a", false},
        {">", gt, "r:2.5", "sp:1", false},
        {">", gt, "i:5", "sp:3", false},
        {">", gt, "i:5", "path:-", false},
        {">", gt, "path:+", "i:0", true},
        {">", gt, "path:+", "u", true},
        {">", gt, "path:-", "r:-2.5", true},
        {">", gt, "sp:3", "i:1", true},
        {">", gt, "sp:3", "s:9", true},    // a sprite against anything: s > int(b)
        {">", gt, "sp:3", "r:2.9", true},
        {">", gt, "sp:3", "r:3.5", false},
        {">", gt, "sp:-", "u", false},
        {">", gt, "sp:3", "sp:2", true},
        {">", gt, "sp:3", "inst:0", false},  // int(instance) is its id
        {">", gt, "s:9", "i:1", false},
        {">", gt, "i:2", "r:nan", false},
        // a <= b
        {"<=", le, "u", "u", false},
        {"<=", le, "i:0", "u", false},
        {"<=", le, "u", "i:0", true},
        {"<=", le, "u", "r:0.5", true},
        {"<=", le, "i:3", "i:3", true},
        {"<=", le, "i:3", "r:2.5", false},
        {"<=", le, "r:0.5", "u", false},
        {"<=", le, "r:0.5", "i:1", true},
        {"<=", le, "r:2.5", "r:2.5", true},
        {"<=", le, "sp:3", "i:5", false},
        {"<=", le, "path:-", "i:0", false},
        {"<=", le, "i:1", "sp:3", false},
        {"<=", le, "s:1", "i:5", false},
        // a >= b
        {">=", ge, "i:0", "u", false},
        {">=", ge, "u", "i:0", true},
        {">=", ge, "u", "u", false},
        {">=", ge, "path:+", "i:1", true},
        {">=", ge, "path:-", "r:-1.0", true},
        {">=", ge, "path:+", "u", false},
        {">=", ge, "sp:3", "i:1", false},
        {">=", ge, "r:2.5", "i:2", true},
        {">=", ge, "r:2.5", "u", false},
        {">=", ge, "i:1", "sp:0", false},
        {">=", ge, "i:3", "r:3.0", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.a) + " " + r.name + " " + r.b);
        // Both operands are built afresh for each row, so a conversion made inside one comparison
        // cannot affect another.
        ScopedHandle a = V(r.a);
        ScopedHandle b = V(r.b);
        EXPECT_EQ(r.f(*a, *b), r.expected);
    }
}

TEST_F(Semantics, ComparisonsWithConstants) {
    Instances();
    const int id0 = instances[0]->GetId();
    struct Row {
        const char* label;
        const char* v;
        std::function<bool(ScriptValueInterface&)> f;
        bool expected;
    };
    // Constants follow rules of their own that differ between the integer and real forms:
    // undefined >= 0 is true, but undefined >= -1.0 is false. A string counts as 0 for <, > and
    // ==, yet 'a' <= 5 is false. Comparing with a bool does not go through ToBool, since 0.5
    // equals false here although ToBool of 0.5 is true. Every row with a NaN is false except the
    // two that ask for inequality.
    const Row rows[] = {
        {"u == 0", "u", [](ScriptValueInterface& v) { return ValueEqualsInt(v, 0); }, true},
        {"u == 0.0", "u", [](ScriptValueInterface& v) { return ValueEqualsReal(v, 0.0); }, true},
        {"u <= 0", "u", [](ScriptValueInterface& v) { return ValueLessEqualInt(v, 0); }, false},
        {"u < 1", "u", [](ScriptValueInterface& v) { return ValueLessThanInt(v, 1); }, true},
        {"u >= 0", "u", [](ScriptValueInterface& v) { return ValueGreaterEqualInt(v, 0); }, true},
        {"0 <= u", "u", [](ScriptValueInterface& v) { return IntLessEqualValue(0, v); }, false},
        {"0 >= u", "u", [](ScriptValueInterface& v) { return IntGreaterEqualValue(0, v); }, false},
        {"1 > u", "u", [](ScriptValueInterface& v) { return IntGreaterThanValue(1, v); }, true},
        {"-1 < u", "u", [](ScriptValueInterface& v) { return IntLessThanValue(-1, v); }, true},
        {"u <= 1.0", "u", [](ScriptValueInterface& v) { return ValueLessEqualReal(v, 1.0); }, false},
        {"u >= -1.0", "u", [](ScriptValueInterface& v) { return ValueGreaterEqualReal(v, -1.0); }, false},
        {"1.0 <= 3", "i:3", [](ScriptValueInterface& v) { return RealLessEqualValue(1.0, v); }, true},
        {"4.0 >= 3", "i:3", [](ScriptValueInterface& v) { return RealGreaterEqualValue(4.0, v); }, true},
        {"-1.0 <= 's'", "s:a", [](ScriptValueInterface& v) { return RealLessEqualValue(-1.0, v); }, false},
        {"u < 1.0", "u", [](ScriptValueInterface& v) { return ValueLessThanReal(v, 1.0); }, true},
        {"-1.0 < 's'", "s:a", [](ScriptValueInterface& v) { return RealLessThanValue(-1.0, v); }, true},
        {"1.0 > u", "u", [](ScriptValueInterface& v) { return RealGreaterThanValue(1.0, v); }, true},
        {"0.0 == 's'", "s:a", [](ScriptValueInterface& v) { return RealEqualsValue(0.0, v); }, true},
        {"'a' > -1.0", "s:a", [](ScriptValueInterface& v) { return ValueGreaterThanReal(v, -1.0); }, true},
        {"2 != 2.0", "i:2", [](ScriptValueInterface& v) { return ValueNotEqualsReal(v, 2.0); }, false},
        {"'a' < 1.0", "s:a", [](ScriptValueInterface& v) { return ValueLessThanReal(v, 1.0); }, true},
        {"'a' == 0", "s:a", [](ScriptValueInterface& v) { return ValueEqualsInt(v, 0); }, true},
        {"'a' <= 5", "s:a", [](ScriptValueInterface& v) { return ValueLessEqualInt(v, 5); }, false},
        {"2.5 == 2", "r:2.5", [](ScriptValueInterface& v) { return ValueEqualsInt(v, 2); }, false},
        {"2.5 != 2", "r:2.5", [](ScriptValueInterface& v) { return ValueNotEqualsInt(v, 2); }, true},
        {"2.5 > 2", "r:2.5", [](ScriptValueInterface& v) { return ValueGreaterThanInt(v, 2); }, true},
        {"2 == 2.5", "r:2.5", [](ScriptValueInterface& v) { return IntEqualsValue(2, v); }, false},
        {"3 < 2.5", "r:2.5", [](ScriptValueInterface& v) { return IntLessThanValue(3, v); }, false},
        {"sp3 == 3", "sp:3", [](ScriptValueInterface& v) { return ValueEqualsInt(v, 3); }, true},
        {"sp3 <= 3", "sp:3", [](ScriptValueInterface& v) { return ValueLessEqualInt(v, 3); }, false},
        {"nan == nan", "r:nan", [](ScriptValueInterface& v) { return ValueEqualsReal(v, kNaN); }, false},
        {"nan != 1", "r:nan", [](ScriptValueInterface& v) { return ValueNotEqualsReal(v, 1.0); }, true},
        {"nan != 1 (int)", "r:nan", [](ScriptValueInterface& v) { return ValueNotEqualsInt(v, 1); }, true},
        {"nan < 1", "r:nan", [](ScriptValueInterface& v) { return ValueLessThanReal(v, 1.0); }, false},
        {"nan <= 1", "r:nan", [](ScriptValueInterface& v) { return ValueLessEqualInt(v, 1); }, false},
        {"0.5 == false", "r:0.5", [](ScriptValueInterface& v) { return ValueEqualsBool(v, 0); }, true},
        {"true == 1.5", "r:1.5", [](ScriptValueInterface& v) { return BoolEqualsValue(1, v); }, true},
        {"true > u", "u", [](ScriptValueInterface& v) { return BoolGreaterThanValue(1, v); }, true},
        {"true > 1", "i:1", [](ScriptValueInterface& v) { return BoolGreaterThanValue(1, v); }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        ScopedHandle v = V(r.v);
        EXPECT_EQ(r.f(*v), r.expected);
    }
    ScopedHandle inst = V("inst:0");
    // Against an integer constant the instance counts as its id for equality and for less-than, in
    // either operand order. The two checks that must fail follow from other rules: less-or-equal
    // accepts integers and reals only, and the real form sees 0.
    EXPECT_TRUE(ValueEqualsInt(*inst, id0));
    EXPECT_TRUE(IntEqualsValue(id0, *inst));
    EXPECT_TRUE(ValueLessThanInt(*inst, id0 + 1));
    EXPECT_FALSE(ValueLessEqualInt(*inst, id0));  // not an integer or real
    EXPECT_FALSE(ValueEqualsReal(*inst, id0));    // ToReal of an instance is 0
    RoomHandle* room5 = game.GetRoomIndexValue(5);
    ScopedHandle r5 = V("room:5");
    EXPECT_TRUE(ValueEqualsRoom(*r5, room5));
    EXPECT_TRUE(RoomEqualsValue(room5, *r5));
    // The temporary value lives until the call has returned, so binding it to a reference is fine.
    // Room 6 fails because the room differs, the integer 5 on the next line because a number does
    // not equal a room even when the index matches.
    EXPECT_FALSE(ValueEqualsRoom(*V("room:6"), room5));
    EXPECT_FALSE(ValueEqualsRoom(*V("i:5"), room5));
}

TEST_F(Semantics, ValuesEqualMatrix) {
    Instances();
    game.Create(2);  // an instance of B, so that A and B have two each
    struct Row {
        const char* a;
        const char* b;
        bool expected;
    };
    // Equality is not symmetric, so the order of the two operands matters: an empty path equals
    // -1, but -1 does not equal an empty path. A path on the left also equals 0 when it holds a
    // path, although its ToInt is 1. An object equals the instances of itself and of its
    // descendants, in both orders, but not another object and not its own index as a number.
    // Numbers compare across integer and real, sprites and integers do not.
    const Row rows[] = {
        {"u", "u", true},
        {"u", "s:", false},
        {"s:", "u", false},
        {"u", "i:0", true},
        {"i:0", "u", true},
        {"u", "r:0", true},
        {"r:0", "u", true},
        {"u", "i:1", false},
        {"u", "col:0,0,0", false},
        {"u", "room:-", true},  // undefined against a room without a room
        {"u", "room:3", false},
        {"s:1", "i:1", false},
        {"i:1", "s:1", false},
        {"s:ab", "s:ab", true},
        {"s:ab", "s:abc", false},
        {"i:1", "r:1.0", true},
        {"r:1.0", "i:1", true},
        {"r:1.5", "i:1", false},
        {"r:nan", "r:nan", false},
        {"i:1", "sp:1", false},
        {"sp:1", "i:1", false},
        {"sp:4", "sp:4", true},
        {"sp:-", "sp:-", true},
        {"sp:4", "sp:-", false},
        {"inst:0", "id:0", true},
        {"id:0", "inst:0", true},
        {"inst:0", "inst:0", true},
        {"inst:0", "inst:1", false},
        {"obj:1", "inst:0", true},  // instance of C, grandchild of A
        {"obj:2", "inst:0", true},
        {"obj:3", "inst:0", true},
        {"inst:0", "obj:1", true},
        {"obj:7", "inst:0", false},
        {"inst:1", "obj:1", false},
        {"obj:3", "obj:3", true},
        {"obj:3", "obj:2", false},
        {"obj:3", "i:3", false},
        {"i:3", "obj:3", false},
        {"inst:0", "r:1", false},
        {"col:1,0,0.5", "col:1,0,0.5", true},
        {"col:1,0,0.5", "col:1,0,0.25", false},
        {"col:1,0,0", "i:255", false},
        {"room:4", "room:4", true},
        {"room:4", "room:5", false},
        {"room:-", "room:-", true},
        {"room:-", "room:4", false},
        {"room:4", "u", false},
        {"path:-", "i:-1", true},
        {"path:-", "i:0", false},
        {"path:+", "i:0", true},
        {"path:+", "i:-1", false},
        {"i:-1", "path:-", false},
        {"path:-", "path:-", false},
        {"arr:i:1", "arr:i:1", false},
        {"tab", "tab", false},
        {"list", "list", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.a) + " == " + r.b);
        ScopedHandle a = V(r.a);
        ScopedHandle b = V(r.b);
        EXPECT_EQ(ValuesEqual(*a, *b), r.expected);
        // ValuesDiffer must be the exact negation in every row, also for a NaN, an array or a
        // table, where both operands look alike and still count as different.
        EXPECT_EQ(ValuesDiffer(*a, *b), !r.expected);
    }
    ScopedHandle arr = V("arr:i:1");
    EXPECT_FALSE(ValuesEqual(*arr, *arr));  // not even equal to itself
}

TEST_F(Semantics, ArithmeticOperators) {
    Instances();
    struct Row {
        const char* label;
        const char* a;
        const char* b;
        // The operators return a new value and leave the result's type to the operands, unlike the
        // compound forms, which change their target.
        ScriptValue (*f)(ScriptValueInterface&, ScriptValueInterface&);
        int32_t type;
        double number;
        const char* text;
    };
    // The binary operators differ from the compound ones: undefined + 'xy' is the string, while
    // undefined += 's' changes nothing, and 7 / 2 is the real 3.5, while 7 /= 2 gives 3. For an
    // array element 0 takes part. With the integer 3 on the left it is cut to an integer, so 3 +
    // [1.5] = 3 + 1 = 4, but [2.5] + 1 stays real at 3.5. Operands that cannot be combined, such
    // as a colour or an instance, give the integer 0.
    const Row rows[] = {
        {"max + 1", "i:2147483647", "i:1", AddValues, kInteger, -2147483648.0, nullptr},
        {"2 + 0.5", "i:2", "r:0.5", AddValues, kReal, 2.5, nullptr},
        {"u + 's'", "u", "s:xy", AddValues, kString, 0, "xy"},
        {"'xy' + u", "s:xy", "u", AddValues, kString, 0, "xy"},
        {"'x' + 'y'", "s:x", "s:y", AddValues, kString, 0, "xy"},
        {"u + u", "u", "u", AddValues, kInteger, 0, nullptr},
        {"3 + [1.5]", "i:3", "arr:r:1.5", AddValues, kInteger, 4, nullptr},
        {"1.0 + [1.5]", "r:1", "arr:r:1.5", AddValues, kReal, 2.5, nullptr},
        {"2.0 + u", "r:2", "u", AddValues, kReal, 2.0, nullptr},
        {"2.0 + inst", "r:2", "inst:0", AddValues, kInteger, 0, nullptr},
        {"2 + inst", "i:2", "inst:0", AddValues, kInteger, 0, nullptr},
        {"[2.5] + 1", "arr:r:2.5", "i:1", AddValues, kReal, 3.5, nullptr},
        {"[u] + 1", "arr:", "i:1", AddValues, kInteger, 1, nullptr},
        {"inst + 1", "inst:0", "i:1", AddValues, kInteger, 0, nullptr},
        {"col + 1", "col:1,1,1", "i:1", AddValues, kInteger, 0, nullptr},
        {"5 - 7", "i:5", "i:7", SubtractValues, kInteger, -2, nullptr},
        {"u - 0.5", "u", "r:0.5", SubtractValues, kReal, -0.5, nullptr},
        {"1 - [1]", "i:1", "arr:i:1", SubtractValues, kInteger, 0, nullptr},
        {"2.5 - u", "r:2.5", "u", SubtractValues, kReal, 2.5, nullptr},
        {"2.5 - 's'", "r:2.5", "s:a", SubtractValues, kInteger, 0, nullptr},
        {"[4] - 1", "arr:i:4", "i:1", SubtractValues, kInteger, 3, nullptr},
        {"3 * 4", "i:3", "i:4", MultiplyValues, kInteger, 12, nullptr},
        {"3 * 0.5", "i:3", "r:0.5", MultiplyValues, kReal, 1.5, nullptr},
        {"2.0 * 's'", "r:2", "s:a", MultiplyValues, kInteger, 0, nullptr},
        {"'a' * 2", "s:a", "i:2", MultiplyValues, kInteger, 0, nullptr},
        {"big * 2", "i:1073741824", "i:2", MultiplyValues, kInteger, -2147483648.0, nullptr},
        {"7 / 2", "i:7", "i:2", ValueDividedByValue, kReal, 3.5, nullptr},
        {"1 / 0", "i:1", "i:0", ValueDividedByValue, kReal, kInf, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        ScopedHandle a = V(r.a);
        ScopedHandle b = V(r.b);
        ScriptValue result = r.f(*a, *b);
        // Stops at a wrong type before the number is read, for the same reason as in the compound
        // table.
        ASSERT_EQ(result.GetType(), r.type);
        if (r.type == kInteger) { EXPECT_EQ(result.ToInt(), static_cast<int32_t>(r.number)); }
        if (r.type == kReal) { EXPECT_EQ(result.ToReal(), r.number); }
        if (r.type == kString) { EXPECT_EQ(*result.GetString(), U(r.text)); }
    }
    // Operators with constants.
    ScopedHandle s = V("s:a");
    ScopedHandle i = V("i:5");
    ScopedHandle h = V("r:2.5");
    ScopedHandle arr = V("arr:i:4");
    EXPECT_EQ(AddIntToValue(*s, 1).GetType(), kInteger);
    // The side of the string matters. A string plus the constant 1 gives 0, but the constant 1
    // plus a string gives 1, and a string minus 1 gives -1.
    EXPECT_EQ(AddIntToValue(*s, 1).ToInt(), 0);
    EXPECT_EQ(AddIntToValue(*arr, 1).ToInt(), 5);
    EXPECT_EQ(AddValueToInt(1, *s).ToInt(), 1);
    EXPECT_EQ(AddBoolToValue(1, *i).ToInt(), 6);
    EXPECT_EQ(SubtractIntFromValue(*s, 1).ToInt(), -1);
    EXPECT_EQ(SubtractValueFromInt(1, *h).ToReal(), -1.5);
    EXPECT_EQ(MultiplyValueByInt(*h, 2).ToReal(), 5.0);
    EXPECT_EQ(MultiplyIntByValue(2, *i).GetType(), kInteger);
    EXPECT_EQ(AddRealToValue(*i, 0.5).ToReal(), 5.5);
    EXPECT_EQ(AddRealToValue(*s, 0.5).ToReal(), 0.5);
    EXPECT_EQ(SubtractValueFromReal(1.0, *i).ToReal(), -4.0);
    EXPECT_EQ(ValueDividedByInt(*i, 2).ToReal(), 2.5);
    // Division by a value gives a real even for two integers, so 1 / 0 is infinity and 0 / 0 in
    // the next line is not a number; neither traps.
    EXPECT_EQ(IntDividedByValue(1, *V("i:0")).ToReal(), kInf);
    EXPECT_TRUE(std::isnan(ValueDividedByValue(*V("i:0"), *V("i:0")).ToReal()));
    EXPECT_EQ(RealDividedByValue(-1.0, *V("u")).ToReal(), -kInf);
    // These two forms take handles and return a bare double instead of a value: 5 / 2 = 2.5 and 5
    // / 2.5 = 2.
    EXPECT_EQ(DivideValueByInt(i.get(), 2), 2.5);
    EXPECT_EQ(DivideIntByValue(5, h.get()), 2.0);
    // Negation.
    EXPECT_EQ(NegateValue(*h).ToReal(), -2.5);
    EXPECT_EQ(NegateValue(*i).ToInt(), -5);
    EXPECT_EQ(NegateValue(*V("u")).GetType(), kInteger);
    EXPECT_EQ(NegateValue(*s).ToInt(), 0);
    ScopedHandle a15 = V("arr:r:1.5");
    // Negating an array negates a copy of element 0. The checks below make sure that the array
    // still holds 1.5 afterwards and did not grow.
    ScriptValue neg = NegateValue(*a15);
    EXPECT_EQ(neg.GetType(), kReal);
    EXPECT_EQ(neg.ToReal(), -1.5);
    ScopedHandle kept(a15->ArrayElement(0));
    EXPECT_EQ(kept->ToReal(), 1.5);
    EXPECT_EQ(ArraySize(*a15), 1);
    // Text concatenation with an undefined value.
    ScopedHandle u = V("u");
    EXPECT_EQ(*ConcatValueWithString(*u, U("ab")).GetString(), U("ab"));
    // U"yz" is a UTF-32 string literal of the language and has nothing to do with the helper U,
    // which is called with parentheses.
    EXPECT_EQ(*ConcatValueWithChars(*V("s:x"), U"yz").GetString(), U("xyz"));
}

// ------------------------------------------------------------ value stream

TEST_F(Semantics, ValueStreamBytesByType) {
    struct Row {
        const char* desc;
        std::vector<uint8_t> bytes;
    };
    // Each value starts with its type code as a 32-bit little-endian number, followed by its
    // content. -2 becomes FEFFFFFF. A string has its length, one 32-bit number for each unit and
    // then a zero unit; an empty string has the length 0 and no zero unit. A table ends with the
    // marker EFBEADDE. An empty path is a single zero byte, and a path that is there has the byte
    // 1, its length and its point count.
    const Row rows[] = {
        {"u", Bytes().raw("00000000").b},
        {"i:-2", Bytes().raw("01000000 FEFFFFFF").b},
        {"r:1.5", Bytes().raw("02000000 000000000000F83F").b},
        {"s:AB", Bytes().raw("03000000 02000000 41000000 42000000 00000000").b},
        {"s:", Bytes().raw("03000000 00000000").b},
        {"arr:", Bytes().raw("04000000 00000000").b},
        {"obj:3", Bytes().raw("06000000 03000000").b},
        {"sp:40", Bytes().raw("07000000 28000000").b},
        {"sp:-", Bytes().raw("07000000 FFFFFFFF").b},
        {"tab", Bytes().raw("08000000 EFBEADDE").b},
        {"col:1,0,0.5", Bytes().raw("09000000").f64(1.0).f64(0.0).f64(0.5).b},
        {"room:5", Bytes().raw("0A000000 05000000").b},
        {"list", Bytes().raw("0D000000 00000000").b},
        {"path:-", Bytes().raw("0E000000 00").b},
        {"path:+", Bytes().raw("0E000000 01").f64(0.0).i32(0).b},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.desc);
        ScopedHandle v = V(r.desc);
        // Both sides are turned into hex text so that a failure prints the differing bytes in
        // readable form.
        EXPECT_EQ(Hex(WriteValueBytes(*v)), Hex(r.bytes));
    }
    // Array of int, string, undefined: elements in order, recursively.
    ScopedHandle a = V("u");
    { ScopedHandle e(a->ArrayElement(0)); e->AssignInt(1); }
    { ScopedHandle e(a->ArrayElement(1)); e->AssignString(U("A")); }
    { ScopedHandle e(a->ArrayElement(2)); }
    // In order, the bytes are type 4, count 3, the integer (1, 1), the string (3, length 1, 0x41,
    // closing zero) and finally the bare type code 0 of the undefined element. An undefined
    // element of an array is written, unlike an undefined slot of a table, because the array
    // stores no indices.
    EXPECT_EQ(Hex(WriteValueBytes(*a)),
              Hex(Bytes().raw("04000000 03000000 01000000 01000000 03000000 01000000 41000000 00000000 00000000").b));
    // Variable table: set slots ascending, then the marker.
    ScopedHandle t = V("tab");
    { ScopedHandle f(t->Field(700)); f->AssignReal(0.5); }
    { ScopedHandle f(t->Field(2)); f->AssignInt(0); }
    // Field 700 was set before field 2, yet 2 comes first in the bytes. The integer 0 in field 2
    // counts as set: what matters is the type, not the number.
    EXPECT_EQ(Hex(WriteValueBytes(*t)), Hex(Bytes().i32(8).i32(2).i32(1).i32(0).i32(700).i32(2).f64(0.5).end().b));
    // List of two values, a path with points, a motion grid, an alarm array.
    ScopedHandle l = V("list");
    {
        ScopedHandle one = V("i:1");
        ScopedHandle half = V("r:0.5");
        // The two handles go out of scope before the list is written, so the list has to hold
        // references of its own.
        ValueList::PushBack(l->GetList(), one.get());
        ValueList::PushBack(l->GetList(), half.get());
    }
    EXPECT_EQ(Hex(WriteValueBytes(*l)), Hex(Bytes().i32(13).i32(2).i32(1).i32(1).i32(2).f64(0.5).b));
    PathValue* pv = new PathValue();
    // Written as it is stored and not worked out from the points: the two points below lie only
    // about 2.83 apart, but 10.0 appears in the bytes.
    pv->totalLength = 10.0;
    pv->points.push_back({1.0, 2.0, 0.5});
    pv->points.push_back({3.0, 4.0, 0.0});
    ScriptValue path(pv);
    EXPECT_EQ(Hex(WriteValueBytes(path)),
              Hex(Bytes().i32(14).u8(1).f64(10.0).i32(2).f64(1).f64(2).f64(0.5).f64(3).f64(4).f64(0).b));
    MotionGrid* g = new MotionGrid();
    g->left = -1;
    g->top = 2;
    g->columns = 3;
    g->rows = 1;
    g->cellWidth = 16;
    g->cellHeight = 8;
    // One entry for each cell, 3 columns by 1 row. The cells go out as single bytes with no count
    // before them, so their number follows from the columns and rows written earlier and must
    // agree with them.
    g->cells = {0, 1, 0};
    ScriptValue grid(g);
    EXPECT_EQ(Hex(WriteValueBytes(grid)), Hex(Bytes().i32(15).i32(-1).i32(2).i32(3).i32(1).i32(16).i32(8).u8(0).u8(1).u8(0).b));
    // Declared before the two values that point to it, so that it is destroyed after them. Counter
    // 3 is set before counter 0, but the stream lists them in ascending order, after the owner's
    // id and before the end marker.
    AlarmArray alarms;
    alarms.SetOwner(120005);
    alarms.GetOrCreate(3)->Set(-1);
    alarms.GetOrCreate(0)->Set(30);
    ScriptValue alarmValue(&alarms);
    EXPECT_EQ(Hex(WriteValueBytes(alarmValue)), Hex(Bytes().i32(20).i32(120005).i32(0).i32(30).i32(3).i32(-1).end().b));
    ScriptValue ref(alarms.GetOrCreate(0));
    // A reference to a single alarm counter writes its type code, 21, and no content, so neither
    // its number nor its owner can be recovered from the stream.
    EXPECT_EQ(Hex(WriteValueBytes(ref)), "15 00 00 00");
    // Surface sprite: the flag first, then the surface id.
    ScopedHandle ss = V("u");
    ss->AssignSurfaceSprite(new SurfaceSpriteHandle(7, 1));
    // The constructor above takes 7 first and 1 second, and the stream has them the other way
    // round. The reading test further down holds Read to the same order.
    EXPECT_EQ(Hex(WriteValueBytes(*ss)), Hex(Bytes().i32(17).i32(1).i32(7).b));
    ScopedHandle file = V("u");
    file->AssignFile(new FileIndexHandle(4));
    EXPECT_EQ(Hex(WriteValueBytes(*file)), Hex(Bytes().i32(11).i32(4).b));
    ScopedHandle font = V("u");
    font->AssignFont(new FontHandle(9));
    EXPECT_EQ(Hex(WriteValueBytes(*font)), Hex(Bytes().i32(18).i32(9).b));
    ScopedHandle ext = V("u");
    ext->AssignType19(nullptr);
    // A value of type 19 is written as its type code alone.
    EXPECT_EQ(Hex(WriteValueBytes(*ext)), "13 00 00 00");
}

TEST_F(Semantics, ValueStreamReadsBack) {
    // Returns the result of Read as it is. Bytes left over after the value are not checked here;
    // the tests that write the value again would show lost content.
    auto read = [](ScriptValueInterface& v, const std::vector<uint8_t>& bytes) {
        ByteStream in(bytes.data(), bytes.size());
        return v.Read(in);
    };
    {  // a zero unit in the middle cuts the string
        ScopedHandle v = V("i:3");
        ASSERT_TRUE(read(*v, Bytes().i32(3).i32(3).i32('a').i32(0).i32('b').i32(0).b));
        EXPECT_EQ(v->GetType(), kString);
        EXPECT_EQ(*v->GetString(), U("a"));
    }
    {  // array of int, string, undefined; empty array
        ScopedHandle v = V("u");
        ASSERT_TRUE(read(*v, Bytes().raw("04000000 03000000 01000000 01000000 03000000 01000000 41000000 00000000 00000000").b));
        ASSERT_EQ(ArraySize(*v), 3);
        ScopedHandle e0(v->ArrayElement(0));
        ScopedHandle e1(v->ArrayElement(1));
        ScopedHandle e2(v->ArrayElement(2));
        EXPECT_EQ(e0->ToInt(), 1);
        EXPECT_EQ(*e1->GetString(), U("A"));
        EXPECT_EQ(e2->GetType(), kUndefined);
        ScopedHandle empty = V("i:1");
        // The target holds an integer beforehand, so this also shows that reading replaces the old
        // type. A count of 0 gives a true array of size 0 and not an undefined value.
        ASSERT_TRUE(read(*empty, Bytes().i32(4).i32(0).b));
        EXPECT_EQ(ArraySize(*empty), 0);
    }
    {  // a value being read keeps its identity
        ScopedHandle v = V("i:1");
        ValueHandle copy = CopyHandle(v.get());
        ASSERT_TRUE(read(*v, Bytes().i32(2).f64(-0.25).b));
        EXPECT_EQ(copy->ToReal(), -0.25);
        ReleaseHandle(copy);
    }
    {  // alarm array read into an alarm array keeps counters not named
        AlarmArray alarms;
        alarms.GetOrCreate(1)->Set(11);
        alarms.GetOrCreate(2)->Set(22);
        ScriptValue v(&alarms);
        // The stream names counters 2 and 4 only. Counter 1 therefore keeps 11, counter 2 goes
        // from 22 to 5, and counter 4 is new.
        ByteBuffer bytes(Bytes().i32(20).i32(120009).i32(2).i32(5).i32(4).i32(44).end().b);
        ByteStream in(bytes);
        ASSERT_TRUE(v.Read(in));
        // The value must still lead to the same AlarmArray object: reading fills the existing one
        // instead of putting a new one in its place.
        EXPECT_EQ(v.GetAlarmArray(), &alarms);
        EXPECT_EQ(alarms.GetOwner(), 120009);
        EXPECT_EQ(alarms.Find(1)->Get(), 11);
        EXPECT_EQ(alarms.Find(2)->Get(), 5);
        EXPECT_EQ(alarms.Find(4)->Get(), 44);
        // Find does not create a missing counter, as GetOrCreate does, so it can prove that 3 is
        // still absent.
        EXPECT_EQ(alarms.Find(3), nullptr);
    }
    {  // surfaces come back blank with the same size; id -1 stays -1
        ScopedHandle v = V("u");
        // After the type code come 1 for a surface that exists and then its width and height. The
        // stream has no pixels and no id, which is why the surface is checked through its size and
        // not through a fixed id.
        ASSERT_TRUE(read(*v, Bytes().i32(16).i32(1).i32(64).i32(32).b));
        ASSERT_NE(v->GetSurface(), nullptr);
        int w = 0;
        int h = 0;
        ASSERT_TRUE(game.GetSurfaceSize(v->GetSurface()->Get(), w, h));
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 32);
        EXPECT_EQ(Hex(WriteValueBytes(*v)), Hex(Bytes().i32(16).i32(1).i32(64).i32(32).b));
        ScopedHandle none = V("u");
        ASSERT_TRUE(read(*none, Bytes().i32(16).i32(0).b));
        EXPECT_EQ(none->GetSurface()->Get(), -1);
        EXPECT_EQ(Hex(WriteValueBytes(*none)), "10 00 00 00 00 00 00 00");
    }
    {  // sprites: a data sprite shares the cache's handle; others get their own
        ScopedHandle v = V("u");
        ASSERT_TRUE(read(*v, Bytes().i32(7).i32(40).b));
        // Comparing pointers shows that the value holds the game's own handle for sprite 40 and
        // not merely another one with the same index.
        EXPECT_EQ(v->ToSpriteHandle(), game.GetSpriteHandle(40));
        ScopedHandle dyn = V("u");
        ASSERT_TRUE(read(*dyn, Bytes().i32(7).i32(1600).b));
        EXPECT_EQ(dyn->ToInt(), 1600);
        ScopedHandle none = V("u");
        ASSERT_TRUE(read(*none, Bytes().i32(7).i32(-1).b));
        EXPECT_EQ(none->ToInt(), -1);
    }
    {  // object and instance values without a table read back as written
        ScopedHandle obj = V("u");
        obj->AssignObject(nullptr);
        const std::vector<uint8_t> objBytes = WriteValueBytes(*obj);
        // -1 stands for no table here, just as it does for a missing sprite or path.
        EXPECT_EQ(Hex(objBytes), Hex(Bytes().i32(6).i32(-1).b));
        ScopedHandle objBack = V("i:1");
        ASSERT_TRUE(read(*objBack, objBytes));
        EXPECT_EQ(objBack->GetType(), kObject);
        EXPECT_EQ(objBack->ToObjectTable(), nullptr);
        ScopedHandle inst(NewEmptyValue(kUndefined));
        ReleaseHandle(inst.get());
        MakeInstanceRefValue(inst.get(), nullptr);
        const std::vector<uint8_t> instBytes = WriteValueBytes(*inst);
        // An instance value without a table has -1 both for the id and for the object index, then
        // the end marker directly. Nothing may stand between them, which the rejected stream
        // further down checks.
        EXPECT_EQ(Hex(instBytes), Hex(Bytes().i32(5).i32(-1).i32(-1).end().b));
        const PoolLevels before = PoolLevels::Now();
        {
            ScopedHandle instBack = V("i:1");
            ASSERT_TRUE(read(*instBack, instBytes));
            EXPECT_EQ(instBack->GetType(), kInstance);
            EXPECT_EQ(instBack->ToInstance(), nullptr);
            EXPECT_EQ(Hex(WriteValueBytes(*instBack)), Hex(instBytes));
        }
        EXPECT_TRUE(PoolLevels::Now() == before);
        ScopedHandle bad = V("u");
        // This stream claims no instance and still lists variable 2. There is no table to put it
        // in, so reading has to fail.
        EXPECT_FALSE(read(*bad, Bytes().i32(5).i32(-1).i32(-1).i32(2).f64(0).end().b));
        // 876 is one past the last object index.
        EXPECT_FALSE(read(*bad, Bytes().i32(6).i32(876).b));
    }
    {  // surface sprite reads its second field first
        ScopedHandle v = V("u");
        ASSERT_TRUE(read(*v, Bytes().i32(17).i32(1).i32(7).b));
        EXPECT_EQ(v->GetSurfaceSprite()->GetFlag(), 1);
        EXPECT_EQ(v->GetSurfaceSprite()->GetSurfaceId(), 7);
    }
    {  // round trip of nested containers
        ScopedHandle t = V("tab");
        { ScopedHandle f(t->Field(0)); ScopedHandle e(f->ArrayElement(1)); e->AssignString(U("deep")); }
        { ScopedHandle f(t->Field(784)); f->AssignColor(ColorValue(0.25, 0.5, 1)); }
        const std::vector<uint8_t> bytes = WriteValueBytes(*t);
        ScopedHandle back = V("i:5");
        ASSERT_TRUE(read(*back, bytes));
        // Writing the copy again and comparing bytes checks all nested content at once, without
        // walking through it.
        EXPECT_EQ(Hex(WriteValueBytes(*back)), Hex(bytes));
    }
}

TEST_F(Semantics, RejectedStreamsLeaveClearableValues) {
    // The result is not used. The call comes before the snapshot so that whatever it sets up for
    // object 5, which two of the streams name, is counted both before and after.
    game.GetObjectVariableTable(5);
    const PoolLevels before = PoolLevels::Now();
    // Each stream breaks off or goes wrong at a different stage of reading, so together they cover
    // values that are only partly built. The grid row asks for 100000 by 100000 cells, which is
    // 10000000000 and more than a 32-bit number can hold, so a size check made in 32 bits would
    // see a wrong number.
    const std::vector<std::vector<uint8_t>> streams = {
        Bytes().b,                                                  // nothing
        Bytes().raw("0100").b,                                      // truncated integer
        Bytes().i32(22).b,                                          // unknown type code
        Bytes().i32(-1).b,
        Bytes().i32(3).i32(5).i32('a').b,                           // string longer than the bytes
        Bytes().i32(4).i32(1000000).i32(0).b,                       // count larger than the bytes
        Bytes().i32(4).i32(2).i32(1).i32(5).b,                      // second element missing
        Bytes().i32(8).i32(785).i32(0).end().b,                     // slot outside 0-784
        Bytes().i32(8).i32(3).i32(1).i32(9).b,                      // no end marker
        Bytes().i32(13).i32(3).i32(0).i32(0).b,                     // list shorter than its count
        Bytes().i32(15).i32(0).i32(0).i32(100000).i32(100000).i32(1).i32(1).b,
        Bytes().i32(5).i32(120001).i32(5).i32(573).i32(0).end().b,  // instance variable outside 0-572
        Bytes().i32(5).i32(120001).i32(5).i32(300).i32(1).b,        // instance without end marker
        Bytes().i32(14).u8(1).f64(1).i32(50).b,                     // path points missing
    };
    for (size_t k = 0; k < streams.size(); ++k) {
        SCOPED_TRACE(k);
        ScopedHandle v = V("i:1");
        ByteStream in(streams[k].data(), streams[k].size());
        EXPECT_FALSE(v->Read(in));
        // A failed read may leave the value half filled. What it must guarantee is that Clear
        // brings the value back to undefined and that all pool entries return, which the
        // comparison after the loop checks for all streams together.
        static_cast<ScriptValue&>(*v).Clear();
        EXPECT_EQ(v->GetType(), kUndefined);
    }
    EXPECT_TRUE(PoolLevels::Now() == before);
    // The global table stops at a bad slot and at a missing marker.
    for (const std::vector<uint8_t>& bytes :
         {Bytes().i32(785).i32(1).i32(1).end().b, Bytes().i32(3).i32(1).i32(1).b}) {
        ByteStream in(bytes.data(), bytes.size());
        // The first stream names slot 785, one past the end; the second ends after slot 3 without
        // the marker.
        EXPECT_FALSE(Globals().Read(in));
    }
}

// ------------------------------------------- global and instance table streams

TEST_F(Semantics, GlobalTableStream) {
    // Writes the whole global table into a new buffer. Finish is called before the bytes are taken
    // out.
    auto write = [] {
        ByteBuffer buffer;
        ByteStream out(buffer);
        Globals().Write(out);
        out.Finish();
        return buffer.Bytes();
    };
    // The reset puts all slots back to undefined, so the first write has nothing to list and
    // consists of the end marker alone.
    ResetGlobalVariableTable(Globals());
    EXPECT_EQ(Hex(write()), "EF BE AD DE");
    Globals().Slot(3).value->AssignInt(0);  // an integer 0 is set (type 1)
    Globals().Slot(784).value->AssignString(U("z"));
    Globals().Slot(0).value->AssignReal(2.0);
    const std::vector<uint8_t> expected =
        Bytes().i32(0).i32(2).f64(2.0).i32(3).i32(1).i32(0).i32(784).i32(3).i32(1).i32('z').i32(0).end().b;
    EXPECT_EQ(Hex(write()), Hex(expected));
    // Reading restores exactly those slots; every other slot is undefined.
    Globals().Slot(10).value->AssignInt(5);
    // Keeps the old value of slot 10 alive. Reading the global table gives slots new values and
    // does not change the old ones, so this handle still sees 5 afterwards, whereas Read on a
    // single value changes it in place for all its handles.
    ValueHandle held = CopyHandle(Globals().Slot(10));
    ByteStream in(expected.data(), expected.size());
    ASSERT_TRUE(Globals().Read(in));
    // Slot 10 does not appear in the stream, and still the read clears it: the table afterwards
    // holds what the stream lists and nothing from before.
    EXPECT_EQ(Globals().Slot(10).value->GetType(), kUndefined);
    EXPECT_EQ(held->ToInt(), 5);  // the old value lives on in its other handle
    ReleaseHandle(held);
    EXPECT_EQ(Globals().Slot(3).value->GetType(), kInteger);
    EXPECT_EQ(Globals().Slot(0).value->ToReal(), 2.0);
    EXPECT_EQ(*Globals().Slot(784).value->GetString(), U("z"));
    EXPECT_EQ(Hex(write()), Hex(expected));

    // A global holding an instance is written with the instance's whole table
    // and read back as a detached copy.
    InstanceVariableTable* live = game.Create(7, 3.0, 4.0);
    ResetGlobalVariableTable(Globals());
    // The slot's undefined value is released before the reference is built in the same handle, as
    // in SetRef. An Assign would store only the instance's id.
    ReleaseHandle(Globals().Slot(5));
    MakeInstanceRefValue(Globals().Slot(5), live);
    ScopedHandle ref(NewEmptyValue(kUndefined));
    ReleaseHandle(ref.get());
    MakeInstanceRefValue(ref.get(), live);
    std::vector<uint8_t> withInstance = Bytes().i32(5).b;
    // The expected bytes for the instance come from the same writer, so this part checks how the
    // table is nested, as slot number, instance value and end marker, and not the instance's own
    // layout, which has a test of its own.
    const std::vector<uint8_t> table = WriteValueBytes(*ref);
    withInstance.insert(withInstance.end(), table.begin(), table.end());
    withInstance.insert(withInstance.end(), {0xEF, 0xBE, 0xAD, 0xDE});
    const std::vector<uint8_t> written = write();
    EXPECT_EQ(Hex(written), Hex(withInstance));
    ByteStream again(written.data(), written.size());
    ASSERT_TRUE(Globals().Read(again));
    InstanceVariableTable* copy = Globals().Slot(5).value->ToInstance();
    ASSERT_NE(copy, nullptr);
    // The copy has the id of the live instance but is another table and has no record, so changes
    // to it do not reach the game.
    EXPECT_NE(copy, live);
    EXPECT_EQ(copy->GetId(), live->GetId());
    EXPECT_EQ(GetInstanceVariable(copy, kVarY)->value->ToReal(), 4.0);
    EXPECT_EQ(copy->GetRecord(), nullptr);
    ResetGlobalVariableTable(Globals());
}

TEST_F(Semantics, HandlesShareOneValue) {
    const PoolLevels before = PoolLevels::Now();
    // A new value starts with one reference and each CopyHandle adds one, no matter which handle
    // it copies from, so three copies make four. All handles share one count and one value, which
    // is why the 5 written through c2 is seen through the others.
    ValueHandle h = NewIntValue(1);
    ValueHandle c1 = CopyHandle(h);
    ValueHandle c2 = CopyHandle(c1);
    ValueHandle c3 = CopyHandle(h);
    EXPECT_EQ(*h.count, 4);
    c2->AssignInt(5);
    EXPECT_EQ(h->ToInt(), 5);
    EXPECT_EQ(c3->ToInt(), 5);
    // Releasing the original handle does not end the value, since no handle is special. The
    // released handle is emptied, and the value goes back to the pools with the last release, that
    // of c2.
    ReleaseHandle(h);
    ReleaseHandle(c1);
    ReleaseHandle(c3);
    EXPECT_TRUE(h.IsEmpty());
    EXPECT_EQ(*c2.count, 1);
    EXPECT_EQ(c2->ToInt(), 5);
    ReleaseHandle(c2);
    EXPECT_TRUE(c2.IsEmpty());
    EXPECT_EQ(c2.value, nullptr);
    EXPECT_TRUE(PoolLevels::Now() == before);
    // A global table holds 785 undefined values; a reset gives the old ones
    // back to the pools.
    ResetGlobalVariableTable(Globals());
    // Taken after a reset, so the level includes a full table of undefined values. The string set
    // next must be returned by the second reset, or the levels would differ.
    const PoolLevels withTable = PoolLevels::Now();
    Globals().Slot(17).value->AssignString(U("s"));
    ResetGlobalVariableTable(Globals());
    EXPECT_TRUE(PoolLevels::Now() == withTable);
    for (int i = 0; i < kValueTableSize; ++i) ASSERT_EQ(Globals().Slot(i).value->GetType(), kUndefined);
    Globals().Destroy();
    // Destroy gives back one value for each of the 785 slots, which brings the level below the one
    // with a table by just that number.
    EXPECT_EQ(PoolLevels::Now().counts, withTable.counts - kValueTableSize);
}

TEST_F(Semantics, InstanceTableStreamIsByteExact) {
    InstanceVariableTable* t = game.Create(5, 10.0, 20.0);
    const int32_t id = t->GetId();
    GetInstanceVariable(t, 300)->value->AssignInt(7);
    GetInstanceVariable(t, 301);  // used but undefined: not written
    GetInstanceVariable(t, 302)->value->Assign(*t->GetSelfValue());  // the id as an integer: written
    SetRef(t, 303, t);  // reference to itself: skipped
    // After the type code come the id and the object index, then the set variables in ascending
    // order. Mirrored built-ins are written bare: x is 36 followed by eight bytes. Other variables
    // carry a type code, as 300 does with 1 and then 7. Variable 4, the instance's reference to
    // itself, is missing for the same reason as 303. Solid is 1 because the fixture set it for
    // object 5.
    const std::vector<uint8_t> expected = Bytes()
        .i32(5).i32(id).i32(5)
        .i32(2).f64(0.0)                              // xprevious
        .i32(3).f64(0.0)                              // yprevious
        .i32(5).i32(6).i32(5)                         // object_index: an object value
        .i32(6).i32(20).i32(id).end()                 // alarm: an alarm array without counters
        .i32(7).i32(-1)                               // sprite_index: raw index
        .i32(8).i32(9).f64(1).f64(1).f64(1)           // image_blend: a colour value
        .i32(9).f64(1.0)                              // image_alpha
        .i32(10).f64(0.0)                             // image_angle
        .i32(11).f64(1.0)                             // image_xscale
        .i32(12).f64(1.0)                             // image_yscale
        .i32(13).i32(1).i32(-1)                       // variable 13: integer -1
        .i32(21).i32(14).u8(0)                        // path_index: no path
        .i32(24).i32(0)                               // depth
        .i32(25).f64(0.0)                             // hspeed
        .i32(26).f64(0.0)                             // vspeed
        .i32(27).f64(0.0)                             // friction
        .i32(28).i32(0)                               // image_index: integer part
        .i32(29).i32(2).f64(0.0)                      // image_speed: a real value
        .i32(33).i32(1)                               // solid
        .i32(34).i32(1)                               // visible
        .i32(35).i32(0)                               // persistent
        .i32(36).f64(10.0)                            // x
        .i32(37).f64(20.0)                            // y
        .i32(38).f64(0.0)                             // direction
        .i32(39).f64(0.0)                             // speed
        .i32(133).i32(-1)                             // mask_index
        .i32(300).i32(1).i32(7)
        .i32(302).i32(1).i32(id)
        .end().b;
    ScopedHandle v(NewEmptyValue(kUndefined));
    ReleaseHandle(v.get());
    MakeInstanceRefValue(v.get(), t);
    EXPECT_EQ(Hex(WriteValueBytes(*v)), Hex(expected));

    // Read back: a detached table of object 5 with the same contents; the
    // reference to itself (variable 4) comes from binding.
    const PoolLevels before = PoolLevels::Now();
    {
        ScopedHandle back = V("u");
        ByteStream in(expected.data(), expected.size());
        ASSERT_TRUE(back->Read(in));
        InstanceVariableTable* copy = back->ToInstance();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, t);
        EXPECT_EQ(copy->GetId(), id);
        EXPECT_EQ(copy->GetRecord(), nullptr);
        EXPECT_EQ(GetInstanceVariable(copy, kVarX)->value->ToReal(), 10.0);
        EXPECT_EQ(GetInstanceVariable(copy, 300)->value->ToInt(), 7);
        EXPECT_EQ(GetInstanceVariable(copy, kVarId)->value->ToInstance(), copy);
        // The copy is not on the object's list of instances, even though its object index is 5 and
        // its id is that of a live instance.
        EXPECT_FALSE(game.GetObjectVariableTable(5)->HasInstance(copy));
        EXPECT_EQ(Hex(WriteValueBytes(*back)), Hex(expected));
    }
    EXPECT_TRUE(PoolLevels::Now() == before);  // the detached table went back

    // Reading stores mirrored values raw: nothing is recomputed, and numbers
    // absent from the stream keep their binding values.
    {
        const std::vector<uint8_t> partial = Bytes()
            .i32(5).i32(120777).i32(3)
            .i32(kVarHSpeed).f64(3.0)
            .i32(kVarSpriteIndex).i32(-1)
            .i32(kVarDepth).i32(9)
            .end().b;
        ScopedHandle back = V("u");
        ByteStream in(partial.data(), partial.size());
        ASSERT_TRUE(back->Read(in));
        InstanceVariableTable* d = back->ToInstance();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->GetId(), 120777);
        EXPECT_EQ(d->GetObjectIndex(), 3);
        EXPECT_EQ(GetInstanceVariable(d, kVarHSpeed)->value->ToReal(), 3.0);
        // Assigning hspeed 3 to a live instance would have set speed to 3. Here speed keeps the 0
        // from binding, because reading stores the number without running the mirroring.
        EXPECT_EQ(GetInstanceVariable(d, kVarSpeed)->value->ToReal(), 0.0);
        EXPECT_EQ(GetInstanceVariable(d, kVarSpriteIndex)->value->ToInt(), -1);
        EXPECT_EQ(GetInstanceVariable(d, kVarSpriteIndex)->value->GetType(), kSprite);
        EXPECT_EQ(GetInstanceVariable(d, kVarDepth)->value->ToInt(), 9);
        EXPECT_EQ(GetInstanceVariable(d, kVarImageXScale)->value->ToReal(), 1.0);
        EXPECT_EQ(GetInstanceVariable(d, kVarMaskIndex)->value->ToInt(), -1);
        // The stream has no alarm entry, so the array comes from binding, and its owner is the id
        // given in the stream.
        EXPECT_EQ(GetInstanceVariable(d, kVarAlarm)->value->GetAlarmArray()->GetOwner(), 120777);
        EXPECT_EQ(d->GetRecord(), nullptr);
    }

    // image_index 2.5 goes out as 2 and comes back as the real 2.0.
    InstanceVariableTable* c = game.Create(3);
    // Works only because object 3 has a sprite; without one, image_index stores 0.
    GetInstanceVariable(c, kVarImageIndex)->value->AssignReal(2.5);
    ByteBuffer buffer;
    ByteStream out(buffer);
    c->WriteBuiltin(kVarImageIndex, out);
    c->WriteBuiltin(kVarX, out);
    c->WriteBuiltin(300, out);  // not a mirrored number: nothing
    out.Finish();
    // The 2 takes four bytes and x eight, neither with a type code, and 300 adds nothing. Reading
    // image_index back therefore takes the first four bytes and leaves those of x untouched.
    EXPECT_EQ(Hex(buffer.Bytes()), Hex(Bytes().i32(2).f64(0.0).b));
    ByteStream in(buffer);
    ASSERT_TRUE(c->ReadBuiltin(kVarImageIndex, in));
    EXPECT_EQ(c->GetBuiltinType(kVarImageIndex), kReal);
    EXPECT_EQ(GetInstanceVariable(c, kVarImageIndex)->value->ToReal(), 2.0);
}

TEST_F(Semantics, InstanceReferencesNestAndCyclesTerminate) {
    InstanceVariableTable* a = game.Create(7);
    InstanceVariableTable* b = game.Create(7);
    // The bytes of b are taken now, before b gets its reference to a further down. The lambda is
    // called on the spot so that the handle it needs is gone again right after.
    const std::vector<uint8_t> plainB = [&] {
        ScopedHandle vb(NewEmptyValue(kUndefined));
        ReleaseHandle(vb.get());
        MakeInstanceRefValue(vb.get(), b);
        return WriteValueBytes(*vb);
    }();
    SetRef(a, 400, b);
    ScopedHandle va(NewEmptyValue(kUndefined));
    ReleaseHandle(va.get());
    MakeInstanceRefValue(va.get(), a);
    // Acyclic: b's whole table is nested in place after the number 400.
    std::vector<uint8_t> bytes = WriteValueBytes(*va);
    // Only the end of the stream is compared. Variable 400 is the last one set in a, so its
    // number, the whole value of b and the end marker of a must be the last bytes; the built-ins
    // before them are covered elsewhere.
    std::vector<uint8_t> tail = Bytes().i32(400).b;
    tail.insert(tail.end(), plainB.begin(), plainB.end());
    tail.insert(tail.end(), {0xEF, 0xBE, 0xAD, 0xDE});
    // Guards the iterator arithmetic below, which would go before the start of the vector if fewer
    // bytes had been written.
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(Hex(std::vector<uint8_t>(bytes.end() - static_cast<long>(tail.size()), bytes.end())), Hex(tail));
    // A cycle a -> b -> a terminates; the inner a goes out as its id.
    SetRef(b, 401, a);
    bytes = WriteValueBytes(*va);
    // Read from the left, this is variable 401 of b as an integer holding the id of a, then the
    // marker that ends b and the marker that ends a. An integer in place of the nested table is
    // what breaks the cycle.
    const std::vector<uint8_t> inner = Bytes().i32(401).i32(1).i32(a->GetId()).end().end().b;
    ASSERT_GE(bytes.size(), inner.size());
    EXPECT_EQ(Hex(std::vector<uint8_t>(bytes.end() - static_cast<long>(inner.size()), bytes.end())), Hex(inner));
}

// ------------------------------------------------------------------ colours

TEST_F(Semantics, ColourPackingAndHsv) {
    struct PackRow {
        ColorValue c;
        uint32_t packed;
    };
    // A channel is multiplied by 255, cut to an integer and kept modulo 256, with no clamping. 0.5
    // gives 127.5 and so 127, 1.5 gives 382 - 256 = 126, and -0.5 gives -127 + 256 = 129.
    for (const PackRow& r : {PackRow{{1, 0, 0}, 255u}, PackRow{{0, 0, 1}, 16711680u}, PackRow{{1, 1, 1}, 16777215u},
                             PackRow{{0.5, 0, 0}, 127u}, PackRow{{1.5, 0, 0}, 126u}, PackRow{{-0.5, 0, 0}, 129u},
                             PackRow{{0, 0.5, 0}, 127u * 256u}, PackRow{{0, 0, 0}, 0u}}) {
        EXPECT_EQ(r.c.Pack(), r.packed) << r.c.red << "," << r.c.green << "," << r.c.blue;
    }
    const ColorValue g = ColorValue::FromPacked(65280);
    EXPECT_EQ(g.red, 0.0);
    EXPECT_EQ(g.green, 1.0);
    EXPECT_EQ(g.blue, 0.0);
    // Shows the byte order with three different values: the lowest byte, 0x99, is red and the
    // highest, 0x33, is blue.
    const ColorValue p = ColorValue::FromPacked(0x00336699);
    EXPECT_EQ(p.red, 0x99 / 255.0);
    EXPECT_EQ(p.green, 0x66 / 255.0);
    EXPECT_EQ(p.blue, 0x33 / 255.0);
    const ColorValue b = ColorValue::FromBytes(255, 0, 51);
    EXPECT_EQ(b.blue, 0.2);

    struct HsvRow {
        double h, s, v;
        double r, g, b;
    };
    // Hue is in degrees, and saturation and value run from 0 to 1. Between the main hues one
    // channel moves evenly, so hue 30 gives green 0.5, and hue 90 with value 0.5 gives red 0.25.
    // The lowest channel is value * (1 - saturation), 0.5 in the row for 300. A negative
    // saturation counts as 0 and gives grey. Hue 400 is not reduced to 40, which would give an
    // orange instead of red.
    const HsvRow rows[] = {
        {0, 0, 30 / 255.0, 30 / 255.0, 30 / 255.0, 30 / 255.0},
        {0, 1, 1, 1, 0, 0},
        {120, 1, 1, 0, 1, 0},
        {240, 1, 1, 0, 0, 1},
        {360, 1, 1, 1, 0, 0},
        {400, 1, 1, 1, 0, 0},  // 360 or more counts as 0
        {30, 1, 1, 1, 0.5, 0},
        {90, 1, 0.5, 0.25, 0.5, 0},
        {180, 1, 1, 0, 1, 1},
        {300, 0.5, 1, 1, 0.5, 1},
        {330, 1, 1, 1, 0, 0.5},
        {60, -1, 0.4, 0.4, 0.4, 0.4},
    };
    for (const HsvRow& r : rows) {
        SCOPED_TRACE(r.h);
        const ColorValue c = HsvToColor(r.h, r.s, r.v);
        EXPECT_NEAR(c.red, r.r, 1e-12);
        EXPECT_NEAR(c.green, r.g, 1e-12);
        EXPECT_NEAR(c.blue, r.b, 1e-12);
    }
    const ColorValue grey = MakeColorHsv(0, 0, 30);
    EXPECT_EQ(grey.red, 30 / 255.0);
    const ColorValue red = MakeColorHsv(0, 255, 255);
    EXPECT_EQ(red.Pack(), 255u);
    // MakeColorHsv takes all three numbers on a scale of 0 to 255, so 85 is a third of the circle:
    // 85 * 360 / 255 = 120 degrees, green.
    const ColorValue green = MakeColorHsv(85, 255, 255);
    EXPECT_NEAR(green.red, 0.0, 1e-12);
    EXPECT_NEAR(green.green, 1.0, 1e-12);
    EXPECT_NEAR(green.blue, 0.0, 1e-12);

    ColorValue half(0.5, 0.5, 0.5);
    // An integer is taken on the scale of 0 to 255, so 51 adds 51 / 255 = 0.2 to each channel,
    // while a real is added as it is. A colour is added channel by channel, undefined changes
    // nothing, and a string gives black instead of leaving the colour alone.
    const ColorValue plus51 = ColorAddValue(half, *V("i:51"));
    EXPECT_NEAR(plus51.red, 0.7, 1e-12);
    EXPECT_NEAR(plus51.blue, 0.7, 1e-12);
    EXPECT_NEAR(ColorAddValue(half, *V("r:0.25")).green, 0.75, 1e-12);
    EXPECT_EQ(ColorAddValue(half, *V("u")).red, 0.5);
    EXPECT_EQ(ColorAddValue(half, *V("col:0.25,0,0.5")).blue, 1.0);
    const ColorValue black = ColorAddValue(half, *V("s:a"));
    EXPECT_EQ(black.red + black.green + black.blue, 0.0);
    const ColorValue a(0.1, 0.2, 0.3);
    const ColorValue z(0.9, 0.8, 0.7);
    // The ends of the blend must give the two inputs back under Equals, without a rounding
    // difference.
    EXPECT_TRUE(a.Lerp(z, 0).Equals(a));
    EXPECT_TRUE(a.Lerp(z, 1).Equals(z));
    EXPECT_TRUE(IsNotANumber(kNaN));
    EXPECT_FALSE(IsNotANumber(kInf));
}

// ------------------------------------------------------------ case mapping

TEST(CaseMapping, TablesHoldThePairsOfTheRanges) {
    // The ranges in table order, written as they are listed: "U0-U1 L0 step".
    const char* const ranges[] = {
        "0041-005A 0061 1", "00C0-00D6 00E0 1", "00D8-00DE 00F8 1", "0178-0178 00FF 1", "0100-012E 0101 2",
        "0049-0049 0131 1", "0132-0136 0133 2", "0139-0147 013A 2", "014A-0176 014B 2", "0179-017D 017A 2",
        "0182-0184 0183 2", "0187-0187 0188 1", "018B-018B 018C 1", "0191-0191 0192 1", "0198-0198 0199 1",
        "01A0-01A4 01A1 2", "01A7-01A7 01A8 1", "01AC-01AC 01AD 1", "01AF-01AF 01B0 1", "01B3-01B5 01B4 2",
        "01B8-01B8 01B9 1", "01BC-01BC 01BD 1", "01C4-01C4 01C6 1", "01C7-01C7 01C9 1", "01CA-01CA 01CC 1",
        "01CD-01DB 01CE 2", "01DE-01EE 01DF 2", "01F1-01F1 01F3 1", "01F4-01F4 01F5 1", "01FA-0216 01FB 2",
        "0181-0181 0253 1", "0186-0186 0254 1", "018A-018A 0257 1", "018E-018F 0258 1", "0190-0190 025B 1",
        "0193-0193 0260 1", "0194-0194 0263 1", "0197-0197 0268 1", "0196-0196 0269 1", "019C-019C 026F 1",
        "019D-019D 0272 1", "019F-019F 0275 1", "01A9-01A9 0283 1", "01AE-01AE 0288 1", "01B1-01B2 028A 1",
        "01B7-01B7 0292 1", "0386-0386 03AC 1", "0388-038A 03AD 1", "0391-03A1 03B1 1", "03A3-03AB 03C3 1",
        "038C-038C 03CC 1", "038E-038F 03CD 1", "03E2-03EE 03E3 2", "0410-042F 0430 1", "0401-040C 0451 1",
        "040E-040F 045E 1", "0460-0480 0461 2", "0490-04BE 0491 2", "04C1-04C3 04C2 2", "04C7-04C7 04C8 1",
        "04CB-04CB 04CC 1", "04D0-04EA 04D1 2", "04EE-04F4 04EF 2", "04F8-04F8 04F9 1", "0531-0556 0561 1",
        "10A0-10C5 10D0 1", "1E00-1E94 1E01 2", "1EA0-1EF8 1EA1 2", "1F08-1F0F 1F00 1", "1F18-1F1D 1F10 1",
        "1F28-1F2F 1F20 1", "1F38-1F3F 1F30 1", "1F48-1F4D 1F40 1", "1F59-1F5F 1F51 2", "1F68-1F6F 1F60 1",
        "1F88-1F8F 1F80 1", "1F98-1F9F 1F90 1", "1FA8-1FAF 1FA0 1", "1FB8-1FB9 1FB0 1", "1FD8-1FD9 1FD0 1",
        "1FE8-1FE9 1FE0 1", "24B6-24CF 24D0 1", "FF21-FF3A FF41 1",
    };
    // Both lists are built by expanding the ranges in the order listed, so index k in one belongs
    // to index k in the other.
    std::vector<uint16_t> upper;
    std::vector<uint16_t> lower;
    for (const char* r : ranges) {
        unsigned u0 = 0, u1 = 0, l0 = 0, step = 0;
        ASSERT_EQ(std::sscanf(r, "%x-%x %x %u", &u0, &u1, &l0, &step), 4) << r;
        // Both sides move by the same step. With step 2 capitals and small letters alternate:
        // "0100-012E 0101 2" gives the pairs 0100/0101, 0102/0103 and so on. The counters are
        // wider than 16 bits and are narrowed only when stored.
        for (unsigned u = u0, l = l0; u <= u1; u += step, l += step) {
            upper.push_back(static_cast<uint16_t>(u));
            lower.push_back(static_cast<uint16_t>(l));
        }
    }
    ASSERT_EQ(upper.size(), 666u);
    for (size_t k = 0; k < upper.size(); ++k) {
        // The entries are compared by position, because order is part of the behaviour: 0049
        // stands in two pairs, first with 0069 and later with 0131, and the lookup answers with
        // the earlier one.
        ASSERT_EQ(CaseTableUpper[k], upper[k]) << "entry " << k;
        ASSERT_EQ(CaseTableLower[k], lower[k]) << "entry " << k;
    }
    // Entry 666, just after the last pair, is zero in both tables.
    EXPECT_EQ(CaseTableUpper[666], 0);
    EXPECT_EQ(CaseTableLower[666], 0);
    // The first pair that names a unit answers.
    for (size_t k = 0; k < upper.size(); ++k) {
        // Looks for the first place where the unit occurs, which can lie before k. For the pair
        // 0049/0131 it finds the earlier pair of 0049, so the expected small letter is 0069 and
        // not 0131.
        const size_t firstUpper = static_cast<size_t>(std::find(upper.begin(), upper.end(), upper[k]) - upper.begin());
        const size_t firstLower = static_cast<size_t>(std::find(lower.begin(), lower.end(), lower[k]) - lower.begin());
        EXPECT_EQ(CharToLower(upper[k]), lower[firstUpper]);
        EXPECT_EQ(CharToUpper(lower[k]), upper[firstLower]);
    }
}

TEST(CaseMapping, EdgeUnits) {
    struct Row {
        uint16_t in;
        uint16_t lower;
        uint16_t upper;
    };
    // Going to the other case and back need not return the same unit: 0131 has the capital 0049,
    // whose small letter is 0069. Units in none of the pairs come back as they are, among them
    // 03A2, which lies in the gap between the ranges ending at 03A1 and starting at 03A3, and
    // 1F50, which the range from 1F59 in steps of 2 leaves out.
    const Row rows[] = {
        {0x0049, 0x0069, 0x0049}, {0x0131, 0x0131, 0x0049}, {0x0069, 0x0069, 0x0049}, {0x10A0, 0x10D0, 0x10A0},
        {0x018E, 0x0258, 0x018E}, {0xFF21, 0xFF41, 0xFF21}, {0xFF41, 0xFF41, 0xFF21}, {0x0037, 0x0037, 0x0037},
        {0x00DF, 0x00DF, 0x00DF}, {0x00FF, 0x00FF, 0x0178}, {0x0178, 0x00FF, 0x0178}, {0x0000, 0x0000, 0x0000},
        {0x03A2, 0x03A2, 0x03A2}, {0x1F51, 0x1F51, 0x1F59}, {0x1F50, 0x1F50, 0x1F50}, {0x0101, 0x0101, 0x0100},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(CharToLower(r.in), r.lower) << std::hex << r.in;
        EXPECT_EQ(CharToUpper(r.in), r.upper) << std::hex << r.in;
    }
    // 0xFF41 is 65345. With a signed 16-bit result the widened number would be negative, or huge
    // after the cast.
    EXPECT_EQ(static_cast<unsigned>(CharToLower(0xFF21)), 65345u);
    char16_t text[] = u"Ab\u0130I\u0416z";
    StringToLower16(text);
    // The conversion works in place on a zero-terminated buffer. U+0130 is in none of the pairs
    // and passes through both directions unchanged.
    EXPECT_EQ(std::u16string(text), std::u16string(u"ab\u0130i\u0436z"));
    StringToUpper16(text);
    EXPECT_EQ(std::u16string(text), std::u16string(u"AB\u0130I\u0416Z"));
    // The index counts from 0 and is that of the first match, 1 and not 3; a missing unit gives
    // -1.
    EXPECT_EQ(FindChar16(u"abcb", u'b'), 1);
    EXPECT_EQ(FindChar16(u"abc", u'x'), -1);
}

// ------------------------------------------------ built-in instance variables

TEST_F(Semantics, BindingGivesTheBuiltinValues) {
    // The record is changed before Create, since the new instance takes its starting values from
    // it. The numbers are all different from the defaults, so a value that was not taken over
    // shows up.
    ObjectRecord& nine = game.DefineObject(9, -1, 12);
    nine.depth = 7;
    nine.persistent = 1;
    nine.maskIndex = 13;
    nine.visible = 0;
    InstanceVariableTable* t = game.Create(9);
    InstanceRecord* rec = t->GetRecord();
    ASSERT_NE(rec, nullptr);
    struct Row {
        int32_t n;
        int32_t type;
        double number;
    };
    // The number is compared through ToReal for reals and through ToInt for the rest, which is why
    // a colour, an alarm array and an undefined variable have 0 here. The instance value of kVarId
    // answers ToInt with its id. The contents of the colour and of the alarm array are checked
    // separately after the loop.
    const Row rows[] = {
        {kVarXPrevious, kReal, 0}, {kVarYPrevious, kReal, 0}, {kVarSpriteIndex, kSprite, 12},
        {kVarImageAlpha, kReal, 1}, {kVarImageAngle, kReal, 0}, {kVarImageXScale, kReal, 1},
        {kVarImageYScale, kReal, 1}, {13, kInteger, -1}, {kVarPathIndex, kPath, -1},
        {kVarDepth, kInteger, 7}, {kVarHSpeed, kReal, 0}, {kVarVSpeed, kReal, 0}, {kVarFriction, kReal, 0},
        {kVarImageIndex, kReal, 0}, {kVarImageSpeed, kReal, 0}, {kVarSolid, kInteger, 0},
        {kVarVisible, kInteger, 0}, {kVarPersistent, kInteger, 1}, {kVarDirection, kReal, 0},
        {kVarSpeed, kReal, 0}, {kVarMaskIndex, kSprite, 13}, {kVarObjectIndex, kObject, 9},
        {kVarAlarm, kAlarmArray, 0}, {kVarImageBlend, kColor, 0}, {kVarId, kInstance, static_cast<double>(t->GetId())},
        {kVarPathSpeed, kUndefined, 0}, {kVarPathPosition, kUndefined, 0}, {0, kUndefined, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        ScriptValueInterface& v = *GetInstanceVariable(t, r.n)->value;
        EXPECT_EQ(v.GetType(), r.type);
        if (r.type != kReal) { EXPECT_EQ(v.ToInt(), static_cast<int32_t>(r.number)); }
        else { EXPECT_EQ(v.ToReal(), r.number); }
    }
    EXPECT_EQ(GetInstanceVariable(t, kVarImageBlend)->value->GetColor()->Pack(), 16777215u);
    EXPECT_EQ(GetInstanceVariable(t, kVarAlarm)->value->GetAlarmArray()->GetOwner(), t->GetId());
    EXPECT_EQ(GetInstanceVariable(t, kVarId)->value->ToInstance(), t);
    // The same starting values must also be in the record, since the variables and the record are
    // two views of one state.
    EXPECT_EQ(rec->depth, 7);
    EXPECT_EQ(rec->sprite_index, 12);
    EXPECT_EQ(rec->mask_index, 13);
    EXPECT_EQ(rec->persistent, 1);
    EXPECT_EQ(rec->image_xscale, 1.0);
    EXPECT_EQ(rec->image_alpha, 1.0);
    // An object without a sprite: sprite_index reads -1.
    InstanceVariableTable* plain = game.Create(7);
    EXPECT_EQ(GetInstanceVariable(plain, kVarSpriteIndex)->value->ToInt(), -1);
    EXPECT_EQ(plain->GetRecord()->sprite_index, -1);
    // The same holder on every read of an unassigned variable.
    ValueHandle* first = GetInstanceVariable(plain, 444);
    EXPECT_EQ(first->value->GetType(), kUndefined);
    EXPECT_EQ(GetInstanceVariable(plain, 444), first);
}

TEST_F(Semantics, MotionMirroring) {
    InstanceVariableTable* t = game.Create(7);
    InstanceRecord* rec = t->GetRecord();
    // Fetches the variable again on each use, so the checks see what is stored at that moment.
    auto var = [&](int32_t n) -> ScriptValueInterface& { return *GetInstanceVariable(t, n)->value; };
    // The y axis points down while angles turn the other way, so vspeed enters with its sign
    // changed: atan2(-4, 3) is about -53.13 degrees, and adding 360 brings it into range.
    const double dir = std::atan2(-4.0, 3.0) * 180.0 / M_PI + 360.0;  // 306.8699 degrees

    var(kVarHSpeed).AssignInt(3);
    // Assigning hspeed recomputes speed and direction from both components. With vspeed still 0
    // the speed is 3; once vspeed is 4 it becomes the root of 9 + 16, which is 5.
    EXPECT_EQ(var(kVarSpeed).ToReal(), 3.0);
    EXPECT_EQ(var(kVarDirection).ToReal(), 0.0);
    var(kVarVSpeed).AssignInt(4);
    EXPECT_EQ(var(kVarSpeed).ToReal(), 5.0);
    EXPECT_NEAR(var(kVarDirection).ToReal(), dir, 1e-9);
    EXPECT_NEAR(var(kVarDirection).ToReal(), 306.8699, 1e-4);
    EXPECT_EQ(var(kVarHSpeed).GetType(), kReal);  // an integer assigned stays real
    EXPECT_EQ(rec->hspeed, 3.0);
    EXPECT_EQ(rec->vspeed, 4.0);
    EXPECT_EQ(rec->speed, 5.0);
    EXPECT_NEAR(rec->direction, dir, 1e-9);

    // hspeed 0 with vspeed 4 points straight down (270); then vspeed 0 gives
    // speed 0 and leaves the direction as it was.
    var(kVarHSpeed).AssignReal(0.0);
    EXPECT_EQ(var(kVarSpeed).ToReal(), 4.0);
    EXPECT_EQ(var(kVarDirection).ToReal(), 270.0);
    var(kVarVSpeed).AssignReal(0.0);
    EXPECT_EQ(var(kVarSpeed).ToReal(), 0.0);
    EXPECT_EQ(var(kVarDirection).ToReal(), 270.0);
    EXPECT_EQ(rec->speed, 0.0);
    EXPECT_EQ(rec->direction, 270.0);
    EXPECT_EQ(rec->hspeed, 0.0);
    EXPECT_EQ(rec->vspeed, 0.0);

    // Direction: reduced to 0..360, hspeed and vspeed follow through the
    // sine table.
    var(kVarSpeed).AssignInt(2);
    struct DirRow {
        double in;
        double stored;
    };
    // Covers both ends and more than one turn: -90 + 360 = 270, 720 comes down to 0, 450 - 360 =
    // 90, and -450 needs two turns to reach 270.
    for (const DirRow& r : {DirRow{-90, 270}, DirRow{720, 0}, DirRow{450, 90}, DirRow{-450, 270}, DirRow{180, 180}}) {
        SCOPED_TRACE(r.in);
        var(kVarDirection).AssignReal(r.in);
        EXPECT_EQ(var(kVarDirection).ToReal(), r.stored);
        EXPECT_EQ(rec->direction, r.stored);
        EXPECT_EQ(var(kVarSpeed).ToReal(), 2.0);
        // Compared exactly with the library function, which must use the same sine table, and only
        // loosely with the true cosine and sine below, because the table has limited resolution.
        // The vertical part has a minus sign since up is negative: speed 2 at 90 degrees gives
        // about -2.
        EXPECT_EQ(var(kVarHSpeed).ToReal(), Builtin_lengthdir_x(2, r.stored));
        EXPECT_EQ(var(kVarVSpeed).ToReal(), Builtin_lengthdir_y(2, r.stored));
        EXPECT_NEAR(var(kVarHSpeed).ToReal(), 2 * std::cos(r.stored * M_PI / 180), 1e-2);
        EXPECT_NEAR(var(kVarVSpeed).ToReal(), -2 * std::sin(r.stored * M_PI / 180), 1e-2);
        EXPECT_EQ(rec->hspeed, var(kVarHSpeed).ToReal());
        EXPECT_EQ(rec->vspeed, var(kVarVSpeed).ToReal());
    }
    // Speed -2 at direction 0: hspeed -2, vspeed 0, speed stays negative.
    var(kVarDirection).AssignInt(0);
    var(kVarSpeed).AssignInt(-2);
    // The sign stays in speed and is not moved into the direction, which is still 0 and does not
    // become 180.
    EXPECT_EQ(var(kVarSpeed).ToReal(), -2.0);
    EXPECT_EQ(var(kVarHSpeed).ToReal(), -2.0);
    EXPECT_EQ(var(kVarVSpeed).ToReal(), 0.0);
    EXPECT_EQ(var(kVarDirection).ToReal(), 0.0);
    EXPECT_EQ(rec->speed, -2.0);
    EXPECT_EQ(rec->hspeed, -2.0);

    // speed *= 2 with direction 90 and speed 3.
    var(kVarDirection).AssignInt(90);
    var(kVarSpeed).AssignInt(3);
    // A compound assignment has to set off the same recomputation as a plain one: at 90 degrees,
    // speed 3 * 2 = 6 makes vspeed -6.
    var(kVarSpeed).MultiplyAssignInt(2);
    EXPECT_EQ(var(kVarSpeed).ToReal(), 6.0);
    EXPECT_EQ(var(kVarVSpeed).ToReal(), -6.0);
    EXPECT_NEAR(var(kVarHSpeed).ToReal(), 0.0, 1e-15);
    EXPECT_EQ(rec->vspeed, -6.0);
}

TEST_F(Semantics, BuiltinReferenceOperations) {
    InstanceVariableTable* t = game.Create(3, 10.0, 0.0);  // sprite 40
    InstanceRecord* rec = t->GetRecord();
    auto var = [&](int32_t n) -> ScriptValueInterface& { return *GetInstanceVariable(t, n)->value; };
    EXPECT_EQ(var(kVarX).GetType(), kReal);
    EXPECT_EQ(var(kVarSpriteIndex).GetType(), kSprite);
    EXPECT_EQ(var(kVarDepth).GetType(), kInteger);

    // Writing x must also mark the record as moved. Only an increase is checked, not how often a
    // single write marks it.
    const int movedBefore = game.MarkMovedCount(rec);
    var(kVarX).AddAssignInt(1);
    EXPECT_EQ(var(kVarX).ToReal(), 11.0);
    EXPECT_EQ(var(kVarX).GetType(), kReal);
    EXPECT_EQ(rec->x, 11.0);
    EXPECT_GT(game.MarkMovedCount(rec), movedBefore);

    struct Row {
        const char* label;
        int32_t n;
        std::function<void(ScriptValueInterface&)> op;
        int32_t type;
        double number;
    };
    // Every row works on the same instance, so state carries over and the last row for a variable
    // fixes what the record checks after the loop expect. A built-in keeps its type whatever is
    // assigned: depth 2.7 is cut to 2, 5 / 2 in depth gives 2, but 3 / 2 in x gives 1.5. A string,
    // object or colour assigned to x stores 0. Clearing mask_index with undefined gives -1.
    const Row rows[] = {
        {"depth = 2.7", kVarDepth, [](ScriptValueInterface& v) { v.AssignReal(2.7); }, kInteger, 2},
        {"depth 5 /= 2", kVarDepth, [](ScriptValueInterface& v) { v.AssignInt(5); v.DivideAssignInt(2); }, kInteger, 2},
        {"depth 5 /= 2 (value)", kVarDepth,
         [](ScriptValueInterface& v) { v.AssignInt(5); ScriptValue two(2); v.DivideAssign(two); }, kInteger, 2},
        {"x = 3", kVarX, [](ScriptValueInterface& v) { v.AssignInt(3); }, kReal, 3},
        {"x = 'a'", kVarX, [](ScriptValueInterface& v) { v.AssignString(U("a")); }, kReal, 0},
        {"x = object", kVarX, [this](ScriptValueInterface& v) { v.Assign(*V("obj:3")); }, kReal, 0},
        {"x = colour", kVarX, [this](ScriptValueInterface& v) { v.Assign(*V("col:1,1,1")); }, kReal, 0},
        {"x = 1.5; x -= 0.5", kVarX, [](ScriptValueInterface& v) { v.AssignReal(1.5); v.SubtractAssignReal(0.5); }, kReal, 1},
        {"x = 4; x *= 0.5", kVarX, [](ScriptValueInterface& v) { v.AssignInt(4); v.MultiplyAssignReal(0.5); }, kReal, 2},
        {"x = 3; x /= 2", kVarX, [](ScriptValueInterface& v) { v.AssignInt(3); v.DivideAssignInt(2); }, kReal, 1.5},
        {"x = 3; x += 0.25", kVarX, [](ScriptValueInterface& v) { v.AssignInt(3); v.AddAssignReal(0.25); }, kReal, 3.25},
        {"x = 3; x -= 1 (value)", kVarX,
         [](ScriptValueInterface& v) { v.AssignInt(3); ScriptValue one(1); v.SubtractAssign(one); }, kReal, 2},
        {"solid = 1.9", kVarSolid, [](ScriptValueInterface& v) { v.AssignReal(1.9); }, kInteger, 1},
        {"visible += 1", kVarVisible, [](ScriptValueInterface& v) { v.AssignInt(0); v.AddAssignInt(1); }, kInteger, 1},
        {"image_alpha = 0", kVarImageAlpha, [](ScriptValueInterface& v) { v.AssignInt(0); }, kReal, 0},
        {"image_index = 2.5", kVarImageIndex, [](ScriptValueInterface& v) { v.AssignReal(2.5); }, kReal, 2.5},
        {"image_index = 40.5 (no wrap)", kVarImageIndex, [](ScriptValueInterface& v) { v.AssignReal(40.5); }, kReal, 40.5},
        {"sprite_index = 12", kVarSpriteIndex, [](ScriptValueInterface& v) { v.AssignInt(12); }, kSprite, 12},
        {"sprite_index = -1", kVarSpriteIndex, [](ScriptValueInterface& v) { v.AssignInt(-1); }, kSprite, -1},
        {"mask_index = 5", kVarMaskIndex, [](ScriptValueInterface& v) { v.AssignInt(5); }, kSprite, 5},
        {"mask_index = u", kVarMaskIndex, [](ScriptValueInterface& v) { ScriptValue u; v.Assign(u); }, kSprite, -1},
        {"sprite_index = sprite 40", kVarSpriteIndex,
         [this](ScriptValueInterface& v) { v.Assign(*V("sp:40")); }, kSprite, 40},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        r.op(var(r.n));
        EXPECT_EQ(var(r.n).GetType(), r.type);
        if (r.type == kReal) { EXPECT_EQ(var(r.n).ToReal(), r.number); }
        else { EXPECT_EQ(var(r.n).ToInt(), static_cast<int32_t>(r.number)); }
    }
    EXPECT_EQ(rec->depth, 2);
    EXPECT_EQ(rec->solid, 1);
    EXPECT_EQ(rec->visible, 1);
    EXPECT_EQ(rec->image_alpha, 0.0);
    // Still 40.5, although the sprite was set to 12, to -1 and back to 40 after it was written.
    // Changing the sprite does not touch image_index.
    EXPECT_EQ(rec->image_index, 40.5);
    EXPECT_EQ(rec->sprite_index, 40);
    EXPECT_EQ(rec->mask_index, -1);
    // Without a sprite, image_index stores 0.
    var(kVarSpriteIndex).AssignInt(-1);
    // Depends on the line before it, which takes the sprite away. The earlier 40.5 was accepted
    // because sprite 40 was set at that time.
    var(kVarImageIndex).AssignReal(3.5);
    EXPECT_EQ(var(kVarImageIndex).ToReal(), 0.0);
    EXPECT_EQ(rec->image_index, 0.0);
    EXPECT_EQ(rec->sprite_index, -1);
    // Writing x gives its 8 raw bytes, no type code.
    var(kVarX).AssignReal(1.5);
    // Differs from the stream of an ordinary real, which begins with the type code 2. Whoever
    // reads these bytes must know from the variable's number what they mean; the integer depth is
    // four bare bytes.
    EXPECT_EQ(Hex(WriteValueBytes(var(kVarX))), Hex(Bytes().f64(1.5).b));
    EXPECT_EQ(Hex(WriteValueBytes(var(kVarDepth))), Hex(Bytes().i32(2).b));
    // Indexing a built-in does not crash and changes nothing.
    ScopedHandle e(var(kVarX).ArrayElement(3));
    EXPECT_EQ(var(kVarX).ToReal(), 1.5);
}

// ------------------------------------------------ object variable references

TEST_F(Semantics, ObjectVariableReferences) {
    ObjectVariableTable* a = game.GetObjectVariableTable(1);
    // Without instances: the object's own handle, an undefined reference.
    ValueHandle ref = CopyHandle(*a->VariableHandle(300));
    // VariableHandle chooses between two handles: the object's own one while there are no
    // instances, and later the variable of the first instance. Copying the handle now keeps the
    // object's own one in hand, which the rest of the test relies on.
    EXPECT_EQ(ref.value, a->OwnHandle(300)->value);
    EXPECT_EQ(ref->GetType(), kUndefined);
    EXPECT_EQ(ref->ToInt(), 0);
    EXPECT_EQ(ref->ToReal(), 0.0);
    EXPECT_FALSE(ref->ToBool());
    EXPECT_EQ(ref->ToInstance(), nullptr);
    ref->AssignInt(5);  // nobody to write to
    ref->AddAssignInt(5);
    ScopedHandle lone(ref->ArrayElement(2));
    EXPECT_EQ(lone->GetType(), kUndefined);

    InstanceVariableTable* i1 = game.Create(2);  // child B
    InstanceVariableTable* i2 = game.Create(1);
    InstanceVariableTable* i3 = game.Create(3);  // grandchild C
    // The 5 assigned earlier is not stored in the object as a default, so an instance created
    // later starts undefined.
    EXPECT_EQ(GetInstanceVariable(i1, 300)->value->GetType(), kUndefined);  // the early write reached nobody
    // The same object's handle now gives the first instance's variable.
    EXPECT_EQ(a->VariableHandle(300), GetInstanceVariable(i1, 300));
    // The kept reference writes all three and reads the first.
    ref->AssignInt(7);
    for (InstanceVariableTable* t : {i1, i2, i3}) EXPECT_EQ(GetInstanceVariable(t, 300)->value->ToInt(), 7);
    // Makes the second instance differ from the first. The reference then still reads 7, which
    // shows that reading goes to the first instance, here one of child object 2, created before
    // the instance of object 1 itself.
    GetInstanceVariable(i2, 300)->value->AssignInt(100);
    EXPECT_EQ(ref->ToInt(), 7);
    EXPECT_EQ(ref->GetType(), kUndefined);  // even with instances
    // The addition is done for each instance on its own number, so 7 becomes 8 and 100 becomes
    // 101. Reading once and writing the same result to all would give 8 everywhere.
    ref->AddAssignInt(1);
    EXPECT_EQ(GetInstanceVariable(i1, 300)->value->ToInt(), 8);
    EXPECT_EQ(GetInstanceVariable(i2, 300)->value->ToInt(), 101);
    ScriptValue half(0.5);
    // The third instance held 8 after the addition, and 8 * 0.5 = 4.0, now a real.
    ref->MultiplyAssign(half);
    EXPECT_EQ(GetInstanceVariable(i3, 300)->value->ToReal(), 4.0);
    ref->AssignString(U("t"));
    EXPECT_EQ(*GetInstanceVariable(i2, 300)->value->GetString(), U("t"));
    ref->AppendString(U("u"));
    EXPECT_EQ(*GetInstanceVariable(i3, 300)->value->GetString(), U("tu"));
    EXPECT_EQ(*ref->GetString(), U("tu"));
    // Assignments the reference ignores.
    ref->AssignObject(a);
    ref->AssignSprite(game.GetSpriteHandle(3));
    // Both assignments above had no effect, so the string from before is still there.
    EXPECT_EQ(GetInstanceVariable(i1, 300)->value->GetType(), kString);
    // Writes to a built-in go through each instance's mirroring.
    ValueHandle xs = CopyHandle(*a->OwnHandle(kVarX));
    xs->AssignInt(42);
    // The record is checked and not just the variable, to show that a write through the object
    // reaches the mirrored field of each instance.
    for (InstanceVariableTable* t : {i1, i2, i3}) EXPECT_EQ(t->GetRecord()->x, 42.0);
    // Element access reads through the first instance.
    ScopedHandle e(ref->ArrayElement(0));
    ValueHandle ref2 = CopyHandle(*a->OwnHandle(301));
    { ScopedHandle el(ref2->ArrayElement(1)); el->AssignInt(9); }
    // Setting an element goes to the first instance alone, unlike plain and compound assignment
    // through the reference, which reach all of them.
    EXPECT_EQ(GetInstanceVariable(i1, 301)->value->GetType(), kArray);
    EXPECT_EQ(GetInstanceVariable(i2, 301)->value->GetType(), kUndefined);
    // Stream operations write nothing.
    EXPECT_TRUE(WriteValueBytes(*ref).empty());
    // Handles made with CopyHandle are given back by hand here, whereas ScopedHandle does so at
    // the end of its scope.
    ReleaseHandle(ref);
    ReleaseHandle(ref2);
    ReleaseHandle(xs);
}

// ----------------------------------------------------------------- with-loops

TEST_F(Semantics, WithLoops) {
    ObjectVariableTable* a = game.GetObjectVariableTable(1);
    ScopedHandle objA(NewEmptyValue(kUndefined));
    // The value names object 1, so the loops below run over its instances and those of its
    // descendants, objects 2 and 3.
    objA->AssignObject(a);
    // No instances: zero runs.
    EXPECT_TRUE(vrtkit::RunWithLoop(objA.get(), [](InstanceVariableTable*) {}).empty());

    // The grandchild is created first on purpose, so that creation order differs from the order of
    // the object tree. The instance of object 7 is unrelated and must not turn up in any of the
    // lists.
    InstanceVariableTable* c1 = game.Create(3);
    InstanceVariableTable* a1 = game.Create(1);
    InstanceVariableTable* b1 = game.Create(2);
    game.Create(7);
    // A parent visits its descendants' instances in creation order.
    EXPECT_EQ(vrtkit::RunWithLoop(objA.get(), [](InstanceVariableTable*) {}),
              (std::vector<int>{c1->GetId(), a1->GetId(), b1->GetId()}));
    // An instance created in the body, of a descendant, is visited too.
    int created = -1;
    std::vector<int> seen = vrtkit::RunWithLoop(objA.get(), [&](InstanceVariableTable* self) {
        // The test for a1 keeps this to one creation. Without it the new instance, being visited
        // as well, would create another one and the loop would not end.
        if (self == a1) created = game.Create(2)->GetId();
    });
    EXPECT_EQ(seen, (std::vector<int>{c1->GetId(), a1->GetId(), b1->GetId(), created}));
    // Destroying the current instance continues with the one that followed.
    const int a1Id = a1->GetId();
    // The ids are saved because the tables must not be read once their instances have been
    // destroyed.
    const int b1Id = b1->GetId();
    seen = vrtkit::RunWithLoop(objA.get(), [&](InstanceVariableTable* self) {
        if (self == a1) game.Destroy(self);
    });
    // a1 is in the list because its run had begun before it was destroyed; the loop then goes on
    // to b1.
    EXPECT_EQ(seen, (std::vector<int>{c1->GetId(), a1Id, b1Id, created}));
    // Destroying a later instance in the body: it is not visited.
    seen = vrtkit::RunWithLoop(objA.get(), [&](InstanceVariableTable* self) {
        if (self == c1) game.Destroy(b1);
    });
    // a1 has been gone since the previous loop and b1 is destroyed during the run for c1, so only
    // the instance created earlier still follows.
    EXPECT_EQ(seen, (std::vector<int>{c1->GetId(), created}));
    // Destroying every instance from the first body run ends the loop.
    seen = vrtkit::RunWithLoop(objA.get(), [&](InstanceVariableTable*) {
        while (!a->Instances().Empty()) game.Destroy(a->Instances().First());
    });
    // The one entry is the run that cleared the list; afterwards no current instance is left to
    // move on to.
    EXPECT_EQ(seen.size(), 1u);

    // Nested loops over one list: the inner loop destroys the instance the
    // outer loop stands on; both walk on.
    InstanceVariableTable* n1 = game.Create(1);
    InstanceVariableTable* n2 = game.Create(1);
    InstanceVariableTable* n3 = game.Create(1);
    const int n2Id = n2->GetId();
    std::vector<int> outer;
    std::vector<int> inner;
    outer = vrtkit::RunWithLoop(objA.get(), [&](InstanceVariableTable* self) {
        // In the run for n1 the inner loop visits n1, n2 and n3. In the run for n2 the inner loop
        // destroys n2 while at n1 and goes straight on to n3. The outer loop, which was standing
        // on n2, still reaches n3, whose inner loop sees n1 and n3. That makes seven inner visits,
        // and n2 is counted once in each list.
        std::vector<int> in = vrtkit::RunWithLoop(objA.get(), [&](InstanceVariableTable* other) {
            if (self == n2 && other == n1) game.Destroy(n2);
        });
        inner.insert(inner.end(), in.begin(), in.end());
    });
    EXPECT_EQ(outer, (std::vector<int>{n1->GetId(), n2Id, n3->GetId()}));
    EXPECT_EQ(inner, (std::vector<int>{n1->GetId(), n2Id, n3->GetId(), n1->GetId(), n3->GetId(), n1->GetId(),
                                       n3->GetId()}));

    // Single values: an existing id once; an object index or a negative
    // number, a real, a string or undefined never.
    InstanceVariableTable* s = game.Create(7);
    struct Row {
        // Fills an undefined value; the last row leaves it untouched to cover a loop over
        // undefined.
        std::function<void(ScriptValueInterface&)> make;
        size_t runs;
    };
    const Row rows[] = {
        {[&](ScriptValueInterface& v) { v.AssignInt(s->GetId()); }, 1},
        {[](ScriptValueInterface& v) { v.AssignInt(5); }, 0},
        {[](ScriptValueInterface& v) { v.AssignInt(-4); }, 0},
        {[](ScriptValueInterface& v) { v.AssignReal(1.5); }, 0},
        {[](ScriptValueInterface& v) { v.AssignString(U("x")); }, 0},
        {[](ScriptValueInterface&) {}, 0},
    };
    for (const Row& r : rows) {
        ScopedHandle v(NewEmptyValue(kUndefined));
        r.make(*v);
        EXPECT_EQ(vrtkit::RunWithLoop(v.get(), [](InstanceVariableTable*) {}).size(), r.runs);
    }
    // An instance value runs once, however often HasCurrent is asked after.
    ScopedHandle inst(NewEmptyValue(kUndefined));
    ReleaseHandle(inst.get());
    MakeInstanceRefValue(inst.get(), s);
    // Drives the iterator by hand in the order a loop uses: HasCurrent, Current, the body,
    // Advance, and Delete at the end. Current hands out a handle that the caller has to release.
    InstanceIterator* it = CreateInstanceIteratorEntry(inst.get());
    EXPECT_TRUE(it->HasCurrent());
    ValueHandle cur = it->Current();
    EXPECT_EQ(cur->ToInstance(), s);
    ReleaseHandle(cur);
    it->Advance();
    EXPECT_FALSE(it->HasCurrent());
    EXPECT_FALSE(it->HasCurrent());
    it->Delete();
    EXPECT_EQ(*inst.get().count, 1);  // the iterator gave its reference back
}

}  // namespace
