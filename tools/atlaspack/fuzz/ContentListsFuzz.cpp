// Fuzz target of atlaspack's content lists: byte 0 chooses the list (0 the
// picture source, 1 the sprites' frame counts, 2 the sprites' looks), the
// rest is its text, read as `atlaspack content` reads it (the content
// packer's own file is compiled in here for its list readers). A refused
// list names its file and line; an accepted one holds values in range.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzFolder.h"
#include "PackContent.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string path = kxfuzz::WriteInputFile("list.txt", data + 1, size - 1);
    std::string error;
    bool unreadable = false;
    bool taken = false;
    switch (data[0] % 3) {
        case 0: {
            atlaspack::PictureSource pictures;
            taken = atlaspack::ReadPictureSource(path, pictures, error);
            if (taken && (pictures.size < 1 || pictures.size > 512 || pictures.characters.empty())) std::abort();
            break;
        }
        case 1: {
            std::map<int32_t, uint32_t> frames;
            taken = atlaspack::ReadFrameCounts(path, frames, error, unreadable);
            for (const auto& [sprite, count] : frames)
                if (taken && (sprite < 0 || count < 1 || count > 1000)) std::abort();
            break;
        }
        default: {
            std::map<int32_t, atlaspack::Look> looks;
            taken = atlaspack::ReadLooks(path, looks, error, unreadable);
            break;
        }
    }
    if (!taken && (error.find("list.txt") == std::string::npos || unreadable)) std::abort();
    return 0;
}
