/*
 * Provides two locks built on atomic variables, and a ring buffer that hands out blocks of varying
 * size from storage the caller supplies. Each lock passes its try-acquire step to lockWith; unlock
 * opens the atomic first and then calls wakeWaiters. The ring needs setStorage before it can
 * allocate: blocks are placed at m_write and reclaimed from m_oldest, in allocation order, once
 * m_busy reads zero. Equal pointers mean an empty ring, so placement must never let m_write catch
 * up with m_oldest.
 */
#include "Kavex/Core/PCriticalSection.h"

#include "Kavex/Core/PRingBuffer.h"

// Recursive: the owner only raises the count. An id of 0 means unowned, so callers need a non-zero
// id.
bool PCriticalSectionBase::PCriticalSectionAtomic::tryAcquire(uintptr_t id) {
  if (m_owner.load() == id) {
    m_recursion.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  uintptr_t expected = 0;
  if (m_owner.compare_exchange_strong(expected, id)) {
    m_recursion.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  return false;
}

void PCriticalSectionBase::PCriticalSectionAtomic::release(uintptr_t id) {
  if (m_owner.load() != id) return;
  // fetch_sub returns the old count. After two acquires the first release sees 2 and keeps
  // ownership; the second sees 1 and clears the owner, leaving the count at 0 for the next one.
  if (m_recursion.fetch_sub(1, std::memory_order_relaxed) == 1) {
    uintptr_t expected = id;
    m_owner.compare_exchange_strong(expected, 0);
  }
}

// Not recursive: a second attempt by the holding thread fails too, because no owner is recorded.
bool PCriticalSectionBase::PCriticalSectionAtomicSimple::tryAcquire() {
  uint32_t expected = 0;
  if (!m_lock.compare_exchange_strong(expected, 1)) return false;
  m_holdCount.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void PCriticalSectionBase::PCriticalSectionAtomicSimple::release() {
  m_holdCount.fetch_sub(1, std::memory_order_relaxed);
  uint32_t expected = 1;
  m_lock.compare_exchange_strong(expected, 0);
}

PResult PCriticalSectionBase::initialize() {
  if (m_initialized) return PE_NOERROR;
  PResult r = m_event.initialize(1);
  if (r == PE_NOERROR) m_initialized = true;
  return r;
}

PResult PCriticalSectionBase::terminate() {
  if (!m_initialized) return PE_NOERROR;
  m_initialized = false;
  return m_event.terminate();
}

void PCriticalSectionBase::addWaiter(int32_t delta) {
  // A failed exchange reloads current, so the sum is recomputed from the fresh value and the loop
  // needs no body.
  int32_t current = m_waiters.load();
  while (!m_waiters.compare_exchange_weak(current, current + delta)) {
  }
}

void PCriticalSection::lock() {
  const uintptr_t id = PThread::GetCurrentThreadID();
  lockWith([this, id] { return m_atomic.tryAcquire(id); });
}

void PCriticalSection::unlock() {
  m_atomic.release(PThread::GetCurrentThreadID());
  wakeWaiters();
}

void PCriticalSectionSimple::lock() {
  lockWith([this] { return m_atomic.tryAcquire(); });
}

void PCriticalSectionSimple::unlock() {
  m_atomic.release();
  wakeWaiters();
}

// ---------------------------------------------------------------------------
// Ring buffer

template <class Block>
void PRingBuffer<Block>::setStorage(void* storage, uint32_t size) {
  m_lock.initialize();
  m_lock.lock();
  if (!storage || size < 32) {
    m_start = m_end = m_write = m_oldest = nullptr;
    m_size = 0;
  } else {
    // Rounds down to a multiple of 16, so 100 bytes become 96.
    size &= ~15u;
    m_start = static_cast<unsigned char*>(storage);
    m_end = m_start + size;
    m_size = size;
    m_write = m_oldest = m_start;
  }
  m_last = nullptr;
  m_lock.unlock();
}

template <class Block>
void PRingBuffer<Block>::reclaim() {
  while (m_oldest != m_write) {
    Block* b = reinterpret_cast<Block*>(m_oldest);
    // Stops at the first busy block, even if later ones are finished, since space is only freed
    // from the oldest end.
    if (b->m_busy.load(std::memory_order_acquire) != 0) break;
    m_oldest = reinterpret_cast<unsigned char*>(b->m_next);
  }
}

template <class Block>
void PRingBuffer<Block>::reclaimFinishedBlocks() {
  m_lock.lock();
  if (m_write) reclaim();
  m_lock.unlock();
}

template <class Block>
bool PRingBuffer<Block>::isEmpty() {
  m_lock.lock();
  if (m_write) reclaim();
  bool empty = m_oldest == m_write;
  m_lock.unlock();
  return empty;
}

template <class Block>
Block* PRingBuffer<Block>::allocateBlock(uint32_t size) {
  return allocateBlock(size, kWaitWithoutLimit);
}

template <class Block>
Block* PRingBuffer<Block>::allocateBlock(uint32_t size, uint32_t maxWaits) {
  // Adds 16 bytes and rounds up to 16: 20 becomes 48. The 64-bit sum cannot wrap for huge sizes.
  const uint64_t rounded = (static_cast<uint64_t>(size) + 31) & ~static_cast<uint64_t>(15);
  if (!m_write || rounded >= m_size) return nullptr;
  const uint32_t r = static_cast<uint32_t>(rounded);
  m_lock.lock();
  Block* produced = nullptr;
  uint32_t waits = 0;
  while (!produced) {
    unsigned char* w = m_write;
    unsigned char* o = m_oldest;
    // Reaching m_oldest exactly counts as a collision, because equal pointers would read as empty.
    // The captures are references, so later calls see the updated w and o.
    auto collides = [&] { return (w < o && w + r >= o) || (w + r >= m_end && o == m_start); };
    if (collides()) {
      reclaim();
      o = m_oldest;
      while (collides()) {
        if (waits == maxWaits) {
          m_lock.unlock();
          return nullptr;
        }
        ++waits;
        PTTYCallback::Printf(PLOG_INFO,
                             "Trying to make space in PPreprocessRingBuffer, waiting on PPreprocessRingBufferBlock %p "
                             "to be not busy\n",
                             static_cast<void*>(o));
        m_lock.unlock();
        PThread::Sleep(1);
        m_lock.lock();
        // Other threads may have moved both pointers while the lock was open, so both are read
        // again.
        w = m_write;
        reclaim();
        o = m_oldest;
      }
    }
    if (w + r > m_end) {
      Block* filler = reinterpret_cast<Block*>(w);
      filler->m_busy.store(0);
      filler->m_size = static_cast<uint32_t>(m_end - w);
      filler->m_next = reinterpret_cast<Block*>(m_start);
      m_write = m_start;
      continue;
    }
    Block* b = reinterpret_cast<Block*>(w);
    b->m_busy.store(0);
    b->m_size = size;
    unsigned char* next = (w + r == m_end) ? m_start : w + r;
    b->m_next = reinterpret_cast<Block*>(next);
    m_write = next;
    produced = b;
  }
  m_last = produced;
  m_lock.unlock();
  return produced;
}

// The template members are defined in this source file, so another block type needs its own
// instantiation here.
template class PRingBuffer<PPreprocessRingBufferBlock>;

PPreprocessRingBuffer& PPreprocessRingBuffer::GetInstance() {
  static PPreprocessRingBuffer* const ring = new PPreprocessRingBuffer();
  return *ring;
}

PPreprocessRingBufferBlock* PPreprocessRingBuffer::allocateBusyBlock(uint32_t size, uint32_t maxWaits) {
  PPreprocessRingBufferBlock* b = allocateBlock(size, maxWaits);
  if (b) b->m_busy.store(1, std::memory_order_release);
  return b;
}

PPreprocessRingBufferBlock* PPreprocessRingBuffer::tryAllocateBusyBlock(uint32_t size) {
  const uint64_t rounded = (static_cast<uint64_t>(size) + 31) & ~static_cast<uint64_t>(15);
  if (!m_write || rounded >= m_size) return nullptr;
  const uint32_t r = static_cast<uint32_t>(rounded);
  m_lock.lock();
  reclaim();
  PPreprocessRingBufferBlock* produced = nullptr;
  // The first pass may only place a filler and wrap; the second then tries at the start.
  for (int attempt = 0; attempt < 2 && !produced; ++attempt) {
    unsigned char* w = m_write;
    unsigned char* o = m_oldest;
    if ((w < o && w + r >= o) || (w + r >= m_end && o == m_start)) break;
    if (w + r > m_end) {  // the tail is too short: skip it with a filler
      auto* filler = reinterpret_cast<PPreprocessRingBufferBlock*>(w);
      filler->m_busy.store(0);
      filler->m_size = static_cast<uint32_t>(m_end - w);
      filler->m_next = reinterpret_cast<PPreprocessRingBufferBlock*>(m_start);
      m_write = m_start;
      continue;
    }
    auto* b = reinterpret_cast<PPreprocessRingBufferBlock*>(w);
    // Marked busy before the lock opens, so no other thread's reclaim can pass this block.
    b->m_busy.store(1, std::memory_order_release);
    b->m_size = size;
    unsigned char* next = (w + r == m_end) ? m_start : w + r;
    b->m_next = reinterpret_cast<PPreprocessRingBufferBlock*>(next);
    m_write = next;
    m_last = produced = b;
  }
  m_lock.unlock();
  return produced;
}
