// The sound, font, script and time-line resource built-ins.
#include "functions/FunctionLibraries.h"

namespace tarvo {

void RESOURCE_ADD_SOUND_FUNCTIONS() {}

}  // namespace tarvo
