// The walking actors hit by the player's shot: object 6's handler (the
// alert of a shot that passed through, the sweep, the sprays, the survival
// test, the silent kill, the score and its texts, the corpse, the item) and
// object 41's own score and corpse.
#include "ObjectsZeroWorld.h"

#include "../HitSprays.h"

#include "vrt/ValueList.h"

namespace vgame::handlers {
// Calls the collision handlers and the kill award directly, without running level frames, and
// checks the variables, globals, instances and messages they leave behind. Tests place an actor
// and one or more shots, fix the random draws where the outcome depends on them, and then make the
// call. The fixture's globals are shared by the cases of a test, so scores, counters and messages
// have to be reset before totals are compared. Instance counts cover the whole world, so leftovers
// are destroyed before the next case starts.
void Object6_Collision8(Self self, Self other);
void Object41_Collision8(Self self, Self other);
}  // namespace vgame::handlers
namespace vgame::hits {
void AwardKill(Self s, int32_t b, int32_t m, int32_t c, int32_t textId);
}  // namespace vgame::hits

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Gives the tests a known set of score globals and short ways to place actors and shots. Google
// Test builds a new fixture for each test, so state carries over only between the cases inside one
// test.
class ActorHits : public ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        for (int slot : {105, 130, 576, 578, 582, 583, 608, 76}) ASSERT_TRUE(world.SetGlobal(slot, "0"));
        // Starts at 9 rather than 0 because a scored kill of object 6 sets this global to 0; from
        // 0 that write would not show.
        ASSERT_TRUE(world.SetGlobal(616, "9"));
        ASSERT_TRUE(world.SetGlobal(48, "1"));
        ASSERT_TRUE(world.SetGlobal(58, "0"));
        FreshMessages();
    }
    // Variable 88 is the count a hit lowers, and variable 49 is the value a dropped item takes
    // over. Tests that need the actor to outlive one shot pass a high `spare`, such as 5.
    Self Actor(int object, int sprite, int spare, double x = 200, double y = 200) {
        Self a = Make("actor" + std::to_string(++made), object, x, y, sprite);
        SetInt(Var(a, 88), spare);
        SetInt(Var(a, 49), 12);
        return a;
    }
    // The default place used by the tests, x 204 against an actor at x 200, is close enough to
    // touch.
    Self Shot(double x, double y, double direction = 0) {
        Self s = Make("shot" + std::to_string(++made), 8, x, y);
        SetReal(Var(s, vrt::kVarDirection), direction);
        return s;
    }
    // A global made an integer anew (an integer assignment keeps a real).
    void Fresh(int slot, int value) {
        // Emptying the value first drops its kind. Without this, a global that once held a real
        // would still show as "real" after SetInt, and the comparisons with "int ..." strings
        // would fail.
        vrt::MakeEmptyValue(GlobalHandle(slot), vrt::kUndefined);
        SetInt(Global(slot), value);
    }
    std::string G(int slot) { return world.ShowGlobal(slot); }
    // Shared by Actor and Shot, so names stay distinct across the cases of a test.
    int made = 0;
};

// Variable 88 falls by 1 for the hit, and by the shot's variable 184 as well if the shot touches.
// With 2 spare and 184 at 2 it ends at 2 - 1 - 2 = -1, and the actor dies even on the low draw. At
// 0 the draw decides: 0.25 survives and 0.75 kills. At 1 the actor survives the low draw.
TEST_F(ActorHits, SweepSpraysAndSurvival) {
    struct Case {
        const char* name;
        bool touching;  // the colliding shot touches the actor
        int piercing;   // its variable 184
        int spare;
        double draw;
        bool dies;
        int spray15, pieces13, shotsLeft;
    };
    const std::vector<Case> cases = {
        {"no shot touching: one second-spray piece, a low draw survives", false, 0, 1, 0.25, false, 1, 0, 1},
        {"no shot touching, a high draw kills", false, 0, 1, 0.75, true, 1, 0, 1},
        {"a piercing shot survives the sweep and takes 1 + 184", true, 2, 2, 0.25, true, 4, 2, 1},
        {"a plain shot is used up", true, 0, 2, 0.25, false, 4, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self a = Actor(6, 114, c.spare);
        SetReal(Var(a, vrt::kVarImageXScale), -1.0);  // mirrored before the hit
        // The handler still receives the far shot as `other`; at x 600 it lies outside the sweep,
        // which separates the plain hit from the effects of touching.
        Self p = Shot(c.touching ? 204 : 600, 200);
        SetInt(Var(p, 184), c.piercing);
        // One repeated fraction keeps the outcome independent of how many draws the sprays take
        // before the survival test.
        ScriptedRandom draws(std::vector<double>(400, c.draw));
        Object6_Collision8(a, p);
        EXPECT_EQ(Show(a, 68), std::string("int ") + (c.touching ? "1" : "0"));
        EXPECT_EQ(Show(a, 88), "int " + std::to_string(c.spare - 1 - (c.touching ? c.piercing : 0)));
        // The scale was set to -1 above, so a 1 here shows that the hit itself undoes the
        // mirroring.
        EXPECT_EQ(Show(a, vrt::kVarImageXScale), "real 1");
        EXPECT_EQ(Show(a, vrt::kVarImageYScale), "real 1");
        EXPECT_EQ(Count(Object<15>()), c.spray15);
        // The corpse's rare tests draw no object 13 here (a draw of 0.25 x 24 rounds to 6).
        EXPECT_EQ(Count(Object<13>()), c.pieces13);
        // A touching plain shot is destroyed, while a piercing one and one out of reach both
        // remain.
        EXPECT_EQ(Count(Object<8>()), c.shotsLeft);
        EXPECT_EQ(Count(Object<12>()), c.dies ? 1 : 0);
        EXPECT_EQ(Count(Object<6>()), c.dies ? 0 : 1);
        for (const ConstantRef& o : {Object<6>(), Object<8>(), Object<12>(), Object<13>(), Object<15>(), Object<24>(), Object<29>()})
            for (Self s : All(o)) Destroy(s);
    }
}

// Points scale with global 48: 180 x 3 = 540 and 180 x 7 = 1260 for the armed sprite, 140 x 3 =
// 420 for the unarmed ones. Global 583 rises by 12 + 4 x multiplier, giving 16, 24 and 40. A
// silent shot skips the score, popup and texts but still leaves the corpse and the item.
TEST_F(ActorHits, ScoreTextsAndTheSilentKill) {
    ItemsKeepTheirFrame();
    struct Case {
        const char* name;
        int sprite;
        int multiplier;
        int silent;  // the shot's variable 327
        const char* points;
        std::vector<std::string> texts;
        const char* rating;
        bool item;
    };
    const std::vector<Case> cases = {
        {"armed, x1: no combo text", 114, 1, 0, "int 180", {}, "int 16", true},
        {"unarmed (34), x1: 140 and no item", 34, 1, 0, "real 140", {}, "int 16", false},
        {"unarmed (1408), x3", 1408, 3, 0, "real 420", {"string \"T1520\""}, "int 24", false},
        {"armed, x3: text 1520 only", 114, 3, 0, "int 540", {"string \"T1520\""}, "int 24", true},
        {"armed, x7: text 1522", 114, 7, 0, "int 1260", {"string \"T1522\""}, "int 40", true},
        {"a silent shot: no score, no texts", 114, 3, 1, "int 0", {}, "int 0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(world.SetGlobal(48, std::to_string(c.multiplier)));
        // The unarmed cases leave global 105 as a real, and the next armed case expects "int 540";
        // a plain SetInt to 0 would keep the real kind.
        for (int slot : {105, 130, 576, 578, 582, 583, 608, 76}) Fresh(slot, 0);
        Fresh(616, 9);
        FreshMessages();
        StubTrace().clear();
        // Five spare hits would outlast a single shot, so the death below comes from the two
        // touching shots.
        Self a = Actor(6, c.sprite, 5, 200, 200);
        Shot(204, 200);
        Self p = Shot(196, 204);  // two shots: a kill without a coin toss
        SetInt(Var(p, 327), c.silent);
        ScriptedRandom draws(std::vector<double>(400, 0.25));
        Object6_Collision8(a, p);
        EXPECT_EQ(Count(Object<6>()), 0);
        EXPECT_EQ(G(105), c.points);
        EXPECT_EQ(Messages(), c.texts);
        EXPECT_EQ(G(583), c.rating);
        EXPECT_EQ(Count(Object<24>()), c.silent ? 0 : 1);
        EXPECT_EQ(G(130), c.silent ? "int 0" : "int 1");
        EXPECT_EQ(G(76), c.silent ? "int 0" : "int 1");
        EXPECT_EQ(G(608), c.silent ? "int 0" : "int 1");
        EXPECT_EQ(G(576), c.silent ? "int 0" : "int 240");
        EXPECT_EQ(G(582), c.silent ? "int 0" : "int 100");
        EXPECT_EQ(G(616), c.silent ? "int 9" : "int 0");
        if (!c.silent) {
            // Global 76 was 0 before the kill, so the actor's x of 200 is stored in element 0 of
            // global 579.
            Tmp kx = Element(Global(579), 0u);
            EXPECT_EQ(kx->ToReal(), 200);
            Self popup = All(Object<24>())[0];
            EXPECT_EQ(Show(popup, 83), std::string("string \"+") + Number(c.points) + "T1474\"");
        }
        // The corpse of a two-shot kill: 265 for draws below 2/3.
        ASSERT_EQ(Count(Object<12>()), 1);
        EXPECT_EQ(Show(All(Object<12>())[0], vrt::kVarSpriteIndex), "sprite 265");
        EXPECT_EQ(Count(Object<29>()), c.item ? 1 : 0);
        // SelectSpriteByObjectAndRoom leaves object 6 as it is: its parent is not object 166.
        if (c.item) {
            Self item = All(Object<29>())[0];
            // The 12 is the value Actor put into the victim's variable 49.
            EXPECT_EQ(Show(item, 49), "int 12");
            EXPECT_EQ(Var(item, vrt::kVarImageIndex).ToReal(), 1);  // the item code of sprite 114
        }
        for (const ConstantRef& o : {Object<8>(), Object<12>(), Object<13>(), Object<15>(), Object<24>(), Object<29>()})
            for (Self s : All(o)) Destroy(s);
    }
}

// Global 76 is the index under which a kill position is stored. With -1 or 2.5 the position is
// dropped but the kill still counts, and the index moves on to 0 or 3.5.
TEST_F(ActorHits, ABadKillIndexWritesNoPosition) {
    for (const char* index : {"-1", "2.5"}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(world.SetGlobal(76, index));
        world.ClearLog();
        Self a = Actor(6, 114, 5);
        Shot(204, 200);
        Self p = Shot(196, 204);
        ScriptedRandom draws(std::vector<double>(400, 0.25));
        Object6_Collision8(a, p);
        EXPECT_EQ(G(130).rfind("int ", 0), 0u);
        EXPECT_EQ(Global(76).ToReal(), std::stod(index) + 1);  // the count still advances
        for (const ConstantRef& o : {Object<8>(), Object<12>(), Object<13>(), Object<15>(), Object<24>(), Object<29>()})
            for (Self s : All(o)) Destroy(s);
    }
    // Still undefined after both kills, so neither bad index was clamped or redirected to element
    // 0.
    Tmp first = Element(Global(579), 0u);
    EXPECT_EQ(TestWorld::Show(first), "undefined");
}

// The shared kill award: points B + M x global 48 with base C and the rest
// as bonus, booked with its popup, then the message.
TEST_F(ActorHits, TheKillAwardBooksBaseAndBonusApart) {
    struct Case {
        int b, m, c, combo;
        const char* points;
        const char* base;
        const char* bonus;
    };
    // In the second row 600 + 400 x 3 = 1800, of which 600 is base and 1200 bonus. In the third
    // the multiplier term is 0, so the combo of 2 changes nothing: 300 splits into 100 and 200.
    const std::vector<Case> cases = {
        {600, 400, 600, 1, "1000", "int 600", "int 400"},
        {600, 400, 600, 3, "1800", "int 600", "int 1200"},
        {300, 0, 100, 2, "300", "int 100", "int 200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        for (int slot : {105, 130, 578, 582, 76}) Fresh(slot, 0);
        Fresh(48, c.combo);
        FreshMessages();
        Self a = Actor(6, 114, 1, 120, 80);
        vgame::hits::AwardKill(a, c.b, c.m, c.c, 1517);
        EXPECT_EQ(G(105), std::string("int ") + c.points);
        EXPECT_EQ(G(582), c.base);
        EXPECT_EQ(G(578), c.bonus);
        EXPECT_EQ(G(130), "int 1");
        EXPECT_EQ(G(576), "int 240");
        EXPECT_EQ(G(76), "int 1");
        EXPECT_EQ(Messages(), std::vector<std::string>{"string \"T1517\""});
        ASSERT_EQ(Count(Object<24>()), 1);
        Self popup = All(Object<24>())[0];
        EXPECT_EQ(Show(popup, 83), std::string("string \"+") + c.points + "T1474\"");
        // The popup appears 12 pixels above the actor, which stands at y 80.
        EXPECT_EQ(Y(popup), 68);
        Destroy(popup);
        // No collision handler runs in this test, so the actor is removed by hand.
        Destroy(a);
    }
}

TEST_F(ActorHits, APassedShotAlertsTheFamily) {
    // Five spare hits keep this actor alive through the single shot, so its variables can still be
    // read afterwards.
    Self hit = Actor(6, 114, 5, 200, 200);
    Self calm = Actor(6, 34, 5, 600, 200);
    Self armed = Actor(6, 138, 5, 200, 500);
    Self p = Shot(204, 200);
    SetInt(Var(p, 311), 1);
    // Variable 311 marks the shot as one that passed through; 362 and 363 hold the point that
    // alerted actors copy into 264 and 265.
    SetReal(Var(p, 362), 150.0);
    SetReal(Var(p, 363), 160.0);
    ScriptedRandom draws(std::vector<double>(400, 0.25));
    Object6_Collision8(hit, p);
    EXPECT_EQ(Messages(), std::vector<std::string>{"string \"T1545\""});
    EXPECT_EQ(G(583), "int 12");
    // The sprite decides the reaction: 34 gives state 0 with a wait of 5, 138 gives state 2 with a
    // wait of 50.
    EXPECT_EQ(Show(calm, 51), "int 0");
    EXPECT_EQ(Show(armed, 51), "int 2");
    EXPECT_EQ(Var(calm, 97).ToReal(), 5);
    EXPECT_EQ(Var(armed, 97).ToReal(), 50);
    for (Self a : {hit, calm, armed}) {
        EXPECT_EQ(Show(a, 13), "int 10");
        EXPECT_EQ(Show(a, 264), "real 150");
        EXPECT_EQ(Show(a, 265), "real 160");
    }
    // A wall between hides an actor from the alert.
    Self wall = Make("wall", 9, 400, 200);
    Self hidden = Actor(6, 114, 5, 700, 200);
    // Set to 0 so that the 10 written by an alert would be noticed.
    SetInt(Var(hidden, 13), 0);
    Self again = Actor(6, 114, 5, 200, 200);
    Self q = Shot(204, 200);
    SetInt(Var(q, 311), 1);
    Object6_Collision8(again, q);
    EXPECT_EQ(Show(hidden, 13), "int 0");
    (void)wall;
}

// The score splits into global 582 and a fixed 200 in global 578: 120 + 200 = 320 for one shot,
// 140 + 200 = 340 for two. The shot count also picks the corpse frame, 2 or 3.
TEST_F(ActorHits, ObjectFortyOne) {
    struct Case {
        int shots;
        const char* points;
        const char* part;
        int frame;
    };
    for (const Case& c : std::vector<Case>{{1, "int 320", "int 120", 2}, {2, "int 340", "int 140", 3}}) {
        SCOPED_TRACE(c.shots);
        for (int slot : {105, 582, 578}) Fresh(slot, 0);
        StubTrace().clear();
        Self a = Actor(41, 1, 0);
        Self p = Shot(204, 200);
        SetInt(Var(p, 327), 1);  // not looked at
        SetReal(Var(p, 156), 800.0);  // fired far away
        if (c.shots == 2) Shot(196, 204);
        ScriptedRandom draws(std::vector<double>(400, 0.75));
        Object41_Collision8(a, p);
        EXPECT_EQ(Count(Object<41>()), 0);
        EXPECT_EQ(G(105), c.points);
        EXPECT_EQ(G(582), c.part);
        EXPECT_EQ(G(578), "int 200");
        // Globals 608 and 616 keep their SetUp values, unlike after a scored kill of object 6,
        // which turns them into 1 and 0.
        EXPECT_EQ(G(608), "int 0");
        EXPECT_EQ(G(616), "int 9");
        Self corpse = All(Object<12>())[0];
        EXPECT_EQ(Show(corpse, vrt::kVarSpriteIndex), "sprite 131");
        EXPECT_EQ(Var(corpse, vrt::kVarImageIndex).ToReal(), c.frame);
        EXPECT_EQ(Count(Object<29>()), 0);
        EXPECT_TRUE(Traced("achievement progress Dogs 1"));
        EXPECT_FALSE(Stubbed("SpawnDebrisBurstA"));
        EXPECT_EQ(Messages().front(), "string \"T1518\"");
        for (const ConstantRef& o : {Object<8>(), Object<12>(), Object<13>(), Object<15>(), Object<24>()})
            for (Self s : All(o)) Destroy(s);
        // Only the front message is compared, so the first case's messages must be gone before the
        // second runs.
        FreshMessages();
    }
}

}  // namespace
}  // namespace vgame_test
