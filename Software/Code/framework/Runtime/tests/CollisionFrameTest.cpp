// The collision manager inside whole frames: bodies for placed and created
// instances, the grid built at room set-up, the pass after the step pass.
#include <gtest/gtest.h>

#include <memory>

#include "CollisionWorld.h"
#include "collisiondata/CollisionDataWriter.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/Runtime.h"
#include "vrtkit/RunFrame.h"

using namespace vrt;
using vrtkit::CollisionWorld;

namespace {

// The world goes before the simulation's pools do.
class CollisionFrame : public ::testing::Test {
protected:
    CollisionFrame() : world_(new CollisionWorld()), w(*world_) { InitSimulation(); }
    ~CollisionFrame() override {
        world_.reset();
        ShutdownSimulation();
    }
    std::unique_ptr<CollisionWorld> world_;
    CollisionWorld& w;
};

TEST_F(CollisionFrame, RoomSetUpFilesBodiesAndThePassRunsAfterTheStep) {
    w.Sprite(0, 0, 0, 15, 15);
    w.SetFile(kCollisionEventsFile, collisiondata::EncodeEvents({{1, {2}}}));
    ASSERT_TRUE(w.manager.LoadCollisionEvents(kCollisionEventsFile));
    w.DefineObject(1, -1, 0).collision = 1;
    w.DefineObject(2, -1, 0).collision = 1;
    RoomRecord& room = w.tables.DefineRoom(3, 1000, 600);
    room.header.views[0] = RoomView{1, 0, 0, 1000, 600, 0, 0, 1000, 600, {}};
    w.tables.PlaceInstance(3, 130001, 1, 100, 100);
    w.tables.PlaceInstance(3, 130002, 2, 140, 100);
    int hits = 0;
    w.compiled.SetDispatched(1, 4, 2, [&](InstanceVariableTable* self, InstanceVariableTable*) {
        ++hits;
        // Stop on contact.
        CollisionWorld::SetReal(self->GetRecord(), kVarSpeed, 0);
    });
    // The pass itself never re-files bodies: the step handler's placement
    // query does, as the game's handlers do every step.
    w.compiled.SetStep(2, [](InstanceVariableTable* self, InstanceVariableTable*) {
        ValueHandle h{};
        MakeInstanceRefValue(h, self);
        Builtin_place_free(&h, nullptr, self->GetRecord()->x, self->GetRecord()->y);
        ReleaseHandle(h);
    });
    Builtins().room.value->AssignRoom(w.GetRoomIndexValue(3));
    vrtkit::RunFrame();
    ASSERT_EQ(w.manager.Grid().Columns(), 16);
    ASSERT_EQ(w.manager.Grid().Rows(), 9);
    ASSERT_EQ(Objects()->GetInstanceCount(), 2);
    InstanceRecord* mover = Objects()->GetInstanceAt(0);
    ASSERT_NE(mover->collisionBody, nullptr);
    CollisionWorld::SetReal(mover, kVarSpeed, 10);  // direction 0: toward the other
    for (int frame = 0; frame < 5; ++frame) vrtkit::RunFrame();
    EXPECT_EQ(hits, 1);
    // Not solid: back to the frame's start, then the full move of that
    // frame's speed, which the handler had set to 0.
    EXPECT_EQ(mover->x, 120);
    EXPECT_EQ(mover->speed, 0);
}

}  // namespace
