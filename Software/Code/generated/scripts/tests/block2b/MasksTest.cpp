// The masks: collecting every lying mask once one lies just ahead (else the
// left-button event or a throw), the selection screen's confirm (object 44's
// look, the announcement, "\mask.nfo", the mask-10 boost once), the bridges
// from the pad into an object's own events, the rumble, the worn mask's
// effects, the page target, the burst of object 44, and the shadowed mask.
#include <memory>

#include "../block1/ScriptBlock.h"
#include "vgame/TestCollisions.h"
#include "vrt/Simulation.h"

namespace block2b {
namespace {

using namespace vgame;
using block1::ScriptBlock;

constexpr int kButtonA = 4096;  // button 11
constexpr int kButtonB = 8192;  // button 12

class Masks : public ScriptBlock {
protected:
    void SetUp() override {
        ScriptBlock::SetUp();
        collisions = std::make_unique<TestCollisions>(world);
    }
    void TearDown() override { collisions.reset(); }
    Self Body(int object, double x, double y) {
        Self t = collisions->Solid("b" + std::to_string(made++), object, x, y);
        EXPECT_NE(t, nullptr) << object;
        return t;
    }
    // A lying mask of number `mask`, 16 x 16 at (x, y).
    Self Mask(int mask, double x, double y) {
        Self m = Body(813, x, y);
        SetInt(Var(m, vrt::kVarImageIndex), mask);
        return m;
    }
    std::vector<std::string> Popups() {
        std::vector<std::string> texts;
        for (Self p : Instances(802)) texts.push_back(TestWorld::Show(Var(p, 83)));
        return texts;
    }
    std::vector<std::string> StubCalls(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& line : StubTrace())
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(0, prefix.size()));
        return out;
    }
    std::unique_ptr<TestCollisions> collisions;
    int made = 0;
};

// ------------------------------------------------------------ collection

TEST_F(Masks, OneMaskAheadCollectsEveryMaskInTheRoomAndThrowsNothing) {
    Self player = Body(589, 100, 100);
    SetInt(Var(player, 43), 0);   // facing right: the probe looks 10 px ahead
    SetInt(Var(player, 49), 3);   // throws left
    Mask(3, 120, 100);            // touched only by the probe
    Mask(5, 600, 400);            // far away, collected all the same
    RunScript(scripts::CollectMaskOrThrow, player, player);
    EXPECT_EQ(world.CountInstances(813), 0);
    EXPECT_EQ(ShowGlobal(587), "int 2");
    EXPECT_EQ(world.ShowGlobalElement(607, 0), "real 3");
    EXPECT_EQ(world.ShowGlobalElement(607, 1), "real 5");
    EXPECT_EQ(world.ShowGlobalElement(147, 3), "int 1");
    EXPECT_EQ(world.ShowGlobalElement(147, 5), "int 1");
    EXPECT_EQ(Popups(), (std::vector<std::string>{"string \"\"T1220\"\"", "string \"\"T1222\"\""}));
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play 58", "play 58"}));
    // Nothing thrown: the wait counter set, 285 and 87 marked.
    EXPECT_EQ(world.CountInstances(594), 0);
    EXPECT_EQ(Var(player, 13).ToInt(), 30);
    EXPECT_EQ(Var(player, 285).ToInt(), 1);
    EXPECT_EQ(Var(player, 87).ToInt(), 1);
    EXPECT_EQ(Var(player, 49).ToInt(), 3);
    // The next call clears 285 first; the running wait still refuses a throw.
    RunScript(scripts::CollectMaskOrThrow, player, player);
    EXPECT_EQ(Var(player, 285).ToInt(), 0);
    EXPECT_EQ(world.CountInstances(594), 0);
}

TEST_F(Masks, ADuplicateMaskIsAppendedAgain) {
    Self player = Body(589, 100, 100);
    Tmp collected = Element(Global(147), 4u);
    SetInt(collected, 1);
    SetInt(Global(587), 1);
    Tmp first = Element(Global(607), 0u);
    SetInt(first, 4);
    Mask(4, 110, 100);
    Mask(4, 300, 300);
    RunScript(scripts::CollectMaskOrThrow, player, player);
    EXPECT_EQ(ShowGlobal(587), "int 3");
    // The lying masks' frames are reals; the first entry was set as an integer.
    EXPECT_EQ(world.ShowGlobalElement(607, 0), "int 4");
    for (uint32_t i = 1; i < 3; ++i) EXPECT_EQ(world.ShowGlobalElement(607, i), "real 4") << i;
    EXPECT_EQ(world.ShowGlobalElement(147, 4), "int 1");
}

TEST_F(Masks, AThrowNeedsThrowsLeftAndNoWait) {
    struct Case {
        const char* what;
        int wait, throws;
        bool thrown;
    };
    const std::vector<Case> cases = {
        {"ready with two throws", 0, 2, true},
        {"no throws left", 0, 0, false},
        {"waiting", 5, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self player = Body(589, 100, 100);
        SetInt(Var(player, 43), 90);
        SetInt(Var(player, 13), c.wait);
        SetInt(Var(player, 49), c.throws);
        SetInt(Var(player, 87), 0);
        Sounds();
        RunScript(scripts::CollectMaskOrThrow, player, player);
        ASSERT_EQ(world.CountInstances(594), c.thrown ? 1 : 0);
        EXPECT_EQ(Var(player, 87).ToInt(), c.thrown ? 0 : 1);
        EXPECT_EQ(Var(player, 285).ToInt(), 0);
        if (!c.thrown) {
            EXPECT_EQ(Var(player, 13).ToInt(), c.wait);
            EXPECT_EQ(Var(player, 49).ToInt(), c.throws);
            EXPECT_TRUE(Sounds().empty());
            Destroy(player);
            continue;
        }
        EXPECT_EQ(Var(player, 13).ToInt(), 30);
        EXPECT_EQ(Var(player, 49).ToInt(), 1);
        EXPECT_EQ(TestWorld::Show(Var(player, vrt::kVarSpriteIndex)), "sprite 372");
        EXPECT_DOUBLE_EQ(Var(player, vrt::kVarImageSpeed).ToReal(), 0.5);
        EXPECT_EQ(ShowGlobal(43), "int 90");
        Self thrown = Instances(594).front();
        EXPECT_EQ(Var(player, 42).ToInstance(), thrown);
        EXPECT_DOUBLE_EQ(Var(thrown, vrt::kVarDirection).ToReal(), 90);
        EXPECT_DOUBLE_EQ(Var(thrown, vrt::kVarImageAngle).ToReal(), 90);
        EXPECT_DOUBLE_EQ(Var(thrown, vrt::kVarSpeed).ToReal(), 12);
        EXPECT_EQ(Sounds(), (std::vector<std::string>{"play 14"}));
        Destroy(thrown);
        Destroy(player);
    }
}

TEST_F(Masks, WithoutAMaskAheadTheLeftButtonEventIsPerformed) {
    // The take-in spot's left-button handler takes a player standing at it
    // in (the player goes, an object 698 comes, variable 85 drops to 0).
    Self figure = Body(749, 100, 100);
    SetInt(Var(figure, 43), 0);
    SetInt(Var(figure, 85), 1);
    Body(0, 100, 92);
    Mask(2, 600, 400);  // elsewhere in the room
    RunScript(scripts::CollectMaskOrPerformLeftButton, figure, figure);
    EXPECT_EQ(world.CountInstances(698), 1);
    EXPECT_EQ(Var(figure, 85).ToReal(), 0);
    EXPECT_EQ(world.CountInstances(813), 1);
    // With a mask ahead it is collected instead, and no event runs.
    SetInt(Var(figure, 85), 1);
    Body(0, 100, 92);
    Mask(6, 112, 100);
    RunScript(scripts::CollectMaskOrPerformLeftButton, figure, figure);
    EXPECT_EQ(world.CountInstances(698), 1);
    EXPECT_EQ(Var(figure, 85).ToReal(), 1);
    EXPECT_EQ(world.CountInstances(813), 0);
    EXPECT_EQ(ShowGlobal(587), "int 2");
}
// ---------------------------------------------------- bridges and rumble

TEST_F(Masks, TheBoundRButtonPerformsTheKeyPressEveryHeldStep) {
    // The checkpoint's 'R' asks the level control to restart while no player
    // is left: the request is seen anew at every held step, none after release.
    ASSERT_TRUE(world.SetGlobal(629, "12"));
    Self level = world.Create("level", 1, 0, 0);
    Self figure = world.Create("figure", 580, 0, 0);
    Self plain = world.Create("plain", 12, 0, 0);  // no 'R' key press at all
    ASSERT_EQ(world.CountInstances(44), 0);
    world.Pad(kButtonB, true);
    int requests = 0;
    for (int step = 0; step < 10; ++step) {
        SetInt(Var(level, 67), 0);
        RunScript(scripts::PerformEventOnBoundButton, figure, figure);
        RunScript(scripts::PerformEventOnBoundButton, plain, plain);
        if (EqInt(Var(level, 67), 1)) ++requests;
    }
    EXPECT_EQ(requests, 10);
    world.Pad(kButtonB, false);
    SetInt(Var(level, 67), 0);
    RunScript(scripts::PerformEventOnBoundButton, figure, figure);
    EXPECT_EQ(Var(level, 67).ToReal(), 0);
}

TEST_F(Masks, TheBoundActionButtonActsOncePerPress) {
    // The take-in spot's left-button handler, seen by its effect: a player
    // standing at it is taken in and its variable 85 drops to 0.
    ASSERT_TRUE(world.SetGlobal(606, "11"));
    Self figure = Body(749, 100, 100);
    auto performed = [&] {
        SetInt(Var(figure, 85), 1);
        WithObject(Object<44>(), figure, [](Self p, Self) { Destroy(p); });  // the 698 a take-in leaves is one too
        world.CountInstances(0);
        Body(0, 100, 92);
        RunScript(scripts::PerformActionOnBoundButtonPress, figure, figure);
        world.CountInstances(0);
        return EqInt(Var(figure, 85), 0);
    };
    world.Pad(kButtonA, true);
    int taken = 0;
    for (int step = 0; step < 8; ++step) taken += performed() ? 1 : 0;
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(Var(figure, 154).ToInt(), 1);
    world.Pad(kButtonA, false);
    EXPECT_FALSE(performed());
    EXPECT_EQ(Var(figure, 154).ToInt(), 0);
    world.Pad(kButtonA, true);
    EXPECT_TRUE(performed());
}

TEST_F(Masks, TheGlobalLeftPressIsPerformedWhereThereIsAHandler) {
    // The credits' left press before the end of the text marks a skip (87).
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    Self figure = world.Create("figure", 572, 0, 0);
    Self plain = world.Create("plain", 12, 0, 0);
    SetInt(Var(figure, 302), -1000);
    SetInt(Var(figure, 87), 0);
    RunScript(scripts::PerformGlobalLeftPress, figure, figure);
    RunScript(scripts::PerformGlobalLeftPress, plain, plain);
    EXPECT_EQ(Var(figure, 87).ToReal(), 1);
}

TEST_F(Masks, RumbleSetsBothMotorsAndAnswersZero) {
    struct Case {
        const char* pad;
        const char* left;
        const char* right;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"0", "0", "65535", "rumble pad 0 0 1"},
        {"0", "65535", "0", "rumble pad 0 1 0"},
        {"0", "0", "0", "rumble pad 0 0 0"},
    };
    for (const Case& c : cases) {
        world.ClearTrace();
        std::string shown, error;
        ASSERT_TRUE(world.CallScript("none", "ControllerSetRumble", {c.pad, c.left, c.right}, shown, error)) << error;
        EXPECT_EQ(shown, "int 0");
        std::vector<std::string> rumble;
        for (const std::string& line : world.Trace())
            if (line.rfind("rumble", 0) == 0) rumble.push_back(line);
        EXPECT_EQ(rumble, std::vector<std::string>{c.line});
    }
    // A joypad that is not there still answers 0.
    EXPECT_EQ(Result(scripts::ControllerSetRumble, nullptr, {"3", "65535", "65535"}), "int 0");
}

// ------------------------------------------------ effects, page and burst

TEST_F(Masks, TheWornMaskChangesObject44) {
    struct Case {
        int mask;
        int room;
        const char* sprite;  // after, from sprite 1
        const char* v88;
        const char* v49;
    };
    const std::vector<Case> cases = {
        {9, 12, "sprite 1", "int 1", "int 7"},       {21, 12, "sprite 1", "int 2", "int 7"},
        {23, 12, "sprite 1100", "int 0", "int 7"},   {6, 12, "sprite 109", "int 0", "int 0"},
        {6, 52, "sprite 640", "int 0", "int 0"},     {25, 12, "sprite 1422", "int 0", "int 30"},
        {4, 12, "sprite 1", "int 0", "int 7"},       {26, 12, "sprite 1", "int 0", "int 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        ASSERT_TRUE(world.EnterRoom(c.room));
        Self figure = world.Create("figure", 44, 0, 0);
        Set(Var(figure, vrt::kVarSpriteIndex), Sprite<1>());
        SetInt(Var(figure, 88), 0);
        SetInt(Var(figure, 49), 7);
        SetInt(Global(58), c.mask);
        RunScript(scripts::ApplyMaskEffectToInstance, figure, figure);
        EXPECT_EQ(TestWorld::Show(Var(figure, vrt::kVarSpriteIndex)), c.sprite);
        EXPECT_EQ(TestWorld::Show(Var(figure, 88)), c.v88);
        EXPECT_EQ(TestWorld::Show(Var(figure, 49)), c.v49);
        Destroy(figure);
    }
}

// Masks 3 and 17 draw a frame for each instance of exactly object 7.
TEST(MaskFrames, ObjectSevenItselfGetsAFrameItsChildrenDoNot) {
    TestWorld world({{12, 7}});
    ASSERT_TRUE(world.EnterRoom(12));
    Self figure = world.Create("figure", 44, 0, 0);
    Self actor = world.Create("actor", 7, 0, 0);
    Self child = world.Create("child", 12, 0, 0);
    // Frames up to 9 (a one-frame sprite would wrap every frame to 0).
    ASSERT_TRUE(world.DefineSprite(1, 16, 16, 10));
    Set(Var(actor, vrt::kVarSpriteIndex), Sprite<1>());
    Set(Var(child, vrt::kVarSpriteIndex), Sprite<1>());
    struct Case {
        int mask;
        double draw;
        int frame;
    };
    // choose(0, 1, 6) and choose(2, 3, 4, 5) by one draw each.
    const std::vector<Case> cases = {{3, 0.1, 0}, {3, 0.5, 1}, {3, 0.9, 6}, {17, 0.1, 2}, {17, 0.9, 5}};
    for (const Case& c : cases) {
        SetInt(Var(actor, vrt::kVarImageIndex), 9);
        SetInt(Var(child, vrt::kVarImageIndex), 9);
        SetInt(Global(58), c.mask);
        world.QueueRandom({c.draw});
        RunScript(scripts::ApplyMaskEffectToInstance, figure, figure);
        EXPECT_EQ(Var(actor, vrt::kVarImageIndex).ToInt(), c.frame) << c.mask << " " << c.draw;
        EXPECT_EQ(Var(child, vrt::kVarImageIndex).ToInt(), 9);
    }
}

TEST_F(Masks, ThePageTargetStopsOnceItReachesTheFrameCount) {
    ASSERT_TRUE(world.DefineSprite(1, 16, 16, 20));
    Self pages = world.Create("pages", 176, 0, 0);
    Set(Var(pages, vrt::kVarSpriteIndex), Sprite<1>());
    struct Case {
        int target, leaving, after;
    };
    const std::vector<Case> cases = {{0, 0, 8}, {16, 0, 24}, {19, 0, 27}, {20, 0, 20}, {24, 0, 24}, {8, 1, 8}};
    for (const Case& c : cases) {
        SetInt(Var(pages, 204), c.target);
        SetInt(Var(pages, 67), c.leaving);
        RunScript(scripts::AdvancePageFrameTarget, pages, pages);
        EXPECT_EQ(Var(pages, 204).ToInt(), c.after) << c.target;
    }
}

TEST_F(Masks, TheBurstLeavesItsPiecesAndRemovesEveryObject44) {
    struct Case {
        double draw;      // every draw of the random source
        int loosePieces;  // step 4: the bound 1 + random(3) drawn before every pass
    };
    const std::vector<Case> cases = {{0.0, 1}, {0.2, 2}, {0.5, 3}, {0.9, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        Self attacker = world.Create("attacker", 12, 0, 100);
        Set(Global(42), Var(attacker, vrt::kVarId));
        Self figure = world.Create("figure", 44, 100, 100);
        SetInt(Var(figure, vrt::kVarImageXScale), 2);
        {
            ScriptedRandom draws(std::vector<double>(500, c.draw));
            RunScript(scripts::BurstAllObject44Instances, attacker, attacker);
        }
        EXPECT_DOUBLE_EQ(Var(figure, 47).ToReal(), 0);  // from the attacker to the figure
        EXPECT_EQ(world.CountInstances(44), 0);
        EXPECT_EQ(world.CountInstances(15), 6 + c.loosePieces);
        EXPECT_EQ(world.CountInstances(13), 3);
        EXPECT_EQ(world.CountInstances(26), 1);
        EXPECT_EQ(world.CountInstances(211), 1);
        for (int object : {15, 13, 12, 26, 211})
            for (Self s : Instances(object)) Destroy(s);
        world.CountInstances(15);
    }
}

// ------------------------------------------------------ the shadowed mask

class ShadowedMask : public ScriptBlock {
protected:
    void SetUp() override {
        ScriptBlock::SetUp();
        ASSERT_TRUE(world.DefineSprite(237, 16, 16, 27));
        // A sprite of 10 frames, so that image_index can pass the filled offsets.
        ASSERT_TRUE(world.DefineSprite(1, 16, 16, 10));
        figure = world.Create("figure", 12, 100, 50);
        Set(Var(figure, vrt::kVarSpriteIndex), Sprite<1>());
        SetInt(Global(58), 7);
        world.SpriteShapes();
        world.ClearTrace();
    }
    std::vector<std::string> Draws() {
        std::vector<std::string> out;
        for (const std::string& line : world.Trace())
            if (line.rfind("draw sprite", 0) == 0) out.push_back(line);
        world.ClearTrace();
        return out;
    }
    // Through the world, which collects the drawing calls into the trace.
    void Draw(const std::string& script, int flag) {
        std::string shown, error;
        ASSERT_TRUE(world.CallScript("figure", script, {std::to_string(flag)}, shown, error)) << error;
    }
    void Offsets(uint32_t frame, int dx, int dy) {
        Tmp x = Element(Var(figure, 53), frame);
        SetInt(x, dx);
        Tmp y = Element(Var(figure, 52), frame);
        SetInt(y, dy);
    }
    Self figure = nullptr;
};

TEST_F(ShadowedMask, TheMaskSitsAtTheFramesOffsetOverItsBlackShadow) {
    struct Case {
        const char* what;
        StatementScript script;
        int flag;       // argument 0
        int angle;      // image_angle (with the flag) or variable 43 (without)
        int flip;       // variable 84 without the flag
        int dx, dy;     // offsets of frame 0
        double frame;   // image_index
        std::vector<std::string> draws;
        double height;  // the drawn height: the y scale's sign kept
    };
    const std::vector<Case> cases = {
        {"no offset", scripts::DrawSpriteWithShadow, 1, 30, 1, 0, 0, 0,
         {"draw sprite 237 frame 7 at 101 51 colour 000000 alpha 0.25", "draw sprite 237 frame 7 at 100 50"}, 16},
        {"offset turned by the angle", scripts::DrawSpriteWithShadow, 1, 90, 1, 10, 0, 0.6,
         {"draw sprite 237 frame 7 at 101 41 colour 000000 alpha 0.25", "draw sprite 237 frame 7 at 100 40"}, 16},
        {"the fixed form leaves the angle out", scripts::DrawSpriteWithShadowFixedAngle, 1, 90, 1, 10, 0, 0,
         {"draw sprite 237 frame 7 at 111 51 colour 000000 alpha 0.25", "draw sprite 237 frame 7 at 110 50"}, 16},
        {"flipped: the y offset and scale mirrored", scripts::DrawSpriteWithShadow, 0, 0, -1, 0, 5, 0,
         {"draw sprite 237 frame 7 at 101 46 colour 000000 alpha 0.25", "draw sprite 237 frame 7 at 100 45"}, -16},
        {"a frame past the offsets", scripts::DrawSpriteWithShadow, 1, 0, 1, 10, 5, 3,
         {"draw sprite 237 frame 7 at 101 51 colour 000000 alpha 0.25", "draw sprite 237 frame 7 at 100 50"}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Clear(Var(figure, 53));
        Clear(Var(figure, 52));
        Offsets(0, c.dx, c.dy);
        SetReal(Var(figure, vrt::kVarImageIndex), c.frame);
        SetInt(Var(figure, vrt::kVarImageAngle), c.flag ? c.angle : 0);
        SetInt(Var(figure, 43), c.flag ? 0 : c.angle);
        SetInt(Var(figure, 84), c.flip);
        world.SpriteShapes().clear();
        Draw(c.script == scripts::DrawSpriteWithShadow ? "DrawSpriteWithShadow" : "DrawSpriteWithShadowFixedAngle",
             c.flag);
        EXPECT_EQ(Draws(), c.draws);
        ASSERT_EQ(world.SpriteShapes().size(), 2u);
        for (const TestWorld::SpriteShape& s : world.SpriteShapes()) {
            EXPECT_DOUBLE_EQ(s.height, c.height);
            EXPECT_NEAR(s.angle, c.angle, 1e-4);
        }
    }
}

TEST_F(ShadowedMask, TheShadowStaysFaintWhateverTheBlendAndAlpha) {
    Var(figure, vrt::kVarImageBlend).AssignColor(*vrt::Builtins().c_red.value->GetColor());
    SetReal(Var(figure, vrt::kVarImageAlpha), 0.5);
    Draw("DrawSpriteWithShadow", 1);
    EXPECT_EQ(Draws(), (std::vector<std::string>{"draw sprite 237 frame 7 at 101 51 colour 000000 alpha 0.25",
                                                 "draw sprite 237 frame 7 at 100 50 colour ff0000 alpha 0.5"}));
}

}  // namespace
}  // namespace block2b
