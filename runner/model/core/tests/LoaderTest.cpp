#include "core/tests/PackageTestSupport.h"
#include "QrbWriter.h"
#include "SampleGame.h"
#include "core/Options.h"
#include "core/RunGlobals.h"
#include "objects/Action.h"
#include "objects/Object.h"
#include "objects/TimeLine.h"
#include "resources/Background.h"
#include "resources/DataFile.h"
#include "resources/Extension.h"
#include "resources/Font.h"
#include "resources/Help.h"
#include "resources/Path.h"
#include "world/Room.h"
#include "resources/Script.h"
#include "resources/Sound.h"
#include "resources/Sprite.h"

#include <SDL.h>
#include <cstring>
#include <fstream>
#include <utility>
#include <unistd.h>

namespace {
using namespace tarvo;
using pkgtest::PackageTest;

void PutInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

const char* const kSectionTexts[] = {"Loading extension packages", "Loading sounds", "Loading sprites",
                                     "Loading backgrounds", "Loading paths", "Loading scripts",
                                     "Loading fonts", "Loading time lines", "Loading objects",
                                     "Loading rooms", "Loading included files", "Loading help",
                                     "Loading library init code", "Loading room order"};

bool NothingLoaded() {
    return SPRITE_LIST.NUMBER == 0 && SOUND_LIST.NUMBER == 0 && OBJECT_NUMBER() == 0 && ROOM_NUMBER() == 0 &&
           EXTENSION_NUMBER == 0 && DATAFILE_NUMBER() == 0 && ROOMNUMB == 0 && GAME_ID == 0 && !DEBUGMODE &&
           OPTION_CONST_NUMB == 0 && !OPTION_FULLSCREEN && LIBNUMB == 0;
}

TEST_F(PackageTest, MinimalPackageLoadsWithEveryProgressStepInOrder) {
    ASSERT_TRUE(LoadBytes(qrb::BuildPackage(qrb::MinimalGame()))) << ::testing::PrintToString(Errors());
    EXPECT_EQ(GAME_ID, 4242);
    EXPECT_EQ(ROOM_NUMBER(), 1);
    EXPECT_EQ(ROOM_FIRST(), 0);
    EXPECT_EQ(SPRITE_LIST.NUMBER, 0);
    // A package without images logs them as missing and still loads.
    EXPECT_EQ(Errors(), (std::vector<std::string> {"Could not Load Image : option_backimage | Option_Load",
                                                  "Could not Load Image : option_frontimage | Option_Load",
                                                  "Could not Load Image : option_loadimage | Option_Load"}));
    std::vector<std::string> expected = {"Loading"};
    for (const char* t : kSectionTexts) expected.push_back(t);
    EXPECT_EQ(Progress(), expected);
    EXPECT_EQ(graphics_.CallsNamed("GRAPHICS_INIT_SDL").size(), 1u);
}

TEST_F(PackageTest, PackageWithoutRoomsFailsAtTheRoomOrder) {
    qrb::Game g;
    ASSERT_FALSE(LoadBytes(qrb::BuildPackage(g)));
    EXPECT_EQ(Progress().back(), "Loading room order");
    EXPECT_EQ(Errors().back(), "Error: Error in resource data. | LoadActualGame");
}

TEST_F(PackageTest, ARoomOrderNamingAMissingRoomLoads) {
    qrb::Game g = qrb::MinimalGame();
    g.room_order = {0, 7};
    ASSERT_TRUE(LoadBytes(qrb::BuildPackage(g))) << ::testing::PrintToString(Errors());
    EXPECT_EQ(ROOM_LAST(), 7);
    for (const std::string& e : Errors()) EXPECT_EQ(e.find("resource data"), std::string::npos) << e;
}

TEST_F(PackageTest, HeaderRefusals) {
    struct Row {
        int32_t magic, version;
        std::string error;
    } rows[] = {{1234320, 700, "Error: Not a valid game file. | Tarvo70.LoadGameData"},
                {1234321, 702, "Error: Wrong version number. | Tarvo70.LoadGameData"},
                {1234321, 600, "Error: Wrong version number. | Tarvo70.LoadGameData"}};
    for (const Row& r : rows) {
        std::vector<uint8_t> bytes = qrb::BuildPackage(qrb::MinimalGame());
        PutInt(bytes, 0, r.magic);
        PutInt(bytes, 4, r.version);
        graphics_.calls.clear();
        EXPECT_FALSE(LoadBytes(bytes));
        EXPECT_EQ(Errors().back(), r.error);
        EXPECT_TRUE(graphics_.calls.empty());  // refused before SDL starts
        EXPECT_TRUE(NothingLoaded());          // and before anything is read
    }
}

TEST_F(PackageTest, OptionsSectionRefusedAndSdlFailureReported) {
    std::vector<uint8_t> bytes = qrb::BuildPackage(qrb::MinimalGame());
    PutInt(bytes, 12, 701);  // the options version
    EXPECT_FALSE(LoadBytes(bytes));
    EXPECT_EQ(Errors().back(), "Error: Error in resource data. | Tarvo70.LoadGameData");

    graphics_.initSdlResult = false;
    graphics_.lastError = "no video device";
    EXPECT_FALSE(LoadBytes(qrb::BuildPackage(qrb::MinimalGame())));
    EXPECT_EQ(Errors().back(), "Error: Failed to initialize SDL.no video device | Tarvo70.LoadGameData");
}

TEST_F(PackageTest, TruncatedOrMissingFilesAreReadErrors) {
    std::vector<uint8_t> bytes = qrb::BuildPackage(qrb::FullGame());
    for (size_t keep : {size_t(0), size_t(6), size_t(40), bytes.size() / 2, bytes.size() - 1}) {
        EXPECT_FALSE(LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + keep))) << keep;
        EXPECT_EQ(Errors().back(), "Error: Cannot read the game file. | LoadGame") << keep;
    }
    EXPECT_FALSE(TARVO70_LOADGAME(pkgtest::Scratch() + "/no-such.qrb"));
    EXPECT_EQ(Errors().back(), "Unable to load Game File : " + pkgtest::Scratch() + "/no-such.qrb | LoadGame");
}

TEST_F(PackageTest, ExtraBytesBehindTheBodyAndTheRoomOrderAreIgnored) {
    qrb::Game g = qrb::MinimalGame();
    qrb::Body body = qrb::BuildBody(g);
    body.bytes.insert(body.bytes.end(), {1, 2, 3, 4, 5});
    std::vector<uint8_t> bytes = qrb::WrapBody(g, body);
    bytes.insert(bytes.end(), 100, 0xEE);
    EXPECT_TRUE(LoadBytes(bytes));
}

TEST_F(PackageTest, NoFillersPutTheSeedThirdAndDescramblingAtThirteen) {
    qrb::Game g = qrb::MinimalGame();
    g.leading_fillers = g.trailing_fillers = 0;
    qrb::Body body = qrb::BuildBody(g);
    EXPECT_EQ(body.scramble_from, 13u);
    int32_t seed;
    std::memcpy(&seed, body.bytes.data() + 8, 4);
    EXPECT_EQ(seed, g.seed);
    EXPECT_TRUE(LoadBytes(qrb::WrapBody(g, body)));
}

// Each section's version replaced: loading stops at that section's progress
// step with the loader's message; what the sections before it built is not
// torn down (the run ends), and no later section is read.
TEST_F(PackageTest, EachDamagedSectionStopsTheLoadAtItsStep) {
    const qrb::Game g = qrb::FullGame();
    const qrb::Body clean = qrb::BuildBody(g);
    ASSERT_EQ(clean.section_offsets.size(), 14u);
    ASSERT_FALSE(g.sounds.empty());
    ASSERT_FALSE(g.rooms.empty());
    for (size_t s = 0; s < 14; ++s) {
        CLEAR_LOADED_GAME();
        qrb::Body body = clean;
        PutInt(body.bytes, body.section_offsets[s], 12345);
        EXPECT_FALSE(LoadBytes(qrb::WrapBody(g, body))) << kSectionTexts[s];
        EXPECT_EQ(Progress().back(), kSectionTexts[s]);
        EXPECT_EQ(Errors().back(), "Error: Error in resource data. | LoadActualGame") << kSectionTexts[s];
        EXPECT_EQ(GAME_ID, g.game_id) << kSectionTexts[s];
        EXPECT_EQ(SOUND_NUMBER(), s > 1 ? static_cast<int32_t>(g.sounds.size()) : 0) << kSectionTexts[s];
        EXPECT_EQ(ROOM_NUMBER(), s > 9 ? static_cast<int32_t>(g.rooms.size()) : 0) << kSectionTexts[s];
    }
}

// A compressed block may inflate to what its record declares (a frame's
// width x height pixels, a font atlas's bytes) and a little more; a block
// that inflates far beyond that is refused while inflating, before it costs
// more than the record can use.
TEST_F(PackageTest, BlocksInflatingFarBeyondTheirRecordAreRefused) {
    struct Case {
        const char* what;
        size_t extraBytes;
        bool loads;
    } cases[] = {
        {"frame", 0, true},
        {"frame", 4000, true},
        {"frame", 16u << 20, false},
        {"atlas", 4000, true},
        {"atlas", 16u << 20, false},
    };
    for (const Case& c : cases) {
        qrb::Game g = qrb::FullGame();
        if (std::string(c.what) == "frame")
            g.sprites[0].frames[1].pixels.resize(g.sprites[0].frames[1].pixels.size() + c.extraBytes / 4);
        else
            g.fonts[0].atlas.resize(g.fonts[0].atlas.size() + c.extraBytes);
        EXPECT_EQ(LoadBytes(qrb::BuildPackage(g)), c.loads) << c.what << " " << c.extraBytes;
        if (c.loads) {
            EXPECT_EQ(SPRITE_LIST.NUMBER, 3) << c.what;
        } else {
            EXPECT_EQ(Errors().back(), "Error: Cannot read the game file. | LoadGame") << c.what;
        }
        CLEAR_LOADED_GAME();
    }
    EXPECT_EQ(CSTREAM::DeclaredBlockLimit(-1), 0u);
    EXPECT_EQ(CSTREAM::DeclaredBlockLimit(int64_t{CSTREAM::kMaxInflated} + 1), 0u);
    EXPECT_EQ(CSTREAM::DeclaredBlockLimit(int64_t{CSTREAM::kMaxInflated}), CSTREAM::kMaxInflated);
}

// Sounds, included files, extension files and the help text state no size
// before their blocks: together the sections may inflate to what one zlib
// pass can make of the package file, and never less than 64 MiB. A small
// package whose blocks (compressed twice) inflate further is refused once
// the total passes that, as a file that cannot be read; a script may
// inflate to its source limit only.
TEST_F(PackageTest, APackageInflatingFarBeyondItsSizeIsRefused) {
    constexpr size_t MiB = size_t(1) << 20;
    const std::string tooMuch = "Error: Cannot read the game file. | LoadGame";
    struct Case {
        const char* what;
        std::vector<size_t> mebibytes;  // zero bytes of each block
        const char* error;              // nullptr: the package loads
    } cases[] = {
        {"included file", {40}, nullptr},
        {"included file", {40, 40}, tooMuch.c_str()},
        {"sound", {80}, tooMuch.c_str()},
        {"extension file", {24, 24, 24}, tooMuch.c_str()},
        {"script", {17}, "Error: Cannot read the game file. | LoadGame"},
    };
    for (const Case& c : cases) {
        qrb::Game g = qrb::FullGame();
        for (size_t i = 0; i < c.mebibytes.size(); ++i) {
            const size_t bytes = c.mebibytes[i] * MiB;
            const std::string what = c.what, name = "big" + std::to_string(i);
            if (what == "included file") {
                qrb::DataFile f;
                f.name = name + ".bin";
                f.data.assign(bytes, 0);
                g.datafiles.push_back(std::move(f));
            } else if (what == "sound") {
                g.sounds.front().data = std::vector<uint8_t>(bytes, 0);
            } else if (what == "extension file") {
                if (g.extensions.empty()) g.extensions.emplace_back();
                qrb::ExtFile f;
                f.file_name = name + ".dat";
                f.contents.assign(bytes, 0);
                g.extensions.front().files.push_back(std::move(f));
            } else {
                g.scripts.front().text.assign(bytes, ' ');
            }
        }
        const std::vector<uint8_t> package = qrb::BuildPackage(g);
        // Small enough that the 64 MiB floor is its budget.
        EXPECT_LT(package.size() * InflateBudget::kDeflateRatio, InflateBudget::kFloor) << c.what;
        EXPECT_EQ(LoadBytes(package), c.error == nullptr) << c.what << " x" << c.mebibytes.size();
        if (c.error != nullptr) {
            EXPECT_EQ(Errors().back(), c.error) << c.what;
        }
        CLEAR_LOADED_GAME();
    }
    EXPECT_EQ(InflateBudget::PackageBudget(5600), InflateBudget::kFloor);
    EXPECT_EQ(InflateBudget::PackageBudget(MiB), 1032 * MiB);
    EXPECT_EQ(InflateBudget::PackageBudget(SIZE_MAX / 2), SIZE_MAX);
}

// Counts that the bytes left cannot hold: refused, never allocated.
TEST_F(PackageTest, HugeCountsAreRefused) {
    const qrb::Game g = qrb::FullGame();
    const qrb::Body clean = qrb::BuildBody(g);
    for (size_t s : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 12u, 13u}) {  // the plain lists
        for (int32_t count : {0x7FFFFFFF, 100000000, -5}) {
            qrb::Body body = clean;
            PutInt(body.bytes, body.section_offsets[s] + 4, count);
            EXPECT_FALSE(LoadBytes(qrb::WrapBody(g, body))) << kSectionTexts[s] << " " << count;
            // A count the bytes left cannot hold is data that ends early;
            // one below 0 is refused as damaged.
            EXPECT_EQ(Errors().back(), count < 0 ? "Error: Error in resource data. | LoadActualGame"
                                                 : "Error: Cannot read the game file. | LoadGame")
                << kSectionTexts[s];
        }
    }
    // The filler counts of the body.
    for (size_t at : {0u, 4u}) {
        qrb::Body body = clean;
        PutInt(body.bytes, at, 0x40000000);
        EXPECT_FALSE(LoadBytes(qrb::WrapBody(g, body)));
        EXPECT_EQ(Errors().back(), "Error: Cannot read the game file. | LoadGame");
    }
}

// The body of `g` with section `s` replaced by its version, `count` and
// `count` zero words: empty slots of a flagged list, empty texts of the
// library init code.
std::vector<uint8_t> WithEmptyEntries(const qrb::Game& g, size_t s, int32_t count) {
    qrb::Body body = qrb::BuildBody(g);
    const auto from = body.bytes.begin() + static_cast<std::ptrdiff_t>(body.section_offsets[s]);
    const auto to = body.bytes.begin() + static_cast<std::ptrdiff_t>(body.section_offsets[s + 1]);
    std::vector<uint8_t> section(from, from + 4);
    section.resize(8 + static_cast<size_t>(count) * 4, 0);
    PutInt(section, 4, count);
    body.bytes.erase(from, to);
    body.bytes.insert(body.bytes.begin() + static_cast<std::ptrdiff_t>(body.section_offsets[s]), section.begin(),
                      section.end());
    return qrb::WrapBody(g, body);
}

// A list holds at most RESOURCE_LIST_LIMIT entries: a package of that many
// empty slots loads, one more is refused with the loader's message.
TEST_F(PackageTest, ListsHoldAtMostTheLimit) {
    struct Row {
        size_t section;
        int32_t (*number)();
    } rows[] = {{1, [] { return SOUND_NUMBER(); }},       {2, [] { return SPRITE_LIST.NUMBER; }},
                {3, [] { return BACKGROUND_LIST.NUMBER; }}, {4, [] { return PATH_LIST.NUMBER; }},
                {5, [] { return SCRIPT_LIST.NUMBER; }},     {6, [] { return FONT_LIST.NUMBER; }},
                {7, [] { return TIMELINE_LIST.NUMBER; }},   {8, [] { return OBJECT_NUMBER(); }},
                {12, [] { return LIBNUMB; }}};
    const qrb::Game g = qrb::MinimalGame();
    for (const Row& r : rows) {
        SCOPED_TRACE(kSectionTexts[r.section]);
        ASSERT_TRUE(LoadBytes(WithEmptyEntries(g, r.section, RESOURCE_LIST_LIMIT)));
        EXPECT_EQ(r.number(), RESOURCE_LIST_LIMIT);
        if (r.section == 1) {
            EXPECT_FALSE(SOUND_EXISTS(RESOURCE_LIST_LIMIT - 1));
            EXPECT_EQ(SOUND_NAME(0), "<undefined>");
        }
        CLEAR_LOADED_GAME();
        EXPECT_FALSE(LoadBytes(WithEmptyEntries(g, r.section, RESOURCE_LIST_LIMIT + 1)));
        EXPECT_EQ(Progress().back(), kSectionTexts[r.section]);
        EXPECT_EQ(Errors().back(), "Error: Error in resource data. | LoadActualGame");
        CLEAR_LOADED_GAME();
    }
}

// Bytes this process has read from files so far.
uint64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

// A package file is read in place: a large file with a wrong magic costs its
// header, and a large tail behind a valid package is counted, never read.
TEST_F(PackageTest, PackageFilesAreReadInPlaceHeaderFirst) {
    const std::string path = pkgtest::Scratch() + "/large.qrb";
    const off_t tail = off_t(100) << 20;
    pkgtest::WriteFile(path, {0x11, 0x22, 0x33, 0x44, 0xBC, 0x02, 0x00, 0x00});
    ASSERT_EQ(::truncate(path.c_str(), tail), 0);
    uint64_t before = BytesRead();
    EXPECT_FALSE(TARVO70_LOADGAME(path));
    EXPECT_LT(BytesRead() - before, 65536u);
    EXPECT_EQ(Errors().back(), "Error: Not a valid game file. | Tarvo70.LoadGameData");

    const std::vector<uint8_t> bytes = qrb::BuildPackage(qrb::MinimalGame());
    pkgtest::WriteFile(path, bytes);
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(bytes.size()) + tail), 0);
    before = BytesRead();
    ASSERT_TRUE(TARVO70_LOADGAME(path));
    EXPECT_LT(BytesRead() - before, bytes.size() + 65536u);
    std::vector<std::string> warnings;
    for (const auto& l : Lines())
        if (l.level == "W") warnings.push_back(l.message + " | " + l.source);
    // The bytes behind the game data are neither read nor mentioned.
    EXPECT_EQ(warnings, std::vector<std::string> {});
}

TEST_F(PackageTest, LoadingScreenDrawsTheImageAndTheBar) {
    G_SCREEN = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 480, 32, 0, 0, 0, 0);
    G_IMGLOAD = SDL_CreateRGBSurface(SDL_SWSURFACE, 120, 60, 32, 0, 0, 0, 0);
    G_IMGBACK = SDL_CreateRGBSurface(SDL_SWSURFACE, 10, 6, 32, 0, 0, 0, 0);
    G_IMGFRONT = SDL_CreateRGBSurface(SDL_SWSURFACE, 10, 4, 32, 0, 0, 0, 0);
    OPTION_SHOWPROGRESS = true;
    graphics_.calls.clear();
    LOAD_DISPLAYPROGRESS(0, "Loading");
    LOAD_DISPLAYPROGRESS(100, "Ready");
    LOAD_DISPLAYPROGRESS(33, "Part");
    const auto stretched = graphics_.CallsNamed("GR_TEXTURE_DRAW_STRETCHED");
    ASSERT_EQ(stretched.size(), 6u);
    // Image at ((640 - 120) / 2, (480 - 60) / 2); bar at x + 8, y + 60 - 32,
    // its full width 100; the front part (100 x percent) div 100 wide.
    EXPECT_EQ(graphics_.CallsNamed("GR_TEXTURE_DRAW_SIMPLE")[0].args, "surface, 260, 210");
    EXPECT_EQ(stretched[0].args, "surface, 268, 238, 100, 6, 16777215, 0");
    EXPECT_EQ(stretched[1].args, "surface, 268, 238, 0, 4, 16777215, 0");
    EXPECT_EQ(stretched[3].args, "surface, 268, 238, 100, 4, 16777215, 0");
    EXPECT_EQ(stretched[5].args, "surface, 268, 238, 33, 4, 16777215, 0");
    EXPECT_EQ(graphics_.CallsNamed("GRAPHICS_FLIP_SDL").size(), 3u);
    EXPECT_EQ(Progress(), (std::vector<std::string> {"Loading", "Ready", "Part"}));

    // Without a loading image the bar is centred on the screen at the back
    // image's width ((640 - 10) / 2, (480 - 6) / 2); with the front image
    // alone, at its own.
    SDL_FreeSurface(G_IMGLOAD);
    G_IMGLOAD = nullptr;
    graphics_.calls.clear();
    LOAD_DISPLAYPROGRESS(50, "Half");
    SDL_Surface* const back = std::exchange(G_IMGBACK, nullptr);  // the front image alone
    LOAD_DISPLAYPROGRESS(50, "Front");
    G_IMGBACK = back;
    const auto centred = graphics_.CallsNamed("GR_TEXTURE_DRAW_STRETCHED");
    EXPECT_TRUE(graphics_.CallsNamed("GR_TEXTURE_DRAW_SIMPLE").empty());
    ASSERT_EQ(centred.size(), 3u);
    EXPECT_EQ(centred[0].args, "surface, 315, 237, 10, 6, 16777215, 0");
    EXPECT_EQ(centred[1].args, "surface, 315, 237, 5, 4, 16777215, 0");
    EXPECT_EQ(centred[2].args, "surface, 315, 238, 5, 4, 16777215, 0");
    // Made here, not by the layer: freed here.
    for (SDL_Surface** s : {&G_IMGLOAD, &G_IMGBACK, &G_IMGFRONT}) {
        SDL_FreeSurface(*s);
        *s = nullptr;
    }
    SDL_FreeSurface(G_SCREEN);
    G_SCREEN = nullptr;
}

}  // namespace
