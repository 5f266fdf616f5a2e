/*
 * Encodes the bitmap as BMP in memory and writes it in one atomic step, passing the write's
 * success to the caller.
 */
#include "functions/ResourceBitmapSave.h"

#include <cstdint>
#include <vector>

#include "kxplat/AtomicFile.h"
#include "world/Picture.h"

namespace tarvo {

bool SAVE_RESOURCE_BITMAP(const TBITMAP& bitmap, const std::string& name) {
    const std::vector<uint8_t> bytes = EncodeBmp(bitmap);
    return kxplat::WriteFileAtomically(RESOURCE_FILE_PATH(name), bytes.data(), bytes.size());
}

}  // namespace tarvo
