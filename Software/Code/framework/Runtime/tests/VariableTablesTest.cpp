// Global, instance and object variable tables and the variable references.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

#include "vrtkit/FakeGame.h"

using namespace vrt;
using vrtkit::FakeGame;
using vrtkit::Hex;
using vrtkit::PoolLevels;
using vrtkit::WriteValueBytes;

namespace {

// Exercises the tables that hold script variables: the globals, one table per instance and one per
// object, along with the loops that walk instances. The fixture makes a chain of objects, 1 to 2
// to 3, and two objects apart from it; tests create instances of them through the fake game and
// reach variables through Var. A write to a built-in variable is checked twice, in the table and
// in the instance's record, because the two must agree. The globals are shared by the whole
// process, so the fixture tears them down after each test.
class Tables : public ::testing::Test {
protected:
    // Making the five object tables here keeps them out of the pool levels that tests compare
    // later. Object 5 is given -1 for both parent and sprite, meaning it has neither.
    Tables() {
        game.DefineObject(1);                       // A
        game.DefineObject(2, 1);                    // B, child of A
        game.DefineObject(3, 2, 40).depth = -5;     // C, child of B, sprite 40
        game.DefineObject(4).pooled = 1;            // pooled
        game.DefineObject(5, -1, -1).solid = 1;
        for (int i = 1; i <= 5; ++i) game.GetObjectVariableTable(i);
    }
    // Globals() isn't a member, so its contents would otherwise reach the next test. This body
    // runs before the game member is destroyed, so values held by globals are released while the
    // game still exists. It also runs after tests that never called Create.
    ~Tables() override { Globals().Destroy(); }
    // Makes the variable if it doesn't exist yet, so using Var to look at a variable changes the
    // table. The reference points into the table and ends with it.
    ValueHandle& Var(InstanceVariableTable* t, int n) { return *GetInstanceVariable(t, n); }
    double Real(InstanceVariableTable* t, int n) { return Var(t, n).value->ToReal(); }
    FakeGame game;
};

// Returns a copy of the bytes, so a test can go on changing or re-reading the globals while it
// holds them. Finish comes before the buffer is looked at.
std::vector<uint8_t> WriteGlobals() {
    ByteBuffer buffer;
    ByteStream out(buffer);
    Globals().Write(out);
    out.Finish();
    return buffer.Bytes();
}

// ----------------------------------------------------------------- globals

TEST_F(Tables, GlobalsWriteOnlySetSlotsInAscendingOrder) {
    Globals().Create();
    // Globals have no type code in front, unlike a table value: with no slot set, the stream is
    // the end marker alone.
    EXPECT_EQ(Hex(WriteGlobals()), "EF BE AD DE");
    Globals().Slot(700).value->AssignString(U"z");
    Globals().Slot(3).value->AssignInt(0);  // integer 0 is set
    const std::vector<uint8_t> bytes = WriteGlobals();
    // Slot 700 (2BC in hex) was set first but comes after slot 3, so the order is that of the slot
    // numbers and not of the assignments.
    EXPECT_EQ(Hex(bytes), "03 00 00 00 01 00 00 00 00 00 00 00 BC 02 00 00 03 00 00 00 01 00 00 00 7A 00 00 00 00 "
                          "00 00 00 EF BE AD DE");

    // The extra reference keeps the old value alive across the read. It also makes the later
    // comparison of pointers sound: the address can't be given to a new value while this one still
    // exists.
    ValueHandle old = CopyHandle(Globals().Slot(700));
    // Set after the bytes were taken, so the stream doesn't name slot 10. Finding it undefined
    // afterwards shows that a read replaces the globals and doesn't merge into them.
    Globals().Slot(10).value->AssignInt(1);
    ByteStream in(bytes.data(), bytes.size());
    ASSERT_TRUE(Globals().Read(in));
    EXPECT_EQ(Globals().Slot(10).value->GetType(), kUndefined);  // reset before reading
    EXPECT_EQ(Globals().Slot(3).value->GetType(), kInteger);
    EXPECT_EQ(StringOf(*Globals().Slot(700).value), U"z");
    EXPECT_NE(Globals().Slot(700).value, old.value);  // a new table
    EXPECT_EQ(StringOf(*old.value), U"z");
    ReleaseHandle(old);
}

TEST_F(Tables, ResetGlobalsReturnsTheOldValuesToThePools) {
    Globals().Create();
    // Counted after Create, so the table itself is in both counts and the comparison sees just the
    // string and the array added below.
    const PoolLevels before = PoolLevels::Now();
    Globals().Slot(5).value->AssignString(U"x");
    { ScopedHandle e(Globals().Slot(6).value->ArrayElement(100)); }
    ResetGlobalVariableTable(Globals());
    EXPECT_EQ(PoolLevels::Now(), before);
    // A reset leaves the table usable: its slots are there and undefined, without another call to
    // Create.
    for (int i = 0; i < kValueTableSize; ++i) ASSERT_EQ(Globals().Slot(i).value->GetType(), kUndefined);
}

TEST_F(Tables, GlobalHoldingAnInstanceReadsBackAsADetachedCopy) {
    Globals().Create();
    InstanceVariableTable* inst = game.Create(2, 4, 5);
    Globals().Slot(1).value->~ScriptValueInterface();
    // Built in place because a plain assignment would store the instance's id, and an id would be
    // written as an integer instead of the whole record this test needs.
    new (Globals().Slot(1).value) ScriptValue(inst);
    const std::vector<uint8_t> bytes = WriteGlobals();
    ByteStream in(bytes.data(), bytes.size());
    ASSERT_TRUE(Globals().Read(in));
    InstanceVariableTable* copy = Globals().Slot(1).value->ToInstance();
    ASSERT_NE(copy, nullptr);
    // The original is still alive under the same id, yet the read makes a separate table instead
    // of looking the id up. The copy isn't entered in the list of all instances.
    EXPECT_NE(copy, inst);
    EXPECT_EQ(copy->GetId(), inst->GetId());
    EXPECT_EQ(Real(copy, kVarY), 5.0);
    EXPECT_FALSE(AllInstancesList().Contains(copy));
}

TEST_F(Tables, MalformedGlobalStreamsAreRejected) {
    Globals().Create();
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The first row holds a complete slot and just lacks the marker, and the last has no bytes at
    // all: both fail, since the marker is required even when no slot is set. 11 03 is 311 in hex,
    // slot 785, one past the last slot.
    const std::vector<Row> rows = {
        {"no end marker", vrtkit::FromHex("01000000 01000000 05000000")},
        {"slot 785", vrtkit::FromHex("11030000 01000000 05000000 EFBEADDE")},
        {"truncated value", vrtkit::FromHex("01000000 02000000 0000")},
        {"empty", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ByteStream in(row.bytes.data(), row.bytes.size());
        EXPECT_FALSE(Globals().Read(in));
    }
    EXPECT_TRUE(game.Logged("GlobalVariableTable::Read - rejected"));
    const std::vector<uint8_t> partial = vrtkit::FromHex("01000000 01000000 05000000 11030000");
    ByteStream in(partial.data(), partial.size());
    EXPECT_FALSE(Globals().Read(in));
    // The stream holds slot 1 with integer 5 and then the bad slot number 785. The read fails at
    // the second, but the first isn't rolled back, so a caller must go by the return value and not
    // by what the slots hold.
    EXPECT_EQ(Globals().Slot(1).value->ToInt(), 5);  // what was read stays readable
}

// ----------------------------------------------------------- instance tables

TEST_F(Tables, BindingFillsTheBuiltInVariables) {
    InstanceVariableTable* t = game.Create(3);
    // The id variable holds the instance itself, not its number.
    EXPECT_EQ(Var(t, kVarId).value->ToInstance(), t);
    EXPECT_EQ(Var(t, kVarObjectIndex).value->GetType(), kObject);
    EXPECT_EQ(Var(t, kVarObjectIndex).value->ToInt(), 3);
    // Same pointer, so setting an alarm through the variable and through the table reaches the
    // same counters.
    EXPECT_EQ(Var(t, kVarAlarm).value->GetAlarmArray(), t->GetAlarms());
    EXPECT_EQ(Var(t, kVarSpriteIndex).value->GetType(), kSprite);
    EXPECT_EQ(Var(t, kVarSpriteIndex).value->ToInt(), 40);
    // Sprite 40 comes from the object's definition and must land in both the variable and the
    // record; depth -5 is checked in both places too.
    EXPECT_EQ(t->GetRecord()->sprite_index, 40);
    EXPECT_TRUE(Var(t, kVarImageBlend).value->GetColor()->Equals(ColorValue(1, 1, 1)));
    EXPECT_EQ(Var(t, kVar13).value->ToInt(), -1);
    EXPECT_EQ(Var(t, kVarPathIndex).value->GetType(), kPath);
    EXPECT_EQ(Var(t, kVarImageSpeed).value->GetType(), kReal);
    EXPECT_EQ(Var(t, kVarDepth).value->GetType(), kInteger);
    EXPECT_EQ(Var(t, kVarDepth).value->ToInt(), -5);
    EXPECT_EQ(t->GetRecord()->depth, -5);
    EXPECT_EQ(Var(t, kVarVisible).value->ToInt(), 1);
    EXPECT_EQ(Real(t, kVarImageXScale), 1.0);
    EXPECT_EQ(Real(t, kVarImageAlpha), 1.0);
    EXPECT_EQ(t->GetRecord()->image_yscale, 1.0);
    EXPECT_EQ(Var(t, kVarXPrevious).value->GetType(), kReal);
    EXPECT_EQ(Var(t, kVarMaskIndex).value->ToInt(), -1);
    EXPECT_EQ(t->GetBuiltinType(kVarX), kReal);
    EXPECT_EQ(t->GetBuiltinType(kVarSpriteIndex), kSprite);
    // Variable 50 isn't a built-in, so it has no built-in type and no handle here, though it can
    // still be used as an ordinary variable.
    EXPECT_EQ(t->GetBuiltinType(50), kUndefined);
    EXPECT_EQ(t->GetBuiltinHandle(50), nullptr);

    InstanceVariableTable* noSprite = game.Create(5);
    EXPECT_EQ(Var(noSprite, kVarSpriteIndex).value->ToInt(), -1);
    EXPECT_EQ(noSprite->GetRecord()->solid, 1);
}

TEST_F(Tables, VariablesAreMadeOnFirstUse) {
    InstanceVariableTable* t = game.Create(1);
    // PeekHolder looks without creating, which makes it the way to ask whether a variable has been
    // used. GetInstanceVariable would create it and spoil the question.
    EXPECT_EQ(t->PeekHolder(200), nullptr);
    ValueHandle* h = GetInstanceVariable(t, 200);
    EXPECT_EQ(h->value->GetType(), kUndefined);
    // A second request gives the same holder, so a pointer to it can be kept while the table
    // lives.
    EXPECT_EQ(GetInstanceVariable(t, 200), h);
    // 572 is the last variable number. One past it yields a usable holder and a log line instead
    // of a null pointer, so the caller needs no check, and the holder isn't that of a neighbouring
    // variable.
    ValueHandle* outside = GetInstanceVariable(t, 573);  // belongs to no instance
    outside->value->AssignInt(3);
    EXPECT_NE(outside, GetInstanceVariable(t, 572));
    EXPECT_TRUE(game.Logged("variable 573 does not exist"));
    EXPECT_EQ(InstanceObjectIndex(t), 1);
    EXPECT_EQ(InstanceObjectIndex(nullptr), -1);
}

TEST_F(Tables, AnInstanceSavesAndGivesBackEveryVariableItHolds) {
    // Variables on both sides of the 64-number steps and the last one, made
    // in two orders by instances of one id: the save names them in ascending
    // order either way, each reads back, and the table's end gives every value
    // back to the pools.
    const int numbers[] = {572, 140, 255, 191, 256, 192};
    auto saved = [&](bool reversed) {
        // Both runs use the same id because it also appears inside the record, as the owner of the
        // alarm array; cutting off the leading id wouldn't make records of different ids equal.
        InstanceVariableTable* t = game.Create(1, 0, 0, 130001);
        for (int i = 0; i < 6; ++i) {
            const int n = numbers[reversed ? 5 - i : i];
            Var(t, n).value->AssignInt(n);
        }
        ByteBuffer buffer;
        ByteStream out(buffer);
        t->Write(out);
        out.Finish();
        // The bytes are already in the buffer, so the instance can go before the return. The pool
        // levels compared after each call rely on it.
        game.Destroy(t);
        return std::vector<uint8_t>(buffer.Bytes().begin() + 4, buffer.Bytes().end());  // after the id
    };
    // One instance is made and destroyed before counting, so that whatever a first creation leaves
    // in place is already part of the level taken next.
    game.Destroy(game.Create(1));
    const PoolLevels before = PoolLevels::Now();
    const std::vector<uint8_t> forward = saved(false);
    EXPECT_EQ(PoolLevels::Now(), before);
    EXPECT_EQ(Hex(saved(true)), Hex(forward));
    EXPECT_EQ(PoolLevels::Now(), before);

    auto table = std::make_unique<InstanceVariableTable>();
    table->InitEmpty();
    ByteStream in(forward.data(), forward.size());
    int32_t object = 0;
    // With the leading id cut off, the stream begins at the object index. It is read here, and
    // both numbers are passed on, as ReadContents takes them as arguments.
    ASSERT_TRUE(in.ReadI32(object));
    ASSERT_TRUE(table->ReadContents(in, 130001, object));
    for (int n : numbers) EXPECT_EQ(Var(table.get(), n).value->ToInt(), n) << n;
}

// Speed and direction on one side, hspeed and vspeed on the other, describe one motion: a write to
// either side recomputes the other, and the record follows.
TEST_F(Tables, MotionComponentsFollowEachOther) {
    InstanceVariableTable* t = game.Create(1);
    InstanceRecord* r = t->GetRecord();
    Var(t, kVarHSpeed).value->AssignInt(3);
    Var(t, kVarVSpeed).value->AssignInt(4);
    EXPECT_DOUBLE_EQ(Real(t, kVarSpeed), 5.0);
    // Angles run counterclockwise while y grows downwards. For (3, 4) the length is sqrt(9 + 16) =
    // 5, and the angle is 53.13 degrees below the x axis, so 360 - 53.13 = 306.87.
    EXPECT_NEAR(Real(t, kVarDirection), 306.8698976458440, 1e-9);
    EXPECT_DOUBLE_EQ(r->speed, 5.0);
    EXPECT_NEAR(r->direction, 306.8698976458440, 1e-9);
    EXPECT_EQ(r->vspeed, 4.0);
    EXPECT_EQ(Var(t, kVarHSpeed).value->GetType(), kReal);  // an integer is stored as a real

    Var(t, kVarHSpeed).value->AssignInt(0);
    EXPECT_EQ(Real(t, kVarDirection), 270.0);  // straight down: (0, 4)
    // Both components are now 0 and define no angle. The last direction has to be kept, or an
    // instance that stops would turn to face 0.
    Var(t, kVarVSpeed).value->AssignInt(0);
    EXPECT_EQ(Real(t, kVarSpeed), 0.0);
    EXPECT_EQ(Real(t, kVarDirection), 270.0);  // a speed of 0 keeps the direction
    EXPECT_EQ(r->direction, 270.0);

    Var(t, kVarSpeed).value->AssignInt(2);
    // Directions are brought into the range from 0 up to 360: -90 becomes 270, and 720 below
    // becomes 0.
    Var(t, kVarDirection).value->AssignInt(-90);
    EXPECT_EQ(Real(t, kVarDirection), 270.0);
    // The cosine of 270 degrees isn't exactly 0 in floating point, hence the tolerance.
    EXPECT_NEAR(Real(t, kVarHSpeed), 0.0, 1e-12);
    EXPECT_NEAR(Real(t, kVarVSpeed), 2.0, 1e-12);  // down the screen
    EXPECT_NEAR(r->vspeed, 2.0, 1e-12);
    Var(t, kVarDirection).value->AssignInt(720);
    EXPECT_EQ(Real(t, kVarDirection), 0.0);
    EXPECT_NEAR(Real(t, kVarHSpeed), 2.0, 1e-12);

    // A negative speed keeps its sign. At direction 0 it gives hspeed -2, so the motion runs
    // backwards without speed being turned into a positive length.
    Var(t, kVarSpeed).value->AssignInt(-2);
    EXPECT_EQ(Real(t, kVarSpeed), -2.0);
    EXPECT_NEAR(Real(t, kVarHSpeed), -2.0, 1e-12);
    EXPECT_NEAR(Real(t, kVarVSpeed), 0.0, 1e-12);
    EXPECT_EQ(r->speed, -2.0);
}

TEST_F(Tables, BuiltInWritesReachTheRecord) {
    InstanceVariableTable* t = game.Create(3, 10, 0);
    InstanceRecord* r = t->GetRecord();
    // Taken before the write, because the point is the rise: a change of x must also tell the game
    // that the instance moved, not just store the number.
    const int moved = game.MarkMovedCount(r);
    Var(t, kVarX).value->AddAssignInt(1);  // x += 1
    EXPECT_EQ(Real(t, kVarX), 11.0);
    EXPECT_EQ(r->x, 11.0);
    EXPECT_GT(game.MarkMovedCount(r), moved);

    // Depth stays an integer whatever is assigned: 2.7 is truncated to 2.
    Var(t, kVarDepth).value->AssignReal(2.7);
    EXPECT_EQ(Var(t, kVarDepth).value->GetType(), kInteger);
    EXPECT_EQ(r->depth, 2);
    Var(t, kVarDepth).value->AssignInt(5);
    Var(t, kVarDepth).value->DivideAssignInt(2);  // divides as reals, stores the truncation
    EXPECT_EQ(r->depth, 2);

    Var(t, kVarSpeed).value->AssignInt(3);
    Var(t, kVarDirection).value->AssignInt(90);
    // A compound assignment must trigger the same recomputation as a plain one. Speed goes from 3
    // to 6 with direction 90, which is up the screen, so vspeed is -6.
    Var(t, kVarSpeed).value->MultiplyAssignInt(2);
    EXPECT_EQ(Real(t, kVarSpeed), 6.0);
    EXPECT_NEAR(Real(t, kVarVSpeed), -6.0, 1e-12);
    EXPECT_NEAR(Real(t, kVarHSpeed), 0.0, 1e-14);

    ScopedHandle object(NewEmptyValue(kUndefined));
    object->AssignObject(game.GetObjectVariableTable(1));
    Var(t, kVarX).value->Assign(*object);  // arrives as an undefined copy
    EXPECT_EQ(Real(t, kVarX), 0.0);
    ValueHandle colour;
    MakeColorValue(colour, ColorValue(1, 1, 1));
    // A colour has no numeric value, so y becomes 0 and the built-in keeps its real type instead
    // of turning into a colour.
    Var(t, kVarY).value->Assign(*colour.value);
    ReleaseHandle(colour);
    EXPECT_EQ(Real(t, kVarY), 0.0);

    // The fraction is kept while the instance has a sprite, here 40. Further down, with sprite -1,
    // the same assignment stores 0, so the order of writes to sprite_index and image_index
    // matters.
    Var(t, kVarImageIndex).value->AssignReal(2.5);
    EXPECT_EQ(Real(t, kVarImageIndex), 2.5);
    EXPECT_EQ(game.LoadedSprites().back(), 40);
    Var(t, kVarSpriteIndex).value->AssignInt(-1);
    EXPECT_EQ(r->sprite_index, -1);
    Var(t, kVarImageIndex).value->AssignReal(2.5);
    EXPECT_EQ(Real(t, kVarImageIndex), 0.0);  // no sprite

    Var(t, kVarSpriteIndex).value->AssignInt(1515);  // a dynamic sprite, adopted by the variable
    EXPECT_EQ(r->sprite_index, 1515);

    // The text and colour getters leave a mirrored number alone.
    EXPECT_TRUE(Var(t, kVarDepth).value->GetColor()->Equals(ColorValue()));
    EXPECT_TRUE(Var(t, kVarDepth).value->GetString()->empty());
    EXPECT_EQ(t->GetBuiltinType(kVarDepth), kInteger);
    // Indexing a built-in is never generated; it answers with a detached value.
    { ScopedHandle e(Var(t, kVarX).value->ArrayElement(2)); e->AssignInt(9); }
    EXPECT_EQ(t->GetBuiltinType(kVarX), kReal);
}

TEST_F(Tables, EveryCompoundAssignmentOfABuiltInGoesThroughItsOperator) {
    InstanceVariableTable* t = game.Create(1);
    // These refer to the mirrored values inside the table, which stay in place while they are
    // assigned to, so the rows can keep pointers to them.
    ScriptValueInterface& x = *Var(t, kVarX).value;
    ScriptValueInterface& depth = *Var(t, kVarDepth).value;
    // The lambdas below capture these by reference, so they must be declared before the rows and
    // outlive them.
    ScriptValue two(2), half(0.5), realTwo(2.0), four(4);
    struct Row {
        const char* name;
        ScriptValueInterface* target;
        std::function<void(ScriptValueInterface&)> op;
        double expected;
    };
    // The loop sets the target to 10 before each row, so the expected results start from there: 10
    // / 4 gives 2.5 for x even with an integer operand, while depth computes 2.5 and stores 2.
    const std::vector<Row> rows = {
        {"x += 2", &x, [&](ScriptValueInterface& v) { v.AddAssign(two); }, 12},
        {"x += 0.5", &x, [](ScriptValueInterface& v) { v.AddAssignReal(0.5); }, 10.5},
        {"x += 3 (int)", &x, [](ScriptValueInterface& v) { v.AddAssignInt(3); }, 13},
        {"x -= 2", &x, [&](ScriptValueInterface& v) { v.SubtractAssign(two); }, 8},
        {"x -= 0.5", &x, [](ScriptValueInterface& v) { v.SubtractAssignReal(0.5); }, 9.5},
        {"x -= 3 (int)", &x, [](ScriptValueInterface& v) { v.SubtractAssignInt(3); }, 7},
        {"x *= 2.0", &x, [&](ScriptValueInterface& v) { v.MultiplyAssign(realTwo); }, 20},
        {"x *= 0.5", &x, [](ScriptValueInterface& v) { v.MultiplyAssignReal(0.5); }, 5},
        {"x *= 3 (int)", &x, [](ScriptValueInterface& v) { v.MultiplyAssignInt(3); }, 30},
        {"x /= 4", &x, [&](ScriptValueInterface& v) { v.DivideAssign(four); }, 2.5},
        {"x /= 4.0", &x, [](ScriptValueInterface& v) { v.DivideAssignReal(4.0); }, 2.5},
        {"x /= 4 (int, as reals)", &x, [](ScriptValueInterface& v) { v.DivideAssignInt(4); }, 2.5},
        {"x = 0.5", &x, [&](ScriptValueInterface& v) { v.Assign(half); }, 0.5},
        {"x forward 2", &x, [&](ScriptValueInterface& v) { v.AssignForward(two); }, 2},
        {"depth *= 1.5", &depth, [](ScriptValueInterface& v) { v.MultiplyAssignReal(1.5); }, 15},
        {"depth /= 4", &depth, [](ScriptValueInterface& v) { v.DivideAssignInt(4); }, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.target->AssignInt(10);
        row.op(*row.target);
        EXPECT_DOUBLE_EQ(row.target->ToReal(), row.expected);
        // No operator may change the type: x stays real after an integer operand, and depth stays
        // an integer after a real one.
        EXPECT_EQ(row.target->GetType(), row.target == &x ? kReal : kInteger);
    }
    // These two checks depend on the order of the rows: the last row for depth leaves 2, and the
    // last for x, the forward assignment, leaves 2.0. A row added at the end changes them.
    EXPECT_EQ(t->GetRecord()->depth, 2);
    EXPECT_EQ(t->GetRecord()->x, 2.0);
}

TEST_F(Tables, BuiltInStreamFormsAreRaw) {
    InstanceVariableTable* t = game.Create(1, 1.5, 0);
    // Eight bytes of a double and no type code: 1.5 is 3FF8 followed by zeros. Such bytes can't be
    // read as an ordinary value record.
    EXPECT_EQ(Hex(WriteValueBytes(*Var(t, kVarX).value)), "00 00 00 00 00 00 F8 3F");
    Var(t, kVarImageIndex).value->AssignReal(2.5);
    EXPECT_EQ(Hex(WriteValueBytes(*Var(t, kVarImageIndex).value)), "00 00 00 00");  // no sprite: stored 0
    Var(t, kVarSpriteIndex).value->AssignInt(12);
    Var(t, kVarImageIndex).value->AssignReal(2.5);
    const std::vector<uint8_t> bytes = WriteValueBytes(*Var(t, kVarImageIndex).value);
    // In memory image_index is a real, but its stream form is a 32-bit integer, so 2.5 is saved as
    // 2.
    EXPECT_EQ(Hex(bytes), "02 00 00 00");
    ByteStream in(bytes.data(), bytes.size());
    // The variable number is passed in because the raw bytes don't say what they are. The result
    // is a real again, now 2.0: the fraction is lost for good.
    ASSERT_TRUE(t->ReadBuiltin(kVarImageIndex, in));
    EXPECT_EQ(Var(t, kVarImageIndex).value->GetType(), kReal);
    EXPECT_EQ(Real(t, kVarImageIndex), 2.0);
    EXPECT_EQ(Hex(WriteValueBytes(*Var(t, kVarSpriteIndex).value)), "0C 00 00 00");
}

TEST_F(Tables, InstanceTablePoolExhaustionRefusesCreation) {
    std::vector<InstanceVariableTable*> made;
    const uint32_t free = InstanceTablePool().FreeCount();
    // Uses up the pool exactly; the last creation must still succeed, so the limit isn't hit one
    // table early.
    for (uint32_t k = 0; k < free; ++k) made.push_back(game.Create(1));
    ASSERT_NE(made.back(), nullptr);
    // Remembered so that the refused creation can be shown to leave no trace: the object's list
    // must not contain an entry without a table.
    const int32_t listed = game.GetObjectVariableTable(1)->Instances().Size();
    EXPECT_EQ(game.GetObjectVariableTable(1)->CreateInstance(-1), nullptr);
    EXPECT_EQ(game.GetObjectVariableTable(1)->Instances().Size(), listed);
    EXPECT_TRUE(game.Logged("instance tables are in use"));
    // A stream holding an instance is refused too.
    const std::vector<uint8_t> bytes = vrtkit::FromHex("05000000 01000000 01000000 EFBEADDE");
    ScopedHandle v(NewEmptyValue(kUndefined));
    ByteStream in(bytes.data(), bytes.size());
    EXPECT_FALSE(v->Read(in));
    // Giving back one table is enough for the next creation, so running out isn't a lasting state.
    game.Destroy(made.back());
    EXPECT_NE(game.Create(1), nullptr);
}

// ------------------------------------------------------------- object tables

TEST_F(Tables, InstancesJoinTheListsOfTheirAncestors) {
    // Created before c, so it stands ahead of c in A's list, and being an instance of the parent
    // it must not appear in the lists of B or C.
    InstanceVariableTable* first = game.Create(1);
    InstanceVariableTable* c = game.Create(3);
    ObjectVariableTable* A = game.GetObjectVariableTable(1);
    ObjectVariableTable* B = game.GetObjectVariableTable(2);
    ObjectVariableTable* C = game.GetObjectVariableTable(3);
    EXPECT_EQ(C->Parent(), B);
    EXPECT_EQ(B->Parent(), A);
    EXPECT_EQ(A->Parent(), nullptr);
    EXPECT_EQ(A->Instances().Begin()->next->table, c);  // last in A
    EXPECT_EQ(B->Instances().First(), c);
    EXPECT_EQ(C->Instances().First(), c);
    // The list of all instances puts the newest first, the reverse of the object lists, where c
    // comes after first.
    EXPECT_EQ(AllInstancesList().First(), c);
    EXPECT_TRUE(A->HasInstance(c));
    EXPECT_FALSE(C->HasInstance(first));
    // Must take c out of the lists of its own object and both ancestors, as well as the list of
    // all instances; an entry left behind would point to a table no longer in use.
    game.Destroy(c);
    EXPECT_FALSE(A->HasInstance(c));
    EXPECT_TRUE(B->Instances().Empty());
    EXPECT_TRUE(C->Instances().Empty());
    EXPECT_EQ(AllInstancesList().Size(), 1);
}

TEST_F(Tables, ObjectVariablesGoToTheFirstInstanceOnceThereIsOne) {
    ObjectVariableTable* A = game.GetObjectVariableTable(1);
    const ValueHandle* own = A->VariableHandle(70);
    EXPECT_EQ(own->value->GetType(), kUndefined);
    EXPECT_NE(dynamic_cast<ObjectVariableRef*>(own->value), nullptr);
    InstanceVariableTable* t = game.Create(1);
    // Same address, not just the same value: once an instance exists, the object hands out that
    // instance's own holder. What a caller gets therefore depends on when it asks.
    EXPECT_EQ(A->VariableHandle(70), GetInstanceVariable(t, 70));

    ScopedHandle obj(NewEmptyValue(kUndefined));
    obj->AssignObject(A);
    { ScopedHandle f(obj->Field(70)); f->AssignInt(8); }
    EXPECT_EQ(Var(t, 70).value->ToInt(), 8);
}

TEST_F(Tables, PooledInstancesComeBackWithTheirVariables) {
    ObjectVariableTable* P = game.GetObjectVariableTable(4);
    // The pooled flag in the definition selects a different class of table; the behaviour below
    // belongs to that class.
    ASSERT_NE(dynamic_cast<PooledObjectVariableTable*>(P), nullptr);
    InstanceVariableTable* a = game.Create(4);
    InstanceVariableTable* b = game.Create(4);
    Var(a, 90).value->AssignString(U"kept");
    game.Destroy(a);
    game.Destroy(b);
    // Destroyed instances leave the list at once, even though their tables are kept for reuse.
    EXPECT_TRUE(P->Instances().Empty());
    InstanceVariableTable* again = game.Create(4);
    EXPECT_EQ(again, a);  // destroyed first, reused first
    // Variable 90 isn't reset by destroying the instance, so a reused one starts with what it held
    // before and not with undefined variables.
    EXPECT_EQ(StringOf(*Var(again, 90).value), U"kept");
    EXPECT_NE(again->GetId(), 120001);
    EXPECT_EQ(game.Create(4), b);
    // Both waiting instances are taken by now, so a third creation has to make a new one and must
    // not fail.
    EXPECT_NE(game.Create(4), nullptr);
}

// ------------------------------------------------------ variable references

TEST_F(Tables, ObjectVariableReferencesReadFirstAndWriteAll) {
    ObjectVariableTable* A = game.GetObjectVariableTable(1);
    // The copy must be taken before the first creation. Afterwards VariableHandle returns the
    // instance's own holder, and the test would no longer go through the reference.
    ValueHandle ref = CopyHandle(*A->VariableHandle(80));  // kept while the object has no instance
    EXPECT_EQ(ref.value->ToInt(), 0);
    EXPECT_EQ(ref.value->ToReal(), 0.0);
    EXPECT_FALSE(ref.value->ToBool());
    EXPECT_TRUE(ref.value->GetString()->empty());
    ref.value->AssignInt(4);  // reaches nobody, not even later instances
    InstanceVariableTable* a = game.Create(1);
    EXPECT_EQ(Var(a, 80).value->GetType(), kUndefined);

    InstanceVariableTable* b = game.Create(2);  // a child instance counts too
    InstanceVariableTable* c = game.Create(3);
    // Reaches a, b and c, although b and c belong to child objects, because they are in A's list
    // as well.
    ref.value->AssignInt(6);
    for (InstanceVariableTable* t : {a, b, c}) EXPECT_EQ(Var(t, 80).value->ToInt(), 6);
    Var(b, 80).value->AssignInt(7);
    EXPECT_EQ(ref.value->ToInt(), 6);  // the first to join
    EXPECT_EQ(ref.value->GetType(), kUndefined);
    // The addition is carried out in each instance on its own value: b goes from 7 to 17 and c
    // from 6 to 16. Adding to the first value and storing the sum everywhere would give 16 for b.
    ref.value->AddAssignInt(10);
    EXPECT_EQ(Var(b, 80).value->ToInt(), 17);
    EXPECT_EQ(Var(c, 80).value->ToInt(), 16);
    ref.value->AssignObject(A);  // not written through
    EXPECT_EQ(Var(a, 80).value->GetType(), kInteger);
    { ScopedHandle e(ref.value->ArrayElement(1)); e->AssignInt(3); }
    EXPECT_EQ(Var(a, 80).value->GetType(), kArray);
    // A handle from CopyHandle is a plain one and holds a counted reference, so it is released by
    // hand.
    ReleaseHandle(ref);
}

// -------------------------------------------------------------- with-loops

const auto RunWith = vrtkit::RunWithLoop;

TEST_F(Tables, WithLoopsOverObjectsWalkTheLiveList) {
    ScopedHandle parent(NewEmptyValue(kUndefined));
    parent->AssignObject(game.GetObjectVariableTable(1));
    EXPECT_TRUE(RunWith(parent.get(), [](InstanceVariableTable*) {}).empty());

    InstanceVariableTable* a = game.Create(1);
    InstanceVariableTable* c = game.Create(3);
    InstanceVariableTable* b = game.Create(2);
    // The order is that of joining, a, c, b, with the instances of the child objects mixed in
    // where they were created and not grouped by object.
    EXPECT_EQ(RunWith(parent.get(), [](InstanceVariableTable*) {}),
              (std::vector<int>{a->GetId(), c->GetId(), b->GetId()}));

    bool created = false;
    int newId = 0;
    const std::vector<int> visited = RunWith(parent.get(), [&](InstanceVariableTable*) {
        // Without this flag the loop would never end: each visit would add another instance to the
        // list being walked, and that one would be visited too.
        if (!created) {
            created = true;
            newId = game.Create(3)->GetId();  // joins the end of the list
        }
    });
    EXPECT_EQ(visited, (std::vector<int>{a->GetId(), c->GetId(), b->GetId(), newId}));
}

TEST_F(Tables, WithLoopsSurviveDestroyingTheCurrentInstance) {
    ScopedHandle parent(NewEmptyValue(kUndefined));
    parent->AssignObject(game.GetObjectVariableTable(1));
    std::vector<InstanceVariableTable*> made;
    // Alternates between objects 1 and 2, so the list being walked holds instances of the parent
    // and of a child.
    for (int k = 0; k < 4; ++k) made.push_back(game.Create(k % 2 ? 2 : 1));
    std::vector<int> ids;
    // The ids are copied beforehand because the tables are gone by the time the result is checked.
    for (InstanceVariableTable* t : made) ids.push_back(t->GetId());
    // Destroy the instance the loop stands on, and at the second one also
    // the one that follows it.
    const std::vector<int> visited = RunWith(parent.get(), [&](InstanceVariableTable* self) {
        // Read before Destroy, since the table can't be relied on to keep its id afterwards.
        const int id = self->GetId();
        game.Destroy(self);
        // Step by step: the second visit removes both the current instance and made[2], the one
        // the loop would go to next. A successor remembered before the body ran would now be
        // stale; the loop must arrive at made[3].
        if (id == ids[1]) game.Destroy(made[2]);
    });
    EXPECT_EQ(visited, (std::vector<int>{ids[0], ids[1], ids[3]}));
    EXPECT_TRUE(game.GetObjectVariableTable(1)->Instances().Empty());
}

TEST_F(Tables, WithLoopsOverOtherValuesRunAtMostOnce) {
    InstanceVariableTable* t = game.Create(1);
    // A plain integer designates the instance with that id, so the loop runs once. 5 and -4 below
    // belong to no instance and give an empty run.
    ScopedHandle id(NewIntValue(t->GetId()));
    EXPECT_EQ(RunWith(id.get(), [](InstanceVariableTable*) {}), (std::vector<int>{t->GetId()}));
    for (int notAnId : {5, -4}) {
        ScopedHandle v(NewIntValue(notAnId));
        EXPECT_TRUE(RunWith(v.get(), [](InstanceVariableTable*) {}).empty());
    }
    ValueHandle ih;
    MakeInstanceRefValue(ih, t);
    ScopedHandle inst(ih);
    // Driven by hand here, as the count of the value can't be observed from within RunWith.
    InstanceIterator* it = CreateInstanceIterator(inst.get());
    EXPECT_TRUE(it->HasCurrent());
    EXPECT_EQ(*inst.get().count, 2);  // the iterator shares the value
    it->Advance();
    // Asked twice on purpose: once the single instance has been passed, asking again must not
    // bring it back.
    EXPECT_FALSE(it->HasCurrent());
    EXPECT_FALSE(it->HasCurrent());
    // The iterator is ended through its own Delete, which also gives up its reference to the
    // value; the count falls from 2 back to 1.
    it->Delete();
    EXPECT_EQ(*inst.get().count, 1);
    // Values that designate no instance never run the body.
    for (ValueHandle h : {NewRealValue(1.0), NewStringValue(U"s"), NewEmptyValue(kUndefined)}) {
        // The handles made in the loop header are plain ones, so each is taken over here to be
        // released at the end of its turn.
        ScopedHandle v(h);
        EXPECT_TRUE(RunWith(v.get(), [](InstanceVariableTable*) {}).empty());
    }
}

}  // namespace
