// Motion commands and the creation, destruction and change of instances.
#include <cmath>

#include "commands/Commands.h"
#include "commands/tests/CommandWorld.h"

namespace tarvo::commandtest {
namespace {

// Fixture with three objects sharing one 10 x 10 box: a mover, a solid wall and a non-solid ghost.
// An instance at x covers x to x + 9, and the expected positions below rest on that.
class Motion : public CommandWorld {
protected:
    void SetUp() override {
        // The base set-up has to come first, since the sprite and objects made here are added to
        // the world it prepares.
        CommandWorld::SetUp();
        box10 = Box(10, 10);
        mover = Object(box10);
        wallObj = Object(box10, true);
        ghostObj = Object(box10, false);
    }
    // Searches the whole memo, so it also finds text left by earlier commands in the same test;
    // clear the memo first when a message must be new.
    bool memoHas(const std::string& text) const { return ERROR_MEMO_TEXT().find(text) != std::string::npos; }
    int32_t box10 = -1, mover = -1, wallObj = -1, ghostObj = -1;
};

TEST_F(Motion, SnapRoundsHalvesToEven) {
    struct Case {
        double x, y, hsnap, vsnap, nx, ny;
    };
    // Each coordinate goes to the nearest multiple of its step: 25 / 10 = 2.5 rounds to 2 and
    // gives 20, while 35 / 10 = 3.5 rounds to 4 and gives 40. A step of 0 or below leaves that
    // axis alone.
    const Case cases[] = {
        {37, 12, 10, 5, 40, 10}, {25, 35, 10, 10, 20, 40}, {-25, 7.5, 10, 5, -20, 10},
        {37, 12, 0, 0, 37, 12},  {37, 12, -4, 0, 37, 12},  {3, 13, 0, 4, 3, 12},
    };
    for (const Case& c : cases) {
        CINSTANCE* i = Add(c.x, c.y, mover);
        COMMAND_SNAP(i, c.hsnap, c.vsnap);
        EXPECT_EQ(i->x, c.nx) << c.x << " / " << c.hsnap;
        EXPECT_EQ(i->y, c.ny) << c.y << " / " << c.vsnap;
        // The bounding box must follow the snap. The sprite's box starts at its origin, so its
        // left edge equals x.
        EXPECT_EQ(i->bbox_left, static_cast<int32_t>(c.nx));
    }
}

TEST_F(Motion, WrapUsesSpriteSizeTimesScale) {
    const int32_t s32 = Box(32, 16);
    const int32_t o = Object(s32);
    struct Case {
        double x, y, hspeed, vspeed, xscale;
        bool h, v;
        double nx, ny;
    };
    // An instance wraps only when it is outside the room and its speed carries it further out. The
    // jump is the room size plus the scaled sprite size, here with a room of 640 x 480.
    const Case cases[] = {
        {-5, 10, -2, 0, 1, true, true, 667, 10},     // 640 + 32 - 5
        {-5, 10, -2, 0, 2, true, true, 699, 10},     // the sprite is 64 wide at scale 2
        {650, 10, 3, 0, 1, true, false, -22, 10},    // 650 - 640 - 32
        {-5, 10, 0, 0, 1, true, true, -5, 10},       // standing still outside
        {-5, 10, 2, 0, 1, true, true, -5, 10},       // moving away from the room... into it
        {10, -3, 0, -1, 1, true, true, 10, 493},     // 480 + 16 - 3
        {10, 480, 0, 1, 1, true, true, 10, -16},
        {-5, -3, -1, -1, 1, false, true, -5, 493},   // horizontal not asked
    };
    for (const Case& c : cases) {
        CINSTANCE* i = Add(c.x, c.y, o);
        i->image_xscale = c.xscale;
        i->SET_HSPEED(c.hspeed);
        i->SET_VSPEED(c.vspeed);
        COMMAND_WRAP(i, c.h, c.v);
        EXPECT_EQ(i->x, c.nx) << c.x << "," << c.y;
        EXPECT_EQ(i->y, c.ny) << c.x << "," << c.y;
    }
    // Without a sprite the size is 0.
    CINSTANCE* bare = Add(-5, 0, Object(-1));
    // The leftward speed is needed for the wrap to happen at all; the result is then -5 + 640 =
    // 635.
    bare->SET_HSPEED(-1);
    COMMAND_WRAP(bare, true, false);
    EXPECT_EQ(bare->x, 635);
}

TEST_F(Motion, MoveTowardsHeadsForThePoint) {
    CINSTANCE* i = Add(10, 10, mover);
    // The offset is (30, 40), a distance of 50, so speed 5 splits into 3 and 4. The direction is
    // about 306.87 because the point lies below.
    COMMAND_MOVETOWARDS(i, 40, 50, 5);
    EXPECT_NEAR(i->hspeed, 3, 1e-9);
    EXPECT_NEAR(i->vspeed, 4, 1e-9);
    EXPECT_EQ(i->speed, 5);
    EXPECT_NEAR(i->direction, 360 - std::atan2(4, 3) * 180 / M_PI, 1e-9);
}

TEST_F(Motion, MoveContactAndOutside) {
    Add(100, 0, wallObj);   // box 100..109
    Add(50, 20, ghostObj);  // not solid, box 50..59 x 20..29
    struct Case {
        const char* name;
        double x, y, direction, maxdist;
        bool all;
        double nx, ny;
    };
    // The mover stops at x = 90, where it covers 90 to 99 and one more pixel would meet the wall
    // at 100. The ghost at 50 stops it at 40 in the same way, but only when all is true. Going up
    // from y = 300 meets nothing, so the 1000-step limit ends it at -700.
    const Case contact[] = {
        {"maxdist 0 means up to 1000 steps", 0, 0, 0, 0, false, 90, 0},
        {"negative maxdist too", 0, 0, 0, -3, false, 90, 0},
        {"maxdist 5", 0, 0, 0, 5, false, 5, 0},
        {"maxdist 2.5 is 2 steps", 0, 0, 0, 2.5, false, 2, 0},
        {"inside a solid: no move", 95, 0, 180, 0, false, 95, 0},
        {"non-solid passed when not all", 0, 20, 0, 100, false, 100, 20},
        {"non-solid stops when all", 0, 20, 0, 100, true, 40, 20},
        {"empty room side: 1000 steps", 0, 300, 90, 0, false, 0, -700},
    };
    for (const Case& c : contact) {
        CINSTANCE* i = Add(c.x, c.y, mover);
        COMMAND_MOVECONTACT(i, c.direction, c.maxdist, c.all);
        // Compared with a tolerance because the position is the sum of many steps along a computed
        // direction.
        EXPECT_NEAR(i->x, c.nx, 1e-6) << c.name;
        EXPECT_NEAR(i->y, c.ny, 1e-6) << c.name;
        i->marked = true;  // out of the way of the next case
    }
    // Here the mover steps until its place is free: from 95 leftwards it takes 5 steps to 90. In
    // the third case the limit of 3 steps ends the move at 108, still inside the wall.
    const Case outside[] = {
        {"already free: no move", 0, 0, 0, 0, false, 0, 0},
        {"out of the wall to the left", 95, 0, 180, 0, false, 90, 0},
        {"maxdist limits the steps", 105, 0, 0, 3, false, 108, 0},
        {"a non-solid is free when not all", 55, 20, 0, 0, false, 55, 20},
        {"but not when all", 55, 20, 0, 0, true, 60, 20},
    };
    for (const Case& c : outside) {
        CINSTANCE* i = Add(c.x, c.y, mover);
        COMMAND_MOVEOUTSIDE(i, c.direction, c.maxdist, c.all);
        EXPECT_NEAR(i->x, c.nx, 1e-6) << c.name;
        EXPECT_NEAR(i->y, c.ny, 1e-6) << c.name;
        // Marked instances are skipped by the place tests. Without this the mover left at (55, 20)
        // by the fourth case would push the fifth on to 65 instead of 60.
        i->marked = true;
    }
}

TEST_F(Motion, SimpleBounceFlagsInTheirPrecedence) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> walls;
        double x, y, hspeed, vspeed, nh, nv;
    };
    // Each wall is placed to block certain moves. In the diagonal case the wall covers 12 to 21 on
    // both axes: a move to (10, 0) or (0, 10) is free, but (10, 10) covers 10 to 19 and meets it,
    // so both speeds are reversed.
    const Case cases[] = {
        {"wall on the right", {{100, 0}}, 85, 0, 10, 0, -10, 0},
        {"floor below", {{0, 100}}, 0, 85, 3, 10, 3, -10},
        {"corner: both blocked", {{100, 85}, {85, 100}}, 85, 85, 10, 10, -10, -10},
        {"only the diagonal blocked", {{12, 12}}, 0, 0, 10, 10, -10, -10},
        {"nothing blocked", {{300, 300}}, 0, 0, 10, 10, 10, 10},
    };
    for (const Case& c : cases) {
        // Each case needs a room of its own, or the walls of earlier cases would block it too.
        room.CLEARINSTANCES();
        for (auto [wx, wy] : c.walls) Add(wx, wy, wallObj);
        CINSTANCE* i = Add(c.x, c.y, mover);
        i->SET_HSPEED(c.hspeed);
        i->SET_VSPEED(c.vspeed);
        COMMAND_BOUNCE(i, false, false);
        EXPECT_EQ(i->hspeed, c.nh) << c.name;
        EXPECT_EQ(i->vspeed, c.nv) << c.name;
    }
    // Standing in a wall: back to the previous place first.
    room.CLEARINSTANCES();
    Add(100, 0, wallObj);
    CINSTANCE* i = Add(95, 0, mover);
    // At 88 the mover covers 88 to 97 and is free, but a step of 7 brings it back to 95 and into
    // the wall, so the horizontal speed is reversed.
    i->xprevious = 88;
    i->SET_HSPEED(7);
    COMMAND_BOUNCE(i, false, false);
    EXPECT_EQ(i->x, 88);
    EXPECT_EQ(i->hspeed, -7);
}

TEST_F(Motion, AdvancedBounceSearchesTheFan) {
    // The wall is 400 high with its origin halfway down, so it reaches far beyond the mover both
    // ways. The fan then finds its free angles equally far on either side of direction 0, and the
    // result is exactly 180.
    const int32_t tall = Object(Sprite(10, 400, [](int32_t, int32_t) { return true; }, 0, 200), true);
    Add(100, 0, tall);  // a vertical wall 100..109, -200..199
    CINSTANCE* i = Add(85, 0, mover);
    i->SET_DIRECTION(0);
    i->SET_SPEED(10);
    COMMAND_BOUNCE(i, true, false);
    EXPECT_NEAR(i->direction, 180, 1e-9);
    EXPECT_EQ(i->x, 85);

    // 45 rounds to 40 (halves to even); with nothing near, no change.
    CINSTANCE* free = Add(0, 300, mover);
    free->SET_DIRECTION(45);
    free->SET_SPEED(10);
    COMMAND_BOUNCE(free, true, false);
    // The rounding serves only the search: when the way is free the direction stays 45 and does
    // not become 40.
    EXPECT_EQ(free->direction, 45);

    // Moved back out of a wall: a new direction even though both neighbours
    // of the first tries are free: a = d0 - 10, b = d0 + 10.
    CINSTANCE* stuck = Add(95, 0, mover);
    stuck->xprevious = 40;
    stuck->SET_DIRECTION(90);
    stuck->SET_SPEED(5);
    COMMAND_BOUNCE(stuck, true, false);
    EXPECT_EQ(stuck->x, 40);
    EXPECT_NEAR(stuck->direction, 270, 1e-9);  // 80 + 100 + 180 - 90

    // Boxed in: no free angle at all reverses the direction.
    room.CLEARINSTANCES();
    const int32_t big = Object(Sprite(200, 200, [](int32_t, int32_t) { return true; }, 100, 100), true);
    // The block covers -100 to 99 on both axes, so at speed 4 the mover cannot leave it at any
    // angle. Its previous place is inside as well, so moving back does not help, and 30 becomes 30
    // + 180 = 210.
    Add(0, 0, big);
    CINSTANCE* boxed = Add(0, 0, mover);
    boxed->xprevious = 0;
    boxed->yprevious = 0;
    boxed->SET_DIRECTION(30);
    boxed->SET_SPEED(4);
    COMMAND_BOUNCE(boxed, true, false);
    EXPECT_NEAR(boxed->direction, 210, 1e-9);
}

TEST_F(Motion, CreateDestroyAndTheirEvents) {
    Records(mover, 0, 0, "create,count");
    Records(mover, 1, 0, "destroy,count");
    CINSTANCE* a = COMMAND_CREATE(mover, 5, 6);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 5);
    EXPECT_EQ(room.GETINSTANCE(0), a);
    // The number in the trace is the room's instance count when the event ran; 1 shows that the
    // new instance is already in the room during its create event.
    EXPECT_EQ(Trace(), (std::vector<std::string> {"create,1@" + std::to_string(a->id)}));

    Trace().clear();
    COMMAND_DESTROY(a);
    EXPECT_TRUE(a->marked);
    EXPECT_EQ(room.INSTANCECOUNT(), 1);  // removal waits for the end of the step
    EXPECT_EQ(Trace(), (std::vector<std::string> {"destroy,1@" + std::to_string(a->id)}));
    // The instance is still in the room's list, but the query leaves it out because it is marked.
    EXPECT_EQ(COMMAND_INSTANCENUMBER(mover), 0);

    // A missing object: one non-fatal message, nothing added.
    Trace().clear();
    EXPECT_EQ(COMMAND_CREATE(99, 0, 0), nullptr);
    EXPECT_EQ(COMMAND_CREATE(-1, 0, 0), nullptr);
    EXPECT_EQ(room.INSTANCECOUNT(), 1);
    EXPECT_TRUE(memoHas("Creating instance for non-existing object: 99"));
    EXPECT_TRUE(memoHas("Creating instance for non-existing object: -1"));
    // The error must not stop the game: neither the abort flag nor a room change may be set.
    EXPECT_FALSE(ABORTERROR);
    EXPECT_EQ(NEW_ROOM, NEW_ROOM_NONE);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(Motion, ChangeKeepsIdAndRunsEventsWhenAsked) {
    const int32_t into = Object(Box(4, 4), true);
    Records(mover, 1, 0, "destroy,count");
    Records(into, 0, 0, "create,count");
    // Both runs must give the same new instance; only the events differ. The room and trace are
    // cleared so that indexes and counts start afresh.
    for (bool perform : {true, false}) {
        room.CLEARINSTANCES();
        Trace().clear();
        CINSTANCE* old = Add(20, 30, mover);
        old->SET_HSPEED(2);
        const int32_t id = old->id;
        COMMAND_CHANGE(old, into, perform);
        // The old instance stays in the list beside its replacement, which is appended after it at
        // index 1.
        ASSERT_EQ(room.INSTANCECOUNT(), 2);
        CINSTANCE* fresh = room.GETINSTANCE(1);
        EXPECT_TRUE(old->marked);
        EXPECT_FALSE(fresh->marked);
        EXPECT_EQ(fresh->id, id);
        EXPECT_EQ(fresh->x, 20);
        EXPECT_EQ(fresh->y, 30);
        EXPECT_EQ(fresh->hspeed, 2);
        EXPECT_EQ(fresh->object_index, into);
        EXPECT_TRUE(fresh->solid);  // the new object's fields
        // The box comes from the new 4 x 4 sprite: 20 + 4 - 1 = 23.
        EXPECT_EQ(fresh->bbox_right, 23);
        // Until the step removes it, the id finds the marked instance first
        // (it comes first in the room's list), and every query skips it.
        EXPECT_EQ(COMMAND_INSTANCENUMBER(id), 0);
        // The point (21, 31) lies inside the new instance's box, so a null result comes from the
        // id lookup and not from a miss.
        EXPECT_EQ(COMMAND_INSTANCEPOSITION(21, 31, id), nullptr);
        EXPECT_EQ(COMMAND_COLLISIONPOINT(nullptr, 21, 31, id, false, false), nullptr);
        if (perform) {
            // The destroy event ran before the new instance existed.
            EXPECT_EQ(Trace(), (std::vector<std::string> {"destroy,1@" + std::to_string(id),
                                                          "create,2@" + std::to_string(id)}));
        } else {
            EXPECT_TRUE(Trace().empty());
        }
    }
    // Once the marked one is gone, the id names the new instance.
    room.REMOVEMARKED();
    ASSERT_EQ(room.INSTANCECOUNT(), 1);
    EXPECT_EQ(COMMAND_INSTANCENUMBER(room.GETINSTANCE(0)->id), 1);
    EXPECT_EQ(COMMAND_INSTANCEPOSITION(21, 31, room.GETINSTANCE(0)->id), room.GETINSTANCE(0));
    // With a missing target object the change must add no replacement, so the count stays at 1.
    COMMAND_CHANGE(room.GETINSTANCE(0), 77, true);
    EXPECT_TRUE(memoHas("Asking to change into non-existing object: 77"));
    EXPECT_EQ(room.INSTANCECOUNT(), 1);
}

TEST_F(Motion, DestroyAtAndChangeAtVisitOnlyTheFirstInstances) {
    // Only the outline of this sprite is set, which shows that the command tests the mask and not
    // just the bounding box.
    const int32_t ring = Sprite(10, 10, [](int32_t x, int32_t y) { return x == 0 || y == 0 || x == 9 || y == 9; });
    const int32_t ringObj = Object(ring);
    Records(mover, 1, 0, "destroy");
    CINSTANCE* a = Add(0, 0, mover);
    CINSTANCE* hollow = Add(0, 0, ringObj);  // its mask misses (5, 5)
    CINSTANCE* b = Add(3, 3, mover);
    COMMAND_DESTROYAT(5, 5);
    EXPECT_TRUE(a->marked);
    EXPECT_FALSE(hollow->marked);
    EXPECT_TRUE(b->marked);
    EXPECT_EQ(Trace(), (std::vector<std::string> {"destroy@" + std::to_string(a->id),
                                                  "destroy@" + std::to_string(b->id)}));
    // Change into an object that covers the point too: the new instances,
    // appended at the end, are not visited again.
    CINSTANCE* c = Add(0, 0, ringObj);
    COMMAND_CHANGEAT(0, 0, mover, false);
    EXPECT_TRUE(hollow->marked);
    EXPECT_TRUE(c->marked);
    // Four instances were added by hand and two by the change. The ring corner at (0, 0) lets both
    // ring instances match, while a and b are already marked and are skipped. Visiting the new
    // movers as well would raise the count above 6.
    EXPECT_EQ(room.INSTANCECOUNT(), 6);
    EXPECT_EQ(COMMAND_INSTANCENUMBER(mover), 2);
    // A missing object is reported once and changes nothing.
    ERROR_MEMO_CLEAR();
    COMMAND_CHANGEAT(0, 0, 55, false);
    // Two unmarked movers cover (0, 0) at this point, so a check made per instance would report
    // the missing object twice.
    EXPECT_EQ(room.INSTANCECOUNT(), 6);
    const std::string memo = ERROR_MEMO_TEXT();
    const std::string text = "Asking to change into non-existing object: 55";
    ASSERT_NE(memo.find(text), std::string::npos);
    // The second search starts one character after the first hit, so finding nothing proves that
    // the message occurs once.
    EXPECT_EQ(memo.find(text, memo.find(text) + 1), std::string::npos);
}

TEST_F(Motion, SetSprite) {
    CINSTANCE* i = Add(0, 0, mover);
    const int32_t wide = Box(30, 5);
    COMMAND_SETSPRITE(i, wide);
    EXPECT_EQ(i->sprite_index, wide);
    // The box must be recomputed for the new sprite: 30 pixels wide from x = 0 ends at 29.
    EXPECT_EQ(i->bbox_right, 29);
    for (int32_t missing : {-1, 42}) {
        COMMAND_SETSPRITE(i, missing);
        // A missing sprite leaves the current one in place, for a negative index as well as for
        // one past the end.
        EXPECT_EQ(i->sprite_index, wide);
        EXPECT_TRUE(memoHas("Setting instance to non-existing sprite: " + std::to_string(missing)));
    }
}

}  // namespace
}  // namespace tarvo::commandtest
