/*
 * Turns picture files into bitmaps, choosing the decoder by the file's extension. LoadPictureFile
 * reads the whole file, then sends GIF names to the runner's own reader and others to
 * LoadPictureBytes, which checks the bytes before the picture library decodes them.
 * LoadPictureBitmap builds the 32-bit bitmap on top of that. Failures come back as null or false
 * with a reason in words; ReadGifBytes also reports its refusals to the log and to the installed
 * note.
 */
#include "resources/Picture.h"

#include "core/RunnerLog.h"
#include "graphics/GifReader.h"

#include <kxplat/RegularFile.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include "kxplat/QuotedInput.h"

namespace tarvo {

// The extension includes its dot, hence the length of 4. A file named just ".gif" has no extension
// by the rules of std::filesystem and is not counted.
bool IsGifFileName(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    if (ext.size() != 4) return false;
    std::string lower;
    for (char c : ext) lower.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    return lower == ".gif";
}

// One function object for the whole program, made on the first call and empty until a caller
// assigns to the returned reference.
std::function<void(const std::string& path, const std::string& reason)>& PICTURE_REFUSED_NOTE() {
    static std::function<void(const std::string&, const std::string&)> note;
    return note;
}

void REPORT_PICTURE_REFUSED(const std::string& path, const std::string& reason, const std::string& source) {
    LOG_WARNING("Could not read \"" + kxplat::QuotedName(path) + "\": " + reason, source);
    // The note gets the path as it is, while the log line gets it quoted.
    if (PICTURE_REFUSED_NOTE()) PICTURE_REFUSED_NOTE()(path, reason);
}

bool ReadGifBytes(const std::string& path, std::vector<uint8_t>& bytes, const std::string& source) {
    if (!ReadFileBytes(path, bytes)) {
        REPORT_PICTURE_REFUSED(path, "the file cannot be read", source);
        return false;
    }
    // The contents decide here, not the name. On this refusal bytes still holds what was read.
    if (!TFPReaderGif::INTERNALCHECK(bytes)) {
        REPORT_PICTURE_REFUSED(path, "not a GIF file", source);
        return false;
    }
    return true;
}

// Reads into a separate string first, so bytes is unchanged when the read fails.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string* why) {
    // A FIFO is not waited on, nor a device read without end.
    std::string text, error;
    if (!kxplat::ReadRegularFile(path, text, kxplat::kMaxRegularFileBytes, &error)) {
        if (why) *why = kxplat::UnreadableReason(path, error);
        return false;
    }
    bytes.assign(text.begin(), text.end());
    return true;
}

namespace {

// The first image of a GIF file's bytes, through the runner's own reader.
std::unique_ptr<TBITMAP> GifPicture(const std::vector<uint8_t>& bytes, std::string* error) {
    if (!TFPReaderGif::INTERNALCHECK(bytes)) {
        if (error) *error = "not a GIF file";
        return nullptr;
    }
    std::string why;
    const std::vector<std::unique_ptr<TGifImage>> images = ReadGifFrames(bytes, false, &why);
    if (images.empty()) {
        if (error) *error = why;
        return nullptr;
    }
    // Only the first frame is used, and images still owns it while its pixels are copied.
    const TGifImage& image = *images[0];
    auto bitmap = std::make_unique<TBITMAP>();
    bitmap->width = image.width;
    bitmap->height = image.height;
    bitmap->bitsPerPixel = 32;
    bitmap->pixels.reserve(image.rows.size());
    // Red goes in the lowest byte: r 1, g 2, b 3, a 255 gives 0xFF030201. The casts come before
    // the shifts so that a high alpha does not overflow a signed int.
    for (const TGifPixel& p : image.rows)
        bitmap->pixels.push_back(uint32_t(p.r) | uint32_t(p.g) << 8 | uint32_t(p.b) << 16 | uint32_t(p.a) << 24);
    return bitmap;
}

}  // namespace

std::unique_ptr<TBITMAP> LoadPictureFile(const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes, error)) return nullptr;
    if (IsGifFileName(path)) return GifPicture(bytes, error);
    // The extension names the kind, whatever the bytes hold.
    const std::string ext = std::filesystem::path(path).extension().string();
    // Skips the dot, so "tree.png" passes "png". The pointer is into ext, which outlives the call.
    return LoadPictureBytes(bytes.data(), bytes.size(), error, ext.empty() ? nullptr : ext.c_str() + 1);
}

std::unique_ptr<TBITMAP> LoadPictureBytes(const uint8_t* data, size_t size, std::string* error, const char* type) {
    const PictureKind kind = PictureKindOfExtension(type);
    // A null type means the name had no extension and an empty one that it ended in a dot; both
    // get the same message.
    if (kind == PictureKind::Unknown) {
        if (error)
            *error = (type == nullptr || *type == '\0'
                          ? std::string("a picture file without an extension")
                          : "a picture file named \"." + kxplat::QuotedName(type) + "\"") +
                     " is not read (the picture loader reads BMP, PNG, JPEG and TGA files, each by its extension)";
        return nullptr;
    }
    // An empty answer means the bytes passed. This must run before the decoder, which is then
    // given only bytes that match their kind.
    if (std::string refused = CheckPicture(kind, data, size); !refused.empty()) {
        if (error) *error = refused;
        return nullptr;
    }
    KXPicture picture {};
    const int32_t decoded = KXPicture_Decode(data, size, PictureKindType(kind), &picture);
    // The result code is not tested here: TakePicture receives it together with the picture and
    // makes the bitmap or the error.
    return TakePicture(decoded, picture, error);
}

std::unique_ptr<CBITMAP32> LoadPictureBitmap(const std::string& path, bool transparent, bool smooth, bool alpha,
                                             std::string* error) {
    std::unique_ptr<TBITMAP> picture = LoadPictureFile(path, error);
    // LoadPictureFile has been given the same error pointer, so there is no reason to add here.
    if (!picture) return nullptr;
    if (alpha) return CBITMAP32::CREATEFROMBITMAP(picture.get(), false, false);
    return CBITMAP32::CREATEFROMGRAPHICS(picture.get(), transparent, smooth, false);
}

}  // namespace tarvo
