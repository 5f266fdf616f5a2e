// The kill scoring scripts A and B on a struck member of the grid-path
// family: points and popup texts, tallies and combo, the piece's frame by the
// striking object, the dropped item, the burst's counts, and what happens to
// the striker.
#include "../../../objects/tests/ObjectsZeroWorld.h"

#include "vgame/Scripts.h"

namespace families {
namespace {

using namespace vgame;
using vgame_test::Of;

// Puts one struck member and one striker into a small world, runs a scoring script on the pair,
// and reads the outcome back from globals, variables and instance counts. SetUp leaves the tallies
// at known integers, so expected scores can be worked out by hand. The tests script the random
// draws, because burst counts, item headings and piece frames depend on them. A loop that reuses
// the world has to clear what the previous pass left.
class KillScoring : public vgame_test::ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        // Frames enough for the pieces (sprites 63, 10, 635), the strikers and the items.
        for (int sprite : {63, 10, 635, 1505}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 16));
        // The tests read a dropped item's frame as its item code, so the frame has to survive
        // until the script returns.
        ItemsKeepTheirFrame();
        for (int slot : {105, 578, 582, 130, 576, 76}) Fresh(slot, 0);
        Fresh(608, 5);
        Fresh(48, 1);
    }
    // Empties the slot before writing, so it holds a plain integer whatever the base set-up put
    // there. The checks compare text such as "int 0", in which the kind counts as well as the
    // number.
    void Fresh(int slot, int value) {
        vrt::MakeEmptyValue(GlobalHandle(slot), vrt::kUndefined);
        SetInt(Global(slot), value);
    }
    // The ammunition goes into variable 49, which the dropped item is expected to carry on: the
    // default 12 comes back as "int 12".
    Self Member(int object, int sprite, int ammunition = 12) {
        Self m = Make("member", object, 200, 200, sprite);
        SetInt(Var(m, 49), ammunition);
        return m;
    }
    // The striker at (100, 200) heading `direction`, showing `frame`, in global 42.
    Self Striker(int object, int frame = 1, double direction = 30) {
        Self s = Make("striker", object, 100, 200, 1505);
        SetInt(Var(s, vrt::kVarImageIndex), frame);
        SetReal(Var(s, vrt::kVarDirection), direction);
        // Written for every new striker, since a loop would otherwise leave global 42 holding the
        // id of one that is already gone.
        Set(Global(42), Var(s, vrt::kVarId));
        return s;
    }
    std::string G(int slot) { return world.ShowGlobal(slot); }
    // Comparing the whole list with a one-element vector checks the number of popups together with
    // the text.
    std::vector<std::string> PopupTexts() {
        std::vector<std::string> out;
        for (Self p : Of(24)) out.push_back(Show(p, 83));
        return out;
    }
    double N(Self s, int slot) { return Var(s, slot).ToReal(); }
};

TEST_F(KillScoring, AScoresDropsAndRemovesTheStriker) {
    Self m = Member(6, 114);
    Striker(63, 1, 30);
    // Equal values make the result independent of the order in which the script draws.
    ScriptedRandom draws(std::vector<double>(200, 0.25));
    scripts::AwardScoreAndSpawnEffectsA(m, world.Named("striker"), Args());
    EXPECT_EQ(world.CountInstances(6), 0);
    EXPECT_EQ(world.CountInstances(63), 0);  // the striker goes too
    EXPECT_EQ(world.CountInstances(15), 3);  // burst groups 1 and 2
    EXPECT_EQ(world.CountInstances(13), 2);  // group 3 and the striker's piece
    EXPECT_EQ(world.CountInstances(12), 1);
    EXPECT_EQ(PopupTexts(), std::vector<std::string>{"string \"+800T1474\""});
    EXPECT_EQ(G(105), "int 800");
    EXPECT_EQ(G(578), "int 0");
    EXPECT_EQ(G(608), "int 0");
    EXPECT_EQ(G(70), "int 3");
    ASSERT_EQ(Of(29).size(), 1u);
    Self item = Of(29)[0];
    EXPECT_EQ(N(item, vrt::kVarImageIndex), 1);  // the item code of sprite 114
    EXPECT_EQ(Show(item, 49), "int 12");
    // The striker heads 30, so the sum before wrapping is 30 - 70 + 10 = -30, which reads back as
    // 330.
    EXPECT_DOUBLE_EQ(N(item, vrt::kVarDirection), 360 + 30 - 70 + 10);  // directions kept in 0-360
    EXPECT_DOUBLE_EQ(N(item, vrt::kVarSpeed), 2.5);
    Self piece = Of(12)[0];
    EXPECT_EQ(Show(piece, vrt::kVarSpriteIndex), "sprite 63");
    EXPECT_DOUBLE_EQ(N(piece, vrt::kVarDirection), 30);
    // One of two sounds is played; the sum accepts either.
    EXPECT_EQ(Played(7) + Played(8), 1);
}

TEST_F(KillScoring, ANoDropSpriteScoresLessAndTallies) {
    for (int sprite : {34, 1408}) {
        SCOPED_TRACE(sprite);
        // The tallies start over for each sprite. A second 900 added to the first would read 1800.
        Fresh(105, 0);
        Fresh(578, 0);
        Fresh(48, 3);
        Self m = Member(6, sprite);
        Striker(29);
        ScriptedRandom draws(std::vector<double>(200, 0.25));
        scripts::AwardScoreAndSpawnEffectsA(m, world.Named("striker"), Args());
        EXPECT_EQ(PopupTexts(), std::vector<std::string>{"string \"+900T1474\""});
        EXPECT_EQ(G(105), "int 900");
        // Without a drop the full 900 also lands in global 578, which stayed at 0 for the dropping
        // sprite 114.
        EXPECT_EQ(G(578), "int 900");
        // The striker is itself of object 29, so a count of 0 shows both that it was removed and
        // that no item was dropped.
        EXPECT_EQ(world.CountInstances(29), 0);
        for (int o : {12, 13, 15, 24}) for (Self s : Of(o)) Destroy(s);
        // The count is not used; the call flushes the destroys, so the next pass does not find the
        // old popup.
        world.CountInstances(0);
    }
}

TEST_F(KillScoring, APieceFrameByTheStrikingObject) {
    struct Case { int striker, strikerFrame; double draw; int frame; };
    // The draw picks between two neighbouring frames, such as 5 at 0.25 and 6 at 0.75 for object
    // 29. For object 63 the striker's own frame matters too: at a draw of 0.25, frame 0 gives 7
    // and frame 5 gives 9.
    const Case cases[] = {
        {29, 0, 0.25, 5}, {29, 0, 0.75, 6}, {63, 5, 0.25, 9}, {63, 5, 0.75, 10},
        {63, 0, 0.25, 7}, {63, 2, 0.75, 6}, {594, 0, 0.25, 11}, {594, 5, 0.75, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.striker) + " at frame " + std::to_string(c.strikerFrame));
        Self m = Member(6, 114);
        Striker(c.striker, c.strikerFrame);
        ScriptedRandom draws(std::vector<double>(200, c.draw));
        scripts::AwardScoreAndSpawnEffectsA(m, world.Named("striker"), Args());
        ASSERT_EQ(Of(12).size(), 1u);
        EXPECT_EQ(N(Of(12)[0], vrt::kVarImageIndex), c.frame);
        for (int o : {12, 13, 15, 24, 29}) for (Self s : Of(o)) Destroy(s);
        world.CountInstances(0);
    }
}

TEST_F(KillScoring, BScoresTheStrikersCountAndFeedsTheCombo) {
    Fresh(48, 2);
    Fresh(76, 3);
    Self m = Member(6, 114);
    Self s = Striker(63);
    SetInt(Var(s, 167), 3);
    ScriptedRandom draws(std::vector<double>(300, 0.25));
    scripts::AwardScoreAndSpawnEffectsB(m, s, Args());
    EXPECT_EQ(G(105), "int 4300");  // 300 + 500 x 2 + 1000 x 3
    // The 4300 is split over two tallies: the base 300 here, and 500 x 2 + 1000 x 3 = 4000 in
    // global 578.
    EXPECT_EQ(G(582), "int 300");
    EXPECT_EQ(G(578), "int 4000");
    EXPECT_EQ(G(130), "int 1");
    EXPECT_EQ(G(576), "int 240");
    EXPECT_EQ(G(70), "int 7");
    EXPECT_EQ(world.ShowGlobalElement(579, 3), "real 200");  // at the old count
    EXPECT_EQ(world.ShowGlobalElement(580, 3), "real 200");
    EXPECT_EQ(G(76), "int 4");
    std::vector<Self> popups = Of(24);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(Show(popups[0], 83), "string \"+4300T1474\"");
    EXPECT_EQ(Show(popups[1], 83), "string \"3x\"");
    // The second popup stands 24 below the member's y of 200.
    EXPECT_DOUBLE_EQ(N(popups[1], vrt::kVarY), 224);
    EXPECT_EQ(world.CountInstances(63), 1);  // B leaves the striker
    EXPECT_EQ(world.CountInstances(6), 0);
    ASSERT_EQ(Of(29).size(), 1u);
    // Unlike under A, the striker's heading of 30 plays no part: 0 - 25 + 12.5 = -12.5, read back
    // as 347.5.
    EXPECT_DOUBLE_EQ(N(Of(29)[0], vrt::kVarDirection), 360 - 25 + 12.5);  // from the striker to the member: 0
    EXPECT_DOUBLE_EQ(N(Of(29)[0], vrt::kVarSpeed), 2.25);
    Self piece = Of(12)[0];
    EXPECT_EQ(Show(piece, vrt::kVarSpriteIndex), "sprite 10");
    EXPECT_DOUBLE_EQ(N(piece, vrt::kVarImageIndex), 6.5);  // a real frame: random(10) + 4
    EXPECT_EQ(Played(7) + Played(8), 0);
}

TEST_F(KillScoring, BFromAnItemStrikerHasNoCount) {
    Self m = Member(6, 627);  // no drop
    Self s = Striker(29);
    ScriptedRandom draws(std::vector<double>(300, 0.25));
    scripts::AwardScoreAndSpawnEffectsB(m, s, Args());
    // Variable 167 is not set on this striker, so the score is 300 + 500 x 1, with the 1 that
    // SetUp put in global 48.
    EXPECT_EQ(G(105), "int 800");
    EXPECT_EQ(PopupTexts(), std::vector<std::string>{"string \"+800T1474\""});
    EXPECT_EQ(world.CountInstances(29), 1);  // the striker only: nothing dropped
}

TEST_F(KillScoring, BOnAConstantSetMemberLeavesTheExtraPiece) {
    Self m = Member(347, 114);
    Self s = Striker(63);
    ScriptedRandom draws(std::vector<double>(300, 0.25));
    scripts::AwardScoreAndSpawnEffectsB(m, s, Args());
    ASSERT_EQ(Of(12).size(), 1u);
    EXPECT_EQ(Show(Of(12)[0], vrt::kVarSpriteIndex), "sprite 635");
    ASSERT_EQ(Of(399).size(), 1u);
    // The member's variable 213 refers to the extra piece, so the link is checked as well as the
    // piece itself.
    EXPECT_EQ(InstanceOf(Var(m, 213)), Of(399)[0]);
    EXPECT_DOUBLE_EQ(N(Of(399)[0], vrt::kVarDirection), 360 - 10 + 5);
}

TEST_F(KillScoring, BGroupTwoRunsThreeToFivePasses) {
    // 8 pieces of object 15 in group 1; group 2 once, then again after pass
    // k while 2 + random(3) > k: a draw of 0 stops after 2, 0.5 after 4,
    // 0.999 after 5.
    struct Case { double draw; int pieces; };
    // At 0.2 the bound is 2 + 0.6 = 2.6: it exceeds 2 but not 3, so group 2 makes 3 passes and the
    // total is 8 + 3 = 11.
    for (const Case& c : {Case{0.0, 10}, Case{0.2, 11}, Case{0.5, 12}, Case{0.999, 13}}) {
        SCOPED_TRACE(c.draw);
        Self m = Member(6, 114);
        Self s = Striker(63);
        ScriptedRandom draws(std::vector<double>(300, c.draw));
        scripts::AwardScoreAndSpawnEffectsB(m, s, Args());
        EXPECT_EQ(world.CountInstances(15), c.pieces);
        EXPECT_EQ(world.CountInstances(13), 4);
        // Object 63 is in this list because B leaves its striker standing.
        for (int o : {12, 13, 15, 24, 29, 63}) for (Self x : Of(o)) Destroy(x);
        world.CountInstances(0);
    }
}

TEST_F(KillScoring, BKillPositionAtABadIndexWritesNothing) {
    Fresh(76, -1);
    // Both globals start undefined, so a write to any element would show in the checks below.
    vrt::MakeEmptyValue(GlobalHandle(579), vrt::kUndefined);
    vrt::MakeEmptyValue(GlobalHandle(580), vrt::kUndefined);
    Self m = Member(6, 627);
    Self s = Striker(29);
    ScriptedRandom draws(std::vector<double>(300, 0.25));
    scripts::AwardScoreAndSpawnEffectsB(m, s, Args());
    EXPECT_EQ(G(130), "int 1");  // the combo still counts, and the count advances
    EXPECT_EQ(G(76), "int 0");
    EXPECT_EQ(G(579), "undefined");  // no element written
    EXPECT_EQ(G(580), "undefined");
}

}  // namespace
}  // namespace families
