#pragma once
// The shader model that effects load into: programs (vertex and fragment
// programs are complete GL programs of the shader-program layer; geometry
// and compute programs are reflected only), passes with their location
// tables and render state, shaders, per-shader entry points and folding
// tables, and the scene render passes of an effect variant.
//
// Ownership: a pass owns its location arrays (unless external, as in loaded
// cluster data) but not its programs; a shader owns its passes and
// definitions; a scene render pass owns its shaders.
#include <cstdint>

#include "Kavex/Core/PArray.h"
#include "Kavex/Core/PString.h"
#include "Kavex/Rendering/PCgProgramGL.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PShaderPassStateGL.h"

class PClassDescriptor;
class PClassLayoutInterface;

// ---------------------------------------------------------------------------
// Programs

class PShaderProgramBase : public PBase {
 public:
  PShaderProgramBase() {}  // the leading word is left as it is
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  uint32_t m_leading;
};

// A GL program: compiled on first bind from m_source (kind 1 vertex, 2 fragment).
template <class Binding, uint32_t Kind>
class PShaderProgramGL : public PShaderProgramBase {
 public:
  static constexpr uint32_t kKind = Kind;
  explicit PShaderProgramGL(PString& code) : m_source(code) { m_binding.m_profile = CG_PROFILE_UNKNOWN; }
  Binding m_binding;
  PShaderSource m_source;
  PShaderProgramParamsAndStreamsGL m_paramsAndStreams;
};

class PShaderVertexProgramGL : public PShaderProgramGL<PCgBindingVpGL, 1> {
 public:
  using PShaderProgramGL::PShaderProgramGL;
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);
};
class PShaderFragmentProgramGL : public PShaderProgramGL<PCgBindingFpGL, 2> {
 public:
  using PShaderProgramGL::PShaderProgramGL;
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);
};

class PShaderVertexProgram : public PShaderVertexProgramGL {
 public:
  using PShaderVertexProgramGL::PShaderVertexProgramGL;
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);
};
class PShaderFragmentProgram : public PShaderFragmentProgramGL {
 public:
  using PShaderFragmentProgramGL::PShaderFragmentProgramGL;
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);
};
// Reflected only: nothing binds them.
class PShaderGeometryProgram : public PShaderProgramBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);
};
class PShaderComputeProgram : public PShaderProgramBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  static bool ConstructDefaultInstance(void* memory);
};

// ---------------------------------------------------------------------------
// Passes

class PShaderPassParameterLocationTypesBase : public PBase {
 public:
  PShaderPassParameterLocationTypesBase() {
    for (int s = 0; s < 4; ++s) m_parameterStart[s] = m_parameterCount[s] = 0;
  }
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  uint16_t m_parameterStart[4];
  uint16_t m_parameterCount[4];
};

class PShaderPassParameterLocationTypes : public PShaderPassParameterLocationTypesBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  PArray<PShaderParameterCaptureBufferLocationType, 2> m_parameterLocations;
};

class PShaderPassParameterLocationTypesConstantBuffer : public PShaderPassParameterLocationTypesBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  PArray<PShaderParameterCaptureBufferLocationTypeConstantBuffer, 4> m_parameterLocations;
};

class PShaderPassBase : public PBase {
 public:
  PShaderPassBase() {}  // the leading word is left as it is
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  void setVertexProgram(PShaderVertexProgram* p) { m_vertexProgram = p; }
  void setFragmentProgram(PShaderFragmentProgram* p) { m_fragmentProgram = p; }
  void setGeometryProgram(PShaderGeometryProgram* p) { m_geometryProgram = p; }
  void setComputeProgram(PShaderComputeProgram* p) { m_computeProgram = p; }

  uint32_t m_leading;
  PShaderVertexProgram* m_vertexProgram = nullptr;
  PShaderFragmentProgram* m_fragmentProgram = nullptr;
  PShaderGeometryProgram* m_geometryProgram = nullptr;
  PShaderComputeProgram* m_computeProgram = nullptr;
  PArray<PShaderParameterCaptureBufferLocation, 2> m_streamLocations;
};

class PShaderPassGL : public PShaderPassBase {
 public:
  PShaderPassGL();
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  PShaderPassStateGL m_state;
  PShaderPassParameterLocationTypes m_vertexParameterLocation;
  PShaderPassParameterLocationTypes m_fragmentParameterLocation;
  PShaderPassParameterLocationTypes m_vertexTexParameterLocation;
  PShaderPassParameterLocationTypes m_fragmentTexParameterLocation;
};

class PShaderPass : public PShaderPassGL {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
};

// ---------------------------------------------------------------------------
// Shaders

class PShader : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  const PShaderStreamDefinition* findStreamDefinitionByRenderType(const PRenderDataType* type) const;
  const PShaderStreamDefinition* findStreamDefinitionByName(const char* name) const;
  // Streams from the end of the parameter-buffer header, then parameters;
  // the size is the end rounded up to 16.
  PResult layoutParameterBuffer(const PClassLayoutInterface& layout);

  uint32_t m_parameterBufferFrequenciesRequired = 15;
  PArray<PShaderPass> m_passes;
  PArray<PShaderParameterDefinition> m_parameterDefinitionsForPasses;
  PArray<PShaderStreamDefinition> m_streamDefinitionsForPasses;
  uint32_t m_parameterBufferSize = 0;
};

class PShaderPassInfo : public PBase {
 public:
  PShaderPassInfo() {}  // the leading word is left as it is
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  uint32_t m_leading;
  PString m_vertexEntryPoint;
  PString m_fragmentEntryPoint;
  PString m_geometryEntryPoint;
  PString m_computeEntryPoint;
  uint32_t m_vertexProfile = 0;
  uint32_t m_fragmentProfile = 0;
  uint32_t m_geometryProfile = 0;
  uint32_t m_computeProfile = 0;
};

class PContextVariantFoldingTable : public PBase {
 public:
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  uint32_t m_contextVariantIndex = 0;
  uint32_t m_contextVariantVpIndex = 0;
  uint32_t m_contextVariantFpIndex = 0;
  uint32_t m_contextVariantGsIndex = 0;
  uint32_t m_contextVariantCsIndex = 0;
};

// One kind of scene pass of an effect variant: a shader per context variant.
class PSceneRenderPass : public PBase {
 public:
  PSceneRenderPass() : m_passType(PSceneRenderPassType::GetNullType()) {}
  static PClassDescriptor* GetClassDescriptor();
  static void BindClassDescriptor();
  // The shader of a context variant; null for -1 or an index past the
  // shaders (a table that does not match its passes draws nothing).
  const PShader* getShader(int32_t contextVariantIndex) const {
    return contextVariantIndex >= 0 && uint32_t(contextVariantIndex) < m_shaders.getCount()
               ? &m_shaders[uint32_t(contextVariantIndex)]
               : nullptr;
  }

  PSceneRenderPassType* m_passType;
  PArray<PShader> m_shaders;
  PArray<PShaderPassInfo> m_entryPoints;
  PArray<PContextVariantFoldingTable> m_variantsFoldingTable;
  PArray<PString> m_platforms;
  bool m_platformsAreInclude = false;
};

// Binds the classes of this header in the rendering module's order.
void BindShaderClassDescriptors();
