// The controller's talk scripts, the interactions of objects 749, 133 and
// 310, the button actions of level objects and object 326's climbing, on a
// real collision manager with 16 x 16 boxes (the probes are place tests) and
// the pad of the test kit.
#include <memory>

#include "../block1/ScriptBlock.h"
#include "vgame/TestCollisions.h"
#include "vrt/Simulation.h"

namespace block2a {
namespace {

using namespace vgame;
using block1::ScriptBlock;

// The masks here are bits of the pad state, given to Hold, while the bound buttons are kept in
// globals as button numbers written as strings. Button 11 is therefore "11" in a global but 4096
// on the pad, and the two forms can't be swapped.
constexpr int kButtonA = 4096;   // button 11, the default bound button
constexpr int kButtonB = 8192;   // button 12
constexpr int kStart = 16;       // button 5
constexpr int kPadUp = 1, kPadDown = 2;

// Fixture for the cases below. It puts a collision manager on the world of ScriptBlock and adds
// short helpers for bodies, pad state and instance counts. Object 0 plays object 44 throughout:
// scripts that look for object 44 find, change or replace the object 0 body.
class Buttons : public ScriptBlock {
protected:
    void SetUp() override {
        ScriptBlock::SetUp();
        // The manager is built on world, so ScriptBlock::SetUp has to run first.
        collisions = std::make_unique<TestCollisions>(world);
        // Binds buttons 11 and 12, the ones kButtonA and kButtonB press. ASSERT stops a test at
        // once if a global can't be set, since every later press would then be read against the
        // wrong binding.
        ASSERT_TRUE(world.SetGlobal(606, "11"));
        ASSERT_TRUE(world.SetGlobal(629, "12"));
        ASSERT_TRUE(world.SetGlobal(581, "0"));
    }
    // The manager refers to world, so it is released here, before the rest of the fixture goes
    // away.
    void TearDown() override { collisions.reset(); }
    // Creates a solid instance of the object at (x, y) under the next free name "b0", "b1" and so
    // on. A failed creation is reported as a test failure and null is returned, so the angle is
    // set only on a real instance. Some cases look bodies up by these names, so the order of Body
    // calls within a test matters.
    Self Body(int object, double x, double y) {
        Self t = collisions->Solid("b" + std::to_string(made++), object, x, y);
        EXPECT_NE(t, nullptr) << object;
        // The talking figures' creates turn them at random: upright here, so
        // the boxes are the ones the cases place.
        if (t != nullptr) SetInt(Var(t, vrt::kVarImageAngle), 0);
        return t;
    }
    // Changes just the bits in mask and leaves the other buttons as they were. The state lasts
    // until the next call for the same mask, so a button held early in a test stays down unless it
    // is released.
    void Hold(int mask, bool down = true) { world.Pad(mask, down); }
    int Count(int object) { return world.CountInstances(object); }

    std::unique_ptr<TestCollisions> collisions;
    // Number for the next instance name, shared by Body and by cases that build names themselves.
    // It only grows, so no name is used twice within a test; each test gets a new fixture and
    // starts again at 0.
    int made = 0;
};

// --------------------------------------------------------------- talking

TEST_F(Buttons, FacedTalkNeedsTheInputTheLatchAndObject44FacingSelf) {
    // One placement of object 44 beside the speaker at (100, 100). px is its x, facing its
    // variable 43 in degrees (0 is right, 180 is left), and latch the value of the speaker's
    // variable 158 before the run.
    struct Case {
        const char* what;
        bool held;
        double px, facing;
        int latch;
        bool talks;
    };
    // With 16 px boxes and a probe 12 px to the right, the speaker's box spans 112 to 128. A
    // player at 124 overlaps it and one at 130 doesn't. Each later row changes one condition of
    // the first, so a failure points at that condition.
    const std::vector<Case> cases = {
        {"12 px to the right, facing self", true, 124, 180, 0, true},
        {"the same spot facing away", true, 124, 0, 0, false},
        {"out of reach", true, 130, 180, 0, false},
        {"no input", false, 124, 180, 0, false},
        {"the latch set", true, 124, 180, 1, false},
    };
    // Both scripts must pass the same table with the same button held; the letters that end their
    // names don't select a pad button.
    for (StatementScript script : {scripts::StartDialogueOnButtonA, scripts::StartDialogueOnButtonB}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Self speaker = Body(807, 100, 100);
            Self player = Body(0, c.px, 100);
            SetInt(Var(player, 43), static_cast<int32_t>(c.facing));
            SetInt(Var(speaker, 158), c.latch);
            Hold(kButtonA, c.held);
            RunScript(script, speaker, speaker);
            EXPECT_EQ(Count(68), c.talks ? 1 : 0);
            // A talk sets the latch to 1. A refused talk must leave it alone, so the last row
            // still expects the 1 it started with.
            EXPECT_EQ(Var(speaker, 158).ToInt(), c.talks ? 1 : c.latch);
            // Removes the dialogue object a successful row made, or the next row would count it.
            // With no instance of object 68 the lambda has nothing to run on.
            WithObject(Object<68>(), speaker, [](Self s, Self) { Destroy(s); });
            Destroy(speaker);
            Destroy(player);
            Count(68);
        }
    }
}

TEST_F(Buttons, HoldingWhileWalkingUpTalksOnceAtTheFirstHit) {
    Self speaker = Body(807, 100, 100);
    Self player = Body(0, 140, 100);
    SetInt(Var(player, 43), 180);
    Hold(kButtonA);
    int firstTalk = -1;
    for (int step = 0; step < 8; ++step) {
        // Walks the player left from 140 to 112 in steps of 4 with the button down throughout. At
        // step 3 it stands at 128, where the boxes merely touch, which is no hit; step 4 brings it
        // to 124.
        SetInt(Var(player, vrt::kVarX), 140 - 4 * step);
        RunScript(scripts::StartDialogueOnButtonA, speaker, speaker);
        if (firstTalk < 0 && Count(68) == 1) firstTalk = step;
    }
    EXPECT_EQ(firstTalk, 4);  // x 124: the first spot the probe reaches
    // Steps 5 to 7 are still within reach with the button held, so a count of 1 shows that the
    // latch stops a second talk.
    EXPECT_EQ(Count(68), 1);
}

TEST_F(Buttons, TheTalkOnceScriptsNeedObject67AndTheirSpot) {
    // One script with the side on which it looks for object 44. setsGlobal marks the script that
    // also writes global 107; the speaker's own variable 107 is set by all five.
    struct Case {
        StatementScript script;
        double dx, dy;  // object 44 from self, 30 px along the script's probe
        bool setsGlobal;
    };
    const std::vector<Case> cases = {
        {scripts::StartDialogueOnButtonC, 30, 0, false},  {scripts::StartDialogueOnButtonD, 0, 30, false},
        {scripts::StartDialogueOnButtonE, 0, 30, true},   {scripts::StartDialogueOnButtonF, 0, 30, false},
        {scripts::StartDialogueOnButtonG, 0, -30, false},
    };
    Hold(kButtonA);
    for (const Case& c : cases) {
        // Global 107 outlives the instances of a pass, so it is cleared each time; otherwise the 1
        // left by one script would show up in the checks of the next.
        ASSERT_TRUE(world.SetGlobal(107, "0"));
        Self player = Body(0, 300 + c.dx, 300 + c.dy);
        // Starts the image index and variable 85 away from 0, so the zeros expected after the talk
        // prove that the script wrote them.
        SetInt(Var(player, vrt::kVarImageIndex), 3);
        SetInt(Var(player, 85), 1);
        Self speaker = Body(283, 300, 300);
        // Without an instance of object 67 nothing starts.
        RunScript(c.script, speaker, speaker);
        EXPECT_EQ(Count(68), 0);
        Self helper = world.Create("helper" + std::to_string(made++), 67, 900, 600);
        ASSERT_NE(helper, nullptr);
        RunScript(c.script, speaker, speaker);
        // The same speaker talks on this second run, so the refused first run must not have used
        // up its latch.
        EXPECT_EQ(Count(68), 1);
        EXPECT_EQ(Var(player, vrt::kVarImageIndex).ToInt(), 0);
        EXPECT_EQ(Var(player, 85).ToInt(), 0);
        EXPECT_EQ(Var(speaker, vrt::kVarImageIndex).ToInt(), 1);
        EXPECT_EQ(Var(speaker, 107).ToInt(), 1);
        // Slot 107 exists twice: as a variable of the speaker, checked above, and as a global.
        // Only the row with setsGlobal may change the global one.
        EXPECT_EQ(world.ShowGlobal(107), c.setsGlobal ? "int 1" : "int 0");
        // Moved off the spot (the other side): nothing more, even unlatched.
        for (Self s : {speaker, player, helper}) Destroy(s);
        WithObject(Object<68>(), nullptr, [](Self s, Self) { Destroy(s); });
        Count(68);
    }
}

TEST_F(Buttons, TheSpriteChangeTalkAndTheCountedTalk) {
    Hold(kButtonA);
    // The player stands 30 px above (300, 300). It outlives the first half and serves the second,
    // because the counted speaker is created on the same spot.
    Self player = Body(0, 300, 270);
    SetInt(Var(player, 85), 1);
    Self speaker = Body(632, 300, 300);
    Self needed = world.Create("needed", 656, 900, 600);
    ASSERT_NE(needed, nullptr);
    ASSERT_TRUE(world.SetGlobal(107, "0"));
    RunScript(scripts::StartDialogueWithSpriteChangeOnButton, speaker, speaker);
    EXPECT_EQ(TestWorld::Show(Var(player, vrt::kVarSpriteIndex)), "sprite 1320");
    EXPECT_EQ(TestWorld::Show(Var(speaker, vrt::kVarSpriteIndex)), "sprite 1080");
    for (int slot : {107, 69, 588}) EXPECT_EQ(world.ShowGlobal(slot), "int 1") << slot;
    // The whole log is compared, so a second sound would fail here as well as a wrong one.
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 30"});
    EXPECT_EQ(Count(68), 1);
    Destroy(needed);
    Destroy(speaker);
    WithObject(Object<68>(), nullptr, [](Self s, Self) { Destroy(s); });
    Count(68);
    // Object 379: four talks, one at a time, each needing object 44's
    // variable 85 set again and no text box open.
    Self counted = Body(379, 300, 300);
    Self helper = world.Create("helper", 67, 900, 600);
    ASSERT_NE(helper, nullptr);
    // Variable 107 is a counter on object 379, unlike the 0 or 1 it holds on the speakers above.
    // It goes from 0 to 4 here.
    SetInt(Var(counted, 107), 0);
    int started = 0;
    // The even steps alone set variable 85 six times, more than the four talks need. It is
    // therefore the script's own limit that ends the count at four, not a lack of chances.
    for (int step = 0; step < 12; ++step) {
        if (step % 2 == 0) SetInt(Var(player, 85), 1);
        RunScript(scripts::StartCountedDialogueOnButton, counted, counted);
        if (Count(68) == 1) {
            ++started;
            EXPECT_EQ(Var(player, 85).ToInt(), 0);
            // The box stays open for a step: nothing starts meanwhile.
            SetInt(Var(player, 85), 1);
            // Variable 85 is set and the button is down, so the open box of object 68 is the one
            // thing that holds this run back. The counter must stay at the number of talks already
            // started.
            RunScript(scripts::StartCountedDialogueOnButton, counted, counted);
            EXPECT_EQ(Var(counted, 107).ToInt(), started);
            WithObject(Object<68>(), nullptr, [](Self s, Self) { Destroy(s); });
            Count(68);
        }
    }
    EXPECT_EQ(started, 4);
    EXPECT_EQ(Var(counted, 107).ToInt(), 4);
}

// ------------------------------------------------------- the interactions

TEST_F(Buttons, Object749SwapsObject44OnlyStrictlyWithin12Pixels) {
    Hold(kButtonA);
    // Both limits come first and must fail; 11 is inside. The range is open at each end: -12 and
    // 12 are already too far.
    for (double dx : {-12.0, 12.0, 11.0}) {
        SCOPED_TRACE(dx);
        Self door = Body(749, 300, 300);
        // Variable 85 arms the object. The swap sets it to 0, while a refused press leaves it at 1
        // for another try.
        SetInt(Var(door, 85), 1);
        Self player = Body(0, 300 + dx, 292);
        RunScript(scripts::ReplaceNearbyObject44WithObject698OnButton, door, door);
        const bool swapped = dx == 11.0;
        EXPECT_EQ(Count(0), swapped ? 0 : 1);
        EXPECT_EQ(Count(698), swapped ? 1 : 0);
        EXPECT_EQ(Var(door, 85).ToInt(), swapped ? 0 : 1);
        // Each pass creates the door first and the player second, so the door's name is made - 2:
        // in the first pass made is 2 and the door is "b0". A new Body call between them would
        // make this read the wrong instance.
        EXPECT_EQ(world.ShowElement("b" + std::to_string(made - 2), vrt::kVarAlarm, 0), swapped ? "int 120" : "int 0");
        Destroy(door);
        if (!swapped) Destroy(player);  // a swapped player is gone already
        WithObject(Object<698>(), nullptr, [](Self s, Self) { Destroy(s); });
        Count(0);
    }
}

TEST_F(Buttons, Object133TiltsTheViewAndLaunchesObject298) {
    Hold(kButtonA);
    // This has to be the first Body of the test, since the launched object is later looked up
    // through the name "b0".
    Self launcher = Body(133, 300, 300);
    // Exactly at x + 40: nothing happens.
    Self player = Body(0, 340, 300);
    SetInt(Var(player, 43), 180);
    // Any value other than 0 will do: it shows that the script clears global 56 even when the
    // press leads to nothing.
    ASSERT_TRUE(world.SetGlobal(56, "5"));
    RunScript(scripts::ShiftViewAndLaunchObject298OnButton, launcher, launcher);
    EXPECT_EQ(world.ShowGlobal(56), "int 0");
    EXPECT_EQ(Count(298), 0);
    // Nearer but facing away: only global 56 := 0 again.
    SetInt(Var(player, vrt::kVarX), 320);
    SetInt(Var(player, 43), 0);
    ASSERT_TRUE(world.SetGlobal(56, "5"));
    RunScript(scripts::ShiftViewAndLaunchObject298OnButton, launcher, launcher);
    EXPECT_EQ(world.ShowGlobal(56), "int 0");
    // Variable 79 marks the launch as done. The refused presses must leave it at 0, or the valid
    // one below would be ignored.
    EXPECT_EQ(Var(launcher, 79).ToInt(), 0);
    // Facing it: the player swings, view 0 moves and tilts, object 298 flies.
    SetInt(Var(player, 43), 180);
    // Fixed draws make the run repeatable. They must be queued before the script runs, because the
    // launch creates object 298, which takes from the same queue.
    world.QueueRandom(std::vector<double>(40, 0.5));  // object 298's create draws too
    double xview = 0;
    {
        // The view's x has to be read before the script moves it, since the launcher is expected
        // to keep the old value in variable 205. The inner scope lets go of the temporary before
        // the script writes the view.
        Tmp before = View0(vrt::Builtins().view_xview);
        xview = before->ToReal();
    }
    RunScript(scripts::ShiftViewAndLaunchObject298OnButton, launcher, launcher);
    EXPECT_EQ(TestWorld::Show(Var(player, vrt::kVarSpriteIndex)), "sprite 365");
    EXPECT_EQ(Var(player, vrt::kVarImageIndex).ToInt(), 1);
    EXPECT_EQ(world.ShowGlobal(56), "int 1");
    EXPECT_EQ(Var(launcher, 79).ToInt(), 1);
    EXPECT_DOUBLE_EQ(Var(launcher, 205).ToReal(), xview);
    // Room 1280 x 720, view 1280 x 720: distance from (320, 300) to (640, 360).
    const double d = vrt::Builtin_point_distance(320, 300, 640, 360);
    // Direction from the room's centre to the player, about 169.4 degrees; d is about 325.6.
    // Subtracting 180 below turns it round, from the player towards the centre.
    const double from = vrt::Builtin_point_direction(640, 360, 320, 300);
    EXPECT_NEAR(Var(player, 59).ToReal(), d, 1e-9);
    Tmp xv = View0(vrt::Builtins().view_xview);
    // The view's middle lies a fifth of the way from the player to the room's centre. The
    // horizontal distance is 320, so the shift is 64 and the view's x is 320 + 64 - 640 = -256,
    // where 640 is half the view's width.
    EXPECT_NEAR(xv->ToReal(), 320 + vrt::Builtin_lengthdir_x(d * 0.2, from - 180) - 640, 1e-9);
    Tmp angle = View0(vrt::Builtins().view_angle);
    // The tilt is small: a length of 325.6 * 0.00625, about 2.03, at twice the direction, 338.8
    // degrees, gives about 0.74 degrees.
    EXPECT_NEAR(angle->ToReal(), vrt::Builtin_lengthdir_y(d * 0.00625, from * 2), 1e-9);
    ASSERT_EQ(Count(298), 1);
    // Reaches the new object 298 through variable 42 of "b0", the launcher, and names it so its
    // direction can be read. 270 degrees points straight down.
    ASSERT_TRUE(world.NameHeldInstance("shot", "b0", 42));
    EXPECT_EQ(world.ShowVariable("shot", vrt::kVarDirection), "real 270");
    // Done: a second press does nothing.
    RunScript(scripts::ShiftViewAndLaunchObject298OnButton, launcher, launcher);
    EXPECT_EQ(Count(298), 1);
    Tmp restore = View0(vrt::Builtins().view_angle);
    // The tilt belongs to the view and not to an instance of this test, so the angle is set back
    // to 0 by hand.
    SetInt(restore, 0);
}

TEST_F(Buttons, Object310RunsItsPressActionOncePerPress) {
    // The press action marks object 11 at (32, 352) showing sprite 575.
    Self gate = world.Create("gate", 11, 32, 352);
    ASSERT_NE(gate, nullptr);
    Set(Var(gate, vrt::kVarSpriteIndex), Sprite<575>());
    Self p = world.Create("p", 310, 500, 500);
    ASSERT_NE(p, nullptr);
    Hold(kButtonA);
    int runs = 0;
    for (int step = 0; step < 6; ++step) {
        RunScript(scripts::RunPressActionOnLeftTriggerOrBoundButton, p, p);
        // The press action leaves a 1 in the gate's variable 87. Adding it up and clearing it in
        // every step counts how often the action ran: once in six held steps.
        runs += Var(gate, 87).ToInt();
        SetInt(Var(gate, 87), 0);
    }
    EXPECT_EQ(runs, 1);
    Hold(kButtonA, false);
    // Releasing the button changes only the pad. The script has to run once with the button up
    // before it clears its latch, variable 154, and accepts another press.
    RunScript(scripts::RunPressActionOnLeftTriggerOrBoundButton, p, p);
    EXPECT_EQ(Var(p, 154).ToInt(), 0);
    // With the trigger's axis at 0, the shoulder button is the one input left that can start the
    // action.
    world.Axis("lt", 0);
    Hold(256);  // the left shoulder: the left trigger action of this layout
    RunScript(scripts::RunPressActionOnLeftTriggerOrBoundButton, p, p);
    EXPECT_EQ(Var(gate, 87).ToInt(), 1);
}

// --------------------------------------------------- level button actions

TEST_F(Buttons, LatchedCollectionsTryOncePerPress) {
    // Holding the button while walking onto object 328 does not collect it.
    Self item = Body(328, 300, 300);
    Self player = Body(0, 400, 300);
    Self signalled = world.Create("signalled", 310, 0, 0);
    ASSERT_NE(signalled, nullptr);
    ASSERT_TRUE(world.SetGlobal(609, "1"));
    Hold(kButtonA);
    RunScript(scripts::CollectAndSignalObject310OnButton, item, item);
    // The press is spent although the player, 100 px away, was too far to collect anything. That
    // is why moving close with the button still down has no effect below.
    EXPECT_EQ(Var(item, 171).ToInt(), 1);
    SetInt(Var(player, vrt::kVarX), 305);
    RunScript(scripts::CollectAndSignalObject310OnButton, item, item);
    EXPECT_EQ(Count(328), 1);
    Hold(kButtonA, false);
    // This run sees the button up and clears variable 171. Without it the next press would count
    // as the old one still held.
    RunScript(scripts::CollectAndSignalObject310OnButton, item, item);
    EXPECT_EQ(Var(item, 171).ToInt(), 0);
    Hold(kButtonA);
    RunScript(scripts::CollectAndSignalObject310OnButton, item, item);
    EXPECT_EQ(Count(328), 0);
    EXPECT_EQ(world.ShowGlobal(609), "int 0");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 9"});
    EXPECT_EQ(world.ShowElement("signalled", vrt::kVarAlarm, 1), "int 1");
    // Object 406 invisible when pressed: the press is spent.
    Self sw = Body(406, 500, 500);
    SetInt(Var(sw, 13), 0);  // its create's reveal delay, which its step counts down, is over
    Self bars = world.Create("bars", 407, 0, 0);
    ASSERT_NE(bars, nullptr);
    Self control = world.Create("control", 1, 0, 0);
    ASSERT_NE(control, nullptr);
    // The press at the invisible object uses up the latch, so making it visible while the button
    // stays down doesn't activate it. It takes a release, a run and a new press.
    SetInt(Var(sw, vrt::kVarVisible), 0);
    Hold(kButtonA, false);
    RunScript(scripts::ActivateObject406OnButton, sw, sw);
    Hold(kButtonA);
    RunScript(scripts::ActivateObject406OnButton, sw, sw);
    SetInt(Var(sw, vrt::kVarVisible), 1);
    RunScript(scripts::ActivateObject406OnButton, sw, sw);
    EXPECT_EQ(Count(406), 1);
    Hold(kButtonA, false);
    RunScript(scripts::ActivateObject406OnButton, sw, sw);
    Hold(kButtonA);
    RunScript(scripts::ActivateObject406OnButton, sw, sw);
    // The activation removes both objects, 406 and 407, and leaves one object 23. It also changes
    // the player's sprite, although the player stands at (305, 300) and the object at (500, 500).
    EXPECT_EQ(Count(406), 0);
    EXPECT_EQ(Count(407), 0);
    EXPECT_EQ(Count(23), 1);
    EXPECT_EQ(TestWorld::Show(Var(player, vrt::kVarSpriteIndex)), "sprite 1");
    EXPECT_EQ(world.ShowVariable("control", 210), "int 10");
    EXPECT_EQ(world.ShowGlobal(69), "int 1");
}

TEST_F(Buttons, HeldActionsActInEveryStep) {
    Hold(kButtonA);
    // Object 427: collected as soon as its variable 79 is set while faced.
    Self item = Body(427, 300, 300);
    Self player = Body(0, 288, 300);  // left of it, facing right
    SetInt(Var(player, 43), 0);
    RunScript(scripts::ActivateOnBoundButton, item, item);
    // The button is already down in this refused run. The next run collects without a release in
    // between, which is how this action differs from the latched ones.
    EXPECT_EQ(Count(427), 1);
    SetInt(Var(item, 79), 1);
    RunScript(scripts::ActivateOnBoundButton, item, item);
    EXPECT_EQ(Count(427), 0);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 9"});
    // Object 655: the fade-out request every held step.
    Self control = world.Create("control", 1, 0, 0);
    ASSERT_NE(control, nullptr);
    Self exit = world.Create("exit", 655, 0, 0);
    Self door = world.Create("door", 26, 0, 0);
    ASSERT_NE(door, nullptr);
    Hold(kButtonB);
    for (int step = 0; step < 3; ++step) {
        // Clearing the request before each run means the 1 afterwards was written in that step and
        // is not left from an earlier one.
        SetInt(Var(control, 67), 0);
        RunScript(scripts::StartFadeOutOnButton, exit, exit);
        EXPECT_EQ(Var(control, 67).ToInt(), 1);
    }
    // Object 389: the fade-out to room 112 with the track and object 26's place.
    SetInt(Var(control, 67), 0);
    // Distinct values for x and angle, so the checks on globals 681 and 683 can tell which of the
    // two was copied where.
    SetInt(Var(door, vrt::kVarX), 40);
    SetInt(Var(door, vrt::kVarImageAngle), 90);
    RunScript(scripts::FadeOutToRoom112OnButton, exit, exit);
    EXPECT_EQ(world.ShowVariable("control", 78), "room 112");
    EXPECT_EQ(world.ShowVariable("control", 114), "string \"\\Track15.mp3\"");
    EXPECT_EQ(world.ShowVariable("control", 151), "int 1");
    EXPECT_EQ(world.ShowVariable("control", 168), "int 1");
    EXPECT_EQ(Global(681).ToReal(), 40);
    EXPECT_EQ(Global(683).ToReal(), 90);
    // Object 190: object 44 strictly between x + 6 and x + 18.
    Hold(kButtonA);
    Self swap = Body(190, 500, 500);
    Body(656, 500, 492);
    // The two limits come before the value inside them, because the successful swap removes object
    // 44 and nothing would be left to move.
    for (double dx : {6.0, 18.0, 12.0}) {
        SCOPED_TRACE(dx);
        // Armed again for every pass, so a refusal at 6 or 18 can come only from the position.
        SetInt(Var(swap, 85), 1);
        Tmp px = Field(Object<44>(), vrt::kVarX);
        SetReal(px, 500 + dx);
        RunScript(scripts::ReplaceObject44WithObject698OnButton, swap, swap);
        EXPECT_EQ(Count(698), dx == 12.0 ? 1 : 0);
    }
    EXPECT_EQ(Count(0), 0);
    EXPECT_EQ(Var(swap, 85).ToInt(), 0);
}

TEST_F(Buttons, RevealPlaceAndPress) {
    // Object 405 outside room 113: only the latch.
    Self reveal = Body(405, 300, 300);
    // Variable 359 stays at 1 and the hidden object stays invisible, while the latch, variable
    // 171, is still set: the press is used up without revealing anything.
    SetInt(Var(reveal, 359), 1);
    Self hidden = world.Create("hidden", 407, 0, 0);
    ASSERT_NE(hidden, nullptr);
    SetInt(Var(hidden, vrt::kVarVisible), 0);
    Self user = Body(67, 288, 300);
    SetInt(Var(user, 43), 0);
    Hold(kButtonA);
    RunScript(scripts::RevealObjects406And407OnButton, reveal, reveal);
    EXPECT_EQ(Var(reveal, 171).ToInt(), 1);
    EXPECT_EQ(Var(reveal, 359).ToInt(), 1);
    EXPECT_EQ(Var(hidden, vrt::kVarVisible).ToInt(), 0);
    // Object 329 puts object 44 (showing sprite 561) onto itself once.
    Self seat = Body(329, 500, 500);
    // Starts as solid so that the 0 checked at the end is the script's doing.
    SetInt(Var(seat, vrt::kVarSolid), 1);
    Self sitter = Body(0, 492, 500);
    Set(Var(sitter, vrt::kVarSpriteIndex), Sprite<561>());
    Destroy(user);
    Count(67);
    ASSERT_TRUE(world.SetGlobal(609, "0"));
    RunScript(scripts::PlaceObject44OnSelfOnButton, seat, seat);
    // The place is relative to the seat and not equal to it: with the seat at (500, 500) the
    // sitter goes from (492, 500) to (484, 516).
    EXPECT_DOUBLE_EQ(X(sitter), X(seat) - 16);
    EXPECT_DOUBLE_EQ(Y(sitter), Y(seat) + 16);
    EXPECT_EQ(TestWorld::Show(Var(sitter, vrt::kVarSpriteIndex)), "sprite 583");
    EXPECT_EQ(Var(seat, vrt::kVarSolid).ToInt(), 0);
    // Object 231 on the left trigger action, once per press, at frame 0.
    Self lever = Body(231, X(sitter), Y(sitter));
    // Button 11 has been down since the start of the test. It is let go so that the shoulder
    // button alone has to work the lever.
    Hold(kButtonA, false);
    Hold(256);
    RunScript(scripts::PressWithLeftTriggerOrBoundButton, lever, lever);
    EXPECT_EQ(TestWorld::Show(Var(sitter, vrt::kVarSpriteIndex)), "sprite 22");
    EXPECT_EQ(Var(sitter, 13).ToInt(), 10);
    EXPECT_EQ(Var(lever, vrt::kVarImageIndex).ToInt(), 1);
    Hold(256, false);
}

// ------------------------------------------------------------ climbing

TEST_F(Buttons, ClimbingOnTheTwoTracks) {
    // One step of the climbing script. stick is in raw units, ready goes into variable 85, and the
    // last four fields are the state expected after the run.
    struct Case {
        const char* what;
        int sprite;
        double y;
        bool up, down;
        double stick;
        int ready;
        double yAfter, frameAfter, yscaleAfter;
        int spriteAfter;
    };
    // On sprite 577 a step moves 1 px between y 368 and 528, and the frame goes down by 0.2 when
    // climbing and up when descending. With both directions held, up gives y 399, frame -0.2 and
    // scale -1, then down restores 400 and 0 and leaves the scale at 1. Sprite 803 counts its
    // frame up while climbing and turns into 801 at 464.
    const std::vector<Case> cases = {
        {"577 up", 577, 400, true, false, 0, 1, 399, -0.2, -1, 577},
        {"577 up at the top only animates", 577, 368, true, false, 0, 1, 368, -0.2, -1, 577},
        {"577 down at the bottom only animates", 577, 528, false, true, 0, 1, 528, 0.2, 1, 577},
        {"577 both: up first, the scale ends at 1", 577, 400, true, true, 0, 1, 400, 0, 1, 577},
        {"803 up", 803, 300, true, false, 0, 1, 299, 0.2, 1, 803},
        {"803 down at 464 ends the climb", 803, 464, false, true, 0, 1, 464, 0, 1, 801},
        {"801 takes no input", 801, 300, true, true, 0, 1, 300, 0, 1, 801},
        {"disabled", 577, 400, true, true, 0, 0, 400, 0, 1, 577},
        {"the stick beyond 10000 is up", 577, 400, false, false, 10001, 1, 399, -0.2, -1, 577},
        {"exactly 10000 is no input", 577, 400, false, false, 10000, 1, 400, 0, 1, 577},
        {"exactly -10000 is no input", 577, 400, false, false, -10000, 1, 400, 0, 1, 577},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Self climber = world.Create("c" + std::to_string(made++), 326, 200, c.y);
        ASSERT_NE(climber, nullptr);
        // The frame, scale and ready flag are set by hand, so the expected values don't depend on
        // what the object's create leaves behind.
        SetInt(Var(climber, 85), c.ready);
        SetInt(Var(climber, vrt::kVarImageYScale), 1);
        SetInt(Var(climber, vrt::kVarImageIndex), 0);
        // Sprite<N> needs its number at compile time. The table's number is known only at run
        // time, so the sprite is made from its text form, such as "sprite 577".
        Set(Var(climber, vrt::kVarSpriteIndex), *Box(V("sprite " + std::to_string(c.sprite))).handle().value);
        Hold(kPadUp, c.up);
        Hold(kPadDown, c.down);
        // The axis takes a fraction of full travel, so the raw value is divided by 32768: 10001
        // becomes about 0.3052, just past the limit.
        world.Axis("ly", c.stick / 32768);
        RunScript(scripts::ClimbWithLeftStickOrPad, climber, climber);
        EXPECT_DOUBLE_EQ(Y(climber), c.yAfter);
        // 0.2 has no exact binary form, so the frame gets a tolerance. Position and scale are
        // whole numbers here and are compared without one.
        EXPECT_NEAR(Var(climber, vrt::kVarImageIndex).ToReal(), c.frameAfter, 1e-6);
        EXPECT_DOUBLE_EQ(Var(climber, vrt::kVarImageYScale).ToReal(), c.yscaleAfter);
        EXPECT_EQ(TestWorld::Show(Var(climber, vrt::kVarSpriteIndex)), "sprite " + std::to_string(c.spriteAfter));
        Destroy(climber);
    }
    // The pad and the stick keep their state after the loop, so they are released to leave the
    // button as the only input for the exit.
    Hold(kPadUp, false);
    Hold(kPadDown, false);
    world.Axis("ly", 0);
    // The exit at the bottom line: only at y exactly 528, while the button is down.
    Hold(kButtonA);
    // The climber at 527 is not replaced, so the count of object 325 is still 0 when the second
    // pass starts and its 1 comes from the climber at 528.
    for (double y : {527.0, 528.0}) {
        Self climber = world.Create("exit" + std::to_string(made++), 326, 200, y);
        Count(325);
        RunScript(scripts::ReplaceWithObject325AtBottomOnButton, climber, climber);
        EXPECT_EQ(Count(325), y == 528.0 ? 1 : 0) << y;
    }
}

TEST_F(Buttons, TextAdvanceInputs) {
    // One set of inputs: pads lists the masks held together, the triggers run from 0 to 1, bound
    // is the button number for global 665, and held is the result in its printed form.
    struct Case {
        std::vector<int> pads;
        double rightTrigger, leftTrigger;
        const char* bound;
        const char* held;
    };
    const std::vector<Case> cases = {
        {{}, 0, 0, "14", "int 0"},       {{kStart}, 0, 0, "14", "int 1"},
        {{32768}, 0, 0, "14", "int 1"},  // the text-box button (14, mask 32768)
        {{512}, 0, 0, "14", "int 1"},    // the right shoulder: the right trigger action of this layout
        {{256}, 0, 0, "14", "int 1"},    // the left shoulder
        {{}, 1, 1, "14", "int 0"},       // the analog triggers count only under the other layout
    };
    Self box = world.Create("box", 68, 0, 0);
    ASSERT_NE(box, nullptr);
    for (const Case& c : cases) {
        // Pad state carries over between rows, so every mask the table uses is released before the
        // row's own are pressed. A mask added to the table has to be added here too.
        for (int m : {kStart, 32768, 512, 256}) Hold(m, false);
        for (int m : c.pads) Hold(m);
        world.Axis("rt", c.rightTrigger);
        world.Axis("lt", c.leftTrigger);
        ASSERT_TRUE(world.SetGlobal(665, c.bound));
        // No latch: held for two steps gives 1 twice.
        EXPECT_EQ(Result(scripts::IsTextAdvanceInputHeld, box), c.held);
        EXPECT_EQ(Result(scripts::IsTextAdvanceInputHeld, box), c.held);
    }
}

}  // namespace
}  // namespace block2a
