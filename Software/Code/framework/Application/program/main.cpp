// The updated game program.
#include <memory>

#include "Kavex/Framework/PInputSemantics.h"
#include "Kavex/Framework/PProgram.h"
#include "velmora/DebugLog.h"
#include "velmora/GameApplication.h"

int main(int argc, char** argv) {
  // What other builds do in static initialisers, in one fixed order: the
  // scene pass names, the input semantics, then the game application (the
  // framework's class descriptors follow here once they exist).
  RegisterScenePassTypes();
  RegisterInputSemantics();
  auto application = std::make_unique<GameApplication>();
  const int status = RunApplicationProgram(argc, argv, *application);
  application.reset();
  CloseDebugLog();
  return status;
}
