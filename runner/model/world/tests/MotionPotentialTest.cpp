// Linear and potential-field steps and the path recorders, on a running
// room with box-shaped instances.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "commands/Commands.h"
#include "core/ZdrHost.h"
#include "instances/Instance.h"
#include "resources/PreciseCollision.h"
#include "objects/Object.h"
#include "commands/MotionPotential.h"
#include "resources/Path.h"
#include "world/Room.h"
#include "world/RunRoom.h"
#include "resources/Sprite.h"

namespace tarvo {
namespace {

class Potential : public ::testing::Test {
protected:
    void SetUp() override {
        SPRITE_INIT();
        OBJECT_INIT();
        RESET_ZDR_HOST();
        PRECISE_COLLISION() = PreciseCollision {};
        MOTION_POTENTIAL_RESET();
        ROOM_MAXID = 100000;
        box = sprite(10, 10);
        mover = object(box, false);
        wall = object(box, true);
        ghost = object(box, false);
        block = object(sprite(200, 200), true);
        RUN_ROOM = &room;
        SET_CURRENT_INSTANCES(&room.INSTANCES());
    }
    void TearDown() override {
        SET_CURRENT_INSTANCES(nullptr);
        RUN_ROOM = nullptr;
        room.CLEAR();
        OBJECT_INIT();
        SPRITE_INIT();
        MOTION_POTENTIAL_RESET();
    }
    // A w x h box sprite with its origin in the middle.
    static int32_t sprite(int32_t w, int32_t h) {
        const int32_t i = SPRITE_ADDEMPTY();
        CSPRITE* s = SPRITE_DATA(i);
        s->width = w;
        s->height = h;
        s->xorigin = w / 2;
        s->yorigin = h / 2;
        s->bbox = TRECT {0, 0, w - 1, h - 1};
        s->frame_count = 1;
        s->precise = false;
        return i;
    }
    static int32_t object(int32_t sprite, bool solid) {
        const int32_t o = OBJECT_ADD();
        OBJECT_DATA(o)->sprite = sprite;
        OBJECT_DATA(o)->solid = solid;
        return o;
    }
    CINSTANCE* add(double x, double y, int32_t o) { return room.ADDINSTANCE(x, y, o); }
    static std::vector<std::pair<double, double>> points(const CPATH& p) {
        std::vector<std::pair<double, double>> out;
        for (const auto& w : p.points) out.emplace_back(w.x, w.y);
        return out;
    }

    CROOM room;
    int32_t box = -1, mover = -1, wall = -1, ghost = -1, block = -1;
};

TEST_F(Potential, SettingsDirectionsAndAngles) {
    MOTION_POTENTIAL_SETTINGS(0.5, 0, 2, false);
    EXPECT_EQ(POT_MAXROT, 1);
    EXPECT_EQ(POT_STEP, 1);
    EXPECT_EQ(POT_AHEAD, 2);
    EXPECT_FALSE(POT_ONSPOT);
    MOTION_POTENTIAL_SETTINGS(std::numeric_limits<double>::quiet_NaN(), 45, 1, true);
    EXPECT_EQ(POT_MAXROT, 1);
    EXPECT_EQ(POT_STEP, 45);

    struct Dir {
        double x2, y2, dir;
    };
    for (Dir d : {Dir {0, 10, 270}, Dir {10, -10, 45}, Dir {-10, 0, 180}, Dir {0, -5, 90}, Dir {0, 0, 0},
                  Dir {10, 10, 315}, Dir {10, 0, 0}}) {
        EXPECT_DOUBLE_EQ(COMPUTEDIR(0, 0, d.x2, d.y2), d.dir) << d.x2 << "," << d.y2;
    }
    struct Diff {
        double a, b, diff;
    };
    for (Diff d : {Diff {350, 10, 20}, Diff {-90, 270, 0}, Diff {0, 180, 180}, Diff {720, 90, 90},
                   Diff {-725, 10, 15}}) {
        EXPECT_DOUBLE_EQ(DIFFDIR(d.a, d.b), d.diff) << d.a << "," << d.b;
    }
}

TEST_F(Potential, FreePlaceTest) {
    CINSTANCE* self = add(0, 0, mover);
    CINSTANCE* w = add(100, 0, wall);
    add(0, 100, ghost);
    struct Case {
        double x, y;
        int32_t object;
        bool checkAll, free;
    };
    const Case cases[] = {
        {100, 0, COMMAND_ALL, false, false}, {0, 100, COMMAND_ALL, false, true}, {0, 100, COMMAND_ALL, true, false},
        {0, 100, ghost, false, false},       {0, 100, wall, true, true},         {100, 0, w->id, false, false},
        {100, 0, ghost, true, true},
    };
    for (const Case& c : cases) EXPECT_EQ(TESTFREE(self, c.x, c.y, c.object, c.checkAll), c.free) << c.x << "," << c.y;
    EXPECT_EQ(self->x, 0);
}

TEST_F(Potential, LinearSteps) {
    CINSTANCE* i = add(0, 0, mover);
    EXPECT_FALSE(MOTION_LINEAR_STEP(i, 30, -40, 5, COMMAND_ALL, false));
    EXPECT_DOUBLE_EQ(i->x, 3);
    EXPECT_DOUBLE_EQ(i->y, -4);
    EXPECT_NEAR(i->direction, std::atan2(4, 3) * 180 / M_PI, 1e-9);
    // Within one step: onto the goal, true; at the goal: true, nothing done.
    i->SETPOSITION(28, -37);
    EXPECT_TRUE(MOTION_LINEAR_STEP(i, 30, -40, 5, COMMAND_ALL, false));
    EXPECT_EQ(i->x, 30);
    EXPECT_TRUE(MOTION_LINEAR_STEP(i, 30, -40, 5, COMMAND_ALL, false));

    // The goal 3 pixels away and blocked: true, without moving.
    add(200, 0, wall);  // 195..204
    CINSTANCE* j = add(189, 0, mover);
    EXPECT_TRUE(MOTION_LINEAR_STEP(j, 192, 0, 4, COMMAND_ALL, false));
    EXPECT_EQ(j->x, 189);
    // Further away and blocked: false, no move.
    j->SETPOSITION(185, 0);
    EXPECT_FALSE(MOTION_LINEAR_STEP(j, 200, 0, 8, COMMAND_ALL, false));
    EXPECT_EQ(j->x, 185);
}

TEST_F(Potential, PotentialSteps) {
    CINSTANCE* i = add(0, 0, mover);
    // Straight on when free.
    EXPECT_FALSE(MOTION_POTENTIAL_STEP(i, 100, 0, 4, COMMAND_ALL, false));
    EXPECT_EQ(i->x, 4);
    // A wall straight ahead: the fan turns by the rotation step, within
    // POT_MAXROT of the current direction (0).
    add(24, 0, wall);  // 19..28 x -5..4: blocks the look-ahead at 12 pixels
    EXPECT_FALSE(MOTION_POTENTIAL_STEP(i, 100, 0, 4, COMMAND_ALL, false));
    EXPECT_EQ(i->direction, 330);
    EXPECT_GT(i->y, 0);
    // Within one step of a free goal: onto it, true.
    i->SETPOSITION(96, 50);
    EXPECT_TRUE(MOTION_POTENTIAL_STEP(i, 99, 50, 4, COMMAND_ALL, false));
    EXPECT_EQ(i->x, 99);

    // Every direction within POT_MAXROT blocked (inside a large block): no
    // move; on the spot the direction grows by POT_MAXROT, otherwise stays.
    add(500, 500, block);
    for (bool onspot : {true, false}) {
        MOTION_POTENTIAL_SETTINGS(30, 10, 3, onspot);
        CINSTANCE* k = add(500, 500, mover);
        k->SET_DIRECTION(10);
        EXPECT_FALSE(MOTION_POTENTIAL_STEP(k, 900, 500, 4, COMMAND_ALL, false));
        EXPECT_EQ(k->x, 500);
        EXPECT_EQ(k->y, 500);
        EXPECT_EQ(k->direction, onspot ? 40 : 10);
    }
}

TEST_F(Potential, LinearPathRecorder) {
    CINSTANCE* i = add(0, 0, mover);
    i->SET_DIRECTION(123);
    CPATH path;
    ASSERT_TRUE(MOTION_LINEAR_PATH(i, &path, 10, 0, 4, COMMAND_ALL, false));
    EXPECT_EQ(points(path), (std::vector<std::pair<double, double>> {{0, 0}, {4, 0}, {8, 0}, {10, 0}}));
    EXPECT_EQ(path.kind, 0);
    EXPECT_FALSE(path.closed);
    EXPECT_EQ(i->x, 0);
    EXPECT_EQ(i->direction, 123);

    // A wall before the goal: the points up to it, false, instance back.
    add(30, 0, wall);  // 25..34
    EXPECT_FALSE(MOTION_LINEAR_PATH(i, &path, 60, 0, 4, COMMAND_ALL, false));
    EXPECT_EQ(points(path), (std::vector<std::pair<double, double>> {{0, 0}, {4, 0}, {8, 0}, {12, 0}, {16, 0}, {20, 0}}));
    EXPECT_EQ(i->x, 0);
    EXPECT_EQ(i->direction, 123);

    // No path object or no positive step: false, path untouched.
    EXPECT_FALSE(MOTION_LINEAR_PATH(i, nullptr, 60, 0, 4, COMMAND_ALL, false));
    EXPECT_FALSE(MOTION_LINEAR_PATH(i, &path, 60, 0, 0, COMMAND_ALL, false));
    EXPECT_EQ(path.points.size(), 6u);
}

TEST_F(Potential, PotentialPathRecorder) {
    CINSTANCE* i = add(0, 0, mover);
    CPATH path;
    path.ADDPOINT(7, 7, 100);
    EXPECT_FALSE(MOTION_POTENTIAL_PATH(i, &path, 100, 0, 4, 0.5, COMMAND_ALL, false));
    EXPECT_FALSE(MOTION_POTENTIAL_PATH(i, &path, 100, 0, -1, 2, COMMAND_ALL, false));
    EXPECT_EQ(path.points.size(), 1u);

    // Around a wall to the goal.
    add(50, 0, wall);
    i->SET_DIRECTION(0);
    ASSERT_TRUE(MOTION_POTENTIAL_PATH(i, &path, 100, 0, 4, 3, COMMAND_ALL, false));
    EXPECT_EQ(path.points.front().x, 0);
    EXPECT_EQ(path.points.back().x, 100);
    EXPECT_EQ(path.points.back().y, 0);
    EXPECT_GT(path.length, 100);
    EXPECT_EQ(i->x, 0);
    EXPECT_EQ(i->direction, 0);

    // Too short a length bound: false.
    EXPECT_FALSE(MOTION_POTENTIAL_PATH(i, &path, 100, 0, 4, 1, COMMAND_ALL, false));
}

TEST_F(Potential, BoxedInInstanceEndsThePathRecorder) {
    add(0, 0, block);
    CINSTANCE* i = add(0, 0, mover);
    i->SET_DIRECTION(45);
    CPATH path;
    // On the spot it turns 30 degrees a step: after a whole turn and one more
    // step without moving, the recorder gives up.
    EXPECT_FALSE(MOTION_POTENTIAL_PATH(i, &path, 500, 0, 4, 2, COMMAND_ALL, false));
    EXPECT_EQ(path.points.size(), 1u + 13u);
    EXPECT_EQ(i->direction, 45);
    MOTION_POTENTIAL_SETTINGS(30, 10, 3, false);
    EXPECT_FALSE(MOTION_POTENTIAL_PATH(i, &path, 500, 0, 4, 2, COMMAND_ALL, false));
    EXPECT_EQ(path.points.size(), 2u);
    EXPECT_EQ(i->x, 0);
}

// A free goal 150 away with step 0.0001 is reached: one point a step, some
// 1.5 million, the goal last (only a path that would need more than
// MOTION_PATH_MAXPOINTS points stops short).
TEST_F(Potential, LongLinearPathReachesAFreeGoal) {
    CINSTANCE* i = add(0, 0, mover);
    CPATH path;
    EXPECT_TRUE(MOTION_LINEAR_PATH(i, &path, 150, 0, 0.0001, COMMAND_ALL, false));
    EXPECT_NEAR(static_cast<double>(path.points.size()), 1500001, 2);
    EXPECT_EQ(path.points.back().x, 150);
    EXPECT_EQ(i->x, 0);
}

}  // namespace
}  // namespace tarvo
