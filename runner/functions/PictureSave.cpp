/*
 * Encodes the picture as 32-bit BMP in memory, then hands the complete bytes to one atomic write,
 * dropping its result.
 */
#include "functions/PictureSave.h"

#include <cstdint>
#include <vector>

#include "kxplat/AtomicFile.h"
#include "world/Picture.h"

namespace tarvo {

void SAVE_PICTURE_BMP(const std::string& name, const TBITMAP& picture) {
    const std::vector<uint8_t> bytes = EncodeBmp32(picture);
    kxplat::WriteFileAtomically(RESOURCE_FILE_PATH(name), bytes.data(), bytes.size());  // failures ignored
}

}  // namespace tarvo
