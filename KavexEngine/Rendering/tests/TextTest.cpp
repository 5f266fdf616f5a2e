// Bitmap text on the recording GL table: techniques, the text material's
// parameters and initialisation from a cluster, buffers, rebuilds and empty
// texts, and the text module.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "../../Rendering/tests/RenderTestSupport.h"
#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemoryTesting.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PBitmapFontText.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PParameterBuffer.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PSpriteCollection.h"
#include "Kavex/Rendering/PTexture.h"

namespace {

using PText::PBitmapFont;
using PText::PBitmapFontText;
using PText::PBitmapTextMaterial;

// Rounds the buffer's own size up to a multiple of 16, so the first parameter slot starts on a
// 16-byte boundary. A size of 20 gives (20 + 15) & ~15 = 32, and a size of 32 stays 32.
constexpr uint16_t kValues = (sizeof(PParameterBuffer) + 15) & ~15u;

// An effect variant with the text parameters, each a 16-byte slot after the
// buffer's own fields, and "BitmapFontTexture" / "LinearClampSampler" as
// 32-byte slots.
struct TextVariant {
  struct Parameter {
    const char* name;
    uint8_t type;
    uint16_t size;
  };
  // Passing anything but 66 gives the font texture slot a type that the material's set-up must
  // refuse, with the rest of the variant unchanged.
  explicit TextVariant(uint8_t textureType = 66) : variant(nullptr) {
    // The order here fixes the offsets: textColor at kValues, softEdges at +16, alphaThreshold at
    // +32, the texture at +48 and the sampler at +80.
    const Parameter parameters[] = {{"textColor", 64, 16},         {"softEdges", 64, 16},
                                    {"alphaThreshold", 64, 16},    {"BitmapFontTexture", textureType, 32},
                                    {"LinearClampSampler", 71, 32}};
    // The count must match the table above and the loop bound below.
    variant.m_tweakableShaderParameterDefinitions.resize(5);
    uint16_t offset = kValues;
    for (uint32_t i = 0; i < 5; ++i) {
      PShaderParameterDefinition& d = variant.m_tweakableShaderParameterDefinitions[i];
      d.m_name = parameters[i].name;
      d.m_parameterType = parameters[i].type;
      d.m_bufferLoc.m_offset = offset;
      d.m_bufferLoc.m_size = parameters[i].size;
      offset = static_cast<uint16_t>(offset + parameters[i].size);
    }
    // After the loop the offset is one past the last slot, kValues + 112, which is the size a
    // whole parameter buffer needs.
    variant.m_tweakableParameterBufferSize = offset;
  }
  // Source materials keep using these definitions, so the tests declare the variant ahead of the
  // cluster. Locals are destroyed in reverse order, and the variant is therefore the last to go.
  PEffectVariant variant;
};

class Texts : public RendererFixture {
 protected:
  void SetUp() override {
    // The recording table goes in first, so it is already in place when the base fixture and the
    // two modules are set up.
    gl.install();
    RendererFixture::SetUp();
    // The rendering module comes before the text module. The first test relies on this order when
    // it expects the text pass types to be newer than "Opaque".
    PUtilityRendering::GetModule();
    PText::PUtilityText::GetModule();
    // One known character is enough for the size checks. An 'A' advances 9 and is 10 high, so
    // "AAAA" is 36 wide, and a line step is 20 times the spacing scale.
    font.m_lineSpacing = 20;
    font.m_characterInfo.resize(1);
    font.m_characterInfo[0].m_characterCode = 'A';
    font.m_characterInfo[0].m_width = 8;
    font.m_characterInfo[0].m_height = 10;
    font.m_characterInfo[0].m_advance[0] = 9;
  }
  // A cluster holding one source material over the variant's buffer.
  PMaterial* AddSourceMaterial(PCluster& cluster, TextVariant& v) {
    // Returns null when either the buffer or the list cannot be had, so callers assert on the
    // result before using it.
    PParameterBuffer* buffer = PMaterial::CreateParameterBufferInCluster(&v.variant, &cluster);
    PInstanceList* list = cluster.allocateInstanceList(1, PMaterial::GetClassDescriptor());
    if (!buffer || !list) return nullptr;
    // Built in place in the list's storage. The pointer is borrowed from the cluster and must not
    // be freed by the test.
    return new (list->getObject(0)) PMaterial(&v.variant, buffer);
  }
  // Finds the parameter's definition by name and reads at its byte offset from the start of the
  // material's buffer. The name must exist in the variant, as the definition is used without a
  // check. The result refers into the buffer itself, so taking its address gives access to the
  // components that follow, and a write through it changes the material.
  template <class T>
  static const T& ValueOf(const PMaterial& m, const char* name) {
    const PShaderParameterDefinition* d = PSprite::FindMaterialParameter(&m, name);
    return *reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(m.m_parameterBuffer) +
                                       d->m_bufferLoc.m_offset);
  }
  PGLRecorder gl;
  PBitmapFont font;
};

TEST_F(Texts, TechniquesAreTheSevenRegisteredPassTypes) {
  const char* const names[] = {"RenderText_AlphaBlend",          "RenderText_AlphaTest",
                               "RenderText_HardEdges",           "RenderText_SoftEdges",
                               "RenderText_SoftEdgesAndOutline", "RenderText_SoftEdgesAndShadow",
                               "RenderText_SoftEdgesAndGlow"};
  // The index is the public number of a technique, so the order of names is part of the contract:
  // 3 must remain "RenderText_SoftEdges", which the material test selects by that number.
  for (uint32_t i = 0; i < 7; ++i) {
    EXPECT_STREQ(PText::GetTextTechniqueName(i), names[i]);
    PSceneRenderPassType* type = PText::GetTextTechniquePassType(i);
    ASSERT_NE(type, nullptr) << i;
    EXPECT_EQ(type, PSceneRenderPassType::Find(names[i]));
  }
  // Index 7 is the first past the end. The name falls back to a printable string, while the pass
  // type falls back to null.
  EXPECT_STREQ(PText::GetTextTechniqueName(7), "UNKNOWN");
  EXPECT_EQ(PText::GetTextTechniquePassType(7), nullptr);
  // Registered after the engine's own types: newer in the list.
  int textAt = -1, opaqueAt = -1, at = 0;
  // Records how far from the head each of the two types lies. New types are put at the head, so a
  // smaller position means a later registration.
  for (PSceneRenderPassType* t = PSceneRenderPassType::ListHead(); t; t = t->m_next, ++at) {
    if (strcmp(t->m_name, "RenderText_AlphaBlend") == 0) textAt = at;
    if (strcmp(t->m_name, "Opaque") == 0) opaqueAt = at;
  }
  EXPECT_LT(textAt, opaqueAt);
  // The techniques were already found above, so this call has to succeed with its types in the
  // list.
  EXPECT_EQ(PText::PUtilityText::GetModule().initialize(), PE_NOERROR);
  EXPECT_TRUE(PBitmapFont::GetClassDescriptor()->isBound());
  EXPECT_TRUE(PText::PBitmapFontCharInfo::GetClassDescriptor()->isBound());
}

TEST_F(Texts, MaterialMadeFromTheClustersFirstMaterial) {
  TextVariant v;
  PCluster cluster;
  PMaterial* source = AddSourceMaterial(cluster, v);
  ASSERT_NE(source, nullptr);
  // Written into the source ahead of initialize, because the new material takes its values from
  // there. The 0.75 in the second component is looked for again further down.
  const float softEdges[4] = {0.25f, 0.75f, 0, 0};
  memcpy(const_cast<float*>(&ValueOf<float>(*source, "softEdges")), softEdges, sizeof softEdges);
  PTexture2D texture;
  // The font must name its texture by the time the material is initialised, since the binding
  // checked below points at it.
  font.m_bitmapFontTexture = &texture;

  PBitmapTextMaterial material(&font);
  // Technique 3 is the soft-edges entry of the name table.
  ASSERT_EQ(material.initialize(&cluster, 3), PE_NOERROR);
  EXPECT_EQ(material.m_technique, PSceneRenderPassType::Find("RenderText_SoftEdges"));
  ASSERT_NE(material.m_material, nullptr);
  // The material is a new object. Changing its parameters must leave the cluster's source alone.
  ASSERT_NE(material.m_material, source);
  EXPECT_EQ(material.m_materialSet.getCount(), 1u);
  EXPECT_EQ(material.m_materialSet.get(0), material.m_material);
  EXPECT_TRUE(material.m_sampler.isCreated());
  EXPECT_EQ(material.m_sampler.m_minFilter, 5);
  // The source's values (with the texture and sampler bindings) reach the new material.
  const auto& binding = ValueOf<PShaderParameterCaptureBufferTexture2D>(*material.m_material, "BitmapFontTexture");
  EXPECT_EQ(binding.m_parameterType, 66u);
  EXPECT_EQ(binding.m_texture, &texture);
  // The binding points at the sampler inside the text material, not at a copy, so the text
  // material has to outlive whatever draws with this buffer.
  EXPECT_EQ(binding.m_samplerState, &material.m_sampler);
  EXPECT_EQ(ValueOf<PShaderParameterCaptureBufferSampler>(*material.m_material, "LinearClampSampler").m_parameterType,
            71u);
  EXPECT_EQ((&ValueOf<float>(*material.m_material, "softEdges"))[1], 0.75f);
  // The material's buffer header is its own.
  EXPECT_NE(material.m_material->m_parameterBuffer, source->m_parameterBuffer);
  // The size carried by the new header is the variant's total, kValues + 112, and so covers the
  // five slots.
  EXPECT_EQ(material.m_material->m_parameterBuffer->m_parameterBufferSize, v.variant.m_tweakableParameterBufferSize);

  // Lambdas without captures convert to plain function pointers, which lets one table hold calls
  // to different setters.
  struct Row {
    const char* what;
    PResult expected;
    PResult (*call)(PBitmapTextMaterial&);
  };
  const Row rows[] = {
      {"text colour (3)", PE_NOERROR, [](PBitmapTextMaterial& m) { return m.setTextColor(0.5f, 0.25f, 1); }},
      {"alpha threshold", PE_NOERROR, [](PBitmapTextMaterial& m) { return m.setAlphaThreshold(0.5f); }},
      {"a parameter the variant lacks", PE_UNKNOWN, [](PBitmapTextMaterial& m) { return m.setGlowValues(1, 2); }},
      {"null source", PE_NULL_POINTER, [](PBitmapTextMaterial& m) { return m.setParameter("textColor", nullptr); }},
      {"null name", PE_UNKNOWN, [](PBitmapTextMaterial& m) { return m.setParameter(nullptr, "x"); }},
  };
  // The rows run in order on one material. The null-source row aims at textColor after the first
  // row has set it, so the colour check that follows also shows that a refused call leaves the old
  // value.
  for (const Row& row : rows) EXPECT_EQ(row.call(material), row.expected) << row.what;
  const float* color = &ValueOf<float>(*material.m_material, "textColor");
  // Three components were given, and the fourth reads 1.
  EXPECT_EQ(std::vector<float>(color, color + 4), (std::vector<float>{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ((&ValueOf<float>(*material.m_material, "alphaThreshold"))[0], 0.5f);

  // This material is reused for the refusals below. Each set-up attempt must report its own
  // reason, even after the earlier ones failed.
  PBitmapTextMaterial none(&font);
  EXPECT_EQ(none.setTextColor(1, 1, 1), PE_UNKNOWN);  // no material yet
  EXPECT_EQ(none.initializeForSDF(&cluster, 0), PE_WRONG_TYPE);
  // One past the last technique, refused although the cluster does hold a usable material.
  EXPECT_EQ(none.initialize(&cluster, 7), PE_INSUFFICIENT_INFORMATION);
  PCluster empty;
  // The technique is valid here, but the cluster has no material to copy from.
  EXPECT_EQ(none.initialize(&empty, 0), PE_INSUFFICIENT_INFORMATION);
  // Declares "BitmapFontTexture" with the sampler's type, 71. The name is found but the type does
  // not fit, which is reported as an invalid argument rather than as missing information.
  TextVariant wrong(71);
  PCluster other;
  ASSERT_NE(AddSourceMaterial(other, wrong), nullptr);
  EXPECT_EQ(none.initialize(&other, 0), PE_INVALID_ARGUMENT);
}

TEST_F(Texts, CreateMakesTheMaterialAndTheText) {
  TextVariant v;
  PCluster cluster;
  ASSERT_NE(AddSourceMaterial(cluster, v), nullptr);
  PBitmapFontText* text = nullptr;
  PBitmapTextMaterial* material = nullptr;
  // Technique 9 is out of range. Both out pointers must remain null, so a caller has nothing to
  // release after a failure.
  EXPECT_EQ(PBitmapFontText::Create(&font, &cluster, &text, &material, 9), PE_INSUFFICIENT_INFORMATION);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(material, nullptr);
  ASSERT_EQ(PBitmapFontText::Create(&font, &cluster, &text, &material, 0), PE_NOERROR);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->m_material, material);
  // The default scale. With the fixture's line spacing of 20 it gives a line step of 13.
  EXPECT_EQ(text->m_lineSpacingScale, 0.65f);
  EXPECT_EQ(text->getMesh().m_meshSegments.getCount(), 1u);
  // The mesh refers to the segment held by the text, so what a rebuild writes there is what the
  // instance draws.
  EXPECT_EQ(&text->getMesh().m_meshSegments[0], &text->getSegment());
  EXPECT_EQ(text->getSegment().m_primitiveType, 2);
  // The instance draws the text's mesh where its world matrix puts it, with the material's set.
  EXPECT_EQ(&text->m_instance.getMesh(), &text->getMesh());
  // The instance holds addresses inside the text and inside the material. Neither may move or go
  // away while the instance is in use.
  EXPECT_EQ(text->m_instance.m_localToWorldMatrix, &text->m_worldMatrix);
  EXPECT_EQ(text->m_instance.m_materialSet, &material->m_materialSet);
  EXPECT_EQ(text->m_instance.m_segmentContext.getCount(), 1u);
  // Rendering records the renderer and selects the technique, whatever the recording answers.
  EXPECT_EQ(text->render(*m_renderer), PE_SET_ONCE);  // outside a scene
  EXPECT_EQ(text->m_renderer, m_renderer.get());
  EXPECT_EQ(m_renderer->getCurrentSceneRenderPassType(), material->m_technique);
  ASSERT_EQ(m_renderer->beginScene(0), PE_NOERROR);
  // The count is taken after beginScene, so whatever that call records does not enter the
  // comparison.
  const size_t before = recordedCount();
  EXPECT_EQ(text->render(*m_renderer), PE_NOERROR);  // no shader for the technique: nothing drawn
  EXPECT_EQ(recordedCount(), before);
  ASSERT_EQ(m_renderer->endScene(), PE_NOERROR);
  // The objects live in PMemory storage, so they are ended by an explicit destructor call and then
  // PMemory::Free, not by delete. The text goes first because it still points at the material.
  text->~PBitmapFontText();
  PMemory::Free(text);
  material->~PBitmapTextMaterial();
  PMemory::Free(material);
}

// Storage that cannot be had: the material or the text (with its vertex
// blocks and its instance's binding) gives 14, a step of
// the material's set-up its own code, and no object is handed out; a text
// buffer gives 13 and keeps the text; new character entries give 13.
TEST_F(Texts, StorageThatCannotBeHadGivesTheStepsCode) {
  TextVariant v;
  PCluster cluster;
  ASSERT_NE(AddSourceMaterial(cluster, v), nullptr);
  std::vector<PResult> results;
  // Moves a single injected failure one allocation further on each pass, until creation finishes
  // without meeting it. This visits each allocation Create makes without the test having to know
  // how many there are.
  for (int64_t k = 0;; ++k) {
    PBitmapFontText* text = nullptr;
    PBitmapTextMaterial* material = nullptr;
    PResult r;
    bool injected;
    {
      // The inner block ends the injection before the checks and the releases below, which may
      // then allocate normally. Whether it struck has to be read while the object is still alive.
      PFailingAllocations failing(k, 1);
      r = PBitmapFontText::Create(&font, &cluster, &text, &material, 0);
      injected = failing.injected() != 0;
    }
    // Success with an injected failure means that creation coped with it. The objects must then be
    // as complete as after an undisturbed run, so the same checks apply to both.
    if (r == PE_NOERROR) {  // ran through: everything was made
      EXPECT_NE(material->m_material, nullptr) << k;
      EXPECT_EQ(material->m_materialSet.m_materials.getCount(), 1u) << k;
      EXPECT_NE(material->m_material->m_parameterBuffer, nullptr) << k;
      EXPECT_EQ(text->m_material, material) << k;
      EXPECT_EQ(text->m_instance.m_materialSet, &material->m_materialSet) << k;
      EXPECT_EQ(text->m_instance.m_segmentContext.getCount(), 1u) << k;
      EXPECT_EQ(text->getMesh().m_meshSegments.getCount(), 1u) << k;
      EXPECT_EQ(text->getSegment().m_vertexData.getCount(), 2u) << k;
      text->~PBitmapFontText();
      PMemory::Free(text);
      material->~PBitmapTextMaterial();
      PMemory::Free(material);
      // Only a pass that met no failure ends the loop. Stopping at the first success could skip
      // allocations that come later.
      if (!injected) break;
      continue;
    }
    // Codes are gathered in the order of the failing allocation, so the front belongs to the
    // earliest step and the back to the latest.
    results.push_back(r);
    EXPECT_EQ(text, nullptr) << k;
    EXPECT_EQ(material, nullptr) << k;
  }
  // At least two failures are needed for the front and the back to be different steps.
  ASSERT_GE(results.size(), 2u);
  EXPECT_EQ(results.front(), PE_RESOURCE_UNAVAILABLE);  // the material
  EXPECT_EQ(results.back(), PE_RESOURCE_UNAVAILABLE);   // the text

  // No cluster is involved from here on: laying out a text needs the font's measures, not an
  // initialised material.
  PBitmapTextMaterial material(&font);
  PBitmapFontText text(&material);
  ASSERT_EQ(text.setText("AA"), PE_NOERROR);
  {
    // Failing from the first allocation on, so both calls are refused at the moment they ask for
    // larger storage.
    PFailingAllocations failing(0);
    EXPECT_EQ(text.reserve(10), PE_OUT_OF_MEMORY);
    EXPECT_EQ(font.m_characterInfo.resizeWithPreserve(4), PE_OUT_OF_MEMORY);
  }
  // Capacity, string and character entries are those from before the refused calls: growth has to
  // obtain its new storage before it gives up the old.
  EXPECT_EQ(text.getCapacity(), 3u);
  EXPECT_EQ(text.getText(), std::string("AA"));
  EXPECT_EQ(font.m_characterInfo.getCount(), 1u);
}

// A text's GL buffers go with it: every buffer its blocks made is deleted
// when the text is destroyed (each text once left about 3.4 KB behind).
TEST_F(Texts, ADestroyedTextReleasesItsBuffers) {
  PBitmapTextMaterial material(&font);
  // Drops what was recorded earlier, so the counts below belong to the text alone.
  gl.clear();
  {
    // The block sets the text's lifetime, and its end is the event under test.
    PBitmapFontText text(&material);
    ASSERT_EQ(text.setText("ABC"), PE_NOERROR);
    EXPECT_GT(gl.count("GenBuffers"), 0u);
    EXPECT_EQ(gl.count("DeleteBuffers"), 0u);
  }
  // Compares the number of calls, so buffers must be made and deleted in groups of the same size
  // for the totals to agree.
  EXPECT_EQ(gl.count("DeleteBuffers"), gl.count("GenBuffers"));
}

TEST_F(Texts, RebuildsOnlyOnChangeAndEmptyTextsClear) {
  PBitmapTextMaterial material(&font);
  PBitmapFontText text(&material);
  ASSERT_EQ(text.setText("AA"), PE_NOERROR);
  // Two characters give a reported capacity of 3, one more than the characters the buffers are
  // sized for.
  EXPECT_EQ(text.getCapacity(), 3u);
  // A reference to the segment's own block. It stays valid through the rebuilds and the growth
  // below, because those change the block in place.
  const PIndexDataBlockGL& indices = text.getSegment().m_indexData;
  // Two characters at six indices of two bytes each: 2 * 6 * 2 = 24.
  EXPECT_EQ(indices.m_dataSize, 24u);  // six 16-bit indices per character of capacity
  EXPECT_EQ(indices.m_elementCount, 12u);
  // Two characters with four vertices each, at 8 bytes per vertex: 2 * 4 * 8 = 64.
  EXPECT_EQ(text.getSegment().m_vertexData[1].m_dataSize, 64u);
  EXPECT_STREQ(text.getSegment().m_vertexData[1].m_streams[0].m_renderDataType->m_name, "ST");

  gl.clear();
  ASSERT_EQ(text.setText("AA"), PE_NOERROR);
  EXPECT_EQ(gl.count("MapBuffer"), 0u) << "an identical string is not rebuilt";
  ASSERT_EQ(text.setText("A"), PE_NOERROR);
  // The index block is left alone because a shorter text uses the front part of the same indices.
  // Only its element count and highest index change: one character has 6 indices, and its four
  // vertices are numbered 0 to 3.
  EXPECT_EQ(gl.count("MapBuffer"), 2u) << "a rebuild maps the two vertex blocks only";
  EXPECT_EQ(indices.m_elementCount, 6u);
  EXPECT_EQ(indices.m_maximumIndex, 3u);

  struct Row {
    const char* text;
    uint32_t indexCount;
    float width;
  };
  // Each row starts from the state the row before it left, so "" has to clear the width of "zz",
  // and "AAAA" has to grow from an empty text. Four characters give 4 * 6 = 24 indices and a width
  // of 4 * 9 = 36.
  const Row rows[] = {
      {"\n\n", 0, 0},
      {"zz", 0, 20 * 0.65f},  // missing characters only
      {"", 0, 0},             // an empty text clears its geometry
      {"AAAA", 24, 36},       // grows the buffers
  };
  for (const Row& row : rows) {
    ASSERT_EQ(text.setText(row.text), PE_NOERROR) << row.text;
    EXPECT_EQ(indices.m_elementCount, row.indexCount) << row.text;
    // For 24 indices this is 24 / 6 * 4 - 1 = 15. Zero needs its own case, as the unsigned
    // subtraction would wrap around.
    EXPECT_EQ(indices.m_maximumIndex, row.indexCount ? row.indexCount / 6 * 4 - 1 : 0u) << row.text;
    EXPECT_FLOAT_EQ(text.getWidth(), row.width) << row.text;
  }
  ASSERT_EQ(text.setText(""), PE_NOERROR);
  EXPECT_EQ(text.getHeight(), 0.0f);
  // Null is an error, unlike the empty string just above, which is a valid text.
  EXPECT_EQ(text.setText(nullptr), PE_NULL_POINTER);
  EXPECT_EQ(text.reserve(PText::kMaxTextCapacity + 1), PE_INVALID_ARGUMENT);
}

TEST_F(Texts, CapacityScaleAndRings) {
  PBitmapTextMaterial material(&font);
  PBitmapFontText text(&material);
  // Five bytes, two of them line feeds, leave three characters and so 3 * 4 = 12 vertices.
  ASSERT_EQ(text.setText("A\nA\nA"), PE_NOERROR);
  EXPECT_EQ(text.countLineBreaks(), 2u);
  EXPECT_EQ(text.getSegment().m_vertexData[0].m_elementCount, 12u);  // four per byte that is no line feed
  // Keeps the first three bytes, 'A', the line feed and 'A', and lays the text out again at once,
  // as the height below shows.
  ASSERT_EQ(text.setCapacity(3), PE_NOERROR);  // the text is cut to fit
  EXPECT_STREQ(text.getText(), "A\nA");
  // One line step between two characters of height 10: 10 + 13 + 10 = 33.
  EXPECT_FLOAT_EQ(text.getHeight(), 10 + 20 * 0.65f + 10);
  gl.clear();
  // The scale is already 0.65, so setting it again must not map a buffer.
  ASSERT_EQ(text.setLineSpacingScale(0.65f), PE_NOERROR);
  EXPECT_EQ(gl.count("MapBuffer"), 0u);
  ASSERT_EQ(text.setLineSpacingScale(1.0f), PE_NOERROR);
  EXPECT_FLOAT_EQ(text.getHeight(), 10 + 20 + 10);
  // Vertex and index blocks must all get the same number of ring entries, and the vertex blocks
  // start again at entry 0.
  ASSERT_EQ(text.setBufferCount(3), PE_NOERROR);
  for (const PDataBlockGL& block : text.getSegment().m_vertexData) {
    EXPECT_EQ(block.m_buffers.getCount(), 3u);
    EXPECT_EQ(block.m_currentBufferIndex, 0u);
  }
  EXPECT_EQ(text.getSegment().m_indexData.m_buffers.getCount(), 3u);
}

}  // namespace
