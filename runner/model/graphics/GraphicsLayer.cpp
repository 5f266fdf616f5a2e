/*
 * Gives the rest of the program plain functions for drawing, textures, surfaces and screenshots,
 * and passes nearly all of them straight to one current GraphicsLayer. GRAPHICS() picks that layer
 * anew on each call: the one last given to SetGraphicsLayer, or a recording layer without a window
 * while none is set. The shared state here is that choice; texture and surface ids are handed
 * through unchanged, so they mean whatever the layer current at the time of the call makes of
 * them. MakeBitmapSurface and SCREEN_PICTURE_WITHOUT_PIXELS are the two functions with steps of
 * their own.
 */
#include "graphics/GraphicsLayer.h"

#include "graphics/RecordingGraphics.h"
#include "graphics/WindowHandle.h"

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {
// Borrowed, not owned: nothing here deletes it, so whoever sets a layer must keep it alive until
// another layer or null takes its place.
GraphicsLayer* g_layer = nullptr;

// Never destroyed: resources freed during the program's exit may still call it.
// It has no window, so no window events.
GraphicsLayer& headless() {
    // The lambda runs once, on the first call that finds no layer set; later calls return the same
    // object, so what it has recorded carries over between them. windowEvents is turned off before
    // any caller can see the layer.
    static RecordingGraphicsLayer* layer = [] {
        auto* l = new RecordingGraphicsLayer(false);
        l->windowEvents = false;
        return l;
    }();
    return *layer;
}

}  // namespace

GraphicsLayer& GRAPHICS() { return g_layer != nullptr ? *g_layer : headless(); }
// Null is valid and brings back the headless layer. The switch takes effect from the next call,
// and the layer replaced is neither freed nor told.
void SetGraphicsLayer(GraphicsLayer* layer) { g_layer = layer; }

bool GRAPHICS_INIT_SDL() { return GRAPHICS().InitSdl(); }
SDL_Surface* GRAPHICS_CREATESDLSURFACEFROMBITMAP(const TBITMAP& bitmap) {
    return GRAPHICS().CreateSurfaceFromBitmap(bitmap);
}
// No length travels with the pointer: width and height are all the layer learns about the size of
// the array.
SDL_Surface* GRAPHICS_CREATESDLSURFACEFROMWORDARRAY(const uint32_t* words, int32_t width, int32_t height,
                                                     bool keepAlpha) {
    return GRAPHICS().CreateSurfaceFromWordArray(words, width, height, keepAlpha);
}
void MakeBitmapSurface(CBITMAP32& bitmap, bool keepAlpha) {
    // The old surface is given up first, so the bitmap does not hold it while the layer builds the
    // new one from SurfaceWords().
    bitmap.ReplaceSurface(nullptr);
    bitmap.ReplaceSurface(
        GRAPHICS_CREATESDLSURFACEFROMWORDARRAY(bitmap.SurfaceWords(), bitmap.width, bitmap.height, keepAlpha));
}
void GRAPHICS_FLIP_SDL() { GRAPHICS().Flip(); }
uint32_t GR_WINDOW_GET_HANDLE() { return GRAPHICS().WindowGetHandle(); }
bool GR_D3D_INIT(int32_t width, int32_t height, bool vsync) { return GRAPHICS().D3DInit(width, height, vsync); }
void GR_D3D_START_FRAME() { GRAPHICS().D3DStartFrame(); }
void GR_D3D_SET_TEXTURE_INTERPOLATION(bool on) { GRAPHICS().D3DSetTextureInterpolation(on); }
void GR_D3D_RESET_BLENDMODE() { GRAPHICS().D3DResetBlendMode(); }
void GR_DRAW_CLEAR(TGRAPHICSCOLOR color) { GRAPHICS().DrawClear(color); }
int32_t GR_TEXTURE_CREATE_DIRECT(const CBITMAP32& bitmap) { return GRAPHICS().TextureCreateDirect(bitmap); }
int32_t GR_TEXTURE_CREATE_BYTES(int32_t width, int32_t height, const uint8_t* alpha) {
    return GRAPHICS().TextureCreateBytes(width, height, alpha);
}
// The id goes to the layer current now, not the one that created it, so textures should be freed
// before the layer is switched.
void GR_TEXTURE_FREE(int32_t texture) { GRAPHICS().TextureFree(texture); }
void GR_TEXTURE_PRELOAD(int32_t texture) { GRAPHICS().TexturePreload(texture); }
void GR_TEXTURE_DRAW_SIMPLE(int32_t texture, double x, double y) { GRAPHICS().TextureDrawSimple(texture, x, y); }
// The overload is chosen by the handle's type: a literal 0 takes the texture id version above,
// nullptr this one.
void GR_TEXTURE_DRAW_SIMPLE(SDL_Surface* surface, double x, double y) {
    GRAPHICS().TextureDrawSimpleSurface(surface, x, y);
}
void GR_TEXTURE_DRAW_STRETCHED(SDL_Surface* surface, double x, double y, double width, double height,
                               TGRAPHICSCOLOR color, double unused) {
    GRAPHICS().TextureDrawStretched(surface, x, y, width, height, color, unused);
}
void GR_TEXTURE_DRAW(int32_t texture, double originX, double originY, double x, double y, double xscale,
                     double yscale, double angle, TGRAPHICSCOLOR color, double alpha) {
    GRAPHICS().TextureDraw(texture, originX, originY, x, y, xscale, yscale, angle, color, alpha);
}

// Unlike GR_TEXTURE_DRAW this takes no origin: the four numbers after the texture are the part's
// rectangle, then comes the position. All are doubles, so a swapped pair still compiles.
void GR_TEXTURE_DRAW_PART(int32_t texture, double left, double top, double width, double height, double x, double y,
                          double xscale, double yscale, double angle, TGRAPHICSCOLOR color, double alpha) {
    GRAPHICS().TextureDrawPart(texture, left, top, width, height, x, y, xscale, yscale, angle, color, alpha);
}
void GR_TEXTURE_DRAW_TILED(int32_t texture, bool htiled, bool vtiled, double originX, double originY, double x,
                           double y, double xscale, double yscale, double regionLeft, double regionTop,
                           double regionWidth, double regionHeight, TGRAPHICSCOLOR color, double alpha) {
    GRAPHICS().TextureDrawTiled(texture, htiled, vtiled, originX, originY, x, y, xscale, yscale, regionLeft, regionTop,
                                regionWidth, regionHeight, color, alpha);
}
bool GR_D3D_RESET() { return GRAPHICS().D3DReset(); }
void GR_D3D_FINISH_FRAME() { GRAPHICS().D3DFinishFrame(); }
void GR_D3D_SET_VIEW_PORT(int32_t x, int32_t y, int32_t width, int32_t height) {
    GRAPHICS().D3DSetViewPort(x, y, width, height);
}
void GR_D3D_SET_VIEW_AREA(double x, double y, double width, double height, double angle) {
    GRAPHICS().D3DSetViewArea(x, y, width, height, angle);
}
void GR_D3D_SET_BLEND(int32_t mode) { GRAPHICS().D3DSetBlend(mode); }
void GR_D3D_SET_BLEND_EXT(int32_t source, int32_t destination) { GRAPHICS().D3DSetBlendExt(source, destination); }
std::unique_ptr<TBITMAP> GR_D3D_SCREENSHOT_PART(int32_t x, int32_t y, int32_t width, int32_t height) {
    return GRAPHICS().D3DScreenshotPart(x, y, width, height);
}
// Answers a screenshot request that covers no pixels without asking the layer. 0 by 480 gives an
// empty picture that keeps those sizes; 640 by 480 gives null, as does any negative size, so null
// does not by itself mean that there are pixels to read.
std::unique_ptr<TBITMAP> SCREEN_PICTURE_WITHOUT_PIXELS(int32_t width, int32_t height) {
    if (width < 0 || height < 0 || (width > 0 && height > 0)) return nullptr;
    auto picture = std::make_unique<TBITMAP>();
    picture->width = width;
    picture->height = height;
    picture->bitsPerPixel = 32;
    return picture;
}
TGRAPHICSCOLOR GR_D3D_GETPIXEL(int32_t x, int32_t y) { return GRAPHICS().D3DGetPixel(x, y); }
int32_t GR_SURFACE_CREATE(int32_t width, int32_t height) { return GRAPHICS().SurfaceCreate(width, height); }
void GR_SURFACE_FREE(int32_t id) { GRAPHICS().SurfaceFree(id); }
bool GR_SURFACE_EXISTS(int32_t id) { return GRAPHICS().SurfaceExists(id); }
bool GR_SURFACE_SET_TARGET(int32_t id) { return GRAPHICS().SurfaceSetTarget(id); }
bool GR_SURFACE_RESET_TARGET() { return GRAPHICS().SurfaceResetTarget(); }
void GR_SURFACE_DRAW(int32_t id, double x, double y, double xscale, double yscale, double rotation,
                     TGRAPHICSCOLOR color, double alpha) {
    GRAPHICS().SurfaceDraw(id, x, y, xscale, yscale, rotation, color, alpha);
}
std::unique_ptr<TBITMAP> GR_SURFACE_SCREENSHOT_PART(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height) {
    return GRAPHICS().SurfaceScreenshotPart(id, x, y, width, height);
}
TGRAPHICSCOLOR GR_SURFACE_GETPIXEL(int32_t id, int32_t x, int32_t y) { return GRAPHICS().SurfaceGetPixel(id, x, y); }

}  // namespace tarvo
