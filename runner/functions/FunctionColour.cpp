// The colour, blend and shape built-ins.
#include "functions/FunctionLibraries.h"

namespace tarvo {

void GRAPHIC_ADD_COLOUR_FUNCTIONS() {}

}  // namespace tarvo
