// One frame's input work: every device updated (mouse, keyboard, seven
// joypad slots on a joystick library without sticks), the mapper's pointer
// and latches, then the game's dispatch of key and mouse events to 2,048
// instances with three keys held. Target: 1 ms (1/16 of a frame).
#include <benchmark/benchmark.h>

#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PInputDevice.h"
#include "Kavex/Framework/PInputJoypad.h"
#include "Kavex/Framework/PInputPlatformState.h"
#include "Kavex/Framework/PInputSemantics.h"
#include "velmora/InputManager.h"

namespace {

// Counts the events; every instance is live.
class CountingSimulation : public InputSimulation {
 public:
  // Only the addresses matter: each slot gives LiveInstanceAt a distinct non-null pointer, and the
  // event overrides ignore the instance they are given.
  int instances[2048] = {};
  // Runs up over the whole benchmark and is never reset per frame; an event kind that reaches
  // every instance once adds 2,048.
  long events = 0;
  int32_t InstanceCount() override { return 2048; }
  void* LiveInstanceAt(int32_t i) override { return &instances[i]; }
  void PerformKeyboardEvent(void*, int32_t) override { ++events; }
  void PerformKeyPressEvent(void*, int32_t) override { ++events; }
  void PerformKeyReleaseEvent(void*, int32_t) override { ++events; }
  void PerformGlobalMouseButtonEvent(void*, int32_t) override { ++events; }
  void PerformGlobalMousePressEvent(void*, int32_t) override { ++events; }
  void PerformGlobalMouseReleaseEvent(void*, int32_t) override { ++events; }
  void SetMousePosition(int32_t, int32_t) override {}
  void SetLastKey(int32_t) override {}
  // Large enough to hold every pointer position the benchmark sets (x from 0 to 1023, y always
  // 300).
  View GetView0() override { return {0, 0, 1280, 720}; }
  int32_t GetControlScheme() override { return 0; }
  void SetControlScheme(int32_t) override {}
};

// Seven joypad slots with nothing connected: one open attempt each.
class NoSticks : public PJoystickApi {
 public:
  void initialize() override {}
  void update() override {}
  void shutdown() override {}
  void* open(int32_t) override { return nullptr; }
  int32_t numAxes(void*) override { return 0; }
  int16_t getAxis(void*, int32_t) override { return 0; }
  int32_t numButtons(void*) override { return 0; }
  uint8_t getButton(void*, int32_t) override { return 0; }
  int32_t numHats(void*) override { return 0; }
  void close(void*) override {}
  void* hapticOpen(void*) override { return nullptr; }
  bool rumbleSupported(void*) override { return false; }
  int32_t rumbleInit(void*) override { return -1; }
  void rumblePlay(void*, float, uint32_t) override {}
  void hapticClose(void*) override {}
  const char* lastError() override { return ""; }
};

void BM_InputFrame(benchmark::State& state) {
  RegisterInputSemantics();
  ResetPlatformInputState();
  SetPlatformWindowIsMain(true);
  // Declared before the joypad system that is built on it, so it is destroyed after that system.
  NoSticks api;
  PJoypadSystem system(api);
  // Installed before the devices start, so that the stub is already in place when they do.
  SetJoystickSystem(&system);
  StartInputDevices();
  PApplication app;
  app.m_inputMapper.bindDevices();
  CountingSimulation simulation;
  InputManager input(app, simulation, nullptr, false, false);
  // Set once before the timing and never released, so the keys stay down through every iteration.
  for (int32_t key : {27, 30, 79}) SetPlatformKeyDown(key);
  int32_t x = 0;
  for (auto _ : state) {
    // The mask wraps x from 1023 back to 0, so the pointer moves on every iteration, even across
    // the wrap.
    SetPlatformMousePosition(x++ & 1023, 300);
    UpdateInputDevices();
    app.m_inputMapper.updatePointer();
    app.m_inputMapper.updateDeviceStates();
    input.DispatchInputEvents();
  }
  benchmark::DoNotOptimize(simulation.events);
  // A mean over all iterations, so events that come only in the first frame are spread thinly.
  state.counters["events/frame"] = benchmark::Counter(static_cast<double>(simulation.events) /
                                                      static_cast<double>(state.iterations()));
  // Undoes the set-up in reverse: the mapper lets go of the devices before they stop, and the
  // global pointer is cleared before the local joypad system goes out of scope.
  app.m_inputMapper.releaseDevices();
  StopInputDevices();
  SetJoystickSystem(nullptr);
}
// In this unit the 1 ms target reads as 1,000.
BENCHMARK(BM_InputFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
