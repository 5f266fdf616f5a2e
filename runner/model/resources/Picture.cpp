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

bool IsGifFileName(const std::string& path) {
    const std::string ext = std::filesystem::path(path).extension().string();
    if (ext.size() != 4) return false;
    std::string lower;
    for (char c : ext) lower.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    return lower == ".gif";
}

std::function<void(const std::string& path, const std::string& reason)>& PICTURE_REFUSED_NOTE() {
    static std::function<void(const std::string&, const std::string&)> note;
    return note;
}

void REPORT_PICTURE_REFUSED(const std::string& path, const std::string& reason, const std::string& source) {
    LOG_WARNING("Could not read \"" + kxplat::QuotedName(path) + "\": " + reason, source);
    if (PICTURE_REFUSED_NOTE()) PICTURE_REFUSED_NOTE()(path, reason);
}

bool ReadGifBytes(const std::string& path, std::vector<uint8_t>& bytes, const std::string& source) {
    if (!ReadFileBytes(path, bytes)) {
        REPORT_PICTURE_REFUSED(path, "the file cannot be read", source);
        return false;
    }
    if (!TFPReaderGif::INTERNALCHECK(bytes)) {
        REPORT_PICTURE_REFUSED(path, "not a GIF file", source);
        return false;
    }
    return true;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    // A FIFO is not waited on, nor a device read without end.
    std::string text;
    if (!kxplat::ReadRegularFile(path, text)) return false;
    bytes.assign(text.begin(), text.end());
    return true;
}

std::unique_ptr<TBITMAP> LoadPictureFile(const std::string& path, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes)) {
        if (error) *error = "cannot read \"" + kxplat::QuotedName(path) + "\"";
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
    KXPicture picture {};
    const int32_t decoded = KXPicture_Decode(data, size, type, &picture);
    return TakePicture(decoded, picture, error);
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
