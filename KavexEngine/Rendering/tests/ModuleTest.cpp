// The rendering module's start-up through the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavex/Rendering/PCgProgramGL.h"
#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Rendering/PSamplerState.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PSceneWideParameters.h"
#include "Kavex/Rendering/PStructuredBuffer.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"

namespace {

bool IsBound(const char* name) {
  PType* type = PType::FindType(name);
  PClassDescriptor* cls = type ? type->asClassDescriptor() : nullptr;
  return cls && cls->isBound();
}

// What the module loop had done when the engine called the second step.
struct BeforeSecondStep {
  bool called = false;
  std::vector<std::string> boundGL;
  bool neutralBound = false;
  int32_t nullLookupIndex = -2;
};
BeforeSecondStep s_before;
const char* const kGLClasses[] = {"PStencilSideStateGL", "PShaderPassStateGL", "PShaderPassGL", "PCgParameterGL",
                                  "PCgBindingGL", "PCgBindingVpGL", "PCgBindingFpGL", "PSamplerStateGL",
                                  "PShaderParameterDefinitionGL", "PShaderProgramParamsAndStreamsGL",
                                  "PShaderVertexProgramGL", "PShaderFragmentProgramGL", "PDataBlockGL",
                                  "PIndexDataBlockGL", "PMeshSegmentGL", "PTextureBufferGL", "PTexture2DGL",
                                  "PTexture3DGL", "PTextureCubeMapGL", "PStructuredBufferGL", "PRenderTargetGL"};

PResult SecondStepProbe() {
  s_before.called = true;
  for (const char* name : kGLClasses)
    if (IsBound(name)) s_before.boundGL.push_back(name);
  s_before.neutralBound = IsBound("PShaderPass") && IsBound("PShader") && IsBound("PTexture2D") &&
                          IsBound("PSamplerState") && IsBound("PStructuredBuffer") && IsBound("PRenderTarget");
  s_before.nullLookupIndex = PSceneRenderPassType::Find("NULL")->m_lookupIndex;
  return PRendering::Initialize();
}

TEST(RenderingModule, StartsWithTheEngineAndAddsTheCompilerOptionOnce) {
  PRendering::Install();
  // The module's initialize binds the platform-neutral classes and numbers
  // the pass types; the GL back-end classes wait for PRendering::Initialize.
  PEngine::SetRenderingInitializer(&SecondStepProbe);
  ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
  ASSERT_TRUE(s_before.called);
  EXPECT_TRUE(s_before.neutralBound);
  EXPECT_EQ(s_before.boundGL, std::vector<std::string>{});
  EXPECT_EQ(s_before.nullLookupIndex, 7);
  for (const char* name : kGLClasses) EXPECT_TRUE(IsBound(name)) << name;
  EXPECT_NE(PTextureFormatBase::FindByName("RGBA8"), nullptr);
  ASSERT_EQ(PRendering::Initialize(), PE_NOERROR);  // a second call
  int options = 0;
  for (PCgCompilerOption* o = getCgCompilerOptions(CG_PROFILE_ARBVP1); o; o = o->m_next) {
    ++options;
    EXPECT_STREQ(o->m_option, "MaxLocalParams=256");
  }
  EXPECT_EQ(options, 1);
  EXPECT_EQ(getCgCompilerOptions(CG_PROFILE_ARBFP1), nullptr);
  EXPECT_EQ(GetPlatformID(), 0x5043474Cu);

  // Sampler states are reflected: a descriptor-made instance has the defaults.
  auto* descriptor = static_cast<PClassDescriptor*>(PType::FindType("PSamplerState"));
  ASSERT_NE(descriptor, nullptr);
  EXPECT_TRUE(descriptor->isBound());
  alignas(PSamplerState) unsigned char memory[sizeof(PSamplerState)];
  ASSERT_TRUE(descriptor->constructInstance(memory));
  auto* state = reinterpret_cast<PSamplerState*>(memory);
  EXPECT_EQ(state->m_minFilter, 5);
  EXPECT_EQ(state->m_maxLevel, 1024u);
  state->~PSamplerState();

  // Structured buffers: one name 0, not created; copies own their names.
  auto* buffers = static_cast<PClassDescriptor*>(PType::FindType("PStructuredBuffer"));
  ASSERT_NE(buffers, nullptr);
  alignas(PStructuredBuffer) unsigned char bufferMemory[sizeof(PStructuredBuffer)];
  ASSERT_TRUE(buffers->constructInstance(bufferMemory));
  auto* buffer = reinterpret_cast<PStructuredBuffer*>(bufferMemory);
  EXPECT_EQ(buffer->m_bufferNames.getCount(), 1u);
  EXPECT_EQ(buffer->m_bufferNames[0], 0u);
  EXPECT_FALSE(buffer->isCreated());
  buffer->m_bufferNames.resizeWithPreserve(3);
  buffer->m_bufferNames[2] = 7;
  PStructuredBuffer copy(*buffer);
  copy.m_bufferNames[2] = 9;
  EXPECT_EQ(buffer->m_bufferNames[2], 7u);
  buffer->~PStructuredBuffer();

  // The shader and effect classes are bound, the pass types numbered newest
  // first ("NULL" first), the scene-wide ring made.
  for (const char* name : {"PShader", "PShaderPass", "PSceneRenderPass", "PEffect", "PEffectVariant", "PMaterial",
                           "PShaderVertexProgram", "PSceneWideParameterBuffer"}) {
    auto* cls = static_cast<PClassDescriptor*>(PType::FindType(name));
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_TRUE(cls->isBound()) << name;
  }
  // Textures are reflected, and the texture entries point at them.
  auto* texture = static_cast<PClassDescriptor*>(PType::FindType("PTexture2D"));
  ASSERT_NE(texture, nullptr);
  EXPECT_TRUE(texture->isBound());
  PClassDataMember* width = texture->findDataMember("m_width");
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->m_offset, KX_OFFSETOF(PTexture2D, m_width));
  EXPECT_NE(texture->findDataMember("m_buffers"), nullptr);
  EXPECT_NE(texture->findDataMember("m_format"), nullptr);
  PClassDataMember* entry = PShaderParameterCaptureBufferTexture2D::GetClassDescriptor()->findDataMember("m_texture");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->m_type, texture);
  // The text module's seven come first (newest), then the engine's seven.
  EXPECT_EQ(PSceneRenderPassType::Find("RenderText_SoftEdgesAndGlow")->m_lookupIndex, 0);
  EXPECT_EQ(PSceneRenderPassType::Find("NULL")->m_lookupIndex, 7);
  EXPECT_EQ(PSceneRenderPassType::Find("Opaque")->m_lookupIndex, 13);
  EXPECT_EQ(PEffectVariant::GetSceneRenderPassLookupCount(), 14u);
  // The render-target classes: the two neutral ones with the module, the GL
  // part with the back end.
  for (const char* name : {"PRenderTargetBase", "PRenderTargetGL", "PRenderTarget"}) {
    auto* cls = static_cast<PClassDescriptor*>(PType::FindType(name));
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_TRUE(cls->isBound()) << name;
  }
  EXPECT_EQ(PSceneWideParameters::Get().m_bufferCount, 16u);
  // A second initialize finds the format names taken: 18 at once, the
  // scene-wide ring in use left as it was.
  PSceneWideParameters& sceneWide = PSceneWideParameters::Get();
  const unsigned char* ring = sceneWide.m_parameterBuffers;
  sceneWide.m_currentBuffer = 3;
  sceneWide.m_parameterBuffers[0] = 0xAB;
  EXPECT_EQ(PUtilityRendering::GetModule().initialize(), PE_NAME_EXISTS);
  EXPECT_EQ(sceneWide.m_parameterBuffers, ring);
  EXPECT_EQ(sceneWide.m_currentBuffer, 3u);
  EXPECT_EQ(sceneWide.m_parameterBuffers[0], 0xAB);
  EXPECT_NE(PTextureFormatBase::FindByName("RGBA8"), nullptr);
  ASSERT_EQ(PEngine::Terminate(), PE_NOERROR);
  EXPECT_EQ(PSceneWideParameters::Get().m_bufferCount, 0u);
}

}  // namespace
