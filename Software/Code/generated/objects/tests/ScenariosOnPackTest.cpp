// Objects 0-62 on the content pack, where the pack's records give the
// instances their collision bodies: the two gamesim scenarios (a shot kills
// an actor; a leaf strikes an actor into a body that gets up again), their
// traces compared with the ones kept beside them, and the body's rule that
// puts the risen actor back where it fell when its place is blocked.
#include "ScenarioTraces.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
        ASSERT_TRUE(world->EnterRoom(174));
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

}  // namespace
