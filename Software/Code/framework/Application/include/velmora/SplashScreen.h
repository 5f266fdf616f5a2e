#pragma once
// The splash shown while the game loads, and the "LoadingThread" that runs
// the loading sequence. The splash ends on the first update after the
// thread has finished. Fields shared with the loading thread (loading,
// finished, frame count) are atomics, and the thread's end and the update's
// reading and changing of them are each made under one lock, so that the
// update sees the thread's end whole.
//
// When the loading thread cannot be created the failure is logged and the
// loading sequence runs on the calling (main) thread, so the splash still
// ends. The main thread joins the loading thread once it has ended.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "Kavex/Core/PPlatform.h"

class CSplashScreen {
 public:
  static constexpr int32_t kFramesPerScreen = 360;

  // Not finished, not loading; the image of the language and the icon.
  static void Initialize();
  // Every frame while not finished: starts the loading thread on the first
  // call, counts frames, ends the splash.
  static void Update();
  static void Draw();
  static bool IsFinished() { return s_finished.load(std::memory_order_acquire); }
  static bool IsLoading() { return s_loading.load(std::memory_order_acquire); }
  static int32_t GetFrameCount() { return s_frameCount.load(std::memory_order_acquire); }
  static void Release();
  // Joins the loading thread when it was started (exit, tests).
  static void JoinLoadingThread();
  // Back to the state before Initialize (finished, not loading).
  static void Reset();
  static const char* GetImagePath() { return s_imagePath; }

  // Image name of a language ("splash", "splash_fr", ...).
  static const char* ImageNameForLanguage(const char* languageName);
  // Icon scale and position for a view (a 1200 x 768 layout scaled).
  static void IconLayout(int32_t viewWidth, int32_t viewHeight, float out[4]);

  // Tests replace the thread creation (answering false refuses it).
  using ThreadStarter = bool (*)(PThread& thread, const PThreadCreateInfo& info);
  static void SetThreadStarterForTesting(ThreadStarter starter);
  // Tests run `hook` on the loading thread in the middle of its end (null:
  // none).
  static void SetLoadingEndHookForTesting(void (*hook)());

 private:
  static void* LoadingThreadMain(void*);

  static std::atomic<bool> s_loading;
  static std::atomic<bool> s_finished;
  static std::atomic<int32_t> s_frameCount;
  static int32_t s_currentScreen;
  static char s_imagePath[64];  // "Assets/GL/<image name>"
  static bool s_hasImage;
  static bool s_hasIcon;
  static bool s_threadStarted;
  static PThread s_thread;
  static std::mutex s_endLock;
};
