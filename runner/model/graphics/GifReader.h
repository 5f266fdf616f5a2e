#pragma once
// GIFREADER: reads GIF87a/GIF89a files into 32-bit images, one per frame of
// an animation, each frame composed over the frames before it.
//
// The reader works on the whole file in memory. Every size, table and code
// comes from the file and is checked: an image above the pixel limit is
// refused, a file without a colour table gives transparent pixels, and
// LZW data that stops before the image is full (an end code, its last
// sub-block) leaves the rest of the image transparent. A code the table does
// not hold, a code size outside 1 to 8 and a file that ends early (inside a
// block or an image's sub-blocks, or before its trailer) fail the read.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvo {

// Bytes red, green, blue, alpha; CLA_TRANSPARENT is all four 0.
struct TGifPixel {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const TGifPixel&) const = default;
};
inline constexpr TGifPixel CLA_TRANSPARENT {};

struct TGifRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class TGifImage {
public:
    TGifImage(int32_t w, int32_t h);  // all CLA_TRANSPARENT

    TGifPixel& At(int32_t x, int32_t y) { return rows[size_t(y) * size_t(width) + size_t(x)]; }
    const TGifPixel& At(int32_t x, int32_t y) const { return rows[size_t(y) * size_t(width) + size_t(x)]; }
    // Copies the source pixels whose alpha is above 0 to (x + column, y + row),
    // clipped to this image.
    void DRAW(int32_t x, int32_t y, const TGifImage& source);
    // Copies the area both images share.
    void ASSIGN(const TGifImage& source);
    // Right and bottom excluded; clipped to the image.
    void FILLRECT(const TGifRect& r, TGifPixel colour);

    int32_t disposal = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<TGifPixel> rows;
};

// 256 entries; `count` are the colours read, the rest CLA_TRANSPARENT.
struct TFPPalette {
    void CLEAR();
    TGifPixel colours[256] {};
    int32_t count = 0;
};

struct TGifError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TFPReaderGif {
public:
    // True when the bytes start with "GIF87a" or "GIF89a".
    static bool INTERNALCHECK(const std::vector<uint8_t>& data);
    // The first image, or none when the file holds none or fails anywhere the
    // read goes (up to the trailer, or to the first image of a file with a
    // looping block; `LastError` tells why). The reader keeps a reference
    // to `data` for the next reads: it must outlive them.
    std::unique_ptr<TGifImage> INTERNALREAD(const std::vector<uint8_t>& data);
    // The next image composed onto `canvas` (the first read's image); a copy
    // of the composed canvas, or none at the trailer and when the read fails
    // (`Failed` then holds). The canvas is then disposed as the image asks.
    std::unique_ptr<TGifImage> READNEXT(TGifImage& canvas);

    const std::string& LastError() const { return error_; }
    bool Failed() const { return !error_.empty(); }

    // Largest width x height of one image (the bitmap limit by default).
    int64_t max_pixels = int64_t(1) << 27;
    bool looping = false;
    int32_t loop_count = 1;

private:
    uint8_t Byte();
    uint16_t Word();
    void Skip(size_t n);
    void SkipSubBlocks();
    uint8_t SKIPBLOCK();
    // SKIPBLOCK where a block introducer must follow: the end of the data
    // there is a file without its trailer.
    uint8_t NextIntroducer();
    void READPALETTE(int32_t packed);
    // The last graphic control extension and its flag, cleared.
    void ForgetControlExtension();
    // One image's descriptor and decoded indices (`written` of them).
    struct DecodedImage {
        int32_t left = 0, top = 0, width = 0, height = 0, disposal = 0;
        bool interlaced = false;
        size_t passFirstRow[4] = {0, 0, 0, 0};
        std::unique_ptr<uint8_t[]> indices;
        size_t written = 0;
        // Where row y's indices start.
        size_t RowStart(int32_t y) const;
    };
    DecodedImage DecodeImage();
    std::unique_ptr<TGifImage> ReadImage();
    // Draws the image's opaque pixels onto the canvas, as DRAW would.
    void DrawImage(const DecodedImage& image, TGifImage& canvas) const;

    const std::vector<uint8_t>* data_ = nullptr;
    size_t pos_ = 0;
    uint8_t header_[13] {};
    uint8_t gce_[6] {};
    bool gce_met_ = false;
    TFPPalette palette_;
    bool transparent_ = false;
    int32_t transparent_index_ = 0;
    TGifPixel saved_colour_ {};
    bool stop_after_first_ = false;
    std::string error_;
};

// Images up to this many pixels are read whatever their data holds (data
// that ends early leaves the rest transparent); a larger one must hold data
// that could fill it.
inline constexpr int64_t kGifPixelsWithoutData = int64_t(1) << 20;

// The most indices `bytes` of LZW data with the given minimum code size can
// decode to: a bound, reached by no real picture.
int64_t GifDataCapacity(int64_t bytes, int32_t minCodeSize);

// What reading a GIF file's frames would cost, from its blocks alone (no
// image data decoded): how many images it holds and the first image's size,
// which every composed frame has, and the first image larger than
// kGifPixelsWithoutData whose data could not fill it (width 0: none). False
// when the blocks end before a first image.
struct TGifCost {
    int64_t images = 0;
    int32_t width = 0, height = 0;
    struct Unbacked {
        int32_t image = -1;  // 0 for the first
        int32_t width = 0, height = 0;
        int64_t capacity = 0;
    } unbacked;
    int64_t Pixels(bool allFrames) const { return (allFrames ? images : std::min<int64_t>(images, 1)) * width * height; }
};
bool MeasureGif(const std::vector<uint8_t>& data, TGifCost& cost);

// Every frame of a GIF file's bytes (the first image, then each next one);
// empty when the bytes are not a GIF or hold no image, when any read fails
// (a later image too: no frame is kept), and (before any image is decoded) when the frames together would exceed `maxPixels` or
// an image read declares more pixels than its data can fill (above
// kGifPixelsWithoutData).
std::vector<std::unique_ptr<TGifImage>> ReadGifFrames(const std::vector<uint8_t>& data, bool allFrames,
                                                      std::string* error = nullptr,
                                                      int64_t maxPixels = int64_t(1) << 26 /* kMaxPicturePixels */);

}  // namespace tarvo
