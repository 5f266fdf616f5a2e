/*
 * Builds, alters and serialises 32-bit pictures. The CREATE functions convert a source (package
 * record, platform bitmap, GIF image, plain colour, pixel vector) into a fresh CBITMAP32, and a
 * refused input mostly shows as `present` left false, with CREATEFROMSTREAM returning null
 * instead. Platform and decoded pictures pass through ApplyLoadSteps, where the background is
 * cleared first and the edges are softened after, since the second step looks for the alpha 0 the
 * first one leaves. The SDL surface is a separate copy of the pixels, so STRETCH and
 * SETALPHAFROMBITMAP drop it before they change them.
 */
#include "graphics/Bitmap32.h"
#include "graphics/GifReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarvo {

void (*BITMAP_SURFACE_RELEASE)(SDL_Surface* surface) = nullptr;

CBITMAP32::~CBITMAP32() { ReplaceSurface(nullptr); }

// Takes over `s` and gives back the surface held before. Passing the surface already held releases
// nothing, so the pointer stays valid.
void CBITMAP32::ReplaceSurface(SDL_Surface* s) {
    if (surface != nullptr && surface != s && BITMAP_SURFACE_RELEASE != nullptr) BITMAP_SURFACE_RELEASE(surface);
    surface = s;
}

bool CBITMAP32::LoadFromStream(CSTREAM& stream) {
    // The old content goes first, so each early return below leaves an empty bitmap, not the
    // previous picture.
    ReplaceSurface(nullptr);
    present = false;
    width = height = 0;
    pixels.clear();
    if (stream.READINTEGER() != 540) return true;  // an empty bitmap, nothing more read
    if (!stream.READBOOLEAN()) return true;
    int32_t w = stream.READINTEGER();
    int32_t h = stream.READINTEGER();
    // The size is checked before the pixels are inflated, and they may
    // inflate to little more than the size needs.
    if (w < 0 || h < 0 || static_cast<int64_t>(w) * h > kMaxBitmapPixels) return false;
    // The limit passed on comes from the stated size in bytes. The product is formed in 64 bits:
    // the largest accepted picture, 2^27 pixels, needs 2^29 bytes.
    std::unique_ptr<CSTREAM> block = stream.READSTREAMC(CSTREAM::DeclaredBlockLimit(int64_t{w} * h * 4));
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    // Whole words are counted, so spare bytes are tolerated: a 2 x 2 picture needs 4 words, 19
    // bytes pass (19 / 4 = 4) and 15 fail (15 / 4 = 3).
    if (block->Size() / 4 < count) return false;
    pixels.resize(count);
    if (count > 0) std::memcpy(pixels.data(), block->Memory(), count * 4);
    // The size and `present` are set only once the pixels are in place. A record of 0 x 5
    // therefore ends as a present bitmap without pixels, which is not the same as an empty one.
    width = w;
    height = h;
    present = true;
    return true;
}

std::unique_ptr<CBITMAP32> CBITMAP32::CREATEFROMSTREAM(CSTREAM& stream) {
    auto b = std::make_unique<CBITMAP32>();
    if (!b->LoadFromStream(stream)) return nullptr;
    return b;
}

// Copies the picture but not the surface: that belongs to one bitmap alone, and sharing it would
// release it twice.
std::unique_ptr<CBITMAP32> CBITMAP32::CREATEDUPLICATE(const CBITMAP32& source) {
    auto b = std::make_unique<CBITMAP32>();
    b->present = source.present;
    b->width = source.width;
    b->height = source.height;
    b->pixels = source.pixels;
    return b;
}

std::unique_ptr<CBITMAP32> CBITMAP32::CREATEDUPLICATEPART(const CBITMAP32& source, int32_t x, int32_t y,
                                                          int32_t width, int32_t height) {
    auto b = std::make_unique<CBITMAP32>();
    // The sums are made in 64 bits so that a large x or y cannot wrap round and pass. Far edges
    // are exclusive: x 3 with width 2 fits a source 5 wide. A width or height of 0 is accepted and
    // gives a present bitmap with no pixels.
    if (!source.present || x < 0 || y < 0 || width < 0 || height < 0 || int64_t(x) + width > source.width ||
        int64_t(y) + height > source.height)
        return b;
    b->present = true;
    b->width = width;
    b->height = height;
    b->pixels.resize(static_cast<size_t>(width) * height);
    for (int32_t j = 0; j < height; ++j)
        for (int32_t i = 0; i < width; ++i)
            b->pixels[static_cast<size_t>(j) * width + i] =
                source.pixels[static_cast<size_t>(y + j) * source.width + (x + i)];
    return b;
}

std::unique_ptr<CBITMAP32> CBITMAP32::CREATECOLOR(int32_t width, int32_t height, TGRAPHICSCOLOR color) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    auto b = std::make_unique<CBITMAP32>();
    // Above the limit the result is not present, so a caller has to look at `present` before
    // touching pixels, as CREATEGRADIENT does.
    if (static_cast<int64_t>(width) * height > kMaxBitmapPixels) return b;
    b->present = true;
    b->width = width;
    b->height = height;
    b->pixels.assign(static_cast<size_t>(width) * height, PixelFromColor(color));
    return b;
}

std::unique_ptr<CBITMAP32> CBITMAP32::CREATEGRADIENT(int32_t W, int32_t H, TGRAPHICSCOLOR color1,
                                                     TGRAPHICSCOLOR color2, int32_t kind) {
    auto b = CREATECOLOR(W, H, 0);  // the fresh picture: opaque black
    if (!b->present) return b;
    const int32_t bw = b->width, bh = b->height;
    // Colour of step i out of m: color1 at i = 0, color2 at i = m. With m = 0 (a size of 1 halved)
    // the amount is 0, which avoids dividing by zero and gives color1.
    auto f = [&](int32_t i, int32_t m) { return PixelFromColor(COLOR_MERGE(color1, color2, m == 0 ? 0.0 : double(i) / m)); };
    auto at = [&](int32_t x, int32_t y) -> uint32_t& { return b->pixels[static_cast<size_t>(y) * bw + x]; };
    // Columns outside the picture are ignored; the double gradient relies on this, as its first
    // mirrored column is W itself. The height is bounded by H as well as by the bitmap, because
    // CREATECOLOR may have raised it to 1.
    auto column = [&](int32_t x, uint32_t c) {
        if (x >= 0 && x < bw)
            for (int32_t y = 0; y < std::min(H, bh); ++y) at(x, y) = c;
    };
    auto row = [&](int32_t y, uint32_t c) {
        if (y >= 0 && y < bh)
            for (int32_t x = 0; x < std::min(W, bw); ++x) at(x, y) = c;
    };
    switch (kind) {
        case 0:
            // The last column is i = W - 1, so color2 is approached but not reached: W = 4 merges
            // by 0, 0.25, 0.5 and 0.75.
            for (int32_t i = 0; i < W; ++i) column(i, f(i, W));
            break;
        case 1:
            for (int32_t i = 0; i < H; ++i) row(i, f(i, H));
            break;
        case 2: {
            // Nested filled rectangles (i, i)-(W - i, H - i), far edges exclusive.
            const int32_t m = std::min(W, H) / 2;
            for (int32_t y = 0; y < bh; ++y)
                for (int32_t x = 0; x < bw; ++x) {
                    // The index of the innermost rectangle holding the pixel, which is the colour
                    // that painting them from the outside in would leave. In a 4 x 4 picture m is
                    // 2, and pixel (1, 2) has i = min(1, 2, 2, 1, 2) = 1, halfway between the
                    // colours. A negative i arises only where W or H was below 1, and that pixel
                    // stays black.
                    const int32_t i = std::min({x, y, W - 1 - x, H - 1 - y, m});
                    if (i >= 0) at(x, y) = f(i, m);
                }
            break;
        }
        case 3: {
            // Filled in colour 1, then nested ellipses; a pixel belongs to an
            // ellipse when its centre lies inside.
            const int32_t m = std::min(W, H) / 2;
            std::fill(b->pixels.begin(), b->pixels.end(), PixelFromColor(color1));
            // Drawn from the largest to the smallest, so that each inner ellipse covers the middle
            // of the one before; the reverse order would leave only the outermost.
            for (int32_t i = 0; i <= m; ++i) {
                const double rx = (W - 2.0 * i) / 2, ry = (H - 2.0 * i) / 2;
                // The innermost ellipse can have no extent and would divide by zero below: for 4 x
                // 4 the radii are 2, 1 and 0, and the last is skipped.
                if (rx <= 0 || ry <= 0) continue;
                const uint32_t c = f(i, m);
                for (int32_t y = 0; y < bh; ++y)
                    for (int32_t x = 0; x < bw; ++x) {
                        // Distances are measured from pixel centres. With W = H = 4 and i = 1 the
                        // radii are 1: pixel (1, 1) has dx = dy = -0.5 and lies inside, while x =
                        // 0 gives dx = -1.5 and lies outside.
                        const double dx = (x + 0.5 - W / 2.0) / rx, dy = (y + 0.5 - H / 2.0) / ry;
                        if (dx * dx + dy * dy <= 1) at(x, y) = c;
                    }
            }
            break;
        }
        case 4: {
            const int32_t m = W / 2;
            // Both sides advance towards the middle. For W = 5, m is 2: step 0 paints column 0
            // (column 5 is dropped), step 1 columns 1 and 4, step 2 columns 2 and 3.
            for (int32_t i = 0; i <= m; ++i) {
                column(i, f(i, m));
                column(W - i, f(i, m));
            }
            break;
        }
        case 5: {
            const int32_t m = H / 2;
            for (int32_t i = 0; i <= m; ++i) {
                row(i, f(i, m));
                row(H - i, f(i, m));
            }
            break;
        }
        default: break;
    }
    return b;
}

std::unique_ptr<CBITMAP32> CBITMAP32::CREATEFROMBITMAP(const TBITMAP* bitmap, bool transparent, bool smooth) {
    auto b = std::make_unique<CBITMAP32>();
    // The pixel count must match the size exactly, since the later steps index by width and height
    // without checking the vector again.
    if (bitmap == nullptr || bitmap->width < 0 || bitmap->height < 0 ||
        bitmap->pixels.size() != static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height))
        return b;
    b->present = true;
    b->width = bitmap->width;
    b->height = bitmap->height;
    b->pixels.resize(bitmap->pixels.size());
    const bool keepAlpha = bitmap->bitsPerPixel == 32;
    for (size_t i = 0; i < bitmap->pixels.size(); ++i) {
        const uint32_t p = SwapRedBlue(bitmap->pixels[i]);
        // Without 32 bits per pixel the top byte is not taken as alpha; it is forced to 255, or
        // such a picture could come out invisible.
        b->pixels[i] = keepAlpha ? p : (p | 0xFF000000u);
    }
    b->ApplyLoadSteps(transparent, smooth);
    return b;
}

std::unique_ptr<CBITMAP32> CBITMAP32::CREATEFROMGIF(const TGifImage* image, bool transparent, bool smooth) {
    auto b = std::make_unique<CBITMAP32>();
    if (image == nullptr) return b;
    b->present = true;
    b->width = image->width;
    b->height = image->height;
    b->pixels.resize(image->rows.size());
    for (size_t i = 0; i < image->rows.size(); ++i) {
        const TGifPixel& p = image->rows[i];
        b->pixels[i] = (uint32_t(p.a) << 24) | (uint32_t(p.r) << 16) | (uint32_t(p.g) << 8) | p.b;
    }
    b->ApplyLoadSteps(transparent, smooth);
    return b;
}

// Swapping red and blue twice restores a word, so CREATEFROMBITMAP without the transparent step
// returns the same pixels from this result. The alpha is carried along, hence 32 bits despite the
// name.
std::unique_ptr<TBITMAP> CBITMAP32::CREATEBITMAP24() const {
    if (!present) return nullptr;
    auto t = std::make_unique<TBITMAP>();
    t->width = width;
    t->height = height;
    t->bitsPerPixel = 32;
    t->pixels.resize(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) t->pixels[i] = SwapRedBlue(pixels[i]);
    return t;
}

void CBITMAP32::ApplyLoadSteps(bool transparent, bool smooth) {
    // `smooth` has no effect on its own: without `transparent` neither step runs.
    if (!transparent) return;
    REMOVEBACKGROUND();
    if (smooth) SMOOTHEDGES();
}

void CBITMAP32::REMOVEBACKGROUND() {
    if (!present || width == 0 || height == 0) return;
    // The key is the colour of the bottom-left pixel, as rows run from the top. Alpha is masked
    // out of the comparison, so a pixel of that colour matches whatever its alpha, anywhere in the
    // picture and not just where it touches the border.
    const uint32_t key = pixels[static_cast<size_t>(height - 1) * width] & 0xFFFFFFu;
    for (uint32_t& p : pixels)
        if ((p & 0xFFFFFFu) == key) p &= 0xFFFFFFu;
    // The cleared pixels still carry the key colour, which filtered drawing could blend into the
    // visible edge; this call replaces it there.
    IMPROVEBOUNDARY();
}

void CBITMAP32::IMPROVEBOUNDARY() {
    if (!present || width == 0 || height == 0) return;
    auto at = [&](int32_t x, int32_t y) -> uint32_t& { return pixels[static_cast<size_t>(y) * width + x]; };
    static constexpr int32_t kNeighbours[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};  // left, right, above, below
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            if ((at(x, y) >> 24) != 0) continue;
            for (const auto& d : kNeighbours) {
                const int32_t nx = x + d[0], ny = y + d[1];
                if (nx < 0 || ny < 0 || nx >= width || ny >= height || (at(nx, ny) >> 24) == 0) continue;
                // Only the colour is taken and alpha stays 0. A pixel filled here therefore
                // doesn't count as visible for the ones after it, and the colour spreads by one
                // pixel only. The first visible neighbour in table order wins.
                at(x, y) = at(nx, ny) & 0xFFFFFFu;
                break;
            }
        }
}

// Each transparent pixel takes 32 from the alpha of the pixels around it, diagonals included, so a
// pixel loses more the more transparent neighbours it has. One such neighbour turns 255 into 223,
// three turn it into 159.
void CBITMAP32::SMOOTHEDGES() {
    if (!present || width == 0 || height == 0) return;
    auto at = [&](int32_t x, int32_t y) -> uint32_t& { return pixels[static_cast<size_t>(y) * width + x]; };
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            if ((at(x, y) >> 24) != 0) continue;
            for (int32_t ny = std::max(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny)
                for (int32_t nx = std::max(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
                    uint32_t& p = at(nx, ny);
                    const uint32_t a = p >> 24;
                    // Below 32 nothing more is taken, which prevents wrapping. An opaque pixel
                    // ends at 31 after seven steps, never at 0, so it isn't mistaken for a
                    // transparent one later in this same scan.
                    if (a >= 32) p = (p & 0xFFFFFFu) | ((a - 32) << 24);
                }
        }
}

std::unique_ptr<CBITMAP32> CBITMAP32::CREATEFROMGRAPHICS(const TBITMAP* picture, bool transparent, bool smooth,
                                                         bool keepAlpha) {
    // Checked before the canvas is allocated, with the product in 64 bits, so an oversized picture
    // costs no memory here.
    if (picture == nullptr || picture->width < 0 || picture->height < 0 ||
        int64_t(picture->width) * picture->height > kMaxBitmapPixels ||
        picture->pixels.size() != size_t(picture->width) * size_t(picture->height))
        return std::make_unique<CBITMAP32>();
    TBITMAP canvas;
    canvas.width = std::max(1, picture->width);
    canvas.height = std::max(1, picture->height);
    canvas.bitsPerPixel = 32;
    // Platform words, red low: the key colour red 64, green 128, blue 0.
    const uint32_t fill = transparent ? 0xFF008040u : 0xFF000000u;
    // A 0 x 0 picture leaves a single pixel of this fill, which the transparent step then clears.
    canvas.pixels.assign(size_t(canvas.width) * size_t(canvas.height), fill);
    for (int32_t y = 0; y < picture->height; ++y)
        for (int32_t x = 0; x < picture->width; ++x) {
            const uint32_t s = picture->Pixel(x, y) | (picture->bitsPerPixel == 32 ? 0u : 0xFF000000u);
            uint32_t& d = canvas.pixels[size_t(y) * size_t(canvas.width) + size_t(x)];
            if (keepAlpha) {
                d = s;
                continue;
            }
            const uint32_t a = s >> 24;
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                // Source-over blending per channel, with 127 added to round to nearest. Source 200
                // at alpha 128 over 64 gives (25600 + 8128 + 127) / 255 = 132. Alpha 255 gives the
                // source exactly and alpha 0 the fill, so transparent parts of the picture take
                // the key colour.
                const uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                out |= ((sc * a + dc * (255 - a) + 127) / 255) << shift;
            }
            d = out;
        }
    // The background is still chosen from the bottom-left pixel of the canvas, not from the fill:
    // the key colour is cleared only if it shows in that corner.
    return CREATEFROMBITMAP(&canvas, transparent, smooth);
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

// Uses the brightness of `other` as a mask over the area both pictures share, counted from the top
// left; pixels beyond it keep their alpha.
void CBITMAP32::SETALPHAFROMBITMAP(const CBITMAP32* other) {
    if (!present || other == nullptr || !other->present) return;
    ReplaceSurface(nullptr);
    const int32_t w = std::min(width, other->width), h = std::min(height, other->height);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t& p = pixels[static_cast<size_t>(y) * width + x];
            const uint32_t o = other->pixels[static_cast<size_t>(y) * other->width + x];
            const uint32_t intensity = ((o & 0xFF) + ((o >> 8) & 0xFF) + ((o >> 16) & 0xFF)) / 3;
            // The mask can lower alpha but not raise it. Mask colour (30, 60, 90) has intensity
            // 60: alpha 255 becomes 60, alpha 40 stays 40.
            const uint32_t alpha = std::min(p >> 24, intensity);
            p = (p & 0xFFFFFFu) | (alpha << 24);
        }
}

// Resamples by nearest pixel without blending. An unchanged size returns before the surface is
// dropped, and a negative or oversized request leaves the picture as it was.
void CBITMAP32::STRETCH(int32_t newWidth, int32_t newHeight) {
    if (!present || (newWidth == width && newHeight == height)) return;
    if (newWidth < 0 || newHeight < 0 || static_cast<int64_t>(newWidth) * newHeight > kMaxBitmapPixels) return;
    ReplaceSurface(nullptr);
    // A new size of no width or height holds no pixel; a picture without
    // pixels has none to take, so its stretched pixels stay transparent black.
    std::vector<uint32_t> out(static_cast<size_t>(newWidth) * newHeight, 0);
    for (int32_t y = 0; y < newHeight; ++y)
        for (int32_t x = 0; x < newWidth; ++x) {
            // Multiplied before dividing, so the source index stays below the old width. Going
            // from 2 to 4 columns reads 0, 0, 1, 1; going from 4 to 2 reads 0 and 2.
            const auto sx = static_cast<int64_t>(std::floor(double(width) * x / newWidth));
            const auto sy = static_cast<int64_t>(std::floor(double(height) * y / newHeight));
            if (width > 0 && height > 0)
                out[static_cast<size_t>(y) * newWidth + x] = pixels[static_cast<size_t>(sy) * width + sx];
        }
    pixels = std::move(out);
    width = newWidth;
    height = newHeight;
}

TRECT CBITMAP32::BOUNDINGBOX() const {
    if (!present || width <= 0 || height <= 0) return TRECT {};
    // Starts inside out so that the first visible pixel sets all four sides. The sides are
    // inclusive: one visible pixel at (2, 1) gives 2, 1, 2, 1. With no visible pixel the rectangle
    // stays inverted, for example 4, 3, 0, 0 for a 5 x 4 picture.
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

// Writes the fields in the order LoadFromStream reads them; a change to one needs the same change
// in the other. A null bitmap and one that isn't present give the same short record, which loads
// as empty.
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

namespace tarvo {
// The GIF reader's default picture limit is this one.
static_assert(kMaxPicturePixels == int64_t(1) << 26);
}  // namespace tarvo
