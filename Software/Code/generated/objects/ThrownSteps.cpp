// The thrown weapon (object 29) and the thrown item (object 63): both spin,
// land as a lying item (object 7) once stopped, and while faster than 2.5
// strike the grid-path actors they touch. The weapon's strike is a lucky
// hit, a hit under mask 24, or the knock-down rule, which leaves a downed
// actor (object 22), sends the striker back, may score the strike bonus and
// lets the actor's own weapon fall out; the item's strike goes by its kind
// (its frame): a blunt hit, a knock-back, a hit combo or a one-time bonus.
#include "vgame/Constants.h"
#include "vgame/KillRules.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

void Object29_Step(Self self, Self other);
void Object63_Step(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kSpin = 30, kSpinSign = 126, kMirror = 84, kAmmo = 49, kKnockedLoose = 20, kPool = 281;

void Play(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

void Unlock(Self self, Self other, const char32_t* name) {
    Tmp key = Text(name);
    Tmp ignored = CallScript(scripts::UnlockAchievement, self, other, key);
}

// The knock-down rule's numbers by striker (data: the thrown weapon 29, the
// thrown item 63).
struct KnockDownRow {
    bool thrownWeapon;      // the steps of the thrown weapon only run
    int32_t shake;          // global 70
    bool shakeAfterCreate;  // set after the downed actor is made, not before
    bool (*noDrop)(ScriptValueInterface& sprite);
    int32_t points;         // the bonus: points x global 48
};

const KnockDownRow kThrownWeaponKnockDown{
    true, 3, false,
    [](ScriptValueInterface& s) { return Equal(s, Sprite<34>()) || Equal(s, Sprite<627>()); }, 300};
const KnockDownRow kThrownItemKnockDown{false, 5, true, [](ScriptValueInterface& s) { return Equal(s, Sprite<34>()); },
                                        500};

// KnockDownRule: the struck actor A replaced by a downed actor D sliding off
// along the striker W's direction, W sent back, the bonus and the falling
// weapon unless A shows a no-drop sprite, A destroyed.
void KnockDownRule(Self a, Self w, const KnockDownRow& row) {
    if (row.thrownWeapon && EqInt(Var(w, kPool), 1)) Unlock(a, w, U"ACH_PLAYING_POOL");
    Play(Sound<12>());
    if (!row.shakeAfterCreate) SetInt(Global(70), row.shake);
    Self d = MakeInto42(a, X(a), Y(a), Object<22>());
    if (row.shakeAfterCreate) SetInt(Global(70), row.shake);
    if (row.thrownWeapon && EqInt(Var(w, kKnockedLoose), 1)) Unlock(a, w, U"ACH_DOMINO_EFFECT");
    Set(Var(d, 119), Var(a, vrt::kVarObjectIndex));
    Set(Var(d, 92), Var(a, 92));
    Set(Var(d, 106), Var(a, 106));
    if (row.thrownWeapon) {
        Tmp kind = Share(VarHandle(a, vrt::kVarObjectIndex));
        Tmp inSet = CallScript(scripts::IsInConstantSetA, a, w, kind);
        if (Truth(inSet)) Set(Var(d, vrt::kVarSpriteIndex), Sprite<628>());
    }
    const double r = Random(20);
    SetReal(Var(d, vrt::kVarDirection), Var(w, vrt::kVarDirection).ToReal() - 10 + r);
    Set(Var(d, 30), Var(d, vrt::kVarDirection));
    MoveContactSolid(d, a, Var(d, 30).ToReal() - 180, 16);
    Set(Var(d, vrt::kVarSpeed), TimesReal(Var(w, vrt::kVarSpeed), 0.25));
    // The striker flies back: actors later in the same walk see it negative.
    MulReal(Var(w, vrt::kVarSpeed), -0.8);
    SetInt(Var(a, 96), row.noDrop(Var(a, vrt::kVarSpriteIndex)) ? 1 : 0);
    if (row.thrownWeapon) RunScript(scripts::SelectSpriteByObjectAndRoom, a, w);
    if (EqInt(Var(a, 96), 0)) {
        SetInt(Global(56), 0);
        WithObject(Object<6>(), a, [](Self e, Self) {
            if (EqInt(Var(e, 51), 1)) AddInt(Global(56), 1);
        });
        Tmp points = Box(TimesInt(Global(48), row.points));
        StrikeBonusRule(d, a, 655, points);
        Self n = MakeInto42(a, X(a), Y(a), Object<29>());
        const double r = Random(40);
        SetReal(Var(n, vrt::kVarDirection), Var(a, vrt::kVarDirection).ToReal() - 70 + r);
        Tmp sprite = Box(Var(a, vrt::kVarSpriteIndex));
        Tmp code = CallScript(scripts::GetItemCodeForSprite, a, w, sprite);
        Set(Var(n, vrt::kVarImageIndex), code);
        SetReal(Var(n, vrt::kVarSpeed), Random(2) + 2);
        Set(Var(n, kAmmo), Var(a, kAmmo));
        if (row.thrownWeapon) SetInt(Var(n, kKnockedLoose), 1);
    }
    Destroy(a);
}

// The first two tests of a strike on A: an immune actor is marked and
// skipped; one that does not touch the striker (global 42) is skipped.
bool Touches(Self a, Self w) {
    Tmp kind = Share(VarHandle(a, vrt::kVarObjectIndex));
    Tmp immune = CallScript(scripts::GetDirectionForTarget, a, w, kind);
    if (Truth(immune)) {
        SetInt(Var(a, 87), 1);
        return false;
    }
    return PlaceMeeting(a, w, X(a), Y(a), GlobalHandle(42));
}

// The strike of the thrown weapon W on one actor A of the walk.
void StrikeActor(Self a, Self w) {
    if (!Touches(a, w)) return;
    // The lucky draw is made only on frame 5.
    if (EqInt(Var(w, vrt::kVarImageIndex), 5) && vrt::Builtin_round(Random(5)) <= 3) {
        if (EqInt(Var(w, kPool), 1)) Unlock(a, w, U"ACH_PLAYING_POOL");
        RunScript(scripts::AwardScoreAndSpawnEffectsA, a, w);
        return;
    }
    if (EqInt(Global(58), 24)) {
        if (EqInt(Var(w, kPool), 1)) Unlock(a, w, U"ACH_PLAYING_POOL");
        Play(Sound<6>());
        Play(Sound<17>());
        Tmp none = Undefined();
        RunScript(scripts::AwardScoreAndSpawnEffectsB, a, w, none);
        return;
    }
    KnockDownRule(a, w, kThrownWeaponKnockDown);
}

// Global 583 := value when it is below `below`.
void RatingAtLeast(int32_t below, int32_t value) {
    if (LtInt(Global(583), below)) SetInt(Global(583), value);
}

// The strike of the thrown item W on A by W's kind; Exit for the kinds 0 to
// 5, which end the handler.
Flow StrikeByKind(Self a, Self w) {
    if (!Touches(a, w)) return Flow::Next;
    ScriptValueInterface& kind = Var(w, vrt::kVarImageIndex);
    if (EqInt(kind, 0) || EqInt(kind, 4)) {
        RunScript(scripts::AwardScoreAndSpawnEffectsA, a, w);
        PushMessage(1523);
        RatingAtLeast(20, 20);
        return Flow::Exit;
    }
    if (EqInt(kind, 1) || EqInt(kind, 2)) {
        if (Self striker = InstanceOf(Global(42))) {
            const double r = Random(40);
            SetReal(Var(striker, vrt::kVarDirection), Var(striker, vrt::kVarDirection).ToReal() + 160 + r);
            MulReal(Var(striker, vrt::kVarSpeed), 0.3);
        }
        KnockDownRule(a, w, kThrownItemKnockDown);
        return Flow::Exit;
    }
    if (EqInt(kind, 3) || EqInt(kind, 5)) {
        Play(Sound<12>());
        Play(Sound<6>());
        ScriptValueInterface& hits = Var(w, 167);
        AddInt(hits, 1);
        Tmp count = Box(hits);
        RunScript(scripts::AwardScoreAndSpawnEffectsB, a, w, count);
        SetInt(Global(70), 6);
        if (EqInt(kind, 3) && EqInt(Var(w, kPool), 1)) Unlock(a, w, U"ACH_PLAYING_POOL");
        // Below 20 the rating becomes 10, which lowers a 15.
        RatingAtLeast(20, 10);
        if (GeInt(hits, 2)) {
            if (EqInt(hits, 2)) {
                PushMessage(1565);
                Unlock(a, w, U"ACH_TWO_BIRDS_WITH_ONE_STONE");
            }
            if (EqInt(hits, 3)) {
                PushMessage(1566);
                Unlock(a, w, U"ACH_PLAIN_LUCK");
            }
            if (GeInt(hits, 4)) {
                PushMessage(1567);
                Unlock(a, w, U"ACH_PLAIN_LUCK");
            }
        } else {
            PushMessage(1523);
        }
        return Flow::Exit;
    }
    if (EqInt(kind, 6)) {
        if (Equal(Var(a, vrt::kVarSpriteIndex), Sprite<34>())) {
            SetInt(Var(a, 87), 1);
            return Flow::Next;
        }
        Tmp points = Box(TimesInt(Global(48), 500));
        if (!StrikeBonusRule(a, a, 686, points)) return Flow::Next;
        if (Self c = MakeInto42(a, X(w), Y(w), Object<13>()))
            SetReal(Var(c, vrt::kVarImageAngle), Var(w, vrt::kVarImageAngle).ToReal() - 180);
        SetInt(Global(70), 3);
        PushMessage(1524);
        RatingAtLeast(32, 32);
    }
    // Any other kind touches without effect.
    return Flow::Next;
}

// The spin and, once stopped, the landing into a lying item showing frame
// `frameBase` + the striker's frame (the striker is destroyed; the step
// goes on).
void SpinAndLand(Self self, int32_t frameBase) {
    ScriptValueInterface& speed = Var(self, vrt::kVarSpeed);
    {
        Tmp turn = Box(TimesReal(speed, 5));
        Tmp signed_ = Box(Times(turn, Var(self, kSpinSign)));
        Add(Var(self, kSpin), signed_);
    }
    if (!LeInt(speed, 0)) return;
    if (Self item = MakeInto42(self, X(self), Y(self), Object<7>())) {
        Set(Var(item, vrt::kVarImageAngle), Var(self, kSpin));
        Set(Var(item, vrt::kVarImageIndex), PlusInt(Var(self, vrt::kVarImageIndex), frameBase));
        Set(Var(item, vrt::kVarImageYScale), Var(self, kMirror));
        Set(Var(item, kAmmo), Var(self, kAmmo));
    }
    Destroy(self);
}

// The strike phase's frame: faster than 2.5, the striker tests with its
// full sprite and becomes global 42; the walk over a copy of object 6's
// family (the downed actors, weapons and pieces made are not visited, the
// destroyed actors stay allocated until the walk ends).
template <typename Strike>
Flow StrikePhase(Self self, Strike&& strike) {
    if (!GtReal(Var(self, vrt::kVarSpeed), 2.5)) return Flow::Next;
    Set(Var(self, vrt::kVarMaskIndex), Var(self, vrt::kVarSpriteIndex));
    Set(Global(42), Var(self, vrt::kVarId));
    return WithObject(Object<6>(), self, strike);
}

}  // namespace

namespace handlers {

void Object29_Step(Self self, Self /*other*/) {
    SpinAndLand(self, 0);
    StrikePhase(self, [](Self a, Self w) { StrikeActor(a, w); });
    Set(Var(self, vrt::kVarMaskIndex), Sprite<101>());
}

void Object63_Step(Self self, Self /*other*/) {
    SpinAndLand(self, 27);
    if (StrikePhase(self, [](Self a, Self w) { return StrikeByKind(a, w); }) == Flow::Exit) return;
    Set(Var(self, vrt::kVarMaskIndex), Sprite<101>());
}

}  // namespace handlers
}  // namespace vgame
