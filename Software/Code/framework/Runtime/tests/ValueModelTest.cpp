// Reference counting, pools, makers and conversions.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>

#include "vrtkit/FakeGame.h"

using namespace vrt;
using vrtkit::FakeGame;
using vrtkit::PoolLevels;

namespace {

// Checks how script values are counted, pooled, converted and copied. Many tests share one
// pattern: take a snapshot of the pool levels, make and release handles, then compare with the
// snapshot, so a lost or doubly released block shows as a difference. Tests that drain or destroy
// the global pools run in a child process and report through its exit status, which keeps the
// damage away from later tests. The ValuePool tests need no game and mostly work on a pool of
// their own.
class ValueModel : public ::testing::Test {
protected:
    // Built anew for each test before its body runs, so a snapshot taken in the body already
    // includes what the game itself took from the pools.
    FakeGame game;
};

TEST_F(ValueModel, CopiesShareOneValueAndTheLastReleaseDestroysIt) {
    const PoolLevels before = PoolLevels::Now();
    ValueHandle a;
    MakeIntValue(a, 1);
    ValueHandle copies[3] = {CopyHandle(a), CopyHandle(a), CopyHandle(a)};
    // The count is one shared cell that each handle points to: the original and three copies make
    // 4.
    EXPECT_EQ(*a.count, 4);
    copies[1].value->AssignInt(5);  // seen through every copy
    EXPECT_EQ(a.value->ToInt(), 5);
    EXPECT_EQ(copies[2].value->ToInt(), 5);
    for (ValueHandle& c : copies) {
        ReleaseHandle(c);
        EXPECT_TRUE(c.IsEmpty());
    }
    EXPECT_EQ(*a.count, 1);
    EXPECT_EQ(a.value->ToInt(), 5);
    // One value above the snapshot, not four: copying a handle takes no value from the pool.
    EXPECT_EQ(PoolLevels::Now().values, before.values + 1);
    ReleaseHandle(a);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(PoolLevels::Now(), before);
    ReleaseHandle(a);  // an empty handle releases nothing
    EXPECT_EQ(PoolLevels::Now(), before);
}

TEST_F(ValueModel, ContainersGiveBackEveryBlockTheyTook) {
    const PoolLevels before = PoolLevels::Now();
    {
        ScopedHandle arr(NewEmptyValue(kUndefined));
        // Asking an undefined value for an element turns it into an array. The returned handle
        // holds a reference of its own, so it is released below although the array keeps the
        // element.
        ValueHandle e = arr->ArrayElement2D(3, 4);
        e.value->AssignString(U"x");
        ReleaseHandle(e);
        ScopedHandle table(NewEmptyValue(kVariableTable));
        ValueHandle f = table->Field(700);
        f.value->AssignReal(1.5);
        ReleaseHandle(f);
        ScopedHandle list(NewEmptyValue(kUndefined));
        list->AssignList(ValueList::Create());
        ScopedHandle item(NewIntValue(3));
        // The item's ScopedHandle still releases its reference at the end of the scope, so the
        // levels balance only if the list holds a reference of its own.
        ValueList::PushBack(list->GetList(), item.get());
    }
    EXPECT_EQ(PoolLevels::Now(), before);
}

TEST_F(ValueModel, NewValueTableHolds785UndefinedValues) {
    const PoolLevels before = PoolLevels::Now();
    ValueTable* table = CreateValueTable();
    EXPECT_EQ(table->count, 785);
    for (const ValueHandle& h : table->handles) EXPECT_EQ(h.value->GetType(), kUndefined);
    // Each of the 785 slots owns a separate value, and none share a common undefined one;
    // releasing the table has to return them all.
    EXPECT_EQ(PoolLevels::Now().values, before.values + 785);
    ReleaseValueTable(table);
    EXPECT_EQ(PoolLevels::Now(), before);
}

TEST_F(ValueModel, ClearFreesOwnedPayloadsAndLeavesSharedOnes) {
    // Surface: logged and queued for removal.
    const int id = game.CreateSurface(8, 8);
    {
        ScopedHandle s(NewEmptyValue(kUndefined));
        // The value takes ownership of the new SurfaceHandle. Leaving the scope destroys the
        // value, which deletes the handle, and the handle's destructor queues the surface's id.
        s->AssignSurface(new SurfaceHandle(id));
    }
    EXPECT_TRUE(game.Logged("Surface destructor " + std::to_string(id)));
    ASSERT_EQ(game.QueuedSurfaceRemovals().size(), 1u);
    EXPECT_EQ(game.QueuedSurfaceRemovals()[0], id);

    // Room and sound handles are shared: clearing leaves them alive.
    RoomHandle* room = game.GetRoomIndexValue(3);
    // The sound handle lives on the stack, so a value that deleted it while clearing would corrupt
    // memory; the reads after the scope check that it is intact.
    SoundHandle sound(4);
    {
        ScopedHandle r(NewEmptyValue(kUndefined));
        r->AssignRoom(room);
        ScopedHandle snd(NewEmptyValue(kUndefined));
        snd->AssignSound(&sound);
    }
    EXPECT_EQ(room->Get(), 3);
    EXPECT_EQ(sound.Get(), 4);

    // A sprite value made without a sprite clears without touching a handle.
    { ScopedHandle none(NewEmptyValue(kSprite)); EXPECT_EQ(none->ToInt(), -1); }
}

TEST_F(ValueModel, SurfaceHandleWithoutSurfaceQueuesNothing) {
    { SurfaceHandle h(-1); }
    // An index of -1 means no surface, so the destructor must not put -1 in the removal queue.
    EXPECT_TRUE(game.QueuedSurfaceRemovals().empty());
}

using ValueModelDeath = ValueModel;

TEST_F(ValueModelDeath, ExhaustedCountPoolStopsWithAMessage) {
    // The pool is drained in the child process only. Values are still available there, so the
    // message has to come from the count and not from the value.
    EXPECT_EXIT(
        {
            while (CountPool().Take() != nullptr) {
            }
            ValueHandle h;
            MakeIntValue(h, 1);
        },
        ::testing::ExitedWithCode(70), "count pool exhausted");
}

TEST_F(ValueModelDeath, ExhaustedValuePoolStopsWithAMessage) {
    // The reverse case: counts remain while no value is left. The pool does not answer the maker
    // with an empty handle; the process ends with status 70.
    EXPECT_EXIT(
        {
            while (ValueObjectPool().Take() != nullptr) {
            }
            ValueHandle h;
            MakeRealValue(h, 1.0);
        },
        ::testing::ExitedWithCode(70), "value pool exhausted");
}

// The application's exit frees the count and value pools and leaves the
// variable-slot pool to the simulation's shutdown.
TEST(ValuePoolTest, TheExitsReleaseLeavesTheVariableSlotPool) {
    // A failed expectation inside the child would not reach the parent, so the two pool levels are
    // folded into the exit status: 0 only if the slot is still in use and no count is.
    EXPECT_EXIT(
        {
            HolderPool().Take();
            CountPool().Take();
            DestroyCountAndValuePools();
            std::exit(HolderPool().InUse() == 1 && CountPool().InUse() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A buffer that cannot be allocated: 1, and a pool that gives no block.
// The address space is capped below the buffer in a child process.
[[noreturn]] static void AllocateBeyondTheAddressSpace() {
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        // The first field of statm is the total size of the process in pages. If it cannot be
        // read, pages stays 0 and the cap below is 256 MiB, still less than the buffer asked for.
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    rlimit limit;
    // Current size plus 256 MiB leaves room for small allocations, while the request of 0x10000000
    // * 8 = 2,147,483,648 bytes cannot fit.
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(pages) * 4096 + (rlim_t(256) << 20);
    setrlimit(RLIMIT_AS, &limit);
    ValuePool pool(4, 8);
    const int result = pool.Allocate(0x10000000u);  // 2 GiB of 8-byte blocks
    // The pool was constructed with four blocks, so this also checks that a failed Allocate leaves
    // none of them on offer.
    std::exit(result == 1 && pool.Take() == nullptr && pool.FreeCount() == 0 ? 0 : 1);
}

TEST(ValuePoolTest, ABufferThatCannotBeHadAnswersOne) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator needs the address space it reserves";
#endif
    EXPECT_EXIT(AllocateBeyondTheAddressSpace(), ::testing::ExitedWithCode(0), "");
}

TEST(ValuePoolTest, BlocksAreAlignedAndRecycledLastInFirstOut) {
    ValuePool pool(4, 24);
    void* a = pool.Take();
    void* b = pool.Take();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    // Blocks lie back to back at the block size, so the 16-byte alignment belongs to the start of
    // the buffer: the second block, 24 bytes on, is aligned to 8 only.
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 24);
    EXPECT_EQ(pool.InUse(), 2);
    pool.GiveBack(a);
    // The block given back comes before the two that were never taken. With those two the pool
    // reaches its four blocks, and a fifth Take answers null.
    EXPECT_EQ(pool.Take(), a);
    EXPECT_NE(pool.Take(), nullptr);
    EXPECT_NE(pool.Take(), nullptr);
    EXPECT_EQ(pool.Take(), nullptr);
    EXPECT_EQ(pool.FreeCount(), 0u);
    // Reset takes back all blocks at once without GiveBack and starts again from the first, so
    // pointers taken earlier must not be used afterwards.
    pool.Reset();
    EXPECT_EQ(pool.InUse(), 0);
    EXPECT_EQ(pool.Take(), a);
}

// ---------------------------------------------------------------- conversions

struct ConversionRow {
    const char* name;
    // A factory rather than a value, because a conversion can change what it reads: ToUInt32 gives
    // an empty array its element 0. Each conversion therefore gets a value of its own.
    std::function<ValueHandle(FakeGame&)> make;
    int32_t toInt;
    uint32_t toUInt;
    double toReal;
    bool toBool;
};

ValueHandle Real(double r) { return NewRealValue(r); }

TEST_F(ValueModel, ConversionTable) {
    game.DefineObject(3);
    game.DefineObject(875);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Reals truncate toward zero: -2.9 gives -2, and as unsigned 4294967296 - 2 = 4294967294.
    // ToInt answers INT32_MIN outside its range. ToUInt32 keeps 3e9, which fits in 32 bits, but
    // gives 0 for 2^32 and 3e10. Negative reals pass through the signed result, so -3e9 becomes
    // INT32_MIN read as unsigned, 2147483648.
    const std::vector<ConversionRow> rows = {
        {"undefined", [](FakeGame&) { return NewEmptyValue(kUndefined); }, 0, 0, 0.0, false},
        {"integer 7", [](FakeGame&) { return NewIntValue(7); }, 7, 7, 7.0, true},
        {"integer -1", [](FakeGame&) { return NewIntValue(-1); }, -1, 4294967295u, -1.0, true},
        {"integer 0", [](FakeGame&) { return NewIntValue(0); }, 0, 0, 0.0, false},
        {"real 2.9", [](FakeGame&) { return Real(2.9); }, 2, 2, 2.9, true},
        {"real -2.9", [](FakeGame&) { return Real(-2.9); }, -2, 4294967294u, -2.9, true},
        {"real 0.5", [](FakeGame&) { return Real(0.5); }, 0, 0, 0.5, true},
        {"real 3e10", [](FakeGame&) { return Real(3.0e10); }, INT32_MIN, 0, 3.0e10, true},
        {"real 3e9", [](FakeGame&) { return Real(3.0e9); }, INT32_MIN, 3000000000u, 3.0e9, true},
        {"real 2^32", [](FakeGame&) { return Real(4294967296.0); }, INT32_MIN, 0, 4294967296.0, true},
        {"real -1.0", [](FakeGame&) { return Real(-1.0); }, -1, 4294967295u, -1.0, true},
        {"real -1.5", [](FakeGame&) { return Real(-1.5); }, -1, 4294967295u, -1.5, true},
        {"real -3e9", [](FakeGame&) { return Real(-3.0e9); }, INT32_MIN, 2147483648u, -3.0e9, true},
        {"real 0.0", [](FakeGame&) { return Real(0.0); }, 0, 0, 0.0, false},
        {"string", [](FakeGame&) { return NewStringValue(U"12"); }, 0, 0, 0.0, false},
        {"array [2.5]", [](FakeGame&) {
             // The numeric conversions read element 0, but ToBool does not: an array holding 2.5
             // is still false.
             ValueHandle h = NewEmptyValue(kUndefined);
             ValueHandle e = h.value->ArrayElement(0);
             e.value->AssignReal(2.5);
             ReleaseHandle(e);
             return h;
         }, 2, 2, 2.5, false},
        {"empty array", [](FakeGame&) { return NewEmptyValue(kArray); }, 0, 0, 0.0, false},
        {"instance", [](FakeGame& g) {
             // Four instances are made for this row and only the first is read with ToInt, so
             // 120001 is the id of the first instance this game creates. The unsigned and real
             // conversions ignore the id and give 0.
             ValueHandle h;
             MakeInstanceRefValue(h, g.Create(3));
             return h;
         }, 120001, 0, 0.0, false},
        {"object", [](FakeGame& g) {
             ValueHandle h;
             MakeObjectValue(h, g.GetObjectVariableTable(875));
             return h;
         }, 875, 0, 0.0, false},
        {"sprite 12", [](FakeGame& g) {
             ValueHandle h = NewEmptyValue(kUndefined);
             h.value->AssignSprite(g.GetSpriteHandle(12));
             return h;
         }, 12, 0, 0.0, false},
        {"no sprite", [](FakeGame&) { return NewEmptyValue(kSprite); }, -1, 0, 0.0, false},
        {"colour red", [](FakeGame&) {
             // ToInt gives 0 for a colour, while the unsigned and real conversions give the packed
             // number, in which full red is 255.
             ValueHandle h;
             MakeColorValue(h, ColorValue(1, 0, 0));
             return h;
         }, 0, 255, 255.0, false},
        {"room 9", [](FakeGame& g) {
             ValueHandle h = NewEmptyValue(kUndefined);
             h.value->AssignRoom(g.GetRoomIndexValue(9));
             return h;
         }, 9, 0, 0.0, false},
        {"path", [](FakeGame&) {
             ValueHandle h = NewEmptyValue(kUndefined);
             // The local value is destroyed when the factory returns; the 1 expected from ToInt
             // shows that the returned value still holds a path, against -1 for none.
             ScriptValue p(new PathValue());
             h.value->Assign(p);
             return h;
         }, 1, 0, 0.0, false},
        {"no path", [](FakeGame&) { return NewEmptyValue(kPath); }, -1, 0, 0.0, false},
        {"table", [](FakeGame&) { return NewEmptyValue(kVariableTable); }, 0, 0, 0.0, false},
    };
    for (const ConversionRow& row : rows) {
        SCOPED_TRACE(row.name);
        ScopedHandle a(row.make(game));
        ScopedHandle b(row.make(game));
        ScopedHandle c(row.make(game));
        ScopedHandle d(row.make(game));
        EXPECT_EQ(a->ToInt(), row.toInt);
        EXPECT_EQ(b->ToUInt32(), row.toUInt);
        EXPECT_DOUBLE_EQ(c->ToReal(), row.toReal);
        EXPECT_EQ(d->ToBool(), row.toBool);
    }
    ScopedHandle n(Real(nan));
    // Not a number goes the way of an out-of-range real: INT32_MIN, and the same bits as unsigned.
    EXPECT_EQ(n->ToInt(), INT32_MIN);
    EXPECT_EQ(n->ToUInt32(), 2147483648u);
    EXPECT_TRUE(n->ToBool());  // not a number counts as true
}

TEST_F(ValueModel, ArrayConversionsReadElementZero) {
    ScopedHandle empty(NewEmptyValue(kArray));
    EXPECT_EQ(empty->ToInt(), 0);
    // The size is read through the raw pointer because ArrayElement would itself make the element
    // whose absence is checked. ToInt has to come before ToUInt32 for the same reason.
    EXPECT_EQ(static_cast<ValueArray*>(static_cast<ScriptValue*>(empty.get().value)->RawPointer())->elements.size(), 0u);
    EXPECT_EQ(empty->ToUInt32(), 0u);  // makes element 0
    EXPECT_EQ(static_cast<ValueArray*>(static_cast<ScriptValue*>(empty.get().value)->RawPointer())->elements.size(), 1u);
}

// These getters can change the value in place: GetString turns undefined into an empty string, and
// GetColor turns undefined or an integer into a colour, after which the old type is gone. A real
// keeps its type.
TEST_F(ValueModel, TextAndColourGettersConvertUndefinedAndIntegerValues) {
    ScopedHandle u(NewEmptyValue(kUndefined));
    ASSERT_NE(u->GetString(), nullptr);
    EXPECT_EQ(u->GetType(), kString);
    EXPECT_TRUE(u->GetString()->empty());

    ScopedHandle i(NewIntValue(255));
    ColorValue* c = i->GetColor();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(i->GetType(), kColor);
    // 255 sets all three channels to 1, although red converts to 255 unsigned, so a colour does
    // not survive a round trip through an integer.
    EXPECT_TRUE(c->Equals(ColorValue(1, 1, 1)));

    ScopedHandle u2(NewEmptyValue(kUndefined));
    EXPECT_TRUE(u2->GetColor()->Equals(ColorValue(0, 0, 0)));
    EXPECT_EQ(u2->GetType(), kColor);

    ScopedHandle r(Real(1.0));
    // Other kinds answer with a scratch string and colour, never null.
    EXPECT_TRUE(r->GetString()->empty());
    EXPECT_TRUE(r->GetColor()->Equals(ColorValue()));
    EXPECT_EQ(r->GetType(), kReal);
    EXPECT_EQ(StringOf(*r), U"");
    ScopedHandle p(NewIntValue(-1));
    // Unlike text and colour, a missing path is answered with null, so callers have to check.
    EXPECT_EQ(p->GetPath(), nullptr);
}

TEST_F(ValueModel, ObjectInstanceAndSpriteLookups) {
    game.DefineObject(875);
    game.DefineObject(4);
    ScopedHandle obj(NewIntValue(875));
    EXPECT_EQ(obj->ToObjectTable(), game.GetObjectVariableTable(875));
    // 876 is neither a defined object nor the id of an instance, so the lookup gives null.
    ScopedHandle missing(NewIntValue(876));
    EXPECT_EQ(missing->ToObjectTable(), nullptr);

    InstanceVariableTable* inst = game.Create(4);
    ScopedHandle byId(NewIntValue(inst->GetId()));
    EXPECT_EQ(byId->ToInstance(), inst);
    // An integer that is an instance's id resolves to the table of that instance's object, here
    // object 4.
    EXPECT_EQ(byId->ToObjectTable(), game.GetObjectVariableTable(4));
    ScopedHandle negative(NewIntValue(-4));
    // The sign is not dropped: object 4 exists and has an instance, yet -4 finds none.
    EXPECT_EQ(negative->ToInstance(), nullptr);

    ScopedHandle s(NewIntValue(12));
    // Repeated lookups give the same handle, so sprite handles can be compared by pointer.
    EXPECT_EQ(s->ToSpriteHandle(), s->ToSpriteHandle());
    EXPECT_EQ(s->ToSpriteHandle()->GetIndex(), 12);
    ScopedHandle noSprite(NewIntValue(-1));
    EXPECT_EQ(noSprite->ToSpriteHandle(), nullptr);
}

TEST_F(ValueModel, MakeValueCopyCopiesNumbersStringsAndSpritesOnly) {
    game.DefineObject(1);
    SpriteHandle* sprite = game.GetSpriteHandle(20);
    ScopedHandle s(NewEmptyValue(kUndefined));
    s->AssignSprite(sprite);
    // Taken after the assignment, so it already includes the reference held by s; the copy must
    // add exactly one and give it back.
    const int32_t refs = sprite->count;
    {
        ValueHandle copy;
        MakeValueCopy(copy, *s);
        EXPECT_EQ(copy.value->GetType(), kSprite);
        EXPECT_EQ(copy.value->ToSpriteHandle(), sprite);
        EXPECT_EQ(sprite->count, refs + 1);
        ReleaseHandle(copy);
        EXPECT_EQ(sprite->count, refs);
    }
    ScopedHandle str(NewStringValue(U"ab"));
    ValueHandle copy;
    MakeValueCopy(copy, *str);
    copy.value->GetString()->push_back(U'c');
    EXPECT_EQ(StringOf(*str), U"ab");  // a copy of the string, not the same one
    ReleaseHandle(copy);

    ScopedHandle arr(NewEmptyValue(kArray));
    ValueHandle instance;
    MakeInstanceRefValue(instance, game.Create(1));
    // The ScopedHandle takes over the reference, so the plain handle is not released separately.
    ScopedHandle inst(instance);
    for (ScriptValueInterface* v : {arr.get().value, inst.get().value}) {
        ValueHandle c;
        MakeValueCopy(c, *v);
        // Arrays and instance references are not copied: the result is a valid but undefined
        // value, which still has to be released.
        EXPECT_EQ(c.value->GetType(), kUndefined);
        ReleaseHandle(c);
    }
}

TEST_F(ValueModel, DynamicSpriteHandleLivesAsLongAsItsValues) {
    SpriteHandle* dynamic = new SpriteHandle(1510);  // made by a built-in, count 0
    ScopedHandle a(NewEmptyValue(kUndefined));
    a->AssignSprite(dynamic);
    ScopedHandle b(NewEmptyValue(kUndefined));
    b->Assign(*a);
    // Assign shares the sprite handle and adds a reference instead of cloning it.
    EXPECT_EQ(dynamic->count, 2);
    // Clear gives up only a's reference. The handle must outlive it, as b still reads index 1510
    // through it; nothing here deletes the handle by hand.
    static_cast<ScriptValue&>(*a).Clear();
    EXPECT_EQ(dynamic->count, 1);
    EXPECT_EQ(b->ToInt(), 1510);
}

}  // namespace
