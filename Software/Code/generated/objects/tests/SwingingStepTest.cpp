// The swinging family's step body: the turn, the bounce from object 50, the
// limits at +-135 degrees, the direction in variable 381 and the damping.
#include "ObjectsZeroWorld.h"

#include "../SwingingStep.h"

namespace vgame_test {
namespace {

class SwingingStepBody : public ObjectsZeroWorld {
protected:
    // A swinging instance of object 21 at (x, 300) with its speed, angle and
    // hit state; object 50 on its pivot when `wall`.
    Self Swing(double x, double speed, double angle, bool wall) {
        const std::string name = "swing" + std::to_string(++made);
        Self s = Make(name, 21, x, 300);
        SetReal(Var(s, vrt::kVarX), x);
        SetReal(Var(s, vrt::kVarY), 300);
        SetReal(Var(s, 57), speed);
        SetReal(Var(s, vrt::kVarImageAngle), angle);
        SetInt(Var(s, 141), 1);
        SetInt(Var(s, 381), 7);
        if (wall) Make(name + "wall", 50, x, 300);
        return s;
    }
    int made = 0;
};

TEST_F(SwingingStepBody, OneStepByCase) {
    struct Case {
        const char* name;
        double speed, angle;
        bool wall;
        double angleAfter, speedAfter;
        const char* direction;  // variable 381
        const char* hitState;   // variable 141
    };
    const std::vector<Case> cases = {
        {"at rest: left alone, even off straight and on object 50", 0, 40, true, 40, 0, "int 7", "int 1"},
        {"slow near straight settles at 0", 3, 2, false, 0, 0, "int 1", "int 1"},
        {"slow, backwards, near straight settles at 0", -3, -2, false, 0, 0, "int -1", "int 1"},
        {"at exactly 6 no snap", 3, 3, false, 6, 2.75, "int 1", "int 1"},
        {"at exactly -6 no snap", -3, -3, false, -6, -2.75, "int -1", "int 1"},
        {"3.5 is not slow", 3.5, 0, false, 3.5, 3.25, "int 1", "int 1"},
        {"a small negative speed comes out positive", -0.1, 50, false, 49.9, 0.15, "int -1", "int 1"},
        {"a positive speed of at most 0.25 stops and clears 141", 0.25, 50, false, 50.25, 0, "int 1", "int 0"},
        {"past 135: clamped and reversed, then damped", 10, 130, false, 135, -9.75, "int -1", "int 1"},
        {"far past 135", 30, 120, false, 135, -29.75, "int -1", "int 1"},
        {"past -135: clamped and reversed, then damped", -10, -130, false, -135, 9.75, "int 1", "int 1"},
        {"object 50: turn undone, speed halved and reversed, then damped", 8, 20, true, 20, -3.75, "int -1", "int 1"},
        {"object 50, then the limit on the restored angle", 10, 140, true, 135, -4.75, "int -1", "int 1"},
    };
    double x = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self s = Swing(x, c.speed, c.angle, c.wall);
        x += 90;
        vgame::SwingingStep(s, s);
        EXPECT_NEAR(Var(s, vrt::kVarImageAngle).ToReal(), c.angleAfter, 1e-9);
        EXPECT_NEAR(Var(s, 57).ToReal(), c.speedAfter, 1e-9);
        EXPECT_EQ(Show(s, 381), c.direction);
        EXPECT_EQ(Show(s, 141), c.hitState);
        EXPECT_EQ(X(s), x - 90) << "the pivot stays";
    }
}

TEST_F(SwingingStepBody, OverSteps) {
    // No restoring pull: speed 3 at angle 4 leaves the snapping window at
    // once and comes to rest 12 steps later at 23.5.
    Self s = Swing(100, 3, 4, false);
    int steps = 0;
    while (Var(s, 57).ToReal() != 0 && steps < 100) {
        vgame::SwingingStep(s, s);
        ++steps;
    }
    EXPECT_EQ(steps, 12);
    EXPECT_NEAR(Var(s, vrt::kVarImageAngle).ToReal(), 23.5, 1e-9);
    EXPECT_EQ(Show(s, 141), "int 0");
    // A small negative speed turns positive, then stops on the next step.
    Self t = Swing(300, -0.1, 50, false);
    vgame::SwingingStep(t, t);
    vgame::SwingingStep(t, t);
    EXPECT_EQ(Var(t, 57).ToReal(), 0);
    EXPECT_EQ(Show(t, 141), "int 0");
    EXPECT_EQ(Show(t, 381), "int 1") << "the second step's speed was 0.15";
    EXPECT_NEAR(Var(t, vrt::kVarImageAngle).ToReal(), 50.05, 1e-9);
}

}  // namespace
}  // namespace vgame_test
