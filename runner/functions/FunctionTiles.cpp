// The tile built-ins.
#include "functions/FunctionLibraries.h"

namespace tarvo {

void GRAPHIC_ADD_TILE_FUNCTIONS() {}

}  // namespace tarvo
