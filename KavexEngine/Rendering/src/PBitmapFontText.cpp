// Bitmap text: techniques, the text material, glyph geometry and the text
// module.
#include "Kavex/Rendering/PBitmapFontText.h"

#include <cstring>
#include <new>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PPlatform.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PParameterBuffer.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PRenderer.h"
#include "Kavex/Rendering/PRenderer.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PSpriteCollection.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTypeID.h"

namespace PText {

// ---------------------------------------------------------------------------
// Techniques

namespace {

// The position in this table is the technique index used by the functions below, by s_techniques
// and by TextTechniqueTypes, so a change of order or count must be made in all of them together.
const char* const kTechniqueNames[kTextTechniqueCount] = {
    "RenderText_AlphaBlend",          "RenderText_AlphaTest",          "RenderText_HardEdges",
    "RenderText_SoftEdges",           "RenderText_SoftEdgesAndOutline", "RenderText_SoftEdgesAndShadow",
    "RenderText_SoftEdgesAndGlow"};

// Results of the name lookup; null means not found so far.
PSceneRenderPassType* s_techniques[kTextTechniqueCount] = {};

// One pass type object per technique name, grouped so that a single static creates them all.
struct TextTechniqueTypes {
  PSceneRenderPassType types[kTextTechniqueCount] = {
      {kTechniqueNames[0], 0}, {kTechniqueNames[1], 0}, {kTechniqueNames[2], 0}, {kTechniqueNames[3], 0},
      {kTechniqueNames[4], 0}, {kTechniqueNames[5], 0}, {kTechniqueNames[6], 0}};
};

}  // namespace

const char* GetTextTechniqueName(uint32_t index) {
  return index < kTextTechniqueCount ? kTechniqueNames[index] : "UNKNOWN";
}

// The local static is built on the first call and lives until the program ends; later calls do
// nothing.
void RegisterTextTechniques() { static TextTechniqueTypes registered; }

PSceneRenderPassType* GetTextTechniquePassType(uint32_t index) {
  if (index >= kTextTechniqueCount) return nullptr;
  // A failed lookup is not remembered. A call made before the techniques are registered returns
  // null, and a later one searches again.
  if (!s_techniques[index]) s_techniques[index] = PSceneRenderPassType::Find(kTechniqueNames[index]);
  return s_techniques[index];
}

// ---------------------------------------------------------------------------
// Text material

namespace {

const PShaderParameterDefinition* FindParameter(const PMaterial* material, const char* name) {
  return PSprite::FindMaterialParameter(material, name);
}

// The value bytes (after the buffer object's own fields) of one parameter
// buffer over another's, no more than either holds.
void CopyParameterValues(PParameterBuffer& target, const PParameterBuffer& source) {
  // m_parameterBufferSize is measured from the start of the buffer object, so the values begin at
  // its sizeof. If that were 32, a source of 96 and a target of 80 bytes would copy 80 - 32 = 48
  // bytes. The bytes are copied as they are, so a pointer among them would then be shared by both
  // buffers.
  const uint32_t start = static_cast<uint32_t>(sizeof(PParameterBuffer));
  const uint32_t end = source.m_parameterBufferSize < target.m_parameterBufferSize ? source.m_parameterBufferSize
                                                                                   : target.m_parameterBufferSize;
  if (end <= start) return;
  memcpy(reinterpret_cast<unsigned char*>(&target) + start, reinterpret_cast<const unsigned char*>(&source) + start,
         end - start);
}

}  // namespace

// Uses the first material found in the cluster as a template: the font texture and sampler are
// written into that material's own parameter buffer, then a new material is made from the same
// effect variant and takes over the values. The template is therefore changed as well. An unknown
// technique, or a cluster without a usable material, ends the call before anything is written.
PResult PBitmapTextMaterial::initialize(PCluster* cluster, uint32_t technique) {
  m_technique = GetTextTechniquePassType(technique);
  if (!m_technique || !cluster) return PE_INSUFFICIENT_INFORMATION;
  PClusterObjectIterator materials(*cluster, PMaterial::GetClassDescriptor());
  auto* source = static_cast<PMaterial*>(materials.getObject());
  if (!source) return PE_INSUFFICIENT_INFORMATION;
  PEffectVariant* variant = source->m_effectVariant;
  PParameterBuffer* sourceBuffer = source->m_parameterBuffer;
  if (!variant || !sourceBuffer) return PE_INSUFFICIENT_INFORMATION;

  // The settings are filled in only before the sampler exists; a repeated initialize keeps those
  // of the first.
  if (!m_sampler.isCreated()) {
    m_sampler.m_minFilter = PSamplerStateBase::LinearMipmapLinear;
    m_sampler.m_magFilter = PSamplerStateBase::Linear;
    m_sampler.m_wrapS = m_sampler.m_wrapT = m_sampler.m_wrapR = PSamplerStateBase::ClampToEdge;
  }
  if (PResult result = m_sampler.create()) return result;

  // An effect without this parameter is accepted and the step skipped, but one that declares it
  // with a type other than a texture is refused.
  if (const PShaderParameterDefinition* d = FindParameter(source, "BitmapFontTexture")) {
    if (!PSprite::IsTextureParameterType(d->m_parameterType)) return PE_INVALID_ARGUMENT;
    PTexture2D* texture = m_font ? m_font->m_bitmapFontTexture : nullptr;
    if (PResult result = PRenderInterface::GetInstance().checkTexture(texture)) return result;
    PShaderParameterCaptureBufferTexture2D value;
    // The value refers to the sampler inside this object, not to a copy, so the object must stay
    // where it is while the value is in use.
    value.m_samplerState = &m_sampler;
    value.m_texture = texture;
    if (PResult result = PSprite::WriteParameterValue(*sourceBuffer, *d, &value, sizeof value)) return result;
  }
  // Serves effects that declare the sampler as a parameter of its own, apart from the texture.
  if (const PShaderParameterDefinition* d = FindParameter(source, "LinearClampSampler")) {
    PShaderParameterCaptureBufferSampler value;
    value.m_samplerState = &m_sampler;
    if (PResult result = PSprite::WriteParameterValue(*sourceBuffer, *d, &value, sizeof value)) return result;
  }

  PMaterial* material = PMaterial::CreateInCluster(variant, cluster);
  if (!material) return PE_RESOURCE_UNAVAILABLE;
  m_material = material;
  // White goes in before the template's values are copied, so a text colour held by the template
  // replaces it. It also makes textColor a required parameter: without it setTextColor fails and
  // so does the whole call.
  if (PResult result = setTextColor(1, 1, 1, 1)) return result;
  if (material->m_parameterBuffer) CopyParameterValues(*material->m_parameterBuffer, *sourceBuffer);
  // The set is emptied first so that after a repeated initialize it holds just the newest
  // material.
  m_materialSet.m_materials.destroy();
  if (m_materialSet.m_materials.add(material) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  return PE_NOERROR;
}

// The font is tested before anything is touched, so a font without distance field data leaves the
// material as it was.
PResult PBitmapTextMaterial::initializeForSDF(PCluster* cluster, uint32_t technique) {
  if (!m_font || !m_font->m_isSDF) return PE_WRONG_TYPE;
  return initialize(cluster, technique);
}

// Works only once initialize has made the material; before that, and for a name the material does
// not have, the answer is PE_UNKNOWN. A missing source and a missing parameter buffer have results
// of their own.
PResult PBitmapTextMaterial::setParameter(const char* name, const void* source, uint32_t sourceSize) {
  if (!m_material || !name) return PE_UNKNOWN;
  const PShaderParameterDefinition* d = FindParameter(m_material, name);
  if (!d) return PE_UNKNOWN;
  if (!source) return PE_NULL_POINTER;
  if (!m_material->m_parameterBuffer) return PE_OUT_OF_RANGE;
  return PSprite::WriteParameterValue(*m_material->m_parameterBuffer, *d, source, sourceSize);
}

PResult PBitmapTextMaterial::setTextColor(float r, float g, float b, float a) {
  return setVector("textColor", r, g, b, a);
}

PResult PBitmapTextMaterial::setVector(const char* name, float a, float b, float c, float d) {
  const float value[4] = {a, b, c, d};
  return setParameter(name, value, sizeof value);
}

// ---------------------------------------------------------------------------
// Text

namespace {

// Positions and texture coordinates both use this size, 32 bytes per glyph.
constexpr uint32_t kGlyphBytes = 4 * 8;  // four Float32x2 corners per block

// Steps of the owner's write after the size is settled: create the ring when
// needed, wait for the next entry and map it.
template <class Block>
PResult MapNextEntry(Block& block, PDataBlockMapping& mapping, uint32_t& entry) {
  if (!block.isCreated())
    if (PResult result = block.createBuffers()) return result;
  // A ring without entries has no next entry to choose.
  if (block.m_buffers.getCount() == 0) return PE_UNKNOWN;
  // Writing goes to the entry after the current one, so draws that still read the current entry
  // are not disturbed. The loop then waits until earlier draws from the chosen entry are done.
  entry = block.nextBufferIndex(block.m_currentBufferIndex);
  while (block.m_buffers[entry].busyCount() > 0) PThread::Sleep(1);
  if (PResult result = block.mapForWrite(entry, mapping)) return result;
  block.m_mapState = 2;
  return PE_NOERROR;
}

// A mapping abandoned before anything was written: the current entry stays.
template <class Block>
void GiveBack(Block& block, uint32_t entry) {
  block.unmapAfterWrite(entry);
  block.m_mapState = 0;
}

}  // namespace

// Ties the text's own members together by address: the mesh uses m_segment, the instance uses
// m_mesh and m_worldMatrix. The object must therefore stay at the address where it was built. The
// material's set is referred to as well, so the material has to outlive the text.
PBitmapFontText::PBitmapFontText(PBitmapTextMaterial* material) : m_material(material) {
  m_segment.m_primitiveType = PPRIMITIVE_TRIANGLES;
  // Block 0 holds positions and block 1 texture coordinates. A constructor cannot return an error,
  // so Create checks the count afterwards and reserve tries the resize again.
  m_segment.m_vertexData.resize(2);
  m_mesh.m_meshSegments.m_els = &m_segment;
  // One segment, with the top bit set as well. In m_textCapacity the same bit marks storage that
  // the text must not free.
  m_mesh.m_meshSegments.m_count = 1u | 0x80000000u;
  m_instance.setMesh(&m_mesh);
  m_instance.m_localToWorldMatrix = &m_worldMatrix;
  if (material) m_instance.m_materialSet = &material->m_materialSet;
}

PResult PBitmapFontText::render(PRendererBase& renderer) {
  // Remembered for the destructor, which submits this renderer's commands before the buffers go.
  m_renderer = &renderer;
  if (m_material) renderer.setCurrentSceneRenderPassType(m_material->m_technique);
  return renderer.renderMeshInstance(m_instance, m_instance.m_materialSet, nullptr);
}

PBitmapFontText::~PBitmapFontText() {
  m_mesh.clear();
  // Recorded draws may still refer to the buffers released below, so they are submitted first.
  if (m_renderer) m_renderer->submitCommands();
  // The blocks' GL buffers are the text's own (a block's destructor only
  // waits for its draws): released here, or every text left them behind.
  for (PDataBlockGL& block : m_segment.m_vertexData)
    if (block.isCreated()) block.releaseBuffers();
  if (m_segment.m_indexData.isCreated()) m_segment.m_indexData.releaseBuffers();
  if (m_text && (m_textCapacity & 0x80000000u) == 0) PMemory::Free(m_text);
  m_text = nullptr;
}

// The material is made first because the text is built on it. Both objects are constructed in
// allocated memory, so each failure path calls the destructor and then frees the memory itself.
// Both outputs stay null until everything has succeeded.
PResult PBitmapFontText::Create(PBitmapFont* font, PCluster* cluster, PBitmapFontText** text,
                                PBitmapTextMaterial** material, uint32_t technique) {
  if (!text || !material) return PE_NULL_POINTER;
  *text = nullptr;
  *material = nullptr;
  void* materialMemory = PMemory::Allocate(sizeof(PBitmapTextMaterial), 16);
  if (!materialMemory) return PE_RESOURCE_UNAVAILABLE;
  auto* made = new (materialMemory) PBitmapTextMaterial(font);
  if (PResult result = made->initialize(cluster, technique)) {
    made->~PBitmapTextMaterial();
    PMemory::Free(made);
    return result;
  }
  void* textMemory = PMemory::Allocate(sizeof(PBitmapFontText), 16);
  if (!textMemory) {
    made->~PBitmapTextMaterial();
    PMemory::Free(made);
    return PE_RESOURCE_UNAVAILABLE;
  }
  auto* constructed = new (textMemory) PBitmapFontText(made);
  // Without its two vertex blocks or its instance's binding to the mesh the
  // text's own storage could not be had: no text is handed out.
  if (constructed->m_segment.m_vertexData.getCount() != 2 || constructed->m_instance.m_mesh != &constructed->m_mesh) {
    // The text goes before the material, since its instance points at the material's set.
    constructed->~PBitmapFontText();
    PMemory::Free(constructed);
    made->~PBitmapTextMaterial();
    PMemory::Free(made);
    return PE_RESOURCE_UNAVAILABLE;
  }
  *material = made;
  *text = constructed;
  return PE_NOERROR;
}

// Sets the storage for n bytes of text, smaller as well as larger: the character buffer, the
// layout of both vertex blocks and the complete index buffer. It builds no glyphs; setText and
// setCapacity call createMeshGeometry afterwards.
PResult PBitmapFontText::reserve(uint32_t n) {
  if (n > kMaxTextCapacity) return PE_INVALID_ARGUMENT;
  if (m_segment.m_vertexData.getCount() != 2 && m_segment.m_vertexData.resize(2) != PE_NOERROR)
    return PE_OUT_OF_MEMORY;
  // The capacity counts the terminator, hence n + 1.
  if (getCapacity() != n + 1 || !m_text) {
    char* buffer = static_cast<char*>(PMemory::Allocate(n + 1, 1));
    if (!buffer) return PE_OUT_OF_MEMORY;
    memset(buffer, 0, n + 1);
    if (m_text) {
      const size_t old = strnlen(m_text, getCapacity());
      // At most n bytes are kept and the buffer was zeroed, so the text stays terminated.
      // Reserving 3 for "hello" leaves "hel".
      memcpy(buffer, m_text, old < n ? old : n);
      if ((m_textCapacity & 0x80000000u) == 0) PMemory::Free(m_text);
    }
    m_text = buffer;
    m_textCapacity = n + 1;
  }

  PRenderDataType* const types[2] = {&PRenderDataType::s_vertex, &PRenderDataType::s_ST};
  for (uint32_t i = 0; i < 2; ++i) {
    PDataBlockGL& block = m_segment.m_vertexData[i];
    const PResult layout = block.setLayout(8, 4 * n, 1);
    const uint32_t size = 8 * 4 * n;
    // Buffers of the wrong size are dropped here, and MapNextEntry creates new ones when geometry
    // is next written. For n = 10 each block needs 8 * 4 * 10 = 320 bytes.
    if (size != block.m_dataSize) {
      if (block.isCreated()) block.releaseBuffers();
      block.m_dataSize = size;
    }
    if (layout != PE_NOERROR) return layout;
    block.m_streams[0].m_offset = 0;
    block.m_streams[0].m_renderDataType = types[i];
    block.m_streams[0].m_type = PTYPEID_FLOAT32X2;
  }

  PIndexDataBlockGL& indices = m_segment.m_indexData;
  indices.m_elementCount = 6 * n;
  indices.m_type = PTYPEID_UNORM16;
  indices.m_minimumIndex = 0;
  // The test for zero keeps 4 * n - 1 from wrapping round to a huge index.
  indices.m_maximumIndex = n ? 4 * n - 1 : 0;
  if (n == 0) {
    // Nothing to draw: no buffer of size 0 is created or mapped.
    if (indices.isCreated()) indices.releaseBuffers();
    indices.m_dataSize = 0;
    return PE_NOERROR;
  }
  PDataBlockMapping mapping;
  uint32_t entry = 0;
  // The index pattern does not depend on the characters, so it is written once per reserve for all
  // n quads; createMeshGeometry only changes how much of it is drawn.
  if (PResult result = indices.beginWrite(mapping, entry)) return result;
  auto* out = static_cast<uint16_t*>(mapping.m_address);
  for (uint32_t q = 0; q < n; ++q) {
    // Indices are 16 bits wide: quad 16383 uses 65532 to 65535, and a further quad would wrap to
    // 0.
    const uint16_t b = static_cast<uint16_t>(4 * q);
    // Two triangles share the diagonal from corner 0 to corner 2. Quad 2 gives 8, 9, 10 and 8, 10,
    // 11.
    const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
    memcpy(out + 6 * q, quad, sizeof quad);
  }
  return indices.endWrite(entry);
}

// The length is counted in bytes, which is at least the number of characters in UTF-8. Storage
// grows when the text does not fit and is never shrunk here.
PResult PBitmapFontText::setText(const char* text) {
  if (!text) return PE_NULL_POINTER;
  const size_t length = strlen(text);
  if (length > kMaxTextCapacity) return PE_INVALID_ARGUMENT;
  const uint32_t n = static_cast<uint32_t>(length);
  if (!m_text || getCapacity() - 1 < n) {
    if (PResult result = reserve(n)) return result;
  } else if (strncmp(m_text, text, n + 1) == 0) {
    // The comparison includes the terminator, so "ab" differs from a stored "abc". Equal text
    // keeps its geometry and costs no buffer write.
    return PE_NOERROR;
  }
  memcpy(m_text, text, n + 1);
  return createMeshGeometry(n);
}

PResult PBitmapFontText::setCapacity(uint32_t n) {
  if (PResult result = reserve(n)) return result;
  // The length is taken after reserve, which may have cut the text.
  return createMeshGeometry(static_cast<uint32_t>(strlen(getText())));
}

PResult PBitmapFontText::setLineSpacingScale(float scale) {
  if (scale == m_lineSpacingScale) return PE_NOERROR;
  m_lineSpacingScale = scale;
  // With no text there is nothing to rebuild; the new scale is stored and applies to the next
  // layout.
  if (!m_text || !m_text[0]) return PE_NOERROR;
  return createMeshGeometry(static_cast<uint32_t>(strlen(m_text)));
}

// All three blocks are set even if one fails, and the first error is returned. The current index
// goes back to 0 because an old one could lie outside a smaller ring: index 2 does not exist in a
// ring of two.
PResult PBitmapFontText::setBufferCount(uint32_t count) {
  PResult first = PE_NOERROR;
  for (PDataBlockGL& block : m_segment.m_vertexData) {
    const PResult result = block.setBufferCount(count);
    block.m_currentBufferIndex = 0;
    if (first == PE_NOERROR) first = result;
  }
  const PResult result = m_segment.m_indexData.setBufferCount(count);
  m_segment.m_indexData.m_currentBufferIndex = 0;
  return first != PE_NOERROR ? first : result;
}

uint32_t PBitmapFontText::countLineBreaks() const {
  uint32_t count = 0;
  for (const char* p = getText(); *p; ++p) count += *p == '\n';
  return count;
}

// Lays out the first n bytes of the stored text into the next entry of both vertex rings, then
// sets the index range to the quads produced. The storage must have been prepared by reserve.
PResult PBitmapFontText::createMeshGeometry(uint32_t n) {
  PIndexDataBlockGL& indices = m_segment.m_indexData;
  if (n == 0) {
    // An empty text shows nothing.
    indices.m_elementCount = 0;
    indices.m_maximumIndex = 0;
    m_width = m_height = 0;
    return PE_NOERROR;
  }
  if (!m_text || !m_material || !m_material->m_font || m_segment.m_vertexData.getCount() != 2)
    return PE_NULL_POINTER;
  if (n > getCapacity() - 1) n = getCapacity() - 1;
  m_width = m_height = 0;
  uint32_t lineFeeds = 0;
  for (uint32_t i = 0; i < n; ++i) lineFeeds += m_text[i] == '\n';

  PDataBlockGL& positions = m_segment.m_vertexData[0];
  PDataBlockGL& coordinates = m_segment.m_vertexData[1];
  PDataBlockMapping positionMapping, coordinateMapping;
  uint32_t positionEntry = 0, coordinateEntry = 0;
  if (PResult result = MapNextEntry(positions, positionMapping, positionEntry)) return result;
  if (PResult result = MapNextEntry(coordinates, coordinateMapping, coordinateEntry)) {
    // The first mapping is undone so that positions and coordinates do not end up on different
    // entries.
    GiveBack(positions, positionEntry);
    return result;
  }
  // Line feeds have no quad, so "A\nB" counts 4 * (3 - 1) = 8 vertices. This is an upper limit, as
  // characters of several bytes or missing from the font give fewer quads.
  positions.m_elementCount = coordinates.m_elementCount = 4 * (n - lineFeeds);

  const PBitmapFont& font = *m_material->m_font;
  const PTexture2D* texture = font.m_bitmapFontTexture;
  // Without a texture size the coordinates stay in texels.
  const float W = texture && texture->m_width ? static_cast<float>(texture->m_width) : 1.0f;
  const float H = texture && texture->m_height ? static_cast<float>(texture->m_height) : 1.0f;
  // The smaller mapping limits the number of glyphs: 640 bytes have room for 640 / 32 = 20.
  const uint32_t room = (positionMapping.m_size < coordinateMapping.m_size ? positionMapping.m_size
                                                                           : coordinateMapping.m_size) /
                        kGlyphBytes;
  const PGlyphQuadWriter out{static_cast<float*>(positionMapping.m_address),
                             static_cast<float*>(coordinateMapping.m_address), room};
  const PTextExtent extent = LayOutText(font, m_text, n, m_lineSpacingScale, W, H, out);

  // Only quads really written are drawn: 5 glyphs use 30 indices and vertices 0 to 19.
  indices.m_elementCount = 6 * extent.m_glyphCount;
  indices.m_minimumIndex = 0;
  indices.m_maximumIndex = extent.m_glyphCount ? 4 * extent.m_glyphCount - 1 : 0;
  m_width = extent.m_width;
  m_height = extent.m_height;

  const PResult first = positions.endWrite(positionEntry);
  if (first != PE_NOERROR) {
    // The coordinates are still mapped at this point and must be unmapped before returning.
    GiveBack(coordinates, coordinateEntry);
    return first;
  }
  return coordinates.endWrite(coordinateEntry);
}

// ---------------------------------------------------------------------------
// Module

PUtilityText::PUtilityText() : PUtility("Text", 255) {
  // Fills the lookup cache early. A technique not registered yet stays null here and is searched
  // for again by GetTextTechniquePassType.
  for (uint32_t i = 0; i < kTextTechniqueCount; ++i) s_techniques[i] = PSceneRenderPassType::Find(kTechniqueNames[i]);
}

PUtilityText& PUtilityText::GetModule() {
  // Registration comes before Instance() so that a module first constructed through this call
  // finds its techniques.
  RegisterTextTechniques();
  return Instance();
}

PUtilityText& PUtilityText::Instance() {
  static PUtilityText module;
  return module;
}

PResult PUtilityText::initialize() {
  // The bound test makes repeated calls harmless, since binding registers the type anew each time.
  if (!PBitmapFont::GetClassDescriptor()->isBound()) PBitmapFont::BindClassDescriptor();
  if (!PBitmapFontCharInfo::GetClassDescriptor()->isBound()) PBitmapFontCharInfo::BindClassDescriptor();
  return PE_NOERROR;
}

}  // namespace PText

// Registers through Instance(), which does not create the techniques; GetModule does that.
KX_REGISTER_ENGINE_MODULE(Text, PText::PUtilityText::Instance())
