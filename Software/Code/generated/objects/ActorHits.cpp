// The walking actors hit by the player's shot (object 8): the family's
// handler of object 6 (preamble, the alert of a shot that passed through an
// obstacle, the sweep, the long shot, the sprays, the survival test, then the
// death: set-up, score, corpse, rare corpse and bursts, the second burst,
// the item and the removal) and object 41's own, which shares the sweep and
// the sprays and has its own score and corpse; object 162's, which never
// knocks out: the hits add up in variable 167 and each slows it.
#include "HitSequence.h"
#include "HitSprays.h"
#include "PlayerStep.h"
#include "StepProcedures.h"

#include <cmath>

#include "vgame/KillRules.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsStrings.h"

namespace vgame {
namespace handlers {

void Object6_Collision8(Self self, Self other);
void Object41_Collision8(Self self, Self other);
void Object162_Collision8(Self self, Self other);

}  // namespace handlers

namespace hits {

// A half goes up, so 2.5 gives 3 and -2.5 gives -2. The tests for 2 on Random(24) therefore pass
// for a draw from 1.5 up to, but not including, 2.5.
double RoundHalfUp(double v) { return std::floor(v + 0.5); }

// A null instance answers false, so callers can hand over a corpse that was not created.
bool IsSpriteOf(Self s, const ConstantRef& sprite) {
    return s != nullptr && Equal(Var(s, vrt::kVarSpriteIndex), sprite);
}

// The parent of self's object is object 166.
bool ChildOf166(Self s) {
    Tmp object = Share(VarHandle(s, vrt::kVarObjectIndex));
    Tmp parent;
    vrt::Builtin_object_get_parent(parent.handle(), &object.handle());
    // No parent value counts as not being a child.
    if (parent.handle().IsEmpty()) return false;
    return Equal(parent, Object<166>());
}

// A message: appended to the list, and global 583 raised to at least 12.
void PushRatedMessage(int32_t textId) {
    PushMessage(textId);
    // The rating is only ever raised here: 5 becomes 12, while 20 stays 20.
    if (LtInt(Global(583), 12)) SetInt(Global(583), 12);
}

// The rating global 583 rises to at least 12 + 4 x global 48, then the combo
// texts (appended only) for global 48 = 2, 3, 4 and above 4.
void RatingAndComboTexts() {
    Tmp four = Box(TimesInt(Global(48), 4));
    Tmp rating = Box(PlusInt(four, 12));
    // With global 48 at 3 the rating becomes at least 12 + 12 = 24 and text 1520 follows; a rating
    // already at 30 stays. At 1 the floor is 16 and no text is added.
    if (Less(Global(583), rating)) Set(Global(583), rating);
    if (EqInt(Global(48), 2)) PushMessage(1519);
    if (EqInt(Global(48), 3)) PushMessage(1520);
    if (EqInt(Global(48), 4)) PushMessage(1521);
    if (GtInt(Global(48), 4)) PushMessage(1522);
}

// The popup (object 24) 12 pixels above the actor showing "+V" and text 1474.
void ScorePopup(Self s, ScriptValueInterface& points) {
    Tmp popup = CreateAt(X(s), Y(s) - 12, Object<24>());
    // Variable 42 holds the instance created last; each later creation for the same actor
    // overwrites it.
    Set(Var(s, 42), popup);
    if (Self p = InstanceOf(popup)) SetPopupText(Var(p, 83), points);
}

// Measures from the shot's present position to the point in its variables 156 and 152; exactly 150
// is not yet long.
bool LongShot(Self p) {
    return vrt::Builtin_point_distance(X(p), Y(p), Var(p, 156).ToReal(), Var(p, 152).ToReal()) > 150;
}

// Scale 1.5 while the shots touching the actor are swept, the allowance
// lowered by 1 + the shot's extra damage, scale 1, the hit's direction.
void RegisterHit(Self s, Self p) {
    SetReal(Var(s, vrt::kVarImageXScale), 1.5);
    SetReal(Var(s, vrt::kVarImageYScale), 1.5);
    // Cleared before the sweep so that the count read afterwards, for the corpse, its speed and
    // the score, belongs to this hit alone.
    SetInt(Var(s, kShotsTaken), 0);
    // A shot with variable 184 at 0 costs 1 of the allowance, one with 2 costs 3.
    Tmp damage = Box(PlusInt(Var(p, 184), 1));
    Sub(Var(s, kSpareHits), damage);
    SweepShots(s, Object<8>(), true);
    SetInt(Var(s, vrt::kVarImageXScale), 1);
    SetInt(Var(s, vrt::kVarImageYScale), 1);
    Set(Var(s, kHitDirection), Var(p, vrt::kVarDirection));
}

// Block 2: a shot that passed through an obstacle. Exit when a child of
// object 166 was replaced by a plain, alerted actor.
Flow PassThroughAlert(Self s, Self p, bool keepsPatrol) {
    if (!EqInt(Var(p, 311), 1)) return Flow::Next;
    if (EqInt(Var(p, 327), 0)) PushRatedMessage(1545);
    if (ChildOf166(s)) {
        // The position and variable 42 of s are still used after this call, so the branch relies
        // on a destroyed instance staying readable until the handler ends.
        Destroy(s);
        Tmp made = CreateAt(X(s), Y(s), Object<6>());
        Set(Var(s, 42), made);
        if (Self n = InstanceOf(made)) {
            SetInt(Var(n, 51), 2);
            if (keepsPatrol) {
                Set(Var(n, 92), Var(s, 92));
                Set(Var(n, 106), Var(s, 106));
            }
        }
        // Exit makes the caller return before RegisterHit, so a replaced actor takes no hit and
        // brings no score or corpse.
        return Flow::Exit;
    }
    AlertFamily(s, p);
    return Flow::Next;
}

// Sprite 34 is the exception: variable 51 is set to 2 and then back to 0, and variable 97 gets 5.
// The three armed sprites end with 2 and 50, the others with 2 and 5.
void AlertFamily(Self s, Self p) {
    AlertMembersInSight(s, p, [](Self a) {
        SetInt(Var(a, 51), 2);
        if (IsSpriteOf(a, Sprite<34>())) SetInt(Var(a, 51), 0);
        const bool armed = IsSpriteOf(a, Sprite<114>()) || IsSpriteOf(a, Sprite<138>()) || IsSpriteOf(a, Sprite<94>());
        SetInt(Var(a, 97), armed ? 50 : 5);
    });
}

// The popup and global 105 take the full points, while base and bonus go to their own totals and
// need not add up to the points. The actor must still exist, since its position is used for the
// popup and the record.
void BookKill(Self s, ScriptValueInterface& points, ScriptValueInterface& base, ScriptValueInterface& bonus) {
    ScorePopup(s, points);
    Add(Global(105), points);
    Add(Global(582), base);
    Add(Global(578), bonus);
    SetInt(Global(576), 240);
    AddInt(Global(130), 1);
    RecordKillPosition(s);
}

void AwardKill(Self s, int32_t b, int32_t m, int32_t c, int32_t textId) {
    steps::AwardPoints(s, steps::AwardRow{{b}, {m}, {c}, textId});
}

// Block 12: an armed actor drops its item (object 29) with its ammunition.
void DropItem(Self s, Self p) {
    // Variable 96 must be settled before this call; Object6_Collision8 sets it to 1 for the
    // unarmed sprites, which then drop nothing.
    if (!EqInt(Var(s, 96), 0)) return;
    Tmp made = CreateAt(X(s), Y(s), Object<29>());
    Set(Var(s, 42), made);
    Self item = InstanceOf(made);
    Tmp sprite = Box(Var(s, vrt::kVarSpriteIndex));
    Tmp code = CallScript(scripts::GetItemCodeForSprite, s, p, sprite);
    if (item != nullptr) Set(Var(item, vrt::kVarImageIndex), code);
    // The random draws stand outside the null tests, so their number and order stay the same when
    // no item was created. The item leaves 70 to 30 degrees below the shot's direction: a shot at
    // 90 with a turn of 10 sends it at 30.
    const double turn = Random(40);
    if (item != nullptr) SetReal(Var(item, vrt::kVarDirection), Var(p, vrt::kVarDirection).ToReal() - 70 + turn);
    const double speed = Random(2) + 2;
    if (item != nullptr) {
        SetReal(Var(item, vrt::kVarSpeed), speed);
        Set(Var(item, 49), Var(s, 49));
    }
}

}  // namespace hits

namespace {

using namespace hits;

// Block 8: V = (100 + 80 x variable 48) x global 48.
void ScoreKill(Self s) {
    // With variable 48 at 0.5 and global 48 at 3: 40 + 100 = 140, times 3 = 420 points. Global 582
    // gains 100 and global 578 gains 40, neither multiplied.
    Tmp eighty = Box(TimesInt(Var(s, 48), 80));
    Tmp base = Box(PlusInt(eighty, 100));
    Tmp points = Box(Times(base, Global(48)));
    Tmp hundred = Int(100);
    Tmp part = Box(TimesInt(Var(s, 48), 80));
    BookKill(s, points, hundred, part);
    AddInt(Global(608), 1);
    RatingAndComboTexts();
}

// Block 9: the corpse, its look (two rare variants of sprite 265) and motion.
Self Corpse(Self s) {
    Tmp made = CreateAt(X(s), Y(s), Object<12>());
    Set(Var(s, 42), made);
    Self c = InstanceOf(made);
    // Drawn before the null test, so the random sequence does not depend on whether the corpse
    // exists.
    const int32_t pick = Choose(3);
    if (c != nullptr) {
        // More than one shot in the sweep selects the pair 265 and 267, a single one the pair 264
        // and 266; only 265 and 264 can still turn into a rare corpse.
        if (GtInt(Var(s, kShotsTaken), 1)) Set(Var(c, vrt::kVarSpriteIndex), pick == 2 ? Sprite<267>() : Sprite<265>());
        else Set(Var(c, vrt::kVarSpriteIndex), pick == 2 ? Sprite<266>() : Sprite<264>());
    }
    const int32_t frame = vrt::Builtin_floor(Random(4));
    if (c != nullptr) SetInt(Var(c, vrt::kVarImageIndex), frame);
    // The sprite is tested first, so the number is drawn only for sprite 265. Once this try
    // succeeds the sprite is 493 and the next test fails without a draw.
    if (IsSpriteOf(c, Sprite<265>()) && RoundHalfUp(Random(24)) == 2) {
        Set(Var(c, vrt::kVarSpriteIndex), Sprite<493>());
        SetInt(Var(c, vrt::kVarImageIndex), 0);
    }
    if (IsSpriteOf(c, Sprite<265>()) && RoundHalfUp(Random(24)) == 2) {
        Set(Var(c, vrt::kVarSpriteIndex), Sprite<495>());
        SetInt(Var(c, vrt::kVarImageIndex), 0);
    }
    CorpseMotion(s, c);
    return c;
}

// Block 10: the rare corpse (sprite 1372) with its eight pairs of pieces and
// burst, else the plain corpses' burst.
void RareCorpseAndBurst(Self s, Self p, Self c) {
    // Only sprite 264 can change here, which needs Corpse to have run first. The speed set by
    // CorpseMotion is then cancelled, so this corpse lies still.
    if (IsSpriteOf(c, Sprite<264>()) && RoundHalfUp(Random(24)) == 2) {
        Set(Var(c, vrt::kVarSpriteIndex), Sprite<1372>());
        SetInt(Var(c, vrt::kVarImageIndex), 0);
        SetInt(Var(c, vrt::kVarSpeed), 0);
        SubInt(Var(c, vrt::kVarImageAngle), 180);
        const double hit = Var(s, kHitDirection).ToReal();
        for (int k = 0; k < 8; ++k) {
            const double lx = X(s) - 3 + Random(6);
            Tmp large = CreateAt(lx, Y(s) - 3, Object<13>());
            Set(Var(s, 42), large);
            Self l = InstanceOf(large);
            const double scale = 1.2 - Random(0.2);
            // The large pieces fan out within 20 degrees either side of the shot's direction: a
            // hit at 90 gives 70 to 110.
            const double angle = hit - 20 + Random(40);
            const double speed = Random(1) + 2;
            if (l != nullptr) {
                SetReal(Var(l, vrt::kVarImageXScale), scale);
                Set(Var(l, vrt::kVarImageYScale), Var(l, vrt::kVarImageXScale));
                SetReal(Var(l, vrt::kVarImageAngle), angle);
                Set(Var(l, vrt::kVarDirection), Var(l, vrt::kVarImageAngle));
                SetReal(Var(l, vrt::kVarSpeed), speed);
                SetReal(Var(l, vrt::kVarFriction), 0.15);
            }
            const double sy = Y(s) - 3 + Random(6);
            const double sx = X(s) - 3 + Random(6);
            Tmp small = CreateAt(sx, sy, Object<15>());
            // After the eighth round variable 42 names the last small piece, no longer the corpse,
            // and SecondBurst looks at that piece.
            Set(Var(s, 42), small);
            Self m = InstanceOf(small);
            const double shrink = 1 - Random(0.2);
            if (m != nullptr) {
                SetReal(Var(m, vrt::kVarImageXScale), shrink);
                Set(Var(m, vrt::kVarImageYScale), Var(m, vrt::kVarImageXScale));
                // The angle runs from the actor's centre to the piece's scattered position, so the
                // small pieces fly outward on whichever side they appeared.
                SetReal(Var(m, vrt::kVarImageAngle), vrt::Builtin_point_direction(X(s), Y(s), X(m), Y(m)));
                Set(Var(m, vrt::kVarDirection), Var(m, vrt::kVarImageAngle));
            }
            const double pace = Random(5) + 1;
            if (m != nullptr) SetReal(Var(m, vrt::kVarSpeed), pace);
        }
        DebrisBurstA(s, p, 1);
    } else if (IsSpriteOf(c, Sprite<264>()) || IsSpriteOf(c, Sprite<266>())) {
        DebrisBurstA(s, p, 0);
    }
}

// SpawnDebrisBurstB(S.x, S.y, P.direction - 180, a3 ... a8).
void DebrisBurstB(Self s, Self p, int32_t a3, double a4, double a5, double a6, int32_t a7, int32_t a8) {
    Tmp v8 = Int(a8);
    Tmp v7 = Int(a7);
    Tmp v6 = Real(a6);
    Tmp v5 = Real(a5);
    Tmp v4 = Real(a4);
    Tmp v3 = Int(a3);
    // Points back along the shot's path without wrapping: a direction of 270 gives 90, one of 90
    // gives -90.
    Tmp back = Box(MinusInt(Var(p, vrt::kVarDirection), 180));
    Tmp sy = Box(Var(s, vrt::kVarY));
    Tmp sx = Box(Var(s, vrt::kVarX));
    RunScript(scripts::SpawnDebrisBurstB, s, p, sx, sy, back, v3, v4, v5, v6, v7, v8);
}

// Block 11: the second burst by the sprite and frame of the instance held
// in S's variable 42 (the corpse, or the last piece of a rare corpse).
void SecondBurst(Self s, Self p) {
    Self e = InstanceOf(Var(s, 42));
    // Without a living instance in variable 42 there is no sprite or frame to choose by, so no
    // burst follows.
    if (e == nullptr) return;
    auto frame = [&](int n) { return EqInt(Var(e, vrt::kVarImageIndex), n); };
    if (IsSpriteOf(e, Sprite<265>())) {
        if (frame(0)) DebrisBurstBZeros(s, p, 1);
        if (frame(1)) DebrisBurstBZeros(s, p, 1);
        if (frame(2)) CorpseBurstTurned(s, p, e);
        if (frame(3)) CorpseBurstAhead(s, p, e);
    }
    if (IsSpriteOf(e, Sprite<267>())) {
        if (frame(0)) DebrisBurstBZeros(s, p, 0);
        if (frame(1)) DebrisBurstBZeros(s, p, 1);
        if (frame(2)) DebrisBurstBZeros(s, p, 0);
        if (frame(3)) CorpseBurstAhead(s, p, e);
    }
}

}  // namespace

// ------------------------------------------------ pieces the kills share

namespace hits {

// Unlike the other burst, this one also receives the shot's own position; the flag is 1 for the
// rare corpse and 0 for the plain ones.
void DebrisBurstA(Self s, Self p, int32_t flag) {
    Tmp f = Int(flag);
    Tmp py = Box(Var(p, vrt::kVarY));
    Tmp px = Box(Var(p, vrt::kVarX));
    Tmp back = Box(MinusInt(Var(p, vrt::kVarDirection), 180));
    Tmp sy = Box(Var(s, vrt::kVarY));
    Tmp sx = Box(Var(s, vrt::kVarX));
    RunScript(scripts::SpawnDebrisBurstA, s, p, sx, sy, back, px, py, f);
}

void DebrisBurstBZeros(Self s, Self p, int32_t a8) {
    Tmp v8 = Int(a8);
    Tmp z7 = Int(0), z6 = Int(0), z5 = Int(0), z4 = Int(0), z3 = Int(0);
    Tmp back = Box(MinusInt(Var(p, vrt::kVarDirection), 180));
    Tmp sy = Box(Var(s, vrt::kVarY));
    Tmp sx = Box(Var(s, vrt::kVarX));
    RunScript(scripts::SpawnDebrisBurstB, s, p, sx, sy, back, z3, z4, z5, z6, z7, v8);
}

void CorpseBurstTurned(Self s, Self p, Self e) {
    const double dir = Var(e, vrt::kVarDirection).ToReal();
    const double yscale = Var(e, vrt::kVarImageYScale).ToReal();
    // The vertical scale mirrors the side. With direction 90 and scale 1 the point lies 18 pixels
    // out at 110 degrees and the burst angle is 0; with scale -1 they are 70 and 180.
    const double d18 = dir + 20 * yscale;
    DebrisBurstB(s, p, 1, X(s) + vrt::Builtin_lengthdir_x(18, d18), Y(s) + vrt::Builtin_lengthdir_y(18, d18),
                 dir - 90 * yscale, 0, 0);
}

void CorpseBurstAhead(Self s, Self p, Self e) {
    const double dir = Var(e, vrt::kVarDirection).ToReal();
    // The point lies 23 pixels along the corpse's own direction, and the burst keeps that angle.
    DebrisBurstB(s, p, 1, X(s) + vrt::Builtin_lengthdir_x(23, dir), Y(s) + vrt::Builtin_lengthdir_y(23, dir), dir, 1, 0);
}

// Here global 48 adds instead of multiplying: two shots with global 48 at 3 give 40 + 100 = 140,
// plus 600, so 740 points, and the two parts do add up to the total.
void ScoreWithFixedBonus(Self s) {
    Tmp twenty = Box(TimesInt(Var(s, kShotsTaken), 20));
    Tmp part = Box(PlusInt(twenty, 100));
    Tmp bonus = Box(TimesInt(Global(48), 200));
    Tmp points = Box(Plus(part, bonus));
    BookKill(s, points, part, bonus);
}

void CorpseMotion(Self s, Self c) {
    // Each shot of the sweep adds 0.15, so four shots give a speed of 2.1 to 3.1. The draw comes
    // before the null test and happens even without a corpse.
    const double speed = (Random(1) + 1.5) + Var(s, kShotsTaken).ToReal() * 0.15;
    if (c == nullptr) return;
    Set(Var(c, vrt::kVarDirection), Var(s, kHitDirection));
    SetReal(Var(c, vrt::kVarSpeed), speed);
    Set(Var(c, vrt::kVarImageAngle), Var(c, vrt::kVarDirection));
}

}  // namespace hits

namespace handlers {

void Object6_Collision8(Self self, Self other) {
    if (self == nullptr || other == nullptr) return;
    Self s = self, p = other;
    // From zero, RegisterHit brings the allowance to -1 with a shot of no extra damage, whatever
    // the actor had left.
    if (EqInt(Global(58), 15)) SetInt(Var(s, kSpareHits), 0);
    if (ChildOf166(s)) SetInt(Var(s, kSpareHits), 0);
    Set(Global(kHitFigure), Var(s, vrt::kVarId));
    // Must come before RegisterHit, because a child of object 166 may be destroyed and replaced
    // here.
    if (PassThroughAlert(s, p, true) == Flow::Exit) return;
    RegisterHit(s, p);
    if (LongShot(p) && EqInt(Var(p, 327), 0)) PushRatedMessage(1518);
    SetInt(Var(s, 56), 0);
    Sprays(s);
    // A survivor leaves here with its allowance lowered and the alert, message and sprays already
    // done.
    if (!DiesOfHit(s)) return;
    // Death set-up.
    const bool unarmed = IsSpriteOf(s, Sprite<34>()) || IsSpriteOf(s, Sprite<1408>());
    // The flag rests on the sprite the actor had before the script below runs.
    SetInt(Var(s, 96), unarmed ? 1 : 0);
    RunScript(scripts::SelectSpriteByObjectAndRoom, s, p);
    // With variable 327 not 0 the actor still dies and leaves its corpse and item, but nothing is
    // scored.
    const bool scoring = EqInt(Var(p, 327), 0);
    if (scoring) SetInt(Global(616), 0);
    // Must precede ScoreKill, which reads variable 48: an unarmed actor is worth 140 before the
    // multiplier, an armed one 180.
    if (EqInt(Var(s, 96), 1)) SetReal(Var(s, 48), 0.5);
    else SetInt(Var(s, 48), 1);
    if (scoring) ScoreKill(s);
    Self c = Corpse(s);
    RareCorpseAndBurst(s, p, c);
    // Must stay ahead of DropItem, which overwrites variable 42 with the item.
    SecondBurst(s, p);
    DropItem(s, p);
    // Last, because every step above reads the actor's position, direction or counts.
    Destroy(s);
}

void Object41_Collision8(Self self, Self other) {
    if (self == nullptr || other == nullptr) return;
    Self s = self, p = other;
    Set(Global(kHitFigure), Var(s, vrt::kVarId));
    RegisterHit(s, p);
    // No test of variable 327 here, so a long shot at this object is always rated.
    if (LongShot(p)) PushRatedMessage(1518);
    SetInt(Var(s, 56), 0);
    Sprays(s);
    if (!DiesOfHit(s)) return;
    ScoreWithFixedBonus(s);
    RatingAndComboTexts();
    Tmp made = CreateAt(X(s), Y(s), Object<12>());
    Set(Var(s, 42), made);
    Self c = InstanceOf(made);
    if (c != nullptr) Set(Var(c, vrt::kVarSpriteIndex), Sprite<131>());
    {
        Tmp count = Int(1);
        Tmp name = Text(U"Dogs");
        RunScript(scripts::AddAchievementProgress, s, p, name, count);
    }
    int32_t frame = 3;
    // A draw below 0.5 gives frame 1, otherwise 2; frame 3 is kept for more than one shot and
    // needs no draw.
    if (!GtInt(Var(s, kShotsTaken), 1)) frame = 1 + static_cast<int32_t>(RoundHalfUp(Random(1)));
    if (c != nullptr) SetInt(Var(c, vrt::kVarImageIndex), frame);
    CorpseMotion(s, c);
    Destroy(s);
}

void Object162_Collision8(Self self, Self other) {
    if (self == nullptr || other == nullptr) return;
    Self s = self, p = other;
    Set(Global(kHitFigure), Var(s, vrt::kVarId));
    if (EqInt(Var(p, 311), 1)) {
        PushRatedMessage(1545);
        AlertMembersInSight(s, p, [](Self a) {
            SetInt(Var(a, 51), 2);
            SetInt(Var(a, 97), 50);
        });
    }
    // The test keeps the speed from going below zero: 0.3 drops to about 0.1, while 0.2 or less is
    // left alone.
    if (GtReal(Var(s, vrt::kVarSpeed), 0.2)) SubReal(Var(s, vrt::kVarSpeed), 0.2);
    SetReal(Var(s, vrt::kVarImageXScale), 1.5);
    SetReal(Var(s, vrt::kVarImageYScale), 1.5);
    SetInt(Var(s, kShotsTaken), 0);
    SweepShots(s, Object<8>(), true);
    // Looks at this sweep alone, so four shots at once set variable 274, but four separate single
    // hits do not.
    if (GtInt(Var(s, kShotsTaken), 3)) SetInt(Var(s, 274), 1);
    // Adds after the sweep has filled the count, which was cleared above, so no shot of an earlier
    // hit is added twice. The allowance of spare hits is not touched.
    Add(Var(s, 167), Var(s, kShotsTaken));
    SetInt(Var(s, vrt::kVarImageXScale), 1);
    SetInt(Var(s, vrt::kVarImageYScale), 1);
    Set(Var(s, kHitDirection), Var(p, vrt::kVarDirection));
    if (LongShot(p)) PushRatedMessage(1518);
    SetInt(Var(s, 56), 0);
    Sprays(s);
}

}  // namespace handlers
}  // namespace vgame
