/*
 * Applies the enclosing action's relative flag to values and coordinates, a null self leaving the
 * coordinate as given, and passes an action's error message on with the fatal flag false.
 */
#include "functions/ActionSupport.h"

#include "instances/Instance.h"
#include "lang/Code.h"
#include "lang/Errors.h"

namespace tarvo {

bool ACTION_RELATIVE() { return ARGUMENT_RELATIVE; }

double ACTION_RELATIVE_TO(double current, double value) { return ARGUMENT_RELATIVE ? current + value : value; }
double ACTION_RELATIVE_X(const CINSTANCE* self, double x) { return self ? ACTION_RELATIVE_TO(self->x, x) : x; }
double ACTION_RELATIVE_Y(const CINSTANCE* self, double y) { return self ? ACTION_RELATIVE_TO(self->y, y) : y; }

void ACTION_ERROR(const std::string& message) { ERROR_SHOW_ACTION(message, false); }

}  // namespace tarvo
