// Saved games and screenshots: the round trip across persistent rooms, the
// refusals (another version or game, short or damaged files, huge counts),
// secure mode, the save and load keys, and BMP screenshots.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/PlatformBitmap.h"
#include "core/Stream.h"
#include "graphics/RecordingGraphics.h"
#include "kxtest/Pictures.h"
#include "run/tests/RunTestSupport.h"

namespace tarvo::runtest {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A layer whose screen is a 3 x 2 picture (or, with noWidth, a region of
// no width: a picture of 0 x 2 without pixels).
class ScreenLayer : public RecordingGraphicsLayer {
public:
    ScreenLayer() : RecordingGraphicsLayer(false) {}
    std::unique_ptr<TBITMAP> D3DScreenshotFull() override {
        if (!hasScreen) return nullptr;
        if (noWidth) return SCREEN_PICTURE_WITHOUT_PIXELS(0, 2);
        auto b = std::make_unique<TBITMAP>();
        b->width = 3;
        b->height = 2;
        b->pixels = {0xff0000ffu, 0xff00ff00u, 0xffff0000u, 0xff000000u, 0xffffffffu, 0xff808080u};
        return b;
    }
    bool hasScreen = true;
    bool noWidth = false;
};

class SavedGame : public RunGame {
protected:
    void SetUp() override {
        RunGame::SetUp();
        RUN_HOOKS().drawRoom = nullptr;
        folder = fs::temp_directory_path() / ("kx_runloop_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        previous = fs::current_path();
        fs::current_path(folder);
        SetGraphicsLayer(&screen);
        GAME_ID = 4242;

        // Room 0 and room 1 are persistent, room 2 is not; each holds one
        // instance of its own object.
        for (int k = 0; k < 3; ++k) {
            objects[k] = Object();
            rooms[k] = Room(30, "", k < 2);
            Place(rooms[k], objects[k], 10 * k, 0);
        }
        On(objects[0], kOther, kRoomStart, "trace('room start 0')");
        On(objects[0], kCreate, 0, "trace('create 0')");
        Order({rooms[0], rooms[1], rooms[2]});
        Start();
        TakeTrace();
    }
    void TearDown() override {
        SetGraphicsLayer(nullptr);
        fs::current_path(previous);
        fs::remove_all(folder);
        RunGame::TearDown();
    }

    static CINSTANCE* InstanceOf(CROOM* room, int32_t object) { return room->OBJ_INSTANCE(object, 0); }

    // The state a load may change, as text, to compare before and after.
    static std::string State() {
        std::string s = std::to_string(CURRENT_ROOM) + "|" + std::to_string(SCORE) + "|" + std::to_string(LIVES) +
                        "|" + std::to_string(HEALTH) + "|" + std::to_string(ROOM_MAXID) + "|" +
                        std::to_string(RUN_ROOM_LIST.size()) + "|" + std::to_string(reinterpret_cast<uintptr_t>(RUN_ROOM));
        for (const auto& room : RUN_ROOM_LIST) {
            s += room ? "[" : "[-";
            if (room)
                for (CINSTANCE* i : room->INSTANCES().ITEMS()) s += std::to_string(i->id) + "@" + std::to_string(i->x) + ",";
            s += "]";
        }
        std::string globals;
        VARIABLE_GLOBAL_SAVETOBYTES(globals);
        return s + "|" + std::to_string(std::hash<std::string> {}(globals));
    }

    int32_t objects[3] {};
    int32_t rooms[3] {};
    fs::path folder, previous;
    ScreenLayer screen;
};

TEST_F(SavedGame, ALoadContinuesInTheSavedRoomWithEveryPersistentRoomAsSaved) {
    InstanceOf(RUN_ROOM, objects[0])->SETPOSITION(11, 0);
    SWITCHROOM(rooms[1]);
    InstanceOf(RUN_ROOM, objects[1])->SETPOSITION(21, 0);
    SCORE = 7;
    LIVES = 3;
    HEALTH = 55.5;
    DRAW_AUTOMATIC = false;  // "set_automatic_draw"(0): kept for saved games
    VARIABLE_GLOBAL_SETVAR(100003, 0, RVALUE::Real(9));
    const int32_t savedMaxId = ROOM_MAXID;
    COMMAND_SAVEGAME("game.sav");
    ASSERT_TRUE(fs::exists(folder / "game.sav"));

    SWITCHROOM(rooms[0]);
    InstanceOf(RUN_ROOM, objects[0])->SETPOSITION(12, 0);
    SWITCHROOM(rooms[2]);
    SCORE = 1;
    LIVES = 1;
    DRAW_AUTOMATIC = true;
    VARIABLE_GLOBAL_SETVAR(100003, 0, RVALUE::Real(1));
    ++ROOM_MAXID;
    TakeTrace();

    COMMAND_LOADGAME("game.sav");
    EXPECT_TRUE(TakeTrace().empty());  // no room or create events
    EXPECT_EQ(CURRENT_ROOM, rooms[1]);
    ASSERT_NE(RUN_ROOM, nullptr);
    EXPECT_EQ(RUN_ROOM, RUN_ROOM_LIST[static_cast<size_t>(rooms[1])].get());
    EXPECT_EQ(&CURRENT_INSTANCES(), &RUN_ROOM->INSTANCES());
    EXPECT_EQ(InstanceOf(RUN_ROOM, objects[1])->x, 21);
    EXPECT_EQ(InstanceOf(RUN_ROOM_LIST[static_cast<size_t>(rooms[0])].get(), objects[0])->x, 11);
    EXPECT_EQ(RUN_ROOM_LIST[static_cast<size_t>(rooms[2])], nullptr);
    EXPECT_EQ(SCORE, 7);
    EXPECT_EQ(LIVES, 3);
    EXPECT_EQ(HEALTH, 55.5);
    EXPECT_FALSE(DRAW_AUTOMATIC);
    EXPECT_EQ(ROOM_MAXID, savedMaxId);
    RVALUE g;
    ASSERT_TRUE(VARIABLE_GLOBAL_GETVAR(100003, 0, g));
    EXPECT_EQ(g.real, 9);

    // The game goes on in the restored room, and a save of it reads the same.
    DOASTEP();
    COMMAND_SAVEGAME("again.sav");
    COMMAND_LOADGAME("again.sav");
    EXPECT_EQ(InstanceOf(RUN_ROOM, objects[1])->x, 21);
}

TEST_F(SavedGame, TheLoopLoadsAfterTheStepAndTheKeysSaveAndLoadAtOnce) {
    OPTION_SAVEKEY = true;
    IO_KEY_LAST_SET(116);  // F5
    DOASTEP();
    EXPECT_EQ(IO_KEY_LAST_GET(), 0);
    ASSERT_TRUE(fs::exists(folder / "_save4242.sav"));

    SWITCHROOM(rooms[2]);
    SCORE = 3;
    IO_KEY_LAST_SET(117);  // F6: loaded before the rest of this step
    DOASTEP();
    EXPECT_EQ(CURRENT_ROOM, rooms[0]);
    EXPECT_EQ(SCORE, 0);

    // The load built-in asks the loop.
    SWITCHROOM(rooms[2]);
    LOAD_GAMENAME = "_save4242.sav";
    NEW_ROOM = NEW_ROOM_LOAD;
    RunSteps(1);  // applied before the first turn
    EXPECT_EQ(RUN_STEP_COUNT(), 1);
}

TEST_F(SavedGame, ARefusedOrDamagedFileChangesNothing) {
    COMMAND_SAVEGAME("good.sav");
    const std::vector<uint8_t> good = ReadFile(folder / "good.sav");
    ASSERT_GT(good.size(), 40u);
    SWITCHROOM(rooms[2]);
    SCORE = 99;
    VARIABLE_GLOBAL_SETVAR(100001, 0, RVALUE::String("before"));
    const std::string before = State();

    const auto patched = [&](size_t at, int32_t value) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data() + at, &value, 4);
        return b;
    };
    // Offset of the room count: the header (9 int32, a double, a boolean)
    // and the global variable block (booleans take four bytes).
    CSTREAM globals;
    VARIABLE_GLOBAL_INIT();
    VARIABLE_GLOBAL_SAVETOSTREAM(globals);
    const size_t roomCount = 4 * 6 + 8 + 4 * 2 + 4 + globals.Size();
    VARIABLE_GLOBAL_SETVAR(100001, 0, RVALUE::String("before"));
    ASSERT_EQ(State(), before);
    int32_t storedCount = 0;
    std::memcpy(&storedCount, good.data() + roomCount, 4);
    ASSERT_EQ(storedCount, 3);

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    const std::string failed = "Failed to load game from file case.sav";
    std::vector<Case> cases = {
        {"version 541", patched(0, 541), "Cannot load game saved with other version."},
        {"another game", patched(4, 4243), "This is a save file for a different game!"},
        {"empty", {}, failed.c_str()},
        {"huge room count", patched(roomCount, 0x7fffffff), failed.c_str()},
        {"negative room count", patched(roomCount, -1), failed.c_str()},
        {"current room beyond the list", patched(8, 7), failed.c_str()},
        // Room 2 was not running when saved: its entry is absent.
        {"current room without an entry", patched(8, 2), failed.c_str()},
        {"no room entries", patched(roomCount, 0), failed.c_str()},
    };
    // Cuts of the file inside every header item, through the global
    // variable block (most of the file: its declaration flags), and inside
    // every item of the rooms and the two counters at the end.
    std::vector<size_t> cuts;
    for (size_t n = 1; n < 64; ++n) cuts.push_back(n);
    for (size_t n = 64; n + 400 < good.size(); n += 1021) cuts.push_back(n);
    for (size_t n = good.size() > 400 ? good.size() - 400 : 64; n < good.size(); ++n) cuts.push_back(n);
    for (size_t n : cuts)
        cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)),
                         failed.c_str()});

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + std::to_string(c.bytes.size()) + " bytes)");
        WriteFile(folder / "case.sav", c.bytes);
        ERROR_MEMO_CLEAR();
        COMMAND_LOADGAME("case.sav");
        EXPECT_NE(ERROR_MEMO_TEXT().find(c.message), std::string::npos) << ERROR_MEMO_TEXT();
        EXPECT_EQ(State(), before);
    }

    // A missing file: nothing, not even a message.
    ERROR_MEMO_CLEAR();
    COMMAND_LOADGAME("missing.sav");
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
    EXPECT_EQ(State(), before);

    // The intact file still loads.
    COMMAND_LOADGAME("good.sav");
    EXPECT_EQ(CURRENT_ROOM, rooms[0]);
}

// A global whose value record states a kind other than real and string
// loads with its kind, real and string as stored.
TEST_F(SavedGame, AValueOfAnotherKindLoads) {
    RVALUE stored = RVALUE::Real(12345.5);
    stored.str = "kept";
    VARIABLE_GLOBAL_SETVAR(100001, 0, stored);
    COMMAND_SAVEGAME("kind.sav");
    std::vector<uint8_t> bytes = ReadFile(folder / "kind.sav");
    const double real = 12345.5;
    const auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(&real),
                                reinterpret_cast<const uint8_t*>(&real) + 8);
    ASSERT_NE(at, bytes.end());
    const int32_t kind = 2;
    std::memcpy(&*(at - 4), &kind, 4);
    WriteFile(folder / "kind.sav", bytes);
    VARIABLE_GLOBAL_INIT();
    ERROR_MEMO_CLEAR();
    COMMAND_LOADGAME("kind.sav");
    EXPECT_EQ(ERROR_MEMO_TEXT(), "");
    RVALUE v;
    ASSERT_TRUE(VARIABLE_GLOBAL_GETVAR(100001, 0, v));
    EXPECT_EQ(v.kind, 2);
    EXPECT_EQ(v.real, 12345.5);
    EXPECT_EQ(v.str, "kept");
}

TEST_F(SavedGame, SecureModeRefusesFoldersAndAFailedSaveKeepsTheOldFile) {
    SECURE_MODE = true;
    fs::create_directories(folder / "sub");
    ERROR_MEMO_CLEAR();
    COMMAND_SAVEGAME("sub/game.sav");
    EXPECT_FALSE(fs::exists(folder / "sub" / "game.sav"));
    EXPECT_NE(ERROR_MEMO_TEXT().find("In secure mode you cannot save game to file sub/game.sav"), std::string::npos);
    COMMAND_SAVEGAME("sub\\game.sav");
    EXPECT_FALSE(fs::exists(folder / "sub\\game.sav"));
    // The messages name the file as it was given.
    EXPECT_NE(ERROR_MEMO_TEXT().find("In secure mode you cannot save game to file sub\\game.sav"), std::string::npos)
        << ERROR_MEMO_TEXT();
    COMMAND_SAVEGAME("game.sav");  // no folder: the current one
    EXPECT_TRUE(fs::exists(folder / "game.sav"));
    SECURE_MODE = false;

    // Saving twice overwrites.
    SCORE = 5;
    COMMAND_SAVEGAME("game.sav");
    SCORE = 0;
    COMMAND_LOADGAME("game.sav");
    EXPECT_EQ(SCORE, 5);

    ERROR_MEMO_CLEAR();
    COMMAND_SAVEGAME("no/such/folder/game.sav");
    EXPECT_NE(ERROR_MEMO_TEXT().find("Failed to save game to file no/such/folder/game.sav"), std::string::npos);
    COMMAND_SAVEGAME("no/such\\folder.sav");
    EXPECT_NE(ERROR_MEMO_TEXT().find("Failed to save game to file no/such\\folder.sav"), std::string::npos)
        << ERROR_MEMO_TEXT();
    fs::create_directories(folder / "a\\folder.sav");  // exists, and does not read
    COMMAND_LOADGAME("a\\folder.sav");
    EXPECT_NE(ERROR_MEMO_TEXT().find("Failed to load game from file a\\folder.sav"), std::string::npos)
        << ERROR_MEMO_TEXT();

    // A save that cannot replace the file (here a folder stands in its
    // place) leaves what was there, and no partial file behind.
    fs::create_directories(folder / "taken.sav" / "inside");
    COMMAND_SAVEGAME("taken.sav");
    EXPECT_TRUE(fs::is_directory(folder / "taken.sav" / "inside"));
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(folder)) entries += e.path().filename().string().rfind("taken", 0) == 0;
    EXPECT_EQ(entries, 1u);
}

TEST_F(SavedGame, ScreenshotsAreBmpFilesWhateverTheirName) {
    COMMAND_SCREENSHOT("shot.png");
    const std::vector<uint8_t> bytes = ReadFile(folder / "shot.png");
    ASSERT_GT(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    std::string error;
    auto decoded = DecodeBmp(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, 3);
    EXPECT_EQ(decoded->height, 2);
    EXPECT_EQ(decoded->Pixel(1, 0) & 0xffffffu, 0x00ff00u);
    EXPECT_EQ(decoded->Pixel(2, 1) & 0xffffffu, 0x808080u);
    EXPECT_EQ(kxtest::IdentifyPicture((folder / "shot.png").string()), "BMP3 3x2");

    ERROR_MEMO_CLEAR();
    COMMAND_SCREENSHOT("");
    EXPECT_NE(ERROR_MEMO_TEXT().find("Trying to save screen to empty image file name."), std::string::npos);

    screen.hasScreen = false;
    COMMAND_SCREENSHOT("none.bmp");
    EXPECT_FALSE(fs::exists(folder / "none.bmp"));
    screen.hasScreen = true;
    // A screen of no width writes nothing; the older picture stays.
    screen.noWidth = true;
    COMMAND_SCREENSHOT("shot.png");
    COMMAND_SCREENSHOT("flat.bmp");
    EXPECT_EQ(ReadFile(folder / "shot.png"), bytes);
    EXPECT_FALSE(fs::exists(folder / "flat.bmp"));
    screen.noWidth = false;

    // F2 takes the first free number from 100.
    OPTION_SCREENSHOTKEY = true;
    WriteFile(folder / "screenshot100.bmp", {1});
    IO_KEY_LAST_SET(113);
    DOASTEP();
    EXPECT_EQ(kxtest::IdentifyPicture((folder / "screenshot101.bmp").string()), "BMP3 3x2");
    EXPECT_EQ(ReadFile(folder / "screenshot100.bmp").size(), 1u);
}

}  // namespace
}  // namespace tarvo::runtest
