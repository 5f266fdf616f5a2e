#pragma once
// Phase 4 of compilation: local variables and constant folding, in one walk
// of the tree (children first, in text order).
#include <cstdint>
#include <vector>

#include "lang/Code.h"

namespace tarvo {

bool CODE_OPTIMIZE(const CCODE* code, RTOKEN& tree);

// The variable ids declared with var in the code compiled last.
const std::vector<int32_t>& LOCAL_VARIABLES();

}  // namespace tarvo
