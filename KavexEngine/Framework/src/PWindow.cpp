#include "Kavex/Framework/PWindow.h"

#include <SDL_syswm.h>

#include <cstdlib>
#include <cstring>

#include "Kavex/Core/PEngine.h"
#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PCpuInfo.h"
#include "Kavex/Framework/PEngineRenderHost.h"
#include "Kavex/Framework/PInputHost.h"
#include "Kavex/Framework/PInputPlatformState.h"
#include "kxplat/DisplayLoss.h"
#include "kxplat/EndRequests.h"
#include "kxplat/GlDriver.h"

PWindow::PWindow(PApplication& application) : m_application(application) {}

PWindow::~PWindow() { destroyWindow(); }

PResult PWindow::start(char** argv, int argc) {
  PEngine::SetWorkerThreadCount(WorkerCountFromCpuid(ReadCpuid()));
  if (PEngine::Initialize() != PE_NOERROR) return 9;
  if (createWindow() < 0) return 9;
  if (m_application.initializeApplicationFramework(argv, argc) != PE_NOERROR) {
    m_application.terminateApplicationFramework();
    return 9;
  }
  return PE_NOERROR;
}

bool PWindow::turn() {
  if (m_closed) return false;
  // The desktop's requests end the program as the close button does.
  if (const int signal = kxplat::EndSignalCaught()) {
    PTTYCallback::Printf(PLOG_INFO, "%s: the program ends as when its window is closed\n", kxplat::EndSignalName(signal));
    m_closed = true;
  } else if (kxplat::DisplayLost()) {
    PTTYCallback::Print(PLOG_WARNING, kDisplayGoneLine);
    m_closed = true;
  }
  return !m_closed;
}

PResult PWindow::close() {
  if (m_application.terminateApplicationFramework() != PE_NOERROR) {
    PTTYCallback::Printf(PLOG_ERROR, "PWindowMacOSX::onClose: An error occurred closing the window on Win32.\n");
    return 9;
  }
  PEngine::Terminate();
  return PE_NOERROR;
}

WindowPosition PlaceWindow(const SDL_Rect& display, WindowSize size) {
  // Along each side: centred where the window fits, at the display's edge
  // where it is larger (SDL's centring put it partly off the screen).
  auto along = [](int start, int length, uint32_t side) {
    return static_cast<int64_t>(side) >= length ? start : start + (length - static_cast<int>(side)) / 2;
  };
  return WindowPosition{along(display.x, display.w, size.width), along(display.y, display.h, size.height)};
}

WindowSize FitWindowToArea(const SDL_Rect& area, WindowSize size) {
  if (area.w <= 0 || area.h <= 0 || size.width == 0 || size.height == 0) return size;
  const uint64_t w = static_cast<uint64_t>(area.w), h = static_cast<uint64_t>(area.h);
  if (size.width <= w && size.height <= h) return size;
  // The side that limits the scale keeps the area's length; the other is
  // scaled by the same ratio (w / width against h / height, compared
  // without rounding).
  WindowSize fitted{};
  if (w * size.height <= h * size.width) {
    fitted = WindowSize{static_cast<uint32_t>(w), static_cast<uint32_t>(w * size.height / size.width)};
  } else {
    fitted = WindowSize{static_cast<uint32_t>(h * size.width / size.height), static_cast<uint32_t>(h)};
  }
  fitted.width = fitted.width > 0 ? fitted.width : 1;
  fitted.height = fitted.height > 0 ? fitted.height : 1;
  return fitted;
}

WindowSize LargestDisplayMode() {
  WindowSize largest{0, 0};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_DisplayMode mode{};
    // The first mode of a display is its largest.
    if (SDL_GetDisplayMode(i, 0, &mode) != 0 && SDL_GetDesktopDisplayMode(i, &mode) != 0) continue;
    if (static_cast<uint64_t>(mode.w) * static_cast<uint32_t>(mode.h) >
        static_cast<uint64_t>(largest.width) * largest.height) {
      largest = WindowSize{static_cast<uint32_t>(mode.w), static_cast<uint32_t>(mode.h)};
    }
  }
  return largest;
}

SDL_Window* PWindow::openWindow(uint32_t width, uint32_t height, Uint32 flags) {
  // SDL takes sizes as int: one past that would turn negative and be made a
  // window one pixel wide.
  if (width > kLargestWindowSide || height > kLargestWindowSide) {
    SDL_SetError("Window is too large.");
    return nullptr;
  }
  // The area the window goes in: the first display's, less its panels and
  // docks.
  SDL_Rect bounds{0, 0, 0, 0};
  const int shown = SDL_GetNumVideoDisplays() > 0 ? 0 : -1;
  if (shown < 0 || (SDL_GetDisplayUsableBounds(shown, &bounds) != 0 && SDL_GetDisplayBounds(shown, &bounds) != 0))
    bounds = SDL_Rect{0, 0, 0, 0};
  WindowSize size{width, height};
  // A driver that shows nothing (the headless runs') cuts nothing off: its
  // window keeps the size asked for, as the same run in a window has it.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool unseen =
      driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 && !unseen) {
    // A window larger than that area would be cut off: the largest of its
    // shape that fits, the picture letterboxed in it as in any window.
    const WindowSize fitted = FitWindowToArea(bounds, size);
    if (fitted.width != size.width || fitted.height != size.height) {
      PTTYCallback::Printf(PLOG_WARNING,
                           "A window of %u x %u does not fit the display's usable area of %d x %d; the window is "
                           "%u x %u\n",
                           size.width, size.height, bounds.w, bounds.h, fitted.width, fitted.height);
      size = fitted;
    }
  }
  const WindowPosition at = PlaceWindow(bounds, size);
  return SDL_CreateWindow(m_application.getTitle().c_str(), at.x, at.y, static_cast<int>(size.width),
                          static_cast<int>(size.height), flags);
}

int PWindow::createWindow() {
  PDisplayInfo& display = m_application.getDisplayInfo();
  // From before SDL's first call on the display to the window's end of
  // making: the display's end there ends the program as at any later moment
  // (status 0, the line in the log), instead of Xlib's exit or a crash in
  // the GL driver.
  kxplat::DisplayMaking making(kDisplayGoneLine);
  auto fail = [this, &making](const char* what) {
    making.endIfLost();
    // The window system's own reason, in the engine log.
    PTTYCallback::Printf(PLOG_ERROR, "%s: %s\n", what, SDL_GetError());
    destroyWindow();
    return -1;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("Cannot start the video system");
  m_videoStarted = true;
  // With no display SDL falls back to a video driver that shows nothing, and
  // the game ran unseen until it was killed. Such a driver only when asked
  // for (SDL_VIDEODRIVER, as the test switches' headless runs do).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((asked == nullptr || *asked == '\0') && driver != nullptr &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    const char* x = std::getenv("DISPLAY");
    SDL_SetError("there is no display to show it on (%s)",
                 x != nullptr && *x != '\0' ? "the display named by DISPLAY cannot be opened" : "DISPLAY is not set");
    return fail("Cannot open the window");
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (display.m_fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  kxplat::DisplayMaking::waitForTest("window");
  m_window = openWindow(display.m_width, display.m_height, flags);
  if (m_window == nullptr) {
    // A size no display has (a configuration of width 100000, or garbage
    // read as a size) is not worth stopping for: the largest mode the
    // display has, else the default size, told once in the log.
    const WindowSize largest = LargestDisplayMode();
    if (display.m_width > largest.width || display.m_height > largest.height) {
      const WindowSize fallback = largest.width > 0 && largest.height > 0 ? largest : WindowSize{1280, 720};
      PTTYCallback::Printf(PLOG_WARNING, "A window of %u x %u cannot be made (%s); the window is %u x %u\n",
                           display.m_width, display.m_height, SDL_GetError(), fallback.width, fallback.height);
      m_window = openWindow(fallback.width, fallback.height, flags);
    }
  }
  if (m_window == nullptr) return fail("Cannot create the window");
  watchDisplay(making);
  kxplat::DisplayMaking::waitForTest("context");
  m_context = SDL_GL_CreateContext(m_window);
  if (m_context == nullptr) return fail("Cannot create the OpenGL context");
  kxplat::KeepGlDriverLoaded();
  // The context is made current only by the render-interface lock.
  SDL_GL_MakeCurrent(m_window, nullptr);
  PRenderInterfaceLock::SetContextOwner(this);
  {
    PRenderInterfaceLock lock;
    if (display.m_verticalSync) SDL_GL_SetSwapInterval(1);
  }
  if (!IsRenderHostInstalled()) {
    m_ownHost = std::make_unique<PEngineRenderHost>(m_window, m_context);
    SetRenderHost(m_ownHost.get());
  }
  int width = 0, height = 0;
  SDL_GetWindowSize(m_window, &width, &height);
  m_application.setWindowSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  SetPlatformWindowIsMain(true);
  SDL_RaiseWindow(m_window);
  return 0;
}

void PWindow::watchDisplay(kxplat::DisplayMaking& making) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(m_window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    making.watch(info.info.x11.display);
}

void PWindow::destroyWindow() {
  if (m_ownHost) {
    if (&RenderHost() == m_ownHost.get()) SetRenderHost(nullptr);
    // The render thread and the render interface end while the context
    // still exists and can be made current (the host takes the lock once
    // the thread is gone).
    m_ownHost->terminate();
    m_ownHost.reset();
  }
  if (PRenderInterfaceLock::GetContextOwner() == this) PRenderInterfaceLock::SetContextOwner(nullptr);
  if (m_context != nullptr) {
    SDL_GL_DeleteContext(m_context);
    m_context = nullptr;
  }
  // Once the display has gone, the window and SDL's video are left to the
  // process's end, which follows: SDL hides a window it destroys and waits
  // for the server's word that it is hidden, which never comes, and its
  // quit closes a second connection of its own, which nothing watches, so
  // closing it meets the break and Xlib's exit.
  const bool displayGone = kxplat::DisplayLost();
  if (m_window != nullptr) {
    if (!displayGone) SDL_DestroyWindow(m_window);
    m_window = nullptr;
  }
  if (m_videoStarted) {
    // After the window is gone; the input devices stop only joystick and
    // haptic, so this is the one SDL_Quit.
    if (!displayGone) SDL_Quit();
    m_videoStarted = false;
  }
}

void PWindow::acquireContext() {
  if (m_window == nullptr || m_context == nullptr) return;
  // Asked again each millisecond until the platform reports success, at
  // most 1,000 times (docs/shell-program.md).
  for (int attempt = 0; SDL_GL_MakeCurrent(m_window, m_context) != 0 && attempt < 1000; ++attempt) SDL_Delay(1);
}

PResult PWindow::releaseContext() {
  SDL_GL_MakeCurrent(m_window, nullptr);
  return PE_NOERROR;
}

int32_t PWindow::KeyValueForSym(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN: return 76;
    case SDLK_ESCAPE: return 63;
    case SDLK_SPACE: return 79;
    case SDLK_0:
    case SDLK_KP_0: return 62;
    case SDLK_UP: return 92;
    case SDLK_DOWN: return 93;
    case SDLK_LEFT: return 90;
    case SDLK_RIGHT: return 91;
    default: break;
  }
  if (sym >= SDLK_1 && sym <= SDLK_9) return 53 + (sym - SDLK_1);
  // The keypad's digit keys give the same characters as the row above the
  // letters (its enter key gives none that has a key).
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return 53 + (sym - SDLK_KP_1);
  if (sym >= SDLK_a && sym <= SDLK_z) return 27 + (sym - SDLK_a);
  return 0;
}

void PWindow::updatePosition(int32_t x, int32_t y) {
  if (m_window == nullptr) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(m_window, &width, &height);
  if (x >= 0 && y >= 0 && x < width && y < height) SetPlatformMousePosition(x, y);
}

namespace {
int32_t buttonIndex(Uint8 sdlButton) {
  if (sdlButton == SDL_BUTTON_LEFT) return 0;
  if (sdlButton == SDL_BUTTON_RIGHT) return 2;
  return 1;
}
}  // namespace

void PWindow::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      m_closed = true;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: m_closed = true; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: SetPlatformWindowIsMain(true); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetPlatformWindowIsMain(false);
          m_application.onFocusLost();
          break;
        case SDL_WINDOWEVENT_ENTER: m_application.onFocus(); break;
        case SDL_WINDOWEVENT_LEAVE: SDL_ShowCursor(SDL_ENABLE); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          m_application.setWindowSize(static_cast<uint32_t>(event.window.data1),
                                      static_cast<uint32_t>(event.window.data2));
          break;
        default: break;
      }
      break;
    case SDL_MOUSEMOTION:
      updatePosition(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      updatePosition(event.button.x, event.button.y);
      SetPlatformMouseButton(buttonIndex(event.button.button), event.type == SDL_MOUSEBUTTONDOWN ? 1 : 0);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Keycode sym = event.key.keysym.sym;
      const bool down = event.type == SDL_KEYDOWN;
      if (sym == SDLK_LSHIFT || sym == SDLK_RSHIFT) {
        (sym == SDLK_LSHIFT ? m_leftShift : m_rightShift) = down;
        if (m_leftShift || m_rightShift)
          SetPlatformKeyDown(kShiftKeyValue);
        else
          SetPlatformKeyUp(kShiftKeyValue);
        break;
      }
      const int32_t value = KeyValueForSym(sym);
      if (value != 0) down ? SetPlatformKeyDown(value) : SetPlatformKeyUp(value);
      // Ctrl-Q stands for the platform's quit shortcut: it closes after its key.
      if (down && sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL) != 0) m_closed = true;
      break;
    }
    default:
      break;
  }
}

void PWindow::pumpEvents() {
  SDL_Event event;
  // Pumped once, then taken one by one: polling would leave the mark SDL
  // puts at the end of each poll's round in the queue when the loop stops
  // at an input event, and the next turn's poll would end on that mark
  // before the events queued behind it, so an input event in the turn right
  // after another one waited a turn more.
  SDL_PumpEvents();
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    // A held key's repeats (the window system's, some 25 a second) change no
    // key state: dropped, they neither take the turn's one input event nor
    // pile up behind a slow frame ahead of the key's release.
    if (event.type == SDL_KEYDOWN && event.key.repeat != 0) continue;
    handleEvent(event);
    const bool input = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_MOUSEBUTTONDOWN ||
                       event.type == SDL_MOUSEBUTTONUP;
    if (input) break;
  }
}

namespace {
PMainLoopObserver* g_mainLoopObserver = nullptr;
}  // namespace

PMainLoopObserver* SetMainLoopObserver(PMainLoopObserver* observer) {
  PMainLoopObserver* previous = g_mainLoopObserver;
  g_mainLoopObserver = observer;
  return previous;
}

PResult RunMainLoop(PWindow& window, PApplication& application) {
  PMainLoopObserver* const observer = g_mainLoopObserver;
  if (observer != nullptr) {
    if (!observer->beforeEvents(1)) return 9;
    window.pumpEvents();
  }
  for (int64_t turn = 1;; ++turn) {
    PResult code = 0;
    if (!window.turn()) {
      code = 9;
    } else {
      InputHost().updateDevices();
      if (application.isQuitRequested())
        code = 9;
      else
        InputHost().updatePointer();
    }
    if (code == 0) code = application.runFrameEntry();
    if (code == 0 && observer != nullptr && !observer->afterFrame(turn, application)) code = 9;
    if (code != 0) return code;
    if (observer != nullptr && !observer->beforeEvents(turn + 1)) return 9;
    window.pumpEvents();
  }
}
