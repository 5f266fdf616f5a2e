#pragma once
// Rendering one world for one camera: the mesh-instance bounds of the world
// are culled by the view (and by up to four occluders when an occluder
// builder is registered) in thread-pool jobs of at most 100 objects, sorted by
// depth and handed to the renderer as one list. Every temporary lives in the
// preprocess ring buffer; nothing is allocated from the heap per call.
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PThreadPool.h"
#include "Kavex/Core/PVectorMath.h"
#include "Kavex/Rendering/PMeshInstanceBounds.h"

class PCamera;
class PWorld;
struct PPreprocessRingBufferBlock;

// Outcode of eight clip-space points (x, y, z, w): bit 0 x > w, 1 y > w,
// 2 z > w, 3 x < -w, 4 y < -w, 5 z < -w, ANDed over the points (NaN compares
// false). Non-zero: every point is outside one common plane.
uint32_t KavexClip8Fast(const qmt::Vectormath::Scalar::Aos::Vector4 points[8]);

// out = a x b (column-major 4x4).
void PMultiplyMatrix4(const PMatrix4& a, const PMatrix4& b, PMatrix4& out);

struct PVisibleMeshInstance {
  PMeshInstance* m_meshInstance;
  float m_key;  // ascending order
};

namespace POccluderGeometry {
struct PSortedOccluder {
  const PBase* m_instance;  // the occluder geometry instance
  float m_score;            // descending order
};
// Candidates of one run: the visibility pass gives each run an array over
// its own ring storage (not owned, room for the run's count).
using POccluderCandidates = PArray<PSortedOccluder>;
}  // namespace POccluderGeometry

// The occluders chosen for one view. A plane matrix holds four planes, one
// per row: plane i = (e[i], e[4 + i], e[8 + i], e[12 + i]); a point is on its
// negative side when n.p - d < 0.
struct POccluderSelectionData {
  uint32_t m_planeSetCounts[4];  // plane-set matrices per occluder; the first 0 ends
  PMatrix4 m_planeSets[12];
  PMatrix4 m_occluderPlanes[4];

  // -1: the box (under `world`) is not inside every plane set of
  // [first, last); 1: it is, but a corner is on the non-negative side of all
  // four occluder planes; 0: the occluder hides it. Needs first < last.
  static int Clip(const PMatrix4* first, const PMatrix4* last, const PMatrix4& occluderPlanes,
                  const qmt::Vectormath::Scalar::Aos::Vector3& min, const qmt::Vectormath::Scalar::Aos::Vector3& size,
                  const PMatrix4& world);
};

// Occluder selection and building belong to the occluder code; until it
// registers them, worlds are culled by the view only.
struct POccluderHooks {
  PClassDescriptor* m_instanceClass = nullptr;  // the occluder geometry instances walked
  // Fills `out` from a run of instances (its count word keeps bit 31).
  PResult (*m_select)(POccluderGeometry::POccluderCandidates& out, const PBase* first, uint32_t count,
                      uint32_t stride, const PCamera& camera, void* extra) = nullptr;
  // Fills `out` from candidates sorted best first.
  void (*m_build)(POccluderSelectionData& out, const POccluderGeometry::PSortedOccluder* first,
                  const POccluderGeometry::PSortedOccluder* last, const PCamera& camera) = nullptr;
};

// One job: a block of up to 100 bounds, its slice of the results.
class PCheckVisibleBoundsJob : public PRingBufferedThreadPoolJob {
 public:
  explicit PCheckVisibleBoundsJob(PPreprocessRingBufferBlock* block) : PRingBufferedThreadPoolJob(block) {}
  void doWork(unsigned char* scratch, uint32_t scratchSize, uint32_t workerIndex) override;

  const unsigned char* m_firstObject = nullptr;  // the first PMeshInstanceBounds
  uint32_t m_objectCount = 0;
  uint32_t m_stride = 0;
  float m_sortPlane[4] = {0, 0, 0, 0};
  PVisibleMeshInstance* m_resultsEnd = nullptr;
  PVisibleMeshInstance* m_resultsBegin = nullptr;
  const POccluderSelectionData* m_occluderData = nullptr;
  PCheckVisibleBoundsJob* m_nextJob = nullptr;
  const PMatrix4* m_viewProjection = nullptr;
  PVisibleMeshInstance* m_cursor = nullptr;  // the merge's position
};

namespace PRendering {

static constexpr uint32_t kVisibilityJobSize = 100;

// Draws [first, last) with the caller's renderer and per-worker contexts.
typedef void (*PMeshInstanceListRenderer)(void* renderer, PMeshInstance* const* first, PMeshInstance* const* last,
                                          void* contexts);

void SetOccluderHooks(const POccluderHooks& hooks);
const POccluderHooks& GetOccluderHooks();

// Culls the world's bounds for the camera and, when something is visible,
// draws the instances once through `draw`: nearest first for order >= 0,
// farthest first below 0. Runs its jobs on `pool` (null: the engine's pool).
// Always 0; a step without room in the preprocess ring is skipped (logged).
PResult RenderWorldForView(PMeshInstanceListRenderer draw, void* renderer, const PWorld& world, const PCamera& camera,
                           void* contexts, int32_t order, PThreadPool* pool = nullptr);

// For renderers with renderMeshInstances(first, last, contexts).
template <class Renderer, class Contexts>
PResult RenderWorldForView(Renderer& renderer, const PWorld& world, const PCamera& camera, Contexts* contexts,
                           int32_t order, PThreadPool* pool = nullptr) {
  return RenderWorldForView(
      [](void* r, PMeshInstance* const* first, PMeshInstance* const* last, void* c) {
        static_cast<Renderer*>(r)->renderMeshInstances(first, last, static_cast<Contexts*>(c));
      },
      &renderer, world, camera, contexts, order, pool);
}

}  // namespace PRendering
