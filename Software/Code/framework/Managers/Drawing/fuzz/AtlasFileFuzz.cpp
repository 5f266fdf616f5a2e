// Fuzz target of the atlas file reader: an accepted file's names are
// terminated and its table has the entry count the file declared.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Kavex/Core/PResult.h"
#include "vgm/SpriteManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<vgm::AtlasRecord> atlases;
    std::vector<int32_t> table;
    if (vgm::SpriteManager::ReadAtlasFile(data, size, atlases, table) != PE_NOERROR) {
        if (!atlases.empty() || !table.empty()) std::abort();
        return 0;
    }
    uint32_t declared;
    std::memcpy(&declared, data, 4);
    if (atlases.size() != declared) std::abort();
    for (const vgm::AtlasRecord& a : atlases)
        if (std::memchr(a.name, 0, sizeof a.name) == nullptr) std::abort();
    if (4 + atlases.size() * 88 + 4 + table.size() * 4 > size) std::abort();
    return 0;
}
