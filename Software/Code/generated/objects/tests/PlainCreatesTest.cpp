// The starting values of the objects whose create handler is all they have
// here: each assignment's kind and value, and the order of the draws.
#include "Objects361aWorld.h"

#include "vrt/Color.h"

namespace vgame::handlers {
void Object422_Create(Self self, Self other);
void Object463_Create(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

struct Want {
    int variable;
    const char* shown;  // built-in variables: the number only (they keep their own kind)
};

bool BuiltIn(int variable) {
    for (int v : {9, 10, 27, 28, 29, 36, 37, 38, 39})
        if (v == variable) return true;
    return false;
}

class PlainCreates : public Objects361aWorld {
protected:
    Self At(int object, std::vector<double> draws, double x = 100, double y = 50) {
        ScriptedRandom scripted(std::move(draws));
        Self s = world.Create(Name(), object, x, y);
        taken = scripted.Taken();
        return s;
    }
    void Expect(Self s, const std::vector<Want>& wants) {
        for (const Want& w : wants) {
            SCOPED_TRACE(w.variable);
            if (BuiltIn(w.variable)) EXPECT_DOUBLE_EQ(Var(s, w.variable).ToReal(), std::stod(w.shown));
            else EXPECT_EQ(Show(s, w.variable), w.shown);
        }
    }
    int taken = 0;
};

TEST_F(PlainCreates, EachSetsItsListInOrder) {
    struct Case {
        int object;
        std::vector<double> draws;
        int draws_taken;
        std::vector<Want> wants;
    };
    const std::vector<Case> cases = {
        {390, {}, 0, {{29, "0"}, {192, "int 0"}}},
        {521, {}, 0, {{29, "0"}, {215, "int 0"}}},
        {393, {0.25}, 1, {{10, "90"}, {29, "0"}}},
        {542, {0.25}, 1, {{43, "real 90"}, {142, "int -32"}}},
        {417, {}, 0, {{29, "0.1"}, {27, "0.1"}, {10, "-45"}}},
        {421, {}, 0, {{29, "0"}, {27, "0.15"}, {444, "int 0"}}},
        // direction first, angle second: the two differ
        {430, {0.25, 0.5}, 2, {{39, "0.05"}, {38, "90"}, {10, "180"}}},
        {564, {0.25, 0.5}, 2, {{39, "0.05"}, {38, "90"}, {10, "180"}}},
        {448, {}, 0, {{29, "0"}, {9, "0.5"}}},
        {463, {0.25, 0.5}, 2, {{10, "90"}, {29, "0"}}},
        {464, {}, 0, {{192, "int 0"}, {29, "0.085"}, {63, "int 0"}, {177, "int 1"}}},
        {489, {0.25}, 1, {{10, "90"}, {29, "0.25"}, {27, "0.1"}, {129, "int 0"}}},
        {497, {}, 0, {{350, "int 0"}, {29, "0"}, {65, "int 0"}, {61, "int 0"}}},
        {568, {0.25, 0.5}, 2, {{29, "0"}, {30, "real 90"}, {65, "real 500"}}},
        // a real frame, not a whole one; then the spin, the angle, friction
        {422, {0.7125, 0.25, 0.5}, 3, {{29, "0"}, {383, "int 0"}, {10, "180"}, {27, "0.1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        Self s = At(c.object, c.draws);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(taken, c.draws_taken);
        Expect(s, c.wants);
    }
}

TEST_F(PlainCreates, TheFramesOf422AndOf463) {
    // On a sprite of eight frames 422's frame is 5.7 of random(8), not a
    // whole frame; 463's is floor(random(2)), a whole 0 or 1.
    ASSERT_TRUE(world.DefineSprite(1400, 16, 16, 8));
    struct Case {
        void (*create)(Self, Self);
        std::vector<double> draws;
        double frame;
    };
    for (const Case& c : {Case{vgame::handlers::Object422_Create, {0.7125, 0.5, 0.5}, 5.7},
                          Case{vgame::handlers::Object463_Create, {0.25, 0.5}, 1},
                          Case{vgame::handlers::Object463_Create, {0.25, 0.49}, 0}}) {
        SCOPED_TRACE(c.frame);
        Self s = At(390, {});
        world.SetVariable(NameOf(s), vrt::kVarSpriteIndex, "sprite 1400");
        ScriptedRandom draws(c.draws);
        c.create(s, s);
        EXPECT_DOUBLE_EQ(Var(s, vrt::kVarImageIndex).ToReal(), c.frame);
    }
}

TEST_F(PlainCreates, TheSpinOf422IsMostOftenStill) {
    // round(random(2)) - 1: below 0.5 gives -1, [0.5, 1.5) gives 0, 1.5 and
    // above 1.
    struct Case {
        double draw;
        const char* spin;
    };
    for (const Case& c : {Case{0.0, "int -1"}, Case{0.2, "int -1"}, Case{0.25, "int 0"}, Case{0.74, "int 0"},
                          Case{0.75, "int 1"}, Case{0.99, "int 1"}}) {
        SCOPED_TRACE(c.draw);
        EXPECT_EQ(Show(At(422, {0.5, c.draw, 0.5}), 383), c.spin);
    }
}

TEST_F(PlainCreates, TheLightKeepsItsStartAndTakesItsRedByTruncation) {
    Self s = At(501, {0.25, 0.99999}, 130, 70);
    EXPECT_EQ(Number(Show(s, 156)), "130");
    EXPECT_EQ(Number(Show(s, 152)), "70");
    EXPECT_EQ(Number(Show(s, vrt::kVarDirection)), "90");
    EXPECT_EQ(Number(Show(s, vrt::kVarSpeed)), "4");
    EXPECT_EQ(Show(s, 215).rfind("real 254.99", 0), 0u);
    const vrt::ColorValue* colour = Var(s, 102).GetColor();
    ASSERT_NE(colour, nullptr);
    EXPECT_EQ(colour->Pack(), vrt::ColorValue::FromBytes(254, 255, 255).Pack());
    // Later moves leave the kept start alone.
    SetReal(Var(s, vrt::kVarX), 400.0);
    EXPECT_EQ(Number(Show(s, 156)), "130");
    Self cyan = At(501, {0.25, 0.0});
    EXPECT_EQ(Var(cyan, 102).GetColor()->Pack(), vrt::ColorValue::FromBytes(0, 255, 255).Pack());
}

}  // namespace
}  // namespace vgame_test
