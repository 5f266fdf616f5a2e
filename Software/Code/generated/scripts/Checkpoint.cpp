// The shared checkpoint save (vgame/Checkpoint.h) and the checkpoint script
// every checkpoint writer calls.
#include "vgame/Checkpoint.h"

#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Maths.h"
#include "vrt/Simulation.h"

namespace vgame {

ScriptString CheckpointFileName() {
    ValueHandle& directory = vrt::Builtins().working_directory;
    ScriptString name = directory.value != nullptr ? vrt::StringOf(*directory.value) : ScriptString();
    return name + U"\\tempsave.sav";
}

bool WriteCheckpoint(const ScriptString& file, void (*afterFlag)()) {
    SetInt(Global(584), 1);
    if (afterFlag != nullptr) afterFlag();
    const bool saved = vrt::SaveGameState(file);
    SetInt(Global(584), 0);
    return saved;
}

bool WriteCheckpointHoldingPlayer(Self holder) {
    {
        Tmp persistent = Field(Object<44>(), vrt::kVarPersistent);
        Set(Var(holder, 56), persistent);
        SetInt(persistent, 0);
    }
    const bool saved = WriteCheckpoint();
    Tmp restored = Field(Object<44>(), vrt::kVarPersistent);
    Set(restored, Var(holder, 56));
    return saved;
}

}  // namespace vgame

namespace vgame::scripts {

// The room's checkpoint: view 0 placed for every instance of object 44 (one
// fifth of the way towards the room's centre, tilted with the distance), the
// first one's `persistent` held at 0 while the state is written.
void SaveCheckpointState(Self self, Self /*other*/, const Args& /*args*/) {
    if (!Exists(Object<6>()) && !Exists(Object<649>())) return;
    if (!Exists(Object<44>())) return;
    vrt::BuiltinGlobals& b = vrt::Builtins();
    WithObject(Object<44>(), self, [&b](Self player, Self) {
        Tmp cxv = Box(OverInt(*b.room_width.value, 2));
        Tmp cyv = Box(OverInt(*b.room_height.value, 2));
        const double cx = cxv->ToReal(), cy = cyv->ToReal();
        const double x = X(player), y = Y(player);
        SetReal(Var(player, 59), vrt::Builtin_point_distance(x, y, cx, cy));
        SetReal(Var(player, 60), vrt::Builtin_point_direction(cx, cy, x, y));
        const double distance = Var(player, 59).ToReal(), direction = Var(player, 60).ToReal();
        Tmp w = View0(b.view_wview);
        Tmp vx = View0(b.view_xview);
        SetReal(vx, x + vrt::Builtin_lengthdir_x(distance * 0.2, direction - 180) - w->ToReal() * 0.5);
        Tmp h = View0(b.view_hview);
        Tmp vy = View0(b.view_yview);
        SetReal(vy, y + vrt::Builtin_lengthdir_y(distance * 0.2, direction - 180) - h->ToReal() * 0.5);
        Tmp angle = View0(b.view_angle);
        SetReal(angle, vrt::Builtin_lengthdir_y(distance * 0.00625, direction * 2));
    });
    WriteCheckpointHoldingPlayer(self);
}

}  // namespace vgame::scripts
