#include "resources/Picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace tarvo {

bool IsGifFileName(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    if (ext.size() != 4) return false;
    std::string lower;
    for (char c : ext) lower.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    return lower == ".gif";
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

namespace {

// Frees the loaded picture after its conversion.
std::unique_ptr<TBITMAP> FromSurface(SDL_Surface* loaded, std::string* error) {
    if (loaded == nullptr) {
        if (error) *error = IMG_GetError();
        return nullptr;
    }
    std::unique_ptr<TBITMAP> bitmap = PlatformBitmapFromSurface(loaded, error);
    SDL_FreeSurface(loaded);
    return bitmap;
}

}  // namespace

std::unique_ptr<TBITMAP> LoadPictureFile(const std::string& path, std::string* error) {
    return FromSurface(IMG_Load(path.c_str()), error);
}

std::unique_ptr<TBITMAP> LoadPictureBytes(const uint8_t* data, size_t size, std::string* error) {
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(std::min<size_t>(size, INT32_MAX)));
    if (rw == nullptr) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    return FromSurface(IMG_Load_RW(rw, 1), error);
}

std::unique_ptr<CBITMAP32> LoadPictureBitmap(const std::string& path, bool transparent, bool smooth, bool alpha,
                                             std::string* error) {
    std::unique_ptr<TBITMAP> picture = LoadPictureFile(path, error);
    if (!picture) return nullptr;
    if (alpha) return CBITMAP32::CREATEFROMBITMAP(picture.get(), false, false);
    picture->bitsPerPixel = 24;  // the picture's colours only
    return CBITMAP32::CREATEFROMBITMAP(picture.get(), transparent, smooth);
}

}  // namespace tarvo
