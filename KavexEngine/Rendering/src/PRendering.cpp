// The rendering module's start-up.
#include "Kavex/Rendering/PRendering.h"

#include "Kavex/Geometry/PDataBlockGL.h"
#include "Kavex/Rendering/PBitmapFontText.h"
#include "Kavex/Rendering/PScene.h"
#include "Kavex/Occluders/POccluderGeometry.h"
#include "Kavex/Rendering/PCgProgramGL.h"
#include "Kavex/Rendering/PClusterGL.h"
#include "Kavex/Rendering/PContextSwitch.h"
#include "Kavex/Rendering/PDrawExecution.h"
#include "Kavex/Rendering/PDynamicMeshInstance.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PLight.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PMeshInstanceBounds.h"
#include "Kavex/Rendering/PParameterBuffer.h"
#include "Kavex/Rendering/PRenderInterface.h"
#include "Kavex/Rendering/PRenderTarget.h"
#include "Kavex/Rendering/PSceneWideParameters.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PShader.h"
#include "Kavex/Rendering/PShaderPassStateGL.h"
#include "Kavex/Rendering/PShadowCaster.h"
#include "Kavex/Rendering/PStructuredBuffer.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"

PUtilityRendering& PUtilityRendering::GetModule() {
  // The engine's pass types come after the host's and before the text module's.
  PSceneRenderPassType::RegisterBuiltInTypes();
  return Instance();
}

PUtilityRendering& PUtilityRendering::Instance() {
  static PUtilityRendering s_module;
  return s_module;
}

PResult PUtilityRendering::initialize() {
  // The platform-independent classes, in their order (the types named beside
  // them are registered by the binds that use them: the effect's bind
  // registers the light, shadow-caster and context-switch types, the texture
  // classes' the format type); the GL back-end classes are
  // PRendering::Initialize's.
  for (auto bind : {&PParameterBufferBase::BindClassDescriptor, &PParameterBuffer::BindClassDescriptor,
                    &PSceneWideParameterBuffer::BindClassDescriptor, &PMaterial::BindClassDescriptor,
                    &PMaterialSwitch::BindClassDescriptor, &PNodeContext::BindClassDescriptor,
                    &PEffect::BindClassDescriptor, &PMeshSegmentContext::BindClassDescriptor,
                    &PMeshInstanceSegmentStreamBinding::BindClassDescriptor, &PMeshInstance::BindClassDescriptor,
                    &PMeshInstanceAttachPoint::BindClassDescriptor, &PEffectVariant::BindClassDescriptor,
                    &PSceneRenderPass::BindClassDescriptor})
    bind();
  PType::registerType(PSceneRenderPassType::GetType());
  PShaderPassInfo::BindClassDescriptor();
  PContextVariantFoldingTable::BindClassDescriptor();
  PType::registerType(PContextSwitch::GetType());
  for (auto bind : {&PShaderPassBase::BindClassDescriptor, &PShaderPassStateBase::BindClassDescriptor,
                    &PShaderPass::BindClassDescriptor, &PShader::BindClassDescriptor})
    bind();
  BindTextureBaseClassDescriptors();
  for (auto bind : {&PSamplerStateBase::BindClassDescriptor,
                    &PSamplerState::BindClassDescriptor,
                    &PShaderParameterCaptureBufferLocation::BindClassDescriptor,
                    &PShaderParameterCaptureBufferLocationSize::BindClassDescriptor,
                    &PShaderParameterCaptureBufferLocationType::BindClassDescriptor,
                    &PShaderParameterCaptureBufferLocationTypeConstantBuffer::BindClassDescriptor,
                    &PShaderParameterDefinition::BindClassDescriptor,
                    &PShaderPassParameterLocationTypesBase::BindClassDescriptor,
                    &PShaderPassParameterLocationTypes::BindClassDescriptor,
                    &PShaderPassParameterLocationTypesConstantBuffer::BindClassDescriptor,
                    &PShaderParameterCaptureBufferStream::BindClassDescriptor,
                    &PShaderParameterCaptureBufferTextureBase::BindClassDescriptor,
                    &PShaderParameterCaptureBufferTexture2D::BindClassDescriptor,
                    &PShaderParameterCaptureBufferTexture3D::BindClassDescriptor,
                    &PShaderParameterCaptureBufferTextureCubeMap::BindClassDescriptor,
                    &PShaderParameterCaptureBufferSampler::BindClassDescriptor,
                    &PShaderParameterCaptureBufferStructuredBuffer::BindClassDescriptor,
                    &PShaderParameterCaptureBufferRWStructuredBuffer::BindClassDescriptor,
                    &PShaderSource::BindClassDescriptor,
                    &PShaderProgramBase::BindClassDescriptor,
                    &PShaderVertexProgram::BindClassDescriptor,
                    &PShaderFragmentProgram::BindClassDescriptor,
                    &PShaderGeometryProgram::BindClassDescriptor,
                    &PShaderComputeProgram::BindClassDescriptor,
                    &PShaderStreamDefinition::BindClassDescriptor,
                    &PDynamicMeshInstance::BindClassDescriptor,
                    &PModifierNetworkDynamicMeshInstance::RunBindOperation,
                    &PMeshInstanceBounds::BindClassDescriptor,
                    &PRenderTargetBase::BindClassDescriptor,
                    &PRenderTarget::BindClassDescriptor})
    bind();
  PType::registerType(PShadowCasterType::GetType());
  PShadowSplit::BindClassDescriptor();
  PShadowCaster::BindClassDescriptor();
  PLight::BindClassDescriptor();
  PType::registerType(PLightType::GetType());
  PStructuredBufferBase::BindClassDescriptor();
  PStructuredBuffer::BindClassDescriptor();
  PMeshInstanceSegmentContext::BindClassDescriptor();
  // Formats first: a second initialize stops at their taken names (18)
  // before it could replace the scene-wide ring the renderer is using.
  PResult result = RegisterTextureFormats();
  if (result != PE_NOERROR) return result;
  result = PSceneWideParameters::Get().initialize(16);
  if (result != PE_NOERROR) return result;
  PClusterGL::InstallHooks();
  InstallGeometryDrawOperations();
  InstallShaderDrawOperations();
  InstallDrawHooks();
  result = PRenderInterface::GetCriticalSection().initialize();
  if (result != PE_NOERROR) return result;
  // Last: every pass type is registered by now, and no cluster has loaded.
  return PEffectVariant::InitializeSceneRenderPassLookup();
}

PResult PUtilityRendering::terminate() {
  PSceneRenderPassType::ReleaseFreeList();
  PSceneWideParameters::Get().terminate();
  UnregisterTextureFormats();
  return PE_NOERROR;
}

namespace PRendering {

PResult Initialize() {
  // The GL back-end classes, in their order.
  PStencilSideStateGL::BindClassDescriptor();
  PShaderPassStateGL::BindClassDescriptor();
  PShaderPassGL::BindClassDescriptor();
  PCgParameterGL::BindClassDescriptor();
  PCgBindingGL::BindClassDescriptor();
  PCgBindingVpGL::BindClassDescriptor();
  PCgBindingFpGL::BindClassDescriptor();
  PSamplerStateGL::BindClassDescriptor();
  PShaderParameterDefinitionGL::BindClassDescriptor();
  PShaderProgramParamsAndStreamsGL::BindClassDescriptor();
  PShaderVertexProgramGL::BindClassDescriptor();
  PShaderFragmentProgramGL::BindClassDescriptor();
  BindGeometryGLClasses();
  BindTextureGLClassDescriptors();
  PStructuredBufferGL::BindClassDescriptor();
  // Only arbvp1 programs get it, as a profile option.
  static PCgCompilerOption s_maxLocalParams{nullptr, "MaxLocalParams=256", 1, 1};
  addCgCompilerOption(CG_PROFILE_ARBVP1, &s_maxLocalParams);
  PRenderTargetGL::BindClassDescriptor();
  return PE_NOERROR;
}

void Install() {
  // The pass types in their fixed order: the host's were registered before
  // this call, then the engine's seven, then the text module's seven (the
  // list walks them newest first).
  PUtilityRendering::GetModule();
  PText::PUtilityText::GetModule();
  // The scene's classes, bound at their place in the engine's start-up.
  PScene::PUtilityScene::GetModule();
  POccluderGeometry::Install();
  PEngine::SetRenderingInitializer(&Initialize);
}

}  // namespace PRendering

KX_REGISTER_ENGINE_MODULE(Rendering, PUtilityRendering::Instance())
