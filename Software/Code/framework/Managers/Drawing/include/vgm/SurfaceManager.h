#pragma once
// Drawing surfaces: up to 32 RGBA images with a render target over each,
// created on request (a queued surface of the same size is reused), removed
// two frames after release, drawn into between SetTarget and ResetTarget and
// drawn, whole or in part, as a textured quad.
#include <cstdint>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PWorldMatrix.h"

class PMaterial;
class PMeshInstance;
class PRenderTarget;
class PTexture2D;
struct PRenderTargetAttachment;

namespace vgm {

class ClusterManager;
class DrawingServices;
class RenderPort;
class SpriteManager;

class SurfaceManager {
public:
    static constexpr int32_t kSurfaceCount = 32;
    static constexpr int32_t kQuadBlocks = 128;

    SurfaceManager(ClusterManager& clusters, SpriteManager& sprites, RenderPort& port, DrawingServices& services);
    // Queues every surface in use for removal and processes the removals
    // once (which only counts them down), then deletes the cluster's
    // contents: every surface texture and render target goes with it.
    ~SurfaceManager();
    SurfaceManager(const SurfaceManager&) = delete;
    SurfaceManager& operator=(const SurfaceManager&) = delete;

    void UseSurfaceMaterial(PMaterial* material);

    // The id, or -1 (logged) when all 32 slots stay in use after the
    // removals were processed once.
    int32_t CreateSurface(int32_t width, int32_t height);
    void QueueRemoveSurface(int32_t id);
    // True when the next ProcessRemovals deletes a surface: the render thread
    // must be done with the frames that drew to it first.
    bool RemovalsDue() const;
    void ProcessRemovals();
    void RemoveSurface(int32_t id);
    bool SurfaceExists(int32_t id) const;
    int32_t GetSurfaceWidth(int32_t id) const;
    int32_t GetSurfaceHeight(int32_t id) const;
    PTexture2D* GetSurfaceTarget(int32_t id) const;
    // Does not nest: a second SetTarget before ResetTarget is ignored.
    void SetTarget(int32_t id);
    void ResetTarget();
    int32_t GetCurrentTarget() const { return m_current; }

    void DrawSurface(int32_t id, float x, float y);
    void DrawSurfaceExt(int32_t id, float x, float y, float xScale, float yScale, const float* colour);
    void DrawSurfacePart(int32_t id, float left, float top, float width, float height, float x, float y, float xScale,
                         float yScale, const float* colour);
    // A quad with its top-left corner at (x, y) in y-up space. Past 128
    // draws a frame the quad blocks are used again (modulo 128).
    void DrawTexture(PTexture2D* texture, float x, float y, float width, float height, float u, float v, float uSize,
                     float vSize, const float* colour);
    void ResetDrawCount() { m_draws = 0; }
    int32_t GetDrawCount() const { return m_draws; }
    PCameraOrthographic& GetCamera() { return m_camera; }
    SurfaceManager& Self() { return *this; }
    // The own cluster: the surface textures, their render targets and the
    // quad's mesh instance.
    const PCluster& GetCluster() const { return m_cluster; }

private:
    struct Slot {
        bool free = true;
        int32_t countdown = 0;
        PTexture2D* texture = nullptr;
        PRenderTarget* target = nullptr;
        PRenderTargetAttachment* attachment = nullptr;
    };
    void ClearRenderTarget(Slot& slot);

    ClusterManager& m_clusters;
    SpriteManager& m_sprites;
    RenderPort& m_port;
    DrawingServices& m_services;
    PCameraOrthographic m_camera;
    PWorldMatrix m_cameraPlace;
    Slot m_slots[kSurfaceCount];
    PCluster m_cluster;
    PMesh m_mesh;
    PMeshInstance* m_instance = nullptr;
    PMaterialSet m_materialSet;
    PMaterial* m_material = nullptr;
    PMeshSegment* m_blocks = nullptr;
    PSamplerState m_sampler;
    int32_t m_draws = 0;
    int32_t m_current = -1;
};

}  // namespace vgm
