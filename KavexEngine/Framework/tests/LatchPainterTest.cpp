// The whole input path under Xvfb: a test application paints its mapper's
// key latches, left button and pointer; a test script and SDL events pushed
// into the queue must show in the screenshots the script takes.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PInputPlatformState.h"
#include "Kavex/Framework/PProgram.h"
#include "Kavex/Framework/PRenderHost.h"

namespace {

// Mesa's GL libraries stay loaded for the whole test (see the window test).
const bool kKeepGlLoaded = [] {
  for (const char* library : {"libGLX_mesa.so.0", "libGL.so.1", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(library, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
  return true;
}();

constexpr int kHeight = 720;
int32_t letter(char c) { return 27 + (c - 'a'); }

// Cells (from the bottom-left): one per letter along the top, the left
// button below them, and an 8 x 8 square at the pointer.
struct Cell {
  int x, y, w, h;
};
Cell letterCell(char c) { return {10 + (c - 'a') * 40, 600, 30, 30}; }
const Cell kLeftButton = {10, 500, 30, 30};
Cell pointerCell(int x, int y) { return {x - 4, kHeight - y - 4, 8, 8}; }

class LatchPainter : public PApplication {
 public:
  LatchPainter() { setTitle("Velmora Dunmere"); }
  PResult update() override {
    // Mid-run, events as the window system would send them.
    if (++m_updates == 4) {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = SDLK_b;
      push(e);
      e = SDL_Event{};
      e.type = SDL_MOUSEMOTION;
      e.motion.x = 300;
      e.motion.y = 200;
      push(e);
      e = SDL_Event{};
      e.type = SDL_MOUSEBUTTONDOWN;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = 300;
      e.button.y = 200;
      push(e);
    }
    return PE_NOERROR;
  }
  PResult render() override {
    PRenderHost& r = RenderHost();
    paint(r, {0, 0, 1280, kHeight}, 0.0f, 0.0f, 0.0f);
    for (char c = 'a'; c <= 'z'; ++c)
      if (m_inputMapper.isKeyDown(letter(c), 0)) paint(r, letterCell(c), 1.0f, 1.0f, 1.0f);
    if (m_inputMapper.m_leftDown) paint(r, kLeftButton, 0.0f, 1.0f, 0.0f);
    paint(r, pointerCell(m_inputMapper.m_pointerX, m_inputMapper.m_pointerY), 1.0f, 0.0f, 0.0f);
    return PE_NOERROR;
  }

 private:
  static void push(SDL_Event& e) {
    e.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&e);
  }
  static void paint(PRenderHost& r, const Cell& c, float red, float green, float blue) {
    r.setViewport({0, 0, 1280, kHeight});
    r.setScissor({c.x, c.y, c.w, c.h});
    r.setClearColor(red, green, blue, 1.0f);
    r.beginScene(true);
    r.endScene();
  }
  int m_updates = 0;
};

struct Bitmap {
  std::string bytes;
  explicit Bitmap(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    bytes = s.str();
  }
  // "B,G,R" of the pixel (x, y from the bottom).
  std::string at(int x, int y) const {
    const size_t i = 54 + static_cast<size_t>(y) * 3840 + static_cast<size_t>(x) * 3;
    if (i + 2 >= bytes.size()) return "outside";
    return std::to_string(static_cast<uint8_t>(bytes[i])) + "," + std::to_string(static_cast<uint8_t>(bytes[i + 1])) +
           "," + std::to_string(static_cast<uint8_t>(bytes[i + 2]));
  }
  std::string centre(const Cell& c) const { return at(c.x + c.w / 2, c.y + c.h / 2); }
};

TEST(LatchPainter, ScriptedKeysAndQueuedEventsShowInTheScreenshots) {
  const std::string home = getenv("HOME");
  const std::string script = home + "/latches.txt";
  {
    std::ofstream out(script);
    out << "KeyDown(a) Frames(3)\n"
           "RenderFrame(" << home << "/one.bmp)\n"
           "KeyUp(a) Frames(4)\n"
           "RenderFrame(" << home << "/two.bmp)\n"
           "Quit()\n";
  }
  ResetPlatformInputState();
  LatchPainter application;
  application.setWindowSize(1280, kHeight);
  std::string option = "-script=" + script;
  char name[] = "latches";
  char* argv[] = {name, option.data(), nullptr};
  ASSERT_EQ(RunApplicationProgram(2, argv, application), 0);

  const Bitmap one(home + "/one.bmp");
  ASSERT_EQ(one.bytes.size(), 2764854u);
  const std::string white = "255,255,255", black = "0,0,0", green = "0,255,0", red = "0,0,255";
  EXPECT_EQ(one.centre(letterCell('a')), white);  // the script's key
  EXPECT_EQ(one.centre(letterCell('b')), black);
  EXPECT_EQ(one.centre(kLeftButton), black);

  const Bitmap two(home + "/two.bmp");
  ASSERT_EQ(two.bytes.size(), 2764854u);
  EXPECT_EQ(two.centre(letterCell('a')), black);  // released by the script
  EXPECT_EQ(two.centre(letterCell('b')), white);  // the queued key
  EXPECT_EQ(two.centre(kLeftButton), green);      // the queued click
  EXPECT_EQ(two.centre(pointerCell(300, 200)), red);
  EXPECT_EQ(one.centre(pointerCell(300, 200)), black);
}

}  // namespace
