/*
 * Runs real child processes through SpawnProgram and OpenWithDesktop and compares exit codes and
 * the files the children write under TMPDIR. Those files show which arguments arrived.
 */
#include "kxplat/Spawn.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include "kxtest/Commands.h"

namespace {

std::string sandboxFile(const char* name) { return std::string(std::getenv("TMPDIR")) + "/" + name; }

// A file that cannot be opened reads as an empty string, so a child that wrote nothing fails the
// comparison.
std::string readAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Spawn, ArgumentsArriveUnchangedWithoutAShell) {
    // After -c and the script, sh takes the next argument as $0, here the output path, and the
    // rest as "$@". printf repeats its format per argument, giving four pieces.
    std::string out = sandboxFile("args.txt");
    // Metacharacters must reach the program as text.
    auto r = kxplat::SpawnProgram("/bin/sh", {"-c", "printf '%s|' \"$@\" > \"$0\"", out, "a b", "$(id)", "; rm -rf x", "*"},
                                  true);
    ASSERT_TRUE(r.started) << r.error;
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(readAll(out), "a b|$(id)|; rm -rf x|*|");
}

TEST(Spawn, ExitCodeAndMissingProgram) {
    auto r = kxplat::SpawnProgram("false", {}, true);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 1);
    auto missing = kxplat::SpawnProgram("/nonexistent/program", {}, true);
    // posix_spawn reports a missing program either at once or as exit 127.
    EXPECT_TRUE(!missing.started || missing.exitCode == 127);
    EXPECT_FALSE(kxplat::SpawnProgram("", {}, true).started);
}

TEST(Spawn, OpenWithDesktopPassesTheTargetAsOneArgument) {
    std::string recorder = sandboxFile("opener.sh");
    std::string log = sandboxFile("opened.txt");
    {
        // The inner scope closes the script before it is run.
        std::ofstream s(recorder);
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > " << kxtest::ShellQuoted(log) << "\n";
    }
    ::chmod(recorder.c_str(), 0755);
    ::setenv("KX_OPEN_COMMAND", recorder.c_str(), 1);
    auto r = kxplat::OpenWithDesktop("https://example.org/a b?x=1&y=`id`");
    ::unsetenv("KX_OPEN_COMMAND");
    ASSERT_TRUE(r.started);
    // Waiting for the child ensures that the log is complete before it is read.
    int status = 0;
    ::waitpid(r.pid, &status, 0);
    EXPECT_EQ(readAll(log), "1\nhttps://example.org/a b?x=1&y=`id`\n");
}

}  // namespace
