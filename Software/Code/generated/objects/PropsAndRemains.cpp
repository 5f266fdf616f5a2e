// The props and characters of the range that finish animations: 361 and 392
// leave sliding remains after their last animation (392 also settles on its
// standing sprite after two others), 372 puffs smoke 100 steps after each
// playing, 380 loops while asked, 397 plays once from frame 1, 365 fills its
// sequence tables, and the loose items 399 and 400 lie spinning.
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"

namespace vgame {
namespace handlers {

// The handlers leave state for one another in the instance's numbered variables, its sprite and
// its alarm. The animation-end handlers of 361 and 392 choose by the sprite on show and may go
// through SpawnRemains, which ends self, so nothing may use self afterwards. For 372 the
// animation's end arms alarm 1, and that alarm's handler makes object 18. 399 and 400 run
// LooseItem first, then choose their look.
void Object361_Create(Self self, Self other);
void Object361_AnimationEnd(Self self, Self other);
void Object365_Create(Self self, Self other);
void Object372_Alarm1(Self self, Self other);
void Object372_AnimationEnd(Self self, Self other);
void Object380_Create(Self self, Self other);
void Object380_AnimationEnd(Self self, Self other);
void Object392_Create(Self self, Self other);
void Object392_AnimationEnd(Self self, Self other);
void Object397_Create(Self self, Self other);
void Object399_Create(Self self, Self other);
void Object400_Create(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kCreated = 42;
constexpr int32_t kSpin = 217;

// The remains of object 12 sliding away from where self faced; `frameOf392`
// gives 392's frame rule. Self is destroyed.
void SpawnRemains(Self self, const ConstantRef& sprite, bool frameOf392) {
    Tmp made = CreateAt(X(self), Y(self), Object<12>());
    Set(Var(self, kCreated), made);
    Self r = InstanceOf(made);
    // The opposite way: a direction of 180 gives 0. It is set before the image angle below, which
    // copies it.
    Set(Var(r, vrt::kVarDirection), MinusInt(Var(self, vrt::kVarDirection), 180));
    SetReal(Var(r, vrt::kVarSpeed), 0.5);
    Set(Var(r, vrt::kVarSpriteIndex), sprite);
    if (frameOf392) {
        // Random(2) stays below 2, so the floor gives frame 0 or 1; any other value of 274 gives
        // frame 3.
        if (EqInt(Var(self, 274), 1)) SetInt(Var(r, vrt::kVarImageIndex), vrt::Builtin_floor(Random(2)));
        else SetInt(Var(r, vrt::kVarImageIndex), 3);
    }
    Set(Var(r, vrt::kVarImageAngle), Var(r, vrt::kVarDirection));
    // Last, because the place and direction above are read from self.
    Destroy(self);
}

bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }

// The loose items' common start: friction, a spin of either sign, still, a
// random angle.
void LooseItem(Self self) {
    SetReal(Var(self, vrt::kVarFriction), 0.1);
    // k is 0 or 1, so 2k - 1 is -1 or 1: k = 0 and r = 5 give a spin of -5. Separate statements
    // fix the order of the two draws, which a single expression would leave open.
    const int32_t k = vrt::Builtin_round(Random(1));
    const double r = Random(8);
    SetReal(Var(self, kSpin), (2 * k - 1) * r);
    SetInt(Var(self, 234), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
}

}  // namespace

namespace handlers {

void Object361_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarDirection), 180);
    SetReal(Var(self, vrt::kVarSpeed), 0.5);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
    SetInt(Var(self, 79), 1);
    SetInt(Var(self, 122), -1213);
    SetInt(Var(self, 179), 1);
    SetInt(Var(self, 63), 0);
}

void Object361_AnimationEnd(Self self, Self) {
    if (self != nullptr && Shows(self, Sprite<653>())) SpawnRemains(self, Sprite<655>(), false);
}

void Object392_Create(Self self, Self other) {
    if (self == nullptr) return;
    // Run first, so the values set below replace whatever it gives the same variables.
    RunScript(scripts::InitFamilyMember392, self, other);
    SetReal(Var(self, vrt::kVarImageIndex), Random(1000));
    SetInt(Var(self, vrt::kVarSpeed), 1);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
    SetInt(Var(self, 88), vrt::Builtin_round(Random(1)));
    {
        Tmp path;
        vrt::Builtin_path_add(&path.handle());
        Set(Var(self, 122), path);
    }
    SetInt(Var(self, 97), vrt::Builtin_floor(Random(30)));
    SetInt(Var(self, 49), 24);
    SetInt(Var(self, 51), 0);
    SetInt(Var(self, 13), 13);
    SetInt(Var(self, 77), 0);
    Set(Var(self, 127), Var(self, vrt::kVarX));
    Set(Var(self, 195), Var(self, vrt::kVarY));
    for (int32_t v : {365, 170, 167}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 330), 120);
    // With 274 at 0, SpawnRemains shows frame 3 until something sets it to 1.
    for (int32_t v : {61, 274}) SetInt(Var(self, v), 0);
    SetInt(Var(self, 471), 1);
}

void Object392_AnimationEnd(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, 148), 0);
    if (Shows(self, Sprite<718>())) {
        SpawnRemains(self, Sprite<721>(), true);
        // Self is destroyed by now, so the tests below must not run.
        return;
    }
    // 720 freezes on 717, while 719 goes on to 717 at speed 0.2. The later test reads the sprite
    // afresh and finds 717 after this change, so one call takes one branch.
    if (Shows(self, Sprite<720>())) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<717>());
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
    }
    if (Shows(self, Sprite<719>())) {
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<717>());
        SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
        SetInt(Var(self, 148), 1);
    }
}

void Object372_AnimationEnd(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    Tmp alarm = Element(Var(self, vrt::kVarAlarm), 1u);
    SetInt(alarm, 100);
}

void Object372_Alarm1(Self self, Self) {
    if (self == nullptr) return;
    // The offset turns with self: at direction 0 the new instance lies about 5.7 pixels right and
    // 4 above, since y grows downwards.
    const double a = Var(self, vrt::kVarDirection).ToReal() + 35;
    Tmp made = CreateAt(X(self) + vrt::Builtin_lengthdir_x(7, a), Y(self) + vrt::Builtin_lengthdir_y(7, a), Object<18>());
    Set(Var(self, kCreated), made);
    Self p = InstanceOf(made);
    if (p == nullptr) return;
    SetReal(Var(p, vrt::kVarImageSpeed), 0.1);
    Set(Var(p, vrt::kVarImageAngle), PlusInt(Var(self, vrt::kVarDirection), 35));
    SetReal(Var(p, vrt::kVarImageAlpha), 0.7);
}

void Object380_Create(Self self, Self) {
    if (self == nullptr) return;
    // The cast gives the braced list a single element type, which its deduction needs.
    for (int32_t v : {int32_t{vrt::kVarImageSpeed}, 63, 107}) SetInt(Var(self, v), 0);
}

void Object380_AnimationEnd(Self self, Self) {
    if (self == nullptr) return;
    // Variable 63 at 1 leaves the image speed alone, so the animation goes round again, and 87
    // records the finished round.
    if (EqInt(Var(self, 63), 1)) SetInt(Var(self, 87), 1);
    else SetInt(Var(self, vrt::kVarImageSpeed), 0);
}

void Object397_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), 0.3 + Random(0.1));
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    SetReal(Var(self, vrt::kVarFriction), 0.1);
}

void Object365_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 112), 0);
    // Clear before fill, or the fresh entries would be lost.
    RunScript(scripts::ClearSequenceTables, self, other);
    Tmp sprite = Share(VarHandle(self, vrt::kVarSpriteIndex));
    RunScript(scripts::FillSequenceTables, self, other, sprite);
}

void Object399_Create(Self self, Self) {
    if (self == nullptr) return;
    LooseItem(self);
    SetInt(Var(self, vrt::kVarImageIndex), Choose(2));
}

void Object400_Create(Self self, Self) {
    if (self == nullptr) return;
    LooseItem(self);
    // The sprite is drawn by chance but the frame comes from global 58, so items made while that
    // value stands share a frame number.
    Set(Var(self, vrt::kVarSpriteIndex), Choose(2) == 0 ? Sprite<440>() : Sprite<441>());
    Set(Var(self, vrt::kVarImageIndex), Global(58));
}

}  // namespace handlers
}  // namespace vgame
