/*
 * Builds pictures in memory and saves them as BMP files: a caller makes a colour word, fills a
 * picture with it, paints rectangles over it and writes the result.
 */
#include "Pictures.h"

#include "kxplat/AtomicFile.h"

#include <algorithm>

namespace kxpic {

// Swaps red and blue: 0x112233 with alpha 0xFF becomes 0xFF332211.
uint32_t Word(uint32_t rgb, uint8_t alpha) {
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return (static_cast<uint32_t>(alpha) << 24) | (b << 16) | (g << 8) | r;
}

// The sizes are widened before they are multiplied, so the product is not computed in 32 bits.
// Neither may be negative.
tarvo::TBITMAP Filled(int32_t width, int32_t height, uint32_t word) {
    tarvo::TBITMAP picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), word);
    return picture;
}

// Clips to half-open ranges: x = -2 with w = 5 paints columns 0 to 2. A rectangle wholly outside
// gives an empty range and paints nothing.
void FillRect(tarvo::TBITMAP& picture, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t word) {
    const int32_t x0 = std::max(0, x), y0 = std::max(0, y);
    const int32_t x1 = std::min(picture.width, x + w), y1 = std::min(picture.height, y + h);
    for (int32_t yy = y0; yy < y1; ++yy)
        for (int32_t xx = x0; xx < x1; ++xx) picture.pixels[static_cast<size_t>(yy) * picture.width + xx] = word;
}

bool WriteBmpFile(const std::string& path, const tarvo::TBITMAP& picture, bool alpha, std::string* error) {
    const std::vector<uint8_t> bytes = alpha ? tarvo::EncodeBmp32(picture) : tarvo::EncodeBmp(picture);
    return kxplat::WriteFileAtomically(path, bytes.data(), bytes.size(), error);
}

}  // namespace kxpic
