/*
 * Starts other programs directly, without a shell, and passes them this process's environment.
 * SpawnProgram either waits for the exit code or returns at once with the pid; a child not waited
 * for must be collected later, which ReapWhenEnded does in the background.
 */
#include "kxplat/Spawn.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include "kxplat/QuotedInput.h"

extern char** environ;

namespace kxplat {

SpawnResult SpawnProgram(const std::string& program, const std::vector<std::string>& args, bool wait) {
    SpawnResult result;
    if (program.empty()) {
        result.error = "no program given";
        return result;
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // The array must end in a null pointer. Its entries point into program and args, which outlive
    // the spawn call.
    argv.push_back(nullptr);

    pid_t pid = -1;
    // A name without a slash is looked up in PATH; one with a slash is used as a path.
    int rc = (program.find('/') == std::string::npos)
                 ? ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ)
                 : ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // The spawn calls return the error number, so rc is read here and not errno.
    if (rc != 0) {
        result.error = "cannot start " + QuotedName(program) + ": " + std::strerror(rc);
        return result;
    }
    result.started = true;
    result.pid = pid;
    if (wait) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) {
                result.error = std::string("waitpid: ") + std::strerror(errno);
                return result;
            }
        }
        // A child ended by a signal has no exit code, so exitCode keeps its initial value.
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    }
    return result;
}

SpawnResult OpenWithDesktop(const std::string& target) {
    const char* opener = std::getenv("KX_OPEN_COMMAND");
    std::string program = (opener != nullptr && opener[0] != '\0') ? opener : "xdg-open";
    return SpawnProgram(program, {target}, false);
}

void ReapWhenEnded(pid_t pid) {
    if (pid <= 0) return;
    // The detached thread blocks in place of the caller and keeps the ended child from staying a
    // zombie.
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

}  // namespace kxplat
