// The compiled game as the program hands it to the managers: the runtime's
// compiled-game service, the save-file loading script, the online managers'
// cloud sync as the title menu's starter, and the application's localisation
// table as the game's texts.
#include "CompiledGame.h"

#include <memory>
#include <string>

#include "EngineModules.h"
#include "Kavex/Framework/PFrameworkClasses.h"
#include "Kavex/Framework/PInputSemantics.h"
#include "Kavex/Gameplay/PTrigger.h"
#include "Kavex/Rendering/PRendering.h"
#include "velmora/GameApplication.h"
#include "velmora/GameTestSwitches.h"
#include "vgame/CreationCode.h"
#include "vgame/FrameTrace.h"
#include "vgame/Install.h"
#include "vgame/MenuServices.h"
#include "vgame/Scripts.h"
#include "vgame/Support.h"
#include "vgm/CloudSync.h"
#include "vgm/LocalizationTable.h"

namespace {

void LoadSaveFiles(vrt::InstanceVariableTable* self) {
  vgame::scripts::LoadSaveFiles(self, nullptr, vgame::Args());
}

void StartCloudSync(vgame::Self caller) { vgm::StartCloudSync(caller); }

// The text of an id in the configured language (loaded at start-up, before
// the loading thread, and only read afterwards); none without the table.
void LocalizedText(vrt::ValueHandle& out, int32_t id) {
  GameApplication* application = GameApplication::Get();
  const vgm::LocalizationTable* texts = application ? application->GetLocalization() : nullptr;
  if (texts != nullptr) texts->MakeStringValue(out, id);
}

}  // namespace

void InstallCompiledGame(GameManagers& managers) {
  GameManagers::CompiledGame game;
  game.service = &vgame::Service();
  game.loadSaveFiles = &LoadSaveFiles;
  managers.SetCompiledGame(game);
  // Nothing reads the stubs' trace here: kept, it grew by every call.
  vgame::SetStubsRecorded(false);
  vgame::SetCloudSyncStarter(&StartCloudSync);
  // Without it every text of the game (the title's menu rows among them)
  // read as the empty string.
  vgame::SetTextSource(&LocalizedText);
  // The test switches count the game's frames from the first frame in which a
  // room runs, and KXGAME_TEST_TRACE gets the frame summary gamesim writes.
  SetGameTestFrameGate([&managers] { return managers.HasCurrentRoom(); });
  SetGameTestTraceSource([&managers, trace = std::make_shared<vgame::FrameTrace>()](int64_t frame, std::string& line) {
    if (!managers.HasCurrentRoom()) return false;
    line = trace->Next(static_cast<int>(frame));
    return !line.empty();
  });
}

std::unique_ptr<GameApplication> MakeGameApplication() {
  MakeEngineModules();
  RegisterScenePassTypes();
  PRendering::Install();
  RegisterInputSemantics();
  auto application = std::make_unique<GameApplication>();
  RegisterFrameworkClasses();
  PGameplay::Install();
  return application;
}
