#include "graphics/GifReader.h"
#include "graphics/Bitmap32.h"
#include "GifTestSupport.h"
#include "resources/Picture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tarvo {
namespace {

using test::GifFile;
using test::GifFrame;
using test::Rgb;

const std::vector<Rgb> kColours = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                                   {9, 9, 9}, {50, 60, 70}, {1, 2, 3}, {4, 5, 6}};

TGifPixel Opaque(int index) { return {kColours[index].r, kColours[index].g, kColours[index].b, 255}; }

GifFrame Filled(int left, int top, int w, int h, uint8_t index) {
    GifFrame f;
    f.left = left;
    f.top = top;
    f.width = w;
    f.height = h;
    f.indices.assign(size_t(w) * h, index);
    return f;
}

// A picture whose every pixel differs from its neighbours (long LZW strings
// and short ones alike).
std::vector<uint8_t> Pattern(int w, int h) {
    std::vector<uint8_t> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v.push_back(uint8_t((x / 3 + y * y) % 8));
    return v;
}

void ExpectPattern(const TGifImage& image, const std::vector<uint8_t>& indices) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            ASSERT_EQ(image.At(x, y), Opaque(indices[size_t(y) * image.width + x])) << x << "," << y;
}

TEST(GifReader, DecodesPlainAndInterlacedImagesInRowOrder) {
    for (bool interlaced : {false, true}) {
        // 8 colours with a minimum code size of 3, then a large picture that
        // fills the code table and clears it.
        for (auto [w, h, minCode] : {std::tuple {13, 19, 3}, std::tuple {200, 150, 8}}) {
            GifFile gif;
            gif.width = w;
            gif.height = h;
            gif.global = kColours;
            GifFrame f = Filled(0, 0, w, h, 0);
            f.indices = Pattern(w, h);
            f.interlaced = interlaced;
            f.minCodeSize = minCode;
            gif.frames.push_back(f);
            const auto frames = ReadGifFrames(test::WriteGif(gif), true);
            ASSERT_EQ(frames.size(), 1u);
            EXPECT_EQ(frames[0]->width, w);
            ExpectPattern(*frames[0], f.indices);
        }
    }
}

TEST(GifReader, TransparencyRules) {
    struct Case {
        bool control;
        int transparentIndex;
        int background;
        TGifPixel expected5;
    } cases[] = {
        {false, -1, 5, {50, 60, 70, 0}},  // no extension: the background index is transparent
        {false, -1, 0, Opaque(5)},        // ... unless it is 0
        {true, -1, 5, Opaque(5)},         // an extension without its flag: nothing transparent
        {true, 5, 0, {50, 60, 70, 0}},    // the extension's index keeps its colour, alpha 0
    };
    for (const Case& c : cases) {
        GifFile gif;
        gif.width = 2;
        gif.height = 1;
        gif.global = kColours;
        gif.background = c.background;
        GifFrame f = Filled(0, 0, 2, 1, 5);
        f.indices = {5, 1};
        f.control = c.control;
        f.transparentIndex = c.transparentIndex;
        gif.frames.push_back(f);
        const auto frames = ReadGifFrames(test::WriteGif(gif), true);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0]->At(0, 0), c.expected5) << c.control << c.transparentIndex << c.background;
        EXPECT_EQ(frames[0]->At(1, 0), Opaque(1));
    }
}

// 40 x 40 of colour 1, then a 10 x 10 square of colour 2 at (20, 20) with
// the given disposal, then one pixel of colour 3 at (0, 0).
std::vector<std::unique_ptr<TGifImage>> Animation(int disposal, bool netscape) {
    GifFile gif;
    gif.width = 40;
    gif.height = 40;
    gif.global = kColours;
    gif.netscapeLoop = netscape;
    gif.loopCount = 65535;
    gif.frames.push_back(Filled(0, 0, 40, 40, 1));
    gif.frames[0].control = true;
    gif.frames[0].disposal = 2;  // the first image's disposal is never applied
    GifFrame square = Filled(20, 20, 10, 10, 2);
    square.control = true;
    square.disposal = disposal;
    square.indices[0] = 4;
    square.transparentIndex = 4;  // a transparent pixel leaves the canvas under it
    gif.frames.push_back(square);
    gif.frames.push_back(Filled(0, 0, 1, 1, 3));
    return ReadGifFrames(test::WriteGif(gif), true);
}

TEST(GifReader, ComposesFramesAndDisposes) {
    for (bool netscape : {false, true}) {
        for (int disposal : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "disposal " << disposal << " netscape " << netscape);
            const auto frames = Animation(disposal, netscape);
            ASSERT_EQ(frames.size(), 3u);
            const TGifImage& f1 = *frames[1];
            const TGifImage& f2 = *frames[2];
            EXPECT_EQ(frames[0]->At(25, 25), Opaque(1));
            EXPECT_EQ(f1.At(20, 20), Opaque(1));
            EXPECT_EQ(f1.At(21, 20), Opaque(2));
            EXPECT_EQ(f1.At(29, 29), Opaque(2));
            EXPECT_EQ(f1.At(39, 39), Opaque(1));  // the last column and row are kept
            EXPECT_EQ(f1.At(30, 30), Opaque(1));
            EXPECT_EQ(f2.At(0, 0), Opaque(3));
            const TGifPixel inSquare = disposal == 2 || disposal == 3 ? CLA_TRANSPARENT : Opaque(2);
            const TGifPixel outside = disposal == 3 ? CLA_TRANSPARENT : Opaque(1);
            EXPECT_EQ(f2.At(25, 25), inSquare);
            EXPECT_EQ(f2.At(10, 10), outside);
            EXPECT_EQ(f2.At(39, 39), outside);
        }
    }
}

// A file of w x h with the test colours as its global table, no image yet.
GifFile Screen(int w, int h) {
    GifFile gif;
    gif.width = w;
    gif.height = h;
    gif.global = kColours;
    return gif;
}

// Each image takes the graphic control extension written before it and no
// other, with a looping block or without (where the first read reads on to
// the second descriptor): the square's transparent pixel and its disposal
// are its own, and the images after it, which have none, inherit neither.
TEST(GifReader, EachImageTakesOnlyItsOwnControlExtension) {
    for (bool netscape : {false, true}) {
        SCOPED_TRACE(netscape ? "looping block" : "no looping block");
        GifFile gif = Screen(40, 40);
        gif.netscapeLoop = netscape;
        gif.frames.push_back(Filled(0, 0, 40, 40, 1));  // no extension
        GifFrame square = Filled(20, 20, 10, 10, 2);
        square.control = true;
        square.disposal = 2;
        square.indices[0] = 4;
        square.transparentIndex = 4;
        gif.frames.push_back(square);
        gif.frames.push_back(Filled(0, 0, 1, 1, 4));  // no extension: index 4 is opaque
        gif.frames.push_back(Filled(5, 5, 1, 1, 3));
        const auto frames = ReadGifFrames(test::WriteGif(gif), true);
        ASSERT_EQ(frames.size(), 4u);
        EXPECT_EQ(frames[1]->At(20, 20), Opaque(1));  // transparent: the canvas shows
        EXPECT_EQ(frames[1]->At(21, 20), Opaque(2));
        EXPECT_EQ(frames[2]->At(25, 25), CLA_TRANSPARENT);  // the square was disposed
        EXPECT_EQ(frames[2]->At(0, 0), Opaque(4));
        EXPECT_EQ(frames[3]->At(0, 0), Opaque(4));  // the pixel before was not disposed
        EXPECT_EQ(frames[3]->At(5, 5), Opaque(3));
    }
}

// The disposal method is the packed byte shifted right by 2: reserved bits
// set above it make a method of 8 or more, which leaves the canvas.
TEST(GifReader, DisposalIsThePackedByteShiftedRightByTwo) {
    struct Case {
        int packedDisposal;  // bits 2 to 7 of the packed byte
        TGifPixel inSquare, outside;
    } cases[] = {
        {2, CLA_TRANSPARENT, Opaque(1)},
        {3, CLA_TRANSPARENT, CLA_TRANSPARENT},
        {2 + 8, Opaque(2), Opaque(1)},
        {3 + 32, Opaque(2), Opaque(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packedDisposal);
        GifFile gif = Screen(40, 40);
        gif.frames.push_back(Filled(0, 0, 40, 40, 1));
        GifFrame square = Filled(20, 20, 10, 10, 2);
        square.control = true;
        square.disposal = c.packedDisposal;
        gif.frames.push_back(square);
        gif.frames.push_back(Filled(0, 0, 1, 1, 3));
        const auto frames = ReadGifFrames(test::WriteGif(gif), true);
        ASSERT_EQ(frames.size(), 3u);
        EXPECT_EQ(frames[2]->At(25, 25), c.inSquare);
        EXPECT_EQ(frames[2]->At(10, 10), c.outside);
    }
}

// An application extension's sub-blocks of size 11 are each read as an
// identifier: a looping block after another application's identifier still
// counts.
TEST(GifReader, LoopingBlockIsFoundInAnyIdentifierSubBlock) {
    const auto bytes = [](std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    struct Case {
        const char* what;
        std::vector<std::vector<uint8_t>> blocks;
        bool looping;
        int32_t loopCount;
    } cases[] = {
        {"after another identifier", {bytes("XMP DataXMP"), bytes("NETSCAPE2.0"), {1, 5, 0}}, true, 5},
        {"after a data sub-block", {bytes("XMP DataXMP"), {7, 7}, bytes("NETSCAPE2.0"), {1, 255, 255}}, true, 0},
        {"another identifier only", {bytes("XMP DataXMP"), {1, 5, 0}}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GifFile gif = Screen(2, 2);
        gif.application = c.blocks;
        gif.frames = {Filled(0, 0, 2, 2, 1), Filled(0, 0, 1, 1, 2)};
        const std::vector<uint8_t> file = test::WriteGif(gif);
        TFPReaderGif reader;
        auto first = reader.INTERNALREAD(file);
        ASSERT_TRUE(first);
        EXPECT_EQ(reader.looping, c.looping);
        EXPECT_EQ(reader.loop_count, c.loopCount);
        auto next = reader.READNEXT(*first);
        ASSERT_TRUE(next);
        EXPECT_EQ(next->At(0, 0), Opaque(2));
        EXPECT_FALSE(reader.READNEXT(*first));
    }
}

// A later image composes onto the canvas exactly as that image, read first
// on its own, draws there: interlaced or not, its data cut short, reaching
// past the canvas, with a transparent index.
TEST(GifReader, LaterImagesComposeAsTheyReadAlone) {
    struct Case {
        const char* what;
        bool interlaced;
        bool cut;
        int left, top;
    } cases[] = {
        {"plain", false, false, 3, 2},      {"interlaced", true, false, 0, 0},
        {"cut short", false, true, 5, 1},   {"interlaced and cut short", true, true, 2, 4},
        {"past the canvas", false, false, 15, 12}, {"interlaced past the canvas", true, true, 17, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GifFrame image = Filled(c.left, c.top, 9, 13, 0);
        image.indices = Pattern(9, 13);
        image.interlaced = c.interlaced;
        image.control = true;
        image.transparentIndex = 3;
        if (c.cut) {
            // Clear, three literals, then the end code.
            image.rawData = test::PackCodes({{8, 4}, {1, 4}, {2, 4}, {5, 4}, {9, 4}});
            image.minCodeSize = 3;
        }
        GifFile alone;
        alone.width = 20;
        alone.height = 20;
        alone.global = kColours;
        alone.frames.push_back(image);
        const auto read = ReadGifFrames(test::WriteGif(alone), false);
        ASSERT_EQ(read.size(), 1u);

        GifFile animation = alone;
        animation.frames.insert(animation.frames.begin(), Filled(0, 0, 20, 20, 6));
        const auto frames = ReadGifFrames(test::WriteGif(animation), true);
        ASSERT_EQ(frames.size(), 2u);
        TGifImage expected = *frames[0];
        expected.DRAW(read[0]->left, read[0]->top, *read[0]);
        EXPECT_TRUE(frames[1]->rows == expected.rows);
        EXPECT_EQ(frames[1]->left, 0);
        EXPECT_EQ(frames[1]->top, 0);
    }
}

TEST(GifReader, NetscapeBlockStopsTheFirstRead) {
    GifFile gif;
    gif.width = 2;
    gif.height = 2;
    gif.global = kColours;
    gif.netscapeLoop = true;
    gif.loopCount = 65535;
    gif.frames = {Filled(0, 0, 2, 2, 1), Filled(0, 0, 1, 1, 2)};
    const std::vector<uint8_t> bytes = test::WriteGif(gif);
    TFPReaderGif reader;
    auto first = reader.INTERNALREAD(bytes);
    ASSERT_TRUE(first);
    EXPECT_TRUE(reader.looping);
    EXPECT_EQ(reader.loop_count, 0);  // 65535 means for ever
    auto next = reader.READNEXT(*first);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->At(0, 0), Opaque(2));
    EXPECT_FALSE(reader.READNEXT(*first));
    EXPECT_FALSE(reader.READNEXT(*first));  // stays at the trailer

    gif.netscapeLoop = false;
    TFPReaderGif plain;
    ASSERT_TRUE(plain.INTERNALREAD(test::WriteGif(gif)));
    EXPECT_FALSE(plain.looping);
    EXPECT_EQ(plain.loop_count, 1);
}

TEST(GifReader, IndicesOutsideTheTableAreTransparent) {
    // A table of 2 colours read as 4 entries in the file is cut to 2 by a
    // local table of 2; index 3 lies beyond it.
    GifFile gif;
    gif.width = 3;
    gif.height = 1;
    gif.global = {};
    GifFrame f = Filled(0, 0, 3, 1, 0);
    f.indices = {1, 3, 0};
    f.local = {{10, 20, 30}, {40, 50, 60}};
    f.minCodeSize = 2;
    gif.frames.push_back(f);
    auto frames = ReadGifFrames(test::WriteGif(gif), true);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->At(0, 0), (TGifPixel {40, 50, 60, 255}));
    EXPECT_EQ(frames[0]->At(1, 0), CLA_TRANSPARENT);
    EXPECT_EQ(frames[0]->At(2, 0), (TGifPixel {10, 20, 30, 255}));

    // No table at all, a background index pointing nowhere: every pixel is
    // transparent and nothing outside the palette is touched.
    GifFile bare;
    bare.width = 4;
    bare.height = 4;
    bare.background = 200;
    bare.frames.push_back(Filled(0, 0, 4, 4, 200));
    bare.frames[0].control = true;
    bare.frames[0].transparentIndex = 250;
    frames = ReadGifFrames(test::WriteGif(bare), true);
    ASSERT_EQ(frames.size(), 1u);
    for (const TGifPixel& p : frames[0]->rows) EXPECT_EQ(p, CLA_TRANSPARENT);
}

// Image data whose codes end before the image is full (an end code, the
// last sub-block used up) leaves the rest of the image transparent; a code
// the table does not hold is damaged data and fails the read: no frame.
// Code size 3: codes of 4 bits, clear 8, end 9, the first free entry 10.
TEST(GifReader, CodesThatEndEarlyLeaveTheRestTransparentAndCodesOutsideTheTableFail) {
    GifFile gif;
    gif.width = 20;
    gif.height = 20;
    gif.global = kColours;
    gif.frames.push_back(Filled(0, 0, 20, 20, 0));
    gif.frames[0].minCodeSize = 3;

    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> codes;
        std::vector<int> pixels;  // the indices read, the rest transparent; none: the read fails
    };
    const Case cases[] = {
        {"an end code", {{8, 4}, {1, 4}, {9, 4}, {0, 4}}, {1}},
        {"the data used up", {{8, 4}, {1, 4}, {2, 4}, {3, 4}}, {1, 2, 3}},
        {"a code beyond the next free entry", {{8, 4}, {0, 4}, {2, 4}, {15, 4}, {1, 4}, {9, 4}}, {}},
        {"a string code before any string", {{8, 4}, {10, 4}, {1, 4}, {9, 4}}, {}},
        {"a string code first after a clear", {{8, 4}, {0, 4}, {8, 4}, {11, 4}, {9, 4}, {0, 4}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GifFile file = gif;
        file.frames[0].rawData = test::PackCodes(c.codes);
        const auto frames = ReadGifFrames(test::WriteGif(file), true);
        if (c.pixels.empty()) {
            EXPECT_TRUE(frames.empty());
            continue;
        }
        ASSERT_EQ(frames.size(), 1u);
        const TGifImage& image = *frames[0];
        for (size_t k = 0; k < c.pixels.size(); ++k) EXPECT_EQ(image.At(int(k), 0), Opaque(c.pixels[k])) << k;
        EXPECT_EQ(image.At(int(c.pixels.size()), 0), CLA_TRANSPARENT);
        EXPECT_EQ(image.At(19, 19), CLA_TRANSPARENT);
    }
}

// A stream that ends early fails wherever it ends, and so does a later
// image that cannot be read: no frame is kept, the first neither. The first
// image alone (a background's read) stops after it only in a file with a
// looping block.
TEST(GifReader, StreamsThatEndEarlyOrFailLaterGiveNoFrame) {
    GifFile three = Screen(4, 4);
    three.frames = {Filled(0, 0, 4, 4, 1), Filled(1, 1, 2, 2, 2), Filled(0, 0, 1, 1, 3)};
    three.frames[2].minCodeSize = 2;
    three.frames[2].rawData = test::PackCodes({{4, 3}, {3, 3}, {5, 3}});  // clear, index 3, end
    three.trailer = false;
    std::vector<uint8_t> cutAfterCodeSize = test::WriteGif(three);
    // The third image's sub-block (size, data) and its terminator go.
    cutAfterCodeSize.resize(cutAfterCodeSize.size() - (1 + three.frames[2].rawData.size() + 1));

    GifFile one = Screen(20, 20);
    one.frames = {Filled(0, 0, 20, 20, 0)};
    one.frames[0].indices = Pattern(20, 20);
    one.frames[0].minCodeSize = 3;
    const std::vector<uint8_t> whole = test::WriteGif(one);
    one.trailer = false;
    const std::vector<uint8_t> untrailed = test::WriteGif(one);
    one.netscapeLoop = true;
    const std::vector<uint8_t> loopingUntrailed = test::WriteGif(one);

    GifFile badLater = three;
    badLater.trailer = true;
    badLater.frames[1].minCodeSize = 9;
    badLater.frames[1].rawData = {0};

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool allFrames;
        size_t frames;  // 0: refused
        const char* error;
    } cases[] = {
        {"cut after image 3's code size", cutAfterCodeSize, true, 0, "after image 2: the file ends inside the image data"},
        {"one image, then the end of the file", untrailed, true, 0, "the file ends without its trailer"},
        {"the same, first image only", untrailed, false, 0, "the file ends without its trailer"},
        {"cut inside its only image's data", std::vector<uint8_t>(whole.begin(), whole.end() - 60), true, 0,
         "the file ends inside the image data"},
        {"cut before the data's terminator", std::vector<uint8_t>(whole.begin(), whole.end() - 2), false, 0,
         "the file ends inside the image data"},
        {"a later image with a bad code size", test::WriteGif(badLater), true, 0, "after image 1: bad LZW code size"},
        {"looping, one image, then the end", loopingUntrailed, true, 0, "after image 1: the file ends without its trailer"},
        {"the same, first image only", loopingUntrailed, false, 1, ""},
        {"whole", whole, true, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto frames = ReadGifFrames(c.bytes, c.allFrames, &error);
        EXPECT_EQ(frames.size(), c.frames);
        EXPECT_EQ(error, c.error);
    }
    // The reader itself: the first read of a file without its trailer gives
    // no image.
    TFPReaderGif reader;
    EXPECT_FALSE(reader.INTERNALREAD(untrailed));
    EXPECT_EQ(reader.LastError(), "the file ends without its trailer");
}

// Images 0 pixels wide (or tall) are valid: composing onto them, drawing
// them and copying them touches no pixel (and, under UBSan, forms no
// reference through an empty row buffer).
TEST(GifReader, ImagesWithoutColumnsComposeDrawAndCopyAsNothing) {
    GifFile gif;
    gif.global = {{10, 20, 30}, {40, 50, 60}};
    gif.frames.push_back(Filled(0, 0, 0, 4, 0));  // the canvas: 0 x 4
    gif.frames.push_back(Filled(0, 0, 1, 1, 1));
    gif.frames.back().minCodeSize = 2;
    gif.frames.push_back(Filled(0, 2, 1, 1, 1));
    gif.frames.back().minCodeSize = 2;
    const std::vector<uint8_t> bytes = test::WriteGif(gif);
    const auto frames = ReadGifFrames(bytes, true);
    ASSERT_EQ(frames.size(), 3u);
    for (const auto& f : frames) {
        EXPECT_EQ(f->width, 0);
        EXPECT_EQ(f->height, 4);
        EXPECT_TRUE(f->rows.empty());
    }

    TGifImage empty(0, 4), flat(4, 0), full(2, 2);
    full.FILLRECT({0, 0, 2, 2}, Opaque(1));
    const TGifImage before = full;
    for (TGifImage* target : {&empty, &flat, &full}) {
        for (const TGifImage* source : {&empty, &flat}) {
            target->ASSIGN(*source);
            target->DRAW(0, 0, *source);
            target->DRAW(-1, 1, *source);
        }
        empty.ASSIGN(*target);
        empty.DRAW(0, 0, *target);
        flat.DRAW(0, 0, *target);
    }
    EXPECT_EQ(full.rows, before.rows);
}


// A GIF whose images declare their size but hold no pixel data (clear, end):
// what a few dozen bytes can ask for.
std::vector<uint8_t> DeclaredGif(int w, int h, int frames, int frameW = 1, int frameH = 1) {
    GifFile gif;
    gif.global = {{1, 2, 3}, {4, 5, 6}};
    for (int i = 0; i < frames; ++i) {
        GifFrame f;
        f.width = i == 0 ? w : frameW;
        f.height = i == 0 ? h : frameH;
        f.minCodeSize = 2;
        f.rawData = test::PackCodes({{4, 3}, {5, 3}});
        gif.frames.push_back(f);
    }
    return test::WriteGif(gif);
}

// A BMP header (file and info header, 24 bits, uncompressed) and `rows`
// rows of pixels.
std::vector<uint8_t> DeclaredBmp(int32_t w, int32_t h, int32_t rows) {
    const uint32_t rowBytes = (uint32_t(w) * 24 + 31) / 32 * 4;
    std::vector<uint8_t> b(54 + size_t(rowBytes) * size_t(rows), 0x7F);
    const auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put(2, uint32_t(b.size()), 4);
    put(6, 0, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint32_t(w), 4);
    put(22, uint32_t(h), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(30, 0, 4);
    put(34, rowBytes * uint32_t(rows), 4);
    put(38, 2835, 4);
    put(42, 2835, 4);
    put(46, 0, 4);
    put(50, 0, 4);
    return b;
}

// Frames x canvas is what reading an animation costs: one limit for the
// whole picture, checked from the blocks before any image is decoded.
TEST(PictureLimit, AnimationsAreRefusedByWhatAllTheirFramesCost) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool allFrames;
        int64_t limit;
        size_t frames;  // 0: refused
    } cases[] = {
        {"a first image of 65535 x 2048, then 1 x 1 frames", DeclaredGif(65535, 2048, 41), true, kMaxPicturePixels, 0},
        {"the same image alone", DeclaredGif(65535, 2048, 1), true, kMaxPicturePixels, 0},
        {"10 x 10, five frames, limit 400", DeclaredGif(10, 10, 5), true, 400, 0},
        {"10 x 10, four frames, limit 400", DeclaredGif(10, 10, 4), true, 400, 4},
        {"10 x 10, five frames, the first only", DeclaredGif(10, 10, 5), false, 400, 1},
        {"a later image above the limit", DeclaredGif(10, 10, 2, 30, 30), true, 400, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto frames = ReadGifFrames(c.bytes, c.allFrames, &error, c.limit);
        EXPECT_EQ(frames.size(), c.frames);
        if (c.frames == 0) {
            EXPECT_NE(error.find("pixel limit"), std::string::npos) << error;
        }
    }
    TGifCost cost;
    ASSERT_TRUE(MeasureGif(DeclaredGif(65535, 2048, 41), cost));
    EXPECT_EQ(cost.images, 41);
    EXPECT_EQ(cost.width, 65535);
    EXPECT_EQ(cost.height, 2048);
}

// A large image must hold data that could fill it: what its declared size
// costs is refused before any pixel is made (a 61-byte file asked for
// 65535 x 1024). Small images still load with what their data reaches.
TEST(PictureLimit, LargeImagesMustHoldDataThatCouldFillThem) {
    GifFile filled;
    filled.width = 1100;
    filled.height = 1000;
    filled.global = kColours;
    filled.frames.push_back(Filled(0, 0, 1100, 1000, 3));  // one colour: LZW's best case
    filled.frames[0].minCodeSize = 3;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool allFrames;
        size_t frames;            // 0: refused
        const char* refusal = nullptr;
    } cases[] = {
        {"65535 x 1024 without data", DeclaredGif(65535, 1024, 1), true, 0,
         "image 1 declares 65535 x 1024 pixels, more than its data can hold (at most "},
        {"1025 x 1024 without data", DeclaredGif(1025, 1024, 1), true, 0, "image 1 declares 1025 x 1024"},
        {"1024 x 1024 without data", DeclaredGif(1024, 1024, 1), true, 1},
        {"1100 x 1000 of one colour", test::WriteGif(filled), true, 1},
        {"a later 2000 x 2000 image without data", DeclaredGif(10, 10, 2, 2000, 2000), true, 0,
         "image 2 declares 2000 x 2000"},
        {"the same, first image only", DeclaredGif(10, 10, 2, 2000, 2000), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_LT(c.bytes.size(), 3000u);
        std::string error;
        const auto frames = ReadGifFrames(c.bytes, c.allFrames, &error);
        EXPECT_EQ(frames.size(), c.frames) << error;
        if (c.refusal) {
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        }
    }
    const auto frames = ReadGifFrames(test::WriteGif(filled), true);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->At(1099, 999), Opaque(3));
    // The bound: k codes after a clear stand for at most 1 + 2 + ... + k
    // indices, and no code for more than 4096.
    EXPECT_EQ(GifDataCapacity(0, 8), 0);
    EXPECT_EQ(GifDataCapacity(9, 8), 8 * 9 / 2);
    EXPECT_EQ(GifDataCapacity(3 * 4096, 2), 4096 * 4097 / 2 + 4096 * 4096 * 7);
}

std::vector<uint8_t> FixtureBytes(const char* name) {
    std::ifstream in(std::string(KX_SOURCE_DIR "/runner/model/world/tests/fuzz/gif-corpus/") + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An 8 x 8 grey JPEG (one baseline scan), and the same with its segments
// `set` to other bytes at the given offsets.
std::vector<uint8_t> Jpeg() {
    return {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00,
            0x01, 0x00, 0x00, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x03, 0x02, 0x02, 0x02, 0x02, 0x02, 0x03, 0x02, 0x02,
            0x02, 0x03, 0x03, 0x03, 0x03, 0x04, 0x06, 0x04, 0x04, 0x04, 0x04, 0x04, 0x08, 0x06, 0x06, 0x05, 0x06,
            0x09, 0x08, 0x0A, 0x0A, 0x09, 0x08, 0x09, 0x09, 0x0A, 0x0C, 0x0F, 0x0C, 0x0A, 0x0B, 0x0E, 0x0B, 0x09,
            0x09, 0x0D, 0x11, 0x0D, 0x0E, 0x0F, 0x10, 0x10, 0x11, 0x10, 0x0A, 0x0C, 0x12, 0x13, 0x12, 0x10, 0x13,
            0x0F, 0x10, 0x10, 0x10, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00,
            0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x03, 0xFF, 0xC4, 0x00, 0x14, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00,
            0x00, 0x3F, 0x00, 0x27, 0xFF, 0xD9};
}
constexpr size_t kJpegFrame = 89;  // its frame header's marker
constexpr size_t kJpegScan = 146;  // its scan header's marker
std::vector<uint8_t> Jpeg(std::initializer_list<std::pair<size_t, uint8_t>> set) {
    std::vector<uint8_t> j = Jpeg();
    for (auto [at, value] : set) j[at] = value;
    return j;
}
// The JPEG with its one scan `scans` times over.
std::vector<uint8_t> JpegOfScans(int scans) {
    const std::vector<uint8_t> j = Jpeg();
    std::vector<uint8_t> out(j.begin(), j.begin() + kJpegScan);
    for (int i = 0; i < scans; ++i) out.insert(out.end(), j.begin() + kJpegScan, j.end() - 2);
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
}

// A true-colour TGA of 24 bits, w x h, rows from the top; plain (type 2)
// or in runs (type 10) of one pixel repeated a row at a time (w <= 128).
std::vector<uint8_t> Tga(int w, int h, bool runs, int rows) {
    std::vector<uint8_t> t = {0, 0, uint8_t(runs ? 10 : 2), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 24, 0x20};
    for (int y = 0; y < rows; ++y) {
        if (runs) t.push_back(uint8_t(0x80 | (w - 1)));
        for (int x = 0; x < (runs ? 1 : w); ++x) t.insert(t.end(), {uint8_t(y), 0x40, 0x80});
    }
    return t;
}

// Picture files other than GIF are read by the kind their name's extension
// names, whatever their bytes hold, and checked as that kind before the
// platform's loader decodes them: what their header declares (against the
// pixel limit) and whether they hold it all.
TEST(PictureLimit, DeclaredSizesAreCheckedBeforeDecoding) {
    const std::vector<uint8_t> png = FixtureBytes("picture.png");
    ASSERT_GT(png.size(), 60u);
    std::vector<uint8_t> pngLongChunk = png;
    pngLongChunk[33] = 0x7F;  // the length of the chunk after the header
    // A PNG header declaring 100000 x 100000.
    const std::vector<uint8_t> pngHuge = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D',
                                          'R', 0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    // A good animation of three frames, and its first 52 bytes.
    GifFile three;
    three.width = three.height = 4;
    three.global = kColours;
    three.frames = {Filled(0, 0, 4, 4, 1), Filled(0, 0, 4, 4, 2), Filled(0, 0, 4, 4, 3)};
    const std::vector<uint8_t> animation = test::WriteGif(three);
    const std::vector<uint8_t> cutAnimation(animation.begin(), animation.begin() + 52);
    const std::string xpmText = "/* XPM */\nstatic char *x[] = {\n\"4 4 1 1\",\"a c #000000\",\n\"aaaa\"\n};\n";
    const std::vector<uint8_t> xpm(xpmText.begin(), xpmText.end());
    const auto bmpWith = [](std::initializer_list<std::pair<size_t, uint32_t>> set) {
        std::vector<uint8_t> b = DeclaredBmp(3, 2, 2);
        for (auto [at, value] : set)
            for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(value >> (8 * i));
        return b;
    };
    const auto cut = [](std::vector<uint8_t> bytes, size_t less) {
        bytes.resize(bytes.size() - less);
        return bytes;
    };

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* type;      // the extension without its dot
        const char* refusal;   // nullptr: loads
        int32_t width = 0, height = 0;  // when it loads
    } cases[] = {
        {"a BMP header declaring 13824 x 7424", DeclaredBmp(13824, 7424, 0), "bmp", "pixel limit"},
        {"a BMP declaring 4000 x 4000 holding one row", DeclaredBmp(4000, 4000, 1), "bmp", "shorter than the picture"},
        {"a BMP declaring rows from the top, cut", DeclaredBmp(3, -3, 2), "bmp", "shorter than the picture"},
        {"a BMP of 34819 bits per pixel", bmpWith({{28, 0x8803}}), "bmp", "bits per pixel"},
        {"a BMP of a negative width", bmpWith({{18, uint32_t(-3)}}), "bmp", "negative width"},
        {"a BMP of no width", bmpWith({{18, 0}}), "bmp", "no size (0 x 2)"},
        {"a BMP compressed as a JPEG", bmpWith({{30, 4}}), "bmp", "compression 4"},
        {"a BMP of 8 bits and 300 colours", bmpWith({{28, 8}, {46, 300}}), "bmp", "300 colours"},
        {"a BMP of 8 bits without its colours", bmpWith({{28, 8}}), "bmp", "colour table"},
        {"a BMP header cut", cut(DeclaredBmp(3, 2, 2), 40), "bmp", "inside its header"},
        {"a whole BMP", DeclaredBmp(3, 2, 2), "bmp", nullptr, 3, 2},
        {"a whole BMP, rows from the top, named in capitals", DeclaredBmp(3, -2, 2), "BMP", nullptr, 3, 2},
        {"a whole PNG", png, "png", nullptr, 4, 4},
        {"a PNG cut short", cut(png, 20), "png", "the file ends"},
        {"a PNG with a chunk longer than the file", pngLongChunk, "png", "the file ends"},
        {"a PNG header declaring 100000 x 100000", pngHuge, "png", "pixel limit"},
        {"a whole JPEG", Jpeg(), "jpg", nullptr, 8, 8},
        {"a whole JPEG named .jpeg", Jpeg(), "jpeg", nullptr, 8, 8},
        {"a JPEG without its end-of-image marker", cut(Jpeg(), 2), "jpg", "end-of-image"},
        {"a JPEG cut in its scan header", cut(Jpeg(), 8), "jpg", "inside a segment"},
        {"a JPEG declaring 20000 x 20000", Jpeg({{kJpegFrame + 5, 0x4E}, {kJpegFrame + 6, 0x20},
                                                 {kJpegFrame + 7, 0x4E}, {kJpegFrame + 8, 0x20}}),
         "jpg", "pixel limit"},
        {"a JPEG declaring no height", Jpeg({{kJpegFrame + 6, 0}}), "jpg", "no size"},
        {"a JPEG of 2 components", Jpeg({{kJpegFrame + 9, 2}}), "jpg", "2 components"},
        {"a progressive JPEG of 8192 x 8192 (its coefficients too)",
         Jpeg({{kJpegFrame + 1, 0xC2}, {kJpegFrame + 5, 0x20}, {kJpegFrame + 7, 0x20}}), "jpg", "pixel limit"},
        {"a JPEG of 101 scans", JpegOfScans(101), "jpg", "more than 100 scans"},
        {"a whole TGA", Tga(3, 2, false, 2), "tga", nullptr, 3, 2},
        {"a whole TGA in runs", Tga(3, 2, true, 2), "tga", nullptr, 3, 2},
        {"a TGA holding one of its two rows", Tga(3, 2, false, 1), "tga", "shorter than the picture"},
        {"a TGA in runs holding one of its two rows", Tga(3, 2, true, 1), "tga", "shorter than the picture"},
        {"a TGA declaring 65535 x 65535", Tga(65535, 65535, false, 0), "tga", "pixel limit"},
        {"a TGA of no width and three rows", Tga(0, 3, false, 3), "tga", "no size (0 x 3)"},
        {"a TGA in runs of three columns and no rows", Tga(3, 0, true, 0), "tga", "no size (3 x 0)"},
        {"a TGA of image type 7", [] { auto t = Tga(3, 2, false, 2); t[2] = 7; return t; }(), "tga", "image type 7"},
        // The name chooses the kind: bytes of another kind fail its check,
        // and a name of no kind the loader reads is not read at all.
        {"a GIF named .png", animation, "png", "not a PNG file"},
        {"the first 52 bytes of a three-frame GIF named .png", cutAnimation, "png", "not a PNG file"},
        {"a GIF named .bmp", animation, "bmp", "not a BMP file"},
        {"a GIF named .jpg", animation, "jpg", "not a JPEG file"},
        {"a GIF named .tga", animation, "tga", "not a TGA file"},
        {"a GIF named .dat", cutAnimation, "dat", "named \".dat\" is not read"},
        {"a PNG named .bmp", png, "bmp", "not a BMP file"},
        {"a BMP named .png", DeclaredBmp(3, 2, 2), "png", "not a PNG file"},
        {"an X pixmap holding one of its four rows", xpm, "xpm", "named \".xpm\" is not read"},
        {"a PNG without an extension", png, nullptr, "without an extension"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto picture = LoadPictureBytes(c.bytes.data(), c.bytes.size(), &error, c.type);
        if (c.refusal) {
            EXPECT_FALSE(picture);
            EXPECT_NE(error.find(c.refusal), std::string::npos) << error;
        } else {
            EXPECT_TRUE(picture) << error;
            EXPECT_EQ(picture ? picture->width : -1, c.width);
            EXPECT_EQ(picture ? picture->height : -1, c.height);
        }
        // The package's BMP records (DecodeBmp) pass the BMP checks first.
        if (c.type == nullptr || PictureKindOfExtension(c.type) != PictureKind::Bmp) continue;
        std::string recordError;
        const auto record = DecodeBmp(c.bytes.data(), c.bytes.size(), &recordError);
        EXPECT_EQ(record != nullptr, c.refusal == nullptr) << recordError;
        if (c.refusal) {
            EXPECT_NE(recordError.find(c.refusal), std::string::npos) << recordError;
        }
    }
}

TEST(GifReader, RefusesWhatIsNotAnImage) {
    GifFile gif;
    gif.width = 20000;
    gif.height = 20000;
    gif.global = kColours;
    gif.frames.push_back(Filled(0, 0, 1, 1, 0));
    gif.frames[0].width = 20000;  // declared, far above the pixel limit
    gif.frames[0].height = 20000;
    std::vector<uint8_t> huge = test::WriteGif(gif);
    GifFile ok;
    ok.width = 2;
    ok.height = 2;
    ok.global = kColours;
    ok.frames.push_back(Filled(0, 0, 2, 2, 1));
    const std::vector<uint8_t> good = test::WriteGif(ok);
    GifFile none;
    none.width = 2;
    none.height = 2;
    none.global = kColours;

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"above the pixel limit", huge},
        {"not a GIF", {'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 10)},
        {"descriptor cut", std::vector<uint8_t>(good.begin(), good.begin() + 13 + 24 + 5)},
        {"no image", test::WriteGif(none)},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_TRUE(ReadGifFrames(c.bytes, true, &error).empty()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(GifReader, BitmapFromGifKeepsAlphaInTheWordLayout) {
    TGifImage image(2, 1);
    image.At(0, 0) = {0x11, 0x22, 0x33, 0xFF};
    image.At(1, 0) = CLA_TRANSPARENT;
    const auto b = CBITMAP32::CREATEFROMGIF(&image, false, false);
    ASSERT_TRUE(b->present);
    EXPECT_EQ(b->pixels, (std::vector<uint32_t> {0xFF112233u, 0u}));
    EXPECT_FALSE(CBITMAP32::CREATEFROMGIF(nullptr, false, false)->present);
}

}  // namespace
}  // namespace tarvo
