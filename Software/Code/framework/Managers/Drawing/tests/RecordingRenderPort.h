/*
 * Stands in for the renderer and the application in drawing tests, so that checks read plain data
 * instead of pixels. Uploads are copied into a map keyed by block address, and a later draw looks
 * its segment's blocks up there, so an upload has to come before the draw that shows it. Parameter
 * values are copied at the moment of the draw, which keeps earlier records unchanged when a
 * material is reused. The two doubles meet in the data blocks: a commit held back by the services
 * leaves a write open, and a draw recorded meanwhile is marked as waiting.
 */
#pragma once
// A recording double of the renderer's narrow interface: each draw keeps the
// pass, the segment, the bytes last uploaded into the segment's blocks, the
// material's parameter values by name and its "TextureSampler" binding.
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PParameterBuffer.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "vgm/RenderPort.h"

namespace drawtest {

// Bytes and parameter values are copies and stay valid. The pass, segment, texture and sampler are
// plain pointers that own nothing, meant for comparing while the objects still exist.
struct RecordedDraw {
    const void* pass = nullptr;
    const PMeshSegment* segment = nullptr;
    std::vector<unsigned char> vertices, indices;
    std::map<std::string, std::vector<unsigned char>> parameters;
    const PTexture2D* texture = nullptr;
    const PSamplerState* sampler = nullptr;
    // A block of the segment still mapped for a write not yet committed: the
    // draw takes the ring entry before the one written.
    bool waitingWrite = false;

    // Copies bytes into typed values without relying on their alignment. Bytes left over at the
    // end are dropped: 10 bytes read as floats give 2 values. Empty input skips the copy, as its
    // data pointer may be null.
    template <class T>
    std::vector<T> As(const std::vector<unsigned char>& bytes) const {
        std::vector<T> out(bytes.size() / sizeof(T));
        if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * sizeof(T));
        return out;
    }
    std::vector<float> Floats() const { return As<float>(vertices); }
    std::vector<uint16_t> Indices() const { return As<uint16_t>(indices); }
    // An unknown name gives an empty vector, so a comparison with expected values fails in the
    // test instead of throwing.
    std::vector<float> Parameter(const std::string& name) const {
        auto it = parameters.find(name);
        return it == parameters.end() ? std::vector<float>() : As<float>(it->second);
    }
};

class RecordingRenderPort final : public vgm::RenderPort {
public:
    // Records the first segment and the first material of the set. A mesh without segments or a
    // call without materials still adds a draw, with those fields left empty.
    void RenderMeshInstance(PMeshInstance& instance, const PMaterialSet* materials) override {
        RecordedDraw draw;
        draw.pass = m_pass;
        const PMesh& mesh = instance.getMesh();
        if (mesh.m_meshSegments.getCount()) {
            const PMeshSegment& segment = mesh.m_meshSegments[0];
            draw.segment = &segment;
            // Either block being open is enough, the indices or the first vertex block.
            draw.waitingWrite = segment.m_indexData.m_mapState == 2 ||
                                (segment.m_vertexData.getCount() && segment.m_vertexData[0].m_mapState == 2);
            // A block without an upload gets an empty entry here, so its draw shows no bytes.
            if (segment.m_vertexData.getCount()) draw.vertices = m_uploads[&segment.m_vertexData[0]];
            draw.indices = m_uploads[&segment.m_indexData];
        }
        const PMaterial* material = materials && materials->getCount() ? materials->get(0) : nullptr;
        if (material && material->m_effectVariant && material->m_parameterBuffer) {
            // Parameter offsets count from the start of the buffer object itself, and the total
            // size is measured from the same place.
            const auto* base = reinterpret_cast<const unsigned char*>(material->m_parameterBuffer);
            const uint32_t total = material->m_parameterBuffer->m_parameterBufferSize;
            for (const auto* list : {&material->m_effectVariant->m_tweakableShaderParameterDefinitions,
                                     &material->m_effectVariant->m_untweakableShaderParameterDefinitions}) {
                for (const PShaderParameterDefinition& d : *list) {
                    const uint32_t offset = d.m_bufferLoc.m_offset, size = d.size();
                    // Skips nameless definitions, offsets below 4 and ranges past the end. In a
                    // buffer of 64 bytes, offset 48 with size 16 ends at 64 and is kept; size 20
                    // would be skipped.
                    if (!d.m_name.c_str() || offset < 4 || offset + size > total) continue;
                    draw.parameters[d.m_name.c_str()].assign(base + offset, base + offset + size);
                    // The size is checked before the bytes are read as a binding. A smaller
                    // parameter keeps its bytes but leaves the texture and sampler null.
                    if (std::strcmp(d.m_name.c_str(), "TextureSampler") == 0 &&
                        size >= sizeof(PShaderParameterCaptureBufferTexture2D)) {
                        const auto* binding = reinterpret_cast<const PShaderParameterCaptureBufferTexture2D*>(base + offset);
                        draw.texture = binding->m_texture;
                        draw.sampler = binding->m_samplerState;
                    }
                }
            }
        }
        draws.push_back(std::move(draw));
    }
    // Creating buffers is counted and nothing more; the contents come from the upload calls.
    void CreateVertexBuffers(PDataBlockGL&) override { ++vertexCreations; }
    void CreateIndexBuffers(PIndexDataBlockGL&) override { ++indexCreations; }
    void UploadVertexData(PDataBlockGL& block, const void* data, uint32_t size) override { Keep(&block, data, size); }
    void UploadIndexData(PIndexDataBlockGL& block, const void* data, uint32_t size) override { Keep(&block, data, size); }
    void SetCurrentPass(const void* passType) override { m_pass = passType; }
    const void* GetCurrentPass() const override { return m_pass; }

    std::vector<RecordedDraw> draws;
    int vertexCreations = 0, indexCreations = 0, uploads = 0;

private:
    // Replaces whatever the block held before, so a draw sees the last upload alone. The data is
    // copied because the caller's memory may be reused after the call.
    void Keep(const void* block, const void* data, uint32_t size) {
        ++uploads;
        const auto* bytes = static_cast<const unsigned char*>(data);
        m_uploads[block].assign(bytes, bytes + size);
    }
    const void* m_pass = nullptr;
    std::map<const void*, std::vector<unsigned char>> m_uploads;
};

// Application services over a frame scratch of its own; activations,
// queued commits and quit requests are counted. A queued commit is made at
// once, or, with holdCommits, only at CommitQueued (the application's frame
// end).
class RecordingServices : public vgm::DrawingServices {
public:
    // The default scratch is 1u << 20, which is 1,048,576 bytes.
    explicit RecordingServices(uint32_t scratchBytes = 1u << 20) : scratch(scratchBytes) {}
    void ActivateRenderTarget() override { ++activations; }
    void QueueVertexDataCommit(PDataBlockGL& block, uint32_t entry) override { Queue(block, entry); }
    void QueueIndexDataCommit(PIndexDataBlockGL& block, uint32_t entry) override { Queue(block, entry); }
    // Runs the held commits in the order they were queued. Without holdCommits the list is empty
    // and this does nothing.
    void CommitQueued() {
        for (auto& commit : m_held) commit();
        m_held.clear();
    }
    void* TakeFrameScratch(uint32_t bytes) override { return scratch.Take(bytes); }
    void RequestQuit() override { ++quitRequests; }
    void PushRenderTarget(PRenderTargetAttachment* attachment, PCamera* camera, const int32_t viewport[4]) override {
        // The stack shrinks again on a pop, while pushes keeps the viewports of the whole run for
        // counting.
        stack.push_back(attachment);
        pushes.push_back({viewport[0], viewport[1], viewport[2], viewport[3]});
        lastCamera = camera;
    }
    void PopRenderTarget() override {
        // A pop on an empty stack is tolerated but still counted, so unmatched pops show in the
        // totals.
        if (!stack.empty()) stack.pop_back();
        ++pops;
    }
    void RequestClear() override { ++clears; }
    void OnTileLayersRedrawn() override { ++redrawn; }

    vgm::FrameScratch scratch;
    int activations = 0, queued = 0, quitRequests = 0, pops = 0, clears = 0, redrawn = 0;
    bool holdCommits = false;
    std::vector<PRenderTargetAttachment*> stack;
    std::vector<std::vector<int32_t>> pushes;
    PCamera* lastCamera = nullptr;

private:
    // Serves vertex and index blocks alike. A held commit captures the block by reference and the
    // entry by value, so the block must outlive the call to CommitQueued.
    template <class Block>
    void Queue(Block& block, uint32_t entry) {
        ++queued;
        if (holdCommits)
            m_held.push_back([&block, entry] { block.endWrite(entry); });
        else
            block.endWrite(entry);
    }
    std::vector<std::function<void()>> m_held;
};

}  // namespace drawtest
