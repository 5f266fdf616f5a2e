// A test world for the handlers of objects 0-62 that meet other instances:
// the runtime's collision manager with 16 x 16 boxes, instances made with a
// body and a sprite, the handlers called with a chosen self and other, and
// counts and trace lookups.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/TestWorld.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/CollisionManager.h"
#include "vrt/Host.h"
#include "vrt/Neighbours.h"
#include "vrt/ValueList.h"

namespace vgame_test {

using namespace vgame;

// The number of a shown value ("real 140" gives "140").
inline std::string Number(const std::string& shown) { return shown.substr(shown.find(' ') + 1); }

inline int Count(const ConstantRef& object) {
    int n = 0;
    WithObject(object, nullptr, [&](Self, Self) { ++n; });
    return n;
}

// Every instance of an object, in list order.
inline std::vector<Self> All(const ConstantRef& object) {
    std::vector<Self> list;
    WithObject(object, nullptr, [&](Self s, Self) { list.push_back(s); });
    return list;
}

// Every instance of an object given by its index (one without a constant
// too), descendants included, in list order.
inline std::vector<Self> Of(int object) {
    std::vector<Self> list;
    vrt::ObjectVariableTable* table = vrt::Host().GetObjectVariableTable(object);
    if (table == nullptr) return list;
    for (vrt::InstanceList::Node* n = table->Instances().Begin(); n != table->Instances().End(); n = n->next)
        list.push_back(n->table);
    return list;
}

// A case of the arming of an actor under object 166 before a swing strikes
// it: in `room`, under mask `mask` (global 72 set), every draw `draw`, the
// sprite and count (variable 49) it is armed with, and the item code of that
// sprite, which the dropped item shows as its frame.
struct ArmingCase {
    int room, mask;
    double draw;
    const char *sprite, *count;
    int code;
    std::string Name() const {
        return std::string(sprite) + " in room " + std::to_string(room) + " under mask " + std::to_string(mask);
    }
};

class ObjectsZeroWorld : public ::testing::Test {
protected:
    ObjectsZeroWorld() = default;
    // A world whose object records give the listed objects another parent
    // than the parent table (pairs of object and parent), as a content
    // pack's records may.
    explicit ObjectsZeroWorld(const std::vector<std::pair<int, int>>& parents) : world(parents) {}
    void SetUp() override {
        ASSERT_TRUE(world.EnterRoom(12));
        collisions = std::make_unique<vrt::CollisionManager>();
        collisions->SetUpRoomGrid(1280, 720, 64, 64);
        previousService = vrt::Install(static_cast<vrt::CollisionService*>(collisions.get()));
        previousManager = vrt::SetCollisionManager(collisions.get());
        StubTrace().clear();
    }
    void TearDown() override {
        DropMessages();
        for (int32_t id : bodies) {
            Self s = vrt::Host().FindInstanceTable(id);
            if (s != nullptr && s->GetRecord() != nullptr && s->GetRecord()->collisionBody != nullptr)
                collisions->ReleaseBody(static_cast<vrt::CollisionBody*>(s->GetRecord()->collisionBody));
        }
        vrt::SetCollisionManager(previousManager);
        vrt::Install(previousService);
        ClearStubResults();
    }
    // A new, empty message list in global 575; the values of the list it
    // replaces are released (a list does not release them by itself).
    void FreshMessages() {
        DropMessages();
        Global(575).AssignList(vrt::ValueList::Create());
    }
    void DropMessages() {
        if (vrt::ValueList* old = Global(575).GetList()) vrt::ValueList::DestroyNodes(old);
    }
    // The texts appended to global 575, in order.
    std::vector<std::string> Messages() {
        std::vector<std::string> out;
        vrt::ValueList* list = Global(575).GetList();
        for (int32_t i = 0; list != nullptr && i < static_cast<int32_t>(vrt::ValueList::Size(list)); ++i) {
            Tmp at = Int(i);
            Tmp v(vrt::ValueList::Get(list, at));  // a counted copy, released here
            out.push_back(TestWorld::Show(v));
        }
        return out;
    }
    // An instance with a 16 x 16 collision box showing `sprite`.
    Self Make(const std::string& name, int object, double x, double y, int sprite = 1) {
        Self s = world.Create(name, object, x, y);
        EXPECT_NE(s, nullptr);
        if (s == nullptr) return nullptr;
        world.SetVariable(name, 7, "sprite " + std::to_string(sprite));
        collisions->RegisterBody(s->GetRecord());
        bodies.push_back(s->GetId());
        return s;
    }
    // Dropped items (object 29) made from now on show a sprite of 32 frames,
    // so that their frame keeps the item code it is given.
    void ItemsKeepTheirFrame() {
        ASSERT_TRUE(world.DefineSprite(1504, 16, 16, 32));
        ASSERT_TRUE(world.SetObjectSprite(29, 1504));
    }
    // After a swing struck an armed actor of `object`: its sprite and count
    // as the case says (read before the destroys are flushed), the actor
    // gone, and one dropped item with that count and the new sprite's item
    // code as its frame.
    void ExpectArmedAndDropped(Self actor, int object, const ArmingCase& c) {
        EXPECT_EQ(TestWorld::Show(Var(actor, vrt::kVarSpriteIndex)), c.sprite);
        EXPECT_EQ(TestWorld::Show(Var(actor, 49)), c.count);
        EXPECT_EQ(world.CountInstances(object), 0);
        const std::vector<Self> items = All(Object<29>());
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(TestWorld::Show(Var(items[0], 49)), c.count);
        EXPECT_EQ(Var(items[0], vrt::kVarImageIndex).ToReal(), c.code) << "the new sprite's item";
    }
    bool Traced(const std::string& prefix) {
        return std::any_of(world.Trace().begin(), world.Trace().end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    // A recording stub of `script` was called: handlers called directly
    // leave their records in the stub trace, events fired through the world
    // move them into its trace.
    bool Stubbed(const std::string& script) {
        return std::any_of(StubTrace().begin(), StubTrace().end(),
                           [&](const std::string& l) { return l.rfind(script + " self=", 0) == 0; }) ||
               Traced("script " + script + " self=");
    }
    // How often sound N was played since the world began.
    long Played(int sound) {
        const std::string call = "play " + std::to_string(sound);
        return std::count(world.SoundCalls().begin(), world.SoundCalls().end(), call);
    }
    // Alarm 0's counter (it keeps whole steps), or "none".
    std::string Alarm0(Self self) {
        const vrt::AlarmCounter* counter = Var(self, vrt::kVarAlarm).GetAlarmArray()->Find(0);
        return counter != nullptr ? "int " + std::to_string(counter->Get()) : "none";
    }
    // A path value in path_index: the instance is on a path.
    void GivePath(Self self) {
        Tmp path;
        vrt::Builtin_path_add(&path.handle());
        Set(Var(self, vrt::kVarPathIndex), path);
    }
    std::string Show(Self s, int slot) { return TestWorld::Show(Var(s, slot)); }

    TestWorld world;
    std::unique_ptr<vrt::CollisionManager> collisions;
    vrt::CollisionService* previousService = nullptr;
    vrt::CollisionManager* previousManager = nullptr;
    std::vector<int32_t> bodies;
};

}  // namespace vgame_test
