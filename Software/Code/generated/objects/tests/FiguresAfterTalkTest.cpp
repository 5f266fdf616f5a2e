// The steps of the figures that act after their talk: 271's changes to the
// room only once the talk happened and no text box is left (and again for
// instances made later), 292's animation and its one object 770 from frame
// 21, 10 pixels left of and 14 below it.
#include "Objects182World.h"

namespace vgame::handlers {
void Object271_Step(Self self, Self other);
void Object292_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class FiguresAfterTalk : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        Fresh(19, 0);
        ASSERT_TRUE(world.DefineSprite(1277, 16, 16, 40));
    }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
};

TEST_F(FiguresAfterTalk, Figure271ChangesTheRoomOnceTheTalkIsOver) {
    Self mark = Make(Next("mark"), 771, 200, 200);  // made first: its create clears the pieces already there
    SetInt(Var(mark, 79), 0);
    Self f = Make(Next("figure"), 271, 100, 100);
    SetInt(Var(f, 107), 1);
    Make(Next("gone"), 840, 300, 300);
    Make(Next("gone"), 842, 320, 300);
    Self box = Make(Next("box"), 68, 0, 0);  // any text box holds it back
    Object271_Step(f, f);
    EXPECT_EQ(N(mark, 79), 0);
    EXPECT_EQ(world.CountInstances(840), 1);
    Destroy(box);
    world.CountInstances(68);
    Object271_Step(f, f);
    EXPECT_EQ(N(mark, 79), 1);
    EXPECT_EQ(world.CountInstances(840), 0);
    EXPECT_EQ(world.CountInstances(842), 0);
    Self later = Make(Next("mark"), 772, 220, 200);  // a later one is marked in the next step
    SetInt(Var(later, 79), 0);
    Object271_Step(f, f);
    EXPECT_EQ(N(later, 79), 1);
}

TEST_F(FiguresAfterTalk, Figure292AnimatesAndLeavesObject770Once) {
    Self f = Make(Next("figure"), 292, 100, 100);
    SetInt(Var(f, 107), 0);
    SetInt(Var(f, 406), 0);
    Object292_Step(f, f);
    EXPECT_EQ(N(f, 406), 0);
    SetInt(Var(f, 107), 1);
    Object292_Step(f, f);
    EXPECT_EQ(N(f, 406), 1);
    EXPECT_EQ(TestWorld::Show(Var(f, vrt::kVarSpriteIndex)), "sprite 1277");
    SetReal(Var(f, vrt::kVarImageIndex), 20.9);
    Object292_Step(f, f);
    EXPECT_EQ(world.CountInstances(770), 0);
    SetInt(Var(f, vrt::kVarImageIndex), 21);
    Object292_Step(f, f);
    ASSERT_EQ(world.CountInstances(770), 1);
    EXPECT_EQ(N(Of(770)[0], vrt::kVarX), 90);
    EXPECT_EQ(N(Of(770)[0], vrt::kVarY), 114);
    EXPECT_EQ(N(f, 406), 2);
    Object292_Step(f, f);
    EXPECT_EQ(world.CountInstances(770), 1);
}

}  // namespace
}  // namespace vgame_test
