// Room and instance creation code: the lookups, the entry notation as the
// interpreter runs it, the level globals, the surfaces and walks of the rooms
// written by hand, and the bound of the stretch loops.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GameHost.h"
#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/CollisionManager.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vgame/EventTables.h"
#include "vrt/ObjectManager.h"
#include "vrt/Simulation.h"
#include "vrtkit/FakeServices.h"
#include "kxtest/Commands.h"

namespace {

using namespace vgame;

void TextOfId(ValueHandle& out, int32_t id) {
    const std::string t = "T" + std::to_string(id);
    vrt::MakeStringValueFromChars(out, std::u32string(t.begin(), t.end()).c_str());
}

std::string Show(ScriptValueInterface& v) { return Describe(v); }

class CreationCode : public ::testing::Test {
protected:
    CreationCode() : game(vrtkit::FakeGame::Managers::Real) {}
    void SetUp() override {
        for (int room : {1, 12, 14, 16, 75, 92}) game.tables.DefineRoom(room);
        game.tables.SetRoomOrder({1, 12, 14, 16});
        for (int object : {2, 21, 26, 31, 64, 65, 69})
            game.DefineObject(object, -1, kSprite);
        game.DefineObject(1);
        game.DefineObject(98, 1);
        game.tables.DefineSpriteRecord(kSprite, 16, 16);
        game.sprites.DefineSprite(kSprite, 16, 16, 30);
        vrt::InitSimulation();
        ASSERT_TRUE(game.RoomManager()->UpdateRoomSwitch());
        SetTextSource(TextOfId);
    }
    void TearDown() override {
        SetTextSource(nullptr);
        vrt::ShutdownSimulation();
    }
    Self Make(int object, double x = 0, double y = 0) {
        ValueHandle made{};
        vrt::CreateInstanceAt(made, x, y, vrt::Host().GetObjectVariableTable(object));
        Self t = made.value != nullptr ? made.value->ToInstance() : nullptr;
        vrt::ReleaseHandle(made);
        return t;
    }
    static void RunRoom(int room) {
        const vrt::RoomCreationCode code = GetRoomCreationCode(room);
        ASSERT_TRUE(code) << room;
        code(nullptr, nullptr);
    }
    static void RunEntry(int room, int id, Self self) {
        const vrt::EventHandler code = InstanceCreationCodeForwarder(room, id);
        ASSERT_TRUE(code) << room << " " << id;
        code(self, self);
    }
    static constexpr int kSprite = 3;
    vrtkit::FakeGame game;
    vrtkit::FakeServices services;
    vgametest::GameHost host{game};
};

TEST_F(CreationCode, LookupsFindExactKeysOnly) {
    struct Key {
        int room, id;
        bool found;
    };
    const Key keys[] = {
        {3, 115359, true},   {3, 115360, false},  // between two keys
        {4, 100373, true},   {23, 118691, true},  {2, 115359, false}, {167, 100373, false},
        {175, 100373, false}, {7, 100900, false},  // a room without entries
        {-1, 100373, false}, {1 << 20, 100373, false},
    };
    for (const Key& k : keys)
        EXPECT_EQ(static_cast<bool>(GetInstanceCreationCode(k.room, k.id)), k.found) << k.room << " " << k.id;
    // The room is part of the key: one id, two bodies.
    EXPECT_NE(GetInstanceCreationCode(110, 109315), GetInstanceCreationCode(112, 109315));
    EXPECT_EQ(InstanceCreationCodeForwarder(3, 115359), GetInstanceCreationCode(3, 115359));
    // The runtime reaches both through the installed service.
    EXPECT_EQ(vrt::Game().GetInstanceCreationCode(3, 115359), GetInstanceCreationCode(3, 115359));
    EXPECT_EQ(vrt::Game().GetRoomCreationCode(12), GetRoomCreationCode(12));
    for (int room : {0, 2, 174, 175, 176, -1})
        EXPECT_FALSE(GetRoomCreationCode(room)) << room;
    int withCode = 0;
    for (int room = 0; room < 175; ++room) withCode += static_cast<bool>(GetRoomCreationCode(room));
    EXPECT_EQ(withCode, 80);
}

TEST_F(CreationCode, EntriesRunTheirStatementsInOrderWithTheVariablesOwnKinds) {
    struct Expect {
        int32_t variable;
        const char* shown;
    };
    struct Case {
        int room, id;
        std::vector<Expect> expected;
    };
    const Case cases[] = {
        {110, 109315, {{10, "-100"}}},
        {112, 109315, {{33, "1"}}},
        {15, 101801, {{36, "11"}, {37, "17"}, {11, "-1"}, {12, "-1"}}},  // moved before the flips
        {12, 101454, {{11, "8"}, {12, "2.75"}, {93, "0"}}},
        {4, 100373, {{7, "sprite 138"}}},
        {42, 105033, {{28, "1"}, {58, "4"}, {10, "310"}}},
        {33, 113665, {{374, "224"}, {375, "388"}, {372, "264"}, {373, "320"}}},
        {23, 118691, {{28, "26"}, {10, "90"}}},
        {39, 104868, {{10, "90"}, {78, "room 16"}}},
        {40, 104916, {{10, "90"}, {78, "room 16"}}},
        {107, 109260, {{10, "90"}, {78, "room 16"}}},
        {162, 118278, {{109, "7"}}},  // 0, 1, ... 7, 0, 7 in id order
        {162, 118284, {{109, "2"}}},
        {135, 115732, {{7, "sprite 582"}, {33, "1"}}},
    };
    for (const Case& c : cases) {
        Self self = Make(2, 10, 20);
        RunEntry(c.room, c.id, self);
        for (const Expect& e : c.expected)
            EXPECT_EQ(Show(Var(self, e.variable)), e.shown) << c.room << " " << c.id << " variable " << e.variable;
    }
    // Kinds: the scale holds a real whatever literal it is given; a game
    // variable takes the literal's kind.
    Self self = Make(2);
    RunEntry(12, 101454, self);
    EXPECT_EQ(Var(self, 11).GetType(), vrt::kReal);
    EXPECT_EQ(Var(self, 93).GetType(), vrt::kInteger);
    EXPECT_TRUE(Equal(Var(self, 55), *vrt::Builtins().c_ltgray.value));
    EXPECT_TRUE(Equal(Var(self, 54), *vrt::Builtins().c_gray.value));
}

TEST_F(CreationCode, LevelRoomsWriteTheirGlobalsUnlessTheRoomSequenceRuns) {
    struct Case {
        int room;
        const char* title;
        const char* levelRoom;
        const char* followUp;
        const char* g588;
        const char* g597;  // preset to 7
    };
    const Case cases[] = {
        {12, "\"T1292\"", "room 12", "room 14", "0", "0"},
        {110, "\"T1326\"", "room 75", "room 92", "0", "0"},  // another room's level number
        {149, "\"T1328\"", "room 149", "room 144", "1", "1"},
        {138, "\"T1331\"", "room 138", "room 132", "0", "7"},  // 597 left alone
    };
    // With the flag set the code writes nothing at all.
    for (int slot : {69, 577, 100, 574, 94, 588, 597, 165}) SetInt(Global(slot), 5);
    SetInt(Global(586), 1);
    RunRoom(12);
    for (int slot : {69, 577, 100, 574, 94, 588, 597, 165}) EXPECT_EQ(Show(Global(slot)), "5") << slot;
    for (const Case& c : cases) {
        SetInt(Global(586), 0);
        SetInt(Global(597), 7);
        RunRoom(c.room);
        EXPECT_EQ(Show(Global(577)), c.title) << c.room;
        EXPECT_EQ(Show(Global(574)), c.levelRoom) << c.room;
        EXPECT_EQ(Show(Global(94)), c.followUp) << c.room;
        EXPECT_EQ(Show(Global(588)), c.g588) << c.room;
        EXPECT_EQ(Show(Global(597)), c.g597) << c.room;
        EXPECT_EQ(Show(Global(69)), "0") << c.room;
    }
}

TEST_F(CreationCode, PlainRoomCodeCopiesTheCurrentRoom) {
    SetInt(Global(69), 9);
    RunRoom(3);
    EXPECT_EQ(Show(Global(618)), Show(*vrt::Builtins().room.value));
    EXPECT_EQ(Show(Global(69)), "0");
    RunRoom(146);
    EXPECT_EQ(Show(Global(69)), "1");
    EXPECT_EQ(Show(Global(574)), "room 146");
}

TEST_F(CreationCode, LayerSurfacesAreRenewedWhateverTheGlobalsHeld) {
    for (int id = 0; id < 32; ++id) services.surfaces.existing.insert(id);
    Set(Global(128), Int(3));  // no surface: freeing it does nothing
    SetText(Global(111), U"none");
    RunRoom(31);
    EXPECT_TRUE(game.QueuedSurfaceRemovals().empty());
    int32_t ids[2] = {};
    for (int k : {0, 1}) {
        const int slot = k == 0 ? 111 : 128;
        ASSERT_EQ(Global(slot).GetType(), vrt::kSurface) << slot;
        ids[k] = Global(slot).GetSurface()->Get();
        EXPECT_NE(ids[k], -1) << slot;
        EXPECT_EQ(vrt::Builtin_surface_get_width(Global(slot).GetSurface()),
                  vrt::Builtins().room_width.value->ToReal());
        EXPECT_EQ(vrt::Builtin_surface_get_height(Global(slot).GetSurface()),
                  vrt::Builtins().room_height.value->ToReal());
    }
    // Both cleared, 111 first.
    const std::vector<std::string> cleared = {"target " + std::to_string(ids[0]), "reset target",
                                              "target " + std::to_string(ids[1]), "reset target"};
    EXPECT_EQ(services.surfaces.calls, cleared);
    // Room 130 frees what room 31 made, untested, and makes new ones.
    RunRoom(130);
    for (int32_t id : ids)
        EXPECT_NE(std::find(game.QueuedSurfaceRemovals().begin(), game.QueuedSurfaceRemovals().end(), id),
                  game.QueuedSurfaceRemovals().end())
            << id;
    EXPECT_EQ(Global(128).GetType(), vrt::kSurface);
}

TEST_F(CreationCode, TheSquareSurfaceIsTheViewWidthPlus32) {
    Tmp view0 = Element(*vrt::Builtins().view_wview.value, 0u);
    SetInt(view0, 640);
    Set(Global(75), Int(1));  // no surface: nothing is freed
    RunRoom(42);
    EXPECT_TRUE(game.QueuedSurfaceRemovals().empty());
    ASSERT_EQ(Global(75).GetType(), vrt::kSurface);
    const int32_t id = Global(75).GetSurface()->Get();
    EXPECT_EQ(vrt::Builtin_surface_get_width(Global(75).GetSurface()), 672);
    EXPECT_EQ(vrt::Builtin_surface_get_height(Global(75).GetSurface()), 672);
    // Cleared without asking whether it exists.
    EXPECT_EQ(services.surfaces.calls, (std::vector<std::string>{"target " + std::to_string(id), "reset target"}));
}

TEST_F(CreationCode, WalksChangeSpritesAndTheControllerSwap) {
    Self shown32 = Make(21);
    Self other21 = Make(21);
    Self guard = Make(31);
    Set(Var(shown32, 7), Sprite<32>());
    SetInt(Var(other21, 7), kSprite);
    RunRoom(92);
    EXPECT_EQ(Show(Var(shown32, 7)), "sprite 589");
    EXPECT_EQ(Show(Var(other21, 7)), "sprite 3");  // only sprite 32 changes
    EXPECT_EQ(Show(Var(guard, 7)), "sprite 581");
    EXPECT_EQ(Show(Global(609)), "1");

    // Room 61: nothing without object 98; with it, the others of object 1 go.
    Self controller = Make(1);
    RunRoom(61);
    EXPECT_EQ(vrt::PendingDestroyCount(), 0u);
    Self variant = Make(98);
    RunRoom(61);
    EXPECT_EQ(Show(Var(variant, 87)), "1");
    EXPECT_EQ(vrt::PendingDestroyCount(), 1u);
    EXPECT_EQ(controller->GetRecord()->destroyed != 0, true);
    vrt::FlushPendingDestroys();
}

TEST_F(CreationCode, Room112PlacesTheReturnPointAndWritesObject69sFirstInstance) {
    Self first69 = Make(69);
    Self second69 = Make(69);
    SetInt(Global(586), 0);
    SetInt(Global(681), 100);
    SetReal(Global(682), 50.5);
    SetInt(Global(683), 45);
    RunRoom(112);
    EXPECT_EQ(Show(Var(first69, 210)), "15");
    EXPECT_EQ(Show(Var(second69, 210)), "0");  // its create's value, not the room's
    Tmp made = Field(Object<26>(), 36);
    EXPECT_EQ(Show(made), "100");
    Tmp y = Field(Object<26>(), 37);
    EXPECT_EQ(Show(y), "130.5");
    Tmp sprite = Field(Object<26>(), 7);
    EXPECT_EQ(Show(sprite), "sprite 124");
    Tmp frame = Field(Object<26>(), 28);
    EXPECT_EQ(Show(frame), "4");
}

TEST_F(CreationCode, StretchLoopsStopAtTheRoomsSizeOrTheirBound) {
    // Nothing solid anywhere: the test point stays free. A 16-pixel sprite
    // stops once 16 x scale reaches the room's height.
    SetInt(*vrt::Builtins().room_height.value, 720);
    SetInt(*vrt::Builtins().room_width.value, 1280);
    Self withSprite = Make(2);
    game.Log().clear();
    RunEntry(12, 101488, withSprite);
    EXPECT_EQ(Var(withSprite, 12).ToReal(), 45.0);
    EXPECT_EQ(Show(Var(withSprite, 74)), "-1");  // the statements after the loop ran
    EXPECT_TRUE(game.Logged("stretch loop stopped once the instance spanned the room"));
    // Along x with steps of 0.5: 16 x 80 = 1280.
    Self wide = Make(2);
    RunEntry(8, 117910, wide);
    EXPECT_EQ(Var(wide, 11).ToReal(), 80.0);
    EXPECT_EQ(Show(Var(wide, 50)), "sprite 411");
    // Without a sprite nothing spans anything: the bound of 10,000 passes.
    Self bare = Make(2);
    SetInt(Var(bare, 7), -1);
    game.Log().clear();
    RunEntry(8, 117928, bare);
    EXPECT_EQ(Var(bare, 12).ToReal(), 1.0 + 10000 * 0.5);
    EXPECT_TRUE(game.Logged("after 10000 passes"));
    // Warned once per entry.
    Self again = Make(2);
    SetInt(Var(again, 7), -1);
    game.Log().clear();
    RunEntry(8, 117928, again);
    EXPECT_EQ(Var(again, 12).ToReal(), 1.0 + 10000 * 0.5);
    EXPECT_FALSE(game.Logged("stretch loop"));
}

// The same loop against a solid instance below: it grows until the box one
// pixel lower would touch the wall, and not at all when it already touches.
TEST_F(CreationCode, StretchLoopsStopAgainstASolidInstance) {
    SetInt(*vrt::Builtins().room_height.value, 720);
    SetInt(*vrt::Builtins().room_width.value, 1280);
    vrt::CollisionManager manager;
    manager.SetUpRoomGrid(1280, 720, 64, 64);
    vrt::CollisionService* previousService = vrt::Install(static_cast<vrt::CollisionService*>(&manager));
    vrt::CollisionManager* previousManager = vrt::SetCollisionManager(&manager);
    vrt::SpriteSlot& slot = game.sprites.DefineSprite(kSprite, 16, 16, 30);
    slot.record.boundsLeft = 0;
    slot.record.boundsTop = 0;
    slot.record.boundsRight = 15;
    slot.record.boundsBottom = 15;
    game.DefineObject(64, -1, kSprite).collision = 1;
    game.DefineObject(65, -1, kSprite).collision = 1;
    struct Case {
        int gap;             // free pixels between the mover's box and the wall
        double scale;        // image_yscale once the loop stops (steps of 0.25)
    };
    const Case cases[] = {
        {0, 1.0},     // already touching: the loop body never runs
        {1, 1.25},    // one free pixel: the first step closes it
        {4, 1.25},    // 16 x 1.25 = 20 reaches the wall exactly
        {5, 1.5},
        {40, 3.5},
    };
    std::vector<Self> made;
    double x = 0;
    for (const Case& c : cases) {
        x += 100;
        Self wall = Make(65, x, 100 + 16 + c.gap);
        SetInt(Var(wall, vrt::kVarSolid), 1);
        Self mover = Make(64, x, 100);
        made.push_back(wall);
        made.push_back(mover);
        game.Log().clear();
        RunEntry(12, 101488, mover);
        EXPECT_EQ(Var(mover, 12).ToReal(), c.scale) << c.gap;
        EXPECT_EQ(Show(Var(mover, 74)), "-1") << c.gap;  // the statements after the loop ran
        EXPECT_FALSE(game.Logged("stretch loop")) << c.gap;
    }
    for (Self t : made) manager.ReleaseBody(static_cast<vrt::CollisionBody*>(t->GetRecord()->collisionBody));
    vrt::SetCollisionManager(previousManager);
    vrt::Install(previousService);
}

// A room build through the runtime's room manager: placed instances, their
// creation code, then their create events (a create that sets the variable
// wins), the room's code, then room start.
TEST_F(CreationCode, ARoomBuildRunsCreationCodeBeforeCreateEventsAndRoomCodeBeforeRoomStart) {
    game.DefineObject(741, -1, kSprite);  // its create clears 345, its room start places a player
    game.DefineObject(325, -1, kSprite);
    vrt::RoomRecord& room = game.tables.DefineRoom(3);
    room.instances.push_back(vrt::InstanceEntry{115359, 325, 40, 50, 0});  // code: image_angle := 90
    room.instances.push_back(vrt::InstanceEntry{115386, 741, 60, 50, 0});
    room.instances.push_back(vrt::InstanceEntry{115360, 741, 80, 50, 0});  // between two keys: none
    SetInt(Global(69), 7);
    StubTrace().clear();
    vrt::Builtin_room_goto(GetRoomIndexValue(3));
    ASSERT_TRUE(game.RoomManager()->UpdateRoomSwitch());
    // Object 325's create sets image_angle := 180 after the creation code's 90.
    vrt::InstanceVariableTable* placed = vrt::Host().FindInstanceTable(115359);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(Show(Var(placed, 10)), "180");
    // Id 115360 lies between two keys: no code ran for it.
    EXPECT_EQ(Show(Var(vrt::Host().FindInstanceTable(115360), 10)), "0");
    // The room's code: the current room remembered, 69 cleared.
    EXPECT_EQ(Show(Global(618)), "room 3");
    EXPECT_EQ(Show(Global(69)), "0");
    // The creates of both placed instances ran, then room start: each room
    // start placed a player character (object 656 at 288, 400), since the
    // fixture's records give 656 no parent and object 44 stays without an
    // instance.
    for (int32_t id : {115386, 115360}) EXPECT_EQ(Show(Var(vrt::Host().FindInstanceTable(id), 345)), "0");
    int players = 0;
    WithObject(Object<656>(), nullptr, [&](Self p, Self) {
        ++players;
        EXPECT_EQ(Show(Var(p, vrt::kVarX)), "288");
        EXPECT_EQ(Show(Var(p, vrt::kVarY)), "400");
    });
    EXPECT_EQ(players, 2);
}

// The census of the keys: 2,287 in 121 rooms, each room's count, and the
// rooms built on one layout.
TEST_F(CreationCode, EveryRoomHasItsKeysAndLayoutCopiesRepeatTheirRoom) {
    const std::map<int, int> perRoom = {
        {3, 10},   {4, 3},    {5, 1},    {6, 2},    {8, 13},   {9, 6},    {10, 3},   {11, 2},   {12, 22},
        {13, 14},  {14, 23},  {15, 64},  {16, 7},   {17, 22},  {19, 14},  {20, 35},  {21, 35},  {22, 44},
        {23, 19},  {24, 33},  {25, 33},  {26, 33},  {27, 14},  {28, 14},  {29, 14},  {31, 36},  {32, 21},
        {33, 20},  {34, 7},   {35, 16},  {36, 13},  {37, 33},  {38, 34},  {39, 14},  {40, 14},  {41, 2},
        {42, 11},  {43, 13},  {45, 9},   {46, 13},  {47, 9},   {48, 14},  {49, 24},  {50, 28},  {51, 25},
        {52, 25},  {53, 21},  {54, 20},  {56, 25},  {57, 12},  {58, 13},  {59, 12},  {60, 1},   {61, 25},
        {62, 3},   {63, 7},   {64, 9},   {65, 52},  {66, 25},  {69, 34},  {70, 14},  {71, 33},  {72, 14},
        {75, 33},  {77, 13},  {78, 23},  {80, 9},   {81, 7},   {82, 3},   {83, 12},  {84, 24},  {86, 11},
        {87, 3},   {88, 12},  {89, 25},  {90, 31},  {91, 17},  {92, 29},  {95, 14},  {96, 13},  {98, 7},
        {99, 4},   {103, 33}, {104, 34}, {105, 33}, {106, 14}, {107, 14}, {108, 14}, {109, 15}, {110, 35},
        {111, 14}, {112, 48}, {113, 35}, {118, 24}, {119, 78}, {123, 15}, {124, 13}, {127, 12}, {128, 20},
        {130, 28}, {131, 14}, {132, 8},  {133, 12}, {134, 15}, {135, 5},  {137, 15}, {138, 18}, {139, 5},
        {140, 5},  {141, 19}, {142, 13}, {143, 20}, {144, 7},  {145, 7},  {146, 27}, {148, 45}, {149, 35},
        {150, 14}, {153, 19}, {162, 16}, {166, 18}};
    std::map<int, int> counted;
    int perRange[4] = {}, placeholders = 0;
    std::set<std::pair<int, int>> ours;
    for (int i = 0; i < kCreationEntryCount; ++i) {
        const CreationEntry& e = kCreationEntries[i];
        if (e.ours) {
            ours.insert({e.room, e.id});
            EXPECT_FALSE(e.placeholder) << e.id;
            continue;
        }
        ++counted[e.room];
        ++perRange[e.room <= 31 ? 0 : e.room <= 64 ? 1 : e.room <= 106 ? 2 : 3];
        placeholders += e.placeholder;
        EXPECT_GE(e.id, 100373);
        EXPECT_LE(e.id, 118691);
    }
    EXPECT_EQ(kCreationEntryCount - static_cast<int>(ours.size()), 2287);
    // Beside the game's keys, the entries of our own layout: the road's
    // players of rooms 131, 12, 24, 16 and 14.
    const std::set<std::pair<int, int>> road = {{12, 191201}, {14, 198601}, {16, 198201}, {24, 192401}, {131, 190101}};
    EXPECT_EQ(ours, road);
    EXPECT_EQ(counted.size(), 121u);
    EXPECT_EQ(counted, perRoom);
    EXPECT_EQ(perRange[0], 516);
    EXPECT_EQ(perRange[1], 493);
    EXPECT_EQ(perRange[2], 576);
    EXPECT_EQ(perRange[3], 702);
    EXPECT_EQ(placeholders, 1652);  // the plain entries whose values are dealt from their room's set
    for (int room : {7, 18, 30}) EXPECT_EQ(counted.count(room), 0u) << room;
    // Rooms 27-29: room 13's entries, ids raised by 1,766, 1,814 and 1,862.
    for (int i = 0; i < kCreationEntryCount; ++i) {
        const CreationEntry& e = kCreationEntries[i];
        if (e.room != 13) continue;
        for (const auto& [room, offset] : std::map<int, int>{{27, 1766}, {28, 1814}, {29, 1862}}) {
            const CreationEntry* copy = FindCreationEntry(room, e.id + offset);
            ASSERT_NE(copy, nullptr) << room << " " << e.id + offset;
            ASSERT_EQ(copy->count, e.count);
            for (int k = 0; k < e.count; ++k) {
                const CreationStatement& a = kCreationStatements[e.first + k];
                const CreationStatement& b = kCreationStatements[copy->first + k];
                EXPECT_TRUE(a.value == b.value && a.variable == b.variable && a.number == b.number &&
                            a.real == b.real && a.constant == b.constant)
                    << room << " " << e.id + offset << " statement " << k;
            }
        }
    }
    // The ten frames that tell rooms 24, 25 and 26 apart.
    for (const auto& [room, first, frame] : {std::tuple{24, 103003, 1}, {25, 103130, 2}, {26, 103257, 3}}) {
        for (int id = first; id < first + 10; ++id) {
            Self self = Make(2);
            RunEntry(room, id, self);
            EXPECT_EQ(Var(self, 28).ToReal(), frame) << room << " " << id;
        }
    }
}

TEST_F(CreationCode, RandomFormsDrawOnceWithinTheirRanges) {
    struct Case {
        int room, id;
        int32_t variable;
        double fraction, expected;
    };
    const Case cases[] = {
        {17, 101968, 10, 0.0, -30.0},           // random(60) - 30
        {17, 101968, 10, 0.999, 29.94},
        {20, 102344, 10, 0.0, -80.0},           // -80 - random(20): (-100, -80]
        {20, 102344, 10, 0.5, -90.0},
        {15, 101832, 38, 0.5, 270.0},           // random(20) + 260, after the sprite
        {17, 101970, 10, 0.25, 93.75},          // random(15) + 90
    };
    for (const Case& c : cases) {
        ScriptedRandom random({c.fraction});
        Self self = Make(2);
        RunEntry(c.room, c.id, self);
        EXPECT_EQ(random.Taken(), 1) << c.room << " " << c.id;
        EXPECT_NEAR(Var(self, c.variable).ToReal(), c.expected, 1e-9) << c.room << " " << c.id;
    }
    // choose(2, 3, 4, 5) draws from the runtime's own generator: always one of
    // the four integers, never one of the undefined arguments after them.
    std::set<int> frames;
    for (int k = 0; k < 64; ++k) {
        Self self = Make(2);
        RunEntry(22, 117903, self);
        EXPECT_EQ(Var(self, 28).GetType(), vrt::kReal);  // the frame holds a real
        frames.insert(static_cast<int>(Var(self, 28).ToReal()));
    }
    EXPECT_EQ(frames, (std::set<int>{2, 3, 4, 5}));
}

// The notation is checked when the build turns it into code: a malformed
// entry fails the generator, which then writes nothing.
TEST(CreationCodeNotation, MalformedEntriesFailTheGeneratorAndWriteNothing) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vgame-creation-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* what;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"an unknown target", "room 3\n1: wobble := 1\n", "unknown target"},
        {"no operator", "room 3\n1: image_angle 90\n", "no :="},
        {"an unknown value", "room 3\n1: image_angle := sideways\n", "unknown value"},
        {"a stretch in another direction", "room 3\n1: while place_free(x - 1, y): image_xscale += 1\n",
         "stretch loop tests"},
        {"a stretch that assigns", "room 3\n1: while place_free(x, y + 1): image_yscale := 1\n", "steps"},
        {"a key twice", "room 3\n1: solid := 1\n1: solid := 0\n", "listed twice"},
        {"a room outside 3-166", "room 2\n1: solid := 1\n", "3-166"},
        {"an entry before its room", "1: solid := 1\n", "before its room"},
        {"a global in instance code", "room 3\n1: global 5 := 1\n", "self only"},
        {"a stop in instance code", "room 3\n1: stop if sequence\n", "only room creation code"},
        {"room code twice", "code 5: global 1 := 0\ncode 4-6: global 2 := 0\n", "code twice"},
        {"room code of room 175", "code 175: global 1 := 0\n", "rooms 0-174"},
        {"choose of seventeen", "room 3\n1: image_index := choose(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17)\n",
         "up to 16"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir / "in.txt") << c.text;
        std::filesystem::remove(dir / "out.cpp");
        const int status = kxtest::RunCommand(
            {VGAME_TABLEGEN, "--creation", (dir / "in.txt").string(), (dir / "out.cpp").string()},
            {"/dev/null", (dir / "err.txt").string()});
        EXPECT_EQ(status, 1) << c.what;
        std::ifstream err(dir / "err.txt");
        const std::string errors(std::istreambuf_iterator<char>(err), {});
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.what << ": " << errors;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.cpp")) << c.what;
    }
    std::filesystem::remove_all(dir);
}

// Runs the generator on CODE with SHAPES; its status, what it said on
// standard error and whether it wrote OUT.
struct GeneratorRun {
    int status = -1;
    std::string errors;
    bool wrote = false;
};
GeneratorRun RunGenerator(const std::string& code, const std::string& shapes) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vgame-shapes-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "in.txt") << code;
    std::ofstream(dir / "shapes.txt") << shapes;
    std::filesystem::remove(dir / "out.cpp");
    GeneratorRun run;
    run.status = kxtest::RunCommand({VGAME_TABLEGEN, "--creation", (dir / "in.txt").string(),
                                     (dir / "out.cpp").string(), (dir / "shapes.txt").string()},
                                    {"/dev/null", (dir / "err.txt").string()});
    std::ifstream err(dir / "err.txt");
    run.errors.assign(std::istreambuf_iterator<char>(err), {});
    run.wrote = std::filesystem::exists(dir / "out.cpp");
    std::filesystem::remove_all(dir);
    return run;
}
// A run that wrote its code when MESSAGE is empty; otherwise one refused
// with MESSAGE as its first fault, writing nothing.
void ExpectRun(const GeneratorRun& run, const std::string& message) {
    EXPECT_EQ(run.status, message.empty() ? 0 : 1) << run.errors;
    EXPECT_EQ(run.wrote, message.empty());
    if (!message.empty()) {
        EXPECT_NE(run.errors.find(": " + message + " ("), std::string::npos) << run.errors;
    }
}

// The build compares the entries with the shape tables, the census and the
// room repeats: a count that differs, or a file without a part the check
// needs, fails the generator, which then writes nothing.
TEST(CreationCodeNotation, ShapeTablesAndTheCensusHoldOrTheGeneratorFails) {
    const std::string code =
        "room 3\n1: solid := 1\n2: image_angle := 90; depth := 1  # placeholder\n3: image_angle := random(20) + 170\n"
        "room 40\n4: solid := 0\nroom 41\n4: solid := 0\n";
    const std::string shapes =
        "shapes 3-31\n1 solid := integer\n1 image_angle := integer; depth := integer\n1 image_angle := random expression\n";
    const std::string census = "census\n1 solid := 1\n2 solid := 0\n1 image_angle := random(n) + c\n";
    const std::string multi = "multi 1\nshared 1 alike 1\n", repeats = "repeats 1\n41 40\n";
    const std::string needs =
        "; the check needs a shape table, the census, 'multi N', 'shared N alike M' and the room repeats";
    struct Case {
        const char* what;
        std::string shapes;
        std::string message;  // empty: the code is written
    };
    // The refusal names the first fault, then the count of all.
    const Case cases[] = {
        {"every count holds", shapes + census + multi + repeats, ""},
        {"a shape the table lacks",
         "shapes 3-31\n1 solid := integer\n1 image_angle := random expression\n" + census + multi + repeats,
         "rooms 3-31: 'image_angle := integer; depth := integer': the table has 0 entries, the creation code 1"},
        {"a count that differs",
         "shapes 3-31\n2 solid := integer\n1 image_angle := integer; depth := integer\n"
         "1 image_angle := random expression\n" + census + multi + repeats,
         "rooms 3-31: 'solid := integer': the table has 2 entries, the creation code 1"},
        {"a census value that differs", shapes + "census\n1 solid := 1\n1 image_angle := random(n) + c\n" + multi + repeats,
         "census: 'solid := 0': the table has 0 entries, the creation code 2"},
        {"the entries of more than one statement", shapes + census + "multi 2\nshared 1 alike 1\n" + repeats,
         "the census has 2 entries of more than one statement; the creation code 1"},
        // Room 40's and room 41's entry 4 are the one shared id, alike.
        {"a shared id counted as differing", shapes + census + "multi 1\nshared 1 alike 0\n" + repeats,
         "the table has 1 ids in more than one room, 0 of them alike in every room; the creation code 1, 1 alike"},
        {"more shared ids than the code has", shapes + census + "multi 1\nshared 2 alike 1\n" + repeats,
         "the table has 2 ids in more than one room, 1 of them alike in every room; the creation code 1, 1 alike"},
        {"a shared line that does not parse", shapes + census + "multi 1\nshared 1 alike\n" + repeats,
         "expected 'shared N alike M' (M of the N ids with entries in more than one room)"},
        {"no shared line", shapes + census + "multi 1\n" + repeats, "holds no 'shared N alike M' line" + needs},
        {"an empty file", "", "holds no 'shapes LO-HI' table" + needs},
        {"a file cut after its shape table", shapes, "holds no 'census' table" + needs},
        {"no multi line", shapes + census + repeats, "holds no 'multi N' line" + needs},
        {"no room repeats", shapes + census + multi, "holds no 'repeats' table" + needs},
        {"a census heading without rows", shapes + "census\n" + multi + repeats, "a table without rows (census)"},
        {"a repeats heading without rows", shapes + census + multi + "repeats 1\n", "a 'repeats' table without rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectRun(RunGenerator(code, c.shapes), c.message);
    }
    // An entry of our own layout ("# ours") is none of the game's: the tables
    // hold without it, where the same entry unmarked, or as a placeholder of
    // the game's, is an entry they lack.
    const std::string all = shapes + census + multi + repeats, entry = "9: sprite_index := sprite 15";
    const std::string rest = code.substr(std::string("room 3\n").size());
    const std::string lacked = "rooms 3-31: 'sprite_index := sprite constant': the table has 0 entries, the creation code 1";
    for (const auto& [mark, message] : std::vector<std::pair<std::string, std::string>>{
             {"  # ours", ""}, {"", lacked}, {"  # placeholder", lacked}}) {
        SCOPED_TRACE("an entry marked '" + mark + "'");
        ExpectRun(RunGenerator("room 3\n" + entry + mark + "\n" + rest, all), message);
    }
}

// A room that repeats another is compared entry for entry, values included:
// under the same ids, ids moved by an offset (some by their own), or by place
// in id order, less the entries the copy leaves out, save those whose copy
// differs, besides the copy's own.
TEST(CreationCodeNotation, RoomRepeatsHoldEntryForEntryOrTheGeneratorFails) {
    const std::string base = "room 5\n10: image_index := 1\n11: image_angle := 90\n12: solid := 1\n";
    const std::string same = "room 6\n10: image_index := 1\n11: image_angle := 90\n12: solid := 1\n";
    const std::string moved = "room 7\n110: image_index := 1\n111: image_angle := 90\n117: solid := 1\n";
    const std::string ordered = "room 8\n50: image_index := 1\n60: image_angle := 45\n99: visible := 0\n";
    const std::string tables =
        "shapes 3-31\n4 image_index := integer\n4 image_angle := integer\n3 solid := integer\n1 visible := integer\n"
        "census\n4 image_index := integer\n4 image_angle := integer\n3 solid := 1\n1 visible := 0\nmulti 0\n"
        "shared 3 alike 3\n";
    const std::string rows = "6 5\n7 5 ids +100 moved 12 by 105\n8 5 in id order less 12 except 11 plus 99\n";
    struct Case {
        const char* what;
        std::string code, repeats;
        std::string message;  // empty: the code is written
    };
    const Case cases[] = {
        {"every copy holds", base + same + moved + ordered, rows, ""},
        {"a pair swapped in the copy",
         base + "room 6\n10: image_angle := 90\n11: image_index := 1\n12: solid := 1\n" + moved + ordered, rows,
         "room 6, entry 10: 'image_angle := 90' where room 5, entry 10 holds 'image_index := 1'"},
        {"a value that differs under moved ids",
         base + same + "room 7\n110: image_index := 1\n111: image_angle := 45\n117: solid := 1\n" + ordered, rows,
         "room 7, entry 111: 'image_angle := 45' where room 5, entry 11 holds 'image_angle := 90'"},
        {"a value that differs by place",
         base + same + moved + "room 8\n50: image_angle := 45\n60: image_index := 1\n99: visible := 0\n", rows,
         "room 8, entry 50: 'image_angle := 45' where room 5, entry 10 holds 'image_index := 1'"},
        {"an id the offset does not reach", base + same + moved + ordered,
         "6 5\n7 5 ids +100\n8 5 in id order less 12 except 11 plus 99\n", "room 7 has no entry 112 (room 5's 12)"},
        {"an entry of the copy beyond the base's", base + same + moved + ordered, "6 5 less 12\n" + rows.substr(4),
         "room 6, entry 12: room 5 has none for it"},
        {"a copy longer than its base by place", base + same + moved + ordered,
         "6 5\n7 5 ids +100 moved 12 by 105\n8 5 in id order less 12 except 11\n",
         "room 8 has 3 entries to compare, room 5 2"},
        {"an id the base lacks", base + same + moved + ordered, "6 5 except 13\n" + rows.substr(4),
         "room 5 has no entry 13"},
        {"a row without its base", base + same + moved + ordered, "6\n", "expected 'COPY BASE'"},
        {"an offset in id order", base + same + moved + ordered, "6 5 in id order ids +1\n",
         "an entry in id order has no id offset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The heading counts the table's rows, malformed ones too.
        const auto rowCount = std::count(c.repeats.begin(), c.repeats.end(), '\n');
        const std::string shapes = tables + "repeats " + std::to_string(rowCount) + "\n" + c.repeats;
        ExpectRun(RunGenerator(c.code, shapes), c.message);
    }
}

// The game's own table with one pair of entries swapped within a room keeps
// every count, so only the room repeats and the count of ids alike in every
// room that has them catch it: each swap fails the build.
TEST(CreationCodeNotation, TheGamesTableWithAPairSwappedFailsTheBuild) {
    std::ifstream in(std::string(VGAME_DATA_DIR) + "/creation-code.txt");
    const std::string table(std::istreambuf_iterator<char>(in), {});
    std::ifstream shapesIn(std::string(VGAME_DATA_DIR) + "/creation-shapes.txt");
    const std::string shapes(std::istreambuf_iterator<char>(shapesIn), {});
    ASSERT_FALSE(table.empty());
    // The entries' lines after room ROOM's line, by id.
    auto swapped = [&](int room, int a, int b) {
        std::string out = table;
        const size_t at = out.find("\nroom " + std::to_string(room) + "\n");
        if (at == std::string::npos) return std::string();
        const size_t next = out.find("\nroom ", at + 1);
        auto body = [&](int id, size_t& from, size_t& length) {
            from = out.find("\n" + std::to_string(id) + ": ", at);
            if (from == std::string::npos || from > next) return false;
            from += std::to_string(id).size() + 3;
            length = out.find_first_of("#\n", from) - from;
            return true;
        };
        size_t fa = 0, la = 0, fb = 0, lb = 0;
        if (!body(a, fa, la) || !body(b, fb, lb) || fa > fb) return std::string();
        const std::string ta = out.substr(fa, la), tb = out.substr(fb, lb);
        out.replace(fb, lb, ta);
        out.replace(fa, la, tb);
        return out;
    };
    struct Case {
        int room, a, b;
        std::string message;
    };
    const Case cases[] = {
        {149, 109319, 109340, "room 149, entry 109319: 'image_index := 1' where room 113, entry 109319 holds"},
        {24, 103001, 103019, "room 25, entry 103128: 'solid := 1' where room 24, entry 103001 holds 'image_index := 1'"},
        {40, 104901, 104902, "room 40, entry 104901: "},
        {108, 109248, 109258, "room 108, entry 109248: 'solid := 1' where room 107, entry 109248 holds"},
        // Room 80 repeats no room, but its 109667 is room 132's too.
        {80, 109667, 109686,
         "the table has 181 ids in more than one room, 155 of them alike in every room; the creation code 181, 154 alike"},
    };
    ASSERT_EQ(RunGenerator(table, shapes).status, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        const std::string code = swapped(c.room, c.a, c.b);
        ASSERT_FALSE(code.empty());
        ASSERT_NE(code, table);
        const GeneratorRun run = RunGenerator(code, shapes);
        EXPECT_EQ(run.status, 1) << run.errors;
        EXPECT_FALSE(run.wrote);
        EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    }
}

}  // namespace
