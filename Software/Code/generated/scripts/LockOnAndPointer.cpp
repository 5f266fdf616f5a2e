// Small scripts of the player objects, the level control and the letter
// screen: the lock-on sounds, the letter screen's exit, the arrow at the edge
// of view 0 towards a point outside it, the mask pick-up ahead of the player
// and the two angle tests against a cone.
#include <atomic>

#include "vgame/Constants.h"
#include "vgame/MaskPickup.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/PlayerSlots.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/Simulation.h"
#include "vrt/SpriteDraw.h"

namespace vgame {
namespace {

void Play(const ConstantRef& sound) { vrt::Builtin_sound_play(sound.value().GetSound()); }

double View0Real(ValueHandle& array) {
    Tmp element = View0(array);
    return element->ToReal();
}

// Whether angle v lies outside the cone of half-width `width` about d (the
// opposite of a): the comparisons decide the boundaries as the game makes
// them, with wrap handled near 0 and 360.
bool OutsideCone(ScriptValueInterface& d, ScriptValueInterface& v, int32_t width) {
    Tmp high = Box(PlusInt(d, width));
    Tmp low = Box(MinusInt(d, width));
    if (LtInt(d, width)) {
        Tmp wrapped = Box(MinusInt(v, 360));
        return Greater(v, high) && Less(wrapped, low);
    }
    if (GtInt(d, 360 - width)) {
        Tmp wrapped = Box(PlusInt(v, 360));
        return Less(v, low) && Greater(wrapped, high);
    }
    return Less(v, low) || Greater(v, high);
}

}  // namespace

void PickUpMask(Self mask, Self player, const std::function<void()>& beforeSound) {
    static std::atomic<bool> warned{false};
    SetTallyEntry(player_global::kUnlockedMasks, Var(mask, vrt::kVarImageIndex), 0, warned,
                  "Mask pick-up: its frame names no mask; no mask marked collected\n");
    AppendFoundMask(Var(mask, vrt::kVarImageIndex));
    if (beforeSound) beforeSound();
    Play(Sound<58>());
    Tmp index = Share(VarHandle(mask, vrt::kVarImageIndex));
    Tmp name = CallScript(scripts::GetMaskName, mask, player, index);
    PopUpQuoted(mask, name);
    Destroy(mask);
}

void AppendFoundMask(ScriptValueInterface& mask) {
    Tmp found = Element(Global(player_global::kLevelFoundMasks), Global(player_global::kLevelFoundMaskCount));
    Set(found, mask);
    AddInt(Global(player_global::kLevelFoundMaskCount), 1);
}

void PopUpQuoted(Self holder, ScriptValueInterface& text) {
    Tmp popup = CreateAt(X(holder), Y(holder), Object<802>());
    Set(Var(holder, 42), popup);
    Tmp quote = Text(U"\"");
    Tmp opened = Box(Plus(quote, text));
    Tmp shown = Field(Var(holder, 42), 83);
    Set(shown, Concat(opened, U"\""));
}

void CollectEveryMask(Self self) {
    WithObject(Object<813>(), self, [](Self mask, Self player) { PickUpMask(mask, player); });
}

namespace scripts {

void PlayFixedSound(Self /*self*/, Self /*other*/, const Args& /*args*/) { Play(Sound<72>()); }

// Only while global 20 names a live instance.
void PlayFixedSoundIfPresent(Self /*self*/, Self /*other*/, const Args& /*args*/) {
    if (Exists(GlobalHandle(20))) Play(Sound<71>());
}

void StartScreenExit(Self self, Self /*other*/, const Args& /*args*/) {
    SetInt(Var(self, 361), 1);
    Play(Sound<77>());
}

// The arrow where the line from view 0's centre to (x, y) leaves the view;
// a crossing at -1 counts as none.
void DrawOffscreenTargetPointer(Self /*self*/, Self /*other*/, const Args& args) {
    vrt::BuiltinGlobals& b = vrt::Builtins();
    Tmp px = Int(-1);
    Tmp py = Int(-1);
    Tmp crossing = Undefined();
    const double cx = View0Real(b.view_xview) + View0Real(b.view_wview) / 2;
    const double cy = View0Real(b.view_yview) + View0Real(b.view_hview) / 2;
    if (vrt::IntersectSegmentWithView(cx, cy, args[0].ToReal(), args[1].ToReal(), &crossing.handle()) != 0) {
        Tmp first = Element(crossing, 0u);
        Set(px, first);
        Tmp second = Element(crossing, 1u);
        Set(py, second);
    }
    if (!(NeInt(px, -1) && NeInt(py, -1))) return;
    vrt::Builtin_SetViewArea(View0Real(b.view_xview), View0Real(b.view_yview), View0Real(b.view_wview),
                             View0Real(b.view_hview), 0);
    const double d = vrt::Builtin_point_direction(px->ToReal(), py->ToReal(), cx, cy);
    vrt::Builtin_draw_sprite_ext(Sprite<1481>().value().ToSpriteHandle(), 0, px->ToReal(), py->ToReal(), 1, 1, d + 90,
                                 *b.c_white.value->GetColor(), 1);
    vrt::Builtin_SetViewArea(View0Real(b.view_xview), View0Real(b.view_yview), View0Real(b.view_wview),
                             View0Real(b.view_hview), View0Real(b.view_angle));
}

// Touching one mask 10 pixels ahead collects every object-813 instance.
void CollectMaskPickupAhead(Self self, Self other, const Args& /*args*/) {
    const double facing = Var(self, 43).ToReal();
    const double ax = X(self) + vrt::Builtin_lengthdir_x(10, facing);
    const double ay = Y(self) + vrt::Builtin_lengthdir_y(10, facing);
    if (!PlaceMeeting(self, other, ax, ay, Object<813>().handle())) return;
    CollectEveryMask(self);
}

// Self's variables 292 (a - 180, within 0-360), 353 (v) and 108 (the
// answer, also the result).
void TestAngleOutsideCone90(ValueHandle& result, Self self, Self /*other*/, const Args& args) {
    Set(Var(self, 292), MinusInt(args[0], 180));
    Set(Var(self, 353), args[1]);
    if (LtInt(Var(self, 292), 0)) AddInt(Var(self, 292), 360);
    SetInt(Var(self, 108), 0);
    if (OutsideCone(Var(self, 292), Var(self, 353), 90)) SetInt(Var(self, 108), 1);
    Return(result, VarHandle(self, 108));
}

// The same in values of its own, with a cone of 60 degrees.
void TestAngleOutsideCone60(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& args) {
    Tmp d = Box(MinusInt(args[0], 180));
    Tmp v = Undefined();
    Set(v, args[1]);
    if (LtInt(d, 0)) AddInt(d, 360);
    Return(result, Int(OutsideCone(d, v, 60) ? 1 : 0));
}

}  // namespace scripts
}  // namespace vgame
