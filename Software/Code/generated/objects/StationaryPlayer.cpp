// The stationary player (object 43): its creation, the view centred on it at
// room start, the animation end it shares with the moving player, and its
// keys: Return asks the level control to restart once no actor is left,
// Control sends a shot from every swinging object, 'B' drops object 32 at
// the pointer. Its hit by a hostile shot is beside object 0's (PlayerHits.cpp).
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInstances.h"

namespace vgame {
namespace handlers {

void Object43_Create(Self self, Self other);
void Object43_RoomStart(Self self, Self other);
void Object43_AnimationEnd(Self self, Self other);
void Object43_KeyPress13(Self self, Self other);
void Object43_KeyPress17(Self self, Self other);
void Object43_KeyPress66(Self self, Self other);

void Object43_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    for (int32_t v : {309, 43, 13, 77, 121, 99}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 84), 1);
    SetInt(Var(self, 49), 0);
    SetInt(Var(self, 88), 1);
    for (int32_t v : {242, 420, 310, 178}) SetInt(Var(self, v), 0);
    RunScript(scripts::FillOffsetArray189, self, other);
}

void Object43_RoomStart(Self self, Self) {
    if (self == nullptr) return;
    vrt::BuiltinGlobals& g = vrt::Builtins();
    Tmp angle = View0(g.view_angle);
    SetInt(angle, 1);
    SetInt(Var(self, 80), 0);
    Tmp width = View0(g.view_wview);
    Tmp height = View0(g.view_hview);
    Tmp vx = View0(g.view_xview);
    SetReal(vx, X(self) - width->ToReal() / 2);
    Tmp vy = View0(g.view_yview);
    SetReal(vy, Y(self) - height->ToReal() / 2);
}

void Object43_AnimationEnd(Self self, Self other) { RunScript(scripts::HandleAnimationEndAction, self, other); }

void Object43_KeyPress13(Self self, Self) {
    if (self == nullptr) return;
    const int32_t actors = vrt::Builtin_instance_number(Object<6>().value().ToObjectTable());
    const int32_t bodies = vrt::Builtin_instance_number(Object<22>().value().ToObjectTable());
    if (actors != -bodies) return;
    // Writes reach object 1's first instance; without one, none.
    Tmp restart = Field(Object<1>(), 67);
    SetInt(restart, 1);
    Tmp none;
    const bool same = Equal(CurrentRoom(none), Var(self, 398));
    Tmp flag = Field(Object<1>(), same ? 185 : 151);
    SetInt(flag, 1);
}

void Object43_KeyPress17(Self self, Self) {
    WithObject(Object<21>(), self, [&](Self swing, Self) { CreateAt(X(swing), Y(swing), Object<8>()); });
}

void Object43_KeyPress66(Self, Self) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    const double mx = g.mouse_x.value != nullptr ? g.mouse_x.value->ToReal() : 0;
    const double my = g.mouse_y.value != nullptr ? g.mouse_y.value->ToReal() : 0;
    CreateAt(mx, my, Object<32>());
}

}  // namespace handlers
}  // namespace vgame
