// The plain and blended draws, the sweeping, worn and turning parts, the
// flare, the attached parts, the explosion and cycling glow, the proximity
// highlights, the extra layers and the layered props of objects 355-611.
#include <string>
#include <vector>

#include "DrawTestWorld.h"
#include "vgame/Constants.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/DrawingServices.h"
#include "vrt/Events.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/ObjectManager.h"

namespace {

using namespace drawtest;

// Fixture for handlers that are fired one at a time on instances made by hand. Draw empties the
// trace and the sprite shapes before it fires, so Drawn, Frames, Lines and Calls describe the last
// draw only, while instance variables and globals carry over from one draw to the next.
class EffectDraw : public DrawWorld {
protected:
    void SetUp() override {
        DrawWorld::SetUp();
        // Twenty frames per sprite cover the highest frame a test here expects, which is 17 of
        // sprite 744 in the flare test.
        for (int sprite : {22, 237, 607, 708, 712, 731, 744, 745, 764, 838, 834, 839, 833, 844, 845, 846, 851, 867,
                           905, 934, 935, 937, 939, 940, 974, 978, 1069, 1070, 1071, 1501, 1502, 1503})
            ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 20));
    }
    // Values go in after the instance is created, so they replace whatever its creation left in
    // those slots. The checks are EXPECT rather than ASSERT because a fatal assertion can only be
    // used in a function that returns void.
    Self Make(const std::string& name, int object, const std::vector<std::pair<int, std::string>>& values = {}) {
        Self s = world.Create(name, object, 100, 100);
        EXPECT_NE(s, nullptr);
        // Common starting values: slots 36 and 37 are the position and slot 28 the frame index.
        // They are written before the caller's list, so a pair such as {28, "3"} wins over the "0"
        // given here.
        for (const auto& [slot, value] : std::vector<std::pair<int, std::string>>{
                 {7, "sprite 22"}, {10, "0"}, {28, "0"}, {36, "100"}, {37, "100"}, {43, "0"}})
            EXPECT_TRUE(world.SetVariable(name, slot, value));
        for (const auto& [slot, value] : values) EXPECT_TRUE(world.SetVariable(name, slot, value)) << slot;
        return s;
    }
    // The blend in force for the next instance drawn: a plain sprite's
    // draw (object 460) after the handler, its state line read.
    std::string BlendAfter() {
        // The probe is made once per test and reused. Its sprite slot is -1 between calls and is
        // set to sprite 22 just for its own draw.
        if (world.Named("probe") == nullptr) {
            Make("probe", 460);
            world.SetVariable("probe", 7, "-1");
        }
        world.SetVariable("probe", 7, "sprite 22");
        // A drawing colour of its own, so that its line shows the state.
        probeColour_ = !probeColour_;
        vrt::Builtin_draw_set_color(*(probeColour_ ? vrt::Builtins().c_olive : vrt::Builtins().c_teal).value->GetColor());
        // Fired directly and not through Draw, which would empty the trace first. The probe's own
        // sprite 22 is therefore added to what the handler drew, so counts of sprite 22 have to be
        // read before BlendAfter is called.
        EXPECT_TRUE(world.FireEvent("probe", kDraw, 0));
        world.SetVariable("probe", 7, "-1");
        std::string last;
        // A handler may leave several state lines as it switches blends, so the last one is kept:
        // it is the state in force when the probe drew.
        for (const std::string& l : world.Trace())
            if (l.rfind("state ", 0) == 0) last = l;
        const size_t at = last.find("blend ");
        if (at == std::string::npos) return "unchanged";
        // Takes the word after "blend ", which is six characters long. From "blend subtractive
        // colour ffffff" it returns "subtractive". Were the word last on its line, find would give
        // npos and substr would simply run to the end.
        return last.substr(at + 6, last.find(' ', at + 6) - at - 6);
    }
    // Flipped on each call, so two probes in a row use different colours.
    bool probeColour_ = false;
    // Frame indices of one sprite in drawing order, so a comparison with {0, 1} checks the order
    // of the layers as well as their number.
    std::vector<int> Frames(int sprite) {
        std::vector<int> out;
        for (const auto& s : Drawn(sprite)) out.push_back(s.frame);
        return out;
    }
};

// ------------------------------------------------------ plain and blended

TEST_F(EffectDraw, PlainAndFixedSprites) {
    // 429 and 563: frame 1 of their own sprite whatever sprite_index holds.
    for (const auto& [object, sprite] : std::vector<std::pair<int, int>>{{429, 764}, {563, 974}}) {
        const std::string name = "f" + std::to_string(object);
        Make(name, object, {{28, "3"}});
        Draw(name);
        // ASSERT and not EXPECT, because the next line indexes element 0 and must not run on an
        // empty list.
        ASSERT_EQ(Drawn(sprite).size(), 1u) << object;
        EXPECT_EQ(Drawn(sprite)[0].frame, 1);
        EXPECT_EQ(Drawn(22).size(), 0u);
    }
    // 500 turns by variable 43, not image_angle.
    Make("r", 500, {{10, "45"}, {43, "120"}});
    Draw("r");
    EXPECT_NEAR(Drawn(22)[0].angle, 120, 1e-4);
    // 501 at its creation point, unscaled.
    Make("c", 501, {{156, "10"}, {152, "20"}, {11, "3"}});
    Draw("c");
    ASSERT_EQ(Drawn(867).size(), 1u);
    EXPECT_DOUBLE_EQ(Drawn(867)[0].x, 10);
    EXPECT_DOUBLE_EQ(Drawn(867)[0].y, 20);
    // Variable 11 is 3, so a scaled draw would be 48 wide; the sprite's own 16 shows that the
    // scale is left out.
    EXPECT_DOUBLE_EQ(Drawn(867)[0].width, 16);
    for (int object : {460, 461, 462}) {
        const std::string name = "p" + std::to_string(object);
        Make(name, object, {{28, "2.7"}});
        Draw(name);
        ASSERT_EQ(Drawn(22).size(), 1u);
        // An index of 2.7 draws frame 2: the fraction is dropped, not rounded up to 3.
        EXPECT_EQ(Drawn(22)[0].frame, 2);
    }
}

TEST_F(EffectDraw, BlendedDrawsEndInNormalBlend) {
    Make("s", 468);
    world.QueueRandom({0.999});
    Draw("s");
    // With light grey at 192 per channel, white moves from 255 by 0.2 * 63 to 242.4, which is f2.
    EXPECT_EQ(Lines("draw sprite 22 frame 0 at 100 100 colour f2f2f2"), 1);  // 20 % towards light grey
    // The trace must show the subtractive blend during the draw, and the probe then shows that it
    // was put back. Either check alone would miss a handler that skips the blend or one that
    // leaves it set.
    EXPECT_TRUE(Has("state view 0 target -1 blend subtractive colour ffffff alpha 1 font -1 halign 0 valign 0"));
    EXPECT_EQ(BlendAfter(), "normal");
    // The overlays: the surface 16 above and left of the view; none, no draw.
    for (int object : {496, 590}) {
        const std::string name = "o" + std::to_string(object);
        Make(name, object);
        // The surface 496's create makes goes: first the case without one.
        if (Global(75).GetType() == vrt::kSurface) vrt::Builtin_surface_free(Global(75).GetSurface());
        Draw(name);
        EXPECT_EQ(Lines("draw surface"), 0);
        EXPECT_EQ(BlendAfter(), "normal");
    }
    // 1312 x 752 is the 1280 x 720 screen with 16 pixels more on each side, which fits the draw at
    // -16 -16 checked below. The instances o496 and o590 from the first loop are used again.
    Global(75).AssignSurface(vrt::Builtin_surface_create(1312, 752));
    for (int object : {496, 590}) {
        Draw("o" + std::to_string(object));
        ASSERT_EQ(Lines("draw surface "), 1) << object;
        for (const std::string& l : world.Trace()) {
            if (l.rfind("draw surface ", 0) == 0) {
                EXPECT_NE(l.find(" -16 -16"), std::string::npos) << l;
            }
        }
        EXPECT_EQ(BlendAfter(), "normal");
    }
}

TEST_F(EffectDraw, ShrinkingGlowDestroysItselfOnce) {
    Make("g", 398, {{434, "20"}});
    std::vector<double> radii;
    // The radius falls by 2 per draw, so 20 gives eleven draws, the last at 0, and the instance
    // goes with that one. The other conditions end the loop if it goes sooner; the list of radii
    // then comes out short and the comparison shows where.
    for (int i = 0; i < 11 && world.Named("g") != nullptr && world.CountInstances(398) == 1; ++i) {
        Draw("g");
        radii.push_back(CircleRadius());
    }
    EXPECT_EQ(radii, (std::vector<double>{20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0}));
    EXPECT_EQ(world.CountInstances(398), 0);
    // Already at 0 on its first draw: drawn once and destroyed. A later
    // view's call in the same frame destroys nothing more.
    Self g = Make("h", 398, {{434, "0"}});
    // The handler is called directly so that both calls come before any flush. The destroy is then
    // still pending and can be counted: one, although the handler ran twice at radius 0.
    const vrt::EventHandler handler = vrt::FindEventHandler(398, kDraw, 0);
    ASSERT_TRUE(handler);
    handler(g, g);
    handler(g, g);
    EXPECT_EQ(vrt::PendingDestroyCount(), 1u);
    vrt::FlushPendingDestroys();
    EXPECT_EQ(world.CountInstances(398), 0);
}

// ------------------------------------------ sweeping, worn, turning parts

TEST_F(EffectDraw, SweepingHeadRestsAtBothEnds) {
    Make("h", 355, {{126, "-10"}, {79, "0"}, {61, "0"}});
    // Down by 0.2 to the first value at or below -30; the next call starts
    // the rest and moves it back up by 0.2; 120 calls without a move; up to
    // the first value at or above 30; the next call starts the rest there.
    int firstLow = 0, firstHigh = 0;
    double lowValue = 0, highValue = 0;
    std::vector<std::pair<int, double>> rests;  // (call, angle when the rest starts)
    double previous = -10;
    // 700 calls are enough for two rests and too few for a third: about 100 calls down, 120 of
    // rest, 299 up and 120 of rest make some 640, and the way down again takes about 300 more.
    for (int call = 1; call <= 700; ++call) {
        ASSERT_TRUE(world.FireEvent("h", kDraw, 0));
        world.ClearTrace();
        const double angle = Real("h", 126);
        const int rest = Var(world.Named("h"), 61).ToInt();
        if (firstLow == 0 && angle <= -30) {
            firstLow = call;
            lowValue = angle;
        }
        if (firstHigh == 0 && angle >= 30) {
            firstHigh = call;
            highValue = angle;
        }
        // The counter in variable 61 holds 120 only on the call that starts a rest, so each rest
        // is recorded once, with the angle it is held at.
        if (rest == 120) rests.emplace_back(call, angle);
        if (rest > 0 && rest < 120) {
            EXPECT_DOUBLE_EQ(angle, previous) << call;
        }
        previous = angle;
    }
    ASSERT_GE(rests.size(), 2u);
    EXPECT_EQ(rests[0].first, firstLow + 1);
    EXPECT_NEAR(rests[0].second, lowValue + 0.2, 1e-9);
    // After the call that starts the rest come 120 calls without a move, then 299 steps of 0.2
    // from about -29.8 up to 30. It is a lower bound because rounding in the repeated sums may
    // cost one step more.
    EXPECT_GE(firstHigh, rests[0].first + 120 + 299);
    EXPECT_EQ(rests[1].first, firstHigh + 1);
    EXPECT_DOUBLE_EQ(rests[1].second, highValue);
    // The head: 5 units along the base's angle, turned by the sweep.
    ASSERT_TRUE(world.SetVariable("h", 61, "5"));
    ASSERT_TRUE(world.SetVariable("h", 126, "12"));
    // A counter of 5 holds the angle for five draws while it runs down to 0; the sixth draw is the
    // first to move it.
    for (int i = 0; i < 5; ++i) Draw("h");
    EXPECT_DOUBLE_EQ(Real("h", 126), 12);
    Draw("h");
    EXPECT_NE(Real("h", 126), 12);
    ASSERT_EQ(Drawn(607).size(), 1u);
    // The base's angle is 0, so the 5 units all go into x: 100 + 5.
    EXPECT_DOUBLE_EQ(Drawn(607)[0].x, 105);
}

TEST_F(EffectDraw, WornAndTurningParts) {
    Make("m", 365);
    Draw("m");
    EXPECT_EQ(Drawn(22).size(), 2u);
    EXPECT_EQ(Calls("DrawSpriteWithShadow"), 1);
    EXPECT_TRUE(Has("script DrawSpriteWithShadow self=" + std::to_string(Var(world.Named("m"), vrt::kVarId).ToInt()) +
                    " other=" + std::to_string(Var(world.Named("m"), vrt::kVarId).ToInt()) + " (1)"));

    Make("t", 389, {{63, "1"}, {38, "45"}, {10, "10"}});
    Draw("t");
    EXPECT_EQ(Drawn(22).size(), 2u);
    ASSERT_EQ(Drawn(731).size(), 1u);  // the cap, no shadow
    // Angles are compared with a tolerance because the back end keeps them in single precision.
    // Variable 38 is 45 and variable 10 is 10, so the result tells which of the two turns the
    // part.
    EXPECT_NEAR(Drawn(731)[0].angle, 45, 1e-4);
    ASSERT_TRUE(world.SetVariable("t", 63, "2"));
    Draw("t");
    EXPECT_EQ(Drawn(22).size(), 0u);
    ASSERT_EQ(Drawn(712).size(), 2u);
    // Drawn keeps the drawing order, so index 1 is the later draw of the pair. Sprite 712 follows
    // variable 10 and sprite 708 follows variable 38.
    EXPECT_NEAR(Drawn(712)[1].angle, 10, 1e-4);
    ASSERT_EQ(Drawn(708).size(), 2u);
    EXPECT_NEAR(Drawn(708)[1].angle, 45, 1e-4);
    EXPECT_EQ(Drawn(731).size(), 1u);
}

// ----------------------------------------------------------------- flare

TEST_F(EffectDraw, FlareFromTheStartingValues) {
    Make("f", 414, {{79, "0"}, {64, "0"}, {61, "300"}, {65, "2"}});
    ASSERT_TRUE(world.SetGlobal(70, "0"));
    Draw("f");
    EXPECT_EQ(Lines("draw "), 0);  // idle: nothing at all
    ASSERT_TRUE(world.SetVariable("f", 79, "1"));
    int full = 0, fading = 0, empty = 0;
    int oldest = 0, middle = 0, newest = 0;
    std::vector<int> lastFrames(3, -1);
    // Variable 64 climbs by 0.02 to 1 in 50 calls and is held until variable 61's 300 calls are
    // over. It then falls by 0.001 from call 301, which takes 1000 calls and ends near call 1300.
    // The remaining calls check that it stays at 0.
    for (int call = 1; call <= 1400; ++call) {
        world.ClearTrace();
        world.SpriteShapes().clear();
        ASSERT_TRUE(world.FireEvent("f", kDraw, 0));
        const double s = Real("f", 64);
        if (call == 1) {
            EXPECT_GE(GlobalReal(70), 35.34 - 1e-9);
            EXPECT_DOUBLE_EQ(s, 0.02);
        }
        if (full == 0 && s == 1) full = call;
        if (fading == 0 && Var(world.Named("f"), 79).ToInt() == 2) {
            fading = call;
            EXPECT_NEAR(s, 0.999, 1e-9);
        }
        if (empty == 0 && fading != 0 && s == 0) empty = call;
        // The flare's layers, told apart by their frames' distance to 65.
        const auto flares = Drawn(744);
        for (const auto& f : flares) {
            // Variable 65 has already moved on by 0.33 when it is read here, so that step is taken
            // off to get the position the draw used. After the first call it is 2.33, which gives
            // position 2, and a flare at frame 2 has age 0.
            const double position = Real("f", 65) - 0.33;
            const int age = static_cast<int>(position) - f.frame;
            if (age == 2) ++oldest, lastFrames[0] = f.frame;
            if (age == 1) ++middle, lastFrames[1] = f.frame;
            if (age == 0) ++newest, lastFrames[2] = f.frame;
        }
    }
    EXPECT_EQ(full, 50);
    EXPECT_DOUBLE_EQ(Real("f", 64), 0);
    EXPECT_EQ(fading, 301);
    EXPECT_NEAR(empty, 1300, 2);
    // Each layer lasts until its own frame passes 17. The newest covers positions 2 to 18, 16 /
    // 0.33 or 49 calls; the middle one, a frame behind, runs to 19 in 52 calls, and the oldest to
    // 20 in 55.
    EXPECT_EQ(oldest, 55);
    EXPECT_EQ(middle, 52);
    EXPECT_EQ(newest, 49);
    EXPECT_EQ(lastFrames, (std::vector<int>{17, 17, 17}));
}

// --------------------------------------------------------- attached parts

TEST_F(EffectDraw, HingedAndAimingParts) {
    Make("b", 481, {{7, "sprite 833"}, {446, "0"}, {447, "90"}});
    for (const char* frame : {"20", "48"}) {
        ASSERT_TRUE(world.SetVariable("b", 28, frame));
        Draw("b");
        EXPECT_EQ(Drawn(834).size(), 0u) << frame;
        EXPECT_EQ(Drawn(838).size(), 1u);
    }
    // Two draws have opened the hinge by 3 each, although the aiming part was not drawn at either
    // frame.
    EXPECT_EQ(world.ShowVariable("b", 446), "int 6");
    // In the window without object 44: drawn at its unchanged angle.
    ASSERT_TRUE(world.SetVariable("b", 28, "30"));
    Draw("b");
    ASSERT_EQ(Drawn(834).size(), 1u);
    EXPECT_NEAR(Drawn(834)[0].angle, 90, 1e-4);
    EXPECT_EQ(Calls("TurnAngleTowards"), 0);
    // With object 44: turned through the script, towards the player.
    Make("p", 44, {{36, "100"}, {37, "0"}});
    Draw("b");
    // TurnAngleTowards(90, the direction to the player straight above, 6): 90 stays.
    EXPECT_NEAR(Var(world.Named("b"), 447).ToReal(), 90, 1e-9);
    // Sprite 839: the hinge opens to 90 and stays, no aiming part.
    ASSERT_TRUE(world.SetVariable("b", 7, "sprite 839"));
    // At 3 per draw, 40 draws would add 120, so the value read below shows the stop at 90.
    for (int i = 0; i < 40; ++i) Draw("b");
    EXPECT_EQ(world.ShowVariable("b", 446), "int 90");
    EXPECT_EQ(Drawn(834).size(), 0u);
}

TEST_F(EffectDraw, MaskFollowsTheFigure) {
    Make("m", 493, {{7, "sprite 934"}, {74, "0"}});
    ASSERT_TRUE(world.SetGlobal(58, "5"));
    struct Case {
        const char* sprite;
        const char* frame;
        double x, y;
    };
    // The frames 0.49 and 0.5, and 8.99 and 9, stand on either side of a change of offset, so each
    // pair fixes where the mask moves by one pixel. The mask's own frame comes from global 58,
    // hence the 5.
    for (const Case& c : std::vector<Case>{{"sprite 934", "0.5", 100, 93},
                                          {"sprite 934", "0.49", 100, 92},
                                          {"sprite 934", "3", 100, 94},
                                          {"sprite 935", "8.99", 116, 91},
                                          {"sprite 935", "9", 117, 91},
                                          {"sprite 851", "0", 118, 82}}) {
        ASSERT_TRUE(world.SetVariable("m", 7, c.sprite));
        ASSERT_TRUE(world.SetVariable("m", 28, c.frame));
        Draw("m");
        ASSERT_EQ(Drawn(237).size(), 1u) << c.sprite << " " << c.frame;
        EXPECT_DOUBLE_EQ(Drawn(237)[0].x, c.x) << c.sprite << " " << c.frame;
        EXPECT_DOUBLE_EQ(Drawn(237)[0].y, c.y) << c.sprite << " " << c.frame;
        EXPECT_EQ(Drawn(237)[0].frame, 5);
    }
    ASSERT_TRUE(world.SetVariable("m", 7, "sprite 940"));
    Draw("m");
    EXPECT_EQ(Drawn(939).size(), 1u);
    EXPECT_EQ(Drawn(237).size(), 0u);
}

// ------------------------------------------------- explosion, cycling glow

TEST_F(EffectDraw, ExplosionThenBurningFlames) {
    Make("e", 486, {{65, "0"}});
    Draw("e");
    EXPECT_EQ(Frames(844), std::vector<int>{0});
    EXPECT_EQ(Frames(845), std::vector<int>{0});
    int calls = 1;
    while (Real("e", vrt::kVarImageIndex) < 8) {
        Draw("e");
        ++calls;
    }
    // 27 calls fit a step of about 0.3: 26 calls reach 7.8 and the next one 8.1, the first value
    // not below 8.
    EXPECT_EQ(calls, 27);
    EXPECT_EQ(Frames(844), (std::vector<int>{8, 8, 8}));
    // The layer at F - 3 (F from 0.25 on): frames 2, 1, 0 before counting up.
    std::vector<int> back;
    for (int i = 0; i < 15; ++i) {
        Draw("e");
        back.push_back(Frames(846)[1]);
    }
    ASSERT_TRUE(world.SetVariable("e", 65, "0"));
    back.clear();
    for (int i = 0; i < 16; ++i) {
        Draw("e");
        back.push_back(Frames(846)[1]);
    }
    // F grows by 0.25 per draw and the frame is the distance from F to 3 without its fraction. F
    // from 0.25 to 1 gives 2 four times, up to 2 gives 1 four times, 2.25 to 3.75 gives 0 seven
    // times, and F = 4 gives 1.
    EXPECT_EQ(back, (std::vector<int>{2, 2, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(BlendAfter(), "normal");
}

TEST_F(EffectDraw, CyclingGlowAndHueCycle) {
    Make("c", 521, {{215, "254.5"}});
    // A blend mode is set before the first draw, so that the normal blend found at the end is the
    // handler's doing and not just the state the test began with.
    vrt::Builtin_draw_set_blend_mode(2);
    Draw("c");
    EXPECT_DOUBLE_EQ(Real("c", 215), 255);
    Draw("c");
    // 255 is itself a value of the cycle: the wrap comes on the following draw, which restarts
    // from 0 and adds the step of 0.5.
    EXPECT_DOUBLE_EQ(Real("c", 215), 0.5);
    EXPECT_EQ(Drawn(22).size(), 2u);
    EXPECT_EQ(Drawn(22)[1].frame, 1);
    EXPECT_EQ(Drawn(905).size(), 1u);
    EXPECT_EQ(BlendAfter(), "normal");

    for (int object : {588, 603}) {
        const std::string name = "h" + std::to_string(object);
        Make(name, object, {{215, "254"}, {28, "5"}});
        std::vector<double> hues;
        for (int i = 0; i < 5; ++i) {
            Draw(name);
            hues.push_back(Real(name, 215));
        }
        EXPECT_EQ(hues, (std::vector<double>{254.25, 254.5, 254.75, 255, 0.25})) << object;
        // The instance's own frame index is 5, so frames 0 and 1 show that the handler picks its
        // layers itself.
        EXPECT_EQ(Frames(22), (std::vector<int>{0, 1}));
        int additive = 0, subtractive = 0;
        for (const std::string& l : world.Trace()) {
            additive += l.find("blend additive") != std::string::npos;
            subtractive += l.find("blend subtractive") != std::string::npos;
        }
        EXPECT_EQ(additive, 1);  // frame 0 added, then frame 1 subtracted
        EXPECT_EQ(subtractive, 1);
        EXPECT_EQ(BlendAfter(), "normal");
        EXPECT_DOUBLE_EQ(Real(name, 43), 20);
    }
}

// ------------------------------------------------------ proximity highlight

TEST_F(EffectDraw, ProximityHighlights) {
    struct Member {
        int object, overlay;
    };
    for (const Member& m : std::vector<Member>{{535, 1501}, {536, 1502}, {537, 1503}}) {
        const std::string name = "x" + std::to_string(m.object);
        Make(name, m.object, {{225, "0"}, {43, "0"}});
        ASSERT_TRUE(world.SetGlobal(58, "1"));
        // No player: never highlighted, frame 1 plainly.
        Draw(name);
        EXPECT_EQ(Frames(22), (std::vector<int>{0, 1}));
        EXPECT_EQ(Drawn(m.overlay).size(), 0u);
        ASSERT_TRUE(world.SetGlobal(58, "0"));
        // The limit is strict: at a distance of exactly 24 nothing is highlighted and variable 43
        // stays 0, while at 23.9 the overlay appears and 43 starts to count by 4.
        Self p = Make("p" + name, 44, {{36, "124"}, {37, "100"}});  // exactly 24 away
        Draw(name);
        EXPECT_EQ(Drawn(m.overlay).size(), 0u) << m.object;
        EXPECT_EQ(world.ShowVariable(name, 43), "int 0");
        SetReal(Var(p, vrt::kVarX), 123.9);
        Draw(name);
        ASSERT_EQ(Drawn(m.overlay).size(), 1u) << m.object;
        EXPECT_FLOAT_EQ(Drawn(m.overlay)[0].alpha, 0.2f);
        EXPECT_DOUBLE_EQ(Drawn(22)[2].y, 100 - 1.5);
        EXPECT_EQ(world.ShowVariable(name, 43), "int 4");
        // Done: frame 0 only, near or not.
        ASSERT_TRUE(world.SetVariable(name, 225, "1"));
        ASSERT_TRUE(world.SetGlobal(58, "1"));
        Draw(name);
        EXPECT_EQ(Frames(22), std::vector<int>{0});
        // The player is destroyed and flushed before the next object's turn, since that turn
        // begins with the case without a player.
        Tmp me = InstanceRef(p);
        vrt::Builtin_instance_destroy(me.handle());
        vrt::FlushPendingDestroys();
    }
}

// ----------------------------------------------------------- extra layers

TEST_F(EffectDraw, ExtraLayers) {
    // 549: the second sprite only while moving.
    Make("w", 549, {{39, "0"}, {38, "30"}});
    Draw("w");
    EXPECT_EQ(Drawn(978).size(), 0u);
    ASSERT_TRUE(world.SetVariable("w", 39, "2"));
    Draw("w");
    EXPECT_EQ(Drawn(978).size(), 1u);
    // 561: variable 101 stops at 95 (overshooting by less than 0.25); the
    // frame winds down to -0.25; the mask with global 72 only.
    Make("l", 561, {{241, "sprite 1071"}, {101, "0"}, {95, "0.6"}, {28, "0.25"}, {72, "1"}});
    ASSERT_TRUE(world.SetGlobal(72, "0"));
    // Steps of 0.25 take variable 101 to 0.75, the first value not below 0.6, and the frame from
    // 0.25 through 0 to -0.25. Five draws go past both ends, so the values must also hold there.
    for (int i = 0; i < 5; ++i) Draw("l");
    EXPECT_DOUBLE_EQ(Real("l", 101), 0.75);
    EXPECT_DOUBLE_EQ(Real("l", vrt::kVarImageIndex), -0.25);
    EXPECT_EQ(Calls("DrawSpriteWithShadow"), 0);
    ASSERT_TRUE(world.SetGlobal(72, "1"));
    Draw("l");
    EXPECT_EQ(Calls("DrawSpriteWithShadow"), 1);
    // 562 tests its own variable 72, and keeps the direction to the mouse.
    Make("g", 562, {{72, "0"}});
    vrt::Builtins().mouse_x.value->AssignInt(100);
    vrt::Builtins().mouse_y.value->AssignInt(0);
    Draw("g");
    EXPECT_EQ(Calls("DrawSpriteWithShadow"), 0);
    EXPECT_DOUBLE_EQ(Real("g", 43), 90);
    ASSERT_TRUE(world.SetVariable("g", 72, "1"));
    Draw("g");
    EXPECT_EQ(Calls("DrawSpriteWithShadow"), 1);
    // 571 rises while object 1's variable 67 is 1.
    Make("r", 571, {{493, "0"}});
    Self control = Make("c", 1, {{67, "1"}, {64, "0"}});
    ASSERT_NE(control, nullptr);
    // Only r's draw is fired, so the change in c comes from r's handler: each draw takes 1 from
    // variable 493 and adds 8 to c's variable 64.
    for (int i = 0; i < 3; ++i) Draw("r");
    EXPECT_EQ(world.ShowVariable("r", 493), "int -3");
    EXPECT_EQ(world.ShowVariable("c", 64), "int 24");
}

TEST_F(EffectDraw, ReleaseLoopsAndTheQueuedSprite) {
    Make("k", 548, {{107, "0"}, {10, "0"}});
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    // Empties the queue left by earlier steps, so that the count of 1 below is k's own sprite.
    vrt::Objects()->DrawQueuedSprites();
    Draw("k");
    EXPECT_EQ(vrt::Objects()->QueuedDrawCount(), 1u);
    vrt::Objects()->DrawQueuedSprites();
    EXPECT_EQ(Real("k", 43), 8);
    // Stage 1 with a text box open: nothing changes in 67 or 427.
    Make("q1", 67, {{85, "0"}});
    Make("q2", 67, {{85, "0"}});
    Make("i1", 427, {{79, "0"}});
    Make("i2", 427, {{79, "0"}});
    ASSERT_TRUE(world.SetVariable("k", 107, "1"));
    Make("box", 68);
    Draw("k");
    EXPECT_EQ(world.ShowVariable("q1", 85), "int 0");
    EXPECT_EQ(world.ShowVariable("i1", 79), "int 0");
    EXPECT_EQ(vrt::Objects()->QueuedDrawCount(), 0u);
    EXPECT_EQ(Real("k", 43), 8);
    Tmp box = InstanceRef(world.Named("box"));
    vrt::Builtin_instance_destroy(box.handle());
    // An item destroyed (not yet flushed) is left out of the walk.
    Tmp item = InstanceRef(world.Named("i2"));
    vrt::Builtin_instance_destroy(item.handle());
    // Both the box and i2 are gone before the next draw. With no text box in the way, stage 1 now
    // sets the variables of q1, q2 and i1 to 1.
    vrt::FlushPendingDestroys();
    Draw("k");
    for (const char* p : {"q1", "q2"}) EXPECT_EQ(world.ShowVariable(p, 85), "int 1");
    EXPECT_EQ(world.ShowVariable("i1", 79), "int 1");
}

// ------------------------------------------------------------------ props

TEST_F(EffectDraw, CarriedPropLetsGoOnce) {
    Self carrier = Make("c", 22, {{39, "2"}});
    Make("p", 582, {{29, "0"}, {10, "90"}});
    {
        Tmp ref = InstanceRef(carrier);
        Set(Var(world.Named("p"), 201), ref);
    }
    // The sound list keeps growing across draws, so its length is noted here and later checks look
    // only at what was added.
    size_t from = world.SoundCalls().size();
    Draw("p");
    EXPECT_DOUBLE_EQ(Real("p", vrt::kVarX), 100);
    EXPECT_NEAR(Real("p", vrt::kVarY), 98, 1e-9);  // 2 ahead along 90
    EXPECT_EQ(world.SoundCalls().size(), from);
    ASSERT_TRUE(world.SetVariable("c", 39, "0"));
    Draw("p");
    std::vector<std::string> sounds(world.SoundCalls().begin() + static_cast<std::ptrdiff_t>(from),
                                    world.SoundCalls().end());
    EXPECT_EQ(sounds, (std::vector<std::string>{"play 19", "play 18", "play 6"}));
    EXPECT_DOUBLE_EQ(Real("p", vrt::kVarImageSpeed), 0.15);
    Draw("p");
    // The length stays at three more than before: a second draw after letting go plays nothing
    // again.
    EXPECT_EQ(world.SoundCalls().size(), from + 3);

    // A destroyed carrier: lets go without moving.
    Self other = Make("d", 22, {{39, "2"}});
    Make("q", 582, {{29, "0"}, {36, "50"}, {37, "60"}});
    {
        Tmp ref = InstanceRef(other);
        Set(Var(world.Named("q"), 201), ref);
        // Destroyed after its reference was stored in variable 201, so q's draw meets a carrier
        // that no longer exists. It plays the three sounds of letting go and stays at x 50.
        vrt::Builtin_instance_destroy(ref.handle());
        vrt::FlushPendingDestroys();
    }
    from = world.SoundCalls().size();
    Draw("q");
    EXPECT_DOUBLE_EQ(Real("q", vrt::kVarX), 50);
    EXPECT_EQ(world.SoundCalls().size(), from + 3);
}

TEST_F(EffectDraw, LayeredProps) {
    Make("o", 608, {{9, "1"}});
    Draw("o");
    ASSERT_EQ(Drawn(1069).size(), 1u);
    EXPECT_FLOAT_EQ(Drawn(1069)[0].alpha, 0.3f);
    Make("u", 609);
    Draw("u");
    // The first shape is the one drawn underneath the other three, so sprite 1070 must come before
    // them.
    EXPECT_EQ(world.SpriteShapes()[0].sprite, 1070);
    EXPECT_EQ(world.SpriteShapes().size(), 4u);
    // 610: the layer's frame to 11 in 44 calls; its own frame 3 to 0 in 6.
    Make("l", 610, {{241, "sprite 1071"}, {101, "0"}, {95, "11"}, {28, "3"}});
    // The frame loses 0.5 per draw and stops at 0, while variable 101 gains 0.25 and needs 44
    // draws for 11. The extra draw after those checks that it does not pass the limit.
    for (int i = 0; i < 6; ++i) Draw("l");
    EXPECT_DOUBLE_EQ(Real("l", vrt::kVarImageIndex), 0);
    for (int i = 6; i < 44; ++i) Draw("l");
    EXPECT_DOUBLE_EQ(Real("l", 101), 11);
    Draw("l");
    EXPECT_DOUBLE_EQ(Real("l", 101), 11);
    // 611: the mask while global 72 is true.
    Make("m", 611, {{101, "0"}, {95, "1"}});
    ASSERT_TRUE(world.SetGlobal(72, "0"));
    Draw("m");
    EXPECT_EQ(Calls("DrawSpriteWithShadow"), 0);
    EXPECT_EQ(Drawn(22).size(), 2u);
    // 2 and not 1, to show that a true value is enough to bring the mask. Variable 101 has gained
    // 0.2 on each of the two draws.
    ASSERT_TRUE(world.SetGlobal(72, "2"));
    Draw("m");
    EXPECT_EQ(Calls("DrawSpriteWithShadow"), 1);
    EXPECT_DOUBLE_EQ(Real("m", 101), 0.4);
}

}  // namespace
