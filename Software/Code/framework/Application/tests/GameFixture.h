/*
 * Builds a game application at a chosen window size, starts it and steps it by real frames until
 * play begins, with the static splash state reset on both sides so that no test inherits another's
 * splash.
 */
#pragma once
// One game application over the recording hosts and a fake clock.
#include <gtest/gtest.h>

#include <memory>

#include "Kavex/Core/PPlatform.h"
#include "Kavex/Framework/Testing/RecordingHosts.h"
#include "velmora/GameApplication.h"
#include "velmora/SplashScreen.h"
#include "velmora/testing/RecordingGameHost.h"

struct GameFixture {
  kxtest::RecordingRenderHost renderer;
  kxtest::FakeClock clock;
  kxtest::RecordingGameHost host;
  std::unique_ptr<GameApplication> app;

  explicit GameFixture(uint32_t width = 1280, uint32_t height = 720) {
    CSplashScreen::Reset();
    app = std::make_unique<GameApplication>();
    app->setWindowSize(width, height);
  }
  ~GameFixture() {
    app->terminateApplicationFramework();
    CSplashScreen::Reset();
  }
  void start() { ASSERT_EQ(app->initializeApplicationFramework(nullptr, 0), PE_NOERROR); }
  // Frames until the splash has ended and loading is done.
  void runUntilGame() {
    // The limit of 5000 frames turns a splash or a load that never ends into a test failure
    // instead of a hang.
    for (int frame = 0; frame < 5000; ++frame) {
      ASSERT_EQ(app->runFrameEntry(), PE_NOERROR);
      if (CSplashScreen::IsFinished() && app->IsLoadingDone()) return;
      PThread::Sleep(1);
    }
    FAIL() << "the splash did not end";
  }
};
