/*
 * Holds each background's pixels and its graphics texture, and offers the resource list as free
 * functions. Loading fills the sizes, flags and optional bitmap but makes no texture;
 * BACKGROUND_INITTEXTURES does that later for the whole list, while ASSIGN makes one at once. The
 * texture is a handle owned by its object, -1 for none, and is released through FREETEXTURE.
 */
#include "world/Background.h"

#include "core/RunnerLog.h"
#include "graphics/GraphicsLayer.h"

namespace tarvo {

TResourceList<CBACKGROUND> BACKGROUND_LIST(BACKGROUND_LIST_VERSION, "__newbackground");

CBACKGROUND::~CBACKGROUND() { FREETEXTURE(); }

void CBACKGROUND::CLEAR() {
    FREETEXTURE();
    bitmap.reset();
    width = height = 0;
    transparent = smooth = preload = false;
}

void CBACKGROUND::ASSIGN(const CBACKGROUND& source) {
    // Without this, CLEAR would wipe the source before it is copied.
    if (&source == this) return;
    CLEAR();
    width = source.width;
    height = source.height;
    transparent = source.transparent;
    smooth = source.smooth;
    preload = source.preload;
    if (source.bitmap) bitmap = CBITMAP32::CREATEDUPLICATE(*source.bitmap);
    // The copy gets its own texture; with a shared handle both objects would free it.
    INITTEXTURE();
}

bool CBACKGROUND::LOADFROMSTREAM(CSTREAM& stream) {
    CLEAR();
    // Fields must be read in the record's order. A wrong version leaves the background empty.
    if (stream.READINTEGER() != BACKGROUND_ITEM_VERSION) return false;
    width = stream.READINTEGER();
    height = stream.READINTEGER();
    transparent = stream.READBOOLEAN();
    smooth = stream.READBOOLEAN();
    preload = stream.READBOOLEAN();
    // A record without an image is valid and leaves bitmap null.
    if (stream.READBOOLEAN()) {
        bitmap = CBITMAP32::CREATEFROMSTREAM(stream);
        if (!bitmap) {
            CLEAR();
            return false;
        }
    }
    return true;
}

void CBACKGROUND::INITTEXTURE() {
    // Drops the old handle first, so repeated calls do not leak textures.
    FREETEXTURE();
    if (!bitmap || !bitmap->present) return;
    texture = GR_TEXTURE_CREATE_DIRECT(*bitmap);
    if (texture < 0) {
        LOG_WARNING("Could not load background", "CBackground.InitTexture");
        return;
    }
    if (preload) GR_TEXTURE_PRELOAD(texture);
}

void CBACKGROUND::FREETEXTURE() {
    if (texture >= 0) GR_TEXTURE_FREE(texture);
    // Makes a second call do nothing.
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
void BACKGROUND_INITTEXTURES() { BACKGROUND_LIST.ForEach([](CBACKGROUND& b) { b.INITTEXTURE(); }); }
void BACKGROUND_FREETEXTURES() { BACKGROUND_LIST.ForEach([](CBACKGROUND& b) { b.FREETEXTURE(); }); }

}  // namespace tarvo
