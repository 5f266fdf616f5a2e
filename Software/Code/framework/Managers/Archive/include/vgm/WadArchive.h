#pragma once
// Read-only, by-name access to the game's data archive.
//
// File layout (all integers unsigned 32-bit little-endian, no magic, version
// or checksum):
//   0  base     file offset from which every entry offset counts
//   4  N        number of index records
//   8  N records {name length L, L name bytes (no terminator), size, offset}
//   base + offset: the `size` bytes of an entry
//
// Names are exact byte strings (no case folding, no separator changes). Entry
// bytes are read from disk on first request and stay in memory until released;
// there is no reference count, so one release frees them for every holder.
#include <cstdint>

#include "Kavex/Core/PCriticalSection.h"
#include "Kavex/Core/PMap.h"
#include "Kavex/Core/PResult.h"

namespace Kavex::PSerialization {
class PStreamReader;
class PStreamReaderFile;
}  // namespace Kavex::PSerialization

namespace vgm {

struct WadEntry {
    char* name = nullptr;  // NUL-terminated copy of the index name
    uint32_t size = 0;
    uint32_t offset = 0;   // counted from the archive's base
    uint8_t* data = nullptr;  // loaded bytes, null while not loaded
};

// What GetEntry hands out. The empty reference has null data, size 0, index 0.
struct WadEntryRef {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    int32_t index = 0;
    bool empty() const { return data == nullptr; }
};

class WadArchive {
public:
    WadArchive();
    ~WadArchive();
    WadArchive(const WadArchive&) = delete;
    WadArchive& operator=(const WadArchive&) = delete;

    // Reads the index of the archive at `path`, replacing any index held.
    // 0: opened. 18: opened, but some names occur more than once (each such
    // name maps to its first record; the later records stay reachable by
    // index). Refusals leave the index empty, so every name is absent:
    // 1 null path, 10 the file cannot be opened, 17 the index is cut short,
    // 6 the index is corrupt (a count that cannot fit the file, an entry that
    // reaches past the end of the file), 13 out of memory.
    PResult Open(const char* path);

    // The index reader on its own, over any stream whose total size from the
    // current position to the end of the archive is `streamSize` bytes (the
    // stream starts at the archive's first byte). Results as for Open; on a
    // refusal the archive is left empty. Used by Open and by the fuzz target.
    PResult ReadIndex(Kavex::PSerialization::PStreamReader& stream, uint64_t streamSize);

    bool Contains(const char* name) const;
    // Entry index of a name, -1 when the name is not in the index.
    int32_t FindEntry(const char* name) const;

    // The reference of entry `index`; with `load` set, bytes not yet in
    // memory are read first. Entries still not in memory, and indices outside
    // 0 to N - 1, give the empty reference.
    WadEntryRef GetEntry(int32_t index, bool load);
    WadEntryRef GetEntryByName(const char* name, bool load);
    // Frees the loaded bytes of the entry the reference names (the caller
    // clears its own reference). An empty reference releases nothing.
    void ReleaseEntry(const WadEntryRef& ref);
    void ReleaseEntryByName(const char* name);

    uint32_t GetBase() const { return m_base; }
    uint32_t GetEntryCount() const { return m_count; }
    // Entry record i (name, size, offset) or null outside 0 to N - 1.
    const WadEntry* GetEntryInfo(int32_t index) const;
    bool IsLoaded(int32_t index) const;
    // Number of entry reads from disk since opening (tests and diagnostics).
    uint32_t GetDiskReadCount() const { return m_diskReads; }

private:
    void clear();
    bool loadEntry(WadEntry& entry);

    uint32_t m_base = 0;
    uint32_t m_count = 0;
    WadEntry* m_entries = nullptr;
    PMapDynamic<const char*, int32_t, PStringCompare> m_names{64};
    Kavex::PSerialization::PStreamReaderFile* m_stream = nullptr;
    uint32_t m_diskReads = 0;
    PCriticalSection m_lock;
};

}  // namespace vgm
