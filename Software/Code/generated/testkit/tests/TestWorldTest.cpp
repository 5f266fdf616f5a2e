// The world the compiled game runs in: named instances and values, queued
// draws, stub results, the recorders, and a trace that two runs repeat.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vgame/Scripts.h"
#include "vgame/TestWorld.h"
#include "vrt/Host.h"
#include "vrt/Neighbours.h"

namespace {

using vgame::TestWorld;

bool Contains(const std::vector<std::string>& trace, const std::string& line) {
    for (const std::string& l : trace)
        if (l == line) return true;
    return false;
}

// A short scenario: two instances, input held over frames, one fired event.
std::vector<std::string> Scenario() {
    TestWorld world;
    world.Create("p", 37, 100, 100);  // its create, room start and step still record
    world.Create("d", 4, 10, 20);
    world.SetVariable("d", 7, "sprite 3");
    world.KeyDown(65);
    world.Frames(2);
    world.KeyUp(65);
    world.FireEvent("p", 7, 4);
    world.Frames(1);
    return world.Trace();
}

TEST(World, TwoRunsGiveTheSameTrace) {
    const std::vector<std::string> first = Scenario();
    const std::vector<std::string> second = Scenario();
    EXPECT_EQ(first, second);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "script Object37_Create self=120001 other=120001");
    EXPECT_TRUE(Contains(first, "frame 3"));
    EXPECT_TRUE(Contains(first, "event 37 7 4 Object37_RoomStart"));
    // The shadowed draw of object 4: the shadow at (+2, +3), then the sprite.
    EXPECT_TRUE(Contains(first, "draw sprite 3 frame 0 at 12 23"));
    EXPECT_TRUE(Contains(first, "draw sprite 3 frame 0 at 10 20"));
    EXPECT_TRUE(Contains(first, "script Object37_Step self=120001 other=120001"));
}

TEST(World, ValuesAreMadeFromTheirTextAndShownWithTheirKind) {
    TestWorld world;
    ASSERT_NE(world.Create("a", 2, 0, 0), nullptr);
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {{"5", "int 5"},           {"5.0", "real 5"},         {"-2.5", "real -2.5"},
                          {"\"T1292\"", "string \"T1292\""}, {"sprite 589", "sprite 589"}, {"room 12", "room 12"},
                          {"object 3", "object 3"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(world.SetVariable("a", 36 + 200, c.text)) << c.text;
        EXPECT_EQ(world.ShowVariable("a", 236), c.shown) << c.text;
        ASSERT_TRUE(world.SetGlobal(577, c.text)) << c.text;
        EXPECT_EQ(world.ShowGlobal(577), c.shown) << c.text;
    }
    for (const char* bad : {"", "five", "sprite", "sprite 99999", "room -1", "object 5.5"})
        EXPECT_FALSE(world.SetGlobal(1, bad)) << bad;
    EXPECT_FALSE(world.SetVariable("nobody", 1, "5"));
    EXPECT_EQ(world.ShowGlobal(9), "undefined");
    EXPECT_EQ(world.ShowVariable("nobody", 1), "no such instance");
}

TEST(World, QueuedFractionsAreTheNextDrawsAndStubsGiveTheirSetResult) {
    TestWorld world;
    // Object 226's create: a frame below 12 (the first fraction; the object
    // has no sprite here, so its image_index reads 0), then an angle below 360.
    world.QueueRandom({0.5, 0.25});
    world.Create("pose", 226, 0, 0);
    EXPECT_EQ(world.ShowVariable("pose", 10), "real 90");

    EXPECT_FALSE(world.StubReturns("NoSuchScript", "5"));
    EXPECT_FALSE(world.StubReturns("DoNothing", "5"));  // a statement script gives nothing
    ASSERT_TRUE(world.StubReturns("GetMaskName", "\"T77\""));
    vgame::Tmp result = vgame::CallScript(vgame::scripts::GetMaskName, nullptr, nullptr);
    EXPECT_EQ(TestWorld::Show(result), "string \"T77\"");
    EXPECT_TRUE(Contains(world.Trace(), "script GetMaskName self=-1 other=-1 ()") ||
                world.Trace().empty());  // recorded into the stub trace until collected
}

TEST(World, EnteringARoomRunsItsCreationCode) {
    TestWorld world;
    world.SetGlobal(586, "0");
    ASSERT_TRUE(world.EnterRoom(12));
    EXPECT_EQ(world.ShowGlobal(577), "string \"T1292\"");
    EXPECT_EQ(world.ShowGlobal(574), "room 12");
    EXPECT_FALSE(world.EnterRoom(176));
}

}  // namespace

namespace {

// The world on the content pack: the runtime reads the pack's records, and a
// room entered places what the pack's room holds and runs its creation code.
TEST(World, RunsOnTheContentPack) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    ASSERT_NE(world, nullptr) << error;
    const vrt::ObjectRecord* object69 = vrt::Tables().GetObjectRecord(69);
    ASSERT_NE(object69, nullptr);
    EXPECT_EQ(object69->parentIndex, 1);
    EXPECT_EQ(vrt::Tables().GetObjectRecord(0)->parentIndex, 44);
    const vrt::RoomRecord* room = vrt::Tables().GetRoomRecord(12);
    ASSERT_NE(room, nullptr);
    ASSERT_FALSE(room->instances.empty());
    const int before = world->InstanceCount();
    ASSERT_TRUE(world->EnterRoom(12));
    EXPECT_EQ(world->InstanceCount() - before, static_cast<int>(room->instances.size()));
    // The placed instance of key 101488 ran its creation code (a stretch
    // loop, then variable 74 := -1).
    vrt::InstanceVariableTable* placed = vrt::Host().FindInstanceTable(101488);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(TestWorld::Show(vgame::Var(placed, 74)), "int -1");
}

// A pack that is missing, cut short or lacking a table: one error naming the
// file, no world.
TEST(World, RefusesADamagedPackByName) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("game-world-pack-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ifstream in(VGAME_CONTENT_WAD, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    const std::string cut = (dir / "cut.wad").string();
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    const std::string junk = (dir / "junk.wad").string();
    std::ofstream(junk, std::ios::binary) << "not an archive";
    for (const std::string& path : {(dir / "absent.wad").string(), cut, junk}) {
        std::string error;
        EXPECT_EQ(TestWorld::OnPack(path, error), nullptr) << path;
        EXPECT_EQ(error.rfind(path, 0), 0u) << error;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
