// The actions for motion, objects, sprites, sounds, rooms and timing.
#include "functions/FunctionLibraries.h"

namespace tarvo {

void ACTION_ADD_MOTION_FUNCTIONS() {}

}  // namespace tarvo
