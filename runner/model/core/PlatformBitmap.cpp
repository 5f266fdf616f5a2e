#include "core/PlatformBitmap.h"

#include <SDL.h>
#include <limits>

#include "core/RunnerLog.h"
#include "core/Stream.h"

namespace tarvo {

std::unique_ptr<TBITMAP> DecodeBmp(const uint8_t* data, size_t size, std::string* error) {
    if (size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        if (error) *error = "empty or oversized image";
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (rw == nullptr) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    SDL_Surface* surface = SDL_LoadBMP_RW(rw, 1);
    if (surface == nullptr) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    auto result = std::make_unique<TBITMAP>();
    result->width = surface->w;
    result->height = surface->h;
    result->bitsPerPixel = surface->format->BitsPerPixel;
    result->pixels.resize(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h));
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int bpp = surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * bpp;
            Uint32 value = 0;
            switch (bpp) {
                case 1: value = p[0]; break;
                case 2: value = static_cast<Uint32>(p[0]) | (static_cast<Uint32>(p[1]) << 8); break;
                case 3:
                    value = static_cast<Uint32>(p[0]) | (static_cast<Uint32>(p[1]) << 8) |
                            (static_cast<Uint32>(p[2]) << 16);
                    break;
                default:
                    value = static_cast<Uint32>(p[0]) | (static_cast<Uint32>(p[1]) << 8) |
                            (static_cast<Uint32>(p[2]) << 16) | (static_cast<Uint32>(p[3]) << 24);
                    break;
            }
            Uint8 r = 0, g = 0, b = 0, a = 255;
            if (surface->format->Amask != 0) {
                SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
            } else {
                SDL_GetRGB(value, surface->format, &r, &g, &b);
            }
            result->pixels[static_cast<size_t>(y) * surface->w + x] =
                static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
                (static_cast<uint32_t>(a) << 24);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return result;
}

namespace {
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
}  // namespace

namespace {
// A plain bottom-up BI_RGB BMP of 24 or 32 bits per pixel (blue, green, red
// and, for 32 bits, the pixel's alpha byte).
std::vector<uint8_t> encodeBmpBits(const TBITMAP& bitmap, uint32_t bits) {
    const uint32_t w = static_cast<uint32_t>(bitmap.width > 0 ? bitmap.width : 0);
    const uint32_t h = static_cast<uint32_t>(bitmap.height > 0 ? bitmap.height : 0);
    const uint32_t rowBytes = (w * (bits / 8) + 3) & ~3u;
    const uint32_t imageBytes = rowBytes * h;
    std::vector<uint8_t> out;
    out.reserve(54 + imageBytes);
    out.push_back('B');
    out.push_back('M');
    put32(out, 54 + imageBytes);
    put32(out, 0);
    put32(out, 54);
    put32(out, 40);
    put32(out, w);
    put32(out, h);
    put16(out, 1);
    put16(out, bits);
    put32(out, 0);
    put32(out, imageBytes);
    put32(out, 2835);
    put32(out, 2835);
    put32(out, 0);
    put32(out, 0);
    for (uint32_t y = h; y-- > 0;) {
        size_t start = out.size();
        for (uint32_t x = 0; x < w; ++x) {
            uint32_t p = bitmap.pixels[static_cast<size_t>(y) * w + x];
            out.push_back(static_cast<uint8_t>(p >> 16));
            out.push_back(static_cast<uint8_t>(p >> 8));
            out.push_back(static_cast<uint8_t>(p));
            if (bits == 32) out.push_back(static_cast<uint8_t>(p >> 24));
        }
        while (out.size() - start < rowBytes) out.push_back(0);
    }
    return out;
}
}  // namespace

// The format every BMP reader accepts.
std::vector<uint8_t> EncodeBmp(const TBITMAP& bitmap) { return encodeBmpBits(bitmap, 24); }
std::vector<uint8_t> EncodeBmp32(const TBITMAP& bitmap) { return encodeBmpBits(bitmap, 32); }

// The stream's bitmap record is read here, beside the decoder, so that
// programs that read streams but never bitmaps do not need the decoder's
// library.
std::unique_ptr<TBITMAP> CSTREAM::READBITMAP() {
    if (!READBOOLEAN()) return nullptr;
    std::unique_ptr<CSTREAM> block = READSTREAMC();
    std::string error;
    std::unique_ptr<TBITMAP> bitmap = DecodeBmp(block->Memory(), block->Size(), &error);
    if (!bitmap) LOG_ERROR("Failed to LoadFromStream :" + error, "CStream.ReadBitmap");
    return bitmap;
}

}  // namespace tarvo
