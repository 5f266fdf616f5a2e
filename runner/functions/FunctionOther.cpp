// The external-call, clipboard, date and other built-ins.
#include "functions/FunctionLibraries.h"

namespace tarvo {

void MISC_ADD_OTHER_FUNCTIONS() {}

}  // namespace tarvo
