// The test world's services behind the game: the memory file store, the
// recording sound service with every sound of the tables loaded, the
// achievement and online calls, and value stubs whose result a function
// computes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vgame/AchievementServices.h"
#include "vgame/Checkpoint.h"
#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/Handles.h"
#include "vrt/Neighbours.h"
#include "vrt/Services.h"
#include "vrt/Simulation.h"

namespace {

using namespace vgame;

constexpr int kStep = 3;

int IdOf(Self instance) { return instance != nullptr ? instance->GetId() : -1; }

std::vector<std::string> Lines(TestWorld& world, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : world.Trace())
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// ------------------------------------------------------------- checkpoint

// The stored state carries global 584 = 1, the running game goes on with 0;
// loading the checkpoint brings the 1 back.
TEST(WorldCheckpoint, OnlyTheStoredStateCarriesTheSavingFlag) {
    TestWorld world;
    ASSERT_TRUE(world.SetGlobal(584, "7"));
    ASSERT_TRUE(WriteCheckpoint());
    EXPECT_EQ(Global(584).ToReal(), 0);
    EXPECT_NE(world.ShowFile("tempsave.sav"), "none");

    vrt::Builtin_game_load(CheckpointFileName());
    ASSERT_TRUE(vrt::LoadGameState());
    EXPECT_EQ(Global(584).ToReal(), 1);
}

// The writes a checkpoint makes once the flag is up see global 584 at 1 and
// reach the stored state.
TEST(WorldCheckpoint, WritesAfterTheFlagSeeItAndAreStored) {
    TestWorld world;
    ASSERT_TRUE(world.SetGlobal(584, "0"));
    ASSERT_TRUE(world.SetGlobal(700, "5"));
    static std::string seen;
    seen.clear();
    ASSERT_TRUE(WriteCheckpoint(CheckpointFileName(), [] {
        seen = TestWorld::Show(Global(584));
        SetInt(Global(700), 0);
    }));
    EXPECT_EQ(seen, "int 1");
    ASSERT_TRUE(world.SetGlobal(700, "5"));
    vrt::Builtin_game_load(CheckpointFileName());
    ASSERT_TRUE(vrt::LoadGameState());
    EXPECT_EQ(Global(700).ToReal(), 0);
}

// ------------------------------------------------------------------ files

// A text file written through the runtime's file built-ins lands in the
// store under the name without its leading backslash, and shows with C's
// escapes; the file-store service of the game state reaches the same store.
TEST(WorldFiles, WhatTheGameWritesShowsByTheStoresName) {
    TestWorld world;
    EXPECT_EQ(world.ShowFile("keyboard.dat"), "none");
    vrt::FileIndexHandle* out = vrt::Builtin_file_text_open_write(U"\\keyboard.dat");
    ASSERT_NE(out, nullptr);
    vrt::Builtin_file_text_write_string(out, U"say \"a\\b\"");
    vrt::Builtin_file_text_writeln(out);
    // Characters are narrowed to their low byte: a tab, 0x7f, é (0xe9), ÿ.
    vrt::Builtin_file_text_write_string(out, U"\t\x7f\u00e9\u00ff~ ");
    vrt::Builtin_file_text_close(out);
    delete out;

    EXPECT_EQ(world.ShowFile("keyboard.dat"), R"("say \"a\\b\"\n\x09\x7f\xe9\xff~ ")");
    EXPECT_EQ(world.ShowFile("\\keyboard.dat"), "none");  // the store's own name only
    std::string bytes;
    ASSERT_TRUE(world.ReadFile("keyboard.dat", bytes));
    EXPECT_EQ(bytes, std::string("say \"a\\b\"\n\t\x7f\xe9\xff~ "));
    EXPECT_TRUE(vrt::Builtin_file_exists(U"keyboard.dat"));

    const uint8_t state[] = {0, 1, 2, 255};
    ASSERT_TRUE(vrt::FileStore().WriteFile("state.sav", state, sizeof state));
    EXPECT_EQ(world.ShowFile("state.sav"), R"("\x00\x01\x02\xff")");
    EXPECT_TRUE(vrt::Builtin_file_exists(U"\\state.sav"));

    // Written empty: there, with no bytes; deleted: none again.
    vrt::FileIndexHandle* empty = vrt::Builtin_file_text_open_write(U"empty.txt");
    ASSERT_NE(empty, nullptr);
    vrt::Builtin_file_text_close(empty);
    delete empty;
    EXPECT_EQ(world.ShowFile("empty.txt"), "\"\"");
    vrt::Builtin_file_delete(U"\\keyboard.dat");
    EXPECT_EQ(world.ShowFile("keyboard.dat"), "none");
    EXPECT_FALSE(world.ReadFile("keyboard.dat", bytes));
}

TEST(WorldFiles, EveryWorldStartsWithAnEmptyStore) {
    {
        TestWorld first;
        const uint8_t byte = 'x';
        ASSERT_TRUE(vrt::FileStore().WriteFile("left.dat", &byte, 1));
        EXPECT_EQ(first.ShowFile("left.dat"), "\"x\"");
    }
    TestWorld second;
    EXPECT_EQ(second.ShowFile("left.dat"), "none");
    EXPECT_FALSE(vrt::Builtin_file_exists(U"left.dat"));
}

// ----------------------------------------------------------------- sounds

// The level control's step plays sound 25 once when variable 437 asks for
// it: the recorder's line comes into the trace after the event.
TEST(WorldSounds, AWrittenHandlersSoundReachesTheTrace) {
    TestWorld world;
    ASSERT_TRUE(world.EnterRoom(12));
    ASSERT_NE(world.Create("control", 1, 0, 0), nullptr);
    ASSERT_TRUE(world.SetVariable("control", 437, "1"));
    world.Trace().clear();
    ASSERT_TRUE(world.FireEvent("control", kStep, 0));
    EXPECT_EQ(Lines(world, "sound "), std::vector<std::string>{"sound play 25"});
    EXPECT_EQ(world.Trace().back(), "sound play 25");
    EXPECT_EQ(world.ShowVariable("control", 437), "int 0");

    world.Trace().clear();
    ASSERT_TRUE(world.FireEvent("control", kStep, 0));
    EXPECT_TRUE(Lines(world, "sound ").empty());
}

TEST(WorldSounds, EverySoundOfTheTablesIsLoaded) {
    TestWorld world;
    for (int sound = 0; sound < kSoundRange; ++sound) EXPECT_TRUE(vrt::Sound().IsSlotLoaded(sound)) << sound;
    EXPECT_FALSE(vrt::Sound().IsSlotLoaded(kSoundRange));
    EXPECT_FALSE(vrt::Sound().IsSlotLoaded(-1));
}

// ----------------------------------------------------------- achievements

// The first script of the registry still a stub: a value script or a
// statement script reading that many arguments.
const ScriptInfo* Stub(bool value, int arguments) {
    for (int i = 0; i < kScriptInfoCount; ++i) {
        const ScriptInfo& info = kScriptInfo[i];
        if (info.stub && info.value == value && info.arguments == arguments) return &info;
    }
    return nullptr;
}

// Each call is one trace line, in the order made among the stub records
// (one recorded as a stubbed script records it), and answers 1.
TEST(WorldAchievements, EachCallIsRecordedAndAnswersOne) {
    TestWorld world;
    world.Trace().clear();
    RecordScriptStub("SomeStubbedScript", nullptr, nullptr, Args());
    EXPECT_EQ(AchievementUnlockOnce(U"ACH_PITCHER"), 1);
    EXPECT_EQ(AchievementAddProgress(U"Dogs", 1), 1);
    EXPECT_EQ(AchievementSaveProgress(), 1);
    EXPECT_EQ(PostAchievementServiceText(U"Level 3: 1200 points"), 1);
    EXPECT_EQ(PostOnlineServiceText(U""), 1);
    EXPECT_EQ(AchievementUnlockOnce(U""), 1);
    const std::vector<std::string> expected = {"script SomeStubbedScript self=-1 other=-1 ()",
                                               "achievement unlock ACH_PITCHER",
                                               "achievement progress Dogs 1",
                                               "achievement save",
                                               "achievement post Level 3: 1200 points",
                                               "online post",
                                               "achievement unlock"};
    EXPECT_EQ(world.Trace(), expected);
}

// Without a service the calls do nothing but answer 1; the first of them
// logs one warning, until a service comes and goes again.
TEST(WorldAchievements, WithoutAServiceTheCallsAnswerOneAndLogOnce) {
    TestWorld world;
    AchievementService* recording = SetAchievementService(nullptr);
    ASSERT_NE(recording, nullptr);
    world.ClearLog();
    world.Trace().clear();
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(AchievementUnlockOnce(U"ACH_KARMA"), 1);
        EXPECT_EQ(AchievementAddProgress(U"Deaths", 1), 1);
        EXPECT_EQ(AchievementSaveProgress(), 1);
        EXPECT_EQ(PostAchievementServiceText(U"text"), 1);
        EXPECT_EQ(PostOnlineServiceText(U"text"), 1);
    }
    world.Frames(1);
    EXPECT_TRUE(Lines(world, "achievement").empty());
    EXPECT_TRUE(Lines(world, "online").empty());
    auto warnings = [&] {
        int n = 0;
        for (const std::string& line : world.LogLines()) n += line.find("no achievement service") != std::string::npos;
        return n;
    };
    EXPECT_EQ(warnings(), 1);

    SetAchievementService(recording);
    EXPECT_EQ(AchievementSaveProgress(), 1);
    SetAchievementService(nullptr);
    EXPECT_EQ(AchievementSaveProgress(), 1);
    EXPECT_EQ(warnings(), 2);
    SetAchievementService(recording);
    EXPECT_EQ(Lines(world, "achievement"), std::vector<std::string>{"achievement save"});
}

// ------------------------------------------------------------ stub results

TEST(WorldStubs, AFunctionComputesAValueStubsResultFromItsCall) {
    TestWorld world;
    // A value script still a stub (one argument declared; the calls below
    // pass two, which the stub hands on as passed).
    const ScriptInfo* stub = Stub(true, 1);
    if (stub == nullptr) GTEST_SKIP() << "every value script of the registry is written: no value stub to compute";
    Self a = world.Create("a", 4, 0, 0);
    Self b = world.Create("b", 4, 0, 0);
    std::vector<std::string> seen;
    ASSERT_TRUE(world.StubComputes(stub->name, [&](ValueHandle& result, Self self, Self other, const Args& args) {
        seen.push_back(std::to_string(IdOf(self)) + " " + std::to_string(IdOf(other)) + " " +
                       std::to_string(args.Count()));
        if (args[0].ToInt() < 0) return;  // no result: undefined
        vrt::MakeIntValue(result, args[0].ToInt() * 10 + args[1].ToInt());
    }));
    StubTrace().clear();
    Tmp four = Int(4), two = Int(2), minus = Int(-1);
    Tmp r1 = CallScript(stub->valueScript, a, b, four, two);
    EXPECT_EQ(TestWorld::Show(r1), "int 42");
    Tmp r2 = CallScript(stub->valueScript, b, nullptr, minus, two);
    EXPECT_EQ(TestWorld::Show(r2), "undefined");
    const std::vector<std::string> calls = {std::to_string(IdOf(a)) + " " + std::to_string(IdOf(b)) + " 2",
                                            std::to_string(IdOf(b)) + " -1 2"};
    EXPECT_EQ(seen, calls);
    ASSERT_EQ(StubTrace().size(), 2u);  // still recorded as stub calls
    EXPECT_EQ(StubTrace()[0].rfind(std::string(stub->name) + " self=", 0), 0u);

    // A fixed value replaces the function, and a function the fixed value.
    ASSERT_TRUE(world.StubReturns(stub->name, "7"));
    Tmp r3 = CallScript(stub->valueScript, a, b, four, two);
    EXPECT_EQ(TestWorld::Show(r3), "int 7");
    ASSERT_TRUE(world.StubComputes(stub->name, [](ValueHandle& result, Self, Self, const Args&) {
        vrt::MakeRealValue(result, 0.5);
    }));
    Tmp r4 = CallScript(stub->valueScript, a, b, four, two);
    EXPECT_EQ(TestWorld::Show(r4), "real 0.5");
    EXPECT_EQ(seen.size(), 2u);
}

TEST(WorldStubs, OnlyValueScriptsOfTheRegistryTakeAFunction) {
    TestWorld world;
    auto any = [](ValueHandle&, Self, Self, const Args&) {};
    EXPECT_FALSE(world.StubComputes("NoSuchScript", any));
    EXPECT_FALSE(world.StubComputes("SaveAchievementProgress", any));  // a statement script
    const ScriptInfo* stub = Stub(true, 1);
    if (stub == nullptr) GTEST_SKIP() << "every value script of the registry is written: no value stub to compute";
    EXPECT_FALSE(world.StubComputes(stub->name, nullptr));
}

// Stub calls are counted as they are collected, the first one's record
// kept, also when every frame drops what nobody reads (as the soak runs).
TEST(WorldStubs, CallsAreCountedWhenTheRecordsAreDropped) {
    TestWorld world;
    world.DropUnreadRecords();
    EXPECT_EQ(world.StubCallsSeen(), 0);
    EXPECT_EQ(world.FirstStubCall(), "");
    RecordScriptStub("FirstStubbedScript", nullptr, nullptr, Args());
    RecordHandlerStub("Object9_Step", nullptr, nullptr);
    world.Frames(2);
    RecordScriptStub("ThirdStubbedScript", nullptr, nullptr, Args());
    world.Frames(1);
    EXPECT_EQ(world.StubCallsSeen(), 3);
    EXPECT_EQ(world.FirstStubCall(), "FirstStubbedScript self=-1 other=-1 ()");
}

}  // namespace
