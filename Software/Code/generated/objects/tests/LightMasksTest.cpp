// The light masks redrawn in the step: the mote mask (496) and the beam mask
// (499), read through the drawing records made into their surfaces.
#include "Objects361aWorld.h"

#include <sstream>

#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/Maths.h"

namespace vgame::handlers {
void Object496_Step(Self self, Self other);
void Object499_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// A drawing call read back: its kind, its numbers and its colours' text.
struct Drawn {
    std::string kind;
    std::vector<double> numbers;
    std::string colours;
};

class LightMasks : public Objects361aWorld {
protected:
    void SetUp() override {
        Objects361aWorld::SetUp();
        View(100, 50, 640, 360);
    }
    static void Lose(ScriptValueInterface& holder) {
        vrt::Builtin_surface_free(slice::SurfaceOf(holder));
        Tmp none = Undefined();
        Set(holder, none);
    }
    static void View(double x, double y, double w, double h) {
        vrt::BuiltinGlobals& g = vrt::Builtins();
        for (auto [array, value] : {std::pair{&g.view_xview, x}, {&g.view_yview, y}, {&g.view_wview, w}, {&g.view_hview, h}}) {
            Tmp e = slice::View0(*array);
            SetReal(e, value);
        }
    }
    // A new surface in `holder`; the one it held is freed.
    int32_t NewSurface(ScriptValueInterface& holder) {
        Lose(holder);
        vrt::SurfaceHandle* s = vrt::Builtin_surface_create(64, 64);
        holder.AssignSurface(s);
        return s->Get();
    }
    // The drawing calls recorded since the last read, with the target and
    // blend each was made under; anything else (the state line) dropped.
    struct Call {
        Drawn drawn;
        std::string target, blend;
    };
    std::vector<Call> Calls() {
        world.Create(Name(), 9, 2000, 2000);  // collects the records
        std::vector<Call> out;
        std::string target = "?", blend = "?";
        for (const std::string& l : world.Trace()) {
            std::istringstream in(l);
            std::string word;
            in >> word;
            if (word == "state") {
                while (in >> word) {
                    if (word == "target") in >> target;
                    if (word == "blend") in >> blend;
                }
                continue;
            }
            if (word != "draw") continue;
            Call c{{}, target, blend};
            in >> c.drawn.kind;
            double n;
            while (in >> n) c.drawn.numbers.push_back(n);
            in.clear();
            std::getline(in, c.drawn.colours);
            out.push_back(c);
        }
        return out;
    }
    void SetElement(ScriptValueInterface& array, uint32_t i, double value) {
        Tmp e = Element(array, i);
        SetReal(e, value);
    }
    double ElementOf(ScriptValueInterface& array, uint32_t i) {
        Tmp e = Element(array, i);
        return e->ToReal();
    }
    // A mote mask whose 30 motes stand still at (400, 200) with radius 2.
    Self MoteMask() {
        Self m = world.Create(Name(), 496, 0, 0);
        for (uint32_t i = 0; i < 30; ++i) {
            SetElement(Global(31), i, 400);
            SetElement(Global(32), i, 200);
            SetElement(Var(m, 256), i, 2);
            SetElement(Var(m, 150), i, 0);
            SetElement(Var(m, 103), i, 0);
            SetElement(Var(m, 126), i, 0);
        }
        return m;
    }
};

TEST_F(LightMasks, TheMoteMaskSubtractsTheLightsAndAddsTheMotes) {
    Self m = MoteMask();
    const std::string surface = std::to_string(NewSurface(Global(75)));
    Self lamp = Make(Name(), 153, 200, 150);
    SetReal(Var(lamp, 314), 1.0);
    Var(lamp, 102).AssignColor(*vrt::Builtins().c_white.value->GetColor());
    SetInt(Var(lamp, 252), 20);
    Make(Name(), 0, 300, 100);
    world.Trace().clear();
    ScriptedRandom draws(std::vector<double>(200, 0.5));
    Object496_Step(m, m);
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 32u);
    for (const Call& c : calls) EXPECT_EQ(c.target, surface);
    // The lamp: at its place on the surface, radius 20 x 1.05, its strength
    // 1 x 0.95 towards white at the centre.
    EXPECT_EQ(calls[0].blend, "subtractive");
    EXPECT_EQ(calls[0].drawn.kind, "circle_colored");
    ASSERT_EQ(calls[0].drawn.numbers.size(), 3u);
    EXPECT_NEAR(calls[0].drawn.numbers[0], 116, 1e-3);
    EXPECT_NEAR(calls[0].drawn.numbers[1], 116, 1e-3);
    EXPECT_NEAR(calls[0].drawn.numbers[2], 21, 1e-3);
    EXPECT_EQ(calls[0].drawn.colours, "[0.95 0.95 0.95 1] [0 0 0 1]");
    // The target: radius 32 + 2, grey fading to black.
    EXPECT_NEAR(calls[1].drawn.numbers[0], 216, 1e-3);
    EXPECT_NEAR(calls[1].drawn.numbers[1], 66, 1e-3);
    EXPECT_NEAR(calls[1].drawn.numbers[2], 34, 1e-3);
    EXPECT_EQ(calls[1].drawn.colours, "[0.501961 0.501961 0.501961 1] [0 0 0 1]");
    // The motes, additive: radius 2 + 0.25, white fading to black.
    for (size_t k = 2; k < calls.size(); ++k) {
        EXPECT_EQ(calls[k].blend, "additive");
        EXPECT_NEAR(calls[k].drawn.numbers[2], 2.25, 1e-3);
        EXPECT_EQ(calls[k].drawn.colours, "[1 1 1 1] [0 0 0 1]");
    }
    EXPECT_EQ(Show(m, 46), "int 30");
}

TEST_F(LightMasks, AMoteMovesTurnsAndWrapsRoundTheBand) {
    View(0, 0, 640, 360);
    Self m = MoteMask();
    NewSurface(Global(75));
    struct Case { const char* what; double x, y, speed, direction, turn; double x2, y2, direction2; };
    const Case cases[] = {
        {"moving right by 2, turning by 3", 400, 200, 2, 0, 3, 402, 200, 3},
        {"on the left bound: no wrap", -16, 200, 0, 0, 0, -16, 200, 0},
        {"past the left bound: on by the width + 32", -17, 200, 0, 0, 0, 655, 200, 0},
        {"past the top bound", 400, -17, 0, 0, 0, 400, 375, 0},
        {"past the lower bound (the height + 16)", 400, 377, 0, 0, 0, 400, -15, 0},
        {"past the right bound (the width + 16)", 657, 200, 0, 0, 0, -15, 200, 0},
        {"moving up by 3 past the top", 400, -15, 3, 90, 0, 400, 374, 90},
    };
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        SetElement(Global(31), i, cases[i].x);
        SetElement(Global(32), i, cases[i].y);
        SetElement(Var(m, 103), i, cases[i].speed);
        SetElement(Var(m, 150), i, cases[i].direction);
        SetElement(Var(m, 126), i, cases[i].turn);
    }
    ScriptedRandom draws(std::vector<double>(200, 0.5));
    Object496_Step(m, m);
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_NEAR(ElementOf(Global(31), i), cases[i].x2, 1e-9);
        EXPECT_NEAR(ElementOf(Global(32), i), cases[i].y2, 1e-9);
        EXPECT_NEAR(ElementOf(Var(m, 150), i), cases[i].direction2, 1e-9);
    }
}

TEST_F(LightMasks, AMoteDrawsANewTurnRateOneStepInThirty) {
    Self m = MoteMask();
    NewSurface(Global(75));
    // Clear colour 2 draws, then per mote: radius, turn test (2 / 30 gives
    // round 2 for mote 0 only) and the new rate 0.75 x 8 - 4.
    std::vector<double> fractions(200, 0.5);
    fractions[3] = 2.0 / 30;
    fractions[4] = 0.75;
    ScriptedRandom draws(fractions);
    Object496_Step(m, m);
    EXPECT_DOUBLE_EQ(ElementOf(Var(m, 126), 0), 2);
    EXPECT_DOUBLE_EQ(ElementOf(Var(m, 126), 1), 0);
}

TEST_F(LightMasks, WithoutItsSurfaceAMaskDrawsNothingAndKeepsTheTargetBalanced) {
    Self m = MoteMask();
    Lose(Global(75));
    // Mote 0 moves right by 2 and turns by 3 a step; one lamp of object 153
    // and one target of object 44's family flicker.
    SetElement(Var(m, 103), 0, 2);
    SetElement(Var(m, 126), 0, 3);
    Self light = Make(Name(), 153, 200, 150);
    Var(light, 102).AssignColor(*vrt::Builtins().c_white.value->GetColor());
    Make(Name(), 0, 300, 100);
    Self beams = world.Create(Name(), 499, 0, 0);
    Lose(Var(beams, 237));
    SetInt(Var(beams, 413), 0);
    SetInt(Global(639), 0);
    Self lamp = Make(Name(), 500, 200, 200);
    SetInt(Var(lamp, 43), 7);
    SetInt(Var(m, 46), 7);
    world.ClearLog();
    world.Trace().clear();
    {
        // Each step: the clear colour's 2 draws, the lamp's 2, the target's
        // 1, then a radius and a turn test for each of the 30 motes (a turn
        // test of 0.5 x 30 rounds to 15: no new rate).
        ScriptedRandom draws(std::vector<double>(200, 0.5));
        for (int k = 0; k < 2; ++k) {
            Object496_Step(m, m);
            Object499_Step(beams, beams);
        }
        EXPECT_EQ(draws.Taken(), 2 * (2 + 2 + 1 + 30 * 2));
    }
    EXPECT_TRUE(Calls().empty());
    // The motes move and turn as on a step with the surface: 2 along 0
    // degrees, then 2 along 3 degrees.
    EXPECT_NEAR(ElementOf(Global(31), 0), 402 + vrt::Builtin_lengthdir_x(2, 3), 1e-9);
    EXPECT_NEAR(ElementOf(Global(32), 0), 200 + vrt::Builtin_lengthdir_y(2, 3), 1e-9);
    EXPECT_DOUBLE_EQ(ElementOf(Var(m, 150), 0), 6);
    EXPECT_DOUBLE_EQ(ElementOf(Global(31), 1), 400);
    EXPECT_EQ(Show(m, 46), "int 30");
    // The beams turn and change colour though nothing is drawn: +4 a step,
    // the last beam of the second step coloured by its turn of 11.
    EXPECT_EQ(Var(lamp, 43).ToReal(), 15);
    EXPECT_EQ(Show(lamp, 46), "int 4");
    const vrt::ColorValue last = vrt::Builtin_merge_color(*vrt::Builtins().c_yellow.value->GetColor(),
                                                          *vrt::Builtins().c_orange.value->GetColor(),
                                                          0.5 + vrt::Builtin_lengthdir_x(0.5, 11 * 0.71 + 270));
    ASSERT_NE(Var(lamp, 102).GetColor(), nullptr);
    EXPECT_EQ(Var(lamp, 102).GetColor()->Pack(), last.Pack());
    EXPECT_EQ(G(639), "int 1");  // the flicker flag is still kept
    int warnings = 0;
    for (const std::string& l : world.LogLines()) warnings += l.find("mask surface does not exist") != std::string::npos;
    EXPECT_EQ(warnings, 0);  // the masks' accounts log nothing
    // A mask with its surface draws into it; a draw afterwards goes to the
    // screen again.
    const std::string surface = std::to_string(NewSurface(Global(75)));
    Object496_Step(m, m);
    vrt::Builtin_draw_circle_color(1, 1, 1, *vrt::Builtins().c_white.value->GetColor(),
                                   *vrt::Builtins().c_white.value->GetColor(), false);
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 33u);  // the lamp, the target, the motes
    EXPECT_EQ(calls[31].target, surface);
    EXPECT_NE(calls[32].target, surface);
    EXPECT_EQ(calls[32].blend, "normal");
}

// ---------------------------------------------------------- the beam mask

class BeamMask : public LightMasks {
protected:
    Self Mask(int flicker, int lit) {
        Self m = world.Create(Name(), 499, 0, 0);
        surface = std::to_string(NewSurface(Var(m, 237)));
        SetInt(Var(m, 413), flicker);
        SetInt(Global(639), lit);
        return m;
    }
    std::string surface;
};

TEST_F(BeamMask, TheFlickerFlag) {
    struct Case { const char* what; int flicker, lit; std::vector<const char*> flags; };
    const Case cases[] = {
        {"steady", 0, 0, {"int 1", "int 1", "int 1"}},
        {"any other mode is steady", 2, 0, {"int 1", "int 1", "int 1"}},
        {"flickering from on", 1, 1, {"int 0", "int 1", "int 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self m = Mask(c.flicker, c.lit);
        Self lamp = Make(Name(), 500, 200, 200);
        SetInt(Var(lamp, 43), 0);
        for (const char* flag : c.flags) {
            world.Trace().clear();
            Object499_Step(m, m);
            EXPECT_EQ(G(639), flag);
            EXPECT_EQ(Calls().size(), std::string(flag) == "int 1" ? 4u : 0u);
        }
        EXPECT_EQ(Var(lamp, 43).ToReal(), 12);  // turned in dark steps too
        Clear({499, 500});
    }
}

TEST_F(BeamMask, FourBeamsRoundALampAndAGlowAndBeamForABeamEnd) {
    Self m = Mask(0, 1);
    Self lamp = Make(Name(), 500, 200, 200);
    SetInt(Var(lamp, 43), 10);
    Self end = Make(Name(), 501, 300, 300);
    Var(end, 102).AssignColor(*vrt::Builtins().c_white.value->GetColor());
    SetReal(Var(end, vrt::kVarImageXScale), 1.5);
    SetReal(Var(end, vrt::kVarImageAngle), 90.0);
    SetReal(Var(end, 156), 250.0);
    SetReal(Var(end, 152), 250.0);
    world.Trace().clear();
    Object499_Step(m, m);
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 6u);
    for (const Call& c : calls) {
        EXPECT_EQ(c.target, surface);
        EXPECT_EQ(c.blend, "subtractive");
    }
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const double a = 10 + i * 90;
        const std::vector<double>& n = calls[i].drawn.numbers;
        EXPECT_EQ(calls[i].drawn.kind, "triangle");
        ASSERT_EQ(n.size(), 6u);
        EXPECT_NEAR(n[0], 200 + vrt::Builtin_lengthdir_x(5, a), 1e-3);
        EXPECT_NEAR(n[1], 200 + vrt::Builtin_lengthdir_y(5, a), 1e-3);
        EXPECT_NEAR(n[2], 200 + vrt::Builtin_lengthdir_x(80, a - 25), 1e-3);
        EXPECT_NEAR(n[5], 200 + vrt::Builtin_lengthdir_y(80, a + 25), 1e-3);
    }
    // The last beam's colour stays in the lamp's variable 102.
    const vrt::ColorValue last = vrt::Builtin_merge_color(*vrt::Builtins().c_yellow.value->GetColor(),
                                                          *vrt::Builtins().c_orange.value->GetColor(),
                                                          0.5 + vrt::Builtin_lengthdir_x(0.5, 10 * 0.71 + 270));
    EXPECT_EQ(Var(lamp, 102).GetColor()->Pack(), last.Pack());
    EXPECT_EQ(Show(lamp, 46), "int 4");
    EXPECT_EQ(Var(lamp, 43).ToReal(), 14);
    // The glow: radius 16 x 1.5, half grey in the middle, white at the edge;
    // the beam from near (250, 250) to both sides of the end.
    EXPECT_EQ(calls[4].drawn.kind, "circle_colored");
    EXPECT_NEAR(calls[4].drawn.numbers[2], 24, 1e-3);
    EXPECT_EQ(calls[4].drawn.colours, "[0.5 0.5 0.5 1] [1 1 1 1]");
    EXPECT_EQ(calls[5].drawn.kind, "triangle");
    const std::vector<double>& b = calls[5].drawn.numbers;
    EXPECT_NEAR(b[0], 250, 1e-3);
    EXPECT_NEAR(b[1], 245, 1e-3);
    EXPECT_NEAR(b[2], 276, 1e-3);
    EXPECT_NEAR(b[3], 300, 1e-3);
    EXPECT_NEAR(b[4], 324, 1e-3);
    EXPECT_NEAR(b[5], 300, 1e-3);
}

}  // namespace
}  // namespace vgame_test
