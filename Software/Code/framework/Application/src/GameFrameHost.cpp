/*
 * Supplies the frame host used when no other is installed: its hooks do nothing and its queries
 * give fixed answers, so a derived host overrides just what it serves. One process-wide pointer
 * selects the current host; SetGameFrameHost swaps it and GameHost reads it.
 */
#include "velmora/GameFrameHost.h"

#include <SDL.h>

GameFrameHost::~GameFrameHost() = default;
void GameFrameHost::CreateManager(const char*) {}
void GameFrameHost::DestroyManager(const char*) {}
void GameFrameHost::RunService(const char*) {}
void GameFrameHost::LoadData(const char*, const char*) {}
bool GameFrameHost::IsMessageDialogOpen() { return false; }
bool GameFrameHost::IsSaveUtilityBusy() { return false; }
// True, unlike the other state queries: with no save data to load, nothing is left to wait for.
// GameManagers answers the same without a save manager.
bool GameFrameHost::IsSaveDataLoaded() { return true; }
void GameFrameHost::BeginFrame() {}
void GameFrameHost::FlushDynamicSpriteRemovals() {}
void GameFrameHost::DrawSplashImage(const char*) {}
void GameFrameHost::DrawSavingIcon() {}
void GameFrameHost::DrawSplashIcon(float, float, float, float) {}
void GameFrameHost::FlushSprites() {}
void GameFrameHost::DrawGameSurface(float, float, float, float) {}
void GameFrameHost::EndFrame() {}
void* GameFrameHost::GetGameSurfaceTarget() { return nullptr; }
bool GameFrameHost::CommitDataBlock(void*, bool) { return true; }
void GameFrameHost::SetCurrentTime(int32_t) {}
bool GameFrameHost::UpdateRoomSwitch() { return false; }
void GameFrameHost::FlushPendingDestroys() {}
bool GameFrameHost::HasCurrentRoom() { return false; }
bool GameFrameHost::IsRoomChangePending() { return false; }
bool GameFrameHost::RoomVariableNamesCurrentRoom() { return false; }
bool GameFrameHost::IsCurrentRoomPurgeRoom() { return false; }
// One bit per view, bit 0 for view 0: views 0 and 2 visible would give 5, and 0 means none.
uint8_t GameFrameHost::GetEnabledViews() { return 0; }
void GameFrameHost::SetUpView(int) {}
void GameFrameHost::SetViewIndex(int) {}
void GameFrameHost::DrawBackgrounds(int) {}
void GameFrameHost::DrawAll() {}
void GameFrameHost::UpdateBackgrounds() {}
void GameFrameHost::StepAll(double) {}
void GameFrameHost::LoadRequestedState() {}
bool GameFrameHost::TakeRestartRequest() { return false; }
bool GameFrameHost::TakeQuitRequest() { return false; }
void GameFrameHost::RestartGame() {}
void GameFrameHost::ProcessCollisions(double) {}
void GameFrameHost::DispatchInputEvents() {}
// Only when a video system runs (tests without a window change nothing).
void GameFrameHost::ShowCursor(bool visible) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

namespace {
GameFrameHost g_default;
// Not owned, and never null: an installed host must be swapped out before it is destroyed.
GameFrameHost* g_host = &g_default;
}  // namespace

GameFrameHost* SetGameFrameHost(GameFrameHost* host) {
  GameFrameHost* previous = g_host;
  // Null reinstalls the default, so GameHost can dereference without a check.
  g_host = host ? host : &g_default;
  return previous;
}
GameFrameHost& GameHost() { return *g_host; }
