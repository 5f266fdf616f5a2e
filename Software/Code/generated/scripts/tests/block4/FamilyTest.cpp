// The family's item search: the distance rank, the pickup-seeking members,
// the walk to a free spot and the wander targets after a noise, on the
// runtime's collision manager and a real motion grid.
#include <cmath>

#include "Block4.h"
#include "vrtkit/FakeGame.h"

namespace block4 {
namespace {

// ---------------------------------------------------------------- ranking

class Ranking : public Block4 {
protected:
    // FindNthNearestInstance(object 7, rank) from self.
    Tmp Nth(Self self, const char* rank, int object = 7) {
        // The rank is parsed from text, so a case chooses its type as well as its number: "1" and
        // "1.0" reach the script as different values. Besides the returned value, the script
        // leaves results in globals, which the tests read right after the call and before the next
        // one overwrites them.
        Tmp r, what;
        EXPECT_TRUE(world.MakeValue(rank, r.handle()));
        EXPECT_TRUE(world.MakeValue("object " + std::to_string(object), what.handle()));
        return CallScript(scripts::FindNthNearestInstance, self, self, what, r);
    }
};

// From the centre at (100, 100) the distances are 30 for b, 50 for a, and 80 for both c and d.
// Ranks count from 0, so the tie takes ranks 2 and 3, and both give d; c is never returned.
TEST_F(Ranking, RanksByDistanceTiesGiveTheLaterInstanceAndNoneIsMinus12324) {
    Self centre = Make("centre", 3, 100, 100);
    Self a = Make("a", 7, 150, 100);  // 50
    Self b = Make("b", 7, 100, 130);  // 30
    Make("c", 7, 180, 100);           // 80, first of the tie
    Self d = Make("d", 7, 100, 180);  // 80, later in the list
    struct Case {
        const char* rank;
        Self expected;
        const char* distance;  // global 661
    };
    // Four items fill ranks 0 to 3. Rank 4 lies past the end and -1 before the start; both give
    // -12324 and leave global 661 undefined instead of holding a distance.
    const Case cases[] = {
        {"0", b, "real 30"}, {"1", a, "real 50"}, {"2", d, "real 80"}, {"3", d, "real 80"},
        {"4", nullptr, "undefined"}, {"-1", nullptr, "undefined"}, {"1.0", a, "real 50"},
    };
    for (const Case& c : cases) {
        Tmp r = Nth(centre, c.rank);
        if (c.expected == nullptr) EXPECT_EQ(TestWorld::Show(r), "int -12324") << c.rank;
        else EXPECT_EQ(Held(r), c.expected) << c.rank;
        if (std::string(c.distance) == "undefined") EXPECT_EQ(Global(661).GetType(), vrt::kUndefined) << c.rank;
        else EXPECT_EQ(Global(661).ToReal(), std::stod(std::string(c.distance).substr(5))) << c.rank;
        // The script also leaves its result in global 674, and self's position in globals 31 and
        // 32, so both must agree with what was returned and with the centre's place.
        EXPECT_EQ(TestWorld::Show(r), ShowGlobal(674)) << c.rank;
        EXPECT_EQ(Global(31).ToReal(), 100);
        EXPECT_EQ(Global(32).ToReal(), 100);
    }
    // Distance 0 is never ranked: an item at self's place, or self itself.
    Self here = Make("here", 7, 100, 100);
    // An item at distance 0 still uses up a rank. The sorted distances are now 0, 30, 50, 80, 80,
    // so rank 0 finds the 0, which sets global 661 but gives no instance, and b moves from rank 0
    // to rank 1. The same happens when the item itself is the one asking.
    EXPECT_EQ(TestWorld::Show(*Nth(centre, "0").operator->()), "int -12324");
    EXPECT_EQ(Global(661).ToReal(), 0);
    EXPECT_EQ(Held(Nth(centre, "1")), b);
    EXPECT_EQ(Held(Nth(here, "0")), nullptr);
    EXPECT_EQ(Held(Nth(here, "1")), b);
    // Nothing to rank.
    EXPECT_EQ(TestWorld::Show(*Nth(centre, "0", 24).operator->()), "int -12324");
    // With no instance of the object, global 661 holds -12324 as well. That differs from a rank
    // past the end of a list that does have entries, which leaves it undefined.
    EXPECT_EQ(Global(661).ToReal(), -12324);
}

TEST_F(Ranking, EachCallReleasesTheListOfThePreviousOne) {
    Self centre = Make("centre", 3, 100, 100);
    for (int i = 0; i < 6; ++i) Make("i" + std::to_string(i), 7, 120 + 10 * i, 100);
    // This first call comes before the baseline is taken, because one list stays alive in global
    // 611 between calls. With that list counted in, later calls may replace it but not add to it,
    // so a single list kept per call would show up 10000 times over.
    Nth(centre, "0");
    const vrtkit::PoolLevels before = vrtkit::PoolLevels::Now();
    for (int i = 0; i < 10000; ++i) Nth(centre, "2");
    EXPECT_EQ(vrtkit::PoolLevels::Now(), before);
    EXPECT_EQ(Global(611).GetType(), vrt::kList);
}

// --------------------------------------------------------- pickup seeking

class Seeking : public Block4 {
protected:
    // The base set-up must run first, since Solid needs the entered room and the collision manager
    // made there. Variables 92 and 106 get two different values so that a copy that mixed them up
    // could be told apart.
    void SetUp() override {
        Block4::SetUp();
        member = Solid("member", 3, 100, 100);
        SetInt(Var(member, 92), 7);
        SetInt(Var(member, 106), 8);
    }
    // The item's kind is its image_index, parsed from text so that a test can also give a fraction
    // such as 2.5. Variable 49 carries the shots that a replaced member takes over.
    Self Item(const std::string& name, double x, double y, const char* kind, int shots = 0) {
        Self item = Solid(name, 7, x, y);
        EXPECT_TRUE(world.SetVariable(name, vrt::kVarImageIndex, kind));
        SetInt(Var(item, 49), shots);
        return item;
    }
    void Seek(StatementScript script = scripts::UpdateFamilyBehaviour) { RunScript(script, member, member); }
    Self member = nullptr;
};

// Each case puts the near item at distance 100 and the far one at 200, so the near one has rank 0
// and is tried first. The far item has kind 0 and a clear line, which means a refused near item
// must lead to the far one and not to an empty search.
TEST_F(Seeking, TheSearchTriesRankAfterRankUntilAnItemInClearLinePasses) {
    struct Case {
        const char* what;
        StatementScript script;
        const char* nearKind;
        int blocker;  // between the member and the near item: 0, 9 (trace) or 199 (collision line)
        bool takesNear;
    };
    const Case cases[] = {
        {"near item of kind 8", scripts::UpdateFamilyBehaviour, "8", 0, false},
        {"near item of kind 7", scripts::UpdateFamilyBehaviour, "7", 0, true},
        {"near item behind a wall", scripts::UpdateFamilyBehaviour, "2", 9, false},
        {"near item behind object 199", scripts::UpdateFamilyBehaviour, "2", 199, false},
        {"near item behind object 200", scripts::UpdateFamilyBehaviour, "2", 200, false},
        {"alias as the member", scripts::UpdateFamilyBehaviourAlias, "2", 199, false},
        {"in place: trace only", scripts::UpdateFamilyBehaviourInPlace, "2", 199, true},
        {"in place: a wall still counts", scripts::UpdateFamilyBehaviourInPlace, "2", 9, false},
        {"variant: kind 2 above its limit", scripts::UpdateFamilyBehaviourVariant, "2", 0, false},
        {"variant: kind 1", scripts::UpdateFamilyBehaviourVariant, "1", 0, true},
        {"variant: kind 16 without the line tests", scripts::UpdateFamilyBehaviourVariant, "16", 199, true},
        {"variant: kind 1 with them", scripts::UpdateFamilyBehaviourVariant, "1", 199, false},
    };
    for (const Case& c : cases) {
        Self nearItem = Item("near", 200, 100, c.nearKind);
        Self farItem = Item("far", 100, 300, "0");  // straight below, clear
        // The blocker's box spans x 150 to 166 and y 92 to 108. It therefore cuts the level line
        // to the near item at y 100 but leaves the line straight down to the far item open.
        Self blocker = c.blocker != 0 ? Solid("blocker", c.blocker, 150, 92) : nullptr;
        // Variable 170 at 0 means still searching and variable 97 at 0 means the countdown has run
        // out. Both are needed for this very call to search, and the previous case left them at 1
        // and 10.
        SetInt(Var(member, 170), 0);
        SetInt(Var(member, 97), 0);
        Seek(c.script);
        EXPECT_EQ(Show(member, 170), "int 1") << c.what;
        EXPECT_EQ(Held(Var(member, 109)), c.takesNear ? nearItem : farItem) << c.what;
        // Variable 46 counts the ranks tried: 1 when the near item passed, 2 when it was refused
        // and the far one taken.
        EXPECT_EQ(Show(member, 46), c.takesNear ? "int 1" : "int 2") << c.what;
        EXPECT_EQ(Show(member, 97), "int 10") << c.what;
        EXPECT_EQ(ShowGlobal(108), "int 1") << c.what;
        for (Self s : {nearItem, farItem, blocker})
            if (s != nullptr) SetInt(Var(s, vrt::kVarY), 2000);  // out of the way
        // The next case creates items at the same places, so these have to be gone first. Destroy
        // alone leaves them until the flush that the count below brings.
        Destroy(nearItem);
        Destroy(farItem);
        if (blocker != nullptr) Destroy(blocker);
        world.CountInstances(7);  // flushed
    }
}

TEST_F(Seeking, CountdownAndNothingFound) {
    // No item at all: no pass, the countdown reloads.
    SetInt(Var(member, 97), 0);
    // An empty search still sets the countdown back to 10. Variable 46 stays 0 because no rank
    // existed to try, and variable 109 gets its own marker for nothing found, which is not the
    // -12324 of the ranking script.
    Seek();
    EXPECT_TRUE(EqInt(Var(member, 170), 0));
    EXPECT_EQ(Show(member, 97), "int 10");
    EXPECT_EQ(Show(member, 46), "int 0");
    EXPECT_EQ(Show(member, 109), "int -1231423");
    // 3: three calls only count down, the fourth searches.
    Item("item", 300, 100, "1");
    SetInt(Var(member, 97), 3);
    for (const char* left : {"int 2", "int 1", "int 0"}) {
        Seek();
        EXPECT_EQ(Show(member, 97), left);
        EXPECT_TRUE(EqInt(Var(member, 170), 0));
    }
    Seek();
    EXPECT_EQ(Show(member, 97), "int 10");
    EXPECT_EQ(Show(member, 170), "int 1");
    // Every rank fails: all tried, still searching.
    SetInt(Var(member, 170), 0);
    SetInt(Var(member, 97), 0);
    // Both items are now of refused kinds, 8 at rank 0 and 9 at rank 1. The search has to end
    // after the last rank, with variable 46 at 2 and variable 170 still 0.
    Item("second", 400, 100, "9");
    ASSERT_TRUE(world.SetVariable("item", vrt::kVarImageIndex, "8"));
    Seek();
    EXPECT_EQ(Show(member, 170), "int 0");
    EXPECT_EQ(Show(member, 46), "int 2");
}

TEST_F(Seeking, KeepsAwayFromThePlayerBelow64Pixels) {
    struct Case {
        const char* what;
        double distance;
        bool wall;
        double x;  // afterwards
        bool turned;
    };
    // With the player to the right at 163.9, the member steps one pixel left, from 100 to 99.
    // Exactly 64 changes nothing. A wall whose box spans x 85 to 101 refuses the step, yet the
    // turn and the slower animation still happen.
    const Case cases[] = {
        {"63.9", 63.9, false, 99, true},
        {"64", 64, false, 100, false},
        {"63.9, the step blocked", 63.9, true, 100, true},
    };
    for (const Case& c : cases) {
        // The previous case may have moved, turned and slowed the same member, so all three start
        // values are written again. The countdown of 5 keeps the item search out of this call.
        SetInt(Var(member, vrt::kVarX), 100);
        SetInt(Var(member, vrt::kVarDirection), 90);
        SetInt(Var(member, vrt::kVarImageSpeed), 1);
        SetInt(Var(member, 97), 5);
        Self player = Make("player", 44, 100 + c.distance, 100);
        Self wall = c.wall ? Solid("wall", 9, 85, 100) : nullptr;
        if (wall != nullptr) SetInt(Var(wall, vrt::kVarSolid), 1);
        Seek();
        EXPECT_NEAR(Var(member, vrt::kVarX).ToReal(), c.x, 1e-9) << c.what;
        EXPECT_NEAR(Var(member, 129).ToReal(), c.distance, 1e-9) << c.what;
        if (c.turned) {
            // Variable 43 holds the direction away from the player, 180, while the member's own
            // direction ends at 0: it backs off while facing the player.
            EXPECT_NEAR(Var(member, 43).ToReal(), 180, 1e-9) << c.what;
            EXPECT_NEAR(Var(member, vrt::kVarDirection).ToReal(), 0, 1e-9) << c.what;
            EXPECT_NEAR(Var(member, vrt::kVarImageSpeed).ToReal(), 0.1, 1e-9) << c.what;
        } else {
            EXPECT_NEAR(Var(member, vrt::kVarDirection).ToReal(), 90, 1e-9) << c.what;
            EXPECT_NEAR(Var(member, vrt::kVarImageSpeed).ToReal(), 1, 1e-9) << c.what;
        }
        EXPECT_EQ(Var(member, vrt::kVarSpeed).ToReal(), 0) << c.what;  // speed is not the search's
        Destroy(player);
        if (wall != nullptr) {
            SetInt(Var(wall, vrt::kVarY), 2000);
            Destroy(wall);
        }
        world.CountInstances(44);
    }
}

TEST_F(Seeking, WalkingToTheItemAndLosingIt) {
    Self item = Item("item", 300, 100, "1");
    // With variable 170 at 1 and an item's id in variable 109, the script skips the search and
    // walks straight to that item: speed 2 in direction 0, as the item lies level to the right.
    SetInt(Var(member, 170), 1);
    Set(Var(member, 109), Var(item, vrt::kVarId));
    Seek();
    EXPECT_EQ(Var(member, vrt::kVarSpeed).ToReal(), 2);
    EXPECT_NEAR(Var(member, vrt::kVarDirection).ToReal(), 0, 1e-9);
    EXPECT_NEAR(Var(member, vrt::kVarImageSpeed).ToReal(), 0.2, 1e-9);
    EXPECT_EQ(Show(member, 170), "int 1");
    // Blocked ahead along x only: hspeed turns, vspeed stays, searching again.
    Self wall = Solid("wall", 9, 118, 100);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Seek();
    EXPECT_NEAR(Var(member, vrt::kVarHSpeed).ToReal(), -2, 1e-9);
    EXPECT_NEAR(Var(member, vrt::kVarVSpeed).ToReal(), 0, 1e-9);
    EXPECT_EQ(Show(member, 170), "int 0");
    SetInt(Var(wall, vrt::kVarY), 2000);
    // The item destroyed by something else: searching, standing.
    SetInt(Var(member, 170), 1);
    Destroy(item);
    // The flush makes sure that the id still held in variable 109 no longer finds an item when the
    // script looks it up. The wall was moved away before, so losing the item is the only reason
    // left to stop.
    world.CountInstances(7);
    Seek();
    EXPECT_EQ(Show(member, 170), "int 0");
    EXPECT_EQ(Var(member, vrt::kVarSpeed).ToReal(), 0);
}

// The item at x 104 overlaps the member's box of 100 to 116, so one call is enough for contact.
// The script creates the armed member at the old one's place, copies variables 49, 92 and 106 to
// it, keeps it in variable 42 and destroys both member and item.
TEST_F(Seeking, TouchingTheItemMakesTheArmedMemberWithItsShots) {
    struct Case {
        const char* kind;
        int object;
        int sprite;
    };
    const Case cases[] = {{"0", 6, 43},  {"1", 6, 114}, {"2", 37, 111}, {"3", 37, 110},
                          {"4", 37, 112}, {"5", 37, 60}, {"6", 6, 94},   {"7", 6, 138}};
    for (const Case& c : cases) {
        Self m = Solid("m", 3, 100, 100);
        SetInt(Var(m, 92), 7);
        SetInt(Var(m, 106), 8);
        Self item = Item("item", 104, 100, c.kind, 5);
        SetInt(Var(m, 170), 1);
        Set(Var(m, 109), Var(item, vrt::kVarId));
        // Sounds returns what was played since it was last called, so calling it here and dropping
        // the result leaves just this case's sounds for the check below.
        Sounds();
        RunScript(scripts::UpdateFamilyBehaviour, m, m);
        // The old member has been destroyed by now but can still be read until the next flush. Its
        // variable 42 must therefore be fetched before the Count calls further down.
        Self made = Held(Var(m, 42));
        ASSERT_NE(made, nullptr) << c.kind;
        EXPECT_EQ(Show(made, vrt::kVarObjectIndex), "object " + std::to_string(c.object)) << c.kind;
        EXPECT_EQ(Show(made, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.sprite)) << c.kind;
        EXPECT_EQ(Show(made, 49), "int 5") << c.kind;
        EXPECT_EQ(Show(made, 92), "int 7") << c.kind;
        EXPECT_EQ(Show(made, 106), "int 8") << c.kind;
        EXPECT_EQ(Var(made, vrt::kVarX).ToReal(), 100) << c.kind;
        EXPECT_EQ(Sounds(), std::vector<std::string>{"play 9"}) << c.kind;
        EXPECT_EQ(Count(7), 0) << c.kind;  // flushes: the member is gone too
        EXPECT_EQ(Count(3), 1) << c.kind;  // the fixture's member only
        // The armed members made in this case would otherwise pile up at the same spot and take
        // part in the next one.
        for (Self s : Instances(6)) Destroy(s);
        for (Self s : Instances(37)) Destroy(s);
        world.CountInstances(6);
    }
}

TEST_F(Seeking, KindsBeyondTheTablesAndTheOtherMembers) {
    // The blocker starts out non-solid, so a 1 found after the call must have been written by the
    // script itself. The calls here show it raising the flag for its own tests and lowering it on
    // a normal way out; the contact with kind 8 leaves before that.
    Self blocker = Make("blocker", 39, 600, 600);
    SetInt(Var(blocker, vrt::kVarSolid), 0);
    // Kind 8 at contact: nothing made, nothing destroyed, no sound, and the
    // blockers stay solid.
    Self item = Item("item", 104, 100, "8", 5);
    SetInt(Var(member, 170), 1);
    Set(Var(member, 109), Var(item, vrt::kVarId));
    const int family = Count(6);
    Sounds();
    Seek();
    EXPECT_EQ(Count(6), family);
    EXPECT_EQ(Count(7), 1);
    EXPECT_EQ(Count(3), 1);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(Var(blocker, vrt::kVarSolid).ToInt(), 1);
    // A normal call leaves them non-solid.
    SetInt(Var(member, 170), 0);
    SetInt(Var(member, 97), 5);
    Seek();
    EXPECT_EQ(Var(blocker, vrt::kVarSolid).ToInt(), 0);
    // 2.5 matches no row: no replacement, but the sound and both destroyed.
    ASSERT_TRUE(world.SetVariable("item", vrt::kVarImageIndex, "2.5"));
    SetInt(Var(member, 170), 1);
    Set(Var(member, 109), Var(item, vrt::kVarId));
    Seek();
    // Variable 42 holds -123123 when no replacement was made. Unlike kind 8, which stops the call
    // early, a kind within the range that matches no row still runs the rest: sound, then both
    // instances destroyed.
    EXPECT_EQ(Show(member, 42), "int -123123");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 9"});
    EXPECT_EQ(Count(7), 0);
    EXPECT_EQ(Count(3), 0);
    EXPECT_EQ(Count(6), family);

    // The variant: kind 16 makes object 349 and raises 87 on the member;
    // kind 0 makes object 347; kind 2 nothing.
    struct Case {
        const char* kind;
        int object, sprite;
        const char* flag;
    };
    const Case variant[] = {{"16", 349, 626, "int 1"}, {"0", 347, 625, "int 0"}, {"1", 347, 647, "int 0"}};
    for (const Case& c : variant) {
        Self m = Solid("v", 3, 100, 100);
        // The flag is lowered first, so that a 1 afterwards can come only from the script: kind 16
        // raises it, kinds 0 and 1 do not.
        SetInt(Var(m, 87), 0);
        Self it = Item("vi", 104, 100, c.kind, 3);
        SetInt(Var(m, 170), 1);
        Set(Var(m, 109), Var(it, vrt::kVarId));
        RunScript(scripts::UpdateFamilyBehaviourVariant, m, m);
        Self made = Held(Var(m, 42));
        ASSERT_NE(made, nullptr) << c.kind;
        EXPECT_EQ(Show(made, vrt::kVarObjectIndex), "object " + std::to_string(c.object)) << c.kind;
        EXPECT_EQ(Show(made, vrt::kVarSpriteIndex), "sprite " + std::to_string(c.sprite)) << c.kind;
        EXPECT_EQ(Show(made, 49), "int 3") << c.kind;
        EXPECT_EQ(Show(m, 87), c.flag) << c.kind;
        // Zero here and not one, because the fixture's own member already went with the 2.5 item
        // above.
        EXPECT_EQ(Count(3), 0) << c.kind;
    }
    Self m = Solid("v2", 3, 100, 100);
    Self it = Item("vi2", 104, 100, "2", 3);
    SetInt(Var(m, 170), 1);
    Set(Var(m, 109), Var(it, vrt::kVarId));
    // Kind 2 is refused by the variant even at contact: the marker in variable 42 says nothing was
    // made, and the item is still there. The member stays too, which matters for the count of
    // object 3 further down.
    RunScript(scripts::UpdateFamilyBehaviourVariant, m, m);
    EXPECT_EQ(Show(m, 42), "int -123123");
    EXPECT_EQ(Count(7), 1);

    // In place: its own sprite, the item gone, the member stays walking.
    Self keeper = Solid("keeper", 3, 300, 300);
    Self kept = Item("kept", 304, 300, "5", 4);
    SetInt(Var(keeper, 170), 1);
    Set(Var(keeper, 109), Var(kept, vrt::kVarId));
    Sounds();
    RunScript(scripts::UpdateFamilyBehaviourInPlace, keeper, keeper);
    EXPECT_EQ(Show(keeper, vrt::kVarSpriteIndex), "sprite 542");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 9"});
    EXPECT_EQ(Count(3), 2);  // the keeper and the variant's member that kind 2 left
    EXPECT_EQ(Show(keeper, 170), "int 1");
    EXPECT_EQ(Show(keeper, 49), "undefined");
}

// -------------------------------------------------------------- free spot

class FreeSpot : public Block4 {
protected:
    // The grid goes into global 585, where the walking scripts look for it, so it must exist
    // before any of them runs. Its 40 by 23 cells of 32 pixels cover 1280 by 736; a goal outside
    // that has no path.
    void SetUp() override {
        Block4::SetUp();
        MakeGrid();
    }
    void Wander(Self s, double x, double y, StatementScript script = scripts::WanderToRandomFreeSpot) {
        Tmp cy = Real(y), cx = Real(x), path = Share(VarHandle(s, 122));
        RunScript(script, s, s, path, cx, cy);
    }
};

// Candidates are drawn from a 24-pixel square around the wanted spot, here 188 to 212 on each
// axis. The draw of 0.25 gives 188 + 6 = 194 and 0.75 gives 188 + 18 = 206. The scale of 3 set
// beforehand shows that the script leaves both scales at 1.
TEST_F(FreeSpot, AFreeFirstCandidateIsTheGoalAfterExactlyTwoDraws) {
    Self walker = Make("walker", 3, 64, 64);  // no body: free everywhere
    GivePath(walker);
    SetInt(Var(walker, vrt::kVarImageXScale), 3);
    world.QueueRandom({0.25, 0.75, 0.5});
    Wander(walker, 200, 200);
    const vrt::PathPoint goal = Goal(walker);
    EXPECT_NEAR(goal.x, 194, 1e-9);  // x is drawn first
    EXPECT_NEAR(goal.y, 206, 1e-9);
    // Drawing the leftover also empties the queue, so the fast form below starts with its own two
    // fractions.
    EXPECT_NEAR(Random(1), 0.5, 1e-12);  // the third fraction is still queued
    EXPECT_EQ(Show(walker, vrt::kVarPathSpeed), "real 2");
    EXPECT_EQ(Var(walker, vrt::kVarImageXScale).ToReal(), 1);
    EXPECT_EQ(Var(walker, vrt::kVarImageYScale).ToReal(), 1);
    // The fast form: speed 3; the goal within [188, 212).
    world.QueueRandom({0.0, 0.999});
    Wander(walker, 200, 200, scripts::WanderToRandomFreeSpotFast);
    EXPECT_EQ(Show(walker, vrt::kVarPathSpeed), "real 3");
    EXPECT_NEAR(Goal(walker).x, 188, 1e-9);
    EXPECT_NEAR(Goal(walker).y, 188 + 0.999 * 24, 1e-9);
}

TEST_F(FreeSpot, ASpotInsideSolidGroundWandersOutOfIt) {
    Self walker = Solid("walker", 3, 64, 64);
    GivePath(walker);
    // The 25 blocks join into one solid square from 176 to 256 on both axes, so the whole
    // candidate range of 188 to 212 lies inside it.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) SetInt(Var(Solid("s", 9, 176 + 16 * i, 176 + 16 * j), vrt::kVarSolid), 1);
    // The first candidate lies at 188 + 0.999 * 24 = 211.976. A step moves each axis by -2 + 4 *
    // 0.999 = 1.996, so passing 255 takes 22 steps, or 46 draws with the first two; 400 leaves
    // ample room.
    world.QueueRandom(std::vector<double>(400, 0.999));
    Wander(walker, 200, 200);
    const vrt::PathPoint goal = Goal(walker);
    // Steps of +1.996 on each axis until the doubled box clears x or y 255.
    EXPECT_GT(std::max(goal.x, goal.y), 255);
    EXPECT_GT(goal.x, 212);
    EXPECT_EQ(Show(walker, vrt::kVarPathSpeed), "real 2");
    EXPECT_EQ(Var(walker, vrt::kVarImageXScale).ToReal(), 1);
}

TEST_F(FreeSpot, NoPathEndsTheWalkOnlyWhenOneWasGoing) {
    Self walker = Make("walker", 3, 64, 64);
    GivePath(walker);
    // A walk going (path_index a path): ended; no path off the grid.
    world.QueueRandom({0.5, 0.5});
    Wander(walker, 300, 300);
    ASSERT_EQ(Show(walker, vrt::kVarPathSpeed), "real 2");
    SetInt(Var(walker, 51), 1);
    Wander(walker, 5000, 5000);
    EXPECT_EQ(Var(walker, vrt::kVarPathSpeed).ToReal(), 0);
    EXPECT_EQ(Show(walker, 51), "int 0");
    // Already ended (path_index -1): path_end is not called again.
    SetInt(Var(walker, vrt::kVarPathSpeed), 5);
    SetInt(Var(walker, vrt::kVarPathPosition), 7);
    Wander(walker, 5000, 5000);
    EXPECT_EQ(Var(walker, vrt::kVarPathSpeed).ToReal(), 5);
    EXPECT_EQ(Var(walker, vrt::kVarPathPosition).ToReal(), 7);
}

TEST_F(FreeSpot, TheRandomWalkStopsAfter10000StepsAsNoPath) {
    Self walker = Solid("walker", 3, 64, 64);
    GivePath(walker);
    SetInt(Var(Solid("ground", 9, 192, 192), vrt::kVarSolid), 1);
    world.ClearLog();
    for (int call = 0; call < 2; ++call) {
        SetInt(Var(walker, 51), 1);
        SetInt(Var(walker, vrt::kVarPathSpeed), 5);
        // Every step draws 0.5: the spot stays inside the ground.
        world.QueueRandom(std::vector<double>(20002, 0.5));
        Wander(walker, 200, 200);
        EXPECT_EQ(Show(walker, 51), "int 0");
        EXPECT_EQ(Var(walker, vrt::kVarPathSpeed).ToReal(), 5);  // no walk was going: none ended, none started
        EXPECT_EQ(Var(walker, vrt::kVarImageXScale).ToReal(), 1);
    }
    // Both calls give up, but the message is logged once for the two of them.
    EXPECT_EQ(LoggedCount("no free spot"), 1);
}

// ------------------------------------------------------------ wander targets

class Wandering : public Block4 {
protected:
    // The player stands at the centre of a grid cell: 656 = 20 * 32 + 16 and 368 = 11 * 32 + 16.
    // Global 58 at 0 selects the wide hearing radius of 300.
    void SetUp() override {
        Block4::SetUp();
        MakeGrid();
        ASSERT_TRUE(world.SetGlobal(58, "0"));
        player = Make("player", 44, 656, 368);
    }
    Self Member(const std::string& name, int object, double x, double y) {
        Self m = Make(name, object, x, y);
        // Make reports a failed creation but carries on, so the null has to be caught here before
        // any variable is touched.
        if (m == nullptr) return m;
        Set(Var(m, vrt::kVarSpriteIndex), Sprite<1>());
        SetInt(Var(m, 51), 0);
        GivePath(m);
        walks.push_back(m);
        return m;
    }
    void Noise() {
        // Each listed member takes two draws, and two are spare. A fraction of 0.5 is the middle
        // of a range that reaches 64 pixels each way, which puts every target on the player.
        // Because the amount follows the list, a test that destroys members must clear the list as
        // well.
        world.QueueRandom(std::vector<double>(2 * walks.size() + 2, 0.5));  // targets at the player
        Self caller = Make("caller", 3, 0, 0);
        RunScript(scripts::AssignWanderTargets, caller, caller);
    }
    Self player = nullptr;
    std::vector<Self> walks;
};

// All five members are within 300 and hear the noise, so variable 82 is 1 for each. Only the paths
// of 40, 60 and 75 are among the three shortest; the members at 90 and 200 get their target but
// stay idle, with variable 51 at 0 and no path speed.
TEST_F(Wandering, TheThreeShortestPathsSetOff) {
    struct Row {
        double distance;
        bool setOff;
    };
    const Row rows[] = {{40, true}, {90, false}, {60, true}, {200, false}, {75, true}};
    std::vector<Self> members;
    for (const Row& r : rows) members.push_back(Member("m" + std::to_string(members.size()), 6, 656 - r.distance, 368));
    Noise();
    for (size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(Show(members[i], 82), "int 1") << rows[i].distance;
        EXPECT_EQ(Show(members[i], 129), "int 300") << rows[i].distance;
        EXPECT_EQ(Show(members[i], 51), rows[i].setOff ? "int 2" : "int 0") << rows[i].distance;
        EXPECT_EQ(Var(members[i], vrt::kVarPathSpeed).ToReal(), rows[i].setOff ? 2 : 0) << rows[i].distance;
        EXPECT_NEAR(Var(members[i], 291).ToReal(), 656, 1e-9);
        EXPECT_NEAR(Var(members[i], 263).ToReal(), 368, 1e-9);
    }
    EXPECT_EQ(ShowGlobal(56), "int 3");
}

// Each member is 96 pixels from the player along one axis, so all four paths are equally long.
// Global 56 counts every path no longer than the third shortest, hence 4, while the fourth member
// in the list stays behind.
TEST_F(Wandering, TiesAreAllCountedButOnlyTheFirstThreeSetOff) {
    std::vector<Self> members = {Member("left", 6, 560, 368), Member("right", 6, 752, 368),
                                 Member("up", 6, 656, 272), Member("down", 6, 656, 464)};
    Noise();
    EXPECT_EQ(ShowGlobal(56), "int 4");
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Show(members[i], 51), i < 3 ? "int 2" : "int 0") << i;
}

TEST_F(Wandering, WhoHearsTheNoise) {
    struct Case {
        const char* what;
        int object;
        double distance;
        const char* mask;
        const char* state;
        int sprite;
        const char* heard;  // variable 82
    };
    // Both radii include their edge: 300 is heard and 300.5 is not, and with mask 12 the same
    // holds for 100 and 101. Among the relatives of object 166 only the direct child is deaf;
    // object 168, one level further down, hears.
    const Case cases[] = {
        {"at the radius", 6, 300, "0", "0", 1, "int 1"},
        {"beyond it", 6, 300.5, "0", "0", 1, "int 0"},
        {"mask 12: within 100", 6, 100, "12", "0", 1, "int 1"},
        {"mask 12: beyond 100", 6, 101, "12", "0", 1, "int 0"},
        {"busy", 6, 50, "0", "1", 1, "int 0"},
        {"object 30", 30, 50, "0", "0", 1, "int 0"},
        {"a child of 166", 167, 50, "0", "0", 1, "int 0"},
        {"sprite 34", 6, 50, "0", "0", 34, "int 0"},
        {"sprite 1408", 6, 50, "0", "0", 1408, "int 0"},
        {"a grandchild of 166", 168, 50, "0", "0", 1, "int 1"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetGlobal(58, c.mask));
        Self m = Member("m", c.object, 656 - c.distance, 368);
        ASSERT_TRUE(world.SetVariable("m", 51, c.state));
        ASSERT_TRUE(world.SetVariable("m", vrt::kVarSpriteIndex, "sprite " + std::to_string(c.sprite)));
        // Starting from 5 shows that the script writes 0 for a member that does not hear, and does
        // not merely leave the variable alone.
        SetInt(Var(m, 82), 5);
        Noise();
        EXPECT_EQ(Show(m, 82), c.heard) << c.what;
        EXPECT_EQ(ShowGlobal(56), std::string(c.heard) == "int 1" ? "int 1" : "int 0") << c.what;
        Destroy(m);
        walks.clear();
        world.CountInstances(6);
    }
    // Rooms 118 and 119 flag the children of 166, which still do not hear.
    for (int room : {118, 119, 12}) {
        // Entering a room calls for a new grid and a new player before the noise. Room 12 is the
        // counter-check: there the child's variable 79 stays 0.
        Enter(room);
        MakeGrid();
        player = Make("player", 44, 656, 368);
        Self child = Member("child", 167, 600, 368);
        SetInt(Var(child, 79), 0);
        Noise();
        EXPECT_EQ(Show(child, 79), room == 12 ? "int 0" : "int 1") << room;
        EXPECT_EQ(Show(child, 82), "int 0") << room;
        walks.clear();
    }
}

TEST_F(Wandering, ATargetNeverInSightIsGivenUpAfter1000Draws) {
    Self m = Member("m", 6, 600, 368);
    Solid("wall", 9, 648, 360);  // the player stands inside it: every line out meets it
    world.ClearLog();
    for (int call = 0; call < 2; ++call) {
        SetInt(Var(m, 82), 1);
        // The noise helper would queue too few fractions here, so the script is run directly. At
        // 0.0 each draw gives the same target, 64 pixels up and left of the player, and the wall
        // spanning 648 to 664 by 360 to 376 hides it every time until the script gives up.
        world.QueueRandom(std::vector<double>(2 * 1001 + 2, 0.0));  // the target 64 up and left
        Self caller = Make("caller", 3, 0, 0);
        RunScript(scripts::AssignWanderTargets, caller, caller);
        // Variable 82 was set to 1 before the call, so the 0 shows that giving up takes the member
        // out of the listeners again. It then counts towards nothing in global 56.
        EXPECT_EQ(Show(m, 82), "int 0");
        EXPECT_EQ(Show(m, 51), "int 0");
    }
    EXPECT_EQ(LoggedCount("no target in sight"), 1);
    EXPECT_EQ(ShowGlobal(56), "int 0");
}

}  // namespace
}  // namespace block4
