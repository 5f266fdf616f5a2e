// The program's engine modules: linking the program's libraries puts all nine
// in the module list before main, in the engine's fixed order; the program's
// start-up (its steps before the engine, then the engine's) initialises them
// in that order, each module's types and classes are then found by name, and
// the engine's shut-down terminates them in the same order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CompiledGame.h"
#include "Kavex/Core/PClassDescriptor.h"
#include "Kavex/Core/PEngine.h"
#include "Kavex/DynamicGeometry/PModifier.h"
#include "Kavex/Geometry/PLOD.h"
#include "Kavex/Geometry/PRenderDataType.h"
#include "Kavex/Scripting/PUtilityScripting.h"

namespace {

const std::vector<std::string> kListOrder = {"Text",  "Sprite",    "Serialization", "Scripting",      "Scene",
                                             "Rendering", "LOD", "Geometry",      "DynamicGeometry"};

std::vector<std::string> ListedNames() {
  std::vector<std::string> names;
  for (PUtility* m = PUtility::s_utilityList; m; m = m->m_next) names.push_back(m->m_name);
  return names;
}

// A recorder spliced into the list right behind one module: the walks reach
// it just after that module, so it notes the module's name, and whether the
// module's classes were in place at that moment.
struct Probe : PUtility {
  Probe() : PUtility("probe", 255) {}
  PResult initialize() override {
    Walk().push_back("init " + std::string(m_after->m_name) + (Found(m_classes) ? "" : " (classes missing)"));
    return PE_NOERROR;
  }
  PResult terminate() override {
    Walk().push_back("term " + std::string(m_after->m_name));
    return PE_NOERROR;
  }
  static bool Found(const std::vector<const char*>& names) {
    for (const char* name : names)
      if (!PType::FindType(name)) return false;
    return true;
  }
  static std::vector<std::string>& Walk() {
    static std::vector<std::string> walk;
    return walk;
  }
  void spliceBehind(PUtility* module, std::vector<const char*> classes) {
    PUtility::s_utilityList = m_next;  // constructed at the head
    m_next = module->m_next;
    module->m_next = this;
    m_after = module;
    m_classes = std::move(classes);
  }
  PUtility* m_after = nullptr;
  std::vector<const char*> m_classes;
};

// What each module registers, by name.
std::vector<const char*> ClassesOf(const std::string& module) {
  if (module == "Text") return {"PBitmapFont", "PBitmapFontCharInfo"};
  if (module == "Sprite")
    return {"PSpriteCollection", "PSpriteAttributes", "PSubTextureInfo", "PTextureAtlasInfo", "PSpriteAnimationInfo"};
  if (module == "Serialization") return {"PClusterHeaderBase", "PClusterHeaderGL", "PClusterHeader"};
  if (module == "Scripting") return {"PScript", "PScheduler", "PAsyncProcessHeader", "PClassCallableMethodScript"};
  if (module == "Scene") return {"PNode"};
  if (module == "Rendering") return {"PTexture2D", "PLight", "PParameterBuffer", "PMeshInstance"};
  if (module == "LOD") return {"PLODMetricType", "PLODBlendType", "PLODLevel", "PLODGroup"};
  if (module == "Geometry") return {"PMesh", "PMeshSegment", "PShape", "PVertexStream", "PRenderDataType"};
  if (module == "DynamicGeometry") return {"PModifierNetwork"};
  return {};
}

TEST(ProgramModules, AllNineStartAndStopInTheListOrder) {
  // Before main: the nine, in the list's order, whatever order their units'
  // static initialisers ran in.
  ASSERT_EQ(ListedNames(), kListOrder);
  for (PUtility* m = PUtility::s_utilityList; m; m = m->m_next) EXPECT_EQ(m->m_order, 255u) << m->m_name;
  for (const std::string& name : kListOrder)
    for (const char* cls : ClassesOf(name)) EXPECT_EQ(PType::FindType(cls), nullptr) << cls << " before start-up";

  std::vector<PUtility*> modules;
  for (PUtility* m = PUtility::s_utilityList; m; m = m->m_next) modules.push_back(m);
  std::vector<std::unique_ptr<Probe>> probes;
  for (PUtility* module : modules) {
    probes.push_back(std::make_unique<Probe>());
    probes.back()->spliceBehind(module, ClassesOf(module->m_name));
  }

  auto application = MakeGameApplication();
  PEngine::SetWorkerThreadCount(0);
  ASSERT_EQ(PEngine::Initialize(), PE_NOERROR);
  std::vector<std::string> expected;
  for (const std::string& name : kListOrder) expected.push_back("init " + name);
  EXPECT_EQ(Probe::Walk(), expected);

  // Afterwards: every module's classes, the scripting module's libraries
  // and the modifiers of dynamic geometry.
  for (const std::string& name : kListOrder)
    for (const char* cls : ClassesOf(name)) EXPECT_NE(PType::FindType(cls), nullptr) << cls << " of " << name;
  EXPECT_NE(PLODGroup::GetClassDescriptor()->findMethod("getLocalToWorldMatrix"), nullptr);
  EXPECT_EQ(PScripting::PUtilityScripting::GetLibraryCount(), 3u);
  EXPECT_NE(PScripting::PUtilityScripting::FindLibrary("coroutine"), nullptr);
  EXPECT_NE(PDynamicGeometry::PModifier::GetType()->getSemanticForString("Skin"), nullptr);
  EXPECT_NE(PRenderDataType::GetDescriptor()->getSemanticForString("ST"), nullptr);

  Probe::Walk().clear();
  EXPECT_EQ(PEngine::Terminate(), PE_NOERROR);
  expected.clear();
  for (const std::string& name : kListOrder) expected.push_back("term " + name);
  EXPECT_EQ(Probe::Walk(), expected);
  EXPECT_EQ(PScripting::PUtilityScripting::GetLibraryCount(), 0u);
  EXPECT_EQ(PDynamicGeometry::PModifier::GetType()->getSemanticForString("Skin"), nullptr);
  EXPECT_EQ(PRenderDataType::GetDescriptor()->getSemanticForString("ST"), nullptr);
}

}  // namespace
