// Resource constants, the object table and the caches: building and
// releasing in the simulation's order, sharing, bounds and interrupted starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameHost.h"
#include "vgame/Constants.h"

namespace {

using namespace vgame;

// Fixture with a small set of records that cover the different ways a table or handle comes to
// exist. Tests start the simulation themselves, because some need to look at the state before the
// start or add records first.
class Constants : public ::testing::Test {
protected:
    Constants() {
        game.tables.DefineRoom(1, 640, 480, false);  // the first room of the order
        game.DefineObject(1, 2);                     // 1 (a constant) has parent 2 (none)
        game.DefineObject(2).pooled = 1;
        game.DefineObject(3, 4);  // both constants; 4 comes later in the declared order
        game.DefineObject(4);
        game.DefineObject(19).pooled = 1;  // no constant: made by the sweep
        game.DefineObject(20);
        game.DefineObject(498);
        game.tables.DefineSpriteRecord(2, 8, 8);    // known, no constant
        game.tables.DefineSpriteRecord(880, 8, 8);  // known, uncached constant
    }
    // A simulation is shut down once per test: here, or earlier through Stop when the test
    // inspects what shutdown leaves behind.
    void TearDown() override {
        if (!stopped) vrt::ShutdownSimulation();
    }
    void Stop() {
        vrt::ShutdownSimulation();
        stopped = true;
    }
    // Counts log lines, not occurrences, so a line that holds the fragment twice adds 1.
    int LogLines(const std::string& fragment) {
        return static_cast<int>(std::count_if(game.Log().begin(), game.Log().end(), [&](const vrtkit::LoggedLine& l) {
            return l.text.find(fragment) != std::string::npos;
        }));
    }

    // The host is built from the game, so game must be declared first. It is then also destroyed
    // last.
    vrtkit::FakeGame game;
    vgametest::GameHost host{game};
    bool stopped = false;
};

TEST_F(Constants, EveryConstantHoldsItsResourceAndTheCachesShareItsPayload) {
    vrt::InitSimulation();
    for (int p = 0; p < kSpriteConstantCount; ++p) {
        const int index = kSpriteOrder[static_cast<size_t>(p)];
        ScriptValueInterface& v = *gSpriteConstants[p].value;
        ASSERT_EQ(v.GetType(), vrt::kSprite) << index;
        ASSERT_EQ(v.ToSpriteHandle()->GetIndex(), index);
        // The first kUncachedSpriteCount constants have a handle of their own, different from the
        // cache's. Sprite 880 at position 0 is one of them; later ones share the cached handle.
        if (p >= kUncachedSpriteCount) ASSERT_EQ(SpriteCacheEntry(index), v.ToSpriteHandle()) << index;
        else ASSERT_NE(SpriteCacheEntry(index), v.ToSpriteHandle()) << index;
    }
    for (int p = 0; p < kAssignedObjectCount; ++p) {
        const int index = kObjectOrder[static_cast<size_t>(p)];
        // The constants without an object come first in the array, so positions in kObjectOrder
        // are shifted by their number. With four of them, object 498 at position 0 is found in
        // slot 4.
        ScriptValueInterface& v = *gObjectConstants[kUnassignedObjectCount + p].value;
        ASSERT_EQ(v.GetType(), vrt::kObject) << index;
        ASSERT_EQ(v.ToObjectTable(), ObjectTableEntry(index)) << index;
        ASSERT_EQ(v.ToObjectTable()->ObjectIndex(), index);
    }
    for (int p = 0; p < kRoomConstantCount; ++p) {
        const int index = kRoomOrder[static_cast<size_t>(p)];
        ASSERT_EQ(gRoomConstants[p].value->GetType(), vrt::kRoom);
        ASSERT_EQ(gRoomConstants[p].value->GetRoom(), RoomCacheEntry(index));
        ASSERT_EQ(RoomCacheEntry(index)->Get(), index);
    }
    for (int p = 0; p < kFontConstantCount; ++p) {
        const int index = kFontOrder[static_cast<size_t>(p)];
        ASSERT_EQ(gFontConstants[p].value->GetType(), vrt::kFont);
        ASSERT_EQ(gFontConstants[p].value->GetFont(), FontCacheEntry(index));
        ASSERT_EQ(FontCacheEntry(index)->Get(), index);
    }
    // Sounds are compared by number alone, with no cache entry to match as for rooms and fonts.
    for (int p = 0; p < kSoundConstantCount; ++p) {
        ASSERT_EQ(gSoundConstants[p].value->GetType(), vrt::kSound);
        ASSERT_EQ(gSoundConstants[p].value->GetSound()->Get(), kSoundOrder[static_cast<size_t>(p)]);
    }
    // Four object constants are declared without an object.
    for (ConstantRef c : {UnassignedObject<0>(), UnassignedObject<1>(), UnassignedObject<2>(), UnassignedObject<3>()})
        EXPECT_EQ(c.value().GetType(), vrt::kUndefined);
}

TEST_F(Constants, DeclaredOrdersAndTypedAccessors) {
    // Positions 0 to 10 are out of numerical order, and the ascending run starts at position 11
    // with sprite 1. Code that indexes the constants by position depends on this order.
    EXPECT_EQ(kSpriteOrder[0], 880);
    EXPECT_EQ(kSpriteOrder[10], 1485);
    EXPECT_EQ(kSpriteOrder[11], 1);  // then ascending
    EXPECT_EQ(kObjectOrder[0], 498);
    EXPECT_EQ(kObjectOrder[1], 0);
    vrt::InitSimulation();
    struct Case {
        const char* what;
        ConstantRef constant;
        int32_t type;
        int index;
    };
    const Case cases[] = {
        {"sprite 880", Sprite<880>(), vrt::kSprite, 880},
        {"object 498", Object<498>(), vrt::kObject, 498},
        {"room 12", Room<12>(), vrt::kRoom, 12},
        {"sound 12", Sound<12>(), vrt::kSound, 12},
        {"font 14", Font<14>(), vrt::kFont, 14},
    };
    for (const Case& c : cases) {
        ScriptValueInterface& v = c.constant;
        ASSERT_EQ(v.GetType(), c.type) << c.what;
        // Each kind keeps its index behind a different getter, so the type is asserted first and
        // the switch then picks the matching one.
        int index = -1;
        switch (c.type) {
            case vrt::kSprite: index = v.ToSpriteHandle()->GetIndex(); break;
            case vrt::kObject: index = v.ToObjectTable()->ObjectIndex(); break;
            case vrt::kRoom: index = v.GetRoom()->Get(); break;
            case vrt::kSound: index = v.GetSound()->Get(); break;
            case vrt::kFont: index = v.GetFont()->Get(); break;
        }
        EXPECT_EQ(index, c.index) << c.what;
    }
}

// Separates two states that both read as undefined: a constant whose handle is empty, and one that
// has a handle but whose resource has not been assigned yet.
TEST_F(Constants, UndefinedBeforeItsKindIsBuiltAndEmptyAfterRelease) {
    EXPECT_TRUE(Room<12>().handle().IsEmpty());
    EXPECT_EQ(Room<12>().value().GetType(), vrt::kUndefined);  // reads as undefined
    // The player quits during loading: sprites and objects are built, the
    // rest is not.
    vrt::CreateValuePools();
    // Only these two kinds are built, by direct calls in place of InitSimulation, so the shutdown
    // below meets a half-finished start.
    InitSpriteConstants();
    InitObjectConstants();
    EXPECT_FALSE(Room<12>().handle().IsEmpty());
    EXPECT_EQ(Room<12>().value().GetType(), vrt::kUndefined);
    EXPECT_EQ(Sprite<880>().value().GetType(), vrt::kSprite);
    // Puts an entry into the font cache, so that finding it empty after the shutdown proves
    // something.
    GetFontHandle(3);
    Stop();
    // Not initialised: only the font cache is emptied; every constant is empty.
    EXPECT_NE(SpriteCacheEntry(1), nullptr);
    EXPECT_EQ(FontCacheEntry(3), nullptr);
    for (const ValueHandle* set : {gSpriteConstants, gObjectConstants, gRoomConstants, gSoundConstants, gFontConstants})
        EXPECT_TRUE(set[0].IsEmpty());
    EXPECT_TRUE(std::all_of(std::begin(gSpriteConstants), std::end(gSpriteConstants),
                            [](const ValueHandle& h) { return h.IsEmpty(); }));
    EXPECT_TRUE(std::all_of(std::begin(gObjectConstants), std::end(gObjectConstants),
                            [](const ValueHandle& h) { return h.IsEmpty(); }));
}

TEST_F(Constants, CompleteShutdownEmptiesEveryCacheAndConstant) {
    vrt::InitSimulation();
    // Shows that the table was filled, since the checks after Stop would also pass on one that was
    // never built.
    ASSERT_NE(ObjectTableEntry(498), nullptr);
    Stop();
    struct Case {
        const char* what;
        bool empty;
    };
    // The conditions are evaluated as the array is built, which is after Stop. Object 19 and
    // sprite 2 have no constant, so they show that entries made from the data tables alone are
    // emptied as well.
    const Case cases[] = {
        {"object table", ObjectTableEntry(498) == nullptr && ObjectTableEntry(19) == nullptr},
        {"sprite cache", SpriteCacheEntry(1) == nullptr && SpriteCacheEntry(2) == nullptr},
        {"room cache", RoomCacheEntry(12) == nullptr},
        {"font cache", FontCacheEntry(14) == nullptr},
        {"constants", gSpriteConstants[0].IsEmpty() && gObjectConstants[0].IsEmpty() && gRoomConstants[0].IsEmpty() &&
                          gSoundConstants[0].IsEmpty() && gFontConstants[0].IsEmpty()},
    };
    for (const Case& c : cases) EXPECT_TRUE(c.empty) << c.what;
}

TEST_F(Constants, ObjectTableMakesAncestorsOncePooledByRecordAndSweepsValidObjects) {
    vrt::InitSimulation();
    // 2 was made as 1's parent, pooled; 19 by the sweep, pooled too.
    EXPECT_NE(dynamic_cast<vrt::PooledObjectVariableTable*>(ObjectTableEntry(2)), nullptr);
    EXPECT_NE(dynamic_cast<vrt::PooledObjectVariableTable*>(ObjectTableEntry(19)), nullptr);
    // Object 20 was defined without the pooled flag, so the cast gives null.
    EXPECT_EQ(dynamic_cast<vrt::PooledObjectVariableTable*>(ObjectTableEntry(20)), nullptr);
    EXPECT_EQ(ObjectTableEntry(1)->Parent(), ObjectTableEntry(2));
    // 4 was made as 3's parent before its own constant: the constant takes it.
    EXPECT_EQ(Object<4>().value().ToObjectTable(), ObjectTableEntry(3)->Parent());
    EXPECT_EQ(GetObjectVariableTable(4), ObjectTableEntry(4));
    // This relies on the fixture not defining object 27. The parent loop test adds it for itself.
    EXPECT_EQ(ObjectTableEntry(27), nullptr);  // no constant, not in the data tables
    // Each call makes a table of its own: the two values differ from each other and from the
    // shared entry for 20. Both are released by hand at the end.
    ValueHandle a = MakeFreshObjectValue(20);
    ValueHandle b = MakeFreshObjectValue(20);
    EXPECT_NE(a.value->ToObjectTable(), b.value->ToObjectTable());
    EXPECT_NE(a.value->ToObjectTable(), ObjectTableEntry(20));
    vrt::ReleaseHandle(a);
    vrt::ReleaseHandle(b);
}

TEST_F(Constants, ReleasingObjectsKeepsOrEmptiesTheTableAndDestroysNoTable) {
    vrt::InitSimulation();
    vrt::ObjectVariableTable* t = ObjectTableEntry(498);
    // The holder shares the constant's value, so releasing the constant must lower the count to 1
    // and leave the value alive.
    Tmp holder = Share(Object<498>());
    ReleaseObjectConstants(false);
    EXPECT_EQ(ObjectTableEntry(498), t);
    EXPECT_TRUE(Object<498>().handle().IsEmpty());
    EXPECT_EQ(holder->ToObjectTable(), t);  // the holder's value lives on
    EXPECT_EQ(*holder.handle().count, 1);
    // Passing true also clears the table's entries, but the objects they pointed to survive, which
    // is why t can still be read afterwards.
    ReleaseObjectConstants(true);
    for (int i = 0; i < kObjectRange; ++i) ASSERT_EQ(ObjectTableEntry(i), nullptr);
    EXPECT_EQ(t->ObjectIndex(), 498);  // still a live table
}

TEST_F(Constants, SpriteCacheSharesOneHandlePerIndex) {
    vrt::InitSimulation();
    // Converting the number 880 to a sprite goes through the cache, while the constant for 880 has
    // its own handle. The two pointers differ, yet the values must still compare equal.
    Tmp fromNumber = Int(880);
    vrt::SpriteHandle* cached = fromNumber->ToSpriteHandle();
    EXPECT_EQ(cached, SpriteCacheEntry(880));
    EXPECT_NE(cached, Sprite<880>().value().ToSpriteHandle());
    Tmp v = Undefined();
    v->AssignSprite(cached);
    EXPECT_TRUE(Equal(v, Sprite<880>()));
    EXPECT_EQ(GetSpriteHandle(1), Sprite<1>().value().ToSpriteHandle());
    EXPECT_EQ(Sprite<1>().value().ToSpriteHandle()->count, 2);  // the cache's and the constant's
    EXPECT_NE(SpriteCacheEntry(2), nullptr);   // known to the data tables
    EXPECT_EQ(SpriteCacheEntry(3), nullptr);   // neither known nor named
    // Sprite 3 has neither a record nor a constant, so its entry is made by the first request, and
    // the second request returns the same handle.
    vrt::SpriteHandle* made = GetSpriteHandle(3);
    EXPECT_EQ(GetSpriteHandle(3), made);
    // With false the constants go but the cache keeps its entries; with true the cache is emptied
    // too.
    ReleaseSpriteConstants(false);
    EXPECT_EQ(SpriteCacheEntry(3), made);
    ReleaseSpriteConstants(true);
    for (int i = 0; i < kSpriteRange; ++i) ASSERT_EQ(SpriteCacheEntry(i), nullptr);
    EXPECT_NE(GetSpriteHandle(3), nullptr);  // made again on demand
}

TEST_F(Constants, RoomFontAndSoundHandles) {
    vrt::InitSimulation();
    EXPECT_EQ(GetRoomIndexValue(12), Room<12>().value().GetRoom());
    // The first request fixes the handle for room 0. It is compared again below to show that
    // releasing with false leaves the room cache alone.
    vrt::RoomHandle* zero = GetRoomIndexValue(0);
    EXPECT_EQ(GetRoomIndexValue(0), zero);
    {
        Tmp copy = Undefined();
        Set(copy, Room<12>());
    }  // destroying a room value leaves its handle
    EXPECT_EQ(Room<12>().value().GetRoom()->Get(), 12);

    EXPECT_EQ(FontCacheEntry(14), Font<14>().value().GetFont());
    EXPECT_EQ(FontCacheEntry(12), nullptr);
    // Font 12 is not cached until it is asked for, and then stays the same handle. NewFontHandle,
    // in contrast, gives a different handle at each call.
    vrt::FontHandle* twelve = GetFontHandle(12);
    EXPECT_EQ(GetFontHandle(12), twelve);
    EXPECT_EQ(GetFontHandle(14), Font<14>().value().GetFont());
    EXPECT_NE(NewFontHandle(3), NewFontHandle(3));

    Tmp var = Undefined();
    Set(var, Sound<12>());
    EXPECT_EQ(var->GetSound(), Sound<12>().value().GetSound());
    {
        ValueHandle temporary{};
        // Builds a second value on the constant's sound handle and releases it. If that release
        // freed the handle, the constant would be left pointing at a dead sound.
        vrt::MakeSoundValue(temporary, Sound<12>().value().GetSound());
        vrt::ReleaseHandle(temporary);
    }
    EXPECT_EQ(Sound<12>().value().GetSound()->Get(), 12);  // still there
    ReleaseRoomConstants(false);
    EXPECT_EQ(RoomCacheEntry(0), zero);
    ReleaseRoomConstants(true);
    EXPECT_EQ(RoomCacheEntry(12), nullptr);
}

TEST_F(Constants, IndicesOutOfRangeGiveNoResourceLoggedOnce) {
    vrt::InitSimulation();
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. It lets one loop
        // test getters with different return types.
        bool (*none)(int);
        int below;
        int above;
    };
    const Case cases[] = {
        {"object", [](int i) { return GetObjectVariableTable(i) == nullptr; }, -1, 876},
        {"sprite", [](int i) { return GetSpriteHandle(i) == nullptr; }, -1, 1508},
        {"room", [](int i) { return GetRoomIndexValue(i) == nullptr; }, -5, 176},
        {"font", [](int i) { return GetFontHandle(i) == nullptr; }, -1, 56},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.none(c.below)) << c.what;
        EXPECT_TRUE(c.none(c.above)) << c.what;
        // Two bad requests per kind must leave one line, so the second is not logged again. The
        // count would be 2 if each request logged its own.
        EXPECT_EQ(LogLines(std::string(c.what) + " "), 1) << c.what;
    }
    // A saved room value with a damaged index reads back without a room.
    EXPECT_EQ(vrt::Host().GetRoomIndexValue(500), nullptr);
}

// Objects 27 and 33 name each other as parent, so building either one leads back to itself. The
// loop must be logged and cut, and object 27 must still end up with a table.
TEST_F(Constants, AParentLoopInTheDataGivesNoTableInsteadOfRecursing) {
    // Both records have to be in place before InitSimulation, which builds the object table from
    // them.
    game.DefineObject(27, 33);
    game.DefineObject(33, 27);
    vrt::InitSimulation();
    EXPECT_TRUE(game.Logged("own ancestor"));
    EXPECT_NE(ObjectTableEntry(27), nullptr);
}

}  // namespace
