// The cluster loaded as the game loads it, with the engine's classes: what
// the sections alone cannot tell (which member a fixup fills, and so two
// arrays that claim the same objects) is found by the load.
#pragma once

#include <string>

namespace kxcw {

// True when the cluster at `path` loads, or when its classes are not all the
// engine's as the file lays them out (nothing to check them against); else
// false with the reason (and the loader's last line) in `error`.
bool CheckClusterLoads(const std::string& path, std::string& error);

}  // namespace kxcw
