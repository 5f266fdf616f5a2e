// Mesh instances recorded on thread-pool workers, batch by batch, each
// batch in its own reserved render-thread slot.
#include <algorithm>
#include <cstring>
#include <new>

#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/Core/PThreadPool.h"
#include "Kavex/Rendering/PContextSwitch.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PRenderThread.h"
#include "Kavex/Rendering/PRenderer.h"

namespace {
constexpr uint32_t RoundUp16(uint32_t n) { return (n + 15u) & ~15u; }
constexpr uint32_t kBatchInstances = 10;
constexpr uint32_t kBatchEntries = 64;  // at most 63 used
// How often a job block is asked for (starting the queued jobs and sleeping
// 1 ms in between) before the batch is recorded on the calling thread.
constexpr int kBlockAttempts = 1000;

// What a worker needs to record one batch.
struct BatchWork {
  PRendererForJobs* m_contexts = nullptr;
  const PRendererBase* m_main = nullptr;
  // The batch's instances, a range of the caller's list, recorded from the
  // first to the last, or from the last to the first when backward.
  PMeshInstance* const* m_instances = nullptr;
  uint32_t m_instanceCount = 0;
  bool m_backward = false;
  const PMeshInstanceBatchEntry* m_entries = nullptr;
  unsigned char* m_arguments = nullptr;
  uint32_t m_argumentBytes = 0;
  unsigned char* m_records = nullptr;
  uint32_t m_recordCount = 0;
  PRenderThreadSlot* m_slot = nullptr;
  // The main renderer's completion when the batch opened its next windows:
  // the count taken then comes back once the render thread has run the batch.
  PSemaphore* m_completion = nullptr;
};

// Records a batch into exactly its memory and fills its slot.
void RecordBatch(PRendererForJobs& context, BatchWork& work) {
  context.initializeRegions(work.m_arguments, work.m_records, work.m_argumentBytes,
                            work.m_recordCount * PRenderCommand::kSize, 1);
  context.copyRecordingStateFrom(*work.m_main);
  *context.reservedSlotHandle() = work.m_slot;
  context.setCompletion(work.m_completion);
  const PMeshInstanceBatchEntry* cursor = work.m_entries;
  for (uint32_t i = 0; i < work.m_instanceCount; ++i) {
    PMeshInstance& instance = *work.m_instances[work.m_backward ? work.m_instanceCount - 1 - i : i];
    context.recordMeshInstanceFromBatch(instance, cursor);  // errors stay with the worker
    cursor += instance.m_mesh->m_meshSegments.getCount();
  }
  context.submitCommands();
  context.terminate();
}

// A job in a block of the preprocess ring, its batch entries behind it in the
// same block. The block is released when the batch is recorded; then the
// caller's semaphore counts the job as done.
class RecordBatchJob : public PRingBufferedThreadPoolJob {
 public:
  RecordBatchJob(PPreprocessRingBufferBlock* block, const BatchWork& work, PSemaphore* recorded)
      : PRingBufferedThreadPoolJob(block), m_work(work), m_recorded(recorded) {}
  static uint32_t BlockSize(uint32_t entries) {
    return RoundUp16(sizeof(RecordBatchJob)) + entries * static_cast<uint32_t>(sizeof(PMeshInstanceBatchEntry));
  }
  PMeshInstanceBatchEntry* entries() {
    return reinterpret_cast<PMeshInstanceBatchEntry*>(reinterpret_cast<unsigned char*>(this) +
                                                      RoundUp16(sizeof(RecordBatchJob)));
  }
  void doWork(unsigned char*, uint32_t, uint32_t workerIndex) override {
    PSemaphore* recorded = m_recorded;
    RecordBatch(m_work.m_contexts[workerIndex], m_work);
    releaseBlock();  // nothing of the job is touched after this
    recorded->signal(1);
  }
  BatchWork m_work;

 private:
  PSemaphore* m_recorded;
};
static_assert(alignof(RecordBatchJob) <= 16, "jobs live in 16-byte aligned ring blocks");

// A job block, starting the queued jobs while the ring is full (they may be
// what holds it); null without a ring or after the attempts.
PPreprocessRingBufferBlock* TakeJobBlock(PThreadPool& pool, uint32_t size) {
  PPreprocessRingBuffer& ring = PPreprocessRingBuffer::GetInstance();
  if (ring.m_size == 0) return nullptr;
  for (int attempt = 0; attempt < kBlockAttempts; ++attempt) {
    if (PPreprocessRingBufferBlock* block = ring.tryAllocateBusyBlock(size)) return block;
    pool.startJobs();
    PThread::Sleep(1);
  }
  return nullptr;
}
}  // namespace

bool PRendererBase::takeBatchMemory(uint32_t argumentBytes, uint32_t recordCount, unsigned char** arguments,
                                    unsigned char** records) {
  argumentBytes = RoundUp16(argumentBytes);
  if (!hasRoomFor(argumentBytes, recordCount)) return false;
  *arguments = argumentBytes ? m_argumentRegion.allocate(argumentBytes) : nullptr;
  *records = m_recordRegion.allocate(recordCount * PRenderCommand::kSize);
  return *records != nullptr;
}

// Batches are made in recording order: from the first instance on, or from
// the last one back; each batch is one range of the list.
PResult PRendererForJobs::recordInBatches(PRendererBase& main, PMeshInstance* const* first,
                                          PMeshInstance* const* last, PRendererForJobs* contexts,
                                          uint32_t contextCount, bool backward) {
  const uint32_t total = static_cast<uint32_t>(last - first);
  // The instance recorded at position p.
  auto at = [&](uint32_t p) -> PMeshInstance& { return *first[backward ? total - 1 - p : p]; };
  const uint32_t workers = PThreadPool::GetWorkerThreadCount();
  if (workers == 0 || workers != contextCount || !contexts) {
    for (uint32_t p = 0; p < total; ++p) main.renderMeshInstance(at(p), at(p).m_materialSet, nullptr);
    return PE_NOERROR;
  }
  main.submitCommands();
  if (total == 0) return PE_NOERROR;
  PThreadPool& pool = *PThreadPool::GetGlobalThreadPool();
  // One count per recorded job; there are never more jobs than instances.
  PSemaphore recorded;
  if (recorded.initialize(0, total) != PE_NOERROR) return PE_RESOURCE_UNAVAILABLE;
  uint32_t jobs = 0, queued = 0;
  // A batch never needs more than one window of each region.
  const uint32_t argumentLimit = main.getArgumentRegion().m_window;
  const uint32_t recordLimit = main.getRecordRegion().m_window / PRenderCommand::kSize;
  PMeshInstanceBatchEntry area[kBatchEntries];
  uint32_t position = 0;
  while (position != total) {
    // The selection happens here, once; the entries travel with the batch.
    uint32_t count = 0, used = 0, records = 0, bytes = 0;
    while (position + count != total && count < kBatchInstances) {
      PMeshInstance& instance = at(position + count);
      uint32_t r = 0, b = 0;
      if (main.selectBatchEntries(instance, area + used, kBatchEntries - 1 - used, r, b,
                                  used ? &area[used - 1] : nullptr) != PE_NOERROR ||
          RoundUp16(bytes + b) > argumentLimit || records + r > recordLimit)
        break;
      used += instance.m_mesh->m_meshSegments.getCount();
      records += r;
      bytes += b;
      ++count;
    }
    if (count == 0) {  // does not fit an empty batch: dropped
      if (backward)
        PTTYCallback::Printf(PLOG_INFO, "Skipping mesh instance that won't fit in the parameter buffer segment.\n");
      ++position;
      continue;
    }
    if (records > 0) {
      BatchWork work;
      work.m_contexts = contexts;
      work.m_main = &main;
      work.m_instances = backward ? first + (total - position - count) : first + position;
      work.m_instanceCount = count;
      work.m_backward = backward;
      work.m_argumentBytes = RoundUp16(bytes);
      work.m_recordCount = records;
      if (!main.takeBatchMemory(bytes, records, &work.m_arguments, &work.m_records)) {
        // The next windows: the count this takes comes back with the batch.
        main.resetRecording();
        work.m_completion = main.getCompletion();
        if (!main.takeBatchMemory(bytes, records, &work.m_arguments, &work.m_records)) {
          if (work.m_completion) work.m_completion->signal(1);
          position += count;  // larger than a whole window: dropped
          continue;
        }
      }
      if (PPreprocessRingBufferBlock* block = TakeJobBlock(pool, RecordBatchJob::BlockSize(used))) {
        auto* job = new (block->data()) RecordBatchJob(block, work, &recorded);
        std::copy(area, area + used, job->entries());
        job->m_work.m_entries = job->entries();
        PRenderThread::GetInstance().reserveSlot(&job->m_work.m_slot);
        PResult added = pool.tryAddJob(job);
        if (added == PE_RESOURCE_UNAVAILABLE) {  // the queue is full: start it and queue again
          pool.startJobs();
          added = pool.tryAddJob(job);
        }
        ++jobs;
        if (added != PE_NOERROR)
          job->doWork(nullptr, 0, 0);  // no pool to take it: recorded here, with the first context
        else if (++queued % 4 == 0)
          pool.startJobs();
      } else {
        // No ring to hold the job: the batch is recorded here, in its slot.
        PRendererForJobs context(main.getRenderContext());
        work.m_entries = area;
        PRenderThread::GetInstance().reserveSlot(&work.m_slot);
        RecordBatch(context, work);
      }
    }
    position += count;
  }
  if (jobs > 0) {
    pool.startJobs();
    for (uint32_t i = 0; i < jobs; ++i) recorded.wait();
  }
  recorded.terminate();
  return PE_NOERROR;
}

PResult PRendererForJobs::renderMeshInstances(PRendererBase& main, PMeshInstance* const* first,
                                              PMeshInstance* const* last, PRendererForJobs* contexts,
                                              uint32_t contextCount) {
  return recordInBatches(main, first, last, contexts, contextCount, false);
}

PResult PRendererForJobs::renderMeshInstancesBackward(PRendererBase& main, PMeshInstance* const* first,
                                                      PMeshInstance* const* last, PRendererForJobs* contexts,
                                                      uint32_t contextCount) {
  return recordInBatches(main, first, last, contexts, contextCount, true);
}
