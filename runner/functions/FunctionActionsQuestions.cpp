// The actions for questions, code and score.
#include "functions/FunctionLibraries.h"

namespace tarvo {

void ACTION_ADD_QUESTION_FUNCTIONS() {}

}  // namespace tarvo
