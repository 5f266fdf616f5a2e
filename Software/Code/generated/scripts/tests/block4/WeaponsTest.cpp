// Object 160's fire action, the right-trigger weapon action, the target
// lock-on and the controller actions of objects 160 and 589. The right
// trigger of the default layout is the right shoulder button (mask 512).
#include <cmath>

#include "Block4.h"
#include "vrtkit/FakeGame.h"

namespace block4 {
namespace {

// world.Pad sets this bit and it stays down until a test clears it, so once pressed, every later
// call in that test sees the trigger as held.
constexpr int kRightShoulder = 512;

// The tests share one shooter at (300, 300) and read its state through numbered variables: 13 is
// the cooldown, 49 the shots left, 43 the aim in degrees, 77 the flash timer and 42 the instance a
// shot or throw created. SetUp leaves the shooter ready to fire, with cooldown 0, 10 shots and aim
// 0, so a test changes only what its case is about.
class Weapons : public Block4 {
protected:
    void SetUp() override {
        Block4::SetUp();
        ASSERT_TRUE(world.SetGlobal(581, "0"));
        ASSERT_TRUE(world.SetGlobal(56, "99"));  // the family's alert sets it to 0
        shooter = Solid("shooter", 3, 300, 300);
        SetInt(Var(shooter, 43), 0);
        SetInt(Var(shooter, 84), 1);
        SetInt(Var(shooter, 13), 0);
        SetInt(Var(shooter, 49), 10);
        // The mask and variable 50 start out equal, so a finished action must leave sprite 1 as
        // the mask. Tests that look at the restore itself first put another sprite in the mask.
        Set(Var(shooter, vrt::kVarMaskIndex), Sprite<1>());
        Set(Var(shooter, 50), Sprite<1>());  // the owner's normal mask, as the right trigger expects
    }
    // The value is given as text and the shooter is found by its name in the world. A failed
    // assertion here ends only this helper, not the test that called it.
    void Hold(const std::string& sprite) { ASSERT_TRUE(world.SetVariable("shooter", vrt::kVarSpriteIndex, sprite)); }
    // Any value other than 99 counts as an alert, so a test must write 99 back before each shot it
    // checks. Otherwise the alert of an earlier shot would still show.
    bool Alerted() { return ShowGlobal(56) != "int 99"; }
    Self shooter = nullptr;
};

TEST_F(Weapons, EachFireBlockShootsByItsRow) {
    struct Case {
        const char* held;
        int sound;
        bool alert;
        int cooldown, projectiles, pieces;
        const char* fired;
        int flash;
    };
    // A row reads from the held sprite to the state after one shot. Sprite 330 plays sound 0,
    // raises the alert, leaves cooldown 8, makes 16 projectiles and no object 35, ends on sprite
    // 337 and sets the flash to 25. Sprite 325 is the one row that leaves the alert alone.
    const Case cases[] = {
        {"sprite 330", 0, true, 8, 16, 0, "sprite 337", 25}, {"sprite 325", 16, false, 10, 1, 1, "sprite 332", 12},
        {"sprite 327", 25, true, 1, 1, 1, "sprite 333", 12}, {"sprite 331", 33, true, 2, 1, 1, "sprite 338", 12},
        {"sprite 328", 24, true, 8, 1, 0, "sprite 334", 12}, {"sprite 329", 26, true, 2, 1, 1, "sprite 335", 12},
    };
    for (const Case& c : cases) {
        Hold(c.held);
        // The previous row left a cooldown above 0 and 9 shots. Without this reset the next row
        // would be refused for cooling down, and its count could not end at 9.
        SetInt(Var(shooter, 13), 0);
        SetInt(Var(shooter, 49), 10);
        ASSERT_TRUE(world.SetGlobal(56, "99"));
        // Projectiles of earlier rows are not destroyed here, so the checks use differences. After
        // the first row's 16, the second row goes from 16 to 17 and counts as 1.
        const int shots = Count(8), pieces = Count(35);
        // Sounds() hands back what was played since its last call and empties the list. The result
        // is dropped here so that the comparison after the script sees this shot alone.
        Sounds();
        RunScript(scripts::HandleLeftButtonFireAction, shooter, shooter);
        EXPECT_EQ(Sounds(), std::vector<std::string>{"play " + std::to_string(c.sound)}) << c.held;
        EXPECT_EQ(Alerted(), c.alert) << c.held;
        EXPECT_EQ(Show(shooter, 49), "int 9") << c.held;
        EXPECT_EQ(Show(shooter, 13), "int " + std::to_string(c.cooldown)) << c.held;
        EXPECT_EQ(Count(8) - shots, c.projectiles) << c.held;
        EXPECT_EQ(Count(35) - pieces, c.pieces) << c.held;
        EXPECT_EQ(Show(shooter, vrt::kVarSpriteIndex), c.fired) << c.held;
        EXPECT_EQ(Show(shooter, 77), "int " + std::to_string(c.flash)) << c.held;
        EXPECT_EQ(Var(shooter, vrt::kVarImageIndex).ToReal(), 0) << c.held;
        EXPECT_EQ(Show(shooter, vrt::kVarMaskIndex), "sprite 1") << c.held;
        EXPECT_EQ(Var(shooter, vrt::kVarImageAngle).ToReal(), 0) << c.held;
    }
}

TEST_F(Weapons, FireSpreadFlagsAndTheLastShotsSprite) {
    SetInt(Var(shooter, 43), 90);
    // Sprite 330 with 2 shots left ends on 336; its 16 projectiles spawn 16
    // pixels out along a - 3 and spread over [a - 10, a + 10).
    Hold("sprite 330");
    // The sprite after the shot depends on the shots left: the same sprite 330 ends on 337 when
    // fired with 10. This shot takes the count from 2 to 1.
    SetInt(Var(shooter, 49), 2);
    RunScript(scripts::HandleLeftButtonFireAction, shooter, shooter);
    EXPECT_EQ(Show(shooter, vrt::kVarSpriteIndex), "sprite 336");
    std::vector<Self> shots = Instances(8);
    ASSERT_EQ(shots.size(), 16u);
    for (size_t i = 0; i < shots.size(); ++i) {
        const double direction = Var(shots[i], vrt::kVarDirection).ToReal();
        EXPECT_GE(direction, 80) << i;
        EXPECT_LT(direction, 100) << i;
        EXPECT_GT(Var(shots[i], vrt::kVarSpeed).ToReal(), 10) << i;
        EXPECT_LE(Var(shots[i], vrt::kVarSpeed).ToReal(), 16) << i;
        EXPECT_NEAR(Var(shots[i], vrt::kVarImageAngle).ToReal(), direction, 1e-9) << i;
        // y grows downwards on the screen while angles grow anticlockwise, so dy is taken as 300 -
        // y. At 87 degrees and 16 pixels a projectile starts near x 300.84, y 284.02, which gives
        // dx 0.84 and dy 15.98.
        const double dx = Var(shots[i], vrt::kVarX).ToReal() - 300, dy = 300 - Var(shots[i], vrt::kVarY).ToReal();
        EXPECT_NEAR(std::hypot(dx, dy), 16, 1e-6) << i;
        EXPECT_NEAR(std::atan2(dy, dx) * 180 / M_PI, 87, 0.1) << i;  // along a - 3
    }
    // The old projectiles have to go, because the next check expects Instances(8) to hold exactly
    // the one new projectile.
    for (Self s : shots) Destroy(s);
    // Sprite 328: no spread, the projectile flagged.
    Hold("sprite 328");
    // Only the cooldown is reset, since the first shot set it to 8. The count of shots is left at
    // 1, so this one spends the last.
    SetInt(Var(shooter, 13), 0);
    RunScript(scripts::HandleLeftButtonFireAction, shooter, shooter);
    shots = Instances(8);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_NEAR(Var(shots[0], vrt::kVarDirection).ToReal(), 90, 1e-9);
    EXPECT_EQ(Show(shots[0], 184), "int 1");
}

TEST_F(Weapons, FireRefusalsAndABlockedMuzzle) {
    // The thrown weapons' sprites: nothing at all, not even the restore.
    SetInt(Var(shooter, vrt::kVarImageAngle), 45);
    // The angle of 45 is a marker: had the script reached its restore, it would read 0 afterwards,
    // as it does for the refusals further down.
    Hold("sprite 1377");
    RunScript(scripts::HandleLeftButtonFireAction, shooter, shooter);
    EXPECT_EQ(Var(shooter, vrt::kVarImageAngle).ToReal(), 45);
    {
        Tmp none = Undefined();
        Set(Var(shooter, 50), none);
    }
    // With variable 50 undefined and the mask on sprite 4, a save of the mask would turn variable
    // 50 into sprite 4. Staying undefined proves the script left before that step.
    Set(Var(shooter, vrt::kVarMaskIndex), Sprite<4>());
    RunScript(scripts::HandleLeftButtonFireAction, shooter, shooter);
    EXPECT_EQ(Show(shooter, 50), "undefined");  // not even saved
    Set(Var(shooter, vrt::kVarMaskIndex), Sprite<1>());
    struct Case {
        const char* what;
        const char* held;
        const char* cooldown;
        const char* shots;
    };
    // Each row breaks one condition and keeps the others good. The second stores the string "0",
    // which must not pass for the number 0, and the last holds sprite 57, which the right trigger
    // fires but this action does not.
    const Case refused[] = {
        {"cooling down", "sprite 325", "1", "10"},    {"cooldown a string", "sprite 325", "\"0\"", "10"},
        {"no shots", "sprite 325", "0", "0"},          {"a sprite of none of the rows", "sprite 57", "0", "10"},
    };
    for (const Case& c : refused) {
        Hold(c.held);
        // Setting the variable from text lets a row store a string as well as a number, which
        // SetInt could not do.
        ASSERT_TRUE(world.SetVariable("shooter", 13, c.cooldown));
        ASSERT_TRUE(world.SetVariable("shooter", 49, c.shots));
        SetInt(Var(shooter, vrt::kVarImageAngle), 45);
        Sounds();
        RunScript(scripts::HandleLeftButtonFireAction, shooter, shooter);
        EXPECT_TRUE(Sounds().empty()) << c.what;
        EXPECT_EQ(Show(shooter, vrt::kVarSpriteIndex), c.held) << c.what;
        // Unlike the thrown weapons, a refused shot still runs the restore: the angle goes from 45
        // to 0 although no sound is played and no projectile is made.
        EXPECT_EQ(Var(shooter, vrt::kVarImageAngle).ToReal(), 0) << c.what;
        EXPECT_EQ(Show(shooter, vrt::kVarMaskIndex), "sprite 1") << c.what;
        EXPECT_EQ(Count(8), 0) << c.what;
    }
    // A wall of object 9 at the muzzle: one object 18 at the shooter instead
    // of the projectiles; the rest of the shot as usual.
    Solid("wall", 9, 312, 300);
    Hold("sprite 327");
    SetInt(Var(shooter, 13), 0);
    SetInt(Var(shooter, 49), 10);
    // An aim of 30 instead of 0 makes the angle checks below meaningful, as a value that was
    // merely left at its default would be 0.
    SetInt(Var(shooter, 43), 30);
    RunScript(scripts::HandleLeftButtonFireAction, shooter, shooter);
    EXPECT_EQ(Count(8), 0);
    ASSERT_EQ(Count(18), 1);
    Self stop = Instances(18).front();
    EXPECT_NEAR(Var(stop, vrt::kVarImageAngle).ToReal(), 30, 1e-9);
    // Global 43 is a separate slot from the shooter's variable 43, though the number is the same.
    // After the shot it holds the same aim, 30.
    EXPECT_EQ(Global(43).ToReal(), 30);
    EXPECT_EQ(Count(35), 1);
    EXPECT_EQ(Show(shooter, 49), "int 9");
    EXPECT_EQ(Show(shooter, vrt::kVarSpriteIndex), "sprite 333");
    EXPECT_TRUE(Alerted());
}

TEST_F(Weapons, AtTheInstanceLimitTheShotsWriteNothingAndNothingCrashes) {
    // Fill the instance pool to its limit.
    std::vector<Self> filler;
    // 2100 is only an upper bound for the loop. Create returns null once the pool is full, and the
    // assertion after the loop proves that this happened before the bound was reached.
    for (int i = 0; i < 2100; ++i) {
        Self s = world.Create("f" + std::to_string(i), 3, 900, 900);
        if (s == nullptr) break;
        // Direction 7 marks every filler. If the script wrote a projectile's direction to some
        // other instance after a failed creation, the check at the end would find a filler that no
        // longer reads 7.
        SetInt(Var(s, vrt::kVarDirection), 7);
        filler.push_back(s);
    }
    ASSERT_LT(filler.size(), 2100u);
    for (const char* held : {"sprite 329", "sprite 330"}) {
        Hold(held);
        SetInt(Var(shooter, 13), 0);
        RunScript(scripts::HandleLeftButtonFireAction, shooter, shooter);
        // Variable 42 receives the created instance, so it must stay undefined when nothing could
        // be created. The two sprites cover a single projectile and the loop of 16.
        EXPECT_EQ(Show(shooter, 42), "undefined") << held;
    }
    Hold("sprite 162");  // the right trigger's throw
    SetInt(Var(shooter, 13), 0);
    world.Pad(kRightShoulder, true);
    RunScript(scripts::HandleRightTriggerAction, shooter, shooter);
    // The throw still plays out on the shooter when object 63 cannot be made: the sprite moves on
    // to 171 as in a normal throw.
    EXPECT_EQ(Show(shooter, vrt::kVarSpriteIndex), "sprite 171");
    for (Self s : filler) ASSERT_EQ(Var(s, vrt::kVarDirection).ToReal(), 7);
    EXPECT_EQ(Count(8), 0);
    for (Self s : filler) Destroy(s);
}

// ------------------------------------------------------------ right trigger

TEST_F(Weapons, TheRightTriggerRumblesFirstThenStrikesShootsOrThrows) {
    // The world collects the vibration calls into its trace with a frame.
    auto rumbles = [this] {
        world.Frames(1);
        std::vector<std::string> out;
        // rfind with position 0 matches only at the start of the line, so this keeps lines that
        // begin with "rumble" and drops those that merely contain the word.
        for (const std::string& l : world.Trace())
            if (l.rfind("rumble", 0) == 0) out.push_back(l);
        // Clearing the trace makes each call of the lambda report only the rumbles since the last
        // one, which the exact comparisons below depend on.
        world.ClearTrace();
        return out;
    };
    rumbles();
    // Not held: the rumble only.
    SetInt(Var(shooter, 77), 3);
    // Here 45 must survive, since the restore belongs to the held trigger. The rumble is sent
    // either way, and it is on because the flash timer is 3.
    SetInt(Var(shooter, vrt::kVarImageAngle), 45);
    Hold("sprite 1");
    RunScript(scripts::HandleRightTriggerAction, shooter, shooter);
    EXPECT_EQ(rumbles(), std::vector<std::string>{"rumble pad 0 1 1"});
    EXPECT_EQ(Var(shooter, vrt::kVarImageAngle).ToReal(), 45);
    EXPECT_EQ(Show(shooter, vrt::kVarSpriteIndex), "sprite 1");
    world.Pad(kRightShoulder, true);
    struct Strike {
        const char* held;
        const char* swing;
        double imageSpeed;
        int imageIndex, cooldown;
    };
    // A row gives the held sprite, the swing sprite, the image speed, the first image and the
    // cooldown. Sprite 22 becomes 18 at speed 0.7, starts on image 1 and leaves cooldown 19.
    const Strike strikes[] = {{"sprite 1", "sprite 133", 0.5, 0, 20}, {"sprite 168", "sprite 167", 1, 0, 15},
                              {"sprite 109", "sprite 4", 1, 0, 10},   {"sprite 22", "sprite 18", 0.7, 1, 19},
                              {"sprite 15", "sprite 5", 0.7, 1, 22},  {"sprite 19", "sprite 87", 0.7, 1, 25}};
    for (const Strike& s : strikes) {
        Hold(s.held);
        SetInt(Var(shooter, 13), 0);
        SetInt(Var(shooter, 49), 0);  // strikes do not need shots
        SetInt(Var(shooter, 77), 0);
        // A queued value fixes the next random result, so a row whose action draws one comes out
        // the same on each run.
        world.QueueRandom({0.7});
        Sounds();
        RunScript(scripts::HandleRightTriggerAction, shooter, shooter);
        EXPECT_EQ(Sounds(), std::vector<std::string>{"play 4"}) << s.held;
        EXPECT_EQ(Show(shooter, vrt::kVarSpriteIndex), s.swing) << s.held;
        EXPECT_NEAR(Var(shooter, vrt::kVarImageSpeed).ToReal(), s.imageSpeed, 1e-9) << s.held;
        EXPECT_EQ(Var(shooter, vrt::kVarImageIndex).ToReal(), s.imageIndex) << s.held;
        EXPECT_EQ(Show(shooter, 13), "int " + std::to_string(s.cooldown)) << s.held;
        EXPECT_EQ(rumbles(), std::vector<std::string>{"rumble pad 0 0 0"}) << s.held;
    }
    struct Shot {
        const char* held;
        int sound;
        bool alert;
        int cooldown, projectiles, pieces;
        const char* fired;
        int flash;
    };
    // Five rows carry the same numbers as rows of the fire action under other sprites: 100 matches
    // 330, 137 matches 325, 177 matches 327, 175 matches 328 and 173 matches 329. Sprites 57 and
    // 64 have no counterpart there, and a change to a shared weapon has to be made in both tables.
    const Shot shots[] = {
        {"sprite 57", 1, true, 3, 1, 1, "sprite 40", 12},    {"sprite 64", 2, true, 30, 8, 1, "sprite 41", 20},
        {"sprite 100", 0, true, 8, 16, 0, "sprite 96", 25},  {"sprite 137", 16, false, 10, 1, 1, "sprite 139", 12},
        {"sprite 177", 25, true, 1, 1, 1, "sprite 178", 12}, {"sprite 175", 24, true, 8, 1, 0, "sprite 176", 12},
        {"sprite 173", 26, true, 2, 1, 1, "sprite 174", 12},
    };
    for (const Shot& s : shots) {
        Hold(s.held);
        SetInt(Var(shooter, 13), 0);
        SetInt(Var(shooter, 49), 5);
        ASSERT_TRUE(world.SetGlobal(56, "99"));
        const int before8 = Count(8), before35 = Count(35);
        Sounds();
        RunScript(scripts::HandleRightTriggerAction, shooter, shooter);
        EXPECT_EQ(Sounds(), std::vector<std::string>{"play " + std::to_string(s.sound)}) << s.held;
        EXPECT_EQ(Alerted(), s.alert) << s.held;
        EXPECT_EQ(Show(shooter, 49), "int 4") << s.held;
        EXPECT_EQ(Show(shooter, 13), "int " + std::to_string(s.cooldown)) << s.held;
        EXPECT_EQ(Count(8) - before8, s.projectiles) << s.held;
        EXPECT_EQ(Count(35) - before35, s.pieces) << s.held;
        EXPECT_EQ(Show(shooter, vrt::kVarSpriteIndex), s.fired) << s.held;
        EXPECT_EQ(Show(shooter, 77), "int " + std::to_string(s.flash)) << s.held;
        EXPECT_EQ(Show(shooter, vrt::kVarMaskIndex), "sprite 1") << s.held;
        EXPECT_EQ(Var(shooter, vrt::kVarImageAngle).ToReal(), 0) << s.held;
    }
    // The flash timer set by a shot turns the rumble on at the next call.
    RunScript(scripts::HandleRightTriggerAction, shooter, shooter);
    // This throws away the rumbles gathered during the loop of shots, so the next two comparisons
    // each see a single call.
    rumbles();
    Hold("sprite 100");
    SetInt(Var(shooter, 13), 0);
    SetInt(Var(shooter, 49), 2);
    // With the timer at 0 the first call sends 0 0 and only then fires, which sets the timer to
    // 25. The second call finds 25 on entry and sends 1 1, so the rumble runs one call behind the
    // shot.
    SetInt(Var(shooter, 77), 0);
    RunScript(scripts::HandleRightTriggerAction, shooter, shooter);
    EXPECT_EQ(Show(shooter, vrt::kVarSpriteIndex), "sprite 95");
    EXPECT_EQ(rumbles(), std::vector<std::string>{"rumble pad 0 0 0"});
    RunScript(scripts::HandleRightTriggerAction, shooter, shooter);
    EXPECT_EQ(rumbles(), std::vector<std::string>{"rumble pad 0 1 1"});
    // The throw: object 63 with the item frame, 14 out along x and 12 along y.
    Hold("sprite 162");
    SetInt(Var(shooter, 13), 0);
    // The throw works with 0 shots left, like the strikes and unlike the shots.
    SetInt(Var(shooter, 49), 0);
    SetInt(Var(shooter, 178), 3);
    SetInt(Var(shooter, 84), -1);
    SetInt(Var(shooter, 43), 0);
    world.QueueRandom({0.5});
    RunScript(scripts::HandleRightTriggerAction, shooter, shooter);
    Self thrown = Held(Var(shooter, 42));
    ASSERT_NE(thrown, nullptr);
    // With the aim at 0 the item leaves at 35 degrees. The different reach along each axis puts it
    // at about x 300 + 11.47 = 311.47 and y 300 - 6.88 = 293.12.
    EXPECT_NEAR(Var(thrown, vrt::kVarX).ToReal(), 300 + 14 * std::cos(35 * M_PI / 180), 0.01);
    EXPECT_NEAR(Var(thrown, vrt::kVarY).ToReal(), 300 - 12 * std::sin(35 * M_PI / 180), 0.01);
    EXPECT_NEAR(Var(thrown, vrt::kVarSpeed).ToReal(), 12, 1e-9);
    EXPECT_EQ(Show(shooter, vrt::kVarSpriteIndex), "sprite 171");
    EXPECT_EQ(Show(shooter, 84), "int 1");
    EXPECT_EQ(Show(shooter, 13), "int 20");
    // Held while cooling down: only the restore.
    SetInt(Var(shooter, vrt::kVarImageAngle), 45);
    Set(Var(shooter, vrt::kVarMaskIndex), Sprite<4>());
    RunScript(scripts::HandleRightTriggerAction, shooter, shooter);
    EXPECT_EQ(Var(shooter, vrt::kVarImageAngle).ToReal(), 0);
    EXPECT_EQ(Show(shooter, vrt::kVarMaskIndex), "sprite 1");
}

TEST_F(Weapons, TheRightTriggersMuzzleTestsSolidInstances) {
    world.Pad(kRightShoulder, true);
    Self wall = Solid("wall", 21, 312, 300);
    // The solid variable alone decides the outcome: the same object 21 at the same place blocks
    // the first shot and lets the second pass. A blocked shot still moves the shooter on to sprite
    // 40.
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Hold("sprite 57");
    RunScript(scripts::HandleRightTriggerAction, shooter, shooter);
    EXPECT_EQ(Count(8), 0);
    EXPECT_EQ(Count(18), 1);
    EXPECT_EQ(Show(shooter, vrt::kVarSpriteIndex), "sprite 40");
    // Not solid: the projectile flies.
    SetInt(Var(wall, vrt::kVarSolid), 0);
    // The first shot left sprite 40 and cooldown 3, and either would keep the second from firing.
    Hold("sprite 57");
    SetInt(Var(shooter, 13), 0);
    RunScript(scripts::HandleRightTriggerAction, shooter, shooter);
    EXPECT_EQ(Count(8), 1);
}

// ----------------------------------------------------------------- lock-on

class LockOn : public Block4 {
protected:
    // The script runs without a calling instance, so the result depends on the point given and the
    // instances in the world.
    Tmp Nearest(double x, double y) {
        Tmp py = Real(y), px = Real(x);
        return CallScript(scripts::FindNearestTargetToPoint, nullptr, nullptr, px, py);
    }
    void Toggle() {
        // The calling instance is made on first use and then reused by name, so repeated calls do
        // not add instances. One test also relies on "p" existing after InRange has run.
        Self p = world.Named("p") != nullptr ? world.Named("p") : Make("p", 3, 0, 0);
        RunScript(scripts::ToggleTargetLock, p, p);
    }
    void InRange(double x, double y) {
        Self p = world.Named("p") != nullptr ? world.Named("p") : Make("p", 3, 0, 0);
        Tmp py = Real(y), px = Real(x);
        RunScript(scripts::LockOnNearestTargetInRange, p, p, px, py);
    }
};

TEST_F(LockOn, TheNearestTargetOfTheTwelveObjectsTiesToTheLaterOne) {
    // -1234 stands for no target, both as this return value and in global 20, which holds the
    // lock.
    EXPECT_EQ(TestWorld::Show(*Nearest(100, 100).operator->()), "int -1234");
    Self far = Make("far", 6, 300, 100);
    Self exact = Make("exact", 655, 100, 100);
    EXPECT_EQ(Held(Nearest(100, 100)), exact);  // distance 0 is found
    Destroy(exact);
    world.CountInstances(655);
    Self early = Make("early", 6, 100, 150);     // 50, object 6 comes first
    Self later = Make("later", 298, 150, 100);   // 50, object 298 later in the order
    // A later candidate at an equal distance replaces the earlier one. All three instances are 50
    // away, so the winner moves from object 6 to object 298, and then to the second instance of
    // 298.
    EXPECT_EQ(Held(Nearest(100, 100)), later);
    Self second = Make("second", 298, 50, 100);  // 50, later in 298's list
    EXPECT_EQ(Held(Nearest(100, 100)), second);
    EXPECT_EQ(TestWorld::Show(*Nearest(100, 100).operator->()), ShowGlobal(42));
    (void)far;
    (void)early;
    // Every call releases the list of the previous one.
    Nearest(0, 0);
    // The snapshot is taken after a first call, so one result list is already alive in both
    // snapshots. A list kept by each call would show up 10000 times over.
    const vrtkit::PoolLevels before = vrtkit::PoolLevels::Now();
    for (int i = 0; i < 10000; ++i) Nearest(10, 10);
    EXPECT_EQ(vrtkit::PoolLevels::Now(), before);
}

TEST_F(LockOn, TogglePressedTwiceLocksThenReleases) {
    ASSERT_TRUE(world.SetGlobal(20, "-1234"));
    // The toggle takes no point as an argument and searches from globals 118 (x) and 113 (y). From
    // (100, 100) the target is 20 away and the farther one 300.
    ASSERT_TRUE(world.SetGlobal(118, "100"));
    ASSERT_TRUE(world.SetGlobal(113, "100"));
    // Nothing to lock onto: -1234, no sound.
    Toggle();
    EXPECT_EQ(ShowGlobal(20), "int -1234");
    EXPECT_TRUE(Sounds().empty());
    Self target = Make("target", 6, 120, 100);
    Make("farther", 6, 400, 100);
    Toggle();
    EXPECT_EQ(Held(Global(20)), target);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 71"});
    Toggle();
    EXPECT_EQ(ShowGlobal(20), "int -1234");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 72"});
    // A destroyed lock is no lock: the next press locks anew.
    Toggle();
    Destroy(target);
    world.CountInstances(6);
    // Locking just before the target was destroyed played sound 71. It is dropped here so that the
    // 71 checked below can only come from the new lock.
    Sounds();
    Toggle();
    EXPECT_EQ(Held(Global(20)), world.Named("farther"));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 71"});
}

TEST_F(LockOn, LockInRangeIsStrictAndKeepsALockItAlreadyHas) {
    ASSERT_TRUE(world.SetGlobal(20, "-1234"));
    // Global 758 is the range. The target stands at x 150, so a point at x 100 is exactly 50 away
    // and fails, while x 101 is 49 away and locks.
    ASSERT_TRUE(world.SetGlobal(758, "50"));
    // No player: nothing.
    Make("target", 6, 150, 100);
    InRange(100, 100);
    EXPECT_EQ(ShowGlobal(20), "int -1234");
    // Global 646 tells the two empty outcomes apart: it stays undefined when there is no player,
    // and becomes -1234 once a search has run and found nothing in range.
    EXPECT_EQ(ShowGlobal(646), "undefined");
    Make("player", 44, 0, 0);
    // Exactly at the range: no lock.
    InRange(100, 100);
    EXPECT_EQ(ShowGlobal(20), "int -1234");
    EXPECT_EQ(ShowGlobal(646), "int -1234");
    EXPECT_TRUE(Sounds().empty());
    InRange(101, 100);
    EXPECT_EQ(Held(Global(20)), world.Named("target"));
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 71"});
    InRange(102, 100);  // already the locked one
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(Held(Global(20)), world.Named("target"));
    InRange(100, 100);  // out of range again: released
    EXPECT_EQ(ShowGlobal(20), "int -1234");
    EXPECT_EQ(ShowGlobal(646), "int -1234");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 72"});
    // No target at all releases a live lock (here on an instance of no
    // target object); a lock on a destroyed instance goes without a sound.
    Destroy(world.Named("target"));
    world.CountInstances(6);
    // This puts the live instance p, made by the earlier InRange calls, into the lock. Being
    // object 3 it is never found by the search, so the lock has to be released.
    ASSERT_TRUE(world.SetGlobal(20, "p"));
    InRange(101, 100);
    EXPECT_EQ(ShowGlobal(20), "int -1234");
    EXPECT_EQ(ShowGlobal(646), "int -1234");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 72"});
}

// ------------------------------------------------------- controller actions

class Controllers : public Block4 {
protected:
    void SetUp() override {
        Block4::SetUp();
        ASSERT_TRUE(world.SetGlobal(581, "0"));
        ASSERT_TRUE(world.SetGlobal(20, "-1234"));
        ASSERT_TRUE(world.SetGlobal(56, "99"));
    }
    // The pad's inputs for one step.
    void Inputs(int mask, bool down) { world.Pad(mask, down); }
};

TEST_F(Controllers, Object160FiresWhileHeldAndLatchesItsPresses) {
    Self player = Solid("player", 160, 300, 300);
    ASSERT_TRUE(world.SetVariable("player", vrt::kVarSpriteIndex, "sprite 327"));
    SetInt(Var(player, 49), 100);
    SetInt(Var(player, 43), 0);
    SetInt(Var(player, 88), 8);
    SetInt(Var(player, 154), 1);
    // The right trigger held for 30 steps: a shot whenever the cooldown is out.
    world.Pad(kRightShoulder, true);
    for (int step = 0; step < 30; ++step) {
        // The test drives the cooldown itself: 0 on even steps and 1 on odd ones. That allows 15
        // shots in 30 steps, which takes the count from 100 to 85.
        SetInt(Var(player, 13), step % 2 == 0 ? 0 : 1);
        // A shot changes the sprite to 333, which does not fire, so the weapon is put back before
        // each step.
        ASSERT_TRUE(world.SetVariable("player", vrt::kVarSpriteIndex, "sprite 327"));
        RunScript(scripts::HandleControllerInputObject160, player, player);
    }
    EXPECT_EQ(Show(player, 49), "int 85");
    EXPECT_EQ(Show(player, 154), "int 1");  // never set or reset while held
    world.Pad(kRightShoulder, false);
    RunScript(scripts::HandleControllerInputObject160, player, player);
    EXPECT_EQ(Show(player, 154), "int 0");
    // Button 12 (set B) held for 30 steps: the right-pressed action once.
    ASSERT_TRUE(world.SetVariable("player", vrt::kVarSpriteIndex, "sprite 330"));
    Tmp n = Int(12);
    // The script turns a button number into the bit that world.Pad needs, so the test does not
    // have to fix the layout's bits itself.
    Tmp mask = CallScript(scripts::GetControllerButtonMask, player, player, n);
    world.Pad(mask->ToInt(), true);
    int actions = 0;
    for (int step = 0; step < 30; ++step) {
        RunScript(scripts::HandleControllerInputObject160, player, player);
        if (Show(player, vrt::kVarSpriteIndex) == "sprite 1378") {
            ++actions;
            // Sprite 1378 shows that the action ran. Going back to 330 lets a second run show as
            // well, so the count would exceed 1 if the latch failed to hold.
            ASSERT_TRUE(world.SetVariable("player", vrt::kVarSpriteIndex, "sprite 330"));
        }
    }
    EXPECT_EQ(actions, 1);
    world.Pad(mask->ToInt(), false);
    RunScript(scripts::HandleControllerInputObject160, player, player);
    EXPECT_EQ(Show(player, 171), "int 0");
    // The release cleared latch 171, so a new press must act again. Without this part a latch that
    // never reopened would pass the test.
    world.Pad(mask->ToInt(), true);
    RunScript(scripts::HandleControllerInputObject160, player, player);
    EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 1378");
}

TEST_F(Controllers, Object589LocksOnceAPressAndSwitchesOnceAPushOfTheStick) {
    Self player = Solid("player", 589, 300, 300);
    Make("a", 6, 400, 300);
    Make("b", 6, 600, 300);
    // The search point lies exactly on a, with b 200 further right, so the first lock is certain
    // to be a.
    ASSERT_TRUE(world.SetGlobal(118, "400"));
    ASSERT_TRUE(world.SetGlobal(113, "300"));
    // Both latches start at 1 so that their reset on released triggers can be seen.
    SetInt(Var(player, 154), 1);
    SetInt(Var(player, 171), 1);
    // The stick pushed with no lock: no switch, but the latch is set.
    ASSERT_TRUE(world.Axis("rx", 1.0));
    RunScript(scripts::HandleControllerInputObject589, player, player);
    EXPECT_EQ(Show(player, 357), "int 1");
    EXPECT_EQ(ShowGlobal(20), "int -1234");
    EXPECT_EQ(Show(player, 154), "int 0");  // the triggers released
    EXPECT_EQ(Show(player, 171), "int 0");
    // Button 8 (set A) locks onto a; while the stick stays pushed, no switch.
    Tmp n = Int(8);
    Tmp mask = CallScript(scripts::GetControllerButtonMask, player, player, n);
    world.Pad(mask->ToInt(), true);
    // There is a lock from this step on, but latch 357 is still set from the earlier push. The
    // stick has to return to the centre before it can switch targets.
    RunScript(scripts::HandleControllerInputObject589, player, player);
    EXPECT_EQ(Held(Global(20)), world.Named("a"));
    RunScript(scripts::HandleControllerInputObject589, player, player);  // held: no second toggle
    EXPECT_EQ(Held(Global(20)), world.Named("a"));
    world.Pad(mask->ToInt(), false);
    // Back inside the dead zone, then pushed again: one switch, to b.
    ASSERT_TRUE(world.Axis("rx", 0.0));
    RunScript(scripts::HandleControllerInputObject589, player, player);
    EXPECT_EQ(Show(player, 357), "int 0");
    ASSERT_TRUE(world.Axis("rx", 1.0));
    RunScript(scripts::HandleControllerInputObject589, player, player);
    EXPECT_EQ(Held(Global(20)), world.Named("b"));
    RunScript(scripts::HandleControllerInputObject589, player, player);
    EXPECT_EQ(Held(Global(20)), world.Named("b"));
}

TEST_F(Controllers, Object589StrikesCollectsAndLatchesItsSpaceKey) {
    Self player = Solid("player", 589, 300, 300);
    SetInt(Var(player, 43), 0);
    SetInt(Var(player, 13), 0);
    auto mask = [&](int button) {
        Tmp n = Int(button);
        Tmp m = CallScript(scripts::GetControllerButtonMask, player, player, n);
        return m->ToInt();
    };
    // The right trigger: the strike while the cooldown is 0; latch 154 is
    // only ever reset, on the release.
    SetInt(Var(player, 154), 1);
    world.Pad(kRightShoulder, true);
    RunScript(scripts::HandleControllerInputObject589, player, player);
    EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 375");
    EXPECT_EQ(Show(player, 13), "int 15");
    EXPECT_EQ(Show(player, 154), "int 1");
    world.Pad(kRightShoulder, false);
    // The left trigger (the left shoulder, button 9) every step while held:
    // the mask-or-throw action, still a recording stub.
    world.Pad(mask(9), true);
    // Earlier calls may have left lines in the stub's trace, and the count of 3 must cover the
    // loop below alone.
    StubTrace().clear();
    for (int step = 0; step < 3; ++step) RunScript(scripts::HandleControllerInputObject589, player, player);
    int calls = 0;
    for (const std::string& l : StubTrace()) calls += l.rfind("CollectMaskOrThrow ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(calls, 3);
    world.Pad(mask(9), false);
    // The bound mask button (global 606): a mask 10 pixels ahead is
    // collected while it is down, not before.
    ASSERT_TRUE(world.SetGlobal(606, "3"));
    Solid("mask", 813, 310, 300);
    RunScript(scripts::HandleControllerInputObject589, player, player);
    EXPECT_EQ(Count(813), 1);
    world.Pad(mask(3), true);
    RunScript(scripts::HandleControllerInputObject589, player, player);
    EXPECT_EQ(Count(813), 0);
    world.Pad(mask(3), false);
    // Button 11: the space-key action once per press (it raises global 640).
    SetInt(Var(player, 13), 0);
    world.Pad(mask(11), true);
    for (int step = 0; step < 3; ++step) {
        // Clearing global 640 before each step ties its value to that step: 1 on the first, then 0
        // twice while the button stays down.
        ASSERT_TRUE(world.SetGlobal(640, "0"));
        RunScript(scripts::HandleControllerInputObject589, player, player);
        EXPECT_EQ(ShowGlobal(640), step == 0 ? "int 1" : "int 0") << step;
    }
    world.Pad(mask(11), false);
    RunScript(scripts::HandleControllerInputObject589, player, player);
    EXPECT_EQ(Show(player, 306), "int 0");
    world.Pad(mask(11), true);
    RunScript(scripts::HandleControllerInputObject589, player, player);
    // The last step of the loop left global 640 at 0, so the 1 can only come from this new press,
    // made after the release had cleared latch 306.
    EXPECT_EQ(ShowGlobal(640), "int 1");
}

}  // namespace
}  // namespace block4
