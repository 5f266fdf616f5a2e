// The shot targets: the sequence's counts and sprays by member row, the
// pierce, the scale pulse, the award, the hit sprite, the roamer's remains
// and item, the prop that turns into object 364, the family member's alert
// and object 570's own hit.
#include "Objects361aWorld.h"

#include "../HitSequence.h"

namespace vgame::handlers {
void Object361_Collision8(Self self, Self other);
void Object392_Collision8(Self self, Self other);
void Object457_Collision8(Self self, Self other);
void Object458_Collision8(Self self, Self other);
void Object465_Collision8(Self self, Self other);
void Object469_Collision8(Self self, Self other);
void Object570_Collision8(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class ShotHits : public Objects361aWorld {
protected:
    // Hit points go into variable 88: the default 5 outlasts a single hit, while -1 makes the next
    // hit a defeat. The 7 in variable 49 is a marker that the roamer's test looks for again on the
    // dropped item.
    Self Target(int object, int spare = 5, int sprite = 1) {
        Self t = Make(Name(), object, 200, 200, sprite);
        SetInt(Var(t, 88), spare);
        SetInt(Var(t, 49), 7);
        return t;
    }
};

TEST_F(ShotHits, CountsAndSpraysByMemberRow) {
    struct Case {
        const char* name;
        void (*handler)(Self, Self);
        int object;
        int touching;  // shots touching the target (the colliding one first)
        int piercing;  // the shots' variable 184
        const char* taken;
        // The sums in the rows are the per-shot part plus the scatter, whose bound is rounded up
        // to whole pieces. For 469 with two shots, 2 x 2 = 4 pieces come from the shots, and the
        // bound 1 + 0.25 x 2 = 1.5 gives 2 more.
        int debris, sparks, shotsLeft;
        bool defeated;
    };
    // Every draw 0.25: spray B's bound is kB + 0.25 x the count; the coin
    // round(0.25) is 0, so only two shots or spent hit points defeat.
    const std::vector<Case> cases = {
        {"469, no shot touching: one scatter piece", Object469_Collision8, 469, 0, 0, "int 0", 1, 0, 1, false},
        {"457, no shot touching: six scatter pieces, four sparks", Object457_Collision8, 457, 0, 0, "int 0", 6, 4, 1, false},
        {"458, no shot touching: six scatter pieces, no spark", Object458_Collision8, 458, 0, 0, "int 0", 6, 0, 1, false},
        {"469, two shots: both used up, a defeat", Object469_Collision8, 469, 2, 0, "int 2", 4 + 2, 2 + 2, 0, true},
        {"457, two shots: 12 debris, 7 scatter, 6 sparks", Object457_Collision8, 457, 2, 0, "int 2", 12 + 7, 2 + 6, 0, true},
        {"458, one shot: 5 debris, 6 scatter, 4 sparks", Object458_Collision8, 458, 1, 0, "int 1", 5 + 7, 1 + 4, 0, false},
        {"469, a piercing shot is counted and lives", Object469_Collision8, 469, 1, 2, "int 1", 2 + 2, 1 + 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self t = Target(c.object);
        // In the rows without a touching shot the colliding one stands at x 600, 400 pixels from
        // the target. The handler still receives it as other, so a count of 0 shows that touching
        // is tested anew and not taken from the call.
        Self first = Shot(c.touching > 0 ? 204 : 600, 200, 30);
        SetInt(Var(first, 184), c.piercing);
        for (int k = 1; k < c.touching; ++k) SetInt(Var(Shot(206, 204, 30), 184), c.piercing);
        // The script has to be in place before the handler runs. Since all draws are equal, the
        // expected numbers do not depend on the order in which the sprays and the coin use them.
        ScriptedRandom draws(std::vector<double>(400, 0.25));
        c.handler(t, first);
        EXPECT_EQ(Show(t, 68), c.taken);
        // Variable 47 takes over the direction of the colliding shot, even when that shot is not
        // counted.
        EXPECT_EQ(Show(t, 47), "real 30");
        EXPECT_EQ(Count(Object<15>()), c.debris);
        EXPECT_EQ(Count(Object<13>()), c.sparks);
        EXPECT_EQ(Count(Object<8>()), c.shotsLeft);
        EXPECT_EQ(Count(Object<24>()), c.defeated ? 1 : 0);
        // A collision costs one hit point however many shots touch, and a touching shot's variable
        // 184 comes on top. The piercing row ends at 5 - 1 - 2 = 2, the row of two plain shots at
        // 5 - 1 = 4.
        EXPECT_EQ(Show(t, 88), "int " + std::to_string(5 - 1 - (c.touching > 0 ? c.piercing : 0)));
        EXPECT_EQ(Show(t, vrt::kVarImageXScale), "real 1");
        // The rows share one world and count whole object kinds, so leftovers would add to the
        // next row's numbers.
        Clear({8, 13, 15, 24, c.object});
    }
}

TEST_F(ShotHits, TheScalePulseWidensTheCount) {
    // A shot 18 pixels right of a 16-pixel target touches it only at scale 1.5.
    struct Case {
        const char* name;
        void (*handler)(Self, Self);
        int object;
        const char* taken;
    };
    const std::vector<Case> cases = {
        {"469 pulses: counted", Object469_Collision8, 469, "int 1"},
        {"361 has no pulse: not counted", Object361_Collision8, 361, "int 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self t = Target(c.object);
        // Stage 2 is also the one in which object 361 turns into object 364, so the Clear below
        // has to cover 364 too.
        SetInt(Var(t, 63), 2);
        // At half size the target is 8 pixels wide and far from the shot. A count of 1 can
        // therefore come only from the scale that the handler itself sets while it looks for
        // shots.
        SetReal(Var(t, vrt::kVarImageXScale), 0.5);
        SetReal(Var(t, vrt::kVarImageYScale), 0.5);
        Self s = Shot(218, 200);
        ScriptedRandom draws(std::vector<double>(400, 0.25));
        c.handler(t, s);
        EXPECT_EQ(Show(t, 68), c.taken);
        Clear({8, 13, 15, 24, 364, c.object});
    }
}

TEST_F(ShotHits, ScoreAwardAndHitSprite) {
    struct Case {
        const char* name;
        int sprite;
        int multiplier;
        const char* popup;
        const char* score;
        const char* bonus;
    };
    // The award has two parts, 120 and 80, which add up to 200. Sprite 34 halves the second part
    // alone, 120 + 40 = 160, and turns the result into a real. The multiplier applies to the sum,
    // 3 x 200 = 600, and leaves the stored parts as they are.
    const std::vector<Case> cases = {
        {"one shot, x1: 200 points", 1, 1, "string \"+200T1474\"", "int 200", "int 80"},
        {"sprite 34: factor 0.5, 160 points", 34, 1, "string \"+160T1474\"", "real 160", "real 40"},
        {"x3: 600 points", 1, 3, "string \"+600T1474\"", "int 600", "int 80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These globals start at 0 in each row, so the values read below are those of a single
        // defeat and not a running total.
        for (int slot : {105, 578, 582, 130, 76, 608}) Fresh(slot, 0);
        Fresh(48, c.multiplier);
        // Starts away from 0 so that the reset to 0 by the defeat can be seen.
        Fresh(616, 9);
        StubTrace().clear();
        Self t = Target(469, -1, c.sprite);  // no hit point left: a defeat
        Self s = Shot(204, 200);
        ScriptedRandom draws(std::vector<double>(400, 0.25));
        Object469_Collision8(t, s);
        // An assertion that ends the test, because the lines below index the first instance of
        // object 24.
        ASSERT_EQ(Count(Object<24>()), 1);
        EXPECT_EQ(Show(All(Object<24>())[0], 83), c.popup);
        // The popup appears 12 pixels above the target, which stands at y 200.
        EXPECT_EQ(Y(All(Object<24>())[0]), 188);
        EXPECT_EQ(G(105), c.score);
        EXPECT_EQ(G(582), "int 120");
        EXPECT_EQ(G(578), c.bonus);
        EXPECT_EQ(G(130), "int 1");
        EXPECT_EQ(G(576), "int 240");
        EXPECT_EQ(G(616), "int 0");
        // Both elements stay at 200 in the rows of 160 and 600 points as well, so they do not
        // follow the award.
        EXPECT_EQ(world.ShowGlobalElement(579, 0), "real 200");
        EXPECT_EQ(world.ShowGlobalElement(580, 0), "real 200");
        EXPECT_EQ(G(76), "int 1");
        EXPECT_EQ(G(608), "int 1");
        EXPECT_EQ(Show(t, 96), c.sprite == 34 ? "int 1" : "int 0");
        // SelectSpriteByObjectAndRoom leaves object 469 as it is: its parent is not object 166.
        // The hit sprite from its first frame, the animation stopped.
        EXPECT_EQ(Show(t, vrt::kVarSpriteIndex), "sprite 818");
        EXPECT_EQ(Var(t, vrt::kVarImageIndex).ToReal(), 0);
        EXPECT_EQ(Var(t, vrt::kVarImageSpeed).ToReal(), 0);
        Clear({8, 13, 15, 24, 469});
    }
}

TEST_F(ShotHits, TheHitSpriteIgnoresShotsButStillPushes) {
    // Sprite 797 is the hit sprite here: while the target shows it, the handler moves the shot but
    // skips the count, the hit points and the sprays.
    Self t = Target(457, 5, 797);
    SetInt(Var(t, vrt::kVarSolid), 1);
    SetReal(Var(t, vrt::kVarHSpeed), 3.0);
    SetReal(Var(t, vrt::kVarVSpeed), -2.0);
    // A count that ran would overwrite this 7 with 1, as one shot touches the target. Finding 7
    // afterwards proves that the sequence was not entered.
    SetInt(Var(t, 68), 7);
    Self s = Shot(204, 200);
    Object457_Collision8(t, s);
    // The push adds the target's own speeds to the shot's place: 204 + 3 = 207 and 200 - 2 = 198.
    EXPECT_EQ(X(s), 207);
    EXPECT_EQ(Y(s), 198);
    EXPECT_EQ(Count(Object<8>()), 1);
    EXPECT_EQ(Show(t, 68), "int 7");
    EXPECT_EQ(Show(t, 88), "int 5");
    EXPECT_EQ(Count(Object<15>()), 0);
}

TEST_F(ShotHits, TheRoamerLeavesRemainsAndAnItem) {
    struct Case {
        const char* name;
        int sprite;
        int touching;
        double draw;
        bool defeated;
        const char* remains;
        int items;
    };
    // With one shot the coin decides, which is the draw rounded: 0.25 gives 0 and the roamer
    // lives, 0.75 gives 1 and it is defeated. Two shots need no coin, so the same 0.25 ends in a
    // defeat.
    const std::vector<Case> cases = {
        {"two shots always defeat: remains sprite 815", 808, 2, 0.25, true, "sprite 815", 1},
        {"one shot, the coin 0: lives", 808, 1, 0.25, false, "", 0},
        {"one shot, the coin 1: remains sprite 814", 808, 1, 0.75, true, "sprite 814", 1},
        {"sprite 34: no item", 34, 2, 0.25, true, "sprite 815", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self t = Target(465, 5, c.sprite);
        Self s = Shot(204, 200, 90);
        for (int k = 1; k < c.touching; ++k) Shot(206, 204, 90);
        ScriptedRandom draws(std::vector<double>(400, c.draw));
        Object465_Collision8(t, s);
        EXPECT_EQ(Count(Object<12>()), c.defeated ? 1 : 0);
        EXPECT_EQ(Count(Object<29>()), c.items);
        // A defeated roamer is removed at once and replaced by its remains, unlike object 469,
        // which stays and shows a hit sprite.
        EXPECT_EQ(world.CountInstances(465), c.defeated ? 0 : 1);
        if (!c.defeated) {
            EXPECT_EQ(Show(t, 88), "int 4");
        } else {
            Self r = All(Object<12>())[0];
            EXPECT_EQ(Show(r, vrt::kVarSpriteIndex), c.remains);
            const int frame = std::stoi(Number(Show(r, vrt::kVarImageIndex)));
            // The frame is checked as a range from 1 to 4, since the test does not fix which of
            // the frames a given draw selects.
            EXPECT_GE(frame, 1);
            EXPECT_LE(frame, 4);
            EXPECT_EQ(Show(r, vrt::kVarDirection), "real 90");
            const double speed = Var(r, vrt::kVarSpeed).ToReal();
            // More shots throw the remains faster: two shots with draw 0.25 give 0.25 + 1.5 + 0.3
            // = 2.05, one shot with draw 0.75 gives 0.75 + 1.5 + 0.15 = 2.4.
            EXPECT_DOUBLE_EQ(speed, c.draw + 1.5 + c.touching * 0.15);
            if (c.items == 1) {
                // The item inherits variable 49 from the roamer, where Target put the 7.
                EXPECT_EQ(Show(All(Object<29>())[0], 49), "int 7");
            }
        }
        Clear({8, 12, 13, 15, 24, 29, 465});
    }
}

TEST_F(ShotHits, ThePropTurnsIntoObject364FromStage2) {
    for (int stage : {1, 2}) {
        SCOPED_TRACE(stage);
        Self t = Target(361);
        SetInt(Var(t, 63), stage);
        Self s = Shot(204, 200, 30);
        ScriptedRandom draws(std::vector<double>(400, 0.25));
        Object361_Collision8(t, s);
        // At stage 1 the prop ignores the hit and the shot flies on; at stage 2 the shot is used
        // up together with the prop.
        EXPECT_EQ(Count(Object<8>()), stage == 1 ? 1 : 0);
        ASSERT_EQ(Count(Object<364>()), stage == 1 ? 0 : 1);
        EXPECT_EQ(world.CountInstances(361), stage == 1 ? 1 : 0);
        if (stage == 2) {
            Self n = All(Object<364>())[0];
            EXPECT_EQ(Show(n, vrt::kVarSpriteIndex), "sprite 662");
            // The new object moves off in the shot's direction, with its picture turned the same
            // way, from the place where the prop stood.
            EXPECT_EQ(Show(n, vrt::kVarDirection), "real 30");
            EXPECT_EQ(Show(n, vrt::kVarImageAngle), "real 30");
            EXPECT_EQ(Show(n, vrt::kVarSpeed), "real 1");
            EXPECT_EQ(X(n), 200);
        }
        Clear({8, 13, 15, 361, 364});
    }
}

TEST_F(ShotHits, TheFamilyMemberAlertsAndQueuesTheLongShot) {
    struct Case {
        const char* name;
        int flagged;     // the shot's variable 311
        double flownY;   // where the shot was created (variable 152), it is at y 200
        int shots;       // touching at once
        int rating;      // global 583 before
        bool alerted;
        std::vector<std::string> messages;
        const char* rated;  // global 583 after
    };
    // The distance must exceed 150: from y 351 to 200 is 151 and queues the message, from 350 it
    // is exactly 150 and does not. The flag matters for the alert alone, as the third row queues
    // the message without it. Global 583 is raised to 12 if it is lower, so 3 becomes 12 and 20
    // stays.
    const std::vector<Case> cases = {
        {"flagged, flew 151 pixels", 1, 351, 1, 3, true, {"string \"T1518\""}, "int 12"},
        {"not flagged, flew exactly 150", 0, 350, 1, 3, false, {}, "int 3"},
        {"four shots: variable 274 set; 583 never lowered", 0, 351, 4, 20, false, {"string \"T1518\""}, "int 20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshMessages();
        Fresh(583, c.rating);
        Self t = Target(392);
        SetReal(Var(t, vrt::kVarSpeed), 1.0);
        SetInt(Var(t, 167), 3);
        Self member = Make(Name(), 6, 400, 200);
        const double before = Var(member, 51).ToReal();
        Self s = Shot(204, 200);
        SetInt(Var(s, 311), c.flagged);
        SetInt(Var(s, 362), 11);
        SetInt(Var(s, 363), 22);
        // Equal to the shot's present x, so the distance flown is purely vertical and can be read
        // off flownY.
        SetReal(Var(s, 156), 204.0);
        SetReal(Var(s, 152), c.flownY);
        for (int k = 1; k < c.shots; ++k) Shot(206, 204);
        SetInt(Var(t, 274), 0);
        ScriptedRandom draws(std::vector<double>(400, 0.25));
        Object392_Collision8(t, s);
        EXPECT_EQ(Show(t, 274), c.shots > 3 ? "int 1" : "int 0");
        EXPECT_EQ(Var(member, 51).ToReal(), c.alerted ? 2 : before);
        if (c.alerted) {
            EXPECT_EQ(Var(member, 97).ToReal(), 50);
            EXPECT_EQ(Var(member, 13).ToReal(), 10);
            // The member receives the shot's variables 362 and 363, here 11 and 22.
            EXPECT_EQ(Show(member, 264), "int 11");
            EXPECT_EQ(Show(member, 265), "int 22");
        }
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(G(583), c.rated);
        // The slowdown applies once per collision: four shots at once also leave 0.8, whereas
        // variable 167 grows by the number of shots.
        EXPECT_DOUBLE_EQ(Var(t, vrt::kVarSpeed).ToReal(), 0.8);
        EXPECT_EQ(Show(t, 167), "int " + std::to_string(3 + c.shots));
        EXPECT_EQ(world.CountInstances(392), 1);  // the instance survives
        Clear({6, 8, 13, 15});
    }
}

TEST_F(ShotHits, Object570RestartsItsSpriteAndRemovesEveryShot) {
    // The two draws are the ends of the random range, so the directions below are tested at both
    // limits: 50 to nearly 70 for object 15 and 30 to nearly 90 for object 13.
    for (double draw : {0.0, 0.999}) {
        SCOPED_TRACE(draw);
        Self t = Target(570, 5, 983);
        // The sprite number is the same before and after, so the restart shows only in the frame
        // going from 3 back to 0.
        SetInt(Var(t, vrt::kVarImageIndex), 3);
        Self s = Shot(204, 200);
        // A value in variable 184 lets a shot survive the hit sequence, but not this handler.
        SetInt(Var(s, 184), 3);
        ScriptedRandom draws(std::vector<double>(20, draw));
        Object570_Collision8(t, s);
        EXPECT_EQ(Show(t, vrt::kVarSpriteIndex), "sprite 983");
        EXPECT_EQ(Var(t, vrt::kVarImageIndex).ToReal(), 0);
        EXPECT_EQ(Count(Object<8>()), 0);
        ASSERT_EQ(Count(Object<15>()), 1);
        ASSERT_EQ(Count(Object<13>()), 1);
        Self d = All(Object<15>())[0], p = All(Object<13>())[0];
        EXPECT_EQ(X(d), 205);
        EXPECT_EQ(Y(d), 192);
        EXPECT_EQ(X(p), 196);
        EXPECT_EQ(Y(p), 192);
        EXPECT_NEAR(Var(d, vrt::kVarDirection).ToReal(), 50 + 20 * draw, 1e-9);
        EXPECT_NEAR(Var(p, vrt::kVarDirection).ToReal(), 30 + 60 * draw, 1e-9);
        EXPECT_EQ(Var(p, vrt::kVarImageAngle).ToReal(), Var(p, vrt::kVarDirection).ToReal());
        EXPECT_EQ(Var(d, vrt::kVarImageYScale).ToReal(), Var(d, vrt::kVarImageXScale).ToReal());
        Clear({8, 13, 15, 570});
    }
}

TEST_F(ShotHits, ACountThatIsNoNumberDrawsZero) {
    // random(variable 68) of a text is 0: spray B makes exactly kB pieces.
    Self t = Target(469);
    // The sprays are called directly because the collision handlers write their own count into
    // variable 68, which would replace the text.
    SetText(Var(t, 68), U"many");
    const vgame::hits::HitSequenceRow row{Object<8>(), true, true, 2, 6, vgame::hits::SparkForm::PerShot};
    // With draws of 0.5 a numeric count above 0 would lift the bound over 6 and add a piece, so
    // exactly 6 pieces prove that the text counted as 0. No shot exists here, hence no per-shot
    // debris or sparks.
    ScriptedRandom draws(std::vector<double>(100, 0.5));
    vgame::hits::HitSprays(t, row);
    EXPECT_EQ(Count(Object<15>()), 6);
    EXPECT_EQ(Count(Object<13>()), 0);
}

}  // namespace
}  // namespace vgame_test
