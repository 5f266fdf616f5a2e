// A RIFF WAV file read for one sound effect: its format fields and sample
// bytes. The sample data are taken as PCM whatever the format tag says.
//
// Layout read: "RIFF", u32 size, "WAVE" (none of the three is checked), then
// chunks {4-byte id, u32 size, size bytes} searched twice for "fmt " and
// "data" in either order; other chunks are skipped (no pad byte after odd
// sizes). Every length is bounded by the bytes left in the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vgm {

class FileReader;

class WavFile {
public:
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    std::vector<uint8_t> samples;

    WavFile() = default;
    // A sample buffer of `sampleBytes` zero bytes, with no format yet (to be
    // filled by the caller; HasData() stays false).
    explicit WavFile(size_t sampleBytes);
    // `sampleBytes` raw sample bytes read from the reader's position (no
    // header). A reader with fewer bytes left gives what it has and HasData()
    // is false; the format stays empty (see CopyFormat).
    WavFile(FileReader& reader, size_t sampleBytes);

    // Takes the format fields (tag, channels, rate, bits) of another file;
    // the samples stay.
    void CopyFormat(const WavFile& other);

    // Reads the file's bytes; false when it has no format chunk or no data
    // chunk (the fields then hold what was found). With `byteSwap` set the
    // 16- and 32-bit numbers (RIFF size, chunk sizes, format fields) are read
    // with their bytes swapped; the sample bytes are taken as they stand.
    bool Parse(const uint8_t* bytes, size_t size, bool byteSwap = false);
    // The reader's whole data (it stays with the reader), its numbers swapped
    // when the reader's byte-swap flag is set (the game never sets it).
    bool Read(FileReader& reader);

    bool HasFormat() const { return hasFormat_; }
    bool HasData() const { return hasData_; }

private:
    bool hasFormat_ = false;
    bool hasData_ = false;
};

}  // namespace vgm
