// The gamesim scenarios of objects 361-571 (tools/gamesim/scenarios/
// objects361a/): each run by gamesim on the kit's world (the ramming run on
// the content pack, for its collisions), its trace compared with the one
// kept beside it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// gamesim's standard output for a scenario (with `options` before it);
// `status` its exit status.
std::string RunGamesim(const std::string& scenario, int& status, const std::string& options = "") {
    const std::string command = std::string("\"") + GAMESIM + "\" " + options + "\"" + scenario + "\" 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    status = pclose(pipe);
    return output;
}

// The trace of scenario NAME as kept beside it.
void ExpectTraceAsKept(const std::string& name, const std::string& options = "") {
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
    ExpectTraceAsKept("ramming-run", std::string("--pack \"") + CONTENT_WAD + "\" --kit-texts ");
}

}  // namespace
