// Fuzz target of the loaders' picture path: a GIF file goes through our own
// reader (every frame, turned into bitmaps as the sprite loader does), any
// other bytes through the platform's picture loader into a bitmap, as the
// kind their first bytes suggest.
#include "graphics/Bitmap32.h"
#include "graphics/GifReader.h"
#include "resources/Picture.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    if (!tarvo::TFPReaderGif::INTERNALCHECK(bytes)) {
        // The kind its first bytes suggest, as a file's name would name it
        // (runner_picture_name_fuzz loads under every name instead).
        const char* type = size >= 2 && data[0] == 'B' && data[1] == 'M' ? "bmp"
                           : size >= 1 && data[0] == 0x89                ? "png"
                           : size >= 1 && data[0] == 0xFF                ? "jpg"
                                                                         : "tga";
        std::string error;
        std::unique_ptr<tarvo::TBITMAP> picture = tarvo::LoadPictureBytes(data, size, &error, type);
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
