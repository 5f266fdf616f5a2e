// plain-frame [--room131] [--frames N] [--size WxH]: the passes of one frame
// of the title (or of room 131) as the game program draws them on the
// content pack, drawn by a plain OpenGL program: the floor the program's
// frame is measured against (docs/benchmarks.md). Prints the mean
// milliseconds per frame over N frames (after 30 unmeasured ones).
//
// The passes, as the game's frame summary and gamesim's draw records give
// them (1280 x 720, the pack's 16 x 16 scanline tile):
//   title:    into the game surface (cleared): a full-screen gradient
//             quad; 4,929 16 x 16 sprites, 20 of 82 x 256 and 38 of 32 x 32
//             from a 512 x 512 atlas (normal blend); the menu surface
//             (cleared, 85 glyph quads of 10 x 16 drawn into it) drawn six
//             times over the view; two black bars; one subtractive circle
//             of radius 498; then the game surface onto the window, swapped.
//   room 131: into the game surface: a gradient quad of 1400 x 840; two
//             layer surfaces over the view; 5,022 sprites of 16 x 16 and 257
//             of 32 x 32; two additive circles of radius 50 and one
//             subtractive of radius 465; the game surface onto the window.
// Sprites go through one streamed vertex buffer per texture run, as a
// batch would; everything else is a quad or a fan.
#include <GL/glew.h>
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Vertex {
  float x, y, u, v;
  uint8_t r, g, b, a;
};

struct Target {
  GLuint fbo = 0, colour = 0;
};

Target MakeTarget(int w, int h) {
  Target t;
  glGenTextures(1, &t.colour);
  glBindTexture(GL_TEXTURE_2D, t.colour);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffersEXT(1, &t.fbo);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, t.fbo);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, t.colour, 0);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  return t;
}

GLuint MakeAtlas() {
  std::vector<uint32_t> pixels(512 * 512);
  for (int y = 0; y < 512; ++y)
    for (int x = 0; x < 512; ++x) {
      const bool border = x % 16 == 0 || y % 16 == 0 || x % 16 == 15 || y % 16 == 15;
      pixels[size_t(y) * 512 + x] = border ? 0xFF202020u : 0xFF000000u | uint32_t(x * 131 + y * 71);
    }
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 512, 512, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return texture;
}

class Frame {
 public:
  Frame(int w, int h) : w_(w), h_(h) {
    glGenBuffers(1, &buffer_);
    atlas_ = MakeAtlas();
    surface_ = MakeTarget(w, h);
    menu_ = MakeTarget(w, h);
    layers_[0] = MakeTarget(w, h);
    layers_[1] = MakeTarget(w, h);
  }

  void Title() {
    Begin(surface_, true);
    Blend(GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Gradient(-20, -20, w_ + 40, h_ + 40);
    sprites_.clear();
    Tiles(4929, 16);
    Scatter(20, 82, 256);
    Scatter(38, 32, 32);
    Sprites(atlas_);
    Begin(menu_, true);
    sprites_.clear();
    for (int i = 0; i < 85; ++i) Quad(float(560 + (i % 17) * 10), float(284 + (i / 17) * 20), 10, 16, 0, 0, 0.02f);
    Sprites(atlas_);
    Begin(surface_, false);
    for (int i = 0; i < 6; ++i) Textured(menu_.colour, float(i % 3 - 1), float(i / 3 - 1), float(w_), float(h_));
    Rect(-1, -1, float(w_ + 2), 16);
    Rect(-1, float(h_ - 15), float(w_ + 2), 16);
    Blend(GL_FUNC_REVERSE_SUBTRACT, GL_ONE, GL_ONE);
    Circle(w_ / 2.0f, h_ / 2.0f, 498);
    Present();
  }

  void Room131() {
    Begin(surface_, true);
    Blend(GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Gradient(-320, -32, 1400, 840);
    Textured(layers_[0].colour, 0, 0, float(w_), float(h_));
    Textured(layers_[1].colour, 0, 0, float(w_), float(h_));
    sprites_.clear();
    Tiles(5022, 16);
    Scatter(257, 32, 32);
    Sprites(atlas_);
    Blend(GL_FUNC_ADD, GL_ONE, GL_ONE);
    Circle(440, 400, 50);
    Circle(400, 400, 51);
    Blend(GL_FUNC_REVERSE_SUBTRACT, GL_ONE, GL_ONE);
    Circle(w_ / 2.0f, h_ / 2.0f, 465);
    Present();
  }

 private:
  void Begin(const Target& t, bool clear) {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, t.fbo);
    glViewport(0, 0, w_, h_);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w_, h_, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (clear) {
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    glEnable(GL_BLEND);
  }
  static void Blend(GLenum equation, GLenum source, GLenum destination) {
    glBlendEquation(equation);
    glBlendFunc(source, destination);
  }
  void Quad(float x, float y, float w, float h, float u, float v, float s) {
    const Vertex corners[4] = {{x, y, u, v, 255, 255, 255, 255},
                               {x + w, y, u + s, v, 255, 255, 255, 255},
                               {x + w, y + h, u + s, v + s, 255, 255, 255, 255},
                               {x, y + h, u, v + s, 255, 255, 255, 255}};
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i : order) sprites_.push_back(corners[i]);
  }
  void Tiles(int count, int size) {
    const int columns = w_ / size + 1;
    for (int i = 0; i < count; ++i)
      Quad(float((i % columns) * size), float((i / columns) * size), float(size), float(size), 0, 0, 1.0f / 32);
  }
  void Scatter(int count, int w, int h) {
    for (int i = 0; i < count; ++i) Quad(float((i * 97) % w_), float((i * 61) % h_), float(w), float(h), 0.5f, 0, 1.0f / 16);
  }
  void Sprites(GLuint texture) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sprites_.size() * sizeof(Vertex)), sprites_.data(), GL_STREAM_DRAW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, x)));
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, u)));
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, r)));
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(sprites_.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisable(GL_TEXTURE_2D);
  }
  static void Gradient(float x, float y, float w, float h) {
    glBegin(GL_QUADS);
    glColor4f(0.46f, 0.04f, 0.5f, 1);
    glVertex2f(x, y);
    glVertex2f(x + w, y);
    glColor4f(0, 0, 0, 1);
    glVertex2f(x + w, y + h);
    glVertex2f(x, y + h);
    glEnd();
  }
  static void Rect(float x, float y, float w, float h) {
    glColor4f(0, 0, 0, 1);
    glRectf(x, y, x + w, y + h);
  }
  static void Textured(GLuint texture, float x, float y, float w, float h) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex2f(x, y);
    glTexCoord2f(1, 1);
    glVertex2f(x + w, y);
    glTexCoord2f(1, 0);
    glVertex2f(x + w, y + h);
    glTexCoord2f(0, 0);
    glVertex2f(x, y + h);
    glEnd();
    glDisable(GL_TEXTURE_2D);
  }
  static void Circle(float x, float y, float radius) {
    glBegin(GL_TRIANGLE_FAN);
    glColor4f(0, 0, 0, 1);
    glVertex2f(x, y);
    glColor4f(0, 0.3f, 0.7f, 1);
    for (int i = 0; i <= 64; ++i) {
      const float a = float(i) * 6.2831853f / 64;
      glVertex2f(x + radius * std::cos(a), y + radius * std::sin(a));
    }
    glEnd();
  }
  void Present() {
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, w_, h_);
    glDisable(GL_BLEND);
    Textured(surface_.colour, 0, 0, float(w_), float(h_));
  }

  int w_, h_;
  GLuint buffer_ = 0, atlas_ = 0;
  Target surface_, menu_, layers_[2];
  std::vector<Vertex> sprites_;
};

}  // namespace

int main(int argc, char** argv) {
  bool room131 = false;
  int frames = 300, width = 1280, height = 720;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--room131") {
      room131 = true;
    } else if (a == "--frames" && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else if (a == "--size" && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &width, &height) == 2) {
    } else {
      std::fprintf(stderr, "usage: plain-frame [--room131] [--frames N] [--size WxH]\n");
      return 2;
    }
  }
  if (frames < 1 || width < 16 || height < 16) return 2;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "plain-frame: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_Window* window =
      SDL_CreateWindow("plain-frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
  if (context == nullptr || glewInit() != GLEW_OK) {
    std::fprintf(stderr, "plain-frame: no OpenGL window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  Frame frame(width, height);
  auto one = [&] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    if (room131)
      frame.Room131();
    else
      frame.Title();
    SDL_GL_SwapWindow(window);
  };
  for (int i = 0; i < 30; ++i) one();
  glFinish();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) one();
  glFinish();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s %dx%d: %.2f ms per frame over %d frames\n", room131 ? "room 131" : "title", width, height,
              ms / frames, frames);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
