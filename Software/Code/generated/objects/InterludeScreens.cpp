// The create handlers of the two interlude screens: 409 (its backdrop, the
// interlude music, the level marked done and the save files written) and 411
// (the music playing remembered, the layer surfaces and room sequence
// prepared, a flag pair per letter of the level name, one of eleven lines
// picked, itself centred in view 0).
#include "vgame/LevelFlow.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsStubs.h"

namespace vgame {
namespace handlers {

void Object409_Create(Self self, Self other);
void Object411_Create(Self self, Self other);

void Object409_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetInt(Var(self, 98), 0);
    SetReal(Var(self, 43), Random(360));
    for (int32_t v : {48, 67, 66}) SetInt(Var(self, v), 0);
    MakeStripes(self, Object<139>());
    vrt::Builtin_StopMusic();
    vrt::Builtin_SetMusicVolume(1);
    vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track21.mp3"));
    SetReal(Var(self, 161), Random(1));
    SetInt(Var(self, 63), 0);
    SetInt(Var(self, 104), 129);
    SetInt(Var(self, 61), 60);
    {
        Tmp level = CallScript(scripts::GetLevelNumberForRoom, self, other);
        Tmp done = Element(Global(197), level);
        SetInt(done, 1);
    }
    {
        Tmp element = Element(Global(182), 12u);
        SetInt(element, 15);
    }
    RunScript(scripts::WriteSaveFiles, self, other);
}

void Object411_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetString(Global(666), vrt::Builtin_CurrentMusicName());
    Set(Global(94), Room<92>());
    RunScript(scripts::FreeLayerSurfaces, self, other);
    if (EqInt(Global(586), 1)) {
        RunScript(scripts::BuildRoomSequenceList, self, other);
    } else {
        Tmp one = Int(1);
        vrt::EmptyBuiltin01(&one.handle());
    }
    {
        Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
        SetInt(alarm, 300);
    }
    SetUpTitleCard(self, 1358, 11);
}

}  // namespace handlers
}  // namespace vgame
