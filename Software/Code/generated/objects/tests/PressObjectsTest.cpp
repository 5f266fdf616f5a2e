// The presses anywhere on the screen: the loose items taken from just ahead
// of object 44, the characters' talk presses, and room 113's reveal and
// choice. Events are fired through the dispatchers, so the other button's
// alias runs the same handler.
#include "Objects361aWorld.h"

namespace vgame_test {
namespace {

// The tests place objects at measured distances from a carrier, send a left or right press to one
// named instance through the dispatcher, and look at what was destroyed, opened or revealed.
// Instances get generated names because events and variables are addressed by name. An id is kept
// before a press that may destroy its instance, and looked up afterwards. Since a press needs
// several conditions at once, the refusal tests spoil one of them and leave the others fulfilled.
constexpr int kMouse = 6, kLeftPress = 53, kRightPress = 54;

// Common ground for the items, the talkers and room 113: an object 44 with a set facing, items
// with a known box, and presses by either button.
class PressObjects : public Objects361aWorld {
protected:
    // The carrier, object 44, at (100, 100) facing `angle` (its variable 43).
    Self Carrier(double angle, double x = 100, double y = 100) {
        Self c = Make(Name(), 44, x, y);
        SetReal(Var(c, 43), angle);
        return c;
    }
    // The event through the dispatcher; the world flushes the destroys after
    // it, so an instance is asked for by its id from then on.
    // An instance whose mask is its 16 x 16 sprite, upright (the creates
    // give some objects another mask, or a random angle that turns the box).
    Self Boxed(int object, double x, double y) {
        Self s = Make(Name(), object, x, y);
        world.SetVariable(NameOf(s), vrt::kVarMaskIndex, "sprite 1");
        SetReal(Var(s, vrt::kVarImageAngle), 0.0);
        return s;
    }
    // The result tells whether the event could be fired, not whether the press had an effect: rows
    // where nothing is taken assert it as well.
    bool Press(Self s, int number) { return world.FireEvent(NameOf(s), kMouse, number); }
    struct Id {
        int32_t id;
    };
    // Has to be called before the press, while the instance still exists; Gone then needs just the
    // number.
    Id Keep(Self s) { return Id{s->GetId()}; }
    bool Gone(Id kept) { return vrt::Host().FindInstanceTable(kept.id) == nullptr; }
};

TEST_F(PressObjects, TheItemIsTakenFromJustAheadOfTheCarrier) {
    struct Case {
        const char* name;
        bool player;  // an instance of object 0 in the room
        double angle, itemX;
        int button;
        bool taken;
    };
    // Items at 110 and 90 are both 10 pixels from the carrier, so their boxes overlap its own
    // equally. Which one is taken depends on the facing alone: 90 is refused at angle 0 and taken
    // at 180. The last row repeats the first without object 0 and gets nothing.
    for (const Case& c : {Case{"ahead", true, 0, 110, kRightPress, true},
                          Case{"ahead, the other button", true, 0, 110, kLeftPress, true},
                          Case{"behind, touching", true, 0, 90, kRightPress, false},
                          Case{"behind, facing it", true, 180, 90, kRightPress, true},
                          Case{"ahead without the player", false, 0, 110, kRightPress, false}}) {
        SCOPED_TRACE(c.name);
        Clear({0, 44, 366});
        Carrier(c.angle);
        if (c.player) Make(Name(), 0, 600, 600);  // the carrier stays object 44's first instance
        const Id item = Keep(Boxed(366, c.itemX, 100));
        // Starting from 5 makes both outcomes visible: a taken item resets the global to 0, a
        // refused press leaves the 5.
        Fresh(609, 5);
        const long before = Played(9);
        ASSERT_TRUE(Press(vrt::Host().FindInstanceTable(item.id), c.button));
        EXPECT_EQ(Gone(item), c.taken);
        EXPECT_EQ(G(609), c.taken ? "int 0" : "int 5");
        EXPECT_EQ(Played(9) - before, c.taken ? 1 : 0);
    }
}

TEST_F(PressObjects, OnePressTakesEveryItemInReach) {
    Carrier(0);
    Make(Name(), 0, 600, 600);
    Self a = Boxed(366, 110, 100);
    Self b = Boxed(366, 112, 104);
    const long before = Played(9);
    // Both ids are kept before the first press. The second press must still succeed after the
    // first item is gone, with a sound for each.
    const Id keptA = Keep(a), keptB = Keep(b);
    Press(a, kRightPress);
    Press(b, kRightPress);
    EXPECT_TRUE(Gone(keptA));
    EXPECT_TRUE(Gone(keptB));
    EXPECT_EQ(Played(9) - before, 2);
}

TEST_F(PressObjects, TheLooseItemsStartStillAndSpinEitherWay) {
    // 427: angle, one of nine looks, the spin sense; 428 has no look draw.
    ASSERT_TRUE(world.DefineSprite(1400, 16, 16, 9));
    struct Case {
        int object;
        std::vector<double> draws;
        int taken;
        const char* spin;
    };
    for (const Case& c : {Case{427, {0.25, 0.5, 0.75}, 3, "int 1"}, Case{428, {0.25, 0.25}, 2, "int -1"}}) {
        SCOPED_TRACE(c.object);
        // The draws are used in order. For 427, 0.25 of a full turn is 90 degrees, 0.5 picks the
        // look and 0.75 gives spin 1; for 428, the first 0.25 is again 90 degrees and the second
        // gives spin -1. The number taken shows that no draw is added or skipped.
        ScriptedRandom draws(c.draws);
        Self s = world.Create(Name(), c.object, 0, 0);
        EXPECT_EQ(draws.Taken(), c.taken);
        EXPECT_DOUBLE_EQ(Var(s, vrt::kVarImageAngle).ToReal(), 90);
        EXPECT_EQ(Var(s, vrt::kVarImageSpeed).ToReal(), 0);
        EXPECT_EQ(Show(s, 43), "int 45");
        EXPECT_EQ(Show(s, 267), c.spin);
        EXPECT_EQ(Show(s, 79), "int 0");
    }
}

TEST_F(PressObjects, ACollectableItemIsPickedUpByEitherButton) {
    // Without object 44 nothing is taken (the angle is never read).
    for (int object : {427, 428}) {
        Self item = Boxed(object, 110, 100);
        // The item is marked collectable, so the missing object 44 is what refuses the press.
        SetInt(Var(item, 79), 1);
        ASSERT_TRUE(Press(item, kRightPress));
        EXPECT_EQ(Played(9), 0);
    }
    Clear({427, 428});
    Carrier(0);
    struct Case {
        const char* name;
        int collectable;
        double itemX;
        bool taken;
    };
    for (int button : {kLeftPress, kRightPress}) {
        for (int object : {427, 428}) {
            // The first row overlaps the carrier but has variable 79 at 0, so the flag alone
            // refuses it. The other two have the flag set and differ in the side.
            for (const Case& c : {Case{"not yet collectable, overlapping", 0, 104, false},
                                  Case{"ahead", 1, 110, true}, Case{"the same gap behind", 1, 78, false}}) {
                SCOPED_TRACE(std::to_string(object) + " " + c.name + " " + std::to_string(button));
                Self item = Boxed(object, c.itemX, 100);
                SetInt(Var(item, 79), c.collectable);
                // Items refused by earlier rows stay in the room. That does no harm, as the press
                // goes to one named item, its id is checked, and the sounds are counted from here.
                const long before = Played(9);
                const Id kept = Keep(item);
                ASSERT_TRUE(Press(item, button));
                EXPECT_EQ(Gone(kept), c.taken);
                EXPECT_EQ(Played(9) - before, c.taken ? 1 : 0);
            }
        }
    }
}

// Characters that open a dialogue, object 68, when object 44 stands at their test point. Variable
// 85 of object 44 is the talk flag, and variable 107 of the character counts its talks.
class Talkers : public PressObjects {
protected:
    // A character at (200, 200) with object 44 standing at (200, 200 + dy),
    // talk flag set, and object 67 (made after it: object 44's first
    // instance stays the carrier).
    Self Character(int object, double dy) {
        carrier = Carrier(0, 200, 200 + dy);
        SetInt(Var(carrier, 85), 1);
        if (CountOf(67) == 0) Make(Name(), 67, 900, 600);
        return Make(Name(), object, 200, 200);
    }
    // Closes the dialogue and sets the talk flag again.
    void Ready() {
        // An open dialogue refuses the next press and opening one drops the talk flag, so both
        // have to be put back before a further talk can be tried.
        Clear({68});
        SetInt(Var(carrier, 85), 1);
    }
    Self carrier = nullptr;
};

TEST_F(Talkers, EachTalksOnlyWithObject44AtItsTestPoint) {
    struct Case {
        const char* name;
        int object;
        double dy;
        bool opens;
    };
    // The test point lies below 378 and above 379. At a distance of 8 the boxes overlap, but 378
    // still refuses, so touching is not enough.
    for (const Case& c : {Case{"378, 32 below", 378, 32, true}, Case{"378, 32 above", 378, -32, false},
                          Case{"378, touching where it stands", 378, 8, false},
                          Case{"379, 32 above", 379, -32, true}, Case{"379, 32 below", 379, 32, false}}) {
        SCOPED_TRACE(c.name);
        Clear({44, 67, 68, 378, 379});
        Self s = Character(c.object, c.dy);
        SetInt(Var(carrier, vrt::kVarImageIndex), 0);
        ASSERT_TRUE(Press(s, kRightPress));
        EXPECT_EQ(CountOf(68), c.opens ? 1 : 0);
        EXPECT_EQ(Show(s, 107), c.opens ? "int 1" : "int 0");
        // Opening uses up the talk flag; a refused press leaves it up.
        EXPECT_EQ(Show(carrier, 85), c.opens ? "int 0" : "int 1");
    }
}

TEST_F(Talkers, APressIsRefusedWhileSomethingIsMissing) {
    enum class Spoil { NoPlayer, Dialogue, FlagDown };
    struct Case {
        const char* name;
        Spoil spoil;
    };
    for (const Case& c : {Case{"no object 67", Spoil::NoPlayer}, Case{"a dialogue on screen", Spoil::Dialogue},
                          Case{"talk flag 0", Spoil::FlagDown}}) {
        for (int object : {378, 379}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(object));
            Clear({44, 67, 68, 378, 379});
            // The carrier stands on the side that works for the object, so without the spoiling
            // below the press would open a dialogue.
            Self s = Character(object, object == 378 ? 32 : -32);
            if (c.spoil == Spoil::NoPlayer) Clear({67});
            if (c.spoil == Spoil::Dialogue) Make(Name(), 68, 800, 50);
            if (c.spoil == Spoil::FlagDown) SetInt(Var(carrier, 85), 0);
            // Counted before the press, because the dialogue row already has one box on screen.
            const int boxes = CountOf(68);
            Press(s, kLeftPress);
            EXPECT_EQ(CountOf(68), boxes);
            EXPECT_EQ(Show(s, 107), "int 0");
        }
    }
}

TEST_F(Talkers, The378TalksOnceAnd379FourTimes) {
    Self once = Character(378, 32);
    for (int k = 0; k < 3; ++k) {
        // Restoring the conditions before each press leaves the character's own count as the one
        // thing that can refuse it.
        Ready();
        Press(once, kRightPress);
        EXPECT_EQ(CountOf(68), k == 0 ? 1 : 0);
        EXPECT_EQ(Show(once, 107), "int 1");
    }
    Clear({44, 67, 68});
    Self four = Character(379, -32);
    // The count goes up with each talk and stays at 4 once the talks are used up, while the fifth
    // and sixth press open nothing.
    const char* counts[] = {"int 1", "int 2", "int 3", "int 4", "int 4", "int 4"};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        Ready();
        Press(four, kLeftPress);
        EXPECT_EQ(CountOf(68), k < 4 ? 1 : 0);
        EXPECT_EQ(Show(four, 107), counts[k]);
    }
}

TEST_F(Talkers, TheWritesReachObject44sFirstInstanceOnly) {
    // Made before the others, so this is the first instance although it stands far from the
    // character. The one at the test point lets the dialogue open, but the talk flag that drops is
    // this one's. All three flags start at 1 so that the write can be traced.
    Self first = Carrier(0, 700, 600);
    SetInt(Var(first, 85), 1);
    Self s = Character(378, 32);  // the second instance stands at the test point
    Self third = Carrier(0, 700, 650);
    SetInt(Var(third, 85), 1);
    Press(s, kRightPress);
    EXPECT_EQ(CountOf(68), 1);
    EXPECT_EQ(Show(first, 85), "int 0");
    EXPECT_EQ(Show(carrier, 85), "int 1");
    EXPECT_EQ(Show(third, 85), "int 1");
}

class RevealAndChoice : public PressObjects {
protected:
    // A failed ASSERT inside a helper returns from the helper alone, so the calling test would
    // carry on.
    void Enter113() {
        ASSERT_TRUE(world.EnterRoom(113));
        StubTrace().clear();
    }
    void Hidden(Self s) { SetInt(Var(s, vrt::kVarVisible), 0); }
};

TEST_F(RevealAndChoice, FacingTheSwitchInRoom113RevealsTheChoicesOnce) {
    // Creation sets variable 359 by the room: 0 here and 1 in room 113, where the switch is armed.
    Self outside = Make(Name(), 405, 200, 200);
    EXPECT_EQ(Show(outside, 359), "int 0");
    Clear({405});
    Enter113();
    Self sw = Boxed(405, 200, 200);
    EXPECT_EQ(Show(sw, 359), "int 1");
    Self choice = Make(Name(), 406, 300, 300);
    Self other = Make(Name(), 407, 340, 300);
    Hidden(choice);
    Hidden(other);
    // From x 188 the point 12 pixels ahead is 200, right on the switch, when facing 0. Facing 180
    // it is 176, which is 24 from the switch and misses its box.
    Self away = Boxed(67, 188, 200);
    SetReal(Var(away, 43), 180.0);  // facing away: its point 12 px behind misses
    Press(sw, kLeftPress);
    EXPECT_EQ(Show(choice, vrt::kVarVisible), "int 0");
    SetReal(Var(away, 43), 0.0);
    Press(sw, kRightPress);
    EXPECT_EQ(Show(choice, vrt::kVarVisible), "int 1");
    EXPECT_EQ(Show(other, vrt::kVarVisible), "int 1");
    EXPECT_EQ(Show(sw, 359), "int 0");
    // The reveal has disarmed the switch, so hiding the choice again and pressing from the same
    // place must leave it hidden.
    Hidden(choice);
    Press(sw, kLeftPress);
    EXPECT_EQ(Show(choice, vrt::kVarVisible), "int 0");
}

TEST_F(RevealAndChoice, OutsideRoom113ThePressDoesNothing) {
    Self sw = Boxed(405, 200, 200);
    // Armed by hand, since creation outside room 113 leaves it at 0; the refusal then comes from
    // the room itself.
    SetInt(Var(sw, 359), 1);
    Self choice = Make(Name(), 406, 300, 300);
    Hidden(choice);
    Boxed(67, 188, 200);
    Press(sw, kLeftPress);
    EXPECT_EQ(Show(choice, vrt::kVarVisible), "int 0");
    EXPECT_EQ(Show(sw, 359), "int 1");
}

TEST_F(RevealAndChoice, TheChoiceWaitsForItsDelayThenRunsWhole) {
    struct Case {
        const char* name;
        bool carrier;
        int button;
    };
    for (const Case& c : {Case{"left", true, kLeftPress}, Case{"right", true, kRightPress},
                          Case{"no object 44", false, kLeftPress}}) {
        SCOPED_TRACE(c.name);
        Clear({1, 23, 44, 313, 406, 407});
        Self level = Make(Name(), 1, 0, 0);
        SetInt(Var(level, 210), 0);
        Self carrier = nullptr;
        if (c.carrier) {
            carrier = Carrier(0, 500, 500);
            world.SetVariable(NameOf(carrier), vrt::kVarSpriteIndex, "sprite 5");
        }
        // The 7 stays when there is no object 44 to act on and becomes 1 when there is.
        Fresh(69, 7);
        Self choice = Make(Name(), 406, 300, 300);
        EXPECT_EQ(Show(choice, 13), "int 10");
        Make(Name(), 407, 340, 300);
        Make(Name(), 313, 380, 300);
        Hidden(choice);
        // Creation starts the delay at 10. Clearing it while the choice is hidden leaves
        // visibility as the one thing refusing this press; the next press turns it round, visible
        // with a delay of 3.
        SetInt(Var(choice, 13), 0);
        const Id kept = Keep(choice);
        Press(choice, c.button);  // invisible: nothing
        EXPECT_FALSE(Gone(kept));
        SetInt(Var(choice, vrt::kVarVisible), 1);
        SetInt(Var(choice, 13), 3);
        Press(choice, c.button);  // the delay still runs: nothing
        EXPECT_FALSE(Gone(kept));
        EXPECT_EQ(CountOf(23), 0);
        SetInt(Var(choice, 13), 0);
        // With both conditions met the whole effect comes at once: the choice, 407 and 313 go,
        // object 23 appears at the choice's place and variable 210 of object 1 becomes 10. This
        // does not depend on object 44, whose absence skips only global 69 and the carrier's
        // sprite.
        Press(choice, c.button);
        EXPECT_TRUE(Gone(kept));
        EXPECT_EQ(CountOf(407), 0);
        EXPECT_EQ(CountOf(313), 0);
        EXPECT_EQ(Show(level, 210), "int 10");
        ASSERT_EQ(Of(23).size(), 1u);
        EXPECT_EQ(X(Of(23)[0]), 300);
        EXPECT_EQ(Y(Of(23)[0]), 300);
        EXPECT_EQ(G(69), c.carrier ? "int 1" : "int 7");
        if (carrier != nullptr) {
            EXPECT_EQ(Show(carrier, vrt::kVarSpriteIndex), "sprite 1");
        }
    }
}

}  // namespace
}  // namespace vgame_test
