// Fuzz target of the loaders' picture path: a GIF file goes through our own
// reader (every frame, turned into bitmaps as the sprite loader does), any
// other bytes through the platform's picture loader into a bitmap.
#include "graphics/Bitmap32.h"
#include "graphics/GifReader.h"
#include "resources/Picture.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    if (!tarvo::TFPReaderGif::INTERNALCHECK(bytes)) {
        std::string error;
        std::unique_ptr<tarvo::TBITMAP> picture = tarvo::LoadPictureBytes(data, size, &error);
        if (picture && int64_t(picture->width) * picture->height <= (1 << 20))
            (void)tarvo::CBITMAP32::CREATEFROMBITMAP(picture.get(), true, true);
        return 0;
    }
    tarvo::TFPReaderGif reader;
    reader.max_pixels = 1 << 20;  // keeps each run small; the limit check itself is the same
    std::unique_ptr<tarvo::TGifImage> first = reader.INTERNALREAD(bytes);
    if (!first) return 0;
    (void)tarvo::CBITMAP32::CREATEFROMGIF(first.get(), true, true);
    for (int i = 0; i < 64; ++i) {
        std::unique_ptr<tarvo::TGifImage> next = reader.READNEXT(*first);
        if (!next) break;
        (void)tarvo::CBITMAP32::CREATEFROMGIF(next.get(), false, false);
    }
    return 0;
}
