// Members that clusters and scripts reach: the material set's materials, a
// light's world matrix and shadow caster, a parameter buffer's variant and an
// attach point's three members, as the geometry and rendering modules bind
// them; descriptor-made parameter buffers and attach points; the names of the
// parameter type codes; a cluster holding a material set and a light.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Kavex/Core/PCluster.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Geometry/PLOD.h"
#include "Kavex/Geometry/PMesh.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Rendering/PEffect.h"
#include "Kavex/Rendering/PLight.h"
#include "Kavex/Rendering/PMeshInstance.h"
#include "Kavex/Rendering/PMeshInstanceBounds.h"
#include "Kavex/Rendering/PParameterBuffer.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Rendering/PShaderParameter.h"
#include "Kavex/Rendering/PShadowCaster.h"
#include "Kavex/Rendering/PWorldMatrix.h"
#include "Kavex/Serialization/PClusterReader.h"
#include "Kavex/Serialization/PSerializationLog.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "clusterwriter/ClusterWriter.h"

using namespace Kavex::PSerialization;
using namespace Kavex::PSerialization::PBinary;

namespace {

class ReflectedMembers : public ::testing::Test {
 protected:
  void SetUp() override {
    PType::RegisterBasicTypes();
    PUtilitySerialization::GetModule().initialize();
    ASSERT_EQ(PGeometry::PUtilityGeometry::GetModule().initialize(), PE_NOERROR);
    // A second start finds its texture formats registered (18).
    const PResult started = PUtilityRendering::GetModule().initialize();
    ASSERT_TRUE(started == PE_NOERROR || started == PE_NAME_EXISTS) << started;
    // The GL back-end classes are the second step's.
    ASSERT_EQ(PRendering::Initialize(), PE_NOERROR);
  }
};

PClassDescriptor* ClassNamed(const char* name) {
  PType* type = PType::FindType(name);
  return type ? type->asClassDescriptor() : nullptr;
}

TEST_F(ReflectedMembers, BoundClassesDeclareTheirMembersInLayoutOrder) {
  constexpr uint32_t kPointer = PClassMember::FlagPointer;
  PType* f = PTypeDefault<float>::GetType();
  struct Member {
    const char* name;
    PType* type;  // the pointee's class for pointers
    uint32_t pointer;
  };
  struct Row {
    const char* cls;
    std::vector<Member> members;  // the class's own, in order
  };
  const Row rows[] = {
      {"PMaterialSet", {{"m_materials", ClassNamed("PSharray<PMaterial *>"), 0}}},
      {"PLight",
       {{"m_color", PReflectedClass<Vector4>::Get(), 0},
        {"m_localToWorldMatrix", PWorldMatrix::GetClassDescriptor(), kPointer},
        {"m_shadowCaster", PShadowCaster::GetClassDescriptor(), kPointer},
        {"m_lightType", PLightType::GetType(), kPointer},
        {"m_innerConeAngle", f, 0},
        {"m_outerConeAngle", f, 0},
        {"m_intensity", f, 0},
        {"m_innerRange", f, 0},
        {"m_outerRange", f, 0}}},
      {"PParameterBuffer",
       {{"m_effectVariant", PEffectVariant::GetClassDescriptor(), kPointer},
        {"m_tweakableShaderParameterDefinitions", ClassNamed("PArray<PShaderParameterDefinition>"), 0}}},
      {"PShaderStreamDefinition",
       {{"m_name", PString::GetClassDescriptor(), 0},
        {"m_dataType", PTypeDefault<PUInt8>::GetType(), 0},
        {"m_renderType", PRenderDataType::GetDescriptor(), kPointer},
        {"m_bufferLoc", ClassNamed("PShaderParameterCaptureBufferLocationSize"), 0},
        {"m_nameHash", PTypeDefault<PUInt16>::GetType(), 0},
        {"m_index", PTypeDefault<PUInt8>::GetType(), 0}}},
      {"PMeshInstanceAttachPoint",
       {{"m_destination", PWorldMatrix::GetClassDescriptor(), kPointer},
        {"m_source", PMeshInstance::GetClassDescriptor(), kPointer},
        {"m_sourceMatrixIndex", PTypeDefault<PUInt32>::GetType(), 0}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cls);
    PClassDescriptor* cls = ClassNamed(row.cls);
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isBound());
    std::vector<std::string> declared, wanted;
    cls->foreachDataMember([&](PClassDataMember* m) { declared.push_back(m->getName()); });
    for (const Member& want : row.members) wanted.push_back(want.name);
    EXPECT_EQ(declared, wanted);
    for (const Member& want : row.members) {
      SCOPED_TRACE(want.name);
      PClassDataMember* member = cls->findOwnDataMember(want.name);
      if (!member || !want.type) {
        ADD_FAILURE() << "no such member, or no such type";
        continue;
      }
      EXPECT_EQ(member->m_type, want.type);
      EXPECT_EQ(member->getFlags() & kPointer, want.pointer);
    }
  }

  // The pass state's constant blend colour is one embedded "Vector4", the
  // first member of the class's own (the cluster layout matches it by type).
  PClassDescriptor* passState = ClassNamed("PShaderPassStateGL");
  ASSERT_NE(passState, nullptr);
  PClassDataMember* firstOwn = nullptr;
  passState->foreachDataMember([&](PClassDataMember* m) {
    if (!firstOwn) firstOwn = m;
  });
  ASSERT_NE(firstOwn, nullptr);
  EXPECT_STREQ(firstOwn->getName(), "m_blendColor");
  EXPECT_EQ(firstOwn->m_type, PReflectedClass<Vector4>::Get());
  EXPECT_EQ(firstOwn->getArrayKind(), uint32_t(PArrayKindNone));
  EXPECT_EQ(firstOwn->getStorageSize(), 16u);

  // The base of the capture-buffer resource entries: a descriptor without
  // default constructor that still builds an unset entry and takes no
  // script value.
  PClassDescriptor* entryBase = ClassNamed("PShaderParameterCaptureBufferTextureBase");
  ASSERT_NE(entryBase, nullptr);
  EXPECT_NE(entryBase->getFlags() & PClassDescriptor::FlagNoDefaultConstructor, 0u);
  EXPECT_EQ(entryBase->getFlags() & PClassDescriptor::FlagAbstract, 0u);
  alignas(PShaderParameterCaptureBufferTextureBase) unsigned char entry[sizeof(PShaderParameterCaptureBufferTextureBase)];
  std::memset(entry, 0x5A, sizeof entry);
  ASSERT_TRUE(entryBase->constructInstance(entry));
  auto* made = reinterpret_cast<PShaderParameterCaptureBufferTextureBase*>(entry);
  EXPECT_EQ(made->m_parameterType, 255u);
  EXPECT_EQ(made->m_textureBufferIndex, 0u);
  EXPECT_EQ(made->m_samplerState, nullptr);
  made->m_textureBufferIndex = 3;
  entryBase->getValueFromScriptContext(nullptr, entry);  // nothing read, nothing written
  EXPECT_EQ(made->m_textureBufferIndex, 3u);

  // Shared arrays of pointers, hidden from scripts where noted, each over a
  // container class of its own whose elements point to the right class.
  struct Pointers {
    PClassDescriptor* cls;
    const char* member;
    const char* container;
    PClassDescriptor* element;
    bool hidden;
  };
  PLODLevel::BindClassDescriptor();
  const Pointers arrays[] = {
      {PMaterialSet::GetClassDescriptor(), "m_materials", "PSharray<PMaterial *>", PMaterial::GetClassDescriptor(),
       true},
      {PLODLevel::GetClassDescriptor(), "m_meshInstances", "PSharray<PMeshInstance *>",
       PMeshInstance::GetClassDescriptor(), false},
  };
  for (const Pointers& a : arrays) {
    SCOPED_TRACE(a.member);
    PClassDataMember* member = a.cls->findOwnDataMember(a.member);
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->getArrayKind(), uint32_t(PArrayKindKavexSharray));
    EXPECT_EQ((member->getFlags() & PClassMember::FlagHidden) != 0, a.hidden);
    ASSERT_NE(member->asArray(), nullptr);
    EXPECT_EQ(member->asArray()->getArrayElementType(), a.element);
    EXPECT_TRUE(member->asArray()->isPointerArray());
    PClassDescriptor* container = ClassNamed(a.container);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(member->m_type, container);
    EXPECT_NE(container->findOwnDataMember("m_count"), nullptr);
    PClassDataMember* elements = container->findOwnDataMember("m_u");
    ASSERT_NE(elements, nullptr);
    EXPECT_EQ(elements->m_type, a.element);
  }
}

TEST_F(ReflectedMembers, DescriptorsBuildParameterBuffersAndAttachPoints) {
  // A parameter buffer is built over the fallback effect variant: its size,
  // the variant, and a view of its tweakable definitions.
  static PEffect effect;
  static PEffectVariant variant(&effect);
  ASSERT_EQ(variant.m_tweakableShaderParameterDefinitions.resize(2), PE_NOERROR);
  variant.m_tweakableParameterBufferSize = 48;
  PClassDescriptor* variants = PEffectVariant::GetClassDescriptor();
  PBase* previous = variants->m_fallbackObject;
  {
    PLogCapture quiet;  // replacing a fallback already handed out is warned about
    variants->setFallbackObject(&variant);
  }
  alignas(16) unsigned char memory[sizeof(PParameterBuffer)];
  ASSERT_TRUE(PParameterBuffer::GetClassDescriptor()->constructInstance(memory));
  auto* buffer = reinterpret_cast<PParameterBuffer*>(memory);
  EXPECT_EQ(buffer->m_parameterBufferSize, 48u);
  EXPECT_EQ(buffer->m_effectVariant, &variant);
  EXPECT_EQ(buffer->m_tweakableShaderParameterDefinitions.m_els, variant.m_tweakableShaderParameterDefinitions.m_els);
  EXPECT_EQ(buffer->m_tweakableShaderParameterDefinitions.m_count, 0x80000002u);
  ASSERT_TRUE(PParameterBuffer::GetClassDescriptor()->destroyInstance(buffer));
  buffer->~PParameterBuffer();  // a view: the variant keeps its definitions
  EXPECT_EQ(variant.m_tweakableShaderParameterDefinitions.getCount(), 2u);
  {
    PLogCapture quiet;
    variants->setFallbackObject(previous);
  }

  // An attach point follows matrix 0 of the fallback mesh instance into the
  // fallback world matrix.
  alignas(16) unsigned char attachMemory[sizeof(PMeshInstanceAttachPoint)];
  std::memset(attachMemory, 0xCD, sizeof attachMemory);
  ASSERT_TRUE(PMeshInstanceAttachPoint::GetClassDescriptor()->constructInstance(attachMemory));
  auto* attach = reinterpret_cast<PMeshInstanceAttachPoint*>(attachMemory);
  ASSERT_NE(attach->m_destination, nullptr);
  ASSERT_NE(attach->m_source, nullptr);
  EXPECT_EQ(static_cast<PBase*>(attach->m_destination), PWorldMatrix::GetClassDescriptor()->getFallbackObject());
  EXPECT_EQ(static_cast<PBase*>(attach->m_source), PMeshInstance::GetClassDescriptor()->getFallbackObject());
  EXPECT_EQ(attach->m_sourceMatrixIndex, 0u);
}

TEST_F(ReflectedMembers, ParameterTypeCodesByName) {
  struct Case {
    const char* name;
    uint8_t code;
  };
  const Case cases[] = {
      {"constant", 64},        {"color", 65},        {"texture", 66},          {"texture3d", 67},
      {"textureCube", 68},     {"custom", 69},       {"unknown", 70},          {"lightColor", 192},
      {"lightPositionCS", 206}, {"globalAmbientColor", 16}, {"shadowTransformArray", 215},
      {"shadowTransform", 211}, {"shadowMap", 217},  {"ditherNoiseTexture", 17}, {"lodBlendValue", 222},
      {"eyeDirectionWS", 0},   {"screenWidthHeightInv", 15}, {"modelviewprojt", 141}, {"boneTransforms", 143},
      {"combinedlightspotcoeff1", 210},
      // Not in the table: "unknown"'s code.
      {"TextureCube", 70},     {"sampler", 70},      {"", 70},                 {nullptr, 70},
  };
  for (const Case& c : cases) EXPECT_EQ(FindShaderParameterType(c.name), c.code) << (c.name ? c.name : "(null)");

  // A shared code answers its first name; codes without a name answer none.
  EXPECT_STREQ(GetShaderParameterTypeName(211), "shadowTransformSplit0");
  EXPECT_STREQ(GetShaderParameterTypeName(217), "shadowMapSplit0");
  EXPECT_STREQ(GetShaderParameterTypeName(70), "unknown");
  for (uint32_t code : {71u, 72u, 73u, 221u, 255u}) EXPECT_EQ(GetShaderParameterTypeName(code), nullptr) << code;

  // 73 named pairs, then one without a name and 70; codes 0 to 17 are
  // named, in order, by the scene-wide parameters' names.
  const PShaderParameterTypeName* table = GetShaderParameterTypeNames();
  int named = 0;
  while (table[named].m_name) ++named;
  EXPECT_EQ(named, 73);
  EXPECT_EQ(table[named].m_parameterType, 70);
  EXPECT_STREQ(table[0].m_name, "constant");
  for (uint32_t code = 0; code <= 17; ++code) EXPECT_NE(GetShaderParameterTypeName(code), nullptr) << code;
}

// Two materials, a world matrix, a shadow caster, a light and a material set
// in the 32-bit layout; the light's type is stored by name.
const std::string kMaterialsAndLight = std::string(kxcw::kWorldMatrixClasses32) + R"(
class PMaterial size=16 align=4
  member m_effectVariant PEffectVariant offset=0 pointer
  member m_parameterBuffer PParameterBuffer offset=4 pointer
end
class PShadowCaster size=8 align=4
  member m_light PLight offset=0 pointer
  member m_zbias float offset=4
end
class Vector4 size=16 align=16
  member m_elements float offset=0 fixed=4
end
class PLight size=48 align=16
  member m_color Vector4 offset=0
  member m_localToWorldMatrix PWorldMatrix offset=16 pointer
  member m_shadowCaster PShadowCaster offset=20 pointer
  member m_lightType PLightType offset=24 pointer
  member m_innerConeAngle float offset=28
  member m_outerConeAngle float offset=32
  member m_intensity float offset=36
  member m_innerRange float offset=40
  member m_outerRange float offset=44
end
class "PSharray<PMaterial *>" size=8 align=4
  member m_count PUInt32 offset=0
  member m_u PMaterial offset=4 pointer dynamic flags=0x40
end
class PMaterialSet size=8 align=4
  member m_materials "PSharray<PMaterial *>" offset=0
end
list PMaterial count=2
end
list PWorldMatrix count=1
  object 0 m_matrix.m_elements[8]=5 m_matrix.m_elements[9]=6 m_matrix.m_elements[10]=7
end
list PShadowCaster count=1
  object 0 m_zbias=0.5
end
list PLight count=1
  object 0 m_color.m_elements[0]=1 m_intensity=2 m_outerRange=30
end
list PMaterialSet count=1 pointers-in-arrays=2
  object 0 m_materials.m_count=2
end
user PLightType text=SpotLight
pointer 3 0 m_localToWorldMatrix target=1:0
pointer 3 0 m_shadowCaster target=2:0
pointer 3 0 m_lightType user=0
pointer 2 0 m_light target=3:0
pointer-array 4 0 m_materials.m_u count=2
pointer 4 0 m_materials.m_u target=0:1 index=0
pointer 4 0 m_materials.m_u target=0:0 index=1
)";

TEST_F(ReflectedMembers, ALoadedClusterHoldsAMaterialSetAndALight) {
  kxcw::ClusterDesc desc;
  std::string error;
  ASSERT_TRUE(kxcw::ParseDescription(kMaterialsAndLight, desc, error)) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(kxcw::WriteCluster(desc, bytes, error)) << error;
  PLogCapture log;
  PCluster cluster;
  PStreamReaderMemory stream(bytes.data(), uint32_t(bytes.size()));
  ASSERT_EQ(loadClusterFromStream(stream, cluster), PE_NOERROR) << log.text;
  std::vector<PInstanceList*> lists;
  for (PInstanceList* l : PListRange<PInstanceList>(cluster.getInstanceLists())) lists.push_back(l);
  ASSERT_EQ(lists.size(), 5u) << log.text;
  auto* world = PFromBase<PWorldMatrix>(lists[1]->getObject(0));
  auto* caster = PFromBase<PShadowCaster>(lists[2]->getObject(0));
  auto* light = PFromBase<PLight>(lists[3]->getObject(0));
  auto* set = PFromBase<PMaterialSet>(lists[4]->getObject(0));
  ASSERT_TRUE(world && caster && light && set) << log.text;

  EXPECT_EQ(light->m_localToWorldMatrix, world) << log.text;
  EXPECT_EQ(light->m_shadowCaster, caster) << log.text;
  EXPECT_EQ(caster->m_light, light);
  EXPECT_EQ(light->m_lightType, &PLightType::s_spotLight);
  EXPECT_EQ(light->m_color.m_elements[0], 1.0f);
  EXPECT_EQ(light->m_intensity, 2.0f);
  EXPECT_EQ(light->m_outerRange, 30.0f);
  const float* translation = reinterpret_cast<const float*>(&world->m_matrix) + 8;
  EXPECT_EQ(translation[2], 7.0f);

  ASSERT_EQ(set->getCount(), 2u) << log.text;
  EXPECT_EQ(static_cast<PBase*>(set->get(0)), lists[0]->getObject(1)) << log.text;
  EXPECT_EQ(static_cast<PBase*>(set->get(1)), lists[0]->getObject(0)) << log.text;
  EXPECT_EQ(log.text.find("ointer fixup"), std::string::npos) << log.text;
}

}  // namespace
