// The sprite and background resource built-ins.
#include "functions/FunctionLibraries.h"

namespace tarvo {

void RESOURCE_ADD_SPRITE_FUNCTIONS() {}

}  // namespace tarvo
