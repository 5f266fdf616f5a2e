// The program under a display, without KXRUN_HEADLESS: the SDL 1.2/OpenGL
// window opens, the game runs its steps and a scripted shot reads the
// window's pixels back.
#include "ProgramProcess.h"
#include "core/PlatformBitmap.h"

using namespace programtest;

TEST(ProgramWindowTest, WindowOpensAndAShotReadsItsPixels) {
    const fs::path folder = fs::path(std::getenv("HOME")) / "window";
    fs::create_directories(folder);
    std::ofstream(folder / "script.txt") << "3 shot screen\n";
    const std::map<std::string, std::string> env = {
        {"KX_DIALOG_MODE", "headless"}, {"KX_DIALOG_OPEN_FILE", kSmoke}, {"KXRUN_HEADLESS", ""},
        {"KXLOG_TRACE", "1"},           {"KXRUN_TEST_STEPS", "5"},     {"KXRUN_TEST_SCRIPT", "script.txt"},
        {"KXRUN_TEST_SHOTS", "shots"},
    };
    fs::create_directories(folder / "shots");
    const Outcome o = runProgram(env, {}, folder);
    EXPECT_EQ(o.status, 0) << o.err;
    const auto lines = logMessages(o.out);
    EXPECT_EQ(countOf(lines, "*** ERROR ***"), 0u) << o.out;
    EXPECT_EQ(countOf(lines, "Test step limit of 5 steps reached"), 1u) << o.out;
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Terminating Application IN : Finalization");

    const std::string bytes = readFile(folder / "shots" / "screen.bmp");
    std::string error;
    auto shot = tarvo::DecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &error);
    ASSERT_TRUE(shot) << error << "\n" << o.out << o.err;
    EXPECT_EQ(shot->width, 640);
    EXPECT_EQ(shot->height, 480);
    // The smoke room shows no sprite: the whole window is one colour (the
    // screen cleared at the end of the preparation, or the room's colour
    // where room drawing is present).
    const uint32_t first = shot->Pixel(0, 0) & 0xFFFFFFu;
    size_t other = 0;
    for (uint32_t p : shot->pixels) other += (p & 0xFFFFFFu) != first ? 1 : 0;
    EXPECT_EQ(other, 0u) << std::hex << first;
}
