// Object 364's step on the collision world: the countdowns stand while it
// slides (a solid stops it at once), the hand-over of the player and the
// level control with the dialogue, the hand-back once the text box has closed
// (the view kept), and the take-over within 6 pixels (an item dropped unless
// the player's look carries none).
#include "Objects182World.h"

namespace vgame::handlers {
void Object364_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class LeftBehindFigure : public Objects182World {
protected:
    Self Figure(double speed, int phase, int countdown, int sprite = 612) {
        Self f = Make(Next("left"), 364, 300, 300, sprite);
        SetReal(Var(f, vrt::kVarSpeed), speed);
        SetInt(Var(f, 63), phase);
        SetInt(Var(f, 61), countdown);
        SetInt(Var(f, vrt::kVarImageAngle), 45);
        return f;
    }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
};

TEST_F(LeftBehindFigure, TheWaitStandsWhileItSlidesUnlessASolidStopsIt) {
    Self f = Figure(1, 0, 100);
    Object364_Step(f, f);
    EXPECT_EQ(N(f, 61), 100);
    Self wall = Make(Next("wall"), 9, 300, 300);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Object364_Step(f, f);
    EXPECT_EQ(N(f, vrt::kVarSpeed), 0);
    EXPECT_EQ(N(f, 61), 99);
}

TEST_F(LeftBehindFigure, HandsThePlayerAndLevelOverForTheDialogueAndBackAfterIt) {
    Self f = Figure(0, 0, 0);  // made first: its create hands over the players already there
    Self p = Make(Next("player"), 0, 100, 100, 561);
    SetInt(Var(p, 49), 7);
    const std::string levelName = Next("level");
    Make(levelName, 1, 0, 0);
    Object364_Step(f, f);
    EXPECT_EQ(world.CountInstances(0), 0);
    ASSERT_EQ(world.CountInstances(67), 1);
    Self stand = Of(67)[0];
    EXPECT_EQ(N(stand, 85), 0);
    EXPECT_EQ(N(stand, 49), 7);
    EXPECT_EQ(TestWorld::Show(Var(stand, vrt::kVarSpriteIndex)), "sprite 561");
    EXPECT_EQ(N(stand, 72), 1);
    EXPECT_EQ(G(72), "int 1");
    EXPECT_EQ(world.Named(levelName), nullptr);
    ASSERT_EQ(world.CountInstances(69), 1);
    EXPECT_EQ(N(Of(69)[0], 64), 180);
    EXPECT_EQ(world.CountInstances(68), 1);  // the dialogue's text box
    EXPECT_EQ(N(f, 63), 1);
    EXPECT_EQ(N(f, 61), 30);
    // The box open: nothing; closed: 30 steps of waiting, then the hand-back.
    Object364_Step(f, f);
    EXPECT_EQ(N(f, 61), 30);
    Clear({68});
    for (int i = 0; i < 30; ++i) Object364_Step(f, f);
    EXPECT_EQ(N(f, 63), 1);
    SetView(B().view_xview, 123);
    SetView(B().view_yview, 45);
    Object364_Step(f, f);
    EXPECT_EQ(N(f, 63), 2);
    EXPECT_EQ(world.CountInstances(67), 0);
    ASSERT_EQ(world.CountInstances(0), 1);
    Self level = nullptr;
    for (Self s : Of(1))
        if (TestWorld::Show(Var(s, vrt::kVarObjectIndex)) == "object 1") level = s;
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(N(level, 104), 15);
    EXPECT_EQ(N(level, 64), 180);
    EXPECT_EQ(N(level, vrt::kVarX), 300);
    EXPECT_EQ(View(B().view_xview), 123);
    EXPECT_EQ(View(B().view_yview), 45);
}

TEST_F(LeftBehindFigure, TheTakeOverWithinSixPixels) {
    struct Case {
        const char* what;
        double distance;
        int playerSprite, figureSprite;
        bool takesOver, drops;
        int variant;
    };
    const Case cases[] = {{"exactly 6 px: nothing", 6, 1, 612, false, false, 1},
                          {"empty-handed look (sprite 1)", 5, 1, 612, true, false, 1},
                          {"empty-handed look (sprite 133)", 5, 133, 611, true, false, 0},
                          {"carrying: the item dropped", 5, 561, 612, true, true, 1}};
    for (const Case& c : cases) {
        Self f = Figure(0, 2, 0, c.figureSprite);  // made first: its create hands over the players already there
        Self p = Make(Next("player"), 0, 300 + c.distance, 300, c.playerSprite);
        SetInt(Var(p, 43), 0);
        SetInt(Var(p, 49), 9);
        SetInt(Var(p, 87), 0);
        world.QueueRandom(std::vector<double>(16, 0.5));
        Object364_Step(f, f);
        EXPECT_EQ(N(p, 87), c.takesOver && !c.drops ? 1 : 0) << c.what;  // read before the flush
        EXPECT_EQ(world.CountInstances(364), c.takesOver ? 0 : 1) << c.what;
        EXPECT_EQ(world.CountInstances(0), c.takesOver ? 0 : 1) << c.what;
        EXPECT_EQ(world.CountInstances(365), c.takesOver ? 1 : 0) << c.what;
        if (c.takesOver) {
            Self h = Of(365)[0];
            EXPECT_EQ(N(h, 489), c.variant) << c.what;
            EXPECT_EQ(N(h, vrt::kVarImageAngle), 45) << c.what;
        }
        EXPECT_EQ(world.CountInstances(29), c.drops ? 1 : 0) << c.what;
        if (c.drops) {
            Self item = Of(29)[0];
            EXPECT_EQ(N(item, vrt::kVarDirection), 0 + 70 + 20) << c.what;
            EXPECT_EQ(N(item, vrt::kVarSpeed), 2) << c.what;
            EXPECT_EQ(N(item, 49), 9) << c.what;
            EXPECT_NEAR(N(item, vrt::kVarX), 305, 1e-9) << c.what;  // 8 px to the side of facing 0
            EXPECT_NEAR(N(item, vrt::kVarY), 292, 1e-9) << c.what;
            EXPECT_EQ(G(612), "real 305") << c.what;
        }
        Clear({0, 29, 67, 364, 365});
    }
}

}  // namespace
}  // namespace vgame_test
