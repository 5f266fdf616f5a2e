// Where the grid-path family walks on its own: a random free spot near a
// point (a random walk out of solid ground, then a grid path), and the
// reaction to a noise near the player (the hearing members get a target in
// sight of the player; the three with the shortest paths set off).
#include <atomic>

#include "vgame/Constants.h"
#include "vgame/GridWalks.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/Host.h"
#include "vrt/Maths.h"
#include "vrt/Operators.h"
#include "vrt/ValueList.h"

namespace vgame {
namespace {

// Bounds of the two searches the rules leave without one.
constexpr int kFreeSpotSteps = 10000;
// Counts extra draws for one member in one pass: with the first draw, up to 1001 points are tested
// before the member is skipped.
constexpr int kTargetRedraws = 1000;
std::atomic<bool> gFreeSpotWarned{false};
std::atomic<bool> gRedrawWarned{false};

// exchange hands back the old flag, so just the first caller sees false and logs, even if two
// threads arrive together.
void WarnOnce(std::atomic<bool>& warned, const char* message) {
    if (!warned.exchange(true)) vrt::RuntimeLog(vrt::kLogWarning, "%s", message);
}

// Takes the path value in argument 0 and the point in arguments 1 and 2. The free test and the
// search run at image scale 2; both scales end at 1, whatever they were before.
void WanderTo(Self self, Self other, const Args& args, double speed) {
    if (GeInt(Var(self, vrt::kVarPathIndex), 0)) walks::End(self, other);
    SetInt(Var(self, vrt::kVarImageXScale), 2);
    SetInt(Var(self, vrt::kVarImageYScale), 2);
    // Random(24) - 12 spreads the start over 12 pixels either way: a point at x 100 starts between
    // 88 and 112.
    double sx = args[1].ToReal() - 12 + Random(24);
    double sy = args[2].ToReal() - 12 + Random(24);
    int steps = 0;
    // A start that is already free takes no step. Otherwise the spot drifts up to 2 pixels per
    // axis each time, and as the steps add up it can end well away from the point.
    while (!PlaceFree(self, other, sx, sy) && steps < kFreeSpotSteps) {
        sx = sx + Random(4) - 2;
        sy = sy + Random(4) - 2;
        ++steps;
    }
    bool found = false;
    // The second test matters when the count has reached its limit: the 10000th step may itself
    // have landed on a free spot.
    if (steps < kFreeSpotSteps || PlaceFree(self, other, sx, sy)) {
        found = walks::Search(self, args.Handle(0), sx, sy);
    } else {
        WarnOnce(gFreeSpotWarned, "WanderToRandomFreeSpot: no free spot after 10000 steps; no walk");
    }
    if (found) walks::Start(self, other, args.Handle(0), speed);
    else SetInt(Var(self, 51), 0);
    SetInt(Var(self, vrt::kVarImageXScale), 1);
    SetInt(Var(self, vrt::kVarImageYScale), 1);
}

// The line runs from the given point to the hearer's stored target (variables 291 and 263), so the
// hearer's own position plays no part.
bool SightBlocked(Self hearer, double fromX, double fromY) {
    Tmp me = InstanceRef(hearer);
    Tmp none = Undefined();
    return vrt::Builtin_collision_line(&me.handle(), &none.handle(), fromX, fromY, Var(hearer, 291).ToReal(),
                                       Var(hearer, 263).ToReal(), Object<9>().value().ToObjectTable(), 1, 1);
}

void DrawTarget(Self hearer, double px, double py) {
    SetReal(Var(hearer, 291), px - 64 + Random(128));
    SetReal(Var(hearer, 263), py - 64 + Random(128));
}

// First pass over one family member: whether it hears the noise, its
// target and its path search (variable 82: 1 when a path was made).
void Retarget(Self member) {
    Tmp parent;
    vrt::Builtin_object_get_parent(parent.handle(), &VarHandle(member, vrt::kVarObjectIndex));
    const bool armedChild = !parent.handle().IsEmpty() && Equal(parent, Object<166>());
    // Comes before the skip below, so these members get variable 79 in rooms 118 and 119 although
    // they take no target.
    if (armedChild && (InRoom(Room<118>()) || InRoom(Room<119>()))) SetInt(Var(member, 79), 1);
    ScriptValueInterface& object = Var(member, vrt::kVarObjectIndex);
    if (Equal(object, Object<30>()) || armedChild || Equal(object, Object<354>()) || GtInt(Var(member, 51), 0)) {
        // Each way out of this method writes variable 82, so the later passes never act on a
        // result left from an earlier noise.
        SetInt(Var(member, 82), 0);
        return;
    }
    // The hearing radius. The test below is strictly greater, so a member exactly 300 pixels away
    // still hears.
    SetInt(Var(member, 129), EqInt(Global(58), 12) ? 100 : 300);
    Tmp pxv = Field(Object<44>(), vrt::kVarX), pyv = Field(Object<44>(), vrt::kVarY);
    const double px = pxv->ToReal(), py = pyv->ToReal();
    if (vrt::RealGreaterThanValue(vrt::Builtin_point_distance(X(member), Y(member), px, py), Var(member, 129)) ||
        Equal(Var(member, vrt::kVarSpriteIndex), Sprite<34>()) ||
        Equal(Var(member, vrt::kVarSpriteIndex), Sprite<1408>())) {
        SetInt(Var(member, 82), 0);
        return;
    }
    DrawTarget(member, px, py);
    int redraws = 0;
    while (SightBlocked(member, px, py)) {
        if (++redraws > kTargetRedraws) {
            WarnOnce(gRedrawWarned, "AssignWanderTargets: no target in sight after 1000 draws; member skipped");
            SetInt(Var(member, 82), 0);
            return;
        }
        DrawTarget(member, px, py);
    }
    // Only searches; the walk waits until the lengths of all members can be compared.
    const bool found = walks::Search(member, VarHandle(member, 122), Var(member, 291).ToReal(), Var(member, 263).ToReal());
    SetInt(Var(member, 82), found ? 1 : 0);
}

double PathLength(Self member) { return vrt::Builtin_path_get_length(walks::PathOf(VarHandle(member, 122))); }

}  // namespace

namespace scripts {

void WanderToRandomFreeSpot(Self self, Self other, const Args& args) { WanderTo(self, other, args, 2); }
void WanderToRandomFreeSpotFast(Self self, Self other, const Args& args) { WanderTo(self, other, args, 3); }

// Runs three passes over the family: search, collect the lengths, start. They can't be merged,
// because the three shortest are known only after the last search.
void AssignWanderTargets(Self self, Self /*other*/, const Args& /*args*/) {
    vrt::ValueList* list = vrt::ValueList::Create();
    Global(611).AssignList(list);
    WithObject(Object<6>(), self, [](Self member, Self) { Retarget(member); });
    WithObject(Object<6>(), self, [list](Self member, Self) {
        if (!vrt::Builtin_path_exists(walks::PathOf(VarHandle(member, 122))) || !EqInt(Var(member, 82), 1)) return;
        Tmp length = Real(PathLength(member));
        vrt::ValueList::PushBack(list, length.handle());
    });
    // Ascending, so cutting at index 3 keeps the shortest: 50, 80, 120, 200 becomes 50, 80, 120.
    vrt::ValueList::Sort(list, true);
    while (vrt::ValueList::Size(list) > 3) vrt::ValueList::Delete(list, 3);
    SetInt(Global(56), 0);
    Tmp shortest[3];
    for (int32_t k = 0; k < 3; ++k) {
        Tmp at = Int(k);
        shortest[k] = Tmp(vrt::ValueList::Get(list, at));
        // With fewer than three paths the list runs out, and the unused places hold undefined
        // instead of an empty handle.
        if (shortest[k].handle().IsEmpty()) shortest[k] = Undefined();
    }
    WithObject(Object<6>(), self, [&shortest](Self member, Self caller) {
        if (!EqInt(Var(member, 82), 1)) return;
        const double length = PathLength(member);
        bool ranked = false;
        // Members are matched by length, not identity, so equal lengths can match more than three:
        // with 50, 80, 80, 80 the list keeps 50, 80, 80 but four members match. The counter in
        // global 56 holds the starts to three.
        for (Tmp& s : shortest) ranked = ranked || vrt::RealEqualsValue(length, s);
        if (!ranked) return;
        if (LtInt(Global(56), 3)) {
            walks::End(member, caller);
            walks::Start(member, caller, VarHandle(member, 122), 2);
            // A value above 0 makes the first pass skip this member at the next noise.
            SetInt(Var(member, 51), 2);
        }
        AddInt(Global(56), 1);
    });
}

}  // namespace scripts
}  // namespace vgame
