// The start-up splash's store files, the alarm exit 391, the player swaps
// 364 and 402 and the scene 374; the 'R' exit of 389 and the splash's two
// roads run as gamesim scenarios (ScenariosB).
#include "Objects361aWorld.h"

#include "ScenarioTraces.h"
#include "vrt/BuiltinsFiles.h"
#include "vrt/Color.h"

namespace vgame::handlers {
void Object374_RoomEnd(Self self, Self other);
void Object391_Alarm0(Self self, Self other);
void Object402_AnimationEnd(Self self, Self other);
}  // namespace vgame::handlers

namespace vgame_test {
namespace {

using namespace vgame::handlers;

class ExitsAndSwaps : public Objects361aWorld {
protected:
    // Closing the file does not free the handle, which is owned here and deleted after the close.
    // The names begin with a backslash when written, while the look-ups through world leave it
    // out.
    static void Store(const char32_t* name, const char32_t* line) {
        vrt::FileIndexHandle* out = vrt::Builtin_file_text_open_write(name);
        vrt::Builtin_file_text_write_string(out, line);
        vrt::Builtin_file_text_close(out);
        delete out;
    }
    // Answers whether the file exists; its content is read and dropped.
    bool Stored(const std::string& name) {
        std::string bytes;
        return world.ReadFile(name, bytes);
    }
};

TEST_F(ExitsAndSwaps, TheFirstSplashMakesSkipAndReadsTheDisplayScale) {
    struct Case {
        const char* name;
        bool options, scale;
        const char* g631;
    };
    // A stored 150 becomes real 1.5, a hundredth of the text's number. Without the file global 631
    // keeps the int 7 set below, so the type as well as the value shows whether it was written.
    for (const Case& c : {Case{"both files", true, true, "real 1.5"}, Case{"neither", false, false, "int 7"}}) {
        SCOPED_TRACE(c.name);
        // The splash of the case before has made this file, and while it exists the options and
        // the scale are not read.
        vrt::Builtin_file_delete(U"\\skip");
        vrt::Builtin_file_delete(U"\\displayscale");
        if (c.options) Store(U"\\open_options", U"1");
        if (c.scale) Store(U"\\displayscale", U"150");
        // Set again in each case, because the first case leaves 1.5 behind and the second expects
        // an untouched 7.
        Fresh(631, 7);
        Fresh(628, 5);
        world.Create(Name(), 375, 0, 0);
        EXPECT_EQ(world.ShowFile("skip"), "\"\"");
        EXPECT_FALSE(Stored("open_options"));
        EXPECT_EQ(G(631), c.g631);
        EXPECT_EQ(G(628), "int 5");
        // -1 means that no room change was asked for; the splash that finds the skip file asks for
        // room 1 instead.
        EXPECT_EQ(world.PendingRoom(), -1);
    }
    // Once "skip" exists the splash leaves the other files alone.
    Store(U"\\open_options", U"1");
    // If this were read, global 631 would become 2; it has to keep the 7 left by the last case.
    Store(U"\\displayscale", U"200");
    world.Create(Name(), 375, 0, 0);
    EXPECT_TRUE(Stored("open_options"));
    EXPECT_EQ(G(631), "int 7");
    EXPECT_EQ(G(628), "int 0");
    EXPECT_EQ(world.PendingRoom(), 1);
}

TEST_F(ExitsAndSwaps, TheAlarmExitAsksForRoom116Always) {
    Self level = Make(Name(), 1, 0, 0);
    Self exit = Make(Name(), 391, 0, 0);
    // Slots 67 and 78 are filled in advance with a running exit to room 112. The alarm has to
    // replace that room with 116, so a guard on slot 67 in this handler would fail the test.
    SetInt(Var(level, 67), 1);  // an exit already under way
    Set(Var(level, 78), Room<112>());
    Object391_Alarm0(exit, exit);
    EXPECT_EQ(Show(level, 67), "int 1");
    EXPECT_EQ(Show(level, 151), "int 1");
    EXPECT_EQ(Show(level, 78), "room 116");
    EXPECT_EQ(Show(level, 168), "int 1");
    EXPECT_EQ(Show(level, 114), "string \"\\Track02.mp3\"");
    EXPECT_EQ(G(94), "room 116");
    EXPECT_EQ(G(577), "string \"T1304\"");
    EXPECT_EQ(G(100), "string \"T1282\"");
}

TEST_F(ExitsAndSwaps, EveryPlayerIsHandedOverTo67) {
    Self a = world.Create(Name(), 0, 100, 120);
    Self b = world.Create(Name(), 0, 300, 320);
    world.SetVariable(NameOf(a), vrt::kVarSpriteIndex, "sprite 7");
    world.SetVariable(NameOf(b), vrt::kVarSpriteIndex, "sprite 9");
    // Different sprites and different values in slot 49 let the checks below tell which player
    // each new instance came from.
    SetInt(Var(a, 49), 4);
    SetInt(Var(b, 49), 6);
    Fresh(72, 0);
    // The whole hand-over happens while 364 is created; no step or alarm is run for it.
    Self swap = world.Create(Name(), 364, 0, 0);
    world.CountInstances(0);
    EXPECT_EQ(CountOf(0), 0);
    const std::vector<Self> made = Of(67);
    // Fatal on a wrong count, because the loop below indexes both entries.
    ASSERT_EQ(made.size(), 2u);
    struct Want {
        double x, y;
        const char* sprite;
        const char* v49;
    };
    // The new instances are expected in the order in which their players were made.
    const Want wants[] = {{100, 120, "sprite 7", "int 4"}, {300, 320, "sprite 9", "int 6"}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(X(made[i]), wants[i].x);
        EXPECT_EQ(Y(made[i]), wants[i].y);
        EXPECT_EQ(Show(made[i], vrt::kVarSpriteIndex), wants[i].sprite);
        EXPECT_EQ(Show(made[i], 49), wants[i].v49);
        EXPECT_EQ(Show(made[i], 85), "int 0");
        EXPECT_EQ(Show(made[i], 72), "int 1");
    }
    EXPECT_EQ(G(72), "int 1");
    EXPECT_DOUBLE_EQ(Var(swap, vrt::kVarFriction).ToReal(), 0.5);
    EXPECT_EQ(Show(swap, 61), "int 100");
}

TEST_F(ExitsAndSwaps, TheSwapAnimationEndsInANew67AndAGreyStill) {
    Self s = world.Create(Name(), 402, 200, 100);
    EXPECT_DOUBLE_EQ(Var(s, vrt::kVarImageSpeed).ToReal(), 0.2);
    EXPECT_EQ(Show(s, 490), "int 0");
    // Taken before the event, which removes the instance; the final check uses this id to look it
    // up and expects nothing.
    const int32_t id = s->GetId();
    Object402_AnimationEnd(s, s);
    const std::vector<Self> players = Of(67), stills = Of(403);
    ASSERT_EQ(players.size(), 1u);
    ASSERT_EQ(stills.size(), 1u);
    // The new player stands 16 to the right of the swap and 6 above it, while the still keeps the
    // swap's own place.
    EXPECT_EQ(X(players[0]), 216);
    EXPECT_EQ(Y(players[0]), 94);
    EXPECT_EQ(Show(players[0], vrt::kVarSpriteIndex), "sprite 561");
    EXPECT_EQ(X(stills[0]), 200);
    EXPECT_EQ(Y(stills[0]), 100);
    const vrt::ColorValue* tint = Var(stills[0], vrt::kVarImageBlend).GetColor();
    // GetColor gives a null pointer when the slot holds no colour, so this stops the test before
    // the dereference.
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->Pack(), vrt::ColorValue::FromBytes(192, 192, 192).Pack());
    EXPECT_EQ(HeldObject(s), "object 403");
    world.CountInstances(0);
    EXPECT_EQ(vrt::Host().FindInstanceTable(id), nullptr);
}

TEST_F(ExitsAndSwaps, TheSceneSetsItsDrawValuesAndPlaysTheTitleMusicAtRoomEnd) {
    // Fixes the random draw before the scene is created, so that the values it sets up are the
    // same in each run.
    ScriptedRandom draws({0.25});
    Self s = world.Create(Name(), 374, 0, 0);
    EXPECT_EQ(Show(s, 43), "real 90");
    EXPECT_EQ(Show(s, 156), "int 256");
    EXPECT_EQ(Show(s, 288), "real 7.5");
    EXPECT_EQ(Show(s, 299), "int 12");
    EXPECT_EQ(Show(s, 161), "int 1");
    EXPECT_EQ(Show(s, 61), "int 50");
    EXPECT_EQ(Show(s, 328), "int 20");
    for (int v : {187, 63, 411, 443, 412, 334, 283, 276, 564, 565}) EXPECT_EQ(Show(s, v), "int 0") << v;
    // Drops what creation has traced, so a music line found afterwards must come from the event.
    world.Trace().clear();
    // Event 7 with number 5 is the room end. Going through FireEvent also checks that the handler
    // is registered for object 374, which a direct call would not show.
    ASSERT_TRUE(world.FireEvent(NameOf(s), 7, 5));
    EXPECT_TRUE(Traced("sound music Music/Track01.ogg"));
}

// A plain TEST without a fixture: each scenario name is handed to the comparison with its kept
// trace.
TEST(ScenariosB, TracesAsKept) {
    for (const char* scenario : {"level-exit-389", "splash-375", "sway-571"}) ExpectGamesimTrace(GAMESIM, {}, SCENARIOS, scenario);
}

}  // namespace
}  // namespace vgame_test
