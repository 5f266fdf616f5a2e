// Objects 0-62 on the content pack, where the pack's records give the
// instances their collision bodies: the two gamesim scenarios (a shot kills
// an actor; a leaf strikes an actor into a body that gets up again), their
// traces compared with the ones kept beside them, and the body's rule that
// puts the risen actor back where it fell when its place is blocked.
#include "ScenarioTraces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/TestWorld.h"
#include "vrt/CollisionManager.h"

namespace {

using namespace vgame;

TEST(ObjectsZeroScenarios, TracesOnThePack) {
    for (const char* scenario : {"shot-kill", "leaf-strike"}) vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, scenario);
}

// The body's animation end makes the actor where the body lies now; when
// that place is not free of solid instances the actor goes back to where
// the body was made (its variables 156 and 152).
TEST(ObjectsZeroScenarios, RisenActorIsPutBackWhereTheBodyFellWhenItsPlaceIsBlocked) {
    struct Case {
        bool wall;  // a solid wall block where the body came to rest
        double x, y;
    } cases[] = {{false, 260, 130}, {true, 200, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall ? "blocked" : "free");
        std::string error;
        std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
        ASSERT_NE(world, nullptr) << error;
        ASSERT_TRUE(world->EnterRoom(12, false));
        Self body = world->Create("body", 22, 200, 100);
        ASSERT_NE(body, nullptr);
        ASSERT_TRUE(world->SetVariable("body", 36, "260.0"));
        ASSERT_TRUE(world->SetVariable("body", 37, "130.0"));
        if (c.wall) {
            ASSERT_NE(world->Create("wall", 9, 260, 130), nullptr);
        }
        ASSERT_TRUE(world->FireEvent("body", 7, 7));
        Self risen = nullptr;
        WithObject(Object<6>(), nullptr, [&](Self s, Self) { risen = s; });
        ASSERT_NE(risen, nullptr);
        // The pack gives object 6 its body at creation, so the place test is real.
        ASSERT_NE(risen->GetRecord()->collisionBody, nullptr);
        EXPECT_EQ(X(risen), c.x);
        EXPECT_EQ(Y(risen), c.y);
        EXPECT_EQ(TestWorld::Show(Var(risen, vrt::kVarSpriteIndex)), "sprite 34");
        EXPECT_EQ(world->CountInstances(22), 0);
        EXPECT_EQ(world->CountInstances(6), 1);
    }
}

// The blockers a shot passes (38, 39) and the windows (55, 57) are children
// of object 59 on the pack: the shot's and the sliding item's collision
// handlers for 59 reach them through the parent links. Each mover heads at
// 6 pixels a step into its first target, then its second; the frame in which
// a target is met is looked at.
TEST(ObjectsZeroScenarios, ShotsAndSlidingItemsMeetTheBreakablesFamily) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    ASSERT_NE(world, nullptr) << error;
    ASSERT_TRUE(world->EnterRoom(12, false));
    auto moving = [&](const std::string& name, int object, double x, double y, int direction) {
        Self s = world->Create(name, object, x, y);
        EXPECT_NE(s, nullptr);
        if (s == nullptr) return s;
        SetReal(Var(s, vrt::kVarDirection), direction);
        SetReal(Var(s, vrt::kVarSpeed), 6);
        return s;
    };
    // Frames until `met` holds, at most 30. The collision pass meets the
    // bodies the grid has filed, and a place test files the moved ones (in
    // a level the player's step makes one every frame): one is made before
    // each frame here, by a wall out of everyone's way.
    Self filer = world->Create("filer", 9, 1000, 650);
    ASSERT_NE(filer, nullptr);
    auto until = [&](const std::function<bool()>& met) {
        for (int k = 0; k < 30 && !met(); ++k) {
            PlaceMeeting(filer, filer, X(filer), Y(filer), Object<8>().handle());
            world->Frames(1);
        }
        return met();
    };
    auto played = [&](const std::string& call) {
        return std::count(world->SoundCalls().begin(), world->SoundCalls().end(), call);
    };

    // The shot: through the blocker with a burst and its pass-through
    // record, then through the window, which leaves its 24 shards and its
    // remains.
    ASSERT_NE(world->Create("blocker", 38, 200, 300), nullptr);
    ASSERT_NE(world->Create("window", 55, 300, 300), nullptr);
    Self shot = moving("shot", 8, 150, 300, 0);
    ASSERT_NE(shot, nullptr);
    ASSERT_TRUE(until([&] { return Var(shot, 311).ToReal() == 1; })) << "the blocker is never met";
    EXPECT_GE(world->CountInstances(17), 1);
    EXPECT_GE(world->CountInstances(18), 1);
    EXPECT_EQ(world->CountInstances(36), 4) << "the burst's scattered debris";
    EXPECT_EQ(world->CountInstances(38), 1);
    ASSERT_TRUE(until([&] { return world->CountInstances(55) == 0; })) << "the window is never met";
    EXPECT_EQ(world->CountInstances(54), 24);
    EXPECT_EQ(world->CountInstances(56), 1);
    EXPECT_EQ(world->Named("shot"), shot) << "the shot flies on";

    // The sliding item: it bounces off the blocker (40 % of its speed lost,
    // sound 15) and shatters the window along y, whose remains are object 58.
    Self item = moving("item", 29, 150, 500, 0);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(world->Create("pane", 39, 200, 500), nullptr);
    ASSERT_TRUE(until([&] { return Var(item, 281).ToReal() == 1; })) << "the blocker is never met";
    EXPECT_LT(Var(item, vrt::kVarHSpeed).ToReal(), 0);
    EXPECT_EQ(played("play 15"), 1);
    WithObject(Object<54>(), nullptr, [](Self shard, Self) { Destroy(shard); });
    world->Frames(1);
    Self faller = moving("faller", 29, 500, 400, 270);
    ASSERT_NE(faller, nullptr);
    ASSERT_NE(world->Create("column", 57, 500, 450), nullptr);
    ASSERT_TRUE(until([&] { return world->CountInstances(57) == 0; })) << "the column window is never met";
    EXPECT_EQ(world->CountInstances(58), 1);
    EXPECT_EQ(world->CountInstances(54), 24);
    EXPECT_GT(Var(faller, vrt::kVarVSpeed).ToReal(), 0) << "not bounced off a window";
}

}  // namespace
