// The one-shot finishing animations that stand in for the player: object 195
// (a hit past frame 13, the player back with the mask and mode), object 232
// (four sounds, debris, a fan of droplets and spray; no award, the exits
// opened) and object 203 (the crawler's finish: the kill booked, the player
// pushed back, view 0 following every step).
#include "HitSprays.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Templates.h"
#include "vgame/ViewFollow.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame::handlers {

namespace {

using K = FinishingAction::Kind;
constexpr int32_t kHitLatch = 112, kBodyFrame = 101, kBodyStop = 95;

double Facing(Self s) { return Var(s, vrt::kVarImageAngle).ToReal(); }
double AheadX(Self s, double length) { return X(s) + vrt::Builtin_lengthdir_x(length, Facing(s)); }
double AheadY(Self s, double length) { return Y(s) + vrt::Builtin_lengthdir_y(length, Facing(s)); }
void Play(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

// The corpse at the animation's place, into created_instance, turned with it.
Self Corpse(Self s, const ConstantRef& sprite) {
    Self corpse = MakeInto42(s, X(s), Y(s), Object<12>());
    if (corpse != nullptr) {
        Set(Var(corpse, vrt::kVarImageAngle), Var(s, vrt::kVarImageAngle));
        Set(Var(corpse, vrt::kVarSpriteIndex), sprite);
    }
    return corpse;
}

// A series: instances made one after another while random(range) + sure,
// drawn afresh before each, exceeds the number made.
template <typename Make>
void Series(double range, int32_t sure, Make&& make) {
    for (int32_t n = 0;; ++n) {
        const double bound = Random(range) + sure;
        if (!(bound > n)) break;
        make();
    }
}

// An instance at the jittered point `length` ahead (y's draw first).
Self MakeJittered(Self s, double length, const ConstantRef& object) {
    const double dy = Random(2);
    const double y = AheadY(s, length) + dy - 1;
    const double dx = Random(2);
    const double x = AheadX(s, length) + dx - 1;
    return MakeInto42(s, x, y, object);
}

}  // namespace

// Object 195: frames at 0.15 up to 29, the hit once past 13 (sound 6, two to
// five sprays and four debris 24 ahead); then the splat, the corpse (sprite
// 387) and the player character back with global 72 and 58 in its 72, 58.
void Object195_Step(Self self, Self) {
    if (self == nullptr) return;
    if (LtInt(Var(self, vrt::kVarImageIndex), 29)) {
        AddReal(Var(self, vrt::kVarImageIndex), 0.15);
        if (GtInt(Var(self, vrt::kVarImageIndex), 13) && EqInt(Var(self, kHitLatch), 0)) {
            SetInt(Var(self, kHitLatch), 1);
            Play(Sound<6>());
            RunFinishingAction(self, {.kind = K::Burst, .count = 2, .range = 3, .length = 24});
            RunFinishingAction(self, {.kind = K::Spray, .count = 4, .length = 24});
        }
        return;
    }
    CreateAt(AheadX(self, 24), AheadY(self, 24), Object<16>());
    Corpse(self, Sprite<387>());
    if (Self player = MakeInto42(self, X(self), Y(self), Object<0>())) {
        Set(Var(player, 72), Global(72));
        Set(Var(player, 58), Global(58));
    }
    Destroy(self);
}

// Object 232: frames at 0.2 up to 17, the hit from frame 11 (body frames 1
// and 3, sounds 17, 12, 35 and 6, global 70 := 5, three to six debris, 16 to
// 22 droplets in a fan of 200 degrees and four to seven turned sprays, all
// 18 ahead); then the splat, the corpse at the body's frame, the player (sprite
// 22, mode 1), object 542, the swings 31 and 173 not solid, and global 69 := 1
// after the destroy. No award.
void Object232_Step(Self self, Self) {
    if (self == nullptr) return;
    if (LtInt(Var(self, vrt::kVarImageIndex), 17)) {
        AddReal(Var(self, vrt::kVarImageIndex), 0.2);
        if (!(GeInt(Var(self, vrt::kVarImageIndex), 11) && EqInt(Var(self, kHitLatch), 0))) return;
        SetInt(Var(self, kHitLatch), 1);
        SetInt(Var(self, kBodyFrame), 1);
        SetInt(Var(self, kBodyStop), 3);
        for (const ConstantRef& sound : {Sound<17>(), Sound<12>(), Sound<35>(), Sound<6>()}) Play(sound);
        SetInt(Global(70), 5);
        Series(3, 3, [&] {
            Self debris = MakeJittered(self, 18, Object<13>());
            const double direction = Random(360);
            if (debris != nullptr) SetReal(Var(debris, vrt::kVarDirection), direction);
            const double speed = Random(1) + 0.5;
            if (debris != nullptr) SetReal(Var(debris, vrt::kVarSpeed), speed);
        });
        Series(6, 16, [&] {
            Self drop = MakeJittered(self, 18, Object<15>());
            const double direction = Facing(self) - 100 + Random(200);
            if (drop != nullptr) SetReal(Var(drop, vrt::kVarDirection), direction);
            const double speed = Random(5) + 2;
            if (drop != nullptr) SetReal(Var(drop, vrt::kVarSpeed), speed);
        });
        RunFinishingAction(self, {.kind = K::TurnedBurst, .count = 4, .range = 3, .length = 18, .fromFacing = true,
                                  .spread = 30});
        return;
    }
    CreateAt(AheadX(self, 18), AheadY(self, 18), Object<16>());
    if (Self corpse = Corpse(self, Sprite<465>())) {
        Set(Var(corpse, vrt::kVarImageIndex), Var(self, kBodyFrame));
        SetInt(Var(corpse, vrt::kVarImageYScale), 1);
    }
    if (Self player = MakeInto42(self, X(self), Y(self), Object<0>())) {
        Set(Var(player, vrt::kVarSpriteIndex), Sprite<22>());
        SetInt(Var(player, 72), 1);
        Set(Var(player, 58), Global(58));
    }
    CreateAt(X(self), Y(self), Object<542>());
    WithObject(Object<31>(), self, [](Self swing, Self) { SetInt(Var(swing, vrt::kVarSolid), 0); });
    WithObject(Object<173>(), self, [](Self swing, Self) { SetInt(Var(swing, vrt::kVarSolid), 0); });
    Destroy(self);
    SetInt(Global(69), 1);
}

// Object 203: frames at 0.25 up to 12; then the kill booked (800 + 400 x
// global 48, base 800, text 1544), the splat 5 ahead (globals 31, 32), the
// corpse (sprite 412 at a real frame below 4), the player back (cooldown 30,
// sprite 364 when variable 337 is 1) pushed at most 16 against the facing,
// and the move destroyed. Sound 19 once from frame 6; view 0 follows every
// step, the last included.
void Object203_Step(Self self, Self) {
    if (self == nullptr) return;
    if (LtInt(Var(self, vrt::kVarImageIndex), 12)) {
        AddReal(Var(self, vrt::kVarImageIndex), 0.25);
    } else {
        SetReal(Global(31), AheadX(self, 5));
        SetReal(Global(32), AheadY(self, 5));
        hits::AwardKill(self, 800, 400, 800, 1544);
        MakeInto42(self, Global(31).ToReal(), Global(32).ToReal(), Object<16>());
        Self corpse = Corpse(self, Sprite<412>());
        const double frame = Random(4);
        SetReal(Var(corpse, vrt::kVarImageIndex), frame);
        SetReal(Global(30), Facing(self) - 180);
        if (Self player = MakeInto42(self, X(self), Y(self), Object<0>())) {
            SetInt(Var(player, 13), 30);
            if (EqInt(Var(self, 337), 1)) Set(Var(player, vrt::kVarSpriteIndex), Sprite<364>());
        }
        WithValue(VarHandle(self, 42), self,
                  [self](Self it, Self) { MoveContactSolid(it, self, Global(30).ToReal(), 16); });
        Destroy(self);
    }
    if (EqInt(Var(self, kHitLatch), 0) && GeInt(Var(self, vrt::kVarImageIndex), 6)) {
        SetInt(Var(self, kHitLatch), 1);
        Play(Sound<19>());
    }
    FollowWithView0(self, 0);
}

}  // namespace vgame::handlers
