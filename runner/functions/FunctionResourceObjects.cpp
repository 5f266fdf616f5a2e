// The object and room resource built-ins.
#include "functions/FunctionLibraries.h"

namespace tarvo {

void RESOURCE_ADD_OBJECT_FUNCTIONS() {}

}  // namespace tarvo
