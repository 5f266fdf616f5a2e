// The roamer (465) and the pieces it throws out (466, 467), the idle actors
// of the grid-path family (525, 526) with their timers and 525's replacement
// by a walking actor, and object 530's timers and its hit by object 63.
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {
namespace handlers {

// Drives several kinds of actor by alarms and by the sprite each one currently shows. The roamer's
// and idle actors' timers set themselves again only while an expected sprite is up, so a change of
// sprite ends the cycle, while object 530's timer keeps running whatever is shown. Object 525
// leaves in two stages: alarm 0 starts sprite 299, and the end of that animation puts another
// actor in its place. Variable 42 holds the instance made last. Each handler does nothing when
// self is null.
void Object465_Create(Self self, Self other);
void Object465_Alarm0(Self self, Self other);
void Object466_Create(Self self, Self other);
void Object467_Create(Self self, Self other);
void Object466_Alarm0(Self self, Self other);
void Object467_Alarm0(Self self, Self other);
void Object525_Create(Self self, Self other);
void Object526_Create(Self self, Self other);
void Object525_Alarm0(Self self, Self other);
void Object525_Alarm1(Self self, Self other);
void Object526_Alarm0(Self self, Self other);
void Object525_AnimationEnd(Self self, Self other);
void Object530_Create(Self self, Self other);
void Object530_Alarm0(Self self, Self other);
void Object530_Collision63(Self self, Self other);

}  // namespace handlers

namespace {

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

Tmp Alarm(Self self, uint32_t k) { return Element(Var(self, vrt::kVarAlarm), k); }

void SetAlarmReal(Self self, uint32_t k, double steps) {
    Tmp alarm = Alarm(self, k);
    SetReal(alarm, steps);
}
void SetAlarmInt(Self self, uint32_t k, int32_t steps) {
    Tmp alarm = Alarm(self, k);
    SetInt(alarm, steps);
}

bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }

// The roamer's course: stand or walk at 1, frames only while walking.
void Wander(Self self, bool directionFirst) {
    if (directionFirst) SetReal(Var(self, vrt::kVarDirection), Random(360));
    SetInt(Var(self, vrt::kVarSpeed), Choose(2));
    if (!directionFirst) SetReal(Var(self, vrt::kVarDirection), Random(360));
}
// Reads the speed, so it must follow Wander: speed 1 gives an image speed of 0.15, speed 0 stops
// the frames.
void WalkingFrames(Self self) {
    Tmp frames = Box(TimesReal(Var(self, vrt::kVarSpeed), 0.15));
    Set(Var(self, vrt::kVarImageSpeed), frames);
}

// Variable 79 stays 0 until alarm 0 fires after 15 steps and PieceLands sets it to 1.
void PieceCreate(Self self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetAlarmInt(self, 0, 15);
    // Gives -1 or 1 and never 0: a draw of 0.3 rounds to 0 and gives -1, one of 0.8 rounds to 1
    // and gives 1.
    SetInt(Var(self, 126), 2 * vrt::Builtin_round(Random(1)) - 1);
    SetInt(Var(self, 79), 0);
}

void PieceLands(Self self, const ConstantRef& sound) {
    SetInt(Var(self, 79), 1);
    PlaySound(sound);
    SetInt(Var(self, vrt::kVarSpeed), 0);
}

// The create shape both idle actors share; `replaced` is object 525's.
void IdleCreate(Self self, bool replaced) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetInt(Var(self, 13), vrt::Builtin_floor(Random(10)));
    SetInt(Var(self, 51), 0);
    if (replaced) SetInt(Var(self, vrt::kVarImageIndex), vrt::Builtin_floor(Random(3)));
    else SetReal(Var(self, vrt::kVarDirection), Random(360));
    SetInt(Var(self, 49), 24);
    {
        // Each actor gets a new path of its own, whose index is kept in variable 122.
        Tmp path;
        vrt::Builtin_path_add(&path.handle());
        Set(Var(self, 122), path);
    }
    if (replaced) {
        // An even draw between objects 6 and 40 that the room may then overrule: rooms 14 and 65
        // force 40, room 118 forces 6.
        Set(Var(self, 119), Choose(2) == 0 ? Object<6>() : Object<40>());
        if (InRoom(Room<14>()) || InRoom(Room<65>())) Set(Var(self, 119), Object<40>());
        if (InRoom(Room<118>())) {
            // The result is dropped, so the call can matter only through its effect on the random
            // sequence.
            Choose(1);
            Set(Var(self, 119), Object<6>());
        }
        // Tested after the room overrides, so variable 49 goes with the final choice: 0 for object
        // 40, 24 for object 6.
        if (Equal(Var(self, 119), Object<40>())) SetInt(Var(self, 49), 0);
    }
    SetInt(Var(self, 79), 0);
    // Object 525 idles on alarm 1 because its alarm 0 begins the replacement. The random delay
    // below 250 keeps actors created together from moving in unison.
    SetAlarmReal(self, replaced ? 1 : 0, Random(250));
}

// Starts the animation and comes back 250 steps later. For object 525 the animation end stops the
// frames again, so it plays once per round. Under another sprite the alarm is not set again and
// the idling ends.
void IdleTimer(Self self, uint32_t k) {
    if (!Shows(self, Sprite<874>())) return;
    SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
    SetAlarmInt(self, k, 250);
}

// Object 530's hit by object 63 in one of its two cases.
struct HitCase {
    ConstantRef hitSprite;
    int32_t side;          // -12 left, +12 right
    double turn;           // the large piece's direction: random(40) + turn
    bool destroyFirst;     // the toucher destroyed before the large piece
};

void DestroyToucher(Self self, Self other) {
    if (other == nullptr) return;
    Tmp them = InstanceRef(other);
    WithValue(them.handle(), self, [](Self t, Self) { Destroy(t); });
}

void LargePiece(Self self, const HitCase& c) {
    Tmp made = CreateAt(X(self) + c.side, Y(self), Object<156>());
    Set(Var(self, 42), made);
    Self p = InstanceOf(made);
    // Drawn before the null check, so the random sequence advances equally whether or not the
    // piece was made.
    const double direction = Random(40) + c.turn;
    if (p == nullptr) return;
    SetReal(Var(p, vrt::kVarDirection), direction);
    SetReal(Var(p, vrt::kVarSpeed), 1.5);
    // Friction takes 0.1 off the speed each step, so the piece comes to rest after about 15 steps.
    SetReal(Var(p, vrt::kVarFriction), 0.1);
    SetInt(Var(p, vrt::kVarImageIndex), 12);
    SetInt(Var(p, 49), 0);
}

// The small pieces come first in both cases because they read the toucher's direction, which must
// happen before it is destroyed. Only the order of the toucher's end and the large piece differs.
void Hit530(Self self, Self other, const HitCase& c) {
    Set(Var(self, vrt::kVarSpriteIndex), c.hitSprite);
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetInt(Var(self, vrt::kVarImageAngle), 0);
    PlaySound(Choose(2) == 0 ? Sound<7>() : Sound<8>());
    for (int k = 0; k < 5; ++k) {
        Tmp made = CreateAt(X(self) + c.side, Y(self), Object<15>());
        Set(Var(self, 42), made);
        Self p = InstanceOf(made);
        const double r = Random(40);
        const double from = other != nullptr ? Var(other, vrt::kVarDirection).ToReal() : 0;
        // Spreads the pieces 20 degrees to either side of the toucher's course: a direction of 90
        // gives 70 to 110. Without a toucher the spread lies around 0.
        if (p != nullptr) SetReal(Var(p, vrt::kVarDirection), (from - 20) + r);
        const double speed = Random(2) + 2;
        if (p != nullptr) SetReal(Var(p, vrt::kVarSpeed), speed);
        const double scale = Random(0.2) + 1;
        if (p != nullptr) {
            SetReal(Var(p, vrt::kVarImageXScale), scale);
            // Copies the horizontal scale instead of drawing again, so a piece grows evenly, by up
            // to a fifth.
            Set(Var(p, vrt::kVarImageYScale), Var(p, vrt::kVarImageXScale));
        }
    }
    if (c.destroyFirst) DestroyToucher(self, other);
    LargePiece(self, c);
    if (!c.destroyFirst) DestroyToucher(self, other);
}

}  // namespace

namespace handlers {

void Object465_Create(Self self, Self) {
    if (self == nullptr) return;
    Wander(self, true);
    SetAlarmReal(self, 0, Random(300) + 100);
    WalkingFrames(self);
    SetInt(Var(self, 49), 30);
    SetInt(Var(self, 97), 10);
    SetInt(Var(self, 13), 12);
    SetInt(Var(self, 88), 0);
}

void Object465_Alarm0(Self self, Self) {
    if (self == nullptr) return;
    // Leaving here does not set the alarm again, so the wandering stops for good once another
    // sprite is seen, unless something else sets alarm 0.
    if (!Shows(self, Sprite<808>()) && !Shows(self, Sprite<809>())) return;
    Wander(self, false);
    WalkingFrames(self);
    SetAlarmReal(self, 0, Random(300) + 100);
}

void Object466_Create(Self self, Self) {
    if (self != nullptr) PieceCreate(self);
}
void Object467_Create(Self self, Self) {
    if (self != nullptr) PieceCreate(self);
}

void Object466_Alarm0(Self self, Self) {
    if (self == nullptr) return;
    const int32_t pick = Choose(2);
    PieceLands(self, pick == 0 ? Sound<22>() : Sound<23>());
}
void Object467_Alarm0(Self self, Self) {
    if (self != nullptr) PieceLands(self, Sound<15>());
}

void Object525_Create(Self self, Self) {
    if (self != nullptr) IdleCreate(self, true);
}
void Object526_Create(Self self, Self) {
    if (self != nullptr) IdleCreate(self, false);
}

void Object525_Alarm1(Self self, Self) {
    if (self != nullptr) IdleTimer(self, 1);
}
void Object526_Alarm0(Self self, Self) {
    if (self != nullptr) IdleTimer(self, 0);
}

// First stage of the replacement: plays sprite 299 from its first frame, which
// Object525_AnimationEnd recognises when it finishes.
void Object525_Alarm0(Self self, Self) {
    if (self == nullptr) return;
    Set(Var(self, vrt::kVarSpriteIndex), Sprite<299>());
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
}

// Ends every animation by stopping the frames, and carries on only for sprite 299. The new actor
// is made and given its values before self is destroyed, since they are copied from self.
void Object525_AnimationEnd(Self self, Self other) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    if (!Shows(self, Sprite<299>())) return;
    // Moves self 16 pixels ahead along its direction first, so the new actor appears at the
    // shifted place.
    AddReal(Var(self, vrt::kVarX), vrt::Builtin_lengthdir_x(16, Var(self, vrt::kVarDirection).ToReal()));
    AddReal(Var(self, vrt::kVarY), vrt::Builtin_lengthdir_y(16, Var(self, vrt::kVarDirection).ToReal()));
    Self n = nullptr;
    if (InRoom(Room<65>())) {
        Tmp made = CreateAt(X(self), Y(self), Object<40>());
        Set(Var(self, 42), made);
        n = InstanceOf(made);
    } else {
        Tmp made;
        vrt::ObjectVariableTable* object = Var(self, 119).ToObjectTable();
        if (object != nullptr) vrt::CreateInstanceAt(made.handle(), X(self), Y(self), object);
        // With no object in variable 119 nothing is created; variable 42 then receives an
        // undefined value, n stays null and the copying is passed over.
        if (made.handle().IsEmpty()) vrt::MakeEmptyValue(made.handle(), vrt::kUndefined);
        Set(Var(self, 42), made);
        n = InstanceOf(made);
        if (n != nullptr) Set(Var(n, 49), Var(self, 49));
    }
    if (n != nullptr) {
        SetInt(Var(n, 51), 1);
        SetInt(Var(n, 97), 15);
        Set(Var(n, 92), Var(self, 92));
        Set(Var(n, 106), Var(self, 106));
    }
    // If global 20 names this actor, it is handed to the successor; otherwise it would keep the id
    // of an instance about to be destroyed.
    if (Equal(Global(20), Var(self, vrt::kVarId))) Set(Global(20), Var(self, 42));
    {
        Tmp me = InstanceRef(self);
        Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
        vrt::SetBlockersSolid(&me.handle(), &them.handle());
        vrt::SetBlockersNonSolid(&me.handle(), &them.handle());
    }
    Destroy(self);
}

void Object530_Create(Self self, Self other) {
    if (self == nullptr) return;
    SetInt(Var(self, 63), 0);
    SetInt(Var(self, 61), 60);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetAlarmReal(self, 0, Random(200) + 100);
    SetInt(Global(69), 0);
    RunScript(scripts::BuildMotionGridForRoom, self, other);
}

void Object530_Alarm0(Self self, Self) {
    if (self == nullptr) return;
    // Set before the sprite test, so the timer goes on at 100 to 300 steps even when nothing is
    // animated this time.
    SetAlarmReal(self, 0, Random(200) + 100);
    if (Shows(self, Sprite<916>()) && Exists(Object<44>())) SetReal(Var(self, vrt::kVarImageSpeed), 0.2);
}

// The sprite shown picks the side. A hit changes it to 958 or 959, which match neither test, so
// further touches do nothing while that sprite stays.
void Object530_Collision63(Self self, Self other) {
    if (self == nullptr) return;
    if (Shows(self, Sprite<918>()) || Shows(self, Sprite<911>())) {
        Hit530(self, other, {Sprite<958>(), -12, 160, true});
    } else if (Shows(self, Sprite<960>()) || Shows(self, Sprite<961>())) {
        Hit530(self, other, {Sprite<959>(), 12, -20, false});
    }
}

}  // namespace handlers
}  // namespace vgame
