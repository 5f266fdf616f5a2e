// The updated game program.
#include <memory>

#include "Kavex/Framework/PFrameworkClasses.h"
#include "Kavex/Framework/PInputSemantics.h"
#include "Kavex/Framework/PProgram.h"
#include "Kavex/Gameplay/PTrigger.h"
#include "velmora/DebugLog.h"
#include "velmora/GameApplication.h"
#include "velmora/GameManagers.h"

int main(int argc, char** argv) {
  // What other builds do in static initialisers, in one fixed order: the
  // scene pass names, the input semantics, the game application, then the
  // framework's class descriptors (made, not bound).
  RegisterScenePassTypes();
  RegisterInputSemantics();
  auto application = std::make_unique<GameApplication>();
  RegisterFrameworkClasses();
  // Triggers, receivers and quarries are bound at their place by the engine's
  // start-up (PEngine::Initialize, inside the program run below).
  PGameplay::Install();
  // The managers that exist, made and destroyed where the application asks.
  auto managers = std::make_unique<GameManagers>(*application);
  GameFrameHost* previous = SetGameFrameHost(managers.get());
  const int status = RunApplicationProgram(argc, argv, *application);
  SetGameFrameHost(previous);
  managers.reset();
  application.reset();
  CloseDebugLog();
  return status;
}
