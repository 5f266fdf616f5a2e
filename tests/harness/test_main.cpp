// The main of a test program that holds the test files of several programs
// (kx_add_test merges the programs of one label, cmake/KxTesting.cmake).
//
//   program --kx_sources=FILE[,FILE...] [gtest flags...]
//
// runs only the cases defined in the files named (paths from the checkout's
// root, matched against the end of each case's file), within the
// --gtest_filter given, so that each CTest test runs the cases its own
// program ran. A run that selects no case fails (a selection that matched
// nothing would otherwise pass silently), and so does a program in which
// two files define a case of one name (the filter would run both). Without --kx_sources the program
// runs all its cases, as a program of its own would.
//
// Run by hand, outside the harness (tests/harness/run-test.sh), the program
// makes the harness's sealed folders itself: HOME, the XDG folders and
// TMPDIR in a fresh folder removed at the end, dialogs headless and OpenAL's
// null output (a display it does not make: display tests need one given).
// So the tests find what the harness gives them, and none touches the
// user's own folders.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kxtest/CaseSelection.h"

namespace {

// The harness's environment, for a run outside it; removes its folder when
// the run ends. Does nothing under the harness (KX_TEST_SANDBOX is set).
class HandRunSandbox {
 public:
  HandRunSandbox() {
    if (std::getenv("KX_TEST_SANDBOX") != nullptr) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/kxtest.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::fprintf(stderr, "test: cannot make a folder for the run under %s\n", pattern.c_str());
      std::exit(1);
    }
    folder_ = pattern;
    const struct {
      const char* variable;
      const char* sub;
    } folders[] = {{"HOME", "home"},          {"XDG_DATA_HOME", "data"},   {"XDG_CONFIG_HOME", "config"},
                   {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"}, {"TMPDIR", "tmp"}};
    for (const auto& f : folders) {
      const std::string path = folder_ + "/" + f.sub;
      std::filesystem::create_directory(path);
      ::setenv(f.variable, path.c_str(), 1);
    }
    ::unsetenv("MESA_SHADER_CACHE_DIR");
    ::unsetenv("MESA_GLSL_CACHE_DIR");
    ::setenv("KX_TEST_SANDBOX", folder_.c_str(), 1);
    ::setenv("KX_DIALOG_MODE", "headless", 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    ::setenv("ALSOFT_DRIVERS", "null", 0);
  }
  ~HandRunSandbox() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::string folder_;
};

int run(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
  HandRunSandbox sandbox;
  return run(argc, argv);
}

namespace {

int run(int argc, char** argv) {
  std::vector<std::string> sources;
  bool selecting = false;
  int kept = 1;
  constexpr std::string_view kFlag = "--kx_sources=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.substr(0, kFlag.size()) == kFlag) {
      selecting = true;
      sources = kxtest::SplitList(arg.substr(kFlag.size()), ',');
      continue;
    }
    argv[kept++] = argv[i];
  }
  argc = kept;
  argv[argc] = nullptr;
  ::testing::InitGoogleTest(&argc, argv);
  if (!selecting) {
    return RUN_ALL_TESTS();
  }
  const std::string filter = GTEST_FLAG_GET(filter);
  std::string selected;
  std::size_t count = 0;
  std::map<std::string, std::set<std::string>> files;  // a case's full name: the files defining it
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const ::testing::TestInfo& info = *suite.GetTestInfo(t);
      const std::string name = std::string(info.test_suite_name()) + "." + info.name();
      files[name].insert(info.file());
      if (kxtest::InSources(info.file(), sources) && kxtest::MatchesFilter(name, filter)) {
        selected += (count++ ? ":" : "") + name;
      }
    }
  }
  for (const auto& [name, where] : files) {
    if (where.size() > 1) {
      std::fprintf(stderr, "%s: the case %s is defined in %zu files\n", argv[0], name.c_str(), where.size());
      return 1;
    }
  }
  if (count == 0) {
    std::fprintf(stderr, "%s: no test case of %s matches the filter \"%s\"\n", argv[0],
                 std::string(kxtest::JoinList(sources, ", ")).c_str(), filter.c_str());
    return 1;
  }
  GTEST_FLAG_SET(filter, selected);
  return RUN_ALL_TESTS();
}

}  // namespace
