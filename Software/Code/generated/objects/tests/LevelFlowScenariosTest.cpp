// The level flow over frames, run through gamesim on the kit's rooms: the
// level select from its create to the start of an entry, and a level's end
// (the tally, the mask reveal, the next title card); their traces compared
// with the ones kept beside the scenarios.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(LevelFlowScenarios, Traces) {
    for (const char* scenario : {"level-select", "level-end"}) {
        SCOPED_TRACE(scenario);
        const std::string base = std::string(VGAME_SCENARIOS) + "/" + scenario;
        const std::string output = ::testing::TempDir() + "/" + scenario + ".trace";
        const std::string command =
            std::string(VGAME_GAMESIM) + " " + base + ".sim >" + output + " 2>" + output + ".err";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::vector<std::string> got = Lines(output), expected = Lines(base + ".trace");
        ASSERT_FALSE(expected.empty());
        for (size_t i = 0; i < got.size() && i < expected.size(); ++i)
            ASSERT_EQ(got[i], expected[i]) << "line " << i + 1;
        EXPECT_EQ(got.size(), expected.size());
    }
}

}  // namespace
