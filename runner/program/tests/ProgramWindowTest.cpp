// The program under a display, without KXRUN_HEADLESS: the SDL 1.2/OpenGL
// window opens, the game runs its steps and a scripted shot reads the
// window's pixels back.
#include "ProgramProcess.h"
#include "core/PlatformBitmap.h"

#include <chrono>
#include <thread>

using namespace programtest;

namespace {

// The program in a window (the test switches' environment plus `more`); a
// display that is still coming up on a loaded machine gets more tries.
Outcome runInWindow(const fs::path& folder, const std::map<std::string, std::string>& more,
                    const std::vector<std::string>& args = {}) {
    // Under AddressSanitizer: SDL_Quit at the game's end unloads the system's
    // GL driver, whose few lasting allocations then have no module to be
    // matched against the leak suppressions. Leaks of the program's own code
    // are checked by the headless runs; this run leaves them out.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
    std::map<std::string, std::string> env = {
        {"ASAN_OPTIONS", asanOptions}, {"KX_DIALOG_MODE", "headless"}, {"KXRUN_TEST_PACKAGE", kSmoke},
        {"KXRUN_HEADLESS", ""},        {"KXLOG_TRACE", "1"},
    };
    for (const auto& [name, value] : more) env[name] = value;
    Outcome o = runProgram(env, args, folder);
    for (int attempt = 0; attempt < 30 && o.out.find("Couldn't open X11 display") != std::string::npos; ++attempt) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        o = runProgram(env, args, folder);
    }
    return o;
}

}  // namespace

TEST(ProgramWindowTest, WindowOpensAndAShotReadsItsPixels) {
    const fs::path folder = fs::path(std::getenv("HOME")) / "window";
    fs::create_directories(folder);
    std::ofstream(folder / "script.txt") << "3 shot screen\n";
    fs::create_directories(folder / "shots");
    const Outcome o = runInWindow(
        folder, {{"KXRUN_TEST_STEPS", "5"}, {"KXRUN_TEST_SCRIPT", "script.txt"}, {"KXRUN_TEST_SHOTS", "shots"}});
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

// A transition kind the game defines with a script: transition_define finds
// the script, the kind exists, and the room change plays it, calling the
// script once per frame (steps + 1 frames) with the two surfaces, the
// region's size and the fraction done, for a temporary instance (id 0).
TEST(ProgramWindowTest, UserTransitionKindCallsItsScriptEachFrame) {
    const fs::path folder = fs::path(std::getenv("HOME")) / "transition";
    fs::create_directories(folder / "game");
    std::ofstream(folder / "game" / "manifest.xml")
        << "<game id=\"12\"><options displayerrors=\"true\"/>"
           "<script name=\"scr_wipe\">show_debug_message(\"frame \" + string(argument0) + \" \" + string(argument1)"
           " + \" \" + string(argument2) + \" \" + string(argument3) + \" \" + string(argument4) + \" id \" + string(id));"
           "</script>"
           "<object name=\"o\"><event type=\"create\">"
           "show_debug_message(\"defined \" + string(transition_define(30, \"scr_wipe\")) + \" \""
           " + string(transition_exists(30)) + \" \" + string(transition_define(31, \"no_such_script\"))"
           " + \" \" + string(transition_define(32, \"sin\")) + string(transition_exists(32)));"
           "transition_steps = 4; transition_kind = 30; room_goto_next();</event></object>"
           "<room name=\"r1\" width=\"320\" height=\"240\"><instance object=\"o\" x=\"0\" y=\"0\"/></room>"
           "<room name=\"r2\" width=\"320\" height=\"240\"/>"
           "<roomorder><room name=\"r1\"/><room name=\"r2\"/></roomorder></game>";
    ASSERT_EQ(kxtest::RunCommand({KX_BINARY_DIR "/tools/qrbpack/qrbpack", (folder / "game").string(),
                                  (folder / "game.qrb").string()},
                                 {"/dev/null", ""}),
              0);
    const Outcome o =
        runInWindow(folder, {{"KXRUN_TEST_PACKAGE", (folder / "game.qrb").string()}, {"KXRUN_TEST_STEPS", "6"}},
                    {"-KXDebug"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(countOf(errorLines(o.out), "ransition"), 0u) << o.out;  // no error names a transition
    std::vector<std::string> frames;
    for (const std::string& line : logMessages(o.out)) {
        if (line.rfind("defined ", 0) == 0) {
            EXPECT_EQ(line, "defined 1 1 0 11 IN : show_debug_message");
        }
        if (line.rfind("frame ", 0) == 0) frames.push_back(line.substr(0, line.find(" IN : ")));
    }
    ASSERT_EQ(frames.size(), 5u) << o.out;
    // The surfaces' ids are the layer's; the other arguments are fixed.
    const std::string surfaces = frames[0].substr(6, frames[0].find(" 320 ") - 6);
    for (size_t i = 0; i < frames.size(); ++i) {
        const char* fraction[] = {"0", "0.25", "0.50", "0.75", "1"};
        EXPECT_EQ(frames[i], "frame " + surfaces + " 320 240 " + fraction[i] + " id 0") << i;
    }
    EXPECT_EQ(countOf(logMessages(o.out), "Test step limit of 6 steps reached"), 1u) << o.out;
}
