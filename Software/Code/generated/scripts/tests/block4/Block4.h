// The fixture of the fourth script block's tests: a world in room 12 in
// which object 167 is a direct child of object 166 and 168 a child of 167,
// every sound slot loaded, the runtime's collision manager with 16 x 16
// boxes, a motion grid over the room (32-pixel cells) and path values.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/TestCollisions.h"
#include "vgame/TestWorld.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/ObjectTable.h"
#include "vrt/PathGrid.h"
#include "vrtkit/FakeServices.h"

namespace block4 {

using namespace vgame;

class Block4 : public ::testing::Test {
public:  // the case tables' set-ups reach the fixture
    Block4() : world({{167, 166}, {168, 167}}) {}
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        sound = dynamic_cast<vrtkit::RecordingSound*>(&vrt::Sound());
        ASSERT_NE(sound, nullptr);
        for (int32_t slot = 0; slot < 79; ++slot) sound->loaded.insert(slot);
        soundsSeen = sound->calls.size();
        collisions = std::make_unique<TestCollisions>(world);
        StubTrace().clear();
    }
    void TearDown() override { collisions.reset(); }

    // An instance with a 16 x 16 box whose top-left corner is at (x, y).
    Self Solid(const std::string& name, int object, double x, double y) { return collisions->Solid(name, object, x, y); }
    // An instance without a body.
    Self Make(const std::string& name, int object, double x, double y) {
        Self s = world.Create(name, object, x, y);
        EXPECT_NE(s, nullptr) << name;
        return s;
    }
    void Enter(int room) {
        collisions.reset();
        ASSERT_TRUE(world.EnterRoom(room));
        collisions = std::make_unique<TestCollisions>(world);
    }
    // The room's motion grid in global 585 and a path value in variable 122.
    void MakeGrid() {
        Tmp grid;
        vrt::Builtin_mp_grid_create(&grid.handle(), 0, 0, 40, 23, 32, 32);
        Set(Global(585), grid);
    }
    static void GivePath(Self s) {
        Tmp path;
        vrt::Builtin_path_add(&path.handle());
        Set(Var(s, 122), path);
    }
    // The last point of the path a variable holds.
    static vrt::PathPoint Goal(Self s, int slot = 122) {
        vrt::PathValue* path = Var(s, slot).GetPath();
        if (path == nullptr || path->points.empty()) return vrt::PathPoint{-1, -1, 0};
        return path->points.back();
    }

    std::vector<std::string> Sounds() {
        std::vector<std::string> played(sound->calls.begin() + static_cast<long>(soundsSeen), sound->calls.end());
        soundsSeen = sound->calls.size();
        return played;
    }
    std::string Show(Self s, int slot) {
        Tmp v = Share(VarHandle(s, slot));
        return TestWorld::Show(v);
    }
    std::string ShowGlobal(int slot) { return world.ShowGlobal(slot); }
    // The instance a variable or global holds (an instance or an id), or null.
    static Self Held(ScriptValueInterface& v) { return v.ToInstance(); }
    int Count(int object) { return world.CountInstances(object); }
    // The instances of the object and its descendants, in list order.
    static std::vector<Self> Instances(int object) {
        std::vector<Self> out;
        vrt::ObjectVariableTable* table = GetObjectVariableTable(object);
        if (table == nullptr) return out;
        vrt::InstanceList& list = table->Instances();
        for (vrt::InstanceList::Node* node = list.Begin(); node != list.End(); node = node->next)
            out.push_back(node->table);
        return out;
    }
    bool Logged(const std::string& part) {
        for (const std::string& l : world.LogLines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    int LoggedCount(const std::string& part) {
        int n = 0;
        for (const std::string& l : world.LogLines()) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    TestWorld world;
    vrtkit::RecordingSound* sound = nullptr;
    size_t soundsSeen = 0;
    std::unique_ptr<TestCollisions> collisions;
};

}  // namespace block4
