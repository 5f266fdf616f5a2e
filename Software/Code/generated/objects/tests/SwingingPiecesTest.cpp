// The steps of the swinging pieces 329, 360 and 420 on the collision world:
// each swings by the family's body (the bounce from object 50 at half speed,
// the limit at 135 degrees, the uneven damping, the settling and the piece at
// rest left where it hangs).
#include "Objects182World.h"

namespace vgame::handlers {
void Object329_Step(Self self, Self other);
void Object360_Step(Self self, Self other);
void Object420_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class SwingingPieces : public Objects182World {};

TEST_F(SwingingPieces, EachPieceSwingsByTheFamilyBody) {
    struct Piece {
        int object;
        void (*step)(Self, Self);
    };
    const Piece pieces[] = {{329, Object329_Step}, {360, Object360_Step}, {420, Object420_Step}};
    struct Case {
        const char* what;
        double speed, angle;
        bool wall;
        double angleAfter, speedAfter;
        int hitState;
    };
    const Case cases[] = {{"at rest off straight: stays", 0, 40, false, 40, 0, 1},
                          {"into object 50: the turn undone, half speed back, damped", 8, 20, true, 20, -3.75, 1},
                          {"past 135: clamped, reversed, damped", 30, 120, false, 135, -29.75, 1},
                          {"a small negative speed comes out positive", -0.1, 60, false, 59.9, 0.15, 1},
                          {"a small positive speed stops and clears the hit", 0.2, 60, false, 60.2, 0, 0},
                          {"slow within 6 degrees of straight: settles", -3, 4, false, 0, 0, 1}};
    for (const Piece& p : pieces) {
        for (const Case& c : cases) {
            Self s = Make(Next("piece"), p.object, 400, 300);
            SetReal(Var(s, 57), c.speed);
            SetReal(Var(s, vrt::kVarImageAngle), c.angle);
            SetInt(Var(s, 141), 1);
            if (c.wall) Make(Next("wall"), 50, 400, 300);
            p.step(s, s);
            EXPECT_NEAR(Var(s, vrt::kVarImageAngle).ToReal(), c.angleAfter, 1e-9) << p.object << ": " << c.what;
            EXPECT_NEAR(Var(s, 57).ToReal(), c.speedAfter, 1e-9) << p.object << ": " << c.what;
            EXPECT_EQ(Var(s, 141).ToReal(), c.hitState) << p.object << ": " << c.what;
            Clear({p.object, 50});
        }
    }
}

}  // namespace
}  // namespace vgame_test
