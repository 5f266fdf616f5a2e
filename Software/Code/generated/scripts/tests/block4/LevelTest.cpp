// The level-clear rule, the angle turn, the armed sprite by room and the
// checkpoint save.
#include <cmath>
#include <functional>

#include "Block4.h"
#include "vrt/Simulation.h"

namespace block4 {
namespace {

// Drives the level-clear script through one control instance, whose place is where the end marker,
// object 182, appears. Step needs a control made in the current room, so a test that enters a room
// by itself has to create a new player and control before stepping.
class LevelClear : public Block4 {
public:
    // Enters the room with a player and the control at (50, 60), the flags
    // at 0, then runs the setup.
    void Begin(int room, const std::function<void(LevelClear&)>& setup) {
        Enter(room);
        Make("player", 44, 400, 400);
        control = Make("control", 3, 50, 60);
        // Globals outlast a change of room, which the multi-room test relies on, so flags raised
        // by an earlier case must be lowered here. The setup runs last and can therefore raise
        // some of them again.
        for (int slot : {69, 589, 592, 598, 255}) ASSERT_TRUE(world.SetGlobal(slot, "0"));
        if (setup) setup(*this);
    }
    void Step() { RunScript(scripts::CheckLevelCleared, control, control); }
    Self control = nullptr;
};

TEST_F(LevelClear, SingleRoomLevelsEndOnceTheirEnemiesAreGone) {
    struct Case {
        const char* what;
        int room;
        std::function<void(LevelClear&)> setup;
        int markers;
        const char* cleared;
    };
    // Builds a setup that places one instance of the given object. The number is captured by value
    // because the returned function outlives the call that made it.
    auto enemy = [](int object) { return [object](LevelClear& t) { t.Make("enemy", object, 600, 600); }; };
    const Case cases[] = {
        {"room 17 empty", 17, nullptr, 1, "int 1"},
        {"room 17, object 6 left", 17, enemy(6), 0, "int 0"},
        {"room 17, object 22 left", 17, enemy(22), 0, "int 0"},
        {"room 17, object 658 left", 17, enemy(658), 0, "int 0"},
        {"room 17, a descendant of 6 left", 17, enemy(167), 0, "int 0"},
        {"room 65", 65, nullptr, 1, "int 1"},
        {"room 148", 148, nullptr, 1, "int 1"},
        {"room 53", 53, nullptr, 1, "int 1"},
        {"room 20", 20, nullptr, 1, "int 1"},
        {"room 22", 22, nullptr, 1, "int 1"},
        {"room 32", 32, nullptr, 1, "int 1"},
        {"room 49", 49, nullptr, 1, "int 1"},
        {"a projectile of object 25 in flight", 17, enemy(25), 0, "int 0"},
        {"global 69 already set", 17, [](LevelClear& t) { ASSERT_TRUE(t.world.SetGlobal(69, "1")); }, 0, "int 1"},
        {"a room without a rule", 12, nullptr, 0, "int 0"},
        {"room 23: 133's flag up, objects 22 and 658 left", 23,
         [](LevelClear& t) {
             Self gate = t.Make("gate", 133, 0, 0);
             // In room 23 variable 79 of object 133 decides. With it raised, objects 22 and 658 no
             // longer hold the level open, though an object 6 still does.
             SetInt(Var(gate, 79), 1);
             SetInt(Global(69), 0);
             t.Make("a", 22, 600, 600);
             t.Make("b", 658, 600, 600);
         },
         1, "int 1"},
        {"room 23: 133's flag down", 23,
         [](LevelClear& t) {
             Self gate = t.Make("gate", 133, 0, 0);
             SetInt(Var(gate, 79), 0);
             SetInt(Global(69), 0);
         },
         0, "int 0"},
        {"room 23: object 6 left", 23,
         [](LevelClear& t) {
             Self gate = t.Make("gate", 133, 0, 0);
             SetInt(Var(gate, 79), 1);
             SetInt(Global(69), 0);
             t.Make("a", 6, 600, 600);
         },
         0, "int 0"},
        {"room 119: 469 shows 818", 119,
         [](LevelClear& t) { Set(Var(t.Make("figure", 469, 0, 0), vrt::kVarSpriteIndex), Sprite<818>()); }, 1, "int 1"},
        {"room 119: 469 shows 858", 119,
         [](LevelClear& t) { Set(Var(t.Make("figure", 469, 0, 0), vrt::kVarSpriteIndex), Sprite<858>()); }, 1, "int 1"},
        {"room 119: 469 shows another sprite", 119,
         [](LevelClear& t) { Set(Var(t.Make("figure", 469, 0, 0), vrt::kVarSpriteIndex), Sprite<857>()); }, 0, "int 0"},
        {"room 56: object 658 does not count", 56, enemy(658), 1, "int 1"},
        {"room 56: object 260 counts", 56, enemy(260), 0, "int 0"},
    };
    for (const Case& c : cases) {
        Begin(c.room, c.setup);
        if (c.room == 23) SetInt(Global(69), 0);  // object 133's create clears it too
        Step();
        // Object 182 marks the end of the level and must appear at the control's position. The row
        // with global 69 already set keeps its 1 but gets no marker, so the flag alone does not
        // prove that this step ended the level.
        EXPECT_EQ(Count(182), c.markers) << c.what;
        EXPECT_EQ(ShowGlobal(69), c.cleared) << c.what;
        if (c.markers == 1) {
            Self marker = Instances(182).front();
            EXPECT_EQ(Var(marker, vrt::kVarX).ToReal(), 50) << c.what;
            EXPECT_EQ(Var(marker, vrt::kVarY).ToReal(), 60) << c.what;
        }
        // The first step raised global 69, and that keeps the second from creating another marker.
        // Rows that expect no marker are checked again as well, since their state has not changed.
        Step();  // a single-room level ends once
        EXPECT_EQ(Count(182), c.markers) << c.what;
    }
    // No player: nothing at all.
    Enter(17);
    // Begin would create a player, so the room is entered by hand. It is room 17 with no enemies,
    // which does end at once when a player is there.
    control = Make("control", 3, 50, 60);
    ASSERT_TRUE(world.SetGlobal(69, "0"));
    Step();
    EXPECT_EQ(Count(182), 0);
    EXPECT_EQ(ShowGlobal(69), "int 0");
}

TEST_F(LevelClear, TheProjectileDelaysTheEndUntilItIsGone) {
    Begin(17, nullptr);
    // Nothing else is in the room that could hold it open, so the two steps differ only in this
    // one shot.
    Self shot = Make("shot", 25, 600, 600);
    Step();
    EXPECT_EQ(Count(182), 0);
    Destroy(shot);
    EXPECT_EQ(Count(25), 0);
    Step();
    EXPECT_EQ(Count(182), 1);
    EXPECT_EQ(ShowGlobal(69), "int 1");
}

// The three parts add up globals 589, 592 and 598 and are complete at a sum of 3. Rooms 33 and 36
// supply the first two and room 34 the last, so the marker appears in room 34 alone.
TEST_F(LevelClear, MultiRoomLevelsRaiseTheirFlagsAndEndInTheRoomThatCompletesThem) {
    // Rooms 33 and 36 cleared, then room 34 with an enemy: its flag waits;
    // the step in which the enemy is gone completes the level there.
    Begin(33, nullptr);
    Step();
    EXPECT_EQ(ShowGlobal(589), "int 1");
    EXPECT_EQ(Count(182), 0);
    // Begin would set the flags back to 0 and lose the one raised in room 33, so this room and the
    // next are entered by hand and only the player and control are made anew.
    Enter(36);
    Make("player", 44, 400, 400);
    control = Make("control", 3, 50, 60);
    Step();
    EXPECT_EQ(ShowGlobal(592), "int 1");
    EXPECT_EQ(ShowGlobal(69), "int 0");
    Enter(34);
    Make("player", 44, 400, 400);
    control = Make("control", 3, 50, 60);
    Self enemy = Make("enemy", 6, 600, 600);
    Step();
    EXPECT_EQ(ShowGlobal(598), "int 0");
    EXPECT_EQ(Count(182), 0);
    Destroy(enemy);
    Step();
    EXPECT_EQ(ShowGlobal(598), "int 1");
    EXPECT_EQ(Count(182), 1);
    EXPECT_EQ(ShowGlobal(69), "int 1");

    // The four-part levels: the completion test runs whether or not the
    // room is clear; rooms 66, 64 and 35 never create object 182, room 63
    // never ends the level.
    struct Case {
        int room;
        int own;
        int markers;
        const char* cleared;
    };
    // Each row names a room, the flag that the room raises itself, and what the end looks like
    // there. The three other flags are raised beforehand, so a complete sum is 4.
    const Case four[] = {{66, 592, 0, "int 1"}, {64, 589, 0, "int 1"}, {35, 598, 0, "int 1"},
                         {63, 255, 0, "int 0"}, {59, 592, 1, "int 1"}, {48, 589, 1, "int 1"},
                         {57, 598, 1, "int 1"}, {50, 255, 1, "int 1"}};
    for (const Case& c : four) {
        Begin(c.room, [&c](LevelClear& t) {
            for (int slot : {589, 592, 598, 255})
                if (slot != c.own) {
                    ASSERT_TRUE(t.world.SetGlobal(slot, "1"));
                }
        });
        // The enemy keeps the room's own flag down, so the first step tests completion with a sum
        // of 3 and must not end the level. Once it is destroyed, the next step raises the flag and
        // reaches 4 in the same call.
        Self blocker = Make("enemy", 22, 600, 600);
        Step();
        EXPECT_EQ(ShowGlobal(69), "int 0") << c.room;  // the sum is 3
        Destroy(blocker);
        Step();
        EXPECT_EQ(world.ShowGlobal(c.own), "int 1") << c.room;
        // Rooms 66, 64 and 35 set global 69 without creating a marker, while room 63 raises its
        // own flag and does neither.
        EXPECT_EQ(Count(182), c.markers) << c.room;
        EXPECT_EQ(ShowGlobal(69), c.cleared) << c.room;
    }
    // The sum is by value: a flag made 2 elsewhere makes the three-part sum 4.
    Begin(34, [](LevelClear& t) {
        ASSERT_TRUE(t.world.SetGlobal(589, "2"));
        ASSERT_TRUE(t.world.SetGlobal(592, "1"));
    });
    Step();
    // The sum is 2 + 1 + 1 = 4. Completion means equal to 3 and not at least 3, so the level does
    // not end.
    EXPECT_EQ(Count(182), 0);
}

TEST_F(LevelClear, TheDoorsOfRooms66_64And35ShowWhetherTheOtherPartWasDone) {
    struct Case {
        int room, tested;
        const char* value;
        int sprite;
    };
    // The three rooms test different flags: 66 looks at global 589, 64 at 598 and 35 at 255. A
    // value of 0 gives the door sprite 411 and a value of 1 gives 420.
    const Case cases[] = {{66, 589, "0", 411}, {66, 589, "1", 420}, {64, 598, "0", 411},
                          {64, 598, "1", 420}, {35, 255, "0", 411}, {35, 255, "1", 420}};
    for (const Case& c : cases) {
        Begin(c.room, nullptr);
        // Set after Begin, which has just lowered all the part flags.
        ASSERT_TRUE(world.SetGlobal(c.tested, c.value));
        Self door = Make("door", 170, 0, 0);
        Self other = Make("elsewhere", 170, 0, 0);
        // Variable 78 holds the room a door belongs to. One door names the room before the current
        // one and gets marked; the other names the current room and has to keep its sprite 1.
        Var(door, 78).AssignRoom(vrt::Builtin_room_previous(vrt::Builtins().room.value->GetRoom()));
        Var(other, 78).AssignRoom(vrt::Builtins().room.value->GetRoom());
        Set(Var(door, 50), Sprite<1>());
        Set(Var(other, 50), Sprite<1>());
        Self enemy = Make("enemy", 6, 600, 600);
        Step();  // not clear: no marking
        EXPECT_EQ(Show(door, 50), "sprite 1") << c.room;
        Destroy(enemy);
        Step();
        EXPECT_EQ(Show(door, 50), "sprite " + std::to_string(c.sprite)) << c.room << " " << c.value;
        EXPECT_EQ(Show(other, 50), "sprite 1") << c.room;
    }
}

TEST_F(LevelClear, Room124OpensItsWallsStartsItsSoundsOnceAndMarksEveryStep) {
    Begin(124, nullptr);
    // In the single-room levels a raised global 69 keeps the marker away. Room 124 goes ahead
    // regardless, so the markers counted below appear in spite of it.
    ASSERT_TRUE(world.SetGlobal(69, "1"));  // not tested in this room
    Self wall = Make("wall", 31, 0, 0);
    SetInt(Var(wall, vrt::kVarSolid), 1);
    Self quiet = Make("quiet", 715, 0, 0);
    Self playing = Make("playing", 715, 0, 0);
    // Variable 79 says whether an instance's sound has been started. One instance is fresh and the
    // other already playing, so a single looped play is expected, and the fresh one's variable
    // becomes 1.
    SetInt(Var(quiet, 79), 0);
    SetInt(Var(playing, 79), 1);
    SetInt(Var(quiet, 107), 1);  // the first instance's flag decides
    Self keeper = Make("keeper", 217, 0, 0);
    Sounds();
    Step();  // object 217 still there: nothing
    EXPECT_EQ(Show(wall, vrt::kVarSolid), "int 1");
    EXPECT_TRUE(Sounds().empty());
    Destroy(keeper);
    // Object 217 holds back everything, object 581 only the end. With the first gone and the
    // second present, this step opens the wall and starts the sound but creates no marker.
    Make("item", 581, 0, 0);
    Step();  // walls and sounds, but object 581 holds the end
    EXPECT_EQ(Var(wall, vrt::kVarSolid).ToInt(), 0);
    EXPECT_EQ(Show(quiet, 79), "int 1");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 38 loop"});
    EXPECT_EQ(Count(182), 0);
    // Instances returns a separate vector, so destroying while looping over it does not disturb
    // the loop.
    for (Self s : Instances(581)) Destroy(s);
    Step();
    Step();
    for (const std::string& played : Sounds()) EXPECT_EQ(played.find("loop"), std::string::npos) << played;
    // Two steps leave two markers, one for each, since nothing stops the repeat here. Other sounds
    // may play in these steps, but the loop must not start again, as variable 79 is now 1.
    EXPECT_EQ(Count(182), 2);
    EXPECT_EQ(ShowGlobal(69), "int 1");
}

// ------------------------------------------------------------- angle turn

class Turns : public Block4 {};

TEST_F(Turns, TurnAngleTowardsTakesTheShortWayByAtMostTheStep) {
    struct Case {
        const char* current;
        const char* target;
        const char* step;
        const char* result;
    };
    // The script takes target minus current, brings a difference beyond 180 either way back by
    // 360, and moves by at most the step: from 350 to 10 it turns -340 into 20, within 30, and
    // gives 350 + 20 = 370. In the last four rows one real argument, whichever it is, makes the
    // result real.
    const Case cases[] = {
        {"350", "10", "30", "int 370"},   // -340 becomes 20; not wrapped afterwards
        {"370", "10", "30", "int 10"},    // 370 first becomes 0
        {"361", "10", "30", "int 10"},    // treated as 0
        {"360", "10", "5", "int 5"},      // 360 becomes 0 as well
        {"-1", "350", "30", "int 350"},   // -1 becomes 359
        {"-5", "359", "30", "int 359"},   // -5 becomes 359, not 355
        {"0", "370", "20", "int 10"},     // the target is never wrapped: 370 becomes 10
        {"350", "-10", "30", "int 350"},  // -360 becomes 0
        {"0", "180", "10", "int 10"},     // exactly 180: no adjustment, +s
        {"180", "0", "10", "int 170"},    // exactly -180: -s
        {"0", "30", "30", "int 30"},      // equal to the step: reached
        {"0", "31", "30", "int 30"},
        {"10", "50", "0", "int 10"},      // step 0: never changes
        {"10", "50", "-5", "int 5"},      // a negative step turns away
        {"10.0", "50", "5", "real 15"},
        {"10", "50", "5.0", "real 15"},
        {"10", "12.5", "30", "real 12.5"},
        {"10", "50.5", "5", "real 15"},
    };
    // The twin must give the same value and the same type for the whole table. Neither form needs
    // an instance, so self and other are null.
    for (auto script : {scripts::TurnAngleTowards, scripts::TurnAngleTowardsTwin}) {
        for (const Case& c : cases) {
            Tmp s, t, a;
            ASSERT_TRUE(world.MakeValue(c.step, s.handle()));
            ASSERT_TRUE(world.MakeValue(c.target, t.handle()));
            ASSERT_TRUE(world.MakeValue(c.current, a.handle()));
            Tmp r = CallScript(script, nullptr, nullptr, a, t, s);
            EXPECT_EQ(TestWorld::Show(r), c.result) << c.current << " -> " << c.target << " by " << c.step;
        }
    }
    // A caller that keeps turning from 350 towards 10 by 30 gets 10.
    Tmp angle = Int(350);
    for (int i = 0; i < 2; ++i) {
        Tmp s = Int(30), t = Int(10);
        Tmp r = CallScript(scripts::TurnAngleTowards, nullptr, nullptr, angle, t, s);
        Set(angle, r);
    }
    EXPECT_EQ(TestWorld::Show(angle), "int 10");
    // The arguments are copies: the caller's variable is not written.
    Self turner = Make("turner", 3, 0, 0);
    // The 365 is taken as 0 and one step of 5 leads to 5. That wrapping takes place on the
    // script's own argument, so variable 60 must still read 365.
    SetInt(Var(turner, 60), 365);
    Tmp s = Int(5), t = Int(10), a = Share(VarHandle(turner, 60));
    Tmp r = CallScript(scripts::TurnAngleTowards, turner, turner, a, t, s);
    EXPECT_EQ(TestWorld::Show(r), "int 5");
    EXPECT_EQ(Show(turner, 60), "int 365");
}

// ------------------------------------------------------------ armed sprite

class ArmedSprite : public Block4 {};

TEST_F(ArmedSprite, OnlyDirectChildrenOf166AreArmedByRoomWithTheirShotsAssigned) {
    struct Case {
        const char* what;
        int room;
        std::vector<double> draws;
        const char* mask;
        const char* flag;
        const char* sprite;
        const char* shots;
    };
    // Room 14 gives sprite 60 without any draw. In room 12 the second draw decides, a low one for
    // 114 and a high one for 43, and the first has no effect on the result. The bonus raises 24 to
    // 32 and 6 to 8; it needs mask 10 together with a numeric flag that counts as true, so 0.5
    // will do but the string "1" will not.
    const Case cases[] = {
        {"room 14", 14, {}, "0", "0", "sprite 60", "int 24"},
        {"room 14, mask 10 and flag", 14, {}, "10", "1", "sprite 60", "int 32"},
        {"second draw 114", 12, {0.9, 0.1}, "0", "0", "sprite 114", "int 6"},
        {"second draw 43", 12, {0.1, 0.9}, "0", "0", "sprite 43", "int 24"},
        {"114 with bonus", 12, {0.9, 0.1}, "10", "1", "sprite 114", "int 8"},
        {"43 with a real flag", 12, {0.1, 0.9}, "10", "0.5", "sprite 43", "int 32"},
        {"mask 10, flag 0", 12, {0.1, 0.1}, "10", "0", "sprite 114", "int 6"},
        {"mask 10, flag a string", 12, {0.1, 0.1}, "10", "\"1\"", "sprite 114", "int 6"},
        {"flag set, mask 9", 12, {0.1, 0.1}, "9", "1", "sprite 114", "int 6"},
    };
    for (const Case& c : cases) {
        Enter(c.room);
        ASSERT_TRUE(world.SetGlobal(58, c.mask));
        ASSERT_TRUE(world.SetGlobal(72, c.flag));
        Self armed = Make("armed", 167, 0, 0);
        // The 99 would show through if the script added to the count or left it alone.
        SetInt(Var(armed, 49), 99);
        world.QueueRandom(c.draws);
        RunScript(scripts::SelectSpriteByObjectAndRoom, armed, armed);
        EXPECT_EQ(Show(armed, vrt::kVarSpriteIndex), c.sprite) << c.what;
        EXPECT_EQ(Show(armed, 49), c.shots) << c.what;
        // Again: the count is assigned, not added.
        world.QueueRandom(c.draws);
        RunScript(scripts::SelectSpriteByObjectAndRoom, armed, armed);
        EXPECT_EQ(Show(armed, 49), c.shots) << c.what;
    }
    // A grandchild of 166, object 166 itself and an object of another
    // parent are left alone.
    Enter(14);
    for (int object : {168, 166, 6, 3}) {
        Self s = Make("other" + std::to_string(object), object, 0, 0);
        Set(Var(s, vrt::kVarSpriteIndex), Sprite<1>());
        SetInt(Var(s, 49), 7);
        RunScript(scripts::SelectSpriteByObjectAndRoom, s, s);
        EXPECT_EQ(Show(s, vrt::kVarSpriteIndex), "sprite 1") << object;
        EXPECT_EQ(Show(s, 49), "int 7") << object;
    }
}

// -------------------------------------------------------------- checkpoint

class Checkpoints : public Block4 {};

TEST_F(Checkpoints, TheViewFollowsOneFifthTowardsTheCentreTiltedBySineOfTwiceTheDirection) {
    vrt::BuiltinGlobals& b = vrt::Builtins();
    // The view's size is read from the runtime, so the expected corners below follow whatever size
    // the room's view has.
    const double w = [&] { Tmp e = View0(b.view_wview); return e->ToReal(); }();
    const double h = [&] { Tmp e = View0(b.view_hview); return e->ToReal(); }();
    struct Case {
        const char* what;
        double x, y;
        double distance, direction, viewX, viewY, angle;
    };
    const double d45 = 100 * std::sqrt(2.0);
    // The view's centre is the player's place moved a fifth of the way to (640, 360): at 840 the
    // distance is 200, so it moves back 40. The tilt is -distance * 0.00625 * sin(2 * direction),
    // which is 0 along the axes, about -0.88 at 45 degrees and the opposite at 135. Directions
    // count upwards, so a smaller y gives 90.
    const Case cases[] = {
        {"at the centre", 640, 360, 0, 0, 640 - w / 2, 360 - h / 2, 0},
        {"right of it", 840, 360, 200, 0, 840 - 40 - w / 2, 360 - h / 2, 0},
        {"above it", 640, 160, 200, 90, 640 - w / 2, 160 + 40 - h / 2, 0},
        {"at 45 degrees", 740, 260, d45, 45, 740 - 20 - w / 2, 260 + 20 - h / 2, -d45 * 0.00625},
        {"at 135 degrees", 540, 260, d45, 135, 540 + 20 - w / 2, 260 + 20 - h / 2, d45 * 0.00625},
    };
    for (const Case& c : cases) {
        Enter(12);
        // The script leaves the view alone unless an enemy is present, so each case needs one,
        // although its place does not enter into the result.
        Make("enemy", 6, 0, 0);
        Self player = Make("player", 44, c.x, c.y);
        Self control = Make("control", 3, 0, 0);
        RunScript(scripts::SaveCheckpointState, control, control);
        EXPECT_NEAR(Var(player, 59).ToReal(), c.distance, 1e-9) << c.what;
        EXPECT_NEAR(Var(player, 60).ToReal(), c.direction, 1e-9) << c.what;
        Tmp vx = View0(b.view_xview), vy = View0(b.view_yview), va = View0(b.view_angle);
        EXPECT_NEAR(vx->ToReal(), c.viewX, 1e-9) << c.what;
        EXPECT_NEAR(vy->ToReal(), c.viewY, 1e-9) << c.what;
        EXPECT_NEAR(va->ToReal(), c.angle, 1e-9) << c.what;
    }
}

// Global 584 is 1 and the player's persistent 0 only in the stored state. Both therefore start
// with the opposite value, and the test reads them twice: in the running game after the save, and
// again after loading the file.
TEST_F(Checkpoints, TheStateHoldsTheMarkerAndAZeroPersistentTheGameGoesOnWithItsOwn) {
    Self player = Make("player", 44, 100, 100);
    SetInt(Var(player, vrt::kVarPersistent), 1);
    Self control = Make("control", 3, 0, 0);
    ASSERT_TRUE(world.SetGlobal(584, "0"));
    // No enemy of objects 6 or 649: no view change and no save.
    RunScript(scripts::SaveCheckpointState, control, control);
    EXPECT_EQ(world.ShowFile("tempsave.sav"), "none");
    EXPECT_EQ(Show(player, 59), "undefined");
    // An instance of object 649 is enough.
    Make("gunner", 649, 0, 0);
    RunScript(scripts::SaveCheckpointState, control, control);
    EXPECT_NE(world.ShowFile("tempsave.sav"), "none");
    EXPECT_EQ(ShowGlobal(584), "int 0");
    EXPECT_EQ(Show(player, vrt::kVarPersistent).substr(0, 3), "int");
    EXPECT_EQ(Var(player, vrt::kVarPersistent).ToInt(), 1);
    // Variable 56 of the control is 1 after a save.
    EXPECT_EQ(Var(control, 56).ToInt(), 1);
    // The stored state: restored, it holds 584 = 1 and persistent 0.
    ASSERT_NE(vrt::Builtins().load_request.value, nullptr);
    SetText(*vrt::Builtins().load_request.value, U"tempsave.sav");
    ASSERT_TRUE(vrt::LoadGameState());
    EXPECT_EQ(ShowGlobal(584), "int 1");
    // Loading replaces the running state, so the player is looked up again and the earlier pointer
    // is not used. The empty list is tested first because front on an empty vector is undefined.
    Self restored = Instances(44).empty() ? nullptr : Instances(44).front();
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(Var(restored, vrt::kVarPersistent).ToInt(), 0);
}

TEST_F(Checkpoints, NoPlayerNoSave) {
    // The enemy is there on purpose: with that condition met, the missing player is the only thing
    // left to prevent the save.
    Make("enemy", 6, 0, 0);
    Self control = Make("control", 3, 0, 0);
    RunScript(scripts::SaveCheckpointState, control, control);
    EXPECT_EQ(world.ShowFile("tempsave.sav"), "none");
}

}  // namespace
}  // namespace block4
