// The shadowed sprites that wear the mask overlay (MaskOverlayDrawHandler,
// objects 639, 678, 773-777, 821, 822, 825, 839): an extra sprite first
// where a member has one, the instance's own sprite over its black copy,
// then the mask through DrawSpriteWithShadow, always or while global 72
// holds. Object 839 first moves its counter (variable 101) toward its limit.
#include "vgame/DrawBlocks.h"
#include "vgame/Scripts.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {
void Object639_Draw(Self self, Self other);
void Object678_Draw(Self self, Self other);
void Object773_Draw(Self self, Self other);
void Object774_Draw(Self self, Self other);
void Object775_Draw(Self self, Self other);
void Object776_Draw(Self self, Self other);
void Object777_Draw(Self self, Self other);
void Object821_Draw(Self self, Self other);
void Object822_Draw(Self self, Self other);
void Object825_Draw(Self self, Self other);
void Object839_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using draw::Colour;

// A member's parameters: the extra sprite (none: null) and the variable
// holding its frame, the offset of the black copies, whether the mask is
// always worn, whether variable 101 counts toward variable 95 first.
struct MaskOverlayRow {
    ConstantRef (*extra)() = nullptr;
    int32_t extraFrame = vrt::kVarImageIndex;
    int32_t offset = 1;
    bool always = false;
    bool counter = false;
};

void Pair(Self self, ScriptValueInterface& sprite, ScriptValueInterface& frame, int32_t d) {
    Tmp sx = Box(PlusInt(Var(self, vrt::kVarX), d));
    Tmp sy = Box(PlusInt(Var(self, vrt::kVarY), d));
    const double xs = Var(self, vrt::kVarImageXScale).ToReal(), ys = Var(self, vrt::kVarImageYScale).ToReal();
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    draw::DrawSprite(sprite, frame, sx->ToReal(), sy->ToReal(), xs, ys, angle, Colour(B().c_black), 0.5);
    draw::DrawSprite(sprite, frame, Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(), xs, ys, angle,
                     Colour(Var(self, vrt::kVarImageBlend)), Var(self, vrt::kVarImageAlpha).ToReal());
}

void MaskOverlayDrawHandler(Self self, Self other, const MaskOverlayRow& row) {
    if (row.counter && Less(Var(self, 101), Var(self, 95))) AddReal(Var(self, 101), 0.2);
    if (row.extra != nullptr) Pair(self, row.extra(), Var(self, row.extraFrame), row.offset);
    Pair(self, Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex), row.offset);
    if (!row.always && !Truth(Global(72))) return;
    Tmp on = Int(1);
    RunScript(scripts::DrawSpriteWithShadow, self, other, on);
}

}  // namespace

namespace handlers {

void Object639_Draw(Self self, Self other) { MaskOverlayDrawHandler(self, other, {}); }
void Object821_Draw(Self self, Self other) { MaskOverlayDrawHandler(self, other, {}); }
void Object822_Draw(Self self, Self other) { MaskOverlayDrawHandler(self, other, {}); }
void Object825_Draw(Self self, Self other) { MaskOverlayDrawHandler(self, other, {}); }
void Object678_Draw(Self self, Self other) { MaskOverlayDrawHandler(self, other, {.always = true}); }
void Object774_Draw(Self self, Self other) { MaskOverlayDrawHandler(self, other, {.offset = 0}); }
void Object775_Draw(Self self, Self other) { MaskOverlayDrawHandler(self, other, {.offset = 0}); }
void Object776_Draw(Self self, Self other) {
    MaskOverlayDrawHandler(self, other, {.extra = Sprite<1299>, .offset = 0});
}
void Object777_Draw(Self self, Self other) {
    MaskOverlayDrawHandler(self, other, {.extra = Sprite<1304>, .extraFrame = 101});
}
void Object773_Draw(Self self, Self other) {
    MaskOverlayDrawHandler(self, other, {.extra = Sprite<1070>, .always = true});
}
void Object839_Draw(Self self, Self other) { MaskOverlayDrawHandler(self, other, {.counter = true}); }

}  // namespace handlers
}  // namespace vgame
