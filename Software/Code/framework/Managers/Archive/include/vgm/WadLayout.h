#pragma once
// The check a reader of the user's archives makes after WadArchive::Open: the
// header holds no mark, so a file whose index does not lead to its data (a
// file of zeros reads as "no entries, data at byte 0") opens as an empty
// archive. The game opens only its own archive and does not ask.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "vgm/WadArchive.h"

namespace vgm {

// The reason an opened archive at `path` is no archive, or null when its
// data begins behind its index and within the file, and no entry's data
// lies inside the index.
inline const char* WadLayoutFault(const WadArchive& archive, const std::string& path) {
    uint64_t indexEnd = 8;
    for (uint32_t i = 0; i < archive.GetEntryCount(); ++i)
        indexEnd += 12 + std::strlen(archive.GetEntryInfo(int32_t(i))->name);
    bool dataInIndex = false;
    for (uint32_t i = 0; i < archive.GetEntryCount(); ++i) {
        const WadEntry* e = archive.GetEntryInfo(int32_t(i));
        dataInIndex = dataInIndex || (e->size > 0 && uint64_t(archive.GetBase()) + e->offset < indexEnd);
    }
    std::error_code ec;
    const uint64_t fileSize = std::filesystem::file_size(path, ec);
    if (dataInIndex || (archive.GetEntryCount() == 0 && (archive.GetBase() < indexEnd || archive.GetBase() > fileSize)))
        return "no valid archive header (its data would begin inside its index or past its end)";
    return nullptr;
}

}  // namespace vgm
