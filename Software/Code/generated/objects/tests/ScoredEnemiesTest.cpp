// The enemies the player's shot meets: object 658 (the frame guard, the
// overrides, the alert, the sweep, the kill's points, texts, remains and
// item), object 671's reduced rule, object 649's knock-back and the create
// handlers of 658, 671, 649 and 765.
#include "ObjectsZeroWorld.h"

#include <cmath>

#include "vrt/ValueList.h"

namespace vgame::handlers {
// Most tests call these handlers directly with a chosen enemy and shot, so no frame of movement
// changes positions in between. The remaining create handlers run through Make.
void Object658_Create(Self self, Self other);
void Object658_Collision8(Self self, Self other);
void Object671_Collision8(Self self, Self other);
void Object649_Collision8(Self self, Self other);
void Object649_AnimationEnd(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Fixture in which enemies, shots and score counters share one world. Loops run case after case in
// it, so ClearAll and a reset of the globals are needed between them.
class ScoredEnemies : public ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        ASSERT_TRUE(world.DefineSprite(1, 16, 16, 8));  // frames to keep an image_index of 5
        for (int slot : {105, 130, 576, 578, 582, 583, 608, 76}) ASSERT_TRUE(world.SetGlobal(slot, "0"));
        // Deliberately not 0: a scoring kill writes int 0 here, and a kill that doesn't score
        // leaves the 9.
        ASSERT_TRUE(world.SetGlobal(616, "9"));
        ASSERT_TRUE(world.SetGlobal(48, "1"));
        ASSERT_TRUE(world.SetGlobal(58, "0"));
        FreshMessages();
    }
    // The frame is lowered to 4 after creation because object 658's create sets it to 5, where the
    // frame guard lets shots pass. The running number keeps the names distinct.
    Self Enemy(int object, int sprite = 1, double x = 200, double y = 200) {
        Self e = Make("e" + std::to_string(++made), object, x, y, sprite);
        SetInt(Var(e, vrt::kVarImageIndex), 4);
        return e;
    }
    // A shot of the player (object 8) at (x, y), started at (x0, y0).
    Self Shot(double x, double y, double direction = 0, double x0 = -1, double y0 = -1) {
        // Variables 156 and 152 hold where the shot started. Without a given start they equal its
        // position, so the distance is 0 and no long-shot text appears. A negative start can't be
        // passed, as it means "not given".
        Self s = Make("s" + std::to_string(++made), 8, x, y);
        SetReal(Var(s, vrt::kVarDirection), direction);
        SetReal(Var(s, 156), x0 < 0 ? x : x0);
        SetReal(Var(s, 152), y0 < 0 ? y : y0);
        return s;
    }
    void ClearAll() {
        for (int o : {6, 8, 12, 13, 15, 24, 29, 658, 671})
            for (Self s : Of(o)) Destroy(s);
        world.CountInstances(8);
        FreshMessages();
    }
    // Compares as text, so the kind of value counts too: "int 0" and "real 0" differ. Num looks at
    // the number alone and suits values whose kind doesn't matter.
    std::string G(int slot) { return world.ShowGlobal(slot); }
    double Num(Self s, int slot) { return Var(s, slot).ToReal(); }
    int made = 0;
};

TEST_F(ScoredEnemies, CreateHandlers) {
    Self a = Make("a", 658, 100, 100);  // a sprite of 8 frames, then made again
    // A speed other than 0, so that the 0 checked below must have been written by the create
    // handler.
    SetReal(Var(a, vrt::kVarImageSpeed), 0.5);
    Object658_Create(a, nullptr);
    EXPECT_EQ(Num(a, vrt::kVarImageIndex), 5);
    EXPECT_EQ(Num(a, vrt::kVarImageSpeed), 0);
    EXPECT_EQ(Show(a, 70), "int 0");
    EXPECT_EQ(Show(a, 88), "int 0");
    EXPECT_EQ(Show(a, 49), "int 20");
    // Variable 472 is checked only after this event, since it is the room start that sets it to
    // 12.
    ASSERT_TRUE(world.FireEvent("a", 7, 4));  // room start
    EXPECT_EQ(Show(a, 472), "int 12");
    ASSERT_TRUE(world.FireEvent("a", 7, 7));  // animation end: found, nothing runs
    EXPECT_EQ(Num(a, vrt::kVarImageIndex), 5);

    Self b = Make("b", 671, 100, 100);  // made at speed 0
    EXPECT_EQ(Num(b, vrt::kVarImageSpeed), 0);
    EXPECT_EQ(Show(b, 49), "int 30");
    EXPECT_EQ(Show(b, 97), "int 10");
    EXPECT_EQ(Show(b, 13), "int 12");
    EXPECT_EQ(Show(b, 88), "int 0");
    ASSERT_TRUE(world.FireEvent("b", 2, 0));  // its alarm 0 is found and empty

    {
        // Fixed draws make every value that the create handler picks at random repeatable. The
        // block ends the script, so the next object gets one of its own.
        ScriptedRandom draws(std::vector<double>(20, 0.5));
        Self c = Make("c", 765, 100, 100);
        EXPECT_EQ(Num(c, vrt::kVarImageIndex), 0);
        EXPECT_DOUBLE_EQ(Num(c, vrt::kVarImageSpeed), 0.15);
        EXPECT_EQ(Show(c, 13), "int 5");
        EXPECT_EQ(Num(c, vrt::kVarDirection), 180);
        EXPECT_EQ(Show(c, 49), "int 24");
        EXPECT_EQ(Show(c, 51), "int 0");
        EXPECT_EQ(Show(c, 79), "int 0");
        // Only the presence of a path is checked, because its number depends on what the world has
        // made before.
        EXPECT_NE(Show(c, 122), "undefined");  // a new path
    }
    {
        ScriptedRandom draws(std::vector<double>(20, 0.5));
        Self d = Make("d", 649, 130, 140);
        EXPECT_EQ(Show(d, 13), "int 13");
        EXPECT_EQ(Num(d, 97), 15);  // the family's set-up made it a real first, which an integer write keeps
        EXPECT_EQ(Show(d, 88), "int 1");
        EXPECT_EQ(Show(d, 49), "int 24");
        EXPECT_EQ(Num(d, vrt::kVarSpeed), 2);
        EXPECT_DOUBLE_EQ(Num(d, vrt::kVarImageSpeed), 0.1);
        // The object keeps its starting place. The two coordinates differ, 130 and 140, so that
        // swapping them would be noticed.
        EXPECT_EQ(Num(d, 127), 130);
        EXPECT_EQ(Num(d, 195), 140);
        EXPECT_EQ(Show(d, 126), "int 1");
        EXPECT_EQ(Show(d, 170), "int 0");
    }
}

TEST_F(ScoredEnemies, FrameGuardAndKillingHits) {
    struct Case {
        const char* name;
        double frame;
        int spare;      // variable 88 before
        int mask;       // global 58
        double draw;
        bool hit, dies;
    };
    // A hit spares the enemy only if variable 88 has something left, the draw is low and the mask
    // doesn't force a kill. The third case meets all three and lives; each later one breaks a
    // single condition.
    const std::vector<Case> cases = {
        {"frame above 4: the shot passes through", 4.25, 0, 0, 0.25, false, false},
        {"frame 4: the create's allowance of 0 kills", 4.0, 0, 0, 0.25, true, true},
        {"an allowance left and a low draw", 4.0, 5, 0, 0.25, true, false},
        {"mask 15 makes the hit a killing one", 4.0, 5, 15, 0.25, true, true},
        {"a high draw kills", 2.0, 5, 0, 0.75, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetInt(Global(58), c.mask);
        Self e = Enemy(658);
        SetReal(Var(e, vrt::kVarImageIndex), c.frame);
        SetInt(Var(e, 88), c.spare);
        Self p = Shot(204, 200);
        // Created after the enemy and the shot, so their own creation takes nothing from the
        // script. Equal values also make the number and order of draws irrelevant.
        ScriptedRandom draws(std::vector<double>(200, c.draw));
        Object658_Collision8(e, p);
        EXPECT_EQ(world.CountInstances(8), c.hit ? 0 : 1);
        EXPECT_EQ(world.CountInstances(13) > 0, c.hit);
        EXPECT_EQ(world.CountInstances(658), c.dies ? 0 : 1);
        if (c.hit && !c.dies) {
            // A survived hit uses up one of the allowance: 5 before, 4 after.
            EXPECT_EQ(Show(e, 88), "int " + std::to_string(c.spare - 1));
            EXPECT_EQ(Num(e, vrt::kVarImageXScale), 1);
        }
        // A shot that passes through must leave the allowance as it was, here 0, and must itself
        // still exist.
        if (!c.hit) {
            EXPECT_EQ(Show(e, 88), "int 0");
        }
        ClearAll();
    }
}

TEST_F(ScoredEnemies, PointsTextsRemainsAndItem) {
    struct Case {
        const char* name;
        int shots, sprite, scoring327, multiplier;
        long points;  // (100 + 20 x shots + 80 x variable 48) x global 48
        std::vector<std::string> texts;
        const char* remains;  // at a draw of 0.5: the first sprite of the choice
        int items;
    };
    // Worked out: one shot gives 100 + 20 + 80 = 200, and two shots at multiplier 5 give (100 + 40
    // + 80) x 5 = 1100. Sprite 34 brings 40 in place of 80, so 160.
    const std::vector<Case> cases = {
        {"one shot", 1, 1, 0, 1, 200, {}, "sprite 264", 1},
        {"two shots", 2, 1, 0, 1, 220, {}, "sprite 265", 1},
        {"two shots at multiplier 5", 2, 1, 0, 5, 1100, {"string \"T1522\""}, "sprite 265", 1},
        {"multiplier 2", 1, 1, 0, 2, 400, {"string \"T1519\""}, "sprite 264", 1},
        {"sprite 34: half the bonus, no item", 1, 34, 0, 1, 160, {}, "sprite 264", 0},
        {"a shot that does not score", 1, 1, 3, 4, 0, {}, "sprite 264", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetInt(Global(48), c.multiplier);
        SetInt(Global(616), 9);
        Self e = Enemy(658, c.sprite);
        Self p = Shot(204, 200, 30);
        SetInt(Var(p, 327), c.scoring327);
        // Further shots overlap the enemy and are gathered by the sweep, each adding 20 points.
        // They fly at 90 while the colliding shot flies at 30, so the direction of the remains
        // shows whose is used.
        for (int i = 1; i < c.shots; ++i) Shot(196, 204, 90);
        const double score = Global(105).ToReal();
        ScriptedRandom draws(std::vector<double>(200, 0.5));
        Object658_Collision8(e, p);
        EXPECT_EQ(world.CountInstances(658), 0);
        EXPECT_EQ(Global(105).ToReal() - score, c.points);
        EXPECT_EQ(world.CountInstances(24), c.scoring327 == 0 ? 1 : 0);
        if (c.scoring327 == 0) {
            // The floating text must show the same sum that was added to the score, multiplier
            // included.
            EXPECT_EQ(Show(Of(24)[0], 83), "string \"+" + std::to_string(c.points) + "T1474\"");
            EXPECT_EQ(G(616), "int 0");
            EXPECT_EQ(G(576), "int 240");
        } else {
            EXPECT_EQ(G(616), "int 9");
        }
        EXPECT_EQ(Messages(), c.texts);
        ASSERT_EQ(world.CountInstances(12), 1);
        Self r = Of(12)[0];
        EXPECT_EQ(Show(r, vrt::kVarSpriteIndex), c.remains);
        EXPECT_EQ(Num(r, vrt::kVarImageIndex), 3);  // floor(4 x 0.5) + 1
        // The remains leave faster the more shots were swept up: 2.15 for one and 2.3 for two.
        EXPECT_DOUBLE_EQ(Num(r, vrt::kVarSpeed), 2.0 + 0.15 * c.shots);
        EXPECT_EQ(Num(r, vrt::kVarDirection), 30);
        EXPECT_EQ(world.CountInstances(29), c.items);
        if (c.items == 1) {
            // The colliding shot was destroyed in the sweep, yet its direction is read here.
            EXPECT_DOUBLE_EQ(std::fmod(Num(Of(29)[0], vrt::kVarDirection) + 360, 360), 360 + 30 - 70 + 20);
            EXPECT_EQ(Show(Of(29)[0], 49), "int 20");
        }
        ClearAll();
        // These counters carry over from one kill to the next, so they go back to 0. Globals 48
        // and 616 are missing here because each case sets them at its start.
        for (int slot : {105, 130, 578, 582, 583, 608, 76}) SetInt(Global(slot), 0);
    }
}

TEST_F(ScoredEnemies, BookkeepingAndTheRatingNeverLowered) {
    SetInt(Global(48), 2);
    // The kill alone would set this rating to 12 + 4 x 2 = 20. Since 100 is higher, it has to
    // stay.
    SetInt(Global(583), 100);
    Self e = Enemy(658, 1, 200, 200);
    // From (600, 600) to (204, 200) is about 563, far enough for the long-shot text T1518, which
    // comes before the multiplier's T1519.
    Self p = Shot(204, 200, 0, 600, 600);  // a long shot
    ScriptedRandom draws(std::vector<double>(200, 0.5));
    Object658_Collision8(e, p);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"string \"T1518\"", "string \"T1519\""}));
    EXPECT_EQ(G(583), "int 100");
    // The two parts of the points are kept apart and without the multiplier: 100 + 20 for the shot
    // and 80 for the bonus.
    EXPECT_EQ(Global(582).ToReal(), 120);
    EXPECT_EQ(Global(578).ToReal(), 80);
    EXPECT_EQ(G(130), "int 1");
    EXPECT_EQ(G(608), "int 1");
    EXPECT_EQ(G(76), "int 1");
    EXPECT_EQ(world.ShowGlobalElement(579, 0), "real 200");
    EXPECT_EQ(world.ShowGlobalElement(580, 0), "real 200");
    ClearAll();
    // Without the high rating: raised to 12 + 4 x global 48.
    SetInt(Global(583), 0);
    Enemy(658);
    ScriptedRandom again(std::vector<double>(200, 0.5));
    Object658_Collision8(Of(658)[0], Shot(204, 200));
    // With global 48 still at 2 the rating rises from 0 to 12 + 4 x 2 = 20.
    EXPECT_EQ(G(583), "int 20");
}

TEST_F(ScoredEnemies, ShotThatPassedAnObstacleAlertsTheFamily) {
    Self e = Enemy(658, 1, 200, 200);
    // An allowance of 5 and the low draw of 0.25 let the enemy live, which shows that the alert
    // happens without a kill.
    SetInt(Var(e, 88), 5);
    // Four actors cover the outcomes: plain sight, sprite 114 with its longer value of 50 in
    // variable 97, sprite 34 that isn't alerted, and one whose line to the enemy is blocked by the
    // wall.
    Self seeing = Make("seeing", 6, 400, 200, 1);
    Self armed = Make("armed", 6, 200, 400, 114);
    Self calm = Make("calm", 6, 200, 0, 34);
    Self hidden = Make("hidden", 6, 600, 200, 1);
    Make("wall", 9, 500, 200);  // between the enemy and the hidden actor
    Self p = Shot(204, 200);
    // Variable 311 marks a shot that passed an obstacle. Variables 362 and 363 hold a point that
    // alerted actors copy into 264 and 265; 150 and 160 differ so the order can be checked.
    SetInt(Var(p, 311), 1);
    SetReal(Var(p, 362), 150.0);
    SetReal(Var(p, 363), 160.0);
    ScriptedRandom draws(std::vector<double>(200, 0.25));
    Object658_Collision8(e, p);
    EXPECT_EQ(Messages(), std::vector<std::string>{"string \"T1545\""});
    // The alert raises the rating to 12. A kill with global 48 at 1 would have given 16.
    EXPECT_EQ(G(583), "int 12");
    EXPECT_EQ(Show(seeing, 51), "int 2");
    EXPECT_EQ(Num(seeing, 97), 5);
    EXPECT_EQ(Show(seeing, 13), "int 10");
    EXPECT_EQ(Show(seeing, 264), "real 150");
    EXPECT_EQ(Show(seeing, 265), "real 160");
    EXPECT_EQ(Num(armed, 97), 50);
    EXPECT_EQ(Show(calm, 51), "int 0");
    // Alerted actors get int 10 in variable 13, so any other value means the hidden one was left
    // alone.
    EXPECT_NE(Show(hidden, 13), "int 10");
    EXPECT_EQ(world.CountInstances(658), 1);  // survived the low draw, the hit went on
    EXPECT_EQ(Show(e, 88), "int 4");
}

TEST_F(ScoredEnemies, Object671AlwaysVulnerableAndSilent) {
    struct Case {
        const char* name;
        int shots, scoring327, passed311, multiplier;
        const char* remains;
        long points;
    };
    // Each case would turn out differently for object 658: it lets shots through at frame 5, gives
    // nothing for a shot with variable 327 set, alerts others when 311 is set and shows a text at
    // multiplier 2.
    const std::vector<Case> cases = {
        {"one shot at frame 5", 1, 0, 0, 1, "sprite 814", 200},
        {"two shots", 2, 0, 0, 1, "sprite 815", 220},
        {"a shot marked not to score still scores", 1, 7, 0, 1, "sprite 814", 200},
        {"a shot that passed an obstacle alerts nobody", 1, 0, 1, 2, "sprite 814", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetInt(Global(48), c.multiplier);
        SetInt(Global(583), 0);
        Self e = Enemy(671);
        SetReal(Var(e, vrt::kVarImageIndex), 5.0);
        // Stands where object 658's alert reaches an actor in plain sight. Its variable 13 is set
        // to 1 first, so an alert would be seen as a change to 10.
        Self actor = Make("a" + std::to_string(++made), 6, 400, 200, 1);
        SetInt(Var(actor, 13), 1);
        Self p = Shot(204, 200, 30, 900, 600);  // long, but no long-shot text
        SetInt(Var(p, 327), c.scoring327);
        SetInt(Var(p, 311), c.passed311);
        for (int i = 1; i < c.shots; ++i) Shot(196, 204, 90);
        const double score = Global(105).ToReal();
        ScriptedRandom draws(std::vector<double>(200, 0.5));
        Object671_Collision8(e, p);
        EXPECT_EQ(world.CountInstances(671), 0);
        EXPECT_EQ(world.CountInstances(6), 1);  // never replaced
        EXPECT_EQ(Show(actor, 13), "int 1");
        EXPECT_EQ(Global(105).ToReal() - score, c.points);
        EXPECT_EQ(world.CountInstances(24), 1);
        EXPECT_EQ(G(616), "int 0");
        EXPECT_TRUE(Messages().empty());
        // Unlike a kill of object 658, this one doesn't raise the rating.
        EXPECT_EQ(G(583), "int 0");
        ASSERT_EQ(world.CountInstances(12), 1);
        EXPECT_EQ(Show(Of(12)[0], vrt::kVarSpriteIndex), c.remains);
        EXPECT_EQ(world.CountInstances(29), 1);
        ClearAll();
        for (int slot : {105, 130, 578, 582, 608, 76}) SetInt(Global(slot), 0);
    }
}

TEST_F(ScoredEnemies, Object649IsPushedOnceAndMovesOn) {
    Self c = Make("c", 649, 200, 200, 45);
    // Variable 30 keeps the direction to return to. The push overwrites the current direction, and
    // the animation end takes 135 from here.
    SetReal(Var(c, 30), 135.0);
    SetInt(Var(c, vrt::kVarSpeed), 2);
    Self first = Shot(196, 200, 0);
    SetReal(Var(first, vrt::kVarSpeed), 6.0);  // hspeed 6
    Self second = Shot(204, 196, 90);
    SetReal(Var(second, vrt::kVarSpeed), 4.0);
    Object649_Collision8(c, first);
    // The object already shows sprite 1115 from the first hit, so this one only uses up the shot
    // and leaves an impact. The shot's 90 must not replace the push direction of 0.
    Object649_Collision8(c, second);
    EXPECT_EQ(world.CountInstances(8), 0);
    std::vector<Self> impacts = Of(18);
    ASSERT_EQ(impacts.size(), 2u);
    // The shot is at 196 and moves 6 to the right in a step, so one step back is 190.
    EXPECT_DOUBLE_EQ(X(impacts[0]), 190);  // one motion step behind the contact
    EXPECT_DOUBLE_EQ(std::fmod(Num(impacts[0], vrt::kVarImageAngle) + 360, 360), 180);  // facing back along its path
    EXPECT_DOUBLE_EQ(Y(impacts[1]), 196 + 4);  // 90 is up: one step back is down
    EXPECT_EQ(Show(c, vrt::kVarSpriteIndex), "sprite 1115");
    EXPECT_EQ(Num(c, vrt::kVarDirection), 0);  // the first hit's push only
    EXPECT_EQ(Num(c, vrt::kVarSpeed), 1);
    EXPECT_EQ(Num(c, vrt::kVarImageIndex), 0);
    EXPECT_DOUBLE_EQ(Num(c, vrt::kVarImageSpeed), 0.2);

    Self other = Make("o", 649, 600, 600, 300);
    SetInt(Var(other, vrt::kVarSpeed), 0);
    // The handler acts only when the pushed sprite 1115 has ended. Without that test, an end of
    // any other animation would also change sprite and speed.
    Object649_AnimationEnd(other, nullptr);  // any other sprite: nothing
    EXPECT_EQ(Show(other, vrt::kVarSpriteIndex), "sprite 300");
    EXPECT_EQ(Num(other, vrt::kVarSpeed), 0);
    // The end of the push brings back what the first hit replaced: sprite 45, the direction from
    // variable 30 and speed 2.
    Object649_AnimationEnd(c, nullptr);
    EXPECT_EQ(Show(c, vrt::kVarSpriteIndex), "sprite 45");
    EXPECT_EQ(Num(c, vrt::kVarDirection), 135);
    EXPECT_EQ(Num(c, vrt::kVarSpeed), 2);
}

// Object 658's parent comes from the object data. As a child of object 166
// every hit kills it, and a shot that passed an obstacle replaces it by an
// alerted object-6 actor with nothing else done.
TEST(Enemy658ChildOf166, ReplacedOrKilled) {
    // Builds its own world, not the fixture's, because the parent of 658 has to be given when the
    // world is made. Globals the fixture would set, such as the score 105, are therefore set here.
    TestWorld world({{658, 166}});
    ASSERT_TRUE(world.EnterRoom(12));
    ASSERT_TRUE(world.SetGlobal(105, "0"));
    Self e = world.Create("e", 658, 200, 200);
    SetInt(Var(e, vrt::kVarImageIndex), 0);
    SetInt(Var(e, 88), 5);
    Self p = world.Create("p", 8, 204, 200);
    // This mark turns the hit into a replacement: the enemy goes, an alerted object 6 comes, and
    // the kill's remains and effects don't appear.
    SetInt(Var(p, 311), 1);
    SetInt(Var(p, 327), 1);
    Object658_Collision8(e, p);
    // The enemy's variable 42 names the actor that replaced it, and it can still be read after the
    // enemy was destroyed.
    Self made = InstanceOf(Var(e, 42));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetObjectIndex(), 6);
    EXPECT_EQ(TestWorld::Show(Var(made, 51)), "int 2");
    EXPECT_EQ(world.CountInstances(658), 0);
    EXPECT_EQ(world.CountInstances(6), 1);  // the new actor (658 counted among 6's while it lived)
    EXPECT_EQ(world.CountInstances(8), 1);  // no sweep: the shot flies on
    EXPECT_EQ(world.CountInstances(13) + world.CountInstances(15) + world.CountInstances(12), 0);

    Self f = world.Create("f", 658, 300, 200);
    SetInt(Var(f, vrt::kVarImageIndex), 0);
    SetInt(Var(f, 88), 5);
    // The second shot lacks the mark in variable 311, so it takes the ordinary path and kills
    // despite an allowance of 5. With variable 327 at 1 it earns nothing, so the score stays 0.
    Self q = world.Create("q", 8, 304, 200);
    SetInt(Var(q, 327), 1);
    ScriptedRandom draws(std::vector<double>(100, 0.25));  // the even draw spares it, the allowance does not
    Object658_Collision8(f, q);
    EXPECT_EQ(world.CountInstances(658), 0);
    EXPECT_EQ(world.CountInstances(12), 1);
    EXPECT_EQ(world.ShowGlobal(105), "int 0");
}

}  // namespace
}  // namespace vgame_test
