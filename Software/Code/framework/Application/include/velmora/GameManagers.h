#pragma once
// The game managers that exist today, created and destroyed where the
// application asks for them (GameFrameHost's CreateManager, DestroyManager
// and RunService, by name): the save-data manager with its save image and
// save thread, the achievements, the leaderboard service and queue, cloud
// sync, the input manager, the collision manager (the runtime's collision
// service from its loading step to its exit step) and the sound manager.
//
// It also runs the simulation: the room and object managers, and the
// runtime's data-tables, file-store, text-file, sound, leaderboard, online,
// message dialog and application services over the application's data
// tables, file-handle table, sound manager, leaderboard queue, the
// platform's online hooks, message dialog,
// configuration and sizes, and the content pack's placeholder screens
// (installed at "InitSimulation", removed at "ShutdownSimulation"), and the
// frame's simulation steps. Drawing
// managers do not exist yet: their operations keep GameFrameHost's harmless
// defaults and the runtime's drawing services keep the runtime's. Without a
// compiled game installed the simulation runs empty. `main` installs one
// with SetGameFrameHost.
//
// Which thread: the save-data manager and the leaderboard queue are made on
// the main thread (start-up); the achievements, the room, object, collision
// and sound managers and the simulation on the loading thread; per-frame services of a manager the loading thread makes
// run only once loading is done, so the two threads never share a manager
// while it is being built.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "velmora/GameFrameHost.h"
#include "vgm/ManagerHost.h"
#include "vrt/CollisionManager.h"

class GameApplication;
class GameDrawing;
class InputManager;
class InputSimulation;
namespace vgm {
class SaveDataManager;
class CAchievement;
class AchievementStats;
class LeaderboardService;
class LeaderboardQueue;
class SoundManager;
class TablesService;
class PlaceholderScreens;
class StoreFileService;
class TextFileServiceAdapter;
}  // namespace vgm
namespace vrt {
class RoomManager;
class ObjectManager;
class DataTablesService;
class FileStoreService;
class ApplicationService;
class SoundService;
class TextFileService;
class LeaderboardService;
class OnlineService;
class MessageDialog;
class InputService;
class CompiledGameService;
class InstanceVariableTable;
struct InstanceRecord;
}  // namespace vrt

class GameManagers : public GameFrameHost {
 public:
  explicit GameManagers(GameApplication& application);
  // Destroys what is left, in the application's exit order.
  ~GameManagers() override;
  GameManagers(const GameManagers&) = delete;
  GameManagers& operator=(const GameManagers&) = delete;

  void CreateManager(const char* name) override;
  void DestroyManager(const char* name) override;
  void RunService(const char* name) override;
  bool IsMessageDialogOpen() override;
  bool IsSaveUtilityBusy() override;
  bool IsSaveDataLoaded() override;
  void DrawSavingIcon() override;
  void DrawSplashIcon(float scaleX, float scaleY, float x, float y) override;
  // The splash's picture through the drawing managers ("CSplashImage::Release"
  // lets them go).
  void DrawSplashImage(const char* imageName) override;

  // Drawing managers (GameDrawing): made and destroyed by name like the
  // others, their frame operations, the atlas and font loading steps.
  void LoadData(const char* step, const char* fileName) override;
  void BeginFrame() override;
  void FlushDynamicSpriteRemovals() override;
  void FlushSprites() override;
  void DrawGameSurface(float x, float y, float width, float height) override;
  void EndFrame() override;
  bool CommitDataBlock(void* block, bool indexData) override;
  // The saving icon of the drawing managers; null before the cluster manager exists.
  std::unique_ptr<vgm::SavingIcon> CreateSavingIcon(const char* name, float framesPerSecond);
  GameDrawing& GetDrawing() { return *m_drawing; }

  // Simulation steps of the frame (main thread, once loading is done).
  void SetCurrentTime(int32_t milliseconds) override;
  bool UpdateRoomSwitch() override;
  void FlushPendingDestroys() override;
  bool HasCurrentRoom() override;
  bool IsRoomChangePending() override;
  bool RoomVariableNamesCurrentRoom() override;
  bool IsCurrentRoomPurgeRoom() override;
  uint8_t GetEnabledViews() override;
  void SetUpView(int view) override;
  void SetViewIndex(int view) override;
  void DrawBackgrounds(int view) override;
  void DrawAll() override;
  void UpdateBackgrounds() override;
  void StepAll(double elapsedTime) override;
  void LoadRequestedState() override;
  bool TakeRestartRequest() override;
  bool TakeQuitRequest() override;
  void RestartGame() override;
  void ProcessCollisions(double elapsedTime) override;
  void DispatchInputEvents() override;

  // The compiled game: its service becomes the runtime's compiled game just
  // before "InitSimulation" and leaves after "ShutdownSimulation" (without
  // one the simulation runs empty); `loadSaveFiles` is the game's save-file
  // loading script, which GameManagerHost::RunSaveFileLoader runs.
  struct CompiledGame {
    vrt::CompiledGameService* service = nullptr;
    void (*loadSaveFiles)(vrt::InstanceVariableTable* self) = nullptr;
  };
  void SetCompiledGame(const CompiledGame& game) { m_game = game; }
  const CompiledGame& GetCompiledGame() const { return m_game; }

  vgm::SaveDataManager* GetSaveDataManager() { return m_saves.get(); }
  vgm::CAchievement* GetAchievements() { return m_achievements.get(); }
  // The achievement statistics: from "CAchievement::Initialize" to its release.
  vgm::AchievementStats* GetAchievementStats() { return m_stats.get(); }
  vgm::LeaderboardQueue* GetLeaderboardQueue() { return m_leaderboardQueue.get(); }
  vgm::SoundManager* GetSoundManager() { return m_sound.get(); }
  InputManager* GetInputManager() { return m_input.get(); }
  bool IsSimulationRunning() const { return m_simulationRunning; }
  // The view size as the main thread last copied it (any thread).
  void GetViewSizeCopy(int& width, int& height) const {
    width = m_viewWidth.load(std::memory_order_acquire);
    height = m_viewHeight.load(std::memory_order_acquire);
  }

  // What was made, destroyed and run, one line each ("create SoundManager",
  // "destroy SaveDataManager", "run SaveImage::SaveOnExit"); per-frame
  // services are left out.
  std::vector<std::string> Trace() const;

 private:
  void trace(const char* verb, const char* name);
  // Copies the application's sizes for the loading thread (main thread:
  // start-up and each frame).
  void snapshotSizes();
  void initSimulation();
  void shutdownSimulation();
  void loadCollisionTable(bool events, const char* fileName);
  bool simulating() const;

  GameApplication& m_application;
  // First member: the saving icon in the save manager uses its clusters.
  std::unique_ptr<GameDrawing> m_drawing;
  std::unique_ptr<vgm::SaveDataManager> m_saves;
  std::unique_ptr<vgm::AchievementStats> m_stats;
  std::unique_ptr<vgm::CAchievement> m_achievements;
  std::unique_ptr<vgm::LeaderboardService> m_leaderboardService;
  std::unique_ptr<vgm::LeaderboardQueue> m_leaderboardQueue;
  bool m_leaderboardServiceReleased = false;
  std::unique_ptr<vgm::SoundManager> m_sound;
  std::unique_ptr<vrt::RoomManager> m_rooms;
  std::unique_ptr<vrt::ObjectManager> m_objects;
  std::unique_ptr<vgm::TablesService> m_tablesService;
  std::unique_ptr<vgm::StoreFileService> m_fileService;
  vrt::DataTablesService* m_previousTables = nullptr;
  vrt::FileStoreService* m_previousFiles = nullptr;
  class AppService;
  std::unique_ptr<AppService> m_appService;
  vrt::ApplicationService* m_previousApp = nullptr;
  class Sounds;
  std::unique_ptr<Sounds> m_soundService;
  vrt::SoundService* m_previousSound = nullptr;
  class Leaderboards;
  std::unique_ptr<Leaderboards> m_leaderboards;
  vrt::LeaderboardService* m_previousLeaderboards = nullptr;
  class Online;
  std::unique_ptr<Online> m_online;
  vrt::OnlineService* m_previousOnline = nullptr;
  class Dialogs;
  std::unique_ptr<Dialogs> m_dialogs;
  vrt::MessageDialog* m_previousDialogs = nullptr;
  std::unique_ptr<vgm::TextFileServiceAdapter> m_textFiles;
  vrt::TextFileService* m_previousTextFiles = nullptr;
  // Collision bodies, grid and pass ("CollisionManager"), with the event and
  // mask tables read at their loading steps.
  class AssetFiles;
  std::unique_ptr<vrt::InstalledCollisionManager> m_collision;
  // The content pack's placeholder screens (the runtime's room screens).
  std::unique_ptr<vgm::PlaceholderScreens> m_placeholders;
  // The input manager reaches the simulation through the runtime and serves
  // the runtime's input built-ins while the simulation runs.
  class RuntimeInput;
  std::unique_ptr<RuntimeInput> m_inputSimulation;
  std::unique_ptr<InputManager> m_input;
  class InputForwarder;
  std::unique_ptr<InputForwarder> m_inputService;
  vrt::InputService* m_previousInput = nullptr;
  bool m_simulationRunning = false;
  CompiledGame m_game;
  vrt::CompiledGameService* m_previousGame = nullptr;
  bool m_gameInstalled = false;
  std::atomic<int> m_viewWidth{0}, m_viewHeight{0}, m_displayWidth{0}, m_displayHeight{0};
  std::atomic<double> m_viewScale{1.0};
  int m_view = 0;
  mutable std::mutex m_traceLock;
  std::vector<std::string> m_trace;
};

// Whether a record is a live instance (not destroyed, with its variables)
// of the object or of one of its descendants (the data tables' ancestry).
bool IsLiveInstanceOf(const vrt::InstanceRecord* record, int objectIndex);

// The managers' view of the game application (vgm::ManagerHost): the user
// folder, the exit and quit flags, whether the splash has finished, the
// view size, the localised texts and the saving icon (the drawing managers'
// of the installed GameManagers). Bundle paths and the runtime's operations
// keep the managers' defaults until the compiled game exists. The
// application installs it while it lives.
class GameManagerHost : public vgm::ManagerHost {
 public:
  explicit GameManagerHost(GameApplication& application) : m_application(application) {}
  std::string GetGameFolder() override;
  bool IsExitRequested() override;
  bool IsQuitRequested() override;
  bool HasGameLoaded() override;
  void GetViewSize(int& width, int& height) override;
  std::u32string GetLocalizedText(int textId) override;
  std::unique_ptr<vgm::SavingIcon> CreateSavingIcon(const char* name, float framesPerSecond) override;
  // The runtime's instances: variables, the first instance of an object (or
  // of a descendant), the compiled game's save-file loading script.
  void SetInstanceVariable(vrt::InstanceVariableTable* instance, int variable, int value) override;
  vrt::InstanceVariableTable* FindFirstInstance(int objectIndex) override;
  // The display instance the leaderboard built-ins were last given (by its
  // id), while it lives.
  vrt::InstanceVariableTable* GetLeaderboardInstance() override;
  void RunSaveFileLoader(vrt::InstanceVariableTable* self) override;
  void ReportDataFault(const std::string& file, bool needed) override;

 private:
  GameApplication& m_application;
};
