/*
 * Turns an SDL surface into a picture of 32-bit words with red in the low byte and alpha in the
 * high byte, by two routes. PictureFromSurface lets SDL convert the whole surface and copies the
 * rows, while PictureFromBmpSurface reads each pixel through the surface's own format. Both check
 * the pixel limit first, then have allocate set the buffer and size. A refusal leaves its reason
 * in the picture's error field, and the surface is not freed on either route.
 */
#include "SurfacePicture.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kxpicture {

namespace {

// Copies the reason, cut to fit the field, so it outlasts SDL's own error buffer. The result is
// false so that a caller can return it directly.
bool fail(KXPicture* picture, const char* why) {
    std::snprintf(picture->error, sizeof picture->error, "%s", why);
    return false;
}

// width x height words for the picture; false when they cannot be had.
// A picture of no width or height is refused before anything is read: its
// surface has no pixels (a null row) to copy from.
bool allocate(KXPicture* picture, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) {
        std::snprintf(picture->error, sizeof picture->error, "the picture has no width or height (%d x %d)",
                      int(width), int(height));
        return false;
    }
    // The product is taken in size_t, so it is not limited to 32-bit int. A 2 x 1 picture asks for
    // 2 * 1 * 4 + 4 = 12 bytes. An earlier buffer is overwritten, not freed, so the picture must
    // not own one on entry.
    picture->pixels = static_cast<uint32_t*>(std::malloc(size_t(width) * size_t(height) * 4 + 4));
    if (picture->pixels == nullptr) return fail(picture, "out of memory for the picture");
    picture->width = width;
    picture->height = height;
    return true;
}

}  // namespace

bool PictureFromSurface(const SDL_Surface* surface, KXPicture* picture) {
    if (surface == nullptr) return fail(picture, "no picture");
    // Taken from the source, because the converted surface has an alpha mask in either case.
    const bool hasAlpha = surface->format->Amask != 0 || (surface->flags & SDL_SRCCOLORKEY) != 0;
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
    if (int64_t(surface->w) * surface->h > KXPICTURE_MAX_PIXELS)
        return fail(picture, "the picture is larger than the pixel limit");
    if (surface->w <= 0 || surface->h <= 0) return allocate(picture, surface->w, surface->h);
    // Bytes red, green, blue, alpha in memory: words with red low.
    SDL_PixelFormat rgba {};
    // Fields not set here stay zero, which is right for red's shift and for the loss counts of
    // full 8-bit channels.
    rgba.BitsPerPixel = 32;
    rgba.BytesPerPixel = 4;
    rgba.Rmask = 0x000000FFu;
    rgba.Gmask = 0x0000FF00u;
    rgba.Bmask = 0x00FF0000u;
    rgba.Amask = 0xFF000000u;
    rgba.Gshift = 8;
    rgba.Bshift = 16;
    rgba.Ashift = 24;
    rgba.alpha = 255;
    SDL_Surface* conv = SDL_ConvertSurface(const_cast<SDL_Surface*>(surface), &rgba, SDL_SWSURFACE);
    if (conv == nullptr) return fail(picture, SDL_GetError());
    if (!allocate(picture, conv->w, conv->h)) {
        SDL_FreeSurface(conv);
        return false;
    }
    picture->bitsPerPixel = hasAlpha ? 32 : 24;
    if (SDL_MUSTLOCK(conv)) SDL_LockSurface(conv);
    for (int32_t y = 0; y < conv->h; ++y) {
        // Rows are stepped by pitch, which may exceed width * 4 through padding, while the
        // picture's rows are packed without gaps.
        const auto* row = static_cast<const uint8_t*>(conv->pixels) + size_t(y) * conv->pitch;
        std::memcpy(picture->pixels + size_t(y) * conv->w, row, size_t(conv->w) * 4);
    }
    if (SDL_MUSTLOCK(conv)) SDL_UnlockSurface(conv);
    SDL_FreeSurface(conv);
    // Forces alpha to 255 whatever the conversion left there: 0x000000FF becomes 0xFF0000FF,
    // opaque red.
    if (!hasAlpha)
        for (size_t i = 0, n = size_t(picture->width) * size_t(picture->height); i < n; ++i)
            picture->pixels[i] |= 0xFF000000u;
    return true;
}

// A colour key is not looked at here, so keyed pixels stay opaque unless an alpha mask says
// otherwise.
bool PictureFromBmpSurface(SDL_Surface* surface, KXPicture* picture) {
    if (surface == nullptr) return fail(picture, "no picture");
    if (int64_t(surface->w) * surface->h > KXPICTURE_MAX_PIXELS)
        return fail(picture, "the picture is larger than the pixel limit");
    if (!allocate(picture, surface->w, surface->h)) return false;
    picture->bitsPerPixel = surface->format->BitsPerPixel;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    const int bpp = surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        for (int x = 0; x < surface->w; ++x) {
            const uint8_t* p = row + static_cast<size_t>(x) * bpp;
            Uint32 value = 0;
            // Joins the bytes lowest first. Bytes 0, 0, 255 give 0x00FF0000, which under a red
            // mask of 0x00FF0000 is stored as 0xFF0000FF. A one-byte value in a paletted surface
            // is an index that SDL_GetRGB looks up.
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
            picture->pixels[static_cast<size_t>(y) * surface->w + x] =
                static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
                (static_cast<uint32_t>(a) << 24);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

}  // namespace kxpicture
