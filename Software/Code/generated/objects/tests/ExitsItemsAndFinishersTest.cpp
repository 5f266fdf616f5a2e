// The floor pick-up (581), the throwable item (594), the swaying decor (602),
// the delayed stamp (641), the level exit (633) and the finishing moves (609,
// 610, 611, 639).
#include "ObjectsZeroWorld.h"

namespace vgame::handlers {
void Object581_Step(Self self, Self other);
void Object594_Step(Self self, Self other);
void Object602_Step(Self self, Self other);
void Object609_Step(Self self, Self other);
void Object610_Step(Self self, Self other);
void Object611_Step(Self self, Self other);
void Object633_Step(Self self, Self other);
void Object639_Step(Self self, Self other);
void Object641_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class Small : public ObjectsZeroWorld {
protected:
    // The base has to run first, since the globals are set in its world. A fatal failure here does
    // not stop the rest of a derived SetUp, but GoogleTest then skips the test body.
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        FreshMessages();
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        ASSERT_TRUE(world.SetGlobal(48, "0"));
        ASSERT_TRUE(world.SetGlobal(76, "0"));
        ASSERT_TRUE(world.SetGlobal(105, "0"));
        ASSERT_TRUE(world.SetGlobal(578, "0"));
        ASSERT_TRUE(world.SetGlobal(582, "0"));
    }
    // Tests that depend on overlap pass body = true and go through Make; the others are content
    // with a plain creation. Choosing the wrong one can turn a contact test into one that checks
    // nothing.
    Self New(const std::string& name, int object, double x, double y, bool body = false) {
        return body ? Make(name, object, x, y) : world.Create(name, object, x, y);
    }
};

// ------------------------------------------------------------ floor pick-up

TEST_F(Small, TheFloorItemSpinsWithItsSpeedAndStopsOnSolids) {
    struct Case {
        bool onSolid;
        int sense;
        double speed;
        double angle;  // image_angle after the step, from 10
    };
    // The turn is three times the speed, signed by slot 267: from 10 with speed 2 it gives 10 + 6
    // = 16 or 10 - 6 = 4. On a solid the speed becomes 0 before the turn is worked out, so the
    // angle stays 10 in that very step.
    const std::vector<Case> cases = {
        {false, 1, 2, 16},
        {false, -1, 2, 4},
        {false, 1, 0, 10},
        {true, 1, 2, 10},  // stopped in the same step: no turn
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.onSolid) + " " + std::to_string(c.sense));
        Self item = New("item", 581, 200, 200, true);
        Self wall = c.onSolid ? New("wall", 9, 204, 200, true) : nullptr;
        // The solid flag is set by hand, so the case does not depend on what object 9 is given at
        // creation.
        if (wall != nullptr) SetInt(Var(wall, vrt::kVarSolid), 1);
        SetInt(Var(item, 267), c.sense);
        SetReal(Var(item, vrt::kVarSpeed), c.speed);
        SetInt(Var(item, vrt::kVarImageAngle), 10);
        Object581_Step(item, item);
        EXPECT_EQ(Var(item, vrt::kVarImageAngle).ToReal(), c.angle);
        EXPECT_EQ(Var(item, vrt::kVarSpeed).ToReal(), c.onSolid ? 0 : c.speed);
        Destroy(item);
        Destroy(wall);
    }
}

// Global 19 is tested for truth: any value but 0 runs the controller pick-up,
// which with no button held clears its latch (variable 171).
TEST_F(Small, TheControllerPickUpRunsForAnyTrueInputMode) {
    // Mode 2 is the telling row: a comparison with 1 would pass the other two.
    for (const char* mode : {"0", "1", "2"}) {
        SCOPED_TRACE(mode);
        Self item = New("item", 581, 200, 200, true);
        // 5 can come neither from clearing the latch nor from setting it to 1, so it shows that
        // nothing was written.
        SetInt(Var(item, 171), 5);
        ASSERT_TRUE(world.SetGlobal(19, mode));
        Object581_Step(item, item);
        EXPECT_EQ(Show(item, 171), std::string(mode) == "0" ? "int 5" : "int 0");
        Destroy(item);
    }
}

// --------------------------------------------------------- throwable item

// The kill script removes the item too (it is the striker in global 42), so
// a second creature overlapping it is left for a later item.
TEST_F(Small, AFlyingItemKillsWhatItOverlapsAndMarksTheImmune) {
    Self item = New("item", 594, 200, 200, true);
    SetInt(Var(item, 366), 0);
    // The kill depends on movement; the resting item further down overlaps a creature at speed 0
    // and leaves it alone.
    SetReal(Var(item, vrt::kVarSpeed), 3);
    SetInt(Var(item, vrt::kVarImageAngle), 0);
    New("a", 6, 204, 200, true);
    Self far = New("far", 6, 600, 600, true);
    // The dog stands exactly where the creature that dies stands, so its survival is due to its
    // object and not to its place.
    Self dog = New("dog", 41, 204, 200, true);
    Self guard = New("guard", 162, 900, 100, true);
    ASSERT_TRUE(world.SetGlobal(48, "1"));
    // Just below the value the kill brings, so global 583 has to rise from 15 to 16; the second
    // half starts it at 40 to show that it does not fall.
    ASSERT_TRUE(world.SetGlobal(583, "15"));
    Object594_Step(item, item);
    // The three left are far, the dog and the guard: the count for object 6 takes in objects 41
    // and 162 as well.
    EXPECT_EQ(Count(Object<6>()), 3) << "the overlapping creature killed";
    EXPECT_EQ(world.CountInstances(594), 0) << "the kill script removes the item";
    EXPECT_EQ(Count(Object<41>()), 1);
    EXPECT_EQ(Count(Object<162>()), 1);
    EXPECT_EQ(Show(dog, 87), "int 1");
    EXPECT_EQ(Show(guard, 87), "int 1") << "anywhere in the room";
    EXPECT_EQ(Show(far, 87), "undefined");
    const std::vector<std::string> texts = Messages();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "string \"T1523\""), 1);
    EXPECT_EQ(world.ShowGlobal(576), "int 240");
    EXPECT_EQ(world.ShowGlobal(583), "int 16");
    // The handle is still readable after the item has been removed, so its last values can be
    // checked here.
    EXPECT_EQ(Var(item, vrt::kVarImageAngle).ToReal(), 0) << "no spin without variable 366";
    EXPECT_EQ(Var(item, vrt::kVarFriction).ToReal(), 0);
    // The peak is never lowered.
    Self second = New("item2", 594, 200, 200, true);
    SetReal(Var(second, vrt::kVarSpeed), 3);
    ASSERT_TRUE(world.SetGlobal(583, "40"));
    // A new creature and a new item are needed, since the first kill removed both. The count is 3
    // again after this one dies.
    New("c", 6, 204, 200, true);
    Object594_Step(second, second);
    EXPECT_EQ(Count(Object<6>()), 3);
    EXPECT_EQ(world.ShowGlobal(583), "int 40");
}

TEST_F(Small, ARestingItemKillsNothingAndASpinningOneTurns) {
    Self item = New("item", 594, 200, 200, true);
    New("a", 6, 204, 200, true);
    // With slot 366 at 1 the item spins and is given friction 0.2, even while it rests; with 0, as
    // in the test above, the friction is 0.
    SetInt(Var(item, 366), 1);
    SetInt(Var(item, 383), -1);
    SetInt(Var(item, vrt::kVarSpeed), 0);
    SetInt(Var(item, vrt::kVarImageAngle), 50);
    // Remembered before the step, to show that a resting item leaves its mask alone.
    const std::string mask = Show(item, vrt::kVarMaskIndex);
    Object594_Step(item, item);
    EXPECT_EQ(world.CountInstances(6), 1);
    EXPECT_EQ(Show(item, vrt::kVarMaskIndex), mask);
    EXPECT_EQ(Var(item, vrt::kVarFriction).ToReal(), 0.2);
    // The same item set moving now turns and kills: 50 + 1.5 * 10 * -1 = 35, with the sign taken
    // from slot 383.
    SetReal(Var(item, vrt::kVarSpeed), 1.5);
    Object594_Step(item, item);
    EXPECT_EQ(Var(item, vrt::kVarImageAngle).ToReal(), 35);
    EXPECT_EQ(world.CountInstances(6), 0);
}

// ----------------------------------------------------------- swaying decor

TEST_F(Small, TheDecorSwaysBackToThreeWhileNothingTouchesIt) {
    struct Case {
        double from;
        std::vector<double> frames;  // after each step
    };
    // Each step moves the frame 0.15 towards 3. From below it is stopped at 3, so 2.9 does not
    // become 3.05. From above it may pass: 3.1 goes to 2.95, and the next step brings it to 3.
    const std::vector<Case> cases = {
        {2.9, {3}},
        {3.1, {2.95, 3}},
        {0, {0.15, 0.3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Self decor = New("decor", 602, 200, 200, true);
        // Eight frames leave room for the frames used here, so that none of them wraps round.
        ASSERT_TRUE(world.DefineSprite(1506, 16, 16, 8));
        world.SetVariable("decor", 7, "sprite 1506");
        SetReal(Var(decor, vrt::kVarImageIndex), c.from);
        for (double f : c.frames) {
            Object602_Step(decor, decor);
            // The resting frame must be hit exactly, as a remainder would keep the decor moving;
            // the values on the way are sums of 0.15 and carry rounding.
            if (f == 3) {
                EXPECT_EQ(Var(decor, vrt::kVarImageIndex).ToReal(), 3) << "exactly";
            } else {
                EXPECT_NEAR(Var(decor, vrt::kVarImageIndex).ToReal(), f, 1e-12);
            }
        }
        Destroy(decor);
    }
    for (int object : {0, 6}) {
        SCOPED_TRACE(object);
        Self decor = New("decor", 602, 200, 200, true);
        Self passer = New("passer", object, 206, 200, true);
        // Untouched, a step would take 1.5 to 1.65, so an unchanged frame proves that the passer 6
        // pixels away was noticed.
        SetReal(Var(decor, vrt::kVarImageIndex), 1.5);
        Object602_Step(decor, decor);
        EXPECT_EQ(Var(decor, vrt::kVarImageIndex).ToReal(), 1.5) << "touched: kept";
        Destroy(decor);
        Destroy(passer);
    }
}

// ------------------------------------------------------ delayed stamp

TEST_F(Small, TheStampComesInTheSecondStepWithGlobal72AtOne) {
    Self stamp = New("stamp", 641, 200, 200);
    SetInt(Var(stamp, 56), 0);
    // The first step counts, and the two with 0 must neither add to slot 56 nor clear it. Setting
    // it back to 0 would delay the stamp by a step.
    for (const char* mode : {"1", "0", "0"}) {
        ASSERT_TRUE(world.SetGlobal(72, mode));
        Object641_Step(stamp, stamp);
    }
    EXPECT_EQ(Show(stamp, 56), "int 1") << "other values neither count nor reset";
    EXPECT_EQ(world.CountInstances(641), 1);
    // Given as a real this time: the comparison with 1 is by value, whatever the stored type.
    ASSERT_TRUE(world.SetGlobal(72, "1.0"));
    Object641_Step(stamp, stamp);
    EXPECT_EQ(Show(stamp, 56), "int 2");
    EXPECT_EQ(world.CountInstances(641), 0) << "stamped and removed";
}

// --------------------------------------------------------------- level exit

class LevelExit : public Small {
protected:
    // Puts an armed exit at angle 0, unmirrored and on frame 0, beside an object 1 whose slot 67
    // is 0, meaning that no level end is under way. Each test departs from this state in the one
    // thing it checks.
    void SetUp() override {
        Small::SetUp();
        ASSERT_TRUE(world.SetGlobal(69, "1"));
        exit = New("exit", 633, 100, 100, true);
        SetInt(Var(exit, vrt::kVarImageAngle), 0);
        SetInt(Var(exit, vrt::kVarImageIndex), 0);
        SetInt(Var(exit, vrt::kVarImageYScale), 1);
        level = New("level", 1, 0, 0);
        SetInt(Var(level, 67), 0);
    }
    // Both are made anew by SetUp for each test; the tests read them after stepping.
    Self exit = nullptr;
    Self level = nullptr;
};

// The side at image_angle + 90 is above (8 px up), the other below; the
// window is on x alone, strict.
TEST_F(LevelExit, TheCharacterIsTakenInWithinSixPixelsAtEitherSide) {
    struct Case {
        double cx, cy;
        bool taken;
        int yscale;
    };
    // The exit stands at x = 100, so 105 and 94.5 are 5 and 5.5 pixels off and inside, while 106
    // and 94 are exactly 6 off and outside. A character below flips the vertical scale to -1, but
    // only when it is taken in.
    const std::vector<Case> cases = {
        {105, 80, true, 1},    // the first side, 5 px
        {106, 80, false, 1},   // exactly 6 px: no
        {94.5, 120, true, -1}, // the second side mirrors
        {94, 120, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cx) + ", " + std::to_string(c.cy));
        Self character = New("c", 589, c.cx, c.cy, true);
        Object633_Step(exit, exit);
        EXPECT_EQ(Count(Object<589>()), c.taken ? 0 : 1);
        EXPECT_EQ(Show(exit, vrt::kVarSpriteIndex) == "sprite 1081", c.taken);
        EXPECT_EQ(Var(exit, vrt::kVarImageYScale).ToReal(), c.yscale);
        Destroy(character);
        {
            // A taken character leaves the exit on sprite 1081, the state in which its animation
            // runs. The sprite is emptied again so that the next case starts with an exit still
            // waiting.
            Tmp none = Undefined();
            Set(Var(exit, vrt::kVarSpriteIndex), none);
        }
        // Undoes the mirroring of a case taken in from below, which the next row would otherwise
        // inherit.
        SetInt(Var(exit, vrt::kVarImageYScale), 1);
    }
}

TEST_F(LevelExit, WithoutTheArmingFlagNothingIsTakenIn) {
    ASSERT_TRUE(world.SetGlobal(69, "0"));
    // Placed on the exit's own x, well inside the window, so that the cleared global 69 is the one
    // reason for it to stay.
    New("c", 589, 100, 80, true);
    Object633_Step(exit, exit);
    EXPECT_EQ(Count(Object<589>()), 1);
}

// From frame 0 the 100th step reaches 15; the next hands the level end to
// object 1, retried while its fade-out runs; global 69 no longer matters.
TEST_F(LevelExit, TheAnimationRunsToFrame15AndHandsTheEndToObject1) {
    // A second object 1 with an unusual value in slot 67: were the hand-over to write to each
    // instance, this 5 would become 1.
    Self level2 = New("level2", 1, 0, 0);
    SetInt(Var(level2, 67), 5);
    // Showing this sprite is what puts the exit into its closing animation, without a character
    // having to be taken in.
    world.SetVariable("exit", 7, "sprite 1081");
    ASSERT_TRUE(world.SetGlobal(69, "0"));
    // The frame grows by 0.15 a step: 99 steps give about 14.85 and the hundredth about 15. The
    // sum carries rounding, so the checks use bounds.
    for (int k = 0; k < 99; ++k) Object633_Step(exit, exit);
    EXPECT_LT(Var(exit, vrt::kVarImageIndex).ToReal(), 15);
    Object633_Step(exit, exit);
    EXPECT_GE(Var(exit, vrt::kVarImageIndex).ToReal(), 15);
    // Reaching 15 is not yet the hand-over, which belongs to a later step.
    EXPECT_EQ(Show(level, 67), "int 0");
    // A 1 here marks a level end already running. The exit must keep trying without playing its
    // sound, and go through in the first step after the slot is back at 0.
    SetInt(Var(level, 67), 1);
    Object633_Step(exit, exit);
    EXPECT_EQ(Played(57), 0) << "waits while the fade-out runs";
    SetInt(Var(level, 67), 0);
    Object633_Step(exit, exit);
    EXPECT_EQ(Played(57), 1);
    EXPECT_EQ(Show(level, 67), "int 1");
    EXPECT_EQ(Show(level, 151), "int 1");
    EXPECT_EQ(Show(level, 168), "int 1");
    EXPECT_NE(Show(level, 78), "undefined");
    EXPECT_EQ(Show(level2, 67), "int 5") << "the first instance only";
}

// The music the exit hands on is the one the music table gives for the room
// it stands in: rows matched by their room (a cleared level's row while the
// exit is armed, the plain rows otherwise), after the store prefix (empty
// in the kit).
TEST_F(Small, TheExitHandsOnTheMusicOfItsRoom) {
    struct Case {
        int room;
        const char* armed;  // global 69
        const char* music;  // object 1's variable 114
    };
    // The first two rows are looked up with the exit not armed, the last one with it armed, so
    // both kinds of row in the table are covered.
    const std::vector<Case> cases = {
        {139, "0", "string \"\\Track12.mp3\""},
        {145, "0", "string \"\\Track24.mp3\""},
        {18, "1", "string \"\\Track10.mp3\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        ASSERT_TRUE(world.EnterRoom(c.room));
        ASSERT_TRUE(world.SetGlobal(69, c.armed));
        // The loop destroys neither the exit nor the level, so their names carry the room number
        // to stay distinct.
        const std::string name = "exit" + std::to_string(c.room);
        Self exit = New(name, 633, 100, 100);
        ASSERT_TRUE(world.SetVariable(name, 7, "sprite 1081"));
        // Starting at the last frame makes the first step hand over, which spares the hundred
        // steps of animation.
        SetInt(Var(exit, vrt::kVarImageIndex), 15);
        Self level = New("level" + std::to_string(c.room), 1, 0, 0);
        SetInt(Var(level, 67), 0);
        Object633_Step(exit, exit);
        EXPECT_EQ(Show(level, 168), "int 1");
        EXPECT_EQ(Show(level, 114), c.music);
    }
}

// ---------------------------------------------------------- finishing moves

class Finisher : public Small {
protected:
    void SetUp() override {
        Small::SetUp();
        // The moves show sprites of 20 frames, so that their frame keeps.
        ASSERT_TRUE(world.DefineSprite(1503, 16, 16, 20));
        // Also given 20 frames, because the last part of the 639 test switches the move to this
        // sprite and starts it at frame 19.
        ASSERT_TRUE(world.DefineSprite(1449, 16, 16, 20));
        for (int object : {609, 610, 611, 639}) ASSERT_TRUE(world.SetObjectSprite(object, 1503));
    }
    // Slot 112 at 0 means that the hit has not been played yet. The 7 in slot 49 and the 135 in
    // slot 150 are marks the finish hands to the new character, where the tests look for them
    // again.
    Self Move(int object, double frame) {
        Self f = New("f", object, 300, 300);
        SetInt(Var(f, vrt::kVarImageAngle), 0);
        SetReal(Var(f, vrt::kVarImageIndex), frame);
        SetInt(Var(f, 112), 0);
        SetInt(Var(f, 49), 7);
        SetInt(Var(f, 150), 135);
        return f;
    }
};

TEST_F(Finisher, The609HitPlaysOnceAtFrameFive) {
    Self f = Move(609, 4.9);
    // With 0.5 at each draw random(3) is 1.5 and the bound 4.5, so a count from 0 passes for 0 to
    // 4 and makes five instances of 32.
    ScriptedRandom random(std::vector<double>(400, 0.5));
    Object609_Step(f, f);
    EXPECT_EQ(Show(f, 112), "int 1");
    EXPECT_EQ(Show(f, 95), "int 3");
    EXPECT_EQ(world.ShowGlobal(70), "int 8");
    EXPECT_EQ(Of(32).size(), 5u) << "bound 3 + random(3) at every test";
    EXPECT_EQ(Of(13).size(), 4u);
    // The sum is checked because either sound may be picked for a hit; together they must have
    // played twice.
    EXPECT_EQ(Played(6) + Played(17), 2);
    // The frame is past 5 now as well, and slot 112 at 1 is what keeps the hit from playing again.
    Object609_Step(f, f);
    EXPECT_EQ(Of(32).size(), 5u) << "once";
}

// The finish at the limit: 609 and 611 make the ground effect and the body
// before the new character, 610 after it; the award follows.
TEST_F(Finisher, TheFinishRows) {
    struct Case {
        int object;
        double frame;
        int character;
        const char* body;
        double bodyFrame;
        const char* cooldown;
        const char* mode;  // the new character's variable 72
        int score;         // at global 48 = 1
        bool pushFirst;
    };
    // Each move starts at the frame where its finish is due; 610 starts at 0, as it finishes once
    // its animation is back at the start. An empty mode marks 611, which does not pass on globals
    // 72 and 58.
    const std::vector<Case> cases = {
        {609, 8, 589, "sprite 1070", 11, "int 10", "int 1", 1000, false},
        {611, 7, 589, "sprite 416", 1, "int 30", "", 1000, false},
        {639, 19, 0, "sprite 1103", 3, "int 30", "int 1", 1100, false},
        {610, 0, 589, "sprite 1071", 11, "int 10", "int 1", 1000, true},
    };
    ASSERT_TRUE(world.SetGlobal(48, "1"));
    ASSERT_TRUE(world.SetGlobal(72, "1"));
    // An unusual 3, so that finding it in the new character's slot 58 proves it was handed over.
    ASSERT_TRUE(world.SetGlobal(58, "3"));
    // Sixteen frames for object 12 leave room for the highest body frame in the rows, 11.
    ASSERT_TRUE(world.DefineSprite(1507, 16, 16, 16));
    ASSERT_TRUE(world.SetObjectSprite(12, 1507));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        FreshMessages();
        // The score is compared as a total, so each row has to start from 0.
        ASSERT_TRUE(world.SetGlobal(105, "0"));
        Self f = Move(c.object, c.frame);
        // 610 needs the 11 in slot 101 together with frame 0 to finish; the other moves are given
        // it as well to keep one set-up.
        SetInt(Var(f, 101), 11);
        ScriptedRandom random(std::vector<double>(50, 0.6));
        if (c.object == 609) Object609_Step(f, f);
        if (c.object == 610) Object610_Step(f, f);
        if (c.object == 611) Object611_Step(f, f);
        if (c.object == 639) Object639_Step(f, f);
        EXPECT_EQ(world.CountInstances(c.object), 0);
        const std::vector<Self> characters = Of(c.character);
        ASSERT_EQ(characters.size(), 1u);
        Self n = characters[0];
        EXPECT_EQ(Show(n, 13), c.cooldown);
        if (c.object == 639) {
            // 639 passes its slot 150 on as the character's slot 43, where the other three pass on
            // slot 49.
            EXPECT_EQ(Show(n, 43), "int 135");
            EXPECT_EQ(Show(n, vrt::kVarSpriteIndex), "sprite 1100");
        } else {
            EXPECT_EQ(Show(n, 49), "int 7");
        }
        if (*c.mode != 0) {
            EXPECT_EQ(Show(n, 72), c.mode);
            EXPECT_EQ(Show(n, 58), "int 3");
        } else {
            EXPECT_NE(Show(n, 58), "int 3") << "611 hands over variable 49 only";
        }
        const std::vector<Self> bodies = Of(12), grounds = Of(16);
        ASSERT_EQ(bodies.size(), 1u);
        ASSERT_EQ(grounds.size(), 1u);
        EXPECT_EQ(Show(bodies[0], vrt::kVarSpriteIndex), c.body);
        EXPECT_EQ(Var(bodies[0], vrt::kVarImageIndex).ToReal(), c.bodyFrame);
        // Ids grow in the order of creation, so a ground effect with a higher id than the
        // character was made after it, as for 610.
        EXPECT_EQ(grounds[0]->GetId() > n->GetId(), c.pushFirst);
        // The move stands at x = 300: the effect lies 24 ahead of it, or 11 ahead for 610.
        EXPECT_EQ(X(grounds[0]), c.object == 610 ? 311 : 324);
        EXPECT_EQ(world.ShowGlobal(105), "int " + std::to_string(c.score));
        EXPECT_EQ(Messages(), std::vector<std::string>{"string \"T1517\""});
        // Three of the rows create the same character object, and all create bodies and effects;
        // without this sweep the counts of 1 above would fail from the second row on.
        for (int object : {0, 589, 12, 16, 24, 32, 13, 15}) {
            for (Self s : Of(object)) Destroy(s);
        }
    }
}

// With the instance pool full 611's finish makes nothing, yet its body's
// frame is drawn as in play (the finish's one draw) and the kill is booked.
TEST_F(Finisher, AtTheInstanceLimit611StillDrawsTheBodysFrame) {
    ASSERT_TRUE(world.SetGlobal(48, "1"));
    ASSERT_TRUE(world.SetGlobal(105, "0"));
    Self f = Move(611, 7);
    SetInt(Var(f, 101), 11);
    // The move must exist before the pool is filled, as there would be no room to create it
    // afterwards. A result above 0 shows that filler instances were really made.
    ASSERT_GT(world.FillInstancePool(), 0);
    ScriptedRandom random(std::vector<double>(10, 0.6));
    Object611_Step(f, f);
    // The number of draws matters in itself: skipping the one for a body that cannot be made would
    // shift each later random result.
    EXPECT_EQ(random.Taken(), 1);
    EXPECT_EQ(world.ShowGlobal(105), "int 1000");
    // The fillers are instances of object 2. With them gone, the last check shows that the move
    // was removed and that no body had been made.
    for (Self s : Of(2)) Destroy(s);
    EXPECT_EQ(world.CountInstances(611) + world.CountInstances(12), 0);
}

TEST_F(Finisher, ThePopupAtBonusZeroAndANegativeKillIndex) {
    // One below the first index: the kill has to leave global 578 at 9 and still raise this count
    // from -1 to 0.
    ASSERT_TRUE(world.SetGlobal(76, "-1"));
    ASSERT_TRUE(world.SetGlobal(578, "9"));
    Self f = Move(609, 8);
    Object609_Step(f, f);
    const std::vector<Self> popups = Of(24);
    ASSERT_EQ(popups.size(), 1u);
    // With global 48 at 0 the award is 600, against the 1000 this move earns when it is 1. The
    // popup's text and the score in global 105 have to agree.
    EXPECT_EQ(Show(popups[0], 83), "string \"+600T1474\"");
    // The move stood at y = 300 and the popup is made 12 above it.
    EXPECT_EQ(Y(popups[0]), 288) << "the finish position, read after the removal";
    EXPECT_EQ(world.ShowGlobal(105), "int 600");
    EXPECT_EQ(world.ShowGlobal(578), "int 9");
    EXPECT_EQ(world.ShowGlobal(76), "int 0") << "the count still advances";
}

// The finish needs frame 0 and 11 in slot 101 at once. The first step has the 11 but a frame of
// 0.5, the second has frame 0 but only 8; the move has to survive both.
TEST_F(Finisher, The610FinishesOnlyOnceItsStrikeAnimationIsBack) {
    Self f = Move(610, 0.5);
    SetInt(Var(f, 101), 11);
    Object610_Step(f, f);
    EXPECT_EQ(world.CountInstances(610), 1);
    SetInt(Var(f, 101), 8);
    SetInt(Var(f, vrt::kVarImageIndex), 0);
    Object610_Step(f, f);
    EXPECT_EQ(world.CountInstances(610), 1);
}

// Effects only while 3 < image_index < 17, particles only below 4; the first
// draw 0.4 (round(random(5)) = 2), every later one 0.6 (round(random(3)) = 2).
TEST_F(Finisher, The639EffectWindow) {
    struct Case {
        double from;
        size_t splashes, particles, drops;
    };
    // The step adds 0.2 to the frame before it tests the window, so 2.8 is judged as 3.0 and 16.8
    // as 17.0, both just outside. 3.0 is judged as 3.2 and makes all three effects; 4.0 becomes
    // 4.2, too late for particles.
    const std::vector<Case> cases = {
        {2.8, 0, 0, 0},   // 3.0: not above 3
        {3.0, 1, 1, 1},   // 3.2
        {4.0, 1, 0, 1},   // 4.2
        {16.8, 0, 0, 0},  // 17.0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        Self f = Move(639, c.from);
        std::vector<double> draws(50, 0.6);
        draws[0] = 0.4;
        ScriptedRandom random(draws);
        Object639_Step(f, f);
        EXPECT_EQ(Of(32).size(), c.splashes);
        EXPECT_EQ(Of(13).size(), c.particles);
        EXPECT_EQ(Of(15).size(), c.drops);
        // The move itself goes too, along with its effects, so each case counts nothing but its
        // own.
        for (int object : {639, 32, 13, 15}) {
            for (Self s : Of(object)) Destroy(s);
        }
    }
    Self f = Move(639, 19);
    // On this sprite the same finish at frame 19 leaves a body with sprite 1450, where the row in
    // the table of finishes expects 1103.
    Set(Var(f, vrt::kVarSpriteIndex), Sprite<1449>());
    Object639_Step(f, f);
    const std::vector<Self> bodies = Of(12);
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(Show(bodies[0], vrt::kVarSpriteIndex), "sprite 1450");
}

}  // namespace
}  // namespace vgame_test
