// The sweeping beam (647) and the bystander who speaks once (653).
#include "ObjectsZeroWorld.h"

namespace vgame::handlers {
// Calls the step functions of objects 647 and 653 directly on a small world and checks the
// variables, globals and instances they leave behind. The fixture supplies a beam and a solid slab
// above it; the beam tests then set variables 271 and 396 to pick the part of the step they want,
// run it and read the result. The bystander test borrows the fixture only for its world and
// helpers.
void Object647_Step(Self self, Self other);
void Object653_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class Beam : public ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        beam = Make("beam", 647, 352, 200);
        // Variable 79 is the switch: at 0 the step leaves the phase in variable 396 untouched.
        SetInt(Var(beam, 79), 1);
        SetInt(Var(beam, 195), 200);
        // At 0 the step sways the beam from phase 396; the trigger tests set 271 to 1 so that x
        // stays where they put it.
        SetInt(Var(beam, 271), 0);
        SetInt(Var(beam, 396), 0);
        ceiling = Make("ceiling", 9, 352, 100);
        SetInt(Var(ceiling, vrt::kVarSolid), 1);
    }
    Self beam = nullptr;
    Self ceiling = nullptr;
};

// Sway 3 px at phase 0, then up under the ceiling (16 px high at y 100) in
// steps of 4, through a column block of object 10 that is not solid then.
TEST_F(Beam, TheBeamSwaysAndSticksUnderTheCeiling) {
    // Placed at x 355, where the sway leaves the beam, so it lies between the start at y 200 and
    // the ceiling. If it stayed solid during the search, the beam would stop far short of the
    // slab.
    Self block = Make("block", 10, 355, 150);
    SetInt(Var(block, vrt::kVarSolid), 1);
    Object647_Step(beam, beam);
    EXPECT_EQ(X(beam), 355);
    EXPECT_EQ(Show(beam, 396), "int 2");
    // 21 steps of 4 lead from 200 to 116, the lower edge of the slab (100 + 16).
    EXPECT_EQ(Y(beam), 116);
    EXPECT_EQ(Show(block, vrt::kVarSolid), "int 1") << "solid again afterwards";
    SetInt(Var(beam, 79), 0);
    Object647_Step(beam, beam);
    EXPECT_EQ(Show(beam, 396), "int 2") << "off: nothing";
}

TEST_F(Beam, WithoutACeilingTheSearchStopsAboveTheRoomsTop) {
    Destroy(ceiling);
    world.Frames(1);
    // x and phase are set after the frame, so the direct step starts from known values whatever
    // the frame did to the beam.
    SetReal(Var(beam, vrt::kVarX), 352);
    SetInt(Var(beam, 396), 90);  // no sway at phase 90
    Object647_Step(beam, beam);
    EXPECT_LT(Y(beam), 0);
    // Moving 4 px at a time, the search first passes 0 somewhere from -4 upward, whatever multiple
    // it started from.
    EXPECT_GE(Y(beam), -4);
    Object647_Step(beam, beam);
    EXPECT_LT(Y(beam), 0) << "again, warned once";
}

// The trigger on the first object 44 beneath (strictly within 4 px on x),
// every 44 gets a projectile; the column by x; not one-shot.
TEST_F(Beam, TheTriggerAndItsColumn) {
    struct Case {
        double x;
        int column;
    };
    // The values sit at the column borders: 351.9 falls to 288, both 352 and 384 belong to 352,
    // and 384.1 goes to 416.
    const std::vector<Case> cases = {{351.9, 288}, {352, 352}, {384, 352}, {384.1, 416}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        SetReal(Var(beam, vrt::kVarX), c.x);
        SetInt(Var(beam, 271), 1);  // no sway
        // Object 0 counts as object 44 here. p at 3.9 px pulls the trigger; q is far away and gets
        // a projectile all the same.
        Self p = Make("p", 0, c.x + 3.9, 300);
        Self q = Make("q", 0, 600, 600);
        std::vector<Self> blocks;
        for (int col : {288, 352, 416}) blocks.push_back(Make("b" + std::to_string(col), 10, col, 400));
        Self offColumn = Make("off", 10, c.column + 0.5, 400);
        Object647_Step(beam, beam);
        EXPECT_EQ(Count(Object<25>()), 2) << "one for every object 44";
        EXPECT_EQ(Show(q, 88), "int 0");
        for (Self shot : All(Object<25>())) {
            EXPECT_EQ(Show(shot, vrt::kVarVisible), "int 0");
            EXPECT_EQ(Var(shot, vrt::kVarVSpeed).ToReal(), -1);
        }
        const std::vector<Self> replaced = All(Object<648>());
        ASSERT_EQ(replaced.size(), 1u);
        EXPECT_EQ(X(replaced[0]), c.column);
        // Four blocks less the replaced one: the block half a pixel off the column stays, so the
        // match on x is narrow.
        EXPECT_EQ(Count(Object<10>()), 3);
        Object647_Step(beam, beam);
        EXPECT_EQ(Count(Object<25>()), 4) << "not one-shot";
        // The counts cover the whole world, so anything left over would spoil the next case.
        for (int object : {25, 648, 10, 0}) {
            for (Self s : All(Object<10>())) Destroy(s);
            for (Self s : Of(object)) Destroy(s);
        }
        (void)p;
        (void)offColumn;
        (void)blocks;
    }
}

TEST_F(Beam, NoTriggerAtFourPixelsOrAboveTheBeam) {
    SetInt(Var(beam, 271), 1);
    // The first position is exactly 4 px off, which the strict limit refuses; the second is in
    // line but above the beam.
    for (const std::pair<double, double>& at : std::vector<std::pair<double, double>>{{356, 300}, {352, 50}}) {
        Self p = Make("p", 0, at.first, at.second);
        Object647_Step(beam, beam);
        EXPECT_EQ(Count(Object<25>()), 0);
        Destroy(p);
    }
    EXPECT_EQ(Played(15), 0);
}

// ------------------------------------------------------------ bystander

TEST_F(Beam, TheBystanderSpeaksOnceWhenPassedOnItsRight) {
    Self b = world.Create("b", 653, 200, 200);
    ASSERT_TRUE(world.DefineSprite(1507, 16, 16, 8));
    ASSERT_TRUE(world.SetVariable("b", 7, "sprite 1507"));
    SetInt(Var(b, vrt::kVarImageIndex), 0);
    Self p = world.Create("p", 0, 200, 200);
    ASSERT_TRUE(world.SetGlobal(107, "1"));
    SetInt(Var(p, 85), 1);
    Object653_Step(b, b);
    EXPECT_EQ(world.ShowGlobal(107), "int 1") << "exactly at x: no";
    EXPECT_EQ(Show(p, 85), "int 1");
    EXPECT_EQ(Var(b, vrt::kVarImageIndex).ToReal(), 0);
    // Half a pixel to the right is enough, since the comparison with x is strict.
    SetReal(Var(p, vrt::kVarX), 200.5);
    Object653_Step(b, b);
    EXPECT_EQ(world.ShowGlobal(107), "int 2");
    EXPECT_EQ(Count(Object<68>()), 1);
    EXPECT_EQ(Show(p, 85), "int 0");
    EXPECT_NEAR(Var(b, vrt::kVarImageIndex).ToReal(), 0.2, 1e-12) << "the gesture starts at once";
    for (Self box : All(Object<68>())) Destroy(box);
    world.Frames(1);
    // Set to 0 again after the frame, so the 1 read below can only come from this step.
    SetInt(Var(p, 85), 0);
    Object653_Step(b, b);
    EXPECT_NEAR(Var(b, vrt::kVarImageIndex).ToReal(), 0, 1e-12);
    EXPECT_EQ(Show(p, 85), "int 1") << "released once the box is gone";
    EXPECT_EQ(Count(Object<68>()), 0) << "spoken once";
}

}  // namespace
}  // namespace vgame_test
