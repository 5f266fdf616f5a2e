#pragma once
// The platform's bitmap as the runner's units use it: a decoded picture with
// 32-bit pixel words (red in bits 0-7, green 8-15, blue 16-23, alpha 24-31,
// rows from the top). Pictures are decoded by the picture library
// (TarvoPicture.h), which loads its decoder on the first picture.
#include "TarvoPicture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvo {

struct TBITMAP {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 24;  // of the source picture
    std::vector<uint32_t> pixels;

    uint32_t Pixel(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// What one picture file (a GIF, a BMP, any file of the picture loaders) may
// cost in total: the pixels of all its frames (each frame of an animation is
// a whole canvas), 256 MiB as 32-bit words. Checked against the sizes the
// file declares, before anything is decoded.
inline constexpr int64_t kMaxPicturePixels = int64_t(1) << 26;

// The kinds of picture file the platform's picture loader reads (GIF files
// go to the runner's own reader). A file's kind is chosen by its name's
// extension, never by its contents: bytes of another kind under that name
// fail that kind's check.
enum class PictureKind { Unknown, Bmp, Png, Jpeg, Tga };
// The kind an extension (without its dot, any letter case) names: "bmp",
// "png", "jpg", "jpeg", "jpe", "tga"; Unknown for every other and for null.
PictureKind PictureKindOfExtension(const char* extension);
// The kind's name for the picture library's decoder ("BMP", "PNG", "JPG",
// "TGA"); null for Unknown.
const char* PictureKindType(PictureKind kind);
// Empty when the bytes may be decoded as `kind`: they are a file of that
// kind (its signature, a header of values the kind has), the size they
// declare fits the picture limit (kMaxPicturePixels), and the file is not
// cut short (it holds the rows, pixels, chunks or segments it declares, up
// to the kind's end mark). Otherwise why not. Every check reads the
// headers alone: nothing is decoded.
std::string CheckPicture(PictureKind kind, const uint8_t* data, size_t size);

// Decodes a BMP file image held in memory (after the BMP kind's check);
// returns none and sets `error` when the bytes are not a readable BMP image.
std::unique_ptr<TBITMAP> DecodeBmp(const uint8_t* data, size_t size, std::string* error);

// A picture the picture library decoded, as a bitmap; the picture's pixels
// are freed. None (and `error`) when the call that decoded it failed
// (`decoded` 0).
std::unique_ptr<TBITMAP> TakePicture(int32_t decoded, KXPicture& picture, std::string* error);

// Encodes a bitmap as a 24-bit BMP file image (used by writers and tests).
std::vector<uint8_t> EncodeBmp(const TBITMAP& bitmap);
// The same as a 32-bit BMP file image, keeping each pixel's alpha byte.
std::vector<uint8_t> EncodeBmp32(const TBITMAP& bitmap);

}  // namespace tarvo
