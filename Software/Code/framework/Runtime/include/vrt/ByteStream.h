// In-memory byte streams of the value stream, the variable-table writers and
// the game-state save. All numbers are little-endian; fields follow each other
// with no alignment. Reads are checked against the end of the data: a read past
// the end fails (the destination is zero-filled) and marks the stream failed,
// which stays set. Writes grow the buffer up to an optional size limit.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vrt {

class ByteBuffer {
public:
    ByteBuffer() = default;
    explicit ByteBuffer(std::vector<uint8_t> bytes) : data_(std::move(bytes)) {}

    std::vector<uint8_t>& Bytes() { return data_; }
    const std::vector<uint8_t>& Bytes() const { return data_; }
    const uint8_t* Data() const { return data_.data(); }
    size_t Size() const { return data_.size(); }
    // Size limit for writers (0: none). The game-state slot uses 2 MiB.
    void SetLimit(size_t limit) { limit_ = limit; }
    size_t Limit() const { return limit_; }
    void Release() { data_.clear(); data_.shrink_to_fit(); }

private:
    std::vector<uint8_t> data_;
    size_t limit_ = 0;
};

class ByteStream {
public:
    // Reader and writer over a buffer, at position 0. The buffer's bytes are
    // changed only through the stream while it writes.
    explicit ByteStream(ByteBuffer& buffer) : buffer_(&buffer), data_(buffer.Data()), size_(buffer.Size()) {
        SetRoom();
    }
    // Reader over bytes owned elsewhere.
    ByteStream(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool Read(void* destination, size_t count);
    bool Write(const void* source, size_t count);
    // Overwrites bytes already written, without moving the position (patching
    // a length written before its data); fails unless they lie inside the data.
    bool WriteAt(size_t offset, const void* source, size_t count);
    // The bytes read from or written so far (Size of them).
    const uint8_t* Data() const { return data_; }
    size_t Size() const { return size_; }

    bool ReadI32(int32_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadF64(double& value);
    bool ReadU8(uint8_t& value);
    // Over bytes the buffer has already (a writer over a buffer sized
    // beforehand), a number is stored in place; past them it grows the
    // buffer through Write.
    void WriteI32(int32_t value) { WriteU32(static_cast<uint32_t>(value)); }
    void WriteU32(uint32_t value) {
        if (!StoreInPlace<4>(value)) AppendU32(value);
    }
    void WriteF64(double value) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, 8);
        if (!StoreInPlace<8>(bits)) AppendU64(bits);
    }
    void WriteU8(uint8_t value) {
        if (!StoreInPlace<1>(value)) Write(&value, 1);
    }

    size_t GetPosition() const { return position_; }
    size_t Remaining() const { return position_ < size_ ? size_ - position_ : 0; }
    bool AtEnd() const { return position_ >= size_; }
    bool Failed() const { return failed_; }
    // Marks the stream failed; the reason goes to the runtime log once.
    void Fail(const char* reason);
    const char* FailureReason() const { return reason_; }

    // Size := position (writers).
    void Finish();
    void BeginBlock() {}
    void EndBlock() {}

    // Nesting guard of the value reader (arrays, lists, tables and instances
    // inside each other); reading deeper than kMaxDepth fails.
    static constexpr int kMaxDepth = 200;
    bool EnterNested();
    void LeaveNested() { --depth_; }

    // Containers being written, innermost last: a writer meeting one of them
    // again is inside a cycle.
    std::vector<const void*>& WritingStack() { return writing_; }

private:
    // The low N bytes of `bits`, lowest first, over bytes the buffer has;
    // false (nothing stored) past them.
    // (On a little-endian machine the number's own bytes, copied at once:
    // stored byte by byte, each byte's store may reach the stream's fields as
    // far as the compiler knows, which read them again after each.)
    template <int N>
    bool StoreInPlace(uint64_t bits) {
        const size_t position = position_;
        if (position + N > room_) return false;
        uint8_t* at = const_cast<uint8_t*>(data_) + position;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at, &bits, N);
        } else {
            for (int i = 0; i < N; ++i) at[i] = static_cast<uint8_t>(bits >> (8 * i));
        }
        position_ = position + N;
        return true;
    }
    void AppendU32(uint32_t value);
    void AppendU64(uint64_t bits);
    // room_: the end of the bytes a write may store in place (the buffer's
    // size, its limit if lower); 0 for a reader or a failed stream.
    void SetRoom() {
        const size_t limit = buffer_ != nullptr ? buffer_->Limit() : 0;
        room_ = (buffer_ == nullptr || failed_) ? 0 : (limit != 0 && limit < size_ ? limit : size_);
    }

    ByteBuffer* buffer_ = nullptr;
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    size_t position_ = 0;
    size_t room_ = 0;
    bool failed_ = false;
    const char* reason_ = nullptr;
    int depth_ = 0;
    std::vector<const void*> writing_;
};

}  // namespace vrt
