// The small objects of a level: bodies left by a kill or a death, blood and
// impact effects, fragments and shards, window remains, decorations that
// pick their look, the light streaks of the title and the score popup. Their
// create handlers give the first values; the popup's step and draw run its
// whole life, and the spray's step sheds drops.
#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vgame/ControllerActions.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/CollisionBuiltins.h"
#include "vrt/InstanceTable.h"
#include "vrt/Maths.h"
#include "vrt/ObjectManager.h"
#include "vrt/Simulation.h"

namespace vgame {
namespace handlers {

void Object10_Create(Self self, Self other);
void Object11_Create(Self self, Self other);
void Object12_Create(Self self, Self other);
void Object13_Create(Self self, Self other);
void Object14_Create(Self self, Self other);
void Object14_Step(Self self, Self other);
void Object15_Create(Self self, Self other);
void Object15_Step(Self self, Self other);
void Object16_Create(Self self, Self other);
void Object16_AnimationEnd(Self self, Self other);
void Object17_Create(Self self, Self other);
void Object17_Step(Self self, Self other);
void Object18_Create(Self self, Self other);
void Object18_Step(Self self, Self other);
void Object23_Create(Self self, Self other);
void Object24_Create(Self self, Self other);
void Object24_Step(Self self, Self other);
void Object24_Draw(Self self, Self other);
void Object26_Create(Self self, Self other);
void Object26_AnimationEnd(Self self, Self other);
void Object32_Create(Self self, Self other);
void Object32_Step(Self self, Self other);
void Object35_Create(Self self, Self other);
void Object35_Step(Self self, Self other);
void Object36_Create(Self self, Self other);
void Object51_Create(Self self, Self other);
void Object52_Create(Self self, Self other);
void Object54_Create(Self self, Self other);
void Object54_Step(Self self, Self other);
void Object56_Create(Self self, Self other);
void Object58_Create(Self self, Self other);
void Object60_Create(Self self, Self other);
void Object61_Create(Self self, Self other);
void Object61_Step(Self self, Self other);
void Object62_Create(Self self, Self other);
void Object62_Step(Self self, Self other);

}  // namespace handlers

namespace {

using vrt::ColorValue;

// Dereferences without a test, so it is only for handles that hold a colour, such as the built-in
// constants.
const ColorValue& Colour(ValueHandle& constant) { return *constant.value->GetColor(); }
ScriptValueInterface& Builtin(ValueHandle& variable) { return *variable.value; }

// round(random(1)) x 2 - 1: the integer 1 or -1.
int32_t RandomSign() { return vrt::Builtin_round(Random(1)) * 2 - 1; }

// Answers false while the built-in room variable holds no value.
bool CurrentRoomIs(const ConstantRef& room) {
    ValueHandle& current = vrt::Builtins().room;
    return current.value != nullptr && Equal(*current.value, room);
}

void AddProgress(Self self, Self other, const char32_t* name) {
    Tmp amount = Int(1);
    Tmp stat = Text(name);
    RunScript(scripts::AddAchievementProgress, self, other, stat, amount);
}

// The first steps of every body lying on the floor.
void LieDown(Self self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    // Friction takes 0.1 from the speed each step, so a body thrown at speed 2 comes to rest after
    // about 20 steps.
    SetReal(Var(self, vrt::kVarFriction), 0.1);
    SetInt(Var(self, vrt::kVarImageYScale), RandomSign());
    // Marks the body as not yet settled; Object62_Step sets it to 1 once the piece has stopped.
    SetInt(Var(self, 112), 0);
}

// The spin of a fragment: a random sign, then the magnitude.
void Spin(Self self, double most) {
    const int32_t sign = RandomSign();
    // The result lies between -most and most. Drawing the sign in its own statement fixes the
    // order of the two random numbers, which a single expression would leave open.
    SetReal(Var(self, 217), sign * Random(most));
}

void Shard(Self self, double friction) {
    SetReal(Var(self, vrt::kVarFriction), friction);
    Spin(self, 8);
    // Zero means that no launch speed has been noted yet, which is what Object54_Step tests for.
    SetInt(Var(self, 234), 0);
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    // Picks a frame without knowing how many the sprite has, relying on an index past the last
    // frame wrapping round: 9998 in a sprite of 7 frames shows frame 2.
    SetInt(Var(self, vrt::kVarImageIndex), vrt::Builtin_floor(Random(10000)));
}

void RandomFrame(Self self) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    // Same idea as in Shard, but the fraction of the draw is kept.
    SetReal(Var(self, vrt::kVarImageIndex), Random(100));
}

// Blocks the grid cells under the instance for path finding, so global 585 must already hold the
// motion grid. The final 1 asks for precise collision masks.
void MarkOnMotionGrid(Self self) {
    ValueHandle id = VarHandle(self, vrt::kVarId);  // borrowed
    vrt::Builtin_mp_grid_add_instances(Global(585).GetMotionGrid(), &id, 1);
}

// A warm tint between white, yellow and orange: the outer amount is drawn
// before the inner one.
void WarmTint(Self self) {
    const double outer = Random(1);
    const double inner = Random(1);
    // At inner 0 this is pure yellow, at 1 pure orange. The outer amount then moves white towards
    // it, so an outer amount near 0 leaves the sprite almost untinted whatever the inner one was.
    const ColorValue warm =
        vrt::Builtin_merge_color(Colour(vrt::Builtins().c_yellow), Colour(vrt::Builtins().c_orange), inner);
    Var(self, vrt::kVarImageBlend).AssignColor(vrt::Builtin_merge_color(Colour(vrt::Builtins().c_white), warm, outer));
}

// Surfaces are volatile and can vanish while the game runs, so the layer is tested again before
// each stamp made through StampIntoStainLayer.
bool StainLayerExists() { return vrt::Builtin_surface_exists(Global(128).GetSurface()); }

// StampOntoSurfaceAndRemove into the stain layer (global 128).
void StampIntoStainLayer(Self self, Self other, int32_t shadow) {
    Tmp flag = Int(shadow);
    Tmp surface = Share(GlobalHandle(128));
    RunScript(scripts::StampOntoSurfaceAndRemove, self, other, surface, flag);
}

// Compares with exactly 0, which friction reaches because it stops at zero instead of passing it.
bool AtRest(Self self) { return EqInt(Var(self, vrt::kVarSpeed), 0); }

}  // namespace

namespace handlers {

void Object10_Create(Self self, Self /*other*/) {
    Tmp half = Box(OverInt(Builtin(vrt::Builtins().room_height), 2));
    // Only the lower half changes sprite: in a room 480 high, y 300 gets Sprite<79>, while 240 and
    // anything above it on the screen keep theirs.
    if (Greater(Var(self, vrt::kVarY), half)) Set(Var(self, vrt::kVarSpriteIndex), Sprite<79>());
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, vrt::kVarImageIndex), 1);
}

void Object11_Create(Self self, Self /*other*/) {
    Tmp half = Box(OverInt(Builtin(vrt::Builtins().room_width), 2));
    // Both conditions are needed: an instance in the left half with a sprite other than 76 keeps
    // its look.
    if (Less(Var(self, vrt::kVarX), half) && Equal(Var(self, vrt::kVarSpriteIndex), Sprite<76>()))
        Set(Var(self, vrt::kVarSpriteIndex), Sprite<77>());
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, vrt::kVarImageIndex), 1);
}

// Progress is added at creation, so every object 12 made counts as one kill, among them the
// remains of ThrowRemains and the wanderers' bodies. Creating one for decoration would change the
// statistic.
void Object12_Create(Self self, Self other) {
    LieDown(self);
    SetInt(Var(self, 61), 500);
    // A value from 100 to 160, different for each body.
    SetReal(Var(self, 245), Random(60) + 100);
    AddProgress(self, other, U"Kills");
}

void Object13_Create(Self self, Self /*other*/) {
    SetReal(Var(self, vrt::kVarImageSpeed), Random(0.1) + 0.25);
    SetReal(Var(self, vrt::kVarImageXScale), Random(0.3) + 0.5);
    // Copied rather than drawn again, so the spark keeps its proportions.
    Set(Var(self, vrt::kVarImageYScale), Var(self, vrt::kVarImageXScale));
}

void Object14_Create(Self self, Self /*other*/) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    // The frames advance by this amount, 0.2 to 0.25, in Object14_Step; the built-in animation is
    // switched off above so that the two do not add up.
    SetReal(Var(self, 526), Random(0.05) + 0.2);
    SetInt(Var(self, 69), 0);
    SetInt(Var(self, vrt::kVarImageAlpha), 1);
    const ColorValue blend =
        vrt::Builtin_merge_color(Colour(vrt::Builtins().c_red), Colour(vrt::Builtins().c_maroon), Random(0.1));
    Var(self, vrt::kVarImageBlend).AssignColor(blend);
}

void Object15_Create(Self self, Self /*other*/) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetInt(Var(self, vrt::kVarImageYScale), RandomSign());
    // Sets how long the debris flies: at speed 4 it stops after about 20 steps, and Object15_Step
    // then turns it into a splat.
    SetReal(Var(self, vrt::kVarFriction), 0.2);
}

void Object16_Create(Self self, Self /*other*/) {
    SetInt(Var(self, vrt::kVarImageIndex), 1);
    // Width and height are drawn separately, so unlike the sparks these marks may be stretched,
    // each axis between 0.8 and 1.2.
    SetReal(Var(self, vrt::kVarImageXScale), Random(0.4) + 0.8);
    SetReal(Var(self, vrt::kVarImageYScale), 0.8 + Random(0.4));
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    SetReal(Var(self, vrt::kVarImageSpeed), Random(0.3) + 0.1);
    const ColorValue blend =
        vrt::Builtin_merge_color(Colour(vrt::Builtins().c_red), Colour(vrt::Builtins().c_maroon), 0.5);
    Var(self, vrt::kVarImageBlend).AssignColor(blend);
}

// Freezes the mark on its last frame and then stamps it into the surface of global 111. Without
// that surface it stays as an instance, still frozen.
void Object16_AnimationEnd(Self self, Self other) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    if (!vrt::Builtin_surface_exists(Global(111).GetSurface())) return;
    Tmp aqua = Share(vrt::Builtins().c_aqua);
    // The tint tells the kinds apart: Object16_Create gives a red one, so an aqua mark was
    // recoloured after creation. Those are not stamped but get variable 87 set to 1.
    if (Equal(Var(self, vrt::kVarImageBlend), aqua)) {
        SetInt(Var(self, 87), 1);
    } else {
        Tmp flag = Int(0);
        Tmp surface = Share(GlobalHandle(111));
        RunScript(scripts::StampOntoSurfaceAndRemove, self, other, surface, flag);
    }
}

void Object17_Create(Self self, Self /*other*/) {
    // Object17_Step draws a new tint every step, so this one only covers the time before the first
    // step.
    WarmTint(self);
    SetReal(Var(self, vrt::kVarImageXScale), Random(0.1) + 1);
    Set(Var(self, vrt::kVarImageYScale), Var(self, vrt::kVarImageXScale));
    SetReal(Var(self, vrt::kVarImageSpeed), 1 - Random(0.3));
}

void Object18_Create(Self self, Self /*other*/) { SetReal(Var(self, vrt::kVarImageSpeed), Random(0.05) + 0.25); }

void Object23_Create(Self self, Self other) {
    SetReal(Var(self, 43), Random(1000));
    if (Truth(Global(630))) RunScript(scripts::CallFeatureHookP, self, other);
    // Keeps the value global 583 has at creation; later changes, such as the rise to 12 in
    // Object392_Collision8, do not reach it.
    Set(Var(self, 484), Global(583));
}

// Variable 145 is the text scale, 69 the phase (0 growing, 1 shrinking) and 43 the angle that
// drives colours and wobble. The random start of 43 keeps popups made together from moving in
// step.
void Object24_Create(Self self, Self /*other*/) {
    SetReal(Var(self, 145), 0.6);
    SetInt(Var(self, 69), 0);
    SetReal(Var(self, vrt::kVarVSpeed), -0.5);
    SetReal(Var(self, 43), Random(1000));
    SetInt(Global(663), 0);
}

void Object24_Step(Self self, Self /*other*/) { SetInt(Var(self, vrt::kVarVisible), 1); }

void Object24_Draw(Self self, Self /*other*/) {
    // The growing, shrinking and removal below are part of the draw, so a popup that is not
    // visible does not age. Object24_Step sets visible back to 1 each step.
    if (!EqInt(Var(self, vrt::kVarVisible), 1)) return;
    const double p = Var(self, 43).ToReal();
    auto& b = vrt::Builtins();
    // lengthdir_x(0.5, angle) + 0.5 swings between 0 and 1: at angle 0 the blend is full fuchsia,
    // at 180 full aqua. The factors 2.32 and 3 make hue and brightness drift against each other.
    const ColorValue hue = vrt::Builtin_merge_color(Colour(b.c_aqua), Colour(b.c_fuchsia),
                                                    vrt::Builtin_lengthdir_x(0.5, p * 2.32) + 0.5);
    Var(self, 54).AssignColor(
        vrt::Builtin_merge_color(hue, Colour(b.c_white), 0.5 + vrt::Builtin_lengthdir_x(0.5, p * 3)));
    // Swings between 0.5 and 1, so the back copy is at least half hue and never falls to plain
    // maroon.
    Var(self, 55).AssignColor(
        vrt::Builtin_merge_color(Colour(b.c_maroon), hue, vrt::Builtin_lengthdir_x(0.25, p * 3) + 0.75));
    vrt::Builtin_draw_set_color(Colour(b.c_black));
    vrt::Builtin_draw_set_font(Font<0>().value().GetFont());
    vrt::Builtin_draw_set_halign(1);
    vrt::Builtin_draw_set_valign(1);
    vrt::Builtin_draw_set_color(Colour(b.c_black));
    const double x = Var(self, vrt::kVarX).ToReal();
    const double y = Var(self, vrt::kVarY).ToReal();
    // The two copies of the text sit opposite each other on a circle of radius 1 around the popup.
    // Variable 43 grows by 4 a draw, so they turn 16 degrees each time.
    const double a = p * 4;
    const double c = p * 4 - 180;
    const double ax = x + vrt::Builtin_lengthdir_x(1, a), ay = y + vrt::Builtin_lengthdir_y(1, a);
    const double bx = x + vrt::Builtin_lengthdir_x(1, c), by = y + vrt::Builtin_lengthdir_y(1, c);
    // Filled in by whoever makes the popup, as ProjectileHitScoreAward does right after creating
    // it.
    const ScriptString& text = vrt::StringOf(Var(self, 83));
    const double scale = Var(self, 145).ToReal();
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    // One pixel left, right, above and below each copy. All eight are drawn in black before the
    // coloured texts, which would otherwise be covered.
    const double outline[8][2] = {{ax - 1, ay}, {ax + 1, ay}, {bx + 1, by}, {bx - 1, by},
                                  {ax, ay - 1}, {ax, ay + 1}, {bx, by + 1}, {bx, by - 1}};
    for (const auto& point : outline) vrt::Builtin_draw_text_transformed(point[0], point[1], text, scale, scale, angle);
    vrt::Builtin_draw_set_color(*Var(self, 55).GetColor());
    vrt::Builtin_draw_text_transformed(ax, ay, text, scale, scale, angle);
    vrt::Builtin_draw_set_color(*Var(self, 54).GetColor());
    vrt::Builtin_draw_text_transformed(bx, by, text, scale, scale, angle);
    // From about 0.9 the scale falls by 0.1 a draw, so the popup is gone after some ten draws.
    // Meanwhile vspeed rises from -0.5 by 0.2 each time and is positive after three, so the text
    // drops as it shrinks.
    if (EqInt(Var(self, 69), 1)) {
        if (GtInt(Var(self, 145), 0)) {
            SubReal(Var(self, 145), 0.1);
        } else {
            Tmp me = InstanceRef(self);
            vrt::Builtin_instance_destroy(me.handle());
        }
        AddReal(Var(self, vrt::kVarVSpeed), 0.2);
    }
    // Growing from 0.6 to 0.9 in steps of 0.006125 takes 49 draws; the next one switches the
    // phase. As the shrinking block stands first, it begins one draw later.
    if (EqInt(Var(self, 69), 0)) {
        if (LtReal(Var(self, 145), 0.9)) {
            AddReal(Var(self, 145), 0.006125);
        } else {
            SetInt(Var(self, 69), 1);
        }
    }
    AddInt(Var(self, 43), 4);
}

// Like object 12, counts on creation: each object 26 made adds one to the deaths.
void Object26_Create(Self self, Self other) {
    LieDown(self);
    AddProgress(self, other, U"Deaths");
}

void Object26_AnimationEnd(Self self, Self /*other*/) {
    // Each time the animation of Sprite<722> ends, rounding gives 2 for draws from about 1.5 to
    // 2.5, one chance in twenty, and the body then stops moving.
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<722>()) && vrt::Builtin_round(Random(20)) == 2)
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
}

void Object32_Create(Self self, Self /*other*/) {
    SetReal(Var(self, vrt::kVarImageSpeed), Random(0.1) + 0.2);
    ValueHandle a = Sprite<105>().handle(), b = Sprite<106>().handle();
    ValueHandle* chosen = vrt::Builtin_choose(&a, &b);
    // If the choice yields nothing, the sprite assigned to the object stays.
    if (chosen != nullptr && chosen->value != nullptr) Set(Var(self, vrt::kVarSpriteIndex), *chosen->value);
    SetReal(Var(self, vrt::kVarImageAngle), Random(360));
    const ColorValue blend =
        vrt::Builtin_merge_color(Colour(vrt::Builtins().c_red), Colour(vrt::Builtins().c_maroon), Random(1));
    Var(self, vrt::kVarImageBlend).AssignColor(blend);
}

// Sheds object 14 drops along the spray from frame 4 on. Each sprite has its own block with the
// distance at frame 4 and the amount it shrinks per frame.
void Object32_Step(Self self, Self /*other*/) {
    struct Block {
        ConstantRef (*sprite)();
        double base;
        double perFrame;
    };
    const Block blocks[] = {{[] { return Sprite<105>(); }, 38, 8}, {[] { return Sprite<106>(); }, 64, 13}};
    for (const Block& block : blocks) {
        if (!Equal(Var(self, vrt::kVarSpriteIndex), block.sprite())) continue;
        // True for about one draw in three. It is drawn before the frame test, so early frames use
        // up a random number too.
        if (vrt::Builtin_round(Random(3)) != 2) continue;
        if (!GeInt(Var(self, vrt::kVarImageIndex), 4)) continue;
        const double frame = Var(self, vrt::kVarImageIndex).ToReal();
        // For Sprite<105> frame 4 gives 38 and frame 6 gives 38 - 2 x 8 = 22; for Sprite<106> the
        // same frames give 64 and 38. The drops thus fall ever nearer to the origin of the spray.
        const double length = block.base - (frame - 4) * block.perFrame;
        const double angle = Var(self, vrt::kVarImageAngle).ToReal();
        // Spreads the drop by up to 2 pixels either way. The vertical draw comes first, and
        // separate statements keep that order.
        const double ry = Random(4);
        const double y = Var(self, vrt::kVarY).ToReal() + vrt::Builtin_lengthdir_y(length, angle) - 2 + ry;
        const double rx = Random(4);
        const double x = Var(self, vrt::kVarX).ToReal() + vrt::Builtin_lengthdir_x(length, angle) - 2 + rx;
        Tmp drop;
        vrt::CreateInstanceAt(drop.handle(), x, y, Object<14>().value().ToObjectTable());
        Set(Var(self, 42), drop);
        Tmp made = Share(VarHandle(self, 42));
        Tmp xscale = Field(made, vrt::kVarImageXScale);
        // Replaces the scale from the drop's own creation with 0.25 to 1, then copies it to the
        // height so that the drop is not distorted.
        SetReal(xscale, Random(0.75) + 0.25);
        Tmp yscale = Field(made, vrt::kVarImageYScale);
        Tmp stored = Field(made, vrt::kVarImageXScale);
        Set(yscale, stored);
    }
}

void Object35_Create(Self self, Self /*other*/) {
    SetReal(Var(self, vrt::kVarFriction), 0.1);
    Spin(self, 5);
    // Stands for a launch speed not yet known. Being above zero, it also keeps the division in
    // Object35_Step defined until a real speed arrives.
    SetReal(Var(self, 234), 0.1);
}

void Object36_Create(Self self, Self /*other*/) { Shard(self, 0.15); }

void Object51_Create(Self self, Self /*other*/) { RandomFrame(self); }
void Object52_Create(Self self, Self /*other*/) { RandomFrame(self); }

void Object54_Create(Self self, Self /*other*/) {
    Shard(self, 0.1);
    Var(self, vrt::kVarImageBlend).AssignColor(Colour(vrt::Builtins().c_aqua));
}

void Object56_Create(Self self, Self /*other*/) { MarkOnMotionGrid(self); }
void Object58_Create(Self self, Self /*other*/) { MarkOnMotionGrid(self); }

void Object60_Create(Self self, Self /*other*/) {
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    // Frame 0 or 1 with equal chance.
    SetInt(Var(self, vrt::kVarImageIndex), vrt::Builtin_floor(Random(2)));
}

void Object61_Create(Self self, Self /*other*/) {
    SetInt(Var(self, 64), 10);
    SetInt(Var(self, 476), 8);
    // In this room both sizes start at half. Variable 64 then needs about 390 steps instead of 320
    // to pass the limit of 240 in Object61_Step.
    if (CurrentRoomIs(Room<76>())) {
        SetInt(Var(self, 64), 5);
        SetInt(Var(self, 476), 4);
    }
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    SetReal(Var(self, vrt::kVarImageIndex), Random(1000));
}

void Object62_Create(Self self, Self /*other*/) {
    LieDown(self);
    // The sign alone, without a magnitude: Object62_Step multiplies it by the speed.
    SetInt(Var(self, 217), RandomSign());
    // The number of steps the piece waits after coming to rest before it may be drawn into the
    // stain layer.
    SetInt(Var(self, 61), 100);
}

void Object14_Step(Self self, Self other) {
    ScriptValueInterface& frame = Var(self, vrt::kVarImageIndex);
    // At 0.2 to 0.25 a step the animation from frame 0 takes roughly 16 to 20 steps. After that a
    // stamp is tried every step, so a drop that finds no layer waits for one.
    if (LtInt(frame, 4)) {
        Add(frame, Var(self, 526));
    } else {
        SetInt(Var(self, vrt::kVarImageSpeed), 0);
        if (StainLayerExists()) StampIntoStainLayer(self, other, 0);
    }
}

void Object15_Step(Self self, Self /*other*/) {
    // The frame shows the remaining speed: 3 gives frame 6, and it runs back to 0 as friction
    // slows the debris.
    Set(Var(self, vrt::kVarImageIndex), TimesInt(Var(self, vrt::kVarSpeed), 2));
    if (!LeInt(Var(self, vrt::kVarSpeed), 0)) return;
    Self splat = MakeInto42(self, X(self), Y(self), Object<14>());
    if (splat != nullptr) {
        // Overrides the scale of the new splat so that it matches the debris, including a mirrored
        // height from RandomSign.
        Set(Var(splat, vrt::kVarImageXScale), Var(self, vrt::kVarImageXScale));
        Set(Var(splat, vrt::kVarImageYScale), Var(self, vrt::kVarImageYScale));
    }
    Destroy(self);
}

void Object17_Step(Self self, Self /*other*/) { WarmTint(self); }

void Object18_Step(Self self, Self /*other*/) {
    // The limit lies just before frame 8, and the animation adds 0.25 to 0.3 a step at normal
    // speed, so the effect is removed near its end.
    if (GtReal(Var(self, vrt::kVarImageIndex), 7.7)) Destroy(self);
}

void Object35_Step(Self self, Self other) {
    ScriptValueInterface& launch = Var(self, 234);
    ScriptValueInterface& speed = Var(self, vrt::kVarSpeed);
    // Notes the launch speed once, on the first step with any motion; afterwards variable 234 no
    // longer equals 0.1. It must precede the division below.
    if (EqReal(launch, 0.1) && GtInt(speed, 0)) Set(launch, speed);
    Tmp one = Int(1);
    Tmp share = Box(Over(one, launch));
    // The share of the launch speed that is left: launched at 4 and now at 1 gives 0.25. The
    // fragment starts white and fades to light grey as it stops.
    Tmp amount = Box(Times(speed, share));
    Var(self, vrt::kVarImageBlend)
        .AssignColor(vrt::Builtin_merge_color(Colour(vrt::Builtins().c_ltgray), Colour(vrt::Builtins().c_white),
                                              amount->ToReal()));
    Add(Var(self, vrt::kVarImageAngle), Var(self, 217));
    if (AtRest(self) && StainLayerExists()) StampIntoStainLayer(self, other, 1);
}

void Object54_Step(Self self, Self other) {
    // The first step with a speed above zero fixes the launch speed, since 0 stands for unset.
    if (EqInt(Var(self, 234), 0)) Set(Var(self, 234), Var(self, vrt::kVarSpeed));
    Add(Var(self, vrt::kVarImageAngle), Var(self, 217));
    if (AtRest(self) && StainLayerExists()) {
        // Made translucent only at the moment of stamping; a shard without a layer to go to lies
        // there at its former alpha.
        SetReal(Var(self, vrt::kVarImageAlpha), 0.85);
        StampIntoStainLayer(self, other, 1);
    }
}

void Object61_Step(Self self, Self /*other*/) {
    // Grows by one percent a step: from 10 it passes 240 after 320 steps, and the instance is then
    // removed.
    MulReal(Var(self, 64), 1.01);
    MulReal(Var(self, 476), 1.0125);
    if (GtInt(Var(self, 64), 240)) Destroy(self);
}

void Object62_Step(Self self, Self other) {
    // The turn is proportional to the speed, so the piece stops rotating as it stops sliding.
    Tmp turn = Box(Times(Var(self, vrt::kVarSpeed), Var(self, 217)));
    Add(Var(self, vrt::kVarImageAngle), turn);
    if (Equal(Var(self, vrt::kVarSpriteIndex), Sprite<1385>())) {
        // Pieces with this sprite skip the collision handling, but still go through the settling
        // below.
        SetInt(Var(self, 87), 1);
    } else {
        // Blockers have to be on for both the free-place test and the bounce, and are switched off
        // again on the single way out of this branch.
        controls::Blockers(self, other, true);
        if (!PlaceFree(self, other, X(self), Y(self))) {
            // The place before this step's motion: x 100 with hspeed 6 gives 94. It is taken
            // before the bounce, which changes hspeed and vspeed.
            Set(Var(self, 139), Minus(Var(self, vrt::kVarX), Var(self, vrt::kVarHSpeed)));
            Set(Var(self, 135), Minus(Var(self, vrt::kVarY), Var(self, vrt::kVarVSpeed)));
            Tmp me = InstanceRef(self);
            Tmp them = other != nullptr ? InstanceRef(other) : Undefined();
            vrt::Builtin_move_bounce_solid(&me.handle(), &them.handle(), 0);
            // Puts the piece back out of the obstacle, so that the next step starts from the
            // earlier place with the reflected direction and half the speed.
            Set(Var(self, vrt::kVarX), Var(self, 139));
            Set(Var(self, vrt::kVarY), Var(self, 135));
            MulReal(Var(self, vrt::kVarSpeed), 0.5);
        }
        controls::Blockers(self, other, false);
    }
    // Variable 112 makes this happen once: the first step at rest leaves one mark, and later steps
    // only wait.
    if (AtRest(self) && EqInt(Var(self, 112), 0)) {
        SetInt(Var(self, 112), 1);
        if (Self mark = MakeInto42(self, X(self), Y(self), Object<16>())) {
            // Replaces the random scale of 0.8 to 1.2 given in Object16_Create, as a loose piece
            // leaves a smaller mark than a body.
            SetReal(Var(mark, vrt::kVarImageXScale), 0.5);
            SetReal(Var(mark, vrt::kVarImageYScale), 0.5);
        }
    }
    if (!EqInt(Var(self, 112), 1)) return;
    // One step is taken off per call and the rest skipped, so drawing can begin only after the 100
    // steps have run out.
    if (GtInt(Var(self, 61), 0)) {
        SubInt(Var(self, 61), 1);
        return;
    }
    // Drawn earlier, the piece would lie in the layer while a mark beneath it was still an
    // instance. A mark that is never stamped, such as an aqua one, keeps the piece waiting.
    if (PlaceMeeting(self, other, X(self), Y(self), Object<16>().handle())) return;
    // Any object 16 instance holds the piece, not only the one it made.
    SetInt(Var(self, vrt::kVarImageSpeed), 0);
    vrt::Builtin_surface_set_target(Global(128).GetSurface());
    const vrt::SpriteHandle* sprite = Var(self, vrt::kVarSpriteIndex).ToSpriteHandle();
    // The cast drops the fraction, so an image index of 2.7 draws frame 2.
    const int32_t frame = static_cast<int32_t>(Var(self, vrt::kVarImageIndex).ToReal());
    const double x = X(self), y = Y(self);
    const double xscale = Var(self, vrt::kVarImageXScale).ToReal();
    const double yscale = Var(self, vrt::kVarImageYScale).ToReal();
    const double angle = Var(self, vrt::kVarImageAngle).ToReal();
    // The shadow goes first, 3 pixels right and down in half-transparent black, so that the piece
    // drawn next covers it.
    vrt::Builtin_draw_sprite_ext(sprite, frame, x + 3, y + 3, xscale, yscale, angle, Colour(vrt::Builtins().c_black),
                                 0.5);
    vrt::Builtin_draw_sprite_ext(sprite, frame, x, y, xscale, yscale, angle, *Var(self, vrt::kVarImageBlend).GetColor(),
                                 Var(self, vrt::kVarImageAlpha).ToReal());
    // Must match the set call above; left out, later drawing would land in the stain layer instead
    // of its usual target.
    vrt::Builtin_surface_reset_target();
    // The picture now lives in the layer, so the instance is no longer needed.
    Destroy(self);
}

}  // namespace handlers
}  // namespace vgame
