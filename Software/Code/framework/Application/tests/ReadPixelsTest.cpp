// The screen-save read in the program's own pieces, in this process under
// Xvfb: the managers, the compiled game on the bundle's content pack and the
// engine renderer on a window, as the program makes them. Once the title
// room draws, a surface is cleared to a known colour and made the target,
// and the screen save reads it into a dynamic sprite; the sprite's texture
// is read back from GL. And the window's focus loss on the same pieces.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameDrawing.h"
#include "CompiledGame.h"
#include "Kavex/Framework/PFrameworkClasses.h"
#include "Kavex/Framework/PInputSemantics.h"
#include "Kavex/Framework/PProgram.h"
#include "Kavex/Gameplay/PTrigger.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Rendering/PTexture.h"
#include "kxplat/BundlePaths.h"
#include "kxplat/UserPaths.h"
#include "kxtest/Files.h"
#include "velmora/GameApplication.h"
#include "velmora/GameManagers.h"
#include "vgame/Install.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/Handles.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/Neighbours.h"
#include "vrt/Rooms.h"

namespace {

// Mesa's GL libraries stay loaded for the whole test (see the window test).
const bool kKeepGlLoaded = [] {
  for (const char* library :
       {"libGLX_mesa.so.0", "libGL.so.1", "libglapi.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
    dlopen(library, RTLD_NOW | RTLD_NODELETE | RTLD_GLOBAL);
  return true;
}();

constexpr int kSurfaceWidth = 32, kSurfaceHeight = 16;

// A sprite's texture read back from GL: RGBA rows as GL stores them
// (bottom first).
struct Picture {
  uint32_t width = 0, height = 0, pitch = 0;
  std::vector<uint8_t> pixels;

  void Read(PTexture2D* texture) {
    if (texture == nullptr) return;
    width = texture->m_width;
    height = texture->m_height;
    PTextureMapInfo info;
    if (texture->mapForRead(texture->m_currentBuffer, info) == PE_NOERROR) {
      const auto* rows = static_cast<const uint8_t*>(info.m_levels[0].m_address);
      pitch = info.m_levels[0].m_rowPitch;
      if (rows != nullptr) pixels.assign(rows, rows + size_t(pitch) * height);
      texture->unmapRead(texture->m_currentBuffer, info);
    }
  }
  // RGBA of (x, y).
  std::vector<int> At(uint32_t x, uint32_t y) const {
    const size_t at = size_t(y) * pitch + size_t(x) * 4;
    if (at + 4 > pixels.size()) return {};
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
  }
};

// After the first drawing of a room: the probe, then the end of the run.
// A surface cleared to a known colour is read by the screen save and copied
// into a sprite made from it; the services the runtime still answers with
// its stand-ins are noted.
class ProbingManagers : public GameManagers {
 public:
  using GameManagers::GameManagers;

  void DrawAll() override {
    GameManagers::DrawAll();
    if (probed) return;
    probed = true;
    uninstalled = vrt::UninstalledServices();
    // The view's port, set up through the runtime's render service, is the
    // top of the application's viewport stack; a port pushed and popped
    // through the service goes on it and off it again.
    auto top = [this] {
      const auto& stack = application->viewportStack();
      return stack.empty() ? std::vector<int32_t>{} : std::vector<int32_t>{stack.back().x, stack.back().y,
                                                                          stack.back().width, stack.back().height};
    };
    const vrt::ViewportRect port = vrt::Rooms()->Viewport();
    viewPorts.push_back({port.x, port.y, port.width, port.height});
    viewPorts.push_back(top());
    vrt::Render().PushViewport({1, 2, 3, 4});
    viewPorts.push_back(top());
    vrt::Render().PopViewport();
    viewPorts.push_back(top());
    std::unique_ptr<vrt::SurfaceHandle> surface(vrt::Builtin_surface_create(kSurfaceWidth, kSurfaceHeight));
    vrt::Builtin_surface_set_target(surface.get());
    vrt::Builtin_draw_clear(vrt::Builtin_make_color_rgb(200, 40, 120));
    vrt::Builtin_screen_save(U"\\probe.bmp");
    vrt::Builtin_surface_reset_target();
    std::unique_ptr<vrt::SpriteHandle> sprite(vrt::Builtin_SpriteFromName(U"\\probe.bmp", nullptr, nullptr));
    sprite_ = sprite ? sprite->GetIndex() : -1;
    if (sprite_ >= 0) screen.Read(GetDrawing().GetSpriteManager()->GetSpriteTexture(sprite_));
    // The position and the first flag are not read: the copy starts at the
    // surface's first pixel.
    std::unique_ptr<vrt::SpriteHandle> copy(
        vrt::Builtin_sprite_create_from_surface(surface.get(), 5, 7, kSurfaceWidth, kSurfaceHeight, true, false));
    copied = copy ? copy->GetIndex() : -1;
    if (copied >= 0) fromSurface.Read(GetDrawing().GetSpriteManager()->GetSpriteTexture(copied));
    // A copy of no width: a dynamic sprite of no size, its texture mapped
    // and nothing written into it.
    std::unique_ptr<vrt::SpriteHandle> flat(
        vrt::Builtin_sprite_create_from_surface(surface.get(), 0, 0, 0, kSurfaceHeight, false, false));
    flatCopy = flat ? flat->GetIndex() : -1;
    vrt::Builtin_surface_free(surface.get());
    GetDrawing().RequestQuit();
  }

  GameApplication* application = nullptr;
  bool probed = false;
  int sprite_ = -1, copied = -1, flatCopy = -1;
  // The runtime's view port, then the stack's top: as set up, with a port
  // pushed through the service, after it is popped.
  std::vector<std::vector<int32_t>> viewPorts;
  Picture screen, fromSurface;
  std::vector<std::string> uninstalled{"not probed"};
};

// Runs the program on the managers with a script of 3,000 frames (the
// managers end the run earlier); the program's status.
int RunProgram(GameApplication& application, GameManagers& managers, const char* scriptName) {
  const std::string script = std::string(std::getenv("HOME")) + "/" + scriptName;
  kxtest::WriteWholeFile(script, "Frames(3000)\nQuit()\n");
  GameFrameHost* previous = SetGameFrameHost(&managers);
  std::string option = "-script=" + script, resolution = "-resolution=720p";
  char name[] = "VelmoraDunmere";
  char* argv[] = {name, resolution.data(), option.data(), nullptr};
  const int status = RunApplicationProgram(3, argv, application);
  SetGameFrameHost(previous);
  return status;
}

TEST(ReadPixels, TheScreenSaveAndASpriteMadeFromTheSurfaceHoldTheSurfacesPixels) {
  ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
  kxplat::SetExecutablePathForTesting(KX_GAME_BINARY);  // the bundle's content pack
  auto application = MakeGameApplication();
  auto managers = std::make_unique<ProbingManagers>(*application);
  managers->application = application.get();
  InstallCompiledGame(*managers);
  const int status = RunProgram(*application, *managers, "probe.txt");
  kxplat::SetExecutablePathForTesting("");

  EXPECT_EQ(status, 0);
  ASSERT_TRUE(managers->probed) << "no room was drawn";
  ASSERT_GE(managers->sprite_, 1508) << "the screen save made no dynamic sprite";
  // The sprite has the view's size; the surface's pixels fill its corner,
  // opaque, and the rest of it stays transparent black.
  const Picture& screen = managers->screen;
  EXPECT_EQ(screen.width, 1280u);
  EXPECT_EQ(screen.height, 720u);
  ASSERT_FALSE(screen.pixels.empty()) << "the sprite's texture could not be read back";
  const std::vector<int> colour = {200, 40, 120, 255}, none = {0, 0, 0, 0};
  const std::pair<int, int> corners[] = {{0, 0},
                                         {kSurfaceWidth - 1, 0},
                                         {0, kSurfaceHeight - 1},
                                         {kSurfaceWidth - 1, kSurfaceHeight - 1},
                                         {kSurfaceWidth / 2, kSurfaceHeight / 2}};
  for (auto [x, y] : corners) EXPECT_EQ(screen.At(x, y), colour) << x << "," << y;
  EXPECT_EQ(screen.At(kSurfaceWidth, 0), none);
  EXPECT_EQ(screen.At(0, kSurfaceHeight), none);
  EXPECT_EQ(screen.At(640, 360), none);
  // The sprite made from the surface is a dynamic sprite of the surface's
  // size holding the surface's own pixels: the clear's colour with alpha 0
  // (draw_clear clears to alpha 0; only the screen save makes it opaque).
  ASSERT_GE(managers->copied, 1508) << "sprite_create_from_surface made no dynamic sprite";
  EXPECT_NE(managers->copied, managers->sprite_);
  const Picture& copy = managers->fromSurface;
  EXPECT_EQ(copy.width, uint32_t(kSurfaceWidth));
  EXPECT_EQ(copy.height, uint32_t(kSurfaceHeight));
  ASSERT_FALSE(copy.pixels.empty()) << "the copied sprite's texture could not be read back";
  const std::vector<int> cleared = {200, 40, 120, 0};
  for (auto [x, y] : corners) EXPECT_EQ(copy.At(x, y), cleared) << x << "," << y;
  EXPECT_GT(managers->flatCopy, managers->copied) << "a copy of no width made no sprite";
  // Every service the built-ins call is the program's own, none the
  // runtime's stand-in.
  EXPECT_EQ(managers->uninstalled, std::vector<std::string>{});
  ASSERT_EQ(managers->viewPorts.size(), 4u);
  const std::vector<int32_t> view = managers->viewPorts[0];
  EXPECT_EQ(view.size(), 4u);
  EXPECT_EQ(managers->viewPorts[1], view);
  EXPECT_EQ(managers->viewPorts[2], (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(managers->viewPorts[3], view);
  managers.reset();
  application.reset();
}

// The window's focus loss in the program's own pieces: an SDL focus-lost
// event reaches the application through the window, and, in a room that is
// not a purge room (the title room is one; here the managers report it as a
// level room once the title draws), the compiled game's service pauses.
class FocusProbe : public GameManagers {
 public:
  using GameManagers::GameManagers;
  void DrawAll() override {
    GameManagers::DrawAll();
    ++draws;
    if (draws == 1) {
      SDL_Event event{};
      event.type = SDL_WINDOWEVENT;
      event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      SDL_PushEvent(&event);
    } else if (draws == 3) {
      levelRoom = true;
      SDL_Event event{};
      event.type = SDL_WINDOWEVENT;
      event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
      SDL_PushEvent(&event);
    } else if (draws == 5) {
      GetDrawing().RequestQuit();
    }
  }
  bool IsCurrentRoomPurgeRoom() override { return levelRoom ? false : GameManagers::IsCurrentRoomPurgeRoom(); }
  int draws = 0;
  bool levelRoom = false;
};

struct CountingService : vgame::GameService {
  int pauses = 0;
  void PauseGameOnFocusLost() override {
    ++pauses;
    vgame::GameService::PauseGameOnFocusLost();
  }
};

TEST(FocusLoss, TheWindowsFocusLossPausesThroughTheGamesServiceOutsidePurgeRooms) {
  ASSERT_TRUE(kxplat::EnsureFolder(kxplat::GameFolder()));
  kxplat::SetExecutablePathForTesting(KX_GAME_BINARY);
  auto application = MakeGameApplication();
  auto managers = std::make_unique<FocusProbe>(*application);
  InstallCompiledGame(*managers);
  CountingService service;
  GameManagers::CompiledGame game = managers->GetCompiledGame();
  game.service = &service;
  managers->SetCompiledGame(game);
  const int status = RunProgram(*application, *managers, "focus.txt");
  kxplat::SetExecutablePathForTesting("");
  EXPECT_EQ(status, 0);
  ASSERT_GE(managers->draws, 5) << "the title did not draw";
  EXPECT_EQ(service.pauses, 1) << "the title room's loss does nothing, the level room's pauses";
  managers.reset();
  application.reset();
}

}  // namespace
