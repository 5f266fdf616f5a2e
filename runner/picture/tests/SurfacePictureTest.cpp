// The decoder's conversion of the surfaces the picture library loads: what
// has an alpha channel or a colour key keeps alpha (keyed pixels clear),
// everything else is opaque, whatever the surface's pixel format.
#include "SurfacePicture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

TEST(SurfacePicture, EveryFormatGivesWordsRedLow) {
    // A paletted 2 x 1 surface (red, green), a 24-bit one (blue, white), a
    // 32-bit one with an alpha channel (half-transparent blue, green).
    SDL_Surface* paletted = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 8, 0, 0, 0, 0);
    SDL_Color colours[2] = {{255, 0, 0, 0}, {0, 255, 0, 0}};
    SDL_SetColors(paletted, colours, 0, 2);
    static_cast<uint8_t*>(paletted->pixels)[0] = 0;
    static_cast<uint8_t*>(paletted->pixels)[1] = 1;
    SDL_Surface* keyed = SDL_ConvertSurface(paletted, paletted->format, SDL_SWSURFACE);
    SDL_SetColorKey(keyed, SDL_SRCCOLORKEY, 1);
    SDL_Surface* rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 24, 0xFF0000u, 0xFF00u, 0xFFu, 0);
    const uint8_t rgbBytes[6] = {0xFF, 0, 0, 0xFF, 0xFF, 0xFF};  // blue, white (bytes blue, green, red)
    std::memcpy(rgb->pixels, rgbBytes, sizeof rgbBytes);
    SDL_Surface* rgba = SDL_CreateRGBSurface(SDL_SWSURFACE, 2, 1, 32, 0xFFu, 0xFF00u, 0xFF0000u, 0xFF000000u);
    static_cast<uint32_t*>(rgba->pixels)[0] = 0x80FF0000u;
    static_cast<uint32_t*>(rgba->pixels)[1] = 0xFF00FF00u;

    struct Case {
        const char* what;
        SDL_Surface* surface;
        int32_t bits;
        uint32_t first, second;
    } cases[] = {
        {"paletted", paletted, 24, 0xFF0000FFu, 0xFF00FF00u},
        {"paletted with a colour key", keyed, 32, 0xFF0000FFu, 0x0000FF00u},
        {"24 bits", rgb, 24, 0xFFFF0000u, 0xFFFFFFFFu},
        {"32 bits with alpha", rgba, 32, 0x80FF0000u, 0xFF00FF00u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.surface, nullptr);
        KXPicture picture {};
        ASSERT_TRUE(kxpicture::PictureFromSurface(c.surface, &picture)) << picture.error;
        EXPECT_EQ(picture.width, 2);
        EXPECT_EQ(picture.height, 1);
        EXPECT_EQ(picture.bitsPerPixel, c.bits);
        EXPECT_EQ(picture.pixels[0], c.first);
        if (c.second >> 24 == 0) {
            EXPECT_EQ(picture.pixels[1] >> 24, 0u);  // keyed: clear, whatever its colour
        } else {
            EXPECT_EQ(picture.pixels[1], c.second);
        }
        KXPicture_Free(&picture);
        SDL_FreeSurface(c.surface);
    }
    KXPicture none {};
    EXPECT_FALSE(kxpicture::PictureFromSurface(nullptr, &none));
    EXPECT_STREQ(none.error, "no picture");
}

// A surface of no width or no height has no pixels to copy a row from: both
// conversions refuse it before reading a row, and give no picture.
TEST(SurfacePicture, NoWidthOrHeightIsRefusedBeforeItsRows) {
    struct Case {
        int w, h, depth;
        const char* error;
    } cases[] = {
        {0, 3, 24, "the picture has no width or height (0 x 3)"},
        {3, 0, 32, "the picture has no width or height (3 x 0)"},
        {0, 3, 8, "the picture has no width or height (0 x 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, c.w, c.h, c.depth, 0, 0, 0, 0);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        KXPicture converted {};
        EXPECT_FALSE(kxpicture::PictureFromSurface(surface, &converted));
        EXPECT_STREQ(converted.error, c.error);
        EXPECT_EQ(converted.pixels, nullptr);
        KXPicture bmp {};
        EXPECT_FALSE(kxpicture::PictureFromBmpSurface(surface, &bmp));
        EXPECT_STREQ(bmp.error, c.error);
        EXPECT_EQ(bmp.pixels, nullptr);
        SDL_FreeSurface(surface);
    }
}

}  // namespace
