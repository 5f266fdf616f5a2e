#pragma once
// Asynchronous process buffers: a ring of variable-size blocks stamped with
// the scheduler's update counter. A block is reclaimed, in ring order, once
// the counter has passed its stamp (two updates after its allocation), and
// only while a later allocation needs room. Each block holds a small work
// item (PAsyncProcessHeader) followed by the caller's payload; batches
// attached to a buffer are processed at the end of every scheduler update.
#include <atomic>
#include <cstdint>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PRingBuffer.h"

namespace PScripting {

struct PAsyncProcessBufferBlock {
  PAsyncProcessBufferBlock* m_next;
  uint32_t m_stamp;  // 0: reclaimable; else the counter value after which it is
  uint32_t m_size;   // requested bytes (a filler: bytes to the ring end)
};
static_assert(sizeof(PAsyncProcessBufferBlock) == 16, "block head is 16 bytes");

class PAsyncProcessHeader : public PBase {
 public:
  typedef PResult (*Callback)(PAsyncProcessHeader* header);
  enum : uint32_t { StatePending = 0, StateQueued = 1, StateProcessing = 2, StateDone = 3 };

  // Runs the callback unless someone else has (state above 1); state 3.
  PResult process();
  // Script method "getAsyncResult": processes a pending header on the
  // calling thread, waits (1 ms sleeps) while another thread does, then
  // answers the result object.
  PTypedObject getAsyncResult();

  PBase* m_resultObject;
  PClassDescriptor* m_resultClass;
  PAsyncProcessHeader* m_next;
  Callback m_callback;
  uint32_t m_state;  // read and written atomically (state())
  std::atomic_ref<uint32_t> state() { return std::atomic_ref<uint32_t>(m_state); }

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

class PAsyncProcessBuffer;

class PAsyncProcessBatch {
 public:
  PAsyncProcessBatch() = default;
  virtual ~PAsyncProcessBatch();
  PAsyncProcessBatch(const PAsyncProcessBatch&) = delete;
  PAsyncProcessBatch& operator=(const PAsyncProcessBatch&) = delete;
  virtual PResult process() = 0;
  void addHeader(PAsyncProcessHeader* header);
  void clearHeaders();

  PAsyncProcessHeader* m_head = nullptr;
  PAsyncProcessHeader** m_tail = &m_head;
  PAsyncProcessBatch* m_nextBatch = nullptr;
  PAsyncProcessBuffer* m_owner = nullptr;
};

class PAsyncProcessBuffer : public PAsyncProcessBatch {
 public:
  PAsyncProcessBuffer();
  ~PAsyncProcessBuffer() override;

  // Payload address of a cleared header in a block stamped with the next
  // update, or null when no room can be made.
  void* allocateHeader(uint32_t payloadSize);
  // A header whose block carries `marker` as its stamp (1 for 0).
  PAsyncProcessHeader* allocateBlock(uint32_t payloadSize, uint32_t marker);
  // Processes the own header list in order; the first failure is answered.
  PResult process() override;
  // Processes every attached batch; the first failure is answered at once,
  // otherwise each processed batch's list is emptied.
  PResult processBatches();
  PResult attachBatch(PAsyncProcessBatch* batch);
  // 19 when the batch is not attached to this buffer.
  PResult detachBatch(PAsyncProcessBatch* batch);

  // Storage set-up by the owner (16-aligned). Null clears the ring.
  void setStorage(void* storage, uint32_t size);
  // Waits (1 ms sleeps) until every block is reclaimed or no progress is
  // made; answers true when the ring is empty.
  bool drain();

  PRingBuffer<PAsyncProcessBufferBlock> m_ring;
  PAsyncProcessBatch* m_batches = nullptr;
};

}  // namespace PScripting

// The ring's allocation for stamped blocks (see PAsyncProcessBuffer).
template <>
PScripting::PAsyncProcessBufferBlock* PRingBuffer<PScripting::PAsyncProcessBufferBlock>::allocateBlock(uint32_t size);
template <>
void PRingBuffer<PScripting::PAsyncProcessBufferBlock>::reclaim();
template <>
void PRingBuffer<PScripting::PAsyncProcessBufferBlock>::setStorage(void* storage, uint32_t size);
template <>
bool PRingBuffer<PScripting::PAsyncProcessBufferBlock>::isEmpty();
template <>
void PRingBuffer<PScripting::PAsyncProcessBufferBlock>::reclaimFinishedBlocks();
