/*
 * Builds sprites from package records, image files, bitmaps or other sprites, and derives from
 * their frames the textures for drawing and the box and masks for collisions. A build fills the
 * frames and settings first and then calls Rebuild; a package record brings its own box and leaves
 * the textures to a later INITTEXTURE. Masks are only requested by CREATEMASK and are made from
 * the frames when first read, so code that changes pixels must decide whether they are made before
 * or after the change. Drawing passes through Drawer, which picks the texture, and the free
 * functions at the end apply all this to SPRITE_LIST.
 */
#include "resources/Sprite.h"

#include "core/RunnerLog.h"
#include "graphics/GraphicsLayer.h"
#include "graphics/GifReader.h"
#include "resources/Picture.h"

#include <algorithm>

namespace tarvo {

TResourceList<CSPRITE> SPRITE_LIST(SPRITE_LIST_VERSION, "__newsprite");

// Textures are held as plain ids, so they must be freed by hand; frames and masks go with their
// members.
CSPRITE::~CSPRITE() { FREETEXTURE(); }

void CSPRITE::CLEAR() {
    // The ids must be freed before the vector holding them is emptied, or the textures could no
    // longer be reached.
    FREETEXTURE();
    textures.clear();
    frames.clear();
    FREEMASK();
    bbox_mode = 0;
    bbox = TRECT {};
    frame_count = 0;
    width = height = 1;
    xorigin = yorigin = 0;
    precise = true;
    transparent = true;
    smooth = false;
    preload = true;
}

// Copies the frames deeply and makes textures and masks anew, so the two sprites share nothing.
// The box is copied, not computed, which keeps one set by hand in mode 2.
void CSPRITE::ASSIGN(const CSPRITE& source) {
    if (&source == this) return;
    CLEAR();
    width = source.width;
    height = source.height;
    bbox = source.bbox;
    transparent = source.transparent;
    smooth = source.smooth;
    preload = source.preload;
    bbox_mode = source.bbox_mode;
    precise = source.precise;
    xorigin = source.xorigin;
    yorigin = source.yorigin;
    frame_count = source.frame_count;
    // A missing frame stays a null entry, so that the frame numbers still agree with frame_count.
    for (const auto& f : source.frames) frames.push_back(f ? CBITMAP32::CREATEDUPLICATE(*f) : nullptr);
    INITTEXTURE();
    CREATEMASK();
}

bool CSPRITE::LOADFROMSTREAM(CSTREAM& stream) {
    CLEAR();
    if (stream.READINTEGER() != SPRITE_ITEM_VERSION) return false;
    width = stream.READINTEGER();
    height = stream.READINTEGER();
    // The record stores the box as left, right, bottom, top, which is not the order of TRECT; the
    // reads must keep this order.
    bbox.left = stream.READINTEGER();
    bbox.right = stream.READINTEGER();
    bbox.bottom = stream.READINTEGER();
    bbox.top = stream.READINTEGER();
    transparent = stream.READBOOLEAN();
    smooth = stream.READBOOLEAN();
    preload = stream.READBOOLEAN();
    bbox_mode = stream.READINTEGER();
    precise = stream.READBOOLEAN();
    xorigin = stream.READINTEGER();
    yorigin = stream.READINTEGER();
    const int32_t n = stream.READINTEGER();
    // The product is taken in 64 bits: 65536 x 65536 is 2^32, which does not fit in 32 bits and
    // could slip past the limit.
    if (width < 0 || height < 0 || static_cast<int64_t>(width) * height > kMaxBitmapPixels || n < 0) {
        CLEAR();
        return false;
    }
    // A frame count the bytes left cannot hold is the read that ends early,
    // raised before any frame is made.
    if (!stream.CountFits(n, 4)) {
        CLEAR();
        throw StreamReadError("Stream read error: frame count");
    }
    for (int32_t f = 0; f < n; ++f) {
        auto frame = CBITMAP32::CREATEFROMSTREAM(stream);
        // Every frame holds width x height pixels: the masks and the drawing
        // read them so. (An empty frame of a sprite of no size is harmless.)
        const bool empty = width == 0 || height == 0;
        if (!frame || (frame->present ? (frame->width != width || frame->height != height) : !empty)) {
            CLEAR();
            return false;
        }
        frames.push_back(std::move(frame));
    }
    // Set only once every frame has been accepted. No textures are made here, so GETTEXTURE
    // answers -1 until INITTEXTURE runs.
    frame_count = n;
    CREATEMASK();
    return true;
}

// Picks the reader by file name; a GIF brings its own frame count, so frames and alpha apply only
// to the strip reader. The parameter frames hides the member of that name here.
bool CSPRITE::LOADFROMFILE(const std::string& name, int32_t frames, bool precise_, bool transparent_, bool smooth_,
                           bool preload_, int32_t xorigin_, int32_t yorigin_, bool alpha) {
    const std::string path = RESOURCE_FILE_PATH(name);
    if (!RESOURCE_FILE_EXISTS(path)) return false;
    const bool loaded = IsGifFileName(path) ? LOADGIFFROMFILE(path, transparent_, smooth_)
                                            : LOADSTRIPFROMFILE(path, frames, transparent_, smooth_, alpha);
    if (!loaded) return false;
    bbox_mode = 0;
    // Must follow the reader, whose CLEAR puts every setting back to its start value, and precede
    // Rebuild, which reads precise, transparent and preload.
    SetBuildFlags(precise_, transparent_, smooth_, preload_, xorigin_, yorigin_);
    Rebuild();
    return true;
}

void CSPRITE::SetBuildFlags(bool precise_, bool transparent_, bool smooth_, bool preload_, int32_t xorigin_,
                            int32_t yorigin_) {
    precise = precise_;
    transparent = transparent_;
    smooth = smooth_;
    preload = preload_;
    xorigin = xorigin_;
    yorigin = yorigin_;
}

// Expects frames, frame_count, size and flags to be final. Any change to the number of frames must
// end here, since INITTEXTURE sizes the texture list by frame_count.
void CSPRITE::Rebuild() {
    INITTEXTURE();
    COMPUTEBOUNDINGBOX();
    CREATEMASK();
}

// Fills frames and size only; the caller sets the remaining flags and calls Rebuild. The picture
// is read and checked before CLEAR, so a refusal leaves the old sprite whole.
bool CSPRITE::LOADSTRIPFROMFILE(const std::string& path, int32_t frames_, bool transparent_, bool smooth_,
                                bool alpha) {
    std::string error;
    std::unique_ptr<CBITMAP32> whole = LoadPictureBitmap(path, transparent_, smooth_, alpha, &error);
    if (!whole) {
        REPORT_PICTURE_REFUSED(path, error, "CSprite.LoadStripFromFile");
        return false;
    }
    // A count of zero or less means the whole picture is one frame.
    const int32_t n = frames_ <= 0 ? 1 : frames_;
    // More frames than columns would make frames of no width by the million.
    if (n > whole->width) {
        REPORT_PICTURE_REFUSED(path, "it is narrower than its " + std::to_string(n) + " frames",
                               "CSprite.LoadStripFromFile");
        return false;
    }
    CLEAR();
    transparent = transparent_;
    smooth = smooth_;
    frame_count = n;
    // Whole division drops the columns left over: a picture 100 wide with 3 frames gives frames 33
    // wide starting at 0, 33 and 66, and column 99 is not used.
    width = whole->width / n;
    height = whole->height;
    for (int32_t f = 0; f < n; ++f)
        frames.push_back(CBITMAP32::CREATEDUPLICATEPART(*whole, f * width, 0, width, height));
    return true;
}

bool CSPRITE::LOADGIFFROMFILE(const std::string& path, bool transparent_, bool smooth_) {
    transparent = transparent_;
    smooth = smooth_;
    std::vector<uint8_t> bytes;
    if (!ReadGifBytes(path, bytes, "CSprite.LoadGifFromFile")) return false;
    std::string error;
    std::vector<std::unique_ptr<TGifImage>> images = ReadGifFrames(bytes, true, &error);
    if (images.empty()) {
        REPORT_PICTURE_REFUSED(path, error, "CSprite.LoadGifFromFile");
        // A GIF that cannot be read leaves a sprite of no frames (its size
        // and origin stay); its old frames, textures and masks are released.
        FREETEXTURE();
        textures.clear();
        frames.clear();
        FREEMASK();
        frame_count = 0;
        // Without frames the box becomes empty for a transparent sprite, the full size for an
        // opaque one or in mode 1, and stays as it is in mode 2.
        COMPUTEBOUNDINGBOX();
        return false;
    }
    CLEAR();
    // Set again because CLEAR has just reset both, and the frames below are converted with them.
    transparent = transparent_;
    smooth = smooth_;
    // The first image gives the size of the whole sprite.
    width = images[0]->width;
    height = images[0]->height;
    for (const auto& image : images) frames.push_back(CBITMAP32::CREATEFROMGIF(image.get(), transparent, smooth));
    frame_count = int32_t(frames.size());
    COMPUTEBOUNDINGBOX();
    return true;
}

void CSPRITE::CREATEFROMBITMAP(const TBITMAP* bitmap, bool precise_, bool transparent_, bool smooth_,
                               bool preload_, int32_t xorigin_, int32_t yorigin_, bool alpha) {
    CLEAR();
    // A null bitmap leaves the sprite cleared, with no frames.
    if (bitmap == nullptr) return;
    frame_count = 1;
    width = bitmap->width;
    height = bitmap->height;
    // The flags come before the frame is made, because its conversion takes transparent and
    // smooth.
    SetBuildFlags(precise_, transparent_, smooth_, preload_, xorigin_, yorigin_);
    // A 32-bit bitmap keeps its alpha either way; a 24-bit one is opaque.
    (void)alpha;
    frames.push_back(CBITMAP32::CREATEFROMBITMAP(bitmap, transparent, smooth));
    Rebuild();
}

// Appends one frame, converted with the sprite's own transparent and smooth. The first frame of an
// empty sprite decides the size; a later one is stretched to it, so a 64x64 bitmap added to a
// 32x32 sprite becomes 32x32.
void CSPRITE::ADDFROMBITMAP(const TBITMAP* bitmap, bool alpha) {
    if (bitmap == nullptr) return;
    (void)alpha;  // as in CREATEFROMBITMAP
    if (frame_count == 0) {
        width = bitmap->width;
        height = bitmap->height;
    }
    std::unique_ptr<CBITMAP32> frame = CBITMAP32::CREATEFROMBITMAP(bitmap, transparent, smooth);
    // Made gives a frame of any other size an empty mask, so the sizes must agree.
    frame->STRETCH(width, height);
    frames.push_back(std::move(frame));
    frame_count = int32_t(frames.size());
    Rebuild();
}

// Appends copies of all frames of the other sprite, stretched to this one's size. Adding a sprite
// of 3 frames to itself gives 6: the copies wait in a separate list, so the frames being read do
// not change during the loop.
void CSPRITE::ADDFROMSPRITE(const CSPRITE& other) {
    if (frame_count == 0) {
        width = other.width;
        height = other.height;
    }
    // Copies first: the other sprite may be this one.
    std::vector<std::unique_ptr<CBITMAP32>> added;
    for (int32_t f = 0; f < other.frame_count; ++f) {
        const CBITMAP32* source = other.frames[size_t(f)].get();
        // A missing frame is added as an empty bitmap, so the frames after it keep their order.
        auto copy = source ? CBITMAP32::CREATEDUPLICATE(*source) : std::make_unique<CBITMAP32>();
        copy->STRETCH(width, height);
        added.push_back(std::move(copy));
    }
    for (auto& a : added) frames.push_back(std::move(a));
    frame_count = int32_t(frames.size());
    Rebuild();
}

// Frames of the other sprite repeat when it has fewer: with 5 frames here and 2 there, they are
// used as 0, 1, 0, 1, 0. The bounding box is not computed again.
void CSPRITE::SETALPHAFROMSPRITE(const CSPRITE& other) {
    if (other.frame_count <= 0) return;
    // The masks stay those of the frames before the change.
    masks.MakeNow();
    for (int32_t f = 0; f < frame_count; ++f)
        if (frames[size_t(f)]) frames[size_t(f)]->SETALPHAFROMBITMAP(other.frames[size_t(f % other.frame_count)].get());
    // The textures were made from the old pixels, so they are made again.
    INITTEXTURE();
}

std::unique_ptr<TBITMAP> CSPRITE::GETBITMAP24(int32_t frame) const {
    if (frame < 0 || frame >= frame_count || !frames[size_t(frame)]) return nullptr;
    return frames[size_t(frame)]->CREATEBITMAP24();
}

// Gathers the texture, origin and size that every draw needs. GETTEXTURE wraps the frame, so frame
// 7 of a sprite with 3 frames draws frame 1; the texture is -1 when none is loaded.
TTEXTUREDRAW CSPRITE::Drawer(int32_t frame) const {
    return {GETTEXTURE(frame), smooth, double(xorigin), double(yorigin), width, height};
}

void CSPRITE::DRAWSIMPLE(int32_t frame, double x, double y) const {
    if (frame_count > 0) Drawer(frame).Simple(x, y);
}

void CSPRITE::DRAW(int32_t frame, double x, double y, double xscale, double yscale, double angle,
                   TGRAPHICSCOLOR color, double alpha) const {
    if (frame_count > 0) Drawer(frame).Draw(x, y, xscale, yscale, angle, color, alpha);
}

void CSPRITE::DRAWSTRETCHED(int32_t frame, double x, double y, double w, double h, TGRAPHICSCOLOR color,
                            double alpha) const {
    if (frame_count > 0) Drawer(frame).Stretched(x, y, w, h, color, alpha);
}

void CSPRITE::DRAWPART(int32_t frame, double left, double top, double w, double h, double x, double y, double xscale,
                       double yscale, TGRAPHICSCOLOR color, double alpha) const {
    if (frame_count > 0) Drawer(frame).Part(left, top, w, h, x, y, xscale, yscale, color, alpha);
}

void CSPRITE::DRAWGENERAL(int32_t frame, double left, double top, double w, double h, double x, double y,
                          double xscale, double yscale, double angle, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2,
                          TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha) const {
    if (frame_count > 0) Drawer(frame).General(left, top, w, h, x, y, xscale, yscale, angle, c1, c2, c3, c4, alpha);
}

void CSPRITE::DRAWTILED(int32_t frame, bool htiled, double x, double y, double xscale, double yscale, bool vtiled,
                        double regionLeft, double regionTop, double regionWidth, double regionHeight,
                        TGRAPHICSCOLOR color, double alpha) const {
    if (frame_count > 0)
        Drawer(frame).Tiled(htiled, x, y, xscale, yscale, vtiled, regionLeft, regionTop, regionWidth, regionHeight,
                            color, alpha);
}

// Drops the masks and the flag together, so that mask_present is true only while masks are
// requested or made.
void CSPRITE::FREEMASK() {
    masks.clear();
    mask_present = false;
}

// Throws away the old masks and requests new ones when the sprite is precise, transparent and has
// frames. mask_present is set at the request, before any mask exists.
void CSPRITE::CREATEMASK() {
    if (mask_present) FREEMASK();
    if (!precise || !transparent || frame_count == 0) return;
    masks.Request();
    mask_present = true;
}

// Old masks are dropped and the flag raised under the lock, so a thread inside Made finishes its
// work first. The pixels are not read here.
void CSPRITEMASKS::Request() {
    const std::lock_guard<std::mutex> lock(making_);
    masks_.clear();
    pending_.store(true, std::memory_order_release);
}

// Also cancels a request not yet served, so the next read finds an empty list.
void CSPRITEMASKS::clear() {
    const std::lock_guard<std::mutex> lock(making_);
    masks_.clear();
    pending_.store(false, std::memory_order_release);
}

// Makes waiting masks once, even when several threads ask together. The reference is used after
// the lock is released, so Request, clear and changes to the frames must not overlap with a thread
// that reads masks.
std::vector<CMASK>& CSPRITEMASKS::Made() const {
    // The quick way out takes no lock: reading false with acquire pairs with the release store at
    // the end, so the finished masks are visible.
    if (!pending_.load(std::memory_order_acquire)) return masks_;
    const std::lock_guard<std::mutex> lock(making_);
    // Another thread may have made the masks while this one waited. The lock already orders the
    // memory, so a relaxed read is enough.
    if (!pending_.load(std::memory_order_relaxed)) return masks_;
    const CSPRITE& s = owner_;
    masks_.resize(static_cast<size_t>(s.frame_count));
    for (int32_t f = 0; f < s.frame_count; ++f) {
        CMASK& m = masks_[static_cast<size_t>(f)];
        m.assign(static_cast<size_t>(s.width), std::vector<bool>(static_cast<size_t>(s.height), false));
        const CBITMAP32* b = static_cast<size_t>(f) < s.frames.size() ? s.frames[static_cast<size_t>(f)].get() : nullptr;
        // A frame that is missing or of another size keeps its mask all false, so no pixel of it
        // counts as solid; reading its pixels by the sprite's size could leave the buffer.
        if (b == nullptr || !b->present || b->width != s.width || b->height != s.height) continue;
        for (int32_t x = 0; x < s.width; ++x) {
            std::vector<bool>& column = m[static_cast<size_t>(x)];
            // The bitmap is stored row by row but the mask column by column: in a sprite 4 wide,
            // pixel (1, 2) is pixels[9] and goes to m[1][2]. Any nonzero top byte sets the mask,
            // so even a value of 1 is solid.
            for (int32_t y = 0; y < s.height; ++y)
                column[static_cast<size_t>(y)] = (b->pixels[static_cast<size_t>(y) * s.width + x] >> 24) != 0;
        }
    }
    // Lowered last: a thread that sees false returns the masks without locking, so they must be
    // complete by then.
    pending_.store(false, std::memory_order_release);
    return masks_;
}

// Mode 2 keeps the box set by hand, mode 1 takes the full frame, and mode 0 joins the boxes of all
// frames, or takes the full frame when the sprite is opaque. Both bounds are included, so a frame
// 32 wide ends at 31.
void CSPRITE::COMPUTEBOUNDINGBOX() {
    if (bbox_mode == 2) return;
    if (!transparent || bbox_mode == 1) {
        bbox = TRECT {0, 0, width - 1, height - 1};
        return;
    }
    if (frame_count == 0) {
        bbox = TRECT {};
        return;
    }
    // Starts inside out, so that the first frame replaces all four sides. At 32x32 it is (31, 31,
    // 0, 0); frames covering columns 5 to 10 and 8 to 20 then give left 5 and right 20.
    TRECT box {width - 1, height - 1, 0, 0};
    for (const auto& f : frames) {
        if (!f) continue;
        TRECT b = f->BOUNDINGBOX();
        box.left = std::min(box.left, b.left);
        box.top = std::min(box.top, b.top);
        box.right = std::max(box.right, b.right);
        box.bottom = std::max(box.bottom, b.bottom);
    }
    bbox = box;
}

// Ignores an unknown mode. Changing to mode 2 keeps the current box, as the starting point for
// SET_BOUNDINGBOX.
void CSPRITE::SET_BOUNDINGBOXMODE(int32_t mode) {
    if (mode < 0 || mode > 2 || mode == bbox_mode) return;
    bbox_mode = mode;
    COMPUTEBOUNDINGBOX();
}

// Has an effect only in mode 2, so the mode must be set first.
void CSPRITE::SET_BOUNDINGBOX(const TRECT& box) {
    if (bbox_mode == 2) bbox = box;
}

void CSPRITE::SET_COLLISIONCHECKING(bool on) {
    if (on == precise) return;
    precise = on;
    // Serves both directions: with precise off, it frees the masks and requests none.
    CREATEMASK();
}

// Does not wrap the frame, unlike GETTEXTURE: a frame outside the range gives an empty box.
TRECT CSPRITE::GETBOUNDINGBOXIMG(int32_t frame) const {
    if (frame < 0 || frame >= frame_count || !frames[static_cast<size_t>(frame)]) return TRECT {};
    return frames[static_cast<size_t>(frame)]->BOUNDINGBOX();
}

int32_t CSPRITE::WrapFrame(int32_t frame) const {
    if (frame_count <= 0) return -1;
    int32_t f = frame % frame_count;
    // The remainder keeps the sign of the frame in C++: with 4 frames, -1 gives -1, which becomes
    // 3.
    return f < 0 ? f + frame_count : f;
}

// Makes one texture for each frame, replacing the old ones. It reads frames up to frame_count, so
// the two must agree before the call.
void CSPRITE::INITTEXTURE() {
    FREETEXTURE();
    // Each entry starts at -1, so a missing frame still holds its place and the texture index
    // equals the frame number.
    textures.assign(static_cast<size_t>(frame_count), -1);
    for (int32_t f = 0; f < frame_count; ++f) {
        CBITMAP32* b = frames[static_cast<size_t>(f)].get();
        if (b == nullptr) continue;
        MakeBitmapSurface(*b, transparent);
        const int32_t id = GR_TEXTURE_CREATE_DIRECT(*b);
        textures[static_cast<size_t>(f)] = id;
        // A texture that fails keeps -1 and the remaining frames are still tried.
        if (id == -1) {
            LOG_WARNING("Could not load sprite", "CSprite.InitTexture");
            continue;
        }
        if (preload) GR_TEXTURE_PRELOAD(id);
    }
}

// The list keeps its length and each entry becomes -1, so a second call, such as from the
// destructor, frees nothing twice.
void CSPRITE::FREETEXTURE() {
    for (int32_t& t : textures) {
        if (t >= 0) GR_TEXTURE_FREE(t);
        t = -1;
    }
}

int32_t CSPRITE::GETTEXTURE(int32_t frame) const {
    const int32_t f = WrapFrame(frame);
    // The list is still empty for a sprite just read from a package, so its size is checked too.
    return f < 0 || static_cast<size_t>(f) >= textures.size() ? -1 : textures[static_cast<size_t>(f)];
}

void SPRITE_INIT() { SPRITE_LIST.Init(); }
bool SPRITE_LOAD(CSTREAM& stream) {
    return SPRITE_LIST.Load(stream, [](CSPRITE& s, CSTREAM& st) { return s.LOADFROMSTREAM(st); });
}
bool SPRITE_EXISTS(int32_t index) { return SPRITE_LIST.Exists(index); }
std::string SPRITE_NAME(int32_t index) { return SPRITE_LIST.Name(index); }
int32_t SPRITE_FIND(const std::string& name) { return SPRITE_LIST.Find(name); }
CSPRITE* SPRITE_DATA(int32_t index) { return SPRITE_LIST.Data(index); }
int32_t SPRITE_ADDEMPTY() { return SPRITE_LIST.AddEmpty(); }
int32_t SPRITE_DUPLICATE(int32_t index) { return SPRITE_LIST.Duplicate(index); }
bool SPRITE_ASSIGN(int32_t destination, int32_t source) { return SPRITE_LIST.Assign(destination, source); }
bool SPRITE_DELETE(int32_t index) { return SPRITE_LIST.Delete(index); }
// Needed after SPRITE_LOAD, which makes no textures, and after SPRITE_FREETEXTURES.
void SPRITE_INITTEXTURES() { SPRITE_LIST.ForEach([](CSPRITE& s) { s.INITTEXTURE(); }); }
int32_t SPRITE_ADD(const std::string& name, int32_t frames, bool precise, bool transparent, bool smooth, bool preload,
                   int32_t xorigin, int32_t yorigin) {
    return SPRITE_LIST.AddLoaded([&](CSPRITE& s) {
        return s.LOADFROMFILE(name, frames, precise, transparent, smooth, preload, xorigin, yorigin, false);
    });
}
// The alpha variant fixes transparent on and smooth off, and asks the strip reader for the
// picture's own alpha.
int32_t SPRITE_ADD_ALPHA(const std::string& name, int32_t frames, bool precise, bool preload, int32_t xorigin,
                         int32_t yorigin) {
    return SPRITE_LIST.AddLoaded([&](CSPRITE& s) {
        return s.LOADFROMFILE(name, frames, precise, true, false, preload, xorigin, yorigin, true);
    });
}
// The replacements load into a deleted slot too: it comes alive with an
// empty name (and stays so when the load fails).
bool SPRITE_REPLACE(int32_t index, const std::string& name, int32_t frames, bool precise, bool transparent,
                    bool smooth, bool preload, int32_t xorigin, int32_t yorigin) {
    CSPRITE* s = SPRITE_LIST.Revive(index);
    // Revive may give null; the answer is then false and no file is read.
    return s != nullptr && s->LOADFROMFILE(name, frames, precise, transparent, smooth, preload, xorigin, yorigin, false);
}
bool SPRITE_REPLACE_ALPHA(int32_t index, const std::string& name, int32_t frames, bool precise, bool preload,
                          int32_t xorigin, int32_t yorigin) {
    CSPRITE* s = SPRITE_LIST.Revive(index);
    return s != nullptr && s->LOADFROMFILE(name, frames, precise, true, false, preload, xorigin, yorigin, true);
}
// Frames and masks stay, so SPRITE_INITTEXTURES can make the textures again without loading.
void SPRITE_FREETEXTURES() { SPRITE_LIST.ForEach([](CSPRITE& s) { s.FREETEXTURE(); }); }

}  // namespace tarvo
