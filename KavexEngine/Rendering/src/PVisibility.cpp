// Visibility of mesh instances for one view, and the clip tests it shares
// with the occluder code.
#include "Kavex/Rendering/PVisibility.h"

#include <algorithm>
#include <new>

#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/Core/PString.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PWorld.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PWorldMatrix.h"

using qmt::Vectormath::Scalar::Aos::Vector3;
using qmt::Vectormath::Scalar::Aos::Vector4;

namespace {

// The eight corners of a box under m, with w = 1 before the transform.
void TransformCorners(const PMatrix4& m, const float* min, const float* size, Vector4 out[8]) {
  // Elements are column-major, with the translation in 12 to 14. Bits 4, 2 and 1 of c pick the far
  // side in x, y and z, so corner 5 is (max x, min y, max z).
  const float* e = m.m_elements;
  for (int c = 0; c < 8; ++c) {
    const float x = min[0] + ((c & 4) ? size[0] : 0.0f);
    const float y = min[1] + ((c & 2) ? size[1] : 0.0f);
    const float z = min[2] + ((c & 1) ? size[2] : 0.0f);
    for (int r = 0; r < 4; ++r) out[c].m_elements[r] = e[r] * x + e[4 + r] * y + e[8 + r] * z + e[12 + r];
  }
}

// Row i of the matrix is one plane (a, b, c, d), and a point is negative when a*x + b*y + c*z < d.
// For the plane (1, 0, 0, 5), x = 4 is negative and x = 5 is not. The point's w is not read, so it
// has to be 1.
bool OnNegativeSide(const PMatrix4& planes, int i, const Vector4& p) {
  const float* e = planes.m_elements;
  return e[i] * p.m_elements[0] + e[4 + i] * p.m_elements[1] + e[8 + i] * p.m_elements[2] - e[12 + i] < 0.0f;
}

// Read without a lock by each view, so it must not change while a view is being rendered.
POccluderHooks s_occluderHooks;

}  // namespace

// ANDs the outcodes of the points, so a bit survives only if all eight lie beyond that plane.
// Nonzero proves the box is outside; 0 means it may be visible, since a box whose corners are
// split between two planes also gives 0. A point at x = w counts as inside.
uint32_t KavexClip8Fast(const Vector4 points[8]) {
  uint32_t all = 0x3F;
  for (int i = 0; i < 8; ++i) {
    const float x = points[i].m_elements[0], y = points[i].m_elements[1], z = points[i].m_elements[2],
                w = points[i].m_elements[3];
    const uint32_t code = (x > w ? 1u : 0u) | (y > w ? 2u : 0u) | (z > w ? 4u : 0u) | (x < -w ? 8u : 0u) |
                          (y < -w ? 16u : 0u) | (z < -w ? 32u : 0u);
    all &= code;
  }
  return all;
}

void PMultiplyMatrix4(const PMatrix4& a, const PMatrix4& b, PMatrix4& out) {
  // Summed into a local, so out may be the same matrix as a or b.
  PMatrix4 r;
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a.m_elements[k * 4 + row] * b.m_elements[c * 4 + k];
      r.m_elements[c * 4 + row] = s;
    }
  out = r;
}

// ---------------------------------------------------------------------------
// Bounds

bool PMeshInstanceBounds::isVisible(const PMatrix4& m) const {
  Vector4 corners[8];
  TransformCorners(m, m_min, m_size, corners);
  return KavexClip8Fast(corners) == 0;
}

bool PMeshInstanceBounds::isVisibleForViewProjection(const PMatrix4& viewProjection) const {
  // Without a world matrix the bounds are taken to be in world space already.
  if (!m_worldMatrix) return isVisible(viewProjection);
  PMatrix4 world, m;
  m_worldMatrix->toMatrix4(world);
  PMultiplyMatrix4(viewProjection, world, m);
  return isVisible(m);
}

PClassDescriptor* PMeshInstanceBounds::GetClassDescriptor() {
  static PClassDescriptorConcrete<PMeshInstanceBounds> descriptor("PMeshInstanceBounds", PBase::GetClassDescriptor());
  return &descriptor;
}

// The members are function statics, so they stay alive for the descriptor they attach to, and a
// second call does not build them again.
void PMeshInstanceBounds::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  PType* f = PTypeDefault<float>::GetType();
  // In the order of the cluster layout.
  static PClassDataMember instance(d, PMeshInstance::GetClassDescriptor(), "m_meshInstance",
                                   KX_OFFSETOF(PMeshInstanceBounds, m_meshInstance), PClassMember::FlagPointer);
  static PClassDataMember world(d, PWorldMatrix::GetClassDescriptor(), "m_worldMatrix",
                                KX_OFFSETOF(PMeshInstanceBounds, m_worldMatrix), PClassMember::FlagPointer);
  static PClassDataMemberArrayFixedSize min(d, f, "m_min", KX_OFFSETOF(PMeshInstanceBounds, m_min), 0, 3);
  static PClassDataMemberArrayFixedSize size(d, f, "m_size", KX_OFFSETOF(PMeshInstanceBounds, m_size), 0, 3);
  d->setBound();
}

// ---------------------------------------------------------------------------
// Occluder test

int POccluderSelectionData::Clip(const PMatrix4* first, const PMatrix4* last, const PMatrix4& occluderPlanes,
                                 const Vector3& min, const Vector3& size, const PMatrix4& world) {
  // The result is -1 when a corner is behind a plane of the sets in [first, last), 1 when no
  // corner is but one is in front of all four occluder planes, and 0 otherwise. doWork takes only
  // 0 as hidden.
  Vector4 corners[8];
  TransformCorners(world, min.m_elements, size.m_elements, corners);
  // A single corner behind a single plane settles it, because part of the box then sticks out of
  // the volume of the sets.
  for (const PMatrix4* m = first; m < last; ++m)
    for (const Vector4& p : corners)
      for (int i = 0; i < 4; ++i)
        if (OnNegativeSide(*m, i, p)) return -1;
  for (const Vector4& p : corners) {
    bool inFront = true;
    for (int i = 0; i < 4 && inFront; ++i) inFront = !OnNegativeSide(occluderPlanes, i, p);
    if (inFront) return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------
// The job

void PCheckVisibleBoundsJob::doWork(unsigned char*, uint32_t, uint32_t) {
  // At most one result is written per object, so a slice of m_objectCount entries cannot overflow.
  m_resultsEnd = m_resultsBegin;
  for (uint32_t i = 0; i < m_objectCount; ++i) {
    // Steps by the run's stride, not by sizeof, since the slots may hold a larger derived class.
    const auto* b = reinterpret_cast<const PMeshInstanceBounds*>(m_firstObject + static_cast<size_t>(i) * m_stride);
    if (!b->m_meshInstance) continue;
    if (!b->isVisibleForViewProjection(*m_viewProjection)) continue;
    PMatrix4 world;
    if (b->m_worldMatrix)
      b->m_worldMatrix->toMatrix4(world);
    else
      SetMatrix4Identity(world);
    // Null when no occluders were chosen; the frustum test alone then decides.
    if (const POccluderSelectionData* o = m_occluderData) {
      bool hidden = false;
      uint32_t used = 0;
      const Vector3 min(b->m_min[0], b->m_min[1], b->m_min[2]);
      const Vector3 size(b->m_size[0], b->m_size[1], b->m_size[2]);
      // Occluder k owns the next m_planeSetCounts[k] matrices, so used has to advance by each
      // count in turn. The first zero count ends the list, and one occluder that hides the box is
      // enough.
      for (uint32_t k = 0; k < 4 && o->m_planeSetCounts[k] != 0 && !hidden; ++k) {
        const uint32_t n = o->m_planeSetCounts[k];
        // used never exceeds 12, so the unsigned subtraction cannot wrap. Counts of 5, 6 and 3
        // test two occluders and stop at the third, as 3 > 12 - 11.
        if (n > 12 - used) break;  // counts past the twelve plane sets are ignored
        hidden = POccluderSelectionData::Clip(o->m_planeSets + used, o->m_planeSets + used + n,
                                              o->m_occluderPlanes[k], min, size, world) == 0;
        used += n;
      }
      if (hidden) continue;
    }
    const float* e = world.m_elements;
    float c[3];
    // The box centre alone sets the key, so large overlapping boxes are ordered by their centres.
    for (int k = 0; k < 3; ++k) c[k] = b->m_min[k] + 0.5f * b->m_size[k];
    float p[3];
    for (int k = 0; k < 3; ++k) p[k] = e[k] * c[0] + e[4 + k] * c[1] + e[8 + k] * c[2] + e[12 + k];
    const float key = m_sortPlane[0] * p[0] + m_sortPlane[1] * p[1] + m_sortPlane[2] * p[2] + m_sortPlane[3];
    *m_resultsEnd++ = {b->m_meshInstance, key};
  }
  // The merge in RenderWorldForView needs each slice in ascending key order. Equal keys within one
  // job come out in no fixed order.
  std::sort(m_resultsBegin, m_resultsEnd,
            [](const PVisibleMeshInstance& a, const PVisibleMeshInstance& b) { return a.m_key < b.m_key; });
}

// ---------------------------------------------------------------------------
// One view

namespace PRendering {

void SetOccluderHooks(const POccluderHooks& hooks) { s_occluderHooks = hooks; }
const POccluderHooks& GetOccluderHooks() { return s_occluderHooks; }

namespace {

// The 16 bytes after a ring block's header of result blocks and occluder
// records: their list link and their block.
struct PBlockLink {
  PBlockLink* m_next;
  PPreprocessRingBufferBlock* m_block;
  void* data() { return reinterpret_cast<unsigned char*>(this) + 16; }
};
// data() adds a fixed 16, which is right only while two pointers fill exactly that, as 8-byte
// pointers do.
static_assert(sizeof(PBlockLink) == 16, "list header of a ring block is 16 bytes");

// m_link must stay the first member, because the list code casts between the two pointer types.
// The candidate slots follow the record in the same block.
struct POccluderRecord {
  PBlockLink m_link;
  POccluderGeometry::POccluderCandidates m_candidates;
};

// Attempts at a job block while the ring is full; the blocks in the way may
// be this view's own, which only the end of the view releases.
constexpr int kJobBlockAttempts = 250;

// Owns the ring blocks that one view holds. Its destructor waits for the jobs before letting their
// memory go, so RenderWorldForView may return or throw while jobs are still queued.
class PViewCullingState {
 public:
  PViewCullingState(PPreprocessRingBuffer& ring, PThreadPool& pool) : m_ring(ring), m_pool(pool) {}
  ~PViewCullingState() { cleanUp(); }
  PViewCullingState(const PViewCullingState&) = delete;
  PViewCullingState& operator=(const PViewCullingState&) = delete;

  // Appends a new ring block to the list. The payload is rounded up to 16 bytes and the link
  // added, so 20 bytes ask for 48. When the ring has no room it returns null and leaves the list
  // as it was.
  PBlockLink* allocateLinked(uint32_t dataBytes, PBlockLink*& head, PBlockLink*& tail) {
    PPreprocessRingBufferBlock* block = m_ring.tryAllocateBusyBlock(16 + ((dataBytes + 15) & ~15u));
    if (!block) return nullptr;
    auto* link = static_cast<PBlockLink*>(block->data());
    link->m_next = nullptr;
    link->m_block = block;
    (tail ? tail->m_next : head) = link;
    tail = link;
    return link;
  }

  static void ReleaseList(PBlockLink*& head, PBlockLink*& tail) {
    while (PBlockLink* l = head) {
      // The link lies inside the block, so the next one is read before the block is released.
      head = l->m_next;
      l->m_block->release();
    }
    tail = nullptr;
  }
  // Each occluder record's candidate array ends with its block (storage the
  // selection gave it is freed).
  static void ReleaseOccluderRecords(PBlockLink*& head, PBlockLink*& tail) {
    for (PBlockLink* l = head; l; l = l->m_next) reinterpret_cast<POccluderRecord*>(l)->m_candidates.destroy();
    ReleaseList(head, tail);
  }

  void releaseJob(PCheckVisibleBoundsJob* job) {
    // The job lives inside this block, so the pointer is read before the destructor runs and the
    // block released after it.
    PPreprocessRingBufferBlock* block = job->m_block;
    job->~PCheckVisibleBoundsJob();
    block->release();
  }

  // Jobs go first, each one waited for, because a running job writes to the result blocks and
  // reads the occluder data.
  void cleanUp() {
    while (PCheckVisibleBoundsJob* job = m_jobHead) {
      m_pool.waitForJob(job);
      m_jobHead = job->m_nextJob;
      releaseJob(job);
    }
    m_jobTail = nullptr;
    ReleaseList(m_resultHead, m_resultTail);
    ReleaseOccluderRecords(m_occluderHead, m_occluderTail);
    if (m_occluderBlock) m_occluderBlock->release();
    m_occluderBlock = nullptr;
    m_occluderData = nullptr;
  }

  // Keeps the jobs in queue order, which the merge relies on for equal keys. Once
  // RenderWorldForView has cleared m_jobTail, a call here would overwrite the head of a list still
  // in use.
  void appendJob(PCheckVisibleBoundsJob* job) {
    (m_jobTail ? m_jobTail->m_nextJob : m_jobHead) = job;
    m_jobTail = job;
  }

  PPreprocessRingBuffer& m_ring;
  PThreadPool& m_pool;
  // Points into the caller's camera, which has to outlive the jobs.
  const PMatrix4* m_viewProjection = nullptr;
  float m_sortPlane[4] = {0, 0, 0, 0};
  PCheckVisibleBoundsJob* m_jobHead = nullptr;
  PCheckVisibleBoundsJob* m_jobTail = nullptr;
  PBlockLink* m_resultHead = nullptr;
  PBlockLink* m_resultTail = nullptr;
  PBlockLink* m_occluderHead = nullptr;
  PBlockLink* m_occluderTail = nullptr;
  PPreprocessRingBufferBlock* m_occluderBlock = nullptr;
  const POccluderSelectionData* m_occluderData = nullptr;
};

void NoRoom(const char* what) {
  PTTYCallback::Printf(PLOG_WARNING, "RenderWorldForView: no room in the preprocess ring for %s; step skipped\n", what);
}

// Gathers candidates run by run, copies them into one array sorted by score and lets m_build fill
// the occluder data. When the ring is full, candidates are left out or m_occluderData stays null,
// and the view is still culled against the frustum.
void SelectOccluders(PViewCullingState& s, const PWorld& world, const PCamera& camera) {
  const POccluderHooks& hooks = s_occluderHooks;
  if (!hooks.m_instanceClass || !hooks.m_select || !hooks.m_build) return;
  using POccluderGeometry::PSortedOccluder;
  PWorld::PObjectRunWalker runs(world, hooks.m_instanceClass);
  uint32_t total = 0;
  for (PWorld::PObjectRun run; runs.next(run);) {
    // allocateLinked adds the link's 16 bytes itself, so only the rest of the record is asked for,
    // plus one candidate slot per object.
    PBlockLink* link = s.allocateLinked(static_cast<uint32_t>(sizeof(POccluderRecord) - sizeof(PBlockLink)) +
                                            run.m_count * static_cast<uint32_t>(sizeof(PSortedOccluder)),
                                        s.m_occluderHead, s.m_occluderTail);
    if (!link) {
      NoRoom("occluder candidates");
      continue;
    }
    auto* record = reinterpret_cast<POccluderRecord*>(link);
    new (&record->m_candidates) POccluderGeometry::POccluderCandidates();
    record->m_candidates.setToExternalArrayWrapper(reinterpret_cast<PSortedOccluder*>(record + 1), run.m_count);
    hooks.m_select(record->m_candidates, run.m_first, run.m_count, run.m_stride, camera, nullptr);
    total += record->m_candidates.getCount();
  }
  if (total == 0) {
    PViewCullingState::ReleaseOccluderRecords(s.m_occluderHead, s.m_occluderTail);
    return;
  }
  PPreprocessRingBufferBlock* sortedBlock =
      s.m_ring.tryAllocateBusyBlock(total * static_cast<uint32_t>(sizeof(PSortedOccluder)));
  if (!sortedBlock) {
    NoRoom("the sorted occluders");
    PViewCullingState::ReleaseOccluderRecords(s.m_occluderHead, s.m_occluderTail);
    return;
  }
  auto* sorted = static_cast<PSortedOccluder*>(sortedBlock->data());
  PSortedOccluder* out = sorted;
  for (PBlockLink* l = s.m_occluderHead; l; l = l->m_next) {
    const auto* record = reinterpret_cast<const POccluderRecord*>(l);
    out = std::copy(record->m_candidates.begin(), record->m_candidates.end(), out);
  }
  // Released before the next allocation, which leaves more of the ring for the occluder data.
  PViewCullingState::ReleaseOccluderRecords(s.m_occluderHead, s.m_occluderTail);
  std::sort(sorted, out, [](const PSortedOccluder& a, const PSortedOccluder& b) { return a.m_score > b.m_score; });
  s.m_occluderBlock = s.m_ring.tryAllocateBusyBlock(static_cast<uint32_t>(sizeof(POccluderSelectionData)));
  if (!s.m_occluderBlock) {
    NoRoom("the occluder data");
  } else {
    auto* data = static_cast<POccluderSelectionData*>(s.m_occluderBlock->data());
    *data = POccluderSelectionData{};
    hooks.m_build(*data, sorted, out, camera);
    s.m_occluderData = data;
  }
  // Also reached when the data block could not be had. The array ends here, so the occluder data
  // must not point into it.
  sortedBlock->release();
}

// Builds a job inside a ring block of its own, or gives up with null after 251 tries and 250
// sleeps. Each failed try starts the queued jobs, so work goes on while this thread waits.
PCheckVisibleBoundsJob* AllocateJob(PViewCullingState& s) {
  for (int attempt = 0;; ++attempt) {
    if (PPreprocessRingBufferBlock* block =
            s.m_ring.tryAllocateBusyBlock(static_cast<uint32_t>(sizeof(PCheckVisibleBoundsJob))))
      return new (block->data()) PCheckVisibleBoundsJob(block);
    if (attempt == kJobBlockAttempts) return nullptr;
    s.m_pool.startJobs();
    PThread::Sleep(1);
  }
}

// Cuts each run into jobs that write to separate parts of one result block, so they need no lock.
// Where the ring has no room, the objects concerned are missing from this view.
void QueueJobs(PViewCullingState& s, const PWorld& world) {
  PWorld::PObjectRunWalker runs(world, PMeshInstanceBounds::GetClassDescriptor());
  for (PWorld::PObjectRun run; runs.next(run);) {
    PBlockLink* results = s.allocateLinked(run.m_count * static_cast<uint32_t>(sizeof(PVisibleMeshInstance)),
                                           s.m_resultHead, s.m_resultTail);
    if (!results) {
      NoRoom("visibility results");
      continue;
    }
    auto* slice = static_cast<PVisibleMeshInstance*>(results->data());
    const auto* first = reinterpret_cast<const unsigned char*>(PFromBase<PMeshInstanceBounds>(run.m_first));
    uint32_t done = 0, queued = 0;
    while (done < run.m_count) {
      PCheckVisibleBoundsJob* job = AllocateJob(s);
      if (!job) {
        NoRoom("visibility jobs");
        return;
      }
      // A run of 2 * kVisibilityJobSize + 1 objects gives two full jobs and one with a single
      // object.
      const uint32_t n = std::min(run.m_count - done, kVisibilityJobSize);
      job->m_firstObject = first + static_cast<size_t>(done) * run.m_stride;
      job->m_objectCount = n;
      job->m_stride = run.m_stride;
      std::copy(s.m_sortPlane, s.m_sortPlane + 4, job->m_sortPlane);
      job->m_resultsBegin = job->m_resultsEnd = slice + done;
      job->m_occluderData = s.m_occluderData;
      job->m_viewProjection = s.m_viewProjection;
      // Listed before the pool gets it, so cleanUp can wait for it. The fields are filled in by
      // now, as a worker may start at once.
      s.appendJob(job);
      s.m_pool.addJob(job);
      if (++queued % 2 == 0) s.m_pool.startJobs();
      done += n;
    }
  }
}

}  // namespace

PResult RenderWorldForView(PMeshInstanceListRenderer draw, void* renderer, const PWorld& world, const PCamera& camera,
                           void* contexts, int32_t order, PThreadPool* pool) {
  PViewCullingState s(PPreprocessRingBuffer::GetInstance(), pool ? *pool : *PThreadPool::GetGlobalThreadPool());
  s.m_viewProjection = &camera.m_viewProjectionMatrix;
  const float* v = camera.m_viewMatrix.m_elements;
  const float sign = order >= 0 ? -1.0f : 1.0f;
  // The plane is the third row of the view matrix, so a key is view-space z times sign. For order
  // >= 0, z = -2 and z = -10 give the keys 2 and 10, and the greater z is drawn first; a negative
  // order reverses this.
  s.m_sortPlane[0] = sign * v[11];  // X.z
  s.m_sortPlane[1] = sign * v[2];   // Y.z
  s.m_sortPlane[2] = sign * v[6];   // Z.z
  s.m_sortPlane[3] = sign * v[10];  // T.z

  // Has to come before QueueJobs, which copies m_occluderData into each job.
  SelectOccluders(s, world, camera);
  QueueJobs(s, world);

  // Collect: jobs without results go at once.
  uint32_t total = 0;
  for (PCheckVisibleBoundsJob** link = &s.m_jobHead; PCheckVisibleBoundsJob* job = *link;) {
    // The worker sets m_resultsEnd, so it is read only after the wait.
    s.m_pool.waitForJob(job);
    const auto n = static_cast<uint32_t>(job->m_resultsEnd - job->m_resultsBegin);
    // The merge reads m_cursor unchecked, so a job without results must not stay on the list.
    if (n == 0) {
      *link = job->m_nextJob;
      s.releaseJob(job);
      continue;
    }
    job->m_cursor = job->m_resultsBegin;
    total += n;
    link = &job->m_nextJob;
  }
  s.m_jobTail = nullptr;
  if (total == 0) return PE_NOERROR;

  PPreprocessRingBufferBlock* merged = s.m_ring.tryAllocateBusyBlock(total * static_cast<uint32_t>(sizeof(void*)));
  // Nothing is drawn in this case, yet the caller gets PE_NOERROR.
  if (!merged) {
    NoRoom("the merged instance list");
    return PE_NOERROR;
  }
  struct ReleaseOnExit {
    PPreprocessRingBufferBlock* block;
    ~ReleaseOnExit() { block->release(); }
  } mergedGuard{merged};  // also when the renderer throws
  auto* instances = static_cast<PMeshInstance**>(merged->data());
  PMeshInstance** out = instances;
  // Merge: the smallest next key wins, the earlier job on equal keys.
  while (s.m_jobHead) {
    // Each step scans the remaining jobs. With next keys 3, 1 and 1 the second job is taken, as
    // only a strictly smaller key moves best.
    PCheckVisibleBoundsJob** best = &s.m_jobHead;
    for (PCheckVisibleBoundsJob** link = &s.m_jobHead[0].m_nextJob; *link; link = &(*link)->m_nextJob)
      if ((*link)->m_cursor->m_key < (*best)->m_cursor->m_key) best = link;
    PCheckVisibleBoundsJob* job = *best;
    *out++ = job->m_cursor->m_meshInstance;
    if (++job->m_cursor == job->m_resultsEnd) {
      *best = job->m_nextJob;
      s.releaseJob(job);
    }
  }
  // The instance pointers are copied out by now, so the result blocks go back to the ring before
  // the renderer runs.
  PViewCullingState::ReleaseList(s.m_resultHead, s.m_resultTail);
  // The array lies in the merged block, so the renderer may use the range only until it returns.
  draw(renderer, instances, out, contexts);
  return PE_NOERROR;
}

}  // namespace PRendering
