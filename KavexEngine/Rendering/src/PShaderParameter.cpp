// Shader parameter definitions, location records and capture-buffer entries.
#include "Kavex/Rendering/PShaderParameter.h"

#include <cstring>

#include "Kavex/Core/PClassBinding.h"
#include "Kavex/Core/PTypes.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PStructuredBuffer.h"
#include "Kavex/Rendering/PTexture.h"

#define KX_DESCRIPTOR(Kind, Class, Parent)                               \
  PClassDescriptor* Class::GetClassDescriptor() {                        \
    static Kind<Class> descriptor(#Class, Parent::GetClassDescriptor()); \
    return &descriptor;                                                  \
  }

KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderParameterCaptureBufferLocation, PBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderParameterCaptureBufferLocationSize,
              PShaderParameterCaptureBufferLocation)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderParameterCaptureBufferLocationType,
              PShaderParameterCaptureBufferLocation)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderParameterCaptureBufferLocationTypeConstantBuffer,
              PShaderParameterCaptureBufferLocation)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderParameterCaptureBufferStream, PBase)
KX_DESCRIPTOR(PClassDescriptorWithoutDefaultConstructor, PShaderParameterCaptureBufferTextureBase, PBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderParameterCaptureBufferTexture2D,
              PShaderParameterCaptureBufferTextureBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderParameterCaptureBufferTexture3D,
              PShaderParameterCaptureBufferTextureBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderParameterCaptureBufferTextureCubeMap,
              PShaderParameterCaptureBufferTextureBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderParameterCaptureBufferSampler, PShaderParameterCaptureBufferTextureBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderParameterCaptureBufferStructuredBuffer,
              PShaderParameterCaptureBufferTextureBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderParameterCaptureBufferRWStructuredBuffer,
              PShaderParameterCaptureBufferTextureBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderParameterDefinition, PBase)
KX_DESCRIPTOR(PClassDescriptorConcrete, PShaderStreamDefinition, PBase)

#undef KX_DESCRIPTOR

namespace {
const PShaderParameterTypeName kParameterTypeNames[] = {
    {"constant", 64}, {"color", 65}, {"texture", 66}, {"texture3d", 67}, {"textureCube", 68}, {"lightColor", 192},
    {"lightIntensity", 193}, {"lightColorIntensity", 194}, {"lightAttenuation", 195}, {"lightInnerConeAngle", 196},
    {"lightOuterConeAngle", 197}, {"lightCosInnerConeAngle", 198}, {"lightCosOuterConeAngle", 199},
    {"lightSpotAngles", 200}, {"lightDirectionOS", 201}, {"lightPositionOS", 202}, {"lightDirectionWS", 203},
    {"lightPositionWS", 204}, {"lightDirectionCS", 205}, {"lightPositionCS", 206}, {"globalAmbientColor", 16},
    {"combinedlightattenuationcoeff0", 207}, {"combinedlightattenuationcoeff1", 208},
    {"combinedlightspotcoeff0", 209}, {"combinedlightspotcoeff1", 210}, {"shadowTransformSplit0", 211},
    {"shadowTransformSplit1", 212}, {"shadowTransformSplit2", 213}, {"shadowTransformSplit3", 214},
    {"shadowTransformArray", 215}, {"shadowTransform", 211}, {"shadowSplitDistances", 216}, {"shadowMapSplit0", 217},
    {"shadowMapSplit1", 218}, {"shadowMapSplit2", 219}, {"shadowMapSplit3", 220}, {"shadowMap", 217},
    {"ditherNoiseTexture", 17}, {"lodBlendValue", 222}, {"eyeDirectionOS", 128}, {"eyePositionOS", 129},
    {"eyeDirectionWS", 0}, {"eyePositionWS", 1}, {"model", 130}, {"modelview", 131}, {"modelviewproj", 132},
    {"modeli", 133}, {"modelviewi", 134}, {"modelviewproji", 135}, {"modelit", 136}, {"modelviewit", 137},
    {"modelviewprojit", 138}, {"modelt", 139}, {"modelviewt", 140}, {"modelviewprojt", 141}, {"projection", 2},
    {"view", 3}, {"viewi", 4}, {"viewit", 5}, {"viewprojection", 6}, {"cameraNearFar", 7}, {"cameraNearTimesFar", 8},
    {"cameraFarMinusNear", 9}, {"cameraFarMinusNearI", 10}, {"cameraAspectRatio", 11}, {"viewportWidthHeight", 12},
    {"viewportWidthHeightInv", 13}, {"screenWidthHeight", 14}, {"screenWidthHeightInv", 15}, {"boneCount", 142},
    {"boneTransforms", 143}, {"custom", 69}, {"unknown", 70}, {nullptr, 70},
};
}  // namespace

const PShaderParameterTypeName* GetShaderParameterTypeNames() { return kParameterTypeNames; }

uint8_t FindShaderParameterType(const char* name) {
  // The walk ends at the name or at the closing pair (70).
  const PShaderParameterTypeName* entry = kParameterTypeNames;
  while (entry->m_name && !(name && std::strcmp(entry->m_name, name) == 0)) ++entry;
  return entry->m_parameterType;
}

const char* GetShaderParameterTypeName(uint32_t code) {
  for (const PShaderParameterTypeName* entry = kParameterTypeNames; entry->m_name; ++entry)
    if (entry->m_parameterType == code) return entry->m_name;
  return nullptr;
}

int32_t PShaderParameterDefinition::findInArray(const PShaderParameterDefinition& definition,
                                                const PArray<PShaderParameterDefinition>& array) {
  const char* name = definition.m_name.c_str();
  for (uint32_t i = 0; i < array.getCount(); ++i) {
    const PShaderParameterDefinition& e = array[i];
    if (e.m_parameterType != definition.m_parameterType || e.m_dataType != definition.m_dataType) continue;
    if (e.classValue() != definition.classValue() || e.m_arrayElementCount != definition.m_arrayElementCount) continue;
    const char* other = e.m_name.c_str();
    if ((name == nullptr) != (other == nullptr)) continue;
    if (name && std::strcmp(name, other) != 0) continue;
    return static_cast<int32_t>(i);
  }
  return -1;
}

// ---------------------------------------------------------------------------
// Reflection

namespace {
PType* U8() { return PTypeDefault<PUInt8>::GetType(); }
PType* U16() { return PTypeDefault<PUInt16>::GetType(); }
PType* U32() { return PTypeDefault<PUInt32>::GetType(); }
constexpr uint32_t kReadOnly = PClassMember::FlagReadOnly;
constexpr uint32_t kReadOnlyPointer = PClassMember::FlagReadOnly | PClassMember::FlagPointer;

PClassDescriptor* Register(PClassDescriptor* d) {
  PType::registerType(d);
  return d;
}
}  // namespace

void PShaderParameterCaptureBufferLocation::BindClassDescriptor() {
  PClassDescriptor* d = Register(GetClassDescriptor());
  static PClassDataMember offset(d, U16(), "m_offset", KX_OFFSETOF(PShaderParameterCaptureBufferLocation, m_offset), 0);
  d->setBound();
}

void PShaderParameterCaptureBufferLocationSize::BindClassDescriptor() {
  PClassDescriptor* d = Register(GetClassDescriptor());
  static PClassDataMember size(d, U16(), "m_size", KX_OFFSETOF(PShaderParameterCaptureBufferLocationSize, m_size), 0);
  d->setBound();
}

void PShaderParameterCaptureBufferLocationType::BindClassDescriptor() {
  PClassDescriptor* d = Register(GetClassDescriptor());
  static PClassDataMember type(d, U8(), "m_type", KX_OFFSETOF(PShaderParameterCaptureBufferLocationType, m_type), 0);
  d->setBound();
}

void PShaderParameterCaptureBufferLocationTypeConstantBuffer::BindClassDescriptor() {
  typedef PShaderParameterCaptureBufferLocationTypeConstantBuffer C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  static PClassDataMember members[] = {
      {d, U32(), "m_constantBufferLocation", KX_OFFSETOF(C, m_constantBufferLocation), 0},
      {d, U32(), "m_size", KX_OFFSETOF(C, m_size), 0},
      {d, U8(), "m_type", KX_OFFSETOF(C, m_type), 0},
  };
  (void)members;
  d->setBound();
}

void PShaderParameterCaptureBufferStream::BindClassDescriptor() { Register(GetClassDescriptor())->setBound(); }

void PShaderParameterCaptureBufferTextureBase::BindClassDescriptor() {
  typedef PShaderParameterCaptureBufferTextureBase C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  static PClassDataMember members[] = {
      {d, U32(), "m_parameterType", KX_OFFSETOF(C, m_parameterType), kReadOnly},
      {d, PSamplerState::GetClassDescriptor(), "m_samplerState", KX_OFFSETOF(C, m_samplerState), kReadOnlyPointer},
      {d, U32(), "m_textureBufferIndex", KX_OFFSETOF(C, m_textureBufferIndex), kReadOnly},
  };
  (void)members;
  d->setBound();
}

#define KX_BIND_TEXTURE_KIND(Kind, Target, Member)                                                              \
  void Kind::BindClassDescriptor() {                                                                             \
    PClassDescriptor* d = Register(GetClassDescriptor());                                                        \
    static PClassDataMember pointer(d, Target::GetClassDescriptor(), #Member, KX_OFFSETOF(Kind, Member),          \
                                    kReadOnlyPointer);                                                           \
    d->setBound();                                                                                               \
  }
KX_BIND_TEXTURE_KIND(PShaderParameterCaptureBufferTexture2D, PTexture2D, m_texture)
KX_BIND_TEXTURE_KIND(PShaderParameterCaptureBufferTexture3D, PTexture3D, m_texture)
KX_BIND_TEXTURE_KIND(PShaderParameterCaptureBufferTextureCubeMap, PTextureCubeMap, m_texture)
KX_BIND_TEXTURE_KIND(PShaderParameterCaptureBufferSampler, PTextureCommonBase, m_unusedPointer)
#undef KX_BIND_TEXTURE_KIND

void PShaderParameterCaptureBufferStructuredBuffer::BindClassDescriptor() {
  PClassDescriptor* d = Register(GetClassDescriptor());
  static PClassDataMember buffer(d, PStructuredBuffer::GetClassDescriptor(), "m_structuredBuffer",
                                 KX_OFFSETOF(PShaderParameterCaptureBufferStructuredBuffer, m_structuredBuffer),
                                 kReadOnlyPointer);
  d->setBound();
}

void PShaderParameterCaptureBufferRWStructuredBuffer::BindClassDescriptor() {
  PClassDescriptor* d = Register(GetClassDescriptor());
  static PClassDataMember buffer(d, PStructuredBuffer::GetClassDescriptor(), "m_rwStructuredBuffer",
                                 KX_OFFSETOF(PShaderParameterCaptureBufferRWStructuredBuffer, m_rwStructuredBuffer),
                                 kReadOnlyPointer);
  d->setBound();
}

void PShaderParameterDefinition::BindClassDescriptor() {
  typedef PShaderParameterDefinition C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  static PClassDataMember members[] = {
      {d, PString::GetClassDescriptor(), "m_name", KX_OFFSETOF(C, m_name), 0},
      {d, U8(), "m_parameterType", KX_OFFSETOF(C, m_parameterType), 0},
      {d, U8(), "m_dataType", KX_OFFSETOF(C, m_dataType), 0},
      {d, U16(), "m_arrayElementCount", KX_OFFSETOF(C, m_arrayElementCount), 0},
      {d, PShaderParameterCaptureBufferLocationSize::GetClassDescriptor(), "m_bufferLoc", KX_OFFSETOF(C, m_bufferLoc),
       0},
      {d, U32(), "m_constantBufferLocation", KX_OFFSETOF(C, m_constantBufferLocation), 0},
  };
  (void)members;
  d->setBound();
}

void PShaderStreamDefinition::BindClassDescriptor() {
  typedef PShaderStreamDefinition C;
  PClassDescriptor* d = Register(GetClassDescriptor());
  PType::registerType(PRenderDataType::GetDescriptor());
  // Declared in this order (not the field order); clusters match members by name.
  static PClassDataMember members[] = {
      {d, PString::GetClassDescriptor(), "m_name", KX_OFFSETOF(C, m_name), kReadOnly},
      {d, U8(), "m_dataType", KX_OFFSETOF(C, m_dataType), kReadOnly},
      {d, PRenderDataType::GetDescriptor(), "m_renderType", KX_OFFSETOF(C, m_renderType),
       kReadOnly | PClassMember::FlagPointer},
      {d, PShaderParameterCaptureBufferLocationSize::GetClassDescriptor(), "m_bufferLoc", KX_OFFSETOF(C, m_bufferLoc),
       kReadOnly},
      {d, U16(), "m_nameHash", KX_OFFSETOF(C, m_nameHash), kReadOnly},
      {d, U8(), "m_index", KX_OFFSETOF(C, m_index), kReadOnly},
  };
  (void)members;
  d->setBound();
}

// ---------------------------------------------------------------------------
// Stream definitions and the definition setters

uint16_t PShaderStreamDefinition::NameHash(const char* name) {
  if (!name) return 0;
  uint16_t h = 1973;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; ++c)
    h = static_cast<uint16_t>(h * 33 + (*c & 0x1F));
  return h;
}

namespace {
bool SameName(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}
}  // namespace

int32_t PShaderStreamDefinition::findInArray(const PShaderStreamDefinition& definition,
                                             const PArray<PShaderStreamDefinition>& array) {
  for (uint32_t i = 0; i < array.getCount(); ++i) {
    const PShaderStreamDefinition& e = array[i];
    if (e.m_nameHash == definition.m_nameHash && SameName(e.m_name.c_str(), definition.m_name.c_str()) &&
        e.m_dataType == definition.m_dataType && e.m_renderType == definition.m_renderType &&
        e.m_index == definition.m_index)
      return static_cast<int32_t>(i);
  }
  return -1;
}

PResult PShaderStreamDefinition::set(PRenderDataType* renderType, const char* name, uint8_t dataType, uint8_t index) {
  if (name != m_name.c_str()) {
    if (PResult r = m_name.assign(name)) return r;
    m_nameHash = NameHash(name);
  }
  m_renderType = renderType;
  m_dataType = dataType;
  m_index = index;
  return PE_NOERROR;
}

PResult SetShaderStreamDefinition(PArray<PShaderStreamDefinition>& array, uint32_t position,
                                  PRenderDataType* renderType, const char* name, uint8_t dataType, uint8_t index) {
  if (position >= array.getCount()) return PE_OUT_OF_RANGE;
  if (!name) return PE_NULL_POINTER;
  return array[position].set(renderType, name, dataType, index);
}

PResult SetShaderParameterDefinition(PArray<PShaderParameterDefinition>& array, uint32_t position, const char* name,
                                     uint8_t parameterType, uint8_t dataType, uint32_t classValue,
                                     uint16_t arrayElementCount, uint32_t constantBufferLocation) {
  if (position >= array.getCount()) return PE_OUT_OF_RANGE;
  if (!name) return PE_NULL_POINTER;
  PShaderParameterDefinition& d = array[position];
  if (name != d.m_name.c_str()) (void)d.m_name.assign(name);  // the old name stays on failure
  d.m_parameterType = parameterType;
  d.m_dataType = dataType;
  d.m_bufferLoc.m_size = static_cast<uint16_t>(
      (d.m_bufferLoc.m_size & PShaderParameterCaptureBufferLocationSize::kSizeMask) | ((classValue & 7u) << 13));
  d.m_arrayElementCount = arrayElementCount;
  d.m_constantBufferLocation = constantBufferLocation;
  return PE_NOERROR;
}

PResult ResizeShaderStreamDefinitions(PArray<PShaderStreamDefinition>& array, uint32_t count) {
  if (count == array.getCount() || count == (array.getCount() | 0x80000000u)) return PE_NOERROR;
  return array.resizeWithPreserve(count);
}

PResult ResizeShaderParameterDefinitions(PArray<PShaderParameterDefinition>& array, uint32_t count) {
  if (count == array.getCount() || count == (array.getCount() | 0x80000000u)) return PE_NOERROR;
  return array.resizeWithPreserve(count);
}
