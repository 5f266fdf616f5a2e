// The game's effects as the drawing managers meet them: loaded through the
// cluster manager from the built content pack, the first material of each
// cluster found, every parameter the drawers write found by name with the
// size they write, the streams their vertex blocks carry, one pass for each
// blend pass type.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PTypeID.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "gameeffects/GameEffects.h"
#include "vgm/ClusterManager.h"
#include "vgm/Drawing2D.h"
#include "vgm/FileReader.h"
#include "vgm/WadArchive.h"

namespace {

class Engine : public ::testing::Environment {
 public:
  void SetUp() override {
    Kavex::PSerialization::PUtilitySerialization::GetModule();
    PGeometry::PUtilityGeometry::GetModule();
    PRendering::Install();
    ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
  }
  void TearDown() override { PEngine::Terminate(); }
};
const auto* const kEngine = ::testing::AddGlobalTestEnvironment(new Engine);

struct Parameter {
  const char* name;
  uint8_t type;
  uint32_t size;  // bytes the drawers write (the texture binding: 16)
};
struct Stream {
  const char* name;
  uint8_t dataType;
};
struct Effect {
  const char* name;
  std::vector<Parameter> parameters;
  std::vector<Stream> streams;
};

constexpr uint8_t kConstant = PSPT_CONSTANT, kTexture = PSPT_TEXTURE;
const Parameter kSampler = {"TextureSampler", kTexture, 16};
const Parameter kColour = {"BlendColor", kConstant, 16};
const Stream kVertex2 = {"Vertex", PTYPEID_FLOAT32X2}, kVertex3 = {"Vertex", PTYPEID_FLOAT32X3},
             kST = {"ST", PTYPEID_FLOAT32X2}, kColor = {"Color", PTYPEID_FLOAT32X4};

const std::vector<Effect> kEffects = {
    {"Sprite", {kSampler, {"InvertCowColors", kConstant, 4}}, {kVertex3, kST, kColor}},
    {"Background", {kSampler, {"UVOffset", kConstant, 8}}, {kVertex2, kST}},
    {"Circle",
     {{"PosSize", kConstant, 16}, {"Color1", kConstant, 16}, {"Color2", kConstant, 16}},
     {kVertex2, {"KV_ColorMask", PTYPEID_FLOAT32X2}}},
    {"Quad", {}, {kVertex3, kColor}},
    {"Icon", {kSampler, {"Size", kConstant, 8}, {"TextureCoordinates", kConstant, 16}}, {kVertex2}},
    {"Font", {kSampler, kColour}, {kVertex3, kST}},
    {"IconFont", {kSampler, kColour}, {kVertex3, kST}},
    {"Surface",
     {kSampler, kColour, {"PosSize", kConstant, 16}, {"TextureCoordinates", kConstant, 16}, {"Depth", kConstant, 4}},
     {kVertex2, kST}},
};

const unsigned char* Place(const PMaterial* material, const PShaderParameterDefinition* definition) {
  return reinterpret_cast<const unsigned char*>(material->m_parameterBuffer) + definition->m_bufferLoc.m_offset;
}

class GameEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    gl.install();
    ASSERT_EQ(archive.Open(GAME_CONTENT_WAD), PE_NOERROR) << GAME_CONTENT_WAD;
    vgm::SetApplicationArchive(&archive);
  }
  void TearDown() override { vgm::SetApplicationArchive(nullptr); }

  PGLRecorder gl;
  vgm::WadArchive archive;
};

TEST_F(GameEffects, EachLoadsFromTheContentPackWithWhatTheDrawersLookUp) {
  std::vector<std::string> names;
  for (const Effect& e : kEffects) names.push_back(e.name);
  EXPECT_EQ(names, gamefx::EffectNames());

  vgm::ClusterManager clusters;
  for (const Effect& e : kEffects) {
    SCOPED_TRACE(e.name);
    PCluster* cluster = clusters.GetCluster(gamefx::ClusterName(e.name).c_str(), true);
    ASSERT_NE(cluster, nullptr);
    PMaterial* material = vgm::FindFirstInstance<PMaterial>(cluster);
    ASSERT_NE(material, nullptr);
    ASSERT_NE(material->m_effectVariant, nullptr);
    ASSERT_NE(material->m_parameterBuffer, nullptr);
    const PEffectVariant& variant = *material->m_effectVariant;

    // Material values: found by name, as large as the drawers' values, and
    // written inside the buffer.
    for (const Parameter& p : e.parameters) {
      SCOPED_TRACE(p.name);
      const PShaderParameterDefinition* definition = vgm::FindParameter(material, p.name);
      ASSERT_NE(definition, nullptr);
      EXPECT_EQ(definition->m_parameterType, p.type);
      if (p.type == kTexture) {
        PSamplerState sampler;
        ASSERT_TRUE(vgm::BindTexture(material, definition, &sampler, nullptr));
        PShaderParameterCaptureBufferTexture2D bound;
        std::memcpy(&bound, Place(material, definition), sizeof bound);
        EXPECT_EQ(bound.m_samplerState, &sampler);
        continue;
      }
      EXPECT_EQ(definition->size(), p.size);
      const float value[4] = {0.25f, -2.0f, 7.5f, 0.5f};
      ASSERT_TRUE(vgm::WriteParameter(material, definition, value, p.size));
      EXPECT_EQ(std::memcmp(Place(material, definition), value, p.size), 0);
    }

    // The instance transform, filled by the renderer at each draw.
    const PShaderParameterDefinition* transform = vgm::FindParameter(material, "WorldViewProjection");
    ASSERT_NE(transform, nullptr);
    EXPECT_EQ(transform->m_parameterType, 132);
    EXPECT_EQ(variant.m_untweakableShaderParameterDefinitions.getCount(), 1u);

    // One pass per blend pass type and one for the window's "Opaque" pass
    // (the game surface, the splash and the saving icon), each reading the
    // drawers' streams.
    ASSERT_EQ(variant.m_sceneRenderPasses.getCount(), 4u);
    const char* const kPasses[] = {"KV_BlendNormal", "KV_BlendAdditive", "KV_BlendSubtractive", "Opaque"};
    for (uint32_t i = 0; i < 4; ++i) {
      const PSceneRenderPass& pass = variant.m_sceneRenderPasses[i];
      ASSERT_NE(pass.m_passType, nullptr);
      EXPECT_STREQ(pass.m_passType->m_name, kPasses[i]);
      ASSERT_EQ(pass.m_shaders.getCount(), 1u);
      const PShader& shader = pass.m_shaders[0];
      // Every pass blends but the surface's "Opaque" one: the game surface
      // is the window's finished picture and replaces what is there.
      ASSERT_GE(shader.m_passes.getCount(), 1u);
      const bool blends = (shader.m_passes[0].m_state.m_flags & kFlagBlend) != 0;
      EXPECT_EQ(blends, i < 3 || std::string(e.name) != "Surface") << kPasses[i];
      EXPECT_NE(shader.m_parameterBufferFrequenciesRequired & 4, 0u) << "the instance set is asked for";
      ASSERT_EQ(shader.m_streamDefinitionsForPasses.getCount(), e.streams.size());
      for (uint32_t s = 0; s < e.streams.size(); ++s) {
        EXPECT_STREQ(shader.m_streamDefinitionsForPasses[s].m_name.c_str(), e.streams[s].name);
        EXPECT_EQ(shader.m_streamDefinitionsForPasses[s].m_dataType, e.streams[s].dataType);
      }
    }
  }
  EXPECT_EQ(clusters.GetLoadedCount(), kEffects.size());
}

// The clusters carry neutral values: white tints, the whole texture, a unit
// size, so a drawer that writes nothing yet draws the plain image.
TEST_F(GameEffects, MaterialsStartWithNeutralValues) {
  struct Default {
    const char* effect;
    const char* parameter;
    std::vector<float> value;
  };
  const Default defaults[] = {
      {"Font", "BlendColor", {1, 1, 1, 1}},        {"IconFont", "BlendColor", {1, 1, 1, 1}},
      {"Surface", "BlendColor", {1, 1, 1, 1}},     {"Surface", "TextureCoordinates", {0, 0, 1, 1}},
      {"Icon", "TextureCoordinates", {0, 0, 1, 1}}, {"Icon", "Size", {1, 1}},
      {"Circle", "Color1", {1, 1, 1, 1}},          {"Circle", "Color2", {1, 1, 1, 1}},
      {"Sprite", "InvertCowColors", {0}},
  };
  vgm::ClusterManager clusters;
  for (const Default& d : defaults) {
    SCOPED_TRACE(std::string(d.effect) + " " + d.parameter);
    PMaterial* material =
        vgm::FindFirstInstance<PMaterial>(clusters.GetCluster(gamefx::ClusterName(d.effect).c_str(), true));
    ASSERT_NE(material, nullptr);
    const PShaderParameterDefinition* definition = vgm::FindParameter(material, d.parameter);
    ASSERT_NE(definition, nullptr);
    std::vector<float> held(d.value.size());
    std::memcpy(held.data(), Place(material, definition), held.size() * sizeof(float));
    EXPECT_EQ(held, d.value);
  }
}

TEST(GameEffectNames, AnUnknownNameIsRefused) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_FALSE(gamefx::WriteEffect("Sprites", bytes, error));
  EXPECT_EQ(error, "no game effect named 'Sprites'");
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
