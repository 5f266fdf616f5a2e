#include "velmora/GameManagers.h"

#include <cstring>

#include "GameDrawing.h"
#include "kxplat/UserPaths.h"
#include "velmora/GameApplication.h"
#include "velmora/InputManager.h"
#include "velmora/RuntimeInput.h"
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
#include "vgm/StoreFileService.h"
#include "vgm/TextFileServiceAdapter.h"
#include "vgm/TablesService.h"
#include "vgm/DataFiles.h"
#include "vgm/PlaceholderScreens.h"
#include "vrt/Runtime.h"

namespace {

bool is(const char* name, const char* expected) { return std::strcmp(name, expected) == 0; }

}  // namespace

GameManagers::GameManagers(GameApplication& application)
    : m_application(application), m_drawing(std::make_unique<GameDrawing>(application)) {}

GameManagers::~GameManagers() {
  // An application that never ran its exit still saves nothing twice and
  // leaves no thread behind: the same order as the exit.
  DestroyManager("RoomManager");
  DestroyManager("CollisionManager");
  DestroyManager("ObjectManager");
  shutdownSimulation();
  m_input.reset();
  m_inputSimulation.reset();
  vgm::ShutdownCloudSync();
  m_sound.reset();
  m_saves.reset();
  m_leaderboardQueue.reset();
  m_leaderboardService.reset();
  m_stats.reset();
  m_achievements.reset();
  m_drawing.reset();
}

void GameManagers::trace(const char* verb, const char* name) {
  std::lock_guard<std::mutex> hold(m_traceLock);
  m_trace.push_back(std::string(verb) + " " + name);
}

std::vector<std::string> GameManagers::Trace() const {
  std::lock_guard<std::mutex> hold(m_traceLock);
  return m_trace;
}

void GameManagers::snapshotSizes() {
  m_viewWidth.store(m_application.GetViewWidth(), std::memory_order_release);
  m_viewHeight.store(m_application.GetViewHeight(), std::memory_order_release);
  m_viewScale.store(m_application.GetViewScale(), std::memory_order_release);
  m_displayWidth.store(static_cast<int>(m_application.getDisplayInfo().m_width), std::memory_order_release);
  m_displayHeight.store(static_cast<int>(m_application.getDisplayInfo().m_height), std::memory_order_release);
}

void GameManagers::CreateManager(const char* name) {
  if (m_drawing->Create(name)) {
    // a drawing manager
  } else if (is(name, "SaveImage")) {
    snapshotSizes();  // start-up, before the loading thread exists
    // The save image lives in the save-data manager, with the save thread.
    m_saves = std::make_unique<vgm::SaveDataManager>();
  } else if (is(name, "LeaderboardService")) {
    m_leaderboardService = std::make_unique<vgm::LeaderboardService>();
  } else if (is(name, "LeaderboardQueue")) {
    m_leaderboardQueue =
        std::make_unique<vgm::LeaderboardQueue>(m_application.GetFileHandleTable(), m_leaderboardService.get());
  } else if (is(name, "InputManager")) {
    if (m_input) return;
    m_inputSimulation = std::make_unique<RuntimeInput>();
    const GameConfig& config = m_application.GetConfig();
    m_input = std::make_unique<InputManager>(m_application, *m_inputSimulation, m_application.GetFileHandleTable(),
                                             config.IsRumbleEnabled(), config.IsTriggerSwapEnabled());
  } else if (is(name, "SoundManager")) {
    m_sound = std::make_unique<vgm::SoundManager>();
  } else if (is(name, "RoomManager")) {
    m_rooms = std::make_unique<vrt::RoomManager>();
    vrt::SetRoomManager(m_rooms.get());
  } else if (is(name, "ObjectManager")) {
    m_objects = std::make_unique<vrt::ObjectManager>();
    vrt::SetObjectManager(m_objects.get());
  } else if (is(name, "CollisionManager")) {
    if (m_collision) return;
    // The runtime's collision service from here on; its two tables are read
    // at their own loading steps (LoadData).
    m_collision = std::make_unique<vrt::InstalledCollisionManager>(false);
  } else {
    return;  // a manager that does not exist yet
  }
  trace("create", name);
}

void GameManagers::DestroyManager(const char* name) {
  if (m_drawing->Destroy(name)) {
    // a drawing manager
  } else if (is(name, "RoomManager")) {
    if (!m_rooms) return;
    // Rooms hold instances and values: released while the pools exist.
    m_rooms->ReleaseAllRooms();
    if (vrt::Rooms() == m_rooms.get()) vrt::SetRoomManager(nullptr);
    m_rooms.reset();
  } else if (is(name, "ObjectManager")) {
    if (!m_objects) return;
    vrt::FlushPendingDestroys();
    m_objects->ReleaseAll();
    if (vrt::Objects() == m_objects.get()) vrt::SetObjectManager(nullptr);
    m_objects.reset();
  } else if (is(name, "CollisionManager")) {
    if (!m_collision) return;
    // Frees the bodies of instances still listed: their records forget them,
    // and releasing those instances later reaches the runtime's default.
    m_collision.reset();
  } else if (is(name, "SoundManager")) {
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
    snapshotSizes();
    // Nothing is written before the loading thread has read the save file.
    if (m_saves && m_saves->IsLoaded()) m_saves->Update();
    vgm::UpdateCloudSync();
    return;
  }
  if (is(name, "SoundManager::Update")) {
    // The loading thread makes the sound manager: looked at only once loading is done.
    if (m_application.IsLoadingDone() && m_sound) m_sound->Update();
    return;
  }
  if (is(name, "LeaderboardService::Update")) {
    if (m_leaderboardService) m_leaderboardService->Update();
    return;
  }
  if (is(name, "SaveUtility::Update")) {
    vgm::SaveUtility::GetInstance().Update();
    return;
  }
  if (is(name, "OnlineService::Update")) {
    vgm::OnlineService::GetInstance().Update();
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
  } else if (is(name, "SoundManager::LoadSounds")) {
    const vgm::ZPXDataManager* tables = m_application.GetDataManager();
    if (!m_sound || tables == nullptr) return;
    m_sound->LoadSounds(*tables);
  } else if (is(name, "FontManager::InitializeFonts")) {
    if (!m_drawing->Run(name, nullptr, IsNonEnglishLanguage())) return;
  } else if (is(name, "InitSimulation")) {
    initSimulation();
  } else if (is(name, "RoomManager::SwitchRoomAssets")) {
    // From no room to the room `room` names (the first of the room order).
    const vrt::ValueHandle& room = vrt::Builtins().room;
    if (!m_simulationRunning || !m_rooms || room.value == nullptr) return;
    // The tile layers' atlas and the background slots first: the drawing
    // managers serve them from here on.
    m_rooms->InitializeLayers();
    m_rooms->SwitchRoomAssets(-1, room.value->ToInt());
  } else if (is(name, "ShutdownSimulation")) {
    if (!m_simulationRunning) return;
    shutdownSimulation();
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
  } else if (is(name, "CSplashImage::Release")) {
    m_drawing->ReleaseSplashImages();
  } else if (is(name, "CIconAnimation::Create")) {
    m_drawing->CreateSplashIcon();
  } else if (is(name, "CIconAnimation::Release")) {
    m_drawing->ReleaseSplashIcon();
  } else if (is(name, "CAchievementService::Initialize")) {
    vgm::CAchievementService::Initialize();
  } else if (is(name, "CAchievementService::Terminate")) {
    vgm::CAchievementService::Terminate();
  } else if (is(name, "OnlineService::Initialize")) {
    vgm::OnlineService::GetInstance().Initialize();
  } else if (is(name, "OnlineService::Start")) {
    vgm::OnlineService::GetInstance().Start();
  } else if (is(name, "OnlineService::Stop")) {
    vgm::OnlineService::GetInstance().Stop();
  } else if (is(name, "OnlineService::Terminate")) {
    vgm::OnlineService::GetInstance().Terminate();
  } else {
    return;
  }
  trace("run", name);
}

void GameManagers::LoadData(const char* step, const char* fileName) {
  if (is(step, "CSplashImage::Create")) {
    if (m_drawing->CreateSplashImage(fileName)) trace("load", fileName);
    return;
  }
  const bool events = is(step, "CollisionManager::LoadEvents");
  if (events || is(step, "CollisionManager::LoadMasks")) {
    if (!m_collision) return;
    loadCollisionTable(events, fileName);
    trace("load", fileName);
    return;
  }
  if (m_drawing->Run(step, fileName, false)) trace("load", fileName);
}

// The collision manager's tables are read as the other data tables are (the
// archive first, then the loose file). Optional: without them no collision
// event fires, and the game still plays.
void GameManagers::loadCollisionTable(bool events, const char* fileName) {
  vrt::CollisionManager& manager = m_collision->Manager();
  auto load = [&](const uint8_t* data, size_t size) {
    return events ? manager.LoadCollisionEvents(fileName, data, size) : manager.LoadCollisionMasks(fileName, data, size);
  };
  static const uint8_t kEmpty = 0;
  bool loaded = false;
  const PResult read = vgm::ParseDataFile(fileName, [&](const uint8_t* data, size_t size) {
    loaded = load(data != nullptr ? data : &kEmpty, size);
    return PE_NOERROR;
  });
  if (read != PE_NOERROR) loaded = load(nullptr, 0);
  if (!loaded) m_application.NoteDataFault(vgm::DataFilePath(fileName), false);
}

void GameManagers::BeginFrame() { m_drawing->BeginFrame(); }
void GameManagers::FlushDynamicSpriteRemovals() { m_drawing->FlushDynamicSpriteRemovals(); }
void GameManagers::FlushSprites() { m_drawing->FlushSprites(); }
void GameManagers::DrawGameSurface(float x, float y, float width, float height) {
  m_drawing->DrawGameSurface(x, y, width, height);
}
void GameManagers::EndFrame() { m_drawing->EndFrame(); }
bool GameManagers::CommitDataBlock(void* block, bool) { return GameDrawing::CommitDataBlock(block); }

std::unique_ptr<vgm::SavingIcon> GameManagers::CreateSavingIcon(const char* name, float framesPerSecond) {
  return m_drawing->CreateSavingIcon(name, framesPerSecond);
}

bool GameManagers::IsMessageDialogOpen() { return vgm::MessageDialog::GetInstance().IsOpen(); }

bool GameManagers::IsSaveUtilityBusy() { return vgm::SaveUtility::GetInstance().IsBusy(); }

bool GameManagers::IsSaveDataLoaded() { return m_saves == nullptr || m_saves->IsLoaded(); }

void GameManagers::DrawSplashImage(const char* imageName) { m_drawing->DrawSplashImage(imageName); }

void GameManagers::DrawSplashIcon(float scaleX, float scaleY, float x, float y) {
  m_drawing->DrawSplashIcon(scaleX, scaleY, x, y);
}

void GameManagers::DrawSavingIcon() {
  // The splash draws while the loading thread makes the icon in Load: the
  // icon is the main thread's only once the save file has loaded.
  if (m_saves && m_saves->IsLoaded()) m_saves->DrawSavingIcon();
}

// ===========================================================================
// Simulation

// The application as the runtime sees it: sizes, the configured language,
// the exit flag, and the achievement statistics it clears at shut-down.
class GameManagers::AppService : public vrt::ApplicationService {
 public:
  explicit AppService(GameManagers& owner) : m_owner(owner) {}
  // Sizes may be asked on the loading thread: the main thread's copies.
  int GetViewWidth() override { return m_owner.m_viewWidth.load(std::memory_order_acquire); }
  int GetViewHeight() override { return m_owner.m_viewHeight.load(std::memory_order_acquire); }
  // The application's resolution: its display settings, which the
  // configuration sets and the command line's "resolution=" may change.
  int GetResolutionWidth() override { return GetDisplayWidth(); }
  int GetResolutionHeight() override { return GetDisplayHeight(); }
  double GetViewScale() override { return m_owner.m_viewScale.load(std::memory_order_acquire); }
  int GetWindowWidth() override { return GetDisplayWidth(); }
  int GetWindowHeight() override { return GetDisplayHeight(); }
  int GetConfiguredWidth() override { return static_cast<int>(app().GetConfig().GetWidth()); }
  int GetConfiguredHeight() override { return static_cast<int>(app().GetConfig().GetHeight()); }
  int GetDisplayWidth() override { return m_owner.m_displayWidth.load(std::memory_order_acquire); }
  int GetDisplayHeight() override { return m_owner.m_displayHeight.load(std::memory_order_acquire); }
  int GetLanguage() override { return static_cast<int>(app().GetConfig().GetLanguage()); }
  bool IsNonEnglishLanguage() override { return ::IsNonEnglishLanguage(); }
  bool IsTriggerSwapOn() override { return app().GetConfig().IsTriggerSwapEnabled(); }
  bool IsExitRequested() override { return app().IsExitRequested(); }
  void ClearAchievementStats() override {
    if (m_owner.m_stats) m_owner.m_stats->Clear();
  }

 private:
  GameApplication& app() { return m_owner.m_application; }
  GameManagers& m_owner;
};

// The sound manager as the runtime's sound service (nothing without one).
class GameManagers::Sounds : public vrt::SoundService {
 public:
  explicit Sounds(GameManagers& owner) : m_owner(owner) {}
  bool IsSlotLoaded(int32_t index) override { return slot(index) != nullptr; }
  void Play(int32_t index, bool loop) override {
    if (vgm::SoundSlot* s = slot(index)) m_owner.m_sound->Play(s, loop);
  }
  void Stop(int32_t index) override {
    if (vgm::SoundSlot* s = slot(index)) m_owner.m_sound->Stop(s);
  }
  bool IsPlaying(int32_t index) override {
    vgm::SoundSlot* s = slot(index);
    return s != nullptr && m_owner.m_sound->IsPlaying(s);
  }
  void StopAll() override {
    if (m_owner.m_sound) m_owner.m_sound->StopAll();
  }
  void RequestMusic(const std::string& path) override {
    if (m_owner.m_sound) m_owner.m_sound->RequestMusic(path.c_str());
  }
  void StopMusic() override {
    if (m_owner.m_sound) m_owner.m_sound->StopMusic();
  }
  void SetMusicVolume(float gain) override {
    if (m_owner.m_sound) m_owner.m_sound->SetMusicVolume(gain);
  }

 private:
  vgm::SoundSlot* slot(int32_t index) { return m_owner.m_sound ? m_owner.m_sound->GetLoadedSlot(index) : nullptr; }
  GameManagers& m_owner;
};

// The runtime's leaderboard requests go to the leaderboard queue, whose
// callbacks answer them. The queue holds plain pointers to a download's
// result: each one is owned by the callback that goes with it, so it lives
// as long as the queue keeps the request. A named download whose callback
// the queue drops without calling it (the queue goes, or a cancelled head is
// never completed) is answered then, so the runtime's own range is freed.
class GameManagers::Leaderboards : public vrt::LeaderboardService {
 public:
  explicit Leaderboards(GameManagers& owner) : m_owner(owner) {}
  void CancelPending() override {
    if (vgm::LeaderboardQueue* queue = m_owner.m_leaderboardQueue.get()) queue->CancelPending();
  }
  void DownloadScoreRange(int32_t board, int32_t firstRow, int32_t count) override {
    vgm::LeaderboardQueue* queue = m_owner.m_leaderboardQueue.get();
    if (queue == nullptr) return;
    auto list = std::make_shared<vgm::ScoreRequestList>();
    list->count = count > 0 ? count : 0;
    list->entries.assign(static_cast<size_t>(list->count), 0);
    // The runtime asks nothing of a range download's answer.
    queue->DownloadScoreRange(board, firstRow, list.get(),
                              [list](int, vgm::ScoreRequestList*, int32_t) { (void)list; });
  }
  void DownloadNamedScore(int32_t board, vrt::ScoreRange* range, Completion done) override {
    vgm::LeaderboardQueue* queue = m_owner.m_leaderboardQueue.get();
    if (queue == nullptr) {
      if (done) done();  // no queue: the request ends at once
      return;
    }
    auto names = std::make_shared<vgm::ScoreRange>();
    if (range != nullptr) {
      names->names = range->names;
      names->count = static_cast<int32_t>(names->names.size());
      names->scores.assign(names->names.size(), 0);
    }
    auto answer = std::make_shared<Answer>(std::move(done));
    queue->DownloadNamedScore(board, names.get(), [names, answer](int, vgm::ScoreRange*) {
      (void)names;
      answer->Give();
    });
  }
  void UploadScore(int32_t board, int64_t score, int32_t detail0, int32_t detail1) override {
    if (vgm::LeaderboardQueue* queue = m_owner.m_leaderboardQueue.get())
      queue->UploadScore(board, static_cast<uint64_t>(score), detail0, detail1, nullptr);
  }

 private:
  // Runs the runtime's completion once: when the queue answers, or else
  // when the queue lets the request go.
  class Answer {
   public:
    explicit Answer(Completion done) : m_done(std::move(done)) {}
    ~Answer() { Give(); }
    Answer(const Answer&) = delete;
    Answer& operator=(const Answer&) = delete;
    void Give() {
      if (!m_given.exchange(true) && m_done) m_done();
    }

   private:
    Completion m_done;
    std::atomic<bool> m_given{false};
  };
  GameManagers& m_owner;
};

// The platform's online service as the runtime sees it: available, its
// request pump empty (the queue's handler is handed over and never called),
// and the friends sign-in answered at once with an empty list, as the
// platform's hook reports it.
class GameManagers::Online : public vrt::OnlineService {
 public:
  explicit Online(GameManagers& owner) : m_owner(owner) {}
  ~Online() override {
    std::lock_guard<std::mutex> hold(signInLock());
    pendingSignIn() = nullptr;
  }
  bool IsAvailable() override {
    return vgm::OnlineService::GetInstance().IsAvailable(vgm::OnlineService::kLeaderboardFeature);
  }
  void ProcessRequests() override {
    vgm::LeaderboardQueue* queue = m_owner.m_leaderboardQueue.get();
    vgm::OnlineService::GetInstance().ProcessRequests([queue](int event) {
      if (queue != nullptr) queue->OnServiceEvent(event);
    });
  }
  void SignInFriends(FriendsCompletion done) override {
    {
      std::lock_guard<std::mutex> hold(signInLock());
      pendingSignIn() = std::move(done);
    }
    vgm::OnlineService::GetInstance().SignInFriends(&Online::signedIn, 0);
  }

 private:
  // The platform calls back with (friend count, friend list); its list is
  // a null pointer here, so no names come.
  static void signedIn(int count, int) {
    FriendsCompletion done;
    {
      std::lock_guard<std::mutex> hold(signInLock());
      done.swap(pendingSignIn());
    }
    if (done) done(count, {});
  }
  static std::mutex& signInLock() {
    static std::mutex lock;
    return lock;
  }
  static FriendsCompletion& pendingSignIn() {
    static FriendsCompletion pending;
    return pending;
  }
  GameManagers& m_owner;
};

// The localised text through the managers' message dialog. That dialog has
// no window here and answers at once, so it is closed again and `done` runs.
class GameManagers::Dialogs : public vrt::MessageDialog {
 public:
  void ShowTextWithCallback(int32_t textId, std::function<void()> done) override {
    vgm::MessageDialog& dialog = vgm::MessageDialog::GetInstance();
    dialog.ShowText(vgm::GetManagerHost().GetLocalizedText(textId));
    dialog.Close();
    if (done) done();
  }
  // The dialog's answer, as its boxes answer: -1 when the application was
  // asked to quit, else 0.
  int32_t GetResult() override { return vgm::MessageDialog::GetInstance().GetResult() ? -1 : 0; }
};

// The game state and text files live in the file-handle table; data files
// ("GL/<name>") come from the application's archive first, then from disk.
// The game's own saves serialise the store into the save image, which the
// save thread writes as at the exit: handed to it at once on the frames'
// thread (a room change often follows in the same frame, and a crash during
// its loading must not lose the save), else on the next frame.
class GameManagers::AssetFiles : public vgm::StoreFileService {
 public:
  AssetFiles(vgm::FileHandleTable& table, GameManagers& owner) : vgm::StoreFileService(table), m_owner(owner) {}
  void SerializeSaveImage() override {
    vgm::SaveDataManager* saves = m_owner.m_saves.get();
    if (saves == nullptr || !saves->GetImage().Serialize()) return;
    if (m_owner.m_application.IsLoadingDone() && saves->IsLoaded()) saves->Update();
  }
  bool ReadAssetFile(const std::string& path, std::vector<uint8_t>& bytes) override {
    const std::string prefix = std::string(vgm::kDataFolderName) + "/";
    if (path.compare(0, prefix.size(), prefix) != 0) return false;
    const PResult r = vgm::ParseDataFile(path.c_str() + prefix.size(), [&bytes](const uint8_t* data, size_t size) {
      bytes.assign(data, data + size);
      return PE_NOERROR;
    });
    return r == PE_NOERROR;
  }

 private:
  GameManagers& m_owner;
};

// The input manager's simulation and the runtime's input built-ins
// (velmora/RuntimeInput.h).
class GameManagers::RuntimeInput : public RuntimeInputSimulation {};

class GameManagers::InputForwarder : public RuntimeInputService {
 public:
  using RuntimeInputService::RuntimeInputService;
};

void GameManagers::initSimulation() {
  if (m_simulationRunning) return;
  if (vgm::ZPXDataManager* tables = m_application.GetDataManager()) {
    m_tablesService = std::make_unique<vgm::TablesService>(*tables);
    m_previousTables = vrt::Install(m_tablesService.get());
  }
  if (vgm::FileHandleTable* files = m_application.GetFileHandleTable()) {
    m_fileService = std::make_unique<AssetFiles>(*files, *this);
    m_previousFiles = vrt::Install(m_fileService.get());
    m_textFiles = std::make_unique<vgm::TextFileServiceAdapter>(*files);
    m_previousTextFiles = vrt::SetTextFileService(m_textFiles.get());
  }
  m_leaderboards = std::make_unique<Leaderboards>(*this);
  m_previousLeaderboards = vrt::SetLeaderboardService(m_leaderboards.get());
  m_online = std::make_unique<Online>(*this);
  m_previousOnline = vrt::SetOnlineService(m_online.get());
  m_dialogs = std::make_unique<Dialogs>();
  m_previousDialogs = vrt::SetMessageDialog(m_dialogs.get());
  m_soundService = std::make_unique<Sounds>(*this);
  m_previousSound = vrt::SetSoundService(m_soundService.get());
  m_appService = std::make_unique<AppService>(*this);
  m_previousApp = vrt::Install(m_appService.get());
  if (m_input) {
    m_inputService = std::make_unique<InputForwarder>(*m_input);
    m_previousInput = vrt::Install(m_inputService.get());
  }
  m_drawing->InstallRuntimeServices();
  // The compiled game first: the simulation's start makes its constants.
  if (m_game.service != nullptr) {
    m_previousGame = vrt::Install(m_game.service);
    m_gameInstalled = true;
  }
  vrt::InitSimulation();
  // The pack's placeholder screens, in the configured language's texts.
  // Optional too: without them those rooms stay black.
  std::string refused;
  m_placeholders = vgm::PlaceholderScreens::FromDataFile(
      [this](int32_t textId) { return GameManagerHost(m_application).GetLocalizedText(textId); }, refused);
  if (!refused.empty()) {
    vrt::RuntimeLog(vrt::kLogWarning, "%s\n", refused.c_str());
    m_application.NoteDataFault(vgm::DataFilePath(vgm::kPlaceholderScreensFile), false);
  }
  m_simulationRunning = true;
}

void GameManagers::shutdownSimulation() {
  if (m_simulationRunning) vrt::ShutdownSimulation();
  m_simulationRunning = false;
  if (m_gameInstalled) {
    vrt::Install(m_previousGame);
    m_gameInstalled = false;
  }
  m_drawing->RemoveRuntimeServices();
  m_placeholders.reset();
  if (m_tablesService) {
    vrt::Install(m_previousTables);
    m_tablesService.reset();
  }
  if (m_fileService) {
    vrt::Install(m_previousFiles);
    m_fileService.reset();
  }
  if (m_appService) {
    vrt::Install(m_previousApp);
    m_appService.reset();
  }
  if (m_textFiles) {
    vrt::SetTextFileService(m_previousTextFiles);
    m_textFiles.reset();
  }
  if (m_leaderboards) {
    vrt::SetLeaderboardService(m_previousLeaderboards);
    m_leaderboards.reset();
  }
  if (m_online) {
    vrt::SetOnlineService(m_previousOnline);
    m_online.reset();
  }
  if (m_dialogs) {
    vrt::SetMessageDialog(m_previousDialogs);
    m_dialogs.reset();
  }
  if (m_soundService) {
    vrt::SetSoundService(m_previousSound);
    m_soundService.reset();
  }
  if (m_inputService) {
    vrt::Install(m_previousInput);
    m_inputService.reset();
  }
}

// The loading thread starts the simulation: looked at only once loading is done.
bool GameManagers::simulating() const { return m_application.IsLoadingDone() && m_simulationRunning; }

void GameManagers::SetCurrentTime(int32_t milliseconds) {
  if (simulating()) vrt::Builtins().current_time.value->AssignInt(milliseconds);
}

bool GameManagers::UpdateRoomSwitch() { return simulating() && m_rooms && m_rooms->UpdateRoomSwitch(); }

void GameManagers::FlushPendingDestroys() {
  if (simulating()) vrt::FlushPendingDestroys();
}

bool GameManagers::HasCurrentRoom() { return simulating() && m_rooms && m_rooms->Current() != nullptr; }

bool GameManagers::IsRoomChangePending() { return simulating() && m_rooms && m_rooms->PendingRoom() != -1; }

bool GameManagers::RoomVariableNamesCurrentRoom() {
  if (!HasCurrentRoom()) return false;
  const vrt::ValueHandle& room = vrt::Builtins().room;
  return room.value != nullptr && room.value->ToInt() == m_rooms->CurrentRoomIndex();
}

bool GameManagers::IsCurrentRoomPurgeRoom() {
  return HasCurrentRoom() && vrt::RoomManager::IsPurgeRoom(m_rooms->CurrentRoomIndex());
}

uint8_t GameManagers::GetEnabledViews() {
  if (!HasCurrentRoom()) return 0;
  const vrt::RoomRecord* record = vrt::Tables().GetRoomRecord(m_rooms->CurrentRoomIndex());
  if (record == nullptr) return 0;
  uint8_t views = 0;
  for (int view = 0; view < vrt::kViewCount && view < 8; ++view)
    if (record->header.views[view].visible != 0) views = static_cast<uint8_t>(views | (1u << view));
  return views;
}

void GameManagers::SetUpView(int view) {
  if (!HasCurrentRoom()) return;
  // The view's port goes on the application's viewport stack through the
  // runtime's render service (the frame pops it there).
  m_rooms->SetUpView(view);
}

void GameManagers::SetViewIndex(int view) {
  m_view = view;
  if (simulating()) vrt::SetDrawnViewIndex(view);
}

void GameManagers::DrawBackgrounds(int) {
  if (HasCurrentRoom()) m_rooms->DrawBackgrounds();
}

void GameManagers::DrawAll() {
  if (simulating() && m_objects) m_objects->DrawAll(m_view);
}

void GameManagers::UpdateBackgrounds() {
  if (HasCurrentRoom()) m_rooms->UpdateBackgrounds();
}

void GameManagers::StepAll(double) {
  if (simulating() && m_objects) m_objects->StepAll();
}

void GameManagers::LoadRequestedState() {
  if (simulating()) vrt::LoadGameState();
}

namespace {

// Reads a request global and clears it; true when it converted to true
// (a real of 0.5 does, an instance value does not).
bool takeRequest(vrt::ValueHandle& request) {
  if (request.value == nullptr || !request.value->ToBool()) return false;
  request.value->AssignInt(0);
  return true;
}

}  // namespace

bool GameManagers::TakeRestartRequest() { return simulating() && takeRequest(vrt::Builtins().restart_request); }

bool GameManagers::TakeQuitRequest() { return simulating() && takeRequest(vrt::Builtins().quit_request); }

void GameManagers::RestartGame() {
  if (simulating() && m_rooms) vrt::RestartGame(*m_rooms);
}

void GameManagers::ProcessCollisions(double) {
  if (simulating()) vrt::Collision().RunCollisionPass();
}

// The input manager's dispatch while it serves the runtime (InitSimulation).
void GameManagers::DispatchInputEvents() {
  if (simulating()) vrt::Input().SendInputEvents();
}

// ===========================================================================

std::string GameManagerHost::GetGameFolder() { return kxplat::GameFolder(); }

bool GameManagerHost::IsExitRequested() { return m_application.IsExitRequested(); }

bool GameManagerHost::IsQuitRequested() { return m_application.isQuitRequested(); }

bool GameManagerHost::HasGameLoaded() { return CSplashScreen::IsFinished(); }

// The saving icon asks on the loading thread while the main thread may be
// resizing: the managers' copy when they are installed.
void GameManagerHost::GetViewSize(int& width, int& height) {
  if (const auto* managers = dynamic_cast<const GameManagers*>(&GameHost())) {
    managers->GetViewSizeCopy(width, height);
    return;
  }
  width = m_application.GetViewWidth();
  height = m_application.GetViewHeight();
}

// The installed GameManagers' drawing managers make it (the save manager
// asks on the loading thread, after the cluster manager exists).
std::unique_ptr<vgm::SavingIcon> GameManagerHost::CreateSavingIcon(const char* name, float framesPerSecond) {
  auto* managers = dynamic_cast<GameManagers*>(&GameHost());
  return managers ? managers->CreateSavingIcon(name, framesPerSecond) : nullptr;
}

void GameManagerHost::SetInstanceVariable(vrt::InstanceVariableTable* instance, int variable, int value) {
  if (instance == nullptr) return;
  if (const vrt::ValueHandle& handle = vrt::InstanceVariableHolder(instance, variable); handle.value)
    handle.value->AssignInt(value);
}

bool IsLiveInstanceOf(const vrt::InstanceRecord* record, int objectIndex) {
  if (record == nullptr || record->destroyed || record->table == nullptr) return false;
  if (objectIndex < 0 || objectIndex >= vrt::kObjectCount) return false;
  const int own = record->objectIndex;
  if (own == objectIndex) return true;
  const uint8_t* ancestry = vrt::Tables().GetAncestryMatrix();
  return ancestry != nullptr && own >= 0 && own < vrt::kObjectCount &&
         ancestry[static_cast<size_t>(own) * vrt::kObjectCount + static_cast<size_t>(objectIndex)] != 0;
}

vrt::InstanceVariableTable* GameManagerHost::FindFirstInstance(int objectIndex) {
  const vrt::ObjectManager* objects = vrt::Objects();
  if (objects == nullptr) return nullptr;
  for (const vrt::InstanceRecord* record : objects->StepList())
    if (IsLiveInstanceOf(record, objectIndex)) return record->table;
  return nullptr;
}

// Asked by the queue's listener, which the platform's online service would
// call on the game thread (it never does here).
vrt::InstanceVariableTable* GameManagerHost::GetLeaderboardInstance() {
  if (vrt::Objects() == nullptr) return nullptr;
  return vrt::FindInstanceTable(vrt::GetLeaderboardState().display);
}

void GameManagerHost::ReportDataFault(const std::string& file, bool needed) {
  m_application.NoteDataFault(file, needed);
}

void GameManagerHost::RunSaveFileLoader(vrt::InstanceVariableTable* self) {
  auto* managers = dynamic_cast<GameManagers*>(&GameHost());
  if (managers != nullptr && managers->GetCompiledGame().loadSaveFiles != nullptr)
    managers->GetCompiledGame().loadSaveFiles(self);
}

std::u32string GameManagerHost::GetLocalizedText(int textId) {
  const vgm::LocalizationTable* texts = m_application.GetLocalization();
  const char32_t* text = texts ? texts->GetString(textId) : nullptr;
  return text ? std::u32string(text) : std::u32string();
}
