// How every tool in tools/ reads its arguments, answers a call for help and
// a wrong call:
//
//   kxtool::Arguments args(argc, argv);       // first thing in main: takes "--" out
//   if (args.Help(kUsage)) return 0;          // --help / -h: usage on stdout, exit 0
//   if (args.Is(1, "--list")) ...             // a switch: only before "--"
//   if (args.Switch(2)) return kxtool::WrongCall(kUsage);   // a path that begins with "-" before "--"
//   ...
//   return kxtool::WrongCall(kUsage);         // usage on stderr, exit 2
//
// `kUsage` is the tool's whole usage text, ending in a newline. After "--"
// every argument is taken as it stands, a path that begins with "-" among
// them; before it an argument beginning with "-" where a path stands is a
// mistyped switch, a wrong call that writes nothing.
//
// The reader also makes the tool end as every tool does on SIGINT, SIGTERM
// and SIGHUP (the temporaries and folders of its pending outputs removed,
// then the signal's own end) and report a write past the file size limit
// ("cannot write OUT: File too large"): kxplat::RemovePendingOutputsOnSignals.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace kxplat {
// kxplat/AtomicFile.h (declared here alone: a program that reads no argument
// with the reader below needs no platform library).
void RemovePendingOutputsOnSignals();
}  // namespace kxplat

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

// A tool's arguments, argv[1] to argv[argc - 1] once "--" is taken out.
class Arguments {
public:
    Arguments(int& argc, char** argv) : argc_(argc), argv_(argv) {
        kxplat::RemovePendingOutputsOnSignals();
        literal_ = TakeEndOfOptions(argc, argv);
        argc_ = argc;
    }

    // The index from which every argument stands as it is (argc without "--").
    int Literal() const { return literal_; }
    int Count() const { return argc_; }

    // True when "--help" or "-h" stands before "--"; the usage has then been
    // written to standard output.
    bool Help(const char* usage) const {
        for (int i = 1; i < literal_ && i < argc_; ++i) {
            if (std::strcmp(argv_[i], "--help") == 0 || std::strcmp(argv_[i], "-h") == 0) {
                std::fputs(usage, stdout);
                std::fflush(stdout);
                return true;
            }
        }
        return false;
    }

    // True when argv[i] is the switch `name`: it stands before "--".
    bool Is(int i, const char* name) const {
        return i > 0 && i < argc_ && i < literal_ && std::strcmp(argv_[i], name) == 0;
    }

    // True when argv[i] begins with "-" and stands before "--": a switch, or
    // a mistyped one where a path or value stands.
    bool Switch(int i) const { return i > 0 && i < argc_ && i < literal_ && argv_[i][0] == '-'; }

    // True when one of the arguments at `at` is such a switch.
    bool SwitchAmong(std::initializer_list<int> at) const {
        for (int i : at)
            if (Switch(i)) return true;
        return false;
    }

    // The arguments as strings, the program's name left out: the one at
    // index k stands as it is from index Literal() - 1 on.
    std::vector<std::string> Strings() const { return std::vector<std::string>(argv_ + 1, argv_ + argc_); }

private:
    int argc_;
    char** argv_;
    int literal_ = 0;
};

}  // namespace kxtool
