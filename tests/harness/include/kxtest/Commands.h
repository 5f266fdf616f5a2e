#pragma once
// Programs a test runs through the shell, their words quoted: a checkout,
// build or temporary folder whose path holds spaces, quotes or other
// characters the shell reads ("~/my games/velmora's dunmere") reaches the
// program as one argument. The tests call the shell only through these
// (tests/repository/shell_paths_test.py checks that).
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

namespace kxtest {

// `word` as one word for sh: in single quotes, each ' as '\''.
inline std::string ShellQuoted(const std::string& word) {
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Where a command's standard output and error go: a file's path (quoted
// here), "" for the test's own, or for the error `kToOutput`.
struct Redirects {
    std::string out;
    std::string err;
};
inline const std::string kToOutput = "&1";

// The command line for sh: each word quoted, then the redirections and
// `shellPrefix`, shell text of the caller's own (limits such as "ulimit -f
// 8;") run before it in the same shell.
inline std::string ShellLine(const std::vector<std::string>& words, const Redirects& redirects = {},
                             const std::string& shellPrefix = "") {
    std::string line = shellPrefix;
    for (const std::string& w : words) line += (line.empty() || line.back() == ' ' ? "" : " ") + ShellQuoted(w);
    if (!redirects.out.empty()) line += " >" + ShellQuoted(redirects.out);
    if (redirects.err == kToOutput) line += " 2>&1";
    else if (!redirects.err.empty()) line += " 2>" + ShellQuoted(redirects.err);
    return line;
}

// The exit status of a run as std::system or pclose reports it: its exit
// code, 128 + the signal that ended it, -1 when it did not run.
inline int ExitCode(int raw) {
    if (raw == -1) return -1;
    if (WIFEXITED(raw)) return WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return -1;
}

// Runs the command; its exit code (ExitCode).
inline int RunCommand(const std::vector<std::string>& words, const Redirects& redirects = {},
                      const std::string& shellPrefix = "") {
    return ExitCode(std::system(ShellLine(words, redirects, shellPrefix).c_str()));
}

// Runs the command; what it writes to its standard output (and error, with
// `err` kToOutput), and its exit code in `status`.
inline std::string CommandOutput(const std::vector<std::string>& words, int& status,
                                 const std::string& err = kToOutput) {
    status = -1;
    std::FILE* pipe = ::popen(ShellLine(words, Redirects{"", err}).c_str(), "r");
    if (pipe == nullptr) return "";
    std::string out;
    char chunk[4096];
    while (const size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, n);
    status = ExitCode(::pclose(pipe));
    return out;
}

}  // namespace kxtest
