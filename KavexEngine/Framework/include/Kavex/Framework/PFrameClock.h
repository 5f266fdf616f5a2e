#pragma once
// Engine time for the application timer and the frame limiter: seconds
// since engine start (PTimer::GetTime) and a zero-length sleep
// (PThread::Sleep(0)). Tests install a fake clock.
class PFrameClock {
 public:
  virtual ~PFrameClock();
  virtual double now();
  virtual void sleepZero();
};

PFrameClock* SetFrameClock(PFrameClock* clock);
PFrameClock& FrameClock();
