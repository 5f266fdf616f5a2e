/*
 * Turns the bytes of a WAV file into format fields and a copy of its samples. Read waits for the
 * reader's data and hands it to Parse, which walks the chunks through a cursor that checks each
 * length against the bytes left. The result owns its samples, so the input can be freed
 * afterwards.
 */
#include "vgm/WavFile.h"

#include <cstring>
#include <utility>

#include "vgm/FileReader.h"

namespace vgm {

namespace {

// Does not own the bytes; they must outlive it.
class Cursor {
public:
    Cursor(const uint8_t* bytes, size_t size, bool byteSwap) : bytes_(bytes), size_(size), byteSwap_(byteSwap) {}
    size_t Left() const { return at_ < size_ ? size_ - at_ : 0; }
    size_t Position() const { return at_; }
    bool Take(void* out, size_t n) {
        // Comparing with the bytes left avoids a sum of position and n, which could overflow. A
        // refused Take does not move the position.
        if (n > Left()) return false;
        std::memcpy(out, bytes_ + at_, n);
        at_ += n;
        return true;
    }
    bool U16(uint16_t& v) {
        uint8_t b[2];
        if (!Take(b, 2)) return false;
        // The bytes 01 00 give 1, or 256 when swapped.
        v = byteSwap_ ? static_cast<uint16_t>(b[1] | (b[0] << 8)) : static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    bool U32(uint32_t& v) {
        uint8_t b[4];
        if (!Take(b, 4)) return false;
        if (byteSwap_) {
            std::swap(b[0], b[3]);
            std::swap(b[1], b[2]);
        }
        v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
            (static_cast<uint32_t>(b[3]) << 24);
        return true;
    }
    // Moves on by n, never past the end; false when cut short.
    bool Skip(size_t n) {
        const bool whole = n <= Left();
        at_ += whole ? n : Left();
        return whole;
    }
    const uint8_t* Here() const { return bytes_ + at_; }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t at_ = 0;
    bool byteSwap_;
};

}  // namespace

WavFile::WavFile(size_t sampleBytes) : samples(sampleBytes, 0) {}

WavFile::WavFile(FileReader& reader, size_t sampleBytes) {
    // Never more than the reader holds: a wrong count allocates nothing huge.
    const size_t left = reader.GetPosition() < reader.GetSize() ? reader.GetSize() - reader.GetPosition() : 0;
    const uint32_t wanted = static_cast<uint32_t>(sampleBytes < left ? sampleBytes : left);
    samples.resize(wanted);
    const uint32_t got = wanted > 0 ? reader.Read(samples.data(), wanted) : 0;
    samples.resize(got);
    // Asking for 100 bytes with 60 left gives 60 samples and no data flag; asking for 0 sets it.
    hasData_ = got == sampleBytes;
}

void WavFile::CopyFormat(const WavFile& other) {
    formatTag = other.formatTag;
    channels = other.channels;
    sampleRate = other.sampleRate;
    bitsPerSample = other.bitsPerSample;
    hasFormat_ = other.hasFormat_;
}

bool WavFile::Parse(const uint8_t* bytes, size_t size, bool byteSwap) {
    *this = WavFile{};
    Cursor in(bytes, size, byteSwap);
    uint8_t tag[4];
    uint32_t riffSize = 0;
    if (!in.Take(tag, 4) || !in.U32(riffSize) || !in.Take(tag, 4)) return false;

    // A search ends at the first "fmt " or "data" chunk and the next goes on behind it, so two
    // find both in either order. Two format chunks in a row use up both searches, and the result
    // is false.
    for (int search = 0; search < 2; ++search) {
        while (in.Left() > 0) {
            char id[4];
            uint32_t chunkSize = 0;
            if (!in.Take(id, 4) || !in.U32(chunkSize)) break;
            if (std::memcmp(id, "fmt ", 4) == 0) {
                uint32_t byteRate = 0;
                uint16_t blockAlign = 0;
                if (chunkSize < 16 || !in.U16(formatTag) || !in.U16(channels) || !in.U32(sampleRate) ||
                    !in.U32(byteRate) || !in.U16(blockAlign) || !in.U16(bitsPerSample)) {
                    return false;
                }
                hasFormat_ = true;
                // A format chunk of 18 bytes has 2 left to skip. The check for at least 16 keeps
                // this subtraction from wrapping.
                in.Skip(chunkSize - 16);
                break;
            }
            if (std::memcmp(id, "data", 4) == 0) {
                // A data chunk longer than the file holds what the file has.
                const size_t length = chunkSize < in.Left() ? chunkSize : in.Left();
                samples.assign(in.Here(), in.Here() + length);
                in.Skip(length);
                hasData_ = true;
                break;
            }
            // A chunk that claims more than is left moves to the end, so the second search finds
            // nothing.
            if (!in.Skip(chunkSize)) break;
        }
    }
    return hasFormat_ && hasData_;
}

bool WavFile::Read(FileReader& reader) {
    reader.WaitUntilLoaded();
    // Without data this returns before Parse resets the object, so its earlier contents stay.
    if (reader.GetData() == nullptr) return false;
    return Parse(reader.GetData(), reader.GetSize(), reader.GetByteSwap());
}

}  // namespace vgm
