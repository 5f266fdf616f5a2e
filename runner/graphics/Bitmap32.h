#pragma once
// CBITMAP32: the 32-bit bitmap of every sprite frame and background image.
// Pixels are width x height words, rows from the top; red in bits 0-7,
// green 8-15, blue 16-23, alpha 24-31.
#include "core/Stream.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Surface;

namespace tarvo {

using TGRAPHICSCOLOR = uint32_t;  // red in the low byte, then green, blue

struct TRECT {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const TRECT&) const = default;
};

class CBITMAP32 {
public:
    CBITMAP32() = default;
    ~CBITMAP32();
    CBITMAP32(const CBITMAP32&) = delete;
    CBITMAP32& operator=(const CBITMAP32&) = delete;

    // The package record: int32 version (540, else the bitmap stays empty and
    // nothing more is read), boolean present, then width, height and one
    // compressed block whose first width x height x 4 bytes are the pixels.
    // Returns false (bitmap left empty) when the stated size is negative or
    // does not fit in the inflated bytes.
    bool LoadFromStream(CSTREAM& stream);
    static std::unique_ptr<CBITMAP32> CREATEFROMSTREAM(CSTREAM& stream);
    static std::unique_ptr<CBITMAP32> CREATEDUPLICATE(const CBITMAP32& source);
    static std::unique_ptr<CBITMAP32> CREATEDUPLICATEPART(const CBITMAP32& source, int32_t x, int32_t y,
                                                          int32_t width, int32_t height);
    static std::unique_ptr<CBITMAP32> CREATECOLOR(int32_t width, int32_t height, TGRAPHICSCOLOR color);
    static std::unique_ptr<CBITMAP32> CREATEFROMPIXELS(int32_t width, int32_t height, std::vector<uint32_t> pixels);

    void SETALPHAFROMBITMAP(const CBITMAP32* other);
    void STRETCH(int32_t width, int32_t height);
    TRECT BOUNDINGBOX() const;
    // Frees the SDL surface held and keeps `s` (may be none).
    void ReplaceSurface(SDL_Surface* s);

    // The record as the package carries it (the writers' side).
    static void WriteRecord(CSTREAM& out, const CBITMAP32* bitmap);

    bool present = false;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    SDL_Surface* surface = nullptr;  // owned; made by the graphics layer
};

// Largest width x height accepted from a package or a caller (pixels).
inline constexpr int64_t kMaxBitmapPixels = int64_t(1) << 27;

}  // namespace tarvo
