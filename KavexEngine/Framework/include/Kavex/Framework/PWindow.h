#pragma once
// The application's window: SDL 2 with an OpenGL compatibility context
// (double buffer, depth 24, colour 24, alpha 8, stencil 8), titled with the
// application's title, its content of the display size (one larger than
// any display can be falls back to the display's largest mode; one larger
// than the first display's usable area opens at the largest size of its shape
// that fits, said once in the log), placed by PlaceWindow in that area, not
// resizable; desktop full screen when the display settings say so; swap
// interval 1 with vertical sync. The GL context belongs to the
// render-interface lock: the window installs itself as the lock's context
// owner, and the engine renderer (PEngineRenderHost.h) over its context as
// the render host when no other host is installed.
//
// Events become calls on the application and writes of the platform input
// state: close and SDL's quit event close the window, and so do the
// desktop's requests to end (kxplat/EndRequests.h: SIGTERM, SIGINT, SIGHUP
// once the program catches them) and the end of the X display the window is
// on (kxplat/DisplayLoss.h, watched from before the window is made: an end
// while it and its GL context are made ends the program at once, status 0);
// enter, escape, space, digits (the keypad's too), letters and arrows make
// keys, either shift is key 117; Ctrl-Q closes after its key; mouse
// positions only inside the window; buttons left 0, right 2, others 1;
// focus, enter, leave and size changes as the application expects them.
#include <SDL.h>

#include <cstdint>
#include <memory>

#include "Kavex/Core/PResult.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"

class PApplication;
class PRenderHost;
namespace kxplat {
class DisplayMaking;
}

struct WindowSize {
  uint32_t width, height;
};
struct WindowPosition {
  int x, y;
};
// Where a window of `size` goes on a display of `bounds`: along each side
// centred where it fits, at the display's origin where it is larger.
WindowPosition PlaceWindow(const SDL_Rect& bounds, WindowSize size);
// The largest window of the same shape as `size` that fits in `area` (its
// sides rounded down, at least 1); `size` itself when it already fits or the
// area is empty.
WindowSize FitWindowToArea(const SDL_Rect& area, WindowSize size);
// The largest mode of the displays SDL knows (0 x 0 with none).
WindowSize LargestDisplayMode();

class PWindow : private PRenderContextOwner {
 public:
  explicit PWindow(PApplication& application);
  ~PWindow() override;
  PWindow(const PWindow&) = delete;
  PWindow& operator=(const PWindow&) = delete;

  // Worker count, engine core, window, application start-up: 0, or 9 when
  // any of them failed (the application is then already shut down).
  PResult start(char** argv, int argc);
  // False once the window has been closed, or an end signal was caught, or
  // the display has gone (each said once in the log).
  bool turn();
  // The application's shut-down and the engine core's: 0, or 9.
  PResult close();
  // Handles pending events until the queue is empty or a key or mouse
  // button event was handled (motion is coalesced, no press is lost); a held
  // key's repeats are dropped.
  void pumpEvents();
  // One event (public for tests that push their own).
  void handleEvent(const SDL_Event& event);

  bool isClosed() const { return m_closed; }
  SDL_Window* sdlWindow() const { return m_window; }
  SDL_GLContext glContext() const { return m_context; }

  // Engine key value of an SDL key (0: no key event).
  static int32_t KeyValueForSym(SDL_Keycode sym);

  static constexpr int32_t kShiftKeyValue = 117;
  // The longest side SDL makes a window of.
  static constexpr uint32_t kLargestWindowSide = 16384;
  // The log's line when the display ends (while the window is made too).
  static constexpr const char* kDisplayGoneLine =
      "The display has gone: the program ends as when its window is closed\n";

 private:
  int createWindow();
  // The window at `width` x `height`, placed by PlaceWindow; null with SDL's
  // error set when it cannot be made.
  SDL_Window* openWindow(uint32_t width, uint32_t height, Uint32 flags);
  void destroyWindow();
  // Keeps the window's X connection from Xlib's exit when it breaks.
  void watchDisplay(kxplat::DisplayMaking& making);
  void updatePosition(int32_t x, int32_t y);
  void acquireContext() override;
  PResult releaseContext() override;

  PApplication& m_application;
  SDL_Window* m_window = nullptr;
  SDL_GLContext m_context = nullptr;
  std::unique_ptr<PRenderHost> m_ownHost;
  bool m_closed = false;
  bool m_videoStarted = false;
  bool m_leftShift = false;
  bool m_rightShift = false;
};

// The main loop: window turn, input devices, frame, one pass of events;
// ends on the first non-zero code (9 quit or closed) and answers it.
PResult RunMainLoop(PWindow& window, PApplication& application);

// Watches the turns of the main loop (test drivers): before the window's
// events of turn N are taken (turn 1's before the first turn) and after turn
// N's frame. Either answering false ends the run as a quit does.
class PMainLoopObserver {
 public:
  virtual ~PMainLoopObserver() = default;
  virtual bool beforeEvents(int64_t turn) = 0;
  virtual bool afterFrame(int64_t turn, PApplication& application) = 0;
};
// Installs the observer (null: none); gives the previous one.
PMainLoopObserver* SetMainLoopObserver(PMainLoopObserver* observer);
