// The sweeping beam (object 647): its sway under the ceiling, the ceiling
// search (bounded by the room's top), and the trigger on object 44 beneath
// (invisible projectiles, a column of object 10 replaced, two sounds); and
// the bystander who speaks once (653) with its gesture.
#include <set>

#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/Host.h"

namespace vgame {
namespace handlers {

void Object647_Step(Self self, Self other);
void Object653_Step(Self self, Self other);

}  // namespace handlers

namespace {

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

void SetSolidOfEvery10(int32_t solid) {
    WithObject(Object<10>(), nullptr, [solid](Self s, Self) { SetInt(Var(s, vrt::kVarSolid), solid); });
}

// Up in steps of 4 while the place 1 pixel above is free. A room without a
// ceiling would never end the search: it stops once y is above the room's
// top, warned once per beam.
void CeilingSearch(Self self, Self other) {
    static std::set<int32_t> warned;
    while (PlaceFree(self, other, X(self), Y(self) - 1)) {
        if (LtInt(Var(self, vrt::kVarY), 0)) {
            if (warned.insert(self->GetId()).second)
                vrt::RuntimeLog(vrt::kLogWarning, "Object647_Step: no ceiling above the beam %d, stopped at the room's top\n",
                                self->GetId());
            return;
        }
        SubInt(Var(self, vrt::kVarY), 4);
    }
}

bool BeneathTheBeam(Self self) {
    if (!Exists(Object<44>())) return false;
    Tmp py = Field(Object<44>(), vrt::kVarY);
    if (!GtReal(py, Y(self))) return false;
    Tmp px = Field(Object<44>(), vrt::kVarX);
    const double at = px->ToReal();
    return X(self) - 4 < at && at < X(self) + 4;
}

void Trigger(Self self) {
    SetInt(Var(self, 271), 1);
    WithObject(Object<44>(), self, [](Self p, Self) {
        SetInt(Var(p, 88), 0);
        Self shot = MakeInto42(p, X(p), Y(p), Object<25>());
        if (shot == nullptr) return;
        SetInt(Var(shot, vrt::kVarVisible), 0);
        SetInt(Var(shot, vrt::kVarVSpeed), -1);
    });
    const double x = X(self);
    const int32_t column = x < 352 ? 288 : (x <= 384 ? 352 : 416);
    WithObject(Object<10>(), self, [column](Self s, Self) {
        if (!EqInt(Var(s, vrt::kVarX), column)) return;
        CreateAt(X(s), Y(s), Object<648>());
        Destroy(s);
    });
    PlaySound(Choose(2) == 0 ? Sound<22>() : Sound<23>());
    PlaySound(Sound<15>());
}

}  // namespace

namespace handlers {

void Object647_Step(Self self, Self other) {
    if (!EqInt(Var(self, 79), 1)) return;
    if (EqInt(Var(self, 271), 0)) AddReal(Var(self, vrt::kVarX), vrt::Builtin_lengthdir_x(3, Var(self, 396).ToReal()));
    AddInt(Var(self, 396), 2);
    Set(Var(self, vrt::kVarY), Var(self, 195));
    SetSolidOfEvery10(0);
    CeilingSearch(self, other);
    SetSolidOfEvery10(1);
    if (BeneathTheBeam(self)) Trigger(self);
}

void Object653_Step(Self self, Self other) {
    Tmp px = Field(Object<44>(), vrt::kVarX);
    if (EqInt(Global(107), 1) && GtReal(px, X(self))) {
        SetInt(Global(107), 2);
        Tmp speaker = Int(1);
        RunScript(scripts::ShowDialogueLocalized, self, other, speaker);
        SetInt(Field(Object<44>(), 85), 0);
    }
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (Exists(Object<68>()) && EqInt(Global(107), 2)) {
        if (LtInt(frame, 5)) AddReal(frame, 0.2);
        return;
    }
    if (GtInt(frame, 0)) SubReal(frame, 0.2);
    if (EqInt(Global(107), 2)) SetInt(Field(Object<44>(), 85), 1);
}

}  // namespace handlers
}  // namespace vgame
