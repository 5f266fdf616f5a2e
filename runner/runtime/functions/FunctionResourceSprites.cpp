// The sprite and background resource built-ins: queries, settings, new
// sprites and backgrounds from the screen, a surface, a colour, a gradient or
// a picture file, the list operations and saving a frame as a BMP file.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>

#include "core/PlatformBitmap.h"
#include "functions/FunctionLibraries.h"
#include "functions/Arguments.h"
#include "functions/FunctionRows.h"
#include "graphics/SaveBitmap.h"
#include "graphics/Bitmap32.h"
#include "graphics/GraphicsLayer.h"
#include "lang/Errors.h"
#include "lang/Value.h"
#include "resources/Background.h"
#include "resources/Sprite.h"

namespace tarvo {
namespace {

// A size of no more than the largest texture each way and the bitmap pixel
// limit in all.
bool sizeWithinLimits(int32_t w, int32_t h) {
    // The side is held in 64 bits so that the comparisons and the product below are all made in
    // the wider type.
    const int64_t side = GRAPHICS().TextureMaxSize();
    // The product is widened before multiplying. 65536 x 65536 is 4294967296, which does not fit
    // in 32 bits and could slip under the pixel limit if it wrapped. Negative sizes pass the side
    // tests, so the two callers check the sign first.
    return w <= side && h <= side && int64_t(w) * h <= kMaxBitmapPixels;
}
// A size that game code asks for: at least one pixel and within the limits.
// Anything else makes an empty resource rather than a huge or failing
// allocation.
bool sizeUsable(int32_t w, int32_t h) { return w > 0 && h > 0 && sizeWithinLimits(w, h); }
// A screen rectangle to read: a usable size (also one of no width or
// height) whose far edges stay within 32 bits (one that does not lies off
// every screen).
bool screenRectangleUsable(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Zero is allowed here, unlike in sizeUsable; a negative width or height is not.
    const bool size = w >= 0 && h >= 0 && sizeWithinLimits(w, h);
    // The far edges are added in 64 bits. With x at 2147483647 and a width of 1, the sum is
    // 2147483648 and the rectangle is refused, where a 32-bit sum would overflow. A negative x is
    // fine: -10 with a width of 20 ends at 10.
    return size && int64_t(x) + w <= INT32_MAX && int64_t(y) + h <= INT32_MAX;
}

// The screen's rectangle (none for an unusable size or nothing read; one of
// no width or height is a picture without pixels), or the part of the
// rectangle on surface `id`, which is never larger than the surface (none
// for a surface that does not exist, or a part without pixels or beyond the
// limits).
std::unique_ptr<TBITMAP> readScreen(int32_t x, int32_t y, int32_t w, int32_t h) {
    // The test comes before the read, so a huge width or height from game code does not get as far
    // as a screenshot.
    if (!screenRectangleUsable(x, y, w, h)) return nullptr;
    return GR_D3D_SCREENSHOT_PART(x, y, w, h);
}
std::unique_ptr<TBITMAP> readSurface(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h) {
    // A missing surface gives the same null as a failed read, and the callers treat the two alike.
    if (!GR_SURFACE_EXISTS(id)) return nullptr;
    std::unique_ptr<TBITMAP> image = GR_SURFACE_SCREENSHOT_PART(id, x, y, w, h);
    // The size is tested after the read, on the picture that came back, because the part may be
    // smaller than the one asked for. Asking for 5000 x 5000 of a 640 x 480 surface is thus judged
    // by the smaller picture. Returning null here also frees the rejected image.
    if (image && !sizeUsable(image->width, image->height)) return nullptr;
    return image;
}

// ---- Sprite queries ---------------------------------------------------------------------

RVALUE F_SPRITEEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return truth(SPRITE_EXISTS(rounded(a[0]))); }
// No existence test is made, so the text for a missing sprite is up to SPRITE_NAME.
RVALUE F_SPRITENAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return text(SPRITE_NAME(rounded(a[0]))); }

// One property of an existing sprite, else -1.
template <typename Get>
RVALUE spriteProperty(const RVALUE& ind, Get get) {
    // SPRITE_DATA is asked just for an index that SPRITE_EXISTS accepts; any other index becomes
    // null and gives -1.
    const CSPRITE* s = SPRITE_EXISTS(rounded(ind)) ? SPRITE_DATA(rounded(ind)) : nullptr;
    // The conversion to double lets one template serve getters of different types. The -1 can also
    // be a real value: after sprite_set_offset has stored an origin of -1, sprite_get_xoffset
    // gives the same number as for a missing sprite.
    return real(s != nullptr ? double(get(*s)) : -1.0);
}
RVALUE F_SPRITEGETNUMBER(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return spriteProperty(a[0], [](const CSPRITE& s) { return s.frame_count; });
}
RVALUE F_SPRITEGETWIDTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return spriteProperty(a[0], [](const CSPRITE& s) { return s.width; });
}
RVALUE F_SPRITEGETHEIGHT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return spriteProperty(a[0], [](const CSPRITE& s) { return s.height; });
}
RVALUE F_SPRITEGETXOFFSET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Reads the field that sprite_set_offset writes, so an offset of 3.7 set by game code comes
    // back as the whole number it was rounded to.
    return spriteProperty(a[0], [](const CSPRITE& s) { return s.xorigin; });
}
RVALUE F_SPRITEGETYOFFSET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return spriteProperty(a[0], [](const CSPRITE& s) { return s.yorigin; });
}
RVALUE F_SPRITEGETBBOXMODE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return spriteProperty(a[0], [](const CSPRITE& s) { return s.bbox_mode; });
}
RVALUE F_SPRITEGETBBOXLEFT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The four box queries read the stored box as it stands; nothing is worked out from the mode
    // or the frames here.
    return spriteProperty(a[0], [](const CSPRITE& s) { return s.bbox.left; });
}
RVALUE F_SPRITEGETBBOXRIGHT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return spriteProperty(a[0], [](const CSPRITE& s) { return s.bbox.right; });
}
RVALUE F_SPRITEGETBBOXTOP(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return spriteProperty(a[0], [](const CSPRITE& s) { return s.bbox.top; });
}
RVALUE F_SPRITEGETBBOXBOTTOM(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return spriteProperty(a[0], [](const CSPRITE& s) { return s.bbox.bottom; });
}
RVALUE F_SPRITEGETTRANSPARENT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The flag queries turn a bool into 1 or 0, which leaves -1 free to mean a missing sprite.
    return spriteProperty(a[0], [](const CSPRITE& s) { return s.transparent ? 1 : 0; });
}
RVALUE F_SPRITEGETSMOOTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return spriteProperty(a[0], [](const CSPRITE& s) { return s.smooth ? 1 : 0; });
}
RVALUE F_SPRITEGETPRELOAD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return spriteProperty(a[0], [](const CSPRITE& s) { return s.preload ? 1 : 0; });
}
RVALUE F_SPRITEGETPRECISE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return spriteProperty(a[0], [](const CSPRITE& s) { return s.precise ? 1 : 0; });
}

// ---- Sprite settings (a missing sprite is ignored) ----------------------------------------

CSPRITE* liveSprite(const RVALUE& ind) { return SPRITE_EXISTS(rounded(ind)) ? SPRITE_DATA(rounded(ind)) : nullptr; }

RVALUE F_SPRITESETOFFSET(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (CSPRITE* s = liveSprite(a[0])) {
        // The origin is written straight into the fields, while the box, its mode and the
        // collision setting below go through methods of the sprite. Negative origins and ones
        // beyond the picture are accepted.
        s->xorigin = rounded(a[1]);
        s->yorigin = rounded(a[2]);
    }
    return none();
}
RVALUE F_SPRITESETBBOXMODE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The mode is rounded but not checked against a range here; SET_BOUNDINGBOXMODE gets any whole
    // number that game code passes.
    if (CSPRITE* s = liveSprite(a[0])) s->SET_BOUNDINGBOXMODE(rounded(a[1]));
    return none();
}
RVALUE F_SPRITESETBBOX(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The four numbers fill TRECT in the order its members are declared, so a change to that order
    // would change what the arguments of sprite_set_bbox mean. Nothing here checks that the edges
    // are in order.
    if (CSPRITE* s = liveSprite(a[0])) s->SET_BOUNDINGBOX(TRECT{rounded(a[1]), rounded(a[2]), rounded(a[3]), rounded(a[4])});
    return none();
}
RVALUE F_SPRITESETPRECISE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    if (CSPRITE* s = liveSprite(a[0])) s->SET_COLLISIONCHECKING(flag(a[1]));
    return none();
}
RVALUE F_SPRITESETALPHAFROMSPRITE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CSPRITE* s = liveSprite(a[0]);
    const CSPRITE* source = liveSprite(a[1]);
    // Both sprites must exist; if either is missing, the target keeps its alpha and no message is
    // shown. Both indices may name the same sprite.
    if (s != nullptr && source != nullptr) s->SETALPHAFROMSPRITE(*source);
    return none();
}

// ---- New sprites and frames ---------------------------------------------------------------

// A new entry first, so its index is the result whatever the read gives; an
// image that cannot be had leaves the entry empty.
RVALUE spriteFromImage(std::unique_ptr<TBITMAP> image, bool precise, bool transparent, bool smooth, bool preload,
                       int32_t xorigin, int32_t yorigin, bool alpha, int32_t fresh) {
    // The entry is looked up by index here, after the image has been read, so the callers need to
    // carry nothing but the index across the read.
    CSPRITE* s = SPRITE_DATA(fresh);
    // The sprite gets a borrowed pointer. The bitmap belongs to the parameter and is freed when
    // this function's call is over, so CREATEFROMBITMAP has to take what it needs before it
    // returns.
    if (s != nullptr && image) s->CREATEFROMBITMAP(image.get(), precise, transparent, smooth, preload, xorigin, yorigin, alpha);
    // The index is returned with or without a picture, so game code cannot tell from the result
    // whether the read worked.
    return real(fresh);
}
RVALUE F_SPRITECREATEFROMSCREEN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The entry is added in a statement of its own because C++ does not fix the order in which the
    // arguments of a call are evaluated. Written inside the call below, it could come after the
    // screen read.
    const int32_t fresh = SPRITE_ADDEMPTY();
    // The first four arguments are the rectangle, the next four the switches and the last two the
    // origin. The alpha argument is false for a picture from the screen and true for one from a
    // surface.
    return spriteFromImage(readScreen(rounded(a[0]), rounded(a[1]), rounded(a[2]), rounded(a[3])), flagAbove(a[4]),
                           flagAbove(a[5]), flagAbove(a[6]), flagAbove(a[7]), rounded(a[8]), rounded(a[9]), false, fresh);
}
RVALUE F_SPRITECREATEFROMSURFACE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t fresh = SPRITE_ADDEMPTY();
    // The surface index takes a[0], so everything after it sits one place later than in the screen
    // version, up to a[10].
    return spriteFromImage(readSurface(rounded(a[0]), rounded(a[1]), rounded(a[2]), rounded(a[3]), rounded(a[4])),
                           flagAbove(a[5]), flagAbove(a[6]), flagAbove(a[7]), flagAbove(a[8]), rounded(a[9]),
                           rounded(a[10]), true, fresh);
}
RVALUE F_SPRITEADDFROMSCREEN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CSPRITE* s = liveSprite(a[0]);
    // The sprite is tested before the screen is read, so a bad index costs no screenshot.
    if (s == nullptr) {
        ERROR_SHOW_ACTION("Trying to add to non-existing sprite.", false);
        return none();
    }
    // When nothing could be read, the sprite keeps the frames it has and no message is shown. The
    // image is freed at the end of this statement, after ADDFROMBITMAP has used it.
    if (auto image = readScreen(rounded(a[1]), rounded(a[2]), rounded(a[3]), rounded(a[4]))) s->ADDFROMBITMAP(image.get(), false);
    return none();
}
RVALUE F_SPRITEADDFROMSURFACE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CSPRITE* s = liveSprite(a[0]);
    if (s == nullptr) {
        ERROR_SHOW_ACTION("Trying to add to non-existing sprite.", false);
        return none();
    }
    // The sprite index and the surface index come first, so the rectangle starts at a[2]. The
    // second argument of ADDFROMBITMAP follows the same split as alpha when creating: true for a
    // surface, false for the screen.
    if (auto image = readSurface(rounded(a[1]), rounded(a[2]), rounded(a[3]), rounded(a[4]), rounded(a[5])))
        s->ADDFROMBITMAP(image.get(), true);
    return none();
}

RVALUE F_SPRITEADD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Arguments 2 and 3 are read with flag and arguments 4 and 5 with flagAbove. sprite_replace
    // keeps the same split one place later, so a change to one of the two calls belongs in the
    // other as well.
    return real(SPRITE_ADD(a[0].str, rounded(a[1]), flag(a[2]), flag(a[3]), flagAbove(a[4]),
                           flagAbove(a[5]), rounded(a[6]), rounded(a[7])));
}
RVALUE F_SPRITEREPLACE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    if (!SPRITE_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to replace non-existing sprite.", false);
        return truth(false);
    }
    // The sprite is replaced under its own index, so game code that holds the number can go on
    // using it.
    return truth(SPRITE_REPLACE(ind, a[1].str, rounded(a[2]), flag(a[3]), flag(a[4]), flagAbove(a[5]),
                                flagAbove(a[6]), rounded(a[7]), rounded(a[8])));
}
RVALUE F_SPRITEADDALPHA(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // There is one switch fewer than in sprite_add, which moves the last two numbers up to a[4]
    // and a[5].
    return real(SPRITE_ADD_ALPHA(a[0].str, rounded(a[1]), flag(a[2]), flagAbove(a[3]), rounded(a[4]),
                                 rounded(a[5])));
}
RVALUE F_SPRITEREPLACEALPHA(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    // The same test and message as in sprite_replace, so game code sees no difference between the
    // two for a missing sprite.
    if (!SPRITE_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to replace non-existing sprite.", false);
        return truth(false);
    }
    return truth(SPRITE_REPLACE_ALPHA(ind, a[1].str, rounded(a[2]), flag(a[3]), flagAbove(a[4]), rounded(a[5]),
                                      rounded(a[6])));
}

// ---- Sprite list operations and saving ----------------------------------------------------

RVALUE F_SPRITEDELETE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    if (!SPRITE_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to delete non-existing sprite.", false);
        return truth(false);
    }
    // SPRITE_DELETE can still refuse an existing sprite, and its answer is what game code gets.
    return truth(SPRITE_DELETE(ind));
}
RVALUE F_SPRITEDUPLICATE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    if (!SPRITE_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to duplicate non-existing sprite.", false);
        // This function returns an index, so its failure value is the number 0 and not -1. The
        // message is what shows that something went wrong.
        return real(0);
    }
    return real(SPRITE_DUPLICATE(ind));
}
RVALUE F_SPRITEASSIGN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Neither index is checked here. SPRITE_ASSIGN tells success from failure, and any failure
    // gives this one message.
    if (!SPRITE_ASSIGN(rounded(a[0]), rounded(a[1]))) ERROR_SHOW_ACTION("Error assigning a sprite.", false);
    return none();
}
RVALUE F_SPRITEMERGE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The target is tested before the source, and each has its own message. With both missing, the
    // one about the target is shown.
    CSPRITE* to = liveSprite(a[0]);
    if (to == nullptr) {
        ERROR_SHOW_ACTION("Trying to merge to non-existing sprite.", false);
        return none();
    }
    const CSPRITE* from = liveSprite(a[1]);
    if (from == nullptr) {
        ERROR_SHOW_ACTION("Trying to merge from non-existing sprite.", false);
        return none();
    }
    // The source is passed as a const reference and stays in the list as a sprite of its own.
    // Nothing stops both indices from naming one sprite, in which case it is its own source.
    to->ADDFROMSPRITE(*from);
    return none();
}
RVALUE F_SPRITESAVE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const CSPRITE* s = liveSprite(a[0]);
    if (s == nullptr) {
        ERROR_SHOW_ACTION("Trying to save non-existing sprite bitmap.", false);
        return none();
    }
    // The name is a reference into the argument array, not a copy, which is enough because it is
    // used before this call ends.
    const std::string& name = a[2].str;
    // An empty name is refused before the frame is copied, so no bitmap is made for a file that
    // cannot be written.
    if (name.empty()) {
        ERROR_SHOW_ACTION("Trying to save sprite bitmap to empty image file name.", false);
        return none();
    }
    // GETBITMAP24 receives the frame number unchecked. When it gives no bitmap, no file is written
    // and no message is shown. The depth of 24 passed on matches that of the copy, so the two have
    // to change together.
    if (std::unique_ptr<TBITMAP> copy = s->GETBITMAP24(rounded(a[1]))) SAVE_BITMAP_FILE(*copy, name, 24);
    return none();
}

// ---- Background queries and changes -------------------------------------------------------

CBACKGROUND* liveBackground(const RVALUE& ind) {
    // BACKGROUND_DATA is asked just for an index that exists, so the callers can take null to mean
    // a missing background.
    return BACKGROUND_EXISTS(rounded(ind)) ? BACKGROUND_DATA(rounded(ind)) : nullptr;
}
// The counterpart of spriteProperty, with the same -1 for a missing entry; the getter is called
// with a live background and needs no null test.
template <typename Get>
RVALUE backgroundProperty(const RVALUE& ind, Get get) {
    const CBACKGROUND* b = liveBackground(ind);
    return real(b != nullptr ? double(get(*b)) : -1.0);
}

RVALUE F_BACKGROUNDEXISTS(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return truth(BACKGROUND_EXISTS(rounded(a[0])));
}
// As with sprites, a missing background is not tested for, and BACKGROUND_NAME decides the text.
RVALUE F_BACKGROUNDNAME(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) { return text(BACKGROUND_NAME(rounded(a[0]))); }
RVALUE F_BACKGROUNDGETWIDTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return backgroundProperty(a[0], [](const CBACKGROUND& b) { return b.width; });
}
RVALUE F_BACKGROUNDGETHEIGHT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return backgroundProperty(a[0], [](const CBACKGROUND& b) { return b.height; });
}
RVALUE F_BACKGROUNDGETTRANSPARENT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // 1 or 0 for a live background, so -1 stays free for a missing one.
    return backgroundProperty(a[0], [](const CBACKGROUND& b) { return b.transparent ? 1 : 0; });
}
RVALUE F_BACKGROUNDGETSMOOTH(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return backgroundProperty(a[0], [](const CBACKGROUND& b) { return b.smooth ? 1 : 0; });
}
RVALUE F_BACKGROUNDGETPRELOAD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    return backgroundProperty(a[0], [](const CBACKGROUND& b) { return b.preload ? 1 : 0; });
}
RVALUE F_BACKGROUNDSETALPHAFROMBACKGROUND(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    CBACKGROUND* b = liveBackground(a[0]);
    const CBACKGROUND* source = liveBackground(a[1]);
    // Nothing happens unless both backgrounds exist. The source is read through a const reference,
    // so the change falls on the first argument.
    if (b != nullptr && source != nullptr) b->SETALPHAFROMBACKGROUND(*source);
    return none();
}

// Works like spriteFromImage, without the precise setting and the origin, which a background does
// not take. It owns the image and frees it after use, and it returns the index whether or not
// there was a picture to put in the entry.
RVALUE backgroundFromImage(std::unique_ptr<TBITMAP> image, bool transparent, bool smooth, bool preload, bool alpha,
                           int32_t fresh) {
    CBACKGROUND* b = BACKGROUND_DATA(fresh);
    if (b != nullptr && image) b->CREATEFROMBITMAP(image.get(), transparent, smooth, preload, alpha);
    return real(fresh);
}
RVALUE F_BACKGROUNDCREATEFROMSCREEN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // Added before the read and in its own statement, for the same reason as in the sprite
    // version: the order must not depend on how the arguments are evaluated.
    const int32_t fresh = BACKGROUND_ADDEMPTY();
    // The rectangle is followed by three switches and no origin, which makes seven arguments. The
    // false is alpha, as for a sprite made from the screen.
    return backgroundFromImage(readScreen(rounded(a[0]), rounded(a[1]), rounded(a[2]), rounded(a[3])), flagAbove(a[4]),
                               flagAbove(a[5]), flagAbove(a[6]), false, fresh);
}
RVALUE F_BACKGROUNDCREATEFROMSURFACE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t fresh = BACKGROUND_ADDEMPTY();
    // With the surface index in front, the rectangle is a[1] to a[4] and the switches are a[5] to
    // a[7]. Alpha is true here.
    return backgroundFromImage(readSurface(rounded(a[0]), rounded(a[1]), rounded(a[2]), rounded(a[3]), rounded(a[4])),
                               flagAbove(a[5]), flagAbove(a[6]), flagAbove(a[7]), true, fresh);
}
// The picture of a colour or a gradient is at least 1 x 1 (a size of 0 or
// less gives one pixel in that direction).
bool paintedSizeUsable(int32_t w, int32_t h) { return sizeUsable(std::max(w, 1), std::max(h, 1)); }
RVALUE F_BACKGROUNDCREATECOLOR(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t fresh = BACKGROUND_ADDEMPTY();
    const int32_t w = rounded(a[0]), h = rounded(a[1]);
    CBACKGROUND* b = BACKGROUND_DATA(fresh);
    // The check raises its own copies to 1, but CREATECOLOR receives w and h as game code gave
    // them. A size of 0 x -3 is thus checked as 1 x 1 and passed on as 0 and -3. A size over the
    // limits skips the call and leaves the new entry empty.
    if (b != nullptr && paintedSizeUsable(w, h)) b->CREATECOLOR(w, h, rounded(a[2]), flagAbove(a[3]));
    return real(fresh);
}
RVALUE F_BACKGROUNDCREATEGRADIENT(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t fresh = BACKGROUND_ADDEMPTY();
    const int32_t w = rounded(a[0]), h = rounded(a[1]);
    CBACKGROUND* b = BACKGROUND_DATA(fresh);
    // The same size rule as for a plain colour, so a gradient that is too large also gives a valid
    // index with an empty entry.
    if (b != nullptr && paintedSizeUsable(w, h))
        b->CREATEGRADIENT(w, h, rounded(a[2]), rounded(a[3]), rounded(a[4]), flagAbove(a[5]));
    return real(fresh);
}
RVALUE F_BACKGROUNDADD(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The first two switches are read with flag and the last with flagAbove; background_replace
    // does the same one place later.
    return real(BACKGROUND_ADD(a[0].str, flag(a[1]), flag(a[2]), flagAbove(a[3])));
}
RVALUE F_BACKGROUNDREPLACE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    if (!BACKGROUND_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to replace non-existing background.", false);
        return truth(false);
    }
    // The existence test above has to come first, since this call is given the index as it stands.
    return truth(BACKGROUND_REPLACE(ind, a[1].str, flag(a[2]), flag(a[3]), flagAbove(a[4])));
}
RVALUE F_BACKGROUNDADDALPHA(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // One switch is all this variant takes besides the file name; the others of background_add
    // have no argument here.
    return real(BACKGROUND_ADD_ALPHA(a[0].str, flag(a[1])));
}
RVALUE F_BACKGROUNDREPLACEALPHA(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    if (!BACKGROUND_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to replace non-existing background.", false);
        return truth(false);
    }
    // The same order as background_add_alpha, with the background index put in front.
    return truth(BACKGROUND_REPLACE_ALPHA(ind, a[1].str, flag(a[2])));
}
RVALUE F_BACKGROUNDDELETE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    if (!BACKGROUND_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to delete non-existing background.", false);
        return truth(false);
    }
    // Gives the answer of BACKGROUND_DELETE, which can be false even though the background exists.
    return truth(BACKGROUND_DELETE(ind));
}
RVALUE F_BACKGROUNDDUPLICATE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const int32_t ind = rounded(a[0]);
    if (!BACKGROUND_EXISTS(ind)) {
        ERROR_SHOW_ACTION("Trying to duplicate non-existing background.", false);
        // 0 after the message, as when duplicating a sprite or a path.
        return real(0);
    }
    return real(BACKGROUND_DUPLICATE(ind));
}
RVALUE F_BACKGROUNDASSIGN(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    // The check is left to BACKGROUND_ASSIGN, and game code gets the message but no result that it
    // could test.
    if (!BACKGROUND_ASSIGN(rounded(a[0]), rounded(a[1]))) ERROR_SHOW_ACTION("Error assigning a background.", false);
    return none();
}
RVALUE F_BACKGROUNDSAVE(CINSTANCE*, CINSTANCE*, int32_t, RVALUE* a) {
    const CBACKGROUND* b = liveBackground(a[0]);
    if (b == nullptr) {
        ERROR_SHOW_ACTION("Trying to save non-existing background bitmap.", false);
        return none();
    }
    // A background has no frame number, so the file name is a[1], where sprite_save has it in
    // a[2].
    const std::string& name = a[1].str;
    if (name.empty()) {
        ERROR_SHOW_ACTION("Trying to save background bitmap to empty image file name.", false);
        return none();
    }
    // If no copy can be had, the call ends without a file or a message. The copy is freed once it
    // has been saved.
    if (std::unique_ptr<TBITMAP> copy = b->GETBITMAP24()) SAVE_BITMAP_FILE(*copy, name, 24);
    return none();
}

// No handler here looks at the argument count, so the number in its row must match what it reads.
// sprite_create_from_surface reads up to a[10] and therefore has 11. Adding an argument to a
// handler means changing its row too. Names that share a handler, such as sprite_name and
// sprite_get_name, behave alike.
constexpr FunctionRow kSpriteRows[] = {
    {"sprite_exists", F_SPRITEEXISTS, 1},
    {"sprite_name", F_SPRITENAME, 1},
    {"sprite_get_name", F_SPRITENAME, 1},
    {"sprite_get_number", F_SPRITEGETNUMBER, 1},
    {"sprite_get_width", F_SPRITEGETWIDTH, 1},
    {"sprite_get_height", F_SPRITEGETHEIGHT, 1},
    {"sprite_get_xoffset", F_SPRITEGETXOFFSET, 1},
    {"sprite_get_yoffset", F_SPRITEGETYOFFSET, 1},
    {"sprite_get_bbox_mode", F_SPRITEGETBBOXMODE, 1},
    {"sprite_get_bbox_left", F_SPRITEGETBBOXLEFT, 1},
    {"sprite_get_bbox_right", F_SPRITEGETBBOXRIGHT, 1},
    {"sprite_get_bbox_top", F_SPRITEGETBBOXTOP, 1},
    {"sprite_get_bbox_bottom", F_SPRITEGETBBOXBOTTOM, 1},
    {"sprite_get_transparent", F_SPRITEGETTRANSPARENT, 1},
    {"sprite_get_smooth", F_SPRITEGETSMOOTH, 1},
    {"sprite_get_preload", F_SPRITEGETPRELOAD, 1},
    {"sprite_get_precise", F_SPRITEGETPRECISE, 1},
    {"sprite_set_offset", F_SPRITESETOFFSET, 3},
    {"sprite_set_bbox_mode", F_SPRITESETBBOXMODE, 2},
    {"sprite_set_bbox", F_SPRITESETBBOX, 5},
    {"sprite_set_precise", F_SPRITESETPRECISE, 2},
    {"sprite_set_alpha_from_sprite", F_SPRITESETALPHAFROMSPRITE, 2},
    {"sprite_create_from_screen", F_SPRITECREATEFROMSCREEN, 10},
    {"sprite_add_from_screen", F_SPRITEADDFROMSCREEN, 5},
    {"sprite_create_from_surface", F_SPRITECREATEFROMSURFACE, 11},
    {"sprite_add_from_surface", F_SPRITEADDFROMSURFACE, 6},
    {"sprite_add", F_SPRITEADD, 8},
    {"sprite_replace", F_SPRITEREPLACE, 9},
    {"sprite_add_alpha", F_SPRITEADDALPHA, 6},
    {"sprite_replace_alpha", F_SPRITEREPLACEALPHA, 7},
    {"sprite_delete", F_SPRITEDELETE, 1},
    {"sprite_duplicate", F_SPRITEDUPLICATE, 1},
    {"sprite_assign", F_SPRITEASSIGN, 2},
    {"sprite_merge", F_SPRITEMERGE, 2},
    {"sprite_save", F_SPRITESAVE, 3},
    {"background_exists", F_BACKGROUNDEXISTS, 1},
    {"background_name", F_BACKGROUNDNAME, 1},
    {"background_get_name", F_BACKGROUNDNAME, 1},
    {"background_get_width", F_BACKGROUNDGETWIDTH, 1},
    {"background_get_height", F_BACKGROUNDGETHEIGHT, 1},
    {"background_get_transparent", F_BACKGROUNDGETTRANSPARENT, 1},
    {"background_get_smooth", F_BACKGROUNDGETSMOOTH, 1},
    {"background_get_preload", F_BACKGROUNDGETPRELOAD, 1},
    {"background_set_alpha_from_background", F_BACKGROUNDSETALPHAFROMBACKGROUND, 2},
    {"background_create_from_screen", F_BACKGROUNDCREATEFROMSCREEN, 7},
    {"background_create_from_surface", F_BACKGROUNDCREATEFROMSURFACE, 8},
    {"background_create_color", F_BACKGROUNDCREATECOLOR, 4},
    {"background_create_gradient", F_BACKGROUNDCREATEGRADIENT, 6},
    {"background_add", F_BACKGROUNDADD, 4},
    {"background_replace", F_BACKGROUNDREPLACE, 5},
    {"background_add_alpha", F_BACKGROUNDADDALPHA, 2},
    {"background_replace_alpha", F_BACKGROUNDREPLACEALPHA, 3},
    {"background_delete", F_BACKGROUNDDELETE, 1},
    {"background_duplicate", F_BACKGROUNDDUPLICATE, 1},
    {"background_assign", F_BACKGROUNDASSIGN, 2},
    {"background_save", F_BACKGROUNDSAVE, 2},
};

}  // namespace

// The handlers and the table are local to this source, so this call is how they become known
// outside it.
void RESOURCE_ADD_SPRITE_FUNCTIONS() { FUNCTION_ADD_ROWS(kSpriteRows); }

}  // namespace tarvo
