// The skittish wanderers (objects 592, 593, 595): one step with a row per
// object. They wander, watch object 44 once they see it, back away from it
// within 64 pixels (595 speaks once instead and swaps the player character),
// and die when struck: the kill spray along variable 71, a body sliding away
// from object 44, 593's loose part, 595's swap of every object 589, sounds.
#include "StepProcedures.h"
#include "Blockers.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

void Object592_Step(Self self, Self other);
void Object593_Step(Self self, Self other);
void Object595_Step(Self self, Self other);

}  // namespace handlers

namespace {

struct WandererRow {
    bool guarded;          // the whole step needs object 44 (592, 593)
    bool seesThrough;      // a sight result of 2 counts as in sight (593)
    bool avoidsSwings;     // the moves also avoid swinging objects (593)
    bool speaks;           // 595: turns while watching, the conversation, the item's strike, the swap at death
    // Set as the body's speed in Death, which writes 2 as an integer and other values as reals.
    double bodySpeed;
    int32_t bodySprite;
    bool loosePart;        // 593
};

constexpr WandererRow k592{true, false, false, false, 2, 462, false};
constexpr WandererRow k593{true, true, true, false, 1.5, 459, true};
constexpr WandererRow k595{false, false, false, true, 2, 458, false};

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }
double Field44(int32_t n) {
    Tmp v = Field(Object<44>(), n);
    return v->ToReal();
}

// The two coordinates are wrapped as script values because IsPointOnSwingingObject is reached
// through CallScript.
bool OnSwing(Self self, Self other, double x, double y) {
    Tmp py = Real(y);
    Tmp px = Real(x);
    Tmp on = CallScript(scripts::IsPointOnSwingingObject, self, other, px, py);
    return Truth(on);
}

// The place is free (and, for 593, on no swinging object).
bool MayMoveTo(Self self, Self other, const WandererRow& row, double x, double y) {
    if (!PlaceFree(self, other, x, y)) return false;
    return !(row.avoidsSwings && OnSwing(self, other, x, y));
}

// Works out the angle towards object 44 and hands it with the current direction and a step of 6 to
// TurnAngleTowards, whose result becomes the new direction.
void TurnTowards44(Self self, Self other) {
    Tmp step = Int(6);
    Tmp target = Real(vrt::Builtin_point_direction(X(self), Y(self), Field44(vrt::kVarX), Field44(vrt::kVarY)));
    Tmp current = Box(Var(self, vrt::kVarDirection));
    Tmp turned = CallScript(scripts::TurnAngleTowards, self, other, current, target, step);
    Set(Var(self, vrt::kVarDirection), turned);
}

// One pixel away from object 44 on each axis that is free, facing it.
void BackAway(Self self, Self other, const WandererRow& row) {
    // Variable 43 holds the angle from object 44 to the wanderer, the way to flee; the facing is
    // its opposite. With object 44 straight to the left the angle is 0, the step goes right and
    // the direction becomes -180.
    SetReal(Var(self, 43), vrt::Builtin_point_direction(Field44(vrt::kVarX), Field44(vrt::kVarY), X(self), Y(self)));
    Tmp facing = Box(MinusInt(Var(self, 43), 180));
    Set(Var(self, vrt::kVarDirection), facing);
    const double away = Var(self, 43).ToReal();
    const double dx = vrt::Builtin_lengthdir_x(1, away);
    if (MayMoveTo(self, other, row, X(self) + dx, Y(self))) AddReal(Var(self, vrt::kVarX), dx);
    const double dy = vrt::Builtin_lengthdir_y(1, away);
    // X(self) already includes the horizontal step if that was taken, so the vertical step is
    // tested from the new place. Being tested apart, one blocked axis still lets the wanderer
    // slide along the other.
    if (MayMoveTo(self, other, row, X(self), Y(self) + dy)) AddReal(Var(self, vrt::kVarY), dy);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.1);
}

// Every instance of `from` becomes one of `to` at its place, with its facing
// and sprite 367.
void Swap(Self self, const ConstantRef& from, const ConstantRef& to) {
    WithObject(from, self, [&](Self p, Self) {
        Self made = MakeInto42(p, X(p), Y(p), to);
        if (made != nullptr) {
            Set(Var(made, 43), Var(p, 43));
            Set(Var(made, vrt::kVarSpriteIndex), Sprite<367>());
        }
        // Removed only after its place and variable 43 have been copied to the replacement.
        Destroy(p);
    });
}

// Variable 107 is the progress: 0 opens the dialogue and swaps every object 589 for 656, 1 waits
// until no object 68 exists and then swaps them back, 2 means finished. While object 68 exists
// nothing happens; afterwards each call backs away, but the swap back runs once.
void Conversation(Self self, Self other) {
    if (EqInt(Var(self, 107), 0)) {
        Tmp speaker = Int(0);
        RunScript(scripts::ShowDialogueLocalized, self, other, speaker);
        Swap(self, Object<589>(), Object<656>());
        SetInt(Var(self, 107), 1);
    } else if (!Exists(Object<68>())) {
        BackAway(self, other, k595);
        if (!EqInt(Var(self, 107), 1)) return;
        Swap(self, Object<656>(), Object<589>());
        SetInt(Var(self, 107), 2);
    }
}

void SightAndWatching(Self self, Self other, const WandererRow& row) {
    // Variable 97 spaces out the sight checks: after a check it counts 5 down to 0, so the next
    // check comes on the sixth step. In between, variable 51 keeps its last answer.
    if (GtInt(Var(self, 97), 0)) {
        SubInt(Var(self, 97), 1);
    } else {
        SetInt(Var(self, 97), 5);
        Tmp step = Int(4), y = Real(Field44(vrt::kVarY)), x = Real(Field44(vrt::kVarX));
        Tmp result;
        vrt::LineOfSightCheck(result.handle(), self, other, &x.handle(), &y.handle(), &step.handle());
        // If the check delivers no value, variable 108 keeps the earlier result and the tests
        // below use that.
        if (result.handle().value != nullptr) Set(Var(self, 108), result);
        if (EqInt(Var(self, 108), 0) || (row.seesThrough && EqInt(Var(self, 108), 2))) {
            SetInt(Var(self, 51), 1);
            SetInt(Var(self, vrt::kVarSpeed), 0);
        } else if (EqInt(Var(self, 51), 1)) {
            SetInt(Var(self, 51), 0);
            // Runs only on the change from watching to not watching; alarm 0 is set to its
            // shortest count so that its event follows promptly.
            Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
            SetInt(alarm, 1);
        }
    }
    // The rest is for a wanderer in state 1, including one that got there just above.
    if (!EqInt(Var(self, 51), 1)) return;
    if (row.speaks) TurnTowards44(self, other);
    SetInt(Var(self, vrt::kVarSpeed), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, 129), vrt::Builtin_point_distance(X(self), Y(self), Field44(vrt::kVarX), Field44(vrt::kVarY)));
    // The distance must be under 64: at exactly 64 the wanderer only stands and watches.
    if (!LtInt(Var(self, 129), 64)) return;
    if (row.speaks) Conversation(self, other);
    else BackAway(self, other, row);
}

void Wander(Self self, Self other, const WandererRow& row) {
    // The animation follows the pace: a speed of 2 gives an image speed of 0.2.
    Tmp rate = Box(TimesReal(Var(self, vrt::kVarSpeed), 0.1));
    Set(Var(self, vrt::kVarImageSpeed), rate);
    // Looks four steps ahead and turns that part of the motion round if the place is barred:
    // hspeed 1.5 tests 6 pixels ahead. The axes are tested separately, so a wall at the side
    // leaves the vertical motion as it was.
    if (!MayMoveTo(self, other, row, X(self) + Var(self, vrt::kVarHSpeed).ToReal() * 4, Y(self)))
        Set(Var(self, vrt::kVarHSpeed), Box(Negate(Var(self, vrt::kVarHSpeed))));
    if (!MayMoveTo(self, other, row, X(self), Y(self) + Var(self, vrt::kVarVSpeed).ToReal() * 4))
        Set(Var(self, vrt::kVarVSpeed), Box(Negate(Var(self, vrt::kVarVSpeed))));
}

void Death(Self self, const WandererRow& row) {
    // Has to be set before KillSpray, which is told to use variable 71.
    SetReal(Var(self, 71), vrt::Builtin_point_direction(Field44(vrt::kVarX), Field44(vrt::kVarY), X(self), Y(self)));
    steps::KillSpray(self, 71);
    if (row.speaks) Swap(self, Object<589>(), Object<656>());
    Self body = MakeInto42(self, X(self), Y(self), Object<12>());
    SetReal(Var(body, vrt::kVarDirection),
            vrt::Builtin_point_direction(Field44(vrt::kVarX), Field44(vrt::kVarY), X(self), Y(self)));
    if (row.bodySpeed == 2) SetInt(Var(body, vrt::kVarSpeed), 2);
    else SetReal(Var(body, vrt::kVarSpeed), row.bodySpeed);
    // Only 462 and 459 are told apart; another bodySprite value ends up as Sprite<458>, so a new
    // row with a new sprite needs its own case here.
    Set(Var(body, vrt::kVarSpriteIndex), row.bodySprite == 462 ? Sprite<462>()
                                                              : (row.bodySprite == 459 ? Sprite<459>() : Sprite<458>()));
    const int32_t frame = vrt::Builtin_floor(Random(4));
    SetInt(Var(body, vrt::kVarImageIndex), frame);
    Set(Var(body, vrt::kVarImageAngle), Var(body, vrt::kVarDirection));
    // The body's frame is 0 to 3, and frame 3 leaves no part, so three draws in four do.
    if (row.loosePart && LtInt(Var(body, vrt::kVarImageIndex), 3)) {
        Tmp made = CreateAt(X(body), Y(body), Object<62>());
        Set(Var(self, 382), made);
        Self part = InstanceOf(made);
        // For 593 the body slides at 1.5 and the part at 2.5, within 10 degrees to either side of
        // the body's direction, so the two separate.
        Tmp faster = Box(PlusInt(Var(body, vrt::kVarSpeed), 1));
        Set(Var(part, vrt::kVarSpeed), faster);
        const double turn = Random(20);
        SetReal(Var(part, vrt::kVarDirection), Var(body, vrt::kVarDirection).ToReal() - 10 + turn);
        Set(Var(part, vrt::kVarSpriteIndex), Sprite<460>());
        Set(Var(part, vrt::kVarImageYScale), Var(body, vrt::kVarImageYScale));
        Set(Var(part, vrt::kVarImageIndex), Var(body, vrt::kVarImageIndex));
    }
    PlaySound(Choose(2) == 0 ? Sound<7>() : Sound<8>());
    PlaySound(Sound<6>());
    Destroy(self);
}

// Blockers are switched on for sight and movement and off again before the strike test, with no
// return between the two calls. Variable 51 picks the mode: 0 wanders, 1 watches.
void WandererStep(Self self, Self other, const WandererRow& row) {
    // Leaves before SetBlockers is called, so the on and off calls stay paired.
    if (row.guarded && !Exists(Object<44>())) {
        SetInt(Var(self, vrt::kVarSpeed), 0);
        return;
    }
    SetBlockers(self, other, true);
    if (Exists(Object<44>())) SightAndWatching(self, other, row);
    // Reads variable 51 after the sight check, so a wanderer that has just lost object 44 starts
    // wandering in the same step.
    if (EqInt(Var(self, 51), 0)) Wander(self, other, row);
    SetBlockers(self, other, false);
    // The silent wanderers turn here; 595 has already turned within SightAndWatching.
    if (!row.speaks && EqInt(Var(self, 51), 1)) TurnTowards44(self, other);
    steps::StrikeTest(self, row.speaks ? steps::kStrikeWandererByItem : steps::kStrikeWanderer);
    // Global 56 is read straight after StrikeTest as its outcome. Death destroys the instance, so
    // nothing may follow it.
    if (EqInt(Global(56), 1)) Death(self, row);
}

}  // namespace

namespace handlers {

void Object592_Step(Self self, Self other) { WandererStep(self, other, k592); }
void Object593_Step(Self self, Self other) { WandererStep(self, other, k593); }
void Object595_Step(Self self, Self other) { WandererStep(self, other, k595); }

}  // namespace handlers
}  // namespace vgame
