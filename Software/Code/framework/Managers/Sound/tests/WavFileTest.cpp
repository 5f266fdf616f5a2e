/*
 * Checks WAV handling from three sides: parsing bytes in memory, building a sound from a size or
 * from raw sample bytes, and reading a whole file through a reader that can swap byte order. The
 * generated file and the expected samples come from the same WavLayout, through MakeWav and
 * WavSamples, so a test can cut or alter the bytes and still know what must come out. The tests
 * that need a file write it to a fresh temporary folder, open it with a FileReader and remove the
 * folder at the end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SoundWriter.h"
#include "kxtest/Files.h"
#include "vgm/FileReader.h"
#include "vgm/WavFile.h"

namespace {

using soundwriter::WavLayout;

// The length is passed on its own because WAV bytes contain zeros, which would end a C string
// early.
bool ParseText(vgm::WavFile& wav, const std::string& bytes) {
    return wav.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(WavFileTest, ReadsEveryFormatAndChunkOrder) {
    struct Case {
        const char* what;
        WavLayout layout;
    };
    auto layout = [](uint16_t channels, uint16_t bits) {
        WavLayout s;
        s.channels = channels;
        s.bitsPerSample = bits;
        s.frames = 101;  // odd: odd data sizes in 8-bit mono
        return s;
    };
    std::vector<Case> cases = {
        {"8-bit mono", layout(1, 8)},   {"8-bit stereo", layout(2, 8)},
        {"16-bit mono", layout(1, 16)}, {"16-bit stereo", layout(2, 16)},
    };
    WavLayout other = layout(1, 8);
    other.chunkBeforeFormat = true;
    other.chunkBeforeData = true;
    cases.push_back({"a chunk before each", other});
    // Starting again from a new layout clears the flags set for the case before, so the cases
    // don't add up.
    other = layout(2, 16);
    other.dataFirst = true;
    cases.push_back({"data before format", other});
    other = layout(1, 16);
    other.formatExtra = 6;
    cases.push_back({"a longer format chunk", other});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vgm::WavFile wav;
        ASSERT_TRUE(ParseText(wav, soundwriter::MakeWav(c.layout)));
        EXPECT_EQ(wav.channels, c.layout.channels);
        EXPECT_EQ(wav.bitsPerSample, c.layout.bitsPerSample);
        EXPECT_EQ(wav.sampleRate, c.layout.sampleRate);
        EXPECT_EQ(wav.formatTag, 1);
        const std::string samples = soundwriter::WavSamples(c.layout);
        // The sizes must match before memcmp reads that many bytes from both buffers. In 8-bit
        // mono the 101 frames take 101 bytes; RIFF pads an odd chunk to an even length, and a pad
        // byte kept as a sample would give 102.
        ASSERT_EQ(wav.samples.size(), samples.size());
        EXPECT_EQ(std::memcmp(wav.samples.data(), samples.data(), samples.size()), 0);
    }
}

TEST(WavFileTest, DamagedFilesStayInsideTheirBytes) {
    const std::string good = soundwriter::MakeWav(WavLayout{});
    // The chunk's 4-byte length follows its tag, hence the 4.
    const size_t dataSizeAt = good.find("data") + 4;
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        size_t samples;
    };
    std::string huge = good;
    const uint32_t big = 0xFFFFFF00u;
    std::memcpy(huge.data() + dataSizeAt, &big, 4);
    std::string shortFormat = good;
    const uint32_t twelve = 12;
    // Offset 16 holds the format chunk's length: 12 bytes of RIFF header, then the 4-byte tag.
    std::memcpy(shortFormat.data() + 16, &twelve, 4);
    std::string hugeSkip = "RIFF\0\0\0\0WAVEjunk\xF0\xFF\xFF\xFF" + good.substr(12);
    hugeSkip[16] = '\xF0';
    // Missing sample bytes don't make a file invalid: the parse succeeds with what is there.
    // Cutting 10 bytes leaves frames * 2 - 10, and an overlong data length still gives just the
    // frames * 2 bytes present. A missing header, format or data chunk is refused.
    const std::vector<Case> cases = {
        {"empty", "", false, 0},
        {"header only", good.substr(0, 12), false, 0},
        {"cut inside the samples", good.substr(0, good.size() - 10), true, WavLayout{}.frames * 2 - 10},
        {"data length past the end", huge, true, WavLayout{}.frames * 2},
        {"format chunk shorter than 16", shortFormat, false, 0},
        {"an unknown chunk longer than the file", hugeSkip, false, 0},
        {"no data chunk", good.substr(0, dataSizeAt - 4), false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vgm::WavFile wav;
        // EXPECT rather than ASSERT, so the sample count is checked after a wrong result too; a
        // refused file must leave no samples behind.
        EXPECT_EQ(ParseText(wav, c.bytes), c.ok);
        EXPECT_EQ(wav.samples.size(), c.samples);
    }
}

// The members for building a sound by hand: a zeroed buffer of a size, raw
// sample bytes read from a reader's position, and the format of another file.
TEST(WavFileTest, BuildsFromASizeFromReaderBytesAndCopiesAFormat) {
    const vgm::WavFile sized(64);
    EXPECT_EQ(sized.samples, std::vector<uint8_t>(64, 0));
    // HasData is false although the buffer holds 64 bytes: zeroed storage doesn't count as data
    // that was read.
    EXPECT_FALSE(sized.HasData());
    EXPECT_FALSE(sized.HasFormat());
    EXPECT_EQ(sized.sampleRate, 0u);

    std::string folder = (std::filesystem::temp_directory_path() / "wavfile.XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs the string's own writable
    // buffer.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    WavLayout layout;
    layout.channels = 2;
    layout.sampleRate = 44100;
    const std::string file = soundwriter::MakeWav(layout);
    const std::string samples = soundwriter::WavSamples(layout);  // 8,820 bytes
    const size_t dataAt = file.find("data") + 8;
    const std::string path = folder + "/tone.wav";
    kxtest::WriteWholeFile(path, file);
    struct Case {
        // Both are byte counts. The expected size is the smaller of count and what is left:
        // skipping 8,816 of 8,820 bytes and asking for 10 gives 4, so whole is false. Asking for
        // zero bytes counts as whole. The count 1 << 40 would become 0 if it were cut to 32 bits,
        // which the expected size would show.
        size_t skip, count;  // from the first sample byte
        size_t expected;
        bool whole;
    } cases[] = {
        {0, samples.size(), samples.size(), true},
        {100, 10, 10, true},
        {0, 0, 0, true},
        {samples.size() - 4, 10, 4, false},  // the file ends first
        {0, size_t{1} << 40, samples.size(), false},
    };
    // Read into storage of the file's size: the reader then holds exactly the
    // file (its own block would add a closing zero byte).
    std::vector<char> storage(file.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.skip) + " " + std::to_string(c.count));
        // A new reader for each case starts at the beginning of the file, so the skip below is an
        // absolute offset.
        vgm::FileReader reader(path.c_str(), false, false, storage.data(), static_cast<uint32_t>(storage.size()), false);
        ASSERT_TRUE(reader.Skip(static_cast<int32_t>(dataAt + c.skip)));
        const vgm::WavFile raw(reader, c.count);
        EXPECT_EQ(raw.HasData(), c.whole);
        EXPECT_EQ(raw.samples.size(), c.expected);
        EXPECT_EQ(std::string(raw.samples.begin(), raw.samples.end()), samples.substr(c.skip, c.expected));
        // The position moves by the bytes delivered, not by those asked for.
        EXPECT_EQ(reader.GetPosition(), dataAt + c.skip + c.expected);
        EXPECT_EQ(raw.channels, 0u);  // no header was read
    }

    vgm::WavFile parsed;
    ASSERT_TRUE(parsed.Parse(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
    vgm::FileReader reader(path.c_str(), false, false, storage.data(), static_cast<uint32_t>(storage.size()), false);
    ASSERT_TRUE(reader.Skip(static_cast<int32_t>(dataAt)));
    // The count is in bytes, not frames: 6 bytes are one and a half frames of 16-bit stereo.
    vgm::WavFile copy(reader, 6);
    copy.CopyFormat(parsed);
    EXPECT_EQ(copy.formatTag, 1u);
    EXPECT_EQ(copy.channels, 2u);
    EXPECT_EQ(copy.sampleRate, 44100u);
    EXPECT_EQ(copy.bitsPerSample, 16u);
    EXPECT_TRUE(copy.HasFormat());
    EXPECT_EQ(std::string(copy.samples.begin(), copy.samples.end()), samples.substr(0, 6));  // its own samples stay
    // With an error code remove_all reports a failure there instead of throwing, so a failed
    // cleanup doesn't fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// A reader built with its byte-swap flag set reads the file's numbers with
// their bytes swapped (the samples as they stand); without it the same file's
// sizes and format make no sense.
TEST(WavFileTest, TheReadersByteSwapFlagSwapsTheNumbers) {
    WavLayout layout;
    layout.channels = 2;
    layout.sampleRate = 44100;
    layout.frames = 50;
    std::string file = soundwriter::MakeWav(layout);
    // The fixed offsets below hold only for this chunk order, so it is checked before bytes are
    // reversed in place.
    ASSERT_EQ(file.compare(12, 4, "fmt "), 0);
    ASSERT_EQ(file.compare(36, 4, "data"), 0);
    // The numbers of the plain layout: RIFF size, format chunk size and its
    // six fields, data chunk size.
    const struct {
        size_t at, bytes;
    } numbers[] = {{4, 4}, {16, 4}, {20, 2}, {22, 2}, {24, 4}, {28, 4}, {32, 2}, {34, 2}, {40, 4}};
    // Tags and samples keep their order. The rate 44100, stored as 44 AC 00 00, becomes 00 00 AC
    // 44; the channel count 02 00 becomes 00 02, which reads as 512 without swapping.
    for (const auto& n : numbers) std::reverse(file.begin() + n.at, file.begin() + n.at + n.bytes);

    std::string folder = (std::filesystem::temp_directory_path() / "wavswap.XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/swapped.wav";
    kxtest::WriteWholeFile(path, file);
    for (bool swap : {true, false}) {
        SCOPED_TRACE(swap ? "swapping" : "not swapping");
        vgm::FileReader reader(path.c_str(), swap, false, nullptr, 0, false);
        vgm::WavFile wav;
        const bool read = wav.Read(reader);
        if (swap) {
            ASSERT_TRUE(read);
            EXPECT_EQ(wav.formatTag, 1u);
            EXPECT_EQ(wav.channels, 2u);
            EXPECT_EQ(wav.sampleRate, 44100u);
            EXPECT_EQ(wav.bitsPerSample, 16u);
            EXPECT_EQ(std::string(wav.samples.begin(), wav.samples.end()), soundwriter::WavSamples(layout));
        } else {
            // Either outcome passes without swapping: the file is refused, or it is accepted with
            // a wrong channel count or rate.
            EXPECT_FALSE(read && wav.channels == 2 && wav.sampleRate == 44100);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
