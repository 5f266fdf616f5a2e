// Fuzz target of the GIF reader: the input is a whole file; every frame is
// read and turned into a bitmap as the sprite loader does.
#include "graphics/Bitmap32.h"
#include "world/GifReader.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    tarvo::TFPReaderGif reader;
    if (!tarvo::TFPReaderGif::INTERNALCHECK(bytes)) return 0;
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
