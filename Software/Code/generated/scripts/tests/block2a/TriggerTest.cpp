// The trigger actions of the item-carrying players (item use and staged
// fire), object 300's repeated strike, object 589's swing and space-key
// conversion, and object 160's throws. The right trigger action of the
// default layout is the right shoulder button (button 10, mask 512).
#include <algorithm>
#include <memory>

#include "../block1/ScriptBlock.h"
#include "vgame/TestCollisions.h"

namespace block2a {
namespace {

using namespace vgame;
using block1::ScriptBlock;

constexpr int kRightShoulder = 512;

class Triggers : public ScriptBlock {
protected:
    void SetUp() override {
        ScriptBlock::SetUp();
        ASSERT_TRUE(world.SetGlobal(581, "0"));
        ASSERT_TRUE(world.SetGlobal(757, "14"));
        ASSERT_TRUE(world.SetGlobal(76, "0"));
        for (int slot : {48, 105, 130, 175, 576, 578, 582}) ASSERT_TRUE(world.SetGlobal(slot, "0"));
        // Eight frames, so that the frames the scripts test and set exist.
        for (int sprite : {4, 145, 645, 1428, 547, 264, 154, 634}) ASSERT_TRUE(world.DefineSprite(sprite, 16, 16, 8));
    }
    Self Make(int object, double x = 300, double y = 300) {
        Self s = world.Create("i" + std::to_string(made++), object, x, y);
        EXPECT_NE(s, nullptr) << object;
        if (s != nullptr) Set(Var(s, vrt::kVarSpriteIndex), Sprite<4>());
        return s;
    }
    std::string Name(Self s) const {
        for (int i = 0; i < made; ++i)
            if (world.Named("i" + std::to_string(i)) == s) return "i" + std::to_string(i);
        return "";
    }
    // One step of the trigger: pressed (held) or released.
    void Press(StatementScript script, Self self, bool down = true) {
        world.Pad(kRightShoulder, down);
        RunScript(script, self, self);
    }
    void Release(StatementScript script, Self self) { Press(script, self, false); }
    int Count(int object) { return world.CountInstances(object); }
    int made = 0;
};

TEST_F(Triggers, ItemUseActsOnlyOnAPressBegunAtFrameThree) {
    Self carrier = Make(562);
    SetInt(Var(carrier, 88), 1);
    SetInt(Var(carrier, vrt::kVarImageIndex), 2);
    Press(scripts::UseHeldItemOnTrigger, carrier);  // pressed at frame 2: spent
    SetInt(Var(carrier, vrt::kVarImageIndex), 3);
    Press(scripts::UseHeldItemOnTrigger, carrier);  // still held at frame 3
    EXPECT_EQ(Var(carrier, 88).ToInt(), 1);
    EXPECT_TRUE(Sounds().empty());
    Release(scripts::UseHeldItemOnTrigger, carrier);
    EXPECT_EQ(Var(carrier, 154).ToInt(), 0);
    Press(scripts::UseHeldItemOnTrigger, carrier);  // one use left: 0 now
    EXPECT_EQ(Var(carrier, 88).ToInt(), 0);
    EXPECT_EQ(Var(carrier, vrt::kVarImageIndex).ToInt(), 0);
    EXPECT_EQ(world.ShowGlobal(70), "int 3");
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 11"});
    // The next press at frame 3 breaks the item.
    Release(scripts::UseHeldItemOnTrigger, carrier);
    SetInt(Var(carrier, vrt::kVarImageIndex), 3);
    SetInt(Var(carrier, vrt::kVarImageAngle), 90);
    world.QueueRandom(std::vector<double>(40, 0.99));  // the new instances' creates draw too
    Press(scripts::UseHeldItemOnTrigger, carrier);
    EXPECT_EQ(Sounds(), (std::vector<std::string>{"play 11", "play 6", "play 17"}));
    EXPECT_EQ(world.ShowGlobal(70), "int 5");
    EXPECT_EQ(Global(43).ToReal(), -90);
    // Global 31, 32: 20 along x, 24 along y of the facing (90: straight up).
    EXPECT_NEAR(Global(31).ToReal(), 300, 1e-9);
    EXPECT_NEAR(Global(32).ToReal(), 276, 1e-9);
    ASSERT_TRUE(world.NameHeldInstance("back", Name(carrier), 42));
    EXPECT_EQ(world.ShowVariable("back", 5), "object 0");
    EXPECT_EQ(world.ShowVariable("back", 13), "int 30");
    EXPECT_EQ(Count(562), 0);
    EXPECT_EQ(Count(16), 1);
    ASSERT_EQ(Count(12), 1);
    WithObject(Object<12>(), nullptr, [](Self item, Self) {
        EXPECT_EQ(TestWorld::Show(Var(item, vrt::kVarSpriteIndex)), "sprite 1428");
        EXPECT_EQ(Var(item, vrt::kVarImageIndex).ToInt(), 3);  // floor(random(4)) of 0.99
        EXPECT_EQ(Var(item, vrt::kVarImageAngle).ToReal(), 90);
    });
}

TEST_F(Triggers, BreakingWithTheScoreAndTheOtherPlayerObject) {
    struct Case {
        const char* multiplier;
        const char* sprite;
        const char* popup;
        int points, part;
        const char* brokenSprite;
    };
    const std::vector<Case> cases = {
        {"0", "sprite 145", "string \"+200T1474\"", 200, 0, "sprite 154"},
        {"2", "sprite 645", "string \"+1000T1474\"", 1000, 800, "sprite 634"},
    };
    ASSERT_TRUE(world.SetGlobal(175, "1"));
    int kills = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.multiplier);
        for (int slot : {105, 578, 582}) ASSERT_TRUE(world.SetGlobal(slot, "0"));
        ASSERT_TRUE(world.SetGlobal(48, c.multiplier));
        Self carrier = Make(53, 100 + 100 * kills, 200);
        ASSERT_TRUE(world.SetVariable(Name(carrier), 7, c.sprite));
        SetInt(Var(carrier, 150), 45);
        SetInt(Var(carrier, 88), 0);  // no use left (its create gives 3)
        SetInt(Var(carrier, vrt::kVarImageIndex), 3);
        Release(scripts::UseHeldItemWithScoreOnTrigger, carrier);
        Press(scripts::UseHeldItemWithScoreOnTrigger, carrier);
        ++kills;
        EXPECT_EQ(world.ShowGlobal(105), "int " + std::to_string(c.points));
        EXPECT_EQ(world.ShowGlobal(582), "int 200");
        EXPECT_EQ(world.ShowGlobal(578), "int " + std::to_string(c.part));
        EXPECT_EQ(world.ShowGlobal(576), "int 240");
        EXPECT_EQ(world.ShowGlobal(130), "int " + std::to_string(kills));
        EXPECT_EQ(world.ShowGlobal(76), "int " + std::to_string(kills));
        EXPECT_EQ(world.ShowGlobalElement(579, kills - 1), "real " + std::to_string(100 * kills));
        // The player object comes back as object 43 (global 175 is 1), facing variable 150.
        ASSERT_TRUE(world.NameHeldInstance("back" + std::to_string(kills), Name(carrier), 42));
        EXPECT_EQ(world.ShowVariable("back" + std::to_string(kills), 5), "object 43");
        EXPECT_EQ(world.ShowVariable("back" + std::to_string(kills), 43), "int 45");
        std::string popup, broken;
        WithObject(Object<24>(), nullptr, [&](Self p, Self) { popup = TestWorld::Show(Var(p, 83)); });
        WithObject(Object<12>(), nullptr, [&](Self p, Self) { broken = TestWorld::Show(Var(p, vrt::kVarSpriteIndex)); });
        EXPECT_EQ(popup, c.popup);
        EXPECT_EQ(broken, c.brokenSprite);
        WithObject(Object<24>(), nullptr, [](Self p, Self) { Destroy(p); });
        WithObject(Object<12>(), nullptr, [](Self p, Self) { Destroy(p); });
        Count(12);
    }
}

TEST_F(Triggers, StagedFireMovesOneStagePerAcceptedPress) {
    struct Case {
        const char* what;
        StatementScript script;
        int object, burstEnd, reached, frame;
        const char* mask;
        int burstEndAfter, reachedAfter;
        const char* stage;  // global 70
        int sparks;         // object-13 instances made
    };
    const std::vector<Case> cases = {
        {"A: 0 to 4, the last stage", scripts::AdvanceFireStageOnTriggerA, 301, 0, 0, 0, "0", 4, 1, "int 6", 8},
        {"B: 12 to 15, no closing burst", scripts::AdvanceFireStageOnTriggerB, 202, 12, 12, 0, "0", 15, 13, "int 5", 4},
        {"B: 0 to 4 in one press", scripts::AdvanceFireStageOnTriggerB, 202, 0, 0, 0, "0", 4, 1, "int 5", 4},
        {"C: 4 to 8", scripts::AdvanceFireStageOnTriggerC, 610, 4, 4, 0, "0", 8, 5, "int 4", 4},
        {"C: 8 to 11, the last stage", scripts::AdvanceFireStageOnTriggerC, 610, 8, 8, 0, "0", 11, 9, "int 6", 8},
        {"D under mask 2 jumps to 11", scripts::AdvanceFireStageOnTriggerD, 204, 0, 0, 0, "2", 11, 9, "int 6", 8},
        {"D: 4 to 8 under mask 2", scripts::AdvanceFireStageOnTriggerD, 204, 4, 4, 0, "2", 8, 5, "int 4", 4},
        {"the burst not finished", scripts::AdvanceFireStageOnTriggerA, 301, 0, 1, 0, "0", 0, 1, "int -1", 0},
        {"already at the last stage", scripts::AdvanceFireStageOnTriggerC, 610, 11, 11, 0, "0", 11, 11, "int -1", 0},
        {"not at frame 0", scripts::AdvanceFireStageOnTriggerA, 301, 0, 0, 2, "0", 0, 0, "int -1", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(world.SetGlobal(58, c.mask));
        ASSERT_TRUE(world.SetGlobal(70, "-1"));
        const int sparks = Count(13);
        Self gunner = Make(c.object);
        SetInt(Var(gunner, 95), c.burstEnd);
        SetInt(Var(gunner, 101), c.reached);
        SetInt(Var(gunner, vrt::kVarImageIndex), c.frame);
        Release(c.script, gunner);
        Press(c.script, gunner);
        Press(c.script, gunner);  // held: nothing more
        EXPECT_EQ(Var(gunner, 154).ToInt(), 1);
        EXPECT_EQ(Var(gunner, 95).ToInt(), c.burstEndAfter);
        EXPECT_EQ(Var(gunner, 101).ToInt(), c.reachedAfter);
        EXPECT_EQ(world.ShowGlobal(70), c.stage);
        EXPECT_EQ(Count(13) - sparks, c.sparks);
        EXPECT_EQ(Var(gunner, vrt::kVarImageIndex).ToInt(), c.sparks > 0 ? 7 : c.frame);
    }
}

TEST_F(Triggers, TheFirstBurstRunsOneToFourPasses) {
    // Per pass: the y angle, the x angle, then random(3) + 1 against the pass.
    // Every draw gives the same fraction (the new instances' creates draw
    // too), so random(3) + 1 is the same after every pass.
    struct Case {
        double fraction;
        int passes;
    };
    const std::vector<Case> cases = {
        {0, 1},     // 1 > 1 fails at once
        {0.01, 2},  // 1.03 > 1, not > 2
        {0.4, 3},   // 2.2 > 2, not > 3
        {0.99, 4},  // 3.97 > 3, never > 4
    };
    for (const Case& c : cases) {
        const int before = Count(32);
        Self gunner = Make(301);
        Release(scripts::AdvanceFireStageOnTriggerA, gunner);  // its create latched the trigger
        ScriptedRandom draws(std::vector<double>(200, c.fraction));
        Press(scripts::AdvanceFireStageOnTriggerA, gunner);
        EXPECT_EQ(Count(32) - before, c.passes);
    }
}

// With the instance pool full no burst instance is made, yet each draws as
// in play, at 0: the first burst's one pass (2 angles and its count), the
// second burst's 4 of 2, and, the last stage reached, the closing burst's 4
// of 4 (offsets, angle, speed): 27 draws.
TEST_F(Triggers, AtTheInstanceLimitStagedFireStillDrawsForEveryBurst) {
    Self gunner = Make(301);
    Release(scripts::AdvanceFireStageOnTriggerA, gunner);
    ASSERT_GT(world.FillInstancePool(), 0);
    ScriptedRandom draws(std::vector<double>(40, 0.0));
    Press(scripts::AdvanceFireStageOnTriggerA, gunner);
    EXPECT_EQ(draws.Taken(), 27);
    EXPECT_EQ(world.ShowGlobal(70), "int 6");
    world.FreeInstancePool();
    EXPECT_EQ(Count(32) + Count(13), 0);
}

TEST_F(Triggers, TheStrikeNeedsAPressAtFrameThreePerStrikeLeft) {
    ASSERT_TRUE(world.SetGlobal(48, "2"));
    Self striker = Make(300, 640, 360);
    const std::string name = Name(striker);
    SetInt(Var(striker, 88), 2);
    SetInt(Var(striker, vrt::kVarImageAngle), 0);
    int presses = 0;
    for (int attempt = 0; attempt < 6 && Count(300) == 1; ++attempt) {
        // A press on frame 1 is spent; the next one on frame 3 strikes.
        SetInt(Var(striker, vrt::kVarImageIndex), attempt % 2 == 0 ? 1 : 3);
        Release(scripts::HandleTriggerStrike, striker);
        Press(scripts::HandleTriggerStrike, striker);
        Press(scripts::HandleTriggerStrike, striker);  // holding strikes once
        if (attempt % 2 == 1) ++presses;
    }
    EXPECT_EQ(presses, 3);
    EXPECT_EQ(Count(300), 0);
    EXPECT_EQ(world.ShowGlobal(105), "int 1000");
    EXPECT_EQ(world.ShowGlobal(70), "int 5");
    EXPECT_EQ(world.ShowGlobal(69), "int 1");
    EXPECT_EQ(world.ShowGlobalElement(579, 0), "real 640");
    EXPECT_EQ(world.ShowGlobalElement(580, 0), "real 360");
    EXPECT_EQ(world.ShowGlobal(76), "int 1");
    EXPECT_EQ(Count(182), 1);
    EXPECT_EQ(Count(16), 1);
    std::string popup;
    WithObject(Object<24>(), nullptr, [&](Self p, Self) { popup = TestWorld::Show(Var(p, 83)); });
    EXPECT_EQ(popup, "string \"+1000T1474\"");
    std::string broken;
    WithObject(Object<12>(), nullptr, [&](Self p, Self) { broken = TestWorld::Show(Var(p, vrt::kVarSpriteIndex)); });
    EXPECT_EQ(broken, "sprite 547");
    Self holder = Make(2, 0, 0);
    WithObject(Object<0>(), nullptr, [&](Self p, Self) {
        Tmp ref = InstanceRef(p);
        Set(Var(holder, 300), ref);
    });
    ASSERT_TRUE(world.NameHeldInstance("back", Name(holder), 300));
    EXPECT_EQ(world.ShowVariable("back", 13), "int 30");
    EXPECT_EQ(world.ShowElement("back", vrt::kVarAlarm, 2), "int 180");
    const std::vector<std::string> sounds = Sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "play 11"), 3);
    EXPECT_TRUE(std::any_of(sounds.begin(), sounds.end(),
                            [](const std::string& s) { return s.find("Track22") != std::string::npos; }));
}

TEST_F(Triggers, SwingAndSpaceKeyConversion) {
    Self swinger = Make(589, 800, 600);
    SetInt(Var(swinger, 13), 5);
    RunScript(scripts::StartSwingAnimation, swinger, swinger);
    EXPECT_TRUE(Sounds().empty());
    SetInt(Var(swinger, 13), 0);
    world.QueueRandom({0.75});
    RunScript(scripts::StartSwingAnimation, swinger, swinger);
    EXPECT_EQ(TestWorld::Show(Var(swinger, vrt::kVarSpriteIndex)), "sprite 375");
    EXPECT_EQ(Var(swinger, 13).ToInt(), 15);
    EXPECT_EQ(Sounds(), std::vector<std::string>{"play 4"});
    // The space key: nothing touches object 44, yet the state is set.
    SetInt(Var(swinger, 13), 0);
    SetInt(Var(swinger, 49), 7);
    Self far = Make(22, 100, 100);
    RunScript(scripts::HandleSpaceKeyAction, swinger, swinger);
    EXPECT_EQ(Var(swinger, 236).ToInt(), 7);
    EXPECT_EQ(Var(swinger, 193).ToInt(), 0);
    EXPECT_EQ(world.ShowGlobal(56), "int 0");
    EXPECT_EQ(world.ShowGlobal(640), "int 1");
    EXPECT_EQ(Global(612).ToReal(), 800);
    EXPECT_EQ(Var(far, vrt::kVarImageXScale).ToReal(), 1);
    // Two object-22 instances touching object 44: only the first converts,
    // and every object-44 instance goes with it.
    TestCollisions collisions(world);
    Self player = collisions.Solid("player", 0, 300, 300);
    ASSERT_NE(player, nullptr);
    SetInt(Var(player, 49), 3);
    Self first = collisions.Solid("first", 22, 310, 300);
    Self second = collisions.Solid("second", 22, 290, 300);
    SetInt(Var(first, 30), 45);
    world.QueueRandom({0.5});  // choose of three: the second, object 610
    ASSERT_TRUE(world.SetGlobal(640, "0"));
    std::string shown, error;
    ASSERT_TRUE(world.CallScript("i0", "HandleSpaceKeyActionForwarder", {}, shown, error)) << error;
    EXPECT_EQ(world.ShowGlobal(640), "int 1");
    EXPECT_EQ(world.ShowGlobal(56), "int 2");
    // Global 49 comes from the first object-44 instance: the swinger, made first.
    EXPECT_EQ(world.ShowGlobal(49), "int 7");
    EXPECT_EQ(Count(0), 0);
    EXPECT_EQ(Count(589), 0);  // the swinger is an object-44 instance too
    EXPECT_EQ(Count(22), 2);
    ASSERT_EQ(Count(610), 1);
    WithObject(Object<610>(), nullptr, [](Self s, Self) {
        EXPECT_EQ(Var(s, vrt::kVarImageAngle).ToReal(), 45);
        EXPECT_EQ(Var(s, 49).ToInt(), 7);
    });
    WithObject(Object<22>(), nullptr,
               [](Self s, Self) { EXPECT_EQ(Var(s, vrt::kVarImageXScale).ToReal(), 1); });
    (void)second;
}

TEST_F(Triggers, Object160ThrowsAtOnceOrAnimatesFirst) {
    // Blocked while a throw animation plays or variable 456 is 1.
    Self thrower = Make(160);
    ASSERT_TRUE(world.SetVariable(Name(thrower), 7, "sprite 1377"));
    RunScript(scripts::HandleRightPressedAction, thrower, thrower);
    ASSERT_TRUE(world.SetVariable(Name(thrower), 7, "sprite 330"));
    SetInt(Var(thrower, 456), 1);
    RunScript(scripts::HandleRightPressedAction, thrower, thrower);
    EXPECT_EQ(Count(12), 0);
    EXPECT_EQ(Count(160), 1);
    // Variable 88 at 8: the animated throw, or a restart of any other sprite.
    SetInt(Var(thrower, 456), 0);
    SetInt(Var(thrower, 88), 8);
    SetInt(Var(thrower, vrt::kVarImageIndex), 4);
    RunScript(scripts::HandleRightPressedAction, thrower, thrower);
    EXPECT_EQ(TestWorld::Show(Var(thrower, vrt::kVarSpriteIndex)), "sprite 1378");
    EXPECT_NEAR(Var(thrower, vrt::kVarImageSpeed).ToReal(), 0.2, 1e-6);
    EXPECT_EQ(Var(thrower, vrt::kVarImageIndex).ToInt(), 0);
    ASSERT_TRUE(world.SetVariable(Name(thrower), 7, "sprite 4"));
    SetInt(Var(thrower, vrt::kVarImageIndex), 4);
    RunScript(scripts::HandleRightPressedAction, thrower, thrower);
    EXPECT_EQ(TestWorld::Show(Var(thrower, vrt::kVarSpriteIndex)), "sprite 4");
    EXPECT_EQ(Var(thrower, vrt::kVarImageIndex).ToInt(), 0);
    // An animation end on a follow-up sprite swaps it and stops.
    ASSERT_TRUE(world.SetVariable(Name(thrower), 7, "sprite 336"));
    RunScript(scripts::SwitchSpriteAtAnimationEnd, thrower, thrower);
    EXPECT_EQ(TestWorld::Show(Var(thrower, vrt::kVarSpriteIndex)), "sprite 1494");
    EXPECT_EQ(Var(thrower, vrt::kVarImageSpeed).ToReal(), 0);
    EXPECT_EQ(Count(160), 1);
    // The end of throw 1380: sprite 1381 thrown, object 0 with sprite 323.
    ASSERT_TRUE(world.SetVariable(Name(thrower), 7, "sprite 1380"));
    SetInt(Var(thrower, 43), 30);
    SetInt(Var(thrower, 49), 9);
    RunScript(scripts::SwitchSpriteAtAnimationEnd, thrower, thrower);
    EXPECT_EQ(Count(160), 0);
    EXPECT_EQ(Global(43).ToReal(), 30);
    std::vector<std::string> thrown;
    WithObject(Object<12>(), nullptr, [&](Self s, Self) {
        thrown = {TestWorld::Show(Var(s, vrt::kVarSpriteIndex)), TestWorld::Show(Var(s, 119)),
                  std::to_string(Var(s, vrt::kVarImageYScale).ToReal()), std::to_string(Var(s, vrt::kVarDirection).ToReal())};
    });
    EXPECT_EQ(thrown, (std::vector<std::string>{"sprite 1381", "undefined", "1.000000", "30.000000"}));
    std::vector<std::string> back;
    WithObject(Object<0>(), nullptr, [&](Self s, Self) {
        back = {TestWorld::Show(Var(s, vrt::kVarSpriteIndex)), TestWorld::Show(Var(s, 49)), TestWorld::Show(Var(s, 193))};
    });
    EXPECT_EQ(back, (std::vector<std::string>{"sprite 323", "int 9", "int 1"}));
    WithObject(Object<12>(), nullptr, [](Self s, Self) { Destroy(s); });
    Count(12);
    // Variable 88 below 8: the immediate throw of sprite 264.
    Self quick = Make(160);
    SetInt(Var(quick, 88), 3);
    SetInt(Var(quick, 43), 200);
    world.QueueRandom(std::vector<double>(40, 0.6));  // the new instances' creates draw too
    RunScript(scripts::HandleRightPressedAction, quick, quick);
    EXPECT_EQ(Count(160), 0);
    WithObject(Object<12>(), nullptr, [&](Self s, Self) {
        EXPECT_EQ(TestWorld::Show(Var(s, vrt::kVarSpriteIndex)), "sprite 264");
        EXPECT_EQ(Var(s, vrt::kVarImageIndex).ToInt(), 2);  // floor(0.6 x 4)
        EXPECT_NEAR(Var(s, vrt::kVarSpeed).ToReal(), 0.6, 1e-9);
        EXPECT_EQ(Var(s, vrt::kVarDirection).ToReal(), 200);
        EXPECT_EQ(Var(s, vrt::kVarImageAngle).ToReal(), 200);
        EXPECT_EQ(TestWorld::Show(Var(s, 119)), "object 6");
    });
    EXPECT_EQ(Global(43).ToReal(), 200);
}

// With the instance pool full nothing is thrown or broken off, yet what is
// drawn for the refused instances still is: the immediate throw's frame and
// speed (2 draws), the completed throw's speed (1), the broken item's frame
// (1); global 43 keeps the facing and the carrier still goes.
TEST_F(Triggers, AtTheInstanceLimitThrowsAndBreaksStillDrawForWhatTheyCouldNotMake) {
    struct Case { const char* what; int object; const char* sprite; int uses; int draws; };
    const Case cases[] = {
        {"the immediate throw", 160, "sprite 4", 3, 2},
        {"the end of throw 1380", 160, "sprite 1380", 0, 1},
        {"the last use of an item", 53, "sprite 145", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(world.SetGlobal(175, c.object == 53 ? "1" : "0"));
        Self s = Make(c.object);
        ASSERT_TRUE(world.SetVariable(Name(s), 7, c.sprite));
        SetInt(Var(s, 88), c.uses);
        SetInt(Var(s, 43), 200);
        SetInt(Var(s, vrt::kVarImageIndex), 3);
        if (c.object == 53) Release(scripts::UseHeldItemWithScoreOnTrigger, s);
        ASSERT_GT(world.FillInstancePool(), 0);
        ScriptedRandom draws(std::vector<double>(10, 0.5));
        if (c.object == 53) {
            Press(scripts::UseHeldItemWithScoreOnTrigger, s);
        } else if (c.uses > 0) {
            RunScript(scripts::HandleRightPressedAction, s, s);
        } else {
            RunScript(scripts::SwitchSpriteAtAnimationEnd, s, s);
        }
        EXPECT_EQ(draws.Taken(), c.draws);
        if (c.object == 160) {
            EXPECT_EQ(Global(43).ToReal(), 200);
        }
        world.FreeInstancePool();
        EXPECT_EQ(Count(c.object), 0);
        EXPECT_EQ(Count(12), 0);
    }
}

}  // namespace
}  // namespace block2a
