// Element and field access, assignment and compound assignment.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "vrtkit/FakeGame.h"

using namespace vrt;
using vrtkit::FakeGame;
using vrtkit::PoolLevels;

namespace {

// Each test gets a new fixture and so its own game. The handles are locals of the test body and
// are released before the fixture's game is destroyed.
class Assignment : public ::testing::Test {
protected:
    FakeGame game;
};

// Reads the size from the array's storage without going through ArrayElement, which would grow
// what is being measured. 0 stands both for an empty array and for a value that is no array, so
// tests check the type as well where that matters.
size_t ArraySize(ScriptValueInterface& v) {
    if (v.GetType() != kArray) return 0;
    // The downcast holds only for a value that really is a ScriptValue; a variable reference must
    // not be passed in.
    return static_cast<ValueArray*>(static_cast<ScriptValue&>(v).RawPointer())->elements.size();
}

// Looks at an element in place, so checking a gap does not create or convert anything. The value
// must already be an array; an index past the end makes at() throw instead of growing it.
int32_t ElementType(ScriptValueInterface& v, uint32_t i) {
    return static_cast<ValueArray*>(static_cast<ScriptValue&>(v).RawPointer())->elements.at(i).value->GetType();
}

// An element access changes the value it is made on. Undefined becomes an array, a number becomes
// an array with itself as element 0, and a string stays as it is.
TEST_F(Assignment, ArrayElementGrowsAndConvertsNumbers) {
    ScopedHandle x(NewEmptyValue(kUndefined));
    {
        // The inner scope releases the element handle before the array is inspected, a pattern
        // used throughout these tests.
        ScopedHandle e(x->ArrayElement(3));
        e->AssignInt(9);
    }
    ASSERT_EQ(x->GetType(), kArray);
    // Index 3 needs four elements; 0 to 2 are filled with undefined.
    EXPECT_EQ(ArraySize(*x), 4u);
    EXPECT_EQ(ElementType(*x, 0), kUndefined);
    { ScopedHandle e(x->ArrayElement(3)); EXPECT_EQ(e->ToInt(), 9); }

    // The integer 7 is kept as element 0, index 2 receives 5, and the gap at index 1 stays
    // undefined, which makes three elements.
    ScopedHandle seven(NewIntValue(7));
    { ScopedHandle e(seven->ArrayElement(2)); e->AssignInt(5); }
    ASSERT_EQ(ArraySize(*seven), 3u);
    { ScopedHandle e(seven->ArrayElement(0)); EXPECT_EQ(e->ToInt(), 7); EXPECT_EQ(e->GetType(), kInteger); }
    EXPECT_EQ(ElementType(*seven, 1), kUndefined);
    { ScopedHandle e(seven->ArrayElement(2)); EXPECT_EQ(e->ToInt(), 5); }

    // A real number keeps its kind as element 0, even though the access itself writes nothing.
    ScopedHandle real(NewRealValue(2.5));
    { ScopedHandle e(real->ArrayElement(0)); EXPECT_EQ(e->GetType(), kReal); EXPECT_EQ(e->ToReal(), 2.5); }

    // Reading beyond the end grows the array as writing does.
    { ScopedHandle e(seven->ArrayElement(10)); EXPECT_EQ(e->GetType(), kUndefined); }
    // Only index 10 was read, yet the size went from 3 to 11.
    EXPECT_EQ(ArraySize(*seven), 11u);

    // Writing to an element of a string is lost: neither the type nor the text changes.
    ScopedHandle text(NewStringValue(U"abc"));
    { ScopedHandle e(text->ArrayElement(0)); e->AssignInt(1); }
    EXPECT_EQ(text->GetType(), kString);
    EXPECT_EQ(StringOf(*text), U"abc");
}

// A row is an array stored as an element of the outer array. Access at (1, 2) makes two outer
// elements, and only row 1 gets three cells; row 0 stays undefined and is not filled with an empty
// row.
TEST_F(Assignment, ArrayElement2DMakesRowsOfTheirOwn) {
    ScopedHandle x(NewEmptyValue(kUndefined));
    { ScopedHandle e(x->ArrayElement2D(1, 2)); e->AssignReal(0.5); }
    ASSERT_EQ(ArraySize(*x), 2u);
    // Reading the cell in two steps through ArrayElement shows that the 2D form uses the same
    // storage as nested access.
    ScopedHandle row(x->ArrayElement(1));
    EXPECT_EQ(ArraySize(*row), 3u);
    ScopedHandle cell(row->ArrayElement(2));
    EXPECT_EQ(cell->ToReal(), 0.5);
    EXPECT_EQ(ElementType(*x, 0), kUndefined);
}

// An index that is too large yields a detached element and leaves the value untouched. The
// accepted and refused cases here place the limit somewhere above 1000 and at or below 900000.
TEST_F(Assignment, HugeIndexesAreRefusedWithoutExhaustingThePools) {
    ScopedHandle x(NewEmptyValue(kUndefined));
    // Shows how a negative script index arrives: -1.0 converts to the largest unsigned value, so a
    // single upper check catches it.
    ScopedHandle minusOne(NewRealValue(-1.0));
    const uint32_t index = minusOne->ToUInt32();
    EXPECT_EQ(index, 4294967295u);
    // Levels are taken after x exists and compared once the inner scope has released its handles,
    // so any difference would come from the refused accesses.
    const PoolLevels before = PoolLevels::Now();
    {
        ScopedHandle e(x->ArrayElement(index));
        e->AssignInt(3);  // lost: the element belongs to nothing
        // The 2D form is refused by its row alone; column 0 would be acceptable.
        ScopedHandle e2(x->ArrayElement2D(2000000, 0));
    }
    EXPECT_EQ(PoolLevels::Now(), before);
    EXPECT_EQ(x->GetType(), kUndefined);
    EXPECT_TRUE(game.Logged("refused"));

    // The order inside the access matters: if the number were turned into an array before the
    // index check, the refusal would lose the 4.
    ScopedHandle n(NewIntValue(4));
    { ScopedHandle e(n->ArrayElement(900000)); }
    EXPECT_EQ(n->GetType(), kInteger);  // refused before the value changes
    EXPECT_EQ(n->ToInt(), 4);
    { ScopedHandle e(x->ArrayElement(1000)); }
    // A thousand elements and one more are granted to the same value that was refused before, so a
    // refusal leaves it usable.
    EXPECT_EQ(ArraySize(*x), 1001u);
}

// An element of an alarm array is a reference to a counter, not a copy, so assigning through it
// changes the AlarmArray itself.
TEST_F(Assignment, AlarmArraysHandOutCountersAsAlarmReferences) {
    // Declared before the handle that is given its address, so it is destroyed after it.
    AlarmArray alarms;
    ValueHandle h;
    MakeAlarmArrayValue(h, &alarms);
    ScopedHandle arr(h);
    {
        ScopedHandle ref(arr->ArrayElement(3));
        EXPECT_EQ(ref->GetType(), kAlarmRef);
        // A counter stores whole numbers: 2.7 becomes 2.
        ref->AssignReal(2.7);
    }
    EXPECT_EQ(alarms.Length(), 4u);
    // Access to index 3 raises the length to 4 but makes only that counter. Counter 0 is still
    // absent and Find returns null for it.
    EXPECT_EQ(alarms.Find(0), nullptr);
    ASSERT_NE(alarms.Find(3), nullptr);
    EXPECT_EQ(alarms.Find(3)->Get(), 2);
    { ScopedHandle ref(arr->ArrayElement(3)); ref->AssignInt(-1); }
    // Negative counts are stored as given and not raised to 0.
    EXPECT_EQ(alarms.Find(3)->Get(), -1);
    { ScopedHandle ref(arr->ArrayElement(0xFFFFFFFFu)); EXPECT_EQ(ref->GetType(), kUndefined); }
    // The refused index gave an undefined element and did not change the length.
    EXPECT_EQ(alarms.Length(), 4u);
}

// What a field access means depends on the value: an undefined value becomes a variable table, and
// an integer is taken as an instance id. A field never assigned, such as 785 on the new table,
// reads as an integer.
TEST_F(Assignment, FieldAccessByType) {
    ScopedHandle u(NewEmptyValue(kUndefined));
    { ScopedHandle f(u->Field(5)); f->AssignInt(3); }
    ASSERT_EQ(u->GetType(), kVariableTable);
    { ScopedHandle f(u->Field(5)); EXPECT_EQ(f->ToInt(), 3); }
    { ScopedHandle f(u->Field(785)); EXPECT_EQ(f->GetType(), kInteger); }

    ScopedHandle three(NewIntValue(3));  // no instance has id 3
    {
        ScopedHandle f(three->Field(5));
        EXPECT_EQ(f->GetType(), kInteger);
        EXPECT_EQ(f->ToInt(), 0);
        // A count of 1 means that the test's handle is the only owner, so nothing written through
        // it could reach an instance.
        EXPECT_EQ(*f.get().count, 1);  // belongs to nothing
    }
    // With a live instance the same integer access reaches real storage, as the text written to
    // variable 40 is then found in the instance.
    game.DefineObject(2);
    InstanceVariableTable* inst = game.Create(2);
    ScopedHandle id(NewIntValue(inst->GetId()));
    { ScopedHandle f(id->Field(40)); f->AssignString(U"hi"); }
    EXPECT_EQ(StringOf(*GetInstanceVariable(inst, 40)->value), U"hi");
    ScopedHandle r(NewRealValue(1.0));
    { ScopedHandle f(r->Field(1)); EXPECT_EQ(f->ToInt(), 0); }
}

// The outcome of an assignment depends on the type the target had before, not only on the source.
// The cases go through real, integer, undefined, string and table targets.
TEST_F(Assignment, AssignmentByTargetAndSourceType) {
    game.DefineObject(1);
    ScopedHandle x(NewRealValue(2.5));
    // A real target stays real when given an integer, so 3 is stored as 3.0. The opposite case
    // below differs: an integer target given 0.5 becomes real.
    x->AssignInt(3);
    EXPECT_EQ(x->GetType(), kReal);
    EXPECT_EQ(x->ToReal(), 3.0);
    ScopedHandle four(NewIntValue(4));
    four->AssignReal(0.5);
    EXPECT_EQ(four->GetType(), kReal);

    ValueHandle ih;
    MakeInstanceRefValue(ih, game.Create(1));
    ScopedHandle inst(ih);
    ScopedHandle y(NewEmptyValue(kUndefined));
    // An instance reference is not kept as such; the target receives the instance's id as an
    // integer.
    y->Assign(*inst);
    EXPECT_EQ(y->GetType(), kInteger);
    EXPECT_EQ(y->ToInt(), 120001);

    SpriteHandle* sprite = game.GetSpriteHandle(33);
    ScopedHandle s(NewEmptyValue(kUndefined));
    s->AssignSprite(sprite);
    // Taken while s already holds the sprite. The later check for one more reference thus shows
    // that z shares the sprite and that y, which took only the index 33, added none.
    const int32_t refs = sprite->count;
    y->Assign(*s);  // integer target: the sprite index
    EXPECT_EQ(y->GetType(), kInteger);
    EXPECT_EQ(y->ToInt(), 33);
    ScopedHandle z(NewEmptyValue(kUndefined));
    z->Assign(*s);
    EXPECT_EQ(z->GetType(), kSprite);
    EXPECT_EQ(sprite->count, refs + 1);

    ScopedHandle arr(NewEmptyValue(kArray));
    ScopedHandle list(NewEmptyValue(kUndefined));
    list->AssignList(ValueList::Create());
    // An integer target ignores sources it cannot turn into a number: with an empty array and with
    // a list it keeps both its type and its 6.
    for (ScriptValueInterface* src : {arr.get().value, list.get().value}) {
        ScopedHandle t(NewIntValue(6));
        t->Assign(*src);
        EXPECT_EQ(t->GetType(), kInteger);
        EXPECT_EQ(t->ToInt(), 6);
    }

    ScopedHandle str(NewStringValue(U"abc"));
    ScopedHandle one(NewIntValue(1));
    // A string target gives up its text and takes over the source's type, unlike the integer
    // target above.
    str->Assign(*one);
    EXPECT_EQ(str->GetType(), kInteger);
    ScopedHandle str2(NewStringValue(U"abc"));
    str2->Assign(*arr);  // a string target is cleared first whatever the source
    EXPECT_EQ(str2->GetType(), kUndefined);

    ScopedHandle tableSrc(NewEmptyValue(kVariableTable));
    { ScopedHandle f(tableSrc->Field(1)); f->AssignInt(1); }
    ScopedHandle tableDst(NewEmptyValue(kUndefined));
    // Assigning a table gives the target a table of its own but does not bring the variables
    // along, so field 1 is undefined in the destination.
    tableDst->Assign(*tableSrc);
    ASSERT_EQ(tableDst->GetType(), kVariableTable);
    { ScopedHandle f(tableDst->Field(1)); EXPECT_EQ(f->GetType(), kUndefined); }

    // Self-assignment keeps the text.
    ScopedHandle self(NewStringValue(U"same"));
    // As string targets are cleared before they are filled, assigning a value to itself would lose
    // the text without a special case.
    self->Assign(*self);
    // The operand is the target's own string, so the append has to cope with its source growing
    // while it is read.
    self->AppendString(*self->GetString());
    EXPECT_EQ(StringOf(*self), U"samesame");
}

// Paths and grids are copied into an undefined target, not shared. An integer target keeps its
// type when given a path.
TEST_F(Assignment, PathAndGridAssignmentCopies) {
    PathValue* path = new PathValue();
    path->totalLength = 10;
    path->points.push_back({1, 2, 0.5});
    ScriptValue source(path);
    ScopedHandle t(NewEmptyValue(kUndefined));
    t->Assign(source);
    ASSERT_NE(t->GetPath(), nullptr);
    // A different address together with the same number of points shows a real copy and not a
    // second pointer to one path.
    EXPECT_NE(t->GetPath(), path);
    EXPECT_EQ(t->GetPath()->points.size(), 1u);
    ScopedHandle i(NewIntValue(1));
    i->Assign(source);
    EXPECT_EQ(i->GetType(), kInteger);

    MotionGrid* grid = new MotionGrid();
    grid->columns = 2;
    grid->rows = 1;
    grid->cells = {1, 0};
    ScriptValue gridSource(grid);
    ScopedHandle g(NewEmptyValue(kUndefined));
    g->Assign(gridSource);
    ASSERT_NE(g->GetMotionGrid(), nullptr);
    // Compares cell contents; the addresses are not checked in the grid case.
    EXPECT_EQ(g->GetMotionGrid()->cells, grid->cells);
}

// Walks one value through a series of owned payloads, each assignment replacing the one before, to
// exercise the release of the old payload.
TEST_F(Assignment, OwnedPayloadsAreFreedWhenOverwritten) {
    game.DefineObject(1);
    const int surface = game.CreateSurface(4, 4);
    ScopedHandle v(NewEmptyValue(kUndefined));
    v->AssignSurface(new SurfaceHandle(surface));
    v->AssignObject(game.GetObjectVariableTable(1));
    // Replacing the surface handle queued exactly one removal, so the overwrite released the
    // surface and did so once.
    ASSERT_EQ(game.QueuedSurfaceRemovals().size(), 1u);
    EXPECT_EQ(v->GetType(), kObject);

    // Re-assigning the handle a value already holds keeps it.
    FontHandle* font = new FontHandle(3);
    v->AssignFont(font);
    // Freeing the old handle before comparing it with the new one would leave v holding freed
    // memory; reading 3 afterwards checks that the handle survived.
    v->AssignFont(font);
    EXPECT_EQ(v->GetFont()->Get(), 3);
    FileIndexHandle* file = new FileIndexHandle(2);
    v->AssignFile(file);
    v->AssignRoom(game.GetRoomIndexValue(1));
    v->AssignSound(StreamSoundHandle(1));
    v->AssignSurfaceSprite(new SurfaceSpriteHandle(1, 1));
    v->AssignType19(nullptr);
    // A null instance is stored as the number -1. The string target below shows that the type
    // becomes integer too.
    v->AssignInstanceId(nullptr);
    EXPECT_EQ(v->ToInt(), -1);
    ScopedHandle s(NewStringValue(U"x"));
    s->AssignInstanceId(nullptr);
    EXPECT_EQ(s->GetType(), kInteger);
}

// ------------------------------------------------------ compound assignment

struct Expect {
    int32_t type;
    // Used for integer and real results, and ignored for strings, arrays and undefined. A double
    // holds every 32-bit integer exactly, so the extreme values are not rounded.
    double number;
    ScriptString text;
};

// Maps a readable name to a new value whose handle the caller must release. The names must match
// exactly, spaces included.
ValueHandle Make(const char* kind) {
    const std::string k = kind;
    if (k == "undefined") return NewEmptyValue(kUndefined);
    if (k == "int 4") return NewIntValue(4);
    if (k == "int 7") return NewIntValue(7);
    if (k == "int -7") return NewIntValue(-7);
    if (k == "int max") return NewIntValue(INT32_MAX);
    if (k == "int min") return NewIntValue(INT32_MIN);
    if (k == "real 1.5") return NewRealValue(1.5);
    if (k == "real 7") return NewRealValue(7.0);
    if (k == "string a") return NewStringValue(U"a");
    if (k == "int 3") return NewIntValue(3);
    if (k == "int 2") return NewIntValue(2);
    if (k == "int 0") return NewIntValue(0);
    if (k == "int 1") return NewIntValue(1);
    if (k == "int -1") return NewIntValue(-1);
    if (k == "real 0.5") return NewRealValue(0.5);
    if (k == "real 2") return NewRealValue(2.0);
    if (k == "string b") return NewStringValue(U"b");
    if (k == "array") return NewEmptyValue(kArray);
    // An unknown name marks the test as failed but does not stop it, so a usable value is still
    // returned to the caller.
    ADD_FAILURE() << "unknown value kind " << k;
    return NewEmptyValue(kUndefined);
}

struct CompoundRow {
    const char* op;
    const char* target;
    // The first character decides: "int 3" starts with a letter and is built by Make, while "-1"
    // and "0.5" are parsed as numbers.
    const char* operand;  // a value kind for value operations, else a number
    Expect expect;
};

// Picks the method by name so that the cases can stand in one table. The operations on whole
// values dereference v, so their rows must name a value kind. AppendString ignores the operand and
// always appends "b", which is why its rows carry a filler "0".
void Apply(ScriptValueInterface& target, const std::string& op, const char* operand) {
    const double n = std::atof(operand);
    // Stays empty for numeric operands; only the operations that do not use it may run then.
    ScopedHandle v;
    if (std::isalpha(static_cast<unsigned char>(operand[0]))) v = ScopedHandle(Make(operand));
    if (op == "AddAssign") target.AddAssign(*v);
    else if (op == "AddAssignReal") target.AddAssignReal(n);
    else if (op == "AppendString") target.AppendString(U"b");
    else if (op == "AddAssignInt") target.AddAssignInt(static_cast<int32_t>(n));
    else if (op == "SubtractAssign") target.SubtractAssign(*v);
    else if (op == "SubtractAssignReal") target.SubtractAssignReal(n);
    else if (op == "SubtractAssignInt") target.SubtractAssignInt(static_cast<int32_t>(n));
    else if (op == "MultiplyAssign") target.MultiplyAssign(*v);
    else if (op == "MultiplyAssignReal") target.MultiplyAssignReal(n);
    else if (op == "MultiplyAssignInt") target.MultiplyAssignInt(static_cast<int32_t>(n));
    else if (op == "DivideAssign") target.DivideAssign(*v);
    else if (op == "DivideAssignReal") target.DivideAssignReal(n);
    else if (op == "DivideAssignInt") target.DivideAssignInt(static_cast<int32_t>(n));
    else ADD_FAILURE() << "unknown operation " << op;
}

// One row per case. Undefined acts as a zero of the operand's kind, so subtracting integer 3 gives
// -3 and subtracting real 2 gives -2.0. Integer results wrap, so the maximum plus 1 is the minimum
// and the maximum times 2 is -2. An operand that does not fit, such as a string added to an
// integer, leaves the target as it was.
TEST_F(Assignment, EveryCompoundAssignmentCell) {
    const double inf = std::numeric_limits<double>::infinity();
    const Expect undef{kUndefined, 0, U""};
    // The division rows need the most care. Integers truncate toward zero, so 7 by 2 is 3 and -7
    // by 2 is -3. Division by integer 0 leaves an integer target alone but makes a real one
    // infinite, and the minimum divided by -1 stays the minimum. A real operand turns integer 7
    // into 3.5.
    const std::vector<CompoundRow> rows = {
        {"AddAssign", "undefined", "real 0.5", {kReal, 0.5, U""}},
        {"AddAssign", "undefined", "int 3", {kInteger, 3, U""}},
        {"AddAssign", "undefined", "string b", undef},
        {"AddAssign", "int 4", "real 0.5", {kReal, 4.5, U""}},
        {"AddAssign", "int 4", "int 3", {kInteger, 7, U""}},
        {"AddAssign", "int 4", "string b", {kInteger, 4, U""}},
        {"AddAssign", "int max", "int 1", {kInteger, INT32_MIN, U""}},
        {"AddAssign", "real 1.5", "int 3", {kReal, 4.5, U""}},
        {"AddAssign", "real 1.5", "real 0.5", {kReal, 2.0, U""}},
        {"AddAssign", "string a", "string b", {kString, 0, U"ab"}},
        {"AddAssign", "string a", "int 3", {kString, 0, U"a"}},
        {"AddAssignReal", "undefined", "0.5", {kReal, 0.5, U""}},
        {"AddAssignReal", "int 4", "0.5", {kReal, 4.5, U""}},
        {"AddAssignReal", "real 1.5", "0.5", {kReal, 2.0, U""}},
        {"AddAssignReal", "string a", "0.5", {kString, 0, U"a"}},
        {"AppendString", "string a", "0", {kString, 0, U"ab"}},
        {"AppendString", "undefined", "0", undef},
        {"AppendString", "int 4", "0", {kInteger, 4, U""}},
        {"AddAssignInt", "undefined", "5", {kInteger, 5, U""}},
        {"AddAssignInt", "int 4", "5", {kInteger, 9, U""}},
        {"AddAssignInt", "int max", "1", {kInteger, INT32_MIN, U""}},
        {"AddAssignInt", "real 1.5", "5", {kReal, 6.5, U""}},
        {"AddAssignInt", "string a", "5", {kString, 0, U"a"}},
        {"SubtractAssign", "undefined", "real 2", {kReal, -2.0, U""}},
        {"SubtractAssign", "undefined", "int 3", {kInteger, -3, U""}},
        {"SubtractAssign", "undefined", "string b", undef},
        {"SubtractAssign", "int 4", "real 0.5", {kReal, 3.5, U""}},
        {"SubtractAssign", "int 4", "int 3", {kInteger, 1, U""}},
        {"SubtractAssign", "int min", "int 1", {kInteger, INT32_MAX, U""}},
        {"SubtractAssign", "real 1.5", "int 3", {kReal, -1.5, U""}},
        {"SubtractAssign", "real 1.5", "real 0.5", {kReal, 1.0, U""}},
        {"SubtractAssign", "string a", "string b", {kString, 0, U"a"}},
        {"SubtractAssignReal", "undefined", "2", {kReal, -2.0, U""}},
        {"SubtractAssignReal", "int 4", "0.5", {kReal, 3.5, U""}},
        {"SubtractAssignReal", "real 1.5", "0.5", {kReal, 1.0, U""}},
        {"SubtractAssignInt", "undefined", "3", {kInteger, -3, U""}},
        {"SubtractAssignInt", "int 4", "3", {kInteger, 1, U""}},
        {"SubtractAssignInt", "real 1.5", "3", {kReal, -1.5, U""}},
        {"MultiplyAssign", "undefined", "real 2", {kReal, 0.0, U""}},
        {"MultiplyAssign", "undefined", "int 3", {kInteger, 0, U""}},
        {"MultiplyAssign", "int 4", "real 0.5", {kReal, 2.0, U""}},
        {"MultiplyAssign", "int 4", "int 3", {kInteger, 12, U""}},
        {"MultiplyAssign", "int max", "int 2", {kInteger, -2, U""}},
        {"MultiplyAssign", "real 1.5", "int 3", {kReal, 4.5, U""}},
        {"MultiplyAssign", "real 1.5", "string b", {kReal, 1.5, U""}},
        {"MultiplyAssignReal", "undefined", "5", {kReal, 0.0, U""}},
        {"MultiplyAssignReal", "int 4", "0.5", {kReal, 2.0, U""}},
        {"MultiplyAssignReal", "real 1.5", "2", {kReal, 3.0, U""}},
        {"MultiplyAssignInt", "undefined", "5", {kInteger, 0, U""}},
        {"MultiplyAssignInt", "int 4", "5", {kInteger, 20, U""}},
        {"MultiplyAssignInt", "real 1.5", "2", {kReal, 3.0, U""}},
        {"DivideAssign", "undefined", "real 2", {kReal, 0.0, U""}},
        {"DivideAssign", "undefined", "int 3", {kInteger, 0, U""}},
        {"DivideAssign", "int 7", "int 2", {kInteger, 3, U""}},
        {"DivideAssign", "int -7", "int 2", {kInteger, -3, U""}},
        {"DivideAssign", "int 7", "int 0", {kInteger, 7, U""}},
        {"DivideAssign", "int min", "int -1", {kInteger, INT32_MIN, U""}},
        {"DivideAssign", "int 7", "real 2", {kReal, 3.5, U""}},
        {"DivideAssign", "real 7", "int 2", {kReal, 3.5, U""}},
        {"DivideAssign", "real 7", "int 0", {kReal, inf, U""}},
        {"MultiplyAssign", "real 1.5", "real 2", {kReal, 3.0, U""}},
        {"MultiplyAssign", "int 4", "string b", {kInteger, 4, U""}},
        {"SubtractAssign", "int 4", "string b", {kInteger, 4, U""}},
        {"DivideAssign", "real 7", "real 2", {kReal, 3.5, U""}},
        {"DivideAssign", "int 7", "string b", {kInteger, 7, U""}},
        {"DivideAssign", "undefined", "string b", undef},
        {"AddAssign", "array", "int 3", {kArray, 0, U""}},
        {"AddAssignInt", "array", "3", {kArray, 0, U""}},
        {"DivideAssignInt", "string a", "2", {kString, 0, U"a"}},
        {"DivideAssignReal", "undefined", "2", {kReal, 0.0, U""}},
        {"DivideAssignReal", "int 7", "2", {kReal, 3.5, U""}},
        {"DivideAssignReal", "real 7", "2", {kReal, 3.5, U""}},
        {"DivideAssignInt", "undefined", "2", {kInteger, 0, U""}},
        {"DivideAssignInt", "int 7", "2", {kInteger, 3, U""}},
        {"DivideAssignInt", "int -7", "2", {kInteger, -3, U""}},
        {"DivideAssignInt", "int 7", "0", {kInteger, 7, U""}},
        {"DivideAssignInt", "int min", "-1", {kInteger, INT32_MIN, U""}},
        {"DivideAssignInt", "real 7", "0", {kReal, inf, U""}},
    };
    for (const CompoundRow& row : rows) {
        // Adds the operation, target and operand to any failure message inside this iteration,
        // since the line number is the same for all rows.
        SCOPED_TRACE(std::string(row.op) + " on " + row.target + " with " + row.operand);
        ScopedHandle target(Make(row.target));
        Apply(*target, row.op, row.operand);
        // A wrong type ends the whole test at this row, so later rows are not run and the value is
        // not read as a type it does not have.
        ASSERT_EQ(target->GetType(), row.expect.type);
        // An undefined result matches none of these branches, as its type is all there is to
        // check.
        if (row.expect.type == kString) {
            EXPECT_EQ(StringOf(*target), row.expect.text);
        } else if (row.expect.type == kReal) {
            // Allows the last few bits to differ, and two equal infinities also compare as equal.
            EXPECT_DOUBLE_EQ(target->ToReal(), row.expect.number);
        } else if (row.expect.type == kInteger) {
            EXPECT_EQ(target->ToInt(), static_cast<int32_t>(row.expect.number));
        } else if (row.expect.type == kArray) {
            EXPECT_EQ(ArraySize(*target), 0u);  // unchanged, not even element 0 made
        }
    }
}

}  // namespace
