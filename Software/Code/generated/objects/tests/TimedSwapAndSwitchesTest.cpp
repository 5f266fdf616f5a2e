// Objects 302-345: the timed swap of the player figures (302's room start
// with its view and checkpoint, the swap and the swap back), the one sound of
// the 304s, the creates of 313, 320, 321, 324 and 341, the replacement of
// 326, the timer 327, the removal of 328 and the gate 329.
#include "Objects182bWorld.h"

#include "vrt/BuiltinsFiles.h"

namespace vgame::handlers {
void Object302_Alarm0(Self self, Self other);
void Object302_Alarm1(Self self, Self other);
void Object304_Alarm0(Self self, Self other);
void Object321_Create(Self self, Self other);
void Object327_Alarm0(Self self, Self other);
void Object329_Collision44(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class TimedSwap : public Objects182bWorld {};

// The room start acts once, in the room's left half, while global 69 is
// set; visible takes global 69's value (2 stays 2).
TEST_F(TimedSwap, TheRoomStartSequence) {
    struct Case {
        const char* name;
        double x;
        const char* flag;
        bool runs;
        const char* visible;
    };
    const std::vector<Case> cases = {
        {"left half, global 69 = 1", 100, "1", true, "int 1"},
        {"left half, global 69 = 2", 100, "2", true, "int 2"},
        {"exactly the middle", 640, "1", false, "int 0"},
        {"left half, global 69 = 0", 100, "0", false, "int 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear({44, 302, 304});
        vrt::Builtin_file_delete(U"tempsave.sav");
        ASSERT_TRUE(world.SetGlobal(69, c.flag));
        Self carrier = Put(44, 320, 180);
        SetInt(Var(carrier, 35), 1);
        Self lamp = Put(304, 900, 100);
        SetInt(Var(lamp, vrt::kVarVisible), 0);
        Self stage = Put(302, c.x, 400);
        SetView(B().view_xview, 11);
        SetView(B().view_yview, 22);
        ASSERT_TRUE(Fire(stage, kOther, kRoomStart));
        EXPECT_EQ(Show(stage, vrt::kVarVisible), c.visible);
        EXPECT_EQ(Show(stage, 364), c.runs ? "int 1" : "int 0");
        EXPECT_EQ(Number(G(69)), c.runs ? "0" : c.flag);
        EXPECT_EQ(Show(lamp, vrt::kVarVisible), c.runs ? "int 1" : "int 0");
        EXPECT_EQ(AlarmAt(lamp, 0), c.runs ? 90 : -1);
        EXPECT_EQ(AlarmAt(stage, 0), c.runs ? 40 : -1);
        EXPECT_EQ(world.ShowFile("tempsave.sav") != "none", c.runs);
        // The hold flag is back after the checkpoint, and global 584 is 0 again.
        EXPECT_EQ(Show(carrier, 35), "int 1");
        EXPECT_EQ(Number(G(584)), "0");
        if (!c.runs) {
            EXPECT_EQ(View(B().view_xview), 11);
            continue;
        }
        // The view centred a fifth of the way from the carrier (320, 180) to the room's centre (640, 360).
        const double distance = std::hypot(320.0, 180.0), direction = std::atan2(180.0, -320.0) * 180 / M_PI;
        EXPECT_NEAR(N(carrier, 59), distance, 1e-6);
        EXPECT_NEAR(N(carrier, 60), direction, 1e-6);
        EXPECT_NEAR(View(B().view_xview), 384 - 640, 0.1);  // (the runtime's lengthdir is a little coarse)
        EXPECT_NEAR(View(B().view_yview), 216 - 360, 0.1);
        EXPECT_NEAR(View(B().view_angle), -distance * 0.00625 * std::sin(2 * direction * M_PI / 180), 0.01);
        SetView(B().view_angle, 0);
        // A second room start does nothing at all.
        ASSERT_TRUE(world.SetGlobal(69, "1"));
        ASSERT_TRUE(Fire(stage, kOther, kRoomStart));
        EXPECT_EQ(Show(stage, vrt::kVarVisible), c.visible);
        EXPECT_EQ(G(69), "int 1");
    }
}

class Swap : public TimedSwap {
protected:
    Self stage = nullptr, carrier = nullptr;
    void SetUp() override {
        TimedSwap::SetUp();
        carrier = Put(44, 1200, 700);  // object 44's first instance: the hold flag
        SetInt(Var(carrier, 35), 0);
        stage = Put(302, 100, 400);
        Fresh(58, 4);
    }
};

TEST_F(Swap, HeldWhileTheCarriersFlagIs1) {
    Self figure = Put(0, 300, 300);
    SetInt(Var(carrier, 35), 1);
    Object302_Alarm0(stage, nullptr);
    EXPECT_EQ(AlarmAt(stage, 0), 2);
    EXPECT_EQ(AlarmAt(stage, 1), -1);
    EXPECT_EQ(CountOf(67), 0);
    EXPECT_EQ(Of(0).front(), figure);
}

// Every figure 0 becomes its own figure 67 with sprite 364; 100 steps later
// each comes back with the sprite the 67 had then. The view ends where it was.
TEST_F(Swap, ThereAndBackAgain) {
    Self a = Put(0, 300, 300), b = Put(0, 500, 320);
    SetInt(Var(a, 43), 11);
    SetInt(Var(b, 43), 22);
    SetView(B().view_xview, 70);
    SetView(B().view_yview, 80);
    Object302_Alarm0(stage, nullptr);
    EXPECT_EQ(View(B().view_xview), 70);
    EXPECT_EQ(View(B().view_yview), 80);
    EXPECT_EQ(AlarmAt(stage, 1), 100);
    EXPECT_EQ(CountOf(0), 0);
    const std::vector<Self> swapped = Of(67);
    ASSERT_EQ(swapped.size(), 2u);
    const char* facings[] = {"int 11", "int 22"};
    const double xs[] = {300, 500};
    for (size_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(N(swapped[k], vrt::kVarX), xs[k]);
        EXPECT_EQ(Show(swapped[k], vrt::kVarSpriteIndex), "sprite 364");
        EXPECT_EQ(Show(swapped[k], 43), facings[k]);
        EXPECT_EQ(Show(swapped[k], 85), "int 0");
        EXPECT_EQ(Show(swapped[k], 72), "int 1");
        EXPECT_EQ(Show(swapped[k], 58), "int 4");
    }
    Set(Var(swapped[1], vrt::kVarSpriteIndex), Sprite<583>());
    Fresh(72, 0);
    Object302_Alarm1(stage, nullptr);
    EXPECT_EQ(G(72), "int 1");
    EXPECT_EQ(View(B().view_xview), 70);
    EXPECT_EQ(CountOf(67), 0);
    const std::vector<Self> back = Of(0);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(Show(back[0], vrt::kVarSpriteIndex), "sprite 364");
    EXPECT_EQ(Show(back[1], vrt::kVarSpriteIndex), "sprite 583");
    EXPECT_EQ(Show(back[1], 43), "int 22");
    EXPECT_EQ(Show(back[1], 72), "int 1");
}

TEST_F(Swap, WithNoFiguresNothingMoves) {
    SetView(B().view_xview, 70);
    Object302_Alarm0(stage, nullptr);
    EXPECT_EQ(AlarmAt(stage, 1), 100);
    EXPECT_EQ(View(B().view_xview), 70);
    Fresh(72, 0);
    Object302_Alarm1(stage, nullptr);
    EXPECT_EQ(G(72), "int 0");
    EXPECT_EQ(CountOf(0), 0);
}

// Only the first 304 to fire plays sound 41, each fires once.
TEST_F(TimedSwap, TheLampsSoundOnce) {
    Self a = Put(304, 100, 100), b = Put(304, 200, 100);
    const long before = Played(41);
    Object304_Alarm0(a, nullptr);
    Object304_Alarm0(b, nullptr);
    Object304_Alarm0(a, nullptr);
    EXPECT_EQ(Played(41) - before, 1);
    EXPECT_EQ(Show(a, 79), "int 1");
    EXPECT_EQ(Show(b, 79), "int 1");
    EXPECT_EQ(G(685), "int 1");
}

class Switches : public Objects182bWorld {};

TEST_F(Switches, TheCreates) {
    for (const char* hook : {"0", "1"}) {
        SCOPED_TRACE(hook);
        ASSERT_TRUE(world.SetGlobal(630, hook));
        world.ClearTrace();
        StubTrace().clear();
        ScriptedRandom draws({0.25});
        Self s = Put(313, 100, 100);
        EXPECT_NEAR(N(s, 43), 250, 1e-9);
        EXPECT_EQ(StubCalls("CallFeatureHookY").size(), std::string(hook) == "1" ? 1u : 0u);
    }
    Self figure = Put(320, 300, 200);
    EXPECT_EQ(Number(Show(figure, 13)), "13");  // its set-up script's 15 overridden
    EXPECT_EQ(Show(figure, 49), "int 24");
    EXPECT_EQ(N(figure, vrt::kVarSpeed), 1);
    EXPECT_EQ(N(figure, vrt::kVarImageSpeed), 0.1);
    EXPECT_EQ(N(figure, 127), 300);
    EXPECT_EQ(N(figure, 195), 200);
    EXPECT_EQ(G(107), "int 0");
    EXPECT_EQ(G(651), "int -1234");
    Self turned = Put(324, 100, 100, 9);
    EXPECT_EQ(N(turned, vrt::kVarImageAngle), 180);
    Self clicked = Put(326, 100, 100);
    EXPECT_EQ(Show(clicked, 85), "int 1");
    Self timer = Put(327, 100, 100);
    EXPECT_EQ(AlarmAt(timer, 0), 100);
    EXPECT_EQ(Show(timer, 79), "int 0");
}

// The drift by the placement angle: the zero component an int, the half a
// real; any other angle leaves both unset.
TEST_F(Switches, TheDriftOf321) {
    struct Case {
        double angle;
        const char* v74;
        const char* v91;
    };
    for (const Case& c : {Case{0, "int 0", "real 0.5"}, Case{90, "real 0.5", "int 0"}, Case{180, "int 0", "real -0.5"},
                          Case{270, "real -0.5", "int 0"}, Case{45, "undefined", "undefined"}}) {
        SCOPED_TRACE(c.angle);
        Self s = Put(321, 100, 100);
        for (int slot : {74, 91}) {
            Tmp none = Undefined();
            Set(Var(s, slot), none);
        }
        SetReal(Var(s, vrt::kVarImageAngle), c.angle);
        Object321_Create(s, nullptr);
        EXPECT_EQ(Show(s, 74), c.v74);
        EXPECT_EQ(Show(s, 91), c.v91);
        EXPECT_EQ(Show(s, 61), "int 80");
        EXPECT_EQ(Show(s, 328), "int 15");
    }
}

// Object 326 acts only at y exactly 528; either button.
TEST_F(Switches, TheReplacementOf326) {
    struct Case {
        double y;
        int button;
        bool replaced;
    };
    for (const Case& c : {Case{528, kLeftPress, true}, Case{528, kRightPress, true}, Case{527, kLeftPress, false},
                          Case{528.5, kRightPress, false}}) {
        SCOPED_TRACE(std::to_string(c.y) + " button " + std::to_string(c.button));
        Clear({325, 326});
        Self s = Put(326, 200, 0);
        SetReal(Var(s, vrt::kVarY), c.y);
        ASSERT_TRUE(Fire(s, kMouse, c.button));
        EXPECT_EQ(CountOf(326), c.replaced ? 0 : 1);
        ASSERT_EQ(CountOf(325), c.replaced ? 1 : 0);
        if (c.replaced) {
            EXPECT_EQ(N(Of(325).front(), vrt::kVarY), 528);
        }
    }
}

// 0 for 100 steps, then 1 for 100, then 0 for 200, 1 for 100 ...
TEST_F(Switches, TheTimer327) {
    Self timer = Put(327, 100, 100);
    const char* phases[] = {"int 1", "int 0", "int 1", "int 0"};
    const double counts[] = {100, 200, 100, 200};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        Object327_Alarm0(timer, nullptr);
        EXPECT_EQ(Show(timer, 79), phases[k]);
        EXPECT_EQ(AlarmAt(timer, 0), counts[k]);
    }
}

// A press while the carrier touches it removes it, clears global 609 and has
// every object 310 save at its next alarm tick; the left press does the same.
TEST_F(Switches, TheRemovalOf328) {
    struct Case {
        const char* name;
        bool touching, savers;
        int button;
    };
    for (const Case& c : {Case{"touching, two savers", true, true, kRightPress},
                          Case{"touching, left press, no saver", true, false, kLeftPress},
                          Case{"apart", false, true, kRightPress}}) {
        SCOPED_TRACE(c.name);
        Clear({44, 310, 328});
        Fresh(609, 1);
        Self s = Put(328, 500, 300);
        SetInt(Var(s, vrt::kVarImageAngle), 0);
        Put(44, c.touching ? 504 : 700, 300);
        std::vector<Self> savers;
        if (c.savers) savers = {Put(310, 900, 600), Put(310, 1000, 600)};
        for (Self saver : savers) {
            Tmp alarm = Element(Var(saver, vrt::kVarAlarm), 1u);
            SetInt(alarm, 50);
        }
        const long nine = Played(9);
        ASSERT_TRUE(Fire(s, kMouse, c.button));
        EXPECT_EQ(CountOf(328), c.touching ? 0 : 1);
        EXPECT_EQ(G(609), c.touching ? "int 0" : "int 1");
        EXPECT_EQ(Played(9) - nine, c.touching ? 1 : 0);
        for (Self saver : savers) EXPECT_EQ(AlarmAt(saver, 1), c.touching ? 1 : 50);
    }
}

class Gate : public Objects182bWorld {
protected:
    Self gate = nullptr;
    void SetUp() override {
        Objects182bWorld::SetUp();
        gate = Put(329, 0, 0);
        SetReal(Var(gate, vrt::kVarX), 500.0);  // after its create's shift of 5
        SetReal(Var(gate, vrt::kVarY), 300.0);
        SetInt(Var(gate, vrt::kVarImageAngle), 0);
        SetInt(Var(gate, vrt::kVarSolid), 1);
    }
};

// The push: fast swings keep their speed; the sound only when nearly still;
// from below-left 8, from below-right -8, otherwise by the side of the line
// at image_angle + 270 (x itself at angle 0). A shut gate is pushed too.
TEST_F(Gate, TheCarriersPush) {
    struct Case {
        const char* name;
        double swing, ox, oy;
        double after;
        bool sound;
    };
    const std::vector<Case> cases = {
        {"swinging fast: kept", 5, 490, 290, 5, false},
        {"swinging fast the other way", -3.6, 490, 290, -3.6, false},
        {"still, carrier above-left", 0, 490, 290, 8, true},
        {"still, carrier above-right", 1.5, 510, 290, -8, true},
        {"moving, carrier above-left: no sound", 3, 490, 290, 8, false},
        {"carrier level, left of the line", 0, 490, 300, 8, true},
        {"carrier level, right of the line", 0, 510, 300, -8, true},
        {"carrier below, exactly on x: the line", 0, 500, 320, -8, true},
        {"carrier above, exactly on x: the line", -2, 500, 290, -8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear({44});
        Self carrier = Put(44, c.ox, c.oy);
        SetReal(Var(gate, 57), c.swing);
        SetInt(Var(gate, 141), 0);
        const long knock = Played(13);
        Object329_Collision44(gate, carrier);
        EXPECT_EQ(Show(gate, 141), "int 1");
        EXPECT_EQ(N(gate, 57), c.after);
        EXPECT_EQ(Played(13) - knock, c.sound ? 1 : 0);
    }
}

// The opening: shut, a carrier touching 8 pixels to the left, the first
// carrier showing sprite 561, global 609 clear. The first carrier (not the
// touching one) is moved and shown with sprite 583.
TEST_F(Gate, TheOpening) {
    struct Case {
        const char* name;
        int solid, sprite, lock;
        bool touching;
        int button;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"all set, left press", 1, 561, 0, true, kLeftPress, true},
        {"all set, right press", 1, 561, 0, true, kRightPress, true},
        {"already open", 0, 561, 0, true, kLeftPress, false},
        {"no carrier to the left", 1, 561, 0, false, kLeftPress, false},
        {"the first carrier shows another sprite", 1, 560, 0, true, kLeftPress, false},
        {"global 609 set", 1, 561, 1, true, kLeftPress, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear({44});
        Fresh(609, c.lock);
        SetInt(Var(gate, vrt::kVarSolid), c.solid);
        Self first = Put(44, 1000, 650, c.sprite);
        SetInt(Var(first, 85), 1);
        SetInt(Var(first, 43), 33);
        Self near = Put(44, c.touching ? 486 : 300, 300);
        const long creak = Played(65);
        ASSERT_TRUE(Fire(gate, kMouse, c.button));
        EXPECT_EQ(Played(65) - creak, c.opens ? 1 : 0);
        EXPECT_EQ(Show(gate, vrt::kVarSolid), c.opens ? "int 0" : "int " + std::to_string(c.solid));
        EXPECT_EQ(N(first, vrt::kVarX), c.opens ? 484 : 1000);
        EXPECT_EQ(N(first, vrt::kVarY), c.opens ? 316 : 650);
        EXPECT_EQ(Show(first, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.opens ? 583 : c.sprite));
        EXPECT_EQ(Show(first, 85), c.opens ? "int 0" : "int 1");
        EXPECT_EQ(Show(first, 43), c.opens ? "int 0" : "int 33");
        EXPECT_EQ(Show(near, vrt::kVarSpriteIndex), "sprite 1");
    }
}

// Object 341's sprite by the mask of global 58 (sprite 275 for any value outside 0-26).
TEST_F(Switches, TheSpriteByMask) {
    const int sprites[27] = {275, 272, 270, 274, 271, 407, 410, 404, 1093, 402, 400, 406, 408, 1096,
                             1097, 403, 273, 1098, 1095, 1091, 409, 1094, 405, 401, 731, 408, 1484};
    for (int mask = -1; mask <= 27; ++mask) {
        SCOPED_TRACE(mask);
        Fresh(58, mask);
        Self s = Put(341, 100, 100);
        const int expected = mask >= 0 && mask < 27 ? sprites[mask] : 275;
        EXPECT_EQ(Show(s, 149), "sprite " + std::to_string(expected));
        EXPECT_EQ(Show(s, 488), "int 0");
    }
    ASSERT_TRUE(world.SetGlobal(58, "12.5"));
    EXPECT_EQ(Show(Put(341, 100, 100), 149), "sprite 275");
}

}  // namespace
}  // namespace vgame_test
