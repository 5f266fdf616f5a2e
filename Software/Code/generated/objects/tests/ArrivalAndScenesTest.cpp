// The arrival sequence and the departure point, the use spot with its
// animation and rolling prop, the level-end scenes, the talking bystander
// and the sliding stop.
#include "Steps773World.h"

#include "vrt/Maths.h"

namespace vgame::handlers {
void Object819_Step(Self self, Self other);
void Object820_Step(Self self, Self other);
void Object821_Step(Self self, Self other);
void Object822_Step(Self self, Self other);
void Object823_Step(Self self, Self other);
void Object825_Step(Self self, Self other);
void Object827_Step(Self self, Self other);
void Object834_Step(Self self, Self other);
void Object835_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class Scenes : public Steps773World {};

// ---------------------------------------------------------------- arrival

TEST_F(Scenes, ArrivalPlaysItsFourSoundsMakesThePlayerOnceAndTurnsIntoTheDeparturePoint) {
    Self arrival = New(834, 700, 300);
    SetReal(Var(arrival, vrt::kVarImageAngle), 90);
    SetView0(0, 0, 1280, 720);
    const long before = Played(11);
    int steps = 0;
    // 0.2 a step by repeated addition: frame 33 is reached on the 166th
    // step, 37 on the 186th.
    while (Var(arrival, vrt::kVarImageIndex).ToReal() < 37 && steps < 400) {
        Object834_Step(arrival, arrival);
        ++steps;
        if (steps == 165) {
            EXPECT_EQ(CountOf(0), 0) << "not before frame 33";
        }
    }
    EXPECT_EQ(steps, 186);
    EXPECT_EQ(Played(11) - before, 4);
    EXPECT_EQ(G(70), "int 5");
    ASSERT_EQ(CountOf(0), 1);
    Self player = Of(0)[0];
    EXPECT_EQ(Show(player, 13), "int 30");
    // A vector of length 3 opposite to the heading (90): straight down.
    EXPECT_NEAR(Var(player, 89).ToReal(), 0, 1e-9);
    EXPECT_NEAR(Var(player, 90).ToReal(), 3, 1e-9);
    EXPECT_EQ(Number(G(43)), "-90");
    EXPECT_EQ(CountOf(835), 0);
    Object834_Step(arrival, arrival);
    ASSERT_EQ(CountOf(835), 1);
    EXPECT_EQ(Var(Of(835)[0], vrt::kVarImageAngle).ToReal(), 90);
    EXPECT_EQ(CountOf(834), 0);
    EXPECT_EQ(CountOf(0), 1);
}

TEST_F(Scenes, ArrivalMakesNoPlayerWhileOneExists) {
    New(0, 10, 10);
    Self arrival = New(834, 700, 300);
    SetReal(Var(arrival, vrt::kVarImageIndex), 32.9);
    Object834_Step(arrival, arrival);
    EXPECT_EQ(CountOf(0), 1);
}

TEST_F(Scenes, ArrivalSteersView0ATenthOfTheWayAndTiltsIt) {
    // 60 right and 60 up of the centre (640, 360): distance 84.85, direction
    // 45. The target is a fifth of the way back, (688, 312); the view centre
    // (640, 360) closes a tenth of the distance 67.88 along 45 degrees.
    Self arrival = New(834, 700, 300);
    SetView0(0, 0, 1280, 720);
    Object834_Step(arrival, arrival);
    const double d = std::sqrt(2.0) * 60;
    EXPECT_NEAR(Var(arrival, 59).ToReal(), d, 1e-9);
    EXPECT_NEAR(Var(arrival, 60).ToReal(), 45, 1e-9);
    EXPECT_NEAR(Var(arrival, 80).ToReal(), 0.1 * 0.8 * d, 1e-6);
    EXPECT_NEAR(View0Of(vrt::Builtins().view_xview), 0.08 * d * std::cos(M_PI / 4), 0.01);
    EXPECT_NEAR(View0Of(vrt::Builtins().view_yview), -0.08 * d * std::sin(M_PI / 4), 0.01);
    EXPECT_NEAR(View0Of(vrt::Builtins().view_angle), -0.00625 * d, 0.001);
    // Once the point has taken over, nothing moves the view.
    SetReal(Var(arrival, vrt::kVarImageIndex), 37);
    SetView0(5, 6, 1280, 720);
    Object834_Step(arrival, arrival);
    Object835_Step(Of(835)[0], Of(835)[0]);
    EXPECT_EQ(View0Of(vrt::Builtins().view_xview), 5);
    EXPECT_EQ(View0Of(vrt::Builtins().view_yview), 6);
}

// -------------------------------------------------------------- departure

TEST_F(Scenes, DeparturePointGlidesOutThenCrawlsAndTurnsWhileBlocked) {
    Self point = Body(835, 200, 200);
    Set(Var(point, vrt::kVarSpriteIndex), Sprite<1426>());
    SetReal(Var(point, vrt::kVarImageIndex), 4.2);
    Object835_Step(point, point);
    EXPECT_NEAR(Var(point, vrt::kVarImageIndex).ToReal(), 4.35, 1e-9);
    Object835_Step(point, point);
    EXPECT_EQ(Show(point, vrt::kVarSpriteIndex), "sprite 1427");
    // Gliding: stops and clears its friction at speed 0.2 or less.
    SetReal(Var(point, vrt::kVarSpeed), 0.2);
    SetReal(Var(point, vrt::kVarFriction), 0.2);
    Object835_Step(point, point);
    EXPECT_EQ(Var(point, vrt::kVarSpeed).ToReal(), 0);
    EXPECT_EQ(Var(point, vrt::kVarFriction).ToReal(), 0);
    // Crawling at frame 1 (speed 0.5): a non-solid 21 ahead blocks for the
    // test and keeps its own flag; heading 0, 16 ahead.
    SetReal(Var(point, vrt::kVarImageIndex), 1);
    Self swing = Body(21, 216, 200);
    SetInt(Var(swing, vrt::kVarSolid), 0);
    Self block = Body(59, 400, 400);
    SetInt(Var(block, vrt::kVarSolid), 1);
    Object835_Step(point, point);
    EXPECT_EQ(Var(point, vrt::kVarSpeed).ToReal(), 0.5);
    EXPECT_EQ(Var(point, vrt::kVarImageAngle).ToReal(), 4);
    EXPECT_EQ(Var(point, vrt::kVarDirection).ToReal(), 4);
    EXPECT_EQ(Show(swing, vrt::kVarSolid), "int 0");
    EXPECT_EQ(Show(block, vrt::kVarSolid), "int 1");
    // Frame 4: no crawl move, no turn.
    SetReal(Var(point, vrt::kVarImageIndex), 4);
    Object835_Step(point, point);
    EXPECT_EQ(Var(point, vrt::kVarSpeed).ToReal(), 0);
    EXPECT_EQ(Var(point, vrt::kVarImageAngle).ToReal(), 4);
}

TEST_F(Scenes, DeparturePointTakesThePlayerOnlyAsObject0AfterItsDelay) {
    ItemsKeepTheirFrame();
    struct Case {
        int sprite;
        bool drops;
    };
    for (const Case& c : {Case{1, false}, Case{364, false}, Case{133, false}, Case{2, true}}) {
        SCOPED_TRACE(c.sprite);
        Clear();
        Self point = New(835, 300, 300);
        SetReal(Var(point, vrt::kVarImageIndex), 4);
        SetInt(Var(point, 61), 1);
        Self player = New(0, 305, 300);
        SetSprite(player, c.sprite);
        SetInt(Var(player, 43), 90);
        SetInt(Var(player, 58), 3);
        SetInt(Var(player, 49), 7);
        // Two more children of object 44 that hold nothing.
        SetSprite(New(43, 0, 0), 1);
        SetSprite(New(67, 0, 0), 1);
        Object835_Step(point, point);  // the delay runs down first
        EXPECT_EQ(CountOf(0), 1);
        ScriptedRandom draws(std::vector<double>(64, 0.5));
        Object835_Step(point, point);
        // Read before the pass's destroys are flushed.
        EXPECT_EQ(Show(player, 87), c.drops ? "undefined" : "int 1");
        if (c.drops) {
            EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 1");
        }
        EXPECT_EQ(CountOf(29), c.drops ? 1 : 0);
        if (c.drops) {
            Self item = Of(29)[0];
            EXPECT_EQ(Show(item, 49), "int 7");
            EXPECT_DOUBLE_EQ(Var(item, vrt::kVarDirection).ToReal(), 90 - 70 - 20);
            EXPECT_DOUBLE_EQ(Var(item, vrt::kVarSpeed).ToReal(), 2);
            // 8 pixels along the facing - 90 (0 degrees) from the player.
            EXPECT_NEAR(X(item), 313, 1e-9);
            EXPECT_NEAR(Y(item), 300, 1e-9);
        }
        EXPECT_EQ(CountOf(156), 3);
        ASSERT_EQ(CountOf(562), 1);
        EXPECT_EQ(Show(Of(562)[0], 58), "int 3");
        EXPECT_EQ(Show(Of(562)[0], 72), "int 1");
        EXPECT_EQ(CountOf(0), 0);
        EXPECT_EQ(CountOf(43), 0);
        EXPECT_EQ(CountOf(67), 1) << "other children of object 44 stay";
        EXPECT_EQ(CountOf(835), 0);
    }
}

// With the instance pool full the departure makes nothing, yet the drop
// draws its direction and speed and the three effects their offsets: 8
// draws; the player is still left with sprite 1 and goes.
TEST_F(Scenes, AtTheInstanceLimitTheDepartureStillDrawsForTheDropAndTheEffects) {
    Self point = New(835, 300, 300);
    SetReal(Var(point, vrt::kVarImageIndex), 4);
    SetInt(Var(point, 61), 0);
    Self player = New(0, 305, 300);
    SetSprite(player, 2);
    ASSERT_GT(world.FillInstancePool(), 0);
    ScriptedRandom draws(std::vector<double>(20, 0.5));
    Object835_Step(point, point);
    EXPECT_EQ(draws.Taken(), 8);
    EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 1");
    world.CountInstances(2);
    for (Self s : Of(2)) Destroy(s);
    EXPECT_EQ(CountOf(0) + CountOf(29) + CountOf(835), 0);
}

// Each effect's y coordinate draws its number before its x coordinate.
TEST_F(Scenes, DepartureEffectsDrawTheirYBeforeTheirX) {
    Self point = New(835, 300, 300);
    SetReal(Var(point, vrt::kVarImageIndex), 4);
    SetInt(Var(point, 61), 1);
    Self player = New(0, 305, 300);
    SetSprite(player, 1);
    Object835_Step(point, point);  // the delay runs down first
    // Draw k gives k / 64 of its bound: random(64) = k, so each coordinate
    // names its draw.
    std::vector<double> fractions;
    for (int k = 0; k < 64; ++k) fractions.push_back(k / 64.0);
    ScriptedRandom draws(fractions);
    Object835_Step(point, point);
    const std::vector<Self> effects = Of(156);
    ASSERT_EQ(effects.size(), 3u);
    for (Self e : effects) {
        const double yDraw = Y(e) - (300 - 32), xDraw = X(e) - (300 - 32);
        EXPECT_EQ(xDraw, yDraw + 1) << "the y number first, then the x number";
    }
}

TEST_F(Scenes, DeparturePointNeverTakesAnotherFirstFigure) {
    Self point = New(835, 300, 300);
    SetReal(Var(point, vrt::kVarImageIndex), 4);
    SetInt(Var(point, 61), 0);
    New(43, 300, 300);  // the first instance of object 44
    New(0, 300, 300);
    Object835_Step(point, point);
    EXPECT_EQ(CountOf(835), 1);
    EXPECT_EQ(CountOf(0), 1);
}

// ---------------------------------------------------------------- use spot

TEST_F(Scenes, FreshUseSpotTakesOnlyThePlayerShowingSprite1411) {
    for (int sprite : {1411, 1410}) {
        SCOPED_TRACE(sprite);
        Clear();
        SetInt(Global(69), 0);
        Self spot = Body(819, 200, 200);
        SetInt(Var(spot, 404), 0);
        Self player = Body(0, 220, 200, sprite);
        Object819_Step(spot, spot);
        if (sprite == 1411) {
            EXPECT_EQ(CountOf(0), 0);
            EXPECT_EQ(Number(G(612)), "220");
            EXPECT_EQ(Number(G(613)), "200");
            ASSERT_EQ(CountOf(821), 1);
            EXPECT_EQ(X(Of(821)[0]), 215);
        } else {
            EXPECT_EQ(CountOf(0), 1);
            EXPECT_EQ(CountOf(821), 0);
        }
        (void)player;
    }
}

TEST_F(Scenes, UsedSpotTurnsAPlayerWithin8PixelsIntoTheLevelEndOnce) {
    struct Case {
        double dy;
        bool taken;
    };
    for (const Case& c : {Case{7, true}, Case{8, false}, Case{-8, false}, Case{-7.5, true}}) {
        SCOPED_TRACE(c.dy);
        Clear();
        SetInt(Global(69), 0);
        Self spot = Body(819, 200, 200);
        SetInt(Var(spot, 404), 1);
        SetInt(Var(spot, 345), 0);
        Self player = Body(0, 214, 200 + c.dy);
        SetInt(Var(player, 43), 135);
        Object819_Step(spot, spot);
        ASSERT_EQ(CountOf(822), c.taken ? 1 : 0);
        if (!c.taken) continue;
        EXPECT_EQ(X(Of(822)[0]), 218);
        EXPECT_EQ(Var(Of(822)[0], vrt::kVarImageAngle).ToReal(), 135);
        EXPECT_EQ(CountOf(0), 0);
        EXPECT_EQ(Show(spot, 345), "int 1");
        Body(0, 214, 200);
        Object819_Step(spot, spot);
        EXPECT_EQ(CountOf(822), 1) << "the latch";
    }
}

TEST_F(Scenes, UseSpotWaitsForObject0AndGlobal69) {
    Self spot = Body(819, 200, 200);
    SetInt(Var(spot, 404), 0);
    Body(0, 220, 200, 1411);
    SetInt(Global(69), 1);
    Object819_Step(spot, spot);
    EXPECT_EQ(CountOf(821), 0);
    Clear();
    SetInt(Global(69), 0);
    spot = Body(819, 200, 200);
    Body(43, 220, 200, 1411);  // a player figure, but not object 0
    Object819_Step(spot, spot);
    EXPECT_EQ(CountOf(821), 0);
}

TEST_F(Scenes, UseAnimationLaunchesPropsFromFreshSpotsAtFrame20ThenGivesThePlayerBack) {
    Self fresh = New(819, 100, 100);
    SetInt(Var(fresh, 404), 0);
    Self used = New(819, 300, 100);
    SetInt(Var(used, 404), 1);
    Self animation = New(821, 50, 60);
    SetReal(Var(animation, vrt::kVarImageIndex), 19.75);
    const long before = Played(67);
    Object821_Step(animation, animation);
    EXPECT_EQ(Show(fresh, 404), "int 1");
    ASSERT_EQ(CountOf(820), 1);
    Self prop = Of(820)[0];
    EXPECT_EQ(X(prop), 100);
    EXPECT_EQ(Var(prop, vrt::kVarHSpeed).ToReal(), -2.5);
    EXPECT_EQ(Played(67) - before, 1);
    Self second = New(821, 50, 60);
    SetReal(Var(second, vrt::kVarImageIndex), 20);
    Object821_Step(second, second);
    EXPECT_EQ(CountOf(820), 1) << "no fresh spot left";
    // 27 reached: the player comes back at its place and it goes.
    SetReal(Var(animation, vrt::kVarImageIndex), 27);
    Object821_Step(animation, animation);
    EXPECT_EQ(CountOf(821), 1);
    ASSERT_EQ(CountOf(0), 1);
    EXPECT_EQ(X(Of(0)[0]), 50);
    // The rolling prop spins by variable 217 x speed.
    SetReal(Var(prop, 217), 1.5);
    SetReal(Var(prop, vrt::kVarSpeed), 2);
    SetReal(Var(prop, vrt::kVarImageAngle), 10);
    Object820_Step(prop, prop);
    EXPECT_EQ(Var(prop, vrt::kVarImageAngle).ToReal(), 13);
}

// --------------------------------------------------------------- level end

TEST_F(Scenes, LevelEndScenesTurnWaitAndNameTheNextRoom) {
    struct Case {
        int object, room, last;
    };
    for (const Case& c : {Case{822, 166, 7}, Case{825, 31, 4}}) {
        SCOPED_TRACE(c.object);
        Clear();
        Self control = New(1, 0, 0);
        SetInt(Var(control, 67), 0);
        Self scene = New(c.object, 100, 100);
        SetReal(Var(scene, vrt::kVarImageAngle), 20);
        SetInt(Var(scene, 61), 1);
        Set(Var(scene, vrt::kVarSpriteIndex), Sprite<367>());
        SetReal(Var(scene, vrt::kVarImageIndex), 3);
        auto step = c.object == 822 ? Object822_Step : Object825_Step;
        const long before = Played(68);
        step(scene, scene);  // 20 -> 14
        step(scene, scene);  // 8
        step(scene, scene);  // 2
        EXPECT_EQ(Var(scene, vrt::kVarImageAngle).ToReal(), 2);
        step(scene, scene);  // 0 (less than a step left), then the wait
        EXPECT_EQ(Var(scene, vrt::kVarImageAngle).ToReal(), 0);
        EXPECT_EQ(Show(scene, 61), "int 0");
        EXPECT_EQ(Show(control, 67), "int 0");
        step(scene, scene);
        EXPECT_EQ(Played(68) - before, 1);
        EXPECT_EQ(Show(control, 67), "int 1");
        EXPECT_EQ(Show(control, 151), "int 1");
        EXPECT_EQ(Show(control, 78), "room " + std::to_string(c.room));
        if (c.object == 822) {
            EXPECT_EQ(Show(scene, vrt::kVarSpriteIndex), "sprite 1238");
            EXPECT_NEAR(Var(scene, vrt::kVarImageIndex).ToReal(), 0.2, 1e-9);
        } else {
            EXPECT_NEAR(Var(scene, vrt::kVarImageIndex).ToReal(), 3.2, 1e-9);
        }
        for (int i = 0; i < 60; ++i) step(scene, scene);
        EXPECT_EQ(Played(68) - before, 1) << "once";
        EXPECT_GE(Var(scene, vrt::kVarImageIndex).ToReal(), c.last);
        EXPECT_LT(Var(scene, vrt::kVarImageIndex).ToReal(), c.last + 0.2);
    }
}

// -------------------------------------------------------------- bystander

TEST_F(Scenes, BystanderTalksOnceNearThePlayerAndFinishesWhenTheBoxCloses) {
    SetInt(Global(69), 0);
    Self bystander = New(823, 100, 100);
    SetInt(Var(bystander, 192), 0);
    Self player = New(0, 150, 100);
    Object823_Step(bystander, bystander);
    EXPECT_EQ(Show(bystander, 192), "int 0") << "50 away";
    SetReal(Var(player, vrt::kVarX), 139);
    Object823_Step(bystander, bystander);
    EXPECT_EQ(Show(bystander, 192), "int 1");
    ASSERT_EQ(CountOf(68), 1) << "the dialogue's text box";
    // Animates while the box is open: 0.1 a step, back to 1 at 2.33.
    SetReal(Var(bystander, vrt::kVarImageIndex), 2.3);
    Object823_Step(bystander, bystander);
    EXPECT_NEAR(Var(bystander, vrt::kVarImageIndex).ToReal(), 2.4, 1e-9);
    Object823_Step(bystander, bystander);
    EXPECT_EQ(Var(bystander, vrt::kVarImageIndex).ToReal(), 1);
    EXPECT_EQ(CountOf(68), 1) << "no second dialogue";
    for (Self box : Of(68)) Destroy(box);
    CountOf(68);
    Object823_Step(bystander, bystander);
    EXPECT_EQ(Show(bystander, 192), "int 2");
    EXPECT_EQ(Show(bystander, vrt::kVarSpriteIndex), "sprite 1403");
    EXPECT_EQ(G(69), "int 1");
    EXPECT_NEAR(Var(bystander, vrt::kVarImageIndex).ToReal(), 0.2, 1e-9);
}

// ------------------------------------------------------------ sliding stop

TEST_F(Scenes, SlidingStopStopsOnASolidBlockerAndLeavesAllEightNonSolid) {
    // The six blockers are made solid for the place test; 457 and 458 only
    // count when they were solid already. All eight are non-solid after.
    struct Case {
        int blocker, solidBefore;
        bool stops;
    };
    for (const Case& c : {Case{39, 0, true}, Case{58, 0, true}, Case{457, 0, false}, Case{458, 1, true}}) {
        SCOPED_TRACE(c.blocker);
        Clear();
        Self stop = Body(827, 200, 200);
        SetReal(Var(stop, vrt::kVarSpeed), 2);
        SetInt(Var(stop, vrt::kVarDirection), 0);
        SetInt(Var(stop, 13), 1);
        Self blocker = Body(c.blocker, 210, 200);
        SetInt(Var(blocker, vrt::kVarSolid), c.solidBefore);
        Object827_Step(stop, stop);
        EXPECT_EQ(Show(blocker, vrt::kVarSolid), "int 0");
        EXPECT_EQ(Var(stop, vrt::kVarSpeed).ToReal() == 0, c.stops);
        if (!c.stops) {
            EXPECT_EQ(Var(stop, 13).ToReal(), 1);
            continue;
        }
        // Stopped: the delay runs down, then the animation starts.
        EXPECT_EQ(Var(stop, 13).ToReal(), 0);
        Object827_Step(stop, stop);
        EXPECT_EQ(Var(stop, vrt::kVarImageSpeed).ToReal(), 0.35);
    }
}

}  // namespace
}  // namespace vgame_test
