// The content census on the pack the build makes, taken two ways, and a
// fault of either fails here, so that a new handler or object cannot bring a
// lack back:
// - from the code (vgamecensus::Census, the scan `vgame-content --needs`
//   prints): every frame count, picture and body the handlers, the functions
//   they call and the data rows need of an object's sprites is what the
//   pack's records give;
// - from a run (vgame::ContentCheck over the runtime's content watch): the
//   soak room, the room tour and the road's key script played on the pack
//   write no frame past a sprite's count (nor one without a sprite), end no
//   animation with a handler on a sprite of one frame, and make no instance
//   of an object with a collision handler without a body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "vgame/ContentCheck.h"
#include "vgame/DrawBlocks.h"
#include "vgame/KeyScript.h"
#include "vgame/RoomTour.h"
#include "vgame/TestWorld.h"
#include "vgamecensus/Census.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/Handles.h"
#include "vrt/Services.h"
#include "vrt/Utf8.h"

namespace {

using namespace vgame;
using vgamecensus::NeedKind;

// Instances of the object the pack places for every creation-code key
// (content.txt's `placed` line) stand in for the keys' own objects: the
// frames the creation code gives them are those of objects the pack does not
// place.
constexpr int kPlacedObject = 2;
constexpr int kRoomCount = 176;
// The rooms the pack's placeholder screens fill (content.txt's
// `placeholder` lines): they show their words, and Escape leaves them.
const int kPlaceholderScreens[] = {125, 169};

// Texts and rooms the census finds the pack without, which the pack's text
// lines for the reached screens and the rooms laid out for every level (work
// under way beside the census's) are to give: each is reported while it is
// missing, and fails once the pack gives it, so that it is taken off here.
// Text 1441 stays: the controls screen writes it as its first page's
// keyboard line, but with the keys its draw puts the movement keys' names in
// its place before every draw, and with a controller the line is another
// text, so no screen shows it (docs/content-census.md).
// Texts 1848 and 1849 are the complete listing's rows of its page 340
// (`1848 + row`), which the text box fills only while global 778 exists,
// and nothing of the game's sets it: no screen a player reaches shows them.
// Texts 1117-1126 and 1127-1206 are the answers of the question box
// (object 750, `1117 + 2 * k`) and the pages of the portrait box (object
// 814, `1127 + 2 * k`), which only the scene trigger makes, when object 589
// comes near it: nothing places or makes object 589, so no screen a player
// reaches shows them.
const std::set<int> kPendingTexts = [] {
    std::set<int> ids = {1441, 1848, 1849};
    for (int id = 1117; id <= 1206; ++id) ids.insert(id);
    return ids;
}();
// The objects made anew whose pack record is still one of the sprites the
// code hands them only on a test (none now: the player's record is bare
// hands, and the road's placed players get their weapon 15 from creation
// code of our own layout).
const std::set<int> kPendingNewSprites = {};
// Rooms 173 and 174 are the level rooms the level select's last two
// entries store as the level played (global 574). The controls screen's way
// out names that global when it leaves with its variable 185 at 0, which
// neither of its ways out does (Escape and the controller's close both set
// it to 1 and leave for the title), so no player enters them; the test kit
// keeps room 174 empty for its own use.
const std::set<int> kPendingRooms = {173, 174};
// The rooms the code names that no player reaches, each for the reason the
// census gives (docs/content-census.md): the doors of rooms 8, 35, 36, 46
// and 54, which our room order skips (9, 36, 41, 47, 55); room 14's exit
// destination, for an exit car room 14 does not hold (23), and room 66's,
// which holds none either (80), and room 80's door (78); room 92's door
// (91); what objects 411, 389, 312, 138 and 571 lead to,
// none placed in a reached room nor made by reached code (92, 112, 115, 126,
// 129). One that becomes reached, or a new one, fails.
const std::set<int> kNotReachedRooms = {9, 23, 36, 41, 47, 55, 78, 80, 91, 92, 112, 115, 126, 129};

const vgamecensus::Sources& GameSources() {
    static const vgamecensus::Sources sources(
        vgamecensus::Sources::GameFiles(VGAME_GENERATED_SOURCES, VGAME_GENERATED_BUILD));
    return sources;
}

const vgamecensus::Census& TheCensus() {
    static const vgamecensus::Census census(GameSources(), std::filesystem::path(VGAME_GENERATED_SOURCES) / "data");
    return census;
}

// What the loaded pack gives: its object records and frame counts, the
// texts the census asks for that have a text line (a text without one reads
// "T<id>"; in a world that reads the pack's texts), the rooms laid out (an instance other than the keys' placed
// object, or a placeholder screen's words) and the room order.
vgamecensus::PackGiven Given() {
    vgamecensus::PackGiven pack;
    for (int o = 0; o < kTableSize; ++o) {
        const vrt::ObjectRecord* r = vrt::Tables().GetObjectRecord(o);
        pack.objects.push_back(r == nullptr ? vgamecensus::ObjectGiven{}
                                            : vgamecensus::ObjectGiven{r->spriteIndex, r->maskIndex, r->collision});
    }
    for (int s = 0; s < vrt::kDataSpriteCount; ++s) {
        const vrt::SpriteHandle sprite(s);
        pack.frames.push_back(vrt::Builtin_sprite_get_number(&sprite));
    }
    for (const vgamecensus::Need& n : TheCensus().Needs()) {
        if (n.kind != NeedKind::Text) continue;
        Tmp text = draw::TextOf(n.sprite);
        if (vrt::ToUtf8(vrt::StringOf(text)) != "T" + std::to_string(n.sprite)) pack.texts.insert(n.sprite);
    }
    for (int r = 0; r < kRoomCount; ++r) {
        const vrt::RoomRecord* room = vrt::Tables().GetRoomRecord(r);
        if (room == nullptr) continue;
        for (const vrt::InstanceEntry& i : room->instances) {
            if (i.objectIndex != kPlacedObject) pack.laidOut.insert(r);
            pack.placed[r].insert(i.objectIndex);
        }
    }
    for (int r : kPlaceholderScreens) pack.laidOut.insert(r);
    for (int p = 0; p < vrt::Tables().GetRoomOrderCount(); ++p) pack.order.push_back(vrt::Tables().GetRoomAtOrderPosition(p));
    return pack;
}

std::unique_ptr<TestWorld> Pack(TestWorld::PackTexts texts = TestWorld::PackTexts::Kit) {
    std::string error;
    std::unique_ptr<TestWorld> world = TestWorld::OnPack(VGAME_CONTENT_WAD, error, texts);
    EXPECT_NE(world, nullptr) << error;
    return world;
}

std::string Show(const vgamecensus::Finding& f) {
    std::ostringstream out;
    out << vgamecensus::KindName(f.kind) << " object " << f.object;
    if (f.kind == NeedKind::Frames) out << " sprite " << f.sprite << ": needs " << f.needed << ", has " << f.given;
    if (f.kind == NeedKind::Text || f.kind == NeedKind::Room) {
        out.str("");
        out << vgamecensus::KindName(f.kind) << ' ' << f.sprite;
    }
    if (f.kind == NeedKind::NewSprite) {
        out << ": none of";
        for (int s : f.oneOf) out << ' ' << s;
        out << ", has " << f.sprite;
    }
    if (f.kind == NeedKind::StartSprite) {
        out << ": starts on one of";
        for (int s : f.oneOf) out << ' ' << s;
        out << ", has " << f.sprite;
    }
    out << " (" << f.why << ")";
    return out.str();
}

TEST(ContentCensus, EveryNeedTheCodeShowsIsMetOnThePack) {
    std::unique_ptr<TestWorld> world = Pack(TestWorld::PackTexts::English);
    ASSERT_NE(world, nullptr);
    EXPECT_TRUE(TheCensus().Errors().empty()) << TheCensus().Errors().front();
    int met = 0;
    std::string pending;
    std::set<int> notReached;
    for (const vgamecensus::Finding& f : TheCensus().Check(Given())) {
        if (!f.reached) {
            notReached.insert(f.sprite);
            if (kPendingRooms.count(f.sprite) != 0) ADD_FAILURE() << Show(f) << ": take it off the pending list";
            continue;
        }
        const std::set<int>* list = f.kind == NeedKind::Text        ? &kPendingTexts
                                    : f.kind == NeedKind::Room      ? &kPendingRooms
                                    : f.kind == NeedKind::NewSprite ? &kPendingNewSprites
                                                                    : nullptr;
        const bool listed = list != nullptr && list->count(f.kind == NeedKind::NewSprite ? f.object : f.sprite) != 0;
        if (f.met) {
            ++met;
            if (listed) ADD_FAILURE() << Show(f) << ": met now, take it off the pending list";
            continue;
        }
        if (listed) {
            pending += "\n  " + Show(f);
            continue;
        }
        ADD_FAILURE() << Show(f);
    }
    EXPECT_GT(met, 300);
    EXPECT_EQ(notReached, kNotReachedRooms);
    if (!pending.empty()) std::printf("pending (what the pack is still to give):%s\n", pending.c_str());
}

// What the census must find, as the game's behaviour states it: a need of
// at least these frames for the sprite, or for every sprite the object
// shows.
struct Expected {
    const char* what;
    NeedKind kind;
    int object, sprite, frames;
};

// Each row's need, as the loaded pack's sprites take it: at least its frames
// for its sprite.
template <size_t N>
void ExpectOnSprite(const Expected (&rows)[N]) {
    const std::vector<vgamecensus::Finding> findings = TheCensus().Check(Given());
    for (const Expected& e : rows) {
        SCOPED_TRACE(e.what);
        int largest = -1;
        for (const vgamecensus::Finding& f : findings)
            if (f.kind == e.kind && f.object == e.object && f.sprite == e.sprite) largest = std::max(largest, f.needed);
        EXPECT_GE(largest, e.frames);
    }
}

TEST(ContentCensus, TheScanFindsWhatTheHandlersNeed) {
    std::unique_ptr<TestWorld> world = Pack();
    ASSERT_NE(world, nullptr);
    const Expected kExpected[] = {
        {"the lying item's frame is its item code, 0 to 34", NeedKind::Frames, 7, -1, 35},
        {"the finishing move is ready at frame 3", NeedKind::Frames, 53, -1, 4},
        {"the thrown weapon's frame is an item code of the item rows, 0 to 25", NeedKind::Frames, 29, 90, 26},
        {"the mask piece's frame is the current mask, 0 to 26", NeedKind::Frames, 211, 440, 27},
        {"the thrown item's strike, a lambda the with-loop runs, goes by its kind 0 to 6", NeedKind::Frames, 63, -1, 7},
        {"the gunners' entrance waits for frame 20 of its arrival", NeedKind::Frames, 650, 1119, 21},
        {"the gunners' entrance waits for frame 9 of its stand", NeedKind::Frames, 650, 1118, 10},
        {"the body of sprite 493 plays out below 26", NeedKind::Frames, 12, 493, 27},
        {"the body of sprite 1372 plays out below 19", NeedKind::Frames, 12, 1372, 20},
        {"the body of sprite 495 plays out below 6", NeedKind::Frames, 12, 495, 7},
        {"the body of sprite 494 plays out below 9", NeedKind::Frames, 12, 494, 10},
        {"the bodies of sprites 424 and 1301 play out below 13", NeedKind::Frames, 12, 1301, 14},
        {"the body of sprite 1298 plays on below 13", NeedKind::Frames, 12, 1298, 14},
        {"the downed actor's slanted pose ends its animation", NeedKind::Frames, 22, 97, 2},
        {"the waking figure settles on frame 16 of its awake sprite", NeedKind::Frames, 354, 652, 17},
        {"the title card's silhouettes are drawn with their own sprite", NeedKind::Picture, 97, -1, 0},
        {"the surface stamp 108 draws its own sprite into the layer in its step", NeedKind::Picture, 108, -1, 0},
        {"the stain 16 draws its own sprite into the stain layer at its animation's end", NeedKind::Picture, 16, -1, 0},
        {"the casing has a collision handler", NeedKind::Body, 35, -1, 0},
        {"the pellet has a collision handler", NeedKind::Body, 848, -1, 0},
        {"the body tests its place", NeedKind::Body, 12, -1, 0},
    };
    const std::vector<vgamecensus::Need>& needs = TheCensus().Needs();
    for (const Expected& e : kExpected) {
        SCOPED_TRACE(e.what);
        int largest = -1;
        for (const vgamecensus::Need& n : needs)
            if (n.kind == e.kind && n.object == e.object && (n.sprite == e.sprite || n.sprite == -1))
                largest = std::max(largest, n.frames);
        EXPECT_GE(largest, e.frames);
    }
    // Needs of sprites the code sets, as the pack's sprites take them: a need
    // for every sprite shown holds for one of these only where the scan sees
    // the object show it.
    const Expected kOnSprite[] = {
        // Sprites set on the instance another made, once its object is tested.
        {"the finish's object 53 shows 645, ready at frame 3", NeedKind::Frames, 53, 645, 4},
        {"the finish's object 639 shows 1449, played to 19", NeedKind::Frames, 639, 1449, 20},
        {"the close finish's row shows 1297 on object 204, pressed to frame 7", NeedKind::Frames, 204, 1297, 8},
        {"the close finish's row shows 644 on object 204, pressed to frame 7", NeedKind::Frames, 204, 644, 8},
        // Sprites chosen by a condition: both sides, and a later one that may
        // replace them.
        {"the strike's body is 422 or 648 at frame 12", NeedKind::Frames, 12, 422, 13},
        {"the takeover's remains are 422 at frame 11", NeedKind::Frames, 12, 422, 12},
        {"the downed boss plays 389 below 5", NeedKind::Frames, 194, 389, 6},
        // Ends passed to a helper that plays the frame up to them.
        {"the hand-over plays 802 below 19", NeedKind::Frames, 324, 802, 20},
        {"the hand-over plays 919 below 12", NeedKind::Frames, 325, 919, 13},
        {"the hand-over plays 714 below 50", NeedKind::Frames, 341, 714, 51},
        {"the hand-over plays 938 below 49", NeedKind::Frames, 365, 938, 50},
        // ... also where a function is passed before the end.
        {"the exit 751 plays 1238 below 7", NeedKind::Frames, 751, 1238, 8},
        {"the exit 754 plays its sprite below 4", NeedKind::Frames, 754, 595, 5},
        // A frame a member of a struct given at the call.
        {"the press finish 202 leaves its corpse 423 at frame 15", NeedKind::Frames, 12, 423, 16},
        // A function handed the instance in a wrapper it takes it out of.
        {"the body's one-time spatter on sprite 10 waits for frame 14", NeedKind::Frames, 12, 10, 15},
        // A choice among numbers in a braced list.
        {"the debris 781's create chooses frame 0 to 8", NeedKind::Frames, 781, 580, 9},
        // A frame moved towards a variable the alarm chose among numbers.
        {"object 763 moves its frame towards 0 or 3", NeedKind::Frames, 763, 590, 4},
        // A use after an early return taken on one sprite runs on the others.
        {"the departure point crawls past frame 12 on 1427", NeedKind::Frames, 835, 1427, 13},
        {"the family member 320 turns on 559 to frame 6", NeedKind::Frames, 320, 559, 7},
    };
    ExpectOnSprite(kOnSprite);
    const std::vector<vgamecensus::Finding> findings = TheCensus().Check(Given());
    // The departure point's crawl runs on every sprite but its departure
    // 1426, played only to 4.25.
    for (const vgamecensus::Finding& f : findings)
        if (f.kind == NeedKind::Frames && f.object == 835 && f.sprite == 1426) {
            EXPECT_LT(f.needed, 13) << Show(f);
        }
    // `Choose(2)` draws frame 0 or 1 of the spinning piece 399: two frames,
    // not the three a choice of the number 2 would ask.
    for (const vgamecensus::Finding& f : findings)
        if (f.kind == NeedKind::Frames && f.object == 399 && f.sprite == 728) {
            EXPECT_EQ(f.needed, 2) << Show(f);
        }
    // Objects whose step goes on, or uses its frame, only from a sprite
    // nothing sets on them start on one of those.
    struct Start {
        const char* what;
        int object, sprite;
    };
    const Start kStarts[] = {
        {"the waking walker steps aside only from 373", 187, 373},
        {"the patrol shooter drops its weapon only from 808 or 809", 465, 808},
        {"the standing gunman drops its weapon only from 808 or 809", 671, 808},
        {"object 746 makes its car only from 740", 746, 740},
        {"the closing drive drives in only from 1244", 755, 1244},
        {"the departure point plays its departure only on 1426", 835, 1426},
        {"the downed boss surrenders, gets up and is finished only from 390", 194, 390},
    };
    for (const Start& e : kStarts) {
        SCOPED_TRACE(e.what);
        bool found = false;
        for (const vgamecensus::Need& n : needs)
            found = found || (n.kind == NeedKind::StartSprite && n.object == e.object && n.oneOf.count(e.sprite) != 0);
        EXPECT_TRUE(found);
    }
    // Sprites from table rows and sprites set on instances made of a
    // variable's or a row's object: the controls screen's pages, the actor
    // that gets up from its body, the family's pick-up.
    struct Shown {
        const char* what;
        int object;
        std::set<int> sprites;
    };
    const Shown kShown[] = {
        {"the controls screen's pages from its table's rows", 198, {57, 34, 133, 87, 41, 109, 19, 145, 330}},
        {"the actor gets up from its body as 34 or 627", 6, {34, 627, 138}},
        {"the variant gets up from its body as 34 or 627", 347, {34, 627}},
    };
    for (const Shown& e : kShown) {
        SCOPED_TRACE(e.what);
        const std::set<int>& set = TheCensus().SpritesSet(e.object);
        for (int s : e.sprites) EXPECT_EQ(set.count(s), 1u) << s;
    }
    // The finishes make the player anew and hand back the weapon the move
    // shows only on a test: the player's record is none of those.
    bool newPlayer = false;
    for (const vgamecensus::Need& n : needs)
        newPlayer = newPlayer || (n.kind == NeedKind::NewSprite && n.object == 0 && n.oneOf.count(15) != 0 &&
                                  n.oneOf.count(19) != 0 && n.oneOf.count(1) == 0);
    EXPECT_TRUE(newPlayer);
    // The scan follows a handler through what it calls: the player's walk
    // and the door's, the level exit's and a talk trigger's touches; the
    // title menu's draw tests nothing.
    for (const char* name : {"Object0_Step", "Object164_Step", "Object633_Step", "Object801_Step"})
        EXPECT_FALSE(GameSources().Reached(name, true).empty()) << name;
    EXPECT_TRUE(GameSources().Reached("Object20_Draw", false).empty());
}

// A struct given at the call is read as each call gives it: the press
// finishes 202 and 204 leave their corpse (object 12) at their final
// frame, 15 on 423 for 202, 11 on 422 or 648 for 204, and neither call's
// frame holds for the other's sprites.
TEST(ContentCensus, AStructGivenAtTheCallIsReadAsEachCallGivesIt) {
    struct Case {
        const char* caller;
        std::set<int> sprites;
        int frames;
    };
    const Case kCases[] = {{"Object202_Step", {423}, 16}, {"Object204_Step", {422, 648}, 12}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.caller);
        std::map<int, int> found;  // sprite: the largest need the call gives
        for (const vgamecensus::Need& n : TheCensus().Needs())
            if (n.kind == NeedKind::Frames && n.object == 12 && n.why.find(std::string(" for ") + c.caller) != std::string::npos)
                found[n.sprite] = std::max(found[n.sprite], n.frames);
        std::map<int, int> expected;
        for (int s : c.sprites) expected[s] = c.frames;
        EXPECT_EQ(found, expected);
    }
}

// What runs before the code sets a sprite (a create handler's uses, a
// phase entered without a sprite set) shows the pack's sprite, which no
// sprite the code sets later stands for: a pack that gives the object none
// fails on it.

// The draws: a sprite drawn at a frame the draw fixes, at the instance's own
// frame or a multiple of it, or at a counter the code advances by hand; and
// the template row that draws a real frame below N.
TEST(ContentCensus, TheScanReadsTheDraws) {
    std::unique_ptr<TestWorld> world = Pack();
    ASSERT_NE(world, nullptr);
    const Expected kDrawn[] = {
        {"the template draws 598's frame below 3", NeedKind::Frames, 598, 804, 3},
        {"the template draws 672's frame below 5", NeedKind::Frames, 672, 707, 5},
        {"the highlight draws its own sprite at frame 1", NeedKind::Frames, 535, 870, 2},
        {"the hue cycle draws its own sprite at frame 1", NeedKind::Frames, 588, 819, 2},
        {"the highlight's overlay, handed to its draw, at frame 1", NeedKind::Frames, 535, 1501, 2},
        {"a wrapper given sprite and frame draws 974 at frame 1", NeedKind::Frames, 563, 974, 2},
        {"1069 at the frame of 608, whose sprite has 2", NeedKind::Frames, 608, 1069, 2},
        {"the legs 1234 at twice the frame of 747, whose sprite has 2", NeedKind::Frames, 747, 1234, 4},
        {"the legs 978 at the walk counter", NeedKind::Frames, 549, 978, 2},
        {"the legs 75 at the walk counter", NeedKind::Frames, 655, 75, 2},
        {"the boss's dying, its slots named two to a line, tests frame 19", NeedKind::Frames, 530, 957, 20},
    };
    ExpectOnSprite(kDrawn);
}

TEST(ContentCensus, WhatRunsBeforeTheCodeSetsASpriteNeedsThePacksSprite) {
    std::unique_ptr<TestWorld> world = Pack();
    ASSERT_NE(world, nullptr);
    struct Case {
        const char* what;
        NeedKind kind;
        int object;
    };
    const Case kCases[] = {
        {"the gunners' entrance advances its frame in stage 1, before it sets sprite 1119", NeedKind::Frames, 650},
        {"the gunners' entrance is made visible and drawn in stage 1", NeedKind::Picture, 650},
        {"the hanging sign's create sets frame 1, and sprite 79 only in the room's lower half", NeedKind::Frames, 10},
        {"the talking pick-up is drawn from the start, its talk sprite set only with object 68", NeedKind::Picture, 215},
        {"the debris's create chooses frame 0 or 1 before its maker sets its sprite", NeedKind::Frames, 591},
    };
    const vgamecensus::PackGiven given = Given();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        vgamecensus::PackGiven without = given;
        ASSERT_GE(without.objects[static_cast<size_t>(c.object)].sprite, 0) << "the pack gives it a sprite";
        without.objects[static_cast<size_t>(c.object)].sprite = -1;
        bool unmet = false;
        for (const vgamecensus::Finding& f : TheCensus().Check(without))
            unmet = unmet || (f.kind == c.kind && f.object == c.object && !f.met);
        EXPECT_TRUE(unmet);
    }
}

std::string ReadText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The soak room on the pack: every object once, under random input, built
// again when the game leaves or empties it.
void PlaySoakRoom(TestWorld& world, unsigned seed, int frames) {
    constexpr int kSoakRoom = 175, kEmptyRoom = 174;
    unsigned input = seed;
    ASSERT_TRUE(world.EnterSoakRoom(kSoakRoom, seed));
    for (int frame = 0; frame < frames; ++frame) {
        world.HoldRoomChange();
        if (world.CurrentRoom() != kSoakRoom || world.InstanceCount() == 0) {
            ASSERT_TRUE(world.EnterRoom(kEmptyRoom));
            ASSERT_TRUE(world.EnterSoakRoom(kSoakRoom, seed));
        }
        world.RandomInput(input);
        world.Frames(1);
        world.DropUnreadRecords();
    }
}

TEST(ContentCensus, TheSoakRoomTheRoomTourAndTheRoadLackNothing) {
    ContentCheck check;
    {
        std::unique_ptr<TestWorld> world = Pack();
        ASSERT_NE(world, nullptr);
        PlaySoakRoom(*world, 777u, 400);
    }
    {
        std::unique_ptr<TestWorld> world = Pack();
        ASSERT_NE(world, nullptr);
        world->DropKitRecordsEveryFrame();
        EXPECT_EQ(RoomTour(*world, 1, nullptr), 0);
    }
    {
        std::unique_ptr<TestWorld> world = Pack();
        ASSERT_NE(world, nullptr);
        std::vector<KeyScriptLine> lines;
        std::string error;
        ASSERT_TRUE(ParseKeyScript(ReadText(VGAME_ROAD_SCRIPT), lines, error)) << error;
        PlayKeyScript(*world, lines, [&](int64_t) { world->DropUnreadRecords(); });
        EXPECT_EQ(world->CurrentRoom(), 68) << "the road's script ends in the pause room";
    }
    int seen = 0;
    for (const auto& [key, f] : check.Findings()) {
        ++seen;
        if (f.object == kPlacedObject) continue;
        ADD_FAILURE() << f.Text();
    }
    RecordProperty("content_check_findings", seen);
}

}  // namespace
