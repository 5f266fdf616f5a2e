// What gamesim's scenario commands rest on: the world's script call and
// element reads, and the census's list of stubbed scripts.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vgametables/Census.h"
#include "vrt/Handles.h"

namespace {

using vgame::TestWorld;

// The lines after "stubbed scripts:", and the script stub count the census
// gives above them.
struct StubList {
    std::vector<std::string> names;
    int counted = -1;
    bool afterHandlers = false;  // a blank line, then the list, after the stubbed handlers
};

StubList ReadStubList(const std::string& census) {
    StubList out;
    std::istringstream lines(census);
    std::string line, previous;
    bool handlers = false, list = false;
    while (std::getline(lines, line)) {
        if (line.rfind("  stubs ", 0) == 0) out.counted = std::stoi(line.substr(8));
        if (line == "stubbed handlers:") handlers = true;
        if (list) out.names.push_back(line);
        if (line == "stubbed scripts:") {
            list = true;
            out.afterHandlers = handlers && previous.empty();
        }
        previous = line;
    }
    return out;
}

TEST(Census, ListsTheStubbedScriptsOfTheRegistryGiven) {
    const vgame::ScriptInfo registry[] = {
        {"ReadsTheRoom", true, 1, false, nullptr, nullptr, nullptr, false},
        {"StillRecorded", false, 0, true, nullptr, nullptr, nullptr, false},
        {"ReadsTheRoomCopy1", true, 1, false, nullptr, nullptr, "ReadsTheRoom", false},
    };
    const std::string census = vgametables::CensusText(registry, 3);
    const StubList stubs = ReadStubList(census);
    EXPECT_EQ(stubs.names, std::vector<std::string>{"  StillRecorded"});
    EXPECT_EQ(stubs.counted, 1);
    EXPECT_TRUE(stubs.afterHandlers);
    EXPECT_NE(census.find("scripts           3    431\n"), std::string::npos) << census;
    EXPECT_NE(census.find("  copies          1\n"), std::string::npos) << census;
}

TEST(Census, TheGamesListIsAsLongAsItsScriptStubCount) {
    const StubList stubs = ReadStubList(vgametables::CensusText(vgame::kScriptInfo, vgame::kScriptInfoCount));
    ASSERT_GE(stubs.counted, 0);  // read; every script of the game is written now, so 0
    EXPECT_EQ(static_cast<int>(stubs.names.size()), stubs.counted);
    EXPECT_TRUE(stubs.afterHandlers);
    // In the registry's order, copies included.
    std::vector<std::string> expected;
    for (int i = 0; i < vgame::kScriptInfoCount; ++i)
        if (vgame::kScriptInfo[i].stub) expected.push_back(std::string("  ") + vgame::kScriptInfo[i].name);
    EXPECT_EQ(stubs.names, expected);
}

// Every handler and every script of the game has a body: both stub counts
// read 0 and both lists are empty (the table generator refuses a stub).
TEST(Census, TheGameHasNoStubLeft) {
    const std::string census = vgametables::CensusText(vgame::kScriptInfo, vgame::kScriptInfoCount);
    EXPECT_NE(census.find("\nstubs             0\n"), std::string::npos) << census;
    EXPECT_NE(census.find("\n  stubs           0\n"), std::string::npos) << census;
    EXPECT_NE(census.find("stubbed handlers:\n\nstubbed scripts:\n"), std::string::npos) << census;
    const size_t scripts = census.find("stubbed scripts:\n");
    ASSERT_NE(scripts, std::string::npos);
    EXPECT_EQ(census.substr(scripts), "stubbed scripts:\n") << census;
}

// A call that cannot be made runs nothing: no stub record, no result.
TEST(Call, RefusedCallsRunNothing) {
    struct Case {
        const char* self;
        const char* script;
        std::vector<std::string> args;
        const char* error;
    } const cases[] = {
        {"none", "NoSuchScript", {}, "no script NoSuchScript"},
        {"q", "GetOrdinalSuffix", {"3"}, "no instance q"},
        {"p", "GetOrdinalSuffix", {"3", "q"}, "no value or instance q"},
        {"p", "GetOrdinalSuffix", {"sprite x"}, "no value or instance sprite x"},
    };
    for (const Case& c : cases) {
        TestWorld world;
        world.Create("p", 873, 0, 0);
        world.ClearTrace();
        std::string shown = "unchanged", error;
        EXPECT_FALSE(world.CallScript(c.self, c.script, c.args, shown, error)) << c.script;
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(world.Trace().empty()) << c.error;
    }
}

TEST(Call, ArgumentsArriveInCallOrder) {
    TestWorld world;
    world.Create("p", 873, 0, 0);
    world.Create("g", 354, 0, 0);
    world.ClearTrace();
    struct Case {
        const char* script;
        std::vector<std::string> args;
        const char* shown;
    } cases[] = {
        // The angle turned from the first towards the second by the third.
        {"TurnAngleTowards", {"0", "90", "10"}, "int 10"},
        {"TurnAngleTowards", {"90", "0", "2.5"}, "real 87.5"},
        // An instance's name passes the instance: object 354's answers 1.
        {"GetDirectionForTarget", {"g"}, "int 1"},
        {"GetDirectionForTarget", {"p"}, "int 0"},
    };
    for (const Case& c : cases) {
        std::string shown, error;
        ASSERT_TRUE(world.CallScript("p", c.script, c.args, shown, error)) << error;
        EXPECT_EQ(shown, c.shown) << c.script;
    }
    EXPECT_TRUE(world.Trace().empty());
}

// Printing an element never changes the variable: an undefined one stays
// undefined, an array does not grow, an alarm counter is not made.
TEST(Elements, ReadsLeaveTheVariableAsItIs) {
    TestWorld world;
    vgame::Self p = world.Create("p", 873, 0, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(world.ShowElement("p", 500, 3), "undefined");
    EXPECT_EQ(world.ShowVariable("p", 500), "undefined");

    {
        vgame::Tmp second = vgame::Element(vgame::Var(p, 501), 1u);
        vgame::SetInt(second, 9);
    }
    EXPECT_EQ(world.ShowElement("p", 501, 1), "int 9");
    EXPECT_EQ(world.ShowElement("p", 501, 0), "undefined");
    EXPECT_EQ(world.ShowElement("p", 501, 40), "undefined");
    auto* array = dynamic_cast<vrt::ScriptValue*>(&vgame::Var(p, 501));
    ASSERT_NE(array, nullptr);
    ASSERT_NE(array->ArrayPayload(), nullptr);
    EXPECT_EQ(array->ArrayPayload()->elements.size(), 2u);

    EXPECT_EQ(world.SetVariable("p", 502, "4.5"), true);
    EXPECT_EQ(world.ShowElement("p", 502, 0), "real 4.5");
    EXPECT_EQ(world.ShowElement("p", 502, 1), "undefined");
    EXPECT_EQ(world.ShowVariable("p", 502), "real 4.5");

    vrt::AlarmArray* alarms = vgame::Var(p, vrt::kVarAlarm).GetAlarmArray();
    ASSERT_NE(alarms, nullptr);
    EXPECT_EQ(world.ShowElement("p", vrt::kVarAlarm, 7), "int 0");
    EXPECT_EQ(alarms->Find(7), nullptr);

    EXPECT_TRUE(world.SetGlobal(300, "\"text\""));
    EXPECT_EQ(world.ShowGlobalElement(300, 0), "undefined");
    EXPECT_EQ(world.ShowGlobal(300), "string \"text\"");
}

}  // namespace
