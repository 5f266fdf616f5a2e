#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Core/PThreadPool.h"
#include "TestSink.h"

namespace {
struct CountingJob : PThreadPoolJob {
  std::atomic<int> runs{0};
  std::atomic<uint32_t> worker{0xFFFF};
  std::atomic<int>* total = nullptr;
  void doWork(unsigned char* scratch, uint32_t size, uint32_t index) override {
    if (scratch && size) scratch[size - 1] = static_cast<unsigned char>(index);  // scratch is this worker's
    worker = index;
    runs.fetch_add(1);
    if (total) total->fetch_add(1);
  }
};
}  // namespace

TEST(ThreadPool, RangesSplitContiguously) {
  uint32_t bounds[5];
  for (uint32_t i = 0; i <= 4; ++i) bounds[i] = PThreadPoolWorkStealing::RangeBegin(i, 10, 4);
  EXPECT_EQ(std::vector<uint32_t>(bounds, bounds + 5), (std::vector<uint32_t>{0, 2, 5, 7, 10}));
  for (uint32_t i = 0; i <= 4; ++i) bounds[i] = PThreadPoolWorkStealing::RangeBegin(i, 2, 4);
  EXPECT_EQ(std::vector<uint32_t>(bounds, bounds + 5), (std::vector<uint32_t>{0, 0, 1, 1, 2}));
}

TEST(ThreadPool, InitializeFailures) {
  PThreadPoolWorkStealing noWorkers(0, 16);
  EXPECT_EQ(noWorkers.initialize(), 7);
  PThreadPoolWorkStealing noCapacity(2, 0);
  EXPECT_EQ(noCapacity.initialize(), 7);
  // A worker that cannot be created fails the pool instead of leaving every
  // batch waiting for a done signal that never comes.
  RecordingSink sink;
  PThreadPoolWorkStealing::SetWorkerCreationFailureForTesting(2);
  PThreadPoolWorkStealing broken(4, 16);
  EXPECT_EQ(broken.initialize(), 9);
  PThreadPoolWorkStealing::SetWorkerCreationFailureForTesting(-1);
  EXPECT_FALSE(broken.isInitialized());
  EXPECT_EQ(sink.count("could not create worker thread 2"), 1u);
  EXPECT_EQ(broken.initialize(), 0);  // usable once threads can be made
  CountingJob job;
  broken.addJob(&job);
  broken.waitForJob(&job);
  EXPECT_EQ(job.runs.load(), 1);
  broken.terminate();
  // Each engine allocation failing in turn: the ranges, the two job arrays,
  // the worker records and the scratch block answer 13 and what was made is
  // released (AddressSanitizer sees a leak otherwise); the two workers'
  // names come after them: those workers run unnamed.
  PThreadPool::SetWorkerScratchMemorySize(64);
  for (int64_t k = 0;; ++k) {
    SCOPED_TRACE(k);
    PThreadPoolWorkStealing pool(2, 4);
    PFailingAllocations failing(k, 1);
    const PResult r = pool.initialize();
    if (failing.injected() == 0) {
      EXPECT_EQ(k, 7);
      EXPECT_EQ(r, 0);
      break;
    }
    EXPECT_EQ(r, k < 5 ? 13 : 0);
    EXPECT_EQ(pool.isInitialized(), k >= 5);
    pool.terminate();
  }
}

TEST(ThreadPool, BatchesFillStartAndWait) {
  PThreadPool::SetWorkerScratchMemorySize(256);
  PThreadPoolWorkStealing pool(4, 8);
  ASSERT_EQ(pool.initialize(), 0);
  pool.startJobs();  // nothing queued: the counter does not move
  EXPECT_EQ(pool.getBatchCounter(), 0u);

  std::vector<CountingJob> jobs(2);
  for (auto& j : jobs) pool.addJob(&j);
  pool.waitForJob(&jobs[0]);  // starts the batch being filled
  for (auto& j : jobs) EXPECT_EQ(j.runs.load(), 1);
  EXPECT_EQ(pool.getBatchCounter(), 1u);

  std::vector<CountingJob> full(9);
  for (int i = 0; i < 8; ++i) pool.addJob(&full[i]);  // the 8th starts the batch
  EXPECT_EQ(pool.getBatchCounter(), 2u);
  pool.addJob(&full[8]);
  EXPECT_EQ(full[8].m_batch, 2u);
  pool.waitForJob(&full[8]);
  for (auto& j : full) {
    EXPECT_EQ(j.runs.load(), 1);
    EXPECT_LT(j.worker.load(), 4u);
  }

  std::vector<CountingJob> more(9);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(pool.tryAddJob(&more[i]), 0);
  EXPECT_EQ(pool.tryAddJob(&more[8]), 14);
  EXPECT_EQ(pool.getQueuedCount(), 8u);
  pool.startJobs();
  pool.waitForJob(&more[0]);
  EXPECT_EQ(more[8].runs.load(), 0);
  pool.terminate();
  PThreadPool::SetWorkerScratchMemorySize(0);
}

TEST(ThreadPool, StressEveryJobRunsExactlyOnce) {
  PThreadPoolWorkStealing pool(6, 64);
  ASSERT_EQ(pool.initialize(), 0);
  std::atomic<int> total{0};
  const int kJobs = 20000;
  std::vector<std::unique_ptr<CountingJob>> jobs;
  jobs.reserve(kJobs);
  for (int i = 0; i < kJobs; ++i) {
    jobs.emplace_back(new CountingJob());
    jobs.back()->total = &total;
    pool.addJob(jobs.back().get());
    if (i % 37 == 0) pool.startJobs();
  }
  pool.waitForJob(jobs.back().get());
  pool.waitForJob(jobs[jobs.size() - 2].get());
  EXPECT_EQ(total.load(), kJobs);
  for (auto& j : jobs) ASSERT_EQ(j->runs.load(), 1);
  // Terminating while workers wait for the next batch runs nothing more.
  CountingJob late;
  pool.addJob(&late);
  pool.terminate();
  EXPECT_EQ(late.runs.load(), 0);
}

TEST(ThreadPool, GlobalPoolWithoutWorkersRunsAtOnce) {
  PThreadPool::SetWorkerThreadCount(0);
  PThreadPool* pool = PThreadPool::GetGlobalThreadPool();
  EXPECT_EQ(pool, &PThreadPoolImmediate::GetInstance());
  EXPECT_EQ(pool, PThreadPool::GetGlobalThreadPool());
  ASSERT_EQ(pool->initialize(), 0);
  CountingJob job;
  pool->addJob(&job);
  EXPECT_EQ(job.runs.load(), 1);
  EXPECT_EQ(job.worker.load(), 0u);
  EXPECT_EQ(pool->tryAddJob(&job), 0);
  EXPECT_EQ(job.runs.load(), 2);
  pool->terminate();
}

#include <cstring>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PRingBuffer.h"

namespace {
// A job whose storage is a block of the ring; it checks its own bytes and
// releases the block when done.
struct RingJob : PRingBufferedThreadPoolJob {
  RingJob(PPreprocessRingBufferBlock* block, unsigned char tag, std::atomic<int>* done, std::atomic<int>* corrupt)
      : PRingBufferedThreadPoolJob(block), m_tag(tag), m_done(done), m_corrupt(corrupt) {}
  void doWork(unsigned char*, uint32_t, uint32_t) override {
    const unsigned char* payload = reinterpret_cast<const unsigned char*>(this + 1);
    for (int i = 0; i < 48; ++i)
      if (payload[i] != m_tag) m_corrupt->fetch_add(1);
    m_done->fetch_add(1);
    releaseBlock();  // the job's memory may be reused from here on
  }
  unsigned char m_tag;
  std::atomic<int>* m_done;
  std::atomic<int>* m_corrupt;
};
}  // namespace

TEST(ThreadPool, RingBufferedJobsReleaseTheirBlocks) {
  PPreprocessRingBuffer& ring = PPreprocessRingBuffer::GetInstance();
  void* storage = PMemory::Allocate(4096, 16);
  ring.setStorage(storage, 4096);
  PThreadPoolWorkStealing pool(3, 8);
  ASSERT_EQ(pool.initialize(), 0);
  std::atomic<int> done{0}, corrupt{0};
  const int kJobs = 3000;
  for (int i = 0; i < kJobs; ++i) {
    PPreprocessRingBufferBlock* block = nullptr;
    while (!(block = ring.allocateBusyBlock(sizeof(RingJob) + 48))) {
      pool.startJobs();
      PThread::Sleep(1);
    }
    RingJob* job = new (block->data()) RingJob(block, static_cast<unsigned char>(i), &done, &corrupt);
    memset(reinterpret_cast<unsigned char*>(job + 1), static_cast<unsigned char>(i), 48);
    pool.addJob(job);
  }
  pool.startJobs();
  pool.terminate();  // joins after the started batches
  EXPECT_EQ(done.load(), kJobs);
  EXPECT_EQ(corrupt.load(), 0);
  EXPECT_TRUE(ring.isEmpty());
  ring.setStorage(nullptr, 0);
  PMemory::Free(storage);
}
