// The world the compiled game runs in: named instances and values, queued
// draws, stub results, the recorders, and a trace that two runs repeat.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "vgame/CreationCode.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInput.h"
#include "vgame/TestWorld.h"
#include "vrt/Host.h"
#include "vrt/InstanceTable.h"
#include "vrt/DrawingServices.h"
#include "vrt/Neighbours.h"
#include "vrt/Services.h"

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
    world.Create("p", 741, 100, 100);  // its room start places object 656, whose step still records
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
    EXPECT_EQ(first.front(), "frame 1");  // object 741's create is written: no record before the first frame
    EXPECT_TRUE(Contains(first, "frame 3"));
    EXPECT_TRUE(Contains(first, "event 741 7 4 Object741_RoomStart"));
    // The shadowed draw of object 4: the shadow at (+2, +3) in black at half
    // alpha, then the sprite.
    EXPECT_TRUE(Contains(first, "draw sprite 3 frame 0 at 12 23 colour 000000 alpha 0.5"));
    EXPECT_TRUE(Contains(first, "draw sprite 3 frame 0 at 10 20"));
    // Object 741's step and that of the player character its room start
    // placed (object 656) are written: neither records its calls.
    EXPECT_FALSE(Contains(first, "script Object741_Step self=120001 other=120001"));
    EXPECT_FALSE(std::any_of(first.begin(), first.end(),
                             [](const std::string& l) { return l.rfind("script Object656_Step self=", 0) == 0; }));
}

// Each world keeps its own frame clock: `current_time` counts from its first
// frame, however many frames a world before it in the same program ran.
TEST(World, EveryWorldStartsItsClockAtZero) {
    const auto timeAfter = [](int frames) {
        TestWorld world;
        world.Frames(frames);
        return TestWorld::Show(*vrt::Builtins().current_time.value);
    };
    EXPECT_EQ(timeAfter(10), "int 150");  // frame 10 runs 9 frames after the first: 9 x 1000 / 60
    EXPECT_EQ(timeAfter(1), "int 0");
    EXPECT_EQ(timeAfter(3), "int 33");
}

// Input takes the program's road (the input manager over the engine's
// devices): a key or button held over frames sends one press and a held
// event every frame, then one release; a press alone lasts one frame; the
// pad switches global 19 to the controller scheme and a key back.
TEST(World, InputReachesTheHandlersAsTheInputManagerSendsIt) {
    TestWorld world;
    world.Create("keys", 160, 100, 100);    // keyboard 'S' (83), global left button held (50)
    world.Create("press", 171, 200, 100);   // key press 'S': arms the menu's repeat delay (61)
    world.Create("mouse", 68, 300, 100);    // left press (53) turns a page, right held (51) counts, release (57) clears
    ASSERT_TRUE(world.SetGlobal(19, "0"));
    // The player character's and the menu's steps forward the re-bound
    // movement keys (globals 14-17) as their own key events: bound to a key
    // no frame holds, only the runtime's own events reach the handlers.
    for (int slot : {14, 15, 16, 17}) ASSERT_TRUE(world.SetGlobal(slot, "\"~\""));
    ASSERT_TRUE(world.SetVariable("mouse", 73, "9"));
    for (auto [slot, value] : {std::pair<int, const char*>{7, "sprite 327"}, {49, "100"}, {13, "0"}, {43, "0"}})
        ASSERT_TRUE(world.SetVariable("keys", slot, value));
    // The written handlers show their calls by their effects: the pause
    // menu's accepted 'S' (its delay reset before each frame run), the box's page
    // (its cooldown cleared), its right-button count and the release's reset.
    auto var = [&](const char* name, int slot) { return std::stoi(world.ShowVariable(name, slot).substr(4)); };
    // The held left button runs the firing script every frame: each frame's
    // call takes one of the carrier's shots (the draw counts the cooldown of
    // 1 down, and the firing sprite's animation ends back on the weapon).
    auto fired = [&] { return 100 - var("keys", 49); };
    // The accepted press sets the delay to 3; the menu's step lowers it by 1 a step.
    auto pressS = [&] { return var("press", 61) > 0 ? 1 : 0; };
    auto page = [&] { return var("mouse", 98); };
    auto held = [&] { return var("mouse", 218); };
    auto released = [&] { return var("mouse", 218) == 0 ? 1 : 0; };
    // The carrier's walking key adds 0.25 to its variable 99 each step (reset
    // before each step); its held left button runs the firing script.
    auto walked = [&] {
        const std::string shown = world.ShowVariable("keys", 99);
        return static_cast<int>(std::lround(std::stod(shown.substr(shown.find(' ') + 1)) / 0.25));
    };
    struct Step {
        const char* what;
        std::function<void()> input;
        int frames;
        const char* handler;
        std::function<int()> calls;
        int expected;
    };
    const Step steps[] = {
        {"S held two frames", [&] { world.KeyDown(83); }, 2, "Object160_Keyboard83", walked, 2},
        {"S held two frames", [] {}, 0, "Object171_KeyPress83", pressS, 1},
        {"S released", [&] { world.KeyUp(83); }, 1, "Object160_Keyboard83", walked, 0},
        {"S pressed alone", [&] { world.Press(83); }, 1, "Object171_KeyPress83", pressS, 1},
        {"S pressed alone", [] {}, 0, "Object160_Keyboard83", walked, 1},
        {"after the press", [] {}, 1, "Object171_KeyPress83", pressS, 0},
        {"left held three frames", [&] { world.Button(0, true); }, 3, "Object160_Mouse50", fired, 3},
        {"left held three frames", [] {}, 0, "Object68_Mouse53", page, 1},
        {"right held then released", [&] { world.Button(0, false); world.Button(1, true); }, 2, "Object68_Mouse51", held, 2},
        {"right released", [&] { world.Button(1, false); }, 1, "Object68_Mouse57", released, 1},
    };
    for (const Step& step : steps) {
        if (step.frames > 0) {
            world.Trace().clear();
            ASSERT_TRUE(world.SetVariable("press", 61, "0"));
            ASSERT_TRUE(world.SetVariable("mouse", 98, "0"));
            ASSERT_TRUE(world.SetVariable("mouse", 13, "0"));
            ASSERT_TRUE(world.SetVariable("keys", 99, "0"));
            const std::string handler = step.handler;
            if (handler == "Object68_Mouse51" || handler == "Object68_Mouse57") {
                ASSERT_TRUE(world.SetVariable("mouse", 218, handler == "Object68_Mouse51" ? "0" : "5"));
            }
            step.input();
            world.Frames(step.frames);
        }
        EXPECT_EQ(step.calls(), step.expected) << step.what << ": " << step.handler;
    }

    EXPECT_EQ(world.ShowGlobal(19), "int 0");
    world.Pad(4096, true);
    world.Frames(1);
    EXPECT_EQ(world.ShowGlobal(19), "int 1");
    world.Pad(4096, false);
    world.Press(65);
    world.Frames(1);
    EXPECT_EQ(world.ShowGlobal(19), "int 0");
    ASSERT_TRUE(world.Axis("ly", 0.9));
    world.Frames(1);
    EXPECT_EQ(world.ShowGlobal(19), "int 1");
    EXPECT_FALSE(world.Axis("z", 1.0));
    // The window pointer is answered as the window reports it (the level's
    // mouse aim reads it), clamped to the window.
    world.Mouse(900, 400);
    EXPECT_EQ(vrt::Builtin_window_mouse_get_x(), 900.0);
    EXPECT_EQ(vrt::Builtin_window_mouse_get_y(), 400.0);
    world.Mouse(2000, -5);
    EXPECT_EQ(vrt::Builtin_window_mouse_get_x(), 1280.0);
    EXPECT_EQ(vrt::Builtin_window_mouse_get_y(), 0.0);
}

// Drawing is traced in the order made, each call after a state line when
// the view, target, blend, colour, alpha, font or alignment changed.
TEST(World, DrawingCallsCarryTheirState) {
    TestWorld world;
    vrt::Shapes().SetColor(1.0f, 0.0f, 0.0f);
    vrt::Shapes().SetAlpha(0.5f);
    vrt::Fonts().SetFont(3);
    vrt::Fonts().SetHAlign(1);
    vrt::Fonts().DrawText(10, 20, U"+400");
    vrt::Fonts().DrawText(10, 21, U"+400");
    vrt::Surfaces().SetTarget(7);
    vrt::Shapes().SetBlendAdditive();
    vrt::Shapes().DrawRectangle(0, 0, 4, 4);
    vrt::Surfaces().ResetTarget();
    vrt::Shapes().SetBlendNormal();
    vrt::Fonts().DrawTextTransformed(1, 2, U"x", 2, 2, 90);
    world.Frames(1);
    const std::vector<std::string> expected = {
        "frame 1",
        "state view 0 target -1 blend normal colour ff0000 alpha 0.5 font 3 halign 1 valign 0",
        "draw text 10 20 +400",
        "draw text 10 21 +400",
        "state view 0 target 7 blend additive colour ff0000 alpha 0.5 font 3 halign 1 valign 0",
        "draw rect 0 0 4 4 [1 0 0 0.5]",
        "state view 0 target -1 blend normal colour ff0000 alpha 0.5 font 3 halign 1 valign 0",
        "draw text_transformed 1 2 2 2 90 x",
    };
    std::vector<std::string> trace = world.Trace();
    trace.erase(std::remove_if(trace.begin(), trace.end(),
                               [](const std::string& l) { return l.rfind("script ", 0) == 0; }),
                trace.end());
    EXPECT_EQ(trace, expected);

    // The leaderboard queue and the message dialog are traced as well.
    vrt::Leaderboards().UploadScore(3, 500, 7, 9);
    vrt::Dialogs().ShowTextWithCallback(1292, [] {});
    world.Frames(1);
    EXPECT_TRUE(Contains(world.Trace(), "leaderboard upload 3 500 7 9"));
    EXPECT_TRUE(Contains(world.Trace(), "dialog text 1292"));
}

// A trace dropped unread (ClearTrace: no text is made) leaves the drawing
// state where reading it would have: the next lines read are the same, a
// state line only where the state changed since the dropped calls.
TEST(World, ATraceDroppedUnreadLeavesTheSameStateBehind) {
    auto run = [](bool read) {
        TestWorld world;
        vrt::Shapes().SetColor(0.0f, 1.0f, 0.0f);
        vrt::Fonts().DrawText(1, 2, U"a");
        world.Frames(1);
        if (read) world.Trace().clear();
        else world.ClearTrace();
        vrt::Fonts().DrawText(3, 4, U"b");  // same state: no state line
        vrt::Fonts().SetFont(2);
        vrt::Fonts().DrawText(5, 6, U"c");
        world.Frames(1);
        std::vector<std::string> trace = world.Trace();
        trace.erase(std::remove_if(trace.begin(), trace.end(),
                                   [](const std::string& l) { return l.rfind("script ", 0) == 0; }),
                    trace.end());
        return trace;
    };
    const std::vector<std::string> expected = {
        "frame 2",
        "draw text 3 4 b",
        "state view 0 target -1 blend normal colour 00ff00 alpha 1 font 2 halign 0 valign 0",
        "draw text 5 6 c",
    };
    EXPECT_EQ(run(true), expected);
    EXPECT_EQ(run(false), expected);
}

// A text drawn after the frame, before the trace is read, is not part of that
// read: it is the next frame's, with its own words, however many texts the
// read before it took away.
TEST(World, ATextDrawnBeforeAReadComesWithTheNextFrame) {
    TestWorld world;
    vrt::Fonts().DrawText(1, 2, U"a");
    vrt::Fonts().DrawText(3, 4, U"b");
    world.Frames(1);
    vrt::Fonts().DrawText(5, 6, U"c");
    EXPECT_TRUE(Contains(world.Trace(), "draw text 3 4 b"));
    EXPECT_FALSE(Contains(world.Trace(), "draw text 5 6 c"));
    world.Trace().clear();
    vrt::Fonts().DrawText(7, 8, U"d");
    world.Frames(1);
    std::vector<std::string> draws;
    for (const std::string& l : world.Trace())
        if (l.rfind("draw ", 0) == 0) draws.push_back(l);
    EXPECT_EQ(draws, (std::vector<std::string>{"draw text 5 6 c", "draw text 7 8 d"}));
}

// A world that drops what nobody reads forgets each frame's records (draws,
// sounds, leaderboard and dialog calls) but the last line that is no draw;
// the drawing state carries on as it would have.
TEST(World, DroppingUnreadRecordsKeepsOnlyTheLastLine) {
    TestWorld world;
    world.DropUnreadRecords();
    vrt::Leaderboards().UploadScore(3, 500, 7, 9);
    vrt::Dialogs().ShowTextWithCallback(1292, [] {});
    vrt::Shapes().SetColor(0.0f, 1.0f, 0.0f);
    vrt::Fonts().DrawText(1, 2, U"a");
    world.Frames(1);
    ASSERT_EQ(world.Trace().size(), 1u);
    EXPECT_NE(world.Trace().back().rfind("draw ", 0), 0u) << world.Trace().back();
    EXPECT_TRUE(world.SoundCalls().empty());
    world.Frames(1);
    ASSERT_EQ(world.Trace().size(), 1u);
    vrt::Fonts().DrawText(3, 4, U"b");
    world.Frames(1);
    world.Trace();  // the last line is kept, the draw is not
    EXPECT_EQ(world.Trace().size(), 1u);
}

// Draws turned off stay out of the trace; the state they leave carries on,
// and the first line after turning them on again shows it.
TEST(World, DrawsTurnedOffStayOutOfTheTrace) {
    TestWorld world;
    vrt::Fonts().DrawText(1, 2, U"a");
    world.TraceDraws(false);
    vrt::Shapes().SetColor(0.0f, 1.0f, 0.0f);
    vrt::Fonts().DrawText(3, 4, U"b");
    world.Frames(1);
    world.TraceDraws(true);
    vrt::Fonts().DrawText(5, 6, U"c");
    world.Frames(1);
    std::vector<std::string> draws;
    for (const std::string& l : world.Trace())
        if (l.rfind("draw ", 0) == 0 || l.rfind("state ", 0) == 0) draws.push_back(l);
    const std::vector<std::string> expected = {
        "state view 0 target -1 blend normal colour ffffff alpha 1 font -1 halign 0 valign 0",
        "draw text 1 2 a",
        "state view 0 target -1 blend normal colour 00ff00 alpha 1 font -1 halign 0 valign 0",
        "draw text 5 6 c",
    };
    EXPECT_EQ(draws, expected);
}

// A test gives a sprite its size, frames and origin: the sprite back end and
// the data table answer with them.
TEST(World, ASpriteDefinedByATestHasItsSizeFramesAndOrigin) {
    TestWorld world;
    EXPECT_FALSE(world.DefineSprite(1508, 16, 16, 2));
    EXPECT_FALSE(world.DefineSprite(5, 16, 16, 0));
    ASSERT_TRUE(world.DefineSprite(5, 32, 32, 8, 16, 16));
    const vrt::SpriteSlot* slot = vrt::Sprites().GetSprite(5, false);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->frameCount, 8);
    EXPECT_EQ(slot->record.width, 32);
    EXPECT_EQ(vrt::Tables().GetSpriteRecord(5)->originX, 16);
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
    // No value script of the registry is a stub any more: a value set for a
    // written one is taken and changes nothing, the body answers.
    ASSERT_TRUE(world.StubReturns("CallRuvoKelGetMem", "\"T77\""));
    vgame::Tmp result = vgame::CallScript(vgame::scripts::CallRuvoKelGetMem, nullptr, nullptr);
    EXPECT_EQ(TestWorld::Show(result), "int 1");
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
    int keys = 0;
    for (const vrt::InstanceEntry& e : room->instances) {
        const vgame::CreationEntry* key = vgame::FindCreationEntry(12, e.instanceId);
        keys += key != nullptr && !key->ours;  // the player's entry of ours belongs to the layout
    }
    // The world starts in the first room of the order (the title room); what
    // it held is gone once room 12 is built. Entered without its layout, the
    // room holds one instance of object 2 for each of the game's
    // creation-code keys, the first level's player (on its key of ours),
    // actor, walls and door left out.
    ASSERT_TRUE(world->EnterRoom(12, false));
    EXPECT_EQ(keys, 22);
    EXPECT_EQ(world->InstanceCount(), keys);
    EXPECT_EQ(world->CountInstances(2), keys);
    // The placed instance of key 101488 ran its creation code (a stretch
    // loop, then variable 74 := -1).
    vrt::InstanceVariableTable* placed = vrt::Host().FindInstanceTable(101488);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(TestWorld::Show(vgame::Var(placed, 74)), "int -1");
}

// The first level on the pack: the instance of creation-code key 101488 is
// the room-exit door (object 164) at its layout's place (900, 400), beyond
// the column of walls that hides the actor, its code giving it room_next of
// room 12, room 13. Entered without the layout once, the room is so until it
// is entered with it again.
TEST(World, ThePackLaysOutTheFirstLevel) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    ASSERT_NE(world, nullptr) << error;
    ASSERT_TRUE(world->EnterRoom(12, false));
    EXPECT_EQ(world->CountInstances(164), 0);
    ASSERT_TRUE(world->EnterRoom(12));
    vrt::InstanceVariableTable* door = vrt::Host().FindInstanceTable(101488);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(vrt::InstanceObjectIndex(door), 164);
    EXPECT_EQ(TestWorld::Show(vgame::Var(door, 36)), "real 900");
    EXPECT_EQ(TestWorld::Show(vgame::Var(door, 37)), "real 400");
    EXPECT_EQ(TestWorld::Show(vgame::Var(door, 78)), "room 13");
    EXPECT_EQ(world->CountInstances(164), 1);
    EXPECT_EQ(world->CountInstances(0), 1);
    EXPECT_EQ(world->CountInstances(6), 1);
    EXPECT_GT(world->CountInstances(9), 0);
    EXPECT_EQ(world->CountInstances(2), 21);
}

// Every room the pack lays out is entered without a stretch loop of its
// creation code running into its bound: a door whose code stretches it
// until it meets something solid stands as the door (object 164, with a box)
// above a wall, as the game's doors do, and its loop ends there.
TEST(World, TheLaidOutRoomsStretchTheirDoorsOntoAWall) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    ASSERT_NE(world, nullptr) << error;
    size_t seen = 0;  // the log lines of the rooms before
    for (int room : {1, 131, 42, 12, 13, 30, 81, 85, 24, 76, 68, 18, 16, 14}) {
        SCOPED_TRACE("room " + std::to_string(room));
        ASSERT_TRUE(world->EnterRoom(room));
        world->Frames(1);
        const std::vector<std::string> lines = world->LogLines();
        for (size_t i = seen; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].find("stretch loop stopped"), std::string::npos) << lines[i];
        seen = lines.size();
    }
}

// The first road of the pack: the title room heads the room order with one
// title menu instance; room 131 holds the player, one actor behind a column
// ahead of it, a closed ring of solid walls and a view over the room; the road's
// sprites carry their frame counts into the sprite back end.
TEST(World, ThePackHoldsTheFirstRoad) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error);
    ASSERT_NE(world, nullptr) << error;
    vrt::DataTablesService& tables = vrt::Tables();
    ASSERT_EQ(tables.GetRoomAtOrderPosition(0), 1);
    ASSERT_EQ(tables.GetRoomOrderCount(), 176);
    const vrt::RoomRecord* title = tables.GetRoomRecord(1);
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->instances.size(), 1u);
    EXPECT_EQ(title->instances[0].objectIndex, 20);

    const vrt::RoomRecord* level = tables.GetRoomRecord(131);
    ASSERT_NE(level, nullptr);
    const vrt::InstanceEntry* player = nullptr;
    const vrt::InstanceEntry* actor = nullptr;
    int walls = 0;
    for (const vrt::InstanceEntry& e : level->instances) {
        if (e.objectIndex == 0) player = player == nullptr ? &e : nullptr;
        if (e.objectIndex == 6) actor = actor == nullptr ? &e : nullptr;
        walls += e.objectIndex == 9;
    }
    ASSERT_NE(player, nullptr);
    ASSERT_NE(actor, nullptr);
    // The actor 272 px ahead, behind a column of two wall blocks at x 592.
    EXPECT_EQ(actor->x - player->x, 272);
    EXPECT_EQ(actor->y, player->y);
    int column = 0;
    for (const vrt::InstanceEntry& e : level->instances)
        column += e.objectIndex == 9 && e.x == 592 && (e.y == 400 || e.y == 432);
    EXPECT_EQ(column, 2);
    EXPECT_GT(walls, 0);
    EXPECT_EQ(tables.GetObjectRecord(9)->solid, 1);
    const vrt::RoomView& view = level->header.views[0];
    EXPECT_EQ(view.visible, 1);
    EXPECT_EQ(view.viewWidth, 1280);
    EXPECT_EQ(view.viewHeight, 720);

    // The held sprite, its strike (played by hand to frame 8.4 on the
    // controls screen) and the body decals have several frames.
    const struct {
        int sprite, frames;
    } kFrames[] = {{15, 8}, {5, 9}, {10, 15}, {12, 15}, {1506, 1}};
    for (const auto& row : kFrames) {
        const vrt::SpriteSlot* slot = vrt::Sprites().GetSprite(row.sprite, false);
        ASSERT_NE(slot, nullptr) << row.sprite;
        EXPECT_EQ(slot->frameCount, row.frames) << row.sprite;
    }

    // Entering the room places the player and the actor; the player's box
    // at its own spot touches no wall.
    ASSERT_TRUE(world->EnterRoom(131));
    vrt::InstanceVariableTable* placed = vrt::Host().FindInstanceTable(player->instanceId);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(TestWorld::Show(vgame::Var(placed, 36)), "real 400");
    ASSERT_NE(vrt::Host().FindInstanceTable(actor->instanceId), nullptr);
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
