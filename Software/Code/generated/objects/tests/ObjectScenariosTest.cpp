// The scenarios of the throwing player and the scoring enemy, run by gamesim
// on the content pack (whose collision manager gives the road its boxes) and
// compared with the traces kept beside them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// gamesim's standard output for the scenario, and its exit status.
std::string RunGamesim(const std::string& scenario, int& status) {
    const std::string command = std::string("\"") + VGAME_GAMESIM + "\" --pack \"" + VGAME_CONTENT_WAD + "\" \"" + scenario + "\"";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return output;
    }
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output.append(buffer.data(), n);
    status = pclose(pipe);
    return output;
}

class ObjectScenarios : public ::testing::TestWithParam<const char*> {};

TEST_P(ObjectScenarios, TraceAsExpected) {
    const std::string base = std::string(VGAME_SCENARIOS) + "/" + GetParam();
    int status = 0;
    const std::string trace = RunGamesim(base + ".sim", status);
    EXPECT_EQ(status, 0);
    const std::string expected = ReadFile(base + ".trace");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(trace, expected);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ObjectScenarios, ::testing::Values("throw-at-wall", "volley"));

}  // namespace
