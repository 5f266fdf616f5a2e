#pragma once
// Sprite collections: up to a fixed number of sprites drawn as one instanced
// quad, each sprite's PSpriteAttributes record reaching the vertex program as
// per-instance data (streams "InstanceTransform0"-"InstanceTransform2").
//
// Records live in CPU storage and are copied into the next entry of a ring
// of GL vertex buffers at each upload (unmap); the draw uses the entry
// written last with the number of sprites live at that upload.
//
// Ids: handed out from a chain of free ids (0, 1, 2, ... after a reset);
// m_indexMap maps a live id to its slot and a free id to the next free id,
// m_slotToSpriteID maps a slot back (-1 free). Sorting by depth acts only on
// the uploaded copy (not stable), so ids and slots never move.
//
// States: unmapped (m_sprites null: record setters answer 9, addSprite -1)
// and mapped (after map). Record setters answer 5 for an id that is not
// live, including ids at or past the capacity.
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PSprite.h"

class PCluster;
class PMaterial;
class PMeshInstance;
class PTexture2D;
class PParameterBuffer;
class PShaderParameterDefinition;

namespace PSprite {

class PSpriteCollection : public PBase {
 public:
  PSpriteCollection();
  PSpriteCollection(const PSpriteCollection& other) : PBase() { *this = other; }
  // Copies settings, counts and records. The copy is unmapped, owns its
  // storage and creates its own GL buffers and sampler object when it needs
  // them: it never writes, releases or deletes what the source created.
  PSpriteCollection& operator=(const PSpriteCollection& other);
  ~PSpriteCollection();

  // Set-up by a host: capacity, id tables, instance block, material,
  // sampler, atlas texture, record storage (in that order). 1 without a
  // material; 13 when memory runs out (the maximum is stored already); 9 /
  // 5 / 3 from the material's parameters (see setTextureAtlas). The id
  // tables start afresh, and so do the sprites.
  PResult initialize(PCluster* cluster, uint32_t maxSpriteCount, PMaterial* material, PTexture2D* atlas,
                     PMesh* quadMesh, bool sortByDepth);
  // The per-instance block: stride 52, m_maxSpriteCount elements, 3 streams.
  PResult initializeInstanceSegment();
  // Stores the texture, then writes the "TextureSampler" value {66, 0,
  // sampler, texture}: 9 without a material or that parameter, 5 when it is
  // no texture parameter, 3 when its location lies outside the buffer.
  PResult setTextureAtlas(PTexture2D* texture);

  // Record setters (9 unmapped, 5 for an id that is not live).
  PResult setPosition(PUInt32 id, float x, float y);
  PResult setRotation(PUInt32 id, float angle);
  PResult setSpriteSize(PUInt32 id, float width, float height);
  PResult setDepth(PUInt32 id, float depth);
  // Pixels over the atlas texture's size; 9 without an atlas texture.
  PResult setSpriteTextureSize(PUInt32 id, PUInt32 width, PUInt32 height);
  PResult setSpriteTextureOrigin(PUInt32 id, PUInt32 x, PUInt32 y);
  PResult setSpriteTextureSizeNormalized(PUInt32 id, float width, float height);
  PResult setSpriteTextureOriginNormalized(PUInt32 id, float u, float v);
  PResult setSpriteAttributes(PUInt32 id, const PSpriteAttributes& attributes);

  PUInt32 getMaxSpriteCount() const { return m_maxSpriteCount; }
  PUInt32 getCurrentSpriteCount() const { return m_currentSpriteCount; }
  // Ring size of the instance block (its GL buffers are released); the next
  // upload writes entry 1 (entry 0 for a ring of one).
  PResult setBufferCount(PUInt32 count);
  PResult map();
  // Upload: 0 when not mapped; else the GL failure (still mapped) or 0.
  PResult unmap();
  // Forgets every sprite; the mapping, the records and the last upload stay.
  PResult removeAllSprites();
  // New id, -1 when full or unmapped, -2 when the free chain is broken.
  int addSpriteFromScript();

  bool isMapped() const { return m_sprites != nullptr; }
  PDataBlockGL* instanceBlock() const {
    return m_instanceSegment.m_vertexData.getCount() ? &m_instanceSegment.m_vertexData[0] : nullptr;
  }

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  PMeshInstance* m_quadMeshInstance = nullptr;  // draws the quad once per sprite (owned by its cluster)
  bool m_sortByDepth = false;
  PMaterialSet m_quadMaterialSet;  // exactly m_material
  PUInt32 m_maxSpriteCount = 0;
  PUInt32 m_currentSpriteCount = 0;
  PMeshSegment m_instanceSegment;  // carries the per-instance vertex block
  PTexture2D* m_textureAtlas = nullptr;
  PSamplerState m_samplerState;  // the GL sampler state (its reflected leaf class)
  PSpriteAttributes* m_sprites = nullptr;
  PMaterial* m_material = nullptr;
  PUInt32 m_nextAvailableSpriteID = 0;
  PArray<PUInt32> m_indexMap;
  PArray<PInt32> m_slotToSpriteID;
  PArray<PSpriteAttributes> m_spriteStorage;

 private:
  // The record of a live id, or null with the setter's result in *result.
  PSpriteAttributes* recordOf(PUInt32 id, PResult* result) const;
  // Writes a sampler or texture binding into the material's parameter.
  PResult writeMaterialValue(const PShaderParameterDefinition& definition, const void* value, uint32_t size);
};

// Depth order of the upload: smaller depth first; equal depths and NaN
// compare equal.
int CompareSpriteDepth(const void* a, const void* b);

// Writes a 16-byte-class parameter value (a capture record of `valueSize`
// bytes) into a parameter buffer at the definition's location: 3 when the
// location starts in the buffer's header (offset below 4) or ends past the
// buffer; no more than the value's size is copied.
PResult WriteParameterValue(PParameterBuffer& buffer, const PShaderParameterDefinition& definition,
                            const void* value, uint32_t valueSize);
// The first definition named `name` in the first list, then in the second.
const PShaderParameterDefinition* FindParameterDefinition(const PArray<PShaderParameterDefinition>& first,
                                                          const PArray<PShaderParameterDefinition>& second,
                                                          const char* name);
// True for the texture parameter types (17, 66, 217-220).
bool IsTextureParameterType(uint32_t type);
// The material's parameter of that name (tweakable definitions first);
// null without a material, a variant or such a parameter.
const PShaderParameterDefinition* FindMaterialParameter(const PMaterial* material, const char* name);

}  // namespace PSprite
