// The hovering pick-ups (HoveringPickupDrawHandler, objects 676, 770-772):
// the body swaying on the diagonal over its shadow, then (676 always, the
// others once they can be collected, variable 79) the pulsing glow and a
// queued marker 12 + lx(4, 2 phase) away, each turned its own way. Object 654
// is drawn inset from its shadow with its talk marker circling at its side,
// and after its talk hands variable 85 := 1 to object 67's instances; object
// 749 draws as its parent draws and queues a marker above itself while it
// can be used.
#include "vgame/DrawBlocks.h"
#include "vrt/Events.h"
#include "vrt/InstanceTable.h"

namespace vgame {
namespace handlers {
void Object676_Draw(Self self, Self other);
void Object770_Draw(Self self, Self other);
void Object771_Draw(Self self, Self other);
void Object772_Draw(Self self, Self other);
void Object654_Draw(Self self, Self other);
void Object749_Draw(Self self, Self other);
}  // namespace handlers

namespace {

using draw::B;
using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;

// A member's glow sprite, marker side (dx, dy: the unit the 12 + b distance
// goes along), marker angle and whether variable 79 gates glow and marker.
struct HoveringPickupRow {
    ConstantRef (*glow)();
    int32_t dx, dy;
    int32_t angle;
    bool waits;
};

void HoveringPickupDrawHandler(Self self, Self other, const HoveringPickupRow& row) {
    draw::HoveringSprite(self);
    if (row.waits && !Truth(Var(self, 79))) return;
    draw::HoverHighlight(self, row.glow());
    const double b = Builtin_lengthdir_x(4, draw::RealVar(self, 43) * 2);
    const double x = draw::RealVar(self, vrt::kVarX), y = draw::RealVar(self, vrt::kVarY);
    Tmp my = Real(row.dy == 0 ? y : y + row.dy * 12 + b);
    Tmp mx = Real(row.dx == 0 ? x : x + row.dx * 12 + b);
    draw::QueueWhiteMarker(self, other, std::move(mx), std::move(my), row.angle);
    AddInt(Var(self, 43), 4);
}

}  // namespace

namespace handlers {

void Object676_Draw(Self self, Self other) { HoveringPickupDrawHandler(self, other, {Sprite<1493>, 0, -1, 0, false}); }
void Object770_Draw(Self self, Self other) { HoveringPickupDrawHandler(self, other, {Sprite<1497>, 0, 1, 180, true}); }
void Object771_Draw(Self self, Self other) { HoveringPickupDrawHandler(self, other, {Sprite<1496>, 1, 0, -90, true}); }
void Object772_Draw(Self self, Self other) { HoveringPickupDrawHandler(self, other, {Sprite<1498>, -1, 0, 90, true}); }

void Object654_Draw(Self self, Self other) {
    if (!draw::Exists(Object<68>()) && EqInt(Var(self, 107), 1)) {
        WithObject(Object<67>(), self, [](Self player, Self) { SetInt(Var(player, 85), 1); });
    }
    draw::InsetPair(self);
    if (!EqInt(Var(self, 107), 0)) return;
    const double r = 16 - Builtin_lengthdir_x(3, draw::RealVar(self, 43));
    const double d = draw::RealVar(self, vrt::kVarImageAngle) - 90;
    Tmp selector = Undefined();
    Tmp alpha = Box(Var(self, vrt::kVarImageAlpha));
    Tmp colour = Share(VarHandle(self, vrt::kVarImageBlend));
    Tmp angle = Real(draw::RealVar(self, vrt::kVarImageAngle) + 180);
    Tmp y = Real(draw::RealVar(self, vrt::kVarY) + Builtin_lengthdir_y(r, d));
    Tmp x = Real(draw::RealVar(self, vrt::kVarX) + Builtin_lengthdir_x(r, d));
    draw::QueueMarker(self, other, std::move(x), std::move(y), std::move(angle), std::move(colour), std::move(alpha),
                      std::move(selector));
    AddInt(Var(self, 43), 8);
}

// The parent's drawing (none when the object records give no parent), then
// the marker 20 above while variable 85 is 1.
void Object749_Draw(Self self, Self other) {
    vrt::Builtin_event_inherited(self, other, 8, 0);
    if (!EqInt(Var(self, 85), 1)) return;
    Tmp y = Real(draw::RealVar(self, vrt::kVarY) - 20 + Builtin_lengthdir_x(3, draw::RealVar(self, 43)));
    Tmp x = Box(Var(self, vrt::kVarX));
    draw::QueueWhiteMarker(self, other, std::move(x), std::move(y), 0);
    AddInt(Var(self, 43), 3);
}

}  // namespace handlers
}  // namespace vgame
