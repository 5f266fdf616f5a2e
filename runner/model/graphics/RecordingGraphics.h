/*
 * Declares a layer that is steered and inspected through its public fields: a test sets the
 * answers first, runs the code that draws, then reads calls and vertices3d. The private fields
 * hold just enough state for getters to agree with earlier setters, and for surface and texture
 * ids to behave as if the objects existed. Events take a separate path, through a locked queue
 * that never reaches the records.
 */
#pragma once
// A graphics layer that draws nothing and records every call (name and
// arguments) in order; results are set by the test. With recording off it is
// the headless layer the runner uses when no real layer is installed.
#include "graphics/GraphicsLayer.h"
#include "graphics/Primitives3D.h"

#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace tarvo {

// One recorded call. Arguments are kept as text so that calls with different signatures fit in one
// list and can be compared as strings.
struct TGraphicsCall {
    std::string name;
    std::string args;  // arguments as text, separated by ", "
};

// Final answers for drawing code without a screen. The mutex member makes the class neither
// copyable nor movable, so pass it by reference or pointer.
class RecordingGraphicsLayer : public GraphicsLayer {
public:
    // Recording is chosen here and no method changes it later. Passing false does not turn off
    // window events; windowEvents has to be set to false as well for a layer without a window.
    explicit RecordingGraphicsLayer(bool recording = true) : recording_(recording) {}

    // Grows until the test clears it. Clear vertices3d at the same time, or its entries no longer
    // line up with the GR_3D_PRIMITIVE records.
    std::vector<TGraphicsCall> calls;
    // Names of the recorded calls, in order.
    std::vector<std::string> Names() const;
    // Recorded calls of one name.
    std::vector<TGraphicsCall> CallsNamed(const std::string& name) const;

    // Answers.
    bool initSdlResult = true;
    // Answer of D3DInit. D3DReset does not look at it and always succeeds.
    bool d3dInitResult = true;
    // SurfaceCreate obeys this as well, so textures and surfaces fail together. Objects made
    // before it is set stay valid.
    bool texturesFail = false;  // TextureCreate* answer -1
    // Id of the next texture. Raising it by hand makes all lower ids exist, apart from freed ones;
    // lowering it can hand out an id that still counts as freed.
    int32_t nextTexture = 0;
    // Size reported for the display. DisplaySetAll leaves it alone.
    int32_t displayWidth = 1024;
    int32_t displayHeight = 768;
    // Reported by TextureMaxSize only; creating a larger texture is not refused.
    int32_t maxTextureSize = 8192;
    // Returned by LastError. No method fills it in, not even on a forced failure, so a test that
    // wants a message supplies it.
    std::string lastError;

    bool InitSdl() override;
    SDL_Surface* CreateSurfaceFromBitmap(const TBITMAP& bitmap) override;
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
    // Recorded only: the region size that the getters report stays as it was.
    void WindowSetRegionScale(double scale, bool adapt) override;
    void WindowDefault() override;
    void WindowViewDefine(int32_t index, double portX, double portY, double portW, double portH, double viewX,
                          double viewY, double viewW, double viewH, double angle) override;
    void WindowViewUndefine(int32_t index) override;
    int32_t WindowViewsMouseGetX() override;
    int32_t WindowViewsMouseGetY() override;
    bool D3DInit(int32_t width, int32_t height, bool vsync) override;
    // Drops all surfaces and the target but keeps textures, window settings and the 3D mode.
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
    // Calls D3DReset when the mode changes, so surfaces made before the switch are lost.
    bool Set3DMode(bool on) override;
    void DrawClear(TGRAPHICSCOLOR color) override;
    void DrawRectangleExt(double x1, double y1, double x2, double y2, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2,
                          TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, bool outline) override;
    void DrawPrimitiveBegin(int32_t kind, int32_t texture) override;
    void DrawVertex(double x, double y) override;
    void DrawPrimitiveEnd() override;
    int32_t TextureCreateDirect(const CBITMAP32& bitmap) override;
    // The bytes behind alpha are not read or kept.
    int32_t TextureCreateBytes(int32_t width, int32_t height, const uint8_t* alpha) override;
    void TextureFree(int32_t texture) override;
    int32_t TextureMaxSize() override;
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
    // Returns an id that may have belonged to a freed surface, so callers should forget an id once
    // they free it.
    int32_t SurfaceCreate(int32_t width, int32_t height) override;
    void SurfaceFree(int32_t id) override;
    bool SurfaceExists(int32_t id) override;
    // Gives -1 for a surface that does not exist, as does SurfaceGetHeight, so a missing surface
    // differs from one with a side of 0.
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
    bool TextureExists(int32_t id) const override;
    void SetTextureBlending(bool on) override;
    void SetTextureRepeat(bool on) override;
    void TextureSetFilter(int32_t texture, bool linear) override;
    int32_t SurfaceGetTexture(int32_t id) override;
    void SurfaceDrawSimple(int32_t id, double x, double y) override;
    void SurfaceDrawStretched(int32_t id, double x, double y, double width, double height, TGRAPHICSCOLOR color,
                              double alpha) override;
    void SurfaceDrawGeneral(int32_t id, double left, double top, double width, double height, double x, double y,
                            double xscale, double yscale, double rotation, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2,
                            TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha) override;
    void SurfaceDrawTiled(int32_t id, bool htiled, bool vtiled, double x, double y, double xscale, double yscale,
                          double areaLeft, double areaTop, double areaWidth, double areaHeight, TGRAPHICSCOLOR color,
                          double alpha) override;
    std::unique_ptr<TBITMAP> SurfaceScreenshotFull(int32_t id) override;
    std::string LastError() override;

    // Display and window settings: recorded; the getters give back what was set.
    bool displaySetResult = true;  // answer of the display setters
    // Fixed at 32, whatever depth was passed to DisplaySetAll; the frequency is likewise fixed at
    // 0.
    int32_t DisplayGetColorDepth() override;
    int32_t DisplayGetFrequency() override;
    bool DisplayTestAll(int32_t width, int32_t height, int32_t frequency, int32_t depth) override;
    void DisplayReset() override;
    int32_t DisplayMouseGetX() override;
    int32_t DisplayMouseGetY() override;
    void DisplayMouseSet(int32_t x, int32_t y) override;
    bool WindowGetVisible() override;
    bool WindowGetShowBorder() override;
    bool WindowGetShowIcons() override;
    void WindowSetStayOnTop(bool on) override;
    bool WindowGetStayOnTop() override;
    void WindowSetSizeable(bool on) override;
    bool WindowGetSizeable() override;
    std::string WindowGetCaption() override;
    int32_t WindowGetCursor() override;
    // Writes a global and not a member, so the colour outlives this object.
    void WindowSetColor(TGRAPHICSCOLOR color) override;
    int32_t WindowGetWidth() override;
    void D3DSetSynchronization(bool on) override;
    void DrawClearAlpha(TGRAPHICSCOLOR color, double alpha) override;
    // 3D: settings and lights as calls; each 3D primitive as the call
    // "GR_3D_PRIMITIVE" (mode, texture, count, forced repeat) with its
    // vertices kept in vertices3d.
    int32_t lightCount = 8;
    // One vector for each recorded 3D primitive, in draw order. These are copies, so they still
    // hold after the builder starts its next primitive.
    std::vector<std::vector<T3DVERTEX>> vertices3d;
    void D3DSetZBuffer(bool on) override;
    void D3DSetPerspective(bool on) override;
    void D3DSetLighting(bool on) override;
    void D3DSetShading(bool smooth) override;
    void D3DSetFog(bool on, TGRAPHICSCOLOR color, float start, float end) override;
    void D3DSetCulling(bool on) override;
    void Draw3DPrimitive(const T3DPRIMITIVE& primitive) override;
    // Read on each call, so a test can lower lightCount to try indices beyond the last light.
    int32_t Light3DCount() override { return lightCount; }
    void Light3DDefine(int32_t index, const float position[4], const float diffuse[4]) override;
    void Light3DEnable(int32_t index, bool on) override;

    // Events: a queue the tests fill (EventPush) and the runner takes from;
    // not recorded. Safe from several threads. The headless layer has no
    // window: it queues nothing (windowEvents false).
    bool windowEvents = true;
    // Does not wait: an empty queue gives false at once.
    bool EventPoll(WindowEvent& event) override;
    bool EventPush(const WindowEvent& event) override;
    bool EventQuitWaiting() override;
    // Character input as last set (EventCharacters).
    bool EventCharactersOn() const { return characters_; }
    // Sets the flag without a record, so check it through EventCharactersOn and not through calls.
    void EventCharacters(bool on) override { characters_ = on; }

private:
    // The body is in the source file, so a method written inline in this header cannot use it.
    template <typename... A>
    void record(const char* name, const A&... args);

    // Stops only the records and the vertex copies; state changes go on without it.
    bool recording_;
    bool fullscreen_ = false;
    bool interpolation_ = false;
    // Starting region, 640 by 480. WindowSetRegionSize keeps both sides at 1 or more, which
    // matters to code that divides by them.
    int32_t regionWidth_ = 640;
    int32_t regionHeight_ = 480;
    // Never below 1 once set, because TransitionSetSteps raises smaller values.
    int32_t transitionSteps_ = 80;
    // Compared with the requested mode to decide whether a switch needs a reset.
    bool mode3d_ = false;
    // Sizes of the surfaces made (width < 0: freed); the target, -1 the screen.
    std::vector<std::pair<int32_t, int32_t>> surfaces_;
    // Either -1 or the id of an existing surface; freeing that surface or resetting the device
    // puts it back to -1.
    int32_t target_ = -1;
    // Starting window: visible, with border and icons, sizeable, cursor shown, not on top. A
    // getter called before any setter reports these values.
    bool visible_ = true, border_ = true, icons_ = true, stayOnTop_ = false, sizeable_ = true, cursorShown_ = true;
    std::string caption_;
    int32_t mouseX_ = 0, mouseY_ = 0;
    // Ids are added and never removed, so a freed texture stays gone for the life of the layer,
    // even across a device reset.
    std::set<int32_t> freedTextures_;
    // Guards events_ and nothing else. It is not recursive, so the event methods must not call one
    // another while they hold it.
    std::mutex eventsMutex_;
    // Oldest event at the front: EventPush adds at the back and EventPoll takes from the front.
    std::deque<WindowEvent> events_;
    bool characters_ = false;
};

}  // namespace tarvo
