/*
 * Passes drawing calls through to the engine's renderer, hands out short-lived memory from two
 * alternating blocks, and gives the drawing services default bodies that do nothing or return
 * null.
 */
#include "vgm/RenderPort.h"

#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PRenderer.h"

namespace vgm {

RenderPort::~RenderPort() = default;
DrawingServices::~DrawingServices() = default;

void EngineRenderPort::RenderMeshInstance(PMeshInstance& instance, const PMaterialSet* materials) {
    m_renderer.renderMeshInstance(instance, materials, nullptr);
}
void EngineRenderPort::CreateVertexBuffers(PDataBlockGL& block) { m_renderer.createVertexBuffers(&block); }
void EngineRenderPort::CreateIndexBuffers(PIndexDataBlockGL& block) { m_renderer.createIndexBuffers(&block); }
void EngineRenderPort::UploadVertexData(PDataBlockGL& block, const void* data, uint32_t size) {
    m_renderer.uploadVertexData(&block, data, size);
}
void EngineRenderPort::UploadIndexData(PIndexDataBlockGL& block, const void* data, uint32_t size) {
    m_renderer.uploadIndexData(&block, data, size);
}
void EngineRenderPort::SetCurrentPass(const void* passType) { m_renderer.setCurrentSceneRenderPassType(passType); }
const void* EngineRenderPort::GetCurrentPass() const { return m_renderer.getCurrentSceneRenderPassType(); }

// Both blocks get their full size here and are not resized later, so pointers from Take do not
// move.
FrameScratch::FrameScratch(uint32_t bytesPerBlock) {
    m_blocks[0].resize(bytesPerBlock);
    m_blocks[1].resize(bytesPerBlock);
}

// Sizes are rounded up to 16 bytes, so a request for 20 uses 32 and offsets stay multiples of 16.
// The sum is made in 64 bits so that a huge request cannot wrap and seem to fit. When the block is
// full the result is null and the used count is unchanged.
void* FrameScratch::Take(uint32_t bytes) {
    std::vector<unsigned char>& block = m_blocks[m_current];
    uint32_t& used = m_used[m_current];
    const uint64_t rounded = (uint64_t(bytes) + 15u) & ~uint64_t(15u);
    if (used + rounded > block.size()) return nullptr;
    void* at = block.data() + used;
    used += uint32_t(rounded);
    return at;
}

// Only the block being switched to is emptied. Memory taken before a flip therefore stays intact
// until the second flip after it, when its block comes into use again.
void FrameScratch::Flip() {
    m_current ^= 1u;
    m_used[m_current] = 0;
}

void DrawingServices::ActivateRenderTarget() {}
void DrawingServices::QueueVertexDataCommit(PDataBlockGL&, uint32_t) {}
void DrawingServices::QueueIndexDataCommit(PIndexDataBlockGL&, uint32_t) {}
// Null is also what FrameScratch::Take returns when it is full, so a caller has to handle it
// either way.
void* DrawingServices::TakeFrameScratch(uint32_t) { return nullptr; }
void DrawingServices::RequestQuit() {}
void DrawingServices::PushRenderTarget(PRenderTargetAttachment*, PCamera*, const int32_t*) {}
void DrawingServices::PopRenderTarget() {}
void DrawingServices::OnTileLayersRedrawn() {}
void DrawingServices::RequestClear() {}
PCamera* DrawingServices::GetTopCamera() { return nullptr; }
void DrawingServices::UpdateCameraViewProjection(PCamera&) {}

}  // namespace vgm
