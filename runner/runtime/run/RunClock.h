#pragma once
// The run's clock: microseconds and a sleep, behind one interface so that the
// frame pacing of the main loop, current_time and the built-in sleeps read
// the same time, and tests (or the program under KXRUN_TEST_CLOCK=fake) can
// replace it with a clock that advances only by what is slept.
#include <cstdint>
#include <memory>
#include <vector>

namespace tarvo {

class RunClock {
public:
    virtual ~RunClock() = default;
    // Starts the clock (the main loop calls it when it begins).
    virtual void Init() = 0;
    // Microseconds since Init. May go backwards (the real clock wraps);
    // callers treat that as a new starting point.
    virtual int64_t Now() = 0;
    // Waits `microseconds`; nothing for 0 or less.
    virtual void Sleep(int64_t microseconds) = 0;
    // The millisecond count "current_time" reads, an unsigned 32-bit count
    // that Init does not set back: by default Now in milliseconds (0 before
    // the start).
    virtual uint32_t Milliseconds() {
        const int64_t micros = Now();
        return micros <= 0 ? 0u : static_cast<uint32_t>(static_cast<uint64_t>(micros / 1000));
    }
};

// The real clock: TIMING_INIT, TIMING_TIME and TIMING_SLEEP.
class RealRunClock final : public RunClock {
public:
    void Init() override;
    int64_t Now() override;
    void Sleep(int64_t microseconds) override;
    // The program's millisecond count (TIMING_MILLISECONDS), whatever the
    // main loop's Init.
    uint32_t Milliseconds() override;
};

// A clock that stands still except when slept (or moved by a test).
class FakeRunClock final : public RunClock {
public:
    // Init keeps the time: a test may set it before the loop starts.
    void Init() override {}
    int64_t Now() override { return now_; }
    void Sleep(int64_t microseconds) override;

    // Test controls: jump forwards (a slow frame) or to any time (a clock
    // that goes back).
    void Advance(int64_t microseconds) { now_ += microseconds; }
    void Set(int64_t microseconds) { now_ = microseconds; }
    // Every Sleep call with a positive argument, in order.
    const std::vector<int64_t>& Sleeps() const { return sleeps_; }
    void ClearSleeps() { sleeps_.clear(); }

private:
    int64_t now_ = 0;
    std::vector<int64_t> sleeps_;
};

// The clock in use (the real one until replaced).
RunClock& RUN_CLOCK();
// Replaces the clock; nullptr goes back to the real one.
void RUN_SET_CLOCK(std::unique_ptr<RunClock> clock);
// Installs a new fake clock at time 0 and returns it.
FakeRunClock& RUN_USE_FAKE_CLOCK();
// KXRUN_TEST_CLOCK=fake selects the fake clock; true when it did.
bool RUN_CLOCK_FROM_ENVIRONMENT();

}  // namespace tarvo
