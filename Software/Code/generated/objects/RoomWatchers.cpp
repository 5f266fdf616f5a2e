// Create handlers with a decision of their own: the one-time speaker 413
// (gone at once when its dialogue was given), the room watcher 414 (view 0
// turned by 2 degrees; its 'R' brings the music back once object 44 is
// gone), the decoration 446 (frame 0 on object 156, else 1-4) and the
// grid-path family member 451.
#include "FamilySetUp.h"
#include "vgame/PlayerHelpers.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

void Object413_Create(Self self, Self other);
void Object414_Create(Self self, Self other);
void Object414_KeyPress82(Self self, Self other);
void Object446_Create(Self self, Self other);
void Object451_Create(Self self, Self other);

void Object413_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, 192), 0);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.085);
    if (Truth(Global(165))) Destroy(self);
    SetInt(Var(self, 177), 1);
}

void Object414_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 65), 2);
    SetReal(Var(self, 43), Random(1000));
    SetInt(Var(self, 64), 0);
    {
        Tmp angle = View0(vrt::Builtins().view_angle);
        SetInt(angle, 2);
    }
    SetInt(Var(self, 79), 0);
    SetInt(Var(self, 61), 300);
}

void Object414_KeyPress82(Self, Self) {
    if (Exists(Object<44>())) return;
    vrt::Builtin_SetMusicVolume(1);
}

void Object446_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    if (!PlaceMeeting(self, other, X(self), Y(self), Object<156>().handle()))
        SetInt(Var(self, vrt::kVarImageIndex), vrt::Builtin_floor(Random(4)) + 1);
}

void Object451_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    family::RoamerStart(self);
}

}  // namespace handlers
}  // namespace vgame
