#pragma once
// Bitmap text: renderable strings built into glyph quads, the text material
// (one engine material, the font texture with a trilinear clamp sampler, the
// text parameters and a technique) and the text module.
//
// Techniques are seven scene render pass types, registered by
// RegisterTextTechniques after the engine's own pass types (the start-up
// order: the host's types, the engine's seven, the text module's seven).
//
// A text owns a one-segment mesh: two vertex blocks (positions "Vertex" and
// texture coordinates "ST", Float32x2, stride 8, 4 vertices per byte of
// capacity) and a 16-bit index block written once per reserve (6 indices per
// character). A rebuild rewrites the next ring entries of the two vertex
// blocks only; an unchanged string is not rebuilt; an empty string clears
// the geometry (index count 0, width and height 0).
#include <cstdint>

#include "Kavex/Core/PEngine.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PBitmapFont.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PWorldMatrix.h"

class PCluster;
class PMaterial;
class PRendererBase;
class PSceneRenderPassType;

namespace PText {

constexpr uint32_t kTextTechniqueCount = 7;
// "RenderText_AlphaBlend", "RenderText_AlphaTest", "RenderText_HardEdges",
// "RenderText_SoftEdges", "RenderText_SoftEdgesAndOutline",
// "RenderText_SoftEdgesAndShadow", "RenderText_SoftEdgesAndGlow"; "UNKNOWN"
// for any other index.
const char* GetTextTechniqueName(uint32_t index);
// Registers the seven pass types once (a name already listed keeps its
// type).
void RegisterTextTechniques();
// The technique's pass type: the cached entry, else found by name among the
// registered pass types and cached; null for index 7 and above.
PSceneRenderPassType* GetTextTechniquePassType(uint32_t index);

// Largest capacity whose indices fit 16 bits (4 vertices per character).
constexpr uint32_t kMaxTextCapacity = 16384;

class PBitmapTextMaterial {
 public:
  explicit PBitmapTextMaterial(PBitmapFont* font) : m_font(font) {}
  PBitmapTextMaterial(const PBitmapTextMaterial&) = delete;
  PBitmapTextMaterial& operator=(const PBitmapTextMaterial&) = delete;
  ~PBitmapTextMaterial() = default;

  // Makes the material from the cluster's first live material: 7 without a
  // technique or a material, 5 when "BitmapFontTexture" is no texture
  // parameter, 3 for a value outside the parameter buffer, 14 when the
  // material cannot be created; the sampler's and the texture check's
  // failures are passed on.
  PResult initialize(PCluster* cluster, uint32_t technique);
  // 20 unless the font holds a signed distance field.
  PResult initializeForSDF(PCluster* cluster, uint32_t technique);

  // Copies the parameter's size (no more than `sourceSize`) from `source`:
  // 9 without a material or without that parameter, 1 for a null source, 3
  // for a location outside the buffer.
  PResult setParameter(const char* name, const void* source, uint32_t sourceSize = 16);
  PResult setTextColor(float r, float g, float b, float a);
  PResult setTextColor(float r, float g, float b) { return setTextColor(r, g, b, 1.0f); }
  PResult setSoftEdges(float a, float b) { return setVector("softEdges", a, b, 0, 0); }
  PResult setGlowValues(float a, float b) { return setVector("glowValues", a, b, 0, 0); }
  PResult setGlowColor(float r, float g, float b, float a) { return setVector("glowColor", r, g, b, a); }
  PResult setShadowUVOffset(float u, float v) { return setVector("shadowUVOffset", u, v, 0, 0); }
  PResult setShadowColor(float r, float g, float b, float a) { return setVector("shadowColor", r, g, b, a); }
  PResult setOutlineValues(float a, float b, float c, float d) { return setVector("outlineValues", a, b, c, d); }
  PResult setOutlineColor(float r, float g, float b, float a) { return setVector("outlineColor", r, g, b, a); }
  PResult setAlphaThreshold(float t) { return setVector("alphaThreshold", t, 0, 0, 0); }

  PMaterial* m_material = nullptr;  // owned by its cluster
  PMaterialSet m_materialSet;       // exactly m_material once initialised
  PSamplerState m_sampler;
  PBitmapFont* m_font;
  PSceneRenderPassType* m_technique = nullptr;

 private:
  PResult setVector(const char* name, float a, float b, float c, float d);
};

class PBitmapFontText {
 public:
  explicit PBitmapFontText(PBitmapTextMaterial* material);
  PBitmapFontText(const PBitmapFontText&) = delete;
  PBitmapFontText& operator=(const PBitmapFontText&) = delete;
  // Empties the mesh; submits the recorded renderer's commands first so no
  // recorded draw still reads the text's buffers.
  ~PBitmapFontText();

  // A text material made from the cluster and a text on it (both
  // allocated; the caller frees them). 14 when an allocation fails, else
  // the material's failure (nothing is kept then).
  static PResult Create(PBitmapFont* font, PCluster* cluster, PBitmapFontText** text, PBitmapTextMaterial** material,
                        uint32_t technique);

  // Room for n bytes of text: the text buffer (13 on failure), the vertex
  // layouts and the index block written through its ring. 5 above
  // kMaxTextCapacity.
  PResult reserve(uint32_t n);
  // 1 for null; an identical string is not rebuilt.
  PResult setText(const char* text);
  PResult setCapacity(uint32_t n);
  PResult setLineSpacingScale(float scale);
  // Ring size of the three blocks (each then starts at entry 0).
  PResult setBufferCount(uint32_t count);
  uint32_t countLineBreaks() const;
  // Rebuilds the glyph quads from the first n bytes of the text.
  PResult createMeshGeometry(uint32_t n);
  // Records the renderer (submitted when the text ends), selects the
  // material's technique as its pass type and records the instance's draws.
  PResult render(PRendererBase& renderer);

  const char* getText() const { return m_text ? m_text : ""; }
  uint32_t getCapacity() const { return m_textCapacity & 0x7FFFFFFFu; }
  float getWidth() const { return m_width; }
  float getHeight() const { return m_height; }
  PMesh& getMesh() { return m_mesh; }
  PMeshSegment& getSegment() { return m_segment; }

  PMesh m_mesh;  // its segment array is m_segment (count 1, not owned)
  PMeshSegment m_segment;
  PMeshInstance m_instance{nullptr};  // over m_mesh, placed by m_worldMatrix
  PWorldMatrix m_worldMatrix;
  PBitmapTextMaterial* m_material;
  uint32_t m_textCapacity = 0;  // bytes of m_text; bit 31: not owned
  char* m_text = nullptr;
  PRendererBase* m_renderer = nullptr;
  float m_width = 0;
  float m_height = 0;
  float m_lineSpacingScale = 0.65f;
};

// The text module ("Text", order 255): fills the technique table and binds
// PBitmapFont and PBitmapFontCharInfo at start-up.
class PUtilityText : public PUtility {
 public:
  // Registers the techniques (after the engine's pass types) and returns the
  // module object.
  static PUtilityText& GetModule();
  // The module object alone, made and linked into the module list on the
  // first call (the unit's static initialiser makes that call, before the
  // techniques exist: their table entries are then found on first use).
  static PUtilityText& Instance();
  PResult initialize() override;
  PResult terminate() override { return PE_NOERROR; }

 private:
  PUtilityText();
};

}  // namespace PText
