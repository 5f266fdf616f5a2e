#pragma once
// CSTREAM: the runner's one binary stream. An in-memory byte buffer with a
// read/write position, typed little-endian reads and writes, blocks,
// compressed blocks, bitmaps, the package descrambling and hexadecimal text.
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

class StreamReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CSTREAM {
public:
    CSTREAM() = default;
    explicit CSTREAM(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}

    // Memory stream operations.
    size_t Size() const { return data_.size(); }
    size_t Position() const { return pos_; }
    void Seek(size_t position) { pos_ = position; }
    // Bytes from the position to the end (0 when the position lies beyond it).
    size_t Remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
    void Clear() {
        data_.clear();
        pos_ = 0;
    }
    void ReadBytes(void* out, size_t count);
    void WriteBytes(const void* in, size_t count);
    void CopyFrom(const CSTREAM& other);  // replaces contents, position 0
    bool LoadFromFile(const std::string& path);
    bool SaveToFile(const std::string& path) const;
    uint8_t* Memory() { return data_.data(); }
    const uint8_t* Memory() const { return data_.data(); }
    const std::vector<uint8_t>& Bytes() const { return data_; }

    // True when `count` items of at least `minBytes` bytes each can still be
    // read: the package readers bound every stored count with it.
    bool CountFits(int64_t count, int64_t minBytes) const;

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
    // A compressed block (int32 size + one zlib stream), inflated.
    std::unique_ptr<CSTREAM> READSTREAMC();
    // A bitmap item: presence flag, then a compressed BMP file image; none
    // when absent or unreadable (logged).
    std::unique_ptr<TBITMAP> READBITMAP();

    // Descrambling (see core/Scramble.h). The range is clamped to the stream.
    void SETKEY(int32_t seed);
    void DECRYPT(int32_t seed, int32_t start, int32_t length);
    void DECRYPT2(int32_t seed, int32_t start, int32_t length);

    std::string CONVERTTOSTRING() const;
    // Throws std::invalid_argument on a pair that is not hexadecimal; the
    // bytes before it stay in the stream.
    void CONVERTFROMSTRING(const std::string& text);

    // Largest inflated size of one compressed block.
    static constexpr size_t kMaxInflated = size_t(512) << 20;

private:
    void need(size_t count) const;
    // Clamps (start, length) to the stream; false when nothing is left.
    bool clampRange(int32_t start, int32_t length, size_t& from, size_t& to) const;

    std::vector<uint8_t> data_;
    size_t pos_ = 0;
};

// Inflates one zlib stream; throws StreamReadError when the data is damaged,
// ends early or would inflate beyond CSTREAM::kMaxInflated.
std::vector<uint8_t> InflateZlib(const uint8_t* data, size_t size);
// Deflates bytes into one zlib stream (the writers' side).
std::vector<uint8_t> DeflateZlib(const uint8_t* data, size_t size);

}  // namespace tarvo
