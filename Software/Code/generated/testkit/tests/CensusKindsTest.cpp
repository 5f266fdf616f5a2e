// The census's kinds that follow what a handler makes and what a screen
// shows, each on a small source of the game's shape (its handlers named as
// the event tables name them) and a pack given by hand: sprites taken from
// a table's rows, sprites set on an instance made of the object a variable
// or a table's row names, the sprite a new instance shows where its maker
// hands it one only on a test, the texts a reached draw shows and the rooms
// a room change or a door leads to.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "vgamecensus/Census.h"

namespace {

using vgamecensus::Census;
using vgamecensus::Finding;
using vgamecensus::NeedKind;
using vgamecensus::PackGiven;
using vgamecensus::Sources;

// A folder of its own under the test's temporary folder, removed after.
class Fixture {
public:
    Fixture() {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() / ("census-kinds-" + std::string(info->name()) + "-" +
                                                          std::to_string(static_cast<long>(::getpid())));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "data");
        std::filesystem::create_directories(root_ / "rooms");
        Write("data/item-tables.txt", "");
        Write("data/creation-code.txt", "");
        Write("data/level-music.txt", "");
    }
    ~Fixture() { std::filesystem::remove_all(root_); }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    std::filesystem::path Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = root_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The census of one source file (and the room code's, when given).
    // The handlers are declared in a header, as the game's tables declare
    // theirs (a function of a source file that no header names is that
    // file's own).
    Census Take(const std::string& code, const std::string& roomCode = "") {
        std::string header;
        static const std::regex handler(R"(\bvoid\s+(Object\d+_\w+)\s*\()");
        for (auto it = std::sregex_iterator(code.begin(), code.end(), handler); it != std::sregex_iterator(); ++it)
            header += "void " + (*it)[1].str() + "(Self self, Self other);\n";
        std::vector<std::filesystem::path> files{Write("objects.cpp", code), Write("Handlers.h", header)};
        if (!roomCode.empty()) files.push_back(Write("rooms/RoomCode.cpp", roomCode));
        const Sources sources(files);
        Census census(sources, root_ / "data");
        EXPECT_TRUE(census.Errors().empty()) << census.Errors().front();
        return census;
    }

private:
    std::filesystem::path root_;
};

// A pack of `objects` records with no sprite and `sprites` one-frame
// sprites, then the records given.
PackGiven Pack(std::initializer_list<std::pair<int, int>> objectSprites,
               std::initializer_list<std::pair<int, int>> spriteFrames) {
    PackGiven pack;
    pack.objects.resize(876);
    pack.frames.assign(1508, 1);
    for (const auto& [object, sprite] : objectSprites) pack.objects[static_cast<size_t>(object)].sprite = sprite;
    for (const auto& [sprite, frames] : spriteFrames) pack.frames[static_cast<size_t>(sprite)] = frames;
    return pack;
}

// The findings of a kind: (object, sprite, met) each.
std::set<std::tuple<int, int, bool>> Of(const Census& census, const PackGiven& pack, NeedKind kind) {
    std::set<std::tuple<int, int, bool>> out;
    for (const Finding& f : census.Check(pack))
        if (f.kind == kind) out.insert({f.object, f.sprite, f.met});
    return out;
}

// The controls screen keeps each page's sprite in element `page` of its
// variable 50, filled from its table's rows, and shows the first; its step
// plays the frame up to 3.
TEST(ContentCensus, SpritesFromATablesRowsAreShownWithTheObjectsFrameNeeds) {
    Fixture fixture;
    const Census census = fixture.Take(R"(
namespace {
constexpr int32_t kSprites = 50;
struct ControlRow {
    int32_t label;
    SpriteConstant sprite;
};
const ControlRow kControlRows[2] = {{1411, &Sprite<57>}, {1419, &Sprite<145>}};
}  // namespace
void BuildControlInstructionTexts(Self self, Self other, const Args&) {
    for (uint32_t row = 0; row < 2; ++row) {
        Tmp sprite = Element(Var(self, 50), row);
        Set(sprite, kControlRows[row].sprite());
    }
}
void Object198_Create(Self self, Self other) {
    RunScript(scripts::BuildControlInstructionTexts, self, other);
    Tmp first = Element(Var(self, kSprites), 0u);
    Set(Var(self, vrt::kVarSpriteIndex), first);
}
void Object198_Step(Self self, Self other) {
    if (LtInt(Var(self, vrt::kVarImageIndex), 3)) AddReal(Var(self, vrt::kVarImageIndex), 0.2);
}
)");
    EXPECT_EQ(census.SpritesSet(198), (std::set<int>{57, 145}));
    const auto found = Of(census, Pack({}, {{57, 4}}), NeedKind::Frames);
    EXPECT_EQ(found.count({198, 145, false}), 1u) << "145 has one frame where the step plays to 3";
    EXPECT_EQ(found.count({198, 57, true}), 1u);
}

// A downed actor gets up as the object its variable 119 holds (the code
// writes 6 or 347 there), shown as 34; the pick-up makes each row's object
// with that row's sprite, and no other row's.
TEST(ContentCensus, SpritesSetOnAnInstanceMadeOfAVariablesOrARowsObject) {
    Fixture fixture;
    const Census census = fixture.Take(R"(
namespace {
struct Replacement {
    int32_t kind;
    ConstantRef object, sprite;
};
Self Made(Self self) { return Var(self, 42).ToInstance(); }
}  // namespace
void Object22_Create(Self self, Self other) {
    ScriptValueInterface& kind = Var(self, 119);
    if (Is(kind, Object<37>())) Set(kind, Object<6>());
    if (Is(kind, Object<349>())) Set(kind, Object<347>());
}
void Object22_AnimationEnd(Self self, Self other) {
    Tmp made = CreateOf(X(self), Y(self), Var(self, 119));
    Self actor = InstanceOf(made);
    if (actor != nullptr) Set(Var(actor, vrt::kVarSpriteIndex), Truth(Var(self, 5)) ? Sprite<627>() : Sprite<34>());
}
bool PickUp(Self self, Kind kind) {
    const Replacement plain[] = {{0, Object<6>(), Sprite<43>()}, {7, Object<37>(), Sprite<138>()}};
    const Replacement variant[] = {{16, Object<349>(), Sprite<626>()}};
    const Replacement* rows = kind == Kind::Plain ? plain : variant;
    for (int i = 0; i < 2; ++i) {
        Tmp made = CreateAt(X(self), Y(self), rows[i].object);
        Set(Var(self, 42), made);
        if (Self r = Made(self)) Set(Var(r, vrt::kVarSpriteIndex), rows[i].sprite);
    }
    return true;
}
)");
    EXPECT_EQ(census.SpritesSet(6), (std::set<int>{34, 43, 627}));
    EXPECT_EQ(census.SpritesSet(347), (std::set<int>{34, 627}));
    EXPECT_EQ(census.SpritesSet(37), (std::set<int>{138}));
    EXPECT_EQ(census.SpritesSet(349), (std::set<int>{626}));
}

// The finish makes the player anew and hands it back the weapon the move
// shows, only on that test (directly, or through a helper given the new
// instance); a pack whose player record is that weapon brings it back to a
// player who held none. A sprite set on no test leaves no such need.
TEST(ContentCensus, ANewInstanceShowsThePacksSpriteWhereItsMakerHandsOneOnlyOnATest) {
    Fixture fixture;
    const Census census = fixture.Take(R"(
namespace {
void PlayerSprite204(Self move, Self player) {
    struct Pair {
        ConstantRef (*shown)();
        ConstantRef (*gives)();
    };
    static constexpr Pair kPairs[] = {{&Sprite<427>, &Sprite<19>}, {&Sprite<431>, &Sprite<15>}};
    for (const Pair& p : kPairs)
        if (Equal(Var(move, vrt::kVarSpriteIndex), p.shown())) Set(Var(player, vrt::kVarSpriteIndex), p.gives());
}
}  // namespace
void Object204_Step(Self self, Self other) {
    Self player = MakeInto42(self, X(self), Y(self), Object<0>());
    if (player != nullptr) PlayerSprite204(self, player);
}
void Object301_Step(Self self, Self other) {
    Self player = MakeInto42(self, X(self), Y(self), Object<0>());
    if (player != nullptr && Equal(Var(self, vrt::kVarSpriteIndex), Sprite<427>()))
        Set(Var(player, vrt::kVarSpriteIndex), Sprite<22>());
}
void Object202_Step(Self self, Self other) {
    Self player = MakeInto42(self, X(self), Y(self), Object<67>());
    if (player != nullptr) Set(Var(player, vrt::kVarSpriteIndex), Sprite<162>());
}
)");
    struct Case {
        const char* what;
        int object, sprite;
        bool met;
    };
    const Case kCases[] = {
        {"the player's record is a weapon a finish hands back", 0, 15, false},
        {"the one handed back directly on a test", 0, 22, false},
        {"bare hands", 0, 1, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const auto found = Of(census, Pack({{c.object, c.sprite}, {67, 162}}, {}), NeedKind::NewSprite);
        EXPECT_EQ(found, (std::set<std::tuple<int, int, bool>>{{c.object, c.sprite, c.met}}));
    }
}

// The texts a handler reaches: a number, a choice by the control scheme,
// a table's rows through a helper's parameter, what a helper returns, and
// the creation code's `text N`; a function no handler reaches shows none.
TEST(ContentCensus, TheTextsAReachedScreenShowsHaveTextLines) {
    Fixture fixture;
    fixture.Write("data/creation-code.txt",
                  "# comment: text 9999\ncode 12: stop if sequence; global 577 := text 1292; global 100 := text 1270\n");
    const Census census = fixture.Take(R"(
namespace {
struct Hint {
    int32_t keys, pad;
};
const Hint kHints[2] = {{1483, 1482}, {1487, 1486}};
void SetRowText(Self self, int32_t slot, uint32_t i, int32_t id) {
    Tmp text;
    if (id != 0) MakeText(text.handle(), id);
    Set(Element(Var(self, slot), i), text);
}
int32_t SecondText(uint32_t row) { return EqInt(Global(19), 1) ? 0 : 1469; }
int32_t ByScheme(int32_t controller, int32_t keys) { return EqInt(Global(19), 1) ? controller : keys; }
}  // namespace
void Object20_Draw(Self self, Self other) {
    Tmp title = draw::TextOf(1611);
    Tmp hint = draw::TextOf(EqInt(Global(19), 1) ? 1482 : 1860);
    for (uint32_t row = 0; row < 2; ++row) SetRowText(self, 143, row, kHints[row].keys);
    SetRowText(self, 222, 0, SecondText(0));
    const int32_t lying = ByScheme(1488, 1489);
    Tmp item = draw::TextOf(lying);
}
void NothingCallsThis(Self self) { Tmp lost = draw::TextOf(1999); }
)");
    const std::set<int> kShown = {1611, 1482, 1860, 1483, 1487, 1469, 1488, 1489, 1292, 1270};
    std::set<int> needed;
    for (const vgamecensus::Need& n : census.Needs())
        if (n.kind == NeedKind::Text) needed.insert(n.sprite);
    EXPECT_EQ(needed, kShown);
    PackGiven pack = Pack({}, {});
    pack.texts = {1611, 1482, 1483, 1487, 1469, 1488, 1489, 1292, 1270};
    EXPECT_EQ(Of(census, pack, NeedKind::Text).count({-1, 1860, false}), 1u) << "the swapped triggers' hint";
    EXPECT_EQ(Of(census, pack, NeedKind::Text).count({-1, 1611, true}), 1u);
}

// Texts a screen takes from an array of ids (the file's or the function's
// own), through a lambda it keeps that hands its parameter on to a text
// function, in a text call nested in another call's arguments, and in a
// function it hands over last in a struct's braces (the fade's end); a
// lambda that shows no text, and a function nothing calls, show none.
TEST(ContentCensus, TextsFromAnArrayALambdaAndAFunctionGivenInBraces) {
    Fixture fixture;
    const Census census = fixture.Take(R"(
namespace {
constexpr int32_t kHeadings[3] = {1626, 1627, 1625};
ScriptString LocalText(int32_t id) {
    Tmp text;
    MakeText(text.handle(), id);
    return vrt::StringOf(text);
}
void SetTextElement(Self self, int32_t slot, uint32_t i, int32_t id) {
    Tmp text;
    MakeText(text.handle(), id);
    Set(Element(Var(self, slot), i), text);
}
struct Fades {
    int32_t length;
    void (*fade)(Self, Self);
    void (*end)(Self, Self);
};
void RunFades(Self self, Self other, const Fades& f) { f.end(self, other); }
void CreditsEnd(Self, Self) { Tmp first = draw::TextOf(1637); }
void NothingCallsThis(Self) { Tmp lost = draw::TextOf(1998); }
}  // namespace
void Object572_Create(Self self, Self other) {
    for (uint32_t k = 0; k < 3; ++k) SetTextElement(self, 240, k, kHeadings[k]);
    const int32_t captions[2] = {1570, 1648};
    for (uint32_t i = 0; i < 2; ++i) SetTextElement(self, 119, i, captions[i]);
    auto lower = [](int32_t id) { return vrt::Builtin_string_lower(LocalText(id)); };
    auto next = [](int32_t n) { return n + 1; };
    SetString(Var(self, 451), lower(1640) + U"#");
    SetInt(Var(self, 452), next(1999));
    SetString(Var(self, 453), vrt::Builtin_string_upper(LocalText(1641)));
}
void Object572_Draw(Self self, Self other) { RunFades(self, other, {380, nullptr, CreditsEnd}); }
)");
    const std::set<int> kShown = {1626, 1627, 1625, 1570, 1648, 1640, 1641, 1637};
    std::set<int> needed;
    for (const vgamecensus::Need& n : census.Needs())
        if (n.kind == NeedKind::Text) needed.insert(n.sprite);
    EXPECT_EQ(needed, kShown);
}

// The rooms the code goes to or stores to go to, the creation code's
// `room N`, and a door's `room_next(current room)`: the room after the
// door's own in the pack's order, laid out or not.
TEST(ContentCensus, TheRoomsADoorOrARoomChangeLeadsToAreLaidOut) {
    Fixture fixture;
    fixture.Write("data/creation-code.txt",
                  "code 12: global 94 := room 14; global 574 := room 12\n"
                  "room 14\n"
                  "101646: while place_free(x + 1, y): image_xscale += 0.25; variable 78 := room_next(current room)\n");
    const Census census = fixture.Take(R"(
void Object20_KeyPress13(Self self, Self other) {
    vrt::Builtin_room_goto(Room<76>().value().GetRoom());
    Set(Global(94), Room<18>());
}
)",
                                       R"(
void Room79Code(Self self) { GoTo(self, Room<79>()); }
void GoTo(Self self, const ConstantRef& room) { vrt::Builtin_room_goto(room.value().GetRoom()); }
)");
    PackGiven pack = Pack({}, {});
    pack.order = {1, 12, 14, 15, 16, 18, 76, 79};
    pack.laidOut = {12, 14, 16, 76, 79};
    const std::set<std::tuple<int, int, bool>> expected = {
        {-1, 76, true}, {-1, 18, false}, {-1, 79, true}, {-1, 14, true}, {-1, 12, true}, {-1, 15, false}};
    EXPECT_EQ(Of(census, pack, NeedKind::Room), expected);
}

// A function kept in a struct's member and handed on beside the instance
// (`fade.endAction = RoomEnd;` then `DrawScreenFade(self, other, fade)`) is
// called: the text it shows, the room it goes to and the sprite it sets on
// the instance are counted.
TEST(ContentCensus, AFunctionAssignedToAMemberIsReadAsCalled) {
    Fixture fixture;
    const Census census = fixture.Take(R"(
namespace {
struct ScreenFade {
    int32_t length;
    void (*endAction)(Self, Self);
};
void DrawScreenFade(Self self, Self other, const ScreenFade& f) {
    if (f.endAction != nullptr) f.endAction(self, other);
}
void RoomEnd(Self w, Self) {
    Tmp notice = draw::TextOf(1701);
    Set(Var(w, vrt::kVarSpriteIndex), Sprite<88>());
    vrt::Builtin_room_goto(Room<30>().value().GetRoom());
}
}  // namespace
void Object545_Draw(Self self, Self other) {
    ScreenFade fade;
    fade.endAction = RoomEnd;
    DrawScreenFade(self, other, fade);
}
)");
    std::set<int> texts, rooms;
    for (const vgamecensus::Need& n : census.Needs()) {
        if (n.kind == NeedKind::Text) texts.insert(n.sprite);
        if (n.kind == NeedKind::Room) rooms.insert(n.sprite);
    }
    EXPECT_EQ(texts, std::set<int>{1701});
    EXPECT_EQ(rooms, std::set<int>{30});
    EXPECT_EQ(census.SpritesSet(545), std::set<int>{88});
}

// Ids built by arithmetic: a loop's variable (below a constant of the file,
// or up to a number), an index into a table (below its row count) give every
// id of their range; a value the scan cannot bound is said so.
TEST(ContentCensus, TextIdsBuiltByArithmeticOnABoundedValue) {
    Fixture fixture;
    const Census census = fixture.Take(R"(
namespace {
constexpr int kEntries = 3;
struct Start {
    int32_t level;
};
const Start kStarts[kEntries] = {{1}, {2}, {3}};
void SetLocalText(Self self, int32_t id) {
    Tmp text;
    MakeText(text.handle(), id);
}
void StoreStart(Self self, int32_t entry) {
    const Start& s = kStarts[entry];
    SetInt(Var(self, 5), s.level);
    SetLocalText(self, 1292 + entry);
}
}  // namespace
void Object176_Create(Self self, Self other) {
    for (uint32_t e = 0; e < kEntries; ++e) SetLocalText(self, 1270 + static_cast<int32_t>(e));
    for (int32_t n = 0; n <= 2; ++n) SetLocalText(self, 1369 + n);
    StoreStart(self, 0);
    SetLocalText(self, 1117 + 2 * Var(self, 5).ToInt());
    for (uint32_t k = 0; k < 3; ++k) SetLocalText(self, 1127 + 2 * static_cast<int32_t>(k));
}
)");
    const std::set<int> kShown = {1270, 1271, 1272, 1369, 1370, 1371, 1292, 1293, 1294, 1127, 1129, 1131};
    std::set<int> needed;
    for (const vgamecensus::Need& n : census.Needs())
        if (n.kind == NeedKind::Text) needed.insert(n.sprite);
    EXPECT_EQ(needed, kShown);
    ASSERT_EQ(census.DataTexts().size(), 1u);
    EXPECT_NE(census.DataTexts().front().find("1117 + 2 *"), std::string::npos) << census.DataTexts().front();
}

// A room need counts where a player reaches the code that names it: from
// the start room (the head of the order) through the objects placed in a
// reached room and those reached code makes, a menu's table of rooms, the
// creation code of a reached room, a door of a reached or laid-out room,
// and a destination chosen by a test of the room only where what runs it
// is placed in that room. The others stay listed, as not reached.
TEST(ContentCensus, ARoomNeedCountsOnlyWhereAPlayerReachesTheCodeThatNamesIt) {
    Fixture fixture;
    fixture.Write("data/creation-code.txt",
                  "code 20: global 94 := room 40\n"
                  "room 14\n"
                  "101646: variable 78 := room_next(current room)\n"
                  "room 8\n"
                  "117928: variable 78 := room_next(current room)\n"
                  "room 78\n"
                  "109524: variable 78 := room 80\n");
    fixture.Write("data/level-music.txt",
                  "select: room 14, room 44, -, -, -, -, \"\\\\Track13.mp3\"\n"
                  "advance: room 78, room 77, -, -, room 79, -\n");
    const Census census = fixture.Take(R"(
namespace {
struct Choice {
    int32_t action;
    ConstantRef (*room)();
};
struct Start {
    ConstantRef (*level)();
    ConstantRef (*second)();
};
struct EntryStarts {
    Start mode0, mode1;
};
constexpr EntryStarts kStarts[1] = {{{RoomOf<24>, RoomOf<16>}, {RoomOf<24>, RoomOf<24>}}};
struct RoomRow {
    ConstantRef (*from)();
    ConstantRef (*to)();
};
const RoomRow kLinkedRooms[] = {{RoomOf<13>, RoomOf<81>}};
}  // namespace
void Object20_Create(Self self, Self other) {
    Set(Global(94), Room<14>());
    Tmp made = CreateAt(0, 0, Object<30>());
    const Start& s = Truth(Var(self, 5)) ? kStarts[0].mode1 : kStarts[0].mode0;
    Set(Global(574), s.second());
}
void Object20_Step(Self self, Self other) {
    static const Choice kPage0[] = {{1, RoomOf<76>}};
    for (int i = 0; i < 1; ++i)
        if (Equal(Var(self, 62), Int(kPage0[i].action))) Set(*vrt::Builtins().room.value, kPage0[i].room());
}
void Object30_Step(Self self, Self other) { vrt::Builtin_room_goto(Room<50>().value().GetRoom()); }
void Object411_Create(Self self, Self other) { Set(Global(94), Room<92>()); }
void Object95_Step(Self self, Self other) {
    Tmp room = CurrentRoomShared();
    Tmp exit = CallScript(scripts::ExitDestinationForRoom, self, other, room);
    Tmp linked = CallScript(scripts::LinkedRoomForCurrentRoom, self, other);
}
void LinkedRoomForCurrentRoom(ValueHandle& result, Self, Self, const Args&) {
    for (const RoomRow& row : kLinkedRooms)
        if (Equal(CurrentRoomShared(), row.from())) {
            Return(result, row.to().handle());
            return;
        }
}
void ExitDestinationForRoom(ValueHandle& result, Self, Self, const Args& args) {
    Tmp destination = Share(Room<60>());
    if (Equal(args[0], Room<66>())) destination = Share(Room<80>());
    Return(result, std::move(destination));
}
)");
    PackGiven pack = Pack({}, {});
    pack.order = {1, 14, 15, 8, 9, 16, 20, 24, 40, 50, 60, 66, 76, 78, 80, 81, 92};
    pack.placed = {{1, {20}}, {14, {95}}, {66, {95}}};
    pack.laidOut = {1, 14, 50};
    struct Case {
        int room;
        bool met, reached;
    };
    const Case kCases[] = {
        {14, true, true},    // stored by the start room's title
        {76, false, true},   // the title's menu row
        {16, false, true},   // a row of the table a local row is taken from
        {24, false, true},
        {50, true, true},    // an object the title makes goes there
        {15, false, true},   // the door of room 14, which the title stores
        {60, false, true},   // the exit in room 14, on no test of the room
        {81, false, true},   // the member of a loop's row a script returns
        {9, false, false},   // the door of room 8, neither laid out nor reached
        {40, false, false},  // the creation code of room 20, not reached
        {92, false, false},  // object 411, neither placed nor made
        {80, false, false},  // the exit's destination only in room 66, not reached (nor room 78, whose door leads there)
        {44, false, true},   // the level chain after room 14, which a player reaches
        {77, false, false},  // the level chain after room 78, not reached
        {79, false, false},
    };
    std::map<int, std::pair<bool, bool>> found;
    for (const Finding& f : census.Check(pack))
        if (f.kind == NeedKind::Room) found[f.sprite] = {f.met, f.reached};
    EXPECT_EQ(found.size(), std::size(kCases));
    for (const Case& c : kCases) {
        SCOPED_TRACE("room " + std::to_string(c.room));
        ASSERT_EQ(found.count(c.room), 1u);
        EXPECT_EQ(found[c.room], std::make_pair(c.met, c.reached));
    }
    // A player who reaches room 66 (a door of the laid-out room 14 leading
    // there) reaches the exit's destination from it.
    pack.order = {1, 14, 66, 8, 9, 16, 20, 24, 40, 50, 60, 76, 78, 80, 81, 92};
    found.clear();
    for (const Finding& f : census.Check(pack))
        if (f.kind == NeedKind::Room) found[f.sprite] = {f.met, f.reached};
    EXPECT_EQ(found[80], std::make_pair(false, true));
}

}  // namespace
