// The content pack gives every object whose handlers wait on a frame of its
// animation a sprite with that frame: on the pack's own records (no sprite
// set by the test), each object below is created in an empty room and its
// animation reaches the frame its handler waits for. Without the frames an
// object reads frame 0 for ever (no sprite), or its frame wraps at the
// sprite's frame count every step (a sprite of one frame) and a handler of
// its animation's end runs every step.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vgame/TestWorld.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/InstanceTable.h"

namespace {

using namespace vgame;

// Both tests enter this room. Many checks expect exactly 0 or 1 instances of an object, so a room
// that placed a player or one of the tested objects itself would upset those counts.
constexpr int kEmptyRoom = 174;

// One row of the table. The loop in the test uses its members in a fixed order: before, the
// creation of "it", after, the steps, then check. before and after may be null and are skipped
// then; check is called without a test for null, so a row must supply it.
struct FrameCase {
    const char* what;
    // Object index handed to Create. Rows that count instances repeat the same number by hand in
    // their check, so change both together.
    int object;
    // Set-up before the instance "it" is made (globals, random draws, other
    // instances), and after (its variables).
    std::function<void(TestWorld&)> before, after;
    // Steps run after the set-up and before check. 0 is a valid value: check then sees the
    // instance just as its create and the row's set-up left it, as in the rows for 137, 778 and
    // 487.
    int frames;
    // Receives the pointer that Create returned. Rows that expect the instance to be gone leave
    // this parameter unnamed and count instances by object index, so they don't read through a
    // pointer whose instance has been removed.
    std::function<void(TestWorld&, Self)> check;
};

// "it" shows the sprite and plays it at the speed (after its create).
std::function<void(TestWorld&)> Plays(const std::string& sprite, const std::string& speed) {
    // Captures by value on purpose: the parameters are references, often to temporaries made in
    // the table, and the lambda runs long after they are gone. A failed ASSERT in here leaves only
    // this lambda; the test goes on to the row's steps and check.
    return [=](TestWorld& w) {
        ASSERT_TRUE(w.SetVariable("it", vrt::kVarSpriteIndex, sprite));
        ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageIndex, "0"));
        // Set last and after the object's create, so the row's speed replaces whatever the create
        // chose. The row's step count is worked out from this number.
        ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageSpeed, speed));
    };
}

// "it" still shows the sprite: its animation has not ended yet.
std::function<void(TestWorld&, Self)> StillShows(const std::string& sprite) {
    // Compares text, so the name must be spelled as ShowVariable prints it, like "sprite 1433".
    // Example: at 0.25 a step a sprite of one frame ends after 4 steps and one of 8 frames after
    // 32, so a run of 6 steps tells the two apart.
    return [=](TestWorld& w, Self) { EXPECT_EQ(w.ShowVariable("it", vrt::kVarSpriteIndex), sprite); };
}

// The object's instance is gone and one of the object it hands over to is there.
std::function<void(TestWorld&, Self)> HandsOver(int from, int to) {
    // Both counts are needed. With only the first, an object that vanished without a successor
    // would pass; asking for exactly 1 also catches an end handler that ran more than once and
    // made several.
    return [=](TestWorld& w, Self) {
        EXPECT_EQ(w.CountInstances(from), 0);
        EXPECT_EQ(w.CountInstances(to), 1);
    };
}

// The effect has been removed at its animation's end.
std::function<void(TestWorld&, Self)> Removed(int object) {
    // Needs a row that runs past the animation's end: with too few steps the instance is still
    // there and the count is 1.
    return [=](TestWorld& w, Self) { EXPECT_EQ(w.CountInstances(object), 0); };
}

// Walks the table, giving each row its own world on the content pack, so nothing a row sets
// (globals, queued draws, instances) reaches the next one and the order of the rows doesn't
// matter.
TEST(PackFrames, EachObjectReachesTheFrameItsHandlerWaitsFor) {
    // The whole table is built before the first world exists, so a row can hold only lambdas that
    // act on a world later, not values read from one.
    const FrameCase kCases[] = {
        // Every draw 0.6: an image_speed of 0.26, so frame 4 from the 16th
        // step on, and round(random(3)) is 2 in every step.
        {"the splash sheds drops from frame 4 on, before its animation ends", 32,
         [](TestWorld& w) { w.QueueRandom(std::vector<double>(1000, 0.6)); }, nullptr, 20,
         [](TestWorld& w, Self) {
             // The splash must still exist, which shows that the drops came from its frames and
             // not from its end. At 0.26 a step, 15 steps give 3.9 and 16 give 4.16, so a run of
             // 20 leaves a few steps on frame 4 or later.
             EXPECT_EQ(w.CountInstances(32), 1);
             EXPECT_GT(w.CountInstances(14), 0);
         }},
        {"the drop plays to frame 4 and is stamped into the stain layer and removed", 14,
         [](TestWorld& w) { ASSERT_NE(w.Create("layers", 5, 0, 0), nullptr); }, nullptr, 60,
         [](TestWorld& w, Self) { EXPECT_EQ(w.CountInstances(14), 0); }},
        {"the crawler moves 0.5 a step on a frame between 1 and 3", 201, nullptr,
         [](TestWorld& w) { ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageIndex, "1.5")); }, 1,
         [](TestWorld&, Self it) { EXPECT_DOUBLE_EQ(Var(it, vrt::kVarX).ToReal(), 640.5); }},
        {"the crawler moves 0.5 a step on a frame above 12", 201, nullptr,
         [](TestWorld& w) { ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageIndex, "12.5")); }, 1,
         [](TestWorld&, Self it) { EXPECT_DOUBLE_EQ(Var(it, vrt::kVarX).ToReal(), 640.5); }},
        {"the breaking prop reaches frame 9 and throws its one fragment", 421, nullptr, nullptr, 60,
         [](TestWorld& w, Self) { EXPECT_EQ(w.ShowVariable("it", 444), "int 1"); }},
        {"the use animation reaches frame 27 and brings the player back", 821, nullptr, nullptr, 115,
         [](TestWorld& w, Self) {
             EXPECT_EQ(w.CountInstances(821), 0);
             // Object 0 is the player, the same index the spin-up test creates as "p".
             EXPECT_EQ(w.CountInstances(0), 1);
         }},
        {"the short effect passes frame 8.3 and is removed", 849, nullptr, nullptr, 80,
         [](TestWorld& w, Self) { EXPECT_EQ(w.CountInstances(849), 0); }},
        {"the hand-over animation plays to frame 50 and hands over to the player", 341, nullptr, nullptr, 255,
         [](TestWorld& w, Self) {
             EXPECT_EQ(w.CountInstances(341), 0);
             EXPECT_EQ(w.CountInstances(0), 1);
         }},
        {"the flung door plays to frame 9 and stops there", 484, nullptr, nullptr, 60,
         [](TestWorld&, Self it) {
             // A range and not one value: play at a fractional speed may stop a little past 9. An
             // index that wrapped at a smaller frame count would fall below 9 and fail here.
             EXPECT_GE(Var(it, vrt::kVarImageIndex).ToReal(), 9);
             EXPECT_LT(Var(it, vrt::kVarImageIndex).ToReal(), 9.5);
         }},
        {"the swaying decor rests at frame 3 and bends to 5.7", 602, nullptr,
         [](TestWorld& w) { ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageIndex, "5.7")); }, 1,
         [](TestWorld&, Self it) { EXPECT_DOUBLE_EQ(Var(it, vrt::kVarImageIndex).ToReal(), 5.55); }},
        {"the breakable keeps a frame past 11", 128, nullptr,
         [](TestWorld& w) { ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageIndex, "12")); }, 1,
         [](TestWorld& w, Self) { EXPECT_EQ(w.ShowVariable("it", vrt::kVarImageIndex), "real 12"); }},
        {"the mask pick-up keeps its mask index, up to 26, as its frame", 813,
         [](TestWorld& w) { ASSERT_TRUE(w.SetGlobal(147, "0")); },
         [](TestWorld& w) { ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageIndex, "25")); }, 1,
         [](TestWorld& w, Self) { EXPECT_EQ(w.ShowVariable("it", vrt::kVarImageIndex), "real 25"); }},
        {"the waking enemy lies on its create's frame, up to 2, until it wakes", 168, nullptr,
         [](TestWorld& w) { ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageIndex, "2")); }, 1,
         [](TestWorld& w, Self) { EXPECT_EQ(w.ShowVariable("it", vrt::kVarSpriteIndex), "sprite 283"); }},
        {"the finisher 169 plays to frame 10.25 and puts the player back", 169, nullptr, nullptr, 50,
         [](TestWorld& w, Self) {
             EXPECT_EQ(w.CountInstances(169), 0);
             // Exactly one player, so putting it back twice fails as well as not at all.
             EXPECT_EQ(w.CountInstances(0), 1);
         }},
        {"the press finish holds the frame 7 a press gives it and winds it back by 0.5 a draw", 204, nullptr,
         [](TestWorld& w) { ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageIndex, "7")); }, 1,
         [](TestWorld&, Self it) { EXPECT_DOUBLE_EQ(Var(it, vrt::kVarImageIndex).ToReal(), 6.5); }},
        {"the talking figure rests on its frames up to 3", 327, nullptr,
         [](TestWorld& w) { ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageIndex, "3")); }, 1,
         [](TestWorld& w, Self) { EXPECT_EQ(w.ShowVariable("it", vrt::kVarImageIndex), "real 2.75"); }},
        {"the trap's catch plays past frame 11 to its end and brings the player figure back", 402, nullptr, nullptr,
         70, [](TestWorld& w, Self) { EXPECT_EQ(w.CountInstances(67), 1); }},
        {"the mask selection offers one entry per mask of its table, 27", 137,
         [](TestWorld& w) { ASSERT_TRUE(w.SetGlobal(627, "0")); }, nullptr, 0,
         [](TestWorld& w, Self) { EXPECT_EQ(w.ShowVariable("it", 147), "int 27"); }},
        // Its dialogue over (phase 1, a countdown long enough that it stays
        // there), 699 plays at 0.15 to its end, which settles it on 652 at
        // frame 16; with no player in sight it stays on frame 16.
        {"the waking figure wakes on its own sprite and settles on frame 16 of the awake one", 354, nullptr,
         [](TestWorld& w) {
             ASSERT_TRUE(w.SetVariable("it", 63, "1"));
             // The run is 80 steps, so a countdown of 100 can't run out before the check. Raise it
             // together with the step count if the run is made longer.
             ASSERT_TRUE(w.SetVariable("it", 61, "100"));
         },
         80,
         [](TestWorld& w, Self it) {
             EXPECT_EQ(w.ShowVariable("it", vrt::kVarSpriteIndex), "sprite 652");
             // 16 is compared exactly: the frame has to be set and then held, since any further
             // play in the remaining steps would move it off 16.
             EXPECT_DOUBLE_EQ(Var(it, vrt::kVarImageIndex).ToReal(), 16);
         }},
        {"the waking figure dies from frame 1 of 653 and lives until that animation ends", 354, nullptr,
         [](TestWorld& w) {
             ASSERT_TRUE(w.SetVariable("it", 63, "2"));
             ASSERT_TRUE(w.SetVariable("it", vrt::kVarSpriteIndex, "sprite 653"));
             ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageIndex, "1"));
             // 20 steps at 0.15 add 3 frames, from 1 to about 4. A sprite of one frame would reach
             // its end within 7 steps and the figure would already be gone at the check.
             ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageSpeed, "0.15"));
         },
         20, [](TestWorld& w, Self) { EXPECT_EQ(w.CountInstances(354), 1); }},
        {"the armed character plays its closing animation to frame 23", 549, nullptr,
         [](TestWorld& w) {
             ASSERT_TRUE(w.SetVariable("it", 63, "4"));
             // From 0.25 to 23 is 22.75 frames in 100 steps, so the animation has to advance by at
             // least 0.2275 a step on average, and then stay on 23.
             ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageIndex, "0.25"));
         },
         100, [](TestWorld&, Self it) { EXPECT_DOUBLE_EQ(Var(it, vrt::kVarImageIndex).ToReal(), 23); }},
        {"the player figure arrives on 583 to frame 4 and takes its normal look", 310, nullptr,
         [](TestWorld& w) {
             ASSERT_TRUE(w.SetVariable("it", vrt::kVarSpriteIndex, "sprite 583"));
             // Starts the arrival from its first frame, whatever frame the create left, so that
             // the 30 steps cover the whole way to frame 4.
             ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageIndex, "0"));
         },
         30, [](TestWorld& w, Self) { EXPECT_EQ(w.ShowVariable("it", vrt::kVarSpriteIndex), "sprite 561"); }},
        {"the climbing figure closes on 801 to frame 10 and gives way to the player", 326, nullptr,
         [](TestWorld& w) {
             ASSERT_TRUE(w.SetVariable("it", vrt::kVarSpriteIndex, "sprite 801"));
             ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageIndex, "0"));
         },
         60,
         [](TestWorld& w, Self) {
             EXPECT_EQ(w.CountInstances(326), 0);
             EXPECT_EQ(w.CountInstances(0), 1);
         }},
        {"the hand-over 324 plays its own sprite to 19 and makes a figure on the lower track", 324, nullptr, nullptr,
         100,
         [](TestWorld& w, Self) {
             EXPECT_EQ(w.CountInstances(324), 0);
             // Gives the figure that the handler made a name, which ShowVariable needs. ASSERT
             // leaves the check when there is none, before a name bound to nothing is read.
             ASSERT_TRUE(w.NameFirstInstance("figure", 326));
             EXPECT_EQ(w.ShowVariable("figure", vrt::kVarSpriteIndex), "sprite 577");
         }},
        {"the hand-over 324 on its creators' 802 plays to 19 and makes a figure on the upper track", 324, nullptr,
         [](TestWorld& w) { ASSERT_TRUE(w.SetVariable("it", vrt::kVarSpriteIndex, "sprite 802")); }, 100,
         [](TestWorld& w, Self) {
             EXPECT_EQ(w.CountInstances(324), 0);
             ASSERT_TRUE(w.NameFirstInstance("figure", 326));
             // The sprite 324 shows while it plays decides the figure's sprite: its own leads to
             // 577 in the row before, 802 leads to 803 here.
             EXPECT_EQ(w.ShowVariable("figure", vrt::kVarSpriteIndex), "sprite 803");
         }},
        {"the hand-over 325 plays to 12 and hands over to the player figure 310", 325, nullptr, nullptr, 90,
         [](TestWorld& w, Self) {
             EXPECT_EQ(w.CountInstances(325), 0);
             EXPECT_EQ(w.CountInstances(310), 1);
         }},
        {"the hand-over 365 plays to 49 and hands over to the player", 365, nullptr, nullptr, 340,
         [](TestWorld& w, Self) {
             EXPECT_EQ(w.CountInstances(365), 0);
             EXPECT_EQ(w.CountInstances(0), 1);
         }},
        // Five frames: frame 4 after 20 steps of 0.2, held there.
        {"the remains 180 store their sprite's frame count and play to its last frame", 180, nullptr, nullptr, 30,
         [](TestWorld& w, Self it) {
             // The text carries the value's type, so this also requires an integer: a real of the
             // same value would print as "real 5".
             EXPECT_EQ(w.ShowVariable("it", 428), "int 5");
             // A tolerance, because 0.2 has no exact binary form and twenty additions of it need
             // not give exactly 4.
             EXPECT_NEAR(Var(it, vrt::kVarImageIndex).ToReal(), 4, 1e-9);
         }},
        {"the remains 181 store their sprite's frame count and play to its last frame", 181, nullptr, nullptr, 30,
         [](TestWorld& w, Self it) {
             EXPECT_EQ(w.ShowVariable("it", 428), "int 5");
             EXPECT_NEAR(Var(it, vrt::kVarImageIndex).ToReal(), 4, 1e-9);
         }},
        {"the weapons' screen shows one frame per weapon, 0 to 22", 778, nullptr, nullptr, 0,
         [](TestWorld&, Self it) {
             // Asks for the frame count of the sprite the create assigned, with no step run. 23
             // frames are the indexes 0 to 22; one fewer and the last weapon's frame would wrap.
             EXPECT_EQ(vrt::Builtin_sprite_get_number(Var(it, vrt::kVarSpriteIndex).ToSpriteHandle()), 23);
         }},
        // 40 counted steps, one on 934, 44 from frame 0 to 11 on 935, and
        // the step that finds 11 goes on to 851, which keeps that frame.
        {"the staged sequence plays 935 to frame 11 and goes on with 851 from there", 493, nullptr, nullptr, 90,
         [](TestWorld& w, Self it) {
             EXPECT_EQ(w.ShowVariable("it", vrt::kVarSpriteIndex), "sprite 851");
             // The phases add up to 40 + 1 + 44 + 1 = 86 steps, so 4 of the 90 run on 851. Steps
             // of 0.25 (11 / 44) are exact in binary, which allows an exact comparison.
             EXPECT_DOUBLE_EQ(Var(it, vrt::kVarImageIndex).ToReal(), 11);
         }},
        {"the staged sequence's last phase plays 940 on from frame 11", 493, nullptr,
         [](TestWorld& w) {
             ASSERT_TRUE(w.SetVariable("it", 61, "0"));
             ASSERT_TRUE(w.SetVariable("it", vrt::kVarSpriteIndex, "sprite 940"));
             ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageIndex, "11"));
             // One step takes 11 to 11.15. That index lies in frame 11, the twelfth, so a sprite
             // with 11 frames or fewer would wrap and miss the value.
             ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageSpeed, "0.15"));
         },
         1, [](TestWorld&, Self it) { EXPECT_NEAR(Var(it, vrt::kVarImageIndex).ToReal(), 11.15, 1e-9); }},
        // Stopped (its create sets it falling), its countdown run out, in its
        // second firing phase.
        {"the ramming object's firing phase plays 833 on to frame 63", 481, nullptr,
         [](TestWorld& w) {
             ASSERT_TRUE(w.SetVariable("it", 63, "3"));
             ASSERT_TRUE(w.SetVariable("it", 13, "0"));
             ASSERT_TRUE(w.SetVariable("it", vrt::kVarSpeed, "0"));
             ASSERT_TRUE(w.SetVariable("it", vrt::kVarSpriteIndex, "sprite 833"));
             // One step moves 62 to 62.25. Both lie in frame 62, so the sprite needs at least 63
             // frames for the index not to wrap.
             ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageIndex, "62"));
         },
         1, [](TestWorld&, Self it) { EXPECT_DOUBLE_EQ(Var(it, vrt::kVarImageIndex).ToReal(), 62.25); }},
        {"the finisher 639 plays to frame 19 and is removed", 639, nullptr, nullptr, 110,
         [](TestWorld& w, Self) { EXPECT_EQ(w.CountInstances(639), 0); }},
        {"the boss stays stunned on 368 until that animation ends", 183, nullptr,
         [](TestWorld& w) {
             ASSERT_TRUE(w.SetVariable("it", vrt::kVarSpriteIndex, "sprite 368"));
             // 4 steps at 0.5 play 2 frames. A sprite of one frame would end after 2 steps and let
             // the boss leave its stun before the check.
             ASSERT_TRUE(w.SetVariable("it", vrt::kVarImageSpeed, "0.5"));
         },
         4, [](TestWorld& w, Self) { EXPECT_EQ(w.ShowVariable("it", vrt::kVarSpriteIndex), "sprite 368"); }},
        // From frame 1 at 0.15 to the end of 8 frames: 47 steps.
        {"the boss's stage plays to its end and brings the boss back", 185, nullptr, nullptr, 60, HandsOver(185, 183)},
        {"the downed opponent gets up at its animation's end once its wait is over", 299, nullptr,
         [](TestWorld& w) { ASSERT_TRUE(w.SetVariable("it", 13, "0")); }, 40, HandsOver(299, 298)},
        {"the downed companion 42 plays to its end and gets up as 41", 42, nullptr, nullptr, 80, HandsOver(42, 41)},
        {"the downed companion 582 plays to its end and gets up as 550", 582, nullptr, nullptr, 80,
         HandsOver(582, 550)},
        {"the impact flash is removed at its animation's end", 17, nullptr, nullptr, 20, Removed(17)},
        {"the ray is removed at its animation's end", 397, nullptr, nullptr, 20, Removed(397)},
        {"the trail is removed at its animation's end", 756, nullptr, nullptr, 20, Removed(756)},
        {"the debris 780 is removed at its animation's end", 780, nullptr, nullptr, 20, Removed(780)},
        {"the debris 782 is removed at its animation's end", 782, nullptr, nullptr, 20, Removed(782)},
        {"the debris 783 is removed at its animation's end", 783, nullptr, nullptr, 20, Removed(783)},
        {"the debris 784 is removed at its animation's end", 784, nullptr, nullptr, 20, Removed(784)},
        {"the particle's tint counts the frames of the sprite its create chose", 487, nullptr, nullptr, 0,
         [](TestWorld& w, Self) { EXPECT_EQ(w.ShowVariable("it", 399), "int 4"); }},
        // Its countdown of 40 steps at 0.25: frame 9.75 after 39.
        {"the staged sequence's first sprite plays through its countdown", 493, nullptr, nullptr, 39,
         [](TestWorld&, Self it) { EXPECT_DOUBLE_EQ(Var(it, vrt::kVarImageIndex).ToReal(), 9.75); }},
        // Steps enough for a sprite of one frame to end (1 / speed), fewer
        // than the 8 frames of the pack's sprite take.
        {"the boss 193's strike plays before its end stops it", 193, nullptr, Plays("sprite 1433", "0.25"), 6,
         StillShows("sprite 1433")},
        {"the player figure's shake builds up while 570 plays", 310, nullptr, Plays("sprite 570", "0.15"), 8,
         StillShows("sprite 570")},
        {"the opponent's turn plays before its end", 298, nullptr, Plays("sprite 546", "0.25"), 6,
         StillShows("sprite 546")},
        {"the idle pass of 764 plays before it returns to its rest", 764, nullptr, Plays("sprite 1262", "0.15"), 8,
         StillShows("sprite 1262")},
        {"the scored enemy's fall plays before it walks on", 649, nullptr, Plays("sprite 1115", "0.25"), 6,
         StillShows("sprite 1115")},
        {"the creature's idle plays before its end stops it", 550, nullptr, Plays("sprite 920", "0.125"), 10,
         [](TestWorld& w, Self) { EXPECT_EQ(w.ShowVariable("it", vrt::kVarImageSpeed), "real 0.125"); }},
    };
    // An ASSERT that fails directly in this loop ends the test and skips the remaining rows. One
    // inside a row's lambda returns only from that lambda, and a failed EXPECT lets everything go
    // on.
    for (const FrameCase& c : kCases) {
        // Adds the row's description to each failure reported in this pass, including those from
        // the shared helpers, whose own line doesn't tell which row called them.
        SCOPED_TRACE(c.what);
        std::string error;
        std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
        ASSERT_NE(world, nullptr) << error;
        ASSERT_TRUE(world->EnterRoom(kEmptyRoom));
        // Has to come before Create, so that the create itself already sees the globals and draws.
        // The row for 137 runs no steps, so its global 627 is of use only here.
        if (c.before) c.before(*world);
        // The start position is part of some expected values: the crawler's 640.5 is this 640 plus
        // one move of 0.5.
        Self it = world->Create("it", c.object, 640, 360);
        ASSERT_NE(it, nullptr);
        // Runs after the create, whose own values would otherwise overwrite the frame, sprite or
        // phase set here, and before the first step, which acts on them.
        if (c.after) c.after(*world);
        world->Frames(c.frames);
        c.check(*world, it);
    }
}

// The spin-up gun (the player's sprite 1156, then 1154) spins up over eight
// counted calls and fires from the ninth, with the left button held.
TEST(PackFrames, TheSpinUpGunFiresOnceSpunUp) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    ASSERT_NE(world, nullptr) << error;
    ASSERT_TRUE(world->EnterRoom(kEmptyRoom));
    ASSERT_NE(world->Create("p", 0, 640, 360), nullptr);
    ASSERT_TRUE(world->SetVariable("p", vrt::kVarSpriteIndex, "sprite 1156"));
    ASSERT_TRUE(world->SetVariable("p", 49, "50"));
    world->Mouse(800, 360);
    // Never released, so the button is down in all 60 steps. The gun needs it held through the
    // spin-up as well as for the shots.
    world->Button(0, true);
    world->Frames(60);
    EXPECT_EQ(world->ShowVariable("p", vrt::kVarSpriteIndex), "sprite 1154");
    // Instances of object 8 are the sign of a shot. The sprite alone would only show the change
    // from 1156 to 1154, and the exact number of shots doesn't matter here.
    EXPECT_GT(world->CountInstances(8), 0);
}

}  // namespace
