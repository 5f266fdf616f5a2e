// Object 589's step on a world with a real collision manager (16 x 16
// boxes): the level-cleared latch, the surroundings code, the view follow,
// the walk-on, and the strike probe's breakables, opponents, award rows,
// spray, body and weapon.
#include "ObjectsZeroWorld.h"

#include <cmath>

#include "vrt/BuiltinsViews.h"

namespace vgame::handlers {
void Object589_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using vgame::handlers::Object589_Step;

class Player589 : public ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        player = Make("player", 589, 100, 100, 1);
        SetInt(Var(player, 43), 0);  // facing right
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        ASSERT_TRUE(world.SetGlobal(48, "0"));
        ASSERT_TRUE(world.SetGlobal(76, "0"));
        ASSERT_TRUE(world.SetGlobal(69, "1"));
        FreshMessages();
        StubTrace().clear();
    }
    void Step() { Object589_Step(player, player); }
    // A strike sprite shown by a resting player back at (100, 100).
    void Strike(int sprite) {
        world.SetVariable("player", 7, "sprite " + std::to_string(sprite));
        SetInt(Var(player, vrt::kVarX), 100);
        SetInt(Var(player, vrt::kVarY), 100);
        SetInt(Var(player, 89), 0);
        SetInt(Var(player, 90), 0);
    }

    Self player = nullptr;
};

// ---------------------------------------------------------- cleared latch

TEST(Player589Rooms, TheClearedMessageIsShownOnceWhereItMayBe) {
    struct Case {
        int room;
        bool opponent, latch481;
        const char* g69;
        const char* latch;  // variable 207 after the step
        int messages;       // object-174 instances
    };
    const std::vector<Case> cases = {
        {15, false, false, "0", "int 1", 0},  // room 15 latches without a message
        {56, false, false, "0", "int 1", 0},
        {12, false, true, "0", "int 1", 0},   // an object-481 instance latches too
        {12, false, false, "1", "int 0", 0},  // the message waits for global 69 = 0
        {12, false, false, "0", "int 1", 1},
        {15, true, false, "0", "int 0", 0},   // opponents drop the latch again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " " + c.g69);
        TestWorld w;
        ASSERT_TRUE(w.EnterRoom(c.room));
        Self p = w.Create("p", 589, 300, 300);
        ASSERT_NE(p, nullptr);
        if (c.opponent) {
            ASSERT_NE(w.Create("e", 6, 900, 600), nullptr);
        }
        if (c.latch481) {
            ASSERT_NE(w.Create("l", 481, 0, 0), nullptr);
        }
        ASSERT_TRUE(w.SetGlobal(69, c.g69));
        ASSERT_TRUE(w.SetGlobal(19, "0"));
        ASSERT_TRUE(w.SetVariable("p", 207, "0"));
        Object589_Step(p, p);
        EXPECT_EQ(w.ShowVariable("p", 207), c.latch);
        EXPECT_EQ(w.ShowVariable("p", 56), c.opponent ? "undefined" : "int 1");
        EXPECT_EQ(Count(Object<174>()), c.messages);
        if (c.messages == 1) {
            Tmp text = Field(Object<174>(), 83);
            EXPECT_EQ(TestWorld::Show(text), "string \"T1513\"");
        }
        Object589_Step(p, p);
        EXPECT_EQ(Count(Object<174>()), c.messages) << "once per clearing";
    }
}

// ------------------------------------------------------ surroundings code

TEST_F(Player589, ContactWithObject22WinsOverAnObject7StrictlyWithin32) {
    struct Case {
        double itemX;  // object 7 on the player's row (object 44 at x = 100)
        bool contact;  // an object-22 instance under the player
        const char* code;
    };
    const std::vector<Case> cases = {
        {132, false, "int 0"},    // exactly 32: no
        {131.9, false, "int 2"},
        {131.9, true, "int 1"},
        {400, true, "int 1"},
    };
    Self level = world.Create("level", 1, 0, 0);
    Self level2 = world.Create("level2", 1, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemX);
        Self item = world.Create("item", 7, c.itemX, 100);
        Self downed = c.contact ? Make("downed", 22, 104, 100) : nullptr;
        SetInt(Var(level2, 238), 9);
        Step();
        // The movement script reuses global 56 after the copy.
        EXPECT_EQ(Show(level, 238), c.code);
        EXPECT_EQ(Show(level2, 238), "int 9") << "the first instance only";
        Destroy(item);
        Destroy(downed);
    }
}

// ------------------------------------------------------------------ view

TEST_F(Player589, TheViewCoversATenthOfTheWayToThePointAhead) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    Tmp vw = View0(g.view_wview), vh = View0(g.view_hview);
    const double w = vw->ToReal(), h = vh->ToReal();
    SetReal(Var(player, vrt::kVarX), 640);
    SetReal(Var(player, vrt::kVarY), 360);
    {
        Tmp vx = View0(g.view_xview), vy = View0(g.view_yview);
        SetReal(vx, 640 - w / 2 - 100);  // centre 124 px left of the point ahead
        SetReal(vy, 360 - h / 2);
    }
    double remaining = 124;
    for (int k = 0; k < 3; ++k) {
        Step();
        EXPECT_NEAR(Var(player, 80).ToReal(), remaining * 0.1, 1e-9);
        remaining *= 0.9;
        EXPECT_NEAR(View0(g.view_xview)->ToReal() + w / 2, 664 - remaining, 1e-9);
    }
    EXPECT_EQ(Var(player, 205).ToReal(), View0(g.view_xview)->ToReal());
    EXPECT_EQ(Var(player, 206).ToReal(), View0(g.view_yview)->ToReal());
    EXPECT_EQ(Show(player, 48), "int 1");
}

// ------------------------------------------------------------- walk-on

TEST_F(Player589, TheWalkOnTriesBothAxesAndSkipsTheProbe) {
    Self level = world.Create("level", 1, 0, 0);
    SetInt(Var(level, 67), 1);
    SetInt(Var(player, vrt::kVarPersistent), 1);
    SetInt(Var(player, 74), 16);
    SetInt(Var(player, 91), 16);
    SetInt(Var(player, 99), 0);
    Self wall = Make("wall", 9, 116, 100);  // blocks the horizontal move
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Self opponent = Make("e", 6, 124, 100);
    Strike(375);
    Step();
    EXPECT_EQ(X(player), 100) << "blocked";
    EXPECT_EQ(Y(player), 116) << "the vertical move still made";
    EXPECT_NEAR(Var(player, 99).ToReal(), 0.4, 1e-12);
    EXPECT_EQ(Show(player, 139), "undefined") << "no probe";
    EXPECT_EQ(Count(Object<6>()), 1);
    (void)opponent;
}

// ---------------------------------------------------------- strike probe

TEST_F(Player589, Sprite372BreaksAtTheFirstPositionButNeverHits) {
    Self near = Make("near", 55, 112, 100);  // at the first probe position
    Self far = Make("far", 55, 140, 100);    // near the second only
    Make("e", 6, 124, 100);
    Strike(372);
    Step();
    EXPECT_EQ(Count(Object<55>()), 1);
    EXPECT_EQ(Count(Object<6>()), 1) << "sprite 372 never hits";
    EXPECT_EQ(Count(Object<54>()), 24);
    EXPECT_EQ(Count(Object<56>()), 1);
    EXPECT_EQ(world.ShowGlobal(70), "int 4");
    EXPECT_EQ(Played(22), 1);
    EXPECT_EQ(Played(23), 1);
    EXPECT_EQ(Played(11), 1);
    EXPECT_EQ(X(player), 100);
    (void)near;
    (void)far;
}

// The side test is strict: a start y equal to V's y + 2 comes from below.
TEST_F(Player589, TheShardsFlyAwayFromTheSideTheStrikerCameFrom) {
    struct Case {
        int object;
        double px, py;  // the player's start; V at (112, 100) or (100, 112)
        int side;
        double lo;      // shard directions from lo to lo + 16 (mod 360)
    };
    const std::vector<Case> cases = {
        {55, 100, 102, 1, 82},      // V's y + 2: from below, upwards
        {55, 100, 101.9, -1, 262},  // from above, downwards
        {57, 102, 100, 1, 172},     // V's x + 2 along the other axis
        {57, 101.9, 100, -1, 352},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " " + std::to_string(c.side));
        SetReal(Var(player, vrt::kVarX), c.px);
        SetReal(Var(player, vrt::kVarY), c.py);
        SetInt(Var(player, 43), c.object == 55 ? 0 : 270);
        Self v = c.object == 55 ? Make("v", 55, 112, 100) : Make("v", 57, 100, 112);
        Strike(372);
        SetReal(Var(player, vrt::kVarX), c.px);
        SetReal(Var(player, vrt::kVarY), c.py);
        Step();
        EXPECT_EQ(Show(v, 93), "int " + std::to_string(c.side));
        const std::vector<Self> shards = All(Object<54>());
        ASSERT_EQ(shards.size(), 24u);
        for (Self s : shards) {
            const double d = std::fmod(Var(s, vrt::kVarDirection).ToReal() - c.lo + 720, 360);
            EXPECT_LE(d, 16);
        }
        EXPECT_EQ(world.CountInstances(c.object == 55 ? 56 : 58), 1) << "its remains";
        for (Self s : shards) Destroy(s);
        WithObject(Object<56>(), nullptr, [](Self s, Self) { Destroy(s); });
        WithObject(Object<58>(), nullptr, [](Self s, Self) { Destroy(s); });
    }
}

// A blocked opponent (here one of object 162) ends the walk: the earlier
// one was hit, the later one is left, and object 44's first instance goes
// back to its saved position (all three touch it there too).
TEST_F(Player589, ABlockedOpponentEndsTheWalk) {
    Make("first", 6, 112, 100);
    Make("blocked", 162, 112, 100);
    Self third = Make("third", 6, 112, 100);
    const std::string mask = Show(third, vrt::kVarMaskIndex);
    Strike(375);
    Step();
    EXPECT_EQ(world.CountInstances(6), 2);
    EXPECT_EQ(Count(Object<162>()), 1);
    ASSERT_NE(world.Named("third"), nullptr);
    EXPECT_EQ(Show(third, vrt::kVarMaskIndex), mask) << "not looked at";
    EXPECT_EQ(Show(world.Named("blocked"), vrt::kVarMaskIndex), "sprite 71");
    EXPECT_EQ(X(player), 100);
    EXPECT_EQ(Y(player), 100);
    EXPECT_EQ(world.ShowGlobal(105), "int 200");
}

TEST_F(Player589, AWallOnTheLineShieldsTheOpponent) {
    Make("wall", 39, 112, 100, 50);
    Make("e", 6, 130, 100);
    Strike(375);
    Step();
    EXPECT_EQ(Count(Object<6>()), 1);
    EXPECT_EQ(X(player), 100);
}

// The award rows: the reduced award assigns global 578, the full one adds;
// no kill text while global 48 < 2.
TEST_F(Player589, TheAwardRowsByTheOpponentsSprite) {
    struct Case {
        int sprite, g48;
        const char* popup;
        const char* score;
        const char* bonus;  // global 578, from 7
        const char* base;   // global 582, from 0
        const char* peak;   // global 583, from 0
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {34, 0, "string \"+100T1474\"", "int 100", "int 0", "int 100", "int 0", {}},
        {627, 2, "string \"+300T1474\"", "int 300", "int 200", "int 100", "int 0", {}},
        {1, 0, "string \"+200T1474\"", "int 200", "int 7", "int 200", "int 12", {}},
        {1, 2, "string \"+600T1474\"", "int 600", "int 407", "int 200", "int 20", {"string \"T1519\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sprite) + " at " + std::to_string(c.g48));
        FreshMessages();
        ASSERT_TRUE(world.SetGlobal(48, std::to_string(c.g48)));
        ASSERT_TRUE(world.SetGlobal(105, "0"));
        ASSERT_TRUE(world.SetGlobal(578, "7"));
        ASSERT_TRUE(world.SetGlobal(582, "0"));
        ASSERT_TRUE(world.SetGlobal(583, "0"));
        ASSERT_TRUE(world.SetGlobal(76, "0"));
        Make("e", 6, 124, 100, c.sprite);
        Strike(375);
        Step();
        EXPECT_EQ(world.CountInstances(6), 0);
        const std::vector<Self> popups = All(Object<24>());
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(Show(popups[0], 83), c.popup);
        EXPECT_EQ(Y(popups[0]), 88);
        EXPECT_EQ(world.ShowGlobal(105), c.score);
        EXPECT_EQ(world.ShowGlobal(578), c.bonus);
        EXPECT_EQ(world.ShowGlobal(582), c.base);
        EXPECT_EQ(world.ShowGlobal(583), c.peak);
        EXPECT_EQ(world.ShowGlobal(130).substr(0, 3), "int");
        EXPECT_EQ(world.ShowGlobal(576), "int 240");
        EXPECT_EQ(world.ShowGlobal(76), "int 1");
        EXPECT_EQ(Messages(), c.texts);
        EXPECT_EQ(world.ShowGlobal(70), "int 7");
        const bool reduced = c.sprite != 1;
        EXPECT_EQ(Count(Object<29>()), reduced ? 0 : 1) << "the reduced award drops no weapon";
        for (int object : {24, 29, 12, 13, 15, 62}) {
            for (Self s : Of(object)) Destroy(s);
        }
    }
}

// Every draw gives the same fraction f: the trail's bound 2 + 3f is drawn at
// every test, 2 to 5 pieces; 8 and 4 in the other groups; a body of frame
// floor(4f) with its extra piece by frame (frame 3: none).
TEST_F(Player589, TheSprayTrailAndTheBodysExtraPiece) {
    struct Case {
        double f;
        int trail, frame, pieces;
        double pieceFrame;
    };
    const std::vector<Case> cases = {
        {0.0, 2, 0, 1, 0},  // frame 0's piece keeps its own frame
        {0.3, 3, 1, 1, 1},
        {0.6, 4, 2, 1, 2},
        {0.99, 5, 3, 0, 0},
    };
    // Pieces show a sprite of 4 frames, so that their frame keeps.
    ASSERT_TRUE(world.DefineSprite(1505, 16, 16, 4));
    ASSERT_TRUE(world.SetObjectSprite(62, 1505));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        Make("e", 6, 124, 100, 1);
        Strike(375);
        ScriptedRandom random(std::vector<double>(400, c.f));
        Step();
        EXPECT_EQ(static_cast<int>(Of(15).size()), 8 + c.trail);
        EXPECT_EQ(Of(13).size(), 4u);
        const std::vector<Self> bodies = Of(12);
        ASSERT_EQ(bodies.size(), 1u);
        EXPECT_EQ(Show(bodies[0], vrt::kVarSpriteIndex), "sprite 169");
        EXPECT_EQ(Var(bodies[0], vrt::kVarImageIndex).ToReal(), c.frame);
        const std::vector<Self> pieces = Of(62);
        ASSERT_EQ(static_cast<int>(pieces.size()), c.pieces);
        if (c.pieces == 1) {
            EXPECT_EQ(Var(pieces[0], vrt::kVarImageIndex).ToReal(), c.pieceFrame);
        }
        EXPECT_EQ(Played(6), static_cast<long>(&c - cases.data() + 1));
        for (int object : {24, 29, 12, 13, 15, 62}) {
            for (Self s : Of(object)) Destroy(s);
        }
    }
}

// The dropped weapon draws its direction, then its speed, then its item
// code: an opponent whose sprite draws its code (283) throws its weapon with
// the same draws as one whose code is fixed (1). Draw k gives k / 1000.
TEST_F(Player589, TheDroppedWeaponDrawsItsDirectionAndSpeedBeforeItsCode) {
    std::vector<double> fractions;
    for (int k = 0; k < 400; ++k) fractions.push_back(k / 1000.0);
    std::vector<int> directionDraws;
    for (int sprite : {1, 283}) {
        SCOPED_TRACE(sprite);
        Make("e", 6, 124, 100, sprite);
        Strike(375);
        SetInt(Var(player, vrt::kVarDirection), 90);
        ScriptedRandom random(fractions);
        Step();
        const std::vector<Self> items = Of(29);
        ASSERT_EQ(items.size(), 1u);
        const double directionDraw = (Var(items[0], vrt::kVarDirection).ToReal() - 90 + 70) / 40 * 1000;
        const double speedDraw = (Var(items[0], vrt::kVarSpeed).ToReal() - 2) / 2 * 1000;
        EXPECT_NEAR(speedDraw, directionDraw + 1, 1e-6) << "the speed right after the direction";
        directionDraws.push_back(static_cast<int>(std::lround(directionDraw)));
        for (int object : {24, 29, 12, 13, 15, 62}) {
            for (Self s : Of(object)) Destroy(s);
        }
    }
    EXPECT_EQ(directionDraws[1], directionDraws[0]) << "no code drawn before the direction";
}

// With the instance pool full the kill makes nothing, yet every refused
// instance draws as in play, at 0.5: the spray's 8 of 4 and 4 of 4 with 5
// bound draws, the debris' 4 of 5; then the body: for object 41 the sound's
// choice, its frame and its speed (76 in all); for another opponent the
// choice, its frame, the extra piece of frame 0 (the missing body's frame
// reads 0: turn and speed) and its speed, then the weapon's direction and
// speed (80).
TEST_F(Player589, AtTheInstanceLimitTheKillStillDrawsForEveryPieceAndTheBody) {
    struct Case { int object; int draws; };
    for (const Case& c : {Case{41, 76}, Case{6, 80}}) {
        SCOPED_TRACE(c.object);
        Self e = Make("e", c.object, 124, 100, 1);
        Strike(375);
        ASSERT_GT(world.FillInstancePool(), 0);
        ScriptedRandom random(std::vector<double>(400, 0.5));
        Step();
        EXPECT_EQ(random.Taken(), c.draws);
        EXPECT_EQ(world.CountInstances(c.object), 0);
        (void)e;
        for (Self s : Of(2)) Destroy(s);
        world.CountInstances(0);
        EXPECT_EQ(Of(12).size() + Of(62).size() + Of(29).size(), 0u);
    }
}

TEST_F(Player589, AnObject41OpponentLeavesItsOwnBodyAndNoWeapon) {
    Make("dog", 41, 124, 100, 1);
    Strike(375);
    ScriptedRandom random(std::vector<double>(400, 0.5));
    Step();
    EXPECT_EQ(world.CountInstances(41), 0);
    const std::vector<Self> bodies = Of(12);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Show(bodies[0], vrt::kVarSpriteIndex), "sprite 132");
    EXPECT_EQ(Var(bodies[0], vrt::kVarImageIndex).ToReal(), 5);
    EXPECT_EQ(Of(62).size(), 0u);
    EXPECT_EQ(Count(Object<29>()), 0);
    EXPECT_EQ(world.ShowGlobal(105), "int 200") << "the award of its sprite";
}

}  // namespace
}  // namespace vgame_test

namespace vgame::handlers {
void Object656_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using vgame::handlers::Object656_Step;

// Object 656's arrival near object 633: strictly within 34 pixels in rooms
// 135, 139 and 140 while global 69 is 1; the first frame step comes at once,
// sprite 367 in the 30th step after.
TEST(Player656, TheArrivalSequence) {
    struct Case {
        int room;
        double distance;
        const char* g69;
        bool starts;
    };
    const std::vector<Case> cases = {
        {139, 33.9, "1", true}, {140, 0, "1", true}, {135, 10, "1", true},
        {139, 34, "1", false},  {139, 10, "0", false}, {12, 10, "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " at " + std::to_string(c.distance));
        TestWorld w;
        ASSERT_TRUE(w.EnterRoom(c.room));
        ASSERT_TRUE(w.DefineSprite(1030, 16, 16, 8));
        ASSERT_TRUE(w.DefineSprite(1031, 16, 16, 8));
        Self p = w.Create("p", 656, 300, 300);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(w.Create("exit", 633, 300 + c.distance, 300), nullptr);
        ASSERT_TRUE(w.SetGlobal(69, c.g69));
        ASSERT_TRUE(w.SetGlobal(19, "0"));
        ASSERT_TRUE(w.SetVariable("p", 7, "sprite 1031"));
        SetInt(Var(p, 85), 1);
        SetInt(Var(p, 99), 5);
        Object656_Step(p, p);
        if (!c.starts) {
            EXPECT_EQ(w.ShowVariable("p", 7), "sprite 1031");
            EXPECT_EQ(w.ShowVariable("p", 85), "int 1");
            continue;
        }
        EXPECT_EQ(w.ShowVariable("p", 7), "sprite 1030");
        EXPECT_EQ(w.ShowVariable("p", 85), "int 0");
        EXPECT_EQ(w.ShowVariable("p", 99), "int 0");
        EXPECT_NEAR(Var(p, vrt::kVarImageIndex).ToReal(), 0.1, 1e-12) << "the first frame step at once";
        Tmp vx = View0(vrt::Builtins().view_xview);
        const double view = vx->ToReal();
        for (int k = 1; k < 30; ++k) Object656_Step(p, p);
        EXPECT_EQ(w.ShowVariable("p", 7), "sprite 1030");
        Object656_Step(p, p);
        EXPECT_EQ(w.ShowVariable("p", 7), "sprite 367");
        EXPECT_EQ(w.ShowVariable("p", 85), "int 1");
        Tmp after = View0(vrt::Builtins().view_xview);
        EXPECT_EQ(after->ToReal(), view) << "no view follow without control";
    }
}

// The walk-on ends the step before the sequence can start.
TEST(Player656, TheWalkOnEndsTheStepBeforeTheSequence) {
    TestWorld w;
    ASSERT_TRUE(w.EnterRoom(139));
    Self p = w.Create("p", 656, 300, 300);
    ASSERT_NE(w.Create("exit", 633, 300, 300), nullptr);
    Self level = w.Create("level", 1, 0, 0);
    ASSERT_NE(level, nullptr);
    SetInt(Var(level, 67), 1);
    ASSERT_TRUE(w.SetGlobal(69, "1"));
    ASSERT_TRUE(w.SetGlobal(19, "0"));
    ASSERT_TRUE(w.SetVariable("p", 7, "sprite 1031"));
    SetInt(Var(p, 85), 1);
    SetInt(Var(p, vrt::kVarPersistent), 1);
    SetInt(Var(p, 74), 2);
    SetInt(Var(p, 91), 0);
    SetInt(Var(p, 99), 0);
    Object656_Step(p, p);
    EXPECT_EQ(w.ShowVariable("p", 7), "sprite 1031");
    EXPECT_EQ(X(p), 302);
    EXPECT_NEAR(Var(p, 99).ToReal(), 0.4, 1e-12);
}

}  // namespace
}  // namespace vgame_test
