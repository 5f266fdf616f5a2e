#pragma once
// Pictures saved for the game ("screen_save", "surface_save" and their part
// forms): a 32-bit BMP file whatever the name's extension. Backslashes in the
// name become "/", a relative name is taken against the current folder, and
// an existing file is replaced (atomically: the old file or the whole new
// one). A failure to write is not reported to the game.
#include "core/PlatformBitmap.h"

#include <cstdint>
#include <string>

namespace tarvo {

// The path a picture name is written to.
std::string SAVE_BITMAP_PATH(const std::string& name);
// False when the file could not be written (callers may ignore it). Screen
// and surface pictures keep 32 bits per pixel; sprite frames and background
// pictures, copied without alpha, are saved with 24. A picture of no width
// or height writes nothing (false): picture readers refuse a BMP of that
// size, and it would replace the file that was there.
bool SAVE_BITMAP_FILE(const TBITMAP& bitmap, const std::string& name, int32_t bitsPerPixel = 32);

}  // namespace tarvo
