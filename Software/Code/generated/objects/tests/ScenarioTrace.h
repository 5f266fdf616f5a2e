// A gamesim scenario run from a test program: gamesim plays BASE.sim (with
// the arguments given before it, such as a content pack) and its standard
// output is compared line by line with BASE.trace.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace vgame_test {

inline std::vector<std::string> FileLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline void ExpectScenarioTrace(const std::string& gamesim, const std::string& arguments, const std::string& base) {
    const std::string name = base.substr(base.find_last_of('/') + 1);
    const std::string output = ::testing::TempDir() + "/" + name + ".trace";
    const std::string command = gamesim + " " + arguments + base + ".sim >" + output + " 2>" + output + ".err";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<std::string> got = FileLines(output), expected = FileLines(base + ".trace");
    ASSERT_FALSE(expected.empty());
    for (size_t i = 0; i < got.size() && i < expected.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(got.size(), expected.size());
}

}  // namespace vgame_test
