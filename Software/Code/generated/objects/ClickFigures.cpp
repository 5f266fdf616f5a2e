// Object 300, the figure that takes hostile shots and clicks (its set-up,
// the hit that leaves its remains, the click sequence with the score, the
// music and the player back), and object 360, the swing of its own (the
// strike on the walking actors and the opening click that hands the players
// over to object 67). Object 360's touch by object 44 is the shared swing
// contact template.
#include "FinishingMove.h"
#include "HitSprays.h"
#include "SwingStrike.h"

#include "vgame/KillRules.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

void Object300_Create(Self self, Self other);
void Object300_Collision25(Self self, Self other);
void Object300_Mouse53(Self self, Self other);
void Object360_Collision6(Self self, Self other);
void Object360_Mouse53(Self self, Self other);

}  // namespace handlers

namespace {

using namespace hits;

void Play(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }
bool Shows(Self s, const ConstantRef& sprite) { return Equal(Var(s, vrt::kVarSpriteIndex), sprite); }

// The final click: the finishing score, the music, the remains and the
// player figure pushed away from the way the figure faced.
void FinalClick(Self self) {
    finishing::FinalScore(self);
    vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track22.mp3"));
    CreateAt(X(self), Y(self), Object<182>());
    SetInt(Global(69), 1);
    finishing::FloorMark(self);
    Tmp made = CreateAt(X(self), Y(self), Object<12>());
    Set(Var(self, 42), made);
    Self floor = InstanceOf(made);
    if (floor != nullptr) Set(Var(floor, vrt::kVarSpriteIndex), Sprite<547>());
    const int32_t frame = vrt::Builtin_floor(Random(4));
    if (floor != nullptr) {
        SetInt(Var(floor, vrt::kVarImageIndex), frame);
        Set(Var(floor, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
    }
    // Global 175 unset brings object 0, as any value but 1 does.
    finishing::PlayerBack(self, 180);
    Destroy(self);
}

// An item where object 44's first instance stands, 8 pixels off its aim;
// the item code asked with self = the figure, other = the swing.
void DropAtPlayer(Self figure, Self swing) {
    Tmp aim = Field(Object<44>(), 43);
    Tmp turned = Box(PlusInt(aim, 90));
    Tmp py = Field(Object<44>(), vrt::kVarY);
    Tmp px = Field(Object<44>(), vrt::kVarX);
    Tmp made = CreateAt(px->ToReal() + vrt::Builtin_lengthdir_x(8, turned->ToReal()),
                        py->ToReal() + vrt::Builtin_lengthdir_y(8, turned->ToReal()), Object<29>());
    Set(Var(figure, 42), made);
    Self item = InstanceOf(made);
    Tmp sprite = Box(Var(figure, vrt::kVarSpriteIndex));
    Tmp code = CallScript(scripts::GetItemCodeForSprite, figure, swing, sprite);
    if (item != nullptr) Set(Var(item, vrt::kVarImageIndex), code);
    const double turn = Random(40);
    if (item != nullptr) SetReal(Var(item, vrt::kVarDirection), Var(figure, 43).ToReal() + 70 + turn);
    const double speed = 1 + Random(2);
    if (item != nullptr) {
        SetReal(Var(item, vrt::kVarSpeed), speed);
        Set(Var(item, 49), Var(figure, 49));
    }
}

}  // namespace

namespace handlers {

void Object300_Create(Self self, Self other) {
    if (EqInt(Global(19), 1)) RunScript(scripts::ResetCommonInstanceVariables, self, other);
    SetInt(Var(self, 88), vrt::Builtin_floor(Random(4)));
    SetInt(Var(self, vrt::kVarImageIndex), 3);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 49), 0);
    RunScript(scripts::ClearSequenceTables, self, other);
    {
        Tmp sprite = Share(Sprite<145>().handle());
        RunScript(scripts::FillSequenceTables, self, other, sprite);
    }
    Set(Var(self, 58), Global(58));
    Tmp trigger = CallScript(scripts::CheckControllerRightTrigger, self, other);
    SetInt(Var(self, 154), Truth(trigger) ? 0 : 1);
}

// The hostile shots' hit; the large pieces by the death test, then always
// the remains (object 22) and the figure gone.
void Object300_Collision25(Self self, Self other) {
    if (self == nullptr) return;
    if (!HitByHostileShot(self, other)) return;
    if (DiesOfHit(self)) HostileShotRemains(self, true);
    Tmp made = CreateAt(X(self), Y(self), Object<22>());
    Set(Var(self, 42), made);
    if (Self rest = InstanceOf(made)) {
        Set(Var(rest, 30), Var(self, vrt::kVarImageAngle));
        Set(Var(rest, 119), Object<6>());
    }
    Destroy(self);
}

void Object300_Mouse53(Self self, Self) {
    if (self != nullptr && finishing::FinalPress(self)) FinalClick(self);
}

void Object360_Collision6(Self self, Self other) { SwingStrike(self, other, SwingStrikeRules{vrt::kVarY, 8, false, false}); }

// The opening click: only on a solid swing with no actor (6) or body (22)
// left, global 609 at 0 and a player just below.
void Object360_Mouse53(Self self, Self other) {
    if (EqInt(Var(self, vrt::kVarSolid), 0)) return;
    if (Exists(Object<6>()) || Exists(Object<22>())) return;
    if (!EqInt(Global(609), 0)) return;
    if (!PlaceMeeting(self, other, X(self), Y(self) + 4, Object<44>().handle())) return;
    SetInt(Var(self, vrt::kVarSolid), 0);
    Play(Sound<9>());
    WithObject(Object<0>(), self, [&](Self it, Self) {
        if (Shows(it, Sprite<1>()) || Shows(it, Sprite<133>())) SetInt(Var(it, 87), 1);
        else DropAtPlayer(it, self);
        Tmp made = CreateAt(X(it), Y(it) + 5, Object<67>());
        Set(Var(it, 42), made);
        if (Self r = InstanceOf(made)) {
            SetInt(Var(r, 85), 0);
            Set(Var(r, vrt::kVarSpriteIndex), Sprite<667>());
            SetReal(Var(r, vrt::kVarImageSpeed), 0.15);
            SetInt(Var(r, 49), 0);
        }
        SetInt(Global(72), 1);
        if (Self r = InstanceOf(Var(it, 42))) SetInt(Var(r, 72), 1);
        Destroy(it);
    });
}

}  // namespace handlers
}  // namespace vgame
