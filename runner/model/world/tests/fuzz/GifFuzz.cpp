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
        if (picture) (void)tarvo::CBITMAP32::CREATEFROMBITMAP(picture.get(), true, true);
        return 0;
    }
    // No size or frame cap of its own: the picture limit bounds each run.
    std::string error;
    const auto frames = tarvo::ReadGifFrames(bytes, true, &error);
    for (size_t i = 0; i < frames.size(); ++i)
        (void)tarvo::CBITMAP32::CREATEFROMGIF(frames[i].get(), i == 0, i == 0);
    return 0;
}
