// The four procedures many step handlers repeat with their own rows: the
// view follow of view 0, the points award, the kill spray and the strike
// test through globals 42 and 56.
#include <cmath>

#include "../StepProcedures.h"
#include "ObjectsZeroWorld.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame_test {
namespace {

using namespace vgame::steps;

// The runtime's own trigonometry (its tables are not the C library's).
double Lx(double l, double d) { return vrt::Builtin_lengthdir_x(l, d); }
// Screen y grows downwards, so a facing of 90 lowers y: the "24 ahead" row below, at (700, 400)
// facing 90, has its target at 400 - 24 = 376.
double Ly(double l, double d) { return vrt::Builtin_lengthdir_y(l, d); }
double Dir(double x1, double y1, double x2, double y2) { return vrt::Builtin_point_direction(x1, y1, x2, y2); }
double Dist(double x1, double y1, double x2, double y2) { return vrt::Builtin_point_distance(x1, y1, x2, y2); }

class StepProcedures : public ObjectsZeroWorld {
protected:
    // Places view 0 at a known spot before a procedure runs. The roll is levelled as well, so an
    // angle left by an earlier row can't pass for the one under test.
    void SetView(double x, double y, double w, double h) {
        vrt::BuiltinGlobals& g = vrt::Builtins();
        // Only the first entry spells out std::pair; the others take their type from it, so each
        // has to stay a pointer to a view array and a double.
        for (auto [array, v] : {std::pair{&g.view_xview, x}, {&g.view_yview, y}, {&g.view_wview, w}, {&g.view_hview, h}}) {
            Tmp e = View0(*array);
            SetReal(e, v);
        }
        Tmp angle = View0(vrt::Builtins().view_angle);
        SetReal(angle, 0);
    }
    double ViewX() { return slice::View0Real(vrt::Builtins().view_xview); }
    double ViewY() { return slice::View0Real(vrt::Builtins().view_yview); }
    double Angle() { return slice::View0Real(vrt::Builtins().view_angle); }
};

// The view centre covers a tenth of its way to the row's target; the roll
// follows twice the direction from the room centre (1280 x 720: (640, 360)).
TEST_F(StepProcedures, TheViewFollowEasesATenthTowardsEachRowsTarget) {
    // One row of the table: the follow rule, where the instance stands and faces, and the target
    // expected from them.
    struct Case {
        const char* name;
        FollowRow row;
        double x, y, facing;
        double tx, ty;  // the target, worked out from the row
    };
    // This rule moves the target a fifth of the way from the instance to the room centre: from
    // (900, 100) it comes to (848, 152).
    const double pulledX = 900 + (640 - 900) * 0.2, pulledY = 100 + (360 - 100) * 0.2;
    const std::vector<Case> cases = {
        {"offset 80", kFollowAtOffset80, 700, 400, 0, 780, 400},
        {"offset 0", kFollowAtOffset0, 700, 400, 0, 700, 400},
        {"24 ahead", kFollowAhead, 700, 400, 90, 700, 376},
        {"towards the centre", kFollowTowardsCentre, 900, 100, 0, pulledX, pulledY},
        {"on the view centre", kFollowAtOffset0, 320, 180, 0, 320, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 640 x 360 view at the origin has its centre at (320, 180), the starting point of the
        // distances and directions expected below.
        SetView(0, 0, 640, 360);
        Self p = world.Create("p", 655, c.x, c.y);
        SetReal(Var(p, 43), c.facing);
        // The 5 is a marker: it has to survive each row whose target is not of the Offset kind.
        SetInt(Var(p, 74), 5);
        FollowView0(p, c.row);
        // For "offset 80" the way from (320, 180) to (780, 400) is about 509.9 long, so the view
        // moves about 50.99, which is 46 across and 22 down. On the view centre the length is 0
        // and the direction no longer matters.
        const double move = Dist(320, 180, c.tx, c.ty) * 0.1, towards = Dir(320, 180, c.tx, c.ty);
        EXPECT_NEAR(ViewX(), Lx(move, towards), 1e-9);
        EXPECT_NEAR(ViewY(), Ly(move, towards), 1e-9);
        // Plain arithmetic checks the result again without the runtime's trigonometry; the wider
        // tolerance of 0.1 leaves room for the difference between the two.
        EXPECT_NEAR(ViewX(), (c.tx - 320) * 0.1, 0.1) << "a tenth of the way";
        EXPECT_NEAR(ViewY(), (c.ty - 180) * 0.1, 0.1);
        EXPECT_NEAR(Var(p, 80).ToReal(), move, 1e-9);
        const double d59 = Dist(c.x, c.y, 640, 360);
        // The order of the points matters here, unlike in the distance: the direction runs from
        // the room centre to the instance.
        const double d60 = Dir(640, 360, c.x, c.y);
        EXPECT_NEAR(Var(p, 59).ToReal(), d59, 1e-9);
        EXPECT_NEAR(Var(p, 60).ToReal(), d60, 1e-9);
        // From (900, 100) the distance is about 367.7 and the direction 45, so the roll is
        // Ly(2.298, 90), about -2.3 degrees.
        EXPECT_NEAR(Angle(), Ly(d59 * 0.00625, d60 * 2), 1e-9);
        const double kept74 = c.row.target == FollowTarget::Offset ? c.row.offset : 5;
        EXPECT_EQ(Var(p, 74).ToReal(), kept74) << "variable 74 set only by the offset rows";
        Destroy(p);
        world.Frames(1);
    }
}

// At the centre the distance is 0, so the roll has length 0 whatever its direction. Starting from
// 3 shows that the angle is assigned, not added to.
TEST_F(StepProcedures, AnInstanceAtTheRoomCentreRollsTheViewBackToLevel) {
    SetView(0, 0, 640, 360);
    Tmp angle = View0(vrt::Builtins().view_angle);
    SetReal(angle, 3);
    Self p = world.Create("p", 655, 640, 360);
    FollowView0(p, kFollowAtOffset0);
    EXPECT_EQ(Var(p, 59).ToReal(), 0);
    EXPECT_EQ(Angle(), 0);
}

// The camera takeover's award reads its points from its own variables.
TEST_F(StepProcedures, TheAwardTakesItsTermsFromConstantsOrSelfsVariables) {
    // The expected values are text as the world shows it. The points carry no type prefix because
    // they are compared both as an int and inside the popup's string.
    struct Case {
        const char* name;
        AwardRow row;
        int combo;
        const char *points, *base, *bonus;
    };
    // The points are the base plus a bonus that grows with the combo: 600 + 2 * 400 = 1400 for the
    // takeover, 200 + 1 * 400 = 600 for the camera takeover, and the base alone at combo 0.
    const std::vector<Case> cases = {
        {"takeover", kTakeoverAward, 2, "1400", "int 600", "int 800"},
        {"camera takeover", kCameraTakeoverAward, 1, "600", "int 200", "int 400"},
        {"camera takeover, no combo", kCameraTakeoverAward, 0, "200", "int 200", "int 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row, so that no total or flag of the row before can satisfy the checks.
        for (int slot : {105, 130, 578, 582, 76}) SetInt(Global(slot), 0);
        SetInt(Global(48), c.combo);
        FreshMessages();
        Self s = world.Create("s", 679, 120, 80);
        // Both variables are set for every row. The takeover's base of 600 shows that its row does
        // not read the 200 held here.
        SetInt(Var(s, 259), 200);
        SetInt(Var(s, 344), 400);
        AwardPoints(s, c.row);
        EXPECT_EQ(world.ShowGlobal(105), std::string("int ") + c.points);
        EXPECT_EQ(world.ShowGlobal(582), c.base);
        EXPECT_EQ(world.ShowGlobal(578), c.bonus);
        EXPECT_EQ(world.ShowGlobal(76), "int 1");
        EXPECT_EQ(world.ShowGlobalElement(579, 0), "real 120");
        EXPECT_EQ(Messages(), std::vector<std::string>{"string \"T1517\""});
        // Fatal on failure, because the next line takes the first popup without looking whether
        // there is one.
        ASSERT_EQ(Count(Object<24>()), 1);
        Self popup = All(Object<24>())[0];
        EXPECT_EQ(Show(popup, 83), std::string("string \"+") + c.points + "T1474\"");
        Destroy(popup);
        Destroy(s);
        world.Frames(1);
    }
}

// The trail's bound is drawn before every test, the first one included. A
// sprayed piece takes 5 draws (y, x, its create's sign, scale, speed), a
// piece of debris 7 (y, x, its create's two, scale, angle, speed): n trail
// pieces take 40 + (n + 1) + 5n + 28 draws.
TEST_F(StepProcedures, TheKillSprayDrawsTheTrailsBoundBeforeEveryTest) {
    // With the same fraction drawn for every test of a row, the trail's length is fixed and the
    // number of draws can be worked out beforehand.
    struct Case {
        double bound;  // the fraction every test of the trail draws
        int trail;
    };
    for (const Case& c : std::vector<Case>{{0.0, 2}, {0.1, 3}, {0.4, 4}, {0.99, 5}}) {
        SCOPED_TRACE(c.trail);
        Self s = world.Create("s", 748, 300, 200);
        SetInt(Var(s, 71), 0);
        // The first 40 draws serve the eight pieces made before the trail, 5 draws each.
        std::vector<double> draws(40, 0.5);
        // Runs once more than there are trail pieces: the last bound is the one that fails its
        // test, so no piece's draws follow it. A trail of 2 needs 40 + 3 + 10 + 28 = 81 draws.
        for (int k = 0; k <= c.trail; ++k) {
            draws.push_back(c.bound);
            if (k < c.trail) draws.insert(draws.end(), 5, 0.5);
        }
        draws.insert(draws.end(), 28, 0.5);
        int taken = 0;
        {
            // The scripted generator lives only in this block, so its count is copied out before
            // the checks and the frame that follow.
            ScriptedRandom random(draws);
            KillSpray(s, 71);
            taken = random.Taken();
        }
        // A bound drawn once and kept would take 79 draws instead of 81 for a trail of 2, so the
        // exact count is what proves the repeated drawing.
        EXPECT_EQ(taken, static_cast<int>(draws.size()));
        const std::vector<Self> small = All(Object<15>());
        ASSERT_EQ(small.size(), static_cast<size_t>(8 + c.trail));
        // The pieces have to be listed in the order they were made: the first eight show sprite
        // 90, the trail's do not.
        for (size_t i = 0; i < small.size(); ++i)
            EXPECT_EQ(Show(small[i], vrt::kVarSpriteIndex) == "sprite 90", i < 8) << "piece " << i;
        const std::vector<Self> large = All(Object<13>());
        ASSERT_EQ(large.size(), 4u);
        EXPECT_EQ(Var(large[0], vrt::kVarFriction).ToReal(), 0.15);
        EXPECT_EQ(InstanceOf(Var(s, 42)), large[3]) << "the last piece held";
        for (Self p : small) Destroy(p);
        for (Self p : large) Destroy(p);
        Destroy(s);
        world.Frames(1);
    }
}

// A 16 x 16 target at (100, 100); strikers (object 44) around it.
class StrikeTests : public StepProcedures {
protected:
    Self Target() { return Make("target", 748, 100, 100); }
    // The default sprite 375 is the one the creature's row accepts; the table below passes 374 to
    // see a striker ignored.
    Self Striker(const std::string& name, double x, double y, double facing, int sprite = 375) {
        Self s = Make(name, 44, x, y, sprite);
        SetReal(Var(s, 43), facing);
        return s;
    }
};

TEST_F(StrikeTests, AStrikerReachesTheTargetAlongItsFacing) {
    struct Case {
        const char* name;
        StrikeRow row;
        double x, y, facing;
        int sprite;
        bool struck;
    };
    // From 70 a reach of 12 ends at 82 and misses, while 16 ends at 86 and meets the target. At 95
    // facing away the reach leads off the target, so only a row that also tests the striker's own
    // place can count it.
    const std::vector<Case> cases = {
        {"12 ahead meets", kStrikeCreature, 88, 100, 0, 375, true},
        {"another sprite", kStrikeCreature, 88, 100, 0, 374, false},
        {"facing away", kStrikeCreature, 88, 100, 180, 375, false},
        {"too far for 12", kStrikeCreature, 70, 100, 0, 375, false},
        {"16 ahead meets", kStrikeWanderer, 70, 100, 0, 375, true},
        {"touching in place, facing away", kStrikeWanderer, 95, 100, 180, 375, true},
        {"touching in place, no touch rule", kStrikeCreature, 95, 100, 180, 375, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self target = Target();
        Striker("s", c.x, c.y, c.facing, c.sprite);
        SetInt(Global(56), 0);
        StrikeTest(target, c.row);
        // Global 42 names the target in every row, struck or not.
        EXPECT_EQ(Global(42).ToInt(), target->GetId());
        EXPECT_EQ(world.ShowGlobal(56), c.struck ? "int 1" : "int 0");
        // Strikers left standing could strike the next row's target.
        for (Self s : All(Object<44>())) Destroy(s);
        Destroy(target);
        world.Frames(1);
    }
}

TEST_F(StrikeTests, AWallAheadBlocksTheReachButNotATouchInPlace) {
    Self target = Target();
    // The wall stands between the striker and the target. Without it the reach of 16 from 74 would
    // end at 90 and meet the target.
    Make("wall", 9, 82, 100);
    Striker("s", 74, 100, 0);
    StrikeTest(target, kStrikeWanderer);
    EXPECT_EQ(world.ShowGlobal(56), "int 0");
    // The blocked striker is still there, so the flag can only come from this one, which already
    // overlaps the target.
    Striker("close", 95, 100, 0);
    StrikeTest(target, kStrikeWanderer);
    EXPECT_EQ(world.ShowGlobal(56), "int 1");
}

TEST_F(StrikeTests, TwoStrikesSetTheFlagOnce) {
    Self target = Target();
    Striker("a", 88, 100, 0);
    Striker("b", 112, 100, 180);
    // Starting from 7 tells assignment from counting: two strikes that added up would not leave 1.
    SetInt(Global(56), 7);
    StrikeTest(target, kStrikeCreature);
    EXPECT_EQ(world.ShowGlobal(56), "int 1");
}

// The scene character's row keeps the flag its step cleared; a throwable
// item touching it counts only while no striker has struck, and goes.
TEST_F(StrikeTests, AThrowableCountsWhileNoStrikerStruck) {
    Self target = Target();
    Self item = Make("item", 594, 104, 100);
    // This striker is out of reach, which leaves the item as the only thing that can set the flag.
    Striker("far", 400, 400, 0);
    SetInt(Global(56), 0);
    StrikeTest(target, kStrikeSceneCharacter);
    EXPECT_EQ(world.ShowGlobal(56), "int 1");
    world.Frames(1);
    EXPECT_EQ(Count(Object<594>()), 0) << "the item is destroyed";

    for (Self s : All(Object<44>())) Destroy(s);
    world.Frames(1);
    Make("item2", 594, 104, 100);
    Striker("near", 88, 100, 0);
    SetInt(Global(56), 0);
    StrikeTest(target, kStrikeSceneCharacter);
    // The frame gives a destroyed item time to go, so the count of 1 means it was really spared.
    world.Frames(1);
    EXPECT_EQ(Count(Object<594>()), 1) << "after a strike the item is not looked at";
    (void)item;
}

// Here the item alone sets the flag, with no striker present, and unlike in the scene character's
// row it stays in the world.
TEST_F(StrikeTests, TheWandererStruckByAThrownItemKeepsTheItem) {
    Self target = Target();
    Make("item", 594, 104, 100);
    StrikeTest(target, kStrikeWandererByItem);
    EXPECT_EQ(world.ShowGlobal(56), "int 1");
    world.Frames(1);
    EXPECT_EQ(Count(Object<594>()), 1);
}

}  // namespace
}  // namespace vgame_test
