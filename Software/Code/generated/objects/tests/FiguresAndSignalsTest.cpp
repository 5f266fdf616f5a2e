// Objects 189-233: the spinning still pieces (189, 211, 216), the burst
// figures 202 and 204 (creates and left presses, 204's mask jump and its
// close-range puffs), the view centring of 225, the switch 231 and the
// signal 233.
#include "Objects182bWorld.h"
#include "vgame/SequenceEntries.h"

namespace vgame::handlers {
void Object189_Create(Self self, Self other);
void Object211_Create(Self self, Self other);
void Object216_Create(Self self, Self other);
void Object202_Mouse53(Self self, Self other);
void Object204_Mouse53(Self self, Self other);
void Object231_Mouse57(Self self, Self other);
void Object233_Alarm0(Self self, Self other);
void Object233_Alarm1(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class FiguresAndSignals : public Objects182bWorld {};

// Variable 217: the sign from round(random(1)) (drawn first), the magnitude
// random(8), never 8 itself.
TEST_F(FiguresAndSignals, TheSpinningPieces) {
    struct Case {
        int object;
        std::vector<double> draws;
        double friction, spin, angle, frame;
    };
    const std::vector<Case> cases = {
        // 189: friction random(0.05) + 0.05, sign, magnitude, angle, frame of 10,000.
        {189, {0.99, 0.6, 0.5, 0.25, 0.12345}, 0.0995, 4, 90, 1234},
        {189, {0.0, 0.4, 0.999, 0.5, 0.0}, 0.05, -7.992, 180, 0},
        // 216: friction 0.15, then the same order without the friction draw.
        {216, {0.5, 0.25, 0.75, 0.99999}, 0.15, 2, 270, 9999},
        {216, {0.49, 0.125, 0.0, 0.5}, 0.15, -1, 0, 5000},
    };
    ASSERT_TRUE(world.DefineSprite(5, 16, 16, 10000));  // frames up to 9,999 read back as set
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " spin " + std::to_string(c.spin));
        // Run again on an instance showing a sprite of 10,000 frames.
        Self piece = Put(c.object, 100, 100, 5);
        ScriptedRandom draws(c.draws);
        if (c.object == 189) Object189_Create(piece, nullptr);
        else Object216_Create(piece, nullptr);
        EXPECT_NEAR(N(piece, vrt::kVarFriction), c.friction, 1e-12);
        EXPECT_NEAR(N(piece, 217), c.spin, 1e-12);
        EXPECT_NEAR(N(piece, vrt::kVarImageAngle), c.angle, 1e-9);
        EXPECT_EQ(N(piece, vrt::kVarImageIndex), c.frame);
        EXPECT_EQ(N(piece, vrt::kVarImageSpeed), 0);
        if (c.object == 189) {
            EXPECT_EQ(Show(piece, vrt::kVarImageBlend), TestWorld::Show(*vrt::Builtins().c_black.value));
        }
    }
}

// Object 211's frame is global 58 as it was at its creation; the sprite is
// 440 or 441 by one draw.
TEST_F(FiguresAndSignals, TheMaskPiece) {
    for (double pick : {0.2, 0.7}) {
        SCOPED_TRACE(pick);
        Fresh(58, 5);
        ASSERT_TRUE(world.DefineSprite(440, 16, 16, 10));
        ASSERT_TRUE(world.DefineSprite(441, 16, 16, 10));
        Self piece = Put(211, 100, 100);
        ScriptedRandom draws({0.9, 0.5, 0.5, pick});
        Object211_Create(piece, nullptr);
        EXPECT_EQ(N(piece, vrt::kVarFriction), 0.1);
        EXPECT_NEAR(N(piece, 217), 4, 1e-12);
        EXPECT_NEAR(N(piece, vrt::kVarImageAngle), 180, 1e-9);
        EXPECT_EQ(Show(piece, vrt::kVarSpriteIndex), pick < 0.5 ? "sprite 440" : "sprite 441");
        EXPECT_EQ(N(piece, vrt::kVarImageIndex), 5);
        SetInt(Global(58), 9);
        EXPECT_EQ(N(piece, vrt::kVarImageIndex), 5);
    }
}

// The set-ups of 195, 223, 231, 232 and 328, each draw pinned.
TEST_F(FiguresAndSignals, TheSetUps) {
    Fresh(58, 7);
    Fresh(72, 0);
    ScriptedRandom draws({0.25, 0.5, 0.75, 0.125, 0.5});
    Self tables = Put(195, 100, 100);
    EXPECT_EQ(Show(tables, 112), "int 0");
    EXPECT_EQ(N(tables, vrt::kVarImageSpeed), 0);
    Self still = Put(223, 100, 100);
    EXPECT_EQ(Show(still, 64), "int 1");
    EXPECT_NEAR(N(still, 43), 90, 1e-9);
    Self button = Put(231, 100, 100);
    EXPECT_NEAR(N(button, vrt::kVarImageAngle), 180, 1e-9);
    EXPECT_EQ(Show(button, 43), "int 90");
    Self counter = Put(232, 100, 100);
    for (int slot : {112, 101, 95, 49}) EXPECT_EQ(Show(counter, slot), "int 0") << slot;
    EXPECT_EQ(Show(counter, 72), "int 1");
    EXPECT_EQ(G(72), "int 1");
    EXPECT_EQ(Show(counter, 58), "int 7");
    Self removable = Put(328, 100, 100);
    EXPECT_NEAR(N(removable, vrt::kVarImageAngle), 270, 1e-9);
    EXPECT_NEAR(N(removable, 43), 45, 1e-9);
    // 195 and 232 clear and fill their tables (no sprite with a row).
    for (Self s : {tables, counter}) EXPECT_EQ(vgame_test::SequenceEntries(s, 0, 32), vgame_test::ClearedDefaultRow());
}

// The trigger is not held here: variable 154 is 1.
TEST_F(FiguresAndSignals, TheBurstFiguresCreates) {
    for (int object : {202, 204, 206}) {
        SCOPED_TRACE(object);
        StubTrace().clear();
        Self figure = Put(object, 300, 300);
        EXPECT_EQ(N(figure, vrt::kVarImageSpeed), 0);
        EXPECT_EQ(Show(figure, 49), "int 0");
        EXPECT_EQ(vgame_test::SequenceEntries(figure, 0, 32), vgame_test::ClearedDefaultRow());
        if (object == 206) {
            EXPECT_EQ(Show(figure, 112), "int 0");
            continue;
        }
        EXPECT_EQ(Show(figure, 95), "int 0");
        EXPECT_EQ(Show(figure, 101), "int 0");
        EXPECT_EQ(Show(figure, 154), "int 1");
        EXPECT_EQ(Show(figure, 241), object == 204 ? "sprite 422" : "undefined");
    }
}

class BurstFigures : public Objects182bWorld {
protected:
    Self Figure(int object, int stage, int presses) {
        Clear({202, 204, 13, 32});
        Self f = Put(object, 300, 300);
        SetInt(Var(f, vrt::kVarImageAngle), 0);
        SetInt(Var(f, vrt::kVarImageIndex), 0);
        SetInt(Var(f, 95), stage);
        SetInt(Var(f, 101), presses);
        return f;
    }
    long Sounds(int n) { return Played(n); }
};

TEST_F(BurstFigures, ThePressesOf202And204) {
    struct Case {
        const char* name;
        int object, pad, mask, stage, presses;
        bool accepted;
        int stageAfter, pressesAfter;
        const char* global70;
        int puffs;
    };
    const std::vector<Case> cases = {
        {"202 from 0", 202, 0, 0, 0, 0, true, 4, 1, "int 5", 4},
        {"202 from 12 to its top 15", 202, 0, 0, 12, 12, true, 15, 13, "int 5", 4},
        {"202 at 15: refused", 202, 0, 0, 15, 15, false, 15, 15, "int 9", 0},
        {"202 on the pad: nothing", 202, 1, 0, 0, 0, false, 0, 0, "int 9", 0},
        {"204 from 0", 204, 0, 0, 0, 0, true, 4, 1, "int 4", 4},
        {"204 from 0 with mask 2: straight to 11", 204, 0, 2, 0, 0, true, 11, 9, "int 6", 8},
        {"204 from 4 with mask 2: one stage", 204, 0, 2, 4, 4, true, 8, 5, "int 4", 4},
        {"204 from 8: the top and the close puffs", 204, 0, 7, 8, 8, true, 11, 9, "int 6", 8},
        {"204 at 11: refused", 204, 0, 2, 11, 11, false, 11, 11, "int 9", 0},
        {"204 on the pad: nothing", 204, 1, 2, 0, 0, false, 0, 0, "int 9", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(70, 9);
        Fresh(58, c.mask);
        Self f = Figure(c.object, c.stage, c.presses);
        Fresh(19, c.pad);
        const long six = Sounds(6), seventeen = Sounds(17);
        ScriptedRandom draws(std::vector<double>(60, 0.0));  // one spray piece
        if (c.object == 202) Object202_Mouse53(f, f);
        else Object204_Mouse53(f, f);
        EXPECT_EQ(Show(f, 95), "int " + std::to_string(c.stageAfter));
        EXPECT_EQ(Show(f, 101), "int " + std::to_string(c.pressesAfter));
        EXPECT_EQ(N(f, vrt::kVarImageIndex), c.accepted ? 7 : 0);
        EXPECT_EQ(Sounds(6) - six, c.accepted ? 1 : 0);
        EXPECT_EQ(Sounds(17) - seventeen, c.accepted ? 1 : 0);
        EXPECT_EQ(G(70), c.global70);
        EXPECT_EQ(CountOf(32), c.accepted ? 1 : 0);
        EXPECT_EQ(CountOf(13), c.puffs);
    }
}

// The close-range puffs lie 22 +- 2 pixels ahead (from -2 up to, not
// including, +2 on each axis) and head away from the figure below speed 1.
TEST_F(BurstFigures, TheClosePuffsOf204) {
    struct Case {
        double angle, draw;
    };
    for (const Case& c : {Case{0, 0.0}, Case{0, 0.999}, Case{90, 0.5}, Case{200, 0.25}}) {
        SCOPED_TRACE(std::to_string(c.angle) + " draw " + std::to_string(c.draw));
        Fresh(58, 0);
        Self f = Figure(204, 8, 8);
        SetReal(Var(f, vrt::kVarImageAngle), c.angle);
        // Every draw the same (the puffs' own creates draw too).
        ScriptedRandom scripted(std::vector<double>(400, c.draw));
        Object204_Mouse53(f, f);
        const std::vector<Self> puffs = Of(13);
        ASSERT_EQ(puffs.size(), 8u);
        const double ax = 300 + 22 * std::cos(c.angle * M_PI / 180), ay = 300 - 22 * std::sin(c.angle * M_PI / 180);
        for (size_t k = 4; k < 8; ++k) {
            const double px = N(puffs[k], vrt::kVarX), py = N(puffs[k], vrt::kVarY);
            // (The runtime's lengthdir is a little coarser than the library's sine.)
            EXPECT_NEAR(px, ax - 2 + 4 * c.draw, 0.05);
            EXPECT_NEAR(py, ay - 2 + 4 * c.draw, 0.05);
            const double away = std::atan2(-(py - 300), px - 300) * 180 / M_PI;
            EXPECT_NEAR(std::fmod(Angle(puffs[k], vrt::kVarDirection) - away + 720, 360), 0, 1e-6);
            EXPECT_NEAR(N(puffs[k], vrt::kVarSpeed), c.draw, 1e-12);
            EXPECT_LT(N(puffs[k], vrt::kVarSpeed), 1);
            EXPECT_NEAR(N(puffs[k], vrt::kVarImageAngle), 360 * c.draw, 1e-9);
        }
    }
}

TEST_F(FiguresAndSignals, TheViewCentresOn225) {
    Self watcher = Put(225, 700, 500);
    EXPECT_EQ(Show(watcher, 394), "int 6");
    EXPECT_EQ(Show(watcher, 13), "int 40");
    Tmp vx = Element(*vrt::Builtins().view_xview.value, 0u);
    Tmp vy = Element(*vrt::Builtins().view_yview.value, 0u);
    EXPECT_EQ(vx->ToReal(), 700 - 640);
    EXPECT_EQ(vy->ToReal(), 500 - 360);
}

// The switch acts once, while a player figure (object 0 or 67) exists and
// self touches a carrier where it stands.
TEST_F(FiguresAndSignals, TheSwitch231) {
    struct Case {
        const char* name;
        int player;  // -1 none
        double carrierDx;
        bool acts;
    };
    for (const Case& c : {Case{"object 0 on it", 0, 4, true}, Case{"object 67 on it", 67, 4, true},
                          Case{"no player figure", -1, 4, false}, Case{"the carrier apart", 0, 40, false}}) {
        SCOPED_TRACE(c.name);
        Clear({0, 44, 67, 231});
        // The carrier is object 44's first instance; a player figure is a carrier as well.
        Self carrier = Put(44, 500 + c.carrierDx, 300);
        if (c.player >= 0) Put(c.player, 900, 600);
        SetInt(Var(carrier, 13), 0);
        Self button = Put(231, 500, 300);
        SetInt(Var(button, vrt::kVarImageAngle), 0);  // its create turns it at random
        const long nine = Played(9);
        Object231_Mouse57(button, nullptr);
        EXPECT_EQ(N(button, vrt::kVarImageIndex), c.acts ? 1 : 0);
        EXPECT_EQ(Show(carrier, vrt::kVarSpriteIndex), c.acts ? "sprite 22" : "sprite 1");
        EXPECT_EQ(Show(carrier, 13), c.acts ? "int 10" : "int 0");
        EXPECT_EQ(Played(9) - nine, c.acts ? 1 : 0);
        // Once only.
        SetSprite(carrier, 1);
        Object231_Mouse57(button, nullptr);
        EXPECT_EQ(Show(carrier, vrt::kVarSpriteIndex), "sprite 1");
        EXPECT_EQ(Played(9) - nine, c.acts ? 1 : 0);
    }
}

class Signal233 : public Objects182bWorld {
protected:
    Self signal = nullptr, first = nullptr;
    void SetUp() override {
        Objects182bWorld::SetUp();
        Put(67, 1000, 650);  // a player figure somewhere
        first = All(Object<44>()).front();
        SetInt(Var(first, 43), 0);  // the point tested: 12 pixels left of the signal
        signal = Put(233, 500, 300);
        SetInt(Var(signal, 325), 1);
    }
};

TEST_F(Signal233, ItsAlarmsUntilUsed) {
    EXPECT_EQ(Show(signal, 61), "int 160");
    EXPECT_EQ(Show(signal, 340), "int 0");
    const long ring = Played(38);
    Object233_Alarm0(signal, nullptr);
    EXPECT_EQ(Played(38) - ring, 1);
    EXPECT_EQ(AlarmAt(signal, 0), 200);
    Object233_Alarm1(signal, nullptr);
    EXPECT_EQ(Show(first, 85), "int 1");
    SetInt(Var(signal, 340), 1);
    Tmp alarm = Element(Var(signal, vrt::kVarAlarm), 0u);
    SetInt(alarm, 7);
    Object233_Alarm0(signal, nullptr);
    EXPECT_EQ(Played(38) - ring, 1);
    EXPECT_EQ(AlarmAt(signal, 0), 7);
}

// The use: the carrier at the point 12 pixels from the signal against the
// first carrier's variable 43; every carrier not empty-handed drops its
// item with the item code of its sprite as the frame (-123 without one).
TEST_F(Signal233, TheUseDropsEveryCarriersItem) {
    ItemsKeepTheirFrame();
    Self armed = Put(44, 484, 300, 19);  // touches the point (488, 300); sprite 19's item code is 4
    SetInt(Var(armed, 49), 6);
    Self bare = Put(44, 1100, 100, 133);
    Self odd = Put(44, 1100, 400, 77);  // a sprite without an item code
    SetInt(Var(odd, 49), 2);
    const int boxes = CountOf(68);
    ScriptedRandom draws(std::vector<double>(20, 0.5));
    ASSERT_TRUE(Fire(signal, kMouse, kLeftPress));  // the left press performs the right press
    // The first carrier (the player figure, sprite 1) and the one showing 133 drop nothing.
    const std::vector<Self> items = Of(29);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(N(items[0], vrt::kVarImageIndex), 4);
    EXPECT_EQ(Show(items[0], 49), "int 6");
    EXPECT_EQ(N(items[0], vrt::kVarX), 484);
    EXPECT_EQ(N(items[0], vrt::kVarDirection), 180);
    EXPECT_EQ(N(items[0], vrt::kVarSpeed), 2.5);
    EXPECT_EQ(N(items[1], vrt::kVarImageIndex), -123);
    EXPECT_EQ(Show(items[1], 49), "int 2");
    EXPECT_EQ(Show(armed, 96), "int 0");
    EXPECT_EQ(Show(bare, 96), "int 1");
    EXPECT_EQ(Show(first, vrt::kVarSpriteIndex), "sprite 439");
    EXPECT_EQ(Show(first, 85), "int 0");
    EXPECT_EQ(Show(armed, vrt::kVarSpriteIndex), "sprite 19");
    EXPECT_EQ(N(signal, vrt::kVarImageIndex), 1);
    EXPECT_EQ(Show(signal, 340), "int 1");
    EXPECT_EQ(CountOf(68), boxes + 1);
    EXPECT_EQ(G(69), "int 1");
    EXPECT_EQ(Played(30), 1);
    EXPECT_EQ(std::count(world.SoundCalls().begin(), world.SoundCalls().end(), "stop 38"), 1);
    // Used: a second press does nothing.
    ASSERT_TRUE(Fire(signal, kMouse, kRightPress));
    EXPECT_EQ(CountOf(29), 2);
    EXPECT_EQ(Played(30), 1);
}

TEST_F(Signal233, TheUseIsRefused) {
    enum class Spoil { NoPlayer, NotSet, Apart, OwnPosition };
    struct Case {
        const char* name;
        Spoil spoil;
    };
    for (const Case& c : {Case{"no figure 67", Spoil::NoPlayer}, Case{"variable 325 not 1", Spoil::NotSet},
                          Case{"no carrier at the point", Spoil::Apart},
                          Case{"a carrier at self's own position only", Spoil::OwnPosition}}) {
        SCOPED_TRACE(c.name);
        Clear({44, 67, 233, 29});
        if (c.spoil != Spoil::NoPlayer) Put(67, 1000, 650);
        Self carrier = Put(44, c.spoil == Spoil::Apart ? 200 : (c.spoil == Spoil::OwnPosition ? 506 : 484), 300, 77);
        SetInt(Var(All(Object<44>()).front(), 43), 0);
        Self s = Put(233, 500, 300);
        SetInt(Var(s, 325), c.spoil == Spoil::NotSet ? 0 : 1);
        ASSERT_TRUE(Fire(s, kMouse, kRightPress));
        EXPECT_EQ(Show(s, 340), "int 0");
        EXPECT_EQ(CountOf(29), 0);
        EXPECT_EQ(Show(carrier, vrt::kVarSpriteIndex), "sprite 77");
    }
}

}  // namespace
}  // namespace vgame_test
