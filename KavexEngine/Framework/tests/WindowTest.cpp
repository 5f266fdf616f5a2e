// The window under Xvfb: events pushed into SDL's queue, the GL render host
// read back through a screenshot.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <dlfcn.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PInputJoypad.h"
#include "Kavex/Framework/PInputPlatformState.h"
#include "Kavex/Framework/PWindow.h"
#include "Kavex/Framework/Testing/RecordingHosts.h"
#include "Kavex/Rendering/PRenderInterface.h"

namespace {

// Mesa's GL libraries stay loaded for the whole test: unloaded at SDL_Quit,
// the blocks they keep until exit would show as leaks of an unknown module.
const bool kKeepGlLoaded = [] {
  for (const char* library : {"libGLX_mesa.so.0", "libGL.so.1", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(library, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
  return true;
}();

class CountingApplication : public PApplication {
 public:
  CountingApplication() { setTitle("Velmora Dunmere"); }
  int focus = 0, focusLost = 0;
  PResult onFocus() override {
    ++focus;
    return PE_NOERROR;
  }
  PResult onFocusLost() override {
    ++focusLost;
    return PE_NOERROR;
  }
};

// One started window over a fresh application, closed at the end.
struct OpenWindow {
  CountingApplication app;
  std::unique_ptr<PWindow> window;
  explicit OpenWindow(bool fullScreen = false, uint32_t width = 1280, uint32_t height = 720) {
    ResetPlatformInputState();
    app.setWindowSize(width, height);
    app.getDisplayInfo().m_fullScreen = fullScreen;
    window = std::make_unique<PWindow>(app);
    EXPECT_EQ(window->start(nullptr, 0), PE_NOERROR);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  ~OpenWindow() { window->close(); }

  void push(SDL_Event event) {
    event.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }
  void windowEvent(Uint8 which, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    e.window.windowID = SDL_GetWindowID(window->sdlWindow());
    e.window.data1 = data1;
    e.window.data2 = data2;
    push(e);
  }
  void key(Uint32 type, SDL_Keycode sym, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    push(e);
  }
  void button(Uint32 type, Uint8 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    push(e);
  }
  void motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
  }
  void drain() {
    for (int i = 0; i < 64; ++i) window->pumpEvents();
  }
};

int32_t letter(char c) { return 27 + (c - 'a'); }

TEST(Window, OpensTitledAtTheDisplaySizeWithTheContextOnlyUnderTheLock) {
  OpenWindow w;
  int width = 0, height = 0;
  SDL_GetWindowSize(w.window->sdlWindow(), &width, &height);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 720);
  EXPECT_STREQ(SDL_GetWindowTitle(w.window->sdlWindow()), "Velmora Dunmere");
  EXPECT_EQ(SDL_GetWindowFlags(w.window->sdlWindow()) & SDL_WINDOW_RESIZABLE, 0u);
  EXPECT_TRUE(IsPlatformWindowMain());
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
  {
    PRenderInterfaceLock lock;
    EXPECT_EQ(SDL_GL_GetCurrentContext(), w.window->glContext());
    GLint depth = 0, stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
  }
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
  EXPECT_TRUE(w.window->turn());
}

// The render interface's release clears whatever context is current on the
// thread and answers 0, also while it has no window of its own (before its
// start-up, after its end).
TEST(Window, TheRenderInterfaceReleaseClearsAnyCurrentContext) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  SDL_Window* window = SDL_CreateWindow("release", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  ASSERT_NE(context, nullptr);
  // Made here for the first time, the interface would take the lock's
  // context from whoever holds it: given back.
  PRenderContextOwner* const owner = PRenderInterfaceLock::GetContextOwner();
  PRenderInterface& ri = PRenderInterface::GetInstance();
  PRenderInterfaceLock::SetContextOwner(owner);
  ASSERT_EQ(SDL_GL_MakeCurrent(window, context), 0);
  ASSERT_EQ(SDL_GL_GetCurrentContext(), context);
  EXPECT_EQ(ri.releaseContext(), PE_NOERROR);
  EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(Window, FullScreenTakesTheDesktopSize) {
  OpenWindow w(true);
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  for (int i = 0; i < 100 && w.app.getDisplayInfo().m_width != static_cast<uint32_t>(desktop.w); ++i) {
    w.window->pumpEvents();
    SDL_Delay(10);
  }
  EXPECT_NE(SDL_GetWindowFlags(w.window->sdlWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  EXPECT_EQ(w.app.getDisplayInfo().m_width, static_cast<uint32_t>(desktop.w));
  EXPECT_EQ(w.app.getDisplayInfo().m_height, static_cast<uint32_t>(desktop.h));
}

// The log's lines while a window opens.
class LogLines : public PTTYCallback {
 public:
  LogLines() : m_previous(PTTYCallback::SetCurrent(this)) {}
  ~LogLines() override { PTTYCallback::SetCurrent(m_previous); }
  int output(int, const char* text) override {
    lines.emplace_back(text);
    return 0;
  }
  int count(const std::string& needle) const {
    int n = 0;
    for (const std::string& l : lines) n += l.find(needle) != std::string::npos ? 1 : 0;
    return n;
  }
  std::vector<std::string> lines;

 private:
  PTTYCallback* m_previous;
};

// Xvfb's screen is 1280 x 1024, its one mode, all of it usable. A window that
// fits is centred on it; one larger than it opens at the largest size of its
// shape that fits, centred, said once in the log; one no display can show (a
// width of 100000, or a size read from garbage) becomes the display's
// largest mode, said once in the log.
TEST(Window, PlacedOnTheDisplayAndNeverLargerThanAnyDisplayCanBe) {
  struct Case {
    const char* name;
    uint32_t width, height;
    int x, y, shownWidth, shownHeight;
    bool told, fitted;
  };
  const Case cases[] = {
      {"fits", 1024, 576, 128, 224, 1024, 576, false, false},
      {"exactly the screen", 1280, 1024, 0, 0, 1280, 1024, false, false},
      {"1080p on a smaller screen", 1920, 1080, 0, 152, 1280, 720, false, true},
      {"wider only", 1600, 600, 0, 272, 1280, 480, false, true},
      {"taller only", 800, 2048, 440, 0, 400, 1024, false, true},
      {"width 100000", 100000, 720, 0, 0, 1280, 1024, true, false},
      {"garbage", 0x41414141u, 0x41414141u, 0, 0, 1280, 1024, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    std::string said;
    LogLines log;
    {
      OpenWindow w(false, c.width, c.height);
      said = testing::internal::GetCapturedStderr();
      ASSERT_NE(w.window->sdlWindow(), nullptr);
      int x = -1, y = -1, width = 0, height = 0;
      SDL_GetWindowPosition(w.window->sdlWindow(), &x, &y);
      SDL_GetWindowSize(w.window->sdlWindow(), &width, &height);
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
      EXPECT_EQ(width, c.shownWidth);
      EXPECT_EQ(height, c.shownHeight);
      EXPECT_EQ(w.app.getDisplayInfo().m_width, static_cast<uint32_t>(c.shownWidth));
      EXPECT_EQ(w.app.getDisplayInfo().m_height, static_cast<uint32_t>(c.shownHeight));
    }
    // Said in the engine log only.
    EXPECT_EQ(said, "");
    EXPECT_EQ(log.count("A window of " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                        " cannot be made (Window is too large.); the window is 1280 x 1024\n"),
              c.told ? 1 : 0);
    EXPECT_EQ(log.count("A window of " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                        " does not fit the display's usable area of 1280 x 1024; the window is " +
                        std::to_string(c.shownWidth) + " x " + std::to_string(c.shownHeight) + "\n"),
              c.fitted ? 1 : 0);
    EXPECT_EQ(log.count("does not fit"), c.fitted ? 1 : 0);
  }
}

// The off-screen driver (the headless runs') shows nothing and cuts nothing
// off: a window larger than its display keeps its size, so a headless run
// plays as the same run in a window.
TEST(Window, AnUnseenWindowKeepsItsSize) {
  ASSERT_EQ(setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
  LogLines log;
  {
    OpenWindow w(false, 1920, 1080);
    ASSERT_NE(w.window->sdlWindow(), nullptr);
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    int width = 0, height = 0;
    SDL_GetWindowSize(w.window->sdlWindow(), &width, &height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
  }
  unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(log.count("does not fit"), 0);
}

TEST(Window, CloseButtonQuitEventAndCtrlQEndTheMainLoop) {
  const struct {
    const char* name;
    std::function<void(OpenWindow&)> act;
  } rows[] = {
      {"quit event", [](OpenWindow& w) { SDL_Event e{}; e.type = SDL_QUIT; w.push(e); }},
      {"close button", [](OpenWindow& w) { w.windowEvent(SDL_WINDOWEVENT_CLOSE); }},
      {"ctrl-q", [](OpenWindow& w) { w.key(SDL_KEYDOWN, SDLK_q, KMOD_LCTRL); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    kxtest::FakeClock clock;
    OpenWindow w;
    EXPECT_FALSE(w.window->isClosed());
    row.act(w);
    EXPECT_EQ(RunMainLoop(*w.window, w.app), 9);
    EXPECT_TRUE(w.window->isClosed());
    EXPECT_GE(w.app.getFrameCount(), 1);
  }
  {
    OpenWindow w;  // a plain q does not close; its key arrives
    w.key(SDL_KEYDOWN, SDLK_q);
    w.drain();
    EXPECT_FALSE(w.window->isClosed());
    EXPECT_EQ(GetPlatformKeyState(letter('q')), 1);
  }
}

TEST(Window, KeysMapToEngineValuesAndShiftIsOneKey) {
  OpenWindow w;
  const struct {
    SDL_Keycode sym;
    int32_t value;
  } rows[] = {{SDLK_RETURN, 76}, {SDLK_ESCAPE, 63}, {SDLK_SPACE, 79}, {SDLK_0, 62}, {SDLK_1, 53},
              {SDLK_9, 61},      {SDLK_a, 27},      {SDLK_z, 52},     {SDLK_UP, 92}, {SDLK_DOWN, 93},
              {SDLK_LEFT, 90},   {SDLK_RIGHT, 91},  {SDLK_F1, 0},     {SDLK_TAB, 0},
              // The keypad's digits are the digits' characters; its enter key is none.
              {SDLK_KP_1, 53},   {SDLK_KP_9, 61},   {SDLK_KP_0, 62},  {SDLK_KP_ENTER, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.sym);
    EXPECT_EQ(PWindow::KeyValueForSym(row.sym), row.value);
    if (row.value == 0) continue;
    w.key(SDL_KEYDOWN, row.sym);
    w.drain();
    EXPECT_EQ(GetPlatformKeyState(row.value), 1);
    w.key(SDL_KEYUP, row.sym);
    w.drain();
    EXPECT_EQ(GetPlatformKeyState(row.value), 0);
  }
  // Both shifts are key 117; it is released only when neither is held.
  w.key(SDL_KEYDOWN, SDLK_LSHIFT);
  w.key(SDL_KEYDOWN, SDLK_RSHIFT);
  w.key(SDL_KEYUP, SDLK_LSHIFT);
  w.drain();
  EXPECT_EQ(GetPlatformKeyState(117), 1);
  w.key(SDL_KEYUP, SDLK_RSHIFT);
  w.drain();
  EXPECT_EQ(GetPlatformKeyState(117), 0);
  // A digit is its key with Shift held too: pressed before Shift and released
  // with it, it is released (taken from the character with Shift, "!", the
  // release would name no key and leave 53 down for good).
  w.key(SDL_KEYDOWN, SDLK_1);
  w.key(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT);
  w.key(SDL_KEYUP, SDLK_1, KMOD_LSHIFT);
  w.drain();
  EXPECT_EQ(GetPlatformKeyState(53), 0);
  w.key(SDL_KEYUP, SDLK_LSHIFT);
  w.drain();
}

TEST(Window, OneTurnHandlesEventsUpToTheFirstPressAndCoalescesMotion) {
  OpenWindow w;
  w.motion(10, 10);
  w.motion(20, 30);
  w.key(SDL_KEYDOWN, SDLK_a);
  w.key(SDL_KEYUP, SDLK_a);
  w.window->pumpEvents();
  int32_t x = 0, y = 0;
  GetPlatformMousePosition(x, y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 30);
  EXPECT_EQ(GetPlatformKeyState(letter('a')), 1);  // the release waits for the next turn
  w.window->pumpEvents();
  EXPECT_EQ(GetPlatformKeyState(letter('a')), 0);
}

// A turn that stopped at an input event leaves none of the queue's marks
// behind: the input event queued before the next turn is taken in it, turn
// after turn (a press, another press, a release, a button).
TEST(Window, AnInputEventQueuedRightAfterATurnThatStoppedAtOneIsTakenInTheNextTurn) {
  OpenWindow w;
  w.drain();
  w.key(SDL_KEYDOWN, SDLK_a);
  w.window->pumpEvents();
  EXPECT_EQ(GetPlatformKeyState(letter('a')), 1);
  w.key(SDL_KEYDOWN, SDLK_b);
  w.window->pumpEvents();
  EXPECT_EQ(GetPlatformKeyState(letter('b')), 1);
  w.key(SDL_KEYUP, SDLK_a);
  w.window->pumpEvents();
  EXPECT_EQ(GetPlatformKeyState(letter('a')), 0);
  w.button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 5);
  w.window->pumpEvents();
  EXPECT_EQ(GetPlatformMouseButton(0), 1);
  w.key(SDL_KEYUP, SDLK_b);
  w.button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 5);
  w.drain();
}

// A held key repeats some 25 times a second; a loop at 14 frames a second
// pumps once a frame. The repeats change nothing and take no turn: the key's
// release, pushed after three seconds of holding, arrives within two frames
// (counted as input events, the repeats delayed it by a backlog of about 30).
TEST(Window, KeyRepeatsAreDroppedSoAReleaseIsNotDelayedAtALowFrameRate) {
  OpenWindow w;
  auto repeat = [&w](SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = 1;
    w.push(e);
  };
  constexpr int kFrameMs = 1000 / 14, kRepeatMs = 1000 / 25, kHeldMs = 3000;  // 42 frames, 75 repeats
  w.key(SDL_KEYDOWN, SDLK_a);
  int next = kRepeatMs;
  for (int now = 0; now < kHeldMs; now += kFrameMs) {
    for (; next < now + kFrameMs; next += kRepeatMs) repeat(SDLK_a);
    w.window->pumpEvents();
    EXPECT_EQ(GetPlatformKeyState(letter('a')), 1);
  }
  w.key(SDL_KEYUP, SDLK_a);
  int frames = 0;
  while (frames < 100 && GetPlatformKeyState(letter('a')) != 0) {
    w.window->pumpEvents();
    ++frames;
  }
  EXPECT_LE(frames, 2);
  // A repeat is no press of its own: with the key up, one changes nothing.
  repeat(SDLK_d);
  w.drain();
  EXPECT_EQ(GetPlatformKeyState(letter('d')), 0);
}

TEST(Window, MouseButtonsAndTheInsideTest) {
  OpenWindow w;
  w.button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200);
  w.drain();
  int32_t x = 0, y = 0;
  GetPlatformMousePosition(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 200);
  EXPECT_EQ(GetPlatformMouseButton(0), 1);
  // A click outside the view presses the button without moving the pointer.
  w.button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, -4, -20);
  w.button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1280, 10);
  w.button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5000, 5000);
  w.drain();
  GetPlatformMousePosition(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 200);
  EXPECT_EQ(GetPlatformMouseButton(0), 0);
  EXPECT_EQ(GetPlatformMouseButton(1), 1);
  EXPECT_EQ(GetPlatformMouseButton(2), 1);
  w.button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1);  // other buttons are the middle one
  w.button(SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, 1, 1);
  w.drain();
  EXPECT_EQ(GetPlatformMouseButton(1), 0);
}

TEST(Window, FocusEnterLeaveAndSizeReachTheApplication) {
  OpenWindow w;
  w.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  w.drain();
  EXPECT_FALSE(IsPlatformWindowMain());
  EXPECT_EQ(w.app.focusLost, 1);
  w.windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  w.windowEvent(SDL_WINDOWEVENT_ENTER);
  w.windowEvent(SDL_WINDOWEVENT_LEAVE);
  w.drain();
  EXPECT_TRUE(IsPlatformWindowMain());
  EXPECT_EQ(w.app.focus, 1);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  kxtest::FakeClock clock;
  w.app.runFrameEntry();
  EXPECT_FALSE(w.app.isResizePending());
  w.windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
  w.drain();
  EXPECT_EQ(w.app.getDisplayInfo().m_width, 800u);
  EXPECT_EQ(w.app.getDisplayInfo().m_height, 600u);
  EXPECT_TRUE(w.app.isResizePending());
}

TEST(Window, ScreenshotOfAKnownClear) {
  OpenWindow w;
  PRenderHost& renderer = RenderHost();
  renderer.setViewport({0, 0, 1280, 720});
  renderer.setScissor({0, 0, 1280, 720});
  renderer.setClearColor(1.0f, 0.5f, 0.0f, 1.0f);
  ASSERT_EQ(renderer.beginScene(true), PE_NOERROR);
  ASSERT_EQ(renderer.endScene(), PE_NOERROR);
  // A smaller clear in the centre (the scissor limits it).
  renderer.setScissor({540, 260, 200, 200});
  renderer.setClearColor(0.0f, 0.0f, 1.0f, 1.0f);
  ASSERT_EQ(renderer.beginScene(true), PE_NOERROR);
  ASSERT_EQ(renderer.endScene(), PE_NOERROR);
  const std::string path = std::string(getenv("HOME")) + "/clear.bmp";
  ASSERT_EQ(w.app.screenshot(path.c_str()), PE_NOERROR);
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string file = s.str();
  ASSERT_EQ(file.size(), 2764854u);
  auto pixel = [&](int x, int yFromBottom) {
    const size_t at = 54 + static_cast<size_t>(yFromBottom) * 3840 + static_cast<size_t>(x) * 3;
    return std::to_string(static_cast<uint8_t>(file[at])) + "," +
           std::to_string(static_cast<uint8_t>(file[at + 1])) + "," +
           std::to_string(static_cast<uint8_t>(file[at + 2]));
  };
  EXPECT_EQ(pixel(0, 0), "0,128,255");  // BGR of orange (0.5 rounds to 128)
  EXPECT_EQ(pixel(1279, 719), "0,128,255");
  EXPECT_EQ(pixel(640, 360), "255,0,0");  // blue centre
}

// A joypad with no joystick open asks SDL about the null handle: -1 for
// each count.
TEST(Window, JoystickCountsOfNoJoystickAreSdlsAnswers) {
  PJoystickApi& api = SDLJoystickApi();
  EXPECT_EQ(api.numAxes(nullptr), -1);
  EXPECT_EQ(api.numButtons(nullptr), -1);
  EXPECT_EQ(api.numHats(nullptr), -1);
}

}  // namespace
