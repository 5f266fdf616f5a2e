/*
 * Reads and writes little-endian values at a single cursor, over a byte range or a buffer that can
 * grow. Failure is sticky: once a read or write fails, later ones refuse, so a caller can chain
 * many calls and check at the end. Writers call Finish last, to cut the buffer at the cursor.
 */
#include "vrt/ByteStream.h"

#include <cstring>

#include "vrt/Host.h"

namespace vrt {

bool ByteStream::Read(void* destination, size_t count) {
    if (count == 0) return !failed_;
    if (failed_ || count > Remaining()) {
        // Zeroing the destination lets ReadU32 and ReadF64 assemble their bytes without checking
        // first: a failed read gives 0.
        std::memset(destination, 0, count);
        Fail("stream ends before the data");
        return false;
    }
    std::memcpy(destination, data_ + position_, count);
    position_ += count;
    return true;
}

bool ByteStream::Write(const void* source, size_t count) {
    if (buffer_ == nullptr) {
        Fail("stream is read-only");
        return false;
    }
    if (failed_) return false;
    std::vector<uint8_t>& bytes = buffer_->Bytes();
    const size_t end = position_ + count;
    // A limit of 0 means the buffer may grow without bound.
    if (buffer_->Limit() != 0 && end > buffer_->Limit()) {
        Fail("stream buffer is full");
        return false;
    }
    // The buffer only grows here, so a write below the end overwrites in place and keeps the tail.
    if (end > bytes.size()) bytes.resize(end);
    if (count != 0) std::memcpy(bytes.data() + position_, source, count);
    position_ = end;
    // The resize may have moved the storage, so the cached pointer and size are taken again.
    data_ = bytes.data();
    size_ = bytes.size();
    SetRoom();
    return true;
}

// Patches bytes already written, such as a length known only later; the cursor stays where it was.
bool ByteStream::WriteAt(size_t offset, const void* source, size_t count) {
    if (buffer_ == nullptr) {
        Fail("stream is read-only");
        return false;
    }
    if (failed_) return false;
    // Testing the offset first keeps the subtraction from wrapping.
    if (offset > size_ || count > size_ - offset) {
        Fail("patch lies outside the written data");
        return false;
    }
    if (count != 0) std::memcpy(buffer_->Bytes().data() + offset, source, count);
    return true;
}

bool ByteStream::ReadI32(int32_t& value) {
    uint32_t raw = 0;
    const bool ok = ReadU32(raw);
    value = static_cast<int32_t>(raw);
    return ok;
}

bool ByteStream::ReadU32(uint32_t& value) {
    uint8_t b[4];
    const bool ok = Read(b, 4);
    value = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
            (static_cast<uint32_t>(b[3]) << 24);
    return ok;
}

bool ByteStream::ReadF64(double& value) {
    uint8_t b[8];
    const bool ok = Read(b, 8);
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
    std::memcpy(&value, &bits, 8);
    return ok;
}

bool ByteStream::ReadU8(uint8_t& value) { return Read(&value, 1); }

void ByteStream::AppendU32(uint32_t value) {
    const uint8_t b[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    Write(b, 4);
}

void ByteStream::AppendU64(uint64_t bits) {
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(bits >> (8 * i));
    Write(b, 8);
}

// Only the first failure is recorded and logged, so the reason and position describe the original
// cause.
void ByteStream::Fail(const char* reason) {
    if (!failed_) {
        failed_ = true;
        room_ = 0;
        reason_ = reason;
        RuntimeLog(kLogWarning, "ByteStream - %s at byte %zu\n", reason, position_);
    }
}

void ByteStream::Finish() {
    if (buffer_ != nullptr) {
        // With the cursor at 10 in a 16-byte buffer, the last 6 bytes are dropped.
        buffer_->Bytes().resize(position_);
        data_ = buffer_->Data();
        size_ = buffer_->Size();
        SetRoom();
    }
}

// A refused entry leaves the depth as it was.
bool ByteStream::EnterNested() {
    if (depth_ >= kMaxDepth) {
        Fail("values nested too deeply");
        return false;
    }
    ++depth_;
    return true;
}

}  // namespace vrt
