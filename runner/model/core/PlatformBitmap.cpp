#include "core/PlatformBitmap.h"

#include <cctype>
#include <cstring>
#include <limits>

#include "core/RunnerLog.h"
#include "core/Stream.h"

namespace tarvo {

namespace {

uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24; }
uint32_t Le16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | uint32_t(p[1]); }

std::string Size(int64_t width, int64_t height) { return std::to_string(width) + " x " + std::to_string(height); }

// Sides of 0 to 2^32: their product may not fit.
bool OverPixelLimit(int64_t width, int64_t height) { return width > 0 && height > kMaxPicturePixels / width; }

std::string OverLimit(int64_t width, int64_t height) {
    return "the picture is larger than the pixel limit (" + Size(width, height) + ")";
}

std::string CheckBmp(const uint8_t* data, size_t size) {
    if (size < 2 || data[0] != 'B' || data[1] != 'M') return "not a BMP file";
    if (size < 18) return "the file ends inside its header";
    const uint32_t header = Le32(data + 14);
    const bool core = header == 12;  // the old core header: 16-bit sizes, no compression
    if (!core && header < 40)
        return "the picture's header has a size the format does not have (" + std::to_string(header) + ")";
    if (size < 14 + size_t(core ? 12 : 40)) return "the file ends inside its header";
    const int64_t width = core ? int64_t(Le16(data + 18)) : int64_t(int32_t(Le32(data + 18)));
    int64_t height = core ? int64_t(Le16(data + 20)) : int64_t(int32_t(Le32(data + 22)));
    height = height < 0 ? -height : height;  // negative: rows from the top
    // The reader takes the width as it is: a negative one made a surface of
    // a negative pitch.
    if (width < 0) return "the picture declares a negative width (" + std::to_string(width) + ")";
    if (width == 0 || height == 0) return "the picture declares no size (" + Size(width, height) + ")";
    if (OverPixelLimit(width, height)) return OverLimit(width, height);
    // SDL's BMP reader takes any bit count and its conversion then writes
    // outside the picture (a damaged header crashed it): only the counts
    // of the format pass.
    const uint32_t bits = core ? Le16(data + 24) : Le16(data + 28);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return "the picture has " + std::to_string(bits) + " bits per pixel";
    // Rows as they are (0), in runs of 8 or 4 bits (1, 2) or with masks (3).
    const uint32_t compression = core ? 0 : Le32(data + 30);
    if (compression > 3 || (compression == 1 && bits != 8) || (compression == 2 && bits != 4) ||
        (compression == 3 && bits != 16 && bits != 32))
        return "the picture's compression " + std::to_string(compression) + " is not read at " +
               std::to_string(bits) + " bits per pixel";
    // A palette of more colours than the bits index: the reader writes them
    // all into a table of 2^bits.
    if (bits <= 8) {
        const uint64_t colours = core || Le32(data + 46) == 0 ? uint64_t(1) << bits : Le32(data + 46);
        if (colours > uint64_t(1) << bits)
            return "the picture declares " + std::to_string(colours) + " colours, more than its " +
                   std::to_string(bits) + " bits per pixel index";
        if (14 + uint64_t(header) + colours * (core ? 3 : 4) > size) return "the file ends inside its colour table";
    }
    // Rows stored as they are: the file must hold them all.
    const int64_t offset = Le32(data + 10);
    if (compression == 0 || compression == 3) {
        const int64_t rowBytes = (width * bits + 31) / 32 * 4;
        if (offset + rowBytes * height > int64_t(size))
            return "the file is shorter than the picture it declares (" + Size(width, height) + ")";
    } else if (offset >= int64_t(size)) {
        return "the file is shorter than the picture it declares (" + Size(width, height) + ")";
    }
    return {};
}

std::string CheckPng(const uint8_t* data, size_t size) {
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size < 8 || std::memcmp(data, kPng, 8) != 0) return "not a PNG file";
    if (size < 33) return "the file ends inside its header";
    if (Be32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0)
        return "the file does not begin with its header chunk";
    const int64_t width = Be32(data + 16), height = Be32(data + 20);
    if (OverPixelLimit(width, height)) return OverLimit(width, height);
    // The PNG loader reads past the end of the data as if more followed (a
    // damaged chunk length made it loop): the chunks must lead to the last
    // one ("IEND") inside the file.
    size_t at = 8;
    for (;;) {
        if (size - at < 12) return "the file ends before its last chunk";
        const uint32_t length = Be32(data + at);
        const bool last = std::memcmp(data + at + 4, "IEND", 4) == 0;
        if (length > size - at - 12) return "the file ends inside a chunk";
        at += 12 + size_t(length);
        if (last) break;
    }
    return {};
}

// Scans of one JPEG file: each is a pass over the whole picture.
constexpr int kMaxJpegScans = 100;

std::string CheckJpeg(const uint8_t* data, size_t size) {
    if (size < 3 || data[0] != 0xFF || data[1] != 0xD8 || data[2] != 0xFF) return "not a JPEG file";
    int64_t width = 0, height = 0, components = 0;
    bool frame = false, progressive = false;
    int scans = 0;
    // Segments after the start marker; behind each start of scan its coded
    // data up to the next marker (a 0xFF byte followed by 0, a restart
    // marker or another 0xFF belongs to the data).
    size_t at = 2;
    while (size - at >= 2) {
        if (data[at] != 0xFF) return "the file holds no segment where one must start";
        const uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == 0xD9) {
            if (!frame || scans == 0) return "the file ends before its picture";
            // Baseline, one scan: the decoder keeps a strip of rows. Several
            // scans or a progressive frame: it keeps every coefficient of
            // every component (2 bytes a pixel each) beside the picture.
            const int64_t cost = width * height + (progressive || scans > 1 ? width * height * components / 2 : 0);
            if (cost > kMaxPicturePixels)
                return "the picture is larger than the pixel limit (" + Size(width, height) + ", " +
                       std::to_string(components) + " components in " + std::to_string(scans) + " scans)";
            return {};
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2;
            continue;
        }
        if (marker == 0xD8) return "the file starts a second picture inside the first";
        if (size - at < 4) return "the file ends inside a segment";
        const size_t length = Be16(data + at + 2);
        if (length < 2 || length > size - at - 2) return "the file ends inside a segment";
        const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (frame) return "the file holds a second frame";
            if (length < 8) return "the file ends inside its frame header";
            frame = true;
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            height = Be16(data + at + 5);
            width = Be16(data + at + 7);
            components = data[at + 9];
            // A height of 0 is given after the first scan (a line count
            // the decoder does not read).
            if (width == 0 || height == 0) return "the picture declares no size (" + Size(width, height) + ")";
            if (components != 1 && components != 3 && components != 4)
                return "the picture has " + std::to_string(components) + " components";
            if (OverPixelLimit(width, height)) return OverLimit(width, height);
        }
        at += 2 + length;
        if (marker != 0xDA) continue;
        if (!frame) return "the file holds a scan before its frame";
        if (++scans > kMaxJpegScans) return "the file holds more than " + std::to_string(kMaxJpegScans) + " scans";
        while (size - at >= 2) {
            const uint8_t next = data[at + 1];
            if (data[at] == 0xFF && next != 0 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7)) break;
            ++at;
        }
    }
    return "the file ends before the picture's end (its end-of-image marker)";
}

std::string CheckTga(const uint8_t* data, size_t size) {
    if (size < 18) return "not a TGA file (the file ends inside its header)";
    const uint32_t idLength = data[0], hasColours = data[1], type = data[2];
    const uint32_t colourCount = Le16(data + 5), colourBits = data[7];
    const int64_t width = Le16(data + 12), height = Le16(data + 14);
    const uint32_t bits = data[16];
    // Colour-mapped (1), true-colour (2) and grey (3), each also in runs
    // (9, 10, 11), as the reader takes them.
    const uint32_t plain = type & ~8u;
    if (hasColours > 1 || plain < 1 || plain > 3)
        return "not a TGA file (image type " + std::to_string(type) + ")";
    if (plain == 1 && (hasColours != 1 || bits != 8 || colourCount > 256))
        return "not a TGA file (a colour-mapped picture of " + std::to_string(bits) + " bits and " +
               std::to_string(colourCount) + " colours)";
    if (plain == 2 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
        return "not a TGA file (" + std::to_string(bits) + " bits per pixel)";
    if (plain == 3 && bits != 8) return "not a TGA file (a grey picture of " + std::to_string(bits) + " bits)";
    if (hasColours == 1 && colourBits != 15 && colourBits != 16 && colourBits != 24 && colourBits != 32)
        return "not a TGA file (colours of " + std::to_string(colourBits) + " bits)";
    if (width == 0 || height == 0) return "the picture declares no size (" + Size(width, height) + ")";
    if (OverPixelLimit(width, height)) return OverLimit(width, height);
    const uint64_t pixelBytes = (bits + 7) / 8;
    uint64_t at = 18 + uint64_t(idLength) + (hasColours ? uint64_t(colourCount) * ((colourBits + 7) / 8) : 0);
    if (at > size) return "the file ends inside its header";
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    const std::string cut = "the file is shorter than the picture it declares (" + Size(width, height) + ")";
    if (type == plain) return at + pixels * pixelBytes > size ? cut : std::string();
    // Runs: a count byte, then one pixel repeated or that many pixels.
    for (uint64_t done = 0; done < pixels;) {
        if (at >= size) return cut;
        const uint8_t packet = data[at++];
        const uint64_t count = (packet & 0x7Fu) + 1u;
        at += packet & 0x80 ? pixelBytes : count * pixelBytes;
        if (at > size) return cut;
        done += count;
    }
    return {};
}

}  // namespace

PictureKind PictureKindOfExtension(const char* extension) {
    if (extension == nullptr) return PictureKind::Unknown;
    std::string lower;
    for (const char* c = extension; *c; ++c) lower.push_back(char(std::tolower(static_cast<unsigned char>(*c))));
    if (lower == "bmp") return PictureKind::Bmp;
    if (lower == "png") return PictureKind::Png;
    if (lower == "jpg" || lower == "jpeg" || lower == "jpe") return PictureKind::Jpeg;
    if (lower == "tga") return PictureKind::Tga;
    return PictureKind::Unknown;
}

const char* PictureKindType(PictureKind kind) {
    switch (kind) {
    case PictureKind::Bmp: return "BMP";
    case PictureKind::Png: return "PNG";
    case PictureKind::Jpeg: return "JPG";
    case PictureKind::Tga: return "TGA";
    case PictureKind::Unknown: break;
    }
    return nullptr;
}

std::string CheckPicture(PictureKind kind, const uint8_t* data, size_t size) {
    switch (kind) {
    case PictureKind::Bmp: return CheckBmp(data, size);
    case PictureKind::Png: return CheckPng(data, size);
    case PictureKind::Jpeg: return CheckJpeg(data, size);
    case PictureKind::Tga: return CheckTga(data, size);
    case PictureKind::Unknown: break;
    }
    return "not a picture of a kind the picture loader reads";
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
    if (std::string refused = CheckPicture(PictureKind::Bmp, data, size); !refused.empty()) {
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
