// The data archive: index reading, by-name lookup, entry loading and release.
#include "vgm/WadArchive.h"

#include <cstring>
#include <new>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Serialization/PStream.h"
#include "kxplat/QuotedInput.h"

using Kavex::PSerialization::PStreamReader;
using Kavex::PSerialization::PStreamReaderFile;

namespace vgm {

namespace {

// Smallest index record: name length, size and offset with an empty name.
constexpr uint64_t kMinRecordBytes = 12;

// Puts the value together from single bytes, lowest first, so the result does not depend on the
// machine's byte order: 24 00 00 00 gives 36. On a short read `value` keeps what it had.
bool ReadU32(PStreamReader& stream, uint32_t& value) {
    uint8_t b[4];
    if (stream.readExact(b, 4) != PE_NOERROR) return false;
    value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

// Moves a file stream forward by a 64-bit distance (the stream's own skip
// takes 32-bit signed steps).
bool SkipForward(PStreamReader& stream, uint64_t distance) {
    while (distance > 0) {
        // A step is at most 2^30, which fits the signed argument; a distance of 5 GiB takes five
        // steps.
        const uint32_t step = distance > 0x40000000u ? 0x40000000u : uint32_t(distance);
        if (stream.skip(int32_t(step)) != step) return false;
        distance -= step;
    }
    return true;
}

}  // namespace

WadArchive::WadArchive() { m_lock.initialize(); }

// Takes no lock, so no other thread may still be using the archive. The lock itself goes last.
WadArchive::~WadArchive() {
    clear();
    delete m_stream;
    m_lock.terminate();
}

// Does not lock: Open and ReadIndex call it with the lock held. Every WadEntryRef handed out
// before points to freed memory afterwards.
void WadArchive::clear() {
    // The map goes first, while the name strings it was filled from still exist.
    m_names.clear();
    for (uint32_t i = 0; i < m_count; ++i) {
        PMemory::Free(m_entries[i].name);
        PMemory::Free(m_entries[i].data);
    }
    PMemory::Free(m_entries);
    m_entries = nullptr;
    m_count = 0;
    m_base = 0;
    m_diskReads = 0;
}

// Drops the previous archive before anything can fail, so a failed Open leaves an empty one.
// PE_NAME_EXISTS is not a failure: the archive is usable and some name occurs twice.
PResult WadArchive::Open(const char* path) {
    // ReadIndex locks again on this thread, as GetEntry does under GetEntryByName, so the lock
    // must allow re-entry by its owner.
    PScopedLock<PCriticalSection> hold(m_lock);
    clear();
    delete m_stream;
    // Cleared at once, because the return for a null path would otherwise leave a deleted pointer
    // for the destructor.
    m_stream = nullptr;
    if (!path) return PE_NULL_POINTER;
    m_stream = new (std::nothrow) PStreamReaderFile();
    if (!m_stream) return PE_OUT_OF_MEMORY;
    if (!m_stream->open(path)) {
        delete m_stream;
        m_stream = nullptr;
        return PE_FILE_MISSING;
    }
    // Asked before the first read, so this is the length of the whole file.
    const uint64_t size = m_stream->bytesRemaining();
    PResult result;
    if (size == PStreamReader::kUnknownRemaining) {
        // Entry bounds cannot be checked against a stream of unknown length.
        PTTYCallback::Printf(PLOG_ERROR, "WadArchive: %s is not a regular file\n", kxplat::QuotedName(path).c_str());
        result = PE_NOT_SUPPORTED;
    } else {
        result = ReadIndex(*m_stream, size);
    }
    // Only the file is closed; the stream object stays, and loadEntry reopens it for each load.
    m_stream->close();
    if (result != PE_NOERROR && result != PE_NAME_EXISTS) {
        PTTYCallback::Printf(PLOG_ERROR, "WadArchive: %s refused (%s)\n", kxplat::QuotedName(path).c_str(), PError::getErrorString(result));
        delete m_stream;
        m_stream = nullptr;
    }
    return result;
}

PResult WadArchive::ReadIndex(PStreamReader& stream, uint64_t streamSize) {
    PScopedLock<PCriticalSection> hold(m_lock);
    clear();
    if (streamSize < 8) return PE_INSUFFICIENT_DATA;
    uint32_t base = 0;
    uint32_t count = 0;
    if (!ReadU32(stream, base) || !ReadU32(stream, count)) return PE_INSUFFICIENT_DATA;
    // Counts the bytes not yet taken by the index. A file of 34 bytes leaves 26, room for two
    // records at most.
    uint64_t remaining = streamSize - 8;
    // Every record takes at least 12 bytes: a larger count cannot be real,
    // and is refused before anything is allocated for it.
    if (count > remaining / kMinRecordBytes) return PE_CORRUPT_DATA;
    // Computed in 64 bits and checked before the cast to the allocator's 32-bit size.
    const uint64_t arrayBytes = uint64_t(count) * sizeof(WadEntry);
    if (arrayBytes > UINT32_MAX) return PE_OUT_OF_MEMORY;
    if (count > 0) {
        m_entries = static_cast<WadEntry*>(PMemory::Allocate(uint32_t(arrayBytes), alignof(WadEntry)));
        if (!m_entries) return PE_OUT_OF_MEMORY;
        // All records are constructed before m_count is set, so clear() can walk the whole array
        // even when reading stops halfway.
        for (uint32_t i = 0; i < count; ++i) new (&m_entries[i]) WadEntry();
    }
    m_count = count;
    m_base = base;

    PResult result = PE_NOERROR;
    bool duplicates = false;
    for (uint32_t i = 0; i < count && result == PE_NOERROR; ++i) {
        WadEntry& entry = m_entries[i];
        uint32_t length = 0;
        // The first test must come first: the unsigned subtraction would wrap with fewer than 12
        // bytes left. With 26 left, a name may take up to 14.
        if (remaining < kMinRecordBytes || !ReadU32(stream, length) || length > remaining - kMinRecordBytes) {
            result = PE_INSUFFICIENT_DATA;
            break;
        }
        // Stored in the entry right away, so clear() frees it if a later step fails.
        entry.name = static_cast<char*>(PMemory::Allocate(length + 1, 1));
        if (!entry.name) {
            result = PE_OUT_OF_MEMORY;
            break;
        }
        entry.name[length] = 0;
        if ((length > 0 && stream.readExact(entry.name, length) != PE_NOERROR) || !ReadU32(stream, entry.size) ||
            !ReadU32(stream, entry.offset)) {
            result = PE_INSUFFICIENT_DATA;
            break;
        }
        remaining -= kMinRecordBytes + length;
        // Added in 64 bits, where three 32-bit values cannot wrap. An entry may end exactly at the
        // end of the file: 21 + 0 + 4 passes for 25 bytes.
        if (uint64_t(base) + entry.offset + entry.size > streamSize) {
            result = PE_CORRUPT_DATA;
            break;
        }
        // The first record of a name wins; later ones stay reachable by index.
        const PResult inserted = m_names.insert(entry.name, int32_t(i));
        if (inserted == PE_NAME_EXISTS) {
            duplicates = true;
        } else if (inserted != PE_NOERROR) {
            result = PE_OUT_OF_MEMORY;
        }
    }
    if (result != PE_NOERROR) {
        clear();
        return result;
    }
    return duplicates ? PE_NAME_EXISTS : PE_NOERROR;
}

bool WadArchive::Contains(const char* name) const { return FindEntry(name) >= 0; }

// Takes no lock, so a caller outside the class must not run it while another thread is in Open.
int32_t WadArchive::FindEntry(const char* name) const {
    if (!name) return -1;
    const int32_t* index = m_names.find(name);
    return index ? *index : -1;
}

// The pointer holds until the next Open or the archive's end.
const WadEntry* WadArchive::GetEntryInfo(int32_t index) const {
    if (index < 0 || uint32_t(index) >= m_count) return nullptr;
    return &m_entries[index];
}

// Loaded means that a block is present, whatever its size, so an empty entry can be loaded too.
bool WadArchive::IsLoaded(int32_t index) const {
    PScopedLock<PCriticalSection> hold(const_cast<PCriticalSection&>(m_lock));
    const WadEntry* entry = GetEntryInfo(index);
    return entry && entry->data;
}

// Called by GetEntry with the lock held and only while entry.data is null; a block already there
// would be lost. entry.data is set only after a full read, so a failed load can be tried again.
bool WadArchive::loadEntry(WadEntry& entry) {
    if (!m_stream || !m_stream->reopen()) return false;
    ++m_diskReads;
    // A reopened stream starts at the beginning of the file, so the distance is the entry's
    // absolute position.
    bool ok = SkipForward(*m_stream, uint64_t(m_base) + entry.offset);
    uint8_t* data = nullptr;
    if (ok) {
        // `size` bytes; an empty entry still gets a block (the allocator
        // gives one for 0 bytes), which marks it loaded.
        data = static_cast<uint8_t*>(PMemory::Allocate(entry.size, 16));
        ok = data && m_stream->readExact(data, entry.size) == PE_NOERROR;
    }
    m_stream->close();
    if (!ok) {
        // The file changed or shrank since its index was read.
        PMemory::Free(data);
        PTTYCallback::Printf(PLOG_ERROR, "WadArchive: entry \"%s\" could not be read\n", entry.name);
        return false;
    }
    entry.data = data;
    return true;
}

// The reference points to the archive's own block, not to a copy. Holders are not counted: one
// release takes the bytes from everyone who has the entry.
WadEntryRef WadArchive::GetEntry(int32_t index, bool load) {
    PScopedLock<PCriticalSection> hold(m_lock);
    if (index < 0 || uint32_t(index) >= m_count) return {};
    WadEntry& entry = m_entries[index];
    if (!entry.data && load) loadEntry(entry);
    // Covers both an entry that was not to be loaded and one whose load failed.
    if (!entry.data) return {};
    return {entry.data, entry.size, index};
}

WadEntryRef WadArchive::GetEntryByName(const char* name, bool load) {
    // Held over lookup and load together, so an Open on another thread cannot change what the
    // index means in between.
    PScopedLock<PCriticalSection> hold(m_lock);
    const int32_t index = FindEntry(name);
    if (index < 0) return {};
    return GetEntry(index, load);
}

// The reference only tells which entry is meant; the block freed is the one the entry holds now.
void WadArchive::ReleaseEntry(const WadEntryRef& ref) {
    PScopedLock<PCriticalSection> hold(m_lock);
    if (!ref.data || ref.index < 0 || uint32_t(ref.index) >= m_count) return;
    WadEntry& entry = m_entries[ref.index];
    PMemory::Free(entry.data);
    // Null marks the entry as not loaded, so the next GetEntry with `load` reads it again.
    entry.data = nullptr;
}

// With a repeated name this releases the first record, the one FindEntry gives.
void WadArchive::ReleaseEntryByName(const char* name) {
    PScopedLock<PCriticalSection> hold(m_lock);
    const int32_t index = FindEntry(name);
    if (index < 0) return;
    PMemory::Free(m_entries[index].data);
    m_entries[index].data = nullptr;
}

}  // namespace vgm
