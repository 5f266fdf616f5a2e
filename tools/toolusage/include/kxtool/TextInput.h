// How every tool in tools/ reads a file the user writes as text:
//
//   std::string text;
//   if (const int status = kxtool::ReadTextInput("gamesim", path, text, kMaxBytes)) return status;
//
// The file is read as kxtool::ReadInput reads it (status 2 when it cannot
// be); a text holding a NUL byte is refused by its line ("TOOL: FILE:LINE: a
// NUL byte (a text holds none)", status 1), so that no reader takes the
// bytes behind it for the rest of the line. Lines ended by CR LF are read as
// lines ended by LF.
#pragma once

#include <cstdio>
#include <string>

#include "kxplat/TextInput.h"
#include "kxtool/Input.h"

namespace kxtool {

// The exit status of a text refused for what it holds.
constexpr int kRefusedTextStatus = 1;

inline int ReadTextInput(const char* tool, const std::string& path, std::string& text, size_t maxBytes) {
    if (!ReadInput(tool, path, text, maxBytes)) return kUnreadableStatus;
    std::string error;
    if (!kxplat::HoldsNoNul(path, text, &error)) {
        std::fprintf(stderr, "%s: %s\n", tool, error.c_str());
        return kRefusedTextStatus;
    }
    kxplat::TakeCrLfAsLf(text);
    return 0;
}

}  // namespace kxtool
