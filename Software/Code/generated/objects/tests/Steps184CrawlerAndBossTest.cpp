// The crawler's frames of motion, its turn when blocked and its finish by a
// player holding the action; the downed boss getting up, surrendering into a
// dialogue and being finished from the floor.
#include "Objects182World.h"

namespace vgame::handlers {
// Declared by hand, so the signatures have to match the handlers' definitions or the test won't
// link. The tests call a handler directly, one call for one step, mostly without running a frame.
void Object194_Step(Self self, Self other);
void Object201_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Builds each actor at (300, 300) in a chosen state, so that a single handler call has a
// predictable result.
class CrawlerAndBoss : public Objects182World {
protected:
    void SetUp() override {
        Objects182World::SetUp();
        // The base world has to be set up first. A failed assert here ends SetUp, and the test's
        // body is then not run.
        ASSERT_TRUE(world.DefineSprite(1400, 32, 32, 40));
        for (int sprite : {389, 390, 436}) ASSERT_TRUE(world.DefineSprite(sprite, 32, 32, 10));
        Fresh(19, 0);
        // The finish from the floor is expected to show this 2 in its variable 58, as that test
        // gives its player no value of its own.
        Fresh(58, 2);
        Fresh(72, 0);
    }
    // Motion is cleared after the creation, so the speed a test reads is the handler's. Direction
    // and angle start at 0, which makes a turn readable as its plain amount.
    Self Crawler(double frame) {
        Self c = Make(Next("crawler"), 201, 300, 300, 1400);
        SetInt(Var(c, vrt::kVarFriction), 0);
        SetInt(Var(c, vrt::kVarSpeed), 0);
        SetReal(Var(c, vrt::kVarImageIndex), frame);
        SetReal(Var(c, vrt::kVarImageAngle), 0.0);
        SetReal(Var(c, vrt::kVarDirection), 0.0);
        return c;
    }
    Self Boss(int sprite, double frame, int delay) {
        Self b = Make(Next("boss"), 194, 300, 300, sprite);
        SetInt(Var(b, vrt::kVarSpeed), 0);
        SetReal(Var(b, vrt::kVarImageIndex), frame);
        SetInt(Var(b, 61), delay);
        // The angle 45 and the 3 in variable 88 are there to be recognised in the object that
        // replaces the boss.
        SetReal(Var(b, vrt::kVarImageAngle), 45.0);
        SetInt(Var(b, 88), 3);
        return b;
    }
};

// The rows test both sides of the moving spans: frame 12 still stands while 12.5 moves at 0.5. The
// animation runs at 0.15 in either case.
TEST_F(CrawlerAndBoss, TheCrawlerMovesOnSomeFramesAndOnlySlidesWhileThrown) {
    struct Case {
        double frame, speed;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0.5}, Case{3, 0}, Case{4, 0}, Case{6, 0.5}, Case{9, 0}, Case{12, 0},
                          Case{12.5, 0.5}}) {
        SCOPED_TRACE(c.frame);
        Self crawler = Crawler(c.frame);
        Object201_Step(crawler, crawler);
        EXPECT_EQ(Var(crawler, vrt::kVarSpeed).ToReal(), c.speed);
        EXPECT_EQ(Var(crawler, vrt::kVarImageSpeed).ToReal(), 0.15);
        EXPECT_EQ(Var(crawler, vrt::kVarImageAngle).ToReal(), 0) << "nothing in the way";
        Destroy(crawler);
    }
    // Thrown: it only slides, and stops once at 0.2 or below.
    Self thrown = Crawler(1);
    // On frame 1 the crawler would walk at 0.5. With the animation stopped the handler leaves the
    // speed at 1, and the friction is not taken off by the handler call itself.
    SetReal(Var(thrown, vrt::kVarImageSpeed), 0.0);
    SetReal(Var(thrown, vrt::kVarFriction), 0.2);
    SetReal(Var(thrown, vrt::kVarSpeed), 1.0);
    Object201_Step(thrown, thrown);
    EXPECT_EQ(Var(thrown, vrt::kVarSpeed).ToReal(), 1);
    EXPECT_EQ(Var(thrown, vrt::kVarImageSpeed).ToReal(), 0);
    // Exactly 0.2 already counts as stopped; the sum below expects both speed and friction to be
    // cleared.
    SetReal(Var(thrown, vrt::kVarSpeed), 0.2);
    Object201_Step(thrown, thrown);
    EXPECT_EQ(Var(thrown, vrt::kVarSpeed).ToReal() + Var(thrown, vrt::kVarFriction).ToReal(), 0);
}

TEST_F(CrawlerAndBoss, TheCrawlerTurnsWhileBlockedAndTheSwingsKeepTheirSolid) {
    // The wall is 16 to the right, in the crawler's direction of 0. Each blocked step turns it by
    // 4 degrees, image and direction together.
    Self wall = Make("wall", 9, 316, 300);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Self swing = world.Create("swing", 21, 0, 0);
    // The swing's 0 has to read the same after the step, whatever the handler does with solidity
    // while it looks for obstacles.
    SetInt(Var(swing, vrt::kVarSolid), 0);
    Self crawler = Crawler(1);
    Object201_Step(crawler, crawler);
    EXPECT_EQ(Var(crawler, vrt::kVarImageAngle).ToReal(), 4);
    EXPECT_EQ(Var(crawler, vrt::kVarDirection).ToReal(), 4);
    EXPECT_EQ(Show(swing, vrt::kVarSolid), "int 0");
}

TEST_F(CrawlerAndBoss, APlayerHoldingSpaceOnTheCrawlerFinishesIt) {
    // Finishing needs the button held and the player near: 8 is close enough, 12 is not. The
    // weapon only decides whether something is dropped.
    struct Case {
        const char* what;
        int sprite;  // the player's
        bool held;
        double distance;
        bool finished, dropped;
    };
    const Case cases[] = {
        {"armed, held, near: drops and finishes", 100, true, 8, true, true},
        {"unarmed: nothing to drop", 1, true, 8, true, false},
        {"not held", 100, false, 8, false, false},
        {"12 away", 100, true, 12, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The checks count these objects, so none may be left from the row before.
        Clear({0, 29, 201, 203});
        Self crawler = Crawler(0);
        Self player = Make(Next("player"), 0, 300 + c.distance, 300, c.sprite);
        SetInt(Var(player, 58), 5);
        SetInt(Var(player, 43), 90);
        SetInt(Var(player, 49), 7);
        // The controller scheme: button 11 (mask 4096) of pad 0.
        Fresh(19, 1);
        world.Pad(4096, c.held);
        Object201_Step(crawler, crawler);
        // Released again at once, or the button would still be down in the "not held" row.
        world.Pad(4096, false);
        EXPECT_EQ(Count(Object<203>()), c.finished ? 1 : 0);
        EXPECT_EQ(Count(Object<29>()), c.dropped ? 1 : 0);
        if (c.dropped) {
            Self item = All(Object<29>())[0];
            EXPECT_EQ(Show(item, 49), "int 7");
            // The player's handle is still read here although the player has been taken by the
            // finish; no frame has run since.
            EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 1");
        }
        if (c.finished) {
            Self finish = All(Object<203>())[0];
            EXPECT_EQ(Show(finish, 58), "int 5");
            EXPECT_EQ(Show(finish, 72), "int 1");
            // This fixes the order: the drop has to change the player's sprite before the finish
            // takes its value from it.
            EXPECT_EQ(Show(finish, 337), "int 0") << "the player shows sprite 1 after the drop";
            EXPECT_EQ(Count(Object<0>()), 0);
        }
        EXPECT_EQ(world.CountInstances(201), c.finished ? 0 : 1);
    }
}

TEST_F(CrawlerAndBoss, TheDownedBossGetsUpAsTheBossAgain) {
    Self boss = Boss(390, 0, 1);
    Object194_Step(boss, boss);  // 61 to 0, then the getting up starts
    EXPECT_EQ(Show(boss, vrt::kVarSpriteIndex), "sprite 389");
    int steps = 1;
    // The limit of 100 keeps a boss that never gets up from hanging the test; the count below then
    // fails instead.
    while (Count(Object<193>()) == 0 && steps < 100) {
        Object194_Step(boss, boss);
        ++steps;
    }
    EXPECT_EQ(steps, 26);  // 25 sums of 0.2 pass 5 (5.000000000000002); the 26th step makes the boss
    ASSERT_EQ(Count(Object<193>()), 1);
    Self up = All(Object<193>())[0];
    EXPECT_EQ(Show(up, 88), "int 3");
    EXPECT_EQ(Var(up, vrt::kVarImageAngle).ToReal(), 45);
    // Stage 2 is the one after the opening and the hand-back, so the boss that got up does not
    // play its opening dialogue again.
    EXPECT_EQ(Show(up, 61) + " " + Show(up, 63), "int 30 int 2");
    EXPECT_EQ(world.CountInstances(194), 0);
}

TEST_F(CrawlerAndBoss, TheDownedBossSurrendersAndIsFinishedOnceTheDialogueCloses) {
    Self player = Make("player", 0, 308, 300, 100);
    SetInt(Var(player, 49), 4);
    Self boss = Boss(390, 0, 0);
    // With variable 473 at 1 the boss surrenders instead of getting up.
    SetInt(Var(boss, 473), 1);
    Object194_Step(boss, boss);
    EXPECT_EQ(Show(boss, vrt::kVarSpriteIndex), "sprite 436");
    EXPECT_EQ(world.CountInstances(68), 1) << "dialogue 1 opened";
    EXPECT_EQ(world.CountInstances(0), 0);
    ASSERT_EQ(Count(Object<67>()), 1);
    Self frozen = All(Object<67>())[0];
    EXPECT_EQ(Show(frozen, 85) + " " + Show(frozen, 72) + " " + Show(frozen, 49), "int 0 int 1 int 4");
    EXPECT_EQ(G(72), "int 1");
    // While the box is open the boss only loops its frames (7.3 and over back to 4).
    SetReal(Var(boss, vrt::kVarImageIndex), 7.3);
    Object194_Step(boss, boss);
    EXPECT_EQ(Var(boss, vrt::kVarImageIndex).ToReal(), 4);
    Object194_Step(boss, boss);
    // One step adds 0.125, which a double holds exactly, so the comparison needs no tolerance.
    EXPECT_EQ(Var(boss, vrt::kVarImageIndex).ToReal(), 4.125);
    // Removing object 68 stands for closing the dialogue. The one step after it brings the player
    // back, drops the weapon and replaces both player and boss by the finish.
    Clear({68});
    Object194_Step(boss, boss);
    ASSERT_EQ(Count(Object<195>()), 1);
    Self finish = All(Object<195>())[0];
    EXPECT_EQ(Var(finish, vrt::kVarImageAngle).ToReal(), 45);
    // Global 612 keeps the player's x, which can no longer be read from the player once the finish
    // has taken it.
    EXPECT_EQ(Number(G(612)), "308");
    EXPECT_EQ(world.CountInstances(67), 0);
    EXPECT_EQ(world.CountInstances(0), 0) << "the player that came back is taken by the finish";
    EXPECT_EQ(Count(Object<29>()), 1);
    EXPECT_EQ(world.CountInstances(194), 0);
}

// With the instance pool full the surrender's stand-in is not made, yet the
// swap marks global 72 and the player still goes.
TEST_F(CrawlerAndBoss, AtTheInstanceLimitTheSurrenderStillMarksTheSwap) {
    Make("player", 0, 308, 300, 100);
    Self boss = Boss(390, 0, 0);
    SetInt(Var(boss, 473), 1);
    // Player and boss have to exist before the pool is filled, as nothing can be made afterwards.
    // The pose still changes, since it needs no new instance.
    ASSERT_GT(world.FillInstancePool(), 0);
    Object194_Step(boss, boss);
    EXPECT_EQ(Show(boss, vrt::kVarSpriteIndex), "sprite 436");
    EXPECT_EQ(G(72), "int 1");
    Clear({2});
    EXPECT_EQ(world.CountInstances(0) + world.CountInstances(67), 0);
}

TEST_F(CrawlerAndBoss, TheDownedBossIsFinishedFromTheFloorOnFrame1) {
    Make("player", 0, 305, 300, 1);
    // The delay of 5 has not run out, yet the finish comes in the first step: frame 1 and a player
    // 5 away are enough.
    Self boss = Boss(390, 1, 5);
    Object194_Step(boss, boss);
    ASSERT_EQ(Count(Object<195>()), 1);
    EXPECT_EQ(Show(All(Object<195>())[0], 58), "int 2");
    EXPECT_EQ(Number(G(612)), "305");
    EXPECT_EQ(Count(Object<29>()), 0) << "sprite 1: nothing to drop";
    EXPECT_EQ(world.CountInstances(0), 0);
    EXPECT_EQ(world.CountInstances(194), 0);
}

}  // namespace
}  // namespace vgame_test
