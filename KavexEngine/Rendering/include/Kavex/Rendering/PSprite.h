#pragma once
// Sprite data: texture atlases (one texture and the named rectangles cut out
// of it), sprite records and sprite animations.
//
// Texture coordinates here are normalised: 0 and 1 are the two edges of the
// texture along each axis. Each class begins with a 32-bit word that is no
// reflected member: constructors leave it as the memory held it, copies
// carry it along, nothing reads it.
//
// Names follow the engine's string rule (PString: bit 0 set = text the
// object does not own, never freed); arrays the engine's array rule
// (count bit 31 set = storage not owned). A copy that cannot get memory
// keeps the old value (names) or stays consistent: count and storage agree.
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PString.h"

class PTexture2D;

namespace PSprite {

// One rectangle of an atlas texture. A default one covers the whole texture.
class PSubTextureInfo : public PBase {
 public:
  PSubTextureInfo() {}
  // Copies the leading word and the floats and duplicates the name (null
  // when the source has none or no memory is left).
  PSubTextureInfo(const PSubTextureInfo& other);
  // As above; a failed duplicate keeps the old name; self-assignment leaves
  // the name alone.
  PSubTextureInfo& operator=(const PSubTextureInfo& other);
  ~PSubTextureInfo() = default;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  uint32_t m_leadingWord;  // not reflected, not initialised
  PString m_name;
  float m_uOrigin = 0.0f;
  float m_vOrigin = 0.0f;
  float m_textureSizeX = 1.0f;
  float m_textureSizeY = 1.0f;
};

// An atlas: the texture (not owned) and its rectangles (owned).
class PTextureAtlasInfo : public PBase {
 public:
  PTextureAtlasInfo() {}
  PTextureAtlasInfo(const PTextureAtlasInfo& other) : PBase() { *this = other; }
  // The leading word, the texture pointer and an owned copy of the
  // rectangles (none when the copy cannot get memory).
  PTextureAtlasInfo& operator=(const PTextureAtlasInfo& other);
  // Frees owned rectangles and their owned names; the texture is untouched.
  ~PTextureAtlasInfo() = default;

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  uint32_t m_leadingWord;
  PTexture2D* m_texture = nullptr;
  PArray<PSubTextureInfo> m_subTextures;
};

// The record of one sprite, uploaded unchanged as per-instance vertex data:
// words 0-3, 4-7 and 8-11 are the three four-float instance streams; word
// 12 (m_phi) travels along but belongs to no stream. Only the collection's
// setRotation keeps m_sinPhi, m_cosPhi and m_phi in step.
class PSpriteAttributes : public PBase {
 public:
  PSpriteAttributes() {}
  // Words 1-12 to the defaults: a 100 x 100 sprite at the origin, unrotated,
  // at depth -10, showing the whole texture. Word 0 keeps its value.
  void resetToDefaults();

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  uint32_t m_leadingWord;
  float m_posX = 0.0f;
  float m_posY = 0.0f;
  float m_sinPhi = 0.0f;
  float m_cosPhi = 1.0f;
  float m_uOrigin = 0.0f;
  float m_vOrigin = 0.0f;
  float m_textureSizeX = 1.0f;
  float m_textureSizeY = 1.0f;
  float m_spriteSizeX = 100.0f;
  float m_spriteSizeY = 100.0f;
  float m_depth = -10.0f;
  float m_phi = 0.0f;
};
static_assert(sizeof(PSpriteAttributes) == 52 && alignof(PSpriteAttributes) == 4,
              "a sprite record is 13 words: it is the per-instance vertex format");
static_assert(KX_OFFSETOF(PSpriteAttributes, m_cosPhi) == 16 && KX_OFFSETOF(PSpriteAttributes, m_textureSizeY) == 32 &&
                  KX_OFFSETOF(PSpriteAttributes, m_phi) == 48,
              "the instance streams start at bytes 0, 16 and 32");

// A named list of sub-texture ids of one atlas. Nothing in the engine plays
// it; scripts and clusters edit it.
class PSpriteAnimationInfo : public PBase {
 public:
  PSpriteAnimationInfo() {}
  PSpriteAnimationInfo(const PSpriteAnimationInfo& other) : PBase() { *this = other; }
  // Leading word, name (rules of PSubTextureInfo), shared atlas pointer, an
  // owned copy of the ids (none when the copy cannot get memory).
  PSpriteAnimationInfo& operator=(const PSpriteAnimationInfo& other);
  ~PSpriteAnimationInfo() = default;

  // Appends into owned storage (ids in cluster data are copied first); 13
  // and no change when memory runs out.
  PResult addSubTextureID(PUInt32 id);
  // Null clears the name; a failed duplicate keeps the old one.
  void setName(const char* name);
  PUInt32 getSubTextureCountFromScript() const { return m_subTextureIDs.getCount(); }

  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();

  uint32_t m_leadingWord;
  PString m_name;
  PTextureAtlasInfo* m_textureAtlasInfo = nullptr;
  PArray<PUInt32> m_subTextureIDs;
};

}  // namespace PSprite
