// Bodies, the moved list and the spatial grid, the collision pass and the
// move kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CollisionWorld.h"
#include "collisiondata/CollisionDataWriter.h"

using namespace vrt;
using vrtkit::CollisionWorld;
using Event = CollisionWorld::Event;

namespace {

CollisionBody* B(InstanceRecord* r) { return CollisionWorld::Body(r); }

// How many times the body is filed in the grid (each cell counted).
int FiledCount(CollisionManager& m, const CollisionBody* body) {
    int n = 0;
    CollisionGrid& g = m.Grid();
    for (int r = 0; r < g.Rows(); ++r) {
        for (int c = 0; c < g.Columns(); ++c) {
            const CollisionGridCell& cell = g.Cell(c, r);
            for (int i = 0; i < cell.count; ++i) n += cell.bodies[static_cast<size_t>(i)] == body;
        }
    }
    return n;
}

bool FiledIn(CollisionManager& m, const CollisionBody* body, int column, int row) {
    const CollisionGridCell& cell = m.Grid().Cell(column, row);
    for (int i = 0; i < cell.count; ++i) {
        if (cell.bodies[static_cast<size_t>(i)] == body) return true;
    }
    return false;
}

void LoadEvents(CollisionWorld& w, const std::vector<collisiondata::EventEntry>& entries) {
    w.SetFile(kCollisionEventsFile, collisiondata::EncodeEvents(entries));
    ASSERT_TRUE(w.manager.LoadCollisionEvents(kCollisionEventsFile));
}

TEST(CollisionManager, AllocationWrapsAndRefusesTheBodyAfterTheLast) {
    CollisionWorld w;
    w.Sprite(0, 0, 0, 7, 7);
    w.manager.BuildGrid(640, 480);
    std::vector<InstanceRecord*> records;
    for (int i = 0; i < CollisionManager::kBodyCount; ++i) records.push_back(w.Spawn(1, 0, i % 600, 100));
    EXPECT_EQ(B(records[0])->slotIndex, 0);
    EXPECT_EQ(B(records[1023])->slotIndex, 1023);
    EXPECT_EQ(w.manager.BodyCursor(), 0);
    InstanceRecord* extra = w.Spawn(1, 0, 5, 5);  // the 1,025th
    EXPECT_EQ(extra->collisionBody, nullptr);
    w.manager.FlushMovedBodies();

    // Released and taken again before a flush: the slot stands twice in the
    // moved list, and the flush still files it once per cell.
    w.manager.ReleaseBody(B(records[5]));
    EXPECT_EQ(records[5]->collisionBody, nullptr);
    InstanceRecord* again = w.Spawn(1, 0, 300, 300);
    ASSERT_NE(again->collisionBody, nullptr);
    EXPECT_EQ(B(again)->slotIndex, 5);
    EXPECT_EQ(w.manager.BodyCursor(), 6);
    int entries = 0;
    for (int i = 0; i < w.manager.MovedCount(); ++i) entries += w.manager.MovedAt(i) == B(again);
    EXPECT_EQ(entries, 2);
    w.manager.FlushMovedBodies();
    EXPECT_EQ(FiledCount(w.manager, B(again)), static_cast<int>(B(again)->cells.size()));
    EXPECT_TRUE(FiledIn(w.manager, B(again), 4, 4));
}

// The exit destroys the collision manager before the object manager: its
// bodies forget their records then, and releasing the instances afterwards
// asks the collision service (the one installed before it) for nothing.
TEST(CollisionManager, InstancesReleasedAfterTheManagerIsGoneAskTheCollisionServiceNothing) {
    vrtkit::FakeGame game(vrtkit::FakeGame::Managers::Real);
    game.sprites.DefineSprite(0, 8, 8, 1);
    game.DefineObject(1, -1, 0).collision = 1;
    auto collision = std::make_unique<InstalledCollisionManager>(false);
    InstanceRecord* record = game.Create(1, 10, 10)->GetRecord();
    ASSERT_NE(record->collisionBody, nullptr);
    collision.reset();
    EXPECT_EQ(record->collisionBody, nullptr);
    game.collision.unregistered = 0;
    game.ObjectManager()->ReleaseAll();
    EXPECT_EQ(game.collision.unregistered, 0);
    EXPECT_EQ(game.ObjectManager()->GetInstanceCount(), 0);
}

TEST(CollisionManager, MarksBeyondTheMovedListStillReachTheGrid) {
    CollisionWorld w;
    w.Sprite(0, 0, 0, 7, 7);
    w.manager.BuildGrid(640, 480);
    std::vector<InstanceRecord*> records;
    for (int i = 0; i < 600; ++i) records.push_back(w.Spawn(1, 0, 10, 10));
    w.manager.FlushMovedBodies();
    // Release and re-take bodies until the list is full, then move one.
    for (int i = 0; i < 512; ++i) {
        w.manager.ReleaseBody(B(records[static_cast<size_t>(i)]));
        w.manager.AllocateBody(records[static_cast<size_t>(i)]);
    }
    ASSERT_EQ(w.manager.MovedCount(), CollisionManager::kBodyCount);
    InstanceRecord* mover = records[599];
    CollisionWorld::SetReal(mover, kVarX, 500);
    CollisionWorld::SetReal(mover, kVarY, 400);
    w.manager.FlushMovedBodies();
    EXPECT_TRUE(FiledIn(w.manager, B(mover), 7, 6));
    EXPECT_FALSE(FiledIn(w.manager, B(mover), 0, 0));
    EXPECT_EQ(FiledCount(w.manager, B(records[0])), 1);
}

TEST(CollisionManager, ShapeRadiusAndMaskFrames) {
    CollisionWorld w;
    w.Sprite(0, 0, 0, 20, 10, 2, 3);    // origin in the first half: far edges count
    w.Sprite(1, 0, 0, 20, 10, 15, 8);   // origin past the middle: the origin counts
    InstanceRecord* a = w.Spawn(1, 0, 0, 0);
    InstanceRecord* b = w.Spawn(2, 1, 0, 0);
    EXPECT_DOUBLE_EQ(B(a)->radius, std::sqrt(18.0 * 18 + 7 * 7));
    EXPECT_DOUBLE_EQ(B(b)->radius, std::sqrt(15.0 * 15 + 8 * 8));
    CollisionWorld::SetReal(a, kVarImageXScale, 2);
    B(a)->UpdateShape();
    EXPECT_DOUBLE_EQ(B(a)->radius, std::sqrt(36.0 * 36 + 7 * 7));

    w.SetFile(kCollisionMasksFile,
              collisiondata::EncodeMasks({collisiondata::MaskFromPictures(0, {{"#"}, {"#"}, {"#"}})}));
    ASSERT_TRUE(w.manager.LoadCollisionMasks(kCollisionMasksFile));
    const struct {
        double imageIndex;
        int frame;
    } cases[] = {{0, 0}, {4.7, 1}, {-1, 2}, {-4, 2}, {-3, 0}, {std::nan(""), 0}, {1e300, 0}};
    for (const auto& c : cases) {
        a->image_index = c.imageIndex;
        B(a)->UpdateMask();  // first call takes the mask, the second its frame
        B(a)->UpdateMask();
        EXPECT_EQ(B(a)->maskFrame, c.frame) << c.imageIndex;
    }
}

TEST(CollisionGrid, CellsOfRoomsAndBodies) {
    CollisionWorld w;
    struct RoomCase {
        double width, height;
        int columns, rows;
    } rooms[] = {{1000, 600, 16, 9}, {20, 20, 1, 1}, {0, 5000, 1, 78}};
    for (const RoomCase& r : rooms) {
        w.manager.BuildGrid(r.width, r.height);
        EXPECT_EQ(w.manager.Grid().Columns(), r.columns) << r.width;
        EXPECT_EQ(w.manager.Grid().Rows(), r.rows) << r.height;
    }
    w.manager.BuildGrid(1000, 600);
    w.Sprite(0, 0, 0, 15, 15);              // radius sqrt(15^2 + 15^2) ~ 21.2
    w.Sprite(1, 0, 0, 1199, 1199, 600, 600);  // covers far more than 256 cells of a big room
    InstanceRecord* inside = w.Spawn(1, 0, 96, 96);   // circle centre (96, 96)
    InstanceRecord* corner = w.Spawn(1, 0, 60, 60);   // centre (60, 60) crosses the corner at 64
    const double inf = std::numeric_limits<double>::infinity();
    InstanceRecord* far = w.Spawn(1, 0, 1e30, -1e30);
    InstanceRecord* nan = w.Spawn(1, 0, std::nan(""), 100);
    InstanceRecord* huge = w.Spawn(1, 0, -inf, 0);
    InstanceRecord* beyondFloat = w.Spawn(1, 0, 1e300, 1e300);
    w.manager.FlushMovedBodies();
    EXPECT_EQ(B(inside)->cells.size(), 1u);
    EXPECT_TRUE(FiledIn(w.manager, B(inside), 1, 1));
    EXPECT_EQ(B(corner)->cells.size(), 4u);
    EXPECT_TRUE(FiledIn(w.manager, B(corner), 0, 0));
    EXPECT_TRUE(FiledIn(w.manager, B(corner), 1, 1));
    EXPECT_TRUE(FiledIn(w.manager, B(far), 15, 0));
    EXPECT_TRUE(FiledIn(w.manager, B(nan), 0, 1));
    EXPECT_TRUE(FiledIn(w.manager, B(huge), 0, 0));
    EXPECT_TRUE(FiledIn(w.manager, B(beyondFloat), 15, 8));

    w.manager.BuildGrid(6400, 6400);
    InstanceRecord* big = w.Spawn(2, 1, 3200, 3200);
    w.manager.FlushMovedBodies();
    const size_t cells = B(big)->cells.size();
    EXPECT_GT(cells, 256u);
    EXPECT_EQ(FiledCount(w.manager, B(big)), static_cast<int>(cells));
    // Moving it re-files it cleanly.
    CollisionWorld::SetReal(big, kVarX, 0);
    w.manager.FlushMovedBodies();
    EXPECT_EQ(FiledCount(w.manager, B(big)), static_cast<int>(B(big)->cells.size()));
}

TEST(CollisionGrid, PlaceFreeLeavesTheBodyFiledAtTheProbe) {
    CollisionWorld w;
    w.manager.BuildGrid(640, 480);
    w.Sprite(0, 0, 0, 15, 15);
    InstanceRecord* self = w.Spawn(1, 0, 10, 10);
    InstanceRecord* wall = w.Spawn(2, 0, 300, 300);
    CollisionWorld::SetReal(wall, kVarSolid, 1);
    w.manager.FlushMovedBodies();
    EXPECT_FALSE(w.manager.PlaceFree(B(self), 295, 295, true));
    EXPECT_TRUE(w.manager.PlaceFree(B(self), 200, 10, true));
    EXPECT_EQ(self->x, 10);
    EXPECT_EQ(self->table->GetBuiltinHandle(kVarX)->value->ToReal(), 10);
    // Filed at the last probe and queued until the next flush.
    EXPECT_TRUE(FiledIn(w.manager, B(self), 3, 0));
    EXPECT_TRUE(B(self)->queued);
    w.manager.FlushMovedBodies();
    EXPECT_TRUE(FiledIn(w.manager, B(self), 0, 0));
    EXPECT_FALSE(FiledIn(w.manager, B(self), 3, 0));
}

// The swept box of the pass is not pulled into the grid as the filing is: a
// mover wholly right of or below the room, or more than a cell left of or
// above it, has no cells (and so no candidates).
TEST(CollisionGrid, SweptCellsOfBoxesInsideAndOutsideTheRoom) {
    CollisionWorld w;
    w.manager.BuildGrid(640, 480);  // 10 x 8 cells
    w.Sprite(0, 0, 0, 15, 15);      // radius ~ 21.2 around the position
    const double nan = std::nan("");
    struct Case {
        const char* name;
        double x, y, speed, direction;
        std::vector<std::pair<int, int>> cells;  // (column, row) in order
    } cases[] = {
        {"inside", 96, 96, 0, 0, {{1, 1}}},
        {"right of the room", 700, 96, 0, 0, {}},
        {"below the room", 96, 560, 0, 0, {}},
        {"more than a cell left", -100, 96, 0, 0, {}},
        {"more than a cell above", 96, -100, 0, 0, {}},
        {"less than a cell left", -40, 96, 0, 0, {{0, 1}}},
        {"moving in from the right", 700, 96, 100, 180, {{9, 1}}},
        {"crossing a corner", 60, 60, 0, 0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"not a number", nan, 96, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstanceRecord* r = w.Spawn(1, 0, c.x, c.y);
        CollisionWorld::SetReal(r, kVarSpeed, c.speed);
        CollisionWorld::SetReal(r, kVarDirection, c.direction);
        std::vector<CollisionGridCell*> out;
        w.manager.Grid().SweptCells(*B(r), out);
        std::vector<std::pair<int, int>> got;
        for (const CollisionGridCell* cell : out) got.emplace_back(cell->index % 10, cell->index / 10);
        EXPECT_EQ(got, c.cells);
        w.Kill(r);
    }
}

TEST(CollisionPass, OverlappingPairsGetEventsBothWaysAndUnflushedPairsAreMissed) {
    CollisionWorld w;
    w.manager.BuildGrid(640, 480);
    w.Sprite(0, 0, 0, 15, 15);
    LoadEvents(w, {{1, {2}}, {2, {1}}});
    InstanceRecord* a = w.Spawn(1, 0, 100, 100);
    InstanceRecord* b = w.Spawn(2, 0, 600, 440);
    w.manager.FlushMovedBodies();
    // Both move next to each other where neither is filed yet.
    for (InstanceRecord* r : {a, b}) {
        CollisionWorld::SetReal(r, kVarX, 300);
        CollisionWorld::SetReal(r, kVarY, 300);
    }
    w.manager.ProcessCollisions();
    EXPECT_TRUE(w.events.empty());

    w.manager.FlushMovedBodies();
    w.manager.ProcessCollisions();
    const int ia = a->instanceId, ib = b->instanceId;
    EXPECT_EQ(w.events, (std::vector<Event>{{ia, ib}, {ib, ia}, {ib, ia}, {ia, ib}}));
}

TEST(CollisionPass, MoversWithoutEntriesMoveWithFriction) {
    CollisionWorld w;
    w.manager.BuildGrid(640, 480);
    w.Sprite(0, 0, 0, 15, 15);
    InstanceRecord* r = w.Spawn(3, 0, 100, 100);
    const struct {
        double speed, friction, x, speedAfter;
    } cases[] = {{4, 1, 104, 3}, {0.5, 1, 104.5, 0}, {-2, 0.5, 102.5, -1.5}, {0, 1, 102.5, 0}};
    for (const auto& c : cases) {
        CollisionWorld::SetReal(r, kVarDirection, 0);
        CollisionWorld::SetReal(r, kVarSpeed, c.speed);
        CollisionWorld::SetReal(r, kVarFriction, c.friction);
        w.manager.ProcessCollisions();
        EXPECT_NEAR(r->x, c.x, 1e-9) << c.speed;
        EXPECT_NEAR(r->speed, c.speedAfter, 1e-9) << c.speed;
    }
}

struct PassCase {
    const char* what;
    bool solid;
    double speed;
    // Handler of the mover's event: may move either instance or destroy one.
    std::function<void(CollisionWorld&, InstanceRecord* mover, InstanceRecord* target)> handler;
    double expectX;      // mover's x after the pass
    int moverEvents;     // events the mover received
    bool twoTargets = false;  // a second target on the same spot
};

TEST(CollisionPass, SweepCases) {
    const PassCase cases[] = {
        {"solid held where it overlaps after the events", true, 8, nullptr, 100, 1},
        {"solid moves in full when the events clear the way", true, 8,
         [](CollisionWorld&, InstanceRecord*, InstanceRecord* t) { CollisionWorld::SetReal(t, kVarY, 300); }, 108, 1},
        {"non-solid goes back to its start and moves in full", false, 8, nullptr, 108, 1},
        {"non-solid keeps a handler's move", false, 8,
         [](CollisionWorld&, InstanceRecord* m, InstanceRecord*) { CollisionWorld::SetReal(m, kVarX, 50); }, 58, 1},
        {"destroying the target ends the candidate loop", false, 8,
         [](CollisionWorld& w, InstanceRecord*, InstanceRecord* t) { w.Kill(t); }, 108, 1, true},
        {"destroying the mover ends its processing where the sweep hit", false, 8,
         [](CollisionWorld& w, InstanceRecord* m, InstanceRecord*) { w.Kill(m); }, 108, 1, true},
        {"both targets are swept", false, 8, nullptr, 108, 2, true},
        {"speed 0 tests the place once", false, 0, nullptr, 100, 1},
        {"negative speed sweeps backwards", false, -30, nullptr, 70, 1},
    };
    for (const PassCase& c : cases) {
        CollisionWorld w;
        w.manager.BuildGrid(640, 480);
        w.Sprite(0, 0, 0, 15, 15);
        LoadEvents(w, {{1, {2}}});
        InstanceRecord* mover = w.Spawn(1, 0, 100, 100);
        // A target ahead (reached by moving right), or behind for backward speed.
        const double targetX = c.speed < 0 ? 75 : (c.speed == 0 ? 110 : 112);
        w.Spawn(2, 0, targetX, 100);
        w.Spawn(2, 0, c.twoTargets ? targetX : 150, 100);  // 150 lies beyond the move
        CollisionWorld::SetReal(mover, kVarSolid, c.solid ? 1 : 0);
        CollisionWorld::SetReal(mover, kVarDirection, 0);
        CollisionWorld::SetReal(mover, kVarSpeed, c.speed);
        w.manager.FlushMovedBodies();
        int moverEvents = 0;
        const int moverId = mover->instanceId;
        w.onCollision = [&](InstanceRecord* self, InstanceRecord* other) {
            if (self->instanceId != moverId) return;
            ++moverEvents;
            if (c.handler) c.handler(w, self, other);
        };
        w.manager.ProcessCollisions();
        EXPECT_NEAR(mover->x, c.expectX, 1e-9) << c.what;
        EXPECT_EQ(moverEvents, c.moverEvents) << c.what;
    }
}

TEST(CollisionMoves, ContactOutsideAndBounceKinds) {
    CollisionWorld w;
    w.manager.BuildGrid(2000, 480);
    w.Sprite(0, 0, 0, 15, 15);
    InstanceRecord* self = w.Spawn(1, 0, 100, 100);
    InstanceRecord* wall = w.Spawn(2, 0, 700, 100);
    CollisionWorld::SetReal(wall, kVarSolid, 1);
    w.manager.FlushMovedBodies();

    const struct {
        double maxdist, x;
    } contact[] = {{0, 100}, {50, 150}, {-1, 684}};
    for (const auto& c : contact) {
        CollisionWorld::SetReal(self, kVarX, 100);
        w.manager.MoveBody(B(self), 0, c.maxdist, kMoveContact, true);
        EXPECT_NEAR(self->x, c.x, 1e-9) << c.maxdist;
    }
    // Contact from a colliding start and outside from a free start do nothing.
    CollisionWorld::SetReal(self, kVarX, 690);
    w.manager.MoveBody(B(self), 0, -1, kMoveContact, true);
    EXPECT_EQ(self->x, 690);
    CollisionWorld::SetReal(self, kVarX, 100);
    w.manager.MoveBody(B(self), 180, -1, kMoveOutside, true);
    EXPECT_EQ(self->x, 100);
    // Outside from inside the wall steps left until free.
    CollisionWorld::SetReal(self, kVarX, 690);
    w.manager.MoveBody(B(self), 180, -1, kMoveOutside, true);
    EXPECT_NEAR(self->x, 684, 1e-9);
    // Contact over all instances also stops at a non-solid one.
    CollisionWorld::SetReal(wall, kVarSolid, 0);
    CollisionWorld::SetReal(self, kVarX, 600);
    w.manager.MoveBody(B(self), 0, -1, kMoveContact, true);
    EXPECT_NEAR(self->x, 1600, 1e-9);
    CollisionWorld::SetReal(self, kVarX, 600);
    w.manager.MoveBody(B(self), 0, -1, kMoveContact, false);
    EXPECT_NEAR(self->x, 684, 1e-9);

    // Bounce kinds 2 and 3 give the same direction and leave the position.
    double directions[2];
    for (int k = 0; k < 2; ++k) {
        CollisionWorld::SetReal(self, kVarX, 680);
        CollisionWorld::SetReal(self, kVarY, 100);
        CollisionWorld::SetReal(self, kVarDirection, 0);
        CollisionWorld::SetReal(self, kVarSpeed, 6);
        w.manager.MoveBody(B(self), 0, 6, k == 0 ? kMoveBounce : kMoveBounceAdvanced, false);
        directions[k] = self->direction;
        EXPECT_EQ(self->x, 680);
    }
    EXPECT_EQ(directions[0], directions[1]);
    EXPECT_NEAR(directions[0], 180, 1e-9);
}

}  // namespace
