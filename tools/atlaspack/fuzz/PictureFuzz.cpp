// Fuzz target of atlaspack's picture reader: any input is written as a
// picture file and read as the packer reads it. A picture taken has a size
// from 1 to 4096 a side and a pixel for each place; one refused says why.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFolder.h"
#include "ImageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kxfuzz::WriteInputFile("picture", data, size);
    atlaspack::Image image;
    std::string error;
    if (atlaspack::ReadImageFile(path, image, error) != atlaspack::ImageRead::Done) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (image.width < 1 || image.width > 4096 || image.height < 1 || image.height > 4096 ||
        image.pixels.size() != size_t(image.width) * image.height)
        std::abort();
    return 0;
}
