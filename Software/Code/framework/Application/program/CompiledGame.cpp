// The compiled game as the program hands it to the managers: the runtime's
// compiled-game service, the save-file loading script, the online managers'
// cloud sync as the title menu's starter and their achievement statistics and
// text hooks as the game's achievement service, and the application's
// localisation table as the game's texts.
#include "CompiledGame.h"

#include <memory>
#include <string>

#include "Kavex/Framework/PFrameworkClasses.h"
#include "Kavex/Framework/PInputSemantics.h"
#include "Kavex/Gameplay/PTrigger.h"
#include "Kavex/Rendering/PRendering.h"
#include "velmora/GameApplication.h"
#include "velmora/GameTestSwitches.h"
#include "vgame/AchievementServices.h"
#include "vgame/CreationCode.h"
#include "vgame/FrameTrace.h"
#include "vgame/TestWalk.h"
#include "vgame/Install.h"
#include "vgame/MenuServices.h"
#include "vgame/Scripts.h"
#include "vgm/Achievements.h"
#include "vgame/Support.h"
#include "vgm/CloudSync.h"
#include "vgm/LocalizationTable.h"
#include "vgm/OnlineService.h"

namespace {

void LoadSaveFiles(vrt::InstanceVariableTable* self) {
  vgame::scripts::LoadSaveFiles(self, nullptr, vgame::Args());
}

void StartCloudSync(vgame::Self caller) { vgm::StartCloudSync(caller); }

// The achievement scripts' calls on the online managers. The statistics live
// from the managers' "CAchievement::Initialize" to the achievements' release;
// outside that, and for the counters' file without the file-handle table, a
// call does nothing. Every call answers 1, as the statistics do.
class ProgramAchievements : public vgame::AchievementService {
 public:
  explicit ProgramAchievements(GameManagers& managers) : m_managers(managers) {}
  int32_t UnlockOnce(const vrt::ScriptString& key) override {
    vgm::AchievementStats* stats = m_managers.GetAchievementStats();
    return stats != nullptr ? stats->UnlockOnce(key) : 1;
  }
  int32_t AddProgress(const vrt::ScriptString& statistic, int32_t amount) override {
    vgm::AchievementStats* stats = m_managers.GetAchievementStats();
    return stats != nullptr ? stats->AddProgress(statistic, amount) : 1;
  }
  int32_t SaveProgress() override {
    vgm::AchievementStats* stats = m_managers.GetAchievementStats();
    GameApplication* application = GameApplication::Get();
    vgm::FileHandleTable* files = application != nullptr ? application->GetFileHandleTable() : nullptr;
    return stats != nullptr && files != nullptr ? stats->SaveProgress(*files) : 1;
  }
  int32_t PostAchievementText(const vrt::ScriptString& text) override {
    vgm::PostAchievementServiceText(text);
    return 1;
  }
  int32_t PostOnlineText(const vrt::ScriptString& text) override {
    vgm::PostOnlineServiceText(text);
    return 1;
  }

 private:
  GameManagers& m_managers;
};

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
  // One service for the program's managers (a later install replaces it).
  static std::unique_ptr<ProgramAchievements> achievements;
  auto service = std::make_unique<ProgramAchievements>(managers);
  vgame::SetAchievementService(service.get());
  achievements = std::move(service);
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
  SetGameTestWalker([&managers, walk = std::make_shared<vgame::TestWalk>()](int64_t frame) {
    return managers.HasCurrentRoom() && walk->Step(frame);
  });
}

std::unique_ptr<GameApplication> MakeGameApplication() {
  RegisterScenePassTypes();
  PRendering::Install();
  RegisterInputSemantics();
  auto application = std::make_unique<GameApplication>();
  RegisterFrameworkClasses();
  PGameplay::Install();
  return application;
}
