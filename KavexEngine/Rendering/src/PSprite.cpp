// Sprite data classes: atlases, sub-textures, sprite records, animations.
#include "Kavex/Rendering/PSprite.h"
#include "Kavex/Rendering/PTexture.h"

#include "Kavex/Geometry/PMesh.h"

namespace PSprite {

// ---------------------------------------------------------------------------
// Sub-textures and atlases

PSubTextureInfo::PSubTextureInfo(const PSubTextureInfo& other)
    : PBase(),
      m_leadingWord(other.m_leadingWord),
      m_name(other.m_name),  // null when the duplicate cannot be allocated
      m_uOrigin(other.m_uOrigin),
      m_vOrigin(other.m_vOrigin),
      m_textureSizeX(other.m_textureSizeX),
      m_textureSizeY(other.m_textureSizeY) {}

// Only the name needs the self-assignment guard: without it the string would be handed its own
// buffer as the source. The plain fields can be copied onto themselves without effect.
PSubTextureInfo& PSubTextureInfo::operator=(const PSubTextureInfo& other) {
  m_leadingWord = other.m_leadingWord;
  m_uOrigin = other.m_uOrigin;
  m_vOrigin = other.m_vOrigin;
  m_textureSizeX = other.m_textureSizeX;
  m_textureSizeY = other.m_textureSizeY;
  if (this != &other) m_name.assign(other.m_name.c_str());  // a failed copy keeps the old name
  return *this;
}

// Copying an atlas shares the texture and duplicates the sub-texture list: both atlases then point
// to the same m_texture, while changes to one list do not show in the other. The early return
// keeps the array copy from having one array as both source and target.
PTextureAtlasInfo& PTextureAtlasInfo::operator=(const PTextureAtlasInfo& other) {
  if (this == &other) return *this;
  m_leadingWord = other.m_leadingWord;
  m_texture = other.m_texture;
  // Element by element: a name that cannot be duplicated stays null; a block
  // that cannot be had leaves the array empty.
  PGeometryDetail::CopyArrayOrEmpty(m_subTextures, other.m_subTextures);
  return *this;
}

// ---------------------------------------------------------------------------
// Sprite records and animations

void PSpriteAttributes::resetToDefaults() {
  // The values have to agree with each other: m_sinPhi 0 and m_cosPhi 1 are the sine and cosine of
  // m_phi 0. Origin 0, 0 with size 1, 1 selects the whole texture in normalized coordinates.
  // addSpriteFromScript() runs this on each slot it hands out, so nothing of an earlier sprite in
  // that slot survives.
  m_posX = m_posY = 0.0f;
  m_sinPhi = 0.0f;
  m_cosPhi = 1.0f;
  m_uOrigin = m_vOrigin = 0.0f;
  m_textureSizeX = m_textureSizeY = 1.0f;
  m_spriteSizeX = m_spriteSizeY = 100.0f;
  m_depth = -10.0f;
  m_phi = 0.0f;
}

// The copy refers to the same atlas object as the source, so that atlas must outlive both
// animations. No error is reported when the ids cannot be copied; a caller that cares has to look
// at the id count afterwards.
PSpriteAnimationInfo& PSpriteAnimationInfo::operator=(const PSpriteAnimationInfo& other) {
  m_leadingWord = other.m_leadingWord;
  if (this == &other) return *this;
  m_name.assign(other.m_name.c_str());
  m_textureAtlasInfo = other.m_textureAtlasInfo;
  PGeometryDetail::CopyArrayOrEmpty(m_subTextureIDs, other.m_subTextureIDs);  // empty when no copy can be had
  return *this;
}

// The id is passed on as given, without a look at m_textureAtlasInfo, so ids may be added before
// the atlas is set. The array's own result tells the caller whether the add succeeded.
PResult PSpriteAnimationInfo::addSubTextureID(PUInt32 id) { return m_subTextureIDs.add(id); }

// A null name is a valid request and means "no name"; it is handled apart so that assign() does
// not receive it from here.
void PSpriteAnimationInfo::setName(const char* name) {
  if (!name) {
    m_name.clear();
    return;
  }
  m_name.assign(name);
}

// ---------------------------------------------------------------------------
// Reflection

namespace {
PType* FloatType() { return PTypeDefault<float>::GetType(); }
}  // namespace

// The descriptor is built on the first call and the same address is returned from then on, so it
// can serve as the identity of the type. Building it asks for the base descriptor first, which
// therefore exists before this one.
PClassDescriptor* PSubTextureInfo::GetClassDescriptor() {
  static PClassDescriptorConcrete<PSubTextureInfo> descriptor("PSubTextureInfo", PBase::GetClassDescriptor());
  return &descriptor;
}

// Getting a descriptor and binding it are separate steps: other types may refer to this descriptor
// before its members have been described. The static entries are constructed once, even if the
// function runs again, and stay alive after it returns.
void PSubTextureInfo::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // Each entry ties a name to a byte offset, so a renamed or added field needs its entry changed
  // here too. m_leadingWord is not listed and is therefore not described to reflection.
  static PClassDataMember members[] = {
      {d, PString::GetClassDescriptor(), "m_name", KX_OFFSETOF(PSubTextureInfo, m_name), 0},
      {d, FloatType(), "m_uOrigin", KX_OFFSETOF(PSubTextureInfo, m_uOrigin), 0},
      {d, FloatType(), "m_vOrigin", KX_OFFSETOF(PSubTextureInfo, m_vOrigin), 0},
      {d, FloatType(), "m_textureSizeX", KX_OFFSETOF(PSubTextureInfo, m_textureSizeX), 0},
      {d, FloatType(), "m_textureSizeY", KX_OFFSETOF(PSubTextureInfo, m_textureSizeY), 0},
  };
  (void)members;
  // Set last, so that code which tests isBound() does not take the type as ready before its
  // members exist.
  d->setBound();
}

PClassDescriptor* PTextureAtlasInfo::GetClassDescriptor() {
  static PClassDescriptorConcrete<PTextureAtlasInfo> descriptor("PTextureAtlasInfo", PBase::GetClassDescriptor());
  return &descriptor;
}

void PTextureAtlasInfo::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  // FlagPointer marks that the field holds the address of a texture, not a texture stored in
  // place.
  static PClassDataMember texture(d, PTexture2D::GetClassDescriptor(), "m_texture",
                                  KX_OFFSETOF(PTextureAtlasInfo, m_texture), PClassMember::FlagPointer);
  static PClassDataMemberKavexArray<PSubTextureInfo> subTextures(
      d, "m_subTextures", KX_OFFSETOF(PTextureAtlasInfo, m_subTextures), 0, "PArray<PSubTextureInfo>");
  d->setBound();
}

PClassDescriptor* PSpriteAttributes::GetClassDescriptor() {
  static PClassDescriptorConcrete<PSpriteAttributes> descriptor("PSpriteAttributes", PBase::GetClassDescriptor());
  return &descriptor;
}

void PSpriteAttributes::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
// Name and offset come from one token, so they cannot drift apart: m_posX yields the string
// "m_posX" and the offset of m_posX. Renaming a field thereby also renames it for reflection.
#define KX_SPRITE_FLOAT(name) {d, FloatType(), #name, KX_OFFSETOF(PSpriteAttributes, name), 0}
  static PClassDataMember members[] = {
      KX_SPRITE_FLOAT(m_posX),         KX_SPRITE_FLOAT(m_posY),         KX_SPRITE_FLOAT(m_sinPhi),
      KX_SPRITE_FLOAT(m_cosPhi),       KX_SPRITE_FLOAT(m_uOrigin),      KX_SPRITE_FLOAT(m_vOrigin),
      KX_SPRITE_FLOAT(m_textureSizeX), KX_SPRITE_FLOAT(m_textureSizeY), KX_SPRITE_FLOAT(m_spriteSizeX),
      KX_SPRITE_FLOAT(m_spriteSizeY),  KX_SPRITE_FLOAT(m_depth),        KX_SPRITE_FLOAT(m_phi),
  };
#undef KX_SPRITE_FLOAT
  (void)members;
  d->setBound();
}

PClassDescriptor* PSpriteAnimationInfo::GetClassDescriptor() {
  static PClassDescriptorConcrete<PSpriteAnimationInfo> descriptor("PSpriteAnimationInfo",
                                                                   PBase::GetClassDescriptor());
  return &descriptor;
}

void PSpriteAnimationInfo::BindClassDescriptor() {
  PClassDescriptor* d = GetClassDescriptor();
  PType::registerType(d);
  static PClassDataMember name(d, PString::GetClassDescriptor(), "m_name", KX_OFFSETOF(PSpriteAnimationInfo, m_name),
                               0);
  // Only the descriptor of the atlas type is fetched here; its members are bound by its own
  // BindClassDescriptor().
  static PClassDataMember atlas(d, PTextureAtlasInfo::GetClassDescriptor(), "m_textureAtlasInfo",
                                KX_OFFSETOF(PSpriteAnimationInfo, m_textureAtlasInfo), PClassMember::FlagPointer);
  static PClassDataMemberKavexArray<PUInt32> ids(d, "m_subTextureIDs",
                                                 KX_OFFSETOF(PSpriteAnimationInfo, m_subTextureIDs), 0,
                                                 "PArray<PUInt32>");
  KX_BIND_METHOD(d, PSpriteAnimationInfo, "addSubTextureID", addSubTextureID);
  KX_BIND_METHOD(d, PSpriteAnimationInfo, "setName", setName);
  // The bound name differs from the C++ one: "getSubTextureCount" calls
  // getSubTextureCountFromScript().
  KX_BIND_METHOD(d, PSpriteAnimationInfo, "getSubTextureCount", getSubTextureCountFromScript);
  d->setBound();
}

}  // namespace PSprite
