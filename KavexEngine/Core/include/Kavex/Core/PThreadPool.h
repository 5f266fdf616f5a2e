#pragma once
// Thread pools. PThreadPoolWorkStealing splits each batch of queued jobs into
// one contiguous range per worker; a worker drains its own range and then
// steals from the others (k+1, k+2, ...). Two batches alternate by parity so
// the main thread can fill one while the workers run the other.
// PThreadPoolImmediate runs every job at once on the calling thread.
//
// Only one thread (the engine's main thread) queues, starts and waits. A job
// must not queue or wait on the pool from inside doWork.
#include <atomic>
#include <cstdint>

#include "Kavex/Core/PPlatform.h"

class PThreadPoolJob {
 public:
  virtual ~PThreadPoolJob() = default;
  virtual void doWork(unsigned char* scratch, uint32_t scratchSize, uint32_t workerIndex) = 0;
  uint32_t m_batch = 0;  // written by the pool
};

struct PPreprocessRingBufferBlock;

// A job living in a block of the preprocess ring; release the block at the
// end of doWork with releaseBlock().
class PRingBufferedThreadPoolJob : public PThreadPoolJob {
 public:
  explicit PRingBufferedThreadPoolJob(PPreprocessRingBufferBlock* block) : m_block(block) {}
  void releaseBlock();
  PPreprocessRingBufferBlock* m_block;
};

class PThreadPool;

struct PThreadPoolWorker {
  PThreadPool* m_pool = nullptr;
  unsigned char* m_scratch = nullptr;
  PThread m_thread;
  uint16_t m_index = 0;
  uint16_t m_count = 0;
  std::atomic<bool> m_quit{false};
};

class PThreadPool {
 public:
  virtual uint32_t runWorker(PThreadPoolWorker* worker) = 0;
  virtual ~PThreadPool() = default;
  virtual PResult initialize() = 0;
  virtual PResult terminate() = 0;
  virtual PResult tryAddJob(PThreadPoolJob* job) = 0;
  virtual void addJob(PThreadPoolJob* job) = 0;
  virtual void startJobs() = 0;
  virtual void waitForJob(PThreadPoolJob* job) = 0;

  static void SetWorkerThreadCount(uint32_t count);
  static uint32_t GetWorkerThreadCount();
  static void SetWorkerScratchMemorySize(uint32_t bytes);
  static uint32_t GetWorkerScratchMemorySize();
  static void SetWorkerStackSize(uint32_t bytes);
  static uint32_t GetWorkerStackSize();
  static void SetMaxJobCount(uint32_t count);
  static uint32_t GetMaxJobCount();
  static PThreadPool* GetGlobalThreadPool();

  uint32_t getWorkerCount() const { return m_workerCount; }
  uint32_t getJobCapacity() const { return m_capacity; }

 protected:
  PThreadPoolWorker* m_workers = nullptr;
  uint32_t m_workerCount = 0;
  unsigned char* m_scratch = nullptr;
  uint32_t m_scratchSize = 0;
  uint32_t m_capacity = 0;
  PThreadPoolJob** m_jobsEven = nullptr;
};

class PThreadPoolWorkStealing : public PThreadPool {
 public:
  struct JobRange {
    std::atomic<PThreadPoolJob**> m_next;
    PThreadPoolJob** m_end;
  };

  PThreadPoolWorkStealing(uint32_t workerCount, uint32_t jobCapacity);
  ~PThreadPoolWorkStealing() override;

  uint32_t runWorker(PThreadPoolWorker* worker) override;
  // 7 without workers or capacity, 13 when memory runs out, 9 when a worker
  // thread cannot be created (everything made so far is released).
  PResult initialize() override;
  PResult terminate() override;
  PResult tryAddJob(PThreadPoolJob* job) override;
  void addJob(PThreadPoolJob* job) override;
  void startJobs() override;
  void waitForJob(PThreadPoolJob* job) override;

  uint32_t getBatchCounter() const { return m_batchCounter; }
  uint32_t getQueuedCount() const { return m_queued; }
  bool isInitialized() const { return m_initialized; }
  // First job index of range `worker` when q jobs are split over W workers
  // (the range ends where the next one begins; range W ends at q).
  static uint32_t RangeBegin(uint32_t worker, uint32_t q, uint32_t W) {
    return static_cast<uint32_t>(static_cast<uint64_t>(worker) * q / W);
  }

  // Tests: make the creation of worker `index` fail (-1 = never).
  static void SetWorkerCreationFailureForTesting(int index);

 private:
  PResult createWorkers();
  void waitForBatch(uint32_t batch);
  static bool claimJob(JobRange& range, PThreadPoolJob*** claimed);
  PThreadPoolJob** jobArray(uint32_t parity) { return parity ? m_jobsOdd : m_jobsEven; }

  PSemaphore m_start[2];
  PSemaphore m_done[2];
  uint32_t m_batchCounter = 0;
  uint32_t m_lastStarted = 0;
  PThreadPoolJob** m_jobsOdd = nullptr;
  uint32_t m_queued = 0;
  uint32_t m_lastStartedCount = 0;
  bool m_doneFlag[2] = {true, true};
  JobRange* m_ranges[2] = {nullptr, nullptr};
  void* m_rangeBlock = nullptr;
  bool m_initialized = false;
  uint32_t m_createdWorkers = 0;
};

class PThreadPoolImmediate : public PThreadPool {
 public:
  uint32_t runWorker(PThreadPoolWorker*) override { return 0; }
  PResult initialize() override;
  PResult terminate() override;
  PResult tryAddJob(PThreadPoolJob* job) override;
  void addJob(PThreadPoolJob* job) override;
  void startJobs() override {}
  void waitForJob(PThreadPoolJob*) override {}
  static PThreadPoolImmediate& GetInstance();
};
