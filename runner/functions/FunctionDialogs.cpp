// The message, menu, dialog, splash and high-score built-ins.
#include "functions/FunctionLibraries.h"

namespace tarvo {

void INTERACTION_ADD_DIALOG_FUNCTIONS() {}

}  // namespace tarvo
