// Shader parameter definitions, location records and capture-buffer entries.
#include "Kavex/Rendering/PShaderParameter.h"

#include <cstring>

#include "Kavex/Core/PClassBinding.h"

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
KX_DESCRIPTOR(PClassDescriptorAbstract, PShaderParameterCaptureBufferTextureBase, PBase)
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
