#pragma once
// Phase 4 of compilation: local variables and constant folding, in one walk
// of the tree (children first, in text order). The entry point,
// CODE_OPTIMIZE, is declared with the other phases in lang/Compile.h.
#include "lang/Compile.h"
