#pragma once
// The byte stream through which the game layer reads every asset file. The
// bytes come from the application's data archive when the file is there, else
// from the disk, either all at once or streamed by a thread of the reader's
// own while the caller already reads (reads wait for bytes not yet in).
//
// Sizes by source: an archive entry reports its exact size; a disk file read
// all at once gets one NUL byte after its content and reports length + 1, so
// text can be handed on as a string; a streamed file reports its length (at
// most the caller buffer's capacity).
//
// Reads never go past the size: bytes beyond it, or on a reader without data,
// are not waited for. Read copies what there is, zero-fills the rest of the
// destination and answers the count copied.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Kavex/Core/PPlatform.h"
#include "vgm/WadArchive.h"

namespace Kavex::PSerialization {
class PStreamReaderFile;
}

namespace vgm {

// The application's one data archive, which readers try first. The
// application shell opens it at start-up and sets it here; until then (and in
// programs without one) readers go to the disk.
WadArchive* GetApplicationArchive();
void SetApplicationArchive(WadArchive* archive);

// The folder a relative name is read from when the archive does not give it
// (a loose file). The program sets its bundle's resources, so a loose file is
// never taken from the folder it was started from; empty (the default, for
// tools and tests): relative names are taken from the working folder.
std::string GetLooseFileFolder();
void SetLooseFileFolder(const std::string& folder);

class FileReader {
public:
    // `byteSwap` is kept for number readers built on top (the WAV reader);
    // the reader itself never swaps. `async` streams the file from disk on a
    // thread of its own. `buffer`/`capacity`: optional caller storage (never
    // freed by the reader). `tryArchive`: look in the application's archive
    // first.
    FileReader(const char* path, bool byteSwap, bool async, void* buffer, uint32_t capacity, bool tryArchive);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    uint32_t GetSize() const { return m_size; }
    uint32_t GetPosition() const { return m_position; }
    const uint8_t* GetData() const { return m_data; }
    bool IsFromArchive() const { return m_fromArchive; }
    bool GetByteSwap() const { return m_byteSwap; }

    // Copies up to n bytes from the position (waiting for streamed bytes),
    // advances by the count copied and answers it; the rest of the
    // destination, past the size, is filled with zeros.
    uint32_t Read(void* destination, uint32_t n);
    // Moves the position by n (negative moves back), kept within 0 to size,
    // and waits for the bytes up to it. False when the move was cut short.
    bool Skip(int32_t n);
    // origin 0 from the start, 1 from the position, 2 to the end (the offset
    // is not added). 0 on success; -1 for another origin (position kept), or a
    // target below 0 (position 0) or past the size (position at the size).
    // On a reader without data the position stays and the answer is 0.
    int32_t Seek(int64_t offset, int32_t origin);
    // Waits until the bytes up to the position are in.
    void WaitUntilLoaded();
    // Gives the bytes back (archive entry or the reader's own block; a
    // stream still running is stopped first) and clears size, position, data.
    void ReleaseData();

    // Data-source callbacks for the Ogg decoder, in the shapes of its
    // callback table (`source` is the FileReader): read never takes more than
    // size minus position and answers whole items; seek is Seek; close gives
    // the data back (ReleaseData) and answers 0; tell is the position.
    static size_t OggRead(void* destination, size_t itemSize, size_t items, void* source);
    static int OggSeek(void* source, int64_t offset, int origin);
    static int OggClose(void* source);
    static long OggTell(void* source);

    // Seeks asked of the reader since it was made, and the position the last
    // one left (tests and diagnostics).
    uint32_t GetSeekCount() const { return m_seeks; }
    uint32_t GetLastSeekPosition() const { return m_lastSeekPosition; }
    // Bytes from the start that are in memory (streaming progress).
    uint32_t GetAvailable() const { return m_available.load(std::memory_order_acquire); }
    // True once a streamed file came in shorter than its length (the missing
    // bytes read as zeros).
    bool HadShortRead() const { return m_shortRead.load(std::memory_order_acquire); }

private:
    void startStreaming(const char* path, void* buffer, uint32_t capacity);
    void stopStreaming();
    void waitFor(uint64_t end) const;
    int32_t SeekTo(int64_t offset, int32_t origin);
    static void* StreamThreadEntry(void* self);
    void streamLoop();

    uint32_t m_size = 0;
    uint32_t m_position = 0;
    uint8_t* m_data = nullptr;
    bool m_hasData = false;
    bool m_byteSwap = false;
    bool m_freeData = true;

    PThread m_thread;
    bool m_threadJoinable = false;
    std::atomic<Kavex::PSerialization::PStreamReaderFile*> m_stream{nullptr};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_done{true};
    bool m_threadStarted = false;
    uint32_t m_streamBytes = 0;  // bytes the thread is to read
    std::atomic<uint32_t> m_available{0};
    std::atomic<bool> m_shortRead{false};
    uint32_t m_seeks = 0;
    uint32_t m_lastSeekPosition = 0;

    WadArchive* m_archive = nullptr;  // the archive the entry came from
    WadEntryRef m_entry;
    bool m_fromArchive = false;
};

}  // namespace vgm
