#pragma once
// A reader's view of a package: loads it with the runner's own loader (no
// window, a temporary folder of its own) and prints what it holds, section
// by section.
#include <ostream>
#include <string>

namespace qrb {

// 0 when the package loaded and was listed; 1 with the loader's error lines
// on `err` when it was refused.
int ListPackage(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace qrb
