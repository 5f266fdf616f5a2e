#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include "../../../../../KavexEngine/Core/tests/TestSink.h"
#include "GameFixture.h"
#include "velmora/DebugLog.h"
#include "Kavex/Framework/PInputPlatformState.h"
#include "velmora/TickManager.h"
#include "kxplat/BundlePaths.h"
#include "vgm/DataTables.h"
#include "vgm/FileReader.h"
#include "vrt/Host.h"
#include "vrt/Maths.h"
#include "vrt/Neighbours.h"
#include "vrt/StandIns.h"

namespace {

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::vector<std::string> kInitLines = {"Initializing ClusterManager", "Loading Localization Data",
                                             "Initializing SurfaceManager"};
const std::vector<std::string> kLoadLines = {
    "Initializing RoomManager",     "Initializing ZPXDataManager",  "Initializing SpriteManager",
    "Initializing ObjectManager",   "Initializing InputManager",    "Initializing CollisionManager",
    "Initializing ShapeDrawingManager", "Initializing FontManager", "Initializing TickManager",
    "Initializing SoundManager",    "Loading Background Data",      "Loading Room Data",
    "Loading Room Cluster Data",    "Loading Sprite Data",          "Loading Object Data",
    "Loading Font Data",            "Loading Sound Data",           "Loading Atlas Data",
    "Loading Collision Event Data", "Loading Collision Masks",      "Initializing Fonts",
    "Initializing Sounds",          "Initializing ZDR Simulation",  "Initializing Room Manager"};

TEST(GameStartup, ConstructionTakesTheConfigurationAndPushesTheBackBuffer) {
  InstallDebugLog();  // then the sink below stays the current one
  RecordingSink constructionLog;
  GameFixture game;
  // No archive in a test's bundle: the application itself logs nothing of it
  // (the data-fault message names it, once data is missing).
  for (const auto& line : constructionLog.lines()) EXPECT_EQ(line.text.find("data archive"), std::string::npos) << line.text;
  GameApplication& app = *game.app;
  EXPECT_EQ(GameApplication::Get(), &app);
  EXPECT_EQ(app.getTitle(), "Velmora Dunmere");
  EXPECT_EQ(app.getDisplayInfo().m_multisampleCount, 0u);
  EXPECT_FALSE(app.getDisplayInfo().m_verticalSync);  // the configuration's default
  EXPECT_FALSE(app.getDisplayInfo().m_fullScreen);
  ASSERT_EQ(app.renderTargets().size(), 1u);
  EXPECT_EQ(app.renderTargets()[0].target, nullptr);
  EXPECT_EQ(app.renderTargets()[0].camera, &app.GetScreenCamera());
  EXPECT_FALSE(app.IsArchiveOpen());  // no archive in a test's bundle
  EXPECT_NEAR(app.GetSine(1024), 1.0, 1e-12);
  EXPECT_NEAR(app.GetSine(2048), 0.0, 1e-12);
  // The runtime's trigonometry reads this one table, not one of its own.
  EXPECT_EQ(vrt::SineTable(), app.GetSineTable());
  EXPECT_STREQ(GameApplication::GetDataFolderName(), "GL");
  EXPECT_FALSE(IsNonEnglishLanguage());  // language 0
  app.GetConfig().LoadFromBytes("1\r\nwidth=800\r\nheight=600\r\nwindowed=1\r\nlanguage=5\r\n");
  EXPECT_TRUE(IsNonEnglishLanguage());
  EXPECT_STREQ(RegisterScenePassTypes()[0], "KV_OpaquePassCowMask");
  // The runtime logs through the engine log and finds no record before loading.
  {
    RecordingSink sink;
    vrt::RuntimeLog(vrt::kLogWarning, "runtime line %d\n", 7);
    EXPECT_EQ(sink.count("runtime line 7\n"), 1u);
    EXPECT_EQ(vrt::Host().GetObjectRecord(0), nullptr);
  }
  // While loading, the simulation's start reads the records through the tables
  // service it installs: its object tables find their parents there.
  {
    struct OneRecord : vrt::StandInTables {
      vrt::ObjectRecord record;
      const vrt::ObjectRecord* GetObjectRecord(int objectIndex) override { return objectIndex == 0 ? &record : nullptr; }
    } tables;
    tables.record.objectIndex = 0;
    tables.record.parentIndex = 44;
    ASSERT_FALSE(app.IsLoadingDone());
    vrt::DataTablesService* previous = vrt::Install(&tables);
    const vrt::ObjectRecord* record = vrt::Host().GetObjectRecord(0);
    vrt::Install(previous);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->parentIndex, 44);
  }
  EXPECT_STREQ(RegisterScenePassTypes()[15], "KV_BackgroundTiles");
}

// Data files the archive does not give are the bundle's loose files, never
// the working folder's; the setting goes with the application.
TEST(GameStartup, LooseDataFilesAreReadFromTheBundleOnly) {
  ASSERT_EQ(vgm::GetLooseFileFolder(), "");
  {
    GameFixture game;
    EXPECT_EQ(vgm::GetLooseFileFolder(), kxplat::BundleResourcesFolder());
  }
  EXPECT_EQ(vgm::GetLooseFileFolder(), "");
}

TEST(GameStartup, StandardOutputLinesInOrderAndManagersCreated) {
  GameFixture game;
  testing::internal::CaptureStdout();
  game.start();
  game.app->LoadGameData();
  const std::vector<std::string> lines = splitLines(testing::internal::GetCapturedStdout());
  std::vector<std::string> expected = kInitLines;
  expected.insert(expected.end(), kLoadLines.begin(), kLoadLines.end());
  EXPECT_EQ(lines, expected);
  EXPECT_TRUE(game.app->IsLoadingDone());
  EXPECT_NE(game.app->GetDataManager(), nullptr);
  EXPECT_NE(game.app->GetTickManager(), nullptr);
  EXPECT_NE(game.app->GetFileHandleTable(), nullptr);
  EXPECT_NE(game.app->GetLocalization(), nullptr);
  ASSERT_NE(game.app->GetFrameScratchBuffer(), nullptr);
  EXPECT_EQ(game.app->GetFrameScratchBuffer()->block(0).m_size, 0x400000u);
}

// With data required (as the program does), a file the game needs that
// cannot be loaded (here the texts: a test's bundle holds no data) stops the
// loading sequence before its first step, loading still ends, and the next
// frame asks to quit. An optional piece is said once on standard error.
TEST(GameStartup, WithoutNeededDataLoadingStopsAndTheRunEnds) {
  GameFixture game;
  game.app->RequireGameData(true);
  testing::internal::CaptureStdout();
  game.start();
  game.app->LoadGameData();
  EXPECT_EQ(splitLines(testing::internal::GetCapturedStdout()), kInitLines);
  EXPECT_TRUE(game.app->IsLoadingDone());
  ASSERT_TRUE(game.app->HasDataFault());
  EXPECT_EQ(game.app->GetDataFaultText().find("The game's data cannot be loaded: GL/velmora_localization.bin is "
                                              "missing or damaged (the data archive VelmoraDunmere_GL.wad is not in "
                                              "the bundle)."),
            0u);
  EXPECT_EQ(game.host.count("create RoomManager"), 0u);
  EXPECT_FALSE(game.app->isQuitRequested());
  ASSERT_EQ(game.app->runFrameEntry(), PE_NOERROR);
  EXPECT_TRUE(game.app->isQuitRequested());

  testing::internal::CaptureStderr();
  game.app->NoteDataFault("GL/snd_3.wav", false);
  game.app->NoteDataFault("GL/snd_3.wav", false);
  game.app->NoteDataFault("Fonts/main.fnt", false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "GL/snd_3.wav could not be loaded; the game plays on without it\n"
            "Fonts/main.fnt could not be loaded; the game plays on without it\n");
  EXPECT_NE(game.app->GetDataFaultText().find("GL/velmora_localization.bin"), std::string::npos);  // the first stays
}

// The exit request is tested before each of the sequence's ten steps: a
// step that has begun runs to its end (step 4 makes all eight managers,
// step 7 reads both collision files).
TEST(GameStartup, ExitRequestStopsLoadingBetweenStepsAndLoadingStillEnds) {
  const struct {
    const char* trigger;  // the call after which exit is requested
    size_t linesPrinted;
  } rows[] = {{"CAchievement::Initialize", 0},
              {"create ObjectManager", 10},
              {"CollisionManager::LoadEvents velmora_collision_events.bin", 20},
              {"InitSimulation", 23}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.trigger);
    GameFixture game;
    GameApplication* app = game.app.get();
    const std::string trigger = row.trigger;
    game.host.onCall = [app, trigger](const std::string& call) {
      if (call == trigger) app->RequestExit();
    };
    testing::internal::CaptureStdout();
    app->LoadGameData();
    const auto lines = splitLines(testing::internal::GetCapturedStdout());
    EXPECT_EQ(lines.size(), row.linesPrinted);
    EXPECT_TRUE(app->IsLoadingDone());
    game.host.onCall = nullptr;
  }
}

TEST(GameStartup, ExitApplicationDestroysInOrder) {
  GameFixture game;
  game.start();
  game.app->LoadGameData();
  game.host.clear();
  // The game surface (the colour target's attachment) outlives the managers
  // and goes with the exit, not with the application.
  ASSERT_NE(game.app->GetGameSurface(), nullptr);
  bool surfaceWhileManagersGo = false;
  game.host.onCall = [&](const std::string& call) {
    if (call == "destroy ClusterManager") surfaceWhileManagersGo = game.app->GetGameSurface() != nullptr;
  };
  EXPECT_EQ(game.app->exitApplication(), PE_NOERROR);
  game.host.onCall = nullptr;
  EXPECT_TRUE(surfaceWhileManagersGo);
  EXPECT_EQ(game.app->GetGameSurface(), nullptr);
  const std::vector<std::string> expected = {
      "MessageDialog::Close",     "OnlineService::Terminate",      "destroy RoomManager",
      "destroy ShapeDrawingManager", "destroy FontManager",        "destroy CollisionManager",
      "destroy ObjectManager",    "ShutdownSimulation",            "destroy SoundManager",
      "SaveImage::SaveOnExit",    "destroy SaveDataManager",       "destroy LeaderboardService",
      "destroy LeaderboardQueue", "CAchievement::Release",         "CAchievementService::Terminate",
      "OnlineService::Stop",      "destroy SpriteManager",         "destroy SurfaceManager",
      "destroy ClusterManager"};
  EXPECT_EQ(game.host.calls(), expected);
  EXPECT_TRUE(game.app->IsExitRequested());
  EXPECT_TRUE(game.app->IsExitComplete());
  EXPECT_EQ(game.app->GetDataManager(), nullptr);
  EXPECT_EQ(game.app->GetTickManager(), nullptr);
  EXPECT_EQ(game.app->GetFrameScratchBuffer(), nullptr);
  // After exit, a frame does nothing.
  game.renderer.clear();
  EXPECT_EQ(game.app->render(), PE_NOERROR);
}

TEST(GameStartup, ViewSizeAndLetterBox) {
  const struct {
    uint32_t width, height;
    int32_t viewWidth, viewHeight;
    float x, y, w, h;
  } rows[] = {
      {1920, 1080, 1920, 1080, 960, 540, 1920, 1080},
      {1280, 1024, 1280, 720, 640, 253.125f, 1280, 506.25f},
      {1366, 768, 1366, 768, 683, 384, 1366, 768},
      {1280, 720, 1280, 720, 640, 360, 1280, 720},
      // Wider than 16:9: the surface is drawn narrower, centred.
      {2560, 1080, 2560, 1440, 960, 720, 1920, 1440},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
    GameFixture game(row.width, row.height);
    game.app->UpdateViewSize();
    EXPECT_EQ(game.app->GetViewWidth(), row.viewWidth);
    EXPECT_EQ(game.app->GetViewHeight(), row.viewHeight);
    EXPECT_FLOAT_EQ(game.app->GetViewScale(), 1.0f);
    const float* box = game.app->GetLetterBox();
    EXPECT_NEAR(box[0], row.x, 1e-3);
    EXPECT_NEAR(box[1], row.y, 1e-3);
    EXPECT_NEAR(box[2], row.w, 1e-3);
    EXPECT_NEAR(box[3], row.h, 1e-3);
  }
}

TEST(GameStartup, TheGameSurfaceFollowsTheViewSize) {
  GameFixture game(1280, 1024);
  EXPECT_EQ(game.app->GetGameSurface(), nullptr);
  game.app->UpdateViewSize();
  ASSERT_EQ(game.app->initScene(), PE_NOERROR);
  GameSurface* surface = game.app->GetGameSurface();
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->colorAttachment.m_renderTarget, &surface->colorTarget);
  EXPECT_EQ(surface->depthAttachment.m_renderTarget, &surface->depthTarget);
  EXPECT_EQ(surface->colorTarget.texture2D(), &surface->color);
  EXPECT_EQ(surface->depth.m_renderTarget, &surface->depthTarget);
  const struct {
    uint32_t width, height, surfaceWidth, surfaceHeight;
  } rows[] = {{1280, 1024, 1280, 720}, {1920, 1080, 1920, 1080}, {2560, 1080, 2560, 1440}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.width);
    game.app->setWindowSize(row.width, row.height);
    game.app->UpdateViewSize();
    for (PTexture2D* t : {&surface->color, &surface->depth}) {
      EXPECT_EQ(t->m_width, row.surfaceWidth);
      EXPECT_EQ(t->m_height, row.surfaceHeight);
      EXPECT_EQ(t->m_mipmapCount, 0u);
    }
    EXPECT_STREQ(surface->color.getFormatName(), "RGBA8");
    EXPECT_STREQ(surface->depth.getFormatName(), "DEPTH32");
  }
  // A draw of the colour texture not yet executed: neither texture changes
  // size (their GL storage stays that size); once it has run both follow.
  ASSERT_EQ(surface->color.createGLTextures(), PE_NOERROR);
  surface->color.m_buffers[0].addBusy(1);
  game.app->setWindowSize(1280, 1024);
  game.app->UpdateViewSize();
  for (PTexture2D* t : {&surface->color, &surface->depth}) EXPECT_EQ(t->m_width, 2560u);
  EXPECT_TRUE(surface->color.hasGLTexture());
  surface->color.m_buffers[0].addBusy(-1);
  game.app->UpdateViewSize();
  for (PTexture2D* t : {&surface->color, &surface->depth}) EXPECT_EQ(t->m_width, 1280u);
  EXPECT_FALSE(surface->color.hasGLTexture());
}

TEST(Splash, IconLayoutAndImageNames) {
  float layout[4];
  CSplashScreen::IconLayout(1920, 1080, layout);
  EXPECT_FLOAT_EQ(layout[0], 4.8f);
  EXPECT_FLOAT_EQ(layout[1], 4.21875f);
  EXPECT_FLOAT_EQ(layout[2], 897.6f);
  EXPECT_FLOAT_EQ(layout[3], 711.5625f);
  const struct {
    const char* language;
    const char* image;
  } rows[] = {{"English", "splash"},      {"French", "splash_fr"},  {"Brazilian", "splash_br"},
              {"Spanish", "splash_es"},   {"Russian", "splash_ru"}, {"German", "splash_de"},
              {"Polish", "splash_pl"},    {"Klingon", "splash"},    {nullptr, "splash"}};
  for (const auto& row : rows) EXPECT_STREQ(CSplashScreen::ImageNameForLanguage(row.language), row.image);
}

// Loading held on a gate inside the loading sequence; frames are counted by
// calling the splash's update as the frame would.
struct GatedLoading {
  GameFixture game;
  std::atomic<bool> gateOpen{false};
  GatedLoading() {
    game.start();
    game.host.onCall = [this](const std::string& call) {
      if (call == "InitSimulation")
        while (!gateOpen.load()) PThread::Sleep(1);
    };
  }
  ~GatedLoading() {
    gateOpen = true;
    CSplashScreen::JoinLoadingThread();
    game.host.onCall = nullptr;
  }
  void finishLoading() {
    gateOpen = true;
    while (CSplashScreen::IsLoading()) PThread::Sleep(1);
  }
};

TEST(Splash, EndsOnTheFirstUpdateAfterLoadingNotAfterSixSeconds) {
  const struct {
    const char* name;
    int framesWhileLoading;
    bool dialogOpen;
  } rows[] = {{"loading takes 2 s", 120, false}, {"loading takes 10 s", 600, false}, {"a dialog is open", 600, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    GatedLoading loading;
    EXPECT_FALSE(CSplashScreen::IsFinished());
    EXPECT_EQ(loading.game.host.count("DrawSplashImage Assets/GL/splash"), 0u);
    loading.game.host.dialogOpen = row.dialogOpen;
    for (int frame = 0; frame < row.framesWhileLoading; ++frame) {
      CSplashScreen::Update();
      ASSERT_TRUE(CSplashScreen::IsLoading());
      ASSERT_FALSE(CSplashScreen::IsFinished());
    }
    // Counted frames restart at 360; with a dialog nothing is counted.
    const int32_t expectedCount = row.dialogOpen ? 0 : row.framesWhileLoading % 360;
    EXPECT_EQ(CSplashScreen::GetFrameCount(), expectedCount);
    loading.finishLoading();
    EXPECT_EQ(CSplashScreen::GetFrameCount(), 360);
    CSplashScreen::Update();
    EXPECT_TRUE(CSplashScreen::IsFinished());
    EXPECT_TRUE(loading.game.app->IsLoadingDone());
  }
}

// An update that falls in the middle of the loading thread's end sees that
// end whole: the splash still ends on the first update after the thread has
// finished. (Between a count of 360 and loading cleared, the update saw 360
// with loading set and counted again from 0: six seconds more of splash.)
std::future<void> g_updateAtTheEnd;
std::atomic<bool> g_endHookRan{false};
TEST(Splash, AnUpdateAsTheLoadingThreadEndsSeesItsEndWhole) {
  GatedLoading loading;
  CSplashScreen::Update();
  ASSERT_TRUE(CSplashScreen::IsLoading());
  // On the loading thread, amid its end: an update on another thread, given
  // a moment to run there if it can.
  g_endHookRan = false;
  CSplashScreen::SetLoadingEndHookForTesting([] {
    g_updateAtTheEnd = std::async(std::launch::async, [] { CSplashScreen::Update(); });
    g_updateAtTheEnd.wait_for(std::chrono::milliseconds(300));
    g_endHookRan = true;
  });
  loading.gateOpen = true;
  while (!g_endHookRan.load()) PThread::Sleep(1);
  g_updateAtTheEnd.get();
  CSplashScreen::SetLoadingEndHookForTesting(nullptr);
  while (CSplashScreen::IsLoading()) PThread::Sleep(1);
  // That update came after the thread's end, or the next one does.
  if (!CSplashScreen::IsFinished()) CSplashScreen::Update();
  EXPECT_TRUE(CSplashScreen::IsFinished()) << "frame count " << CSplashScreen::GetFrameCount();
}

// Every frame of the splash draws its icon (and the save manager's), however
// long loading takes; the splash's end frees the icon with the picture.
TEST(Splash, EveryFrameDrawsTheIconUntilTheSplashEnds) {
  GatedLoading loading;
  kxtest::RecordingGameHost& host = loading.game.host;
  EXPECT_EQ(host.count("CIconAnimation::Create"), 1u);
  const std::string icon = "DrawSplashIcon 3.2 2.8125 598.4 474.375";
  for (int frame = 1; frame <= 5; ++frame) {
    ASSERT_EQ(loading.game.app->runFrameEntry(), PE_NOERROR);
    ASSERT_FALSE(CSplashScreen::IsFinished());
    EXPECT_EQ(host.count(icon), static_cast<size_t>(frame));
    EXPECT_EQ(host.count("DrawSavingIcon"), static_cast<size_t>(frame));
  }
  EXPECT_EQ(host.count("CIconAnimation::Release"), 0u);
  loading.finishLoading();
  ASSERT_EQ(loading.game.app->runFrameEntry(), PE_NOERROR);
  EXPECT_TRUE(CSplashScreen::IsFinished());
  EXPECT_EQ(host.count("CIconAnimation::Release"), 1u);
  EXPECT_EQ(host.count(icon), 5u);
}

TEST(Splash, AThreadThatCannotBeCreatedLoadsOnTheMainThread) {
  RecordingSink sink;
  GameFixture game;
  game.start();
  CSplashScreen::SetThreadStarterForTesting([](PThread&, const PThreadCreateInfo&) { return false; });
  CSplashScreen::Update();
  CSplashScreen::SetThreadStarterForTesting(nullptr);
  EXPECT_EQ(sink.count("the loading thread cannot be created"), 1u);
  EXPECT_TRUE(game.app->IsLoadingDone());
  EXPECT_FALSE(CSplashScreen::IsLoading());
  EXPECT_TRUE(CSplashScreen::IsFinished());  // the count reached 360 in the same update
}

TEST(Splash, QuitDuringLoadingWaitsForTheSequenceToStop) {
  GatedLoading loading;
  CSplashScreen::Update();
  ASSERT_TRUE(CSplashScreen::IsLoading());
  std::thread opener([&] {
    PThread::Sleep(50);
    loading.gateOpen = true;
  });
  EXPECT_EQ(loading.game.app->exitApplication(), PE_NOERROR);
  opener.join();
  EXPECT_TRUE(loading.game.app->IsLoadingDone());
  EXPECT_FALSE(CSplashScreen::IsLoading());
  // The exit request stopped the sequence before its last step.
  EXPECT_EQ(loading.game.host.count("RoomManager::Start"), 0u);
}

TEST(GameStartup, CursorRuleOnlyWhileTheWindowIsMain) {
  const struct {
    bool main, room, purge;
    const char* expected;
  } rows[] = {{true, true, true, "ShowCursor"},
              {true, true, false, "HideCursor"},
              {true, false, true, "HideCursor"},
              {false, true, true, nullptr}};
  for (const auto& row : rows) {
    GameFixture game;
    SetPlatformWindowIsMain(row.main);
    game.host.hasRoom = row.room;
    game.host.purgeRoom = row.purge;
    game.app->onFocus();
    const auto calls = game.host.calls();
    if (row.expected) {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0], row.expected);
    } else {
      EXPECT_TRUE(calls.empty());
    }
  }
  SetPlatformWindowIsMain(false);
}

// The window's focus loss pauses the game through the compiled game's
// service, only while a room runs that is not a purge room, once, in the
// game frame after it.
TEST(GameStartup, FocusLossPausesOnlyOutsidePurgeRooms) {
  struct PauseCounter : vrt::StandInCompiledGame {
    int pauses = 0;
    void PauseGameOnFocusLost() override { ++pauses; }
  };
  const struct {
    bool room, purge;
    int pauses;
  } rows[] = {{true, false, 1}, {true, true, 0}, {false, false, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.room) + " " + std::to_string(row.purge));
    GameFixture game;
    PauseCounter counter;
    vrt::CompiledGameService* previous = vrt::Install(&counter);
    game.host.hasRoom = row.room;
    game.host.purgeRoom = row.purge;
    EXPECT_EQ(game.app->onFocusLost(), PE_NOERROR);
    EXPECT_EQ(counter.pauses, 0) << "not before the game frame";
    game.app->RunPendingFocusLoss();
    game.app->RunPendingFocusLoss();
    vrt::Install(previous);
    EXPECT_EQ(counter.pauses, row.pauses) << "once";
  }
}

}  // namespace
