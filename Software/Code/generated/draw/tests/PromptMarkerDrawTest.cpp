// The sprites with bobbing markers (360, 366, 378, 379), the shadowed sprites
// with a glow, a cue or a swinging marker (392, 402, 405, 406), the pick-ups
// (427, 428) and the target markers and prompts (580, 581, 632).
#include <cmath>
#include <string>
#include <vector>

#include "DrawTestWorld.h"
#include "vgame/Constants.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/ObjectManager.h"

namespace {

using namespace drawtest;

class PromptMarkerDraw : public DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        for (int sprite : {22, 184, 342, 718, 1079, 1491, 1493, 1495, 1499}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 8));
        ASSERT_TRUE(world.SetGlobal(19, "0"));  // the keyboard: one queued sprite a marker
        vrt::Objects()->DrawQueuedSprites();
    }
    Self Make(const std::string& name, int object, const std::vector<std::pair<int, std::string>>& values = {}) {
        Self s = world.Create(name, object, 100, 100);
        EXPECT_NE(s, nullptr);
        for (const auto& [slot, value] :
             std::vector<std::pair<int, std::string>>{
                 {7, "sprite 22"}, {10, "0"}, {28, "0"}, {43, "0"}, {36, "100"}, {37, "100"}})
            EXPECT_TRUE(world.SetVariable(name, slot, value));
        for (const auto& [slot, value] : values) EXPECT_TRUE(world.SetVariable(name, slot, value)) << slot;
        return s;
    }
    // The markers queued by the last call, drawn now: sprite 184's draws.
    std::vector<TestWorld::SpriteShape> Markers() {
        world.SpriteShapes().clear();
        vrt::Objects()->DrawQueuedSprites();
        world.Trace();
        return Drawn(184);
    }
    void Destroy(const std::string& name) {
        Tmp me = InstanceRef(world.Named(name));
        vrt::Builtin_instance_destroy(me.handle());
        vrt::FlushPendingDestroys();
    }
};

TEST_F(PromptMarkerDraw, ExitMarkerConditions) {
    Make("m", 360, {{vrt::kVarSolid, "1"}});
    ASSERT_TRUE(world.SetGlobal(609, "0"));
    // The shadow at (+2, +3); with every condition holding the marker lies
    // 13 to 19 below (x + 16, y), angle 180.
    Draw("m");
    EXPECT_DOUBLE_EQ(Drawn(22)[0].x, 102);
    EXPECT_DOUBLE_EQ(Drawn(22)[0].y, 103);
    auto markers = Markers();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_NEAR(markers[0].x, 116, 1e-9);
    EXPECT_NEAR(markers[0].y, 100 + 13, 1e-9);  // D = 16 - ldx(3, 0) = 13
    EXPECT_NEAR(markers[0].angle, 180, 1e-4);
    EXPECT_EQ(world.ShowVariable("m", 43), "int 8");
    // Any condition failing: no marker, the phase stays.
    struct Case {
        const char* what;
        std::function<void()> set, undo;
    };
    const std::vector<Case> cases{
        {"global 609", [&] { world.SetGlobal(609, "1"); }, [&] { world.SetGlobal(609, "0"); }},
        {"an actor", [&] { Make("a", 6); }, [&] { Destroy("a"); }},
        {"object 22", [&] { Make("b", 22); }, [&] { Destroy("b"); }},
        {"not solid", [&] { world.SetVariable("m", vrt::kVarSolid, "0"); },
         [&] { world.SetVariable("m", vrt::kVarSolid, "1"); }}};
    for (const Case& c : cases) {
        c.set();
        Draw("m");
        EXPECT_EQ(Markers().size(), 0u) << c.what;
        EXPECT_EQ(world.ShowVariable("m", 43), "int 8") << c.what;
        c.undo();
    }
    Draw("m");
    EXPECT_EQ(Markers().size(), 1u);
    EXPECT_EQ(world.ShowVariable("m", 43), "int 16");
}

TEST_F(PromptMarkerDraw, HoverersAndPickUps) {
    // Phase 0: the sprite covers its shadow, the highlight at 0.2; 180: two
    // pixels up and left, the highlight invisible.
    Make("h", 366);
    Draw("h");
    EXPECT_DOUBLE_EQ(Drawn(22)[1].x, 100);
    EXPECT_FLOAT_EQ(Drawn(1493)[0].alpha, 0.2f);
    auto markers = Markers();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_NEAR(markers[0].y, 100 - 12 + 4, 1e-9);
    EXPECT_EQ(Real("h", 43), 4);
    ASSERT_TRUE(world.SetVariable("h", 43, "180"));
    Draw("h");
    EXPECT_NEAR(Drawn(22)[1].x, 98, 1e-9);
    EXPECT_NEAR(Drawn(22)[1].y, 98, 1e-9);
    EXPECT_NEAR(Drawn(1493)[0].alpha, 0, 1e-6);
    Markers();

    // The pick-ups at the create phase 45 and not takeable: 0.29 off the
    // shadow, no highlight, no icon, the phase still.
    struct Case {
        int object, highlight;
        double iconDx, iconDy, iconAngle;
    };
    for (const Case& c : std::vector<Case>{{427, 1495, 12 + 4, 0, -90}, {428, 1499, 0, 12 + 4, 180}}) {
        const std::string name = "p" + std::to_string(c.object);
        Make(name, c.object, {{43, "45"}, {79, "0"}});
        Draw(name);
        EXPECT_NEAR(Drawn(22)[1].x, 99 + std::cos(M_PI / 4), 1e-9);
        EXPECT_NEAR(100 - Drawn(22)[1].x, 0.29, 0.01);
        EXPECT_EQ(Drawn(c.highlight).size(), 0u);
        EXPECT_EQ(Markers().size(), 0u);
        EXPECT_EQ(world.ShowVariable(name, 43), "int 45");
        ASSERT_TRUE(world.SetVariable(name, 79, "1"));
        ASSERT_TRUE(world.SetVariable(name, 43, "0"));
        Draw(name);
        ASSERT_EQ(Drawn(c.highlight).size(), 1u);
        EXPECT_FLOAT_EQ(Drawn(c.highlight)[0].alpha, 0.2f);
        markers = Markers();
        ASSERT_EQ(markers.size(), 1u) << c.object;
        EXPECT_NEAR(markers[0].x, 100 + c.iconDx, 1e-9) << c.object;
        EXPECT_NEAR(markers[0].y, 100 + c.iconDy, 1e-9) << c.object;
        EXPECT_NEAR(markers[0].angle, c.iconAngle, 1e-4) << c.object;
        EXPECT_EQ(world.ShowVariable(name, 43), "int 4");
    }
}

TEST_F(PromptMarkerDraw, TalkingCharactersReleaseThePlayer) {
    Make("q1", 67);
    Make("q2", 67);
    for (const char* p : {"q1", "q2"}) ASSERT_TRUE(world.SetVariable(p, 85, "0"));
    // Stage 0: the marker; 379 above at angle 0, 378 below at 180.
    Make("a", 378, {{107, "0"}});
    Make("b", 379, {{107, "0"}});
    Draw("a");
    ASSERT_EQ(Drawn(22).size(), 2u);
    EXPECT_DOUBLE_EQ(Drawn(22)[1].x, 99);  // raised one up and left of its shadow
    auto below = Markers();
    ASSERT_EQ(below.size(), 1u);
    EXPECT_NEAR(below[0].y, 113, 1e-9);
    EXPECT_NEAR(below[0].angle, 180, 1e-4);
    Draw("b");
    auto above = Markers();
    ASSERT_EQ(above.size(), 1u);
    EXPECT_NEAR(above[0].y, 87, 1e-9);
    EXPECT_NEAR(above[0].angle, 0, 1e-4);
    // 378 at stage 1 with a text box open: nothing; after it closes: both.
    ASSERT_TRUE(world.SetVariable("a", 107, "1"));
    Make("box", 68);
    Draw("a");
    EXPECT_EQ(world.ShowVariable("q1", 85), "int 0");
    EXPECT_EQ(Markers().size(), 0u);
    Destroy("box");
    Draw("a");
    EXPECT_EQ(world.ShowVariable("q1", 85), "int 1");
    EXPECT_EQ(world.ShowVariable("q2", 85), "int 1");
    // 379: stage 2 releases nothing, 3 does.
    for (const char* p : {"q1", "q2"}) ASSERT_TRUE(world.SetVariable(p, 85, "0"));
    ASSERT_TRUE(world.SetVariable("b", 107, "2"));
    Draw("b");
    EXPECT_EQ(world.ShowVariable("q2", 85), "int 0");
    ASSERT_TRUE(world.SetVariable("b", 107, "3"));
    Draw("b");
    EXPECT_EQ(world.ShowVariable("q2", 85), "int 1");
    EXPECT_EQ(Markers().size(), 0u);
}

TEST_F(PromptMarkerDraw, GlowCueAndSwingingMarkers) {
    Make("g", 392, {{77, "3"}, {87, "0"}, {38, "30"}, {28, "1.5"}});
    world.QueueRandom({0.0});
    Draw("g");
    EXPECT_DOUBLE_EQ(CircleRadius(), 2 + 48);
    EXPECT_EQ(Drawn(342).size(), 2u);
    EXPECT_EQ(Drawn(342)[0].frame, 3);
    EXPECT_NEAR(Drawn(22)[1].angle, 30, 1e-4);
    ASSERT_TRUE(world.SetVariable("g", 7, "sprite 718"));
    Draw("g");
    EXPECT_EQ(Drawn(342).size(), 0u);
    EXPECT_EQ(Drawn(718).size(), 2u);
    EXPECT_EQ(world.ShowVariable("g", 87), "int 1");

    // The cue once, on the first call past frame 11.
    Make("c", 402, {{490, "0"}, {28, "11"}, {9, "0.25"}});
    size_t from = world.SoundCalls().size();
    Draw("c");
    EXPECT_FLOAT_EQ(Drawn(22)[0].alpha, 0.5f);  // the shadow whatever the alpha
    ASSERT_TRUE(world.SetVariable("c", 28, "11.2"));
    Draw("c");
    Draw("c");
    std::vector<std::string> sounds(world.SoundCalls().begin() + static_cast<std::ptrdiff_t>(from),
                                    world.SoundCalls().end());
    EXPECT_EQ(sounds, std::vector<std::string>{"play 49"});

    // 405 only with variable 359 = 1; 406 always, its countdown to 0.
    Make("s", 405, {{359, "0"}});
    Draw("s");
    EXPECT_EQ(Markers().size(), 0u);
    EXPECT_EQ(Real("s", 43), 0);
    Make("t", 406, {{13, "2"}});
    Draw("t");
    auto markers = Markers();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_NEAR(markers[0].x, 100 - 12 + 3, 1e-9);
    EXPECT_NEAR(markers[0].angle, 90, 1e-4);
    for (int i = 0; i < 3; ++i) Draw("t");
    EXPECT_EQ(world.ShowVariable("t", 13), "int 0");
    EXPECT_EQ(Real("t", 43), 16);
}

TEST_F(PromptMarkerDraw, TargetMarkersAndPrompts) {
    // Object 580: stage 3 marks object 7 at frame 4 only (exact equality).
    Make("s", 580, {{63, "3"}});
    Make("f4", 7, {{28, "4"}});
    Make("f2", 7, {{28, "2"}});
    Make("f45", 7, {{28, "4.5"}});
    ASSERT_TRUE(world.SetGlobal(43, "0"));
    world.Named("f4");
    Draw("s");
    auto marks = Drawn(184);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks[0].y, 100 - 6 + 3, 1e-9);
    ASSERT_TRUE(world.SetVariable("s", 63, "6"));
    Make("actor", 6);
    ASSERT_TRUE(world.SetVariable("actor", vrt::kVarY, "500"));
    Draw("s");
    marks = Drawn(184);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_NEAR(marks[0].y, 211, 1e-9);
    for (const char* stage : {"0", "1", "2", "4", "7", "8"}) {
        ASSERT_TRUE(world.SetVariable("s", 63, stage));
        Draw("s");
        EXPECT_EQ(Drawn(184).size(), 0u) << stage;
        EXPECT_EQ(world.SpriteShapes().size(), 1u) << stage;  // the object itself, no shadow
    }

    // Object 581 outside room 124: a plain shadowed sprite, no prompt.
    Make("w", 581, {{43, "90"}});
    Draw("w");
    EXPECT_DOUBLE_EQ(Drawn(22)[0].x, 101);
    EXPECT_EQ(Markers().size(), 0u);
    EXPECT_DOUBLE_EQ(Real("w", 43), 90);  // a real since the create draws it

    // Object 632: the prompt at right angles (angle 90: to the left), then,
    // with global 107 = 1 and no text box, the still sprite and the flag.
    Make("k", 632, {{10, "90"}, {43, "0"}});
    Make("q", 67);
    ASSERT_TRUE(world.SetVariable("q", 85, "0"));
    ASSERT_TRUE(world.SetGlobal(107, "0"));
    Draw("k");
    auto prompts = Markers();
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_NEAR(prompts[0].x, 100 - 13, 1e-9);
    EXPECT_NEAR(prompts[0].y, 100, 1e-9);
    EXPECT_NEAR(prompts[0].angle, 90, 1e-4);
    ASSERT_TRUE(world.SetGlobal(107, "1"));
    Make("box", 68);
    Draw("k");
    EXPECT_EQ(world.ShowVariable("k", 7), "sprite 22");
    EXPECT_EQ(world.ShowVariable("q", 85), "int 0");
    EXPECT_EQ(Markers().size(), 0u);
    Destroy("box");
    Draw("k");
    EXPECT_EQ(world.ShowVariable("k", 7), "sprite 1079");
    EXPECT_EQ(world.ShowVariable("q", 85), "int 1");
    EXPECT_DOUBLE_EQ(Real("k", vrt::kVarImageIndex), 0);
}

TEST_F(PromptMarkerDraw, FlaggedPromptInRoom124) {
    // Read from the trace lines: this room's draws are checked by their text.
    ASSERT_TRUE(world.EnterRoom(124));
    Make("w", 581, {{43, "0"}});
    // Object 715 without an instance: its flag reads false.
    Draw("w");
    EXPECT_TRUE(Has("draw sprite 22 frame 0 at 100 100 colour 000000 alpha 0.5"));  // the shadow at rest
    EXPECT_EQ(Lines("draw sprite 1491 "), 1);
    EXPECT_EQ(vrt::Objects()->QueuedDrawCount(), 0u);
    EXPECT_DOUBLE_EQ(Real("w", 43), 0);
    Make("flag", 715, {{107, "1"}});
    Draw("w");
    EXPECT_EQ(vrt::Objects()->QueuedDrawCount(), 1u);
    EXPECT_DOUBLE_EQ(Real("w", 43), 8);
}

TEST_F(PromptMarkerDraw, WithLoopsSurviveInstancesDestroyedBefore) {
    // Instances of object 67 destroyed earlier in the frame are gone from
    // the list: the release never touches them (run under the address
    // sanitizer too).
    Make("q1", 67);
    Make("q2", 67);
    Make("a", 378, {{107, "1"}});
    Make("k", 632);
    ASSERT_TRUE(world.SetGlobal(107, "1"));
    Tmp gone = InstanceRef(world.Named("q1"));
    vrt::Builtin_instance_destroy(gone.handle());
    Draw("a");
    Draw("k");
    EXPECT_EQ(world.ShowVariable("q2", 85), "int 1");
    world.Frames(1);
    Draw("a");
    EXPECT_EQ(world.CountInstances(67), 1);
}

}  // namespace
