// Visibility of a world's mesh instances for one view: clip tests, jobs,
// depth order, occluders, ring exhaustion and no heap use.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PVisibility.h"
#include "Kavex/Rendering/PWorld.h"
#include "Kavex/Rendering/PWorldMatrix.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KX_COUNT_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define KX_COUNT_MALLOC 0
#endif
#endif
#ifndef KX_COUNT_MALLOC
#define KX_COUNT_MALLOC 1
#endif

#if KX_COUNT_MALLOC
namespace {
std::atomic<bool> g_countMalloc{false};
std::atomic<int> g_mallocCalls{0};
}  // namespace
extern "C" void* __libc_malloc(size_t size);
extern "C" void* malloc(size_t size) {
  if (g_countMalloc.load(std::memory_order_relaxed)) g_mallocCalls.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
#endif

using qmt::Vectormath::Scalar::Aos::Vector3;
using qmt::Vectormath::Scalar::Aos::Vector4;

namespace {

// Mesh instances are only compared by address here.
PMeshInstance* Instance(uintptr_t i) { return reinterpret_cast<PMeshInstance*>(0x1000 + 16 * i); }

struct RecordingRenderer {
  int calls = 0;
  std::vector<PMeshInstance*> drawn;
  void* contexts = nullptr;
  void renderMeshInstances(PMeshInstance* const* first, PMeshInstance* const* last, int* c) {
    ++calls;
    drawn.assign(first, last);
    contexts = c;
  }
};

// Runs every job at once and records the pool calls in order: 'a' add, 's' start, 'w' wait.
class RecordingPool : public PThreadPoolImmediate {
 public:
  void addJob(PThreadPoolJob* job) override {
    calls.push_back('a');
    PThreadPoolImmediate::addJob(job);
  }
  void startJobs() override { calls.push_back('s'); }
  void waitForJob(PThreadPoolJob*) override { calls.push_back('w'); }
  std::string calls;
};

void Plane(PMatrix4& m, int i, float nx, float ny, float nz, float d) {
  m.m_elements[i] = nx, m.m_elements[4 + i] = ny, m.m_elements[8 + i] = nz, m.m_elements[12 + i] = d;
}

TEST(Visibility, ClipOutcodes) {
  struct Row {
    const char* what;
    float pts[8][4];
    uint32_t code;
  };
  const float nan = std::nanf("");
  const Row rows[] = {
      {"all beyond x > w", {{2, 0, 0, 1}, {3, 0, 0, 1}, {2, 1, 0, 1}, {5, -1, 0, 1}, {2, 0, .5f, 1}, {9, 0, 0, 1},
                            {2, 0, 0, 1}, {1.5f, 0, 0, 1}}, 1},
      {"all beyond x > w and z < -w", {{2, 0, -2, 1}, {3, 0, -2, 1}, {2, 1, -2, 1}, {5, -1, -2, 1}, {2, 0, -3, 1},
                                       {9, 0, -2, 1}, {2, 0, -2, 1}, {1.5f, 0, -2, 1}}, 1 | 32},
      {"spread over both sides of every plane (a diagonal miss)",
       {{2, 0, 0, 1}, {-2, 0, 0, 1}, {0, 2, 0, 1}, {0, -2, 0, 1}, {0, 0, 2, 1}, {0, 0, -2, 1}, {2, 2, 2, 1},
        {-2, -2, -2, 1}}, 0},
      {"inside", {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1},
                  {0, 0, 0, 1}}, 0},
      {"one NaN point sets no bit", {{nan, 0, 0, 1}, {3, 0, 0, 1}, {2, 1, 0, 1}, {5, -1, 0, 1}, {2, 0, .5f, 1},
                                    {9, 0, 0, 1}, {2, 0, 0, 1}, {1.5f, 0, 0, 1}}, 0},
  };
  for (const Row& r : rows) {
    Vector4 p[8];
    for (int i = 0; i < 8; ++i) p[i] = Vector4(r.pts[i][0], r.pts[i][1], r.pts[i][2], r.pts[i][3]);
    EXPECT_EQ(KavexClip8Fast(p), r.code) << r.what;
  }
}

TEST(Visibility, OccluderClip) {
  // One plane set: the slab -10 <= x <= 10 (two planes) and two planes that
  // every point passes. Occluder planes: a box counts as in front when a
  // corner has z >= -50.
  PMatrix4 set;
  Plane(set, 0, 1, 0, 0, -10);   // x >= -10
  Plane(set, 1, -1, 0, 0, -10);  // x <= 10
  Plane(set, 2, 0, 0, 0, -1);
  Plane(set, 3, 0, 0, 0, -1);
  PMatrix4 front;
  for (int i = 0; i < 4; ++i) Plane(front, i, 0, 0, 1, -50);
  PMatrix4 identity;
  SetMatrix4Identity(identity);
  PMatrix4 shifted;
  SetMatrix4Identity(shifted);
  shifted.m_elements[12] = 8;

  struct Row {
    const char* what;
    Vector3 min, size;
    const PMatrix4* world;
    int result;
  };
  const Row rows[] = {
      {"inside the set, all behind the occluder", {-1, -1, -70}, {2, 2, 5}, &identity, 0},
      {"inside the set, one corner in front", {-1, -1, -52}, {2, 2, 5}, &identity, 1},
      {"partly outside one plane of the set", {9, -1, -70}, {2, 2, 5}, &identity, -1},
      {"moved out of the set by its world matrix", {-1, -1, -70}, {4, 2, 5}, &shifted, -1},
  };
  for (const Row& r : rows)
    EXPECT_EQ(POccluderSelectionData::Clip(&set, &set + 1, front, r.min, r.size, *r.world), r.result) << r.what;
}

// A world of bounds placed along the view axis, one unit apart.
class VisibilityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    storage.resize(kRing + 16);
    ring().setStorage(Aligned(), kRing);
    PMeshInstanceBounds::BindClassDescriptor();
    ASSERT_EQ(world.initializeGroups(), PE_NOERROR);
    // Camera at the origin looking down -Z: identity view.
    camera.m_nearPlane = 0.5f;
    camera.m_farPlane = 1000.0f;
    camera.perspectiveProjection(camera.m_projectionMatrix);
    camera.m_viewProjectionMatrix = camera.m_projectionMatrix;
    world.addCluster(&cluster);
  }
  void TearDown() override {
    world.removeCluster(&cluster);
    EXPECT_TRUE(ring().isEmpty()) << "every ring block released";
    ring().setStorage(nullptr, 0);
    PRendering::SetOccluderHooks({});
  }
  static PPreprocessRingBuffer& ring() { return PPreprocessRingBuffer::GetInstance(); }
  void* Aligned() { return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(storage.data()) + 15) & ~uintptr_t(15)); }

  // n bounds of size 1 centred on (0, 0, -(first + i) - 2); instance i + base.
  PMeshInstanceBounds* AddBounds(uint32_t n, uint32_t base) {
    auto* b = PFromBase<PMeshInstanceBounds>(cluster.create(n, PMeshInstanceBounds::GetClassDescriptor()));
    for (uint32_t i = 0; i < n; ++i) {
      b[i].m_min[0] = -0.5f, b[i].m_min[1] = -0.5f, b[i].m_min[2] = -static_cast<float>(base + i) - 2.5f;
      b[i].m_size[0] = b[i].m_size[1] = b[i].m_size[2] = 1.0f;
      b[i].m_meshInstance = Instance(base + i);
    }
    return b;
  }
  std::vector<PMeshInstance*> Range(uint32_t from, uint32_t to) {  // inclusive, either direction
    std::vector<PMeshInstance*> v;
    for (uint32_t i = from;; i += (from <= to ? 1 : -1)) {
      v.push_back(Instance(i));
      if (i == to) break;
    }
    return v;
  }

  static constexpr uint32_t kRing = 64 * 1024;
  std::vector<unsigned char> storage;
  PWorld world;
  PCluster cluster;
  PCameraPerspective camera;
  RecordingRenderer renderer;
  int contexts = 0;
};

TEST_F(VisibilityTest, JobsOfAHundredAndDepthOrderBothWays) {
  PMeshInstanceBounds* b = AddBounds(250, 0);
  b[7].m_meshInstance = nullptr;  // hidden: never drawn
  RecordingPool pool;
  ASSERT_EQ(PRendering::RenderWorldForView(renderer, world, camera, &contexts, 0, &pool), PE_NOERROR);
  EXPECT_EQ(pool.calls, "aasa" "www") << "three jobs (100, 100, 50), started after the second";
  std::vector<PMeshInstance*> nearFirst = Range(0, 249);
  nearFirst.erase(nearFirst.begin() + 7);
  EXPECT_EQ(renderer.drawn, nearFirst);
  EXPECT_EQ(renderer.calls, 1);
  EXPECT_EQ(renderer.contexts, &contexts);

  ASSERT_EQ(PRendering::RenderWorldForView(renderer, world, camera, &contexts, -1, &pool), PE_NOERROR);
  EXPECT_EQ(renderer.drawn, std::vector<PMeshInstance*>(nearFirst.rbegin(), nearFirst.rend()));
}

TEST_F(VisibilityTest, CullsByTheViewWithWorldMatricesOnBothPools) {
  AddBounds(20, 0);
  PMeshInstanceBounds* behind = AddBounds(5, 100);
  PWorldMatrix turned;  // moves these five behind the camera
  turned.m_matrix.m_elements[10] = 200.0f;
  for (int i = 0; i < 5; ++i) behind[i].m_worldMatrix = &turned;
  PMeshInstanceBounds* aside = AddBounds(3, 200);
  for (int i = 0; i < 3; ++i) aside[i].m_min[0] = 500.0f;  // far to the right
  PMeshInstanceBounds* far = AddBounds(2, 300);
  far[0].m_min[2] = -2000.0f;  // beyond the far plane
  far[1].m_worldMatrix = &turned;
  far[1].m_min[2] = -1000.0f;  // brought back inside by its world matrix: z = -800

  PThreadPoolWorkStealing stealing(2, 8);
  ASSERT_EQ(stealing.initialize(), PE_NOERROR);
  std::vector<PMeshInstance*> want = Range(0, 19);
  want.push_back(Instance(301));
  for (PThreadPool* pool : {static_cast<PThreadPool*>(&PThreadPoolImmediate::GetInstance()),
                            static_cast<PThreadPool*>(&stealing)}) {
    renderer = RecordingRenderer();
    PRendering::RenderWorldForView(renderer, world, camera, &contexts, 0, pool);
    EXPECT_EQ(renderer.drawn, want);
  }
  stealing.terminate();
}

TEST_F(VisibilityTest, NothingVisibleCallsNoRenderer) {
  RecordingPool pool;
  PRendering::RenderWorldForView(renderer, world, camera, &contexts, 0, &pool);
  EXPECT_EQ(renderer.calls, 0) << "an empty world";
  PMeshInstanceBounds* b = AddBounds(3, 0);
  for (int i = 0; i < 3; ++i) b[i].m_meshInstance = nullptr;
  PRendering::RenderWorldForView(renderer, world, camera, &contexts, 0, &pool);
  EXPECT_EQ(renderer.calls, 0) << "only hidden bounds";
}

TEST_F(VisibilityTest, OccludersHideWhatIsBehindTheBest) {
  AddBounds(100, 0);
  struct Occluder : PBase {
    float score = 0;
    uint32_t pad = 0;
    static PClassDescriptor* GetClassDescriptor() {
      static PClassDescriptorConcrete<Occluder> d("VisibilityTestOccluder", PBase::GetClassDescriptor());
      return &d;
    }
  };
  world.removeCluster(&cluster);
  ASSERT_EQ(world.initializeGroups(), PE_NOERROR);
  world.addCluster(&cluster);
  auto* occluders = PFromBase<Occluder>(cluster.create(3, Occluder::GetClassDescriptor()));
  occluders[0].score = 1, occluders[1].score = 30, occluders[2].score = 2;
  static const Occluder* s_best;
  s_best = nullptr;
  POccluderHooks hooks;
  hooks.m_instanceClass = Occluder::GetClassDescriptor();
  hooks.m_select = [](POccluderGeometry::POccluderCandidates& out, const PBase* first, uint32_t count, uint32_t stride,
                      const PCamera&, void*) -> PResult {
    if (out.getCount() < count) return PE_NOERROR;  // the pass gives room for the run
    for (uint32_t i = 0; i < count; ++i) {
      const auto* o = reinterpret_cast<const Occluder*>(reinterpret_cast<const unsigned char*>(first) + i * stride);
      out.m_els[i] = {o, o->score};
    }
    out.m_count = count | (out.m_count & 0x80000000u);
    return PE_NOERROR;
  };
  hooks.m_build = [](POccluderSelectionData& out, const POccluderGeometry::PSortedOccluder* first,
                     const POccluderGeometry::PSortedOccluder* last, const PCamera&) {
    ASSERT_EQ(last - first, 3);
    s_best = static_cast<const Occluder*>(first->m_instance);
    out.m_planeSetCounts[0] = 1;
    for (int i = 0; i < 4; ++i) Plane(out.m_planeSets[0], i, 0, 0, 0, -1);      // every box inside
    for (int i = 0; i < 4; ++i) Plane(out.m_occluderPlanes[0], i, 0, 0, 1, -50);  // hidden beyond z = -50
  };
  PRendering::SetOccluderHooks(hooks);
  RecordingPool pool;
  PRendering::RenderWorldForView(renderer, world, camera, &contexts, 0, &pool);
  EXPECT_EQ(s_best, &occluders[1]) << "candidates sorted best first";
  EXPECT_EQ(renderer.drawn, Range(0, 48)) << "boxes reaching z >= -50 stay";
}

TEST_F(VisibilityTest, NoRoomInTheRingSkipsSafely) {
  AddBounds(250, 0);
  RecordingPool pool;
  struct Row {
    const char* what;
    uint32_t ringBytes;
    bool drawn;
  };
  // 250 results take 4016 bytes; each job block about 112; the merged list 2000.
  const Row rows[] = {
      {"no ring at all", 0, false},
      {"results never fit", 2048, false},
      {"results fit, the merged list does not", 4096 + 512, false},
      {"everything fits", 8192, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ring().setStorage(r.ringBytes ? Aligned() : nullptr, r.ringBytes);
    renderer = RecordingRenderer();
    EXPECT_EQ(PRendering::RenderWorldForView(renderer, world, camera, &contexts, 0, &pool), PE_NOERROR);
    EXPECT_EQ(renderer.calls, r.drawn ? 1 : 0);
    if (r.drawn) {
      EXPECT_EQ(renderer.drawn.size(), 250u);
    }
    if (r.ringBytes) {
      EXPECT_TRUE(ring().isEmpty());
    }
  }
  ring().setStorage(Aligned(), kRing);
}

TEST_F(VisibilityTest, NoHeapAllocationPerView) {
#if !KX_COUNT_MALLOC
  GTEST_SKIP() << "malloc is the sanitizer's here";
#else
  AddBounds(250, 0);
  PThreadPoolWorkStealing stealing(2, 8);
  ASSERT_EQ(stealing.initialize(), PE_NOERROR);
  PRendering::RenderWorldForView(renderer, world, camera, &contexts, 0, &stealing);
  renderer.drawn.reserve(1024);
  g_mallocCalls = 0;
  g_countMalloc = true;
  for (int i = 0; i < 5; ++i) PRendering::RenderWorldForView(renderer, world, camera, &contexts, 0, &stealing);
  g_countMalloc = false;
  EXPECT_EQ(g_mallocCalls.load(), 0);
  EXPECT_EQ(renderer.drawn.size(), 250u);
  stealing.terminate();
#endif
}

}  // namespace
