// The step of the pad 321 on the collision world (16 x 16 boxes): as a level
// exit, its opening within 96 pixels, the pull 2 pixels a step with the
// strict 2-pixel centre band, the request after 15 steps of contact with the
// entry offset, and its mask by its frame; as the checkpoint of room 91, the
// save once per pad after its first 80 steps.
#include "Objects182World.h"

namespace vgame::handlers {
void Object321_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class ExitPad : public Objects182World {
protected:
    // Goes through ToReal, so a slot holding int 1 and one holding real 1 compare equal; the tests
    // check values here and leave the stored type open.
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
    // Each pad gets a fresh name, kept in padName because SetVariable addresses an instance by
    // name. After a second call padName refers to the newer pad.
    Self Pad(double x = 300, double y = 300) {
        padName = Next("pad");
        return Make(padName, 321, x, y);
    }
    std::string padName;  // the last pad made
    // Slots 67 and 151 start at 0 so that the 1 an exit request writes into them can be seen.
    // Tests that expect a request need this instance of object 1 to exist before they step the
    // pad.
    Self Level() {
        const std::string name = Next("level");
        Self level = world.Create(name, 1, 0, 0);
        SetInt(Var(level, 67), 0);
        SetInt(Var(level, 151), 0);
        return level;
    }
    // The pad is passed as both self and other. The handler is called directly, so between two of
    // these calls nothing but the handler itself moves or animates the instances.
    void Step(Self pad, int times = 1) {
        for (int i = 0; i < times; ++i) Object321_Step(pad, pad);
    }
    // Reading also consumes: the file is deleted after the look, so a call reports a save made
    // since the previous call. The look must come before the deletion.
    bool Saved() {
        const bool present = world.ShowFile("tempsave.sav") != "none";
        vrt::Builtin_file_delete(U"tempsave.sav");
        return present;
    }
};

TEST_F(ExitPad, PullMovesThePlayerBy2TowardsTheCentreWithAStrictBand) {
    struct Case {
        const char* what;
        double dx, dy;     // the player's offset from the pad
        double toX, toY;   // its offset after the step
        bool centred;
    };
    // An axis is pulled by 2 when its distance is above 2, and centred means both distances are
    // below 2 afterwards. At -2 neither holds, so the player stays put uncentred; -2.5 becomes
    // -0.5 and is centred; -4 becomes -2, which is still outside the strict band.
    const Case cases[] = {{"exactly 2 left: kept, not centred", -2, 0, -2, 0, false},
                          {"2.5 left: to 0.5, centred", -2.5, 0, -0.5, 0, true},
                          {"3 right: to 1", 3, 0, 1, 0, true},
                          {"4 above: to 2 above, not centred", 0, -4, 0, -2, false},
                          {"2.5 below and 2.5 left: both pulled", -2.5, 2.5, -0.5, 0.5, true},
                          {"on the centre", 0, 0, 0, 0, true}};
    for (const Case& c : cases) {
        Self player = Make(Next("player"), 0, 300 + c.dx, 300 + c.dy);
        // Frame 1 and slot 99 at 0 are the baseline for the uncentred step, which adds 0.15 and
        // 0.4. A centred step leaves both as they are.
        SetReal(Var(player, vrt::kVarImageIndex), 1);
        SetInt(Var(player, 99), 0);
        // Slots 74 and 91 start away from 0, so the zeros expected below prove that the step
        // cleared them, centred or not.
        SetReal(Var(player, 74), 0.5);
        SetReal(Var(player, 91), 0.5);
        Self pad = Pad();
        Step(pad);
        EXPECT_EQ(X(player) - 300, c.toX) << c.what;
        EXPECT_EQ(Y(player) - 300, c.toY) << c.what;
        EXPECT_EQ(N(pad, 87), c.centred ? 1 : 0) << c.what;
        // 1.15 and 0.4 have no exact binary form, hence the tolerant comparison; the positions are
        // multiples of 0.5 and can be compared exactly.
        EXPECT_DOUBLE_EQ(N(player, vrt::kVarImageIndex), c.centred ? 1 : 1.15) << c.what;
        EXPECT_DOUBLE_EQ(N(player, 99), c.centred ? 0 : 0.4) << c.what;
        EXPECT_EQ(N(player, 74), 0) << c.what;
        EXPECT_EQ(N(player, 91), 0) << c.what;
        EXPECT_EQ(N(player, vrt::kVarPersistent), 1) << c.what;
        EXPECT_EQ(N(pad, 303), 1) << c.what;
        // One step of contact takes the count from 15 to 14. The exit request waits for this count
        // to reach 0.
        EXPECT_EQ(N(pad, 328), 14) << c.what;
        Clear({0, 321});
    }
}

TEST_F(ExitPad, ExitOpensWithin96PixelsAfterItsCountAndClosesBeyond) {
    struct Case {
        const char* what;
        double distance;
        int count;
        double frame;
        double countAfter, frameAfter;
    };
    // Within 96 pixels the count in slot 61 falls by 1 a step, and at 0 the frame rises by 0.5 up
    // to 6. From 96 pixels on the count is put back to 10 and the frame falls by 0.5 down to 0, so
    // frame 2 ends at 1.5.
    const Case cases[] = {{"near, counting", 50, 3, 0, 2, 0},      {"near, count out", 50, 0, 2, 0, 2.5},
                          {"95.9 px opens", 95.9, 0, 5.5, 0, 6},   {"open at 6 stays", 50, 0, 6, 0, 6},
                          {"exactly 96 px closes", 96, 0, 2, 10, 1.5}, {"far and closed", 400, 0, 0, 10, 0}};
    for (const Case& c : cases) {
        Make(Next("player"), 0, 300 + c.distance, 300);
        Self pad = Pad();
        SetInt(Var(pad, 61), c.count);
        SetReal(Var(pad, vrt::kVarImageIndex), c.frame);
        // Must be set by hand: 50 pixels away is near enough to open the pad but is no contact, so
        // the step has to clear this stale 1.
        SetInt(Var(pad, 303), 1);  // a contact of an earlier step
        Step(pad);
        EXPECT_EQ(N(pad, 61), c.countAfter) << c.what;
        EXPECT_EQ(N(pad, vrt::kVarImageIndex), c.frameAfter) << c.what;
        EXPECT_EQ(N(pad, 303), 0) << c.what;
        Clear({0, 321});
    }
}

// Slot 328 goes from 15 to 0 in fifteen steps, and the sixteenth finds it at 0 and makes the
// request. Asserting on both sides of that step pins the boundary.
TEST_F(ExitPad, TheSixteenthStepOfContactRequestsTheExitOnce) {
    Self level = Level();
    Self player = Make(Next("player"), 0, 300, 300);
    // 7 is neither of the values the entry offset test expects in this slot, so a write of 0 or 1
    // would show.
    SetInt(Var(player, 143), 7);
    Self pad = Pad();
    world.SetVariable(padName, 78, "room 20");
    SetReal(Var(pad, vrt::kVarImageIndex), 6);
    Step(pad, 15);
    EXPECT_EQ(N(pad, 328), 0);
    EXPECT_EQ(N(level, 67), 0);
    EXPECT_EQ(N(pad, vrt::kVarImageIndex), 6);
    Step(pad);
    EXPECT_EQ(N(level, 67), 1);
    EXPECT_EQ(N(level, 151), 1);
    EXPECT_EQ(TestWorld::Show(Var(level, 78)), "room 20");
    EXPECT_EQ(N(player, 137), 0);
    EXPECT_EQ(N(player, 138), 0);
    EXPECT_EQ(N(player, 143), 7) << "no entry offset: left as it was";
    // Closing begins in the same step as the request: the frame leaves 6 although the player still
    // stands on the pad.
    EXPECT_EQ(N(pad, vrt::kVarImageIndex), 5.5);
    // Later steps close the pad and request nothing more.
    SetInt(Var(level, 151), 0);
    // Slot 67 of the level still holds 1, so the cleared 151 is the one that would reveal a second
    // request.
    Step(pad);
    EXPECT_EQ(N(level, 151), 0);
    EXPECT_EQ(N(pad, vrt::kVarImageIndex), 5);
}

TEST_F(ExitPad, ContactWithTheCountSpentRequestsAtOnceWithTheEntryOffset) {
    struct Case {
        int entryX, entryY;
        double flag;  // variable 143 of the player afterwards
    };
    // One offset other than 0, on either axis and of either sign, is enough to set slot 143; with
    // 0 and 0 it stays at the 0 written below.
    for (const Case& c : {Case{5, 0, 1}, Case{0, -3, 1}, Case{0, 0, 0}}) {
        Self level = Level();
        Self player = Make(Next("player"), 0, 300, 300);
        SetInt(Var(player, 143), 0);
        Self pad = Pad();
        // A spent count stands in for the fifteen steps of contact, so a single step makes the
        // request.
        SetInt(Var(pad, 328), 0);
        SetInt(Var(pad, 137), c.entryX);
        SetInt(Var(pad, 138), c.entryY);
        Step(pad);
        EXPECT_EQ(N(level, 67), 1);
        EXPECT_EQ(N(player, 137), c.entryX);
        EXPECT_EQ(N(player, 138), c.entryY);
        EXPECT_EQ(N(player, 143), c.flag) << c.entryX << " " << c.entryY;
        Clear({0, 1, 321});
    }
}

TEST_F(ExitPad, MaskFollowsTheFrameTheStepLeaves) {
    struct Case {
        double frame;  // the pad's frame before a step with the player far away
        bool wide;     // ends with mask sprite 351
    };
    // The player is 600 pixels away, so the frame drops by 0.5 before the mask is chosen. 3.5
    // becomes 3 and is wide, while 3 becomes 2.5 and is not: the choice follows the new frame.
    for (const Case& c : {Case{3.5, true}, Case{3, false}, Case{6, true}, Case{0, false}}) {
        Make(Next("player"), 0, 900, 300);
        Self pad = Pad();
        world.SetVariable(padName, 7, "sprite 5");
        SetReal(Var(pad, vrt::kVarImageIndex), c.frame);
        Step(pad);
        EXPECT_EQ(TestWorld::Show(Var(pad, vrt::kVarMaskIndex)), c.wide ? "sprite 351" : "sprite 5") << c.frame;
        Clear({0, 321});
    }
}

TEST_F(ExitPad, CheckpointSavesOncePerPadAtTheFirstContactAfter80Steps) {
    ASSERT_TRUE(world.EnterRoom(91));
    Self player = Make(Next("player"), 0, 300, 300);
    // Starts at 1 so that the 0 expected after the save can be told from an untouched flag.
    SetInt(Var(player, vrt::kVarPersistent), 1);
    SetReal(Var(player, 74), 0.5);
    Self pad = Pad();
    // Called for its deletion: a save file left from earlier would otherwise be taken for one made
    // by this pad.
    Saved();
    Step(pad, 80);
    EXPECT_FALSE(Saved()) << "no save while the first 80 steps count down";
    EXPECT_EQ(N(pad, 469), 0);
    EXPECT_EQ(N(pad, vrt::kVarImageIndex), 0);
    Step(pad);
    EXPECT_TRUE(Saved());
    EXPECT_EQ(N(pad, 469), 1);
    EXPECT_EQ(G(584), "int 0");
    EXPECT_EQ(N(player, vrt::kVarPersistent), 0) << "the player's flag stays 0";
    EXPECT_EQ(N(pad, vrt::kVarImageIndex), 0.5);
    EXPECT_EQ(N(player, 74), 0.5) << "a checkpoint does not catch the player";
    // The step that saved already moved the frame to 0.5, so eleven more steps of 0.5 reach
    // exactly 6.
    Step(pad, 11);
    EXPECT_EQ(N(pad, vrt::kVarImageIndex), 6);
    EXPECT_EQ(N(pad, 61), 0);
    Step(pad);
    EXPECT_EQ(N(pad, 61), 30) << "open: the count put back while the player stays";
    // The player leaves: the count runs out, then the pad closes.
    SetReal(Var(player, vrt::kVarX), 800);
    // The count of 30 is used up while the frame holds at 6; closing starts one step later, with
    // 5.5.
    Step(pad, 30);
    EXPECT_EQ(N(pad, vrt::kVarImageIndex), 6);
    Step(pad);
    EXPECT_EQ(N(pad, vrt::kVarImageIndex), 5.5);
    // Back on the same pad: no second save; a new pad saves again.
    SetReal(Var(player, vrt::kVarX), 300);
    Step(pad, 3);
    EXPECT_FALSE(Saved());
    Self another = Pad(300, 300);
    // Skips the wait of 80 steps, which is counted in this slot. The new pad has its own slot 469,
    // so the first pad's save does not hold it back.
    SetInt(Var(another, 61), 0);
    Step(another);
    EXPECT_TRUE(Saved());
}

}  // namespace
}  // namespace vgame_test
