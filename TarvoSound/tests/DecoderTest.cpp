// The checks that stand between a file's declared sizes and ALUT's loaders,
// on images built here byte by byte.
#include "FallbackDecoder.h"
#include "SoundFixtures.h"

#include <AL/alut.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

void le16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void le32(std::string& s, uint32_t v) {
    le16(s, v & 0xFFFF);
    le16(s, v >> 16);
}
void be32(std::string& s, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xFF));
}

std::string chunk(const char* tag, const std::string& body, int64_t declared = -1) {
    std::string s = tag;
    le32(s, static_cast<uint32_t>(declared < 0 ? static_cast<int64_t>(body.size()) : declared));
    return s + body;
}

std::string format(uint32_t encoding = 1, uint32_t bits = 16, uint32_t extra = 0) {
    std::string s;
    le16(s, encoding);
    le16(s, 1);  // mono
    le32(s, 8000);
    le32(s, 8000 * bits / 8);
    le16(s, bits / 8);
    le16(s, bits);
    return s + std::string(extra, '\0');
}

// "RIFF", its size (the rest of the file unless given), "WAVE", then the chunks.
std::string riff(const std::string& chunks, int64_t declared = -1) {
    std::string s = "RIFF";
    le32(s, static_cast<uint32_t>(declared < 0 ? static_cast<int64_t>(chunks.size() + 4) : declared));
    return s + "WAVE" + chunks;
}

std::string au(uint32_t offset, uint32_t length, size_t present, uint32_t rate = 8000) {
    std::string s = ".snd";
    be32(s, offset);
    be32(s, length);
    be32(s, 3);  // 16-bit linear
    be32(s, rate);
    be32(s, 1);
    s.resize(offset < s.size() ? s.size() : offset, '\0');
    return s + std::string(present, '\x10');
}

const std::string kSamples(64, '\x01');

struct ImageCase {
    const char* name;
    std::string bytes;
    bool accepted;
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

// ALUT's memory loader needs ALUT started with an OpenAL context (the null
// output under the test harness).
class AlutReady : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(alutInit(nullptr, nullptr), AL_TRUE); }
    static void TearDownTestSuite() { alutExit(); }
};

class AlutImageTest : public AlutReady, public testing::WithParamInterface<ImageCase> {};

TEST_P(AlutImageTest, OnlyImagesWithinTheirBytesReachAlut) {
    const ImageCase& c = GetParam();
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
    const char* problem = tarvosound::CheckAlutImage(bytes, c.bytes.size());
    EXPECT_EQ(problem == nullptr, c.accepted) << (problem != nullptr ? problem : "accepted");

    // Through a file, as the library reads it: an accepted image decodes to no
    // more than twice its size (8-bit mu-law becomes 16-bit samples).
    const std::string path = soundtest::ScratchFolder() + "/" + c.name + ".wav";
    soundtest::WriteBytes(path, c.bytes);
    std::string why;
    const auto image = tarvosound::ReadAlutImage(path.c_str(), &why);
    ASSERT_EQ(image.has_value(), c.accepted) << why;
    if (const auto decoded = tarvosound::DecodeFallbackFile(path.c_str())) {
        EXPECT_LE(decoded->pcm.size(), 2 * c.bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Images, AlutImageTest,
    testing::Values(
        ImageCase{"Pcm16", riff(chunk("fmt ", format()) + chunk("data", kSamples)), true},
        ImageCase{"Mulaw", riff(chunk("fmt ", format(7, 8)) + chunk("data", kSamples)), true},
        ImageCase{"LongFormatAndOtherChunks",
                  riff(chunk("LIST", "abcd") + chunk("fmt ", format(1, 16, 2)) + chunk("fact", "1234") +
                       chunk("data", kSamples)),
                  true},
        ImageCase{"OddDataLength", riff(chunk("fmt ", format(1, 8)) + chunk("data", kSamples.substr(0, 63))), true},
        // The 20-byte file: a data chunk that claims 4 GiB.
        ImageCase{"TwentyBytesClaiming4GiB", riff(chunk("data", "", 0xFFFFFFFF)), false},
        ImageCase{"DataOneByteLongerThanTheFile",
                  riff(chunk("fmt ", format()) + chunk("data", kSamples, kSamples.size() + 1)), false},
        ImageCase{"OtherChunkLargerThanTheFile",
                  riff(chunk("fmt ", format()) + chunk("LIST", "abcd", 0x7FFFFFF0) + chunk("data", kSamples)), false},
        ImageCase{"RiffSizeLargerThanTheFile", riff(chunk("fmt ", format()) + chunk("data", kSamples), 0xFFFFFFF0),
                  false},
        ImageCase{"DataBeforeFormat", riff(chunk("data", kSamples) + chunk("fmt ", format())), false},
        ImageCase{"ShortFormat", riff(chunk("fmt ", format().substr(0, 14)) + chunk("data", kSamples)), false},
        ImageCase{"OddChunkBeforeData", riff(chunk("fmt ", format()) + chunk("LIST", "abc") + chunk("data", kSamples)),
                  false},
        ImageCase{"NoDataChunk", riff(chunk("fmt ", format())), false},
        ImageCase{"NotWave", "RIFF" + std::string("\x04\0\0\0AVI ", 8), false},
        ImageCase{"HeaderCutShort", std::string("RIFF\x04\0\0", 7), false},
        ImageCase{"Au", au(24, 64, 64), true},
        ImageCase{"AuOfUnknownSize", au(32, 0xFFFFFFFF, 64), true},
        ImageCase{"AuDataLargerThanTheFile", au(24, 0x7FFFFFF0, 64), false},
        ImageCase{"AuOffsetBeyondTheFile", au(24, 8, 8).replace(4, 4, std::string("\0\0\x10\0", 4)), false},
        ImageCase{"Garbage", std::string(20, '\x7f'), false},
        ImageCase{"Empty", "", false}),
    [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

TEST_F(AlutReady, AWholeWavDecodes) {
    const std::string path = soundtest::ScratchFolder() + "/tone.wav";
    soundtest::WriteWav(path, 0.1, 8000, 2);
    const auto decoded = tarvosound::DecodeFallbackFile(path.c_str());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->pcm.size(), 800u * 2 * 2);
    EXPECT_EQ(decoded->frequency, 8000);
}

// An AU file of unknown data size (all ones) reaches ALUT with the size its
// file holds: the data to the end of the file, not a 4 GiB request.
TEST_F(AlutReady, AnAuOfUnknownSizeDecodesTheRestOfTheFile) {
    const std::string path = soundtest::ScratchFolder() + "/unknown.au";
    soundtest::WriteBytes(path, au(32, 0xFFFFFFFF, 64));
    const auto image = tarvosound::ReadAlutImage(path.c_str());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(std::string(image->begin() + 8, image->begin() + 12), std::string("\0\0\0\x40", 4));
    const auto decoded = tarvosound::DecodeFallbackFile(path.c_str());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->pcm.size(), 64u);
    EXPECT_EQ(decoded->format, AL_FORMAT_MONO16);
}

// Every rate an OpenAL buffer takes is kept: 1 Hz up to the largest that
// converts to its ALsizei rate. 0 and rates past it give no sound.
TEST_F(AlutReady, RatesOfEveryBufferOpenAlTakesAreKept) {
    struct Case {
        uint32_t rate;
        ALsizei kept;  // 0: nothing decoded
    };
    for (const Case& c : {Case{1, 1}, Case{8000, 8000}, Case{384001, 384001}, Case{1000000, 1000000},
                          Case{2147483520u, 2147483520}, Case{0, 0}, Case{2147483648u, 0}, Case{4294967295u, 0}}) {
        SCOPED_TRACE(testing::Message() << "rate " << c.rate);
        std::vector<unsigned char> image;
        for (char b : au(24, 64, 64, c.rate)) image.push_back(static_cast<unsigned char>(b));
        ASSERT_EQ(tarvosound::PrepareAlutImage(image), nullptr);
        const auto decoded = tarvosound::DecodeAlutImage(image);
        EXPECT_EQ(decoded.has_value() ? decoded->frequency : 0, c.kept);
    }
}

// A ".raw" file is read whole up to the largest buffer OpenAL takes
// (2^31 - 1 bytes); a larger one is refused before anything is read.
TEST(RawSamples, FilesUpToTheLargestBufferAreRead) {
    const std::string path = soundtest::ScratchFolder() + "/long.raw";
    struct Case {
        off_t size;
        bool read;
    };
    for (const Case& c : {Case{(off_t{256} << 20) + 1, true}, Case{off_t{1} << 31, false}}) {
        SCOPED_TRACE(testing::Message() << c.size << " bytes");
        soundtest::WriteBytes(path, "");
        ASSERT_EQ(::truncate(path.c_str(), c.size), 0);  // sparse: no disk space taken
        std::string why;
        const auto samples = tarvosound::ReadRawSamples(path.c_str(), &why);
        EXPECT_EQ(samples.has_value(), c.read) << why;
        if (samples) {
            EXPECT_EQ(samples->size(), static_cast<size_t>(c.size));
        }
    }
    ::unlink(path.c_str());
}

TEST(AlutImage, OnlyRegularFilesAreRead) {
    std::string why;
    EXPECT_FALSE(tarvosound::ReadAlutImage(soundtest::ScratchFolder().c_str(), &why));
    EXPECT_EQ(why, "not a regular file");
    EXPECT_FALSE(tarvosound::ReadAlutImage((soundtest::ScratchFolder() + "/none.wav").c_str(), &why));
    EXPECT_FALSE(tarvosound::ReadAlutImage(nullptr));
}

}  // namespace
