// The grid-path actor's children with handlers of their own: the creates of
// objects 28, 30, 37, 40 and 41, object 30's alarm, and the room start and
// animation end of 37 and 40.
#include "ObjectsZeroWorld.h"

#include "vgame/Scripts.h"

namespace vgame_test {
namespace {

// kOther is an event type and stands beside kAlarm; kRoomStart and kAnimationEnd are numbers
// within that type. The two sevens therefore never compete: FireEvent takes the type first and the
// number second.
constexpr int kAlarm = 2, kOther = 7, kRoomStart = 4, kAnimationEnd = 7;

class FamilyChildren : public ObjectsZeroWorld {};

// Only the create events run here, on fresh instances with nothing else set. The random draws are
// not scripted, so the drawn variables are checked by range and the rest by exact value.
TEST_F(FamilyChildren, Creates) {
    struct Case {
        int object;
        const char* speed;       // after the set-up script and the create (a real built-in)
        const char* alert;       // variable 13
        // The strings carry the type as well as the value, so "int 0" and "real 0" differ, and
        // "undefined" means that the create left the variable unset.
        const char* v365, *v170, *v70, *v93;
        bool path;               // variable 169 a path
    };
    const std::vector<Case> cases = {
        {28, "real 1", "int 13", "undefined", "int 0", "int 0", "undefined", false},
        {30, "real 0", "int 13", "undefined", "int 0", "int 0", "undefined", false},
        {37, "real 1", "int 0", "int 0", "int 0", "undefined", "undefined", true},
        {40, "real 0", "int 0", "undefined", "int 0", "undefined", "undefined", true},
        {41, "real 1", "int 13", "int 0", "undefined", "undefined", "int 1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const std::string name = "c" + std::to_string(c.object);
        Self s = world.Create(name, c.object, 120, 140);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Show(s, 13), c.alert);
        EXPECT_EQ(Show(s, 49), "int 24");
        EXPECT_EQ(Show(s, 51), "int 0");
        EXPECT_EQ(Show(s, 127), "real 120");
        EXPECT_EQ(Show(s, 195), "real 140");
        EXPECT_EQ(Show(s, 365), c.v365);
        EXPECT_EQ(Show(s, 170), c.v170);
        EXPECT_EQ(Show(s, 70), c.v70);
        EXPECT_EQ(Show(s, 93), c.v93);
        EXPECT_EQ(Show(s, 169) != "undefined", c.path) << Show(s, 169);  // a path value
        const double spare = Var(s, 88).ToReal();
        EXPECT_TRUE(spare == 0 || spare == 1);
        // A whole number from 0 to 29; the comparison with floor rejects a fractional draw.
        const double alertness = Var(s, 97).ToReal();
        EXPECT_TRUE(alertness >= 0 && alertness < 30 && alertness == std::floor(alertness));
        const bool still = c.object == 30 || c.object == 40;
        // The two objects that stand still in the table, with speed "real 0", must not animate
        // either.
        EXPECT_EQ(Var(s, vrt::kVarImageSpeed).ToReal(), still ? 0 : 0.1);
        EXPECT_EQ(Show(s, vrt::kVarSpeed), c.speed);
        if (c.object == 30) {
            EXPECT_EQ(Show(s, vrt::kVarDirection), Show(s, 30));
        }
        if (c.object == 37 || c.object == 40) {
            EXPECT_EQ(Show(s, 312), Show(s, vrt::kVarSpriteIndex));
        }
    }
}

// Being on a path or having variable 51 set is enough by itself to hold the actor back: the alarm
// is then 5, the angle keeps its 45 and no random number is drawn.
TEST_F(FamilyChildren, ObjectThirtysAlarm) {
    struct Case {
        const char* name;
        int path;
        int busy;
        const char* alarm;
        const char* angle;
    };
    const std::vector<Case> cases = {
        {"on a path", 1, 0, "int 5", "int 45"},
        {"busy", 0, 1, "int 5", "int 45"},
        {"idle: the alarm drawn, then a quarter turn", 0, 0, "int 150", "int 270"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self s = world.Create("a", 30, 100, 100);
        if (c.path != 0) GivePath(s);
        SetInt(Var(s, 51), c.busy);
        SetInt(Var(s, vrt::kVarImageAngle), 45);
        // Scripted only after the create, so that Taken() counts the alarm's draws alone. The
        // order matters: 0.25 gives the alarm of 150, then 0.75 the angle of 270.
        ScriptedRandom draws({0.25, 0.75});
        ASSERT_TRUE(world.FireEvent("a", kAlarm, 0));
        // Compared as a number, so the type the handler stores the angle with does not matter.
        EXPECT_EQ(Var(s, vrt::kVarImageAngle).ToReal(), std::stod(Number(c.angle)));
        EXPECT_EQ(Alarm0(s), c.alarm);
        EXPECT_EQ(draws.Taken(), c.path == 0 && c.busy == 0 ? 2 : 0);
        Destroy(s);
    }
}

TEST_F(FamilyChildren, RoomStartAndTransitionEnds) {
    for (int object : {37, 40}) {
        SCOPED_TRACE(object);
        const std::string name = "t" + std::to_string(object);
        Self s = world.Create(name, object, 100, 100);
        // 0.6 x 4 = 2.4, which picks index 2, sprite 60.
        ScriptedRandom pick({0.6});  // the third of four
        ASSERT_TRUE(world.FireEvent(name, kOther, kRoomStart));
        EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), "sprite 60");
        EXPECT_EQ(Show(s, 49), "int 0");
        struct End {
            int from;
            const char* to;
            const char* mirrored;  // v148
        };
        // Set once and not reset between the ends, so the scale runs -1, 1, -1, 1 and then stays.
        SetInt(Var(s, vrt::kVarImageYScale), 1);
        // Sprite 60 comes last on purpose: the end before it leaves variable 148 at 1, so the 0
        // shows that the handler clears it.
        for (const End& e : std::vector<End>{{117, "sprite 111", "int 1"}, {116, "sprite 110", "int 1"},
                                             {118, "sprite 112", "int 1"}, {115, "sprite 60", "int 1"},
                                             {60, "sprite 60", "int 0"}}) {
            // Slot 7 is the sprite that kVarSpriteIndex reads back.
            world.SetVariable(name, 7, "sprite " + std::to_string(e.from));
            StubTrace().clear();
            world.ClearTrace();
            ASSERT_TRUE(world.FireEvent(name, kOther, kAnimationEnd));
            EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), e.to);
            EXPECT_EQ(Show(s, 148), e.mirrored);
        }
        // Four transitions mirror four times; the last end was no transition.
        EXPECT_EQ(Var(s, vrt::kVarImageYScale).ToReal(), 1);
    }
    // Object 41's room start leaves the sprite.
    Self dog = world.Create("dog", 41, 100, 100);
    world.SetVariable("dog", 7, "sprite 131");
    ASSERT_TRUE(world.FireEvent("dog", kOther, kRoomStart));
    EXPECT_EQ(Show(dog, vrt::kVarSpriteIndex), "sprite 131");
    // The create leaves 24 here, so the 0 shows that the handler ran although the sprite stayed.
    EXPECT_EQ(Show(dog, 49), "int 0");
}

}  // namespace
}  // namespace vgame_test
