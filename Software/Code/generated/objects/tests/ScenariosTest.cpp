// The gamesim scenarios of objects 361-571 (tools/gamesim/scenarios/
// objects361a/): each run by gamesim on the kit's world (the ramming run on
// the content pack, for its collisions), its trace compared with the one
// kept beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kxtest/Commands.h"

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// gamesim's standard output for a scenario (with `options` before it);
// `status` its exit status.
std::string RunGamesim(const std::string& scenario, int& status, const std::vector<std::string>& options = {}) {
    std::vector<std::string> words = {GAMESIM};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back(scenario);
    return kxtest::CommandOutput(words, status);
}

// The trace of scenario NAME as kept beside it.
void ExpectTraceAsKept(const std::string& name, const std::vector<std::string>& options = {}) {
    const std::string base = std::string(SCENARIOS) + "/" + name;
    int status = 0;
    const std::string trace = RunGamesim(base + ".sim", status, options);
    EXPECT_EQ(status, 0) << trace;
    const std::string expected = ReadAll(base + ".trace");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(trace, expected);
}

class Scenario : public ::testing::TestWithParam<const char*> {};

TEST_P(Scenario, TraceAsKept) { ExpectTraceAsKept(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Objects361a, Scenario, ::testing::Values("shot-volley", "ramming-start", "results-screen"));

TEST(ScenarioOnPack, RammingRunTraceAsKept) {
    ExpectTraceAsKept("ramming-run", {"--pack", CONTENT_WAD, "--kit-texts"});
}

}  // namespace
