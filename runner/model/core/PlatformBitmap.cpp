#include "core/PlatformBitmap.h"

#include <cstring>
#include <limits>

#include "core/RunnerLog.h"
#include "core/Stream.h"

namespace tarvo {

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

std::unique_ptr<TBITMAP> TakePicture(int32_t decoded, KXPicture& picture, std::string* error) {
    if (decoded == 0 || picture.pixels == nullptr) {
        if (error) *error = picture.error;
        KXPicture_Free(&picture);
        return nullptr;
    }
    auto bitmap = std::make_unique<TBITMAP>();
    bitmap->width = picture.width;
    bitmap->height = picture.height;
    bitmap->bitsPerPixel = picture.bitsPerPixel;
    bitmap->pixels.assign(picture.pixels, picture.pixels + size_t(picture.width) * size_t(picture.height));
    KXPicture_Free(&picture);
    return bitmap;
}

std::unique_ptr<TBITMAP> DecodeBmp(const uint8_t* data, size_t size, std::string* error) {
    if (size == 0 || size > static_cast<size_t>(std::numeric_limits<int>::max())) {
        if (error) *error = "empty or oversized image";
        return nullptr;
    }
    if (std::string refused = CheckDeclaredPicture(data, size); !refused.empty()) {
        if (error) *error = refused;
        return nullptr;
    }
    KXPicture picture {};
    const int32_t decoded = KXPicture_DecodeBmp(data, size, &picture);
    return TakePicture(decoded, picture, error);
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
