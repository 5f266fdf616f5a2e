#include "Kavex/Framework/PRenderInterfaceLock.h"

#include <atomic>

namespace {
std::atomic<PRenderContextOwner*> g_contextOwner{nullptr};
}  // namespace

PCriticalSection& PRenderInterfaceLock::GetCriticalSection() {
  static PCriticalSection* section = [] {
    // Never destroyed: threads may still take the lock while static objects
    // of other files are torn down at exit.
    auto* created = new PCriticalSection();
    created->initialize();
    return created;
  }();
  return *section;
}

PRenderContextOwner* PRenderInterfaceLock::SetContextOwner(PRenderContextOwner* owner) {
  return g_contextOwner.exchange(owner, std::memory_order_acq_rel);
}

PRenderContextOwner* PRenderInterfaceLock::GetContextOwner() {
  return g_contextOwner.load(std::memory_order_acquire);
}

PRenderInterfaceLock::PRenderInterfaceLock() : m_criticalSection(&GetCriticalSection()) {
  m_criticalSection->lock();
  if (m_criticalSection->getLockCount() == 1) {
    if (PRenderContextOwner* owner = GetContextOwner()) owner->acquireContext();
  }
}

PRenderInterfaceLock::~PRenderInterfaceLock() {
  if (GetCriticalSection().getLockCount() == 1) {
    if (PRenderContextOwner* owner = GetContextOwner()) owner->releaseContext();
  }
  m_criticalSection->unlock();
}
