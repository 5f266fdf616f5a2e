// One view of a world of mesh-instance bounds: culling jobs, per-job sorts
// and the merge, on the immediate pool and on three workers. Half of the
// bounds lie outside the view. Not run by CTest.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PVisibility.h"
#include "Kavex/Rendering/PWorld.h"

namespace {

// Takes the renderer's place and notes how many instances were handed over. It never follows the
// pointers, which is what permits the made-up ones in Scene.
struct Sink {
  size_t drawn = 0;
  void renderMeshInstances(PMeshInstance* const* first, PMeshInstance* const* last, int*) {
    drawn = static_cast<size_t>(last - first);
  }
};

struct Scene {
  explicit Scene(uint32_t count) {
    ring.resize(4u << 20);
    PPreprocessRingBuffer::GetInstance().setStorage(ring.data(), static_cast<uint32_t>(ring.size()));
    // The descriptor is bound before the cluster is asked to create objects of the class.
    PMeshInstanceBounds::BindClassDescriptor();
    world.initializeGroups();
    auto* b = PFromBase<PMeshInstanceBounds>(cluster.create(count, PMeshInstanceBounds::GetClassDescriptor()));
    for (uint32_t i = 0; i < count; ++i) {
      // Rows of 100, each one unit deeper. Bound 251 sits at x = 1, z = -4 and stays in view; its
      // neighbour 250 moves from x = 0 to 5000.
      const float x = static_cast<float>(i % 100) - 50.0f, z = -2.0f - static_cast<float>(i / 100);
      b[i].m_min[0] = (i % 2) ? x : x + 5000.0f;  // every other one far aside
      b[i].m_min[1] = -0.5f, b[i].m_min[2] = z;
      b[i].m_size[0] = b[i].m_size[1] = b[i].m_size[2] = 1.0f;
      // Distinct non-null values that serve as identities only and must not be dereferenced.
      b[i].m_meshInstance = reinterpret_cast<PMeshInstance*>(uintptr_t{16} * (i + 1));
    }
    world.addCluster(&cluster);
    // Leaves out any view transform: the camera sits at the origin and looks along negative z,
    // where the bounds are.
    camera.m_viewProjectionMatrix = camera.m_projectionMatrix;
  }
  // The cluster is destroyed before the world, so it has to leave the world first.
  ~Scene() {
    world.removeCluster(&cluster);
    PPreprocessRingBuffer::GetInstance().setStorage(nullptr, 0);
  }
  std::vector<unsigned char> ring;
  PWorld world;
  PCluster cluster;
  PCameraPerspective camera;
};

void View(benchmark::State& state, PThreadPool* pool) {
  Scene scene(static_cast<uint32_t>(state.range(0)));
  Sink sink;
  // A placeholder to match the sink's int pointer parameter; zero contexts are passed with it.
  int contexts = 0;
  for (auto _ : state) {
    PRendering::RenderWorldForView(sink, scene.world, scene.camera, &contexts, 0, pool);
    benchmark::DoNotOptimize(sink.drawn);
  }
  state.counters["drawn"] = static_cast<double>(sink.drawn);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ViewImmediate(benchmark::State& state) { View(state, &PThreadPoolImmediate::GetInstance()); }
BENCHMARK(BM_ViewImmediate)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ViewThreeWorkers(benchmark::State& state) {
  // Static because the library calls this function repeatedly: the workers start once and serve
  // all later runs.
  static PThreadPoolWorkStealing pool(3, 256);
  static const bool started = pool.initialize() == PE_NOERROR;
  if (!started) {
    state.SkipWithError("no workers");
    return;
  }
  View(state, &pool);
}
BENCHMARK(BM_ViewThreeWorkers)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
