#pragma once
// A picture file as another program reads it: ImageMagick's identify
// (installed by scripts/install-deps.sh).
#include <string>

#include "kxtest/Commands.h"

namespace kxtest {

// identify's format, width and height of the file at `path` ("BMP3 320x200"),
// or "refused: " and what it said when it does not read the file.
inline std::string IdentifyPicture(const std::string& path) {
    int status = -1;
    const std::string out = CommandOutput({"identify", "-format", "%m %wx%h", path}, status);
    if (status == -1) return "refused: identify could not be started";
    if (status != 0) return "refused: " + out;
    return out;
}

}  // namespace kxtest
