// Mesh instances recorded on pool workers: batches of at most ten, each in a
// reserved render-thread slot, executed in list order.
#include <gtest/gtest.h>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/Core/PThreadPool.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PLight.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"
#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PTypeID.h"
#include "../../Core/tests/TestSink.h"
#include "RenderTestSupport.h"
#include "clusterwriter/EffectBuilder.h"

namespace {

constexpr uint32_t kWorkers = 3;

class MeshInstanceJobs : public RendererFixture {
 protected:
  static void SetUpTestSuite() {
    PThreadPool::SetWorkerThreadCount(kWorkers);
    PThreadPool::SetMaxJobCount(64);
    ASSERT_EQ(PThreadPool::GetGlobalThreadPool()->initialize(), PE_NOERROR);
    // The jobs live in the preprocess ring, as the application sets it up.
    s_ring = static_cast<unsigned char*>(PMemory::Allocate(kRingBytes, 16));
    PPreprocessRingBuffer::GetInstance().setStorage(s_ring, kRingBytes);
  }
  static void TearDownTestSuite() {
    PThreadPool::GetGlobalThreadPool()->terminate();
    PPreprocessRingBuffer::GetInstance().setStorage(nullptr, 0);
    PMemory::Free(s_ring);
  }
  static constexpr uint32_t kRingBytes = 524288;
  static inline unsigned char* s_ring = nullptr;
  // A mesh of 64 point-list segments under the fixture's material: more
  // than one batch can hold.
  void makeWideMesh(PMesh& wide) {
    wide.m_meshSegments.resize(64);
    for (PMeshSegment& segment : wide.m_meshSegments) {
      segment.m_primitiveType = 2;
      segment.m_vertexData.resize(1);
      segment.m_vertexData[0].setLayout(8, 3, 1);
      segment.m_vertexData[0].m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
    }
    wide.m_defaultMaterials.m_materials.resizeWithPreserve(1);
    wide.m_defaultMaterials.m_materials[0] = material;
  }
  void SetUp() override {
    RendererFixture::SetUp();
    kxcw::EffectPassDesc pass;
    pass.vertexSource = "attribute vec2 position; void main() { gl_Position = vec4(position, 0.0, 1.0); }";
    pass.fragmentSource = "uniform vec4 tint; void main() { gl_FragColor = tint; }";
    pass.streams = {{"position", PTYPEID_FLOAT32X2}};
    pass.parameters = {{"tint", 64, PTYPEID_FLOAT32X4, 0, 1, kxcw::Stage::Fragment}};
    kxcw::EffectDesc desc;
    desc.variants.push_back({{}, {pass}});
    std::string error;
    effect = kxcw::BuildEffect(desc, error);
    ASSERT_NE(effect, nullptr) << error;
    effect->variants[0]->m_sceneRenderPasses[0].m_shaders[0].m_streamDefinitionsForPasses[0].m_renderType =
        &PRenderDataType::s_vertex;
    material = PMaterial::CreateInCluster(effect->variants[0].get(), &cluster);
    ASSERT_NE(material, nullptr);
    for (uint32_t i = 0; i < kInstances; ++i) {
      PMesh& mesh = meshes[i];
      mesh.m_meshSegments.resize(1);
      mesh.m_meshSegments[0].m_primitiveType = 2;
      mesh.m_meshSegments[0].m_vertexData.resize(1);
      mesh.m_meshSegments[0].m_vertexData[0].setLayout(8, 100 + i, 1);  // the draw names its instance
      mesh.m_meshSegments[0].m_vertexData[0].m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
      mesh.m_defaultMaterials.m_materials.resizeWithPreserve(1);
      mesh.m_defaultMaterials.m_materials[0] = material;
      instances.push_back(std::make_unique<PMeshInstance>(&mesh));
      list.push_back(instances.back().get());
    }
    // The contexts are one array in the application; here, consecutive objects.
    contextArray = static_cast<PRendererForJobs*>(operator new(sizeof(PRendererForJobs) * kWorkers));
    for (uint32_t w = 0; w < kWorkers; ++w) new (&contextArray[w]) PRendererForJobs(nullptr);
  }
  void TearDown() override {
    RendererFixture::TearDown();
    for (uint32_t w = 0; w < kWorkers; ++w) contextArray[w].~PRendererForJobs();
    operator delete(contextArray);
  }

  static constexpr uint32_t kInstances = 25;
  std::unique_ptr<kxcw::BuiltEffect> effect;
  PCluster cluster;
  PMaterial* material = nullptr;
  PMesh meshes[kInstances];
  std::vector<std::unique_ptr<PMeshInstance>> instances;
  std::vector<PMeshInstance*> list;
  PRendererForJobs* contextArray = nullptr;
};

// Both directions: forwards the batches are instances 0-9, 10-19, 20-24;
// backwards 24-15, 14-5, 4-0, each recorded last first. Draw i names instance
// `order(i)`.
struct Direction {
  const char* name;
  PResult (*record)(PRendererBase&, PMeshInstance* const*, PMeshInstance* const*, PRendererForJobs*, uint32_t);
  bool backward;
  uint32_t order(uint32_t i, uint32_t count) const { return backward ? count - 1 - i : i; }
};
const Direction kDirections[] = {{"forward", &PRendererForJobs::renderMeshInstances, false},
                                 {"backward", &PRendererForJobs::renderMeshInstancesBackward, true}};

TEST_F(MeshInstanceJobs, BatchesRecordOnWorkersAndExecuteInListOrder) {
  PGLRecorder gl;
  gl.install();
  for (const Direction& direction : kDirections) {
    SCOPED_TRACE(direction.name);
    gl.clear();
    ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
    m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
    ASSERT_EQ(direction.record(*m_renderer, list.data(), list.data() + list.size(), contextArray, kWorkers),
              PE_NOERROR);
    ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
    run();
    const auto draws = gl.callsStartingWith("DrawArrays");
    ASSERT_EQ(draws.size(), kInstances);
    for (uint32_t i = 0; i < kInstances; ++i)
      EXPECT_EQ(draws[i], "DrawArrays(4,0," + std::to_string(100 + direction.order(i, kInstances)) + ")");

    // Another worker count than contexts: everything on the calling thread,
    // in the same order.
    gl.clear();
    ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
    ASSERT_EQ(direction.record(*m_renderer, list.data(), list.data() + 3, contextArray, 2), PE_NOERROR);
    EXPECT_EQ(recordedCount(), 4u);  // begin scene and three draws, all in the main renderer
    ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
    run();
    const auto local = gl.callsStartingWith("DrawArrays");
    ASSERT_EQ(local.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
      EXPECT_EQ(local[i], "DrawArrays(4,0," + std::to_string(100 + direction.order(i, 3)) + ")");
  }
}

// An instance of 64 segments fits no batch: it is dropped, the instances
// around it are drawn, and only the backward walk says so in the log.
TEST_F(MeshInstanceJobs, AnInstanceThatFitsNoBatchIsDropped) {
  PMesh wide;
  makeWideMesh(wide);
  PMeshInstance wideInstance(&wide);
  PMeshInstance* mixed[] = {list[0], &wideInstance, list[1]};
  PGLRecorder gl;
  gl.install();
  for (const Direction& direction : kDirections) {
    SCOPED_TRACE(direction.name);
    gl.clear();
    RecordingSink log;
    ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
    m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
    ASSERT_EQ(direction.record(*m_renderer, mixed, mixed + 3, contextArray, kWorkers), PE_NOERROR);
    ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
    run();
    const std::vector<std::string> expected =
        direction.backward ? std::vector<std::string>{"DrawArrays(4,0,101)", "DrawArrays(4,0,100)"}
                           : std::vector<std::string>{"DrawArrays(4,0,100)", "DrawArrays(4,0,101)"};
    EXPECT_EQ(gl.callsStartingWith("DrawArrays"), expected);
    std::vector<RecordingSink::Line> skips;
    for (const RecordingSink::Line& line : log.lines())
      if (line.text.find("Skipping") != std::string::npos) skips.push_back(line);
    ASSERT_EQ(skips.size(), direction.backward ? 1u : 0u);
    if (direction.backward) {
      EXPECT_EQ(skips[0].text, "Skipping mesh instance that won't fit in the parameter buffer segment.\n");
      EXPECT_EQ(skips[0].level, PLOG_INFO);
    }
  }
}

// Batches are sized for every set the shader asks for: a large instance set
// still lets each batch record all its draws into its own memory.
TEST_F(MeshInstanceJobs, BatchesMakeRoomForTheInstanceSet) {
  PEffectVariant& variant = *effect->variants[0];
  variant.m_untweakableParameterBufferSize = 16384;
  variant.m_sceneRenderPasses[0].m_shaders[0].m_parameterBufferFrequenciesRequired |= 4;
  PCameraOrthographic camera;
  PGLRecorder gl;
  gl.install();
  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
  m_renderer->setCamera(&camera);
  ASSERT_EQ(PRendererForJobs::renderMeshInstances(*m_renderer, list.data(), list.data() + list.size(), contextArray,
                                                  kWorkers),
            PE_NOERROR);
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  run();
  const auto draws = gl.callsStartingWith("DrawArrays");
  ASSERT_EQ(draws.size(), kInstances);
  for (uint32_t i = 0; i < kInstances; ++i) EXPECT_EQ(draws[i], "DrawArrays(4,0," + std::to_string(100 + i) + ")");
}

}  // namespace

#include <chrono>
#include <cstdio>
#include <future>

#include "Kavex/Geometry/PLOD.h"
#include "Kavex/Rendering/PContextSwitch.h"
#include "kxtest/TimeLimits.h"

namespace {

// Each batch is a job in a block of the preprocess ring; every block is
// given back once the call has returned (the jobs have recorded).
TEST_F(MeshInstanceJobs, BatchJobsLiveInThePreprocessRing) {
  PPreprocessRingBuffer& ring = PPreprocessRingBuffer::GetInstance();
  ring.setStorage(s_ring, kRingBytes);  // a fresh ring: its write position at the start
  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
  ASSERT_EQ(PRendererForJobs::renderMeshInstances(*m_renderer, list.data(), list.data() + list.size(), contextArray,
                                                  kWorkers),
            PE_NOERROR);
  EXPECT_NE(ring.m_write, ring.m_start);  // blocks were taken
  EXPECT_TRUE(ring.isEmpty());            // and all given back
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  run();
}

// A batch that opens the main renderer's next windows takes one completion
// count; its job carries the semaphore, so the render thread gives the
// count back. Many more moves than the 16 counts must not block.
TEST_F(MeshInstanceJobs, WindowMovesGiveTheirCompletionCountsBack) {
  PEffectVariant& variant = *effect->variants[0];
  variant.m_untweakableParameterBufferSize = 16384;  // three instances fill most of a 64 KiB window
  variant.m_sceneRenderPasses[0].m_shaders[0].m_parameterBufferFrequenciesRequired |= 4;
  PCameraOrthographic camera;
  PGLRecorder gl;
  gl.install();
  auto frame = std::async(std::launch::async, [&] {
    EXPECT_EQ(m_renderer->beginScene(0), PE_NOERROR);
    m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
    m_renderer->setCamera(&camera);
    for (int round = 0; round < 4; ++round)  // about 36 window moves
      EXPECT_EQ(PRendererForJobs::renderMeshInstances(*m_renderer, list.data(), list.data() + list.size(),
                                                      contextArray, kWorkers),
                PE_NOERROR);
    EXPECT_EQ(m_renderer->endScene(), PE_NOERROR);
    EXPECT_EQ(m_renderer->submitCommands(), PE_NOERROR);
    EXPECT_EQ(WaitForRenderThread(), PE_NOERROR);
  });
  if (frame.wait_for(kxtest::ScaledSeconds(std::chrono::seconds(60))) != std::future_status::ready) {
    std::fprintf(stderr, "the renderer waits for completion counts that never come back\n");
    std::abort();
  }
  frame.get();
  EXPECT_EQ(gl.count("DrawArrays("), 4 * kInstances);
}

// The calling thread selects per segment (the entries the workers record
// from); an instance of 64 segments never fits a batch, one of 63 fills one.
TEST_F(MeshInstanceJobs, SelectionIsMadeWhenTheBatchIsSized) {
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
  PMeshInstanceBatchEntry entries[64];
  uint32_t records = 0, bytes = 0;
  PMeshInstance noMesh(nullptr);
  EXPECT_EQ(m_renderer->selectBatchEntries(noMesh, entries, 63, records, bytes), PE_INSUFFICIENT_INFORMATION);

  PMesh wide;
  makeWideMesh(wide);
  wide.m_meshSegments[1].m_materialIndex = 7;  // segment 1 names no material
  PMeshInstance wideInstance(&wide);
  EXPECT_EQ(m_renderer->selectBatchEntries(wideInstance, entries, 63, records, bytes), PE_OUT_OF_MEMORY);
  ASSERT_EQ(m_renderer->selectBatchEntries(wideInstance, entries, 64, records, bytes), PE_NOERROR);
  const PShader* shader = &effect->variants[0]->m_sceneRenderPasses[0].m_shaders[0];
  EXPECT_EQ(entries[0].m_shader, shader);
  EXPECT_EQ(entries[0].m_material, material);
  EXPECT_EQ(entries[0].m_variant, effect->variants[0].get());
  EXPECT_EQ(entries[1].m_shader, nullptr);
  EXPECT_EQ(entries[1].m_material, nullptr);
  EXPECT_EQ(records, 63u * shader->m_passes.getCount());

  PGLRecorder gl;
  gl.install();
  PMeshInstance* dropped[] = {&wideInstance, list[0]};
  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  ASSERT_EQ(PRendererForJobs::renderMeshInstances(*m_renderer, dropped, dropped + 2, contextArray, kWorkers),
            PE_NOERROR);
  wide.m_meshSegments.resizeWithPreserve(63);
  PMeshInstance fits(&wide);
  PMeshInstance* alone[] = {&fits, list[1]};
  ASSERT_EQ(PRendererForJobs::renderMeshInstances(*m_renderer, alone, alone + 2, contextArray, kWorkers),
            PE_NOERROR);
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  run();
  EXPECT_EQ(gl.count("DrawArrays(4,0,100)"), 1u);  // after the dropped instance
  EXPECT_EQ(gl.count("DrawArrays(4,0,101)"), 1u);  // in the batch after the full one
  EXPECT_EQ(gl.count("DrawArrays(4,0,3)"), 62u);   // 63 segments, one without material

  // A batch keeps records for the most passes a shader of the variant has;
  // an entry starts as a copy of the one before it, so where no lights switch
  // writes (this effect has none) the lights of the entry before stay.
  PLight light;
  PMeshInstanceBatchEntry before;
  before.m_lights.m_count = 1;
  before.m_lights.m_lights[0] = &light;
  effect->variants[0]->m_largestShaderPassCount = 3;
  ASSERT_EQ(m_renderer->selectBatchEntries(*list[0], entries, 1, records, bytes, &before), PE_NOERROR);
  EXPECT_EQ(entries[0].m_shader, shader);
  EXPECT_EQ(records, 3u);
  EXPECT_EQ(entries[0].m_lights.m_count, 1u);
  EXPECT_EQ(entries[0].m_lights.m_lights[0], &light);
  ASSERT_EQ(m_renderer->selectBatchEntries(*list[0], entries, 1, records, bytes), PE_NOERROR);
  EXPECT_EQ(entries[0].m_lights.m_count, 0u);  // the batch's first entry starts empty
}

// A worker records at the level of detail of its render context's view.
TEST_F(MeshInstanceJobs, WorkersRecordAtTheLevelOfDetailOfTheView) {
  // An effect whose own buffer holds the level-of-detail blend.
  kxcw::EffectPassDesc pass;
  pass.vertexSource =
      "attribute vec2 position; uniform vec4 lodBlend; void main() { gl_Position = vec4(position, 0.0, lodBlend.x); }";
  pass.fragmentSource = "void main() { gl_FragColor = vec4(1.0); }";
  pass.streams = {{"position", PTYPEID_FLOAT32X2}};
  pass.parameters = {{"lodBlend", 222, PTYPEID_FLOAT32X4, 0, 3, kxcw::Stage::Vertex}};
  kxcw::EffectDesc desc;
  desc.variants.push_back({{}, {pass}});
  std::string error;
  std::unique_ptr<kxcw::BuiltEffect> blendEffect = kxcw::BuildEffect(desc, error);
  ASSERT_NE(blendEffect, nullptr) << error;
  PShader& shader = blendEffect->variants[0]->m_sceneRenderPasses[0].m_shaders[0];
  shader.m_streamDefinitionsForPasses[0].m_renderType = &PRenderDataType::s_vertex;
  const PShaderParameterDefinition* blend = nullptr;
  for (const PShaderParameterDefinition& d : shader.m_parameterDefinitionsForPasses)
    if (d.m_parameterType == 222) blend = &d;
  ASSERT_NE(blend, nullptr);
  ASSERT_NE(shader.m_parameterBufferFrequenciesRequired & 8, 0u);
  const uint32_t at = blend->m_bufferLoc.m_offset / 4;
  PCluster blendCluster;  // ends before the effect its material uses
  PMaterial* blendMaterial = PMaterial::CreateInCluster(blendEffect->variants[0].get(), &blendCluster);
  ASSERT_NE(blendMaterial, nullptr);
  meshes[0].m_defaultMaterials.m_materials[0] = blendMaterial;
  PMeshInstance lodInstance(&meshes[0]);
  PLODLevel level;
  level.m_viewStates.resizeWithPreserve(3);
  level.m_viewStates[0].m_blend = 0.75f;
  level.m_viewStates[2].m_blend = 0.25f;
  lodInstance.m_lodLevel = &level;
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  ASSERT_EQ(m_renderer->submitCommands(), PE_NOERROR);  // the scene begins before the worker's slot
  PMeshInstanceBatchEntry entries[1];
  uint32_t records = 0, bytes = 0;
  ASSERT_EQ(m_renderer->selectBatchEntries(lodInstance, entries, 1, records, bytes), PE_NOERROR);

  PApplicationRenderContext view;
  view.m_currentViewIndex = 2;
  PRendererForJobs worker(&view);
  std::vector<unsigned char> arguments((bytes + 15) & ~15u), recordMemory(records * PRenderCommand::kSize);
  worker.initializeRegions(arguments.data(), recordMemory.data(), static_cast<uint32_t>(arguments.size()),
                           static_cast<uint32_t>(recordMemory.size()), 1);
  worker.copyRecordingStateFrom(*m_renderer);
  PRenderThread::GetInstance().reserveSlot(worker.reservedSlotHandle());
  ASSERT_EQ(worker.recordMeshInstanceFromBatch(lodInstance, entries), PE_NOERROR);
  ASSERT_NE(worker.getFirstCommand(), nullptr);
  const auto* block =
      static_cast<const float*>(worker.getFirstCommand()->as<PRenderCommandLayout::Draw>().m_parameterSets[3]);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[at], 0.25f);  // view 2's blend, not view 0's
  ASSERT_EQ(worker.submitCommands(), PE_NOERROR);
  // The main renderer records at level 0.
  ASSERT_EQ(m_renderer->renderMeshInstance(lodInstance, lodInstance.m_materialSet, nullptr), PE_NOERROR);
  EXPECT_EQ(static_cast<const float*>(lastRecord().as<PRenderCommandLayout::Draw>().m_parameterSets[3])[at], 0.75f);
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  run();
  worker.terminate();
  lodInstance.m_lodLevel = nullptr;
  meshes[0].m_defaultMaterials.m_materials[0] = material;
}

}  // namespace

namespace {

// More batches than the render thread has slots, and a pool that takes no
// jobs: both complete, every draw in list order.
// A hierarchy of 129 matrices (128 pose matrices and the instance's own) is
// recorded through a block of the preprocess ring. When the ring cannot give
// that block, the recording waits only so long and then leaves the instance
// out: the block in its way may be the recording worker's own job block, or
// a block nobody gives back while the recording waits.
TEST_F(MeshInstanceJobs, ARingThatCannotHoldAHierarchyIsNotWaitedForWithoutEnd) {
  PMesh deep;
  deep.m_meshSegments.resize(1);
  deep.m_meshSegments[0].m_primitiveType = 2;
  deep.m_meshSegments[0].m_vertexData.resize(1);
  deep.m_meshSegments[0].m_vertexData[0].setLayout(8, 7, 1);
  deep.m_meshSegments[0].m_vertexData[0].m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
  deep.m_defaultMaterials.m_materials.resizeWithPreserve(1);
  deep.m_defaultMaterials.m_materials[0] = material;
  ASSERT_EQ(deep.m_defaultPose.resize(128), PE_NOERROR);
  ASSERT_EQ(deep.m_matrixParents.resize(128), PE_NOERROR);
  for (int32_t& parent : deep.m_matrixParents) parent = -1;
  PMeshInstance instance(&deep);
  PMeshInstance* one[] = {&instance};
  // A ring with room for the hierarchy's block (129 matrices behind the
  // block header) when it is empty, and for nothing beside it.
  PPreprocessRingBuffer& ring = PPreprocessRingBuffer::GetInstance();
  const uint32_t hierarchy = (129 * 64 + 16 + 15) & ~15u;
  auto bounded = [](auto record) {
    auto call = std::async(std::launch::async, record);
    if (call.wait_for(kxtest::ScaledSeconds(std::chrono::seconds(60))) != std::future_status::ready) {
      std::fprintf(stderr, "the recording waits on the preprocess ring without end\n");
      std::abort();
    }
    return call.get();
  };
  PGLRecorder gl;
  gl.install();
  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));

  // On a worker, behind its own job block.
  ring.setStorage(s_ring, hierarchy + 32);
  EXPECT_EQ(bounded([&] {
              return PRendererForJobs::renderMeshInstances(*m_renderer, one, one + 1, contextArray, kWorkers);
            }),
            PE_NOERROR);
  EXPECT_TRUE(ring.isEmpty());  // the job gave its block back

  // On the calling thread, behind a block that stays busy.
  ring.setStorage(s_ring, hierarchy + 32);
  PPreprocessRingBufferBlock* held = ring.allocateBusyBlock(16);
  ASSERT_NE(held, nullptr);
  const size_t before = recordedCount();
  EXPECT_EQ(bounded([&] { return m_renderer->renderMeshInstance(instance, instance.m_materialSet, nullptr); }),
            PE_OUT_OF_MEMORY);
  EXPECT_EQ(recordedCount(), before);
  held->release();

  // With room the same instance draws, on the calling thread and on a worker.
  ring.setStorage(s_ring, kRingBytes);
  EXPECT_EQ(m_renderer->renderMeshInstance(instance, instance.m_materialSet, nullptr), PE_NOERROR);
  EXPECT_EQ(PRendererForJobs::renderMeshInstances(*m_renderer, one, one + 1, contextArray, kWorkers), PE_NOERROR);
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  run();
  const std::vector<std::string> twice = {"DrawArrays(4,0,7)", "DrawArrays(4,0,7)"};
  EXPECT_EQ(gl.callsStartingWith("DrawArrays"), twice);
}

TEST_F(MeshInstanceJobs, ManyBatchesAndAnIdlePoolComplete) {
  std::vector<PMeshInstance*> many;
  for (int round = 0; round < 8; ++round) many.insert(many.end(), list.begin(), list.end());  // 20 batches
  PGLRecorder gl;
  gl.install();
  for (const bool poolRunning : {true, false}) {
    if (!poolRunning) PThreadPool::GetGlobalThreadPool()->terminate();
    for (const Direction& direction : kDirections) {
      SCOPED_TRACE(std::string(direction.name) + (poolRunning ? ", pool running" : ", idle pool"));
      gl.clear();
      ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
      m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
      auto frame = std::async(std::launch::async, [&] {
        return direction.record(*m_renderer, many.data(), many.data() + many.size(), contextArray, kWorkers);
      });
      if (frame.wait_for(kxtest::ScaledSeconds(std::chrono::seconds(60))) != std::future_status::ready) {
        std::fprintf(stderr, "the batches never reach the render thread\n");
        std::abort();
      }
      ASSERT_EQ(frame.get(), PE_NOERROR);
      ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
      run();
      const auto draws = gl.callsStartingWith("DrawArrays");
      ASSERT_EQ(draws.size(), many.size());
      const uint32_t count = static_cast<uint32_t>(many.size());
      for (uint32_t i = 0; i < count; ++i)
        EXPECT_EQ(draws[i], "DrawArrays(4,0," + std::to_string(100 + direction.order(i, count) % kInstances) + ")");
    }
  }
  ASSERT_EQ(PThreadPool::GetGlobalThreadPool()->initialize(), PE_NOERROR);
}

}  // namespace
