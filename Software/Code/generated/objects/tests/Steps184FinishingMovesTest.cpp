// The finishing moves on knocked-down opponents (objects 205-210), one step
// body on member rows: the frames of the hits and the end, the hit effects
// and their redrawn pass counts, and the end: the remains, the new player
// character pushed back and the kill booked from the member's place.
#include "Objects182World.h"

#include "vgame/Templates.h"

namespace vgame::handlers {
void Object205_Step(Self self, Self other);
void Object206_Step(Self self, Self other);
void Object207_Step(Self self, Self other);
void Object208_Step(Self self, Self other);
void Object209_Step(Self self, Self other);
void Object210_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;
using Step = void (*)(Self, Self);

Step StepOf(int object) {
    switch (object) {
        case 205: return Object205_Step;
        case 206: return Object206_Step;
        case 207: return Object207_Step;
        case 208: return Object208_Step;
        case 209: return Object209_Step;
        default: return Object210_Step;
    }
}

class FinishingMoves : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        // A move sprite and corpse sprites with enough frames to keep theirs.
        ASSERT_TRUE(world.DefineSprite(1400, 32, 32, 40));
        for (int sprite : {416, 421, 424, 425, 437, 438}) ASSERT_TRUE(world.DefineSprite(sprite, 32, 32, 20));
        Fresh(70, 99);
    }
    // A member at (400, 300) facing `angle`, from frame 0 (its create run on
    // draws of 0.5), the player's variable 43 held in its 150.
    Self Member(int object, double angle = 0) {
        ScriptedRandom draws(std::vector<double>(8, 0.5));
        const std::string name = Next("move");
        Self m = world.Create(name, object, 400, 300);
        EXPECT_NE(m, nullptr);
        world.SetVariable(name, 7, "sprite 1400");
        SetReal(Var(m, vrt::kVarImageIndex), 0.0);
        SetReal(Var(m, vrt::kVarImageAngle), angle);
        SetInt(Var(m, 150), 7);
        return m;
    }
};

TEST_F(FinishingMoves, EachMemberHitsAndEndsOnItsStep) {
    struct Case {
        int object;
        std::vector<int> hits;  // the steps in which variable 112 goes up
        int end;                // the step that gives the player back
    };
    const Case cases[] = {
        {205, {34}, 55}, {209, {34}, 55}, {207, {34}, 101},
        {208, {27}, 48}, {210, {107}, 128}, {206, {14, 47}, 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Clear({0, 12, 13, 16, 24, 32, c.object});
        Self m = Member(c.object);
        ScriptedRandom draws(std::vector<double>(4000, 0.5));
        std::vector<int> hits;
        int end = 0;
        for (int step = 1; step <= 200 && end == 0; ++step) {
            const double stage = Var(m, 112).ToReal();
            StepOf(c.object)(m, m);
            if (Var(m, 112).ToReal() != stage) hits.push_back(step);
            if (Count(Object<0>()) > 0) end = step;
        }
        EXPECT_EQ(hits, c.hits);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(Count(Object<12>()), 1) << "the end ran once";
        EXPECT_EQ(world.CountInstances(c.object), 0) << "and destroyed the member";
    }
}

TEST_F(FinishingMoves, TheHitBlocksEffects) {
    struct Case {
        int object;
        double before;       // image_index in the step of the hit
        int stage;           // variable 112 before it
        long sound17;        // plays of sound 17
        const char* shake;   // global 70 after (99: left alone)
        int sprays, debris;  // objects 32 and 13 made (all draws 0.5)
        const char* body;    // variables 101 and 95
    };
    const Case cases[] = {
        {205, 4.9, 0, 1, "int 8", 5, 4, "int 1 int 3"},
        {207, 4.9, 0, 1, "int 5", 5, 4, "int 1 int 3"},
        {209, 4.9, 0, 1, "int 5", 5, 4, "int 1 int 3"},
        {208, 3.9, 0, 0, "int 99", 3, 0, "int 1 int 3"},
        {210, 15.9, 0, 0, "int 2", 5, 4, "real 15.9 int 3"},  // 16.05 > 16: the body frame stays at 15.9
        {206, 1.9, 0, 0, "int 99", 4, 4, "undefined undefined"},
        {206, 6.9, 1, 0, "int 99", 4, 4, "undefined undefined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " from " + std::to_string(c.before));
        Clear({13, 32, c.object});
        Fresh(70, 99);
        Self m = Member(c.object);
        SetReal(Var(m, vrt::kVarImageIndex), c.before);
        SetInt(Var(m, 112), c.stage);
        if (c.object == 210) SetReal(Var(m, 101), 15.9);
        if (c.object == 206) {
            Tmp none = Undefined();
            Set(Var(m, 101), none);
            Set(Var(m, 95), none);
        }
        const long strike = Played(7) + Played(8), six = Played(6), seventeen = Played(17);
        ScriptedRandom draws(std::vector<double>(200, 0.5));
        StepOf(c.object)(m, m);
        EXPECT_EQ(Show(m, 112), "int " + std::to_string(c.stage + 1));
        EXPECT_EQ(Played(7) + Played(8) - strike, 1);
        EXPECT_EQ(Played(6) - six, 1);
        EXPECT_EQ(Played(17) - seventeen, c.sound17);
        EXPECT_EQ(G(70), c.shake);
        EXPECT_EQ(Count(Object<32>()), c.sprays);
        EXPECT_EQ(Count(Object<13>()), c.debris);
        EXPECT_EQ(Show(m, 101) + " " + Show(m, 95), c.body);
        // Once past, the block does not run again.
        StepOf(c.object)(m, m);
        EXPECT_EQ(Count(Object<32>()), c.sprays);
    }
}

TEST_F(FinishingMoves, TheSprayCountIsDrawnAgainBeforeEveryPass) {
    // Object 205's 3 + random(3): the strike sound's draw, then a bound before
    // every pass, each pass with the two draws of its hit point and the
    // three of the spray's own create event (speed, angle, tint).
    struct Case {
        const char* what;
        std::vector<double> bounds;
        int sprays;
    };
    const Case cases[] = {
        {"all 0: exactly 3", {0, 0, 0, 0}, 3},
        {"all 0.2: 3.6 gives 4", {0.2, 0.2, 0.2, 0.2, 0.2}, 4},
        {"all 0.9: 5.7 gives 6", {0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9}, 6},
        {"0.9 three times, then 0: 3", {0.9, 0.9, 0.9, 0.0}, 3},
        {"0 three times, then 0.9: 4, then 0: 4", {0, 0, 0, 0.9, 0.0}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear({13, 32, 205});
        Self m = Member(205);
        SetReal(Var(m, vrt::kVarImageIndex), 4.9);
        std::vector<double> queue = {0.5};  // sound 7 or 8
        for (double b : c.bounds) queue.insert(queue.end(), {b, 0.5, 0.5, 0.5, 0.5, 0.5});
        queue.resize(queue.size() + 40, 0.5);
        ScriptedRandom draws(queue);
        Object205_Step(m, m);
        EXPECT_EQ(Count(Object<32>()), c.sprays);
    }
}

TEST_F(FinishingMoves, Object208TurnsItsSpraysBackAndPlacesThemAboutTheHitPoint) {
    Self m = Member(208, 90);
    SetReal(Var(m, vrt::kVarImageIndex), 3.9);
    // The sound, then per pass: the bound (0: a third pass only past 2), y, x,
    // the spray's three create draws, the turn.
    ScriptedRandom draws({0.5, 0.0, 0.25, 0.75, 0.5, 0.5, 0.5, 0.5, 0.0, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.0});
    Object208_Step(m, m);
    const std::vector<Self> sprays = All(Object<32>());
    ASSERT_EQ(sprays.size(), 2u);
    // 18 ahead along 90 (up): (400, 282), y -1 + 0.5, x -1 + 1.5.
    EXPECT_NEAR(X(sprays[0]), 400.5, 1e-6);
    EXPECT_NEAR(Y(sprays[0]), 281.5, 1e-6);
    EXPECT_NEAR(Var(sprays[0], vrt::kVarImageAngle).ToReal(), 90 - 110 + 10, 1e-9);
    EXPECT_NEAR(Var(sprays[1], vrt::kVarImageAngle).ToReal(), 90 - 110 + 10, 1e-9);
    EXPECT_EQ(Var(m, 42).ToInstance(), sprays[1]);
}

TEST_F(FinishingMoves, TheEndGivesThePlayerBackAndBooksTheKill) {
    struct Case {
        int object;
        int combo;  // global 48
        const char* popup;
        int score, base, bonus;  // into 105, 582, 578
        bool splat;
        const char* corpse;  // sprite, frame
        const char* player;  // sprite, variable 13
    };
    const Case cases[] = {
        {205, 1, "+1000", 1000, 600, 400, true, "sprite 421 3", "sprite 322 10"},
        {205, 2, "+1400", 1400, 600, 800, true, "sprite 421 3", "sprite 322 10"},
        {207, 2, "+1400", 1400, 600, 800, true, "sprite 425 3", "sprite 168 30"},
        {208, 2, "+1400", 1400, 600, 800, true, "sprite 416 1", "sprite 109 30"},  // floor of 0.5 x 2
        {209, 2, "+1400", 1400, 600, 800, true, "sprite 438 3", "sprite 302 30"},
        {210, 1, "+1400", 1400, 200, 1200, true, "sprite 437 15", "sprite 1 30"},
        {210, 2, "+1800", 1800, 200, 1600, true, "sprite 437 15", "sprite 1 30"},
        {206, 1, "+1600", 1600, 200, 1400, false, "sprite 424 0", "sprite 162 30"},
        {206, 2, "+2200", 2200, 200, 2000, false, "sprite 424 0", "sprite 162 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " at global 48 = " + std::to_string(c.combo));
        Clear({0, 12, 16, 24, c.object});
        ZeroScore();
        FreshMessages();
        Fresh(48, c.combo);
        Fresh(576, 1000);
        Fresh(72, 1);
        Fresh(58, 4);
        Self m = Member(c.object, 0);
        SetReal(Var(m, vrt::kVarImageIndex), 25.0);
        ScriptedRandom draws(std::vector<double>(20, 0.5));
        StepOf(c.object)(m, m);
        EXPECT_EQ(Count(Object<16>()), c.splat ? 1 : 0);
        ASSERT_EQ(Count(Object<12>()), 1);
        Self corpse = All(Object<12>())[0];
        EXPECT_EQ(Show(corpse, vrt::kVarSpriteIndex) + " " + Number(Show(corpse, vrt::kVarImageIndex)), c.corpse);
        if (c.object == 206) {
            EXPECT_EQ(Var(corpse, vrt::kVarImageSpeed).ToReal(), 0.2);
        }
        ASSERT_EQ(Count(Object<0>()), 1);
        Self player = All(Object<0>())[0];
        EXPECT_EQ(Show(player, vrt::kVarSpriteIndex) + " " + Number(Show(player, 13)), c.player);
        EXPECT_EQ(Show(player, 43), "int 7");
        EXPECT_EQ(Show(player, 72), "int 1");
        EXPECT_EQ(Show(player, 58), "int 4");
        if (c.object == 206) {
            EXPECT_EQ(Show(player, 178), "int 0");
        }
        // The push-back heads against the facing (the kit gives the new player
        // no body to move: the pack's scenario moves it).
        EXPECT_EQ(Global(30).ToReal(), -180);
        // The popup is the last made; the award from the member's own place.
        ASSERT_EQ(Count(Object<24>()), 1);
        Self popup = All(Object<24>())[0];
        EXPECT_EQ(Var(m, 42).ToInstance(), popup);
        EXPECT_EQ(Show(popup, 83), std::string("string \"") + c.popup + "T1474\"");
        EXPECT_EQ(Y(popup), 288);
        EXPECT_EQ(Number(G(105)), std::to_string(c.score));
        EXPECT_EQ(Number(G(582)), std::to_string(c.base));
        EXPECT_EQ(Number(G(578)), std::to_string(c.bonus));
        EXPECT_EQ(G(576), "int 240");
        EXPECT_EQ(G(130), "int 1");
        EXPECT_EQ(Number(KillX(0)), "400");
        EXPECT_EQ(Number(KillY(0)), "300");
        EXPECT_EQ(G(76), "int 1");
        EXPECT_EQ(Messages(), std::vector<std::string>{"string \"T1517\""});
        EXPECT_EQ(world.CountInstances(c.object), 0);
    }
}

TEST_F(FinishingMoves, TwoMovesFillConsecutiveKillPositions) {
    for (double x : {400.0, 500.0}) {
        Self m = Member(209);
        SetReal(Var(m, vrt::kVarX), x);
        SetReal(Var(m, vrt::kVarImageIndex), 8.0);
        ScriptedRandom draws(std::vector<double>(20, 0.5));
        Object209_Step(m, m);
    }
    EXPECT_EQ(Number(KillX(0)), "400");
    EXPECT_EQ(Number(KillX(1)), "500");
    EXPECT_EQ(G(76), "int 2");
    EXPECT_EQ(G(130), "int 2");
}

TEST_F(FinishingMoves, ThePieceSplashPuffsAndSmokeOfOtherMembers) {
    using K = FinishingAction::Kind;
    static constexpr FinishingAction kActions[] = {
        {.kind = K::Piece}, {.kind = K::Splash}, {.kind = K::Puffs, .count = 2}};
    static constexpr FinishingHit kHits[] = {{1, kActions, std::size(kActions)}};
    const FinishingMove row = {.end = 13, .speed = 0.15, .hits = kHits, .hitCount = 1, .smokeFrom = 1};
    Self m = Member(206, 90);
    SetReal(Var(m, vrt::kVarImageIndex), 0.5);
    FinishingMoveStepHandler(m, m, row);  // 0.65: neither the hit nor the smoke
    EXPECT_EQ(Count(Object<62>()) + Count(Object<849>()), 0);
    SetReal(Var(m, vrt::kVarImageIndex), 0.9);
    ScriptedRandom draws(std::vector<double>(100, 0.5));
    FinishingMoveStepHandler(m, m, row);
    ASSERT_EQ(Count(Object<62>()), 1);
    Self piece = All(Object<62>())[0];
    EXPECT_EQ(Var(piece, vrt::kVarDirection).ToReal(), 90);
    EXPECT_EQ(Var(piece, vrt::kVarSpeed).ToReal(), 2);
    ASSERT_EQ(Count(Object<16>()), 1);
    Self splash = All(Object<16>())[0];
    EXPECT_NEAR(Y(splash), 280, 1e-6);
    EXPECT_EQ(Var(splash, vrt::kVarImageAlpha).ToReal(), 0.5);
    // Two puffs and the smoke's (round(1.5) is 2); the body frame on by 0.2.
    const std::vector<Self> puffs = All(Object<849>());
    ASSERT_EQ(puffs.size(), 3u);
    for (Self p : puffs) EXPECT_EQ(Var(p, vrt::kVarImageAlpha).ToReal(), 0.15);
    EXPECT_EQ(Var(m, 42).ToInstance(), puffs[2]);
    EXPECT_NEAR(Var(m, 101).ToReal(), 0.2, 1e-12);
}

}  // namespace
}  // namespace vgame_test
