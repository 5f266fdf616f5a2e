/*
 * Stands in for a real graphics layer: a call becomes a line of text in calls, and the answer
 * comes from public fields or a small amount of remembered state. Methods pass their name and
 * arguments to record, which turns each argument into text through the appendArg overloads; then
 * they update the window, texture, surface or target state that later getters read. Plain getters
 * such as DisplayGetWidth leave no record. With recording_ false the text is skipped, but the
 * state changes still happen, so surfaces, textures and window settings behave alike in both
 * modes.
 */
#include "graphics/RecordingGraphics.h"

#include "core/RunGlobals.h"

#include <cstdio>
#include <sstream>

namespace tarvo {

namespace {
// The overload picked fixes how an argument reads in the record. Text is quoted but inner quotes
// are not escaped. A C string would pick the const void* overload rather than this one, so text
// must arrive as std::string.
void appendArg(std::string& out, const std::string& v) { out += "\"" + v + "\""; }
// Needed as its own overload: without it a bool would be promoted to int and read as 1 or 0.
void appendArg(std::string& out, bool v) { out += v ? "true" : "false"; }
// %g keeps six significant digits and drops trailing zeros, so 2.0 reads as 2, 0.5 as 0.5 and
// 1234567.0 as 1.23457e+06. Expected texts in tests have to be written the same way.
void appendArg(std::string& out, double v) {
    char b[64];
    std::snprintf(b, sizeof(b), "%g", v);
    out += b;
}
// Covers the signed 32-bit arguments. A 64-bit integer matches no overload better than the others,
// so passing one does not compile until it is cast.
void appendArg(std::string& out, int32_t v) { out += std::to_string(v); }
[[maybe_unused]] void appendArg(std::string& out, uint32_t v) { out += std::to_string(v); }
// Tells only null from non-null. The address itself is left out because it would change from run
// to run and make records impossible to compare.
void appendArg(std::string& out, const void* v) { out += v != nullptr ? "surface" : "none"; }
}  // namespace

// Builds one entry from a name and any number of arguments. For example, D3DInit(640, 480, true)
// gives the name GR_D3D_INIT and the args "640, 480, true". The template is defined here and not
// in the header, so it can only be used by methods in this source file.
template <typename... A>
void RecordingGraphicsLayer::record(const char* name, const A&... args) {
    // Leaves before any text is built, so the headless layer neither formats arguments nor lets
    // calls grow.
    if (!recording_) return;
    TGraphicsCall call {name, {}};
    bool first = true;
    // Puts the separator before every argument but the first. The fold below runs it from left to
    // right, which keeps the argument order. With no arguments it is never called, hence
    // maybe_unused, and args stays empty.
    [[maybe_unused]] auto add = [&](const auto& v) {
        if (!first) call.args += ", ";
        first = false;
        appendArg(call.args, v);
    };
    (add(args), ...);
    calls.push_back(std::move(call));
}

// Position i in the result belongs to calls[i], so a test can compare the whole sequence of names
// at once.
std::vector<std::string> RecordingGraphicsLayer::Names() const {
    std::vector<std::string> names;
    for (const auto& c : calls) names.push_back(c.name);
    return names;
}

// Matches the full name exactly and returns copies in call order, or an empty vector when nothing
// matches. The copies stay valid if calls is cleared or grows afterwards.
std::vector<TGraphicsCall> RecordingGraphicsLayer::CallsNamed(const std::string& name) const {
    std::vector<TGraphicsCall> out;
    for (const auto& c : calls)
        if (c.name == name) out.push_back(c);
    return out;
}

// The answer is whatever the test put in initSdlResult; the call is recorded for a failing answer
// too.
bool RecordingGraphicsLayer::InitSdl() {
    record("GRAPHICS_INIT_SDL");
    return initSdlResult;
}
// Only the size is recorded, not the pixels. The result is always null, so a later draw with it
// reads "none" in its record.
SDL_Surface* RecordingGraphicsLayer::CreateSurfaceFromBitmap(const TBITMAP& bitmap) {
    record("GRAPHICS_CREATESDLSURFACEFROMBITMAP", bitmap.width, bitmap.height);
    return nullptr;
}
// Takes the oldest event. On an empty queue it returns false and leaves event as the caller passed
// it. The lock covers both the empty test and the removal, so two threads cannot take the same
// event.
bool RecordingGraphicsLayer::EventPoll(WindowEvent& event) {
    const std::lock_guard<std::mutex> lock(eventsMutex_);
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}
// Returns false without queueing when the layer has no window events, so the caller can tell that
// the event was dropped.
bool RecordingGraphicsLayer::EventPush(const WindowEvent& event) {
    if (!windowEvents) return false;
    const std::lock_guard<std::mutex> lock(eventsMutex_);
    events_.push_back(event);
    return true;
}
// Looks through the whole queue without taking anything: a quit behind other events is found, and
// both it and the events before it are still there for EventPoll.
bool RecordingGraphicsLayer::EventQuitWaiting() {
    const std::lock_guard<std::mutex> lock(eventsMutex_);
    for (const WindowEvent& e : events_)
        if (e.kind == WindowEventKind::Quit) return true;
    return false;
}
void RecordingGraphicsLayer::Flip() { record("GRAPHICS_FLIP_SDL"); }
// Does not touch displayWidth or displayHeight, even when the answer is true; a test that expects
// a new display size sets those fields itself.
bool RecordingGraphicsLayer::DisplaySetAll(int32_t width, int32_t height, int32_t frequency, int32_t depth) {
    record("GR_DISPLAY_SET_ALL", width, height, frequency, depth);
    return displaySetResult;
}
int32_t RecordingGraphicsLayer::DisplayGetWidth() { return displayWidth; }
int32_t RecordingGraphicsLayer::DisplayGetHeight() { return displayHeight; }
void RecordingGraphicsLayer::WindowInit() { record("GR_WINDOW_INIT"); }
void RecordingGraphicsLayer::WindowSetShowBorder(bool show) {
    record("GR_WINDOW_SET_SHOWBORDER", show);
    border_ = show;
}
void RecordingGraphicsLayer::WindowSetShowIcons(bool show) {
    record("GR_WINDOW_SET_SHOWICONS", show);
    icons_ = show;
}
bool RecordingGraphicsLayer::WindowGetFullscreen() { return fullscreen_; }
void RecordingGraphicsLayer::WindowSetFullscreen(bool full) {
    record("GR_WINDOW_SET_FULLSCREEN", full);
    fullscreen_ = full;
}
void RecordingGraphicsLayer::WindowSetVisible(bool visible) {
    record("GR_WINDOW_SET_VISIBLE", visible);
    visible_ = visible;
}
// Only shown or hidden is remembered: -1 hides the cursor and any other number shows it. The
// number itself survives only in the record.
void RecordingGraphicsLayer::WindowSetCursor(int32_t cursor) {
    record("GR_WINDOW_SET_CURSOR", cursor);
    cursorShown_ = cursor != -1;
}
void RecordingGraphicsLayer::WindowSetCaption(const std::string& caption) {
    record("GR_WINDOW_SET_CAPTION", caption);
    caption_ = caption;
}
// Reads the global that WindowSetColor writes, so the colour is shared by all layer objects and
// can also change without a call to this class.
int32_t RecordingGraphicsLayer::WindowGetColor() { return G_WINDOWCOLOUR; }
// The window counts as exactly as high as its region; no border or title bar is added.
int32_t RecordingGraphicsLayer::WindowGetHeight() { return regionHeight_; }
int32_t RecordingGraphicsLayer::WindowGetRegionWidth() { return regionWidth_; }
int32_t RecordingGraphicsLayer::WindowGetRegionHeight() { return regionHeight_; }
// Each side is judged separately, and a value below 1 keeps the old one: from 640 by 480, a call
// with 0 and 600 gives 640 by 600. The record holds the values as passed, and force changes
// nothing but the record.
void RecordingGraphicsLayer::WindowSetRegionSize(int32_t width, int32_t height, bool force) {
    record("GR_WINDOW_SET_REGION_SIZE", width, height, force);
    if (width >= 1) regionWidth_ = width;
    if (height >= 1) regionHeight_ = height;
}
void RecordingGraphicsLayer::WindowDefault() { record("GR_WINDOW_DEFAULT"); }
// Views are not stored, so the only trace of a definition is its record, and WindowViewUndefine
// accepts an index that was never defined.
void RecordingGraphicsLayer::WindowViewDefine(int32_t index, double portX, double portY, double portW, double portH,
                                              double viewX, double viewY, double viewW, double viewH, double angle) {
    record("GR_WINDOW_VIEW_DEFINE", index, portX, portY, portW, portH, viewX, viewY, viewW, viewH, angle);
}
void RecordingGraphicsLayer::WindowViewUndefine(int32_t index) { record("GR_WINDOW_VIEW_UNDEFINE", index); }
// With no real window there is no mouse position within a view; both coordinates are 0, whatever
// DisplayMouseSet stored.
int32_t RecordingGraphicsLayer::WindowViewsMouseGetX() { return 0; }
int32_t RecordingGraphicsLayer::WindowViewsMouseGetY() { return 0; }
bool RecordingGraphicsLayer::D3DInit(int32_t width, int32_t height, bool vsync) {
    record("GR_D3D_INIT", width, height, vsync);
    return d3dInitResult;
}
// No frame state is kept. Whether starts and finishes pair up can only be seen from the order of
// the records.
void RecordingGraphicsLayer::D3DStartFrame() { record("GR_D3D_START_FRAME"); }
void RecordingGraphicsLayer::D3DFinishFrame() { record("GR_D3D_FINISH_FRAME"); }
void RecordingGraphicsLayer::D3DSetRegion(int32_t width, int32_t height) {
    record("GR_D3D_SET_REGION", width, height);
}
void RecordingGraphicsLayer::D3DSetViewPort(int32_t x, int32_t y, int32_t width, int32_t height) {
    record("GR_D3D_SET_VIEW_PORT", x, y, width, height);
}
void RecordingGraphicsLayer::D3DSetViewArea(double x, double y, double width, double height, double angle) {
    record("GR_D3D_SET_VIEW_AREA", x, y, width, height, angle);
}
// The four references could be changed by a layer, but here they come back as they went in, so the
// caller goes on with its unclipped viewport.
void RecordingGraphicsLayer::SurfaceClipViewportToCurrentSurface(int32_t& x, int32_t& y, int32_t& width,
                                                                 int32_t& height) {
    record("GR_SURFACE_CLIPVIEWPORT_TOCURRENTSURFACE", x, y, width, height);
}
std::unique_ptr<TBITMAP> RecordingGraphicsLayer::D3DScreenshotFull() {
    record("GR_D3D_SCREENSHOT_FULL");
    return nullptr;
}
// Returns false for every kind, as does TransitionFinish. The step count is kept apart from this
// and can be set and read all the same.
bool RecordingGraphicsLayer::TransitionStart(int32_t kind) {
    record("GR_TRANSITION_START", kind);
    return false;
}
bool RecordingGraphicsLayer::TransitionFinish() {
    record("GR_TRANSITION_FINISH");
    return false;
}
int32_t RecordingGraphicsLayer::TransitionGetSteps() { return transitionSteps_; }
// Stores at least 1, so 0 and -5 both become 1, while the record shows the number that was passed.
void RecordingGraphicsLayer::TransitionSetSteps(int32_t steps) {
    record("GR_TRANSITION_SETSTEPS", steps);
    transitionSteps_ = steps < 1 ? 1 : steps;
}
void RecordingGraphicsLayer::D3DSetBlend(int32_t mode) { record("GR_D3D_SET_BLEND", mode); }
void RecordingGraphicsLayer::D3DResetBlendMode() { record("GR_D3D_RESET_BLENDMODE"); }
void RecordingGraphicsLayer::D3DBlendNormalUnstored() { record("GR_D3D_BLEND_NORMAL_UNSTORED"); }
int32_t RecordingGraphicsLayer::TextureMaxSize() { return maxTextureSize; }
void RecordingGraphicsLayer::D3DSetTextureInterpolation(bool on) {
    record("GR_D3D_SET_TEXTURE_INTERPOLATION", on);
    interpolation_ = on;
}
bool RecordingGraphicsLayer::D3DGetTextureInterpolation() { return interpolation_; }
void RecordingGraphicsLayer::Clear3DZ() { record("GR_3D_CLEAR_Z"); }
void RecordingGraphicsLayer::Set3DDepth(double depth) { record("GR_3D_SET_DEPTH", depth); }
void RecordingGraphicsLayer::DrawClear(TGRAPHICSCOLOR color) { record("GR_DRAW_CLEAR", color); }
void RecordingGraphicsLayer::DrawRectangleExt(double x1, double y1, double x2, double y2, TGRAPHICSCOLOR c1,
                                              TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, bool outline) {
    record("GR_DRAW_RECTANGLE_EXT", x1, y1, x2, y2, c1, c2, c3, c4, outline);
}
// In 2D the begin, each vertex and the end are separate records. This differs from
// Draw3DPrimitive, where a whole primitive is one record.
void RecordingGraphicsLayer::DrawPrimitiveBegin(int32_t kind, int32_t texture) {
    record("GR_DRAW_PRIMITIVE_BEGIN", kind, texture);
}
void RecordingGraphicsLayer::DrawVertex(double x, double y) { record("GR_DRAW_VERTEX", x, y); }
void RecordingGraphicsLayer::DrawPrimitiveEnd() { record("GR_DRAW_PRIMITIVE_END"); }
// Ids are handed out in rising order from nextTexture. A forced failure returns -1 and uses up no
// id, so the next success continues the sequence without a gap.
int32_t RecordingGraphicsLayer::TextureCreateDirect(const CBITMAP32& bitmap) {
    record("GR_TEXTURE_CREATE_DIRECT", bitmap.width, bitmap.height);
    return texturesFail ? -1 : nextTexture++;
}
// The pixel pointer is unnamed because it is never read; a test may pass null.
int32_t RecordingGraphicsLayer::TextureCreateBytes(int32_t width, int32_t height, const uint8_t*) {
    record("GR_TEXTURE_CREATE_BYTES", width, height);
    return texturesFail ? -1 : nextTexture++;
}
// Remembers the id as freed instead of lowering nextTexture, so ids are not reused. Freeing the
// same id twice leaves the set unchanged but records both calls.
void RecordingGraphicsLayer::TextureFree(int32_t texture) {
    record("GR_TEXTURE_FREE", texture);
    freedTextures_.insert(texture);
}
void RecordingGraphicsLayer::TexturePreload(int32_t texture) { record("GR_TEXTURE_PRELOAD", texture); }
void RecordingGraphicsLayer::TextureDrawSimple(int32_t texture, double x, double y) {
    record("GR_TEXTURE_DRAW_SIMPLE", texture, x, y);
}
// Shares its record name with TextureDrawSimple. The first argument tells them apart: a number is
// a texture id, "surface" or "none" is an SDL surface.
void RecordingGraphicsLayer::TextureDrawSimpleSurface(SDL_Surface* surface, double x, double y) {
    record("GR_TEXTURE_DRAW_SIMPLE", static_cast<const void*>(surface), x, y);
}
void RecordingGraphicsLayer::TextureDrawStretched(SDL_Surface* surface, double x, double y, double width,
                                                  double height, TGRAPHICSCOLOR color, double unused) {
    record("GR_TEXTURE_DRAW_STRETCHED", static_cast<const void*>(surface), x, y, width, height, color, unused);
}
void RecordingGraphicsLayer::TextureDraw(int32_t texture, double originX, double originY, double x, double y,
                                         double xscale, double yscale, double angle, TGRAPHICSCOLOR color,
                                         double alpha) {
    record("GR_TEXTURE_DRAW", texture, originX, originY, x, y, xscale, yscale, angle, color, alpha);
}
void RecordingGraphicsLayer::TextureDrawPart(int32_t texture, double left, double top, double width, double height,
                                             double x, double y, double xscale, double yscale, double angle,
                                             TGRAPHICSCOLOR color, double alpha) {
    record("GR_TEXTURE_DRAW_PART", texture, left, top, width, height, x, y, xscale, yscale, angle, color, alpha);
}
void RecordingGraphicsLayer::TextureDrawPartColor(int32_t texture, double left, double top, double width,
                                                  double height, double x, double y, double xscale, double yscale,
                                                  double angle, TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2,
                                                  TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha) {
    record("GR_TEXTURE_DRAW_PART_COLOR", texture, left, top, width, height, x, y, xscale, yscale, angle, c1, c2, c3,
           c4, alpha);
}
void RecordingGraphicsLayer::TextureDrawTiled(int32_t texture, bool htiled, bool vtiled, double originX,
                                              double originY, double x, double y, double xscale, double yscale,
                                              double regionLeft, double regionTop, double regionWidth,
                                              double regionHeight, TGRAPHICSCOLOR color, double alpha) {
    record("GR_TEXTURE_DRAW_TILED", texture, htiled, vtiled, originX, originY, x, y, xscale, yscale, regionLeft,
           regionTop, regionWidth, regionHeight, color, alpha);
}
void RecordingGraphicsLayer::WindowSetRegionScale(double scale, bool adapt) {
    record("GR_WINDOW_SET_REGION_SCALE", scale, adapt);
}
// Clearing the list also makes surface numbering start again at 0, so an id kept from before the
// reset may later name a different surface. Textures are not affected.
bool RecordingGraphicsLayer::D3DReset() {
    record("GR_D3D_RESET");
    surfaces_.clear();  // no surface survives a reset
    // The target has to go with the surfaces, or SurfaceGetTarget would still give the id of one
    // that is gone.
    target_ = -1;
    return true;
}
std::unique_ptr<TBITMAP> RecordingGraphicsLayer::D3DScreenshotPart(int32_t x, int32_t y, int32_t width,
                                                                   int32_t height) {
    record("GR_D3D_SCREENSHOT_PART", x, y, width, height);
    return SCREEN_PICTURE_WITHOUT_PIXELS(width, height);  // only a read without pixels needs no screen
}
TGRAPHICSCOLOR RecordingGraphicsLayer::D3DGetPixel(int32_t x, int32_t y) {
    record("GR_D3D_GETPIXEL", x, y);
    return 0;
}
void RecordingGraphicsLayer::D3DSetBlendExt(int32_t source, int32_t destination) {
    record("GR_D3D_SET_BLEND_EXT", source, destination);
}
// Only a real change of mode resets the device and so drops the surfaces; setting the current mode
// again keeps them. On a change the records read GR_3D_SET_MODE, then GR_D3D_RESET.
bool RecordingGraphicsLayer::Set3DMode(bool on) {
    record("GR_3D_SET_MODE", on);
    if (on != mode3d_) D3DReset();
    mode3d_ = on;
    return true;
}
// Returns the new id, or -1 when failure is forced or a side is negative. A side of 0 is accepted,
// and such a surface exists, because only a negative width marks a free slot.
int32_t RecordingGraphicsLayer::SurfaceCreate(int32_t width, int32_t height) {
    record("GR_SURFACE_CREATE", width, height);
    if (texturesFail || width < 0 || height < 0) return -1;
    // The lowest freed slot is used first: with surfaces 0, 1 and 2 made and 1 freed, the next
    // create returns 1 and the one after it 3.
    for (size_t i = 0; i < surfaces_.size(); ++i)
        if (surfaces_[i].first < 0) {
            surfaces_[i] = {width, height};
            return static_cast<int32_t>(i);
        }
    surfaces_.emplace_back(width, height);
    return static_cast<int32_t>(surfaces_.size() - 1);
}
// An unknown or already freed id is recorded and otherwise ignored.
void RecordingGraphicsLayer::SurfaceFree(int32_t id) {
    record("GR_SURFACE_FREE", id);
    if (!SurfaceExists(id)) return;
    // Freeing the current target sends drawing back to the screen, so target_ never names a freed
    // slot.
    if (id == target_) target_ = -1;
    // The slot is marked and not erased, because an id is an index into this vector and erasing
    // would shift the ids of later surfaces.
    surfaces_[static_cast<size_t>(id)] = {-1, -1};
}
// The range tests come first so that the lookup after them never reads outside the vector. A freed
// slot is in range but fails on its width of -1.
bool RecordingGraphicsLayer::SurfaceExists(int32_t id) {
    return id >= 0 && id < static_cast<int32_t>(surfaces_.size()) && surfaces_[static_cast<size_t>(id)].first >= 0;
}
int32_t RecordingGraphicsLayer::SurfaceGetWidth(int32_t id) {
    return SurfaceExists(id) ? surfaces_[static_cast<size_t>(id)].first : -1;
}
int32_t RecordingGraphicsLayer::SurfaceGetHeight(int32_t id) {
    return SurfaceExists(id) ? surfaces_[static_cast<size_t>(id)].second : -1;
}
// A missing surface is refused and the earlier target stays in force. Use SurfaceResetTarget to
// return to the screen; passing -1 here only returns false.
bool RecordingGraphicsLayer::SurfaceSetTarget(int32_t id) {
    record("GR_SURFACE_SET_TARGET", id);
    if (!SurfaceExists(id)) return false;
    target_ = id;
    return true;
}
bool RecordingGraphicsLayer::SurfaceResetTarget() {
    record("GR_SURFACE_RESET_TARGET");
    target_ = -1;
    return true;
}
int32_t RecordingGraphicsLayer::SurfaceGetTarget() { return target_; }
void RecordingGraphicsLayer::SurfaceDraw(int32_t id, double x, double y, double xscale, double yscale,
                                         double rotation, TGRAPHICSCOLOR color, double alpha) {
    record("GR_SURFACE_DRAW", id, x, y, xscale, yscale, rotation, color, alpha);
}
void RecordingGraphicsLayer::SurfaceDrawPart(int32_t id, double left, double top, double width, double height,
                                             double x, double y, double xscale, double yscale, TGRAPHICSCOLOR color,
                                             double alpha) {
    record("GR_SURFACE_DRAWPART", id, left, top, width, height, x, y, xscale, yscale, color, alpha);
}
// No pixels exist to copy, so the result is null even for a surface that exists; SurfaceGetPixel
// answers 0 for the same reason.
std::unique_ptr<TBITMAP> RecordingGraphicsLayer::SurfaceScreenshotPart(int32_t id, int32_t x, int32_t y,
                                                                       int32_t width, int32_t height) {
    record("GR_SURFACE_SCREENSHOT_PART", id, x, y, width, height);
    return nullptr;
}
TGRAPHICSCOLOR RecordingGraphicsLayer::SurfaceGetPixel(int32_t id, int32_t x, int32_t y) {
    record("GR_SURFACE_GETPIXEL", id, x, y);
    return 0;
}
std::string RecordingGraphicsLayer::LastError() { return lastError; }
// Every id from 0 up to nextTexture counts as made unless it was freed. A test that sets
// nextTexture to 5 therefore has textures 0 to 4 without creating them.
bool RecordingGraphicsLayer::TextureExists(int32_t id) const {
    return id >= 0 && id < nextTexture && freedTextures_.count(id) == 0;
}
void RecordingGraphicsLayer::SetTextureBlending(bool on) { record("GR_D3D_SET_TEXTURE_BLENDING", on); }
// The repeat setting is not remembered; the repeat forced for a single 3D primitive appears in
// that primitive's own record.
void RecordingGraphicsLayer::SetTextureRepeat(bool on) { record("GR_D3D_SET_TEXTURE_REPEAT", on); }
void RecordingGraphicsLayer::TextureSetFilter(int32_t texture, bool linear) {
    record("GR_TEXTURE_SET_FILTER", texture, linear);
}
// No texture stands behind a surface here, so the answer is -1 for existing ids too.
int32_t RecordingGraphicsLayer::SurfaceGetTexture(int32_t) { return -1; }
void RecordingGraphicsLayer::SurfaceDrawSimple(int32_t id, double x, double y) {
    record("GR_SURFACE_DRAWSIMPLE", id, x, y);
}
void RecordingGraphicsLayer::SurfaceDrawStretched(int32_t id, double x, double y, double width, double height,
                                                  TGRAPHICSCOLOR color, double alpha) {
    record("GR_SURFACE_DRAWSTRETCHED", id, x, y, width, height, color, alpha);
}
void RecordingGraphicsLayer::SurfaceDrawGeneral(int32_t id, double left, double top, double width, double height,
                                                double x, double y, double xscale, double yscale, double rotation,
                                                TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3,
                                                TGRAPHICSCOLOR c4, double alpha) {
    record("GR_SURFACE_DRAWGENERAL", id, left, top, width, height, x, y, xscale, yscale, rotation, c1, c2, c3, c4,
           alpha);
}
void RecordingGraphicsLayer::SurfaceDrawTiled(int32_t id, bool htiled, bool vtiled, double x, double y,
                                              double xscale, double yscale, double areaLeft, double areaTop,
                                              double areaWidth, double areaHeight, TGRAPHICSCOLOR color,
                                              double alpha) {
    record("GR_SURFACE_DRAWTILED", id, htiled, vtiled, x, y, xscale, yscale, areaLeft, areaTop, areaWidth, areaHeight,
           color, alpha);
}
std::unique_ptr<TBITMAP> RecordingGraphicsLayer::SurfaceScreenshotFull(int32_t id) {
    record("GR_SURFACE_SCREENSHOT_FULL", id);
    return nullptr;
}

int32_t RecordingGraphicsLayer::DisplayGetColorDepth() { return 32; }
int32_t RecordingGraphicsLayer::DisplayGetFrequency() { return 0; }
// Every mode passes the test, independently of displaySetResult, so a mode can test well and still
// fail to be set.
bool RecordingGraphicsLayer::DisplayTestAll(int32_t width, int32_t height, int32_t frequency, int32_t depth) {
    record("GR_DISPLAY_TEST_ALL", width, height, frequency, depth);
    return true;
}
void RecordingGraphicsLayer::DisplayReset() { record("GR_DISPLAY_RESET"); }
int32_t RecordingGraphicsLayer::DisplayMouseGetX() { return mouseX_; }
int32_t RecordingGraphicsLayer::DisplayMouseGetY() { return mouseY_; }
// The only place that moves the mouse; the position is stored without limiting it to the display
// size.
void RecordingGraphicsLayer::DisplayMouseSet(int32_t x, int32_t y) {
    record("GR_DISPLAY_MOUSE_SET", x, y);
    mouseX_ = x;
    mouseY_ = y;
}
bool RecordingGraphicsLayer::WindowGetVisible() { return visible_; }
bool RecordingGraphicsLayer::WindowGetShowBorder() { return border_; }
bool RecordingGraphicsLayer::WindowGetShowIcons() { return icons_; }
void RecordingGraphicsLayer::WindowSetStayOnTop(bool on) {
    record("GR_WINDOW_SET_STAYONTOP", on);
    stayOnTop_ = on;
}
bool RecordingGraphicsLayer::WindowGetStayOnTop() { return stayOnTop_; }
void RecordingGraphicsLayer::WindowSetSizeable(bool on) {
    record("GR_WINDOW_SET_SIZEABLE", on);
    sizeable_ = on;
}
bool RecordingGraphicsLayer::WindowGetSizeable() { return sizeable_; }
std::string RecordingGraphicsLayer::WindowGetCaption() { return caption_; }
// Gives 1 for shown and 0 for hidden, not the cursor number: after WindowSetCursor(5) the answer
// is 1.
int32_t RecordingGraphicsLayer::WindowGetCursor() { return cursorShown_ ? 1 : 0; }
void RecordingGraphicsLayer::WindowSetColor(TGRAPHICSCOLOR color) {
    record("GR_WINDOW_SET_COLOR", color);
    G_WINDOWCOLOUR = color;
}
int32_t RecordingGraphicsLayer::WindowGetWidth() { return regionWidth_; }
void RecordingGraphicsLayer::D3DSetSynchronization(bool on) { record("GR_D3D_SET_SYNCHRONIZATION", on); }
void RecordingGraphicsLayer::DrawClearAlpha(TGRAPHICSCOLOR color, double alpha) {
    record("GR_DRAW_CLEAR_ALPHA", color, alpha);
}

void RecordingGraphicsLayer::D3DSetZBuffer(bool on) { record("GR_D3D_SET_ZBUFFER", on); }
void RecordingGraphicsLayer::D3DSetPerspective(bool on) { record("GR_D3D_SET_PERSPECTIVE", on); }
void RecordingGraphicsLayer::D3DSetLighting(bool on) { record("GR_D3D_SET_LIGHTING", on); }
void RecordingGraphicsLayer::D3DSetShading(bool smooth) { record("GR_D3D_SET_SHADING", smooth); }
// The distances are widened to double and so are written with %g like the other real numbers.
void RecordingGraphicsLayer::D3DSetFog(bool on, TGRAPHICSCOLOR color, float start, float end) {
    record("GR_D3D_SET_FOG", on, color, static_cast<double>(start), static_cast<double>(end));
}
void RecordingGraphicsLayer::D3DSetCulling(bool on) { record("GR_D3D_SET_CULLING", on); }
// Needs its own recording test besides the one in record, since otherwise the headless layer would
// gather vertices for every primitive drawn.
void RecordingGraphicsLayer::Draw3DPrimitive(const T3DPRIMITIVE& p) {
    if (!recording_) return;
    record("GR_3D_PRIMITIVE", p.mode, p.texture, p.count, p.forceRepeat);
    // Copies the vertices, because the primitive only points at storage owned by the caller. One
    // entry is added for each record, even for a count of 0, so the n-th GR_3D_PRIMITIVE record
    // belongs to vertices3d[n].
    vertices3d.emplace_back(p.vertices, p.vertices + p.count);
}
// Both arrays must hold four floats. The index is recorded as given and not compared with
// lightCount.
void RecordingGraphicsLayer::Light3DDefine(int32_t index, const float position[4], const float diffuse[4]) {
    record("GR_3D_LIGHT_DEFINE", index, static_cast<double>(position[0]), static_cast<double>(position[1]),
           static_cast<double>(position[2]), static_cast<double>(position[3]), static_cast<double>(diffuse[0]),
           static_cast<double>(diffuse[1]), static_cast<double>(diffuse[2]), static_cast<double>(diffuse[3]));
}
void RecordingGraphicsLayer::Light3DEnable(int32_t index, bool on) { record("GR_3D_LIGHT_ENABLE", index, on); }

}  // namespace tarvo
