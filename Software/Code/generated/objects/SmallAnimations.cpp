// The steps of the small decorative objects: 323's frames 1-6 fading in
// after its delay, 380's animation switched on by its flag, 396's flicker
// for a limited life, 399's spin with its speed, 400's spin paling with its
// speed, and 419 and 423 stepping frame by frame up to frames 4 and 8.
#include "vgame/Constants.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Support.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/Color.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {

void Object323_Step(Self self, Self other);
void Object380_Step(Self self, Self other);
void Object396_Step(Self self, Self other);
void Object399_Step(Self self, Self other);
void Object400_Step(Self self, Self other);
void Object419_Step(Self self, Self other);
void Object423_Step(Self self, Self other);

}  // namespace handlers

namespace {

constexpr int32_t kSpin = 217;

// image_index := image_index + 1 while it is below `last` (not at most: 2.5
// goes on to 4.5 under 4).
void FrameUpTo(Self self, int32_t last) {
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    if (LtInt(frame, last)) Set(frame, PlusInt(frame, 1));
}

}  // namespace

namespace handlers {

void Object323_Step(Self self, Self) {
    constexpr int32_t kDelay = 61;
    if (GtInt(Var(self, kDelay), 0)) {
        Set(Var(self, kDelay), MinusInt(Var(self, kDelay), 1));
        return;
    }
    FrameUpTo(self, 6);
    SetReal(Var(self, vrt::kVarImageAlpha), 1 - Var(self, vrt::kVarImageIndex).ToReal() * 0.1);
}

void Object380_Step(Self self, Self) {
    if (EqInt(Var(self, 63), 1)) SetReal(Var(self, vrt::kVarImageSpeed), 0.25);
}

void Object396_Step(Self self, Self) {
    constexpr int32_t kLife = 245;
    SetReal(Var(self, vrt::kVarImageIndex), Random(3));
    if (GtInt(Var(self, kLife), 0)) {
        Set(Var(self, kLife), MinusInt(Var(self, kLife), 1));
    } else {
        Destroy(self);
    }
}

void Object399_Step(Self self, Self) {
    Tmp turn = Box(Times(Var(self, vrt::kVarSpeed), Var(self, kSpin)));
    Set(Var(self, vrt::kVarImageAngle), Plus(Var(self, vrt::kVarImageAngle), turn));
}

void Object400_Step(Self self, Self) {
    Var(self, vrt::kVarImageBlend)
        .AssignColor(vrt::Builtin_merge_color(vrt::ColorValue::FromPacked(12632256), vrt::ColorValue::FromPacked(16777215),
                                              Var(self, vrt::kVarSpeed).ToReal()));
    Set(Var(self, vrt::kVarImageAngle), Plus(Var(self, vrt::kVarImageAngle), Var(self, kSpin)));
}

void Object419_Step(Self self, Self) { FrameUpTo(self, 4); }
void Object423_Step(Self self, Self) { FrameUpTo(self, 8); }

}  // namespace handlers
}  // namespace vgame
