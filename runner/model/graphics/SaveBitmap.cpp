/*
 * Encodes a picture as a BMP in memory, 24-bit when exactly 24 is asked for and 32-bit for any
 * other value, then passes the bytes to one atomic write.
 */
#include "graphics/SaveBitmap.h"

#include "kxplat/AtomicFile.h"

#include <vector>

#include "core/FileNames.h"
#include "core/PlatformBitmap.h"

namespace tarvo {

std::string SAVE_BITMAP_PATH(const std::string& name) { return RESOURCE_FILE_PATH(name); }

bool SAVE_BITMAP_FILE(const TBITMAP& bitmap, const std::string& name, int32_t bitsPerPixel) {
    if (bitmap.width <= 0 || bitmap.height <= 0) return false;
    const std::vector<uint8_t> bytes = bitsPerPixel == 24 ? EncodeBmp(bitmap) : EncodeBmp32(bitmap);
    return kxplat::WriteFileAtomically(SAVE_BITMAP_PATH(name), bytes.data(), bytes.size());
}

}  // namespace tarvo
