// The stages of the object-183 actor: the vulnerable stage (object 185:
// struck by a player facing it, it breaks into the recovering stage or, at
// the last hit, into the waking walker with two pieces and a spray) and the
// waking walker (object 187: it steps aside into a dialogue with the player
// frozen, walks, and finishes into object 232 when the player reaches it).
#include "vgame/HitBurst.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame::handlers {

namespace {

constexpr int32_t kHitsNeeded = 88, kFacing = 43, kSprayDirection = 71;

double PlayerField(int32_t n) {
    Tmp v = Field(Object<44>(), n);
    return v->ToReal();
}
bool PlayerShows(const ConstantRef& sprite) {
    Tmp shown = Field(Object<44>(), vrt::kVarSpriteIndex);
    return Equal(shown, sprite);
}
bool Shows(Self s, const ConstantRef& sprite) { return Equal(Var(s, vrt::kVarSpriteIndex), sprite); }
void Play(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }
double DirectionFromPlayer(Self s) {
    return vrt::Builtin_point_direction(PlayerField(vrt::kVarX), PlayerField(vrt::kVarY), X(s), Y(s));
}

// The replacement's spray along its variable 71 (away from the player): four
// pieces of group 1, group 2 twice and then on while a fresh 2 + random(3)
// exceeds the passes made (at most five), three of group 3.
void ReplacementSpray(Self replacement) {
    SetReal(Var(replacement, kSprayDirection), DirectionFromPlayer(replacement));
    for (int k = 0; k < 4; ++k) burst::Pass(replacement, kSprayDirection, 1);
    burst::Pass(replacement, kSprayDirection, 2);
    for (int k = 1; Random(3) + 2 > k; ++k) burst::Pass(replacement, kSprayDirection, 2);
    for (int k = 0; k < 3; ++k) burst::Pass(replacement, kSprayDirection, 3);
}

// A piece of object 591 (the last hit's remains) into variable 212.
Self Remains(Self self, const ConstantRef& sprite) {
    Tmp made = CreateAt(X(self), Y(self), Object<591>());
    Set(Var(self, 212), made);
    Self piece = InstanceOf(made);
    if (piece != nullptr) Set(Var(piece, vrt::kVarSpriteIndex), sprite);
    return piece;
}

// The player swap: every instance of `from` replaced by one of `to` at its
// place (into its 42) with its mask and ammunition, mode 1 and sprite 22;
// `frozen` 0 or 1 into variable 85 (-1: not set); the old one destroyed.
void SwapPlayers(Self self, const ConstantRef& from, const ConstantRef& to, int32_t frozen) {
    WithObject(from, self, [&](Self p, Self) {
        if (Self fresh = MakeInto42(p, X(p), Y(p), to)) {
            Set(Var(fresh, 58), Var(p, 58));
            SetInt(Var(fresh, 72), 1);
            Set(Var(fresh, vrt::kVarSpriteIndex), Sprite<22>());
            Set(Var(fresh, 49), Var(p, 49));
            if (frozen >= 0) SetInt(Var(fresh, 85), frozen);
        }
        Destroy(p);
    });
}

}  // namespace

void Object185_Step(Self self, Self) {
    if (self == nullptr || !PlayerShows(Sprite<18>())) return;
    SetInt(Global(56), 0);
    WithObject(Object<44>(), self, [](Self q, Self actor) {
        const double facing = Var(q, kFacing).ToReal();
        if (PlaceMeeting(q, actor, X(q) + vrt::Builtin_lengthdir_x(16, facing), Y(q) + vrt::Builtin_lengthdir_y(16, facing),
                         Object<185>().handle()))
            SetInt(Global(56), 1);
    });
    if (!EqInt(Global(56), 1)) return;
    Play(Sound<6>());
    Play(Sound<15>());
    SetInt(Global(70), 5);
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    const double px = X(self) + vrt::Builtin_lengthdir_x(14, angle + 135);
    const double py = Y(self) + vrt::Builtin_lengthdir_y(14, angle + 135);
    if (GeInt(Var(self, kHitsNeeded), 2)) {
        Self next = MakeInto42(self, px, py, Object<186>());
        SetReal(Var(next, vrt::kVarImageAngle), DirectionFromPlayer(next));
        Tmp fewer = Box(MinusInt(Var(self, kHitsNeeded), 1));
        Set(Var(next, kHitsNeeded), fewer);
        if (EqInt(Var(self, kHitsNeeded), 3)) {
            for (int k = 0; k < 16; ++k) {
                const double dy = Random(10);
                const double fy = Y(next) - 5 + dy;
                const double dx = Random(10);
                const double fx = X(next) - 5 + dx;
                Self fragment = MakeInto42(next, fx, fy, Object<189>());
                SetReal(Var(fragment, vrt::kVarDirection),
                        vrt::Builtin_point_direction(X(next), Y(next), X(fragment), Y(fragment)));
                const double speed = Random(1) + 1;
                SetReal(Var(fragment, vrt::kVarSpeed), speed);
            }
        }
        if (EqInt(Var(self, kHitsNeeded), 2)) Set(Var(next, vrt::kVarSpriteIndex), Sprite<370>());
    } else {
        if (Self walker = MakeInto42(self, px, py, Object<187>()))
            Set(Var(walker, vrt::kVarImageAngle), Var(self, vrt::kVarImageAngle));
        Self first = Remains(self, Sprite<1446>());
        const double a = Random(40);
        Tmp side = Field(Object<44>(), 84);
        const bool left = EqInt(side, 1);
        if (first != nullptr) SetReal(Var(first, vrt::kVarDirection), left ? angle + 70 + a : angle - 70 - a);
        const double speed1 = Random(1) + 2;
        if (first != nullptr) SetReal(Var(first, vrt::kVarSpeed), speed1);
        Self second = Remains(self, Sprite<1445>());
        const double b = Random(40);
        if (second != nullptr) SetReal(Var(second, vrt::kVarDirection), angle - 70 + b);
        const double speed2 = Random(0.5) + 1;
        if (second != nullptr) SetReal(Var(second, vrt::kVarSpeed), speed2);
    }
    WithValue(VarHandle(self, 42), self, [](Self replacement, Self) { ReplacementSpray(replacement); });
    Destroy(self);
}

void Object187_Step(Self self, Self other) {
    constexpr int32_t kDelay = 61;
    if (self == nullptr) return;
    SubInt(Var(self, kDelay), 1);
    if (LeInt(Var(self, kDelay), 0)) {
        if (!Exists(Object<68>())) AddReal(Var(self, vrt::kVarImageIndex), 0.15);
        if (Shows(self, Sprite<373>()) && GtInt(Var(self, vrt::kVarImageIndex), 8)) {
            ScriptValueInterface& angle = Var(self, vrt::kVarImageAngle);
            struct Aside {
                int32_t angle, dx, dy;
            };
            for (const Aside& a : {Aside{0, -10, -10}, Aside{90, -10, 10}, Aside{180, 10, 10}, Aside{270, 10, -10}})
                if (EqInt(angle, a.angle)) {
                    AddInt(Var(self, vrt::kVarX), a.dx);
                    AddInt(Var(self, vrt::kVarY), a.dy);
                }
            Set(Var(self, vrt::kVarSpriteIndex), Sprite<380>());
            SetInt(Var(self, vrt::kVarImageIndex), 0);
            SetInt(Var(self, 107), 1);
            SwapPlayers(self, Object<44>(), Object<67>(), 0);
            Tmp one = Int(1);
            RunScript(scripts::ShowDialogueLocalized, self, other, one);
        }
        SetInt(Var(self, vrt::kVarSpeed), 0);
        Tmp heading = Box(PlusInt(Var(self, vrt::kVarImageAngle), 90));
        Set(Var(self, vrt::kVarDirection), heading);
        if (Exists(Object<68>())) return;
        SwapPlayers(self, Object<67>(), Object<0>(), -1);
        if (Shows(self, Sprite<380>())) {
            ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
            if (GtInt(frame, 0) && LtInt(frame, 3)) SetReal(Var(self, vrt::kVarSpeed), 0.5);
            if (GtInt(frame, 5) && LtInt(frame, 9)) SetReal(Var(self, vrt::kVarSpeed), 0.5);
            if (GtInt(frame, 12)) SetReal(Var(self, vrt::kVarSpeed), 0.5);
        }
        const double heading2 = Var(self, vrt::kVarDirection).ToReal();
        if (GtInt(Var(self, vrt::kVarSpeed), 0) &&
            !PlaceFree(self, other, X(self) + vrt::Builtin_lengthdir_x(16, heading2),
                       Y(self) + vrt::Builtin_lengthdir_y(16, heading2)))
            AddInt(Var(self, vrt::kVarImageAngle), 10);
    }
    if (GtInt(Var(self, kDelay), -100)) return;
    const double d = vrt::Builtin_point_distance(X(self), Y(self), PlayerField(vrt::kVarX), PlayerField(vrt::kVarY));
    if (!(d < 14 && PlayerShows(Sprite<22>()))) return;
    // The text a music change would use is kept in a table of variable 557
    // that nothing reads: no music changes here.
    {
        ValueHandle& directory = vrt::Builtins().working_directory;
        ScriptString path = directory.value != nullptr ? vrt::StringOf(*directory.value) : ScriptString();
        Tmp table = Field(Var(self, 557), 558);
        SetString(table, path + U"\\Track19.mp3");
    }
    WithObject(Object<44>(), self, [](Self p, Self) { Destroy(p); });
    if (Self finish = MakeInto42(self, X(self), Y(self), Object<232>())) {
        Tmp turned = Box(PlusInt(Var(self, vrt::kVarImageAngle), 90));
        Set(Var(finish, vrt::kVarImageAngle), turned);
    }
    Destroy(self);
}

}  // namespace vgame::handlers
