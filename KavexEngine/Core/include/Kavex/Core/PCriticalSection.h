#pragma once
// The engine's locks: a compare-and-swap lock word plus a PEvent to block on.
// PCriticalSection is recursive (owner id and recursion count);
// PCriticalSectionSimple is a plain 0/1 lock.
//
// Contended threads block on the event's condition until an unlock wakes
// them, then retry the compare-and-swap (they never spin on a permanently
// signalled event).
#include <atomic>
#include <cstdint>

#include "Kavex/Core/PPlatform.h"

class PCriticalSectionBase {
 public:
  struct PCriticalSectionAtomic {
    std::atomic<uintptr_t> m_owner{0};    // 0 free, else the owner's thread id
    std::atomic<uint32_t> m_recursion{0};
    bool tryAcquire(uintptr_t id);
    void release(uintptr_t id);
  };
  struct PCriticalSectionAtomicSimple {
    std::atomic<uint32_t> m_lock{0};      // 0 free, 1 held
    std::atomic<uint32_t> m_holdCount{0};
    bool tryAcquire();
    void release();
  };

  PCriticalSectionBase() = default;
  PCriticalSectionBase(const PCriticalSectionBase&) = delete;
  PCriticalSectionBase& operator=(const PCriticalSectionBase&) = delete;
  ~PCriticalSectionBase() = default;

  // 0 when already initialised; otherwise the event's initialisation result.
  PResult initialize();
  // When initialised: clears the flag and ends the event. The lock must not
  // be used again afterwards.
  PResult terminate();
  bool isInitialized() const { return m_initialized; }
  int32_t getWaiterCount() const { return m_waiters.load(); }

 protected:
  void addWaiter(int32_t delta);
  template <class TryFn>
  void lockWith(TryFn tryAcquire) {
    addWaiter(1);
    if (!tryAcquire()) m_event.waitUntil(tryAcquire);
    addWaiter(-1);
  }
  void wakeWaiters() {
    if (m_waiters.load() > 0) m_event.wakeAll();
  }

  bool m_initialized = false;
  PEvent m_event;
  std::atomic<int32_t> m_waiters{0};
};

class PCriticalSection : public PCriticalSectionBase {
 public:
  void lock();
  // Only the owner releases; other threads change nothing.
  void unlock();
  // The owner's recursion depth (meaningful to the owner only).
  uint32_t getLockCount() const { return m_atomic.m_recursion.load(std::memory_order_relaxed); }
  uintptr_t getOwner() const { return m_atomic.m_owner.load(); }

 private:
  PCriticalSectionAtomic m_atomic;
};

class PCriticalSectionSimple : public PCriticalSectionBase {
 public:
  void lock();
  void unlock();
  bool isLocked() const { return m_atomic.m_lock.load() != 0; }

 private:
  PCriticalSectionAtomicSimple m_atomic;
};

// Scoped holder for either lock type.
template <class Lock>
class PScopedLock {
 public:
  explicit PScopedLock(Lock& lock) : m_lock(lock) { m_lock.lock(); }
  ~PScopedLock() { m_lock.unlock(); }
  PScopedLock(const PScopedLock&) = delete;
  PScopedLock& operator=(const PScopedLock&) = delete;

 private:
  Lock& m_lock;
};
