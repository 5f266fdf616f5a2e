// The program's start-up (its steps before the engine, then the engine's)
// against the engine's bindings: every reflected type and script method the
// engine's sources bind (the table the build reads from them) is found by
// name afterwards, the classes the engine binds before its modules are in
// place when the first module starts, and the pass-type list holds the
// thirty types in their order.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "CompiledGame.h"
#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"

namespace {

struct BindingRow {
  const char* type;
  const char* method;  // null: the type itself
  const char* file;
};
const BindingRow kBindings[] = {
#include "EngineBindings.inc"
};

// Where the classes bound lazily (not at start-up) are defined.
const char kLazilyBound[] = "KavexEngine/Framework/";

// Classes the engine binds before its modules' start-up (in this order;
// "PBase" is bound first too, but entered in the type table only after the
// thread pool's start).
const char* const kBoundBeforeModules[] = {
    "PNamespace",         "PClassMember",        "PClassDataMemberDynamic", "PClassDescriptor",
    "PClassDescriptorDynamic", "PCluster", "PEntity",  "PComponent", "PWorldMatrix", "PCamera",
    "PCameraPerspective", "PCameraOrthographic", "PString", "PAssetReference", "PAssetReferenceImport",
    "PTypedObject", "PClusterDependencyList", "PInstancesComponent", "PRandomGenerator", "PTimer"};

// A module spliced in at the head of the list: it notes which of those
// classes are missing when the modules start.
struct FirstModule : PUtility {
  FirstModule() : PUtility("probe", 0) {}
  PResult initialize() override {
    for (const char* name : kBoundBeforeModules) {
      PType* type = PType::FindType(name);
      PClassDescriptor* cls = type ? type->asClassDescriptor() : nullptr;
      if (!cls || !cls->isBound()) missing.push_back(name);
    }
    ran = true;
    return PE_NOERROR;
  }
  std::vector<std::string> missing;
  bool ran = false;
};

class EngineRegistration : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static FirstModule first;
    s_first = &first;
    s_application = MakeGameApplication().release();
    PEngine::SetWorkerThreadCount(0);
    ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
  }
  static void TearDownTestSuite() {
    PEngine::Terminate();
    delete s_application;
  }
  static bool InTable(const char* type, const char* method) {
    for (const BindingRow& row : kBindings)
      if (std::strcmp(row.type, type) == 0 &&
          (method ? row.method && std::strcmp(row.method, method) == 0 : row.method == nullptr))
        return true;
    return false;
  }
  static FirstModule* s_first;
  static GameApplication* s_application;
};
FirstModule* EngineRegistration::s_first = nullptr;
GameApplication* EngineRegistration::s_application = nullptr;

TEST_F(EngineRegistration, EveryBoundTypeAndScriptMethodIsFoundByName) {
  ASSERT_GT(std::size(kBindings), 150u);  // the scan found the engine's bindings
  std::vector<std::string> missing;
  size_t lazy = 0;
  for (const BindingRow& row : kBindings) {
    // The framework's classes are bound lazily in this program: the game's
    // application binds none of them before the engine starts (their
    // descriptors serve the input layer as type identities).
    if (std::strncmp(row.file, kLazilyBound, std::strlen(kLazilyBound)) == 0) {
      ++lazy;
      continue;
    }
    PType* type = PType::FindType(row.type);
    PClassDescriptor* cls = type ? type->asClassDescriptor() : nullptr;
    if (!type)
      missing.push_back(std::string(row.type) + " (" + row.file + ")");
    else if (row.method && (!cls || (!cls->findMethod(row.method) && !cls->findStaticFunction(row.method))))
      missing.push_back(std::string(row.type) + "." + row.method + " (" + row.file + ")");
  }
  EXPECT_EQ(missing, std::vector<std::string>());
  EXPECT_LT(lazy, std::size(kBindings) / 4);
}

// The names the scan must hold: what was never registered, bound or found
// by name in the program's start-up before.
TEST_F(EngineRegistration, TheTableHoldsTheOnceMissingBindings) {
  struct Name {
    const char* type;
    const char* method;
  };
  const Name names[] = {
      {"PEntity", nullptr},
      {"PInstancesComponent", nullptr},
      {"PInstancesComponent", "getInstances"},
      {"PInstancesComponent", "getInstance"},
      {"PInstancesComponent", "getInstanceCount"},
      {"PInstancesComponent", "getInstanceOfType"},
      {"PRenderTargetBase", nullptr},
      {"PRenderTargetGL", nullptr},
      {"PRenderTarget", nullptr},
      {"PMeshInstance", "setVisibilityFromAnimation"},
      {"PMeshInstance", "getLocalToWorldMatrix"},
      {"PMeshInstance", "getBounds"},
      {"PMeshInstance", "getMesh"},
      {"PTextureCommonBase", "getFormatName"},
      {"Kavex::PRendering::PSamplerStateBase::PSamplerStateFilterFormatType", nullptr},
      {"Kavex::PRendering::PSamplerStateBase::PSamplerStateWrapFormatType", nullptr},
  };
  for (const Name& n : names) EXPECT_TRUE(InTable(n.type, n.method)) << n.type << " " << (n.method ? n.method : "");
  for (const char* setter : {"setMinFilter", "setMagFilter", "setWrapS", "setWrapT", "setWrapR", "setLodBias",
                             "setMaxAnisotropy", "setBorderColor", "setBaseLevel", "setMaxLevel", "setEnableCompare"})
    EXPECT_TRUE(InTable("PSamplerStateBase", setter)) << setter;
}

TEST_F(EngineRegistration, TheCoreAndSceneClassesAreBoundBeforeTheModulesStart) {
  ASSERT_TRUE(s_first->ran);
  EXPECT_EQ(s_first->missing, std::vector<std::string>());
}

TEST_F(EngineRegistration, ThePassTypeListHoldsTheTextTheBuiltInAndTheGameTypesInOrder) {
  const std::vector<std::string> expected = {
      "RenderText_SoftEdgesAndGlow", "RenderText_SoftEdgesAndShadow", "RenderText_SoftEdgesAndOutline",
      "RenderText_SoftEdges", "RenderText_HardEdges", "RenderText_AlphaTest", "RenderText_AlphaBlend",
      "NULL", "DeferredRender", "ZPrePass", "ShadowTransparent", "Shadow", "Transparent", "Opaque",
      "KV_BackgroundTiles", "KV_TextureAtlas", "KV_CowMaskBlendSubtractive", "KV_CowMaskBlendAdditive",
      "KV_CowMaskBlendNormal", "KV_CowMaskBlendSubtractiveDepth", "KV_CowMaskBlendAdditiveDepth",
      "KV_CowMaskBlendNormalDepth", "KV_BlendSubtractive", "KV_BlendAdditive", "KV_BlendNormal",
      "KV_BlendSubtractiveDepth", "KV_BlendAdditiveDepth", "KV_BlendNormalDepth", "KV_OpaquePassNormal",
      "KV_OpaquePassCowMask"};
  std::vector<std::string> listed;
  std::set<int32_t> indices;
  for (PSceneRenderPassType* t = PSceneRenderPassType::GetFirstRegistered(); t; t = t->m_next) {
    listed.push_back(t->m_name);
    EXPECT_EQ(t->m_isDynamic, 0u) << t->m_name;
    EXPECT_EQ(PSceneRenderPassType::Find(t->m_name), t) << t->m_name;
    indices.insert(t->m_lookupIndex);
  }
  EXPECT_EQ(listed, expected);
  // The rendering start-up numbered each of them once.
  EXPECT_EQ(indices.size(), expected.size());
  EXPECT_EQ(indices.count(-1), 0u);
}

}  // namespace
