// The label's gamesim scenarios, each run by gamesim and its trace compared
// with the one kept beside it: a volley that kills a figure of object 347 (on
// the content pack, where shots and figure have collision bodies), and the
// level object 311's pause over a frame (on the kit's world).
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

extern char** environ;

namespace {

// gamesim's standard output for a scenario, on the pack when `pack` is set
// (its exit status in `status`).
std::string RunGamesim(const std::string& scenario, const char* pack, int& status) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // On the pack the test kit's texts, which the traces kept were written on.
    std::string program = VGAME_GAMESIM, packFlag = "--pack", packPath = pack != nullptr ? pack : "",
                kitTexts = "--kit-texts";
    char* withPack[] = {program.data(), packFlag.data(), packPath.data(), kitTexts.data(),
                        const_cast<char*>(scenario.c_str()), nullptr};
    char* plain[] = {program.data(), const_cast<char*>(scenario.c_str()), nullptr};
    char** argv = pack != nullptr ? withPack : plain;
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    status = -1;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) status = WEXITSTATUS(status);
    return out;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Scenario {
    const char* name;
    bool onPack;
};

class Objects182Scenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(Objects182Scenario, TraceAsKept) {
    const std::string base = std::string(VGAME_SCENARIOS) + "/" + GetParam().name;
    int status = 0;
    const std::string trace = RunGamesim(base + ".sim", GetParam().onPack ? VGAME_CONTENT_WAD : nullptr, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(trace, ReadAll(base + ".trace"));
}

INSTANTIATE_TEST_SUITE_P(Scenarios, Objects182Scenario,
                         ::testing::Values(Scenario{"volley-347", true}, Scenario{"pause-311", false}),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == '-') ch = '_';
                             return name;
                         });

}  // namespace
