// The ramming run: the ramming object (481) entering from above with its
// checkpoint and hand-over of the level control, the door leaves it knocks
// off into flung doors (484), the blockers it and the flung doors smash, the
// hazard patch (486) with the burst (490) and particles (487) it leaves, and
// the scatter spawners 531 and 532.
#include "vgame/Checkpoint.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/SliceDrawing.h"
#include "vgame/Templates.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSprites.h"

namespace vgame {
namespace handlers {

void Object481_Create(Self self, Self other);
void Object486_Create(Self self, Self other);
void Object486_Collision0(Self self, Self other);
void Object486_Collision6(Self self, Self other);
void Object487_Create(Self self, Self other);
void Object490_Create(Self self, Self other);
void Object490_Alarm0(Self self, Self other);
void Object531_Create(Self self, Self other);
void Object532_Create(Self self, Self other);

}  // namespace handlers

namespace {

void PlaySound(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }
void PlayEither(const ConstantRef& a, const ConstantRef& b) { PlaySound(Choose(2) == 0 ? a : b); }

// Created at (x, y), held in `holder`'s variable 42.
Self MadeInto(Self holder, double x, double y, const ConstantRef& object) {
    Tmp made = CreateAt(x, y, object);
    Set(Var(holder, 42), made);
    return InstanceOf(made);
}

// Every instance the other value designates (a with-loop over other).
template <typename Body>
void WithOther(Self self, Self other, Body&& body) {
    if (other == nullptr) return;
    Tmp them = InstanceRef(other);
    WithValue(them.handle(), self, body);
}

// Object 36 or object 422, drawn just before the piece is made.
ConstantRef MixedPiece() { return Choose(2) == 0 ? Object<36>() : Object<422>(); }

// One piece of a smash, held in the counter's variable 42: its direction
// from (fx, fy) and a speed below 4.
void RammedPiece(Self counter, double x, double y, const ConstantRef& kind, double fx, double fy) {
    Self p = MadeInto(counter, x, y, kind);
    if (p != nullptr) SetReal(Var(p, vrt::kVarDirection), vrt::Builtin_point_direction(fx, fy, X(p), Y(p)));
    const double speed = Random(4);
    if (p != nullptr) SetReal(Var(p, vrt::kVarSpeed), speed);
}

double Pass(Self counter) { return Var(counter, 46).ToReal(); }

void Wreck(Self blocker, const ConstantRef& wreck) {
    if (blocker != nullptr) CreateAt(X(blocker), Y(blocker), wreck);
}

// The ramming object on a blocker: 16 passes of pieces, the crash sound of
// an intact blocker, the wreck, the blocker gone, the shake raised to 8.
void RammingSmash(Self self, Self other, int32_t blocker) {
    const bool row = blocker == 55 || blocker == 56;
    const bool intact = blocker == 55 || blocker == 57;
    if (row) {
        WithOther(self, other, [&](Self b, Self) {
            SetInt(Var(b, 46), 0);
            for (int k = 0; k < 16; ++k) {
                const double fx = X(b) + 16, fy = Y(b) - 8;
                if (intact) RammedPiece(b, X(b) + 2 * Pass(b), Y(b) + 4, Object<54>(), fx, fy);
                const ConstantRef kind = MixedPiece();
                RammedPiece(b, X(b) + 2 * Pass(b), Y(b) + 4, kind, fx, fy);
                AddInt(Var(b, 46), 1);
            }
            if (intact) PlayEither(Sound<22>(), Sound<23>());
        });
    } else if (other != nullptr) {
        Self b = other;
        SetInt(Var(self, 46), 0);
        for (int k = 0; k < 16; ++k) {
            const double fx = X(b) < X(self) ? X(b) + 8 : X(b) - 8, fy = Y(b) + 16;
            if (intact) {
                RammedPiece(self, X(b) + 3, Y(b) + 2 * Pass(self), Object<54>(), fx, fy);
                const ConstantRef kind = MixedPiece();
                RammedPiece(self, X(b), Y(b) + 2 * Pass(self), kind, fx, fy);
            } else {
                const ConstantRef kind = MixedPiece();
                RammedPiece(self, X(b) + 3, Y(b) + 2 * Pass(self), kind, fx, fy);
            }
            AddInt(Var(self, 46), 1);
        }
        if (intact) PlayEither(Sound<22>(), Sound<23>());
    }
    Wreck(other, row ? Object<482>() : Object<483>());
    WithOther(self, other, [&](Self b, Self) { Destroy(b); });
    if (LtInt(Global(70), 8)) SetInt(Global(70), 8);
}

// The flung door on an intact blocker: the damaged form in its place first,
// then 16 pieces of object 54, the crash sound and the blocker gone.
void DoorSmash(Self self, Self other, int32_t blocker) {
    const bool row = blocker == 55;
    if (other != nullptr) CreateAt(X(other), Y(other), row ? Object<56>() : Object<58>());
    WithOther(self, other, [&](Self b, Self door) {
        SetInt(Var(b, 46), 0);
        for (int k = 0; k < 16; ++k) {
            Self p = row ? MadeInto(b, X(b) + 2 * Pass(b), Y(b) + 2, Object<54>())
                         : MadeInto(b, X(b) + 2, Y(b) + 2 * Pass(b), Object<54>());
            const double r = Random(20);
            const double direction = row ? 260 + r : (X(b) < X(door) ? 170 + r : -10 + r);
            if (p != nullptr) SetReal(Var(p, vrt::kVarDirection), direction);
            const double speed = 1 + Random(3);
            if (p != nullptr) SetReal(Var(p, vrt::kVarSpeed), speed);
            AddInt(Var(b, 46), 1);
        }
        PlayEither(Sound<22>(), Sound<23>());
        Destroy(b);
    });
}

// The victim of the hazard patch replaced by a burst moving its way.
void Consumed(Self self, Self other, int32_t facing) {
    WithOther(self, other, [&](Self v, Self) {
        Self burst = MadeInto(v, X(v), Y(v), Object<490>());
        if (burst != nullptr) Set(Var(burst, vrt::kVarDirection), Var(v, facing));
        Destroy(v);
    });
}

// A particle (object 487) at self's place, held in variable 42, thrown in a
// random direction at 2 to 5 and slowed by friction 0.15.
void ThrowParticle(Self self) {
    Self p = MadeInto(self, X(self), Y(self), Object<487>());
    const double direction = Random(360);
    if (p != nullptr) SetReal(Var(p, vrt::kVarDirection), direction);
    const double speed = Random(3) + 2;
    if (p != nullptr) {
        SetReal(Var(p, vrt::kVarSpeed), speed);
        SetReal(Var(p, vrt::kVarFriction), 0.15);
    }
}

// Scatter: while a fresh draw below n exceeds the count, one object 568 in
// the square of side s below and right of self.
void Scatter(Self self, int32_t n, int32_t s) {
    for (int32_t i = 0; Random(n) > i; ++i) {
        const double dy = Random(s);
        const double dx = Random(s);
        CreateAt(X(self) + dx, Y(self) + dy, Object<568>());
    }
}

}  // namespace

void SwingingObjectKnockOffHandler(Self self, Self other, int32_t dx, int32_t tx, int32_t angle, int32_t shake) {
    if (self == nullptr || other == nullptr) return;
    Self door = MadeInto(self, X(other) + dx, Y(other), Object<484>());
    if (door != nullptr) {
        SetReal(Var(door, vrt::kVarDirection), vrt::Builtin_point_direction(X(self), Y(self), X(other) + tx, Y(other)));
        SetInt(Var(door, vrt::kVarSpeed), 2);
        SetInt(Var(door, vrt::kVarImageAngle), angle);
    }
    WithOther(self, other, [&](Self leaf, Self) { Destroy(leaf); });
    if (shake == 0) return;
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    PlaySound(Sound<53>());
    SetInt(Global(70), 16);
}

void ObstacleSmashHandler(Self self, Self other, int32_t ramming, int32_t blocker) {
    if (self == nullptr) return;
    if (ramming != 0) RammingSmash(self, other, blocker);
    else DoorSmash(self, other, blocker);
}

namespace handlers {

void Object481_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Global(69), 0);
    SetInt(Var(self, 63), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, vrt::kVarVSpeed), 12);
    WithObject(Object<31>(), self, [](Self leaf, Self) { SetInt(Var(leaf, vrt::kVarImageAngle), 0); });
    WithObject(Object<173>(), self, [](Self leaf, Self) { SetInt(Var(leaf, vrt::kVarImageAngle), 0); });
    SetInt(Var(self, vrt::kVarImageAngle), 270);
    SetInt(Var(self, vrt::kVarImageYScale), 2);
    PlaySound(Sound<54>());
    SetInt(Var(self, 445), 0);
    vrt::Builtin_PlayMusic(slice::StoreName(U"\\Track20.mp3"));
    SetInt(Var(self, 446), 0);
    SetInt(Var(self, 13), 0);
    SetInt(Var(self, 370), 5);
    SetInt(Var(self, 447), 90);
    SetInt(Var(self, 566), 2);
    WithObject(Object<1>(), self, [](Self level, Self) {
        {
            Tmp vx = slice::View0(vrt::Builtins().view_xview);
            Set(Var(level, 115), vx);
            Tmp vy = slice::View0(vrt::Builtins().view_yview);
            Set(Var(level, 116), vy);
        }
        CreateAt(X(level), Y(level), Object<69>());
        Tmp vx = slice::View0(vrt::Builtins().view_xview);
        Set(vx, Var(level, 115));
        Tmp vy = slice::View0(vrt::Builtins().view_yview);
        Set(vy, Var(level, 116));
        Destroy(level);
    });
    {
        Tmp persistent = Field(Object<44>(), vrt::kVarPersistent);
        Set(Var(self, 56), persistent);
        SetInt(persistent, 0);
    }
    SetInt(Var(self, 371), 0);
    // Object 69's variable 64 goes to 0 once global 584 is 1.
    WriteCheckpoint(CheckpointFileName(), [] {
        Tmp held = Field(Object<69>(), 64);
        SetInt(held, 0);
    });
    {
        Tmp held = Field(Object<69>(), 64);
        SetInt(held, 180);
        Tmp persistent = Field(Object<44>(), vrt::kVarPersistent);
        Set(persistent, Var(self, 56));
    }
}

void Object486_Create(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, 65), 0);
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    ThrowParticle(self);
}

void Object486_Collision0(Self self, Self other) { Consumed(self, other, 43); }

void Object486_Collision6(Self self, Self other) {
    if (self == nullptr || other == nullptr) return;
    if (Equal(Var(other, vrt::kVarObjectIndex), Object<162>())) return;
    Consumed(self, other, vrt::kVarDirection);
}

void Object487_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarImageSpeed), Random(0.2) + 0.3);
    SetReal(Var(self, vrt::kVarImageXScale), Random(1) + 1);
    SetReal(Var(self, vrt::kVarImageYScale), 1 + Random(1));
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    const int32_t pick = Choose(3);
    Set(Var(self, vrt::kVarSpriteIndex), pick == 0 ? Sprite<847>() : pick == 1 ? Sprite<848>() : Sprite<849>());
    SetInt(Var(self, 399), vrt::Builtin_sprite_get_number(Var(self, vrt::kVarSpriteIndex).ToSpriteHandle()));
}

void Object490_Create(Self self, Self) {
    if (self == nullptr) return;
    SetReal(Var(self, vrt::kVarDirection), Random(360));
    SetInt(Var(self, vrt::kVarSpeed), 2);
    SetReal(Var(self, vrt::kVarImageSpeed), 0.25);
    SetReal(Var(self, 126), Random(8) - 4);
    {
        Tmp alarm = Element(Var(self, vrt::kVarAlarm), 0u);
        SetInt(alarm, 200);
    }
    for (int k = 0; k < 30; ++k) {
        ThrowParticle(self);
    }
    PlaySound(Sound<56>());
}

void Object490_Alarm0(Self self, Self) {
    if (self == nullptr) return;
    Self made = MadeInto(self, X(self), Y(self), Object<494>());
    if (made != nullptr) Set(Var(made, vrt::kVarImageAngle), Var(self, vrt::kVarDirection));
    Destroy(self);
}

void Object531_Create(Self self, Self) {
    if (self != nullptr) Scatter(self, 3, 32);
}

void Object532_Create(Self self, Self) {
    if (self != nullptr) Scatter(self, 7, 96);
}

}  // namespace handlers
}  // namespace vgame
