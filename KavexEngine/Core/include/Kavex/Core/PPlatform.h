#pragma once
// The engine's thin wrapper over the operating system: clock, threads,
// counting semaphores, manual-reset events, environment and working folder.
#include <pthread.h>
#include <semaphore.h>

#include <cstdint>

#include "Kavex/Core/PResult.h"

class PTimer {
 public:
  static int64_t GetTicksPerSecond() { return 1000000; }
  static int64_t GetMicroseconds();
  static PResult StartClock();
  static double GetSecondsSinceStart();
  // Seconds since engine start-up (the script function "GetTime").
  static double GetTime();
  static class PClassDescriptor* GetClassDescriptor();
  // Stored by the engine start-up right after the clock was started.
  static void SetEngineStartTime(double seconds);
};

typedef void* (*PThreadEntry)(void* argument);

struct PThreadCreateInfo {
  explicit PThreadCreateInfo(PThreadEntry entry);
  PThreadEntry m_entry;
  uint32_t m_stackSize;     // 0x10000 by default; not applied on this system
  void* m_argument;         // null by default
  uint32_t m_priority;      // 0 above normal, 1 normal (default), 2 below normal
  const char* m_name;       // "KavexEngineThread" by default
  uint32_t m_flag;          // 1 by default; not read here
  static const char* GetDefaultThreadName() { return "KavexEngineThread"; }
};

class PThread {
 public:
  PThread() = default;
  // 0, or 9 when the system refuses the thread (the handle is then marked
  // started all the same and must not be joined).
  PResult create(const PThreadCreateInfo& info);
  PResult join(void** exitValue);
  PResult close();
  bool isStarted() const { return m_started; }
  // The caller's identity as a pointer-sized word (never 0).
  static uintptr_t GetCurrentThreadID();
  // nanosleep result: 0, or -1 when interrupted.
  static int Sleep(uint32_t milliseconds);

 private:
  bool m_started = false;
  pthread_t m_handle{};
};

class PSemaphore {
 public:
  PSemaphore() = default;
  ~PSemaphore();
  PSemaphore(const PSemaphore&) = delete;
  PSemaphore& operator=(const PSemaphore&) = delete;
  PResult initialize(uint32_t initialCount, uint32_t maximumCount);
  PResult wait();
  void signal(uint32_t count);
  PResult terminate();
  bool isInitialized() const { return m_initialized; }

 private:
  bool m_initialized = false;
  bool m_created = false;
  sem_t m_semaphore{};
};

// Manual-reset event: stays signalled until reset. The critical sections of
// the engine also use its mutex and condition for blocking waits.
class PEvent {
 public:
  PEvent();
  ~PEvent();
  PEvent(const PEvent&) = delete;
  PEvent& operator=(const PEvent&) = delete;
  int constructionResult() const { return m_constructResult; }
  PResult initialize(uint32_t unused = 1);
  PResult terminate();
  PResult signal();
  PResult reset();
  PResult wait();
  // False while another thread holds the event's mutex.
  bool isSignalled();
  bool isInitialized() const { return m_initialized; }

  // Blocks until ready() answers true; ready() is evaluated under the mutex.
  template <class F>
  void waitUntil(F ready) {
    pthread_mutex_lock(&m_mutex);
    while (!ready()) pthread_cond_wait(&m_condition, &m_mutex);
    pthread_mutex_unlock(&m_mutex);
  }
  // Wakes every waiter of waitUntil without touching the signalled flag.
  void wakeAll();

 private:
  bool m_initialized = false;
  bool m_alive = false;
  int m_constructResult = 0;
  pthread_mutex_t m_mutex;
  pthread_cond_t m_condition;
  bool m_signalled = false;
};

class PPlatform {
 public:
  static PResult GetEnvironmentVariable(const char* name, char* buffer, uint32_t bufferSize);
  static PResult SetWorkingDirectoryFromEnvironment();
  static PResult GetWorkingDirectory(char* buffer, uint32_t size);
  static void SetStoredPath(const char* path);
  static const char* GetStoredPath();
  static void StopHook() {}
};
