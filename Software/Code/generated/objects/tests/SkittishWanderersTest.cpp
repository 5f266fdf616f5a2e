// The skittish wanderers' step (592, 593, 595) and their death.
#include "ObjectsZeroWorld.h"

namespace vgame::handlers {
void Object592_Step(Self self, Self other);
void Object593_Step(Self self, Self other);
void Object595_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class Wanderer : public ObjectsZeroWorld {
protected:
    Self New(int object, double x, double y) {
        kind = object;
        Self w = Make("w", object, x, y);
        SetInt(Var(w, 51), 0);
        SetInt(Var(w, 97), 3);
        SetInt(Var(w, 107), 0);
        return w;
    }
    void Step(Self w) {
        if (kind == 592) Object592_Step(w, w);
        if (kind == 593) Object593_Step(w, w);
        if (kind == 595) Object595_Step(w, w);
    }
    int kind = 0;
};

TEST_F(Wanderer, WithoutObject44TheGuardedOnesOnlyStop) {
    for (int object : {592, 593}) {
        Self w = New(object, 300, 300);
        SetInt(Var(w, vrt::kVarSpeed), 1);
        Self item = Make("item", 594, 300, 300);
        ASSERT_TRUE(world.SetGlobal(56, "7"));
        Step(w);
        EXPECT_EQ(Var(w, vrt::kVarSpeed).ToReal(), 0);
        EXPECT_EQ(world.ShowGlobal(56), "int 7") << "no strike test";
        Destroy(w);
        Destroy(item);
    }
}

// A striker showing sprite 375 touching the wanderer kills it: the spray,
// the body of its row sliding away from object 44, the sounds; two strikers
// make one death.
TEST_F(Wanderer, TheDeathRows) {
    struct Case {
        int object;
        double f;  // every draw
        const char* body;
        double speed;
        size_t parts;
    };
    const std::vector<Case> cases = {{592, 0.5, "sprite 462", 2, 0},
                                     {593, 0.5, "sprite 459", 1.5, 1},   // frame 2: the loose part
                                     {593, 0.99, "sprite 459", 1.5, 0},  // frame 3: none
                                     {595, 0.5, "sprite 458", 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.object) + " " + std::to_string(c.f));
        Self w = New(c.object, 300, 300);
        SetInt(Var(w, 51), 1);  // watching: no sight check this step
        SetInt(Var(w, 97), 3);
        Self s1 = Make("s1", 0, 280, 300, 375);
        SetInt(Var(s1, 43), 0);
        Self s2 = Make("s2", 0, 296, 300, 375);
        SetInt(Var(s2, 43), 0);
        ScriptedRandom random(std::vector<double>(400, c.f));
        Step(w);
        EXPECT_EQ(world.CountInstances(c.object), 0);
        const std::vector<Self> bodies = Of(12);
        ASSERT_EQ(bodies.size(), 1u) << "one death";
        EXPECT_EQ(Show(bodies[0], vrt::kVarSpriteIndex), c.body);
        EXPECT_EQ(Var(bodies[0], vrt::kVarSpeed).ToReal(), c.speed);
        EXPECT_EQ(Var(bodies[0], vrt::kVarDirection).ToReal(), 0) << "away from object 44";
        EXPECT_EQ(Of(62).size(), c.parts);
        EXPECT_EQ(Of(13).size(), 4u);
        EXPECT_GE(Of(15).size(), 10u);
        for (int object : {0, 12, 13, 15, 62, 656, 589}) {
            for (Self s : Of(object)) Destroy(s);
        }
    }
}

// With the instance pool full no body is made; the loose part's test reads
// the missing body's frame as 0 (below 3), so 593's death still draws the
// part's turn: one draw more than 592's, which has no part.
TEST_F(Wanderer, AtTheInstanceLimit593StillDrawsForItsLoosePart) {
    int taken[2] = {};
    for (int object : {592, 593}) {
        Self w = New(object, 300, 300);
        SetInt(Var(w, 51), 1);
        Self s1 = Make("s1", 0, 296, 300, 375);
        SetInt(Var(s1, 43), 0);
        ASSERT_GT(world.FillInstancePool(), 0);
        ScriptedRandom random(std::vector<double>(400, 0.5));
        Step(w);
        taken[object - 592] = random.Taken();
        EXPECT_EQ(world.CountInstances(object), 0);
        for (int o : {0, 2}) {
            for (Self s : Of(o)) Destroy(s);
        }
        world.CountInstances(0);
    }
    EXPECT_EQ(taken[1], taken[0] + 1);
    EXPECT_EQ(Of(62).size(), 0u);
}

// Object 595 killed by a thrown item with no object 44: the axis from (0, 0).
// Its death swaps every object 589 (of object 44's family) for an object 656.
TEST_F(Wanderer, TheSpeakerDiesByTheItemAndSwapsThePlayer) {
    Self w = New(595, 300, 400);
    Make("item", 594, 300, 400);
    Step(w);
    ASSERT_EQ(Of(12).size(), 1u);
    EXPECT_DOUBLE_EQ(Var(Of(12)[0], vrt::kVarDirection).ToReal(), vrt::Builtin_point_direction(0, 0, 300, 400));
    for (Self s : Of(12)) Destroy(s);
    Self again = New(595, 300, 400);
    Make("item2", 594, 300, 400);
    Self p = world.Create("p", 589, 900, 600);
    SetInt(Var(p, 43), 90);
    Step(again);
    const std::vector<Self> swapped = Of(656);
    ASSERT_EQ(swapped.size(), 1u);
    EXPECT_EQ(Show(swapped[0], 43), "int 90");
    EXPECT_EQ(Show(swapped[0], vrt::kVarSpriteIndex), "sprite 367");
    EXPECT_EQ(Count(Object<589>()), 1) << "only the new 656, of 589's family";
}

// Watching within 64 pixels: one pixel away from object 44 on each free
// axis; an instance whose sprite is not 375 never strikes.
TEST_F(Wanderer, BackingAwayAxisByAxis) {
    Self w = New(592, 300, 300);
    SetInt(Var(w, 51), 1);
    Make("p", 0, 260, 300, 1);
    Self wall = Make("wall", 9, 300, 316);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Step(w);
    EXPECT_EQ(world.CountInstances(592), 1);
    EXPECT_EQ(X(w), 301);
    EXPECT_EQ(Y(w), 300);
    EXPECT_EQ(Var(w, vrt::kVarImageSpeed).ToReal(), 0.1);
    EXPECT_NEAR(Var(w, vrt::kVarDirection).ToReal(), 180, 1e-9) << "facing object 44";
}

}  // namespace
}  // namespace vgame_test
