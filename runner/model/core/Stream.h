#pragma once
// CSTREAM: the runner's one binary stream. An in-memory byte buffer with a
// read/write position, typed little-endian reads and writes, blocks,
// compressed blocks, bitmaps, the package descrambling and hexadecimal text.
// A stream can also read a file in place (OpenFile): the package file is
// read that way, so only what the loader keeps is ever held in memory.
//
// A read that needs more bytes than remain throws StreamReadError (as does a
// damaged compressed block); callers of the package readers catch it.
#include "core/PlatformBitmap.h"
#include "core/Scramble.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvo {

// The most entries one list of a package holds (resource lists, included
// files, extension packages, constants, library init code): indices 0 to
// 99999. Game code reads a number of 100000 or more as an instance id, so no
// resource index may reach it. A package declaring more is refused; an append
// to a full resource list gets -1.
inline constexpr int32_t RESOURCE_LIST_LIMIT = 100000;

class StreamReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The compressed blocks of a package inflating beyond what the package may
// hold (InflateBudget): a read error like any other.
class PackageInflationError : public StreamReadError {
public:
    using StreamReadError::StreamReadError;
};

// What the compressed blocks read on this thread may inflate to together
// while the budget lives (budgets do not nest: the innermost counts). The
// package loader opens one over the sections, sized by PackageBudget: a
// block that would take the total past it is refused (PackageInflationError)
// as soon as inflating passes it, before more is inflated or kept.
class InflateBudget {
public:
    explicit InflateBudget(size_t bytes);
    ~InflateBudget();
    InflateBudget(const InflateBudget&) = delete;
    InflateBudget& operator=(const InflateBudget&) = delete;

    // The budget of a package file of `packageBytes` bytes: what one zlib
    // pass can make of it at most (kDeflateRatio bytes out per byte in), and
    // never less than kFloor. The sections of a real package inflate to
    // less: beyond kFloor only data compressed twice over long runs of one
    // byte inflates further.
    static size_t PackageBudget(size_t packageBytes);
    static constexpr size_t kDeflateRatio = 1032;
    static constexpr size_t kFloor = size_t(64) << 20;

    // The active budget on this thread, or null.
    static InflateBudget* Current();
    size_t Total() const { return total_; }
    size_t Left() const { return left_; }
    void Use(size_t bytes) { left_ -= bytes < left_ ? bytes : left_; }

private:
    size_t total_, left_;
    InflateBudget* outer_;
};

class CSTREAM {
public:
    CSTREAM() = default;
    explicit CSTREAM(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}

    // Memory stream operations (Size, Position, Seek, Remaining and the reads
    // work on a file stream too).
    size_t Size() const { return file_ ? fileSize_ : data_.size(); }
    size_t Position() const { return pos_; }
    void Seek(size_t position) { pos_ = position; }
    // Bytes from the position to the end (0 when the position lies beyond it).
    size_t Remaining() const { return pos_ < Size() ? Size() - pos_ : 0; }
    void Clear() {
        data_.clear();
        file_.reset();
        fileSize_ = 0;
        pos_ = 0;
        window_.clear();
    }
    void ReadBytes(void* out, size_t count);
    void WriteBytes(const void* in, size_t count);
    void CopyFrom(const CSTREAM& other);  // replaces contents, position 0
    // Replaces the contents with a regular file's (kxplat::ReadRegularFile:
    // no FIFO or device, bounded size); false, the stream unchanged, else.
    bool LoadFromFile(const std::string& path);
    // Makes this a read-only stream over a regular file, at position 0: reads
    // go to the file and Size() is its size. False (the stream unchanged)
    // for anything but a regular file that can be opened. Writes throw
    // std::logic_error, and a file stream has no bytes in memory to
    // descramble or to hand out through Memory().
    bool OpenFile(const std::string& path);
    bool IsFile() const { return file_ != nullptr; }
    bool SaveToFile(const std::string& path) const;
    // A file of the run's own temporary folder, gone when the run ends:
    // written plainly, without the syncs of SaveToFile. A file already there
    // is unlinked first, so whoever has it open or mapped keeps its bytes.
    bool SaveToTemporaryFile(const std::string& path) const;
    uint8_t* Memory() { return data_.data(); }
    const uint8_t* Memory() const { return data_.data(); }
    const std::vector<uint8_t>& Bytes() const { return data_; }

    // True when `count` items of at least `minBytes` bytes each can still be
    // read: the package readers bound every stored count with it.
    bool CountFits(int64_t count, int64_t minBytes) const;
    // CountFits for the entry count of a list, also bounded by
    // RESOURCE_LIST_LIMIT.
    bool ListCountFits(int64_t count, int64_t minBytes) const {
        return count <= RESOURCE_LIST_LIMIT && CountFits(count, minBytes);
    }
    // A count of 0 or more that the bytes left cannot hold is the read that
    // ends early: raised as the read error ("Stream read error: <what>")
    // before anything is sized for it.
    void RequireCount(int64_t count, int64_t minBytes, const char* what) const;

    // Typed reads and writes.
    int32_t READINTEGER();
    double READREAL();
    bool READBOOLEAN();
    std::string READSTRING();
    void WRITEINTEGER(int32_t value);
    void WRITEREAL(double value);
    void WRITEBOOLEAN(bool value);
    void WRITESTRING(const std::string& value);

    // A block (int32 size + raw bytes) as a new stream at position 0.
    std::unique_ptr<CSTREAM> READSTREAM();
    // A compressed block (int32 size + one zlib stream), inflated. A block
    // that would inflate beyond `maxInflated` bytes is a read error, raised
    // as soon as inflating passes that size.
    std::unique_ptr<CSTREAM> READSTREAMC(size_t maxInflated = kMaxInflated);
    // A compressed block read and checked as READSTREAMC does, its inflated
    // bytes dropped as they come (nothing is kept).
    void SkipStreamC();
    // A bitmap item: presence flag, then a compressed BMP file image; none
    // when absent or unreadable (logged).
    std::unique_ptr<TBITMAP> READBITMAP();

    // Descrambling (see core/Scramble.h). The range is clamped to the stream.
    void SETKEY(int32_t seed);
    void DECRYPT(int32_t seed, int32_t start, int32_t length);
    // DECRYPT with a seed's tables made beforehand (scramble::MakeTables).
    void DECRYPT(const scramble::Tables& tables, int32_t start, int32_t length);
    void DECRYPT2(int32_t seed, int32_t start, int32_t length);

    std::string CONVERTTOSTRING() const;
    // Throws std::invalid_argument on a pair that is not hexadecimal; the
    // bytes before it stay in the stream.
    void CONVERTFROMSTRING(const std::string& text);

    // Largest inflated size of one compressed block.
    static constexpr size_t kMaxInflated = size_t(512) << 20;
    // What a compressed block may inflate to when its record states that it
    // holds `declared` bytes (a bitmap's width x height x 4, a font atlas's
    // width x height): those bytes and 64 KiB more (at most kMaxInflated),
    // so a block that inflates far beyond what its record can use is refused
    // after a little work, not after 512 MiB. 0 for a negative or too large
    // declaration.
    static size_t DeclaredBlockLimit(int64_t declared);

private:
    struct FileSource;

    void need(size_t count) const;
    // Inflates the `size` bytes at the position (one zlib stream) into `out`,
    // or only checks them when `out` is null; the position moves past them.
    void inflateBlock(size_t size, std::vector<uint8_t>* out, size_t maxInflated = kMaxInflated);
    // Clamps (start, length) to the stream; false when nothing is left.
    bool clampRange(int32_t start, int32_t length, size_t& from, size_t& to) const;

    std::vector<uint8_t> data_;
    std::shared_ptr<const FileSource> file_;  // shared by copies; reads never move it
    size_t fileSize_ = 0;
    size_t pos_ = 0;
    // A file stream's bytes from windowAt_ on, read ahead by a short read
    // (the loader reads a package's header four bytes at a time).
    static constexpr size_t kFileWindow = 4096;
    std::vector<uint8_t> window_;
    size_t windowAt_ = 0;
};

// Inflates one zlib stream; throws StreamReadError when the data is damaged,
// ends early or would inflate beyond CSTREAM::kMaxInflated.
std::vector<uint8_t> InflateZlib(const uint8_t* data, size_t size);
// Deflates bytes into one zlib stream (the writers' side).
std::vector<uint8_t> DeflateZlib(const uint8_t* data, size_t size);

}  // namespace tarvo
