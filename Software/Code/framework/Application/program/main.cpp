// The updated game program.
#include <memory>

#include "Kavex/Framework/PProgram.h"
#include "Kavex/Geometry/PGeometryModule.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "Kavex/Serialization/PUtilitySerialization.h"
#include "velmora/DebugLog.h"
#include "velmora/GameApplication.h"
#include "velmora/GameManagers.h"
#include "velmora/GameTestSwitches.h"
#include "CompiledGame.h"

int main(int argc, char** argv) {
  // The test switches (KXGAME_TEST_*): a bad one stops the run before it
  // starts, with the reason on standard error; the status is still 0.
  if (!InstallGameTestSwitches()) return 0;
  // The engine's and the framework's pieces, in their fixed order.
  auto application = MakeGameApplication();
  // The managers that exist, made and destroyed where the application asks.
  auto managers = std::make_unique<GameManagers>(*application);
  InstallCompiledGame(*managers);
  GameFrameHost* previous = SetGameFrameHost(managers.get());
  // Without the data it needs the program says so and ends with status 1.
  application->RequireGameData(true);
  int status = RunApplicationProgram(argc, argv, *application);
  if (application->HasDataFault()) {
    application->ShowDataFault();
    if (status == 0) status = 1;
  }
  SetGameFrameHost(previous);
  RemoveGameTestSwitches();
  managers.reset();
  application.reset();
  CloseDebugLog();
  return status;
}
