// The runner program on the fixture packages, under a display: the game runs
// a few steps, a scripted shot reads the window back, and pixel samples say
// whether each part of the room was drawn where and how it should be.
#include "ProgramProcess.h"
#include "core/PlatformBitmap.h"

#include <chrono>
#include <thread>

using namespace programtest;

namespace {

const std::string kRooms = KX_BINARY_DIR "/tests/e2e/rooms.qrb";
const std::string kParticles = KX_BINARY_DIR "/tests/e2e/particles.qrb";
const std::string kDrawing = KX_BINARY_DIR "/tests/e2e/drawing.qrb";

struct ShotRun {
    Outcome outcome;
    std::unique_ptr<tarvo::TBITMAP> shot;
    std::string error;
};

// Runs `package` for `steps` steps with a shot named "screen" after the last
// one, in a fresh folder of the test's home.
ShotRun RunAndShoot(const std::string& package, const std::string& folderName, int steps,
                const std::map<std::string, std::string>& extra = {}) {
    const fs::path folder = fs::path(std::getenv("HOME")) / folderName;
    fs::remove_all(folder);
    fs::create_directories(folder / "shots");
    std::ofstream(folder / "script.txt") << steps << " shot screen\n";
    // Leaks are left out as in the window test: the system's GL driver is
    // unloaded at the end, so its lasting allocations cannot be suppressed.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::map<std::string, std::string> env = {
        {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0"},
        {"KX_DIALOG_MODE", "headless"},
        {"KXRUN_TEST_PACKAGE", package},
        {"KXRUN_HEADLESS", ""},
        {"KXLOG_TRACE", "1"},
        {"KXRUN_TEST_STEPS", std::to_string(steps)},
        {"KXRUN_TEST_SCRIPT", "script.txt"},
        {"KXRUN_TEST_SHOTS", "shots"},
    };
    for (const auto& [name, value] : extra) env[name] = value;
    ShotRun run;
    run.outcome = runProgram(env, {}, folder);
    // A display that is still coming up on a loaded machine gets more tries.
    for (int attempt = 0; attempt < 30 && run.outcome.out.find("Couldn't open X11 display") != std::string::npos;
         ++attempt) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        run.outcome = runProgram(env, {}, folder);
    }
    const std::string bytes = readFile(folder / "shots" / "screen.bmp");
    run.shot = tarvo::DecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &run.error);
    return run;
}

// A shot's pixel as 0xRRGGBB.
uint32_t Rgb(const tarvo::TBITMAP& shot, int32_t x, int32_t y) {
    const uint32_t p = shot.Pixel(x, y);
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

void ExpectCleanRun(const Outcome& o, int steps) {
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(errorLines(o.out), std::vector<std::string> {}) << o.out;
    const auto lines = logMessages(o.out);
    EXPECT_EQ(countOf(lines, "Test step limit of " + std::to_string(steps) + " steps reached"), 1u) << o.out;
}

std::map<std::string, std::string> Seeded(const std::string& seed) {
    return {{"KXRUN_TEST_SEED", seed}, {"KXRUN_TEST_CLOCK", "fake"}};
}

}  // namespace

// Two views over a tiled background, two tiles of one sheet and sprite
// instances at several depths. The first view shows the room's top-left
// 160 x 120 unscaled; the second shows the 80 x 60 region at (200, 0)
// doubled into the port at (160, 0), so the window is 320 x 120.
TEST(RunnerEndToEndTest, RoomWithTilesDepthsAndTwoViews) {
    const ShotRun run = RunAndShoot(kRooms, "rooms", 3);
    ExpectCleanRun(run.outcome, 3);
    ASSERT_TRUE(run.shot) << run.error << "\n" << run.outcome.out << run.outcome.err;
    const tarvo::TBITMAP& shot = *run.shot;
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 120);

    constexpr uint32_t kBand1 = 0x2040A0, kBand2 = 0x102050, kYellow = 0xFFFF00, kMagenta = 0xFF00FF,
                       kRed = 0xFF0000, kGreen = 0x00FF00, kWhite = 0xFFFFFF;
    struct Sample {
        int32_t x, y;
        uint32_t rgb;
        const char* what;
    };
    const Sample samples[] = {
        // First view, room pixels one to one.
        {5, 100, kBand1, "background, first band"},
        {15, 100, kBand2, "background, second band"},
        {25, 100, kBand1, "background, tiled once to the right"},
        {5, 110, kBand1, "background, tiled downwards"},
        {55, 55, kYellow, "back tile (depth 20, left cell of the sheet)"},
        {62, 62, kRed, "back sprite (depth 10) over the back tile"},
        {65, 80, kRed, "back sprite alone"},
        {75, 70, kMagenta, "front tile (depth 0, right cell of the sheet) over the back sprite"},
        {82, 62, kMagenta, "front tile where the front sprite does not reach"},
        {82, 70, kGreen, "front sprite (depth -10) over the front tile and the back sprite"},
        {90, 80, kGreen, "front sprite alone"},
        {159, 119, kBand2, "first port's last pixel (room 159, 119)"},
        // Second view: room x = 200 + (port x - 160) / 2.
        {161, 100, kBand1, "second port, room x 200 (first band)"},
        {181, 100, kBand2, "second port, room x 210 (second band): the region is doubled"},
        {201, 41, kWhite, "marker at room (220, 20), doubled to (200, 40)"},
        {215, 55, kWhite, "marker's last pixel, doubled"},
        {218, 48, kBand1, "right of the doubled marker (room x 229)"},
    };
    for (const Sample& s : samples)
        EXPECT_EQ(Rgb(shot, s.x, s.y), s.rgb)
            << s.what << " at (" << s.x << ", " << s.y << "): 0x" << std::hex << Rgb(shot, s.x, s.y);
}

// An explosion effect and a streaming emitter set up by the create event;
// 10 steps with a fixed seed and the fake clock.
TEST(RunnerEndToEndTest, ExplosionAndStreamShowAfterTenSteps) {
    const ShotRun run = RunAndShoot(kParticles, "particles", 10, Seeded("12345"));
    ExpectCleanRun(run.outcome, 10);
    ASSERT_TRUE(run.shot) << run.error << "\n" << run.outcome.out << run.outcome.err;
    const tarvo::TBITMAP& shot = *run.shot;
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 240);

    // The room is black: every other pixel is a particle's.
    size_t lit = 0, reddish = 0, lime = 0;
    for (int32_t y = 0; y < shot.height; ++y)
        for (int32_t x = 0; x < shot.width; ++x) {
            const uint32_t c = Rgb(shot, x, y);
            if (c == 0) continue;
            ++lit;
            const uint32_t r = c >> 16, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (r > 0 && g == 0 && b == 0) ++reddish;
            if (c == 0x00FF00) ++lime;
        }
    EXPECT_GT(lit, 1000u) << "the picture is (nearly) empty";
    // The explosion: red-tinted particles around (80, 120).
    EXPECT_GT(reddish, 500u);
    const uint32_t centre = Rgb(shot, 80, 120);
    EXPECT_GT(centre >> 16, 0u) << std::hex << centre;
    EXPECT_EQ(centre & 0xFFFF, 0u) << std::hex << centre;
    // The stream: 30 lime squares of 12 x 12 pixels, each centred within two
    // pixels of (270, 40), so the middle is always covered and the area
    // beyond 8 pixels never is.
    for (int32_t y = 37; y <= 43; y += 3)
        for (int32_t x = 267; x <= 273; x += 3) EXPECT_EQ(Rgb(shot, x, y), 0x00FF00u) << x << ", " << y;
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>> {{270, 20}, {270, 60}, {250, 40}, {290, 40}})
        EXPECT_EQ(Rgb(shot, x, y), 0u) << x << ", " << y;
    EXPECT_GE(lime, 100u);
}

// The seed and the fake clock make a run reproducible pixel for pixel; the
// explosion's directions come from the generator, so another seed draws
// another picture.
TEST(RunnerEndToEndTest, SeededParticleRunsRepeatExactly) {
    const ShotRun first = RunAndShoot(kParticles, "seeded-a", 10, Seeded("777"));
    const ShotRun again = RunAndShoot(kParticles, "seeded-b", 10, Seeded("777"));
    const ShotRun other = RunAndShoot(kParticles, "seeded-c", 10, Seeded("778"));
    ASSERT_TRUE(first.shot && again.shot && other.shot) << first.error << again.error << other.error;
    EXPECT_TRUE(first.shot->pixels == again.shot->pixels);
    EXPECT_FALSE(first.shot->pixels == other.shot->pixels);
}

// A draw event calling shapes, text, a sprite, a surface and, in 3D mode,
// a block: each shows where the 2D camera puts it.
TEST(RunnerEndToEndTest, DrawEventShapesTextSpriteSurfaceAndBlock) {
    const ShotRun run = RunAndShoot(kDrawing, "drawing", 3);
    ExpectCleanRun(run.outcome, 3);
    ASSERT_TRUE(run.shot) << run.error << "\n" << run.outcome.out << run.outcome.err;
    const tarvo::TBITMAP& shot = *run.shot;
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 240);
    struct Sample {
        int32_t x, y;
        uint32_t rgb;
        const char* what;
    };
    const Sample samples[] = {
        {12, 12, 0xFF0000, "rectangle, top left"},
        {58, 38, 0xFF0000, "rectangle, bottom right"},
        {35, 25, 0xFF0000, "rectangle, middle"},
        {35, 50, 0x000000, "below the rectangle"},
        {142, 12, 0x00FF00, "sprite, top left"},
        {162, 32, 0x00FF00, "sprite, bottom right"},
        {170, 20, 0x000000, "right of the sprite"},
        {202, 12, 0x0000FF, "surface, top left"},
        {230, 40, 0x0000FF, "surface, bottom right"},
        {236, 20, 0x000000, "right of the surface"},
        {22, 122, 0xFFFF00, "block, near face top left"},
        {50, 150, 0xFFFF00, "block, middle"},
        {78, 178, 0xFFFF00, "block, near face bottom right"},
        {50, 200, 0x000000, "below the block"},
    };
    for (const Sample& s : samples)
        EXPECT_EQ(Rgb(shot, s.x, s.y), s.rgb)
            << s.what << " at (" << s.x << ", " << s.y << "): 0x" << std::hex << Rgb(shot, s.x, s.y);
    // The text: white pixels of the default font right of (80, 10), none
    // above it.
    int white = 0;
    for (int32_t y = 10; y < 40; ++y)
        for (int32_t x = 80; x < 140; ++x) white += Rgb(shot, x, y) == 0xFFFFFF;
    EXPECT_GT(white, 20) << "no text";
    for (int32_t x = 80; x < 140; ++x) EXPECT_EQ(Rgb(shot, x, 5), 0u) << x;
}
