// How every tool in tools/ answers a call for help and a wrong call:
//
//   if (kxtool::AnswerHelp(argc, argv, kUsage)) return 0;   // --help / -h: usage on stdout, exit 0
//   ...
//   return kxtool::WrongCall(kUsage);                         // usage on stderr, exit 2
//
// `kUsage` is the tool's whole usage text, ending in a newline.
//
// An argument beginning with "-" where an output path stands is a mistyped
// switch, a wrong call that writes nothing, unless it follows "--":
//
//   const int literal = kxtool::TakeEndOfOptions(argc, argv);
//   if (kxtool::SwitchWherePathStands(argv, literal, {2})) return kxtool::WrongCall(kUsage);
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace kxtool {

// The exit status of a wrong call.
constexpr int kWrongCallStatus = 2;

// True when an argument before a "--" is "--help" or "-h"; the usage has then
// been written to standard output.
inline bool AnswerHelp(int argc, char** argv, const char* usage) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            std::fflush(stdout);
            return true;
        }
    }
    return false;
}

// Writes the usage to standard error and returns the wrong call's status.
inline int WrongCall(const char* usage) {
    std::fputs(usage, stderr);
    return kWrongCallStatus;
}

// Takes the first "--" out of the arguments (argc is lowered) and answers
// the index of the argument that followed it, from which every argument is
// taken as it stands (argc when there was no "--").
inline int TakeEndOfOptions(int& argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") != 0) continue;
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        argv[--argc] = nullptr;
        return i;
    }
    return argc;
}

// The same for arguments held as strings (the program's name not among
// them): the index in `args` from which they are taken as they stand.
inline size_t TakeEndOfOptions(std::vector<std::string>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--") continue;
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
        return i;
    }
    return args.size();
}

// True when an argument at one of the indices `at`, where an output path
// stands, begins with "-" and stands before `literal` (TakeEndOfOptions).
inline bool SwitchWherePathStands(char** argv, int literal, std::initializer_list<int> at) {
    for (int i : at)
        if (i < literal && argv[i] != nullptr && argv[i][0] == '-') return true;
    return false;
}

// The same for one argument: `path`, the argument at `index`.
inline bool SwitchWherePathStands(const std::string& path, size_t index, size_t literal) {
    return index < literal && !path.empty() && path[0] == '-';
}

}  // namespace kxtool
