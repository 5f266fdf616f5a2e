#pragma once
// What the 2D drawing managers need of the renderer and of the application.
//
// RenderPort is the renderer's recording side, narrowed to the calls the
// drawers make: draws of a mesh instance with the current blend pass, and
// the creation and upload of data-block buffers. EngineRenderPort forwards
// to the engine's PRenderer; tests use a recording double.
//
// DrawingServices are the application's: the render-target stack, the
// queue of data blocks committed at the end of the frame, the frame scratch
// memory and the quit request. Every operation has a harmless default.
#include <cstdint>
#include <vector>

class PCamera;
class PDataBlockGL;
struct PRenderTargetAttachment;
class PIndexDataBlockGL;
class PMaterialSet;
class PMeshInstance;
class PRenderer;

namespace vgm {

class RenderPort {
public:
    virtual ~RenderPort();
    // Records the draw of every segment of the instance's mesh with the
    // current pass.
    virtual void RenderMeshInstance(PMeshInstance& instance, const PMaterialSet* materials) = 0;
    virtual void CreateVertexBuffers(PDataBlockGL& block) = 0;
    virtual void CreateIndexBuffers(PIndexDataBlockGL& block) = 0;
    // The bytes must stay unchanged until the render thread has run.
    virtual void UploadVertexData(PDataBlockGL& block, const void* data, uint32_t size) = 0;
    virtual void UploadIndexData(PIndexDataBlockGL& block, const void* data, uint32_t size) = 0;
    // The scene render pass type later draws use (a PSceneRenderPassType).
    virtual void SetCurrentPass(const void* passType) = 0;
    virtual const void* GetCurrentPass() const = 0;
};

class EngineRenderPort final : public RenderPort {
public:
    explicit EngineRenderPort(PRenderer& renderer) : m_renderer(renderer) {}
    void RenderMeshInstance(PMeshInstance& instance, const PMaterialSet* materials) override;
    void CreateVertexBuffers(PDataBlockGL& block) override;
    void CreateIndexBuffers(PIndexDataBlockGL& block) override;
    void UploadVertexData(PDataBlockGL& block, const void* data, uint32_t size) override;
    void UploadIndexData(PIndexDataBlockGL& block, const void* data, uint32_t size) override;
    void SetCurrentPass(const void* passType) override;
    const void* GetCurrentPass() const override;

private:
    PRenderer& m_renderer;
};

// Two blocks of per-frame memory used in turn: the bytes a frame's uploads
// read stay valid while the next frame fills the other block.
class FrameScratch {
public:
    explicit FrameScratch(uint32_t bytesPerBlock);
    // Bump allocation (16-byte steps) from the current block; null when the
    // block cannot hold `bytes` more.
    void* Take(uint32_t bytes);
    // Next frame: the other block, emptied.
    void Flip();
    uint32_t GetUsed() const { return m_used[m_current]; }

private:
    std::vector<unsigned char> m_blocks[2];
    uint32_t m_used[2] = {0, 0};
    uint32_t m_current = 0;
};

class DrawingServices {
public:
    virtual ~DrawingServices();
    // Activates the top entry of the render-target stack when it is not
    // active: nothing.
    virtual void ActivateRenderTarget();
    // Queues a block whose entry was just written; the application unmaps
    // it and makes it current at the end of the frame: nothing (the entry
    // stays mapped).
    virtual void QueueVertexDataCommit(PDataBlockGL& block, uint32_t entry);
    virtual void QueueIndexDataCommit(PIndexDataBlockGL& block, uint32_t entry);
    // Frame scratch memory: null (no draw) by default.
    virtual void* TakeFrameScratch(uint32_t bytes);
    // Asks the application to end at the next loop turn: nothing.
    virtual void RequestQuit();
    // The render-target stack: push an inactive entry (attachment, camera,
    // viewport x, y, width, height; clear colour transparent black), mark
    // its clear pending, pop it. The camera of the top entry (null when the
    // stack is empty). Nothing by default.
    virtual void PushRenderTarget(PRenderTargetAttachment* attachment, PCamera* camera, const int32_t viewport[4]);
    virtual void PopRenderTarget();
    virtual void RequestClear();
    virtual PCamera* GetTopCamera();
    // The tile layers were drawn again: the runtime's object 9 instances get
    // variable 69 set to 0. Nothing by default.
    virtual void OnTileLayersRedrawn();
    // Recomputes a camera's view and view-projection: nothing.
    virtual void UpdateCameraViewProjection(PCamera& camera);
};

}  // namespace vgm
