// Sprite collections: ids, record setters, the depth-sorted upload into a
// ring of GL vertex buffers, and the material parameter values.
#include "Kavex/Rendering/PSpriteCollection.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Core/PPlatform.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PParameterBuffer.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTypeID.h"

namespace PSprite {

namespace {

// One size serves as vertex stride, upload copy size and sort element size, because sprite records
// go to the vertex buffer byte for byte. A change to PSpriteAttributes thus changes the vertex
// format as well.
constexpr uint32_t kRecordBytes = sizeof(PSpriteAttributes);

// Entry i of the index map = i + 1 (the free chain 0, 1, ...), every slot free.
void ResetIdTables(PArray<PUInt32>& indexMap, PArray<PInt32>& slotToSpriteID, uint32_t count) {
  // With count 3 the map becomes 1, 2, 3: after id 0 comes 1, after 1 comes 2, and after 2 comes
  // 3, which lies past the table and ends the chain. Both arrays must already hold at least count
  // entries.
  for (uint32_t i = 0; i < count; ++i) {
    indexMap[i] = i + 1;
    slotToSpriteID[i] = -1;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and copies

PSpriteCollection::PSpriteCollection() = default;

PSpriteCollection::~PSpriteCollection() {
  m_spriteStorage.destroy();
  m_slotToSpriteID.destroy();
  m_indexMap.destroy();
}

PSpriteCollection& PSpriteCollection::operator=(const PSpriteCollection& other) {
  if (this == &other) return *this;
  m_quadMeshInstance = other.m_quadMeshInstance;
  m_sortByDepth = other.m_sortByDepth;
  m_quadMaterialSet = other.m_quadMaterialSet;
  m_maxSpriteCount = other.m_maxSpriteCount;
  m_currentSpriteCount = other.m_currentSpriteCount;
  // The layout and ring size, without the source's GL buffers: the copy
  // creates its own at its first upload.
  m_instanceSegment = other.m_instanceSegment;
  for (PDataBlockGL& block : m_instanceSegment.m_vertexData) {
    // The ring keeps its length and only the entries are blanked, so the copy has as many buffers
    // as the source once it creates them. An empty ring simply skips the loop.
    for (uint32_t i = 0; i < block.m_buffers.getCount(); ++i) block.m_buffers[i] = PDataBlockBufferGL();
    block.m_stateFlags &= ~1u;
    block.m_mappedData = nullptr;
    block.m_mapState = 0;
  }
  m_textureAtlas = other.m_textureAtlas;
  // The settings, not the GL object (two owners would delete it twice).
  m_samplerState.release();
  // The cast limits the assignment to the base part, which holds the filter and wrap settings.
  // This collection's own GL sampler was released just before, while its handle was still known.
  static_cast<PSamplerStateBase&>(m_samplerState) = other.m_samplerState;
  // The created flag came along with the source's settings. Left set, it would claim a GL sampler
  // that this object has not made.
  m_samplerState.m_flags &= ~PSamplerStateBase::kFlagCreated;
  // The copy therefore starts unmapped, whatever the source was: its setters return PE_UNKNOWN
  // until map() points m_sprites at the copied storage.
  m_sprites = nullptr;  // never a pointer into the source's storage
  m_material = other.m_material;
  m_nextAvailableSpriteID = other.m_nextAvailableSpriteID;
  using PGeometryDetail::CopyArrayOrEmpty;
  // The first failure skips the remaining copies, so any of the three may be stale or empty at
  // that point; the branch clears them all together.
  if (CopyArrayOrEmpty(m_indexMap, other.m_indexMap) != PE_NOERROR ||
      CopyArrayOrEmpty(m_slotToSpriteID, other.m_slotToSpriteID) != PE_NOERROR ||
      CopyArrayOrEmpty(m_spriteStorage, other.m_spriteStorage) != PE_NOERROR) {
    // No room for the tables: an empty collection rather than counts that
    // name storage it does not have.
    m_indexMap.destroy();
    m_slotToSpriteID.destroy();
    m_spriteStorage.destroy();
    m_maxSpriteCount = m_currentSpriteCount = m_nextAvailableSpriteID = 0;
  }
  return *this;
}

// ---------------------------------------------------------------------------
// Set-up

PResult PSpriteCollection::initialize(PCluster* cluster, uint32_t maxSpriteCount, PMaterial* material,
                                      PTexture2D* atlas, PMesh* quadMesh, bool sortByDepth) {
  // Stored first because initializeInstanceSegment() sizes the vertex block from it. A failing
  // call returns at the step that failed with the earlier steps still in force, which is why
  // addSpriteFromScript() compares against the real array sizes as well as the capacity.
  m_maxSpriteCount = maxSpriteCount;
  // A table of the right length is reused only if the array owns its memory, since every entry is
  // about to be overwritten.
  if (m_indexMap.getCount() != maxSpriteCount || !m_indexMap.isOwned()) {
    m_indexMap.destroy();
    if (m_indexMap.resize(maxSpriteCount) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  }
  if (m_slotToSpriteID.getCount() != maxSpriteCount || !m_slotToSpriteID.isOwned()) {
    m_slotToSpriteID.destroy();
    if (m_slotToSpriteID.resize(maxSpriteCount) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  }
  // The id tables start afresh, so the sprites do too: no live id would
  // map to its slot otherwise.
  ResetIdTables(m_indexMap, m_slotToSpriteID, maxSpriteCount);
  m_currentSpriteCount = 0;
  m_nextAvailableSpriteID = 0;
  // Tests of this form treat any non-zero result as an error, so they depend on PE_NOERROR being
  // zero.
  if (PResult result = initializeInstanceSegment()) return result;

  if (!material) return PE_NULL_POINTER;
  m_material = material;
  // Emptied before the add, so the set holds exactly one material however often the collection is
  // initialized.
  m_quadMaterialSet.m_materials.destroy();
  if (m_quadMaterialSet.m_materials.add(material) != PE_NOERROR) return PE_OUT_OF_MEMORY;

  // The settings are chosen only while no GL sampler exists; a repeated call keeps those already
  // in use. Clamping to the edge stops a sample at the atlas border from wrapping round to the
  // opposite side.
  if (!m_samplerState.isCreated()) {
    m_samplerState.m_minFilter = PSamplerStateBase::LinearMipmapLinear;
    m_samplerState.m_magFilter = PSamplerStateBase::Linear;
    m_samplerState.m_wrapS = m_samplerState.m_wrapT = m_samplerState.m_wrapR = PSamplerStateBase::ClampToEdge;
  }
  if (PResult result = m_samplerState.create()) return result;
  // This parameter is optional: a material without it is accepted. "TextureSampler" is not, as
  // setTextureAtlas() below fails without it and ends the set-up.
  if (const PShaderParameterDefinition* d = FindMaterialParameter(m_material, "LinearClampSampler")) {
    PShaderParameterCaptureBufferSampler value;
    // The parameter value holds the address of the member, so the collection must stay alive and
    // in place for as long as the material uses this sampler.
    value.m_samplerState = &m_samplerState;
    if (PResult result = writeMaterialValue(*d, &value, sizeof value)) return result;
  }
  if (PResult result = setTextureAtlas(atlas)) return result;
  // The mesh instance that draws the quad once per sprite belongs to the
  // cluster; it reads the collection's material set and instance segment.
  m_quadMeshInstance = nullptr;
  // The mesh instance class is bound on demand, before the cluster receives its descriptor to
  // allocate from.
  PClassDescriptor* instanceClass = PMeshInstance::GetClassDescriptor();
  if (!instanceClass->isBound()) PMeshInstance::BindClassDescriptor();
  PInstanceList* list = cluster ? cluster->allocateInstanceList(1, instanceClass, 0) : nullptr;
  if (!list || !list->getObject(0)) return PE_UNKNOWN;
  // The list supplies the memory and the constructor runs in it, so this object must not be
  // deleted on its own. A null cluster has already led to PE_UNKNOWN above.
  PMeshInstance* instance = new (list->getObject(0)) PMeshInstance(quadMesh);
  // The instance points at members of this collection, so later changes to the material set or the
  // element count reach it without another call.
  instance->m_materialSet = &m_quadMaterialSet;
  instance->m_instanceSegment = &m_instanceSegment;
  m_quadMeshInstance = instance;

  // A mapped collection stays mapped, on the new storage (unmapped when
  // there is none).
  const bool mapped = m_sprites != nullptr;
  // Cleared before the storage goes, because it points into that storage. If the resize then
  // fails, the collection is left unmapped instead of holding a dangling pointer.
  m_sprites = nullptr;
  m_spriteStorage.destroy();
  if (m_spriteStorage.resize(maxSpriteCount) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  if (mapped) m_sprites = m_spriteStorage.m_els;
  m_sortByDepth = sortByDepth;
  return PE_NOERROR;
}

// A null texture is allowed: it skips the check and is written to the material as "no texture",
// after which the pixel-based setters return PE_UNKNOWN. Changing the atlas does not rescale
// sprites already set, since their coordinates were normalized against the atlas of that time.
PResult PSpriteCollection::setTextureAtlas(PTexture2D* texture) {
  m_textureAtlas = texture;
  const PShaderParameterDefinition* d = FindMaterialParameter(m_material, "TextureSampler");
  if (!d) return PE_UNKNOWN;
  if (!IsTextureParameterType(d->m_parameterType)) return PE_INVALID_ARGUMENT;
  if (texture)
    if (PResult result = PRenderInterface::GetInstance().checkTexture(texture)) return result;
  PShaderParameterCaptureBufferTexture2D value;
  value.m_samplerState = &m_samplerState;
  value.m_texture = texture;
  return writeMaterialValue(*d, &value, sizeof value);
}

PResult PSpriteCollection::writeMaterialValue(const PShaderParameterDefinition& definition, const void* value,
                                              uint32_t size) {
  // A missing material and a material without a parameter buffer give the same PE_OUT_OF_RANGE as
  // a parameter that has no place in the buffer.
  PParameterBuffer* buffer = m_material ? m_material->m_parameterBuffer : nullptr;
  if (!buffer) return PE_OUT_OF_RANGE;
  return WriteParameterValue(*buffer, definition, value, size);
}

PResult PSpriteCollection::initializeInstanceSegment() {
  if (m_instanceSegment.m_vertexData.resizeWithPreserve(1) != PE_NOERROR) return PE_OUT_OF_MEMORY;
  PDataBlockGL& block = m_instanceSegment.m_vertexData[0];
  const PResult layout = block.setLayout(kRecordBytes, m_maxSpriteCount, 3);
  // Multiplied in 64 bits so that the limit check sees the true size. With 48-byte records,
  // 89478486 sprites need 4294967328 bytes, which in 32 bits would wrap to 32 and pass as a tiny
  // buffer.
  const uint64_t size = static_cast<uint64_t>(kRecordBytes) * m_maxSpriteCount;
  if (size > 0xFFFFFFFFull) return PE_OUT_OF_RANGE;
  // GL buffers of the old size are dropped so that the next unmap() can create them anew. When the
  // size is unchanged, the existing buffers are kept.
  if (size != block.m_dataSize) {
    if (block.isCreated()) block.releaseBuffers();
    block.m_dataSize = static_cast<uint32_t>(size);
  }
  if (layout != PE_NOERROR) return layout;
  PRenderDataType* const types[3] = {&PRenderDataType::s_instanceTransform0, &PRenderDataType::s_instanceTransform1,
                                     &PRenderDataType::s_instanceTransform2};
  // Three streams of four floats at offsets 0, 16 and 32 cover 48 bytes, the room taken by the
  // twelve floats of a sprite record. The order of the fields in PSpriteAttributes therefore
  // decides which stream component each one arrives in.
  for (uint32_t i = 0; i < 3; ++i) {
    block.m_streams[i].m_offset = 16 * i;
    block.m_streams[i].m_renderDataType = types[i];
    block.m_streams[i].m_type = PTYPEID_FLOAT32X4;
  }
  return PE_NOERROR;
}

// ---------------------------------------------------------------------------
// Record setters

PSpriteAttributes* PSpriteCollection::recordOf(PUInt32 id, PResult* result) const {
  // All setters come through here, and m_sprites is null while the collection is unmapped, so
  // records can be changed only between map() and the next successful unmap().
  if (!m_sprites) {
    *result = PE_UNKNOWN;
    return nullptr;
  }
  // The id is checked against the capacity before the map is read.
  if (id >= m_maxSpriteCount || id >= m_indexMap.getCount() || m_indexMap[id] >= m_currentSpriteCount) {
    *result = PE_INVALID_ARGUMENT;
    return nullptr;
  }
  *result = PE_NOERROR;
  // An id is live when its map entry is below the sprite count. With two sprites added out of
  // four, the map reads 0, 1, 3, 4: id 1 gives slot 1, while id 2 still holds its chain link 3,
  // which is not below 2, and is refused.
  return m_sprites + m_indexMap[id];
}

PResult PSpriteCollection::setPosition(PUInt32 id, float x, float y) {
  // Left unset here because recordOf() writes it on every path; the other setters rely on the
  // same.
  PResult result;
  if (PSpriteAttributes* r = recordOf(id, &result)) r->m_posX = x, r->m_posY = y;
  return result;
}

PResult PSpriteCollection::setRotation(PUInt32 id, float angle) {
  PResult result;
  if (PSpriteAttributes* r = recordOf(id, &result)) {
    // The angle is in radians, as sinf() and cosf() expect. The three fields must change together,
    // as the sine and cosine are stored beside the angle and not derived again at upload.
    r->m_sinPhi = sinf(angle);
    r->m_cosPhi = cosf(angle);
    r->m_phi = angle;
  }
  return result;
}

PResult PSpriteCollection::setSpriteSize(PUInt32 id, float width, float height) {
  PResult result;
  if (PSpriteAttributes* r = recordOf(id, &result)) r->m_spriteSizeX = width, r->m_spriteSizeY = height;
  return result;
}

PResult PSpriteCollection::setDepth(PUInt32 id, float depth) {
  PResult result;
  if (PSpriteAttributes* r = recordOf(id, &result)) r->m_depth = depth;
  return result;
}

// Takes a size in atlas pixels and stores a fraction: 64 pixels of a 256 pixel wide atlas become
// 0.25. The record is looked up first, so a bad id or an unmapped collection is reported before a
// missing atlas.
PResult PSpriteCollection::setSpriteTextureSize(PUInt32 id, PUInt32 width, PUInt32 height) {
  PResult result;
  PSpriteAttributes* r = recordOf(id, &result);
  if (!r) return result;
  if (!m_textureAtlas) return PE_UNKNOWN;
  r->m_textureSizeX = static_cast<float>(width) / static_cast<float>(m_textureAtlas->m_width);
  r->m_textureSizeY = static_cast<float>(height) / static_cast<float>(m_textureAtlas->m_height);
  return PE_NOERROR;
}

PResult PSpriteCollection::setSpriteTextureOrigin(PUInt32 id, PUInt32 x, PUInt32 y) {
  PResult result;
  PSpriteAttributes* r = recordOf(id, &result);
  if (!r) return result;
  if (!m_textureAtlas) return PE_UNKNOWN;
  // Divided in floating point, as integer division would turn every origin inside the atlas into
  // 0. For example, x 128 in an atlas 512 wide gives 0.25.
  r->m_uOrigin = static_cast<float>(x) / static_cast<float>(m_textureAtlas->m_width);
  r->m_vOrigin = static_cast<float>(y) / static_cast<float>(m_textureAtlas->m_height);
  return PE_NOERROR;
}

// Works without an atlas, because the values are already fractions of it. They are stored as
// given, with no clamping to 0..1.
PResult PSpriteCollection::setSpriteTextureSizeNormalized(PUInt32 id, float width, float height) {
  PResult result;
  if (PSpriteAttributes* r = recordOf(id, &result)) r->m_textureSizeX = width, r->m_textureSizeY = height;
  return result;
}

PResult PSpriteCollection::setSpriteTextureOriginNormalized(PUInt32 id, float u, float v) {
  PResult result;
  if (PSpriteAttributes* r = recordOf(id, &result)) r->m_uOrigin = u, r->m_vOrigin = v;
  return result;
}

// Replaces the whole record, depth included. Nothing is recomputed, so the caller must supply
// m_sinPhi and m_cosPhi that match m_phi.
PResult PSpriteCollection::setSpriteAttributes(PUInt32 id, const PSpriteAttributes& attributes) {
  PResult result;
  if (PSpriteAttributes* r = recordOf(id, &result)) memcpy(static_cast<void*>(r), &attributes, kRecordBytes);
  return result;
}

// ---------------------------------------------------------------------------
// Ids, mapping and upload

int PSpriteCollection::addSpriteFromScript() {
  const PUInt32 id = m_nextAvailableSpriteID;
  // Ids are returned as int with negative values kept for failures, so an id above the int range
  // cannot be handed out. -2 means that no id is free; -1 means that the collection is full,
  // unmapped or short of storage.
  if (static_cast<int32_t>(id) < 0) return -2;
  if (m_currentSpriteCount >= m_maxSpriteCount || !m_sprites) return -1;
  // Tables and storage smaller than the capacity (a set-up that ran out of
  // memory): no slot to give.
  if (m_currentSpriteCount >= m_slotToSpriteID.getCount() || m_currentSpriteCount >= m_spriteStorage.getCount())
    return -1;
  if (id >= m_indexMap.getCount()) return -2;  // the chain ended early: no free id
  // The entry of a free id holds the next free id, so it must be read before the following line
  // overwrites it with the slot. On a fresh collection the first call takes id 0, moves the head
  // to 1 and maps 0 to slot 0.
  m_nextAvailableSpriteID = m_indexMap[id];
  m_indexMap[id] = m_currentSpriteCount;
  m_slotToSpriteID[m_currentSpriteCount] = static_cast<PInt32>(id);
  // Records of removed sprites are not wiped when they are removed, so the slot may still hold old
  // values.
  m_sprites[m_currentSpriteCount].resetToDefaults();
  ++m_currentSpriteCount;
  return static_cast<int>(id);
}

// All ids given out so far become invalid, and the next sprite added gets id 0 again, so callers
// must drop the ids they hold. The uploaded buffer is untouched: the sprites leave the drawn data
// only at the next map() and unmap().
PResult PSpriteCollection::removeAllSprites() {
  m_nextAvailableSpriteID = 0;
  m_currentSpriteCount = 0;
  // After a set-up that ran out of memory the capacity can exceed the map, so the smaller of the
  // two bounds the reset.
  const uint32_t n = m_maxSpriteCount < m_indexMap.getCount() ? m_maxSpriteCount : m_indexMap.getCount();
  ResetIdTables(m_indexMap, m_slotToSpriteID, n);
  return PE_NOERROR;
}

PResult PSpriteCollection::map() {
  // No GL call is made: the setters write to main memory. unmap() copies the records and leaves
  // them in place, so after mapping again only the sprites that change need to be set. A second
  // call in a row does nothing.
  if (!m_sprites) m_sprites = m_spriteStorage.m_els;
  return PE_NOERROR;
}

// Sorts by ascending depth, so a sprite at -10 comes before one at -5. The values are compared,
// not subtracted, since a difference such as 0.5 would become 0 as an int. qsort() promises no
// order among equal depths.
int CompareSpriteDepth(const void* a, const void* b) {
  const float da = static_cast<const PSpriteAttributes*>(a)->m_depth;
  const float db = static_cast<const PSpriteAttributes*>(b)->m_depth;
  if (da < db) return -1;
  if (da > db) return 1;
  return 0;
}

PResult PSpriteCollection::unmap() {
  // Unmapping twice, or without a map() before, counts as success and uploads nothing.
  if (!m_sprites) return PE_NOERROR;
  PDataBlockGL* block = instanceBlock();
  if (!block) return PE_NOT_INITIALIZED;
  // Buffers are made at the first upload, which also serves a copied collection or one whose
  // buffers were released for a new size.
  if (!block->isCreated())
    if (PResult result = block->createBuffers()) return result;
  if (block->m_buffers.getCount() == 0) return PE_UNKNOWN;  // a ring left empty by a failed copy
  // Writing goes to the buffer after the current one, so the data last uploaded can still be drawn
  // meanwhile. If that next buffer is itself in use, the calling thread sleeps in steps of one
  // millisecond until it is free; a longer ring makes this wait less likely.
  const uint32_t next = block->nextBufferIndex(block->m_currentBufferIndex);
  while (block->m_buffers[next].busyCount() > 0) PThread::Sleep(1);
  PDataBlockMapping mapping;
  if (PResult result = block->mapForWrite(next, mapping)) return result;
  block->m_mapState = 2;
  // Never more than the buffer holds.
  uint32_t count = m_currentSpriteCount;
  if (static_cast<uint64_t>(count) * kRecordBytes > mapping.m_size) count = mapping.m_size / kRecordBytes;
  // With no sprites nothing is copied, but the rest still runs, so the element count drops to 0
  // and the old sprites are no longer drawn.
  if (count) {
    memcpy(mapping.m_address, m_sprites, static_cast<size_t>(count) * kRecordBytes);
    // The sort works on the uploaded copy and not on m_sprites. Reordering the storage itself
    // would break the id map, which finds each sprite by its slot.
    if (m_sortByDepth) qsort(mapping.m_address, count, kRecordBytes, &CompareSpriteDepth);
  }
  if (PResult result = block->unmapAfterWrite(next)) return result;
  // The new buffer becomes current only after its write has succeeded. On an earlier error return
  // the previous buffer stays current and m_sprites stays set, so the setters still work and
  // unmap() can be called again.
  block->m_currentBufferIndex = next;
  block->m_mapState = 0;
  m_sprites = nullptr;
  block->m_elementCount = count;
  return PE_NOERROR;
}

PResult PSpriteCollection::setBufferCount(PUInt32 count) {
  PDataBlockGL* block = instanceBlock();
  if (!block) return PE_NOT_INITIALIZED;
  const PResult result = block->setBufferCount(count);
  // The old index may lie outside a shorter ring: going from three buffers to two with index 2
  // current would leave it past the end. A failed change keeps the index as it was.
  if (result == PE_NOERROR) block->m_currentBufferIndex = 0;
  return result;
}

// ---------------------------------------------------------------------------
// Material parameter values

bool IsTextureParameterType(uint32_t type) {
  // The range test depends on the four split values staying consecutive in the enum, with no other
  // type between them.
  return type == PSPT_DITHER_NOISE_TEXTURE || type == PSPT_TEXTURE ||
         (type >= PSPT_SHADOW_MAP_SPLIT0 && type <= PSPT_SHADOW_MAP_SPLIT3);
}

const PShaderParameterDefinition* FindParameterDefinition(const PArray<PShaderParameterDefinition>& first,
                                                          const PArray<PShaderParameterDefinition>& second,
                                                          const char* name) {
  if (!name) return nullptr;
  // The first list is searched in full before the second, so a name found in both resolves to the
  // first. Definitions without a name are passed over. The result points into the array and is
  // valid only while that array is unchanged.
  for (const PArray<PShaderParameterDefinition>* list : {&first, &second})
    for (const PShaderParameterDefinition& d : *list)
      if (d.m_name.c_str() && strcmp(d.m_name.c_str(), name) == 0) return &d;
  return nullptr;
}

PResult WriteParameterValue(PParameterBuffer& buffer, const PShaderParameterDefinition& definition,
                            const void* value, uint32_t valueSize) {
  void* target = buffer.getParameterValue(definition);
  if (!target) return PE_OUT_OF_RANGE;
  // The smaller size wins, so the copy neither reads past the value nor writes past the parameter:
  // a 16-byte value for an 8-byte parameter copies 8 bytes.
  const uint32_t size = definition.size() < valueSize ? definition.size() : valueSize;
  memcpy(target, value, size);
  return PE_NOERROR;
}

const PShaderParameterDefinition* FindMaterialParameter(const PMaterial* material, const char* name) {
  // A null material or one without an effect variant reads as "parameter not found", so callers
  // need to test only the returned pointer. Tweakable definitions take precedence over untweakable
  // ones of the same name.
  const PEffectVariant* variant = material ? material->m_effectVariant : nullptr;
  if (!variant) return nullptr;
  return FindParameterDefinition(variant->m_tweakableShaderParameterDefinitions,
                                 variant->m_untweakableShaderParameterDefinitions, name);
}

// ---------------------------------------------------------------------------
// Reflection

PClassDescriptor* PSpriteCollection::GetClassDescriptor() {
  static PClassDescriptorConcrete<PSpriteCollection> descriptor("PSpriteCollection", PBase::GetClassDescriptor());
  return &descriptor;
}

// The data members registered here are all flagged hidden; scripts are meant to work through the
// bound methods. The record storage, the slot-to-id table, the sampler and the sort flag are not
// registered at all.
void PSpriteCollection::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  constexpr uint32_t hidden = PClassMember::FlagHidden;
  constexpr uint32_t hiddenPointer = PClassMember::FlagHidden | PClassMember::FlagPointer;
  PType* u32 = PTypeDefault<PUInt32>::GetType();
  static PClassDataMember meshInstance(d, PMeshInstance::GetClassDescriptor(), "m_quadMeshInstance",
                                       KX_OFFSETOF(PSpriteCollection, m_quadMeshInstance), hiddenPointer);
  static PClassDataMember materialSet(d, PMaterialSet::GetClassDescriptor(), "m_quadMaterialSet",
                                      KX_OFFSETOF(PSpriteCollection, m_quadMaterialSet), hidden);
  static PClassDataMember maxCount(d, u32, "m_maxSpriteCount", KX_OFFSETOF(PSpriteCollection, m_maxSpriteCount),
                                   hidden);
  static PClassDataMember count(d, u32, "m_currentSpriteCount", KX_OFFSETOF(PSpriteCollection, m_currentSpriteCount),
                                hidden);
  static PClassDataMember segment(d, PMeshSegment::GetClassDescriptor(), "m_instanceSegment",
                                  KX_OFFSETOF(PSpriteCollection, m_instanceSegment), hidden);
  static PClassDataMember atlas(d, PTexture2D::GetClassDescriptor(), "m_textureAtlas",
                                KX_OFFSETOF(PSpriteCollection, m_textureAtlas), hiddenPointer);
  // Registered as a pointer because it is null while unmapped and otherwise refers to the record
  // storage.
  static PClassDataMember sprites(d, PSpriteAttributes::GetClassDescriptor(), "m_sprites",
                                  KX_OFFSETOF(PSpriteCollection, m_sprites), hiddenPointer);
  static PClassDataMember material(d, PMaterial::GetClassDescriptor(), "m_material",
                                   KX_OFFSETOF(PSpriteCollection, m_material), hiddenPointer);
  static PClassDataMemberKavexArray<PUInt32> indexMap(d, "m_indexMap", KX_OFFSETOF(PSpriteCollection, m_indexMap),
                                                      hidden, "PArray<PUInt32>");
  static PClassDataMember next(d, u32, "m_nextAvailableSpriteID",
                               KX_OFFSETOF(PSpriteCollection, m_nextAvailableSpriteID), hidden);
  // The quoted string is the name under which a method is bound, so changing it breaks callers
  // that use that name even if the C++ method stays the same.
  KX_BIND_METHOD(d, PSpriteCollection, "setPosition", setPosition);
  KX_BIND_METHOD(d, PSpriteCollection, "setRotation", setRotation);
  KX_BIND_METHOD(d, PSpriteCollection, "setSpriteSize", setSpriteSize);
  KX_BIND_METHOD(d, PSpriteCollection, "setDepth", setDepth);
  KX_BIND_METHOD(d, PSpriteCollection, "setSpriteTextureSize", setSpriteTextureSize);
  KX_BIND_METHOD(d, PSpriteCollection, "setSpriteTextureOrigin", setSpriteTextureOrigin);
  KX_BIND_METHOD(d, PSpriteCollection, "setSpriteTextureSizeNormalized", setSpriteTextureSizeNormalized);
  KX_BIND_METHOD(d, PSpriteCollection, "setSpriteTextureOriginNormalized", setSpriteTextureOriginNormalized);
  KX_BIND_METHOD(d, PSpriteCollection, "setSpriteAttributes", setSpriteAttributes);
  KX_BIND_METHOD(d, PSpriteCollection, "getMaxSpriteCount", getMaxSpriteCount);
  KX_BIND_METHOD(d, PSpriteCollection, "getCurrentSpriteCount", getCurrentSpriteCount);
  KX_BIND_METHOD(d, PSpriteCollection, "setBufferCount", setBufferCount);
  KX_BIND_METHOD(d, PSpriteCollection, "unmap", unmap);
  KX_BIND_METHOD(d, PSpriteCollection, "map", map);
  KX_BIND_METHOD(d, PSpriteCollection, "removeAllSprites", removeAllSprites);
  // Bound as "addSprite", so its callers see the negative failure codes directly and must test for
  // them before using the result as an id.
  KX_BIND_METHOD(d, PSpriteCollection, "addSprite", addSpriteFromScript);
  d->setBound();
}

}  // namespace PSprite
