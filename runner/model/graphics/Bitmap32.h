#pragma once
// CBITMAP32: the 32-bit bitmap of every sprite frame and background image.
// Pixels are width x height words, rows from the top; alpha in bits 24-31,
// red 16-23, green 8-15, blue 0-7 (bytes in memory blue, green, red, alpha),
// in memory and in the package record alike.
#include "core/PlatformBitmap.h"
#include "core/Stream.h"
#include "graphics/Colour.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace tarvo {
class TGifImage;
}

namespace tarvo {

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
    // Empty unless the rectangle lies inside the source.
    static std::unique_ptr<CBITMAP32> CREATEDUPLICATEPART(const CBITMAP32& source, int32_t x, int32_t y,
                                                          int32_t width, int32_t height);
    // Opaque, one colour; sizes raised to at least 1.
    static std::unique_ptr<CBITMAP32> CREATECOLOR(int32_t width, int32_t height, TGRAPHICSCOLOR color);
    // Opaque two-colour gradient: kind 0 horizontal, 1 vertical, 2 rectangle,
    // 3 ellipse, 4 double horizontal, 5 double vertical; another kind leaves
    // the fresh picture black.
    static std::unique_ptr<CBITMAP32> CREATEGRADIENT(int32_t width, int32_t height, TGRAPHICSCOLOR color1,
                                                     TGRAPHICSCOLOR color2, int32_t kind);
    // From a platform bitmap (pixel words red in the low byte); the alpha of
    // a 32-bit source is kept, a 24-bit source is opaque. None gives an
    // empty bitmap.
    static std::unique_ptr<CBITMAP32> CREATEFROMBITMAP(const TBITMAP* bitmap, bool transparent, bool smooth);
    // From one image of the GIF reader, keeping its alpha; then the loading
    // steps. None gives an empty bitmap.
    static std::unique_ptr<CBITMAP32> CREATEFROMGIF(const TGifImage* image, bool transparent, bool smooth);
    // A decoded picture (words red low, as LoadPictureFile gives it; its
    // alpha counts when bitsPerPixel is 32) drawn at (0, 0) on a canvas of at least 1 x 1 filled first
    // with the key colour red 64, green 128, blue 0 when transparent (else
    // black). With keepAlpha the picture's pixels are copied with their
    // alpha; otherwise they are blended over the fill by it and the result
    // is opaque. Then the transparent and smooth steps. None, or a picture
    // above the pixel limit, gives an empty bitmap.
    static std::unique_ptr<CBITMAP32> CREATEFROMGRAPHICS(const TBITMAP* graphic, bool transparent, bool smooth,
                                                         bool keepAlpha);
    static std::unique_ptr<CBITMAP32> CREATEFROMPIXELS(int32_t width, int32_t height, std::vector<uint32_t> pixels);

    void SETALPHAFROMBITMAP(const CBITMAP32* other);
    void STRETCH(int32_t width, int32_t height);
    TRECT BOUNDINGBOX() const;
    // A platform bitmap of the same pixels (32 bits); none for an empty bitmap.
    std::unique_ptr<TBITMAP> CREATEBITMAP24() const;
    // The loading steps: the bottom-left colour becomes transparent (and the
    // transparent pixels take a visible neighbour's colour); edges soften.
    void REMOVEBACKGROUND();
    void IMPROVEBOUNDARY();
    void SMOOTHEDGES();
    // Transparent then smooth, as the loading constructors end.
    void ApplyLoadSteps(bool transparent, bool smooth);

    // The record as the package carries it (the writers' side).
    static void WriteRecord(CSTREAM& out, const CBITMAP32* bitmap);

    // Gives the surface held back (BITMAP_SURFACE_RELEASE) and keeps `s`
    // (may be none).
    void ReplaceSurface(SDL_Surface* s);
    // The pixel words for a surface of width x height: none unless there are
    // that many.
    const uint32_t* SurfaceWords() const {
        return width >= 0 && height >= 0 && pixels.size() == size_t(width) * size_t(height) ? pixels.data() : nullptr;
    }

    bool present = false;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;
    // The SDL copy of the pixels a texture is filled from: none after every
    // constructor, made by the texture set-up of sprites and backgrounds
    // through the graphics layer (GRAPHICS_CREATESDLSURFACEFROMWORDARRAY),
    // owned by the bitmap. STRETCH and SETALPHAFROMBITMAP, which change the
    // pixels, let it go.
    SDL_Surface* surface = nullptr;
};

// How a bitmap gives its surface back: set by the graphics layer that made
// it (a plain function of the layer's, so a bitmap freed after the layer is
// gone still frees its surface).
extern void (*BITMAP_SURFACE_RELEASE)(SDL_Surface* surface);

// The pixel word of an opaque TGRAPHICSCOLOR, and back.
inline uint32_t PixelFromColor(TGRAPHICSCOLOR c, uint32_t alpha = 255) {
    const uint32_t u = static_cast<uint32_t>(c);
    return (alpha << 24) | ((u & 0xFF) << 16) | (u & 0xFF00) | ((u >> 16) & 0xFF);
}
// Platform pixel words (red low) and bitmap words (blue low) swap red and blue.
inline uint32_t SwapRedBlue(uint32_t p) { return (p & 0xFF00FF00u) | ((p & 0xFF) << 16) | ((p >> 16) & 0xFF); }

// Largest width x height accepted from a package or a caller (pixels).
inline constexpr int64_t kMaxBitmapPixels = int64_t(1) << 27;
// kMaxPicturePixels, what one picture file may cost: core/PlatformBitmap.h.
static_assert(kMaxBitmapPixels == KXPICTURE_MAX_PIXELS, "the decoder refuses what a bitmap may not hold");

}  // namespace tarvo
