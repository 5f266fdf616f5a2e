// Recording and submitting a frame of 2,048 sprites on the null GL table,
// beside a loop that only fills the same vertex data. Each sprite records
// the upload pair of its quad and a state command in place of its draw (the
// draw records need the shader classes). Not run by CTest.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Rendering/PRenderThread.h"
#include "Kavex/Rendering/PRenderer.h"

namespace {

constexpr int kSprites = 2048;
struct Vertex {
  float x, y, u, v;
  uint32_t color;
};

struct Frame {
  unsigned char* memory = static_cast<unsigned char*>(PMemory::Allocate(PRenderer::kCommandMemoryBytes, 16));
  std::unique_ptr<PRenderer> renderer;
  PDataBlockGL vertices;
  PIndexDataBlockGL indices;
  std::vector<Vertex> fill = std::vector<Vertex>(kSprites * 4);
  std::vector<uint16_t> index = std::vector<uint16_t>(kSprites * 6);
  Frame() {
    startRenderThread(PRenderThread::GetInstance());
    renderer = std::make_unique<PRenderer>(nullptr);
    renderer->initialize(memory, PRenderer::kArgumentBytes, PRenderer::kRecordBytes);
    vertices.m_dataSize = sizeof(Vertex) * 4 * kSprites;
    indices.m_dataSize = sizeof(uint16_t) * 6 * kSprites;
    vertices.setBufferCount(2);
  }
  ~Frame() {
    renderer->submitCommands();
    WaitForRenderThread();
    renderer->terminate();
    renderer.reset();
    PRenderThread::GetInstance().stop();
    PMemory::Free(memory);
  }
  void fillSprites() {
    for (int s = 0; s < kSprites; ++s) {
      const float x = static_cast<float>(s % 64), y = static_cast<float>(s / 64);
      Vertex* q = &fill[s * 4];
      q[0] = {x, y, 0, 0, 0xFFFFFFFFu};
      q[1] = {x + 1, y, 1, 0, 0xFFFFFFFFu};
      q[2] = {x, y + 1, 0, 1, 0xFFFFFFFFu};
      q[3] = {x + 1, y + 1, 1, 1, 0xFFFFFFFFu};
    }
  }
};

void BM_FillOnly(benchmark::State& state) {
  Frame frame;
  for (auto _ : state) {
    frame.fillSprites();
    benchmark::DoNotOptimize(frame.fill.data());
  }
}
BENCHMARK(BM_FillOnly)->Unit(benchmark::kMicrosecond);

// textureRuns = 1: one run for the frame; 2048: a texture change per sprite.
void BM_RecordAndSubmitFrame(benchmark::State& state) {
  Frame frame;
  const int runs = static_cast<int>(state.range(0));
  const int perRun = kSprites / runs;
  for (auto _ : state) {
    PRenderer& r = *frame.renderer;
    r.beginScene(kClearColor | kClearDepth);
    r.clear(kClearColor);
    frame.fillSprites();
    for (int run = 0; run < runs; ++run) {
      r.uploadVertexData(&frame.vertices, &frame.fill[run * perRun * 4], sizeof(Vertex) * 4 * perRun);
      r.uploadIndexData(&frame.indices, &frame.index[0], sizeof(uint16_t) * 6 * perRun);
      r.setBlendFunc(true, 6, 7);
    }
    r.endScene();
    r.swapBuffers();
    r.submitCommands();
  }
  WaitForRenderThread();
}
BENCHMARK(BM_RecordAndSubmitFrame)->Arg(1)->Arg(2048)->Unit(benchmark::kMicrosecond);

}  // namespace
