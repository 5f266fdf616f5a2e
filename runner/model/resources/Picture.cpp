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

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24; }

}  // namespace

bool DeclaredPictureSize(const uint8_t* data, size_t size, int64_t& width, int64_t& height) {
    if (size >= 26 && data[0] == 'B' && data[1] == 'M') {
        const uint32_t header = Le32(data + 14);
        if (header == 12) {  // the old core header: 16-bit sizes
            width = data[18] | data[19] << 8;
            height = data[20] | data[21] << 8;
        } else {
            width = int32_t(Le32(data + 18));
            height = int32_t(Le32(data + 22));
        }
        width = width < 0 ? -width : width;
        height = height < 0 ? -height : height;  // negative: rows from the top
        return true;
    }
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 24 && std::memcmp(data, kPng, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0) {
        width = Be32(data + 16);
        height = Be32(data + 20);
        return true;
    }
    return false;
}

std::string CheckDeclaredPicture(const uint8_t* data, size_t size) {
    int64_t width = 0, height = 0;
    if (!DeclaredPictureSize(data, size, width, height)) return {};
    if (width * height > kMaxPicturePixels)
        return "the picture is larger than the pixel limit (" + std::to_string(width) + " x " +
               std::to_string(height) + ")";
    // The PNG loader reads past the end of the data as if more followed (a
    // damaged chunk length made it loop): the chunks must lead to the last
    // one ("IEND") inside the file.
    if (data[0] == 0x89) {
        size_t at = 8;
        for (;;) {
            if (size - at < 12) return "the file ends before its last chunk";
            const uint32_t length = Be32(data + at);
            const bool last = std::memcmp(data + at + 4, "IEND", 4) == 0;
            if (length > size - at - 12) return "the file ends inside a chunk";
            at += 12 + size_t(length);
            if (last) break;
        }
    }
    // SDL's BMP reader takes any bit count and its conversion then writes
    // outside the picture (a damaged header crashed it): only the counts
    // of the format pass.
    if (data[0] == 'B' && size >= 30) {
        const int bits = Le32(data + 14) == 12 ? data[24] | data[25] << 8 : data[28] | data[29] << 8;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            return "the picture has " + std::to_string(bits) + " bits per pixel";
    }
    // An uncompressed BMP stores every row: the file must hold them.
    if (data[0] == 'B' && size >= 34 && Le32(data + 14) >= 40 && Le32(data + 30) == 0) {
        const int64_t bits = data[28] | data[29] << 8, offset = Le32(data + 10);
        const int64_t rowBytes = (width * bits + 31) / 32 * 4;
        if (offset + rowBytes * height > int64_t(size))
            return "the file is shorter than the picture it declares (" + std::to_string(width) + " x " +
                   std::to_string(height) + ")";
    }
    return {};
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
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) {
        if (error) *error = "cannot read \"" + path + "\"";
        return nullptr;
    }
    // The extension names the formats without a signature (TGA).
    const std::string ext = std::filesystem::path(path).extension().string();
    return LoadPictureBytes(bytes.data(), bytes.size(), error, ext.empty() ? nullptr : ext.c_str() + 1);
}

std::unique_ptr<TBITMAP> LoadPictureBytes(const uint8_t* data, size_t size, std::string* error, const char* type) {
    if (std::string refused = CheckDeclaredPicture(data, size); !refused.empty()) {
        if (error) *error = refused;
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(std::min<size_t>(size, INT32_MAX)));
    if (rw == nullptr) {
        if (error) *error = SDL_GetError();
        return nullptr;
    }
    return FromSurface(type ? IMG_LoadTyped_RW(rw, 1, const_cast<char*>(type)) : IMG_Load_RW(rw, 1), error);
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
