// The asynchronous process buffer: block layout, stamps, reclaiming, the
// filler at the ring end, headers and batches.
#include <gtest/gtest.h>

#include <thread>

#include "Kavex/Core/PPlatform.h"
#include "Kavex/Scripting/PScheduler.h"
#include "ScriptingFixture.h"

using namespace PScripting;

namespace {

constexpr uint32_t kHeader = sizeof(PAsyncProcessHeader);
constexpr uint32_t BlockBytes(uint32_t payload) { return (16 + kHeader + payload + 15) & ~15u; }

PAsyncProcessBufferBlock* BlockOf(void* payload) {
  return reinterpret_cast<PAsyncProcessBufferBlock*>(static_cast<unsigned char*>(payload) - kHeader - 16);
}

struct Ring {
  explicit Ring(uint32_t size) : storage(static_cast<unsigned char*>(aligned_alloc(16, size))) {
    buffer.setStorage(storage, size);
  }
  ~Ring() {
    buffer.setStorage(nullptr, 0);
    free(storage);
  }
  unsigned char* storage;
  PAsyncProcessBuffer buffer;
};

int g_calls = 0;
PResult Count(PAsyncProcessHeader* h) {
  ++g_calls;
  h->m_resultObject = reinterpret_cast<PBase*>(h);
  return 0;
}
PResult Fail(PAsyncProcessHeader*) { return 9; }

struct ListBatch : PAsyncProcessBatch {
  PResult process() override {
    for (PAsyncProcessHeader* h = m_head; h; h = h->m_next) {
      const PResult r = h->process();
      if (r) return r;
    }
    return 0;
  }
};

}  // namespace

TEST(AsyncBuffer, LayoutStampsAndWrap) {
  PScheduler::SetUpdateCounter(10);
  const uint32_t size = 4 * BlockBytes(0);
  Ring ring(size);
  void* first = ring.buffer.allocateHeader(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(static_cast<void*>(BlockOf(first)), ring.storage);
  EXPECT_EQ(BlockOf(first)->m_stamp, 11u);
  EXPECT_EQ(BlockOf(first)->m_size, kHeader);
  EXPECT_EQ(ring.buffer.m_ring.m_write, ring.storage + BlockBytes(0));
  EXPECT_EQ(ring.buffer.allocateHeader(size), nullptr);  // never fits
  void* second = ring.buffer.allocateHeader(0);
  void* third = ring.buffer.allocateHeader(0);
  ASSERT_NE(third, nullptr);
  // Busy blocks: nothing can be reclaimed, no room.
  EXPECT_EQ(ring.buffer.allocateHeader(0), nullptr);
  // The update that follows still counts as busy; the one after frees them.
  PScheduler::SetUpdateCounter(11);
  EXPECT_EQ(ring.buffer.allocateHeader(0), nullptr);
  PScheduler::SetUpdateCounter(12);
  // Exactly at the end: the write position wraps to the start.
  void* fourth = ring.buffer.allocateHeader(0);
  ASSERT_NE(fourth, nullptr);
  EXPECT_EQ(ring.buffer.m_ring.m_write, ring.storage);
  EXPECT_EQ(BlockOf(fourth)->m_next, reinterpret_cast<PAsyncProcessBufferBlock*>(ring.storage));
  (void)second;

  // A block that would cross the end leaves a filler and starts over.
  PScheduler::SetUpdateCounter(20);
  Ring small(4 * BlockBytes(0));
  small.buffer.allocateHeader(0);
  small.buffer.allocateHeader(0);
  small.buffer.allocateHeader(0);
  PScheduler::SetUpdateCounter(22);
  void* wide = small.buffer.allocateHeader(BlockBytes(0) + 8);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(static_cast<void*>(BlockOf(wide)), small.storage);
  PAsyncProcessBufferBlock* filler = reinterpret_cast<PAsyncProcessBufferBlock*>(small.storage + 3 * BlockBytes(0));
  EXPECT_EQ(filler->m_stamp, 0u);
  EXPECT_EQ(filler->m_size, BlockBytes(0));
  EXPECT_EQ(filler->m_next, reinterpret_cast<PAsyncProcessBufferBlock*>(small.storage));

  PScheduler::SetUpdateCounter(0xFFFFFFFFu);
  Ring last(4 * BlockBytes(0));
  EXPECT_EQ(BlockOf(last.buffer.allocateHeader(0))->m_stamp, 1u);
  PScheduler::SetUpdateCounter(0);
}

TEST(AsyncBuffer, WaitsWhileReclaimingMakesProgress) {
  RecordingSink sink;
  Ring ring(4 * BlockBytes(0));
  const uint32_t twoBlocks = 2 * BlockBytes(0) - 16 - kHeader;
  PScheduler::SetUpdateCounter(10);
  for (int i = 0; i < 3; ++i) ASSERT_NE(ring.buffer.allocateHeader(0), nullptr);
  PScheduler::SetUpdateCounter(12);
  ASSERT_NE(ring.buffer.allocateHeader(0), nullptr);  // reclaims the first three, ends at the ring end
  EXPECT_EQ(ring.buffer.m_ring.m_write, ring.storage);
  PScheduler::SetUpdateCounter(13);
  ASSERT_NE(ring.buffer.allocateHeader(0), nullptr);
  ASSERT_NE(ring.buffer.allocateHeader(0), nullptr);
  // The fourth block can go, the two newest are still busy: one wait, then
  // nothing more to reclaim.
  PScheduler::SetUpdateCounter(14);
  EXPECT_EQ(ring.buffer.allocateHeader(twoBlocks), nullptr);
  EXPECT_EQ(sink.count("Trying to make space in PAsyncProcessBuffer, waiting on PAsyncProcessBufferBlock "), 1u);
  PScheduler::SetUpdateCounter(15);
  void* fits = ring.buffer.allocateHeader(twoBlocks);
  ASSERT_NE(fits, nullptr);
  EXPECT_EQ(static_cast<void*>(BlockOf(fits)), ring.storage + 2 * BlockBytes(0));
  EXPECT_TRUE(ring.buffer.drain() == false);  // the new block is busy
  PScheduler::SetUpdateCounter(17);
  EXPECT_TRUE(ring.buffer.drain());
  PScheduler::SetUpdateCounter(0);
}

TEST(AsyncBuffer, HeadersAndBatches) {
  Ring ring(1024);
  auto header = [&](PAsyncProcessHeader::Callback f) {
    PAsyncProcessHeader* h = ring.buffer.allocateBlock(0, 0);
    h->m_callback = f;
    return h;
  };
  g_calls = 0;
  PAsyncProcessHeader* a = header(&Count);
  EXPECT_EQ(BlockOf(reinterpret_cast<unsigned char*>(a) + kHeader)->m_stamp, 1u);  // marker 0 stamps 1
  PTypedObject result = a->getAsyncResult();  // not processed: runs here
  EXPECT_EQ(g_calls, 1);
  EXPECT_EQ(result.m_object, reinterpret_cast<PBase*>(a));
  EXPECT_EQ(a->process(), 0);  // done already
  EXPECT_EQ(g_calls, 1);

  // A header being processed elsewhere is waited for.
  PAsyncProcessHeader* b = header(&Count);
  b->state().store(PAsyncProcessHeader::StateProcessing);
  std::thread other([b] {
    PThread::Sleep(5);
    b->m_resultObject = reinterpret_cast<PBase*>(b);
    b->state().store(PAsyncProcessHeader::StateDone);
  });
  EXPECT_EQ(b->getAsyncResult().m_object, reinterpret_cast<PBase*>(b));
  other.join();
  EXPECT_EQ(g_calls, 1);

  ListBatch one, two;
  PAsyncProcessBuffer elsewhere;
  EXPECT_EQ(ring.buffer.detachBatch(&one), 19);
  EXPECT_EQ(elsewhere.attachBatch(&one), 0);
  EXPECT_EQ(ring.buffer.attachBatch(&one), 0);  // moves over
  EXPECT_EQ(elsewhere.detachBatch(&one), 19);
  EXPECT_EQ(ring.buffer.attachBatch(&two), 0);
  one.addHeader(header(&Count));
  two.addHeader(header(&Count));
  EXPECT_EQ(ring.buffer.processBatches(), 0);
  EXPECT_EQ(g_calls, 3);
  EXPECT_EQ(one.m_head, nullptr);
  two.addHeader(header(&Fail));
  one.addHeader(header(&Count));
  EXPECT_EQ(ring.buffer.processBatches(), 9);  // "two" was attached last: it runs first
  EXPECT_EQ(g_calls, 3);
  EXPECT_NE(one.m_head, nullptr);
  EXPECT_EQ(ring.buffer.detachBatch(&one), 0);
  EXPECT_EQ(one.m_owner, nullptr);
}

TEST(AsyncBuffer, ScriptsWaitForResults) {
  RecordingSink sink;
  PScheduler scheduler;
  ASSERT_EQ(scheduler.initialize(64 * 1024, 1, 1024), 0);
  // A data object for a one-shot run, as gameplay code makes it.
  void* payload = scheduler.getAsyncBuffer().allocateHeader(sizeof(PUInt32));
  ASSERT_NE(payload, nullptr);
  PAsyncProcessHeader* h = reinterpret_cast<PAsyncProcessHeader*>(static_cast<unsigned char*>(payload) - kHeader);
  h->m_callback = [](PAsyncProcessHeader* self) -> PResult {
    self->m_resultObject = self;
    self->m_resultClass = PAsyncProcessHeader::GetClassDescriptor();
    return 0;
  };
  PScript script;
  CompileOrFail(script, "function wait(h) local r = h:getAsyncResult(); print(r == h, Kavex.GetTypeOf(r) == Kavex.PAsyncProcessHeader) end");
  ASSERT_EQ(scheduler.addScript(&script, h, PAsyncProcessHeader::GetClassDescriptor(), "wait"), 0);
  ASSERT_EQ(scheduler.update(), 0);
  EXPECT_EQ(sink.count("true\ttrue\n"), 1u) << LinesWith(sink, "");
  EXPECT_EQ(h->state().load(), PAsyncProcessHeader::StateDone);
}

TEST(AsyncBuffer, SchedulerUpdateProcessesBatches) {
  PScheduler scheduler;
  ASSERT_EQ(scheduler.initialize(0, 0, 1024), 0);
  ListBatch batch;
  scheduler.getAsyncBuffer().attachBatch(&batch);
  PAsyncProcessHeader* h = scheduler.getAsyncBuffer().allocateBlock(0, 0);
  h->m_callback = &Fail;
  batch.addHeader(h);
  EXPECT_EQ(scheduler.update(), 9);
  scheduler.getAsyncBuffer().detachBatch(&batch);
}
