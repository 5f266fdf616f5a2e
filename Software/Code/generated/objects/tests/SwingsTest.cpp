// The swinging leaves (objects 21 and 31): creation, the contact pushes with
// their axis rules, the knock-down of object 649 and the strike on actors.
#include "ObjectsZeroWorld.h"

#include "vrt/ValueList.h"

namespace vgame::handlers {
// Calls the collision handlers of the two leaf objects directly, each with a leaf at (300, 300)
// and a toucher placed around it. Two variables of the leaf carry the outcome: 57, its swing
// speed, and 141, a code for who pushed it last. A slow leaf is pushed by what touches it; a fast
// one keeps its speed and may knock down a 649 or strike an actor. Object 21 works along x and
// object 31 along y, apart from the 747 handler, which uses the x rule for both.
void Object21_Collision6(Self self, Self other);
void Object31_Collision6(Self self, Self other);
void Object21_Collision44(Self self, Self other);
void Object31_Collision44(Self self, Self other);
void Object21_Collision193(Self self, Self other);
void Object21_Collision747(Self self, Self other);
void Object21_Collision649(Self self, Self other);
void Object31_Collision649(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class Swings : public ObjectsZeroWorld {
protected:
    Self Leaf(int object, double swing, int pusher, int solid = 0) {
        Self s = world.Create("leaf" + std::to_string(++made), object, 300, 300);
        // Creation moves the leaf by 5 pixels, so its position is written back afterwards;
        // otherwise the pivot would not be at 300 and the level cases would no longer be level.
        SetReal(Var(s, vrt::kVarX), 300.0);
        SetReal(Var(s, vrt::kVarY), 300.0);
        SetReal(Var(s, 57), swing);
        SetInt(Var(s, 141), pusher);
        SetInt(Var(s, vrt::kVarSolid), solid);
        return s;
    }
    // The number in the name is the current value of made. Tests rebuild the name from it to set
    // the sprite, so no other leaf or toucher may be made in between.
    Self Toucher(int object, double x, double y) { return world.Create("t" + std::to_string(++made), object, x, y); }
    int Sounds(int n) {
        int count = 0;
        // Searching backwards from position 0 matches only at the start of a trace line; each
        // match adds 1.
        for (const std::string& l : world.Trace()) count += l.rfind("sound play " + std::to_string(n), 0) == 0;
        return count;
    }
    int made = 0;
};

TEST_F(Swings, CreationAndContactPushes) {
    Self a = world.Create("a", 21, 100, 100);
    Self b = world.Create("b", 31, 100, 100);
    // Creation shifts object 21 along x and object 31 along y, from 100 to 105.
    EXPECT_EQ(X(a), 105);
    EXPECT_EQ(Y(b), 105);
    for (Self s : {a, b}) {
        EXPECT_EQ(Show(s, 57), "int 0");
        EXPECT_EQ(Show(s, 141), "int 0");
    }
    struct Case {
        const char* name;
        void (*handler)(Self, Self);
        int leaf;
        double swing;
        int solid;
        double ox, oy;
        double after;
        const char* pusher;
    };
    // The toucher's side of the pivot sets the sign of the push and the handler sets its size. The
    // speed limit includes 3.5: a leaf at 3.5 is set to 8, while one at 3.6 keeps its speed and
    // still records the pusher.
    const std::vector<Case> cases = {
        {"x rule, below and left: +8", Object21_Collision44, 21, 0, 0, 290, 290, 8, "int 1"},
        {"x rule, below and right: -8", Object21_Collision193, 21, 0, 0, 310, 290, -8, "int 2"},
        {"x rule, level with the pivot: the point 32 ahead (300 at angle 0)", Object21_Collision44, 21, 0, 0, 299, 300, 8, "int 1"},
        {"x rule, level, right of that point", Object21_Collision44, 21, 0, 0, 301, 300, -8, "int 1"},
        {"exactly 3.5 counts as slow", Object21_Collision44, 21, 3.5, 0, 290, 290, 8, "int 1"},
        {"fast: only the pusher recorded", Object21_Collision44, 21, 3.6, 0, 290, 290, 3.6, "int 1"},
        {"solid: nothing", Object21_Collision44, 21, 0, 1, 290, 290, 0, "int 5"},
        {"747 ignores solid", Object21_Collision747, 21, 0, 1, 290, 290, 8, "int 2"},
        {"y rule, left of and above: -7", Object31_Collision44, 31, 0, 0, 290, 290, -7, "int 1"},
        {"y rule, left of and below: +7", Object31_Collision44, 31, 0, 0, 290, 310, 7, "int 1"},
        {"object 31 takes 21's 747 handler: the x rule at 8", Object21_Collision747, 31, 0, 0, 290, 290, 8, "int 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No handler here writes 5 as the pusher, so "int 5" afterwards proves that 141 was left
        // alone.
        Self leaf = Leaf(c.leaf, c.swing, 5, c.solid);
        // The toucher is object 1 in every case; the pusher code follows from the handler called,
        // not from the toucher's object.
        Self t = Toucher(1, c.ox, c.oy);
        c.handler(leaf, t);
        EXPECT_DOUBLE_EQ(Var(leaf, 57).ToReal(), c.after);
        EXPECT_EQ(Show(leaf, 141), c.pusher);
    }
}

TEST_F(Swings, SoundThirteenOnlyBelowTwo) {
    // Both speeds are slow enough for a push, but the sound has a lower limit that excludes 2.0
    // itself.
    for (double swing : {1.9, 2.0}) {
        SCOPED_TRACE(swing);
        // Without this the sound of the first case would still be counted in the second.
        world.ClearTrace();
        Self leaf = Leaf(21, swing, 0);
        Object21_Collision44(leaf, Toucher(1, 290, 290));
        world.Frames(1);
        EXPECT_EQ(Sounds(13), swing < 2 ? 1 : 0);
    }
}

TEST_F(Swings, KnockDown) {
    struct Case {
        const char* name;
        void (*handler)(Self, Self);
        int leaf;
        double swing;
        int pusher;
        int sprite;
        double ox, oy;
        bool down;
        double speed;        // the knocked-down instance's hspeed (x) or vspeed (y)
        const char* angle;   // its variable 30
    };
    // A knock-down needs a fast leaf, a pusher code of 0 or 1, and a 649 not yet showing sprite
    // 1115. The side decides the direction: x 290 is left of the pivot and gives -1, while level
    // at 300 counts as the far side and gives 1.
    const std::vector<Case> cases = {
        {"x, left of the pivot", Object21_Collision649, 21, 5, 1, 1, 290, 300, true, -1, "int 0"},
        {"x, level: right side", Object21_Collision649, 21, 5, 0, 1, 300, 300, true, 1, "int 180"},
        {"y, above", Object31_Collision649, 31, -5, 1, 1, 300, 290, true, -1, "int 270"},
        {"already down", Object21_Collision649, 21, 5, 1, 1115, 290, 300, false, 0, ""},
        {"last pushed by another", Object21_Collision649, 21, 5, 2, 1, 290, 300, false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self leaf = Leaf(c.leaf, c.swing, c.pusher);
        Self t = Toucher(649, c.ox, c.oy);
        world.SetVariable("t" + std::to_string(made), 7, "sprite " + std::to_string(c.sprite));
        c.handler(leaf, t);
        // Compares two truth values: sprite 1115 must show when the case knocks down or began with
        // it, and must not show otherwise.
        EXPECT_EQ(Show(t, vrt::kVarSpriteIndex) == "sprite 1115", c.down || c.sprite == 1115);
        if (c.down) {
            // Object 21 throws along x and object 31 along y; the speed on the other axis must
            // stay 0.
            const bool x = c.leaf == 21;
            EXPECT_EQ(Var(t, x ? vrt::kVarHSpeed : vrt::kVarVSpeed).ToReal(), c.speed);
            EXPECT_EQ(Show(t, 30), c.angle);
            EXPECT_EQ(Var(t, x ? vrt::kVarVSpeed : vrt::kVarHSpeed).ToReal(), 0);
            EXPECT_EQ(Var(t, vrt::kVarImageIndex).ToReal(), 0);
        }
        EXPECT_DOUBLE_EQ(Var(leaf, 57).ToReal(), c.swing);  // a fast swing goes on
    }
    // A slow swing is pushed by a 649 like any touch, at speed 8.
    Self slow = Leaf(31, 1, 0);
    // At y 290 the push is -8, where object 44 in the same place gives -7. The recorded pusher is
    // 2.
    Object31_Collision649(slow, Toucher(649, 290, 290));
    EXPECT_EQ(Var(slow, 57).ToReal(), -8);
    EXPECT_EQ(Show(slow, 141), "int 2");
}

TEST_F(Swings, StrikeOnActors) {
    ItemsKeepTheirFrame();
    struct Case {
        const char* name;
        void (*handler)(Self, Self);
        int leaf;
        double swing;
        int actorObject;
        int sprite;
        int bits;          // actor's variable 92 against global 623 = 4
        int mask;          // global 58
        bool struck;
        bool scored;
        bool item;
        int bodyObject;
        double low, high;  // the body's direction
    };
    // The body flies within 15 degrees either side of the swing: 0 or 180 for object 21 and 90 or
    // 270 for object 31, by the sign of the speed. Score and item are decided apart: sprites 34
    // and 627 give neither, while a bit already set in variable 92 withholds only the score.
    const std::vector<Case> cases = {
        {"fast, x: struck into 22", Object21_Collision6, 21, 5, 6, 114, 0, 0, true, true, true, 22, -15, 15},
        {"fast backwards, x", Object21_Collision6, 21, -5, 6, 114, 0, 0, true, true, true, 22, 165, 195},
        {"fast, y", Object31_Collision6, 31, 5, 6, 114, 0, 0, true, true, true, 22, 75, 105},
        {"got up once (34): no score, no item", Object21_Collision6, 21, 5, 6, 34, 0, 0, true, false, false, 22, -15, 15},
        {"got up once (627)", Object31_Collision6, 31, -5, 6, 627, 0, 0, true, false, false, 22, 255, 285},
        {"the 623 bit already set: no score, an item", Object21_Collision6, 21, 5, 6, 114, 4, 0, true, false, true, 22, -15, 15},
        {"mask 4: object 12", Object21_Collision6, 21, 5, 6, 114, 0, 4, true, true, true, 12, -15, 15},
        {"object 41 pushes a fast leaf", Object21_Collision6, 21, 5, 41, 1, 0, 0, false, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(world.SetGlobal(58, std::to_string(c.mask)));
        ASSERT_TRUE(world.SetGlobal(623, "4"));
        ASSERT_TRUE(world.SetGlobal(48, "1"));
        ASSERT_TRUE(world.SetGlobal(105, "0"));
        ASSERT_TRUE(world.SetGlobal(76, "0"));
        FreshMessages();
        Self leaf = Leaf(c.leaf, c.swing, 1);
        Self actor = Toucher(c.actorObject, 290, 290);
        SetInt(Var(actor, vrt::kVarSolid), 0);
        world.SetVariable("t" + std::to_string(made), 7, "sprite " + std::to_string(c.sprite));
        SetInt(Var(actor, 92), c.bits);
        SetInt(Var(actor, 49), 7);
        // Draws of 0.5 land in the middle of each random range, which makes the direction and the
        // body's frame exact.
        ScriptedRandom draws(std::vector<double>(40, 0.5));
        StubTrace().clear();
        c.handler(leaf, actor);
        // Both kinds of body are summed, so an extra one of the other kind would show as well.
        const int bodies = Count(Object<22>()) + Count(Object<12>());
        EXPECT_EQ(bodies, c.struck ? 1 : 0);
        EXPECT_EQ(Count(Object<6>()), c.struck ? 0 : 1);  // object 41 is one of the family
        EXPECT_EQ(Count(Object<24>()), c.scored ? 1 : 0);
        EXPECT_EQ(world.ShowGlobal(105), c.scored ? "int 480" : "int 0");  // 180 + 300 x 1
        EXPECT_EQ(Count(Object<29>()), c.item ? 1 : 0);
        if (c.struck) {
            Self body = All(c.bodyObject == 22 ? Object<22>() : Object<12>())[0];
            const double dir = Var(body, vrt::kVarDirection).ToReal();
            // The remainder ignores whole turns: for a middle of -15 + 15 = 0, a direction of 0 or
            // 360 passes alike.
            EXPECT_DOUBLE_EQ(std::remainder(dir - (c.low + c.high) / 2, 360.0), 0);  // a draw of 0.5
            EXPECT_EQ(Show(body, 119), "object " + std::to_string(c.actorObject));
            // The speed is 2.5 for a swing of -5 too; the sign shows only in the direction.
            EXPECT_DOUBLE_EQ(Var(body, vrt::kVarSpeed).ToReal(), 2.5);
            EXPECT_EQ(Var(leaf, 57).ToReal(), c.swing);  // the swing goes on
            if (c.bodyObject == 12) {
                EXPECT_EQ(Show(body, vrt::kVarSpriteIndex), "sprite 10");
                EXPECT_EQ(Var(body, vrt::kVarImageIndex).ToReal(), 9);  // round(5) + 4
            }
        } else {
            EXPECT_EQ(Var(leaf, 57).ToReal(), 8);  // pushed: the actor is above and left of the pivot
        }
        if (c.item) {
            // The actor's variable 49 passes to the item it drops.
            EXPECT_EQ(Show(All(Object<29>())[0], 49), "int 7");
            EXPECT_EQ(Var(All(Object<29>())[0], vrt::kVarImageIndex).ToReal(), 1);  // the item code of sprite 114
        }
        // The counts cover the whole world, so actors, bodies, popups, items and leaves all go
        // before the next case.
        for (const ConstantRef& o : {Object<6>(), Object<41>(), Object<12>(), Object<22>(), Object<24>(), Object<29>(),
                                     Object<21>(), Object<31>()})
            for (Self s : All(o)) Destroy(s);
    }
}

}  // namespace
}  // namespace vgame_test
