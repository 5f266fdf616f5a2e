// The player's body (object 26) and the trigger pull (object 53): both ease
// view 0 towards a point between the instance and the room centre and tilt
// it by where the instance lies; the body first stops on solids and sprays
// once at rest, the trigger pull hands the trigger to its controller form
// and brings the gun back to the ready frame.
#include <functional>

#include "vgame/Constants.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vgame/ViewFollow.h"
#include "vrt/Maths.h"

namespace vgame {
namespace handlers {

void Object26_Step(Self self, Self other);
void Object53_Step(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kSprayDirection = 43, kSprayed = 112, kSpatterDistance = 279;

double Get(Self self, int32_t n) { return Var(self, n).ToReal(); }
bool Shows(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }
bool FrameIs(Self self, int32_t frame) { return EqInt(Var(self, vrt::kVarImageIndex), frame); }

// The rest sprays' count loop: pass k runs while a fresh random(n) + b
// exceeds k.
void Passes(double n, double b, const std::function<void()>& pass) {
    Repeat([&] { return Real(Random(n) + b); }, pass);
}

// A spatter (object 16) at distance `length` along image_angle, jittered by
// up to 2 pixels either way (the y jitter drawn first).
void Spatter(Self body, double length) {
    const double angle = Get(body, vrt::kVarImageAngle);
    const double ry = Random(4);
    const double y = Y(body) + vrt::Builtin_lengthdir_y(length, angle) - 2 + ry;
    const double rx = Random(4);
    const double x = X(body) + vrt::Builtin_lengthdir_x(length, angle) - 2 + rx;
    CreateAt(x, y, Object<16>());
}

// A spray row: its condition, count loop, direction D into variable 43,
// distance and the spray's image_angle A (worked out after the creation).
struct SprayRow {
    bool (*holds)(Self);
    double n, b;
    double (*direction)(Self);
    double length;
    double (*angle)(Self);
};

double Angle(Self s) { return Get(s, vrt::kVarImageAngle); }
double Mirror(Self s) { return Get(s, vrt::kVarImageYScale); }
double Saved(Self s) { return Get(s, kSprayDirection); }

const SprayRow kSprayRows[] = {
    {[](Self s) { return Shows(s, Sprite<136>()); }, 3, 2, [](Self s) { return Angle(s) + Mirror(s) * 12; }, 19,
     [](Self) { return Random(360); }},
    {[](Self s) { return Shows(s, Sprite<10>()) && (FrameIs(s, 6) || EqInt(Var(s, vrt::kVarImageAngle), 13)); }, 3, 2,
     [](Self s) { return Angle(s) - 2 + Random(4); }, 24, [](Self s) { return Saved(s) - 35 + Random(70); }},
    {[](Self s) { return Shows(s, Sprite<10>()) && FrameIs(s, 14); }, 3, 2,
     [](Self s) { return Angle(s) + (Random(4) + 2) * Mirror(s); }, 24, [](Self s) { return Saved(s) - Random(50); }},
    {[](Self s) { return Shows(s, Sprite<10>()) && FrameIs(s, 12); }, 3, 2,
     [](Self s) { return Angle(s) - 2 + Random(4); }, 24, [](Self s) { return Saved(s) - 70 + Random(140); }},
    {[](Self s) { return Shows(s, Sprite<49>()) && FrameIs(s, 2); }, 3, 2,
     [](Self s) { return Angle(s) + Mirror(s) * 12; }, 15,
     [](Self s) { return Angle(s) + 90 * Mirror(s) - 20 + Random(60); }},
    {[](Self s) { return Shows(s, Sprite<49>()) && FrameIs(s, 3); }, 3, 2,
     [](Self s) { return Angle(s) - 2 + Random(4); }, 19, [](Self s) { return Saved(s) - 30 + Random(60); }},
    {[](Self s) { return Shows(s, Sprite<63>()) && FrameIs(s, 2); }, 3, 2,
     [](Self s) { return Angle(s) + Mirror(s) * 12; }, 19, [](Self) { return Random(360); }},
};

// The sprays of a body coming to rest, by its pose: spatter rows first, then
// the spray rows, each in its order.
void RestSprays(Self body) {
    const double pool = Get(body, kSpatterDistance);
    if (Shows(body, Sprite<10>())) Passes(2, 1, [&] { Spatter(body, 24); });
    if (Shows(body, Sprite<63>())) Passes(2, 1, [&] { Spatter(body, 6); });
    if (Shows(body, Sprite<49>()) || Shows(body, Sprite<841>())) Passes(2, 2, [&] { Spatter(body, pool); });
    if (Shows(body, Sprite<124>())) Passes(2, 2, [&] { Spatter(body, pool); });
    for (const SprayRow& row : kSprayRows) {
        if (!row.holds(body)) continue;
        Passes(row.n, row.b, [&] {
            SetReal(Var(body, kSprayDirection), row.direction(body));
            const double d = Saved(body);
            Self spray = MakeInto42(body, X(body) + vrt::Builtin_lengthdir_x(row.length, d),
                                    Y(body) + vrt::Builtin_lengthdir_y(row.length, d), Object<32>());
            const double angle = row.angle(body);
            if (spray != nullptr) SetReal(Var(spray, vrt::kVarImageAngle), angle);
        });
    }
}

}  // namespace

namespace handlers {

void Object26_Step(Self self, Self other) {
    controls::Blockers(self, other, true);
    if (!PlaceFree(self, other, X(self), Y(self))) SetInt(Var(self, vrt::kVarSpeed), 0);
    controls::Blockers(self, other, false);
    if (EqInt(Var(self, vrt::kVarSpeed), 0) && EqInt(Var(self, kSprayed), 0)) {
        SetInt(Var(self, kSprayed), 1);
        SetReal(Var(self, kSpatterDistance), Random(24));
        RestSprays(self);
    }
    if (InRoom(Room<112>())) {
        SetInt(Var(self, 87), 1);
        return;
    }
    // The trigger pull's view rule, with the body's steeper tilt.
    FollowWithView0(self, 0);
    Tmp tilt = View0(vrt::Builtins().view_angle);
    SetReal(tilt, vrt::Builtin_lengthdir_y(Get(self, 59) * 0.01, Get(self, 60) * 2));
}

void Object53_Step(Self self, Self other) {
    if (EqInt(Global(19), 1)) RunScript(scripts::UseHeldItemWithScoreOnTrigger, self, other);
    FollowWithView0(self, 0);
    if (LtInt(Var(self, vrt::kVarImageIndex), 3)) AddReal(Var(self, vrt::kVarImageIndex), 0.25);
}

}  // namespace handlers
}  // namespace vgame
