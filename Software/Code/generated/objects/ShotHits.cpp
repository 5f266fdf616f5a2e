// The shot-hit sequence and the targets built on it: the prop that turns into
// object 364, the family member that alerts the others, the scored targets
// 457, 458, 469 (hit sprite) and 465 (remains and item), and object 570's own
// short hit.
#include "HitSequence.h"
#include "HitSprays.h"
#include "PlayerStep.h"

#include <cmath>

#include "vgame/KillRules.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"

namespace vgame {
namespace handlers {

void Object361_Collision8(Self self, Self other);
void Object392_Collision8(Self self, Self other);
void Object457_Collision8(Self self, Self other);
void Object458_Collision8(Self self, Self other);
void Object465_Collision8(Self self, Self other);
void Object469_Collision8(Self self, Self other);
void Object570_Collision8(Self self, Self other);

}  // namespace handlers

namespace hits {

void MarkHitInstance(Self self) { Set(Global(kHitFigure), Var(self, vrt::kVarId)); }

// Raises both scales to 1.5 for rows with scalePulse and clears the counter, so it has to run
// before CountShots. The enlarged size lasts until EndPulse.
void StartCount(Self self, const HitSequenceRow& row) {
    if (row.scalePulse) {
        SetReal(Var(self, vrt::kVarImageXScale), 1.5);
        SetReal(Var(self, vrt::kVarImageYScale), 1.5);
    }
    SetInt(Var(self, kShotsTaken), 0);
}

// Has to come after kShotsTaken is cleared and before the sprays, the score and the remains, which
// all read that counter.
void CountShots(Self self, const HitSequenceRow& row) { SweepShots(self, row.shots, row.pierceTest); }

// Writes plain 1 rather than an earlier value, so a target that had another scale before
// StartCount does not get it back.
void EndPulse(Self self, const HitSequenceRow& row) {
    if (!row.scalePulse) return;
    SetInt(Var(self, vrt::kVarImageXScale), 1);
    SetInt(Var(self, vrt::kVarImageYScale), 1);
}

// Without a shot the direction of the previous hit stays in place, and whatever is thrown
// afterwards follows that one.
void TakeHitDirection(Self self, Self shot) {
    if (shot != nullptr) Set(Var(self, kHitDirection), Var(shot, vrt::kVarDirection));
}

// Turns the shot count into passes of three burst kinds: a and b throw object 15, c throws object
// 13. It only reads kShotsTaken, so the count must be final when it starts.
void HitSprays(Self self, const HitSequenceRow& row) {
    using player_step::Burst;
    if (row.resetsVariable56) SetInt(Var(self, 56), 0);
    const ConstantRef debris = Object<15>(), spark = Object<13>();
    const Burst a{&debris, 8, 1.0, 2, 4, 1}, b{&debris, 8, 1.0, 1, 5, 2}, c{&spark, 16, 1.2, 2, 1, 3};
    // With three shots and debrisPerShot at 2 the bound is 6 and k runs from 0 to 5. With no shots
    // the loop ends at its first test.
    for (int32_t k = 0;; ++k) {
        Tmp bound = Box(TimesInt(Var(self, kShotsTaken), row.debrisPerShot));
        if (!IntLt(k, bound)) break;
        player_step::BurstPass(self, a);
    }
    // The bound is drawn afresh before every test (a non-number draws 0).
    for (int32_t k = 0; k < row.scatterBase + RandomOf(Var(self, kShotsTaken)); ++k) player_step::BurstPass(self, b);
    // Two shots give 2 passes under PerShot, 6 under PerShotPlusFour and 8 under FourPerShot. With
    // no shots only PerShotPlusFour still sparks, with 4 passes.
    switch (row.sparks) {
        case SparkForm::PerShot:
            if (GtInt(Var(self, kShotsTaken), 0)) {
                int32_t done = 0;
                do {
                    player_step::BurstPass(self, c);
                    ++done;
                } while (IntLt(done, Var(self, kShotsTaken)));
            }
            break;
        case SparkForm::PerShotPlusFour:
            for (int32_t k = 0;; ++k) {
                Tmp bound = Box(PlusInt(Var(self, kShotsTaken), 4));
                if (!IntLt(k, bound)) break;
                player_step::BurstPass(self, c);
            }
            break;
        case SparkForm::FourPerShot:
            for (int32_t k = 0;; ++k) {
                Tmp bound = Box(TimesInt(Var(self, kShotsTaken), 4));
                if (!IntLt(k, bound)) break;
                player_step::BurstPass(self, c);
            }
            break;
    }
}

// The order carries the data: the counter is cleared and the scale raised, then shots are counted,
// then the scale falls back, and only then do the sprays use the count. A null shot skips just the
// direction.
void ProjectileHitSequence(Self self, Self shot, const HitSequenceRow& row) {
    MarkHitInstance(self);
    StartCount(self, row);
    CountShots(self, row);
    EndPulse(self, row);
    TakeHitDirection(self, shot);
    HitSprays(self, row);
}

// Leaves the new instance in variable 42 of the target and returns it, or null if none was made.
// More than one shot selects the sprite `several`, otherwise `one`. The random draws lie outside
// the null tests, so the same number of them is used either way.
Self ThrowRemains(Self self, const ConstantRef& object, const ConstantRef& several, const ConstantRef& one) {
    Tmp made = CreateAt(X(self), Y(self), object);
    Set(Var(self, 42), made);
    Self r = InstanceOf(made);
    if (r != nullptr) Set(Var(r, vrt::kVarSpriteIndex), GtInt(Var(self, kShotsTaken), 1) ? several : one);
    // A draw of 2.7 becomes frame 3; the result runs from 1 to 4, so frame 0 is never chosen here.
    const int32_t frame = vrt::Builtin_floor(Random(4)) + 1;
    if (r != nullptr) {
        SetInt(Var(r, vrt::kVarImageIndex), frame);
        Set(Var(r, vrt::kVarDirection), Var(self, kHitDirection));
    }
    // Three shots and a draw of 0.4 give 3 x 0.15 + 1.9 = 2.35, so remains fly faster the more
    // shots struck at once.
    const double pace = Random(1) + 1.5;
    Tmp extra = Box(TimesReal(Var(self, kShotsTaken), 0.15));
    Tmp speed = Box(PlusReal(extra, pace));
    if (r != nullptr) {
        Set(Var(r, vrt::kVarSpeed), speed);
        // Reads back the direction stored above, so the remains point the way they fly.
        Set(Var(r, vrt::kVarImageAngle), Var(r, vrt::kVarDirection));
    }
    return r;
}

// The usual form: Sprite<34> is the one that halves the bonus, and the kill is counted in global
// 608.
void ProjectileHitScoreAward(Self self, Self shot, bool selectSprite) {
    ProjectileHitScoreAward(self, shot, selectSprite, Sprite<34>(), true);
}

// Works out the points of one kill from kShotsTaken, shows them in a popup and books them in
// several globals. Variable 96 stays set afterwards, and Object465_Collision8 reads it to decide
// on the dropped item.
void ProjectileHitScoreAward(Self self, Self shot, bool selectSprite, const ConstantRef& unarmed, bool countsKill) {
    // Tested before the sprite script below runs, so the result describes the sprite the target
    // wore when it was struck.
    SetInt(Var(self, 96), Equal(Var(self, vrt::kVarSpriteIndex), unarmed) ? 1 : 0);
    if (selectSprite) RunScript(scripts::SelectSpriteByObjectAndRoom, self, shot);
    SetInt(Global(616), 0);
    // This factor scales the bonus of 80: a target wearing the `unarmed` sprite brings 40, others
    // the full 80.
    if (EqInt(Var(self, 96), 1)) SetReal(Var(self, 48), 0.5);
    else SetInt(Var(self, 48), 1);
    // Three shots give 3 x 20 + 100 = 160.
    auto base = [&] {
        Tmp twenty = Box(TimesInt(Var(self, kShotsTaken), 20));
        return Box(PlusInt(twenty, 100));
    };
    // The target's own variable 48 scales the bonus, while global 48 multiplies the whole sum.
    // With three shots, a factor of 1 and global 48 at 2, this is (160 + 80) x 2 = 480.
    auto points = [&] {
        Tmp b = base();
        Tmp bonus = Box(TimesInt(Var(self, 48), 80));
        Tmp sum = Box(Plus(b, bonus));
        return Box(Times(sum, Global(48)));
    };
    {
        Tmp shown = points();
        Tmp popup = CreateAt(X(self), Y(self) - 12, Object<24>());
        Set(Var(self, 42), popup);
        if (Self p = InstanceOf(popup)) SetPopupText(Var(p, 83), shown);
    }
    {
        // The same formula is evaluated a second time, so the score and the popup agree as long as
        // neither variable 48 nor global 48 changes between the two blocks.
        Tmp scored = points();
        Add(Global(105), scored);
    }
    {
        // Globals 582 and 578 collect the base and the bonus apart and without the multiplier: 160
        // and 80 in the example above, where the score rises by 480.
        Tmp b = base();
        Add(Global(582), b);
    }
    {
        Tmp bonus = Box(TimesInt(Var(self, 48), 80));
        Add(Global(578), bonus);
    }
    AddInt(Global(130), 1);
    SetInt(Global(576), 240);
    RecordKillPosition(self);
    // Only this counter depends on countsKill; global 130 goes up for every award.
    if (countsKill) AddInt(Global(608), 1);
}

}  // namespace hits

namespace {

using namespace hits;

HitSequenceRow PlainRow() { return {Object<8>(), true, false, 2, 1, SparkForm::PerShot}; }

// Objects 457, 458 and 469: the differences of the hit-sprite targets.
struct SpriteTarget {
    HitSequenceRow row;
    // When set, a solid target first shifts the shot by the target's own speed.
    bool solidPush;
    // Also serves as the state of the target: wearing it means the hit has already been dealt
    // with.
    ConstantRef hitSprite;
    bool stopsAnimation;
};


// Variable 88 lowered by 1 + the shot's extra damage (variable 184).
void TakeDamage(Self self, Self shot) {
    // An extra of 2 takes 3 from kSpareHits, an extra of 0 takes 1.
    Tmp extra = shot != nullptr ? Box(Var(shot, 184)) : Undefined();
    Tmp damage = Box(PlusInt(extra, 1));
    Sub(Var(self, kSpareHits), damage);
}

// One hit for a target that stays in place and changes its sprite. The sequence is the common one
// with TakeDamage put in before the count, and the hit sprite is put on whether or not DiesOfHit
// held.
void HitSpriteTarget(Self self, Self shot, const SpriteTarget& t) {
    if (self == nullptr) return;
    if (t.solidPush && EqInt(Var(self, vrt::kVarSolid), 1) && shot != nullptr) {
        Tmp them = InstanceRef(shot);
        // Inside the callback s is the shot and hit is the target, so it is the shot that moves.
        WithValue(them.handle(), self, [&](Self s, Self hit) {
            Add(Var(s, vrt::kVarX), Var(hit, vrt::kVarHSpeed));
            Add(Var(s, vrt::kVarY), Var(hit, vrt::kVarVSpeed));
        });
    }
    // Keeps later collisions from taking damage or awarding the score again while the hit sprite
    // is worn. The push above still applies to them.
    if (Equal(Var(self, vrt::kVarSpriteIndex), t.hitSprite)) return;
    MarkHitInstance(self);
    StartCount(self, t.row);
    TakeDamage(self, shot);
    CountShots(self, t.row);
    EndPulse(self, t.row);
    TakeHitDirection(self, shot);
    HitSprays(self, t.row);
    if (DiesOfHit(self)) ProjectileHitScoreAward(self, shot, true);
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    if (t.stopsAnimation) SetInt(Var(self, vrt::kVarImageSpeed), 0);
    // Has to follow ProjectileHitScoreAward, which compares the current sprite and then runs the
    // sprite script; set earlier, the hit sprite would be the one compared.
    Set(Var(self, vrt::kVarSpriteIndex), t.hitSprite);
}

}  // namespace

namespace handlers {

void Object361_Collision8(Self self, Self other) {
    // Below 2 in variable 63 the collision has no effect at all.
    if (self == nullptr || LtInt(Var(self, 63), 2)) return;
    const HitSequenceRow row = PlainRow();
    // Clears the counter directly instead of through StartCount, so this target keeps its scale
    // during the count.
    SetInt(Var(self, kShotsTaken), 0);
    MarkHitInstance(self);
    CountShots(self, row);
    TakeHitDirection(self, other);
    HitSprays(self, row);
    Tmp made = CreateAt(X(self), Y(self), Object<364>());
    Set(Var(self, 42), made);
    if (Self n = InstanceOf(made)) {
        Set(Var(n, vrt::kVarImageAngle), Var(self, kHitDirection));
        Set(Var(n, vrt::kVarDirection), Var(self, kHitDirection));
        SetInt(Var(n, vrt::kVarSpeed), 1);
        Set(Var(n, vrt::kVarSpriteIndex), Sprite<662>());
    }
    // Comes last because the replacement copies its angle and direction from this instance.
    Destroy(self);
}

void Object392_Collision8(Self self, Self other) {
    if (self == nullptr) return;
    const HitSequenceRow row{Object<8>(), true, true, 2, 1, SparkForm::PerShot};
    MarkHitInstance(self);
    // Only a shot with variable 311 at 1 raises the alarm; each member reached gets state 2 in
    // variable 51 and 50 in variable 97.
    if (other != nullptr && EqInt(Var(other, 311), 1)) {
        AlertMembersInSight(self, other, [](Self a) {
            SetInt(Var(a, 51), 2);
            SetInt(Var(a, 97), 50);
        });
    }
    // A speed of 1 falls to 0.8. The test keeps the subtraction from going below zero: at 0.2 or
    // less the speed is left alone.
    if (GtReal(Var(self, vrt::kVarSpeed), 0.2)) SubReal(Var(self, vrt::kVarSpeed), 0.2);
    StartCount(self, row);
    CountShots(self, row);
    // Needs four or more shots in a single call, since StartCount clears the counter each time.
    // Variable 167 below adds them up across calls.
    if (GtInt(Var(self, kShotsTaken), 3)) SetInt(Var(self, 274), 1);
    Add(Var(self, 167), Var(self, kShotsTaken));
    EndPulse(self, row);
    TakeHitDirection(self, other);
    // Measures from the shot to the point held in its variables 156 and 152. Beyond 150 the
    // message is pushed and global 583 is raised to at least 12; a higher value is kept.
    if (other != nullptr &&
        vrt::Builtin_point_distance(X(other), Y(other), Var(other, 156).ToReal(), Var(other, 152).ToReal()) > 150) {
        PushMessage(1518);
        if (LtInt(Global(583), 12)) SetInt(Global(583), 12);
    }
    HitSprays(self, row);
}

void Object457_Collision8(Self self, Self other) {
    HitSpriteTarget(self, other, {{Object<8>(), true, true, 6, 6, SparkForm::PerShotPlusFour}, true, Sprite<797>(), false});
}

void Object458_Collision8(Self self, Self other) {
    HitSpriteTarget(self, other, {{Object<8>(), true, true, 5, 6, SparkForm::FourPerShot}, true, Sprite<800>(), false});
}

// Differs from 457 and 458 in that the shot is not pushed and the animation is halted on the hit
// sprite.
void Object469_Collision8(Self self, Self other) {
    HitSpriteTarget(self, other, {{Object<8>(), true, true, 2, 1, SparkForm::PerShot}, false, Sprite<818>(), true});
}

// Keeps its sprite when hit, so unlike the HitSpriteTarget objects it takes damage from every
// collision until DiesOfHit holds. Then it awards, throws remains, perhaps drops an item, and is
// removed.
void Object465_Collision8(Self self, Self other) {
    if (self == nullptr) return;
    const HitSequenceRow row{Object<8>(), true, true, 2, 1, SparkForm::PerShot};
    MarkHitInstance(self);
    StartCount(self, row);
    TakeDamage(self, other);
    CountShots(self, row);
    EndPulse(self, row);
    TakeHitDirection(self, other);
    HitSprays(self, row);
    if (!DiesOfHit(self)) return;
    ProjectileHitScoreAward(self, other, false);
    ThrowRemains(self, Object<12>(), Sprite<815>(), Sprite<814>());
    // Variable 96 was set by the award just made: a target that wore Sprite<34> drops nothing.
    if (EqInt(Var(self, 96), 0)) {
        Tmp dropped = CreateAt(X(self), Y(self), Object<29>());
        Set(Var(self, 42), dropped);
        Self item = InstanceOf(dropped);
        // Still the sprite worn at the hit, because the award was called with selectSprite false.
        Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
        Tmp code = CallScript(scripts::GetItemCodeForSprite, self, other, sprite);
        if (item != nullptr) Set(Var(item, vrt::kVarImageIndex), code);
        // The item leaves 30 to 70 degrees below the shot's direction: a shot at 90 and a draw of
        // 10 give 90 - 70 + 10 = 30.
        const double turn = Random(40);
        if (item != nullptr && other != nullptr)
            SetReal(Var(item, vrt::kVarDirection), Var(other, vrt::kVarDirection).ToReal() - 70 + turn);
        const double fling = Random(2) + 2;
        if (item != nullptr) {
            SetReal(Var(item, vrt::kVarSpeed), fling);
            // The item takes over variable 49 from the target, so this must precede the Destroy.
            Set(Var(item, 49), Var(self, 49));
        }
    }
    Destroy(self);
}

void Object570_Collision8(Self self, Self other) {
    if (self == nullptr) return;
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<983>());
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    Tmp debris = CreateAt(X(self) + 5, Y(self) - 8, Object<15>());
    Set(Var(self, 42), debris);
    Self d = InstanceOf(debris);
    // The debris leaves at 50 to 70 degrees with speed 2 to 5. The values are drawn before the
    // null test, so a failed creation uses up as many random numbers as a successful one.
    const double dDirection = Random(20) + 50;
    const double dSpeed = Random(3) + 2;
    const double dScale = Random(0.2) + 1;
    const double dAngle = Random(360);
    if (d != nullptr) {
        SetReal(Var(d, vrt::kVarDirection), dDirection);
        SetReal(Var(d, vrt::kVarSpeed), dSpeed);
        SetReal(Var(d, vrt::kVarImageXScale), dScale);
        Set(Var(d, vrt::kVarImageYScale), Var(d, vrt::kVarImageXScale));
        SetReal(Var(d, vrt::kVarImageAngle), dAngle);
    }
    Tmp spark = CreateAt(X(self) - 4, Y(self) - 8, Object<13>());
    // Replaces the debris in variable 42, which ends up naming the spark.
    Set(Var(self, 42), spark);
    Self s = InstanceOf(spark);
    const double sDirection = Random(60) + 30;
    const double sSpeed = Random(1) + 1;
    const double sScale = Random(0.2) + 1;
    if (s != nullptr) {
        SetReal(Var(s, vrt::kVarDirection), sDirection);
        SetReal(Var(s, vrt::kVarSpeed), sSpeed);
        SetReal(Var(s, vrt::kVarImageXScale), sScale);
        Set(Var(s, vrt::kVarImageYScale), Var(s, vrt::kVarImageXScale));
        Set(Var(s, vrt::kVarImageAngle), Var(s, vrt::kVarDirection));
    }
    if (other != nullptr) {
        Tmp them = InstanceRef(other);
        WithValue(them.handle(), self, [&](Self shot, Self) { Destroy(shot); });
    }
}

}  // namespace handlers
}  // namespace vgame
