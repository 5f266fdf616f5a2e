#pragma once
// Small games built in code, for tests, fuzz seeds and the tool's own checks.
#include "QrbWriter.h"

namespace qrb {

// One room and its place in the room order: the least a package can hold.
Game MinimalGame();
// A game with every section populated (every record kind at least once,
// empty slots included).
Game FullGame();
// A width x height image filled with one RGBA word.
Image SolidImage(int32_t width, int32_t height, uint32_t rgba);

}  // namespace qrb
