#pragma once
// What a room shows behind and between its instances: a background slot as
// a horizontally repeating, scrolling strip, and the room's tiles pre-drawn
// per depth into room-sized surfaces that the draw pass shows at their depths.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "vrt/DataRecords.h"

class PMaterial;
class PMeshInstance;
class PShaderParameterDefinition;
class PTexture2D;

namespace vgm {

class ClusterManager;
class DrawingServices;
class RenderPort;
class SpriteManager;
class SurfaceManager;
class ZPXDataManager;

class RoomBackground {
public:
    RoomBackground(ClusterManager& clusters, const ZPXDataManager& tables, RenderPort& port, DrawingServices& services);
    ~RoomBackground();
    RoomBackground(const RoomBackground&) = delete;
    RoomBackground& operator=(const RoomBackground&) = delete;

    // The material of "Shaders/Background.cgfx", or the one given.
    void Initialize(PMaterial* material = nullptr);
    void SetBackground(const vrt::RoomRecord* room, int32_t slot);
    void UpdateScroll();
    void Draw();
    bool IsActive() const { return m_active; }
    // The own cluster, holding the material and the mesh instance.
    const PCluster& GetCluster() const { return m_cluster; }
    const float* GetUVOffset() const { return m_uvOffset; }

private:
    ClusterManager& m_clusters;
    const ZPXDataManager& m_tables;
    RenderPort& m_port;
    DrawingServices& m_services;
    bool m_active = false;
    PCluster* m_textureCluster = nullptr;
    PCluster m_cluster;
    const vrt::BackgroundSlot* m_slot = nullptr;
    float m_uvOffset[2] = {0.0f, 0.0f};
    PMaterial* m_material = nullptr;
    PMesh m_mesh;
    PMeshSegment m_segment;
    PMeshInstance* m_instance = nullptr;
    PMaterialSet m_materialSet;
    PTexture2D* m_texture = nullptr;
    PSamplerState m_sampler;
    const PShaderParameterDefinition* m_uvParameter = nullptr;
};

class RoomTileLayers {
public:
    RoomTileLayers(ClusterManager& clusters, const ZPXDataManager& tables, SpriteManager& sprites,
                   SurfaceManager& surfaces, RenderPort& port, DrawingServices& services);
    // Queues every layer surface for removal.
    ~RoomTileLayers();
    RoomTileLayers(const RoomTileLayers&) = delete;
    RoomTileLayers& operator=(const RoomTileLayers&) = delete;

    // The tile atlas; the material of "Shaders/Sprite.cgfx" made in it, or
    // the one given.
    void Initialize(const char* atlasName, PMaterial* material = nullptr);
    void Build(const vrt::RoomRecord* room, int32_t width, int32_t height);
    // Draws every layer's tiles again into its surface (not cleared first).
    void Redraw();
    void DrawLayer(int32_t layer);
    void DrawLayersBetween(int32_t highDepth, int32_t lowDepth);
    // The surface of the layer of that depth, else of the nearest layer on
    // the same side of zero; -1 when that side has none.
    int32_t FindLayerByDepth(int32_t depth) const;
    int32_t GetLayerCount() const { return int32_t(m_depths.size()); }
    int32_t GetLayerDepth(int32_t layer) const { return m_depths[size_t(layer)]; }
    int32_t GetLayerSurface(int32_t layer) const { return m_surfaces[size_t(layer)]; }
    // Tiles drawn into a layer (tiles without a sub-texture are not counted).
    uint32_t GetLayerTileCount(int32_t layer) const { return m_tileCounts[size_t(layer)]; }
    PMeshSegment* GetLayerSegment(int32_t layer) { return m_segments[size_t(layer)].get(); }
    // The own cluster, holding the mesh instance.
    const PCluster& GetCluster() const { return m_cluster; }
    // The tile atlas Initialize loaded (null before, or when it is missing).
    const PCluster* GetAtlas() const { return m_atlas; }

private:
    void DrawIntoSurface(int32_t layer);
    void ClearLayers();

    ClusterManager& m_clusters;
    const ZPXDataManager& m_tables;
    SpriteManager& m_sprites;
    SurfaceManager& m_surfacesManager;
    RenderPort& m_port;
    DrawingServices& m_services;
    PCluster* m_atlas = nullptr;
    PCluster m_cluster;
    const vrt::RoomRecord* m_room = nullptr;
    std::multimap<int32_t, int32_t> m_tilesByDepth;
    std::vector<int32_t> m_depths;
    std::vector<std::unique_ptr<PMeshSegment>> m_segments;
    std::vector<uint32_t> m_tileCounts;
    std::vector<int32_t> m_surfaces;
    PMaterial* m_material = nullptr;
    PMesh m_mesh;
    PMeshInstance* m_instance = nullptr;
    PMaterialSet m_materialSet;
    PSamplerState m_sampler;
    const PShaderParameterDefinition* m_invert = nullptr;
};

}  // namespace vgm
