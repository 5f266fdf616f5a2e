// The projectiles (objects 8 and 25): creation, the impact burst, the hits
// on swinging objects and on object 191, and on walls and windows.
#include "ObjectsZeroWorld.h"

#include <cmath>

#include "vgame/Scripts.h"

namespace vgame::handlers {
// The tests call these handlers directly, with the shot as self and the struck object as other, so
// no game step has to bring the collision about. A test places a target, makes a shot, calls a
// handler, then judges the result by counting the burst objects 17, 18 and 36, by whether the shot
// is still listed, and by slots on either instance. The counts cover the whole world, so a test
// either empties it with Clean between rounds or expects a running total.
void Object8_Collision9(Self self, Self other);
void Object25_Collision9(Self self, Self other);
void Object8_Collision59(Self self, Self other);
void Object25_Collision59(Self self, Self other);
void Object8_Collision21(Self self, Self other);
void Object8_Collision31(Self self, Self other);
void Object25_Collision21(Self self, Self other);
void Object25_Collision31(Self self, Self other);
void Object8_Collision191(Self self, Self other);
void Object25_Collision191(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// How far a direction lies from `centre`, either way round (the runtime
// keeps directions within 0-360).
double Off(double direction, double centre) { return std::fabs(std::remainder(direction - centre, 360.0)); }

class Projectiles : public ObjectsZeroWorld {
protected:
    // The speeds are written after Make, so they replace whatever the create left there. The
    // counter in the name keeps several shots of one test apart.
    Self Shot(int object, double x, double y, double hspeed, double vspeed) {
        Self s = Make("shot" + std::to_string(++made), object, x, y);
        SetReal(Var(s, vrt::kVarHSpeed), hspeed);
        SetReal(Var(s, vrt::kVarVSpeed), vspeed);
        return s;
    }
    // Compares handles and reads nothing through `s`, so it can be asked about a shot that a
    // handler has already destroyed. An instance of an object other than 8 or 25 counts as not
    // alive.
    bool Alive(Self s) {
        for (Self o : All(Object<8>())) if (o == s) return true;
        for (Self o : All(Object<25>())) if (o == s) return true;
        return false;
    }
    // Objects 55 and 57 are not in the list, because WindowsShatter itself expects the break to
    // have removed them. An object newly used in a looping test belongs here too, or its leftovers
    // would add to the next round's counts.
    void Clean() {
        for (const ConstantRef& o : {Object<8>(), Object<25>(), Object<17>(), Object<18>(), Object<36>(), Object<21>(),
                                     Object<31>(), Object<191>(), Object<9>(), Object<59>(), Object<54>(), Object<56>(),
                                     Object<58>()})
            for (Self s : All(o)) Destroy(s);
    }
    // Shared by Shot and by the tests that number their swings and windows, so those names come
    // from one sequence.
    int made = 0;
};

TEST_F(Projectiles, CreationRecordsTheStartAndClearsTheFlags) {
    // Starts away from 0, so that the 0 read further down shows that a create wrote it.
    SetInt(Global(660), 5);
    Self a = world.Create("a", 8, 50, 60);
    Self b = world.Create("b", 25, 70, 80);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Show(a, 156), "real 50");
    EXPECT_EQ(Show(a, 152), "real 60");
    for (int slot : {311, 184, 327}) EXPECT_EQ(Show(a, slot), "int 0") << slot;
    EXPECT_EQ(TestWorld::Show(Global(660)), "int 0");
    for (Self s : {a, b}) EXPECT_EQ(Show(s, vrt::kVarImageSpeed), "real 0.5");
    // Object 25 keeps none of object 8's records.
    EXPECT_EQ(Show(b, 156), "undefined");
    EXPECT_EQ(Show(b, 311), "undefined");
}

TEST_F(Projectiles, WallOf191) {
    // The expected counts are multiplied by the flag: at 0 there is no burst and the shot lives
    // on, at 1 there are one 17, one 18 and four 36, and the shot is gone.
    for (int solid : {0, 1}) {
        SCOPED_TRACE(solid);
        Self wall = Make("w" + std::to_string(solid), 191, 200, 200);
        SetInt(Var(wall, vrt::kVarSolid), solid);
        Self shot = Shot(8, 196, 204, 4, 0);
        Object8_Collision191(shot, wall);
        EXPECT_EQ(Count(Object<17>()), solid);
        EXPECT_EQ(Count(Object<18>()), solid);
        EXPECT_EQ(Count(Object<36>()), 4 * solid);
        EXPECT_EQ(Alive(shot), solid == 0);
        // With hspeed 4 the shot travels at direction 0, so straight back is 180 and the
        // directions may run from 140 to 220.
        if (solid == 1) {
            // Thrown back: within 40 degrees of straight back (direction 0).
            for (Self d : All(Object<36>())) EXPECT_LE(Off(Var(d, vrt::kVarDirection).ToReal(), 180), 40);
        }
        Clean();
    }
}

TEST_F(Projectiles, SwingPushes) {
    struct Case {
        const char* name;
        void (*handler)(Self, Self);
        int shotObject, swingObject;
        double hspeed, vspeed;
        int solid;
        double swing;          // variable 57 before
        double after;          // and after
        const char* pusher;    // variable 141 after
    };
    // In the first row 3 + 5 / 5 = 4 lies above 3.5, so 141 takes the pusher: 1 for object 8, 2
    // for object 25. In the last row -3 - 5 / 5 = -4 is as far out, but the comparison is signed
    // and 141 stays. Object 31 answers to vspeed instead, with opposite signs for the two shots.
    const std::vector<Case> cases = {
        {"8 on 21: + hspeed / 5", Object8_Collision21, 8, 21, 5, 0, 0, 3.0, 4.0, "int 1"},
        {"exactly 3.5 after the push records nothing", Object8_Collision21, 8, 21, 2.5, 0, 0, 3.0, 3.5, "int 7"},
        {"57 at 8 is not pushed", Object8_Collision21, 8, 21, 5, 0, 0, 8.0, 8.0, "int 7"},
        {"57 at -8 is not pushed", Object8_Collision21, 8, 21, 5, 0, 0, -8.0, -8.0, "int 7"},
        {"a solid swing is not pushed", Object8_Collision21, 8, 21, 5, 0, 1, 0.0, 0.0, "int 7"},
        {"8 moving down lowers a 31", Object8_Collision31, 8, 31, 0, 5, 0, 0.0, -1.0, "int 7"},
        {"25 moving down raises a 31", Object25_Collision31, 25, 31, 0, 5, 0, 3.0, 4.0, "int 2"},
        {"25 on 21, below -3.5 signed", Object25_Collision21, 25, 21, -5, 0, 0, -3.0, -4.0, "int 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self swing = Make("swing" + std::to_string(++made), c.swingObject, 300, 300);
        SetInt(Var(swing, vrt::kVarSolid), c.solid);
        SetReal(Var(swing, 57), c.swing);
        // 7 is neither pusher's number, so finding it afterwards means that the handler left the
        // slot alone.
        SetInt(Var(swing, 141), 7);
        Self shot = Shot(c.shotObject, 300, 300, c.hspeed, c.vspeed);
        c.handler(shot, swing);
        EXPECT_DOUBLE_EQ(Var(swing, 57).ToReal(), c.after);
        EXPECT_EQ(Show(swing, 141), c.pusher);
        // Pushed or not, the swing uses up the shot, and the burst lacks the four 36 that a wall
        // gives.
        EXPECT_EQ(Count(Object<17>()), 1);
        EXPECT_EQ(Count(Object<18>()), 1);
        EXPECT_EQ(Count(Object<36>()), 0);
        EXPECT_FALSE(Alive(shot));
        Clean();
    }
}

TEST_F(Projectiles, PassThroughRecordIsWrittenOnce) {
    Self pane = Make("pane", 39, 300, 300);
    Self shot = Shot(8, 300, 300, 4, 0);  // direction 0
    for (auto handler : {Object8_Collision9, Object8_Collision59}) {
        // Putting 311 back to 0 lets the second handler make its own record on the same shot.
        SetInt(Var(shot, 311), 0);
        SetReal(Var(shot, vrt::kVarX), 300);
        handler(shot, pane);
        EXPECT_EQ(Show(shot, 311), "int 1");
        EXPECT_EQ(Show(shot, 362), "real 284");  // 16 behind
        EXPECT_EQ(Show(shot, 363), "real 300");
        // A second record from here would put 340 - 16 = 324 into 362.
        SetReal(Var(shot, vrt::kVarX), 340);
        handler(shot, pane);  // a later pass keeps the first record
        EXPECT_EQ(Show(shot, 362), "real 284");
        EXPECT_TRUE(Alive(shot));
    }
    // Two handlers with two passes each, and no Clean in between: 4 bursts with four 36 apiece.
    EXPECT_EQ(Count(Object<17>()), 4);
    EXPECT_EQ(Count(Object<36>()), 16);
    // Object 25 passes through with the burst and records nothing.
    Self hostile = Shot(25, 300, 300, 4, 0);
    Object25_Collision9(hostile, pane);
    Object25_Collision59(hostile, pane);
    EXPECT_EQ(Show(hostile, 311), "undefined");
    EXPECT_EQ(Show(hostile, 362), "undefined");
    EXPECT_TRUE(Alive(hostile));
    // The four bursts of object 8 plus one for each of the two calls above.
    EXPECT_EQ(Count(Object<17>()), 6);
}

TEST_F(Projectiles, OtherWallsStopTheShot) {
    // Object 25 against a wall that is not solid steps back one motion step
    // first; object 8 moves out of solids only.
    Self wall = Make("wall", 9, 300, 300);
    SetInt(Var(wall, vrt::kVarSolid), 0);
    Self hostile = Shot(25, 310, 300, -4, 0);
    Object25_Collision9(hostile, wall);
    EXPECT_FALSE(Alive(hostile));
    EXPECT_EQ(Count(Object<36>()), 4);
    Self player = Shot(8, 310, 300, -4, 0);
    Object8_Collision9(player, wall);
    EXPECT_FALSE(Alive(player));
    // Read through the handle after the shot has left the lists; 310 is where it was made, so the
    // handler did not shift it.
    EXPECT_EQ(X(player), 310);  // no solid to move out of
    EXPECT_EQ(Count(Object<36>()), 8);
    // Object 59's other members leave both shots alone.
    Self glass = Make("glass", 59, 400, 400);
    for (int object : {8, 25}) {
        Self s = Shot(object, 400, 400, 3, 0);
        (object == 8 ? Object8_Collision59 : Object25_Collision59)(s, glass);
        EXPECT_TRUE(Alive(s));
    }
    // One for each of the two wall hits; the glass added none.
    EXPECT_EQ(Count(Object<17>()), 2);
}

TEST_F(Projectiles, WindowsShatter) {
    struct Case {
        const char* name;
        int shotObject, window;
        double hspeed, vspeed;
        int side;               // variable 93
        double centre;          // the shards fly within 8 degrees of it
        int remains;            // object left behind
        bool counted;           // "Windows"
    };
    const std::vector<Case> cases = {
        {"8 on 55 level: shards fly up", 8, 55, 4, 0, 1, 90, 56, true},
        {"8 on 55 moving down: shards fly down", 8, 55, 0, 4, -1, 270, 56, true},
        {"25 on 57 moving right: shards fly right", 25, 57, 4, 0, -1, 0, 58, false},
        {"25 on 57 moving left: shards fly left", 25, 57, -4, 0, 1, 180, 58, false},
    };
    // The trace keeps the lines of earlier rounds, so each round compares its total with the one
    // before.
    long windowsBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StubTrace().clear();
        Self w = Make("win" + std::to_string(++made), c.window, 300, 300);
        Self s = Shot(c.shotObject, 300, 300, c.hspeed, c.vspeed);
        (c.shotObject == 8 ? Object8_Collision59 : Object25_Collision59)(s, w);
        EXPECT_EQ(Show(w, 93), "int " + std::to_string(c.side));
        EXPECT_EQ(Show(w, 46), "int 24");
        const std::vector<Self> shards = All(Object<54>());
        // Must hold before the loop, which takes the index of a shard as its place in the line.
        ASSERT_EQ(shards.size(), 24u);
        for (size_t i = 0; i < shards.size(); ++i) {
            // The line starts at the window's own position and runs along x for 55, along y for
            // 57. The last shard, index 23, lies 34.5 further on, at 334.5.
            const double along = 1.5 * static_cast<double>(i);
            EXPECT_EQ(X(shards[i]), c.window == 55 ? 300 + along : 300);
            EXPECT_EQ(Y(shards[i]), c.window == 57 ? 300 + along : 300);
            // Off wraps round the circle, so for centre 0 a shard at 355 counts as 5 away.
            EXPECT_LE(Off(Var(shards[i], vrt::kVarDirection).ToReal(), c.centre), 8);
        }
        EXPECT_EQ(Count(c.remains == 56 ? Object<56>() : Object<58>()), 1);
        EXPECT_EQ(Count(c.window == 55 ? Object<55>() : Object<57>()), 0);
        // Unlike a wall, the window lets the shot carry on.
        EXPECT_TRUE(Alive(s));
        // The count reaches the achievement service ("Windows" by 1).
        const long windows = std::count(world.Trace().begin(), world.Trace().end(), "achievement progress Windows 1");
        EXPECT_EQ(windows - windowsBefore, c.counted ? 1 : 0);
        windowsBefore = windows;
        Clean();
    }
}

}  // namespace
}  // namespace vgame_test
