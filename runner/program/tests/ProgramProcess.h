#pragma once
// Running the program Tarvo70_Original as a subprocess and reading its log
// from the trace output (tests of the program only).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "kxtest/Commands.h"

namespace fs = std::filesystem;

namespace programtest {

inline const std::string kProgram = KX_BINARY_DIR "/bundle/Velmora.app/Contents/MacOS/Tarvo70_Original";
inline const std::string kSmoke = KX_BINARY_DIR "/runner/program/smoke.qrb";

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Starts the program (another one when `program` names it) with the given
// environment additions (an empty value removes the variable) and arguments,
// in `folder`, its output in stdout.txt and stderr.txt there.
inline pid_t startProgram(const std::map<std::string, std::string>& env, const std::vector<std::string>& args,
                          const fs::path& folder, const std::string& program = kProgram) {
    const fs::path outPath = folder / "stdout.txt", errPath = folder / "stderr.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const auto& [name, value] : env) {
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
        if (!std::freopen(outPath.c_str(), "w", stdout) || !std::freopen(errPath.c_str(), "w", stderr)) ::_exit(126);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    return pid;
}

// The end of a program startProgram started in `folder`: its exit status,
// or 1000 + the signal that ended it.
inline Outcome programOutcome(int status, const fs::path& folder) {
    Outcome o;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    o.out = readFile(folder / "stdout.txt");
    o.err = readFile(folder / "stderr.txt");
    return o;
}

// Runs the program to its end (startProgram's arguments).
inline Outcome runProgram(const std::map<std::string, std::string>& env, const std::vector<std::string>& args,
                   const fs::path& folder, const std::string& program = kProgram) {
    const pid_t pid = startProgram(env, args, folder, program);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return programOutcome(status, folder);
}

#ifdef KX_QRBPACK
// A package made by the project's packer from `manifest` (a game's XML), as
// NAME.qrb in `folder` (its source in NAME-src there).
inline fs::path packGame(const fs::path& folder, const std::string& name, const std::string& manifest) {
    const fs::path source = folder / (name + "-src");
    fs::create_directories(source);
    std::ofstream(source / "manifest.xml") << manifest;
    const fs::path package = folder / (name + ".qrb");
    EXPECT_EQ(kxtest::RunCommand({KX_QRBPACK, source.string(), package.string()}, {"/dev/null", ""}), 0) << manifest;
    return package;
}
#endif

// Log lines ("... MSG : text IN : source") of the trace output.
inline std::vector<std::string> logMessages(const std::string& out) {
    std::vector<std::string> lines;
    std::stringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find(" MSG : ");
        if (at == std::string::npos) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line.substr(at + 7));
    }
    return lines;
}

// The error lines of the trace output.
inline std::vector<std::string> errorLines(const std::string& out) {
    std::vector<std::string> lines;
    std::stringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("*** ERROR ***", 0) == 0) lines.push_back(line);
    return lines;
}

inline size_t countOf(const std::vector<std::string>& lines, const std::string& text) {
    size_t n = 0;
    for (const std::string& l : lines) n += l.find(text) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace programtest
