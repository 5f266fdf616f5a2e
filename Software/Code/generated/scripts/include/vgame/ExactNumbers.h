// The text every save script writes a number as, so that it reads back
// exactly: an integer, or a real with no fractional part, in plain decimal;
// any other real with 17 significant digits. `Builtin_real` reads both this
// and the six-digit form of `Builtin_string`, so files of either kind load.
// Values that are no number are written as `Builtin_string` writes them.
// (`Builtin_string` keeps its six digits for display.)
#pragma once

#include "vgame/Support.h"

namespace vgame {

ScriptString ExactNumberText(ScriptValueInterface& value);

}  // namespace vgame
