// The picture library as programs use it: nothing of the video library is
// loaded until the first picture is decoded, the decoder is found beside the
// picture library only, and a missing decoder gives a reason, not a crash.
// This program links the picture library alone (no video library).
#include "TarvoPicture.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string maps() {
    std::ifstream in("/proc/self/maps");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
bool loaded(const char* library) { return maps().find(library) != std::string::npos; }

void put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// A 2 x 1 BMP of 24 bits: red, then blue.
std::vector<uint8_t> Bmp() {
    std::vector<uint8_t> b = {'B', 'M'};
    put(b, 54 + 8, 4);
    put(b, 0, 4);
    put(b, 54, 4);
    put(b, 40, 4);
    put(b, 2, 4);
    put(b, 1, 4);
    put(b, 1, 2);
    put(b, 24, 2);
    for (int i = 0; i < 6; ++i) put(b, 0, 4);
    for (uint8_t byte : {0, 0, 255, 255, 0, 0, 0, 0}) b.push_back(byte);  // blue, green, red; padding
    return b;
}

// A 1 x 2 uncompressed true-colour TGA (no signature: named by its type):
// green above white.
std::vector<uint8_t> Tga() {
    std::vector<uint8_t> t = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put(t, 1, 2);
    put(t, 2, 2);
    t.push_back(24);
    t.push_back(0x20);  // rows from the top
    for (uint8_t byte : {0, 255, 0, 255, 255, 255}) t.push_back(byte);
    return t;
}

std::vector<uint8_t> FileBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr const char* kVideo = "libSDL-1.2";
constexpr const char* kDecoder = "libTarvoPictureDecoder";

// A copy of the picture library in a folder without the decoder: every call
// says why and gives no picture, the load is not tried again, and nothing of
// the video library is loaded. (The next test runs the library as built.)
TEST(PictureDecoderAbsent, GivesTheReasonAndLoadsNoVideoLibrary) {
    const bool videoBefore = loaded(kVideo);
    Dl_info self {};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&KXPicture_Decode), &self), 0);
    const fs::path folder = fs::path(::testing::TempDir()) / "picture_without_decoder";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path copy = folder / fs::path(self.dli_fname).filename();
    fs::copy_file(self.dli_fname, copy);
    void* library = ::dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    auto decode = reinterpret_cast<decltype(&KXPicture_Decode)>(::dlsym(library, "KXPicture_Decode"));
    auto decodeBmp = reinterpret_cast<decltype(&KXPicture_DecodeBmp)>(::dlsym(library, "KXPicture_DecodeBmp"));
    auto release = reinterpret_cast<decltype(&KXPicture_Free)>(::dlsym(library, "KXPicture_Free"));
    ASSERT_TRUE(decode && decodeBmp && release);
    ASSERT_NE(reinterpret_cast<void*>(decode), reinterpret_cast<void*>(&KXPicture_Decode));

    const std::vector<uint8_t> bmp = Bmp();
    for (int attempt = 0; attempt < 2; ++attempt) {
        KXPicture picture {};
        picture.width = 99;
        EXPECT_EQ(decode(bmp.data(), bmp.size(), nullptr, &picture), 0);
        EXPECT_EQ(picture.pixels, nullptr);
        EXPECT_EQ(picture.width, 0);
        EXPECT_NE(std::string(picture.error).find("picture decoder library not loaded"), std::string::npos)
            << picture.error;
        EXPECT_EQ(decodeBmp(bmp.data(), bmp.size(), &picture), 0);
        EXPECT_NE(std::string(picture.error).find(folder.string()), std::string::npos) << picture.error;
        release(&picture);
    }
    EXPECT_EQ(loaded(kVideo), videoBefore);
    fs::remove_all(folder);
}

TEST(PictureDecoder, IsLoadedByTheFirstPictureFromThePictureLibrarysFolder) {
    ASSERT_FALSE(loaded(kVideo));
    ASSERT_FALSE(loaded(kDecoder));
    KXPicture_Free(nullptr);
    EXPECT_EQ(KXPicture_Decode(nullptr, 0, nullptr, nullptr), 0);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* type;
        bool bmpReader;  // KXPicture_DecodeBmp
        int32_t width, height, bits;
        std::vector<uint32_t> firstPixels;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"a 24-bit BMP", Bmp(), nullptr, true, 2, 1, 24, {0xFF0000FFu, 0xFFFF0000u}},
        {"a 24-bit BMP named by its type", Bmp(), "bmp", false, 2, 1, 24, {0xFF0000FFu, 0xFFFF0000u}},
        {"a PNG with alpha", FileBytes(KX_SOURCE_DIR "/runner/model/world/tests/fuzz/gif-corpus/picture.png"),
         "PNG", false, 4, 4, 32, {}},
        {"a TGA named by its type", Tga(), "tga", false, 1, 2, 24, {0xFF00FF00u, 0xFFFFFFFFu}},
        {"a TGA without its type", Tga(), nullptr, false, 0, 0, 0, {}},
        {"a TGA of no width and two rows", [] { auto t = Tga(); t[12] = 0; return t; }(), "tga", false, 0, 0, 0, {}},
        // The type chooses the loader, whatever the bytes hold: another
        // kind's bytes, no type, or a type of no kind it reads, give nothing.
        {"a BMP without its type", Bmp(), nullptr, false, 0, 0, 0, {}},
        {"a BMP named a PNG", Bmp(), "png", false, 0, 0, 0, {}},
        {"a GIF named a PNG", FileBytes(KX_SOURCE_DIR "/runner/model/world/tests/fuzz/gif-corpus/plain.gif"), "png",
         false, 0, 0, 0, {}},
        {"a GIF named by its type", FileBytes(KX_SOURCE_DIR "/runner/model/world/tests/fuzz/gif-corpus/plain.gif"),
         "gif", false, 0, 0, 0, {}},
        {"a PNG named a JPEG", FileBytes(KX_SOURCE_DIR "/runner/model/world/tests/fuzz/gif-corpus/picture.png"),
         "jpg", false, 0, 0, 0, {}},
        {"a PNG through the BMP reader",
         FileBytes(KX_SOURCE_DIR "/runner/model/world/tests/fuzz/gif-corpus/picture.png"), nullptr, true, 0, 0, 0, {}},
        {"no bytes", {}, nullptr, false, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KXPicture picture {};
        const int32_t done = c.bmpReader ? KXPicture_DecodeBmp(c.bytes.data(), c.bytes.size(), &picture)
                                         : KXPicture_Decode(c.bytes.data(), c.bytes.size(), c.type, &picture);
        EXPECT_EQ(done, c.width > 0 ? 1 : 0) << picture.error;
        if (c.width == 0) {
            EXPECT_EQ(picture.pixels, nullptr);
            EXPECT_NE(picture.error[0], '\0');
            continue;
        }
        ASSERT_NE(picture.pixels, nullptr) << picture.error;
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
        EXPECT_EQ(picture.bitsPerPixel, c.bits);
        for (size_t i = 0; i < c.firstPixels.size(); ++i) EXPECT_EQ(picture.pixels[i], c.firstPixels[i]) << i;
        KXPicture_Free(&picture);
        EXPECT_EQ(picture.pixels, nullptr);
    }

    // The decoder came from the picture library's own folder.
    Dl_info self {};
    ASSERT_NE(::dladdr(reinterpret_cast<void*>(&KXPicture_Decode), &self), 0);
    const std::string folder = fs::path(self.dli_fname).parent_path().string();
    EXPECT_NE(maps().find(folder + "/" + kDecoder), std::string::npos) << maps();
    EXPECT_TRUE(loaded(kVideo));
}

}  // namespace
