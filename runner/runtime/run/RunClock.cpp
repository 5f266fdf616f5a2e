/*
 * Keeps the one clock of the run in a slot that starts with the real clock and can be given
 * another. Replacing the clock destroys the old one, so references from RUN_CLOCK end there; the
 * main loop holds one while it runs.
 */
#include "run/RunClock.h"

#include <cstdlib>
#include <cstring>

#include "core/Support.h"

namespace tarvo {

void RealRunClock::Init() { TIMING_INIT(); }
int64_t RealRunClock::Now() { return TIMING_TIME(); }
void RealRunClock::Sleep(int64_t microseconds) { TIMING_SLEEP(microseconds); }
uint32_t RealRunClock::Milliseconds() { return TIMING_MILLISECONDS(); }

void FakeRunClock::Sleep(int64_t microseconds) {
    // Such calls are neither recorded nor move the time.
    if (microseconds <= 0) return;
    sleeps_.push_back(microseconds);
    now_ += microseconds;
}

namespace {
std::unique_ptr<RunClock>& clockSlot() {
    static std::unique_ptr<RunClock> clock = std::make_unique<RealRunClock>();
    return clock;
}
}  // namespace

RunClock& RUN_CLOCK() { return *clockSlot(); }

void RUN_SET_CLOCK(std::unique_ptr<RunClock> clock) {
    clockSlot() = clock ? std::move(clock) : std::make_unique<RealRunClock>();
}

FakeRunClock& RUN_USE_FAKE_CLOCK() {
    auto fake = std::make_unique<FakeRunClock>();
    // Taken before the move; the object itself stays in place, so the reference remains valid
    // until the next replacement.
    FakeRunClock& ref = *fake;
    clockSlot() = std::move(fake);
    return ref;
}

bool RUN_CLOCK_FROM_ENVIRONMENT() {
    const char* value = std::getenv("KXRUN_TEST_CLOCK");
    if (value == nullptr || std::strcmp(value, "fake") != 0) return false;
    RUN_USE_FAKE_CLOCK();
    return true;
}

}  // namespace tarvo
