#pragma once
// The preprocess ring buffer: transient blocks for thread-pool jobs and
// per-frame data. A block is a 16-byte header followed by the caller's data;
// its busy word stays non-zero while its user needs it.
#include <atomic>
#include <cstdint>

#include "Kavex/Core/PCriticalSection.h"

struct PPreprocessRingBufferBlock {
  PPreprocessRingBufferBlock* m_next;  // where the following block starts
  std::atomic<uint32_t> m_busy;        // non-zero while in use
  uint32_t m_size;                     // requested bytes, or bytes skipped by a filler
  void* data() { return reinterpret_cast<unsigned char*>(this) + 16; }
  void release() { m_busy.store(0, std::memory_order_release); }
};
static_assert(sizeof(PPreprocessRingBufferBlock) == 16, "ring block header is 16 bytes");

template <class Block>
class PRingBuffer {
 public:
  PRingBuffer() = default;
  PRingBuffer(const PRingBuffer&) = delete;
  PRingBuffer& operator=(const PRingBuffer&) = delete;

  // Gives the ring its storage (16-aligned; the size is cut to a multiple
  // of 16) and initialises the lock. Null storage clears the ring.
  void setStorage(void* storage, uint32_t size);
  // No bound on the waits of allocateBlock.
  static constexpr uint32_t kWaitWithoutLimit = 0xFFFFFFFFu;
  // A block of `size` bytes, or null when the request can never fit or the
  // ring has no storage; waits (1 ms sleeps) while the oldest block is busy.
  Block* allocateBlock(uint32_t size);
  // The same, giving up (null) after `maxWaits` sleeps.
  Block* allocateBlock(uint32_t size, uint32_t maxWaits);
  // Advances the oldest position over blocks that are no longer busy.
  void reclaimFinishedBlocks();
  bool isEmpty();

  PCriticalSectionSimple m_lock;
  unsigned char* m_start = nullptr;
  unsigned char* m_end = nullptr;
  uint32_t m_size = 0;
  unsigned char* m_write = nullptr;
  unsigned char* m_oldest = nullptr;
  Block* m_last = nullptr;

 protected:
  void reclaim();
};

class PPreprocessRingBuffer : public PRingBuffer<PPreprocessRingBufferBlock> {
 public:
  static PPreprocessRingBuffer& GetInstance();
  PPreprocessRingBufferBlock* allocateBusyBlock(uint32_t size, uint32_t maxWaits = kWaitWithoutLimit);
  // As allocateBusyBlock, but null at once where that would wait for busy
  // blocks (for callers whose own blocks may be the ones in the way).
  PPreprocessRingBufferBlock* tryAllocateBusyBlock(uint32_t size);
};

extern template class PRingBuffer<PPreprocessRingBufferBlock>;
