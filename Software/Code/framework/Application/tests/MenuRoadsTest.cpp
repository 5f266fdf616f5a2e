// Menu roads that change the room and so release the title's atlas, played by
// the program headless, ten times each, every run pinned to a single CPU
// (where the render thread and the main thread take turns, so a wait of one
// for the other under a lock the other needs shows at once). Every run must
// end by itself, with status 0, in the room its road leads to.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "kxtest/TimeLimits.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRunsPerRoad = 10;
// A run of a few seconds that has not ended after this long is a hang.
constexpr auto kRunLimit = std::chrono::seconds(90);

struct Road {
  const char* script;
  const char* room;  // the room the trace reaches last
};

const Road kRoads[] = {
    {"room76.script", "76"},
    {"room125.script", "125"},
    {"options-room79.script", "79"},
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The CPUs this test may use: each run gets one of them.
std::vector<int> AllowedCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    for (int c = 0; c < CPU_SETSIZE; ++c)
      if (CPU_ISSET(c, &set)) cpus.push_back(c);
  if (cpus.empty()) cpus.push_back(0);
  return cpus;
}

struct RoadRun {
  const Road* road = nullptr;
  int number = 0;
  fs::path folder;
  pid_t pid = -1;
  std::chrono::steady_clock::time_point started;
  int status = -1;  // exit status, 128 + signal, or -1 while running
  bool hung = false;
};

void Start(RoadRun& run, int cpu) {
  fs::remove_all(run.folder);
  fs::create_directories(run.folder / "data" / "Velmora Dunmere");
  // A 32 x 18 window keeps the drawing cheap (a run takes about 2 s, not 10);
  // the hang shows as often.
  std::ofstream(run.folder / "data" / "Velmora Dunmere" / "velmora.cfg") << "1\r\nwidth=32\r\nheight=18\r\nwindowed=1\r\n";
  const std::string script = std::string(KX_ROADS_DIR "/") + run.road->script;
  run.started = std::chrono::steady_clock::now();
  run.pid = fork();
  if (run.pid == 0) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) _exit(126);
    setenv("HOME", run.folder.c_str(), 1);
    setenv("XDG_DATA_HOME", (run.folder / "data").c_str(), 1);
    setenv("KXGAME_HEADLESS", "1", 1);
    setenv("KXGAME_TEST_CLOCK", "fake", 1);
    setenv("KXGAME_TEST_SEED", "1", 1);
    setenv("KXGAME_TEST_SCRIPT", script.c_str(), 1);
    setenv("KXGAME_TEST_TRACE", (run.folder / "trace").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    // The software renderer draws on the thread that flushes, without
    // workers of its own: on one CPU they would only take turns with the
    // program's threads, and the system's renderer (Mesa 22.3's llvmpipe)
    // then now and then freed a fence while its worker was still unlocking
    // it, a heap corruption that crashed about one run in 300 so pinned
    // (docs/testing.md).
    setenv("LP_NUM_THREADS", "0", 1);
    if (!std::freopen((run.folder / "out").c_str(), "w", stdout) ||
        !std::freopen((run.folder / "out").c_str(), "a", stderr))
      _exit(126);
    execl(KX_GAME_BINARY, KX_GAME_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
}

// True once the run has ended (or was killed at the limit).
bool Poll(RoadRun& run) {
  int status = 0;
  const pid_t done = waitpid(run.pid, &status, WNOHANG);
  if (done == 0) {
    if (std::chrono::steady_clock::now() - run.started < kxtest::ScaledSeconds(kRunLimit)) return false;
    run.hung = true;
    kill(run.pid, SIGKILL);
    waitpid(run.pid, &status, 0);
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

// The room of the trace's last line ("FRAME room N ...").
std::string LastRoom(const fs::path& trace) {
  std::stringstream in(ReadFile(trace));
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  std::stringstream fields(last);
  std::string frame, word, room;
  fields >> frame >> word >> room;
  return word == "room" ? room : "";
}

TEST(MenuRoads, EveryRunPinnedToOneCpuEndsByItselfInItsRoom) {
  const std::vector<int> cpus = AllowedCpus();
  const fs::path base = fs::path(std::getenv("HOME")) / "roads";
  std::vector<RoadRun> runs;
  for (const Road& road : kRoads)
    for (int n = 1; n <= kRunsPerRoad; ++n) {
      RoadRun run;
      run.road = &road;
      run.number = n;
      run.folder = base / (std::string(road.script) + "-" + std::to_string(n));
      runs.push_back(run);
    }
  // As many runs at a time as there are CPUs, each on a CPU of its own.
  std::vector<RoadRun*> running(cpus.size(), nullptr);
  size_t next = 0, ended = 0;
  while (ended < runs.size()) {
    for (size_t c = 0; c < cpus.size(); ++c) {
      if (running[c] != nullptr && Poll(*running[c])) {
        running[c] = nullptr;
        ++ended;
      }
      if (running[c] == nullptr && next < runs.size()) {
        running[c] = &runs[next++];
        Start(*running[c], cpus[c]);
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  for (const RoadRun& run : runs) {
    SCOPED_TRACE(std::string(run.road->script) + " run " + std::to_string(run.number));
    EXPECT_FALSE(run.hung) << "still running after " << kxtest::ScaledSeconds(kRunLimit).count() << " s; its log ends:\n"
                           << ReadFile(run.folder / "data" / "Velmora Dunmere" / "debug.log");
    EXPECT_EQ(run.status, 0) << ReadFile(run.folder / "out");
    EXPECT_EQ(LastRoom(run.folder / "trace"), run.road->room);
  }
}

}  // namespace
