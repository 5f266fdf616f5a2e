// The engine modules the program makes: in the module list before the engine
// starts, in the order the engine initialises them, and the dynamic-geometry
// module's modifiers registered once it has started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineModules.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/DynamicGeometry/PModifier.h"

namespace {

const void* Modifier(const char* name) { return PDynamicGeometry::PModifier::GetType()->getSemanticForString(name); }

TEST(ProgramModules, TheDynamicGeometryModuleIsInitialisedAfterTheOthers) {
  MakeEngineModules();
  std::vector<std::string> names;
  for (PUtility* m = PUtility::s_utilityList; m; m = m->m_next) names.push_back(m->m_name);
  EXPECT_EQ(names, (std::vector<std::string>{"Sprite", "Geometry", "Serialization", "DynamicGeometry"}));

  PEngine::SetWorkerThreadCount(0);
  ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
  for (const char* name : {"Skin", "SkinVertexLocal", "Morph22", "Morph44"})
    EXPECT_NE(Modifier(name), nullptr) << name;
  EXPECT_NE(PType::FindType("PModifierNetwork"), nullptr);
  PEngine::Terminate();
  EXPECT_EQ(Modifier("Skin"), nullptr);
}

}  // namespace
