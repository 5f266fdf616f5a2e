#include "core/tests/PackageTestSupport.h"
#include "QrbWriter.h"
#include "SampleGame.h"
#include "core/Options.h"
#include "core/RunGlobals.h"
#include "objects/Action.h"
#include "objects/Object.h"
#include "objects/TimeLine.h"
#include "world/Background.h"
#include "world/DataFile.h"
#include "world/Extension.h"
#include "world/Font.h"
#include "world/Help.h"
#include "world/Path.h"
#include "world/Room.h"
#include "world/Script.h"
#include "world/Sound.h"
#include "world/Sprite.h"

#include <SDL.h>
#include <cstring>

namespace {
using namespace tarvo;
using pkgtest::PackageTest;

// Overwrites four bytes in little-endian order, the order the stream reads. The shifts work on an
// unsigned copy, so negative values are well defined: 701 becomes BD 02 00 00 and -5 becomes FB FF
// FF FF. The caller must leave four bytes from the offset on.
void PutInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Listed in the order of the sections in the body, so index s here goes with section_offsets[s]; a
// new section must be added at the same place in both.
const char* const kSectionTexts[] = {"Loading extension packages", "Loading sounds", "Loading sprites",
                                     "Loading backgrounds", "Loading paths", "Loading scripts",
                                     "Loading fonts", "Loading time lines", "Loading objects",
                                     "Loading rooms", "Loading included files", "Loading help",
                                     "Loading library init code", "Loading room order"};

// Samples the list counts, run globals and two options instead of the whole state. Paths, fonts
// and scripts, for example, are not looked at.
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
    // The bare "Loading" step comes before the first section's text.
    std::vector<std::string> expected = {"Loading"};
    for (const char* t : kSectionTexts) expected.push_back(t);
    EXPECT_EQ(Progress(), expected);
    EXPECT_EQ(graphics_.CallsNamed("GRAPHICS_INIT_SDL").size(), 1u);
}

TEST_F(PackageTest, PackageWithoutRoomsFailsAtTheRoomOrder) {
    // A default Game has no rooms. The sections before the room order still load, so the failure
    // comes at the last step and there is loaded state to undo.
    qrb::Game g;
    ASSERT_FALSE(LoadBytes(qrb::BuildPackage(g)));
    EXPECT_EQ(Progress().back(), "Loading room order");
    EXPECT_EQ(Errors().back(), "Error: Error in resource data. | LoadActualGame");
    EXPECT_TRUE(NothingLoaded());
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
        // The magic number takes bytes 0 to 3 of the package and the version bytes 4 to 7.
        PutInt(bytes, 0, r.magic);
        PutInt(bytes, 4, r.version);
        // Cleared per row so that the emptiness check below covers this load alone.
        graphics_.calls.clear();
        EXPECT_FALSE(LoadBytes(bytes));
        EXPECT_EQ(Errors().back(), r.error);
        EXPECT_TRUE(graphics_.calls.empty());  // refused before SDL starts
    }
}

TEST_F(PackageTest, OptionsSectionRefusedAndSdlFailureReported) {
    std::vector<uint8_t> bytes = qrb::BuildPackage(qrb::MinimalGame());
    PutInt(bytes, 12, 701);  // the options version
    EXPECT_FALSE(LoadBytes(bytes));
    EXPECT_EQ(Errors().back(), "Error: Error in resource data. | Tarvo70.LoadGameData");

    graphics_.initSdlResult = false;
    // The loader appends this text without a separator, hence "SDL.no video device" in the
    // expected line.
    graphics_.lastError = "no video device";
    EXPECT_FALSE(LoadBytes(qrb::BuildPackage(qrb::MinimalGame())));
    EXPECT_EQ(Errors().back(), "Error: Failed to initialize SDL.no video device | Tarvo70.LoadGameData");
}

TEST_F(PackageTest, TruncatedOrMissingFilesAreReadErrors) {
    std::vector<uint8_t> bytes = qrb::BuildPackage(qrb::FullGame());
    // The cuts leave an empty file, half of the version field, 40 bytes, half the package, and the
    // package without its last byte. Even that single byte must be missed.
    for (size_t keep : {size_t(0), size_t(6), size_t(40), bytes.size() / 2, bytes.size() - 1}) {
        EXPECT_FALSE(LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.begin() + keep))) << keep;
        EXPECT_EQ(Errors().back(), "Error: Cannot read the game file. | LoadGame") << keep;
        EXPECT_TRUE(NothingLoaded());
    }
    // A file that is not there gives a message of its own, with the path in it and without the
    // "Error: " prefix.
    EXPECT_FALSE(TARVO70_LOADGAME(pkgtest::Scratch() + "/no-such.qrb"));
    EXPECT_EQ(Errors().back(), "Unable to load Game File : " + pkgtest::Scratch() + "/no-such.qrb | LoadGame");
}

TEST_F(PackageTest, ExtraBytesBehindTheBodyAndTheRoomOrderAreIgnored) {
    qrb::Game g = qrb::MinimalGame();
    qrb::Body body = qrb::BuildBody(g);
    // Added before wrapping, so these five bytes belong to the body and lie behind its last
    // section. The hundred bytes below follow the whole package.
    body.bytes.insert(body.bytes.end(), {1, 2, 3, 4, 5});
    std::vector<uint8_t> bytes = qrb::WrapBody(g, body);
    bytes.insert(bytes.end(), 100, 0xEE);
    EXPECT_TRUE(LoadBytes(bytes));
}

TEST_F(PackageTest, NoFillersPutTheSeedThirdAndDescramblingAtThirteen) {
    qrb::Game g = qrb::MinimalGame();
    g.leading_fillers = g.trailing_fillers = 0;
    qrb::Body body = qrb::BuildBody(g);
    // Without fillers the two counts take bytes 0 to 7 and the seed bytes 8 to 11. Scrambling
    // starts at 13, so byte 12 stays plain.
    EXPECT_EQ(body.scramble_from, 13u);
    int32_t seed;
    std::memcpy(&seed, body.bytes.data() + 8, 4);
    EXPECT_EQ(seed, g.seed);
    EXPECT_TRUE(LoadBytes(qrb::WrapBody(g, body)));
}

// Each section's version replaced: loading stops at that section's progress
// step with the loader's message, and nothing stays loaded.
TEST_F(PackageTest, EachDamagedSectionStopsTheLoadAtItsStep) {
    const qrb::Game g = qrb::FullGame();
    // Built once and copied for each round, so that damage from one section does not carry over to
    // the next.
    const qrb::Body clean = qrb::BuildBody(g);
    // The loop indexes both the offsets and kSectionTexts up to 14, so a different number of
    // sections has to stop the test here.
    ASSERT_EQ(clean.section_offsets.size(), 14u);
    for (size_t s = 0; s < 14; ++s) {
        qrb::Body body = clean;
        // The offsets refer to the unwrapped body, so the patch has to come before WrapBody.
        PutInt(body.bytes, body.section_offsets[s], 12345);
        EXPECT_FALSE(LoadBytes(qrb::WrapBody(g, body))) << kSectionTexts[s];
        EXPECT_EQ(Progress().back(), kSectionTexts[s]);
        EXPECT_EQ(Errors().back(), "Error: Error in resource data. | LoadActualGame") << kSectionTexts[s];
        EXPECT_TRUE(NothingLoaded()) << kSectionTexts[s];
    }
}

// Counts that the bytes left cannot hold: refused, never allocated.
TEST_F(PackageTest, HugeCountsAreRefused) {
    const qrb::Game g = qrb::FullGame();
    const qrb::Body clean = qrb::BuildBody(g);
    // Sections 0 and 11, the extension packages and the help, are left out of this list.
    for (size_t s : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 12u, 13u}) {  // the plain lists
        // The largest int32, a smaller count that is still far too big, and a negative one, which
        // a check against the upper limit alone would let through.
        for (int32_t count : {0x7FFFFFFF, 100000000, -5}) {
            qrb::Body body = clean;
            // The count follows the section's four-byte version.
            PutInt(body.bytes, body.section_offsets[s] + 4, count);
            EXPECT_FALSE(LoadBytes(qrb::WrapBody(g, body))) << kSectionTexts[s] << " " << count;
            EXPECT_TRUE(NothingLoaded());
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

TEST_F(PackageTest, LoadingScreenDrawsTheImageAndTheBar) {
    // Zero masks let SDL choose the default pixel layout for 32 bits. The sizes matter: the
    // expected positions and bar heights below are worked out from them.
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
    // Each of the three calls stretches two textures, the back part and then the front part, so
    // the odd indexes are the front parts for 0, 100 and 33 percent.
    ASSERT_EQ(stretched.size(), 6u);
    // Image at ((640 - 120) / 2, (480 - 60) / 2); bar at x + 8, y + 60 - 32,
    // its full width 100; the front part (100 x percent) div 100 wide.
    EXPECT_EQ(graphics_.CallsNamed("GR_TEXTURE_DRAW_SIMPLE")[0].args, "surface, 260, 210");
    // x is 260 + 8 = 268 and y is 210 + 60 - 32 = 238. The heights 6 and 4 are those of the back
    // and front images.
    EXPECT_EQ(stretched[0].args, "surface, 268, 238, 100, 6, 16777215, 0");
    EXPECT_EQ(stretched[1].args, "surface, 268, 238, 0, 4, 16777215, 0");
    EXPECT_EQ(stretched[3].args, "surface, 268, 238, 100, 4, 16777215, 0");
    EXPECT_EQ(stretched[5].args, "surface, 268, 238, 33, 4, 16777215, 0");
    EXPECT_EQ(graphics_.CallsNamed("GRAPHICS_FLIP_SDL").size(), 3u);
    EXPECT_EQ(Progress(), (std::vector<std::string> {"Loading", "Ready", "Part"}));
    FreeLoadingSurfaces();
    SDL_FreeSurface(G_SCREEN);
    // Reset so that later code does not find a pointer to the freed surface.
    G_SCREEN = nullptr;
}

}  // namespace
