// Writing a 2,048-quad vertex block (36-byte vertices) through a ring of two
// GL buffers (wait, map, write, unmap, the render-interface lock held)
// beside writing the same bytes to plain memory. Needs a display (run it
// under xvfb-run); not run by CTest.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PGLContextHelper.h"
#include "Kavex/Rendering/PRenderInterface.h"

namespace {

constexpr uint32_t kQuads = 2048;
struct Vertex {  // 36 bytes: position, texture coordinates, colour, colour mask
  float x, y, z;
  float u, v;
  uint32_t color;
  float mask[3];
};
static_assert(sizeof(Vertex) == 36);

void FillQuads(void* target, uint32_t frame) {
  auto* out = static_cast<Vertex*>(target);
  for (uint32_t q = 0; q < kQuads; ++q) {
    const float x = static_cast<float>(q % 64) * 8.0f + static_cast<float>(frame & 7);
    const float y = static_cast<float>(q / 64) * 8.0f;
    const float corners[4][2] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}};
    for (int c = 0; c < 4; ++c) {
      Vertex& v = out[q * 4 + c];
      v.x = x + corners[c][0];
      v.y = y + corners[c][1];
      v.z = 0.0f;
      v.u = corners[c][0] / 8.0f;
      v.v = corners[c][1] / 8.0f;
      v.color = 0xFFFFFFFFu;
      v.mask[0] = v.mask[1] = v.mask[2] = 1.0f;
    }
  }
}

struct LiveContext {
  PGLWindowRecord window{};
  bool ok = false;
  LiveContext() {
    std::string error;
    if (PGLContextHelper::OpenWindow("ring", 16, 16, false, &window, &error) != PE_NOERROR) {
      fprintf(stderr, "no window: %s\n", error.c_str());
      return;
    }
    const PGLDispatch* live = PGL::LoadFromCurrentContext(&error);
    if (!live) return;
    PGL::Install(live);
    PGLContextHelper::MakeCurrent(window.m_view, nullptr);
    PRenderInterfaceLock lock;
    ok = PRenderInterface::GetInstance().initialize(&window) == PE_NOERROR;
  }
  static LiveContext& Get() {
    static LiveContext context;
    return context;
  }
};

// One write: wait for the next entry, map it, write the quads, unmap.
bool WriteOnce(PDataBlockGL& block, uint32_t frame) {
  PRenderInterfaceLock lock;
  PDataBlockMapping mapping;
  uint32_t entry = 0;
  if (block.beginWrite(mapping, entry) != PE_NOERROR) return false;
  FillQuads(mapping.m_address, frame);
  block.endWrite(entry);
  return true;
}

// Argument 0: an outer lock is held across the run, as by an owner that
// writes its blocks under one lock per frame; 1: each write takes the
// outermost lock itself (which makes the context current and clears it).
void BM_RingOfTwo(benchmark::State& state) {
  if (!LiveContext::Get().ok) {
    state.SkipWithError("no GL context");
    return;
  }
  PDataBlockGL block;
  block.setLayout(sizeof(Vertex), kQuads * 4, 1);
  block.setBufferCount(2);
  uint32_t frame = 0;
  {
    std::optional<PRenderInterfaceLock> outer;
    if (state.range(0) == 0) outer.emplace();
    for (auto _ : state) {
      if (!WriteOnce(block, frame++)) {
        state.SkipWithError("map failed");
        break;
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kQuads * 4 * sizeof(Vertex));
  block.releaseBuffers();
}
BENCHMARK(BM_RingOfTwo)->Arg(0)->Arg(1);

void BM_PlainMemory(benchmark::State& state) {
  std::vector<Vertex> memory(kQuads * 4);
  uint32_t frame = 0;
  for (auto _ : state) {
    FillQuads(memory.data(), frame++);
    benchmark::DoNotOptimize(memory.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kQuads * 4 * sizeof(Vertex));
}
BENCHMARK(BM_PlainMemory);

}  // namespace
