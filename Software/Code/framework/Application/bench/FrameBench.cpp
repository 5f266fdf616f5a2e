// The shell's own time per frame: one engine frame with the game's frame
// function on the recording hosts (recording switched off), with a clock
// that is always late so the limiter never waits. The target is well under
// 0.2 ms (1/80 of a 60 Hz frame).
#include <benchmark/benchmark.h>

#include "Kavex/Core/PPlatform.h"
#include "Kavex/Framework/Testing/RecordingHosts.h"
#include "velmora/GameApplication.h"
#include "velmora/SplashScreen.h"
#include "velmora/testing/RecordingGameHost.h"

namespace {

class LateClock : public PFrameClock {
 public:
  LateClock() { m_previous = SetFrameClock(this); }
  ~LateClock() override { SetFrameClock(m_previous); }
  double now() override { return m_time += 0.02; }
  void sleepZero() override {}

 private:
  double m_time = 0.0;
  PFrameClock* m_previous = nullptr;
};

void BM_GameFrame(benchmark::State& state) {
  kxtest::RecordingRenderHost renderer;
  kxtest::RecordingGameHost host;
  LateClock clock;
  renderer.keep = false;
  host.keep = false;
  host.enabledViews = static_cast<uint8_t>(state.range(0));
  GameApplication app;
  app.setWindowSize(1280, 720);
  if (app.initializeApplicationFramework(nullptr, 0) != PE_NOERROR) {
    state.SkipWithError("start-up failed");
    return;
  }
  while (!CSplashScreen::IsFinished() || !app.IsLoadingDone()) {
    app.runFrameEntry();
    PThread::Sleep(1);
  }
  for (auto _ : state) benchmark::DoNotOptimize(app.runFrameEntry());
  app.terminateApplicationFramework();
  CSplashScreen::Reset();
}
BENCHMARK(BM_GameFrame)->Arg(1)->Arg(0xFF)->Unit(benchmark::kMicrosecond);

void BM_ScratchTakeAndFlip(benchmark::State& state) {
  FrameScratchBuffer scratch;
  scratch.initialize();
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i) benchmark::DoNotOptimize(scratch.take(144));
    scratch.flip();
  }
}
BENCHMARK(BM_ScratchTakeAndFlip);

}  // namespace

BENCHMARK_MAIN();
