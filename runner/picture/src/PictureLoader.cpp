// The picture library's functions. The decoder (the video and picture
// libraries with their format libraries) is in its own library beside this
// one, loaded by the first picture decoded; a program that decodes none
// never loads it.
//
// The decoder library is looked for only in this library's own folder,
// never along the loader's search path.
#include "TarvoPicture.h"

#include "DecoderTable.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <kxplat/BundlePaths.h>
#include <string>
#include "kxplat/QuotedInput.h"

#ifndef TARVOPICTURE_DECODER_LIBRARY
#error "TARVOPICTURE_DECODER_LIBRARY names the decoder library's file"
#endif

namespace {

// An address inside this library: an exported function's address may be
// another copy's (a program's own link wins), this one's never is.
int g_here = 0;

struct Decoder {
    const KXPictureDecoderTable* table = nullptr;
    std::string why;  // why there is no table
};

Decoder load() {
    Decoder d;
    const std::string path = kxplat::FileBesideLibraryHolding(&g_here, TARVOPICTURE_DECODER_LIBRARY);
    if (path.empty()) {
        d.why = "picture decoder library not found: the picture library's folder is unknown";
        return d;
    }
    // Never closed: the video library keeps its state for the program's life.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        d.why = std::string("picture decoder library not loaded: ") + (error ? error : path.c_str());
        return d;
    }
    using TableFunction = const KXPictureDecoderTable* (*)();
    auto tableOf = reinterpret_cast<TableFunction>(dlsym(library, KXPICTURE_DECODER_TABLE_SYMBOL));
    d.table = tableOf != nullptr ? tableOf() : nullptr;
    if (d.table == nullptr) d.why = "picture decoder library not usable: " + kxplat::QuotedName(path);
    return d;
}

// Loads the decoder on the first call (once, whatever the thread); a failed
// load is not tried again, and every later call gives the same reason.
const Decoder& decoder() {
    static const Decoder loaded = [] {
        Decoder d = load();
        if (d.table == nullptr) std::fprintf(stderr, "KXPicture :: %s\n", d.why.c_str());
        return d;
    }();
    return loaded;
}

void start(KXPicture* picture) {
    picture->width = picture->height = 0;
    picture->bitsPerPixel = 0;
    picture->pixels = nullptr;
    picture->error[0] = '\0';
}

int32_t refuse(KXPicture* picture, const std::string& why) {
    std::snprintf(picture->error, sizeof picture->error, "%s", why.c_str());
    return 0;
}

}  // namespace

extern "C" {

int32_t KXPicture_Decode(const uint8_t* data, size_t size, const char* type, KXPicture* picture) {
    if (picture == nullptr) return 0;
    start(picture);
    if (data == nullptr) return refuse(picture, "no picture data");
    const Decoder& d = decoder();
    if (d.table == nullptr) return refuse(picture, d.why);
    return d.table->decode(data, size, type, picture);
}

int32_t KXPicture_DecodeBmp(const uint8_t* data, size_t size, KXPicture* picture) {
    if (picture == nullptr) return 0;
    start(picture);
    if (data == nullptr) return refuse(picture, "no picture data");
    const Decoder& d = decoder();
    if (d.table == nullptr) return refuse(picture, d.why);
    return d.table->decodeBmp(data, size, picture);
}

void KXPicture_Free(KXPicture* picture) {
    if (picture == nullptr) return;
    std::free(picture->pixels);
    picture->pixels = nullptr;
    picture->width = picture->height = 0;
}

}  // extern "C"
