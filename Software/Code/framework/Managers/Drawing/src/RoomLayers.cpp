/*
 * Draws a room's scrolling background strip and its tile layers. The background is one quad whose
 * texture repeats across the room and whose offset moves on each UpdateScroll. Tiles are grouped
 * by depth, and each depth gets a mesh segment and a surface: Build renders the segment into the
 * surface once, and later draws only copy the surface until Redraw renders it again. In both
 * classes Initialize must come first, since it makes the material and mesh instance the other
 * methods use. Both also keep pointers into the room record, so the room must outlive its use
 * here.
 */
#include "vgm/RoomLayers.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PSprite.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTypeID.h"
#include "vgm/ClusterManager.h"
#include "vgm/DataFiles.h"
#include "vgm/DataTables.h"
#include "vgm/Drawing2D.h"
#include "vgm/ManagerHost.h"
#include "vgm/RenderPort.h"
#include "vgm/SpriteManager.h"
#include "vgm/SurfaceManager.h"

namespace vgm {

namespace {

void SetMaterial(PMaterialSet& set, PMaterial* material) {
    if (set.m_materials.getCount() != 1) set.m_materials.resizeWithPreserve(1);
    if (set.m_materials.getCount() == 1) set.m_materials[0] = material;
}

// Gives null if either the effect or the target cluster is absent, so callers must accept a null
// material.
PMaterial* MaterialOf(ClusterManager& clusters, const char* effect, PCluster* target) {
    PMaterial* first = NeededEffect(clusters, effect);
    return first && target ? PMaterial::CreateInCluster(first->m_effectVariant, target) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- background

RoomBackground::RoomBackground(ClusterManager& clusters, const ZPXDataManager& tables, RenderPort& port,
                               DrawingServices& services)
    : m_clusters(clusters), m_tables(tables), m_port(port), m_services(services) {}

RoomBackground::~RoomBackground() {
    if (m_textureCluster) m_clusters.UnloadCluster(m_textureCluster);
    DestroyMeshInstance(m_cluster, m_instance);
    m_mesh.m_meshSegments.m_els = nullptr;
    m_mesh.m_meshSegments.m_count = 0;
    ReleaseSegmentBuffers(m_segment);
}

// The mesh wraps m_segment while it has no vertices yet; SetBackground fills it later. A given
// material takes the place of the default one, and a repeated call keeps the existing instance.
void RoomBackground::Initialize(PMaterial* material) {
    m_material = material ? material : MaterialOf(m_clusters, "Shaders/Background.cgfx", &m_cluster);
    SetMaterial(m_materialSet, m_material);
    m_uvParameter = FindParameter(m_material, "UVOffset");
    m_mesh.m_meshSegments.setToExternalArrayWrapper(&m_segment, 1);
    if (!m_instance) m_instance = CreateMeshInstance(m_cluster, &m_mesh, &m_materialSet);
}

// The previous texture is unloaded and m_active cleared before anything is checked, so an early
// return leaves nothing to draw. Only a null room resets the scroll offset; otherwise it carries
// over to the new background.
void RoomBackground::SetBackground(const vrt::RoomRecord* room, int32_t slotIndex) {
    if (m_textureCluster) m_clusters.UnloadCluster(m_textureCluster);
    m_textureCluster = nullptr;
    m_texture = nullptr;
    m_active = false;
    m_slot = nullptr;
    if (!room) {
        m_uvOffset[0] = m_uvOffset[1] = 0.0f;
        return;
    }
    if (slotIndex < 0 || slotIndex >= int32_t(vrt::kBackgroundSlotCapacity)) return;
    m_slot = &room->backgroundSlots[slotIndex];
    if (m_slot->visible == 0 || m_slot->backgroundIndex == -1) return;
    const vrt::BackgroundRecord* record = m_tables.GetBackgroundRecord(m_slot->backgroundIndex);
    if (!record) return;
    char name[64];
    // The precision limits the read to the size of the name field, so a name that fills it without
    // a terminator is not read past its end.
    std::snprintf(name, sizeof name, "%.*s.png", int(sizeof record->name), record->name);
    m_textureCluster = m_clusters.GetCluster(name, true);
    m_texture = FindFirstInstance<PTexture2D>(m_textureCluster);
    // Only a tiled strip is drawn by this class. Other slots return here with slot and texture
    // set, so UpdateScroll still advances their offset while Draw does nothing.
    if (m_slot->tiledStrip == 0 || m_slot->stripWord6 != 0 || m_slot->stripWord9 != 0) return;
    m_active = true;
    m_sampler.setMinFilter(PSamplerStateBase::Nearest);
    m_sampler.setMagFilter(PSamplerStateBase::Nearest);
    // Repeat across the width is what lets u run past 1 for the repeats and the scroll offset. The
    // height does not repeat, so v is clamped.
    m_sampler.setWrapS(PSamplerStateBase::Repeat);
    m_sampler.setWrapT(PSamplerStateBase::ClampToEdge);
    m_sampler.setWrapR(PSamplerStateBase::ClampToEdge);
    m_sampler.setMaxLevel(0);
    m_sampler.create();
    BindTexture(m_material, FindParameter(m_material, "TextureSampler"), &m_sampler, m_texture);
    // A texture without width gives a strip of one repeat rather than a division by zero.
    const float Wr = float(room->header.width), Wt = m_texture ? float(m_texture->m_width) : 0.0f;
    const float Ht = m_texture ? float(m_texture->m_height) : 0.0f, R = Wt > 0 ? Wr / Wt : 1.0f;
    // Each vertex is x, y, u, v, with the top edge at y = 0 and v = 1. A room 1024 wide with a
    // texture 256 wide gives R = 4, four copies side by side.
    const float vertices[16] = {0, -Ht, 0, 0, 0, 0, 0, 1, Wr, -Ht, R, 0, Wr, 0, R, 1};
    m_segment.m_primitiveType = PPRIMITIVE_TRIANGLE_STRIP;
    // The buffers are laid out once and reused; a later background only rewrites the 64 bytes of
    // vertices. The stride is 16 bytes, with position at 0 and texture coordinates at 8.
    if (m_segment.m_vertexData.getCount() == 0) {
        if (m_segment.m_vertexData.resize(1) != PE_NOERROR || m_segment.m_vertexData[0].setLayout(16, 4, 2) != PE_NOERROR ||
            m_segment.m_vertexData[0].setBufferCount(2) != PE_NOERROR)
            return;
        PDataBlockGL& block = m_segment.m_vertexData[0];
        block.m_streams[0].m_offset = 0;
        block.m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
        block.m_streams[0].m_type = PTYPEID_FLOAT32X2;
        block.m_streams[1].m_offset = 8;
        block.m_streams[1].m_renderDataType = &PRenderDataType::s_ST;
        block.m_streams[1].m_type = PTYPEID_FLOAT32X2;
    }
    WriteVertexBlock(m_segment.m_vertexData[0], vertices);
}

// Moves the offset by a number of texels per call: speed 2 on a texture 256 wide gives 2 / 256 =
// 0.0078125.
void RoomBackground::UpdateScroll() {
    if (!m_slot || m_slot->horizontalSpeed == 0 || !m_texture || m_texture->m_width == 0) return;
    m_uvOffset[0] = m_uvOffset[0] - float(m_slot->horizontalSpeed) / float(m_texture->m_width);
    // Taking off one whole repeat does not show with a repeating sampler, and it keeps the offset
    // small enough to stay precise. One correction per call suffices while the speed is below the
    // texture width.
    if (m_uvOffset[0] > 1.0f) m_uvOffset[0] -= 1.0f;
    if (m_uvOffset[0] < -1.0f) m_uvOffset[0] += 1.0f;
}

void RoomBackground::Draw() {
    if (!m_active) return;
    m_services.ActivateRenderTarget();
    WriteParameter(m_material, m_uvParameter, m_uvOffset, sizeof m_uvOffset);
    if (m_instance) m_port.RenderMeshInstance(*m_instance, &m_materialSet);
}

// ---------------------------------------------------------------- tile layers

RoomTileLayers::RoomTileLayers(ClusterManager& clusters, const ZPXDataManager& tables, SpriteManager& sprites,
                               SurfaceManager& surfaces, RenderPort& port, DrawingServices& services)
    : m_clusters(clusters), m_tables(tables), m_sprites(sprites), m_surfacesManager(surfaces), m_port(port),
      m_services(services) {}

RoomTileLayers::~RoomTileLayers() {
    ClearLayers();
    DestroyMeshInstance(m_cluster, m_instance);
    m_mesh.m_meshSegments.m_els = nullptr;
    m_mesh.m_meshSegments.m_count = 0;
}

// The mesh is detached first so that it cannot point at a segment freed below. Surfaces are queued
// for removal through the surface manager and their handles dropped at once. The room pointer is
// left alone; Build replaces it.
void RoomTileLayers::ClearLayers() {
    m_mesh.m_meshSegments.m_els = nullptr;
    m_mesh.m_meshSegments.m_count = 0;
    for (auto& segment : m_segments)
        if (segment) ReleaseSegmentBuffers(*segment);
    m_segments.clear();
    m_tileCounts.clear();
    for (int32_t surface : m_surfaces) m_surfacesManager.QueueRemoveSurface(surface);
    m_surfaces.clear();
    m_tilesByDepth.clear();
    m_depths.clear();
}

void RoomTileLayers::Initialize(const char* atlasName, PMaterial* material) {
    m_atlas = m_clusters.GetCluster(atlasName, true);
    // Named as other optional data is; the layers then draw no tiles.
    if (!m_atlas) GetManagerHost().ReportDataFault(std::string(kDataFolderName) + "/" + (atlasName ? atlasName : ""), false);
    // The default material is created inside the atlas cluster. Without an atlas it is therefore
    // null, unless the caller passed one in.
    m_material = material ? material : MaterialOf(m_clusters, "Shaders/Sprite.cgfx", m_atlas);
    SetMaterial(m_materialSet, m_material);
    if (!m_instance) m_instance = CreateMeshInstance(m_cluster, &m_mesh, &m_materialSet);
    m_invert = FindParameter(m_material, "InvertCowColors");
    SetUpSampler(m_sampler, PSamplerStateBase::Nearest, PSamplerStateBase::Nearest, PSamplerStateBase::ClampToEdge, 0);
    BindTexture(m_material, FindParameter(m_material, "TextureSampler"), &m_sampler,
                FindFirstInstance<PTexture2D>(m_atlas));
}

// Rebuilds everything from the room. m_depths, m_tileCounts, m_segments and m_surfaces run in
// parallel, with one entry per layer at the same index. Layers stand in the order in which their
// depths first appear among the tiles, not sorted by depth. A null room just leaves the layers
// empty.
void RoomTileLayers::Build(const vrt::RoomRecord* room, int32_t width, int32_t height) {
    ClearLayers();
    m_room = room;
    if (!room) return;
    for (size_t t = 0; t < room->tiles.size(); ++t) {
        const int32_t depth = room->tiles[t].depth;
        m_tilesByDepth.emplace(depth, int32_t(t));
        bool known = false;
        for (int32_t d : m_depths) known = known || d == depth;
        if (!known) m_depths.push_back(depth);
    }
    const auto* info = FindFirstInstance<PSprite::PTextureAtlasInfo>(m_atlas);
    const PTexture2D* atlasTexture = info && info->m_texture ? info->m_texture : FindFirstInstance<PTexture2D>(m_atlas);
    // Sizes of zero stop the tile loop below before it divides by them.
    const float Wa = atlasTexture ? float(atlasTexture->m_width) : 0.0f, Ha = atlasTexture ? float(atlasTexture->m_height) : 0.0f;

    // Each depth gets a surface and a segment even if none of its tiles can be drawn, which keeps
    // the parallel lists aligned.
    for (int32_t depth : m_depths) {
        const int32_t surface = m_surfacesManager.CreateSurface(width, height);
        auto segment = std::make_unique<PMeshSegment>();
        segment->m_primitiveType = PPRIMITIVE_TRIANGLES;
        segment->m_materialIndex = 0;
        segment->m_matrixIndex = -1;
        // The items of the drawn tiles only: a tile without a sub-texture counts nowhere.
        std::vector<SpriteBatchItem> items;
        auto range = m_tilesByDepth.equal_range(depth);
        for (auto it = range.first; it != range.second && info && Wa > 0 && Ha > 0; ++it) {
            const vrt::TileEntry& tile = room->tiles[size_t(it->second)];
            const vrt::BackgroundRecord* b = m_tables.GetBackgroundRecord(tile.backgroundIndex);
            if (!b || b->tileSubTexture < 0 || uint32_t(b->tileSubTexture) >= info->m_subTextures.getCount()) continue;
            const PSprite::PSubTextureInfo& sub = info->m_subTextures[uint32_t(b->tileSubTexture)];
            SpriteBatchItem item{};
            // White at full strength leaves the texture's colours unchanged.
            for (float& c : item.colours) c = 1.0f;
            item.cosine = 1.0f;
            item.uSize = float(b->tileWidth) / Wa;
            item.vSize = float(b->tileHeight) / Ha;
            item.u = float(tile.sourceLeft) / Wa + sub.m_uOrigin;
            // The tile's source top counts down from the top of the sub-texture while v grows
            // upwards, so v is the lower edge. With an atlas 1024 high, origin 0.5, size 0.25,
            // source top 32 and tile height 32, v = 0.75 - (0.03125 + 0.03125) = 0.6875.
            item.v = (sub.m_vOrigin + sub.m_textureSizeY) - (float(tile.sourceTop) / Ha + item.vSize);
            item.width = float(tile.width);
            item.height = float(tile.height);
            item.originX = item.width * 0.5f;
            item.originY = item.height * 0.5f;
            // Items are placed by their centre, while the room gives the top left corner with y
            // downwards. A 32 by 32 tile at (64, 64) gets x = 80 and y = -80.
            item.x = item.width * 0.5f + float(tile.x);
            item.y = item.height * -0.5f - float(tile.y);
            item.z = SpriteManager::DepthToZ(depth);
            items.push_back(item);
        }
        const uint32_t n = uint32_t(items.size());
        // The shared quad indices are asked for only when there are tiles. A null result skips the
        // buffers, and the layer then counts as empty.
        const uint16_t* indices = n ? m_sprites.GetQuadIndices(n) : nullptr;
        bool written = false;
        if (indices && segment->m_vertexData.resize(1) == PE_NOERROR &&
            segment->m_vertexData[0].setLayout(SpriteManager::kVertexStride, 4 * n, 3) == PE_NOERROR &&
            segment->m_vertexData[0].setBufferCount(3) == PE_NOERROR) {
            PDataBlockGL& block = segment->m_vertexData[0];
            block.m_streams[0].m_offset = 0;
            block.m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
            block.m_streams[0].m_type = PTYPEID_FLOAT32X3;
            block.m_streams[1].m_offset = 12;
            block.m_streams[1].m_renderDataType = &PRenderDataType::s_ST;
            block.m_streams[1].m_type = PTYPEID_FLOAT32X2;
            block.m_streams[2].m_offset = 20;
            block.m_streams[2].m_renderDataType = &PRenderDataType::s_color;
            block.m_streams[2].m_type = PTYPEID_FLOAT32X4;
            PIndexDataBlockGL& index = segment->m_indexData;
            index.m_minimumIndex = 0;
            index.m_maximumIndex = 6 * n - 1;
            index.m_elementCount = 6 * n;
            index.m_type = PTYPEID_UNORM16;
            IndexWrite indexWrite(index);
            VertexWrite vertexWrite(block);
            void* indexAt = indexWrite.Begin();
            // The vertex write starts only once the index write has succeeded, and nothing is
            // copied unless both gave memory, so the two buffers are filled together or not at
            // all.
            void* vertexAt = indexAt ? vertexWrite.Begin() : nullptr;
            if (indexAt && vertexAt) {
                SpriteManager::WriteQuadVertices(items.data(), int32_t(n), static_cast<float*>(vertexAt));
                std::memcpy(indexAt, indices, size_t(6) * n * sizeof(uint16_t));
                written = true;
            }
        }
        // A count of zero tells DrawIntoSurface to skip the segment when its buffers were not
        // filled.
        m_tileCounts.push_back(written ? n : 0);
        m_segments.push_back(std::move(segment));
        m_surfaces.push_back(surface);
        // The entries must be pushed before this call, which reads all four lists at the new
        // index.
        DrawIntoSurface(int32_t(m_segments.size()) - 1);
    }
}

// Renders one layer's segment into its surface, with the invert parameter at 1 for depths above
// zero and 0 otherwise. An empty layer returns before SetTarget, so each target that is set is
// also reset.
void RoomTileLayers::DrawIntoSurface(int32_t layer) {
    const float invert = m_depths[size_t(layer)] > 0 ? 1.0f : 0.0f;
    WriteParameter(m_material, m_invert, &invert, sizeof invert);
    if (m_tileCounts[size_t(layer)] == 0 || !m_instance) return;
    m_surfacesManager.SetTarget(m_surfaces[size_t(layer)]);
    m_sprites.Flush();
    m_services.ActivateRenderTarget();
    DrawSegment(m_port, *m_instance, m_mesh, *m_segments[size_t(layer)]);
    m_surfacesManager.ResetTarget();
}

// Renders the existing segments into their surfaces again without rebuilding tiles, then notifies
// the services once after the last layer.
void RoomTileLayers::Redraw() {
    if (!m_room) return;
    for (int32_t i = 0; i < GetLayerCount(); ++i) {
        // Sprites still queued are sent out before the layer switches the target, so they do not
        // end up in its surface.
        m_sprites.Flush();
        DrawIntoSurface(i);
    }
    m_services.OnTileLayersRedrawn();
}

void RoomTileLayers::DrawLayer(int32_t layer) {
    if (!m_room || layer < 0 || layer >= GetLayerCount()) return;
    // Sprites queued earlier must be drawn before the surface to keep the drawing order.
    m_sprites.Flush();
    m_surfacesManager.DrawSurface(m_surfaces[size_t(layer)], 0, 0);
}

// Both limits are inclusive, and layers are drawn in list order. With depths {1000, -5, 500}, the
// limits 1000 and 0 draw 1000 and then 500.
void RoomTileLayers::DrawLayersBetween(int32_t highDepth, int32_t lowDepth) {
    if (!m_room) return;
    for (int32_t i = 0; i < GetLayerCount(); ++i) {
        const int32_t d = m_depths[size_t(i)];
        if (highDepth >= d && d >= lowDepth) DrawLayer(i);
    }
}

// Returns a surface handle, not a layer index, or -1 if nothing suits. An exact depth wins at
// once; otherwise the nearest depth on the same side of zero is taken, and a tie keeps the earlier
// layer. Asking for 100 with layers at 50 and 1000 gives the surface of 50.
int32_t RoomTileLayers::FindLayerByDepth(int32_t depth) const {
    if (!m_room) return -1;
    int32_t best = -1;
    int64_t bestDistance = INT64_MAX;
    for (int32_t i = 0; i < GetLayerCount(); ++i) {
        const int32_t d = m_depths[size_t(i)];
        if (d == depth) return m_surfaces[size_t(i)];
        // A layer at depth 0 can stand in for a negative request, but not for a positive one. A
        // request for 0 itself, without an exact match, looks among the positive depths.
        const bool sameSide = depth < 0 ? d <= 0 : d > 0;
        if (!sameSide) continue;
        // The difference is taken in 64 bits because two 32-bit depths of opposite sign can be
        // further apart than 32 bits hold.
        const int64_t distance = std::llabs(int64_t(depth) - int64_t(d));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = m_surfaces[size_t(i)];
        }
    }
    return best;
}

}  // namespace vgm
