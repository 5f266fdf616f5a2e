// Collision tests, instance queries and place tests on a running room.
#include "commands/Commands.h"
#include "commands/tests/CommandWorld.h"

namespace tarvo::commandtest {
namespace {

class Queries : public CommandWorld {
protected:
    void SetUp() override {
        CommandWorld::SetUp();
        box10 = Box(10, 10);
        parent = Object(box10);
        child = Object(box10, true, parent);
        other = Object(box10);
        empty = Object(box10);
    }
    int32_t box10 = -1, parent = -1, child = -1, other = -1, empty = -1;
};

TEST_F(Queries, CandidatesOfEachObjectArgument) {
    CINSTANCE* p = Add(0, 0, parent);
    CINSTANCE* c = Add(100, 0, child);
    CINSTANCE* o = Add(200, 0, other);
    CINSTANCE* gone = Add(300, 0, child);
    gone->marked = true;  // destroyed earlier in this step
    struct Case {
        int32_t obj;
        int32_t count;
    };
    const Case cases[] = {
        {COMMAND_ALL, 3},  {parent, 2}, {child, 1},  {other, 1}, {empty, 0}, {-1, 0},    {-2, 0},
        {-4, 0},           {999, 0},    {c->id, 1},  {gone->id, 0}, {o->id, 1}, {100000 + 99, 0},
    };
    for (const Case& k : cases) EXPECT_EQ(COMMAND_INSTANCENUMBER(k.obj), k.count) << k.obj;
    EXPECT_EQ(COMMAND_INSTANCEPOSITION(5, 5, parent), p);
    EXPECT_EQ(COMMAND_INSTANCEPOSITION(105, 5, parent), c);
    EXPECT_EQ(COMMAND_INSTANCEPOSITION(305, 5, COMMAND_ALL), nullptr);  // only the marked one is there
    EXPECT_EQ(COMMAND_INSTANCEPOSITION(205, 5, o->id), o);
    EXPECT_EQ(COMMAND_INSTANCEPOSITION(205, 5, c->id), nullptr);
    EXPECT_TRUE(COMMAND_OBJECTAT(105, 5, child));
    EXPECT_FALSE(COMMAND_OBJECTAT(105, 5, other));
    EXPECT_FALSE(COMMAND_OBJECTAT(105, 5, -1));

    // Without a running room nothing is found and every place is free.
    RUN_ROOM = nullptr;
    EXPECT_EQ(COMMAND_INSTANCENUMBER(COMMAND_ALL), 0);
    EXPECT_TRUE(COMMAND_ISFREE(p, 100, 0));
}

TEST_F(Queries, CollisionShapesWithNotmeAndPrecise) {
    // A ring: solid border of a 10 x 10 sprite, hollow inside.
    const int32_t ring = Sprite(10, 10, [](int32_t x, int32_t y) { return x == 0 || y == 0 || x == 9 || y == 9; });
    const int32_t ringObj = Object(ring);
    CINSTANCE* self = Add(0, 0, ringObj);
    CINSTANCE* next = Add(0, 0, parent);  // a full box at the same place, after self
    struct Case {
        const char* name;
        std::function<CINSTANCE*(bool precise, bool notme)> call;
        CINSTANCE* imprecise;       // precise false, notme false
        CINSTANCE* preciseNotme;    // precise true, notme true
    };
    const Case cases[] = {
        {"point in the hollow", [&](bool p, bool n) { return COMMAND_COLLISIONPOINT(self, 5, 5, COMMAND_ALL, p, n); },
         self, next},
        {"rectangle in the hollow",
         [&](bool p, bool n) { return COMMAND_COLLISIONRECTANGLE(self, 3, 3, 6, 6, COMMAND_ALL, p, n); }, self, next},
        {"ellipse in the hollow",
         [&](bool p, bool n) { return COMMAND_COLLISIONELLIPSE(self, 3, 3, 6, 6, COMMAND_ALL, p, n); }, self, next},
        {"line in the hollow",
         [&](bool p, bool n) { return COMMAND_COLLISIONLINE(self, 2, 5, 7, 5, COMMAND_ALL, p, n); }, self, next},
        {"point outside both", [&](bool p, bool n) { return COMMAND_COLLISIONPOINT(self, 50, 5, COMMAND_ALL, p, n); },
         nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(false, false), c.imprecise) << c.name;
        EXPECT_EQ(c.call(true, true), c.preciseNotme) << c.name;
        EXPECT_EQ(c.call(false, true), c.preciseNotme) << c.name;  // notme never returns self
    }
    // Precise and notme false: the hollow of self misses, the box behind hits.
    EXPECT_EQ(COMMAND_COLLISIONPOINT(self, 5, 5, COMMAND_ALL, true, false), next);
    // On the ring's border self comes first.
    EXPECT_EQ(COMMAND_COLLISIONPOINT(self, 0, 5, COMMAND_ALL, true, false), self);
    // Marked instances are never found.
    next->marked = true;
    EXPECT_EQ(COMMAND_COLLISIONRECTANGLE(self, 3, 3, 6, 6, COMMAND_ALL, true, true), nullptr);
    // Ids and objects as candidates.
    next->marked = false;
    EXPECT_EQ(COMMAND_COLLISIONLINE(nullptr, -5, 5, 50, 5, next->id, false, false), next);
    EXPECT_EQ(COMMAND_COLLISIONLINE(nullptr, -5, 5, 50, 5, ringObj, false, false), self);
    EXPECT_EQ(COMMAND_COLLISIONLINE(nullptr, -5, 5, 50, 5, other, false, false), nullptr);
}

TEST_F(Queries, NearestAndFurthest) {
    CINSTANCE* a = Add(10, 0, parent);
    CINSTANCE* b = Add(-10, 0, child);  // as near as a, later in order
    CINSTANCE* far = Add(100001, 0, other);
    CINSTANCE* marked = Add(1, 0, parent);
    marked->marked = true;
    EXPECT_EQ(COMMAND_INSTANCENEAREST(0, 0, COMMAND_ALL), a);
    EXPECT_EQ(COMMAND_INSTANCENEAREST(0, 0, child), b);
    EXPECT_EQ(COMMAND_INSTANCEFURTHEST(0, 0, parent), a);  // a and b tie: the first wins
    EXPECT_EQ(COMMAND_INSTANCEFURTHEST(0, 0, COMMAND_ALL), far);
    // 100,001 pixels: beyond the nearest's starting best, within the furthest's.
    EXPECT_EQ(COMMAND_INSTANCENEAREST(0, 0, other), nullptr);
    EXPECT_EQ(COMMAND_INSTANCEFURTHEST(0, 0, other), far);
    // Instance ids find nothing here; -1, -2 and -4 neither.
    for (int32_t obj : {a->id, far->id, -1, -2, -4, empty}) {
        EXPECT_EQ(COMMAND_INSTANCENEAREST(0, 0, obj), nullptr) << obj;
        EXPECT_EQ(COMMAND_INSTANCEFURTHEST(0, 0, obj), nullptr) << obj;
    }
}

TEST_F(Queries, PlaceTestsPutSelfBack) {
    const int32_t loose = Object(box10, false);
    const int32_t wallObj = Object(box10, true);
    CINSTANCE* self = Add(0, 0, loose);
    CINSTANCE* ghost = Add(50, 0, loose);    // not solid
    CINSTANCE* wall = Add(100, 0, wallObj);  // solid
    struct Case {
        double x;
        bool empty, free;
        CINSTANCE* placeAll;
        CINSTANCE* placeWall;
    };
    const Case cases[] = {
        {0, true, true, nullptr, nullptr},  // alone at its own place: it never meets itself
        {45, false, true, ghost, nullptr},  // the non-solid instance does not block
        {90, true, true, nullptr, nullptr},  // box 90..99 stops one short of the wall's 100
        {91, false, false, wall, wall},      // 91..100 overlaps it by one pixel
    };
    for (const Case& c : cases) {
        EXPECT_EQ(COMMAND_ISEMPTY(self, c.x, 0), c.empty) << c.x;
        EXPECT_EQ(COMMAND_ISFREE(self, c.x, 0), c.free) << c.x;
        EXPECT_EQ(COMMAND_INSTANCEPLACE(self, c.x, 0, COMMAND_ALL), c.placeAll) << c.x;
        EXPECT_EQ(COMMAND_INSTANCEPLACE(self, c.x, 0, wallObj), c.placeWall) << c.x;
        EXPECT_EQ(COMMAND_ISMEETING(self, wall->id, c.x, 0), c.placeWall != nullptr) << c.x;
        EXPECT_EQ(self->x, 0);
        EXPECT_EQ(self->y, 0);
        EXPECT_EQ(self->bbox_left, 0);  // the box follows it back
    }
    // A marked wall blocks nothing.
    wall->marked = true;
    EXPECT_TRUE(COMMAND_ISFREE(self, 95, 0));
    EXPECT_EQ(COMMAND_INSTANCEPLACE(self, 95, 0, COMMAND_ALL), nullptr);
    // Place tests are precise: a ring's hollow holds a small instance.
    const int32_t ring = Sprite(30, 30, [](int32_t x, int32_t y) { return x < 2 || y < 2 || x > 27 || y > 27; });
    Add(200, 0, Object(ring, true));
    EXPECT_TRUE(COMMAND_ISFREE(self, 210, 10));
    EXPECT_FALSE(COMMAND_ISFREE(self, 195, 10));
}

}  // namespace
}  // namespace tarvo::commandtest
