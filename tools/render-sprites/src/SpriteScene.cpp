// The sprite scene: a collection and a line of text recorded as mesh-instance
// draws and executed by the render thread.
#include "rendersprites/SpriteScene.h"

#include <cstring>
#include <memory>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Rendering/PBitmapFontText.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PDrawExecution.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PRenderer.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"
#include "Kavex/Rendering/PSpriteCollection.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "clusterwriter/EffectBuilder.h"
#include "renderstage/RenderStage.h"

namespace kxrs {

namespace {

// The unit quad scaled by the sprite size, rotated by phi and centred on the
// sprite's position in pixels from the bottom left.
const char* kSpriteVertex = R"(
attribute vec2 position;
attribute vec4 InstanceTransform0;
attribute vec4 InstanceTransform1;
attribute vec4 InstanceTransform2;
uniform vec4 pixelToClip;
varying vec2 uv;
void main() {
  vec2 local = position * InstanceTransform2.yz;
  float s = InstanceTransform0.w;
  float c = InstanceTransform1.x;
  vec2 p = vec2(c * local.x - s * local.y, s * local.x + c * local.y) + InstanceTransform0.yz;
  uv = InstanceTransform1.yz + (position + 0.5) * vec2(InstanceTransform1.w, InstanceTransform2.x);
  gl_Position = vec4(p * pixelToClip.xy + pixelToClip.zw, 0.0, 1.0);
}
)";
// The texel is written unchanged, so a probe in a sprite reads back exactly the atlas colour.
const char* kSpriteFragment = R"(
uniform sampler2D TextureSampler;
varying vec2 uv;
void main() { gl_FragColor = texture2D(TextureSampler, uv); }
)";
// Text vertices arrive already laid out in text units, so there is no rotation or size here. The
// pen's place on screen comes from the zw offset in pixelToClip.
const char* kTextVertex = R"(
attribute vec2 position;
attribute vec2 texcoord;
uniform vec4 pixelToClip;
varying vec2 uv;
void main() {
  uv = texcoord;
  gl_Position = vec4(position * pixelToClip.xy + pixelToClip.zw, 0.0, 1.0);
}
)";
// The font texture in this scene is all white, so the product is textColor itself wherever a glyph
// quad covers a pixel.
const char* kTextFragment = R"(
uniform vec4 textColor;
uniform sampler2D BitmapFontTexture;
varying vec2 uv;
void main() { gl_FragColor = texture2D(BitmapFontTexture, uv) * textColor; }
)";

// Builds an effect of one variant with one pass. streamTypes runs parallel to streams, entry by
// entry, so a stream added to one list needs its type at the same index in the other. Returns
// null, with the builder's message in error, when the build fails.
std::unique_ptr<kxcw::BuiltEffect> BuildPassEffect(const char* passType, const char* vertex, const char* fragment,
                                                   std::vector<kxcw::EffectStreamDesc> streams,
                                                   std::vector<kxcw::EffectParameterDesc> parameters,
                                                   const std::vector<PRenderDataType*>& streamTypes,
                                                   std::string& error) {
  kxcw::EffectPassDesc pass;
  pass.passType = passType;
  pass.vertexSource = vertex;
  pass.fragmentSource = fragment;
  pass.streams = std::move(streams);
  pass.parameters = std::move(parameters);
  kxcw::EffectDesc desc;
  desc.variants.push_back({{}, {pass}});
  auto effect = kxcw::BuildEffect(desc, error);
  if (!effect) return nullptr;
  // The builder names the streams; the draw path finds their blocks by
  // render data type (per-instance types in the instance segment).
  PShader& shader = effect->variants[0]->m_sceneRenderPasses[0].m_shaders[0];
  // Stops at the shorter of the two lists. For the sprites, index 0 (position) becomes s_vertex
  // and indices 1 to 3 become the three instance transforms.
  for (uint32_t i = 0; i < streamTypes.size() && i < shader.m_streamDefinitionsForPasses.getCount(); ++i)
    shader.m_streamDefinitionsForPasses[i].m_renderType = streamTypes[i];
  return effect;
}

// A texture of RGBA8 texels (one 32-bit word each, bytes R, G, B, A).
bool FillTexture(PTexture2D& texture, uint32_t width, uint32_t height, const std::vector<uint32_t>& texels) {
  texture.m_textureFlags = 0;
  // The format is looked up by name, so this works only after RegisterTextureFormats has run, that
  // is, once the stage is open.
  if (texture.setDimensions(width, height, PTextureFormatBase::FindByName("RGBA8"), 0) != PE_NOERROR) return false;
  if (texture.setBufferCount(1) != PE_NOERROR) return false;
  PTextureMapInfo info;
  if (texture.map(0, info) != PE_NOERROR) return false;
  // One block copy into level 0: texels must hold width x height words, in the order the rows lie
  // in the mapped memory.
  memcpy(info.m_levels[0].m_address, texels.data(), texels.size() * 4);
  return texture.unmap(0, info) == PE_NOERROR;
}

// The texture formats and the draw path's pass operations and per-instance
// streams, on the live context.
kxstage::EngineParts DrawPath() {
  kxstage::EngineParts parts;
  // A returned string is the failure message and null means started. Formats come first, and when
  // they fail no draw operations are installed, which matters because the stage does not call stop
  // after a failed start.
  parts.start = []() -> const char* {
    if (RegisterTextureFormats() != PE_NOERROR) return "the texture formats cannot be registered";
    InstallGeometryDrawOperations();
    InstallShaderDrawOperations();
    return nullptr;
  };
  // The hooks are cleared before the formats are unregistered. They are set through static or free
  // functions and would otherwise outlast this stage.
  parts.stop = [] {
    SetDrawPassOperations(nullptr);
    SetDynamicMeshOperations(nullptr);
    PRenderInterface::SetPerInstanceTest(nullptr);
    UnregisterTextureFormats();
  };
  return parts;
}

}  // namespace

// The stage is declared before the effects, textures, clusters and collection, so on every return
// they are destroyed first, while the window and its context are still open.
bool RenderSpriteScene(SceneImage& image, std::string& error) {
  kxstage::RenderStage stage("render-sprites", kSceneSize, kSceneSize, DrawPath());
  if (!stage.open(error)) return false;
  PUtilityRendering::GetModule();
  PText::PUtilityText::GetModule();

  // Scale in xy, offset in zw: clip = pixel * 2 / 64 - 1. Pixel 0 gives -1, pixel 64 gives 1, and
  // the red sprite's centre at 20 gives -0.375.
  const float pixelToClip[4] = {2.0f / kSceneSize, 2.0f / kSceneSize, -1.0f, -1.0f};
  auto spriteEffect = BuildPassEffect(
      "Opaque", kSpriteVertex, kSpriteFragment,
      {{"position", PTYPEID_FLOAT32X2},
       {"InstanceTransform0", PTYPEID_FLOAT32X4},
       {"InstanceTransform1", PTYPEID_FLOAT32X4},
       {"InstanceTransform2", PTYPEID_FLOAT32X4}},
      {{"pixelToClip", 64, PTYPEID_FLOAT32X4, 0, 1, kxcw::Stage::Vertex},
       {"TextureSampler", 66, 52, 0, 1, kxcw::Stage::Fragment}},
      {&PRenderDataType::s_vertex, &PRenderDataType::s_instanceTransform0, &PRenderDataType::s_instanceTransform1,
       &PRenderDataType::s_instanceTransform2},
      error);
  // This pass is named by GetTextTechniqueName(0), while the sprites' pass is "Opaque", the type
  // set before recording.
  auto textEffect = BuildPassEffect(PText::GetTextTechniqueName(0), kTextVertex, kTextFragment,
                                    {{"position", PTYPEID_FLOAT32X2}, {"texcoord", PTYPEID_FLOAT32X2}},
                                    {{"pixelToClip", 64, PTYPEID_FLOAT32X4, 0, 1, kxcw::Stage::Vertex},
                                     {"textColor", 64, PTYPEID_FLOAT32X4, 0, 1, kxcw::Stage::Fragment},
                                     {"BitmapFontTexture", 66, 52, 0, 1, kxcw::Stage::Fragment}},
                                    {&PRenderDataType::s_vertex, &PRenderDataType::s_ST}, error);
  if (!spriteEffect || !textEffect) return false;

  // The 2 x 2 atlas: red and green in the first row, blue and white below.
  PTexture2D atlas, fontTexture;
  // Words are little-endian RGBA: 0xFF0000FF lies in memory as FF 00 00 FF, opaque red, and
  // 0xFF00FF00 as 00 FF 00 FF, opaque green. The font texture is one flat colour, so it does not
  // matter which part of it a glyph samples.
  if (!FillTexture(atlas, 2, 2, {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu}) ||
      !FillTexture(fontTexture, 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFFu))) {
    error = "the textures cannot be filled";
    return false;
  }

  PCluster cluster;
  PMaterial* spriteMaterial = PMaterial::CreateInCluster(spriteEffect->variants[0].get(), &cluster);
  if (!spriteMaterial || !kxcw::SetMaterialValue(*spriteMaterial, "pixelToClip", pixelToClip, 4)) {
    error = "the sprite material cannot be made";
    return false;
  }
  PSprite::PUtilitySprite& sprites = PSprite::PUtilitySprite::GetModule();
  PMesh* quad = sprites.BuildUnitQuadMesh();
  PSprite::PSpriteCollection collection;
  // Whole texels: a nearest sampler, made before the collection would set its own.
  collection.m_samplerState.m_minFilter = PSamplerStateBase::Nearest;
  collection.m_samplerState.m_magFilter = PSamplerStateBase::Nearest;
  collection.m_samplerState.create();
  struct Sprite {
    float x, y, depth;
    uint32_t texelX;
  };
  // Centred 16 x 16 quads: red covers 12 to 27 and green 20 to 35 on both axes, so they share 20
  // to 27. Red is placed first but has the greater depth and is drawn last, which is why (24, 24)
  // reads red. A collection that kept insertion order would show green there.
  const Sprite placed[2] = {{20, 20, 5, 0}, {28, 28, -3, 1}};
  // The chain stops at the first failure, so map runs only on an initialized collection. The
  // m_quadMeshInstance test covers the dereference at the draw call below.
  bool ok = collection.initialize(&cluster, 2, spriteMaterial, &atlas, quad, true) == PE_NOERROR &&
            collection.m_quadMeshInstance && collection.map() == PE_NOERROR;
  for (const Sprite& s : placed) {
    // After a failure id stays -1 for the remaining sprites. The id >= 0 test then ends the chain
    // before the wrapped unsigned index is used.
    const int id = ok ? collection.addSpriteFromScript() : -1;
    const PUInt32 u = static_cast<PUInt32>(id);
    // Texture origin and size are in texels: a 1 x 1 part at (texelX, 0) is stretched over 16 x 16
    // pixels, and nearest filtering keeps the neighbouring texels from bleeding in.
    ok = id >= 0 && collection.setPosition(u, s.x, s.y) == PE_NOERROR &&
         collection.setSpriteSize(u, 16, 16) == PE_NOERROR && collection.setDepth(u, s.depth) == PE_NOERROR &&
         collection.setSpriteTextureOrigin(u, s.texelX, 0) == PE_NOERROR &&
         collection.setSpriteTextureSize(u, 1, 1) == PE_NOERROR;
  }
  if (!ok || collection.unmap() != PE_NOERROR) {
    error = "the sprite collection cannot be filled";
    return false;
  }

  // A line of text: a 2 x 6 pixel bar per 'I', 4 pixels apart, its top at
  // row 60 (text units are pixels; the pen starts at (4, 60)).
  const float textPlace[4] = {2.0f / kSceneSize, 2.0f / kSceneSize, 4.0f * 2 / kSceneSize - 1,
                              60.0f * 2 / kSceneSize - 1};
  PCluster textCluster;
  // The returned material is only tested here. The text material reaches it through textCluster,
  // which is passed to initialize below, so the cluster must be filled first.
  if (!PMaterial::CreateInCluster(textEffect->variants[0].get(), &textCluster)) {
    error = "the text material cannot be made";
    return false;
  }
  PText::PBitmapFont font;
  font.m_bitmapFontTexture = &fontTexture;
  font.m_lineSpacing = 8;
  font.m_characterInfo.resize(1);
  PText::PBitmapFontCharInfo& bar = font.m_characterInfo[0];
  // An advance of 4 with a width of 2 leaves a gap of 2 pixels. The first bar covers columns 4 and
  // 5, and columns 6 and 7 stay black.
  bar.m_characterCode = 'I', bar.m_width = 2, bar.m_height = 6, bar.m_advance[0] = 4;
  PText::PBitmapTextMaterial textMaterial(&font);
  std::unique_ptr<PText::PBitmapFontText> text;
  if (textMaterial.initialize(&textCluster, 0) != PE_NOERROR || textMaterial.setTextColor(1, 1, 0) != PE_NOERROR ||
      textMaterial.setParameter("pixelToClip", textPlace, sizeof textPlace) != PE_NOERROR) {
    error = "the text material cannot be set up";
    return false;
  }
  // The text is given a pointer to textMaterial. It is declared after the material and so is
  // destroyed before it.
  text = std::make_unique<PText::PBitmapFontText>(&textMaterial);
  // Fourteen bars: the last starts at 4 + 13 * 4 = 56 and ends before column 58, inside the 64
  // pixel window.
  if (text->setText("IIIIIIIIIIIIII") != PE_NOERROR) {
    error = "the text cannot be built";
    return false;
  }

  // The collection draws as its quad's mesh instance, once per uploaded
  // record (the instance segment's per-instance streams); the text as its
  // own mesh instance under its technique.
  image.width = image.height = kSceneSize;
  // The buffer gets its full size before readPixels is given its address. It must not be resized
  // until stage.run has returned, since the recorded commands are executed there.
  image.rgb.assign(size_t(kSceneSize) * kSceneSize * 3, 0);
  PRenderer& r = stage.renderer();
  // The clear colour has to be set before beginScene, whose flags ask for the clear.
  ok = r.setViewport(0, 0, kSceneSize, kSceneSize) == PE_NOERROR && r.setClearColorPacked(0xFF000000u) == PE_NOERROR &&
       r.beginScene(kClearColor | kClearDepth) == PE_NOERROR;
  if (ok) {
    // Must name the same pass type the sprite effect was built with.
    r.setCurrentSceneRenderPassType(PSceneRenderPassType::Find("Opaque"));
    if (r.renderMeshInstance(*collection.m_quadMeshInstance, &collection.m_quadMaterialSet, nullptr) != PE_NOERROR)
      error = "the sprites cannot be recorded";
    else if (text->render(r) != PE_NOERROR)
      error = "the text cannot be recorded";
    // The read-back is recorded while the scene is still open, after both draws, and is skipped
    // when either of them left a message.
    ok = error.empty() && r.readPixels(image.rgb.data()) == PE_NOERROR && r.endScene() == PE_NOERROR;
  }
  // Nothing is submitted by this call when recording failed. The general message is used only if
  // no step left a more exact one.
  if (!ok || !stage.run(error)) {
    if (error.empty()) error = "the frame cannot be recorded";
    return false;
  }
  // stage.run has waited for the render thread, so no recorded draw still needs these objects, and
  // the context is still open for releasing them. The quad mesh belongs to the sprite module,
  // which outlives this function, so it has to be cleared explicitly.
  text.reset();
  sprites.ClearUnitQuadMesh();
  collection.instanceBlock()->releaseBuffers();
  atlas.releaseGLTextures();
  fontTexture.releaseGLTextures();
  return true;
}

// The image stores its bottom row first and PPM wants the top row first, hence the descending
// loop. A 64 x 64 image gives a 13 byte header and 64 * 64 * 3 = 12288 bytes of pixels.
std::string EncodePPM(const SceneImage& image) {
  std::string out = "P6\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
  for (int y = image.height - 1; y >= 0; --y)
    out.append(reinterpret_cast<const char*>(&image.rgb[size_t(y) * image.width * 3]), size_t(image.width) * 3);
  return out;
}

}  // namespace kxrs
