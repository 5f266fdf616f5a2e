// The two light masks' steps on the program's own GL back end: the program's
// pieces in this process (the managers, the compiled game on the bundle's
// content pack, the engine renderer on a window), run on the fake clock, so
// the frame limiter never waits. Once the title has drawn, the game goes to
// room 76 (empty), where 20 lights of object 153 and five lamps of object
// 500 are made and stay. Then blocks of frames take turns: in one the mote
// mask (object 496: 30 motes over the lights) and the beam mask (object 499:
// four beams round each lamp) are in the room, in the next they are not.
// Both masks are made invisible, so what the blocks differ by is their steps
// (drawn into their surfaces every step) and not the masks' own draws.
//
// For every frame after a block's first two: the wall time from one frame's
// start to the next, and the main thread's time in the step pass. Printed:
// the medians of each kind of block and their differences. The run's data
// folder is a temporary one.
//   light-masks-frame [--blocks N] [--frames N]   (under a display)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CompiledGame.h"
#include "GameDrawing.h"
#include "Kavex/Framework/PProgram.h"
#include "kxplat/BundlePaths.h"
#include "kxplat/UserPaths.h"
#include "vgame/SliceDrawing.h"
#include "vgame/Support.h"
#include "velmora/GameApplication.h"
#include "velmora/GameManagers.h"
#include "velmora/GameTestSwitches.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/Handles.h"
#include "vrt/Host.h"
#include "vrt/InstanceTable.h"
#include "vrt/ObjectManager.h"
#include "vrt/Simulation.h"

namespace {

using Clock = std::chrono::steady_clock;
using vgame::Self;

constexpr int kRoom = 76;
constexpr int kGotoFrame = 30;     // the title has drawn by then
constexpr int kSceneFrame = 60;    // room 76 is current by then
constexpr int kUntimedFrames = 2;  // a block's first frames: the masks made or gone

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The value below which the share `q` of the figures lies (0.5: the median).
double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const size_t below = static_cast<size_t>(at);
  const size_t above = std::min(below + 1, v.size() - 1);
  return v[below] + (v[above] - v[below]) * (at - static_cast<double>(below));
}
double Median(const std::vector<double>& v) { return Quantile(v, 0.5); }

Self Make(int object, double x, double y) {
  vrt::ObjectVariableTable* table = vrt::Host().GetObjectVariableTable(object);
  vgame::Tmp made;
  vrt::CreateInstanceAt(made.handle(), x, y, table);
  return made.handle().value != nullptr ? made->ToInstance() : nullptr;
}

void Hide(Self instance) {
  vrt::ScriptValue off(0);
  instance->SetBuiltin(vrt::kVarVisible, off);
}

void Destroy(Self instance) {
  vgame::Tmp ref;
  vrt::MakeInstanceRefValue(ref.handle(), instance);
  vrt::Builtin_instance_destroy(ref.handle());
}

class MaskFrames : public GameManagers {
 public:
  MaskFrames(GameApplication& application, int blocks, int framesPerBlock)
      : GameManagers(application), blocks_(blocks), framesPerBlock_(framesPerBlock) {}

  void BeginFrame() override {
    const Clock::time_point now = Clock::now();
    if (timedFrame_) (withMasks_ ? withFrame_ : withoutFrame_).push_back(Milliseconds(now - frameStart_));
    frameStart_ = now;
    timedFrame_ = false;
    GameManagers::BeginFrame();
  }

  void StepAll(double elapsedTime) override {
    ++frame_;
    if (frame_ == kGotoFrame) vrt::Builtin_room_goto(vrt::Host().GetRoomIndexValue(kRoom));
    if (frame_ == kSceneFrame) makeScene();
    const int blockFrame = frame_ - kSceneFrame;
    const int block = blockFrame / framesPerBlock_;
    if (sceneMade_ && block < blocks_ && blockFrame % framesPerBlock_ == 0) switchMasks(block % 2 == 0);
    const bool timed = sceneMade_ && block < blocks_ && blockFrame % framesPerBlock_ >= kUntimedFrames;

    const Clock::time_point start = Clock::now();
    GameManagers::StepAll(elapsedTime);
    if (timed) (withMasks_ ? withStep_ : withoutStep_).push_back(Milliseconds(Clock::now() - start));
    timedFrame_ = timed;
    if (sceneMade_ && block == blocks_) {
      switchMasks(false);
      if (!quitAsked_) GetDrawing().RequestQuit();
      quitAsked_ = true;
    }
  }

  bool Report() const {
    if (!sceneMade_ || withFrame_.empty() || withoutFrame_.empty()) {
      std::fprintf(stderr, "light-masks-frame: the scene was %s; nothing measured\n",
                   sceneMade_ ? "made but no block ran" : "not made (room 76 was not current in time)");
      return false;
    }
    const double frameWith = Median(withFrame_), frameWithout = Median(withoutFrame_);
    const double stepWith = Median(withStep_), stepWithout = Median(withoutStep_);
    std::printf("room %d, view %d x %d, %d blocks of %d frames (%zu and %zu timed)\n", room_, viewWidth_,
                viewHeight_, blocks_, framesPerBlock_, withFrame_.size(), withoutFrame_.size());
    std::printf("frame, median: %.3f ms with the masks, %.3f ms without: %.3f ms\n", frameWith, frameWithout,
                frameWith - frameWithout);
    std::printf("step pass, median: %.3f ms with the masks, %.3f ms without: %.3f ms\n", stepWith, stepWithout,
                stepWith - stepWithout);
    std::printf("frame, tenth to ninth decile: %.3f-%.3f ms with, %.3f-%.3f ms without\n", Quantile(withFrame_, 0.1),
                Quantile(withFrame_, 0.9), Quantile(withoutFrame_, 0.1), Quantile(withoutFrame_, 0.9));
    return true;
  }

 private:
  void makeScene() {
    const vrt::ValueHandle& room = vrt::Builtins().room;
    room_ = room.value != nullptr ? room.value->ToInt() : -1;
    if (room_ != kRoom) return;
    for (int i = 0; i < 20; ++i) {
      Self light = Make(153, 40 + i * 60, 200 + (i % 4) * 100);
      if (light == nullptr) return;
      // Lit and staying lit: the light's step eases variable 314 towards 125.
      vgame::SetReal(vgame::Var(light, 314), 0.8);
      vgame::SetReal(vgame::Var(light, 125), 0.8);
      vgame::SetInt(vgame::Var(light, 252), 40);
    }
    for (int i = 0; i < 5; ++i)
      if (Make(500, 200 + i * 200, 300) == nullptr) return;
    int width = 0, height = 0;
    GetViewSizeCopy(width, height);
    viewWidth_ = width;
    viewHeight_ = height;
    sceneMade_ = true;
  }

  void switchMasks(bool on) {
    if (on == (motes_ != nullptr)) return;
    if (on) {
      motes_ = Make(496, 0, 0);
      beams_ = Make(499, 0, 0);
      if (motes_ != nullptr) Hide(motes_);
      if (beams_ != nullptr) Hide(beams_);
    } else {
      // The beam mask frees its own surface only at the room's end; the mote
      // mask's (global 75) is made anew by its next create.
      if (beams_ != nullptr) {
        vrt::Builtin_surface_free(vgame::slice::SurfaceOf(vgame::Var(beams_, 237)));
        Destroy(beams_);
      }
      if (motes_ != nullptr) Destroy(motes_);
      motes_ = beams_ = nullptr;
    }
    withMasks_ = on;
  }

  const int blocks_, framesPerBlock_;
  int frame_ = 0;
  bool sceneMade_ = false;
  bool withMasks_ = false;
  bool timedFrame_ = false;
  bool quitAsked_ = false;
  Self motes_ = nullptr;
  Self beams_ = nullptr;
  int room_ = -1, viewWidth_ = 0, viewHeight_ = 0;
  Clock::time_point frameStart_;
  std::vector<double> withFrame_, withoutFrame_, withStep_, withoutStep_;
};

}  // namespace

int main(int argc, char** argv) {
  int blocks = 20, frames = 30;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--blocks") == 0) blocks = std::max(2, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(kUntimedFrames + 1, std::atoi(argv[i + 1]));
  }
  // The run's data folder (its log, the save image) is a fresh one, removed
  // afterwards: a player's own folder is never touched.
  const char* tmp = std::getenv("TMPDIR");
  std::string sandbox = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/light-masks-frame.XXXXXX";
  if (::mkdtemp(sandbox.data()) == nullptr) {
    std::fprintf(stderr, "light-masks-frame: no temporary folder\n");
    return 1;
  }
  ::setenv("HOME", (sandbox + "/home").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (sandbox + "/data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (sandbox + "/config").c_str(), 1);
  ::setenv("ALSOFT_DRIVERS", "null", 0);  // no sound is measured
  std::error_code ignored;
  if (!kxplat::EnsureFolder(sandbox + "/home") || !kxplat::EnsureFolder(kxplat::GameFolder())) {
    std::fprintf(stderr, "light-masks-frame: no game folder\n");
    std::filesystem::remove_all(sandbox, ignored);
    return 1;
  }
  kxplat::SetExecutablePathForTesting(KX_GAME_BINARY);  // the bundle's content pack

  // The fake clock, and an end to the run should the measuring never end it.
  const std::string limit = std::to_string(10 * (kSceneFrame + blocks * frames) + 1000);
  ::setenv("KXGAME_TEST_CLOCK", "fake", 1);
  ::setenv("KXGAME_TEST_SEED", "1", 1);
  ::setenv("KXGAME_TEST_FRAMES", limit.c_str(), 1);
  if (!InstallGameTestSwitches()) {
    std::filesystem::remove_all(sandbox, ignored);
    return 1;
  }

  auto application = MakeGameApplication();
  auto managers = std::make_unique<MaskFrames>(*application, blocks, frames);
  InstallCompiledGame(*managers);
  GameFrameHost* previous = SetGameFrameHost(managers.get());
  std::string resolution = "-resolution=720p";
  char name[] = "VelmoraDunmere";
  char* args[] = {name, resolution.data(), nullptr};
  const int status = RunApplicationProgram(2, args, *application);
  SetGameFrameHost(previous);
  RemoveGameTestSwitches();
  const bool measured = managers->Report();
  managers.reset();
  application.reset();
  std::filesystem::remove_all(sandbox, ignored);
  return status == 0 && measured ? 0 : 1;
}
