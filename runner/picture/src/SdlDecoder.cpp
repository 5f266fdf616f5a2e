// The decoder library: BMP files through the video library's reader, every
// other format through its picture library. Loaded by the picture library on
// the first picture decoded (PictureLoader.cpp).
#include "DecoderTable.h"
#include "SurfacePicture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

int32_t refuse(KXPicture* picture, const char* why) {
    std::snprintf(picture->error, sizeof picture->error, "%s", why);
    return 0;
}

SDL_RWops* readerOf(const uint8_t* data, size_t size) {
    return SDL_RWFromConstMem(data, int(std::min<size_t>(size, INT_MAX)));
}

int32_t decode(const uint8_t* data, size_t size, const char* type, KXPicture* picture) {
    SDL_RWops* rw = readerOf(data, size);
    if (rw == nullptr) return refuse(picture, SDL_GetError());
    SDL_Surface* loaded = type ? IMG_LoadTyped_RW(rw, 1, const_cast<char*>(type)) : IMG_Load_RW(rw, 1);
    if (loaded == nullptr) return refuse(picture, IMG_GetError());
    const bool done = kxpicture::PictureFromSurface(loaded, picture);
    SDL_FreeSurface(loaded);
    return done ? 1 : 0;
}

int32_t decodeBmp(const uint8_t* data, size_t size, KXPicture* picture) {
    SDL_RWops* rw = readerOf(data, size);
    if (rw == nullptr) return refuse(picture, SDL_GetError());
    SDL_Surface* surface = SDL_LoadBMP_RW(rw, 1);
    if (surface == nullptr) return refuse(picture, SDL_GetError());
    const bool done = kxpicture::PictureFromBmpSurface(surface, picture);
    SDL_FreeSurface(surface);
    return done ? 1 : 0;
}

const KXPictureDecoderTable kTable = {decode, decodeBmp};

}  // namespace

extern "C" const KXPictureDecoderTable* KXPictureDecoder_Table(void) { return &kTable; }
