/*
 * Binds sprite ids to textures and draws sprites as batched quads. Atlas records come from a data
 * file, and GetSprite loads an atlas when a sprite first needs it; ids from kDataSprites up are
 * textures created at run time. A draw runs from BeginItem through the item setters to EndItem,
 * and FlushBatch turns the gathered items into one draw when the texture changes or the batch is
 * full. Reference counts on slots and atlases decide what ReleaseUnusedAtlases lets go. BeginFrame
 * switches to the other half of the block ring.
 */
#include "vgm/SpriteManager.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PSprite.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"
#include "Kavex/Rendering/PTypeID.h"
#include "vgm/ClusterManager.h"
#include "vgm/DataFiles.h"
#include "vgm/DataTables.h"
#include "vgm/ManagerHost.h"
#include "vgm/Drawing2D.h"
#include "vgm/RenderPort.h"
#include "kxplat/QuotedInput.h"

namespace vgm {

using PSprite::PSpriteAnimationInfo;
using PSprite::PSubTextureInfo;
using PSprite::PTextureAtlasInfo;

namespace {

// Assembles a little-endian value byte by byte, so the pointer needs no alignment: bytes 1, 2, 0,
// 0 give 513. The caller must have checked that four bytes are there.
uint32_t ReadU32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

SpriteManager::SpriteManager(ClusterManager& clusters, const ZPXDataManager& tables, RenderPort& port,
                             DrawingServices& services)
    : m_clusters(clusters), m_tables(tables), m_port(port), m_services(services) {
    // The item array gets its full size here, because BeginItem hands out references by index and
    // does not grow it.
    CreateBatchResources();
    m_items.resize(kBatchCapacity);
}

// The blocks, the mesh on block 0, its instance, the material and the sampler.
void SpriteManager::CreateBatchResources() {
    // The blocks are constructed in place in raw memory, which is why the destructor ends them one
    // by one before freeing it. Without memory m_blocks stays null, and FlushBatch drops its
    // batches.
    void* memory = PMemory::Allocate(sizeof(PMeshSegment) * kBlockCount, 16);
    if (memory) {
        m_blocks = static_cast<PMeshSegment*>(memory);
        for (int32_t i = 0; i < kBlockCount; ++i) {
            PMeshSegment* segment = new (&m_blocks[i]) PMeshSegment();
            segment->m_materialIndex = 0;
            segment->m_matrixIndex = -1;
            segment->m_primitiveType = PPRIMITIVE_TRIANGLES;
            segment->m_indexData.m_type = PTYPEID_UNORM16;
            if (segment->m_vertexData.resize(1) != PE_NOERROR || segment->m_vertexData[0].setLayout(kVertexStride, 0, 3) != PE_NOERROR)
                continue;
            PDataBlockGL& block = segment->m_vertexData[0];
            block.m_streams[0] = PVertexStream();
            // Position takes 12 bytes, texture coordinates 8 and colour 16, which makes the nine
            // floats per vertex that WriteQuadVertices produces. The offsets here and the order
            // there must change together.
            block.m_streams[0].m_offset = 0;
            block.m_streams[0].m_renderDataType = &PRenderDataType::s_vertex;
            block.m_streams[0].m_type = PTYPEID_FLOAT32X3;
            block.m_streams[1].m_offset = 12;
            block.m_streams[1].m_renderDataType = &PRenderDataType::s_ST;
            block.m_streams[1].m_type = PTYPEID_FLOAT32X2;
            block.m_streams[2].m_offset = 20;
            block.m_streams[2].m_renderDataType = &PRenderDataType::s_color;
            block.m_streams[2].m_type = PTYPEID_FLOAT32X4;
        }
        // Only block 0 is wrapped; FlushBatch passes the block it filled to DrawSegment.
        m_mesh.m_meshSegments.setToExternalArrayWrapper(&m_blocks[0], 1);
    } else {
        PTTYCallback::Printf(PLOG_ERROR, "SpriteManager: no memory for the batch blocks\n");
    }
    m_instance = CreateMeshInstance(m_dynamicCluster, &m_mesh, &m_materialSet);
    UseSpriteMaterial(NeededEffect(m_clusters, "Shaders/Sprite.cgfx"));
    // Nearest filtering reads a single texel, so neighbouring images in an atlas do not blend into
    // a sprite's edges.
    SetUpSampler(m_sampler, PSamplerStateBase::Nearest, PSamplerStateBase::Nearest, PSamplerStateBase::ClampToEdge, 0);
}

// FreeSlot deletes dynamic textures through m_dynamicCluster, so it has to run while that cluster
// exists. The mesh lets go of the wrapped blocks before their memory is freed.
SpriteManager::~SpriteManager() {
    for (int32_t i = 0; i < GetAtlasCount(); ++i) UnloadAtlas(i);
    for (int32_t i = 0; i < kSlotCount; ++i) FreeSlot(i);
    m_mesh.m_meshSegments.m_els = nullptr;
    m_mesh.m_meshSegments.m_count = 0;
    DestroyMeshInstance(m_dynamicCluster, m_instance);
    if (m_blocks) {
        for (int32_t i = 0; i < kBlockCount; ++i) {
            ReleaseSegmentBuffers(m_blocks[i]);
            m_blocks[i].~PMeshSegment();
        }
        PMemory::Free(m_blocks);
    }
}

// Also looks up the texture parameter again, since BeginItem binds textures through the handle of
// the current material.
void SpriteManager::UseSpriteMaterial(PMaterial* material) {
    m_material = material;
    if (m_materialSet.m_materials.getCount() != 1) m_materialSet.m_materials.resizeWithPreserve(1);
    if (m_materialSet.m_materials.getCount() == 1) m_materialSet.m_materials[0] = material;
    m_textureParameter = FindParameter(material, "TextureSampler");
    const float zero = 0.0f;
    SetParameter(material, "InvertCowColors", &zero, sizeof zero);
    // Forgetting the current texture makes the next item bind its texture to the new material,
    // even if the texture itself has not changed.
    m_currentTexture = nullptr;
}

// ---------------------------------------------------------------- atlases

PResult SpriteManager::LoadAtlases(const char* fileName) {
    // Content that cannot be parsed is logged by ApplyAtlases, so only a missing file is logged
    // here. Either failure is then reported to the host as a data fault.
    const PResult result =
        ParseDataFile(fileName, [this, fileName](const uint8_t* d, size_t n) { return ApplyAtlases(d, n, fileName); });
    if (result == PE_FILE_MISSING)
        PTTYCallback::Printf(PLOG_ERROR, "SpriteManager::LoadAtlases - %s not found\n", kxplat::QuotedName(fileName).c_str());
    if (result != PE_NOERROR) GetManagerHost().ReportDataFault(DataFilePath(fileName), true);
    return result;
}

// The layout is an atlas count, one 88-byte name per atlas, an entry count, and one 32-bit atlas
// index per sprite. Two atlases and three sprites need 4 + 176 + 4 + 12 = 196 bytes; further bytes
// are ignored. The outputs are assigned only after everything has been read, so a failure leaves
// them untouched.
PResult SpriteManager::ReadAtlasFile(const uint8_t* data, size_t size, std::vector<AtlasRecord>& atlasesOut,
                                     std::vector<int32_t>& spriteAtlasOut) {
    if (!data || size < 4) return PE_INSUFFICIENT_DATA;
    const uint64_t atlasCount = ReadU32(data);
    // The count is held in 64 bits, so multiplying a 32-bit value by 88 cannot wrap around and
    // slip past this test. The same holds for the entry count below.
    if (atlasCount * 88 > size - 4) return PE_INSUFFICIENT_DATA;
    size_t at = 4 + size_t(atlasCount) * 88;
    if (size - at < 4) return PE_INSUFFICIENT_DATA;
    const uint64_t entryCount = ReadU32(data + at);
    at += 4;
    if (entryCount * 4 > size - at) return PE_INSUFFICIENT_DATA;

    std::vector<AtlasRecord> atlases{static_cast<size_t>(atlasCount)};
    for (size_t i = 0; i < atlases.size(); ++i) {
        // A name without its NUL ends at byte 87.
        std::memcpy(atlases[i].name, data + 4 + i * 88, 87);
        atlases[i].name[87] = '\0';
    }
    std::vector<int32_t> table(static_cast<size_t>(entryCount), 0);
    // Entries are stored unchecked, negative ones included; GetAtlasIndexOfSprite tests the range
    // at each lookup.
    for (size_t i = 0; i < table.size(); ++i) table[i] = int32_t(ReadU32(data + at + i * 4));
    atlasesOut = std::move(atlases);
    spriteAtlasOut = std::move(table);
    return PE_NOERROR;
}

// Takes data already in memory; the null file name changes only the wording of the log message.
PResult SpriteManager::ParseAtlases(const uint8_t* data, size_t size) { return ApplyAtlases(data, size, nullptr); }

// Everything is read into locals first, so a refused file leaves the present atlases in use.
PResult SpriteManager::ApplyAtlases(const uint8_t* data, size_t size, const char* fileName) {
    std::vector<AtlasRecord> atlases;
    std::vector<int32_t> table;
    if (PResult result = ReadAtlasFile(data, size, atlases, table)) {
        PTTYCallback::Printf(PLOG_ERROR, "SpriteManager: %s is refused (%s)\n",
                             fileName ? kxplat::QuotedName(fileName).c_str() : "the atlas file",
                             PError::getErrorString(result));
        return result;
    }
    std::map<std::string, int32_t> names;
    // If two atlases share a name, the later index wins the lookup by name; the earlier one can
    // still be reached by index.
    for (size_t i = 0; i < atlases.size(); ++i) names[atlases[i].name] = int32_t(i);
    // The old records hold the only cluster pointers kept here, so their clusters are unloaded
    // before the records are replaced.
    for (int32_t i = 0; i < GetAtlasCount(); ++i) UnloadAtlas(i);
    m_atlases = std::move(atlases);
    m_atlasNames = std::move(names);
    m_spriteAtlas = std::move(table);
    return PE_NOERROR;
}

// The pointer is valid until ApplyAtlases replaces the vector, so it should not be kept across a
// reload.
const AtlasRecord* SpriteManager::GetAtlas(int32_t index) const {
    return index >= 0 && index < GetAtlasCount() ? &m_atlases[size_t(index)] : nullptr;
}

// Returns -1 both for an id outside the table and for an entry that names no existing atlas, so
// callers need a single test for "no atlas".
int32_t SpriteManager::GetAtlasIndexOfSprite(int32_t spriteIndex) const {
    if (spriteIndex < 0 || size_t(spriteIndex) >= m_spriteAtlas.size()) return -1;
    const int32_t atlas = m_spriteAtlas[size_t(spriteIndex)];
    return atlas >= 0 && atlas < GetAtlasCount() ? atlas : -1;
}

std::string SpriteManager::AtlasClusterName(const AtlasRecord& atlas) const {
    return std::string("AssetScripts/") + atlas.name + ".kvs";
}

// Fetches the cluster and takes the first 2D texture found in it as the atlas texture. On failure
// both pointers are null, which callers detect through the cluster.
void SpriteManager::LoadAtlas(int32_t atlasIndex) {
    if (atlasIndex < 0 || atlasIndex >= GetAtlasCount()) return;
    AtlasRecord& atlas = m_atlases[size_t(atlasIndex)];
    atlas.cluster = m_clusters.GetCluster(AtlasClusterName(atlas).c_str(), true);
    atlas.texture = atlas.cluster ? FindFirstInstance<PTexture2D>(atlas.cluster) : nullptr;
    // A successful load restarts the count at zero; AcquireAtlas and GetSprite add their own
    // reference after the load, so the order there matters.
    if (atlas.cluster) atlas.references = 0;
}

// Does not look at the reference count; that decision is the caller's. The record itself stays, so
// the atlas can be loaded again later.
void SpriteManager::UnloadAtlas(int32_t atlasIndex) {
    if (atlasIndex < 0 || atlasIndex >= GetAtlasCount()) return;
    AtlasRecord& atlas = m_atlases[size_t(atlasIndex)];
    if (!atlas.cluster) return;
    m_clusters.UnloadCluster(atlas.cluster);
    atlas.cluster = nullptr;
    atlas.texture = nullptr;
}

// Takes a reference by name and loads the atlas if needed. A null or unknown name is ignored.
void SpriteManager::AcquireAtlas(const char* atlasName) {
    auto it = atlasName ? m_atlasNames.find(atlasName) : m_atlasNames.end();
    if (it == m_atlasNames.end()) return;
    AtlasRecord& atlas = m_atlases[size_t(it->second)];
    if (!atlas.cluster) LoadAtlas(it->second);
    ++atlas.references;
}

// Only lowers the count, and not below zero. The unloading is left to ReleaseUnusedAtlases.
void SpriteManager::ReleaseAtlasByName(const char* atlasName) {
    auto it = atlasName ? m_atlasNames.find(atlasName) : m_atlasNames.end();
    if (it == m_atlasNames.end()) return;
    AtlasRecord& atlas = m_atlases[size_t(it->second)];
    if (atlas.references > 0) --atlas.references;
}

// Table sprites sit at their position in the table, so their slot can differ from their id. A
// dynamic sprite's id is its slot, valid only while occupied. The table's answer is passed on as
// is, so callers check the range again.
int32_t SpriteManager::SlotOf(int32_t id) const {
    if (id < 0 || id >= kSlotCount) return -1;
    if (id < kDataSprites) return m_tables.GetSpritePosition(id);
    return m_slots[id] ? id : -1;
}

// Binds the sprite on first use and returns the same slot afterwards. An unoccupied dynamic id
// ends at the range test, so only table sprites get a slot created here. Passing false for
// addReference looks at the slot without holding it.
SpriteSlot* SpriteManager::GetSprite(int32_t id, bool addReference) {
    const int32_t index = SlotOf(id);
    if (index < 0 || index >= kSlotCount) return nullptr;
    if (!m_slots[index]) {
        auto* slot = new SpriteSlot();
        const vrt::SpriteRecord* record = m_tables.GetSpriteRecordAt(index);
        const int32_t atlasIndex = GetAtlasIndexOfSprite(id);
        if (atlasIndex >= 0) {
            AtlasRecord& atlas = m_atlases[size_t(atlasIndex)];
            PCluster* cluster = m_clusters.GetCluster(AtlasClusterName(atlas).c_str(), true);
            // The cluster manager is asked again and its answer compared with the stored pointer.
            // If they differ the atlas is loaded anew, so the slot is not given a texture from an
            // outdated cluster.
            if (!atlas.texture || !atlas.cluster || atlas.cluster != cluster) LoadAtlas(atlasIndex);
            // The new slot is deleted before it was stored, so the sprite still counts as not
            // loaded and a later call would try again.
            if (!atlas.cluster) {
                GetManagerHost().ReportDataFault(AtlasClusterName(atlas), true);
                m_services.RequestQuit();
                delete slot;
                return nullptr;
            }
            // The atlas is counted once per bound slot, not once per GetSprite call. ReleaseSlot
            // gives this reference back when the slot's own count runs out.
            ++atlas.references;
            FindSpriteInAtlas(atlas, record ? record->name : "", *slot);
            slot->spriteId = record ? record->spriteIndex : id;
            slot->record = record;
            slot->texture = atlas.texture;
        }
        m_slots[index] = slot;
    }
    if (addReference) ++m_slots[index]->references;
    return m_slots[index];
}

// Looks for an animation of that name first and then for a single image with a matching base name.
// If neither exists the slot is left as it was. The atlas cluster must be loaded.
void SpriteManager::FindSpriteInAtlas(const AtlasRecord& atlas, const char* name, SpriteSlot& slot) const {
    for (PClusterTypedIterator<PSpriteAnimationInfo> it(*atlas.cluster); !it.isDone(); it.gotoNextObject()) {
        const PSpriteAnimationInfo* animation = it.get();
        const char* own = animation->m_name.c_str();
        if (!own) continue;
        if (*own == '/') ++own;
        if (std::strcmp(own, name) != 0) continue;
        const PTextureAtlasInfo* info = animation->m_textureAtlasInfo;
        // An animation without a usable first frame ends this search, and the lookup goes on with
        // the single images below.
        if (!info || animation->m_subTextureIDs.getCount() == 0 ||
            animation->m_subTextureIDs[0] >= info->m_subTextures.getCount())
            break;
        slot.animation = animation;
        slot.subTexture = &info->m_subTextures[animation->m_subTextureIDs[0]];
        return;
    }
    const PTextureAtlasInfo* info = FindFirstInstance<PTextureAtlasInfo>(atlas.cluster);
    if (!info) return;
    for (const PSubTextureInfo& sub : info->m_subTextures) {
        char base[128];
        if (!sub.m_name.c_str() || !ExtractSpriteBaseName(sub.m_name.c_str(), base, sizeof base)) continue;
        if (std::strcmp(base, name) == 0) {
            slot.animation = nullptr;
            slot.subTexture = &sub;
            return;
        }
    }
}

// Cuts a path down to the name used for matching: "./Sprites/hero_walk_03.png" loses the leading
// "./", then the eight characters of "Sprites/", then everything from the last underscore, leaving
// "hero_walk". With no underscore the rest is kept whole. A result too long for the buffer is
// shortened, still ending in NUL.
bool SpriteManager::ExtractSpriteBaseName(const char* name, char* out, size_t outSize) {
    if (!name || !out || outSize == 0) return false;
    const char* start = name;
    while (*start == '.' || *start == '/') ++start;
    if (!*start) return false;
    if (std::strstr(name, "Sprites")) {
        for (int i = 0; i < 8 && *start; ++i) ++start;
    }
    const char* end = std::strrchr(start, '_');
    size_t length = end ? size_t(end - start) : std::strlen(start);
    if (length >= outSize) length = outSize - 1;
    std::memcpy(out, start, length);
    out[length] = '\0';
    return true;
}

// Frees the slot whatever its reference count. For a dynamic sprite the texture, record and
// rectangle go with it. A table sprite's slot merely points at data held by the tables and the
// atlas, so these stay.
void SpriteManager::FreeSlot(int32_t index) {
    SpriteSlot* slot = m_slots[index];
    if (!slot) return;
    if (index >= kDataSprites) {
        const int32_t d = index - kDataSprites;
        if (slot->texture) m_dynamicCluster.deleteObject(PToBase(slot->texture));
        m_dynamicRecords[d].reset();
        m_dynamicSubTextures[d].reset();
    }
    delete slot;
    m_slots[index] = nullptr;
}

// Drops one reference and acts only when none is left. A dynamic sprite is then just queued, to be
// freed by FlushDynamicSpriteRemovals.
void SpriteManager::ReleaseSlot(int32_t index) {
    SpriteSlot* slot = m_slots[index];
    if (!slot) return;
    if (--slot->references > 0) return;
    if (index >= kDataSprites) {
        QueueDynamicSpriteRemoval(index);
        return;
    }
    const int32_t atlasIndex = GetAtlasIndexOfSprite(slot->spriteId);
    // A slot bound without an atlas has sprite id -1, for which the lookup gives -1, so no atlas
    // count is lowered for it.
    if (atlasIndex >= 0) --m_atlases[size_t(atlasIndex)].references;
    FreeSlot(index);
}

void SpriteManager::ReleaseSprite(int32_t id) {
    const int32_t index = SlotOf(id);
    if (index >= 0 && index < kSlotCount) ReleaseSlot(index);
}

bool SpriteManager::IsSpriteLoaded(int32_t id) const {
    const int32_t index = SlotOf(id);
    return index >= 0 && index < kSlotCount && m_slots[index];
}

void SpriteManager::ReleaseUnusedAtlases() {
    // Through the slot's sprite id: a slot bound without an atlas (id -1)
    // maps to no slot and stays.
    for (int32_t i = 0; i < kSlotCount; ++i)
        if (m_slots[i] && m_slots[i]->references == 1) ReleaseSprite(m_slots[i]->spriteId);
    // Runs after the slot loop because releasing slots lowers the atlas counts. An atlas whose
    // last sprite was just freed can therefore go in the same call.
    for (int32_t i = 0; i < GetAtlasCount(); ++i)
        if (m_atlases[size_t(i)].texture && m_atlases[size_t(i)].references < 1) UnloadAtlas(i);
}

// Expects a slot index, not a sprite id; for table sprites the two can differ.
PTexture2D* SpriteManager::GetSpriteTexture(int32_t slot) const {
    return slot >= 0 && slot < kSlotCount && m_slots[slot] ? m_slots[slot]->texture : nullptr;
}

// Knows only names given through CreateNamedDynamicSprite, so table sprites are not found here.
// Null and unknown names give -1.
int32_t SpriteManager::FindSpriteByName(const char* name) const {
    auto it = name ? m_spriteNames.find(name) : m_spriteNames.end();
    return it == m_spriteNames.end() ? -1 : it->second;
}

// ---------------------------------------------------------------- dynamic sprites

int32_t SpriteManager::CreateDynamicSprite(int32_t width, int32_t height, uint8_t flag) {
    // Takes the first free dynamic slot, and the slot index becomes the id. An id can therefore
    // come back for a new sprite once its former owner has been removed.
    int32_t index = kDataSprites;
    while (index < kSlotCount && m_slots[index]) ++index;
    if (index == kSlotCount) {
        PTTYCallback::Printf(PLOG_ERROR, "SpriteManager: all %d dynamic sprites are in use\n", kDynamicSprites);
        return -1;
    }
    const int32_t d = index - kDataSprites;
    auto record = std::make_unique<vrt::SpriteRecord>();
    std::memset(record.get(), 0, sizeof *record);
    record->width = width;
    record->height = height;
    record->extra[0] = 0;
    record->extra[1] = flag;
    std::snprintf(record->name, sizeof record->name, "%s", "DYNAMICSPRITE");
    record->flags = 2;
    auto sub = std::make_unique<PSubTextureInfo>();
    sub->m_name = "DYNAMICSPRITE";
    // Origin 0 and size 1 make the rectangle cover the whole texture, as no atlas is involved.
    sub->m_uOrigin = sub->m_vOrigin = 0.0f;
    sub->m_textureSizeX = sub->m_textureSizeY = 1.0f;

    auto* slot = new SpriteSlot();
    // Starting at 2 keeps the sprite out of reach of ReleaseUnusedAtlases, which releases slots
    // whose count is 1. Two calls to ReleaseSprite, 2 to 1 to 0, queue it for removal.
    slot->references = 2;
    slot->spriteId = index;
    // The slot holds plain pointers. Moving the unique pointers into the arrays below does not
    // move the objects, so these stay valid until FreeSlot resets them.
    slot->record = record.get();
    slot->subTexture = sub.get();
    slot->texture = PFromBase<PTexture2D>(m_dynamicCluster.create(1, PTexture2D::GetClassDescriptor()));
    if (slot->texture) {
        slot->texture->m_textureFlags &= ~int32_t(kTextureAutoMip);
        slot->texture->updateMaxMipLevel();
        slot->texture->setDimensions(uint32_t(width > 0 ? width : 0), uint32_t(height > 0 ? height : 0),
                                     PTextureFormatBase::FindByName("RGBA8"), 0);
    }
    m_dynamicRecords[d] = std::move(record);
    m_dynamicSubTextures[d] = std::move(sub);
    m_slots[index] = slot;
    PTTYCallback::Printf(PLOG_INFO, "Creating dynamic sprite %i\n", index);
    return index;
}

// A name in use passes to the new sprite and the old one is queued for removal. Creation comes
// first, so if no slot is free the name keeps its present sprite.
int32_t SpriteManager::CreateNamedDynamicSprite(const char* name, int32_t width, int32_t height, uint8_t flag) {
    const int32_t id = CreateDynamicSprite(width, height, flag);
    if (id < 0 || !name) return id;
    auto it = m_spriteNames.find(name);
    if (it != m_spriteNames.end()) QueueDynamicSpriteRemoval(it->second);
    m_spriteNames[name] = id;
    return id;
}

void SpriteManager::QueueDynamicSpriteRemoval(int32_t id) {
    for (int32_t queued : m_removals)
        if (queued == id) return;
    m_removals.push_back(id);
}

// Starts the queue afresh with every occupied dynamic slot, which avoids duplicates without a
// search. Nothing is freed until the queue is flushed.
void SpriteManager::ClearDynamicSprites() {
    m_removals.clear();
    for (int32_t i = kDataSprites; i < kSlotCount; ++i)
        if (m_slots[i]) m_removals.push_back(i);
}

void SpriteManager::FlushDynamicSpriteRemovals() {
    // The queue is moved out before the loop, so an id queued while removals run would wait for
    // the next call. The clear gives the moved-from vector a definite empty state.
    const std::vector<int32_t> queued = std::move(m_removals);
    m_removals.clear();
    for (int32_t id : queued) RemoveDynamicSprite(id);
}

// An id whose slot is already empty is passed over. An id has at most one name, so the search
// through the names stops at the first match.
void SpriteManager::RemoveDynamicSprite(int32_t id) {
    PTTYCallback::Printf(PLOG_INFO, "Removing dynamic sprite %i\n", id);
    if (id < kDataSprites || id >= kSlotCount || !m_slots[id]) return;
    // Items still batched with this texture are drawn now, while the texture exists.
    if (m_currentTexture == m_slots[id]->texture) FlushBatch();
    FreeSlot(id);
    for (auto it = m_spriteNames.begin(); it != m_spriteNames.end(); ++it) {
        if (it->second == id) {
            m_spriteNames.erase(it);
            break;
        }
    }
}

// ---------------------------------------------------------------- the batch

void SpriteManager::LogOncePerFrame(int which, const char* message) {
    // The number picks a flag, 0 for used-up blocks and 1 for full scratch memory, and BeginFrame
    // clears both. One shortage thus gives one line per frame.
    if (m_loggedThisFrame[which]) return;
    m_loggedThisFrame[which] = true;
    PTTYCallback::Printf(PLOG_ERROR, "SpriteManager: %s\n", message);
}

// Opens the item at m_itemCount without counting it; EndItem does that. Position, size, rectangle
// and colours are not reset and still hold what an earlier item left, so the caller has to set
// them.
SpriteBatchItem* SpriteManager::BeginItem(const SpriteSlot* slot) {
    if (!slot) return nullptr;
    if (slot->texture != m_currentTexture || m_itemCount >= kBatchCapacity) FlushBatch();
    SpriteBatchItem& item = m_items[size_t(m_itemCount)];
    item.originX = slot->record ? float(slot->record->originX) : 0.0f;
    item.originY = slot->record ? float(slot->record->originY) : 0.0f;
    item.sine = 0.0f;
    item.cosine = 1.0f;
    item.angle = 0.0f;
    item.z = m_drawingZ;
    if (slot->texture != m_currentTexture) {
        // Must come after the flush above, or the items already batched would be drawn with the
        // new texture.
        BindTexture(m_material, m_textureParameter, &m_sampler, slot->texture);
        m_currentTexture = slot->texture;
    }
    return &item;
}

// Writes to the open item, so it belongs between BeginItem and EndItem. Callers give y pointing
// down; it is negated because the quads are built with y up.
void SpriteManager::SetItemPosition(float x, float y) {
    SpriteBatchItem& item = *GetOpenItem();
    item.x = x;
    item.y = -y;
}

// A slot without an animation has one rectangle for any image number. Otherwise the number wraps
// and its sign is dropped: with 4 frames, 5 and -1 both select frame 1.
const PSubTextureInfo* SpriteManager::FrameRectangle(const SpriteSlot* slot, int32_t image) const {
    if (!slot) return nullptr;
    const PSpriteAnimationInfo* animation = slot->animation;
    if (!animation) return slot->subTexture;
    const PTextureAtlasInfo* info = animation->m_textureAtlasInfo;
    const uint32_t ids = animation->m_subTextureIDs.getCount();
    // INT_MIN is excluded because negating it below would overflow.
    if (!info || ids == 0 || image == INT_MIN) return nullptr;
    const uint32_t id = animation->m_subTextureIDs[uint32_t(image < 0 ? -image : image) % ids];
    return id < info->m_subTextures.getCount() ? &info->m_subTextures[id] : nullptr;
}

void SpriteManager::SetItemFrame(const SpriteSlot* slot, int32_t image) {
    const PSubTextureInfo* rectangle = FrameRectangle(slot, image);
    if (!rectangle) return;  // the item keeps the rectangle it held
    SpriteBatchItem& item = *GetOpenItem();
    item.u = rectangle->m_uOrigin;
    item.v = rectangle->m_vOrigin;
    item.uSize = rectangle->m_textureSizeX;
    item.vSize = rectangle->m_textureSizeY;
}

// Picks a part of a frame given in texels. With a texture 256 wide and a frame origin of 0.25,
// left 64 gives u = 0.5 and width 32 gives a size of 0.125.
void SpriteManager::SetItemSubImage(const SpriteSlot* slot, int32_t image, float left, float top, float width,
                                    float height) {
    const PSubTextureInfo* rectangle = FrameRectangle(slot, image);
    // FrameRectangle returns null for a null slot, so the slot can be followed after the first
    // test. The size tests prevent a division by zero.
    if (!rectangle || !slot->texture || slot->texture->m_width == 0 || slot->texture->m_height == 0) return;
    const float w = float(slot->texture->m_width), h = float(slot->texture->m_height);
    SpriteBatchItem& item = *GetOpenItem();
    item.u = left / w + rectangle->m_uOrigin;
    item.v = top / h + rectangle->m_vOrigin;
    item.uSize = width / w;
    item.vSize = height / h;
}

// Counts the open item; without this call the next BeginItem would reuse its place. A batch that
// has just become full waits for the next BeginItem or flush.
void SpriteManager::EndItem() {
    if (m_itemCount < kBatchCapacity) ++m_itemCount;
}

// Draws all gathered items with one block and empties the batch. Callers use it whenever later
// drawing must appear on top of these sprites.
void SpriteManager::FlushBatch() {
    const int32_t n = m_itemCount;
    if (n == 0) return;
    // Cleared before anything can fail, so a batch that cannot be drawn is dropped instead of
    // turning up in a later flush.
    m_itemCount = 0;
    m_services.ActivateRenderTarget();
    if (!m_blocks || m_blocksUsed >= kBatchCapacity) {
        LogOncePerFrame(0, "more than 2048 batch draws this frame; the rest are dropped");
        return;
    }
    // Each flush takes a block of its own from the current half, so a second batch does not
    // overwrite vertices that an earlier draw of this frame uses.
    PMeshSegment& block = m_blocks[m_ringHalf + m_blocksUsed];
    ++m_blocksUsed;
    PDataBlockGL& vertices = block.m_vertexData[0];
    vertices.m_elementCount = uint32_t(4 * n);
    PIndexDataBlockGL& indices = block.m_indexData;
    indices.m_minimumIndex = 0;
    indices.m_maximumIndex = uint32_t(6 * n - 1);
    indices.m_elementCount = uint32_t(6 * n);
    indices.m_type = PTYPEID_UNORM16;

    // Each quad has four vertices and six 16-bit indices, hence 12 index bytes: 10 quads make 40
    // vertices, 60 indices and 120 bytes.
    const uint32_t vertexBytes = uint32_t(n) * 4 * kVertexStride, indexBytes = uint32_t(n) * 12;
    const uint16_t* pattern = GetQuadIndices(uint32_t(n));
    void* vertexData = m_services.TakeFrameScratch(vertexBytes);
    void* indexData = vertexData ? m_services.TakeFrameScratch(indexBytes) : nullptr;
    if (!pattern || !vertexData || !indexData) {
        LogOncePerFrame(1, "the frame scratch block is full; a batch draw is skipped");
        return;
    }
    WriteQuadVertices(m_items.data(), n, static_cast<float*>(vertexData));
    std::memcpy(indexData, pattern, indexBytes);
    if (!vertices.isCreated()) m_port.CreateVertexBuffers(vertices);
    if (!indices.isCreated()) m_port.CreateIndexBuffers(indices);
    m_port.UploadVertexData(vertices, vertexData, vertexBytes);
    m_port.UploadIndexData(indices, indexData, indexBytes);
    if (m_instance) DrawSegment(m_port, *m_instance, m_mesh, block);
}

// The half alternates between 0 and kBatchCapacity, which keeps the previous frame's blocks
// unchanged during this one. Clearing the texture makes the first item bind its own again.
void SpriteManager::BeginFrame() {
    m_ringHalf = kBatchCapacity - m_ringHalf;
    m_blocksUsed = 0;
    m_currentTexture = nullptr;
    for (bool& logged : m_loggedThisFrame) logged = false;
}

// Every batch uses the same pattern, so it is built once and only rebuilt for a larger count;
// smaller requests read its beginning. Growth replaces the array, so a pointer from an earlier
// call must not be kept. Four vertices per quad mean that 16-bit indices reach at most 16384
// quads.
const uint16_t* SpriteManager::GetQuadIndices(uint32_t quads) {
    if (quads > kMaxQuadIndices) {
        PTTYCallback::Printf(PLOG_ERROR, "SpriteManager: %u quads of indices do not fit 16 bits\n", quads);
        return nullptr;
    }
    if (quads > m_quadCapacity) {
        std::vector<uint16_t> indices(size_t(quads) * 6);
        for (uint32_t q = 0; q < quads; ++q) {
            // Quad 2 starts at vertex 8 and yields 8, 9, 10 and 10, 9, 11, two triangles sharing
            // the edge from 9 to 10.
            const uint16_t b = uint16_t(4 * q);
            uint16_t* at = &indices[size_t(q) * 6];
            at[0] = b;
            at[1] = uint16_t(b + 1);
            at[2] = uint16_t(b + 2);
            at[3] = uint16_t(b + 2);
            at[4] = uint16_t(b + 1);
            at[5] = uint16_t(b + 3);
        }
        m_quadIndices = std::move(indices);
        m_quadCapacity = quads;
    }
    return m_quadIndices.empty() ? nullptr : m_quadIndices.data();
}

// Places the corners around the sprite's origin, rotates them by the stored sine and cosine, then
// moves them to the position. The output needs 36 floats per item.
void SpriteManager::WriteQuadVertices(const SpriteBatchItem* items, int32_t count, float* out) {
    for (int32_t i = 0; i < count; ++i) {
        // A copy, so that the stores below cannot alias the item's fields.
        const SpriteBatchItem it = items[i];
        // With origin (4, 8) and size 16 by 16, left is -4, right 12, top 8 and bottom -8.
        // Unrotated at (100, -50), the top left corner lands at (96, -42).
        const float left = -it.originX, right = it.width - it.originX;
        const float top = it.originY, bottom = it.originY - it.height;
        const float u0 = it.u, u1 = it.u + it.uSize, v0 = it.v, v1 = it.v + it.vSize;
        // The order, top left, bottom left, top right, bottom right, is what the index pattern of
        // GetQuadIndices relies on. The item's colours follow it too, four floats per corner. The
        // top corners take the larger v.
        const float corners[4][4] = {{left, top, u0, v1}, {left, bottom, u0, v0}, {right, top, u1, v1},
                                     {right, bottom, u1, v0}};
        for (int c = 0; c < 4; ++c) {
            const float dx = corners[c][0], dy = corners[c][1];
            out[0] = it.x + dx * it.cosine - dy * it.sine;
            out[1] = it.y + dx * it.sine + dy * it.cosine;
            out[2] = it.z;
            out[3] = corners[c][2];
            out[4] = corners[c][3];
            std::memcpy(out + 5, it.colours + c * 4, 4 * sizeof(float));
            out += 9;
        }
    }
}

// Maps a depth to a negative z. The exact values are tested before the ranges, so 9999999 gives
// -399 and not the -398 of other depths above 100000.
float SpriteManager::DepthToZ(int32_t depth) {
    switch (depth) {
        case -100000: return -1.25f;
        case -10001: return -1.5f;
        case -10000: return -2.0f;
        case -1000: return -3.0f;
        case 9999999: return -399.0f;
        case 10000: return -350.0f;
        default: break;
    }
    // Depth 0 becomes -150, 100 becomes -250 and -101 becomes -49; in the next range 1005 becomes
    // -305. A depth that matches no case, such as 500, gives zero.
    if (depth >= -101 && depth <= 100) return -float(depth + 150);
    if (depth >= 1000 && depth <= 1010) return -float(depth - 1000 + 300);
    if (depth > 100000) return -398.0f;
    return -0.0f;
}

}  // namespace vgm
