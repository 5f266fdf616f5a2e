/*
 * Carries the game from construction to exit. The constructor reads the configuration and opens
 * the data archive, initApplication makes the first managers, and LoadGameData makes the rest and
 * reads the tables while the splash is up; after that each render call draws, steps and presents
 * one frame. Managers are reached through GameHost() and drawing through RenderHost(). Render
 * targets and viewports sit on two stacks whose pushes and pops must balance over a frame. The
 * loading thread shares the data-fault texts, kept under m_faultLock, and the done flag, stored
 * with release order, so exitApplication waits for that thread before it destroys what the thread
 * may still be using.
 */
#include "velmora/GameApplication.h"
#include "velmora/Presentation.h"

#include <SDL.h>
#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PPlatform.h"
#include "Kavex/Framework/PFrameClock.h"
#include "Kavex/Framework/PInputPlatformState.h"
#include "Kavex/Framework/PRenderInterfaceLock.h"
#include "Kavex/Rendering/PSceneRenderPassType.h"
#include "Kavex/Rendering/PTextureFormat.h"
#include "kxplat/BundlePaths.h"
#include "kxplat/EndRequests.h"
#include "velmora/DebugLog.h"
#include "velmora/GameFrameHost.h"
#include "velmora/GameManagers.h"
#include "velmora/GameRuntimeHost.h"
#include "velmora/SplashScreen.h"
#include "velmora/TickManager.h"
#include "velmora/UserPaths.h"
#include "vgm/DataFiles.h"
#include "vgm/DataTables.h"
#include "vgm/FileHandleTable.h"
#include "vgm/FileReader.h"
#include "vgm/LocalizationTable.h"
#include "vgm/WadArchive.h"
#include "vrt/Host.h"
#include "vrt/Maths.h"
#include "vrt/Neighbours.h"
#include "vrt/ValuePool.h"
#include "kxplat/QuotedInput.h"

namespace {

// Not owned. The constructor sets it and the destructor clears it, so Get() answers null outside
// the application's life and callers have to test for that.
GameApplication* g_application = nullptr;

constexpr const char* kArchiveName = "VelmoraDunmere_GL.wad";
constexpr const char* kLocalizationFile = "velmora_localization.bin";
// 0x400000 is 4,194,304 bytes, or 4 MiB, the block size handed to the frame scratch buffer.
constexpr uint32_t kScratchBlockSize = 0x400000;

// Start-up lines of the game layer go to standard output only, at once
// (they tell a watching person or script how far start-up got).
void startupLine(const char* text) {
  std::fputs(text, stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

// The array has exactly 16 entries and no null at its end, so whoever walks the pointer that
// RegisterScenePassTypes returns must know the count.
const char* const kScenePassNames[16] = {
    "KV_OpaquePassCowMask",         "KV_OpaquePassNormal",          "KV_BlendNormalDepth",
    "KV_BlendAdditiveDepth",        "KV_BlendSubtractiveDepth",     "KV_BlendNormal",
    "KV_BlendAdditive",             "KV_BlendSubtractive",          "KV_CowMaskBlendNormalDepth",
    "KV_CowMaskBlendAdditiveDepth", "KV_CowMaskBlendSubtractiveDepth", "KV_CowMaskBlendNormal",
    "KV_CowMaskBlendAdditive",      "KV_CowMaskBlendSubtractive",   "KV_TextureAtlas",
    "KV_BackgroundTiles"};

// The registration is the initialiser of a function-local static: it runs on the first call only,
// even when several threads call at once, and later calls just return the table.
const char* const* RegisterScenePassTypes() {
  // The engine's scene pass registry takes the game's types first, in this
  // order, before the engine's own (the records live for the process).
  static const bool s_registered = [] {
    // A name the registry already knows is left alone, so no second record is made for it.
    for (const char* name : kScenePassNames)
      if (!PSceneRenderPassType::Find(name)) new PSceneRenderPassType(name, 0);
    return true;
  }();
  (void)s_registered;
  return kScenePassNames;
}

// Compares the language's name, not its number. Without an application the language counts as
// number 0.
bool IsNonEnglishLanguage() {
  const GameApplication* app = GameApplication::Get();
  const int language = app ? static_cast<int>(app->GetConfig().GetLanguage()) : 0;
  return std::strcmp(vgm::GetLanguageName(language), "English") != 0;
}

// Seconds are widened to 64 bits before the multiplication, so the product cannot overflow 32
// bits. 12 s and 345,678 µs give 12,000 + 345 = 12,345 ms; the rest of the microseconds is cut
// off.
uint64_t WallClockMilliseconds() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_usec) / 1000u;
}

// ===========================================================================
// Construction and accessors

GameApplication::GameApplication() {
  // The log comes first so that messages from the steps below already reach it, and the global
  // pointer next so that code called from here on finds the application through Get().
  InstallDebugLog();
  g_application = this;
  setTitle(kTitle);
  // The table gets its full size before InitSineTable, which receives only the bare pointer and no
  // length.
  m_sineTable.resize(vrt::kSineTableSize);
  vrt::InitSineTable(m_sineTable.data());

  m_archive = std::make_unique<vgm::WadArchive>();
  m_config.Load(GameConfig::kFileName);
  m_startTimeMs = WallClockMilliseconds();

  // Window size, full screen and vertical sync all come from the configuration, so this block must
  // stay after m_config.Load.
  setWindowSize(m_config.GetWidth(), m_config.GetHeight());
  m_displayInfo.m_fullScreen = !m_config.IsWindowed();
  m_displayInfo.m_multisampleCount = 0;
  m_displayInfo.m_verticalSync = m_config.IsVsyncEnabled();

  // Data files the archive does not give are the bundle's loose files, never
  // those of the folder the program was started from.
  m_previousLooseFolder = vgm::GetLooseFileFolder();
  vgm::SetLooseFileFolder(kxplat::BundleResourcesFolder());
  char path[kPathBufferSize];
  GetBundleResourcePath(kArchiveName, path, sizeof path);
  // The archive reports its own problems; the application keeps what went
  // wrong for the message of a program that cannot load its data.
  if (path[0] == '\0') {
    m_archiveProblem = std::string("the data archive ") + kArchiveName + " is not in the bundle";
  } else {
    const PResult opened = m_archive->Open(path);
    // PE_NAME_EXISTS counts as open too. Only an open archive becomes the application's archive;
    // otherwise the reason is kept in m_archiveProblem, which GetDataFaultText later adds in
    // brackets.
    m_archiveOpen = opened == PE_NOERROR || opened == PE_NAME_EXISTS;
    if (m_archiveOpen)
      vgm::SetApplicationArchive(m_archive.get());
    else
      m_archiveProblem = "the data archive " + kxplat::QuotedName(path) + " cannot be opened: " + PError::getErrorString(opened);
  }
  vrt::CreateValuePools();
  m_runtimeHost = std::make_unique<GameRuntimeHost>(*this);
  // The hosts found here are remembered, because the destructor puts them back.
  m_previousRuntimeHost = vrt::SetRuntimeHost(m_runtimeHost.get());
  m_managerHost = std::make_unique<GameManagerHost>(*this);
  m_previousManagerHost = vgm::SetManagerHost(m_managerHost.get());
  // The bottom entry of the target stack: a null target stands for the back buffer, drawn with the
  // screen camera. PopRenderTarget never removes it, so m_renderTargets.back() is valid throughout
  // the application's life.
  m_renderTargets.push_back(RenderTargetEntry{nullptr, &m_screenCamera, false, false, {0, 0, 0, 0}});
}

GameApplication::~GameApplication() {
  // Each global is put back only while it still points at this object's own part. If something
  // else was installed in the meantime, that one stays in place.
  if (&vgm::GetManagerHost() == m_managerHost.get()) vgm::SetManagerHost(m_previousManagerHost);
  if (&vrt::Host() == m_runtimeHost.get()) vrt::SetRuntimeHost(m_previousRuntimeHost);
  if (vgm::GetApplicationArchive() == m_archive.get()) vgm::SetApplicationArchive(nullptr);
  vgm::SetLooseFileFolder(m_previousLooseFolder);
  if (g_application == this) g_application = nullptr;
}

GameApplication* GameApplication::Get() { return g_application; }

// One name for the folder of data files, the one the managers' loaders use.
const char* GameApplication::GetDataFolderName() { return vgm::kDataFolderName; }

// ===========================================================================
// Start-up stages

void GameApplication::UpdateViewSize() {
  const uint32_t displayWidth = m_displayInfo.m_width, displayHeight = m_displayInfo.m_height;
  m_viewWidth = static_cast<int32_t>(displayWidth);
  // The view keeps the display's width and takes a 16:9 height, rounded to the nearest pixel: 1366
  // / 1.7777778 = 768.375, plus 0.5 is 768.875, cut to 768. A 1280 x 1024 display gets a 1280 x
  // 720 view.
  m_viewHeight = static_cast<int32_t>(static_cast<float>(m_viewWidth) / 1.7777778f + 0.5f);
  m_viewScale = 1.0f;
  ComputeLetterBox(displayWidth, displayHeight, m_letterBox);
  // No surface exists until initScene makes it, so earlier calls skip this; initScene then does
  // the first sizing itself.
  if (m_gameSurface && m_viewWidth > 0 && m_viewHeight > 0)
    m_gameSurface->resize(static_cast<uint32_t>(m_viewWidth), static_cast<uint32_t>(m_viewHeight));
  // A display size of zero would give a projection with no extent, so both cameras keep the
  // projection they had.
  if (m_viewWidth > 0 && m_viewHeight > 0) {
    SetOrthographicProjection(m_worldCamera, static_cast<float>(m_viewWidth), static_cast<float>(m_viewHeight));
    SetOrthographicProjection(m_screenCamera, static_cast<float>(m_viewWidth), static_cast<float>(m_viewHeight));
  }
  UpdateCameraViewProjection(m_screenCamera);
}

PResult GameApplication::resize() {
  // The base class goes first and its result is what the caller gets, but the view is recomputed
  // even when that result is an error.
  const PResult result = PApplication::resize();
  UpdateViewSize();
  return result;
}

PResult GameApplication::initApplication(char**, int) {
  GameFrameHost& host = GameHost();
  UpdateViewSize();
  m_scratch = std::make_unique<FrameScratchBuffer>();
  m_scratch->initialize(kScratchBlockSize);  // without its blocks, takes answer null
  host.RunService("OnlineService::Initialize");
  startupLine("Initializing ClusterManager");
  host.CreateManager("ClusterManager");
  m_fileHandles = std::make_unique<vgm::FileHandleTable>();
  host.CreateManager("LeaderboardService");
  host.CreateManager("LeaderboardQueue");
  host.RunService("CAchievementService::Initialize");
  host.CreateManager("SaveImage");
  // The texts are loaded here, ahead of the splash, because the loading thread starts with the
  // splash's first update and the table is only read from then on.
  m_localization = std::make_unique<vgm::LocalizationTable>();
  m_localization->Initialize();
  startupLine("Loading Localization Data");
  // A failed load does not fail this function. The fault is noted as a needed one, and when game
  // data is required, animate sees it and asks for the quit.
  if (m_localization->Load(kLocalizationFile, static_cast<int>(m_config.GetLanguage())) != PE_NOERROR)
    NoteDataFault(vgm::DataFilePath(kLocalizationFile), true);
  CSplashScreen::Initialize();
  startupLine("Initializing SurfaceManager");
  host.CreateManager("SurfaceManager");
  return PE_NOERROR;
}

namespace {
// A format of the renderer's table by name (registered or not yet).
const PTextureFormatBase* TextureFormatNamed(const char* name) {
  // Walks the whole table, passing over entries without a name. An unknown name gives null, which
  // ResizeTexture hands on to setDimensions as it is.
  uint32_t count = 0;
  const PTextureFormatGL* table = GetTextureFormatTable(&count);
  for (uint32_t i = 0; i < count; ++i)
    if (table[i].m_name && strcmp(table[i].m_name, name) == 0) return &table[i];
  return nullptr;
}

void ResizeTexture(PTexture2D& texture, uint32_t width, uint32_t height, const char* format) {
  if (texture.hasGLTexture()) texture.releaseGLTextures();
  texture.m_textureFlags = 0;  // one level: a render target's texture has no mip chain
  texture.setDimensions(width, height, TextureFormatNamed(format), 0);
}
}  // namespace

// The answers of the releases are not looked at, unlike in resize. exitApplication therefore waits
// for the render thread first and calls this under the render interface lock.
void GameSurface::releaseTextures() {
  for (PTexture2D* texture : {&color, &depth})
    if (texture->hasGLTexture()) texture->releaseGLTextures();
}

void GameSurface::resize(uint32_t width, uint32_t height) {
  // A texture that draws not yet executed still read refuses its release:
  // both then keep their size, which is the size of their GL storage.
  for (PTexture2D* texture : {&color, &depth})
    if (texture->hasGLTexture() && texture->releaseGLTextures() != PE_NOERROR) return;
  // Colour and depth are resized together, and only after the loop above has got past both, since
  // render attaches the two to the same target.
  ResizeTexture(color, width, height, "RGBA8");
  ResizeTexture(depth, width, height, "DEPTH32");
}

PResult GameApplication::initScene() {
  m_gameSurface = std::make_unique<GameSurface>();
  // UpdateViewSize resizes only a surface that exists, so a new one must get its size here. With a
  // view of zero it stays unsized until a later resize.
  if (m_viewWidth > 0 && m_viewHeight > 0)
    m_gameSurface->resize(static_cast<uint32_t>(m_viewWidth), static_cast<uint32_t>(m_viewHeight));
  // The depth ranges are set before the projections are built from the cameras: 1 to 40,000 for
  // the world, 1 to 4,000 for the screen.
  m_worldCamera.m_nearPlane = 1.0f;
  m_worldCamera.m_farPlane = 40000.0f;
  m_screenCamera.m_nearPlane = 1.0f;
  m_screenCamera.m_farPlane = 4000.0f;
  SetOrthographicProjection(m_worldCamera, static_cast<float>(m_viewWidth), static_cast<float>(m_viewHeight));
  SetOrthographicProjection(m_screenCamera, static_cast<float>(m_viewWidth), static_cast<float>(m_viewHeight));
  // Only the screen camera is brought up to date here; render does the same for the world camera
  // at the start of every game frame.
  UpdateCameraViewProjection(m_screenCamera);
  return PE_NOERROR;
}

// ===========================================================================
// Loading sequence (loading thread)

struct GameApplication::ManagerStep {
  const char* line;  // printed before the step; null: none
  void (*run)(GameApplication& app);
  // The first entry of one of the sequence's ten steps: the exit request is
  // tested before it (the entries after it in the same step run on).
  bool startsStep = true;
};

namespace {

using TableLoader = PResult (vgm::ZPXDataManager::*)(const char*);

// `needed`: the game cannot run without the table (the font and sound
// tables only cost their fonts and sounds).
template <TableLoader loader, bool needed = true>
void loadTable(GameApplication& app, const char* fileName) {
  // The loader is a template argument, so each use becomes a plain function for one table. Without
  // a data manager nothing is loaded and no fault is noted, which is why the step that makes
  // ZPXDataManager has to precede every table step.
  vgm::ZPXDataManager* tables = app.GetDataManager();
  if (tables != nullptr && (tables->*loader)(fileName) != PE_NOERROR) app.NoteDataFault(vgm::DataFilePath(fileName), needed);
}

}  // namespace

void GameApplication::LoadGameData() {
  // The order of the entries is the order of dependence: managers first, then the tables, then
  // fonts, sounds, the simulation and the first room. An entry with `false` belongs to the step
  // above it. The entries from ObjectManager to SoundManager belong to SpriteManager's step, so an
  // exit requested during them is noticed only before "Loading Background Data".
  static const ManagerStep kSteps[] = {
      {nullptr,
       [](GameApplication&) {
         GameHost().RunService("CAchievement::Initialize");
         GameHost().RunService("OnlineService::Start");
         GameHost().RunService("LoadAchievementProgress");
       }},
      {"Initializing RoomManager", [](GameApplication&) { GameHost().CreateManager("RoomManager"); }},
      {"Initializing ZPXDataManager",
       [](GameApplication& a) { a.m_dataManager = std::make_unique<vgm::ZPXDataManager>(); }},
      {"Initializing SpriteManager", [](GameApplication&) { GameHost().CreateManager("SpriteManager"); }},
      {"Initializing ObjectManager", [](GameApplication&) { GameHost().CreateManager("ObjectManager"); }, false},
      {"Initializing InputManager", [](GameApplication&) { GameHost().CreateManager("InputManager"); }, false},
      {"Initializing CollisionManager", [](GameApplication&) { GameHost().CreateManager("CollisionManager"); }, false},
      {"Initializing ShapeDrawingManager", [](GameApplication&) { GameHost().CreateManager("ShapeDrawingManager"); }, false},
      {"Initializing FontManager", [](GameApplication&) { GameHost().CreateManager("FontManager"); }, false},
      {"Initializing TickManager", [](GameApplication& a) { a.m_tickManager = std::make_unique<TickManager>(); }, false},
      {"Initializing SoundManager", [](GameApplication&) { GameHost().CreateManager("SoundManager"); }, false},
      {"Loading Background Data",
       [](GameApplication& a) { loadTable<&vgm::ZPXDataManager::LoadBackgrounds>(a, "velmora_backgrounds.bin"); }},
      {"Loading Room Data",
       [](GameApplication& a) {
         // When the load itself failed, the room count test may note the same file a second time;
         // that is harmless, as NoteDataFault keeps the first needed fault only.
         loadTable<&vgm::ZPXDataManager::LoadRooms>(a, "velmora_rooms.bin");
         // A table without rooms has no first room to start.
         if (a.GetDataManager() != nullptr && a.GetDataManager()->GetRoomCount() == 0)
           a.NoteDataFault(vgm::DataFilePath("velmora_rooms.bin"), true);
       }, false},
      {"Loading Room Cluster Data",
       [](GameApplication& a) { loadTable<&vgm::ZPXDataManager::LoadRoomClusters>(a, "velmora_clusters.bin"); }, false},
      {"Loading Sprite Data",
       [](GameApplication& a) { loadTable<&vgm::ZPXDataManager::LoadSprites>(a, "velmora_sprites.bin"); }, false},
      {"Loading Object Data",
       [](GameApplication& a) { loadTable<&vgm::ZPXDataManager::LoadObjects>(a, "velmora_objects.bin"); }, false},
      {"Loading Font Data",
       [](GameApplication& a) { loadTable<&vgm::ZPXDataManager::LoadFonts, false>(a, "velmora_fonts.bin"); }, false},
      {"Loading Sound Data",
       [](GameApplication& a) { loadTable<&vgm::ZPXDataManager::LoadSounds, false>(a, "velmora_sounds.bin"); }, false},
      {"Loading Atlas Data",
       [](GameApplication&) { GameHost().LoadData("SpriteManager::LoadAtlases", "velmora_atlases.bin"); }},
      {"Loading Collision Event Data",
       [](GameApplication&) {
         GameHost().LoadData("CollisionManager::LoadEvents", "velmora_collision_events.bin");
       }},
      {"Loading Collision Masks",
       [](GameApplication&) { GameHost().LoadData("CollisionManager::LoadMasks", "velmora_collision_masks.bin"); }, false},
      {"Initializing Fonts", [](GameApplication&) { GameHost().RunService("FontManager::InitializeFonts"); }},
      {"Initializing Sounds", [](GameApplication&) { GameHost().RunService("SoundManager::LoadSounds"); }, false},
      {"Initializing ZDR Simulation", [](GameApplication&) { GameHost().RunService("InitSimulation"); }},
      {"Initializing Room Manager",
       [](GameApplication&) {
         GameHost().RunService("RoomManager::Start");
         GameHost().RunService("RoomManager::SwitchRoomAssets");
       }},
  };
  for (const ManagerStep& step : kSteps) {
    // The exit request is tested at the start of a step only, while the data fault below is tested
    // before every entry. Both leave by `break`, not `return`, so that the done flag after the
    // loop is still set.
    if (step.startsStep && IsExitRequested()) break;
    // Without a table it needs, the game never reaches its first room.
    if (m_dataRequired && HasDataFault()) {
      PTTYCallback::Printf(PLOG_ERROR, "GameApplication: loading stops: %s\n", GetDataFaultText().c_str());
      break;
    }
    if (step.line) startupLine(step.line);
    step.run(*this);
  }
  std::fflush(stdout);
  // Set however the loop ended: render shows no game frame without it, and exitApplication waits
  // for it while the splash is loading. The release store makes all that the steps built visible
  // to a thread that reads the flag with acquire order.
  m_loadingDone.store(true, std::memory_order_release);
}

// ===========================================================================
// Per-frame services

void GameApplication::NoteDataFault(const std::string& file, bool needed) {
  // Faults can come from the loading thread while the main thread asks for them each frame, hence
  // the lock here and in both readers.
  std::lock_guard<std::mutex> hold(m_faultLock);
  if (needed) {
    // The first needed fault wins and is not printed here; ShowDataFault tells it once, at the end
    // of the run.
    if (m_neededFault.empty()) m_neededFault = file;
    return;
  }
  // An optional file is reported once. If the font table is noted twice, the second call finds its
  // name in the list and returns without a message.
  for (const std::string& said : m_optionalFaults)
    if (said == file) return;
  m_optionalFaults.push_back(file);
  std::fprintf(stderr, "%s could not be loaded; the game plays on without it\n", kxplat::QuotedName(file).c_str());
  PTTYCallback::Printf(PLOG_ERROR, "GameApplication: %s could not be loaded; the game plays on without it\n",
                       kxplat::QuotedName(file).c_str());
}

bool GameApplication::HasDataFault() const {
  std::lock_guard<std::mutex> hold(m_faultLock);
  return !m_neededFault.empty();
}

std::string GameApplication::GetDataFaultText() const {
  std::lock_guard<std::mutex> hold(m_faultLock);
  // Empty text means no needed fault; optional faults never show up here. ShowDataFault relies on
  // this to stay silent.
  if (m_neededFault.empty()) return {};
  std::string text = "The game's data cannot be loaded: " + m_neededFault + " is missing or damaged";
  if (!m_archiveProblem.empty()) text += " (" + m_archiveProblem + ")";
  return text + ".";
}

void GameApplication::ShowDataFault() const {
  // The text is copied out under the lock and the lock is gone again before the box opens, so a
  // waiting box blocks no thread that notes a fault.
  const std::string text = GetDataFaultText();
  if (text.empty()) return;
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  PTTYCallback::Printf(PLOG_ERROR, "%s\n", text.c_str());
  ShowErrorBox(text);
}

void GameApplication::ShowErrorBox(const std::string& text) {
  auto is = [](const char* name, const char* value) {
    // An unset variable counts as not matching. Returning without a box loses nothing, as the
    // callers have already written the text to standard error.
    const char* set = std::getenv(name);
    return set != nullptr && std::strcmp(set, value) == 0;
  };
  const char* display = std::getenv("DISPLAY");
  if (is("KX_DIALOG_MODE", "headless") || is("KXGAME_HEADLESS", "1") || display == nullptr || display[0] == '\0')
    return;
  // An end asked for already wants no box to wait on; one asked for while
  // the box waits ends the process there (the run's work is done).
  if (kxplat::EndSignalCaught() != 0) return;
  kxplat::EndAtOnceOnSignals atOnce(1);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, text.c_str(), nullptr);
}

PResult GameApplication::animate() {
  GameFrameHost& host = GameHost();
  // A needed file that failed (while loading, or a room's atlas later) ends
  // the run; the program then says why.
  if (m_dataRequired && HasDataFault() && !isQuitRequested()) setQuitRequested(true);
  // Nothing here looks at the loading state, so these calls also reach the host during the splash,
  // when the loading thread may not have made their managers yet. The host has to cope with that.
  host.RunService("OnlineService::Update");
  host.RunService("CAchievement::Update");
  host.RunService("SaveDataManager::Update");
  host.RunService("SoundManager::Update");
  host.RunService("LeaderboardService::Update");
  if (host.IsSaveUtilityBusy()) host.RunService("SaveUtility::Update");
  if (!CSplashScreen::IsFinished()) CSplashScreen::Update();
  return PE_NOERROR;
}

void GameApplication::ApplyCursorRule() {
  if (!IsPlatformWindowMain()) return;
  GameFrameHost& host = GameHost();
  // The cursor shows only in a purge room; with no current room it is hidden as well. The rule is
  // applied again on every focus gain and after every room change.
  host.ShowCursor(host.HasCurrentRoom() && host.IsCurrentRoomPurgeRoom());
}

PResult GameApplication::onFocus() {
  ApplyCursorRule();
  return PE_NOERROR;
}

// The room is judged when the focus goes; the pause itself (which takes the
// screen's picture) runs in the next game frame, where the game's key
// presses are dispatched, with the game surface as the frame's target.
PResult GameApplication::onFocusLost() {
  GameFrameHost& host = GameHost();
  if (host.HasCurrentRoom() && !host.IsCurrentRoomPurgeRoom()) m_pauseOnFocusLost = true;
  return PE_NOERROR;
}

void GameApplication::RunPendingFocusLoss() {
  if (!m_pauseOnFocusLost) return;
  // Cleared before the call, so one loss of focus gives one pause, and a loss noted while the
  // pause runs is kept for the next frame.
  m_pauseOnFocusLost = false;
  vrt::Game().PauseGameOnFocusLost();
}

void GameApplication::HandleRestartAndQuitRequests() {
  // Called after each view's drawing as well as after the step, so a request made while drawing is
  // handled before the next view. When both are pending, the restart runs before the quit is
  // passed on.
  GameFrameHost& host = GameHost();
  if (host.TakeRestartRequest()) host.RestartGame();
  if (host.TakeQuitRequest()) setQuitRequested(true);
}

void GameApplication::LimitFrameRate(int framesPerSecond) {
  PFrameClock& clock = FrameClock();
  // The first call only has its own time to count from, so it waits one whole frame.
  if (!m_limiterStarted) {
    m_limiterStarted = true;
    m_limiterMark = clock.now();
  }
  // At 60 frames a second a mark of 10.000 gives a target of 10.0167. Reaching here at 10.010
  // waits and moves the mark to 10.0167, not to the time of waking, so small oversleeps do not add
  // up. Reaching here at 10.050 does not wait, and the mark becomes 10.050. The rate must be above
  // zero: at 0 the target would be infinite and the loop would never end.
  const double target = m_limiterMark + 1.0 / static_cast<double>(framesPerSecond);
  double now = clock.now();
  bool waited = false;
  while (now < target) {
    clock.sleepZero();
    now = clock.now();
    waited = true;
  }
  // A late frame moves the mark to now: lost time is never caught up.
  m_limiterMark = waited ? target : now;
}

PResult GameApplication::render() {
  PRenderHost& renderer = RenderHost();
  GameFrameHost& host = GameHost();
  renderer.setCamera(&m_screenCamera);
  const int32_t displayWidth = static_cast<int32_t>(m_displayInfo.m_width);
  const int32_t displayHeight = static_cast<int32_t>(m_displayInfo.m_height);

  if (!CSplashScreen::IsFinished()) {
    const PViewportRect whole{0, 0, displayWidth, displayHeight};
    renderer.setViewport(whole);
    renderer.setScissor(whole);
    RenderTargetEntry& top = m_renderTargets.back();
    // A first, empty scene clears the whole display. The second scene's viewport and scissor cover
    // the centred view only, so without this one the strips beside it would keep old pixels.
    top.clearPending = true;
    ActivateRenderTarget();
    // Both scene ends of the splash phase return their error at once.
    PResult result = renderer.endScene();
    if (result != PE_NOERROR) return result;
    // Balances the increment in ActivateRenderTarget. The second scene below is begun and ended
    // directly on the renderer, so it leaves the count alone and sets `active` by hand.
    --m_openRenderTargets;
    // Centred as signed differences: a display wider than 16:9 has a view
    // taller than itself, and the splash then starts above the top edge
    // (as unsigned differences it would land far outside the display).
    const PViewportRect centred{static_cast<int32_t>((displayWidth - m_viewWidth) * 0.5),
                                static_cast<int32_t>((displayHeight - m_viewHeight) * 0.5), m_viewWidth,
                                m_viewHeight};
    // A 1280 x 1024 display has a 1280 x 720 view, which starts at y = (1024 - 720) * 0.5 = 152. A
    // 2560 x 1080 display has a 2560 x 1440 view, which starts at y = -180.
    renderer.setViewport(centred);
    renderer.setScissor(centred);
    renderer.setClearColor(0, 0, 0, 0);
    renderer.beginScene(true);
    m_renderTargets.back().active = true;
    renderer.setScenePass("Opaque");
    CSplashScreen::Draw();
    host.DrawSavingIcon();
    result = renderer.endScene();
    if (result != PE_NOERROR) return result;
    m_renderTargets.back().active = false;
    LimitFrameRate(60);
    return PE_NOERROR;
  }
  // The splash being over is not enough: the game frame below uses managers that exist only once
  // loading is done, and that exitApplication has destroyed once the exit is complete.
  if (!IsLoadingDone() || IsExitComplete()) return PE_NOERROR;

  host.BeginFrame();
  UpdateCameraViewProjection(m_worldCamera);
  renderer.setScenePass("KV_BlendNormal");
  // The world is drawn into the game surface (colour and depth attachments);
  // without one, into what the drawing managers answer.
  if (m_gameSurface)
    PushRenderTarget(&m_gameSurface->colorAttachment, &m_worldCamera, {0, 0, displayWidth, displayHeight},
                     &m_gameSurface->depthAttachment);
  else
    PushRenderTarget(host.GetGameSurfaceTarget(), &m_worldCamera, {0, 0, displayWidth, displayHeight});
  RequestClear();
  // Milliseconds since the application was constructed, not the time of day.
  host.SetCurrentTime(static_cast<int32_t>(WallClockMilliseconds() - m_startTimeMs));
  host.FlushDynamicSpriteRemovals();

  // The switch runs before any drawing, so all views of this frame show the same room. The result
  // is kept because a frame that changed rooms skips collisions and does not present its picture.
  const bool roomChanged = host.UpdateRoomSwitch();
  host.FlushPendingDestroys();
  if (roomChanged) ApplyCursorRule();

  // One bit for each view: a value of 5 (binary 101) draws views 0 and 2. Without a current room
  // the mask is 0 and the loop draws nothing.
  const uint8_t views = host.HasCurrentRoom() ? host.GetEnabledViews() : 0;
  for (int view = 0; view < 8; ++view) {
    if ((views & (1u << view)) == 0) continue;
    host.SetUpView(view);
    host.SetViewIndex(view);
    host.DrawBackgrounds(view);
    host.DrawAll();
    host.FlushPendingDestroys();
    HandleRestartAndQuitRequests();
    // Must come before PopViewport, so that whatever is still drawn here gets this view's
    // viewport. One pop goes with each SetUpView in the loop; the SetUpView(0) after it is matched
    // by the extra PopViewport that follows PopRenderTarget.
    host.FlushSprites();
    PopViewport();
  }
  // Ticks, steps, collisions and input events below run with view 0 set up, whichever views were
  // drawn last.
  host.SetUpView(0);
  host.UpdateBackgrounds();

  const double elapsed = getElapsedTime();
  if (m_tickManager) m_tickManager->Tick(elapsed);
  host.StepAll(elapsed);
  host.FlushPendingDestroys();
  // A requested state is loaded between two flushes of pending destroys: instances marked by the
  // step are gone before it, and those marked by the load are gone before collisions.
  host.LoadRequestedState();
  host.FlushPendingDestroys();
  HandleRestartAndQuitRequests();

  // The room the frame shows is settled: no switch this frame, none
  // pending, one current and `room` naming it.
  const bool roomSettled = !roomChanged && !host.IsRoomChangePending() && host.HasCurrentRoom() &&
                           host.RoomVariableNamesCurrentRoom();
  if (roomSettled) host.ProcessCollisions(elapsed);
  RunPendingFocusLoss();
  host.DispatchInputEvents();
  host.FlushPendingDestroys();

  // Brought up to date before the world target is popped, because the back buffer's entry below it
  // draws with this camera.
  UpdateCameraViewProjection(m_screenCamera);
  PopRenderTarget();
  PopViewport();

  // A frame in the middle of a room change, or of a run about to quit, does not present the game
  // surface. The back buffer is opened without a clear request and gets the saving icon only.
  if (!roomSettled || isQuitRequested()) {
    if (!m_renderTargets.back().active) ActivateRenderTarget();
    renderer.setScenePass("Opaque");
    host.DrawSavingIcon();
  } else {
    PushViewport({0, 0, displayWidth, displayHeight});
    // The letter-boxed picture may not cover the whole display; this clear paints the bars around
    // it.
    RequestClear();
    if (!m_renderTargets.back().active) ActivateRenderTarget();
    renderer.setScenePass("Opaque");
    host.DrawGameSurface(-m_letterBox[0], m_letterBox[1], m_letterBox[2], m_letterBox[3]);
    host.DrawSavingIcon();
    PopViewport();
  }
  if (m_renderTargets.back().active) {
    m_renderTargets.back().active = false;
    // The frame ends with no scene open, so the count goes straight to 0. Otherwise the next
    // ActivateRenderTarget would end a scene that is already closed.
    m_openRenderTargets = 0;
    renderer.endScene();
  }
  CommitQueuedDataBlocks();
  if (m_scratch) m_scratch->flip();
  host.EndFrame();
  LimitFrameRate(60);
  // Must change together with the renderer's depth target. ActivateRenderTarget binds a depth
  // target only when it differs from this field, so a stale value would make the next frame skip
  // the binding.
  m_boundDepthTarget = nullptr;
  return renderer.setDepthTarget(nullptr);
}

// ===========================================================================
// Render-target and viewport stacks

void GameApplication::PushRenderTarget(void* target, PCamera* camera, const PViewportRect& viewport, void* depth) {
  // Only records the target: its scene begins with ActivateRenderTarget, and until then the scene
  // of the target below stays open. Queued blocks are committed before the viewport changes. Each
  // push also pushes a viewport, which PopRenderTarget takes off again.
  m_renderTargets.push_back(RenderTargetEntry{target, camera, false, false, {0, 0, 0, 0}, depth});
  CommitQueuedDataBlocks();
  PushViewport(viewport);
}

PResult GameApplication::ActivateRenderTarget() {
  PRenderHost& renderer = RenderHost();
  RenderTargetEntry& e = m_renderTargets.back();
  // One scene is open at a time, so the one of the previous target ends before colour, depth and
  // camera change. Drawing to that target again needs a new activation.
  if (m_openRenderTargets > 0) {
    --m_openRenderTargets;
    renderer.endScene();
  }
  renderer.setColorTarget(e.target);
  // A target with its own depth binds it; the next target without one
  // unbinds it again.
  if (e.depth != m_boundDepthTarget) {
    renderer.setDepthTarget(e.depth);
    m_boundDepthTarget = e.depth;
  }
  renderer.setCamera(e.camera);
  bool clear = false;
  if (e.clearPending) {
    e.clearPending = false;
    renderer.setClearColor(e.clearColor[0], e.clearColor[1], e.clearColor[2], e.clearColor[3]);
    clear = true;
  }
  const PResult result = renderer.beginScene(clear);
  e.active = true;
  ++m_openRenderTargets;
  return result;
}

void GameApplication::PopRenderTarget() {
  if (m_renderTargets.size() <= 1) return;  // the back buffer stays
  PRenderHost& renderer = RenderHost();
  RenderTargetEntry& e = m_renderTargets.back();
  if (e.active) {
    --m_openRenderTargets;
    renderer.endScene();
  } else if (e.clearPending) {
    e.clearPending = false;
    if (m_openRenderTargets > 0) {
      --m_openRenderTargets;
      renderer.endScene();
    }
    renderer.setClearColor(e.clearColor[0], e.clearColor[1], e.clearColor[2], e.clearColor[3]);
    renderer.beginScene(true);
    renderer.endScene();
  }
  m_renderTargets.pop_back();
  // The uncovered target's scene does not count as open any more. Callers test this flag and
  // activate the target again before they draw, as render does for the back buffer.
  m_renderTargets.back().active = false;
  CommitQueuedDataBlocks();
  PopViewport();
}

void GameApplication::RequestClear() {
  // The flag is used up at once by the activation, which begins the scene with a clear. A
  // different colour must therefore be set with SetClearColor before this call.
  m_renderTargets.back().clearPending = true;
  ActivateRenderTarget();
}

void GameApplication::SetClearColor(float red, float green, float blue, float alpha) {
  // The colour belongs to the top entry and goes with it when the target is popped; a newly pushed
  // target starts again with all four parts at 0.
  float* c = m_renderTargets.back().clearColor;
  c[0] = red;
  c[1] = green;
  c[2] = blue;
  c[3] = alpha;
}

void GameApplication::PushViewport(const PViewportRect& rect) {
  // Viewport and scissor always get the same rectangle, so that clears and drawing stay inside it.
  m_viewportStack.push_back(rect);
  RenderHost().setViewport(rect);
  RenderHost().setScissor(rect);
}

void GameApplication::PopViewport() {
  if (m_viewportStack.empty()) return;
  m_viewportStack.pop_back();
  // When the last rectangle goes there is nothing to restore, and the renderer keeps the one it
  // had.
  if (m_viewportStack.empty()) return;
  RenderHost().setViewport(m_viewportStack.back());
  RenderHost().setScissor(m_viewportStack.back());
}

PResult GameApplication::CommitQueuedDataBlocks() {
  GameFrameHost& host = GameHost();
  // Vertex blocks go first, then index blocks, told apart by the flag. The lists are emptied so
  // that no block is committed twice, and the commands are submitted even when both lists were
  // empty.
  for (void* block : m_vertexCommits) host.CommitDataBlock(block, false);
  m_vertexCommits.clear();
  for (void* block : m_indexCommits) host.CommitDataBlock(block, true);
  m_indexCommits.clear();
  return RenderHost().submitCommands();
}

PResult GameApplication::ReadRenderTargetPixels(PixelTarget& texture) {
  PRenderHost& renderer = RenderHost();
  // Everything queued is submitted and the render thread has caught up before the read, so the
  // pixels are those of the drawing asked for so far.
  CommitQueuedDataBlocks();
  renderer.waitForRenderThread();
  uint32_t width = 0, height = 0;
  {
    PRenderInterfaceLock lock;
    renderer.getBackBufferSize(width, height);
  }
  const uint32_t pitch = RgbRowPitch(width);
  uint8_t* mapped = nullptr;
  uint32_t textureWidth = 0, textureHeight = 0, rowPitch = 0;
  const bool isMapped = texture.map(mapped, textureWidth, textureHeight, rowPitch);
  // The rows come from the engine allocator; without them (or without a
  // mapping) nothing is read and the texture is only unmapped.
  const uint64_t bytes = static_cast<uint64_t>(pitch) * height;
  // The size is computed in 64 bits and checked before it is narrowed, since a cut-off size would
  // give a buffer too small for the read. A pitch of 5,760 bytes and 1,080 rows need 6,220,800
  // bytes.
  uint8_t* rows = bytes <= UINT32_MAX ? static_cast<uint8_t*>(PMemory::Allocate(static_cast<uint32_t>(bytes), 4)) : nullptr;
  if (isMapped && mapped != nullptr && rows != nullptr) {
    PResult read;
    {
      PRenderInterfaceLock lock;
      read = renderer.readPixels(rows, pitch);
    }
    if (read == PE_NOERROR) {
      // Clipped to the texture: a view-sized texture is smaller than a
      // display taller than 16:9.
      const uint32_t copyWidth = std::min(width, textureWidth), copyHeight = std::min(height, textureHeight);
      for (uint32_t y = 0; y < copyHeight; ++y) {
        // Source and target step by their own pitch, as rows may be longer than their pixels.
        // Three bytes become four with full alpha: pixel 2 is read from bytes 6 to 8 and written
        // to bytes 8 to 10, with 255 in byte 11.
        const uint8_t* src = rows + static_cast<size_t>(y) * pitch;
        uint8_t* dst = mapped + static_cast<size_t>(y) * rowPitch;
        for (uint32_t x = 0; x < copyWidth; ++x) {
          dst[x * 4 + 0] = src[x * 3 + 0];
          dst[x * 4 + 1] = src[x * 3 + 1];
          dst[x * 4 + 2] = src[x * 3 + 2];
          dst[x * 4 + 3] = 255;
        }
      }
    }
  }
  const PResult unmapped = texture.unmap();
  PMemory::Free(rows);
  return unmapped;
}

// ===========================================================================
// Shut-down

PResult GameApplication::exitApplication() {
  GameFrameHost& host = GameHost();
  host.RunService("MessageDialog::Close");
  host.RunService("OnlineService::Terminate");
  // Asked for before the wait below, so that a running LoadGameData stops at its next step instead
  // of loading everything first.
  RequestExit();
  CommitQueuedDataBlocks();
  while (CSplashScreen::IsLoading() && !IsLoadingDone()) PThread::Sleep(100);
  // No manager may be destroyed before this join, because the loading steps create and use them.
  CSplashScreen::JoinLoadingThread();
  // The application's cluster: the game surface's textures give their GL
  // textures back while the render interface still exists.
  if (m_gameSurface) {
    // Draws still waiting on the render thread could read these textures, and a texture in use
    // refuses its release.
    RenderHost().waitForRenderThread();
    PRenderInterfaceLock lock;
    m_gameSurface->releaseTextures();
  }

  for (const char* name : {"RoomManager", "ShapeDrawingManager", "FontManager", "CollisionManager", "ObjectManager"})
    host.DestroyManager(name);
  host.RunService("ShutdownSimulation");
  m_tickManager.reset();
  host.DestroyManager("SoundManager");
  m_dataManager.reset();
  // The save on exit runs while the file-handle table, the localisation and the sprite and surface
  // managers still exist; all of them go only after it.
  host.RunService("SaveImage::SaveOnExit");
  host.DestroyManager("SaveDataManager");
  m_fileHandles.reset();
  host.DestroyManager("LeaderboardService");
  host.DestroyManager("LeaderboardQueue");
  m_localization.reset();
  host.RunService("CAchievement::Release");
  host.RunService("CAchievementService::Terminate");
  host.RunService("OnlineService::Stop");
  for (const char* name : {"SpriteManager", "SurfaceManager", "ClusterManager"}) host.DestroyManager(name);
  // The value pools from the constructor go after the simulation has shut down and the managers
  // above are destroyed, so nothing of theirs is left to use a pooled value.
  vrt::DestroyCountAndValuePools();
  // The colour target's attachment, with the rest of the game surface.
  {
    PRenderInterfaceLock lock;
    m_gameSurface.reset();
  }
  // From here on render returns before it touches a manager.
  m_exitComplete.store(true, std::memory_order_release);
  m_scratch.reset();
  return PE_NOERROR;
}
