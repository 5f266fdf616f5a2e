#pragma once
// Shader parameter and stream definitions, the location records that say
// where an item lies in a parameter block (capture buffer), and the entry
// objects that textures, samplers, structured buffers and vertex streams
// occupy inside such a block.
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PString.h"
#include "Kavex/Rendering/PTypeID.h"

class PClassDescriptor;
class PTexture2D;
class PTexture3D;
class PTextureCubeMap;
class PTextureCommonBase;
class PSamplerState;
class PStructuredBuffer;
class PDataBlockGL;
class PVertexStream;
class PRenderDataType;

// Parameter type codes the layout and the back end act on.
enum PShaderParameterTypeCode : uint8_t {
  PSPT_DITHER_NOISE_TEXTURE = 17,
  PSPT_CONSTANT = 64,
  PSPT_TEXTURE = 66,
  PSPT_TEXTURE3D = 67,
  PSPT_TEXTURE_CUBE = 68,
  PSPT_UNKNOWN = 70,
  PSPT_SAMPLER = 71,
  PSPT_STRUCTURED_BUFFER = 72,
  PSPT_RW_STRUCTURED_BUFFER = 73,
  PSPT_SHADOW_MAP_SPLIT0 = 217,
  PSPT_SHADOW_MAP_SPLIT3 = 220,
  PSPT_UNSET = 255,
};

// ---------------------------------------------------------------------------
// Location records

class PShaderParameterCaptureBufferLocation : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  uint16_t m_offset = 0;
};

// In a parameter definition only bits 0-12 of m_size are the size; bits
// 13-15 are a class value carried with the definition.
class PShaderParameterCaptureBufferLocationSize : public PShaderParameterCaptureBufferLocation {
 public:
  static constexpr uint16_t kSizeMask = 0x1FFF;
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  uint16_t m_size = 0;
};

class PShaderParameterCaptureBufferLocationType : public PShaderParameterCaptureBufferLocation {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  uint8_t m_type = PTYPEID_UNSET;
};

class PShaderParameterCaptureBufferLocationTypeConstantBuffer : public PShaderParameterCaptureBufferLocation {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  uint32_t m_constantBufferLocation = 0;
  uint32_t m_size = 0;
  uint8_t m_type = PTYPEID_UNSET;
};

// ---------------------------------------------------------------------------
// Capture-buffer entries (plain data, never destroyed one by one)

class PShaderParameterCaptureBufferStream : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  PDataBlockGL* m_dataBlock;
  PVertexStream* m_vertexStream;
  uint32_t m_bufferIndex;
};

class PShaderParameterCaptureBufferTextureBase : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // The descriptor (no default constructor) still builds a base entry:
  // type 255 (unset), index 0, no sampler. Script values are not taken.
  static bool ConstructDefaultInstance(void* memory) {
    new (memory) PShaderParameterCaptureBufferTextureBase(PSPT_UNSET);
    return true;
  }
  uint32_t m_parameterType = PSPT_UNSET;
  uint32_t m_textureBufferIndex = 0;
  PSamplerState* m_samplerState = nullptr;

 protected:
  explicit PShaderParameterCaptureBufferTextureBase(uint32_t type) : m_parameterType(type) {}
};

class PShaderParameterCaptureBufferTexture2D : public PShaderParameterCaptureBufferTextureBase {
 public:
  PShaderParameterCaptureBufferTexture2D() : PShaderParameterCaptureBufferTextureBase(PSPT_TEXTURE) {}
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  PTexture2D* m_texture = nullptr;
};

class PShaderParameterCaptureBufferTexture3D : public PShaderParameterCaptureBufferTextureBase {
 public:
  PShaderParameterCaptureBufferTexture3D() : PShaderParameterCaptureBufferTextureBase(PSPT_TEXTURE3D) {}
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  PTexture3D* m_texture = nullptr;
};

class PShaderParameterCaptureBufferTextureCubeMap : public PShaderParameterCaptureBufferTextureBase {
 public:
  PShaderParameterCaptureBufferTextureCubeMap() : PShaderParameterCaptureBufferTextureBase(PSPT_TEXTURE_CUBE) {}
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  PTextureCubeMap* m_texture = nullptr;
};

class PShaderParameterCaptureBufferSampler : public PShaderParameterCaptureBufferTextureBase {
 public:
  PShaderParameterCaptureBufferSampler() : PShaderParameterCaptureBufferTextureBase(PSPT_SAMPLER) {}
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  PTextureCommonBase* m_unusedPointer = nullptr;
};

class PShaderParameterCaptureBufferStructuredBuffer : public PShaderParameterCaptureBufferTextureBase {
 public:
  PShaderParameterCaptureBufferStructuredBuffer() : PShaderParameterCaptureBufferTextureBase(PSPT_STRUCTURED_BUFFER) {}
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  PStructuredBuffer* m_structuredBuffer = nullptr;
};

class PShaderParameterCaptureBufferRWStructuredBuffer : public PShaderParameterCaptureBufferTextureBase {
 public:
  PShaderParameterCaptureBufferRWStructuredBuffer()
      : PShaderParameterCaptureBufferTextureBase(PSPT_RW_STRUCTURED_BUFFER) {}
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  PStructuredBuffer* m_rwStructuredBuffer = nullptr;
};

// ---------------------------------------------------------------------------
// Definitions

class PShaderParameterDefinition : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // Index of the first element with the same parameter type, data type,
  // name, class value (bits 13-15 of the size) and array count; -1 if none.
  static int32_t findInArray(const PShaderParameterDefinition& definition,
                             const PArray<PShaderParameterDefinition>& array);
  uint32_t classValue() const { return m_bufferLoc.m_size >> 13; }
  uint32_t size() const { return m_bufferLoc.m_size & PShaderParameterCaptureBufferLocationSize::kSizeMask; }

  uint16_t m_arrayElementCount = 0;
  uint8_t m_parameterType = PSPT_UNKNOWN;
  uint8_t m_dataType = PTYPEID_UNSET;
  PString m_name;
  PShaderParameterCaptureBufferLocationSize m_bufferLoc;
  uint32_t m_constantBufferLocation = 0;
};

// The parameter type codes by name, in the engine's order: "constant" 64,
// "color" 65, "texture" 66, ... "custom" 69, "unknown" 70. Two names share
// 211 ("shadowTransformSplit0", "shadowTransform") and two 217
// ("shadowMapSplit0", "shadowMap"); 71-73 and 221 have none. The table ends
// with a pair without a name and the code 70.
struct PShaderParameterTypeName {
  const char* m_name;
  uint8_t m_parameterType;
};
const PShaderParameterTypeName* GetShaderParameterTypeNames();
// The code of a name (compared exactly); 70 for a null name or one the table
// lacks.
uint8_t FindShaderParameterType(const char* name);
// The first name of a code in table order; null for a code without one.
const char* GetShaderParameterTypeName(uint32_t code);

class PShaderStreamDefinition : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // 1973, then h * 33 + (c & 0x1F) per byte, in 16 bits; 0 for no name.
  static uint16_t NameHash(const char* name);
  // Index of the first element with the same name hash, name, data type,
  // render type and index; -1 if none.
  static int32_t findInArray(const PShaderStreamDefinition& definition, const PArray<PShaderStreamDefinition>& array);
  // 13 (nothing changed) when the name cannot be copied.
  PResult set(PRenderDataType* renderType, const char* name, uint8_t dataType, uint8_t index);

  PRenderDataType* m_renderType = nullptr;
  PString m_name;
  PShaderParameterCaptureBufferLocationSize m_bufferLoc;
  uint16_t m_nameHash = 0;
  uint8_t m_dataType = PTYPEID_UNSET;
  uint8_t m_index = 0;
};

// 3 for a position past the array, 1 for a null name, 13 when the name
// cannot be copied (nothing changed).
PResult SetShaderStreamDefinition(PArray<PShaderStreamDefinition>& array, uint32_t position,
                                  PRenderDataType* renderType, const char* name, uint8_t dataType, uint8_t index);
// As above; the class value goes to bits 13-15 of the size field. When the
// name cannot be copied the old name stays and the rest is still set.
PResult SetShaderParameterDefinition(PArray<PShaderParameterDefinition>& array, uint32_t position, const char* name,
                                     uint8_t parameterType, uint8_t dataType, uint32_t classValue,
                                     uint16_t arrayElementCount, uint32_t constantBufferLocation);
// Keep the first elements, default ones after them; 13 leaves the array as it was.
PResult ResizeShaderStreamDefinitions(PArray<PShaderStreamDefinition>& array, uint32_t count);
PResult ResizeShaderParameterDefinitions(PArray<PShaderParameterDefinition>& array, uint32_t count);
