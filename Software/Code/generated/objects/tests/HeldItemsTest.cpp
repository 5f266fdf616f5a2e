// The steps of the held items on the collision world. Object 300 in the
// trigger mode: clicks until its stock is spent, one action per pull (the
// latch), nothing while the frame recovers, the points 200 + 400 x (global
// 48 - 1), and the view following it even in the step it acts. Object 301:
// used up at 4 shots with its frame at 0, the player back with its alarm and
// variables, music 22, and the kill booked as 600 + 400 x global 48.
#include <algorithm>

#include "Objects182World.h"

namespace vgame::handlers {
void Object300_Step(Self self, Self other);
void Object301_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class HeldItems : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        Fresh(19, 0);
        Fresh(175, 1);
        Fresh(581, 1);  // the trigger layout: the right trigger is the analogue one
        SetView(B().view_xview, 0);
        SetView(B().view_yview, 0);
        SetView(B().view_wview, 640);
        SetView(B().view_hview, 360);
    }
    void Trigger(double value) {
        ASSERT_TRUE(world.Axis("rt", value));
        world.Frames(1);  // the input manager takes it in (before the items exist)
        Fresh(19, 0);
    }
    Self Item300(int clicks) {
        Self item = Make(Next("held"), 300, 200, 200);
        SetInt(Var(item, 88), clicks);
        SetInt(Var(item, 310), 0);
        SetInt(Var(item, vrt::kVarImageIndex), 3);
        SetInt(Var(item, vrt::kVarImageAngle), 0);
        return item;
    }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    long Heard(const std::string& call) {
        return std::count(world.SoundCalls().begin(), world.SoundCalls().end(), call);
    }
};

TEST_F(HeldItems, Item300ClicksItsStockAwayThenActsOncePerPull) {
    Trigger(1);
    Self item = Item300(2);
    const long clicks = Heard("play 11");
    Object300_Step(item, item);
    EXPECT_EQ(Heard("play 11") - clicks, 1);
    EXPECT_EQ(N(item, 88), 1);
    EXPECT_EQ(N(item, vrt::kVarImageIndex), 0.25);  // reset to 0, then recovering
    EXPECT_EQ(N(item, 310), 1);
    for (int i = 0; i < 11; ++i) Object300_Step(item, item);  // held: the latch stands
    EXPECT_EQ(N(item, vrt::kVarImageIndex), 3);
    EXPECT_EQ(N(item, 88), 1);
    SetInt(Var(item, 310), 0);  // as a release leaves it
    SetInt(Var(item, vrt::kVarImageIndex), 2);
    Object300_Step(item, item);  // the frame below 3: nothing
    EXPECT_EQ(N(item, 88), 1);
    EXPECT_EQ(N(item, 310), 0);
    SetInt(Var(item, vrt::kVarImageIndex), 3);
    Object300_Step(item, item);
    EXPECT_EQ(N(item, 88), 0);
    SetInt(Var(item, 310), 0);
    SetInt(Var(item, vrt::kVarImageIndex), 3);
    Object300_Step(item, item);  // the stock spent: the pull acts
    EXPECT_EQ(G(105), "int 200");
    EXPECT_EQ(world.CountInstances(300), 0);
    EXPECT_EQ(world.CountInstances(43), 1);
    EXPECT_EQ(world.CountInstances(16), 1);
    ASSERT_EQ(world.CountInstances(24), 1);
    EXPECT_NE(TestWorld::Show(Var(Of(24)[0], 83)).find("\"+200"), std::string::npos);
    Trigger(0);
}

TEST_F(HeldItems, Item300PointsByTheChaseTallyAndNothingWithoutTheMode) {
    Trigger(1);
    struct Case {
        int tally, mode;
        const char* score;
    };
    const Case cases[] = {{1, 1, "int 200"}, {2, 1, "int 600"}, {2, 0, "int 0"}};
    for (const Case& c : cases) {
        Fresh(105, 0);
        Fresh(48, c.tally);
        Fresh(175, c.mode);
        Self item = Item300(0);
        Object300_Step(item, item);
        EXPECT_EQ(G(105), c.score) << c.tally << " " << c.mode;
        Clear({12, 16, 24, 43, 300});
    }
    Trigger(0);
}

// With the instance pool full the pull makes nothing, yet the body's frame
// is drawn as in play (the step's one draw) and the score is booked.
TEST_F(HeldItems, AtTheInstanceLimitThePullStillDrawsTheBodysFrame) {
    Trigger(1);
    Fresh(105, 0);
    Fresh(48, 1);
    Self item = Item300(0);
    ASSERT_GT(world.FillInstancePool(), 0);
    ScriptedRandom draws(std::vector<double>(10, 0.5));
    Object300_Step(item, item);
    EXPECT_EQ(draws.Taken(), 1);
    EXPECT_EQ(G(105), "int 200");
    Clear({2});
    EXPECT_EQ(world.CountInstances(300) + world.CountInstances(12) + world.CountInstances(43), 0);
    Trigger(0);
}

TEST_F(HeldItems, Item300ViewFollowsATenthOfTheWay) {
    Self item = Item300(0);
    const double w = vrt::Builtins().room_width.value->ToReal(), h = vrt::Builtins().room_height.value->ToReal();
    SetReal(Var(item, vrt::kVarX), w / 2);
    SetReal(Var(item, vrt::kVarY), h / 2);  // at the room's centre: the target is the item
    Object300_Step(item, item);
    EXPECT_NEAR(N(item, 80), vrt::Builtin_point_distance(320, 180, w / 2, h / 2) * 0.1, 1e-9);
    EXPECT_NEAR(View(B().view_angle), 0, 1e-9);
    EXPECT_NEAR(View(B().view_xview), (w / 2 - 320) * 0.1, 0.05);  // the view's centre (320, 180)
    EXPECT_NEAR(View(B().view_yview), (h / 2 - 180) * 0.1, 0.05);
}

TEST_F(HeldItems, Item301UsedUpHandsThePlayerBackAndBooksTheKill) {
    struct Case {
        double shots, frame;
        int sprite;
        bool usedUp;
    };
    const Case cases[] = {{4, 0, 427, true}, {4, 0, 1, true}, {3.75, 0, 427, false}, {4, 0.5, 427, false}};
    Fresh(175, 0);  // object 0 stays itself
    for (const Case& c : cases) {
        ZeroScore();
        Fresh(69, 0);
        ASSERT_TRUE(world.SetGlobal(72, "3"));
        Self item = Make(Next("held"), 301, 200, 200, c.sprite);
        SetReal(Var(item, 101), c.shots);
        SetReal(Var(item, vrt::kVarImageIndex), c.frame);
        SetInt(Var(item, vrt::kVarImageAngle), 90);
        const long music = Heard("music Music/Track22.ogg");
        Object301_Step(item, item);
        // The handler's call; the created instances' own events may add theirs.
        if (c.usedUp) {
            EXPECT_GE(Heard("music Music/Track22.ogg") - music, 1);
        } else {
            EXPECT_EQ(Heard("music Music/Track22.ogg") - music, 0);
        }
        EXPECT_EQ(world.CountInstances(301), c.usedUp ? 0 : 1);
        EXPECT_EQ(world.CountInstances(0), c.usedUp ? 1 : 0);
        if (c.usedUp) {
            Self back = Of(0)[0];
            EXPECT_EQ(AlarmAt(back, 2), 160);
            EXPECT_EQ(N(back, 13), 10);
            EXPECT_EQ(N(back, 72), 3);
            EXPECT_EQ(TestWorld::Show(Var(back, vrt::kVarSpriteIndex)) == "sprite 19", c.sprite == 427);
            EXPECT_EQ(G(105), "int 1000");
            EXPECT_EQ(G(582), "int 600");
            EXPECT_EQ(G(578), "int 400");
            EXPECT_EQ(G(130), "int 1");
            EXPECT_EQ(G(576), "int 240");
            EXPECT_EQ(G(76), "int 1");
            EXPECT_EQ(KillX(0), "real 200");
            EXPECT_EQ(G(69), "int 1");
            EXPECT_EQ(world.CountInstances(182), 1);
        } else {
            EXPECT_EQ(G(105), "int 0");
        }
        Clear({0, 12, 16, 24, 182, 301});
    }
}

}  // namespace
}  // namespace vgame_test
