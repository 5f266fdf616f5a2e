// The updated game program.
#include <memory>

#include "Kavex/Framework/PFrameworkClasses.h"
#include "Kavex/Framework/PInputSemantics.h"
#include "Kavex/Framework/PProgram.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Rendering/PRendering.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "Kavex/Gameplay/PTrigger.h"
#include "velmora/DebugLog.h"
#include "velmora/GameApplication.h"
#include "velmora/GameManagers.h"
#include "velmora/GameTestSwitches.h"
#include "CompiledGame.h"
#include "EngineModules.h"

int main(int argc, char** argv) {
  // The test switches (KXGAME_TEST_*): a bad one stops the run before it
  // starts, with the reason on standard error; the status is still 0.
  if (!InstallGameTestSwitches()) return 0;
  // What other builds do in static initialisers, in one fixed order: the
  // scene pass names, the rendering module (the engine's pass types after
  // the game's), the input semantics, the game application, then the
  // framework's class descriptors (made, not bound). The engine modules the
  // cluster manager relies on join the module list first: a module made
  // after PEngine::Initialize is never initialised, and without the
  // serialization module no cluster (the effects among them) loads; the
  // dynamic-geometry module lets clusters hold modifier networks.
  MakeEngineModules();
  RegisterScenePassTypes();
  PRendering::Install();
  RegisterInputSemantics();
  auto application = std::make_unique<GameApplication>();
  RegisterFrameworkClasses();
  // Triggers, receivers and quarries are bound at their place by the engine's
  // start-up (PEngine::Initialize, inside the program run below).
  PGameplay::Install();
  // The managers that exist, made and destroyed where the application asks.
  auto managers = std::make_unique<GameManagers>(*application);
  InstallCompiledGame(*managers);
  GameFrameHost* previous = SetGameFrameHost(managers.get());
  const int status = RunApplicationProgram(argc, argv, *application);
  SetGameFrameHost(previous);
  RemoveGameTestSwitches();
  managers.reset();
  application.reset();
  CloseDebugLog();
  return status;
}
