#pragma once
// The runner's graphics layer as the model and the runtime see it. Every
// call goes through the current layer (SetGraphicsLayer); the real SDL/OpenGL
// layer and the recording double of the tests implement the same interface.
// The pure units (region and views, primitives, 3D state, transitions) reach
// the display through it too. The free functions carry the names the rest of
// the runner calls.
#include "graphics/Bitmap32.h"
#include "graphics/Colour.h"
#include "graphics/WindowEvent.h"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;

namespace tarvo {

struct T3DPRIMITIVE;
struct TMATRIX;
struct TPrimBatch;

// The layer is six small interfaces, one per section; the real layer and
// the recording layer implement all six. Calls with a body are the headless
// answers (nothing drawn, nothing shown).

// Start-up, the window, the display and the mouse.
class GraphicsWindow {
public:
    virtual ~GraphicsWindow() = default;
    virtual bool InitSdl() = 0;
    virtual bool DisplaySetAll(int32_t width, int32_t height, int32_t frequency, int32_t depth) = 0;
    virtual int32_t DisplayGetWidth() = 0;
    virtual int32_t DisplayGetHeight() = 0;
    virtual int32_t DisplayGetColorDepth() = 0;
    virtual int32_t DisplayGetFrequency() = 0;
    virtual bool DisplayTestAll(int32_t width, int32_t height, int32_t frequency, int32_t depth) = 0;
    virtual void DisplayReset() = 0;
    virtual int32_t DisplayMouseGetX() = 0;
    virtual int32_t DisplayMouseGetY() = 0;
    virtual void DisplayMouseSet(int32_t x, int32_t y) = 0;
    virtual void WindowInit() = 0;
    virtual void WindowSetShowBorder(bool show) = 0;
    virtual void WindowSetShowIcons(bool show) = 0;
    virtual bool WindowGetFullscreen() = 0;
    virtual void WindowSetFullscreen(bool full) = 0;
    virtual void WindowSetVisible(bool visible) = 0;
    virtual void WindowSetCursor(int32_t cursor) = 0;
    virtual void WindowSetCaption(const std::string& caption) = 0;
    virtual int32_t WindowGetColor() = 0;
    virtual int32_t WindowGetHeight() = 0;
    virtual int32_t WindowGetRegionWidth() = 0;
    virtual int32_t WindowGetRegionHeight() = 0;
    virtual void WindowSetRegionSize(int32_t width, int32_t height, bool force) = 0;
    virtual void WindowSetRegionScale(double scale, bool adapt) = 0;
    virtual void WindowDefault() = 0;
    virtual void WindowViewDefine(int32_t index, double portX, double portY, double portW, double portH, double viewX,
                                  double viewY, double viewW, double viewH, double angle) = 0;
    virtual void WindowViewUndefine(int32_t index) = 0;
    virtual int32_t WindowViewsMouseGetX() = 0;
    virtual int32_t WindowViewsMouseGetY() = 0;
    virtual bool WindowGetVisible() = 0;
    virtual bool WindowGetShowBorder() = 0;
    virtual bool WindowGetShowIcons() = 0;
    virtual void WindowSetStayOnTop(bool on) = 0;
    virtual bool WindowGetStayOnTop() = 0;
    virtual void WindowSetSizeable(bool on) = 0;
    virtual bool WindowGetSizeable() = 0;
    virtual std::string WindowGetCaption() = 0;
    // 1 while the cursor shows, 0 while it is hidden.
    virtual int32_t WindowGetCursor() = 0;
    virtual void WindowSetColor(TGRAPHICSCOLOR color) = 0;
    virtual int32_t WindowGetWidth() = 0;
    // Makes the video mode again at WIND_WIDTH x WIND_HEIGHT when forced or
    // when the size differs. False without a window: the region unit then
    // gives the screen the stored size at once.
    virtual bool WindowAdaptSize(bool force) { return false; }
    // Moves the mouse to window pixels (already cut to 16 bits).
    virtual void WindowWarpMouse(int16_t x, int16_t y) {}
    // The mouse position in window pixels; left as it is without a window.
    virtual void WindowMouseState(int32_t& x, int32_t& y) {}
    // The SDL error text of the last failure (for the loader's messages).
    virtual std::string LastError() = 0;
    // The window's id as the desktop knows it (the X11 window id); 0
    // without a window.
    virtual uint32_t WindowGetHandle() { return 0; }
};

// The frame, the region and its views, blending, read-back and the
// transitions' frames.
class GraphicsState {
public:
    virtual ~GraphicsState() = default;
    virtual void Flip() = 0;
    virtual bool D3DInit(int32_t width, int32_t height, bool vsync) = 0;
    // Frees every surface and re-applies the stored settings.
    virtual bool D3DReset() = 0;
    virtual void D3DStartFrame() = 0;
    virtual void D3DFinishFrame() = 0;
    virtual void D3DSetRegion(int32_t width, int32_t height) = 0;
    virtual void D3DSetViewPort(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual void D3DSetViewArea(double x, double y, double width, double height, double angle) = 0;
    virtual void SurfaceClipViewportToCurrentSurface(int32_t& x, int32_t& y, int32_t& width, int32_t& height) = 0;
    virtual std::unique_ptr<TBITMAP> D3DScreenshotFull() = 0;
    // Region pixels from the top, clipped to the region; none when nothing of
    // it lies on the region or a size is negative. A rectangle asked with no
    // width or height is a picture of that size without pixels
    // (SCREEN_PICTURE_WITHOUT_PIXELS).
    virtual std::unique_ptr<TBITMAP> D3DScreenshotPart(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual TGRAPHICSCOLOR D3DGetPixel(int32_t x, int32_t y) = 0;
    virtual bool TransitionStart(int32_t kind) = 0;
    virtual bool TransitionFinish() = 0;
    virtual int32_t TransitionGetSteps() = 0;
    virtual void TransitionSetSteps(int32_t steps) = 0;
    virtual void D3DSetBlend(int32_t mode) = 0;
    virtual void D3DSetBlendExt(int32_t source, int32_t destination) = 0;
    virtual void D3DResetBlendMode() = 0;
    // Blending on with source alpha and one minus source alpha for the calls
    // that follow, leaving the stored factors (D3DResetBlendMode restores them).
    virtual void D3DBlendNormalUnstored() = 0;
    virtual void D3DSetTextureInterpolation(bool on) = 0;
    virtual bool D3DGetTextureInterpolation() = 0;
    virtual void D3DSetSynchronization(bool on) = 0;
    // The transitions' frames (graphics/Transition.h). A layer with drawing
    // targets plays them through its surface and frame calls; one without
    // (the headless layer) is asked nothing, and a transition only changes
    // the room.
    virtual bool TransitionFrames() { return false; }
    // The region the transition's surfaces cover.
    virtual void TransitionRegion(int32_t& width, int32_t& height) {}
    // GR_D3D_FINISH_FRAME's own work, without playing a pending transition.
    virtual bool TransitionFinishFrame() { return true; }
    // Waits until the next transition frame is due.
    virtual void TransitionPace() {}
};

// Textures, the surfaces (off-screen drawing targets, -1 for the screen) and
// the SDL pictures of the message boxes. The layer keeps the pixels of every
// texture it makes: a mode change makes them again under the same ids.
class GraphicsTextures {
public:
    virtual ~GraphicsTextures() = default;
    virtual SDL_Surface* CreateSurfaceFromBitmap(const TBITMAP& bitmap) = 0;
    // Frees a picture CreateSurfaceFromBitmap made (none: nothing).
    virtual void FreeSurface(SDL_Surface* surface) {}
    // The picture's own blending mark and surface alpha (how SDL would blit
    // it; none: nothing).
    virtual void SetSurfaceAlpha(SDL_Surface* surface, bool sourceAlpha, uint8_t alpha) {}
    // The SDL copy of a bitmap's words (width x height of them) a texture is
    // filled from, in the display's format with alpha, given back through
    // BITMAP_SURFACE_RELEASE; none from a layer that fills its textures
    // from nothing (the recording and headless layers).
    virtual SDL_Surface* CreateSurfaceFromWordArray(const uint32_t* words, int32_t width, int32_t height,
                                                    bool keepAlpha) {
        return nullptr;
    }
    // A texture of the bitmap's size filled from the bitmap's surface.
    virtual int32_t TextureCreateDirect(const CBITMAP32& bitmap) = 0;
    virtual int32_t TextureCreateBytes(int32_t width, int32_t height, const uint8_t* alpha) = 0;
    virtual void TextureFree(int32_t texture) = 0;
    // The largest texture width or height the layer makes.
    virtual int32_t TextureMaxSize() = 0;
    virtual void TexturePreload(int32_t texture) = 0;
    virtual void TextureDrawSimple(int32_t texture, double x, double y) = 0;
    virtual void TextureDrawSimpleSurface(SDL_Surface* surface, double x, double y) = 0;
    virtual void TextureDrawStretched(SDL_Surface* surface, double x, double y, double width, double height,
                                      TGRAPHICSCOLOR color, double unused) = 0;
    virtual void TextureDraw(int32_t texture, double originX, double originY, double x, double y, double xscale,
                             double yscale, double angle, TGRAPHICSCOLOR color, double alpha) = 0;
    virtual void TextureDrawPart(int32_t texture, double left, double top, double width, double height, double x,
                                 double y, double xscale, double yscale, double angle, TGRAPHICSCOLOR color,
                                 double alpha) = 0;
    virtual void TextureDrawPartColor(int32_t texture, double left, double top, double width, double height, double x,
                                      double y, double xscale, double yscale, double angle, TGRAPHICSCOLOR c1,
                                      TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha) = 0;
    virtual void TextureDrawTiled(int32_t texture, bool htiled, bool vtiled, double originX, double originY, double x,
                                  double y, double xscale, double yscale, double regionLeft, double regionTop,
                                  double regionWidth, double regionHeight, TGRAPHICSCOLOR color, double alpha) = 0;
    virtual bool TextureExists(int32_t id) const { return false; }
    virtual void SetTextureBlending(bool on) {}
    virtual void SetTextureRepeat(bool on) {}
    // Binds the texture and sets its own magnification and minification
    // filters (linear or nearest); the interpolation switch is not changed.
    virtual void TextureSetFilter(int32_t texture, bool linear) {}

    virtual int32_t SurfaceCreate(int32_t width, int32_t height) = 0;
    virtual void SurfaceFree(int32_t id) = 0;
    virtual bool SurfaceExists(int32_t id) = 0;
    virtual int32_t SurfaceGetWidth(int32_t id) = 0;
    virtual int32_t SurfaceGetHeight(int32_t id) = 0;
    virtual bool SurfaceSetTarget(int32_t id) = 0;
    virtual bool SurfaceResetTarget() = 0;
    virtual int32_t SurfaceGetTarget() = 0;
    virtual void SurfaceDraw(int32_t id, double x, double y, double xscale, double yscale, double rotation,
                             TGRAPHICSCOLOR color, double alpha) = 0;
    virtual void SurfaceDrawPart(int32_t id, double left, double top, double width, double height, double x,
                                 double y, double xscale, double yscale, TGRAPHICSCOLOR color, double alpha) = 0;
    virtual std::unique_ptr<TBITMAP> SurfaceScreenshotPart(int32_t id, int32_t x, int32_t y, int32_t width,
                                                           int32_t height) = 0;
    virtual TGRAPHICSCOLOR SurfaceGetPixel(int32_t id, int32_t x, int32_t y) = 0;
    virtual int32_t SurfaceGetTexture(int32_t id) { return -1; }
    virtual void SurfaceDrawSimple(int32_t id, double x, double y) {}
    virtual void SurfaceDrawStretched(int32_t id, double x, double y, double width, double height,
                                      TGRAPHICSCOLOR color, double alpha) {}
    virtual void SurfaceDrawGeneral(int32_t id, double left, double top, double width, double height, double x,
                                    double y, double xscale, double yscale, double rotation, TGRAPHICSCOLOR c1,
                                    TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha) {}
    virtual void SurfaceDrawTiled(int32_t id, bool htiled, bool vtiled, double x, double y, double xscale,
                                  double yscale, double areaLeft, double areaTop, double areaWidth, double areaHeight,
                                  TGRAPHICSCOLOR color, double alpha) {}
    virtual std::unique_ptr<TBITMAP> SurfaceScreenshotFull(int32_t id) { return nullptr; }
};

// Clearing, rectangles and the primitives' vertex batches.
class GraphicsPrimitives {
public:
    virtual ~GraphicsPrimitives() = default;
    virtual void DrawClear(TGRAPHICSCOLOR color) = 0;
    virtual void DrawClearAlpha(TGRAPHICSCOLOR color, double alpha) = 0;
    virtual void DrawRectangleExt(double x1, double y1, double x2, double y2, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2,
                                  TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, bool outline) = 0;
    virtual void DrawPrimitiveBegin(int32_t kind, int32_t texture) = 0;
    virtual void DrawVertex(double x, double y) = 0;
    virtual void DrawPrimitiveEnd() = 0;
    // One batch of the shapes and primitives (graphics/Primitives.h) drawn.
    virtual void DrawBatch(const TPrimBatch& batch) {}
};

// The 3D mode, its matrices and render settings, one 3D primitive
// (Primitives3D.h) and the lights. Layers without 3D drawing keep the
// defaults.
class Graphics3D {
public:
    virtual ~Graphics3D() = default;
    virtual void Clear3DZ() = 0;
    virtual void Set3DDepth(double depth) = 0;
    virtual bool Set3DMode(bool on) = 0;
    virtual void D3DSetZBuffer(bool) {}
    virtual void D3DSetPerspective(bool) {}
    virtual void D3DSetLighting(bool) {}
    virtual void D3DSetShading(bool) {}
    virtual void D3DSetFog(bool, TGRAPHICSCOLOR, float, float) {}
    virtual void D3DSetCulling(bool) {}
    virtual void Draw3DPrimitive(const T3DPRIMITIVE&) {}
    virtual int32_t Light3DCount() { return 8; }
    // position: x, y, z, w (0 for a direction); colour as four floats 0..1.
    virtual void Light3DDefine(int32_t, const float[4], const float[4]) {}
    virtual void Light3DEnable(int32_t, bool) {}
    // What the 3D state unit (graphics/Transform3D.h) asks of the layer.
    virtual void MatrixLoadProjection(const TMATRIX&) {}
    virtual void MatrixLoadModelView(const TMATRIX&) {}
    virtual void DepthBufferClear() {}
    // The perspective and depth settings of the 3D mode switched on or off.
    virtual void ModeSettings3D(bool on) {}
    // The reset after a 3D mode switch (GR_D3D_RESET); false on failure.
    virtual bool Reset3D() { return true; }
    // Tells the player that the 3D mode failed.
    virtual void ShowMessage3D(const std::string& text) {}
};

// The window's events: the run loop, the modal displays (message boxes, the
// pop-up menu, the high-score table) and the language's termination check
// read them here. Without a window a layer has no events; the recording
// layer keeps a queue the tests fill.
class GraphicsEvents {
public:
    virtual ~GraphicsEvents() = default;
    // Takes the next waiting event; false when none waits.
    virtual bool EventPoll(WindowEvent& event) { return false; }
    // Puts an event at the end of the queue; false when it was not queued.
    virtual bool EventPush(const WindowEvent& event) { return false; }
    // Lets the window system deliver what it holds into the queue.
    virtual void EventPump() {}
    // True when a quit event waits in the queue (it stays there).
    virtual bool EventQuitWaiting() { return false; }
    // Typed characters on key events (WindowEvent::character) on or off.
    virtual void EventCharacters(bool on) {}
};

class GraphicsLayer : public GraphicsWindow,
                      public GraphicsState,
                      public GraphicsTextures,
                      public GraphicsPrimitives,
                      public Graphics3D,
                      public GraphicsEvents {
public:
    ~GraphicsLayer() override = default;
};

// The layer every call goes to. Without one set, a headless layer that draws
// nothing and makes no textures answers (so loading works without a display).
GraphicsLayer& GRAPHICS();
// Sets the current layer (not owned); nullptr restores the headless layer.
void SetGraphicsLayer(GraphicsLayer* layer);

// The runner's names for the calls.
bool GRAPHICS_INIT_SDL();
SDL_Surface* GRAPHICS_CREATESDLSURFACEFROMBITMAP(const TBITMAP& bitmap);
SDL_Surface* GRAPHICS_CREATESDLSURFACEFROMWORDARRAY(const uint32_t* words, int32_t width, int32_t height,
                                                     bool keepAlpha);
// Gives the bitmap's surface back, then makes it a new one of its pixels
// (the step of the sprite and background texture set-up).
void MakeBitmapSurface(CBITMAP32& bitmap, bool keepAlpha);
void GRAPHICS_FLIP_SDL();
bool GR_D3D_INIT(int32_t width, int32_t height, bool vsync);
void GR_D3D_START_FRAME();
void GR_D3D_SET_TEXTURE_INTERPOLATION(bool on);
void GR_D3D_RESET_BLENDMODE();
void GR_DRAW_CLEAR(TGRAPHICSCOLOR color);
int32_t GR_TEXTURE_CREATE_DIRECT(const CBITMAP32& bitmap);
int32_t GR_TEXTURE_CREATE_BYTES(int32_t width, int32_t height, const uint8_t* alpha);
void GR_TEXTURE_FREE(int32_t texture);
void GR_TEXTURE_PRELOAD(int32_t texture);
void GR_TEXTURE_DRAW_SIMPLE(int32_t texture, double x, double y);
void GR_TEXTURE_DRAW_SIMPLE(SDL_Surface* surface, double x, double y);
void GR_TEXTURE_DRAW_STRETCHED(SDL_Surface* surface, double x, double y, double width, double height,
                               TGRAPHICSCOLOR color, double unused);
void GR_TEXTURE_DRAW(int32_t texture, double originX, double originY, double x, double y, double xscale,
                     double yscale, double angle, TGRAPHICSCOLOR color, double alpha);
void GR_TEXTURE_DRAW_PART(int32_t texture, double left, double top, double width, double height, double x, double y,
                          double xscale, double yscale, double angle, TGRAPHICSCOLOR color, double alpha);
void GR_TEXTURE_DRAW_TILED(int32_t texture, bool htiled, bool vtiled, double originX, double originY, double x,
                           double y, double xscale, double yscale, double regionLeft, double regionTop,
                           double regionWidth, double regionHeight, TGRAPHICSCOLOR color, double alpha);
bool GR_D3D_RESET();
void GR_D3D_FINISH_FRAME();
void GR_D3D_SET_VIEW_PORT(int32_t x, int32_t y, int32_t width, int32_t height);
void GR_D3D_SET_VIEW_AREA(double x, double y, double width, double height, double angle);
void GR_D3D_SET_BLEND(int32_t mode);
void GR_D3D_SET_BLEND_EXT(int32_t source, int32_t destination);
std::unique_ptr<TBITMAP> GR_D3D_SCREENSHOT_PART(int32_t x, int32_t y, int32_t width, int32_t height);
// The screen read of a rectangle of no width or height: a width x height
// picture of 32 bits without pixels, read from nowhere. None when the
// rectangle has a width and a height (or a negative one): that read is the
// layer's.
std::unique_ptr<TBITMAP> SCREEN_PICTURE_WITHOUT_PIXELS(int32_t width, int32_t height);
TGRAPHICSCOLOR GR_D3D_GETPIXEL(int32_t x, int32_t y);
int32_t GR_SURFACE_CREATE(int32_t width, int32_t height);
void GR_SURFACE_FREE(int32_t id);
bool GR_SURFACE_EXISTS(int32_t id);
bool GR_SURFACE_SET_TARGET(int32_t id);
bool GR_SURFACE_RESET_TARGET();
void GR_SURFACE_DRAW(int32_t id, double x, double y, double xscale, double yscale, double rotation,
                     TGRAPHICSCOLOR color, double alpha);
std::unique_ptr<TBITMAP> GR_SURFACE_SCREENSHOT_PART(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
TGRAPHICSCOLOR GR_SURFACE_GETPIXEL(int32_t id, int32_t x, int32_t y);

}  // namespace tarvo
