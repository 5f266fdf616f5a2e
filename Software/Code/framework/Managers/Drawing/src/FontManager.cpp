/*
 * Loads the game's bitmap fonts and draws text with them as cached meshes. InitializeFonts first
 * reads the descriptions of the slots and then, under one render lock, builds their textures and
 * materials. A draw goes from the manager's current slot to a mesh cached by text and alignment,
 * which is placed by a world matrix and tinted with the shape manager's colour. EndFrame ages the
 * caches, so meshes of text no longer drawn are freed. A slot's mesh, material set and matrix are
 * pointed to by its mesh instance, so a slot must stay where it is once its material is set.
 */
#include "vgm/FontManager.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTypeID.h"
#include "vgm/ClusterManager.h"
#include "vgm/DataTables.h"
#include "vgm/DataFiles.h"
#include "vgm/ManagerHost.h"
#include "vgm/Drawing2D.h"
#include "vgm/FileReader.h"
#include "vgm/ManagerHost.h"
#include "vgm/RenderPort.h"
#include "vgm/ShapeDrawingManager.h"
#include "vgm/SpriteManager.h"
#include "kxplat/QuotedInput.h"

namespace vgm {

namespace {

// Three position floats and two texture coordinates: 5 * 4 = 20 bytes a vertex.
constexpr uint32_t kTextStride = 20;

// A '#' is a line break and so is never drawn as a character. Each one counts by itself, so "#\n"
// moves down two lines.
bool IsBreak(char32_t c) { return c == U'#' || c == U'\n'; }

// Codes outside 0 to 5 share the letter 0. That is harmless for the cache key because the layout
// treats them alike, as left or top.
char32_t KeyLetter(int32_t code) {
    static const char32_t kLetters[6] = {U'L', U'C', U'R', U'T', U'M', U'B'};
    return code >= 0 && code < 6 ? kLetters[code] : char32_t(0);
}

// The whole file with a NUL behind it; empty when it cannot be read.
std::string ReadText(const std::string& path) {
    FileReader reader(path.c_str(), false, false, nullptr, 0, true);
    std::string text(reader.GetSize(), '\0');
    // Cut to the number of bytes really read, so a short read leaves no padding zeros at the end.
    if (!text.empty()) text.resize(reader.Read(text.data(), uint32_t(text.size())));
    return text;
}

// Null is accepted, since the cache also holds entries whose text gave no mesh.
void FreeSegment(PMeshSegment* segment) {
    if (!segment) return;
    ReleaseSegmentBuffers(*segment);
    delete segment;
}

}  // namespace

FontSlot::~FontSlot() {
    for (auto& [key, entry] : m_cache) FreeSegment(entry.segment);
    DestroyMeshInstance(m_cluster, m_instance);
    // The mesh may still point at the segment drawn last, which was freed above; it is detached so
    // that its own destruction does not touch that memory.
    m_mesh.m_meshSegments.m_els = nullptr;
    m_mesh.m_meshSegments.m_count = 0;
}

void FontSlot::Load(int32_t fontIndex, const char* name, bool nonEnglish) {
    m_fontIndex = fontIndex;
    // Without a name the slot gets no description, and the measuring and layout methods then
    // return 0.
    if (!name) return;
    std::string chosen = name;
    if (nonEnglish) {
        // For "fntA" this looks for "Fonts/fntA_INT.fnt" and falls back to "Fonts/fntA.fnt" when
        // the variant is missing or empty.
        const std::string variant = chosen + "_INT";
        FileReader probe(("Fonts/" + variant + ".fnt").c_str(), false, false, nullptr, 0, true);
        if (probe.GetSize() != 0) chosen = variant;
    } else if (std::strstr("_INT", name)) {
        PTTYCallback::Printf(PLOG_INFO, "Skipping load for %s\n", name);
        return;
    }
    const std::string path = "Fonts/" + chosen + ".fnt";
    const std::string text = ReadText(path);
    m_description = FontDescription::Parse(text.c_str());
    // The picture follows the chosen variant, and just page 0 is used, whatever number of pages
    // the description declares.
    m_texturePath = "Fonts/" + chosen + "_0.png";
    // The font still takes what was read; a missing or damaged description
    // is named once.
    if (text.empty())
        PTTYCallback::Printf(PLOG_ERROR, "FontManager: %s is missing or empty\n", kxplat::QuotedName(path).c_str());
    else if (!m_description->GetParseError().empty())
        PTTYCallback::Printf(PLOG_ERROR, "FontManager: %s is damaged: %s\n", kxplat::QuotedName(path).c_str(),
                             m_description->GetParseError().c_str());
    if (text.empty() || !m_description->GetParseError().empty()) GetManagerHost().ReportDataFault(path, false);
}

void FontSlot::BuildMaterials() {
    if (!m_description || m_texturePath.empty() || !m_context.clusters) return;
    m_texture = FindFirstInstance<PTexture2D>(m_context.clusters->GetCluster(m_texturePath.c_str(), true));
    // Optional: the font draws nothing without its picture.
    if (m_texture == nullptr) GetManagerHost().ReportDataFault(std::string(kDataFolderName) + "/" + m_texturePath, false);
    // The effect depends on the description, so Load must have run before.
    const char* effectName = m_description->IsIconFont() ? "Shaders/IconFont.cgfx" : "Shaders/Font.cgfx";
    PMaterial* effect = NeededEffect(*m_context.clusters, effectName);
    PCluster* effects = m_context.clusters->GetCluster(effectName, false);
    // Each slot gets a material of its own from the effect's variant, so that fonts using the same
    // effect keep separate textures and blend colours.
    UseMaterial(effect && effects ? PMaterial::CreateInCluster(effect->m_effectVariant, effects) : nullptr);
}

void FontSlot::UseMaterial(PMaterial* material) {
    m_material = material;
    if (m_materialSet.m_materials.getCount() != 1) m_materialSet.m_materials.resizeWithPreserve(1);
    if (m_materialSet.m_materials.getCount() == 1) m_materialSet.m_materials[0] = material;
    // The instance is made once and kept when the material is replaced. It points at m_world, so
    // DrawMesh moves the text simply by rewriting that matrix.
    if (!m_instance) {
        m_instance = CreateMeshInstance(m_cluster, &m_mesh, &m_materialSet);
        if (m_instance) m_instance->m_localToWorldMatrix = &m_world;
    }
    m_blendColour = FindParameter(material, "BlendColor");
    // Nearest filtering and level 0 alone show the glyph texels unblended, and clamping stops the
    // picture's edges from wrapping round.
    SetUpSampler(m_sampler, PSamplerStateBase::Nearest, PSamplerStateBase::Nearest, PSamplerStateBase::ClampToEdge, 0);
    BindTexture(material, FindParameter(material, "TextureSampler"), &m_sampler, m_texture);
}

int32_t FontSlot::Kerning(const std::u32string& text, size_t k) const {
    // A following line break counts too.
    return k + 1 < text.size() ? m_description->GetKerningForCodes(int32_t(text[k]), int32_t(text[k + 1])) : 0;
}

// Adds up advances and kerning to the next break or the end. Advances of 10 and 12 with a kerning
// of -1 between them give 21. A position at the end of the text gives 0.
float FontSlot::GetLineWidth(size_t position, const std::u32string& text) const {
    if (!m_description) return 0.0f;
    int32_t width = 0;
    for (size_t k = position; k < text.size() && !IsBreak(text[k]); ++k) {
        // The same '%' fallback as in LayoutText; measuring and drawing must agree or aligned
        // lines would be off.
        const FontGlyph* glyph = m_description->FindGlyphOrFallback(int32_t(text[k]), '%');
        width += (glyph ? glyph->xadvance : 0) + Kerning(text, k);
    }
    return float(width);
}

float FontSlot::GetTextWidth(const std::u32string& text) const {
    if (!m_description) return 0.0f;
    float widest = GetLineWidth(0, text);
    for (size_t k = 0; k < text.size(); ++k)
        if (IsBreak(text[k])) widest = std::max(widest, GetLineWidth(k + 1, text));
    return widest;
}

float FontSlot::GetTextHeight(const std::u32string& text) const {
    if (!m_description) return 0.0f;
    // Even empty text counts as one line. "A#B" with a line height of 20 is 40 high.
    int32_t lines = 1;
    for (char32_t c : text) lines += IsBreak(c);
    return float(lines * m_description->GetCommon().lineHeight);
}

float FontSlot::StartX(float lineWidth, int32_t hAlign) const {
    // Codes 1 and 4 centre the line. Truncation keeps the start on a whole pixel: a width of 101
    // starts at -50, while code 2 starts it at -101.
    if (hAlign == 1 || hAlign == 4) return -std::trunc(lineWidth * 0.5f);
    if (hAlign == 2) return -lineWidth;
    return 0.0f;
}

// Fills out with 20 floats for each visible glyph and returns the number of quads. Coordinates are
// relative to the text's anchor, with y growing upward.
uint32_t FontSlot::LayoutText(const std::u32string& text, int32_t hAlign, int32_t vAlign, std::vector<float>& out) const {
    out.clear();
    if (!m_description) return 0;
    const float W = m_texture ? float(m_texture->m_width) : 0.0f, H = m_texture ? float(m_texture->m_height) : 0.0f;
    const float T = GetTextHeight(text);
    float x = StartX(GetLineWidth(0, text), hAlign);
    // The pen starts at the top of the text. Two lines of 20 make T 40, so y starts at 20 for
    // middle, 40 for bottom and 0 for top.
    float y = (vAlign == 1 || vAlign == 4) ? std::trunc(T * 0.5f) : vAlign == 5 ? T : 0.0f;
    const float lineHeight = float(m_description->GetCommon().lineHeight);
    uint32_t drawn = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        const int32_t kerning = Kerning(text, k);
        if (IsBreak(text[k])) {
            // Each line is aligned by its own width, so centred lines of different lengths start
            // at different places.
            x = StartX(GetLineWidth(k + 1, text), hAlign);
            y -= lineHeight;
            continue;
        }
        const FontGlyph* g = m_description->FindGlyphOrFallback(int32_t(text[k]), '%');
        if (!g) continue;  // neither the character nor '%': nothing to show
        // The description's offsets run downward from the top of the line, so they are subtracted
        // in y-up space.
        const float left = x + float(g->xoffset), top = y - float(g->yoffset);
        const float right = left + float(g->width), bottom = top - float(g->height);
        // A texture without size gives coordinates 0 rather than a division by zero.
        const float s0 = W > 0 ? float(g->x) / W : 0.0f, s1 = W > 0 ? float(g->x + g->width) / W : 0.0f;
        // The description counts rows from the top of the picture but t runs from the bottom. With
        // H 256, a glyph at y 0 and 32 high gets tTop 1 and tBottom 0.875.
        const float tBottom = H > 0 ? 1.0f - float(g->y + g->height) / H : 0.0f, tTop = H > 0 ? 1.0f - float(g->y) / H : 0.0f;
        const float quad[4][5] = {{left, bottom, 0, s0, tBottom}, {left, top, 0, s0, tTop}, {right, bottom, 0, s1, tBottom},
                                  {right, top, 0, s1, tTop}};
        // The four rows of five lie next to each other in memory, so they are copied as one run of
        // 20 floats.
        out.insert(out.end(), &quad[0][0], &quad[0][0] + 20);
        ++drawn;
        x += float(kerning + g->xadvance);
    }
    return drawn;
}

PMeshSegment* FontSlot::BuildTextMesh(const std::u32string& text, int32_t hAlign, int32_t vAlign) {
    std::vector<float> vertices;
    const uint32_t n = LayoutText(text, hAlign, vAlign, vertices);
    // Text with nothing to show, such as breaks alone, has no mesh; callers must accept null.
    if (n == 0 || !m_context.sprites) return nullptr;
    // The sprite manager owns these indices and returns null past 10,922 quads, so longer text is
    // not drawn at all.
    const uint16_t* indices = m_context.sprites->GetQuadIndices(n);
    if (!indices) return nullptr;
    // The blocks are created and mapped outside the render thread.
    PRenderInterfaceLock lock;
    auto* segment = new PMeshSegment();
    segment->m_primitiveType = PPRIMITIVE_TRIANGLES;
    segment->m_materialIndex = 0;
    segment->m_matrixIndex = -1;
    if (segment->m_vertexData.resize(1) != PE_NOERROR || segment->m_vertexData[0].setLayout(kTextStride, 4 * n, 2) != PE_NOERROR ||
        segment->m_vertexData[0].setBufferCount(2) != PE_NOERROR || segment->m_indexData.setBufferCount(2) != PE_NOERROR) {
        delete segment;
        return nullptr;
    }
    PDataBlockGL& block = segment->m_vertexData[0];
    block.m_streams[0].m_offset = 0;
    block.m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
    block.m_streams[0].m_type = PTYPEID_FLOAT32X3;
    block.m_streams[1].m_offset = 12;
    block.m_streams[1].m_renderDataType = &PRenderDataType::s_ST;
    block.m_streams[1].m_type = PTYPEID_FLOAT32X2;
    PIndexDataBlockGL& index = segment->m_indexData;
    index.m_minimumIndex = 0;
    index.m_maximumIndex = 6 * n - 1;
    // Two triangles a quad: 3 glyphs need 12 vertices and 18 indices.
    index.m_elementCount = 6 * n;
    index.m_type = PTYPEID_UNORM16;
    VertexWrite vertexWrite(block);
    IndexWrite indexWrite(index);
    void* vertexAt = vertexWrite.Begin();
    void* indexAt = vertexAt ? indexWrite.Begin() : nullptr;
    if (!vertexAt || !indexAt) {
        // If the index block failed, the vertex write is still open. It must be ended before the
        // segment goes, or the writer's destructor would use a deleted block.
        vertexWrite.Commit();
        FreeSegment(segment);
        return nullptr;
    }
    std::memcpy(vertexAt, vertices.data(), vertices.size() * sizeof(float));
    std::memcpy(indexAt, indices, size_t(6) * n * sizeof(uint16_t));
    // Committed at once, not queued for the frame's end (why: the text
    // meshes in docs/managers-drawing.md).
    vertexWrite.Commit();
    indexWrite.Commit();
    return segment;
}

// Returns the cached mesh or builds it. The two alignment letters always end the key, so "Hi" with
// codes 1 and 4 is stored as "HiCM" and cannot clash with other text. A failed build is cached
// too, as null, and is not tried again until the entry ages out.
TextMeshCacheEntry& FontSlot::GetTextMesh(const std::u32string& text, int32_t hAlign, int32_t vAlign) {
    std::u32string key = text;
    key.push_back(KeyLetter(hAlign));
    key.push_back(KeyLetter(vAlign));
    auto it = m_cache.find(key);
    if (it != m_cache.end()) return it->second;
    TextMeshCacheEntry entry;
    entry.segment = BuildTextMesh(text, hAlign, vAlign);
    entry.hAlign = hAlign;
    entry.vAlign = vAlign;
    entry.age = 2;
    return m_cache.emplace(std::move(key), entry).first->second;
}

void FontSlot::DrawText(float x, float y, const std::u32string& text, int32_t hAlign, int32_t vAlign, float xScale,
                        float yScale, float angle) {
    // Sprites batched so far must be drawn before the text, or they would come out over text that
    // was drawn after them.
    if (m_context.sprites) m_context.sprites->Flush();
    if (m_context.services) m_context.services->ActivateRenderTarget();
    TextMeshCacheEntry& entry = GetTextMesh(text, hAlign, vAlign);
    DrawMesh(entry.segment, x, y, xScale, yScale, angle);
    // Drawing renews the entry, so text shown every frame keeps its mesh.
    entry.age = 2;
}

void FontSlot::DrawMesh(PMeshSegment* segment, float x, float y, float xScale, float yScale, float angle) {
    if (!segment || !m_instance || !m_context.port) return;
    // Degrees to radians: 90 becomes about 1.5708.
    const float a = float(double(angle) * 0.017453292519943295), c = std::cos(a), s = std::sin(a);
    PMatrix4 m;
    SetMatrix4Identity(m);
    // The text is rotated first and then scaled along the screen's axes. Elements 12 to 14 hold
    // the position.
    m.m_elements[0] = xScale * c;
    m.m_elements[1] = yScale * s;
    m.m_elements[4] = -xScale * s;
    m.m_elements[5] = yScale * c;
    m.m_elements[12] = x;
    // Callers give y growing downward while the mesh is built y-up, hence the sign.
    m.m_elements[13] = -y;
    m.m_elements[14] = m_context.sprites ? m_context.sprites->GetDrawingZ() : 0.0f;
    m_world.setMatrix(m);
    // Written for each draw because the colour is not part of the cached mesh; the same text can
    // be drawn in several colours from one entry.
    if (m_context.shapes) WriteParameter(m_material, m_blendColour, m_context.shapes->GetColor(), 4 * sizeof(float));
    DrawSegment(*m_context.port, *m_instance, m_mesh, *segment);
}

void FontSlot::AgeTextCache() {
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        // An entry drawn this frame goes from 2 to 1 and survives. If the next frame does not draw
        // it, it reaches 0 and its buffers are freed.
        if (--it->second.age <= 0) {
            FreeSegment(it->second.segment);
            it = m_cache.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------- manager

FontManager::FontManager(const ZPXDataManager& tables, const FontContext& context) : m_tables(tables) {
    for (FontSlot& slot : m_slots) slot.SetContext(context);
}

// This ages the caches once more; meshes that remain are freed by the slots' own destructors.
FontManager::~FontManager() { EndFrame(); }

void FontManager::InitializeFonts(bool nonEnglish) {
    // Slots follow table positions, and records beyond the slot count are ignored.
    const int32_t count = std::min<int32_t>(int32_t(m_tables.GetFontCount()), kSlotCount);
    for (int32_t i = 0; i < count; ++i) {
        std::printf("Initializing Font %i\n", i);
        // An exit request ends the start-up between two fonts; the slots not reached stay unloaded
        // and draw nothing.
        if (GetManagerHost().IsExitRequested()) return;
        const FontRecord* record = m_tables.GetFontRecordAt(i);
        if (record) m_slots[i].Load(record->fontIndex, record->name, nonEnglish);
    }
    // Materials, sampler states and the font pictures' GL data are made
    // outside the render thread: under one render-interface lock.
    PRenderInterfaceLock lock;
    for (int32_t i = 0; i < count && !GetManagerHost().IsExitRequested(); ++i) m_slots[i].BuildMaterials();
}

// Turns a font index into a table position, which is what the slots are ordered by.
void FontManager::SetFont(int32_t fontIndex) { m_current = m_tables.GetFontPosition(fontIndex); }

FontSlot* FontManager::GetSlot(int32_t position) {
    return position >= 0 && position < kSlotCount ? &m_slots[position] : nullptr;
}
// Null when the position is outside the slots; drawing then does nothing and the size queries
// return 0.
FontSlot* FontManager::GetCurrentSlot() { return GetSlot(m_current); }
const FontSlot* FontManager::GetCurrentSlot() const {
    return m_current >= 0 && m_current < kSlotCount ? &m_slots[m_current] : nullptr;
}

void FontManager::DrawText(float x, float y, const std::u32string& text) {
    // Only a fraction of exactly +0.5 moves (toward +infinity); -10.5 stays.
    if (x - std::trunc(x) == 0.5f) x += 0.5f;
    if (y - std::trunc(y) == 0.5f) y += 0.5f;
    if (FontSlot* slot = GetCurrentSlot()) slot->DrawTextPlain(x, y, text, m_hAlign, m_vAlign);
}

void FontManager::DrawTextTransformed(float x, float y, const std::u32string& text, float xScale, float yScale,
                                      float angle) {
    // The position is passed on as given, without the rounding of halves that DrawText does.
    if (FontSlot* slot = GetCurrentSlot()) slot->DrawText(x, y, text, m_hAlign, m_vAlign, xScale, yScale, angle);
}

// Measures in the font's own pixels; a scale given to DrawTextTransformed is not included.
float FontManager::GetStringWidth(const std::u32string& text) const {
    const FontSlot* slot = GetCurrentSlot();
    return slot ? slot->GetTextWidth(text) : 0.0f;
}

float FontManager::GetStringHeight(const std::u32string& text) const {
    const FontSlot* slot = GetCurrentSlot();
    return slot ? slot->GetTextHeight(text) : 0.0f;
}

// To be called once a frame, after the last text is drawn. A second call in the same frame would
// take fresh entries from 2 to 0 and rebuild every mesh on the next draw.
void FontManager::EndFrame() {
    const int32_t count = std::min<int32_t>(int32_t(m_tables.GetFontCount()), kSlotCount);
    for (int32_t i = 0; i < count; ++i) m_slots[i].AgeTextCache();
}

}  // namespace vgm
