// The symbol puzzle's steps: the slots (797) that light up under a held tile
// and turn a matching dropped tile into a placed symbol, the loose tiles
// (798) that follow the pointer and snap onto a free slot, the controller
// (799: the pad's cursor, pick and drop, the closing slide, the completion
// and the placed symbols' glow) and the placed symbols (800, a running wave).
// The step pass runs 797 before 798 before 799 before 800, which the drop
// relies on: the slots see a dropped tile before its own step clears the flag.
#include "vgame/ControllerActions.h"
#include "vgame/DrawBlocks.h"
#include "vgame/PlayerHelpers.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsInput.h"
#include "vrt/BuiltinsMaths.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/SpriteDraw.h"

namespace vgame {
namespace handlers {

void Object797_Step(Self self, Self other);
void Object798_Step(Self self, Self other);
void Object799_Step(Self self, Self other);
void Object800_Step(Self self, Self other);

}  // namespace handlers

namespace {

// Flags of a loose tile, variables of object 798.
constexpr int32_t kHeld = 244, kDropped = 108, kHover = 255;
// Variables of the controller, object 799; tiles and symbols read some of them through Field.
constexpr int32_t kCursorX = 118, kCursorY = 113, kClosing = 361, kGlow = 48;
// Markers kept in global 56, which otherwise holds the id of a matching tile. Being negative, they
// stand apart from instance ids.
constexpr int32_t kNoTile = -1234, kHovering = -20;

using draw::B;
using draw::Colour;
using draw::ViewH;
using draw::ViewW;

// place_meeting for `tested` at its own place against the instance whose id
// global 42 holds.
bool MeetsGlobal42(Self tested, Self caller) {
    // Global 42 must be set just before the loop that calls this, as Object797_Step and
    // SnapToFreeSlot do.
    return PlaceMeeting(tested, caller, X(tested), Y(tested), GlobalHandle(42));
}

// ------------------------------------------------------------ controller

bool StickBeyond(Self self, Self other, ValueScript axis, double bound, bool above) {
    Tmp pad = Int(0);
    Tmp value = CallScript(axis, self, other, pad);
    return above ? GtInt(value, static_cast<int32_t>(bound)) : LtInt(value, static_cast<int32_t>(bound));
}

bool TriggerPast100(Self self, Self other, ValueScript trigger) {
    Tmp pad = Int(0);
    Tmp value = CallScript(trigger, self, other, pad);
    return GtInt(value, 100);
}

void ControllerInput(Self self, Self other) {
    const bool close = controls::BoundButtonDown(self, other, 621);
    if (controls::LatchPress(self, 186, close)) {
        RunScript(scripts::StartScreenExit, self, other);
        vrt::Builtin_SetPointerStateStub(true);
    }
    // Closing still works while global 581 is set, but picking and cursor movement stop;
    // Object798_Step freezes a held tile on the same flag.
    if (Truth(Global(581))) return;
    const bool click = TriggerPast100(self, other, scripts::ControllerRightTrigger) ||
                       TriggerPast100(self, other, scripts::ControllerLeftTrigger) ||
                       controls::ButtonDown(self, other, 9) || controls::ButtonDown(self, other, 10);
    if (click) {
        // Variable 154 remembers that the click is already down, so holding it picks once and
        // letting go drops once. The controller runs after slots and tiles, so a tile flag changed
        // here is first seen in the next step.
        if (EqInt(Var(self, 154), 0)) {
            SetInt(Var(self, 154), 1);
            RunScript(scripts::ToggleSelectionUnderCursor, self, other);
        }
    } else {
        if (EqInt(Var(self, 154), 1)) RunScript(scripts::MoveVar244ToVar108, self, other);
        SetInt(Var(self, 154), 0);
    }
    // The bound is tested before the move: the cursor may pass it by up to 3.
    if (RealGt(ViewW(), Var(self, kCursorX)) &&
        (StickBeyond(self, other, scripts::ControllerLeftThumbX, 15000, true) || controls::ButtonDown(self, other, 4)))
        AddInt(Var(self, kCursorX), 3);
    // Opposite directions are separate tests, so pressing left and right together adds 3 and takes
    // 3 away again.
    if (GtInt(Var(self, kCursorX), 0) &&
        (StickBeyond(self, other, scripts::ControllerLeftThumbX, -15000, false) || controls::ButtonDown(self, other, 3)))
        SubInt(Var(self, kCursorX), 3);
    // Stick up is positive while y grows downwards, hence the negative bound for moving down. From
    // 191 the cursor can still reach 194.
    if (LtInt(Var(self, kCursorY), 192) &&
        (StickBeyond(self, other, scripts::ControllerLeftThumbY, -15000, false) || controls::ButtonDown(self, other, 2)))
        AddInt(Var(self, kCursorY), 3);
    if (GtInt(Var(self, kCursorY), 64) &&
        (StickBeyond(self, other, scripts::ControllerLeftThumbY, 15000, true) || controls::ButtonDown(self, other, 1)))
        SubInt(Var(self, kCursorY), 3);
}

// Every piece slides off (slots and symbols right, tiles left); once none is
// left on screen the puzzle goes and the list menu (object 171) takes over.
void ClosingSlide(Self self) {
    // Global 108 means "something is still on screen" here. SnapToFreeSlot uses the same global
    // for an occupied slot, so its value holds only within one pass.
    SetInt(Global(108), 0);
    auto right = [](Self piece, Self) {
        AddInt(Var(piece, vrt::kVarX), 16);
        if (X(piece) < ViewW() + 16) SetInt(Global(108), 1);
    };
    WithObject(Object<797>(), self, right);
    WithObject(Object<798>(), self, [](Self tile, Self) {
        // A held tile would be put back at the pointer by its own step and never slide off.
        SetInt(Var(tile, kHeld), 0);
        SubInt(Var(tile, vrt::kVarX), 16);
        if (X(tile) > -16) SetInt(Global(108), 1);
    });
    WithObject(Object<800>(), self, right);
    // With no pieces left at all the flag stays 0 and the puzzle closes at once.
    if (!EqInt(Global(108), 0)) return;
    auto destroy = [](Self piece, Self) { Destroy(piece); };
    WithObject(Object<797>(), self, destroy);
    WithObject(Object<798>(), self, destroy);
    WithObject(Object<800>(), self, destroy);
    // Freed before the controller goes, since its variable 75 holds the surface.
    vrt::Builtin_surface_free(Var(self, 75).GetSurface());
    Destroy(self);
    for (int32_t slot : {79, 63, 441, 392}) {
        // Variable 79 of the menu becomes 1, the other three 0.
        Tmp v = Field(Object<171>(), slot);
        SetInt(v, slot == 79 ? 1 : 0);
    }
}

// One placed symbol's glow: layers half a pixel apart away from a point at
// the view's horizontal centre, three quarters down, each 1 % larger and
// darker.
void GlowOf(Self symbol) {
    Tmp glow = Field(Object<799>(), kGlow);
    const double strength = glow->ToReal();
    // The factor is 1/13, so 13 frames of image_index make one full turn of the wave.
    const double wave = Var(symbol, vrt::kVarImageIndex).ToReal() * 0.07692307692307693 * 360;
    // Number of layers. At full strength it swings between 8 - 16 = -8 and 8 + 16 = 24, and the
    // next line lifts anything below 1 to 1.
    SetReal(Var(symbol, 188), 8 * strength + vrt::Builtin_lengthdir_y(16 * strength, wave));
    if (LtInt(Var(symbol, 188), 1)) SetInt(Var(symbol, 188), 1);
    SetInt(Var(symbol, 46), 0);
    SetReal(Var(symbol, 396), vrt::Builtin_point_direction(ViewW() / 2, ViewH() * 0.75, X(symbol), Y(symbol)));
    vrt::Builtin_draw_set_blend_mode(1);
    // The bound may be fractional: 8.5 draws nine layers, 0 to 8.
    for (int32_t k = 0; IntLt(k, Var(symbol, 188)); ++k) {
        const double layer = Var(symbol, 46).ToReal();
        // Runs from 0 for the first layer to just below 1 for the last.
        const double t = layer * (1 / Var(symbol, 188).ToReal());
        // Merging twice by t starts at fuchsia, passes through a mix with aqua and ends near
        // black. At t = 0.5 it is half fuchsia, a quarter aqua and a quarter black. Under the
        // additive blend black adds nothing, so the outer layers fade out.
        const vrt::ColorValue inner = vrt::Builtin_merge_color(Colour(B().c_aqua), Colour(B().c_black), t);
        const vrt::ColorValue colour = vrt::Builtin_merge_color(Colour(B().c_fuchsia), inner, t);
        const double scale = 1 + layer * 0.01;
        const double towards = Var(symbol, 396).ToReal();
        // Variable 500 is the glow sprite that Object797_Step stored when the symbol was placed.
        vrt::Builtin_draw_sprite_ext(Var(symbol, 500).ToSpriteHandle(), 0,
                                     X(symbol) + vrt::Builtin_lengthdir_x(layer * 0.5, towards),
                                     Y(symbol) + vrt::Builtin_lengthdir_y(layer * 0.5, towards), scale, scale, 0,
                                     colour, 1);
        AddInt(Var(symbol, 46), 1);
    }
}

void OpenPuzzle(Self self, Self other) {
    // Climbs to about 1 in 20 steps, whether or not the puzzle is complete.
    if (LtInt(Var(self, kGlow), 1)) AddReal(Var(self, kGlow), 0.05);
    AddInt(Var(self, 43), 2);
    // Until 16 symbols are placed nothing below runs, so there is no glow and no achievement.
    if (vrt::Builtin_instance_number(Object<800>().value().ToObjectTable()) != 16) return;
    // Global 632 lets the achievement and the save happen once, although this point is reached in
    // every later step of a complete puzzle.
    if (EqInt(Global(632), 0)) {
        SetInt(Global(632), 1);
        Tmp key = Text(U"ACH_THE_BOSS");
        Tmp ignored = CallScript(scripts::UnlockAchievement, self, other, key);
        RunScript(scripts::WriteSaveFiles, self, other);
    }
    // A second increase, so a complete puzzle brightens twice as fast if the strength has not
    // reached 1 yet.
    if (LtInt(Var(self, kGlow), 1)) AddReal(Var(self, kGlow), 0.05);
    vrt::Builtin_surface_set_target(Var(self, 75).GetSurface());
    // Cleared to transparent each step; otherwise the additive layers would pile up on those of
    // earlier steps.
    vrt::Builtin_draw_clear_alpha(Colour(B().c_black), 0);
    WithObject(Object<800>(), self, [](Self symbol, Self) { GlowOf(symbol); });
    // GlowOf leaves the additive mode on, so the blend mode and the target are both restored here
    // for later drawing.
    vrt::Builtin_draw_set_blend_mode(0);
    vrt::Builtin_surface_reset_target();
}

// ---------------------------------------------------------------- tiles

// A just-dropped loose tile snaps onto every free slot it overlaps, in slot
// order (the last one wins).
void SnapToFreeSlot(Self tile) {
    Set(Global(42), Var(tile, vrt::kVarId));
    WithObject(Object<797>(), tile, [](Self slot, Self tile) {
        SetInt(Global(108), 0);
        // The slot's place goes through globals 31 and 32 because the test below captures nothing
        // and sees only the piece.
        Set(Global(31), Var(slot, vrt::kVarX));
        Set(Global(32), Var(slot, vrt::kVarY));
        auto occupies = [](Self piece, Self) {
            // A piece within 1.5 pixels of the slot counts as lying in it. The dropped tile is
            // tested too, so a slot it already rests on needs no move.
            const double d = vrt::Builtin_point_distance(X(piece), Y(piece), Global(31).ToReal(), Global(32).ToReal());
            if (d < 1.5) SetInt(Global(108), 1);
        };
        WithObject(Object<798>(), slot, occupies);
        WithObject(Object<800>(), slot, occupies);
        // The overlap is tested from where the tile lies now, so after a snap the later slots are
        // measured from its new place.
        if (EqInt(Global(108), 0) && MeetsGlobal42(slot, tile)) {
            Set(Var(tile, vrt::kVarX), Var(slot, vrt::kVarX));
            Set(Var(tile, vrt::kVarY), Var(slot, vrt::kVarY));
        }
    });
}

}  // namespace

namespace handlers {

void Object797_Step(Self self, Self) {
    if (self == nullptr) return;
    SetInt(Var(self, vrt::kVarImageIndex), 0);
    // Reset for each slot, so a result from the slot before cannot carry over.
    SetInt(Global(56), kNoTile);
    Set(Global(42), Var(self, vrt::kVarId));
    Set(Global(109), Var(self, 109));
    WithObject(Object<798>(), self, [](Self tile, Self slot) {
        if (!MeetsGlobal42(tile, slot)) return;
        // The hover flag lets a held tile light just the first slot it touches in a step, whatever
        // its symbol; the tile's own step clears the flag again.
        if (EqInt(Var(tile, kHeld), 1) && EqInt(Var(tile, kHover), 0)) {
            SetInt(Global(56), kHovering);
            SetInt(Var(tile, kHover), 1);
        }
        // The tile's image is its symbol, and variable 109 of the slot is the one it accepts. A
        // matching slot lights up even when another slot has already taken the hover flag.
        if (Equal(Var(tile, vrt::kVarImageIndex), Global(109))) {
            if (EqInt(Var(tile, kHeld), 1))
                SetInt(Global(56), kHovering);
            else if (EqInt(Var(tile, kDropped), 1))
                Set(Global(56), Var(tile, vrt::kVarId));
        }
    });
    // True only for a dropped tile of the right symbol, as the two markers are not instances.
    const bool matched = Exists(GlobalHandle(56));
    if (EqInt(Global(56), kHovering) || matched) SetInt(Var(self, vrt::kVarImageIndex), 1);
    if (!matched) return;
    WithValue(GlobalHandle(56), self, [](Self t, Self slot) {
        // The tile moves first, so the symbol is created exactly on the slot and the occupancy
        // test in SnapToFreeSlot later finds it at distance 0.
        Set(Var(t, vrt::kVarX), Var(slot, vrt::kVarX));
        Set(Var(t, vrt::kVarY), Var(slot, vrt::kVarY));
        Self placed = MakeInto42(t, X(t), Y(t), Object<800>());
        if (placed != nullptr) {
            Tmp symbol = Box(Var(t, vrt::kVarImageIndex));
            Tmp sprite = CallScript(scripts::PickConstantOfTableB, t, slot, symbol);
            Set(Var(placed, vrt::kVarSpriteIndex), sprite);
            Tmp again = Box(Var(t, vrt::kVarImageIndex));
            Tmp glow = CallScript(scripts::PickConstantOfTableA, t, slot, again);
            Set(Var(placed, 500), glow);
        }
        // Last, since both table scripts take the tile's image.
        Destroy(t);
    });
}

void Object798_Step(Self self, Self) {
    if (self == nullptr) return;
    if (EqInt(Var(self, kDropped), 1)) {
        // The flag lives for one pass: the slots have had their look at it by now. A matching tile
        // was replaced there, so what arrives here to snap is a tile that was not accepted.
        SetInt(Var(self, kDropped), 0);
        if (EqInt(Var(self, kHeld), 0)) SnapToFreeSlot(self);
    }
    if (!EqInt(Var(self, kHeld), 1)) return;
    // Cleared before the early return below, so a frozen tile can still light a slot in the next
    // pass.
    SetInt(Var(self, kHover), 0);
    if (Truth(Global(581))) return;
    if (EqInt(Global(19), 1)) {
        Tmp cx = Field(Object<799>(), kCursorX);
        Tmp cy = Field(Object<799>(), kCursorY);
        Set(Var(self, vrt::kVarX), cx);
        Set(Var(self, vrt::kVarY), cy);
    } else {
        Set(Var(self, vrt::kVarX), *B().mouse_x.value);
        Set(Var(self, vrt::kVarY), *B().mouse_y.value);
    }
}

void Object799_Step(Self self, Self other) {
    if (self == nullptr) return;
    if (EqInt(Global(19), 1)) ControllerInput(self, other);
    if (EqInt(Var(self, kClosing), 1)) {
        ClosingSlide(self);
        // The slide may have destroyed the controller, so nothing may follow it in this step.
        return;
    }
    OpenPuzzle(self, other);
}

void Object800_Step(Self self, Self) {
    if (self == nullptr) return;
    // Moves on by one about every 67 milliseconds; 1000 ms gives 15.
    const int32_t beat = vrt::Builtin_round(B().current_time.value->ToReal() * 0.015);
    // Symbols 40 pixels apart are one frame apart, which makes the wave run across the row. At x =
    // 200 and beat 15 the index is 5 - 15 = -10; GlowOf turns it into an angle, where a negative
    // value does no harm.
    SetReal(Var(self, vrt::kVarImageIndex), X(self) * 0.025 - beat);
}

}  // namespace handlers
}  // namespace vgame
