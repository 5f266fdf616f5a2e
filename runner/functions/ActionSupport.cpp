/*
 * Reads ARGUMENT_RELATIVE at each call: current 10 and value 5 give 15 when relative, otherwise 5.
 */
#include "functions/ActionSupport.h"

#include "lang/Code.h"
#include "lang/Errors.h"

namespace tarvo {

bool ACTION_RELATIVE() { return ARGUMENT_RELATIVE; }

double ACTION_RELATIVE_TO(double current, double value) { return ARGUMENT_RELATIVE ? current + value : value; }

void ACTION_ERROR(const std::string& message) { ERROR_SHOW_ACTION(message, false); }

}  // namespace tarvo
