// The compiled game as the program hands it to the managers: the runtime's
// compiled-game service, the save-file loading script, and the online
// managers' cloud sync as the title menu's starter.
#include "CompiledGame.h"

#include <memory>
#include <string>

#include "velmora/GameTestSwitches.h"
#include "vgame/FrameTrace.h"
#include "vgame/Install.h"
#include "vgame/MenuServices.h"
#include "vgame/Scripts.h"
#include "vgm/CloudSync.h"

namespace {

void LoadSaveFiles(vrt::InstanceVariableTable* self) {
  vgame::scripts::LoadSaveFiles(self, nullptr, vgame::Args());
}

void StartCloudSync(vgame::Self caller) { vgm::StartCloudSync(caller); }

}  // namespace

void InstallCompiledGame(GameManagers& managers) {
  GameManagers::CompiledGame game;
  game.service = &vgame::Service();
  game.loadSaveFiles = &LoadSaveFiles;
  managers.SetCompiledGame(game);
  vgame::SetCloudSyncStarter(&StartCloudSync);
  // The test switches count the game's frames from the first frame in which a
  // room runs, and KXGAME_TEST_TRACE gets the frame summary gamesim writes.
  SetGameTestFrameGate([&managers] { return managers.HasCurrentRoom(); });
  SetGameTestTraceSource([&managers, trace = std::make_shared<vgame::FrameTrace>()](int64_t frame, std::string& line) {
    if (!managers.HasCurrentRoom()) return false;
    line = trace->Next(static_cast<int>(frame));
    return !line.empty();
  });
}
