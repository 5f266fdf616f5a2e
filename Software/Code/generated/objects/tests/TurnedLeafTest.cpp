// The quarter-turned swinging leaf (object 173): creation, the contact push
// by its own axis rule (the tip along image_angle for players and the other
// touchers, image_angle - 180 for the walking actors) and the strike.
#include "ObjectsZeroWorld.h"

namespace vgame::handlers {
// The tests call the leaf's collision handlers directly, the leaf as self and the toucher as
// other, and run no frames in between. Variable 57 holds the swing and variable 141 the last
// pusher; together with the toucher's object they decide between a push, a mere record of the
// pusher and a strike. A push sets the swing to 8 or -8, while a strike replaces an actor of
// object 6 with a body and may add a score and an item. Sounds are compared as differences but
// instances as totals, so each strike case has to clear away what it spawned.
void Object173_Collision6(Self self, Self other);
void Object173_Collision44(Self self, Self other);
void Object173_Collision193(Self self, Self other);
void Object173_Collision320(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class TurnedLeaf : public ObjectsZeroWorld {
protected:
    // Position is written again after creation because the create event moves the leaf 5 pixels
    // down, as CreatedLowerAtRest shows; the tip heights in the cases count on exactly (300, 300).
    Self Leaf(double swing, int pusher, double angle = 0, int solid = 0) {
        Self s = world.Create("leaf" + std::to_string(++made), 173, 300, 300);
        SetReal(Var(s, vrt::kVarX), 300.0);
        SetReal(Var(s, vrt::kVarY), 300.0);
        SetReal(Var(s, 57), swing);
        SetInt(Var(s, 141), pusher);
        SetReal(Var(s, vrt::kVarImageAngle), angle);
        SetInt(Var(s, vrt::kVarSolid), solid);
        return s;
    }
    Self Toucher(int object, double x, double y) {
        Self t = world.Create("t" + std::to_string(++made), object, x, y);
        SetReal(Var(t, vrt::kVarX), x);
        SetReal(Var(t, vrt::kVarY), y);
        return t;
    }
    // Leaves and touchers share this counter, which keeps their names unique. Right after Toucher
    // it is that toucher's number, and StrikeOnActors relies on this to address the actor by name.
    int made = 0;
};

TEST_F(TurnedLeaf, CreatedLowerAtRest) {
    Self a = world.Create("a", 173, 100, 100);
    EXPECT_EQ(X(a), 100);
    EXPECT_EQ(Y(a), 105);
    EXPECT_EQ(Show(a, 57), "int 0");
    EXPECT_EQ(Show(a, 141), "int 0");
}

TEST_F(TurnedLeaf, ContactPushes) {
    struct Case {
        const char* name;
        void (*handler)(Self, Self);
        int toucher;
        // 5 is a value none of the handlers writes here, so "int 5" afterwards proves that the
        // pusher was left alone.
        int pusherBefore;
        double swing, angle;
        int solid;
        double ox, oy;
        double after;
        // Collision44 records 1; the other three handlers record 2. A solid leaf records nothing.
        const char* pusher;
        // How often the touch plays sound 13: once if the leaf was pushed while swinging slower
        // than 2 in either direction, otherwise not at all.
        int sound13;
    };
    // In every row that pushes, a toucher above the tip's y gives 8 and one below it gives -8. The
    // tip lies 32 from the leaf and y grows downwards: at angle 270 it is at 300 + 32 = 332, so a
    // toucher at 300 is above it. For a walking actor the angle becomes 270 - 180 = 90, the tip is
    // at 300 - 32 = 268, and the same toucher is below it.
    const Case cases[] = {
        {"right and above: +8", Object173_Collision44, 1, 5, 0, 0, 0, 310, 290, 8, "int 1", 1},
        {"right and below: -8", Object173_Collision193, 1, 5, 0, 0, 0, 310, 310, -8, "int 2", 1},
        {"left: the tip decides (y 300 at angle 0), above it +8", Object173_Collision320, 1, 5, 0, 0, 0, 290, 299, 8, "int 2", 1},
        {"left, below the tip: -8", Object173_Collision44, 1, 5, 0, 0, 0, 290, 301, -8, "int 1", 1},
        {"level on the right, tip at 332 (angle 270): +8", Object173_Collision44, 1, 5, 0, 270, 0, 310, 300, 8, "int 1", 1},
        {"the same for a walking actor: tip at 268 (angle 90): -8", Object173_Collision6, 6, 5, 0, 270, 0, 310, 300, -8, "int 2", 1},
        {"exactly 3.5 is pushed, silently", Object173_Collision44, 1, 5, 3.5, 0, 0, 310, 290, 8, "int 1", 0},
        {"2 is pushed without sound 13", Object173_Collision44, 1, 5, -2, 0, 0, 310, 290, 8, "int 1", 0},
        {"1.9 plays sound 13", Object173_Collision44, 1, 5, 1.9, 0, 0, 310, 290, 8, "int 1", 1},
        {"fast: only the pusher recorded", Object173_Collision193, 1, 5, 3.6, 0, 0, 310, 290, 3.6, "int 2", 0},
        {"solid: nothing", Object173_Collision44, 1, 5, 0, 0, 1, 310, 290, 0, "int 5", 0},
        {"solid: nothing for an actor", Object173_Collision6, 6, 5, 6, 0, 1, 310, 290, 6, "int 5", 0},
        {"object 162 pushes a fast leaf", Object173_Collision6, 162, 5, 6, 0, 0, 310, 290, 8, "int 2", 0},
        {"object 41 pushes a slow leaf with sound", Object173_Collision6, 41, 5, 1, 0, 0, 310, 310, -8, "int 2", 1},
        {"a fast leaf pushed by another touch passes an actor by", Object173_Collision6, 6, 2, 6, 0, 0, 310, 290, 6, "int 2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self leaf = Leaf(c.swing, c.pusherBefore, c.angle, c.solid);
        Self t = Toucher(c.toucher, c.ox, c.oy);
        const long before = Played(13);
        c.handler(leaf, t);
        EXPECT_DOUBLE_EQ(Var(leaf, 57).ToReal(), c.after);
        EXPECT_EQ(Show(leaf, 141), c.pusher);
        EXPECT_EQ(Played(13) - before, c.sound13);
        // No contact here may turn into a strike. The last row has a striking swing of 6, but its
        // pusher is 2; StrikeOnActors gets its body from the same swing with pusher 0 or 1.
        EXPECT_EQ(Count(Object<22>()), 0);
        Destroy(leaf);
        Destroy(t);
    }
}

TEST_F(TurnedLeaf, StrikeOnActors) {
    struct Case {
        const char* name;
        double swing;
        int pusher;
        int sprite;
        int bits;  // the actor's variable 92 against global 623 = 4
        bool scored, item;
        // A draw of 0.5 falls in the middle of a range, so 75-105 gives 90 and 255-285 gives 270.
        // The item then flies 25 degrees further on: 115 and 295. Where no item is expected, its 0
        // is not read.
        double bodyDirection, itemDirection;  // with every draw 0.5
    };
    const Case cases[] = {
        {"turning negative: thrown at 75-105", -6, 1, 114, 0, true, true, 90, 115},
        {"turning positive: 255-285", 6, 0, 114, 0, true, true, 270, 295},
        {"got up once (34): no score, no item", 6, 1, 34, 0, false, false, 270, 0},
        {"got up once (627)", -6, 1, 627, 0, false, false, 90, 0},
        {"the 623 bit already set: an item, no score", 6, 1, 114, 4, false, true, 270, 295},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(world.SetGlobal(58, "0"));
        ASSERT_TRUE(world.SetGlobal(623, "4"));
        ASSERT_TRUE(world.SetGlobal(48, "1"));
        // Globals 105 and 70 start at 0, so the 480 and the 6 read below come from this strike
        // alone.
        ASSERT_TRUE(world.SetGlobal(105, "0"));
        ASSERT_TRUE(world.SetGlobal(70, "0"));
        ASSERT_TRUE(world.SetGlobal(76, "0"));
        FreshMessages();
        Self leaf = Leaf(c.swing, c.pusher);
        Self actor = Toucher(6, 290, 290);
        world.SetVariable("t" + std::to_string(made), vrt::kVarSpriteIndex, "sprite " + std::to_string(c.sprite));
        SetInt(Var(actor, 92), c.bits);
        // This 7 is followed through the strike: the dropped item must carry it in its own
        // variable 49.
        SetInt(Var(actor, 49), 7);
        const long struck = Played(12);
        ScriptedRandom draws(std::vector<double>(40, 0.5));
        Object173_Collision6(leaf, actor);
        // The actor is gone and exactly one body stands in for it, whose variable 119 keeps the
        // object it was made from.
        EXPECT_EQ(Count(Object<6>()), 0);
        std::vector<Self> bodies = All(Object<22>());
        ASSERT_EQ(bodies.size(), 1u);
        // Folding the difference by 360 makes equal directions compare equal: -270 against 90
        // differs by -360, which leaves 0.
        EXPECT_DOUBLE_EQ(std::remainder(Var(bodies[0], vrt::kVarDirection).ToReal() - c.bodyDirection, 360.0), 0);
        EXPECT_DOUBLE_EQ(Var(bodies[0], vrt::kVarSpeed).ToReal(), 3);
        EXPECT_EQ(Show(bodies[0], 119), "object 6");
        EXPECT_EQ(Played(12) - struck, 1);
        EXPECT_EQ(world.ShowGlobal(70), "int 6");
        EXPECT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Count(Object<24>()), c.scored ? 1 : 0);
        EXPECT_EQ(world.ShowGlobal(105), c.scored ? "int 480" : "int 0");  // 180 + 300 x 1
        std::vector<Self> items = All(Object<29>());
        ASSERT_EQ(items.size(), c.item ? 1u : 0u);
        if (c.item) {
            EXPECT_DOUBLE_EQ(std::remainder(Var(items[0], vrt::kVarDirection).ToReal() - c.itemDirection, 360.0), 0);
            EXPECT_EQ(Show(items[0], 49), "int 7");
        }
        // The next case expects exactly one body and at most one item, so leftovers would be
        // counted as its own.
        for (const ConstantRef& o : {Object<12>(), Object<22>(), Object<24>(), Object<29>(), Object<173>()})
            for (Self s : All(o)) Destroy(s);
    }
}

// A direct child of object 166 is armed before the strike: sprite 112 in
// room 14 (24 pieces, 32 under mask 10 with global 72 set: 24 x 1.33 =
// 31.92 raised), else 114 (6) or 43 (24) by one choice.
class TurnedLeafArming : public ::testing::Test {
protected:
    // Makes object 855 a direct child of 166, the parentage on which the arming depends.
    TestWorld world{{{855, 166}}};
};

TEST_F(TurnedLeafArming, ChildOf166ArmedByRoom) {
    struct Case {
        int room;
        int mask, flag72;
        double draw;
        const char *sprite, *pieces;
    };
    // With mask 10 and global 72 set, the 6 pieces of sprite 114 become 6 x 1.33 = 7.98, raised to
    // 8. In room 12 a draw of 0.2 chooses sprite 114 and 0.7 chooses 43.
    const Case cases[] = {
        {14, 0, 0, 0.5, "sprite 112", "int 24"}, {14, 10, 1, 0.5, "sprite 112", "int 32"},
        {12, 0, 0, 0.2, "sprite 114", "int 6"},  {12, 0, 0, 0.7, "sprite 43", "int 24"},
        {12, 10, 1, 0.2, "sprite 114", "int 8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sprite) + " in room " + std::to_string(c.room));
        ASSERT_TRUE(world.EnterRoom(c.room));
        ASSERT_TRUE(world.SetGlobal(58, std::to_string(c.mask)));
        ASSERT_TRUE(world.SetGlobal(72, std::to_string(c.flag72)));
        Self leaf = world.Create("leaf", 173, 300, 300);
        // Swing 6 with pusher 1 is a striking leaf, as in StrikeOnActors; a slow one would only be
        // pushed.
        SetReal(Var(leaf, 57), 6.0);
        SetInt(Var(leaf, 141), 1);
        Self actor = world.Create("actor", 855, 290, 290);
        ScriptedRandom draws(std::vector<double>(40, c.draw));
        Object173_Collision6(leaf, actor);
        EXPECT_EQ(TestWorld::Show(Var(actor, vrt::kVarSpriteIndex)), c.sprite);
        EXPECT_EQ(TestWorld::Show(Var(actor, 49)), c.pieces);
    }
}

}  // namespace
}  // namespace vgame_test
