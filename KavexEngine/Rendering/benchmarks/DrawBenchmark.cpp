// A frame of a room with 2,048 sprite instances recorded and submitted with
// its draws, on the null GL table and the program layer's recording double:
// scene, clear, per texture run one upload pair and the run's draw (a
// segment draw, or renderMeshInstance), present. Beside it, a loop that only fills the same vertex
// buffer. Not run by CTest.
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/Core/PThreadPool.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PRenderThread.h"
#include "Kavex/Rendering/PRenderer.h"
#include "Kavex/Rendering/PSegmentDraws.h"
#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"
#include "Kavex/Rendering/PTypeID.h"
#include "clusterwriter/EffectBuilder.h"
#include "kxcg/CgStandIn.h"

namespace {

constexpr int kSprites = 2048;
// Four floats and a packed colour make 20 bytes, and sizeof(Vertex) serves as the stride of the
// vertex block.
struct Vertex {
  float x, y, u, v;
  uint32_t color;
};

// Owns the render thread's running time, the command memory and one segment big enough for all
// sprites. Both are set up in the constructor and released in the destructor, so a benchmark needs
// just one local Frame, declared before whatever uses it.
struct Frame {
  unsigned char* memory = static_cast<unsigned char*>(PMemory::Allocate(PRenderer::kCommandMemoryBytes, 16));
  std::unique_ptr<PRenderer> renderer;
  kxcg::CgRecorder cg;
  PShader shader;
  PMeshSegmentGL segment;
  std::vector<Vertex> fill = std::vector<Vertex>(kSprites * 4);
  // Six indices per quad. With 8,192 vertices the highest possible index is 8191, so 16 bits are
  // enough. Nothing here writes the elements, so each upload passes zeros.
  std::vector<uint16_t> index = std::vector<uint16_t>(kSprites * 6);
  Frame() {
    startRenderThread(PRenderThread::GetInstance());
    renderer = std::make_unique<PRenderer>(nullptr);
    renderer->initialize(memory, PRenderer::kArgumentBytes, PRenderer::kRecordBytes);
    shader.m_passes.resize(1);
    PShaderStreamDefinition stream;
    // Must equal the byte offset at which segmentBlock() places its stream binding.
    stream.m_bufferLoc.m_offset = 16;
    shader.m_streamDefinitionsForPasses.add(stream);
    segment.m_primitiveType = 2;
    segment.m_vertexData.resize(1);
    PDataBlockGL& vertices = segment.m_vertexData[0];
    vertices.setLayout(sizeof(Vertex), 4 * kSprites, 1);
    vertices.m_dataSize = sizeof(Vertex) * 4 * kSprites;
    // With two buffers the current index can differ from frame to frame, so segmentBlock() reads
    // it anew for each run.
    vertices.setBufferCount(2);
    segment.m_indexData.m_dataSize = sizeof(uint16_t) * 6 * kSprites;
    segment.m_indexData.m_elementCount = 6 * kSprites;
    // The 16-bit index type, in step with the uint16_t elements counted in m_dataSize.
    segment.m_indexData.m_type = 12;
  }
  // The order matters: leftover commands are submitted and waited for while the renderer still
  // exists, then the renderer goes, then the thread stops. The command memory is freed last
  // because the renderer was initialized on it.
  ~Frame() {
    renderer->submitCommands();
    WaitForRenderThread();
    renderer->terminate();
    renderer.reset();
    PRenderThread::GetInstance().stop();
    PMemory::Free(memory);
  }
  void fillSprites() {
    // Sprites form a grid 64 wide and 32 high, each a unit quad. Sprite 65 lands at x = 1, y = 1
    // and fills vertices 260 to 263.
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
    // One allocation yields both a command record and 48 bytes of argument space. Only the space
    // is wanted, so the record is typed CMD_NOP and the bytes are handed to the draw recorded
    // next. A failed allocation returns null.
    if (renderer->allocateCommand(48, &unused, &block) != PE_NOERROR || !block) return nullptr;
    unused->m_type = CMD_NOP;
    auto* words = static_cast<uint32_t*>(block);
    words[0] = 48;
    // Byte 16 matches m_offset in the stream definition set up by the constructor. The binding has
    // the remaining 32 bytes of the block.
    auto* binding = reinterpret_cast<PShaderParameterCaptureBufferStream*>(static_cast<unsigned char*>(block) + 16);
    binding->m_dataBlock = &segment.m_vertexData[0];
    binding->m_vertexStream = &segment.m_vertexData[0].m_streams[0];
    // Copied by value at this moment, so the block has to be built after the run's vertex upload
    // to name the buffer that is current for the draw.
    binding->m_bufferIndex = segment.m_vertexData[0].m_currentBufferIndex;
    return block;
  }
};

// CPU time of every thread of the process (the recording thread and the
// render thread together), in microseconds.
double ProcessCpuMicroseconds() {
  timespec t{};
  // The process clock sums the time of all threads, unlike a thread clock. Two seconds and 500,000
  // ns come out as 2,000,500 microseconds.
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Reports the CPU time both threads spent per frame: the wall time of a
// two-thread pipeline also holds the waits for each other.
class BothThreadsCpu {
 public:
  // Timing starts at construction, so declare it after the setup that should stay out of the
  // figure, and after the Frame, so that it is destroyed before the Frame's teardown begins.
  explicit BothThreadsCpu(benchmark::State& state) : m_state(state), m_start(ProcessCpuMicroseconds()) {}
  ~BothThreadsCpu() {
    // kAvgIterations divides the total by the iteration count: 5,000 microseconds over 100 frames
    // are reported as 50.
    m_state.counters["cpu_both_threads_us"] =
        benchmark::Counter(ProcessCpuMicroseconds() - m_start, benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& m_state;
  double m_start;
};

void BM_FillOnly(benchmark::State& state) {
  Frame frame;
  for (auto _ : state) {
    frame.fillSprites();
    // Makes the filled memory count as used, so the compiler can't discard the stores being
    // measured.
    benchmark::DoNotOptimize(frame.fill.data());
  }
}
BENCHMARK(BM_FillOnly)->Unit(benchmark::kMicrosecond);

// Argument: texture runs per frame (1: one texture; 2048: a texture change per sprite).
void BM_RecordFrameWithDraws(benchmark::State& state) {
  Frame frame;
  const int runs = static_cast<int>(state.range(0));
  // Integer division: the run count must divide 2,048. Three runs would give 682 sprites each and
  // leave two of them unrecorded.
  const int perRun = kSprites / runs;
  BothThreadsCpu cpu(state);
  for (auto _ : state) {
    PRenderer& r = *frame.renderer;
    r.beginScene(kClearColor | kClearDepth);
    r.clear(kClearColor);
    frame.fillSprites();
    for (int run = 0; run < runs; ++run) {
      // Each sprite has four vertices. With 2,048 runs, run 5 starts at vertex 20 and uploads 80
      // bytes; with one run the whole 163,840 bytes go at once.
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
  // The render thread may still be working on the last frames. Waiting here, before cpu is
  // destroyed, puts their time into the counter.
  WaitForRenderThread();
}
BENCHMARK(BM_RecordFrameWithDraws)->Arg(1)->Arg(2048)->Unit(benchmark::kMicrosecond);

// The same frame through mesh instances: per run one upload pair and
// renderMeshInstance with the run's material (an effect-builder effect; a
// material per run stands for the run's texture).
void BM_RecordFrameWithMeshInstances(benchmark::State& state) {
  Frame frame;
  kxcw::EffectPassDesc pass;
  pass.vertexSource = "attribute vec2 position; void main() { gl_Position = vec4(position, 0.0, 1.0); }";
  pass.fragmentSource = "uniform vec4 tint; void main() { gl_FragColor = tint; }";
  pass.streams = {{"position", PTYPEID_FLOAT32X2}};
  pass.parameters = {{"tint", 64, PTYPEID_FLOAT32X4, 0, 1, kxcw::Stage::Fragment}};
  kxcw::EffectDesc desc;
  desc.variants.push_back({{}, {pass}});
  std::string error;
  auto effect = kxcw::BuildEffect(desc, error);
  if (!effect) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The effect's stream and the mesh's vertex stream further down get the same render data type,
  // which ties the shader input to the vertex data.
  effect->variants[0]->m_sceneRenderPasses[0].m_shaders[0].m_streamDefinitionsForPasses[0].m_renderType =
      &PRenderDataType::s_vertex;
  const int runs = static_cast<int>(state.range(0));
  const int perRun = kSprites / runs;
  PCluster cluster;
  // Declared after the cluster that their materials are created in, so the sets are destroyed
  // first.
  std::vector<PMaterialSet> materials(runs);
  for (PMaterialSet& set : materials) {
    set.m_materials.resizeWithPreserve(1);
    set.m_materials[0] = PMaterial::CreateInCluster(effect->variants[0].get(), &cluster);
  }
  PMesh mesh;
  mesh.m_meshSegments.resize(1);
  PMeshSegment& segment = mesh.m_meshSegments[0];
  segment.m_primitiveType = 2;
  segment.m_vertexData.resize(1);
  PDataBlockGL& vertices = segment.m_vertexData[0];
  // The layout and the index count describe one run, while the data sizes cover the whole frame.
  // At 2,048 runs a draw has 4 vertices and 6 indices.
  vertices.setLayout(sizeof(Vertex), 4 * perRun, 1);
  vertices.m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
  vertices.m_dataSize = sizeof(Vertex) * 4 * kSprites;
  vertices.setBufferCount(2);
  segment.m_indexData.m_dataSize = sizeof(uint16_t) * 6 * kSprites;
  segment.m_indexData.m_elementCount = 6 * perRun;
  segment.m_indexData.m_type = 12;
  PMeshInstance sprites(&mesh);
  BothThreadsCpu cpu(state);
  for (auto _ : state) {
    PRenderer& r = *frame.renderer;
    r.beginScene(kClearColor | kClearDepth);
    r.clear(kClearColor);
    // Looked up by name in each frame, so the cost of Find is part of the measured time.
    r.setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
    frame.fillSprites();
    for (int run = 0; run < runs; ++run) {
      r.uploadVertexData(&vertices, &frame.fill[run * perRun * 4], sizeof(Vertex) * 4 * perRun);
      r.uploadIndexData(&segment.m_indexData, &frame.index[0], sizeof(uint16_t) * 6 * perRun);
      // One instance serves all runs; just the material set passed along changes from run to run.
      r.renderMeshInstance(sprites, &materials[run], nullptr);
    }
    r.endScene();
    r.swapBuffers();
    r.submitCommands();
  }
  WaitForRenderThread();
}
BENCHMARK(BM_RecordFrameWithMeshInstances)->Arg(1)->Arg(2048)->Unit(benchmark::kMicrosecond);

// 2,048 single-segment mesh instances recorded through renderMeshInstances:
// on the calling thread (argument 0: no contexts) or in batches on three pool
// workers (argument 3), jobs in the preprocess ring.
void BM_RecordInstancesInBatches(benchmark::State& state) {
  constexpr uint32_t kWorkers = 3;
  // The worker and job limits are set before initialize(), which starts the pool.
  PThreadPool::SetWorkerThreadCount(kWorkers);
  PThreadPool::SetMaxJobCount(2048);
  PThreadPool::GetGlobalThreadPool()->initialize();
  std::vector<unsigned char> ringMemory(524288 + 16);
  // Rounds the start up to a multiple of 16. An address ending in 8 moves up by 8, and the 16
  // spare bytes keep the full 524,288 available after the shift.
  auto* ringStart = reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(ringMemory.data()) + 15) & ~uintptr_t{15});
  PPreprocessRingBuffer::GetInstance().setStorage(ringStart, 524288);
  {
    // The inner scope destroys the frame, the instances and the cluster before the ring storage is
    // detached and the pool terminated.
    Frame frame;
    kxcw::EffectPassDesc pass;
    pass.vertexSource = "attribute vec2 position; void main() { gl_Position = vec4(position, 0.0, 1.0); }";
    pass.fragmentSource = "uniform vec4 tint; void main() { gl_FragColor = tint; }";
    pass.streams = {{"position", PTYPEID_FLOAT32X2}};
    pass.parameters = {{"tint", 64, PTYPEID_FLOAT32X4, 0, 1, kxcw::Stage::Fragment}};
    kxcw::EffectDesc desc;
    desc.variants.push_back({{}, {pass}});
    std::string error;
    auto effect = kxcw::BuildEffect(desc, error);
    if (!effect) {
      state.SkipWithError(error.c_str());
      return;
    }
    effect->variants[0]->m_sceneRenderPasses[0].m_shaders[0].m_streamDefinitionsForPasses[0].m_renderType =
        &PRenderDataType::s_vertex;
    PCluster cluster;
    PMaterial* material = PMaterial::CreateInCluster(effect->variants[0].get(), &cluster);
    PMesh mesh;
    mesh.m_meshSegments.resize(1);
    mesh.m_meshSegments[0].m_primitiveType = 2;
    mesh.m_meshSegments[0].m_vertexData.resize(1);
    mesh.m_meshSegments[0].m_vertexData[0].setLayout(8, 4, 1);
    mesh.m_meshSegments[0].m_vertexData[0].m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
    // The batched call takes no material sets, so the material is supplied through the mesh's
    // defaults.
    mesh.m_defaultMaterials.m_materials.resizeWithPreserve(1);
    mesh.m_defaultMaterials.m_materials[0] = material;
    std::vector<std::unique_ptr<PMeshInstance>> instances;
    std::vector<PMeshInstance*> list;
    for (int i = 0; i < kSprites; ++i) {
      instances.push_back(std::make_unique<PMeshInstance>(&mesh));
      // The raw pointers stay valid while the vector grows, because the instances themselves live
      // on the heap.
      list.push_back(instances.back().get());
    }
    // Raw storage with placement new lets each context take its constructor argument. It also
    // means that the destructors and operator delete have to be called by hand below.
    auto* contexts = static_cast<PRendererForJobs*>(operator new(sizeof(PRendererForJobs) * kWorkers));
    for (uint32_t w = 0; w < kWorkers; ++w) new (&contexts[w]) PRendererForJobs(nullptr);
    // Must not exceed kWorkers, the number of contexts constructed. They exist for argument 0 as
    // well, but the count then says there are none.
    const uint32_t contextCount = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
      PRenderer& r = *frame.renderer;
      r.beginScene(kClearColor);
      r.setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
      PRendererForJobs::renderMeshInstances(r, list.data(), list.data() + list.size(), contexts, contextCount);
      r.endScene();
      r.swapBuffers();
      r.submitCommands();
    }
    // Submitted frames have to be finished before the contexts, instances and material that
    // recorded them are destroyed.
    WaitForRenderThread();
    for (uint32_t w = 0; w < kWorkers; ++w) contexts[w].~PRendererForJobs();
    operator delete(contexts);
  }
  PPreprocessRingBuffer::GetInstance().setStorage(nullptr, 0);
  PThreadPool::GetGlobalThreadPool()->terminate();
}
BENCHMARK(BM_RecordInstancesInBatches)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
