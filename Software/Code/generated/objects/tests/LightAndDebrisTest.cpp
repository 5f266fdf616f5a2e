// The light overlay (590) and the spinning debris (591).
#include "ObjectsZeroWorld.h"

namespace vgame::handlers {
void Object590_Step(Self self, Self other);
void Object591_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

constexpr int kStep = 3;

class Light : public ObjectsZeroWorld {
protected:
    // Keeps the trace's order, so a circle's index tells when it was drawn; rfind from position 0
    // matches only at the start of a line.
    std::vector<std::string> Circles() {
        std::vector<std::string> out;
        for (const std::string& l : world.Trace())
            if (l.rfind("draw circle", 0) == 0) out.push_back(l);
        return out;
    }
};

// Every draw 0: a lamp of radius 40 at its place (view at 0, 0: + 16), the
// player's light of 32, then 29 motes; mote 0 wrapped from -16.5 across.
TEST_F(Light, TheRepaintDrawsLampsActorsAndMotes) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    {
        // With the view at 0, 0 a lamp at 100 is expected at 100 - 0 + 16 = 116.
        Tmp vx = View0(g.view_xview), vy = View0(g.view_yview);
        SetInt(vx, 0);
        SetInt(vy, 0);
    }
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    Self overlay = world.Create("overlay", 590, 0, 0);
    ASSERT_NE(overlay, nullptr);
    // Starts at a nonzero count, so a reset as well as an increment would show in the last check.
    SetInt(Var(overlay, 218), 5);
    Self lamp = world.Create("lamp", 153, 100, 100);
    SetInt(Var(lamp, 314), 1);
    SetInt(Var(lamp, 252), 40);
    Var(lamp, 102).AssignColor(*g.c_white.value->GetColor());
    world.Create("player", 0, 200, 200);
    ASSERT_TRUE(world.SetElement("overlay", 224, 0, "-16.5"));
    // Speed 0 keeps the mote still, so the wrap alone accounts for its new x.
    ASSERT_TRUE(world.SetElement("overlay", 103, 0, "0"));
    world.Trace().clear();
    ScriptedRandom random(std::vector<double>(400, 0.0));
    ASSERT_TRUE(world.FireEvent("overlay", kStep, 0));
    const std::vector<std::string> circles = Circles();
    ASSERT_EQ(circles.size(), 2u + 29u);
    // The space after 40 ends the radius, so 40.5 would not match; the colours that follow are
    // left open.
    EXPECT_EQ(circles[0].rfind("draw circle_colored 116 116 40 ", 0), 0u) << circles[0];
    EXPECT_EQ(circles[1].rfind("draw circle_colored 216 216 32 ", 0), 0u) << circles[1];
    Tmp w = View0(g.view_wview);
    // The width is read from the view rather than fixed: at 640 the mote would land on 655.5.
    Tmp x0 = Element(Var(overlay, 224), 0u);
    EXPECT_DOUBLE_EQ(x0->ToReal(), -16.5 + w->ToReal() + 32);
    EXPECT_EQ(Show(overlay, 46), "int 29");
    EXPECT_EQ(Show(overlay, 218), "int 5") << "no skip test with keyboard and mouse";
}

TEST_F(Light, TheDebrisTurnsWithItsSpeed) {
    struct Case {
        double rate, speed, angle;
    };
    // The angle is 10 + rate x speed: 10 - 4 x 2 = 2, and 10 + 2.5 x 1.5 = 13.75.
    for (const Case& c : std::vector<Case>{{-4, 2, 2}, {3, 0, 10}, {2.5, 1.5, 13.75}}) {
        Self d = world.Create("d", 591, 0, 0);
        SetReal(Var(d, 217), c.rate);
        SetReal(Var(d, vrt::kVarSpeed), c.speed);
        SetInt(Var(d, vrt::kVarImageAngle), 10);
        Object591_Step(d, d);
        EXPECT_DOUBLE_EQ(Var(d, vrt::kVarImageAngle).ToReal(), c.angle);
        Destroy(d);
    }
}

}  // namespace
}  // namespace vgame_test
