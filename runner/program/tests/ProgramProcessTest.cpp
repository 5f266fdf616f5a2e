// The program as a subprocess on the smoke package, headless (no display),
// with the test switches.
#include "ProgramProcess.h"

using namespace programtest;

namespace {

class ProgramProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(std::getenv("HOME")) / ("run_" + std::to_string(counter_++));
        fs::create_directories(folder_);
    }
    std::map<std::string, std::string> headless() const {
        return {{"KX_DIALOG_MODE", "headless"}, {"KXRUN_TEST_PACKAGE", kSmoke}, {"KXRUN_HEADLESS", "1"},
                {"KXLOG_TRACE", "1"},           {"KXRUN_TEST_CLOCK", "fake"}};
    }
    fs::path script(const std::string& text) const {
        const fs::path p = folder_ / "script.txt";
        std::ofstream(p) << text;
        return p;
    }
    fs::path folder_;
    static inline int counter_ = 0;
};

TEST_F(ProgramProcessTest, StepLimitRunsFromFirstToLastLogLine) {
    auto env = headless();
    env["KXRUN_TEST_STEPS"] = "60";
    const Outcome o = runProgram(env, {}, folder_);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out.rfind("Logging filename - ", 0), 0u) << o.out;
    const auto lines = logMessages(o.out);
    ASSERT_GE(lines.size(), 2u) << o.out;
    EXPECT_EQ(lines.front(), "Starting Application IN : Initialization");
    EXPECT_EQ(lines.back(), "Terminating Application IN : Finalization");
    EXPECT_EQ(countOf(lines, "Loading Game File : " + kSmoke), 1u) << o.out;
    EXPECT_EQ(countOf(lines, "Test step limit of 60 steps reached"), 1u) << o.out;
    EXPECT_EQ(countOf(lines, "About to call EndGame"), 1u);
    EXPECT_EQ(errorLines(o.out), std::vector<std::string> {});
    EXPECT_NE(o.err.find("XDG_CONFIG_HOME="), std::string::npos);
}

TEST_F(ProgramProcessTest, ScriptedKeyTakesTheRealRoad) {
    // Relative names, as a reviewer types them, from the folder the program starts in.
    fs::copy_file(kSmoke, folder_ / "smoke.qrb");
    script("# a press of A at step 5\n5 keydown a 0 a\n6 keyup a\n");
    auto env = headless();
    env["KXRUN_TEST_PACKAGE"] = "smoke.qrb";
    env["KXRUN_TEST_STEPS"] = "30";
    env["KXRUN_TEST_SCRIPT"] = "script.txt";
    const Outcome o = runProgram(env, {}, folder_);
    EXPECT_EQ(o.status, 0);
    // The key press event's code reads a variable that does not exist; the
    // headless error window answers Abort, which ends the game at once.
    const std::string all = o.out + o.err;
    EXPECT_NE(all.find("of Key Press Event for A-key"), std::string::npos) << all;
    EXPECT_NE(all.find("Unknown variable key_a_was_pressed_here"), std::string::npos) << all;
    EXPECT_EQ(countOf(logMessages(o.out), "Test step limit"), 0u);

    // Without the key nothing goes wrong.
    env.erase("KXRUN_TEST_SCRIPT");
    const Outcome quiet = runProgram(env, {}, folder_);
    EXPECT_EQ((quiet.out + quiet.err).find("key_a_was_pressed_here"), std::string::npos);
}

TEST_F(ProgramProcessTest, QuitEventEndsTheGameBeforeTheStepLimit) {
    auto env = headless();
    env["KXRUN_TEST_STEPS"] = "200";
    env["KXRUN_TEST_SCRIPT"] = script("3 quit\n").string();
    const Outcome o = runProgram(env, {}, folder_);
    EXPECT_EQ(o.status, 0);
    const auto lines = logMessages(o.out);
    EXPECT_EQ(countOf(lines, "Test step limit"), 0u) << o.out;
    EXPECT_EQ(countOf(lines, "About to call EndGame"), 1u) << o.out;
    EXPECT_EQ(lines.back(), "Terminating Application IN : Finalization");
}

TEST_F(ProgramProcessTest, BadScriptLineStopsTheRunWithItsNumber) {
    auto env = headless();
    env["KXRUN_TEST_STEPS"] = "5";
    env["KXRUN_TEST_SCRIPT"] = script("1 keydown a\n\n3 keydown nosuchkey\n").string();
    const Outcome o = runProgram(env, {}, folder_);
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.err.find("line 3: unknown key \"nosuchkey\""), std::string::npos) << o.err;
    const auto lines = logMessages(o.out);
    EXPECT_EQ(countOf(lines, "Test step limit"), 0u);
    EXPECT_EQ(lines.back(), "Terminating Application IN : Finalization");
}

TEST_F(ProgramProcessTest, NoPackageAndNoAnswerEndsWithCodeZero) {
    auto env = headless();
    // The bundle is skipped (it holds the demo) and the dialog is cancelled.
    env["KXRUN_TEST_PACKAGE"] = "dialog";
    env["KX_DIALOG_OPEN_FILE"] = "";
    const Outcome o = runProgram(env, {}, folder_);
    EXPECT_EQ(o.status, 0);
    const auto lines = logMessages(o.out);
    EXPECT_EQ(countOf(lines, "Error: Game File does not exist. IN : DoTheWork"), 1u) << o.out;
    EXPECT_EQ(lines.back(), "Terminating Application IN : Finalization");
}

// An endless loop in room creation code ends on SIGTERM as a close request
// does: the game ends its normal way, with status 0.
TEST_F(ProgramProcessTest, TerminationSignalEndsAnEndlessLoopInRoomCreationCode) {
    const fs::path source = folder_ / "endless";
    fs::create_directories(source);
    std::string manifest = readFile(KX_SOURCE_DIR "/runner/program/smoke/manifest.xml");
    const std::string room = "<instance object=\"obj_counter\" x=\"16\" y=\"16\"/>";
    const size_t at = manifest.find(room);
    ASSERT_NE(at, std::string::npos);
    manifest.insert(at + room.size(), "\n    <code>looped = 0; while (true) { looped += 1 }</code>");
    std::ofstream(source / "manifest.xml") << manifest;
    fs::copy_file(KX_BINARY_DIR "/runner/program/smoke-src/loading.bmp", source / "loading.bmp");
    const fs::path package = folder_ / "endless.qrb";
    ASSERT_EQ(std::system(("'" KX_QRBPACK "' '" + source.string() + "' '" + package.string() + "' > /dev/null").c_str()),
              0);

    auto env = headless();
    env["KXRUN_TEST_PACKAGE"] = package.string();
    // The signal comes while the loop runs (the program itself starts in well
    // under a second here); --preserve-status passes the program's own status on.
    const Outcome o = runProgram(env, {"--preserve-status", "-s", "TERM", "3", kProgram}, folder_, "/usr/bin/timeout");
    EXPECT_EQ(o.status, 0) << o.err;
    const auto lines = logMessages(o.out);
    ASSERT_FALSE(lines.empty()) << o.out;
    EXPECT_EQ(countOf(lines, "About to call EndGame"), 1u) << o.out;
    EXPECT_EQ(lines.back(), "Terminating Application IN : Finalization");
}

}  // namespace
