// The shared handler bodies, each through a table entry built on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameHost.h"
#include "vgame/EventTables.h"
#include "vrt/Events.h"
#include "vrt/Handles.h"
#include "vrt/PathGrid.h"

namespace {

using namespace vgame;

class Templates : public ::testing::Test {
protected:
    static constexpr int kSprite = 3;
    Templates() : game(vrtkit::FakeGame::Managers::Real) {}
    void SetUp() override {
        game.tables.DefineRoom(1);
        for (int object : {0, 1, 8, 20, 35, 38, 41, 42, 44, 183, 184, 185, 186, 190, 192, 226, 227, 236, 243, 245, 257,
                           259, 261, 273, 284, 304, 310, 317, 321, 325, 329, 348, 354, 360, 363, 369, 371, 396, 405,
                           407, 424, 458, 500, 535, 536, 537, 538, 550, 554, 569, 588, 598, 622, 625,
                           637, 645, 700, 710, 718, 748, 752, 753, 767, 801, 806, 79, 83, 102, 115, 134, 148,
                           826, 832, 835, 843, 852, 862, 202, 203, 205, 839, 53, 4, 100, 107, 630,
                           199, 200, 231, 632, 654, 326})
            game.DefineObject(object, -1, kSprite);
        game.tables.DefineSpriteRecord(kSprite, 8, 8);
        game.sprites.DefineSprite(kSprite, 8, 8, 2);  // two frames: a frame number is not cut to them
        vrt::InitSimulation();
        ASSERT_TRUE(game.RoomManager()->UpdateRoomSwitch());
    }
    void TearDown() override {
        StubTrace().clear();
        vrt::ShutdownSimulation();
    }
    Self Make(int object, double x = 0, double y = 0) {
        ValueHandle made{};
        vrt::CreateInstanceAt(made, x, y, vrt::Host().GetObjectVariableTable(object));
        Self t = made.value != nullptr ? made.value->ToInstance() : nullptr;
        vrt::ReleaseHandle(made);
        StubTrace().clear();
        return t;
    }
    static void Run(int object, int kind, int number, Self self, Self other) {
        const vrt::EventHandler h = vrt::FindEventHandler(object, kind, number);
        ASSERT_TRUE(h) << object << " " << kind << " " << number;
        h(self, other);
    }
    std::string Id(Self t) { return std::to_string(t->GetId()); }

    vrtkit::FakeGame game;
    vgametest::GameHost host{game};
};

TEST_F(Templates, AssignConstantWritesOneIntegerAndNothingElse) {
    struct Case {
        const char* handler;
        int object, kind, number, variable;
        int32_t type;  // kind of the variable afterwards
        int32_t value = 0;
    };
    const Case cases[] = {
        {"Object44_Alarm0", 44, 2, 0, 35, vrt::kInteger},  // persistent: the integer 0, not the real
        {"Object35_Collision9", 35, 4, 9, 39, vrt::kReal},  // speed keeps its own kind
        {"Object38_EndStep", 38, 3, 2, 33, vrt::kInteger},
        {"Object41_RoomStart", 41, 7, 4, 49, vrt::kInteger},
        {"Object42_Create", 42, 0, 0, 29, vrt::kInteger},
        {"Object184_Create", 184, 0, 0, 366, vrt::kInteger},
        {"Object183_RoomStart", 183, 7, 4, 49, vrt::kInteger},
        {"Object321_RoomStart", 321, 7, 4, 61, vrt::kInteger, 80},
        {"Object354_RoomStart", 354, 7, 4, 472, vrt::kInteger, 12},
    };
    for (const Case& c : cases) {
        Self self = Make(c.object);
        SetText(Var(self, c.variable), U"before");  // an integer assignment makes a text an integer
        SetReal(Var(self, 300), 2.5);
        Run(c.object, c.kind, c.number, self, self);
        EXPECT_EQ(Var(self, c.variable).ToReal(), c.value) << c.handler;
        EXPECT_EQ(Var(self, c.variable).GetType(), c.type) << c.handler;
        EXPECT_TRUE(EqReal(Var(self, 300), 2.5)) << c.handler;
    }
    // The objects that take the alarm over answer with the same function.
    EXPECT_EQ(vrt::FindEventHandler(0, 2, 0), vrt::FindEventHandler(44, 2, 0));
}

TEST_F(Templates, AliasRunsTheOtherEventWithTheSameOtherAndNoAnyKey) {
    // Every alias row now performs a written handler: object 326's right
    // press performs its left press, which at y 528 leaves an object 325 in
    // its place, with either other.
    vrt::ObjectVariableTable* replacements = vrt::Host().GetObjectVariableTable(325);
    ASSERT_NE(replacements, nullptr);
    for (int withSelf = 0; withSelf < 2; ++withSelf) {
        Self self = Make(326, 40, 528);
        Self other = withSelf != 0 ? self : Make(8);
        const int32_t made = replacements->Instances().Size();
        const size_t destroys = vrt::PendingDestroyCount();
        Run(326, 6, 54, self, other);
        EXPECT_EQ(replacements->Instances().Size(), made + 1) << withSelf;
        EXPECT_EQ(vrt::PendingDestroyCount(), destroys + 1) << withSelf;
    }
    // The player's shift key performs its written control-key event: the toggle.
    Self player = Make(0);
    Self other = Make(8);
    Run(0, 9, 16, player, other);
    EXPECT_EQ(Var(player, 233).ToReal(), 1);
    Run(0, 9, 16, player, player);
    EXPECT_EQ(Var(player, 233).ToReal(), 0);
}

TEST_F(Templates, DestroySelfTwiceInOneFrameDestroysOnce) {
    Self self = Make(8);
    const size_t before = vrt::PendingDestroyCount();
    Run(8, 7, 0, self, self);
    Run(8, 7, 0, self, self);
    EXPECT_EQ(vrt::PendingDestroyCount(), before + 1);
}

TEST_F(Templates, EmptyHandlersRunAndChangeNothing) {
    Self self = Make(0);
    SetInt(Var(self, 300), 4);
    Run(0, 9, 80, self, self);
    EXPECT_TRUE(EqInt(Var(self, 300), 4));
    EXPECT_TRUE(StubTrace().empty());
}

TEST_F(Templates, BothMouseButtonsInOneStepRunTheAliasedHandlerTwice) {
    // Object 326's left press (its right press is the alias) leaves an object
    // 325 each time it runs at y 528: its own destroy is deferred, so the
    // second run still finds it there.
    vrt::ObjectVariableTable* replacements = vrt::Host().GetObjectVariableTable(325);
    ASSERT_NE(replacements, nullptr);
    Self self = Make(326, 40, 528);
    const int32_t before = replacements->Instances().Size();
    Run(326, 6, 54, self, self);
    Run(326, 6, 53, self, self);
    EXPECT_EQ(replacements->Instances().Size(), before + 2);
}

TEST_F(Templates, CreateListsWriteTheirStepsAndDrawInOrder) {
    struct Expect {
        int32_t variable;
        double value;
        int32_t type;  // -1: a built-in variable keeps its own kind
    };
    struct Case {
        int object;
        std::vector<double> fractions;
        std::vector<Expect> expected;
    };
    const Case cases[] = {
        {186, {}, {{61, 100, vrt::kInteger}, {29, 0, -1}}},
        {325, {}, {{29, 0, -1}, {10, 180, -1}}},
        {192, {}, {{29, 0.15, -1}}},
        {185, {}, {{29, 0.15, -1}, {28, 1, -1}}},
        // a random frame below 2 is 0 or 1, never 2
        {317, {0.999}, {{29, 0, -1}, {28, 1, -1}}},
        {259, {0.0}, {{28, 0, -1}, {29, 0, -1}}},
        {245, {0.5}, {{28, 2, -1}}},
        // below 100 whatever the sprite's frames
        {243, {0.995}, {{28, 99, -1}, {29, 0.15, -1}}},
        {273, {0.99}, {{28, 6, -1}, {29, 0.2, -1}}},
        // a random real, not a whole frame
        {261, {0.1234}, {{29, 0, -1}, {28, 12.34, -1}}},
        {284, {0.25}, {{10, 90, -1}}},
        {227, {0.5}, {{10, 180, -1}, {29, 0, -1}}},
        // the frame is drawn before the angle
        {226, {0.5, 0.25}, {{28, 6, -1}, {10, 90, -1}, {29, 0, -1}}},
        {304, {}, {{364, 0, vrt::kInteger}, {61, 100, vrt::kInteger}, {328, 100, vrt::kInteger}}},
        {360, {}, {{57, 0, vrt::kInteger}, {37, 25, -1}, {36, 10, -1}, {141, 0, vrt::kInteger}}},
        {329, {}, {{57, 0, vrt::kInteger}, {36, 15, -1}, {37, 20, -1}}},
        // -124, not -123
        {826, {}, {{29, 0, -1}, {49, 0, vrt::kInteger}, {122, -124, vrt::kInteger}, {88, 0, vrt::kInteger}}},
        {835, {}, {{27, 0.2, -1}, {29, 0, -1}, {61, 60, vrt::kInteger}}},
        {832, {0.999}, {{28, 6, -1}, {29, 0, -1}}},  // 0 to 6
        {852, {0.999}, {{29, 0, -1}, {28, 2, -1}}},  // 0 to 2
    };
    for (const Case& c : cases) {
        ScriptedRandom random(c.fractions);
        Self self = Make(c.object, 10, 20);
        EXPECT_EQ(random.Taken(), static_cast<int>(c.fractions.size())) << c.object;
        for (const Expect& e : c.expected) {
            EXPECT_NEAR(Var(self, e.variable).ToReal(), e.value, 1e-9) << c.object << " variable " << e.variable;
            if (e.type >= 0) {
                EXPECT_EQ(Var(self, e.variable).GetType(), e.type) << c.object << " " << e.variable;
            }
        }
    }
}

TEST_F(Templates, EveryNewInstanceResetsItsObjectsGlobalSlot) {
    struct Case {
        int object;
        int32_t slot;
    };
    for (const Case c : {Case{257, 647}, Case{304, 685}}) {
        Make(c.object);
        SetInt(Global(c.slot), 7);
        Make(c.object);  // another instance already exists
        EXPECT_TRUE(EqInt(Global(c.slot), 0)) << c.object;
        EXPECT_EQ(Global(c.slot).GetType(), vrt::kInteger) << c.object;
    }
}

TEST_F(Templates, LevelRestartIsAskedOfTheControllersFirstInstanceUnlessObject44Lives) {
    Self self = Make(183);
    Run(183, 9, 82, self, self);  // no controller: nothing is written, nothing fails
    EXPECT_TRUE(StubTrace().empty());

    Self first = Make(1);
    Self second = Make(1);
    SetInt(Var(first, 67), 0);
    SetInt(Var(second, 67), 0);
    Run(183, 9, 82, self, self);
    EXPECT_TRUE(EqInt(Var(first, 67), 1));
    EXPECT_TRUE(EqInt(Var(second, 67), 0));  // the first instance only

    SetInt(Var(first, 67), 0);
    Make(44);
    Run(183, 9, 82, self, self);
    EXPECT_TRUE(EqInt(Var(first, 67), 0));
}

TEST_F(Templates, IdleLookAroundReArmsTheAlarmAndDrawsTheDelayBeforeTheAngle) {
    struct Case {
        int object;
        bool onPath;
        int32_t looking;
        std::vector<double> fractions;
        int32_t alarm;  // the counter keeps the whole steps of r + 120
        double angle;
        int draws;
    };
    const Case cases[] = {
        {236, true, 0, {0.5, 0.5}, 5, 45, 0},  // on a path: no draw, angle kept
        {236, false, 1, {0.5, 0.5}, 5, 45, 0},
        {236, false, 0, {0.5, 0.75}, 180, 270, 2},
        {348, false, 0, {0.0, 0.0}, 120, 0, 2},
        {348, false, 2, {0.999, 0.26}, 239, 90, 2},
    };
    for (const Case& c : cases) {
        Self self = Make(c.object);
        if (c.onPath) {
            vrt::ScriptValue path(new vrt::PathValue());
            Set(Var(self, 21), path);
        }
        SetInt(Var(self, 51), c.looking);
        SetInt(Var(self, 10), 45);
        ScriptedRandom random(c.fractions);
        Run(c.object, 2, 0, self, self);
        const vrt::AlarmCounter* counter = Var(self, 6).GetAlarmArray()->Find(0);
        ASSERT_NE(counter, nullptr) << c.object;
        EXPECT_EQ(counter->Get(), c.alarm) << c.object << " " << c.onPath << " " << c.looking;
        EXPECT_EQ(Var(self, 10).ToReal(), c.angle) << c.object << " " << c.onPath << " " << c.looking;
        EXPECT_EQ(random.Taken(), c.draws) << c.object << " " << c.onPath << " " << c.looking;
    }
}

TEST_F(Templates, AnimationAlarmsRunFromTheirDrawAndBase) {
    struct Case {
        int object, kind;  // 0 create, 2 alarm 0
        double fraction;
        int32_t alarm;  // whole steps of the real delay
        double speed;
        int draws;  // by the create and the alarm together
    };
    const Case cases[] = {
        {369, 0, 0.0, 1, 0, 1},          // never below 1
        {371, 0, 0.9999, 1500, 0, 1},    // below 1500 + 1
        {538, 0, 0.0, 1, 0.15, 1},       // plays from its create on
        {538, 0, 0.9999, 600, 0.15, 1},  // below 601
        {538, 2, 0.0, 500, 0.15, 2},
        {538, 2, 0.9999, 699, 0.15, 2},  // below 700
        {369, 2, 0.5, 600, 0.3, 2},
        {550, 2, 0.5, 80, 0.125, 3},  // its own create draws twice first
        {843, 0, 0.9999, 200, 0.15, 1},  // the first alarm within 200 + 1 steps
        {843, 2, 0.0, 100, 0.15, 2},
        {862, 0, 0.9999, 900, 0, 1},
        {862, 2, 0.9999, 1299, 0.1, 2},  // below 400 + 900
    };
    for (const Case& c : cases) {
        ScriptedRandom random({c.fraction, c.fraction, c.fraction});
        Self self = Make(c.object);
        if (c.kind == 2) {
            SetReal(Var(self, 29), 0.0);
            Run(c.object, 2, 0, self, self);
        }
        EXPECT_EQ(random.Taken(), c.draws) << c.object;  // one draw per run
        const vrt::AlarmCounter* counter = Var(self, 6).GetAlarmArray()->Find(0);
        ASSERT_NE(counter, nullptr) << c.object;
        EXPECT_EQ(counter->Get(), c.alarm) << c.object << " " << c.kind << " " << c.fraction;
        EXPECT_NEAR(Var(self, 29).ToReal(), c.speed, 1e-12) << c.object << " " << c.kind;
    }
}

TEST_F(Templates, CreateHandlersOfTheSecondRangeKeepTheKindWritten) {
    struct Expect {
        int32_t variable;
        double value;
        int32_t type;  // -1: a built-in keeps its own kind
    };
    struct Case {
        int object;
        double fraction;
        std::vector<Expect> expected;
    };
    const Case cases[] = {
        {363, 0, {{29, 0.5, -1}}},
        {554, 0.99, {{29, 0, -1}, {28, 8, -1}}},  // frames 0-8, never 9
        {424, 0, {{27, 0.1, -1}, {112, 0, vrt::kInteger}}},
        {458, 0, {{29, 0.05, -1}, {88, 0, vrt::kInteger}}},
        {396, 0.5, {{245, 15, vrt::kReal}}},
        {407, 0.25, {{10, 90, -1}}},
        {500, 0.5, {{43, 5000, vrt::kReal}}},
    };
    for (const Case& c : cases) {
        ScriptedRandom random({c.fraction});
        Self self = Make(c.object);
        for (const Expect& e : c.expected) {
            EXPECT_NEAR(Var(self, e.variable).ToReal(), e.value, 1e-9) << c.object << " variable " << e.variable;
            if (e.type >= 0) {
                EXPECT_EQ(Var(self, e.variable).GetType(), e.type) << c.object << " " << e.variable;
            }
        }
    }
}

TEST_F(Templates, FlagFromTheGlobalArrayIsSetOnlyByAOne) {
    struct Case {
        int object;
        int32_t element;   // of global 147 written before, -1 none (the slot stays undefined)
        int32_t value;
        int32_t expected;  // variable 225
    };
    // In this order: the slot starts undefined, then holds a growing array.
    const Case cases[] = {
        {535, -1, 0, 0},  // undefined slot: read as a fresh array, flag stays 0
        {537, 20, 1, 0},  // a shorter array: the element read is undefined
        {536, 23, 1, 1},
        {536, 23, 2, 0},
        {535, 24, 1, 1},
    };
    for (const Case& c : cases) {
        if (c.element >= 0) {
            Tmp e = Element(Global(147), static_cast<uint32_t>(c.element));
            SetInt(e, c.value);
        }
        Self self = Make(c.object);
        EXPECT_TRUE(EqInt(Var(self, 225), c.expected)) << c.object << " " << c.element << " " << c.value;
        EXPECT_TRUE(EqInt(Var(self, 43), 0)) << c.object;
        EXPECT_TRUE(EqInt(Var(self, 29), 0)) << c.object;
    }
}

TEST_F(Templates, ACollisionAssignmentNeverReadsOther) {
    Self self = Make(569);
    SetReal(Var(self, 39), 3.0);
    Run(569, 4, 9, self, nullptr);
    EXPECT_EQ(Var(self, 39).ToReal(), 0.0);
    // A right press runs the object's left-press handler: a shown choice of
    // object 406 whose delay has run out puts an object 23 in its place.
    auto count23 = [] {
        int n = 0;
        vrt::ObjectVariableTable* table = vrt::Host().GetObjectVariableTable(23);
        for (vrt::InstanceList::Node* i = table->Instances().Begin(); i != table->Instances().End(); i = i->next) ++n;
        return n;
    };
    Self plain = Make(406);
    SetInt(Var(plain, 34), 1);
    SetInt(Var(plain, 13), 0);
    const int before = count23();
    Run(406, 6, 54, plain, plain);
    EXPECT_EQ(count23(), before + 1);
}

TEST_F(Templates, SceneryCreatesDrawAndStoreTheKindOfTheirPattern) {
    struct Expect {
        int32_t variable;
        double value;
        int32_t type;  // -1: a built-in keeps its own kind
    };
    struct Case {
        int object;
        std::vector<double> fractions;
        std::vector<Expect> expected;
    };
    const Case cases[] = {
        {710, {0.49}, {{28, 0, -1}}},  // round(random(1)): 0 below one half
        {710, {0.5}, {{28, 1, -1}}},
        {625, {0.99}, {{28, 1, -1}}},  // floor(random(2)): 1 from 1 on
        {625, {0.49}, {{28, 0, -1}}},
        {700, {0.9}, {{28, 2.7, -1}, {29, 1, -1}}},  // a fractional frame
        {598, {0.5}, {{28, 1.5, -1}, {29, 0, -1}}},
        {622, {0.5, 0.25}, {{28, 6, -1}, {10, 90, -1}}},  // the frame is drawn first
        {588, {0.999, 0.5}, {{215, 254, vrt::kInteger}, {43, 180, vrt::kReal}}},
        {718, {}, {{9, 0.6, -1}, {29, 0.25, -1}}},
        {637, {}, {{65, 0, vrt::kInteger}, {43, 0, vrt::kInteger}}},
        {748, {}, {{38, 90, -1}, {177, 1, vrt::kInteger}}},
        {752, {}, {{27, 0.25, -1}, {112, 0, vrt::kInteger}}},
        {753, {}, {{29, 0, -1}, {27, 0.25, -1}}},
        // objects 63-181
        {79, {0.99}, {{28, 1, -1}}},  // frame 0 or 1
        {148, {0.999}, {{28, 8, -1}, {29, 0, -1}}},
        {102, {}, {{29, 1, -1}}},
        {115, {}, {{29, 0.25, -1}}},
        {83, {0.5}, {{10, 180, -1}, {43, 90, vrt::kInteger}}},
        {134, {0.25, 0.5}, {{10, 90, -1}, {28, 2, -1}}},  // the angle is drawn first
    };
    for (const Case& c : cases) {
        ScriptedRandom random(c.fractions);
        Self self = Make(c.object);
        EXPECT_EQ(random.Taken(), static_cast<int>(c.fractions.size())) << c.object;
        for (const Expect& e : c.expected) {
            EXPECT_NEAR(Var(self, e.variable).ToReal(), e.value, 1e-9) << c.object << " variable " << e.variable;
            if (e.type >= 0) {
                EXPECT_EQ(Var(self, e.variable).GetType(), e.type) << c.object << " " << e.variable;
            }
        }
    }
}

TEST_F(Templates, TiltIsAddedToTheAngleTheInstanceHas) {
    struct Case {
        double angleBefore, frameFraction, tiltFraction, angleAfter;
    };
    const Case cases[] = {{0, 0.5, 0.0, -4}, {0, 0.5, 0.999, 3.992}, {30, 0.5, 0.5, 30}};
    for (const Case& c : cases) {
        Self self = Make(645);
        SetReal(Var(self, 10), c.angleBefore);
        ScriptedRandom random({c.frameFraction, c.tiltFraction});
        Run(645, 0, 0, self, self);
        EXPECT_NEAR(Var(self, 10).ToReal(), c.angleAfter, 1e-9) << c.angleBefore << " " << c.tiltFraction;
        EXPECT_NEAR(Var(self, 28).ToReal(), 3.5, 1e-9);
    }
}

TEST_F(Templates, ASpriteConstantReplacesTheObjectsSprite) {
    Self self = Make(767);
    vrt::SpriteHandle* shown = Var(self, 7).ToSpriteHandle();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetIndex(), 1264);
    EXPECT_NEAR(Var(self, 29).ToReal(), 0.25, 1e-12);
}

TEST_F(Templates, SequenceTablesAreClearedThenFilledForTheSpriteOfTheMoment) {
    struct Case {
        int object;
        int32_t first, value;  // the first step; the next three and the last write 0
        std::vector<int32_t> zeroed;
    };
    const Case cases[] = {
        {203, 28, 1, {29, 49, 112, 337}},  // the frame is set before the tables
        {205, 29, 0, {112, 101, 95, 49}},
        {839, 29, 0, {112, 101, 95, 49}},
    };
    for (const Case& c : cases) {
        Self self = Make(c.object);
        SetInt(Var(self, 28), 5);
        for (int32_t v : c.zeroed) SetInt(Var(self, v), 7);
        Run(c.object, 0, 0, self, self);
        EXPECT_EQ(Var(self, c.first).ToReal(), c.value) << c.object;
        if (c.first != 28) {
            EXPECT_EQ(Var(self, 28).ToReal(), 5) << c.object;  // the frame is left as it was
        }
        for (int32_t v : c.zeroed) EXPECT_EQ(Var(self, v).ToReal(), 0) << c.object << " " << v;
        // The tables are cleared (the counter ends at 32), then filled for
        // the sprite of the moment, sprite 3, which has no row: the default
        // row's vertical offsets, 0 from entry 9 on.
        EXPECT_EQ(Var(self, 46).ToInt(), 32) << c.object;
        std::vector<int32_t> dy;
        for (uint32_t i = 0; i < 12; ++i) {
            Tmp y = Element(Var(self, 52), i);
            dy.push_back(y->ToInt());
        }
        EXPECT_EQ(dy, (std::vector<int32_t>{0, -1, -1, -1, 0, 1, 1, 1, 0, 0, 0, 0})) << c.object;
        EXPECT_TRUE(StubTrace().empty()) << c.object;
    }
}

TEST_F(Templates, CollisionsWithTheShotGoToTheSharedScriptAlone) {
    for (int object : {53, 202, 205, 839}) {
        Self self = Make(object);
        Self shot = Make(0);
        SetInt(Var(self, 49), 3);
        SetInt(Global(70), 0);
        Run(object, 4, 25, self, shot);
        // The shared script ran (its first step sets the impact level) and
        // the row itself added nothing.
        EXPECT_EQ(Global(70).ToReal(), 10) << object;
        EXPECT_EQ(Var(self, 49).ToReal(), 3) << object;
        StubTrace().clear();
    }
}

TEST_F(Templates, TheShadowedDrawDrawsABlackHalfShadowAtTwoThreeThenTheSprite) {
    Self self = Make(4, 10, 20);
    SetReal(Var(self, 9), 0.0);  // a hidden sprite still casts its shadow
    SetReal(Var(self, 10), 90.0);
    game.sprites.Drawn().clear();
    Run(4, 8, 0, self, self);
    ASSERT_EQ(game.sprites.Drawn().size(), 2u);
    const vrt::SpriteItem& shadow = game.sprites.Drawn()[0].item;
    const vrt::SpriteItem& sprite = game.sprites.Drawn()[1].item;
    EXPECT_EQ(shadow.x, 12.0);
    EXPECT_EQ(shadow.y, 23.0);
    EXPECT_EQ(sprite.x, 10.0);
    EXPECT_EQ(sprite.y, 20.0);
    EXPECT_EQ(shadow.angle, sprite.angle);  // turned alike
    EXPECT_FLOAT_EQ(shadow.colors[0][0], 0.0f);
    EXPECT_FLOAT_EQ(shadow.colors[0][3], 0.5f);
    EXPECT_FLOAT_EQ(sprite.colors[0][0], 1.0f);
    EXPECT_FLOAT_EQ(sprite.colors[0][3], 0.0f);

    SetInt(Var(self, 7), -1);  // no sprite: nothing in either pass
    game.sprites.Drawn().clear();
    Run(4, 8, 0, self, self);
    EXPECT_TRUE(game.sprites.Drawn().empty());
}

TEST_F(Templates, StampStepsHandTheSurfaceAndTheirShadowFlagToTheStampScript) {
    struct Case {
        int object;
        size_t draws;  // the shadow flag 1 adds the shadow's copy
    };
    const Case cases[] = {{100, 1}, {107, 2}, {630, 2}};
    SetInt(Global(111), 5);  // the surface value as global 111 holds it
    for (const Case& c : cases) {
        Self self = Make(c.object, 10, 20);
        SetInt(Var(self, 7), kSprite);
        game.sprites.Drawn().clear();
        Run(c.object, 3, 0, self, self);
        EXPECT_EQ(game.sprites.Drawn().size(), c.draws) << c.object;
        if (c.draws == 2) {
            EXPECT_EQ(game.sprites.Drawn().front().item.x, 13.0) << c.object;  // the shadow, 3 right and down
        }
        // The stamp removes the instance.
        EXPECT_FALSE(vrt::Host().GetObjectVariableTable(c.object)->HasInstance(self)) << c.object;
        StubTrace().clear();
    }
}

TEST_F(Templates, FlagStepsRunTheirScriptOnlyInControllerPlay) {
    // Object 231's script clears its press latch (variable 171) whenever its
    // input is not held: it shows whether the step ran the script.
    Self self = Make(231);
    SetInt(Var(self, 171), 5);
    SetInt(Global(19), 0);
    Run(231, 3, 0, self, self);
    EXPECT_EQ(Var(self, 171).ToInt(), 5);
    SetReal(Global(19), 1.0);  // a real 1 passes as well
    Run(231, 3, 0, self, self);
    EXPECT_EQ(Var(self, 171).ToInt(), 0);
    // The talk steps are the same template (their talk needs a touch, which
    // the fake game has none of; the talk scripts' own tests show it).
    for (int object : {632, 654}) {
        const HandlerInfo* info = DescribeHandler(vrt::FindEventHandler(object, 3, 0));
        ASSERT_NE(info, nullptr) << object;
        EXPECT_EQ(info->tmpl, Template::GlobalFlagScript) << object;
    }
}

// (The touch test goes through the runtime's collision manager, which the
// fake game has none of: no instance touches here.)
TEST_F(Templates, OneWayGatesAreSolidOnlyForAPlayerAlreadyPast) {
    struct Case {
        int object;
        int32_t direction;
        double playerX, playerY;
        int32_t before, after;
        int32_t open = 0;  // global 69
    };
    const Case cases[] = {
        {199, -1, 100, 50, 0, 1},   // along y, player above, gate forward
        {199, -1, 100, 150, 1, 0},  // player below: open
        {199, 1, 100, 150, 0, 1},
        {199, 1, 100, 50, 1, 0},
        {199, 0, 100, 50, 1, 1},    // no direction: kept
        {199, 0, 100, 50, 0, 0},
        {199, -1, 100, 50, 0, 0, 1},  // global 69 opens every gate
        {200, -1, 50, 100, 0, 1},   // along x
        {200, 1, 50, 100, 1, 0},
        {200, 1, 150, 100, 0, 1},
    };
    for (const Case& c : cases) {
        Self gate = Make(c.object, 100, 100);
        Self player = Make(44, c.playerX, c.playerY);
        SetInt(Var(gate, c.object == 199 ? 199 : 429), c.direction);
        SetInt(Var(gate, 33), c.before);
        SetInt(Global(69), c.open);
        Run(c.object, 3, 0, gate, gate);
        EXPECT_EQ(Var(gate, 33).ToReal(), c.after)
            << c.object << " direction " << c.direction << " player " << c.playerX << "," << c.playerY;
        game.Destroy(player);
        game.Destroy(gate);
    }
    // Without a player nothing changes, open or not.
    Self gate = Make(199, 100, 100);
    SetInt(Var(gate, 199), -1);
    SetInt(Var(gate, 33), 1);
    SetInt(Global(69), 1);
    Run(199, 3, 0, gate, gate);
    EXPECT_EQ(Var(gate, 33).ToReal(), 1);
}

}  // namespace
