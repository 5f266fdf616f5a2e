// The engine's own module objects, listed by linking their libraries in the
// engine's fixed order, start and stop with the engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/DynamicGeometry/PUtilityDynamicGeometry.h"
#include "Kavex/Rendering/PDynamicMeshInstance.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Rendering/PScene.h"
#include "Kavex/Scripting/PUtilityScripting.h"
#include "Kavex/Serialization/PUtilitySerialization.h"

namespace {

std::vector<std::string> ModuleNames() {
  std::vector<std::string> names;
  for (PUtility* m = PUtility::s_utilityList; m; m = m->m_next) {
    names.push_back(m->m_name);
    EXPECT_EQ(m->m_order, 255u) << m->m_name;
  }
  return names;
}

TEST(EngineModules, StartUpOrderListAndRepeatedInitialize) {
  // Linked, the libraries have listed their modules already (in the order of
  // docs/core-startup.md); asking for them again adds nothing.
  const std::vector<std::string> listed = {"Text",      "Sprite", "Serialization", "Scripting",      "Scene",
                                           "Rendering", "LOD",    "Geometry",      "DynamicGeometry"};
  EXPECT_EQ(ModuleNames(), listed);
  PDynamicGeometry::PUtilityDynamicGeometry::GetModule();
  PRendering::Install();
  PScene::PUtilityScene::GetModule();
  PScripting::PUtilityScripting::GetModule();
  Kavex::PSerialization::PUtilitySerialization::GetModule();
  EXPECT_EQ(ModuleNames(), listed);

  PEngine::SetWorkerThreadCount(0);
  ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
  for (const char* name : {"PNode", "PEntity", "PComponent", "PWorldMatrix", "PCamera", "PCameraOrthographic",
                           "PInstancesComponent", "PScript", "PScheduler", "POccluderGeometryObject",
                           "POccluderGeometryInstance"})
    EXPECT_NE(PType::FindType(name), nullptr) << name;

  // The rendering start-up binds both dynamic mesh instance classes; a
  // descriptor-made instance of either kind instantiates the fallback object
  // of the modifier-network mesh class.
  auto* networkMesh = static_cast<PClassDescriptor*>(PType::FindType("PModifierNetworkDynamicMesh"));
  ASSERT_NE(networkMesh, nullptr);
  PBase* fallbackMesh = networkMesh->getFallbackObject();
  ASSERT_NE(fallbackMesh, nullptr);
  for (const char* name : {"PDynamicMeshInstance", "PModifierNetworkDynamicMeshInstance"}) {
    SCOPED_TRACE(name);
    auto* cls = static_cast<PClassDescriptor*>(PType::FindType(name));
    ASSERT_NE(cls, nullptr);
    EXPECT_TRUE(cls->isBound());
    alignas(16) unsigned char memory[sizeof(PModifierNetworkDynamicMeshInstance)];
    ASSERT_TRUE(cls->constructInstance(memory));
    auto* instance = reinterpret_cast<PDynamicMeshInstance*>(memory);
    EXPECT_EQ(static_cast<PBase*>(instance->m_dynamicMesh), fallbackMesh);
    cls->destroyInstance(reinterpret_cast<PBase*>(memory));
  }
  auto* networkInstance = static_cast<PClassDescriptor*>(PType::FindType("PModifierNetworkDynamicMeshInstance"));
  EXPECT_STREQ(networkInstance->getParent()->getName(), "PDynamicMeshInstance");
  EXPECT_NE(networkInstance->findOwnDataMember("m_modifierNetworkInstances"), nullptr);

  // A module's initialize may run again: nothing is declared twice.
  PClassDescriptor* node = PScene::PNode::GetClassDescriptor();
  const size_t members = node->m_dataMembers.count();
  const uint32_t classes = PClassDescriptor::GetClassCount();
  // (Rendering and DynamicGeometry answer 18 for their already registered
  // formats and modifiers; they register nothing either.)
  for (PUtility* m = PUtility::s_utilityList; m; m = m->m_next) {
    const PResult r = m->initialize();
    const std::string name = m->m_name;
    if (name == "Scene" || name == "Scripting" || name == "Serialization") {
      EXPECT_EQ(r, PE_NOERROR) << name;
    }
  }
  EXPECT_EQ(node->m_dataMembers.count(), members);
  EXPECT_EQ(PClassDescriptor::GetClassCount(), classes);
  EXPECT_EQ(PEngine::Terminate(), PE_NOERROR);
}

}  // namespace
