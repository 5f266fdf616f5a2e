// The sprite batch against a plain loop: 2,048 sprites of one texture begun,
// framed, filled and flushed on a renderer double that records nothing,
// beside a loop writing the same 8,192 vertices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Kavex/Core/PType.h"
#include "Kavex/Rendering/PGL.h"
#include "Kavex/Rendering/PSprite.h"
#include "vgm/ClusterManager.h"
#include "vgm/DataTables.h"
#include "vgm/RenderPort.h"
#include "vgm/SpriteManager.h"

namespace {

// Each call is an empty body, so the timing covers the batch's own work on the processor and no
// rendering or buffer upload.
class NullPort final : public vgm::RenderPort {
public:
    void RenderMeshInstance(PMeshInstance&, const PMaterialSet*) override {}
    void CreateVertexBuffers(PDataBlockGL&) override {}
    void CreateIndexBuffers(PIndexDataBlockGL&) override {}
    void UploadVertexData(PDataBlockGL&, const void*, uint32_t) override {}
    void UploadIndexData(PIndexDataBlockGL&, const void*, uint32_t) override {}
    void SetCurrentPass(const void*) override {}
    const void* GetCurrentPass() const override { return nullptr; }
};

// Hands out scratch memory from one FrameScratch made with 1,048,576 bytes. It is a public member
// because the benchmark loop has to flip it itself.
class ScratchServices final : public vgm::DrawingServices {
public:
    void* TakeFrameScratch(uint32_t bytes) override { return scratch.Take(bytes); }
    vgm::FrameScratch scratch{1u << 20};
};

constexpr int kSprites = 2048;

void BM_SpriteBatchFrame(benchmark::State& state) {
    PGLRecorder gl;
    gl.install();
    PType::RegisterBasicTypes();
    vgm::ClusterManager clusters;
    vgm::ZPXDataManager tables;
    NullPort port;
    ScratchServices services;
    vgm::SpriteManager manager(clusters, tables, port, services);
    PSprite::PSubTextureInfo frame;
    frame.m_uOrigin = 0.25f;
    frame.m_textureSizeX = 0.5f;
    vgm::SpriteSlot slot;
    // The one slot serves all the sprites, so texture and frame data never change within a frame.
    slot.subTexture = &frame;
    slot.texture = reinterpret_cast<PTexture2D*>(&frame);  // one texture; never read on the null double
    for (auto _ : state) {
        // Flipped before BeginFrame, so each iteration starts its frame on freshly turned scratch
        // memory.
        services.scratch.Flip();
        manager.BeginFrame();
        for (int i = 0; i < kSprites; ++i) {
            vgm::SpriteBatchItem* item = manager.BeginItem(&slot);
            // The low six bits give the column (0 to 63) and the rest the row (0 to 31), 8 units
            // apart. Sprite 130 is in column 2, row 2, at (16, 16).
            manager.SetItemPosition(float(i & 63) * 8.0f, float(i >> 6) * 8.0f);
            manager.SetItemFrame(&slot, i);
            item->width = 16.0f;
            item->height = 16.0f;
            item->originX = 8.0f;
            item->originY = 8.0f;
            // Sine, cosine and angle are set together and must agree: 0, 1 and 0 all describe an
            // unrotated sprite.
            item->sine = 0.0f;
            item->cosine = 1.0f;
            item->angle = 0.0f;
            for (float& c : item->colours) c = 1.0f;
            item->z = manager.GetDrawingZ();
            manager.EndItem();
        }
        manager.FlushFrame();
        benchmark::ClobberMemory();
    }
    // Counts sprites rather than frames, as the plain loop does, so the two rates compare
    // directly.
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpriteBatchFrame)->Unit(benchmark::kMicrosecond);

// The same vertices written by a plain loop (position, texture coordinate, colour).
void BM_PlainVertexLoop(benchmark::State& state) {
    // Four corners of nine floats per sprite make 73,728 floats. The buffer is allocated once,
    // outside the timed loop, so only the writes are measured.
    std::vector<float> out(size_t(kSprites) * 4 * 9);
    for (auto _ : state) {
        float* o = out.data();
        for (int i = 0; i < kSprites; ++i) {
            // The same grid as in the batch benchmark, with y negated: sprite 130 is centred on
            // (16, -16), and its first corner is (8, -8).
            const float x = float(i & 63) * 8.0f, y = -float(i >> 6) * 8.0f;
            const float dx[4] = {-8, -8, 8, 8}, dy[4] = {8, -8, 8, -8};
            // The horizontal range matches the batch's frame: origin 0.25 plus size 0.5 ends at
            // 0.75.
            const float s[4] = {0.25f, 0.25f, 0.75f, 0.75f}, t[4] = {1, 0, 1, 0};
            for (int c = 0; c < 4; ++c) {
                *o++ = x + dx[c];
                *o++ = y + dy[c];
                *o++ = -4.0f;
                *o++ = s[c];
                *o++ = t[c];
                *o++ = 1.0f;
                *o++ = 1.0f;
                *o++ = 1.0f;
                *o++ = 1.0f;
            }
        }
        // Makes the buffer count as used; together with ClobberMemory this keeps the compiler from
        // dropping stores that nothing reads.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_PlainVertexLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
