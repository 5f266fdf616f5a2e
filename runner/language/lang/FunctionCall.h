#pragma once
// Calls a callable by its id for the function actions: a built-in of the
// function table, a script (100000 + index) or an extension function
// (500000 + id). The one place where the actions reach the function table.
#include <cstdint>

#include "values/Value.h"

namespace tarvo {

class CINSTANCE;

// False when the id names nothing callable (the result is then real 0). A
// script call may take the values out of args.
bool CALL_FUNCTION_ID(int32_t id, CINSTANCE* self, CINSTANCE* other, int32_t argc, RVALUE* args, RVALUE& result);

}  // namespace tarvo
