// Hands the compiled game to the runtime: its constants, object table and
// caches (and, as they land, its event tables and creation code) behind the
// runtime's compiled-game interface.
#pragma once

#include "vrt/Neighbours.h"

namespace vgame {

class GameService : public vrt::CompiledGameService {
public:
    vrt::ObjectVariableTable* GetObjectVariableTable(int objectIndex) override;
    vrt::SpriteHandle* GetSpriteHandle(int spriteIndex) override;
    vrt::RoomHandle* GetRoomIndexValue(int roomIndex) override;
    vrt::EventHandler GetCreateHandler(int objectIndex) override;
    vrt::EventHandler GetStepHandler(int objectIndex) override;
    vrt::EventHandler GetDrawHandler(int objectIndex) override;
    vrt::EventHandler Dispatch(int objectIndex, int kind, int number) override;
    vrt::RoomCreationCode GetRoomCreationCode(int roomIndex) override;
    vrt::EventHandler GetInstanceCreationCode(int roomIndex, int instanceId) override;
    void InitSpriteConstants() override;
    void InitObjectConstants() override;
    void InitRoomConstants() override;
    void InitSoundConstants() override;
    void InitFontConstants() override;
    void ReleaseObjectConstants(bool clearCache) override;
    void ReleaseSpriteConstants(bool clearCache) override;
    void ReleaseRoomConstants(bool clearCache) override;
    void ReleaseSoundConstants(bool clearCache) override;
    void ReleaseFontConstants(bool clearCache) override;
    // The game's scripts the runtime's sight tracer and menu reset run.
    bool IsSightPointBlocked(vrt::InstanceVariableTable* self, vrt::InstanceVariableTable* other, double x,
                             double y) override;
    void ResetGameStateFlags(vrt::InstanceVariableTable* self, vrt::InstanceVariableTable* other) override;
    // The application's focus-lost hook: PauseGameOnFocusLost.
    void PauseGameOnFocusLost() override;
};

// The program's one service.
GameService& Service();
// Installs it (explicitly, at start-up, before InitSimulation); returns the
// service that was installed before, which vrt::Install restores.
vrt::CompiledGameService* Install();

}  // namespace vgame
