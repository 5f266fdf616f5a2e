#pragma once
// The game application's view of what it drives but does not own yet: the
// drawing managers (sprites, shapes, surfaces, fonts, the splash image and
// the saving icon), the save, sound and achievement services, and the
// simulation's frame services (room switch, passes, requests). Whoever
// builds them installs one GameFrameHost by an explicit call; every
// operation has a harmless default (nothing drawn, no room current, nothing
// requested, save data loaded), so the application runs on its own. Tests
// install kxtest::RecordingGameHost.
#include <cstdint>

class GameFrameHost {
 public:
  virtual ~GameFrameHost();

  // ---- Services of the loading sequence and the shut-down
  // Creates (or destroys) the manager of that name ("SpriteManager",
  // "SoundManager", ...), in the order the application calls them.
  virtual void CreateManager(const char* name);
  virtual void DestroyManager(const char* name);
  // A start-up or shut-down service with nothing to return
  // ("OnlineService::Initialize", "SaveDataManager::Load", ...).
  virtual void RunService(const char* name);
  // One loading step over a data file ("LoadBackgrounds", "velmora_backgrounds.bin").
  virtual void LoadData(const char* step, const char* fileName);

  // ---- Splash conditions
  virtual bool IsMessageDialogOpen();
  virtual bool IsSaveUtilityBusy();
  virtual bool IsSaveDataLoaded();

  // ---- Drawing managers
  virtual void BeginFrame();  // shape drawer and sprite manager
  virtual void FlushDynamicSpriteRemovals();
  virtual void DrawSplashImage(const char* imageName);
  // The save manager's saving icon (drawn while a save is written).
  virtual void DrawSavingIcon();
  // The splash's own saving icon at a scale and position (pixels from the
  // view's top-left corner); it advances its animation on each draw.
  virtual void DrawSplashIcon(float scaleX, float scaleY, float x, float y);
  virtual void FlushSprites();  // the view's sprite batch
  // The game surface's colour texture as a quad (texture rectangle 0,0,1,1, white).
  virtual void DrawGameSurface(float x, float y, float width, float height);
  virtual void EndFrame();  // surfaces' end of frame and removals, fonts' end of frame
  // Opaque render target of the game surface (null: the back buffer).
  virtual void* GetGameSurfaceTarget();
  // Unmaps a queued data block after the frame wrote it; true on success.
  virtual bool CommitDataBlock(void* block, bool indexData);

  // ---- Simulation
  virtual void SetCurrentTime(int32_t milliseconds);
  // True when the room changed this frame.
  virtual bool UpdateRoomSwitch();
  virtual void FlushPendingDestroys();
  virtual bool HasCurrentRoom();
  virtual bool IsRoomChangePending();
  // `room` still names the current room.
  virtual bool RoomVariableNamesCurrentRoom();
  virtual bool IsCurrentRoomPurgeRoom();
  // Bit v set: view v of the current room is enabled.
  virtual uint8_t GetEnabledViews();
  virtual void SetUpView(int view);  // pushes the view's viewport
  virtual void SetViewIndex(int view);  // global variable 41
  virtual void DrawBackgrounds(int view);
  virtual void DrawAll();
  virtual void UpdateBackgrounds();
  virtual void StepAll(double elapsedTime);
  // Runs the load when the load request holds a string.
  virtual void LoadRequestedState();
  // Reads and clears the request (true when it converted to true).
  virtual bool TakeRestartRequest();
  virtual bool TakeQuitRequest();
  // The restart's work after the request was cleared.
  virtual void RestartGame();
  virtual void ProcessCollisions(double elapsedTime);
  virtual void DispatchInputEvents();
  virtual void ShowCursor(bool visible);
};

// Installs the host (null: the default) and answers the previous one.
GameFrameHost* SetGameFrameHost(GameFrameHost* host);
GameFrameHost& GameHost();
