#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "velmora/TickManager.h"

namespace {

// A game past its splash, with the traces cleared.
struct RunningGame : GameFixture {
  explicit RunningGame(uint32_t width = 1280, uint32_t height = 720) : GameFixture(width, height) {
    start();
    runUntilGame();
    host.clear();
    renderer.clear();
  }
};

TEST(Frame, SplashPhaseClearsTheDisplayThenDrawsTheSplashCentred) {
  const struct {
    uint32_t width, height;
    const char* centred;
    const char* icon;  // the splash's icon: scale and position of a 1200 x 768 layout on the view
  } rows[] = {{1280, 720, "0 0 1280 720", "DrawSplashIcon 3.2 2.8125 598.4 474.375"},
              {1280, 1024, "0 152 1280 720", "DrawSplashIcon 3.2 2.8125 598.4 474.375"},
              {2560, 1080, "0 -180 2560 1440", "DrawSplashIcon 6.4 5.625 1196.8 948.75"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.centred);
    GameFixture game(row.width, row.height);
    game.start();
    game.renderer.clear();
    ASSERT_EQ(game.app->render(), PE_NOERROR);
    const std::string whole = "0 0 " + std::to_string(row.width) + " " + std::to_string(row.height);
    const std::vector<std::string> expected = {
        "setCamera", "setViewport " + whole, "setScissor " + whole, "setColorTarget back", "setCamera",
        "setClearColor 0 0 0 0", "beginScene clear", "endScene", std::string("setViewport ") + row.centred,
        std::string("setScissor ") + row.centred, "setClearColor 0 0 0 0", "beginScene clear", "pass Opaque",
        "endScene"};
    EXPECT_EQ(game.renderer.calls, expected);
    // The splash's picture and icon, then the save manager's icon.
    const std::vector<std::string> drawn = {"DrawSplashImage Assets/GL/splash", row.icon, "DrawSavingIcon"};
    std::vector<std::string> calls = game.host.calls();
    calls.erase(calls.begin(), std::find(calls.begin(), calls.end(), drawn[0]));
    EXPECT_EQ(calls, drawn);
    EXPECT_EQ(game.app->GetOpenRenderTargetCount(), 0);
    EXPECT_FALSE(game.app->renderTargets().back().active);
  }
}

// The splash phase ends two scenes (the display's clear, the splash); a
// failure of either is the frame's result at once.
TEST(Frame, SplashPhaseReturnsTheErrorOfEitherSceneEnd) {
  const struct {
    size_t failing;  // which end of a scene fails
    bool splashDrawn;
  } rows[] = {{1, false}, {2, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.failing);
    GameFixture game;
    game.start();
    game.renderer.clear();
    game.host.clear();
    game.renderer.failCall = "endScene";
    game.renderer.failNth = row.failing;
    game.renderer.failResult = PE_INVALID_ARGUMENT;
    EXPECT_EQ(game.app->render(), PE_INVALID_ARGUMENT);
    EXPECT_EQ(game.renderer.count("endScene"), row.failing);
    EXPECT_EQ(game.host.count("DrawSavingIcon"), row.splashDrawn ? 1u : 0u);
  }
}

TEST(Frame, GameFrameRunsItsStepsInOrder) {
  RunningGame game;
  ASSERT_EQ(game.app->render(), PE_NOERROR);
  const std::vector<std::string> expected = {
      "BeginFrame",          "SetCurrentTime", "FlushDynamicSpriteRemovals",
      "UpdateRoomSwitch",    "FlushPendingDestroys", "SetUpView 0",
      "SetViewIndex 0",      "DrawBackgrounds 0",    "DrawAll",
      "FlushPendingDestroys", "FlushSprites",        "SetUpView 0",
      "UpdateBackgrounds",   "StepAll",              "FlushPendingDestroys",
      "LoadRequestedState",  "FlushPendingDestroys", "ProcessCollisions",
      "DispatchInputEvents", "FlushPendingDestroys", "DrawGameSurface -640 360 1280 720",
      "DrawSavingIcon",      "EndFrame"};
  EXPECT_EQ(game.host.calls(), expected);
  // The game surface is cleared into, popped, and the back buffer cleared
  // before the letter-boxed surface; the frame ends its scene and clears the
  // depth target.
  const auto& calls = game.renderer.calls;
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.back(), "setDepthTarget none");
  EXPECT_EQ(game.renderer.count("setColorTarget surface"), 1u);
  // The surface's depth is bound with it and unbound with the back buffer.
  const auto surface = std::find(calls.begin(), calls.end(), "setColorTarget surface");
  ASSERT_NE(surface, calls.end());
  EXPECT_EQ(*(surface + 1), "setDepthTarget some");
  const auto back = std::find(surface, calls.end(), "setColorTarget back");
  ASSERT_NE(back, calls.end());
  EXPECT_EQ(*(back + 1), "setDepthTarget none");
  EXPECT_EQ(game.renderer.count("setDepthTarget some"), 1u);
  EXPECT_EQ(game.renderer.count("pass KV_BlendNormal"), 1u);
  EXPECT_EQ(game.renderer.count("beginScene clear"), 2u);
  EXPECT_EQ(game.renderer.count("beginScene"), 0u);
  EXPECT_EQ(game.renderer.count("beginScene") + game.renderer.count("beginScene clear"),
            game.renderer.count("endScene"));
  EXPECT_EQ(game.app->GetOpenRenderTargetCount(), 0);
  EXPECT_EQ(game.app->renderTargets().size(), 1u);
  EXPECT_TRUE(game.app->viewportStack().empty());
}

TEST(Frame, CollisionAndPresentationSkipRules) {
  const struct {
    const char* name;
    void (*setup)(kxtest::RecordingGameHost&);
    bool collisions, presented, quit;
  } rows[] = {
      {"settled room", [](kxtest::RecordingGameHost&) {}, true, true, false},
      {"room switched this frame", [](kxtest::RecordingGameHost& h) { h.switchNext = true; }, false, false, false},
      {"room change pending", [](kxtest::RecordingGameHost& h) { h.roomPending = true; }, false, false, false},
      {"no current room", [](kxtest::RecordingGameHost& h) { h.hasRoom = false; }, false, false, false},
      {"room names another room", [](kxtest::RecordingGameHost& h) { h.roomVariableMatches = false; }, false, false,
       false},
      {"quit requested", [](kxtest::RecordingGameHost& h) { h.quitRequested = true; }, true, false, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RunningGame game;
    row.setup(game.host);
    ASSERT_EQ(game.app->render(), PE_NOERROR);
    EXPECT_EQ(game.host.count("ProcessCollisions"), row.collisions ? 1u : 0u);
    EXPECT_EQ(game.host.count("DispatchInputEvents"), 1u);
    size_t presents = 0;
    for (const auto& call : game.host.calls()) presents += call.rfind("DrawGameSurface", 0) == 0;
    EXPECT_EQ(presents, row.presented ? 1u : 0u);
    EXPECT_EQ(game.host.count("DrawSavingIcon"), 1u);  // the icon is drawn either way
    EXPECT_EQ(game.app->isQuitRequested(), row.quit);
    EXPECT_EQ(game.app->GetOpenRenderTargetCount(), 0);
  }
}

TEST(Frame, RestartInAViewIsHandledRightAfterThatViewsDrawPass) {
  RunningGame game;
  game.host.enabledViews = 0b101;  // views 0 and 2
  int draws = 0;
  game.host.onCall = [&](const std::string& call) {
    if (call == "DrawAll" && ++draws == 1) game.host.restartRequested = true;
  };
  ASSERT_EQ(game.app->render(), PE_NOERROR);
  game.host.onCall = nullptr;
  const auto calls = game.host.calls();
  std::vector<std::string> views;
  for (const auto& call : calls)
    if (call.rfind("SetUpView", 0) == 0 || call == "RestartGame" || call == "FlushSprites" || call == "DrawAll")
      views.push_back(call);
  EXPECT_EQ(views, (std::vector<std::string>{"SetUpView 0", "DrawAll", "RestartGame", "FlushSprites", "SetUpView 2",
                                             "DrawAll", "FlushSprites", "SetUpView 0"}));
}

TEST(Frame, NoEnabledViewStillClearsAndPresentsTheSurface) {
  RunningGame game;
  game.host.enabledViews = 0;
  ASSERT_EQ(game.app->render(), PE_NOERROR);
  EXPECT_EQ(game.host.count("DrawAll"), 0u);
  EXPECT_EQ(game.host.count("DrawGameSurface -640 360 1280 720"), 1u);
  EXPECT_EQ(game.renderer.count("setColorTarget surface"), 1u);
}

TEST(Frame, ScratchBufferFlipsAndTickablesTickEachFrame) {
  RunningGame game;
  struct Counter : Tickable {
    int ticks = 0;
    void Tick() override { ++ticks; }
  } counter;
  game.app->GetTickManager()->AddTickable(&counter);
  FrameScratchBuffer* scratch = game.app->GetFrameScratchBuffer();
  const int32_t index = scratch->currentIndex();
  ASSERT_NE(scratch->take(112), nullptr);
  ASSERT_EQ(game.app->render(), PE_NOERROR);
  EXPECT_EQ(scratch->currentIndex(), index ^ 1);
  EXPECT_EQ(scratch->currentBlock().m_used, 0u);
  EXPECT_EQ(scratch->block(index).m_used, 112u);  // valid through the next frame
  ASSERT_EQ(game.app->render(), PE_NOERROR);
  EXPECT_EQ(scratch->currentIndex(), index);
  EXPECT_EQ(scratch->currentBlock().m_used, 0u);
  EXPECT_EQ(counter.ticks, 2);
  game.app->GetTickManager()->RemoveTickable(&counter);
}

TEST(FrameLimiter, LateFramesMoveTheMarkAndEarlyFramesWaitForIt) {
  GameFixture game;
  game.clock.sleepStep = 0.0001;
  game.clock.time = 10.0;
  const double frame = 1.0 / 60.0;
  game.app->LimitFrameRate(60);  // first call: mark := now, waits one period
  EXPECT_NEAR(game.clock.time, 10.0 + frame, 0.0002);
  const double mark = 10.0 + frame;

  // A 25 ms frame: the limiter returns at once and the mark becomes now.
  game.clock.time = mark + 0.025;
  const int sleepsBefore = game.clock.sleeps;
  game.app->LimitFrameRate(60);
  EXPECT_EQ(game.clock.sleeps, sleepsBefore);
  const double lateMark = mark + 0.025;

  // A 5 ms frame: sleeps of 0 ms until 16.7 ms after the mark.
  game.clock.time = lateMark + 0.005;
  game.app->LimitFrameRate(60);
  EXPECT_GT(game.clock.sleeps, sleepsBefore);
  EXPECT_GE(game.clock.time, lateMark + frame);
  EXPECT_NEAR(game.clock.time, lateMark + frame, 0.0002);

  // The mark is the target itself, not the moment the limiter woke: a frame
  // that starts exactly on it waits exactly one period.
  game.clock.sleepStep = 0.004;  // coarse sleeps overshoot the target
  game.app->LimitFrameRate(60);
  const double overshoot = game.clock.time - (lateMark + 2 * frame);
  EXPECT_GT(overshoot, 0.0);
  game.clock.sleepStep = 0.0001;
  game.clock.time = lateMark + 2 * frame;  // back at the mark
  game.app->LimitFrameRate(60);
  EXPECT_NEAR(game.clock.time, lateMark + 3 * frame, 0.0002);
}

}  // namespace
