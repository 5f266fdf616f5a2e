// The scripted scene character's step (object 655): the walk-in that runs on
// to the dialogue and the view in one step, the walk to the switch, the
// attack run, the strike and the thrown item that kill it in states 2 and 3
// only, the body that gives the player its control back, the repaint after a
// load and the walk counter.
#include "ObjectsZeroWorld.h"

#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSurfaces.h"

namespace vgame::handlers {
void Object655_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using vgame::handlers::Object655_Step;

class Scene655 : public ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        ASSERT_TRUE(world.SetGlobal(19, "0"));
        ASSERT_TRUE(world.SetGlobal(18, "\"R\""));
    }
    Self Character(double x, double y, int state) {
        name = Next("c");
        Self c = Make(name, 655, x, y);
        SetInt(Var(c, 63), state);
        return c;
    }
    std::string Next(const std::string& name) { return name + std::to_string(++names); }
    void Step(Self c) { Object655_Step(c, c); }
    static double Real(Self s, int slot) { return Var(s, slot).ToReal(); }
    // Every live instance of the case's objects destroyed and freed (those
    // the step destroyed are off the lists already).
    void Clear() {
        for (int object : {655, 44, 231, 698, 31, 173, 68, 594, 15, 13, 211, 739}) {
            for (Self s : Of(object)) Destroy(s);
        }
        world.CountInstances(0);
    }
    int names = 0;
    std::string name;  // the last character's
};

// ------------------------------------------------------------------ walk-in

// At 80 px above object 698 the player comes in as a controlless 656, the
// swinging objects turn solid and straight, and states 1 and 2 run in the
// same step: the text box is up and view 0 follows the new 656.
TEST_F(Scene655, TheWalkInRunsOnToTheDialogueAndTheViewInOneStep) {
    struct Case {
        double y;
        bool arrived;
    };
    for (const Case& c : {Case{219.5, false}, Case{220, true}}) {
        SCOPED_TRACE(c.y);
        Self leader = world.Create(Next("leader"), 698, 300, 300);
        ASSERT_NE(leader, nullptr);
        Self swing31 = world.Create(Next("s"), 31, 500, 500);
        Self swing173 = world.Create(Next("s"), 173, 600, 500);
        for (Self s : {swing31, swing173}) {
            SetInt(Var(s, vrt::kVarSolid), 0);
            SetInt(Var(s, vrt::kVarImageAngle), 30);
        }
        Self ch = Character(300, c.y, 0);
        Step(ch);
        if (!c.arrived) {
            EXPECT_EQ(Show(ch, 63), "int 0");
            EXPECT_EQ(Real(ch, vrt::kVarVSpeed), 1);
            EXPECT_DOUBLE_EQ(Real(ch, vrt::kVarImageIndex), 0.15);
            EXPECT_EQ(Real(ch, vrt::kVarDirection), 270);
            EXPECT_EQ(world.CountInstances(698), 1);
            EXPECT_EQ(Show(swing31, vrt::kVarSolid), "int 0");
        } else {
            EXPECT_EQ(Show(ch, 63), "int 2");
            EXPECT_EQ(Real(ch, vrt::kVarVSpeed), 0);
            EXPECT_EQ(world.CountInstances(698), 0);
            const std::vector<Self> players = Of(656);
            ASSERT_EQ(players.size(), 1u);
            EXPECT_EQ(X(players[0]), 300);
            EXPECT_EQ(Y(players[0]), 300);
            EXPECT_EQ(Show(players[0], 85), "int 0") << "no control";
            for (Self s : {swing31, swing173}) {
                EXPECT_EQ(Show(s, vrt::kVarSolid), "int 1");
                EXPECT_EQ(Real(s, vrt::kVarImageAngle), 0);
            }
            EXPECT_EQ(world.CountInstances(68), 1) << "dialogue 1 started";
            EXPECT_DOUBLE_EQ(Real(players[0], 59), vrt::Builtin_point_distance(300, 300, 640, 360))
                << "the view followed the new player";
        }
        Clear();
    }
}

// ------------------------------------------------------- walk to the switch

TEST_F(Scene655, TheWalkToTheSwitchSpeedsUpToThreeAndArrivesAtTwelve) {
    struct Case {
        double speed, distance;
        double newSpeed;  // after the step
        bool arrived;
    };
    const std::vector<Case> cases = {
        {2.5, 40, 3, false},  // 2.5 becomes 3 in one step
        {3, 40, 3, false},    {3.4, 40, 3, false}, {0, 40, 0.5, false},
        {1, 12.5, 1.5, false},
        {1, 12, 1, true},  // exactly 12 counts as arrived
    };
    ASSERT_TRUE(world.DefineSprite(1504, 16, 16, 4));  // the switch's two frames shown
    ASSERT_TRUE(world.SetObjectSprite(231, 1504));
    ASSERT_NE(world.Create("player", 0, 100, 600), nullptr);  // the run at it starts in the same step
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speed) + " at " + std::to_string(c.distance));
        Self ch = Character(100, 100, 2);
        SetReal(Var(ch, vrt::kVarSpeed), c.speed);
        SetInt(Var(ch, vrt::kVarDirection), 90);
        Self first = world.Create(Next("switch"), 231, 100 + c.distance, 100);
        Self second = world.Create(Next("switch"), 231, 100 + c.distance, 100);
        SetInt(Var(first, vrt::kVarImageIndex), 0);
        SetInt(Var(second, vrt::kVarImageIndex), 0);
        const long switched = Played(9);
        Step(ch);
        if (!c.arrived) {
            EXPECT_DOUBLE_EQ(Real(ch, vrt::kVarSpeed), c.newSpeed);
        }
        EXPECT_DOUBLE_EQ(Real(ch, vrt::kVarImageIndex), c.newSpeed * 0.1);
        EXPECT_EQ(Show(ch, 63), c.arrived ? "int 3" : "int 2");
        EXPECT_EQ(Played(9) - switched, c.arrived ? 1 : 0);
        EXPECT_EQ(Real(first, vrt::kVarImageIndex), c.arrived ? 1 : 0);
        EXPECT_EQ(Real(second, vrt::kVarImageIndex), 0) << "the first instance only";
        if (c.arrived) {
            EXPECT_EQ(Show(ch, vrt::kVarSpriteIndex), "sprite 22");
        } else {
            EXPECT_EQ(Real(ch, vrt::kVarDirection), 0) << "towards the switch";
        }
        for (Self s : {ch, first, second}) Destroy(s);
        world.CountInstances(0);
    }
}

// While the text box is up the character stays and the view follows the
// controlless 656; once it is gone the 656 becomes a 589 at its place, in
// the first such step only.
TEST_F(Scene655, TheDialogueHandsThePlayerOverWhenTheTextBoxIsGone) {
    Self ch = Character(100, 100, 2);
    Self p = world.Create("p", 656, 400, 200);
    SetInt(Var(p, 85), 0);
    SetInt(Var(p, 43), 0);
    Self box = world.Create("box", 68, 0, 0);
    ASSERT_NE(box, nullptr);
    Step(ch);
    EXPECT_EQ(Real(ch, vrt::kVarSpeed), 0) << "no walk while the text box is up";
    EXPECT_EQ(Of(656).size(), 1u);
    EXPECT_DOUBLE_EQ(Real(p, 60), vrt::Builtin_point_direction(640, 360, 400, 200));
    Destroy(box);
    world.CountInstances(0);
    Step(ch);
    EXPECT_EQ(world.CountInstances(656), 0);
    std::vector<Self> players = Of(589);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(X(players[0]), 400);
    EXPECT_EQ(Y(players[0]), 200);
    EXPECT_DOUBLE_EQ(Real(ch, vrt::kVarSpeed), 0.5);
    Step(ch);
    EXPECT_EQ(Of(589).size(), 1u) << "nothing left to replace";
}

// ------------------------------------------------------------- attack run

// The run at object 44: 0.5 added towards it, the cap of 3 after that; below
// 12 px the attack (sprite 18 from 22, the defeat's shake) ends in state 4,
// and a striking player in that step does not kill it.
TEST_F(Scene655, TheAttackComesBelowTwelveAndTheCapAfterTheMotion) {
    struct Case {
        double distance, speed;
        double newSpeed;
        bool attacked;
    };
    const std::vector<Case> cases = {
        {30, 2.4, 2.9, false}, {30, 2.8, 3, false},  // 3.3 capped
        {12, 0, 0.5, false},                         // exactly 12: no attack
        {11.9, 0, 0.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Self ch = Character(100, 100, 3);
        Set(Var(ch, vrt::kVarSpriteIndex), Sprite<22>());
        SetReal(Var(ch, vrt::kVarSpeed), c.speed);
        SetInt(Var(ch, vrt::kVarDirection), 0);
        // Striking towards the character where it attacks.
        Self p = Make(Next("p"), 0, 100 + c.distance, 100, c.attacked ? 375 : 1);
        SetInt(Var(p, 43), 180);
        ASSERT_TRUE(world.SetGlobal(70, "0"));
        Step(ch);
        EXPECT_DOUBLE_EQ(Real(ch, vrt::kVarSpeed), c.newSpeed);
        EXPECT_EQ(Show(ch, 63), c.attacked ? "int 4" : "int 3");
        EXPECT_EQ(Show(ch, vrt::kVarSpriteIndex), c.attacked ? "sprite 18" : "sprite 22");
        EXPECT_EQ(world.ShowGlobal(70), c.attacked ? "int 10" : "int 0");
        if (c.attacked) {  // then the coast of state 4 in the same step
            EXPECT_DOUBLE_EQ(Real(ch, vrt::kVarImageSpeed), c.newSpeed * 0.1);
            EXPECT_DOUBLE_EQ(Real(ch, vrt::kVarFriction), 0.35);
        }
        Clear();
    }
    Self alone = Character(100, 100, 3);
    Step(alone);
    EXPECT_EQ(Show(alone, 63), "int 4") << "no object 44";
}

// ---------------------------------------------------------------- the kill

TEST_F(Scene655, StrikesAndThrownItemsKillInStatesTwoAndThreeOnly) {
    struct Case {
        const char* name;
        int state;
        int facing;  // of the striker 16 px to the right
        int sprite;  // the striker's
        bool item;   // an object-594 instance on the character
        bool killed, itemLeft;
    };
    const std::vector<Case> cases = {
        {"struck while walking", 2, 180, 375, false, true, false},
        {"struck while running", 3, 180, 375, false, true, false},
        {"facing away", 2, 0, 375, false, false, false},
        {"by the item", 2, 0, 1, true, true, false},
        {"struck: the item untested", 3, 180, 375, true, true, true},
        {"coasting", 4, 180, 375, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self ch = Character(100, 100, c.state);
        SetInt(Var(ch, vrt::kVarSpeed), 0);
        Self p = Make(Next("p"), 589, 116, 100, c.sprite);
        SetInt(Var(p, 43), c.facing);
        if (c.item) Make(Next("item"), 594, 100, 100);
        ScriptedRandom random(std::vector<double>(100, 0.5));
        Step(ch);
        world.CountInstances(0);
        EXPECT_EQ(Show(ch, 63) == "int 5", c.killed);
        if (c.item) {
            EXPECT_EQ(world.CountInstances(594), c.itemLeft ? 1 : 0);
        }
        if (c.killed) {
            EXPECT_EQ(world.CountInstances(589) - world.CountInstances(656), 0) << "the player became a 656";
            const std::vector<Self> players = Of(656);
            ASSERT_EQ(players.size(), 1u);
            EXPECT_EQ(X(players[0]), 116);
            EXPECT_EQ(Show(players[0], 85), "int 0");
        }
        Clear();
    }
}

// The kill from a striker at the character's right (direction 180 from it):
// 8 + 4 pieces of object 15 (the trail at draws of 0.5) and 4 of object 13,
// the sliding body, and object 211 thrown 20 below to 70 above the slide.
TEST_F(Scene655, TheKillThrowsDebrisAndSlidesTheBody) {
    Self ch = Character(100, 100, 2);
    Self p = Make("p", 0, 116, 100, 375);
    SetInt(Var(p, 43), 180);
    const long before12 = Played(12), before6 = Played(6);
    ScriptedRandom random(std::vector<double>(100, 0.5));
    Step(ch);
    EXPECT_EQ(world.CountInstances(15), 12);
    EXPECT_EQ(world.CountInstances(13), 4);
    EXPECT_EQ(Real(ch, 71), 180);
    EXPECT_EQ(Real(ch, vrt::kVarDirection), 180);
    EXPECT_EQ(Show(ch, vrt::kVarSpriteIndex), "sprite 1224");
    EXPECT_EQ(Real(ch, vrt::kVarSpeed), 3);
    EXPECT_EQ(Real(ch, vrt::kVarImageIndex), 0);
    EXPECT_DOUBLE_EQ(Real(ch, vrt::kVarFriction), 0.25);
    EXPECT_EQ(Real(ch, vrt::kVarImageAngle), 0);
    EXPECT_EQ(Show(ch, 72), "int 0");
    EXPECT_EQ(Played(12) - before12, 1);
    EXPECT_EQ(Played(6) - before6, 1);
    const std::vector<Self> pieces = Of(211);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(Real(pieces[0], vrt::kVarSpeed), 3);
    EXPECT_DOUBLE_EQ(Real(pieces[0], vrt::kVarDirection), 180 - 20 + 45);
    EXPECT_EQ(Show(ch, 63), "int 5");
}

// With the instance pool full the kill makes nothing, yet every piece draws
// as in play: A 8 of 4, B 4 of 4 with 5 bound draws at 0.5, C 4 of 5, the
// sound's choice and the object-211 piece's direction: 75 draws.
TEST_F(Scene655, AtTheInstanceLimitTheKillStillDrawsForEveryPiece) {
    Self ch = Character(100, 100, 2);
    Self p = Make("p", 0, 116, 100, 375);
    SetInt(Var(p, 43), 180);
    ASSERT_GT(world.FillInstancePool(), 0);
    ScriptedRandom random(std::vector<double>(100, 0.5));
    Step(ch);
    EXPECT_EQ(random.Taken(), 75);
    EXPECT_EQ(Show(ch, 63), "int 5");
    for (Self s : Of(2)) Destroy(s);
    EXPECT_EQ(world.CountInstances(15) + world.CountInstances(13) + world.CountInstances(211), 0);
}

// ------------------------------------------------------------------- dead

// The body waits until it has stopped, plays to frame 4, then gives every
// 656 its control; touching object 589 then, every 589 (the 656s among
// them: they take their events from it) gives way to the finisher 739.
TEST_F(Scene655, TheBodyGivesControlBackOnceStoppedAtFrameFour) {
    struct Case {
        double speed, frame;
        bool touching;
        double newFrame;
        const char* control;
        int finishers;
    };
    const std::vector<Case> cases = {
        {0.5, 0, false, 0, "int 0", 0},  {0, 3.9, false, 4.05, "int 0", 0},
        {0, 4, false, 4, "int 1", 0},    {0, 4, true, 4, "int 1", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frame) + (c.touching ? " touching" : ""));
        Self ch = Character(100, 100, 5);
        SetReal(Var(ch, vrt::kVarSpeed), c.speed);
        SetReal(Var(ch, vrt::kVarImageIndex), c.frame);
        SetReal(Var(ch, vrt::kVarImageSpeed), 1);
        Self held = Make(Next("held"), 656, 600, 600);
        SetInt(Var(held, 85), 0);
        Make(Next("player"), 589, c.touching ? 104 : 400, 100);
        Step(ch);
        EXPECT_EQ(Show(held, 85), c.control);
        world.CountInstances(0);
        EXPECT_EQ(Real(ch, vrt::kVarImageSpeed), 0);
        EXPECT_DOUBLE_EQ(Real(ch, vrt::kVarImageIndex), c.newFrame);
        EXPECT_EQ(world.CountInstances(739), c.finishers);
        EXPECT_EQ(world.CountInstances(589), c.finishers == 0 ? 2 : 0);
        Clear();
    }
}

// --------------------------------------------------- repaint, walk counter

TEST_F(Scene655, TheLayerIsRepaintedOnceAfterALoad) {
    Global(111).AssignSurface(vrt::Builtin_surface_create(64, 64));
    Self ch = Character(100, 100, 4);
    Set(Var(ch, 474), Sprite<5>());
    SetInt(Var(ch, 433), 1);
    world.Trace().clear();
    ASSERT_TRUE(world.FireEvent(name, 3, 0));  // its step, the drawing calls traced
    EXPECT_EQ(Show(ch, 433), "int 0");
    EXPECT_TRUE(Traced("draw sprite 5 frame 0 at 0 0"));
    world.Trace().clear();
    ASSERT_TRUE(world.FireEvent(name, 3, 0));
    EXPECT_FALSE(Traced("draw sprite 5")) << "never again";
}

TEST_F(Scene655, TheWalkCounterAndTheCoast) {
    struct Case {
        double speed, counter;
    };
    for (const Case& c : {Case{2, 1.5}, Case{0, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.speed);
        Self ch = Character(100, 100, 4);
        SetReal(Var(ch, vrt::kVarSpeed), c.speed);
        SetInt(Var(ch, 99), 1);
        Step(ch);
        EXPECT_DOUBLE_EQ(Real(ch, 99), c.counter);
        EXPECT_DOUBLE_EQ(Real(ch, vrt::kVarFriction), 0.35);
        EXPECT_DOUBLE_EQ(Real(ch, vrt::kVarImageSpeed), c.speed * 0.1);
        Destroy(ch);
        world.CountInstances(0);
    }
}

}  // namespace
}  // namespace vgame_test
