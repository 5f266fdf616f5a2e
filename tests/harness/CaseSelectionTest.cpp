// The cases a merged test program runs for one CTest test: its files' cases
// within GoogleTest's filter (kxtest/CaseSelection.h).
#include "kxtest/CaseSelection.h"

#include <gtest/gtest.h>

namespace {

struct FilterRow {
  const char* name;
  const char* filter;
  bool runs;
};

// --gtest_filter as GoogleTest documents it: ':'-separated patterns, '*' and
// '?' wildcards, negative patterns after a '-', all cases without positive.
TEST(CaseSelection, MatchesTheFilterAsGoogleTestDoes) {
  const FilterRow rows[] = {
      {"Suite.Case", "*", true},
      {"Suite.Case", "", true},
      {"Suite.Case", "Suite.Case", true},
      {"Suite.Case", "Suite.Cas", false},
      {"Suite.Case", "Suite.C?se", true},
      {"Suite.Case", "Suite.C?", false},
      {"Suite.Case", "Other.*:Suite.*", true},
      {"Suite.Case", "*.Case*", true},
      {"Suite.Case", "-Suite.Case", false},
      {"Suite.Case", "-Other.*", true},
      {"Suite.Case", "Suite.*-*.Case", false},
      {"Suite.Case", "Suite.*-Other.*:*.Cases", true},
      {"Pack/Runs.Frames/3", "*/Runs.*", true},
      {"Pack/Runs.Frames/3", "*/Frames_*", false},
      {"Suite.Case", "*a*e*", true},
      {"Suite.Case", "*a*x*", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(kxtest::MatchesFilter(row.name, row.filter), row.runs) << row.name << " with " << row.filter;
  }
}

struct FileRow {
  const char* file;
  bool selected;
};

// A case's file, absolute or relative to the build folder, against the
// program's files from the checkout's root.
TEST(CaseSelection, FindsTheCaseFileAmongTheProgramFiles) {
  const std::vector<std::string> sources = kxtest::SplitList("a/tests/One.cpp,,b/Two.cpp", ',');
  ASSERT_EQ(sources.size(), 2U);
  const FileRow rows[] = {
      {"a/tests/One.cpp", true},
      {"/work/clone/a/tests/One.cpp", true},
      {"../../a/tests/One.cpp", true},
      {"/work/clone/b/Two.cpp", true},
      {"/work/clone/xa/tests/One.cpp", false},
      {"/work/clone/tests/One.cpp", false},
      {"/work/clone/a/tests/One.cpp.h", false},
      {"One.cpp", false},
      {"/work/clone/c/Three.cpp", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(kxtest::InSources(row.file, sources), row.selected) << row.file;
  }
  EXPECT_EQ(kxtest::JoinList(sources, ", "), "a/tests/One.cpp, b/Two.cpp");
}

}  // namespace
