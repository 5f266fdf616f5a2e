// Runs a gamesim scenario and compares its trace, line by line, with the
// one kept beside it (SCENARIO.sim and SCENARIO.trace in `dir`): on the
// build's content pack (on the test kit's texts, which the traces kept were
// written on), or with the arguments given (none: the kit's rooms).
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "kxtest/Commands.h"

namespace vgame_test {

inline std::vector<std::string> TraceLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline void ExpectGamesimTrace(const std::string& gamesim, const std::vector<std::string>& arguments,
                               const std::string& dir, const std::string& scenario) {
    SCOPED_TRACE(scenario);
    const std::string base = dir + "/" + scenario;
    const std::string output = ::testing::TempDir() + "/" + scenario + ".trace";
    std::vector<std::string> words = {gamesim};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.push_back(base + ".sim");
    ASSERT_EQ(kxtest::RunCommand(words, {output, output + ".err"}), 0) << kxtest::ShellLine(words);
    const std::vector<std::string> got = TraceLines(output), expected = TraceLines(base + ".trace");
    ASSERT_FALSE(expected.empty());
    for (size_t i = 0; i < got.size() && i < expected.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "line " << i + 1;
    EXPECT_EQ(got.size(), expected.size());
}

#ifdef VGAME_CONTENT_WAD
inline void ExpectScenarioTrace(const std::string& dir, const std::string& scenario) {
    ExpectGamesimTrace(VGAME_GAMESIM, {"--pack", VGAME_CONTENT_WAD, "--kit-texts"}, dir, scenario);
}
#endif

}  // namespace vgame_test
