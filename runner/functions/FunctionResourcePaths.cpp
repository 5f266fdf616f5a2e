// The path resource built-ins.
#include "functions/FunctionLibraries.h"

namespace tarvo {

void RESOURCE_ADD_PATH_FUNCTIONS() {}

}  // namespace tarvo
