/*
 * Keeps a fixed table of off-screen surfaces, each a texture with a render target and an
 * attachment over it, and draws them as textured quads. The slot index is the id that callers
 * hold. Removal is delayed: queueing starts a countdown, ProcessRemovals steps it, and until it
 * runs out the surface still exists and can be taken back by CreateSurface. SetTarget and
 * ResetTarget redirect drawing into one surface at a time. Switching targets and drawing a surface
 * both flush the sprite manager first, so sprites and surfaces come out in the order they were
 * asked for.
 */
#include "vgm/SurfaceManager.h"

#include <new>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PMemory.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PRenderTarget.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"
#include "vgm/ClusterManager.h"
#include "vgm/Drawing2D.h"
#include "vgm/RenderPort.h"
#include "vgm/SpriteManager.h"

namespace vgm {

SurfaceManager::SurfaceManager(ClusterManager& clusters, SpriteManager& sprites, RenderPort& port,
                               DrawingServices& services)
    : m_clusters(clusters), m_sprites(sprites), m_port(port), m_services(services) {
    m_camera.m_nearPlane = 1.0f;
    m_camera.m_farPlane = 400.0f;
    // The memory is raw, so each segment is constructed in place here and destroyed by hand in the
    // destructor. If the allocation fails, surfaces can still be created and targeted, but
    // DrawTexture returns before its draw.
    void* memory = PMemory::Allocate(sizeof(PMeshSegment) * kQuadBlocks, 16);
    if (memory) {
        m_blocks = static_cast<PMeshSegment*>(memory);
        for (int32_t i = 0; i < kQuadBlocks; ++i) {
            PMeshSegment* segment = new (&m_blocks[i]) PMeshSegment();
            segment->m_materialIndex = 0;
            segment->m_matrixIndex = -1;
            BuildTexturedUnitQuad(*segment);
        }
        // The mesh points at one block at a time without owning it; DrawSegment moves it on to the
        // block being drawn.
        m_mesh.m_meshSegments.setToExternalArrayWrapper(&m_blocks[0], 1);
    } else {
        PTTYCallback::Printf(PLOG_ERROR, "SurfaceManager: no memory for the quad blocks\n");
    }
    m_instance = CreateMeshInstance(m_cluster, &m_mesh, &m_materialSet);
    UseSurfaceMaterial(NeededEffect(m_clusters, "Shaders/Surface.cgfx"));
    SetUpSampler(m_sampler, PSamplerStateBase::Nearest, PSamplerStateBase::Nearest, PSamplerStateBase::ClampToEdge, 0);
}

SurfaceManager::~SurfaceManager() {
    // Every surface in use is queued and the removals are processed once:
    // that only counts them down, so none is removed one by one.
    for (int32_t i = 0; i < kSurfaceCount; ++i)
        if (!m_slots[i].free) QueueRemoveSurface(i);
    ProcessRemovals();
    DestroyMeshInstance(m_cluster, m_instance);
    m_instance = nullptr;
    // The mesh lets go of the blocks before they are freed below, so it is not left with a pointer
    // into freed memory.
    m_mesh.m_meshSegments.m_els = nullptr;
    m_mesh.m_meshSegments.m_count = 0;
    if (m_blocks) {
        for (int32_t i = 0; i < kQuadBlocks; ++i) {
            ReleaseSegmentBuffers(m_blocks[i]);
            m_blocks[i].~PMeshSegment();
        }
        PMemory::Free(m_blocks);
    }
    // The cluster's contents go: every surface texture and render target.
    // The attachments, which live outside it, go with them.
    m_cluster.clear();
    for (Slot& slot : m_slots) {
        delete slot.attachment;
        slot = Slot();
    }
}

// The mesh instance was given the address of m_materialSet, so the single entry is replaced in
// place. It is entry 0, the one each quad block names in m_materialIndex. The count is tested
// again because the resize may have failed.
void SurfaceManager::UseSurfaceMaterial(PMaterial* material) {
    m_material = material;
    if (m_materialSet.m_materials.getCount() != 1) m_materialSet.m_materials.resizeWithPreserve(1);
    if (m_materialSet.m_materials.getCount() == 1) m_materialSet.m_materials[0] = material;
}

// Clears a surface by making it the target for a moment. The push passes whatever camera is on
// top, so m_camera keeps its settings. The clear is requested and the target activated again
// before the pop, while the surface is still on top.
void SurfaceManager::ClearRenderTarget(Slot& slot) {
    const int32_t viewport[4] = {0, 0, int32_t(slot.texture ? slot.texture->m_width : 0),
                                 int32_t(slot.texture ? slot.texture->m_height : 0)};
    m_services.ActivateRenderTarget();
    m_services.PushRenderTarget(slot.attachment, m_services.GetTopCamera(), viewport);
    m_services.RequestClear();
    m_services.ActivateRenderTarget();
    m_services.PopRenderTarget();
}

// A surface waiting for removal with exactly the requested size is taken back first: it keeps its
// id, is cleared and needs no new objects. Otherwise the first free slot is filled. Returns -1
// when no slot is free or an object cannot be made.
int32_t SurfaceManager::CreateSurface(int32_t width, int32_t height) {
    for (int32_t i = 0; i < kSurfaceCount; ++i) {
        Slot& slot = m_slots[i];
        if (slot.free || slot.countdown <= 0 || !slot.texture) continue;
        // Compared in 64 bits, so a negative request cannot match a large unsigned size.
        if (int64_t(slot.texture->m_width) != width || int64_t(slot.texture->m_height) != height) continue;
        slot.countdown = 0;
        PTTYCallback::Printf(PLOG_INFO, "Reusing surface %i (%ix%i)\n", i, width, height);
        ClearRenderTarget(slot);
        return i;
    }
    int32_t id = -1;
    for (int pass = 0; pass < 2 && id < 0; ++pass) {
        // With no free slot, the second pass steps the countdowns and looks again. That frees
        // surfaces at 1; one queued just before goes from 2 to 1 and still holds its slot.
        if (pass == 1) ProcessRemovals();
        for (int32_t i = 0; i < kSurfaceCount && id < 0; ++i)
            if (m_slots[i].free) id = i;
    }
    if (id < 0) {
        PTTYCallback::Printf(PLOG_ERROR, "SurfaceManager: all %d surfaces are in use\n", kSurfaceCount);
        return -1;
    }
    Slot& slot = m_slots[id];
    slot.texture = PFromBase<PTexture2D>(m_cluster.create(1, PTexture2D::GetClassDescriptor()));
    if (!slot.texture) {
        PTTYCallback::Printf(PLOG_ERROR, "SurfaceManager: no texture for a surface of %ix%i\n", width, height);
        return -1;
    }
    slot.texture->m_textureFlags &= ~int32_t(kTextureAutoMip);
    slot.texture->updateMaxMipLevel();
    slot.texture->setDimensions(uint32_t(width > 0 ? width : 0), uint32_t(height > 0 ? height : 0),
                                PTextureFormatBase::FindByName("RGBA8"), 0);
    slot.target = CreateObjectInCluster<PRenderTarget>(m_cluster, slot.texture);
    if (!slot.target) {
        PTTYCallback::Printf(PLOG_ERROR, "SurfaceManager: no render target for a surface of %ix%i\n", width, height);
        m_cluster.deleteObject(PToBase(slot.texture));
        slot = Slot();
        return -1;
    }
    slot.target->m_msaaType = 0;
    slot.attachment = new PRenderTargetAttachment(slot.target, 0);
    // The slot counts as used from here on, once everything it needs exists, so the failure
    // returns above leave it free.
    slot.free = false;
    slot.countdown = 0;
    PTTYCallback::Printf(PLOG_INFO, "Creating surface %i (%ix%i)\n", id, width, height);
    ClearRenderTarget(slot);
    return id;
}

// Queueing again sets the countdown back to 2 and so puts the removal off. An id out of range is
// ignored, and a free slot is just logged.
void SurfaceManager::QueueRemoveSurface(int32_t id) {
    if (id < 0 || id >= kSurfaceCount) return;
    Slot& slot = m_slots[id];
    if (slot.free) {
        PTTYCallback::Printf(PLOG_INFO, "Queue remove surface %i\n", id);
        return;
    }
    PTTYCallback::Printf(PLOG_INFO, "Queue remove surface %i (%ix%i)\n", id, GetSurfaceWidth(id), GetSurfaceHeight(id));
    slot.countdown = 2;
}

// True when the next ProcessRemovals would remove something: a surface at 1 reaches 0 then, one at
// 2 does not.
bool SurfaceManager::RemovalsDue() const {
    for (const Slot& slot : m_slots)
        if (slot.countdown == 1) return true;
    return false;
}

// A surface queued at 2 survives the first call, which leaves it at 1, and is removed by the
// second.
void SurfaceManager::ProcessRemovals() {
    for (int32_t i = 0; i < kSurfaceCount; ++i) {
        Slot& slot = m_slots[i];
        if (slot.countdown > 0 && --slot.countdown == 0) RemoveSurface(i);
    }
}

void SurfaceManager::RemoveSurface(int32_t id) {
    if (id < 0 || id >= kSurfaceCount || m_slots[id].free) return;
    Slot& slot = m_slots[id];
    PTTYCallback::Printf(PLOG_INFO, "Removing surface %i (%ix%i)\n", id, GetSurfaceWidth(id), GetSurfaceHeight(id));
    // Leaving the target first lets ResetTarget flush pending sprites and pop the attachment while
    // the objects behind it still exist.
    if (m_current == id) ResetTarget();
    if (slot.target) m_cluster.deleteObject(PToBase(slot.target));
    if (slot.texture) m_cluster.deleteObject(PToBase(slot.texture));
    delete slot.attachment;
    slot = Slot();
}

bool SurfaceManager::SurfaceExists(int32_t id) const { return id >= 0 && id < kSurfaceCount && !m_slots[id].free; }

int32_t SurfaceManager::GetSurfaceWidth(int32_t id) const {
    return SurfaceExists(id) && m_slots[id].texture ? int32_t(m_slots[id].texture->m_width) : 0;
}

int32_t SurfaceManager::GetSurfaceHeight(int32_t id) const {
    return SurfaceExists(id) && m_slots[id].texture ? int32_t(m_slots[id].texture->m_height) : 0;
}

PTexture2D* SurfaceManager::GetSurfaceTarget(int32_t id) const {
    return SurfaceExists(id) && m_slots[id].target ? m_slots[id].target->texture2D() : nullptr;
}

// Targets do not nest: while one is set, further calls are ignored until ResetTarget.
void SurfaceManager::SetTarget(int32_t id) {
    if (m_current >= 0 || !SurfaceExists(id)) return;
    m_sprites.Flush();
    const float w = float(GetSurfaceWidth(id)), h = float(GetSurfaceHeight(id));
    // The camera is centred on the surface with y pointing up, so drawing positions below the top
    // edge are negative. For a 200x100 surface m_height is 50, the aspect is 2 and the camera sits
    // at (100, -50).
    m_camera.m_height = 0.5f * h;
    m_camera.m_aspect = h > 0.0f ? w / h : 1.0f;
    m_camera.m_nearPlane = 1.0f;
    m_camera.m_farPlane = 400.0f;
    m_camera.orthographicProjection(m_camera.m_projectionMatrix);
    PMatrix4 place;
    SetMatrix4Identity(place);
    place.m_elements[12] = 0.5f * w;
    place.m_elements[13] = -0.5f * h;
    m_cameraPlace.setMatrix(place);
    m_camera.m_localToWorldMatrix = &m_cameraPlace;
    m_services.UpdateCameraViewProjection(m_camera);
    const int32_t viewport[4] = {0, 0, int32_t(w), int32_t(h)};
    m_services.PushRenderTarget(m_slots[id].attachment, &m_camera, viewport);
    m_current = id;
}

void SurfaceManager::ResetTarget() {
    if (m_current < 0) return;
    // Sprites still batched belong to this surface, so they are flushed before the pop.
    m_sprites.Flush();
    m_services.PopRenderTarget();
    m_current = -1;
}

void SurfaceManager::DrawSurface(int32_t id, float x, float y) {
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (!SurfaceExists(id)) return;
    DrawTexture(m_slots[id].texture, x, -y, float(GetSurfaceWidth(id)), float(GetSurfaceHeight(id)), 0, 0, 1, 1, kWhite);
}

void SurfaceManager::DrawSurfaceExt(int32_t id, float x, float y, float xScale, float yScale, const float* colour) {
    if (!SurfaceExists(id)) return;
    DrawTexture(m_slots[id].texture, x, -y, float(GetSurfaceWidth(id)) * xScale, float(GetSurfaceHeight(id)) * yScale,
                0, 0, 1, 1, colour);
}

// The part is given in surface pixels and turned into fractions of the texture. On a 256x128
// surface, left 64, top 32, width 64 and height 32 give u, v, uSize and vSize of 0.25 each.
void SurfaceManager::DrawSurfacePart(int32_t id, float left, float top, float width, float height, float x, float y,
                                     float xScale, float yScale, const float* colour) {
    const int32_t w = GetSurfaceWidth(id), h = GetSurfaceHeight(id);
    if (w <= 0 || h <= 0) return;  // no surface, or one without size: nothing to divide by
    DrawTexture(m_slots[id].texture, x, -y, width * xScale, height * yScale, left / float(w), top / float(h),
                width / float(w), height / float(h), colour);
}

void SurfaceManager::DrawTexture(PTexture2D* texture, float x, float y, float width, float height, float u, float v,
                                 float uSize, float vSize, const float* colour) {
    m_sprites.Flush();
    m_services.ActivateRenderTarget();
    if (m_material) {
        if (!m_sampler.isCreated()) m_sampler.create();
        BindTexture(m_material, FindParameter(m_material, "TextureSampler"), &m_sampler, texture);
        // A null colour leaves BlendColor as an earlier draw set it.
        if (colour) SetParameter(m_material, "BlendColor", colour, 4 * sizeof(float));
        // The shader gets the centre, while x and y name the top left corner with y already
        // negated. With x 10, y -20 and a size of 100x40 the centre is (60, -40).
        const float posSize[4] = {x + 0.5f * width, y - 0.5f * height, width, height};
        SetParameter(m_material, "PosSize", posSize, sizeof posSize);
        const float coordinates[4] = {u, v, uSize, vSize};
        SetParameter(m_material, "TextureCoordinates", coordinates, sizeof coordinates);
        const float depth = m_sprites.GetDrawingZ();
        SetParameter(m_material, "Depth", &depth, sizeof depth);
    }
    if (!m_blocks || !m_instance) return;
    // Successive draws go round the quad blocks, so a block comes up again after kQuadBlocks
    // draws.
    PMeshSegment& block = m_blocks[m_draws % kQuadBlocks];
    ++m_draws;
    DrawSegment(m_port, *m_instance, m_mesh, block);
}

}  // namespace vgm
