// Fuzz target of the archive read from a file: any input is written as an
// archive file, opened, and every entry (up to 64) is loaded from the disk
// and read through the asset file reader. An entry's bytes are the file's
// bytes at its offset; the reader gives the same bytes; a refused archive
// holds no entry.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzFolder.h"
#include "QuietLog.h"
#include "vgm/FileReader.h"
#include "vgm/WadArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kxfuzz::InstallQuietLog();
    const std::string path = kxfuzz::WriteInputFile("fuzz.wad", data, size);
    vgm::WadArchive archive;
    const PResult result = archive.Open(path.c_str());
    if (result != PE_NOERROR && result != PE_NAME_EXISTS) {
        if (archive.GetEntryCount() != 0) std::abort();
        return 0;
    }
    vgm::SetApplicationArchive(&archive);
    for (uint32_t i = 0; i < archive.GetEntryCount() && i < 64; ++i) {
        const vgm::WadEntry* e = archive.GetEntryInfo(int32_t(i));
        if (!e || !e->name) std::abort();
        const uint64_t at = uint64_t(archive.GetBase()) + e->offset;
        if (at + e->size > size) std::abort();
        const vgm::WadEntryRef ref = archive.GetEntry(int32_t(i), true);
        if (e->size != 0 && (ref.empty() || ref.size != e->size || std::memcmp(ref.data, data + at, e->size) != 0))
            std::abort();
        // The reader finds the name's first record (a later duplicate reads
        // as the first).
        vgm::FileReader reader(e->name, false, false, nullptr, 0, true);
        const vgm::WadEntry* first = archive.GetEntryInfo(archive.FindEntry(e->name));
        if (!reader.IsFromArchive() || reader.GetSize() != first->size) std::abort();
        std::vector<uint8_t> bytes(first->size + 8u, 0xEE);
        if (reader.Read(bytes.data(), uint32_t(bytes.size())) != first->size) std::abort();
        if (first->size && std::memcmp(bytes.data(), data + archive.GetBase() + first->offset, first->size) != 0)
            std::abort();
        for (size_t k = first->size; k < bytes.size(); ++k)
            if (bytes[k] != 0) std::abort();  // past the size: zeros
        reader.ReleaseData();
        archive.ReleaseEntry(ref);
    }
    vgm::SetApplicationArchive(nullptr);
    return 0;
}
