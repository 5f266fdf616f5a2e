// The asset file reader: archive entry, whole disk file or a streamed file.
#include "vgm/FileReader.h"

#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Serialization/PStream.h"
#include "kxplat/QuotedInput.h"

using Kavex::PSerialization::PStreamReader;
using Kavex::PSerialization::PStreamReaderFile;

namespace vgm {

namespace {

std::atomic<WadArchive*> g_applicationArchive{nullptr};

std::mutex g_looseFolderLock;
std::string g_looseFolder;

// Where a name is read from on disk: an absolute name as it is, a relative
// one under the loose-file folder.
std::string DiskPath(const char* path) {
    const std::string folder = GetLooseFileFolder();
    if (path[0] == '/' || folder.empty()) return path;
    return folder + "/" + path;
}

// The streaming thread reads in chunks of this size and pauses 1 ms between
// them, so that it never starves the other threads.
constexpr uint32_t kStreamChunk = 32768;

}  // namespace

WadArchive* GetApplicationArchive() { return g_applicationArchive.load(std::memory_order_acquire); }
void SetApplicationArchive(WadArchive* archive) { g_applicationArchive.store(archive, std::memory_order_release); }

std::string GetLooseFileFolder() {
    std::lock_guard<std::mutex> hold(g_looseFolderLock);
    return g_looseFolder;
}

void SetLooseFileFolder(const std::string& folder) {
    std::lock_guard<std::mutex> hold(g_looseFolderLock);
    g_looseFolder = folder;
}

FileReader::FileReader(const char* path, bool byteSwap, bool async, void* buffer, uint32_t capacity, bool tryArchive)
    : m_byteSwap(byteSwap) {
    if (!path) return;
    if (tryArchive) {
        WadArchive* archive = GetApplicationArchive();
        if (archive && archive->Contains(path)) {
            // The archive holds the name: its entry is the file, even when its
            // bytes cannot be read (the archive said so; the reader then has
            // no data and the disk is not asked).
            const WadEntryRef ref = archive->GetEntryByName(path, true);
            m_archive = archive;
            m_entry = ref;
            m_data = const_cast<uint8_t*>(ref.data);
            m_size = ref.size;
            m_available.store(m_size, std::memory_order_release);
            m_hasData = true;
            m_fromArchive = true;
            return;
        }
    }
    PTTYCallback::Printf(PLOG_INFO, "Loading asset %s from disk\n", kxplat::QuotedName(path).c_str());
    const std::string disk = DiskPath(path);

    if (async) {
        startStreaming(disk.c_str(), buffer, capacity);
        return;
    }

    PStreamReaderFile stream;
    if (!stream.open(disk.c_str())) return;  // found nowhere: no data, size 0
    if (buffer) {
        m_size = stream.read(buffer, capacity);
        m_data = static_cast<uint8_t*>(buffer);
        m_freeData = false;
    } else {
        uint32_t count = 0;
        const uint64_t length = stream.bytesRemaining();
        if (length < UINT32_MAX - 16) {
            // The file system knows the length: one block and one read (the
            // stream's own read-to-the-end gathers 2 KB pieces first). The
            // count is what was read, plus the NUL, as there.
            m_data = static_cast<uint8_t*>(PMemory::Allocate(uint32_t(length) + 1, 16));
            if (m_data) {
                count = stream.read(m_data, uint32_t(length));
                m_data[count] = 0;
                ++count;
            }
        } else {
            m_data = stream.readRemainingAlloc(&count, 1);
        }
        if (m_data) {
            m_size = count;
            m_hasData = true;
        } else {
            PTTYCallback::Printf(PLOG_ERROR, "FileReader: out of memory reading %s\n", kxplat::QuotedName(path).c_str());
        }
    }
    stream.close();
    m_available.store(m_size, std::memory_order_release);
}

FileReader::~FileReader() {
    stopStreaming();
    if (m_hasData || m_fromArchive) ReleaseData();
}

void FileReader::startStreaming(const char* path, void* buffer, uint32_t capacity) {
    auto* stream = new (std::nothrow) PStreamReaderFile();
    if (!stream) return;
    if (!stream->open(path)) {
        delete stream;
        return;
    }
    // The stream reports the size of an open file as unknown; the file
    // system knows it.
    const uint64_t length = stream->bytesRemaining();
    if (length == PStreamReader::kUnknownRemaining || length >= UINT32_MAX) {
        PTTYCallback::Printf(PLOG_ERROR, "FileReader: cannot stream %s (not a regular file, or too large)\n",
                             kxplat::QuotedName(path).c_str());
        delete stream;
        return;
    }
    uint32_t bytes = uint32_t(length);
    if (buffer) {
        // Never more than the caller's storage holds: the size says so too,
        // so reads stay inside it.
        if (bytes > capacity) bytes = capacity;
        m_data = static_cast<uint8_t*>(buffer);
        m_freeData = false;
    } else {
        m_data = static_cast<uint8_t*>(PMemory::Allocate(bytes ? bytes : 1, 16));
        if (!m_data) {
            PTTYCallback::Printf(PLOG_ERROR, "FileReader: out of memory streaming %s\n", kxplat::QuotedName(path).c_str());
            delete stream;
            return;
        }
    }
    m_size = bytes;
    m_streamBytes = bytes;
    m_hasData = true;
    m_threadStarted = true;
    m_done.store(false, std::memory_order_release);
    m_available.store(0, std::memory_order_release);
    m_stream.store(stream, std::memory_order_release);

    PThreadCreateInfo info(&FileReader::StreamThreadEntry);
    info.m_argument = this;
    info.m_name = "FileReader::AsyncLoadThread";
    info.m_priority = 1;
    if (m_thread.create(info) == PE_NOERROR) {
        m_threadJoinable = true;
    } else {
        // No thread to be had: read here, so that waits still end.
        streamLoop();
    }
}

void* FileReader::StreamThreadEntry(void* self) {
    static_cast<FileReader*>(self)->streamLoop();
    return nullptr;
}

void FileReader::streamLoop() {
    PStreamReaderFile* stream = m_stream.load(std::memory_order_acquire);
    uint32_t available = 0;
    uint32_t remaining = m_streamBytes;
    while (remaining > 0 && !m_cancel.load(std::memory_order_acquire)) {
        const uint32_t chunk = remaining < kStreamChunk ? remaining : kStreamChunk;
        const uint32_t got = stream->read(m_data + available, chunk);
        if (got < chunk) {
            // The file shrank or failed under us: the missing bytes read as
            // zeros, so every wait still ends.
            std::memset(m_data + available + got, 0, m_streamBytes - available - got);
            m_shortRead.store(true, std::memory_order_release);
            available = m_streamBytes;
            m_available.store(available, std::memory_order_release);
            break;
        }
        available += chunk;
        m_available.store(available, std::memory_order_release);
        remaining -= chunk;
        PThread::Sleep(1);
    }
    stream->close();
    delete stream;
    m_stream.store(nullptr, std::memory_order_release);
    m_done.store(true, std::memory_order_release);
}

void FileReader::stopStreaming() {
    if (!m_threadStarted) return;
    m_cancel.store(true, std::memory_order_release);
    while (m_stream.load(std::memory_order_acquire) != nullptr) PThread::Sleep(1);
    if (m_threadJoinable) m_thread.join(nullptr);
    m_threadJoinable = false;
    m_threadStarted = false;
}

void FileReader::waitFor(uint64_t end) const {
    for (;;) {
        if (m_available.load(std::memory_order_acquire) >= end) return;
        // A finished (or cancelled) stream brings nothing more.
        if (m_done.load(std::memory_order_acquire)) return;
        PThread::Sleep(1);
    }
}

uint32_t FileReader::Read(void* destination, uint32_t n) {
    if (n == 0) return 0;
    const uint32_t left = m_position < m_size ? m_size - m_position : 0;
    const uint32_t count = n < left ? n : left;
    if (count > 0) {
        waitFor(uint64_t(m_position) + count);
        std::memcpy(destination, m_data + m_position, count);
    }
    if (count < n) std::memset(static_cast<uint8_t*>(destination) + count, 0, n - count);
    m_position += count;
    return count;
}

bool FileReader::Skip(int32_t n) {
    const int64_t target = int64_t(m_position) + n;
    int64_t kept = target < 0 ? 0 : target;
    if (kept > int64_t(m_size)) kept = m_size;
    m_position = uint32_t(kept);
    waitFor(m_position);
    return kept == target;
}

int32_t FileReader::Seek(int64_t offset, int32_t origin) {
    ++m_seeks;
    const int32_t result = SeekTo(offset, origin);
    m_lastSeekPosition = m_position;
    return result;
}

int32_t FileReader::SeekTo(int64_t offset, int32_t origin) {
    if (origin < 0 || origin > 2) return -1;
    if (!m_data) return 0;
    int64_t target;
    if (origin == 0) {
        target = offset;
    } else if (origin == 1) {
        if (__builtin_add_overflow(int64_t(m_position), offset, &target)) target = offset < 0 ? INT64_MIN : INT64_MAX;
    } else {
        target = m_size;
    }
    if (target < 0) {
        m_position = 0;
        return -1;
    }
    if (target > int64_t(m_size)) {
        m_position = m_size;
        return -1;
    }
    m_position = uint32_t(target);
    waitFor(m_position);
    return 0;
}

size_t FileReader::OggRead(void* destination, size_t itemSize, size_t items, void* source) {
    auto* reader = static_cast<FileReader*>(source);
    if (itemSize == 0 || items == 0) return 0;
    const uint32_t left = reader->m_position < reader->m_size ? reader->m_size - reader->m_position : 0;
    const uint64_t asked = uint64_t(itemSize) * items;
    const uint32_t whole = uint32_t(((asked < left ? asked : left) / itemSize) * itemSize);
    return reader->Read(destination, whole) / itemSize;
}

int FileReader::OggSeek(void* source, int64_t offset, int origin) {
    return static_cast<FileReader*>(source)->Seek(offset, origin);
}

int FileReader::OggClose(void* source) {
    static_cast<FileReader*>(source)->ReleaseData();
    return 0;
}

long FileReader::OggTell(void* source) { return long(static_cast<FileReader*>(source)->GetPosition()); }

void FileReader::WaitUntilLoaded() { waitFor(m_position); }

void FileReader::ReleaseData() {
    stopStreaming();
    if (m_fromArchive) {
        if (m_archive && m_entry.data) m_archive->ReleaseEntry(m_entry);
    } else if (m_hasData && m_freeData && m_data) {
        PMemory::Free(m_data);
    }
    m_entry = {};
    m_archive = nullptr;
    m_fromArchive = false;
    m_size = 0;
    m_position = 0;
    m_data = nullptr;
    m_hasData = false;
    m_available.store(0, std::memory_order_release);
}

}  // namespace vgm
