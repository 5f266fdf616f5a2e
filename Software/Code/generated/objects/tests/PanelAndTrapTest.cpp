// The steps of the proximity panel 345 and the catching trap 401 on the
// collision world (16 x 16 boxes): the panel's 80-pixel edge, its frame kept
// while the next one would touch the player, its rest at 9; the trap's strict
// band right of it and every player caught.
#include "Objects182World.h"

namespace vgame::handlers {
void Object345_Step(Self self, Self other);
void Object401_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class PanelAndTrap : public Objects182World {
protected:
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
};

TEST_F(PanelAndTrap, PanelOpensWithinEightyPixelsAndClosesBeyond) {
    struct Case {
        const char* what;
        double px, py;  // the player
        double from, to;
    };
    const Case cases[] = {{"exactly 80 px: closes", 300, 332 + 80, 4, 3.5},
                          {"79.9 px: opens", 300, 332 + 79.9, 4, 4.5},
                          {"open at 9 stays", 300, 332 + 79.9, 9, 9},
                          {"touching: keeps its frame", 300, 310, 4, 4},
                          {"closed at 0 stays", 300, 600, 0, 0}};
    for (const Case& c : cases) {
        Make(Next("player"), 0, c.px, c.py);
        Self panel = Make(Next("panel"), 345, 300, 300);
        SetReal(Var(panel, vrt::kVarImageIndex), c.from);
        Object345_Step(panel, panel);
        EXPECT_EQ(N(panel, vrt::kVarImageIndex), c.to) << c.what;
        Clear({0, 345});
    }
    Self panel = Make(Next("panel"), 345, 300, 300);  // no player: nothing
    SetReal(Var(panel, vrt::kVarImageIndex), 4);
    Object345_Step(panel, panel);
    EXPECT_EQ(N(panel, vrt::kVarImageIndex), 4);
}

TEST_F(PanelAndTrap, TrapCatchesEveryPlayerOnlyStrictlyWithinItsBand) {
    struct Case {
        double dx;
        bool caught;
    };
    const Case cases[] = {{13, false}, {14, true}, {15, true}};
    for (const Case& c : cases) {
        Make(Next("player"), 0, 300 + c.dx, 300);
        Make(Next("elsewhere"), 0, 900, 600);
        Make(Next("trap"), 401, 300, 300);
        Self trap = Of(401)[0];
        Object401_Step(trap, trap);
        EXPECT_EQ(world.CountInstances(0), c.caught ? 0 : 2) << c.dx;
        EXPECT_EQ(world.CountInstances(401), c.caught ? 0 : 1) << c.dx;
        EXPECT_EQ(world.CountInstances(402), c.caught ? 1 : 0) << c.dx;
        Clear({0, 401, 402});
    }
}

}  // namespace
}  // namespace vgame_test
