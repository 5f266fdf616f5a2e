// The scripts that act on the room: the debris bursts, the placement tests
// (against a real collision manager with 16 x 16 boxes), the mask and letter
// pick-ups, the letter pieces, the pointer at the view's edge, the small
// state scripts and the one-line scripts, and the two scripts the runtime's
// native routines run through the game's service.
#include "ScriptBlock.h"

#include <memory>

#include "vgame/Install.h"
#include "vgame/TestCollisions.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/InstanceTable.h"

namespace block1 {
namespace {

// Runs the scripts that act on a room and checks what they create, destroy and write. This fixture
// adds a collision manager, so that placement tests find instances with real boxes. The burst
// tests count the pieces by object and queue the random draws beforehand. Draws are used up in
// order, so an added or dropped draw in a create shifts the values behind it. The remaining
// fixtures need no collisions and compare variables, globals, script results and trace lines.
class Placed : public ScriptBlock {
protected:
    // The collision manager is built on the world, so the base set-up has to enter the room first.
    void SetUp() override {
        ScriptBlock::SetUp();
        collisions = std::make_unique<TestCollisions>(world);
    }
    // Drops the manager while the world it was built on still exists.
    void TearDown() override { collisions.reset(); }
    // Creates a named instance that the placement tests can hit. It returns a value, so it can
    // only use the EXPECT form: the ASSERT macros need a function that returns void.
    Self Solid(const std::string& name, int object, double x, double y) {
        Self t = collisions->Solid(name, object, x, y);
        EXPECT_NE(t, nullptr) << object;
        return t;
    }

    std::unique_ptr<TestCollisions> collisions;
};

TEST_F(Placed, SightPointSeenThroughByFiftyFiveAndFiftySevenBlockedByTheOthers) {
    Self probe = Solid("probe", 2, 0, 0);
    Solid("glass", 55, 100, 100);
    Solid("wall", 56, 100, 100);
    Solid("crate", 58, 300, 100);
    Solid("door", 50, 500, 100);
    Solid("pane", 57, 700, 100);
    struct Case {
        double x, y;
        std::string blocked, marks;  // marks: variables 108 and 271 afterwards
    };
    // At x 100 a 55 and a 56 share the place, and the see-through one decides the answer. Object
    // 57 alone is seen through as well, while 58 and 50 block. At x 900 nothing stands: not
    // blocked, and no marks either.
    const std::vector<Case> cases = {
        {100, 100, "int 0", "int 1"},  // 55 and 56 both: seen through
        {300, 100, "int 1", "int 0"}, {500, 100, "int 1", "int 0"},
        {700, 100, "int 0", "int 1"}, {900, 100, "int 0", "int 0"},
    };
    for (const Case& c : cases) {
        // The marks are cleared before each point. Otherwise the 1 from x 100 would still be there
        // at x 300.
        ASSERT_TRUE(world.SetVariable("probe", 108, "0"));
        ASSERT_TRUE(world.SetVariable("probe", 271, "0"));
        // Goes through int so that the text reads 100 and not 100.000000.
        const std::string x = std::to_string(static_cast<int>(c.x)), y = std::to_string(static_cast<int>(c.y));
        EXPECT_EQ(Result(scripts::IsSightPointBlocked, probe, {x, y}), c.blocked) << x;
        EXPECT_EQ(world.ShowVariable("probe", 108), c.marks) << x;
        EXPECT_EQ(world.ShowVariable("probe", 271), c.marks) << x;
        // The same point asked without marks.
        const std::string any = c.x == 900 ? "int 0" : "int 1";
        EXPECT_EQ(Result(scripts::IsPointOnSightBlocker, probe, {x, y}), any) << x;
    }
    EXPECT_EQ(world.ShowVariable("probe", 108), "int 0");
    // The runtime's tracer asks the game's service: null self answers "not
    // blocked" and writes nothing, an instance gets the script's answer.
    EXPECT_FALSE(Service().IsSightPointBlocked(nullptr, nullptr, 300, 100));
    // The same point that the null self was told is free, so the difference comes from the
    // instance and not from the place.
    EXPECT_TRUE(Service().IsSightPointBlocked(probe, probe, 300, 100));
    EXPECT_FALSE(Service().IsSightPointBlocked(probe, probe, 100, 100));
    // The last question was about the see-through point at x 100, and its mark shows that the
    // service ran the script on the probe.
    EXPECT_EQ(world.ShowVariable("probe", 271), "int 1");
}

// Object 58 ends the trace through the sight script, which calls it blocked, and the tracer
// reports this as 2. A free line gives 0.
TEST_F(Placed, LineOfSightStopsAtTheFirstSampleTheScriptCallsBlocked) {
    // From (0, 200) towards (200, 200) in steps of 10: a crate of object 58
    // at x 100 flags the line (2) without being solid.
    Self actor = Solid("actor", 2, 0, 200);
    Solid("crate", 58, 100, 200);
    Tmp step = Real(10), ty = Real(200), tx = Real(200);
    Tmp seen;
    vrt::StepLineOfSight(seen.handle(), actor, actor, &tx.handle(), &ty.handle(), &step.handle());
    EXPECT_EQ(TestWorld::Show(seen), "int 2");
    Tmp clear;
    // The second target lies at x 60, 40 short of the crate, so no sample reaches it although the
    // direction and the step are the same.
    Tmp far = Real(60);
    vrt::StepLineOfSight(clear.handle(), actor, actor, &far.handle(), &ty.handle(), &step.handle());
    EXPECT_EQ(TestWorld::Show(clear), "int 0");
}

// The scripts' set is objects 21, 173, 420 and 31. Each stands alone, 200 apart, so an answer
// belongs to one object, and x 1100 is the empty control point.
TEST_F(Placed, SwingingObjectsAreTwentyOneAndThreeOthers) {
    Self probe = Solid("probe", 2, 0, 0);
    Solid("a", 173, 100, 100);
    Solid("b", 420, 300, 100);
    Solid("c", 31, 500, 100);
    Solid("d", 21, 700, 100);
    // Object 329 is not among the tested objects, yet it descends from 21,
    // and the place test over an object reaches its descendants.
    Solid("e", 329, 900, 100);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"100", "int 1"}, {"300", "int 1"}, {"500", "int 1"}, {"700", "int 1"}, {"900", "int 1"}, {"1100", "int 0"}};
    for (const auto& [x, answer] : cases) EXPECT_EQ(Result(scripts::IsPointOnSwingingObject, probe, {x, "100"}), answer);
}

// Touching one mask is enough to collect all instances of object 813. The near one is 10 to the
// right of the player, inside the reach of the 16 x 16 boxes, and the far one is nowhere close.
TEST_F(Placed, MaskAheadCollectsEveryMaskInTheRoom) {
    Self player = Solid("player", 589, 100, 100);
    // Variable 43 is the direction that ahead is measured in. At 0 it points right, towards the
    // near mask.
    ASSERT_TRUE(world.SetVariable("player", 43, "0"));
    Self near = Solid("near", 813, 110, 100);
    Self far = Solid("far", 813, 900, 600);
    // The image index tells which mask a pick-up is. It becomes the index into global 147 and the
    // number listed in global 607.
    ASSERT_TRUE(world.SetVariable("near", vrt::kVarImageIndex, "3"));
    ASSERT_TRUE(world.SetVariable("far", vrt::kVarImageIndex, "5"));
    ASSERT_TRUE(world.SetGlobal(587, "0"));
    Run(scripts::CollectMaskPickupAhead, player);
    EXPECT_EQ(Count(813), 0);
    // Global 587 counts the masks collected. It starts at 0 here, so it is also the place in
    // global 607 where the next one goes: 3 at 0 and 5 at 1.
    EXPECT_EQ(ShowGlobal(587), "int 2");
    EXPECT_EQ(Show(Global(147), 3), "int 1");
    EXPECT_EQ(Show(Global(147), 5), "int 1");
    EXPECT_EQ(Show(Global(607), 0), "real 3");
    EXPECT_EQ(Show(Global(607), 1), "real 5");
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play 58", "play 58"}));
    const std::vector<Self> popups = Instances(802);
    ASSERT_EQ(popups.size(), 2u);
    // The number in the text is 1217 more than the image index in both cases: 3 gives 1220 and 5
    // gives 1222.
    EXPECT_EQ(TestWorld::Show(Var(popups[0], 83)), "string \"\"T1220\"\"");
    EXPECT_EQ(TestWorld::Show(Var(popups[1], 83)), "string \"\"T1222\"\"");
    // The two masks are already out of their list, but their variables can still be read through
    // the kept pointers. Variable 42 of each names its own popup.
    EXPECT_EQ(Var(near, 42).ToInstance(), popups[0]);
    EXPECT_EQ(Var(far, 42).ToInstance(), popups[1]);
    // Nothing ahead: nothing collected.
    Solid("later", 813, 100, 300);
    Run(scripts::CollectMaskPickupAhead, player);
    EXPECT_EQ(Count(813), 1);
}

// Variables 118 and 113 of the screen are the point it returns to, variable 244 of a piece marks
// it as selected, and global 56 holds the outcome. One run either clears an existing selection or
// makes a new one, but does not do both.
TEST_F(Placed, LetterPiecesSelectionUnderTheScreensCursor) {
    Self screen = Solid("screen", 799, 0, 0);
    Self first = Solid("first", 798, 200, 200);
    Self second = Solid("second", 798, 205, 200);
    Solid("away", 798, 600, 600);
    ASSERT_TRUE(world.SetVariable("screen", 118, "200"));
    ASSERT_TRUE(world.SetVariable("screen", 113, "200"));
    // Writes the three marks as one text in the order first, second, away, so 010 means that the
    // second piece alone is selected.
    auto selected = [&] {
        std::string out;
        for (const char* name : {"first", "second", "away"}) out += world.ShowVariable(name, 244) == "int 1" ? "1" : "0";
        return out;
    };
    // None selected: the screen goes back to its point and the last listed
    // touching piece is selected.
    Run(scripts::ToggleSelectionUnderCursor, screen);
    // With the screen at 200 both the first piece and the second, 5 further right, touch it. The
    // later one in the list wins.
    EXPECT_EQ(selected(), "010");
    EXPECT_EQ(world.ShowVariable("screen", vrt::kVarX), "real 200");
    // Falls back to the first piece when global 56 names no instance, so that the check does not
    // read through a null pointer.
    EXPECT_EQ(Var(Global(56).ToInstance() != nullptr ? Global(56).ToInstance() : first, 4).ToInt(),
              Var(second, 4).ToInt());
    // One selected: all deselected and the screen stays where it is.
    ASSERT_TRUE(world.SetVariable("screen", vrt::kVarX, "50"));
    Run(scripts::ToggleSelectionUnderCursor, screen);
    EXPECT_EQ(selected(), "000");
    EXPECT_EQ(world.ShowVariable("screen", vrt::kVarX), "real 50");
    // Clearing the selection leaves a 1 in global 56 and not an instance.
    EXPECT_EQ(ShowGlobal(56), "int 1");
    // None touching at the point: nothing is selected.
    ASSERT_TRUE(world.SetVariable("screen", 118, "900"));
    // The run before cleared the selection, so this one tries to select again, now at (900, 200),
    // where no piece stands.
    Run(scripts::ToggleSelectionUnderCursor, screen);
    EXPECT_EQ(selected(), "000");
    EXPECT_EQ(ShowGlobal(56), "int -12323");
    // The move to the point happens even when nothing is found there.
    EXPECT_EQ(world.ShowVariable("screen", vrt::kVarX), "real 900");
    // Disabled: nothing at all.
    ASSERT_TRUE(world.SetVariable("screen", 361, "1"));
    // A marker that none of the outcomes above writes, so the disabled script must leave it alone.
    ASSERT_TRUE(world.SetGlobal(56, "7"));
    Run(scripts::ToggleSelectionUnderCursor, screen);
    EXPECT_EQ(ShowGlobal(56), "int 7");
}

// The script serves object 11 and the letters in one call. No object 11 exists in this test, so
// the letter half is seen by itself.
TEST_F(Placed, LetterPickUpsAreCollectedTogether) {
    // Two letter pick-ups, the keeper (object 310) touching one: both go.
    Self keeper = Solid("keeper", 310, 400, 400);
    Solid("letterA", 638, 405, 400);
    Solid("letterB", 638, 1000, 600);
    // Variable 123 of a pick-up is its position in the hidden message. Position 5 shows O and
    // position 14 shows S in the popup.
    ASSERT_TRUE(world.SetVariable("letterA", 123, "5"));
    ASSERT_TRUE(world.SetVariable("letterB", 123, "14"));
    Run(scripts::UpdateObject11AndLetterPickup, keeper);
    EXPECT_EQ(Count(638), 0);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play 58", "play 58"}));
    // A flag and not a count: it is 1 after two letters.
    EXPECT_EQ(ShowGlobal(642), "int 1");
    EXPECT_EQ(Show(Global(123), 5), "int 1");
    EXPECT_EQ(Show(Global(123), 14), "int 1");
    const std::vector<Self> popups = Instances(802);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(TestWorld::Show(Var(popups[0], 83)), "string \"\"O\"\"");
    EXPECT_EQ(TestWorld::Show(Var(popups[1], 83)), "string \"\"S\"\"");
    // Nothing touched: nothing collected.
    Solid("letterC", 638, 1000, 100);
    // The new letter is far from the keeper at (400, 400), and with no letter touched the others
    // are left alone too.
    Run(scripts::UpdateObject11AndLetterPickup, keeper);
    EXPECT_EQ(Count(638), 1);
}

// The script looks for object 11 at exactly (32, 352). What it does there depends on the sprite:
// it sets sprite 1 and waits for an object-44 instance, and once the sprite is 575 it just sets
// variable 87.
TEST_F(Placed, ObjectElevenAtItsPlaceTakesEveryObject44Instance) {
    Self keeper = Solid("keeper", 310, 400, 400);
    Solid("wrong", 11, 32, 353);
    Solid("door", 11, 32, 352);
    Run(scripts::UpdateObject11AndLetterPickup, keeper);
    // One unit off in y is enough to be ignored: its variable 87 has not even been created.
    EXPECT_EQ(world.ShowVariable("wrong", 87), "undefined");
    EXPECT_EQ(world.ShowVariable("door", vrt::kVarSpriteIndex), "sprite 1");
    EXPECT_EQ(Count(324), 0);
    // Object 44 touching it 16 to the right: every object-44 instance goes,
    // the keeper too (object 310 descends from 44), and objects 324 and 323
    // are made.
    Solid("player", 0, 48, 352);
    // Stands far from the door and has to go as well, which shows that one touch removes all of
    // them.
    Solid("elsewhere", 0, 900, 100);
    Run(scripts::UpdateObject11AndLetterPickup, keeper);
    EXPECT_EQ(Count(0), 0);
    EXPECT_EQ(Count(310), 0);
    EXPECT_EQ(Count(324), 1);
    EXPECT_EQ(Count(323), 1);
    EXPECT_EQ(world.ShowVariable("door", vrt::kVarSpriteIndex), "sprite 575");
    EXPECT_EQ(world.ShowVariable("door", vrt::kVarImageIndex), "real 0");
    // Sprite 575 now: variable 87 only.
    Self second = Solid("second", 310, 400, 500);
    Run(scripts::UpdateObject11AndLetterPickup, second);
    EXPECT_EQ(world.ShowVariable("door", 87), "int 1");
    // Still the one from the run before: the sprite 575 branch makes no second object 323.
    EXPECT_EQ(Count(323), 1);
}

// Runs the debris scripts on one object-2 instance and counts the pieces they leave.
class Bursts : public ScriptBlock {
protected:
    void SetUp() override {
        ScriptBlock::SetUp();
        self = world.Create("s", 2, 0, 0);
        // The bursts are gated by global 58, and 22 is one of the two values that let them run.
        ASSERT_TRUE(world.SetGlobal(58, "22"));
        // Variables 117 and 43 are written by some of the bursts and left alone by others. The
        // markers 5 and 7 show which.
        ASSERT_TRUE(world.SetVariable("s", 117, "5"));
        ASSERT_TRUE(world.SetVariable("s", 43, "7"));
    }
    // Objects without instances are left out, so an expected map names just the pieces that must
    // exist and still fails on an unexpected object of the list.
    std::map<int, int> Counts() {
        std::map<int, int> out;
        for (int object : {780, 781, 782, 783, 784, 786, 788, 789, 790, 791}) {
            const int n = Count(object);
            if (n > 0) out[object] = n;
        }
        return out;
    }
    static std::vector<double> Zeros(size_t n) { return std::vector<double>(n, 0.0); }
    Self self = nullptr;
};

TEST_F(Bursts, NothingUnlessTheMaskIs22Or26) {
    // 22.5 shows that the mask is compared as it is and not cut to a whole number first.
    for (const char* mask : {"21", "0", "22.5"}) {
        ASSERT_TRUE(world.SetGlobal(58, mask));
        Run(scripts::SpawnDebrisBurstA, self, {"100", "100", "0", "50", "50", "1"});
        Run(scripts::SpawnDebrisBurstC, self, {"100", "100", "0", "1", "1"});
        Run(scripts::SpawnDebrisBurstD, self, {"100", "100", "0", "1"});
        EXPECT_TRUE(Counts().empty()) << mask;
        EXPECT_EQ(world.ShowVariable("s", 117), "int 5");
        EXPECT_EQ(world.ShowVariable("s", 43), "int 7");
    }
    ASSERT_TRUE(world.SetGlobal(58, "26"));
    // Even with its flag off this burst makes pieces, so a result that is not empty proves that 26
    // opens the gate.
    Run(scripts::SpawnDebrisBurstD, self, {"100", "100", "0", "0"});
    EXPECT_FALSE(Counts().empty());
}

TEST_F(Bursts, MemberAWithItsFlagOffAndOnAndAThirdSpeck) {
    // 162 draws for the burst (each piece's seven create draws, its speed and
    // direction), 54 for the ring (each piece's jitter, the six draws of its
    // own create, its speed), five for object 780's create, 108 for the cone
    // (the jitter, the piece's five create draws, speed and spread); then the
    // specks' bounds: 0, 0, 0.9 (a third pass), 0, each pass's jitter and the
    // three draws of the speck's create after its bound.
    std::vector<double> draws = Zeros(162 + 54 + 5 + 108);
    // The bound is drawn anew before each pass. A 0 allows two specks, the 0.9 allows the third,
    // and the single 0 pushed after the loop ends it there. The five zeros are a pass's two
    // jitters and three create draws.
    for (double bound : {0.0, 0.0, 0.9}) {
        draws.push_back(bound);
        for (double d : Zeros(5)) draws.push_back(d);
    }
    draws.push_back(0.0);
    // The piece's seven create draws take places 0 to 6, so its speed is draw 7 and its direction
    // draw 8. A quarter of the circle is 90.
    draws[7] = 0.5;   // the first burst piece's speed: 2.5
    draws[8] = 0.25;  // its direction: 90
    // The queue has to be filled before the script runs, because the draws are taken from its
    // front as pieces are made.
    world.QueueRandom(draws);
    Run(scripts::SpawnDebrisBurstA, self, {"100", "100", "30", "50", "60", "0"});
    EXPECT_EQ(Counts(), (std::map<int, int>{{780, 1}, {781, 18}, {783, 12}, {784, 6}, {786, 3}}));
    Self first = Instances(781)[0];
    EXPECT_EQ(TestWorld::Show(Var(first, vrt::kVarSpeed)), "real 2.5");
    EXPECT_EQ(TestWorld::Show(Var(first, vrt::kVarDirection)), "real 90");
    EXPECT_EQ(TestWorld::Show(Var(first, vrt::kVarImageAngle)), "real 90");
    Self piece = Instances(780)[0];
    // The fourth argument is the x of object 780 and the third its angle, apart from the burst's
    // own point at (100, 100).
    EXPECT_EQ(TestWorld::Show(Var(piece, vrt::kVarX)), "real 50");
    EXPECT_EQ(TestWorld::Show(Var(piece, vrt::kVarImageAngle)), "real 30");
    // T ends on the last cone piece: speed 1 with friction 0.2, direction 30 - 45.
    Self cone = Instances(783).back();
    EXPECT_EQ(Var(self, 117).ToInstance(), cone);
    // 30 - 45 is -15, which the direction stores as 345.
    EXPECT_EQ(TestWorld::Show(Var(cone, vrt::kVarDirection)), "real 345");
    EXPECT_DOUBLE_EQ(Var(cone, vrt::kVarFriction).ToReal(), 0.2);
    // The flag on adds 6 of object 788 and 5 of 791; T is the last 791.
    Run(scripts::SpawnDebrisBurstA, self, {"100", "100", "30", "50", "60", "1"});
    EXPECT_EQ(Count(788), 6);
    EXPECT_EQ(Count(791), 5);
    // Variable 117 is overwritten by the pieces made along the way, so at the end it names the
    // last one.
    EXPECT_EQ(Var(self, 117).ToInstance(), Instances(791).back());
    // A ring piece jittered by 2 is aimed out from the point.
    Self ring = Instances(784)[0];
    EXPECT_EQ(TestWorld::Show(Var(ring, vrt::kVarX)), "real 98");
    EXPECT_EQ(TestWorld::Show(Var(ring, vrt::kVarDirection)), "real 135");
}

// This member leaves variable 117 alone, and a ninth argument makes no difference to the pieces.
TEST_F(Bursts, MemberBKeepsItsOwnTargetAndReadsEightArgumentsOfNine) {
    // Zeros for all the runs below, so that their counts do not depend on chance.
    world.QueueRandom(Zeros(5000));
    // Counts first and destroys the pieces afterwards, so that the next run starts from none.
    auto run = [&](std::vector<std::string> args) {
        Run(scripts::SpawnDebrisBurstB, self, args);
        std::map<int, int> counts = Counts();
        // Instances returns a copy of the list, so destroying while looping over it is fine even
        // though a destroyed instance leaves the real list at once.
        for (const Self s : Instances(781)) Destroy(s);
        for (int object : {783, 784, 786, 788, 790, 791})
            for (const Self s : Instances(object)) Destroy(s);
        return counts;
    };
    ASSERT_TRUE(world.SetVariable("s", 551, "1"));
    const std::vector<std::string> eight = {"100", "100", "0", "1", "40", "40", "90", "1"};
    std::vector<std::string> nine = eight;
    nine.push_back("1");
    const std::map<int, int> expected = {{781, 18}, {783, 12}, {784, 6}, {786, 2}, {788, 6}, {790, 8}, {791, 5}};
    // The same map serves both runs, so a script that read the ninth argument as a flag would show
    // up as a different count.
    EXPECT_EQ(run(eight), expected);
    EXPECT_EQ(run(nine), expected);
    EXPECT_EQ(world.ShowVariable("s", 117), "int 5");
    EXPECT_EQ(world.ShowVariable("s", 43), "int 7");
    // With variable 551 and the two flag arguments off, objects 788, 790 and 791 disappear and the
    // basic pieces stay the same.
    ASSERT_TRUE(world.SetVariable("s", 551, "0"));
    EXPECT_EQ(run({"100", "100", "0", "0", "40", "40", "90", "0"}),
              (std::map<int, int>{{781, 18}, {783, 12}, {784, 6}, {786, 2}}));
}

TEST_F(Bursts, MembersCAndDHeadTheirConeAndDAlwaysAddsOne782) {
    // C: the heading is the draw after the burst and the ring (162 + 54
    // draws: each burst piece's create draws seven of its own, each ring
    // piece's six).
    std::vector<double> draws = Zeros(162 + 54);
    draws.push_back(0.5);
    // Enough zeros for the cone and for the later runs of this test as well.
    for (double d : Zeros(4000)) draws.push_back(d);
    world.QueueRandom(draws);
    Run(scripts::SpawnDebrisBurstC, self, {"100", "100", "0", "0", "0"});
    EXPECT_EQ(world.ShowVariable("s", 43), "real 180");
    // No object 782 here. That piece belongs to the other member, which adds it in both of its
    // runs below.
    EXPECT_EQ(Counts(), (std::map<int, int>{{781, 18}, {783, 12}, {784, 6}, {786, 2}}));
    // D with F5 off: the 782 heads along D; variable 43 is D.
    Run(scripts::SpawnDebrisBurstD, self, {"100", "100", "45", "0"});
    EXPECT_EQ(world.ShowVariable("s", 43), "real 45");
    ASSERT_EQ(Count(782), 1);
    Self heading = Instances(782)[0];
    // The heading piece takes the third argument as its direction, and variable 117 ends on it.
    EXPECT_EQ(TestWorld::Show(Var(heading, vrt::kVarDirection)), "real 45");
    EXPECT_EQ(TestWorld::Show(Var(heading, vrt::kVarSpeed)), "real 1");
    EXPECT_EQ(Var(self, 117).ToInstance(), heading);
    EXPECT_EQ(Count(790), 0);
    Run(scripts::SpawnDebrisBurstD, self, {"100", "100", "45", "1"});
    // The fourth argument is the flag for these eight pieces: the run before had it at 0 and made
    // none.
    EXPECT_EQ(Count(790), 8);
    // C's flags: F4 adds one or two 791 behind the impact, F3 one or two 789
    // (a draw rounding to 1) or six 788.
    Run(scripts::SpawnDebrisBurstC, self, {"100", "100", "0", "1", "1"});
    // A draw of 0 gives the smaller number, one piece instead of two.
    EXPECT_EQ(Count(791), 1);
    EXPECT_EQ(Count(788), 6);
    // The two objects exclude each other: the zero draw chose the six 788, so no 789 was made.
    EXPECT_EQ(Count(789), 0);
    Self behind = Instances(791)[0];
    // The heading drawn for this run is 0, to the right, so behind the impact means a smaller x:
    // 100 - 23 is 77.
    EXPECT_EQ(TestWorld::Show(Var(behind, vrt::kVarX)), "real 77");
}

class SmallScripts : public ScriptBlock {
protected:
    void SetUp() override {
        ScriptBlock::SetUp();
        self = world.Create("s", 2, 0, 0);
    }
    // Writes the points as the scripts read them: the count in global 76, x in array 579 and y in
    // array 580. Entries of a longer earlier list stay behind the count.
    void Points(const std::vector<std::pair<int, int>>& points) {
        ASSERT_TRUE(world.SetGlobal(76, std::to_string(points.size())));
        for (size_t i = 0; i < points.size(); ++i) {
            Tmp x = Element(Global(579), static_cast<uint32_t>(i));
            SetInt(x, points[i].first);
            Tmp y = Element(Global(580), static_cast<uint32_t>(i));
            SetInt(y, points[i].second);
        }
    }
    Self self = nullptr;
};

TEST_F(SmallScripts, ResetsAndSetUps) {
    // All six start at 9, so both kinds of reset, to 0 and to 1, have to be real writes.
    for (int slot : {591, 76, 660, 616, 587, 130}) ASSERT_TRUE(world.SetGlobal(slot, "9"));
    ASSERT_TRUE(world.SetGlobal(100, "9"));
    // Runs without an instance, which shows that the script works on globals alone.
    Run(scripts::ResetGameStateFlags, nullptr);
    for (int slot : {591, 76, 587, 130}) EXPECT_EQ(ShowGlobal(slot), "int 0") << slot;
    for (int slot : {660, 616}) EXPECT_EQ(ShowGlobal(slot), "int 1") << slot;
    // A global outside the reset keeps its value.
    EXPECT_EQ(ShowGlobal(100), "int 9");
    // The runtime's reset for the menu reaches it through the game's service.
    ASSERT_TRUE(world.SetGlobal(591, "9"));
    // One global is enough here, since the direct call above has checked the others.
    Service().ResetGameStateFlags(nullptr, nullptr);
    EXPECT_EQ(ShowGlobal(591), "int 0");

    for (int n : {153, 357, 548}) ASSERT_TRUE(world.SetVariable("s", n, "4"));
    Run(scripts::ResetCommonInstanceVariables, self);
    for (int n : {153, 357, 548}) EXPECT_EQ(world.ShowVariable("s", n), "int 0") << n;

    Run(scripts::FillOffsetArray189, self);
    const std::vector<int> offsets = {-6, -7, -8, -7, -6, -5, -4, -5, -5};
    for (uint32_t i = 0; i < offsets.size(); ++i)
        EXPECT_EQ(Show(Var(self, 189), i), "int " + std::to_string(offsets[i])) << i;

    // Fills 40 entries, more than the 32 the script clears, so that the end of the cleared range
    // can be seen: entry 31 becomes 0 and entry 32 keeps its 7.
    for (uint32_t i = 0; i < 40; ++i) {
        Tmp a = Element(Var(self, 53), i);
        SetInt(a, 7);
        Tmp b = Element(Var(self, 52), i);
        SetInt(b, 7);
    }
    Run(scripts::ClearSequenceTables, self);
    EXPECT_EQ(Show(Var(self, 53), 31), "int 0");
    EXPECT_EQ(Show(Var(self, 52), 0), "int 0");
    EXPECT_EQ(Show(Var(self, 53), 32), "int 7");
    EXPECT_EQ(Show(Var(self, 52), 39), "int 7");
    // Variable 46 is the loop counter and is left one past the last cleared entry.
    EXPECT_EQ(world.ShowVariable("s", 46), "int 32");
}

TEST_F(SmallScripts, LevelResultsFromItemFlagsAndTheSpreadOfPoints) {
    // The score is added to what the global holds, so it has to start from 0 for the sum to be
    // read directly.
    ASSERT_TRUE(world.SetGlobal(653, "0"));
    for (uint32_t code : {0u, 34u, 35u, 40u}) {
        Tmp flag = Element(Global(667), code);
        SetInt(flag, 1);
    }
    Run(scripts::AddItemScore, self);
    EXPECT_EQ(ShowGlobal(653), "int 1000");
    struct Case {
        std::vector<std::pair<int, int>> points;
        std::string added;
    };
    // Both sums are twice the total distance from the mean point. For x 0 and 10 the mean is 5,
    // and 5 + 5 doubled is 20. For 0, 1 and 1 the integer mean is 0, and 0 + 1 + 1 doubled is 4.
    // One point lies on its own mean, and an empty list gives 0.
    const std::vector<Case> cases = {
        {{}, "int 0"},
        {{{3, 4}}, "int 0"},
        {{{0, 0}, {10, 0}}, "int 20"},
        {{{0, 0}, {1, 0}, {1, 0}}, "int 4"},  // the mean 2 / 3 divides as integers: 0
    };
    for (const Case& c : cases) {
        Points(c.points);
        ASSERT_TRUE(world.SetGlobal(654, "0"));
        Run(scripts::AddSpreadScore, self);
        EXPECT_EQ(ShowGlobal(654), c.added) << c.points.size();
    }
}

// The slot is the variable written before the run and checked is the one read afterwards, as some
// scripts test one variable and write another.
TEST_F(SmallScripts, OneStepScripts) {
    struct Case {
        StatementScript script;
        int slot;
        std::string value;
        int checked;
        std::string after;
    };
    // Variable 48 counts from 1 upwards, so 1.5 passes and 0.99 does not. Variable 358 has to be 1
    // itself, as 2 does nothing. Variable 204 drops by 8 only when it is above 8: 8 stays and 9
    // becomes 1.
    const std::vector<Case> cases = {
        {scripts::SetInstanceFlag67, 67, "0", 67, "int 1"},
        {scripts::SetFlag67WhenVar48Reached, 48, "1", 67, "int 1"},
        {scripts::SetFlag67WhenVar48Reached, 48, "1.5", 67, "int 1"},
        {scripts::SetFlag67WhenVar48Reached, 48, "0.99", 67, "int 0"},
        {scripts::SetFlag67WhenVar358Set, 358, "1", 67, "int 1"},
        {scripts::SetFlag67WhenVar358Set, 358, "2", 67, "int 0"},
        {scripts::SetFlag380, 380, "0", 380, "int 1"},
        {scripts::LowerVar204By8, 204, "8", 204, "int 8"},
        {scripts::LowerVar204By8, 204, "9", 204, "int 1"},
    };
    for (const Case& c : cases) {
        // Flag 67 is cleared before the slot is written, because the slot can be 67 itself. A flag
        // left by the case before would also hide a script that sets nothing.
        ASSERT_TRUE(world.SetVariable("s", 67, "0"));
        ASSERT_TRUE(world.SetVariable("s", c.slot, c.value));
        Run(c.script, self);
        EXPECT_EQ(world.ShowVariable("s", c.checked), c.after) << c.slot << " " << c.value;
    }
    ASSERT_TRUE(world.SetVariable("s", 204, "20"));
    // With flag 67 set the countdown stands still, although 20 is well above 8.
    ASSERT_TRUE(world.SetVariable("s", 67, "1"));
    Run(scripts::LowerVar204By8, self);
    EXPECT_EQ(world.ShowVariable("s", 204), "int 20");

    Run(scripts::ResetScreenSprite, self);
    EXPECT_EQ(world.ShowVariable("s", vrt::kVarSpriteIndex), "sprite 1246");
    EXPECT_EQ(world.ShowVariable("s", 67), "int 1");

    world.Create("p1", 798, 0, 0);
    world.Create("p2", 798, 0, 0);
    ASSERT_TRUE(world.SetVariable("p1", 244, "1"));
    // A string shows that the value is moved over as it is and not turned into a number or a flag.
    ASSERT_TRUE(world.SetVariable("p2", 244, "\"x\""));
    // Run on the object-2 instance, yet it changes the two object-798 instances: the script walks
    // that object's list by itself.
    Run(scripts::MoveVar244ToVar108, self);
    EXPECT_EQ(world.ShowVariable("p1", 108), "int 1");
    EXPECT_EQ(world.ShowVariable("p2", 108), "string \"x\"");
    EXPECT_EQ(world.ShowVariable("p2", 244), "int 0");

    // The empty scripts change nothing (copies run the same body).
    Run(scripts::DoNothing, self);
    Run(scripts::DoNothingCopy4, self);
    Run(scripts::DropTwoArguments, self, {"1", "\"two\""});
    // The trace was emptied during set-up, so an entry would mean that one of these scripts had
    // reached a stub.
    EXPECT_TRUE(StubTrace().empty());
}

TEST_F(SmallScripts, SelfInsideAWithLoopAndTheGlobal628Clear) {
    Self a = world.Create("a", 798, 0, 0);
    Self b = world.Create("b", 798, 0, 0);
    std::vector<Self> seen;
    // Inside the loop the visited instance takes the place of self and the starting one becomes
    // other. GetSelf has to follow that change, so the results list a and b and not the instance
    // the loop started from.
    WithObject(Object<798>(), self, [&](Self visited, Self other) {
        Tmp me = CallScript(scripts::GetSelf, visited, other);
        seen.push_back(me->ToInstance());
        Tmp copy = CallScript(scripts::GetSelfCopy41, visited, other);
        EXPECT_EQ(copy->ToInstance(), visited);
    });
    EXPECT_EQ(seen, (std::vector<Self>{a, b}));
    // A value that is not whole, so evaluating it without an effect can be told from a write that
    // rounds it.
    ASSERT_TRUE(world.SetGlobal(628, "12.5"));
    Run(scripts::EvaluateGlobal628AndSelf, self);
    Run(scripts::EvaluateSelf, self);
    EXPECT_EQ(ShowGlobal(628), "real 12.5");
    Run(scripts::ClearGlobal628, self);
    EXPECT_EQ(ShowGlobal(628), "string \"\"");
}

TEST_F(Placed, DirectionForTargetTurnsGlobal42sInstanceForTwoObjects) {
    Self self = world.Create("s", 2, 100, 100);
    world.Create("target", 2, 100, 200);
    ASSERT_TRUE(world.SetVariable("target", vrt::kVarSpeed, "5"));
    ASSERT_TRUE(world.SetVariable("target", vrt::kVarDirection, "7"));
    // Global 42 gets the id of the target, which is how the script finds the instance it turns.
    Tmp id = Share(VarHandle(world.Named("target"), vrt::kVarId));
    Set(Global(42), id);
    struct Case {
        std::string object, result, direction, speed;
    };
    // An object has to be passed as an object: the plain number 162 gives 0 where object 162 gives
    // 1. Object 193 comes last because it also changes the target, and rows after it would no
    // longer find direction 7 and speed 5. Its 270 points straight down, from (100, 100) to (100,
    // 200).
    const std::vector<Case> cases = {
        {"object 41", "int 1", "real 7", "real 5"},  {"object 6", "int 0", "real 7", "real 5"},
        {"object 162", "int 1", "real 7", "real 5"}, {"object 826", "int 1", "real 7", "real 5"},
        {"162", "int 0", "real 7", "real 5"},        {"object 193", "int 1", "real 270", "real 4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Result(scripts::GetDirectionForTarget, self, {c.object}), c.result) << c.object;
        EXPECT_EQ(world.ShowVariable("target", vrt::kVarDirection), c.direction) << c.object;
        EXPECT_EQ(world.ShowVariable("target", vrt::kVarSpeed), c.speed) << c.object;
    }
    // Global 42 naming no live instance: the writes reach nothing.
    ASSERT_TRUE(world.SetGlobal(42, "-4"));
    // The answer stays 1 without a target: it depends on the object passed and not on the instance
    // in global 42.
    EXPECT_EQ(Result(scripts::GetDirectionForTarget, self, {"object 183"}), "int 1");
    EXPECT_EQ(world.ShowVariable("target", vrt::kVarSpeed), "real 4");
    EXPECT_EQ(world.ShowVariable("s", vrt::kVarDirection), "real 0");
    // The set of six objects.
    for (const char* object : {"object 346", "object 350", "object 392"})
        EXPECT_EQ(Result(scripts::IsInConstantSetA, self, {object}), "int 1") << object;
    // The plain number 346 fails although object 346 is in the set, the same rule as above.
    for (const char* object : {"object 6", "346", "object 351"})
        EXPECT_EQ(Result(scripts::IsInConstantSetA, self, {object}), "int 0") << object;
}

// The first script judges the sprite passed to it, and the second takes no argument and reads the
// sprite of its own instance. A plain 619 is not the same as sprite 619.
TEST_F(SmallScripts, FollowUpAndVariantSprites) {
    const std::vector<std::pair<std::string, std::string>> followUps = {
        {"sprite 619", "int 1"}, {"sprite 720", "int 1"}, {"sprite 114", "int 0"}, {"619", "int 0"}};
    for (const auto& [sprite, answer] : followUps)
        EXPECT_EQ(Result(scripts::HasFollowUpSprite, self, {sprite}), answer) << sprite;
    const std::vector<std::pair<std::string, std::string>> variants = {
        {"sprite 118", "int 1"}, {"sprite 115", "int 1"}, {"sprite 117", "int 1"},
        {"sprite 649", "int 0"}, {"sprite 546", "int 0"}, {"sprite 111", "int 0"}};
    for (const auto& [sprite, answer] : variants) {
        ASSERT_TRUE(world.SetVariable("s", vrt::kVarSpriteIndex, sprite));
        EXPECT_EQ(Result(scripts::HasVariantSprite, self), answer) << sprite;
    }
}

TEST_F(SmallScripts, AngleTestsAgainstTheTwoCones) {
    struct Case {
        ValueScript script;
        std::string a, v, result;
    };
    // The first argument is turned by 180 to give d, and v is compared with it: a of 100 gives
    // 280, and a of 200 gives 20. For the wide cone a distance of exactly 90 depends on the side:
    // v 90 against d 0 answers 0, while v 0 against d 270, across the wrap, answers 1.
    const std::vector<Case> cases = {
        {scripts::TestAngleOutsideCone90, "180", "0", "int 0"},
        {scripts::TestAngleOutsideCone90, "180", "180", "int 1"},
        {scripts::TestAngleOutsideCone90, "90", "0", "int 1"},
        {scripts::TestAngleOutsideCone90, "180", "90", "int 0"},   // the boundary stays inside
        {scripts::TestAngleOutsideCone90, "0", "350", "int 1"},    // d = 180: 170 away
        {scripts::TestAngleOutsideCone90, "100", "0", "int 0"},    // d = 280: the wrap case, 80 away
        {scripts::TestAngleOutsideCone90, "100", "150", "int 1"},  // 130 away
        {scripts::TestAngleOutsideCone60, "0", "100", "int 1"},
        {scripts::TestAngleOutsideCone60, "0", "150", "int 0"},
        {scripts::TestAngleOutsideCone60, "200", "10", "int 0"},   // d = 20: v within 60
        {scripts::TestAngleOutsideCone60, "200", "100", "int 1"},
    };
    for (const Case& c : cases) {
        // The 9s are markers. The 60 degree script must leave both, while the other one writes its
        // answer to variable 108.
        ASSERT_TRUE(world.SetVariable("s", 108, "9"));
        ASSERT_TRUE(world.SetVariable("s", 292, "9"));
        EXPECT_EQ(Result(c.script, self, {c.a, c.v}), c.result) << c.a << " " << c.v;
        // Variable 353 receives the second argument unchanged, so the test can rebuild the
        // expected text from the case.
        if (c.script == scripts::TestAngleOutsideCone90) {
            EXPECT_EQ(world.ShowVariable("s", 108), c.result);
            EXPECT_EQ(world.ShowVariable("s", 353), "int " + c.v);
        } else {
            EXPECT_EQ(world.ShowVariable("s", 108), "int 9");
            EXPECT_EQ(world.ShowVariable("s", 292), "int 9");
        }
    }
    Result(scripts::TestAngleOutsideCone90, self, {"90", "0"});
    // Variable 292 keeps d: 90 turned by 180 is 270.
    EXPECT_EQ(world.ShowVariable("s", 292), "int 270");
}

TEST_F(SmallScripts, LockOnSoundsAndTheScreensExit) {
    // A number that names no instance, so the first call has to stay silent.
    ASSERT_TRUE(world.SetGlobal(20, "-1234"));
    Run(scripts::PlayFixedSoundIfPresent, nullptr);
    EXPECT_TRUE(Sounds().empty());
    Tmp id = Share(VarHandle(self, vrt::kVarId));
    Set(Global(20), id);
    Run(scripts::PlayFixedSoundIfPresent, nullptr);
    Run(scripts::PlayFixedSound, nullptr);
    Run(scripts::StartScreenExit, self);
    // The conditional sound comes first, now that global 20 names a live instance. The other two
    // play without looking at it.
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play 71", "play 72", "play 77"}));
    EXPECT_EQ(world.ShowVariable("s", 361), "int 1");
}

TEST_F(SmallScripts, PointerAtTheViewsEdgeOnlyForAPointOutsideIt) {
    Self probe = world.Create("probe", 20, 0, 0);
    // Fires event 7, 4 at the probe, keeps the trace lines that begin with draw sprite, and
    // empties the trace, so that a later call sees the drawings made since this one.
    auto drawn = [&] {
        world.FireEvent("probe", 7, 4);
        std::vector<std::string> lines;
        for (const std::string& line : world.Trace()) {
            if (line.rfind("draw sprite", 0) == 0) lines.push_back(line);
        }
        world.Trace().clear();
        return lines;
    };
    // Throws away what the trace holds before the first script runs.
    drawn();
    Run(scripts::DrawOffscreenTargetPointer, probe, {"100", "100"});
    // The point (100, 100) lies inside the view, so no arrow is needed.
    EXPECT_TRUE(drawn().empty());
    // View 0 spans the room (1280 x 720): the line from its centre leaves it
    // through the bottom edge, where the arrow is drawn.
    Run(scripts::DrawOffscreenTargetPointer, probe, {"640", "1000"});
    EXPECT_EQ(drawn(), std::vector<std::string>{"draw sprite 1481 frame 0 at 640 720"});
    Run(scripts::DrawOffscreenTargetPointer, probe, {"1000", "1080"});
    // The centre is (640, 360) and the point is 360 to the right and 720 down. The bottom edge is
    // 360 down, half of the way, so the arrow is 180 to the right: 640 + 180 = 820.
    EXPECT_EQ(drawn(), std::vector<std::string>{"draw sprite 1481 frame 0 at 820 720"});
    // Through the right edge alone.
    Run(scripts::DrawOffscreenTargetPointer, probe, {"2000", "360"});
    EXPECT_EQ(drawn(), std::vector<std::string>{"draw sprite 1481 frame 0 at 1280 360"});
}

// Needs no shared instance, because the two tests start from different objects.
class Letters : public ScriptBlock {};

TEST_F(Letters, HiddenMessageLettersAndPieceSprites) {
    Self self = world.Create("s", 2, 0, 0);
    // The message has the positions 0 to 15, so 16 gives undefined. The position is compared by
    // value: 8.0 finds the letter of 8, and 8.5 finds none. In table A the sprite is 1357 plus the
    // index, from 0 to 11.
    const std::vector<ResultCase> cases = {
        {scripts::GetHiddenMessageLetter, "0", "string \"I\""},
        {scripts::GetHiddenMessageLetter, "8", "string \"I\""},
        {scripts::GetHiddenMessageLetter, "14", "string \"S\""},
        {scripts::GetHiddenMessageLetter, "15", "string \"A\""},
        {scripts::GetHiddenMessageLetter, "16", "undefined"},
        {scripts::GetHiddenMessageLetter, "8.5", "undefined"},
        {scripts::GetHiddenMessageLetter, "8.0", "string \"I\""},
        {scripts::PickConstantOfTableA, "0", "sprite 1357"},
        {scripts::PickConstantOfTableA, "11", "sprite 1368"},
        {scripts::PickConstantOfTableA, "12", "undefined"},
        {scripts::PickConstantOfTableB, "3", "sprite 1346"},
        {scripts::PickConstantOfTableB, "-1", "undefined"},
    };
    ExpectResults(self, cases);
}

TEST_F(Letters, FoundLettersBecomePiecesAtRandomPlaces) {
    Self screen = world.Create("screen", 799, 0, 0);
    ASSERT_NE(screen, nullptr);
    // Counted beforehand, so that the checks measure the pieces added by the script and not those
    // already there.
    const int before = Count(798);
    // No letter has been found yet. The run makes no pieces but still fills array 123 of the
    // screen and leaves variable 46 at 16.
    Run(scripts::SpawnFoundLetters, screen);
    EXPECT_EQ(Count(798), before);
    EXPECT_EQ(world.ShowVariable("screen", 46), "int 16");
    EXPECT_EQ(Show(Var(screen, 123), 9), "int 7");
    EXPECT_EQ(Show(Var(screen, 123), 15), "int 2");
    for (uint32_t position = 0; position < 16; ++position) {
        Tmp flag = Element(Global(123), position);
        // Positions 2 and 5 are found. The 2 at position 7 has to make no piece, which shows that
        // the flag must be 1 and not merely set.
        SetInt(flag, position == 2 || position == 5 ? 1 : position == 7 ? 2 : 0);
    }
    // Each piece: y, x, then its create's own draw.
    world.QueueRandom({0.5, 0.25, 0.0, 0.0, 0.75, 0.0});
    Run(scripts::SpawnFoundLetters, screen);
    const std::vector<Self> pieces = Instances(798);
    ASSERT_EQ(static_cast<int>(pieces.size()), before + 2);
    // New instances join the end of the list, so the last two are the pieces of this run in the
    // order they were made.
    Self first = pieces[pieces.size() - 2], second = pieces.back();
    EXPECT_EQ(TestWorld::Show(Var(first, vrt::kVarY)), "real 128");
    EXPECT_EQ(TestWorld::Show(Var(first, vrt::kVarX)), "real 320");
    EXPECT_EQ(TestWorld::Show(Var(second, vrt::kVarY)), "real 64");
    EXPECT_EQ(TestWorld::Show(Var(second, vrt::kVarX)), "real 960");
    // Variable 42 is overwritten for each piece and ends on the last one.
    EXPECT_EQ(Var(screen, 42).ToInstance(), second);
}

}  // namespace
}  // namespace block1
