#pragma once
// Saving a picture the built-ins read from the screen or a surface: always
// a 32-bit BMP file whatever the name's extension, backslashes turned into
// slashes and the name made absolute against the current folder. An
// existing file is replaced whole; a failed write (missing folder, no
// permission) is silent and leaves any old file as it was.
#include <string>

#include "core/PlatformBitmap.h"

namespace tarvo {

void SAVE_PICTURE_BMP(const std::string& name, const TBITMAP& picture);

}  // namespace tarvo
