/*
 * Holds the game's background images: a CBACKGROUND keeps a 32-bit bitmap in memory and, apart
 * from it, the index of a texture that the draw calls use. Pixels come from the package stream, an
 * image file, a caller's bitmap, or a painted colour or gradient. The stream path makes no
 * texture, so after BACKGROUND_LOAD, BACKGROUND_INITTEXTURES has to run before those backgrounds
 * can be drawn. The free functions at the end work on slots of the one shared list,
 * BACKGROUND_LIST.
 */
#include "resources/Background.h"

#include "core/RunnerLog.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/GifReader.h"
#include "resources/Picture.h"

namespace tarvo {

TResourceList<CBACKGROUND> BACKGROUND_LIST(BACKGROUND_LIST_VERSION, "__newbackground");

CBACKGROUND::~CBACKGROUND() { FREETEXTURE(); }

// Puts the fields back to their defaults, the flags included, so a loader that calls this must set
// its flags afterwards.
void CBACKGROUND::CLEAR() {
    FREETEXTURE();
    bitmap.reset();
    width = height = 0;
    transparent = smooth = preload = false;
}

void CBACKGROUND::ASSIGN(const CBACKGROUND& source) {
    // Assigning to itself must stop here: CLEAR would drop the bitmap before it could be copied.
    if (&source == this) return;
    CLEAR();
    // The size comes from the fields and not from the bitmap, because a painted background may
    // store a size that differs from its picture's.
    width = source.width;
    height = source.height;
    transparent = source.transparent;
    smooth = source.smooth;
    preload = source.preload;
    // The copy gets its own bitmap and its own texture, so clearing one background does not take
    // the image away from the other.
    if (source.bitmap) bitmap = CBITMAP32::CREATEDUPLICATE(*source.bitmap);
    INITTEXTURE();
}

// The reads follow the record's field order. Only memory is filled here; the texture stays -1
// until INITTEXTURE runs.
bool CBACKGROUND::LOADFROMSTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != BACKGROUND_ITEM_VERSION) return false;
    width = stream.READINTEGER();
    height = stream.READINTEGER();
    transparent = stream.READBOOLEAN();
    smooth = stream.READBOOLEAN();
    preload = stream.READBOOLEAN();
    // This flag tells whether an image record follows. Without one the load still succeeds, and
    // the background has a size but no bitmap.
    if (stream.READBOOLEAN()) {
        bitmap = CBITMAP32::CREATEFROMSTREAM(stream);
        if (!bitmap) {
            CLEAR();
            return false;
        }
    }
    return true;
}

// The flags are stored as passed, even where alpha keeps them from the pixels.
// BACKGROUND_ADD_ALPHA passes transparent true, smooth false and alpha true: the bitmap is made
// with both off, yet the transparent field ends up true. The alpha argument has no effect on a
// GIF.
bool CBACKGROUND::LOADFROMFILE(const std::string& name, bool transparent_, bool smooth_, bool preload_, bool alpha) {
    const std::string path = RESOURCE_FILE_PATH(name);
    if (!RESOURCE_FILE_EXISTS(path)) return false;
    if (IsGifFileName(path)) {
        // A GIF clears the background first: one that cannot be read leaves
        // it empty.
        CLEAR();
        transparent = transparent_;
        smooth = smooth_;
        preload = preload_;
        if (!LOADGIFFROMFILE(path, transparent_, smooth_)) return false;
    } else {
        std::string error;
        std::unique_ptr<TBITMAP> picture = LoadPictureFile(path, &error);
        if (!picture) {
            REPORT_PICTURE_REFUSED(path, error, "CBackground.LoadFromFile");
            return false;
        }
        // The picture keeps its own alpha channel either way (a picture
        // without one is opaque); without the alpha flag the transparent
        // colour and the smoothing apply on top of it.
        Take(CBITMAP32::CREATEFROMBITMAP(picture.get(), !alpha && transparent_, !alpha && smooth_), transparent_,
             smooth_);
    }
    // Set here for both branches, since Take runs CLEAR and so resets preload, even the value the
    // GIF branch stored earlier. It must come before INITTEXTURE, which reads it.
    preload = preload_;
    INITTEXTURE();
    return true;
}

// Uses the first frame only. A failure returns before Take, so this method by itself changes
// nothing then; on success it leaves preload false and the texture unmade, and LOADFROMFILE
// supplies both.
bool CBACKGROUND::LOADGIFFROMFILE(const std::string& path, bool transparent_, bool smooth_) {
    std::vector<uint8_t> bytes;
    if (!ReadGifBytes(path, bytes, "CBackground.LoadGifFromFile")) return false;
    std::string error;
    const std::vector<std::unique_ptr<TGifImage>> images = ReadGifFrames(bytes, false, &error);
    if (images.empty()) {
        REPORT_PICTURE_REFUSED(path, error, "CBackground.LoadGifFromFile");
        return false;
    }
    Take(CBITMAP32::CREATEFROMGIF(images[0].get(), transparent_, smooth_), transparent_, smooth_);
    return true;
}

// The image must not be null, as its size is read without a check. Callers set preload and call
// INITTEXTURE afterwards.
void CBACKGROUND::Take(std::unique_ptr<CBITMAP32> image, bool transparent_, bool smooth_) {
    CLEAR();
    transparent = transparent_;
    smooth = smooth_;
    // The size is read before the move, which leaves image empty.
    width = image->width;
    height = image->height;
    bitmap = std::move(image);
}

void CBACKGROUND::CREATEFROMBITMAP(const TBITMAP* source, bool transparent_, bool smooth_, bool preload_, bool alpha) {
    // A 32-bit bitmap keeps its alpha either way; a 24-bit one is opaque.
    (void)alpha;
    Take(CBITMAP32::CREATEFROMBITMAP(source, transparent_, smooth_), transparent_, smooth_);
    preload = preload_;
    INITTEXTURE();
}

// Width and height are the arguments, also where the picture is larger (it
// is at least 1 x 1); the texture takes the picture's own size.
void CBACKGROUND::TakePainted(std::unique_ptr<CBITMAP32> image, int32_t w, int32_t h, bool preload_) {
    // Take writes the picture's own size, so the arguments have to be stored after it. For 0 x 0
    // the picture is 1 x 1 and the background still reports 0 x 0.
    Take(std::move(image), false, false);
    width = w;
    height = h;
    preload = preload_;
    INITTEXTURE();
}

void CBACKGROUND::CREATECOLOR(int32_t w, int32_t h, TGRAPHICSCOLOR color, bool preload_) {
    TakePainted(CBITMAP32::CREATECOLOR(w, h, color), w, h, preload_);
}

void CBACKGROUND::CREATEGRADIENT(int32_t w, int32_t h, TGRAPHICSCOLOR color1, TGRAPHICSCOLOR color2, int32_t kind,
                                 bool preload_) {
    TakePainted(CBITMAP32::CREATEGRADIENT(w, h, color1, color2, kind), w, h, preload_);
}

// Does nothing unless both backgrounds have a bitmap; otherwise the texture is made anew after the
// alpha change.
void CBACKGROUND::SETALPHAFROMBACKGROUND(const CBACKGROUND& other) {
    if (!bitmap || !other.bitmap) return;
    bitmap->SETALPHAFROMBITMAP(other.bitmap.get());
    INITTEXTURE();
}

std::unique_ptr<TBITMAP> CBACKGROUND::GETBITMAP24() const { return bitmap ? bitmap->CREATEBITMAP24() : nullptr; }

// Built afresh for each draw call, so it carries the current texture index, which changes whenever
// INITTEXTURE runs. The stored width and height are passed, not the bitmap's.
TTEXTUREDRAW CBACKGROUND::Drawer() const { return {texture, smooth, 0, 0, width, height}; }

void CBACKGROUND::DRAWSIMPLE(double x, double y) const {
    Drawer().Simple(x, y);
}

void CBACKGROUND::DRAW(double x, double y, double xscale, double yscale, double angle, TGRAPHICSCOLOR color,
                       double alpha) const {
    Drawer().Draw(x, y, xscale, yscale, angle, color, alpha);
}

void CBACKGROUND::DRAWSTRETCHED(double x, double y, double w, double h, TGRAPHICSCOLOR color, double alpha) const {
    Drawer().Stretched(x, y, w, h, color, alpha);
}

void CBACKGROUND::DRAWPART(double left, double top, double w, double h, double x, double y, double xscale,
                           double yscale, TGRAPHICSCOLOR color, double alpha) const {
    Drawer().Part(left, top, w, h, x, y, xscale, yscale, color, alpha);
}

void CBACKGROUND::DRAWGENERAL(double left, double top, double w, double h, double x, double y, double xscale,
                              double yscale, double angle, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3,
                              TGRAPHICSCOLOR c4, double alpha) const {
    Drawer().General(left, top, w, h, x, y, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}

void CBACKGROUND::DRAWTILED(bool htiled, double x, double y, double xscale, double yscale, bool vtiled,
                            double regionLeft, double regionTop, double regionWidth, double regionHeight,
                            TGRAPHICSCOLOR color, double alpha) const {
    Drawer().Tiled(htiled, x, y, xscale, yscale, vtiled, regionLeft, regionTop, regionWidth, regionHeight, color,
                   alpha);
}

// Can be called repeatedly: the old texture is released first, so none is left behind. Without a
// bitmap the index simply stays -1.
void CBACKGROUND::INITTEXTURE() {
    FREETEXTURE();
    if (!bitmap) return;
    // The surface holds the image's own width x height (the background's
    // stored size may differ from it).
    if (bitmap->surface == nullptr) MakeBitmapSurface(*bitmap, transparent);
    texture = GR_TEXTURE_CREATE_DIRECT(*bitmap);
    // A negative index means there is no texture. The bitmap is kept, so a later call can try
    // again.
    if (texture < 0) {
        LOG_WARNING("Could not init texture", "CBackground.InitTexture");
        return;
    }
    if (preload) GR_TEXTURE_PRELOAD(texture);
}

// Index 0 is a valid texture, hence the test for >= 0. Resetting to -1 makes a second call
// harmless, as when CLEAR is followed by the destructor.
void CBACKGROUND::FREETEXTURE() {
    if (texture >= 0) GR_TEXTURE_FREE(texture);
    texture = -1;
}

void BACKGROUND_INIT() { BACKGROUND_LIST.Init(); }
bool BACKGROUND_LOAD(CSTREAM& stream) {
    return BACKGROUND_LIST.Load(stream, [](CBACKGROUND& b, CSTREAM& st) { return b.LOADFROMSTREAM(st); });
}
bool BACKGROUND_EXISTS(int32_t index) { return BACKGROUND_LIST.Exists(index); }
std::string BACKGROUND_NAME(int32_t index) { return BACKGROUND_LIST.Name(index); }
int32_t BACKGROUND_FIND(const std::string& name) { return BACKGROUND_LIST.Find(name); }
CBACKGROUND* BACKGROUND_DATA(int32_t index) { return BACKGROUND_LIST.Data(index); }
int32_t BACKGROUND_ADDEMPTY() { return BACKGROUND_LIST.AddEmpty(); }
int32_t BACKGROUND_DUPLICATE(int32_t index) { return BACKGROUND_LIST.Duplicate(index); }
bool BACKGROUND_ASSIGN(int32_t destination, int32_t source) { return BACKGROUND_LIST.Assign(destination, source); }
bool BACKGROUND_DELETE(int32_t index) { return BACKGROUND_LIST.Delete(index); }
// Makes the textures from the bitmaps in memory, so it serves both after BACKGROUND_LOAD and after
// BACKGROUND_FREETEXTURES.
void BACKGROUND_INITTEXTURES() { BACKGROUND_LIST.ForEach([](CBACKGROUND& b) { b.INITTEXTURE(); }); }
int32_t BACKGROUND_ADD(const std::string& name, bool transparent, bool smooth, bool preload) {
    return BACKGROUND_LIST.AddLoaded(
        [&](CBACKGROUND& b) { return b.LOADFROMFILE(name, transparent, smooth, preload, false); });
}
int32_t BACKGROUND_ADD_ALPHA(const std::string& name, bool preload) {
    return BACKGROUND_LIST.AddLoaded([&](CBACKGROUND& b) { return b.LOADFROMFILE(name, true, false, preload, true); });
}
// The replacements load into a deleted slot too: it comes alive with an
// empty name (and stays so when the load fails).
bool BACKGROUND_REPLACE(int32_t index, const std::string& name, bool transparent, bool smooth, bool preload) {
    // Revive gives null for an index it cannot use, and the result is then false without touching
    // the file.
    CBACKGROUND* b = BACKGROUND_LIST.Revive(index);
    return b != nullptr && b->LOADFROMFILE(name, transparent, smooth, preload, false);
}
bool BACKGROUND_REPLACE_ALPHA(int32_t index, const std::string& name, bool preload) {
    CBACKGROUND* b = BACKGROUND_LIST.Revive(index);
    return b != nullptr && b->LOADFROMFILE(name, true, false, preload, true);
}
// Releases textures only; the bitmaps, sizes and flags stay.
void BACKGROUND_FREETEXTURES() { BACKGROUND_LIST.ForEach([](CBACKGROUND& b) { b.FREETEXTURE(); }); }

}  // namespace tarvo
