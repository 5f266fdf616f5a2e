/*
 * Runs jobs in batches on worker threads or, for the immediate pool, inside the adding call.
 * Batches alternate between two sets of job array, ranges, start and done semaphores, picked by
 * the low bit of the batch number, so one batch can be filled while another runs. startJobs
 * divides a batch into one range per worker and signals start; workers empty their own range, help
 * with the others, then signal done. Adding, starting and waiting take no lock, so they have to
 * come from one thread at a time. terminate finishes started batches before joining the workers.
 */
#include "Kavex/Core/PThreadPool.h"

#include <cstring>
#include <new>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/Core/PString.h"

namespace {
uint32_t s_workerCount = 0;
uint32_t s_scratchSize = 0;
uint32_t s_stackSize = 0x10000;
uint32_t s_maxJobs = 0;
int s_failWorkerCreationAt = -1;

void* WorkerEntry(void* argument) {
  PThreadPoolWorker* worker = static_cast<PThreadPoolWorker*>(argument);
  return reinterpret_cast<void*>(static_cast<uintptr_t>(worker->m_pool->runWorker(worker)));
}
}  // namespace

void PRingBufferedThreadPoolJob::releaseBlock() {
  if (m_block) m_block->release();
}

void PThreadPool::SetWorkerThreadCount(uint32_t count) { s_workerCount = count; }
uint32_t PThreadPool::GetWorkerThreadCount() { return s_workerCount; }
void PThreadPool::SetWorkerScratchMemorySize(uint32_t bytes) { s_scratchSize = bytes; }
uint32_t PThreadPool::GetWorkerScratchMemorySize() { return s_scratchSize; }
void PThreadPool::SetWorkerStackSize(uint32_t bytes) { s_stackSize = bytes; }
uint32_t PThreadPool::GetWorkerStackSize() { return s_stackSize; }
void PThreadPool::SetMaxJobCount(uint32_t count) { s_maxJobs = count; }
uint32_t PThreadPool::GetMaxJobCount() { return s_maxJobs; }

// The choice is made once, at the first call, so the worker count and job limit have to be set
// before it. The returned pool still needs initialize.
PThreadPool* PThreadPool::GetGlobalThreadPool() {
  static PThreadPool* const pool = []() -> PThreadPool* {
    if (s_workerCount == 0) return &PThreadPoolImmediate::GetInstance();
    static PThreadPoolWorkStealing workStealing(s_workerCount, s_maxJobs);
    return &workStealing;
  }();
  return pool;
}

void PThreadPoolWorkStealing::SetWorkerCreationFailureForTesting(int index) { s_failWorkerCreationAt = index; }

PThreadPoolWorkStealing::PThreadPoolWorkStealing(uint32_t workerCount, uint32_t jobCapacity) {
  // Worker indices and counts are stored in 16 bits.
  m_workerCount = workerCount > 0xFFFF ? 0xFFFF : workerCount;
  m_capacity = jobCapacity;
}

PThreadPoolWorkStealing::~PThreadPoolWorkStealing() { terminate(); }

PResult PThreadPoolWorkStealing::initialize() {
  if (m_initialized) return PE_NOERROR;
  if (m_workerCount == 0 || m_capacity == 0) return PE_INSUFFICIENT_INFORMATION;
  const uint32_t W = m_workerCount;
  m_rangeBlock = PMemory::Allocate(sizeof(JobRange) * 2 * W, alignof(JobRange));
  if (!m_rangeBlock) return PE_OUT_OF_MEMORY;
  JobRange* ranges = static_cast<JobRange*>(m_rangeBlock);
  for (uint32_t i = 0; i < 2 * W; ++i) new (&ranges[i]) JobRange{{nullptr}, nullptr};
  m_ranges[0] = ranges;
  m_ranges[1] = ranges + W;
  bool semaphoresReady = true;
  for (int p = 0; p < 2; ++p) {
    // The call stands before the && so that each semaphore is set up even after another has
    // failed.
    semaphoresReady = m_done[p].initialize(0, W) == PE_NOERROR && semaphoresReady;
    semaphoresReady = m_start[p].initialize(0, W) == PE_NOERROR && semaphoresReady;
  }
  const uint64_t arrayBytes = static_cast<uint64_t>(m_capacity) * sizeof(PThreadPoolJob*);
  m_initialized = true;  // from here on terminate() releases what exists
  if (!semaphoresReady) {
    terminate();
    return PE_UNKNOWN;
  }
  // The size is passed to Allocate in 32 bits. With 8-byte pointers, 536870912 jobs would need
  // 4294967296 bytes and are refused; createWorkers relies on this check for its equal array.
  if (arrayBytes > 0xFFFFFFFFu) {
    terminate();
    return PE_OUT_OF_MEMORY;
  }
  m_jobsOdd = static_cast<PThreadPoolJob**>(PMemory::Allocate(static_cast<uint32_t>(arrayBytes), 16));
  if (!m_jobsOdd) {
    terminate();
    return PE_OUT_OF_MEMORY;
  }
  memset(m_jobsOdd, 0, arrayBytes);
  m_doneFlag[0] = m_doneFlag[1] = true;
  PResult r = createWorkers();
  if (r != PE_NOERROR) terminate();
  return r;
}

PResult PThreadPoolWorkStealing::createWorkers() {
  const uint32_t W = m_workerCount;
  m_workers = static_cast<PThreadPoolWorker*>(PMemory::Allocate(sizeof(PThreadPoolWorker) * W, 16));
  if (!m_workers) return PE_OUT_OF_MEMORY;
  // Built for all W before a thread starts, because terminate destroys all W even if only some
  // threads were created.
  for (uint32_t i = 0; i < W; ++i) new (&m_workers[i]) PThreadPoolWorker();
  const uint64_t arrayBytes = static_cast<uint64_t>(m_capacity) * sizeof(PThreadPoolJob*);
  m_jobsEven = static_cast<PThreadPoolJob**>(PMemory::Allocate(static_cast<uint32_t>(arrayBytes), 16));
  if (!m_jobsEven) return PE_OUT_OF_MEMORY;
  memset(m_jobsEven, 0, arrayBytes);
  const uint32_t S = s_scratchSize;
  if (S != 0) {
    const uint64_t total = static_cast<uint64_t>(W) * S;
    if (total > 0xFFFFFFFFu) return PE_OUT_OF_MEMORY;
    m_scratch = static_cast<unsigned char*>(PMemory::Allocate(static_cast<uint32_t>(total), 128));
    if (!m_scratch) return PE_OUT_OF_MEMORY;
  }
  m_scratchSize = S;
  for (uint32_t i = 0; i < W; ++i) {
    PThreadPoolWorker& w = m_workers[i];
    w.m_pool = this;
    // Each worker gets its own slice: with S = 1024, worker 2 starts at byte 2048.
    w.m_scratch = m_scratch ? m_scratch + static_cast<size_t>(i) * S : nullptr;
    w.m_index = static_cast<uint16_t>(i);
    w.m_count = static_cast<uint16_t>(W);
    PStringBuilder name("KavexEngineWorkerThread");
    name.appendInteger(static_cast<int32_t>(i));
    PThreadCreateInfo info(WorkerEntry);
    info.m_priority = 2;
    info.m_stackSize = s_stackSize;
    info.m_name = name.c_str();
    info.m_argument = &w;
    PResult r = (s_failWorkerCreationAt == static_cast<int>(i)) ? PE_UNKNOWN : w.m_thread.create(info);
    if (r != PE_NOERROR) {
      // Without this worker no batch could ever complete: give up.
      PTTYCallback::Printf(PLOG_ERROR, "PThreadPool: could not create worker thread %u\n", i);
      return PE_UNKNOWN;
    }
    // Counts running threads only, so after a failure terminate signals and joins just these.
    m_createdWorkers = i + 1;
  }
  return PE_NOERROR;
}

PResult PThreadPoolWorkStealing::terminate() {
  if (!m_initialized) return PE_NOERROR;
  const uint32_t W = m_workerCount;
  if (m_workers && m_createdWorkers == W) {
    // Batches already started run to their end: a worker that had not yet
    // picked up the start signal would otherwise skip its jobs (and their
    // ring blocks would stay busy for ever). Queued jobs not started are
    // dropped.
    waitForBatch(m_batchCounter - 1);
    waitForBatch(m_batchCounter - 2);
  }
  if (m_workers) {
    // The quit flags are set before the signal, as a woken worker reads its flag at once. Idle
    // workers wait on the semaphore of the next batch, which is the one signalled.
    for (uint32_t i = 0; i < W; ++i) m_workers[i].m_quit.store(true);
    m_start[m_batchCounter & 1].signal(m_createdWorkers);
    for (uint32_t i = 0; i < m_createdWorkers; ++i) {
      m_workers[i].m_thread.join(nullptr);
      m_workers[i].m_thread.close();
    }
    for (uint32_t i = 0; i < W; ++i) m_workers[i].~PThreadPoolWorker();
    PMemory::Free(m_workers);
    m_workers = nullptr;
  }
  m_createdWorkers = 0;
  PMemory::Free(m_jobsEven);
  m_jobsEven = nullptr;
  PMemory::Free(m_scratch);
  m_scratch = nullptr;
  for (int p = 0; p < 2; ++p) m_done[p].terminate();
  for (int p = 0; p < 2; ++p) m_start[p].terminate();
  PMemory::Free(m_jobsOdd);
  m_jobsOdd = nullptr;
  if (m_rangeBlock) {
    JobRange* ranges = static_cast<JobRange*>(m_rangeBlock);
    for (uint32_t i = 0; i < 2 * W; ++i) ranges[i].~JobRange();
    PMemory::Free(m_rangeBlock);
  }
  m_rangeBlock = nullptr;
  m_ranges[0] = m_ranges[1] = nullptr;
  m_batchCounter = m_lastStarted = m_queued = m_lastStartedCount = 0;
  m_doneFlag[0] = m_doneFlag[1] = true;
  m_initialized = false;
  return PE_NOERROR;
}

bool PThreadPoolWorkStealing::claimJob(JobRange& range, PThreadPoolJob*** claimed) {
  PThreadPoolJob** next = range.m_next.load();
  for (;;) {
    if (next >= range.m_end) return false;
    // On failure the exchange reloads next, so the bound is tested again; a slot goes to just one
    // worker.
    if (range.m_next.compare_exchange_weak(next, next + 1)) {
      *claimed = next;
      return true;
    }
  }
}

uint32_t PThreadPoolWorkStealing::runWorker(PThreadPoolWorker* worker) {
  const uint32_t W = m_workerCount;
  const uint32_t k = worker->m_index;
  uint32_t p = 0;
  for (;;) {
    m_start[p].wait();
    if (worker->m_quit.load()) break;
    for (uint32_t j = 0; j < W; ++j) {
      // The own range comes first: with W = 4, worker 2 visits 2, 3, 0, 1.
      JobRange& range = m_ranges[p][(k + j) % W];
      PThreadPoolJob** slot;
      while (claimJob(range, &slot)) (*slot)->doWork(worker->m_scratch, m_scratchSize, k);
    }
    m_done[p].signal(1);
    p ^= 1;
  }
  return 0;
}

void PThreadPoolWorkStealing::waitForBatch(uint32_t batch) {
  // Older batches are finished, because filling batch c waits for c - 2. With the counter at 7,
  // only 5 and 6 can be running. Unsigned subtraction keeps this right when the counter wraps.
  if (m_batchCounter - batch > 2) return;
  const uint32_t p = batch & 1;
  if (m_doneFlag[p]) return;
  // Each of the W start signals leads to one done signal, sent after the jobs claimed under it
  // have run. The flag then keeps a second wait from blocking on a used-up semaphore.
  for (uint32_t i = 0; i < m_workerCount; ++i) m_done[p].wait();
  m_doneFlag[p] = true;
}

PResult PThreadPoolWorkStealing::tryAddJob(PThreadPoolJob* job) {
  if (!m_initialized || !job) return PE_NOT_INITIALIZED;
  const uint32_t c = m_batchCounter;
  // Batch c shares its array and ranges with c - 2, so that batch must be over before a slot is
  // overwritten. This can block.
  waitForBatch(c - 2);
  job->m_batch = c;
  // A full batch is refused here, not started as in addJob; startJobs has to be called first.
  if (m_queued >= m_capacity) return PE_RESOURCE_UNAVAILABLE;
  jobArray(c & 1)[m_queued++] = job;
  return PE_NOERROR;
}

void PThreadPoolWorkStealing::addJob(PThreadPoolJob* job) {
  if (!m_initialized || !job) return;
  const uint32_t c = m_batchCounter;
  waitForBatch(c - 2);
  job->m_batch = c;
  // The pool keeps just the pointer, so the job must live until its batch is finished.
  jobArray(c & 1)[m_queued++] = job;
  if (m_queued == m_capacity) startJobs();
}

void PThreadPoolWorkStealing::startJobs() {
  const uint32_t q = m_queued;
  if (q == 0 || !m_initialized) return;
  const uint32_t c = m_batchCounter;
  const uint32_t p = c & 1;
  const uint32_t W = m_workerCount;
  m_lastStarted = c;
  m_lastStartedCount = q;
  m_doneFlag[p] = false;
  m_batchCounter = c + 1;
  m_queued = 0;
  PThreadPoolJob** jobs = jobArray(p);
  for (uint32_t i = 0; i < W; ++i) {
    // Neighbouring ranges share a boundary. No worker reads these ranges now, since batch c - 2
    // was waited for when the jobs were added.
    m_ranges[p][i].m_end = jobs + RangeBegin(i + 1, q, W);
    m_ranges[p][i].m_next.store(jobs + RangeBegin(i, q, W));
  }
  m_start[p].signal(W);
}

void PThreadPoolWorkStealing::waitForJob(PThreadPoolJob* job) {
  if (!m_initialized || !job) return;
  // A job still queued would otherwise never finish, as nothing has started its batch.
  if (job->m_batch == m_batchCounter) startJobs();
  waitForBatch(job->m_batch);
}

PThreadPoolImmediate& PThreadPoolImmediate::GetInstance() {
  static PThreadPoolImmediate pool;
  return pool;
}

PResult PThreadPoolImmediate::initialize() {
  // Once scratch memory exists, a change of the size setting takes effect only after terminate and
  // a new initialize.
  if (m_scratch) return PE_NOERROR;
  m_scratchSize = PThreadPool::GetWorkerScratchMemorySize();
  if (m_scratchSize) {
    m_scratch = static_cast<unsigned char*>(PMemory::Allocate(m_scratchSize, 128));
    if (!m_scratch) return PE_OUT_OF_MEMORY;
  }
  return PE_NOERROR;
}

PResult PThreadPoolImmediate::terminate() {
  PMemory::Free(m_scratch);
  m_scratch = nullptr;
  return PE_NOERROR;
}

PResult PThreadPoolImmediate::tryAddJob(PThreadPoolJob* job) {
  // Runs in the caller's thread with worker index 0 and is finished on return, with no queue to
  // fill.
  if (job) job->doWork(m_scratch, m_scratchSize, 0);
  return PE_NOERROR;
}

void PThreadPoolImmediate::addJob(PThreadPoolJob* job) {
  if (job) job->doWork(m_scratch, m_scratchSize, 0);
}
