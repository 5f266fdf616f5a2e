/*
 * Builds, edits, measures and serialises 32-bit bitmaps held in memory. The pixel loops rely on a
 * present bitmap having exactly width x height words, so the size and the pixels are set together.
 * A refused size gives an absent, empty bitmap from the factories, but null from CREATEFROMSTREAM.
 * Edits change only the pixel words: an attached surface is neither updated nor dropped, and a new
 * bitmap starts without one.
 */
#include "graphics/Bitmap32.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>

namespace tarvo {

CBITMAP32::~CBITMAP32() {
    if (surface != nullptr) SDL_FreeSurface(surface);
}

// Takes ownership of the surface, so it must not be held by another bitmap. Passing the one
// already held is harmless, as it is then not freed.
void CBITMAP32::ReplaceSurface(SDL_Surface* s) {
    if (surface != nullptr && surface != s) SDL_FreeSurface(surface);
    surface = s;
}

bool CBITMAP32::LoadFromStream(CSTREAM& stream) {
    // Emptied first, so that each early return below leaves an absent bitmap and no remains of an
    // earlier load.
    present = false;
    width = height = 0;
    pixels.clear();
    if (stream.READINTEGER() != 540) return true;  // an empty bitmap, nothing more read
    if (!stream.READBOOLEAN()) return true;
    int32_t w = stream.READINTEGER();
    int32_t h = stream.READINTEGER();
    std::unique_ptr<CSTREAM> block = stream.READSTREAMC();
    // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the
    // limit.
    if (w < 0 || h < 0 || static_cast<int64_t>(w) * h > kMaxBitmapPixels) return false;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    // Compares whole words: a 2 x 2 bitmap needs 4, and a block of 15 bytes holds only 3, so it is
    // refused. Surplus bytes are ignored.
    if (block->Size() / 4 < count) return false;
    pixels.resize(count);
    if (count > 0) std::memcpy(pixels.data(), block->Memory(), count * 4);
    width = w;
    height = h;
    present = true;
    return true;
}

// Null means a broken record; a record that merely holds no bitmap gives an object with present
// false.
std::unique_ptr<CBITMAP32> CBITMAP32::CREATEFROMSTREAM(CSTREAM& stream) {
    auto b = std::make_unique<CBITMAP32>();
    if (!b->LoadFromStream(stream)) return nullptr;
    return b;
}

// The surface is left out because each bitmap frees its own.
std::unique_ptr<CBITMAP32> CBITMAP32::CREATEDUPLICATE(const CBITMAP32& source) {
    auto b = std::make_unique<CBITMAP32>();
    b->present = source.present;
    b->width = source.width;
    b->height = source.height;
    b->pixels = source.pixels;
    return b;
}

// The rectangle may reach beyond the source; what lies outside stays 0, fully transparent. With x
// = -1 and width 3 on a source 2 wide, column 0 is transparent and columns 1 and 2 take source
// columns 0 and 1. Negative sizes count as 0.
std::unique_ptr<CBITMAP32> CBITMAP32::CREATEDUPLICATEPART(const CBITMAP32& source, int32_t x, int32_t y,
                                                          int32_t width, int32_t height) {
    auto b = std::make_unique<CBITMAP32>();
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (static_cast<int64_t>(width) * height > kMaxBitmapPixels) return b;
    b->present = true;
    b->width = width;
    b->height = height;
    b->pixels.assign(static_cast<size_t>(width) * height, 0);
    for (int32_t j = 0; j < height; ++j)
        for (int32_t i = 0; i < width; ++i) {
            // 64-bit sums, since x + i could overflow near the int32 limit.
            const int64_t sx = int64_t(x) + i, sy = int64_t(y) + j;
            if (sx >= 0 && sy >= 0 && sx < source.width && sy < source.height)
                b->pixels[static_cast<size_t>(j) * width + i] = source.pixels[static_cast<size_t>(sy) * source.width + sx];
        }
    return b;
}

std::unique_ptr<CBITMAP32> CBITMAP32::CREATECOLOR(int32_t width, int32_t height, TGRAPHICSCOLOR color) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    auto b = std::make_unique<CBITMAP32>();
    if (static_cast<int64_t>(width) * height > kMaxBitmapPixels) return b;
    b->present = true;
    b->width = width;
    b->height = height;
    // The colour's own top byte is replaced by 255, so the picture is opaque.
    b->pixels.assign(static_cast<size_t>(width) * height, (color & 0xFFFFFFu) | 0xFF000000u);
    return b;
}

std::unique_ptr<CBITMAP32> CBITMAP32::CREATEFROMPIXELS(int32_t width, int32_t height, std::vector<uint32_t> pixels) {
    auto b = std::make_unique<CBITMAP32>();
    if (width < 0 || height < 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return b;
    b->present = true;
    b->width = width;
    b->height = height;
    b->pixels = std::move(pixels);
    return b;
}

// Can only lower alpha, and only where the two bitmaps overlap from the top left corner.
void CBITMAP32::SETALPHAFROMBITMAP(const CBITMAP32* other) {
    if (!present || other == nullptr || !other->present) return;
    const int32_t w = std::min(width, other->width), h = std::min(height, other->height);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t& p = pixels[static_cast<size_t>(y) * width + x];
            const uint32_t o = other->pixels[static_cast<size_t>(y) * other->width + x];
            // The plain mean, rounded down: channels 0, 128 and 255 give 383 / 3 = 127. An alpha
            // of 255 then becomes 127, while one of 100 stays.
            const uint32_t intensity = ((o & 0xFF) + ((o >> 8) & 0xFF) + ((o >> 16) & 0xFF)) / 3;
            const uint32_t alpha = std::min(p >> 24, intensity);
            p = (p & 0xFFFFFFu) | (alpha << 24);
        }
}

void CBITMAP32::STRETCH(int32_t newWidth, int32_t newHeight) {
    if (!present || (newWidth == width && newHeight == height)) return;
    if (newWidth <= 0 || newHeight <= 0 || static_cast<int64_t>(newWidth) * newHeight > kMaxBitmapPixels) return;
    std::vector<uint32_t> out(static_cast<size_t>(newWidth) * newHeight, 0);
    for (int32_t y = 0; y < newHeight; ++y)
        for (int32_t x = 0; x < newWidth; ++x) {
            // Takes the nearest source pixel towards the top left, without blending: widening 2 to
            // 4 reads columns 0, 0, 1, 1. As x < newWidth, sx stays below width.
            const int64_t sx = int64_t(x) * width / newWidth, sy = int64_t(y) * height / newHeight;
            if (width > 0 && height > 0)
                out[static_cast<size_t>(y) * newWidth + x] = pixels[static_cast<size_t>(sy) * width + sx];
        }
    pixels = std::move(out);
    width = newWidth;
    height = newHeight;
}

TRECT CBITMAP32::BOUNDINGBOX() const {
    if (!present || width <= 0 || height <= 0) return TRECT {};
    // Starts inside out so that the first visible pixel sets all four sides; right and bottom are
    // inclusive. A fully transparent 4 x 4 bitmap returns this start, {3, 3, 0, 0}.
    TRECT r {width - 1, height - 1, 0, 0};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if ((pixels[static_cast<size_t>(y) * width + x] >> 24) != 0) {
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x);
                r.bottom = std::max(r.bottom, y);
            }
    return r;
}

// Must keep the field order LoadFromStream reads; an absent or null bitmap ends after the boolean.
void CBITMAP32::WriteRecord(CSTREAM& out, const CBITMAP32* bitmap) {
    out.WRITEINTEGER(540);
    const bool present = bitmap != nullptr && bitmap->present;
    out.WRITEBOOLEAN(present);
    if (!present) return;
    out.WRITEINTEGER(bitmap->width);
    out.WRITEINTEGER(bitmap->height);
    std::vector<uint8_t> raw(bitmap->pixels.size() * 4);
    if (!raw.empty()) std::memcpy(raw.data(), bitmap->pixels.data(), raw.size());
    std::vector<uint8_t> z = DeflateZlib(raw.data(), raw.size());
    out.WRITEINTEGER(static_cast<int32_t>(z.size()));
    out.WriteBytes(z.data(), z.size());
}

}  // namespace tarvo
