/*
 * Connects the runtime to the game: each GameService method passes its call on to a function or
 * script of vgame, and Install hands the single service object to the runtime. The handler lookups
 * end in the event tables, the constant calls in the resource constants and caches.
 */
#include "vgame/Install.h"

#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vgame/EventTables.h"
#include "vgame/Scripts.h"
#include "vgame/SightPoint.h"

namespace vgame {

// The vgame:: prefix matters wherever the method and the free function share a name. Without it,
// lookup finds the method first, and one with the same parameters would call itself without end.
vrt::ObjectVariableTable* GameService::GetObjectVariableTable(int i) { return vgame::GetObjectVariableTable(i); }
vrt::SpriteHandle* GameService::GetSpriteHandle(int i) { return vgame::GetSpriteHandle(i); }
vrt::RoomHandle* GameService::GetRoomIndexValue(int i) { return vgame::GetRoomIndexValue(i); }
vrt::EventHandler GameService::GetCreateHandler(int i) { return CreateHandlerOf(i); }
vrt::EventHandler GameService::GetStepHandler(int i) { return StepHandlerOf(i); }
vrt::EventHandler GameService::GetDrawHandler(int i) { return DrawHandlerOf(i); }
vrt::EventHandler GameService::Dispatch(int i, int kind, int number) { return DispatchOf(i, kind, number); }
vrt::RoomCreationCode GameService::GetRoomCreationCode(int room) { return vgame::GetRoomCreationCode(room); }
vrt::EventHandler GameService::GetInstanceCreationCode(int room, int id) {
    return InstanceCreationCodeForwarder(room, id);
}
void GameService::InitSpriteConstants() { vgame::InitSpriteConstants(); }
void GameService::InitObjectConstants() { vgame::InitObjectConstants(); }
void GameService::InitRoomConstants() { vgame::InitRoomConstants(); }
void GameService::InitSoundConstants() { vgame::InitSoundConstants(); }
void GameService::InitFontConstants() { vgame::InitFontConstants(); }
void GameService::ReleaseObjectConstants(bool clear) { vgame::ReleaseObjectConstants(clear); }
void GameService::ReleaseSpriteConstants(bool clear) { vgame::ReleaseSpriteConstants(clear); }
void GameService::ReleaseRoomConstants(bool clear) { vgame::ReleaseRoomConstants(clear); }
void GameService::ReleaseSoundConstants(bool clear) { vgame::ReleaseSoundConstants(clear); }
// The font cache is emptied whatever the flag says.
void GameService::ReleaseFontConstants(bool) { vgame::ReleaseFontConstants(); }

// IsSightPointBlocked's body on the tracer's numbers.
bool GameService::IsSightPointBlocked(vrt::InstanceVariableTable* self, vrt::InstanceVariableTable* other, double x,
                                      double y) {
    return SightPointBlocked(self, other, x, y);
}
void GameService::ResetGameStateFlags(vrt::InstanceVariableTable* self, vrt::InstanceVariableTable* other) {
    RunScript(scripts::ResetGameStateFlags, self, other);
}
// No instance is involved here, so the script runs with null for both self and other.
void GameService::PauseGameOnFocusLost() { RunScript(scripts::PauseGameOnFocusLost, nullptr, nullptr); }

// The service is built at the first call and then reused, so the pointer given to the runtime
// stays valid until static objects are destroyed at exit.
GameService& Service() {
    static GameService service;
    return service;
}

vrt::CompiledGameService* Install() { return vrt::Install(&Service()); }

}  // namespace vgame
