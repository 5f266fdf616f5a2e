#include "velmora/GameManagers.h"

#include <cstring>

#include "kxplat/UserPaths.h"
#include "velmora/GameApplication.h"
#include "velmora/SplashScreen.h"
#include "vgm/Achievements.h"
#include "vgm/CloudSync.h"
#include "vgm/FileHandleTable.h"
#include "vgm/LeaderboardQueue.h"
#include "vgm/LocalizationTable.h"
#include "vgm/MessageDialog.h"
#include "vgm/OnlineService.h"
#include "vgm/SaveData.h"
#include "vgm/SoundManager.h"

namespace {

bool is(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

}  // namespace

GameManagers::GameManagers(GameApplication& application) : m_application(application) {}

GameManagers::~GameManagers() {
  // An application that never ran its exit still saves nothing twice and
  // leaves no thread behind: the same order as the exit.
  vgm::ShutdownCloudSync();
  m_sound.reset();
  m_saves.reset();
  m_leaderboardQueue.reset();
  m_leaderboardService.reset();
  m_stats.reset();
  m_achievements.reset();
}

void GameManagers::trace(const char* verb, const char* name) {
  std::lock_guard<std::mutex> hold(m_traceLock);
  m_trace.push_back(std::string(verb) + " " + name);
}

std::vector<std::string> GameManagers::Trace() const {
  std::lock_guard<std::mutex> hold(m_traceLock);
  return m_trace;
}

void GameManagers::CreateManager(const char* name) {
  if (is(name, "SaveImage")) {
    // The save image lives in the save-data manager, with the save thread.
    m_saves = std::make_unique<vgm::SaveDataManager>();
  } else if (is(name, "LeaderboardService")) {
    m_leaderboardService = std::make_unique<vgm::LeaderboardService>();
  } else if (is(name, "LeaderboardQueue")) {
    m_leaderboardQueue =
        std::make_unique<vgm::LeaderboardQueue>(m_application.GetFileHandleTable(), m_leaderboardService.get());
  } else if (is(name, "SoundManager")) {
    m_sound = std::make_unique<vgm::SoundManager>();
  } else {
    return;  // a manager that does not exist yet
  }
  trace("create", name);
}

void GameManagers::DestroyManager(const char* name) {
  if (is(name, "SoundManager")) {
    if (!m_sound) return;
    m_sound.reset();
  } else if (is(name, "SaveDataManager")) {
    if (!m_saves) return;
    m_saves.reset();  // writes a pending save and joins the save thread
  } else if (is(name, "LeaderboardService")) {
    if (!m_leaderboardService || m_leaderboardServiceReleased) return;
    // The queue keeps a pointer to the service: a service released before
    // its queue lives on until the queue is destroyed.
    if (m_leaderboardQueue) {
      m_leaderboardServiceReleased = true;
    } else {
      m_leaderboardService.reset();
    }
  } else if (is(name, "LeaderboardQueue")) {
    if (!m_leaderboardQueue) return;
    m_leaderboardQueue.reset();
    if (m_leaderboardServiceReleased) {
      m_leaderboardService.reset();
      m_leaderboardServiceReleased = false;
    }
  } else {
    return;
  }
  trace("destroy", name);
}

void GameManagers::RunService(const char* name) {
  // Per-frame services (main thread), untraced.
  if (is(name, "SaveDataManager::Update")) {
    // Nothing is written before the loading thread has read the save file.
    if (m_saves && m_saves->IsLoaded()) m_saves->Update();
    vgm::UpdateCloudSync();
    return;
  }
  if (is(name, "SoundManager::Update")) {
    if (m_sound && m_application.IsLoadingDone()) m_sound->Update();
    return;
  }
  if (is(name, "LeaderboardService::Update")) {
    if (m_leaderboardService) m_leaderboardService->Update();
    return;
  }

  if (is(name, "SaveDataManager::Load")) {
    if (!m_saves) return;
    m_saves->Load();
  } else if (is(name, "CAchievement::Initialize")) {
    m_achievements = std::make_unique<vgm::CAchievement>();
    m_stats = std::make_unique<vgm::AchievementStats>(*m_achievements);
    m_achievements->Initialize(m_saves.get(), m_stats.get());
  } else if (is(name, "LoadAchievementProgress")) {
    vgm::FileHandleTable* files = m_application.GetFileHandleTable();
    if (!m_achievements || files == nullptr) return;
    vgm::LoadAchievementProgress(*files, *m_achievements);
    if (m_leaderboardQueue) m_leaderboardQueue->Load();
  } else if (is(name, "SoundManager::LoadSounds")) {
    const vgm::ZPXDataManager* tables = m_application.GetDataManager();
    if (!m_sound || tables == nullptr) return;
    m_sound->LoadSounds(*tables);
  } else if (is(name, "MessageDialog::Close")) {
    vgm::MessageDialog::GetInstance().Close();
  } else if (is(name, "SaveImage::SaveOnExit")) {
    if (!m_saves) return;
    // A sync still running would reload the saves under the exit's feet.
    vgm::ShutdownCloudSync();
    m_saves->GetImage().SaveOnExit();
  } else if (is(name, "CAchievement::Release")) {
    if (!m_achievements) return;
    m_achievements->Release();
    m_stats.reset();  // the statistics point into the achievements
    m_achievements.reset();
  } else if (is(name, "CAchievementService::Initialize")) {
    vgm::CAchievementService::Initialize();
  } else if (is(name, "CAchievementService::Terminate")) {
    vgm::CAchievementService::Terminate();
  } else {
    return;
  }
  trace("run", name);
}

bool GameManagers::IsMessageDialogOpen() { return vgm::MessageDialog::GetInstance().IsOpen(); }

bool GameManagers::IsSaveDataLoaded() { return m_saves == nullptr || m_saves->IsLoaded(); }

void GameManagers::DrawSavingIcon(float, float, float, float) {
  if (m_saves) m_saves->DrawSavingIcon();
}

// ===========================================================================

std::string GameManagerHost::GetGameFolder() { return kxplat::GameFolder(); }

bool GameManagerHost::IsExitRequested() { return m_application.IsExitRequested(); }

bool GameManagerHost::IsQuitRequested() { return m_application.isQuitRequested(); }

bool GameManagerHost::HasGameLoaded() { return CSplashScreen::IsFinished(); }

void GameManagerHost::GetViewSize(int& width, int& height) {
  width = m_application.GetViewWidth();
  height = m_application.GetViewHeight();
}

std::u32string GameManagerHost::GetLocalizedText(int textId) {
  const vgm::LocalizationTable* texts = m_application.GetLocalization();
  const char32_t* text = texts ? texts->GetString(textId) : nullptr;
  return text ? std::u32string(text) : std::u32string();
}
