// The scripted encounter (object 677), the three takeovers (678, 679, 680)
// and the scene character's view leader (698).
#include "ObjectsZeroWorld.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame::handlers {
// Each step handler is called directly with the instance as both self and other. Instances the
// step destroys are cleared when a frame runs, so several tests call world.Frames(1) before they
// count what is gone.
void Object677_Step(Self self, Self other);
void Object678_Step(Self self, Self other);
void Object679_Step(Self self, Self other);
void Object680_Step(Self self, Self other);
void Object698_Step(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

// Shared fixture for the takeovers and the view leader. Encounter derives from it, so the sprite,
// the message list and the zeroed globals set up here hold for the encounter tests too.
class Takeovers : public ObjectsZeroWorld {
protected:
    void SetUp() override {
        ObjectsZeroWorld::SetUp();
        // Frames up to 100 keep what the handlers write.
        ASSERT_TRUE(world.DefineSprite(1, 16, 16, 100));
        FreshMessages();
        // The exact sums below rest on these zeros: global 48 scales the award, global 105
        // receives it, and global 76 is the saved kill count that an ending advances.
        for (int slot : {48, 69, 70, 76, 105, 130, 578, 582}) SetInt(Global(slot), 0);
    }
    // Gives a created instance sprite 1, whose 100 frames leave room for frame numbers as high as
    // 82. A test that needs another sprite has to set it after this call.
    Self New(const std::string& name, int object, double x, double y) {
        Self s = world.Create(name, object, x, y);
        if (s != nullptr) Set(Var(s, vrt::kVarSpriteIndex), Sprite<1>());
        return s;
    }
    // A wrong count is recorded as a failure but does not stop the test. With several instances
    // the first is returned, with none null, so an ASSERT_NE on the result is what keeps a later
    // read from using null.
    Self Only(const ConstantRef& object) {
        std::vector<Self> all = All(object);
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? nullptr : all[0];
    }
    bool Live(Self s) {
        for (Self t : Of(Var(s, vrt::kVarObjectIndex).ToInt()))
            if (t == s) return true;
        return false;
    }
    std::string G(int slot) { return world.ShowGlobal(slot); }
    // Read back as a real because the easing leaves fractions such as 81.45.
    double ViewX() { return slice::View0Real(vrt::Builtins().view_xview); }
    double ViewY() { return slice::View0Real(vrt::Builtins().view_yview); }
};

// ------------------------------------------------------------ encounter

class Encounter : public Takeovers {
protected:
    // Stands at (500, 200) and faces 270, which is down. The point 14 pixels behind it is
    // therefore (500, 186), the base for the player positions in the take-out tests.
    Self Encounterer() {
        Self e = New("e", 677, 500, 200);
        SetInt(Var(e, vrt::kVarDirection), 270);
        return e;
    }
};

// With neither player nor enemy about, the step still clears object 174 and makes the blockers
// passable, while variable 63, the state, stays 0.
TEST_F(Encounter, WithoutThePlayerOnlyTheRoomStateIsKept) {
    Self e = Encounterer();
    New("spark", 174, 10, 10);
    Self post = New("post", 31, 50, 50);
    // Starts solid so that the 0 read afterwards can only come from a write made since.
    SetInt(Var(post, vrt::kVarSolid), 1);
    Object677_Step(e, e);
    world.Frames(1);
    EXPECT_EQ(Count(Object<174>()), 0);
    EXPECT_EQ(Show(post, vrt::kVarSolid), "int 0");
    EXPECT_EQ(Show(e, 63), "int 0");
}

// The counterpart of the test above: one instance of object 22, however far away, is enough to
// keep the blocker solid.
TEST_F(Encounter, AnEnemyLeftKeepsTheBlockersSolid) {
    Self e = Encounterer();
    New("enemy", 22, 900, 600);
    Self post = New("post", 173, 50, 50);
    SetInt(Var(post, vrt::kVarSolid), 1);
    Object677_Step(e, e);
    EXPECT_EQ(Show(post, vrt::kVarSolid), "int 1");
}

// The area near the top: y < 96 and 424 < x < 608, all strict. The step that
// enters state 1 counts down once and already hands the player over.
TEST_F(Encounter, TheEncounterStartsInsideTheStrictArea) {
    struct Case {
        double x, y;
        bool starts;
    };
    for (const Case& c : std::vector<Case>{{500, 95, true}, {500, 96, false}, {424, 50, false},
                                           {608, 50, false}, {425, 50, true}, {607, 50, true}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Self e = Encounterer();
        Self p = New("p", 0, c.x, c.y);
        SetInt(Var(p, 49), 7);
        // Cleared for each case, because a case that starts the encounter leaves this global at 1.
        SetInt(Global(72), 0);
        Object677_Step(e, e);
        EXPECT_EQ(Show(e, 63), c.starts ? "int 1" : "int 0");
        if (c.starts) {
            // The countdown is set to 20 on entering state 1 and loses one in the same step, which
            // leaves 19.
            EXPECT_EQ(Show(e, 61), "int 19");
            Self stand = Only(Object<67>());
            ASSERT_NE(stand, nullptr);
            EXPECT_EQ(Show(stand, 85), "int 0");
            EXPECT_EQ(Show(stand, 49), "int 7");
            EXPECT_EQ(Show(stand, 72), "int 1");
            EXPECT_EQ(G(72), "int 1");
            Self marker = Only(Object<69>());
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(Show(marker, 104), "int 0");
            EXPECT_EQ(Show(marker, 64), "int 180");
            EXPECT_NE(Show(e, vrt::kVarDirection), "int 270") << "turned towards the player";
        }
        // The replaced player is gone once the frame has run. In a case that does not start, the
        // same count shows the player was left in place.
        world.Frames(1);
        EXPECT_EQ(Count(Object<0>()), c.starts ? 0 : 1);
        // Takes away whatever either outcome can leave behind, since Only and Count in the next
        // case look at the whole world.
        for (int object : {0, 67, 69, 677, 1})
            for (Self s : Of(object)) Destroy(s);
        // The destroyed instances have to be cleared before the next case creates its own.
        world.Frames(1);
    }
}


// The countdown's last step opens the first conversation (the text box, object
// 68), and state 2 runs in that step: the box is up, so only the speed.
TEST_F(Encounter, TheFirstConversationOpensWhenTheCountdownIsOut) {
    Self e = Encounterer();
    New("p", 67, 500, 50);
    SetInt(Var(e, 63), 1);
    // A countdown already at 0 makes this very step the one that opens the text box.
    SetInt(Var(e, 61), 0);
    Object677_Step(e, e);
    EXPECT_EQ(Count(Object<68>()), 1);
    EXPECT_EQ(Show(e, vrt::kVarSpriteIndex), "sprite 1142");
    EXPECT_EQ(Show(e, 63), "int 2");
    EXPECT_EQ(Var(e, vrt::kVarImageSpeed).ToReal(), 0.2);
}

TEST_F(Encounter, AfterTheFirstConversationTheRiseRestartsAtFrameZero) {
    Self e = Encounterer();
    New("p", 67, 500, 50);
    SetInt(Var(e, 63), 2);
    SetReal(Var(e, vrt::kVarImageSpeed), 0.2);
    SetInt(Var(e, vrt::kVarImageIndex), 9);
    Object677_Step(e, e);
    EXPECT_EQ(Show(e, vrt::kVarSpriteIndex), "sprite 1140");
    // Frame 9 is discarded: the frame goes back to 0 and the same step adds its 0.125. An advance
    // without the restart would give 9.125.
    EXPECT_EQ(Var(e, vrt::kVarImageIndex).ToReal(), 0.125);
    EXPECT_EQ(Var(e, vrt::kVarImageSpeed).ToReal(), 0);
    // The encounterer was created at y 200.
    EXPECT_NEAR(Y(e), 199.5, 1e-9) << "half a pixel up";
}

// The step that finds frame 15 runs states 3 and 4 too: the second
// conversation (15 -> 15.125), then the hand-back waits for its box (15.25).
TEST_F(Encounter, TheEndOfTheRiseRunsTheNextStatesInTheSameStep) {
    Self e = Encounterer();
    New("p", 67, 500, 50);
    SetInt(Var(e, 63), 2);
    // The restart leaves the speed at 0, so this stands for a rise already under way. Frame 15 is
    // kept and counted on from, where a speed of 0.2 led to a restart in the test above.
    SetInt(Var(e, vrt::kVarImageSpeed), 0);
    SetInt(Var(e, vrt::kVarImageIndex), 15);
    Object677_Step(e, e);
    EXPECT_EQ(Show(e, 63), "int 4");
    EXPECT_EQ(Var(e, vrt::kVarImageIndex).ToReal(), 15.25);
    EXPECT_EQ(Count(Object<68>()), 1);
    EXPECT_EQ(Count(Object<67>()), 1) << "the hand-back waits";
    // The box opened by the first step is still up, so state 4 goes on waiting and only its
    // animation runs: from 15.25 the frame falls back to 12.
    Object677_Step(e, e);
    EXPECT_EQ(Var(e, vrt::kVarImageIndex).ToReal(), 12) << "the loop starts over";
}

TEST_F(Encounter, TheHandBackKeepsTheViewWhereItWas) {
    Self e = Encounterer();
    Self stand = New("p", 67, 500, 50);
    SetInt(Var(stand, 49), 3);
    New("marker", 69, 500, 50);
    New("control", 1, 0, 0);
    SetInt(Global(58), 4);
    SetInt(Var(e, 63), 4);
    Tmp vx = View0(vrt::Builtins().view_xview);
    // Written through the reference that View0 returned. 33 and 44 are unequal and not zero, so a
    // view that is reset or has its axes swapped would show.
    SetInt(vx, 33);
    Tmp vy = View0(vrt::Builtins().view_yview);
    SetInt(vy, 44);
    Object677_Step(e, e);
    world.Frames(0);
    EXPECT_EQ(Show(e, 63), "int 5");
    EXPECT_EQ(ViewX(), 33);
    EXPECT_EQ(ViewY(), 44);
    Self player = Only(Object<0>());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(Show(player, 85), "int 0");
    EXPECT_EQ(Show(player, 49), "int 3");
    EXPECT_EQ(Show(player, 72), "int 1");
    EXPECT_EQ(Show(player, 58), "int 4");
    // Read through variable 42 and not by object number, because an instance of object 1 already
    // existed before the step.
    Self control = InstanceOf(Var(e, 42));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Show(control, 104), "int 15");
    EXPECT_EQ(Show(control, 64), "int 180");
    world.Frames(1);
    EXPECT_EQ(Count(Object<67>()), 0);
    EXPECT_EQ(Count(Object<69>()), 0);
    EXPECT_EQ(Count(Object<1>()), 1);
}

// The take-out 14 pixels behind (facing 270: behind is up): a player showing
// sprite 1 or 133 drops nothing and is marked; any other drops its item at
// 70 to 110 degrees off its facing.
TEST_F(Encounter, TheTakeOutRemovesThePlayerAndHandsOverToTheTimedTakeover) {
    struct Case {
        int sprite;
        bool drops;
    };
    for (const Case& c : std::vector<Case>{{1, false}, {133, false}, {114, true}}) {
        SCOPED_TRACE(c.sprite);
        Self e = Encounterer();
        // Chosen to be traced: the takeover below must show 30 - 180 = -150, the encounterer's
        // angle turned half round.
        SetInt(Var(e, vrt::kVarImageAngle), 30);
        SetInt(Var(e, 63), 5);
        // 11 pixels from the take-out point at y 186, which is near enough. A later test places
        // the player 13 pixels away on the far side, where nothing happens.
        Self p = New("p", 0, 500, 186 + 11);
        Set(Var(p, vrt::kVarSpriteIndex), c.sprite == 1 ? Sprite<1>() : c.sprite == 133 ? Sprite<133>() : Sprite<114>());
        // Facing 0 makes the drop easy to work out: its left is 90 degrees, straight up, and the
        // item's direction lies around 90.
        SetInt(Var(p, 43), 0);
        Object677_Step(e, e);
        // The player can still be read here because the frame that clears it has not run yet.
        EXPECT_EQ(Show(p, 87), c.drops ? "undefined" : "int 1");
        const std::vector<Self> items = All(Object<29>());
        ASSERT_EQ(items.size(), c.drops ? 1u : 0u);
        if (c.drops) {
            EXPECT_GE(Var(items[0], vrt::kVarDirection).ToReal(), 70);
            EXPECT_LT(Var(items[0], vrt::kVarDirection).ToReal(), 110);
            EXPECT_GE(Var(items[0], vrt::kVarSpeed).ToReal(), 1);
            EXPECT_LT(Var(items[0], vrt::kVarSpeed).ToReal(), 3);
            EXPECT_EQ(Show(items[0], 49), "int 0");
            EXPECT_NEAR(X(items[0]), 500, 1e-9);
            EXPECT_NEAR(Y(items[0]), 197 - 8, 1e-9) << "8 pixels to the facing's left";
        }
        Self next = Only(Object<678>());
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(Var(next, vrt::kVarImageAngle).ToReal(), -150);
        world.Frames(1);
        EXPECT_EQ(Count(Object<677>()), 0);
        EXPECT_EQ(Count(Object<0>()), 0);
        for (int object : {29, 678})
            for (Self s : Of(object)) Destroy(s);
        world.Frames(1);
    }
}

// At y 173 the player is 13 pixels beyond the take-out point, so state 5 neither creates object
// 678 nor removes the player.
TEST_F(Encounter, APlayerNotYetBehindIsLeftAlone) {
    Self e = Encounterer();
    SetInt(Var(e, 63), 5);
    New("p", 0, 500, 186 - 13);
    Object677_Step(e, e);
    EXPECT_EQ(Count(Object<678>()), 0);
    EXPECT_EQ(Count(Object<0>()), 1);
}

// ------------------------------------------------------------ takeovers

// A frame test matches while round(image_index) is the frame after the
// step's 0.15, and only with the cooldown out after the step's decrement.
TEST_F(Takeovers, TheTimedBurstsFireOnTheirFramesWithTheCooldownOut) {
    struct Case {
        double frame;
        int cooldown;
        bool throws;
        int left;  // the cooldown afterwards
    };
    // The step adds 0.15 first: 7.35 becomes 7.5 and rounds to the firing frame 8, while 7.3
    // becomes 7.45 and rounds to 7. A cooldown of 1 reaches 0 in the step and allows the throw,
    // which sets it to 10; a cooldown of 2 stops at 1 and blocks it. One already at 0 stays there.
    for (const Case& c : std::vector<Case>{{7.35, 0, true, 10}, {7.3, 0, false, 0}, {7.35, 1, true, 10},
                                           {7.35, 2, false, 1}}) {
        SCOPED_TRACE(std::to_string(c.frame) + " cooldown " + std::to_string(c.cooldown));
        Self t = New("t", 678, 300, 300);
        SetReal(Var(t, vrt::kVarImageIndex), c.frame);
        SetInt(Var(t, 61), c.cooldown);
        // A throw plays one of the two sounds, so their sum is compared. The counts run on from
        // case to case, hence the difference from the value before the step.
        const long before = Played(12) + Played(17);
        Object678_Step(t, t);
        EXPECT_EQ(Var(t, 61).ToInt(), c.left);
        EXPECT_EQ(Count(Object<591>()), c.throws ? 1 : 0);
        EXPECT_EQ(Played(12) + Played(17) - before, c.throws ? 1 : 0);
        if (c.throws) {
            EXPECT_EQ(Show(InstanceOf(Var(t, 212)), vrt::kVarSpriteIndex), "sprite 1448");
        }
        for (int object : {591, 678})
            for (Self s : Of(object)) Destroy(s);
        world.Frames(1);
    }
}

// The flag in global 69 guards object 182 alone. The pieces, global 70 and variable 101 come out
// the same with the flag clear or set, and the flag ends at 1 both times.
TEST_F(Takeovers, TheLastBurstRemovesOnlyWhileTheOneShotFlagIsClear) {
    for (int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        SetInt(Global(69), flag);
        // Set back so that the 5 read below comes from this pass and not from the one before.
        SetInt(Global(70), 0);
        Self t = New("t", 678, 300, 300);
        // 71.6 + 0.15 = 71.75, which rounds to frame 72.
        SetReal(Var(t, vrt::kVarImageIndex), 71.6);
        Object678_Step(t, t);
        EXPECT_EQ(Count(Object<182>()), flag == 0 ? 1 : 0);
        EXPECT_EQ(G(69), "int 1");
        EXPECT_EQ(G(70), "int 5");
        EXPECT_EQ(Count(Object<32>()), 8);
        EXPECT_EQ(Count(Object<13>()), 12);
        EXPECT_EQ(Show(t, 101), "int 1");
        for (int object : {182, 32, 13, 678})
            for (Self s : Of(object)) Destroy(s);
        world.Frames(1);
    }
}

// The end: the ember, the remains, the returned player, and the award booked
// after the destroy (600 + 400 x global 48); a saved kill count that is no
// index still advances, nothing recorded.
TEST_F(Takeovers, TheTimedTakeoverEndsWithThePlayerBackAndTheAward) {
    SetInt(Global(48), 2);
    SetInt(Global(72), 1);
    SetInt(Global(58), 6);
    SetInt(Global(76), -3);
    Self t = New("t", 678, 300, 300);
    // An angle of 90 puts the ember's offset wholly on the y axis and is recognisable when it
    // turns up again on the remains.
    SetInt(Var(t, vrt::kVarImageAngle), 90);
    SetInt(Var(t, vrt::kVarImageIndex), 82);
    Object678_Step(t, t);
    Self player = Only(Object<0>());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 1");
    EXPECT_EQ(Show(player, 72), "int 1");
    EXPECT_EQ(Show(player, 58), "int 6");
    EXPECT_EQ(Show(player, 13), "int 30");
    Self remains = Only(Object<12>());
    ASSERT_NE(remains, nullptr);
    EXPECT_EQ(Show(remains, vrt::kVarSpriteIndex), "sprite 1151");
    EXPECT_EQ(Var(remains, vrt::kVarImageAngle).ToReal(), 90);
    Self ember = Only(Object<16>());
    ASSERT_NE(ember, nullptr);
    // 24 pixels up from the takeover's y of 300.
    EXPECT_NEAR(Y(ember), 276, 1e-9);
    EXPECT_EQ(G(105), "int 1400");
    EXPECT_EQ(G(76), "int -2");
    EXPECT_EQ(Messages(), std::vector<std::string>{"string \"T1517\""});
    world.Frames(1);
    EXPECT_EQ(Count(Object<678>()), 0);
}

TEST_F(Takeovers, TheCameraTakeoverEndsAtFrameTenAndAQuarter) {
    struct Case {
        double frame;
        bool ends;
    };
    // The step adds 0.25, so 10.2 only reaches 10.45 and goes on, while 10.25 reaches 10.5 and
    // ends.
    for (const Case& c : std::vector<Case>{{10.2, false}, {10.25, true}}) {
        SCOPED_TRACE(c.frame);
        SetInt(Global(48), 1);
        SetInt(Global(175), 0);
        SetInt(Global(58), 0);
        Self t = New("t", 679, 300, 300);
        SetInt(Var(t, 112), 1);
        SetReal(Var(t, vrt::kVarImageIndex), c.frame);
        Object679_Step(t, t);
        EXPECT_EQ(Count(Object<0>()), c.ends ? 1 : 0);
        if (c.ends) {
            Self player = Only(Object<0>());
            EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 1128");
            EXPECT_EQ(Show(player, 13), "int 10");
            EXPECT_EQ(G(105), "int 600") << "200 + 400 x 1";
            EXPECT_EQ(Count(Object<32>()), 1) << "the remains' smoke";
        } else {
            EXPECT_EQ(Var(t, vrt::kVarImageIndex).ToReal(), 10.45);
        }
        for (int object : {0, 12, 16, 32, 679})
            for (Self s : Of(object)) Destroy(s);
        // The award is added to this global, so it returns to 0 for the 600 to be exact.
        SetInt(Global(105), 0);
        world.Frames(1);
    }
}

// With global 58 at 11 the player comes back as object 43 instead of object 0. Sprite 114 in
// global 194 decides its count in variable 49, yet the sprite it shows remains 1128.
TEST_F(Takeovers, TheCameraTakeoverUnderMaskElevenKeepsItsSpriteButTakesTheCount) {
    SetInt(Global(58), 11);
    SetInt(Global(175), 1);
    Set(Global(194), Sprite<114>());
    Self t = New("t", 679, 300, 300);
    SetInt(Var(t, 112), 1);
    SetReal(Var(t, vrt::kVarImageIndex), 10.25);
    Object679_Step(t, t);
    Self player = Only(Object<43>());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(Show(player, vrt::kVarSpriteIndex), "sprite 1128");
    // Works out the expected count by running the same script for sprite 114 on a second instance,
    // so no number is written into the test. It is created after the Only call above, which would
    // otherwise find two instances of object 43.
    Self probe = New("probe", 43, 0, 0);
    Set(Var(probe, vrt::kVarSpriteIndex), Sprite<114>());
    Tmp sprite = Box(Var(probe, vrt::kVarSpriteIndex));
    Tmp unused = CallScript(scripts::SetVar49ForConstant, probe, probe, sprite);
    EXPECT_EQ(Show(player, 49), Show(probe, 49)) << "the count of sprite 114";
    // Two undefined values would also compare equal, so this makes sure that a count was really
    // set.
    EXPECT_NE(Show(player, 49), "undefined");
}

TEST_F(Takeovers, TheFrameNineBurstComesOnceAndTheViewFollowsEveryStep) {
    SetInt(Global(48), 0);
    Self t = New("t", 679, 900, 100);
    // One step of 0.25 lands exactly on frame 9; the second step, at 9.25, must not throw the
    // pieces again.
    SetReal(Var(t, vrt::kVarImageIndex), 8.75);
    Tmp vx = View0(vrt::Builtins().view_xview);
    // The takeover stands at x 900, well to the right, so a view starting at 0 has to move by a
    // positive amount in both steps.
    SetInt(vx, 0);
    Object679_Step(t, t);
    EXPECT_EQ(Count(Object<13>()), 8);
    EXPECT_EQ(Played(6), 1);
    EXPECT_EQ(Var(All(Object<13>())[0], vrt::kVarFriction).ToReal(), 0.1);
    const double afterOne = ViewX();
    EXPECT_GT(afterOne, 0) << "eased towards the instance";
    Object679_Step(t, t);
    EXPECT_EQ(Count(Object<13>()), 8) << "only once";
    EXPECT_GT(ViewX(), afterOne);
}

TEST_F(Takeovers, ThePressTakeoverEndsOnlyAtElevenPressesAndFrameZero) {
    struct Case {
        int presses;
        double frame;
        bool ends;
    };
    // Each failing case breaks one condition and keeps the other: enough presses between frames,
    // then frame 0 with one press too few.
    for (const Case& c : std::vector<Case>{{11, 0, true}, {11, 0.5, false}, {10, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.presses) + " at " + std::to_string(c.frame));
        Self t = New("t", 680, 300, 300);
        SetInt(Var(t, 101), c.presses);
        SetReal(Var(t, vrt::kVarImageIndex), c.frame);
        Object680_Step(t, t);
        EXPECT_EQ(Count(Object<0>()), c.ends ? 1 : 0);
        EXPECT_EQ(Count(Object<12>()), c.ends ? 1 : 0);
        for (int object : {0, 12, 16, 680})
            for (Self s : Of(object)) Destroy(s);
        world.Frames(1);
    }
}

TEST_F(Takeovers, ThePressTakeoversRemainsFollowTheirSprite) {
    for (bool first : {true, false}) {
        SCOPED_TRACE(first);
        SetInt(Global(48), 1);
        SetInt(Global(105), 0);
        Self t = New("t", 680, 300, 300);
        SetInt(Var(t, vrt::kVarImageAngle), 0);
        // Variable 241 holds the sprite that decides the remains: 422 is kept as it is, and sprite
        // 1, standing for a different one, gives 648.
        Set(Var(t, 241), first ? Sprite<422>() : Sprite<1>());
        SetInt(Var(t, 101), 11);
        SetInt(Var(t, vrt::kVarImageIndex), 0);
        Object680_Step(t, t);
        Self remains = Only(Object<12>());
        ASSERT_NE(remains, nullptr);
        EXPECT_EQ(Show(remains, vrt::kVarSpriteIndex), first ? "sprite 422" : "sprite 648");
        EXPECT_EQ(Var(remains, vrt::kVarImageIndex).ToReal(), 11);
        // At image angle 0 the ember lies 11 pixels to the right of x 300.
        EXPECT_NEAR(X(Only(Object<16>())), 311, 1e-9);
        // 600 + 400 x 1, exact because global 105 is cleared on each pass.
        EXPECT_EQ(G(105), "int 1000");
        EXPECT_EQ(G(30), "real -180");
        for (int object : {0, 12, 16, 680})
            for (Self s : Of(object)) Destroy(s);
        world.Frames(1);
    }
}

// ------------------------------------------------------------ view leader

TEST_F(Takeovers, TheViewLeaderFollowsEachSceneCharacterInTurn) {
    // Puts view 0 at a known position, since the expected values are measured from where the view
    // stood before the leader's step.
    auto view = [&](double x, double y) {
        Tmp vx = View0(vrt::Builtins().view_xview);
        SetReal(vx, x);
        Tmp vy = View0(vrt::Builtins().view_yview);
        SetReal(vy, y);
    };
    Tmp w = View0(vrt::Builtins().view_wview);
    // 640 by 360 puts the view's centre 320 to the right of and 180 below its corner, the offsets
    // that the expected values use.
    SetInt(w, 640);
    Tmp h = View0(vrt::Builtins().view_hview);
    SetInt(h, 360);
    Self leader = New("l", 698, 0, 0);
    view(0, 0);
    Object698_Step(leader, leader);
    EXPECT_EQ(ViewX(), 0) << "no scene character: nothing";

    Self a = New("a", 655, 820, 180);
    // The 9 is a marker: it must survive the step with the text box up and become 0 in the first
    // step that follows the character.
    SetInt(Var(a, 74), 9);
    New("box", 68, 0, 0);
    Object698_Step(leader, leader);
    EXPECT_EQ(ViewX(), 0);
    EXPECT_EQ(Show(a, 74), "int 9") << "nothing while a text box is up";
    for (Self s : Of(68)) Destroy(s);
    world.Frames(1);

    // Measured from 0 again, whatever the frame above did to the view.
    view(0, 0);
    Object698_Step(leader, leader);
    // The view's centre starts at x 320, so the way is 820 - 320 = 500 and a tenth of it is 50.
    EXPECT_NEAR(ViewX(), 50, 0.1) << "a tenth of the way to (820, 180)";
    EXPECT_EQ(Show(a, 74), "int 0");

    Self b = New("b", 655, 320, 180);
    view(0, 0);
    // Both characters are followed within one step, each from where the last one left the view: 0
    // to 50 for the first, then 50 + (320 - 370) x 0.1 = 45 for the second.
    Object698_Step(leader, leader);
    // The view's y stays: both stand on the view centre's row.
    EXPECT_NEAR(ViewX(), 50 + (320 - (50 + 320)) * 0.1, 1e-9) << "then from there towards the second";
    // About 367.15, the distance from the second character to the point (640, 360).
    EXPECT_NEAR(Var(b, 59).ToReal(), vrt::Builtin_point_distance(320, 180, 640, 360), 1e-9);

    Self second = New("l2", 698, 0, 0);
    view(0, 0);
    Object698_Step(leader, leader);
    Object698_Step(second, second);
    // The second leader starts from the 45 left by the first one: 45 + (820 - 365) x 0.1 = 90.5,
    // then 90.5 + (320 - 410.5) x 0.1 = 81.45.
    const double third = 45 + (820 - (45 + 320)) * 0.1;
    EXPECT_NEAR(ViewX(), third + (320 - (third + 320)) * 0.1, 1e-9) << "two leaders follow twice";
}
}  // namespace
}  // namespace vgame_test
