#pragma once
// Text in the game's bitmap fonts: one slot per font of the data tables with
// its description, texture and material; each distinct (text, alignments)
// becomes a cached mesh of glyph quads that lives while it is drawn and is
// freed at the second frame end after its last draw.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PWorldMatrix.h"
#include "vgm/FontDescription.h"

class PMaterial;
class PMeshInstance;
class PShaderParameterDefinition;
class PTexture2D;

namespace vgm {

class ClusterManager;
class DrawingServices;
class RenderPort;
class ShapeDrawingManager;
class SpriteManager;
class ZPXDataManager;

struct FontContext {
    ClusterManager* clusters = nullptr;
    SpriteManager* sprites = nullptr;
    ShapeDrawingManager* shapes = nullptr;
    RenderPort* port = nullptr;
    DrawingServices* services = nullptr;
};

struct TextMeshCacheEntry {
    PMeshSegment* segment = nullptr;
    int32_t hAlign = 0, vAlign = 3;
    int32_t age = 2;
};

class FontSlot {
public:
    FontSlot() = default;
    ~FontSlot();
    FontSlot(const FontSlot&) = delete;
    FontSlot& operator=(const FontSlot&) = delete;

    void SetContext(const FontContext& context) { m_context = context; }
    // Reads "Fonts/<name>.fnt" (the "_INT" variant first for other
    // languages); in English a name that is part of "_INT" is skipped.
    void Load(int32_t fontIndex, const char* name, bool nonEnglish);
    // Texture "Fonts/<name>_0.png", a material of the font effect, the mesh
    // instance, the texture binding. Nothing for a slot without description.
    void BuildMaterials();
    // A material made elsewhere (effects made in memory); binds the texture.
    void UseMaterial(PMaterial* material);
    const FontDescription* GetDescription() const { return m_description.get(); }
    const std::string& GetTexturePath() const { return m_texturePath; }
    PTexture2D* GetTexture() const { return m_texture; }

    float GetTextHeight(const std::u32string& text) const;
    float GetTextWidth(const std::u32string& text) const;
    float GetLineWidth(size_t position, const std::u32string& text) const;
    // Four vertices {x, y, z, s, t} per drawn character; the count of drawn
    // characters.
    uint32_t LayoutText(const std::u32string& text, int32_t hAlign, int32_t vAlign, std::vector<float>& out) const;
    TextMeshCacheEntry& GetTextMesh(const std::u32string& text, int32_t hAlign, int32_t vAlign);
    void DrawText(float x, float y, const std::u32string& text, int32_t hAlign, int32_t vAlign, float xScale,
                  float yScale, float angle);
    void DrawTextPlain(float x, float y, const std::u32string& text, int32_t hAlign, int32_t vAlign) {
        DrawText(x, y, text, hAlign, vAlign, 1.0f, 1.0f, 0.0f);
    }
    void DrawMesh(PMeshSegment* segment, float x, float y, float xScale, float yScale, float angle);
    void AgeTextCache();
    size_t GetCacheSize() const { return m_cache.size(); }
    const PWorldMatrix& GetWorldMatrix() const { return m_world; }
    // The own cluster, holding the slot's mesh instance.
    const PCluster& GetCluster() const { return m_cluster; }

private:
    PMeshSegment* BuildTextMesh(const std::u32string& text, int32_t hAlign, int32_t vAlign);
    float StartX(float lineWidth, int32_t hAlign) const;
    int32_t Kerning(const std::u32string& text, size_t k) const;

    FontContext m_context;
    int32_t m_fontIndex = -1;
    PCluster m_cluster;
    PTexture2D* m_texture = nullptr;
    PMesh m_mesh;
    PMeshInstance* m_instance = nullptr;
    PMaterial* m_material = nullptr;
    PMaterialSet m_materialSet;
    PSamplerState m_sampler;
    const PShaderParameterDefinition* m_blendColour = nullptr;
    PWorldMatrix m_world;
    std::map<std::u32string, TextMeshCacheEntry> m_cache;
    std::unique_ptr<FontDescription> m_description;
    std::string m_texturePath;
};

class FontManager {
public:
    static constexpr int32_t kSlotCount = 42;

    FontManager(const ZPXDataManager& tables, const FontContext& context);
    ~FontManager();

    // Loads every font of the table (stops once the application's exit was
    // requested), then builds their materials.
    void InitializeFonts(bool nonEnglish);
    void SetFont(int32_t fontIndex);
    void SetHAlign(int32_t code) { m_hAlign = code; }
    void SetVAlign(int32_t code) { m_vAlign = code; }
    // A coordinate whose fraction is exactly +0.5 moves up by 0.5.
    void DrawText(float x, float y, const std::u32string& text);
    void DrawTextTransformed(float x, float y, const std::u32string& text, float xScale, float yScale, float angle);
    float GetStringWidth(const std::u32string& text) const;
    float GetStringHeight(const std::u32string& text) const;
    void EndFrame();
    FontSlot* GetSlot(int32_t position);
    FontSlot* GetCurrentSlot();
    const FontSlot* GetCurrentSlot() const;

private:
    const ZPXDataManager& m_tables;
    int32_t m_hAlign = 0, m_vAlign = 3, m_current = -1;
    FontSlot m_slots[kSlotCount];
};

}  // namespace vgm
