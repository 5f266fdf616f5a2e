// The view follow of view 0, the kill and points awards, the kill spray and
// the strike test, each one body for every handler's row.
#include "StepProcedures.h"

#include "HitSprays.h"
#include "vgame/HitBurst.h"
#include "vgame/KillRules.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace steps {

namespace {

// Holds the shared bodies behind the step handlers: easing view 0 after an instance, booking
// points, throwing out kill pieces and testing whether a target is struck. The caller's row
// selects the variant, so the functions keep no state of their own. Results travel through
// numbered variables and globals instead: the view follow leaves its measurements in the instance,
// and the strike test passes the target in global 42 and its verdict in global 56. Those slots are
// overwritten on use, so a caller must read the verdict before another test runs.
double VarReal(Self s, int32_t n) { return Var(s, n).ToReal(); }
double View0Real(ValueHandle& array) {
    Tmp element = View0(array);
    return element->ToReal();
}

// P's variables 59 and 60: its distance and direction from the room centre.
void MeasureFromCentre(Self p) {
    vrt::BuiltinGlobals& g = vrt::Builtins();
    const double cx = g.room_width.value->ToReal() / 2;
    const double cy = g.room_height.value->ToReal() / 2;
    SetReal(Var(p, 59), vrt::Builtin_point_distance(X(p), Y(p), cx, cy));
    SetReal(Var(p, 60), vrt::Builtin_point_direction(cx, cy, X(p), Y(p)));
}

}  // namespace

void FollowView0(Self p, const FollowRow& row) {
    double tx = 0, ty = 0;
    switch (row.target) {
    case FollowTarget::Offset:
        SetInt(Var(p, 74), row.offset);
        tx = X(p) + VarReal(p, 74);
        ty = Y(p);
        break;
    case FollowTarget::Ahead:
        tx = X(p) + vrt::Builtin_lengthdir_x(24, VarReal(p, 43));
        ty = Y(p) + vrt::Builtin_lengthdir_y(24, VarReal(p, 43));
        break;
    case FollowTarget::Aim:
        tx = VarReal(p, 115);
        ty = VarReal(p, 116);
        break;
    case FollowTarget::TowardsCentre:
        MeasureFromCentre(p);
        // Variable 60 points from the centre to P, so 180 less points back. With P 200 pixels
        // right of the centre, 59 is 200 and 60 is 0, and the target lies 40 pixels left of P.
        tx = X(p) + vrt::Builtin_lengthdir_x(VarReal(p, 59) * 0.2, VarReal(p, 60) - 180);
        ty = Y(p) + vrt::Builtin_lengthdir_y(VarReal(p, 59) * 0.2, VarReal(p, 60) - 180);
        break;
    }
    vrt::BuiltinGlobals& g = vrt::Builtins();
    const double cx = View0Real(g.view_xview) + View0Real(g.view_wview) / 2;
    const double cy = View0Real(g.view_yview) + View0Real(g.view_hview) / 2;
    // A tenth of the remaining distance per call: a view 100 pixels off moves 10, then 9, then
    // 8.1, slowing as it nears a resting target. Both axes use this one measurement, taken before
    // either is moved.
    SetReal(Var(p, 80), vrt::Builtin_point_distance(cx, cy, tx, ty) * 0.1);
    SetReal(Var(p, 81), vrt::Builtin_point_direction(cx, cy, tx, ty));
    {
        Tmp vx = View0(g.view_xview);
        AddReal(vx, vrt::Builtin_lengthdir_x(VarReal(p, 80), VarReal(p, 81)));
    }
    {
        Tmp vy = View0(g.view_yview);
        AddReal(vy, vrt::Builtin_lengthdir_y(VarReal(p, 80), VarReal(p, 81)));
    }
    if (row.target != FollowTarget::TowardsCentre) MeasureFromCentre(p);
    Tmp angle = View0(g.view_angle);
    // Doubling the direction makes the roll vanish straight beside, above or below the centre and
    // change sign between neighbouring quadrants. At distance 400 and direction 45 the length is
    // 2.5 and the angle -2.5 degrees; at direction 135 it is 2.5.
    SetReal(angle, vrt::Builtin_lengthdir_y(VarReal(p, 59) * 0.00625, VarReal(p, 60) * 2));
}

namespace {

Tmp Term(Self s, const AwardTerm& term) {
    // Variable 0 is a valid choice; only a negative number selects the constant.
    return term.variable >= 0 ? Box(Var(s, term.variable)) : Int(term.constant);
}

}  // namespace

void AwardPoints(Self s, const AwardRow& row) {
    Tmp m = Term(s, row.m);
    Tmp scaled = Box(Times(Global(48), m));
    Tmp b = Term(s, row.b);
    Tmp points = Box(Plus(scaled, b));
    Tmp base = Term(s, row.c);
    // With kTakeoverAward and global 48 at 3, points are 600 + 3 x 400 = 1800, the base 600 and
    // the bonus 1200.
    Tmp bonus = Box(Minus(points, base));
    hits::BookKill(s, points, base, bonus);
    PushMessage(row.text);
}

// Redrawing the trail's bound favours middling lengths: the fourth piece passes in about two draws
// of three, the fifth in one of three, and a sixth cannot pass because the bound stays below 5.
void KillSpray(Self s, int32_t direction) {
    for (int k = 0; k < 8; ++k) burst::Pass(s, direction, 1);
    // The trail's bound is drawn again before every test, the first too.
    for (int k = 0; 2 + Random(3) > k; ++k) burst::Pass(s, direction, 2);
    for (int k = 0; k < 4; ++k) burst::Pass(s, direction, 3);
}

namespace {

// TraceLineForObjects over the 8 pixels ahead of the striker, in steps of 4,
// against objects 9 and 21: 0 when nothing stands there.
bool WallAhead(Self striker, Self target) {
    Tmp none = Undefined();
    Tmp b = Share(Object<21>().handle());
    Tmp a = Share(Object<9>().handle());
    Tmp step = Int(4);
    Tmp y2 = Real(Y(striker) + vrt::Builtin_lengthdir_y(8, Var(striker, 43).ToReal()));
    Tmp x2 = Real(X(striker) + vrt::Builtin_lengthdir_x(8, Var(striker, 43).ToReal()));
    Tmp y1 = Box(Var(striker, vrt::kVarY));
    Tmp x1 = Box(Var(striker, vrt::kVarX));
    Tmp hit = CallScript(scripts::TraceLineForObjects, striker, target, x1, y1, x2, y2, step, a, b, none);
    return !EqInt(hit, 0);
}

bool Strikes(Self striker, Self target, const StrikeRow& row) {
    if (!Equal(Var(striker, vrt::kVarSpriteIndex), Sprite<375>())) return false;
    const double facing = Var(striker, 43).ToReal();
    const double px = X(striker) + vrt::Builtin_lengthdir_x(row.reach, facing);
    const double py = Y(striker) + vrt::Builtin_lengthdir_y(row.reach, facing);
    // The line trace runs only once the reach has met the target. A blocked reach is not final, as
    // the touch in place below can still count.
    if (PlaceMeeting(striker, target, px, py, GlobalHandle(42)) && !(row.wallChecked && WallAhead(striker, target)))
        return true;
    return row.touchInPlace && PlaceMeeting(striker, target, X(striker), Y(striker), GlobalHandle(42));
}

// Every instance of object 594 touching the instance in global 42 sets the flag.
void ThrowablesTouching(Self target, bool destroyed) {
    WithObject(Object<594>(), target, [&](Self item, Self caller) {
        if (!PlaceMeeting(item, caller, X(item), Y(item), GlobalHandle(42))) return;
        SetInt(Global(56), 1);
        if (destroyed) Destroy(item);
    });
}

}  // namespace

void StrikeTest(Self target, const StrikeRow& row) {
    if (row.clearFlag) SetInt(Global(56), 0);
    // Must precede the tests below, which look for the instance named in global 42 and not for the
    // target argument.
    Set(Global(42), Var(target, vrt::kVarId));
    WithObject(Object<44>(), target, [&](Self striker, Self caller) {
        if (Strikes(striker, caller, row)) SetInt(Global(56), 1);
        // This reads the shared flag, not this striker's own result: once an earlier striker or
        // item has set it, later passes leave the throwables alone.
        if (row.extra == StrikeExtra::ThrowableDestroyed && EqInt(Global(56), 0)) ThrowablesTouching(caller, true);
    });
    // Outside the loop, so it also runs when no instance of object 44 exists.
    if (row.extra == StrikeExtra::ThrowableAfter) ThrowablesTouching(target, false);
}

}  // namespace steps
}  // namespace vgame
