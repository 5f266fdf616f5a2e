// The display, window, mouse and screen built-ins.
#include "functions/FunctionLibraries.h"

namespace tarvo {

void GRAPHIC_ADD_DISPLAY_FUNCTIONS() {}

}  // namespace tarvo
