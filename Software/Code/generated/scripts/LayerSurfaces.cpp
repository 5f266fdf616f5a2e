// The layer surfaces of a level (globals 75, 128 and 111) and the stamp that
// paints an instance into one of them before removing it.
#include "vgame/Constants.h"
#include "vgame/Scripts.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsDrawing.h"
#include "vrt/BuiltinsSprites.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/Host.h"
#include "vrt/ObjectManager.h"
#include "vrt/Simulation.h"
#include "vrt/SpriteDraw.h"

namespace vgame {
namespace {

// The sprite list is walked by a count the saved data decides.
constexpr int kSpriteListBound = 100000;

// Gives null for a value of another type, so GetSurface is reached only once the type is known to
// match. Clear relies on that null to make its existence test fail.
vrt::SurfaceHandle* SurfaceOf(ScriptValueInterface& value) {
    return value.GetType() == vrt::kSurface ? value.GetSurface() : nullptr;
}

vrt::ColorValue ClearColour() { return vrt::Builtin_make_color_rgb(0, 0, 2); }

// Clears a surface to the transparent clear colour. A value holding no live
// surface is left alone: clearing then would clear the screen instead.
void Clear(ScriptValueInterface& surface) {
    if (!vrt::Builtin_surface_exists(SurfaceOf(surface))) return;
    vrt::Builtin_surface_set_target(SurfaceOf(surface));
    vrt::Builtin_draw_clear_alpha(ClearColour(), 0);
    vrt::Builtin_surface_reset_target();
}

double RoomSize(ValueHandle& size) { return size.value->ToReal(); }

// Builtin view sizes are arrays with one element per view; this reads view 0.
double View0(ValueHandle& array) {
    Tmp element = Element(*array.value, 0u);
    return element->ToReal();
}

// Creates the surface and clears it at once, since a new surface's contents are not guaranteed to
// be blank. It frees nothing itself: FreeLayerSurfaces releases the three old surfaces before the
// first call.
void Renew(int32_t global, double width, double height) {
    Global(global).AssignSurface(vrt::Builtin_surface_create(width, height));
    Clear(Global(global));
}

}  // namespace

namespace scripts {

// args[0] is the surface to paint into and args[1] switches the shadow on. Sprite, frame,
// position, scale, angle, colour and alpha all come from the instance's own variables, so the
// stamp looks like the instance did when it was removed.
void StampOntoSurfaceAndRemove(Self self, Self other, const Args& args) {
    vrt::Builtin_surface_set_target(SurfaceOf(args[0]));
    const vrt::SpriteHandle* sprite = Var(self, vrt::kVarSpriteIndex).ToSpriteHandle();
    const int32_t frame = static_cast<int32_t>(Var(self, vrt::kVarImageIndex).ToReal());
    const double x = Var(self, vrt::kVarX).ToReal();
    const double y = Var(self, vrt::kVarY).ToReal();
    const double xscale = Var(self, 11).ToReal();
    const double yscale = Var(self, 12).ToReal();
    const double angle = Var(self, 10).ToReal();
    // The shadow is drawn first so that the sprite covers it. It is the same image in black at
    // half alpha, 3 pixels right and down: an instance at (100, 60) casts it at (103, 63).
    if (Truth(args[1]))
        vrt::Builtin_draw_sprite_ext(sprite, frame, x + 3, y + 3, xscale, yscale, angle,
                                     *vrt::Builtins().c_black.value->GetColor(), 0.5);
    vrt::Builtin_draw_sprite_ext(sprite, frame, x, y, xscale, yscale, angle, *Var(self, 8).GetColor(),
                                 Var(self, 9).ToReal());
    vrt::Builtin_surface_reset_target();
    // Removal comes last for self, after its variables have been read and the draw target is back
    // to normal.
    Tmp me = InstanceRef(self);
    vrt::Builtin_instance_destroy(me.handle());
    WithObject(Object<5>(), self, [](Self keeper, Self) { SetInt(Var(keeper, 320), 1); });
    (void)other;
}

// Nothing is exported in this call; it only raises variable 87 on the instance, the same write
// that ResetLayerSurfaceOnce makes.
void ExportRoomSnapshots(Self self, Self /*other*/, const Args& /*args*/) { SetInt(Var(self, 87), 1); }

void ClearLayerSurfaces(Self /*self*/, Self /*other*/, const Args& /*args*/) {
    Clear(Global(75));
    Clear(Global(128));
    Clear(Global(111));
}

// Wipes global 111 with the help of a scratch surface as large as the room. The scratch surface
// sits in variable 75 of the instance, which is not global 75, and lives only until the end of
// this call.
void ResetLayerSurface(Self self, Self /*other*/, const Args& /*args*/) {
    const double width = RoomSize(vrt::Builtins().room_width);
    const double height = RoomSize(vrt::Builtins().room_height);
    // No surface has been selected yet, so this clears whatever target is current when the script
    // is called.
    vrt::Builtin_draw_clear_alpha(ClearColour(), 0);
    Var(self, 75).AssignSurface(vrt::Builtin_surface_create(width, height));
    Clear(Var(self, 75));
    Clear(Global(111));
    Clear(Var(self, 75));
    // The answer is kept so that setting the target, drawing and resetting it either all happen or
    // are all left out. Without the test the rectangle and the scratch surface would land on the
    // current target.
    const bool layer = vrt::Builtin_surface_exists(SurfaceOf(Global(111)));
    if (layer) {
        vrt::Builtin_surface_set_target(SurfaceOf(Global(111)));
        vrt::Builtin_draw_clear_alpha(ClearColour(), 0);
    }
    vrt::Builtin_draw_set_color(ClearColour());
    // Draw alpha is global drawing state, so it has to go back to 1 or later drawing would stay
    // invisible. The draw colour is not restored and remains the clear colour.
    vrt::Builtin_draw_set_alpha(0);
    if (layer) vrt::Builtin_draw_rectangle(0, 0, width, height, false);
    vrt::Builtin_draw_set_alpha(1);
    if (layer) {
        vrt::Builtin_draw_surface_ext(SurfaceOf(Var(self, 75)), 0, 0, 1, 1, 0,
                                      *vrt::Builtins().c_white.value->GetColor(), 1);
        vrt::Builtin_surface_reset_target();
    }
    vrt::Builtin_surface_free(SurfaceOf(Var(self, 75)));
}

void ResetLayerSurfaceOnce(Self self, Self /*other*/, const Args& /*args*/) { SetInt(Var(self, 87), 1); }

// Frees and recreates the three surfaces, so the globals hold blank surfaces on return, and
// deletes the sprites that CompositeLayerSurfaces has collected in global 662. Sprites handed out
// by that script must not be used after this.
void FreeLayerSurfaces(Self self, Self /*other*/, const Args& /*args*/) {
    vrt::Builtin_surface_free(SurfaceOf(Global(75)));
    vrt::Builtin_surface_free(SurfaceOf(Global(128)));
    vrt::Builtin_surface_free(SurfaceOf(Global(111)));
    // Global 75 follows the size of view 0, while the other two have a fixed size.
    Renew(75, View0(vrt::Builtins().view_wview), View0(vrt::Builtins().view_hview));
    Renew(128, 640, 480);
    Renew(111, 640, 480);
    SetInt(Var(self, 46), 0);
    if (GtInt(Global(644), 0)) {
        int passes = 0;
        // The count is global 644 and variable 46 is the running index. The 100001st pass logs and
        // leaves the walk; execution then continues below, where the count is still zeroed.
        Repeat([] { return Share(GlobalHandle(644)); },
               [&] {
                   if (++passes > kSpriteListBound) {
                       vrt::RuntimeLog(vrt::kLogWarning, "Layer surfaces: the sprite list walk stopped after %d\n",
                                       kSpriteListBound);
                       return Flow::Exit;
                   }
                   Tmp entry = Element(Global(662), Var(self, 46));
                   vrt::SpriteHandle* sprite = entry->ToSpriteHandle();
                   // An entry whose sprite is already gone is passed over, and the index still
                   // advances.
                   if (vrt::Builtin_sprite_exists(sprite)) vrt::Builtin_sprite_delete(sprite);
                   AddInt(Var(self, 46), 1);
                   return Flow::Next;
               });
    }
    // The old handles stay in global 662, but with the count at 0 the next composite overwrites
    // entry 0 first.
    SetInt(Global(644), 0);
}

// Draws global 128 onto global 111, which keeps the added image, then copies the result into a new
// sprite. The sprite is appended to the list in global 662 and returned; the list is what later
// gets it deleted.
void CompositeLayerSurfaces(ValueHandle& result, Self /*self*/, Self /*other*/, const Args& /*args*/) {
    vrt::SurfaceHandle* layer = SurfaceOf(Global(111));
    vrt::Builtin_surface_set_target(layer);
    vrt::Builtin_draw_surface(SurfaceOf(Global(128)), 0, 0);
    vrt::Builtin_surface_reset_target();
    const double width = vrt::Builtin_surface_get_width(layer);
    const double height = vrt::Builtin_surface_get_height(layer);
    vrt::SpriteHandle* sprite = vrt::Builtin_sprite_create_from_surface(layer, 0, 0, width, height, false, false);
    {
        // The count doubles as the next free index: with 644 at 3 the sprite goes into entry 3,
        // the count becomes 4, and entry 4 - 1 = 3 is read back as the result.
        Tmp slot = Element(Global(662), Global(644));
        slot->AssignSprite(sprite);
    }
    AddInt(Global(644), 1);
    Tmp last = Box(MinusInt(Global(644), 1));
    Tmp element = Element(Global(662), last);
    Return(result, element.handle());
}

}  // namespace scripts
}  // namespace vgame
