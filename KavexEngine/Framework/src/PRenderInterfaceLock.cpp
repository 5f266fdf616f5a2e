#include "Kavex/Framework/PRenderInterfaceLock.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {
std::atomic<PRenderContextOwner*> g_contextOwner{nullptr};

// Outermost acquisitions are served in the order they arrive. The section's
// lock word lets a thread that releases and at once locks again win over one
// that has been waiting: the render thread took the lock back for each next
// command list while the loading thread waited through several frames, and
// with a slow GL driver the loading took many seconds. Each thread now waits
// at most for the holders that came before it.
struct Turns {
  std::mutex mutex;
  std::condition_variable changed;
  uint64_t next = 0;     // the ticket the next arrival takes
  uint64_t serving = 0;  // the ticket whose holder may lock
  uint32_t waiting = 0;  // threads waiting for their turn
};

Turns& GetTurns() {
  // Never destroyed, as the section itself.
  static Turns* turns = new Turns();
  return *turns;
}
}  // namespace

PCriticalSection& PRenderInterfaceLock::GetCriticalSection() {
  static PCriticalSection* section = [] {
    // Never destroyed nor ended, not even by the rendering module's
    // terminate (docs/rendering-core.md).
    auto* created = new PCriticalSection();
    created->initialize();
    return created;
  }();
  return *section;
}

PRenderContextOwner* PRenderInterfaceLock::SetContextOwner(PRenderContextOwner* owner) {
  return g_contextOwner.exchange(owner, std::memory_order_acq_rel);
}

uint32_t PRenderInterfaceLock::GetWaitingCount() {
  Turns& turns = GetTurns();
  std::lock_guard<std::mutex> hold(turns.mutex);
  return turns.waiting;
}

PRenderContextOwner* PRenderInterfaceLock::GetContextOwner() {
  return g_contextOwner.load(std::memory_order_acquire);
}

PRenderInterfaceLock::PRenderInterfaceLock() : m_criticalSection(&GetCriticalSection()) {
  if (m_criticalSection->getOwner() != PThread::GetCurrentThreadID()) {
    Turns& turns = GetTurns();
    std::unique_lock<std::mutex> hold(turns.mutex);
    const uint64_t ticket = turns.next++;
    ++turns.waiting;
    turns.changed.wait(hold, [&] { return turns.serving == ticket; });
    --turns.waiting;
  }
  m_criticalSection->lock();
  if (m_criticalSection->getLockCount() == 1) {
    if (PRenderContextOwner* owner = GetContextOwner()) owner->acquireContext();
  }
}

PRenderInterfaceLock::~PRenderInterfaceLock() {
  const bool outermost = m_criticalSection->getLockCount() == 1;
  if (outermost) {
    if (PRenderContextOwner* owner = GetContextOwner()) owner->releaseContext();
  }
  m_criticalSection->unlock();
  if (outermost) {
    Turns& turns = GetTurns();
    {
      std::lock_guard<std::mutex> hold(turns.mutex);
      ++turns.serving;
    }
    turns.changed.notify_all();
  }
}
