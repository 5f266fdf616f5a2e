// How every tool in tools/ answers a call for help and a wrong call:
//
//   if (kxtool::AnswerHelp(argc, argv, kUsage)) return 0;   // --help / -h: usage on stdout, exit 0
//   ...
//   return kxtool::WrongCall(kUsage);                         // usage on stderr, exit 2
//
// `kUsage` is the tool's whole usage text, ending in a newline.
#pragma once

#include <cstdio>
#include <cstring>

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

}  // namespace kxtool
