// A frame of a room with 2,048 sprite instances recorded and submitted with
// its draws, on the null GL table and the program layer's recording double:
// scene, clear, per texture run one upload pair and the run's segment draw
// (one pass), present. Beside it, a loop that only fills the same vertex
// buffer. Not run by CTest.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PRenderThread.h"
#include "Kavex/Rendering/PRenderer.h"
#include "Kavex/Rendering/PSegmentDraws.h"
#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "kxcg/CgStandIn.h"

namespace {

constexpr int kSprites = 2048;
struct Vertex {
  float x, y, u, v;
  uint32_t color;
};

struct Frame {
  unsigned char* memory = static_cast<unsigned char*>(PMemory::Allocate(PRenderer::kCommandMemoryBytes, 16));
  std::unique_ptr<PRenderer> renderer;
  kxcg::CgRecorder cg;
  PShader shader;
  PMeshSegmentGL segment;
  std::vector<Vertex> fill = std::vector<Vertex>(kSprites * 4);
  std::vector<uint16_t> index = std::vector<uint16_t>(kSprites * 6);
  Frame() {
    startRenderThread(PRenderThread::GetInstance());
    renderer = std::make_unique<PRenderer>(nullptr);
    renderer->initialize(memory, PRenderer::kArgumentBytes, PRenderer::kRecordBytes);
    shader.m_passes.resize(1);
    PShaderStreamDefinition stream;
    stream.m_bufferLoc.m_offset = 16;
    shader.m_streamDefinitionsForPasses.add(stream);
    segment.m_primitiveType = 2;
    segment.m_vertexData.resize(1);
    PDataBlockGL& vertices = segment.m_vertexData[0];
    vertices.setLayout(sizeof(Vertex), 4 * kSprites, 1);
    vertices.m_dataSize = sizeof(Vertex) * 4 * kSprites;
    vertices.setBufferCount(2);
    segment.m_indexData.m_dataSize = sizeof(uint16_t) * 6 * kSprites;
    segment.m_indexData.m_elementCount = 6 * kSprites;
    segment.m_indexData.m_type = 12;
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
  // The segment block of one run: its size, then the vertex stream binding.
  void* segmentBlock() {
    PRenderCommand* unused = nullptr;
    void* block = nullptr;
    (void)unused;
    if (renderer->allocateCommand(48, &unused, &block) != PE_NOERROR || !block) return nullptr;
    unused->m_type = CMD_NOP;
    auto* words = static_cast<uint32_t*>(block);
    words[0] = 48;
    auto* binding = reinterpret_cast<PShaderParameterCaptureBufferStream*>(static_cast<unsigned char*>(block) + 16);
    binding->m_dataBlock = &segment.m_vertexData[0];
    binding->m_vertexStream = &segment.m_vertexData[0].m_streams[0];
    binding->m_bufferIndex = segment.m_vertexData[0].m_currentBufferIndex;
    return block;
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

// Argument: texture runs per frame (1: one texture; 2048: a texture change per sprite).
void BM_RecordFrameWithDraws(benchmark::State& state) {
  Frame frame;
  const int runs = static_cast<int>(state.range(0));
  const int perRun = kSprites / runs;
  for (auto _ : state) {
    PRenderer& r = *frame.renderer;
    r.beginScene(kClearColor | kClearDepth);
    r.clear(kClearColor);
    frame.fillSprites();
    for (int run = 0; run < runs; ++run) {
      r.uploadVertexData(&frame.segment.m_vertexData[0], &frame.fill[run * perRun * 4], sizeof(Vertex) * 4 * perRun);
      r.uploadIndexData(&frame.segment.m_indexData, &frame.index[0], sizeof(uint16_t) * 6 * perRun);
      PSegmentDrawSets sets;
      sets.m_sets[3] = frame.segmentBlock();
      r.recordSegmentDraws(frame.shader, nullptr, frame.segment, 0, sets, 0);
    }
    r.endScene();
    r.swapBuffers();
    r.submitCommands();
  }
  WaitForRenderThread();
}
BENCHMARK(BM_RecordFrameWithDraws)->Arg(1)->Arg(2048)->Unit(benchmark::kMicrosecond);

}  // namespace
