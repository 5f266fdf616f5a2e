// The body a killed enemy leaves (object 12): it stops against solid
// things, plays its death animation by its sprite, bleeds pools (object 16)
// and spatter (object 32), and at last stamps its picture into the stain
// layer (the surface of global 128) and goes; the picture stays.
#include <functional>

#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/ObjectManager.h"

namespace vgame {
namespace handlers {

// Runs a dead body's step: it halts the body at an obstacle, then picks a routine by the current
// sprite, and sprites without their own routine go to GeneralRule. Body is a thin view of the
// instance, and progress lives in the instance's variables: 112 marks that the one-time blood was
// made, 245 counts the bleeding down and 61 holds the rest time. Blood has to be spawned before
// the stamp, and StampCheck, tried again on later steps until its conditions hold, is where a body
// leaves the game.
void Object12_Step(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kSpatterDirection = 43;
constexpr int32_t kRestTimer = 61;
// Set to 1 once the one-time pools and spatter exist. GeneralRule and several sprite routines
// share it, so clearing it would make them spawn again.
constexpr int32_t kSpawned = 112;
constexpr int32_t kBleeding = 245;
// Drawn once from 0 to 24 when the body comes to rest, so the pools that read it lie at one common
// distance.
constexpr int32_t kPoolDistance = 279;

// Built anew for each step and owning nothing. Its methods are const because they change the
// instance behind self_, not this object.
class Body {
public:
    Body(Self self, Self other) : self_(self), other_(other) {}

    double Get(int32_t n) const { return Var(self_, n).ToReal(); }
    double X() const { return Get(vrt::kVarX); }
    double Y() const { return Get(vrt::kVarY); }
    double Angle() const { return Get(vrt::kVarImageAngle); }
    double YScale() const { return Get(vrt::kVarImageYScale); }
    ScriptValueInterface& Frame() const { return Var(self_, vrt::kVarImageIndex); }

    // Chance 1 in n: round(random(n)) = 2.
    static bool Chance(double n) { return vrt::Builtin_round(Random(n)) == 2; }

    // The body drawn with its shadow into the stain layer and removed, when
    // the layer exists and no pool touches the body.
    void StampCheck() const {
        if (!vrt::Builtin_surface_exists(Global(128).GetSurface())) return;
        Tmp me = InstanceRef(self_);
        Tmp caller = other_ != nullptr ? InstanceRef(other_) : Undefined();
        ValueHandle pool = Object<16>().handle();
        // Touching a pool only postpones the stamp, since the callers come back here on later
        // steps.
        if (vrt::Builtin_place_meeting(&me.handle(), &caller.handle(), X(), Y(), &pool)) return;
        Tmp flag = Int(1);
        Tmp surface = Share(GlobalHandle(128));
        RunScript(scripts::StampOntoSurfaceAndRemove, self_, other_, surface, flag);
    }
    // Adds 0.15 per step until the frame reaches the limit, then starts again at 0. With 7.3 the
    // cycle takes about 50 steps.
    void LoopBelow(double a) const {
        if (LtReal(Frame(), a)) {
            AddReal(Frame(), 0.15);
        } else {
            SetInt(Frame(), 0);
        }
    }
    // Once the frame has reached the limit it stays there, and each further call tries the stamp.
    void PlayOutBelow(double b, double rate = 0.15) const {
        if (LtReal(Frame(), b)) {
            AddReal(Frame(), rate);
        } else {
            StampCheck();
        }
    }
    // A new instance of `object` at (x, y); null when it could not be made.
    Self Make(const ConstantRef& object, double x, double y, bool store) const {
        Tmp made;
        vrt::CreateInstanceAt(made.handle(), x, y, object.value().ToObjectTable());
        // Variable 42 is written even when nothing was made; callers learn of that from the null
        // return.
        if (store) Set(Var(self_, 42), made);
        return made.handle().value != nullptr ? made->ToInstance() : nullptr;
    }
    Self MakeAt(const ConstantRef& object, double length, double direction, bool store) const {
        const double x = X() + vrt::Builtin_lengthdir_x(length, direction);
        const double y = Y() + vrt::Builtin_lengthdir_y(length, direction);
        return Make(object, x, y, store);
    }
    // A spatter at `length` along variable 43; its angle is worked out after
    // it is made.
    void Spatter(double length, const std::function<double()>& angle) const {
        Self made = MakeAt(Object<32>(), length, Get(kSpatterDirection), true);
        // The angle is computed even if no instance was made, so the number of random draws does
        // not depend on success.
        const double a = angle();
        if (made != nullptr) SetReal(Var(made, vrt::kVarImageAngle), a);
    }
    // A spray at `length` along the body's own angle, stored, angle as given.
    void Spray(double length, const std::function<double()>& angle) const {
        Self made = MakeAt(Object<32>(), length, Angle(), true);
        const double a = angle();
        if (made != nullptr) SetReal(Var(made, vrt::kVarImageAngle), a);
    }
    // Passes k = 0, 1 ... while a fresh random(n) + c > k.
    static void RandomRepeat(double n, double c, const std::function<void()>& pass) {
        // The random number is drawn anew for each test. With n = 2 and c = 1, passes 0 and 1
        // practically always run, pass 2 runs half the time and pass 3 cannot, giving 2 or 3
        // passes. With n = 3 and c = 2 there are 3 to 5.
        for (int k = 0; Random(n) + c > k; ++k) pass();
    }
    double AngleJitter() const { return Angle() - 2 + Random(4); }

    Self self_;
    Self other_;
};

bool SpriteIs(Self self, const ConstantRef& sprite) { return Equal(Var(self, vrt::kVarSpriteIndex), sprite); }

template <int... N>
bool SpriteIn(Self self) {
    // True if the sprite equals one of the listed numbers; the comparison stops at the first
    // match.
    return (SpriteIs(self, Sprite<N>()) || ...);
}

void OneTimePoolsAndSpatter(const Body& b) {
    Self self = b.self_;
    // Places pools along the body's angle, shifted by up to 2 pixels. The length is asked for on
    // each pass, and without jitterY the y coordinate gets no shift.
    auto pools = [&](double n, double c, const std::function<double()>& length, bool jitterY) {
        Body::RandomRepeat(n, c, [&] {
            const double l = length();
            const double jy = jitterY ? Random(4) - 2 : 0;
            const double jx = Random(4) - 2;
            b.Make(Object<16>(), b.X() + vrt::Builtin_lengthdir_x(l, b.Angle()) + jx,
                   b.Y() + vrt::Builtin_lengthdir_y(l, b.Angle()) + jy, false);
        });
    };
    auto poolDistance = [&] { return b.Get(kPoolDistance); };
    if (SpriteIn<10, 12, 635, 636>(self)) pools(2, 1, [] { return 24.0; }, true);
    if (SpriteIn<63>(self)) pools(2, 1, [] { return 6.0; }, true);
    if (SpriteIn<265, 631, 267, 632>(self)) pools(2, 2, poolDistance, true);
    if (SpriteIn<264, 815, 814, 630, 266, 633>(self)) pools(2, 2, poolDistance, true);
    if (SpriteIn<132, 131, 130>(self)) pools(2, 1, [] { return 2.0; }, false);

    // A live reference to variable 43, not a copy, so the angle functions below see the direction
    // that was just written.
    ScriptValueInterface& v43 = Var(self, kSpatterDirection);
    auto group = [&](const std::function<double()>& direction, double length, const std::function<double()>& angle) {
        Body::RandomRepeat(3, 2, [&] {
            // The direction must be stored first, because Spatter reads variable 43 for the
            // position and the angle function may read it again.
            SetReal(v43, direction());
            b.Spatter(length, angle);
        });
    };
    // Gives an angle centred on variable 43: a spread of 60 means up to 30 degrees either side.
    // The inner function copies spread because it is called after the outer one has returned.
    auto around = [&](double spread) { return [&, spread] { return v43.ToReal() - spread / 2 + Random(spread); }; };
    auto jitter = [&] { return b.AngleJitter(); };
    ScriptValueInterface& frame = b.Frame();
    if (SpriteIs(self, Sprite<236>())) {
        Body::RandomRepeat(3, 2, [&] {
            SetReal(v43, b.Angle());
            Self made = b.Make(Object<32>(), b.X(), b.Y(), true);
            const double a = Random(360);
            if (made != nullptr) SetReal(Var(made, vrt::kVarImageAngle), a);
        });
    }
    if (SpriteIs(self, Sprite<154>())) group(jitter, 24, around(200));
    // The frame tells which pose the body landed in, and each pose has its wound at a different
    // distance and angle.
    if (SpriteIs(self, Sprite<169>()) && EqInt(frame, 0)) group(jitter, 20, around(60));
    if (SpriteIs(self, Sprite<169>()) && EqInt(frame, 1)) {
        group([&] { return b.Angle() - 26 + Random(52); }, 6, around(60));
        group([&] { return b.Angle() - 16 + Random(32); }, 16, around(60));
    }
    if (SpriteIs(self, Sprite<10>()) && (EqInt(frame, 6) || EqInt(Var(self, vrt::kVarImageAngle), 13)))
        group(jitter, 24, around(70));
    // Multiplying by the y scale mirrors the offset for a flipped body: 0 to 4 degrees at scale 1
    // becomes 0 to -4 at scale -1.
    if (SpriteIs(self, Sprite<10>()) && EqInt(frame, 14))
        group([&] { return b.Angle() + Random(4) * b.YScale(); }, 24, [&] { return v43.ToReal() - Random(50); });
    if (SpriteIs(self, Sprite<10>()) && EqInt(frame, 12)) group(jitter, 24, around(140));
    if (SpriteIs(self, Sprite<131>()) && EqInt(frame, 3)) group(jitter, 8, around(60));
    // For scale 1 and angle 0 the spatter sits 15 pixels out at direction 12 and is turned between
    // 70 and 130. At scale -1 the direction is -12 and the range -110 to -50.
    if (SpriteIs(self, Sprite<265>()) && EqInt(frame, 2))
        group([&] { return b.YScale() * 12 + b.Angle(); }, 15,
              [&] { return 90 * b.YScale() + b.Angle() - 20 + Random(60); });
    if (SpriteIs(self, Sprite<265>()) && EqInt(frame, 3)) group(jitter, 19, around(60));
    if (SpriteIs(self, Sprite<63>()) && EqInt(frame, 2))
        group([&] { return b.YScale() * 12 + b.Angle(); }, 19, [] { return Random(360); });
}

void GeneralRule(const Body& b) {
    Self self = b.self_;
    // Waits for the body to stop, so that the blood lies where the body ends up, and happens once.
    if (EqInt(Var(self, vrt::kVarSpeed), 0) && EqInt(Var(self, kSpawned), 0)) {
        SetInt(Var(self, kSpawned), 1);
        // Must precede the call below, which reads this distance for some sprites.
        SetReal(Var(self, kPoolDistance), Random(24));
        OneTimePoolsAndSpatter(b);
    }
    // The rest time runs down even while the body moves, but the stamp also needs variable 112, so
    // a body that has not yet stopped is never stamped here.
    if (GtInt(Var(self, kRestTimer), 0)) {
        SubInt(Var(self, kRestTimer), 1);
    } else if (EqInt(Var(self, kSpawned), 1)) {
        b.StampCheck();
    }
}

}  // namespace

namespace handlers {

void Object12_Step(Self self, Self other) {
    const Body b(self, other);
    {
        Tmp me = InstanceRef(self);
        Tmp caller = other != nullptr ? InstanceRef(other) : Undefined();
        // The blockers count as solid just for this one test and are released straight after it,
        // whatever the result.
        vrt::SetBlockersSolid(&me.handle(), &caller.handle());
        if (!vrt::Builtin_place_free(&me.handle(), &caller.handle(), b.X(), b.Y()))
            SetInt(Var(self, vrt::kVarSpeed), 0);
        vrt::SetBlockersNonSolid(&me.handle(), &caller.handle());
    }
    ScriptValueInterface& bleeding = Var(self, kBleeding);
    ScriptValueInterface& frame = b.Frame();
    if (SpriteIs(self, Sprite<347>())) {
        // The first step with this sprite only lays the pool; bleeding and stamping begin on the
        // next.
        if (EqInt(Var(self, kSpawned), 0)) {
            b.MakeAt(Object<16>(), 19, b.Get(kSpatterDirection), false);
            SetInt(Var(self, kSpawned), 1);
            return;
        }
        // About one step in 25 adds a spatter while the bleeding counter lasts. The direction is
        // written first because Spatter places it along variable 43.
        if (Body::Chance(25) && GtInt(bleeding, 0)) {
            SetReal(Var(self, kSpatterDirection), b.YScale() * 12 + b.Angle());
            b.Spatter(19, [] { return Random(360); });
        }
        if (GtInt(bleeding, 0)) {
            SubInt(bleeding, 1);
            return;
        }
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        b.StampCheck();
        return;
    }
    if (SpriteIn<424, 1301>(self)) {
        // The automatic animation is switched off because the frame is advanced by hand below;
        // both together would play it too fast.
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        if (GtInt(bleeding, 0)) {
            SubInt(bleeding, 1);
            // The frames below 7.3 repeat while the body bleeds. Afterwards the animation goes on
            // from wherever the loop stood, up to 13, and then the stamp is tried.
            b.LoopBelow(7.3);
        } else {
            b.PlayOutBelow(13);
        }
        return;
    }
    if (SpriteIs(self, Sprite<495>())) {
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        if (GtInt(bleeding, 0)) {
            // This sprite counts down by 2, so a counter of 100 holds the picture for 50 steps.
            SubInt(bleeding, 2);
            return;
        }
        b.PlayOutBelow(6);
        if (Body::Chance(12)) b.Spray(21, [&] { return b.Angle() - 30 + Random(60); });
        return;
    }
    if (SpriteIs(self, Sprite<494>())) {
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        if (GtInt(bleeding, 0)) {
            SubInt(bleeding, 1);
            b.LoopBelow(3.3);
            if (Body::Chance(30)) b.Spray(22, [&] { return b.Angle() - 20 + Random(40); });
        } else {
            b.PlayOutBelow(9);
        }
        return;
    }
    if (SpriteIs(self, Sprite<1298>())) {
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        if (GtInt(bleeding, 0)) {
            SubInt(bleeding, 1);
            // Object 849 appears only in the early part of the bleeding, on about a third of the
            // steps. A counter starting at 100 gives 39 such steps, from 99 down to 61.
            if (GtInt(bleeding, 60) && Body::Chance(3)) b.MakeAt(Object<849>(), 21, b.Angle(), false);
            b.LoopBelow(7.3);
        } else if (LtInt(frame, 13)) {
            AddReal(frame, 0.15);
        }
        return;
    }
    if (SpriteIs(self, Sprite<493>())) {
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        b.PlayOutBelow(26);
        // The blood appears once, when the animation reaches frame 19, well before the stamp
        // becomes possible at 26.
        if (EqInt(Var(self, kSpawned), 0) && GeInt(frame, 19)) {
            SetReal(Var(self, kSpatterDirection), b.Angle() - b.YScale());
            b.MakeAt(Object<16>(), 7, b.Get(kSpatterDirection), false);
            SetInt(Var(self, kSpawned), 1);
            for (int i = 0; i < 5; ++i) {
                Self made = b.MakeAt(Object<32>(), 7, b.Get(kSpatterDirection) - 15, true);
                // Centred a quarter turn from the body's angle, on the side given by the y scale,
                // and spread 40 degrees either way: 50 to 130 for scale 1 and angle 0.
                const double a = 90 * b.YScale() + b.Angle() - 40 + Random(80);
                if (made != nullptr) SetReal(Var(made, vrt::kVarImageAngle), a);
            }
        }
        return;
    }
    if (SpriteIs(self, Sprite<1372>())) {
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        // Plays at 0.2 per step instead of the usual 0.15, with the blood due at frame 13 and the
        // stamp from 19.
        b.PlayOutBelow(19, 0.2);
        if (EqInt(Var(self, kSpawned), 0) && GeInt(frame, 13)) {
            SetReal(Var(self, kSpatterDirection), b.Angle());
            b.MakeAt(Object<16>(), 40, b.Get(kSpatterDirection), false);
            SetInt(Var(self, kSpawned), 1);
            for (int i = 0; i < 5; ++i) {
                Self made = b.MakeAt(Object<32>(), 45, b.Get(kSpatterDirection), true);
                const double a = b.Angle() - 40 + Random(80);
                if (made != nullptr) SetReal(Var(made, vrt::kVarImageAngle), a);
            }
        }
        return;
    }
    // Reached only by sprites without a routine above, since each of those returns.
    GeneralRule(b);
}

}  // namespace handlers
}  // namespace vgame
