#pragma once
// A picture file as another program reads it: ImageMagick's identify
// (installed by scripts/install-deps.sh).
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace kxtest {

// identify's format, width and height of the file at `path` ("BMP3 320x200"),
// or "refused: " and what it said when it does not read the file.
inline std::string IdentifyPicture(const std::string& path) {
    std::string quoted = "'";
    for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    const std::string command = "identify -format '%m %wx%h' " + quoted + " 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "refused: identify could not be started";
    std::string out;
    char chunk[256];
    while (const size_t n = std::fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, n);
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "refused: " + out;
    return out;
}

}  // namespace kxtest
