// The rooms whose creation code does more than assign: layer surfaces,
// sprite walks over objects, the controller swap of room 61 and the return
// point of room 112. Each runs after the statements data/creation-code.txt
// gives the room, with self and other none.
#include "vgame/Constants.h"
#include "vgame/CreationCode.h"
#include "vrt/BuiltinsColours.h"
#include "vrt/BuiltinsInstances.h"
#include "vrt/BuiltinsSurfaces.h"
#include "vrt/BuiltinsViews.h"
#include "vrt/ObjectManager.h"
#include "vrt/Simulation.h"

namespace vgame::roomcode {

namespace {

constexpr int32_t kVarSprite = 7, kVarAngle = 10, kVarFrame = 28, kVarObjectIndex = 5;

// The surface a value holds, or null when it holds none: freeing or testing
// a value that is no surface then does nothing.
vrt::SurfaceHandle* SurfaceOf(ScriptValueInterface& value) {
    return value.GetType() == vrt::kSurface ? value.GetSurface() : nullptr;
}

void ClearToNothing(ScriptValueInterface& surface) {
    vrt::Builtin_surface_set_target(SurfaceOf(surface));
    vrt::Builtin_draw_clear_alpha(vrt::Builtin_make_color_rgb(0, 0, 2), 0);
    vrt::Builtin_surface_reset_target();
}

// Frees the layer surface in a global (without asking whether it exists)
// and makes a new one of the room's size.
void RenewRoomSurface(int32_t global) {
    vrt::Builtin_surface_free(SurfaceOf(Global(global)));
    const double width = vrt::Builtins().room_width.value->ToReal();
    const double height = vrt::Builtins().room_height.value->ToReal();
    Global(global).AssignSurface(vrt::Builtin_surface_create(width, height));
}

void ClearIfItExists(int32_t global) {
    if (vrt::Builtin_surface_exists(SurfaceOf(Global(global)))) ClearToNothing(Global(global));
}

void SetSprites(ScriptValueInterface& object, const ConstantRef& sprite) {
    WithObject(object, nullptr, [&](Self self, Self) { Set(Var(self, kVarSprite), sprite); });
}

}  // namespace

// Rooms 31 and 130.
void LayerSurfacesOfRoomSize(Self, Self) {
    RenewRoomSurface(128);
    RenewRoomSurface(111);
    ClearIfItExists(111);
    ClearIfItExists(128);
}

// Rooms 42, 43 and 96: a square surface as wide as view 0 plus 32.
void SquareViewSurface(Self, Self) {
    if (vrt::Builtin_surface_exists(SurfaceOf(Global(75)))) vrt::Builtin_surface_free(SurfaceOf(Global(75)));
    Tmp width = Element(*vrt::Builtins().view_wview.value, 0u);
    const double side = PlusInt(width, 32).ToReal();
    Global(75).AssignSurface(vrt::Builtin_surface_create(side, side));
    ClearToNothing(Global(75));
}

void SpritesOfRoom91(Self, Self) {
    SetSprites(Object<31>(), Sprite<581>());
    SetSprites(Object<21>(), Sprite<581>());
}

// Rooms 90 and 92: object 21 changes only where it shows sprite 32.
void SpritesOfRooms90And92(Self, Self) {
    SetSprites(Object<31>(), Sprite<581>());
    WithObject(Object<21>(), nullptr, [](Self self, Self) {
        if (Equal(Var(self, kVarSprite), Sprite<32>())) Set(Var(self, kVarSprite), Sprite<589>());
    });
}

void SpritesOfRooms153And166(Self, Self) {
    SetSprites(Object<65>(), Sprite<1273>());
    SetSprites(Object<64>(), Sprite<1274>());
}

// With an instance of object 98, every instance of object 1 (and of its
// descendants) that is not one of 98 is destroyed; those of 98 get 87 := 1.
void ControllerOfRoom61(Self self, Self) {
    Tmp variant = Share(Object<98>());
    if (!vrt::Builtin_instance_exists(&variant.handle())) return;
    WithObject(Object<1>(), self, [](Self visited, Self) {
        if (Equal(Var(visited, kVarObjectIndex), Object<98>())) {
            SetInt(Var(visited, 87), 1);
        } else {
            Tmp me = InstanceRef(visited);
            vrt::Builtin_instance_destroy(me.handle());
        }
    });
}

// The player's way back: object 26 at the saved position, 80 lower, in the
// saved angle; object 69's first instance gets variable 210 := 15.
void ReturnToRoom112(Self, Self) {
    const double y = PlusInt(Global(682), 80).ToReal();
    const double x = Global(681).ToReal();
    Tmp made;
    vrt::CreateInstanceAt(made.handle(), x, y, Object<26>().value().ToObjectTable());
    if (!made.handle().IsEmpty()) {
        Tmp sprite = Field(made, kVarSprite);
        Set(sprite, Sprite<124>());
        Tmp angle = Field(made, kVarAngle);
        Set(angle, Global(683));
        Tmp frame = Field(made, kVarFrame);
        SetInt(frame, 4);
    }
    Tmp count = Field(Object<69>(), 210);
    SetInt(count, 15);
}

}  // namespace vgame::roomcode
