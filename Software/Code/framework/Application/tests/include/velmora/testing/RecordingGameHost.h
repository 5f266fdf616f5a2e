/*
 * Stands in for the game behind the frame code, so that a test can set public fields, run frames
 * and compare the resulting text lines in order. Calls that carry out work pass through one
 * private function, which stores the line and then informs the test's callback. State queries and
 * the restart and quit requests answer from the fields and leave no line, so they never appear in
 * an expected sequence. The host is installed for its own lifetime, and the one before it returns
 * afterwards.
 */
#pragma once
// A game host for tests: records every call as a line of text (thread-safe:
// the loading thread calls it too) and plays a configurable room state.
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "velmora/GameApplication.h"
#include "velmora/GameFrameHost.h"

namespace kxtest {

class RecordingGameHost : public GameFrameHost {
 public:
  // Installing returns the host that was current, which the destructor puts back. Nested hosts
  // must therefore end in reverse order of creation, or a host already gone would be installed
  // again.
  RecordingGameHost() { m_previous = SetGameFrameHost(this); }
  ~RecordingGameHost() override { SetGameFrameHost(m_previous); }

  // Room state the simulation reports.
  bool hasRoom = true;
  bool roomPending = false;
  bool roomVariableMatches = true;
  bool purgeRoom = false;
  uint8_t enabledViews = 1;
  // A switch happens on the next UpdateRoomSwitch (then clears).
  bool switchNext = false;
  // Requests taken by the next Take* call (then clear).
  bool restartRequested = false;
  bool quitRequested = false;
  // Splash conditions.
  bool dialogOpen = false;
  bool saveLoaded = true;
  // Called with every recorded call, on the calling thread (set it before
  // the loading thread starts).
  std::function<void(const std::string&)> onCall;
  // When false, lines are not stored but onCall still receives them, which keeps a long run from
  // growing the list.
  bool keep = true;

  std::vector<std::string> calls() {
    std::lock_guard<std::mutex> hold(m_mutex);
    // Returns a copy made under the lock, so the caller can walk it while another thread goes on
    // recording.
    return m_calls;
  }
  void clear() {
    std::lock_guard<std::mutex> hold(m_mutex);
    m_calls.clear();
  }
  // Counts whole-line matches: "SetUpView" finds nothing where "SetUpView 0" was recorded, so
  // arguments must be part of the text.
  size_t count(const std::string& call) {
    std::lock_guard<std::mutex> hold(m_mutex);
    size_t n = 0;
    for (const auto& c : m_calls) n += c == call;
    return n;
  }

  void CreateManager(const char* name) override { note(std::string("create ") + name); }
  void DestroyManager(const char* name) override { note(std::string("destroy ") + name); }
  void RunService(const char* name) override { note(name); }
  void LoadData(const char* step, const char* file) override { note(std::string(step) + " " + file); }
  bool IsMessageDialogOpen() override { return dialogOpen; }
  bool IsSaveDataLoaded() override { return saveLoaded; }
  void BeginFrame() override { note("BeginFrame"); }
  void FlushDynamicSpriteRemovals() override { note("FlushDynamicSpriteRemovals"); }
  void DrawSplashImage(const char* path) override { note(std::string("DrawSplashImage ") + path); }
  void DrawSavingIcon() override { note("DrawSavingIcon"); }
  void DrawSplashIcon(float scaleX, float scaleY, float x, float y) override {
    note("DrawSplashIcon " + num(scaleX) + " " + num(scaleY) + " " + num(x) + " " + num(y));
  }
  void FlushSprites() override { note("FlushSprites"); }
  void DrawGameSurface(float x, float y, float w, float h) override {
    note("DrawGameSurface " + num(x) + " " + num(y) + " " + num(w) + " " + num(h));
  }
  void EndFrame() override { note("EndFrame"); }
  // The address of a member serves as a non-null handle that stays the same for the host's
  // lifetime; nothing is drawn into it.
  void* GetGameSurfaceTarget() override { return &m_surface; }
  bool CommitDataBlock(void*, bool index) override {
    // Only the kind of block is recorded, and the commit always succeeds.
    note(index ? "CommitIndexBlock" : "CommitVertexBlock");
    return true;
  }
  // The time is left out of the line, so expected sequences do not depend on the clock.
  void SetCurrentTime(int32_t) override { note("SetCurrentTime"); }
  bool UpdateRoomSwitch() override {
    note("UpdateRoomSwitch");
    // Read before clearing, so one setting of switchNext reports exactly one switch and the next
    // call answers false.
    const bool changed = switchNext;
    switchNext = false;
    return changed;
  }
  void FlushPendingDestroys() override { note("FlushPendingDestroys"); }
  bool HasCurrentRoom() override { return hasRoom; }
  bool IsRoomChangePending() override { return roomPending; }
  bool RoomVariableNamesCurrentRoom() override { return roomVariableMatches; }
  bool IsCurrentRoomPurgeRoom() override { return purgeRoom; }
  uint8_t GetEnabledViews() override { return enabledViews; }
  // As the room's view set-up does: pushes the view's viewport.
  void SetUpView(int v) override {
    note("SetUpView " + std::to_string(v));
    // Without an application the call is still recorded, but no viewport is pushed.
    if (GameApplication* app = GameApplication::Get()) app->PushViewportRect(0, 0, app->GetViewWidth(), app->GetViewHeight());
  }
  void SetViewIndex(int v) override { note("SetViewIndex " + std::to_string(v)); }
  void DrawBackgrounds(int v) override { note("DrawBackgrounds " + std::to_string(v)); }
  void DrawAll() override { note("DrawAll"); }
  void UpdateBackgrounds() override { note("UpdateBackgrounds"); }
  void StepAll(double) override { note("StepAll"); }
  void LoadRequestedState() override { note("LoadRequestedState"); }
  bool TakeRestartRequest() override {
    const bool r = restartRequested;
    restartRequested = false;
    return r;
  }
  bool TakeQuitRequest() override {
    const bool r = quitRequested;
    quitRequested = false;
    return r;
  }
  void RestartGame() override { note("RestartGame"); }
  void ProcessCollisions(double) override { note("ProcessCollisions"); }
  void DispatchInputEvents() override { note("DispatchInputEvents"); }
  void ShowCursor(bool visible) override { note(visible ? "ShowCursor" : "HideCursor"); }

 private:
  // The lock covers only the append and is released before onCall runs. The callback may therefore
  // call calls(), count() or clear() on this host; with the lock still held, that would lock a
  // non-recursive mutex twice on one thread.
  void note(const std::string& call) {
    if (keep) {
      std::lock_guard<std::mutex> hold(m_mutex);
      m_calls.push_back(call);
    }
    if (onCall) onCall(call);
  }
  static std::string num(float v) {
    char text[32];
    // %g drops trailing zeros and keeps six significant digits: 1.0f gives "1", 0.5f gives "0.5"
    // and 1920.0f gives "1920". Expected lines must use this form.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
  }
  std::mutex m_mutex;
  std::vector<std::string> m_calls;
  int m_surface = 0;
  GameFrameHost* m_previous = nullptr;
};

}  // namespace kxtest
