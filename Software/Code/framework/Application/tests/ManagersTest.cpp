// The managers the application makes for real (save data, achievements,
// leaderboard queue, sound) and the managers' view of the application.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Kavex/Core/PMemory.h"
#include "Kavex/Core/PPlatform.h"
#include "Kavex/Core/PType.h"
#include "Kavex/Framework/PInputDeviceHost.h"
#include "Kavex/Framework/PInputPlatformState.h"
#include "Kavex/Framework/Testing/RecordingHosts.h"
#include "Kavex/Rendering/PCamera.h"
#include "Kavex/Rendering/PSprite.h"
#include "Kavex/Rendering/PTexture.h"
#include "Kavex/Rendering/PTextureFormat.h"
#include "Kavex/Rendering/PUtilitySprite.h"
#include "Kavex/Rendering/PWorldMatrix.h"
#include "kxplat/UserPaths.h"
#include "kxtest/Files.h"
#include "tablewriter/TableWriter.h"
#include "velmora/GameApplication.h"
#include "velmora/GameManagers.h"
#include "../src/GameDrawing.h"
#include "velmora/InputManager.h"
#include "velmora/SplashScreen.h"
#include "vgm/FileHandleTable.h"
#include "vgm/LeaderboardQueue.h"
#include "vgm/LocalizationTable.h"
#include "vgm/OnlineService.h"
#include "vgm/MessageDialog.h"
#include "vgm/SaveData.h"
#include "vgm/SoundManager.h"
#include "vrt/Globals.h"
#include "vrt/Rooms.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsLeaderboard.h"
#include "vrt/Services.h"
#include "vgame/Install.h"
#include "vrt/InstanceTable.h"
#include "vrt/Runtime.h"
#include "vrt/Color.h"
#include "vrt/Handles.h"
#include "vrt/SpriteDraw.h"

namespace {

// A game application over the real managers, a recording renderer and a fake clock.
struct ManagedGame {
  kxtest::RecordingRenderHost renderer;
  kxtest::FakeClock clock;
  std::unique_ptr<GameApplication> app;
  std::unique_ptr<GameManagers> managers;
  GameFrameHost* previous = nullptr;

  ManagedGame() {
    kxplat::EnsureFolder(kxplat::GameFolder());
    CSplashScreen::Reset();
    app = std::make_unique<GameApplication>();
    app->setWindowSize(1280, 720);
    managers = std::make_unique<GameManagers>(*app);
    previous = SetGameFrameHost(managers.get());
  }
  ~ManagedGame() {
    finish();
    SetGameFrameHost(previous);
    managers.reset();
    app.reset();
    CSplashScreen::Reset();
  }
  void finish() {
    if (finished) return;
    finished = true;
    app->terminateApplicationFramework();
  }
  void runUntilGame() {
    ASSERT_EQ(app->initializeApplicationFramework(nullptr, 0), PE_NOERROR);
    for (int frame = 0; frame < 5000; ++frame) {
      ASSERT_EQ(app->runFrameEntry(), PE_NOERROR);
      if (CSplashScreen::IsFinished() && app->IsLoadingDone()) return;
      PThread::Sleep(1);
    }
    FAIL() << "the splash did not end";
  }
  bool finished = false;
};

TEST(GameManagers, AreMadeInStartUpOrderAndDestroyedInExitOrder) {
  const std::string saveFile = kxplat::GameFolder() + "/" + vgm::kSaveFileName;
  ManagedGame game;
  game.runUntilGame();
  GameManagers& managers = *game.managers;
  ASSERT_NE(managers.GetSaveDataManager(), nullptr);
  EXPECT_TRUE(managers.GetSaveDataManager()->IsLoaded());
  EXPECT_TRUE(managers.IsSaveDataLoaded());
  EXPECT_NE(managers.GetAchievements(), nullptr);
  EXPECT_NE(managers.GetLeaderboardQueue(), nullptr);
  ASSERT_NE(managers.GetSoundManager(), nullptr);
  EXPECT_TRUE(managers.GetSoundManager()->HasDevice());  // OpenAL's null output
  // A fresh user folder gets a whole save file at start-up.
  EXPECT_EQ(kxtest::ReadWholeFile(saveFile).size(), vgm::kSaveFileSize);
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(game.app->runFrameEntry(), PE_NOERROR);

  game.finish();
  EXPECT_EQ(managers.GetSaveDataManager(), nullptr);
  EXPECT_EQ(managers.GetSoundManager(), nullptr);
  EXPECT_EQ(managers.GetLeaderboardQueue(), nullptr);
  EXPECT_EQ(managers.GetAchievements(), nullptr);
  EXPECT_FALSE(managers.IsSimulationRunning());
  EXPECT_EQ(vrt::Rooms(), nullptr);
  EXPECT_EQ(vrt::Objects(), nullptr);
  const std::vector<std::string> expected = {
      // start-up (main thread)
      "run OnlineService::Initialize", "create ClusterManager", "create LeaderboardService", "create LeaderboardQueue",
      "run CAchievementService::Initialize", "create SaveImage", "load Assets/GL/splash", "run CIconAnimation::Create",
      "create SurfaceManager",
      // loading thread
      "run SaveDataManager::Load", "run CAchievement::Initialize", "run OnlineService::Start",
      "run LoadAchievementProgress",
      "create RoomManager", "create SpriteManager", "create ObjectManager", "create InputManager",
      "create CollisionManager", "create ShapeDrawingManager", "create FontManager", "create SoundManager",
      "load velmora_atlases.bin", "load velmora_collision_events.bin", "load velmora_collision_masks.bin",
      "run FontManager::InitializeFonts", "run SoundManager::LoadSounds", "run InitSimulation",
      "run RoomManager::SwitchRoomAssets",
      // main thread: the splash ends
      "run CSplashImage::Release", "run CIconAnimation::Release",
      // exit
      "run MessageDialog::Close", "run OnlineService::Terminate", "destroy RoomManager", "destroy ShapeDrawingManager", "destroy FontManager",
      "destroy CollisionManager", "destroy ObjectManager", "run ShutdownSimulation", "destroy SoundManager", "run SaveImage::SaveOnExit",
      "destroy SaveDataManager", "destroy LeaderboardService", "destroy LeaderboardQueue",
      "run CAchievement::Release", "run CAchievementService::Terminate", "run OnlineService::Stop",
      "destroy SpriteManager",
      "destroy SurfaceManager", "destroy ClusterManager"};
  EXPECT_EQ(managers.Trace(), expected);
  // The exit's save (the game had loaded) leaves a whole save image.
  EXPECT_EQ(kxtest::ReadWholeFile(saveFile).size(), vgm::kSaveFileSize);
}

// The drawing managers behind the application: the game surface goes through
// the surface manager, the runtime's shapes, fonts and surfaces are theirs
// while the simulation runs, the saving icon is theirs, and they are gone
// after the exit.
TEST(GameDrawing, ServesTheFrameTheRuntimeAndTheSavingIcon) {
  ManagedGame game;
  game.runUntilGame();
  GameManagers& managers = *game.managers;
  GameDrawing& drawing = managers.GetDrawing();
  ASSERT_NE(drawing.GetClusterManager(), nullptr);
  ASSERT_NE(drawing.GetSpriteManager(), nullptr);
  ASSERT_NE(drawing.GetShapeDrawingManager(), nullptr);
  ASSERT_NE(drawing.GetFontManager(), nullptr);
  vgm::SurfaceManager* surfaces = drawing.GetSurfaceManager();
  ASSERT_NE(surfaces, nullptr);

  // One quad of the game surface per presentation; the frame's end resets the count.
  managers.BeginFrame();
  const float* box = game.app->GetLetterBox();
  managers.DrawGameSurface(-box[0], box[1], box[2], box[3]);
  EXPECT_EQ(surfaces->GetDrawCount(), 1);
  managers.EndFrame();
  EXPECT_EQ(surfaces->GetDrawCount(), 0);

  // The runtime's drawing services reach the managers.
  vrt::Shapes().SetColor(0.25f, 0.5f, 0.75f);
  vrt::Shapes().SetAlpha(0.5f);
  const float* colour = drawing.GetShapeDrawingManager()->GetColor();
  EXPECT_EQ((std::vector<float>{colour[0], colour[1], colour[2], colour[3]}),
            (std::vector<float>{0.25f, 0.5f, 0.75f, 0.5f}));
  const int32_t surface = surfaces->CreateSurface(16, 8);
  ASSERT_GE(surface, 0);
  EXPECT_TRUE(vrt::Surfaces().SurfaceExists(surface));
  EXPECT_FALSE(vrt::Surfaces().SurfaceExists(31));
  EXPECT_EQ(vrt::Fonts().GetStringWidth(U"AB"), 0.0);  // no font in the sample tables

  // Scratch memory of the frame and the render-target stack are the application's.
  EXPECT_NE(drawing.TakeFrameScratch(64), nullptr);
  EXPECT_EQ(drawing.GetTopCamera(), &game.app->GetScreenCamera());
  EXPECT_NE(vgm::GetManagerHost().CreateSavingIcon("SaveIcon", 30.0f), nullptr);

  game.finish();
  EXPECT_EQ(drawing.GetClusterManager(), nullptr);
  EXPECT_EQ(drawing.GetSpriteManager(), nullptr);
  EXPECT_EQ(drawing.GetSurfaceManager(), nullptr);
  EXPECT_EQ(vgm::GetManagerHost().CreateSavingIcon("SaveIcon", 30.0f), nullptr);
  vrt::Shapes().SetColor(1, 1, 1);  // the runtime's own service again: nothing freed is reached
}

// An atlas cluster made in memory: one texture, its rectangles (u, v, width,
// height) and one animation of ids, as the sprite manager finds them.
PCluster* MakeAtlasCluster(uint32_t width, uint32_t height, const std::vector<std::vector<float>>& rects,
                           const char* animationName, const std::vector<uint32_t>& ids) {
  auto* cluster = new (PMemory::Allocate(sizeof(PCluster), 16)) PCluster();
  auto* texture = PFromBase<PTexture2D>(cluster->create(1, PTexture2D::GetClassDescriptor()));
  texture->m_width = width;
  texture->m_height = height;
  auto* info = PFromBase<PSprite::PTextureAtlasInfo>(cluster->create(1, PSprite::PTextureAtlasInfo::GetClassDescriptor()));
  info->m_texture = texture;
  info->m_subTextures.resize(uint32_t(rects.size()));
  for (size_t i = 0; i < rects.size(); ++i) {
    PSprite::PSubTextureInfo& sub = info->m_subTextures[uint32_t(i)];
    sub.m_name = ("Sprites/part_" + std::to_string(i)).c_str();
    sub.m_uOrigin = rects[i][0];
    sub.m_vOrigin = rects[i][1];
    sub.m_textureSizeX = rects[i][2];
    sub.m_textureSizeY = rects[i][3];
  }
  auto* animation =
      PFromBase<PSprite::PSpriteAnimationInfo>(cluster->create(1, PSprite::PSpriteAnimationInfo::GetClassDescriptor()));
  animation->setName(animationName);
  animation->m_textureAtlasInfo = info;
  for (uint32_t id : ids) animation->addSubTextureID(id);
  return cluster;
}

// While the simulation runs, the runtime's sprites, room layers and clusters
// are the drawing managers': a sprite drawn by the runtime is a batch item
// with its atlas rectangle, a room's tiles become layers drawn between
// depths, and clusters load and unload through the cluster manager.
TEST(GameDrawing, ServesTheRuntimesSpritesRoomLayersAndClusters) {
  ManagedGame game;
  game.runUntilGame();
  GameApplication& app = *game.app;
  GameDrawing& drawing = game.managers->GetDrawing();
  vgm::ClusterManager* clusters = drawing.GetClusterManager();
  vgm::SpriteManager* sprites = drawing.GetSpriteManager();
  vgm::SurfaceManager* surfaces = drawing.GetSurfaceManager();
  ASSERT_TRUE(clusters && sprites && surfaces);
  PType::RegisterBasicTypes();
  BindTextureClassDescriptors();
  RegisterTextureFormats();
  PSprite::PUtilitySprite::GetModule().initialize();

  // Sprite 0 ("sprRun", 3 frames) lives in atlas "main"; the background's
  // tiles use sub-texture 1 of the tile atlas.
  vgm::ZPXDataManager& tables = *app.GetDataManager();
  vgm::SpriteRecord run = tablewriter::MakeSprite(0, "sprRun", 32, 16);
  run.originX = 4;
  const tablewriter::Bytes spriteTable = tablewriter::WriteSprites({run});
  ASSERT_EQ(tables.ParseSprites(spriteTable.data(), spriteTable.size()), PE_NOERROR);
  const tablewriter::Bytes atlases = tablewriter::WriteAtlases({"main"}, {0});
  ASSERT_EQ(sprites->ParseAtlases(atlases.data(), atlases.size()), PE_NOERROR);
  const std::vector<std::vector<float>> rects = {{0, 0, 0.25f, 0.5f}, {0.25f, 0, 0.25f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}};
  ASSERT_TRUE(clusters->AdoptCluster("AssetScripts/main.kvs", MakeAtlasCluster(128, 32, rects, "sprRun", {2, 0, 1})));
  ASSERT_TRUE(clusters->AdoptCluster("AssetScripts/background.kvs", MakeAtlasCluster(64, 64, rects, "tiles", {0})));
  const tablewriter::Bytes backgrounds =
      tablewriter::WriteBackgrounds({tablewriter::MakeBackground(0, "bg_tiles", 16, 16, 1)});
  ASSERT_EQ(tables.ParseBackgrounds(backgrounds.data(), backgrounds.size()), PE_NOERROR);

  // The runtime's slot answers the animation's id count; frame -4 of 3 is id 1 (rectangle 0).
  const vrt::SpriteSlot* slot = vrt::Sprites().GetSprite(0, false);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->frameCount, 3);
  EXPECT_EQ(slot->record.width, 32);
  EXPECT_TRUE(vrt::Sprites().IsSpriteLoaded(0));
  game.managers->BeginFrame();
  vrt::SpriteHandle handle(0);
  vrt::Builtin_draw_sprite_ext(&handle, -4, 100, 50, 2, 1, 0, vrt::ColorValue(1, 0.5, 0), 0.75);
  ASSERT_EQ(sprites->GetItemCount(), 1);
  const vgm::SpriteBatchItem& item = *(sprites->GetOpenItem() - 1);
  EXPECT_EQ((std::vector<float>{item.u, item.v, item.uSize, item.vSize}), rects[0]);
  EXPECT_EQ((std::vector<float>{item.x, item.y, item.width, item.height, item.originX}),
            (std::vector<float>{100, -50, 64, 16, 8}));
  EXPECT_EQ((std::vector<float>{item.colours[0], item.colours[1], item.colours[2], item.colours[3]}),
            (std::vector<float>{1, 0.5f, 0, 0.75f}));
  vrt::Sprites().Flush();
  EXPECT_EQ(sprites->GetItemCount(), 0);
  EXPECT_EQ(sprites->GetBlocksUsed(), 1);

  // Clusters: a held name is not loaded twice, a missing one leaves nothing, unloading frees the slot.
  const uint32_t loaded = clusters->GetLoadedCount();
  EXPECT_TRUE(vrt::Clusters().IsClusterLoaded("AssetScripts/main.kvs"));
  vrt::Clusters().LoadCluster("AssetScripts/main.kvs");
  vrt::Clusters().LoadCluster("FX/missing");
  EXPECT_FALSE(vrt::Clusters().IsClusterLoaded("FX/missing"));
  EXPECT_EQ(clusters->GetLoadedCount(), loaded);
  vrt::Clusters().UnloadCluster("AssetScripts/main.kvs");
  EXPECT_FALSE(vrt::Clusters().IsClusterLoaded("AssetScripts/main.kvs"));
  EXPECT_EQ(clusters->GetLoadedCount(), loaded - 1);

  // The layers' start loads the tile atlas at once, before any room with tiles.
  vrt::Rooms()->InitializeLayers();
  ASSERT_NE(drawing.GetTileLayers(), nullptr);
  EXPECT_NE(drawing.GetTileLayers()->GetAtlas(), nullptr);
  EXPECT_EQ(drawing.GetTileLayers()->GetAtlas(), clusters->GetCluster("AssetScripts/background.kvs", false));
  // A room's tiles: one layer per depth, drawn between depths.
  tablewriter::RoomSource room = tablewriter::MakeRoom(2, 320, 240);
  room.tiles = {vgm::TileEntry{0, 0, 0, 0, 0, 16, 16, 1000000}, vgm::TileEntry{16, 0, 0, 0, 0, 16, 16, -5},
                vgm::TileEntry{32, 0, 0, 0, 0, 16, 16, 1000000}};
  const tablewriter::Bytes rooms = tablewriter::WriteRooms({tablewriter::MakeRoom(1, 640, 480), room}, {1, 2});
  ASSERT_EQ(tables.ParseRooms(rooms.data(), rooms.size()), PE_NOERROR);
  vrt::Rooms()->RequestRoomChange(2);
  ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);
  ASSERT_EQ(vrt::Rooms()->CurrentRoomIndex(), 2);
  vgm::RoomTileLayers& layers = *drawing.GetTileLayers();
  ASSERT_EQ(layers.GetLayerCount(), 2);
  EXPECT_EQ(layers.GetLayerTileCount(0), 2u);
  EXPECT_EQ(vrt::RoomLayers().FindTileLayerByDepth(-5), layers.GetLayerSurface(1));
  const int32_t draws = surfaces->GetDrawCount();
  vrt::RoomLayers().DrawTileLayersBetween(0, 100, -100);
  EXPECT_EQ(surfaces->GetDrawCount(), draws + 1) << "only the layer at -5 lies between 100 and -100";

  // After the shut-down the runtime's defaults answer again.
  game.finish();
  EXPECT_EQ(vrt::Sprites().GetSprite(0, false), nullptr);
  EXPECT_EQ(vrt::RoomLayers().FindTileLayerByDepth(-5), -1);
  EXPECT_FALSE(vrt::Clusters().IsClusterLoaded("AssetScripts/background.kvs"));
}

// The splash's saving icon: made at start-up from "savingAnimation" (its
// cluster left to the cluster manager), placed by the splash's layout and
// advanced 1/6 of a frame (10 frames a second) by every splash frame, and
// freed when the splash ends.
TEST(GameDrawing, EverySplashFrameDrawsTheSplashsSavingIcon) {
  ManagedGame game;
  PType::RegisterBasicTypes();
  BindTextureClassDescriptors();
  RegisterTextureFormats();
  PSprite::PUtilitySprite::GetModule().initialize();
  GameDrawing& drawing = game.managers->GetDrawing();
  game.managers->CreateManager("ClusterManager");  // early, to hold the animation
  const std::vector<std::vector<float>> rects = {{0, 0, 0.25f, 1}, {0.25f, 0, 0.25f, 1}};
  ASSERT_TRUE(drawing.GetClusterManager()->AdoptCluster(
      "AssetScripts/savingAnimation.kvs", MakeAtlasCluster(64, 16, rects, "saving", {0, 1, 0, 1})));
  ASSERT_EQ(game.app->initializeApplicationFramework(nullptr, 0), PE_NOERROR);
  const vgm::CIconAnimation* icon = drawing.GetSplashIcon();
  ASSERT_NE(icon, nullptr);
  for (int frame = 1; frame <= 30; ++frame) {
    ASSERT_FALSE(CSplashScreen::IsFinished());
    ASSERT_EQ(game.app->render(), PE_NOERROR);
    EXPECT_NEAR(icon->GetFrame(), std::fmod(frame / 6.0, 4.0), 1e-4) << frame;
  }
  // The view is 1280 x 720: scale (3.2, 2.8125) of the first frame's 16 x 16,
  // placed at (598.4, 474.375) from the top-left corner.
  EXPECT_EQ(icon->GetWidth(), 51);
  EXPECT_EQ(icon->GetHeight(), 45);
  EXPECT_NEAR(icon->GetTranslation()[0], 598.4f - 640.0f, 1e-3);
  EXPECT_NEAR(icon->GetTranslation()[1], 360.0f - 474.375f, 1e-3);
  for (int frame = 0; frame < 5000 && !(CSplashScreen::IsFinished() && game.app->IsLoadingDone()); ++frame) {
    ASSERT_EQ(game.app->runFrameEntry(), PE_NOERROR);
    PThread::Sleep(1);
  }
  ASSERT_TRUE(CSplashScreen::IsFinished());
  EXPECT_EQ(drawing.GetSplashIcon(), nullptr);
  // Its cluster stays: the save manager's icon plays the same one.
  EXPECT_NE(drawing.GetClusterManager()->GetCluster("AssetScripts/savingAnimation.kvs", false), nullptr);
}

TEST(GameSimulation, RunsRoomsFromTheApplicationsTablesAndServesRequests) {
  ManagedGame game;
  game.runUntilGame();
  GameManagers& managers = *game.managers;
  GameApplication& app = *game.app;
  ASSERT_TRUE(managers.IsSimulationRunning());
  ASSERT_NE(vrt::Rooms(), nullptr);
  ASSERT_NE(vrt::Objects(), nullptr);
  // The runtime sees the application's configuration and sizes.
  EXPECT_EQ(vrt::App().GetViewWidth(), app.GetViewWidth());
  EXPECT_EQ(vrt::App().GetDisplayHeight(), static_cast<int>(app.getDisplayInfo().m_height));
  EXPECT_EQ(vrt::App().GetLanguage(), 0);
  app.GetConfig().LoadFromBytes("1\r\nwidth=800\r\nheight=600\r\nwindowed=1\r\nlanguage=5\r\n");
  EXPECT_EQ(vrt::App().GetLanguage(), 5);
  EXPECT_TRUE(vrt::Builtin_IsNonEnglishLanguage());
  // Language 7 has no name of its own: the application reads it as English.
  app.GetConfig().LoadFromBytes("1\r\nwidth=800\r\nheight=600\r\nwindowed=1\r\nlanguage=7\r\n");
  EXPECT_FALSE(vrt::Builtin_IsNonEnglishLanguage());
  app.GetConfig().LoadFromBytes("1\r\nwidth=800\r\nheight=600\r\nwindowed=1\r\nlanguage=5\r\n");
  EXPECT_EQ(vrt::App().GetConfiguredWidth(), 800);
  // Text files go to the file-handle table, sound to the sound manager.
  const int32_t slot = vrt::TextFiles().Open("notes.txt", vrt::TextFileService::kWrite);
  ASSERT_GE(slot, 0);
  vrt::TextFiles().WriteString(slot, "line");
  vrt::TextFiles().Close(slot);
  EXPECT_TRUE(app.GetFileHandleTable()->Exists("notes.txt"));
  vrt::Sound().SetMusicVolume(0.25f);
  EXPECT_FLOAT_EQ(managers.GetSoundManager()->GetMusicVolume(), 0.25f);
  EXPECT_FALSE(vrt::Sound().IsSlotLoaded(0));  // no sound table in a test's bundle
  vrt::Sound().Play(0, false);                  // an unloaded slot plays nothing
  // Scores queue up; a dialog shows its text and reports closing.
  const size_t queued = managers.GetLeaderboardQueue()->Size();
  vrt::Leaderboards().UploadScore(3, 1200, 1, 2);
  EXPECT_EQ(managers.GetLeaderboardQueue()->Size(), queued + 1);
  bool closed = false;
  vrt::Dialogs().ShowTextWithCallback(1, [&closed] { closed = true; });
  EXPECT_TRUE(closed);
  EXPECT_FALSE(managers.IsMessageDialogOpen());
  EXPECT_EQ(vrt::Builtin_MessageDialogResult(nullptr), 0);  // the box's answer: no quit asked for
  // The save utility's busy mark is the one the save service's result handling clears.
  EXPECT_FALSE(managers.IsSaveUtilityBusy());
  vgm::SaveUtility::GetInstance().SetBusy(true);
  EXPECT_TRUE(managers.IsSaveUtilityBusy());
  vgm::SaveUtility::GetInstance().SetBusy(false);
  // The collision manager is the runtime's collision service; a test's bundle
  // has no data files, so its tables stay empty, and only "GL/" names are
  // data files.
  ASSERT_NE(vrt::ActiveCollisionManager(), nullptr);
  EXPECT_EQ(&vrt::Collision(), static_cast<vrt::CollisionService*>(vrt::ActiveCollisionManager()));
  EXPECT_TRUE(vrt::ActiveCollisionManager()->EventEntry(1).empty());
  std::vector<uint8_t> bytes;
  EXPECT_FALSE(vrt::FileStore().ReadAssetFile("notes.txt", bytes));
  EXPECT_FALSE(vrt::FileStore().ReadAssetFile("GL/velmora_collision_events.bin", bytes));
  // No compiled game and no rooms: frames run empty.
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);
  EXPECT_FALSE(managers.HasCurrentRoom());

  // Rooms come from the application's data tables through the runtime.
  const tablewriter::RoomSource first = tablewriter::MakeRoom(1, 640, 480);
  tablewriter::RoomSource second = tablewriter::MakeRoom(2, 320, 240);
  second.header.views[0].visible = 1;
  const tablewriter::Bytes rooms = tablewriter::WriteRooms({first, second}, {1, 2});
  ASSERT_EQ(app.GetDataManager()->ParseRooms(rooms.data(), rooms.size()), PE_NOERROR);
  EXPECT_EQ(vrt::Tables().GetRoomOrderCount(), 2);
  vrt::Rooms()->RequestRoomChange(2);
  const size_t viewports = app.viewportStack().size();
  ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);
  ASSERT_TRUE(managers.HasCurrentRoom());
  EXPECT_EQ(vrt::Rooms()->CurrentRoomIndex(), 2);
  EXPECT_EQ(vrt::Builtins().room_width.value->ToInt(), 320);
  EXPECT_EQ(managers.GetEnabledViews(), 1u);
  EXPECT_EQ(app.viewportStack().size(), viewports);  // each view's port pushed and popped
  EXPECT_GT(vrt::Builtins().current_time.value->ToInt(), -1);

  // The game's restart goes to room 1 and clears its request, the title's
  // visit flag and the dynamic sprites, and plays the title music; a quit
  // ends the application.
  const int dynamicSprite = vrt::Sprites().CreateDynamicSprite(8, 8, 0);
  ASSERT_GE(dynamicSprite, vrt::kDataSpriteCount);
  ASSERT_TRUE(vrt::Sprites().IsSpriteLoaded(dynamicSprite));
  vrt::Globals().Slot(vrt::kGlobalTitleVisited).value->AssignInt(1);
  vrt::Builtin_game_restart();
  ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);
  EXPECT_EQ(vrt::Globals().Slot(vrt::kGlobalTitleVisited).value->ToInt(), 0);
  EXPECT_EQ(vrt::Builtin_CurrentMusicName(), U"\\Track01.mp3");
  ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);  // removed at the next frame's start
  EXPECT_FALSE(vrt::Sprites().IsSpriteLoaded(dynamicSprite));
  EXPECT_EQ(vrt::Builtins().restart_request.value->ToInt(), 0);
  EXPECT_EQ(vrt::Rooms()->CurrentRoomIndex(), 1);
  EXPECT_FALSE(app.isQuitRequested());
  // The request is read as a truth value: a real of 0.25 (whose integer is 0)
  // asks to quit, and the request is cleared.
  vrt::Builtins().quit_request.value->AssignReal(0.25);
  ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);
  EXPECT_TRUE(app.isQuitRequested());
  EXPECT_FALSE(vrt::Builtins().quit_request.value->ToBool());
  EXPECT_EQ(vrt::Builtin_MessageDialogResult(nullptr), -1);  // a box answers -1 once quitting

  game.finish();
  // The runtime's services are the defaults again.
  EXPECT_EQ(vrt::Tables().GetRoomOrderCount(), 0);
  EXPECT_EQ(vrt::ActiveCollisionManager(), nullptr);
  EXPECT_EQ(vrt::App().GetLanguage(), 0);
}

// Globals 762 and 763 hold the application's resolution: its display
// settings, which a "resolution=" argument changes after the configuration
// (1280 x 720 here) has set them.
TEST(GameSimulation, ResolutionGlobalsFollowTheDisplaySettings) {
  ManagedGame game;
  game.app->setWindowSize(1024, 576);  // as "resolution=" over the configuration does
  game.runUntilGame();
  ASSERT_EQ(game.app->getDisplayInfo().m_width, 1024u);
  ASSERT_EQ(game.app->GetConfig().GetWidth(), 1280u);
  EXPECT_EQ(vrt::Globals().Slot(762).value->ToReal(), 1024);
  EXPECT_EQ(vrt::Globals().Slot(763).value->ToReal(), 576);
  game.finish();
}

// Before each enabled view's draw pass the frame sets global 41 to the
// view's index: with views 0 and 2 the frame ends with 2 there.
TEST(GameSimulation, EachViewsDrawPassFindsItsIndexInGlobal41) {
  ManagedGame game;
  game.runUntilGame();
  GameApplication& app = *game.app;
  for (int frame = 0; frame < 3; ++frame) ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);
  const tablewriter::RoomSource first = tablewriter::MakeRoom(1, 640, 480);
  tablewriter::RoomSource second = tablewriter::MakeRoom(2, 320, 240);
  second.header.views[0].visible = 1;
  second.header.views[2] = second.header.views[0];
  const tablewriter::Bytes rooms = tablewriter::WriteRooms({first, second}, {1, 2});
  ASSERT_EQ(app.GetDataManager()->ParseRooms(rooms.data(), rooms.size()), PE_NOERROR);
  vrt::Rooms()->RequestRoomChange(2);
  vrt::Globals().Slot(41).value->AssignInt(-1);
  ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);
  ASSERT_TRUE(game.managers->HasCurrentRoom());
  EXPECT_EQ(game.managers->GetEnabledViews(), 5u);
  EXPECT_EQ(vrt::Globals().Slot(41).value->ToInt(), 2);
  game.finish();
}

TEST(GameInput, FramesDispatchInputThroughTheRuntimeOnlyOnceTheSimulationRuns) {
  ManagedGame game;
  GameApplication& app = *game.app;
  GameManagers& managers = *game.managers;
  // Keys come from the platform's keyboard through the program's device host
  // (the window's loop updates the devices before each frame: `turn`).
  PInputDeviceHost devices(app);
  auto turn = [&] {
    devices.updateDevices();
    ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);
  };
  PInputHost* previousHost = SetInputHost(&devices);
  ResetPlatformInputState();
  SetPlatformWindowIsMain(true);
  SetPlatformKeyDown(27);  // A, held from the start

  // Made before loading is done, the input manager sends nothing yet.
  managers.CreateManager("InputManager");
  ASSERT_NE(managers.GetInputManager(), nullptr);
  InputManager* input = managers.GetInputManager();
  managers.DispatchInputEvents();
  EXPECT_FALSE(input->IsKeyDown(65));
  EXPECT_FALSE(vrt::Builtin_keyboard_check(65));

  game.runUntilGame();
  ASSERT_TRUE(managers.IsSimulationRunning());
  EXPECT_EQ(managers.GetInputManager(), input);  // the loading sequence's request keeps the one made
  turn();
  // The frame saw A held: the runtime's built-ins read the input manager.
  EXPECT_TRUE(input->IsKeyDown(65));
  EXPECT_TRUE(vrt::Builtin_keyboard_check(65));
  EXPECT_FALSE(vrt::Builtin_keyboard_check(66));

  // A key going down names the last key, and leaves the joypad scheme
  // (global 19); the mouse position comes from view 0 and the pointer.
  vrt::Builtins().keyboard_lastkey.value->AssignInt(0);
  vrt::Globals().Slot(19).value->AssignInt(1);
  vrt::Builtins().view_xview.value->AssignReal(100);
  vrt::Builtins().view_yview.value->AssignReal(50);
  vrt::Builtins().view_wview.value->AssignReal(640);
  vrt::Builtins().view_hview.value->AssignReal(360);
  SetPlatformKeyDown(28);  // B
  turn();
  EXPECT_EQ(vrt::Builtins().keyboard_lastkey.value->ToInt(), 66);
  EXPECT_TRUE(vrt::Builtin_keyboard_check_pressed(66));
  EXPECT_FALSE(vrt::Builtin_keyboard_check_pressed(65));
  EXPECT_EQ(vrt::Globals().Slot(19).value->ToInt(), 0);
  const PDisplayInfo& display = app.getDisplayInfo();
  ASSERT_GT(display.m_width, 0u);
  const float pointerX = static_cast<float>(app.m_inputMapper.m_pointerX);
  const float pointerY = static_cast<float>(app.m_inputMapper.m_pointerY);
  EXPECT_EQ(vrt::Builtins().mouse_x.value->ToInt(),
            static_cast<int32_t>(100.0f + 640.0f * pointerX / static_cast<float>(display.m_width)));
  EXPECT_EQ(vrt::Builtins().mouse_y.value->ToInt(),
            static_cast<int32_t>(50.0f + 360.0f * pointerY / static_cast<float>(display.m_height)));

  SetPlatformKeyUp(27);
  SetPlatformKeyUp(28);
  turn();
  EXPECT_FALSE(vrt::Builtin_keyboard_check(65));

  // Once the simulation is shut down the runtime's input is its default again.
  SetPlatformKeyDown(27);
  devices.updateDevices();
  game.finish();
  managers.DispatchInputEvents();
  EXPECT_FALSE(vrt::Builtin_keyboard_check(65));
  EXPECT_FALSE(input->IsKeyDown(65));
  SetInputHost(previousHost);
  ResetPlatformInputState();
}

TEST(GameManagers, UnknownNamesAndRepeatedDestroysDoNothingAndLeftoversGoWithTheHost) {
  CSplashScreen::Reset();
  kxplat::EnsureFolder(kxplat::GameFolder());
  GameApplication app;
  {
    GameManagers managers(app);
    managers.CreateManager("SpriteManager");  // not a manager of this host
    managers.RunService("FontManager::InitializeFonts");
    managers.RunService("ShutdownSimulation");  // never started
    managers.DestroyManager("SaveDataManager");  // never made
    managers.CreateManager("LeaderboardService");
    managers.CreateManager("LeaderboardQueue");
    managers.CreateManager("SaveImage");
    // The service released first stays until its queue goes.
    managers.DestroyManager("LeaderboardService");
    managers.DestroyManager("LeaderboardService");
    EXPECT_NE(managers.GetLeaderboardQueue(), nullptr);
    // Without a loaded save file the splash waits.
    EXPECT_FALSE(managers.IsSaveDataLoaded());
    const std::vector<std::string> expected = {"create LeaderboardService", "create LeaderboardQueue",
                                               "create SaveImage", "destroy LeaderboardService"};
    EXPECT_EQ(managers.Trace(), expected);
  }  // the save manager, queue and service are destroyed here, no thread left
  CSplashScreen::Reset();
}

TEST(GameManagerHost, AnswersFromTheApplication) {
  ManagedGame game;
  game.runUntilGame();
  GameApplication& app = *game.app;
  vgm::ManagerHost& host = vgm::GetManagerHost();
  EXPECT_NE(dynamic_cast<GameManagerHost*>(&host), nullptr);
  EXPECT_EQ(host.GetGameFolder(), kxplat::GameFolder());
  int width = 0, height = 0;
  host.GetViewSize(width, height);
  EXPECT_EQ(width, app.GetViewWidth());
  EXPECT_EQ(height, app.GetViewHeight());
  EXPECT_GT(width, 0);
  EXPECT_TRUE(host.HasGameLoaded());  // the splash has finished
  EXPECT_NE(host.CreateSavingIcon("savingAnimation", 10.0f), nullptr);  // the drawing managers' icon

  const tablewriter::Bytes texts = tablewriter::WriteLocalization(
      3, {{u"English", {{1, u"Saving"}, {2, u"Do not turn off"}}}});
  ASSERT_EQ(app.GetLocalization()->Parse(texts.data(), texts.size(), "English"), PE_NOERROR);
  struct TextCase {
    int id;
    std::u32string text;
  };
  for (const TextCase& c : {TextCase{1, U"Saving"}, TextCase{2, U"Do not turn off"}, TextCase{0, U""},
                            TextCase{3, U""}, TextCase{-1, U""}})
    EXPECT_EQ(host.GetLocalizedText(c.id), c.text) << c.id;

  EXPECT_FALSE(host.IsQuitRequested());
  app.setQuitRequested(true);
  EXPECT_TRUE(host.IsQuitRequested());
  EXPECT_FALSE(host.IsExitRequested());
  game.finish();  // the exit asks the loading steps to stop
  EXPECT_TRUE(host.IsExitRequested());
}

// The managers reach the runtime's instances through the host: the first
// instance of an object or of a descendant, its variables, and the compiled
// game's save-file loading script.
TEST(GameManagerHost, FindsInstancesSetsVariablesAndRunsTheSaveFileLoader) {
  // Instances need the compiled game's object tables.
  vrt::CompiledGameService* previousGame = vrt::Install(&vgame::Service());
  ManagedGame game;
  game.runUntilGame();
  GameApplication& app = *game.app;
  // Object 851's parent is 850, 10's is 9; room 2 places object 852, then
  // objects 851, 9 and 10.
  const tablewriter::Bytes objects = tablewriter::WriteObjects(
      {tablewriter::MakeObject(9), tablewriter::MakeObject(10, 9), tablewriter::MakeObject(850),
       tablewriter::MakeObject(851, 850), tablewriter::MakeObject(852)});
  ASSERT_EQ(app.GetDataManager()->ParseObjects(objects.data(), objects.size()), PE_NOERROR);
  tablewriter::RoomSource room = tablewriter::MakeRoom(2, 320, 240);
  room.instances = {{190001, 852, 10, 10, 0}, {190002, 851, 20, 20, 0}, {190003, 9, 30, 30, 0}, {190004, 10, 40, 40, 0}};
  const tablewriter::Bytes rooms = tablewriter::WriteRooms({tablewriter::MakeRoom(1), room}, {1, 2});
  ASSERT_EQ(app.GetDataManager()->ParseRooms(rooms.data(), rooms.size()), PE_NOERROR);
  vrt::Rooms()->RequestRoomChange(2);
  ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);
  ASSERT_EQ(vrt::Rooms()->CurrentRoomIndex(), 2);

  vgm::ManagerHost& host = vgm::GetManagerHost();
  ASSERT_EQ(vrt::Objects()->GetInstanceCount(), 4);
  // The placed instance of an object (by object index; -1: none).
  const auto placed = [](int object) -> vrt::InstanceVariableTable* {
    for (const vrt::InstanceRecord* record : vrt::Objects()->StepList())
      if (record->objectIndex == object) return record->table;
    return nullptr;
  };
  struct FindCase {
    int object;
    int placedObject;
  };
  for (const FindCase& c : {FindCase{852, 852}, FindCase{851, 851}, FindCase{850, 851}, FindCase{853, -1}, FindCase{-1, -1},
                            FindCase{876, -1}}) {
    vrt::InstanceVariableTable* expected = placed(c.placedObject);
    EXPECT_EQ(host.FindFirstInstance(c.object), expected) << c.object;
    EXPECT_EQ(expected != nullptr, c.placedObject != -1) << c.object;
  }
  vrt::InstanceVariableTable* menu = host.FindFirstInstance(852);
  host.SetInstanceVariable(menu, 424, 1);
  EXPECT_EQ(vrt::GetInstanceVariable(menu, 424)->value->ToInt(), 1);
  host.SetInstanceVariable(nullptr, 424, 1);  // nothing

  // The tile layers drawn again: variable 69 of every instance of object 9
  // (or of a descendant) := 0, no other instance's.
  const auto variable = [](vrt::InstanceVariableTable* instance, int n) {
    return vrt::GetInstanceVariable(instance, n)->value->ToInt();
  };
  for (int object : {9, 10, 852}) host.SetInstanceVariable(placed(object), 69, 5);
  game.managers->GetDrawing().OnTileLayersRedrawn();
  EXPECT_EQ(variable(placed(9), 69), 0);
  EXPECT_EQ(variable(placed(10), 69), 0);
  EXPECT_EQ(variable(placed(852), 69), 5);

  // The leaderboard queue's listener reaches the display instance the
  // built-ins were last given: a service that is not connected sets its
  // variable 543.
  EXPECT_EQ(host.GetLeaderboardInstance(), nullptr);
  vrt::ValueHandle display{};
  vrt::MakeIntValue(display, menu->GetId());
  vrt::Builtin_SetLeaderboardIndex(&display);
  vrt::ReleaseHandle(display);
  EXPECT_EQ(host.GetLeaderboardInstance(), menu);
  vgm::OnlineService::GetInstance().NotifyListeners(2, 0);
  EXPECT_EQ(variable(menu, 543), 1);
  vrt::ResetLeaderboardState();

  static vrt::InstanceVariableTable* s_loaded = nullptr;
  host.RunSaveFileLoader(menu);  // no compiled game: nothing
  EXPECT_EQ(s_loaded, nullptr);
  game.managers->SetCompiledGame({nullptr, [](vrt::InstanceVariableTable* self) { s_loaded = self; }});
  host.RunSaveFileLoader(menu);
  EXPECT_EQ(s_loaded, menu);
  game.finish();
  vrt::Install(previousGame);
}

// The queue's entries in order: "upload <board> <score> <detail> <detail>",
// "named <board> <entries>" and "range <board> <first row> <entries>", with
// " cancelled" after a download marked so.
std::vector<std::string> QueueLines(vgm::LeaderboardQueue& queue) {
  std::vector<std::string> lines;
  for (const vgm::LeaderboardQueue::Entry& e : queue.Snapshot()) {
    std::string line;
    const std::string board = std::to_string(e.leaderboard);
    if (e.operation == vgm::LeaderboardQueue::kUpload)
      line = "upload " + board + " " + std::to_string(e.score) + " " + std::to_string(e.word0) + " " +
             std::to_string(e.word1);
    else if (e.operation == vgm::LeaderboardQueue::kNamedDownload)
      line = "named " + board + " " + std::to_string(e.range != nullptr ? e.range->count : -1);
    else
      line = "range " + board + " " + std::to_string(e.word0) + " " +
             std::to_string(e.list != nullptr ? e.list->count : -1);
    if (e.cancelled) line += " cancelled";
    lines.push_back(line);
  }
  return lines;
}

// The runtime's leaderboard built-ins in the program: uploads, downloads and
// the friends' scores reach the leaderboard queue, and the online hooks
// answer as the platform's do (available; the friends sign-in answers at
// once, with no friends).
TEST(GameOnline, LeaderboardBuiltinsReachTheQueueAndGetTheHooksAnswers) {
  std::filesystem::remove(kxplat::GameFolder() + "/" + vgm::kSaveFileName);  // no uploads of an earlier run
  vrt::CompiledGameService* previousGame = vrt::Install(&vgame::Service());
  ManagedGame game;
  game.runUntilGame();
  GameApplication& app = *game.app;
  const tablewriter::Bytes objects = tablewriter::WriteObjects({tablewriter::MakeObject(850)});
  ASSERT_EQ(app.GetDataManager()->ParseObjects(objects.data(), objects.size()), PE_NOERROR);
  tablewriter::RoomSource room = tablewriter::MakeRoom(2, 320, 240);
  room.instances = {{190001, 850, 10, 10, 0}};
  const tablewriter::Bytes rooms = tablewriter::WriteRooms({tablewriter::MakeRoom(1), room}, {1, 2});
  ASSERT_EQ(app.GetDataManager()->ParseRooms(rooms.data(), rooms.size()), PE_NOERROR);
  vrt::Rooms()->RequestRoomChange(2);
  ASSERT_EQ(app.runFrameEntry(), PE_NOERROR);
  vrt::InstanceVariableTable* display = vrt::FindInstanceTable(190001);
  ASSERT_NE(display, nullptr);
  vrt::ResetLeaderboardState();
  const auto set = [display](int32_t variable, int32_t value) {
    vrt::GetInstanceVariable(display, variable)->value->AssignInt(value);
  };
  const auto get = [display](int32_t variable) { return vrt::GetInstanceVariable(display, variable)->value->ToInt(); };
  {  // the display's value goes before the value pools
    vrt::ScopedHandle displayValue;
    vrt::MakeInstanceRefValue(displayValue.get(), display);
    set(vrt::kLbvBoard, 2);
    set(vrt::kLbvRowsPerPage, 10);
    vgm::LeaderboardQueue& queue = *game.managers->GetLeaderboardQueue();
    ASSERT_EQ(queue.Size(), 0u);

    // Opening asks for the player's own score: the rank is not known yet.
    EXPECT_TRUE(vrt::Online().IsAvailable());
    vrt::Builtin_SetLeaderboardIndex(&displayValue.get());
    vrt::Builtin_OpenLeaderboard(1);
    EXPECT_EQ(get(vrt::kLbvNoService), 0);
    EXPECT_EQ(get(vrt::kLbvOpen), 1);
    EXPECT_EQ(get(vrt::kLbvWaiting), 1);
    EXPECT_EQ(QueueLines(queue), std::vector<std::string>{"named 3 1"});
    // A page of the whole table: the head download is marked cancelled, the
    // new one queued behind it.
    set(vrt::kLbvMode, 1);
    set(vrt::kLbvPage, 2);
    vrt::Builtin_RequestLeaderboardScores(&displayValue.get(), nullptr);
    EXPECT_EQ(QueueLines(queue), (std::vector<std::string>{"named 3 1 cancelled", "range 3 21 10"}));
    // Friends: the sign-in answers at once with no friends; the next built-in
    // asks for the scores of that list plus the player, replacing the waiting
    // download.
    set(vrt::kLbvMode, 2);
    vrt::Builtin_RequestLeaderboardScores(&displayValue.get(), nullptr);
    vrt::Builtin_SetLeaderboardIndex(&displayValue.get());
    const vrt::LeaderboardState friends = vrt::GetLeaderboardState();
    EXPECT_FALSE(friends.signingIn);
    EXPECT_FALSE(friends.needsSignIn);
    EXPECT_EQ(friends.friendCount, 0);
    EXPECT_TRUE(friends.friendsInFlight);
    EXPECT_EQ(QueueLines(queue), (std::vector<std::string>{"named 3 1 cancelled", "named 3 1"}));
    // The level's score goes behind them and into the queue's file.
    vrt::Globals().Slot(620).value->AssignInt(3);
    { vrt::ScopedHandle e(vrt::Globals().Slot(272).value->ArrayElement(2)); e->AssignReal(5e9); }
    { vrt::ScopedHandle e(vrt::Globals().Slot(182).value->ArrayElement(2)); e->AssignInt(9); }
    vrt::Globals().Slot(58).value->AssignInt(7);
    vrt::Builtin_UploadLevelScore();
    EXPECT_EQ(QueueLines(queue),
              (std::vector<std::string>{"named 3 1 cancelled", "named 3 1", "upload 3 5000000000 7 9"}));
    EXPECT_TRUE(app.GetFileHandleTable()->Exists(vgm::kLeaderboardQueueFile));
    // Cancelling takes the waiting download out (its answer frees the friends'
    // range) and asks for a new sign-in.
    vrt::Builtin_CancelLeaderboardRequest(nullptr, nullptr);
    EXPECT_EQ(QueueLines(queue), (std::vector<std::string>{"named 3 1 cancelled", "upload 3 5000000000 7 9"}));
    EXPECT_FALSE(vrt::GetLeaderboardState().friendsInFlight);
    EXPECT_TRUE(vrt::GetLeaderboardState().needsSignIn);
  }
  for (int slot : {620, 272, 182, 58}) vrt::Globals().Slot(slot).value->AssignInt(0);
  vrt::ResetLeaderboardState();
  game.finish();
  // The runtime's online service is the default again: not available.
  EXPECT_FALSE(vrt::Online().IsAvailable());
  vrt::Install(previousGame);
}

// The queue's store file goes into the save image, but a start never reads
// it back: each run queues (and stores) its own uploads only.
TEST(GameOnline, EachRunsQueueHoldsOnlyItsOwnUploads) {
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    ManagedGame game;
    game.runUntilGame();
    vgm::FileHandleTable& files = *game.app->GetFileHandleTable();
    if (run > 0) {
      EXPECT_TRUE(files.Exists(vgm::kLeaderboardQueueFile)) << "kept by the run before";
    }
    EXPECT_EQ(game.managers->GetLeaderboardQueue()->Size(), 0u);
    vrt::Leaderboards().UploadScore(3, 1200 + run, 1, 2);
    EXPECT_EQ(game.managers->GetLeaderboardQueue()->Size(), 1u);
    vgm::MemoryFile* stored = files.GetStore().OpenForRead(vgm::kLeaderboardQueueFile);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetSize(), 15u) << "one block: \"3\", 8 score bytes, \"1\", \"2\", each with its line end";
  }
}

TEST(GameManagerHost, IsInstalledWhileTheApplicationLives) {
  vgm::ManagerHost& before = vgm::GetManagerHost();
  {
    GameApplication app;
    EXPECT_NE(dynamic_cast<GameManagerHost*>(&vgm::GetManagerHost()), nullptr);
  }
  EXPECT_EQ(&vgm::GetManagerHost(), &before);
}

// The runtime's view camera on an engine camera: x and y land where the
// runtime's own view-projection puts them, and every drawing depth of the
// drawers stays between the camera's planes (a depth outside them is not
// drawn at all). The camera keeps its own world matrix, or none.
TEST(GameDrawing, PlacesEngineCamerasAsTheRuntimesViews) {
  struct View {
    double x, y, width, height, angle;
  };
  PWorldMatrix own;
  for (bool withMatrix : {false, true}) {
    for (const View& v : {View{0, 0, 1280, 720, 0}, View{100, 50, 640, 480, 30}, View{-20, 10, 320, 240, -90},
                          View{0, 0, 1280, 720, 723}, View{0, 0, 1366, 768, 3}}) {
      SCOPED_TRACE(testing::Message() << v.x << "," << v.y << " " << v.width << "x" << v.height << " at " << v.angle
                                      << (withMatrix ? " (own matrix)" : ""));
      PCameraOrthographic camera;
      camera.m_nearPlane = 1.0f;
      camera.m_farPlane = 40000.0f;
      camera.m_localToWorldMatrix = withMatrix ? &own : nullptr;
      const vrt::ViewCamera view = vrt::MakeViewCamera(v.x, v.y, v.width, v.height, v.angle);
      PlaceCameraAtView(camera, view);
      EXPECT_EQ(camera.m_localToWorldMatrix, withMatrix ? &own : nullptr);
      // The half height and aspect are kept; the turn's sine and cosine are
      // single-precision ones (for 3 degrees the sine differs from a double
      // one rounded).
      EXPECT_EQ(camera.m_height, float(v.height) / 2.0f);
      EXPECT_EQ(camera.m_aspect, float(v.width) / float(v.height));
      const float turn = std::fmod(float(v.angle), 360.0f) * (3.14159265358979323846f / 180.0f);
      PMatrix4 world;
      PWorldMatrix placed;
      if (withMatrix) own.toMatrix4(world);
      EXPECT_EQ(!withMatrix || world.m_elements[1] == std::sin(turn), true);
      EXPECT_EQ(!withMatrix || world.m_elements[0] == std::cos(turn), true);
      const float* m = camera.m_viewProjectionMatrix.m_elements;  // column-major
      for (const auto& [x, y] : {std::pair{0.0, 0.0}, std::pair{v.x + 7, v.y + 3}, std::pair{900.0, -250.0}}) {
        for (float z : {-1.25f, -4.0f, -150.0f, -399.0f}) {
          const float p[4] = {float(x), float(-y), z, 1.0f};
          float clip[4] = {0, 0, 0, 0};
          for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) clip[row] += m[k * 4 + row] * p[k];
          double ex = 0, ey = 0;
          vrt::ProjectRoomPoint(view, x, y, ex, ey);
          EXPECT_NEAR(clip[0] / clip[3], ex, 1e-4) << x << "," << y;
          EXPECT_NEAR(clip[1] / clip[3], ey, 1e-4) << x << "," << y;
          EXPECT_GT(clip[2] / clip[3], -1.0f) << z;
          EXPECT_LT(clip[2] / clip[3], 1.0f) << z;
        }
      }
    }
  }
}

}  // namespace
