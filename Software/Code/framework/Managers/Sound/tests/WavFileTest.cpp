#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SoundWriter.h"
#include "vgm/WavFile.h"

namespace {

using soundwriter::WavLayout;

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
        ASSERT_EQ(wav.samples.size(), samples.size());
        EXPECT_EQ(std::memcmp(wav.samples.data(), samples.data(), samples.size()), 0);
    }
}

TEST(WavFileTest, DamagedFilesStayInsideTheirBytes) {
    const std::string good = soundwriter::MakeWav(WavLayout{});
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
    std::memcpy(shortFormat.data() + 16, &twelve, 4);
    std::string hugeSkip = "RIFF\0\0\0\0WAVEjunk\xF0\xFF\xFF\xFF" + good.substr(12);
    hugeSkip[16] = '\xF0';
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
        EXPECT_EQ(ParseText(wav, c.bytes), c.ok);
        EXPECT_EQ(wav.samples.size(), c.samples);
    }
}

}  // namespace
