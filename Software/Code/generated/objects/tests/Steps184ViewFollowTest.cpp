// The view-follow rule of view 0: the figure's distance and direction from
// the centre point, the view's tenth of the way to the fifth-way target, the
// tilt, and the offset that shifts both the centre point and the view centre.
#include "Objects182World.h"

#include "vgame/ViewFollow.h"

namespace vgame_test {
namespace {

class ViewFollow : public Objects182World {};

// The runtime's lengthdir reads a sine table: a few hundredths of a pixel off.
constexpr double kTable = 0.1;

TEST_F(ViewFollow, TheViewEasesATenthTowardsTheFifthWayPointAndTilts) {
    const double d45 = 100 * std::sqrt(2.0);
    struct Case {
        const char* what;
        double offset, x, y;
        double distance, direction;  // variables 59 and 60
        double viewX, viewY, angle;  // view 0 after one call from (0, 0) with a 640 x 360 view
    };
    // The kit's room 12 is 1280 x 720: its middle is (640, 360); the view's
    // centre starts at (320, 180), minus the offset across.
    const Case cases[] = {
        {"at the middle", 0, 640, 360, 0, 0, 32, 18, 0},
        {"200 right of it", 0, 840, 360, 200, 0, 48, 18, 0},
        {"at 45 degrees", 0, 740, 260, d45, 45, 40, 10, -d45 * 0.00625},
        {"at 135 degrees", 0, 540, 260, d45, 135, 24, 10, d45 * 0.00625},
        {"offset 88, at the shifted middle", 88, 552, 360, 0, 0, 32, 18, 0},
        {"offset 88, 200 right of it", 88, 752, 360, 200, 0, 48, 18, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetView(B().view_xview, 0);
        SetView(B().view_yview, 0);
        SetView(B().view_wview, 640);
        SetView(B().view_hview, 360);
        SetView(B().view_angle, 7);
        Self figure = world.Create(Next("figure"), 203, c.x, c.y);
        FollowWithView0(figure, c.offset);
        EXPECT_NEAR(Var(figure, 59).ToReal(), c.distance, 1e-9);
        if (c.distance > 0) {
            EXPECT_NEAR(Var(figure, 60).ToReal(), c.direction, 1e-9);
        }
        EXPECT_NEAR(View(B().view_xview), c.viewX, kTable);
        EXPECT_NEAR(View(B().view_yview), c.viewY, kTable);
        EXPECT_NEAR(View(B().view_angle), c.angle, 1e-3);
        // 80 and 81: the length and direction of this call's movement.
        EXPECT_NEAR(Var(figure, 80).ToReal(), std::hypot(c.viewX, c.viewY), 1e-9);
        Destroy(figure);
    }
}

TEST_F(ViewFollow, AFigureAtTheMiddleStillPullsAViewThatIsElsewhere) {
    // Repeated calls bring the view's centre (less the offset) onto the figure.
    SetView(B().view_xview, 0);
    SetView(B().view_yview, 0);
    SetView(B().view_wview, 640);
    SetView(B().view_hview, 360);
    Self figure = world.Create("figure", 203, 552, 360);
    for (int k = 0; k < 400; ++k) FollowWithView0(figure, 88);
    EXPECT_NEAR(View(B().view_xview) + 320 - 88, 552, kTable);
    EXPECT_NEAR(View(B().view_yview) + 180, 360, kTable);
}

TEST_F(ViewFollow, NoFigureNoChange) {
    SetView(B().view_xview, 5);
    FollowWithView0(nullptr, 0);
    EXPECT_EQ(View(B().view_xview), 5);
}

}  // namespace
}  // namespace vgame_test
