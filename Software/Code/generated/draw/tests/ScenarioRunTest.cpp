// The scenes over many frames, run by gamesim on its scenario files and
// compared line by line with the traces kept beside them: the letterboxed
// scene to its room request, the results screen into its next room.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "kxtest/Commands.h"

namespace {

std::string RunGamesim(const std::string& scenario, int& status) {
    return kxtest::CommandOutput({GAMESIM, scenario}, status);
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class Scenario : public ::testing::TestWithParam<const char*> {};

TEST_P(Scenario, TraceAsKept) {
    const std::string base = std::string(SCENARIO_DIR) + "/" + GetParam();
    int status = 0;
    const std::string trace = RunGamesim(base + ".sim", status);
    ASSERT_EQ(status, 0) << trace;
    const std::string expected = Read(base + ".trace");
    ASSERT_FALSE(expected.empty()) << base;
    std::istringstream got(trace), want(expected);
    std::string a, b;
    for (int line = 1; std::getline(want, b); ++line) {
        ASSERT_TRUE(static_cast<bool>(std::getline(got, a))) << "the trace ends before line " << line << ": " << b;
        ASSERT_EQ(a, b) << "line " << line;
    }
    EXPECT_FALSE(static_cast<bool>(std::getline(got, a))) << "more lines than kept: " << a;
}

INSTANTIATE_TEST_SUITE_P(Scenes, Scenario, ::testing::Values("letterbox-scene", "results-exit"));

}  // namespace
