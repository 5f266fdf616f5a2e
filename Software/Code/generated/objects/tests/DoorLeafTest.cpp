// The door leaf (object 420): its creation, the swing away from whatever
// touches it, heavy actors, and the knock-down of an ordinary actor by a
// fast door with its body, text, sound, score and item.
#include "Objects361aWorld.h"

namespace vgame::handlers {
// Checks the door leaf's create event and its collision handlers by calling them with a door and a
// toucher. Variable 57 holds the swing, whose sign is its direction, and variable 141 the state
// that records who pushed last. One table covers touches that only push the door or do nothing; a
// second covers fast doors that knock an ordinary actor down, with the body, message, score and
// item that follow. A last fixture repeats the knock-down for an actor that is armed first.
void Object420_Create(Self self, Self other);
void Object420_Collision6(Self self, Self other);
void Object420_Collision44(Self self, Self other);
void Object420_Collision193(Self self, Self other);
void Object420_Collision320(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class DoorLeaf : public Objects361aWorld {
protected:
    using Objects361aWorld::Objects361aWorld;
    Self Door(double swing, int state, int solid = 0) {
        Self d = world.Create(Name(), 420, 300, 300);
        // Creation moves the door 5 to the right, so x is written back to 300, the place the cases
        // reckon from.
        SetReal(Var(d, vrt::kVarX), 300.0);
        SetReal(Var(d, 57), swing);
        SetInt(Var(d, 141), state);
        SetInt(Var(d, vrt::kVarSolid), solid);
        return d;
    }
    Self Toucher(int object, double x, double y, int sprite = 114) {
        Self t = world.Create(Name(), object, x, y);
        // The position is written again after creation, so the cases hold whatever the create
        // event did to it.
        SetReal(Var(t, vrt::kVarX), x);
        SetReal(Var(t, vrt::kVarY), y);
        // Rebuilds the name of the instance just created from the counter, so no other Name() call
        // may come between the creation and this line.
        world.SetVariable("i" + std::to_string(made), 7, "sprite " + std::to_string(sprite));
        return t;
    }
};

TEST_F(DoorLeaf, CreationAndTheSwingAway) {
    Self d = world.Create("door", 420, 100, 100);
    // The create event shifts the leaf by 5: 100 becomes 105.
    EXPECT_EQ(X(d), 105);
    EXPECT_EQ(Show(d, 57), "int 0");
    EXPECT_EQ(Show(d, 141), "int 0");
    struct Case {
        const char* name;
        void (*handler)(Self, Self);
        int toucher;
        double swing;
        int solid;
        double ox, oy;
        double after;
        const char* state;
        long sound13;
    };
    // The door at (300, 300), angle 0: the point 32 along the leaf is at x 300.
    const std::vector<Case> cases = {
        {"44, above and left: -8, sound below 2", Object420_Collision44, 44, 0, 0, 290, 290, -8, "int 1", 1},
        {"193, above and right: 8", Object420_Collision193, 193, 0, 0, 310, 290, 8, "int 2", 1},
        {"320, level, left of the point: -8", Object420_Collision320, 320, 0, 0, 299, 300, -8, "int 2", 1},
        {"44, level, right of the point: 8", Object420_Collision44, 44, 0, 0, 301, 300, 8, "int 1", 1},
        {"exactly 3.5 is slow, exactly 2 plays no sound", Object420_Collision44, 44, 3.5, 0, 290, 290, -8, "int 1", 0},
        {"fast: the state only", Object420_Collision193, 193, -3.6, 0, 290, 290, -3.6, "int 2", 0},
        {"solid: nothing", Object420_Collision44, 44, 0, 1, 290, 290, 0, "int 5", 0},
        {"solid ignores actors too", Object420_Collision6, 6, 6, 1, 290, 290, 6, "int 5", 0},
        {"heavy 41, fast: swings away, state kept", Object420_Collision6, 41, 6, 0, 290, 290, -8, "int 5", 0},
        {"heavy 162, nearly still: state 2 and sound", Object420_Collision6, 162, 1, 0, 310, 290, 8, "int 2", 1},
        {"heavy 392, fast: never knocked down", Object420_Collision6, 392, -6, 0, 310, 290, 8, "int 5", 0},
        {"an actor at exactly 3.5: state 2, pushed", Object420_Collision6, 6, 3.5, 0, 290, 290, -8, "int 2", 0},
        {"an actor at exactly 2: no sound", Object420_Collision6, 6, 2, 0, 290, 290, -8, "int 2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // State 5 is a value none of these cases expects a handler to write, so an unchanged state
        // can be told from a rewritten one.
        Self door = Door(c.swing, 5, c.solid);
        const long before = Played(13);
        Self t = Toucher(c.toucher, c.ox, c.oy);
        c.handler(door, t);
        // A push sets the swing to 8 away from the toucher, whatever it was. A swing of size 3.5
        // still counts as slow and is pushed, while 3.6 is fast and, for 193, stays as it is.
        EXPECT_DOUBLE_EQ(Var(door, 57).ToReal(), c.after);
        EXPECT_EQ(Show(door, 141), c.state);
        // Sound 13 needs a swing below 2 in size before the push: 1 plays it, exactly 2 does not.
        // The difference from the earlier count isolates this one call.
        EXPECT_EQ(Played(13) - before, c.sound13);
        EXPECT_EQ(world.CountInstances(c.toucher), 1) << "nobody knocked down";
        // The door and toucher are removed each time, because the count above expects exactly one
        // toucher.
        Clear({6, 44, 193, 320, 420});
    }
}

TEST_F(DoorLeaf, AFastDoorKnocksAnActorDown) {
    struct Case {
        const char* name;
        double swing;
        int state;
        int sprite;
        int bits;  // the actor's variable 92 against global 623 = 4
        int mask;
        // Separate flags, because an actor can be struck without scoring, and can drop an item
        // without scoring when it already carries the bit.
        bool struck, scored, item;
        int bodyObject;
        double direction;  // the body's, with every draw 0.5
    };
    const std::vector<Case> cases = {
        {"last pushed by the player, swinging right", 6, 1, 114, 0, 0, true, true, true, 22, 0},
        {"state 0, swinging left", -6, 0, 114, 0, 0, true, true, true, 22, 180},
        {"state 2: nothing at all", 6, 2, 114, 0, 0, false, false, false, 0, 0},
        {"sprite 34: a body and the text, no item or score", 6, 1, 34, 0, 0, true, false, false, 22, 0},
        {"sprite 627 likewise", 6, 1, 627, 0, 0, true, false, false, 22, 0},
        {"the 623 bit already carried: no score, an item", 6, 1, 114, 4, 0, true, false, true, 22, 0},
        {"mask 4: object 12", 6, 1, 114, 0, 4, true, true, true, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh(58, c.mask);
        Fresh(623, 4);
        // The handler writes score, message and kill totals into these globals, so each case must
        // start them from 0 for the exact values below to hold.
        for (int slot : {105, 578, 576, 76, 70, 583}) Fresh(slot, 0);
        FreshMessages();
        Self door = Door(c.swing, c.state);
        Self actor = Toucher(6, 290, 290, c.sprite);
        SetInt(Var(actor, 92), c.bits);
        // A recognisable count: the dropped item is expected to carry the same 7.
        SetInt(Var(actor, 49), 7);
        const long twelve = Played(12);
        // Set up after the instances exist, so that their creation uses up none of the draws. A
        // draw of 0.5 is the middle of the range and leaves the body's direction at exactly 0 or
        // 180.
        ScriptedRandom draws(std::vector<double>(40, 0.5));
        Object420_Collision6(door, actor);
        EXPECT_EQ(world.CountInstances(6), c.struck ? 0 : 1);
        EXPECT_EQ(CountOf(22) + CountOf(12), c.struck ? 1 : 0);
        EXPECT_EQ(CountOf(24), c.scored ? 1 : 0);
        EXPECT_EQ(CountOf(29), c.item ? 1 : 0);
        // Unlike a push, a knock-down leaves both swing and state alone: 6 stays 6.
        EXPECT_DOUBLE_EQ(Var(door, 57).ToReal(), c.swing);
        EXPECT_EQ(Show(door, 141), "int " + std::to_string(c.state));
        EXPECT_EQ(Played(12) - twelve, c.struck ? 1 : 0);
        // With state 2 the fast door does nothing to the actor, so there is no body to examine and
        // only the absence of side effects is checked.
        if (!c.struck) {
            EXPECT_EQ(Messages().size(), 0u);
            EXPECT_EQ(G(70), "int 0");
            Clear({6, 420});
            continue;
        }
        EXPECT_EQ(Messages(), std::vector<std::string>{"string \"T1543\""});
        EXPECT_EQ(G(583), "int 12");
        EXPECT_EQ(G(70), "int 6");
        Self body = All(c.bodyObject == 22 ? Object<22>() : Object<12>())[0];
        // Compares angles modulo 360, so that 360 matches 0 and -180 matches 180.
        EXPECT_DOUBLE_EQ(std::remainder(Var(body, vrt::kVarDirection).ToReal() - c.direction, 360.0), 0);
        EXPECT_EQ(Var(body, 30).ToReal(), Var(body, vrt::kVarDirection).ToReal());
        EXPECT_DOUBLE_EQ(Var(body, vrt::kVarSpeed).ToReal(), 3);
        EXPECT_EQ(Show(body, 119), "object 6");
        if (c.bodyObject == 12) {
            EXPECT_EQ(Show(body, vrt::kVarSpriteIndex), "sprite 10");
        }
        EXPECT_EQ(G(105), c.scored ? "int 480" : "int 0");  // 180 + 300 x 1
        EXPECT_EQ(G(578), c.scored ? "int 480" : "int 0");
        EXPECT_EQ(G(576), c.scored ? "int 100" : "int 0");
        if (c.scored) {
            Self popup = All(Object<24>())[0];
            EXPECT_EQ(Show(popup, 83), "string \"+480T1474\"");
            // The popup appears 12 above the door's y of 300.
            EXPECT_EQ(Y(popup), 288);  // above the door
            // The first entry of the list in global 579 is 300, the base that enters the total of
            // 480.
            EXPECT_EQ(world.ShowGlobalElement(579, 0), "real 300");
        }
        // The variable holds the item after a scoring knock-down, else the body.
        EXPECT_EQ(HeldObject(door), c.item ? "object 29" : "object " + std::to_string(c.bodyObject));
        if (c.item) {
            EXPECT_EQ(Show(All(Object<29>())[0], 49), "int 7");
        }
        // Lists both possible body objects, since the mask decides which of them was made.
        Clear({6, 12, 22, 24, 29, 420});
    }
}

// An actor whose object record names 166 as its parent is armed before a
// fast door knocks it down: sprite 60 in room 14, else sprite 114 or 43 by
// one choice; its count 6 for 114, else 24 (8 and 32 under mask 10 with
// global 72 set). The dropped item is the new sprite's (its item code: 60
// gives 5, 114 gives 1, 43 gives 0), with the new count.
class DoorUnder166 : public DoorLeaf {
protected:
    // Gives object 28 the parent 166, which the handler looks for when it decides whether to arm
    // the actor.
    DoorUnder166() : DoorLeaf({{28, 166}}) {}
};

TEST_F(DoorUnder166, TheActorIsArmedBeforeTheKnockDown) {
    ItemsKeepTheirFrame();
    const std::vector<ArmingCase> cases = {
        {14, 0, 0.75, "sprite 60", "int 24", 5},  {14, 10, 0.25, "sprite 60", "int 32", 5},
        {12, 0, 0.25, "sprite 114", "int 6", 1},  {12, 0, 0.75, "sprite 43", "int 24", 0},
        {12, 10, 0.25, "sprite 114", "int 8", 1}, {12, 10, 0.75, "sprite 43", "int 32", 0},
    };
    for (const ArmingCase& c : cases) {
        SCOPED_TRACE(c.Name());
        // The room is entered before anything is created, because the choice of sprite depends on
        // it: room 14 gives sprite 60 for either draw.
        ASSERT_TRUE(world.EnterRoom(c.room));
        for (int slot : {105, 578, 576, 76, 70, 583}) Fresh(slot, 0);
        Fresh(58, c.mask);
        // Set in every case, so the mask alone separates the counts: sprite 114 gets 6 under mask
        // 0 and 8 under mask 10.
        Fresh(72, 1);
        Fresh(623, 4);
        FreshMessages();
        Self door = Door(6, 1);
        Self actor = Toucher(28, 290, 290, 1);
        // Arming replaces this 7, so finding it on the item would mean that the actor had not been
        // armed.
        SetInt(Var(actor, 49), 7);
        // One value serves every draw: 0.25 picks sprite 114 and 0.75 picks 43, except in room 14.
        ScriptedRandom draws(std::vector<double>(40, c.draw));
        Object420_Collision6(door, actor);
        ExpectArmedAndDropped(actor, 28, c);
        // The score matches an ordinary knock-down, 180 + 300; arming changes only what is
        // dropped.
        EXPECT_EQ(G(105), "int 480");
        Clear({12, 22, 24, 28, 29, 420});
    }
}

}  // namespace
}  // namespace vgame_test
