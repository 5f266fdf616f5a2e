#pragma once
// The one way any thread gets the engine's GL context.
//
// PRenderInterfaceLock is a scoped lock over one recursive critical section
// shared by the whole program (the render interface's). The outermost lock of
// a thread makes the GL context current on that thread; the outermost unlock
// clears it again before the section is released, so no two threads ever
// have the context current at once and nested locks cost only the recursive
// lock. Locks are released on the thread that took them, in reverse order.
// Threads are served in the order they asked for the lock (outermost
// level), never a holder that asks again before one that waits.
//
// Who owns the context is installed once: the render interface installs
// itself (PRenderContextOwner) when it is constructed, or the application's
// window does while no render interface exists. With no owner installed the
// lock still serialises threads and touches no context.
#include "Kavex/Core/PCriticalSection.h"

// Something that holds a GL context and can make it current on the calling
// thread (acquire) or clear the calling thread's current context (release).
class PRenderContextOwner {
 public:
  virtual ~PRenderContextOwner() = default;
  // Makes the context current on the calling thread; nothing without one.
  virtual void acquireContext() = 0;
  // Clears the calling thread's current context, whatever is current; 0.
  virtual PResult releaseContext() = 0;
};

class PRenderInterfaceLock {
 public:
  PRenderInterfaceLock();
  ~PRenderInterfaceLock();
  PRenderInterfaceLock(const PRenderInterfaceLock&) = delete;
  PRenderInterfaceLock& operator=(const PRenderInterfaceLock&) = delete;

  // The program's one recursive section (constructed and initialised on
  // first request, thread-safe; destroyed at exit).
  static PCriticalSection& GetCriticalSection();
  // Installs the context owner (null: none) and answers the previous one.
  // Install and remove it while no thread holds the lock.
  static PRenderContextOwner* SetContextOwner(PRenderContextOwner* owner);
  static PRenderContextOwner* GetContextOwner();
  // Threads waiting for their turn to take the lock. Outermost locks are
  // served in the order they were asked for, so a thread that releases the
  // lock and asks again comes after those already waiting.
  static uint32_t GetWaitingCount();

 private:
  PCriticalSection* m_criticalSection;
};
