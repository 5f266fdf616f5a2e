// The two kill scoring scripts: a member of the grid-path family struck by an
// instance of object 29, 63 or 594 (held in global 42, passed as other) is
// burst, leaves a piece and a points popup, scores, drops its item and is
// destroyed. A (from 29, 63 and 594) also leaves a piece where the striker was
// and destroys it; B (from 29 and 63) also feeds the combo and the kill
// positions. And the three player deaths: every player character (object 44)
// reached by the instance in global 42 dies with a sound, the burst, a body,
// a piece, its item and an object 22; no score changes.
#include "vgame/CreationCode.h"
#include "vgame/HitBurst.h"
#include "vgame/KillRules.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace {

// The same number names two different things: on an instance, variable 42 takes the piece just
// made and is overwritten by the next one; as a global, 42 holds the striker, which the direction
// and kill count are read from.
constexpr int32_t kCreated = 42;     // the instance made last
constexpr int32_t kStriker = 42;     // global: the striking instance
// At 1 the item is held back; set from the sprite shown at the moment of death.
constexpr int32_t kNoDrop = 96;
constexpr int32_t kAmmunition = 49;

Tmp StrikerField(int32_t n) { return Field(Global(kStriker), n); }

// Rounds a draw between 0 and 1, giving 0 or 1 with about equal chance.
int32_t RoundedCoin() { return vrt::Builtin_round(Random(1)); }

bool ShowsAnyOf(Self self, std::initializer_list<ConstantRef> sprites) {
    for (const ConstantRef& s : sprites)
        if (Equal(Var(self, vrt::kVarSpriteIndex), s)) return true;
    return false;
}

// The item the member drops (object 29): thrown from `from` up to `spread`
// degrees on, its frame the code of the member's sprite, with the member's
// ammunition.
void DropItem(Self self, Self other, double from, double spread, double speedBase, double speedRange) {
    Self item = MakeInto42(self, X(self), Y(self), Object<29>());
    const double direction = from + Random(spread);
    if (item != nullptr) SetReal(Var(item, vrt::kVarDirection), direction);
    const double speed = Random(speedRange) + speedBase;
    if (item != nullptr) SetReal(Var(item, vrt::kVarSpeed), speed);
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    // Must come before the ammunition is copied below: for some sprites this script draws a random
    // kind and runs another script on self that sets the ammunition. It also runs when no item was
    // made, so the draws stay the same.
    Tmp code = CallScript(scripts::GetItemCodeForSprite, self, other, sprite);
    if (item == nullptr) return;
    Set(Var(item, vrt::kVarImageIndex), code);
    Set(Var(item, kAmmunition), Var(self, kAmmunition));
}

void DestroySelf(Self self) {
    Tmp me = InstanceRef(self);
    vrt::Builtin_instance_destroy(me.handle());
}

// The direction from the striking instance (global 42) to `self`.
double FromStriker(Self self) {
    // Gives the way the blow carries self, away from the striker: 0 degrees when self is to its
    // right, 270 when it is below.
    Tmp sx = StrikerField(vrt::kVarX), sy = StrikerField(vrt::kVarY);
    return vrt::Builtin_point_direction(sx->ToReal(), sy->ToReal(), X(self), Y(self));
}

// C always drops the item and also throws an object 22. D and E drop it depending on the sprite, D
// has its own body and piece for object 589, and E leaves object 582 in place of object 42.
enum class Death { C, D, E };

// One player character P of the with-loop over object 44; `caller` is the
// script's self, handed on as other.
void KillPlayer(Self p, Self caller, Death death) {
    vrt::Builtin_sound_play(Sound<20>().value().GetSound());
    // Stored on the player first, because the burst takes a variable number, and the body, piece
    // and item below all read the angle from here.
    SetReal(Var(p, 71), FromStriker(p));
    burst::Drawn(p, 71);
    const bool form589 = death == Death::D && Equal(Var(p, vrt::kVarObjectIndex), Object<589>());

    Self body = MakeInto42(p, X(p), Y(p), Object<26>());
    // Drawn outside the null test, like the other speeds here, so a missing body does not shift
    // the random numbers that follow.
    const double bodySpeed = Random(1) + 2.5;
    if (body != nullptr) {
        Set(Var(body, vrt::kVarSpriteIndex), form589 ? Sprite<1429>() : Sprite<136>());
        Set(Var(body, vrt::kVarDirection), Var(p, 71));
        SetReal(Var(body, vrt::kVarSpeed), bodySpeed);
        Set(Var(body, vrt::kVarImageAngle), Var(body, vrt::kVarDirection));
    }
    // Keeps hold of the body before the next creation overwrites variable 42; the companion copies
    // this reference.
    Set(Var(p, 201), Var(p, kCreated));
    auto piece = [&] {
        const double hit = Var(p, 71).ToReal();
        // Starts 24 pixels along the blow and flies within 40 degrees either side of it, at a
        // speed of 1.5 to 2.5.
        Self made = MakeInto42(p, X(p) + vrt::Builtin_lengthdir_x(24, hit), Y(p) + vrt::Builtin_lengthdir_y(24, hit),
                               form589 ? Object<591>() : Object<211>());
        const double direction = hit - 40 + Random(80);
        const double speed = Random(1) + 1.5;
        if (made == nullptr) return;
        SetReal(Var(made, vrt::kVarDirection), direction);
        SetReal(Var(made, vrt::kVarSpeed), speed);
    };
    auto companion = [&] {
        // Placed on the body and turned like it; without a body it goes to 0, 0 and keeps its own
        // angle.
        Self made = MakeInto42(p, body != nullptr ? X(body) : 0, body != nullptr ? Y(body) : 0,
                               death == Death::E ? Object<582>() : Object<42>());
        if (made == nullptr) return;
        if (body != nullptr) Set(Var(made, vrt::kVarImageAngle), Var(body, vrt::kVarImageAngle));
        Set(Var(made, 201), Var(p, 201));
    };
    // The order decides which of the two is created first and which one variable 42 holds
    // afterwards.
    if (death == Death::C) {
        companion();
        piece();
    } else {
        piece();
        companion();
    }
    if (death != Death::C)
        SetInt(Var(p, kNoDrop), ShowsAnyOf(p, {Sprite<1>(), Sprite<133>(), Sprite<145>()}) ? 1 : 0);
    // Thrown within 25 degrees either side of the blow, at a speed of 2 to 3.
    if (death == Death::C || EqInt(Var(p, kNoDrop), 0)) DropItem(p, caller, Var(p, 71).ToReal() - 25, 50, 2, 1);

    if (death == Death::C) {
        Self thrown = MakeInto42(p, X(p), Y(p), Object<22>());
        Set(Global(43), Var(p, 43));
        if (thrown != nullptr) {
            Tmp it = InstanceRef(thrown), me = InstanceRef(p);
            // Shifts the new object up to 12 pixels, 45 degrees off the player's variable 43,
            // stopping early at a solid. Its flight direction is set afterwards and follows
            // variable 43 itself.
            vrt::Builtin_move_contact_solid(&it.handle(), &me.handle(), Global(43).ToReal() - 45, 12);
            Set(Var(thrown, vrt::kVarDirection), Var(p, 43));
            Set(Var(thrown, 30), Var(thrown, vrt::kVarDirection));
        }
        const double speed = Random(1) + 2;
        if (thrown != nullptr) {
            SetReal(Var(thrown, vrt::kVarSpeed), speed);
            Set(Var(thrown, vrt::kVarImageAngle), Var(thrown, vrt::kVarDirection));
            Set(Var(thrown, kAmmunition), Var(p, kAmmunition));
            Set(Var(thrown, 119), Object<6>());
        }
    } else if (Equal(Var(p, vrt::kVarSpriteIndex), Sprite<145>())) {
        Self still = MakeInto42(p, X(p), Y(p), Object<22>());
        if (still != nullptr) {
            Set(Var(still, 30), Var(p, vrt::kVarImageAngle));
            Set(Var(still, 119), Object<6>());
        }
    }
    // Comes last, since everything above reads the player's position, angle and ammunition.
    DestroySelf(p);
}

void KillEveryPlayer(Self self, Death death) {
    // The script's self travels along as the loop's other, which the item code script then
    // receives.
    WithObject(Object<44>(), self, [death](Self p, Self caller) { KillPlayer(p, caller, death); });
}

void PlayOneOf(const ConstantRef& a, const ConstantRef& b) {
    // The choice works on pointers to handles, so both sounds need local handles that live until
    // the chosen one has been played.
    ValueHandle first = a.handle(), second = b.handle();
    ValueHandle* chosen = vrt::Builtin_choose(&first, &second);
    vrt::Builtin_sound_play(chosen != nullptr && chosen->value != nullptr ? chosen->value->GetSound() : nullptr);
}

}  // namespace

namespace scripts {

void AwardScoreAndSpawnEffectsA(Self self, Self other, const Args& /*args*/) {
    if (self == nullptr) return;
    SetInt(Global(608), 0);
    SetInt(Global(70), 3);
    // Without an other, variable 47 keeps its earlier value, and the burst and the piece still use
    // it.
    if (other != nullptr) Set(Var(self, 47), Var(other, vrt::kVarDirection));
    SetInt(Var(self, 56), 0);
    burst::Fixed(self, 47, 2, 1, 1);
    // Runs before the sprite is tested for the drop and turned into an item code, so both see the
    // sprite as this script leaves it.
    RunScript(SelectSpriteByObjectAndRoom, self, other);

    // The piece, its frame by the striking object.
    Self piece = MakeInto42(self, X(self), Y(self), Object<12>());
    // The ordinary frame is 5 or 6. Object 63 gives 7 or 8 when its own frame is 0, 9 or 10 when
    // it is 5, and otherwise stays with the ordinary one; object 594 gives 11 or 12.
    const int32_t plain = RoundedCoin() + 5;
    int32_t frame = plain;
    Tmp strikerObject = StrikerField(vrt::kVarObjectIndex);
    if (Equal(strikerObject, Object<63>())) {
        Tmp strikerFrame = StrikerField(vrt::kVarImageIndex);
        if (EqInt(strikerFrame, 0)) frame = RoundedCoin() + 7;
        Tmp again = StrikerField(vrt::kVarImageIndex);
        if (EqInt(again, 5)) frame = RoundedCoin() + 9;
    }
    if (Equal(strikerObject, Object<594>())) frame = RoundedCoin() + 11;
    const double speed = Random(1) + 1.5;
    if (piece != nullptr) {
        Set(Var(piece, vrt::kVarSpriteIndex), Sprite<63>());
        SetInt(Var(piece, vrt::kVarImageIndex), frame);
        Set(Var(piece, vrt::kVarDirection), Var(self, 47));
        SetReal(Var(piece, vrt::kVarSpeed), speed);
        Set(Var(piece, vrt::kVarImageAngle), Var(piece, vrt::kVarDirection));
    }

    SetInt(Var(self, kNoDrop), ShowsAnyOf(self, {Sprite<34>(), Sprite<1408>()}) ? 1 : 0);
    Self popup = MakeInto42(self, X(self), Y(self) - 12, Object<24>());
    // A member that drops its item scores 800 times global 48, one that does not 300 times: with a
    // factor of 2, 1600 or 600. Only the second amount is also added to global 578.
    if (EqInt(Var(self, kNoDrop), 0)) {
        Tmp points = Box(TimesInt(Global(48), 800));
        if (popup != nullptr) SetPopupText(Var(popup, 83), points);
        Add(Global(105), points);
        // The item leaves between 70 and 30 degrees short of the striker's direction.
        DropItem(self, other, (other != nullptr ? Var(other, vrt::kVarDirection).ToReal() : 0) - 70, 40, 2, 2);
    } else {
        Tmp points = Box(TimesInt(Global(48), 300));
        if (popup != nullptr) SetPopupText(Var(popup, 83), points);
        Add(Global(105), points);
        Add(Global(578), points);
    }
    DestroySelf(self);
    PlayOneOf(Sound<7>(), Sound<8>());

    // The striking instance leaves a piece where it was and goes.
    WithObject(Global(kStriker), self, [](Self striker, Self) {
        Self left = MakeInto42(striker, X(striker), Y(striker), Object<13>());
        // Sends the piece almost straight back, 170 to 160 degrees short of the striker's
        // direction.
        const double direction = Var(striker, vrt::kVarDirection).ToReal() - 170 + Random(10);
        if (left != nullptr) {
            SetReal(Var(left, vrt::kVarDirection), direction);
            SetInt(Var(left, vrt::kVarSpeed), 1);
            Set(Var(left, vrt::kVarImageAngle), Var(left, vrt::kVarDirection));
        }
        const double scale = Random(0.2) + 0.8;
        if (left != nullptr) {
            SetReal(Var(left, vrt::kVarImageXScale), scale);
            Set(Var(left, vrt::kVarImageYScale), Var(left, vrt::kVarImageXScale));
        }
        DestroySelf(striker);
    });
}

void AwardScoreAndSpawnEffectsB(Self self, Self other, const Args& /*args*/) {
    if (self == nullptr) return;
    SetInt(Global(608), 0);
    SetInt(Global(70), 7);
    // Taken from the two positions, not from the striker's own direction as in A.
    SetReal(Var(self, 71), FromStriker(self));
    Tmp object = Share(VarHandle(self, vrt::kVarObjectIndex));
    Tmp parent;
    vrt::Builtin_object_get_parent(parent.handle(), &object.handle());
    // Children of object 166 get a random sprite before anything reads it: one of four in room 14,
    // one of two elsewhere. None of the six is in the no-drop list below, and the item code
    // follows from the one chosen.
    if (!parent.handle().IsEmpty() && Equal(parent, Object<166>())) {
        ValueHandle* chosen = nullptr;
        if (Equal(*vrt::Builtins().room.value, Room<14>())) {
            ValueHandle a = Sprite<60>().handle(), b = Sprite<112>().handle(), c = Sprite<111>().handle(),
                        d = Sprite<110>().handle();
            chosen = vrt::Builtin_choose(&a, &b, &c, &d);
        } else {
            ValueHandle a = Sprite<114>().handle(), b = Sprite<43>().handle();
            chosen = vrt::Builtin_choose(&a, &b);
        }
        if (chosen != nullptr && chosen->value != nullptr) Set(Var(self, vrt::kVarSpriteIndex), *chosen->value);
    }
    burst::Drawn(self, 71);

    // The piece; the objects of constant set A also leave an object 399.
    Self piece = MakeInto42(self, X(self), Y(self), Object<12>());
    if (piece != nullptr) Set(Var(piece, vrt::kVarSpriteIndex), Sprite<10>());
    Tmp inSetA = CallScript(IsInConstantSetA, self, other, object);
    if (Truth(inSetA)) {
        if (piece != nullptr) Set(Var(piece, vrt::kVarSpriteIndex), Sprite<635>());
        Tmp extra = CreateAt(X(self), Y(self), Object<399>());
        // Kept in variable 213, so variable 42 still refers to the piece. It flies within 10
        // degrees of the blow at a speed of 1 to 3.
        Set(Var(self, 213), extra);
        const double direction = Var(self, 71).ToReal() - 10 + Random(20);
        const double speed = Random(2) + 1;
        if (Self s = InstanceOf(extra)) {
            SetReal(Var(s, vrt::kVarDirection), direction);
            SetReal(Var(s, vrt::kVarSpeed), speed);
        }
    }
    // A fraction between 4 and 14, not rounded as the frames in A are.
    const double frame = Random(10) + 4;
    const double speed = Random(1) + 1.5;
    if (piece != nullptr) {
        SetReal(Var(piece, vrt::kVarImageIndex), frame);
        Set(Var(piece, vrt::kVarDirection), Var(self, 71));
        SetReal(Var(piece, vrt::kVarSpeed), speed);
        Set(Var(piece, vrt::kVarImageAngle), Var(piece, vrt::kVarDirection));
    }

    SetInt(Var(self, kNoDrop), ShowsAnyOf(self, {Sprite<34>(), Sprite<1408>(), Sprite<627>()}) ? 1 : 0);
    // The striker's kill count (undefined from object 29: 0 in the sums).
    Tmp kills = StrikerField(167);
    Tmp bonus = Box(TimesInt(Global(48), 500));
    {
        Tmp count = Box(TimesInt(kills, 1000));
        Add(bonus, count);
    }
    // With global 48 at 2 and 3 kills the bonus is 1000 + 3000 = 4000 and the points are 4300.
    // Global 105 gets the full sum, while the fixed 300 goes to global 582 and the bonus to global
    // 578.
    Tmp points = Box(PlusInt(bonus, 300));
    Self popup = MakeInto42(self, X(self), Y(self) - 12, Object<24>());
    if (popup != nullptr) SetPopupText(Var(popup, 83), points);
    Add(Global(105), points);
    AddInt(Global(582), 300);
    Add(Global(578), bonus);
    // From the second kill on, another popup 36 pixels below the first shows the count, such as
    // "3x".
    if (GtInt(kills, 1)) {
        Self second = MakeInto42(self, X(self), Y(self) + 24, Object<24>());
        if (second != nullptr) {
            Tmp text = Text(vrt::Builtin_string(&kills.handle()));
            Append(text, ScriptString(U"x"));
            Set(Var(second, 83), text);
        }
    }
    // Set, not added to, so each kill starts it again at 240.
    SetInt(Global(576), 240);
    AddInt(Global(130), 1);
    // Reads self's position, so it must stay ahead of the destruction below.
    RecordKillPosition(self);
    if (EqInt(Var(self, kNoDrop), 0)) DropItem(self, other, Var(self, 71).ToReal() - 25, 50, 2, 1);
    DestroySelf(self);
}

// The three scripts differ only in the kind passed on. They ignore their own other, because the
// striker comes from global 42.
void KillPlayerWithEffectsC(Self self, Self /*other*/, const Args& /*args*/) { KillEveryPlayer(self, Death::C); }
void KillPlayerWithEffectsD(Self self, Self /*other*/, const Args& /*args*/) { KillEveryPlayer(self, Death::D); }
void KillPlayerWithEffectsE(Self self, Self /*other*/, const Args& /*args*/) { KillEveryPlayer(self, Death::E); }

}  // namespace scripts
}  // namespace vgame
