// Fixes of the world every handler builds on: parent chains for the objects
// the tables state only as descendants (instance lists, fields), the kill
// position record's index check, and the content pack's collision flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "vgame/EventTables.h"
#include "vgame/KillRules.h"
#include "vgame/TestWorld.h"
#include "vrt/Host.h"
#include "vrt/Services.h"

namespace {

using namespace vgame;

// The parent chain of an object, nearest first; empty and `loops` set when
// it runs longer than the table.
std::vector<int> Chain(int object, bool& loops) {
    std::vector<int> chain;
    loops = false;
    for (int p = kObjectParent[object]; p >= 0; p = kObjectParent[p]) {
        if (chain.size() > static_cast<size_t>(kTableSize)) {
            loops = true;
            return {};
        }
        chain.push_back(p);
    }
    return chain;
}

TEST(ParentTable, EveryChainAgreesWithTheAncestryMatrix) {
    for (int object = 0; object < kTableSize; ++object) {
        bool loops = false;
        const std::vector<int> chain = Chain(object, loops);
        ASSERT_FALSE(loops) << object;
        const std::set<int> on(chain.begin(), chain.end());
        for (int ancestor = 0; ancestor < kTableSize; ++ancestor)
            ASSERT_EQ(IsAncestorOf(ancestor, object), ancestor == object || on.count(ancestor) == 1)
                << ancestor << " of " << object;
    }
    // Objects stated only as descendants, and one stated by parent under one.
    const struct {
        int object, parent;
    } kRows[] = {{162, 6}, {166, 6}, {392, 6}, {826, 6}, {67, 44}, {589, 44}, {656, 589}, {173, 21}, {424, 26},
                 {346, 347}, {28, 6}, {69, 1}};
    for (const auto& row : kRows) EXPECT_EQ(kObjectParent[row.object], row.parent) << row.object;
    EXPECT_TRUE(IsAncestorOf(44, 656));  // through 589
}

std::set<int32_t> Visited(const ConstantRef& object) {
    std::set<int32_t> ids;
    WithObject(object, nullptr, [&](Self s, Self) { ids.insert(s->GetId()); });
    return ids;
}

// An object's instance list holds the instances of every object descending
// from it, also those stated only as descendants.
TEST(InstanceLists, HoldTheInstancesOfDescendants) {
    TestWorld world;
    std::set<int32_t> family;
    for (int object : {6, 162, 166, 392}) {
        Self s = world.Create("o" + std::to_string(object), object, 100, 100);
        ASSERT_NE(s, nullptr) << object;
        family.insert(s->GetId());
    }
    Self stranger = world.Create("stranger", 44, 100, 100);
    ASSERT_NE(stranger, nullptr);
    const std::set<int32_t> seen = Visited(Object<6>());
    for (int32_t id : family) EXPECT_EQ(seen.count(id), 1u) << id;
    EXPECT_EQ(seen.count(stranger->GetId()), 0u);
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int32_t id) {
        Self s = vrt::Host().FindInstanceTable(id);
        return s != nullptr && IsAncestorOf(6, Var(s, vrt::kVarObjectIndex).ToInt());
    }));
    // Destroying by object reaches them as well.
    WithObject(Object<6>(), nullptr, [&](Self s, Self) { Destroy(s); });
    EXPECT_TRUE(Visited(Object<6>()).empty());
}

// A field of object 44 is the variable of 44's first instance: an object-67
// instance when it was made first.
TEST(InstanceLists, FieldsOfAnAncestorReachADescendantFirst) {
    TestWorld world;
    Self first = world.Create("first", 67, 10, 10);
    Self second = world.Create("second", 43, 20, 20);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(world.SetVariable("first", 300, "7"));
    ASSERT_TRUE(world.SetVariable("second", 300, "8"));
    EXPECT_EQ(TestWorld::Show(Field(Object<44>(), 300)), "int 7");
    SetInt(Field(Object<44>(), 301), 5);
    EXPECT_EQ(world.ShowVariable("first", 301), "int 5");
    EXPECT_EQ(world.ShowVariable("second", 301), "undefined");
}

// A kill's position goes into element global 76, taken as an integer, of
// globals 579 and 580, and the count goes on; an index the arrays cannot grow
// to (-1 is element 2^32 - 1) writes nothing, refused by the element access.
TEST(KillRules, RecordKillPositionTakesItsIndexAsAnInteger) {
    TestWorld world;
    Self actor = world.Create("actor", 6, 130, 90);
    ASSERT_NE(actor, nullptr);
    auto clear = [](int slot) {
        Tmp none = Undefined();
        Set(Global(slot), none);
    };
    const struct {
        const char* index;  // null: undefined
        const char* after;  // global 76 afterwards
        int element;        // the element written, -1: none
    } kRows[] = {
        {nullptr, "int 1", 0},   {"-1", "int 0", -1},  {"1.5", "real 2.5", 1},
        {"\"2\"", nullptr, 0}, {"2", "int 3", 2},     {"0", "int 1", 0},
    };
    world.ClearLog();
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.index != nullptr ? row.index : "undefined");
        clear(579);
        clear(580);
        if (row.index == nullptr) {
            clear(76);
        } else {
            ASSERT_TRUE(world.SetGlobal(76, row.index));
        }
        RecordKillPosition(actor);
        if (row.after != nullptr) {
            EXPECT_EQ(world.ShowGlobal(76), row.after);
        }
        if (row.element < 0) {
            EXPECT_EQ(world.ShowGlobal(579), "undefined");
            EXPECT_EQ(world.ShowGlobal(580), "undefined");
            continue;
        }
        Tmp x = Element(Global(579), static_cast<uint32_t>(row.element));
        Tmp y = Element(Global(580), static_cast<uint32_t>(row.element));
        EXPECT_EQ(x->ToReal(), 130);
        EXPECT_EQ(y->ToReal(), 90);
    }
    const std::vector<std::string> log = world.LogLines();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("Kill positions") != std::string::npos; }),
              0);
}

// Both sides of every collision event of the tables carry the collision flag
// in the pack; an object with neither carries none.
TEST(ContentPack, CollisionFlagsFollowTheCollisionEvents) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    ASSERT_NE(world, nullptr) << error;
    const struct {
        int object;
        int collision;
        const char* why;
    } kRows[] = {
        {67, 1, "a row: collision with 8 and 25"},
        {25, 1, "the other object of 67's row"},
        {8, 1, "the other object of 6's row"},
        {162, 1, "a row of its own, collision with 8"},
        {2, 0, "no events at all"},
        {20, 0, "events, but no collision event on either side"},
    };
    for (const auto& row : kRows) {
        const vrt::ObjectRecord* record = vrt::Tables().GetObjectRecord(row.object);
        ASSERT_NE(record, nullptr) << row.object;
        EXPECT_EQ(record->collision, row.collision) << row.object << ": " << row.why;
    }
    // The parents in the records are the parent table's, every one (the
    // family tests of the handlers read them).
    EXPECT_EQ(vrt::Tables().GetObjectRecord(162)->parentIndex, 6);
    EXPECT_EQ(vrt::Tables().GetObjectRecord(67)->parentIndex, 44);
    for (int object = 0; object < kTableSize; ++object) {
        const vrt::ObjectRecord* record = vrt::Tables().GetObjectRecord(object);
        ASSERT_NE(record, nullptr) << object;
        EXPECT_EQ(record->parentIndex, kObjectParent[object]) << object;
    }
}

// The flag makes an instance's body only when its object names a sprite or
// a mask: the objects that meet in the pack's scenarios (talk, thrown body,
// ramming run) name one on both sides; a flagged object naming none gets no
// body.
TEST(ContentPack, TheMeetingObjectsOfTheScenariosGetBodies) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    ASSERT_NE(world, nullptr) << error;
    ASSERT_TRUE(world->EnterRoom(174));
    const struct {
        int object;
        bool body;
        const char* why;
    } kRows[] = {
        {807, true, "the talking figure, in its talk script's place test"},
        {0, true, "the player it probes for"},
        {63, true, "the thrown body"},
        {9, true, "the wall block it rebounds from"},
        {21, true, "the leaf it bursts on"},
        {481, true, "the ramming object"},
        {31, true, "the door leaf it knocks off"},
        {484, true, "the flung door"},
        {55, true, "the row blocker"},
        {57, true, "the column blocker"},
        {56, true, "the window's blocker the ramming object's collision event names"},
    };
    int made = 0;
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.why);
        const vrt::ObjectRecord* record = vrt::Tables().GetObjectRecord(row.object);
        ASSERT_NE(record, nullptr) << row.object;
        EXPECT_EQ(record->collision, 1) << row.object;
        ++made;
        Self s = world->Create("i" + std::to_string(made), row.object, 100 + 40 * made, 400);
        ASSERT_NE(s, nullptr) << row.object;
        EXPECT_EQ(s->GetRecord()->collisionBody != nullptr, row.body) << row.object;
    }
}

}  // namespace
