/*
 * Opens an SDL 1.2 window with an OpenGL context and draws textures, surfaces, primitives and
 * frames through the fixed-function pipeline. InitSdl comes first and sets started_, which many of
 * the hooks near the end test before they touch OpenGL. Drawing goes into the framebuffer of the
 * surface in currentTarget_ or into screenFbo_, which Flip copies to the window. SetScreen changes
 * the video mode: it releases the OpenGL objects, runs initGl again and refills textures from the
 * pixels kept in SOURCE. The wanted state lives in settings_, so settingsInit can apply it to a
 * new context.
 */
#include "gl/GlGraphics.h"
#include "gl/DisplayLoss.h"
#include "gl/SdlEvents.h"

#include "core/Options.h"
#include "core/RunGlobals.h"
#include "core/RunnerLog.h"
#include "core/Support.h"
#include "graphics/Primitives.h"
#include "graphics/Primitives3D.h"
#include "graphics/Region.h"
#include "graphics/TextureMath.h"
#include "graphics/Transform3D.h"
#include "graphics/Transition.h"

#include <GL/glew.h>
#include <GL/glu.h>
#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string_view>
#include <vector>

#include "kxplat/GlDriver.h"

namespace tarvo {

// The text is appended to a log line, so an unknown status gives an empty string and not null.
const char* FRAMEBUFFER_STATUS_REASON(uint32_t status) {
    // The duplicate-attachment status left the extension's later headers.
    constexpr uint32_t kIncompleteDuplicateAttachment = 0x8CD8;
    switch (status) {
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT_EXT: return "Incomplete Attachment";
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT_EXT: return "Missing Attachment";
        case kIncompleteDuplicateAttachment: return "Duplicate Attachment";
        case GL_FRAMEBUFFER_INCOMPLETE_DIMENSIONS_EXT: return "Dimensions Invalid";
        case GL_FRAMEBUFFER_INCOMPLETE_FORMATS_EXT: return "Fromat Invalid";  // the text the log has always had
        case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER_EXT: return "Incomplete Draw Buffer";
        case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER_EXT: return "Incomplete Read buffer";
        case GL_INVALID_FRAMEBUFFER_OPERATION_EXT: return "Invalid buffer Operation";
        default: return "";
    }
}

namespace {

// The wait before the display's open is asked again.
constexpr Uint32 kDisplayOpenRetryMs = 200;

// Null becomes an empty string, so the text can be joined to a message without a test.
std::string sdlError() {
    const char* e = SDL_GetError();
    return e != nullptr ? e : "";
}

// GLU has no text for some codes; the number is logged then.
std::string gluError(GLenum e) {
    const GLubyte* s = gluErrorString(e);
    return s != nullptr ? reinterpret_cast<const char*>(s) : std::to_string(e);
}

// Sets the vertex colour from a word with red in the low byte and alpha in the high one:
// 0x80FF0000 is blue 255 at alpha 128.
void color(uint32_t c) {
    if (c == 0xFFFFFFFFu)
        glColor4ub(255, 255, 255, 255);
    else
        glColor4ub(static_cast<GLubyte>(c & 0xFF), static_cast<GLubyte>((c >> 8) & 0xFF),
                   static_cast<GLubyte>((c >> 16) & 0xFF), static_cast<GLubyte>(c >> 24));
}

// Blend factors are numbered from 1: 5 picks kFactors[4], GL_SRC_ALPHA, and 6 picks
// GL_ONE_MINUS_SRC_ALPHA. A number outside 1 to 11 falls back to GL_SRC_ALPHA.
GLenum blendFactor(int32_t n) {
    static constexpr GLenum kFactors[] = {GL_ZERO,          GL_ONE,       GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR,
                                          GL_SRC_ALPHA,     GL_ONE_MINUS_SRC_ALPHA, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
                                          GL_DST_COLOR,     GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA_SATURATE};
    return n >= 1 && n <= 11 ? kFactors[n - 1] : GL_SRC_ALPHA;
}

// Platform bitmap pixel: red in the low byte.
uint32_t rgbaWord(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// A software surface whose bytes are red, green, blue, alpha.
SDL_Surface* makeRgbaSurface(int32_t w, int32_t h) {
    // The masks are for a word read in little-endian order, where the lowest byte is the first in
    // memory. The caller owns the surface.
    return SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u);
}
}  // namespace

namespace {
void releaseBitmapSurface(SDL_Surface* surface) { SDL_FreeSurface(surface); }
}  // namespace

SdlGlGraphicsLayer::SdlGlGraphicsLayer() {
    // A process-wide hook through which a bitmap's surface can be released by code that does not
    // include SDL.
    BITMAP_SURFACE_RELEASE = releaseBitmapSurface;
    pace = [this] {
        // Transition frames at 60 per second, on the runner's clock.
        const int64_t now = TIMING_TIME();
        // Times are in microseconds, so 16667 is a sixtieth of a second. With the last frame at
        // 1000000 and now at 1010000 the wait is 6667. A lastPace_ of 0 means no frame yet, and a
        // clock that went backwards skips the wait instead of sleeping for long.
        const int64_t due = lastPace_ + 16667;
        if (lastPace_ != 0 && now < due && now >= lastPace_) TIMING_SLEEP(due - now);
        // Read again after the sleep, so the next frame is counted from the real time of waking
        // and a late one is not made up for.
        lastPace_ = TIMING_TIME();
    };
}

// SDL video is not shut down here: the program ends it with SDL_Quit at its
// exit, so the OpenGL libraries stay loaded for as long as the process runs.
SdlGlGraphicsLayer::~SdlGlGraphicsLayer() = default;

std::string SdlGlGraphicsLayer::LastError() { return sdlError(); }

// The answer is set by initGl and so holds from then on. Without the extension screenFbo_ stays 0
// and drawing goes straight to the window's buffer.
bool SdlGlGraphicsLayer::HasFramebuffers() const { return G_SUPPORTS_GL_EXT_FRAMEBUFFER_OBJECT; }

// ---- Start-up, window and video mode -------------------------------------

bool SdlGlGraphicsLayer::InitSdl() {
    // The window needs an X display: left to choose, SDL tried its other
    // video drivers without one, drew on the terminal (a text-mode driver)
    // and failed with "OpenGL not available". Its X11 driver alone fails with
    // SDL's own text ("No available video device"). A driver the user names
    // is taken as named.
    const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    // SDL reads the variable when its video subsystem starts, so it has to be set before the first
    // attempt and still be there for the second.
    if (!driverChosen) ::setenv("SDL_VIDEODRIVER", "x11", 1);
    // From before SDL's first call on the display to the end of the mode's
    // making: the display's end there ends the program as at a later moment
    // (its line said, status 0), not by a crash in SDL or the GL driver.
    kxplat::DisplayMaking making(nullptr);
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) >= 0;
    // SDL opens the display, closes it and opens it again: an X server may
    // refuse the second connection, made right after a disconnect. Asked once
    // more after a short wait.
    if (!started && sdlError().find("Couldn't open X11 display") != std::string::npos) {
        SDL_Delay(kDisplayOpenRetryMs);
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) >= 0;
    }
    if (!driverChosen) ::unsetenv("SDL_VIDEODRIVER");  // programs the game starts choose their own
    if (!started) {
        LOG_ERROR("Unable to Initialise SDL : " + sdlError(), "Graphics_Init_SDL");
        return false;
    }
    DISPLAY_LOSS_WATCH_SDL();
    G_VIDEOINFO = SDL_GetVideoInfo();
    if (G_VIDEOINFO == nullptr) {
        LOG_ERROR("Video query failed : " + sdlError(), "Graphics_Init_SDL");
        return false;
    }
    // Before the first SDL_SetVideoMode these fields hold the desktop's size, afterwards the
    // window's. Reading them later would make the limits in D3DInit and D3DSetRegion follow the
    // window.
    G_RESOLUTION_WIDTH = G_VIDEOINFO->current_w;
    G_RESOLUTION_HEIGHT = G_VIDEOINFO->current_h;
    // The flags are kept for every later mode change; WindowAdaptSize adds or removes the
    // fullscreen bit in them.
    videoFlags_ = SDL_OPENGL | SDL_DOUBLEBUF | SDL_HWPALETTE;
    if (G_VIDEOINFO->hw_available || G_VIDEOINFO->wm_available) videoFlags_ |= SDL_HWSURFACE;
    if (G_VIDEOINFO->blit_hw || G_VIDEOINFO->blit_hw_CC || G_VIDEOINFO->blit_hw_A || G_VIDEOINFO->blit_sw ||
        G_VIDEOINFO->blit_sw_CC || G_VIDEOINFO->blit_sw_A || G_VIDEOINFO->blit_fill)
        videoFlags_ |= SDL_HWACCEL;
    G_VIDEO_FLAGS = static_cast<int32_t>(videoFlags_);
    // SDL uses these values to choose the visual, so they must be set before SDL_SetVideoMode. It
    // is a lambda because the set is given twice: with 4 samples, and again without if no such
    // visual exists.
    auto attributes = [](bool multisample) {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 32);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? 4 : 0);
    };
    attributes(OPTION_INTERPOLATE);
    kxplat::DisplayMaking::waitForTest("video mode");
    // A starting size only; WindowAdaptSize brings the window to the game's own size through
    // SetScreen.
    G_SCREEN = SDL_SetVideoMode(640, 480, 32, videoFlags_);
    if (G_SCREEN == nullptr && OPTION_INTERPOLATE) {
        // No multisample visual: the same mode without it.
        attributes(false);
        G_SCREEN = SDL_SetVideoMode(640, 480, 32, videoFlags_);
    }
    if (G_SCREEN == nullptr) {
        making.endIfLost();
        LOG_ERROR("Unable to Set SDL Video Mode : " + sdlError(), "Graphics_Init_SDL");
        return false;
    }
    screenDepthBits_ = 32;
    // A held key sends further KeyDown events, the first after 500 ms and then every 30 ms.
    SDL_EnableKeyRepeat(500, 30);
    // From here on the hooks that test started_ do their work; until now they returned without
    // touching OpenGL.
    started_ = true;
    initGl();
    return true;
}

// Copies size and clip rectangle to a plain structure for code that knows nothing of SDL. Without
// a window only the present flag changes and the last sizes stay.
void SdlGlGraphicsLayer::updateScreenInfo() {
    TScreenInfo& s = G_SCREENINFO;
    s.present = G_SCREEN != nullptr;
    if (G_SCREEN == nullptr) return;
    s.w = G_SCREEN->w;
    s.h = G_SCREEN->h;
    s.clipX = G_SCREEN->clip_rect.x;
    s.clipY = G_SCREEN->clip_rect.y;
    s.clipW = G_SCREEN->clip_rect.w;
    s.clipH = G_SCREEN->clip_rect.h;
}

// Runs at start-up and after each change of mode. A new mode may bring a new context with nothing
// but OpenGL's defaults, so everything the drawing code relies on is set here from the beginning.
void SdlGlGraphicsLayer::initGl() {
    kxplat::KeepGlDriverLoaded();
    updateScreenInfo();
    // Has to be set before glewInit, which then loads entry points also for extensions the driver
    // does not list in the usual way.
    glewExperimental = GL_TRUE;
    glewInit();
    G_SUPPORTS_GL_ARB_TEXTURE_RECTANGLE = GLEW_ARB_texture_rectangle != 0;
    if (!G_SUPPORTS_GL_ARB_TEXTURE_RECTANGLE) LOG_ERROR("ARB Texture Rectangle not supported", "Graphics_Init_GL");
    G_SUPPORTS_GL_EXT_FRAMEBUFFER_OBJECT = GLEW_EXT_framebuffer_object != 0;
    if (!G_SUPPORTS_GL_EXT_FRAMEBUFFER_OBJECT) LOG_ERROR("EXT Framebuffers not supported", "Graphics_Init_GL");
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A driver that reports no size would make every texture too large, so a limit beyond real use
    // stands in for it.
    maxTextureSize_ = maxSize > 0 ? maxSize : 1 << 30;
    // Client arrays are context state as well and are switched on again for each new context.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
    // The same option asked for the multisample buffer in InitSdl; if the window had to do without
    // one, the smoothing hints still apply.
    if (OPTION_INTERPOLATE) {
        glEnable(GL_MULTISAMPLE);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
        glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
        glEnable(GL_LINE_SMOOTH);
        glEnable(GL_POLYGON_SMOOTH);
    }
    glShadeModel(GL_SMOOTH);
    glClearColor(0, 0, 0, 0);
    const int32_t w = G_SCREEN != nullptr ? G_SCREEN->w : 640, h = G_SCREEN != nullptr ? G_SCREEN->h : 480;
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom is given as h and top as 0, so y grows downwards as in the game: a point at y 0 lies
    // on the window's top edge.
    glOrtho(0, w, h, 0, -1, 32000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Has to come before the clear, so that the new framebuffer, whose contents start undefined,
    // is what gets cleared.
    makeScreenTarget();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    // Frees every surface and applies settings_ to the new context. SetScreen depends on this when
    // it restores the textures afterwards.
    D3DReset();
}

// The screen is drawn into a framebuffer of the window's size that keeps its
// picture across a swap; the swap copies it to the window first.
void SdlGlGraphicsLayer::makeScreenTarget() {
    // Lets the method be called again without leaking: with nothing to free, the call returns at
    // once.
    freeScreenTarget();
    // screenFbo_ stays 0 in this case, which the rest of the class reads as the window's own
    // buffer.
    if (!HasFramebuffers() || G_SCREEN == nullptr) return;
    // The size is the window's and not the region's; D3DSetViewPort scales region pixels into it.
    screenFboW_ = G_SCREEN->w;
    screenFboH_ = G_SCREEN->h;
    glGenFramebuffersEXT(1, &screenFbo_);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, screenFbo_);
    glGenRenderbuffersEXT(1, &screenColor_);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, screenColor_);
    // A renderbuffer is enough because the screen's picture is blitted and read back but never
    // drawn as a texture.
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, screenFboW_, screenFboH_);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, screenColor_);
    glGenRenderbuffersEXT(1, &screenDepth_);
    glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, screenDepth_);
    glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, screenFboW_, screenFboH_);
    glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, screenDepth_);
    // The blit extension is required as well, because Flip copies the picture with it. Without
    // either, the layer falls back to drawing into the window's buffer.
    if (glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT || !GLEW_EXT_framebuffer_blit) {
        LOG_WARNING("Framebuffer setup not complete", "InitScreenTarget");
        freeScreenTarget();
        return;
    }
}

void SdlGlGraphicsLayer::freeScreenTarget() {
    if (screenFbo_ == 0) return;
    // Goes back to the window's buffer before the bound framebuffer is deleted.
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glDeleteRenderbuffersEXT(1, &screenColor_);
    glDeleteRenderbuffersEXT(1, &screenDepth_);
    glDeleteFramebuffersEXT(1, &screenFbo_);
    // Zero marks the screen target as absent for Flip, bindCurrentTarget and the next call of this
    // method.
    screenFbo_ = screenColor_ = screenDepth_ = 0;
}

// Without the extension the entry point may not be loaded, so the call has to be skipped.
void SdlGlGraphicsLayer::bindFramebuffer(uint32_t fbo) {
    if (HasFramebuffers()) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, fbo);
}

// Returns drawing to where it belongs after code that bound another framebuffer for a moment, such
// as Flip, the screenshots and makeGlTexture. It leaves the view port alone. A target that no
// longer exists falls back to the screen.
void SdlGlGraphicsLayer::bindCurrentTarget() {
    if (currentTarget_ >= 0 && SurfaceExists(currentTarget_)) {
        const RTEXTURE* t = TextureEntry(surfaces_[static_cast<size_t>(currentTarget_)].texture);
        if (t != nullptr && t->ISTARGET) {
            bindFramebuffer(t->FRAMEBUFFER);
            return;
        }
    }
    bindFramebuffer(screenFbo_);
}

// True means the window has the size asked for, perhaps at another colour depth. False can also
// mean that the former mode was put back, so the caller may still have a usable window.
bool SdlGlGraphicsLayer::SetScreen(int32_t width, int32_t height, int32_t depth, bool force) {
    // No window can be made without the display: the one there is stays.
    if (kxplat::DisplayLost()) return false;
    // Only the size is compared. A change of another kind, such as fullscreen, needs force to get
    // past this line.
    if (G_SCREEN != nullptr && G_SCREEN->w == width && G_SCREEN->h == height && !force) return true;
    // Remembered before the change, because SDL_SetVideoMode returns null on failure and G_SCREEN
    // is overwritten with it.
    const int32_t oldW = G_SCREEN != nullptr ? G_SCREEN->w : 640, oldH = G_SCREEN != nullptr ? G_SCREEN->h : 480;
    const int32_t oldDepth = screenDepthBits_;
    // OpenGL objects must go while the old context is still current, as the new mode may destroy
    // it. The pixels needed to make the textures again stay in SOURCE.
    if (texInited_ && G_SCREEN != nullptr) {
        // This takes the OpenGL side of all textures, those of surfaces included. The next call
        // then empties the surfaces' slots, so they are not made again as plain textures.
        releaseTextures();
        SurfaceFreeTextures();
    }
    if (G_SCREEN != nullptr) freeScreenTarget();
    bool ok = true;
    // A fault of SDL's or the GL driver's once the display went under the
    // mode's change ends the program (status 0, the loss said) instead of a
    // crash; the break itself is left to the watch, and the game ends on it.
    kxplat::DisplayMaking making(nullptr, false);
    G_SCREEN = SDL_SetVideoMode(width, height, depth, videoFlags_);
    if (G_SCREEN == nullptr) {
        LOG_ERROR("Unable to Set SDL Video Mode : " + sdlError() + ". Retrying with ColorDepth 0.",
                  "Graphics_Set_Screen_SDL");
        // A depth of 0 lets SDL take the display's current one.
        G_SCREEN = SDL_SetVideoMode(width, height, 0, videoFlags_);
        depth = 0;
        if (G_SCREEN == nullptr) {
            LOG_ERROR("Unable to Set SDL Video Mode : " + sdlError(), "Graphics_Set_Screen_SDL");
            ok = false;
            // Never go on without a screen: the mode that worked before.
            G_SCREEN = SDL_SetVideoMode(oldW, oldH, oldDepth, videoFlags_);
            depth = oldDepth;
        }
    }
    // No mode could be set at all. Textures keep their slots and SOURCE but have no OpenGL name
    // until a later SetScreen succeeds.
    if (G_SCREEN == nullptr) {
        updateScreenInfo();
        return false;
    }
    screenDepthBits_ = depth;
    initGl();
    if (texInited_) {
        // Comes after initGl because it needs the new context, the texture size limit and the
        // framebuffer test. The ids stay the same, so those the game holds remain valid.
        reloadTextures();
        SurfaceRestoreTextures();  // none: the reset of initGl freed every surface
    }
    return ok;
}

// Makes a new surface that the caller must release with FreeSurface. Null comes back, with a log
// line, for an empty bitmap or one whose pixel count is not width times height.
SDL_Surface* SdlGlGraphicsLayer::CreateSurfaceFromBitmap(const TBITMAP& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() != static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height)) {
        LOG_ERROR("Could not Load Image : " + sdlError(), "Graphics_CreateSDLSurfaceFromBitmap");
        return nullptr;
    }
    SDL_Surface* s = makeRgbaSurface(bitmap.width, bitmap.height);
    if (s == nullptr) {
        LOG_ERROR("Could not Load Image : " + sdlError(), "Graphics_CreateSDLSurfaceFromBitmap");
        return nullptr;
    }
    for (int32_t y = 0; y < bitmap.height; ++y) {
        // Rows are found by pitch, since SDL may pad them beyond width times 4 bytes.
        uint8_t* row = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
        for (int32_t x = 0; x < bitmap.width; ++x) {
            uint32_t p = bitmap.Pixel(x, y);
            // Bitmaps of other depths carry no alpha and are made opaque: 0x00123456 becomes
            // 0xFF123456.
            if (bitmap.bitsPerPixel != 32) p |= 0xFF000000u;
            std::memcpy(row + x * 4, &p, 4);  // red in the low byte: bytes red, green, blue, alpha
        }
    }
    return s;
}

void SdlGlGraphicsLayer::FreeSurface(SDL_Surface* surface) {
    if (surface != nullptr) SDL_FreeSurface(surface);
}

void SdlGlGraphicsLayer::SetSurfaceAlpha(SDL_Surface* surface, bool sourceAlpha, uint8_t alpha) {
    // Changes how SDL blits the surface later, not the stored pixels.
    if (surface != nullptr) SDL_SetAlpha(surface, sourceAlpha ? SDL_SRCALPHA : 0, alpha);
}

namespace {
// Joins SDL's text directly to the word "Error", which is why the text set by hand below starts
// with a blank.
void logWordArrayFailure() {
    LOG_ERROR("Failed to Convert SDL Surface. Error" + sdlError(), "Graphics_CreateSDLSurfaceFromWordArray");
}
}  // namespace

// The words are declared with red in the low byte, so the surface's red
// channel holds the bitmap's blue (its words carry blue low) and its blue
// the bitmap's red; the texture fill takes them back by the converted
// surface's own masks, whatever the display's order.
SDL_Surface* SdlGlGraphicsLayer::CreateSurfaceFromWordArray(const uint32_t* words, int32_t width, int32_t height,
                                                            bool keepAlpha) {
    // A width or height of 0 may come with null words, as there is nothing to read. Negative sizes
    // are refused, and SDL's error text is set so the log line can say why.
    if (width < 0 || height < 0 || (words == nullptr && width > 0 && height > 0)) {
        SDL_SetError(" no pixels of %dx%d", width, height);
        logWordArrayFailure();
        return nullptr;
    }
    // This surface borrows the caller's words and copies nothing, so they must stay valid until
    // the conversion below. The const_cast is needed for SDL's signature; the words are only read.
    SDL_Surface* declared = SDL_CreateRGBSurfaceFrom(const_cast<uint32_t*>(words), width, height, 32, width * 4,
                                                     0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u);
    if (declared == nullptr) {
        logWordArrayFailure();
        return nullptr;
    }
    // Makes a copy in the display's own format, which needs a video mode to be set. From here on
    // the result does not depend on the caller's words.
    SDL_Surface* s = SDL_DisplayFormatAlpha(declared);
    SDL_FreeSurface(declared);
    if (s == nullptr) {
        logWordArrayFailure();
        return nullptr;
    }
    // The flag only changes how SDL would blit the surface; its pixels keep
    // their alpha either way.
    SDL_SetAlpha(s, keepAlpha ? SDL_SRCALPHA : 0, SDL_ALPHA_OPAQUE);
    return s;
}

// Shows the frame drawn so far: copies the screen's framebuffer to the window, swaps, and binds
// the drawing target again.
void SdlGlGraphicsLayer::Flip() {
    // The window's framebuffer is the display's: with the display lost, the
    // frame stays in the screen's framebuffer (the window's would ask the
    // display for its size, and get no answer).
    if (kxplat::DisplayLost()) return;
    if (screenFbo_ != 0) {
        glBindFramebufferEXT(GL_READ_FRAMEBUFFER_EXT, screenFbo_);
        glBindFramebufferEXT(GL_DRAW_FRAMEBUFFER_EXT, 0);
        // The scissor also limits a blit. Left on, it would copy only the last view port's
        // rectangle and leave the rest of the window stale.
        const bool scissor = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebufferEXT(0, 0, screenFboW_, screenFboH_, 0, 0, screenFboW_, screenFboH_, GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
        if (scissor) glEnable(GL_SCISSOR_TEST);
    }
    glFlush();
    // Swaps the window's buffers. screenFbo_ is not touched by this, so its picture is still there
    // for the next frame and for screenshots.
    SDL_GL_SwapBuffers();
    // The blit left the window's buffer bound for drawing, so later drawing would miss the
    // screen's framebuffer without this.
    bindCurrentTarget();
}

// The third argument has no name and no effect. In a 640 x 480 window, a call with width 800,
// height 0 and depth -1 asks for 800 x 480 at the present depth.
bool SdlGlGraphicsLayer::DisplaySetAll(int32_t width, int32_t height, int32_t, int32_t depth) {
    // Callers pass -1 or 0 for "keep the current one".
    if (width <= 0) width = G_SCREEN != nullptr ? G_SCREEN->w : WIND_WIDTH;
    if (height <= 0) height = G_SCREEN != nullptr ? G_SCREEN->h : WIND_HEIGHT;
    if (depth <= 0) depth = screenDepthBits_;
    return SetScreen(width, height, depth, false);
}

// The desktop's size as read in InitSdl; it does not change with the window.
int32_t SdlGlGraphicsLayer::DisplayGetWidth() { return G_RESOLUTION_WIDTH; }
int32_t SdlGlGraphicsLayer::DisplayGetHeight() { return G_RESOLUTION_HEIGHT; }

void SdlGlGraphicsLayer::WindowInit() { WIND_ADAPTSIZE(false); }
void SdlGlGraphicsLayer::WindowSetShowBorder(bool show) {
    WIND_BORDER = show;
    WIND_ADAPTSIZE(false);
}
void SdlGlGraphicsLayer::WindowSetShowIcons(bool show) {
    WIND_BORDERICONS = show;
    WIND_ADAPTSIZE(false);
}
bool SdlGlGraphicsLayer::WindowGetFullscreen() { return WIND_FULLSCREEN; }
void SdlGlGraphicsLayer::WindowSetFullscreen(bool full) {
    // Setting the state it already has would remake the window for nothing, so only a change goes
    // on.
    if (full == WIND_FULLSCREEN) return;
    WIND_FULLSCREEN = full;
    // Forced, because only the mode changes: SetScreen ignores a request for the size it already
    // has unless it is forced.
    WIND_ADAPTSIZE(true);
}
// Visibility requests are accepted and have no effect in this layer.
void SdlGlGraphicsLayer::WindowSetVisible(bool) {}
void SdlGlGraphicsLayer::WindowSetCursor(int32_t cursor) {
    // -1 hides the cursor and any other number shows SDL's current one; the shapes are not told
    // apart.
    if (!kxplat::DisplayLost()) SDL_ShowCursor(cursor == -1 ? 0 : 1);
}
void SdlGlGraphicsLayer::WindowSetCaption(const std::string& caption) {
    if (!kxplat::DisplayLost()) SDL_WM_SetCaption(caption.c_str(), nullptr);
}
int32_t SdlGlGraphicsLayer::WindowGetColor() { return G_WINDOWCOLOUR; }
// 0 while there is no window, as with the width below.
int32_t SdlGlGraphicsLayer::WindowGetHeight() { return G_SCREEN != nullptr ? G_SCREEN->h : 0; }
int32_t SdlGlGraphicsLayer::WindowGetWidth() { return G_SCREEN != nullptr ? G_SCREEN->w : 0; }
int32_t SdlGlGraphicsLayer::WindowGetRegionWidth() { return GR_WINDOW_GET_REGION_WIDTH(); }
int32_t SdlGlGraphicsLayer::WindowGetRegionHeight() { return GR_WINDOW_GET_REGION_HEIGHT(); }
void SdlGlGraphicsLayer::WindowSetRegionSize(int32_t width, int32_t height, bool force) {
    GR_WINDOW_SET_REGION_SIZE(width, height, force);
}
void SdlGlGraphicsLayer::WindowSetRegionScale(double scale, bool adapt) { GR_WINDOW_SET_REGION_SCALE(scale, adapt); }
void SdlGlGraphicsLayer::WindowDefault() { GR_WINDOW_DEFAULT(); }
void SdlGlGraphicsLayer::WindowViewDefine(int32_t index, double portX, double portY, double portW, double portH,
                                          double viewX, double viewY, double viewW, double viewH, double angle) {
    GR_WINDOW_VIEW_DEFINE(index, portX, portY, portW, portH, viewX, viewY, viewW, viewH, angle);
}
void SdlGlGraphicsLayer::WindowViewUndefine(int32_t index) { GR_WINDOW_VIEW_UNDEFINE(index); }
int32_t SdlGlGraphicsLayer::WindowViewsMouseGetX() { return GR_WINDOW_VIEWS_MOUSE_GET_X(); }
int32_t SdlGlGraphicsLayer::WindowViewsMouseGetY() { return GR_WINDOW_VIEWS_MOUSE_GET_Y(); }

bool SdlGlGraphicsLayer::WindowGetShowBorder() { return WIND_BORDER; }
bool SdlGlGraphicsLayer::WindowGetShowIcons() { return WIND_BORDERICONS; }
void SdlGlGraphicsLayer::WindowSetSizeable(bool sizeable) {
    WIND_SIZEABLE = sizeable;
    WIND_ADAPTSIZE(false);
}
bool SdlGlGraphicsLayer::WindowGetSizeable() { return WIND_SIZEABLE; }
// The argument -1 asks SDL for the state without changing it. The answer is 0 for hidden and 1 for
// shown, not the number once given to WindowSetCursor.
int32_t SdlGlGraphicsLayer::WindowGetCursor() { return SDL_ShowCursor(-1) == 0 ? 0 : 1; }
std::string SdlGlGraphicsLayer::WindowGetCaption() {
    char* title = nullptr;
    char* icon = nullptr;
    // SDL keeps ownership of both strings, so the title is copied into the result and neither is
    // freed.
    SDL_WM_GetCaption(&title, &icon);
    return title != nullptr ? title : "";
}
void SdlGlGraphicsLayer::WindowSetColor(TGRAPHICSCOLOR color) { G_WINDOWCOLOUR = color; }
int32_t SdlGlGraphicsLayer::DisplayGetColorDepth() {
    // Taken from the video information of InitSdl; 0 before that.
    return G_VIDEOINFO != nullptr && G_VIDEOINFO->vfmt != nullptr ? G_VIDEOINFO->vfmt->BitsPerPixel : 0;
}
int32_t SdlGlGraphicsLayer::DisplayMouseGetX() { return GR_WINDOW_MOUSE_GET_X(); }
int32_t SdlGlGraphicsLayer::DisplayMouseGetY() { return GR_WINDOW_MOUSE_GET_Y(); }
void SdlGlGraphicsLayer::DisplayMouseSet(int32_t x, int32_t y) {
    if (kxplat::DisplayLost()) return;
    // The clip rectangle's origin is taken off first: with clipX at 10, an x of 100 warps the
    // mouse to 90.
    SDL_WarpMouse(static_cast<Uint16>(x - G_SCREENINFO.clipX), static_cast<Uint16>(y - G_SCREENINFO.clipY));
}
void SdlGlGraphicsLayer::GetRegion(int32_t& width, int32_t& height) const {
    width = settings_.regionWidth;
    height = settings_.regionHeight;
}

// ---- OpenGL state and frames -----------------------------------------------

bool SdlGlGraphicsLayer::D3DInit(int32_t width, int32_t height, bool vsync) {
    settings_.sync = vsync;
    // The region cannot exceed the desktop: 2000 wide on a desktop of 1920 becomes 1920.
    settings_.regionWidth = std::min(width, G_RESOLUTION_WIDTH);
    settings_.regionHeight = std::min(height, G_RESOLUTION_HEIGHT);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    // Has to follow the assignment of the region's size, since the conversion to window pixels
    // divides by it.
    D3DSetViewPort(0, 0, settings_.regionWidth, settings_.regionHeight);
    D3DSetViewArea(0, 0, settings_.regionWidth, settings_.regionHeight, 0);
    // The list is emptied on the first call only, so a later call leaves the game's textures and
    // their ids in place. The flag also tells SetScreen that there are textures to release and
    // reload.
    if (!texInited_) {
        textures_.clear();
        texInited_ = true;
    }
    settingsInit();
    return true;
}

bool SdlGlGraphicsLayer::D3DReset() {
    // Slots are marked free and not removed, so the vector keeps its length and the numbers are
    // used again by SurfaceCreate.
    for (int32_t i = 0; i < static_cast<int32_t>(surfaces_.size()); ++i) SurfaceFree(i);
    // Tells the transition code that surfaces it may still hold by number are gone.
    GR_TRANSITION_SURFACES_FREED();
    // Freeing a surface that was the target has set currentTarget_ back to -1, so this binds the
    // screen and the clear below reaches it.
    bindCurrentTarget();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    settingsInit();
    return true;
}

// Calls each setter with its own stored value. The setters store and apply in one, so this carries
// the state over to a context that has only OpenGL's defaults.
void SdlGlGraphicsLayer::settingsInit() {
    glEnable(GL_BLEND);
    SetCulling(settings_.cull);
    D3DResetBlendMode();
    SetLighting(settings_.lighting);
    SetShading(settings_.smooth);
    SetZBuffer(settings_.zbuffer);
    SetFog(settings_.fog, settings_.fogColor, settings_.fogNear, settings_.fogFar);
    D3DSetTextureInterpolation(settings_.texLinear);
    SetTextureBlending(settings_.texBlend);
    SetTextureRepeat(settings_.texRepeat);
}

void SdlGlGraphicsLayer::SetLighting(bool on) {
    settings_.lighting = on;
    on ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
}

void SdlGlGraphicsLayer::SetShading(bool smooth) {
    settings_.smooth = smooth;
    glShadeModel(smooth ? GL_SMOOTH : GL_FLAT);
}

void SdlGlGraphicsLayer::SetFog(bool on, TGRAPHICSCOLOR c, float nearDistance, float farDistance) {
    // Stored before the test, so settingsInit can apply the same fog again later, whether it is on
    // or off.
    settings_.fog = on, settings_.fogColor = c, settings_.fogNear = nearDistance, settings_.fogFar = farDistance;
    if (!on) {
        glDisable(GL_FOG);
        return;
    }
    // The second call replaces the first, and linear fog stands: none up to nearDistance, full
    // from farDistance on. The density below counts only in the exponential modes.
    glFogi(GL_FOG_MODE, GL_EXP);
    glFogi(GL_FOG_MODE, GL_LINEAR);  // the fog kind the layer reports (2)
    const auto u = static_cast<uint32_t>(c);
    // The colour has red in its low byte, and each byte becomes a share of 1: 0x0000FF is red 1.0,
    // green 0 and blue 0.
    const GLfloat fc[4] = {float(u & 0xFF) / 255, float((u >> 8) & 0xFF) / 255, float((u >> 16) & 0xFF) / 255,
                           float((u >> 24) & 0xFF) / 255};
    glFogfv(GL_FOG_COLOR, fc);
    glFogf(GL_FOG_DENSITY, 0.015f);
    glHint(GL_FOG_HINT, GL_DONT_CARE);
    glFogf(GL_FOG_START, nearDistance);
    glFogf(GL_FOG_END, farDistance);
    glEnable(GL_FOG);
}

void SdlGlGraphicsLayer::SetCulling(bool on) {
    settings_.cull = on;
    if (on) {
        glEnable(GL_CULL_FACE);
        // Clockwise faces count as front ones, so with OpenGL's default of culling back faces the
        // counter-clockwise ones disappear.
        glFrontFace(GL_CW);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

void SdlGlGraphicsLayer::SetTextureBlending(bool on) {
    settings_.texBlend = on;
    on ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
}

void SdlGlGraphicsLayer::SetTextureRepeat(bool on) {
    settings_.texRepeat = on;
    const GLint wrap = on ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    // OpenGL keeps the wrap mode in each texture and not in the context, so this reaches only the
    // bound one. TextureSet therefore repeats the call for every texture it binds.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void SdlGlGraphicsLayer::SetZBuffer(bool on) {
    // The wish is kept even in 2D mode, where the depth test stays off whatever is asked.
    settings_.zbuffer = on;
    if (GR_3DMODE && on) {
        glEnable(GL_DEPTH_TEST);
        // Drops fully transparent pixels before they write their depth; otherwise the empty parts
        // of a sprite would hide what is drawn behind it later.
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0);
    } else {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_ALPHA_TEST);
    }
}

void SdlGlGraphicsLayer::D3DStartFrame() {
    // The scissor rectangle follows the view port in applyViewPort, so drawing and clears are both
    // confined to it until finishFrame.
    glEnable(GL_SCISSOR_TEST);
    // The current target again, with its view port and view area.
    if (currentTarget_ >= 0 && SurfaceExists(currentTarget_)) {
        const RSURFACE& s = surfaces_[static_cast<size_t>(currentTarget_)];
        bindCurrentTarget();
        D3DSetViewPort(0, 0, s.width, s.height);
        D3DSetViewArea(0, 0, s.width, s.height, 0);
    } else {
        // Also reached when the target was a surface that is gone, so the stale number is dropped
        // before the view port is worked out.
        currentTarget_ = -1;
        bindFramebuffer(screenFbo_);
        D3DSetViewPort(0, 0, settings_.regionWidth, settings_.regionHeight);
        D3DSetViewArea(0, 0, settings_.regionWidth, settings_.regionHeight, 0);
    }
}

bool SdlGlGraphicsLayer::finishFrame() {
    // The frame is over, and D3DStartFrame switches the scissor on again for the next one.
    glDisable(GL_SCISSOR_TEST);
    Flip();
    return true;
}

void SdlGlGraphicsLayer::D3DFinishFrame() {
    // A transition started and never finished is played before the frame.
    if (GR_TRANSITION_PENDING()) {
        // The transition's hook, TransitionFinishFrame, calls finishFrame and not this method, so
        // its frames do not come back to the test above.
        GR_TRANSITION_FINISH();
        return;
    }
    finishFrame();
}

void SdlGlGraphicsLayer::D3DSetRegion(int32_t width, int32_t height) {
    width = std::min(width, G_RESOLUTION_WIDTH);
    height = std::min(height, G_RESOLUTION_HEIGHT);
    // Compared after the limit is applied, so asking again for a region larger than the desktop
    // changes nothing.
    if (width == settings_.regionWidth && height == settings_.regionHeight) return;
    settings_.regionWidth = width;
    settings_.regionHeight = height;
    D3DSetViewPort(0, 0, width, height);
    D3DSetViewArea(0, 0, width, height, 0);
}

void SdlGlGraphicsLayer::applyViewPort(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Kept for LastViewPort, for the line width in D3DSetViewArea and for the nudge in
    // drawImmediate, all of which need window pixels.
    viewPort_[0] = x, viewPort_[1] = y, viewPort_[2] = w, viewPort_[3] = h;
    glViewport(x, y, w, h);
    glScissor(x, y, std::max(w, 0), std::max(h, 0));
}

void SdlGlGraphicsLayer::D3DSetViewPort(int32_t x, int32_t y, int32_t width, int32_t height) {
    // A surface is drawn at its own size, so the numbers are used as they are. Only the screen is
    // scaled and placed within the window.
    if (currentTarget_ >= 0 || G_SCREEN == nullptr) {
        applyViewPort(x, y, width, height);
        return;
    }
    // Region pixels (y from the region's bottom) to window pixels, with the
    // region shown as the mouse conversion maps it.
    const TRegionPlacement p = GR_WINDOW_REGION_PLACEMENT(G_SCREEN->w, G_SCREEN->h);
    // A region of 320 x 240 shown at 640 x 480 has a scale of 2, so a port at 10,20 of size 100 x
    // 50 becomes 20,40 and 200 x 100, plus the offset.
    const double sx = double(p.width) / settings_.regionWidth, sy = double(p.height) / settings_.regionHeight;
    // The placement counts its offset from the top and OpenGL from the bottom: in a window 600
    // high, an offset of 50 and a height of 480 leave 70 below.
    const int32_t bottom = G_SCREEN->h - p.offsetY - p.height;
    applyViewPort(p.offsetX + RoundEven(x * sx), bottom + RoundEven(y * sy), RoundEven(width * sx),
                  RoundEven(height * sy));
}

void SdlGlGraphicsLayer::LastViewPort(int32_t out[4]) const { std::copy(viewPort_, viewPort_ + 4, out); }

void SdlGlGraphicsLayer::D3DSetViewArea(double x, double y, double width, double height, double angle) {
    // Both are needed: the 3D mode itself and the perspective setting, which can be off within it.
    const bool perspective = GR_3DMODE && settings_.perspective;
    glEnable(GL_TEXTURE_2D);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    if (perspective) {
        glEnable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    } else {
        glShadeModel(GL_SMOOTH);
        glEnable(GL_DEPTH_TEST);
    }
    // Builds the projection and view for this area. The view port must be set first, since the
    // line width below is taken from it.
    SET_VIEW_AREA_MATRICES(x, y, width, height, angle, perspective);
    // The area may be shown larger than it is (a scaled region, a view whose
    // port is bigger than its area): lines and points are rasterised in window
    // pixels, so at width 1 they would fill only part of each of the game's
    // pixels and slip between the rows and columns it reads and shows.
    const double sx = width > 0 ? viewPort_[2] / width : 1, sy = height > 0 ? viewPort_[3] / height : 1;
    // A port of 640 x 480 showing an area of 320 x 240 gives 2, so lines are 2 window pixels wide.
    // The larger of the two scales counts. A tiny area can make the division overflow to infinity,
    // which falls back to 1.
    const double larger = std::max(std::isfinite(sx) ? sx : 1.0, std::isfinite(sy) ? sy : 1.0);
    // Never thinner than one pixel, even if the area is shown smaller than it is.
    const auto pixel = static_cast<GLfloat>(std::max(1.0, larger));
    glLineWidth(pixel);
    glPointSize(pixel);
}

// Runs the callback that issues the vertices, with a shifted projection for lines and points.
// Filled shapes pass straight through, and so does anything drawn with an empty view port, whose
// size would be a divisor below.
void SdlGlGraphicsLayer::drawImmediate(uint32_t mode, const std::function<void()>& vertices) {
    const bool linesOrPoints = mode == GL_POINTS || mode == GL_LINES || mode == GL_LINE_LOOP || mode == GL_LINE_STRIP;
    if (!linesOrPoints || viewPort_[2] <= 0 || viewPort_[3] <= 0) {
        vertices();
        return;
    }
    // Game pixel p spans [p, p + 1), as for the filled shapes. Lines and points
    // are moved an eighth of a window pixel right and down, so that no vertex
    // sits exactly on a window pixel's centre or edge, where rasterisers leave
    // gaps at the joints of a strip or pick either neighbour: a line through
    // pixel centres (p + 0.5) covers those pixels whole at every scale, and an
    // integral coordinate at 1:1 lands in the pixel it names, as reading a
    // pixel rounds down. The move is made in window space, after the
    // projection, so turned views and the 3D mode get the same.
    GLint matrixMode = GL_MODELVIEW;
    // The caller's matrix mode is put back at the end, as code around this may rely on it.
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    GLfloat projection[16];
    glMatrixMode(GL_PROJECTION);
    // The present projection is read back and restored from this copy, so the nudge does not add
    // up over calls.
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // Identity, then the translation, then the old projection: in this order the shift applies
    // after projecting, in the window's plane.
    glLoadIdentity();
    constexpr double kNudge = 0.125;
    // The view port spans 2 units in clip space, so an eighth of a pixel at a width of 640 is 0.25
    // / 640, about 0.00039. The y part is negative because y points up there and the shift goes
    // down.
    glTranslatef(static_cast<GLfloat>(2 * kNudge / viewPort_[2]), static_cast<GLfloat>(-2 * kNudge / viewPort_[3]), 0);
    glMultMatrixf(projection);
    vertices();
    glLoadMatrixf(projection);
    glMatrixMode(static_cast<GLenum>(matrixMode));
}

void SdlGlGraphicsLayer::SurfaceClipViewportToCurrentSurface(int32_t& x, int32_t& y, int32_t& width,
                                                             int32_t& height) {
    // With the screen as the target the numbers stay as they are.
    if (currentTarget_ < 0 || !SurfaceExists(currentTarget_)) return;
    const RSURFACE& s = surfaces_[static_cast<size_t>(currentTarget_)];
    // On a surface of 100 x 80, a port of 200 x 50 at 0,0 becomes 100 x 50.
    width = std::min(width, s.width);
    height = std::min(height, s.height);
    x = std::min(x, s.width);
    y = std::min(y, s.height);
}

std::unique_ptr<TBITMAP> SdlGlGraphicsLayer::readPixels(int32_t x, int32_t y, int32_t w, int32_t h, bool screen) {
    // (x, y, w, h): pixels of the bound framebuffer, y from its bottom,
    // already clipped by the callers; the screen's are region pixels.
    if (w <= 0 || h <= 0) return nullptr;
    // Reads into a new 32-bit bitmap that the caller owns, one word for each region or surface
    // pixel.
    auto out = std::make_unique<TBITMAP>();
    out->width = w;
    out->height = h;
    out->bitsPerPixel = 32;
    out->pixels.assign(static_cast<size_t>(w) * h, 0);
    // A surface is read one to one; only the screen needs the scale and the offset of the region
    // within the window.
    double sx = 1, sy = 1;
    int32_t ox = 0, oy = 0;
    if (screen && G_SCREEN != nullptr) {
        const TRegionPlacement p = GR_WINDOW_REGION_PLACEMENT(G_SCREEN->w, G_SCREEN->h);
        sx = double(p.width) / settings_.regionWidth;
        sy = double(p.height) / settings_.regionHeight;
        ox = p.offsetX;
        oy = G_SCREEN->h - p.offsetY - p.height;
    }
    // The window rectangle that holds the region rectangle.
    const int32_t wx = ox + static_cast<int32_t>(std::floor(x * sx)), wy = oy + static_cast<int32_t>(std::floor(y * sy));
    // At least one pixel is read each way, so the sampling below has something to take from when
    // the region is shown smaller than it is.
    const int32_t ww = std::max(1, static_cast<int32_t>(std::ceil(w * sx))),
                  wh = std::max(1, static_cast<int32_t>(std::ceil(h * sy)));
    std::vector<uint8_t> raw(static_cast<size_t>(ww) * wh * 4);
    // Rows of 4-byte pixels are multiples of 4 already, so OpenGL adds no padding and the index
    // below may count ww pixels per row.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The window's picture is read from the back buffer, a surface's from its colour attachment.
    // For screenFbo_ nothing is chosen, since a framebuffer object reads from its first attachment
    // by default.
    if (!screen || screenFbo_ == 0) glReadBuffer(screen ? GL_BACK : GL_COLOR_ATTACHMENT0_EXT);
    glReadPixels(wx, wy, ww, wh, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // Each result is the one window pixel at the middle of the region pixel, not an average. With
    // h 10 and sy 2, 20 rows are read: j 0 takes row 19, the top one, and j 9 takes row 1.
    for (int32_t j = 0; j < h; ++j) {
        // Bitmap row 0 is the rectangle's top row: the last row read.
        const int32_t rj = std::min(wh - 1, static_cast<int32_t>((h - 1 - j + 0.5) * sy));
        for (int32_t i = 0; i < w; ++i) {
            const int32_t ri = std::min(ww - 1, static_cast<int32_t>((i + 0.5) * sx));
            out->pixels[static_cast<size_t>(j) * w + i] = rgbaWord(&raw[(static_cast<size_t>(rj) * ww + ri) * 4]);
        }
    }
    return out;
}

std::unique_ptr<TBITMAP> SdlGlGraphicsLayer::D3DScreenshotPart(int32_t x, int32_t y, int32_t width, int32_t height) {
    // No width or height: nothing to read, wherever the rectangle lies.
    if (auto empty = SCREEN_PICTURE_WITHOUT_PIXELS(width, height)) return empty;
    // Region coordinates from the top, clipped to the region.
    // In 64 bits: a sum past 2^31 would wrap round and skip the clip.
    const int32_t rw = settings_.regionWidth, rh = settings_.regionHeight;
    // A part that sticks out is cut off: x -5 with width 20 becomes x 0 with width 15, and x 630
    // with width 20 in a region of 640 keeps 10.
    int64_t x64 = x, y64 = y, w64 = width, h64 = height;
    if (x64 < 0) w64 += x64, x64 = 0;
    if (y64 < 0) h64 += y64, y64 = 0;
    w64 = std::min<int64_t>(w64, rw - x64);
    h64 = std::min<int64_t>(h64, rh - y64);
    // Nothing of the rectangle lies in the region. D3DGetPixel turns this null into colour 0.
    if (w64 <= 0 || h64 <= 0) return nullptr;
    x = static_cast<int32_t>(x64), y = static_cast<int32_t>(y64);
    width = static_cast<int32_t>(w64), height = static_cast<int32_t>(h64);
    // Reads the screen even while a surface is the drawing target, so the target has to be bound
    // again afterwards.
    bindFramebuffer(screenFbo_);
    // Turns the top-based y into one from the bottom: in a region 480 high, y 10 with height 20
    // starts at 450.
    auto b = readPixels(x, rh - (y + height), width, height, true);
    bindCurrentTarget();
    return b;
}

std::unique_ptr<TBITMAP> SdlGlGraphicsLayer::D3DScreenshotFull() {
    return D3DScreenshotPart(0, 0, settings_.regionWidth, settings_.regionHeight);
}

TGRAPHICSCOLOR SdlGlGraphicsLayer::D3DGetPixel(int32_t x, int32_t y) {
    auto b = D3DScreenshotPart(x, y, 1, 1);
    // The alpha byte is taken off so the result is a plain colour.
    return b ? static_cast<TGRAPHICSCOLOR>(b->pixels[0] & 0xFFFFFFu) : 0;
}

bool SdlGlGraphicsLayer::TransitionStart(int32_t kind) { return GR_TRANSITION_START(kind); }
bool SdlGlGraphicsLayer::TransitionFinish() { return GR_TRANSITION_FINISH(); }
int32_t SdlGlGraphicsLayer::TransitionGetSteps() { return GR_TRANSITION_GETSTEPS(); }
void SdlGlGraphicsLayer::TransitionSetSteps(int32_t steps) { GR_TRANSITION_SETSTEPS(steps); }

void SdlGlGraphicsLayer::D3DSetBlend(int32_t mode) {
    // The pair for normal blending, which mode 0 and unknown modes keep. The cases below replace
    // one half of it or both.
    GLenum s = GL_SRC_ALPHA, d = GL_ONE_MINUS_SRC_ALPHA;
    switch (mode) {
        // Adds the source to what is there, which brightens.
        case 1: d = GL_ONE; break;
        case 2: d = GL_ONE_MINUS_SRC_COLOR; break;
        // Takes nothing from the source and darkens what is there: a white source leaves black, a
        // black one changes nothing.
        case 3: s = GL_ZERO, d = GL_ONE_MINUS_SRC_COLOR; break;
        case 4: d = GL_SRC_COLOR; break;
        default: break;
    }
    // Stored so that D3DResetBlendMode can bring the game's choice back after other code has
    // changed the blending.
    settings_.sblend = s, settings_.dblend = d;
    glBlendFunc(s, d);
    glEnable(GL_BLEND);
}

void SdlGlGraphicsLayer::D3DSetBlendExt(int32_t source, int32_t destination) {
    settings_.sblend = blendFactor(source), settings_.dblend = blendFactor(destination);
    glBlendFunc(settings_.sblend, settings_.dblend);
    glEnable(GL_BLEND);
}

void SdlGlGraphicsLayer::D3DResetBlendMode() { glBlendFunc(settings_.sblend, settings_.dblend); }

// Leaves settings_ alone on purpose: D3DResetBlendMode then returns to the mode the game chose.
void SdlGlGraphicsLayer::D3DBlendNormalUnstored() {
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
}

void SdlGlGraphicsLayer::D3DSetTextureInterpolation(bool on) {
    settings_.texLinear = on;
    const GLint f = on ? GL_LINEAR : GL_NEAREST;
    // As with the wrap mode, OpenGL keeps the filter in the bound texture, so TextureSet applies
    // it again for each one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

bool SdlGlGraphicsLayer::D3DGetTextureInterpolation() { return settings_.texLinear; }
void SdlGlGraphicsLayer::Clear3DZ() { GR_3D_CLEAR_Z(); }
void SdlGlGraphicsLayer::Set3DDepth(double depth) { GR_3D_SET_DEPTH(depth); }
bool SdlGlGraphicsLayer::Set3DMode(bool on) { return GR_3D_SET_MODE(on); }

void SdlGlGraphicsLayer::DrawClear(TGRAPHICSCOLOR c) { DrawClearAlpha(c, 1); }

void SdlGlGraphicsLayer::DrawClearAlpha(TGRAPHICSCOLOR c, double alpha) {
    // Red is in the low byte. The depth goes together with the colour, and with the scissor on
    // only the view port's rectangle is cleared.
    glClearColor(float(c & 0xFF) / 255, float((c >> 8) & 0xFF) / 255, float((c >> 16) & 0xFF) / 255,
                 static_cast<float>(alpha));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SdlGlGraphicsLayer::DrawRectangleExt(double x1, double y1, double x2, double y2, TGRAPHICSCOLOR c1,
                                          TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, bool outline) {
    GR_DRAW_RECTANGLE_EXT(x1, y1, x2, y2, c1, c2, c3, c4, outline);
}
void SdlGlGraphicsLayer::DrawPrimitiveBegin(int32_t kind, int32_t texture) { GR_DRAW_PRIMITIVE_BEGIN(kind, texture); }
void SdlGlGraphicsLayer::DrawVertex(double x, double y) { GR_DRAW_VERTEX(x, y); }
void SdlGlGraphicsLayer::DrawPrimitiveEnd() { GR_DRAW_PRIMITIVE_END(); }

// ---- Textures ----------------------------------------------------------------

bool SdlGlGraphicsLayer::TextureExists(int32_t id) const {
    // An id is an index into textures_. Freed slots stay in the vector with USED off, so the range
    // alone does not prove that a texture exists.
    return id >= 0 && id < static_cast<int32_t>(textures_.size()) && textures_[static_cast<size_t>(id)].USED;
}

// The pointer leads into a vector and must not be kept across TextureCreateEmpty, which may grow
// the vector and move its contents.
const RTEXTURE* SdlGlGraphicsLayer::TextureEntry(int32_t id) const {
    return TextureExists(id) ? &textures_[static_cast<size_t>(id)] : nullptr;
}

int32_t SdlGlGraphicsLayer::TextureCreateEmpty(int32_t width, int32_t height, bool target) {
    // The first free slot is taken, so the id of a freed texture is given out again.
    size_t index = 0;
    while (index < textures_.size() && textures_[index].USED) ++index;
    if (index == textures_.size()) textures_.emplace_back();
    // USED stays off until makeGlTexture has succeeded, so on failure the slot is simply free
    // again.
    textures_[index] = RTEXTURE {};
    if (!makeGlTexture(index, width, height, target)) return -1;
    return static_cast<int32_t>(index);
}

// Makes the OpenGL side of a slot that must already exist; reloadTextures uses it too, to remake a
// texture under its old id. It leaves the new texture bound, which fillTexture depends on.
bool SdlGlGraphicsLayer::makeGlTexture(size_t index, int32_t width, int32_t height, bool target) {
    // A negative result means the size is beyond the driver's limit. The size asked for and the
    // size stored may differ, so drawing works with the share WIDTH / TEXWIDTH.
    const int32_t tw = GETPOWEROF2(width, maxTextureSize_), th = GETPOWEROF2(height, maxTextureSize_);
    if (tw < 0 || th < 0) {
        LOG_ERROR("Width : " + std::to_string(width) + ". Height : " + std::to_string(height) +
                      ". Error - larger than the largest texture (" + std::to_string(maxTextureSize_) + ")",
                  "GR_Surface_Create");
        return false;
    }
    RTEXTURE& t = textures_[index];
    t.TEXWIDTH = tw, t.TEXHEIGHT = th;
    // This value marks a slot without an OpenGL texture, which releaseGlTexture and TextureFree
    // test for.
    t.GLNAME = 0xFFFFFFFFu;
    t.FRAMEBUFFER = t.DEPTHBUFFER = 0;
    // Drops an error left by earlier calls, so that the checks below speak of their own call.
    glGetError();
    glGenTextures(1, &t.GLNAME);
    if (GLenum e = glGetError(); e != GL_NO_ERROR)
        LOG_WARNING("Error Calling glGenTextures : " + gluError(e) + " Texture ID : " + std::to_string(t.GLNAME),
                    "GR_Texture_Create_Empty");
    // Has to follow every binding: drawQuad and TextureSetFilter skip the bind when this name
    // matches.
    currentTex_ = t.GLNAME;
    glBindTexture(GL_TEXTURE_2D, t.GLNAME);
    if (GLenum e = glGetError(); e != GL_NO_ERROR)
        LOG_WARNING("Error Calling glBindTexture : " + gluError(e) + "Texture ID : " + std::to_string(t.GLNAME),
                    "GR_Texture_Create_Empty");
    t.ISTARGET = target;
    // Without framebuffers the slot is still marked as a target but gets no framebuffer, and
    // FRAMEBUFFER stays 0.
    if (target && HasFramebuffers()) {
        glGenFramebuffersEXT(1, &t.FRAMEBUFFER);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, t.FRAMEBUFFER);
        glGenRenderbuffersEXT(1, &t.DEPTHBUFFER);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, t.DEPTHBUFFER);
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, tw, th);
        // Null data reserves the storage without filling it. It must exist before the texture can
        // serve as an attachment.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tw, th, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        LOG_STATUS("####### ww=" + std::to_string(tw) + " hh=" + std::to_string(th) +
                       " memsize=" + std::to_string(int64_t(tw) * th * 4),
                   "RenderTarget alloc");
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // OpenGL's default filter expects mipmaps, and a texture without them would count as
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, t.GLNAME, 0);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, t.DEPTHBUFFER);
        // An incomplete framebuffer is logged and the texture is kept all the same.
        const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
        if (status != GL_FRAMEBUFFER_COMPLETE_EXT)
            LOG_WARNING(std::string("Framebuffer setup not complete") + FRAMEBUFFER_STATUS_REASON(status),
                        "InitRenderTarget");
        // The new framebuffer is cleared and the current target bound again.
        glDisable(GL_SCISSOR_TEST);
        // New storage has undefined contents. The scissor is off for this clear because its
        // rectangle belongs to another target's view port.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // Making a surface in the middle of drawing must not redirect the drawing that follows.
        bindCurrentTarget();
    }
    // Set last, so a slot counts as used only once its texture is there.
    t.USED = true;
    t.WIDTH = width, t.HEIGHT = height;
    return true;
}

// Uploads to whichever texture is bound, so it must follow makeGlTexture for the same id without
// another binding between them. The rows in pixels are width pixels long without padding. False
// means OpenGL refused the upload.
bool SdlGlGraphicsLayer::fillTexture(int32_t id, const uint8_t* pixels, bool fourBytes, int32_t width, int32_t height,
                                     bool logAlloc) {
    const RTEXTURE& t = textures_[static_cast<size_t>(id)];
    const int32_t b = fourBytes ? 4 : 3;
    std::vector<uint8_t> padded;
    const uint8_t* data = pixels;
    // For 100 x 60 pixels stored as 128 x 64 with 4 bytes each, rows of 400 bytes are copied to
    // every 512th byte and the rest stays transparent black.
    if (t.WIDTH != t.TEXWIDTH || t.HEIGHT != t.TEXHEIGHT) {
        padded.assign(static_cast<size_t>(t.TEXWIDTH) * t.TEXHEIGHT * b, 0);
        // The test of the width keeps the copy away from an empty picture, where there is no first
        // pixel to point at.
        for (int32_t y = 0; y < std::min(height, t.HEIGHT) && std::min(width, t.WIDTH) > 0; ++y)
            std::memcpy(&padded[static_cast<size_t>(y) * t.TEXWIDTH * b], pixels + static_cast<size_t>(y) * width * b,
                        static_cast<size_t>(std::min(width, t.WIDTH)) * b);
        data = padded.data();
    }
    glGetError();
    // Rows of 3-byte pixels need not end on a multiple of 4: with the default alignment, a row of
    // 5 pixels would be read as 16 bytes and not 15.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pixels of 4 bytes are taken as red, green, blue, alpha, those of 3 bytes as blue, green,
    // red.
    glTexImage2D(GL_TEXTURE_2D, 0, fourBytes ? GL_RGBA8 : 3, t.TEXWIDTH, t.TEXHEIGHT, 0, fourBytes ? GL_RGBA : GL_BGR,
                 GL_UNSIGNED_BYTE, data);
    if (logAlloc)
        LOG_STATUS("####### ww=" + std::to_string(t.TEXWIDTH) + " hh=" + std::to_string(t.TEXHEIGHT) +
                       " memsize=" + std::to_string(int64_t(t.TEXWIDTH) * t.TEXHEIGHT * 4),
                   "TextureAlloc");
    const bool ok = glGetError() == GL_NO_ERROR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return ok;
}

int32_t SdlGlGraphicsLayer::createFromPixels(std::vector<uint32_t> rgba, int32_t width, int32_t height,
                                             bool logAlloc) {
    const int32_t id = TextureCreateEmpty(width, height, false);
    // The vector is handed on and not copied, as it ends up as the texture's kept pixels.
    return id < 0 ? -1 : fillKept(id, std::move(rgba), width, height, logAlloc);
}

// Fills a texture just created and keeps its pixels. If the upload fails the texture is freed, so
// a caller that gets -1 has nothing left to release.
int32_t SdlGlGraphicsLayer::fillKept(int32_t id, std::vector<uint32_t> rgba, int32_t width, int32_t height,
                                     bool logAlloc) {
    if (!fillTexture(id, reinterpret_cast<const uint8_t*>(rgba.data()), true, width, height, logAlloc)) {
        TextureFree(id);
        return -1;
    }
    RTEXTURE& t = textures_[static_cast<size_t>(id)];
    // Moved only after the upload has read it. reloadTextures takes the pixels from here when a
    // new video mode has lost the texture.
    t.SOURCE = std::move(rgba);
    t.LOGALLOC = logAlloc;
    return id;
}

namespace {
// The pixels of a bitmap's surface (CreateSurfaceFromWordArray) as words
// whose bytes are the bitmap's red, green, blue and alpha, width x height of
// them (a surface of another size gives what the two share, the rest
// transparent black). False without a surface.
bool bitmapSurfaceWords(SDL_Surface* surface, int32_t width, int32_t height, std::vector<uint32_t>& out) {
    if (surface == nullptr || surface->format == nullptr) return false;
    // Starts as transparent black, which is what remains wherever the surface is smaller than the
    // bitmap.
    out.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const int32_t w = std::min(width, surface->w), h = std::min(height, surface->h);
    // A picture without pixels is a success, so a bitmap of no width still gets its texture.
    if (w <= 0 || h <= 0) return true;
    // Some surfaces have no valid pixel pointer until they are locked. Every way out below must
    // unlock again.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    const SDL_PixelFormat* f = surface->format;
    const int bpp = f->BytesPerPixel;
    if (bpp == 4 && f->Rmask == 0x00FF0000u && f->Gmask == 0x0000FF00u && f->Bmask == 0x000000FFu &&
        f->Amask == 0xFF000000u) {
        // The usual display order: the bytes are already the bitmap's red,
        // green, blue and alpha.
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(&out[static_cast<size_t>(y) * static_cast<size_t>(width)],
                        static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                        static_cast<size_t>(w) * 4);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        return true;
    }
    // With no bits lost each channel has its full 8 bits, so a mask and a shift give the value
    // directly. Otherwise SDL_GetRGBA widens shorter channels to 8 bits.
    const bool plain32 = bpp == 4 && f->Rloss == 0 && f->Gloss == 0 && f->Bloss == 0 && f->Aloss == 0;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
        uint32_t* dst = &out[static_cast<size_t>(y) * static_cast<size_t>(width)];
        for (int32_t x = 0; x < w; ++x) {
            uint32_t p = 0;
            // Copies as many bytes as the pixel has and leaves the upper ones 0; memcpy also
            // spares the row from having to be aligned.
            std::memcpy(&p, row + static_cast<size_t>(x) * bpp, static_cast<size_t>(bpp));
            uint8_t r, g, b, a;
            if (plain32) {
                r = static_cast<uint8_t>((p & f->Rmask) >> f->Rshift);
                g = static_cast<uint8_t>((p & f->Gmask) >> f->Gshift);
                b = static_cast<uint8_t>((p & f->Bmask) >> f->Bshift);
                // A format without alpha counts as opaque.
                a = f->Amask != 0 ? static_cast<uint8_t>((p & f->Amask) >> f->Ashift) : 255;
            } else {
                SDL_GetRGBA(p, const_cast<SDL_PixelFormat*>(f), &r, &g, &b, &a);
            }
            // The surface's red is the bitmap's blue, its blue the bitmap's red.
            dst[x] = uint32_t(b) | uint32_t(g) << 8 | uint32_t(r) << 16 | uint32_t(a) << 24;
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}
}  // namespace

// A bitmap of no width or height gets its texture too (one texel wide or
// high, holding nothing). The pixels come from the bitmap's surface: a
// bitmap without one gets no texture.
int32_t SdlGlGraphicsLayer::TextureCreateDirect(const CBITMAP32& bitmap) {
    // Refused before a slot is taken, so nothing has to be undone here.
    if (!bitmap.present || bitmap.width < 0 || bitmap.height < 0) return -1;
    // Leaves the new texture bound. Reading the surface below makes no OpenGL call, so fillKept
    // still uploads to the right one.
    const int32_t id = TextureCreateEmpty(bitmap.width, bitmap.height, false);
    if (id < 0) return -1;
    std::vector<uint32_t> rgba;
    if (!bitmapSurfaceWords(bitmap.surface, bitmap.width, bitmap.height, rgba)) {
        TextureFree(id);
        return -1;
    }
    return fillKept(id, std::move(rgba), bitmap.width, bitmap.height, false);
}

int32_t SdlGlGraphicsLayer::TextureCreateBytes(int32_t width, int32_t height, const uint8_t* alpha) {
    if (width < 0 || height < 0 || (alpha == nullptr && width > 0 && height > 0)) return -1;
    std::vector<uint32_t> words(static_cast<size_t>(width) * height);
    // One byte of alpha for each pixel becomes white with that alpha: 0x80 gives 0x80FFFFFF. The
    // vertex colour then tints it when it is drawn.
    for (size_t i = 0; i < words.size(); ++i) words[i] = (uint32_t(alpha[i]) << 24) | 0x00FFFFFFu;
    return createFromPixels(std::move(words), width, height, true);
}

// Deletes the OpenGL objects but leaves the slot in use, with its size and SOURCE. TextureFree
// empties the slot afterwards; releaseTextures does not, so that it can be filled again.
void SdlGlGraphicsLayer::releaseGlTexture(RTEXTURE& t) {
    if (t.GLNAME != 0xFFFFFFFFu) glDeleteTextures(1, &t.GLNAME);
    // Must come before the name is overwritten. OpenGL may give the same name to the next texture,
    // and a stale currentTex_ would make drawQuad skip a binding it needs.
    if (currentTex_ == t.GLNAME) currentTex_ = 0;
    t.GLNAME = 0xFFFFFFFFu;
    if (t.ISTARGET && HasFramebuffers() && t.FRAMEBUFFER != 0) {
        glDeleteRenderbuffersEXT(1, &t.DEPTHBUFFER);
        glDeleteFramebuffersEXT(1, &t.FRAMEBUFFER);
        t.FRAMEBUFFER = t.DEPTHBUFFER = 0;
    }
}

namespace {
// Logs the stored size, not the one asked for: 128 x 64 counts as 32768 bytes.
void logTextureFree(const RTEXTURE& t) {
    LOG_STATUS("@@@@@@@@@@@ ww=" + std::to_string(t.TEXWIDTH) + " hh=" + std::to_string(t.TEXHEIGHT) +
                   " memsize=" + std::to_string(int64_t(t.TEXWIDTH) * t.TEXHEIGHT * 4),
               "TextureFree");
}
}  // namespace

// A texture whose OpenGL texture went before a new video mode was logged as
// freed then.
void SdlGlGraphicsLayer::TextureFree(int32_t id) {
    if (!TextureExists(id)) return;
    RTEXTURE& t = textures_[static_cast<size_t>(id)];
    if (t.GLNAME != 0xFFFFFFFFu) logTextureFree(t);
    releaseGlTexture(t);
    // Drops the kept pixels as well and frees the id for the next texture.
    t = RTEXTURE {};
}

// Before a new video mode every texture is freed, each with its line.
void SdlGlGraphicsLayer::releaseTextures() {
    for (RTEXTURE& t : textures_)
        if (t.USED) {
            if (t.GLNAME != 0xFFFFFFFFu) logTextureFree(t);
            // USED, the sizes and SOURCE stay, as reloadTextures works from them.
            releaseGlTexture(t);
        }
}

void SdlGlGraphicsLayer::reloadTextures() {
    for (size_t i = 0; i < textures_.size(); ++i) {
        RTEXTURE& t = textures_[i];
        if (!t.USED) continue;
        // Makes the texture in the same slot, so its id does not change. On failure the slot stays
        // in use without an OpenGL texture and the others are still tried.
        if (!makeGlTexture(i, t.WIDTH, t.HEIGHT, t.ISTARGET)) {
            LOG_WARNING("Could not make texture " + std::to_string(i) + " again", "GR_Texture_Reload");
            continue;
        }
        // A texture that was created empty has no kept pixels and comes back without contents.
        if (!t.SOURCE.empty() &&
            !fillTexture(static_cast<int32_t>(i), reinterpret_cast<const uint8_t*>(t.SOURCE.data()), true, t.WIDTH,
                         t.HEIGHT, t.LOGALLOC))
            LOG_WARNING("Could not fill texture " + std::to_string(i) + " again", "GR_Texture_Reload");
    }
}

// Textures are uploaded as they are created, so there is nothing left to load ahead.
void SdlGlGraphicsLayer::TexturePreload(int32_t) {}

void SdlGlGraphicsLayer::TextureSet(int32_t id) {
    // An unknown id, usually -1, unbinds. Name 0 has no picture here, so what follows is drawn in
    // its plain vertex colours.
    if (!TextureExists(id)) {
        currentTex_ = 0;
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    glEnable(GL_TEXTURE_2D);
    currentTex_ = textures_[static_cast<size_t>(id)].GLNAME;
    glBindTexture(GL_TEXTURE_2D, currentTex_);
    // Wrap and filter belong to the texture and not to the context, so the current settings are
    // put on each texture as it is bound.
    SetTextureRepeat(settings_.texRepeat);
    D3DSetTextureInterpolation(settings_.texLinear);
}

// Sets the filter of one texture and leaves settings_ alone, so binding it through TextureSet puts
// the general filter back.
void SdlGlGraphicsLayer::TextureSetFilter(int32_t id, bool linear) {
    const RTEXTURE* t = TextureEntry(id);
    if (t == nullptr) return;
    if (currentTex_ != t->GLNAME) {
        currentTex_ = t->GLNAME;
        glBindTexture(GL_TEXTURE_2D, t->GLNAME);
    }
    const GLint f = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
}

// Binds a framebuffer and nothing more: currentTarget_ and the view port are left to
// SurfaceSetTarget and SurfaceResetTarget. False means only that there are no framebuffers. An id
// that is no target keeps the present binding and still gives true.
bool SdlGlGraphicsLayer::SetRenderTarget(int32_t id) {
    if (!HasFramebuffers()) return false;
    if (id == -1) {
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, screenFbo_);
        return true;
    }
    const RTEXTURE* t = TextureEntry(id);
    if (t != nullptr && t->ISTARGET) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, t->FRAMEBUFFER);
    return true;
}

// The corners come in the order top left, top right, bottom right, bottom left, with the colours
// in the same order. u and v are shares of the stored texture, padding included.
void SdlGlGraphicsLayer::drawQuad(const RTEXTURE& t, const double xy[4][2], double u0, double v0, double u1,
                                  double v1, const uint32_t colors[4]) {
    if (t.ISTARGET) {  // rows stored bottom-up
        // For a height of 60 stored in 64, top is 0.9375. A full draw with v from 0 to 0.9375 is
        // turned into one from 0.9375 to 0, so the picture stands upright.
        const double top = double(t.HEIGHT) / t.TEXHEIGHT;
        v0 = top - v0;
        v1 = top - v1;
    }
    glEnable(GL_TEXTURE_2D);
    // Saves a bind when the same texture is drawn repeatedly, and so relies on currentTex_ being
    // right.
    if (currentTex_ != t.GLNAME) {
        currentTex_ = t.GLNAME;
        glBindTexture(GL_TEXTURE_2D, t.GLNAME);
    }
    const double uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    // All four corners take the depth that is set for 2D drawing at this moment.
    const float z = static_cast<float>(GR_DEPTH);
    glBegin(GL_TRIANGLE_FAN);
    for (int i = 0; i < 4; ++i) {
        color(colors[i]);
        glTexCoord2f(static_cast<float>(uv[i][0]), static_cast<float>(uv[i][1]));
        glVertex3f(static_cast<float>(xy[i][0]), static_cast<float>(xy[i][1]), z);
    }
    glEnd();
}

void SdlGlGraphicsLayer::TextureDrawSimple(int32_t id, double x, double y) {
    const RTEXTURE* t = TextureEntry(id);
    if (t == nullptr) return;
    const double xy[4][2] = {{x, y}, {x + t->WIDTH, y}, {x + t->WIDTH, y + t->HEIGHT}, {x, y + t->HEIGHT}};
    const uint32_t c[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // Only the used part of the texture is shown: 100 pixels stored in 128 end at 0.78125.
    drawQuad(*t, xy, 0, 0, double(t->WIDTH) / t->TEXWIDTH, double(t->HEIGHT) / t->TEXHEIGHT, c);
}

void SdlGlGraphicsLayer::TextureDraw(int32_t id, double originX, double originY, double x, double y, double xscale,
                                     double yscale, double angle, TGRAPHICSCOLOR colour, double alpha) {
    const RTEXTURE* t = TextureEntry(id);
    if (t == nullptr) return;
    // The whole picture as one part, with one colour for all corners. The origin is the point of
    // the picture that lands on x, y and that the picture turns about.
    drawTexturePart(id, 0, 0, t->WIDTH, t->HEIGHT, x, y, xscale, yscale, angle, colour, colour, colour, colour, alpha,
                    originX, originY);
}

void SdlGlGraphicsLayer::TextureDrawPart(int32_t id, double left, double top, double width, double height, double x,
                                         double y, double xscale, double yscale, double angle, TGRAPHICSCOLOR colour,
                                         double alpha) {
    TextureDrawPartColor(id, left, top, width, height, x, y, xscale, yscale, angle, colour, colour, colour, colour,
                         alpha);
}

void SdlGlGraphicsLayer::TextureDrawPartColor(int32_t id, double left, double top, double width, double height,
                                              double x, double y, double xscale, double yscale, double angle,
                                              TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3,
                                              TGRAPHICSCOLOR c4, double alpha) {
    // Parts are placed by their top left corner, so the origin is 0,0.
    drawTexturePart(id, left, top, width, height, x, y, xscale, yscale, angle, c1, c2, c3, c4, alpha, 0, 0);
}

void SdlGlGraphicsLayer::drawTexturePart(int32_t id, double left, double top, double width, double height, double x,
                                         double y, double xscale, double yscale, double angle, TGRAPHICSCOLOR c1,
                                         TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3, TGRAPHICSCOLOR c4, double alpha,
                                         double originX, double originY) {
    const RTEXTURE* t = TextureEntry(id);
    if (t == nullptr) return;
    TQuadCorner q[4];
    // Scales, turns and places the rectangle. The angle is in radians; the surface methods convert
    // from degrees before they call.
    QUAD_CORNERS(width, height, originX, originY, x, y, xscale, yscale, angle, q);
    const double xy[4][2] = {{q[0].x, q[0].y}, {q[1].x, q[1].y}, {q[2].x, q[2].y}, {q[3].x, q[3].y}};
    const uint32_t c[4] = {GR_COLOR_TO_D3DCOLOR(c1, alpha), GR_COLOR_TO_D3DCOLOR(c2, alpha),
                           GR_COLOR_TO_D3DCOLOR(c3, alpha), GR_COLOR_TO_D3DCOLOR(c4, alpha)};
    // Texels become shares of the stored width: a part from 32 to 64 in a texture 128 wide runs
    // from 0.25 to 0.5.
    drawQuad(*t, xy, left / t->TEXWIDTH, top / t->TEXHEIGHT, (left + width) / t->TEXWIDTH,
             (top + height) / t->TEXHEIGHT, c);
}

void SdlGlGraphicsLayer::TextureDrawTiled(int32_t id, bool htiled, bool vtiled, double originX, double originY,
                                          double x, double y, double xscale, double yscale, double regionLeft,
                                          double regionTop, double regionWidth, double regionHeight,
                                          TGRAPHICSCOLOR colour, double alpha) {
    const RTEXTURE* t = TextureEntry(id);
    if (t == nullptr) return;
    // Tiles are stepped by whole pixels, so their edges meet: 16 at a scale of 1.5 steps by 24. A
    // step of 0 would not advance, so such sizes and negative scales draw nothing.
    const int32_t tw = RoundEven(t->WIDTH * xscale), th = RoundEven(t->HEIGHT * yscale);
    if (tw <= 0 || th <= 0) return;
    glEnable(GL_TEXTURE_2D);
    currentTex_ = t->GLNAME;
    glBindTexture(GL_TEXTURE_2D, t->GLNAME);
    // Clamped whatever the repeat setting says, so that an interpolated edge does not pick up
    // colour from the opposite side and show a seam.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const uint32_t c = GR_COLOR_TO_D3DCOLOR(colour, alpha);
    const uint32_t cs[4] = {c, c, c, c};
    // Edges relative to a tile's position, moved by the scaled origin: 16 pixels at scale 2 with
    // an origin of 8 reach from -16 to 16.
    const double l = -xscale * originX, tp = -yscale * originY;
    const double r = t->WIDTH * xscale + l, b = t->HEIGHT * yscale + tp;
    // Gives the run of positions to draw along one axis, worked out on its own from the tiling
    // flag and the region.
    const TTileRun cols = TILE_POSITIONS(x, tw, htiled, regionLeft, regionWidth);
    const TTileRun rows = TILE_POSITIONS(y, th, vtiled, regionTop, regionHeight);
    for (int64_t i = 0; i < cols.count; ++i)
        for (int64_t j = 0; j < rows.count; ++j) {
            const double cx = static_cast<double>(cols.At(i)), cy = static_cast<double>(rows.At(j));
            const double xy[4][2] = {{cx + l, cy + tp}, {cx + r, cy + tp}, {cx + r, cy + b}, {cx + l, cy + b}};
            drawQuad(*t, xy, 0, 0, double(t->WIDTH) / t->TEXWIDTH, double(t->HEIGHT) / t->TEXHEIGHT, cs);
        }
}

void SdlGlGraphicsLayer::TextureDrawSimpleSurface(SDL_Surface* surface, double x, double y) {
    if (surface == nullptr) return;
    drawSdlSurface(surface, x, y, surface->w, surface->h, false);
}

// The colour and alpha are taken and not applied.
void SdlGlGraphicsLayer::TextureDrawStretched(SDL_Surface* surface, double x, double y, double width, double height,
                                              TGRAPHICSCOLOR, double) {
    // A null surface is passed on, as drawSdlSurface tests for it.
    drawSdlSurface(surface, x, y, width, height, true);
}

// The simple form's texels are taken nearest, the stretched form's
// interpolated (linear), whatever size it is drawn at.
void SdlGlGraphicsLayer::drawSdlSurface(SDL_Surface* surface, double x, double y, double width, double height,
                                        bool linear) {
    // A rectangle texture takes any size without padding. Without that extension nothing is drawn.
    if (surface == nullptr || !G_SUPPORTS_GL_ARB_TEXTURE_RECTANGLE) return;
    // Saves the enabled texture kinds and the texture state, so the switch to rectangle textures
    // ends at glPopAttrib.
    glPushAttrib(GL_TEXTURE_BIT | GL_ENABLE_BIT);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_RECTANGLE_ARB);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, name);
    const GLint f = linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, f);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, f);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const bool four = surface->format->BytesPerPixel == 4;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The row length is given in pixels and includes SDL's padding: a pitch of 512 bytes at 4
    // bytes a pixel is 128.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, surface->pitch / surface->format->BytesPerPixel);
    glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, four ? GL_RGBA8 : 3, surface->w, surface->h, 0, four ? GL_RGBA : GL_BGR,
                 GL_UNSIGNED_BYTE, surface->pixels);
    // Unpacking state is not covered by the saved attributes. It goes back to 0 because
    // fillTexture passes rows without padding.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const float z = static_cast<float>(GR_DEPTH);
    const double xy[4][2] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    // Rectangle textures are addressed in texels and not in shares from 0 to 1.
    const double uv[4][2] = {{0, 0}, {double(surface->w), 0}, {double(surface->w), double(surface->h)}, {0, double(surface->h)}};
    glBegin(GL_TRIANGLE_FAN);
    for (int i = 0; i < 4; ++i) {
        color(0xFFFFFFFFu);
        glTexCoord2f(static_cast<float>(uv[i][0]), static_cast<float>(uv[i][1]));
        glVertex3f(static_cast<float>(xy[i][0]), static_cast<float>(xy[i][1]), z);
    }
    glEnd();
    // The texture lives for this one call, so each draw uploads the surface again and changes to
    // its pixels show at once.
    glDeleteTextures(1, &name);
    glPopAttrib();
    // Makes OpenGL's binding agree with currentTex_, which this method does not change.
    glBindTexture(GL_TEXTURE_2D, currentTex_);
}

// ---- Surfaces ------------------------------------------------------------------

bool SdlGlGraphicsLayer::SurfaceExists(int32_t id) {
    // Freed slots stay in the vector, so both the range and the flag have to be tested.
    return id >= 0 && id < static_cast<int32_t>(surfaces_.size()) && surfaces_[static_cast<size_t>(id)].exists;
}

int32_t SdlGlGraphicsLayer::SurfaceCreate(int32_t width, int32_t height) {
    // The lowest free number is used again, so an old number can come to mean a new surface.
    size_t index = 0;
    while (index < surfaces_.size() && surfaces_[index].exists) ++index;
    if (index == surfaces_.size()) surfaces_.emplace_back();
    // A size of 0 makes a surface without pixels (its texture is 1 x 1); a
    // negative one is refused (docs/runner-drawing-tiles-surfaces.md).
    if (width < 0 || height < 0) {
        LOG_ERROR("Width : " + std::to_string(width) + ". Height : " + std::to_string(height) +
                      ". Error - negative size",
                  "GR_Surface_Create");
        return -1;
    }
    // Created as a target, it comes cleared to transparent black and leaves the current target
    // bound.
    const int32_t texture = TextureCreateEmpty(width, height, true);
    if (texture < 0) return -1;
    // Written only after the texture exists, so a failed creation leaves the slot free.
    surfaces_[index] = RSURFACE {texture, width, height, true};
    return static_cast<int32_t>(index);
}

void SdlGlGraphicsLayer::SurfaceFree(int32_t id) {
    if (!SurfaceExists(id)) return;
    // The target has to change before its framebuffer is deleted. This also brings the view port
    // and the view area back to the region.
    if (id == currentTarget_) SurfaceResetTarget();
    if (id == currentTarget_) currentTarget_ = -1;  // no framebuffers: the target still goes
    RSURFACE& s = surfaces_[static_cast<size_t>(id)];
    TextureFree(s.texture);
    s.texture = -1;
    s.exists = false;
}

// Frees the textures but keeps each surface's size and its exists flag. TextureFree is quiet about
// those that releaseTextures has already taken from OpenGL.
void SdlGlGraphicsLayer::SurfaceFreeTextures() {
    for (RSURFACE& s : surfaces_)
        if (s.texture >= 0) {
            TextureFree(s.texture);
            s.texture = -1;
        }
}

void SdlGlGraphicsLayer::SurfaceRestoreTextures() {
    // Surfaces come back empty, as their pictures are not kept anywhere.
    for (RSURFACE& s : surfaces_)
        if (s.exists) s.texture = TextureCreateEmpty(s.width, s.height, true);
}

int32_t SdlGlGraphicsLayer::SurfaceGetWidth(int32_t id) {
    // -1 tells an unknown surface from one whose width is really 0.
    return SurfaceExists(id) ? surfaces_[static_cast<size_t>(id)].width : -1;
}
int32_t SdlGlGraphicsLayer::SurfaceGetHeight(int32_t id) {
    return SurfaceExists(id) ? surfaces_[static_cast<size_t>(id)].height : -1;
}
int32_t SdlGlGraphicsLayer::SurfaceGetTarget() { return currentTarget_; }

bool SdlGlGraphicsLayer::SurfaceSetTarget(int32_t id) {
    if (!SurfaceExists(id)) return false;
    // Setting the same target again keeps the view port and area the game may have changed since.
    if (id == currentTarget_) return true;
    if (currentTarget_ >= 0) SurfaceResetTarget();
    const RSURFACE& s = surfaces_[static_cast<size_t>(id)];
    SetRenderTarget(s.texture);
    // Has to be set before the view port: D3DSetViewPort takes the numbers as they are for a
    // surface but scales them to the window for the screen.
    currentTarget_ = id;
    D3DSetViewPort(0, 0, s.width, s.height);
    D3DSetViewArea(0, 0, s.width, s.height, 0);
    return true;
}

bool SdlGlGraphicsLayer::SurfaceResetTarget() {
    // Without framebuffers nothing changes and currentTarget_ keeps its value, which SurfaceFree
    // allows for.
    if (!SetRenderTarget(-1)) return false;
    // Again ahead of the view port, so that it is scaled for the window.
    currentTarget_ = -1;
    D3DSetViewPort(0, 0, settings_.regionWidth, settings_.regionHeight);
    D3DSetViewArea(0, 0, settings_.regionWidth, settings_.regionHeight, 0);
    return true;
}

void SdlGlGraphicsLayer::SurfaceDraw(int32_t id, double x, double y, double xscale, double yscale, double rotation,
                                     TGRAPHICSCOLOR colour, double alpha) {
    if (!SurfaceExists(id)) return;
    // Degrees become radians, as the texture methods take them: 90 becomes about 1.5708.
    TextureDraw(surfaces_[static_cast<size_t>(id)].texture, 0, 0, x, y, xscale, yscale,
                rotation * std::numbers::pi / 180, colour, alpha);
}

void SdlGlGraphicsLayer::SurfaceDrawPart(int32_t id, double left, double top, double width, double height, double x,
                                         double y, double xscale, double yscale, TGRAPHICSCOLOR colour, double alpha) {
    if (!SurfaceExists(id)) return;
    // This form has no rotation; SurfaceDrawGeneral is the one that turns a part.
    TextureDrawPart(surfaces_[static_cast<size_t>(id)].texture, left, top, width, height, x, y, xscale, yscale, 0,
                    colour, alpha);
}

std::unique_ptr<TBITMAP> SdlGlGraphicsLayer::SurfaceScreenshotPart(int32_t id, int32_t x, int32_t y, int32_t w,
                                                                   int32_t h) {
    if (!SurfaceExists(id)) return nullptr;
    const RSURFACE& s = surfaces_[static_cast<size_t>(id)];
    // In 64 bits: a sum past 2^31 would wrap round and skip the clip.
    int64_t x64 = x, y64 = y, w64 = w, h64 = h;
    // A rectangle that begins outside loses what lies before 0: x -5 with width 20 becomes x 0
    // with width 15.
    if (x64 < 0) w64 += x64, x64 = 0;
    if (y64 < 0) h64 += y64, y64 = 0;
    if (x64 + w64 > s.width) w64 = s.width - x64;
    if (y64 + h64 > s.height) h64 = s.height - y64;
    if (w64 <= 0 || h64 <= 0) return nullptr;
    x = static_cast<int32_t>(x64), y = static_cast<int32_t>(y64);
    w = static_cast<int32_t>(w64), h = static_cast<int32_t>(h64);
    const RTEXTURE* t = TextureEntry(s.texture);
    // There is no framebuffer to read from if the texture could not be made as a target.
    if (t == nullptr || t->FRAMEBUFFER == 0) return nullptr;
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, t->FRAMEBUFFER);
    // Rows are counted from the bottom: on a surface 100 high, y 10 with height 20 starts at 70.
    auto b = readPixels(x, s.height - (y + h), w, h, false);
    bindCurrentTarget();  // the drawing target stays bound
    return b;
}

TGRAPHICSCOLOR SdlGlGraphicsLayer::SurfaceGetPixel(int32_t id, int32_t x, int32_t y) {
    auto b = SurfaceScreenshotPart(id, x, y, 1, 1);
    // A pixel outside the surface, or an unknown surface, gives 0, the same value as black.
    return b ? static_cast<TGRAPHICSCOLOR>(b->pixels[0] & 0xFFFFFFu) : 0;
}

double SdlGlGraphicsLayer::TextureGetActualWidth(int32_t id) const {
    const RTEXTURE* t = TextureEntry(id);
    // An unknown texture counts as 1 wide, so dividing by the result stays defined.
    return t != nullptr ? t->WIDTH : 1.0;
}
double SdlGlGraphicsLayer::TextureGetActualHeight(int32_t id) const {
    const RTEXTURE* t = TextureEntry(id);
    return t != nullptr ? t->HEIGHT : 1.0;
}

void SdlGlGraphicsLayer::SurfaceDrawSimple(int32_t id, double x, double y) {
    if (SurfaceExists(id)) TextureDrawSimple(surfaces_[static_cast<size_t>(id)].texture, x, y);
}

void SdlGlGraphicsLayer::SurfaceDrawStretched(int32_t id, double x, double y, double width, double height,
                                              TGRAPHICSCOLOR color, double alpha) {
    if (!SurfaceExists(id)) return;
    const RSURFACE& s = surfaces_[static_cast<size_t>(id)];
    // The surface's size is a divisor below, and a surface of size 0 is allowed. A width or height
    // of 0 or less draws nothing.
    if (width <= 0 || height <= 0 || s.width <= 0 || s.height <= 0) return;
    // The stretch becomes a scale: drawing a surface 50 wide at a width of 200 uses 4.
    TextureDraw(s.texture, 0, 0, x, y, width / s.width, height / s.height, 0, color, alpha);
}

void SdlGlGraphicsLayer::SurfaceDrawGeneral(int32_t id, double left, double top, double width, double height,
                                            double x, double y, double xscale, double yscale, double rotation,
                                            TGRAPHICSCOLOR c1, TGRAPHICSCOLOR c2, TGRAPHICSCOLOR c3,
                                            TGRAPHICSCOLOR c4, double alpha) {
    if (!SurfaceExists(id)) return;
    TextureDrawPartColor(surfaces_[static_cast<size_t>(id)].texture, left, top, width, height, x, y, xscale, yscale,
                         rotation * std::numbers::pi / 180, c1, c2, c3, c4, alpha);
}

void SdlGlGraphicsLayer::SurfaceDrawTiled(int32_t id, bool htiled, bool vtiled, double x, double y, double xscale,
                                          double yscale, double areaLeft, double areaTop, double areaWidth,
                                          double areaHeight, TGRAPHICSCOLOR color, double alpha) {
    if (!SurfaceExists(id)) return;
    // Surfaces are tiled from their top left corner, so the origin is 0,0.
    TextureDrawTiled(surfaces_[static_cast<size_t>(id)].texture, htiled, vtiled, 0, 0, x, y, xscale, yscale, areaLeft,
                     areaTop, areaWidth, areaHeight, color, alpha);
}

std::unique_ptr<TBITMAP> SdlGlGraphicsLayer::SurfaceScreenshotFull(int32_t id) {
    if (!SurfaceExists(id)) return nullptr;
    const RSURFACE& s = surfaces_[static_cast<size_t>(id)];
    return SurfaceScreenshotPart(id, 0, 0, s.width, s.height);
}

int32_t SdlGlGraphicsLayer::SurfaceGetTexture(int32_t id) {
    return SurfaceExists(id) ? surfaces_[static_cast<size_t>(id)].texture : -1;
}

// ---- Hooks of the pure units ---------------------------------------------------

bool SdlGlGraphicsLayer::WindowAdaptSize(bool force) {
    // False means that there is no window yet. True does not say whether the mode could be set, as
    // the result of SetScreen is not passed on.
    if (!started_) return false;
    if (WIND_FULLSCREEN)
        videoFlags_ |= SDL_FULLSCREEN;
    else
        videoFlags_ &= ~static_cast<uint32_t>(SDL_FULLSCREEN);
    // The fullscreen bit alone does not get past the size test in SetScreen, so a change of it has
    // to come with force.
    SetScreen(WIND_WIDTH, WIND_HEIGHT, 32, force);
    return true;
}

void SdlGlGraphicsLayer::WindowWarpMouse(int16_t x, int16_t y) {
    if (!started_ || kxplat::DisplayLost()) return;
    SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
}

void SdlGlGraphicsLayer::WindowMouseState(int32_t& x, int32_t& y) {
    // Before the start x and y keep what the caller put in them.
    if (!started_) return;
    int mx = 0, my = 0;
    // SDL updates the mouse state as it handles events, so without the pump the position would be
    // an old one.
    SdlEventPump();
    SDL_GetMouseState(&mx, &my);
    x = mx, y = my;
}

void SdlGlGraphicsLayer::DrawBatch(const TPrimBatch& b) {
    if (!started_) return;
    // A shape has colours only, so texturing goes off and the game's blend mode is applied again.
    // Other batches bind their texture, or none for an unknown id.
    if (b.shape) {
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        D3DResetBlendMode();
    } else {
        TextureSet(b.texture);
    }
    // drawImmediate decides by the mode whether the vertices get the shift for lines and points.
    // The batch is captured by reference, as the callback runs before the call returns.
    drawImmediate(static_cast<uint32_t>(b.mode), [&b] {
        glBegin(static_cast<GLenum>(b.mode));
        for (int32_t i = 0; i < b.count; ++i) {
            const TPRIMVERTEX& v = b.vertices[i];
            color(v.color);
            if (!b.shape) glTexCoord2f(v.u, v.v);
            glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
    });
    // Leaves texturing on with the texture unbound after a textured batch, so nothing drawn later
    // picks that texture up by chance.
    if (b.shape)
        glEnable(GL_TEXTURE_2D);
    else
        TextureSet(-1);
}

void SdlGlGraphicsLayer::MatrixLoadProjection(const TMATRIX& m) {
    if (!started_) return;
    glMatrixMode(GL_PROJECTION);
    // The converted matrix is a temporary that lives until the end of this statement, and OpenGL
    // has copied it by then.
    glLoadMatrixf(CREATEGLMATRIX(m).data());
}

void SdlGlGraphicsLayer::MatrixLoadModelView(const TMATRIX& m) {
    if (!started_) return;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(CREATEGLMATRIX(m).data());
}

void SdlGlGraphicsLayer::DepthBufferClear() {
    if (started_) glClear(GL_DEPTH_BUFFER_BIT);
}

void SdlGlGraphicsLayer::ModeSettings3D(bool on) {
    if (!started_) return;
    // Takes effect on the projection at the next D3DSetViewArea. SetZBuffer also looks at
    // GR_3DMODE, so that must have its new value before this call.
    settings_.perspective = on;
    SetZBuffer(on);
}

void SdlGlGraphicsLayer::TransitionRegion(int32_t& width, int32_t& height) {
    width = settings_.regionWidth, height = settings_.regionHeight;
}

// Before the start there is nothing to reset, and that counts as success.
bool SdlGlGraphicsLayer::Reset3D() { return !started_ || D3DReset(); }

bool SdlGlGraphicsLayer::TransitionFinishFrame() { return finishFrame(); }

void SdlGlGraphicsLayer::TransitionPace() {
    // An empty pace plays the transition without waiting between its frames.
    if (pace) pace();
}

// ---- 3D primitives and lights ---------------------------------------------------

void SdlGlGraphicsLayer::Draw3DPrimitive(const T3DPRIMITIVE& p) {
    // Remembered because the primitive may need a repeating texture whatever the game has set.
    const bool savedRepeat = settings_.texRepeat;
    // The field is changed without the setter, since the setter would act on the texture bound
    // before this one.
    if (p.forceRepeat) settings_.texRepeat = true;  // applied to the texture as it is bound
    TextureSet(p.texture);
    drawImmediate(static_cast<uint32_t>(p.mode), [&p] {
        glBegin(static_cast<GLenum>(p.mode));
        for (int32_t i = 0; i < p.count; ++i) {
            const T3DVERTEX& v = p.vertices[i];
            color(v.color);
            // Normals are what lighting is worked out from; OpenGL ignores them while it is off.
            glNormal3f(v.nx, v.ny, v.nz);
            glTexCoord2f(v.u, v.v);
            glVertex3f(v.x, v.y, v.z);
        }
        glEnd();
    });
    TextureSet(-1);
    // Comes after the texture is unbound and puts the game's own setting back for the textures
    // bound next.
    if (p.forceRepeat) SetTextureRepeat(savedRepeat);
}

int32_t SdlGlGraphicsLayer::Light3DCount() {
    GLint lights = 0;
    // The driver's own limit; valid light numbers run from 0 to one below it.
    glGetIntegerv(GL_MAX_LIGHTS, &lights);
    return lights;
}

void SdlGlGraphicsLayer::Light3DDefine(int32_t index, const float position[4], const float diffuse[4]) {
    const auto light = static_cast<GLenum>(GL_LIGHT0 + index);
    // OpenGL transforms the position by the model-view matrix of this moment, so the view must be
    // set before the light is defined. A fourth value of 0 makes it a direction and not a place.
    glLightfv(light, GL_POSITION, position);
    glLightfv(light, GL_DIFFUSE, diffuse);
}

void SdlGlGraphicsLayer::Light3DEnable(int32_t index, bool on) {
    const auto light = static_cast<GLenum>(GL_LIGHT0 + index);
    // A light that is switched on shows only while SetLighting is on as well.
    on ? glEnable(light) : glDisable(light);
}

}  // namespace tarvo
