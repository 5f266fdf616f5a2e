// The actions for drawing, particles and CD.
#include "functions/FunctionLibraries.h"

namespace tarvo {

void ACTION_ADD_DRAWING_FUNCTIONS() {}

}  // namespace tarvo
