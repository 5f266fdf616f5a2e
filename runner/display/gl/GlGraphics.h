#pragma once
// The real graphics layer: an SDL 1.2 video surface with an OpenGL
// compatibility context. It keeps the window and OpenGL settings, the
// texture table, the surface table and the frames; the pure units (region
// and views, primitives, 3D state, transitions) reach OpenGL through its
// sections once its video has started (InitSdl); before, they get the
// headless answers. One SDL video start per process.
#include "graphics/GraphicsLayer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tarvo {

// The reason a drawing target's framebuffer status gives for not being
// complete, as the warning "Framebuffer setup not complete" appends it;
// empty for a status without one.
const char* FRAMEBUFFER_STATUS_REASON(uint32_t status);

struct RTEXTURE {
    uint32_t GLNAME = 0xFFFFFFFFu;
    bool ISTARGET = false;
    uint32_t FRAMEBUFFER = 0;
    uint32_t DEPTHBUFFER = 0;
    int32_t WIDTH = 0, HEIGHT = 0;
    int32_t TEXWIDTH = 0, TEXHEIGHT = 0;
    bool USED = false;
    // The pixels the texture was made from (bytes red, green, blue, alpha;
    // none for a drawing target): a mode change makes it again from them
    // under the same id.
    std::vector<uint32_t> SOURCE;
    bool LOGALLOC = false;
};

struct RSURFACE {
    int32_t texture = -1;
    int32_t width = 0, height = 0;
    bool exists = false;
};

// Stored render settings (re-applied after every reset).
struct TGlSettings {
    int32_t regionWidth = 640, regionHeight = 480;
    bool texLinear = true, texBlend = true, texRepeat = false, sync = false, zbuffer = true, perspective = true;
    bool lighting = false, smooth = true, fog = false, cull = false;
    TGRAPHICSCOLOR fogColor = 0;
    float fogNear = 0, fogFar = 1;
    uint32_t sblend = 0x0302, dblend = 0x0303;  // source alpha, one minus source alpha
};

class SdlGlGraphicsLayer : public GraphicsLayer {
public:
    SdlGlGraphicsLayer();
    ~SdlGlGraphicsLayer() override;

    bool InitSdl() override;
    SDL_Surface* CreateSurfaceFromBitmap(const TBITMAP& bitmap) override;
    void FreeSurface(SDL_Surface* surface) override;
    void SetSurfaceAlpha(SDL_Surface* surface, bool sourceAlpha, uint8_t alpha) override;
    SDL_Surface* CreateSurfaceFromWordArray(const uint32_t* words, int32_t width, int32_t height,
                                            bool keepAlpha) override;
    // The window's events from SDL's queue (GlEvents.cpp).
    bool EventPoll(WindowEvent& event) override;
    bool EventPush(const WindowEvent& event) override;
    void EventPump() override;
    bool EventQuitWaiting() override;
    void EventCharacters(bool on) override;
    void Flip() override;
    bool DisplaySetAll(int32_t width, int32_t height, int32_t frequency, int32_t depth) override;
    int32_t DisplayGetWidth() override;
    int32_t DisplayGetHeight() override;
    void WindowInit() override;
    void WindowSetShowBorder(bool show) override;
    void WindowSetShowIcons(bool show) override;
    bool WindowGetFullscreen() override;
    void WindowSetFullscreen(bool full) override;
    void WindowSetVisible(bool visible) override;
    void WindowSetCursor(int32_t cursor) override;
    void WindowSetCaption(const std::string& caption) override;
    int32_t WindowGetColor() override;
    int32_t WindowGetHeight() override;
    int32_t WindowGetRegionWidth() override;
    int32_t WindowGetRegionHeight() override;
    void WindowSetRegionSize(int32_t width, int32_t height, bool force) override;
    void WindowSetRegionScale(double scale, bool adapt) override;
    void WindowDefault() override;
    void WindowViewDefine(int32_t index, double portX, double portY, double portW, double portH, double viewX,
                          double viewY, double viewW, double viewH, double angle) override;
    void WindowViewUndefine(int32_t index) override;
    int32_t WindowViewsMouseGetX() override;
    int32_t WindowViewsMouseGetY() override;
    bool D3DInit(int32_t width, int32_t height, bool vsync) override;
    bool D3DReset() override;
    void D3DStartFrame() override;
    void D3DFinishFrame() override;
    void D3DSetRegion(int32_t width, int32_t height) override;
    void D3DSetViewPort(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void D3DSetViewArea(double x, double y, double width, double height, double angle) override;
    void SurfaceClipViewportToCurrentSurface(int32_t& x, int32_t& y, int32_t& width, int32_t& height) override;
    std::unique_ptr<TBITMAP> D3DScreenshotFull() override;
    std::unique_ptr<TBITMAP> D3DScreenshotPart(int32_t x, int32_t y, int32_t width, int32_t height) override;
    TGRAPHICSCOLOR D3DGetPixel(int32_t x, int32_t y) override;
    bool TransitionStart(int32_t kind) override;
    bool TransitionFinish() override;
    int32_t TransitionGetSteps() override;
    void TransitionSetSteps(int32_t steps) override;
    void D3DSetBlend(int32_t mode) override;
    void D3DSetBlendExt(int32_t source, int32_t destination) override;
    void D3DResetBlendMode() override;
    void D3DBlendNormalUnstored() override;
    void D3DSetTextureInterpolation(bool on) override;
    bool D3DGetTextureInterpolation() override;
    void Clear3DZ() override;
    void Set3DDepth(double depth) override;
    bool Set3DMode(bool on) override;
    void DrawClear(TGRAPHICSCOLOR color) override;
    void DrawRectangleExt(double x1, double y1, double x2, double y2, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2,
                          TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, bool outline) override;
    void DrawPrimitiveBegin(int32_t kind, int32_t texture) override;
    void DrawVertex(double x, double y) override;
    void DrawPrimitiveEnd() override;
    int32_t TextureCreateDirect(const CBITMAP32& bitmap) override;
    int32_t TextureCreateBytes(int32_t width, int32_t height, const uint8_t* alpha) override;
    void TextureFree(int32_t texture) override;
    int32_t TextureMaxSize() override { return maxTextureSize_; }
    void TexturePreload(int32_t texture) override;
    void TextureDrawSimple(int32_t texture, double x, double y) override;
    void TextureDrawSimpleSurface(SDL_Surface* surface, double x, double y) override;
    void TextureDrawStretched(SDL_Surface* surface, double x, double y, double width, double height,
                              TGRAPHICSCOLOR color, double unused) override;
    void TextureDraw(int32_t texture, double originX, double originY, double x, double y, double xscale,
                     double yscale, double angle, TGRAPHICSCOLOR color, double alpha) override;
    void TextureDrawPart(int32_t texture, double left, double top, double width, double height, double x, double y,
                         double xscale, double yscale, double angle, TGRAPHICSCOLOR color, double alpha) override;
    void TextureDrawPartColor(int32_t texture, double left, double top, double width, double height, double x,
                              double y, double xscale, double yscale, double angle, TGRAPHICSCOLOR c1,
                              TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha) override;
    void TextureDrawTiled(int32_t texture, bool htiled, bool vtiled, double originX, double originY, double x,
                          double y, double xscale, double yscale, double regionLeft, double regionTop,
                          double regionWidth, double regionHeight, TGRAPHICSCOLOR color, double alpha) override;
    int32_t SurfaceCreate(int32_t width, int32_t height) override;
    void SurfaceFree(int32_t id) override;
    bool SurfaceExists(int32_t id) override;
    int32_t SurfaceGetWidth(int32_t id) override;
    int32_t SurfaceGetHeight(int32_t id) override;
    bool SurfaceSetTarget(int32_t id) override;
    bool SurfaceResetTarget() override;
    int32_t SurfaceGetTarget() override;
    void SurfaceDraw(int32_t id, double x, double y, double xscale, double yscale, double rotation,
                     TGRAPHICSCOLOR color, double alpha) override;
    void SurfaceDrawPart(int32_t id, double left, double top, double width, double height, double x, double y,
                         double xscale, double yscale, TGRAPHICSCOLOR color, double alpha) override;
    std::unique_ptr<TBITMAP> SurfaceScreenshotPart(int32_t id, int32_t x, int32_t y, int32_t width,
                                                   int32_t height) override;
    TGRAPHICSCOLOR SurfaceGetPixel(int32_t id, int32_t x, int32_t y) override;
    std::string LastError() override;
    void D3DSetZBuffer(bool on) override { SetZBuffer(on); }
    void D3DSetPerspective(bool on) override { SetPerspective(on); }
    void D3DSetLighting(bool on) override { SetLighting(on); }
    void D3DSetShading(bool smooth) override { SetShading(smooth); }
    void D3DSetFog(bool on, TGRAPHICSCOLOR color, float start, float end) override { SetFog(on, color, start, end); }
    void D3DSetCulling(bool on) override { SetCulling(on); }
    void Draw3DPrimitive(const T3DPRIMITIVE& primitive) override;
    int32_t Light3DCount() override;
    void Light3DDefine(int32_t index, const float position[4], const float diffuse[4]) override;
    void Light3DEnable(int32_t index, bool on) override;
    bool WindowAdaptSize(bool force) override;
    void WindowWarpMouse(int16_t x, int16_t y) override;
    void WindowMouseState(int32_t& x, int32_t& y) override;
    void DrawBatch(const TPrimBatch& batch) override;
    void MatrixLoadProjection(const TMATRIX& m) override;
    void MatrixLoadModelView(const TMATRIX& m) override;
    void DepthBufferClear() override;
    void ModeSettings3D(bool on) override;
    bool Reset3D() override;
    bool TransitionFrames() override { return started_; }
    void TransitionRegion(int32_t& width, int32_t& height) override;
    bool TransitionFinishFrame() override;
    void TransitionPace() override;

    // More of the layer, for the built-ins and the tests.
    bool SetScreen(int32_t width, int32_t height, int32_t depth, bool force);
    int32_t TextureCreateEmpty(int32_t width, int32_t height, bool target);
    bool TextureExists(int32_t id) const override;
    const RTEXTURE* TextureEntry(int32_t id) const;
    void TextureSet(int32_t id);
    void TextureSetFilter(int32_t id, bool linear) override;
    bool SetRenderTarget(int32_t id);
    TGlSettings& Settings() { return settings_; }
    void SetZBuffer(bool on);
    void SetSynchronization(bool on) { settings_.sync = on; }  // stored only
    void D3DSetSynchronization(bool on) override { SetSynchronization(on); }
    void SetPerspective(bool on) { settings_.perspective = on; }
    void SetLighting(bool on);
    void SetShading(bool smooth);
    void SetFog(bool on, TGRAPHICSCOLOR color, float nearDistance, float farDistance);
    void SetCulling(bool on);
    void SetTextureBlending(bool on) override;
    void SetTextureRepeat(bool on) override;
    bool GetTextureRepeat() const { return settings_.texRepeat; }
    // The OpenGL view port last set (window pixels, y from the bottom).
    void LastViewPort(int32_t out[4]) const;
    bool HasFramebuffers() const;
    // Window and display queries and the smaller operations of the layer.
    bool WindowGetShowBorder() override;
    bool WindowGetShowIcons() override;
    void WindowSetSizeable(bool sizeable) override;
    bool WindowGetSizeable() override;
    int32_t WindowGetCursor() override;
    std::string WindowGetCaption() override;
    void WindowSetColor(TGRAPHICSCOLOR color) override;
    int32_t WindowGetWidth() override;
    int32_t DisplayGetColorDepth() override;
    int32_t DisplayMouseGetX() override;
    int32_t DisplayMouseGetY() override;
    void DisplayMouseSet(int32_t x, int32_t y) override;
    bool DisplaySetSize(int32_t width, int32_t height) { return DisplaySetAll(width, height, 0, 0); }
    bool DisplaySetFrequency(int32_t frequency) { return DisplaySetAll(0, 0, frequency, 0); }
    bool DisplaySetColorDepth(int32_t depth) { return DisplaySetAll(0, 0, 0, depth); }
    bool DisplayTestAll(int32_t, int32_t, int32_t, int32_t) override { return true; }
    void DisplayReset() override {}
    static void WaitForBlank() {}
    // Values with nothing behind them: the frequency is unknown (0), the
    // window is visible and not kept on top.
    int32_t DisplayGetFrequency() override { return 0; }
    bool WindowGetVisible() override { return true; }
    bool WindowGetStayOnTop() override { return false; }
    void WindowSetStayOnTop(bool) override {}
    // The game window's X11 id, 0 without a window.
    uint32_t WindowGetHandle() override;
    bool TextureInited() const { return texInited_; }
    void Refresh() { Flip(); }
    void DrawClearAlpha(TGRAPHICSCOLOR color, double alpha) override;
    void GetRegion(int32_t& width, int32_t& height) const;
    static int32_t CapFog() { return 2; }
    static double TextureGetWidth(int32_t) { return 1.0; }
    static double TextureGetHeight(int32_t) { return 1.0; }
    double TextureGetActualWidth(int32_t id) const;
    double TextureGetActualHeight(int32_t id) const;
    static int32_t GetRenderTarget() { return 0; }
    void SurfaceDrawSimple(int32_t id, double x, double y) override;
    void SurfaceDrawStretched(int32_t id, double x, double y, double width, double height, TGRAPHICSCOLOR color,
                              double alpha) override;
    void SurfaceDrawGeneral(int32_t id, double left, double top, double width, double height, double x, double y,
                            double xscale, double yscale, double rotation, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2,
                            TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha) override;
    void SurfaceDrawTiled(int32_t id, bool htiled, bool vtiled, double x, double y, double xscale, double yscale,
                          double areaLeft, double areaTop, double areaWidth, double areaHeight, TGRAPHICSCOLOR color,
                          double alpha) override;
    // Copying between surfaces does nothing.
    static void SurfaceCopy(int32_t, int32_t, int32_t, int32_t) {}
    std::unique_ptr<TBITMAP> SurfaceScreenshotFull(int32_t id) override;
    int32_t SurfaceGetTexture(int32_t id) override;
    // Around a new video mode: every surface's texture freed (the surfaces
    // keep existing with texture -1), then every existing surface given a new
    // render target of its size, its contents lost.
    void SurfaceFreeTextures();
    void SurfaceRestoreTextures();

    // The frames of a transition wait through this (60 per second by default).
    std::function<void()> pace;

private:
    void initGl();
    void updateScreenInfo();
    void makeScreenTarget();
    void freeScreenTarget();
    void settingsInit();
    void applyViewPort(int32_t x, int32_t y, int32_t w, int32_t h);
    void bindFramebuffer(uint32_t fbo);
    void bindCurrentTarget();
    void drawTexturePart(int32_t id, double left, double top, double width, double height, double x, double y,
                         double xscale, double yscale, double angle, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2,
                         TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha, double originX, double originY);
    void drawSdlSurface(SDL_Surface* surface, double x, double y, double width, double height, bool linear);
    void drawQuad(const RTEXTURE& t, const double xy[4][2], double u0, double v0, double u1, double v1,
                  const uint32_t colors[4]);
    bool fillTexture(int32_t id, const uint8_t* rgba, bool fourBytes, int32_t width, int32_t height, bool logAlloc);
    // Makes the OpenGL texture (and a target's framebuffer) of slot `index`,
    // which keeps its source; the texture stays bound.
    bool makeGlTexture(size_t index, int32_t width, int32_t height, bool target);
    void releaseGlTexture(RTEXTURE& t);
    // A texture made from pixels, remembered for the mode changes.
    int32_t createFromPixels(std::vector<uint32_t> rgba, int32_t width, int32_t height, bool logAlloc);
    // Fills texture `id` from the words and keeps them; frees it and answers -1 when filling fails.
    int32_t fillKept(int32_t id, std::vector<uint32_t> rgba, int32_t width, int32_t height, bool logAlloc);
    // Around a mode change: every texture's OpenGL objects go, then every
    // texture is made again in its own slot (drawing targets empty).
    void releaseTextures();
    void reloadTextures();
    std::unique_ptr<TBITMAP> readPixels(int32_t x, int32_t y, int32_t w, int32_t h, bool screen);
    bool finishFrame();
    // Runs the glBegin/glEnd drawing of a primitive of that mode; lines and
    // points get a small move in window space (see the definition).
    void drawImmediate(uint32_t mode, const std::function<void()>& vertices);

    TGlSettings settings_;
    bool started_ = false;  // InitSdl made the window
    std::vector<RTEXTURE> textures_;
    bool texInited_ = false;
    std::vector<RSURFACE> surfaces_;
    int32_t currentTarget_ = -1;
    uint32_t currentTex_ = 0;
    uint32_t screenFbo_ = 0, screenColor_ = 0, screenDepth_ = 0;
    int32_t screenFboW_ = 0, screenFboH_ = 0;
    int32_t viewPort_[4] = {0, 0, 640, 480};
    uint32_t videoFlags_ = 0;
    int32_t screenDepthBits_ = 32;
    int32_t maxTextureSize_ = 1 << 30;
    int64_t lastPace_ = 0;
};

}  // namespace tarvo
