// The touches of these steps on the content pack's bodies: the collapse
// trigger over frames through gamesim (its box, by its object line, meets
// the player inside it), the talk of figures 271 and 292 by their sides, and the last hand-over animation's player pushed
// out of a wall backwards from the animation's facing, at most 16 pixels
// (where its own create event leaves it inside the wall).
#include "ScenarioTraces.h"
#include "PackPlayer.h"

#include <memory>
#include <string>

#include "vgame/Constants.h"
#include "vgame/EventTables.h"
#include "vgame/TestWorld.h"

namespace {

using namespace vgame;

TEST(TouchesOnPack, TheCollapseThrowsOutOnlyThePlayerInsideTheTrigger) {
    vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, "collapse-on-pack");
}

// Figure 271 talks to a player above it, 292 to one below it, and 292's talk
// leaves the alert flag alone.
TEST(TouchesOnPack, TheFiguresTalkFromTheirOwnSides) { vgame_test::ExpectScenarioTrace(VGAME_SCENARIOS, "talk-sides"); }

TEST(TouchesOnPack, TheLastHandOversPlayerIsPushedBackOutOfAWall) {
    struct Wall {
        double x, y;
    };
    struct Case {
        const char* what;
        double angle;
        std::vector<Wall> walls;  // solid, 32 x 32 on the pack, as the player
        double x, y;              // the player after the step
    };
    const Case cases[] = {
        {"turned 90, a wall 20 above: pushed down 12 pixels, out of it", 90, {{300, 280}}, 300, 312},
        {"turned 180, a wall 20 left: pushed right 12 pixels", 180, {{280, 300}}, 312, 300},
        {"turned 90, a wall 5 above: 16 pixels, still inside", 90, {{300, 295}}, 300, 316},
        {"no wall: stays", 90, {}, 300, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
        ASSERT_NE(world, nullptr) << error;
        ASSERT_TRUE(world->EnterRoom(12, false));
        ASSERT_TRUE(world->DefineSprite(5, 16, 16, 60));
        // A player made inside a solid goes to the place of globals 612 and
        // 613 at once: that place is the animation's own here.
        ASSERT_TRUE(world->SetGlobal(612, "300"));
        ASSERT_TRUE(world->SetGlobal(613, "300"));
        for (size_t i = 0; i < c.walls.size(); ++i)
            ASSERT_NE(world->Create("wall" + std::to_string(i), 9, c.walls[i].x, c.walls[i].y), nullptr);
        Self a = world->Create("a", 365, 300, 300);
        ASSERT_NE(a, nullptr);
        ASSERT_TRUE(world->SetVariable("a", 7, "sprite 5"));
        ASSERT_TRUE(world->SetVariable("a", 28, "49.0"));
        SetReal(Var(a, vrt::kVarImageAngle), c.angle);
        StepHandlerOf(365)(a, a);
        vgame_test::ExpectPackPlayerAt(c.x, c.y);
    }
}

}  // namespace
