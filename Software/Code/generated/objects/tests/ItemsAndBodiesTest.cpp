// The sliding item (object 29) and the knocked-down actors (22, 42).
#include "ObjectsZeroWorld.h"

namespace vgame::handlers {
void Object29_Collision9(Self self, Self other);
void Object29_Collision59(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test::items_and_bodies {
namespace {

using namespace vgame::handlers;

// Event type and event number, passed to FireEvent in that order. Both are 7, so swapping them
// would not show in a test.
constexpr int kOther = 7, kAnimationEnd = 7;

class ItemsAndBodies : public ObjectsZeroWorld {
protected:
    // The last instance made of exactly that object.
    Self Newest(int object) {
        // Stays null when nothing matches, which callers assert against before using the result.
        Self found = nullptr;
        // Only these three families are searched, so an object outside them is never found. The
        // exact object index is compared because a family also yields its other members. A later
        // match replaces an earlier one, which is why the tests destroy each actor before the next
        // case.
        for (const ConstantRef& family : {Object<6>(), Object<347>(), Object<392>()}) {
            WithObject(family, nullptr, [&](Self s, Self) {
                if (TestWorld::Show(Var(s, vrt::kVarObjectIndex)) == "object " + std::to_string(object)) found = s;
            });
        }
        return found;
    }
};

TEST_F(ItemsAndBodies, ItemCreation) {
    for (int room : {12, 79}) {
        SCOPED_TRACE(room);
        ASSERT_TRUE(world.EnterRoom(room));
        // The draws are used up in order, so the values depend on the create event drawing sign,
        // angle, sign. The script has to be in place before the item is created.
        ScriptedRandom draws({0.25, 0.5, 0.25});  // sign -1, angle 180, sign -1
        Self item = world.Create("item" + std::to_string(room), 29, 100, 100);
        EXPECT_DOUBLE_EQ(Var(item, vrt::kVarFriction).ToReal(), 0.1);
        EXPECT_EQ(Show(item, 126), "int -1");
        EXPECT_EQ(Show(item, 30), "real 180");
        // Both rooms get the same third draw, but in room 79 variable 84 is 1 regardless of the
        // drawn sign.
        EXPECT_EQ(Show(item, 84), room == 79 ? "int 1" : "int -1");
        for (int v : {167, 281, 20, 49}) EXPECT_EQ(Show(item, v), "int 0") << v;
    }
}

// Covers three outcomes: a wall slows the item from 5 to 3 and sets variable 281 to 1, a window
// breaks into 24 instances of object 54, and plain object 59 changes nothing in the item's speed.
TEST_F(ItemsAndBodies, ItemBouncesAndShatters) {
    Self wall = Make("wall", 9, 300, 300);
    Self item = Make("item", 29, 290, 300);
    SetReal(Var(item, vrt::kVarHSpeed), 5.0);
    Object29_Collision9(item, wall);
    EXPECT_NEAR(Var(item, vrt::kVarSpeed).ToReal(), 3.0, 1e-9);
    EXPECT_EQ(Show(item, 281), "int 1");
    world.Frames(1);
    int bounces = 0;
    // Searching backwards from position 0 is a starts-with test, and each true adds 1 to the
    // count.
    for (const std::string& l : world.Trace()) bounces += l.rfind("sound play 15", 0) == 0;
    EXPECT_EQ(bounces, 1);
    // A window: shards, no bounce, the item keeps its motion.
    Self window = Make("window", 55, 500, 500);
    // Placed right on the window with speed 3, so an unchanged 3 afterwards shows that no bounce
    // slowed it.
    Self slider = Make("slider", 29, 500, 500);
    SetReal(Var(slider, vrt::kVarVSpeed), 3.0);
    Object29_Collision59(slider, window);
    EXPECT_EQ(Show(window, 93), "int -1");
    EXPECT_EQ(Count(Object<54>()), 24);
    EXPECT_EQ(Count(Object<55>()), 0);
    EXPECT_NEAR(Var(slider, vrt::kVarSpeed).ToReal(), 3.0, 1e-9);
    // Other members of object 59's family leave it alone.
    Self glass = Make("glass", 59, 600, 600);
    Object29_Collision59(slider, glass);
    EXPECT_NEAR(Var(slider, vrt::kVarSpeed).ToReal(), 3.0, 1e-9);
}

TEST_F(ItemsAndBodies, BodyGetsUpAsTheActor) {
    struct Case {
        const char* name;
        // The create event leaves object 6 in variable 119, so 0 here means that this default
        // decides what gets up.
        int kind;         // variable 119, 0 for never overwritten
        bool inSet;       // IsInConstantSetA answers 1
        int made;         // object re-created
        const char* sprite;
    };
    // Kinds 40 and 346 turn into 6 and 347, while 392 and 28 come back as themselves. The sprite
    // follows the stubbed set answer instead: 627 for members, 34 for the rest.
    const std::vector<Case> cases = {
        {"never overwritten", 0, false, 6, "sprite 34"},
        {"40 gets up as 6", 40, false, 6, "sprite 34"},
        {"346 gets up as 347", 346, true, 347, "sprite 627"},
        {"392 stays", 392, true, 392, "sprite 627"},
        {"28 stays", 28, false, 28, "sprite 34"},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the answer 1 stubbed for 346 and 392 would still hold for 28 and give it
        // the wrong sprite.
        ClearStubResults();
        if (c.inSet) {
            ASSERT_TRUE(world.StubReturns("IsInConstantSetA", "1"));
        }
        // Variables and events are addressed by name below, so each case gets a name of its own.
        const std::string name = "body" + std::to_string(++k);
        Self body = world.Create(name, 22, 200, 220);
        EXPECT_EQ(Show(body, 119), "object 6");
        EXPECT_GE(Var(body, 13).ToReal(), 100);
        if (c.kind != 0) {
            ASSERT_TRUE(world.SetVariable(name, 119, "object " + std::to_string(c.kind)));
        }
        SetReal(Var(body, vrt::kVarImageAngle), 90.0);
        SetInt(Var(body, 92), 3);
        ASSERT_TRUE(world.FireEvent(name, kOther, kAnimationEnd));  // the body is gone after it
        EXPECT_EQ(Count(Object<22>()), 0);
        Self actor = Newest(c.made);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(Show(actor, vrt::kVarObjectIndex), "object " + std::to_string(c.made));
        EXPECT_EQ(Show(actor, vrt::kVarSpriteIndex), c.sprite);
        // The body's angle 90 arrives negated in variable 30, while variable 92 is carried over as
        // it was. Variable 156 matches the body's x of 200, not its y of 220.
        EXPECT_EQ(Var(actor, 30).ToReal(), -90);
        EXPECT_EQ(Show(actor, 92), "int 3");
        EXPECT_EQ(Show(actor, 156), "real 200");
        Destroy(actor);
    }
}

TEST_F(ItemsAndBodies, ObjectFortyTwoGetsUpAsFortyOne) {
    struct Case {
        double angle;
        const char* after;
    };
    // The angle lands on a multiple of ten: 44.9 goes down to 40, and 45 goes up to 50 rather than
    // to the even 40.
    for (const Case& c : std::vector<Case>{{44.9, "int 40"}, {45.0, "int 50"}}) {
        SCOPED_TRACE(c.angle);
        Self body = world.Create("b", 42, 100, 100);
        SetReal(Var(body, vrt::kVarImageAngle), c.angle);
        ASSERT_TRUE(world.FireEvent("b", kOther, kAnimationEnd));
        Self dog = Newest(41);
        ASSERT_NE(dog, nullptr);
        EXPECT_EQ(Show(dog, vrt::kVarObjectIndex), "object 41");
        EXPECT_EQ(Show(dog, 346), "int 1");
        // Only the number is compared here, so the kind named in the expected text is not checked.
        EXPECT_EQ(Var(dog, vrt::kVarImageAngle).ToReal(), std::stod(Number(c.after)));
        Destroy(dog);
    }
}

}  // namespace
}  // namespace vgame_test::items_and_bodies
