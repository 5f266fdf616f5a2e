#pragma once
// Starting other programs. Always with an argument list (posix_spawn), never
// through a shell, so no text from a game or a page can change the command.
#include <string>
#include <sys/types.h>
#include <vector>

namespace kxplat {

struct SpawnResult {
    bool started = false;
    pid_t pid = -1;
    int exitCode = -1;     // set when waited for and the child exited normally
    std::string error;     // why it did not start
};

// Starts `program` (a path, or a name looked up in PATH when it holds no '/')
// with `args` (argv[1..]); waits for it when `wait` is true.
SpawnResult SpawnProgram(const std::string& program, const std::vector<std::string>& args, bool wait);

// Opens a URL or a document with the desktop's handler ("xdg-open" with the
// target as its single argument). The program used can be replaced through
// the environment variable KX_OPEN_COMMAND (tests use it to record calls).
SpawnResult OpenWithDesktop(const std::string& target);

// Waits for the child `pid` on a thread of its own, so that a program that is
// not waited for leaves no zombie when it ends. Only for children nobody
// else waits for.
void ReapWhenEnded(pid_t pid);

}  // namespace kxplat
