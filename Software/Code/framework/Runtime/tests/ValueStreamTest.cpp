// The value stream: byte-exact records, round trips and rejected streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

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


// Pins down how script values turn into bytes and back, against a fake game that holds object 1
// and its child, object 2. ReadInto checks one read and how it ended; RoundTrip builds on it and
// compares the bytes of a second write with those of the first. Tests that compare with
// written-out records fix the layout itself, which a round trip alone can't do, since a change
// made to both the writer and the reader would pass it. The later tests feed damaged records and
// compare pool levels before and after, so a value left behind by an aborted read is noticed.
class ValueStream : public ::testing::Test {
protected:
    // Object 2 has parent 1, sprite 5 and depth 7; the 5 and the 7 come back in the expected bytes
    // of the instance record, so changing them here breaks that test.
    ValueStream() {
        game.DefineObject(1);
        game.DefineObject(2, 1, 5).depth = 7;
        // Object tables live as long as the game: make them before counting.
        game.GetObjectVariableTable(2);
    }
    // Reads bytes into a fresh value; the value is returned in `out`.
    bool ReadInto(const std::vector<uint8_t>& bytes, ScopedHandle& out) {
        // The handle gets a new undefined value at each call, so a test can reuse one handle for
        // several reads without the earlier result leaking into the next.
        out = ScopedHandle(NewEmptyValue(kUndefined));
        ByteStream stream(bytes.data(), bytes.size());
        const bool ok = out->Read(stream);
        // The return value and the stream's failure flag must agree, as callers may look at either
        // one.
        EXPECT_EQ(ok, !stream.Failed());
        if (ok) {
            // A reader that stops short would still return true; demanding that no bytes remain
            // catches it. It also means that callers can't pass records with trailing bytes.
            EXPECT_EQ(stream.Remaining(), 0u);
        }
        return ok;
    }
    // Compares bytes and not values, so the check works for kinds of values that have no equality
    // of their own. What the writer leaves out goes unnoticed here. The first write is returned so
    // that a caller can also compare it with an exact record.
    std::vector<uint8_t> RoundTrip(ScriptValueInterface& v) {
        const std::vector<uint8_t> bytes = WriteValueBytes(v);
        ScopedHandle back;
        EXPECT_TRUE(ReadInto(bytes, back));
        const std::vector<uint8_t> again = WriteValueBytes(*back);
        EXPECT_EQ(Hex(again), Hex(bytes));
        return bytes;
    }
    FakeGame game;
};

TEST_F(ValueStream, StringRecordsAreByteExact) {
    ScopedHandle ab(NewStringValue(U"AB"));
    // Type 3, a count of 2, then one 32-bit little-endian unit per character and a zero unit that
    // the count doesn't include.
    EXPECT_EQ(Hex(WriteValueBytes(*ab)), "03 00 00 00 02 00 00 00 41 00 00 00 42 00 00 00 00 00 00 00");
    ScopedHandle empty(NewStringValue(U""));
    // An empty string ends after its count of 0: no terminating zero follows, unlike in the record
    // above.
    EXPECT_EQ(Hex(WriteValueBytes(*empty)), "03 00 00 00 00 00 00 00");
    ScopedHandle v;
    // The count is 3 and the units are 41, 0, 42, then the terminator. The text stops at the inner
    // zero, but ReadInto still demands that the remaining units be consumed, or the next record in
    // a stream would start in the wrong place.
    ASSERT_TRUE(ReadInto(FromHex("03000000 03000000 41000000 00000000 42000000 00000000"), v));
    EXPECT_EQ(StringOf(*v), U"A");  // cut at the zero unit
    // FE FF FF FF is a length of -2. A negative length is accepted as an empty string, and no
    // units or terminator are expected after it.
    ASSERT_TRUE(ReadInto(FromHex("03000000 FEFFFFFF"), v));
    EXPECT_EQ(v->GetType(), kString);
    EXPECT_EQ(StringOf(*v), U"");
}

TEST_F(ValueStream, NumbersTablesAndPathsAreByteExact) {
    ScopedHandle i(NewIntValue(-2));
    EXPECT_EQ(Hex(WriteValueBytes(*i)), "01 00 00 00 FE FF FF FF");
    ScopedHandle r(NewRealValue(1.0));
    // A real is an 8-byte IEEE double, low byte first: 1.0 is 3FF0000000000000, so F0 3F comes
    // last.
    EXPECT_EQ(Hex(WriteValueBytes(*r)), "02 00 00 00 00 00 00 00 00 00 F0 3F");
    ScopedHandle table(NewEmptyValue(kVariableTable));
    // A table carries no count. It is a run of slot number and value pairs closed by an end
    // marker, so an empty one is the type code and the marker.
    EXPECT_EQ(Hex(WriteValueBytes(*table)), "08 00 00 00 EF BE AD DE");
    { ScopedHandle f(table->Field(3)); f->AssignInt(0); }
    // Slot 3 holds integer 0 and is written: what counts is whether a slot has a type, not whether
    // its value differs from zero.
    EXPECT_EQ(Hex(WriteValueBytes(*table)), Hex(Bytes().i32(8).i32(3).i32(1).i32(0).end().b));
    ScopedHandle noPath(NewEmptyValue(kPath));
    // A path value without a path is the type code and a single flag byte of 0, five bytes in all;
    // the flag is one byte wide, not four.
    EXPECT_EQ(Hex(WriteValueBytes(*noPath)), "0E 00 00 00 00");
    ScopedHandle u(NewEmptyValue(kUndefined));
    EXPECT_EQ(Hex(WriteValueBytes(*u)), "00 00 00 00");
}

TEST_F(ValueStream, ArraysRoundTrip) {
    // Asking an undefined value for an element turns it into an array. Element 2 is fetched but
    // not assigned, and this alone extends the array to three elements.
    ScopedHandle arr(NewEmptyValue(kUndefined));
    { ScopedHandle e(arr->ArrayElement(0)); e->AssignInt(5); }
    { ScopedHandle e(arr->ArrayElement(1)); e->AssignString(U"x"); }
    { ScopedHandle e(arr->ArrayElement(2)); }
    const std::vector<uint8_t> bytes = RoundTrip(*arr);
    // Type 4 and count 3, then the elements as complete records: integer 5, string "x" with its
    // terminator, and a bare type code 0 for the untouched element.
    EXPECT_EQ(Hex(bytes), Hex(Bytes().i32(4).i32(3).i32(1).i32(5).i32(3).i32(1).i32('x').i32(0).i32(0).b));
    ScopedHandle empty(NewEmptyValue(kArray));
    EXPECT_EQ(Hex(RoundTrip(*empty)), "04 00 00 00 00 00 00 00");
}

TEST_F(ValueStream, EveryKindOfValueRoundTrips) {
    // Each maker returns a handle with a reference that its caller must release. Some of them need
    // the fixture's game, hence std::function, which holds capturing and plain lambdas alike.
    std::vector<std::function<ValueHandle()>> makers = {
        [] { ValueHandle h; MakeColorValue(h, ColorValue(0.25, 0.5, 1.0)); return h; },
        [this] { ValueHandle h = NewEmptyValue(kUndefined); h.value->AssignRoom(game.GetRoomIndexValue(17)); return h; },
        [] { ValueHandle h = NewEmptyValue(kUndefined); h.value->AssignRoom(nullptr); return h; },
        [] { ValueHandle h; MakeSoundValue(h, StreamSoundHandle(4)); return h; },
        [] { ValueHandle h = NewEmptyValue(kUndefined); h.value->AssignFont(new FontHandle(6)); return h; },
        [] { ValueHandle h = NewEmptyValue(kUndefined); h.value->AssignFile(new FileIndexHandle(2)); return h; },
        [this] { ValueHandle h = NewEmptyValue(kUndefined); h.value->AssignSprite(game.GetSpriteHandle(44)); return h; },
        [] { ValueHandle h = NewEmptyValue(kUndefined); h.value->AssignSprite(new SpriteHandle(1512)); return h; },
        [] { return NewEmptyValue(kSprite); },
        [this] { ValueHandle h; MakeObjectValue(h, game.GetObjectVariableTable(2)); return h; },
        [] { ValueHandle h = NewEmptyValue(kUndefined); h.value->AssignSurfaceSprite(new SurfaceSpriteHandle(3, 1)); return h; },
        [] { ValueHandle h = NewEmptyValue(kUndefined); h.value->AssignType19(nullptr); return h; },
        [] {
            ValueHandle h = NewEmptyValue(kUndefined);
            ValueList* list = ValueList::Create();
            h.value->AssignList(list);
            ScopedHandle a(NewIntValue(1));
            ScopedHandle b(NewStringValue(U"two"));
            // The local handles a and b are released when the lambda returns, while the list is
            // written later, so its elements have to outlive them.
            ValueList::PushBack(list, a.get());
            ValueList::PushBack(list, b.get());
            return h;
        },
        [] {
            PathValue* p = new PathValue();
            p->totalLength = 12.5;
            p->points = {{1, 2, 0.25}, {3, 4, 0.75}};
            ScriptValue src(p);
            ValueHandle h = NewEmptyValue(kUndefined);
            // src is a local and ends with the lambda; h is what carries the path out, so Assign
            // must leave h with something that doesn't depend on src.
            h.value->Assign(src);
            return h;
        },
        [] {
            MotionGrid* g = new MotionGrid();
            g->left = 1; g->top = 2; g->columns = 3; g->rows = 2; g->cellWidth = 16; g->cellHeight = 8;
            // The number of cells must be columns times rows, here 3 * 2 = 6.
            g->cells = {0, 1, 0, 1, 1, 0};
            ScriptValue src(g);
            ValueHandle h = NewEmptyValue(kUndefined);
            h.value->Assign(src);
            return h;
        },
        [] {
            ValueHandle h = NewEmptyValue(kVariableTable);
            // Slot 784 is the last one a table has; a record naming slot 785 is rejected further
            // down. A two-dimensional array placed there covers the upper edge and nesting at
            // once.
            ValueHandle f = h.value->Field(784);
            ValueHandle e = f.value->ArrayElement2D(1, 1);
            e.value->AssignReal(-3.5);
            // Field and ArrayElement2D hand out counted references, and a plain ValueHandle
            // doesn't release itself. The values stay alive inside the table.
            ReleaseHandle(e);
            ReleaseHandle(f);
            return h;
        },
    };
    for (size_t k = 0; k < makers.size(); ++k) {
        // The makers have no names, so the index is what tells which kind of value failed.
        SCOPED_TRACE("maker " + std::to_string(k));
        ScopedHandle v(makers[k]());
        RoundTrip(*v);
    }
}

TEST_F(ValueStream, InstanceRecordIsByteExactAndReadsBackDetached) {
    InstanceVariableTable* inst = game.Create(2, 10.0, 20.0);
    { ScopedHandle f(inst->GetSelfValue()->Field(100)); f->AssignString(U"q"); }
    { ScopedHandle f(inst->GetSelfValue()->Field(50)); f->Assign(*inst->GetSelfValue()); }  // self by id: left out
    ValueHandle h;
    MakeInstanceRefValue(h, inst);
    ScopedHandle value(h);
    const int id = inst->GetId();
    Bytes expect;
    // The header is the type, the instance id and the object index. Then come variable number and
    // content pairs in ascending order. Mirrored built-ins are raw, with no type code, so a reader
    // has to know their width from the number; the others are full records.
    expect.i32(kInstance).i32(id).i32(2);
    expect.i32(2).f64(0).i32(3).f64(0);
    expect.i32(5).i32(kObject).i32(2);
    // The alarm array is a record inside the record: its owner's id, no counters as none is set,
    // and an end marker of its own, apart from the one that closes the instance.
    expect.i32(6).i32(kAlarmArray).i32(id).end();
    expect.i32(7).i32(5);
    expect.i32(8).i32(kColor).f64(1).f64(1).f64(1);
    expect.i32(9).f64(1).i32(10).f64(0).i32(11).f64(1).i32(12).f64(1);
    expect.i32(13).i32(kInteger).i32(-1);
    expect.i32(21).i32(kPath).u8(0);
    expect.i32(24).i32(7).i32(25).f64(0).i32(26).f64(0).i32(27).f64(0).i32(28).i32(0);
    expect.i32(29).i32(kReal).f64(0);
    expect.i32(33).i32(0).i32(34).i32(1).i32(35).i32(0).i32(36).f64(10).i32(37).f64(20).i32(38).f64(0).i32(39).f64(0);
    // Variable 50 was assigned the instance itself but goes out as an integer holding the id, so
    // the record doesn't nest itself.
    expect.i32(50).i32(kInteger).i32(id);
    expect.i32(100).i32(kString).i32(1).i32('q').i32(0);
    expect.i32(133).i32(-1);
    expect.end();
    const std::vector<uint8_t> bytes = WriteValueBytes(*value);
    EXPECT_EQ(Hex(bytes), Hex(expect.b));

    const PoolLevels before = PoolLevels::Now();
    {
        ScopedHandle back;
        ASSERT_TRUE(ReadInto(bytes, back));
        InstanceVariableTable* copy = back->ToInstance();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, inst);
        // A detached table has no record, though it keeps the id of the living instance. Code that
        // is handed such a table can't assume that GetRecord gives a pointer.
        EXPECT_EQ(copy->GetRecord(), nullptr);
        EXPECT_EQ(copy->GetId(), id);
        EXPECT_EQ(GetInstanceVariable(copy, kVarX)->value->ToReal(), 10.0);
        EXPECT_EQ(StringOf(*GetInstanceVariable(copy, 100)->value), U"q");
        EXPECT_EQ(GetInstanceVariable(copy, kVarId)->value->ToInstance(), copy);  // recreated by binding
        EXPECT_FALSE(game.GetObjectVariableTable(2)->HasInstance(copy));
        // The copy writes the same bytes without a record behind it, so the mirrored values must
        // come from the table itself.
        EXPECT_EQ(Hex(WriteValueBytes(*back)), Hex(bytes));
    }
    EXPECT_EQ(PoolLevels::Now(), before);  // the detached table went back to its pool
}

// A mirrored variable goes in its raw form only while its holder keeps the
// table's own reference; a holder given a value of its own writes that value
// as any variable does, with its type.
TEST_F(ValueStream, AMirroredVariableOverwrittenInItsHolderWritesTheHoldersValue) {
    InstanceVariableTable* inst = game.Create(2, 10.0, 20.0);
    ValueHandle* x = GetInstanceVariable(inst, kVarX);
    // Releasing first drops the holder's reference to the table's own mirrored value; the new
    // value then takes its place in the holder. Assigning through the handle would write into the
    // mirrored value and test something else.
    ReleaseHandle(*x);
    MakeRealValue(*x, 5.0);
    ValueHandle* depth = GetInstanceVariable(inst, kVarDepth);
    ReleaseHandle(*depth);
    MakeEmptyValue(*depth, kUndefined);
    ValueHandle h;
    MakeInstanceRefValue(h, inst);
    ScopedHandle value(h);
    const std::string bytes = Hex(WriteValueBytes(*value));
    // Variable 36 now carries the kReal type code before its 5.0, while its neighbour 37 is still
    // the raw 20.0. The fragment spans both, so the two forms are seen side by side.
    EXPECT_NE(bytes.find(Hex(Bytes().i32(36).i32(kReal).f64(5).i32(37).f64(20).b)), std::string::npos) << bytes;
    // depth (24), undefined, is left out: the path (21) comes right before hspeed (25).
    EXPECT_NE(bytes.find(Hex(Bytes().i32(21).i32(kPath).u8(0).i32(25).f64(0).b)), std::string::npos) << bytes;
}

TEST_F(ValueStream, InstanceCyclesTerminate) {
    InstanceVariableTable* a = game.Create(1);
    InstanceVariableTable* b = game.Create(1);
    ValueHandle ha, hb;
    MakeInstanceRefValue(ha, a);
    MakeInstanceRefValue(hb, b);
    ScopedHandle va(ha), vb(hb);
    // Variables hold instance values (not ids): a.60 = b, b.60 = a.
    GetInstanceVariable(a, 60)->value->~ScriptValueInterface();
    // Assigning an instance to a variable stores its id, so the value is destroyed in place and
    // rebuilt around the pointer. The handle's storage and count stay as they were.
    new (GetInstanceVariable(a, 60)->value) ScriptValue(b);
    GetInstanceVariable(b, 60)->value->~ScriptValueInterface();
    new (GetInstanceVariable(b, 60)->value) ScriptValue(a);
    const std::vector<uint8_t> bytes = WriteValueBytes(*va);
    // a's record nests b's, whose variable 60 goes out as a's id.
    const std::vector<uint8_t> nested = Bytes().i32(60).i32(kInstance).i32(b->GetId()).b;
    const std::vector<uint8_t> back60 = Bytes().i32(60).i32(kInteger).i32(a->GetId()).b;
    // The full record also holds the built-ins, which don't matter here, so the two fragments are
    // searched for instead. While a is being written, meeting it again inside b yields the integer
    // id, and that ends the recursion.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), nested.begin(), nested.end()), bytes.end());
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), back60.begin(), back60.end()), bytes.end());
    ScopedHandle back;
    EXPECT_TRUE(ReadInto(bytes, back));
}

TEST_F(ValueStream, ContainersInsideThemselvesTerminate) {
    ScopedHandle v(NewEmptyValue(kUndefined));
    ValueList* list = ValueList::Create();
    v->AssignList(list);
    ValueList::PushBack(list, v.get());  // the list holds its own value
    // Type 13, count 1, then type code 0: a list met again while it is being written goes out as
    // an undefined element, so the count still matches what follows.
    EXPECT_EQ(Hex(WriteValueBytes(*v)), "0D 00 00 00 01 00 00 00 00 00 00 00");
    ValueList::Init(list);  // breaks the cycle before release
}

TEST_F(ValueStream, SurfacesReadBackAsNewSurfacesOfTheSameSize) {
    const int id = game.CreateSurface(64, 32);
    ScopedHandle s(NewEmptyValue(kUndefined));
    s->AssignSurface(new SurfaceHandle(id));
    const std::vector<uint8_t> bytes = WriteValueBytes(*s);
    // The record holds a flag of 1 and the size, 64 by 32. The id isn't stored, so a reader can't
    // find the old surface and has to ask the game for a new one.
    EXPECT_EQ(Hex(bytes), Hex(Bytes().i32(kSurface).i32(1).i32(64).i32(32).b));
    ScopedHandle back;
    ASSERT_TRUE(ReadInto(bytes, back));
    const int copy = back->GetSurface()->Get();
    EXPECT_NE(copy, id);
    int w = 0, h = 0;
    ASSERT_TRUE(game.GetSurfaceSize(copy, w, h));
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 32);

    ScopedHandle none(NewEmptyValue(kUndefined));
    none->AssignSurface(new SurfaceHandle(-1));
    // An id of -1 stands for no surface: the flag is 0 and no size follows it.
    EXPECT_EQ(Hex(WriteValueBytes(*none)), "10 00 00 00 00 00 00 00");
    ASSERT_TRUE(ReadInto(WriteValueBytes(*none), back));
    EXPECT_EQ(back->GetSurface()->Get(), -1);

    // A surface of no width (surface_create(0, 16)) is asked for again at
    // its size, as any other.
    ASSERT_TRUE(ReadInto(Bytes().i32(kSurface).i32(1).i32(0).i32(16).b, back));
    const int flat = back->GetSurface()->Get();
    ASSERT_NE(flat, -1);
    ASSERT_TRUE(game.GetSurfaceSize(flat, w, h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 16);
}

TEST_F(ValueStream, AlarmArraysKeepCountersTheRecordDoesNotName) {
    AlarmArray alarms;
    alarms.GetOrCreate(1)->Set(10);
    alarms.GetOrCreate(4)->Set(3);
    ValueHandle h;
    // The value refers to the local array and not to a copy. alarms is declared before v and so is
    // destroyed after it, which keeps the pointer valid for as long as v lives.
    MakeAlarmArrayValue(h, &alarms);
    ScopedHandle v(h);
    // With no owner set, -1 is written. The counters follow as number and value pairs in ascending
    // order: 1 with 10, then 4 with 3.
    EXPECT_EQ(Hex(WriteValueBytes(*v)), Hex(Bytes().i32(kAlarmArray).i32(-1).i32(1).i32(10).i32(4).i32(3).end().b));
    const std::vector<uint8_t> record = Bytes().i32(kAlarmArray).i32(77).i32(4).i32(9).end().b;
    ByteStream in(record.data(), record.size());
    // Reads straight into v, since ReadInto would start from a fresh value. The record merges into
    // the existing array: it names alarm 4, which goes from 3 to 9, while alarm 1 keeps its 10 and
    // the owner becomes 77.
    ASSERT_TRUE(v->Read(in));
    EXPECT_EQ(v->GetAlarmArray(), &alarms);
    EXPECT_EQ(alarms.GetOwner(), 77);
    EXPECT_EQ(alarms.Find(1)->Get(), 10);
    EXPECT_EQ(alarms.Find(4)->Get(), 9);

    // A fresh value has no array to merge into, so the read must make one, and releasing the value
    // must give it back.
    const PoolLevels before = PoolLevels::Now();
    { ScopedHandle fresh; ASSERT_TRUE(ReadInto(record, fresh)); EXPECT_EQ(fresh->GetAlarmArray()->Find(4)->Get(), 9); }
    EXPECT_EQ(PoolLevels::Now(), before);
}

TEST_F(ValueStream, EmptyHandlesReadAndWriteNothing) {
    ValueHandle empty;
    ByteBuffer buffer;
    ByteStream out(buffer);
    WriteHandleValue(empty, out);
    // A handle without a value adds no bytes, not even the type code that an undefined value
    // writes. Reading into one succeeds without consuming anything, so the two calls stay
    // symmetrical.
    EXPECT_EQ(out.GetPosition(), 0u);
    EXPECT_TRUE(ReadHandleValue(empty, out));
}

// ------------------------------------------------------------ rejected streams

TEST_F(ValueStream, MalformedStreamsAreRejectedAndLoseNothing) {
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // A thousand arrays, each with the next as its single element, at 8 bytes a level. The counts
    // fit the bytes that follow at each level but the innermost, so the outer counts give no
    // reason to refuse the record.
    std::vector<uint8_t> deep;
    for (int k = 0; k < 1000; ++k) {
        Bytes b;
        b.i32(kArray).i32(1);
        deep.insert(deep.end(), b.b.begin(), b.b.end());
    }
    // Three groups: unknown type codes, numbers just outside their range, and counts that claim
    // more than the bytes left. The string of 2^31-1 units matters for the arithmetic too: times 4
    // bytes a unit, the size no longer fits in 32 bits.
    const std::vector<Row> rows = {
        {"empty", {}},
        {"type code 22", Bytes().i32(22).b},
        {"type code -1", Bytes().i32(-1).b},
        {"truncated integer", {1, 0, 0, 0, 5}},
        {"string longer than the stream", Bytes().i32(kString).i32(1000).i32(65).b},
        {"string of 2^31-1 units", Bytes().i32(kString).i32(INT32_MAX).b},
        {"array count beyond the bytes", Bytes().i32(kArray).i32(100000000).b},
        {"list count beyond the bytes", Bytes().i32(kList).i32(3).i32(0).b},
        {"table slot 785", Bytes().i32(kVariableTable).i32(785).i32(0).end().b},
        {"table without end marker", Bytes().i32(kVariableTable).i32(1).i32(kInteger).i32(1).b},
        {"instance variable 573", Bytes().i32(kInstance).i32(5).i32(1).i32(573).i32(0).end().b},
        {"instance of object 876", Bytes().i32(kInstance).i32(5).i32(876).end().b},
        {"instance of undefined object", Bytes().i32(kInstance).i32(5).i32(300).end().b},
        {"instance without end marker", Bytes().i32(kInstance).i32(5).i32(1).i32(36).f64(1).b},
        {"object 876", Bytes().i32(kObject).i32(876).b},
        {"room 200", Bytes().i32(kRoom).i32(200).b},
        {"path count beyond the bytes", Bytes().i32(kPath).u8(1).f64(1).i32(50).b},
        {"grid larger than the bytes", Bytes().i32(kMotionGrid).i32(0).i32(0).i32(1000).i32(1000).i32(1).i32(1).b},
        {"grid of negative size", Bytes().i32(kMotionGrid).i32(0).i32(0).i32(-1).i32(5).i32(1).i32(1).b},
        {"alarm number 70000", Bytes().i32(kAlarmArray).i32(1).i32(70000).i32(1).end().b},
        {"nested too deeply", deep},
    };
    const PoolLevels before = PoolLevels::Now();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedHandle v(NewEmptyValue(kUndefined));
        ByteStream stream(row.bytes.data(), row.bytes.size());
        EXPECT_FALSE(v->Read(stream));
        EXPECT_TRUE(stream.Failed());
        // A failed read must not leave a half-built value: v is still undefined, whatever had been
        // read before the fault.
        EXPECT_EQ(v->GetType(), kUndefined);
    }
    EXPECT_EQ(PoolLevels::Now(), before);
}

TEST_F(ValueStream, EveryTruncationOfAValidStreamIsRejected) {
    InstanceVariableTable* inst = game.Create(2, 1, 2);
    { ScopedHandle f(inst->GetSelfValue()->Field(70)); ScopedHandle e(f->ArrayElement(2)); e->AssignString(U"deep"); }
    ScopedHandle table(NewEmptyValue(kVariableTable));
    { ScopedHandle f(table->Field(9)); f->AssignInstanceId(inst); }
    {
        ScopedHandle f(table->Field(10));
        // As in the cycle test, the instance has to be built into the slot by hand.
        // AssignInstanceId in slot 9 gives an id, this slot gives a whole nested record, so both
        // forms are cut at each of their bytes.
        static_cast<ScriptValue&>(*f).~ScriptValue();
        new (f.get().value) ScriptValue(inst);
    }
    { ScopedHandle f(table->Field(11)); f->AssignList(ValueList::Create()); ScopedHandle one(NewIntValue(1)); ValueList::PushBack(f->GetList(), one.get()); }
    const std::vector<uint8_t> bytes = WriteValueBytes(*table);
    const PoolLevels before = PoolLevels::Now();
    // n stays below the full size. The table's end marker is the last thing in the stream, so even
    // a prefix one byte short has an incomplete marker and must fail.
    for (size_t n = 0; n < bytes.size(); ++n) {
        ScopedHandle v(NewEmptyValue(kUndefined));
        ByteStream stream(bytes.data(), n);
        ASSERT_FALSE(v->Read(stream)) << "prefix of " << n << " bytes";
    }
    EXPECT_EQ(PoolLevels::Now(), before);
    ScopedHandle whole;
    // The complete stream must still read, which shows that the prefixes failed because they were
    // cut and not because the bytes were bad.
    EXPECT_TRUE(ReadInto(bytes, whole));
}

}  // namespace
