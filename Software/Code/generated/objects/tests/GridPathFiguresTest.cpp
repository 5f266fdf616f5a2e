// The grid-path figures 234-240 and 346-355: the hit rule of 346-350 (the
// sweep, the sprays, the death test, score, corpse, debris, spinning piece and
// weapon), object 234's hit with its alert, object 235's reduced hit, object
// 354's slowing hit, and the creates, wander turns, room starts and
// animation ends of the family.
#include "Objects182World.h"

namespace vgame::handlers {
void Object234_Alarm0(Self self, Self other);
void Object234_RoomStart(Self self, Self other);
void Object234_Collision8(Self self, Self other);
void Object235_Collision8(Self self, Self other);
void Object238_AnimationEnd(Self self, Self other);
void Object240_RoomStart(Self self, Self other);
// The wander test calls this on an object 346, because the five figures share the turn.
void Object347_Alarm0(Self self, Self other);
void Object346_RoomStart(Self self, Self other);
// Also called on an object 348, which follows the same weapon rule.
void Object347_RoomStart(Self self, Self other);
void Object347_AnimationEnd(Self self, Self other);
void Object349_AnimationEnd(Self self, Self other);
// The hit tests run this one handler on all of 346 to 350.
void Object347_Collision8(Self self, Self other);
void Object354_Alarm0(Self self, Self other);
void Object354_Collision8(Self self, Self other);
void Object354_AnimationEnd(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Objects the hits leave: shots, corpses, pieces, drops, popups, items, the
// spinning piece and the debris bursts' pieces (780 by burst A only, 784 six
// per burst, 791 five per fan, 788 six per burst ahead).
const std::initializer_list<int> kLeftovers = {6, 8, 12, 13, 15, 22, 24, 29, 399, 780, 781, 783, 784, 786, 788, 790, 791};

// Supplies figures and shots with known health, count and piercing value. The tests set the draws,
// call a handler directly and then read the figure, the globals and the number of objects left.
// Since the world lives through all the cases of a test, the loops clear what would upset the next
// count.
class GridPathFigures : public Objects182World {
protected:
    using Objects182World::Objects182World;
    // Variable 88 is the health. Variable 49 gets 12, which no weapon rule below sets unscaled, so
    // a 12 afterwards means the count was left alone.
    Self Figure(int object, int sprite, int health, double x = 200, double y = 200) {
        Self f = Make(Next("figure"), object, x, y, sprite);
        SetInt(Var(f, 88), health);
        SetInt(Var(f, 49), 12);
        return f;
    }
    // A 0 in variable 184 makes an ordinary shot, which is used up by the hit. Tests raise it for
    // one that flies on.
    Self Shot(double x, double y, double direction = 0) {
        Self s = Make(Next("shot"), 8, x, y);
        SetReal(Var(s, vrt::kVarDirection), direction);
        SetInt(Var(s, 184), 0);
        return s;
    }
    // Reads a slot as a plain number, for places where int or real does not matter. Show keeps the
    // kind, so "int 1" and "real 1" differ there.
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
};

// ------------------------------------------------- the hit rule of 346-350

TEST_F(GridPathFigures, TheHitRuleOfTheFiveFigures) {
    struct Case {
        const char* name;
        int object, sprite, health, piercing;
        bool touching, secondShot;
        double draw;
        // expected
        int health_after, taken;
        bool dies;
        int drops15, pieces13, shotsLeft;
    };
    // A hit costs 1 health per call, not per shot: two shots take 5 to 4 and still kill. With
    // variable 184 at 2 the cost is 3, so 5 falls to 2. On an ordinary hit the draw decides at
    // health 0, and below 0 the figure dies whatever the draw.
    const std::vector<Case> cases = {
        {"one shot on health 1, a low draw: survives", 347, 625, 1, 0, true, false, 0.25, 0, 1, false, 4, 2, 0},
        {"one shot on health 1, a high draw kills", 347, 625, 1, 0, true, false, 0.75, 0, 1, true, 4, 2, 0},
        {"health 0 always dies", 346, 625, 0, 0, true, false, 0.25, -1, 1, true, 4, 2, 0},
        {"two shots: a certain death", 348, 625, 5, 0, true, true, 0.25, 4, 2, true, 6, 4, 0},
        {"a piercing shot costs 3 and flies on", 349, 625, 5, 2, true, false, 0.25, 2, 1, false, 4, 2, 1},
        {"no shot touching: one drop of loop B", 350, 625, 1, 0, false, false, 0.25, 0, 0, false, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self f = Figure(c.object, c.sprite, c.health);
        // The shot at x 600 touches nothing but is still the handler's other instance, so its
        // direction of 30 is recorded and 1 health is taken even though no shot is counted.
        Self p = Shot(c.touching ? 204 : 600, 200, 30);
        SetInt(Var(p, 184), c.piercing);
        // The second shot is not handed over; the handler has to find it by touch.
        if (c.secondShot) Shot(196, 204);
        ScriptedRandom draws(std::vector<double>(400, c.draw));
        Object347_Collision8(f, p);
        EXPECT_EQ(Show(f, 88), "int " + std::to_string(c.health_after));
        EXPECT_EQ(Show(f, 68), "int " + std::to_string(c.taken));
        EXPECT_EQ(Show(f, 47), "real 30");
        EXPECT_EQ(Show(f, 56), "int 0");
        EXPECT_EQ(N(f, vrt::kVarImageXScale), 1);
        EXPECT_EQ(InstanceOf(Global(42)), f);
        // With shots counted, the drops come to twice their number plus 2: 4 for one, 6 for two.
        // With none counted there is a single drop.
        EXPECT_EQ(Count(Object<15>()), c.drops15);
        EXPECT_EQ(Count(Object<13>()), c.pieces13);
        // A shot is left over only if it pierces or never touched the figure.
        EXPECT_EQ(Count(Object<8>()), c.shotsLeft);
        EXPECT_EQ(world.CountInstances(c.object), c.dies ? 0 : 1);
        EXPECT_EQ(Count(Object<12>()), c.dies ? 1 : 0);
        EXPECT_EQ(Count(Object<399>()), c.dies ? 1 : 0);
        Clear(kLeftovers);
        // Survivors are still standing here, and the next case would count them if it used the
        // same object.
        Clear({c.object});
    }
}

TEST_F(GridPathFigures, AKillScoresAndDropsTheWeapon) {
    ItemsKeepTheirFrame();
    struct Case {
        const char* name;
        int sprite, multiplier;
        const char* points;
        const char* part578;
        bool weapon;
    };
    // The multiplier applies to the whole sum: 220 x 3 = 660. Unarmed, the factor of 0.5 halves
    // only the last part, so 100 + 40 + 40 = 180, and the half turns the result into a real.
    const std::vector<Case> cases = {
        {"two shots at x1: 100 + 40 + 80", 625, 1, "int 220", "int 80", true},
        {"two shots at x3", 647, 3, "int 660", "int 80", true},
        {"unarmed (627): half the factor, no weapon", 627, 1, "real 180", "real 40", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZeroScore();
        // Starts at 9 so that the 0 expected below proves a reset by the kill.
        Fresh(616, 9);
        ASSERT_TRUE(world.SetGlobal(48, std::to_string(c.multiplier)));
        StubTrace().clear();
        // At health 5 and a draw of 0.25 one shot would not be enough; the second makes the kill
        // certain. The y of 210 differs from the x, so the stored kill position would show a swap.
        Self f = Figure(347, c.sprite, 5, 200, 210);
        Shot(204, 210);
        Self p = Shot(196, 214, 90);
        ScriptedRandom draws(std::vector<double>(400, 0.25));
        Object347_Collision8(f, p);
        EXPECT_EQ(world.CountInstances(347), 0);
        EXPECT_EQ(G(105), c.points);
        EXPECT_EQ(G(582), "int 140");
        // This part is taken before the multiplier: it stays 80 at x3 and drops to 40 for the
        // unarmed figure.
        EXPECT_EQ(G(578), c.part578);
        EXPECT_EQ(G(130), "int 1");
        EXPECT_EQ(G(576), "int 240");
        EXPECT_EQ(G(608), "int 1");
        EXPECT_EQ(G(616), "int 0");
        // The position goes into slot 0 and the index moves on to 1 for the next kill.
        EXPECT_EQ(G(76), "int 1");
        EXPECT_EQ(KillX(0), "real 200");
        EXPECT_EQ(KillY(0), "real 210");
        ASSERT_EQ(Count(Object<24>()), 1);
        // The popup's text is built from the final points, so 220 gives +220T1474.
        EXPECT_EQ(Show(All(Object<24>())[0], 83), std::string("string \"+") + Number(c.points) + "T1474\"");
        // SelectSpriteByObjectAndRoom leaves object 347 as it is: its parent is not object 166.
        // Two shots, a draw of 0.25: sprite 631 (two cases of three), frame 1 + 1.
        ASSERT_EQ(Count(Object<12>()), 1);
        Self corpse = All(Object<12>())[0];
        EXPECT_EQ(Show(corpse, vrt::kVarSpriteIndex), "sprite 631");
        EXPECT_EQ(N(corpse, vrt::kVarImageIndex), 2);
        EXPECT_EQ(N(corpse, vrt::kVarDirection), 90);
        EXPECT_DOUBLE_EQ(Var(corpse, vrt::kVarSpeed).ToReal(), 1.5 + 0.25 + 0.3);
        // The spinning piece within 10 degrees of the hit.
        Self piece = All(Object<399>())[0];
        // The range is 20 wide and starts 10 below the shot's direction: 90 - 10 + 20 x 0.25 = 85.
        EXPECT_DOUBLE_EQ(Var(piece, vrt::kVarDirection).ToReal(), 90 - 10 + 5);
        EXPECT_DOUBLE_EQ(Var(piece, vrt::kVarSpeed).ToReal(), 1.5);
        ASSERT_EQ(Count(Object<29>()), c.weapon ? 1 : 0);
        if (c.weapon) {
            Self item = All(Object<29>())[0];
            // The dropped weapon carries the count the figure had, the 12 set when it was made.
            EXPECT_EQ(Show(item, 49), "int 12");
            EXPECT_DOUBLE_EQ(Var(item, vrt::kVarDirection).ToReal(), 90 - 70 + 10);
            EXPECT_EQ(Var(item, vrt::kVarImageIndex).ToReal(), c.sprite == 625 ? 0 : 1);  // the codes of 625 and 647
        }
        Clear(kLeftovers);
    }
}

// The debris fits the corpse: its sprite (by the draw over 3 choices) and
// frame (floor of 4 draws + 1) pick a burst. Under mask 22 the bursts throw
// pieces: burst A one object 780, every burst six of 784, a turned or ahead
// burst five of 791, a burst ahead six of 788.
TEST_F(GridPathFigures, TheCorpsePicksItsDebris) {
    struct Case {
        const char* name;
        bool twoShots;
        double draw;
        const char* sprite;
        int frame;
        int bursts, burstA, fans, ahead;
    };
    // For a draw of 0.7, 3 x 0.7 = 2.1 picks the third choice, sprite 632, and floor(2.8) + 1
    // gives frame 3. The two one-shot rows use draws of 0.6 and 0.75, since a lower draw would let
    // the figure live and leave no corpse.
    const std::vector<Case> cases = {
        {"631 frame 1: the plain burst", true, 0.1, "sprite 631", 1, 1, 0, 0, 0},
        {"631 frame 2: turned", true, 0.25, "sprite 631", 2, 1, 0, 1, 0},
        {"631 frame 3: ahead", true, 0.5, "sprite 631", 3, 1, 0, 1, 1},
        {"632 frame 3: ahead", true, 0.7, "sprite 632", 3, 1, 0, 1, 1},
        {"632 frame 4: none", true, 0.9, "sprite 632", 4, 0, 0, 0, 0},
        {"630: never", false, 0.6, "sprite 630", 3, 0, 0, 0, 0},
        {"633 any frame: burst A", false, 0.75, "sprite 633", 4, 1, 1, 0, 0},
    };
    ASSERT_TRUE(world.SetGlobal(58, "22"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self f = Figure(347, 625, 1);
        Self p = Shot(204, 200);
        if (c.twoShots) Shot(196, 204);
        ScriptedRandom draws(std::vector<double>(1000, c.draw));
        Object347_Collision8(f, p);
        ASSERT_EQ(Count(Object<12>()), 1);
        Self corpse = All(Object<12>())[0];
        EXPECT_EQ(Show(corpse, vrt::kVarSpriteIndex), c.sprite);
        EXPECT_EQ(N(corpse, vrt::kVarImageIndex), c.frame);
        // A burst ahead also counts as a turned one, so frame 3 of sprite 631 leaves six of 784,
        // five of 791 and six of 788.
        EXPECT_EQ(Count(Object<784>()), 6 * c.bursts);
        EXPECT_EQ(Count(Object<780>()), c.burstA);
        EXPECT_EQ(Count(Object<791>()), 5 * c.fans);
        EXPECT_EQ(Count(Object<788>()), 6 * c.ahead);
        Clear(kLeftovers);
    }
}

TEST_F(GridPathFigures, ABadKillIndexWritesNoPosition) {
    // Neither a negative nor a fractional index names a slot, so no position may be stored, yet
    // the index still goes up by one: -1 becomes 0 and 2.5 becomes 3.5.
    for (const char* index : {"-1", "2.5"}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(world.SetGlobal(76, index));
        world.ClearLog();
        Self f = Figure(347, 625, 5);
        Shot(204, 200);
        Self p = Shot(196, 204);
        ScriptedRandom draws(std::vector<double>(400, 0.25));
        Object347_Collision8(f, p);
        // Only the kind is checked, by the prefix at position 0. The value grows with each kill of
        // the loop.
        EXPECT_EQ(G(130).rfind("int ", 0), 0u);
        EXPECT_EQ(Global(76).ToReal(), std::stod(index) + 1);
        EXPECT_EQ(KillX(0), "undefined");
        Clear(kLeftovers);
    }
}

// --------------------------------------------------------------- object 234

TEST_F(GridPathFigures, ObjectTwoThirtyFourHit) {
    struct Case {
        const char* name;
        int sprite;
        bool twoShots;
        double draw;
        bool dies, weapon;
        const char* points;
        const char* corpse;
    };
    // Two shots kill at any of these draws. Sprite 34 counts as unarmed: its factor of 0.5 makes
    // the points 100 + 40 + 40. The surviving row has no corpse name, which is why that field is
    // read only where the figure dies.
    const std::vector<Case> cases = {
        {"one shot, low draw: survives", 114, false, 0.25, false, false, "int 0", nullptr},
        {"two shots, armed: 220 and the weapon", 114, true, 0.25, true, true, "int 220", "sprite 265"},
        {"two shots, unarmed (34): 180 and no weapon", 34, true, 0.25, true, false, "real 180", "sprite 265"},
        {"two shots, the rare corpse", 94, true, 0.7, true, true, "int 220", "sprite 267"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZeroScore();
        StubTrace().clear();
        Self f = Figure(234, c.sprite, 1);
        Self p = Shot(204, 200);
        if (c.twoShots) Shot(196, 204);
        ScriptedRandom draws(std::vector<double>(400, c.draw));
        Object234_Collision8(f, p);
        if (c.dies) {
            // Read directly after the hit, while the destroyed figure can still be read.
            EXPECT_EQ(Show(f, 48), c.sprite == 34 ? "real 0.5" : "int 1");
        }
        EXPECT_EQ(world.CountInstances(234), c.dies ? 0 : 1);
        EXPECT_EQ(G(105), c.points);
        EXPECT_EQ(G(608), "int 0");  // object 234 does not count it there
        EXPECT_EQ(Count(Object<29>()), c.weapon ? 1 : 0);
        if (c.dies) {
            Self corpse = All(Object<12>())[0];
            EXPECT_EQ(Show(corpse, vrt::kVarSpriteIndex), c.corpse);
            // The frame is below 4, with no offset.
            EXPECT_EQ(N(corpse, vrt::kVarImageIndex), static_cast<int>(4 * c.draw));
        }
        Clear(kLeftovers);
        Clear({234});
    }
}

TEST_F(GridPathFigures, ObjectTwoThirtyFourAlertsTheFamily) {
    // Health 5 and a single shot at a draw of 0.25 keep this figure alive.
    Self hit = Figure(234, 114, 5, 200, 200);
    Self calm = Figure(6, 34, 5, 600, 200);
    Self armed = Figure(6, 138, 5, 400, 260);
    // The wall is halfway down the straight line from the hit at y 200 to the hidden figure at y
    // 600.
    Self wall = Make("wall", 9, 198, 400);
    Self hidden = Figure(6, 114, 5, 200, 600);  // the wall stands between
    // Set to 0 so that the 10 an alert writes could not go unnoticed.
    SetInt(Var(hidden, 13), 0);
    Self p = Shot(204, 200);
    // Variable 311 makes the shot raise the alert, and 362 and 363 are the values that the alerted
    // figures copy.
    SetInt(Var(p, 311), 1);
    SetReal(Var(p, 362), 150.0);
    SetReal(Var(p, 363), 160.0);
    ScriptedRandom draws(std::vector<double>(400, 0.25));
    Object234_Collision8(hit, p);
    EXPECT_EQ(Show(calm, 51), "int 0");  // sprite 34 keeps 0
    EXPECT_EQ(Show(armed, 51), "int 2");
    // The figure with sprite 34 is told as well: it gets the same 13, 264 and 265, but 5 instead
    // of 50 in variable 97, and its state stays 0.
    EXPECT_EQ(N(calm, 97), 5);
    EXPECT_EQ(N(armed, 97), 50);
    for (Self a : {calm, armed}) {
        EXPECT_EQ(Show(a, 13), "int 10");
        EXPECT_EQ(Show(a, 264), "real 150");
        EXPECT_EQ(Show(a, 265), "real 160");
    }
    EXPECT_EQ(Show(hidden, 13), "int 0");
    // The hit itself still counts and sprays (object 234 queues no message).
    EXPECT_EQ(Show(hit, 68), "int 1");
    EXPECT_TRUE(Messages().empty());
    (void)wall;
}

TEST_F(GridPathFigures, ObjectTwoThirtyFourWanderAndWeapon) {
    // The wander timer: a path or state 1 only re-arms it; state 2 turns
    // (object 234 has no follow-up test and no state-2 hold).
    struct Alarm {
        const char* name;
        bool path;
        int state;
        bool turns;
    };
    // A figure that turns gets a timer of 60 + 60 x 0.5 = 90 from the first draw and a direction
    // of 360 x 0.25 = 90. One that does not turn tries again after 5.
    for (const Alarm& a : std::vector<Alarm>{{"on a path", true, 0, false}, {"state 1", false, 1, false},
                                             {"state 2 turns", false, 2, true}, {"free", false, 0, true}}) {
        SCOPED_TRACE(a.name);
        Self f = Figure(234, 43, 1);
        if (a.path) GivePath(f);
        SetInt(Var(f, 51), a.state);
        // 7 is no direction that these draws could give, so it shows that variable 30 was not
        // touched.
        SetReal(Var(f, 30), 7.0);
        ScriptedRandom draws({0.5, 0.25, 0.25});
        Object234_Alarm0(f, nullptr);
        EXPECT_EQ(AlarmAt(f, 0), a.turns ? 90 : 5);
        EXPECT_EQ(Var(f, 30).ToReal(), a.turns ? 90 : 7);
        if (a.turns) {
            EXPECT_EQ(N(f, vrt::kVarSpeed), 0);
            EXPECT_EQ(N(f, vrt::kVarImageIndex), 0);
            EXPECT_EQ(N(f, vrt::kVarImageSpeed), 0);
            EXPECT_EQ(N(f, vrt::kVarDirection), 90);
        }
    }
    // Room start: sprite 43 drawn among 43, 114, 94 with its count; 138 marks 87.
    struct Weapon {
        int sprite;
        double draw;
        const char* shown;
        int count;
    };
    // The draw picks among three choices: 3 x 0.1 gives the first, 3 x 0.5 the second and 3 x 0.9
    // the third, each with its own count. Sprite 138 is outside the choice and keeps its sprite at
    // a draw of 0.5.
    for (const Weapon& w : std::vector<Weapon>{{43, 0.1, "sprite 43", 24}, {43, 0.5, "sprite 114", 6},
                                               {43, 0.9, "sprite 94", 2}, {138, 0.5, "sprite 138", 13}}) {
        SCOPED_TRACE(w.shown);
        Self f = Figure(234, w.sprite, 1);
        SetInt(Var(f, 87), 0);
        ScriptedRandom draws({w.draw});
        Object234_RoomStart(f, nullptr);
        EXPECT_EQ(Show(f, vrt::kVarSpriteIndex), w.shown);
        EXPECT_EQ(Show(f, 49), "int " + std::to_string(w.count));
        EXPECT_EQ(Show(f, 87), w.sprite == 138 ? "int 1" : "int 0");
    }
}

// -------------------------------------------------------------- object 235

TEST_F(GridPathFigures, ObjectTwoThirtyFiveReducedHit) {
    struct Case {
        const char* name;
        const char* multiplier;  // "unset" leaves global 48 undefined
        bool twoShots;
        double draw;
        const char* points;
        int frame;
    };
    // Here the multiplier applies to the last 200 alone: at x0 the 100 and 20 for each shot
    // remain, which makes 140. One shot at x1 gives 100 + 20 + 200 = 320.
    const std::vector<Case> cases = {
        {"two shots at x1: 100 + 40 + 200, frame 3", "1", true, 0.25, "int 340", 3},
        {"two shots at x0 still scores 140", "0", true, 0.25, "int 140", 3},
        {"one shot killed by the draw: frame 0 or 1", "1", false, 0.75, "int 320", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZeroScore();
        Fresh(616, 9);
        ASSERT_TRUE(world.SetGlobal(48, c.multiplier));
        Self f = Figure(235, 114, 1);
        // Object 235's hit must leave variable 96 and global 616 as they are, so both get values
        // that would show a write. Object 347's kill, by contrast, sets 616 to 0.
        SetInt(Var(f, 96), 7);
        // In plain view and without the sprite that stays calm, so its state of 0 afterwards comes
        // from object 235 raising no alert.
        Self calm = Figure(6, 114, 5, 600, 200);
        Self p = Shot(204, 200);
        SetInt(Var(p, 311), 1);  // ignored by object 235
        if (c.twoShots) Shot(196, 204);
        ScriptedRandom draws(std::vector<double>(400, c.draw));
        Object235_Collision8(f, p);
        EXPECT_EQ(Show(f, 96), "int 7");
        EXPECT_EQ(world.CountInstances(235), 0);
        EXPECT_EQ(G(105), c.points);
        EXPECT_EQ(Show(All(Object<24>())[0], 83), std::string("string \"+") + Number(c.points) + "T1474\"");
        EXPECT_EQ(G(582), c.twoShots ? "int 140" : "int 120");
        EXPECT_EQ(G(616), "int 9");
        EXPECT_EQ(Show(calm, 51), "int 0");
        // No weapon falls, although the figure shows sprite 114, which makes object 234 drop one.
        EXPECT_EQ(Count(Object<29>()), 0);
        Self corpse = All(Object<12>())[0];
        EXPECT_EQ(Show(corpse, vrt::kVarSpriteIndex), "sprite 131");
        EXPECT_EQ(N(corpse, vrt::kVarImageIndex), c.frame);
        Clear(kLeftovers);
    }
}

// ------------------------------------------------ creates of the family

TEST_F(GridPathFigures, CreatesOfTheFamily) {
    // Draws of 0.75: speed round(0.75) = 1 where drawn, a wander timer of
    // 60 + 45 or 120 + 90, health 1, countdown floor(22.5). -1: a value the
    // create leaves (the family's set-up scripts may set some of them first).
    struct Case {
        int object;
        double speed, imageSpeed, alarm0;
        int startPoint;  // 1 x and y kept, 0 not kept, -1 not looked at
        bool path;
    };
    // The two timers come from different ranges: 60 + 60 x 0.75 = 105 and 120 + 120 x 0.75 = 210.
    const std::vector<Case> cases = {
        {234, 1, 0.1, 105, 0, true},  {235, 1, 0.1, -1, 1, true}, {236, -1, 0, 210, 1, true},
        {237, 1, 0.1, -1, 1, true},   {238, 1, 0.1, -1, 1, true}, {239, 1, 0.1, -1, 1, true},
        {240, -1, 0, -1, 1, true},    {346, 1, 0.1, -1, 1, false}, {347, 1, 0.1, 105, -1, false},
        {348, -1, 0, 210, 1, false},  {349, 1, 0.1, -1, 1, true}, {350, -1, 0, -1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        ScriptedRandom draws(std::vector<double>(100, 0.75));
        // Made through the world itself, with none of the values that Figure would write over the
        // create's own.
        Self f = world.Create(Next("made"), c.object, 40, 60);
        ASSERT_NE(f, nullptr);
        if (c.speed >= 0) {
            EXPECT_EQ(N(f, vrt::kVarSpeed), c.speed);
        }
        EXPECT_DOUBLE_EQ(N(f, vrt::kVarImageSpeed), c.imageSpeed);
        if (c.alarm0 >= 0) {
            EXPECT_EQ(AlarmAt(f, 0), c.alarm0);
        }
        EXPECT_EQ(Show(f, 88), "int 1");
        EXPECT_EQ(N(f, 97), 22);  // the set-up script may have made it a real
        EXPECT_EQ(Show(f, 49), "int 24");
        EXPECT_EQ(Show(f, 51), "int 0");
        EXPECT_EQ(Show(f, 13), "int 13");
        if (c.startPoint >= 0) {
            // Variable 195 is the start y, hence 60. Where the start point is not kept, the
            // variable does not exist at all.
            EXPECT_EQ(Show(f, 195), c.startPoint == 1 ? "real 60" : "undefined");
        }
        // A false in the table means only that variable 169 is not looked at; no case claims that
        // there is no path.
        if (c.path) {
            EXPECT_EQ(Var(f, 169).GetType(), vrt::kPath);
        }
    }
    // Object 347 heads where variable 30 points and may stand; 240 and 350
    // face a drawn way.
    ScriptedRandom draws(std::vector<double>(100, 0.25));
    // A draw of 0.25 gives the direction 360 x 0.25 = 90 and rounds to a speed of 0, so the figure
    // is created standing and its animation is stopped too.
    Self w = world.Create("wanderer", 347, 0, 0);
    EXPECT_EQ(Show(w, 30), "real 90");
    EXPECT_EQ(N(w, vrt::kVarDirection), 90);
    EXPECT_EQ(N(w, vrt::kVarSpeed), 0);
    EXPECT_EQ(N(w, vrt::kVarImageSpeed), 0);
    EXPECT_EQ(N(world.Create("stander", 240, 0, 0), vrt::kVarDirection), 90);
    EXPECT_EQ(N(world.Create("still", 350, 0, 0), vrt::kVarDirection), 90);
    // Object 355's tilt: a draw of exactly 30 gives 0 and sign 1.
    for (double fraction : {0.5, 0.25}) {
        ScriptedRandom tilt({fraction});
        Self t = world.Create(Next("tilt"), 355, 0, 0);
        EXPECT_EQ(Var(t, 126).ToReal(), fraction * 60 - 30);
        EXPECT_EQ(Show(t, 79), fraction == 0.5 ? "int 1" : "int 0");
    }
}

// ------------------------------------------ wander turns and room starts

TEST_F(GridPathFigures, TheWanderTurnOfTheFive) {
    struct Case {
        const char* name;
        bool path;
        int state;
        int sprite;  // 621 has a follow-up sprite
        bool turns;
    };
    // State 2 holds these figures back, whereas object 234 turns in that state. Each of the other
    // rows has a single reason not to turn, so a broken condition shows up by name.
    const std::vector<Case> cases = {
        {"on a path", true, 0, 625, false},       {"a sprite with a follow-up", false, 0, 621, false},
        {"state 1", false, 1, 625, false},        {"state 2", false, 2, 625, false},
        {"free: a turn that stands", false, 0, 625, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self f = Figure(346, c.sprite, 1);
        if (c.path) GivePath(f);
        SetInt(Var(f, 51), c.state);
        SetReal(Var(f, 30), 7.0);
        // Speed 1 and frame 3 are marks: a turn sets both to 0, and a figure held back must keep
        // them.
        SetInt(Var(f, vrt::kVarSpeed), 1);
        SetInt(Var(f, vrt::kVarImageIndex), 3);
        // Taken in order: the timer 60 + 60 x 0.5 = 90, the direction 360 x 0.5 = 180, and the
        // speed, where 0.25 rounds to 0.
        ScriptedRandom draws({0.5, 0.5, 0.25});
        Object347_Alarm0(f, nullptr);
        EXPECT_EQ(AlarmAt(f, 0), c.turns ? 90 : 5);
        EXPECT_EQ(Var(f, 30).ToReal(), c.turns ? 180 : 7);
        EXPECT_EQ(N(f, vrt::kVarSpeed), c.turns ? 0 : 1);
        EXPECT_EQ(N(f, vrt::kVarImageIndex), c.turns ? 0 : 3);
        if (c.turns) {
            EXPECT_EQ(N(f, vrt::kVarDirection), 180);
        }
        Clear({346});
    }
}

TEST_F(GridPathFigures, WeaponCountsAtRoomStart) {
    struct Case {
        const char* name;
        int object, sprite;
        bool maskTen;
        double draw;
        const char* sprite_after;
        const char* count;
    };
    // Mask 10 raises a count by a third: 24 to 32, 6 to 8, and the untouched 12 to 16. Object 346
    // has neither the scaling nor the draw, so 0.75 leaves its sprite at 625, and with 647 it
    // keeps the 12.
    const std::vector<Case> cases = {
        {"347: 625 kept, mask 10 scales 24", 347, 625, true, 0.25, "sprite 625", "int 32"},
        {"347: 647 drawn, mask 10 scales 6", 347, 625, true, 0.75, "sprite 647", "int 8"},
        {"347: 647 shown: no draw, 6", 347, 647, false, 0.25, "sprite 647", "int 6"},
        {"347: another sprite keeps its count, scaled", 347, 34, true, 0.25, "sprite 34", "int 16"},
        {"348 takes 347's rule", 348, 625, false, 0.75, "sprite 647", "int 6"},
        {"346: 24 also under mask 10", 346, 625, true, 0.75, "sprite 625", "int 24"},
        {"346: no rule for 647", 346, 647, true, 0.75, "sprite 647", "int 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set for each case, since a mask left by the one before would scale this one's count.
        ASSERT_TRUE(world.SetGlobal(58, c.maskTen ? "10" : "0"));
        ASSERT_TRUE(world.SetGlobal(72, "1"));
        Self f = Figure(c.object, c.sprite, 1);
        ScriptedRandom draws({c.draw});
        if (c.object == 346) Object346_RoomStart(f, nullptr);
        else Object347_RoomStart(f, nullptr);
        EXPECT_EQ(Show(f, vrt::kVarSpriteIndex), c.sprite_after);
        EXPECT_EQ(Show(f, 49), c.count);
        Clear({c.object});
    }
}

TEST_F(GridPathFigures, AnimationEnds) {
    // The five: a sprite with a follow-up is replaced and stops.
    struct FollowUp {
        int object, sprite;
        const char* after;
        double speed;
    };
    // The last row is the counterpart: sprite 625 has no follow-up, so both the sprite and the
    // animation speed of 0.3 stay.
    for (const FollowUp& c : std::vector<FollowUp>{{347, 621, "sprite 625", 0},
                                                   {347, 646, "sprite 647", 0},
                                                   {347, 625, "sprite 625", 0.3}}) {
        SCOPED_TRACE(c.sprite);
        Self f = Figure(c.object, c.sprite, 1);
        SetReal(Var(f, vrt::kVarImageSpeed), 0.3);
        Object347_AnimationEnd(f, nullptr);
        EXPECT_EQ(Show(f, vrt::kVarSpriteIndex), c.after);
        EXPECT_DOUBLE_EQ(N(f, vrt::kVarImageSpeed), c.speed);
    }
    // 349 (and 350): sprite 649 ends as 626 mirrored; twice flips back.
    Self m = Figure(349, 649, 1);
    SetReal(Var(m, vrt::kVarImageSpeed), 0.3);
    Object349_AnimationEnd(m, nullptr);
    EXPECT_EQ(Show(m, vrt::kVarSpriteIndex), "sprite 626");
    EXPECT_EQ(N(m, vrt::kVarImageSpeed), 0);
    // The end of sprite 649 flips the sign of the scale instead of setting it to -1, which is why
    // a second run from the same sprite brings it back to 1.
    EXPECT_EQ(N(m, vrt::kVarImageYScale), -1);
    EXPECT_EQ(Show(m, 148), "int 1");
    // Rebuilds the name of the figure made last from the running counter, so no other named
    // instance may be made between that figure and this line.
    const std::string mirrored = "figure" + std::to_string(made);
    ASSERT_TRUE(world.SetVariable(mirrored, 7, "sprite 649"));
    Object349_AnimationEnd(m, nullptr);
    EXPECT_EQ(N(m, vrt::kVarImageYScale), 1);
    ASSERT_TRUE(world.SetVariable(mirrored, 7, "sprite 625"));
    Object349_AnimationEnd(m, nullptr);
    // A sprite with no follow-up clears variable 148 and leaves the scale as it was.
    EXPECT_EQ(Show(m, 148), "int 0");
    EXPECT_EQ(N(m, vrt::kVarImageYScale), 1);
    // 238 and 240: the four animations settle mirrored; no follow-up after.
    struct Pose {
        int from;
        const char* to;
    };
    // Sprite 621 has a follow-up for object 347 but none for 238, so here it keeps its sprite, its
    // speed and its scale.
    for (const Pose& c : std::vector<Pose>{{117, "sprite 111"}, {116, "sprite 110"}, {118, "sprite 112"},
                                           {115, "sprite 60"}, {621, "sprite 621"}}) {
        SCOPED_TRACE(c.from);
        Self f = Figure(238, c.from, 1);
        SetReal(Var(f, vrt::kVarImageSpeed), 0.3);
        Object238_AnimationEnd(f, nullptr);
        EXPECT_EQ(Show(f, vrt::kVarSpriteIndex), c.to);
        const bool settled = c.from != 621;
        EXPECT_EQ(Show(f, 148), settled ? "int 1" : "int 0");
        EXPECT_DOUBLE_EQ(N(f, vrt::kVarImageSpeed), settled ? 0 : 0.3);
        EXPECT_EQ(N(f, vrt::kVarImageYScale), settled ? -1 : 1);
    }
    // The resting pose at room start: one of four sprites, no ammunition.
    Self r = Figure(240, 114, 1);
    ScriptedRandom draws({0.6});
    Object240_RoomStart(r, nullptr);
    EXPECT_EQ(Show(r, vrt::kVarSpriteIndex), "sprite 60");
    // The create and Figure both give a count, and the resting pose takes it away: 12 becomes 0.
    EXPECT_EQ(Show(r, 49), "int 0");
}

// -------------------------------------------------------------- object 354

TEST_F(GridPathFigures, ObjectThreeFiftyFour) {
    struct Case {
        const char* name;
        int shots;
        double speed;
        double speedAfter;
        const char* flag274;
    };
    // The speed drops by 0.2 per hit, not per shot, so two shots take 1.0 to 0.8. It drops only
    // from above 0.2, which keeps it from going below 0. Variable 274 needs four shots in one hit.
    const std::vector<Case> cases = {
        {"two shots", 2, 1.0, 0.8, "int 0"},
        {"speed exactly 0.2 is not lowered", 1, 0.2, 0.2, "int 0"},
        {"three shots do not set 274", 3, 0.3, 0.3 - 0.2, "int 0"},
        {"four shots set 274", 4, 0.0, 0.0, "int 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self f = Make(Next("grid"), 354, 200, 200);
        SetReal(Var(f, vrt::kVarSpeed), c.speed);
        // Starts at 5 to show that the shots are added to the earlier total: three more make 8,
        // while variable 68 reads just 3.
        SetInt(Var(f, 167), 5);
        Self p = Shot(204, 200, 45);
        SetInt(Var(p, 184), 1);  // counted, not removed
        // The extra shots stand at x 197, 198 and 199, all touching the figure, and are ordinary
        // ones that the hit removes.
        for (int k = 1; k < c.shots; ++k) Shot(196 + k, 204);
        ScriptedRandom draws(std::vector<double>(400, 0.25));
        Object354_Collision8(f, p);
        EXPECT_DOUBLE_EQ(Var(f, vrt::kVarSpeed).ToReal(), c.speedAfter);
        EXPECT_EQ(Show(f, 68), "int " + std::to_string(c.shots));
        EXPECT_EQ(Show(f, 167), "int " + std::to_string(5 + c.shots));
        EXPECT_EQ(Show(f, 274), c.flag274);
        EXPECT_EQ(Show(f, 47), "real 45");
        EXPECT_EQ(Count(Object<8>()), 1);  // only the piercing shot is left
        // Block 2's fragments and loop C's; 2 x shots drops of loop A, 2 of loop B.
        EXPECT_EQ(Count(Object<13>()), 2 * c.shots);
        EXPECT_EQ(Count(Object<15>()), 2 * c.shots + 2);
        EXPECT_EQ(world.CountInstances(354), 1);  // no death test
        Clear(kLeftovers);
        Clear({354});
    }
    // The animation's end: remains and gone, or settled on frame 16.
    Self f = Make("ending", 354, 300, 300);
    SetReal(Var(f, vrt::kVarDirection), 200.0);
    world.SetVariable("ending", 7, "sprite 653");
    // Sprite 653 ends in remains that face the other way: 200 + 180 is 380, which wraps round to
    // 20.
    Object354_AnimationEnd(f, nullptr);
    EXPECT_EQ(world.CountInstances(354), 0);
    Self remains = All(Object<12>())[0];
    EXPECT_EQ(Show(remains, vrt::kVarSpriteIndex), "sprite 655");
    EXPECT_EQ(N(remains, vrt::kVarDirection), 20);
    EXPECT_EQ(N(remains, vrt::kVarSpeed), 0.5);
    Self g = Make("settling", 354, 300, 300);
    // Sprite 699 ends without destroying the figure: it becomes 652 and stays on frame 16 with the
    // animation stopped. Sprite 625, tried after it, is left alone.
    world.SetVariable("settling", 7, "sprite 699");
    Object354_AnimationEnd(g, nullptr);
    EXPECT_EQ(Show(g, vrt::kVarSpriteIndex), "sprite 652");
    EXPECT_EQ(N(g, vrt::kVarImageIndex), 16);
    EXPECT_EQ(N(g, vrt::kVarImageSpeed), 0);
    world.SetVariable("settling", 7, "sprite 625");
    Object354_AnimationEnd(g, nullptr);
    EXPECT_EQ(Show(g, vrt::kVarSpriteIndex), "sprite 625");
    EXPECT_EQ(world.CountInstances(354), 1);
}

TEST_F(GridPathFigures, ObjectThreeFiftyFourCheckpoint) {
    Self f = world.Create("grid", 354, 10, 10);
    EXPECT_EQ(AlarmAt(f, 0), 1);
    EXPECT_EQ(Show(f, 49), "int 10");
    EXPECT_EQ(Show(f, 122), "int -1234");
    Fresh(584, 0);
    // The checkpoint script saves only with a player and an enemy of the
    // family in the room: object 354 descends from object 6, so beside a
    // player it is that enemy itself.
    Object354_Alarm0(f, nullptr);
    std::string bytes;
    // The failed read is the proof that the first alarm saved nothing; the contents do not matter.
    EXPECT_FALSE(world.ReadFile("tempsave.sav", bytes));
    world.Create("player", 44, 100, 100);
    // Counting object 6 takes in its descendants, so the 1 is the object 354 itself. The player is
    // the only thing that changed before the second alarm, which now writes the file.
    EXPECT_EQ(world.CountInstances(6), 1);
    Object354_Alarm0(f, nullptr);
    EXPECT_EQ(G(584), "int 0");
    EXPECT_TRUE(world.ReadFile("tempsave.sav", bytes));
}

// ------------------------------------------- figures whose parent is 166

// Which figures descend from object 166 is the object data's to say: here
// the records of 234, 346 and 347 name it as their parent.
class FiguresUnder166 : public GridPathFigures {
protected:
    // Each pair is an object and its parent, handed on through the constructor that
    // GridPathFigures inherits.
    FiguresUnder166() : GridPathFigures({{234, 166}, {346, 166}, {347, 166}}) {}
};

TEST_F(FiguresUnder166, RoomStartsChangeNothing) {
    struct Case {
        int object, sprite;
    };
    // Each of these would draw a weapon and set its count (and 234's sprite
    // 138 its flag 87) were its parent not 166; mask 10 would scale it.
    const std::vector<Case> cases = {{234, 43}, {234, 138}, {346, 625}, {347, 625}, {347, 647}};
    ASSERT_TRUE(world.SetGlobal(58, "10"));
    ASSERT_TRUE(world.SetGlobal(72, "1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " showing " + std::to_string(c.sprite));
        Self f = Figure(c.object, c.sprite, 1);
        SetInt(Var(f, 87), 0);
        // At a draw of 0.75 an ordinary object 347 with sprite 625 would change to 647 with 8 in
        // variable 49. Here the sprite and the 12 must both survive.
        ScriptedRandom draws({0.75, 0.75});
        if (c.object == 234) Object234_RoomStart(f, nullptr);
        else if (c.object == 346) Object346_RoomStart(f, nullptr);
        else Object347_RoomStart(f, nullptr);
        EXPECT_EQ(Show(f, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.sprite));
        EXPECT_EQ(Show(f, 49), "int 12");
        EXPECT_EQ(Show(f, 87), "int 0");
        Clear({c.object});
    }
}

TEST_F(FiguresUnder166, EveryHitKills) {
    // Health 5 and one shot with a low draw: a figure of the family's
    // ordinary parent survives; under 166 its health starts the hit at 0.
    for (int object : {234, 347}) {
        SCOPED_TRACE(object);
        ZeroScore();
        Self f = Figure(object, 114, 5);
        Self p = Shot(204, 200);
        ScriptedRandom draws(std::vector<double>(400, 0.25));
        if (object == 234) Object234_Collision8(f, p);
        else Object347_Collision8(f, p);
        // The health of 5 is dropped to 0 first, and the hit then takes 1. Below 0 the low draw
        // can no longer save the figure.
        EXPECT_EQ(Show(f, 88), "int -1");
        EXPECT_EQ(world.CountInstances(object), 0);
        EXPECT_EQ(Count(Object<12>()), 1);
        EXPECT_NE(G(105), "int 0");
        Clear(kLeftovers);
    }
}

TEST_F(FiguresUnder166, AShotPastAnObstacleReplacesObject234) {
    Self f = Figure(234, 114, 5, 200, 200);
    // Sprite 138 is one that object 234's alert does rouse, so the 0 kept in its state shows that
    // no alert went out.
    Self calm = Figure(6, 138, 5, 400, 200);  // in sight of the hit: not alerted
    Self p = Shot(204, 200);
    // The test above does not set variable 311 and gets an ordinary kill; with it set, the hit on
    // object 234 takes the other course.
    SetInt(Var(p, 311), 1);
    SetReal(Var(p, 362), 150.0);
    SetReal(Var(p, 363), 160.0);
    // The test does not set these two values itself, so they are noted before the hit to be
    // compared afterwards.
    const std::string state = Show(calm, 13), taken = Show(f, 68);
    ScriptedRandom draws(std::vector<double>(400, 0.25));
    Object234_Collision8(f, p);
    // The destroyed figure stays readable until the destroys are flushed.
    Self made = InstanceOf(Var(f, 42));
    EXPECT_EQ(Show(f, 68), taken);
    EXPECT_EQ(world.CountInstances(234), 0);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetObjectIndex(), 6);
    EXPECT_EQ(X(made), 200);
    EXPECT_EQ(Y(made), 200);
    EXPECT_EQ(Show(made, 51), "int 2");
    EXPECT_EQ(Show(calm, 51), "int 0");
    EXPECT_EQ(Show(calm, 13), state);
    EXPECT_NE(Show(calm, 264), "real 150");
    // The handler ends there: no hit counted, no score, no blood, no corpse,
    // no weapon, and the shot flies on.
    EXPECT_EQ(G(105), "int 0");
    // Counts cannot be negative, so a sum of 0 rules out each of the four kinds.
    EXPECT_EQ(Count(Object<15>()) + Count(Object<13>()) + Count(Object<12>()) + Count(Object<29>()), 0);
    EXPECT_EQ(Count(Object<8>()), 1);
}

}  // namespace
}  // namespace vgame_test
