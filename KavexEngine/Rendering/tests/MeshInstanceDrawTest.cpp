// Recording the draws of a mesh instance through an effect made by the
// effect builder: results, records per pass, the material copy and the
// stream bindings of the segment block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PRingBuffer.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PContextSwitch.h"
#include "Kavex/Rendering/PDrawExecution.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"
#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PShaderUsage.h"
#include "Kavex/Rendering/PTypeID.h"
#include "RenderTestSupport.h"
#include "clusterwriter/EffectBuilder.h"

namespace {

// Builds one effect with a single variant, a one-segment mesh, a material and an instance, small
// enough for a test to change by hand. Tests reach into the shader, the variant and the mesh to
// add parameters or streams and then call record(). The shader pointer refers into effect and the
// material is created in cluster, so neither may be used once its owner is gone. The instance is
// built on mesh; tests that add poses or segments hand the mesh over again with setMesh.
class MeshInstanceDraws : public RendererFixture {
 protected:
  void SetUp() override {
    RendererFixture::SetUp();
    kxcw::EffectPassDesc pass;
    pass.vertexSource = "attribute vec2 position; void main() { gl_Position = vec4(position, 0.0, 1.0); }";
    pass.fragmentSource = "uniform vec4 tint; void main() { gl_FragColor = tint; }";
    pass.streams = {{"position", PTYPEID_FLOAT32X2}};
    pass.parameters = {{"tint", 64, PTYPEID_FLOAT32X4, 0, 1, kxcw::Stage::Fragment}};
    kxcw::EffectDesc desc;
    desc.variants.push_back({{}, {pass, pass}});  // two scene render passes of the same type
    std::string error;
    effect = kxcw::BuildEffect(desc, error);
    // A fatal check, since the lines below dereference the effect; the builder's message is
    // printed with the failure.
    ASSERT_NE(effect, nullptr) << error;
    shader = &effect->variants[0]->m_sceneRenderPasses[0].m_shaders[0];
    // A stream is matched by render data type: the shader asks for s_vertex here and the segment's
    // stream below offers s_vertex. If the two differ, recording answers PE_NOT_FOUND.
    shader->m_streamDefinitionsForPasses[0].m_renderType = &PRenderDataType::s_vertex;
    material = PMaterial::CreateInCluster(effect->variants[0].get(), &cluster);
    ASSERT_NE(material, nullptr);

    mesh.m_meshSegments.resize(1);
    PMeshSegment& segment = mesh.m_meshSegments[0];
    segment.m_primitiveType = 3;
    segment.m_vertexData.resize(1);
    // Stride 8, four elements, one stream: an element holds one two-float position, and the four
    // becomes the element count of a draw without indices.
    segment.m_vertexData[0].setLayout(8, 4, 1);
    segment.m_vertexData[0].m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
    mesh.m_defaultMaterials.m_materials.resizeWithPreserve(1);
    mesh.m_defaultMaterials.m_materials[0] = material;
    // Made last, so that it is built from a mesh that already has its segment and default
    // material.
    instance = std::make_unique<PMeshInstance>(&mesh);
  }
  void TearDown() override {
    // The base goes first, while the shader, mesh and instance that recorded draws may point at
    // still exist. The instance is dropped before the effect its material was made from.
    RendererFixture::TearDown();
    instance.reset();
    effect.reset();
  }
  // Records the whole instance with its own material set. The outcome is then read through
  // recordedCount() and lastRecord().
  PResult record() { return m_renderer->renderMeshInstance(*instance, instance->m_materialSet, nullptr); }

  std::unique_ptr<kxcw::BuiltEffect> effect;
  PShader* shader = nullptr;
  PCluster cluster;
  PMaterial* material = nullptr;
  PMesh mesh;
  std::unique_ptr<PMeshInstance> instance;
};

TEST_F(MeshInstanceDraws, ResultsOfTheDrawRecording) {
  // The refusals follow the order of the preconditions: a scene has to be open first, then a pass
  // type has to be set. With neither in place the missing scene is what gets reported.
  EXPECT_EQ(record(), PE_SET_ONCE);  // no scene
  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  EXPECT_EQ(record(), PE_NOT_INITIALIZED);  // no pass type
  PMeshInstanceBatchEntry fromBatch[1];
  EXPECT_EQ(m_renderer->recordMeshInstanceFromBatch(*instance, fromBatch), PE_NOT_INITIALIZED);  // likewise
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
  const size_t before = recordedCount();
  ASSERT_EQ(record(), PE_NOERROR);
  // One segment gives one record per shader pass. The effect holds two scene render passes of this
  // type, yet only the first one's shader is drawn, so the count grows by that shader's passes
  // alone.
  ASSERT_EQ(recordedCount(), before + shader->m_passes.getCount());
  const auto& draw = lastRecord().as<PRenderCommandLayout::Draw>();
  EXPECT_EQ(draw.m_shader, shader);
  EXPECT_EQ(draw.m_primitiveType, 3u);
  EXPECT_EQ(draw.m_elementCount, 4u);
  // The material block is a copy, the segment block binds the vertex stream.
  ASSERT_NE(draw.m_parameterSets[1], nullptr);
  EXPECT_NE(draw.m_parameterSets[1], material->m_parameterBuffer);
  // The sets are indexed from the widest scope to the narrowest: 0 scene-wide, 1 material, 2
  // instance, 3 segment. Their bits in m_parameterBufferFrequenciesRequired are 1, 2, 4 and 8, and
  // the tests below ask for a set by or-ing its bit in.
  ASSERT_NE(draw.m_parameterSets[3], nullptr);
  // The stream's place inside the segment set comes from the shader's stream definition. What is
  // stored there are pointers to the segment's data block and stream, not vertex data, so the mesh
  // has to stay until the draw has run.
  const auto& binding = *reinterpret_cast<const PShaderParameterCaptureBufferStream*>(
      static_cast<const unsigned char*>(draw.m_parameterSets[3]) +
      shader->m_streamDefinitionsForPasses[0].m_bufferLoc.m_offset);
  EXPECT_EQ(binding.m_dataBlock, &mesh.m_meshSegments[0].m_vertexData[0]);
  EXPECT_EQ(binding.m_vertexStream, &mesh.m_meshSegments[0].m_vertexData[0].m_streams[0]);

  // Another pass type: no shader, nothing recorded, no error.
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::FindOrCreateDynamic("NoSuchPassType"));
  const size_t after = recordedCount();
  EXPECT_EQ(record(), PE_NOERROR);
  EXPECT_EQ(recordedCount(), after);

  // A stream no block supplies: 19; an empty material slot: 7.
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
  mesh.m_meshSegments[0].m_vertexData[0].m_streams[0].m_renderDataType = &PRenderDataType::s_normal;
  EXPECT_EQ(record(), PE_NOT_FOUND);
  // The stream is still unmatched at this point, so the answer shows that a missing material is
  // noticed before the streams are looked at.
  mesh.m_defaultMaterials.m_materials[0] = nullptr;
  EXPECT_EQ(record(), PE_INSUFFICIENT_INFORMATION);
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
}

// While a shader-usage map is installed every chosen shader is counted in
// its pass's entry; without one nothing is.
TEST_F(MeshInstanceDraws, TheChosenShaderIsCountedWhileAUsageMapIsActive) {
  PEffectVariant* variant = effect->variants[0].get();
  // Both passes have the same type and recording takes the first one. The second serves as the
  // control, whose counter must stay at 0.
  PSceneRenderPass& chosen = variant->m_sceneRenderPasses[0];
  PSceneRenderPass& other = variant->m_sceneRenderPasses[1];
  PSceneRenderPassUsageStats::Map map;
  // Both passes need their entries before counting starts, as the counters found at the end are
  // dereferenced directly.
  ASSERT_EQ(PSceneRenderPassUsageStats::addSceneRenderPass(map, variant, &chosen), PE_NOERROR);
  ASSERT_EQ(PSceneRenderPassUsageStats::addSceneRenderPass(map, variant, &other), PE_NOERROR);
  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
  ASSERT_EQ(record(), PE_NOERROR);  // no map: not counted
  // The active map is process-wide state and this one is a local, so it has to be taken out again
  // before the function returns. Of the three recordings only the two made while it is installed
  // count, hence the 2 below.
  PSceneRenderPassUsageStats::SetActiveMap(&map);
  ASSERT_EQ(record(), PE_NOERROR);
  ASSERT_EQ(record(), PE_NOERROR);
  PSceneRenderPassUsageStats::SetActiveMap(nullptr);
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  EXPECT_EQ(*PSceneRenderPassUsageStats::findCounter(map, &chosen, &chosen.m_shaders[0]), 2);
  EXPECT_EQ(*PSceneRenderPassUsageStats::findCounter(map, &other, &other.m_shaders[0]), 0);
}

}  // namespace

#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PWorldMatrix.h"

namespace {

TEST_F(MeshInstanceDraws, TheInstanceSetCarriesTheWorldAndCameraProducts) {
  PEffectVariant& variant = *effect->variants[0];
  const struct {
    uint8_t code;
    uint16_t offset;
  } codes[] = {{130, 16}, {132, 80}, {133, 144}};  // model, modelviewproj, modeli
  // Three 4x4 matrices of 64 bytes follow a 16-byte head: they start at 16, 80 and 144 and end at
  // 208. The first word of the finished block holds that total, which is checked further down.
  for (const auto& c : codes) {
    PShaderParameterDefinition definition;
    definition.m_parameterType = c.code;
    definition.m_dataType = PTYPEID_MATRIX4X4;
    definition.m_bufferLoc.m_offset = c.offset;
    definition.m_bufferLoc.m_size = 64;
    variant.m_untweakableShaderParameterDefinitions.add(definition);
  }
  variant.m_untweakableParameterBufferSize = 208;
  shader->m_parameterBufferFrequenciesRequired |= 4;  // the instance set
  PWorldMatrix world;
  PMatrix4 placement;
  SetMatrix4Identity(placement);
  // Elements 12 to 14 hold the translation, so this moves the instance by 3 along x.
  placement.m_elements[12] = 3.0f;
  world.setMatrix(placement);
  instance->m_localToWorldMatrix = &world;
  PCameraOrthographic camera;
  SetMatrix4Identity(camera.m_viewProjectionMatrix);
  // Scaling in the camera and moving in the world makes the order of multiplication visible:
  // camera times world gives a translation of 2 * 3 = 6, while the reverse order would leave it at
  // 3.
  camera.m_viewProjectionMatrix.m_elements[0] = 2.0f;  // scales x

  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
  ASSERT_EQ(record(), PE_NOERROR);
  // Without a camera the draw is still recorded without error; its instance set is left null, even
  // though the shader asks for it.
  EXPECT_EQ(lastRecord().as<PRenderCommandLayout::Draw>().m_parameterSets[2], nullptr);  // no camera yet
  m_renderer->setCamera(&camera);
  ASSERT_EQ(record(), PE_NOERROR);
  const auto* block = static_cast<const unsigned char*>(lastRecord().as<PRenderCommandLayout::Draw>().m_parameterSets[2]);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(*reinterpret_cast<const uint32_t*>(block), 208u);
  auto element = [&](uint16_t offset, int i) { return reinterpret_cast<const float*>(block + offset)[i]; };
  EXPECT_EQ(element(16, 12), 3.0f);   // W's translation
  EXPECT_EQ(element(80, 12), 6.0f);   // P W: x scaled by 2
  EXPECT_EQ(element(80, 0), 2.0f);
  EXPECT_EQ(element(144, 12), -3.0f); // W^-1
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
}

}  // namespace

#include "Kavex/Rendering/PSceneWideParameters.h"

namespace {

TEST_F(MeshInstanceDraws, TheSceneWideSetComesFromTheRingPerCameraAndViewport) {
  PSceneWideParameters& ring = PSceneWideParameters::Get();
  ASSERT_EQ(ring.initialize(4), PE_NOERROR);
  PSceneWideRecord scene;
  scene.m_ambientColor[0] = 0.5f;
  m_renderer->setSceneWideParameters(&ring, &scene);
  shader->m_parameterBufferFrequenciesRequired |= 1;
  // A draw record holds its scene-wide buffer once, so the in-use counts below are multiples of
  // the shader's pass count.
  const int32_t passes = static_cast<int32_t>(shader->m_passes.getCount());
  PCameraOrthographic camera;
  SetMatrix4Identity(camera.m_viewProjectionMatrix);

  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
  ASSERT_EQ(record(), PE_NOERROR);
  EXPECT_EQ(lastRecord().as<PRenderCommandLayout::Draw>().m_parameterSets[0], nullptr);  // no camera yet
  m_renderer->setCamera(&camera);
  ASSERT_EQ(record(), PE_NOERROR);
  auto* first = static_cast<PSceneWideParameterBuffer*>(lastRecord().as<PRenderCommandLayout::Draw>().m_parameterSets[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(reinterpret_cast<const float*>(reinterpret_cast<unsigned char*>(first) +
                                           ring.findParameter(16)->m_bufferLoc.m_offset)[0], 0.5f);
  ASSERT_EQ(record(), PE_NOERROR);  // the same view reuses the buffer
  EXPECT_EQ(lastRecord().as<PRenderCommandLayout::Draw>().m_parameterSets[0], first);
  // Two recordings used this view. The one made before the camera was set took no buffer and so
  // does not count.
  EXPECT_EQ(first->inUseCount(), 2 * passes);
  ASSERT_EQ(m_renderer->setViewport(0, 0, 32, 16), PE_NOERROR);  // another viewport: another buffer
  ASSERT_EQ(record(), PE_NOERROR);
  auto* second = static_cast<PSceneWideParameterBuffer*>(lastRecord().as<PRenderCommandLayout::Draw>().m_parameterSets[0]);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->inUseCount(), passes);
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  // The holds are returned when the list is executed, not when the scene ends, so the counts are
  // read after run().
  run();  // the render thread gives every count back
  EXPECT_EQ(first->inUseCount(), 0);
  EXPECT_EQ(second->inUseCount(), 0);
  // The record is a local and the ring is shared by the whole process. The renderer lets go of
  // both first; then the ring is stopped, because the next test relies on finding it not started.
  m_renderer->setSceneWideParameters(nullptr, nullptr);
  ring.terminate();
}

// A renderer starts with the engine's ring and a record without ambient
// colour or dither texture; terminate lets go of both.
TEST_F(MeshInstanceDraws, TheEnginesRingIsTheRenderersDefault) {
  PSceneWideParameters& ring = PSceneWideParameters::Get();
  EXPECT_EQ(m_renderer->getSceneWideRing(), &ring);
  ASSERT_EQ(m_renderer->getSceneWideRecord(), PRendererBase::GetDefaultSceneWideRecord());
  EXPECT_EQ(m_renderer->getSceneWideRecord()->m_ambientColor[0], 0.0f);
  EXPECT_EQ(m_renderer->getSceneWideRecord()->m_ditherNoiseTexture, nullptr);
  shader->m_parameterBufferFrequenciesRequired |= 1;
  PCameraOrthographic camera;
  SetMatrix4Identity(camera.m_viewProjectionMatrix);
  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
  m_renderer->setCamera(&camera);
  ASSERT_EQ(record(), PE_NOERROR);  // the ring is not started: no set 0
  EXPECT_EQ(lastRecord().as<PRenderCommandLayout::Draw>().m_parameterSets[0], nullptr);
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  run();

  ASSERT_EQ(ring.initialize(2), PE_NOERROR);
  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);  // a new scene asks the ring again
  // Camera and pass type are kept from the previous scene, so nothing but the started ring and the
  // newly opened scene explains why set 0 is now filled.
  ASSERT_EQ(record(), PE_NOERROR);
  const void* set0 = lastRecord().as<PRenderCommandLayout::Draw>().m_parameterSets[0];
  // The ring steps forward before it fills a buffer, so buffer 0 is the last to be used: with two
  // buffers, it would go to the second view.
  EXPECT_EQ(set0, ring.getBuffer(1));  // the first view fills buffer 1
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  run();
  // Called by hand so that the dropped pointers can be seen. The ring is stopped separately below.
  EXPECT_EQ(m_renderer->terminate(), PE_NOERROR);
  EXPECT_EQ(m_renderer->getSceneWideRing(), nullptr);
  EXPECT_EQ(m_renderer->getSceneWideRecord(), nullptr);
  ring.terminate();
}

}  // namespace

#include <cmath>
#include <limits>

#include "Kavex/Rendering/PLight.h"

namespace {

TEST_F(MeshInstanceDraws, TheSegmentSetCarriesLightAndDetailValues) {
  PLight point, directional, spot;
  // Inner range 1 and outer range 3 feed both attenuation forms in the table. The combined one,
  // -0.125 and 1.125, fits a line in the squared distance: 1.125 - 0.125 * 1 = 1 at the inner
  // range and 1.125 - 0.125 * 9 = 0 at the outer.
  point.setRange(1.0f, 3.0f);
  point.setColorRGBA(1.0f, 0.5f, 0.25f, 1.0f);
  point.setIntensity(2.0f);
  PWorldMatrix pointPlacement;
  PMatrix4 at;
  SetMatrix4Identity(at);
  at.m_elements[12] = 1.0f, at.m_elements[13] = 2.0f, at.m_elements[14] = 3.0f;
  pointPlacement.setMatrix(at);
  point.m_localToWorldMatrix = &pointPlacement;
  directional.m_lightType = &PLightType::s_directionalLight;
  spot.m_lightType = &PLightType::s_spotLight;
  spot.setInnerConeAngle(0.5f);
  spot.setOuterConeAngle(0.5f);  // equal cones still give finite values

  PWorldMatrix world;
  SetMatrix4Identity(at);
  at.m_elements[12] = 3.0f;
  world.setMatrix(at);
  instance->m_localToWorldMatrix = &world;
  // The light choice is written straight into the segment's cache instead of being worked out from
  // a light list. It names the variant and shader it belongs to. Three lights fill slots 0 to 2,
  // which makes slot 3 the empty one in the table.
  PMeshInstanceSegmentContext& context = instance->m_segmentContext[0];
  context.m_cachedVariant = effect->variants[0].get();
  context.m_cachedShaderIndex = 0;
  context.m_cachedLights[0] = &point, context.m_cachedLights[1] = &directional, context.m_cachedLights[2] = &spot;
  context.m_cachedLightCount = 3;

  const float kCos = std::cos(0.5f);
  // With equal cones the combined form spreads the angle by a millionth each way, so its divisor
  // is tiny but not zero. Only a few float steps separate the two cosines, so the expected value
  // is computed in float by an expression of this shape; more exact arithmetic could differ by far
  // more than the tolerance.
  const float kSpotD = std::cos(0.5f + 0.000001f) - std::cos(0.5f - 0.000001f);
  // A case is one shader parameter: its type code, the light slot it reads and the four floats
  // expected. The position rows show the two spaces: a light at (1, 2, 3), seen from an object
  // moved by 3 along x, is at (-2, 2, 3). The spot row shows the floors: outer is kept 0.001 above
  // inner, and its cosine 0.001 below.
  const struct {
    uint8_t code;
    uint16_t slot;
    float expected[4];
  } cases[] = {
      {192, 0, {1.0f, 0.5f, 0.25f, 1.0f}},            // colour
      {194, 0, {2.0f, 1.0f, 0.5f, 2.0f}},             // colour x intensity
      {192, 3, {0, 0, 0, 0}},                          // an empty slot reads zeros
      {195, 0, {1.0f, 3.0f, 0.5f, -0.5f}},            // attenuation
      {195, 1, {99999.0f, 100000.0f, 0.0f, -100000.0f}},  // the largest float as outer range
      {200, 2, {0.5f, 0.501f, kCos, kCos - 0.001f}},  // spot angles floored
      {204, 0, {1.0f, 2.0f, 3.0f, 1.0f}},             // position, world space
      {202, 0, {-2.0f, 2.0f, 3.0f, 1.0f}},            // position, object space (W moves x by 3)
      {203, 1, {0.0f, 0.0f, 1.0f, 0.0f}},             // a light without matrix looks down z
      {207, 0, {-0.125f, 0.0f, 0.0f, 0.0f}},          // combined: one component per light
      {208, 0, {1.125f, 1.0f, 1.0f, 1.0f}},
      {209, 0, {0.0f, 0.0f, -1.0f / kSpotD, 0.0f}},
      {210, 0, {1.0f, 1.0f, std::cos(0.5f + 0.000001f) / kSpotD, 1.0f}},
      {216, 0, {0, 0, 0, 0}},                          // no shadow caster
      {222, 0, {1.0f, 1.0f, 1.0f, 1.0f}},             // no level of detail: blend 1
  };
  // Rounds up to a multiple of 16, for example 20 to (20 + 15) & ~15 = 32. The added parameters
  // thus start behind the shader's own, and steps of 16 keep them aligned.
  uint16_t offset = static_cast<uint16_t>((shader->m_parameterBufferSize + 15u) & ~15u);
  std::vector<uint16_t> offsets;
  for (const auto& c : cases) {
    PShaderParameterDefinition definition;
    definition.m_parameterType = c.code;
    definition.m_dataType = PTYPEID_FLOAT32X4;
    definition.m_bufferLoc.m_offset = offset;
    // The size field carries two values: the byte size in the low 13 bits and the light slot above
    // them. Slot 2 gives 16 | 0x4000 = 0x4010.
    definition.m_bufferLoc.m_size = static_cast<uint16_t>(16u | (c.slot << 13));
    shader->m_parameterDefinitionsForPasses.add(definition);
    offsets.push_back(offset);
    offset = static_cast<uint16_t>(offset + 16);
  }
  PShaderParameterDefinition transform;  // a shadow transform without a caster: identity
  transform.m_parameterType = 211;
  transform.m_dataType = PTYPEID_MATRIX4X4;
  transform.m_bufferLoc.m_offset = offset;
  transform.m_bufferLoc.m_size = 64;
  shader->m_parameterDefinitionsForPasses.add(transform);
  // The space for the segment set is counted from this size, so it has to grow to the end of the
  // last added parameter, the 64-byte matrix. Otherwise the new offsets would lie past the block.
  shader->m_parameterBufferSize = offset + 64u;
  shader->m_parameterBufferFrequenciesRequired |= 8;

  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
  ASSERT_EQ(record(), PE_NOERROR);
  const auto* block = static_cast<const unsigned char*>(lastRecord().as<PRenderCommandLayout::Draw>().m_parameterSets[3]);
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const float* value = reinterpret_cast<const float*>(block + offsets[i]);
    for (int k = 0; k < 4; ++k) {
      EXPECT_TRUE(std::isfinite(value[k])) << int(cases[i].code) << "[" << k << "]";
      // The tolerance is relative, which suits values such as 100000 or the very large spot
      // factors, and the added 1e-6 covers the entries where zero is expected.
      EXPECT_NEAR(value[k], cases[i].expected[k], std::fabs(cases[i].expected[k]) * 1e-5f + 1e-6f)
          << int(cases[i].code) << " slot " << cases[i].slot << " [" << k << "]";
    }
  }
  // The offset was not advanced after the matrix was placed, so it still names the matrix. k % 5
  // == 0 picks elements 0, 5, 10 and 15, the diagonal.
  const float* identity = reinterpret_cast<const float*>(block + offset);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(identity[k], k % 5 == 0 ? 1.0f : 0.0f) << k;
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
}

}  // namespace

namespace {

TEST_F(MeshInstanceDraws, BoneTransformsMultiplyTheHierarchyByTheSkeleton) {
  // World, pose and skeleton move along different axes, x by 3, y by 5 and z by 7, so a factor
  // left out of the product shows up as one missing component.
  PMatrix4 m;
  SetMatrix4Identity(m);
  mesh.m_defaultPose.resize(1);
  m.m_elements[13] = 5.0f;
  static_cast<PMatrix4&>(mesh.m_defaultPose[0]) = m;
  mesh.m_matrixParents.resize(1);
  // -1 marks a matrix without a parent, so the pose matrix is placed by the instance's world
  // matrix directly.
  mesh.m_matrixParents[0] = -1;
  mesh.m_skeletonMatrices.resize(1);
  SetMatrix4Identity(m);
  m.m_elements[14] = 7.0f;
  static_cast<PMatrix4&>(mesh.m_skeletonMatrices[0]) = m;
  auto& bones = mesh.m_meshSegments[0].m_skinBones;
  bones.resize(3);
  bones[0] = PSkinBoneRemap();
  bones[0].m_hierarchyMatrixIndex = 0, bones[0].m_skeletonMatrixIndex = 0;
  bones[1].m_hierarchyMatrixIndex = 1, bones[1].m_skeletonMatrixIndex = 0;  // past the hierarchy: left zero
  bones[2].m_hierarchyMatrixIndex = 0, bones[2].m_skeletonMatrixIndex = 0;  // past the parameter: not written
  // The instance was built before the mesh had a pose, so it takes the mesh again now that the
  // matrices are in place.
  ASSERT_EQ(instance->setMesh(&mesh), PE_NOERROR);
  PWorldMatrix world;
  SetMatrix4Identity(m);
  m.m_elements[12] = 3.0f;
  world.setMatrix(m);
  instance->m_localToWorldMatrix = &world;

  PEffectVariant& variant = *effect->variants[0];
  // The bones travel in the instance set, which stays null without a camera. That is why a camera
  // is set below, although its identity matrix plays no part in the bone values.
  shader->m_parameterBufferFrequenciesRequired |= 4;
  PCameraOrthographic camera;
  SetMatrix4Identity(camera.m_viewProjectionMatrix);
  const struct {
    uint8_t dataType;
    uint32_t floats;
  } kinds[] = {{PTYPEID_MATRIX4X4, 16}, {PTYPEID_MATRIX4X3, 12}};
  for (const auto& kind : kinds) {
    PShaderParameterDefinition definition;
    definition.m_parameterType = 143;
    definition.m_dataType = kind.dataType;
    definition.m_bufferLoc.m_offset = 16;
    definition.m_bufferLoc.m_size = static_cast<uint16_t>(2 * kind.floats * 4);  // room for two bones
    variant.m_untweakableShaderParameterDefinitions.resize(1);
    variant.m_untweakableShaderParameterDefinitions[0] = definition;
    // The block has room for three bones while the parameter covers two: with 4x4 matrices, 128
    // bytes at offset 16 in a block of 16 + 192 = 208. A write for the third bone would therefore
    // land inside the block, where the zero check at the end of the loop can see it.
    variant.m_untweakableParameterBufferSize = 16 + 3 * kind.floats * 4;

    ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
    m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
    m_renderer->setCamera(&camera);
    ASSERT_EQ(record(), PE_NOERROR);
    const auto* block = static_cast<const unsigned char*>(lastRecord().as<PRenderCommandLayout::Draw>().m_parameterSets[2]);
    ASSERT_NE(block, nullptr);
    const float* bone = reinterpret_cast<const float*>(block + 16);
    // H[0] = world x pose moves by (3, 5, 0); B moves by (0, 0, 7): the
    // product's translation is the sum. Its last column sits at 12 or 9.
    const uint32_t t = kind.floats == 16 ? 12 : 9;
    EXPECT_EQ(bone[0], 1.0f) << int(kind.dataType);
    EXPECT_EQ(bone[t], 3.0f) << int(kind.dataType);
    EXPECT_EQ(bone[t + 1], 5.0f) << int(kind.dataType);
    EXPECT_EQ(bone[t + 2], 7.0f) << int(kind.dataType);
    for (uint32_t k = kind.floats; k < 3 * kind.floats; ++k) EXPECT_EQ(bone[k], 0.0f) << int(kind.dataType) << " " << k;
    ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  }
}

// The light scratch list is made empty once per instance: a segment whose
// lights switch keeps no light reads the lights the switch kept for the
// segment before it.
TEST_F(MeshInstanceDraws, TheLightScratchListLastsTheWholeInstance) {
  InstallDrawHooks();
  PLight point;
  point.setColorRGBA(1.0f, 0.5f, 0.25f, 1.0f);
  PApplicationRenderContext lit;
  // This context is handed to the renderer's constructor further down and holds the one light of
  // the scene; it is added by address, so the light has to outlive the recording.
  ASSERT_EQ(lit.m_lights.add(&point), PE_NOERROR);

  // Segment 0's effect takes one point light (key: one light of type 0);
  // segment 1's takes no light type, so its switch keeps none (key: 0).
  kxcw::EffectPassDesc pass;
  pass.vertexSource = "attribute vec2 position; void main() { gl_Position = vec4(position, 0.0, 1.0); }";
  pass.fragmentSource = "void main() { gl_FragColor = vec4(1.0); }";
  pass.streams = {{"position", PTYPEID_FLOAT32X2}};
  kxcw::EffectDesc desc;
  desc.variants.push_back({{}, {pass}});
  std::string error;
  std::unique_ptr<kxcw::BuiltEffect> unlit = kxcw::BuildEffect(desc, error);
  ASSERT_NE(unlit, nullptr) << error;
  PShader& unlitShader = unlit->variants[0]->m_sceneRenderPasses[0].m_shaders[0];
  unlitShader.m_streamDefinitionsForPasses[0].m_renderType = &PRenderDataType::s_vertex;
  PShaderParameterDefinition color;
  color.m_parameterType = 192;  // lightColor, light slot 0
  color.m_dataType = PTYPEID_FLOAT32X4;
  color.m_bufferLoc.m_offset = static_cast<uint16_t>((unlitShader.m_parameterBufferSize + 15u) & ~15u);
  color.m_bufferLoc.m_size = 16;
  ASSERT_EQ(unlitShader.m_parameterDefinitionsForPasses.add(color), PE_NOERROR);
  unlitShader.m_parameterBufferSize = color.m_bufferLoc.m_offset + 16u;
  unlitShader.m_parameterBufferFrequenciesRequired |= 8;
  struct Keyed {
    PEffect& effect;
    uint32_t lightMask, key;
  };
  // Both effects get the lights switch and one row of packed switch values, which belongs to their
  // only variant. The key has to equal what the switch yields for this context: 1 where the point
  // light is supported, 0 where the mask admits no type.
  for (const Keyed& k : {Keyed{effect->effect, PLightType::s_pointLight.m_mask, 1u}, Keyed{unlit->effect, 0u, 0u}}) {
    ASSERT_EQ(k.effect.m_contextSwitches.add(&PContextSwitches::Lights()), PE_NOERROR);
    k.effect.m_supportedLightMask = k.lightMask;
    k.effect.m_maxLightCount = 1;
    ASSERT_EQ(k.effect.m_contextVariantSwitches.resizeWithPreserve(1), PE_NOERROR);
    PSharray<PUInt32>& key = k.effect.m_contextVariantSwitches[0].m_packedSwitches;
    ASSERT_EQ(key.resizeWithPreserve(1), PE_NOERROR);
    key[0] = k.key;
  }
  PMaterial* unlitMaterial = PMaterial::CreateInCluster(unlit->variants[0].get(), &cluster);
  ASSERT_NE(unlitMaterial, nullptr);
  // Segment 0 from SetUp has to survive the growth, hence resizeWithPreserve; the material list
  // below is grown the same way. Segment 1 gets the same vertex layout but uses material slot 1,
  // the unlit one.
  ASSERT_EQ(mesh.m_meshSegments.resizeWithPreserve(2), PE_NOERROR);
  mesh.m_meshSegments[1].m_primitiveType = 3;
  ASSERT_EQ(mesh.m_meshSegments[1].m_vertexData.resize(1), PE_NOERROR);
  mesh.m_meshSegments[1].m_vertexData[0].setLayout(8, 4, 1);
  mesh.m_meshSegments[1].m_vertexData[0].m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
  mesh.m_meshSegments[1].m_materialIndex = 1;
  ASSERT_EQ(mesh.m_defaultMaterials.m_materials.resizeWithPreserve(2), PE_NOERROR);
  mesh.m_defaultMaterials.m_materials[1] = unlitMaterial;
  // Taken again so that the instance matches a mesh that now has two segments and two materials.
  ASSERT_EQ(instance->setMesh(&mesh), PE_NOERROR);

  // A renderer of its own is needed, since the light context goes in through the constructor. Its
  // command memory is allocated here and has to outlive it: the inner block ends the renderer
  // before the memory is freed.
  unsigned char* memory = static_cast<unsigned char*>(PMemory::Allocate(PRenderer::kCommandMemoryBytes, 16));
  ASSERT_NE(memory, nullptr);
  {
    PRenderer renderer(&lit);
    ASSERT_EQ(renderer.initialize(memory, PRenderer::kArgumentBytes, PRenderer::kRecordBytes), PE_NOERROR);
    ASSERT_EQ(renderer.beginScene(0), PE_NOERROR);
    renderer.setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
    ASSERT_EQ(renderer.renderMeshInstance(*instance, instance->m_materialSet, nullptr), PE_NOERROR);
    // Index -1 from the end command is the last record. It belongs to segment 1, as the shader
    // check confirms, so segment 0 has been handled by then.
    const auto& draw = renderer.getEndCommand()[-1].as<PRenderCommandLayout::Draw>();
    EXPECT_EQ(draw.m_shader, &unlitShader);
    const auto* block = static_cast<const unsigned char*>(draw.m_parameterSets[3]);
    ASSERT_NE(block, nullptr);
    const float* value = reinterpret_cast<const float*>(block + color.m_bufferLoc.m_offset);
    // Emptying the list per segment would leave slot 0 without a light here, and an empty slot
    // reads as zeros. The point light's colour shows that segment 0's entry is still in the list.
    EXPECT_EQ(std::vector<float>(value, value + 4), (std::vector<float>{1.0f, 0.5f, 0.25f, 1.0f}));
    ASSERT_EQ(renderer.endScene(), PE_NOERROR);
    ASSERT_EQ(renderer.submitCommands(), PE_NOERROR);
    // The render thread works on the command memory, so the list has to have run before the
    // renderer is terminated and the memory freed.
    ASSERT_EQ(WaitForRenderThread(), PE_NOERROR);
    renderer.terminate();
  }
  PMemory::Free(memory);
}

// Fewer than 129 hierarchy matrices (the instance's and the pose's) live on
// the stack; more come from a preprocess ring block, given back at the end.
TEST_F(MeshInstanceDraws, LargeHierarchiesTakeAPreprocessRingBlock) {
  // Large enough for the bigger case: 129 matrices of 64 bytes take 8256 bytes. The ring works in
  // this storage until the last line of the test takes it away.
  alignas(16) static unsigned char ringStorage[64 * 1024];
  PPreprocessRingBuffer& ring = PPreprocessRingBuffer::GetInstance();
  PWorldMatrix world;
  PMatrix4 m;
  SetMatrix4Identity(m);
  m.m_elements[12] = 3.0f;
  world.setMatrix(m);
  PCameraOrthographic camera;
  SetMatrix4Identity(camera.m_viewProjectionMatrix);
  PEffectVariant& variant = *effect->variants[0];
  shader->m_parameterBufferFrequenciesRequired |= 4;
  PShaderParameterDefinition definition;
  definition.m_parameterType = 143;
  definition.m_dataType = PTYPEID_MATRIX4X4;
  definition.m_bufferLoc.m_offset = 16;
  definition.m_bufferLoc.m_size = 64;
  variant.m_untweakableShaderParameterDefinitions.resize(1);
  variant.m_untweakableShaderParameterDefinitions[0] = definition;
  variant.m_untweakableParameterBufferSize = 16 + 64;
  mesh.m_skeletonMatrices.resize(1);
  SetMatrix4Identity(mesh.m_skeletonMatrices[0]);
  // The instance's own matrix adds one to the pose: 127 + 1 = 128 stays on the stack, 128 + 1 =
  // 129 takes a ring block.
  const struct {
    uint32_t poseMatrices;
    bool fromRing;
  } cases[] = {{127, false}, {128, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.poseMatrices);
    // Storage is set anew in each round so that the write position starts out at the beginning.
    // Without that, comparing the two positions could not tell whether this round's recording took
    // a block.
    ring.setStorage(ringStorage, sizeof ringStorage);
    mesh.m_defaultPose.resize(c.poseMatrices);
    mesh.m_matrixParents.resize(c.poseMatrices);
    for (uint32_t i = 0; i < c.poseMatrices; ++i) {
      SetMatrix4Identity(mesh.m_defaultPose[i]);
      mesh.m_matrixParents[i] = -1;
    }
    // The bone below refers to the last pose matrix, so the result shows whether the hierarchy is
    // worked out to its very end. No matrix has a parent, so just the world's 3 in x and this 9 in
    // y arrive.
    mesh.m_defaultPose[c.poseMatrices - 1].m_elements[13] = 9.0f;
    auto& bones = mesh.m_meshSegments[0].m_skinBones;
    bones.resize(1);
    bones[0] = PSkinBoneRemap();
    bones[0].m_hierarchyMatrixIndex = static_cast<uint16_t>(c.poseMatrices - 1);
    ASSERT_EQ(instance->setMesh(&mesh), PE_NOERROR);
    instance->m_localToWorldMatrix = &world;

    ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
    m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
    m_renderer->setCamera(&camera);
    ASSERT_EQ(record(), PE_NOERROR);
    // The write position stays advanced after the block is returned, so it still tells that a
    // block was taken when the ring is already empty again.
    EXPECT_EQ(ring.m_write != ring.m_start, c.fromRing);
    EXPECT_TRUE(ring.isEmpty());  // the block is given back
    // The last pose matrix's model-space matrix is placed by the world.
    const auto* block = static_cast<const unsigned char*>(lastRecord().as<PRenderCommandLayout::Draw>().m_parameterSets[2]);
    ASSERT_NE(block, nullptr);
    const float* bone = reinterpret_cast<const float*>(block + 16);
    EXPECT_EQ(bone[12], 3.0f);
    EXPECT_EQ(bone[13], 9.0f);
    ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
    run();
  }
  // The ring is shared by the process, so it is left without storage rather than with a buffer
  // that belongs to this test.
  ring.setStorage(nullptr, 0);
}

}  // namespace

#include "Kavex/Geometry/PDynamicMesh.h"
#include "Kavex/Rendering/PDynamicMeshInstance.h"
#include "Kavex/Rendering/PSegmentDraws.h"

namespace {

// A dynamic mesh that generates nothing: both start calls return null and waiting does nothing.
// The tests can therefore check which blocks the recording sets up, their sizes and their
// bindings, without a vertex being written. createInstance hands back the object it was given.
class GeneratedMesh : public PDynamicMesh {
 public:
  PBase* createInstance(PCluster*, PBase* existing) override { return existing; }
  void* startSegmentGeneration(uint32_t, const void*, PDataBlockGL**, PIndexDataBlockGL*, const PCompletion&) override {
    return nullptr;
  }
  void* startSegmentGeneration(uint32_t, const void*, PDataBlockGL**, PIndexDataBlockGL*) override { return nullptr; }
  void waitForGeneration(void*) override {}
};

TEST_F(MeshInstanceDraws, DynamicSegmentsGetTheirBlocksFromTheRecording) {
  GeneratedMesh generated;
  PVertexStream output;
  output.m_renderDataType = &PRenderDataType::s_vertex;
  output.m_type = PTYPEID_FLOAT32X2;
  ASSERT_EQ(generated.initSegmentsUniform(&mesh, &mesh.m_meshSegments[0].m_vertexData[0].m_streams[0], 1, &output, 1),
            PE_NOERROR);
  // The sign of the index count selects the index width: -6 means six 2-byte indices, 12 bytes,
  // and 5 means five 4-byte indices, 20 bytes.
  const struct {
    int32_t indexCount;
    uint32_t elements, bytes;
    uint8_t type;
  } cases[] = {{-6, 6, 12, 12}, {5, 5, 20, 8}};
  PDynamicMeshInstance dynamicInstance(&generated);
  // The instance merely points at this local, so the pointer is cleared at the end of the test,
  // after run() has executed the draws made with it.
  instance->m_dynamicMeshInstance = &dynamicInstance;
  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
  for (const auto& c : cases) {
    generated.m_segments[0].m_indexCount = c.indexCount;
    ASSERT_EQ(record(), PE_NOERROR);
    const auto& draw = lastRecord().as<PRenderCommandLayout::Draw>();
    ASSERT_NE(draw.m_dynamicVertexBlocks, nullptr);
    const PDataBlockGL& block = draw.m_dynamicVertexBlocks[0];
    EXPECT_EQ(block.m_memoryType, 2u);
    EXPECT_EQ(block.m_mapState, 4u);
    EXPECT_EQ(block.m_dataSize, 8u * 4u);  // stride 8, the input's 4 elements
    // The shader's stream reads the generated block, not the segment's own.
    const auto& binding = *reinterpret_cast<const PShaderParameterCaptureBufferStream*>(
        static_cast<const unsigned char*>(draw.m_parameterSets[3]) +
        shader->m_streamDefinitionsForPasses[0].m_bufferLoc.m_offset);
    EXPECT_EQ(binding.m_dataBlock, &block);
    ASSERT_NE(draw.m_indexBlock, nullptr);
    EXPECT_EQ(draw.m_indexBlock->m_elementCount, c.elements);
    EXPECT_EQ(draw.m_indexBlock->m_dataSize, c.bytes);
    EXPECT_EQ(draw.m_indexBlock->m_type, c.type);
    EXPECT_EQ(draw.m_indexBlock->m_memoryType, 4u);
    // With an index block the draw counts indices, not the segment's four vertices.
    EXPECT_EQ(draw.m_elementCount, c.elements);
  }
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  run();
  instance->m_dynamicMeshInstance = nullptr;
}

// The segment block keeps one block slot per dynamic stream (three streams
// here, two groups), then the index block; the slots past the groups' blocks
// stay empty.
TEST_F(MeshInstanceDraws, DynamicBlocksHaveASlotPerDynamicStream) {
  GeneratedMesh generated;
  PVertexStream outputs[3];
  outputs[0].m_renderDataType = &PRenderDataType::s_vertex;
  outputs[0].m_type = PTYPEID_FLOAT32X2;
  outputs[1].m_renderDataType = &PRenderDataType::s_color;
  outputs[1].m_type = PTYPEID_FLOAT32X4;
  // Offset 8 puts the colour right behind the two position floats, in one group with a stride of 8
  // + 16 = 24. The third stream starts at offset 0 again and so opens the second group.
  outputs[1].m_offset = 8;
  outputs[2].m_renderDataType = &PRenderDataType::s_ST;
  outputs[2].m_type = PTYPEID_FLOAT32X2;  // a group of its own
  ASSERT_EQ(generated.initSegmentsUniform(&mesh, &mesh.m_meshSegments[0].m_vertexData[0].m_streams[0], 1, outputs, 3),
            PE_NOERROR);
  generated.m_segments[0].m_indexCount = 6;
  PDynamicMeshInstance dynamicInstance(&generated);
  instance->m_dynamicMeshInstance = &dynamicInstance;
  // Room for three blocks although two groups need one: the space follows the number of streams
  // and is then rounded up to 16 bytes.
  const uint32_t slots = (3 * sizeof(PDataBlockGL) + 15) / 16 * 16;
  const uint32_t indexBytes = (sizeof(PIndexDataBlockGL) + 15) / 16 * 16;
  EXPECT_EQ(DynamicSegmentExtraBytes(&generated, 0), slots + indexBytes);
  generated.m_segments[0].m_indexCount = 0;
  // Without indices the index block's bytes fall away, while the vertex slots stay.
  EXPECT_EQ(DynamicSegmentExtraBytes(&generated, 0), slots);
  generated.m_segments[0].m_indexCount = 6;

  // The argument bytes counted for the segment take the slots with a dynamic
  // mesh, also when its shader asks for no segment set.
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
  const uint32_t materialBytes = (material->m_parameterBuffer->m_parameterBufferSize + 15) / 16 * 16;
  const uint32_t segmentBytes = (shader->m_parameterBufferSize + 15) / 16 * 16;
  const uint32_t frequencies = shader->m_parameterBufferFrequenciesRequired;
  // The mask leaves the scene-wide bit out of the check. 0xA is 2 + 8, so the instance set is not
  // asked for and adds nothing to the sums below.
  ASSERT_EQ(frequencies & 0xE, 0xAu);  // material and segment sets
  PMeshInstanceBatchEntry entries[1];
  uint32_t records = 0, bytes = 0;
  ASSERT_EQ(m_renderer->selectBatchEntries(*instance, entries, 1, records, bytes, nullptr), PE_NOERROR);
  EXPECT_EQ(bytes, materialBytes + segmentBytes + slots + indexBytes);
  // With bit 8 cleared only segmentBytes leaves the sum. The total from the first call is not
  // reset in between, so the second check also shows that the call sets it rather than adding to
  // it. The bits are put back afterwards, before the shader is recorded.
  shader->m_parameterBufferFrequenciesRequired = frequencies & ~8u;
  ASSERT_EQ(m_renderer->selectBatchEntries(*instance, entries, 1, records, bytes, nullptr), PE_NOERROR);
  EXPECT_EQ(bytes, materialBytes + slots + indexBytes);
  shader->m_parameterBufferFrequenciesRequired = frequencies;

  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  ASSERT_EQ(record(), PE_NOERROR);
  const auto& draw = lastRecord().as<PRenderCommandLayout::Draw>();
  ASSERT_NE(draw.m_dynamicVertexBlocks, nullptr);
  EXPECT_EQ(draw.m_dynamicVertexBlocks[0].m_stride, 24u);  // vertex and colour interleaved
  EXPECT_EQ(draw.m_dynamicVertexBlocks[1].m_dataSize, 0u);  // not read by the shader
  EXPECT_EQ(draw.m_dynamicVertexBlocks[2].m_dataSize, 0u);  // no group: an empty slot
  EXPECT_EQ(reinterpret_cast<const unsigned char*>(draw.m_indexBlock),
            reinterpret_cast<const unsigned char*>(draw.m_dynamicVertexBlocks) + slots);
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  run();
  instance->m_dynamicMeshInstance = nullptr;
}

}  // namespace

#include <cstdio>
#include <functional>
#include <future>

#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PTexture.h"
#include "kxtest/TimeLimits.h"

namespace {

// Runs a call that must end on its own; a call that waits without end aborts
// the test program.
template <class Call>
auto Bounded(const char* what, Call call) {
  // std::launch::async forces a thread of its own; a deferred call would not start before get(),
  // and wait_for could not time it. On a timeout the program aborts instead of returning, because
  // the destructor of a future made by std::async waits for the call and would hang as well.
  auto running = std::async(std::launch::async, call);
  if (running.wait_for(kxtest::ScaledSeconds(std::chrono::seconds(30))) != std::future_status::ready) {
    std::fprintf(stderr, "%s waits without end\n", what);
    std::abort();
  }
  return running.get();
}

// More views in one list than the ring has buffers: the seventeenth view
// finds the ring's next buffer held by the first view's draws, which only
// the submit after this recording gives back. That view draws nothing and
// the call answers 14; the ring stays where it was, so the sixteenth view
// still draws with its own buffer, and once the list has run the
// seventeenth view draws with the next one.
TEST_F(MeshInstanceDraws, MoreViewsInOneListThanTheRingHoldsAreNotWaitedForWithoutEnd) {
  PSceneWideParameters& ring = PSceneWideParameters::Get();
  ASSERT_EQ(ring.initialize(16), PE_NOERROR);
  PSceneWideRecord scene;
  m_renderer->setSceneWideParameters(&ring, &scene);
  shader->m_parameterBufferFrequenciesRequired |= 1;
  const int32_t passes = static_cast<int32_t>(shader->m_passes.getCount());
  PCameraOrthographic cameras[17];
  for (int i = 0; i < 17; ++i) {
    SetMatrix4Identity(cameras[i].m_viewProjectionMatrix);
    // The near plane marks the views, 1 to 17. Read back from a buffer, it tells whose values the
    // buffer holds.
    cameras[i].m_nearPlane = static_cast<float>(i + 1);
  }
  auto nearPlane = [&](const void* buffer) {
    return reinterpret_cast<const float*>(static_cast<const unsigned char*>(buffer) +
                                          ring.findParameter(7)->m_bufferLoc.m_offset)[0];
  };
  auto set0 = [&] { return lastRecord().as<PRenderCommandLayout::Draw>().m_parameterSets[0]; };

  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
  for (int i = 0; i < 16; ++i) {
    m_renderer->setCamera(&cameras[i]);
    ASSERT_EQ(record(), PE_NOERROR) << i;
  }
  // The first view took buffer 1, so the sixteenth reaches 16 mod 16 = 0, and buffer 1 is next in
  // turn again.
  EXPECT_EQ(set0(), ring.getBuffer(0));  // sixteen views: the ring is back at buffer 0
  const size_t before = recordedCount();
  m_renderer->setCamera(&cameras[16]);
  EXPECT_EQ(Bounded("a view behind its own list's scene-wide buffer", [&] { return record(); }),
            PE_RESOURCE_UNAVAILABLE);
  EXPECT_EQ(recordedCount(), before);
  // Still just the first view's draws: the refused recording left no hold on the buffer.
  EXPECT_EQ(ring.getBuffer(1)->inUseCount(), passes);
  EXPECT_EQ(nearPlane(ring.getBuffer(1)), 1.0f);  // the first view's values stay
  // Goes back to the view that filled buffer 0. Had the refused view moved the ring on, or been
  // remembered as the current one, this recording would need a new buffer, and the next is still
  // held.
  m_renderer->setCamera(&cameras[15]);
  EXPECT_EQ(Bounded("the sixteenth view again", [&] { return record(); }), PE_NOERROR);
  EXPECT_EQ(set0(), ring.getBuffer(0));
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  // Executing the list returns the first view's holds, which frees buffer 1 for the seventeenth
  // view below.
  run();

  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  m_renderer->setCamera(&cameras[16]);
  ASSERT_EQ(record(), PE_NOERROR);
  EXPECT_EQ(set0(), ring.getBuffer(1));
  EXPECT_EQ(nearPlane(set0()), 17.0f);
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  run();
  m_renderer->setSceneWideParameters(nullptr, nullptr);
  ring.terminate();
}

// A texture that a recorded draw reads is released, or given a ring of two,
// before the list is submitted: the thread that would wait for the draw is
// the one that submits it. Both refuse with 14 and leave the texture's GL
// objects as they were (the draw still shows the texture); once the list
// has run both go ahead.
TEST_F(MeshInstanceDraws, ATextureWhoseDrawIsNotSubmittedIsNotWaitedForWithoutEnd) {
  kxcw::EffectPassDesc pass;
  pass.vertexSource = "attribute vec2 position; void main() { gl_Position = vec4(position, 0.0, 1.0); }";
  pass.fragmentSource = "uniform sampler2D image; void main() { gl_FragColor = texture2D(image, vec2(0.5)); }";
  pass.streams = {{"position", PTYPEID_FLOAT32X2}};
  pass.parameters = {{"image", 66, 52, 0, 1, kxcw::Stage::Fragment}};
  kxcw::EffectDesc desc;
  desc.variants.push_back({{}, {pass}});
  std::string error;
  auto textured = kxcw::BuildEffect(desc, error);
  ASSERT_NE(textured, nullptr) << error;
  textured->variants[0]->m_sceneRenderPasses[0].m_shaders[0].m_streamDefinitionsForPasses[0].m_renderType =
      &PRenderDataType::s_vertex;
  PMaterial* withTexture = PMaterial::CreateInCluster(textured->variants[0].get(), &cluster);
  ASSERT_NE(withTexture, nullptr);
  PTexture2D texture;
  ASSERT_TRUE(kxcw::SetMaterialTexture(*withTexture, "image", &texture));
  // Replaces the fixture's material in slot 0, so the draw goes through the textured shader and
  // holds the texture.
  mesh.m_defaultMaterials.m_materials[0] = withTexture;
  // Keeps count of the GL calls by name. A refused call must show no deletion, and the release at
  // the end must show its deletions.
  PGLRecorder gl;
  gl.install();
  ASSERT_EQ(texture.createGLTextures(), PE_NOERROR);
  // Kept to see that neither a refused call nor the later growth to two buffers swaps the GL
  // object of the first buffer.
  const uint32_t name = texture.m_buffers[0].m_glTexture;
  ASSERT_NE(name, 0u);

  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  m_renderer->setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
  ASSERT_EQ(record(), PE_NOERROR);
  // The recorded draw makes the buffer busy, and nothing on this thread lowers the count before
  // the list is submitted. Both calls below run into that state.
  ASSERT_EQ(texture.m_buffers[0].busyCount(), 1);
  const struct {
    const char* what;
    std::function<PResult()> call;
  } cases[] = {
      {"a release", [&] { return texture.releaseGLTextures(); }},
      {"a ring of two", [&] { return texture.setBufferCount(2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so the deletion count belongs to this call alone.
    gl.clear();
    EXPECT_EQ(Bounded(c.what, c.call), PE_RESOURCE_UNAVAILABLE);
    EXPECT_TRUE(texture.hasGLTexture());
    ASSERT_EQ(texture.m_buffers.getCount(), 1u);
    EXPECT_EQ(texture.m_buffers[0].m_glTexture, name);
    EXPECT_EQ(gl.count("DeleteTextures"), 0u);
  }
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  gl.clear();
  run();
  EXPECT_EQ(gl.count("DrawArrays"), 1u);  // the draw ran with the texture still there
  EXPECT_EQ(texture.m_buffers[0].busyCount(), 0);

  // Growing keeps the first buffer with its GL name and adds a second, so the release afterwards
  // deletes two textures.
  ASSERT_EQ(texture.setBufferCount(2), PE_NOERROR);
  ASSERT_EQ(texture.m_buffers.getCount(), 2u);
  EXPECT_EQ(texture.m_buffers[0].m_glTexture, name);
  gl.clear();
  ASSERT_EQ(texture.releaseGLTextures(), PE_NOERROR);
  EXPECT_FALSE(texture.hasGLTexture());
  EXPECT_EQ(gl.count("DeleteTextures"), 2u);
}

}  // namespace
