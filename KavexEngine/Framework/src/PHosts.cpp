// Installation of the application's input host and frame clock.
#include "Kavex/Core/PPlatform.h"
#include "Kavex/Framework/PFrameClock.h"
#include "Kavex/Framework/PInputHost.h"

PInputHost::~PInputHost() = default;
PFrameClock::~PFrameClock() = default;
double PFrameClock::now() { return PTimer::GetTime(); }
void PFrameClock::sleepZero() { PThread::Sleep(0); }

namespace {
PInputHost g_defaultInput;
PInputHost* g_input = &g_defaultInput;
PFrameClock g_defaultClock;
PFrameClock* g_clock = &g_defaultClock;
}  // namespace

// Takes no ownership. The returned pointer may be the built-in default, and passing it back later
// restores the earlier state. Null selects the default, so InputHost() has an object to return.
PInputHost* SetInputHost(PInputHost* host) {
  PInputHost* previous = g_input;
  g_input = host ? host : &g_defaultInput;
  return previous;
}
PInputHost& InputHost() { return *g_input; }

// Follows the same rules as SetInputHost().
PFrameClock* SetFrameClock(PFrameClock* clock) {
  PFrameClock* previous = g_clock;
  g_clock = clock ? clock : &g_defaultClock;
  return previous;
}
PFrameClock& FrameClock() { return *g_clock; }
