// The small steps of objects 184-216: the thrown item's spin and kill, the
// recovering stage's countdown and frames, the mouse-driven finish's ending,
// the floor debris's first speed, spin and stamp, the mask piece's spin and
// the interaction point's stages and room rule.
#include "Objects182World.h"

#include "vrt/BuiltinsNative.h"

namespace vgame::handlers {
void Object184_Step(Self self, Self other);
void Object186_Step(Self self, Self other);
void Object188_Step(Self self, Self other);
void Object189_Step(Self self, Self other);
void Object190_Step(Self self, Self other);
void Object211_Step(Self self, Self other);
void Object216_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class SmallSteps : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        ASSERT_TRUE(world.DefineSprite(1400, 32, 32, 40));
    }
    // An instance showing a sprite of 40 frames, so its frame is kept.
    Self Framed(int object, double x = 300, double y = 300) {
        const std::string name = Next("framed");
        Self s = world.Create(name, object, x, y);
        EXPECT_NE(s, nullptr);
        world.SetVariable(name, 7, "sprite 1400");
        return s;
    }
};

// The spin depends on the speed and the kill on the touch, so the cases cross both: an item at
// rest still kills, and a moving one turns 23 degrees in its step whether or not it hits.
TEST_F(SmallSteps, TheThrownItemSpinsWhileMovingAndKillsOnTouch) {
    struct Case {
        double speed;
        bool touching;
        double angle;
    };
    for (const Case& c : {Case{0, false, 0}, Case{10, false, 23}, Case{0, true, 0}, Case{10, true, 23}}) {
        SCOPED_TRACE(std::to_string(c.speed) + (c.touching ? " touching" : ""));
        Clear({0, 184});
        // Reset for each case, since a touching case leaves 10 in global 70 and the item's id in
        // global 42, which the next case would otherwise inherit.
        Fresh(70, 0);
        Fresh(42, -1);
        Self item = Make(Next("item"), 184, 200, 200);
        SetReal(Var(item, vrt::kVarImageAngle), 0.0);
        SetReal(Var(item, vrt::kVarSpeed), c.speed);
        // The item is at x 200, so 204 puts the player 4 pixels away and 600 puts it 400 away, out
        // of reach.
        Make(Next("player"), 0, c.touching ? 204 : 600, 200);
        Object184_Step(item, item);
        EXPECT_EQ(Var(item, vrt::kVarImageAngle).ToReal(), c.angle);
        EXPECT_EQ(Global(42).ToReal(), c.touching ? item->GetId() : -1);
        EXPECT_EQ(G(70), c.touching ? "int 10" : "int 0") << "the kill routine's shake";
        EXPECT_EQ(world.CountInstances(0), c.touching ? 0 : 1);
    }
}

// The countdown in variable 61 runs out before the frames advance to the change. From frame 0 the
// frames take 21 steps on top of the delay: 100 + 21 = 121 and 1 + 21 = 22. With no delay left,
// frame 5 or later changes in the first step.
TEST_F(SmallSteps, TheRecoveringStageTurnsIntoTheActorInIts121stStep) {
    struct Case {
        int delay;
        double frame;
        int steps;  // the step that makes the object-183 actor
    };
    for (const Case& c : {Case{100, 0, 121}, Case{1, 0, 22}, Case{0, 5, 1}, Case{0, 7, 1}}) {
        SCOPED_TRACE(std::to_string(c.delay) + " from frame " + std::to_string(c.frame));
        Clear({183, 186});
        Self s = Framed(186);
        SetInt(Var(s, 61), c.delay);
        SetReal(Var(s, vrt::kVarImageIndex), c.frame);
        // This angle and the 2 in variable 88 must pass to the object-183 actor, which replaces
        // the stage; its variable 63 is expected to be 3.
        SetReal(Var(s, vrt::kVarImageAngle), 135.0);
        SetInt(Var(s, 88), 2);
        int made = 0;
        // Stops at the step that makes the actor, so the replaced stage is not stepped again. The
        // limit of 200 lies above the slowest case's 121; if no actor appears, made stays 0 and
        // the comparison fails.
        for (int step = 1; step <= 200 && made == 0; ++step) {
            Object186_Step(s, s);
            if (Count(Object<183>()) > 0) made = step;
        }
        EXPECT_EQ(made, c.steps);
        ASSERT_EQ(Count(Object<183>()), 1);
        Self actor = All(Object<183>())[0];
        EXPECT_EQ(Var(actor, vrt::kVarImageAngle).ToReal(), 135);
        EXPECT_EQ(Show(actor, 88), "int 2");
        EXPECT_EQ(Show(actor, 63), "int 3");
        EXPECT_EQ(world.CountInstances(186), 0);
    }
}

// Ten presses in variable 101 are not enough while the strike is on frame 2, nor is frame 0 enough
// after nine. The objects 31 and 173 are there to show that the ending clears their solid flags.
TEST_F(SmallSteps, TheMouseDrivenFinishEndsOnlyOnItsTenthPressAtRest) {
    Self swing = world.Create("swing", 31, 50, 50);
    Self leaf = world.Create("leaf", 173, 60, 60);
    struct Case {
        int presses;
        double frame;
        bool ends;
    };
    for (const Case& c : {Case{10, 2, false}, Case{9, 0, false}, Case{10, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.presses) + " at frame " + std::to_string(c.frame));
        Clear({0, 12, 16, 188});
        Fresh(69, 0);
        // Both instances are shared by the cases, so their flags are set again before each step.
        SetInt(Var(swing, vrt::kVarSolid), 1);
        SetInt(Var(leaf, vrt::kVarSolid), 1);
        Self f = Framed(188);
        SetInt(Var(f, 101), c.presses);
        SetReal(Var(f, vrt::kVarImageIndex), c.frame);
        SetReal(Var(f, vrt::kVarImageAngle), 0.0);
        Object188_Step(f, f);
        // Read the finish (pending destroy at most) before any flush.
        Self held = Var(f, 42).ToInstance();
        EXPECT_EQ(Count(Object<0>()), c.ends ? 1 : 0);
        EXPECT_EQ(G(69), c.ends ? "int 1" : "int 0");
        // A sum of 0 means both flags were cleared and 2 that neither was; clearing just one gives
        // 1 and fails in either case.
        EXPECT_EQ(Var(swing, vrt::kVarSolid).ToReal() + Var(leaf, vrt::kVarSolid).ToReal(), c.ends ? 0 : 2);
        if (c.ends) {
            ASSERT_EQ(Count(Object<16>()), 1);
            // Framed places the finish at x 300 and the angle is 0, so 11 ahead is 311.
            EXPECT_NEAR(X(All(Object<16>())[0]), 311, 0.05);
            ASSERT_EQ(Count(Object<12>()), 1);
            Self body = All(Object<12>())[0];
            EXPECT_EQ(Show(body, vrt::kVarSpriteIndex), "sprite 383");
            // The finish keeps a reference to the corpse it made in its variable 42.
            EXPECT_EQ(held, body);
        }
        EXPECT_EQ(world.CountInstances(188), c.ends ? 0 : 1);
    }
}

TEST_F(SmallSteps, FloorDebrisKeepsItsFirstSpeedSpinsAndIsStampedAtRest) {
    struct Case {
        int object;
        // firstSpeed is variable 234 before the step and firstAfter the same variable after it. A
        // zero there is replaced by the current speed, so 2.5 is taken over, while a stored 2.5
        // survives a current speed of 1.0.
        double speed, firstSpeed;
        bool layer;
        double firstAfter;
        bool stamped;
    };
    const Case cases[] = {
        {189, 0, 0, true, 0, true},     // created at rest: copies 0, stamped at once
        {189, 2.5, 0, true, 2.5, false},
        {189, 1.0, 2.5, true, 2.5, false},  // keeps the first non-zero speed
        {189, 0, 2.5, false, 2.5, false},   // no layer: stays and spins
        {216, 0, 0, true, 0, true},
        {216, 0, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " at speed " + std::to_string(c.speed));
        Clear({c.object});
        // Stamping needs a surface in global 128; with -1 there, debris at rest stays in the room.
        // Each layered case makes its own surface and frees it at the end of the loop body.
        if (c.layer) Global(128).AssignSurface(vrt::Builtin_surface_create(1280, 720));
        else ASSERT_TRUE(world.SetGlobal(128, "-1"));
        Self d = world.Create(Next("debris"), c.object, 300, 300);
        SetReal(Var(d, vrt::kVarSpeed), c.speed);
        SetReal(Var(d, 234), c.firstSpeed);
        SetReal(Var(d, 217), 5.0);
        SetReal(Var(d, vrt::kVarImageAngle), 10.0);
        SetReal(Var(d, vrt::kVarImageAlpha), 1.0);
        (c.object == 189 ? Object189_Step : Object216_Step)(d, d);
        // 10 + 5 from variable 217, expected of stamped debris too: unlike the mask piece, it
        // turns by the full amount even at speed 0.
        EXPECT_EQ(Var(d, vrt::kVarImageAngle).ToReal(), 15);
        // Keeping the first speed is checked for object 189 only.
        if (c.object == 189) {
            EXPECT_EQ(Var(d, 234).ToReal(), c.firstAfter);
        }
        // Object 189 drops its alpha to 0.85 when it is stamped; object 216 is stamped with its
        // alpha left at 1.
        EXPECT_EQ(Var(d, vrt::kVarImageAlpha).ToReal(), c.stamped && c.object == 189 ? 0.85 : 1.0);
        EXPECT_EQ(world.CountInstances(c.object), c.stamped ? 0 : 1);
        if (c.layer) vrt::Builtin_surface_free(Global(128).GetSurface());
    }
}

TEST_F(SmallSteps, TheMaskPieceSpinsWithItsSpeed) {
    Self piece = world.Create("piece", 211, 300, 300);
    SetReal(Var(piece, vrt::kVarImageAngle), 0.0);
    SetReal(Var(piece, 217), -4.0);
    // The turn is variable 217 times the speed, added up over the three steps: -4 * 2 = -8, then
    // -4 * 0.5 = -2, then 0, which makes -10. The angle is not wrapped to 350.
    for (double speed : {2.0, 0.5, 0.0}) {
        SetReal(Var(piece, vrt::kVarSpeed), speed);
        Object211_Step(piece, piece);
    }
    EXPECT_EQ(Var(piece, vrt::kVarImageAngle).ToReal(), -10);
    // The last step ran at speed 0, so coming to rest does not remove the piece.
    EXPECT_EQ(world.CountInstances(211), 1);
}

TEST_F(SmallSteps, TheInteractionPointsStages) {
    struct Case {
        const char* what;
        int room, stage;
        bool textBox, blocker;
        int stageAfter;
        int opened;        // instances of object 655
        const char* cleared;  // variable 82 of the figure 164
    };
    // Stage 1 waits while a text box (object 68) exists, then goes to 2 and makes one object 655.
    // Stage 0 zeroes the figure's variable 82, but only in room 133 and only without object 595;
    // stage 2 leaves it alone even there.
    const Case cases[] = {
        {"dialogue open: waits", 12, 1, true, false, 1, 0, "int 5"},
        {"dialogue closed: finished", 12, 1, false, false, 2, 1, "int 5"},
        {"idle in room 133", 133, 0, false, false, 0, 0, "int 0"},
        {"idle in room 133, object 595 there", 133, 0, false, true, 0, 0, "int 5"},
        {"finished in room 133", 133, 2, false, false, 2, 0, "int 5"},
        {"idle elsewhere", 12, 0, false, false, 0, 0, "int 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This loop has no Clear, so the later expected counts of 0 depend on the 655 made by the
        // second case being gone once the next room is entered.
        ASSERT_TRUE(world.EnterRoom(c.room));
        Fresh(19, 0);
        Self point = world.Create(Next("point"), 190, 100, 100);
        Self figure = world.Create(Next("figure"), 164, 150, 100);
        // A non-zero start tells an untouched figure ("int 5") from a cleared one ("int 0").
        SetInt(Var(figure, 82), 5);
        SetInt(Var(point, 63), c.stage);
        if (c.textBox) world.Create(Next("box"), 68, 0, 0);
        if (c.blocker) world.Create(Next("blocker"), 595, 0, 0);
        Object190_Step(point, point);
        EXPECT_EQ(Show(point, 63), "int " + std::to_string(c.stageAfter));
        EXPECT_EQ(world.CountInstances(655), c.opened);
        EXPECT_EQ(Show(figure, 82), c.cleared);
    }
}

}  // namespace
}  // namespace vgame_test
