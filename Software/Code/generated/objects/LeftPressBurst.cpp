// The body of the burst members' left press (vgame/Templates.h), the puffs
// it shares with the figure 301's press and the press steps it shares with
// the crackable shells (PressSpray.h).
#include "PressSpray.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Templates.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSound.h"

namespace vgame {

void BurstPuffs(Self self) {
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    for (int k = 0; k < 4; ++k) {
        Tmp made = CreateAt(X(self) + vrt::Builtin_lengthdir_x(18, angle), Y(self) + vrt::Builtin_lengthdir_y(18, angle),
                            Object<13>());
        Set(Var(self, 42), made);
        Self puff = InstanceOf(made);
        const double direction = Random(360);
        if (puff != nullptr) {
            SetReal(Var(puff, vrt::kVarDirection), direction);
            Set(Var(puff, vrt::kVarImageAngle), Var(puff, vrt::kVarDirection));
        }
        const double speed = Random(2);
        if (puff != nullptr) SetReal(Var(puff, vrt::kVarSpeed), speed);
    }
}

void CloseRangePuffs(Self self) {
    for (int k = 0; k < 4; ++k) {
        const double angle = Var(self, vrt::kVarImageAngle).ToReal();
        const double a = Random(4);
        const double y = Y(self) + vrt::Builtin_lengthdir_y(22, angle) - 2 + a;
        const double b = Random(4);
        const double x = X(self) + vrt::Builtin_lengthdir_x(22, angle) - 2 + b;
        Tmp made = CreateAt(x, y, Object<13>());
        Set(Var(self, 42), made);
        Self puff = InstanceOf(made);
        if (puff != nullptr)
            SetReal(Var(puff, vrt::kVarDirection), vrt::Builtin_point_direction(X(self), Y(self), X(puff), Y(puff)));
        const double turn = Random(360);
        if (puff != nullptr) SetReal(Var(puff, vrt::kVarImageAngle), turn);
        const double speed = Random(1);
        if (puff != nullptr) SetReal(Var(puff, vrt::kVarSpeed), speed);
    }
}

namespace {
constexpr int32_t kPresses = 101, kStage = 95;
}  // namespace

bool PressCounts(Self self, int32_t top) {
    if (!EqInt(Var(self, vrt::kVarImageIndex), 0)) return false;
    if (!Equal(Var(self, kPresses), Var(self, kStage))) return false;
    return LtInt(Var(self, kStage), top);
}

void AdvancePressStage(Self self, const int32_t* stages, size_t count) {
    // Highest stage first, so one press raises the stage by exactly one step.
    for (size_t k = count - 1; k > 0; --k)
        if (EqInt(Var(self, kStage), stages[k - 1])) SetInt(Var(self, kStage), stages[k]);
}

void PressEffects(Self self, int32_t global70) {
    AddInt(Var(self, kPresses), 1);
    SetInt(Var(self, vrt::kVarImageIndex), 7);
    vrt::Builtin_sound_play(Sound<6>().value().GetSound());
    vrt::Builtin_sound_play(Sound<17>().value().GetSound());
    if (global70 != -1) SetInt(Global(70), global70);
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    // A draw is below 3, so the spray ends after at most four passes.
    for (int32_t c = 0; Random(3) + 1 > c; ++c) {
        const double a = Random(2);
        const double b = Random(2);
        CreateAt(X(self) + vrt::Builtin_lengthdir_x(18, angle - 1 + b), Y(self) + vrt::Builtin_lengthdir_y(18, angle - 1 + a),
                 Object<32>());
    }
    BurstPuffs(self);
}

void LeftPressBurstHandler(Self self, Self, int32_t guard19, int32_t global70, const int32_t* stages, size_t count,
                           BurstTop top) {
    if (self == nullptr || count < 2) return;
    if (guard19 != 0 && EqInt(Global(19), 1)) return;
    if (!PressCounts(self, stages[count - 1])) return;
    // Highest stage first, so one press raises the stage by exactly one step.
    for (size_t k = count - 1; k > 0; --k) {
        if (!EqInt(Var(self, kStage), stages[k - 1])) continue;
        SetInt(Var(self, kStage), stages[k]);
        // The jump belongs to the step from the first stage.
        if (k == 1 && top == BurstTop::MaskJumpAndPuffs && count > 2 && EqInt(Global(58), 2)) {
            SetInt(Var(self, kPresses), stages[count - 2]);
            SetInt(Var(self, kStage), stages[count - 1]);
        }
    }
    PressEffects(self, global70);
    if (top == BurstTop::MaskJumpAndPuffs && EqInt(Var(self, kStage), stages[count - 1])) {
        SetInt(Global(70), 6);
        CloseRangePuffs(self);
    }
}

}  // namespace vgame
