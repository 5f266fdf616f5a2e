#pragma once
// The sprite manager: every sprite the game draws. Data sprites are frames
// of texture atlases (clusters "AssetScripts/<atlas>.kvs") loaded when the
// first of their sprites is asked for and counted by reference; dynamic
// sprites (at most 32) are blank textures made at run time and removed
// through a queue once a frame. The same object batches sprite quads into
// engine draws: one draw per run of items sharing a texture.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "vrt/DataRecords.h"

class PMaterial;
class PMeshInstance;
class PShaderParameterDefinition;
class PTexture2D;
namespace PSprite {
class PSubTextureInfo;
class PSpriteAnimationInfo;
}

namespace vgm {

class ClusterManager;
class DrawingServices;
class RenderPort;
class ZPXDataManager;

struct AtlasRecord {
    char name[88] = {};
    PCluster* cluster = nullptr;
    PTexture2D* texture = nullptr;
    int32_t references = 0;
};

struct SpriteSlot {
    int32_t references = 1;
    int32_t spriteId = -1;
    const vrt::SpriteRecord* record = nullptr;
    const PSprite::PSubTextureInfo* subTexture = nullptr;
    const PSprite::PSpriteAnimationInfo* animation = nullptr;
    PTexture2D* texture = nullptr;
};

// One quad of the batch (30 floats).
struct SpriteBatchItem {
    float colours[16];  // RGBA of the corners top-left, bottom-left, top-right, bottom-right
    float originX, originY;
    float x, y;  // pixels; y stored negated
    float sine, cosine;
    float u, v, uSize, vSize;
    float width, height;
    float z;
    float angle;  // radians, kept
};
static_assert(sizeof(SpriteBatchItem) == 30 * sizeof(float));

class SpriteManager {
public:
    static constexpr int32_t kDataSprites = 1508;
    static constexpr int32_t kDynamicSprites = 32;
    static constexpr int32_t kSlotCount = kDataSprites + kDynamicSprites;
    static constexpr int32_t kBatchCapacity = 2048;
    static constexpr int32_t kBlockCount = 4096;
    static constexpr uint32_t kMaxQuadIndices = 10922;  // quads whose indices fit 16 bits
    static constexpr uint32_t kVertexStride = 36;

    // Loads the sprite effect ("Shaders/Sprite.cgfx") through the cluster
    // manager and builds the batch (blocks, mesh, instance, sampler).
    SpriteManager(ClusterManager& clusters, const ZPXDataManager& tables, RenderPort& port,
                  DrawingServices& services);
    ~SpriteManager();
    SpriteManager(const SpriteManager&) = delete;
    SpriteManager& operator=(const SpriteManager&) = delete;

    // The sprite material when it does not come from a cluster (effects
    // made by the effect builder): looks up "TextureSampler" and writes
    // "InvertCowColors" 0.
    void UseSpriteMaterial(PMaterial* material);
    PMaterial* GetSpriteMaterial() const { return m_material; }

    // ---- atlases and data sprites
    // "GL/<fileName>" through the asset reader. 10 missing, 17 cut short,
    // 6 counts the file cannot hold; the tables stay as they were, and one
    // error line names the file.
    PResult LoadAtlases(const char* fileName);
    PResult ParseAtlases(const uint8_t* data, size_t size);
    // The file's contents alone: 0 with the records (names only) and the
    // sprite-to-atlas table, or a refusal with both left as they were.
    static PResult ReadAtlasFile(const uint8_t* data, size_t size, std::vector<AtlasRecord>& atlases,
                                 std::vector<int32_t>& spriteAtlas);
    int32_t GetAtlasCount() const { return int32_t(m_atlases.size()); }
    const AtlasRecord* GetAtlas(int32_t index) const;
    // The atlas of a sprite index; -1 past the table or outside the atlases.
    int32_t GetAtlasIndexOfSprite(int32_t spriteIndex) const;
    void LoadAtlas(int32_t atlasIndex);
    void UnloadAtlas(int32_t atlasIndex);
    void AcquireAtlas(const char* atlasName);
    void ReleaseAtlasByName(const char* atlasName);
    SpriteSlot* GetSprite(int32_t id, bool addReference);
    void ReleaseSprite(int32_t id);
    bool IsSpriteLoaded(int32_t id) const;
    void ReleaseUnusedAtlases();
    PTexture2D* GetSpriteTexture(int32_t slot) const;
    int32_t FindSpriteByName(const char* name) const;
    // "./Sprites/sprWall_12" -> "sprWall". False (output unchanged) for a
    // name of only '.' and '/'. Without '_' the whole rest is kept.
    static bool ExtractSpriteBaseName(const char* name, char* out, size_t outSize);

    // ---- dynamic sprites
    // The new id, or -1 (logged) when all 32 dynamic slots are in use.
    int32_t CreateDynamicSprite(int32_t width, int32_t height, uint8_t flag);
    int32_t CreateNamedDynamicSprite(const char* name, int32_t width, int32_t height, uint8_t flag);
    void QueueDynamicSpriteRemoval(int32_t id);
    void ClearDynamicSprites();
    void FlushDynamicSpriteRemovals();
    void RemoveDynamicSprite(int32_t id);
    const std::vector<int32_t>& GetRemovalQueue() const { return m_removals; }

    // ---- the batch
    // Opens the next item (flushing first on a texture change or a full
    // batch); null for a null slot.
    SpriteBatchItem* BeginItem(const SpriteSlot* slot);
    void SetItemPosition(float x, float y);
    void SetItemFrame(const SpriteSlot* slot, int32_t image);
    void SetItemSubImage(const SpriteSlot* slot, int32_t image, float left, float top, float width, float height);
    // Counts the open item (the caller has filled it).
    void EndItem();
    SpriteBatchItem* GetOpenItem() { return &m_items[m_itemCount < kBatchCapacity ? m_itemCount : 0]; }
    int32_t GetItemCount() const { return m_itemCount; }
    void Flush() { FlushBatch(); }
    void FlushFrame() { FlushBatch(); }
    void FlushBatch();
    void BeginFrame();
    float GetDrawingZ() const { return m_drawingZ; }
    int32_t GetRingHalf() const { return m_ringHalf; }
    int32_t GetBlocksUsed() const { return m_blocksUsed; }
    PMeshSegment& GetBlock(int32_t index) { return m_blocks[index]; }
    // The dynamic-object cluster (the batch's mesh instance, the dynamic
    // sprites' textures) and the batch's mesh instance.
    const PCluster& GetDynamicCluster() const { return m_dynamicCluster; }
    PMeshInstance* GetMeshInstance() const { return m_instance; }

    // Null (logged) past 10,922 quads.
    const uint16_t* GetQuadIndices(uint32_t quads);
    static void WriteQuadVertices(const SpriteBatchItem* items, int32_t count, float* destination);
    static float DepthToZ(int32_t depth);

private:
    // The construction's batch set-up: blocks, mesh, instance, material, sampler.
    void CreateBatchResources();
    int32_t SlotOf(int32_t id) const;
    void FreeSlot(int32_t slot);
    void ReleaseSlot(int32_t slot);
    // ParseAtlases with the refusal naming the file (null: "the atlas file").
    PResult ApplyAtlases(const uint8_t* data, size_t size, const char* fileName);
    void FindSpriteInAtlas(const AtlasRecord& atlas, const char* name, SpriteSlot& slot) const;
    std::string AtlasClusterName(const AtlasRecord& atlas) const;
    const PSprite::PSubTextureInfo* FrameRectangle(const SpriteSlot* slot, int32_t image) const;
    void LogOncePerFrame(int which, const char* message);

    ClusterManager& m_clusters;
    const ZPXDataManager& m_tables;
    RenderPort& m_port;
    DrawingServices& m_services;

    std::vector<int32_t> m_spriteAtlas;
    std::vector<AtlasRecord> m_atlases;
    SpriteSlot* m_slots[kSlotCount] = {};
    std::unique_ptr<vrt::SpriteRecord> m_dynamicRecords[kDynamicSprites];
    std::unique_ptr<PSprite::PSubTextureInfo> m_dynamicSubTextures[kDynamicSprites];
    float m_drawingZ = -4.0f;
    PCluster m_dynamicCluster;
    std::map<std::string, int32_t> m_spriteNames;
    std::vector<int32_t> m_removals;
    std::map<std::string, int32_t> m_atlasNames;

    std::vector<SpriteBatchItem> m_items;
    int32_t m_itemCount = 0;
    int32_t m_blocksUsed = 0;
    int32_t m_ringHalf = 0;
    PMesh m_mesh;
    PMeshInstance* m_instance = nullptr;
    PMaterial* m_material = nullptr;
    PMaterialSet m_materialSet;
    PMeshSegment* m_blocks = nullptr;
    PSamplerState m_sampler;
    PTexture2D* m_currentTexture = nullptr;
    const PShaderParameterDefinition* m_textureParameter = nullptr;
    std::vector<uint16_t> m_quadIndices;
    uint32_t m_quadCapacity = 0;
    bool m_loggedThisFrame[3] = {};
};

}  // namespace vgm
