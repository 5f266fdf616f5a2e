// The shared handler bodies, each through a table entry built on it.
#include <gtest/gtest.h>

#include <string>

#include "GameHost.h"
#include "vgame/EventTables.h"
#include "vrt/Events.h"

namespace {

using namespace vgame;

class Templates : public ::testing::Test {
protected:
    Templates() : game(vrtkit::FakeGame::Managers::Real) {}
    void SetUp() override {
        game.tables.DefineRoom(1);
        for (int object : {0, 8, 20, 35, 38, 41, 42, 44}) game.DefineObject(object);
        vrt::InitSimulation();
        ASSERT_TRUE(game.RoomManager()->UpdateRoomSwitch());
    }
    void TearDown() override {
        StubTrace().clear();
        vrt::ShutdownSimulation();
    }
    Self Make(int object) {
        ValueHandle made{};
        vrt::CreateInstanceAt(made, 0, 0, vrt::Host().GetObjectVariableTable(object));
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
    };
    const Case cases[] = {
        {"Object44_Alarm0", 44, 2, 0, 35, vrt::kInteger},  // persistent: the integer 0, not the real
        {"Object35_Collision9", 35, 4, 9, 39, vrt::kReal},  // speed keeps its own kind
        {"Object38_EndStep", 38, 3, 2, 33, vrt::kInteger},
        {"Object41_RoomStart", 41, 7, 4, 49, vrt::kInteger},
        {"Object42_Create", 42, 0, 0, 29, vrt::kInteger},
    };
    for (const Case& c : cases) {
        Self self = Make(c.object);
        SetText(Var(self, c.variable), U"before");  // an integer assignment makes a text an integer
        SetReal(Var(self, 300), 2.5);
        Run(c.object, c.kind, c.number, self, self);
        EXPECT_EQ(Var(self, c.variable).ToReal(), 0.0) << c.handler;
        EXPECT_EQ(Var(self, c.variable).GetType(), c.type) << c.handler;
        EXPECT_TRUE(EqReal(Var(self, 300), 2.5)) << c.handler;
    }
    // The objects that take the alarm over answer with the same function.
    EXPECT_EQ(vrt::FindEventHandler(0, 2, 0), vrt::FindEventHandler(44, 2, 0));
}

TEST_F(Templates, AliasRunsTheOtherEventWithTheSameOtherAndNoAnyKey) {
    struct Case {
        int object, kind, number;
        const char* performed;
    };
    const Case cases[] = {{20, 6, 53, "Object20_KeyPress13"}, {0, 9, 16, "Object0_KeyPress17"}};
    for (const Case& c : cases) {
        Self self = Make(c.object);
        Self other = Make(8);
        Run(c.object, c.kind, c.number, self, other);
        EXPECT_EQ(StubTrace(), std::vector<std::string>{std::string(c.performed) + " self=" + Id(self) +
                                                       " other=" + Id(other)});
        StubTrace().clear();
        Run(c.object, c.kind, c.number, self, self);
        EXPECT_EQ(StubTrace(), std::vector<std::string>{std::string(c.performed) + " self=" + Id(self) +
                                                       " other=" + Id(self)});
    }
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

}  // namespace
