// The shared drawing blocks (vgame/DrawBlocks.h).
#include "vgame/DrawBlocks.h"

#include "vgame/CreationCode.h"
#include "vgame/Scripts.h"
#include "vgame/SliceDrawing.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsNative.h"
#include "vrt/BuiltinsRooms.h"
#include "vrt/BuiltinsSound.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsStrings.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/ObjectManager.h"
#include "vrt/SpriteDraw.h"

namespace vgame::draw {

using vrt::Builtin_lengthdir_x;
using vrt::Builtin_lengthdir_y;
using vrt::Builtin_merge_color;

// Draws the pieces that object handlers share, from shadowed sprites, glows and figures to fades,
// grain, dialogue panels and menu backgrounds; it also sets the aim point and swaps player forms.
// The blocks talk to each other through numbered variables, so order matters: FadeColours fills 54
// and 55 before FadeRectangle reads them, and PanelColours fills 162 and 163 before Panel does.
// Globals 118 and 113 carry the aim point from AimPoint to DrawAtAimPoint. Blocks that change the
// blend mode put mode 0 back, except DrawGrainTiles, which leaves that to Vignette.
double View0(ValueHandle& array) {
    Tmp element = Element(*array.value, 0u);
    return element->ToReal();
}

bool Exists(const ValueHandle& value) {
    // The built-in takes a pointer to a mutable handle, so a local copy is passed instead of the
    // caller's const one.
    ValueHandle v = value;
    return vrt::Builtin_instance_exists(&v);
}
bool Exists(const ConstantRef& object) { return Exists(object.handle()); }

bool InRoom(const ConstantRef& room) {
    ValueHandle& current = B().room;
    // With no current room value the answer is false rather than a read through null.
    return current.value != nullptr && Equal(*current.value, room);
}

Tmp TextOf(int32_t id) {
    Tmp text;
    MakeText(text.handle(), id);
    // An id that yields nothing becomes an empty string value, so callers can hand the result
    // straight to StringOf.
    if (text.handle().IsEmpty()) vrt::MakeStringValueFromChars(text.handle(), U"");
    return text;
}

void DrawSprite(ScriptValueInterface& sprite, int32_t frame, double x, double y, double xs, double ys, double angle,
                const ColorValue& colour, double alpha) {
    vrt::Builtin_draw_sprite_ext(sprite.ToSpriteHandle(), frame, x, y, xs, ys, angle, colour, alpha);
}
void DrawSprite(ScriptValueInterface& sprite, ScriptValueInterface& frame, double x, double y, double xs, double ys,
                double angle, const ColorValue& colour, double alpha) {
    DrawSprite(sprite, frame.ToInt(), x, y, xs, ys, angle, colour, alpha);
}

void ShadowedPass(Self self, ScriptValueInterface& sprite, int32_t frame, double angle, ShadowOffset shadow) {
    const double x = Var(self, vrt::kVarX).ToReal(), y = Var(self, vrt::kVarY).ToReal();
    const double xs = Var(self, vrt::kVarImageXScale).ToReal(), ys = Var(self, vrt::kVarImageYScale).ToReal();
    // The shadow goes first so the sprite covers it. Its opacity comes from `shadow.alpha` alone,
    // so an instance whose image alpha drops keeps its shadow at the same strength.
    DrawSprite(sprite, frame, x + shadow.dx, y + shadow.dy, xs, ys, angle, Colour(B().c_black), shadow.alpha);
    DrawSprite(sprite, frame, x, y, xs, ys, angle, Colour(Var(self, vrt::kVarImageBlend)),
               Var(self, vrt::kVarImageAlpha).ToReal());
}

void ShadowedSelf(Self self, ShadowOffset shadow) {
    ShadowedPass(self, Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex).ToInt(),
                 Var(self, vrt::kVarImageAngle).ToReal(), shadow);
}

void FloorGlow(Self self, double extra, int32_t blue) {
    vrt::Builtin_draw_set_blend_mode(1);
    // The random part is taken anew on each call, so the edge flickers: with `extra` 0 the radius
    // lies between 48 and 54. The colour runs from dark blue at the centre to black at the rim.
    const double radius = extra + (Random(6) + 48);
    vrt::Builtin_draw_circle_color(Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(), radius,
                                   vrt::Builtin_make_color_rgb(0, 0, blue), Colour(B().c_black), false);
    vrt::Builtin_draw_set_blend_mode(0);
}

namespace {
// A cosine of variable 43 in degrees, so the result stays between -1 and 1.
double Lift(Self self) { return Builtin_lengthdir_x(1, Var(self, 43).ToReal()); }
}  // namespace

namespace {
// The shadow at the instance's position, the sprite at (sx, sy).
void ShadowUnderLifted(Self self, double sx, double sy) {
    const double x = Var(self, vrt::kVarX).ToReal(), y = Var(self, vrt::kVarY).ToReal();
    const double xs = Var(self, vrt::kVarImageXScale).ToReal(), ys = Var(self, vrt::kVarImageYScale).ToReal();
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    DrawSprite(sprite, frame, x, y, xs, ys, angle, Colour(B().c_black), 0.5);
    DrawSprite(sprite, frame, sx, sy, xs, ys, angle, Colour(Var(self, vrt::kVarImageBlend)),
               Var(self, vrt::kVarImageAlpha).ToReal());
}
}  // namespace

void HoveringSprite(Self self) {
    // The shadow stays at the instance while the sprite moves along the diagonal. Variable 43 at 0
    // puts the sprite exactly over its shadow, 90 puts it 1 up and left, and 180 puts it 2 up and
    // left.
    const double h = Lift(self);
    ShadowUnderLifted(self, (Var(self, vrt::kVarX).ToReal() - 1) + h, (Var(self, vrt::kVarY).ToReal() - 1) + h);
}

void HoverHighlight(Self self, const ConstantRef& sprite) {
    // Uses the same offset as HoveringSprite, so the highlight stays aligned with the sprite
    // beneath it. Its opacity swings with the same variable, from 0.2 at 0 degrees down to 0 at
    // 180.
    const double h = Lift(self);
    DrawSprite(sprite, Var(self, vrt::kVarImageIndex), (Var(self, vrt::kVarX).ToReal() - 1) + h,
               (Var(self, vrt::kVarY).ToReal() - 1) + h, Var(self, vrt::kVarImageXScale).ToReal(),
               Var(self, vrt::kVarImageYScale).ToReal(), Var(self, vrt::kVarImageAngle).ToReal(),
               Colour(Var(self, vrt::kVarImageBlend)), Builtin_lengthdir_x(0.1, Var(self, 43).ToReal()) + 0.1);
}

// ---------------------------------------------------------------- aiming

namespace {

double Player(int32_t variable) {
    // Reads from object 44, so an instance of it must exist; AimPoint returns early otherwise.
    Tmp value = Field(Object<44>(), variable);
    return value->ToReal();
}

double PadAxis(Self self, Self other, ValueScript axis) {
    Tmp pad = Int(0);
    Tmp value = CallScript(axis, self, other, pad);
    return value->ToReal();
}

// Puts the aim point 64 units from the player. Screen y grows downwards and lengthdir_y allows for
// that: direction 0 gives (x + 64, y), direction 90 gives (x, y - 64).
void AimAlong(double direction) {
    SetReal(Global(118), Player(vrt::kVarX) + Builtin_lengthdir_x(64, direction));
    SetReal(Global(113), Player(vrt::kVarY) + Builtin_lengthdir_y(64, direction));
}

void PadAim(Self self, Self other, AimRules rules) {
    const bool shoulder = Truth(CallScript(scripts::IsControllerLeftShoulderHeld, self, other));
    // Holding the left shoulder, unless global 581 is set, lets the right stick place the point
    // freely. A reading of 10000 on both axes gives 90 to the right and 60 up; y is subtracted
    // because the stick counts upwards.
    if (shoulder && !Truth(Global(581))) {
        SetReal(Global(118), Player(vrt::kVarX) + PadAxis(self, other, scripts::ControllerRightThumbX) * 0.009);
        SetReal(Global(113), Player(vrt::kVarY) - PadAxis(self, other, scripts::ControllerRightThumbY) * 0.006);
        return;
    }
    if (rules.object160 && Exists(Object<160>())) {
        // The player's own facing is the fallback. The right stick replaces it once pushed beyond
        // global 679, and otherwise the player's variables 89 and 90 do if they add up to more
        // than 0.2, so small values do not make the aim jump.
        Tmp facing = Field(Object<44>(), 43);
        Set(Var(self, 407), facing);
        const double sx = PadAxis(self, other, scripts::ControllerRightThumbX);
        const double sy = -PadAxis(self, other, scripts::ControllerRightThumbY);
        if (RealGt(vrt::Builtin_point_distance(0, 0, sx, sy), Global(679))) {
            SetReal(Var(self, 407), vrt::Builtin_point_direction(0, 0, sx, sy));
        } else {
            const double dx = Player(89), dy = Player(90);
            if (vrt::Builtin_abs(dx) + vrt::Builtin_abs(dy) > 0.2)
                SetReal(Var(self, 407), vrt::Builtin_point_direction(0, 0, dx, dy));
        }
        AimAlong(Var(self, 407).ToReal());
        return;
    }
    // These player kinds aim along their variable 43, object 310 only under the cursor rule. For
    // other kinds the aim point falls on the player itself.
    Tmp kind = Field(Object<44>(), vrt::kVarObjectIndex);
    if (Equal(kind, Object<0>()) || Equal(kind, Object<67>()) || Equal(kind, Object<589>()) ||
        Equal(kind, Object<656>()) || (rules.cursor && Equal(kind, Object<310>()))) {
        AimAlong(Player(43));
        return;
    }
    Tmp px = Field(Object<44>(), vrt::kVarX);
    Set(Global(118), px);
    Tmp py = Field(Object<44>(), vrt::kVarY);
    Set(Global(113), py);
}

}  // namespace

bool LockedTargetLive() { return vrt::Builtin_instance_exists(&GlobalHandle(20)); }

void AimPoint(Self self, Self other, AimRules rules) {
    // Without a player nothing is written, so the aim point keeps its last value.
    if (!Exists(Object<44>())) return;
    SetReal(Var(self, 196), vrt::Builtin_window_get_width());
    SetReal(Var(self, 202), vrt::Builtin_window_get_height());
    // Without the cursor rule the reach is reset on both input paths; with it, only on the mouse
    // path below, so there variable 48 keeps its value while the pad is used.
    if (!rules.cursor) SetInt(Var(self, 48), 1);
    if (EqInt(Global(19), 1)) {
        PadAim(self, other, rules);
    } else {
        if (rules.cursor) SetInt(Var(self, 48), 1);
        if (vrt::Builtin_keyboard_check_direct(16)) SetReal(Var(self, 48), 1.8);
        const double w = Var(self, 196).ToReal(), h = Var(self, 202).ToReal();
        const double reach = Var(self, 48).ToReal();
        // The mouse offset from the window centre is turned into view units and stretched by the
        // reach. In a window 800 wide showing a view 400 wide, a mouse at 600 gives (600 - 400) *
        // 0.5 = 100 right of the player, or 180 while key 16 is held.
        SetReal(Global(118),
                Player(vrt::kVarX) + (vrt::Builtin_window_mouse_get_x() - w * 0.5) * (View0(B().view_wview) / w) * reach);
        SetReal(Global(113),
                Player(vrt::kVarY) + (vrt::Builtin_window_mouse_get_y() - h * 0.5) * (View0(B().view_hview) / h) * reach);
    }
    // The instance takes the free aim point before any lock is applied, so with a locked target
    // only the globals jump to the target.
    Set(Var(self, vrt::kVarX), Global(118));
    Set(Var(self, vrt::kVarY), Global(113));
    if (rules.cursor) return;
    if (LockedTargetLive()) {
        Tmp tx = Field(Global(20), vrt::kVarX);
        Set(Global(118), tx);
        Tmp ty = Field(Global(20), vrt::kVarY);
        Set(Global(113), ty);
    } else {
        // The reference is overwritten when its instance is gone, so global 20 does not go on
        // naming a vanished target.
        SetInt(Global(20), -1234);
    }
}

void TargetRingColour(Self self) {
    // Two cycles of different speed are layered: aqua to fuchsia repeats about every 110 ticks and
    // the mix towards white about every 183, so the pattern takes long to repeat. The result is
    // stored in the image blend, not drawn here.
    const double tick = Global(43).ToReal();
    const ColorValue ring =
        Builtin_merge_color(Colour(B().c_aqua), Colour(B().c_fuchsia), Builtin_lengthdir_x(0.5, tick * 3.27) + 0.5);
    Var(self, vrt::kVarImageBlend)
        .AssignColor(Builtin_merge_color(ring, Colour(B().c_white), 0.5 + Builtin_lengthdir_y(0.5, tick * 1.97)));
}

void DrawAtAimPoint(const vrt::SpriteHandle* sprite, int32_t frame, const ColorValue& colour) {
    const double ax = Global(118).ToReal(), ay = Global(113).ToReal();
    // Turning the sprite against the view angle keeps it upright on screen when the view is
    // rotated.
    const double angle = -View0(B().view_angle);
    vrt::Builtin_draw_sprite_ext(sprite, frame, ax + 1, ay + 1, 1, 1, angle, Colour(B().c_black), 0.5);
    vrt::Builtin_draw_sprite_ext(sprite, frame, ax, ay, 1, 1, angle, colour, 1);
}

// ------------------------------------------------------- player figures

void RefreshSequenceTables(Self self, Self other) {
    // Variable 226 remembers the sprite the tables were last filled for, so the script runs only
    // after a change of sprite. An unchanged sprite just sets variable 87 to 1.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Var(self, 226))) {
        SetInt(Var(self, 87), 1);
        return;
    }
    {
        Tmp current = Box(Var(self, vrt::kVarSpriteIndex));
        RunScript(scripts::FillSequenceTables, self, other, current);
    }
    // Recorded after the script has run, so the next draw with this sprite skips the refill.
    Set(Var(self, 226), Var(self, vrt::kVarSpriteIndex));
}

void PlayerGlow(Self self) {
    // Variable 77 both widens and brightens the glow: at 10 the radius lies between 58 and 64 and
    // the blue is 50 instead of 30. It is only read here; DrawActor is the block that counts it
    // down.
    const double n = Var(self, 77).ToReal();
    vrt::Builtin_draw_set_blend_mode(1);
    const double radius = (Random(6) + 48) + n;
    const ColorValue centre = vrt::Builtin_make_color_rgb(0, 0, vrt::RealToInt32(30 + 2 * n));
    vrt::Builtin_draw_circle_color(Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(), radius, centre,
                                   Colour(B().c_black), false);
    vrt::Builtin_draw_set_blend_mode(0);
}

namespace {
// Position and scale read once per call, so the figure blocks place their sprites from the same
// values.
struct FigurePose {
    double x, y, xs, ys;
    explicit FigurePose(Self self)
        : x(Var(self, vrt::kVarX).ToReal()),
          y(Var(self, vrt::kVarY).ToReal()),
          xs(Var(self, vrt::kVarImageXScale).ToReal()),
          ys(Var(self, vrt::kVarImageYScale).ToReal()) {}
};
}  // namespace

// Legs turn by variable 121 and use frame 99, while the body turns by 43 and has its y scale
// multiplied by 84, so -1 there mirrors it. FigureLegs and FigureBody use the same values one unit
// up and left; calling this before both keeps the body's shadow from darkening the legs.
void FigureShadows(Self self, ScriptValueInterface& legs) {
    const FigurePose p(self);
    const ColorValue& black = Colour(B().c_black);
    DrawSprite(legs, Var(self, 99), p.x + 1, p.y + 1, p.xs, p.ys, Var(self, 121).ToReal(), black, 0.5);
    DrawSprite(Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex), p.x + 1, p.y + 1, p.xs,
               p.ys * Var(self, 84).ToReal(), Var(self, 43).ToReal(), black, 0.5);
}

void FigureLegs(Self self, ScriptValueInterface& legs) {
    const FigurePose p(self);
    DrawSprite(legs, Var(self, 99), p.x, p.y, p.xs, p.ys, Var(self, 121).ToReal(),
               Colour(Var(self, vrt::kVarImageBlend)), Var(self, vrt::kVarImageAlpha).ToReal());
}

void FigureBody(Self self) {
    const FigurePose p(self);
    DrawSprite(Var(self, vrt::kVarSpriteIndex), Var(self, vrt::kVarImageIndex), p.x, p.y, p.xs,
               p.ys * Var(self, 84).ToReal(), Var(self, 43).ToReal(), Colour(Var(self, vrt::kVarImageBlend)),
               Var(self, vrt::kVarImageAlpha).ToReal());
}

void HeldItem(Self self, HeldItemRules rules) {
    const FigurePose p(self);
    const double a = Var(self, 43).ToReal();
    const double image = Var(self, vrt::kVarImageIndex).ToReal();
    const double index = vrt::Builtin_floor(image);
    // A frame below 0 reads the first element (the index as the runtime converts it).
    Tmp element = Element(Var(self, 189), static_cast<uint32_t>(index < 0 ? 0 : index));
    const double o = element->ToReal();
    // The item sits `o` units ahead of the figure, or behind it with offsetBehind, and `side`
    // units to its right. Facing 0 with o = 10 and side = 4 it lands at (x + 10, y + 4), or at (x
    // - 10, y + 4) when behind.
    const double along = rules.offsetBehind ? a - 180 : a;
    const double px = p.x + Builtin_lengthdir_x(o, along) + Builtin_lengthdir_x(rules.side, a - 90);
    const double py = p.y + Builtin_lengthdir_y(o, along) + Builtin_lengthdir_y(rules.side, a - 90);
    // The item swings 20 degrees either way over eight frames: +20 at frame 0, level at 2, -20 at
    // 4.
    const double item = a + Builtin_lengthdir_x(20, 360 * (image * 0.125));
    // With this rule the shadow turns steadily, 5 degrees per frame around frame 3, instead of
    // following the swing.
    const double shadow = rules.shadowTurnsWithFrame ? a + (image - 3) * 5 : item;
    DrawSprite(Sprite<163>(), Var(self, 178), px + 1, py + 1, p.xs, p.ys, shadow, Colour(B().c_black), 0.5);
    DrawSprite(Sprite<163>(), Var(self, 178), px, py, p.xs, p.ys, item, Colour(Var(self, vrt::kVarImageBlend)),
               Var(self, vrt::kVarImageAlpha).ToReal());
}

// ---------------------------------------------------------------- actors

bool HasFollowUpSprite(Self self, Self other) {
    Tmp sprite = Box(Var(self, vrt::kVarSpriteIndex));
    Tmp answer = CallScript(scripts::HasFollowUpSprite, self, other, sprite);
    return Truth(answer);
}

void DrawActor(Self self, Self other, ActorAngle angleFrom) { DrawActor(self, other, angleFrom, Sprite<277>()); }

void DrawActor(Self self, Self other, ActorAngle angleFrom, ScriptValueInterface& legsSprite) {
    // Variable 70 is the strength of the shake and loses 0.5 per draw, so a value of 4 dies out in
    // eight draws. This block changes the state it draws from, so a second call in one frame would
    // speed up both this and the glow countdown.
    if (GtInt(Var(self, 70), 0)) SubReal(Var(self, 70), 0.5);
    if (angleFrom == ActorAngle::Variable30) Set(Var(self, 30), Var(self, vrt::kVarDirection));
    const double angle = Var(self, angleFrom == ActorAngle::Variable30 ? 30 : vrt::kVarDirection).ToReal();
    if (GtInt(Var(self, 77), 0)) SubInt(Var(self, 77), 1);
    const double x = Var(self, vrt::kVarX).ToReal();
    const double y = Var(self, vrt::kVarY).ToReal();
    const double xs = Var(self, vrt::kVarImageXScale).ToReal(), ys = Var(self, vrt::kVarImageYScale).ToReal();
    vrt::Builtin_draw_set_blend_mode(1);
    const double radius = (Random(6) + 48) + Var(self, 77).ToReal();
    vrt::Builtin_draw_circle_color(x, y, radius, vrt::Builtin_make_color_rgb(0, 0, 30), Colour(B().c_black), false);
    vrt::Builtin_draw_set_blend_mode(0);
    const ColorValue blend = Colour(Var(self, vrt::kVarImageBlend));
    const double alpha = Var(self, vrt::kVarImageAlpha).ToReal();
    const ColorValue& black = Colour(B().c_black);
    // A sprite with a follow-up is drawn without legs; variable 87 is set to 1 instead.
    if (HasFollowUpSprite(self, other)) {
        SetInt(Var(self, 87), 1);
    } else {
        // The legs run at twice the frame rate of the body. Doubling before the conversion keeps
        // the odd frames: 1.5 becomes 3.
        const int32_t legs = vrt::RealToInt32(Var(self, vrt::kVarImageIndex).ToReal() * 2);
        DrawSprite(legsSprite, legs, x + 1, y + 1, xs, ys, angle, black, 0.5);
        DrawSprite(legsSprite, legs, x, y, xs, ys, angle, blend, alpha);
    }
    const int32_t frame = vrt::RealToInt32(Var(self, vrt::kVarImageIndex).ToReal());
    const double shake = Var(self, 70).ToReal();
    Tmp half = Box(TimesReal(Var(self, 70), 0.5));
    ScriptValueInterface& body = Var(self, vrt::kVarSpriteIndex);
    // The y offset is drawn from the random generator before x, and the body below takes a fresh
    // pair, so shadow and body shake apart. Reordering these calls would change which axis gets
    // which number.
    const double ry = RandomOf(half);
    const double rx = RandomOf(half);
    DrawSprite(body, frame, x + 1 - shake + rx, y + 1 - shake + ry, xs, ys, angle, black, 0.5);
    const double ry2 = RandomOf(half);
    const double rx2 = RandomOf(half);
    DrawSprite(body, frame, x - shake + rx2, y - shake + ry2, xs, ys, angle, blend, alpha);
    // Leaves the draw colour white for whatever is drawn next.
    vrt::Builtin_draw_set_color(Colour(B().c_white));
}

void MaskedGlowFigure(Self self, Self other, bool facesPointer, MaskSwitch when) {
    FloorGlow(self, 0, 30);
    const double x = Var(self, vrt::kVarX).ToReal(), y = Var(self, vrt::kVarY).ToReal();
    const double xs = Var(self, vrt::kVarImageXScale).ToReal(), ys = Var(self, vrt::kVarImageYScale).ToReal();
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    ScriptValueInterface& sprite = Var(self, vrt::kVarSpriteIndex);
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    DrawSprite(sprite, frame, x + 1, y + 1, xs, ys, angle, Colour(B().c_black), 0.5);
    // Only variable 43 is turned to the mouse; the sprite below still uses the image angle read
    // earlier. The update comes before the script call, which may therefore see the new direction.
    if (facesPointer)
        SetReal(Var(self, 43),
                vrt::Builtin_point_direction(x, y, B().mouse_x.value->ToReal(), B().mouse_y.value->ToReal()));
    DrawSprite(sprite, frame, x, y, xs, ys, angle, Colour(Var(self, vrt::kVarImageBlend)),
               Var(self, vrt::kVarImageAlpha).ToReal());
    // OwnFlag looks at the instance's variable 72 and GlobalFlag at global 72, and both need
    // exactly 1.
    const bool shown = when == MaskSwitch::Always || (when == MaskSwitch::OwnFlag && EqInt(Var(self, 72), 1)) ||
                       (when == MaskSwitch::GlobalFlag && EqInt(Global(72), 1));
    if (shown) {
        Tmp one = Int(1);
        RunScript(scripts::DrawSpriteWithShadow, self, other, one);
    }
}

void MarkEveryInstance(ScriptValueInterface& object, Self caller, bool (*marked)(Self instance)) {
    WithObject(object, caller, [marked](Self o, Self) {
        // A null predicate marks all instances of the object. Otherwise those it rejects are left
        // out.
        if (marked != nullptr && !marked(o)) return;
        // The marker bobs 4 units around a point 8 above the instance, so between 12 and 4 above
        // it, once per 180 steps of variable 43.
        const double bob = Builtin_lengthdir_x(4, Var(o, 43).ToReal() * 2);
        DrawSprite(Sprite<184>(), 0, Var(o, vrt::kVarX).ToReal(), (Var(o, vrt::kVarY).ToReal() - 8) + bob, 1, 1, 0,
                   Colour(B().c_white), 1);
    });
}

// ------------------------------------------------------ fades and grain

void FadeColours(Self self, ScriptValueInterface& fade) {
    // Level 0 gives white in both variables and 180 gives black in both. Variable 55 darkens from
    // the start, while 54 stays white up to 90 and darkens only after that; at 90 the sine is 1,
    // so its two cases join without a jump.
    const double level = fade.ToReal();
    const double a = Builtin_lengthdir_x(0.5, level);
    Var(self, 55).AssignColor(Builtin_merge_color(
        Colour(B().c_black), Builtin_merge_color(Colour(B().c_aqua), Colour(B().c_white), a + 0.5), a + 0.5));
    if (GtInt(fade, 90)) {
        const double b = vrt::Builtin_abs(Builtin_lengthdir_y(1, level));
        Var(self, 54).AssignColor(
            Builtin_merge_color(Colour(B().c_black), Builtin_merge_color(Colour(B().c_fuchsia), Colour(B().c_white), b), b));
    } else {
        Set(Var(self, 54), *B().c_white.value);
    }
}

void FadeRectangle(double x1, double y1, double x2, double y2, ScriptValueInterface& c1, ScriptValueInterface& c2,
                   ScriptValueInterface& c3, ScriptValueInterface& c4) {
    vrt::Builtin_draw_set_blend_mode(2);
    // The colours go clockwise from the top left, so callers passing (a, b, b, a) get a on the
    // left edge and b on the right.
    vrt::Builtin_draw_rectangle_color(x1, y1, x2, y2, Colour(c1), Colour(c2), Colour(c3), Colour(c4), false);
    vrt::Builtin_draw_set_blend_mode(0);
}

void DrawScreenFade(Self self, Self other, const ScreenFade& fade) {
    ScriptValueInterface& f = Var(self, fade.fadeVariable);
    // Variable 67 is tested again below, so an openingOver hook that sets it to 1 starts the
    // closing in the same draw. That hook runs on every draw for which the level is at 180 or more
    // and 67 is still 0.
    if (EqInt(Var(self, 67), 0)) {
        if (LtInt(f, 180)) {
            if (fade.opening != nullptr) Add(f, *fade.opening);
            FadeColours(self, f);
            // Opening has 55 on the left and closing has 54 there. Since 55 leads on the way up
            // and 54 leads on the way down, both sweeps move from left to right.
            FadeRectangle(fade.x1, fade.y1, fade.x2, fade.y2, Var(self, 55), Var(self, 54), Var(self, 54),
                          Var(self, 55));
        } else if (fade.openingOver != nullptr) {
            fade.openingOver(self, other);
        }
    }
    if (EqInt(Var(self, 67), 1)) {
        if (GtInt(f, 0)) {
            SubInt(f, fade.closing);
            if (fade.closingHook != nullptr) fade.closingHook(self, other);
            FadeColours(self, f);
            FadeRectangle(fade.x1, fade.y1, fade.x2, fade.y2, Var(self, 54), Var(self, 55), Var(self, 55),
                          Var(self, 54));
        } else if (fade.endAction != nullptr) {
            fade.endAction(self, other);
        }
    }
}

ScreenFade ScreenSizedFade(int32_t fadeVariable, ScriptValueInterface& opening, int32_t closing) {
    ScreenFade fade;
    fade.fadeVariable = fadeVariable;
    // Only the address is kept, so the step value must outlive the returned fade. DrawScreenFade
    // reads it at draw time and sees later changes.
    fade.opening = &opening;
    fade.closing = closing;
    // A margin of 10 on all sides keeps the edges of the rectangle out of sight. The view position
    // is not added, so this suits a view area that starts at the origin.
    fade.x1 = -10;
    fade.y1 = -10;
    fade.x2 = View0(B().view_wview) + 10;
    fade.y2 = View0(B().view_hview) + 10;
    return fade;
}

void DrawGrainTiles(Self self, GrainOffset order, bool flicker) {
    if (flicker && EqInt(Global(58), 26) && Truth(Global(72))) {
        vrt::DrawFlickerOverlay(self);
    } else {
        // Blend mode 2 is still set on return, so a caller using this block alone must restore
        // mode 0 itself.
        vrt::Builtin_draw_set_blend_mode(2);
        // TakenFirst draws with the new offset and returns. The other order, like the flicker
        // overlay, draws first and then picks an offset for the next draw.
        if (order == GrainOffset::TakenFirst) SetReal(Var(self, 134), Random(32));
        vrt::Builtin_draw_sprite_tiled(Sprite<74>().value().ToSpriteHandle(), 0, 0, Var(self, 134).ToReal());
        if (order == GrainOffset::TakenFirst) return;
    }
    SetReal(Var(self, 134), Random(32));
}

void Vignette() {
    const double w = View0(B().view_wview), h = View0(B().view_hview);
    const double port = View0(B().view_wport);
    vrt::Builtin_draw_set_blend_mode(2);
    // The edge colour is the later argument: its draw comes first.
    const double amount = Random(0.25) + 0.25;
    const ColorValue edge = Builtin_merge_color(Colour(B().c_navy), Colour(B().c_aqua), amount);
    // The radius wavers by a tenth of its base on each draw: a port 900 wide gives 300 to 330.
    const double radius = port / 3 + Random(port / 30);
    vrt::Builtin_draw_circle_color(w / 2, h / 2, radius, Colour(B().c_black), edge, false);
    vrt::Builtin_draw_set_blend_mode(0);
}

void DrawScreenGrain(Self self, GrainOffset order, bool flicker) {
    // The tiles must come first, because Vignette ends by restoring blend mode 0.
    DrawGrainTiles(self, order, flicker);
    Vignette();
}

// ------------------------------------------------------- dialogue panel

void PanelColours(Self self) {
    const double amount = Builtin_lengthdir_x(0.25, Global(43).ToReal() * 2) + 0.5;
    Var(self, 162).AssignColor(Builtin_merge_color(Colour(B().c_orange), Colour(B().c_lime), amount));
    Var(self, 163).AssignColor(Builtin_merge_color(Colour(B().c_maroon), Colour(B().c_navy), amount));
    // While object 152 exists, each instance of object 153 whose variable 125 is 1 overwrites the
    // two panel colours of object 1. If several match, the last one visited decides.
    if (!Exists(Object<152>())) return;
    // These go to the level control object (object 1), not to this panel.
    WithObject(Object<153>(), self, [](Self light, Self) {
        if (!EqInt(Var(light, 125), 1)) return;
        Tmp first = Field(Object<1>(), 162);
        Set(first, Var(light, 102));
        Tmp second = Field(Object<1>(), 163);
        Set(second, *B().c_black.value);
    });
}

void Panel(Self self) {
    const double w = View0(B().view_wview), h = View0(B().view_hview);
    // Variable 110 is the width shown: at 0 the top left corner lies on the right edge of the
    // view, so the panel is out of sight.
    const double p = w - Var(self, 110).ToReal();
    const ColorValue& top = Colour(Var(self, 162));
    const ColorValue& bottom = Colour(Var(self, 163));
    vrt::Builtin_draw_triangle_color(p, 0, w, 0, w, h, top, top, bottom);
    // The two triangles share the diagonal from (p, 0) to (w, h), and the second moves the lower
    // left corner 70 to the right, which makes the slant. In a view 256 high that is about 15.3
    // degrees, close to the 15 by which the edge sprite is turned.
    vrt::Builtin_draw_triangle_color(p, 0, p + 70, h, w, h, top, bottom, bottom);
    vrt::Builtin_draw_sprite_ext(Sprite<183>().value().ToSpriteHandle(), 0, p, 0, 1, 2, 15, Colour(B().c_white), 1);
}

void Portrait(Self self) {
    const double h = View0(B().view_hview);
    const double p = View0(B().view_wview) - Var(self, 110).ToReal();
    // Rocks by 4 degrees either way, one swing taking about 216 ticks. Here the sprite comes from
    // variable 50 and the frame from 65.
    const double angle = Builtin_lengthdir_x(4, Global(43).ToReal() * 1.67);
    const double xs = Var(self, vrt::kVarImageXScale).ToReal(), ys = Var(self, vrt::kVarImageYScale).ToReal();
    draw::DrawSprite(Var(self, 50), Var(self, 65), p + 128 + 2, h / 2 + 3, xs, ys, angle, Colour(B().c_black), 0.5);
    draw::DrawSprite(Var(self, 50), Var(self, 65), p + 128, h / 2, xs, ys, angle, Colour(B().c_white), 1);
}

namespace {
ScriptString LineOfPage(int32_t lines) {
    // Lines and page number are read from object 68, not from the drawing instance, so the text
    // follows that object's current page.
    Tmp array = Field(Object<68>(), lines);
    Tmp page = Field(Object<68>(), 98);
    Tmp line = Element(array, page);
    return vrt::Builtin_string_upper(vrt::StringOf(line));
}
}  // namespace

void DialogueLines(Self self) {
    const double h = View0(B().view_hview);
    const double tick = Global(43).ToReal();
    // The darkening also belongs to object 68: its variable 13 at 10 makes both text colours
    // black, at 0 leaves them plain. The mixed colours are stored on the drawing instance.
    Tmp dark = Field(Object<68>(), 13);
    const double k = dark->ToReal() * 0.1;
    const ScriptString first = LineOfPage(44);
    const ScriptString second = LineOfPage(45);
    const ColorValue& black = Colour(B().c_black);
    Var(self, 296).AssignColor(Builtin_merge_color(
        Builtin_merge_color(Colour(B().c_maroon), Colour(B().c_teal), Builtin_lengthdir_x(0.5, tick) + 0.5), black, k));
    Var(self, 282).AssignColor(Builtin_merge_color(
        Builtin_merge_color(Colour(B().c_white), Colour(B().c_yellow), 0.25 - Builtin_lengthdir_x(0.25, tick)), black, k));
    vrt::Builtin_draw_set_color(Colour(Var(self, 296)));
    vrt::Builtin_draw_set_halign(0);
    vrt::Builtin_draw_set_valign(3);
    vrt::Builtin_draw_set_font(Font<4>().value().GetFont());
    vrt::Builtin_draw_text(17, h - 57, first);
    vrt::Builtin_draw_text(17, h - 39, second);
    vrt::Builtin_draw_set_color(Colour(Var(self, 282)));
    // The front copy slides up to 0.5 along the diagonal, repeating every 90 ticks, while the back
    // copy stays put.
    const double d = Builtin_lengthdir_x(0.5, tick * 4);
    vrt::Builtin_draw_text(15.5 - d, h - 58.5 - d, first);
    vrt::Builtin_draw_text(15.5 - d, h - 40.5 - d, second);
}

// ------------------------------------------------------- menu screens

void AnimatedBackdrop(Self self, const BackdropRow& row) {
    // The phase grows by 0.25 per draw and drives all the colour waves below, so at a rate of 1 a
    // full cycle takes 1440 draws.
    AddReal(Var(self, 43), 0.25);
    const double p = Var(self, 43).ToReal();
    auto c = [](BackdropRow::C colour) -> const ColorValue& { return Colour(B().*colour); };
    const ColorValue innerA =
        row.a1 == row.a2 ? c(row.a1)
                         : Builtin_merge_color(c(row.a1), c(row.a2), 0.5 + Builtin_lengthdir_x(0.5, p * row.aInnerRate));
    Var(self, 54).AssignColor(
        Builtin_merge_color(c(row.a0), innerA, row.aOffset + Builtin_lengthdir_x(row.aAmp, p * row.aRate)));
    const ColorValue innerB = Builtin_merge_color(c(row.b1), c(row.b2), 0.5 + Builtin_lengthdir_x(0.5, p * 3.12));
    const ColorValue middleB =
        Builtin_merge_color(innerB, c(row.b3), row.bMidOffset + Builtin_lengthdir_y(row.bMidAmp, p * 1.73));
    Var(self, 55).AssignColor(
        Builtin_merge_color(c(row.b0), middleB, row.bOffset + Builtin_lengthdir_y(row.bAmp, p * 1.73)));
    const double vx = View0(B().view_xview), vy = View0(B().view_yview);
    const double vw = View0(B().view_wview), vh = View0(B().view_hview);
    if (row.viewArea) vrt::Builtin_SetViewArea(0, 0, vw, vh, 0);
    const ColorValue& a = Colour(Var(self, 54));
    const ColorValue& b = Colour(Var(self, 55));
    const ColorValue& top = row.bOnTop ? b : a;
    const ColorValue& bottom = row.bOnTop ? a : b;
    // The margins are added to each edge, so widening the rectangle takes negative values for the
    // first two and positive ones for the last two.
    vrt::Builtin_draw_rectangle_color(vx + row.margins[0], vy + row.margins[1], vx + vw + row.margins[2],
                                      vy + vh + row.margins[3], top, top, bottom, bottom, false);
}

void MenuFade(Self self, Self other, bool (*music)(Self self), void (*endActions)(Self self, Self other)) {
    const double vx = View0(B().view_xview), vy = View0(B().view_yview);
    const double vw = View0(B().view_wview), vh = View0(B().view_hview);
    ScriptValueInterface& level = Var(self, 66);
    // Opening takes eighteen draws at 10 each and closing thirty-six at 5 each. The end actions
    // come on the draw after the level reaches 0 and are repeated while 67 stays 1.
    if (EqInt(Var(self, 67), 0) && LtInt(level, 180)) {
        AddInt(level, 10);
        FadeColours(self, level);
        FadeRectangle(vx - 10, vy - 10, vx + vw + 10, vy + vh + 10, Var(self, 55), Var(self, 54), Var(self, 54),
                      Var(self, 55));
    }
    if (EqInt(Var(self, 67), 1)) {
        if (GtInt(level, 0)) {
            SubInt(level, 5);
            // The factor is 1/180, so the music follows the fade: 180 is full volume, 90 half, 0
            // silent. The predicate is asked on each closing draw.
            if (music != nullptr && music(self)) vrt::Builtin_SetMusicVolume(level.ToReal() * 0.005555555555555556);
            FadeColours(self, level);
            FadeRectangle(vx - 10, vy - 10, vx + vw + 10, vy + vh + 10, Var(self, 54), Var(self, 55), Var(self, 55),
                          Var(self, 54));
        } else if (endActions != nullptr) {
            endActions(self, other);
        }
    }
}

void LightBeams(Self self) {
    vrt::Builtin_draw_set_blend_mode(1);
    WithObject(Object<61>(), self, [](Self o, Self) {
        // Variable 64 sets both the spread and the size of the pair, one beam on each side of the
        // middle. At 120 the scale is 0.5 by 1 and the beams start 125 above the middle of the
        // view; at 240 these values double.
        const double s = Var(o, 64).ToReal();
        const double vw = View0(B().view_wview), vh = View0(B().view_hview);
        const int32_t frame = Var(o, vrt::kVarImageIndex).ToInt();
        const vrt::SpriteHandle* beam = Sprite<161>().value().ToSpriteHandle();
        const ColorValue& light = Colour(Global(200));
        const ColorValue& black = Colour(B().c_black);
        const double y = vh * 0.5 - (s / 240) * 250;
        vrt::Builtin_draw_sprite_general(beam, frame, 0, 0, 82, 256, vw / 2 + s, y, s / 240, s / 120, 0, light, light,
                                         black, black, 1);
        vrt::Builtin_draw_sprite_general(beam, frame, 0, 0, 82, 256, (vw / 2 - s) - (s / 240) * 82, y, (-s) / 240,
                                         s / 120, 0, light, light, black, black, 1);
    });
    vrt::Builtin_draw_set_blend_mode(0);
}

void TurnedTintedLayer(double phase) {
    vrt::Builtin_SetViewArea(0, 0, View0(B().view_wview), View0(B().view_hview), View0(B().view_angle));
    static const int32_t kOutline[4][2] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    // The tint never goes more than halfway from white: phase 0 mixes white and fuchsia equally,
    // phase 180 gives plain white.
    OutlinedLayer(kOutline, Builtin_merge_color(Colour(B().c_white),
                                                Builtin_merge_color(Colour(B().c_aqua), Colour(B().c_fuchsia),
                                                                    0.5 + Builtin_lengthdir_x(0.5, phase * 3)),
                                                0.25 + Builtin_lengthdir_x(0.25, phase)));
}

void MenuBarsAndGrain(Self self) {
    const double vw = View0(B().view_wview), vh = View0(B().view_hview);
    vrt::Builtin_SetViewArea(0, 0, vw, vh, 0);
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_rectangle(0, 0, vw, 44, false);
    // Given from the lower edge upwards, so the bar stays 44 high whatever the height of the view.
    vrt::Builtin_draw_rectangle(0, vh, vw, vh - 44, false);
    DrawScreenGrain(self, GrainOffset::TakenFirst, false);
}

void OutlinedLayer(const int32_t (&outline)[4][2], const ColorValue& colour) {
    vrt::SurfaceHandle* layer = slice::SurfaceOf(Global(75));
    // A surface can be lost at run time, so its existence is checked on each call and a missing
    // layer is simply not drawn.
    if (!vrt::Builtin_surface_exists(layer)) return;
    // Four black copies shifted by one unit lie under the tinted one, so black shows only along
    // the edges of the layer's opaque parts.
    for (const auto& offset : outline)
        vrt::Builtin_draw_surface_ext(layer, offset[0], offset[1], 1, 1, 0, Colour(B().c_black), 1);
    vrt::Builtin_draw_surface_ext(layer, 0, 0, 1, 1, 0, colour, 1);
}

void CentredMessage(Self self) {
    Tmp empty = Text(U"");
    if (Equal(Var(self, 174), empty)) {
        SetInt(Var(self, 87), 1);
        return;
    }
    // When the countdown has reached 0 the text is cleared, and the next call leaves through the
    // test above. The rest of this last call draws with an alpha of 0.
    if (GtInt(Var(self, 269), 0)) SubInt(Var(self, 269), 1);
    else SetText(Var(self, 174), U"");
    vrt::Builtin_draw_set_font(Font<2>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(3);
    // The countdown is meant to start at 240: it fades in down to 180 (210 gives 0.5), stays at
    // full strength to 60 and then fades out (30 gives 0.5). In between no alpha is set, which
    // relies on the 1 restored at the end.
    if (GtInt(Var(self, 269), 180))
        vrt::Builtin_draw_set_alpha((240 - Var(self, 269).ToReal()) * 0.016666666666666666);
    else if (LtInt(Var(self, 269), 60))
        vrt::Builtin_draw_set_alpha(Var(self, 269).ToReal() * 0.016666666666666666);
    const double w = View0(B().view_wview), h = View0(B().view_hview);
    const ScriptString text = vrt::StringOf(Var(self, 174));
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_text(w / 2 + 1, h * 0.7 + 1, text);
    vrt::Builtin_draw_set_color(Colour(B().c_white));
    vrt::Builtin_draw_text(w / 2, h * 0.7, text);
    vrt::Builtin_draw_set_alpha(1);
}

void QueueMarker(Self marked, Self caller, Tmp frame, Tmp x, Tmp y, int32_t angle) {
    // The remaining arguments are fixed here: white, full opacity, unit scale and an undefined
    // last value. The caller chooses only frame, place and angle.
    Tmp variant = Undefined();
    Tmp alpha = Int(1);
    Tmp colour = Share(B().c_white);
    Tmp turn = Int(angle);
    Tmp yscale = Int(1);
    Tmp xscale = Int(1);
    Tmp ignored;
    vrt::QueueShadowedSpriteDraw(ignored.handle(), marked, caller, &frame.handle(), &x.handle(), &y.handle(),
                                 &xscale.handle(), &yscale.handle(), &turn.handle(), &colour.handle(), &alpha.handle(),
                                 &variant.handle());
}

// Here frame and scale are fixed at 0 and 1, while colour, opacity and the last argument are left
// to the caller.
void QueueMarker(Self marked, Self caller, Tmp x, Tmp y, Tmp angle, Tmp colour, Tmp alpha, Tmp selector) {
    Tmp yscale = Int(1);
    Tmp xscale = Int(1);
    Tmp frame = Int(0);
    Tmp ignored;
    vrt::QueueShadowedSpriteDraw(ignored.handle(), marked, caller, &frame.handle(), &x.handle(), &y.handle(),
                                 &xscale.handle(), &yscale.handle(), &angle.handle(), &colour.handle(),
                                 &alpha.handle(), &selector.handle());
}

void QueueWhiteMarker(Self marked, Self caller, Tmp x, Tmp y, int32_t angle) {
    Tmp selector = Undefined();
    Tmp alpha = Int(1);
    Tmp colour = Share(B().c_white);
    Tmp turn = Int(angle);
    QueueMarker(marked, caller, std::move(x), std::move(y), std::move(turn), std::move(colour), std::move(alpha),
                std::move(selector));
}

void InsetPair(Self self) {
    // Gives the same picture as HoveringSprite at the middle of its swing, the sprite 1 up and
    // left of its shadow, but without movement.
    Tmp ix = Box(MinusInt(Var(self, vrt::kVarX), 1));
    Tmp iy = Box(MinusInt(Var(self, vrt::kVarY), 1));
    ShadowUnderLifted(self, ix->ToReal(), iy->ToReal());
}

void Bars(Self self) {
    const double w = View0(B().view_wview), h = View0(B().view_hview);
    const double bar = Var(self, 104).ToReal();
    vrt::Builtin_draw_set_color(Colour(B().c_black));
    vrt::Builtin_draw_rectangle(0, 0, w, bar, false);
    // The lower bar is half as high again as the upper one: 45 above means 67.5 below, which
    // leaves room for the dialogue lines starting 58.5 above the bottom edge.
    vrt::Builtin_draw_rectangle(0, h, w, h - bar * 1.5, false);
}

// ------------------------------------- characters, screens and overlays

void GreyGlow(Self self, double boost, double brighter) {
    vrt::Builtin_draw_set_blend_mode(1);
    // Saturation 0 makes the glow grey. `brighter` changes only the centre, where 10 gives 50
    // instead of 30, and `boost` only the radius.
    const ColorValue centre = vrt::Builtin_make_color_hsv(0, 0, vrt::RealToInt32(30 + brighter * 2));
    const double r = Random(6);
    const double radius = (48 + r) + boost;
    vrt::Builtin_draw_circle_color(Var(self, vrt::kVarX).ToReal(), Var(self, vrt::kVarY).ToReal(), radius, centre,
                                   Colour(B().c_black), false);
    vrt::Builtin_draw_set_blend_mode(0);
}

ColorValue CyclingBackdropColor(double p, ValueHandle& a, ValueHandle& b, ValueHandle& c, ValueHandle& d) {
    // The outer share covers 0 to 1, so the result swings between pure `a` and the inner mix,
    // while `d` never gets more than a quarter. With p * 1.73 at 90 the result is `a`, at 270 it
    // is the inner mix.
    const double u = Builtin_lengthdir_y(0.5, p * 1.73);
    const double v = Builtin_lengthdir_y(0.125, p * 1.73);
    const double w = Builtin_lengthdir_x(0.5, p * 3.12);
    const ColorValue m1 = Builtin_merge_color(Colour(b), Colour(c), w + 0.5);
    const ColorValue m2 = Builtin_merge_color(m1, Colour(d), v + 0.125);
    return Builtin_merge_color(Colour(a), m2, u + 0.5);
}

namespace {
void ScreenFadeRectangle(Self self, int32_t left, int32_t right, bool atOrigin = false) {
    const double vx = atOrigin ? 0 : View0(B().view_xview), vy = atOrigin ? 0 : View0(B().view_yview);
    const double vw = View0(B().view_wview), vh = View0(B().view_hview);
    FadeRectangle(vx - 10, vy - 10, vx + vw + 10, vy + vh + 10, Var(self, left), Var(self, right), Var(self, right),
                  Var(self, left));
}
}  // namespace

void ScreenFadeIn(Self self, int32_t phase, int32_t step, bool atOrigin) {
    ScriptValueInterface& p = Var(self, phase);
    // Does nothing unless 67 is 0 and the phase is below 180, so it can be called on each draw. A
    // finished fade draws no rectangle.
    if (!EqInt(Var(self, 67), 0) || !LtInt(p, 180)) return;
    AddInt(p, step);
    FadeColours(self, p);
    ScreenFadeRectangle(self, 55, 54, atOrigin);
}

void ScreenFadeOut(Self self, Self other, int32_t phase, int32_t step, void (*leave)(Self self, Self other),
                   bool music, bool atOrigin) {
    if (!EqInt(Var(self, 67), 1)) return;
    ScriptValueInterface& p = Var(self, phase);
    // `leave` is called without a null test, so a function must be passed. It runs on each draw
    // while the phase is not above 0 and 67 is still 1.
    if (!GtInt(p, 0)) {
        leave(self, other);
        return;
    }
    SubInt(p, step);
    if (music) vrt::Builtin_SetMusicVolume(p.ToReal() * 0.005555555555555556);
    FadeColours(self, p);
    ScreenFadeRectangle(self, 54, 55, atOrigin);
}

void GrainAndVignette(Self self) { DrawScreenGrain(self, GrainOffset::TakenFirst, false); }


// ------------------------------------------------------ player forms

bool Shows(const ConstantRef& object, const ConstantRef& sprite) {
    Tmp shown = Field(object, vrt::kVarSpriteIndex);
    return Equal(shown, sprite);
}

namespace {

// The number of the variable in which ReplaceAt leaves the new instance on the old one.
constexpr int32_t kCreatedInstance = 42;

// A new instance of `object` where `replaced` stands; replaced's
// created_instance := it.
Self ReplaceAt(Self replaced, const ConstantRef& object) {
    Tmp made;
    vrt::CreateInstanceAt(made.handle(), Var(replaced, vrt::kVarX).ToReal(), Var(replaced, vrt::kVarY).ToReal(),
                          object.value().ToObjectTable());
    // Null comes back when nothing was created, and variable 42 of the replaced instance is
    // written in either case.
    Self instance = made.handle().value != nullptr ? made->ToInstance() : nullptr;
    Set(Var(replaced, kCreatedInstance), made);
    return instance;
}

// The new form takes the mask switch, the carried value and the sprite.
void TakeOver(Self made, Self replaced) {
    SetInt(Var(made, 72), 1);
    // Copied directly from the old instance, so this must happen before the old one is destroyed.
    Set(Var(made, 58), Var(replaced, 58));
    SetInt(Global(72), 1);
    Set(Var(made, vrt::kVarSpriteIndex), Var(replaced, vrt::kVarSpriteIndex));
}

void Destroy(Self instance) {
    Tmp me = InstanceRef(instance);
    vrt::Builtin_instance_destroy(me.handle());
}

}  // namespace

void ReturnPlayerForms(Self self) {
    // The swap happens only while object 44 shows sprite 439; the frame reset at the end happens
    // regardless.
    if (Shows(Object<44>(), Sprite<439>())) {
        WithObject(Object<67>(), self, [](Self d, Self) {
            SetInt(Var(d, 85), 1);
            // Sprite 1 is set on the old form first because TakeOver copies the sprite from it.
            // The other way round, the new form would start with the old picture.
            Set(Var(d, vrt::kVarSpriteIndex), Sprite<1>());
            Self n = ReplaceAt(d, Object<0>());
            TakeOver(n, d);
            Destroy(d);
        });
    }
    SetInt(Var(self, vrt::kVarImageIndex), 0);
}

void TakeOverAfterDelay(Self self, int32_t done, int32_t alarm0, int32_t alarm1) {
    // Variable 61 counts down one per call, so a value of 3 means three idle calls and action on
    // the fourth. The `done` variable then keeps the alarms and the swap from happening twice.
    if (GtInt(Var(self, 61), 0)) {
        SubInt(Var(self, 61), 1);
        return;
    }
    if (!EqInt(Var(self, done), 0)) return;
    {
        Tmp first = Element(Var(self, vrt::kVarAlarm), 0u);
        SetInt(first, alarm0);
    }
    {
        Tmp second = Element(Var(self, vrt::kVarAlarm), 1u);
        SetInt(second, alarm1);
    }
    SetInt(Var(self, done), 1);
    TakeOverPlayerForms(self);
}

void TakeOverPlayerForms(Self self) {
    WithObject(Object<0>(), self, [](Self g, Self) {
        Self n = ReplaceAt(g, Object<67>());
        SetInt(Var(n, 72), 1);
        Set(Var(n, 58), Var(g, 58));
        SetInt(Var(n, 85), 0);
        SetInt(Global(72), 1);
        Set(Var(n, vrt::kVarSpriteIndex), Var(g, vrt::kVarSpriteIndex));
        // All instances of object 1 are destroyed here, before object 69 is created at the same
        // place as the old form.
        WithObject(Object<1>(), g, [](Self control, Self) { Destroy(control); });
        // The second ReplaceAt overwrites variable 42 of the old form, which then refers to object
        // 69 and no longer to object 67.
        Self m = ReplaceAt(g, Object<69>());
        SetInt(Var(m, 104), 0);
        SetInt(Var(m, 161), 0);
        SetInt(Var(m, 64), 180);
        // Must stay last, since both replacements read position and variables from this instance.
        Destroy(g);
    });
}
}  // namespace vgame::draw

// ------------------------------------ markers, fades of objects 347-634

namespace vgame::draw {

void QueueTintedMarker(Self marked, Self caller, Tmp x, Tmp y, Tmp angle, Tmp colour, Tmp alpha) {
    Tmp kind = Undefined();
    Tmp yscale = Int(1);
    Tmp xscale = Int(1);
    Tmp frame = Int(0);
    Tmp ignored;
    vrt::QueueShadowedSpriteDraw(ignored.handle(), marked, caller, &frame.handle(), &x.handle(), &y.handle(),
                                 &xscale.handle(), &yscale.handle(), &angle.handle(), &colour.handle(), &alpha.handle(),
                                 &kind.handle());
}

void QueueOwnTintMarker(Self marked, Self caller, Tmp x, Tmp y, Tmp angle) {
    // Tint and opacity come from the marked instance, not from the caller.
    Tmp alpha = Share(VarHandle(marked, vrt::kVarImageAlpha));
    Tmp colour = Share(VarHandle(marked, vrt::kVarImageBlend));
    QueueTintedMarker(marked, caller, std::move(x), std::move(y), std::move(angle), std::move(colour),
                      std::move(alpha));
}

void LayerShadow(Self self, ScriptValueInterface& sprite, int32_t frame, double angle, double dx, double dy) {
    // One unit of offset is built in and dx, dy are added to it. Black at 0.5 is fixed, so the
    // instance's own tint and opacity do not affect the shadow.
    DrawSprite(sprite, frame, Var(self, vrt::kVarX).ToReal() + 1 + dx, Var(self, vrt::kVarY).ToReal() + 1 + dy,
               Var(self, vrt::kVarImageXScale).ToReal(), Var(self, vrt::kVarImageYScale).ToReal(), angle,
               Colour(B().c_black), 0.5);
}

void LayerSprite(Self self, ScriptValueInterface& sprite, int32_t frame, double angle, double dx, double dy) {
    DrawSprite(sprite, frame, Var(self, vrt::kVarX).ToReal() + dx, Var(self, vrt::kVarY).ToReal() + dy,
               Var(self, vrt::kVarImageXScale).ToReal(), Var(self, vrt::kVarImageYScale).ToReal(), angle,
               Colour(Var(self, vrt::kVarImageBlend)), Var(self, vrt::kVarImageAlpha).ToReal());
}

void LayerPair(Self self, ScriptValueInterface& sprite, int32_t frame, double angle) {
    // Shadow before sprite, both with the same frame and angle; the other order would darken the
    // sprite.
    LayerShadow(self, sprite, frame, angle);
    LayerSprite(self, sprite, frame, angle);
}

double PosX(Self self) { return Var(self, vrt::kVarX).ToReal(); }
double PosY(Self self) { return Var(self, vrt::kVarY).ToReal(); }
double ImageAngle(Self self) { return Var(self, vrt::kVarImageAngle).ToReal(); }

int32_t OwnFrame(Self self) { return vrt::RealToInt32(Var(self, vrt::kVarImageIndex).ToReal()); }
// Multiplies before converting, so an image index of 1.5 gives frame 3 and the odd frames are
// reached.
int32_t DoubleFrame(Self self) { return vrt::RealToInt32(Var(self, vrt::kVarImageIndex).ToReal() * 2); }

// The drop shadow's own offset of one unit taken back: at (x + dx, y + dy).
void OwnShadowAt(Self self, double dx, double dy, double angle) {
    // LayerShadow adds 1 on both axes, so 1 is taken off here: dx = 3 arrives as 2 and ends at x +
    // 3.
    LayerShadow(self, Var(self, vrt::kVarSpriteIndex), OwnFrame(self), angle, dx - 1, dy - 1);
}
void OwnSpriteAt(Self self, double dx, double dy, double angle) {
    LayerSprite(self, Var(self, vrt::kVarSpriteIndex), OwnFrame(self), angle, dx, dy);
}

}  // namespace vgame::draw
