/*
 * Hands out variable-size blocks from a ring and runs the callbacks of the headers stored in them.
 * PAsyncProcessBuffer takes a block from the ring, stamps it from the scheduler's counter and
 * clears its header; reclaim later moves m_oldest over blocks whose stamp has passed. Queued
 * headers run when processBatches walks the attached batches, or earlier when getAsyncResult asks
 * for one. The ring's lock covers its pointers, while each header's state is a separate atomic.
 */
#include "Kavex/Scripting/PAsyncProcessBuffer.h"

#include <cstring>

#include "Kavex/Core/PPlatform.h"
#include "Kavex/Scripting/PScheduler.h"

using PScripting::PAsyncProcessBufferBlock;

namespace {

constexpr uint32_t kHead = sizeof(PAsyncProcessBufferBlock);

// The signed difference keeps the order right when the counter wraps. Stamp 7 is held at counter 7
// (difference 0) and reclaimable at 8 (-1); stamp 0xFFFFFFFF at counter 1 gives -2, also
// reclaimable.
bool Reclaimable(const PAsyncProcessBufferBlock* b) {
  return b->m_stamp == 0 ||
         static_cast<int32_t>(b->m_stamp - PScripting::PScheduler::GetUpdateCounter()) < 0;
}

}  // namespace

template <>
void PRingBuffer<PAsyncProcessBufferBlock>::setStorage(void* storage, uint32_t size) {
  if (!m_lock.isInitialized()) m_lock.initialize();
  m_lock.lock();
  if (!storage || size < 32) {
    m_start = m_end = m_write = m_oldest = nullptr;
    m_size = 0;
  } else {
    // With the size and all block lengths multiples of 16, any gap left before m_end holds at
    // least one 16-byte block head, which the filler in allocateBlock needs. A size of 100 becomes
    // 96.
    size &= ~15u;
    m_start = static_cast<unsigned char*>(storage);
    m_end = m_start + size;
    m_size = size;
    m_write = m_oldest = m_start;
  }
  m_last = nullptr;
  m_lock.unlock();
}

template <>
void PRingBuffer<PAsyncProcessBufferBlock>::reclaim() {
  // Called with the lock held. The walk stops at the first block still in use, so finished blocks
  // behind it wait their turn.
  while (m_oldest != m_write) {
    PAsyncProcessBufferBlock* b = reinterpret_cast<PAsyncProcessBufferBlock*>(m_oldest);
    if (!Reclaimable(b)) break;
    m_oldest = reinterpret_cast<unsigned char*>(b->m_next);
  }
}

template <>
void PRingBuffer<PAsyncProcessBufferBlock>::reclaimFinishedBlocks() {
  m_lock.lock();
  if (m_write) reclaim();
  m_lock.unlock();
}

template <>
bool PRingBuffer<PAsyncProcessBufferBlock>::isEmpty() {
  m_lock.lock();
  if (m_write) reclaim();
  const bool empty = m_oldest == m_write;
  m_lock.unlock();
  return empty;
}

template <>
PAsyncProcessBufferBlock* PRingBuffer<PAsyncProcessBufferBlock>::allocateBlock(uint32_t size) {
  // Head plus payload, rounded up to 16: a size of 40 takes 64 bytes. The 64-bit sum cannot wrap
  // for sizes near the 32-bit limit.
  const uint64_t n64 = (static_cast<uint64_t>(size) + kHead + 15) & ~uint64_t(15);
  if (!m_write || n64 >= m_size) return nullptr;
  const uint32_t n = static_cast<uint32_t>(n64);
  PScopedLock<PCriticalSectionSimple> hold(m_lock);
  for (;;) {
    unsigned char* w = m_write;
    unsigned char* r = m_oldest;
    // m_write equal to m_oldest means an empty ring, so a block may never bring the two together.
    // That is why both tests refuse an exact fit: in a 96-byte ring with the oldest block at 0 and
    // the write position at 64, a 32-byte block would wrap the write position to 0 and make a full
    // ring look empty.
    auto blocked = [&] {
      unsigned char* e = w + n;
      return (w < r && e >= r) || (e >= m_end && r == m_start);
    };
    while (blocked()) {
      unsigned char* before = m_oldest;
      reclaim();
      if (m_oldest == before) return nullptr;  // nothing could be reclaimed
      r = m_oldest;
      if (!blocked()) break;
      PTTYCallback::Printf(PLOG_INFO,
                           "Trying to make space in PAsyncProcessBuffer, waiting on PAsyncProcessBufferBlock %p to "
                           "be not busy\n",
                           static_cast<void*>(m_oldest));
      // The lock is released for the sleep so that other threads can use the ring. Both positions
      // may have moved by then and are read again.
      m_lock.unlock();
      PThread::Sleep(1);
      m_lock.lock();
      w = m_write;
      r = m_oldest;
    }
    // A block never straddles the end. At position 64 of 96, a 48-byte request turns the last 32
    // bytes into a filler, whose zero stamp lets reclaim step over it, and the loop tries again
    // from the start.
    if (w + n > m_end) {
      PAsyncProcessBufferBlock* filler = reinterpret_cast<PAsyncProcessBufferBlock*>(w);
      filler->m_next = reinterpret_cast<PAsyncProcessBufferBlock*>(m_start);
      filler->m_stamp = 0;
      filler->m_size = static_cast<uint32_t>(m_end - w);
      m_write = m_start;
      continue;
    }
    PAsyncProcessBufferBlock* b = reinterpret_cast<PAsyncProcessBufferBlock*>(w);
    unsigned char* next = (w + n == m_end) ? m_start : w + n;
    b->m_next = reinterpret_cast<PAsyncProcessBufferBlock*>(next);
    b->m_stamp = 0;
    b->m_size = size;
    m_write = next;
    m_last = b;
    return b;
  }
}

namespace PScripting {

// ---------------------------------------------------------------------------
// Headers

PResult PAsyncProcessHeader::process() {
  // A header already completed through getAsyncResult is passed over here, so its callback does
  // not run a second time.
  if (state().load(std::memory_order_acquire) > StateQueued) return PE_NOERROR;
  const PResult r = m_callback ? m_callback(this) : PE_NOERROR;
  state().store(StateDone, std::memory_order_release);
  return r;
}

PTypedObject PAsyncProcessHeader::getAsyncResult() {
  uint32_t current = state().load(std::memory_order_acquire);
  // When several threads ask for the same header, one wins the exchange and runs the callback; the
  // others fall through to the wait below.
  if (current < StateProcessing && state().compare_exchange_strong(current, StateProcessing)) {
    if (m_callback) m_callback(this);
    state().store(StateDone, std::memory_order_release);
  }
  while (state().load(std::memory_order_acquire) != StateDone) PThread::Sleep(1);
  // Read only after StateDone was seen: the acquire load pairs with the release store, which makes
  // the callback's result fields visible here.
  PTypedObject result;
  result.m_object = m_resultObject;
  result.m_classDescriptor = m_resultClass;
  return result;
}

PClassDescriptor* PAsyncProcessHeader::GetClassDescriptor() {
  // Headers live in ring memory: constructing one leaves the bytes as they are.
  struct Descriptor : PClassDescriptorConcrete<PAsyncProcessHeader> {
    Descriptor() : PClassDescriptorConcrete<PAsyncProcessHeader>("PAsyncProcessHeader", PBase::GetClassDescriptor()) {}
    bool constructInstance(void*) override { return true; }
  };
  static Descriptor descriptor;
  return &descriptor;
}

void PAsyncProcessHeader::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  KX_BIND_METHOD(d, PAsyncProcessHeader, "getAsyncResult", getAsyncResult);
  d->setBound();
}

// ---------------------------------------------------------------------------
// Batches

PAsyncProcessBatch::~PAsyncProcessBatch() {
  if (m_owner) m_owner->detachBatch(this);
}

void PAsyncProcessBatch::addHeader(PAsyncProcessHeader* header) {
  if (!header) return;
  header->m_next = nullptr;
  *m_tail = header;
  // m_tail now points into the header itself, so the list has to be cleared before the header's
  // memory is reused. As the link is stored in the header, a header can be in one list at a time.
  m_tail = &header->m_next;
}

void PAsyncProcessBatch::clearHeaders() {
  m_head = nullptr;
  // The tail must be reset with the head, or the next addHeader would write through the old last
  // header.
  m_tail = &m_head;
}

PAsyncProcessBuffer::PAsyncProcessBuffer() { m_ring.m_lock.initialize(); }

PAsyncProcessBuffer::~PAsyncProcessBuffer() {
  // Clearing m_owner keeps a batch that outlives this buffer from calling detachBatch on it in its
  // own destructor.
  while (m_batches) {
    PAsyncProcessBatch* b = m_batches;
    m_batches = b->m_nextBatch;
    b->m_nextBatch = nullptr;
    b->m_owner = nullptr;
  }
  if (m_owner) m_owner->detachBatch(this);
  if (m_ring.m_lock.isInitialized()) m_ring.m_lock.terminate();
}

void PAsyncProcessBuffer::setStorage(void* storage, uint32_t size) { m_ring.setStorage(storage, size); }

bool PAsyncProcessBuffer::drain() {
  if (!m_ring.m_write) return true;
  for (;;) {
    m_ring.m_lock.lock();
    unsigned char* before = m_ring.m_oldest;
    m_ring.m_lock.unlock();
    m_ring.reclaimFinishedBlocks();
    m_ring.m_lock.lock();
    const bool empty = m_ring.m_oldest == m_ring.m_write;
    const bool progressed = m_ring.m_oldest != before;
    m_ring.m_lock.unlock();
    if (empty) return true;
    // This loop does not advance the update counter itself, so a pass that frees nothing ends the
    // wait.
    if (!progressed) return false;
    PThread::Sleep(1);
  }
}

PAsyncProcessHeader* PAsyncProcessBuffer::allocateBlock(uint32_t payloadSize, uint32_t marker) {
  const uint64_t size = static_cast<uint64_t>(payloadSize) + sizeof(PAsyncProcessHeader);
  if (size > 0x7FFFFFFFu) return nullptr;
  PAsyncProcessBufferBlock* b = m_ring.allocateBlock(static_cast<uint32_t>(size));
  if (!b) return nullptr;
  // A zero stamp would mark the block as reclaimable at once, so 0 becomes 1.
  b->m_stamp = marker ? marker : 1;
  PAsyncProcessHeader* h = reinterpret_cast<PAsyncProcessHeader*>(reinterpret_cast<unsigned char*>(b) + kHead);
  // Zero bytes give StatePending, no callback and no result. The payload after the header is not
  // cleared.
  memset(static_cast<void*>(h), 0, sizeof(PAsyncProcessHeader));
  return h;
}

void* PAsyncProcessBuffer::allocateHeader(uint32_t payloadSize) {
  const uint32_t u = PScheduler::GetUpdateCounter();
  // A block allocated at counter 5 gets stamp 6 and is reclaimable from 7 on. After 0xFFFFFFFF
  // comes 1, as the scheduler's counter skips 0 too.
  PAsyncProcessHeader* h = allocateBlock(payloadSize, u == 0xFFFFFFFFu ? 1u : u + 1);
  return h ? reinterpret_cast<unsigned char*>(h) + sizeof(PAsyncProcessHeader) : nullptr;
}

PResult PAsyncProcessBuffer::process() {
  for (PAsyncProcessHeader* h = m_head; h; h = h->m_next) {
    const PResult r = h->process();
    // A failed header is already in StateDone, so another pass over the same list skips it and
    // goes on with the headers after it.
    if (r != PE_NOERROR) return r;
  }
  return PE_NOERROR;
}

PResult PAsyncProcessBuffer::processBatches() {
  // The most recently attached batch runs first. The link is read after process returns, so a
  // batch must stay attached while it is being processed.
  for (PAsyncProcessBatch* b = m_batches; b; b = b->m_nextBatch) {
    const PResult r = b->process();
    if (r != PE_NOERROR) return r;
    b->clearHeaders();
  }
  return PE_NOERROR;
}

PResult PAsyncProcessBuffer::attachBatch(PAsyncProcessBatch* batch) {
  if (!batch || batch == this || batch->m_owner == this) return PE_NOERROR;
  // A batch has a single m_nextBatch link, so it leaves its former buffer before joining this one.
  if (batch->m_owner) batch->m_owner->detachBatch(batch);
  batch->m_nextBatch = m_batches;
  m_batches = batch;
  batch->m_owner = this;
  return PE_NOERROR;
}

PResult PAsyncProcessBuffer::detachBatch(PAsyncProcessBatch* batch) {
  if (!batch || batch->m_owner != this) return PE_NOT_FOUND;
  // Walking the links instead of the batches lets the first batch be removed in the same way as a
  // later one.
  for (PAsyncProcessBatch** link = &m_batches; *link; link = &(*link)->m_nextBatch) {
    if (*link == batch) {
      *link = batch->m_nextBatch;
      batch->m_nextBatch = nullptr;
      batch->m_owner = nullptr;
      return PE_NOERROR;
    }
  }
  return PE_NOT_FOUND;
}

}  // namespace PScripting
