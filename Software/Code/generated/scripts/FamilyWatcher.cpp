// The watcher (object 320): it walks straight while it shows sprite 560,
// turning at obstacles; a target within 120 pixels, not behind it, with a
// clear or see-through line is spotted: it stops, shows sprite 559, gives the
// dialogue once per level (global 107) and then turns to face the target,
// plays its alert frames and asks the level control to end the attempt once
// no text box is left.
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"

namespace vgame {
namespace {

constexpr int32_t kSeen = 56;  // 1 unseen, 0 clear line, 2 through see-through instances only

double Target(int32_t n) {
    Tmp v = Field(Object<44>(), n);
    return v->ToReal();
}

// The runtime's line-of-sight test from self to the target, 4 pixels a step
// (0 clear, 1 blocked, 2 only see-through instances on the line); the
// arguments are made last to first.
void LookAtTarget(Self self, Self other) {
    Tmp step = Int(4);
    Tmp y = Real(Target(vrt::kVarY));
    Tmp x = Real(Target(vrt::kVarX));
    Tmp result;
    vrt::LineOfSightCheck(result.handle(), self, other, &x.handle(), &y.handle(), &step.handle());
    if (result.handle().value != nullptr) {
        Set(Var(self, kSeen), result);
    } else {
        SetInt(Var(self, kSeen), 0);
    }
}

}  // namespace

namespace scripts {

void StepFamilyMember320(Self self, Self other, const Args& /*args*/) {
    if (self == nullptr) return;
    Set(Var(self, 30), Var(self, vrt::kVarDirection));
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<560>())) {
        RunScript(ProbeFreeSpaceAhead, self, other);
        const double tx = Target(vrt::kVarX), ty = Target(vrt::kVarY);
        if (vrt::Builtin_point_distance(X(self), Y(self), tx, ty) > 120) {
            SetInt(Var(self, kSeen), 1);
        } else {
            Tmp heading = Box(Var(self, vrt::kVarDirection));
            Tmp fromTarget = Real(vrt::Builtin_point_direction(tx, ty, X(self), Y(self)));
            Tmp behind = CallScript(TestAngleOutsideCone90, self, other, fromTarget, heading);
            if (Truth(behind)) {
                SetInt(Var(self, kSeen), 1);
            } else {
                LookAtTarget(self, other);
            }
        }
        if (EqInt(Var(self, kSeen), 0) || EqInt(Var(self, kSeen), 2)) {
            SetInt(Var(self, vrt::kVarSpeed), 0);
            if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<560>())) {
                Set(Var(self, vrt::kVarSpriteIndex), Sprite<559>());
                SetInt(Var(self, vrt::kVarImageIndex), 0);
                {
                    Tmp calm = Field(Object<44>(), 85);
                    SetInt(calm, 0);
                }
                if (EqInt(Global(107), 0)) {
                    Tmp speaker = Int(0);
                    RunScript(ShowDialogueLocalized, self, other, speaker);
                    SetInt(Global(107), 1);
                    Set(Global(651), Var(self, vrt::kVarId));
                }
            }
        }
        return;
    }
    {
        Tmp heading = Box(Var(self, vrt::kVarDirection));
        Tmp towards = Real(vrt::Builtin_point_direction(X(self), Y(self), Target(vrt::kVarX), Target(vrt::kVarY)));
        Tmp limit = Int(10);
        Tmp turned = CallScript(TurnAngleTowards, self, other, heading, towards, limit);
        Set(Var(self, vrt::kVarDirection), turned);
    }
    if (LtInt(Var(self, vrt::kVarImageIndex), 6)) AddReal(Var(self, vrt::kVarImageIndex), 0.15);
    if (!Exists(Object<68>().handle())) {
        Tmp request = Field(Object<1>(), 67);
        SetInt(request, 1);
    }
}

}  // namespace scripts
}  // namespace vgame
