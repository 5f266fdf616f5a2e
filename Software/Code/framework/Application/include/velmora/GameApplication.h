#pragma once
// The game's engine application and the root of the game layer: it owns the
// configuration, the data archive, the managers, the cameras, the render-
// target and viewport stacks and the frame scratch buffer, and runs the
// start-up stages, the loading sequence (on the splash's loading thread),
// the per-frame function and the shut-down.
//
// Flags shared with the loading thread (loading done, exit requested, exit
// complete) are atomics: stores release, loads acquire, so the managers the
// loading thread built are complete when the main thread sees loading done.
//
// Sections: construction and accessors; start-up stages; loading sequence;
// per-frame function; render-target and viewport stacks; shut-down.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Kavex/Framework/FrameScratchBuffer.h"
#include "Kavex/Framework/PApplication.h"
#include "Kavex/Framework/PFrameCamera.h"
#include "Kavex/Rendering/PRenderTarget.h"
#include "velmora/GameConfig.h"

namespace vgm {
class WadArchive;
class ZPXDataManager;
class LocalizationTable;
class FileHandleTable;
}  // namespace vgm
class TickManager;
class GameRuntimeHost;
class GameManagerHost;
namespace vrt {
class RuntimeHost;
}
namespace vgm {
class ManagerHost;
}

// Names of the sixteen scene render pass types, in registration order.
extern const char* const kScenePassNames[16];
// Registers the pass names (once; later calls do nothing) and answers them
// in order. The engine's pass registry takes them when it exists.
const char* const* RegisterScenePassTypes();

// One entry of the render-target stack.
// The game surface the world is drawn into: colour ("RGBA8") and depth
// ("DEPTH32") textures of the view size without mipmaps, each with its
// render target and attachment.
struct GameSurface {
  PTexture2D color;
  PRenderTarget colorTarget{&color};
  PRenderTargetAttachment colorAttachment{&colorTarget, 0};
  PTexture2D depth;
  PRenderTarget depthTarget{&depth};
  PRenderTargetAttachment depthAttachment{&depthTarget, 0};
  // Releases GL textures they have and sets both to the size.
  void resize(uint32_t width, uint32_t height);
  // Releases the GL textures they have (the exit, before the render
  // interface goes).
  void releaseTextures();
};

struct RenderTargetEntry {
  void* target = nullptr;  // null: the back buffer
  PCamera* camera = nullptr;
  bool active = false;
  bool clearPending = false;
  float clearColor[4] = {0, 0, 0, 0};
  void* depth = nullptr;  // depth attachment bound with the target (null: none)
};

// A texture that the back buffer can be read into: mapped for writing with
// its size and row pitch, then unmapped.
class PixelTarget {
 public:
  virtual ~PixelTarget() = default;
  // False when the texture cannot be mapped (unknown format, no GL texture).
  virtual bool map(uint8_t*& data, uint32_t& width, uint32_t& height, uint32_t& rowPitch) = 0;
  virtual PResult unmap() = 0;
};

class GameApplication : public PApplication {
 public:
  GameApplication();
  ~GameApplication() override;

  // The one game application (null before construction and after destruction).
  static GameApplication* Get();

  // ---- Hooks
  PResult onFocus() override;
  // The window lost the focus: while a room runs that is not a purge room
  // (the title rooms, the pause room), the game pauses itself in the next
  // game frame (RunPendingFocusLoss, before the frame's input dispatch).
  PResult onFocusLost() override;
  PResult preKavexInit() override { return PE_NOERROR; }  // binds nothing
  PResult initApplication(char** argv, int argc) override;
  PResult initScene() override;
  PResult animate() override;
  PResult exitApplication() override;
  PResult render() override;
  PResult resize() override;

  // ---- Accessors
  GameConfig& GetConfig() { return m_config; }
  const GameConfig& GetConfig() const { return m_config; }
  vgm::WadArchive* GetArchive() { return m_archive.get(); }
  bool IsArchiveOpen() const { return m_archiveOpen; }
  int32_t GetViewWidth() const { return m_viewWidth; }
  int32_t GetViewHeight() const { return m_viewHeight; }
  float GetViewScale() const { return m_viewScale; }
  // Asks the loading sequence to stop at its next test (exitApplication does).
  void RequestExit() { m_exitRequested.store(true, std::memory_order_release); }
  bool IsExitRequested() const { return m_exitRequested.load(std::memory_order_acquire); }
  bool IsLoadingDone() const { return m_loadingDone.load(std::memory_order_acquire); }
  bool IsExitComplete() const { return m_exitComplete.load(std::memory_order_acquire); }
  static const char* GetDataFolderName();
  static bool UseDepthBlendPasses() { return false; }
  void BeginRenderResourceAccess() {}
  void EndRenderResourceAccess() {}
  const float* GetLetterBox() const { return m_letterBox; }
  double GetSine(int index) const { return m_sineTable[index & 4095]; }
  const double* GetSineTable() const { return m_sineTable.data(); }
  uint64_t GetStartTimeMs() const { return m_startTimeMs; }
  FrameScratchBuffer* GetFrameScratchBuffer() { return m_scratch.get(); }
  TickManager* GetTickManager() { return m_tickManager.get(); }
  vgm::ZPXDataManager* GetDataManager() { return m_dataManager.get(); }
  vgm::LocalizationTable* GetLocalization() { return m_localization.get(); }
  vgm::FileHandleTable* GetFileHandleTable() { return m_fileHandles.get(); }
  PCameraOrthographic& GetWorldCamera() { return m_worldCamera; }
  PCameraOrthographic& GetScreenCamera() { return m_screenCamera; }
  // Null before initScene.
  GameSurface* GetGameSurface() { return m_gameSurface.get(); }

  // ---- Data the game cannot do without
  // A data file that could not be loaded (any thread). A needed one is kept
  // (the first); an optional one is said once on standard error and logged.
  void NoteDataFault(const std::string& file, bool needed);
  bool HasDataFault() const;
  // "The game's data cannot be loaded: FILE ..." (empty without a fault).
  std::string GetDataFaultText() const;
  // With data required (the program), a needed file that fails stops the
  // loading sequence before the next step (no room starts) and the next
  // frame asks to quit; without (tests of the pieces), loading goes on.
  void RequireGameData(bool required) { m_dataRequired = required; }
  // Says the fault on standard error, in the log and, with a display, in a
  // message box (not when dialogs are headless).
  void ShowDataFault() const;
  // The window title, "Velmora Dunmere".
  static constexpr const char* kTitle = "Velmora Dunmere";
  // An error message box titled kTitle, when there is a display to show it on
  // and dialogs are not headless (KX_DIALOG_MODE=headless, KXGAME_HEADLESS=1).
  static void ShowErrorBox(const std::string& text);

  // ---- Start-up pieces
  // View size and letter-box from the display size; cameras follow.
  void UpdateViewSize();
  // The loading sequence (run by the loading thread): tests the exit request
  // before each step and always ends with loading done.
  void LoadGameData();
  // Cursor rule: while the window is the main window, shown in purge rooms,
  // hidden elsewhere and without a room.
  void ApplyCursorRule();

  // ---- Per-frame pieces
  void HandleRestartAndQuitRequests();
  // Runs the game's pause for a focus loss in a level room, once.
  void RunPendingFocusLoss();
  void LimitFrameRate(int framesPerSecond);

  // ---- Render-target and viewport stacks
  void PushRenderTarget(void* target, PCamera* camera, const PViewportRect& viewport, void* depth = nullptr);
  void PopRenderTarget();
  PResult ActivateRenderTarget();
  void RequestClear();
  void SetClearColor(float red, float green, float blue, float alpha);
  void PushViewport(const PViewportRect& rect);
  void PushViewportRect(int32_t x, int32_t y, int32_t width, int32_t height) { PushViewport({x, y, width, height}); }
  void PopViewport();
  void QueueVertexDataCommit(void* block) { m_vertexCommits.push_back(block); }
  void QueueIndexDataCommit(void* block) { m_indexCommits.push_back(block); }
  PResult CommitQueuedDataBlocks();
  // Copies the back buffer into the texture as RGBA (alpha 255), clipped to
  // the smaller of the two sizes.
  PResult ReadRenderTargetPixels(PixelTarget& texture);

  const std::vector<RenderTargetEntry>& renderTargets() const { return m_renderTargets; }
  const std::vector<PViewportRect>& viewportStack() const { return m_viewportStack; }
  int32_t GetOpenRenderTargetCount() const { return m_openRenderTargets; }

 private:
  struct ManagerStep;
  void createManagers();

  PCameraOrthographic m_worldCamera;
  PCameraOrthographic m_screenCamera;
  std::unique_ptr<GameSurface> m_gameSurface;
  std::unique_ptr<vgm::ZPXDataManager> m_dataManager;
  std::unique_ptr<vgm::FileHandleTable> m_fileHandles;
  std::unique_ptr<vgm::LocalizationTable> m_localization;
  std::unique_ptr<TickManager> m_tickManager;
  std::unique_ptr<FrameScratchBuffer> m_scratch;

  std::atomic<bool> m_exitComplete{false};
  std::atomic<bool> m_loadingDone{false};
  std::atomic<bool> m_exitRequested{false};

  int32_t m_viewWidth = 0;
  int32_t m_viewHeight = 0;
  float m_letterBox[4] = {0, 0, 0, 0};
  float m_viewScale = 1.0f;
  int32_t m_openRenderTargets = 0;
  void* m_boundDepthTarget = nullptr;
  uint64_t m_startTimeMs = 0;
  std::vector<RenderTargetEntry> m_renderTargets;
  std::vector<PViewportRect> m_viewportStack;
  std::vector<void*> m_vertexCommits;
  std::vector<void*> m_indexCommits;

  std::unique_ptr<GameRuntimeHost> m_runtimeHost;
  vrt::RuntimeHost* m_previousRuntimeHost = nullptr;
  std::unique_ptr<GameManagerHost> m_managerHost;
  vgm::ManagerHost* m_previousManagerHost = nullptr;
  std::string m_previousLooseFolder;  // the loose-file folder before this application's
  std::unique_ptr<vgm::WadArchive> m_archive;
  bool m_archiveOpen = false;
  std::string m_archiveProblem;  // why the archive is not open, when it is not

  mutable std::mutex m_faultLock;
  std::string m_neededFault;               // the first needed file that failed
  std::vector<std::string> m_optionalFaults;  // said once each
  bool m_dataRequired = false;
  GameConfig m_config;
  std::vector<double> m_sineTable;

  bool m_limiterStarted = false;
  double m_limiterMark = 0.0;
  bool m_splashRendered = false;
  bool m_pauseOnFocusLost = false;  // a focus loss in a room that is not a purge room, not yet served
};

// True when the configured language is not English.
bool IsNonEnglishLanguage();

// Milliseconds of wall-clock time (seconds x 1000 + microseconds / 1000).
uint64_t WallClockMilliseconds();
