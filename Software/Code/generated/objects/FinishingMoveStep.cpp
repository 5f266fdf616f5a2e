// The finishing-move step (vgame/Templates.h): the advance, the member's
// blocks on the way and the end that gives the player back and books the kill.
#include <cmath>

#include "HitSprays.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Templates.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace {

// Plays a finishing move from a table row, one step at a time. While the frame is below the row's
// end, Advance moves it on, runs the actions of a hit that has been reached and adds smoke where
// the row asks for it. After that, End leaves the corpse, gives the player back, destroys the
// figure and books the kill. Progress is held on the figure itself: its frame, the hit stage in
// variable 112 and the latest kept instance in variable 42.
constexpr int32_t kHitStage = 112, kBodyFrame = 101, kBodyStop = 95, kHeldPlayerVariable = 150;
using Kind = FinishingAction::Kind;

double Facing(Self s) { return Var(s, vrt::kVarImageAngle).ToReal(); }

// An instance at the hit point P(length, offset): y's draw first, then x's.
Tmp MakeAtHitPoint(Self s, double length, double offset, const ConstantRef& object) {
    const double angle = Facing(s) + offset;
    const double dy = Random(2);
    const double y = Y(s) + vrt::Builtin_lengthdir_y(length, angle) - 1 + dy;
    const double dx = Random(2);
    const double x = X(s) + vrt::Builtin_lengthdir_x(length, angle) - 1 + dx;
    // Variable 42 isn't written here. Callers that need the instance there store the handle
    // themselves, while Burst leaves 42 as it was.
    return CreateAt(x, y, object);
}

// An instance at S(20), kept in created_instance.
Self MakeAhead(Self s, const ConstantRef& object) {
    return MakeInto42(s, X(s) + vrt::Builtin_lengthdir_x(20, Facing(s)), Y(s) + vrt::Builtin_lengthdir_y(20, Facing(s)),
                      object);
}

void Play(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

// The puff's look, on the instance in created_instance (with none, the
// writes reach nothing; the angle is drawn all the same).
void PuffLook(Self puff) {
    SetReal(Var(puff, vrt::kVarImageSpeed), 0.15);
    const double turn = Random(360);
    SetReal(Var(puff, vrt::kVarImageAngle), turn);
    SetReal(Var(puff, vrt::kVarImageAlpha), 0.15);
}

// The burst's passes: a fresh bound before every pass (none with no range).
template <typename Pass>
void BurstPasses(const FinishingAction& a, Pass&& pass) {
    for (int32_t i = 0;; ++i) {
        // With count 3 and range 3, three passes are sure and six are the most. With range 0
        // nothing is drawn and exactly count passes run.
        const double bound = a.range > 0 ? Random(a.range) + a.count : a.count;
        if (!(i < bound)) break;
        pass();
    }
}

void RunAction(Self s, const FinishingAction& a) {
    switch (a.kind) {
        case Kind::BodyFrames:
            SetInt(Var(s, kBodyFrame), 1);
            SetInt(Var(s, kBodyStop), 3);
            break;
        case Kind::BodyStop: SetInt(Var(s, kBodyStop), 3); break;
        case Kind::StrikeSounds: {
            const int32_t which = Choose(2);
            Play(which == 0 ? Sound<7>() : Sound<8>());
            Play(Sound<6>());
            break;
        }
        case Kind::Sound:
            if (a.sound != nullptr) Play(a.sound());
            break;
        // Here count is the value stored, not a number of repeats: 8 for move 205.
        case Kind::Shake: SetInt(Global(70), a.count); break;
        case Kind::Burst: BurstPasses(a, [&] { MakeAtHitPoint(s, a.length, a.offset, Object<32>()); }); break;
        case Kind::TurnedBurst:
            BurstPasses(a, [&] {
                Tmp made = MakeAtHitPoint(s, a.length, a.offset, Object<32>());
                Set(Var(s, 42), made);
                // Drawn before the piece is tested, so a missing piece still uses up the draw.
                // Move 208 has turn -110 and spread 20, so a facing of 90 gives an angle from -20
                // to 0.
                const double drawn = Random(a.spread);
                if (Self piece = InstanceOf(made))
                    SetReal(Var(piece, vrt::kVarImageAngle), (a.fromFacing ? Facing(s) : 0) + a.turn + drawn);
            });
            break;
        case Kind::Spray:
            for (int32_t k = 0; k < a.count; ++k) {
                Tmp made = MakeAtHitPoint(s, a.length, a.offset, Object<13>());
                Set(Var(s, 42), made);
                Self drop = InstanceOf(made);
                const double direction = Random(360);
                if (drop != nullptr) SetReal(Var(drop, vrt::kVarDirection), direction);
                const double speed = Random(3);
                if (drop != nullptr) {
                    SetReal(Var(drop, vrt::kVarSpeed), speed);
                    Set(Var(drop, vrt::kVarImageAngle), Var(drop, vrt::kVarDirection));
                }
            }
            break;
        case Kind::Piece: {
            // Placed a fixed 15 ahead; the action's own length and offset aren't read.
            Tmp made = MakeAtHitPoint(s, 15, 0, Object<62>());
            Set(Var(s, 42), made);
            if (Self piece = InstanceOf(made)) {
                Set(Var(piece, vrt::kVarDirection), Var(s, vrt::kVarImageAngle));
                SetInt(Var(piece, vrt::kVarSpeed), 2);
                Set(Var(piece, vrt::kVarImageAngle), Var(s, vrt::kVarImageAngle));
            }
            break;
        }
        case Kind::Splash:
            if (Self splash = MakeAhead(s, Object<16>())) {
                SetReal(Var(splash, vrt::kVarImageAlpha), 0.5);
                SetInt(Var(splash, vrt::kVarImageIndex), 19);
                Set(Var(splash, vrt::kVarImageBlend), *vrt::Builtins().c_aqua.value);
            }
            break;
        case Kind::Puffs:
            for (int32_t k = 0; k < a.count; ++k) PuffLook(MakeAhead(s, Object<849>()));
            break;
    }
}

// The smoke while the move plays: a new puff one step in three (round of a
// draw below 3 equal to 2), the newest puff's look drawn again, the body
// frame on by 0.2 up to 13 and back to 6 past it.
void Smoke(Self s) {
    const double drawn = Random(3);
    if (vrt::Builtin_round(drawn) == 2) MakeAhead(s, Object<849>());
    if (Self newest = InstanceOf(Var(s, 42))) PuffLook(newest);  // a puff already gone: skipped
    if (LtInt(Var(s, kBodyFrame), 13)) AddReal(Var(s, kBodyFrame), 0.2);
    else SetInt(Var(s, kBodyFrame), 6);
}

void Advance(Self s, const FinishingMove& move) {
    // Moved first, so the hits and the smoke are tested against the new frame.
    AddReal(Var(s, vrt::kVarImageIndex), move.speed);
    // A negative bound switches the copying off. Move 210 copies up to frame 16, after which this
    // line leaves the body frame alone.
    if (move.bodyFollowsUpTo >= 0 && LeReal(Var(s, vrt::kVarImageIndex), move.bodyFollowsUpTo))
        Set(Var(s, kBodyFrame), Var(s, vrt::kVarImageIndex));
    for (size_t k = 0; k < move.hitCount; ++k) {
        const FinishingHit& hit = move.hits[k];
        if (!GeReal(Var(s, vrt::kVarImageIndex), hit.threshold)) continue;
        // The stage counts the hits already done, so each runs once and in row order. Move 206 has
        // thresholds 2 and 7: from frame 0 at 0.15 a step, they run at about 2.1 and 7.05. If one
        // step crossed two thresholds, both would run in it.
        if (!EqInt(Var(s, kHitStage), static_cast<int32_t>(k))) continue;
        SetInt(Var(s, kHitStage), static_cast<int32_t>(k + 1));
        for (size_t i = 0; i < hit.count; ++i) RunAction(s, hit.actions[i]);
    }
    if (move.smokeFrom >= 0 && GeReal(Var(s, vrt::kVarImageIndex), move.smokeFrom)) Smoke(s);
}

void End(Self s, const FinishingMove& move) {
    if (move.splat)
        CreateAt(X(s) + vrt::Builtin_lengthdir_x(24, Facing(s)), Y(s) + vrt::Builtin_lengthdir_y(24, Facing(s)),
                 Object<16>());
    Self corpse = MakeInto42(s, X(s), Y(s), Object<12>());
    Set(Var(corpse, vrt::kVarImageAngle), Var(s, vrt::kVarImageAngle));
    if (move.corpseSprite != nullptr) Set(Var(corpse, vrt::kVarSpriteIndex), move.corpseSprite());
    // Applied after the sprite: move 205 sets sprite 421 and then frame 3.
    for (size_t k = 0; k < move.corpseStepCount; ++k) ApplyAssignmentStep(corpse, move.corpseSteps[k]);
    // Takes the corpse's place in variable 42, which the push below reads. Another instance kept
    // there in between would be pushed in the player's stead.
    Self player = MakeInto42(s, X(s), Y(s), Object<0>());
    if (player != nullptr) {
        Set(Var(player, 43), Var(s, kHeldPlayerVariable));
        if (move.playerSprite != nullptr) Set(Var(player, vrt::kVarSpriteIndex), move.playerSprite());
        // A negative variant leaves variable 178 alone; 0 is a real value, used by move 206.
        if (move.playerVariant >= 0) SetInt(Var(player, 178), move.playerVariant);
        if (move.copiesModeAndMask) {
            Set(Var(player, 72), Global(72));
            Set(Var(player, 58), Global(58));
        }
        if (move.copiesAmmunition) Set(Var(player, 49), Var(s, 49));
    }
    SetReal(Global(30), Facing(s) - 180);
    if (player != nullptr) SetInt(Var(player, 13), move.cooldown);
    WithValue(VarHandle(s, 42), s, [s](Self it, Self) { MoveContactSolid(it, s, Global(30).ToReal(), 16); });
    Destroy(s);
    // The member is only pending destroy: its x and y still place the award.
    hits::AwardKill(s, move.points, move.multiplier, move.base, 1517);
}

}  // namespace

// Lets the steps of objects 195 and 232 run single actions without a move row. There is no null
// test here; both return on a null self first.
void RunFinishingAction(Self self, const FinishingAction& action) { RunAction(self, action); }

void FinishingMoveStepHandler(Self self, Self, const FinishingMove& move) {
    if (self == nullptr) return;
    // Tests the frame as the last step left it: move 205 goes from about 7.95 to 8.1 in one step
    // and ends on the next.
    if (LtReal(Var(self, vrt::kVarImageIndex), move.end)) Advance(self, move);
    else End(self, move);
}

}  // namespace vgame
