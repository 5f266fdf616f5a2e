#pragma once
// Saving a sprite frame or a background picture chosen by game code: always
// in the BMP format, whatever the name's extension.
#include <string>

#include "core/PlatformBitmap.h"

namespace tarvo {

// Backslashes in `name` become slashes and a relative name is taken from the
// current folder; the file is replaced whole or not at all. A failure to
// write is not reported (false is only for the callers' tests).
bool SAVE_RESOURCE_BITMAP(const TBITMAP& bitmap, const std::string& name);

}  // namespace tarvo
