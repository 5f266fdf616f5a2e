/*
 * Shows the splash image and icon while a thread loads the save data, achievements and game data.
 * Initialize prepares the images and resets the state, the first Update starts the thread, and
 * later ones count frames until loading has ended. Then Update joins the thread, releases the
 * images and marks the splash finished. The thread and Update share the loading flag and frame
 * count, and s_endLock keeps their combined changes whole.
 */
#include "velmora/SplashScreen.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "Kavex/Core/PResult.h"
#include "velmora/GameApplication.h"
#include "velmora/GameFrameHost.h"
#include "vgm/LocalizationTable.h"

std::atomic<bool> CSplashScreen::s_loading{false};
// Starts as true, so Update returns at once until Initialize stores false.
std::atomic<bool> CSplashScreen::s_finished{true};
std::atomic<int32_t> CSplashScreen::s_frameCount{0};
int32_t CSplashScreen::s_currentScreen = 0;
char CSplashScreen::s_imagePath[64] = "";
bool CSplashScreen::s_hasImage = false;
bool CSplashScreen::s_hasIcon = false;
bool CSplashScreen::s_threadStarted = false;
PThread CSplashScreen::s_thread;
std::mutex CSplashScreen::s_endLock;

namespace {

bool startThread(PThread& thread, const PThreadCreateInfo& info) { return thread.create(info) == PE_NOERROR; }
CSplashScreen::ThreadStarter g_starter = &startThread;
void (*g_endHook)() = nullptr;

struct LanguageImage {
  const char* language;
  const char* image;
};
constexpr LanguageImage kImages[] = {{"French", "splash_fr"},  {"Brazilian", "splash_br"}, {"Spanish", "splash_es"},
                                     {"Russian", "splash_ru"}, {"German", "splash_de"},    {"Polish", "splash_pl"}};

}  // namespace

// Null restores the default, so g_starter can be called without a test.
void CSplashScreen::SetThreadStarterForTesting(ThreadStarter starter) { g_starter = starter ? starter : &startThread; }

void CSplashScreen::SetLoadingEndHookForTesting(void (*hook)()) { g_endHook = hook; }

const char* CSplashScreen::ImageNameForLanguage(const char* language) {
  // The match is exact, including case. Null or a language not in the table gives the plain
  // splash.
  for (const LanguageImage& row : kImages)
    if (language != nullptr && std::strcmp(row.language, language) == 0) return row.image;
  return "splash";
}

// Scales a layout given for 1200 x 768 to the view, each axis by itself: a view 1920 wide puts the
// icon at x 4.8 with a width of 897.6.
void CSplashScreen::IconLayout(int32_t viewWidth, int32_t viewHeight, float out[4]) {
  const float w = static_cast<float>(viewWidth), h = static_cast<float>(viewHeight);
  out[0] = 3.0f * w / 1200.0f;
  out[1] = 3.0f * h / 768.0f;
  out[2] = w / 1200.0f * 561.0f;
  out[3] = h / 768.0f * 506.0f;
}

void CSplashScreen::Initialize() {
  PTTYCallback::Printf(PLOG_INFO, "CSplashScreen::Initialize\n");
  s_loading.store(false, std::memory_order_release);
  s_finished.store(false, std::memory_order_release);
  GameApplication* app = GameApplication::Get();
  const int language = app ? static_cast<int>(app->GetConfig().GetLanguage()) : 0;
  std::snprintf(s_imagePath, sizeof s_imagePath, "Assets/%s/%s", GameApplication::GetDataFolderName(),
                ImageNameForLanguage(vgm::GetLanguageName(language)));
  GameHost().LoadData("CSplashImage::Create", s_imagePath);
  s_hasImage = true;
  GameHost().RunService("CIconAnimation::Create");
  s_hasIcon = true;
  s_currentScreen = 0;
  s_frameCount.store(0, std::memory_order_release);
}

void* CSplashScreen::LoadingThreadMain(void*) {
  GameHost().RunService("SaveDataManager::Load");
  GameHost().RunService("CAchievement::Update");
  if (GameApplication* app = GameApplication::Get()) app->LoadGameData();
  // The thread's end, one change for the update: an update between the
  // stores would see the count of 360 with loading still set and count
  // again from 0. The count of 360 ends the splash at the next update.
  std::lock_guard<std::mutex> hold(s_endLock);
  s_loading.store(false, std::memory_order_release);
  // Called with s_endLock held and between the stores, so a hook that calls Update on this thread
  // would lock the mutex twice.
  if (g_endHook != nullptr) g_endHook();
  s_frameCount.store(kFramesPerScreen, std::memory_order_release);
  s_finished.store(false, std::memory_order_release);
  return nullptr;
}

void CSplashScreen::Update() {
  if (IsFinished()) return;
  bool loadHere = false;
  {
    std::lock_guard<std::mutex> hold(s_endLock);
    // The count returns to 0 when a full screen passes during loading. The loading and thread
    // flags keep that from starting a second thread.
    if (s_frameCount.load(std::memory_order_acquire) == 0 && !IsLoading() && s_currentScreen == 0 &&
        !s_threadStarted) {
      PThreadCreateInfo info(&LoadingThreadMain);
      info.m_stackSize = 0;
      info.m_priority = 2;
      info.m_name = "LoadingThread";
      info.m_flag = 0;
      s_loading.store(true, std::memory_order_release);
      // The starter runs under s_endLock, so a thread that finishes early waits at its end until
      // s_threadStarted is stored. A starter must not run the load on the calling thread, which
      // already holds the lock.
      s_threadStarted = g_starter(s_thread, info);
      loadHere = !s_threadStarted;
    }
  }
  // Done after the lock is dropped, because LoadingThreadMain takes it too. This update blocks for
  // the whole load and then ends the splash in the same call, as the count is left full.
  if (loadHere) {
    PTTYCallback::Printf(PLOG_ERROR, "CSplashScreen: the loading thread cannot be created; loading here\n");
    LoadingThreadMain(nullptr);
  }
  GameFrameHost& host = GameHost();
  // Frames behind a dialog, during save work or before the save data is loaded do not count. The
  // test below still runs, so a finished load can end the splash even then.
  const bool counted = !host.IsMessageDialogOpen() && !host.IsSaveUtilityBusy() && host.IsSaveDataLoaded();
  {
    std::lock_guard<std::mutex> hold(s_endLock);
    if (counted) s_frameCount.fetch_add(1, std::memory_order_acq_rel);
    if (s_frameCount.load(std::memory_order_acquire) < kFramesPerScreen) return;
    if (s_currentScreen != 0) {
      ++s_currentScreen;
      s_frameCount.store(0, std::memory_order_release);
      return;
    }
    if (IsLoading()) {
      s_frameCount.store(0, std::memory_order_release);
      return;
    }
  }
  // The thread is joined before the last store, so its own store of false to s_finished cannot
  // come after the true.
  JoinLoadingThread();
  Release();
  s_finished.store(true, std::memory_order_release);
}

void CSplashScreen::Draw() {
  if (s_currentScreen != 0) {
    PTTYCallback::Printf(PLOG_INFO, "m_eCurrentScreen >= eScreen_NumberOf\n");
    return;
  }
  GameFrameHost& host = GameHost();
  if (s_hasImage) host.DrawSplashImage(s_imagePath);
  GameApplication* app = GameApplication::Get();
  float layout[4];
  IconLayout(app ? app->GetViewWidth() : 0, app ? app->GetViewHeight() : 0, layout);
  host.DrawSplashIcon(layout[0], layout[1], layout[2], layout[3]);
}

// The flags make a second call skip both release services.
void CSplashScreen::Release() {
  PTTYCallback::Printf(PLOG_INFO, "CSplashScreen::Release\n");
  if (s_hasImage) GameHost().RunService("CSplashImage::Release");
  if (s_hasIcon) GameHost().RunService("CIconAnimation::Release");
  s_hasImage = false;
  s_hasIcon = false;
}

void CSplashScreen::JoinLoadingThread() {
  if (!s_threadStarted) return;
  s_thread.join(nullptr);
  s_thread.close();
  // Cleared only after the join, which lets a later Initialize and Update start a new thread.
  s_threadStarted = false;
}

void CSplashScreen::Reset() {
  // Joining comes first, since a thread still running would end by overwriting the count and the
  // finished flag set below.
  JoinLoadingThread();
  s_loading.store(false);
  s_finished.store(true);
  s_frameCount.store(0);
  s_currentScreen = 0;
  s_hasImage = false;
  s_hasIcon = false;
}
