// Speed of the hot paths: pool elements, locks, the allocator and a batch of
// thread-pool jobs. Not run by CTest.
#include <benchmark/benchmark.h>

#include <vector>

#include "Kavex/Core/PCriticalSection.h"
#include "Kavex/Core/PFreeListAllocator.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PThreadPool.h"

static void BM_PoolAllocateFree(benchmark::State& state) {
  PFreeListAllocator pool(32, 256, 16, "bench");
  for (auto _ : state) {
    void* e = pool.allocate();
    // The pointer has no other reader, so this keeps the compiler from treating the allocation as
    // unused work.
    benchmark::DoNotOptimize(e);
    pool.free(e);
  }
}
BENCHMARK(BM_PoolAllocateFree);

static void BM_MemoryAllocate(benchmark::State& state) {
  for (auto _ : state) {
    void* p = PMemory::Allocate(64, 16);
    benchmark::DoNotOptimize(p);
    PMemory::Free(p);
  }
}
BENCHMARK(BM_MemoryAllocate);

static void BM_RecursiveLockUncontended(benchmark::State& state) {
  PCriticalSection cs;
  cs.initialize();
  for (auto _ : state) {
    cs.lock();
    cs.unlock();
  }
}
BENCHMARK(BM_RecursiveLockUncontended);

namespace {
struct SpinJob : PThreadPoolJob {
  void doWork(unsigned char*, uint32_t, uint32_t) override {
    unsigned v = 0;
    // Passing each partial sum to DoNotOptimize keeps all 200 additions; otherwise the loop could
    // fold to its constant total, 19900.
    for (int i = 0; i < 200; ++i) benchmark::DoNotOptimize(v += i);
  }
};
}  // namespace

static void BM_ThreadPoolBatch(benchmark::State& state) {
  PThreadPoolWorkStealing pool(4, 2048);
  pool.initialize();
  std::vector<SpinJob> jobs(1024);
  for (auto _ : state) {
    // One iteration queues all 1024 jobs, so the reported time is per batch, not per job.
    for (auto& j : jobs) pool.addJob(&j);
    pool.waitForJob(&jobs.back());
  }
  // Locals are destroyed in reverse order, jobs before pool, so terminate() has to run here while
  // the job objects still exist.
  pool.terminate();
}
BENCHMARK(BM_ThreadPoolBatch);
