#pragma once
// The platform's bitmap as the runner's units use it: a decoded picture with
// 32-bit pixel words (red in bits 0-7, green 8-15, blue 16-23, alpha 24-31,
// rows from the top). BMP files are decoded through SDL.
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

// Decodes a BMP file image held in memory; returns none and sets `error`
// when the bytes are not a readable BMP image.
std::unique_ptr<TBITMAP> DecodeBmp(const uint8_t* data, size_t size, std::string* error);

// Encodes a bitmap as a 24-bit BMP file image (used by writers and tests).
std::vector<uint8_t> EncodeBmp(const TBITMAP& bitmap);
// The same as a 32-bit BMP file image, keeping each pixel's alpha byte.
std::vector<uint8_t> EncodeBmp32(const TBITMAP& bitmap);

}  // namespace tarvo
