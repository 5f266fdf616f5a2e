// The texture, font, text, sprite and background drawing built-ins.
#include "functions/FunctionLibraries.h"

namespace tarvo {

void GRAPHIC_ADD_TEXTURE_FUNCTIONS() {}

}  // namespace tarvo
