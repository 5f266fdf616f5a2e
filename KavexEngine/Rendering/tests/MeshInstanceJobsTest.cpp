// Mesh instances recorded on pool workers: batches of at most ten, each in a
// reserved render-thread slot, executed in list order.
#include <gtest/gtest.h>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PThreadPool.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"
#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PTypeID.h"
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
  }
  static void TearDownTestSuite() { PThreadPool::GetGlobalThreadPool()->terminate(); }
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

TEST_F(MeshInstanceJobs, BatchesRecordOnWorkersAndExecuteInListOrder) {
  PGLRecorder gl;
  gl.install();
  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
  ASSERT_EQ(PRendererForJobs::renderMeshInstances(*m_renderer, list.data(), list.data() + list.size(), contextArray,
                                                  kWorkers),
            PE_NOERROR);
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  run();
  const auto draws = gl.callsStartingWith("DrawArrays");
  ASSERT_EQ(draws.size(), kInstances);
  for (uint32_t i = 0; i < kInstances; ++i) EXPECT_EQ(draws[i], "DrawArrays(4,0," + std::to_string(100 + i) + ")");

  // Another worker count than contexts: everything on the calling thread.
  gl.clear();
  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  ASSERT_EQ(PRendererForJobs::renderMeshInstances(*m_renderer, list.data(), list.data() + 3, contextArray, 2),
            PE_NOERROR);
  EXPECT_EQ(recordedCount(), 4u);  // begin scene and three draws, all in the main renderer
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  run();
  EXPECT_EQ(gl.count("DrawArrays("), 3u);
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
