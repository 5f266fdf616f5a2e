// The family's unstick search on the runtime's collision manager with
// 16 x 16 boxes: nothing when the member is free, the first free probe
// taken (the member then moves out along it in one-pixel steps while fewer
// than the probe's distance were taken),
// the turns and growing distances that reach a free probe only late, and a
// member boxed in on every try, which does not move.
#include "../../../objects/tests/ObjectsZeroWorld.h"

#include "vgame/GridWalks.h"

namespace families {
namespace {

using namespace vgame;

constexpr int kProbeDirection = 136, kProbes = 46;

class UnstickSearch : public vgame_test::ObjectsZeroWorld {};

TEST_F(UnstickSearch, ProbesTurnAndGrowUntilAFreeOneThenMovesOutAlongIt) {
    // The member's box is at (100, 100); a wall offset by (dx, dy) overlaps it.
    struct Case {
        const char* what;
        bool wall;
        double dx, dy, direction;
        double probeDirection;  // -1: left untouched (the marker 7)
        int probes;
        bool moves;
    };
    const Case cases[] = {
        {"free: nothing is probed", false, 0, 0, 30, -1, -1, false},
        // 12 px of overlap on the left: the first probe, 4.05 px right, is free.
        {"the first probe", true, -12, 0, 0, 0, 1, true},
        // 8 rows of overlap from above, probes start upwards: boxes sit on
        // whole pixels, so the way down is free from 7.5 px on, first reached
        // straight down (1,350 = 90 + 70 turns of 18) with d = 71 / 20 + 4 =
        // 7.55; the turns before it probe too short (252 degrees at 7.5 px
        // is 7.13 down).
        {"late, far probe", true, 0, -8, 90, 1350, 71, true},
        // A wall on the member itself: no probe up to 8.95 px is free.
        {"boxed in on every try", true, 0, 0, 30, 30 + 1782, 100, false},
    };
    int made = 0;
    for (const Case& c : cases) {
        Self m = Make("m" + std::to_string(++made), 240, 100, 100);
        Self wall = nullptr;
        if (c.wall) {
            wall = Make("wall" + std::to_string(++made), 9, 100 + c.dx, 100 + c.dy);
            SetInt(Var(wall, vrt::kVarSolid), 1);
        }
        SetReal(Var(m, vrt::kVarDirection), c.direction);
        SetInt(Var(m, kProbeDirection), 7);
        SetInt(Var(m, kProbes), 7);
        walks::UnstickSearch(m, m);
        const double probeDirection = c.probeDirection < 0 ? 7 : c.probeDirection;
        EXPECT_DOUBLE_EQ(Var(m, kProbeDirection).ToReal(), probeDirection) << c.what;
        EXPECT_EQ(Var(m, kProbes).ToReal(), c.probes < 0 ? 7 : c.probes) << c.what;
        const double moved = std::hypot(X(m) - 100, Y(m) - 100);
        if (c.moves) {
            const double distance = c.probes / 20.0 + 4;
            EXPECT_GT(moved, 0) << c.what;
            // One-pixel steps while fewer than d were taken: at most ceil(d).
            EXPECT_LE(moved, std::ceil(distance) + 1e-9) << c.what;
            EXPECT_TRUE(PlaceFree(m, m, X(m), Y(m))) << c.what;
        } else {
            EXPECT_EQ(moved, 0) << c.what;
        }
        Destroy(m);
        if (wall != nullptr) Destroy(wall);
    }
}

}  // namespace
}  // namespace families
