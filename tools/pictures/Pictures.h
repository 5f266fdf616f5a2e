#pragma once
// Pictures that build tools and tests draw for themselves (fixtures, the
// demo's sprites, the bundle's marker picture), on the runner's own bitmap
// and written through the runner's own BMP encoder, so that no picture has
// to be kept in the sources.
#include "core/PlatformBitmap.h"

#include <cstdint>
#include <string>

namespace kxpic {

// 0xRRGGBB and an alpha to the bitmap's pixel word (red in the low byte).
uint32_t Word(uint32_t rgb, uint8_t alpha = 0xFF);

// A width x height picture filled with one colour word.
tarvo::TBITMAP Filled(int32_t width, int32_t height, uint32_t word);

// Paints the rectangle (clipped to the picture) with a colour word.
void FillRect(tarvo::TBITMAP& picture, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t word);

// Writes the picture as a BMP file, atomically: 24 bits, or 32 bits when
// `alpha` is true (each pixel's alpha byte kept). False with the reason in
// `error` when the file cannot be written.
bool WriteBmpFile(const std::string& path, const tarvo::TBITMAP& picture, bool alpha, std::string* error);

}  // namespace kxpic
