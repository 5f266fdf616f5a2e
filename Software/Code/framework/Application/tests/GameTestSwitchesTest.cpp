// The game program's test switches: read from the environment (a table of
// good and bad values), then the program itself run headless with a script.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "kxplat/UserPaths.h"
#include "kxtest/Files.h"
#include "kxtest/TimeLimits.h"
#include "velmora/GameTestSwitches.h"

namespace {

TEST(GameTestSwitches, ReadFromTheEnvironment) {
    const std::string folder = std::getenv("HOME");
    {
        std::ofstream good(folder + "/good.script");
        good << "# title\n20 keydown return\n21 keyup return\n70 mousedown 1 900 360\n95 shot strike\n";
        std::ofstream bad(folder + "/bad.script");
        bad << "1 keydown return\n2 keydown nokey\n";
    }
    ASSERT_EQ(mkfifo((folder + "/script.fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((folder + "/scripts").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((folder + "/odd\x1b\nfolder").c_str(), 0700), 0);
    struct Case {
        std::map<std::string, std::string> env;
        bool ok;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{}, true, ""},
        {{{"KXGAME_TEST_SCRIPT", "good.script"}, {"KXGAME_TEST_FRAMES", "120"}, {"KXGAME_TEST_SEED", "7"},
          {"KXGAME_TEST_CLOCK", "fake"}, {"KXGAME_HEADLESS", "1"}, {"KXGAME_TEST_TRACE", "run.trace"},
          {"KXGAME_TEST_SCHEME", "controller"}, {"KXGAME_TEST_WALK", "1"}},
         true, ""},
        {{{"KXGAME_TEST_SCRIPT", "bad.script"}}, false, "KXGAME_TEST_SCRIPT: bad.script: line 2: unknown key \"nokey\""},
        {{{"KXGAME_TEST_SCRIPT", "missing.script"}},
         false,
         "KXGAME_TEST_SCRIPT: missing.script: cannot be read (" + folder + "/missing.script: No such file or directory)"},
        // Neither blocks on a FIFO, nor reads "/dev/zero" until memory ends, nor reads a folder as an empty script.
        {{{"KXGAME_TEST_SCRIPT", "script.fifo"}},
         false,
         "KXGAME_TEST_SCRIPT: script.fifo: cannot be read (" + folder + "/script.fifo: not a regular file)"},
        {{{"KXGAME_TEST_SCRIPT", "/dev/zero"}}, false, "KXGAME_TEST_SCRIPT: /dev/zero: cannot be read (/dev/zero: not a regular file)"},
        {{{"KXGAME_TEST_SCRIPT", "scripts"}},
         false,
         "KXGAME_TEST_SCRIPT: scripts: cannot be read (" + folder + "/scripts: not a regular file)"},
        // A name's escape byte and line break are written as escapes, never raw.
        {{{"KXGAME_TEST_SCRIPT", "odd\x1b[2J\nname"}},
         false,
         "KXGAME_TEST_SCRIPT: odd\\x1b[2J\\nname: cannot be read (" + folder +
             "/odd\\x1b[2J\\nname: No such file or directory)"},
        {{{"KXGAME_TEST_TRACE", "odd\x1b\nfolder"}}, false, "KXGAME_TEST_TRACE: odd\\x1b\\nfolder: is a folder"},
        {{{"KXGAME_TEST_TRACE", "scripts"}}, false, "KXGAME_TEST_TRACE: scripts: is a folder"},
        {{{"KXGAME_TEST_TRACE", "script.fifo"}}, false, "KXGAME_TEST_TRACE: script.fifo: is not a regular file"},
        {{{"KXGAME_TEST_FRAMES", "-1"}}, false, "KXGAME_TEST_FRAMES: \"-1\" is not a whole number of 0 or more"},
        {{{"KXGAME_TEST_SEED", "x"}}, false, "KXGAME_TEST_SEED: \"x\" is not a whole number of 0 or more"},
        {{{"KXGAME_TEST_CLOCK", "real"}}, false, "KXGAME_TEST_CLOCK: only \"fake\" is known"},
        {{{"KXGAME_TEST_SCHEME", "pad"}}, false, "KXGAME_TEST_SCHEME: only \"controller\" is known"},
        {{{"KXGAME_TEST_WALK", "yes"}}, false, "KXGAME_TEST_WALK: only \"1\" is known"},
    };
    for (const Case& c : cases) {
        GameTestSwitches switches;
        std::string error;
        const bool ok = ReadGameTestSwitches(
            [&](const char* name) -> const char* {
                auto it = c.env.find(name);
                return it != c.env.end() ? it->second.c_str() : nullptr;
            },
            folder, switches, error);
        EXPECT_EQ(ok, c.ok) << c.error;
        EXPECT_EQ(error, c.error);
        if (c.ok && c.env.empty()) {
            EXPECT_FALSE(switches.controllerScheme || switches.walk);
        }
        if (c.ok && !c.env.empty()) {
            ASSERT_EQ(switches.script.size(), 4u);
            EXPECT_EQ(switches.script[0].step, 20);
            EXPECT_EQ(switches.script[0].sym, 13);  // SDL 2's return
            EXPECT_EQ(switches.frames, 120);
            EXPECT_TRUE(switches.seeded && switches.seed == 7u && switches.fakeClock && switches.headless);
            EXPECT_TRUE(switches.controllerScheme && switches.walk);
            EXPECT_EQ(switches.trace, folder + "/run.trace");  // from the start folder
        }
    }
}

struct ProgramRun {
    int status = -1;
    std::string out;
    std::vector<long> residentKilobytes;  // the child's resident size, every 100 ms of the run
};

long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// The program in a child process with the switches in its environment; a
// run still going after `seconds` is killed.
ProgramRun RunProgram(const std::map<std::string, std::string>& env, int seconds = 60, rlim_t addressSpace = 0) {
    const std::string home = std::getenv("HOME");
    const std::string outPath = home + "/switches.out";
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        if (chdir(home.c_str()) != 0) _exit(126);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        const rlimit limit{addressSpace, addressSpace};
        if (addressSpace != 0 && setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
        char* argv[] = {const_cast<char*>(KX_GAME_BINARY), nullptr};
        execv(KX_GAME_BINARY, argv);
        _exit(127);
    }
    ProgramRun run;
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) == 0; waited += 10) {
        if (waited >= kxtest::ScaledSeconds(seconds) * 1000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        if (waited % 100 == 0) {
            const long resident = ResidentKilobytes(pid);
            if (resident > 0) run.residentKilobytes.push_back(resident);
        }
        usleep(10000);
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = kxtest::ReadWholeFile(outPath);
    return run;
}

TEST(GameTestSwitches, AHeadlessRunEndsAfterItsFramesAndWritesItsShots) {
    const std::string home = std::getenv("HOME");
    {
        std::ofstream script(home + "/run.script");
        script << "3 keydown return\n4 keyup return\n5 shot first\n";
    }
    const ProgramRun run = RunProgram({{"KXGAME_HEADLESS", "1"}, {"KXGAME_TEST_FRAMES", "20"},
                                {"KXGAME_TEST_SCRIPT", "run.script"}, {"KXGAME_TEST_SHOTS", "shots"},
                                {"KXGAME_TEST_CLOCK", "fake"}, {"ALSOFT_DRIVERS", "null"}});
    EXPECT_EQ(run.status, 0) << run.out;
    const std::string shot = kxtest::ReadWholeFile(home + "/shots/first.bmp");
    EXPECT_EQ(shot.substr(0, 2), "BM");
}

// KXGAME_TEST_SCHEME=controller holds the controller scheme in the program
// as a connected controller does: the title's keys do not switch it back,
// and the scheme's marker (the file "xbox" of the game's store, which the
// next start reads) is in the save the run ends with. The control: the same
// run without the switch, whose save holds no marker.
TEST(GameTestSwitches, TheControllerSchemeIsHeldThroughKeyPresses) {
    const std::string home = std::getenv("HOME");
    {
        std::ofstream script(home + "/scheme.script");
        script << "20 keydown down\n21 keyup down\n30 keydown up\n31 keyup up\n";
    }
    ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
    const std::string save = kxplat::GameFolder() + "/SaveData.sav";
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "the controller scheme held" : "control: no switch");
        std::remove(save.c_str());
        std::map<std::string, std::string> env = {{"KXGAME_HEADLESS", "1"}, {"KXGAME_TEST_FRAMES", "40"},
                                                  {"KXGAME_TEST_SCRIPT", "scheme.script"},
                                                  {"KXGAME_TEST_CLOCK", "fake"}, {"ALSOFT_DRIVERS", "null"}};
        if (held) env["KXGAME_TEST_SCHEME"] = "controller";
        const ProgramRun run = RunProgram(env);
        EXPECT_EQ(run.status, 0) << run.out;
        const std::string image = kxtest::ReadWholeFile(save);
        ASSERT_FALSE(image.empty()) << run.out;
        EXPECT_EQ(image.find(std::string("\0\0\0xbox", 7)) != std::string::npos, held);
    }
}

// The program runs in a 2 GiB address space on a machine with many
// processors (the software renderer then starts a thread for each). Each
// thread that allocates used to get a heap arena of its own, 64 MiB of
// address space apiece: with 15 renderer threads the program reserved 3 GiB
// for about 220 MB in use, and under the limit it ended at start-up, saying
// nothing, or crashed in the GL driver.
TEST(GameTestSwitches, AHeadlessRunStartsInTwoGibibytesOfAddressSpace) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own reservations do not fit under an address-space limit";
#else
    const ProgramRun run = RunProgram({{"KXGAME_HEADLESS", "1"}, {"KXGAME_TEST_FRAMES", "20"},
                                       {"KXGAME_TEST_CLOCK", "fake"}, {"ALSOFT_DRIVERS", "null"},
                                       {"LP_NUM_THREADS", "15"}},
                                      60, rlim_t(2) << 30);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Initializing Room Manager"), std::string::npos) << run.out;
#endif
}

// How much the resident size grew over a stretch of samples: the median of
// its last eighth less the median of its first eighth (medians, so neither
// a passing peak nor the program's exit, a sample or two, counts).
long Median(std::vector<long> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}
long GrowthKilobytes(std::vector<long>::const_iterator begin, std::vector<long>::const_iterator end) {
    const long eighth = std::max(1L, static_cast<long>(end - begin) / 8);
    return Median({end - eighth, end}) - Median({begin, begin + eighth});
}

// A long headless run leaks nothing per frame. The first quarter of the run
// loads and settles; the rest is split in two halves. A leak grows the
// resident size at the same rate in both halves; the allocator's and the
// software renderer's pools grow in steps that come once (more of them on a
// loaded machine, when the renderer's threads fall behind), so the check
// fails only when both halves grow by more than 1 % of the run's settled
// size (about 2 MB of 210 MB over some 7,500 frames each, 280 bytes a frame).
// The compiled game's stubs once kept a line per call, about 1.5 KB a frame.
// A 32 x 18 window keeps the drawing cheap: the frames are what is measured.
// The software renderer draws on the program's own thread
// (LP_NUM_THREADS=0): its worker threads' hand-offs were half of a frame's
// CPU time, and their falling behind one of the pools' causes of growth.
TEST(GameTestSwitches, TwentyThousandHeadlessFramesHoldAFlatResidentSize) {
    ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
    kxtest::WriteWholeFile(kxplat::GameFolder() + "/velmora.cfg", "1\r\nwidth=32\r\nheight=18\r\nwindowed=1\r\n");
    const ProgramRun run = RunProgram({{"KXGAME_HEADLESS", "1"}, {"KXGAME_TEST_FRAMES", "20000"},
                                       {"KXGAME_TEST_CLOCK", "fake"}, {"ALSOFT_DRIVERS", "null"},
                                       {"LP_NUM_THREADS", "0"}},
                                      900);
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<long>& rss = run.residentKilobytes;
    ASSERT_GE(rss.size(), 32u) << "the run took under three seconds";
    const auto settledBegin = rss.begin() + static_cast<long>(rss.size() / 4);
    const auto middle = settledBegin + (rss.end() - settledBegin) / 2;
    const long settled = *std::min_element(settledBegin, settledBegin + (rss.end() - settledBegin) / 16 + 1);
    const long first = GrowthKilobytes(settledBegin, middle);
    const long second = GrowthKilobytes(middle, rss.end());
    const long bound = settled / 100;
    const std::string figures = std::to_string(first) + " KB and " + std::to_string(second) + " KB over " +
                                std::to_string(rss.end() - middle) + " samples each (bound " + std::to_string(bound) +
                                " KB, settled at " + std::to_string(settled) + " KB, " + std::to_string(rss.size()) +
                                " samples)";
    std::printf("the halves grew %s\n", figures.c_str());
    EXPECT_FALSE(first > bound && second > bound) << "both halves grew: " << figures;
}

TEST(GameTestSwitches, ABadScriptStopsTheRunBeforeItStarts) {
    const std::string home = std::getenv("HOME");
    {
        std::ofstream script(home + "/bad.script");
        script << "1 keydown return\n2 press return\n";
    }
    const ProgramRun run = RunProgram({{"KXGAME_HEADLESS", "1"}, {"KXGAME_TEST_SCRIPT", "bad.script"}});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("KXGAME_TEST_SCRIPT: bad.script: line 2: unknown command \"press\""), std::string::npos);
    EXPECT_EQ(run.out.find("Initializing"), std::string::npos);
}

}  // namespace
