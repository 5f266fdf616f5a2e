// How every tool in tools/ reads a file the user names:
//
//   std::string text;
//   if (!kxtool::ReadInput("gamesim", path, text, kMaxScenarioBytes)) return kxtool::kUnreadableStatus;
//
// Only a regular file is read, and only up to the tool's bound: a FIFO is
// refused without waiting for a writer, a device ("/dev/zero") or a folder is
// refused without reading it, and a longer file before it is read. A refusal
// writes one line to standard error, "TOOL: PATH: why".
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "kxplat/QuotedInput.h"
#include "kxplat/RegularFile.h"

namespace kxtool {

// The exit status of an input that cannot be read (as that of a wrong call).
constexpr int kUnreadableStatus = 2;

inline bool ReadInput(const char* tool, const std::string& path, std::string& bytes, size_t maxBytes) {
    std::string error;
    if (kxplat::ReadRegularFile(path, bytes, maxBytes, &error)) return true;
    std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
    return false;
}

// The same check for a file the tool opens itself afterwards (an archive read
// piece by piece), with a bound on its size when one is given.
inline bool CheckInput(const char* tool, const std::string& path, size_t maxBytes = SIZE_MAX) {
    std::string error;
    if (kxplat::IsRegularFile(path, &error, maxBytes)) return true;
    std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
    return false;
}

}  // namespace kxtool
