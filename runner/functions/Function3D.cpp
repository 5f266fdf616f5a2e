// The 3D built-ins.
#include "functions/FunctionLibraries.h"

namespace tarvo {

void INIT3DFUNCTIONS() {}

}  // namespace tarvo
