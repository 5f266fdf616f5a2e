// Runs a gamesim scenario on the build's content pack and compares its
// trace, line by line, with the one kept beside it (SCENARIO.sim and
// SCENARIO.trace in `dir`).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace vgame_test {

inline std::vector<std::string> TraceLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline void ExpectScenarioTrace(const std::string& dir, const std::string& scenario) {
    SCOPED_TRACE(scenario);
    const std::string base = dir + "/" + scenario;
    const std::string output = ::testing::TempDir() + "/" + scenario + ".trace";
    const std::string command = std::string(VGAME_GAMESIM) + " --pack " + VGAME_CONTENT_WAD + " " + base + ".sim >" +
                                output + " 2>" + output + ".err";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<std::string> got = TraceLines(output), expected = TraceLines(base + ".trace");
    ASSERT_FALSE(expected.empty());
    for (size_t i = 0; i < got.size() && i < expected.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(got.size(), expected.size());
}

}  // namespace vgame_test
