// The reduction and comparison behind the demo's reference images.
#include "ReferenceImage.h"

#include <gtest/gtest.h>
#include <kxtest/Files.h>

#include <initializer_list>

namespace fs = std::filesystem;
using demotest::Compare;
using demotest::Reduce;

namespace {

// Reduce gives every pixel this alpha, so the tests can compare whole pixel words instead of
// single channels.
constexpr uint32_t kOpaque = 0xFF000000u;

// Pixel words hold red in the low byte.
uint32_t Rgb(int r, int g, int b) { return kOpaque | static_cast<uint32_t>(r) | (g << 8) | (b << 16); }

// The words are listed row by row, and there must be w * h of them; the count is not checked here.
tarvo::TBITMAP Picture(int32_t w, int32_t h, std::initializer_list<uint32_t> pixels) {
    tarvo::TBITMAP p;
    p.width = w;
    p.height = h;
    p.pixels = pixels;
    return p;
}

tarvo::TBITMAP Filled(int32_t w, int32_t h, uint32_t colour) {
    tarvo::TBITMAP p;
    p.width = w;
    p.height = h;
    p.pixels.assign(static_cast<size_t>(w) * h, colour);
    return p;
}

// Covers x0 up to but not including x0 + w, and likewise for y. Nothing is clipped, so the box
// must lie inside the picture.
void FillBox(tarvo::TBITMAP& p, int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t colour) {
    for (int32_t y = y0; y < y0 + h; ++y)
        for (int32_t x = x0; x < x0 + w; ++x) p.pixels[static_cast<size_t>(y) * p.width + x] = colour;
}

}  // namespace

TEST(ReferenceImageTest, ReducesByBoxAverages) {
    const uint32_t red = Rgb(255, 0, 0), blue = Rgb(0, 0, 255), white = Rgb(255, 255, 255), black = Rgb(0, 0, 0);
    struct Case {
        const char* what;
        tarvo::TBITMAP source;
        int32_t w, h;
        std::vector<uint32_t> expected;
    };
    // The expected values follow from the rounding in Reduce: the checkerboard gives (510 + 2) / 4
    // = 128, and the second box of the 3 to 2 case gives (0 + 100 + 1) / 2 = 50 in green.
    const Case cases[] = {
        {"quadrants keep their colours",
         Picture(4, 2, {red, red, blue, blue, white, white, black, black}), 2, 2, {red, blue, white, black}},
        {"a checkerboard averages to grey (rounded)", Picture(2, 2, {white, black, black, white}), 1, 1,
         {Rgb(128, 128, 128)}},
        {"uneven boxes: 3 to 2 takes one pixel, then two", Picture(3, 1, {red, Rgb(0, 0, 0), Rgb(0, 100, 0)}), 2, 1,
         {red, Rgb(0, 50, 0)}},
        {"a smaller source repeats its pixels", Picture(1, 1, {blue}), 2, 2, {blue, blue, blue, blue}},
        {"the source's alpha is dropped", Picture(1, 1, {0x00102030u}), 1, 1, {kOpaque | 0x102030u}},
    };
    for (const Case& c : cases) {
        const tarvo::TBITMAP r = Reduce(c.source, c.w, c.h);
        EXPECT_EQ(r.width, c.w) << c.what;
        EXPECT_EQ(r.height, c.h) << c.what;
        EXPECT_EQ(r.pixels, c.expected) << c.what;
    }

    // A window-sized shot: one 8 x 8 box of the shot is one reduced pixel.
    tarvo::TBITMAP shot = Filled(640, 480, black);
    // The box is aligned to the 8 pixel grid, so it fills exactly one reduced pixel: column 8 / 8
    // = 1, row 16 / 8 = 2. Shifted by one pixel it would bleed into a neighbour as grey.
    FillBox(shot, 8, 16, 8, 8, white);
    const tarvo::TBITMAP r = Reduce(shot);
    ASSERT_EQ(r.width, 80);
    ASSERT_EQ(r.height, 60);
    // ASSERT leaves the test at the first wrong pixel instead of printing up to 4800 failures.
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 80; ++x) ASSERT_EQ(r.Pixel(x, y), x == 1 && y == 2 ? white : black) << x << ", " << y;
}

TEST(ReferenceImageTest, ComparesEachChannelWithTheTolerance) {
    const tarvo::TBITMAP reference = Filled(4, 3, Rgb(100, 100, 100));
    struct Case {
        const char* what;
        tarvo::TBITMAP actual;
        bool matches;
        int32_t beyond, firstX, firstY;
        int largest;
    };
    // Works on a copy, so each case differs from the reference in a single pixel.
    auto changed = [&](int32_t x, int32_t y, uint32_t colour) {
        tarvo::TBITMAP p = reference;
        p.pixels[static_cast<size_t>(y) * p.width + x] = colour;
        return p;
    };
    tarvo::TBITMAP twoOff = changed(3, 1, Rgb(100, 100, 117));
    // Index 11 is x 3, y 2 in a picture 4 wide. This pixel is off by 100, the earlier one at 3, 1
    // by only 17, which shows that the first position and the largest difference may come from
    // different pixels.
    twoOff.pixels[11] = Rgb(0, 100, 100);
    // 84 and 116 lie 16 below and above 100, so the limit is tried in both directions and is
    // inclusive. 0x64 is 100, so the alpha case differs from the reference in its top byte alone.
    const Case cases[] = {
        {"equal", reference, true, 0, -1, -1, 0},
        {"at the tolerance, below it", changed(2, 2, Rgb(84, 116, 100)), true, 0, -1, -1, 16},
        {"one channel one beyond", changed(1, 2, Rgb(100, 117, 100)), false, 1, 1, 2, 17},
        {"two pixels beyond, the first reported", twoOff, false, 2, 3, 1, 100},
        {"alpha does not count", changed(0, 0, 0x00646464u), true, 0, -1, -1, 0},
    };
    for (const Case& c : cases) {
        const demotest::Comparison r = Compare(c.actual, reference);
        EXPECT_EQ(r.Matches(), c.matches) << c.what;
        EXPECT_EQ(r.pixelsBeyond, c.beyond) << c.what;
        EXPECT_EQ(r.firstX, c.firstX) << c.what;
        EXPECT_EQ(r.firstY, c.firstY) << c.what;
        EXPECT_EQ(r.largestDifference, c.largest) << c.what;
    }
    EXPECT_FALSE(Compare(Filled(4, 4, Rgb(100, 100, 100)), reference).Matches()) << "another size never matches";
}

class ReferenceImageCheckTest : public ::testing::Test {
protected:
    // Each test gets a folder under its own name, emptied first so that files of an earlier run
    // cannot affect the result. Only the shots folder is made: the tests take the presence of the
    // references and differences folders as proof that CheckShot wrote something.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "shots");
        shot_ = Filled(640, 480, Rgb(0, 0, 64));
        // The sprite sits on the 8 pixel grid and covers reduced columns 40 to 43 and rows 50 to
        // 53 with unmixed colour. The tests below count on these positions.
        FillBox(shot_, 320, 400, 32, 32, Rgb(255, 255, 0));
    }
    // Every call replaces the same play.bmp, so the next CheckShot sees the shot written last.
    void WriteShot(const tarvo::TBITMAP& shot) {
        const std::vector<uint8_t> bytes = tarvo::EncodeBmp(shot);
        kxtest::WriteWholeFile((dir_ / "shots" / "play.bmp").string(), std::string(bytes.begin(), bytes.end()));
    }
    demotest::ShotCheck Check(bool rewrite = false) const {
        return {dir_ / "shots" / "play.bmp", dir_ / "references" / "play.bmp", dir_ / "differences", rewrite};
    }
    static tarvo::TBITMAP Read(const fs::path& path) {
        const std::string bytes = kxtest::ReadWholeFile(path.string());
        std::string error;
        auto p = tarvo::DecodeBmp(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &error);
        // EXPECT is used because ASSERT cannot return from a function that yields a value. After a
        // failure the empty picture stands in, so the null pointer is not dereferenced.
        EXPECT_TRUE(p) << path << ": " << error;
        return p ? *p : tarvo::TBITMAP {};
    }

    fs::path dir_;
    tarvo::TBITMAP shot_;
};

// Rewriting stores the reduction, which the same shot then matches; a shot
// drawn elsewhere fails and leaves the three pictures for a look.
TEST_F(ReferenceImageCheckTest, RewritesThenComparesAndLeavesTheDifference) {
    WriteShot(shot_);
    // The rewrite has to come first, as it creates the reference that the later comparisons read.
    ASSERT_EQ(demotest::CheckShot(Check(true)), "");
    const tarvo::TBITMAP stored = Read(dir_ / "references" / "play.bmp");
    EXPECT_EQ(stored.pixels, Reduce(shot_).pixels);
    // 4800 pixels at three bytes are 14,400 bytes, which leaves room for headers below 16,384; at
    // four bytes they would be 19,200 and fail.
    EXPECT_LT(fs::file_size(dir_ / "references" / "play.bmp"), 16u * 1024u);
    EXPECT_EQ(demotest::CheckShot(Check()), "");
    // A match writes no pictures, so the folder must not have appeared yet.
    EXPECT_FALSE(fs::exists(dir_ / "differences"));

    // A few pixels off stay within the tolerance; the sprite moved by a box
    // does not.
    tarvo::TBITMAP nearly = shot_;
    // Four white pixels among 64 raise red and green from 0 to (1020 + 32) / 64 = 16, exactly the
    // tolerance. A fifth would give 20 and fail.
    FillBox(nearly, 0, 0, 2, 2, Rgb(255, 255, 255));
    WriteShot(nearly);
    EXPECT_EQ(demotest::CheckShot(Check()), "");

    tarvo::TBITMAP moved = Filled(640, 480, Rgb(0, 0, 64));
    // Eight pixels to the right is one reduced column: column 40 is uncovered and column 44 newly
    // covered, each over four rows, which makes the 8 differing pixels.
    FillBox(moved, 328, 400, 32, 32, Rgb(255, 255, 0));
    WriteShot(moved);
    const std::string message = demotest::CheckShot(Check());
    EXPECT_NE(message.find("8 of 4800 reduced pixels differ"), std::string::npos) << message;
    EXPECT_NE(message.find("first at 40, 50"), std::string::npos) << message;
    EXPECT_EQ(Read(dir_ / "differences" / "play.actual.bmp").pixels, Reduce(moved).pixels);
    EXPECT_EQ(Read(dir_ / "differences" / "play.reference.bmp").pixels, stored.pixels);
    const tarvo::TBITMAP difference = Read(dir_ / "differences" / "play.difference.bmp");
    // Background and sprite differ by 255, 255 and 64. Four times 64 is 256, clamped to 255, so
    // even blue saturates and the pixel is pure white.
    EXPECT_EQ(difference.Pixel(40, 50), Rgb(255, 255, 255)) << "the uncovered box";
    EXPECT_EQ(difference.Pixel(44, 50), Rgb(255, 255, 255)) << "the newly covered box";
    EXPECT_EQ(difference.Pixel(42, 50), Rgb(0, 0, 0)) << "covered in both";
    // The reference is untouched by a failed comparison.
    EXPECT_EQ(Read(dir_ / "references" / "play.bmp").pixels, stored.pixels);
}

// A black screen, or one with a few pixels of something, checks nothing:
// refused when comparing and never written as a reference; a picture with
// one box of another colour is not of one colour.
TEST_F(ReferenceImageCheckTest, AShotOfOneColourIsRefused) {
    tarvo::TBITMAP black = Filled(640, 480, Rgb(0, 0, 0));
    tarvo::TBITMAP nearlyBlack = black;
    // Each 2 x 2 speck falls within one box and averages to 16 in the channels it touches. That
    // span is within the 32 allowed, so the reduction still counts as one colour.
    FillBox(nearlyBlack, 100, 100, 2, 2, Rgb(255, 255, 255));
    FillBox(nearlyBlack, 500, 300, 2, 2, Rgb(0, 0, 255));
    for (const tarvo::TBITMAP* shot : {&black, &nearlyBlack}) {
        WriteShot(*shot);
        for (bool rewrite : {true, false}) {
            // The colour quoted is that of the first reduced pixel, which neither speck touches,
            // so both shots give the same text.
            const std::string message = demotest::CheckShot(Check(rewrite));
            EXPECT_NE(message.find("play.bmp is of one colour (about 0, 0, 0)"), std::string::npos) << message;
            EXPECT_FALSE(fs::exists(dir_ / "references"));
        }
    }
    EXPECT_TRUE(demotest::OfOneColour(Filled(80, 60, Rgb(120, 60, 200))));
    EXPECT_TRUE(demotest::OfOneColour(Reduce(nearlyBlack)));
    // The sprite's boxes are unmixed, so red spans 0 to 255, far beyond 32.
    EXPECT_FALSE(demotest::OfOneColour(Reduce(shot_)));
    tarvo::TBITMAP twoShades = Filled(80, 60, Rgb(100, 100, 100));
    FillBox(twoShades, 0, 0, 1, 1, Rgb(100, 100, 133));
    EXPECT_FALSE(demotest::OfOneColour(twoShades)) << "one channel 33 apart";
    // Repaints the same pixel. 100 and 132 both lie 16 from 116, while 133 has no such midpoint;
    // one pixel among 4800 is enough to decide.
    FillBox(twoShades, 0, 0, 1, 1, Rgb(100, 100, 132));
    EXPECT_TRUE(demotest::OfOneColour(twoShades)) << "32 apart: both within 16 of one colour";
}

TEST_F(ReferenceImageCheckTest, MissingFilesAreReportedNotMade) {
    WriteShot(shot_);
    const std::string noReference = demotest::CheckShot(Check());
    EXPECT_NE(noReference.find("KX_DEMO_REWRITE_REFERENCES=1"), std::string::npos) << noReference;
    // A comparison without a reference must not create one, or the next run would match against an
    // unseen picture.
    EXPECT_FALSE(fs::exists(dir_ / "references"));

    fs::remove(dir_ / "shots" / "play.bmp");
    // The shot is read before the mode matters, so both modes give the same message.
    for (bool rewrite : {false, true}) {
        const std::string noShot = demotest::CheckShot(Check(rewrite));
        EXPECT_NE(noShot.find("the shot: cannot read"), std::string::npos) << noShot;
    }
    // This file opens but does not decode, unlike the missing one above. Only the prefix is
    // checked, which leaves the decoder's wording free, and rewriting is requested to show that a
    // bad shot stores nothing.
    kxtest::WriteWholeFile((dir_ / "shots" / "play.bmp").string(), "BM not a picture");
    EXPECT_NE(demotest::CheckShot(Check(true)).find("the shot: "), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "references"));
}
