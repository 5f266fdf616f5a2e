// The debris bursts thrown from a point of impact while the current mask
// (global 58) is 22 or 26: one skeleton of spray blocks (burst, ring, cone,
// specks) that every member runs, and each member's extra blocks. Every
// debris instance a block keeps goes into the target T first, and its
// motion is set through T: speed, friction, direction, image_angle. In every
// jittered position the offset of y is drawn before that of x.
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"

namespace vgame {
namespace {

constexpr int32_t kDebris = 117;  // T of members A, C and D
constexpr int32_t kFacing = 43;

class Spray {
public:
    // T is self's variable 117, or `local` when one is given.
    Spray(Self self, const Args& args, Tmp* local)
        : self_(self), local_(local), x_(args[0].ToReal()), y_(args[1].ToReal()) {}

    double X() const { return x_; }
    double Y() const { return y_; }

    // 18 of object 781 at the point, speed random(1) + 2, a random direction.
    void Burst() {
        for (int i = 0; i < 18; ++i) {
            Keep(CreateAt(x_, y_, Object<781>()));
            SetT(vrt::kVarSpeed, Random(1) + 2);
            SetT(vrt::kVarDirection, Random(360));
            AngleFromDirection();
        }
    }
    // 6 of object 784 jittered by 2, aimed out from the point.
    void Ring() { Jittered(Object<784>(), 6, 0, 0, 1, 2); }
    // 12 of object 783 jittered by 1, speed random(2) + 1 with friction 0.2,
    // within 45 degrees either side of the heading.
    void Cone(double heading) {
        for (int i = 0; i < 12; ++i) {
            const double dy = Random(2);
            const double dx = Random(2);
            Keep(CreateAt(x_ - 1 + dx, y_ - 1 + dy, Object<783>()));
            SetT(vrt::kVarSpeed, Random(2) + 1);
            SetT(vrt::kVarFriction, 0.2);
            const double spread = Random(90);
            SetT(vrt::kVarDirection, (heading - 45) + spread);
            AngleFromDirection();
        }
    }
    // Object 786 jittered by 7, not kept: while k < round(random(2)) + 2, the
    // bound drawn anew before every pass (so two to four passes).
    void Specks() {
        for (int k = 0; k < vrt::Builtin_round(Random(2)) + 2; ++k) {
            const double dy = Random(14);
            const double dx = Random(14);
            Tmp speck = CreateAt(x_ - 7 + dx, y_ - 7 + dy, Object<786>());
        }
    }
    // `count` of the object jittered by 2 around (x + ox, y + oy), speed
    // random(range) + base, aimed out from the point.
    void Jittered(const ConstantRef& object, int count, double ox, double oy, double range, double base) {
        for (int i = 0; i < count; ++i) {
            const double dy = Random(4);
            const double dx = Random(4);
            Keep(CreateAt(x_ + ox - 2 + dx, y_ + oy - 2 + dy, object));
            SetT(vrt::kVarSpeed, Random(range) + base);
            AimOut();
        }
    }
    // One of the object at (px, py), speed random(range) + base, aimed out.
    void AimedAt(const ConstantRef& object, double px, double py, double range, double base) {
        Keep(CreateAt(px, py, object));
        SetT(vrt::kVarSpeed, Random(range) + base);
        AimOut();
    }
    // `count` of the object at (px, py), speed random(1) + 1, direction
    // `from` + sign x random(40), image_angle alike.
    void Fan(const ConstantRef& object, int count, double px, double py, double from, double sign) {
        for (int i = 0; i < count; ++i) {
            Keep(CreateAt(px, py, object));
            SetT(vrt::kVarSpeed, Random(1) + 1);
            const double spread = Random(40);
            SetT(vrt::kVarDirection, from + sign * spread);
            AngleFromDirection();
        }
    }

    void Keep(Tmp&& created) { Set(T(), created); }
    void SetT(int32_t variable, double value) {
        Tmp field = Field(T(), variable);
        SetReal(field, value);
    }

private:
    ScriptValueInterface& T() { return local_ != nullptr ? local_->value() : Var(self_, kDebris); }
    void AimOut() {
        Tmp cy = Field(T(), vrt::kVarY);
        Tmp cx = Field(T(), vrt::kVarX);
        SetT(vrt::kVarDirection, vrt::Builtin_point_direction(x_, y_, cx->ToReal(), cy->ToReal()));
        AngleFromDirection();
    }
    void AngleFromDirection() {
        Tmp direction = Field(T(), vrt::kVarDirection);
        Tmp angle = Field(T(), vrt::kVarImageAngle);
        Set(angle, direction);
    }

    Self self_;
    Tmp* local_;
    double x_, y_;
};

bool MaskThrowsDebris() { return EqInt(Global(58), 22) || EqInt(Global(58), 26); }

// A loop while k < round(random(1)) + 1, the bound drawn anew before every
// pass (so one or two passes).
template <typename Body>
void OneOrTwo(Body&& body) {
    for (int k = 0; k < vrt::Builtin_round(Random(1)) + 1; ++k) body();
}

}  // namespace

namespace scripts {

// x, y, D, x2, y2, F1.
void SpawnDebrisBurstA(Self self, Self /*other*/, const Args& args) {
    if (!MaskThrowsDebris()) return;
    Spray s(self, args, nullptr);
    const double d = args[2].ToReal();
    s.Burst();
    s.Ring();
    s.Keep(CreateAt(args[3].ToReal(), args[4].ToReal(), Object<780>()));
    s.SetT(vrt::kVarImageAngle, d);
    s.Cone(d);
    s.Specks();
    if (Truth(args[5])) {
        s.Jittered(Object<788>(), 6, 0, 0, 1, 2);
        s.Jittered(Object<791>(), 5, 0, 0, 1, 2);
    }
}

// x, y, D, F2, x3, y3, D3, F1; T is a local of its own.
void SpawnDebrisBurstB(Self self, Self /*other*/, const Args& args) {
    if (!MaskThrowsDebris()) return;
    Tmp local = Undefined();
    Spray s(self, args, &local);
    const double d = args[2].ToReal();
    s.Burst();
    s.Ring();
    s.Cone(d);
    s.Specks();
    if (Truth(args[7])) {
        s.Jittered(Object<788>(), 6, vrt::Builtin_lengthdir_x(23, d - 180), vrt::Builtin_lengthdir_y(23, d - 180), 1,
                   2);
    }
    if (Truth(args[3])) s.Fan(Object<791>(), 5, args[4].ToReal(), args[5].ToReal(), args[6].ToReal() - 20, 1);
    if (Truth(Var(self, 551))) s.Fan(Object<790>(), 8, s.X(), s.Y(), d - 20, -1);
}

// x, y, D, F3, F4: the cone heads a random way; the extra blocks start 23
// pixels behind the impact.
void SpawnDebrisBurstC(Self self, Self /*other*/, const Args& args) {
    if (!MaskThrowsDebris()) return;
    Spray s(self, args, nullptr);
    const double d = args[2].ToReal();
    const double px = s.X() + vrt::Builtin_lengthdir_x(23, d - 180);
    const double py = s.Y() + vrt::Builtin_lengthdir_y(23, d - 180);
    s.Burst();
    s.Ring();
    SetReal(Var(self, kFacing), Random(360));
    s.Cone(Var(self, kFacing).ToReal());
    s.Specks();
    if (Truth(args[4])) OneOrTwo([&] { s.AimedAt(Object<791>(), px, py, 1, 1); });
    if (Truth(args[3])) {
        if (vrt::Builtin_round(Random(1)) != 0) {
            OneOrTwo([&] { s.AimedAt(Object<789>(), px, py, 0.5, 1); });
        } else {
            for (int i = 0; i < 6; ++i) s.AimedAt(Object<788>(), px, py, 1, 2);
        }
    }
}

// x, y, D, F5: the cone heads along D; always one object 782 along D.
void SpawnDebrisBurstD(Self self, Self /*other*/, const Args& args) {
    if (!MaskThrowsDebris()) return;
    Spray s(self, args, nullptr);
    const double d = args[2].ToReal();
    s.Burst();
    s.Ring();
    SetReal(Var(self, kFacing), d);
    s.Cone(Var(self, kFacing).ToReal());
    s.Specks();
    if (Truth(args[3])) s.Fan(Object<790>(), 8, s.X(), s.Y(), d - 20, -1);
    s.Keep(CreateAt(s.X(), s.Y(), Object<782>()));
    s.SetT(vrt::kVarDirection, d);
    s.SetT(vrt::kVarSpeed, Random(1) + 1);
}

}  // namespace scripts
}  // namespace vgame
