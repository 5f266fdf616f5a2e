// The decoder library: the package's BMP records through the video
// library's reader, picture files (BMP, PNG, JPEG, TGA) through the picture
// library's loader of the kind the caller names. Loaded by the picture library on
// the first picture decoded (PictureLoader.cpp).
#include "DecoderTable.h"
#include "SurfacePicture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cctype>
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

// The kinds the decoder reads, each through its own loader of the picture
// library: the kind is the caller's (the file's name), never guessed from
// the bytes, so bytes of another kind never reach that kind's loader.
struct Kind {
    const char* type;
    int (*is)(SDL_RWops*);  // null: the kind has no signature
    SDL_Surface* (*load)(SDL_RWops*);
};
const Kind kKinds[] = {
    {"BMP", IMG_isBMP, IMG_LoadBMP_RW},
    {"PNG", IMG_isPNG, IMG_LoadPNG_RW},
    {"JPG", IMG_isJPG, IMG_LoadJPG_RW},
    {"TGA", nullptr, IMG_LoadTGA_RW},
};

bool sameType(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::toupper(static_cast<unsigned char>(*a)) != *b) return false;
    return *a == *b;
}

int32_t decode(const uint8_t* data, size_t size, const char* type, KXPicture* picture) {
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
        if (type != nullptr && sameType(type, k.type)) kind = &k;
    if (kind == nullptr)
        return refuse(picture, "the picture decoder reads BMP, PNG, JPG and TGA pictures, each named by its type");
    SDL_RWops* rw = readerOf(data, size);
    if (rw == nullptr) return refuse(picture, SDL_GetError());
    if (kind->is != nullptr && !kind->is(rw)) {
        SDL_RWclose(rw);
        std::snprintf(picture->error, sizeof picture->error, "not a %s picture", kind->type);
        return 0;
    }
    SDL_Surface* loaded = kind->load(rw);
    SDL_RWclose(rw);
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
