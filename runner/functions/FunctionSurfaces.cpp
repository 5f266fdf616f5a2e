// The surface built-ins.
#include "functions/FunctionLibraries.h"

namespace tarvo {

void GRAPHIC_ADD_SURFACE_FUNCTIONS() {}

}  // namespace tarvo
