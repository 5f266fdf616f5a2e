// What a player meets on the content pack where the frames, the pictures
// and the bodies of the objects come from the pack itself (no sprite set by
// the test): the first level's struck actor that slides into the column at
// a slant lies for its countdown, a weapon dropped and picked up again is
// the same weapon, the title card's silhouettes draw at the frame their
// place gives, a casing stops at a wall, and the bodies play to their end.
// Each case has its control: the same play with the sprite at one frame,
// where the fault the pack once had comes back, or away from the wall or
// the actor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "vgame/KeyScript.h"
#include "vgame/TestWorld.h"
#include "vrt/InstanceTable.h"
#include "vrt/Services.h"

namespace packplay {

using namespace vgame;

constexpr int kEmptyRoom = 174;

std::unique_ptr<TestWorld> Pack() {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error, TestWorld::PackTexts::English);
    EXPECT_NE(world, nullptr) << error;
    return world;
}

// The program's own start-up on the pack, played by the program's
// test-script lines up to the frame before `until` (as gamesim --keys plays
// them, the summary of which is the program's).
void StartUp(TestWorld& w, const std::string& script, int64_t until) {
    std::vector<KeyScriptLine> lines;
    std::string error;
    ASSERT_TRUE(ParseKeyScript(script, lines, error)) << error;
    size_t next = 0;
    for (int64_t step = 1; step < until; ++step) {
        ASSERT_TRUE(PlayKeyScriptStep(w, lines, next, step));
        w.Frames(1);
    }
}

// The road's key script as far as the first level: the title, room 131's
// actor struck down and its scene held for room 42, whose scene hands over
// to room 12 (its first input is at step 296).
void ReachTheFirstLevel(TestWorld& w) {
    std::ifstream in(KX_SOURCE_DIR "/tests/game-complete/play.script");
    std::ostringstream road;
    road << in.rdbuf();
    StartUp(w, road.str(), 296);
    ASSERT_EQ(w.CurrentRoom(), 12);
}

// A world on the pack in an empty room with one instance "it" of the
// object, its variables set after its create.
std::unique_ptr<TestWorld> WithOne(int object, const std::vector<std::pair<int, const char*>>& set = {}) {
    std::unique_ptr<TestWorld> world = Pack();
    if (world == nullptr || !world->EnterRoom(kEmptyRoom) || world->Create("it", object, 640, 360) == nullptr)
        return nullptr;
    for (const auto& [slot, value] : set)
        if (!world->SetVariable("it", slot, value)) return nullptr;
    return world;
}

// The sprite an object's record names on the pack.
int SpriteOf(int object) { return vrt::Tables().GetObjectRecord(object)->spriteIndex; }

// Sprite `sprite` keeps its size and shows one frame: the pack as it was.
void OneFrame(TestWorld& w, int sprite) {
    const vrt::SpriteRecord* r = vrt::Tables().GetSpriteRecord(sprite);
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(w.DefineSprite(sprite, r->width, r->height, 1, r->originX, r->originY));
}

double Real(Self s, int slot) { return Var(s, slot).ToReal(); }

// The player of room 12 aims at (x, y) of the room: view 0 is centred on it.
void AimAt(TestWorld& w, Self player, double x, double y) {
    w.Mouse(x - Real(player, vrt::kVarX) + 640, y - Real(player, vrt::kVarY) + 360);
}

// -------------------------------------------------------- the downed actor

// Room 12 as the road reaches it: its actor at the column's lower part
// (wall blocks at x 576-608, y 320-480), the player below right of it with
// bare hands punches up at it and knocks it down; the body slides up
// and left into the column at a slant, where the axis snap turns it to its
// other lying pose (sprite 97). It lies until its countdown (variable 13,
// 100 + random(120)) has run out while it rests, then gets up (at 0.35 a
// step, over its frames) as the actor again.
TEST(PackPlay, TheStruckActorThatSlidesIntoTheColumnAtASlantLiesForItsCountdown) {
    struct Case {
        const char* what;
        bool oneFramePose;  // the control: sprite 97 of one frame
    };
    for (const Case c : {Case{"on the pack", false}, Case{"control: the lying pose of one frame", true}}) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TestWorld> world = Pack();
        ASSERT_NE(world, nullptr);
        if (c.oneFramePose) OneFrame(*world, 97);
        ReachTheFirstLevel(*world);
        ASSERT_TRUE(world->NameFirstInstance("actor", 6));
        ASSERT_TRUE(world->NameFirstInstance("player", 0));
        Self player = world->Named("player");
        ASSERT_TRUE(world->SetVariable("actor", vrt::kVarX, "628.0"));
        ASSERT_TRUE(world->SetVariable("actor", vrt::kVarY, "470.0"));
        ASSERT_TRUE(world->SetVariable("player", vrt::kVarX, "652.0"));
        ASSERT_TRUE(world->SetVariable("player", vrt::kVarY, "494.0"));
        ASSERT_TRUE(world->SetVariable("player", vrt::kVarSpriteIndex, "sprite 1"));
        AimAt(*world, player, 600, 440);
        world->Frames(1);
        world->Button(0, true);
        for (int k = 0; k < 10 && world->CountInstances(22) == 0; ++k) world->Frames(1);
        world->Button(0, false);
        ASSERT_TRUE(world->NameFirstInstance("body", 22));
        ASSERT_EQ(world->CountInstances(6), 0);
        const double countdown = Real(world->Named("body"), 13);
        ASSERT_GE(countdown, 100);
        bool snapped = false;
        int lying = 0;
        for (; lying < 400 && world->CountInstances(6) == 0; ++lying) {
            world->Frames(1);
            if (world->CountInstances(22) == 1)
                snapped |= world->ShowVariable("body", vrt::kVarSpriteIndex) == "sprite 97";
        }
        EXPECT_EQ(world->CountInstances(6), 1);
        if (c.oneFramePose) {
            // The pose wraps in the step that takes it: the animation's end.
            EXPECT_LT(lying, 30);
        } else {
            EXPECT_TRUE(snapped) << "the body never took the pose of the slant";
            // Its slide, the countdown and the get-up's 8 frames at 0.35.
            EXPECT_GE(lying, countdown);
            EXPECT_LE(lying, countdown + 8 / 0.35 + 60);
        }
    }
}

// --------------------------------------------------------------- the items

// The player drops the weapon it holds (the right button held): it flies
// as the thrown weapon (object 29) with the weapon's item code as its frame
// and lands as a lying item (object 7) with that frame; picked up again
// (the right button on it) it gives the player the sprite of that code.
TEST(PackPlay, AWeaponDroppedAndPickedUpAgainIsTheSameWeapon) {
    struct Case {
        const char* held;  // the weapon's sprite, the first of its item code
        int code;
        bool oneFrameItems;  // the control: the items' sprite of one frame
        const char* back;    // the sprite held after the pick-up
    };
    const Case kCases[] = {
        {"sprite 15", 3, false, "sprite 15"},  // the road's own weapon
        {"sprite 109", 5, false, "sprite 109"},
        {"sprite 1422", 25, false, "sprite 1422"},  // the highest item code
        {"sprite 15", 3, true, "sprite 57"},        // control: code 0, the firearm
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.held) + (c.oneFrameItems ? ", items of one frame" : ""));
        std::unique_ptr<TestWorld> world = Pack();
        ASSERT_NE(world, nullptr);
        if (c.oneFrameItems) OneFrame(*world, SpriteOf(7));
        ReachTheFirstLevel(*world);
        ASSERT_TRUE(world->NameFirstInstance("player", 0));
        ASSERT_EQ(world->ShowVariable("player", vrt::kVarSpriteIndex), "sprite 15");
        ASSERT_TRUE(world->SetVariable("player", vrt::kVarSpriteIndex, c.held));
        world->Button(1, true);
        world->Frames(30);
        world->Button(1, false);
        world->Frames(1);
        ASSERT_EQ(world->ShowVariable("player", vrt::kVarSpriteIndex), "sprite 1");
        ASSERT_TRUE(world->NameFirstInstance("thrown", 29));
        if (!c.oneFrameItems) {
            EXPECT_DOUBLE_EQ(Real(world->Named("thrown"), vrt::kVarImageIndex), c.code);
        }
        for (int k = 0; k < 60 && world->CountInstances(7) == 0; ++k) world->Frames(1);
        ASSERT_TRUE(world->NameFirstInstance("item", 7));
        if (!c.oneFrameItems) {
            EXPECT_DOUBLE_EQ(Real(world->Named("item"), vrt::kVarImageIndex), c.code);
        }
        Self item = world->Named("item");
        ASSERT_TRUE(world->SetVariable("player", vrt::kVarX, std::to_string(Real(item, vrt::kVarX))));
        ASSERT_TRUE(world->SetVariable("player", vrt::kVarY, std::to_string(Real(item, vrt::kVarY))));
        world->Frames(1);
        world->Button(1, true);
        world->Frames(1);
        world->Button(1, false);
        world->Frames(1);
        EXPECT_EQ(world->CountInstances(7), 0);
        EXPECT_EQ(world->ShowVariable("player", vrt::kVarSpriteIndex), c.back);
    }
}

// A finishing move makes the player anew (object 0) when it ends: a player
// who finished bare-handed (object 53, the close finish of no weapon's row)
// comes back bare-handed, one whose weapon the finish dropped (the finisher
// 112) comes back without it, and the press finish 204 hands back the weapon
// its move shows (431 is weapon 15's move, 427 weapon 19's). The road's own
// player starts holding weapon 15 all the same (room 12, by its key).
TEST(PackPlay, APlayerMadeAnewAfterAFinishHoldsWhatTheFinishHandsBack) {
    struct Case {
        const char* what;
        int object;
        std::vector<std::pair<int, const char*>> set;  // after its create
        int mouse;                                     // a mouse event fired first, or -1
        int frames;
        const char* back;  // the sprite of the player made anew
    };
    const int kFrame = vrt::kVarImageIndex;
    const Case kCases[] = {
        {"the bare-handed close finish 53", 53, {{88, "0"}}, 53, 1, "sprite 1"},
        {"the finisher 112, the weapon dropped", 112, {{kFrame, "9"}}, -1, 1, "sprite 1"},
        {"the finisher 112 of the player shown by 364", 112, {{kFrame, "9"}, {337, "1"}}, -1, 1, "sprite 364"},
        {"the press finish 204 on weapon 15's move", 204, {{7, "sprite 431"}, {101, "11"}, {kFrame, "0"}}, -1, 1,
         "sprite 15"},
        {"the press finish 204 on weapon 19's move", 204, {{7, "sprite 427"}, {101, "11"}, {kFrame, "0"}}, -1, 1,
         "sprite 19"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TestWorld> world = WithOne(c.object, c.set);
        ASSERT_NE(world, nullptr);
        ASSERT_EQ(world->CountInstances(0), 0);
        if (c.mouse >= 0) {
            ASSERT_TRUE(world->FireEvent("it", 6, c.mouse));
        }
        world->Frames(c.frames);
        EXPECT_EQ(world->CountInstances(c.object), 0);
        ASSERT_TRUE(world->NameFirstInstance("player", 0));
        EXPECT_EQ(world->ShowVariable("player", vrt::kVarSpriteIndex), c.back);
    }
    std::unique_ptr<TestWorld> road = Pack();
    ASSERT_NE(road, nullptr);
    ReachTheFirstLevel(*road);
    ASSERT_TRUE(road->NameFirstInstance("player", 0));
    EXPECT_EQ(road->ShowVariable("player", vrt::kVarSpriteIndex), "sprite 15");
}

// A thrown item of kind 6 comes to rest as the lying item 33 (27 + its kind).
TEST(PackPlay, AThrownItemLandsAsTheLyingItemOfItsKind) {
    std::unique_ptr<TestWorld> world = WithOne(63, {{vrt::kVarImageIndex, "6"}, {vrt::kVarSpeed, "1"}});
    ASSERT_NE(world, nullptr);
    world->Frames(20);
    ASSERT_TRUE(world->NameFirstInstance("item", 7));
    EXPECT_DOUBLE_EQ(Real(world->Named("item"), vrt::kVarImageIndex), 33);
}

// --------------------------------------------------------- the silhouettes

// The level's title card as the start-up reaches it (the title's "Room 76"
// entry, then Return twice on the first level): room 18, whose card draws its five
// drifting silhouettes (object 97) with their own sprite at the frame their
// step gave by their place, 9 - 9 x / room width rounded and kept within
// 0-9 (x where the step found it: up to 3 pixels right of where it is drawn,
// as it drifts left by at most 3 a step).
const char* const kToTheTitleCard =
    "20 keydown down\n21 keyup down\n"          // "Room 76"
    "26 keydown return\n27 keyup return\n"      // the level select
    "100 keydown return\n101 keyup return\n"    // the play modes
    "120 keydown return\n121 keyup return\n";   // the first level

TEST(PackPlay, TheTitleCardsSilhouettesDrawAtTheFrameTheirPlaceGives) {
    const auto frameAt = [](double x) { return std::clamp(std::floor(9 - 9 * x / 1280 + 0.5), 0.0, 9.0); };
    for (const bool oneFrame : {false, true}) {
        SCOPED_TRACE(oneFrame ? "control: the silhouettes' sprite of one frame" : "on the pack");
        std::unique_ptr<TestWorld> world = Pack();
        ASSERT_NE(world, nullptr);
        const int sprite = SpriteOf(97);
        if (oneFrame) OneFrame(*world, sprite);
        StartUp(*world, kToTheTitleCard, 400);
        ASSERT_EQ(world->CurrentRoom(), 18);
        ASSERT_EQ(world->CountInstances(97), 5);
        world->ClearTrace();
        world->TraceDraws(true);
        world->DrawPass();
        world->TraceDraws(false);
        const std::regex draw("^draw sprite " + std::to_string(sprite) + " frame (\\d+) at (-?[\\d.]+) ");
        int drawn = 0, placed = 0;
        for (const std::string& line : world->Trace()) {
            std::smatch m;
            if (!std::regex_search(line, m, draw)) continue;
            ++drawn;
            const double frame = std::stod(m[1]), x = std::stod(m[2]);
            placed += frame == frameAt(x) || frame == frameAt(x + 3) ? 1 : 0;
        }
        EXPECT_EQ(drawn, 5);
        if (oneFrame) {
            EXPECT_LT(placed, 5);
        } else {
            EXPECT_EQ(placed, 5);
        }
    }
}

// -------------------------------------------------------------- collisions

// A shell casing (object 35, with the sprite its creators give it) thrown
// at the column of room 12, as the road reaches it, stops where it meets
// the wall (its collision with object 9 sets its speed to 0); thrown the
// other way, with no wall in its path, it slides on until its friction
// stops it, past where the wall was.
TEST(PackPlay, ACasingStopsAtAWall) {
    struct Case {
        const char* what;
        const char* direction;
        bool stopsAtTheWall;
    };
    const Case kCases[] = {
        {"thrown at the column", "180", true},
        {"control: thrown into the open", "0", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TestWorld> world = Pack();
        ASSERT_NE(world, nullptr);
        ReachTheFirstLevel(*world);
        ASSERT_NE(world->Create("casing", 35, 640, 400), nullptr);
        ASSERT_TRUE(world->SetVariable("casing", vrt::kVarSpriteIndex, "sprite 51"));
        ASSERT_TRUE(world->SetVariable("casing", vrt::kVarDirection, c.direction));
        ASSERT_TRUE(world->SetVariable("casing", vrt::kVarSpeed, "4"));
        // It comes to rest (and is stamped into the stain layer and removed
        // then): its last place and speed in flight.
        double x = 640, speed = 4;
        int frames = 0;
        for (; frames < 60 && world->CountInstances(35) == 1 && speed > 0; ++frames) {
            world->Frames(1);
            if (world->CountInstances(35) == 0) break;
            x = Real(world->Named("casing"), vrt::kVarX);
            speed = Real(world->Named("casing"), vrt::kVarSpeed);
        }
        if (c.stopsAtTheWall) {
            EXPECT_LT(frames, 10);
            EXPECT_GT(x, 608);  // the column's right face
        } else {
            EXPECT_GT(std::fabs(x - 640), 640 - 608);
        }
    }
}

// The pellet (object 848) flying at the first level's actor hits it (its
// collision with object 6): the actor is gone, its body (object 12) made;
// flying away from it, it hits nothing and the actor stays.
TEST(PackPlay, APelletHitsTheActorItMeets) {
    for (const bool atTheActor : {true, false}) {
        SCOPED_TRACE(atTheActor ? "at the actor" : "control: away from it");
        std::unique_ptr<TestWorld> world = Pack();
        ASSERT_NE(world, nullptr);
        ReachTheFirstLevel(*world);
        ASSERT_TRUE(world->NameFirstInstance("actor", 6));
        Self actor = world->Named("actor");
        ASSERT_NE(world->Create("pellet", 848, Real(actor, vrt::kVarX) - 40, Real(actor, vrt::kVarY)), nullptr);
        ASSERT_TRUE(world->SetVariable("pellet", vrt::kVarDirection, atTheActor ? "0" : "180"));
        ASSERT_TRUE(world->SetVariable("pellet", vrt::kVarSpeed, "8"));
        const int bodies = world->CountInstances(12);
        world->Frames(8);
        EXPECT_EQ(world->CountInstances(6), atTheActor ? 0 : 1);
        EXPECT_EQ(world->CountInstances(12), bodies + (atTheActor ? 1 : 0));
    }
}

// -------------------------------------------------------------- the bodies

// The body of a kill (object 12; the player's, 26) with one of the sprites
// its step plays or tests by hand, in a room with the stain layer (object
// 5): the decals keep the frame their killer gave (261: 1-5, 262: 3-8, the
// shot-kill corpses 264-267: 0-3), the poses whose spatter or spray rows
// test a frame spatter (object 32) once they lie still (a random repeat (3,
// 2): 3 to 5 pieces a group; 169 at frame 1 runs two groups), the rare
// variants play to their end (493 to 26, 495 to 6, 1372 to 19, the
// finishers' corpses 424 and 1301 to 13 once they have bled), making their
// pool and splashes on the way, and are then stamped into the layer and
// removed; 1298 plays to 13 and is never stamped. On one frame (the control)
// a frame set on them wraps to 0, and one played by hand never reaches its
// end.
TEST(PackPlay, TheBodiesPlayTheirFramesToTheirEnd) {
    struct Case {
        int object, sprite;
        const char* frame;
        int frames;
        bool stamped;        // the body gone at the end
        int splashes;        // object 32 made, at least
        double frameAtLeast;  // the frame it shows at the end (-1: gone)
    };
    const Case kCases[] = {
        {12, 261, "5", 5, false, 0, 5},      {12, 262, "8", 5, false, 0, 8},   {12, 264, "3", 5, false, 0, 3},
        {12, 267, "3", 5, false, 0, 3},      {12, 265, "2", 5, false, 3, 2},   {12, 169, "1", 5, false, 6, 1},
        {12, 131, "3", 5, false, 3, 3},      {12, 63, "2", 5, false, 3, 2},    {26, 49, "3", 5, false, 3, 3},
        {12, 493, "0", 400, true, 5, -1},    {12, 495, "0", 400, true, 0, -1}, {12, 1372, "0", 400, true, 5, -1},
        {12, 424, "0", 400, true, 0, -1},    {12, 1301, "0", 400, true, 0, -1}, {12, 1298, "0", 400, false, 0, 13},
    };
    for (const bool oneFrame : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::to_string(c.sprite) + (oneFrame ? ", control: one frame" : ""));
            std::unique_ptr<TestWorld> world = Pack();
            ASSERT_NE(world, nullptr);
            if (oneFrame) OneFrame(*world, c.sprite);
            ASSERT_TRUE(world->EnterRoom(kEmptyRoom));
            ASSERT_NE(world->Create("layers", 5, 0, 0), nullptr);
            ASSERT_NE(world->Create("body", c.object, 640, 360), nullptr);
            ASSERT_TRUE(world->SetVariable("body", vrt::kVarSpriteIndex, "sprite " + std::to_string(c.sprite)));
            ASSERT_TRUE(world->SetVariable("body", vrt::kVarImageIndex, c.frame));
            int splashes = 0;
            for (int k = 0; k < c.frames; ++k) {
                const int before = world->CountInstances(32);
                world->Frames(1);
                splashes += std::max(0, world->CountInstances(32) - before);
            }
            const bool gone = world->CountInstances(c.object) == 0;
            if (oneFrame && c.stamped) {
                EXPECT_FALSE(gone);
                if (c.splashes > 0) {
                    EXPECT_LT(splashes, c.splashes);
                }
            } else if (oneFrame) {
                EXPECT_LT(Real(world->Named("body"), vrt::kVarImageIndex), 1);
            } else {
                EXPECT_EQ(gone, c.stamped);
                EXPECT_GE(splashes, c.splashes);
                if (!c.stamped) {
                    EXPECT_GE(Real(world->Named("body"), vrt::kVarImageIndex), c.frameAtLeast);
                }
            }
        }
    }
}

// --------------------------------------------------- frames played by hand

// Objects whose frame carries a code or that set, play or end on a frame of
// their own, each with the sprite the pack gives it, created in an empty
// room (with some variables set after its create): after the frames, the
// frame or variable it keeps or reaches, the object it hands over to and
// whether it is gone.
TEST(PackPlay, TheObjectsKeepOrReachTheFramesTheirHandlersSet) {
    struct Case {
        const char* what;
        int object;
        std::vector<std::pair<int, const char*>> set;  // after its create
        int alarm;                                     // fired first, or -1
        int frames;
        int slot;          // then variable `slot` (-1: none) ...
        double value;      // ... holds this
        int gone, made;    // an object without instances, one with (-1: none)
    };
    const int kFrame = vrt::kVarImageIndex, kSpeed = vrt::kVarImageSpeed;
    const Case kCases[] = {
        // The items keep their codes: a lying item's highest (34), a thrown
        // item's kinds (its strike goes by them).
        {"the lying item 34", 7, {{kFrame, "34"}}, -1, 1, kFrame, 34, -1, -1},
        {"the thrown item of kind 6", 63, {{kFrame, "6"}, {vrt::kVarSpeed, "3"}}, -1, 1, kFrame, 6, -1, -1},
        {"the thrown item of kind 5", 63, {{kFrame, "5"}, {vrt::kVarSpeed, "3"}}, -1, 1, kFrame, 5, -1, -1},
        // The finishing moves play to their end and give the player back.
        {"finishing move 205", 205, {}, -1, 200, -1, 0, 205, 0},
        {"finishing move 206", 206, {}, -1, 200, -1, 0, 206, 0},
        {"finishing move 207", 207, {}, -1, 200, -1, 0, 207, 0},
        {"finishing move 208", 208, {}, -1, 200, -1, 0, 208, 0},
        {"finishing move 209", 209, {}, -1, 200, -1, 0, 209, 0},
        {"finishing move 210", 210, {}, -1, 200, -1, 0, 210, 0},
        {"finishing move 773", 773, {}, -1, 200, -1, 0, 773, 0},
        {"finishing move 774", 774, {}, -1, 200, -1, 0, 774, 0},
        {"finishing move 775", 775, {}, -1, 200, -1, 0, 775, 0},
        {"finishing move 776", 776, {}, -1, 200, -1, 0, 776, 0},
        {"finishing move 777", 777, {}, -1, 200, -1, 0, 777, 0},
        {"finishing move 839", 839, {}, -1, 200, -1, 0, 839, 0},
        // The gunners' entrance plays 1119 to frame 20 and 1118 to frame 9,
        // then walks on and becomes the gunner 649.
        {"the gunners' entrance", 650, {{63, "2"}, {7, "sprite 1119"}}, -1, 200, -1, 0, 650, 649},
        // The finish 300 waits for a press at frame 3, which its create sets.
        {"the finish 300", 300, {}, -1, 1, kFrame, 3, -1, -1},
        {"the finish 204 on the held weapon's 431", 204, {{7, "sprite 431"}, {kFrame, "7"}}, -1, 1, kFrame, 6.5, -1,
         -1},
        {"object 11's frame 1", 11, {}, -1, 1, kFrame, 1, -1, -1},
        {"the pellet's frame", 848, {{kFrame, "4"}, {vrt::kVarSpeed, "0.5"}}, -1, 1, kFrame, 4, -1, -1},
        {"the talker 654 plays its sprite", 654, {}, -1, 20, kFrame, 2, -1, -1},
        {"the dormant actor 525 plays its idle on 874", 525, {}, 1, 0, kSpeed, 0.2, -1, -1},
        {"the dormant actor 526 plays its idle on 874", 526, {}, 0, 0, kSpeed, 0.2, -1, -1},
        // The wake-up scene's figure gets up from 1206 on 1207 to frame 9
        // and sends out object 729 half-way.
        {"the waking figure 728", 728, {{63, "2"}}, -1, 60, 63, 3, -1, 729},
        // The props play once on their alarm and stop at their animation's end
        // (8 frames at 0.1 or more), before the alarm comes again.
        {"prop 369", 369, {}, 0, 90, kSpeed, 0, -1, -1},
        {"prop 370", 370, {}, 0, 90, kSpeed, 0, -1, -1},
        {"prop 371", 371, {}, 0, 90, kSpeed, 0, -1, -1},
        {"prop 372", 372, {}, 0, 90, kSpeed, 0, -1, -1},
        {"prop 376", 376, {}, 0, 90, kSpeed, 0, -1, -1},
        {"prop 538", 538, {}, 0, 90, kSpeed, 0, -1, -1},
        {"prop 583", 583, {}, 0, 90, kSpeed, 0, -1, -1},
        {"prop 760", 760, {}, 0, 90, kSpeed, 0, -1, -1},
        {"prop 843", 843, {}, 0, 90, kSpeed, 0, -1, -1},
        {"prop 845", 845, {}, 0, 90, kSpeed, 0, -1, -1},
        {"prop 862", 862, {}, 0, 90, kSpeed, 0, -1, -1},
        {"prop 380 plays to its end, which marks it", 380, {{63, "1"}}, -1, 60, 87, 1, -1, -1},
        // The closing drive drives in to x 232 while it shows the sprite it
        // starts with, and is then arrived (variable 63).
        {"the closing drive 755 arrives", 755, {{vrt::kVarX, "0"}}, -1, 300, 63, 1, -1, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TestWorld> world = WithOne(c.object, c.set);
        ASSERT_NE(world, nullptr);
        if (c.alarm >= 0) {
            ASSERT_TRUE(world->FireEvent("it", 2, c.alarm));
        }
        world->Frames(c.frames);
        if (c.slot >= 0) {
            EXPECT_NEAR(Real(world->Named("it"), c.slot), c.value, 1e-9);
        }
        if (c.gone >= 0) {
            EXPECT_EQ(world->CountInstances(c.gone), 0);
        }
        if (c.made >= 0) {
            EXPECT_GE(world->CountInstances(c.made), 1);
        }
    }
}

// The departure point starts on its departure, plays it to frame 4.25 (by
// 0.15 a step) and then crawls on 1427.
TEST(PackPlay, TheDeparturePointDepartsBeforeItCrawls) {
    std::unique_ptr<TestWorld> world = WithOne(835, {});
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->ShowVariable("it", vrt::kVarSpriteIndex), "sprite 1426");
    world->Frames(40);
    EXPECT_EQ(world->ShowVariable("it", vrt::kVarSpriteIndex), "sprite 1427");
}

// The waking walker steps aside once it has played its sprite 373 past
// frame 8 (by 0.15 a step after its delay), and then shows 380: only from
// the sprite it starts with.
TEST(PackPlay, TheWakingWalkerStepsAsideFromTheSpriteItStartsWith) {
    std::unique_ptr<TestWorld> world = WithOne(187, {{61, "0"}});
    ASSERT_NE(world, nullptr);
    world->Frames(70);
    EXPECT_EQ(world->ShowVariable("it", vrt::kVarSpriteIndex), "sprite 380");
    EXPECT_EQ(world->ShowVariable("it", 107), "int 1");
}

// The watcher 320 walks and watches while it shows sprite 560; on any other
// sprite it is alerted, turns to its target and, with no text box left,
// asks the level control (variable 67) to end the attempt. On the pack it
// starts watching: its target far off, it asks nothing; the control, the
// same watcher shown on its alerted sprite 559 (the sprite of ours the pack
// once gave it was another), asks at once.
TEST(PackPlay, TheWatcherStartsWatching) {
    for (const char* alerted : {"", "sprite 559"}) {
        SCOPED_TRACE(*alerted ? alerted : "the pack's sprite");
        std::unique_ptr<TestWorld> world = WithOne(320);
        ASSERT_NE(world, nullptr);
        ASSERT_NE(world->Create("control", 1, 16, 16), nullptr);
        ASSERT_NE(world->Create("target", 0, 1200, 700), nullptr);
        if (*alerted) {
            ASSERT_TRUE(world->SetVariable("it", vrt::kVarSpriteIndex, alerted));
        }
        ASSERT_TRUE(world->SetVariable("control", 67, "0"));
        world->Frames(10);
        EXPECT_EQ(world->ShowVariable("control", 67), *alerted ? "int 1" : "int 0");
        if (!*alerted) {
            EXPECT_EQ(world->ShowVariable("it", vrt::kVarSpriteIndex), "sprite 560");
        }
    }
}

// The fixed-mask pick-up 536 (mask 23) is collected when the player lets
// the right button go standing on it (the player's place test meets it:
// it has a body on the pack); the control, the pick-up a hundred pixels
// off, is not.
TEST(PackPlay, AFixedMaskIsCollectedWhereThePlayerStands) {
    for (const double off : {0.0, 100.0}) {
        SCOPED_TRACE(off == 0 ? "on the pick-up" : "control: a hundred pixels off");
        std::unique_ptr<TestWorld> world = Pack();
        ASSERT_NE(world, nullptr);
        ReachTheFirstLevel(*world);
        ASSERT_TRUE(world->NameFirstInstance("player", 0));
        const Self player = world->Named("player");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(world->Create("pickup", 536, Real(player, vrt::kVarX) + off, Real(player, vrt::kVarY)), nullptr);
        world->Button(1, true);
        world->Frames(1);
        world->Button(1, false);
        world->Frames(2);
        EXPECT_EQ(world->ShowVariable("pickup", 225), off == 0 ? "int 1" : "int 0");
    }
}

// ----------------------------------------------- the player's swing, masks

// The draws of sprite `sprite` in one draw pass: the frames they show.
std::vector<int> FramesDrawn(TestWorld& w, int sprite) {
    w.ClearTrace();
    w.TraceDraws(true);
    w.DrawPass();
    w.TraceDraws(false);
    const std::regex draw("^draw sprite " + std::to_string(sprite) + " frame (\\d+) ");
    std::vector<int> frames;
    for (const std::string& line : w.Trace()) {
        std::smatch m;
        if (std::regex_search(line, m, draw)) frames.push_back(std::stoi(m[1]));
    }
    return frames;
}

// The left button turns the player's held sprite into its swing, from frame
// 0 or 1 at its speed; the swing's animation end turns it back to the held
// sprite. The swing shows in the step it starts in and in each step until
// its frame reaches its count: on the pack's 2 frames 1101 and 167 (from
// frame 1 at 0.5, from 0 at 1) show for 2 steps, 954 (from 0 at 0.5) for 4,
// 1284 (from 1 at 0.35) for 3; on one frame (the control) 954 for 2, the
// others for their first step only.
TEST(PackPlay, AMeleeSwingLastsPastItsFirstStep) {
    struct Case {
        const char* held;
        int swing;
        int shown, shownOnOneFrame;  // steps that show the swing, from the press on
    };
    const Case kCases[] = {
        {"sprite 1100", 1101, 2, 1},
        {"sprite 168", 167, 2, 1},
        {"sprite 956", 954, 4, 2},
        {"sprite 1292", 1284, 3, 1},
    };
    for (const bool oneFrame : {false, true}) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.held) + (oneFrame ? ", control: the swing of one frame" : ""));
            std::unique_ptr<TestWorld> world = WithOne(0, {});
            ASSERT_NE(world, nullptr);
            if (oneFrame) OneFrame(*world, c.swing);
            ASSERT_TRUE(world->SetVariable("it", vrt::kVarSpriteIndex, c.held));
            world->Frames(25);  // past the cooldown its create sets
            world->Button(0, true);
            world->Frames(1);
            world->Button(0, false);
            const std::string swing = "sprite " + std::to_string(c.swing);
            int shown = 0;
            for (; shown < 10 && world->ShowVariable("it", vrt::kVarSpriteIndex) == swing; ++shown)
                world->Frames(1);
            EXPECT_EQ(shown, oneFrame ? c.shownOnOneFrame : c.shown);
            EXPECT_EQ(world->ShowVariable("it", vrt::kVarSpriteIndex), c.held);
        }
    }
}

// The worn mask (sprite 237, drawn over the finish 300 always) shows the
// frame of the selected mask (global 58, 0 to 26); on one frame (the
// control) every mask shows the first.
TEST(PackPlay, TheWornMaskDrawsTheSelectedMasksFrame) {
    for (const bool oneFrame : {false, true}) {
        for (const int mask : {9, 20, 26}) {
            SCOPED_TRACE(std::to_string(mask) + (oneFrame ? ", control: the mask of one frame" : ""));
            std::unique_ptr<TestWorld> world = WithOne(300, {});
            ASSERT_NE(world, nullptr);
            if (oneFrame) OneFrame(*world, 237);
            ASSERT_TRUE(world->SetGlobal(58, std::to_string(mask)));
            const std::vector<int> frames = FramesDrawn(*world, 237);
            ASSERT_EQ(frames.size(), 2u);  // the shadow and the mask
            for (const int f : frames) EXPECT_EQ(f, oneFrame ? 0 : mask);
        }
    }
}

// The letter tiles (object 798) show the letter their maker gives them as
// their frame, at rest: letters 8 to 11 (T, H, E, U) stay themselves; on
// the players' 8 frames their tiles once had (the control) they turn into
// letters 0 to 3.
TEST(PackPlay, TheLetterTilesKeepTheirLetters) {
    for (const bool eightFrames : {false, true}) {
        for (const char* letter : {"8", "11"}) {
            SCOPED_TRACE(std::string(letter) + (eightFrames ? ", control: 8 frames" : ""));
            std::unique_ptr<TestWorld> world = WithOne(798, {{vrt::kVarImageIndex, letter}});
            ASSERT_NE(world, nullptr);
            const int sprite = SpriteOf(798);
            if (eightFrames) {
                const vrt::SpriteRecord* r = vrt::Tables().GetSpriteRecord(1);
                ASSERT_NE(r, nullptr);
                ASSERT_TRUE(world->DefineSprite(sprite, r->width, r->height, 8, r->originX, r->originY));
            }
            world->Frames(2);
            const std::vector<int> frames = FramesDrawn(*world, sprite);
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0], eightFrames ? std::stoi(letter) - 8 : std::stoi(letter));
        }
    }
}

}  // namespace packplay
