// Fuzz target of the archive index reader: any input is read as an archive
// image from memory. An accepted index must describe entries inside the
// input, and every name must find an entry carrying that name.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Kavex/Serialization/PStream.h"
#include "vgm/WadArchive.h"

namespace {
// Refusals and duplicate names are logged; the fuzzer need not print them.
class QuietLog : public PTTYCallback {
public:
    int output(int, const char*) override { return 0; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QuietLog* quiet = [] {
        auto* sink = new QuietLog();
        PTTYCallback::SetCurrent(sink);
        return sink;
    }();
    (void)quiet;
    if (size > UINT32_MAX) return 0;
    Kavex::PSerialization::PStreamReaderMemory stream(data, uint32_t(size));
    vgm::WadArchive archive;
    const PResult result = archive.ReadIndex(stream, size);
    if (result != PE_NOERROR && result != PE_NAME_EXISTS) {
        if (archive.GetEntryCount() != 0) std::abort();
        return 0;
    }
    for (uint32_t i = 0; i < archive.GetEntryCount(); ++i) {
        const vgm::WadEntry* e = archive.GetEntryInfo(int32_t(i));
        if (!e || !e->name) std::abort();
        if (uint64_t(archive.GetBase()) + e->offset + e->size > size) std::abort();
        const int32_t found = archive.FindEntry(e->name);
        if (found < 0 || uint32_t(found) > i) std::abort();
        if (std::strcmp(archive.GetEntryInfo(found)->name, e->name) != 0) std::abort();
        // Nothing is loaded from a memory image: no entry has bytes.
        if (!archive.GetEntry(int32_t(i), true).empty()) std::abort();
    }
    return 0;
}
