// The unit quad and a line of bitmap text recorded as mesh-instance draws
// (effects made by the effect builder), executed by the render thread and
// read back from the window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Rendering/PBitmapFontText.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PDrawExecution.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "LiveContextSupport.h"
#include "clusterwriter/EffectBuilder.h"

namespace {

constexpr int kSize = 64;

// Positions (in the mesh's units) scaled and moved by `place` into clip space.
const char* kVertex = R"(
attribute vec2 position;
attribute vec2 texcoord;
uniform vec4 place;
varying vec2 uv;
void main() {
  uv = texcoord;
  gl_Position = vec4(position * place.xy + place.zw, 0.0, 1.0);
}
)";
const char* kSolidFragment = R"(
uniform vec4 textColor;
void main() { gl_FragColor = textColor; }
)";
const char* kTextFragment = R"(
uniform vec4 textColor;
uniform sampler2D BitmapFontTexture;
varying vec2 uv;
void main() { gl_FragColor = texture2D(BitmapFontTexture, uv) * textColor; }
)";

class SpritePixels : public LiveContextFixture {
 protected:
  void SetUp() override {
    LiveContextFixture::SetUp();
    ASSERT_EQ(RegisterTextureFormats(), PE_NOERROR);
    PUtilityRendering::GetModule();
    PText::PUtilityText::GetModule();
    PRenderInterface::GetInstance().setBackBufferSize(kSize, kSize);
    InstallShaderDrawOperations();
  }
  void TearDown() override {
    PSprite::PUtilitySprite::GetModule().ClearUnitQuadMesh();
    LiveContextFixture::TearDown();
    SetDrawPassOperations(nullptr);
    m_effect.reset();
    UnregisterTextureFormats();
  }
  // An effect of one pass of the pass type with the streams "position"
  // ("Vertex") and "texcoord" ("ST"), placed by the material's "place".
  PEffectVariant& buildEffect(const char* passType, const char* fragment, bool textured) {
    kxcw::EffectPassDesc pass;
    pass.passType = passType;
    pass.vertexSource = kVertex;
    pass.fragmentSource = fragment;
    pass.streams = {{"position", PTYPEID_FLOAT32X2}, {"texcoord", PTYPEID_FLOAT32X2}};
    pass.parameters = {{"place", 64, PTYPEID_FLOAT32X4, 0, 1, kxcw::Stage::Vertex},
                       {"textColor", 64, PTYPEID_FLOAT32X4, 0, 1, kxcw::Stage::Fragment}};
    if (textured) pass.parameters.push_back({"BitmapFontTexture", 66, 52, 0, 1, kxcw::Stage::Fragment});
    kxcw::EffectDesc desc;
    desc.variants.push_back({{}, {pass}});
    std::string error;
    m_effect = kxcw::BuildEffect(desc, error);
    EXPECT_NE(m_effect, nullptr) << error;
    PShader& shader = m_effect->variants[0]->m_sceneRenderPasses[0].m_shaders[0];
    shader.m_streamDefinitionsForPasses[0].m_renderType = &PRenderDataType::s_vertex;
    shader.m_streamDefinitionsForPasses[1].m_renderType = textured ? &PRenderDataType::s_ST : &PRenderDataType::s_vertex;
    return *m_effect->variants[0];
  }
  // Clears to opaque black, records what `draw` records, reads back (RGB, y
  // from the bottom).
  template <class Draw>
  std::vector<unsigned char> drawFrame(Draw draw) {
    std::vector<unsigned char> rgb(kSize * kSize * 3, 0xEE);
    PRenderer& r = *m_renderer;
    EXPECT_EQ(r.setViewport(0, 0, kSize, kSize), PE_NOERROR);
    EXPECT_EQ(r.setClearColorPacked(0xFF000000u), PE_NOERROR);
    EXPECT_EQ(r.beginScene(kClearColor | kClearDepth), PE_NOERROR);
    EXPECT_EQ(draw(r), PE_NOERROR);
    EXPECT_GT(recordedCount(), 1u) << "no draw recorded";
    EXPECT_EQ(r.readPixels(rgb.data()), PE_NOERROR);
    EXPECT_EQ(r.endScene(), PE_NOERROR);
    run();
    return rgb;
  }
  static uint32_t At(const std::vector<unsigned char>& rgb, int x, int y) {
    const unsigned char* p = &rgb[(y * kSize + x) * 3];
    return uint32_t(p[0] << 16 | p[1] << 8 | p[2]);
  }
  std::unique_ptr<kxcw::BuiltEffect> m_effect;
};

TEST_F(SpritePixels, UnitQuadThroughTheRenderer) {
  PEffectVariant& variant = buildEffect("Opaque", kSolidFragment, false);
  PCluster cluster;
  PMaterial* material = PMaterial::CreateInCluster(&variant, &cluster);
  ASSERT_NE(material, nullptr);
  // A 32 x 32 pixel square centred on the window: unit quad x 1 in clip space.
  const float red[4] = {1, 0, 0, 1}, place[4] = {1, 1, 0, 0};
  ASSERT_TRUE(kxcw::SetMaterialValue(*material, "textColor", red, 4));
  ASSERT_TRUE(kxcw::SetMaterialValue(*material, "place", place, 4));
  PMesh* quad = PSprite::PUtilitySprite::GetModule().BuildUnitQuadMesh();
  PMaterialSet materials;
  ASSERT_EQ(materials.m_materials.add(material), PE_NOERROR);
  PMeshInstance instance(quad);
  const auto rgb = drawFrame([&](PRenderer& r) {
    r.setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
    return r.renderMeshInstance(instance, &materials, nullptr);
  });
  struct Probe {
    int x, y;
    uint32_t rgb;
  };
  for (const Probe& p : {Probe{17, 17, 0xFF0000}, Probe{32, 32, 0xFF0000}, Probe{46, 46, 0xFF0000},
                         Probe{14, 14, 0x000000}, Probe{50, 50, 0x000000}, Probe{32, 8, 0x000000}})
    EXPECT_EQ(At(rgb, p.x, p.y), p.rgb) << p.x << "," << p.y;
}

TEST_F(SpritePixels, TextLineAtTheTop) {
  PEffectVariant& variant = buildEffect(PText::GetTextTechniqueName(0), kTextFragment, true);
  PCluster cluster;
  ASSERT_NE(PMaterial::CreateInCluster(&variant, &cluster), nullptr);

  // A 4 x 4 font texture: the left half white, the right half clear.
  PTexture2D texture;
  texture.m_textureFlags = 0;
  ASSERT_EQ(texture.setDimensions(4, 4, PTextureFormatBase::FindByName("RGBA8"), 0), PE_NOERROR);
  ASSERT_EQ(texture.setBufferCount(1), PE_NOERROR);
  PTextureMapInfo info;
  ASSERT_EQ(texture.map(0, info), PE_NOERROR);
  auto* texels = static_cast<uint32_t*>(info.m_levels[0].m_address);
  for (int i = 0; i < 16; ++i) texels[i] = (i % 4) < 2 ? 0xFFFFFFFFu : 0x00000000u;
  ASSERT_EQ(texture.unmap(0, info), PE_NOERROR);

  // 'I' is the white half (2 x 4 texels), advancing 3 texels.
  PText::PBitmapFont font;
  font.m_bitmapFontTexture = &texture;
  font.m_lineSpacing = 4;
  font.m_characterInfo.resize(1);
  PText::PBitmapFontCharInfo& glyph = font.m_characterInfo[0];
  glyph.m_characterCode = 'I', glyph.m_width = 2, glyph.m_height = 4, glyph.m_advance[0] = 3;
  PText::PBitmapTextMaterial material(&font);
  ASSERT_EQ(material.initialize(&cluster, 0), PE_NOERROR);
  material.m_sampler.release();  // nearest texels: the glyph edges stay sharp
  material.m_sampler.m_minFilter = PSamplerStateBase::Nearest;
  material.m_sampler.m_magFilter = PSamplerStateBase::Nearest;
  ASSERT_EQ(material.m_sampler.create(), PE_NOERROR);
  ASSERT_EQ(material.setTextColor(0, 1, 1), PE_NOERROR);
  PText::PBitmapFontText text(&material);
  ASSERT_EQ(text.setText("III"), PE_NOERROR);

  // Text units x 4 pixels, the pen at pixel (8, 60): the glyphs cover rows 44-59.
  const float place[4] = {4.0f * 2 / kSize, 4.0f * 2 / kSize, 8.0f * 2 / kSize - 1, 60.0f * 2 / kSize - 1};
  ASSERT_EQ(material.setParameter("place", place, sizeof place), PE_NOERROR);
  const auto rgb = drawFrame([&](PRenderer& r) { return text.render(r); });
  struct Probe {
    int x, y;
    uint32_t rgb;
  };
  // Glyphs at pixels x 8-15, 20-27, 32-39 (each 8 wide, 12 apart).
  for (const Probe& p : {Probe{9, 50, 0x00FFFF}, Probe{26, 58, 0x00FFFF}, Probe{38, 46, 0x00FFFF},
                         Probe{17, 50, 0x000000}, Probe{44, 50, 0x000000}, Probe{12, 40, 0x000000},
                         Probe{12, 62, 0x000000}})
    EXPECT_EQ(At(rgb, p.x, p.y), p.rgb) << p.x << "," << p.y;
  texture.releaseGLTextures();
}

}  // namespace
