// Mesh instances recorded on thread-pool workers, batch by batch, each
// batch in its own reserved render-thread slot.
#include <memory>
#include <vector>

#include "Kavex/Core/PThreadPool.h"
#include "Kavex/Rendering/PDynamicMeshInstance.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PRenderThread.h"
#include "Kavex/Rendering/PRenderer.h"
#include "Kavex/Rendering/PSegmentDraws.h"
#include "Kavex/Rendering/PShader.h"

namespace {
constexpr uint32_t RoundUp16(uint32_t n) { return (n + 15u) & ~15u; }
constexpr uint32_t kBatchInstances = 10;
constexpr uint32_t kBatchSegments = 63;

// What one instance needs: segments, records (the variants' largest pass
// counts) and argument bytes (material copy and segment block per shader).
bool Measure(const PMeshInstance& instance, const void* passType, uint32_t& segments, uint32_t& records,
             uint32_t& bytes) {
  if (!instance.m_mesh) return false;
  segments = instance.m_mesh->m_meshSegments.getCount();
  records = 0;
  bytes = 0;
  const PMaterialSet* materials = instance.m_materialSet;
  PDynamicMesh* dynamicMesh = instance.m_dynamicMeshInstance ? instance.m_dynamicMeshInstance->m_dynamicMesh : nullptr;
  for (uint32_t i = 0; i < segments; ++i) {
    const PMeshSegment& segment = instance.m_mesh->m_meshSegments[i];
    PMaterial* material = materials && segment.m_materialIndex < materials->getCount()
                              ? materials->get(segment.m_materialIndex)
                              : nullptr;
    if (!material || !material->m_effectVariant) continue;
    const PEffectVariant& variant = *material->m_effectVariant;
    // Any shader of the pass type may be chosen: count the largest blocks.
    const PSceneRenderPass* pass = variant.getSceneRenderPass(
        material->remap(static_cast<const PSceneRenderPassType*>(passType)));
    if (!pass) continue;
    // Each set a shader asks for, as the recording sizes it.
    const uint32_t materialBytes = material->m_parameterBuffer ? RoundUp16(material->m_parameterBuffer->m_parameterBufferSize) : 0;
    const uint32_t instanceBytes = RoundUp16(variant.m_untweakableParameterBufferSize);
    const uint32_t dynamicBytes = DynamicSegmentExtraBytes(dynamicMesh, i);
    uint32_t largestPasses = 0, largestBytes = 0;
    for (const PShader& shader : pass->m_shaders) {
      const uint32_t flags = shader.m_parameterBufferFrequenciesRequired;
      largestPasses = std::max(largestPasses, shader.m_passes.getCount());
      largestBytes = std::max(largestBytes, ((flags & 2) ? materialBytes : 0u) + ((flags & 4) ? instanceBytes : 0u) +
                                                ((flags & 8) ? RoundUp16(shader.m_parameterBufferSize) + dynamicBytes : 0u));
    }
    records += largestPasses;
    bytes += largestBytes;
  }
  return true;
}

class RecordBatchJob : public PThreadPoolJob {
 public:
  RecordBatchJob(PRendererForJobs* contexts, const PRendererBase& main, PMeshInstance* const* first, uint32_t count,
                 unsigned char* arguments, uint32_t argumentBytes, unsigned char* records, uint32_t recordCount)
      : m_contexts(contexts), m_main(main), m_first(first), m_count(count), m_arguments(arguments),
        m_argumentBytes(argumentBytes), m_records(records), m_recordCount(recordCount) {}
  void doWork(unsigned char*, uint32_t, uint32_t workerIndex) override {
    PRendererForJobs& context = m_contexts[workerIndex];
    context.initializeRegions(m_arguments, m_records, m_argumentBytes, m_recordCount * PRenderCommand::kSize, 1);
    context.copyRecordingStateFrom(m_main);
    *context.reservedSlotHandle() = m_slot;
    for (uint32_t i = 0; i < m_count; ++i)
      context.renderMeshInstance(*m_first[i], m_first[i]->m_materialSet, nullptr);
    context.submitCommands();
  }
  PRenderThreadSlot* m_slot = nullptr;

 private:
  PRendererForJobs* m_contexts;
  const PRendererBase& m_main;
  PMeshInstance* const* m_first;
  uint32_t m_count;
  unsigned char* m_arguments;
  uint32_t m_argumentBytes;
  unsigned char* m_records;
  uint32_t m_recordCount;
};
}  // namespace

bool PRendererBase::takeBatchMemory(uint32_t argumentBytes, uint32_t recordCount, unsigned char** arguments,
                                    unsigned char** records) {
  argumentBytes = RoundUp16(argumentBytes);
  if (!hasRoomFor(argumentBytes, recordCount)) return false;
  *arguments = argumentBytes ? m_argumentRegion.allocate(argumentBytes) : nullptr;
  *records = m_recordRegion.allocate(recordCount * PRenderCommand::kSize);
  return *records != nullptr;
}

PResult PRendererForJobs::renderMeshInstances(PRendererBase& main, PMeshInstance* const* first,
                                              PMeshInstance* const* last, PRendererForJobs* contexts,
                                              uint32_t contextCount) {
  const uint32_t workers = PThreadPool::GetWorkerThreadCount();
  if (workers == 0 || workers != contextCount || !contexts) {
    for (PMeshInstance* const* it = first; it != last; ++it) main.renderMeshInstance(**it, (*it)->m_materialSet, nullptr);
    return PE_NOERROR;
  }
  main.submitCommands();
  if (first == last) return PE_NOERROR;
  PThreadPool& pool = *PThreadPool::GetGlobalThreadPool();
  std::vector<std::unique_ptr<RecordBatchJob>> jobs;
  // A batch never needs more than one window of each region.
  const uint32_t argumentLimit = main.getArgumentRegion().m_window;
  const uint32_t recordLimit = main.getRecordRegion().m_window / PRenderCommand::kSize;
  PMeshInstance* const* cursor = first;
  while (cursor != last) {
    uint32_t count = 0, segments = 0, records = 0, bytes = 0;
    while (cursor + count != last && count < kBatchInstances) {
      uint32_t s = 0, r = 0, b = 0;
      if (!Measure(*cursor[count], main.getCurrentSceneRenderPassType(), s, r, b) || segments + s > kBatchSegments ||
          RoundUp16(bytes + b) > argumentLimit || records + r > recordLimit)
        break;
      segments += s;
      records += r;
      bytes += b;
      ++count;
    }
    if (count == 0) {  // does not fit an empty batch: dropped
      ++cursor;
      continue;
    }
    if (records > 0) {
      unsigned char* arguments = nullptr;
      unsigned char* recordMemory = nullptr;
      if (!main.takeBatchMemory(bytes, records, &arguments, &recordMemory)) {
        main.resetRecording();
        if (!main.takeBatchMemory(bytes, records, &arguments, &recordMemory)) {
          cursor += count;  // larger than a whole window: dropped
          continue;
        }
      }
      auto job = std::make_unique<RecordBatchJob>(contexts, main, cursor, count, arguments, RoundUp16(bytes),
                                                  recordMemory, records);
      PRenderThread::GetInstance().reserveSlot(&job->m_slot);
      pool.addJob(job.get());
      jobs.push_back(std::move(job));
      if (jobs.size() % 4 == 0) pool.startJobs();
    }
    cursor += count;
  }
  if (!jobs.empty()) {
    pool.startJobs();
    for (auto& job : jobs) pool.waitForJob(job.get());
  }
  return PE_NOERROR;
}
