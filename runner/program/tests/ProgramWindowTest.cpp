// The program under a display, without KXRUN_HEADLESS: the SDL 1.2/OpenGL
// window opens, the game runs its steps and a scripted shot reads the
// window's pixels back.
#include "ProgramProcess.h"
#include "core/PlatformBitmap.h"

#include <chrono>
#include <thread>

using namespace programtest;

TEST(ProgramWindowTest, WindowOpensAndAShotReadsItsPixels) {
    const fs::path folder = fs::path(std::getenv("HOME")) / "window";
    fs::create_directories(folder);
    std::ofstream(folder / "script.txt") << "3 shot screen\n";
    // Under AddressSanitizer: SDL_Quit at the game's end unloads the system's
    // GL driver, whose few lasting allocations then have no module to be
    // matched against the leak suppressions. Leaks of the program's own code
    // are checked by the headless runs; this run leaves them out.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
    const std::map<std::string, std::string> env = {
        {"ASAN_OPTIONS", asanOptions},
        {"KX_DIALOG_MODE", "headless"}, {"KXRUN_TEST_PACKAGE", kSmoke}, {"KXRUN_HEADLESS", ""},
        {"KXLOG_TRACE", "1"},           {"KXRUN_TEST_STEPS", "5"},     {"KXRUN_TEST_SCRIPT", "script.txt"},
        {"KXRUN_TEST_SHOTS", "shots"},
    };
    fs::create_directories(folder / "shots");
    // A display that is still coming up on a loaded machine gets more tries.
    Outcome o = runProgram(env, {}, folder);
    for (int attempt = 0; attempt < 30 && o.out.find("Couldn't open X11 display") != std::string::npos; ++attempt) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        o = runProgram(env, {}, folder);
    }
    EXPECT_EQ(o.status, 0) << o.err;
    const auto lines = logMessages(o.out);
    EXPECT_EQ(errorLines(o.out), std::vector<std::string> {});
    EXPECT_EQ(countOf(lines, "Test step limit of 5 steps reached"), 1u) << o.out;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Terminating Application IN : Finalization");

    const std::string bytes = readFile(folder / "shots" / "screen.bmp");
    std::string error;
    auto shot = tarvo::DecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &error);
    ASSERT_TRUE(shot) << error << "\n" << o.out << o.err;
    // The window takes the room's size, and the room draws itself: the
    // smoke room shows no sprite, so every pixel is its colour (the default
    // grey 192, 192, 192).
    EXPECT_EQ(shot->width, 320);
    EXPECT_EQ(shot->height, 240);
    size_t other = 0;
    for (int32_t y = 0; y < shot->height; ++y)
        for (int32_t x = 0; x < shot->width; ++x) other += (shot->Pixel(x, y) & 0xFFFFFFu) != 0xC0C0C0u ? 1 : 0;
    EXPECT_EQ(other, 0u) << std::hex << shot->Pixel(0, 0);
}
