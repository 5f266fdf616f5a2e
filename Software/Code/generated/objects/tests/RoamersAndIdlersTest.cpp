// The roamer's wandering and its pieces' landing, the idle actors' timers and
// object 525's replacement by room, and object 530's timers, hit and key.
#include "Objects361aWorld.h"

namespace vgame::handlers {
void Object465_Alarm0(Self self, Self other);
void Object466_Alarm0(Self self, Self other);
void Object467_Alarm0(Self self, Self other);
void Object525_Alarm0(Self self, Self other);
void Object525_Alarm1(Self self, Self other);
void Object526_Alarm0(Self self, Self other);
void Object525_AnimationEnd(Self self, Self other);
void Object530_Alarm0(Self self, Self other);
void Object530_Collision63(Self self, Self other);
void Object530_KeyPress82(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class RoamersAndIdlers : public Objects361aWorld {
protected:
    // The scripted draws last only for the creation and are gone when this returns. A handler
    // called later needs a script of its own, or its random results are not fixed.
    Self At(int object, double x, double y, std::vector<double> draws = std::vector<double>(20, 0.5)) {
        ScriptedRandom scripted(std::move(draws));
        Self s = world.Create(Name(), object, x, y);
        return s;
    }
    void SetSprite(Self s, const ConstantRef& sprite) { Set(Var(s, vrt::kVarSpriteIndex), sprite); }
    // Reads the alarm through its printed form, so integer and real values compare alike.
    double AlarmOf(Self s, uint32_t k) { return std::stod(Number(world.ShowElement(NameOf(s), vrt::kVarAlarm, k))); }
};

TEST_F(RoamersAndIdlers, TheRoamerWandersWhileArmed) {
    // Draws: direction 0.5 x 360, choose(0, 1) 0.75 -> 1, alarm 0.5 x 300 + 100.
    Self r = At(465, 100, 100, {0.5, 0.75, 0.5});
    EXPECT_EQ(Show(r, vrt::kVarDirection), "real 180");
    EXPECT_EQ(Var(r, vrt::kVarSpeed).ToReal(), 1);
    EXPECT_DOUBLE_EQ(Var(r, vrt::kVarImageSpeed).ToReal(), 0.15);
    EXPECT_EQ(AlarmOf(r, 0), 250);
    EXPECT_EQ(Show(r, 49), "int 30");
    EXPECT_EQ(Show(r, 97), "int 10");
    EXPECT_EQ(Show(r, 13), "int 12");
    EXPECT_EQ(Show(r, 88), "int 0");
    // The other branch: a draw of 0.25 chooses speed 0, which also stops the animation, and a draw
    // of 0 gives the shortest alarm, 100.
    Self still = At(465, 100, 100, {0.5, 0.25, 0.0});
    EXPECT_EQ(Var(still, vrt::kVarSpeed).ToReal(), 0);
    EXPECT_EQ(Var(still, vrt::kVarImageSpeed).ToReal(), 0);
    EXPECT_EQ(AlarmOf(still, 0), 100);

    struct Case {
        const char* name;
        int sprite;
        bool wanders;
    };
    for (const Case& c : {Case{"sprite 808", 808, true}, Case{"sprite 809", 809, true}, Case{"another sprite", 810, false}}) {
        SCOPED_TRACE(c.name);
        Self s = At(465, 0, 0, {0.5, 0.75, 0.5});
        // Set by number at run time, because the Sprite template needs a number known when
        // compiling. Slot 7 is the sprite index.
        world.SetVariable(NameOf(s), 7, "sprite " + std::to_string(c.sprite));
        // Heading 7 and the speed of 1 from creation serve as markers: if the handler does
        // nothing, both are still there afterwards.
        SetReal(Var(s, vrt::kVarDirection), 7.0);
        Tmp alarm = Element(Var(s, vrt::kVarAlarm), 0u);
        // The handler is called directly, so the alarm is zeroed by hand. A zero afterwards means
        // it was not armed again.
        SetInt(alarm, 0);
        ScriptedRandom draws({0.25, 0.5, 0.0});  // choose first: 0, then direction 180, then the alarm
        Object465_Alarm0(s, s);
        if (c.wanders) {
            EXPECT_EQ(Var(s, vrt::kVarSpeed).ToReal(), 0);
            EXPECT_EQ(Show(s, vrt::kVarDirection), "real 180");
            EXPECT_EQ(AlarmOf(s, 0), 100);
        } else {
            EXPECT_EQ(Var(s, vrt::kVarSpeed).ToReal(), 1);
            EXPECT_EQ(Show(s, vrt::kVarDirection), "real 7");
            EXPECT_EQ(AlarmOf(s, 0), 0);
        }
    }
}

TEST_F(RoamersAndIdlers, ThePiecesLandAfterFifteenSteps) {
    struct Case {
        int object;
        double draw;
        const char* spin;
        void (*alarm)(Self, Self);
        int sound;
    };
    // The draws cover both spins: 0.25 gives -1 and 0.5 gives 1. Each object also has its own
    // landing sound, 22 or 15.
    for (const Case& c : {Case{466, 0.25, "int -1", Object466_Alarm0, 22}, Case{467, 0.5, "int 1", Object467_Alarm0, 15}}) {
        SCOPED_TRACE(c.object);
        Self p = At(c.object, 0, 0, {c.draw});
        EXPECT_EQ(Show(p, 126), c.spin);
        EXPECT_EQ(Show(p, 79), "int 0");
        EXPECT_EQ(AlarmOf(p, 0), 15);
        // The piece needs some speed first, or the zero after landing would prove nothing.
        SetReal(Var(p, vrt::kVarSpeed), 1.5);
        const long before = Played(c.sound);
        ScriptedRandom draws({0.25});
        c.alarm(p, p);
        EXPECT_EQ(Show(p, 79), "int 1");
        EXPECT_EQ(Var(p, vrt::kVarSpeed).ToReal(), 0);
        EXPECT_EQ(Played(c.sound) - before, 1);
    }
}

TEST_F(RoamersAndIdlers, TheIdleActorsTimers) {
    // The heading of 90 is the 0.25 draw times 360. Variable 49 starts at 24, the count that
    // object 6 receives when it replaces object 525 in a later test.
    Self a = At(526, 0, 0, {0.5, 0.25, 0.5});
    EXPECT_EQ(Var(a, vrt::kVarImageSpeed).ToReal(), 0);
    EXPECT_EQ(Show(a, 13), "int 5");
    EXPECT_EQ(Show(a, vrt::kVarDirection), "real 90");
    EXPECT_EQ(Show(a, 49), "int 24");
    EXPECT_EQ(AlarmOf(a, 0), 125);
    struct Case {
        const char* name;
        void (*timer)(Self, Self);
        int object;
        uint32_t alarm;
        bool idle;  // shows sprite 874
    };
    // Sprite 874 is what marks an actor as idle. With it the timer sets the animation speed to 0.2
    // and arms itself for 250 steps; with sprite 114 it does neither, so the timer ends. Object
    // 525 does this on alarm 1, as its alarm 0 leads to the replacement.
    const std::vector<Case> cases = {
        {"526 idle: animates, 250 more", Object526_Alarm0, 526, 0, true},
        {"526 hit: the timer stops", Object526_Alarm0, 526, 0, false},
        {"525 idle on alarm 1", Object525_Alarm1, 525, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Self s = At(c.object, 0, 0);
        SetSprite(s, c.idle ? Sprite<874>() : Sprite<114>());
        Tmp alarm = Element(Var(s, vrt::kVarAlarm), c.alarm);
        SetInt(alarm, 0);
        c.timer(s, s);
        EXPECT_DOUBLE_EQ(Var(s, vrt::kVarImageSpeed).ToReal(), c.idle ? 0.2 : 0);
        EXPECT_EQ(AlarmOf(s, c.alarm), c.idle ? 250 : 0);
    }
}

TEST_F(RoamersAndIdlers, Object525IsReplacedByRoom) {
    struct Case {
        const char* name;
        int room;
        double choice;  // the draw of choose(object 6, object 40)
        int replacement;
        // An empty text means that the value is not checked for this case.
        const char* count;  // variable 49 the replacement gets
    };
    // The draws for rooms 14 and 118 are chosen against the outcome: elsewhere 0.25 gives object 6
    // and 0.75 gives object 40, so the opposite results here show that the room decides and not
    // the draw.
    const std::vector<Case> cases = {
        {"room 14: always 40", 14, 0.25, 40, "int 0"},
        {"room 65: 40, the count not copied", 65, 0.25, 40, ""},
        {"room 118: always 6", 118, 0.75, 6, "int 24"},
        {"elsewhere, the first choice: 6", 12, 0.25, 6, "int 24"},
        {"elsewhere, the second choice: 40", 12, 0.75, 40, "int 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The room must be entered before the instance is created, since the create code already
        // picks the replacement and keeps it in variable 119.
        ASSERT_TRUE(world.EnterRoom(c.room));
        // The choice is the third draw; the others are neutral fillers.
        Self s = At(525, 100, 100, {0.5, 0.5, c.choice, 0.5, 0.5});
        EXPECT_EQ(Show(s, 119), "object " + std::to_string(c.replacement));
        SetReal(Var(s, vrt::kVarDirection), 0.0);
        // Variables 92 and 106 get unlike values so that the copies on the replacement can be told
        // apart.
        SetInt(Var(s, 92), 3);
        SetInt(Var(s, 106), 4);
        // Global 20 refers to the old instance here and must refer to the replacement afterwards.
        Set(Global(20), Var(s, vrt::kVarId));
        // The idle animation's end only stops it.
        SetSprite(s, Sprite<874>());
        SetReal(Var(s, vrt::kVarImageSpeed), 0.2);
        Object525_AnimationEnd(s, s);
        EXPECT_EQ(Var(s, vrt::kVarImageSpeed).ToReal(), 0);
        EXPECT_EQ(X(s), 100);
        // The alarm only switches to sprite 299. The replacement waits for the end of that
        // animation, so the same AnimationEnd handler now does something different from the call
        // above, moving x from 100 to 116 first.
        Object525_Alarm0(s, s);
        EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), "sprite 299");
        Object525_AnimationEnd(s, s);
        EXPECT_EQ(X(s), 116);
        ASSERT_EQ(HeldObject(s), "object " + std::to_string(c.replacement));
        // Variable 42 of the old instance leads to the replacement and is read after the handler
        // has run, while the last check of the case finds no object 525 left.
        Self n = InstanceOf(Var(s, 42));
        EXPECT_EQ(X(n), 116);
        EXPECT_EQ(Show(n, 51), "int 1");
        EXPECT_EQ(Var(n, 97).ToReal(), 15);
        EXPECT_EQ(Show(n, 92), "int 3");
        EXPECT_EQ(Show(n, 106), "int 4");
        if (*c.count != '\0') {
            EXPECT_EQ(Show(n, 49), c.count);
        }
        EXPECT_EQ(InstanceOf(Global(20)), n);
        EXPECT_EQ(world.CountInstances(525), 0);
    }
}

TEST_F(RoamersAndIdlers, Object530HitTimersAndKey) {
    // This one instance serves the whole test, so each case below sets the sprite and the other
    // values it depends on again.
    Self s = At(530, 200, 100, {0.5});
    EXPECT_EQ(AlarmOf(s, 0), 200);
    EXPECT_EQ(Show(s, 61), "int 60");
    EXPECT_EQ(G(69), "int 0");
    struct Case {
        const char* name;
        int sprite;
        bool hit;
        const char* hitSprite;
        double x, low, high;
    };
    // Sprites 918 and 911 throw the pieces from 12 left of the object, 960 and 961 from 12 right
    // of it. Sprite 958 is itself a hit sprite, so a second hit changes nothing and the zeros in
    // its row are not read.
    const std::vector<Case> cases = {
        {"918: left", 918, true, "sprite 958", 188, 160, 200},
        {"911: left", 911, true, "sprite 958", 188, 160, 200},
        {"960: right", 960, true, "sprite 959", 212, -20, 20},
        {"961: right", 961, true, "sprite 959", 212, -20, 20},
        {"958: nothing", 958, false, "sprite 958", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.SetVariable(NameOf(s), 7, "sprite " + std::to_string(c.sprite));
        SetReal(Var(s, vrt::kVarImageAngle), 30.0);
        Self t = Make(Name(), 63, 200, 100);
        // The small pieces follow the heading of the object that hits, here 90, with a spread of
        // 20 to either side. The large one follows the side given by the sprite instead.
        SetReal(Var(t, vrt::kVarDirection), 90.0);
        // Draws of 0.5 land in the middle of each range, so exact values can be expected: the
        // large piece heads for (160 + 200) / 2 = 180 on the left and 0 on the right.
        ScriptedRandom draws(std::vector<double>(60, 0.5));
        Object530_Collision63(s, t);
        EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), c.hitSprite);
        EXPECT_EQ(world.CountInstances(63), c.hit ? 0 : 1);
        EXPECT_EQ(CountOf(15), c.hit ? 5 : 0);
        EXPECT_EQ(CountOf(156), c.hit ? 1 : 0);
        if (c.hit) {
            EXPECT_EQ(Var(s, vrt::kVarImageAngle).ToReal(), 0);
            for (Self p : All(Object<15>())) {
                EXPECT_EQ(X(p), c.x);
                EXPECT_DOUBLE_EQ(Var(p, vrt::kVarDirection).ToReal(), 90);  // 90 - 20 + 20
                EXPECT_DOUBLE_EQ(Var(p, vrt::kVarSpeed).ToReal(), 3);
                EXPECT_DOUBLE_EQ(Var(p, vrt::kVarImageXScale).ToReal(), 1.1);
                EXPECT_EQ(Var(p, vrt::kVarImageYScale).ToReal(), Var(p, vrt::kVarImageXScale).ToReal());
            }
            Self big = All(Object<156>())[0];
            EXPECT_EQ(HeldObject(s), "object 156");
            EXPECT_EQ(X(big), c.x);
            const double dir = Var(big, vrt::kVarDirection).ToReal();
            EXPECT_DOUBLE_EQ(dir, (c.low + c.high) / 2);
            EXPECT_DOUBLE_EQ(Var(big, vrt::kVarSpeed).ToReal(), 1.5);
            EXPECT_DOUBLE_EQ(Var(big, vrt::kVarFriction).ToReal(), 0.1);
        }
        // Object 63 is cleared as well, because the case without a hit leaves it standing and the
        // next part should start without it.
        Clear({15, 156, 63});
    }
    // The alarm re-arms every time; it animates only on 916 with a player.
    struct Timer {
        const char* name;
        int sprite;
        bool player;
        double speed;
    };
    for (const Timer& t : {Timer{"916 with a player", 916, true, 0.2}, Timer{"916 alone", 916, false, 0},
                           Timer{"another sprite", 911, true, 0}}) {
        SCOPED_TRACE(t.name);
        world.SetVariable(NameOf(s), 7, "sprite " + std::to_string(t.sprite));
        SetInt(Var(s, vrt::kVarImageSpeed), 0);
        if (t.player) At(44, 0, 0);
        ScriptedRandom draws({0.25});
        Object530_Alarm0(s, s);
        // The draw of 0.25 gives 150 and the 0.5 at creation gave 200; both fit 100 plus the draw
        // times 200.
        EXPECT_EQ(AlarmOf(s, 0), 150);
        EXPECT_DOUBLE_EQ(Var(s, vrt::kVarImageSpeed).ToReal(), t.speed);
        // The player must go before the case that expects the object to be alone.
        Clear({44});
    }
    // The key follows the same rule as object 481's: variable 67 of the level object is set only
    // once object 44 is gone.
    Self level = At(1, 0, 0);
    SetInt(Var(level, 67), 0);
    Self player = At(44, 0, 0);
    Object530_KeyPress82(s, s);
    EXPECT_EQ(Show(level, 67), "int 0");
    Destroy(player);
    world.CountInstances(44);
    Object530_KeyPress82(s, s);
    EXPECT_EQ(Show(level, 67), "int 1");
}

}  // namespace
}  // namespace vgame_test
